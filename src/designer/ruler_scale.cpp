/*
 * Works out ruler geometry as plain numbers. A scale function turns a measure and a resolution
 * into a tick step, RulerTicks walks that step from the origin to give positions, lengths and
 * labels, and TickPixel, TickRect and LabelAnchor turn a position into pixels for the direction
 * faced. MarginSpans works from its arguments alone. Nothing here keeps state between calls.
 */
#include "designer/ruler_scale.h"

#include "foundation/dn_math.h"

#include <algorithm>
#include <cmath>

namespace wm {

TTickScale RulerTickScale(TSMMeasure measure, int ppi)
{
    switch (measure) {
    case smmCentimetre:
        return {std::trunc(ppi / 5.08), 2, 1}; // half a centimetre
    case smmInch:
        return {std::trunc(ppi / 3.0), 3, 1}; // a third of an inch
    case smmPixels:
        break;
    }
    return {25, 2, 50};
}

TTickScale ScaledRulerTickScale(TSMMeasure measure, int ppi, double scaler)
{
    // The negated test catches a NaN scaler as well; the step of 0 then makes RulerTicks return no
    // ticks.
    if (!(scaler > 0) || !std::isfinite(scaler))
        return {0, 1, 1};
    switch (measure) {
    case smmCentimetre:
        return {ppi / (scaler * 2.54 * 2), 2, 1};
    case smmInch:
        return {ppi / (scaler * 8), 8, 1, true}; // an eighth of an inch, long at the half
    case smmPixels:
        break;
    }
    return {50 / (scaler * 2), 2, 50};
}

std::vector<TRulerTick> RulerTicks(const TTickScale &scale, double start, double stop, double from)
{
    std::vector<TRulerTick> ticks;
    const int per = std::max(scale.TicksPerLabel, 1);
    if (!std::isfinite(scale.Step) || scale.Step < 1 || !std::isfinite(start) || !std::isfinite(stop)
        || !std::isfinite(from) || stop <= start)
        return ticks;
    // The walk counts ticks from the origin; those before from only count.
    double first = std::ceil((from - start) / scale.Step);
    // A from that lies before the origin would give a negative index, so the walk begins at tick
    // 0.
    if (!(first > 0))
        first = 0;
    // From 0 to 100 with a step of 25 this is 4, so ticks 0 to 3 are made and the one at 100 is
    // not.
    const double last = std::ceil((stop - start) / scale.Step); // the first tick at or past stop
    if (first >= last)
        return ticks;
    ticks.reserve(std::size_t(last - first));
    for (double k = first; k < last; ++k) {
        // Multiplying from the origin keeps rounding errors from adding up tick by tick.
        const double pos = start + k * scale.Step;
        if (pos >= stop)
            break;
        const auto index = static_cast<long long>(k);
        // The counter runs from 1 to per. With 8 ticks per label, index 12 gives 5, which is 8 / 2
        // + 1 and so the halfway tick.
        const int counter = int(index % per) + 1;
        TRulerTick t;
        t.Pos = pos;
        t.Long = counter == 1 || (scale.LongHalfway && counter == per / 2 + 1);
        // With 2 ticks per label and an increment of 50, index 4 is labelled 100.
        if (counter == 1 && index > 0)
            t.Label = (index / per) * scale.LabelIncrement;
        ticks.push_back(t);
    }
    return ticks;
}

int TickPixel(double pos) { return int(std::floor(pos + 0.5)); }

QRect TickRect(TSMDirection direction, int pos, bool isLong, QSize ruler, int th, int tw)
{
    const int w = ruler.width();
    const int h = ruler.height();
    // Each rectangle leaves out its far end, as a line leaves out its last pixel.
    switch (direction) {
    case smdHorizontalDown: {
        // For h = 30 and th = 10 a long tick covers rows 0 to 17 and a short one rows 0 to 8.
        const int end = isLong ? h - th - 2 : (h - th - 2) / 2;
        return QRect(QPoint(pos, 0), QPoint(pos, end - 1));
    }
    case smdHorizontalUp: {
        const int begin = isLong ? th + 2 : (th + 2 + h) / 2;
        return QRect(QPoint(pos, begin), QPoint(pos, h - 1));
    }
    case smdVerticalLeft: {
        const int begin = isLong ? tw + 2 : (tw + 2 + w) / 2;
        return QRect(QPoint(begin, pos), QPoint(w - 1, pos));
    }
    case smdVerticalRight: {
        const int end = isLong ? w - tw - 2 : (w - tw - 2) / 2;
        return QRect(QPoint(0, pos), QPoint(end - 1, pos));
    }
    }
    return {};
}

QPoint LabelAnchor(TSMDirection direction, int pos, QSize ruler, int th, int tw)
{
    switch (direction) {
    case smdHorizontalDown:
        return {pos, ruler.height() - th};
    case smdHorizontalUp:
        return {pos, 0};
    case smdVerticalLeft:
        return {0, pos};
    case smdVerticalRight:
        return {ruler.width() - tw, pos};
    }
    return {};
}

TMarginSpans MarginSpans(int length, int offsetStart, int marginStart, int marginEnd, int offsetEnd, double scaler)
{
    if (!(scaler > 0) || !std::isfinite(scaler))
        scaler = 1;
    // Held within the integer range however small the scale.
    auto scaled = [scaler](int v) { return int(Round(std::clamp(v / scaler, -1e9, 1e9))); };
    TMarginSpans s;
    if (marginStart > 0) {
        s.StartFrom = scaled(offsetStart);
        s.StartTo = s.StartFrom + scaled(marginStart);
    }
    if (marginEnd > 0) {
        // At scale 1 a length of 500, an end offset of 20 and an end margin of 50 give the span
        // 430 to 480.
        s.EndTo = length - scaled(offsetEnd);
        s.EndFrom = s.EndTo - scaled(marginEnd);
    }
    return s;
}

} // namespace wm
