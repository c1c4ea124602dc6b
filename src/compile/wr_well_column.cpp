#include "compile/wr_well_column.h"

#include "compile/page_line.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_pixels.h"
#include "compile/wr_registry.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"
#include "foundation/geometry.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"
#include "resources/xml_props.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace wm {

namespace {

// Pixel positions are held well inside the int range however wild a stored
// diameter is.
constexpr double kPixelLimit = 1e9;

int heldPixel(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(Round(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

int middle(int a, int b) { return int((qint64(a) + b) / 2); }

// A diameter below this is no pipe: a seal or backfill fills the whole width.
constexpr double kSolidLimit = 1e-7;

// What a design's real that cannot be read comes as.
constexpr double kUnreadableReal = -1.7e308;

// What a fill may cover: the page's body and a border's width beyond it. Walls
// and fills are cut to it, so an interval reaching far beyond the page costs
// what the page shows; the cut edges lie outside the body's clip.
TRect fillLimit(const TWRDraw &draw, int border)
{
    const int grow = 2 * std::max(border, 1);
    const TRect &b = draw.BodyRect;
    return TRect{b.Left - grow, b.Top - grow, b.Right + grow, b.Bottom + grow};
}

TRect ordered(int left, int top, int right, int bottom)
{
    return TRect{std::min(left, right), top, std::max(left, right), bottom};
}

TRect cutTo(const TRect &r, const TRect &limit)
{
    return TRect{std::max(r.Left, limit.Left), std::max(r.Top, limit.Top), std::min(r.Right, limit.Right),
                 std::min(r.Bottom, limit.Bottom)};
}

// The pattern a material keyword fills its interval with, and whether the
// interval is outlined.
Pattern_Rec materialPattern(const TWRDraw &draw, const TKeyList *keys, const QString &keyword, int p1, bool &border)
{
    Pattern_Rec pattern;
    border = true;
    const int k = keys ? keys->IndexOfName(keyword) : -1;
    if (const TKeyPattern *entry = k >= 0 ? keys->Items(k) : nullptr) {
        pattern.Number = entry->Index;
        pattern.Size = draw.SetPatternDensity(entry->Density);
        pattern.Background = entry->Background;
        pattern.Foreground = entry->Foreground;
        pattern.Thickness = draw.ScalePenWidth(entry->LineWidth);
        border = entry->Border;
    } else {
        // A keyword the list does not know: an empty white interval in a
        // black outline.
        pattern.Number = 0;
        pattern.Background = clWhite;
        pattern.Foreground = clBlack;
        pattern.Thickness = p1;
    }
    return pattern;
}

// The rectangles one interval of construction fills between rows y1 and y2 (the
// whole width of a solid fill, the two walls of a pipe) around the centre line
// cx, and into tip the x its leader points at; pixels turns a diameter into
// pixels.
template <class Pixels>
std::vector<TRect> constructionFills(const TWellRecord &record, int cx, int y1, int y2, int p1, Pixels pixels,
                                     int &tip)
{
    const int b = pixels(record.OuterDiam);
    const int c = pixels(record.Offset);
    const TRect O{cx + c - b / 2, y1, cx + c + b / 2, y2};
    if (std::fabs(record.InnerDiam) <= kSolidLimit) {
        tip = middle(O.Left, O.Right);
        return {ordered(O.Left, y1, O.Right, y2)};
    }
    const int f = pixels(record.InnerDiam);
    TRect I{cx + c - f / 2, y1, cx + c + f / 2, y2};
    // Walls of no width are drawn one pen wide.
    if (I.Left == O.Left)
        I.Left += p1;
    if (I.Right == O.Right)
        I.Right -= p1;
    tip = middle(O.Right, I.Right);
    return {ordered(O.Left, y1, I.Left, y2), ordered(I.Right, y1, O.Right, y2)};
}

// A filled arrow head at the tip, pointing away from the point (fromX, fromY),
// its sides size pixels long, or shorter so that it ends left of the column
// edge, where the description's text starts.
void drawArrowHead(TCanvas &canvas, const QPoint &tip, double fromX, int fromY, int size, int edge, TColor color)
{
    const double a = SegmentAzimuth(tip.x(), tip.y(), fromX, fromY);
    QPoint corners[3] = {tip, {}, {}};
    const double sides[2] = {a + 15.0, a - 15.0};
    // How far right a side reaches for each pixel of its length.
    double rightward = 0.0;
    for (int s = 0; s < 2; ++s) {
        double x = 0, y = 0;
        PointAtAzimuth(tip.x(), tip.y(), sides[s], 1.0, x, y);
        rightward = std::max(rightward, x - tip.x());
    }
    if (rightward > 0.0)
        size = std::max(1, std::min(size, int(std::max(0, edge - tip.x()) / rightward)));
    for (int s = 0; s < 2; ++s) {
        double x = 0, y = 0;
        PointAtAzimuth(tip.x(), tip.y(), sides[s], size, x, y);
        corners[s + 1] = QPoint(heldPixel(x), heldPixel(y));
    }
    canvas.SetSolidBrush(ToQColor(color));
    canvas.Polygon(corners, 3);
    canvas.SetClearBrush();
}

} // namespace

// ---- Records ---------------------------------------------------------------------------------

// ---- Descriptions ----------------------------------------------------------------------------

TWellDesc::TWellDesc(const QString &text, int top, int base, int arrow)
    : descr(text), Top(top), Base(base), AdjTop(top), AdjBase(base), Center(middle(top, base)), Arrow(arrow)
{
}

int TWellCompare::Compare(const TWellDesc &a, const TWellDesc &b) const
{
    if (a.Center != b.Center)
        return a.Center < b.Center ? -1 : 1;
    if (a.Top != b.Top)
        return a.Top < b.Top ? -1 : 1;
    return 0;
}

void ArrangeWellDescriptions(std::vector<TWellDesc> &list, int bodyTop, const int *moveUpTo, std::size_t runOn)
{
    if (list.empty())
        return;
    runOn = std::min(runOn, list.size());
    std::stable_sort(list.begin() + std::ptrdiff_t(runOn), list.end(), TWellCompare());
    for (std::size_t i = 0; i < list.size(); ++i) {
        TWellDesc &d = list[i];
        if (i < runOn)
            d.Center = bodyTop;
        d.Top = d.AdjTop = d.Center - d.ht / 2;
        d.Base = d.AdjBase = d.Center + d.ht / 2;
    }

    const int gap = list.front().FirstLine / 2;
    const auto downwards = [&list, gap, bodyTop] {
        TWellDesc &first = list.front();
        first.AdjTop = first.Top;
        if (first.Top < bodyTop && first.Base > bodyTop)
            first.AdjTop = bodyTop;
        first.AdjBase = first.AdjTop + first.ht;
        for (std::size_t i = 1; i < list.size(); ++i) {
            TWellDesc &d = list[i];
            const TWellDesc &previous = list[i - 1];
            d.AdjTop = d.Top;
            if (d.Top < previous.AdjBase)
                d.AdjTop = previous.AdjBase + gap;
            d.AdjBase = d.AdjTop + d.ht;
        }
    };
    downwards();

    if (!moveUpTo)
        return;
    // The gap below a text holds its descenders: a text within it of the
    // base would be cut there.
    TWellDesc &last = list.back();
    if (last.AdjBase + gap <= *moveUpTo)
        return;
    last.AdjBase = *moveUpTo - gap;
    last.AdjTop = last.AdjBase - last.ht;
    for (std::size_t i = list.size() - 1; i-- > 0;) {
        TWellDesc &d = list[i];
        const int nextTop = list[i + 1].AdjTop;
        if (d.AdjBase < nextTop)
            break;
        d.AdjBase = nextTop - gap;
        d.AdjTop = d.AdjBase - d.ht;
    }
    // Texts the body cannot hold above its base are not pushed out over its
    // top, where they would be lost: they run on downwards from the top.
    const TWellDesc &first = list.front();
    if (first.AdjTop < bodyTop)
        downwards();
}

namespace {

// The part of its interval a description belongs to, as depths.
struct TShownSpan {
    double top, base;
    double middle() const { return (top + base) / 2; }
};

// A description, or the rest of one from a line on, that goes on at the top
// of the next page.
struct TWellPiece {
    int Index = 0; // into the column's descriptions
    int FromLine = 0;
};

// The descriptions of one page arranged on it, rows counted from its top, and
// those its body cannot hold, which run on at the top of the next page rather
// than being cut at its base. Rows are worked out from depths alone, so that
// the page and those below it, which repeat its arrangement, reckon alike.
struct TPageArrangement {
    std::vector<TWellDesc> placed;
    std::vector<TWellPiece> carried;
    // The descriptions of those carried on whose next line the body could
    // not hold even at its top.
    std::vector<int> passedShort;
};

// What arranging pages needs of the descriptions' measures: each one's line
// bottoms and the font's ascent and descent.
struct TLineMeasures {
    const std::vector<QVector<int>> &bottoms;
    int ascent, descent;

    // The rows a description's box is raised by for its lines from line on to
    // start at the top of a page, standing there as every column's lines
    // carried on do.
    int lift(int index, int line) const
    {
        const QVector<int> &b = bottoms[std::size_t(index)];
        return line >= 0 && line < b.size() ? std::max(0, b[line] - pageLine().Baseline(LineHeightAt(b, line))) : 0;
    }
    TPageLine pageLine() const { return TPageLine{ascent, descent}; }
};

TPageArrangement arrangePage(const TWRDraw &draw, const std::vector<TWellDesc> &all,
                             const std::vector<TShownSpan> &spans, const TLineMeasures &lines, double top,
                             double base, bool lastPage, bool moveUp, const std::vector<TWellPiece> &carriedIn)
{
    const auto rows = [&](double depth) { return HeldPixel((depth - top) / draw.FYScale * draw.DPI()); };
    TPageArrangement page;
    for (const TWellPiece &piece : carriedIn) {
        TWellDesc d = all[std::size_t(piece.Index)];
        // Ahead of the page's own, from its top down.
        d.FromLine = piece.FromLine;
        d.Lift = lines.lift(piece.Index, piece.FromLine);
        d.ht -= d.Lift;
        d.Top = d.Base = d.Center = 0;
        page.placed.push_back(d);
    }
    const std::size_t runOn = page.placed.size();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const double label = spans[i].middle();
        if (!(label >= top && (label < base || (lastPage && label <= base))))
            continue;
        TWellDesc d = all[i];
        d.Top = rows(spans[i].top);
        d.Base = rows(spans[i].base);
        d.Center = middle(d.Top, d.Base);
        page.placed.push_back(d);
    }
    const int bodyBase = rows(std::min(base, draw.FTotalDepth));
    ArrangeWellDescriptions(page.placed, 0, moveUp || !lastPage ? &bodyBase : nullptr, runOn);
    if (lastPage || page.placed.empty())
        return page;
    const int gap = page.placed.front().FirstLine / 2;
    for (TWellDesc &d : page.placed) {
        if (d.AdjBase + gap <= bodyBase)
            continue;
        const QVector<int> &b = lines.bottoms[std::size_t(d.Index)];
        // Whether the body could hold the description's next line at its top.
        const auto holds = [&](int line) {
            return line >= b.size() || -lines.lift(d.Index, line) + b[line] + lines.descent <= bodyBase - 1;
        };
        // One below others goes on whole.
        if (d.AdjTop > 0) {
            page.carried.push_back({d.Index, d.FromLine});
            d.ToLine = d.FromLine;
            if (!holds(d.FromLine))
                page.passedShort.push_back(d.Index);
            continue;
        }
        // One at the top of a body too short for it shows the lines that end
        // above the body's base; the rest goes on.
        int end = d.FromLine;
        while (end < b.size() && d.AdjTop - d.Lift + b[end] + lines.descent <= bodyBase - 1)
            ++end;
        if (end == b.size())
            continue;
        page.carried.push_back({d.Index, end});
        d.ToLine = end;
        if (end == d.FromLine && !holds(end))
            page.passedShort.push_back(d.Index);
    }
    return page;
}

// The pages of an output arranged one after the other, by their top depths.
struct TArrangedPages {
    std::vector<double> Tops;
    std::vector<TPageArrangement> Pages;
};

} // namespace

// ---- Column ----------------------------------------------------------------------------------

TWRWellColumn::TWRWellColumn() { FGType = TWRGType::gConstr; }

void TWRWellColumn::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Font(Font)
        .Float(TWRFlag::wrDiameter, Diameter)
        .Float(TWRFlag::wrMargin, Margin)
        .Boolean(TWRFlag::wrPlotText, PlotText)
        .Integer(TWRFlag::wrSplit, Split)
        .Boolean(TWRFlag::wrLeaders, PlotLeaders)
        .Boolean(TWRFlag::wrArrows, Arrows)
        .Boolean(TWRFlag::wrForceBase, ForceBaseLine)
        .Boolean(TWRFlag::wrMove, MoveUp);
}

std::shared_ptr<const TWRWellColumn::TMeasures> TWRWellColumn::Measures(TWRDraw &draw,
                                                                         const std::vector<TWellDesc> &list,
                                                                         int textLeft, int textRight) const
{
    const int width = textRight - textLeft;
    if (!draw.Changed) {
        const std::lock_guard<std::mutex> lock(fMeasureLock);
        if (fMeasures && fMeasures->DPI == draw.DPI() && fMeasures->Width == width &&
            fMeasures->Heights.size() == list.size())
            return fMeasures;
    }
    std::shared_ptr<const TMeasures> made = measure(draw, list, textLeft, textRight);
    const std::lock_guard<std::mutex> lock(fMeasureLock);
    fMeasures = made;
    return made;
}

std::shared_ptr<const TWRWellColumn::TMeasures> TWRWellColumn::measure(TWRDraw &draw,
                                                                        const std::vector<TWellDesc> &list,
                                                                        int textLeft, int textRight) const
{
    const int width = textRight - textLeft;
    auto made = std::make_shared<TMeasures>();
    made->DPI = draw.DPI();
    made->Width = width;
    TCanvas &canvas = *draw.Canvas();
    const TCanvasFont font = canvas.Font;
    const TRect measure{textLeft, 0, textRight, 1073741823};
    for (const TWellDesc &d : list) {
        QVector<int> bottoms;
        canvas.Font = font;
        made->Heights.push_back(DrawHtmlText(canvas, d.descr, measure, true, &bottoms, 0, true));
        made->FirstLines.push_back(bottoms.isEmpty() ? 0 : bottoms.first());
        // One bottom a run: runs of one line share it.
        bottoms.erase(std::unique(bottoms.begin(), bottoms.end()), bottoms.end());
        made->Bottoms.push_back(bottoms);
    }
    canvas.Font = font;
    const QFontMetrics metrics(MakeQFont(font));
    made->Ascent = metrics.ascent();
    made->Descent = metrics.descent();
    return made;
}

void TWRWellColumn::Draw(TWRDraw &draw)
{
    // The frame is drawn once the descriptions are placed: where the log
    // ends it closes below those that run on past the end.
    const TRect r = Frame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const int m = draw.RealToPixels(std::isfinite(Margin) ? Margin : 0.0);

    // The drawing area, and with descriptions the text area beside it.
    TRect area = r;
    const TRect text = textArea(draw, r);
    const int xs = PlotText ? text.Left - m : r.Right;
    area.Right = xs;
    area.Left += m;
    area.Right -= m;
    const double W = area.Right - area.Left;
    const int cx = middle(area.Left, area.Right);
    const int p1 = draw.ScalePenWidth(1);
    // Without a diameter (none, or one that was no number) there is no scale for
    // walls and fills; the descriptions and their leaders are still drawn,
    // pointing at the centre line.
    const bool scaled = std::isfinite(Diameter) && Diameter != 0.0 && Diameter > kUnreadableReal;
    auto pixels = [&](double value) { return heldPixel(W * value / Diameter); };

    TKeyList *keys = draw.KeyWordList.get();
    TPatternList *patterns = draw.PatternList.get();
    const TRect limit = fillLimit(draw, p1);
    // The walls and fills this page shows, drawn after the frame.
    struct TFill {
        Pattern_Rec pattern;
        bool border;
        TRect rect;
    };
    std::vector<TFill> fills;
    const auto drawFrameAndFills = [&](double reach) {
        drawFrame(draw, frameTo(draw, frameBaseDepth(draw, reach)));
        draw.SelectBodyRegion(cBodyBaseDepth);
        for (const TFill &fill : fills)
            patterns->Draw_WR_Pattern(canvas, fill.pattern, fill.rect, fill.border, p1, true);
    };
    std::vector<TWellDesc> descriptions;
    std::vector<TShownSpan> spans;
    // Whether the description's leader points at a depth of this page.
    std::vector<bool> onPage;
    const int records = RecordCount(Data, TWellRecord::Size);
    for (int i = 0, j = 0; i < records && j < DText.size(); ++i, j += 2) {
        const TWellRecord record = RecordAt<TWellRecord>(Data, i);
        const int y1 = draw.DepthToPixels(record.Top);
        const int y2 = draw.DepthToPixels(record.Base);
        int tip = cx;
        if (scaled) {
            bool border = true;
            const Pattern_Rec pattern = materialPattern(draw, keys, DText.at(j), p1, border);
            const std::vector<TRect> parts = constructionFills(record, cx, y1, y2, p1, pixels, tip);
            const bool onPage = record.Top < draw.CurrPage.Base && record.Base > draw.CurrPage.Top;
            if (onPage && patterns) {
                for (const TRect &part : parts) {
                    const TRect cut = cutTo(part, limit);
                    if (cut.Left < cut.Right && cut.Top <= cut.Bottom)
                        fills.push_back({pattern, border, cut});
                }
            }
            // A wall wider than the drawing (a diameter or offset beyond the
            // column's) is pointed at where it leaves the drawing: a leader
            // and its arrow head never reach into the descriptions.
            tip = std::clamp(tip, area.Left, std::max(area.Left, area.Right));
        }
        const QString description = j + 1 < DText.size() ? DText.at(j + 1) : QString();
        // A description belongs to the part of its interval the log shows: its
        // leader points at the middle of that part, and an interval wholly
        // outside the log has none to show and pushes none of the others.
        const double shownTop = std::max(record.Top, draw.FStartDepth);
        const double shownBase = std::min(record.Base, draw.FTotalDepth);
        if (PlotText && !description.isEmpty() && shownTop < shownBase) {
            descriptions.emplace_back(AppendBreakTag(description), draw.DepthToPixels(shownTop),
                                      draw.DepthToPixels(shownBase), tip);
            descriptions.back().Index = int(spans.size());
            spans.push_back({shownTop, shownBase});
            onPage.push_back(draw.LabelDepthOnPage((shownTop + shownBase) / 2));
        }
    }

    if (descriptions.empty()) {
        drawFrameAndFills(draw.FTotalDepth);
        if (draw.CalcDepth < 0)
            draw.CalcDepth = draw.FTotalDepth;
        draw.UnselectClipRegion();
        return;
    }

    draw.SetFont(Font, false);
    const TCanvasFont font = canvas.Font;
    const TldPen pen = ScaledPen(draw, Pen);
    SetCanvasPen(canvas, pen);

    // The layouts kept for the output's paging, when its pages keep them.
    TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    const std::shared_ptr<const TMeasures> measures =
        layouts ? layouts->Get<TMeasures>(this, TOutputKey(draw).Add(0).Add(text.Right - text.Left),
                                          [&] { return measure(draw, descriptions, text.Left, text.Right); })
                : Measures(draw, descriptions, text.Left, text.Right);
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        descriptions[i].ht = measures->Heights[i];
        descriptions[i].FirstLine = measures->FirstLines[i];
    }
    const TLineMeasures lines{measures->Bottoms, measures->Ascent, measures->Descent};
    const bool lastPage = draw.CurrPage.LastPage;
    const int bodyBase = draw.CurrPageBodyBase;
    // A description stays on the page its leader points at: only those are
    // drawn here, and the ones pushed down past the end of a page move back
    // up above it rather than onto the next sheet without their arrows. Where
    // the log ends they do so with MoveUp; without it they run on below.
    // Only a page whose body cannot hold them all leaves the last ones to the
    // top of the next page, their leaders pointing up at their intervals: the
    // pages above the one arranged here are arranged again for those they
    // leave to it. A continuous log is one long page, arranged once down the
    // whole of it: each of its pieces, those it runs on with below its end
    // too, shows what falls on it.
    double pageTop = draw.CurrPage.Top, pageBase = draw.CurrPage.Base;
    std::vector<const TPageEntry *> entries;
    if (draw.PageInfo)
        for (const TPageEntry &entry : draw.PageInfo->List)
            if (entry.BaseDepth > entry.TopDepth)
                entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const TPageEntry *a, const TPageEntry *b) { return a->TopDepth < b->TopDepth; });
    TPageEntry whole;
    const bool oneLongPage = draw.Continuous && !entries.empty();
    if (oneLongPage) {
        whole.TopDepth = pageTop = entries.front()->TopDepth;
        whole.BaseDepth = pageBase = entries.back()->BaseDepth;
        entries = {&whole};
    }
    const bool arrangedLast = lastPage || oneLongPage;
    // The arrangement of every page of the output, worked out once for the
    // output when its pages keep layouts: each page takes what the one above
    // leaves to it.
    const auto arrangeAll = [&] {
        auto chain = std::make_shared<TArrangedPages>();
        std::vector<TWellPiece> left;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const TPageEntry &entry = *entries[k];
            chain->Tops.push_back(entry.TopDepth);
            chain->Pages.push_back(arrangePage(draw, descriptions, spans, lines, entry.TopDepth, entry.BaseDepth,
                                               k + 1 == entries.size(), MoveUp, left));
            left = chain->Pages.back().carried;
        }
        return chain;
    };
    const std::shared_ptr<const TArrangedPages> chain =
        layouts ? layouts->Get<TArrangedPages>(this, TOutputKey(draw).Add(1).Add(text.Right - text.Left), arrangeAll)
                : arrangeAll();
    // The pages above this one, and what the lowest of them leaves to it.
    const std::size_t count = chain->Pages.size();
    const std::size_t above = std::size_t(
        std::partition_point(entries.begin(), entries.end(),
                             [&](const TPageEntry *entry) { return entry->BaseDepth <= pageTop + 1e-9; }) -
        entries.begin());
    std::vector<TWellPiece> carried;
    if (above > 0 && above < count)
        carried = chain->Pages[above - 1].carried;
    else if (above > 0)
        carried = arrangePage(draw, descriptions, spans, lines, entries[above - 1]->TopDepth,
                              entries[above - 1]->BaseDepth, false, MoveUp,
                              above > 1 ? chain->Pages[above - 2].carried : std::vector<TWellPiece>{})
                      .carried;
    // This page's own arrangement, from the chain when it is the page there.
    const bool chained = above < count && std::fabs(chain->Tops[above] - pageTop) <= 1e-9 &&
                         (above + 1 == count) == arrangedLast;
    const TPageArrangement here =
        chained ? chain->Pages[above]
                : arrangePage(draw, descriptions, spans, lines, pageTop, pageBase, arrangedLast, MoveUp, carried);
    std::vector<TWellDesc> shown;
    if (carried.empty() && here.carried.empty() && !oneLongPage) {
        for (std::size_t i = 0; i < descriptions.size(); ++i)
            if (onPage[i])
                shown.push_back(descriptions[i]);
        ArrangeWellDescriptions(shown, draw.CurrPageBodyTop, MoveUp || !lastPage ? &bodyBase : nullptr);
    } else {
        // Those run on from above point up at their intervals; those left
        // whole to the next page are not drawn here.
        const int shift = draw.DepthToPixels(pageTop);
        for (TWellDesc d : here.placed) {
            if (d.ToLine == d.FromLine || d.AdjBase + shift < draw.BodyRect.Top ||
                d.AdjTop - d.Lift + shift > draw.BodyRect.Bottom)
                continue;
            const int tip = draw.DepthToPixels(spans[std::size_t(d.Index)].middle());
            d.AdjTop += shift;
            d.AdjBase += shift;
            d.Top = d.Base = tip;
            shown.push_back(d);
        }
    }
    // The depth the descriptions reach is that of all of them laid out at once.
    ArrangeWellDescriptions(descriptions, draw.CurrPageBodyTop, MoveUp && lastPage ? &bodyBase : nullptr);

    // The frame closes below what the page shows of the descriptions, with
    // the gap kept under each for its descenders; the walls and fills go in
    // it before them.
    int lowest = std::numeric_limits<int>::min();
    for (const TWellDesc &d : shown) {
        int bottom = d.AdjBase;
        if (d.ToLine > 0)
            bottom = d.AdjTop - d.Lift + measures->Bottoms[std::size_t(d.Index)][d.ToLine - 1] + measures->Descent;
        lowest = std::max(lowest, bottom + descriptions.front().FirstLine / 2);
    }
    drawFrameAndFills(shown.empty() ? draw.FTotalDepth : std::max(draw.FTotalDepth, draw.PixelsToDepth(lowest)));

    // Where the log ends, descriptions may run on past the end depth: there they
    // show down to the body's bottom.
    const TClipType clip = lastPage ? cBodyWithMargin : cBodyBaseDepth;
    const int head = int(Round(0.1 * draw.DPI()));
    const int clear = std::max(1, pen.Width) / 2 + 2;
    for (const TWellDesc &d : shown) {
        canvas.Font = font;
        draw.SelectBodyRegion(clip);
        // The lines of a piece only: those above it were shown on the page
        // above, those below it go on to the next. Across, a line's ink may
        // reach a little past the text's edges, into the margins beside it.
        int bottom = d.AdjBase;
        const TClipState kept = canvas.SaveClip();
        if (d.FromLine > 0 || d.ToLine >= 0) {
            const QVector<int> &b = measures->Bottoms[std::size_t(d.Index)];
            if (d.ToLine > 0)
                bottom = d.AdjTop - d.Lift + b[d.ToLine - 1] + measures->Descent;
            const int top =
                d.FromLine > 0 ? int(lines.pageLine().PieceTop(d.AdjTop, d.AdjTop - d.Lift, b, d.FromLine))
                               : draw.BodyRect.Top;
            canvas.IntersectClip(xs, top, r.Right, d.ToLine >= 0 ? bottom + 1 : draw.BodyRect.Bottom);
        }
        DrawHtmlText(canvas, d.descr, TRect{text.Left, d.AdjTop - d.Lift, text.Right, d.AdjBase}, true, nullptr, 0,
                     false);
        canvas.RestoreClip(kept);
        // A description's leader goes from its first lines.
        if (!PlotLeaders || d.FromLine > 0)
            continue;
        SetCanvasPen(canvas, pen);
        const int y = middle(d.AdjTop, bottom);
        const int tipY = middle(d.Top, d.Base);
        // The leader and its head end short of the description by a pen's
        // width and a row of white, wherever the description stands: with no
        // margin the leader would run down the first letters of its lines,
        // and a head at the drawing's edge would point into them.
        const int from = std::min(xs, text.Left - clear);
        // A head needs its length beside the text: where the margin is
        // shorter the tip stands further into the drawing.
        const int tipX = std::min(d.Arrow, from - (Arrows ? std::max(0, head - m) : 0));
        DrawLine(draw, from, y, tipX, tipY);
        if (!Arrows)
            continue;
        // The head points from the text's side at the tip.
        drawArrowHead(canvas, QPoint(tipX, tipY), double(from) + 2 * m, y, head, from, Pen.Color);
    }
    canvas.Font = font;

    // The depth the descriptions reach: the last one's base line and the gap
    // kept below every description, which holds the descenders. Never above the
    // end of the log, which the first drawing would otherwise page the log to.
    const int reached = descriptions.back().AdjBase + descriptions.front().FirstLine / 2;
    draw.CalcDepth = std::max({draw.CalcDepth, draw.FTotalDepth, draw.PixelsToDepth(reached)});
    draw.UnselectClipRegion();
}

TRect TWRWellColumn::textArea(const TWRDraw &draw, const TRect &frame) const
{
    if (!PlotText)
        return frame;
    const int m = draw.RealToPixels(std::isfinite(Margin) ? Margin : 0.0);
    const int xs = frame.Left + MulDiv(frame.Right - frame.Left, std::clamp(Split, 0, 100), 100);
    return TRect{xs + m, frame.Top, frame.Right - m, frame.Bottom};
}

QString TWRWellColumn::FirstTextBelow(double depth, const TWRDraw &draw) const
{
    const TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    if (!PlotText || !layouts)
        return {};
    const TRect text = textArea(draw, Frame(draw));
    const int width = text.Right - text.Left;
    const std::shared_ptr<const TMeasures> measures = layouts->Find<TMeasures>(this, TOutputKey(draw).Add(0).Add(width));
    const std::shared_ptr<const TArrangedPages> chain =
        layouts->Find<TArrangedPages>(this, TOutputKey(draw).Add(1).Add(width));
    if (!measures || !chain || chain->Pages.empty())
        return {};
    // The last page's descriptions, rows from its top, against the depth's row.
    const double limit = (depth - chain->Tops.back()) / draw.FYScale * draw.DPI();
    for (const TWellDesc &d : chain->Pages.back().placed) {
        const QVector<int> &b = measures->Bottoms[std::size_t(d.Index)];
        if (b.isEmpty())
            continue;
        if (d.AdjTop - d.Lift + b.last() + measures->Descent >= limit - 0.5)
            return ShortPlainText(d.descr);
    }
    return {};
}

TWRBodyRect::TPassedTexts TWRWellColumn::TextsPastShortPages(const TWRDraw &draw) const
{
    const TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    if (!PlotText || !layouts)
        return {};
    const TRect text = textArea(draw, Frame(draw));
    const std::shared_ptr<const TArrangedPages> chain =
        layouts->Find<TArrangedPages>(this, TOutputKey(draw).Add(1).Add(text.Right - text.Left));
    if (!chain)
        return {};
    // The descriptions passed on, in the column's order, by their texts.
    std::map<int, QString> passed;
    for (const TPageArrangement &page : chain->Pages)
        for (const int index : page.passedShort)
            for (const TWellDesc &d : page.placed)
                if (d.Index == index)
                    passed.emplace(index, d.descr);
    if (passed.empty())
        return {};
    return {int(passed.size()), ShortPlainText(passed.begin()->second)};
}

void registerWellColumnClasses() { RegisterWRClass<TWRWellColumn>(QStringLiteral("TWRWellColumn")); }

} // namespace wm
