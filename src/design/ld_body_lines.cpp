/*
 * Draws, places and stores the three line items of the log body, each supplying its grab rules,
 * markers, drag outline and preview to the pattern of the body base. The children bound in
 * DescribeChildren serve both saving and loading. For the scale bar, Xpos is the source of
 * everything else: loading derives it from Location, moves change it, and UpdateBounds then
 * rebuilds the control from the zoomed axis plus the tick and label extents. Code that changes
 * Xpos, ticks, label font or label side must therefore run UpdateBounds before the control's edges
 * are used again.
 */
#include "design/ld_body_lines.h"

#include "design/ld_controller.h"
#include "design/ld_registry.h"
#include "foundation/color_names.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "resources/drawing_tools.h"

#include <QFontMetrics>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>

namespace wm {

namespace {

// The widest reach of a scale bar's control to either side of its axis. Ticks
// and labels come from the file; an unreadable real (-1.7e308) or a label of
// hundreds of digits must make a wide control, never an overflowing one.
constexpr double kReachLimit = 1000000.0;

int HeldPixels(double v)
{
    // NaN is caught first because std::clamp would pass it through, and converting NaN or an
    // out-of-range double to int is undefined.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -kReachLimit, kReachLimit));
}

// Truncation goes toward zero, so for a negative tick end it agrees with the ceiling the preview
// uses: -9.6 gives -9 both ways, and the control's edge meets the drawn tick.
int TruncPixels(double v) { return HeldPixels(std::trunc(v)); }
int CeilPixels(double v) { return HeldPixels(std::ceil(v)); }

// A tick end in screen pixels as the preview and the control measure it.
double TickPixels(double tick) { return tick * ScreenPPI() / 100.0; }

void BlackThinPen(TCanvas &canvas)
{
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = ToQColor(clBlack);
    canvas.Pen.Width = 0;
}

} // namespace

// ---- TldAbsBodyLine ---------------------------------------------------------------------------

TGrabber TldAbsBodyLine::SetGrabber(int X, int Y)
{
    Q_UNUSED(X);
    Q_UNUSED(Y);
    GrabHandle = gMove;
    return GrabHandle;
}

// ---- TldVertLine -------------------------------------------------------------------------------

void TldVertLine::DescribeChildren(TColumnChildren &children)
{
    children.Pen("PEN", ldPen).Bool("MARGINS", IgnoreMargins);
}

bool TldVertLine::LoadFromXML(const TXmlNode &Node)
{
    // Cleared before the base load; DescribeChildren binds no child to EntName, so a name held
    // earlier does not survive a reload.
    EntName.clear();
    return TldAbsBodyLine::LoadFromXML(Node);
}

void TldVertLine::DrawHandles(TCanvas &canvas, const TRect &R)
{
    if (!Controller || !Controller->IsSelected(this))
        return;
    // The markers sit on R.Left because DrawColumn puts the line there, not in the middle of the
    // control.
    for (int y : {R.Top, (R.Top + R.Bottom) / 2, R.Bottom})
        DrawGrabHandle(canvas, R.Left, y);
}

QString TldVertLine::BuildHint()
{
    SetLocation();
    return FormatLocal(QStringLiteral("Body Line: [%.2f]"), {TldController::UnitsToReal(Location.Left)});
}

void TldVertLine::ReportLocation(QStringList &S)
{
    SetLocation();
    S << FormatLocal(QStringLiteral("%.2f"), {TldController::UnitsToReal(Location.Left)});
}

void TldVertLine::DrawXOR()
{
    if (!Controller)
        return;
    Controller->rXOR = rXOR;
    Controller->DrawXORLine(false);
}

void TldVertLine::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    // The dash phase starts at zero on each paint, so the pattern does not depend on what was
    // drawn before.
    int phase = 0;
    DrawStyledLine(R.Left, R.Top, R.Left, R.Bottom, R.Bottom, phase, ACanvas, ldPen.Style, ldPen.Color, ldPen.Width);
}

// ---- TldHorzLine -------------------------------------------------------------------------------

TldHorzLine::TldHorzLine(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    ldPen.MakePen(psSolid, clBlack, 0, 0.0);
}

void TldHorzLine::DescribeChildren(TColumnChildren &children)
{
    // A child absent from the element leaves its field as it was, so the defaults set at
    // construction stand in for it. The chain's order is the order written.
    children.Text("ENTNAME", EntName)
        .Text("GROUP", Group)
        .Pen("PEN", ldPen)
        .Bool("AUTO", AutoInterval)
        .Real("INTERVAL", Interval)
        .Bool("DEPTH", UseDepth);
}

TGrabber TldHorzLine::SetGrabber(int X, int Y)
{
    const TRect b = GetLocalBounds();
    const int m = (b.Top + b.Bottom) / 2 - ScrollPosition().y();
    const int limit = GrabSize().FGSizeSqr;
    // Squared distances are compared with the squared grab size, which needs no root. The left end
    // is tested first, so on a line short enough for both ends to be in reach the left one wins.
    if (DistanceSqr(X, Y, b.Left, m) <= limit)
        GrabHandle = gLeft;
    else if (DistanceSqr(X, Y, b.Right, m) <= limit)
        GrabHandle = gRight;
    else
        GrabHandle = gMove;
    return GrabHandle;
}

void TldHorzLine::DrawHandles(TCanvas &canvas, const TRect &R)
{
    if (!Controller || !Controller->IsSelected(this))
        return;
    const int m = (R.Top + R.Bottom) / 2;
    DrawGrabHandle(canvas, R.Left, m);
    DrawGrabHandle(canvas, R.Right, m);
}

QString TldHorzLine::BuildHint()
{
    const QString name = EntName.isEmpty() ? QStringLiteral("Horizontal Line") : EntName;
    return FormatLocal(QStringLiteral("%s: [%.2f, %.2f]"), {name, TldController::UnitsToReal(Location.Left),
                                                             TldController::UnitsToReal(Location.Right)});
}

void TldHorzLine::DrawXOR()
{
    if (!Controller)
        return;
    const int y = (rXOR.Top + rXOR.Bottom) / 2;
    // Equal top and bottom make the controller's corner-to-corner line level: a rectangle from 0
    // to 200 gives a line at 100.
    Controller->rXOR = TRect{rXOR.Left, y, rXOR.Right, y};
    Controller->DrawXORLine(false);
}

void TldHorzLine::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    const int y = (R.Top + R.Bottom) / 2;
    DrawWavyPenLine(R.Left, y, R.Right, y, ACanvas, ldPen);
}

// ---- TldScalebar: settings and element ---------------------------------------------------------

TldScalebar::TldScalebar(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    TakeLastUsedFont();
}

void TldScalebar::DescribeChildren(TColumnChildren &children)
{
    // The last ordinals, sbTVDabs and llBoth, bound what a load accepts, so a value added after
    // them must move the bound too. ANGLE, DECIMALS and INDEX take any integer; the methods using
    // them handle odd values. Xpos is not listed because it travels in "LOCATION".
    children.Text("ENTNAME", EntName)
        .Ordinal("STYLE", ScaleStyle, sbTVDabs)
        .Real("MAJLEFT", MajTickLeft)
        .Real("MAJRIGHT", MajTickRight)
        .Real("MINLEFT", MinTickLeft)
        .Real("MINRIGHT", MinTickRight)
        .Real("MAJTICK", MajTickInc)
        .Real("MINTICK", MinTickInc)
        .Int("ANGLE", LblAngle)
        .Bool("ADJUST", LblAdjust)
        .Bool("VERTDIP", VertDip)
        .Bool("PLOTLABELS", PlotLabels)
        .Ordinal("LABEL_LOCATION", LblLocation, llBoth)
        .Font("FONT", Font)
        .Int("DECIMALS", Decimals)
        .Bool("CONVERT", Convert)
        .Int("INDEX", ConvertIndex)
        .Real("VALUE", CustomValue)
        .Bool("HIDEAXIS", HideAxis);
}

void TldScalebar::RefreshLocationForSaving()
{
    const int ppi = ScreenPPI();
    // Pixels become thousandths of an inch: at 96 pixels per inch an Xpos of 192 is stored as
    // 2000, and loading turns it back into 192. Left and right are equal, so the width of ticks
    // and labels stays out of the file.
    const int p = MulDiv(Xpos, 1000, ppi);
    Location = TRect{p, 0, p, MulDiv(Height(), 1000, ppi)};
}

bool TldScalebar::LoadFromXML(const TXmlNode &Node)
{
    // Without a location Xpos and the bounds stay untouched. Otherwise the bounds wait until the
    // base has read all children, since they depend on the ticks and the font.
    if (!TldAbsBodyLine::LoadFromXML(Node))
        return false;
    Xpos = MulDiv(Location.Left, ScreenPPI(), 1000);
    // Placed around its axis at the controller's zoom, wide enough for its ticks
    // and labels.
    UpdateBounds();
    return true;
}

double TldScalebar::ConversionFactor() const
{
    if (!Convert)
        return 1.0;
    switch (ConvertIndex) {
    case 1: return 0.3048;
    case 2: return 3.280839895;
    // Passed on as read, so it can be zero, negative or huge; drawTicks rejects the steps that
    // result.
    case 3: return CustomValue;
    default: return 1.0;
    }
}

QString TldScalebar::LabelText(double value) const
{
    return FormatLocal(QStringLiteral("%.*f"), {std::clamp(Decimals, 0, 18), value});
}

// ---- TldScalebar: placement -------------------------------------------------------------------

int TldScalebar::LabelReach() const
{
    // Ten major steps stand for a long label: a step of 100 without conversion measures "1000".
    const QString sample = LabelText(MajTickInc * 10.0 * ConversionFactor());
    TCanvasFont font = Font;
    // Only the copy is scaled, so Font keeps its size at zoom 1. Tick lengths are not zoomed.
    font.Height *= ZoomFactor();
    const QFontMetrics metrics(MakeQFont(font));
    int cx = metrics.horizontalAdvance(sample);
    int cy = metrics.height();
    if (LblAngle != 0)
        std::swap(cx, cy);
    return cx + cy / 4;
}

int TldScalebar::LeftExtent() const
{
    // With ticks reaching to -10 at 96 pixels per inch this is -9; a label reach of 32 on the left
    // makes it -41. The sum is formed in double and held again, so it cannot overflow.
    int reach = TruncPixels(TickPixels(std::min(MajTickLeft, MinTickLeft)));
    if (LblLocation == llLeft || LblLocation == llBoth)
        reach = HeldPixels(double(reach) - LabelReach());
    return reach;
}

int TldScalebar::RightExtent() const
{
    int reach = CeilPixels(TickPixels(std::max(MajTickRight, MinTickRight)));
    if (LblLocation == llRight || LblLocation == llBoth)
        reach = HeldPixels(double(reach) + LabelReach());
    return reach;
}

void TldScalebar::UpdateBounds()
{
    if (!HasParent()) {
        Location.Left = MulDiv(Xpos, 1000, ScreenPPI());
        return;
    }
    // A position from a damaged file must not overflow at a large zoom.
    const int x = int(std::clamp<qint64>(qint64(ZoomFactor()) * Xpos, INT_MIN / 4, INT_MAX / 4));
    const int g = GrabSize().fGSize;
    // Only the axis is multiplied by the zoom, as the extents are already in pixels at the current
    // zoom. The quarter-range clamp leaves room for adding them, each at most a million.
    ResetBounds(TRect{x + LeftExtent(), g, x + RightExtent(), Height() - g});
}

void TldScalebar::OffsetPosition(const QPoint &Offset)
{
    Xpos += Offset.x() / ZoomFactor();
    UpdateBounds();
}

void TldScalebar::SetPosition(const TRect &R)
{
    // Solves the left edge that UpdateBounds computes for Xpos: at zoom 2, a left edge of 159 and
    // an extent of -41 give (159 + 41) / 2 = 100. The width of R is ignored, since ticks and
    // labels determine it.
    Xpos = (R.Left - LeftExtent()) / ZoomFactor();
    UpdateBounds();
}

int TldScalebar::AxisClientX() const
{
    // From zoomed surface to client coordinates: Xpos 100 at zoom 2, scrolled by 50 in a control
    // at 120, gives 30.
    const qint64 x = qint64(ZoomFactor()) * Xpos - ScrollPosition().x() - Left();
    return int(std::clamp<qint64>(x, INT_MIN / 4, INT_MAX / 4));
}

// On a foreign canvas there is no control or scroll offset to subtract, so the axis at zoom 1 is
// used directly.
int TldScalebar::PreviewAxis() const { return PaintsOwnCanvas() ? AxisClientX() : Xpos; }

// ---- TldScalebar: hint, report and preview -----------------------------------------------------

void TldScalebar::DrawHandles(TCanvas &canvas, const TRect &R)
{
    if (!Controller || !Controller->IsSelected(this))
        return;
    const int x = AxisClientX();
    for (int y : {R.Top, (R.Top + R.Bottom) / 2, R.Bottom})
        DrawGrabHandle(canvas, x, y);
}

QString TldScalebar::BuildHint()
{
    const QString name = EntName.isEmpty() ? QStringLiteral("Scalebar") : EntName;
    return FormatLocal(QStringLiteral("%s: [%.2f]"),
                       {name, TldController::UnitsToReal(MulDiv(Xpos, 1000, ScreenPPI()))});
}

void TldScalebar::ReportLocation(QStringList &S)
{
    const int ppi = ScreenPPI();
    S << FormatLocal(QStringLiteral("%.2f"), {ppi > 0 ? double(Xpos) / ppi : 0.0});
}

void TldScalebar::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    // Must precede PreviewAxis, which subtracts the control's left edge that this call may move.
    if (PaintsOwnCanvas())
        UpdateBounds();
    const int x = PreviewAxis();
    BlackThinPen(ACanvas);
    if (!HideAxis) {
        ACanvas.MoveTo(x, R.Top);
        ACanvas.LineTo(x, R.Bottom);
    }

    // The other styles ignore the conversion. The factor changes the tick spacing only; the label
    // values step by MajTickInc unconverted.
    const double f = ScaleStyle == sbDepth || ScaleStyle == sbElevation ? ConversionFactor() : 1.0;
    const int H = R.Bottom - R.Top;

    unsigned leftAlign = taRight | taBottom;
    unsigned rightAlign = taLeft | taBottom;
    TCanvasFont font = PreviewFont(Font);
    // Orientation is in tenths of a degree, and any angle other than 0 and -90 is drawn as 90.
    // Turning the text turns its alignment corner too, so each pair is chosen to keep the text's
    // near side facing the tick.
    if (LblAngle != 0) {
        font.Orientation = LblAngle == -90 ? -900 : 900;
        if (LblAngle == -90) {
            leftAlign = taRight | taTop;
            rightAlign = taRight | taBottom;
        } else {
            leftAlign = taRight | taBottom;
            rightAlign = taRight | taTop;
        }
    }
    const TCanvasFont savedFont = ACanvas.Font;
    ACanvas.Font = font;
    const QString sample = LabelText(MajTickInc * 10.0 * f);
    const int cx = ACanvas.TextWidth(sample);
    const int cy = ACanvas.TextHeight(sample);
    // Centres the label on its tick: half the height for level text, half the sample's width along
    // the tick's vertical for turned text, with the sign following which end the alignment holds.
    const int dy = LblAngle == 0 ? cy / 2 : LblAngle == -90 ? cx / 2 : -(cx / 2);
    const int gap = cy / 4;
    const bool leftLabels = PlotLabels && (LblLocation == llLeft || LblLocation == llBoth);
    const bool rightLabels = PlotLabels && (LblLocation == llRight || LblLocation == llBoth);
    const TBrushStyle savedBrush = ACanvas.Brush.Style;
    ACanvas.Brush.Style = bsClear;

    // A step below a pixel (a flat control, a factor of 0 or below, a minor step
    // far below the major one) would draw without end; such ticks are left out.
    const auto drawTicks = [&](double step, double left, double right, bool labels) {
        // With a step of at least one pixel the loop ends after at most about one pass per pixel
        // row.
        if (!std::isfinite(step) || step < 1.0)
            return;
        const int x1 = HeldPixels(double(x) + CeilPixels(TickPixels(left)));
        const int x2 = HeldPixels(double(x) + CeilPixels(TickPixels(right)));
        const bool rising = ScaleStyle == sbDepth || ScaleStyle == sbTVDabs;
        double value = rising ? 0.0 : 100.0;
        for (int i = 0;; ++i) {
            // Computed from i rather than summed, so rounding does not build up: a step of 49.75
            // from top 0 gives 0, 50, 100, 149 and 199.
            const qint64 y = Round(R.Top + i * step);
            if (y > R.Bottom)
                break;
            ACanvas.MoveTo(x1, int(y));
            ACanvas.LineTo(x2, int(y));
            if (labels) {
                ACanvas.TextAlign = leftAlign;
                if (leftLabels)
                    ACanvas.TextOut(x1 - gap, int(y) + dy, LabelText(value));
                ACanvas.TextAlign = rightAlign;
                if (rightLabels)
                    ACanvas.TextOut(x2 + gap, int(y) + dy, LabelText(value));
            }
            value += rising ? MajTickInc : -MajTickInc;
        }
    };

    // Four steps span the height less one pixel, so at 200 pixels and factor 1 the step is 49.75
    // and the fifth tick lands on 199. A factor of 0.3048 widens it to about 163.
    const double s = std::fabs((H - 1) / (4.0 * f));
    if (MajTickInc > 0)
        drawTicks(s, MajTickLeft, MajTickRight, true);
    if (MinTickInc > 0) {
        // Scaled from the major step so both sets line up: 20 against 100 gives 9.95 pixels, five
        // minor steps to a major one. Without a major step, twenty divisions are assumed.
        const double s2 = MajTickInc > 0 ? s * MinTickInc / MajTickInc : (H - 1) / (20.0 * f);
        drawTicks(s2, MinTickLeft, MinTickRight, false);
    }

    ACanvas.Brush.Style = savedBrush;
    ACanvas.Font = savedFont;
    ACanvas.TextAlign = taLeft | taTop;
}

// ---- Registration --------------------------------------------------------------------------------

} // namespace wm
