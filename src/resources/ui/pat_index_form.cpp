/*
 * Asks for the layout of a printed pattern or symbol index and starts the print. ShowIndexSheet
 * sets the file name and the mode, calls PrepareMode to fit the captions and the default count,
 * and then runs the dialog modally. OkBtnClick checks the count against the printer's page, packs
 * the settings into a request and hands it to PrintIndexSheet. The dialog closes with OK only
 * after a successful print, so a failed attempt can be corrected and repeated.
 */
#include "resources/ui/pat_index_form.h"

#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/printer_service.h"
#include "resources/pattern_index.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace wm {

TPatIndexFrm::TPatIndexFrm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("PatIndexFrm"));
    setWindowTitle(QStringLiteral("Create a Pattern Index"));
    auto *layout = new QVBoxLayout(this);
    auto *appearance = new QGroupBox(QStringLiteral("Appearance"), this);
    appearance->setObjectName(QStringLiteral("AppearanceGb"));
    auto *groupLayout = new QVBoxLayout(appearance);
    auto *row = new QHBoxLayout;
    PerRowLbl = new QLabel(QStringLiteral("Patterns Per Row:"), appearance);
    PerRowLbl->setObjectName(QStringLiteral("PerRowLbl"));
    PatsPerRow = new QSpinBox(appearance);
    PatsPerRow->setObjectName(QStringLiteral("PatsPerRow"));
    // The box itself allows any count from 0 up; what fits the page is judged in OkBtnClick, where
    // the printer's width is known.
    PatsPerRow->setRange(0, std::numeric_limits<int>::max());
    PatsPerRow->setValue(10);
    row->addWidget(PerRowLbl);
    row->addWidget(PatsPerRow);
    groupLayout->addLayout(row);
    SkipEmptyCb = new QCheckBox(QStringLiteral("Skip Empty Patterns (recommended)"), appearance);
    SkipEmptyCb->setObjectName(QStringLiteral("SkipEmptyCb"));
    SkipEmptyCb->setChecked(true);
    groupLayout->addWidget(SkipEmptyCb);
    layout->addWidget(appearance);

    auto *buttons = new QHBoxLayout;
    PrintSetupBtn = new QPushButton(QStringLiteral("Printer &Setup"), this);
    PrintSetupBtn->setObjectName(QStringLiteral("PrintSetupBtn"));
    OkBtn = new QPushButton(QStringLiteral("Print"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(PrintSetupBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PrintSetupBtn, &QPushButton::clicked, this, [this] { PrintSetupBtnClick(); });
}

// Call it after SymbolIndex is set and before the dialog is shown. The constructor cannot do this,
// since the flag is assigned only afterwards. It resets the count, so a value set earlier is lost.
void TPatIndexFrm::PrepareMode()
{
    if (SymbolIndex) {
        setWindowTitle(QStringLiteral("Create a Symbol Index"));
        PerRowLbl->setText(QStringLiteral("Symbols per Row"));
        SkipEmptyCb->setText(QStringLiteral("Skip Empty Symbols ( recommended)"));
        PatsPerRow->setValue(20);
    } else {
        PatsPerRow->setValue(10);
    }
}

void TPatIndexFrm::OkBtnClick()
{
    IPrinterService &printers = Printers();
    // A count that cannot be laid out is refused here, the dialog staying open.
    if (!printers.PrinterNames().isEmpty()) {
        QSize area = printers.PrintableArea();
        // Width and height are swapped for landscape, so the rows are checked against the long
        // side: an area of 2000 by 2900 is tested with a width of 2900.
        if (printers.Orientation() == TPaperOrientation::Landscape)
            area.transpose();
        const QString problem = CheckIndexPerRow(PatsPerRow->value(), area.width());
        // An empty text means the count is accepted; otherwise the text is the warning to show.
        if (!problem.isEmpty()) {
            AskUser(TMsgDlgType::mtWarning, QString(), problem, mbOK);
            return;
        }
    }
    TIndexSheetRequest request;
    request.Filename = Filename;
    request.SymbolIndex = SymbolIndex;
    request.PerRow = PatsPerRow->value();
    request.SkipEmpty = SkipEmptyCb->isChecked();
    bool printed = false;
    // Override cursors stack in Qt, so this call needs one matching restore on the error path and
    // one on the normal path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        printed = PrintIndexSheet(request, StatusWindowFeedback());
    } catch (const Exception &e) {
        // Restored before the message box opens, or the user would answer it under a wait cursor.
        QApplication::restoreOverrideCursor();
        ErrorBox(QString(), e.Message());
        return;
    }
    QApplication::restoreOverrideCursor();
    // A print that ends without an error but returns false also keeps the dialog open.
    if (printed)
        accept();
}

void TPatIndexFrm::PrintSetupBtnClick() { Printers().PrinterSetup(); }

void ShowIndexSheet(const QString &Filename, bool SymbolIndex)
{
    // Settings are read from the form's fields, so both must be assigned before PrepareMode and
    // exec.
    TPatIndexFrm form(QApplication::activeWindow());
    form.Filename = Filename;
    form.SymbolIndex = SymbolIndex;
    form.PrepareMode();
    form.exec();
}

} // namespace wm
