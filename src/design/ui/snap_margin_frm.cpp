/*
 * Asks for one distance in a modal dialog and hands back either the edited number or the one it
 * was given. The units are only a caption: nothing is converted, so the value must already be in
 * the unit named.
 */
#include "design/ui/snap_margin_frm.h"

#include "design/ui/number_edit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wm {

// The window flags leave out the close button, so the title bar offers no way out besides OK and
// Cancel.
TSnapMarginFrm::TSnapMarginFrm(double value, const QString &units, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SnapMarginFrm"));
    setWindowTitle(QStringLiteral("Alignment Snap Margin"));

    SnapMarginEd = new TNumberEdit(0, 999, 4, this);
    SnapMarginEd->setObjectName(QStringLiteral("SnapMarginEd"));
    SnapMarginEd->setValue(value);
    UnitsLbl = new QLabel(units, this);
    UnitsLbl->setObjectName(QStringLiteral("UnitsLbl"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *row = new QHBoxLayout;
    row->addWidget(SnapMarginEd, 1);
    row->addWidget(UnitsLbl);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Either slot ends exec, and its result tells ExecuteSnapMargin which value to return.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

double ExecuteSnapMargin(double value, const QString &units)
{
    TSnapMarginFrm dialog(value, units, QApplication::activeWindow());
    // Without OK the caller's own number comes back, untouched by the edit's range or rounding.
    return dialog.exec() == QDialog::Accepted ? dialog.SnapMarginEd->value() : value;
}

} // namespace wm
