/*
 * Asks for one page number in a modal dialog: the free function builds the dialog, runs it and
 * turns the spin box value into its result.
 */
#include "logview/ui/goto_page_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wm {

TGotoPageDlg::TGotoPageDlg(int pageCount, QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Go To Page"));
    auto *layout = new QVBoxLayout(this);
    PagesGb = new QGroupBox(QStringLiteral("Pages 1 to %1").arg(pageCount), this);
    auto *group = new QVBoxLayout(PagesGb);
    PageEd = new QSpinBox(PagesGb);
    // The range has to come before the value, since a fresh QSpinBox stops at 99 and would cut
    // page 250 down to it. A count of 0 gives the range 1 to 1.
    PageEd->setRange(1, std::max(1, pageCount));
    PageEd->setValue(std::max(1, pageCount));
    group->addWidget(PageEd);
    layout->addWidget(PagesGb);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    PageEd->selectAll();
    PageEd->setFocus();
}

int ExecuteGoToPage(int pageCount, QWidget *owner)
{
    TGotoPageDlg dialog(pageCount, owner);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.PageEd->value();
}

} // namespace wm
