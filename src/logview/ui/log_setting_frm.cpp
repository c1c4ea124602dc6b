/*
 * Runs the modal settings form that precedes compiling a log. The form is filled from the DNA
 * settings while it is built, and both ShowLogSettings functions pass it to runSettings, which
 * executes it and saves only after an accepted close. Naming another design file reads it at once
 * into a list the form owns. From then on that list supplies the section heights for the scale
 * calculation, accept refuses to close if the read failed, and the caller takes the list over at
 * the end. Batch mode hides the depth rows, and that hidden state is what later steps test to
 * leave the depths alone.
 */
#include "logview/ui/log_setting_frm.h"

#include "logview/ui/form_controls.h"
#include "logview/ui/option_panels.h"

#include "data/data_file.h"
#include "data/date_filter.h"
#include "design/compile_design.h"
#include "design/ld_base_list.h"
#include "design/ui/page_setup_dlg.h"
#include "foundation/dn_help.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/page_form.h"
#include "foundation/zaruro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace wm {

namespace {

const char kNoRoom[] = "The page isn't large enough for the current Design.\rCheck your page dimensions.";


// A panel that folds to its check box: the box (its caption the panel's title)
// shows or hides the controls below it.
QWidget *foldingPanel(QWidget *parent, const QString &title, QCheckBox *&box, QWidget *&body)
{
    // Both box and body are handed back through the reference parameters. The body starts hidden
    // to match the unchecked box, because toggled fires only on a change and would not hide it at
    // the start.
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    box = new QCheckBox(title, panel);
    body = new QWidget(panel);
    layout->addWidget(box);
    layout->addWidget(body);
    body->setVisible(false);
    QObject::connect(box, &QCheckBox::toggled, body, &QWidget::setVisible);
    return panel;
}

QDateTimeEdit *dateEdit(QWidget *parent)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    return edit;
}

// Gives the space a header or footer takes from the page. Heights come in thousandths and the
// margin in whole units: a height of 1500 with a margin of 0.25 gives 1.75. Without a section the
// margin drops out too, so the result is 0.
double sectionHeight(int choice, double first, double second, double margin)
{
    if (choice == 1)
        return first / 1000.0 + margin;
    if (choice == 2)
        return second / 1000.0 + margin;
    return 0.0;
}

} // namespace

// Finds the depth units per unit of page length that make the depth fill the body. A page of 11
// with a header of 1, a footer of 0.5 and a bottom margin of 0.5 leaves a body of 9, so a depth of
// 90 gives 10.000000001. The tiny addition keeps the drawn depth just under the body instead of at
// its very edge. On false, scale keeps its old value.
bool FitScale(const TScaleFit &fit, double &scale)
{
    const double body = fit.Page - fit.Header - fit.Footer - fit.BottomMargin;
    // With no body the scale is infinite, with no depth it is next to nothing
    // and passes the scale check only to page without end.
    if (!(body > 0.0) || !(fit.Depth > 0.0))
        return false;
    const double s = fit.Depth / body + 1e-9;
    // A tiny body can still overflow the division, so the quotient is checked as well as its
    // inputs.
    if (!std::isfinite(s))
        return false;
    scale = s;
    return true;
}

// The order matters: the build methods create the controls, LoadFromSettings fills them, and only
// then is the design field's change handler attached.
TLogSettingFrm::TLogSettingFrm(double kb, double td, double minDepth, double maxDepth, const TldBaseList &design,
                               TTimeDateFilter *filter, QWidget *owner)
    : QDialog(owner), KB(kb), TD(td), MinDepth(minDepth), MaxDepth(maxDepth), fHandedIn(design), fFilter(filter)
{
    setWindowTitle(QStringLiteral("Log Settings"));
    auto *layout = new QVBoxLayout(this);
    // Ties the dialog's size to its layout's size hint, so the window grows and shrinks as the
    // folding panels open and close.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *top = new QFormLayout;
    LdfxEd = new TDNFileEdit(this);
    LdfxEd->SetFilter(QStringLiteral(
        "Log Design (*.LDFX8 *.ldfx8);;Log Design 7 (*.ldfx);;Older Log Designs (*.ldf)"));
    LdfxEd->SetDefaultExt(QStringLiteral(".LDFX8"));
    LdfxEd->SetOptions(LdfxEd->Options() | ofFileMustExist);
    if (DNA)
        LdfxEd->SetInitialDir(DNA->ProjectFolder);
    top->addRow(QStringLiteral("Log Template"), LdfxEd);
    layout->addLayout(top);

    buildDepthPanel(layout);
    buildScaleRows(layout);
    buildPageRows(layout);
    buildFoldingPanels(layout);

    auto *buttons = new QDialogButtonBox(this);
    btnProcess = buttons->addButton(QStringLiteral("Process"), QDialogButtonBox::AcceptRole);
    btnProcess->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("compile_intro")); });
    // accept is virtual, so although the connection names QDialog's slot, Process runs this form's
    // own checks first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    LoadFromSettings();
    // Read back from the field, so later comparisons use the name as the field gives it. If
    // LoadFromSettings found no such file the name is empty, and DesignFailure treats an empty
    // field as the design handed in.
    fHandedInFile = LdfxEd->Filename();
    // Connected only now: filling the field is no change of design.
    LdfxEd->OnChange = [this](TDNFileEdit *) { LdfxEdChange(); };
}

void TLogSettingFrm::buildDepthPanel(QVBoxLayout *layout)
{
    DepthPnl = new QWidget(this);
    auto *depth = new QGridLayout(DepthPnl);
    depth->setContentsMargins(0, 0, 0, 0);
    // Both depth boxes use NumberEdit's default minimum of -1e12, so negative depths can be
    // entered. The order of the two is left to accept.
    StartDepthEd = NumberEdit(DepthPnl, 9);
    EndDepthEd = NumberEdit(DepthPnl, 9);
    MinDepthLbl = new QLabel(DepthPnl);
    MaxDepthLbl = new QLabel(DepthPnl);
    MinDepthBtn = new QPushButton(QStringLiteral("<<"), DepthPnl);
    MaxDepthBtn = new QPushButton(QStringLiteral("<<"), DepthPnl);
    depth->addWidget(new QLabel(QStringLiteral("Start Depth"), DepthPnl), 0, 0);
    depth->addWidget(StartDepthEd, 0, 1);
    depth->addWidget(MinDepthBtn, 0, 2);
    depth->addWidget(new QLabel(QStringLiteral("End Depth"), DepthPnl), 1, 0);
    depth->addWidget(EndDepthEd, 1, 1);
    depth->addWidget(MaxDepthBtn, 1, 2);
    // The values with their nine decimals on rows of their own.
    depth->addWidget(MinDepthLbl, 2, 0, 1, 3);
    depth->addWidget(MaxDepthLbl, 3, 0, 1, 3);
    connect(MinDepthBtn, &QPushButton::clicked, this, [this] { StartDepthEd->setValue(MinDepth); });
    connect(MaxDepthBtn, &QPushButton::clicked, this, [this] { EndDepthEd->setValue(MaxDepth); });
    layout->addWidget(DepthPnl);
}

void TLogSettingFrm::buildScaleRows(QVBoxLayout *layout)
{
    auto *scaleForm = new QFormLayout;
    ScaleEd = NumberEdit(this, 9);
    // The order of the entries is relied on elsewhere: Conv, LoadFromSettings and SaveToSettings
    // take index 0 as inches and 1 as centimeters.
    UnitsCmb = ChoiceCombo(this, {QStringLiteral("Units Per Inch"), QStringLiteral("Units Per Centimeter")});
    auto *scaleRow = new QHBoxLayout;
    scaleRow->addWidget(ScaleEd);
    scaleRow->addWidget(UnitsCmb);
    scaleForm->addRow(QStringLiteral("Scale"), scaleRow);
    layout->addLayout(scaleForm);

    auto *calc = new QGroupBox(QStringLiteral("Calculate the Scale"), this);
    CalcScaleGb = calc;
    auto *calcLayout = new QHBoxLayout(calc);
    UnitsPerPageEd = NumberEdit(calc, 2, 0.0);
    CalcUperPageBtn = new QPushButton(QStringLiteral("Units Per Page"), calc);
    FitToPageBtn = new QPushButton(QStringLiteral("Fit To Page"), calc);
    calcLayout->addWidget(UnitsPerPageEd);
    calcLayout->addWidget(CalcUperPageBtn);
    calcLayout->addWidget(FitToPageBtn);
    // Both buttons share one calculation; the flag picks the depth to fit, true for the number
    // typed here and false for the span between the depth boxes.
    connect(CalcUperPageBtn, &QPushButton::clicked, this, [this] { CalcUperPageBtnClick(true); });
    connect(FitToPageBtn, &QPushButton::clicked, this, [this] { CalcUperPageBtnClick(false); });
    layout->addWidget(calc);
}

void TLogSettingFrm::buildPageRows(QVBoxLayout *layout)
{
    auto *page = new QFormLayout;
    PageDimensionsBtn = new QPushButton(QStringLiteral("Page Dimensions"), this);
    connect(PageDimensionsBtn, &QPushButton::clicked, this, [this] {
        // The page setup can change the unit, so the combo is set again from DNA; otherwise
        // SaveToSettings would write the old unit back over it.
        if (DNA && ExecutePageSetup(DNA->PageWidth, DNA->PageHeight))
            UnitsCmb->setCurrentIndex(DNA->Inches ? 0 : 1);
    });
    page->addRow(PageDimensionsBtn);
    CollarCb = new QCheckBox(QStringLiteral("Use Collar Elevation"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("Use Elevation"), this);
    // Without this a lone radio button could not be unchecked by clicking it. The two connections
    // below mirror the check box and the button, and they don't loop because setting an unchanged
    // state emits no toggled signal.
    RadioButton1->setAutoExclusive(false);
    connect(CollarCb, &QCheckBox::toggled, RadioButton1, &QRadioButton::setChecked);
    connect(RadioButton1, &QRadioButton::toggled, CollarCb, &QCheckBox::setChecked);
    page->addRow(CollarCb, RadioButton1);
    PageStyle = std::make_unique<TPageStyleRows>(this, page, TPageSectionsPanel::Rows);
    MarginEd = NumberEdit(this, 3, 0.0);
    PageBottomMarginEd = NumberEdit(this, 3, 0.0);
    page->addRow(QStringLiteral("Header/Footer to Body Margin"), MarginEd);
    page->addRow(QStringLiteral("Page Bottom Margin"), PageBottomMarginEd);
    EmbedCb = new QCheckBox(QStringLiteral("Embed System Files"), this);
    page->addRow(EmbedCb);
    layout->addLayout(page);
}

// The panels that fold away: more options, the date/time filter and the
// interval errors.
void TLogSettingFrm::buildFoldingPanels(QVBoxLayout *layout)
{
    QWidget *body = nullptr;
    // The same local receives the body of each folding panel in turn, so it must be copied to its
    // member before the next foldingPanel call overwrites it.
    layout->addWidget(foldingPanel(this, QStringLiteral("More"), MoreCb, body));
    MorePnl = body;
    auto *more = new QFormLayout(MorePnl);
    StartPageEd = new QSpinBox(MorePnl);
    // Set before LoadFromSettings fills the box, since the default range of 0 to 99 would clip
    // other starting numbers. Negative ones are allowed.
    StartPageEd->setRange(-1000000, 1000000);
    SeparateCb = new QCheckBox(QStringLiteral("Display in Separate Window"), MorePnl);
    PatternFactorEd = NumberEdit(MorePnl, 2, 0.0);
    more->addRow(QStringLiteral("Starting Page Number"), StartPageEd);
    more->addRow(SeparateCb);
    more->addRow(QStringLiteral("Pattern Density Factor"), PatternFactorEd);
    connect(MoreCb, &QCheckBox::toggled, this,
            [this](bool open) { MoreCb->setText(open ? QStringLiteral("Less") : QStringLiteral("More")); });

    layout->addWidget(foldingPanel(this, QStringLiteral("Date/Time Filter"), FilterPageCb, body));
    FilterPnl = body;
    auto *filterForm = new QFormLayout(FilterPnl);
    DateFilterCb = new QCheckBox(QStringLiteral("Date/Time Filter"), FilterPnl);
    // The two date buttons exclude each other because they share FilterPnl as parent; the error
    // panel's Ignore and Swap buttons do the same through ErrorPnl.
    ExactDateRb = new QRadioButton(QStringLiteral("Exact Date"), FilterPnl);
    DateRangeRb = new QRadioButton(QStringLiteral("Date Range"), FilterPnl);
    ExactDateEd = dateEdit(FilterPnl);
    StartDateEd = dateEdit(FilterPnl);
    EndDateEd = dateEdit(FilterPnl);
    UseTimeCb = new QCheckBox(QStringLiteral("Use Time"), FilterPnl);
    filterForm->addRow(DateFilterCb);
    filterForm->addRow(ExactDateRb, ExactDateEd);
    filterForm->addRow(DateRangeRb);
    filterForm->addRow(QStringLiteral("Start Date"), StartDateEd);
    filterForm->addRow(QStringLiteral("End Date"), EndDateEd);
    filterForm->addRow(UseTimeCb);

    layout->addWidget(foldingPanel(this, QStringLiteral("Interval Errors"), ErrorCb, body));
    ErrorPnl = body;
    auto *errors = new QVBoxLayout(ErrorPnl);
    HideSwapCb = new QCheckBox(QStringLiteral("Hide Swapped Top/Base Errors"), ErrorPnl);
    IgnoreRb = new QRadioButton(QStringLiteral("Always Ignore"), ErrorPnl);
    SwapRb = new QRadioButton(QStringLiteral("Always Swap"), ErrorPnl);
    HideEqualCb = new QCheckBox(QStringLiteral("Hide Top Equal to Base Errors"), ErrorPnl);
    for (QWidget *w : std::initializer_list<QWidget *>{HideSwapCb, IgnoreRb, SwapRb, HideEqualCb})
        errors->addWidget(w);
    connect(HideSwapCb, &QCheckBox::toggled, this, [this] { HideSwapCbClick(); });
}

TLogSettingFrm::~TLogSettingFrm() = default;

// Centimeters per inch when the scale is per centimeter, otherwise 1. Dividing by it turns a
// margin of 2.54 into 1 inch, and a scale of 10 units per inch into about 3.937 per centimeter.
double TLogSettingFrm::Conv() const { return UnitsCmb->currentIndex() == 1 ? 2.54 : 1.0; }

void TLogSettingFrm::LoadFromSettings()
{
    const TDNA &s = *DNA;
    LdfxEd->SetFilename(QFileInfo::exists(s.DesignFile) ? s.DesignFile : QString());
    // Without a real depth range the labels and the buttons that copy its ends are hidden. The
    // depth boxes are filled from KB and TD either way.
    const bool depths = MaxDepth > MinDepth;
    if (depths) {
        MinDepthLbl->setText(QStringLiteral("Minimum Depth: ") + FloatToStrDec(MinDepth, 9));
        MaxDepthLbl->setText(QStringLiteral("Maximum Depth: ") + FloatToStrDec(MaxDepth, 9));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{MinDepthLbl, MaxDepthLbl, MinDepthBtn, MaxDepthBtn})
        w->setVisible(depths);
    StartDepthEd->setValue(KB);
    EndDepthEd->setValue(TD);
    ScaleEd->setValue(s.ScaleY);
    MarginEd->setValue(s.HeaderMargin);
    PageBottomMarginEd->setValue(s.BaseMargin);
    EmbedCb->setChecked(s.EmbedSysFiles);
    StartPageEd->setValue(s.StartingPage);
    SeparateCb->setChecked(s.SeparateLogView);
    PageStyle->TitleCb->setChecked(s.PlotReport);
    PageStyle->SetPageIndex(s.PageStyle == psPaged ? 0 : 1);
    UnitsCmb->setCurrentIndex(s.Inches ? 0 : 1);
    UnitsPerPageEd->setValue(s.UnitsPerPage);
    PageStyle->SectionsPnl->SetChoice(TPageSectionsPanel::First, s.Page1Header, s.Page1Footer);
    PageStyle->SectionsPnl->SetChoice(TPageSectionsPanel::Middle, s.PageMidHeader, s.PageMidFooter);
    PageStyle->SectionsPnl->SetChoice(TPageSectionsPanel::Last, s.PageNHeader, s.PageNFooter);
    CollarCb->setChecked(s.UseCollar);
    PatternFactorEd->setValue(s.PatternFactor);
    if (fFilter) {
        const TFilterType type = fFilter->FilterType;
        DateFilterCb->setChecked(type != ftNone);
        // Exactly one of the two buttons ends up checked. A stored exact or range type decides by
        // itself; with no filter type the saved preference does, so ftNone with ExactDatePref set
        // checks Exact Date while the filter's own box stays off.
        ExactDateRb->setChecked(type == ftExact || (type != ftRange && s.ExactDatePref));
        DateRangeRb->setChecked(type == ftRange || (type != ftExact && !s.ExactDatePref));
        ExactDateEd->setDateTime(DaySerialToDateTime(fFilter->ExactDateTime));
        StartDateEd->setDateTime(DaySerialToDateTime(fFilter->StartDateTime()));
        EndDateEd->setDateTime(DaySerialToDateTime(fFilter->EndDateTime()));
        UseTimeCb->setChecked(fFilter->UseTime);
        // An active filter opens its panel at once, so that the user sees it is in force.
        FilterPageCb->setChecked(DateFilterCb->isChecked());
    }
    HideSwapCb->setChecked(s.HideSwapErrors);
    SwapRb->setChecked(s.AlwaysSwap);
    IgnoreRb->setChecked(!s.AlwaysSwap);
    HideEqualCb->setChecked(s.HideZeroInterval);
    // Called by hand because setChecked emits nothing when the box already has that state, and the
    // two buttons would then stay enabled beside an unchecked box.
    HideSwapCbClick();
}

void TLogSettingFrm::SaveToSettings()
{
    TDNA &s = *DNA;
    s.DesignFile = LdfxEd->Filename();
    // isHidden reports only an explicit hide, as SetBatch does. isVisible would be false here for
    // every control, since the dialog has closed by the time this runs, and the depths would be
    // skipped each time.
    if (!DepthPnl->isHidden()) {
        KB = StartDepthEd->value();
        s.StartDepth = KB;
        TD = EndDepthEd->value();
        s.EndDepth = TD;
    }
    s.ScaleY = ScaleEd->value();
    s.Inches = UnitsCmb->currentIndex() == 0;
    s.HeaderMargin = MarginEd->value();
    s.BaseMargin = PageBottomMarginEd->value();
    s.EmbedSysFiles = EmbedCb->isChecked();
    s.StartingPage = StartPageEd->value();
    s.SeparateLogView = SeparateCb->isChecked();
    s.PlotReport = PageStyle->TitleCb->isChecked();
    s.PageStyle = PageStyle->PageIndex() == 1 ? psContinuous : psPaged;
    s.UnitsPerPage = UnitsPerPageEd->value();
    PageStyle->SectionsPnl->GetChoice(TPageSectionsPanel::First, s.Page1Header, s.Page1Footer);
    PageStyle->SectionsPnl->GetChoice(TPageSectionsPanel::Middle, s.PageMidHeader, s.PageMidFooter);
    PageStyle->SectionsPnl->GetChoice(TPageSectionsPanel::Last, s.PageNHeader, s.PageNFooter);
    s.UseCollar = CollarCb->isChecked();
    s.PatternFactor = PatternFactorEd->value();
    if (fFilter) {
        // An unchecked filter box wins over the date buttons and gives ftNone. The dates are still
        // stored, so they are there when the filter is next switched on.
        fFilter->FilterType = !DateFilterCb->isChecked() ? ftNone : ExactDateRb->isChecked() ? ftExact : ftRange;
        fFilter->ExactDateTime = DateTimeToDaySerial(ExactDateEd->dateTime());
        fFilter->SetStartDateTime(DateTimeToDaySerial(StartDateEd->dateTime()));
        fFilter->SetEndDateTime(DateTimeToDaySerial(EndDateEd->dateTime()));
        fFilter->UseTime = UseTimeCb->isChecked();
    }
    s.ExactDatePref = ExactDateRb->isChecked();
    s.HideSwapErrors = HideSwapCb->isChecked();
    s.AlwaysSwap = SwapRb->isChecked();
    s.HideZeroInterval = HideEqualCb->isChecked();
}

// Call before the form is executed. With the depth panel hidden, accept skips the depth check, and
// SaveToSettings and runSettings leave the depths as they were.
void TLogSettingFrm::SetBatch()
{
    DepthPnl->setVisible(false);
    DepthPnl->setHidden(true);
    CalcScaleGb->setEnabled(false);
}

void TLogSettingFrm::HideSwapCbClick()
{
    IgnoreRb->setEnabled(HideSwapCb->isChecked());
    SwapRb->setEnabled(HideSwapCb->isChecked());
}

// Checks run in order and the first failure shows its message and keeps the dialog open. Nothing
// is saved here; runSettings does that once exec has returned.
void TLogSettingFrm::accept()
{
    // A design typed and not yet confirmed is read before it is judged.
    LdfxEd->Confirm();
    if (!QFileInfo::exists(LdfxEd->Filename()) || LdfxEd->Filename().isEmpty()) {
        ShowErrorMessage(QStringLiteral("Missing Log Design file."), 0);
        return;
    }
    // Compiling a design that did not load, or an empty one, would open a grey
    // log and look like success; the dialog stays open for another design.
    if (const QString failure = DesignFailure(); !failure.isEmpty()) {
        ShowErrorMessage(failure, 0);
        return;
    }
    // Equal depths are refused as well: 100 to 100 gives a difference of 0.
    if (!DepthPnl->isHidden() && EndDepthEd->value() - StartDepthEd->value() <= 0) {
        ShowErrorMessage(QStringLiteral("The End Depth must be greater than the Start Depth."), 0);
        EndDepthEd->selectAll();
        EndDepthEd->setFocus();
        return;
    }
    // The scale box itself accepts zero and negative numbers, so this test is what stops them.
    if (!(ScaleEd->value() > 0)) {
        ShowErrorMessage(QStringLiteral("The Scale must be greater than 0."), 0);
        ScaleEd->selectAll();
        ScaleEd->setFocus();
        return;
    }
    QDialog::accept();
}

// The design read by LdfxEdChange, but only while the field still names its file. After a switch
// to another name the list is kept yet not returned, and it counts again once its name is back.
const TldBaseList *TLogSettingFrm::namedDesign() const
{
    return fLoaded && LdfxEd->Filename() == fLoadedFile ? fLoaded.get() : nullptr;
}

const TldBaseList &TLogSettingFrm::Design() const
{
    const TldBaseList *named = namedDesign();
    return named ? *named : fHandedIn;
}

// An empty result means no known failure. A file that was read but failed has no list, so it
// reaches the last line and gives the message kept from that read.
QString TLogSettingFrm::DesignFailure() const
{
    if (namedDesign())
        return QString();
    const QString file = LdfxEd->Filename();
    const bool handedIn = file.isEmpty() || file.compare(fHandedInFile, Qt::CaseInsensitive) == 0;
    if (handedIn)
        return fHandedInFailure;
    return file == fLoadedFile ? fLoadFailure : QString();
}

void TLogSettingFrm::CalcUperPageBtnClick(bool unitsPerPage)
{
    // The sum is done in inches: margins are divided by conv and thousandths by 1000, so the
    // fallback page height of 11000 is 11 inches. The finished scale is converted back to the unit
    // shown.
    const TldBaseList &design = Design();
    const double conv = Conv();
    const double m = MarginEd->value() / conv;
    TScaleFit fit;
    fit.Page = (DNA ? DNA->PageHeight : 11000) / 1000.0;
    fit.BottomMargin = PageBottomMarginEd->value() / conv;
    const TPageSectionsPanel &sections = *PageStyle->SectionsPnl;
    fit.Header = sectionHeight(sections.HeaderChoice(TPageSectionsPanel::First), design.Hdr1Ht, design.Hdr2Ht, m);
    // The header is taken from the first page. Page index 1 is the continuous style, where the
    // footer choice of the last page applies; in the paged style it is the first page's.
    const int footer = PageStyle->PageIndex() == 1 ? sections.FooterChoice(TPageSectionsPanel::Last)
                                                   : sections.FooterChoice(TPageSectionsPanel::First);
    fit.Footer = sectionHeight(footer, design.Ftr1Ht, design.Ftr2Ht, m);
    // The absolute value lets Fit To Page work even while the start depth is larger than the end
    // depth.
    fit.Depth = unitsPerPage ? UnitsPerPageEd->value() : std::abs(EndDepthEd->value() - StartDepthEd->value());
    double scale = 0.0;
    if (!FitScale(fit, scale)) {
        ShowWarningMessage(QString::fromLatin1(kNoRoom), 0);
        return;
    }
    ScaleEd->setValue(scale / conv);
}

void TLogSettingFrm::LdfxEdChange()
{
    const QString file = LdfxEd->Filename();
    LdfxEd->setToolTip(file);
    // The list handed in may be the open designer's own: it is never loaded
    // into. Another file gets a list of the dialog's own, replacing any before.
    // A name typed on to its extension names the design read already: it is
    // read once, and kept while the box names something else meanwhile.
    if (file.isEmpty() || file.compare(fHandedInFile, Qt::CaseInsensitive) == 0 || !QFileInfo::exists(file)
        || file == fLoadedFile)
        return;
    // The old list goes before the new name is recorded, so a failed read cannot leave the
    // previous design standing under this file's name. The new list is adopted only when the load
    // reports no failure.
    fLoaded.reset();
    fLoadedFile = file;
    auto loaded = std::make_unique<TldBaseList>();
    fLoadFailure = LoadDesignForCompile(*loaded, file);
    if (fLoadFailure.isEmpty())
        fLoaded = std::move(loaded);
}

// Moves the list out, so a second call returns null. Null also means that the field names no
// design read by this form, as when the one handed in was kept.
std::unique_ptr<TldBaseList> TLogSettingFrm::TakeLoadedDesign()
{
    return namedDesign() ? std::move(fLoaded) : nullptr;
}

namespace {

// Picks the dialog's parent: the given owner, else the active window, else the main window.
QWidget *settingsOwner(QWidget *owner)
{
    if (owner)
        return owner;
    return QApplication::activeWindow() ? QApplication::activeWindow() : Wr8MainWindow();
}

bool runSettings(TLogSettingFrm &form, double &kb, double &td, bool batch)
{
    if (batch)
        form.SetBatch();
    if (form.exec() != QDialog::Accepted)
        return false;
    form.SaveToSettings();
    // Passes the edited depths back to the caller; in batch mode kb and td keep the values they
    // came with.
    if (!form.DepthPnl->isHidden()) {
        kb = form.KB;
        td = form.TD;
    }
    return true;
}

} // namespace

bool ShowLogSettings(double &kb, double &td, double minDepth, double maxDepth, const TldBaseList &design,
                     TTimeDateFilter *filter, bool batch, std::unique_ptr<TldBaseList> *loadedDesign, QWidget *owner)
{
    TLogSettingFrm form(kb, td, minDepth, maxDepth, design, filter, settingsOwner(owner));
    if (!runSettings(form, kb, td, batch))
        return false;
    // Assigned even when null, so after OK a null pointer tells the caller that no other design
    // was read. After Cancel the caller's pointer is untouched.
    if (loadedDesign)
        *loadedDesign = form.TakeLoadedDesign();
    return true;
}

bool ShowLogSettings(double &kb, double &td, double minDepth, double maxDepth, TCompileDesign &design,
                     TTimeDateFilter *filter, bool batch)
{
    TLogSettingFrm form(kb, td, minDepth, maxDepth, design.Shown(), filter, settingsOwner(nullptr));
    // Must be set before the form runs, as accept reports this failure for as long as the field
    // names the design handed in.
    form.SetDesignFailure(design.Failure());
    if (!runSettings(form, kb, td, batch))
        return false;
    design.Replace(form.TakeLoadedDesign());
    // False is possible even after OK, when no design is held after the replacement; the settings
    // and depths have been written by then.
    return design.Design() != nullptr;
}

} // namespace wm
