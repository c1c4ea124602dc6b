/*
 * Builds three property dialogs and moves values between their controls and the item being edited.
 * The two line dialogs fill their controls in the constructor, while the scale bar dialog fills
 * them each time Shown runs. On acceptance Apply checks the input first and writes to the item
 * only when nothing is refused, so a refused dialog leaves the item as it was. Lengths and tick
 * sizes pass through conversion helpers in both directions, so loading and saving have to stay
 * mirror images of each other. The Execute functions at the end tie each item class to its dialog.
 */
#include "designer/ui/body_line_dlgs.h"

#include "data/data_defs.h"
#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/item_dialog_math.h"
#include "designer/ui/dialog_parts.h"
#include "designer/ui/line_style_button.h"
#include "foundation/dna.h"
#include "resources/ui/dn_color_button.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace wm {

namespace {

// Installing the layout makes the box the parent of the widgets already placed in it. Callers can
// therefore create controls on the page or dialog first and group them afterwards, and radio
// buttons in one box become siblings that exclude each other.
QGroupBox *Group(QWidget *parent, const char *name, const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setLayout(layout);
    return box;
}

// The layout is returned without a parent, so the caller has to hand it to a widget, as the
// callers here do through Group.
QVBoxLayout *Column(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout;
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return layout;
}

} // namespace

// ---- Vertical body line ----

TLogLineDlg::TLogLineDlg(TldVertLine &line, QWidget *owner)
    : TPropertyDlg(line, QStringLiteral("Log Body Line Setup"), QStringLiteral("log_designer_body_vertical_line"), owner)
{
    setObjectName(QStringLiteral("LogLineDlg"));
    XEd = MakeLengthEdit("XEd");
    auto *position = new QFormLayout;
    position->addRow(QStringLiteral("X"), XEd);
    LineBtn = new TLineStyleButton(false, this);
    IgnoreHMrgnCb = NamedCheck(this, "IgnoreHMrgnCb", QStringLiteral("&Extend line to Header/Footer"));
    auto *content = new QVBoxLayout;
    content->addWidget(Group(this, "PositionGrp", QStringLiteral("&Position"), position));
    content->addWidget(LineBtn);
    content->addWidget(IgnoreHMrgnCb);
    SetContent(content);

    // A vertical line has one x, so the left edge alone stands for both; Apply writes it back to
    // both.
    ShowLength(XEd, line.Location.Left);
    LineBtn->LoadPen(line.ldPen);
    IgnoreHMrgnCb->setChecked(line.IgnoreMargins);
}

// Nothing is refused here, so the result is always true.
bool TLogLineDlg::Apply()
{
    // The constructor accepts only a TldVertLine, which is what makes this downcast hold.
    auto &line = static_cast<TldVertLine &>(Item());
    LineBtn->SavePen(line.ldPen);
    line.IgnoreMargins = IgnoreHMrgnCb->isChecked();
    // The edit is read once and the same value goes to both edges, which keeps the line exactly
    // vertical.
    const int x = LengthOf(XEd);
    line.Location.Left = x;
    line.Location.Right = x;
    // The bounds are derived from Location, so they are reset only after both edges have their new
    // value.
    line.ResetBounds(line.InchsToPixels(line.Location));
    return true;
}

// ---- Horizontal body line ----

THorzLnDlg::THorzLnDlg(TldHorzLine &line, QWidget *owner)
    : TPropertyDlg(line, QStringLiteral("Horizontal Body Line"), QStringLiteral("log_designer_body_horizontal_line"),
                   owner)
{
    setObjectName(QStringLiteral("HorzLnDlg"));
    NameEd = new QLineEdit(this);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    NameEd->setToolTip(QStringLiteral("Id for this entity."));
    NameEd->setMaxLength(60);
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    auto *position = new QFormLayout;
    position->addRow(QStringLiteral("Left"), LeftIe);
    position->addRow(QStringLiteral("Right"), RightIe);
    // The range admits negative numbers and 0; Apply decides whether they are acceptable, as that
    // depends on the automatic interval box.
    IntervalEd = new TNumberEdit(-1e12, 1e12, 2, this);
    IntervalEd->setObjectName(QStringLiteral("IntervalEd"));
    UseDepthRb = NamedRadio(this, "UseDepthRb", QStringLiteral("Use Depth"));
    UseElevRb = NamedRadio(this, "UseElevRb", QStringLiteral("Use Elevation"));
    auto *interval = new QFormLayout;
    interval->addRow(QStringLiteral("Interval: "), IntervalEd);
    interval->addRow(UseDepthRb);
    interval->addRow(UseElevRb);
    AutoIntervalGb = Group(this, "AutoIntervalGb", QStringLiteral("Automatic Intervals"), interval);
    // A checkable group box disables its contents while unchecked, so the interval and the depth
    // or elevation choice can be edited only when automatic intervals are on.
    AutoIntervalGb->setCheckable(true);
    LineBtn = new TLineStyleButton(true, this);
    auto *content = new QVBoxLayout;
    content->addWidget(Group(this, "NameGrp", QStringLiteral("&Name"), Column({NameEd})));
    content->addWidget(Group(this, "PositionGrp", QStringLiteral("&Position"), position));
    content->addWidget(AutoIntervalGb);
    content->addWidget(LineBtn);
    SetContent(content);

    NameEd->setText(line.EntName);
    ShowEdges(line, LeftIe, RightIe);
    AutoIntervalGb->setChecked(line.AutoInterval);
    IntervalEd->setValue(line.Interval);
    LineBtn->LoadPen(line.ldPen);
    (line.UseDepth ? UseDepthRb : UseElevRb)->setChecked(true);
}

// Both checks come before the first write, so a refusal leaves the line untouched.
bool THorzLnDlg::Apply()
{
    // The interval matters only with automatic intervals on. The negated comparison refuses 0,
    // negative values and NaN alike.
    if (AutoIntervalGb->isChecked() && !(IntervalEd->value() > 0))
        return RefusePlain(QStringLiteral("The interval must be greater than 0."), IntervalEd);
    // Equal edges are refused as well, since the line would have no length: left 2 with right 2
    // does not pass.
    if (LengthOf(LeftIe) >= LengthOf(RightIe))
        return RefusePlain(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftIe);
    auto &line = static_cast<TldHorzLine &>(Item());
    SaveEdges(line, LeftIe, RightIe);
    line.EntName = NameEd->text().trimmed();
    line.AutoInterval = AutoIntervalGb->isChecked();
    // With automatic intervals off the value has not been checked, so its sign is dropped here: -5
    // is stored as 5.
    line.Interval = std::fabs(IntervalEd->value());
    LineBtn->SavePen(line.ldPen);
    line.UseDepth = UseDepthRb->isChecked();
    return true;
}

// ---- Scale bar ----

TScaleBarFrm::TScaleBarFrm(TldScalebar &bar, QWidget *owner)
    : TPropertyDlg(bar, QStringLiteral("Scale Bar Options"), QStringLiteral("log_designer_body_scalebar"), owner),
      fFont(bar.Font)
{
    // Only the controls and their connections are made here. Their values come from LoadData when
    // the dialog is shown, so none of them reflects the bar before that. The one thing copied at
    // once is the font, held in fFont as a working copy so that the font button does not alter the
    // bar before the dialog is accepted.
    setObjectName(QStringLiteral("ScaleBarFrm"));
    // The tab widget has to exist before the page builders run, because each of them uses it as
    // the parent of its page.
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(MakeMainPage(), QStringLiteral("Main"));
    Pages->addTab(MakeLabelsPage(), QStringLiteral("Labels"));
    Pages->addTab(MakeTicksPage(), QStringLiteral("Tick Marks"));
    auto *content = new QVBoxLayout;
    content->addWidget(Pages);
    SetContent(content);

    // These connections need the controls made by the page builders above. The clicked signal
    // comes from the user's actions and not from setChecked, so filling the controls in LoadData
    // does not run UpdateForm through them; Shown calls it once afterwards.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(DepthRb), static_cast<QAbstractButton *>(ElevationRb),
                               static_cast<QAbstractButton *>(SurveyRb), static_cast<QAbstractButton *>(ConvertCb),
                               static_cast<QAbstractButton *>(Ft2MRb), static_cast<QAbstractButton *>(M2FtRb),
                               static_cast<QAbstractButton *>(CustomRb)})
        connect(b, &QAbstractButton::clicked, this, [this] { UpdateForm(); });
    // Unlike clicked, toggled also fires when code changes the box, but only if its state really
    // changes.
    connect(PlotLabelsCb, &QCheckBox::toggled, this, [this](bool on) {
        AppearanceGb->setEnabled(on);
        PositionGb->setEnabled(on);
    });
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontBtnClick(); });
    KeepFontColor(ColorBtn, fFont);
}

QWidget *TScaleBarFrm::MakeMainPage()
{
    auto *main = new QWidget(Pages);
    main->setObjectName(QStringLiteral("MainPage"));
    DepthRb = NamedRadio(main, "DepthRb", QStringLiteral("Depth"));
    ElevationRb = NamedRadio(main, "ElevationRb", QStringLiteral("Elevation"));
    SurveyRb = NamedRadio(main, "SurveyRb", QStringLiteral("&Survey Based"));
    SurveyRb->setToolTip(QStringLiteral("True Vertical Depth (TVD)"));
    SurveyTypeCmb = new QComboBox(main);
    SurveyTypeCmb->setObjectName(QStringLiteral("SurveyTypeCmb"));
    // The order of these entries is part of the stored meaning: LoadData and SaveData convert
    // between the list index and the scale style by its distance from sbSurvey. Reordering or
    // inserting an entry would change which style is saved.
    SurveyTypeCmb->addItems(
        {QStringLiteral("Elevation"), QStringLiteral("Negative Depth"), QStringLiteral("Positive Depth")});
    auto *styleLayout = new QGridLayout;
    styleLayout->addWidget(DepthRb, 0, 0);
    styleLayout->addWidget(ElevationRb, 1, 0);
    styleLayout->addWidget(SurveyRb, 2, 0);
    styleLayout->addWidget(SurveyTypeCmb, 2, 1);
    auto *style = Group(main, "StyleGb", QStringLiteral("Style"), styleLayout);
    NameEd = new QComboBox(main);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    NameEd->setEditable(true);
    // A name typed by the user stays in the edit line and is not added to the list of offered
    // names.
    NameEd->setInsertPolicy(QComboBox::NoInsert);
    NameEd->setToolTip(QStringLiteral("ID for this entity."));
    // The line edit exists only once the combo box is editable, so this has to follow setEditable.
    NameEd->lineEdit()->setMaxLength(60);
    VertDipRb = NamedRadio(main, "VertDipRb", QStringLiteral("Dip from vertical"));
    HorzDipRb = NamedRadio(main, "HorzDipRb", QStringLiteral("Dip from horizontal"));
    auto *surveyLayout = new QVBoxLayout;
    surveyLayout->addWidget(new QLabel(QStringLiteral("Orientation data tab name:"), main));
    surveyLayout->addWidget(NameEd);
    surveyLayout->addWidget(VertDipRb);
    surveyLayout->addWidget(HorzDipRb);
    SurveyGb = Group(main, "SurveyGb", QString(), surveyLayout);
    HideAxisCb = NamedCheck(main, "HideAxisCb", QStringLiteral("Hide Axis Line"));
    ConvertCb = NamedCheck(main, "ConvertCb", QStringLiteral("Convert"));
    Ft2MRb = NamedRadio(main, "Ft2MRb", QStringLiteral("Feet to Meters"));
    M2FtRb = NamedRadio(main, "M2FtRb", QStringLiteral("Meters to Feet"));
    CustomRb = NamedRadio(main, "CustomRb", QStringLiteral("Custom"));
    CustomEd = new TNumberEdit(-1e12, 1e12, 6, main);
    CustomEd->setObjectName(QStringLiteral("CustomEd"));
    // The explicit group makes the three conversions exclude one another. ConvertCb stays out of
    // it, as it switches the conversion on or off independently of which one is chosen.
    auto *conversionGroup = new QButtonGroup(main);
    for (QRadioButton *b : {Ft2MRb, M2FtRb, CustomRb})
        conversionGroup->addButton(b);
    auto *convLayout = new QGridLayout;
    convLayout->addWidget(ConvertCb, 0, 0);
    convLayout->addWidget(Ft2MRb, 1, 0);
    convLayout->addWidget(M2FtRb, 2, 0);
    convLayout->addWidget(CustomRb, 3, 0);
    convLayout->addWidget(CustomEd, 3, 1);
    auto *conversions = Group(main, "ConversionsGb", QStringLiteral("Conversions"), convLayout);
    PositionIe = MakeLengthEdit("PositionIe");
    auto *locLayout = new QFormLayout;
    locLayout->addRow(QStringLiteral("Bar position"), PositionIe);
    // Giving the page to the layout's constructor installs it there, so no setLayout call is
    // needed.
    auto *mainLayout = new QGridLayout(main);
    mainLayout->addWidget(style, 0, 0);
    mainLayout->addWidget(SurveyGb, 0, 1);
    mainLayout->addWidget(conversions, 1, 0);
    mainLayout->addWidget(Group(main, "LocationGb", QStringLiteral("&Location"), locLayout), 1, 1);
    mainLayout->addWidget(HideAxisCb, 2, 0);
    return main;
}

QWidget *TScaleBarFrm::MakeLabelsPage()
{
    auto *labels = new QWidget(Pages);
    labels->setObjectName(QStringLiteral("LabelsPage"));
    PlotLabelsCb = NamedCheck(labels, "PlotLabelsCb", QStringLiteral("Plot Labels"));
    DecimalsEd = new QSpinBox(labels);
    DecimalsEd->setObjectName(QStringLiteral("DecimalsEd"));
    // CheckDecimals compares this value with the decimals of the major increment before the dialog
    // is accepted.
    DecimalsEd->setRange(0, 9);
    FontBtn = NamedButton(labels, "FontBtn", QStringLiteral("&Font"), QStringLiteral("Select the font to be used."));
    ColorBtn = MakeColorButton("ColorBtn", QString());
    ColorBtn->setParent(labels);
    LblHorzRb = NamedRadio(labels, "LblHorzRb", QStringLiteral("Horizontal"));
    LblUpRb = NamedRadio(labels, "LblUpRb", QStringLiteral("Vertical - Up"));
    LblDownRb = NamedRadio(labels, "LblDownRb", QStringLiteral("Vertical - Down"));
    // The angle buttons get a box of their own, nested in the appearance box. That keeps their
    // exclusive choice apart from the label position buttons, which have another parent.
    auto *angle = Group(labels, "AngleGb", QStringLiteral("Angle"), Column({LblHorzRb, LblUpRb, LblDownRb}));
    auto *appLayout = new QGridLayout;
    appLayout->addWidget(new QLabel(QStringLiteral("Decimal Places"), labels), 0, 0);
    appLayout->addWidget(DecimalsEd, 0, 1);
    appLayout->addWidget(FontBtn, 1, 0);
    appLayout->addWidget(ColorBtn, 1, 1);
    appLayout->addWidget(angle, 2, 0, 1, 2);
    AppearanceGb = Group(labels, "AppearanceGb", QStringLiteral("Appearance"), appLayout);
    LblPosLeftRb = NamedRadio(labels, "LblPosLeftRb", QStringLiteral("Left of bar"));
    LblPosRightRb = NamedRadio(labels, "LblPosRightRb", QStringLiteral("Right of bar"));
    LblPosBothRb = NamedRadio(labels, "LblPosBothRb", QStringLiteral("Both"));
    AdjustCb = NamedCheck(labels, "AdjustCb", QStringLiteral("Adjust vertical position at top and bottom of page."));
    PositionGb = Group(labels, "PositionGb", QStringLiteral("Position "),
                       Column({LblPosLeftRb, LblPosRightRb, LblPosBothRb, AdjustCb}));
    auto *labelsLayout = new QVBoxLayout(labels);
    labelsLayout->addWidget(PlotLabelsCb);
    labelsLayout->addWidget(AppearanceGb);
    labelsLayout->addWidget(PositionGb);
    return labels;
}

QWidget *TScaleBarFrm::MakeTicksPage()
{
    auto *ticks = new QWidget(Pages);
    ticks->setObjectName(QStringLiteral("TicksPage"));
    // Lays out one set of tick controls, so that the major and minor boxes stay alike. The edits
    // and radio buttons are made by the caller and must exist before the call. Each call makes its
    // own button group, so choosing a major side does not clear the minor one.
    const auto tickGroup = [ticks](const char *name, const QString &title, TNumberEdit *inc, QRadioButton *left,
                                   QRadioButton *both, QRadioButton *right, TNumberEdit *size) {
        auto *sides = new QButtonGroup(ticks);
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Increment"), ticks), 0, 0);
        grid->addWidget(inc, 0, 1);
        // The column advances with each button, placing left, both and right in columns 0, 1 and
        // 2.
        int col = 0;
        for (QRadioButton *b : {left, both, right}) {
            sides->addButton(b);
            grid->addWidget(b, 1, col++);
        }
        grid->addWidget(new QLabel(QStringLiteral("Tick Size"), ticks), 2, 0);
        grid->addWidget(size, 2, 1);
        return Group(ticks, name, title, grid);
    };
    // The lower limit of 0 keeps increments and tick sizes from going negative; the side of a tick
    // is told by its radio buttons and not by a sign.
    const auto twoDecimals = [ticks](const char *name, int decimals = 2) {
        auto *e = new TNumberEdit(0, 1e12, decimals, ticks);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    MajorInc = twoDecimals("MajorInc");
    MinorInc = twoDecimals("MinorInc");
    // A third decimal lets a tenth of an inch show whole in centimetres (0.254).
    MajorTickSize = twoDecimals("MajorTickSize", 3);
    MinorTickSize = twoDecimals("MinorTickSize", 3);
    MajLeftRb = NamedRadio(ticks, "MajLeftRb", QStringLiteral("&Left"));
    MajBothRb = NamedRadio(ticks, "MajBothRb", QStringLiteral("&Both"));
    MajRightRb = NamedRadio(ticks, "MajRightRb", QStringLiteral("&Right"));
    MinLeftRb = NamedRadio(ticks, "MinLeftRb", QStringLiteral("&Left"));
    MinBothRb = NamedRadio(ticks, "MinBothRb", QStringLiteral("&Both"));
    MinRightRb = NamedRadio(ticks, "MinRightRb", QStringLiteral("&Right"));
    auto *ticksLayout = new QVBoxLayout(ticks);
    ticksLayout->addWidget(
        tickGroup("MajorGb", QStringLiteral("Major"), MajorInc, MajLeftRb, MajBothRb, MajRightRb, MajorTickSize));
    ticksLayout->addWidget(
        tickGroup("MinorGb", QStringLiteral("Minor"), MinorInc, MinLeftRb, MinBothRb, MinRightRb, MinorTickSize));
    return ticks;
}

// The constructor takes only a TldScalebar, so the downcast holds. The reference is writable
// although the method is const, because the bar is not part of the dialog's own state.
TldScalebar &TScaleBarFrm::Bar() const { return static_cast<TldScalebar &>(Item()); }

void TScaleBarFrm::Shown()
{
    // The bar loads itself as it shows, so what the designer changed meanwhile is
    // what the dialog starts from.
    LoadData();
    // The dialog opens on the first page each time, whichever page was left open before.
    Pages->setCurrentIndex(0);
    // This comes after LoadData because it reads the radio buttons and check boxes set there.
    UpdateForm();
}

// Copies the bar into the controls without changing it. It can run more than once for the same
// dialog, so it has to replace what an earlier showing left behind and not add to it.
void TScaleBarFrm::LoadData()
{
    const TldScalebar &bar = Bar();
    switch (bar.ScaleStyle) {
    case sbDepth:
        DepthRb->setChecked(true);
        break;
    case sbElevation:
        ElevationRb->setChecked(true);
        break;
    case sbSurvey:
    case sbTVD:
    case sbTVDabs:
        SurveyRb->setChecked(true);
        // The first entry stands for sbSurvey and the following ones for the styles after it, so
        // this subtraction gives the list index. SaveData adds it back.
        SurveyTypeCmb->setCurrentIndex(int(bar.ScaleStyle) - int(sbSurvey));
        break;
    }
    // Without clearing, each showing would add the same names again.
    NameEd->clear();
    NameEd->addItems(DataNames(wrOrientation));
    // The name is set last because clearing empties the edit line and adding to an empty combo box
    // selects its first entry. Set earlier, the bar's own name would be replaced by that entry.
    NameEd->setEditText(bar.EntName);
    (bar.VertDip ? VertDipRb : HorzDipRb)->setChecked(true);
    HideAxisCb->setChecked(bar.HideAxis);
    ConvertCb->setChecked(bar.Convert);
    // Qt ignores unchecking the checked button of an exclusive group, so the call that receives
    // true is the one that moves the choice. With ConvertIndex 3, CustomRb becomes checked and
    // that clears the other two.
    Ft2MRb->setChecked(bar.ConvertIndex == 1);
    M2FtRb->setChecked(bar.ConvertIndex == 2);
    CustomRb->setChecked(bar.ConvertIndex == 3);
    CustomEd->setValue(bar.CustomValue);
    // The stored position is converted for display with the current conversion factor and screen
    // resolution; SaveData uses the same two for the way back.
    PositionIe->setValue(XposToDisplay(bar.Xpos, TldController::ConvF(), ScreenPPI()));

    PlotLabelsCb->setChecked(bar.PlotLabels);
    // Set directly because toggled stays silent when the box already had this state, which would
    // leave the two groups out of step with it.
    AppearanceGb->setEnabled(bar.PlotLabels);
    PositionGb->setEnabled(bar.PlotLabels);
    DecimalsEd->setValue(bar.Decimals);
    // The working copy is renewed, so font choices from an earlier showing that were not saved are
    // dropped.
    fFont = bar.Font;
    ColorBtn->SetColor(FromQColor(fFont.Color));
    // The stored angle is reduced to one of three directions, and SaveData turns the chosen
    // direction back into an angle.
    switch (LabelTurnOf(bar.LblAngle)) {
    case TLabelTurn::Up:
        LblUpRb->setChecked(true);
        break;
    case TLabelTurn::Down:
        LblDownRb->setChecked(true);
        break;
    case TLabelTurn::Horizontal:
        LblHorzRb->setChecked(true);
        break;
    }
    (bar.LblLocation == llLeft ? LblPosLeftRb : bar.LblLocation == llBoth ? LblPosBothRb : LblPosRightRb)
        ->setChecked(true);
    AdjustCb->setChecked(bar.LblAdjust);

    const double convF = TldController::ConvF();
    // The bar stores a left and a right tick length, whereas the dialog shows one size and a side.
    // ShowTickEnds turns the pair into that form, and StoreTickEnds does the reverse in SaveData.
    const auto showTicks = [convF](double left, double right, QRadioButton *l, QRadioButton *b, QRadioButton *r,
                                   TNumberEdit *size) {
        const TTickShown shown = ShowTickEnds({left, right}, convF);
        (shown.Side == TTickSide::Both ? b : shown.Side == TTickSide::Left ? l : r)->setChecked(true);
        size->setValue(shown.Size);
    };
    // The increments are shown as stored; only the tick sizes go through the conversion factor.
    MajorInc->setValue(bar.MajTickInc);
    MinorInc->setValue(bar.MinTickInc);
    showTicks(bar.MajTickLeft, bar.MajTickRight, MajLeftRb, MajBothRb, MajRightRb, MajorTickSize);
    showTicks(bar.MinTickLeft, bar.MinTickRight, MinLeftRb, MinBothRb, MinRightRb, MinorTickSize);
}

// Works only from the present state of the controls, so it can be called at any time and repeated
// without harm. It changes which controls are enabled and leaves their values alone.
void TScaleBarFrm::UpdateForm()
{
    const bool survey = SurveyRb->isChecked();
    SetGroupBoxEnabled(SurveyGb, survey);
    SurveyTypeCmb->setEnabled(survey);
    ConvertCb->setEnabled(!survey);
    // The enabled state is read after the line above has set it, so the order matters. With the
    // survey style chosen and Convert still ticked, converting is false and all the conversion
    // choices are disabled, while the tick itself remains for when another style is picked.
    const bool converting = ConvertCb->isChecked() && ConvertCb->isEnabled();
    for (QRadioButton *b : {Ft2MRb, M2FtRb, CustomRb})
        b->setEnabled(converting);
    // The custom factor needs both conditions: conversion in effect and the custom choice
    // selected.
    CustomEd->setEnabled(converting && CustomRb->isChecked());
}

void TScaleBarFrm::FontBtnClick() { ChooseFont(fFont, ColorBtn); }

bool TScaleBarFrm::CheckDecimals()
{
    // The separator comes from the locale, so a decimal comma is recognised as well as a point; a
    // point is used if the locale gives none.
    const QString separator = QLocale().decimalPoint();
    // The text of the edit is examined, not its value. An increment of 0.25 needs 2 places, so a
    // setting of 1 is refused and 2 is accepted.
    const int needed = TypedDecimals(MajorInc->cleanText(), separator.isEmpty() ? QLatin1Char('.') : separator[0]);
    if (DecimalsEd->value() >= needed)
        return true;
    return RefusePlain(QStringLiteral("The major tick and label interval requires at least %1 decimal places.").arg(needed),
                       DecimalsEd);
}

// Both checks run before SaveData, which refuses nothing and writes straight to the bar.
bool TScaleBarFrm::Apply()
{
    // The name is trimmed before the test, so one made of spaces counts as blank. The other styles
    // may leave it empty.
    if (SurveyRb->isChecked() && NameEd->currentText().trimmed().isEmpty())
        return RefusePlain(QStringLiteral("If the Survey Elevation style is selected then entity name can't be blank."), NameEd);
    if (!CheckDecimals())
        return false;
    SaveData();
    return true;
}

// Writes every control back to the bar, including those disabled for the chosen style, so settings
// that do not apply at present are kept for later. It relies on Apply having checked the input.
void TScaleBarFrm::SaveData()
{
    TldScalebar &bar = Bar();
    const double convF = TldController::ConvF();
    bar.Xpos = DisplayToXpos(PositionIe->value(), convF, ScreenPPI());
    if (DepthRb->isChecked())
        bar.ScaleStyle = sbDepth;
    else if (ElevationRb->isChecked())
        bar.ScaleStyle = sbElevation;
    else {
        const int type = SurveyTypeCmb->currentIndex();
        // An index of 0 to 2 is added to sbSurvey, the reverse of LoadData. Anything else, such as
        // -1 for no selection, falls back to sbTVDabs.
        bar.ScaleStyle = type >= 0 && type <= 2 ? TScaleBarType(int(sbSurvey) + type) : sbTVDabs;
    }
    bar.EntName = NameEd->currentText().trimmed();
    bar.VertDip = VertDipRb->isChecked();
    bar.Convert = ConvertCb->isChecked();
    // The numbers match those tested in LoadData; 3 is also stored when none of the three buttons
    // is checked.
    bar.ConvertIndex = Ft2MRb->isChecked() ? 1 : M2FtRb->isChecked() ? 2 : 3;
    bar.CustomValue = CustomEd->value();
    // The colour is held by the button and has to be put into the working font before that font is
    // copied to the bar and kept as the last used one.
    fFont.Color = ToQColor(ColorBtn->Color());
    bar.Font = fFont;
    KeepAsLastUsedFont(fFont);
    bar.Decimals = DecimalsEd->value();
    bar.PlotLabels = PlotLabelsCb->isChecked();
    bar.LblAngle = LabelAngleOf(LblUpRb->isChecked()     ? TLabelTurn::Up
                                : LblDownRb->isChecked() ? TLabelTurn::Down
                                                         : TLabelTurn::Horizontal);
    // Right is the fallback when neither of the other two is checked, as it is in LoadData.
    bar.LblLocation = LblPosLeftRb->isChecked() ? llLeft : LblPosBothRb->isChecked() ? llBoth : llRight;
    bar.LblAdjust = AdjustCb->isChecked();
    // Reads the side back from the buttons. The right button need not be passed, since right is
    // what remains when the other two are unchecked.
    const auto side = [](QRadioButton *l, QRadioButton *b) {
        return l->isChecked() ? TTickSide::Left : b->isChecked() ? TTickSide::Both : TTickSide::Right;
    };
    bar.MajTickInc = MajorInc->value();
    // The chosen side and the displayed size become two stored lengths again, using the factor
    // with which they were shown.
    const TTickEnds major = StoreTickEnds({side(MajLeftRb, MajBothRb), MajorTickSize->value()}, convF);
    bar.MajTickLeft = major.Left;
    bar.MajTickRight = major.Right;
    bar.MinTickInc = MinorInc->value();
    const TTickEnds minor = StoreTickEnds({side(MinLeftRb, MinBothRb), MinorTickSize->value()}, convF);
    bar.MinTickLeft = minor.Left;
    bar.MinTickRight = minor.Right;
    bar.HideAxis = HideAxisCb->isChecked();
    // The bounds are updated last, once the position, font, labels and ticks all have their new
    // values.
    bar.UpdateBounds();
}

// ---- Entries ----

bool ExecuteBodyLineDlg(TldBase &item) { return RunItemDialog<TldVertLine, TLogLineDlg>(item); }
// The template arguments pair the item class with the dialog whose constructor takes it, so the
// two have to be changed together.
bool ExecuteHorzLineDlg(TldBase &item) { return RunItemDialog<TldHorzLine, THorzLnDlg>(item); }
bool ExecuteScaleBarDlg(TldBase &item) { return RunItemDialog<TldScalebar, TScaleBarFrm>(item); }

} // namespace wm
