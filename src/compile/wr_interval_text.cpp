#include "compile/wr_interval_text.h"

#include "compile/page_line.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_format.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace wm {

namespace {

// The measuring rectangle reaches this far down: no text is cut while measured.
constexpr int kMeasureBottom = 1073741823;
// A text taller than this (pixels) is measured as this tall; with the rows of a
// page held within a billion, sums of rows and heights stay within an int.
constexpr int kMaxTextHeight = 1 << 28;
constexpr qint64 kRowCap = 1'500'000'000;
// A page whose base is not known yet carries this depth.
constexpr double kUnknownPageBase = -999.0;
// The margin is taken at most this many inches: a damaged file cannot push the
// texts off every page.
constexpr double kMaxMargin = 10.0;
// Depth offsets are taken in rows up to this far from the log's top.
constexpr double kGridLimit = 1e15;

int capRow(qint64 row) { return int(std::clamp(row, -kRowCap, kRowCap)); }

// The renderer gives one bottom per run of text; runs of one line share it.
QVector<int> lineBottoms(QVector<int> bottoms)
{
    bottoms.erase(std::unique(bottoms.begin(), bottoms.end()), bottoms.end());
    return bottoms;
}

// The height of a formatted text laid out between left and right, its line
// bottoms into bottoms. A text the renderer cannot read is measured (and later
// drawn) with its unknown tags escaped; one that still cannot be read measures
// nothing and is drawn as nothing.
int measureText(TCanvas &canvas, const TCanvasFont &font, QString &text, int left, int right, int alignment,
                QVector<int> &bottoms)
{
    const TRect rect{left, 0, right, kMeasureBottom};
    for (int attempt = 0; attempt < 2; ++attempt) {
        canvas.Font = font;
        try {
            const int height = DrawHtmlText(canvas, text, rect, true, &bottoms, alignment, true);
            bottoms = lineBottoms(bottoms);
            for (int &b : bottoms)
                b = std::min(b, kMaxTextHeight);
            return std::clamp(height, 0, kMaxTextHeight);
        } catch (const Exception &) {
            text = attempt == 0 ? EscapeUnknownTags(text) : QString();
        }
    }
    text.clear();
    bottoms.clear();
    return 0;
}

// Half of a sum of rows, rounded down: the same on every page, whatever sign the
// rows have there.
int halfOf(qint64 sum) { return capRow(sum >= 0 ? sum / 2 : -((-sum + 1) / 2)); }

bool usableDepth(double depth) { return std::isfinite(depth) && !IsMissingValue(depth); }

} // namespace

// ---- TTextItem ------------------------------------------------------------------------

TTextItem::TTextItem(const QString &text, int top, int base, int h, int margin, int vAlign)
    : Text(text), Top(top), Base(base), AdjTop(top), TxtHt(h)
{
    // The text lies a margin inside the box: a box only just taller than the
    // text would have its base line run through the last line.
    AdjBase = std::max(base, capRow(qint64(top) + h + 2 * qint64(margin)));
    switch (vAlign) {
    case 1: TxtBase = capRow(qint64(halfOf(qint64(top) + base)) + h / 2); break;
    case 2: TxtBase = capRow(qint64(base) - margin); break;
    default: TxtBase = capRow(qint64(top) + h); break;
    }
    AdjBase = std::max(AdjBase, TxtBase);
}

// Where the page breaks put a block's lines and depth labels: each label
// whole beside its row, or carried past a break as the lines are, the text
// between them below the top label, and the base label below the text's last
// line when breaks carried that line down into a pushed block's box.
struct TBlockFlow {
    // Top rows of the labels' lines (of a labelled block).
    qint64 TopLabel = 0, BaseLabel = 0;
    // The row the text's first line starts at, and the row below its last
    // line's descenders as the breaks carry it.
    qint64 First = 0, TextEnd = 0;
    // A line or label went past a page shorter than it.
    bool PassedShort = false;
    // The top row of what stands over the text in its block.
    qint64 Above = 0;
    // A row of the first line or label the block prints.
    qint64 Shown = std::numeric_limits<qint64>::min();
};

// The blocks of a column placed for one output, on rows of a grid that runs
// down the whole log from its top (row 0), and the page breaks on that grid.
struct TPlacedBlocks {
    std::vector<TTextItem> Items;
    std::vector<int> BreakRows;
    // The lowest row a block's box or text reaches.
    qint64 Reached = 0;
    // The grid: row 0 at the log's top depth, so many rows to a depth unit.
    double StartDepth = 0.0;
    double RowsPerUnit = 0.0;
    // The row each block's words end at, by item (lowest for a block with
    // none): its lines and labels as the pages carry them, a base label the
    // last page can hold moved up there.
    std::vector<qint64> TextEnds;
    // Whether a line or label of each block went past a page shorter than it.
    std::vector<bool> PassedShort;
    // Where the breaks put each block's lines and labels, by item.
    std::vector<TBlockFlow> Flows;
};

namespace {

// Moves each block that would overlap the one above it down below that one;
// blocks go in the order of their intervals. Once a block's place is settled,
// room gives it what a page break there takes.
template <class Room>
void moveApart(std::vector<TTextItem> &items, int margin, Room room)
{
    std::stable_sort(items.begin(), items.end(), [](const TTextItem &a, const TTextItem &b) {
        return a.Top != b.Top ? a.Top < b.Top : a.Base < b.Base;
    });
    for (std::size_t k = 0; k < items.size(); ++k) {
        TTextItem &q = items[k];
        if (k > 0 && q.Top < items[k - 1].AdjBase) {
            q.AdjTop = items[k - 1].AdjBase;
            // Its box holds its text a margin inside it at either end.
            q.AdjBase = std::max(q.AdjBase, capRow(qint64(q.AdjTop) + q.TxtHt + 2 * qint64(margin)));
        }
        room(q);
    }
}

// The rows a text of that height and line count takes within its span
// top..bottom, aligned by vAlign (0 top, 1 middle, 2 bottom) inside the margin.
void placeInSpan(int &top, int &bottom, int margin, int height, qsizetype lines, int vAlign)
{
    if (qint64(bottom) - top > 2 * qint64(margin)) {
        top += margin;
        bottom -= margin;
    }
    switch (vAlign) {
    case 1: {
        const int spanTop = top, spanBottom = bottom;
        const int c = halfOf(qint64(top) + bottom);
        const int half = (height + 1) / 2;
        top = capRow(qint64(c) - half - lines);
        bottom = capRow(qint64(c) + half);
        // Raised a row a line, a text of many lines would reach above a span
        // that holds it, over the line at the box's top.
        if (top < spanTop && qint64(spanBottom) - spanTop >= height) {
            bottom = capRow(qint64(bottom) + spanTop - top);
            top = spanTop;
        }
        break;
    }
    case 2: top = capRow(qint64(bottom) - height); break;
    default: bottom = capRow(qint64(top) + height); break;
    }
}

// What drawing the texts of an interval text column on one page shares.
struct TTextPage {
    TCanvas &canvas;
    TCanvasFont font;
    // The text's edges, its alignment across and its alignment in its span.
    int left = 0, right = 0, alignment = 0, vAlign = 0;
    bool paged = false;
    // The body's top row, and the first row that belongs to the next page.
    int bodyTop = 0, breakRow = 0;
    int fontHeight = 0, descent = 0;
    // The inner margin of each block.
    int margin = 0;
    // A line at the top of a page.
    TPageLine line;
    // The column's edges: a line's ink may reach a little past the text's.
    int clipLeft = 0, clipRight = 0;
    // The page ends the log: no page follows to carry lines on to.
    bool endsLog = false;

    void drawText(const QString &text, int top, int height) const
    {
        canvas.Font = font;
        DrawHtmlText(canvas, text, TRect{left, top, right, capRow(qint64(top) + height + fontHeight)}, true, nullptr,
                     alignment, false);
    }
};

// One page's share of a block: its lines first..end-1, drawn with the block's
// first line at row origin.
struct TTextPiece {
    qint64 origin = 0;
    qsizetype first = 0, end = 0;
};

// Cuts a block whose first line lies at textTop, in a box from boxTop, into the
// pieces the page breaks (rows, sorted) leave whole: the lines above a break,
// then on each later page the lines not yet shown, the first of them standing
// at the page's top as every column's lines carried on do. A block taller than
// a page so goes on over several pages, and each page computes the same pieces
// from the same breaks. above is the top row of what stands over the text in
// its block (the box's top line, or the top label): a first line that its page
// cannot hold where it lies rises to stand at that page's top when nothing of
// its block stands above it there, rather than leave the page without it.
std::vector<TTextPiece> textPieces(const TTextPage &page, const std::vector<int> &breaks,
                                   const QVector<int> &bottoms, qint64 textTop, int boxTop, qint64 above,
                                   bool *passedShort = nullptr)
{
    std::vector<TTextPiece> pieces;
    const qsizetype n = bottoms.size();
    const int descent = page.descent;
    qint64 origin = textTop;
    qint64 start = textTop;
    qsizetype j = 0;
    bool atBreak = false;
    while (j < n) {
        const auto next = std::upper_bound(breaks.begin(), breaks.end(), start);
        const bool last = next == breaks.end();
        const qint64 limit = last ? std::numeric_limits<qint64>::max() : *next;
        // A line's descenders end a row above the break, clear of a line
        // closing the page's body there.
        const auto fitting = [&](qsizetype from) {
            while (from < n && (last || origin + bottoms[from] + descent < limit))
                ++from;
            return from;
        };
        qsizetype e = fitting(j);
        if (!atBreak && e == 0 && !last && next != breaks.begin() && *(next - 1) > above) {
            const qint64 risen = *(next - 1) + page.line.Baseline(bottoms[0]) - bottoms[0];
            if (risen < origin) {
                origin = risen;
                e = fitting(0);
            }
        }
        // A page too short for the line it cannot show passes it on.
        if (passedShort && e == j && !last && next != breaks.begin() &&
            !page.line.Holds(qint64(*next) - *(next - 1), LineHeightAt(bottoms, j)))
            *passedShort = true;
        // A bottom-aligned block that overhangs its first break by less than
        // a line moves up to show that line above it, as far as its own box
        // and its page let it.
        if (!atBreak && e < n) {
            const qint64 overhang = origin + bottoms[e] + descent - (limit - 1);
            const qint64 ceiling = std::max<qint64>(qint64(boxTop) + page.margin,
                                                    next == breaks.begin() ? qint64(boxTop) : *(next - 1));
            if (page.vAlign == 2 && overhang < page.fontHeight && origin - overhang >= ceiling) {
                origin -= overhang;
                ++e;
            }
        }
        // A page too short for the next line shows none of it: the line goes
        // on to the next page that holds it, or the last one.
        if (e > j)
            pieces.push_back({origin, j, e});
        if (last || e >= n)
            break;
        origin = limit + page.line.Baseline(LineHeightAt(bottoms, e)) - bottoms[e];
        start = limit;
        j = e;
        atBreak = true;
    }
    return pieces;
}

// Where a line of the column's font (a depth label, standing a whole ascent
// above its baseline) wanted at row top prints whole: there, or when a page
// break below cuts it, at the top of the first page after the break that
// holds it (the last page holds what is left). passedShort is set when a page
// it passed was too short for it.
qint64 flowLine(const std::vector<int> &breaks, const TPageLine &line, qint64 top, int height,
                bool *passedShort = nullptr)
{
    const int rows = line.Rows(height);
    auto next = std::upper_bound(breaks.begin(), breaks.end(), top);
    while (next != breaks.end() && top + rows > *next) {
        if (passedShort && next != breaks.begin() && !line.Holds(qint64(*next) - *(next - 1), height))
            *passedShort = true;
        top = *next;
        ++next;
    }
    return top;
}

// A block's text (its line bottoms and height) placed with its first line at
// textTop in a box from boxTop: whole, or on a paged log only the lines this
// page shows.
void drawOnPage(const TTextPage &page, const std::vector<int> &breaks, const QString &text,
                const QVector<int> &bottoms, int height, qint64 textTop, int boxTop, qint64 above)
{
    if (!page.paged || bottoms.isEmpty()) {
        page.drawText(text, capRow(textTop), height);
        return;
    }
    for (const TTextPiece &piece : textPieces(page, breaks, bottoms, textTop, boxTop, above)) {
        const qint64 linesTop = page.line.PieceTop(piece.origin, piece.origin, bottoms, piece.first);
        const qint64 linesBottom = page.line.Below(piece.origin, bottoms, piece.end - 1);
        if (linesTop >= page.breakRow || linesBottom <= page.bodyTop)
            continue;
        // A piece carried on to the next page stands a whole ascent below
        // its top, which may put its first row a few rows above the break:
        // it belongs to the page its first line's bottom is on, and leaves
        // nothing of itself on this one.
        if (!page.endsLog && piece.origin + bottoms[piece.first] >= page.breakRow)
            continue;
        // Lines shown on another page are left out; the block's first and
        // last lines keep whatever reaches beyond their rows.
        const int clipTop =
            capRow(piece.first > 0 ? linesTop : std::min<qint64>(linesTop, page.bodyTop) - page.fontHeight);
        const int clipBottom = capRow(piece.end < bottoms.size()
                                          ? linesBottom
                                          : std::max<qint64>(linesBottom, page.breakRow) + page.fontHeight);
        const TClipState clip = page.canvas.SaveClip();
        page.canvas.IntersectClip(page.clipLeft, clipTop, page.clipRight, clipBottom);
        page.drawText(text, capRow(piece.origin), height);
        page.canvas.RestoreClip(clip);
    }
}

// Where a block's text goes, as the drawing places it: the span of its box,
// the text drawn there (its depth labels split off when it has them), and the
// row of that text's first line.
struct TTextPlace {
    int spanTop = 0, spanBottom = 0;
    bool split = false;
    const QString *text = nullptr;
    const QVector<int> *bottoms = nullptr;
    int height = 0;
    // The text's top in its span, and where its first line starts below the
    // top label.
    int top = 0, bottom = 0, first = 0;
    // The row a bottom-aligned block may move up to.
    int boxTop = 0;
};

TTextPlace placeText(const TTextItem &item, const TIntervalMeasure &block, bool autoOffset, bool labels, int margin,
                     int vAlign, int logTop)
{
    TTextPlace place;
    place.spanTop = autoOffset ? item.AdjTop : item.Top;
    place.spanBottom = autoOffset ? item.AdjBase : item.Base;
    place.top = place.spanTop;
    place.bottom = capRow(qint64(place.spanBottom) - (autoOffset ? item.BreakRoom : 0));
    placeInSpan(place.top, place.bottom, margin, block.Height, block.Bottoms.size(), vAlign);
    // A text taller than its interval, aligned to its middle or bottom,
    // would reach above the log's top and be cut there: it starts there.
    if (place.top < logTop) {
        place.bottom = capRow(qint64(place.bottom) + logTop - place.top);
        place.top = logTop;
    }
    place.split = labels && block.Labelled;
    place.text = place.split ? &block.Rest : &block.Text;
    place.bottoms = place.split ? &block.RestBottoms : &block.Bottoms;
    place.height = place.split ? block.RestHeight : block.Height;
    // The top label's line: the text between the labels starts below it.
    place.first = capRow(qint64(place.top) + (place.split && !block.Bottoms.isEmpty() ? block.Bottoms.first() : 0));
    // Blocks left in their intervals are not moved apart, and may move up
    // whatever lies above them.
    place.boxTop = autoOffset ? place.spanTop : capRow(-kRowCap);
    return place;
}

TBlockFlow flowBlock(const TTextPage &page, const std::vector<int> &breaks, const TTextPlace &place,
                     const TIntervalMeasure &block, bool autoOffset, qint64 logTop)
{
    TBlockFlow flow;
    const QVector<int> &bottoms = *place.bottoms;
    const int label = page.fontHeight;
    flow.First = place.first;
    qint64 above = place.spanTop;
    if (place.split) {
        flow.TopLabel = flowLine(breaks, page.line, std::max<qint64>(place.spanTop, logTop), label, &flow.PassedShort);
        // A text below a top label carried on keeps its place under it, as
        // far as the label's line and the margin under it reach.
        const qint64 lead =
            std::clamp<qint64>(qint64(place.first) - place.spanTop, 0, qint64(page.margin) + block.Bottoms.value(0));
        if (flow.TopLabel > place.spanTop)
            flow.First = std::max<qint64>(place.first, flow.TopLabel + lead);
        above = flow.TopLabel;
    }
    flow.Above = above;
    flow.TextEnd = flow.First;
    if (!bottoms.isEmpty()) {
        const std::vector<TTextPiece> pieces =
            textPieces(page, breaks, bottoms, flow.First, place.boxTop, above, &flow.PassedShort);
        flow.TextEnd = (pieces.empty() ? flow.First : pieces.back().origin) + bottoms.last() + page.descent;
        if (!pieces.empty())
            flow.Shown = pieces.front().origin + bottoms[pieces.front().first];
    }
    if (place.split)
        flow.Shown = flow.TopLabel;
    if (place.split) {
        // A base label above the log's top moves down to it.
        qint64 base = std::max(qint64(place.spanBottom) - label, logTop);
        if (autoOffset)
            base = std::max(base, flow.TextEnd);
        flow.BaseLabel = flowLine(breaks, page.line, base, label, &flow.PassedShort);
    }
    return flow;
}

} // namespace

// ---- TWRIntervaltext ------------------------------------------------------------------

TWRIntervaltext::TWRIntervaltext()
{
    FGType = TWRGType::gIntervalText;
    DrawTopBase = false;
}

bool TWRIntervaltext::SplitLabels(const QString &text, QString &topLabel, QString &baseLabel, QString &rest)
{
    static const QString kBreak = QStringLiteral("<br>");
    topLabel.clear();
    baseLabel.clear();
    rest.clear();
    const qsizetype br = text.indexOf(kBreak);
    if (br < 0)
        return false;
    const QString remaining = text.mid(br + kBreak.size());
    // Backwards from the second character before the closing break, the first
    // ">" closes the break in front of the base label.
    const qsizetype from = remaining.size() - 6;
    const qsizetype close = from < 0 ? -1 : remaining.lastIndexOf(u'>', from);
    if (close < 0)
        return false;
    topLabel = text.left(br);
    baseLabel = remaining.mid(close + 1);
    if (baseLabel.endsWith(kBreak))
        baseLabel.chop(kBreak.size());
    rest = remaining.left(close + 1);
    return true;
}

QString TWRIntervaltext::composeText(const TWRDraw &draw, const QString &line, double top, double base) const
{
    if (!IncludeDepth && !IncludeElev)
        return AppendBreakTag(line);
    const double upper = IncludeDepth ? top : draw.fKB - top;
    const double lower = IncludeDepth ? base : draw.fKB - base;
    const QString br = QStringLiteral("<br>");
    return FormatLocal(QStringLiteral("%g"), {upper}) + br + line + br + FormatLocal(QStringLiteral("%g"), {lower}) +
           br;
}

TWRIntervaltext::TMeasures TWRIntervaltext::measure(TWRDraw &draw, int left, int right) const
{
    TMeasures out;
    TCanvas &canvas = *draw.Canvas();
    const TCanvasFont font = canvas.Font;
    const int count = std::min(RecordCount(Data, TIntervalRecord::Size), int(DText.size()));
    out.reserve(std::size_t(std::max(count, 0)));
    const bool labels = IncludeDepth || IncludeElev;
    for (int i = 0; i < count; ++i) {
        const TIntervalRecord rec = RecordAt<TIntervalRecord>(Data, i);
        TIntervalMeasure block;
        block.Top = rec.Top;
        block.Base = rec.Base;
        if (usableDepth(rec.Top) && usableDepth(rec.Base)) {
            block.Text = composeText(draw, DText.at(i), rec.Top, rec.Base);
            block.Height = measureText(canvas, font, block.Text, left, right, HAlign, block.Bottoms);
            if (labels && SplitLabels(block.Text, block.TopLabel, block.BaseLabel, block.Rest)) {
                block.Labelled = true;
                block.RestHeight = measureText(canvas, font, block.Rest, left, right, HAlign, block.RestBottoms);
            }
        }
        out.push_back(std::move(block));
    }
    canvas.Font = font;
    return out;
}

std::shared_ptr<const TWRIntervaltext::TMeasures> TWRIntervaltext::measures(TWRDraw &draw, int left, int right) const
{
    const TMeasureKey key{draw.DPI(), right - left, IncludeElev && !IncludeDepth ? draw.fKB : 0.0};
    if (!draw.Changed) {
        const std::lock_guard<std::mutex> lock(fLock);
        if (fMeasures && fKey == key)
            return fMeasures;
    }
    auto made = std::make_shared<const TMeasures>(measure(draw, left, right));
    const std::lock_guard<std::mutex> lock(fLock);
    fMeasures = made;
    fKey = key;
    return made;
}

void TWRIntervaltext::Draw(TWRDraw &draw)
{
    const TRect C = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const int m = marginPixels(draw);
    const int gap = draw.RealToPixels(0.05);
    const TLVPage &page = draw.CurrPage;
    const bool unknownBase = std::fabs(page.Base - kUnknownPageBase) < 1e-27;
    const double endDepth = unknownBase ? draw.FTotalDepth : std::min(draw.FTotalDepth, page.Base);
    const int yEnd = draw.DepthToPixels(endDepth);
    TRect r = C;
    r.Left += m;
    r.Right -= m;
    draw.SetFont(Font, false);
    const TCanvasFont font = canvas.Font;
    const QFontMetrics metrics(MakeQFont(font));
    const int fontHeight = metrics.height();
    const int descent = metrics.descent();
    const int vAlign = VAlign <= 2 ? VAlign : 0;
    // The layouts kept for the output's paging, when its pages keep them.
    TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr;
    const std::shared_ptr<const TMeasures> blocks =
        layouts ? layouts->Get<TMeasures>(this, TOutputKey(draw).Add(0).Add(r.Right - r.Left),
                                          [&] { return std::make_shared<TMeasures>(measure(draw, r.Left, r.Right)); })
                : measures(draw, r.Left, r.Right);

    // The rows of the blocks lie on one grid for the whole log, set on each page
    // at the row of its top depth: a block cut at a page break then lies the
    // same rows off the break on both pages, and the lines one page shows are
    // exactly those the next one leaves out.
    const int bodyTop = draw.BodyMrgnRect.Top;
    const double rowsPerUnit = draw.FYScale > 0 ? draw.DPI() / draw.FYScale : 0.0;
    auto gridRow = [&](double depth) {
        return qint64(Round(std::clamp((depth - draw.FStartDepth) * rowsPerUnit, -kGridLimit, kGridLimit)));
    };
    const qint64 pageTopRow = gridRow(page.Top);
    // Grid rows become this page's rows.
    const qint64 shift = bodyTop - pageTopRow;
    auto onPage = [&](int gridRowValue) { return capRow(qint64(gridRowValue) + shift); };
    auto rowOf = [&](double depth) { return capRow(bodyTop + gridRow(depth) - pageTopRow); };
    // The first row that belongs to the next page. After the last page there is
    // none: blocks pushed on below the log's end fill the rest of its body.
    const int breakRow = unknownBase || page.LastPage ? draw.BodyMrgnRect.Bottom : rowOf(page.Base);
    const bool paged = !draw.Continuous;
    const TTextPage textPage{canvas,    font,    r.Left, r.Right, HAlign, vAlign,
                             paged,     bodyTop, breakRow, fontHeight, descent, m,
                             TPageLine{metrics.ascent(), descent}, C.Left, C.Right, unknownBase || page.LastPage};

    // The blocks placed on the grid for every page break of the output, once
    // for the output when its pages keep layouts.
    const auto place = [&] {
        auto placed = std::make_shared<TPlacedBlocks>();
        auto gridOf = [&](double depth) { return capRow(gridRow(depth)); };
        std::vector<TTextItem> &items = placed->Items;
        items.reserve(blocks->size());
        for (std::size_t i = 0; i < blocks->size(); ++i) {
            const TIntervalMeasure &block = (*blocks)[i];
            if (!usableDepth(block.Top) || !usableDepth(block.Base))
                continue;
            // An interval wholly outside the log has no place on it, and pushes
            // none of the blocks inside it away.
            if (block.Base <= draw.FStartDepth || block.Top >= draw.FTotalDepth)
                continue;
            // One crossing the log's top is placed from there, its text whole;
            // one crossing its end is aligned in the part the log shows.
            TTextItem item(block.Text, gridOf(std::max(block.Top, draw.FStartDepth)),
                           gridOf(std::min(block.Base, draw.FTotalDepth)), block.Height + gap, m, vAlign);
            item.Bottoms = block.Bottoms;
            item.Record = int(i);
            items.push_back(std::move(item));
        }

        // A text cut by a page break goes on at the top of the next page with
        // its first line not yet whole, lower than that line lay: the block
        // takes the rows its lines are carried down by, so that the next block
        // and its box start below them. Every break of the output tells it.
        std::vector<int> &breakRows = placed->BreakRows;
        if (!draw.Continuous && draw.PageInfo)
            for (const TPageEntry &entry : draw.PageInfo->List)
                if (entry.BaseDepth > entry.TopDepth && entry.BaseDepth < draw.FTotalDepth)
                    breakRows.push_back(gridOf(entry.BaseDepth));
        // A text begins on no page above the log's top.
        if (!breakRows.empty())
            breakRows.push_back(gridOf(draw.FStartDepth));
        std::sort(breakRows.begin(), breakRows.end());
        const int logTopRow = gridOf(draw.FStartDepth);
        const bool labels = IncludeDepth || IncludeElev;
        const auto breakRoom = [&](TTextItem &item) {
            const TIntervalMeasure &block = (*blocks)[std::size_t(item.Record)];
            if (breakRows.empty() || block.Bottoms.isEmpty())
                return;
            if (labels && block.Labelled) {
                // The box reaches down to its base label, wherever the breaks
                // carry it; a text aligned to the middle or the bottom stays
                // where it lies in the box without the rows added.
                const TTextPlace place = placeText(item, block, true, true, m, vAlign, logTopRow);
                const TBlockFlow flow = flowBlock(textPage, breakRows, place, block, true, logTopRow);
                const qint64 room = flow.BaseLabel + fontHeight - item.AdjBase;
                if (room > 0) {
                    item.AdjBase = capRow(item.AdjBase + room);
                    if (vAlign != 0)
                        item.BreakRoom = capRow(item.BreakRoom + room);
                }
                return;
            }
            int top = item.AdjTop;
            int bottom = item.AdjBase;
            placeInSpan(top, bottom, m, block.Height, block.Bottoms.size(), vAlign);
            // Where the last piece starts, against where its lines would lie.
            const std::vector<TTextPiece> pieces =
                textPieces(textPage, breakRows, block.Bottoms, top, item.AdjTop, item.AdjTop);
            const qint64 pieceShift = pieces.empty() ? 0 : std::max<qint64>(0, pieces.back().origin - top);
            const auto cut = std::upper_bound(breakRows.begin(), breakRows.end(), top);
            const auto past = std::upper_bound(cut, breakRows.end(), qint64(bottom) + descent + pieceShift,
                                               [](qint64 row, int breakRow) { return row < breakRow; });
            if (cut == past)
                return;
            const int room = capRow(pieceShift + m);
            if (vAlign == 0) {
                item.AdjBase = std::max(item.AdjBase, capRow(qint64(bottom) + room));
            } else {
                // A text aligned to its box's middle or bottom would move with
                // the box: the room goes below the box the text is aligned in.
                item.BreakRoom = room;
                item.AdjBase = capRow(qint64(item.AdjBase) + room);
            }
        };
        if (AutoOffset && !items.empty())
            moveApart(items, m, breakRoom);

        // The row the blocks reach below the log's end, where a continuous log
        // runs on for them: a block's box holds its text. A block whose
        // interval runs on past the end reaches no further than a text at its
        // top.
        qint64 reached = std::numeric_limits<int>::min();
        // The last page starts at the lowest break; below it nothing carries
        // a line on.
        const qint64 lastTop = breakRows.empty() ? logTopRow : breakRows.back();
        // How many of the pages above each break are too short for a line:
        // a block that prints below such a page on a page after its own
        // interval's was moved on past it, pushed there by the ones above it
        // or by its own lines.
        std::vector<int> shortAbove(breakRows.size(), 0);
        for (std::size_t b = 1; b < breakRows.size(); ++b)
            shortAbove[b] = shortAbove[b - 1] + (textPage.line.Holds(breakRows[b] - breakRows[b - 1], fontHeight) ? 0 : 1);
        const auto pageOf = [&](qint64 row) {
            return std::size_t(std::upper_bound(breakRows.begin(), breakRows.end(), row) - breakRows.begin());
        };
        for (const TTextItem &item : items) {
            const TIntervalMeasure &block = (*blocks)[std::size_t(item.Record)];
            const qint64 reach = block.Base <= draw.FTotalDepth || vAlign != 0
                                     ? qint64(item.AdjBase)
                                     : qint64(AutoOffset ? item.AdjTop : item.Top) + item.TxtHt + m;
            reached = std::max(reached, reach);
            // Where the block's words end, pieces carried past breaks and its
            // labels included; a base label the last page cannot hold at its
            // row moves up there below the text when there is room.
            qint64 end = std::numeric_limits<int>::min();
            TBlockFlow flow;
            if (!block.Text.isEmpty()) {
                const TTextPlace place = placeText(item, block, AutoOffset, labels, m, vAlign, logTopRow);
                flow = flowBlock(textPage, breakRows, place, block, AutoOffset, logTopRow);
                if (!place.bottoms->isEmpty())
                    end = flow.TextEnd;
                if (place.split) {
                    const qint64 raised = std::max(flow.TextEnd, lastTop) + fontHeight;
                    end = std::max({end, flow.TopLabel + fontHeight, std::min(flow.BaseLabel + fontHeight, raised)});
                }
            }
            if (!breakRows.empty() && flow.Shown != std::numeric_limits<qint64>::min()) {
                const std::size_t from = std::max<std::size_t>(pageOf(item.Top), 1), to = pageOf(flow.Shown);
                if (to > from && shortAbove[to - 1] > shortAbove[from - 1])
                    flow.PassedShort = true;
            }
            placed->TextEnds.push_back(end);
            placed->PassedShort.push_back(flow.PassedShort);
            placed->Flows.push_back(flow);
        }
        placed->Reached = reached;
        placed->StartDepth = draw.FStartDepth;
        placed->RowsPerUnit = rowsPerUnit;
        return placed;
    };
    const std::shared_ptr<const TPlacedBlocks> placed =
        layouts ? layouts->Get<TPlacedBlocks>(this, TOutputKey(draw).Add(1).Add(r.Right - r.Left), place)
                : place();

    {
        const std::lock_guard<std::mutex> lock(fLock);
        fPlaced = placed;
    }

    // The blocks as this page's rows.
    std::vector<TTextItem> items;
    items.reserve(placed->Items.size());
    for (TTextItem item : placed->Items) {
        for (int *row : {&item.Top, &item.Base, &item.AdjTop, &item.AdjBase, &item.TxtBase})
            *row = onPage(*row);
        items.push_back(std::move(item));
    }
    std::vector<int> breakRows;
    breakRows.reserve(placed->BreakRows.size());
    for (int row : placed->BreakRows)
        breakRows.push_back(onPage(row));

    const qint64 reached = placed->Items.empty() ? yEnd : std::max<qint64>(yEnd, placed->Reached + shift);
    if (rowsPerUnit > 0)
        draw.CalcDepth = std::max({draw.CalcDepth, draw.FTotalDepth, page.Top + (reached - bodyTop) / rowsPerUnit});

    const bool labels = IncludeDepth || IncludeElev;
    bool endedInBox = false;
    auto blackPen = [&] { canvas.Pen = TCanvasPen{Qt::black, draw.ScalePenWidth(1), psSolid}; };
    // A pushed box's slanted lines bend at the labels' corner: the labels
    // keep a pen's width and a little white clear of them.
    const int labelLeft = r.Left + (SampleBox && AutoOffset ? draw.ScalePenWidth(1) + std::max(2, gap / 2) : 0);
    auto label = [&](int y, unsigned vertical, const QString &text) {
        canvas.Font = font;
        canvas.SetClearBrush();
        canvas.TextAlign = taLeft | vertical;
        canvas.TextOut(labelLeft, y, text);
        canvas.TextAlign = taLeft | taTop;
    };
    // The breaks the blocks of this page are cut at: every page's, the log's
    // top, and this page's top and base, whatever the page list holds.
    std::vector<int> pageBreaks = breakRows;
    pageBreaks.push_back(rowOf(draw.FStartDepth));
    pageBreaks.push_back(bodyTop);
    pageBreaks.push_back(breakRow);
    std::sort(pageBreaks.begin(), pageBreaks.end());
    pageBreaks.erase(std::unique(pageBreaks.begin(), pageBreaks.end()), pageBreaks.end());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const TTextItem &item = items[k];
        const TIntervalMeasure &block = (*blocks)[std::size_t(item.Record)];
        draw.SelectBodyRegion(cBodyWithMargin);
        const int spanTop = AutoOffset ? item.AdjTop : item.Top;
        const int spanBottom = AutoOffset ? item.AdjBase : item.Base;

        // A block pushed below the log's end is boxed where the last page shows it.
        if (SampleBox && spanTop <= std::max(yEnd, breakRow) && spanBottom >= draw.BodyRect.Top) {
            blackPen();
            // An interval running on past the log's end has no base on it.
            const bool baseShown = block.Base <= draw.FTotalDepth && item.Base <= yEnd;
            if (!AutoOffset) {
                DrawLine(draw, C.Left, item.Top, C.Right, item.Top);
                if (baseShown)
                    DrawLine(draw, C.Left, item.Base, C.Right, item.Base);
            } else {
                if (spanBottom > yEnd)
                    endedInBox = true;
                DrawLine(draw, C.Left, item.Top, C.Left + m, item.AdjTop);
                DrawLine(draw, C.Left + m, item.AdjTop, C.Right - m, item.AdjTop);
                DrawLine(draw, C.Right - m, item.AdjTop, C.Right, item.Top);
                if (baseShown) {
                    DrawLine(draw, C.Left, item.Base, C.Left + m, item.AdjBase);
                    DrawLine(draw, C.Left + m, item.AdjBase, C.Right - m, item.AdjBase);
                    DrawLine(draw, C.Right - m, item.AdjBase, C.Right, item.Base);
                }
            }
        }
        if (block.Text.isEmpty())
            continue;

        const TTextPlace place = placeText(item, block, AutoOffset, labels, m, vAlign, rowOf(draw.FStartDepth));
        // Where the layout's breaks put the block's lines and labels, as this
        // page's rows: the last page's body ends no page, so what runs on
        // below it is cut there, and named.
        TBlockFlow flow = placed->Flows[k];
        for (qint64 *row : {&flow.TopLabel, &flow.BaseLabel, &flow.First, &flow.TextEnd, &flow.Above})
            *row += shift;
        // Each depth label is written whole on the page the breaks leave it
        // on: beside its row, or carried on with the block's lines. On a
        // continuous log each piece shows what of a label falls on it.
        if (place.split) {
            const auto shownHere = [&](qint64 top) {
                return paged ? top >= bodyTop && top + fontHeight <= breakRow
                             : top < breakRow && top + fontHeight > bodyTop;
            };
            if (shownHere(flow.TopLabel))
                label(capRow(flow.TopLabel), taTop, block.TopLabel);
            qint64 base = flow.BaseLabel;
            // Where the log ends, a base label below the last page's body
            // moves up into it, under the text, when there is room.
            if (paged && page.LastPage && base + fontHeight > breakRow &&
                qint64(breakRow) - fontHeight >= std::max<qint64>(flow.TextEnd, bodyTop))
                base = breakRow - fontHeight;
            if (shownHere(base))
                label(capRow(base + fontHeight), taBottom, block.BaseLabel);
        }
        // On a paged log the lines a break cuts go on lower down: the pieces
        // tell where a block ends.
        if (place.top >= breakRow || (!paged && qint64(place.bottom) + descent < bodyTop))
            continue;
        drawOnPage(textPage, pageBreaks, *place.text, *place.bottoms, place.height, flow.First, place.boxTop,
                   flow.Above);
        draw.SelectBodyRegion(cBodyWithMargin);
    }

    draw.UnselectClipRegion();
    if (Border) {
        blackPen();
        if (page.TopPage || (paged && ForceBaseline))
            DrawLine(draw, C.Left, draw.BodyMrgnRect.Top, C.Right, draw.BodyMrgnRect.Top);
        // A piece of a continuous log after the one where the log ends has the
        // end above its body. Where the log ends, blocks running on past the
        // end keep the line below them.
        const int baseRow = page.LastPage ? capRow(reached) : yEnd;
        if (ForceBaseline && !endedInBox && (paged || page.LastPage) && baseRow >= draw.BodyMrgnRect.Top &&
            baseRow <= draw.BodyMrgnRect.Bottom)
            DrawLine(draw, C.Left, baseRow, C.Right, baseRow);
    }
    canvas.Font = font;
    draw.UnselectClipRegion();
}

int TWRIntervaltext::marginPixels(const TWRDraw &draw) const
{
    return draw.RealToPixels(std::isfinite(Margin) ? std::clamp(Margin, 0.0, kMaxMargin) : 0.0);
}

std::shared_ptr<const TPlacedBlocks> TWRIntervaltext::placedFor(const TWRDraw &draw) const
{
    if (const TOutputLayouts *layouts = draw.PageInfo ? draw.PageInfo->Layouts : nullptr) {
        const TRect C = Frame(draw);
        return layouts->Find<TPlacedBlocks>(this,
                                            TOutputKey(draw).Add(1).Add(C.Right - C.Left - 2 * marginPixels(draw)));
    }
    const std::lock_guard<std::mutex> lock(fLock);
    return fPlaced;
}

TWRBodyRect::TPassedTexts TWRIntervaltext::TextsPastShortPages(const TWRDraw &draw) const
{
    const std::shared_ptr<const TPlacedBlocks> placed = placedFor(draw);
    TPassedTexts passed;
    if (!placed)
        return passed;
    const TTextItem *first = nullptr;
    for (std::size_t i = 0; i < placed->Items.size(); ++i) {
        const TTextItem &item = placed->Items[i];
        if (!placed->PassedShort[i])
            continue;
        ++passed.Count;
        if (!first || (AutoOffset ? item.AdjTop < first->AdjTop : item.Top < first->Top))
            first = &item;
    }
    if (first)
        passed.First = ShortPlainText(first->Text);
    return passed;
}

QString TWRIntervaltext::FirstTextBelow(double depth, const TWRDraw &draw) const
{
    const std::shared_ptr<const TPlacedBlocks> placed = placedFor(draw);
    if (!placed || !(placed->RowsPerUnit > 0))
        return {};
    const double row = (depth - placed->StartDepth) * placed->RowsPerUnit;
    // The first block down the column whose words run on below the row.
    const TTextItem *first = nullptr;
    QString named;
    for (std::size_t i = 0; i < placed->Items.size(); ++i) {
        const TTextItem &item = placed->Items[i];
        const int top = AutoOffset ? item.AdjTop : item.Top;
        if (!(double(placed->TextEnds[i]) > row + 0.5) || (first && top >= (AutoOffset ? first->AdjTop : first->Top)))
            continue;
        const QString text = ShortPlainText(item.Text);
        if (text.isEmpty())
            continue;
        first = &item;
        named = text;
    }
    return named;
}

void TWRIntervaltext::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Font(Font)
        .Byte(TWRFlag::wrVAlign, VAlign)
        .Byte(TWRFlag::wrHAlign, HAlign)
        .Boolean(TWRFlag::wrSampleBox, SampleBox)
        .Float(TWRFlag::wrMargin, Margin)
        .Boolean(TWRFlag::wrOffset, AutoOffset)
        .Boolean(TWRFlag::wrForceBase, ForceBaseline)
        .Boolean(TWRFlag::wrDepth, IncludeDepth)
        .Boolean(TWRFlag::wrElev, IncludeElev);
}

void registerIntervalTextClasses() { RegisterWRClass<TWRIntervaltext>(QStringLiteral("TWRIntervaltext")); }

} // namespace wm
