/*
 * Edits two body columns that show interval values, one as bars and one as text. Each constructor
 * builds the controls, connects them and then loads the item; Apply reads them back, after
 * refusing a blank name or edges out of order. In the bar graph dialog UpdateFrm does nothing
 * while fLoading is set; Shown clears the flag and runs the first real update, so signals raised
 * by the load have no effect there. The swatch box keeps its choice in SelectedPat, which the
 * dialog sets on load and turns into a brush style in Apply.
 */
#include "designer/ui/histo_dlgs.h"

#include "data/data_defs.h"
#include "design/ld_controller.h"
#include "design/ld_histogram.h"
#include "design/ld_text_columns.h"
#include "design/ld_types.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/column_scales.h"
#include "designer/ui/column_dlg_parts.h"
#include "foundation/color_names.h"
#include "foundation/message_service.h"
#include "platform/screen_metrics.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace wm {

namespace {

// The names of the design's interval columns.
QStringList IntervalColumnNames(const TldBase &item)
{
    // An item that belongs to no controller has no design to search, so the list is empty and the
    // name has to be typed or come from elsewhere.
    if (!item.Controller)
        return {};
    // Looks through the body surface for three column kinds: bar graphs, bar graph values and
    // interval texts.
    return item.Controller->GetBodyNameList(item.Controller->Surface(liBody),
                                            {ldHistogram, ldHistValues, ldIntervalText});
}

} // namespace

// ---- Swatch box ----------------------------------------------------------------------------

THistFillBox::THistFillBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HistFillPb"));
    setToolTip(QStringLiteral("Fill pattern."));
    setMinimumSize(120, 24);
}

void THistFillBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(painter);
    const int W = width();
    const int H = height();
    // The margin follows the screen's resolution: 96 pixels per inch gives 96 / 30 = 3 pixels.
    const int m = ScreenPPI() / 30;
    canvas.Pen.Color = Qt::black;
    canvas.Pen.Width = 1;
    canvas.SetSolidBrush(Qt::white);
    // Draws the white ground and its black frame first, since the swatches are painted over them.
    canvas.Rectangle(0, 0, W - 1, H - 1);
    // Integer division, so a few pixels may stay unused at the right. A width of 120 with a margin
    // of 3 and eight swatches gives (120 - 3) / 8 = 14.
    const int w = (W - m) / BarSwatchCount;
    for (int i = 1; i <= BarSwatchCount; ++i) {
        // The chosen swatch is black and the others are grey. A SelectedPat outside the range
        // matches no swatch, so all of them stay grey.
        const QColor ink = i == SelectedPat ? QColor(Qt::black) : QColor(192, 192, 192);
        canvas.Pen.Color = ink;
        canvas.Brush.Color = ink;
        canvas.Brush.Style = BarSwatchStyle(i).value_or(bsSolid);
        // The left side is shifted by the margin and the right side is not, which leaves a gap
        // between neighbours. With a margin of 3 and a column of 14, swatch 1 runs from 3 to 14
        // and swatch 2 from 17 to 28.
        canvas.Rectangle(m + (i - 1) * w, m, i * w, H - 2 * m);
    }
    canvas.Pen.Width = 1;
}

void THistFillBox::mousePressEvent(QMouseEvent *event)
{
    // The hit test works from the x position and the box's width alone, so the height of the press
    // does not matter.
    const int swatch = BarSwatchAt(event->position().toPoint().x(), width());
    // A box too narrow for eight columns has no swatch to pick.
    if (swatch == 0)
        return;
    // The choice only changes the box here. The histogram's brush gets it in Apply, and update()
    // asks for a repaint to show it.
    SelectedPat = swatch;
    update();
}

// ---- Bar graph dialog ----------------------------------------------------------------------

THistoDlg::THistoDlg(TldHistogram &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Bargraph Setup"), QStringLiteral("log_designer_body_bargraph"), owner)
{
    setObjectName(QStringLiteral("HistoDlg"));
    PageControl = Named(new QTabWidget(this), "PageControl");

    auto *main = Named(new QWidget(PageControl), "MainPage");
    NameCmb = NamedNameCombo(main, "NameCmb", 0);
    GroupCmb = NamedEditCombo(main, "GroupCmb", 60);
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    ScaleGb = new TValueScaleBox(main, "MinValueRe");
    // The check takes row 3 of the box's grid, so this dialog's own controls go into rows 4 and 5
    // below.
    ScaleGb->AddLogarithmicCheck(3, QStringLiteral("Logarithmic"));
    ManualRb = NamedRadio(ScaleGb, "ManualRb", QStringLiteral("Manual"));
    AutomaticRb = NamedRadio(ScaleGb, "AutomaticRb", QStringLiteral("Automatic"));
    // Qt makes radio buttons with the same parent exclude one another by default. Naming the pair
    // makes it a choice of its own, apart from other radio buttons in the box.
    MakeExclusive(ScaleGb, {ManualRb, AutomaticRb});
    TruncateCb = NamedCheck(ScaleGb, "TruncateCb", QStringLiteral("Truncate Values Outside the Range"));
    ScaleGb->Grid->addWidget(ManualRb, 4, 0);
    ScaleGb->Grid->addWidget(AutomaticRb, 4, 1);
    ScaleGb->Grid->addWidget(TruncateCb, 5, 0, 1, 3);
    {
        auto *names = new QFormLayout;
        names->addRow(QStringLiteral("Name"), NameCmb);
        names->addRow(QStringLiteral("Group"), GroupCmb);
        QGroupBox *position = PositionBox(main, QStringLiteral("&Position"), LeftIe, RightIe);
        auto *ml = new QVBoxLayout(main);
        ml->addLayout(names);
        ml->addWidget(position);
        ml->addWidget(ScaleGb);
        ml->addStretch(1);
    }
    PageControl->addTab(main, QStringLiteral("Main"));

    auto *look = Named(new QWidget(PageControl), "AppearancePage");
    SingleColorRb = NamedRadio(look, "SingleColorRb", QStringLiteral("Single Color"));
    ValueColorRb = NamedRadio(look, "ValueColorRb", QStringLiteral("Value Based Color"));
    TableBasedRb = NamedRadio(look, "TableBasedRb", QStringLiteral("Color Table Based"));
    // Apply treats these three as one choice: Single first, then Value, and the table if neither
    // of them is checked.
    MakeExclusive(look, {SingleColorRb, ValueColorRb, TableBasedRb});
    TableNameCmb = NamedEditCombo(look, "TableNameCmb", 0);
    HistFillPb = new THistFillBox(look);
    PatternColorBtn = MakeColorButton("PatternColorBtn", QString());
    MinColorBtn = MakeColorButton("MinColorBtn", QString());
    MaxColorBtn = MakeColorButton("MaxColorBtn", QString());
    ColorImg = new TColorRampPreview("ColorImg", look);
    OneColorCb = NamedCheck(look, "OneColorCb", QStringLiteral("Vertical Gradient"));
    OutlineColorBtn = MakeColorButton("OutlineColorBtn", QString());
    FrameCb = NamedCheck(look, "FrameCb", QStringLiteral("Column &Border"));
    BGColorBtn = MakeColorButton("BGColorBtn", QStringLiteral("Column background color"));
    FillBGCb = NamedCheck(look, "FillBGCb", QStringLiteral("&Background Color"));
    {
        auto *fill = NamedBox(look, "FillTypeGb", QStringLiteral("Fill Type"));
        auto *fl = new QGridLayout(fill);
        fl->addWidget(SingleColorRb, 0, 0);
        fl->addWidget(HistFillPb, 0, 1);
        fl->addWidget(PatternColorBtn, 0, 2);
        fl->addWidget(ValueColorRb, 1, 0);
        fl->addWidget(new QLabel(QStringLiteral("Minimum Value Color"), fill), 2, 0);
        fl->addWidget(MinColorBtn, 2, 1);
        fl->addWidget(new QLabel(QStringLiteral("Maximum Value Color"), fill), 3, 0);
        fl->addWidget(MaxColorBtn, 3, 1);
        fl->addWidget(ColorImg, 4, 0, 1, 3);
        fl->addWidget(OneColorCb, 5, 0);
        fl->addWidget(TableBasedRb, 6, 0);
        fl->addWidget(TableNameCmb, 6, 1, 1, 2);
        auto *other = new QGridLayout;
        other->addWidget(new QLabel(QStringLiteral("Bar Outline Color"), look), 0, 0);
        other->addWidget(OutlineColorBtn, 0, 1);
        other->addWidget(FillBGCb, 1, 0);
        other->addWidget(BGColorBtn, 1, 1);
        other->addWidget(FrameCb, 2, 0);
        auto *ll = new QVBoxLayout(look);
        ll->addWidget(fill);
        ll->addLayout(other);
        ll->addStretch(1);
    }
    PageControl->addTab(look, QStringLiteral("Appearance"));

    GridPage = new TGridPage(PageControl);
    // The grid page is shared with the curve dialog, so the names, the caption and the limits that
    // differ here are set after it is built.
    GridPage->ValueGridCB->setObjectName(QStringLiteral("ValueGridCb"));
    GridPage->DepthGridCb->setObjectName(QStringLiteral("DepthGridCB"));
    GridPage->DepthGridCb->setText(QStringLiteral("P&lot Depth/Elevation Grid"));
    GridPage->MajValueEd->setMaximum(99999);
    GridPage->MinValueEd->setMaximum(99999);
    PageControl->addTab(GridPage, QStringLiteral("Grids"));

    auto *content = new QVBoxLayout;
    content->addWidget(PageControl);
    SetContent(content);

    // One handler serves the buttons and the grid page. It works out all the enabling afresh from
    // the current state, so it does not matter which control called it.
    const auto update = [this] { UpdateFrm(); };
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{ScaleGb->LogarithmicCb, SingleColorRb,
                                                                        ValueColorRb})
        connect(b, &QAbstractButton::clicked, this, update);
    GridPage->OnChange = update;
    // The toggled signal also fires on setChecked, so the table name box follows the load below as
    // well as the user's clicks.
    for (QRadioButton *b : {SingleColorRb, ValueColorRb, TableBasedRb})
        connect(b, &QAbstractButton::toggled, this, [this] { TableNameCmb->setEnabled(TableBasedRb->isChecked()); });
    // Nothing in this dialog sets the two end colour buttons directly. The ramp is given the
    // buttons here and the item's colours further down in ShowEnds, while Apply reads the colours
    // from the buttons.
    ColorImg->Follow(MinColorBtn, MaxColorBtn);

    // Loading
    TldHistogram &h = item;
    QStringList names = IntervalColumnNames(h);
    // The list joins two sources: the interval columns already in the design and the names from
    // DataNames(wrInterval). The merge adds to the list of column names.
    MergeStrings(DataNames(wrInterval), names);
    NameCmb->addItems(names);
    ShowName(NameCmb, h.EntName);
    GroupCmb->addItems(WithDefaultGroup(GroupNames(wrInterval)));
    ShowGroup(GroupCmb, h.Group);
    ShowEdges(h, LeftIe, RightIe);
    // Minimum, maximum, direction and the linear flag are loaded together. The check box shows the
    // opposite of linear, so Apply stores it as !log.
    ScaleGb->Load(h.minLeft, h.minVal, h.maxVal, h.linear);
    // A style other than these two checks neither button here, and Apply stores ssAutomatic for
    // whatever is not Manual.
    if (h.ScaleStyle == ssManual)
        ManualRb->setChecked(true);
    else if (h.ScaleStyle == ssAutomatic)
        AutomaticRb->setChecked(true);
    TruncateCb->setChecked(h.Truncate);
    (h.ColorStyle == csSingle ? SingleColorRb : (h.ColorStyle == csVariable ? ValueColorRb : TableBasedRb))
        ->setChecked(true);
    TableNameCmb->addItems(DataNames(wrColorTable));
    // Without a table name of its own the histogram is offered its entity name. Apply stores the
    // text shown, so that offer becomes the table name once applied.
    TableNameCmb->setEditText(h.TableName.isEmpty() ? h.EntName : h.TableName);
    // Set outright as well, because toggled fires only on a change and may not have run during the
    // load.
    TableNameCmb->setEnabled(TableBasedRb->isChecked());
    // Turns the stored brush style into a swatch number; BarSwatchStyle does the reverse in Apply.
    HistFillPb->SelectedPat = BarSwatchOf(h.ldBrush.Style);
    PatternColorBtn->SetColor(h.ldBrush.Color);
    ColorImg->ShowEnds(h.minColor, h.maxColor);
    OneColorCb->setChecked(h.OneColor);
    OutlineColorBtn->SetColor(h.ldPen.Color);
    FrameCb->setChecked(h.Border);
    BGColorBtn->SetColor(h.Background);
    FillBGCb->setChecked(h.FillBG);
    GridPage->LoadFrom(h, h.Grid_On_Top);
}

// The cast holds because the constructor accepts nothing but a TldHistogram.
TldHistogram &THistoDlg::Histo() const { return static_cast<TldHistogram &>(Item()); }

// Alike in shape to the curve dialog's, but each dialog shows its own controls and
// samples; what the two share is on the grid page (TGridPage).
void THistoDlg::Shown()
{
    GridPage->RedrawSamples();
    PageControl->setCurrentIndex(0);
    // Both loading flags have to be cleared before UpdateFrm: it returns at once while fLoading is
    // set, and the log link it calls has a flag of its own.
    fLoading = false;
    ScaleGb->LogLink->Loading = false;
    UpdateFrm();
}

// Brings the enabled state and the samples into line with the checks. It changes no value of the
// histogram, so it can be called as often as needed.
void THistoDlg::UpdateFrm()
{
    if (fLoading)
        return;
    ScaleGb->LogLink->Update();
    GridPage->UpdateEnabling(ScaleGb->Logarithmic());
    ColorImg->Refresh();
    // The end colours and the gradient belong to the value based fill, the swatches and their
    // colour to the single one.
    const bool value = ValueColorRb->isChecked();
    MinColorBtn->setEnabled(value);
    MaxColorBtn->setEnabled(value);
    OneColorCb->setEnabled(value);
    PatternColorBtn->setEnabled(SingleColorRb->isChecked());
    HistFillPb->setEnabled(SingleColorRb->isChecked());
}

bool THistoDlg::Apply()
{
    const bool log = ScaleGb->Logarithmic();
    // The grid page is told whether the scale is linear before the checks. The histogram is handed
    // to it only in SaveInto further down, once the checks have passed.
    GridPage->Save(!log);
    TNumberEdit *minEd = ScaleGb->MinValueRe;
    TNumberEdit *maxEd = ScaleGb->MaxValueRe;
    if (NameCmb->currentText().trimmed().isEmpty())
        return RefusePlain(QStringLiteral("The Entity Name can't be blank."), NameCmb);
    // A logarithm needs values above zero, so both ends are tested, the minimum first. A range
    // from 0 to 100 is refused here with the logarithmic scale but passes with the linear one.
    if (log && minEd->value() <= 0) {
        ErrorBox(QString(), QStringLiteral("The Minimum Value must be greater than 0 with Logarithmic Scaling"));
        FocusEdit(minEd);
        return false;
    }
    if (log && maxEd->value() <= 0) {
        ErrorBox(QString(), QStringLiteral("The Maximum Value must be greater than 0 with Logarithmic Scaling"));
        FocusEdit(maxEd);
        return false;
    }
    // Equal ends are refused too, as the range would have no width. The test also applies with
    // automatic scaling, because the radio buttons are not consulted.
    if (minEd->value() >= maxEd->value())
        return RefusePlain(QStringLiteral("The maximum value must be greater than the minimum value."), minEd);
    // Left and right may not be equal either: a column needs some width.
    if (LeftIe->value() >= RightIe->value())
        return RefusePlain(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftIe);
    // All checks are behind this point. A new check belongs above it, or a refused Apply would
    // leave the histogram half changed.
    TldHistogram &h = Histo();
    SaveEdges(h, LeftIe, RightIe);
    SaveNameAndGroup(h, NameCmb, GroupCmb);
    h.minLeft = ScaleGb->LowHighBtn->isChecked();
    h.minVal = minEd->value();
    h.maxVal = maxEd->value();
    h.linear = !log;
    h.ScaleStyle = ManualRb->isChecked() ? ssManual : ssAutomatic;
    h.Truncate = TruncateCb->isChecked();
    // Reads the buttons in the order the constructor set them: single, then variable, and table
    // for the rest.
    h.ColorStyle = SingleColorRb->isChecked() ? csSingle : (ValueColorRb->isChecked() ? csVariable : csTable);
    // The name is stored whichever fill type is chosen, so it is still there when the user returns
    // to the table.
    h.TableName = TableNameCmb->currentText();
    // If the selected number stands for no style, the brush keeps the one it has, so a style that
    // no swatch shows survives an Apply. The colour is stored in either case.
    if (const auto style = BarSwatchStyle(HistFillPb->SelectedPat))
        h.ldBrush.Style = *style;
    h.ldBrush.Color = PatternColorBtn->Color();
    h.minColor = MinColorBtn->Color();
    h.maxColor = MaxColorBtn->Color();
    h.OneColor = OneColorCb->isChecked();
    h.ldPen.Color = OutlineColorBtn->Color();
    h.Border = FrameCb->isChecked();
    h.Background = BGColorBtn->Color();
    h.FillBG = FillBGCb->isChecked();
    h.Grid_On_Top = GridPage->GridOnTopCb->isChecked();
    GridPage->SaveInto(h);
    // A histogram without a controller is still stored, but nothing is repainted.
    if (h.Controller)
        h.Controller->RepaintAll();
    return true;
}

// ---- Bar graph values dialog ---------------------------------------------------------------

THistValueFrm::THistValueFrm(TldHistText &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Bargraph Value Setup"), QStringLiteral("log_designer_body_bargraph_values"),
                   owner)
{
    setObjectName(QStringLiteral("HistValueFrm"));
    NameCmb = NamedNameCombo(this, "NameCmb", 0);
    GroupCmb = NamedEditCombo(this, "GroupCmb", 60);
    LeftEd = MakeLengthEdit("LeftEd");
    RightEd = MakeLengthEdit("RightEd");
    LeftRb = NamedRadio(this, "LeftRb", QStringLiteral("Left"));
    RightRb = NamedRadio(this, "RightRb", QStringLiteral("Right"));
    CenterRb = NamedRadio(this, "CenterRb", QStringLiteral("Center"));
    OpaqueCb = NamedCheck(this, "OpaqueCb", QStringLiteral("Opaque Text background"));
    BGColor = MakeColorButton("BGColor", QString());
    OutlineCb = NamedCheck(this, "OutlineCb", QStringLiteral("Draw &Column Outline"));
    Button1 = Named(new QPushButton(QStringLiteral("&Font"), this), "Button1");
    // Push buttons in a QDialog are auto-default, so without this Enter could open the font dialog
    // instead of confirming.
    Button1->setAutoDefault(false);
    ColorBtn = MakeColorButton("ColorBtn", QString());
    DecimalEd = Named(new QSpinBox(this), "DecimalEd");
    // A QSpinBox runs from 0 to 99 by default and pulls values into its range. The full int range,
    // set before the value is loaded, lets the stored number of decimals through unchanged.
    DecimalEd->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    UseFontColorRb = NamedRadio(this, "UseFontColorRb", QStringLiteral("Single Font Color"));
    VariableFontColorRb = NamedRadio(this, "VariableFontColorRb", QStringLiteral("Variable Font Color"));
    ColorTableRB = NamedRadio(this, "ColorTableRB", QStringLiteral("Color Table (uses the same name)"));
    // The alignment buttons are also created as children of the dialog, so these three need a
    // group of their own. Otherwise picking a colour style could clear the alignment.
    MakeExclusive(this, {UseFontColorRb, VariableFontColorRb, ColorTableRB});
    MinColorBtn = MakeColorButton("MinColorBtn", QString());
    MaxColorBtn = MakeColorButton("MaxColorBtn", QString());
    ColorImg = new TColorRampPreview("ColorImg", this);
    ColorImg->setFixedHeight(24);
    MinValEd = NamedValueEdit(this, "MinValEd");
    MaxValEd = NamedValueEdit(this, "MaxValEd");
    AutoSizeCb = NamedCheck(this, "AutoSizeCb", QStringLiteral("Automatic Scaling"));
    {
        auto *names = new QFormLayout;
        names->addRow(QStringLiteral("Name"), NameCmb);
        names->addRow(QStringLiteral("Group"), GroupCmb);
        QGroupBox *position = PositionBox(this, QStringLiteral("Position"), LeftEd, RightEd);
        // The box takes the three alignment buttons as one choice; the numbers they stand for are
        // set in Apply.
        auto *align = NamedBox(this, "AlignGb", QStringLiteral("Text Alignment"), {LeftRb, RightRb, CenterRb}, true);
        auto *text = new QGridLayout;
        text->addWidget(OpaqueCb, 0, 0);
        text->addWidget(BGColor, 0, 1);
        text->addWidget(OutlineCb, 1, 0, 1, 2);
        text->addWidget(Button1, 2, 0);
        text->addWidget(ColorBtn, 2, 1);
        auto *decimals = NamedBox(this, "DecimalsGb", QStringLiteral("Decimals"), {DecimalEd});
        auto *colour = NamedBox(this, "FontColorGb", QStringLiteral("Font Color"));
        auto *cl = new QGridLayout(colour);
        cl->addWidget(UseFontColorRb, 0, 0, 1, 2);
        cl->addWidget(VariableFontColorRb, 1, 0, 1, 2);
        cl->addWidget(MinColorBtn, 2, 0);
        cl->addWidget(MaxColorBtn, 2, 1);
        cl->addWidget(ColorImg, 3, 0, 1, 2);
        cl->addWidget(new QLabel(QStringLiteral("Minimum"), colour), 4, 0);
        cl->addWidget(MinValEd, 4, 1);
        cl->addWidget(new QLabel(QStringLiteral("Maximum"), colour), 5, 0);
        cl->addWidget(MaxValEd, 5, 1);
        cl->addWidget(AutoSizeCb, 6, 0, 1, 2);
        cl->addWidget(ColorTableRB, 7, 0, 1, 2);
        // The empty row 8 takes up the spare height, which keeps the rows above it close together.
        cl->setRowStretch(8, 1);
        auto *left = new QVBoxLayout;
        left->addLayout(names);
        left->addWidget(position);
        left->addWidget(align);
        left->addLayout(text);
        left->addWidget(decimals);
        left->addStretch(1);
        auto *content = new QHBoxLayout;
        content->addLayout(left);
        content->addWidget(colour);
        SetContent(content);
    }

    // With automatic scaling on, the typed limits are locked but keep their values, so switching
    // it off brings them back.
    connect(AutoSizeCb, &QAbstractButton::toggled, this, [this](bool on) {
        MinValEd->setEnabled(!on);
        MaxValEd->setEnabled(!on);
    });
    ColorImg->Follow(MinColorBtn, MaxColorBtn);
    // The font dialog works on fFont and the colour button, not on the item, so a chosen font has
    // no effect on the column until Apply.
    connect(Button1, &QPushButton::clicked, this, [this] { ChooseFont(fFont, ColorBtn); });

    fFont = item.Font;
    // Unlike the bar graph dialog, this one offers only columns of the design and does not merge
    // in the stored data names.
    QStringList names = IntervalColumnNames(item);
    NameCmb->addItems(names);
    ShowName(NameCmb, item.EntName);
    GroupCmb->addItems(WithDefaultGroup(GroupNames(wrInterval)));
    ShowGroup(GroupCmb, item.Group);
    ShowEdges(item, LeftEd, RightEd);
    (item.Align == 2 ? RightRb : (item.Align == 6 ? CenterRb : LeftRb))->setChecked(true);
    OpaqueCb->setChecked(item.OpaqueBG);
    BGColor->SetColor(item.Background);
    OutlineCb->setChecked(item.Border);
    // The font's colour is shown on its own button. That button has the last word in Apply, so it
    // has to be loaded from the font here.
    ColorBtn->SetColor(FromQColor(fFont.Color));
    DecimalEd->setValue(item.Decimals);
    (item.ColorStyle == csSingle ? UseFontColorRb : (item.ColorStyle == csVariable ? VariableFontColorRb : ColorTableRB))
        ->setChecked(true);
    ColorImg->ShowEnds(item.MinColor, item.MaxColor);
    MinValEd->setValue(item.MinVal);
    MaxValEd->setValue(item.MaxVal);
    AutoSizeCb->setChecked(item.AutoSize);
    // These two calls cover the case where the check box already had the stored state: toggled
    // does not fire then, and the handler above would not run.
    MinValEd->setEnabled(!item.AutoSize);
    MaxValEd->setEnabled(!item.AutoSize);
}

TldHistText &THistValueFrm::Values() const { return static_cast<TldHistText &>(Item()); }

bool THistValueFrm::Apply()
{
    // Both checks come before the first write, so a refused Apply leaves the column as it was.
    if (NameCmb->currentText().trimmed().isEmpty())
        return RefusePlain(QStringLiteral("The Entity Name can't be blank."), NameCmb);
    if (LeftEd->value() >= RightEd->value())
        return RefusePlain(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftEd);
    TldHistText &v = Values();
    SaveEdges(v, LeftEd, RightEd);
    SaveNameAndGroup(v, NameCmb, GroupCmb);
    // The stored codes are 2 for right, 0 for left and 6 for centre. The constructor shows any
    // other code as left, so an item with Align 1 comes back as 0 after an Apply.
    v.Align = RightRb->isChecked() ? 2 : (LeftRb->isChecked() ? 0 : 6);
    v.OpaqueBG = OpaqueCb->isChecked();
    v.Background = BGColor->Color();
    v.Border = OutlineCb->isChecked();
    // The colour is put into the font before the font is copied to the item and kept as the last
    // used one, so both get the colour on the button.
    fFont.Color = ToQColor(ColorBtn->Color());
    v.Font = fFont;
    KeepAsLastUsedFont(fFont);
    v.Decimals = DecimalEd->value();
    v.ColorStyle = UseFontColorRb->isChecked() ? csSingle : (VariableFontColorRb->isChecked() ? csVariable : csTable);
    v.MinColor = MinColorBtn->Color();
    v.MaxColor = MaxColorBtn->Color();
    // The limits are stored even with automatic scaling on, so they are there again when it is
    // switched off later.
    v.MinVal = MinValEd->value();
    v.MaxVal = MaxValEd->value();
    v.AutoSize = AutoSizeCb->isChecked();
    return true;
}

// ---- Entries -------------------------------------------------------------------------------

bool ExecuteHistogramDlg(TldBase &item) { return RunItemDialog<TldHistogram, THistoDlg>(item); }

bool ExecuteHistValDlg(TldBase &item) { return RunItemDialog<TldHistText, THistValueFrm>(item); }

} // namespace wm
