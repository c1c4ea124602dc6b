#include "compile/wr_curve.h"

#include "compile/wr_curve_engines.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace wm {

namespace {

// How far beyond the column a value off the scale may be placed. Well outside
// any page at any resolution, and far inside the integer range.
constexpr double kFarPixels = 1000000.0;
// The wrap loops end on any scale they are given; this only stops a run on
// values no scale in a file should hold.
constexpr int kMaxWrapSteps = 4000;
// No page shows more label lines than it has pixel rows; this stops a run on
// a depth that no longer moves when the interval is added.
constexpr qint64 kMaxLabelLines = 1000000;

// Halves to even, in doubles, so that no quotient overflows an integer.
double roundEven(double value) { return std::nearbyint(value); }

// The wrap level and the range a value is drawn on when its scale wraps.
struct TWrapped {
    double level = 0.0;
    double lo = 0.0;
    double hi = 0.0;
    bool ok = false;
};

// Wrap 10x: the scale is widened tenfold towards the value until it fits.
TWrapped wrapTenfold(double v, double lo0, double hi0)
{
    TWrapped w{0.0, lo0, hi0, false};
    // With the ends the wrong way round the widening runs away from the value.
    if (!(lo0 < hi0))
        return w;
    int k = 0;
    for (int step = 0; v > w.hi || v < w.lo; ++step) {
        if (step >= kMaxWrapSteps)
            return w;
        if (v > w.hi) {
            ++k;
            w.hi = lo0 + (w.hi - lo0) * 10;
        } else {
            --k;
            w.lo = hi0 - (hi0 - w.lo) * 10;
        }
    }
    w.level = k;
    w.ok = true;
    return w;
}

// Wrap: the scale is shifted by whole scale widths (decades on a logarithmic
// scale) until the value lies on it.
TWrapped wrapShifted(double v, double lo0, double hi0, bool linear)
{
    TWrapped w{0.0, lo0, hi0, true};
    if (v >= lo0 && v <= hi0)
        return w;
    if (linear) {
        const double width = hi0 - lo0;
        w.level = std::floor((v - lo0) / width);
        w.lo = lo0 + w.level * width;
        w.hi = w.lo + width;
        w.ok = std::isfinite(w.level) && std::isfinite(w.lo) && std::isfinite(w.hi);
        return w;
    }
    if (!(lo0 < hi0)) {
        w.ok = false;
        return w;
    }
    int k = 0;
    for (int step = 0; !(w.lo <= v && v <= w.hi); ++step) {
        if (step >= kMaxWrapSteps) {
            w.ok = false;
            return w;
        }
        if (v > w.hi) {
            w.lo = w.hi;
            w.hi = std::pow(10.0, std::log10(w.hi) + 1);
            ++k;
        } else {
            w.hi = w.lo;
            w.lo = std::pow(10.0, std::log10(w.lo) - 1);
            --k;
        }
    }
    w.level = k;
    return w;
}

// The engine's settings: the column's, on its frame r and with its colour
// table in pixels.
TCurveDrawSettings drawSettingsOf(const TWRCurve &curve, const TRect &r, TScaledColors table)
{
    TCurveDrawSettings s;
    s.Column = r;
    s.Style = curve.Style;
    s.Symbol_size = curve.Symbol_size;
    s.Symbol_num = curve.Symbol_num;
    s.Symbol_color = curve.Symbol_color;
    s.Legend = &curve.Legend;
    s.ColorStyle = curve.ColorStyle;
    s.TabVert = curve.TabVertical;
    s.MinColor = curve.MinColor;
    s.MaxColor = curve.MaxColor;
    s.Vertical = curve.Vertical;
    s.Table = std::move(table);
    s.FillLeft2Right = curve.FillLeft2Right;
    s.ScaleStyle = curve.ScaleStyle;
    s.Pen = curve.Pen;
    s.BrushColor = curve.BrushColor;
    return s;
}

// The records (from .. to - 1) that can reach the rows the canvas shows: the
// samples drawn there, with the sample drawn last before them and the one drawn
// first after them. All records when that cannot be told: no canvas, depths out
// of order or unknown, a depth scale that is not a positive number. reach is how
// far (pixels) a sample's drawing extends from its own row.
void recordsOnRows(const TWRDraw &draw, const QByteArray &data, bool inOrder, bool breakCurve, int reach, int &from,
                   int &to)
{
    const int count = RecordCount(data, TDepthValue::Size);
    from = 0;
    to = count;
    QRectF shown;
    // The search below needs the depths in order; a log from a damaged file may
    // hold them otherwise, and is then drawn record by record as before.
    if (count < 3 || !inOrder || !draw.Canvas() || !LogicalDeviceRect(draw.Canvas()->Painter(), shown) ||
        !(draw.FYScale > 0) || !std::isfinite(draw.FYScale))
        return;
    const double top = std::floor(shown.top()) - reach;
    const double bottom = std::ceil(shown.bottom()) + reach;
    const auto rowOf = [&](int i) { return double(draw.DepthToPixels(RecordAt<TDepthValue>(data, i).depth)); };
    // First record on or below the top row, first record below the bottom row.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (rowOf(mid) < top)
            lo = mid + 1;
        else
            hi = mid;
    }
    int first = lo;
    hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (rowOf(mid) <= bottom)
            lo = mid + 1;
        else
            hi = mid;
    }
    int last = lo;
    // Below the page only the first record is drawn (the curve leaves the page
    // with it), so the records looked at reach it.
    lo = 0;
    hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (RecordAt<TDepthValue>(data, mid).depth <= draw.CurrPage.Base)
            lo = mid + 1;
        else
            hi = mid;
    }
    first = std::min(first, lo);
    // A missing value is passed over unless it breaks the curve, so the samples
    // beyond each end are the nearest ones drawn.
    const auto skipped = [&](int i) { return !breakCurve && IsMissingValue(RecordAt<TDepthValue>(data, i).value); };
    --first;
    while (first > 0 && skipped(first))
        --first;
    while (last < count - 1 && skipped(last))
        ++last;
    from = std::max(first, 0);
    to = std::min(last + 1, count);
}

// The label lines a curve's legend repeats every depth interval from its offset,
// on the rows of the context's page and as far beyond it as the lines reach;
// an interval of 0 or less, or one too small to show, gives none.
void addIntervalLabels(const TWRDraw &draw, const TCurveLegend &settings, const std::vector<TScaleValue> &entries,
                       double reach, TWRCurveLegend &legend)
{
    const double pageTop = draw.CurrPage.Top - reach;
    const double pageBase = draw.CurrPage.Base + reach;
    const double interval = settings.depth_interval;
    const double intervalPixels = draw.FYScale > 0 ? interval / draw.FYScale * draw.DPI() : 0.0;
    if (!(interval > 0 && std::isfinite(intervalPixels) && intervalPixels >= 1.0 && std::isfinite(settings.offset) &&
          std::isfinite(draw.FStartDepth)))
        return;
    double e = settings.offset + roundEven(draw.FStartDepth / interval) * interval;
    if (std::abs(e - draw.FStartDepth) <= 1e-7)
        e += interval;
    // Far above the page the lines are counted out instead of stepped.
    if (e < pageTop && (pageTop - e) / interval > double(kMaxLabelLines))
        e += std::floor((pageTop - e) / interval) * interval;
    for (qint64 guard = 0; e < pageTop && guard < kMaxLabelLines; ++guard)
        e += interval;
    for (qint64 lines = 0; e < pageBase && lines < kMaxLabelLines; ++lines) {
        const TScaleValue &entry = entries[std::size_t(TWRCurve::EntryOf(entries, e))];
        legend.ChangeList.push_back(TLegendRecord(e, draw.DepthToPixels(e), entry.Min, entry.Max));
        const double next = e + interval;
        if (!(next > e))
            break;
        e = next;
    }
}

} // namespace

// ---- Scales ---------------------------------------------------------------------

bool ScaleCanPlace(double lo, double hi, bool linear)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi)
        return false;
    if (linear)
        return std::isfinite(hi - lo);
    if (!(lo > 0) || !(hi > 0))
        return false;
    const double range = std::log10(hi) - std::log10(lo);
    return std::isfinite(range) && range != 0;
}

int ScalePixel(double v, double lo, double hi, bool linear, int x0, int x1)
{
    const double span = double(x1) - double(x0);
    double offset;
    if (linear)
        offset = (v - lo) * span / (hi - lo);
    else if (!(v > 0))
        offset = span >= 0 ? -kFarPixels : kFarPixels;
    else
        offset = (std::log10(v) - std::log10(lo)) * span / (std::log10(hi) - std::log10(lo));
    if (std::isnan(offset))
        offset = 0;
    const double reach = kFarPixels + std::abs(span);
    offset = std::clamp(offset, -reach, reach);
    return x0 + int(Round(offset));
}

// ---- TWRCurve ---------------------------------------------------------------------

TWRCurve::TWRCurve()
{
    FGType = TWRGType::gCurve;
}

std::vector<TScaleValue> TWRCurve::ScaleEntries(const TWRDraw &draw) const
{
    std::vector<TScaleValue> entries;
    const std::vector<TScaleValue> table =
        ScaleStyle == ssTable ? ReadScaleValues(UserScale) : std::vector<TScaleValue>();
    if (table.empty()) {
        if (ScaleStyle == ssAutomatic)
            entries.push_back(TScaleValue{draw.FStartDepth, draw.FTotalDepth, DataMin, DataMax});
        else
            entries.push_back(TScaleValue{draw.FStartDepth, draw.FTotalDepth, MinVal, MaxVal});
        return entries;
    }
    entries.reserve(table.size() * 2 + 2);
    if (table.front().Top > draw.FStartDepth)
        entries.push_back(TScaleValue{draw.FStartDepth, table.front().Top, MinVal, MaxVal});
    for (std::size_t i = 0; i < table.size(); ++i) {
        entries.push_back(table[i]);
        if (i + 1 < table.size() && table[i].Base < table[i + 1].Top)
            entries.push_back(TScaleValue{table[i].Base, table[i + 1].Top, MinVal, MaxVal});
    }
    if (table.back().Base < draw.FTotalDepth)
        entries.push_back(TScaleValue{table.back().Base, draw.FTotalDepth, MinVal, MaxVal});
    return entries;
}

int TWRCurve::EntryOf(const std::vector<TScaleValue> &entries, double d)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Top <= d && d < entries[i].Base)
            return int(i);
    return 0;
}

TScaledColors TWRCurve::scaledColors(const TWRDraw &draw, const TRect &r,
                                    const std::vector<TScaleValue> &entries) const
{
    TScaledColors scaled;
    if (ColorStyle != csTable)
        return scaled;
    const std::vector<TColorItem> items = ReadColorItems(ColorTable);
    const int x0 = LeftMin ? r.Left : r.Right;
    const int x1 = LeftMin ? r.Right : r.Left;
    scaled.reserve(entries.size());
    for (const TScaleValue &e : entries) {
        TScaledColorItem band;
        band.TopY = draw.DepthToPixels(e.Top);
        band.BaseY = draw.DepthToPixels(e.Base);
        // Nothing is drawn on a scale that cannot place values, so its band needs
        // no ranges.
        if (ScaleCanPlace(e.Min, e.Max, Linear)) {
            band.Colors.reserve(items.size());
            for (const TColorItem &item : items)
                band.Colors.push_back(TValuecolor{ScalePixel(item.Min, e.Min, e.Max, Linear, x0, x1),
                                                  ScalePixel(item.Max, e.Min, e.Max, Linear, x0, x1),
                                                  item.Color});
        }
        scaled.push_back(std::move(band));
    }
    return scaled;
}

void TWRCurve::drawGrids(TWRDraw &draw, const TRect &r, const std::vector<TScaleValue> &entries) const
{
    DrawHorzGrid(draw, r, HorzGrid, entries.front().Min, entries.front().Max, LeftMin);
    draw.SelectBodyRegion(cBodyBaseDepth);
    DrawVertGrid(draw, r, VertGrid);
    draw.UnselectClipRegion();
}

void TWRCurve::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    const std::vector<TScaleValue> entries = ScaleEntries(draw);
    if (!Grid_On_Top)
        drawGrids(draw, r, entries);

    const int x0 = LeftMin ? r.Left : r.Right;
    const int x1 = LeftMin ? r.Right : r.Left;
    const double pageTop = draw.CurrPage.Top;
    const double pageBase = draw.CurrPage.Base;

    auto engine = std::make_unique<TWRDrawCurve>(draw, drawSettingsOf(*this, r, scaledColors(draw, r, entries)));
    auto legend = std::make_unique<TWRCurveLegend>(draw, r, Legend, MinVal, MaxVal, Linear, LeftMin);
    legend->Owner = this;
    // A piece of a continuous log also writes its part of the scale lines
    // next to it that reach across the join.
    const double labelReach = draw.Continuous && Legend.enabled ? draw.LabelReach(TallestLabel(draw)) : 0.0;

    std::vector<bool> canPlace(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        canPlace[i] = ScaleCanPlace(entries[i].Min, entries[i].Max, Linear);

    // The wrap level and the scale entry of the last point plotted.
    double level = 0;
    int current = 0;
    const auto plot = [&](const TDepthValue &rec) {
        const double d = rec.depth;
        const double v = rec.value;
        const int y = draw.DepthToPixels(d);
        const bool gap = IsMissingValue(v) || (!Linear && v <= 0);
        if (WrapStyle == 2 || WrapStyle == 3) {
            current = EntryOf(entries, d);
            const TScaleValue &e = entries[std::size_t(current)];
            TWrapped w;
            if (!gap && canPlace[std::size_t(current)])
                w = WrapStyle == 3 ? wrapTenfold(v, e.Min, e.Max) : wrapShifted(v, e.Min, e.Max, Linear);
            if (!w.ok || !ScaleCanPlace(w.lo, w.hi, Linear)) {
                engine->AddPoint(CurveBreakPoint(y));
                return;
            }
            const int x = ScalePixel(v, w.lo, w.hi, Linear, x0, x1);
            if (w.level > level) {
                engine->AddPoint(QPoint(x1, y));
                engine->AddPoint(CurveBreakPoint(y));
                engine->AddPoint(QPoint(x0, y));
            } else if (w.level < level) {
                engine->AddPoint(QPoint(x0, y));
                engine->AddPoint(CurveBreakPoint(y));
                engine->AddPoint(QPoint(x1, y));
            }
            level = w.level;
            engine->AddPoint(QPoint(x, y));
            return;
        }
        const int e = EntryOf(entries, d);
        const TScaleValue &entry = entries[std::size_t(e)];
        if (e != current) {
            engine->AddPoint(CurveBreakPoint(y));
            current = e;
        }
        int x = CurveBreakX;
        if (!gap && canPlace[std::size_t(e)]) {
            if (WrapStyle == 1 && v >= entry.Max)
                x = x1;
            else if (WrapStyle == 1 && v <= entry.Min)
                x = x0;
            else
                x = ScalePixel(v, entry.Min, entry.Max, Linear, x0, x1);
        }
        engine->AddPoint(QPoint(x, y));
    };

    // The records lie in depth order: the curve enters the page from the last
    // record above it and leaves it with the first record below it. While the
    // drawing carries no state from one sample to the next (one scale, no wrap
    // levels, no dash pattern running along the line), only the records that can
    // reach the rows the canvas shows are looked at, so a band of a tall page
    // costs what lies in it.
    int from = 0;
    int to = RecordCount(Data, TDepthValue::Size);
    const bool dashedLine = Pen.Style != psSolid && Pen.Style != psClear && Style != 2 && Style != 3 && Style != 6;
    if (entries.size() == 1 && WrapStyle < 2 && !dashedLine) {
        const bool symbols = Style == 1 || Style == 2 || Style == 5 || Style == 6;
        const int symbol = symbols ? MulDiv(r.Right - r.Left, Symbol_size, 200) : 0;
        const int reach = std::abs(symbol) + draw.ScalePenWidth(std::max(1, Pen.Width)) + 4;
        recordsOnRows(draw, Data, depthsInOrder(), BreakCurve, reach, from, to);
    }
    // The scale lines where the scale changes, each beside the record it
    // changes at: found from every record in depth order, not from where a
    // page starts plotting, so that the pages agree on them and the page
    // holding a change writes it (a piece of a continuous log also writes
    // those that reach into it).
    double changeLevel = 0;
    int changeEntry = 0;
    const auto noteChange = [&](const TDepthValue &rec) {
        if (!Legend.enabled || !Legend.on_change)
            return;
        const double d = rec.depth;
        const bool near = d >= pageTop - labelReach && d <= pageBase + labelReach;
        const int e = EntryOf(entries, d);
        const TScaleValue &entry = entries[std::size_t(e)];
        if (WrapStyle == 2 || WrapStyle == 3) {
            const bool gap = IsMissingValue(rec.value) || (!Linear && rec.value <= 0);
            if (gap || !canPlace[std::size_t(e)])
                return;
            const TWrapped w = WrapStyle == 3 ? wrapTenfold(rec.value, entry.Min, entry.Max)
                                              : wrapShifted(rec.value, entry.Min, entry.Max, Linear);
            if (!w.ok || !ScaleCanPlace(w.lo, w.hi, Linear) || w.level == changeLevel)
                return;
            changeLevel = w.level;
            if (near)
                legend->ChangeList.push_back(TLegendRecord(d, draw.DepthToPixels(d), w.lo, w.hi));
            return;
        }
        if (e == changeEntry)
            return;
        changeEntry = e;
        if (near)
            legend->ChangeList.push_back(TLegendRecord(d, draw.DepthToPixels(d), entry.Min, entry.Max));
    };

    bool firstOnPage = true;
    bool haveOutside = false;
    bool leftPage = false;
    TDepthValue outside;
    for (int i = from; i < to; ++i) {
        const TDepthValue rec = RecordAt<TDepthValue>(Data, i);
        if (std::isnan(rec.depth))
            continue;
        if (IsMissingValue(rec.value) && !BreakCurve)
            continue;
        noteChange(rec);
        if (rec.depth > pageBase) {
            // The curve leaves the page with the first record below it; the
            // records after it matter only for scale lines reaching up.
            if (!leftPage) {
                plot(rec);
                leftPage = true;
            }
            if (rec.depth > pageBase + labelReach)
                break;
            continue;
        }
        if (rec.depth < pageTop) {
            outside = rec;
            haveOutside = true;
            continue;
        }
        if (firstOnPage && haveOutside)
            plot(outside);
        firstOnPage = false;
        plot(rec);
    }

    if (engine->Count() > 0)
        engine->DrawCurve();
    engine.reset();

    if (Legend.enabled) {
        addIntervalLabels(draw, Legend, entries, labelReach, *legend);
        draw.SetFont(Legend.font, false);
        draw.Canvas()->TextAlign = 0;
        legend->DrawLegends();
    }
    legend.reset();

    if (Grid_On_Top)
        drawGrids(draw, r, entries);
}

int TWRCurve::TallestLabel(const TWRDraw &draw) const
{
    if (!Legend.enabled)
        return 0;
    const QFontMetrics metrics = draw.MeasureFont(Legend.font);
    int rows = metrics.height();
    if (Legend.angle != 0)
        for (const TScaleValue &entry : ScaleEntries(draw))
            for (const double value : {entry.Min, entry.Max})
                rows = std::max(rows, metrics.horizontalAdvance(FloatToStrDec(value, Legend.decimals)));
    return rows;
}

TWRValueScaleRefs TWRCurve::valueScale()
{
    return {LeftMin, MinVal, MaxVal, DataMin, DataMax, Linear, ColorStyle, UserScale, ColorTable, HorzGrid, VertGrid};
}

void TWRCurve::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    const TWRValueScaleRefs scale = valueScale();
    DescribeValueRange(properties, scale);
    properties.Boolean(TWRFlag::wrGridOnTop, Grid_On_Top)
        .Byte(TWRFlag::wrWrap, WrapStyle)
        .Byte(TWRFlag::wrStyle, Style)
        .Byte(TWRFlag::wrSymSize, Symbol_size)
        .Integer(TWRFlag::wrCrvSym, Symbol_num)
        .Color(TWRFlag::wrSymColor, Symbol_color)
        .Integer(TWRFlag::wrColorStyle, ColorStyle)
        .Boolean(TWRFlag::wrTabVert, TabVertical)
        .Color(TWRFlag::wrMinColor, MinColor)
        .Color(TWRFlag::wrMaxColor, MaxColor)
        .Boolean(TWRFlag::wrVertical, Vertical)
        .Boolean(TWRFlag::wrLeft2Right, FillLeft2Right)
        .Boolean(TWRFlag::wrTrueDepth, TrueDepth)
        .Boolean(TWRFlag::wrVertDip, VertDip)
        .Integer(TWRFlag::wrRound, Rounding)
        .Integer(TWRFlag::wrScaleStyle, ScaleStyle);
    DescribeScaleTablesAndGrids(properties, scale);
    properties.Legend(Legend).Boolean(TWRFlag::wrBreak, BreakCurve);
}

bool TWRCurve::depthsInOrder() const
{
    const std::lock_guard<std::mutex> lock(fOrderLock);
    // The same bytes (shared, not a copy) answer as before.
    if (fOrderOf.isSharedWith(Data) || (fOrderOf.isEmpty() && Data.isEmpty()))
        return fInOrder;
    fInOrder = true;
    double previous = -std::numeric_limits<double>::infinity();
    const int count = RecordCount(Data, TDepthValue::Size);
    for (int i = 0; i < count && fInOrder; ++i) {
        const double depth = RecordAt<TDepthValue>(Data, i).depth;
        fInOrder = depth >= previous;
        previous = depth;
    }
    fOrderOf = Data;
    return fInOrder;
}

void registerCurveClasses() { RegisterWRClass<TWRCurve>(QStringLiteral("TWRCurve")); }

} // namespace wm
