/*
 * Lets the user set the options of PDF, raster image and HTML exports in dialogs. Each Execute
 * function builds its dialog as a local object and hands it with the options to
 * ExecuteOptionsForm; Fill carries the options into the controls and Read carries them back. Fill
 * and Read go straight through the control pointers, so the constructor must have built the
 * controls first. Several combo box positions are stored as option values, which makes the item
 * order part of the data. The raster dialog also keeps its page choice in DNA->ExportType, so the
 * choice outlives the dialog. DNA may be null and is tested before use.
 */
#include "logview/ui/export_dialogs.h"

#include "logview/ui/form_controls.h"

#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/page_form.h"
#include "foundation/zaruro.h"
#include "platform/file_saver.h"
#include "platform/known_folders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace wm {

namespace {

// The unit the margins are shown in: the program's, or for the raster dialog
// the log's own.
bool programInches() { return !DNA || DNA->Inches; }

// Only positions leave this combo box: PdfDpiToIndex and PdfIndexToDpi translate them, so a change
// to the items or their order has to be made in those two as well.
QComboBox *dpiCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems({QStringLiteral("96"), QStringLiteral("120"), QStringLiteral("300"), QStringLiteral("600")});
    combo->addItem(QStringLiteral("1200"));
    return combo;
}

// The position is cast to and from TColorDepth by the raster and HTML dialogs, so the items must
// stay in the order of that enumeration's values.
QComboBox *colorCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems({QStringLiteral("True Color"), QStringLiteral("Gray Scale"), QStringLiteral("Black and White")});
    return combo;
}

// The position itself is the stored compression, 0 for Low up to 2 for High; the clamps to 0..2 in
// the Fill methods rely on there being three items.
QComboBox *pngCompressionCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems({QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")});
    return combo;
}

// OK, Cancel and "&Help" opening topic; answers OK.
QPushButton *addButtons(QDialog *dialog, QBoxLayout *layout, const QString &topic)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    // The topic is captured by value because the click comes long after this function has returned
    // and its reference parameter is gone.
    QObject::connect(help, &QPushButton::clicked, dialog, [topic] { ShowHelpTopic(topic); });
    // accept is virtual, so OK runs the override of the dialog at hand, and that override decides
    // whether the dialog closes.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons->button(QDialogButtonBox::Ok);
}

// Common setup of the output name fields. The overwrite prompt is added to the options the control
// already has, so its other defaults stay on.
TDNFileEdit *saveEdit(QWidget *parent, const QString &filter, const QString &ext)
{
    auto *edit = new TDNFileEdit(parent);
    edit->SetDlgStyle(TDlgStyle::dsSave);
    edit->SetOptions(edit->Options() | ofOverwritePrompt);
    edit->SetFilter(filter);
    edit->SetDefaultExt(ext);
    return edit;
}

} // namespace

// Tells whether the output file can be written and shows the error itself, so callers just stay
// open on false. TestFileWritable answers 0 for success.
bool CheckOutputWritable(const QString &fileName)
{
    // The empty name is tested first, so it never reaches TestFileWritable; it ends in the same
    // message and false.
    if (!fileName.isEmpty() && TestFileWritable(fileName) == 0)
        return true;
    ShowErrorMessage(QStringLiteral("The output file in use by another program."), 0);
    return false;
}

// ---- PDF ------------------------------------------------------------------------------

TPdfOptionsFrmBase::TPdfOptionsFrmBase(QWidget *owner) : QDialog(owner) {}

// Defined here rather than inline because this is where the type held by Setup is complete, as its
// deletion requires.
TPdfOptionsFrmBase::~TPdfOptionsFrmBase() = default;

// Creates the controls that FillCommon and ReadCommon use, so a derived constructor must call it
// before either runs. The rows land in the form at the point of the call, which lets each dialog
// place its own rows before or after them.
void TPdfOptionsFrmBase::BuildCommonRows(QFormLayout *form)
{
    DpiCmb = dpiCombo(this);
    form->addRow(QStringLiteral("Output Resolution (dpi)"), DpiCmb);
    // The margins use the program's unit, and inches when there is no DNA.
    Setup = std::make_unique<TPageSetupRows>(this, form, programInches());
    AutoDisplayCb = new QCheckBox(QStringLiteral("Display Pdf"), this);
    AutoDisplayCb->setToolTip(QStringLiteral("Display the Pdf in the default viewer"));
    form->addRow(AutoDisplayCb);
}

// Counterpart of ReadCommon; a setting added to one needs its line in the other, or it is lost
// between showing and reading.
void TPdfOptionsFrmBase::FillCommon(const TPdfOptions &o)
{
    DpiCmb->setCurrentIndex(PdfDpiToIndex(o.Dpi));
    Setup->Fill(o);
    AutoDisplayCb->setChecked(o.AutoDisplay);
}

// Writes just the shared settings. The file name and page choice are left to the Read of the
// derived dialog.
void TPdfOptionsFrmBase::ReadCommon(TPdfOptions &o) const
{
    o.Dpi = PdfIndexToDpi(DpiCmb->currentIndex());
    Setup->Read(o);
    o.AutoDisplay = AutoDisplayCb->isChecked();
}

// Builds the dialog for a single PDF. The handlers are connected near the end, once OKBtn and
// Pages, which they use, exist.
TPDFExportFrm::TPDFExportFrm(QWidget *owner) : TPdfOptionsFrmBase(owner)
{
    setWindowTitle(QStringLiteral("PDF Export Options"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    FilenameEd = saveEdit(this, QStringLiteral("PDF (*.pdf)"), QStringLiteral("Pdf"));
    FilenameEd->SetAllowTyping(false);
    if (DNA)
        FilenameEd->SetInitialDir(DNA->ProjectFolder);
    form->addRow(QStringLiteral("Output Filename"), FilenameEd);
    BuildCommonRows(form);
    auto *pages = new QGroupBox(QStringLiteral("Pages"), this);
    auto *pagesForm = new QFormLayout(pages);
    AllPagesRb = new QRadioButton(QStringLiteral("All Pages"), pages);
    SinglePageCb = new QCheckBox(QStringLiteral("Single Page"), pages);
    SelectedPagesRb = new QRadioButton(QStringLiteral("Selecteded Pages"), pages);
    pagesForm->addRow(AllPagesRb, SinglePageCb);
    pagesForm->addRow(SelectedPagesRb);
    Pages = std::make_unique<TPageRangeRows>(pages, pagesForm, QStringLiteral("Starting Page"),
                                             QStringLiteral("Ending Page"));
    layout->addLayout(form);
    layout->addWidget(pages);
    OKBtn = addButtons(this, layout, QStringLiteral("log_view_export_pdf"));
    // Checked before the handlers are connected, so this raises no call; the direct
    // AllPagesRbClick at the end sets the first enabled states instead.
    AllPagesRb->setChecked(true);
    for (QRadioButton *rb : {AllPagesRb, SelectedPagesRb})
        connect(rb, &QRadioButton::toggled, this, [this] { AllPagesRbClick(); });
    // OK follows the name field: it is disabled while no file is chosen.
    FilenameEd->OnTextChanged = [this](TDNFileEdit *) { OKBtn->setEnabled(!FilenameEd->Filename().isEmpty()); };
    AllPagesRbClick();
}

// Works from the present state of both buttons instead of the signal's argument. Changing the
// choice toggles two buttons and so runs this twice, with the same result.
void TPDFExportFrm::AllPagesRbClick()
{
    const bool selected = SelectedPagesRb->isChecked();
    // The page range can be edited only for selected pages, and Single Page only for all pages;
    // Read follows the same split.
    Pages->SetEnabled(selected);
    SinglePageCb->setEnabled(AllPagesRb->isChecked());
}

void TPDFExportFrm::Fill(const TPdfOptions &o)
{
    FilenameEd->SetFilename(o.FileName);
    // Sets the state for the starting name here, so that it does not depend on whether SetFilename
    // raises OnTextChanged.
    OKBtn->setEnabled(!o.FileName.isEmpty());
    FillCommon(o);
    Pages->SetPages(o.StartPage, o.EndPage, o.StartPage, o.EndPage);
    SinglePageCb->setChecked(o.OnePage);
}

// Takes the page settings from the checked choice only. With All Pages, StartPage and EndPage keep
// the values they came with.
void TPDFExportFrm::Read(TPdfOptions &o) const
{
    o.FileName = FilenameEd->Filename();
    ReadCommon(o);
    if (SelectedPagesRb->isChecked()) {
        o.StartPage = Pages->StartPageEd->value();
        o.EndPage = Pages->EndPageEd->value();
        // The disabled check box may still be ticked from before. If the user ticks Single Page
        // and then selects pages 3 to 5, the result is StartPage 3, EndPage 5 and OnePage false.
        o.OnePage = false;
    } else {
        o.OnePage = SinglePageCb->isChecked();
    }
}

// Closes the dialog only if the output file can be written; otherwise the message has been shown
// and the user can pick another name. With the project folder C:\Logs, the bare name a.pdf is
// tested as C:\Logs\a.pdf, while a name with a folder is tested as it is.
void TPDFExportFrm::accept()
{
    QString name = FilenameEd->Filename();
    // A bare name is written into the project folder.
    if (!name.isEmpty() && FileFolderPart(name).isEmpty() && DNA)
        name = IncludeTrailingPathDelimiter(DNA->ProjectFolder) + name;
    if (CheckOutputWritable(name))
        QDialog::accept();
}

bool ExecutePdfOptions(TPdfOptions &options, QWidget *owner)
{
    TPDFExportFrm form(owner);
    return ExecuteOptionsForm(form, options);
}

// Builds the dialog for exporting all log views. There is a folder instead of a file name and no
// page range, since one set of options serves them all.
TPDFMassExportFrm::TPDFMassExportFrm(QWidget *owner) : TPdfOptionsFrmBase(owner)
{
    setWindowTitle(QStringLiteral("PDF Export Options (All LogViews)"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Output Directory"), this));
    OutputPath = new QLineEdit(this);
    // The folder is shown for information only: the field cannot be edited and Read does not take
    // it back.
    OutputPath->setEnabled(false);
    layout->addWidget(OutputPath);
    auto *form = new QFormLayout;
    BuildCommonRows(form);
    AllPagesRb = new QRadioButton(QStringLiteral("All Pages"), this);
    AllPagesRb->setChecked(true);
    SinglePageCb = new QCheckBox(QStringLiteral("Single Page"), this);
    form->addRow(AllPagesRb, SinglePageCb);
    // Single Page refines All Pages, so it is available only while that button is checked.
    connect(AllPagesRb, &QRadioButton::toggled, SinglePageCb, &QCheckBox::setEnabled);
    layout->addLayout(form);
    OKBtn = addButtons(this, layout, QStringLiteral("log_view_export_pdf"));
}

void TPDFMassExportFrm::Fill(const QString &folder, const TPdfOptions &o)
{
    OutputPath->setText(folder);
    FillCommon(o);
    SinglePageCb->setChecked(o.OnePage);
}

// FileName, StartPage and EndPage are not touched, because this dialog has no controls for them.
void TPDFMassExportFrm::Read(TPdfOptions &o) const
{
    ReadCommon(o);
    o.OnePage = SinglePageCb->isChecked();
}

// Leaves the decision to the main form: the dialog closes only if there is one and its
// CheckOpenedPDF answers true. In both other cases OK has no further effect and the dialog stays
// open.
void TPDFMassExportFrm::accept()
{
    IPageShell *shell = Wr8MainFrm();
    if (shell && shell->CheckOpenedPDF())
        QDialog::accept();
}

bool ExecutePdfMassOptions(const QString &folder, TPdfOptions &options, QWidget *owner)
{
    TPDFMassExportFrm form(owner);
    return ExecuteOptionsForm(form, options, folder);
}

// ---- Raster ---------------------------------------------------------------------------

namespace {

// The file dialog filter and default extension that belong to one raster format.
struct TRasterFormatText {
    QString Filter;
    QString DefExt;
};

// Tiff has its own case, so the switch names each format handled here, but its result comes from
// the final return, which also gives any other value a usable answer.
TRasterFormatText formatText(TRasterFormat format)
{
    switch (format) {
    case TRasterFormat::rfBmp:
        return {QStringLiteral("Bitmap (*.bmp)"), QStringLiteral(".bmp")};
    case TRasterFormat::rfPng:
        return {QStringLiteral("PNG (*.png)"), QStringLiteral("png")};
    case TRasterFormat::rfJpeg:
        return {QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral(".jpg")};
    case TRasterFormat::rfTiff:
        break;
    }
    return {QStringLiteral("Tiff (*.tif *.tiff)"), QStringLiteral(".tif")};
}

// Makes an empty panel for one page choice and points the caller's form at the panel's layout. The
// rows the caller adds next go into this panel, until the next call moves form on.
QWidget *choicePanel(QWidget *parent, QFormLayout *&form)
{
    auto *panel = new QWidget(parent);
    form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    return panel;
}

} // namespace

// Builds the controls for all formats and all page choices, then hides what does not apply. Format
// and unit are fixed here for the life of the dialog; Fill does not change them.
TRasterOptionsFrm::TRasterOptionsFrm(TRasterFormat format, bool inches, QWidget *owner)
    : QDialog(owner), fFormat(format)
{
    setWindowTitle(QStringLiteral("Export Options"));
    const TRasterFormatText text = formatText(format);
    auto *layout = new QVBoxLayout(this);
    // Keeps the dialog at the size its visible contents need, so it grows and shrinks as
    // CurrPageRbClick swaps the panels.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *setup = new QGroupBox(QStringLiteral("Page Setup"), this);
    auto *setupForm = new QFormLayout(setup);
    DpiEd = new QSpinBox(setup);
    DpiEd->setRange(MinOutputDpi, MaxOutputDpi);
    setupForm->addRow(QStringLiteral("Pixels Per Inch"), DpiEd);
    Setup = std::make_unique<TPageSetupRows>(setup, setupForm, inches);
    layout->addWidget(setup);

    // Makes an options box with its color combo box and stores that combo box in the member passed
    // by reference. The box always gets a QFormLayout, which is what makes the static_casts below
    // valid.
    const auto group = [this, layout](const QString &title, QComboBox *&color) {
        auto *box = new QGroupBox(title, this);
        auto *form = new QFormLayout(box);
        color = colorCombo(box);
        form->addRow(QStringLiteral("Color Depth"), color);
        layout->addWidget(box);
        return box;
    };
    TiffGrp = group(QStringLiteral("Tiff Options"), TiffColorCmb);
    TiffCompressionCmb = new QComboBox(TiffGrp);
    // Read stores the position as the compression and Fill clamps to 0..7, so these eight items,
    // their order and that clamp belong together.
    TiffCompressionCmb->addItems({QStringLiteral("None"), QStringLiteral("Packbits"), QStringLiteral("Group 3 1d"),
                                  QStringLiteral("Group 3 2d"), QStringLiteral("Group 4"), QStringLiteral("ZLib"),
                                  QStringLiteral("JPEG"), QStringLiteral("LZW ")});
    static_cast<QFormLayout *>(TiffGrp->layout())->addRow(QStringLiteral("Compression"), TiffCompressionCmb);
    JpegGrp = group(QStringLiteral("JPEG Options"), JPEGColorCmb);
    JpegQualityEd = new QSpinBox(JpegGrp);
    JpegQualityEd->setRange(0, 100);
    JpegQualityEd->setValue(100);
    static_cast<QFormLayout *>(JpegGrp->layout())->addRow(QStringLiteral("Quality (0..100)"), JpegQualityEd);
    PngGrp = group(QStringLiteral("PNG Options"), PngColorCmb);
    PngCompressionCmb = pngCompressionCombo(PngGrp);
    static_cast<QFormLayout *>(PngGrp->layout())->addRow(QStringLiteral("Compression"), PngCompressionCmb);
    BmpGrp = group(QStringLiteral("BMP Options"), BmpColorCmb);
    // Only the box of the chosen format is shown. ColorCmb must pick the combo box from that same
    // box, or Read would return a setting the user never saw.
    TiffGrp->setVisible(format == TRasterFormat::rfTiff);
    JpegGrp->setVisible(format == TRasterFormat::rfJpeg);
    PngGrp->setVisible(format == TRasterFormat::rfPng);
    BmpGrp->setVisible(format == TRasterFormat::rfBmp);

    auto *choices = new QWidget(this);
    auto *choiceLayout = new QVBoxLayout(choices);
    OnePageRb = new QRadioButton(QStringLiteral("Entire Log on One Page"), choices);
    OnePageRb->setToolTip(QStringLiteral("Export the entire log on 1 page (may not be possible with long logs)"));
    CurrPageRb = new QRadioButton(QStringLiteral("Current Page"), choices);
    AllPagesRb = new QRadioButton(QStringLiteral("All Pages"), choices);
    AllPagesRb->setToolTip(QStringLiteral("Export all pages"));
    SelectPagesRb = new QRadioButton(QStringLiteral("Select Pages"), choices);
    SelectPagesRb->setToolTip(QStringLiteral("Export a selected range of pages"));
    for (QRadioButton *rb : {OnePageRb, CurrPageRb, AllPagesRb, SelectPagesRb}) {
        choiceLayout->addWidget(rb);
        // The panels do not exist yet at this point. That is harmless as long as no button is
        // checked before the panels are built, which is why the first choice is made at the end of
        // the constructor.
        connect(rb, &QRadioButton::toggled, this, [this] { CurrPageRbClick(); });
    }
    layout->addWidget(choices);

    QFormLayout *form = nullptr;
    const auto fileEdit = [&](QWidget *panel) {
        TDNFileEdit *edit = saveEdit(panel, text.Filter, text.DefExt);
        edit->OnTextChanged = [this](TDNFileEdit *changed) { FilenameEd->setToolTip(changed->Filename()); };
        return edit;
    };
    CurrentPagePnl = choicePanel(this, form);
    CurrPageFnEd = fileEdit(CurrentPagePnl);
    form->addRow(QStringLiteral("Filename"), CurrPageFnEd);
    AllPagesPnl = choicePanel(this, form);
    AllRootFilenameEd = fileEdit(AllPagesPnl);
    form->addRow(QStringLiteral("Root Filename "), AllRootFilenameEd);
    SelectPagesPnl = choicePanel(this, form);
    SelectRootFilenameEd = fileEdit(SelectPagesPnl);
    form->addRow(QStringLiteral("Root Filename "), SelectRootFilenameEd);
    Pages = std::make_unique<TPageRangeRows>(SelectPagesPnl, form, QStringLiteral("Start Page"),
                                             QStringLiteral("End Page"));
    // Editing the range selects Select Pages, but only once the dialog has been shown; until then
    // the values come from Fill, which must not change the choice.
    Pages->OnEdit(this, [this] {
        if (fShown)
            SelectPagesRb->setChecked(true);
    });
    OnePagePnl = choicePanel(this, form);
    FilenameEd = fileEdit(OnePagePnl);
    form->addRow(QStringLiteral("Filename"), FilenameEd);
    OnePageHeaderCmb = new QComboBox(OnePagePnl);
    OnePageHeaderCmb->addItems({QStringLiteral("None"), QStringLiteral("Header 1"), QStringLiteral("Header 2")});
    OnePageFooterCmb = new QComboBox(OnePagePnl);
    OnePageFooterCmb->addItems({QStringLiteral("None"), QStringLiteral("Footer 1"), QStringLiteral("Footer 2")});
    form->addRow(QStringLiteral("Header"), OnePageHeaderCmb);
    form->addRow(QStringLiteral("Footer"), OnePageFooterCmb);
    ScaleEd = new QDoubleSpinBox(OnePagePnl);
    // The field rounds to four decimals, so a scale of 12.34567 is read back as 12.3457.
    ScaleEd->setDecimals(4);
    ScaleEd->setRange(0.0, 1e9);
    ScaleUnitsLbl = new QLabel(inches ? QStringLiteral("units/inch") : QStringLiteral("units/cm"), OnePagePnl);
    auto *scale = new QHBoxLayout;
    scale->addWidget(ScaleEd);
    scale->addWidget(ScaleUnitsLbl);
    form->addRow(QStringLiteral("Scale"), scale);
    DisplayCb = new QCheckBox(QStringLiteral("Display in Default Viewer"), OnePagePnl);
    form->addRow(DisplayCb);
    for (QWidget *panel : {CurrentPagePnl, AllPagesPnl, SelectPagesPnl, OnePagePnl})
        layout->addWidget(panel);
    OKBtn = addButtons(this, layout, QStringLiteral("log_view_export"));
    OKBtn->setText(QStringLiteral("OK"));

    const QString folder = DNA ? DNA->ProjectFolder : QString();
    for (TDNFileEdit *edit : {CurrPageFnEd, AllRootFilenameEd, SelectRootFilenameEd, FilenameEd})
        edit->SetInitialDir(folder);
    // The first check of a button, and so the first run of CurrPageRbClick: it hides the other
    // three panels and needs all four to exist.
    CurrPageRb->setChecked(true);
}

// Answers the color combo box of the visible format box, so Fill and Read need no format switch
// for the color depth.
QComboBox *TRasterOptionsFrm::ColorCmb() const
{
    switch (fFormat) {
    case TRasterFormat::rfBmp:
        return BmpColorCmb;
    case TRasterFormat::rfPng:
        return PngColorCmb;
    case TRasterFormat::rfJpeg:
        return JPEGColorCmb;
    case TRasterFormat::rfTiff:
        break;
    }
    return TiffColorCmb;
}

// Loads the options before the first show. CurrPageFnEd is left out here because showEvent copies
// the name into it.
void TRasterOptionsFrm::Fill(const TRasterExportOptions &o)
{
    for (TDNFileEdit *edit : {AllRootFilenameEd, SelectRootFilenameEd, FilenameEd})
        edit->SetFilename(o.FileName);
    DpiEd->setValue(o.Dpi);
    Setup->Fill(o);
    // These two settings hold only until the first show, when showEvent replaces them with the
    // remembered choice.
    OnePageRb->setChecked(o.OnePage);
    AllPagesRb->setChecked(!o.OnePage);
    Pages->SetPages(1, o.EndPage, o.StartPage, o.EndPage);
    ScaleEd->setValue(o.OnePageScale);
    // Clamping keeps a valid item selected for stored numbers out of range: 5 becomes 2, the
    // second header, and -1 becomes 0, None.
    OnePageHeaderCmb->setCurrentIndex(std::clamp(o.OnePageHeader, 0, 2));
    OnePageFooterCmb->setCurrentIndex(std::clamp(o.OnePageFooter, 0, 2));
    ColorCmb()->setCurrentIndex(int(o.Color));
    // Option means something different for each format: a list position for PNG and Tiff, a
    // quality for JPEG. Bitmaps do not use it. Read has the matching switch.
    switch (fFormat) {
    case TRasterFormat::rfPng:
        PngCompressionCmb->setCurrentIndex(std::clamp(o.Option, 0, 2));
        break;
    case TRasterFormat::rfJpeg:
        // No clamp is needed, since the spin box limits the value to its own range of 0 to 100.
        JpegQualityEd->setValue(o.Option);
        break;
    case TRasterFormat::rfTiff:
        TiffCompressionCmb->setCurrentIndex(std::clamp(o.Option, 0, 7));
        break;
    case TRasterFormat::rfBmp:
        break;
    }
    DisplayCb->setChecked(o.Display);
}

// Finishes the setup on the first show only. Later shows skip it, so they keep the name and choice
// the user has made since.
void TRasterOptionsFrm::showEvent(QShowEvent *event)
{
    if (!fShown) {
        CurrPageFnEd->SetFilename(FilenameEd->Filename());
        // The last choice, also one left by Cancel, replaces "Current Page".
        CurrPageRb->setChecked(true);
        // Without DNA the choice is 1, the current page. A stored number outside 1 to 4 changes
        // nothing in SetChoice, so the button checked just above remains.
        SetChoice(DNA ? DNA->ExportType : 1);
        // Set last, so that from here on an edit of the page range counts as the user's and
        // selects Select Pages.
        fShown = true;
    }
    QDialog::showEvent(event);
}

// Turns the checked button into the number kept in DNA->ExportType: 1 current page, 2 all pages, 3
// selected pages, 4 entire log on one page. SetChoice is the reverse, and the numbers must agree
// in both.
int TRasterOptionsFrm::Choice() const
{
    if (CurrPageRb->isChecked())
        return 1;
    if (AllPagesRb->isChecked())
        return 2;
    if (SelectPagesRb->isChecked())
        return 3;
    return 4;
}

// Checking one button unchecks the others, since they share a parent, and the toggles bring the
// panels up to date. An unknown number leaves the choice as it was.
void TRasterOptionsFrm::SetChoice(int choice)
{
    switch (choice) {
    case 1:
        CurrPageRb->setChecked(true);
        break;
    case 2:
        AllPagesRb->setChecked(true);
        break;
    case 3:
        SelectPagesRb->setChecked(true);
        break;
    case 4:
        OnePageRb->setChecked(true);
        break;
    default:
        break;
    }
}

// Shows the panel of the checked button and hides the rest. It runs for the button switched off as
// well as the one switched on, and reads all four states, so the order does not matter.
void TRasterOptionsFrm::CurrPageRbClick()
{
    CurrentPagePnl->setVisible(CurrPageRb->isChecked());
    AllPagesPnl->setVisible(AllPagesRb->isChecked());
    SelectPagesPnl->setVisible(SelectPagesRb->isChecked());
    OnePagePnl->setVisible(OnePageRb->isChecked());
}

// Requires a name only in the field of the checked choice; empty fields in hidden panels do not
// matter. A missing name warns, puts the focus in that field and returns before QDialog::accept,
// which keeps the dialog open.
void TRasterOptionsFrm::accept()
{
    const auto missing = [](TDNFileEdit *edit, const QString &text) {
        ShowWarningMessage(text, 0);
        edit->Edit->setFocus();
    };
    const QString nameNeeded = QStringLiteral("A filename is required.");
    const QString rootNeeded = QStringLiteral("A root filename is required.");
    if (CurrPageRb->isChecked() && CurrPageFnEd->Filename().isEmpty())
        return missing(CurrPageFnEd, nameNeeded);
    if (OnePageRb->isChecked() && FilenameEd->Filename().isEmpty())
        return missing(FilenameEd, nameNeeded);
    if (AllPagesRb->isChecked() && AllRootFilenameEd->Filename().isEmpty())
        return missing(AllRootFilenameEd, rootNeeded);
    if (SelectPagesRb->isChecked() && SelectRootFilenameEd->Filename().isEmpty())
        return missing(SelectRootFilenameEd, rootNeeded);
    QDialog::accept();
}

// OK and Cancel both end here, so the page choice is remembered either way. It must be stored
// before the dialog is gone, because Choice reads the buttons.
void TRasterOptionsFrm::done(int result)
{
    if (DNA)
        DNA->ExportType = Choice();
    QDialog::done(result);
}

// Writes back the values of the checked choice, then the settings common to them all. Fields of
// the other choices keep what they held.
void TRasterOptionsFrm::Read(TRasterExportOptions &o) const
{
    // Both flags are cleared first because the options may still carry them from an earlier
    // export; at most one is set again below. All pages and selected pages leave both false.
    o.CurrentPage = false;
    o.OnePage = false;
    switch (Choice()) {
    case 1:
        o.CurrentPage = true;
        o.FileName = CurrPageFnEd->Filename();
        break;
    case 2:
        o.FileName = AllRootFilenameEd->Filename();
        break;
    case 3:
        o.StartPage = Pages->StartPageEd->value();
        o.EndPage = Pages->EndPageEd->value();
        o.FileName = SelectRootFilenameEd->Filename();
        break;
    // Choice answers 4 here, the entire log on one page. Header, footer and scale apply to this
    // choice alone and are not written for the others.
    default:
        o.OnePage = true;
        o.OnePageHeader = OnePageHeaderCmb->currentIndex();
        o.OnePageFooter = OnePageFooterCmb->currentIndex();
        o.OnePageScale = ScaleEd->value();
        o.FileName = FilenameEd->Filename();
        break;
    }
    o.Dpi = DpiEd->value();
    Setup->Read(o);
    // Relies on the combo box order matching TColorDepth, as Fill does in the other direction.
    o.Color = TColorDepth(ColorCmb()->currentIndex());
    switch (fFormat) {
    case TRasterFormat::rfPng:
        o.Option = PngCompressionCmb->currentIndex();
        break;
    case TRasterFormat::rfJpeg:
        o.Option = JpegQualityEd->value();
        break;
    case TRasterFormat::rfTiff:
        o.Option = TiffCompressionCmb->currentIndex();
        break;
    case TRasterFormat::rfBmp:
        break;
    }
    o.Display = DisplayCb->isChecked();
}

TRasterOptionsFrm::~TRasterOptionsFrm() = default;

// The format and unit go to the constructor, since they decide which controls and labels are
// built; the remaining options travel through Fill and Read.
bool ExecuteRasterOptions(TRasterExportOptions &options, QWidget *owner)
{
    TRasterOptionsFrm form(options.Format, options.Inches, owner);
    return ExecuteOptionsForm(form, options);
}

// ---- HTML -----------------------------------------------------------------------------

THtmlOptionsFrm::THtmlOptionsFrm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("HTML Export Options"));
    auto *layout = new QVBoxLayout(this);
    auto *name = new QGroupBox(QStringLiteral("Output Name"), this);
    auto *nameLayout = new QVBoxLayout(name);
    HtmlNameEd = saveEdit(name, QStringLiteral("HTML (*.html *.htm);;All Files (*)"), QStringLiteral("html"));
    HtmlNameEd->SetAllowTyping(false);
    DisplayCb = new QCheckBox(QStringLiteral("Display"), name);
    DisplayCb->setToolTip(QStringLiteral("Display in the default browser"));
    nameLayout->addWidget(HtmlNameEd);
    nameLayout->addWidget(DisplayCb);
    layout->addWidget(name);
    auto *pages = new QGroupBox(QStringLiteral("Pages"), this);
    auto *pagesForm = new QFormLayout(pages);
    AllPagesRb = new QRadioButton(QStringLiteral("All Pages"), pages);
    // All Pages is the starting choice, and Fill does not set either button, so a page range in
    // the options does not by itself select Select Pages.
    AllPagesRb->setChecked(true);
    SelectPagesRb = new QRadioButton(QStringLiteral("Select Pages"), pages);
    SelectPagesRb->setToolTip(QStringLiteral("Export the selected pages"));
    pagesForm->addRow(AllPagesRb);
    pagesForm->addRow(SelectPagesRb);
    // The range rows share the box with the two buttons but stay enabled for both choices, so that
    // editing them can switch to Select Pages.
    Pages = std::make_unique<TPageRangeRows>(pages, pagesForm, QStringLiteral("Start Page"), QStringLiteral("End Page"));
    layout->addWidget(pages);
    auto *png = new QGroupBox(QStringLiteral("PNG Options"), this);
    auto *pngForm = new QFormLayout(png);
    PngColorCmb = colorCombo(png);
    PngCompressionCmb = pngCompressionCombo(png);
    DpiEd = new QSpinBox(png);
    DpiEd->setRange(MinOutputDpi, MaxOutputDpi);
    DpiEd->setToolTip(QStringLiteral("Output resolution"));
    pngForm->addRow(QStringLiteral("Color Depth"), PngColorCmb);
    pngForm->addRow(QStringLiteral("Compression"), PngCompressionCmb);
    pngForm->addRow(QStringLiteral("Pixels Per Inch "), DpiEd);
    layout->addWidget(png);
    OKBtn = addButtons(this, layout, QStringLiteral("log_view_export_html"));
}

THtmlOptionsFrm::~THtmlOptionsFrm() = default;

// Meant to run once for each dialog, as it also connects the range handler at its end.
void THtmlOptionsFrm::Fill(const THtmlExportOptions &o)
{
    // Browsing starts in the folder of the proposed name rather than in the project folder.
    HtmlNameEd->SetInitialDir(FileFolderPart(o.FileName));
    HtmlNameEd->SetFilename(o.FileName);
    DisplayCb->setChecked(o.Display);
    // Filled before the handler below is connected, so setting the range cannot check Select Pages
    // by itself.
    Pages->SetPages(1, o.EndPage, o.StartPage, o.EndPage);
    PngColorCmb->setCurrentIndex(int(o.Color));
    // An out-of-range compression is brought to the nearest item, so 7 shows as High and is read
    // back as 2.
    PngCompressionCmb->setCurrentIndex(std::clamp(o.Compression, 0, 2));
    DpiEd->setValue(o.Dpi);
    // Editing the range afterwards chooses it.
    Pages->OnEdit(SelectPagesRb, [this] { SelectPagesRb->setChecked(true); });
}

// With All Pages the start and end page keep their incoming values; the other settings are always
// written.
void THtmlOptionsFrm::Read(THtmlExportOptions &o) const
{
    o.FileName = HtmlNameEd->Filename();
    if (SelectPagesRb->isChecked()) {
        o.StartPage = Pages->StartPageEd->value();
        o.EndPage = Pages->EndPageEd->value();
    }
    o.Color = TColorDepth(PngColorCmb->currentIndex());
    o.Compression = PngCompressionCmb->currentIndex();
    o.Dpi = DpiEd->value();
    o.Display = DisplayCb->isChecked();
}

bool ExecuteHtmlOptions(THtmlExportOptions &options, QWidget *owner)
{
    THtmlOptionsFrm form(owner);
    return ExecuteOptionsForm(form, options);
}

} // namespace wm
