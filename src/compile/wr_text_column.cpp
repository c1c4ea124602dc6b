#include "compile/wr_text_column.h"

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
#include <memory>
#include <vector>

namespace wm {

namespace {

// Pixel edges stay well inside the integer range however wide a stored margin is.
constexpr qint64 kPixelLimit = 1000000000;
// Depth offsets are taken in rows up to this far from the log's top.
constexpr double kGridLimit = 1e15;

int heldEdge(qint64 x) { return int(std::clamp(x, -kPixelLimit, kPixelLimit)); }

// The number of lines of a measured text: its runs' line bottoms, in order, with
// one bottom for every run of a line.
int lineCount(const QVector<int> &bottoms)
{
    int lines = 0;
    for (int i = 0; i < bottoms.size(); ++i)
        if (i == 0 || bottoms.at(i) != bottoms.at(i - 1))
            ++lines;
    return lines;
}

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

namespace {

// One text of the column placed for an output: its top on a grid of rows that
// runs down the whole log from its top (row 0), and the page that prints it.
struct TPlacedText {
    int Record = 0;
    QString Text;
    qint64 Top = 0;
    int Height = 0;
    // The height with the last line's descenders.
    int Extent = 0;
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
};

} // namespace

void TWRTextColumn::Draw(TWRDraw &draw)
{
    TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(cBodyBaseDepth);
    const qint64 m = draw.RealToPixels(Margin);
    r.Left = heldEdge(r.Left + m);
    r.Right = heldEdge(r.Right - m);

    const TLVPage &page = draw.CurrPage;
    const double rowsPerUnit = draw.FYScale > 0 ? draw.DPI() / draw.FYScale : 0.0;
    if (!(rowsPerUnit > 0) || !(page.Base > page.Top)) {
        draw.UnselectClipRegion();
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
    // above, where it lies whole on that one). A continuous log has one body,
    // whose pieces each show what of it falls on them.
    const auto place = [&] {
        auto placed = std::make_shared<TPlacedTexts>();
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
        const int descent = QFontMetrics(MakeQFont(canvas.Font)).descent();
        for (int i = 0; i < count && pages > 0; ++i) {
            const double depth = TextDepthAt(Data, i);
            if (!(depth >= draw.FStartDepth && depth <= draw.FTotalDepth))
                continue;
            // The page holding the depth: from its top down to, not including,
            // its base; the last page also holds its base.
            const int holder = int(std::upper_bound(tops.begin(), tops.end(), depth) - tops.begin()) - 1;
            if (holder < 0 || ((holder + 1 < pages || !lastKnown) && depth >= placed->PageBases[std::size_t(holder)]))
                continue;
            TPlacedText text;
            text.Record = i;
            text.Text = AppendBreakTag(DText.at(i));
            draw.SetFont(Font, false);
            const int bottom = DrawHtmlText(canvas, text.Text, TRect{r.Left, 0, r.Right, 0x3FFFFFFF}, true, &bottoms,
                                            int(Alignment), true);
            // A text without a run (empty, or only breaks) has no height to place.
            if (bottoms.isEmpty())
                continue;
            text.Height = bottom;
            const qint64 at = gridRow(depth);
            // The measure ends at the last line's baseline: its descenders
            // reach below it.
            const int extent = text.Height + descent;
            qint64 top = at;
            if (DepthAlign == 1)
                top -= lineCount(bottoms) == 1 ? MulDiv(text.Height, 2, 3) : text.Height / 2;
            else if (DepthAlign == 2)
                top -= text.Height;
            const auto fits = [&](int k, int height) {
                return top >= rows[std::size_t(k)].first && top + height <= rows[std::size_t(k)].second;
            };
            // A text above its depth whose descenders alone cross the break
            // belongs to the page above it, raised by them; so does one the
            // holding page has too little of the log for (the short last page
            // of a log, where it ends).
            const auto span = [&](int k) { return rows[std::size_t(k)].second - rows[std::size_t(k)].first; };
            int chosen = holder;
            if (!fits(holder, extent) && holder > 0 &&
                (fits(holder - 1, text.Height) || (span(holder) < extent && span(holder - 1) > span(holder))))
                chosen = holder - 1;
            const auto &[spanTop, spanBottom] = rows[std::size_t(chosen)];
            top = std::max(std::min(top, spanBottom - extent), spanTop);
            text.Top = top;
            text.Extent = extent;
            text.Page = chosen;
            placed->Texts.push_back(std::move(text));
        }
        std::stable_sort(placed->Texts.begin(), placed->Texts.end(), [](const TPlacedText &a, const TPlacedText &b) {
            return a.Page != b.Page ? a.Page < b.Page : a.Top < b.Top;
        });
        return placed;
    };
    TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    const std::shared_ptr<const TPlacedTexts> placed =
        layouts ? layouts->Get<TPlacedTexts>(this, TOutputKey(draw).Add(r.Right - r.Left), place) : place();

    // This page's texts: on a paged log those placed on it, on a continuous
    // log every text whose rows reach into this piece.
    const qint64 pageTopRow = gridRow(page.Top);
    const qint64 pageBaseRow = gridRow(std::min(page.Base, draw.FTotalDepth));
    const qint64 shift = draw.BodyMrgnRect.Top - pageTopRow;
    int mine = 0;
    if (!draw.Continuous) {
        const auto found = std::lower_bound(placed->PageTops.begin(), placed->PageTops.end(), page.Top - 1e-9);
        if (found == placed->PageTops.end() || std::fabs(*found - page.Top) > 1e-9) {
            draw.UnselectClipRegion();
            return;
        }
        mine = int(found - placed->PageTops.begin());
    }
    const auto first = std::lower_bound(placed->Texts.begin(), placed->Texts.end(), mine,
                                        [](const TPlacedText &text, int pageIndex) { return text.Page < pageIndex; });
    for (auto it = first; it != placed->Texts.end() && it->Page == mine; ++it) {
        if (draw.Continuous && (it->Top > pageBaseRow || it->Top + it->Extent < pageTopRow))
            continue;
        const int top = int(std::clamp<qint64>(it->Top + shift, -kPixelLimit, kPixelLimit));
        const TRect box{r.Left, top, r.Right, int(std::min<qint64>(qint64(top) + it->Height, kPixelLimit))};
        // Measuring left the font of the text's last run on the canvas.
        draw.SetFont(Font, false);
        DrawHtmlText(canvas, it->Text, box, true, nullptr, int(Alignment), false);
    }
    draw.UnselectClipRegion();
}

void registerTextColumnClasses() { RegisterWRClass<TWRTextColumn>(QStringLiteral("TWRTextColumn")); }

} // namespace wm
