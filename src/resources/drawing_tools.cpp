/*
 * Draws styled lines, outlines and curve markers onto a TCanvas. Solid lines use the canvas pen,
 * while dashed ones go through TDashStepper, which walks the pixels of each segment and stamps
 * those the pattern admits with the brush colour. The number of steps taken, the phase, travels
 * from segment to segment so that the pattern runs on over joints. Wavy lines get their points
 * from TWaveRun and are painted through DrawAsOnSheet with a QPen of their own. The one setting
 * kept between calls is the shortcuts switch, which here decides whether a solid point list is
 * stroked in runs or pair by pair.
 */
#include "resources/drawing_tools.h"

#include "foundation/dn_math.h"
#include "platform/line_dda.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

namespace wm {

namespace {

// Relies on the four dash styles having consecutive ordinals; psSolid and values past psDashDotDot
// fall outside.
bool isDashStyle(TPenStyle style) { return int(style) >= int(psDash) && int(style) <= int(psDashDotDot); }

// The logical area the painter's device shows, widened by margin; false when it
// cannot be told.
bool visibleArea(TCanvas &canvas, double margin, QRectF &area)
{
    // On false the callers draw the whole line, which costs time but loses nothing.
    if (!LogicalDeviceRect(canvas.Painter(), area))
        return false;
    area.adjust(-margin, -margin, margin, margin);
    return true;
}

// The pattern test and the painting of one dash step.
class TDashStepper {
public:
    TDashStepper(TCanvas &canvas, TPenStyle style, int width, int phase)
        : canvas_(canvas), style_(style), half_(width / 2), odd_(width % 2), phase_(phase)
    {
        // Widths 0 and 1 have half_ 0 and step in units of one pixel; a wider line uses its width
        // as the unit. The pattern repeats after 12 units, so at width 3 after 36 steps.
        unit_ = half_ > 0 ? width : 1;
        period_ = 12 * std::int64_t(unit_);
    }

    int Phase() const
    {
        // Reducing by period_ moves no style's pattern, because the shorter repeat of psDot, 2
        // units, divides the 12.
        if (phase_ >= std::numeric_limits<int>::min() && phase_ <= std::numeric_limits<int>::max())
            return int(phase_);
        // Only the place in the pattern matters to the next segment.
        return int(positiveMod(phase_, period_));
    }

    void Segment(int x1, int y1, int x2, int y2)
    {
        TLineDDA line(x1, y1, x2, y2);
        std::int64_t first = 0;
        std::int64_t last = line.Count();
        // Steps off the device are counted but not painted, so a line with far-away
        // ends costs no more than the part that shows.
        QRectF area;
        // The margin keeps dots whose centre lies just off the device but whose edge still shows:
        // a dot reaches half_ + odd_ pixels to the left of its step and above it.
        if (visibleArea(canvas_, half_ + odd_ + 2, area)) {
            const double lo = line.XMajor() ? area.left() : area.top();
            const double hi = line.XMajor() ? area.right() : area.bottom();
            // Only the major axis limits the range, rounded outwards. Without a known area, first
            // and last still span the whole line.
            line.StepsWithin(std::int64_t(std::floor(lo)), std::int64_t(std::ceil(hi)), first, last);
        }
        // The steps skipped here, those counted in step() and those added after the loop make up
        // line.Count(). With 100 steps of which 30 to 49 show, that is 30 + 20 + 50.
        phase_ += first;
        if (first < last) {
            for (line.Seek(first); line.Step() < last; line.Next())
                step(line.X(), line.Y());
        }
        phase_ += line.Count() - last;
        // Brings the count back into the range of an int, so it cannot grow without bound over
        // many segments.
        phase_ = Phase();
    }

private:
    static std::int64_t positiveMod(std::int64_t a, std::int64_t m)
    {
        // The remainder takes the sign of a: -1 % 12 is -1, which becomes 11, so a negative phase
        // still has a place in the pattern.
        const std::int64_t r = a % m;
        return r < 0 ? r + m : r;
    }

    // m is the place within the 12 units. At width 1, psDash paints places 0 to 6 and skips 7 to
    // 11. At width 3, psDashDot stamps places 0 to 24 and then place 30 alone: a single stamp is
    // already as wide as the line, so a dot needs just one step.
    bool passes() const
    {
        const std::int64_t u = unit_;
        const std::int64_t m = positiveMod(phase_, period_);
        switch (style_) {
        case psDash: return m <= 6 * u;
        case psDot: return positiveMod(phase_, 2 * u) == 0;
        case psDashDot: return m <= 8 * u || m == 10 * u;
        case psDashDotDot: return m <= 6 * u || m == 8 * u || m == 10 * u;
        default: return false;
        }
    }

    void step(int x, int y)
    {
        const bool paint = passes();
        // Counted before the early return, since gaps are part of the pattern too.
        ++phase_;
        if (!paint)
            return;
        // Widths 0 and 1 set one pixel, width 2 stamps a small rectangle with its corner on the
        // step, and wider lines use dot(). The rectangle counts on the callers having set the pen
        // to psClear, or an outline would be added.
        if (half_ < 1)
            canvas_.SetPixel(x, y, canvas_.Brush.Color);
        else if (half_ == 1 && odd_ == 0)
            canvas_.Rectangle(x, y, x + 2, y + 2);
        else
            dot(x, y);
    }

    // The ellipse bounded by (x - Half - Odd, y - Half - Odd) and (x + Half + 1,
    // y + Half + 1). Drawn without an outline, the original fill also leaves out the
    // box's last column and row, so the dot is exactly as wide as the line: the pixels
    // of the Width-square whose centres lie in its inscribed circle, one span a row.
    void dot(int x, int y)
    {
        // The rows are worked out once, at the first dot, because the width is fixed for the
        // stepper's life. At width 4, r is 2: the top row has dy -1.5 and reach 1.32, giving
        // columns 1 to 2, and the next has dy -0.5 and reach 1.94, giving columns 0 to 3.
        if (spans_.isEmpty()) {
            const int size = 2 * half_ + odd_;
            const double r = size / 2.0;
            for (int j = 0; j < size; ++j) {
                const double dy = j + 0.5 - r;
                const double reach = std::sqrt(std::max(0.0, r * r - dy * dy));
                // Columns i with |i + 0.5 - r| <= reach.
                const int from = int(std::ceil(r - reach - 0.5));
                const int to = int(std::floor(r + reach - 0.5));
                spans_.append(QPoint(from, to));
            }
        }
        QPainter &painter = canvas_.Painter();
        const int left = x - half_ - odd_, top = y - half_ - odd_;
        for (int j = 0; j < spans_.size(); ++j) {
            const QPoint span = spans_[j];
            if (span.y() >= span.x())
                painter.fillRect(QRect(left + span.x(), top + j, span.y() - span.x() + 1, 1), canvas_.Brush.Color);
        }
    }

    TCanvas &canvas_;
    TPenStyle style_;
    int half_;
    int odd_;
    int unit_ = 1;
    std::int64_t period_ = 12;
    // Wider than the int passed in and out, so that a whole segment's steps can be added before
    // Phase() reduces the sum.
    std::int64_t phase_;
    QVector<QPoint> spans_; // first and last column of the dot, per row
};

// The colour's own red, green and blue bytes, opaque.
QColor opaqueRgb(TColor color)
{
    // Red is the lowest byte, and the top byte is dropped: 0x010000FF gives pure red.
    const quint32 c = quint32(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A wavy line from its left end: the run across and down, and its number of
// points, six for every five pixels across.
struct TWaveRun {
    int X1;
    int Y1;
    double Dx;
    double Dy;
    int N;

    TWaveRun(int x1, int y1, int x2, int y2)
    {
        // With the left end first, Dx is never negative, and neither end order changes the wave.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        X1 = x1;
        Y1 = y1;
        // Subtracted as doubles, since the difference of two far-apart ints may not fit an int.
        Dx = double(x2) - x1;
        Dy = double(y2) - y1;
        // Dx 5 gives 6 points and Dx 1 gives a single one, too few for a wave. The cap keeps the
        // cast to int within range.
        N = MulDiv(int(std::min<double>(Dx, std::numeric_limits<int>::max())), 12, 10);
    }

    // Needs N above 0. i stops at N - 1, so the last point lies one step short of the end: Dx 50
    // gives N 60 and a last x of X1 + 49.17. The sine takes x on the canvas, not the distance from
    // the start, so two lines meeting at one x are at the same place in the wave. One wave is
    // about 7.5 pixels long.
    QPointF Point(int i, double waveAmp) const
    {
        const float x = float(X1 + i * Dx / N);
        const double y = Y1 + i * Dy / N + waveAmp * std::sin(x / 1.2) * std::numbers::pi / 3;
        return QPointF(x, float(y));
    }
};

} // namespace

void DrawStyledLine(int x1, int y1, int x2, int y2, int bottom, int &phase, TCanvas &canvas, TPenStyle style,
                    TColor color, int width)
{
    // The cut comes before any stepping, so the part above 0 does not count in phase: a segment
    // from -40 starts its pattern at 0 with the phase handed in.
    if (x1 == x2) {
        if (y1 <= 0)
            y1 = 0;
        if (y2 >= bottom)
            y2 = bottom;
    }
    canvas.SetSolidBrush(ToQColor(color));
    if (style == psSolid) {
        canvas.Pen.Color = ToQColor(color);
        canvas.Pen.Width = width;
        canvas.Pen.Style = psSolid;
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    } else if (isDashStyle(style)) {
        // The stamps are filled shapes in the brush colour set above, and a visible pen would
        // outline each of them. The pen gets the line's style again once the segment is done.
        canvas.Pen.Style = psClear;
        TDashStepper stepper(canvas, style, width, phase);
        stepper.Segment(x1, y1, x2, y2);
        phase = stepper.Phase();
        canvas.Pen.Style = style;
    } else {
        canvas.Pen.Style = style;
    }
}

void DrawStyledPolyline(const QVector<QPoint> &points, int bottom, TCanvas &canvas, TPenStyle style, TColor color,
                        int width)
{
    int phase = 0;
    // Starts at 1 because a segment needs the point before it; an empty or one-point list draws
    // nothing.
    for (qsizetype i = 1; i < points.size(); ++i)
        DrawStyledLine(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), bottom, phase, canvas,
                       style, color, width);
}

namespace {
std::atomic<bool> shortcuts{true};
} // namespace

void SetDrawingShortcuts(bool on) { shortcuts.store(on); }

// Relaxed order is enough, because the flag guards no other data.
bool DrawingShortcuts() { return shortcuts.load(std::memory_order_relaxed); }

void ReduceToPixelRows(QVector<QPoint> &points)
{
    // Points of one row lie on one horizontal line: the path over them covers
    // the stretch between the row's least and greatest X, whatever order it
    // visits them in. The first and last keep the line's way in and out.
    qsizetype out = 0;
    const qsizetype n = points.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype end = i + 1;
        qsizetype lo = i, hi = i;
        while (end < n && points[end].y() == points[i].y()) {
            // Strict comparisons keep the earliest of equal extremes.
            if (points[end].x() < points[lo].x())
                lo = end;
            if (points[end].x() > points[hi].x())
                hi = end;
            ++end;
        }
        // Copied before anything is written: the list is rewritten in place, and out may already
        // stand on this row's own entries. It cannot pass them, as a row never gives back more
        // points than it had.
        const QPoint first = points[i], last = points[end - 1];
        const QPoint low = points[lo], high = points[hi];
        points[out++] = first;
        if (end - i > 2) {
            // The extremes go out in the order the path met them. One row with X 5, 6, 2, 3, 9, 7,
            // 8 becomes 5, 2, 9, 8. An extreme equal to the first or last point is left out, so it
            // is not stored twice.
            if (lo < hi) {
                if (low != first)
                    points[out++] = low;
                if (high != last)
                    points[out++] = high;
            } else {
                if (high != first)
                    points[out++] = high;
                if (low != last)
                    points[out++] = low;
            }
        }
        // A row of one point has been written already as first.
        if (end - i > 1)
            points[out++] = last;
        i = end;
    }
    points.resize(out);
}

void DrawStyledPointList(TCanvas &canvas, int width, TPenStyle style, TColor color, const QVector<QPoint> &points,
                         int minX)
{
    // Index i stands for the pair ending at point i, so it must be at least 1.
    auto drawn = [&](qsizetype i) { return points[i - 1].x() > minX && points[i].x() > minX; };
    if (style == psSolid) {
        canvas.Pen.Width = width;
        canvas.Pen.Style = psSolid;
        canvas.Pen.Color = ToQColor(color);
        if (!DrawingShortcuts()) {
            for (qsizetype i = 1; i < points.size(); ++i) {
                if (!drawn(i))
                    continue;
                canvas.MoveTo(points[i - 1].x(), points[i - 1].y());
                canvas.LineTo(points[i].x(), points[i].y());
            }
            return;
        }
        // Unbroken runs go as one line each: a wide pen stroked segment by segment
        // rounds two caps per sample, which costs more than the rest of the page.
        QVector<QPoint> run;
        const auto flush = [&] {
            // Thin lines keep all their points; only wide strokes are reduced to rows.
            if (width > 1)
                ReduceToPixelRows(run);
            if (run.size() >= 2)
                canvas.Polyline(run.constData(), int(run.size()));
            // Puts the pen position at the end of the run, where the LineTo calls of the
            // pair-by-pair way leave it.
            if (!run.isEmpty())
                canvas.MoveTo(run.back().x(), run.back().y());
            run.clear();
        };
        for (qsizetype i = 1; i < points.size(); ++i) {
            if (!drawn(i)) {
                flush();
                continue;
            }
            // The first pair of a run brings both its points, later pairs only their right one.
            if (run.isEmpty())
                run.append(points[i - 1]);
            run.append(points[i]);
        }
        // The last run has no break after it that would draw it.
        flush();
        return;
    }
    if (isDashStyle(style)) {
        canvas.Pen.Style = psClear;
        canvas.SetSolidBrush(ToQColor(color));
        // One stepper serves all pairs, so the phase and the computed dot rows carry over.
        TDashStepper stepper(canvas, style, width, 0);
        for (qsizetype i = 1; i < points.size(); ++i)
            if (drawn(i))
                stepper.Segment(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y());
    }
    // Reached for dashed styles and for those that draw nothing; the solid branch has returned
    // with the brush untouched.
    canvas.Brush.Style = bsClear;
}

void DrawStyledRect(const TRect &rect, TCanvas &canvas, TPenStyle style, TColor color, int width, bool filled,
                    TColor fillColor)
{
    if (filled) {
        canvas.SetSolidBrush(ToQColor(fillColor));
        canvas.FillRect(rect);
    }
    int phase = 0;
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // Each side leaves out its end pixel and the next side starts on it, so no corner counts twice
    // in the phase. Passing b as the bottom keeps the right side whole at its lower end.
    DrawStyledLine(l, t, r, t, b, phase, canvas, style, color, width);
    DrawStyledLine(r, t, r, b, b, phase, canvas, style, color, width);
    DrawStyledLine(r, b, l, b, b, phase, canvas, style, color, width);
    DrawStyledLine(l, b, l, t, b, phase, canvas, style, color, width);
}

QVector<QPointF> WavyLinePoints(int x1, int y1, int x2, int y2, double waveAmp)
{
    const TWaveRun run(x1, y1, x2, y2);
    QVector<QPointF> points;
    // An empty list is the caller's sign to draw a straight line.
    if (run.N < 2)
        return points;
    points.reserve(run.N);
    for (int i = 0; i < run.N; ++i)
        points.append(run.Point(i, waveAmp));
    return points;
}

void DrawWavyPenLine(int x1, int y1, int x2, int y2, TCanvas &canvas, const TldPen &pen)
{
    const TWaveRun run(x1, y1, x2, y2);
    const int n = run.N;
    const double dx = run.Dx;

    QPen qpen(opaqueRgb(pen.Color));
    // A negative width becomes 0, which Qt draws as a one-pixel line at any scale.
    qpen.setWidth(std::max(0, pen.Width));
    switch (pen.Style) {
    case psDash: qpen.setStyle(Qt::DashLine); break;
    case psDot: qpen.setStyle(Qt::DotLine); break;
    case psDashDot: qpen.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: qpen.setStyle(Qt::DashDotDotLine); break;
    default: qpen.setStyle(Qt::SolidLine); break;
    }
    // Round dash ends; a solid line keeps its flat ends.
    qpen.setCapStyle(qpen.style() == Qt::SolidLine ? Qt::FlatCap : Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);

    QVector<QPointF> points;
    const bool wavy = n >= 2 && pen.IsWavy();
    if (wavy) {
        int first = 0;
        int last = n - 1;
        // Only the stretch that shows is built, so a line far off the device costs little.
        QRectF area;
        if (dx > 0 && visibleArea(canvas, pen.Width + 2, area)) {
            const double perPoint = dx / n;
            // Turns an x back into a point index, with one spare point on either side. With Dx 600
            // and N 720 a step is 0.833 pixels, so an area starting 100 pixels into the line gives
            // 120 - 1 = 119. Clamping as doubles keeps the casts within range.
            first = int(std::clamp(std::floor((area.left() - run.X1) / perPoint) - 1, 0.0, double(n - 1)));
            last = int(std::clamp(std::ceil((area.right() - run.X1) / perPoint) + 1, 0.0, double(n - 1)));
        }
        points.reserve(last - first + 1);
        for (int i = first; i <= last; ++i)
            points.append(run.Point(i, pen.WaveAmp));
        // A line wholly to one side of the area has both indexes clamped to the same end, which
        // leaves one point and nothing to draw.
        if (points.size() < 2)
            return;
    } else {
        points = {QPointF(run.X1, run.Y1), QPointF(run.X1 + run.Dx, run.Y1 + run.Dy)};
    }
    QRectF reach = QPolygonF(points).boundingRect();
    // Covers the pen's width, the soft edge of smoothing and the half-pixel shift below.
    const double margin = std::max(0, pen.Width) + 2.0;
    reach.adjust(-margin, -margin, margin, margin);
    canvas.DrawAsOnSheet(reach, [&](QPainter &painter) {
        // Keeps the smoothing and the shift from reaching whatever is painted next.
        painter.save();
        painter.setPen(qpen);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The smoothed lines were made with pixel centres on whole coordinates.
        painter.translate(0.5, 0.5);
        if (wavy)
            painter.drawPolyline(points.constData(), int(points.size()));
        else
            painter.drawLine(points[0], points[1]);
        painter.restore();
    });
}

void DrawCurveSymbol(TCanvas &canvas, TColor color, const TRect &rect, TCurveSymbol symbol, bool clearBackground)
{
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    if (clearBackground) {
        canvas.SetSolidBrush(ToQColor(clWhite));
        canvas.FillRect(rect);
    }
    canvas.Pen.Color = ToQColor(color);
    // Depends on the solid symbols having the lowest ordinals, up to csTriSolid; the others are
    // filled white.
    canvas.SetSolidBrush(ToQColor(int(symbol) <= int(csTriSolid) ? color : clWhite));
    // Taken from the height but used across as well, so the corners of diamond and triangle sit
    // midway only in a square rect.
    const int h = (b - t) / 2;

    switch (symbol) {
    case csSqSolid:
    case csSqClear:
    case csSqCross:
        canvas.Rectangle(l, t, r, b);
        break;
    case csCirSolid:
    case csCirClear:
    case csCirCross:
        canvas.Ellipse(l, t, r, b);
        break;
    case csDmdSolid:
    case csDmdClear:
    case csDmdCross:
        canvas.Polygon(QVector<QPoint>{{l, t + h}, {l + h, t}, {r, t + h}, {l + h, b}});
        break;
    case csTriSolid:
    case csTriClear:
    case csTriCross: {
        // The cosine is about 0.866 and the sine 0.5. In a rect 12 high, h is 6, a is Round(0.80)
        // = 1 and e is 3, so the base runs from l + 1 to r - 1 at b - 3.
        const double c = double(0.5235987901687622f);
        const int a = int(Round(h - h * std::cos(c)));
        const int e = int(Round(h - h * std::sin(c)));
        canvas.Polygon(QVector<QPoint>{{l + h, t}, {l + a, b - e}, {r - a, b - e}});
        break;
    }
    case csHorzLine: {
        const int m = (t + b) / 2;
        canvas.Pen.Width = 2;
        canvas.MoveTo(l, m);
        canvas.LineTo(r, m);
        break;
    }
    }

    // The cross goes over the shape already drawn and needs the cross symbols to be consecutive.
    // At height 12, k is 4 and the upright runs from t + 4 to b - 4.
    if (int(symbol) >= int(csSqCross) && int(symbol) <= int(csTriCross)) {
        const int k = (b - t) / 3;
        canvas.MoveTo(l + h, t + k);
        canvas.LineTo(l + h, b - k);
        canvas.MoveTo(l + k, t + h);
        canvas.LineTo(r - k, t + h);
    }
}

TCurvePoly::TCurvePoly(const TRect &rect, bool leftRight)
{
    struct TRow {
        int n;
        int d; // -1: the bottom
    };
    // n is in tenths of the width and d in pixels below the top, not scaled to the height. In a
    // rect 200 wide, {9, 140} lies at Left + 180, Top + 140.
    static constexpr TRow kRows[12] = {{0, 0},   {2, 20},  {3, 40},  {5, 60},  {3, 80},   {6, 100},
                                       {8, 120}, {9, 140}, {7, 160}, {3, 180}, {2, -1},   {0, -1}};
    const int w = rect.Right - rect.Left;
    // Rows with n 0 lie on this side; the tenths count from the left whichever side is chosen.
    const int x0 = leftRight ? rect.Left : rect.Right;
    for (int i = 0; i < 12; ++i) {
        const TRow &row = kRows[i];
        const int x = row.n > 0 ? rect.Left + MulDiv(row.n, w, 10) : x0;
        const int y = row.d < 0 ? rect.Bottom : rect.Top + row.d;
        poly[i] = QPoint(x, y);
    }
}

} // namespace wm
