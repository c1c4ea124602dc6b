#include "compile/wr_draw.h"

#include "compile/lv_header.h"
#include "compile/wr_records.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "resources/key_list.h"

#include <QPainter>
#include <QPolygon>
#include <QPolygonF>

#include <algorithm>
#include <tuple>
#include <cmath>
#include <utility>

namespace wm {

namespace {

// Rows beyond any canvas; keeps the conversion of a runaway depth defined.
constexpr double kRowLimit = 1e9;

// A region of the pixels left..right-1, top..bottom-1; empty when there are none.
QRegion regionOf(const TRect &r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return QRegion();
    return QRegion(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

int heldRound(double value)
{
    if (std::isnan(value))
        return int(-kRowLimit);
    return int(Round(std::clamp(value, -kRowLimit, kRowLimit)));
}

} // namespace

TRect NormalisedRect(TRect r)
{
    if (r.Right < r.Left)
        std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
    return r;
}

bool RectsTouch(const TRect &a, const TRect &b)
{
    return a.Left <= b.Right && a.Right >= b.Left && a.Top <= b.Bottom && a.Bottom >= b.Top;
}

// ---- Grab size ---------------------------------------------------------------------

int GrabPixelsFor(int ppi) { return ppi > 0 ? ppi / 24 + 1 : 0; }

int GrabUnitsFor(int ppi) { return ppi > 0 ? int(Round(GrabPixelsFor(ppi) * 1000.0 / ppi)) : 0; }

int GrabSizePixels()
{
    static const int value = GrabPixelsFor(ScreenPPI());
    return value;
}

int GrabSizeUnits()
{
    static const int value = GrabUnitsFor(ScreenPPI());
    return value;
}

// ---- GDI+ stand-in ----------------------------------------------------------------------

QPen GDIPlusPen(const TCanvasPen &canvasPen)
{
    QColor color = canvasPen.Color;
    color.setAlpha(255);
    QPen pen(color);
    pen.setWidthF(std::max(1, canvasPen.Width));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Dashes of 3 and dots of 1 pen width with gaps of 1; a round cap adds half a
    // width at either end of each dash, so the pattern is shortened by that.
    constexpr double dot = 0.01;
    switch (canvasPen.Style) {
    case psDash: pen.setDashPattern({2.0, 2.0}); break;
    case psDot: pen.setDashPattern({dot, 2.0}); break;
    case psDashDot: pen.setDashPattern({2.0, 2.0, dot, 2.0}); break;
    case psDashDotDot: pen.setDashPattern({2.0, 2.0, dot, 2.0, dot, 2.0}); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

TGDIPlus::TGDIPlus(TCanvas &canvas) : Pen(GDIPlusPen(canvas.Pen)), canvas_(canvas), painter_(canvas.Painter())
{
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
}

TGDIPlus::~TGDIPlus() { painter_.restore(); }

void TGDIPlus::DrawLines(const QVector<QPointF> &points)
{
    if (points.size() < 2)
        return;
    painter_.setPen(Pen);
    painter_.setBrush(Qt::NoBrush);
    const double margin = Pen.widthF() + 2.0;
    const QRectF reach = QPolygonF(points).boundingRect().adjusted(-margin, -margin, margin, margin);
    canvas_.DrawAsOnSheet(reach, [&](QPainter &p) { p.drawPolyline(points.constData(), int(points.size())); });
}

// ---- Drawing context ----------------------------------------------------------------

TWRDraw::TWRDraw() : fDPI(ScreenPPI()) {}

TWRDraw::~TWRDraw() = default;

int TWRDraw::UnitsToPixels(int u) const { return MulDiv(u, fDPI, 1000); }

QPoint TWRDraw::UnitsToPixels(const QPoint &u) const { return QPoint(UnitsToPixels(u.x()), UnitsToPixels(u.y())); }

TRect TWRDraw::UnitsToPixels(const TRect &u) const
{
    return TRect{UnitsToPixels(u.Left), UnitsToPixels(u.Top), UnitsToPixels(u.Right), UnitsToPixels(u.Bottom)};
}

int TWRDraw::PixelsToUnits(int p) const { return MulDiv(p, 1000, fDPI); }

QPoint TWRDraw::PixelsToUnits(const QPoint &p) const { return QPoint(PixelsToUnits(p.x()), PixelsToUnits(p.y())); }

TRect TWRDraw::PixelsToUnits(const TRect &p) const
{
    return TRect{PixelsToUnits(p.Left), PixelsToUnits(p.Top), PixelsToUnits(p.Right), PixelsToUnits(p.Bottom)};
}

int TWRDraw::ScaleUnitsToPixelsX(int u) const { return MulDiv(u - fOffsetX, fDPI, 1000); }

int TWRDraw::ScaleUnitsToPixelsY(int u) const { return MulDiv(u - fOffsetY, fDPI, 1000); }

QPoint TWRDraw::ScaleUnitsToPixels(const QPoint &u) const
{
    return QPoint(ScaleUnitsToPixelsX(u.x()), ScaleUnitsToPixelsY(u.y()));
}

TRect TWRDraw::ScaleUnitsToPixels(const TRect &u) const { return ScaleUnitRectToScreen(u); }

int TWRDraw::ScalePixelsToUnitsX(int p) const { return PixelsToUnits(p) + fOffsetX; }

int TWRDraw::ScalePixelsToUnitsY(int p) const { return PixelsToUnits(p) + fOffsetY; }

QPoint TWRDraw::ScalePixelsToUnits(const QPoint &p) const
{
    return QPoint(ScalePixelsToUnitsX(p.x()), ScalePixelsToUnitsY(p.y()));
}

TRect TWRDraw::ScalePixelsToUnits(const TRect &p) const { return ScaleScreenToUnitRect(p); }

TRect TWRDraw::ScaleUnitRectToScreen(const TRect &u) const
{
    return TRect{ScaleUnitsToPixelsX(u.Left), ScaleUnitsToPixelsY(u.Top), ScaleUnitsToPixelsX(u.Right),
                 ScaleUnitsToPixelsY(u.Bottom)};
}

TRect TWRDraw::ScaleScreenToUnitRect(const TRect &p) const
{
    return TRect{ScalePixelsToUnitsX(p.Left), ScalePixelsToUnitsY(p.Top), ScalePixelsToUnitsX(p.Right),
                 ScalePixelsToUnitsY(p.Bottom)};
}

int TWRDraw::RealToPixels(double inches) const { return heldRound(inches * fDPI); }

int TWRDraw::DepthToPixels(double depth) const
{
    return heldRound(CurrPageRect.Top + ((depth - CurrPage.Top) / FYScale + CurrPage.BodyStart) * fDPI);
}

double TWRDraw::PixelsToDepth(int row) const
{
    return CurrPage.Top + FYScale * (double(row - CurrPageRect.Top) / fDPI - CurrPage.BodyStart);
}

double TWRDraw::PixelsToLinearDepth(double pixels) const { return pixels / fDPI * FYScale; }

bool TWRDraw::CalculateTopBase(TRect &r, double top, double base) const
{
    // Signed depths: an interval above depth 0 is as real as one below it.
    if (top <= WRMissingLimit || base <= WRMissingLimit)
        return false;
    if (!(top < CurrPage.Base && base > CurrPage.Top && base - top > 0))
        return false;
    r.Top = DepthToPixels(top);
    r.Bottom = DepthToPixels(std::min(base, FTotalDepth));
    return true;
}

int TWRDraw::ScalePenWidth(int w) const
{
    const int screen = ScreenPPI();
    if (fDPI == screen)
        return w;
    const int a = MulDiv(std::max(w, 1), fDPI, screen);
    return a > 1 ? a - 1 : a;
}

double TWRDraw::SetPatternDensity(double density) const
{
    const int screen = ScreenPPI();
    if (fDPI == screen || screen <= 0)
        return density;
    return density * PattFactor * fDPI / screen;
}

void TWRDraw::SetFont(const TCanvasFont &font, bool shrink, bool /*flag*/)
{
    if (!fCanvas)
        return;
    TCanvasFont f = font;
    int points = FontPointSize(font);
    if (shrink && fDPI > ScreenPPI()) {
        // Printer fonts run wider than the screen's; one point less keeps the layout.
        if (points > 0)
            --points;
        else if (points < 0)
            ++points;
    }
    f.Height = -MulDiv(points, fDPI, 72);
    fCanvas->Font = f;
    QPainter &painter = fCanvas->Painter();
    switch (AntiAliasing) {
    case aaNonAntialias: painter.setRenderHint(QPainter::TextAntialiasing, false); break;
    case aaAntiAlias:
    case aaClearType: painter.setRenderHint(QPainter::TextAntialiasing, true); break;
    case aaClearTypeNatural: break;
    }
}

QFontMetrics TWRDraw::MeasureFont(const TCanvasFont &font) const
{
    TCanvasFont f = font;
    f.Height = -MulDiv(FontPointSize(font), fDPI, 72);
    return QFontMetrics(MakeQFont(f));
}

std::unique_ptr<TGDIPlus> TWRDraw::GetGDIPlus()
{
    if (!fCanvas)
        return nullptr;
    return std::make_unique<TGDIPlus>(*fCanvas);
}

bool TWRDraw::LabelDepthOnPage(double depth) const
{
    if (!(depth >= CurrPage.Top))
        return false;
    return depth < CurrPage.Base || (CurrPage.LastPage && depth <= CurrPage.Base);
}

std::pair<int, int> TWRDraw::labelRows(int height) const
{
    // The rows of the body depth clip: the body down to the page's drawn base.
    const int first = BodyMrgnRect.Top;
    int end = std::min(BodyRect.Bottom, DepthToPixels(std::min(CurrPage.Base, FTotalDepth))) + 1;
    // Below the log's end the last page's body is empty: a label with no room
    // above the end line is whole there, next to its depth all the same.
    if (CurrPage.LastPage && end - first < height)
        end = std::max(end, BodyMrgnRect.Bottom);
    return {first, end};
}

std::optional<int> TWRDraw::PlaceLabel(const TWRBase *owner, const QString &text, double depth, int top,
                                       int height) const
{
    const qint64 bottom = qint64(top) + height;
    if (Continuous) {
        // Pieces are printed to be joined: a label stands across a join as it
        // would on one long sheet, each piece drawing its own part of it, and
        // keeps inside the log at its top and its end, which every piece
        // reckons alike. Depths beyond the log's ends are on no piece.
        if (!(depth >= FStartDepth && depth <= FTotalDepth))
            return std::nullopt;
        const int logTop = DepthToPixels(FStartDepth);
        const int logEnd = DepthToPixels(FTotalDepth) + 1;
        if (logEnd - logTop < height) {
            if (LeftOut && owner && LabelDepthOnPage(depth))
                LeftOut->Add(*owner, text, depth, TLabelsLeftOut::lrShortLog);
            return std::nullopt;
        }
        if (bottom > logEnd)
            top = logEnd - height;
        top = std::max(top, logTop);
        if (qint64(top) + height <= BodyMrgnRect.Top || top >= BodyMrgnRect.Bottom)
            return std::nullopt;
        return top;
    }
    if (!LabelDepthOnPage(depth))
        return std::nullopt;
    const auto [first, end] = labelRows(height);
    if (end - first < height) {
        if (LeftOut && owner)
            LeftOut->Add(*owner, text, depth,
                         BodyMrgnRect.Bottom - first < height ? TLabelsLeftOut::lrShortBody
                                                              : TLabelsLeftOut::lrShortDepths);
        return std::nullopt;
    }
    if (bottom > end)
        top = end - height;
    return std::max(top, first);
}

void TWRDraw::PlaceLabels(const TWRBase *owner, std::vector<TPlacedLabel> &labels) const
{
    for (TPlacedLabel &label : labels) {
        label.Wanted = label.Top;
        const std::optional<int> top = PlaceLabel(owner, label.Text, label.Depth, label.Top, label.Height);
        label.Shown = top.has_value();
        if (top)
            label.Top = *top;
    }
    SetLabelsApart(owner, labels);
}

void TWRDraw::SetLabelsApart(const TWRBase *owner, std::vector<TPlacedLabel> &labels) const
{
    if (Continuous)
        return;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i].Shown)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&labels](std::size_t a, std::size_t b) {
        const TPlacedLabel &l = labels[a], &r = labels[b];
        return std::tie(l.Lane, l.Top, l.Depth) < std::tie(r.Lane, r.Top, r.Depth);
    });
    const auto inkOf = [](const TPlacedLabel &label) {
        return label.InkBottom > label.InkTop ? std::pair<int, int>{label.InkTop, label.InkBottom}
                                              : std::pair<int, int>{0, label.Height};
    };
    // A page break cuts what the log on one sheet would give a label: the
    // rows PlaceLabel kept it inside, or the room to move up or down.
    const bool breakAbove = CurrPage.Top > FStartDepth + 1e-9;
    const bool breakBelow = !CurrPage.LastPage;
    // Inks set apart keep a blank row between them (a few at print
    // resolutions), so that one's descenders do not run into the other.
    const int gap = std::max(1, int(std::lround(DPI() / 96.0)));
    // The labels of the lane kept so far, in order down the page, each with
    // the highest top it may take: its own height above where it was
    // placed, its ink inside the rows the page writes labels in.
    struct TKept {
        TPlacedLabel *Label;
        qint64 Highest;
        int InkTop, InkBottom; // InkBottom with the blank rows below
        bool HighestCut; // by the page break above
        qint64 InkEnd() const { return qint64(Label->Top) + InkBottom; }
    };
    std::vector<TKept> kept;
    int lane = 0;
    for (const std::size_t i : order) {
        TPlacedLabel &label = labels[i];
        if (kept.empty() || label.Lane != lane) {
            kept.clear();
            lane = label.Lane;
        }
        const auto [first, end] = labelRows(label.Height);
        const auto [inkTop, inkBottom] = inkOf(label);
        const qint64 placed = label.Top;
        // A column that placed its label itself may have put it beyond them.
        const qint64 highest = std::min(placed, std::max<qint64>(qint64(first) - inkTop, placed - label.Height));
        const qint64 lowest =
            std::max(placed, std::min<qint64>(qint64(end) - inkBottom, placed + label.Height));
        const bool highestCut = breakAbove && qint64(first) - inkTop > placed - label.Height;
        const bool lowestCut = breakBelow && qint64(end) - inkBottom < placed + label.Height;
        const qint64 clear = kept.empty() ? highest : kept.back().InkEnd() - inkTop;
        if (clear <= lowest) {
            label.Top = int(std::max(placed, clear));
            kept.push_back({&label, highest, inkTop, inkBottom + gap, highestCut});
            continue;
        }
        // Those above move up for it as far as they must, standing on it as
        // low as it may go, each no further than its own rows allow.
        qint64 limit = lowest + inkTop; // the first row of its ink
        std::size_t moved = kept.size();
        bool fits = true;
        bool cut = lowestCut || (label.Wanted > placed && breakBelow) || (label.Wanted < placed && breakAbove);
        while (moved > 0 && kept[moved - 1].InkEnd() > limit) {
            --moved;
            const TKept &up = kept[moved];
            const qint64 top = limit - up.InkBottom;
            if (top < up.Highest) {
                fits = false;
                cut = cut || up.HighestCut;
                break;
            }
            limit = top + up.InkTop;
        }
        if (!fits) {
            // Labels too many for the rows beside their depths stand where
            // PlaceLabel put them, as the log on one sheet has them; one that
            // a page break leaves no room is left out.
            if (cut) {
                label.Shown = false;
                if (LeftOut && owner)
                    LeftOut->Add(*owner, label.Text, label.Depth, TLabelsLeftOut::lrCrowded);
            }
            continue;
        }
        qint64 below = lowest + inkTop;
        for (std::size_t k = kept.size(); k > moved; --k) {
            TKept &up = kept[k - 1];
            up.Label->Top = int(std::min<qint64>(up.Label->Top, below - up.InkBottom));
            below = qint64(up.Label->Top) + up.InkTop;
        }
        label.Top = int(lowest);
        kept.push_back({&label, highest, inkTop, inkBottom + gap, highestCut});
    }
}

std::pair<int, int> TWRDraw::LabelBackgroundRows(const std::vector<TPlacedLabel> &labels, std::size_t index)
{
    const auto ink = [](const TPlacedLabel &label) {
        return label.InkBottom > label.InkTop
                   ? std::pair<qint64, qint64>{qint64(label.Top) + label.InkTop, qint64(label.Top) + label.InkBottom}
                   : std::pair<qint64, qint64>{label.Top, qint64(label.Top) + label.Height};
    };
    const TPlacedLabel &own = labels[index];
    const auto [top, bottom] = ink(own);
    // No neighbour: as far as any sheet reaches.
    qint64 from = -(qint64(1) << 24), to = qint64(1) << 24;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i == index || !labels[i].Shown || labels[i].Lane != own.Lane)
            continue;
        const auto [otherTop, otherBottom] = ink(labels[i]);
        if (otherBottom <= top)
            from = std::max(from, (otherBottom + top + 1) / 2);
        else if (otherTop >= bottom)
            to = std::min(to, (bottom + otherTop) / 2);
    }
    return {int(from), int(to)};
}

TClipType TWRDraw::LabelClip() const { return Continuous ? cBodyBaseDepth : cBodyWithMargin; }

double TWRDraw::LabelReach(int rows) const { return Continuous ? PixelsToLinearDepth(std::max(rows, 0)) : 0.0; }

void TLabelsLeftOut::Add(const TWRBase &owner, const QString &text, double depth, TReason reason)
{
    TOwner &labels = Owners[&owner];
    if (labels.Count == 0 || depth < labels.FirstDepth) {
        labels.FirstDepth = depth;
        labels.First = text;
    }
    ++labels.Count;
    labels.Reasons |= reason;
}

int TWRDraw::FooterOffset() const
{
    const double dpi = DPI();
    return int(std::trunc(CurrPage.FooterTop * dpi - CurrPage.BaseMargin * dpi));
}

void TWRDraw::SetBodyClipRegions(const TRect &r)
{
    const double s = CurrPage.BodyStart;
    double e = CurrPage.BodyEnd;
    const double m = CurrPage.Margin;
    // A page the custom length cuts short keeps the full body height, but the
    // depths below its base are the next page's: texts and lines of intervals
    // further down would show twice, in the empty part of this page as well.
    // The page that reaches the end of the log keeps its full body for the
    // texts that run on past the end.
    const double shown = s + (CurrPage.Base - CurrPage.Top) / FYScale;
    const double logEnd = std::min(FTotalDepth, CalcDepth);
    const bool cutShort = !CurrPage.LastPage && CurrPage.Base < logEnd - 1e-7 && shown < e - 1e-7;
    if (cutShort)
        e = shown;
    // Nor does such a page keep a margin below its base depth: a line drawn
    // into it, a contact just below the base, is the next page's and would be
    // drawn on both.
    BodyRect = TRect{r.Left, r.Top + RealToPixels(s - m), r.Right,
                     r.Top + (cutShort ? RealToPixels(e) + 1 : RealToPixels(e + m))};
    BodyMrgnRect = TRect{r.Left, r.Top + RealToPixels(s), r.Right, r.Top + RealToPixels(e) + 1};
    if (CurrPage.Continuous && CurrPage.footer != fNone) {
        // The last piece of a continuous log keeps the full body height, and its
        // footer follows the content: what runs on below the content (frames,
        // lines through the margins, texts pushed below the end) stops at the
        // footer instead of crossing it.
        const int footer = r.Top + FooterOffset();
        for (TRect *body : {&BodyRect, &BodyMrgnRect})
            body->Bottom = std::max(body->Top, std::min(body->Bottom, footer));
    }
    TRect depthRect = BodyMrgnRect;
    depthRect.Bottom = std::min(BodyRect.Bottom, DepthToPixels(std::min(CurrPage.Base, FTotalDepth))) + 1;
    TRect calcRect = BodyMrgnRect;
    calcRect.Bottom = std::min(BodyRect.Bottom, DepthToPixels(std::min(CurrPage.Base, CalcDepth))) + 1;
    fBodyClip = regionOf(BodyRect);
    fBodyClipMrgn = regionOf(BodyMrgnRect);
    fBodyDepthClip = regionOf(depthRect);
    fCalcDepthClip = regionOf(calcRect);
    fHasRegions = true;
}

QRegion TWRDraw::regionFor(TClipType clip) const
{
    switch (clip) {
    case cBodyNoMargin: return fBodyClip;
    case cBodyWithMargin: return fBodyClipMrgn;
    case cBodyBaseDepth: return fBodyDepthClip;
    case cCalcDepth: return fCalcDepthClip;
    }
    return QRegion();
}

void TWRDraw::SelectBodyRegion(TClipType clip)
{
    if (!fCanvas)
        return;
    if (!fHasRegions) {
        UnselectClipRegion();
        return;
    }
    QPainter &painter = fCanvas->Painter();
    const QRegion region = regionFor(clip);
    if (region.isEmpty()) {
        // A clip of no pixels: an empty rectangle keeps everything out.
        painter.setClipRect(QRect(), Qt::ReplaceClip);
        return;
    }
    painter.setClipRegion(region, Qt::ReplaceClip);
}

void TWRDraw::SelectPolygonRegion(const QVector<QPoint> &points)
{
    if (!fCanvas)
        return;
    QPainter &painter = fCanvas->Painter();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF(QPolygon(points)));
    path.closeSubpath();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Inside a clipped body the polygon must not reach past the body's edges.
    painter.setClipPath(path, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void TWRDraw::UnselectClipRegion()
{
    if (fCanvas)
        fCanvas->Painter().setClipping(false);
}

void TWRDraw::DeleteBodyClipRegions()
{
    UnselectClipRegion();
    fBodyClip = QRegion();
    fBodyClipMrgn = QRegion();
    fBodyDepthClip = QRegion();
    fCalcDepthClip = QRegion();
    fHasRegions = false;
}

bool TWRDraw::Visible(const TRect &r) const { return RectsTouch(r, FViewRect); }

void TWRDraw::SetViewRect(const TRect &r) { FViewRect = NormalisedRect(r); }

bool TWRDraw::beginRubber(int width, TPenStyle style)
{
    if (!fCanvas)
        return false;
    fCanvas->Pen.Color = ToQColor(0x800000);
    fCanvas->Pen.Width = width;
    fCanvas->Pen.Style = style;
    fCanvas->SetClearBrush();
    fCanvas->Painter().setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    return true;
}

void TWRDraw::endRubber() { fCanvas->Painter().setCompositionMode(QPainter::CompositionMode_SourceOver); }

void TWRDraw::RubberRect(const TRect &r)
{
    if (!beginRubber(2, psSolid))
        return;
    fCanvas->Rectangle(r);
    endRubber();
}

void TWRDraw::RubberLine(const QPoint &p0, const QPoint &p1)
{
    if (!beginRubber(0, psDot))
        return;
    fCanvas->MoveTo(p0.x(), p0.y());
    fCanvas->LineTo(p1.x(), p1.y());
    endRubber();
}

void TWRDraw::RubberPolyline(const QVector<QPoint> &points, int lastIndex)
{
    const int count = std::min(lastIndex + 1, int(points.size()));
    if (count < 2 || !beginRubber(0, psDot))
        return;
    fCanvas->Polyline(points.constData(), count);
    endRubber();
}

void TWRDraw::RubberPolygon(const QVector<QPoint> &points, int lastIndex)
{
    const int count = std::min(lastIndex + 1, int(points.size()));
    if (count < 2 || !beginRubber(0, psDot))
        return;
    fCanvas->Polygon(points.constData(), count);
    endRubber();
}

void TWRDraw::UpdateKeywords()
{
    TDNA *settings = DNA;
    if (!settings || !KeyWordList)
        return;
    const QString file = settings->GetWrKeyWords();
    if (QString::compare(KeyWordList->CurrFile, file, Qt::CaseInsensitive) != 0)
        KeyWordList->LoadKeysFromFile(file);
}

int TWRDraw::PageNumber(int row) const
{
    if (PageHeight <= 0)
        return 1;
    return int(std::floor(double(PixelsToUnits(row)) / PageHeight)) + 1;
}

QString TWRDraw::MouseStatus(int x, int y) const
{
    const int page = PageNumber(y);
    double px = (PixelsToUnits(x) - HorzMargin) / 1000.0;
    double py = (PixelsToUnits(y) - VertMargin - double(page - 1) * PageHeight) / 1000.0;
    const bool inches = DNA ? DNA->Inches : true;
    if (!inches) {
        px *= 2.54;
        py *= 2.54;
    }
    return FormatLocal(QStringLiteral("Page=%d %.2f, %.2f"), {page, px, py});
}

} // namespace wm
