/*
 * Shows the page size, kept in thousandths of an inch, in the chosen display unit beside the
 * printer's printable area. PgWidth and PgHeight stay the stored size while the user types; the
 * edits are only a view of them, scaled by Convf. A change of unit sets Convf and refills both
 * groups, so the page and printer edits share one unit. OK converts the edits back, and
 * ExecutePageSetup copies the result to its caller only when the dialog was accepted.
 */
#include "design/ui/page_setup_dlg.h"

#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "foundation/dn_help.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/printer_service.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wm {

namespace {

// Display units: enough for any sheet, and every size rounds into an int.
constexpr double kLargestSize = 9999;

// The parent owns the edit. The object name lets the edit be found by name among the dialog's
// children.
TNumberEdit *SizeEdit(const char *name, QWidget *parent)
{
    // The lower bound lets 0 be entered, so accept has to test for a size that is too small.
    auto *edit = new TNumberEdit(0, kLargestSize, 4, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(80);
    return edit;
}

QPushButton *Button(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TPageSetupDlg::TPageSetupDlg(int width, int height, QWidget *owner)
    : QDialog(owner)
    , PgWidth(width)
    , PgHeight(height)
{
    setObjectName(QStringLiteral("PageSetupDlg"));
    setWindowTitle(QStringLiteral("Page Setup"));

    auto *page = new QGroupBox(QStringLiteral("Page Settings"), this);
    PageWidthEd = SizeEdit("PageWidthEd", page);
    PageHeightEd = SizeEdit("PageHeightEd", page);
    auto *pageGrid = new QGridLayout(page);
    pageGrid->addWidget(new QLabel(QStringLiteral("Width"), page), 0, 0);
    pageGrid->addWidget(PageWidthEd, 0, 1);
    pageGrid->addWidget(new QLabel(QStringLiteral("Height"), page), 1, 0);
    pageGrid->addWidget(PageHeightEd, 1, 1);
    // The spare height goes to the empty row 2, which keeps the two size rows at the top when the
    // printer group beside them is taller.
    pageGrid->setRowStretch(2, 1);

    auto *printer = new QGroupBox(QStringLiteral("Current Printer Settings"), this);
    PrinterLbl = new QLabel(printer);
    PrinterLbl->setObjectName(QStringLiteral("PrinterLbl"));
    PrintWidthEd = SizeEdit("PrintWidthEd", printer);
    PrintHeightEd = SizeEdit("PrintHeightEd", printer);
    // These two show what FillPrinterGroup computes; the user changes them only through the
    // printer setup or the units.
    for (TNumberEdit *edit : {PrintWidthEd, PrintHeightEd}) {
        edit->setReadOnly(true);
        edit->setToolTip(QStringLiteral("Printable page size"));
    }
    ChangePrinterBtn = Button(QStringLiteral("Change Printer Settings"), "ChangePrinterBtn", printer);
    UsePrinterBtn = Button(QStringLiteral("<< Use Printer Dimensions"), "UsePrinterBtn", printer);
    auto *printerGrid = new QGridLayout(printer);
    printerGrid->addWidget(PrinterLbl, 0, 0, 1, 2);
    printerGrid->addWidget(new QLabel(QStringLiteral("Width"), printer), 1, 0);
    printerGrid->addWidget(PrintWidthEd, 1, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("Height"), printer), 2, 0);
    printerGrid->addWidget(PrintHeightEd, 2, 1);
    printerGrid->addWidget(ChangePrinterBtn, 3, 0, 1, 2);
    printerGrid->addWidget(UsePrinterBtn, 4, 0, 1, 2);

    auto *units = new QGroupBox(QStringLiteral("Units"), this);
    InRb = new QRadioButton(QStringLiteral("Inches"), units);
    InRb->setObjectName(QStringLiteral("InRb"));
    CmRb = new QRadioButton(QStringLiteral("Centimeters"), units);
    CmRb->setObjectName(QStringLiteral("CmRb"));
    auto *unitsRow = new QHBoxLayout(units);
    unitsRow->addWidget(InRb);
    unitsRow->addWidget(CmRb);
    unitsRow->addStretch(1);

    OKBtn = Button(QStringLiteral("OK"), "OKBtn", this);
    OKBtn->setDefault(true);
    CancelBtn = Button(QStringLiteral("Cancel"), "CancelBtn", this);
    HelpBtn = Button(QStringLiteral("&Help"), "HelpBtn", this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto *groups = new QHBoxLayout;
    groups->addWidget(page);
    groups->addWidget(printer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(units);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Without settings the dialog starts in inches. Convf must be set before the two fills below,
    // which multiply by it.
    const bool inches = !DNA || DNA->Inches;
    Convf = inches ? 1.0 : 2.54;
    (inches ? InRb : CmRb)->setChecked(true);
    FillPageEdits();
    FillPrinterGroup();

    connect(InRb, &QRadioButton::clicked, this, [this] { unitsClicked(); });
    connect(CmRb, &QRadioButton::clicked, this, [this] { unitsClicked(); });
    // The printer group is read again only when the setup reports a change; the page edits keep
    // what was typed.
    connect(ChangePrinterBtn, &QPushButton::clicked, this, [this] {
        if (Printers().PrinterSetup())
            FillPrinterGroup();
    });
    // Both pairs of edits are in the same unit, so the values are copied as they stand. PgWidth
    // and PgHeight do not change until OK, so switching units after this brings the stored size
    // back.
    connect(UsePrinterBtn, &QPushButton::clicked, this, [this] {
        PageWidthEd->setValue(PrintWidthEd->value());
        PageHeightEd->setValue(PrintHeightEd->value());
    });
    // accept is virtual, so this pointer to the base method still runs the override below, with
    // its size check.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("log_designer_pagesize")); });
}

void TPageSetupDlg::FillPageEdits()
{
    // 8500 thousandths show as 8.5 in inches (Convf 1) and as 21.59 in centimetres (Convf 2.54).
    PageWidthEd->setValue(PgWidth * Convf / 1000);
    PageHeightEd->setValue(PgHeight * Convf / 1000);
}

void TPageSetupDlg::FillPrinterGroup()
{
    IPrinterService &printers = Printers();
    const QStringList names = printers.PrinterNames();
    // An index outside the list, such as a negative one, falls back to the default printer's name.
    const int index = printers.PrinterIndex();
    // Until one is chosen the system's default prints.
    const QString name = index >= 0 && index < names.size() ? names.at(index) : printers.DefaultPrinterName();
    const int dpiX = printers.ResolutionX();
    const int dpiY = printers.ResolutionY();
    QSize area = printers.PrintableArea();
    // In landscape the sides are swapped before the division, so the width shown is the area's
    // height in dots over the horizontal resolution.
    if (printers.Orientation() == TPaperOrientation::Landscape)
        area.transpose();
    // This test also guards the divisions below against a resolution of 0. The fallback of 8 by 10
    // inches reads 20.32 by 25.4 in centimetres, and the button that copies the printer dimensions
    // takes it like a real area.
    if (names.isEmpty() || name.isEmpty() || dpiX <= 0 || dpiY <= 0 || area.isEmpty()) {
        PrinterLbl->setText(QStringLiteral("No Printer Selected"));
        PrintWidthEd->setValue(8 * Convf);
        PrintHeightEd->setValue(10 * Convf);
        return;
    }
    PrinterLbl->setText(name);
    // Dots over dots per inch give inches, and Convf turns them into display units: 2400 dots at
    // 300 per inch are 8 inches, or 20.32 cm.
    PrintWidthEd->setValue(area.width() * Convf / dpiX);
    PrintHeightEd->setValue(area.height() * Convf / dpiY);
}

void TPageSetupDlg::unitsClicked()
{
    // What was typed and not confirmed gives way to the stored size.
    Convf = InRb->isChecked() ? 1.0 : 2.54;
    FillPageEdits();
    FillPrinterGroup();
}

void TPageSetupDlg::accept()
{
    // The reverse of FillPageEdits: 21.59 cm * 1000 / 2.54 gives 8500 again. Rounding comes before
    // the test, so 0.0004 inch becomes 0 and is refused.
    const auto width = Round(PageWidthEd->value() * 1000 / Convf);
    const auto height = Round(PageHeightEd->value() * 1000 / Convf);
    // Both sides are checked before anything is stored, so a refused size leaves the fields and
    // the settings as they were. When both are too small, the width gets the focus.
    if (width < 1 || height < 1) {
        ShowWarningMessage(QStringLiteral("The page width and height must be greater than 0."), 0);
        FocusEdit(width < 1 ? PageWidthEd : PageHeightEd);
        return;
    }
    // The unit is remembered only on OK; Cancel leaves the settings' unit alone even after a
    // switch.
    if (DNA)
        DNA->Inches = InRb->isChecked();
    PgWidth = int(width);
    PgHeight = int(height);
    // Called with the class name to reach the base method, which closes the dialog; a plain call
    // would enter this override again.
    QDialog::accept();
}

bool ExecutePageSetup(int &width, int &height)
{
    // The dialog lives on the stack and exec waits for it, so its fields can still be read after
    // it closes.
    TPageSetupDlg dialog(width, height, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    width = dialog.PgWidth;
    height = dialog.PgHeight;
    return true;
}

} // namespace wm
