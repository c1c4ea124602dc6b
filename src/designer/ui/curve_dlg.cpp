/*
 * Two modal dialogs: one edits a log design's curve column, the other picks a curve marker with
 * its colour and size. The column dialog builds its pages, wires the reactions, and then Load
 * copies the item into the controls and into working copies of the symbol, line and legend. Shown
 * ends the loading state, and from then on user changes pass through UpdateFrm, which enables and
 * disables what depends on other choices. Apply checks the input first and writes the curve's
 * fields after that, so a refused entry leaves them as they were. The marker dialog works on its
 * own controls, and its caller's values change when it is accepted.
 */
#include "designer/ui/curve_dlg.h"

#include "data/data_defs.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_types.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/column_scales.h"
#include "designer/ui/column_dlg_parts.h"
#include "designer/ui/dialog_parts.h"
#include "foundation/color_names.h"
#include "foundation/dn_help.h"
#include "foundation/message_service.h"
#include "platform/screen_metrics.h"
#include "resources/drawing_tools.h"
#include "resources/line_samples.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/line_type_entry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace wm {

// ---- Curve column dialog -------------------------------------------------------------------

TCurveDlg::TCurveDlg(TldCurve &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Curve Column Setup"), QStringLiteral("log_designer_body_curve"), owner)
{
    // The order matters. The pages take PageControl as their parent, ConnectReactions dereferences
    // widgets made by the page builders, and Load sets values that some of those connections have
    // to follow.
    setObjectName(QStringLiteral("CurveDlg"));
    PageControl = Named(new QTabWidget(this), "PageControl");
    PageControl->addTab(MakeMainPage(), QStringLiteral("Main"));
    PageControl->addTab(MakeAppearancePage(), QStringLiteral("Appearance"));
    GridPage = new TGridPage(PageControl);
    PageControl->addTab(GridPage, QStringLiteral("Grid"));
    PageControl->addTab(MakeLegendPage(), QStringLiteral("Legend"));
    auto *content = new QVBoxLayout;
    content->addWidget(PageControl);
    SetContent(content);
    ConnectReactions();
    Load();
}

// Builds the edges, name, true depth and value scale controls. Load fills them later, so no value
// from the item is read here.
QWidget *TCurveDlg::MakeMainPage()
{
    auto *main = Named(new QWidget(PageControl), "MainPage");
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    NameEd = NamedEditCombo(main, "NameEd", 60);
    GroupCmb = NamedEditCombo(main, "GroupCmb", 60);
    TrueDepthCb = NamedCheck(main, "TrueDepthCb", QStringLiteral("True Vertical Depth Curve (TVD uses Orientation data)"));
    VertDipRb = NamedRadio(main, "VertDipRb", QStringLiteral("Dip from vertical"));
    HorzDipRb = NamedRadio(main, "HorzDipRb", QStringLiteral("Dip from horizontal"));
    // The dip pair and the scaling trio are made exclusive separately. Qt treats auto-exclusive
    // radio buttons with one parent as a single group, so without this a choice in one set could
    // clear the other.
    MakeExclusive(main, {VertDipRb, HorzDipRb});
    Round1Rb = NamedRadio(main, "Round1Rb", QStringLiteral("1"));
    Round10Rb = NamedRadio(main, "Round10Rb", QStringLiteral("10"));
    Round100Rb = NamedRadio(main, "Round100Rb", QStringLiteral("100"));
    RoundingGb = NamedBox(main, "RoundingGb", QStringLiteral("Rounding Interval"), {Round1Rb, Round10Rb, Round100Rb}, true);
    ScaleGb = new TValueScaleBox(main, "MinValueRE");
    L2RBtn = NamedRadio(ScaleGb, "L2RBtn", QStringLiteral("Fill Left To Right"));
    R2LBtn = NamedRadio(ScaleGb, "R2LBtn", QStringLiteral("Fill Right To Left"));
    MakeExclusive(ScaleGb, {L2RBtn, R2LBtn});
    ScaleGb->Grid->addWidget(L2RBtn, 3, 0);
    ScaleGb->Grid->addWidget(R2LBtn, 3, 1);
    ScaleGb->AddLogarithmicCheck(4, QStringLiteral("&Logarithmic"));
    ManualRb = NamedRadio(main, "ManualRb", QStringLiteral("&Manual"));
    AutomaticRb = NamedRadio(main, "AutomaticRb", QStringLiteral("&Automatic"));
    TableRb = NamedRadio(main, "TableRb", QStringLiteral("Scale &Table"));
    MakeExclusive(main, {ManualRb, AutomaticRb, TableRb});
    ScaleNameCmb = NamedEditCombo(main, "ScaleNameCmb", 0);
    auto *scaling = NamedBox(ScaleGb, "ScalingGb", QString(), {ManualRb, AutomaticRb, TableRb, ScaleNameCmb});
    ScaleGb->Grid->addWidget(scaling, 5, 0, 1, 3);

    QGroupBox *position = PositionBox(main, QStringLiteral("&Position"), LeftIe, RightIe);
    auto *names = new QFormLayout;
    names->addRow(QStringLiteral("Name"), NameEd);
    names->addRow(QStringLiteral("Group"), GroupCmb);
    auto *tvd = Named(new QGroupBox(main), "TrueDepthGb");
    auto *tl = new QGridLayout(tvd);
    tl->addWidget(TrueDepthCb, 0, 0, 1, 2);
    tl->addWidget(VertDipRb, 1, 0);
    tl->addWidget(HorzDipRb, 2, 0);
    tl->addWidget(RoundingGb, 1, 1, 2, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(position);
    top->addLayout(names, 1);
    auto *ml = new QVBoxLayout(main);
    ml->addLayout(top);
    ml->addWidget(tvd);
    ml->addWidget(ScaleGb);
    return main;
}

QWidget *TCurveDlg::MakeAppearancePage()
{
    auto *look = Named(new QWidget(PageControl), "AppearancePage");
    // The position in these arrays is the number stored in the curve's Style, and UpdateFrm tests
    // styles by the same index. Reordering the entries would change the meaning of saved designs.
    const char *styleNames[7] = {"stLineRb",   "stLineSymRb",   "stSymbolRb", "stBlockRb",
                                 "stFilledRb", "stFilledSymRb", "stBGFillSym"};
    const QString styleCaptions[7] = {
        QStringLiteral("&Line"),   QStringLiteral("Line and &Symbol"), QStringLiteral("S&ymbol"),
        QStringLiteral("&Block"),  QStringLiteral("&Filled"),         QStringLiteral("Filled, Line  and Symbol"),
        QStringLiteral("Symbol and Background Fill")};
    auto *styleGb = Named(new QGroupBox(QStringLiteral("Style"), look), "StyleGb");
    auto *stl = new QVBoxLayout(styleGb);
    for (int i = 0; i < 7; ++i) {
        StyleRbs[i] = NamedRadio(styleGb, styleNames[i], styleCaptions[i]);
        stl->addWidget(StyleRbs[i]);
    }
    // SymbolPnl encloses the sample and the size label, so enabling or disabling this one box in
    // UpdateFrm covers both.
    SymbolPnl = Named(new QGroupBox(QStringLiteral("Symbol"), look), "SymbolPnl");
    SymbolImg = new TSamplePanel("SymbolImg", SymbolPnl);
    SymbolImg->setFixedSize(44, 44);
    SymSizeLbl = Named(new QLabel(SymbolPnl), "SymSizeLbl");
    // A click anywhere on the panel, its caption or its label opens the marker
    // dialog as one on the sample does.
    SymbolPnl->installEventFilter(this);
    LineImg = new TSamplePanel("LineImg", look);
    LineImg->setFixedHeight(28);
    FillTypeGb = MakeFillTypeBox(look);
    // As with the styles, the index is the stored value: 0 none, 1 truncate, 2 wrap, 3 wrap 10x.
    const char *wrapNames[4] = {"wrNoneRb", "wrTruncRb", "wrTwoXRb", "wrTenXRb"};
    const QString wrapCaptions[4] = {QStringLiteral("&None"), QStringLiteral("&Truncate"), QStringLiteral("&Wrap"),
                                     QStringLiteral("Wrap - &10x")};
    auto *wrapGb = Named(new QGroupBox(QStringLiteral("&Wrap"), look), "WrapGb");
    auto *wl = new QVBoxLayout(wrapGb);
    for (int i = 0; i < 4; ++i) {
        WrapRbs[i] = NamedRadio(wrapGb, wrapNames[i], wrapCaptions[i]);
        wl->addWidget(WrapRbs[i]);
    }
    FrameCb = NamedCheck(look, "FrameCb", QStringLiteral("&Frame"));
    BreakCb = NamedCheck(look, "BreakCb", QStringLiteral("Break Curves on Empty Value"));
    SmoothCb = NamedCheck(look, "SmoothCb", QStringLiteral("Smooth"));
    FilterWidthEd = Named(new QSpinBox(look), "FilterWidthEd");
    // QSpinBox clamps to its range, so a stored filter width of 8 shows as 5 and is saved as 5 on
    // OK.
    FilterWidthEd->setRange(1, 5);

    auto *syl = new QVBoxLayout(SymbolPnl);
    syl->addWidget(SymbolImg);
    syl->addWidget(SymSizeLbl);
    auto *lineGb = NamedBox(look, "LineGb", QStringLiteral("  Line"), {LineImg});
    auto *smooth = new QHBoxLayout;
    smooth->addWidget(SmoothCb);
    smooth->addWidget(FilterWidthEd);
    auto *right = new QVBoxLayout;
    right->addWidget(SymbolPnl);
    right->addWidget(lineGb);
    right->addWidget(wrapGb);
    right->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(styleGb);
    left->addWidget(FillTypeGb);
    left->addWidget(FrameCb);
    left->addWidget(BreakCb);
    left->addLayout(smooth);
    auto *ll = new QHBoxLayout(look);
    ll->addLayout(left);
    ll->addLayout(right);
    return look;
}

// Builds the colouring choice and a stack that shows just the controls of the chosen colouring.
QGroupBox *TCurveDlg::MakeFillTypeBox(QWidget *look)
{
    ColorStyleCmb = Named(new QComboBox(look), "ColorStyleCmb");
    // The order must match both the stored ColorStyle (0, 1, 2) and the pages added to the stack
    // below.
    ColorStyleCmb->addItems({QStringLiteral("Solid"), QStringLiteral("Continuous"), QStringLiteral("Table")});
    FillColorBtn = MakeColorButton("FillColorBtn", QString());
    MinColorBtn = MakeColorButton("MinColorBtn", QString());
    MaxColorBtn = MakeColorButton("MaxColorBtn", QString());
    ColorImg = new TColorRampPreview("ColorImg", look);
    VertCb = NamedCheck(look, "VertCb", QStringLiteral("Vertical Gradient"));
    TableNameCmb = NamedEditCombo(look, "TableNameCmb", 0);
    VrtGradRb = NamedRadio(look, "VrtGradRb", QStringLiteral("Vertical Gradient"));
    HzGradRb = NamedRadio(look, "HzGradRb", QStringLiteral("Horizontal Gradient"));
    MakeExclusive(look, {VrtGradRb, HzGradRb});
    // One page of the stack for each colouring the list offers, in its order.
    auto *stylePc = Named(new QStackedWidget(look), "StylePc");
    auto *solid = Named(new QWidget(stylePc), "SolidPage");
    auto *sl = new QHBoxLayout(solid);
    sl->addWidget(new QLabel(QStringLiteral("Color"), solid));
    sl->addWidget(FillColorBtn);
    auto *cont = Named(new QWidget(stylePc), "ContinuousPage");
    auto *cl = new QGridLayout(cont);
    cl->addWidget(new QLabel(QStringLiteral("Minimum Color"), cont), 0, 0);
    cl->addWidget(MinColorBtn, 0, 1);
    cl->addWidget(new QLabel(QStringLiteral("Maximum Color"), cont), 1, 0);
    cl->addWidget(MaxColorBtn, 1, 1);
    cl->addWidget(ColorImg, 2, 0, 1, 2);
    cl->addWidget(VertCb, 3, 0, 1, 2);
    auto *table = Named(new QWidget(stylePc), "TablePage");
    auto *tl = new QVBoxLayout(table);
    tl->addWidget(TableNameCmb);
    tl->addWidget(VrtGradRb);
    tl->addWidget(HzGradRb);
    stylePc->addWidget(solid);
    stylePc->addWidget(cont);
    stylePc->addWidget(table);
    // The combo box and the stack both stand at index 0 here, so they agree before the first
    // signal. Connecting now lets Load switch the page simply by setting the combo box's index.
    connect(ColorStyleCmb, &QComboBox::currentIndexChanged, stylePc, &QStackedWidget::setCurrentIndex);
    return NamedBox(look, "FillTypeGb", QStringLiteral("Color Fill Type"), {ColorStyleCmb, stylePc});
}

QWidget *TCurveDlg::MakeLegendPage()
{
    auto *legend = Named(new QWidget(PageControl), "LegendPage");
    LegendCb = NamedCheck(legend, "LegendCb", QStringLiteral("Plot &Legends"));
    // Negative depths can be typed here; Apply stores the absolute value and refuses zero while
    // legends are on.
    DepthEd = Named(new TNumberEdit(-1e9, 1e9, 2, legend), "DepthEd");
    LabelsEd = Named(new QSpinBox(legend), "LabelsEd");
    LabelsEd->setRange(0, MaxLegendLabels);
    OffsetEd = Named(new TNumberEdit(-1e9, 1e9, 2, legend), "OffsetEd");
    ChangeCb = NamedCheck(legend, "ChangeCb", QStringLiteral("Display With Scale &Change"));
    FontAngleCmb = Named(new QComboBox(legend), "FontAngleCmb");
    FontAngleCmb->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
    TransparentCb = NamedCheck(legend, "TransparentCb", QStringLiteral("&Transparent"));
    DecimalsEd = Named(new QSpinBox(legend), "DecimalsEd");
    DecimalsEd->setRange(0, 9);
    FontBtn = Named(new QPushButton(QStringLiteral("&Font"), legend), "FontBtn");
    // Push buttons in a QDialog are auto-default, so without this Enter in one of the fields could
    // open the font dialog.
    FontBtn->setAutoDefault(false);
    FontColorBtn = MakeColorButton("FontColorBtn", QString());

    IntervalGB = Named(new QGroupBox(QStringLiteral("Interval"), legend), "IntervalGB");
    auto *il = new QFormLayout(IntervalGB);
    il->addRow(QStringLiteral("Depth Between Labels"), DepthEd);
    il->addRow(QStringLiteral("Offset From Depth"), OffsetEd);
    il->addRow(ChangeCb);
    LabelGB = Named(new QGroupBox(QStringLiteral("Labels"), legend), "LabelGB");
    auto *lf = new QFormLayout(LabelGB);
    lf->addRow(QStringLiteral("Labels per Line"), LabelsEd);
    lf->addRow(QStringLiteral("Decimal Places"), DecimalsEd);
    lf->addRow(QStringLiteral("Angle"), FontAngleCmb);
    lf->addRow(TransparentCb);
    auto *font = new QHBoxLayout;
    font->addWidget(FontBtn);
    font->addWidget(FontColorBtn);
    lf->addRow(font);
    auto *lg = new QVBoxLayout(legend);
    lg->addWidget(LegendCb);
    lg->addWidget(IntervalGB);
    lg->addWidget(LabelGB);
    lg->addStretch(1);
    return legend;
}

// Runs once, after the pages exist and before Load. Handlers that end in UpdateFrm do nothing
// while fLoading is set, so Load can fill the controls in any order.
void TCurveDlg::ConnectReactions()
{
    // The buttons below use clicked, which a setChecked call does not emit. Changes made by code
    // therefore do not come back into UpdateFrm through them.
    const auto update = [this] { UpdateFrm(); };
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             TrueDepthCb, ScaleGb->LogarithmicCb, LegendCb, WrapRbs[0], WrapRbs[1], WrapRbs[2], WrapRbs[3],
             VertDipRb, HorzDipRb, Round1Rb, Round10Rb, Round100Rb})
        connect(b, &QAbstractButton::clicked, this, update);
    for (QRadioButton *b : StyleRbs)
        connect(b, &QAbstractButton::clicked, this, update);
    GridPage->OnChange = update;
    connect(DecimalsEd, &QSpinBox::valueChanged, this, update);
    // This uses toggled and not clicked, so the name box also follows when Load checks a button.
    for (QRadioButton *b : {ManualRb, AutomaticRb, TableRb})
        connect(b, &QAbstractButton::toggled, this, [this] { ScaleNameCmb->setEnabled(TableRb->isChecked()); });
    connect(SmoothCb, &QAbstractButton::toggled, FilterWidthEd, &QWidget::setEnabled);
    ColorImg->Follow(MinColorBtn, MaxColorBtn);
    // Spaces around a typed name are dropped as soon as the field is left; Apply trims again for
    // its blank test.
    connect(NameEd->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!fLoading)
            NameEd->setEditText(NameEd->currentText().trimmed());
    });
    // The font goes into the working legend, so cancelling the column dialog leaves the curve's
    // own font alone.
    connect(FontBtn, &QPushButton::clicked, this, [this] { ChooseFont(fLegend.font, FontColorBtn); });
    SymbolImg->OnClick = [this] { SymbolClick(); };
    // The sample reads the working symbol and colour at drawing time, so changing those fields and
    // calling Redraw is enough to bring it up to date.
    SymbolImg->DrawSample = [this](QImage &image) {
        QPainter painter(&image);
        TCanvas canvas(painter);
        DrawCurveSymbol(canvas, fSymColor, TRect{0, 0, image.width(), image.height()}, fSymIndex, true);
    };
    LineImg->DrawSample = [this](QImage &image) { DrawLineTypeImage(image, fLine.AsLine()); };
    // The line dialog edits a temporary. Just style, width and colour are copied back, and any
    // other fields of fLine keep their values.
    LineImg->OnClick = [this] {
        LType line = fLine.AsLine();
        if (SelectLineType(line, false)) {
            fLine.Style = line.Style;
            fLine.Width = line.Width;
            fLine.Color = line.Color;
            LineImg->Redraw();
        }
    };
}

// The cast holds because the constructor accepts nothing but a TldCurve as the item.
TldCurve &TCurveDlg::Curve() const { return static_cast<TldCurve &>(Item()); }

// Copies the curve into the controls and working copies. fLoading is still true on return; Shown
// clears it, so UpdateFrm stays idle until the dialog appears.
void TCurveDlg::Load()
{
    fLoading = true;
    TldCurve &c = Curve();
    ShowEdges(c, LeftIe, RightIe);
    QStringList names;
    // An item may have no controller; the list then holds just the names that come from the data.
    if (c.Controller)
        names = c.Controller->GetBodyNameList(c.Controller->Surface(liBody), {ldCurve});
    MergeStrings(DataNames(wrPoint), names);
    NameEd->addItems(names);
    // The text is set after the items, because adding items to an empty combo box selects the
    // first one and would overwrite the curve's name.
    NameEd->setEditText(c.EntName);
    GroupCmb->addItems(WithDefaultGroup(GroupNames(wrPoint)));
    ShowGroup(GroupCmb, c.Group);
    TrueDepthCb->setChecked(c.TrueDepth);
    (c.VertDip ? VertDipRb : HorzDipRb)->setChecked(true);
    (c.Rounding == 1 ? Round1Rb : (c.Rounding == 10 ? Round10Rb : Round100Rb))->setChecked(true);
    ScaleGb->Load(c.MinLeft, c.MinVal, c.MaxVal, c.Linear);
    (c.FillLeft2Right ? L2RBtn : R2LBtn)->setChecked(true);
    // The list is indexed by the stored scale style, so its order has to follow ssManual,
    // ssAutomatic, ssTable. The test keeps a larger stored value from indexing past the end.
    if (c.ScaleStyle <= ssTable)
        QList<QRadioButton *>{ManualRb, AutomaticRb, TableRb}[c.ScaleStyle]->setChecked(true);
    ScaleNameCmb->addItems(DataNames(wrScales));
    // A curve with no scale table name is offered its own name, and OK stores whatever then stands
    // in the field.
    ScaleNameCmb->setEditText(c.ScaleName.isEmpty() ? c.EntName : c.ScaleName);
    // Set here as well, because toggled is not emitted when the buttons already have the state
    // that Load asks for.
    ScaleNameCmb->setEnabled(TableRb->isChecked());

    // Styles 0 to 5 pick their own button and anything larger picks the last, so a stored 9 shows
    // as "Symbol and Background Fill" and is saved as 6.
    StyleRbs[c.Style <= 5 ? c.Style : 6]->setChecked(true);
    fSymIndex = c.Symbol_num;
    fSymColor = c.Symbol_color;
    // A stored size of 0 counts as unset and becomes 2, which OK then writes back to the curve.
    fSymSize = c.Symbol_size == 0 ? 2 : c.Symbol_size;
    fLine = c.ldPen;
    // The limit keeps a stored value above 2 on the last entry, since an index outside the list
    // would leave the combo box without a selection.
    ColorStyleCmb->setCurrentIndex(std::min<int>(c.ColorStyle, 2));
    FillColorBtn->SetColor(c.Background);
    // The end colours go in through the preview, while Apply reads them from the two colour
    // buttons. The Follow call in ConnectReactions ties these together, so it has to come before
    // Load.
    ColorImg->ShowEnds(c.MinColor, c.MaxColor);
    VertCb->setChecked(c.Vertical);
    TableNameCmb->addItems(DataNames(wrColorTable));
    TableNameCmb->setEditText(c.TableName);
    (c.TabVertical ? VrtGradRb : HzGradRb)->setChecked(true);
    if (c.WrapStyle <= 3)
        WrapRbs[c.WrapStyle]->setChecked(true);
    FrameCb->setChecked(c.Border);
    BreakCb->setChecked(c.BreakCurve);
    SmoothCb->setChecked(c.Smooth);
    FilterWidthEd->setValue(c.FilterWidth);
    // Needed when Smooth is false: the box is already unchecked, so toggled is not emitted and the
    // width field would stay enabled.
    FilterWidthEd->setEnabled(c.Smooth);

    GridPage->LoadFrom(c, c.Grid_On_Top);

    // Legend edits are made on this copy and go back to the curve at the end of Apply.
    fLegend.CopyFrom(c.Legend);
    LegendCb->setChecked(fLegend.enabled);
    DepthEd->setValue(fLegend.depth_interval);
    LabelsEd->setValue(fLegend.labels);
    OffsetEd->setValue(fLegend.offset);
    ChangeCb->setChecked(fLegend.on_change);
    FontColorBtn->SetColor(FromQColor(fLegend.font.Color));
    TransparentCb->setChecked(fLegend.Transparency);
    DecimalsEd->setValue(fLegend.decimals);
    // Only -90 counts as vertical. Any other stored angle shows as horizontal and is saved as 0.
    FontAngleCmb->setCurrentIndex(fLegend.angle == -90 ? 1 : 0);
}

// Draws the samples, opens the first page and ends loading. Both loading flags must be cleared
// before UpdateFrm: it returns at once while fLoading is set, and it also calls the scale link's
// Update.
void TCurveDlg::Shown()
{
    fLoading = true;
    DrawSymbolSample();
    LineImg->Redraw();
    GridPage->RedrawSamples();
    PageControl->setCurrentIndex(0);
    fLoading = false;
    ScaleGb->LogLink->Loading = false;
    UpdateFrm();
}

// Brings the label and the picture into line with the working symbol, so call it after any of the
// three symbol fields changes.
void TCurveDlg::DrawSymbolSample()
{
    // QString replaces %1 and keeps the last percent sign as text, so a size of 10 reads "Size =
    // 10%".
    SymSizeLbl->setText(QStringLiteral("Size = %1%").arg(fSymSize));
    SymbolImg->Redraw();
}

// Turns a left click on the symbol panel into a click on its sample. An event filter sees mouse
// events even for a disabled widget, hence the isEnabled test. Returning true stops the event
// there, and everything else goes on to the base class.
bool TCurveDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SymbolPnl && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && SymbolPnl->isEnabled()) {
        SymbolClick();
        return true;
    }
    return TPropertyDlg::eventFilter(watched, event);
}

// The dialog takes the working fields by reference and changes them only when accepted, so a
// cancel needs no redraw.
void TCurveDlg::SymbolClick()
{
    if (ExecuteCurveSymbolDlg(this, fSymIndex, fSymColor, fSymSize))
        DrawSymbolSample();
}

// Derives the enabled and visible state of dependent controls from the current choices. It can be
// called at any time after loading, since it works from the controls alone and keeps no state
// between calls.
void TCurveDlg::UpdateFrm()
{
    if (fLoading)
        return;
    const bool tvd = TrueDepthCb->isChecked();
    VertDipRb->setEnabled(tvd);
    HorzDipRb->setEnabled(tvd);
    SetGroupBoxEnabled(RoundingGb, tvd);
    SetGroupBoxEnabled(IntervalGB, LegendCb->isChecked());
    SetGroupBoxEnabled(LabelGB, LegendCb->isChecked());
    GridPage->UpdateEnabling(ScaleGb->Logarithmic());

    const auto style = [this](int i) { return StyleRbs[i]->isChecked(); };
    // Wrapping is offered for the line and block styles, 0 and 3.
    const bool wraps = style(0) || style(3);
    WrapRbs[2]->setEnabled(wraps);
    WrapRbs[3]->setEnabled(wraps);
    // Truncate is valid for every style and is kept; the two wrap choices fall back to None. With
    // "Wrap - 10x" on a block curve, clicking Filled makes wraps false, finds Truncate unchecked
    // and selects None.
    if (!wraps && !WrapRbs[1]->isChecked())
        WrapRbs[0]->setChecked(true);
    FillColorBtn->setEnabled(style(4) || style(5));
    const bool symbol = style(1) || style(2) || style(5);
    SymbolImg->setEnabled(symbol);
    SymbolPnl->setEnabled(symbol);
    // The caption and the size label show the state in black or a fixed grey.
    QPalette pal = SymbolPnl->palette();
    // The colour is set for all three palette groups; otherwise the style's own disabled colour
    // would appear as soon as the panel is disabled.
    for (QPalette::ColorGroup cg : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(cg, QPalette::WindowText, symbol ? QColor(Qt::black) : QColor(128, 128, 128));
    SymbolPnl->setPalette(pal);
    SetGroupBoxEnabled(FillTypeGb, style(4) || style(5) || style(6));

    ScaleGb->LogLink->Update();
    ColorImg->Refresh();
    // The background fill style has no use for the gradient controls, so they are hidden, not just
    // disabled, and come back when another style is chosen.
    const bool bgFill = style(6);
    for (QWidget *w : std::initializer_list<QWidget *>{VertCb, HzGradRb, VrtGradRb, ColorImg})
        w->setVisible(!bgFill);
}

// Collects the working legend and grid settings, checks the input, then writes the curve. The
// checks come before the first assignment to the curve, so a refusal cannot leave it half changed.
// New checks belong with them, above the call to Curve().
bool TCurveDlg::Apply()
{
    fLegend.enabled = LegendCb->isChecked();
    // A typed -50 is stored as 50.
    fLegend.depth_interval = std::abs(DepthEd->value());
    fLegend.labels = LabelsEd->value();
    fLegend.on_change = ChangeCb->isChecked();
    fLegend.Transparency = TransparentCb->isChecked();
    fLegend.decimals = std::abs(DecimalsEd->value());
    // Offsets are stored as whole numbers. In the default rounding mode halves go to the even
    // neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    fLegend.offset = std::nearbyint(OffsetEd->value());
    fLegend.angle = FontAngleCmb->currentIndex() == 0 ? 0 : -90;
    fLegend.font.Color = ToQColor(FontColorBtn->Color());
    GridPage->Save(!ScaleGb->Logarithmic());

    if (NameEd->currentText().trimmed().isEmpty())
        return RefusePlain(QStringLiteral("The Entity Name can't be blank."), NameEd);
    // Equal edges are refused too, since the column would have no width.
    if (LeftIe->value() >= RightIe->value())
        return RefusePlain(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftIe);
    // Equal limits are refused as well, because a scale needs a span above zero. This holds in
    // either direction: MinLeft carries the direction, not the order of the two values.
    if (ScaleGb->MinValueRe->value() >= ScaleGb->MaxValueRe->value())
        return RefusePlain(QStringLiteral("The maximum value must be greater than the minimum value."),
                           ScaleGb->MinValueRe);
    // With legends off a zero interval is accepted and stored, as it has no effect on whether the
    // dialog can close.
    if (LegendCb->isChecked() && DepthEd->value() == 0)
        return RefusePlain(QStringLiteral("The Depth Interval must be greater than 0."), DepthEd);

    TldCurve &c = Curve();
    SaveEdges(c, LeftIe, RightIe);
    SaveNameAndGroup(c, NameEd, GroupCmb);
    c.TrueDepth = TrueDepthCb->isChecked();
    c.VertDip = VertDipRb->isChecked();
    // 100 stands for anything that is not 1 or 10, just as in Load.
    c.Rounding = Round1Rb->isChecked() ? 1 : (Round10Rb->isChecked() ? 10 : 100);
    c.MinLeft = ScaleGb->LowHighBtn->isChecked();
    c.MinVal = ScaleGb->MinValueRe->value();
    c.MaxVal = ScaleGb->MaxValueRe->value();
    c.FillLeft2Right = L2RBtn->isChecked();
    c.Linear = !ScaleGb->Logarithmic();
    c.ScaleStyle = ManualRb->isChecked() ? ssManual : (AutomaticRb->isChecked() ? ssAutomatic : ssTable);
    c.ScaleName = ScaleNameCmb->currentText();
    // The loop tests the first six buttons; 6 remains when none of them is checked, which is the
    // seventh style.
    int style = 6;
    for (int i = 0; i < 6; ++i)
        if (StyleRbs[i]->isChecked())
            style = i;
    c.Style = std::uint8_t(style);
    c.Symbol_num = fSymIndex;
    c.Symbol_color = fSymColor;
    // The design keeps the size in one byte.
    c.Symbol_size = std::uint8_t(std::clamp(fSymSize, 0, 255));
    TakeLine(c.ldPen, fLine);
    // currentIndex is -1 when nothing is selected, and the lower limit turns that into 0, the
    // solid fill.
    c.ColorStyle = TColorStyle(std::max(ColorStyleCmb->currentIndex(), 0));
    c.Background = FillColorBtn->Color();
    c.MinColor = MinColorBtn->Color();
    c.MaxColor = MaxColorBtn->Color();
    c.Vertical = VertCb->isChecked();
    c.TableName = TableNameCmb->currentText();
    c.TabVertical = VrtGradRb->isChecked();
    // Same pattern as the style: 3 remains unless one of the first three buttons is checked.
    int wrap = 3;
    for (int i = 0; i < 3; ++i)
        if (WrapRbs[i]->isChecked())
            wrap = i;
    c.WrapStyle = std::uint8_t(wrap);
    c.Border = FrameCb->isChecked();
    c.BreakCurve = BreakCb->isChecked();
    c.Smooth = SmoothCb->isChecked();
    c.FilterWidth = FilterWidthEd->value();
    GridPage->SaveInto(c);
    c.Grid_On_Top = GridPage->GridOnTopCb->isChecked();
    c.Legend.CopyFrom(fLegend);
    // The repaint comes last so that it draws the finished curve. An item without a controller is
    // just updated.
    if (c.Controller)
        c.Controller->RepaintAll();
    return true;
}

// ---- Curve symbol dialog -------------------------------------------------------------------

const QStringList &CurveSymbolNames()
{
    // A name's position is its TCurveSymbol value, used for the row number and for drawing the
    // marker. Names must keep that order. The list is built on the first call and shared
    // afterwards.
    static const QStringList names{
        QStringLiteral("Square"),         QStringLiteral("Diamond"),        QStringLiteral("Circle"),
        QStringLiteral("Triangle"),       QStringLiteral("Square Clear"),   QStringLiteral("Diamond Clear"),
        QStringLiteral("Circle Clear"),   QStringLiteral("Triangle Clear"), QStringLiteral("Square Cross"),
        QStringLiteral("Diamond Cross"),  QStringLiteral("Circle Cross"),   QStringLiteral("Triangle Cross"),
        QStringLiteral("Horizontal Line")};
    return names;
}

// Builds the marker list, the colour button and the size choice from the caller's values. The
// results are read back through Symbol, Color and Size after the dialog closes.
TCurveSymbolFrm::TCurveSymbolFrm(TCurveSymbol symbol, TColor color, int size, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CurveSymbolFrm"));
    setWindowTitle(QStringLiteral("Curve Symbol"));
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);
    SymbolCmb = Named(new QListWidget(this), "SymbolCmb");
    // At 96 pixels per inch the indent is 24, which makes the icons 40 pixels wide and the rows
    // 144.
    const int indent = ScreenPPI() / 4;
    for (int i = 0; i < CurveSymbolNames().size(); ++i) {
        auto *row = new QListWidgetItem(CurveSymbolNames()[i], SymbolCmb);
        row->setData(Qt::UserRole, i);
        row->setSizeHint(QSize(120 + indent, 18));
    }
    // The name starts a quarter inch right of the marker: the icon carries that gap.
    SymbolCmb->setIconSize(QSize(16 + indent, 16));
    // A symbol number past the end of the list selects the last row, so the dialog opens with a
    // valid selection.
    SymbolCmb->setCurrentRow(std::min<int>(symbol, CurveSymbolNames().size() - 1));
    SymbolColorBtn = new TdnColorButton(this);
    SymbolColorBtn->setObjectName(QStringLiteral("SymbolColorBtn"));
    OfferCustomColors(SymbolColorBtn);
    // Each row shows its marker in the button's colour, then its name.
    SymbolColorBtn->OnChange = [this](TdnColorButton *) { DrawMarkers(); };
    SymbolColorBtn->SetColor(color);
    // The first drawing needs the rows, the icon size and the button's colour, so it comes after
    // all three are set.
    DrawMarkers();
    // The custom colours go back to the settings when the dialog closes, however.
    connect(this, &QDialog::finished, this, [this] { KeepCustomColors(SymbolColorBtn); });
    SmallRb = NamedRadio(this, "SmallRb", QStringLiteral("&Small"));
    MediumRb = NamedRadio(this, "MediumRb", QStringLiteral("&Medium"));
    LargeRb = NamedRadio(this, "LargeRb", QStringLiteral("&Large"));
    OtherRb = NamedRadio(this, "OtherRb", QStringLiteral("&Other"));
    OtherEd = Named(new QSpinBox(this), "OtherEd");
    // This allows more than the curve can hold: Apply limits the size to 255. Without that limit a
    // size of 300 would wrap to 44 in one byte.
    OtherEd->setRange(1, 9999);
    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    HelpBtn = Named(new QPushButton(QStringLiteral("Help"), this), "HelpBtn");
    HelpBtn->setAutoDefault(false);
    OKBtn->setDefault(true);

    auto *sizeGb = Named(new QGroupBox(QStringLiteral("Si&ze"), this), "SizeGb");
    auto *sl = new QGridLayout(sizeGb);
    sl->addWidget(SmallRb, 0, 0);
    sl->addWidget(MediumRb, 1, 0);
    sl->addWidget(LargeRb, 2, 0);
    sl->addWidget(OtherRb, 3, 0);
    sl->addWidget(OtherEd, 3, 1);
    auto *colorRow = new QHBoxLayout;
    auto *colorLbl = new QLabel(QStringLiteral("C&olor"), this);
    colorLbl->setBuddy(SymbolColorBtn); // the "&" marks the shortcut, not a letter to show
    colorRow->addWidget(colorLbl);
    colorRow->addWidget(SymbolColorBtn);
    auto *right = new QVBoxLayout;
    right->addLayout(colorRow);
    right->addWidget(sizeGb);
    right->addStretch(1);
    right->addWidget(OKBtn);
    right->addWidget(CancelBtn);
    right->addWidget(HelpBtn);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(SymbolCmb);
    layout->addLayout(right);

    // The spin box holds the real size and the radio buttons are shortcuts to it. Clicking Medium
    // sets 10, and the handler below then checks the button matching the number. Other has no
    // handler of its own, so choosing it leaves the number alone.
    const std::pair<QRadioButton *, int> presets[] = {{SmallRb, 5}, {MediumRb, 10}, {LargeRb, 15}};
    for (const auto &[button, value] : presets)
        connect(button, &QAbstractButton::clicked, this, [this, v = value] { OtherEd->setValue(v); });
    connect(OtherEd, &QSpinBox::valueChanged, this, [this](int v) {
        (v == 5 ? SmallRb : (v == 10 ? MediumRb : (v == 15 ? LargeRb : OtherRb)))->setChecked(true);
    });
    // Set after the connection so that the matching size button is checked: 10 checks Medium, 12
    // checks Other.
    OtherEd->setValue(std::clamp(size, 1, 9999));
    // The spin box already stands at 1, its minimum, so setting 1 emits no valueChanged and would
    // leave the size buttons blank. Other is checked by hand for that case.
    if (OtherEd->value() == size && size == 1)
        OtherRb->setChecked(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("log_designer_body_curve")); });
}

// Renders the markers again in the current colour, one icon for each row. It runs at construction
// and whenever the colour button reports a change.
void TCurveSymbolFrm::DrawMarkers()
{
    for (int i = 0; i < SymbolCmb->count(); ++i) {
        // Clear around the marker, so that a selected row shows its highlight there.
        QImage icon(SymbolCmb->iconSize(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, so it must be cleared before drawing.
        icon.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is converted; an image should not
            // be copied while a painter is still active on it.
            QPainter painter(&icon);
            TCanvas canvas(painter);
            // The marker fills the left 16 pixels and the rest of the icon stays transparent,
            // which forms the gap before the name.
            DrawCurveSymbol(canvas, SymbolColorBtn->Color(), TRect{0, 0, 16, 16}, TCurveSymbol(i), false);
        }
        SymbolCmb->item(i)->setIcon(QIcon(QPixmap::fromImage(icon)));
    }
}

// With no current row the result is 0, the square.
TCurveSymbol TCurveSymbolFrm::Symbol() const
{
    const QListWidgetItem *row = SymbolCmb->currentItem();
    return TCurveSymbol(row ? row->data(Qt::UserRole).toInt() : 0);
}

TColor TCurveSymbolFrm::Color() const { return SymbolColorBtn->Color(); }

// The spin box is read whichever size button is checked, because the presets write their value
// into it.
int TCurveSymbolFrm::Size() const { return OtherEd->value(); }

// ---- Entries -------------------------------------------------------------------------------

bool ExecuteCurveDlg(TldBase &item) { return RunItemDialog<TldCurve, TCurveDlg>(item); }

// Returns true when the user accepts, and the three references are assigned only then. After a
// cancel or an exception from building or showing the dialog they still hold the caller's values.
bool ExecuteCurveSymbolDlg(QWidget *owner, TCurveSymbol &symbol, TColor &color, int &size)
{
    try {
        TCurveSymbolFrm form(symbol, color, size, owner);
        if (form.exec() != QDialog::Accepted)
            return false;
        symbol = form.Symbol();
        color = form.Color();
        size = form.Size();
        return true;
    } catch (...) {
        // A failure to open ends in a message and a false result, so callers can treat it like a
        // cancel and need no handler of their own.
        AskUser(TMsgDlgType::mtError, QString(), QStringLiteral("Unable to create or display the Curve Symbol Dialog."),
                mbYes);
        return false;
    }
}

} // namespace wm
