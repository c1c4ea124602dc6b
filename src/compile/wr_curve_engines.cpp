#include "compile/wr_curve_engines.h"

#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/hsv_color_conversion.h"
#include "resources/drawing_tools.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace wm {

namespace {

// Takes the clip off the canvas when drawing ends, also when it throws.
class TUnclipOnExit {
public:
    explicit TUnclipOnExit(TWRDraw &draw) : draw_(draw) {}
    ~TUnclipOnExit() { draw_.UnselectClipRegion(); }
    TUnclipOnExit(const TUnclipOnExit &) = delete;
    TUnclipOnExit &operator=(const TUnclipOnExit &) = delete;

private:
    TWRDraw &draw_;
};

// A line with the canvas pen, its dash pattern started afresh.
void canvasLine(TCanvas &canvas, int x1, int y1, int x2, int y2)
{
    int phase = 0;
    DrawStyledLine(x1, y1, x2, y2, std::max(y1, y2), phase, canvas, canvas.Pen.Style, FromQColor(canvas.Pen.Color),
                   canvas.Pen.Width);
}

// The part of a closed outline between two rows, cut against each of them in
// turn. Whole-pixel regions are built row by row, and the point a curve enters
// from may lie pages above the one drawn.
QPolygon outlineBetweenRows(const QVector<QPoint> &points, int top, int bottom)
{
    const auto cut = [](const QPolygon &outline, int row, bool keepBelow) {
        const auto kept = [row, keepBelow](const QPoint &p) { return keepBelow ? p.y() >= row : p.y() <= row; };
        QPolygon result;
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QPoint &a = outline[i];
            const QPoint &b = outline[(i + 1) % outline.size()];
            if (kept(a))
                result.append(a);
            if (kept(a) != kept(b)) {
                const double t = double(row - a.y()) / double(b.y() - a.y());
                result.append(QPoint(int(std::lround(a.x() + t * (b.x() - a.x()))), row));
            }
        }
        return result;
    };
    return cut(cut(QPolygon(points), top, true), bottom, false);
}

// The winding region of a closed outline between two rows. Qt refuses a
// polygon region over 100,000 rows tall (an empty region, and the memory of its
// edge table kept), which a one-page image of a long log reaches: the outline is
// made into regions a slice of rows at a time.
QRegion outlineRegion(const QVector<QPoint> &points, int top, int bottom)
{
    constexpr int kSliceRows = 50000;
    QRegion region;
    for (int y = top; y < bottom; y += kSliceRows) {
        const QPolygon slice = outlineBetweenRows(points, y, std::min(bottom, y + kSliceRows));
        const QRect extent = slice.boundingRect();
        // An outline without area makes no region.
        if (slice.size() >= 3 && extent.width() > 1 && extent.height() > 1)
            region += QRegion(slice, Qt::WindingFill);
    }
    return region;
}

// The colour of the first band holding row y whose range holds x.
TColor tableColor(const TScaledColors &table, int x, int y, TColor fallback)
{
    for (const TScaledColorItem &band : table) {
        if (y < band.TopY || y > band.BaseY)
            continue;
        for (const TValuecolor &entry : band.Colors)
            if (entry.ValueInside(x))
                return entry.Color;
    }
    return fallback;
}

} // namespace

// ---- One curve ----------------------------------------------------------------------

TWRDrawCurve::TWRDrawCurve(TWRDraw &ADraw, const TCurveDrawSettings &settings)
    : Draw(ADraw), Column(settings.Column), Style(settings.Style), Symbol_size(settings.Symbol_size),
      Symbol_num(settings.Symbol_num), Symbol_color(settings.Symbol_color), Legend(settings.Legend),
      ColorStyle(settings.ColorStyle), TabVert(settings.TabVert), MinColor(settings.MinColor),
      MaxColor(settings.MaxColor), Vertical(settings.Vertical), Table(settings.Table),
      FillLeft2Right(settings.FillLeft2Right), ScaleStyle(settings.ScaleStyle), Pen(settings.Pen),
      BrushColor(settings.BrushColor)
{
}

void TWRDrawCurve::DrawCurve()
{
    if (!Canvas())
        return;
    TUnclipOnExit unclip(Draw);
    Draw.SelectBodyRegion(cBodyBaseDepth);
    switch (Style) {
    case 0: drawLine(); break;
    case 1:
        drawLine();
        drawMarkers();
        break;
    case 2: drawMarkers(); break;
    case 3: drawBlock(); break;
    case 4:
        drawFill(false);
        drawLine();
        break;
    case 5:
        drawFill(false);
        drawLine();
        drawMarkers();
        break;
    case 6:
        drawFill(true);
        drawMarkers();
        break;
    default: break;
    }
}

void DrawCurveLine(TWRDraw &draw, const TldPen &pen, const QVector<QPoint> &points)
{
    if (!draw.Canvas() || pen.Style == psClear || points.size() < 2)
        return;
    DrawStyledPointList(*draw.Canvas(), draw.ScalePenWidth(pen.Width), pen.Style, pen.Color, points, CurveBreakX);
}

void TWRDrawCurve::drawLine() { DrawCurveLine(Draw, Pen, Points); }

void TWRDrawCurve::drawMarkers()
{
    TCanvas &canvas = *Canvas();
    const int a = MulDiv(Column.Right - Column.Left, Symbol_size, 200);
    Draw.SelectBodyRegion(cBodyBaseDepth);
    canvas.Pen.Style = psSolid;
    canvas.Pen.Width = Draw.ScalePenWidth(1);
    for (const QPoint &p : std::as_const(Points)) {
        if (IsCurveBreak(p))
            continue;
        // DrawCurveSymbol may widen the pen for its own shape.
        canvas.Pen.Width = Draw.ScalePenWidth(1);
        DrawCurveSymbol(canvas, Symbol_color, MakeRect(p.x() - a, p.y() - a, p.x() + a, p.y() + a), Symbol_num,
                        false);
    }
}

void TWRDrawCurve::drawBlock()
{
    TCanvas &canvas = *Canvas();
    canvas.Pen.Style = Pen.Style;
    canvas.Pen.Color = ToQColor(Pen.Color);
    canvas.Pen.Width = Draw.ScalePenWidth(Pen.Width);
    for (qsizetype i = 0; i + 1 < Points.size(); ++i) {
        const QPoint p = Points[i];
        const QPoint q = Points[i + 1];
        if (IsCurveBreak(p))
            continue;
        canvasLine(canvas, p.x(), p.y(), p.x(), q.y());
        if (!IsCurveBreak(q))
            canvasLine(canvas, p.x(), q.y(), q.x(), q.y());
    }
}

void TWRDrawCurve::drawFill(bool background)
{
    TCanvas &canvas = *Canvas();
    const int origin = FillLeft2Right ? Column.Left : Column.Right;
    const qsizetype count = Points.size();
    if (count == 0)
        return;
    // One point above the body and one below it are taken along, so the fill runs
    // out of the body at both ends.
    qsizetype i = 0;
    while (i < count - 1 && Points[i].y() < Draw.BodyRect.Top)
        ++i;
    const qsizetype start = std::max<qsizetype>(i - 1, 0);
    while (i < count - 1 && Points[i].y() <= Draw.BodyRect.Bottom)
        ++i;
    const qsizetype end = std::min(i, count - 1);

    canvas.SetSolidBrush(ToQColor(BrushColor));
    canvas.Pen.Style = psClear;
    QVector<QPoint> polygon;
    for (qsizetype k = start; k <= end; ++k) {
        const QPoint p = Points[k];
        if (IsCurveBreak(p)) {
            closePolygon(polygon, origin, background);
            continue;
        }
        if (polygon.isEmpty())
            polygon.append(QPoint(origin, p.y()));
        polygon.append(p);
    }
    closePolygon(polygon, origin, background);
    Draw.SelectBodyRegion(cBodyBaseDepth);
}

void TWRDrawCurve::closePolygon(QVector<QPoint> &polygon, int origin, bool background)
{
    if (polygon.size() > 1) {
        TCanvas &canvas = *Canvas();
        polygon.append(QPoint(origin, polygon.last().y()));
        switch (ColorStyle) {
        case csVariable: {
            TDrawHSV ramp(canvas, MinColor, MaxColor, Column.Right - Column.Left, FillLeft2Right);
            if (Vertical || background)
                ramp.DrawPolygonVertical(polygon, Column, background);
            else
                ramp.DrawPolygon(polygon, Column);
            break;
        }
        case csTable:
            if (TabVert || background)
                tableRows(polygon, origin, background);
            else
                tableClip(polygon);
            break;
        case csSingle:
            canvas.SetSolidBrush(ToQColor(BrushColor));
            canvas.Pen.Style = psClear;
            canvas.Polygon(polygon);
            break;
        }
        // The ramp and the table take the clip off or narrow it; the next polygon is
        // again held to the body.
        Draw.SelectBodyRegion(cBodyBaseDepth);
    }
    polygon.clear();
}

void TWRDrawCurve::tableRows(const QVector<QPoint> &polygon, int origin, bool background)
{
    TCanvas &canvas = *Canvas();
    canvas.Pen.Style = psSolid;
    canvas.Pen.Width = 1;
    const int top = Draw.BodyRect.Top;
    const int bottom = Draw.BodyRect.Bottom;
    const QVector<int> xs = BoundaryXRows(polygon, top, bottom, Column.Left, Column.Right);
    for (int y = top; y <= bottom; ++y) {
        const int x = xs[y - top];
        if (x == NoBoundaryX)
            continue;
        canvas.Pen.Color = ToQColor(tableColor(Table, x, y, BrushColor));
        if (background) {
            canvas.MoveTo(Column.Left, y);
            canvas.LineTo(Column.Right, y);
        } else {
            canvas.MoveTo(origin, y);
            canvas.LineTo(x, y);
        }
    }
}

void TWRDrawCurve::tableClip(const QVector<QPoint> &polygon)
{
    TCanvas &canvas = *Canvas();
    // Narrowed from the body clip, so the fill stays inside the body as well.
    Draw.SelectPolygonRegion(polygon);
    for (const TScaledColorItem &band : std::as_const(Table)) {
        const int top = std::max(band.TopY, Draw.BodyRect.Top);
        const int bottom = std::min(band.BaseY, Draw.BodyRect.Bottom);
        for (const TValuecolor &entry : band.Colors) {
            canvas.SetSolidBrush(ToQColor(entry.Color));
            canvas.FillRect(entry.MinX, top, entry.MaxX, bottom);
        }
    }
}

// ---- Cross fill ---------------------------------------------------------------------

TWRCrossDraw::TWRCrossDraw(TWRDraw &ADraw, const TCrossDrawSettings &settings)
    : PlotLine_1(settings.Curve1.PlotLine), Pen_1(settings.Curve1.Pen), Brush_1(settings.Curve1.Brush),
      FillLeft2Right_1(settings.Curve1.FillLeft2Right),
      CloseX_1(settings.Curve1.FillLeft2Right ? settings.Column.Left : settings.Column.Right),
      PlotLine_2(settings.Curve2.PlotLine), Pen_2(settings.Curve2.Pen), Brush_2(settings.Curve2.Brush),
      FillLeft2Right_2(settings.Curve2.FillLeft2Right),
      CloseX_2(settings.Curve2.FillLeft2Right ? settings.Column.Left : settings.Column.Right),
      Brush(settings.Brush), Column(settings.Column), Draw(ADraw)
{
}

void TWRCrossDraw::paintRegion(const QRegion &region, const TldBrush &brush)
{
    if (brush.Style == bsClear || region.isEmpty() || !Canvas())
        return;
    QPainter &painter = Canvas()->Painter();
    painter.save();
    painter.setClipRegion(region, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const QRect area = region.boundingRect();
    if (brush.Style == bsSolid) {
        painter.fillRect(area, ToQColor(brush.Color));
    } else {
        // Hatches over an opaque white background.
        painter.setBrushOrigin(0, 0);
        painter.fillRect(area, QColor(Qt::white));
        painter.fillRect(area, QBrush(ToQColor(brush.Color), QtBrushStyle(brush.Style)));
    }
    painter.restore();
}

void TWRCrossDraw::DrawCurves()
{
    if (!Canvas())
        return;
    auto closeList = [](QVector<QPoint> &points, int closeX) {
        if (points.isEmpty())
            return;
        const int lastY = points.last().y();
        const int firstY = points.first().y();
        points.append(QPoint(closeX, lastY));
        points.append(QPoint(closeX, firstY));
    };
    closeList(Points_C1, CloseX_1);
    closeList(Points_C2, CloseX_2);

    // The fills stay inside the column's frame and inside the body of the page,
    // above the log's end, like every other column's contents: points beyond
    // the page reach into the margins around the body. Whole-pixel regions, as
    // the outlines of two crossing curves share edges and corners that the
    // floating-point path operations of Qt get wrong (a fill lost or doubled).
    const QRegion &depthClip = Draw.BodyDepthClip();
    const int above = std::min(Column.Top, depthClip.boundingRect().top());
    const QRegion body = depthClip & QRect(Column.Left, above, Column.Right - Column.Left, Column.Bottom - above);
    // Only the rows the painter's device shows: a band of a one-page image holds
    // a small part of a body that may be far taller.
    QRect rows = body.boundingRect();
    if (Canvas()) {
        const QPainter &painter = Canvas()->Painter();
        if (painter.device() && painter.device()->width() > 0 && painter.device()->height() > 0) {
            bool invertible = false;
            const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
            if (invertible)
                rows &= toLogical.mapRect(QRectF(QRect(QPoint(0, 0), QSize(painter.device()->width(), painter.device()->height())))).toAlignedRect();
        }
    }
    const bool shown = !rows.isEmpty();
    rows.adjust(0, -2, 0, 2);
    auto makeRegion = [&body, &rows, shown](const QVector<QPoint> &points, TldBrush &brush) {
        QRegion region;
        if (shown && points.size() >= 3)
            region = outlineRegion(points, rows.top(), rows.bottom()) & body;
        if (region.isEmpty())
            brush.Style = bsClear;
        return region;
    };
    QRegion r1 = makeRegion(Points_C1, Brush_1);
    QRegion r2 = makeRegion(Points_C2, Brush_2);
    QRegion r3;
    if (Points_C1.size() < 3 || Points_C2.size() < 3) {
        Brush.Style = bsClear;
    } else {
        const QRect column(Column.Left, Column.Top, Column.Right - Column.Left, Column.Bottom - Column.Top);
        r3 = r1 & r2 & column;
        if (r3.isEmpty()) {
            Brush.Style = bsClear;
        } else {
            r1 -= r3;
            r2 -= r3;
            if (r1.isEmpty())
                Brush_1.Style = bsClear;
            if (r2.isEmpty())
                Brush_2.Style = bsClear;
        }
    }
    paintRegion(r1, Brush_1);
    paintRegion(r2, Brush_2);
    paintRegion(r3, Brush);

    TUnclipOnExit unclip(Draw);
    Draw.SelectBodyRegion(cBodyBaseDepth);
    auto lineOf = [this](QVector<QPoint> &points, const TldPen &pen) {
        if (points.size() <= 2)
            return;
        points.resize(points.size() - 2);
        DrawCurveLine(Draw, pen, points);
    };
    lineOf(Points_C1, Pen_1);
    lineOf(Points_C2, Pen_2);
}

// ---- Scale labels -------------------------------------------------------------------

int TLegendCompare::Compare(const TLegendRecord &left, const TLegendRecord &right)
{
    if (left.Depth < right.Depth)
        return -1;
    if (left.Depth > right.Depth)
        return 1;
    return 0;
}

TWRCurveLegend::TWRCurveLegend(TWRDraw &ADraw, const TRect &AColumn, const TCurveLegend &ALegend, double AMinVal,
                               double AMaxVal, bool ALinear, bool ALeftMin)
    : Column(AColumn), MinVal(AMinVal), MaxVal(AMaxVal), Linear(ALinear), Draw(ADraw), CL(ALegend), LeftMin(ALeftMin)
{
    if (TCanvas *canvas = Draw.Canvas()) {
        Draw.SetFont(CL.font, false);
        Height = canvas->TextHeight(QStringLiteral("0"));
    }
}

void TWRCurveLegend::DrawLegends()
{
    TCanvas *canvas = Draw.Canvas();
    if (ChangeList.isEmpty() || !canvas)
        return;
    // Records of equal depth keep the order they came in.
    std::stable_sort(ChangeList.begin(), ChangeList.end(), TLegendCompare());

    const int orientation = canvas->Font.Orientation;
    struct TRestore {
        TWRDraw &draw;
        TCanvas &canvas;
        int orientation;
        ~TRestore()
        {
            draw.UnselectClipRegion();
            canvas.Font.Orientation = orientation;
        }
    } restore{Draw, *canvas, orientation};

    canvas->TextAlign = taBottom;
    if (CL.angle != 0)
        canvas->Font.Orientation = -900;
    canvas->Brush.Bitmap = QImage();
    if (CL.Transparency) {
        canvas->Brush.Style = bsClear;
    } else {
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = ToQColor(clWhite);
    }
    Draw.SelectBodyRegion(Draw.LabelClip());

    // The end labels of a linear line keep a digit's width from the column's
    // edges, so that the labels of neighbouring columns cannot run into each
    // other; measured in the legend's font at the output's resolution.
    const int digit = canvas->TextWidth(QStringLiteral("0"));
    // Labels closer than a blank's width read as one number ("1001,000").
    const int blank = std::max(1, canvas->TextWidth(QStringLiteral(" ")));
    // A turned label reads downwards from its x and is a line of text wide.
    const int turnedWidth = canvas->TextHeight(QStringLiteral("0"));
    const auto extent = [&](const QString &label) { return CL.angle != 0 ? turnedWidth : canvas->TextWidth(label); };

    const qint64 width = qint64(Column.Right) - Column.Left;
    // Labels closer than a pixel cannot be told apart: a line carries at most one
    // label per pixel of the column, so a damaged count cannot stall the drawing
    // with billions of texts.
    const int perLine = int(std::min<qint64>(CL.labels, std::max<qint64>(1, width)));
    auto text = [this](double v) { return FloatToStrDec(v, CL.decimals); };
    QVector<int> xs;
    QVector<QString> labels;
    QVector<int> shown;
    // A level line is a line of text tall; a turned one at least that wide.
    const int level = canvas->TextHeight(QStringLiteral("0"));
    // The lines are placed together, then written: each line's labels with
    // where they start across the column, and the row of its depth.
    struct TLine {
        QVector<std::pair<int, QString>> Labels;
        int Row = 0;
        int Top = 0;
    };
    std::vector<TLine> lines;
    std::vector<TPlacedLabel> placed;
    for (const TLegendRecord &rec : std::as_const(ChangeList)) {
        const double lo = rec.MinV;
        const double hi = rec.MaxV;

        // The steps after the first label and the value written at each: equal
        // parts of the range on a linear scale, decades on a logarithmic one.
        int steps = 0;
        double dv = 0.0;
        double start = 0.0;
        if (Linear) {
            // One label per line (or a count from a damaged file) has no step.
            steps = std::max(0, perLine - 1);
            if (steps > 0)
                dv = (hi - lo) / steps;
        } else if (lo > 0.0 && hi > 0.0) {
            // Without two positive ends there are no decades, and under half a
            // decade no step: the first label stands alone.
            const double span = std::log10(hi) - std::log10(lo);
            if (std::isfinite(span))
                steps = int(std::abs(Round(span)));
            start = std::log10(lo);
        }
        const auto valueAt = [&](int k) {
            if (Linear)
                return LeftMin ? lo + k * dv : hi - k * dv;
            return std::pow(10.0, LeftMin ? start + k : start + steps - k);
        };

        // Where each label starts. Linear: from a digit inside the left edge to a
        // digit inside the right one, spread evenly. Logarithmic: from one pixel
        // inside the left edge, a whole-pixel step per decade that brings the
        // last label to the right edge.
        xs.clear();
        labels.clear();
        for (int k = 0; k <= steps; ++k)
            labels.append(text(valueAt(k)));
        const int lastWidth = extent(labels.last());
        if (Linear) {
            const int firstX = Column.Left + digit;
            const double spread = double(Column.Right) - digit - lastWidth - firstX;
            for (int k = 0; k <= steps; ++k)
                xs.append(firstX + (steps > 0 ? int(Round(spread * k / steps)) : 0));
        } else {
            const int firstX = Column.Left + 1;
            const int step = steps > 0 ? int(Round((double(width) - lastWidth - 2) / steps)) : 0;
            for (int k = 0; k <= steps; ++k)
                xs.append(int(std::clamp<qint64>(firstX + qint64(k) * step, INT_MIN / 2, INT_MAX / 2)));
        }

        // Labels written over each other read as other numbers: the first label
        // is always written, the last when it stands clear of the first, and those
        // between only where they stand clear of their written neighbours.
        const auto clear = [&](int left, int right) {
            return qint64(xs[right]) >= qint64(xs[left]) + extent(labels[left]) + blank;
        };
        shown.clear();
        shown.append(0);
        if (steps > 0 && clear(0, steps)) {
            for (int k = 1; k < steps; ++k)
                if (clear(shown.last(), k) && clear(k, steps))
                    shown.append(k);
            shown.append(steps);
        }

        // The line stands above its row, or a turned one reads down from it, as
        // long as its longest label: the page holding its depth writes it whole.
        int rows = level;
        QStringList line;
        for (const int k : std::as_const(shown)) {
            if (CL.angle != 0)
                rows = std::max(rows, canvas->TextWidth(labels[k]));
            line.append(labels[k]);
        }
        const int top = CL.angle != 0 ? rec.Top : rec.Top - rows;
        TLine written{{}, rec.Top, top};
        for (const int k : std::as_const(shown))
            written.Labels.append({xs[k], labels[k]});
        lines.push_back(std::move(written));
        placed.push_back({line.join(QLatin1Char(' ')), rec.Depth, top, rows});
        if (CL.angle == 0)
            std::tie(placed.back().InkTop, placed.back().InkBottom) = canvas->InkRows(placed.back().Text);
    }
    Draw.PlaceLabels(Owner, placed);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!placed[i].Shown)
            continue;
        const int row = lines[i].Row + (placed[i].Top - lines[i].Top);
        // Lines set close together keep their neighbours' ink clear of
        // their background.
        const TClipState clip = canvas->SaveClip();
        if (!CL.Transparency) {
            const auto [from, to] = TWRDraw::LabelBackgroundRows(placed, i);
            canvas->IntersectClip(-(1 << 24), from, 1 << 24, to);
        }
        for (const auto &[x, label] : std::as_const(lines[i].Labels))
            canvas->TextOut(x, row, label);
        canvas->RestoreClip(clip);
    }
}

} // namespace wm
