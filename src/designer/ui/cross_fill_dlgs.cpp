/*
 * Runs the dialog for a crossplot with its two curves, and the smaller one that picks a fill style
 * and its colour. The crossplot dialog copies the item into controls and members when it is built,
 * starts its scale links and samples in Shown, and writes the item in Apply after the checks have
 * passed. The samples draw from those members, so a changed one shows after DrawSamples. Pages and
 * control names count the curves from 1, the array behind them from 0, and PickFill takes 2 for
 * the overplot fill.
 */
#include "designer/ui/cross_fill_dlgs.h"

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
#include "resources/line_samples.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/line_type_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wm {

namespace {

// Puts the curve number into a control name: "Crv%dLoHiBtn" with 2 gives "Crv2LoHiBtn". The result
// is a temporary in the calls below, so its constData() holds for that one call and must not be
// stored.
QByteArray CurveName(const char *pattern, int n) { return QString::asprintf(pattern, n).toLatin1(); }

// The panel shows the fill of a colour and a style it reads when drawn.
void ShowsFill(TSamplePanel *panel, const TColor &color, const int &style)
{
    // Captures references so that each draw sees the present colour and style. Both have to be
    // members that stay in place while the panel can draw; a local variable would be gone by then.
    panel->DrawSample = [&color, &style](QImage &image) {
        QPainter painter(&image);
        TCanvas canvas(painter);
        DrawFillStyleSample(canvas, TRect{0, 0, image.width(), image.height()}, color, style);
    };
}

} // namespace

// ---- Cross plot dialog ---------------------------------------------------------------------

TCrossFillFrm::TCrossFillFrm(TldCrossFill &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Crossplot Curves Options"), QStringLiteral("log_designer_body_crossplot"),
                   owner)
{
    setObjectName(QStringLiteral("CrossFillFrm"));
    PageControl = Named(new QTabWidget(this), "PageControl");

    auto *main = Named(new QWidget(PageControl), "MainPage");
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    FrameCb = NamedCheck(main, "FrameCb", QStringLiteral("&Frame"));
    FillMidImg = new TSamplePanel("FillMidImg", main);
    FillMidImg->setMinimumSize(60, 30);
    {
        QGroupBox *position = PositionBox(main, QStringLiteral("&Position"), LeftIe, RightIe);
        auto *mid = NamedBox(main, "FillMidGb", QStringLiteral("Overplot Fill"), {FillMidImg});
        auto *ml = new QVBoxLayout(main);
        ml->addWidget(position);
        ml->addWidget(FrameCb);
        ml->addWidget(mid);
        ml->addStretch(1);
    }
    PageControl->addTab(main, QStringLiteral("Main"));
    PageControl->addTab(CurvePage(1), QStringLiteral("Curve 1"));
    PageControl->addTab(CurvePage(2), QStringLiteral("Curve 2"));

    GridPage = new TGridPage(PageControl);
    // The page is shared between dialogs, so two of its control names and one caption are replaced
    // with the ones this dialog uses.
    GridPage->ValueGridCB->setObjectName(QStringLiteral("ValueGridCb"));
    GridPage->DepthGridCb->setObjectName(QStringLiteral("DepthgridCB"));
    GridPage->DepthGridCb->setText(QStringLiteral("P&lot Depth Grid"));
    PageControl->addTab(GridPage, QStringLiteral("Grid"));

    auto *content = new QVBoxLayout;
    content->addWidget(PageControl);
    SetContent(content);

    // None of these handlers has to be held back while the controls are filled: they answer
    // clicks, and FormUpdate returns at once until Shown has run.
    GridPage->OnChange = [this] { FormUpdate(); };
    FillMidImg->OnClick = [this] { PickFill(2); };
    ShowsFill(FillMidImg, fColorMid, fStyleMid);

    // Loading
    ShowEdges(item, LeftIe, RightIe);
    FrameCb->setChecked(item.Border);
    fColorMid = item.MidBrush.Color;
    fStyleMid = item.MidBrush.Style;
    // Without a controller there is no body to ask for curves, and the list holds the data names
    // alone.
    QStringList names;
    if (item.Controller)
        names = item.Controller->GetBodyNameList(item.Controller->Surface(liBody), {ldCurve});
    MergeStrings(DataNames(wrPoint), names);
    const QStringList groups = WithDefaultGroup(GroupNames(wrPoint));
    // The lists are filled before LoadCurve for two reasons: addItems puts the first entry into an
    // empty box, which LoadCurve then overwrites, and ShowGroup takes its fallback for an empty
    // group from the list.
    for (TCrossCurveControls &c : Curves) {
        c.Name->addItems(names);
        c.Group->addItems(groups);
    }
    LoadCurve(0, item.Curve1);
    LoadCurve(1, item.Curve2);
    GridPage->LoadFrom(item, item.Grid_On_Top);
}

QWidget *TCrossFillFrm::CurvePage(int n)
{
    // n is 1 or 2 and appears in the control names; the array index is one less.
    TCrossCurveControls &c = Curves[n - 1];
    auto *page = Named(new QWidget(PageControl), CurveName("Curve%dPage", n).constData());
    c.Name = NamedEditCombo(page, CurveName("CrvName%d", n).constData(), 20);
    c.Group = NamedEditCombo(page, CurveName("Groups%dCmb", n).constData(), 60);
    c.LoHi = NamedRadio(page, CurveName("Crv%dLoHiBtn", n).constData(), QStringLiteral("Low to High"));
    c.HiLo = NamedRadio(page, CurveName("Crv%dHiLoBtn", n).constData(), QStringLiteral("High to Low"));
    // The groups fix which buttons exclude each other, whatever box they are moved into below.
    MakeExclusive(page, {c.LoHi, c.HiLo});
    c.MinValue = NamedValueEdit(page, CurveName("MinValueRE%d", n).constData());
    // The two names differ in more than the number, so no pattern can make both.
    c.MaxValue = NamedValueEdit(page, n == 1 ? "MaxValueRe1" : "MaxValueRE2");
    c.Cycles = Named(new QSpinBox(page), CurveName("CyclesSb%d", n).constData());
    c.Cycles->setFixedWidth(22);
    c.Manual = NamedRadio(page, CurveName("Manual%dRb", n).constData(), QStringLiteral("Manual"));
    c.Automatic = NamedRadio(page, CurveName("Automatic%dRb", n).constData(), QStringLiteral("Automatic"));
    MakeExclusive(page, {c.Manual, c.Automatic});
    c.FillLR = NamedRadio(page, CurveName("Crv%dLRBtn", n).constData(), QStringLiteral("Left to Right"));
    c.FillRL = NamedRadio(page, CurveName("Crv%dRLBtn", n).constData(), QStringLiteral("Right to Left"));
    MakeExclusive(page, {c.FillLR, c.FillRL});
    c.Log = NamedCheck(page, CurveName("Log%dCb", n).constData(), QStringLiteral("Logarithmic"));
    c.LineImg = new TSamplePanel(CurveName("LineImg%d", n).constData(), page);
    c.LineImg->setFixedHeight(28);
    c.LineCb = NamedCheck(page, CurveName("LineCb%d", n).constData(), QStringLiteral("Line"));
    c.PatternImg = new TSamplePanel(CurveName("PatternImg%d", n).constData(), page);
    c.Smooth = NamedCheck(page, CurveName("Smooth%dCb", n).constData(), QStringLiteral("Smooth"));
    c.FilterWidth = Named(new QSpinBox(page), CurveName("FilterWidth%dEd", n).constData());
    c.FilterWidth->setRange(1, 5);
    c.Truncate = NamedCheck(page, CurveName("Truncate%dCb", n).constData(),
                            QStringLiteral("Truncate Values Out of Range"));
    // The link starts with Loading set, so the values LoadCurve puts into its boxes aren't
    // recomputed one by one. Shown clears the flag.
    c.LogLink = new TLogScaleLink(c.MinValue, c.MaxValue, c.Cycles, this);
    c.LogLink->IsLogarithmic = [log = c.Log] { return log->isChecked(); };

    auto *names = new QFormLayout;
    names->addRow(QStringLiteral("Name"), c.Name);
    names->addRow(QStringLiteral("Group"), c.Group);
    auto *scale = NamedBox(page, CurveName("Scale%dGb", n).constData(), QStringLiteral("Scale"));
    auto *sl = new QGridLayout(scale);
    sl->addWidget(c.LoHi, 0, 0);
    sl->addWidget(c.HiLo, 0, 1);
    sl->addWidget(new QLabel(QStringLiteral("Min Value"), scale), 1, 0);
    sl->addWidget(c.MinValue, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("Max. Value"), scale), 2, 0);
    sl->addWidget(c.MaxValue, 2, 1);
    sl->addWidget(c.Cycles, 2, 2);
    sl->addWidget(c.Log, 3, 0);
    auto *scaling = NamedBox(page, CurveName("Scaling%dGb", n).constData(), QStringLiteral("Scaling Options"),
                             {c.Manual, c.Automatic, c.Truncate});
    auto *fill = NamedBox(page, CurveName("Fill%dGb", n).constData(), QStringLiteral("Fill"),
                          {c.FillLR, c.FillRL, c.PatternImg});
    auto *line = NamedBox(page, CurveName("Line%dGb", n).constData(), QString(), {c.LineCb, c.LineImg});
    auto *smooth = new QHBoxLayout;
    smooth->addWidget(c.Smooth);
    smooth->addWidget(c.FilterWidth);
    auto *grid = new QGridLayout(page);
    grid->addLayout(names, 0, 0, 1, 2);
    grid->addWidget(scale, 1, 0);
    grid->addWidget(scaling, 1, 1);
    grid->addWidget(fill, 2, 0);
    grid->addWidget(line, 2, 1);
    grid->addLayout(smooth, 3, 0);
    grid->setRowStretch(4, 1);

    // The handlers keep the index and look the curve's controls up when they run.
    const int index = n - 1;
    connect(c.Log, &QAbstractButton::clicked, this, [this] { FormUpdate(); });
    // toggled also fires on changes made from code, but not when the state stays the same. A curve
    // without smoothing therefore sends no signal on loading, and LoadCurve sets the width box's
    // state itself.
    connect(c.Smooth, &QAbstractButton::toggled, c.FilterWidth, &QWidget::setEnabled);
    for (QRadioButton *b : {c.Manual, c.Automatic})
        connect(b, &QAbstractButton::toggled, this,
                [this, index] { Curves[index].Truncate->setEnabled(Curves[index].Manual->isChecked()); });
    c.PatternImg->OnClick = [this, index] { PickFill(index); };
    ShowsFill(c.PatternImg, c.FillColor, c.FillStyle);
    // Draws the dialog's own copy of the line. A click edits that copy, and the curve's pen stays
    // as it was until SaveCurve.
    c.LineImg->DrawSample = [&line = c.Line](QImage &image) { DrawLineTypeImage(image, line); };
    c.LineImg->OnClick = [this, index] {
        if (SelectLineType(Curves[index].Line, false))
            DrawSamples();
    };
    return page;
}

// The cast holds because the constructor takes nothing but a TldCrossFill and hands that same item
// to the base class.
TldCrossFill &TCrossFillFrm::Cross() const { return static_cast<TldCrossFill &>(Item()); }

// Expects the lists to be filled and the scale link to be still loading. It sets values and a few
// enabled states; the samples and the logarithmic controls follow in Shown.
void TCrossFillFrm::LoadCurve(int n, const TldCrossCurve &curve)
{
    TCrossCurveControls &c = Curves[n];
    c.Name->setEditText(curve.EntName);
    ShowGroup(c.Group, curve.Group);
    (curve.MinLeft ? c.LoHi : c.HiLo)->setChecked(true);
    c.MinValue->setValue(curve.MinVal);
    c.MaxValue->setValue(curve.MaxVal);
    if (curve.ScaleStyle == ssManual)
        c.Manual->setChecked(true);
    else if (curve.ScaleStyle == ssAutomatic)
        c.Automatic->setChecked(true);
    // Truncation can be changed on a manual scale alone. The tick itself is kept under an
    // automatic scale and saved with the rest.
    c.Truncate->setEnabled(c.Manual->isChecked());
    (curve.FillLeft2Right ? c.FillLR : c.FillRL)->setChecked(true);
    c.Log->setChecked(!curve.Linear);
    c.Line = curve.Pen.AsLine();
    c.LineCb->setChecked(curve.PlotLine);
    c.FillColor = curve.Brush.Color;
    // The style is held as the number that FillStyleAt takes. SaveCurve turns it back into a brush
    // style, with solid for a number that has none.
    c.FillStyle = curve.Brush.Style;
    c.Smooth->setChecked(curve.Smooth);
    c.FilterWidth->setValue(curve.FilterWidth);
    c.FilterWidth->setEnabled(curve.Smooth);
    c.Truncate->setChecked(curve.Truncate);
}

void TCrossFillFrm::SaveCurve(int n, TldCrossCurve &curve) const
{
    const TCrossCurveControls &c = Curves[n];
    curve.EntName = c.Name->currentText();
    curve.Group = c.Group->currentText();
    curve.MinLeft = c.LoHi->isChecked();
    curve.MinVal = c.MinValue->value();
    curve.MaxVal = c.MaxValue->value();
    curve.ScaleStyle = c.Manual->isChecked() ? ssManual : ssAutomatic;
    curve.FillLeft2Right = c.FillLR->isChecked();
    curve.Linear = !c.Log->isChecked();
    // Style, colour and width are copied one by one, so that whatever else the curve's pen holds
    // survives the dialog.
    curve.Pen.Style = c.Line.Style;
    curve.Pen.Color = c.Line.Color;
    curve.Pen.Width = c.Line.Width;
    curve.PlotLine = c.LineCb->isChecked();
    curve.Brush.Color = c.FillColor;
    curve.Brush.Style = FillStyleAt(c.FillStyle).value_or(bsSolid);
    curve.Smooth = c.Smooth->isChecked();
    curve.FilterWidth = c.FilterWidth->value();
    curve.Truncate = c.Truncate->isChecked();
}

// The loading flags are cleared first, since FormUpdate would return at once otherwise. The
// samples get their first image here, as a panel paints just its frame until Redraw. On a
// logarithmic curve the range shown may change to whole decades at this point, while the item
// keeps its values until Apply.
void TCrossFillFrm::Shown()
{
    PageControl->setCurrentIndex(0);
    fLoading = false;
    for (TCrossCurveControls &c : Curves) {
        c.LogLink->Loading = false;
        c.LogLink->Update();
    }
    DrawSamples();
    GridPage->RedrawSamples();
    FormUpdate();
}

// Redraws all five samples, two for each curve and the overplot fill, so a caller needn't know
// which one changed. The grid page draws its own.
void TCrossFillFrm::DrawSamples()
{
    for (TCrossCurveControls &c : Curves) {
        c.PatternImg->Redraw();
        c.LineImg->Redraw();
    }
    FillMidImg->Redraw();
}

void TCrossFillFrm::PickFill(int which)
{
    // The references select the overplot fill or a curve's fill, and the rest works the same for
    // both. 0 and 1 are array indexes.
    TColor &color = which == 2 ? fColorMid : Curves[which].FillColor;
    int &style = which == 2 ? fStyleMid : Curves[which].FillStyle;
    // Clamping lets a number outside the list still open on an entry: -1 becomes 0. The byte is a
    // separate variable because the dialog takes a byte where the member is an int, and it is
    // copied back after OK.
    std::uint8_t index = std::uint8_t(std::clamp(style, 0, FillStyleCount - 1));
    if (!ExecuteFillStyleDlg(color, index))
        return;
    style = index;
    DrawSamples();
}

// Clicks on either logarithmic box and on the grid page end up here, so the links and the grid
// page react to the same state. Both links are updated whichever box was clicked; this does no
// harm to a linear one, whose range is left alone.
void TCrossFillFrm::FormUpdate()
{
    if (fLoading)
        return;
    for (TCrossCurveControls &c : Curves)
        c.LogLink->Update();
    // The value grid is drawn on curve 1's scale.
    GridPage->UpdateEnabling(Curves[0].Log->isChecked());
}

bool TCrossFillFrm::Apply()
{
    // This writes to the page's working copies and not to the item, so it can come before the
    // checks. After a refusal the next Apply simply collects the controls again.
    GridPage->Save(!Curves[0].Log->isChecked());
    // Names are checked first, then the edges, then the value ranges, and the first failure ends
    // Apply before the item has been touched. Equal ends are refused as well: a range from 10 to
    // 10 fails, one from 10 to 10.5 passes.
    for (const TCrossCurveControls &c : Curves)
        if (c.Name->currentText().isEmpty())
            return RefuseStatus(QStringLiteral("The Entity Name can't be blank."), c.Name);
    if (LeftIe->value() >= RightIe->value())
        return RefuseStatus(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftIe);
    for (const TCrossCurveControls &c : Curves)
        if (c.MinValue->value() >= c.MaxValue->value())
            return RefuseStatus(QStringLiteral("The maximum value must be greater than the minimum value."), c.MinValue);
    TldCrossFill &x = Cross();
    SaveEdges(x, LeftIe, RightIe);
    x.Border = FrameCb->isChecked();
    x.MidBrush.Color = fColorMid;
    x.MidBrush.Style = FillStyleAt(fStyleMid).value_or(bsSolid);
    SaveCurve(0, x.Curve1);
    SaveCurve(1, x.Curve2);
    x.Grid_On_Top = GridPage->GridOnTopCb->isChecked();
    // Hands over what the Save call at the top collected, along with the pens edited through the
    // samples.
    GridPage->SaveInto(x);
    if (x.Controller)
        x.Controller->RepaintAll();
    return true;
}

// ---- Fill style dialog ---------------------------------------------------------------------

namespace {

// Paints each entry as its fill in the button's colour, framed blue when selected.
class TFillStyleDelegate final : public QStyledItemDelegate {
public:
    TFillStyleDelegate(TdnColorButton *color, QObject *parent) : QStyledItemDelegate(parent), fColor(color) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The list goes on to paint other rows with the same painter, so its state is saved here
        // and restored at the end.
        painter->save();
        TCanvas canvas(*painter);
        const QRect r = option.rect;
        // The colour is read at each paint, so a repaint of the list is enough to show a new one.
        const TColor color = fColor->Color();
        const QColor ink = (color & 0xFFFFFF) == 0xFFFFFF ? QColor(Qt::black) : ToQColor(color);
        canvas.Pen.Color = ink;
        canvas.Pen.Width = 1;
        canvas.Brush.Color = ToQColor(color);
        // The row number is the style number, so the rows have to stay in the order in which the
        // dialog adds them.
        canvas.Brush.Style = FillStyleAt(index.row()).value_or(bsSolid);
        // QRect::right() is the last pixel inside, hence the + 1 before the margin is taken off.
        // For a row from 0 with a width of 116, right() is 115 and the sample ends at 112, 4 short
        // of the edge.
        canvas.Rectangle(r.left() + 4, r.top() + 4, r.right() + 1 - 4, r.bottom() + 1 - 4);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setBrush(Qt::NoBrush);
        // The pen is 4 wide and runs 2 pixels inside the row, so it covers the outer 4 pixels, up
        // to where the sample begins. Other rows get the same frame in white, which keeps the gap
        // between samples even.
        painter->setPen(QPen(selected ? QColor(Qt::blue) : QColor(Qt::white), 4, Qt::SolidLine, Qt::SquareCap,
                             Qt::MiterJoin));
        painter->drawRect(QRectF(r).adjusted(2, 2, -2, -2));
        painter->restore();
    }

private:
    TdnColorButton *fColor;
};

} // namespace

TFillStyleFrm::TFillStyleFrm(TColor color, int fillStyle, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FillStyleFrm"));
    setWindowTitle(QStringLiteral("Fill Style + Color"));
    PatternList = Named(new QListWidget(this), "PatternList");
    PatternList->setFixedSize(120, 8 * 26 + 4);
    ColorBtn = new TdnColorButton(this);
    ColorBtn->setObjectName(QStringLiteral("ColorBtn"));
    OfferCustomColors(ColorBtn);
    ColorBtn->SetColor(color);
    ColorBtn->OnChange = [this](TdnColorButton *sender) {
        KeepCustomColors(sender);
        // The rows hold no colour of their own, so repainting the viewport brings them up to date.
        PatternList->viewport()->update();
    };
    // A view doesn't take ownership of its delegate, so the list is given as its parent. The
    // delegate reads from ColorBtn, which therefore has to be made first.
    PatternList->setItemDelegate(new TFillStyleDelegate(ColorBtn, PatternList));
    // Shares out the fixed height set above, so it has to come after setFixedSize. With 8 styles,
    // for example, 212 / 8 - 1 gives 25 pixels a row and 200 in all, which leaves some height to
    // spare.
    const int rowHeight = PatternList->height() / FillStyleCount - 1;
    for (int i = 0; i < FillStyleCount; ++i) {
        // An item made with the list as parent adds itself at the end and belongs to the list. It
        // needs no text because the delegate paints the row from its number.
        auto *row = new QListWidgetItem(PatternList);
        row->setSizeHint(QSize(100, rowHeight));
    }
    PatternList->setCurrentRow(std::clamp(fillStyle, 0, FillStyleCount - 1));
    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    OKBtn->setDefault(true);
    auto *right = new QVBoxLayout;
    right->addWidget(ColorBtn);
    right->addStretch(1);
    right->addWidget(OKBtn);
    right->addWidget(CancelBtn);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(PatternList);
    layout->addLayout(right);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- Entries -------------------------------------------------------------------------------

bool ExecuteCrossFillDlg(TldBase &item) { return RunItemDialog<TldCrossFill, TCrossFillFrm>(item); }

// Both arguments serve as the starting choice and as the result. They are written after OK, so a
// cancelled dialog leaves the caller's values as they were.
bool ExecuteFillStyleDlg(TColor &color, std::uint8_t &fillStyle)
{
    TFillStyleFrm form(color, fillStyle, PropertyDialogOwner());
    if (form.exec() != QDialog::Accepted)
        return false;
    color = form.ColorBtn->Color();
    // currentRow() is -1 when no row is current, and that counts as the first style.
    fillStyle = std::uint8_t(std::max(form.PatternList->currentRow(), 0));
    return true;
}

} // namespace wm
