#include "compile/wr_text_column.h"

#include "compile/page_line.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"

#include <QFontMetrics>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace wm {

namespace {

// Pixel edges stay well inside the integer range however wide a stored margin is.
constexpr qint64 kPixelLimit = 1000000000;
// Depth offsets are taken in rows up to this far from the log's top.
constexpr double kGridLimit = 1e15;

int heldEdge(qint64 x) { return int(std::clamp(x, -kPixelLimit, kPixelLimit)); }

} // namespace

double TextDepthAt(const QByteArray &block, int index)
{
    return DoubleAt(block.constData() + qsizetype(index) * TTextDepthSize);
}

QByteArray TextDepthBytes(double depth)
{
    QByteArray bytes;
    AppendDouble(bytes, depth);
    return bytes;
}

TWRTextColumn::TWRTextColumn() { FGType = TWRGType::gPText; }

void TWRTextColumn::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Font(Font)
        .Integer(TWRFlag::wrAlign, Alignment)
        .Byte(TWRFlag::wrDepthAlign, DepthAlign)
        .Float(TWRFlag::wrMargin, Margin)
        .Boolean(TWRFlag::wrForceBase, ForceBaseLine);
}

// One text of the column placed for an output, or the part of it one page
// prints: its top on a grid of rows that runs down the whole log from its top
// (row 0), and the page that prints it.
struct TPlacedText {
    int Record = 0;
    QString Text;
    qint64 Top = 0;
    int Height = 0;
    // The lines the page prints, from First up to, not including, End, of
    // Lines: a text its page cannot hold goes on at the top of the pages
    // after it, whole line by whole line.
    int First = 0, End = 0, Lines = 0;
    // The rows of those lines: from the first one's top (for a part carried
    // on, the page's top or the row below the texts moved there before it) to
    // below the last one's descenders.
    qint64 From = 0, To = 0;
    // Index into the output's pages (0 for every text of a continuous log).
    int Page = 0;
};

struct TPlacedTexts {
    // The pages' top and base depths, in order, and their body rows on the grid.
    std::vector<double> PageTops;
    std::vector<double> PageBases;
    std::vector<std::pair<qint64, qint64>> PageRows;
    // By page, then by top.
    std::vector<TPlacedText> Texts;
    // The grid: row 0 at the log's top, so many rows to a depth unit.
    double StartDepth = 0.0;
    double RowsPerUnit = 0.0;
    // The lowest row the texts' lines reach.
    qint64 Reach = std::numeric_limits<qint64>::min();
    // The texts a page shorter than their line passed on, down the column.
    QStringList PassedShort;
};


TRect TWRTextColumn::textRect(const TWRDraw &draw) const
{
    // The frame's edges, the contents right of its left edge line, whatever
    // rows the frame has on the page: the texts are laid out before it is
    // drawn, to close it below them.
    const TRect pixels = draw.UnitsToPixels(FBoundRect);
    const qint64 left = qint64(pixels.Left) + draw.CurrPageRect.Left + (Border ? 1 : 0);
    const qint64 right = qint64(pixels.Right) + draw.CurrPageRect.Left;
    const qint64 m = draw.RealToPixels(Margin);
    return TRect{heldEdge(left + m), 0, heldEdge(right - m), 0};
}

int TWRTextColumn::textWidth(const TWRDraw &draw) const
{
    const TRect r = textRect(draw);
    return r.Right - r.Left;
}

std::shared_ptr<const TPlacedTexts> TWRTextColumn::placedFor(const TWRDraw &draw) const
{
    const TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    return layouts ? layouts->Find<TPlacedTexts>(this, TOutputKey(draw).Add(textWidth(draw))) : nullptr;
}

double TWRTextColumn::textReach(const TWRDraw &draw) const
{
    const std::shared_ptr<const TPlacedTexts> placed = placedFor(draw);
    if (!placed || !(placed->RowsPerUnit > 0))
        return draw.CalcDepth;
    if (placed->Texts.empty())
        return draw.FTotalDepth;
    // A row below the last descenders.
    return std::max(draw.FTotalDepth, placed->StartDepth + double(placed->Reach + 1) / placed->RowsPerUnit);
}

void TWRTextColumn::Draw(TWRDraw &draw)
{
    if (!draw.Canvas()) {
        DrawFrame(draw);
        return;
    }
    TCanvas &canvas = *draw.Canvas();
    TRect r = textRect(draw);

    const TLVPage &page = draw.CurrPage;
    const double rowsPerUnit = draw.FYScale > 0 ? draw.DPI() / draw.FYScale : 0.0;
    // A page that shows no depths draws nothing, but for the pieces a
    // continuous log runs on with below its end.
    const bool showsDepths = page.Base > page.Top || (draw.Continuous && page.LastPage);
    if (!(rowsPerUnit > 0) || (!draw.PageInfo && !showsDepths)) {
        DrawFrame(draw);
        return;
    }
    // Rows of a grid for the whole log: a text lies the same rows off a page
    // break whichever page is drawn.
    const auto gridRow = [&](double depth) {
        return qint64(Round(std::clamp((depth - draw.FStartDepth) * rowsPerUnit, -kGridLimit, kGridLimit)));
    };

    // Every text of the log's range is printed once and whole inside a body:
    // where it lies across the log's top or end or a page break, it moves the
    // least that keeps it inside the page that holds its depth (or the page
    // above, where it lies whole on that one). One taller than what that page
    // holds goes on at the top of the pages after it, whole line by whole
    // line; the last page holds what lies below its base down to the end of
    // its body, where the rest of a text runs on. A continuous log has one
    // body, whose pieces each show what of it falls on them, and which runs
    // on below the end for the texts there.
    const auto place = [&] {
        auto placed = std::make_shared<TPlacedTexts>();
        placed->StartDepth = draw.FStartDepth;
        placed->RowsPerUnit = rowsPerUnit;
        // Whether the last page of the list is the log's last, which also
        // holds its base and what lies below that down to the log's end.
        bool lastKnown = true;
        if (draw.Continuous) {
            placed->PageTops.push_back(draw.FStartDepth);
            placed->PageBases.push_back(draw.FTotalDepth);
            placed->PageRows.push_back({gridRow(draw.FStartDepth), gridRow(draw.FTotalDepth)});
        } else if (!draw.PageInfo) {
            // Drawn with no pages around it, the page knows only itself.
            placed->PageTops.push_back(page.Top);
            placed->PageBases.push_back(page.Base);
            placed->PageRows.push_back({gridRow(page.Top), gridRow(std::min(page.Base, draw.FTotalDepth))});
            lastKnown = page.LastPage;
        } else {
            std::vector<const TPageEntry *> entries;
            for (const TPageEntry &entry : draw.PageInfo->List)
                if (entry.BaseDepth > entry.TopDepth && entry.TopDepth < draw.FTotalDepth)
                    entries.push_back(&entry);
            std::sort(entries.begin(), entries.end(),
                      [](const TPageEntry *a, const TPageEntry *b) { return a->TopDepth < b->TopDepth; });
            for (const TPageEntry *entry : entries) {
                placed->PageTops.push_back(entry->TopDepth);
                placed->PageBases.push_back(entry->BaseDepth);
                placed->PageRows.push_back(
                    {gridRow(entry->TopDepth), gridRow(std::min(entry->BaseDepth, draw.FTotalDepth))});
            }
        }
        const std::vector<double> &tops = placed->PageTops;
        const auto &rows = placed->PageRows;
        const int pages = int(tops.size());
        const int count = int(std::min<qsizetype>(RecordCount(Data, TTextDepthSize), DText.size()));
        QVector<int> bottoms;
        draw.SetFont(Font, false);
        const QFontMetrics metrics(MakeQFont(canvas.Font));
        const int descent = metrics.descent();
        const TPageLine pageLine{metrics.ascent(), descent};
        // Texts are placed down the column in the order of their depths: what
        // one carries on to a page stands at its top, and a text moved there
        // goes below what stands there already.
        std::vector<std::pair<double, int>> order;
        for (int i = 0; i < count && pages > 0; ++i) {
            const double depth = TextDepthAt(Data, i);
            if (depth >= draw.FStartDepth && depth <= draw.FTotalDepth)
                order.emplace_back(depth, i);
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        // The row below the texts moved onto each page so far.
        std::vector<qint64> stacked(std::size_t(pages), std::numeric_limits<qint64>::min());
        for (const auto &[depth, i] : order) {
            // The page holding the depth: from its top down to, not including,
            // its base; the last page also holds its base.
            const int holder = int(std::upper_bound(tops.begin(), tops.end(), depth) - tops.begin()) - 1;
            if (holder < 0 || ((holder + 1 < pages || !lastKnown) && depth >= placed->PageBases[std::size_t(holder)]))
                continue;
            const QString text = AppendBreakTag(DText.at(i));
            draw.SetFont(Font, false);
            const int height = DrawHtmlText(canvas, text, TRect{r.Left, 0, r.Right, 0x3FFFFFFF}, true, &bottoms,
                                            int(Alignment), true);
            // A text without a run (empty, or only breaks) has no height to place.
            if (bottoms.isEmpty())
                continue;
            // One baseline a line: runs of one line share it.
            QVector<int> lines = bottoms;
            lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
            const qint64 at = gridRow(depth);
            // The measure ends at the last line's baseline: its descenders
            // reach below it, and a row clear of them stays above the line
            // that may close the page's body.
            const int extent = height + descent + 1;
            qint64 top = at;
            if (DepthAlign == 1)
                top -= lines.size() == 1 ? MulDiv(height, 2, 3) : height / 2;
            else if (DepthAlign == 2)
                top -= height;
            const auto fits = [&](int k, int rowsNeeded) {
                return top >= rows[std::size_t(k)].first && top + rowsNeeded <= rows[std::size_t(k)].second;
            };
            // A text above its depth whose descenders alone cross the break
            // belongs to the page above it, raised by them; so does one the
            // holding page has too little of the log for (the short last page
            // of a log, where it ends).
            const auto span = [&](int k) { return rows[std::size_t(k)].second - rows[std::size_t(k)].first; };
            int chosen = holder;
            if (!fits(holder, extent) && holder > 0 &&
                (fits(holder - 1, height) || (span(holder) < extent && span(holder - 1) > span(holder))))
                chosen = holder - 1;
            const auto &[spanTop, spanBottom] = rows[std::size_t(chosen)];
            top = std::max(std::min(top, spanBottom - extent), spanTop);
            // Below the texts moved onto the page before it.
            bool moved = false;
            if (top < stacked[std::size_t(chosen)]) {
                top = stacked[std::size_t(chosen)];
                moved = true;
            }

            // The lines each page prints, from the chosen one on.
            const int n = int(lines.size());
            qint64 origin = top;
            qint64 from = top;
            int first = 0;
            bool passedShort = false;
            for (int k = chosen;;) {
                int end = n;
                if (!draw.Continuous && !(k + 1 == pages && lastKnown)) {
                    const qint64 limit = rows[std::size_t(k)].second;
                    end = first;
                    while (end < n && origin + lines[end] + descent < limit)
                        ++end;
                    if (end == first && !pageLine.Holds(span(k), LineHeightAt(lines, first)))
                        passedShort = true;
                }
                if (end > first) {
                    TPlacedText piece;
                    piece.Record = i;
                    piece.Text = text;
                    piece.Top = origin;
                    piece.Height = height;
                    piece.First = first;
                    piece.End = end;
                    piece.Lines = n;
                    piece.From = from;
                    piece.To = origin + lines[end - 1] + descent;
                    piece.Page = k;
                    placed->Reach = std::max(placed->Reach, piece.To);
                    if (moved || k > chosen)
                        stacked[std::size_t(k)] = std::max(stacked[std::size_t(k)], piece.To);
                    placed->Texts.push_back(std::move(piece));
                }
                if (end == n || k + 1 >= pages)
                    break;
                // The next page starts the first line left out standing at
                // its top, or below the texts moved there before it.
                ++k;
                from = std::max(rows[std::size_t(k)].first, stacked[std::size_t(k)]);
                origin = from + pageLine.Baseline(LineHeightAt(lines, end)) - lines[end];
                from = pageLine.PieceTop(from, origin, lines, end);
                first = end;
            }
            if (passedShort)
                placed->PassedShort.push_back(text);
        }
        std::stable_sort(placed->Texts.begin(), placed->Texts.end(), [](const TPlacedText &a, const TPlacedText &b) {
            return a.Page != b.Page ? a.Page < b.Page : a.Top < b.Top;
        });
        return placed;
    };
    TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    const std::shared_ptr<const TPlacedTexts> placed =
        layouts ? layouts->Get<TPlacedTexts>(this, TOutputKey(draw).Add(r.Right - r.Left), place) : place();
    // The frame, closed below the texts that run on past the log's end.
    const TRect frame = DrawFrame(draw);

    // Texts run on below the end of a log shorter than they are: the depth
    // they reach is the log's, where a continuous log runs on for them.
    if (placed->Reach > gridRow(draw.FTotalDepth))
        draw.CalcDepth = std::max({draw.CalcDepth, draw.FTotalDepth,
                                   draw.FStartDepth + double(placed->Reach) / rowsPerUnit});
    if (!showsDepths)
        return;

    // This page's texts: on a paged log those placed on it, on a continuous
    // log every text whose rows reach into this piece.
    const qint64 pageTopRow = gridRow(page.Top);
    const qint64 pageBottomRow = pageTopRow + (draw.BodyMrgnRect.Bottom - draw.BodyMrgnRect.Top);
    const qint64 shift = draw.BodyMrgnRect.Top - pageTopRow;
    int mine = 0;
    if (!draw.Continuous) {
        const auto found = std::lower_bound(placed->PageTops.begin(), placed->PageTops.end(), page.Top - 1e-9);
        if (found == placed->PageTops.end() || std::fabs(*found - page.Top) > 1e-9)
            return;
        mine = int(found - placed->PageTops.begin());
    }
    // The last page, where the log ends, shows its whole body: the texts run
    // on below the end there.
    draw.SelectBodyRegion(page.LastPage ? cBodyWithMargin : cBodyBaseDepth);
    const auto first = std::lower_bound(placed->Texts.begin(), placed->Texts.end(), mine,
                                        [](const TPlacedText &text, int pageIndex) { return text.Page < pageIndex; });
    const auto held = [](qint64 row) { return int(std::clamp<qint64>(row, -kPixelLimit, kPixelLimit)); };
    for (auto it = first; it != placed->Texts.end() && it->Page == mine; ++it) {
        if (draw.Continuous && (it->From > pageBottomRow || it->To < pageTopRow))
            continue;
        const int top = held(it->Top + shift);
        const TRect box{r.Left, top, r.Right, int(std::min<qint64>(qint64(top) + it->Height, kPixelLimit))};
        // A part of a text shows its own lines only.
        const TClipState kept = canvas.SaveClip();
        if (it->First > 0 || it->End < it->Lines)
            canvas.IntersectClip(frame.Left, held(it->From + shift), frame.Right, held(it->To + shift + 1));
        // Measuring left the font of the text's last run on the canvas.
        draw.SetFont(Font, false);
        DrawHtmlText(canvas, it->Text, box, true, nullptr, int(Alignment), false);
        canvas.RestoreClip(kept);
    }
    draw.UnselectClipRegion();
}

QString TWRTextColumn::FirstTextBelow(double depth, const TWRDraw &draw) const
{
    const std::shared_ptr<const TPlacedTexts> placed = placedFor(draw);
    if (!placed || placed->Texts.empty() || !(placed->RowsPerUnit > 0))
        return {};
    // The texts of the last page, from the top down, against the depth's row.
    const double row = (depth - placed->StartDepth) * placed->RowsPerUnit;
    const int last = placed->Texts.back().Page;
    const TPlacedText *cut = nullptr;
    for (const TPlacedText &text : placed->Texts)
        if (text.Page == last && text.End == text.Lines && double(text.To) >= row - 0.5 && (!cut || text.Top < cut->Top))
            cut = &text;
    return cut ? ShortPlainText(cut->Text) : QString();
}

TWRBodyRect::TPassedTexts TWRTextColumn::TextsPastShortPages(const TWRDraw &draw) const
{
    const std::shared_ptr<const TPlacedTexts> placed = placedFor(draw);
    if (!placed || placed->PassedShort.isEmpty())
        return {};
    return {int(placed->PassedShort.size()), ShortPlainText(placed->PassedShort.first())};
}

void registerTextColumnClasses() { RegisterWRClass<TWRTextColumn>(QStringLiteral("TWRTextColumn")); }

} // namespace wm
