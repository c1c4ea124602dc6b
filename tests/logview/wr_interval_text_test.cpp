// The compiled interval text column drawn through the page renderer with records
// written in code, its stream form, and the label split it relies on.
#include "compile/wr_interval_text.h"
#include "compile/wr_outline.h"

#include "compile/wr_reader_writer.h"
#include "foundation/dn_math.h"

#include "drawing_record.h"
#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

constexpr int kDpis[] = {96, 300};

// A lead of 60 over the other two channels lets softened letter edges count but not faint ones:
// (255, 128, 128) passes with 127, (255, 204, 204) fails with 51.
bool IsRed(QRgb c) { return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60; }
bool IsBlue(QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60; }
// Grey alone would not do: pure red has a qGray of 87 and pure blue 39, both below 110. The second
// condition rejects them because their red and blue channels are 255 apart.
bool IsBlack(QRgb c) { return qGray(c) < 110 && std::abs(qRed(c) - qBlue(c)) < 40; }

// Lines of capitals only, so that every line is a band of ink of one height with
// blank rows between.
QString Lines(int count, const char *colour)
{
    // Since the lines have no descenders and stay apart, Bands finds one band for each, and the
    // number of bands is the number of lines drawn. That count is what the page break tests rest
    // on.
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(QStringLiteral("HHHH"));
    return QStringLiteral("<font color=\"%1\">").arg(QLatin1String(colour)) + parts.join(QStringLiteral("<br>")) +
           QStringLiteral("</font>");
}

TCanvasFont TextFont()
{
    TCanvasFont font;
    font.Name = QStringLiteral("Arial");
    font.Height = -16;
    font.Color = Qt::black;
    return font;
}

TWRIntervaltext *AddColumn(TWRBaseList &log, const QByteArray &data, const QStringList &lines)
{
    // The log's AddNew makes the column and the pointer is borrowed, so set further properties
    // before moving the log away. Record i goes with line i of DText. The margin is in inches:
    // 0.0625 is 6 pixels at 96 dpi.
    auto *column = log.AddNew<TWRIntervaltext>();
    column->SetBoundRect(kColumnUnits);
    column->Font = TextFont();
    column->Margin = 0.0625;
    column->Data = data;
    column->DText = lines;
    return column;
}

// The sheet pixel columns of kColumnUnits at a resolution, a few pixels inside
// its edges.
std::pair<int, int> Inside(int dpi)
{
    // Bounds are in thousandths of an inch, and 250 of them are the page's left margin, 24 pixels
    // at 96 dpi. The 3 pixels taken off either side keep the column's own border out of the
    // counts.
    return {MulDiv(kColumnUnits.Left + 250, dpi, 1000) + 3, MulDiv(kColumnUnits.Right + 250, dpi, 1000) - 3};
}

// The runs of rows in x0..x1 - 1 of rows y0..y1 - 1 holding a pixel that passes the test.
std::vector<std::pair<int, int>> Bands(const QImage &image, int x0, int x1, int y0, int y1,
                                       const std::function<bool(QRgb)> &test)
{
    // In the pairs returned both rows belong to the band, so its height is second - first + 1.
    return RowBands(image, QRect(x0, y0, x1 - x0, y1 - y0), test);
}

// A row black across the column's inside: a drawn horizontal line.
bool LineAt(const QImage &image, int x0, int x1, int y)
{
    // One tenth of the width may be missing, so a line with softened or covered parts still
    // counts, while a row through letters has too many white gaps to pass.
    return CountPixels(image, QRect(x0, y, x1 - x0, 1), IsBlack) >= (x1 - x0) * 9 / 10;
}

// The base depth of the first page of a log from top to base.
double FirstPageBase(double top, double base)
{
    // The page has to be rendered first, since the context describes the page drawn last. The
    // result is a depth and not a pixel row, so tests can place intervals by it at other
    // resolutions.
    TLogPageRenderer renderer(MakeColumnLog(top, base));
    renderer.RenderPage(0, 96);
    return renderer.Context().CurrPage.Base;
}

// The ink of the area cropped to its box, one string a row.
std::vector<std::string> InkShape(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    // The box starts inside out, so an area without ink leaves top greater than bottom and the
    // result is empty. Cropping removes the position, and two shapes are equal when their pixels
    // are, wherever they were drawn.
    int left = area.right() + 1, right = -1, top = area.bottom() + 1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(RgbAt(image, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x)
            row += test(RgbAt(image, x, y)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A label as the column writes it: the font at the reference resolution, alone on white.
std::vector<std::string> LabelShape(const QString &text)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.Font = TextFont();
        // A clear brush leaves the white of the image behind the letters, so IsBlack picks out the
        // same pixels here as on the sheet.
        canvas.SetClearBrush();
        canvas.TextOut(10, 10, text);
    }
    return InkShape(image, image.rect(), IsBlack);
}

class WRIntervalTextTest : public ColumnLogTest {};

// ---- Placing blocks -----------------------------------------------------------------------

TEST_F(WRIntervalTextTest, AutoOffsetPutsTheSecondBlockRightUnderTheFirst)
{
    for (const int dpi : kDpis) {
        for (const bool offset : {false, true}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, offset " << offset);
            // Three lines of text need more room than the one unit from 10 to 11. Where the second
            // block lands then depends on AutoOffset alone.
            auto log = MakeColumnLog(0, 100);
            TWRIntervaltext *column =
                AddColumn(*log, IntervalRecords({{10, 11}, {11, 13}}), {Lines(3, "#FF0000"), Lines(3, "#0000FF")});
            column->AutoOffset = offset;
            column->SampleBox = true;
            TSheet sheet = RenderSheet(std::move(log), dpi);
            const auto [x0, x1] = Inside(dpi);
            const auto red = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsRed);
            const auto blue = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsBlue);
            ASSERT_FALSE(red.empty());
            ASSERT_FALSE(blue.empty());
            const int redBottom = red.back().second;
            const int blueTop = blue.front().first;
            // This branch is the control: without the offset the blocks have to overlap, which
            // proves that the texts are long enough for the offset to matter.
            if (!offset) {
                // Each block in its own interval: the first runs into the second.
                EXPECT_LE(blueTop, redBottom);
                continue;
            }
            ASSERT_EQ(red.size(), 3u);
            ASSERT_EQ(blue.size(), 3u);
            // Margin and gap in pixels: 6 and 5 at 96 dpi, 19 and 15 at 300.
            const int m = int(Round(0.0625 * dpi));
            const int gap = int(Round(0.05 * dpi));
            // Measured from the top of one line to the top of the next, this includes the white
            // between them, unlike the height of a band.
            const int lineHeight = blue[1].first - blue[0].first;
            EXPECT_GT(blueTop, redBottom + 2 * m);
            // The upper limit allows the gap, three margins and one line of text. A block pushed
            // further than that would not be right under the first.
            EXPECT_LT(blueTop, redBottom + gap + 3 * m + lineHeight);
            // The second box grows to hold its text, the gap and the margin: its
            // base line lies just under the text, well below the interval's base.
            const int blueBottom = blue.back().second;
            // The scan goes downward from the text and keeps the first line found; -1 means none
            // came within the gap, two margins and 4 pixels, 21 rows at 96 dpi.
            int line = -1;
            for (int y = blueBottom + 1; y < blueBottom + gap + 2 * m + 4 && line < 0; ++y)
                if (LineAt(sheet.image, x0 + m, x1 - m, y))
                    line = y;
            EXPECT_GT(line, blueBottom) << "no box line under the second block";
            // The interval ends at 13, so a box line below that row shows that the box grew with
            // its text.
            EXPECT_GT(line, sheet.Row(13));
        }
    }
}

TEST_F(WRIntervalTextTest, DepthOrElevationLabelsHeadAndEndTheBlock)
{
    struct Case {
        const char *what;
        bool depth, elev;
        const char *top, *base;
    };
    for (const Case &k : {Case{"depths", true, false, "10", "12"}, Case{"elevations", false, true, "90", "88"},
                          Case{"both: depths win", true, true, "10", "12"}}) {
        SCOPED_TRACE(k.what);
        auto log = MakeColumnLog(5, 30);
        log->Header->YScale = 1.0; // the interval is two inches high
        // Elevations are the collar less the depth: 100 - 10 = 90 at the top and 100 - 12 = 88 at
        // the base.
        log->Header->Collar = 100.0;
        TWRIntervaltext *column = AddColumn(*log, IntervalRecords({{10, 12}}), {Lines(1, "#FF0000")});
        column->IncludeDepth = k.depth;
        column->IncludeElev = k.elev;
        // Centred text leaves white above and below it in the two-inch interval, which keeps the
        // labels and the text in separate bands.
        column->VAlign = 1;
        TSheet sheet = RenderSheet(std::move(log));
        const auto [x0, x1] = Inside(96);
        const auto red = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsRed);
        const auto black = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsBlack);
        ASSERT_EQ(red.size(), 1u);
        // No border or sample box is drawn here, so the only black bands are the two labels. A
        // third would mean that depths and elevations were both written.
        ASSERT_EQ(black.size(), 2u);
        EXPECT_LT(black[0].second, red[0].first);
        EXPECT_GT(black[1].first, red[0].second);
        // The labels keep to the interval: the top one under its top, the base one over its base.
        EXPECT_GE(black[0].first, sheet.Row(10));
        EXPECT_LE(black[1].second, sheet.Row(12));
        const auto shapeIn = [&](const std::pair<int, int> &band) {
            // The last row of a band belongs to it, hence the + 1; without it the shape would lose
            // its bottom row and match no label.
            return InkShape(sheet.image, QRect(x0, band.first, x1 - x0, band.second - band.first + 1), IsBlack);
        };
        EXPECT_EQ(shapeIn(black[0]), LabelShape(QString::fromLatin1(k.top)));
        EXPECT_EQ(shapeIn(black[1]), LabelShape(QString::fromLatin1(k.base)));
    }
    // The shapes tell the numbers apart.
    ASSERT_NE(LabelShape(QStringLiteral("90")), LabelShape(QStringLiteral("10")));
}

// Blocks pushed down by the ones above them keep their depth labels clear of
// the sample box's slanted lines, which bend at the labels' corners.
TEST_F(WRIntervalTextTest, LeadersOfPushedBoxesKeepClearOfTheDepthLabels)
{
    for (const int dpi : kDpis) {
        for (const double scale : {10.0, 100.0}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, " << scale << " units per inch");
            auto log = MakeColumnLog(0, 20 * scale);
            log->Header->YScale = scale;
            // Depths grow with the scale, so sizes on paper stay the same: 50 to 51 at 10 units an
            // inch and 500 to 510 at 100 are both a tenth of an inch. What changes is the number
            // of digits in the labels.
            const double u = scale / 10;
            TWRIntervaltext *column =
                AddColumn(*log, IntervalRecords({{50 * u, 51 * u}, {51 * u, 52 * u}, {52 * u, 58 * u}, {58 * u, 85 * u}}),
                          {Lines(4, "#FF0000"), Lines(4, "#0000FF"), Lines(4, "#FF0000"), Lines(4, "#0000FF")});
            column->AutoOffset = true;
            // Four lines do not fit a tenth of an inch, so the boxes are moved down from their
            // intervals and their sides have to slant.
            column->SampleBox = true;
            column->IncludeDepth = true;
            TLogPageRenderer renderer(std::move(log));
            // The page is recorded as texts and lines instead of being read back from pixels,
            // where a line touching a label could not be told from the label's own ink.
            const TDrawnPage page = RecordPage(renderer, 0, dpi, true);
            int labels = 0;
            for (const TDrawnText &text : page.Texts) {
                bool digits = false;
                // Only the depth labels read as numbers. The block texts are capitals and are
                // passed over here.
                text.Text.toDouble(&digits);
                if (!digits || !text.Visible)
                    continue;
                ++labels;
                // A pixel of white around the label's ink.
                const QRectF clear = text.Ink.adjusted(-1, -1, 1, 1);
                for (std::size_t i = 0; i < page.Lines.size(); ++i) {
                    const QLineF &line = page.Lines[i];
                    // 101 points are tried along the line, from one end to the other at steps of a
                    // hundredth of its length.
                    for (int step = 0; step <= 100; ++step) {
                        const QPointF at = line.pointAt(step / 100.0);
                        // A point counts only inside the clip its line was drawn with, as what is
                        // clipped away cannot touch a label on the page.
                        EXPECT_FALSE(clear.contains(at) && page.LineClips[i].contains(at.toPoint()))
                            << "a line from (" << line.x1() << "," << line.y1() << ") to (" << line.x2() << ","
                            << line.y2() << ") touches the label " << text.Text.toStdString();
                    }
                }
            }
            // Four blocks have up to eight labels. Without a lower limit the test would pass on a
            // page where no label was found.
            EXPECT_GE(labels, 6);
        }
    }
}

TEST_F(WRIntervalTextTest, ABlockCrossingThePageBreakShowsEveryLineOnceWholeLinesOnly)
{
    constexpr int kLines = 10;
    // Intervals are set relative to the first break, so the cases still straddle it if the page
    // layout changes. The two assertions below keep them inside the log.
    const double pageBase = FirstPageBase(0, 150);
    ASSERT_GT(pageBase, 20);
    ASSERT_LT(pageBase, 140);
    struct Case {
        const char *what;
        std::uint8_t vAlign;
        double top, base;
    };
    // Alignments 0, 1 and 2 are top, middle and bottom. The two bottom cases differ in how far the
    // interval reaches past the break, 4 units or half a unit, because a block past it by less
    // than a line is moved up whole.
    const Case cases[] = {
        {"top", 0, pageBase - 4, pageBase - 3},
        {"middle", 1, pageBase - 4, pageBase - 3},
        {"bottom, past the break by more than a line", 2, pageBase - 3, pageBase + 4},
        {"bottom, past the break by less than a line", 2, pageBase - 0.5, pageBase + 0.5},
    };
    for (const Case &k : cases) {
        for (const int dpi : kDpis) {
            SCOPED_TRACE(testing::Message() << k.what << ", " << dpi << " dpi");
            auto log = MakeColumnLog(0, 150);
            TWRIntervaltext *column = AddColumn(*log, IntervalRecords({{k.top, k.base}}), {Lines(kLines, "#FF0000")});
            column->VAlign = k.vAlign;
            TLogPageRenderer renderer(std::move(log));
            ASSERT_EQ(renderer.PageCount(), 2);
            const auto [x0, x1] = Inside(dpi);
            std::vector<std::pair<int, int>> shown[2];
            int bodyTop[2] = {};
            for (const int page : {0, 1}) {
                const QImage sheet = renderer.RenderPage(page, dpi);
                // The body rectangle is copied before the next page is rendered, since the context
                // describes the page drawn last.
                const TRect body = renderer.Context().BodyMrgnRect;
                bodyTop[page] = body.Top;
                shown[page] = Bands(sheet, x0, x1, 0, sheet.height(), IsRed);
                for (const auto &band : shown[page]) {
                    EXPECT_GE(band.first, body.Top) << page;
                    EXPECT_LT(band.second, body.Bottom) << page;
                }
            }
            ASSERT_FALSE(shown[0].empty());
            // A line drawn on both pages would make the sum more than ten, a line lost at the
            // break would make it less.
            EXPECT_EQ(shown[0].size() + shown[1].size(), std::size_t(kLines));
            std::vector<int> heights;
            for (const auto &page : shown)
                for (const auto &band : page)
                    heights.push_back(band.second - band.first);
            // Every line has the same capitals, so a line cut at the break would be shorter than
            // the rest. One pixel is allowed for rounding.
            const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
            EXPECT_LE(*high - *low, 1) << "a line was cut";
            if (!shown[1].empty()) {
                // heights holds last row minus first row, so 1 is added to get the height of the
                // ink.
                const int lineHeight = heights.front() + 1;
                EXPECT_LT(shown[1].front().first - bodyTop[1], lineHeight) << "the rest does not start at the top";
            }
        }
        // Three of the four cases end less than a unit past the break and come here; the one
        // ending 4 units past it does not. The alignment is set to bottom for all three, whatever
        // the case had above.
        if (k.base < pageBase + 1) {
            // Moved up whole onto the first page.
            auto log = MakeColumnLog(0, 150);
            AddColumn(*log, IntervalRecords({{k.top, k.base}}), {Lines(kLines, "#FF0000")})->VAlign = 2;
            TLogPageRenderer renderer(std::move(log));
            const QImage second = renderer.RenderPage(1, 96);
            const auto [x0, x1] = Inside(96);
            EXPECT_TRUE(Bands(second, x0, x1, 0, second.height(), IsRed).empty());
        }
    }
}

TEST_F(WRIntervalTextTest, ABlockTallerThanAPageGoesOnOverTheNextPagesEveryLineOnceWhole)
{
    // Far more lines than a page holds, starting just above the first break.
    constexpr int kLines = 150;
    // The break is taken from a log of the same length as the one drawn below, so the interval
    // starts 4 units above the break that the test meets.
    const double pageBase = FirstPageBase(0, 600);
    for (const std::uint8_t vAlign : {std::uint8_t(0), std::uint8_t(2)}) {
        for (const int dpi : kDpis) {
            SCOPED_TRACE(testing::Message() << "aligned " << int(vAlign) << ", " << dpi << " dpi");
            auto log = MakeColumnLog(0, 600);
            TWRIntervaltext *column =
                AddColumn(*log, IntervalRecords({{pageBase - 4, pageBase - 3}}), {Lines(kLines, "#FF0000")});
            column->VAlign = vAlign;
            TLogPageRenderer renderer(std::move(log));
            const auto [x0, x1] = Inside(dpi);
            // The totals run over all pages: count shows that no line is lost or repeated, and
            // heights are compared across pages to find a cut one.
            std::size_t count = 0;
            int pagesShowing = 0;
            std::vector<int> heights;
            for (int page = 0; page < renderer.PageCount(); ++page) {
                const QImage sheet = renderer.RenderPage(page, dpi);
                const TRect body = renderer.Context().BodyMrgnRect;
                const auto bands = Bands(sheet, x0, x1, 0, sheet.height(), IsRed);
                if (bands.empty())
                    continue;
                ++pagesShowing;
                count += bands.size();
                for (const auto &band : bands) {
                    EXPECT_GE(band.first, body.Top) << page;
                    EXPECT_LT(band.second, body.Bottom) << page;
                    heights.push_back(band.second - band.first);
                }
                if (page > 0) {
                    // Half open space at the top is limited to about two heights of a line's ink,
                    // so a page that left out a line before going on would fail.
                    EXPECT_LT(bands.front().first - body.Top, 2 * (bands.front().second - bands.front().first) + 2)
                        << "page " << page + 1 << " does not go on at its top";
                }
            }
            // On only two pages the block would not have filled a page between its first and its
            // last part, which is the case meant here.
            EXPECT_GE(pagesShowing, 3);
            EXPECT_EQ(count, std::size_t(kLines));
            ASSERT_FALSE(heights.empty());
            const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
            EXPECT_LE(*high - *low, 1) << "a line was cut";
        }
    }
}

TEST_F(WRIntervalTextTest, ALogOfPartOfTheHoleShowsTheBlocksInsideItAtTheirPlacesAndNoneOutsideIt)
{
    // The log shows 20 to 60. The block of 10 to 12 would be pushed down into
    // it, box and all, and push the block of 30 to 31 down in turn; the block
    // of 60 to 61 lies below it.
    for (const int dpi : kDpis) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        auto log = MakeColumnLog(20, 60);
        TWRIntervaltext *column = AddColumn(*log, IntervalRecords({{10, 12}, {30, 31}, {60, 61}}),
                                            {Lines(14, "#FF0000"), Lines(1, "#0000FF"), Lines(1, "#FF0000")});
        // With AutoOffset a block moves those after it down, so fourteen lines at 10 could reach
        // past 20 if the blocks above the log took part.
        column->AutoOffset = true;
        column->SampleBox = true;
        TSheet sheet = RenderSheet(std::move(log), dpi);
        const auto [x0, x1] = Inside(dpi);
        // Both red blocks lie outside the log, one above it and one below. One red pixel row is
        // enough to show that either was drawn.
        EXPECT_TRUE(Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsRed).empty());
        const auto blue = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsBlue);
        ASSERT_EQ(blue.size(), 1u);
        const int m = int(Round(0.0625 * dpi));
        EXPECT_GE(blue.front().first, sheet.Row(30));
        // The one blue line may start two margins and 4 pixels below its interval's top, 16 pixels
        // at 96 dpi. More than that means it was pushed.
        EXPECT_LE(blue.front().first, sheet.Row(30) + 2 * m + 4) << "pushed by a block outside the log";
        // No box line between the log's top and the block's own box.
        for (int y = sheet.Row(20) + 2; y < sheet.Row(30) - 1; ++y)
            EXPECT_FALSE(LineAt(sheet.image, x0, x1, y)) << y;
    }
}

// An interval running on past the log's end: a block aligned to its middle or
// bottom is aligned in the part the log shows, and its box has no base there.
TEST_F(WRIntervalTextTest, ABlockOfAnIntervalCrossingTheLogsEndIsAlignedInThePartShown)
{
    for (const std::uint8_t vAlign : {std::uint8_t(1), std::uint8_t(2)}) {
        for (const int dpi : kDpis) {
            SCOPED_TRACE(testing::Message() << "aligned " << int(vAlign) << ", " << dpi << " dpi");
            auto log = MakeColumnLog(20, 60);
            // Of the interval from 40 to 200 the log shows 40 to 60. Centred in the whole interval
            // the text would stand at 120, outside the log; in the part shown it stands around 50.
            TWRIntervaltext *column = AddColumn(*log, IntervalRecords({{40, 200}}), {Lines(3, "#FF0000")});
            column->VAlign = vAlign;
            column->AutoOffset = true;
            column->SampleBox = true;
            TSheet sheet = RenderSheet(std::move(log), dpi);
            const auto [x0, x1] = Inside(dpi);
            const auto red = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsRed);
            ASSERT_EQ(red.size(), 3u);
            EXPECT_GE(red.front().first, sheet.Row(40));
            EXPECT_LE(red.back().second, sheet.Row(60));
            // The rows run from just under the text to two past the log's end, where a closing
            // line of the box would lie.
            for (int y = red.back().second + 2; y <= sheet.Row(60) + 2; ++y)
                EXPECT_FALSE(LineAt(sheet.image, x0, x1, y)) << "a base line at " << y;
        }
    }
}

TEST_F(WRIntervalTextTest, BlocksPushedBelowTheLogsEndFillTheRestOfTheLastPage)
{
    // Three blocks of four lines at the end of a one-page log: the second and
    // third are pushed below its end, where the page's body still has room; a
    // continuous log runs on for them before its footer.
    for (const TPageStyle style : {psPaged, psContinuous}) {
        for (const int dpi : kDpis) {
            SCOPED_TRACE(testing::Message() << (style == psPaged ? "paged, " : "continuous, ") << dpi << " dpi");
            auto log = MakeColumnLog(0, 20);
            log->Header->PageStyle = style;
            // The footer needs a place after the pushed blocks: in a continuous log the page has
            // to grow for them before it is drawn.
            log->Header->LastPageFooter = fFooter1;
            log->Header->Footer1Ht = 1.0;
            TWRIntervaltext *column =
                AddColumn(*log, IntervalRecords({{17, 18}, {18, 19}, {19, 20}}),
                          {Lines(4, "#FF0000"), Lines(4, "#FF0000"), Lines(4, "#0000FF")});
            column->AutoOffset = true;
            column->SampleBox = true;
            TSheet sheet = RenderSheet(std::move(log), dpi);
            const auto [x0, x1] = Inside(dpi);
            const auto red = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsRed);
            const auto blue = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsBlue);
            // Two red blocks of four lines give eight bands and the blue block gives four, so a
            // block that was cut or left out changes one of the counts.
            EXPECT_EQ(red.size(), 8u);
            ASSERT_EQ(blue.size(), 4u);
            const int end = sheet.Row(20);
            // The last interval ends with the log at 20. Its text starting below that row shows
            // that it was pushed out of the log, without which the test would say nothing.
            ASSERT_GT(blue.front().first, end);
            // The last block is boxed: a line across above it.
            bool boxed = false;
            // The ends of the row are shortened by 4 pixels at 96 dpi and 12 at 300, since a
            // sample box is set in from the column's edges.
            for (int y = end + 1; y < blue.front().first && !boxed; ++y)
                boxed = LineAt(sheet.image, x0 + 4 * dpi / 96, x1 - 4 * dpi / 96, y);
            EXPECT_TRUE(boxed);
        }
    }
}

TEST_F(WRIntervalTextTest, AnOutlineOverTextsPushedBelowTheLogsEndClosesBelowThem)
{
    // Blocks pushed below the end of a one-page log, and blocks that pages
    // shorter than a line pass on to the last, framed by an outline over
    // their column and beside it by one over nothing: the first closes below
    // the texts, never across them; the other at the end of the log.
    constexpr TRect kBeside{kColumnUnits.Right + 500, 0, kColumnUnits.Right + 1500, 10000};
    const struct {
        const char *name;
        TPageStyle style;
        // A page length of 0 leaves the custom page off; 0.5 gives pages too short for a line of
        // text.
        double pageLength;
    } cases[] = {{"paged", psPaged, 0}, {"continuous", psContinuous, 0}, {"short pages", psPaged, 0.5}};
    for (const auto &c : cases) {
        for (const int dpi : kDpis) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << dpi << " dpi");
            auto log = MakeColumnLog(0, 20);
            log->Header->PageStyle = c.style;
            log->Header->EnableCustomPage = c.pageLength > 0;
            log->Header->CustomPageLength = c.pageLength;
            // Neither a border nor a sample box is set on the column, so the black lines found
            // across it can only come from the outline.
            AddColumn(*log, IntervalRecords({{17, 18}, {18, 19}, {19, 20}}),
                      {Lines(4, "#FF0000"), Lines(4, "#FF0000"), Lines(4, "#0000FF")})
                ->AutoOffset = true;
            for (const TRect &bounds : {kColumnUnits, kBeside}) {
                auto *outline = log->AddNew<TWROutline>();
                outline->SetBoundRect(bounds);
                // With a clear brush the outline draws its frame and leaves the texts under it
                // visible.
                outline->BrushStyle = bsClear;
                outline->Pen = TldPen{psSolid, 0, 1, 0.0};
            }
            auto renderer = std::make_unique<TLogPageRenderer>(std::move(log));
            const int last = renderer->PageCount() - 1;
            ASSERT_EQ(last > 0, c.pageLength > 0);
            // Braced values are evaluated from left to right, so the page is rendered before the
            // renderer is moved into the sheet. Written as a call in parentheses, the order would
            // not be fixed.
            TSheet sheet{renderer->RenderPage(last, dpi), std::move(renderer)};
            const auto [x0, x1] = Inside(dpi);
            const int end = sheet.Row(20);
            const auto blue = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsBlue);
            ASSERT_FALSE(blue.empty());
            const int textEnd = blue.back().second;
            // The texts have to end at least an eighth of an inch past the log's end, or closing
            // at the end and closing below the texts could not be told apart.
            ASSERT_GT(textEnd, end + dpi / 8);
            std::vector<int> lines;
            for (int y = 0; y < sheet.image.height(); ++y)
                if (LineAt(sheet.image, x0, x1, y))
                    lines.push_back(y);
            ASSERT_FALSE(lines.empty());
            // Red and blue are taken together, so each line is checked against every text on the
            // page, including those carried over from earlier pages.
            for (const auto &band : Bands(sheet.image, x0, x1, 0, sheet.image.height(),
                                          [](QRgb c) { return IsRed(c) || IsBlue(c); }))
                for (int y : lines)
                    EXPECT_FALSE(y >= band.first && y <= band.second) << "a line across a text at " << y;
            EXPECT_GT(lines.back(), textEnd);
            // The closing line follows the text within a quarter of an inch, 24 pixels at 96 dpi,
            // so it may not run down to the foot of the page either.
            EXPECT_LT(lines.back(), textEnd + dpi / 4);
            const TWRDraw &ctx = sheet.renderer->Context();
            // Column bounds are measured from the left of the page rectangle, so its position on
            // the sheet is added. The 3 pixels keep the frame's sides out.
            const int besideX0 = ctx.CurrPageRect.Left + ctx.UnitsToPixels(kBeside.Left) + 3;
            const int besideX1 = ctx.CurrPageRect.Left + ctx.UnitsToPixels(kBeside.Right) - 3;
            EXPECT_TRUE(LineAt(sheet.image, besideX0, besideX1, end));
            // Rows are searched from just under the closing line to the foot of the sheet. Any ink
            // there would mean that this frame grew with its neighbour.
            EXPECT_EQ(sheet.Inked(besideX0, besideX1, end + 1, sheet.image.height()), 0);
        }
    }
}

TEST_F(WRIntervalTextTest, ForceBaselineDrawsTheTopLineOnEveryPageAndTheEndLineWhereTheDataEnd)
{
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "not forced");
        auto log = MakeColumnLog(0, 150);
        TWRIntervaltext *column = AddColumn(*log, IntervalRecords({{20, 30}}), {Lines(1, "#FF0000")});
        column->Border = true;
        column->ForceBaseline = force;
        TLogPageRenderer renderer(std::move(log));
        ASSERT_EQ(renderer.PageCount(), 2);
        const auto [x0, x1] = Inside(96);
        for (const int page : {0, 1}) {
            const QImage sheet = renderer.RenderPage(page, 96);
            const TWRDraw &ctx = renderer.Context();
            const bool top = LineAt(sheet, x0, x1, ctx.BodyMrgnRect.Top);
            // The border gives the first page its top line in either case. On the second page the
            // line appears only when it is forced.
            EXPECT_EQ(top, page == 0 || force) << page;
            if (page == 1) {
                // The log and its data end at 150 on the second page. The interval itself ended at
                // 30, on the first, so it cannot be the source of this line.
                EXPECT_EQ(LineAt(sheet, x0, x1, ctx.DepthToPixels(150)), force);
            }
        }
    }

    // An offset sample box that runs past the end of the data takes the end line's place.
    auto log = MakeColumnLog(0, 150);
    // Six lines do not fit the last two units, so the box has to close below 150. A line at 150 as
    // well would run through the text.
    TWRIntervaltext *column = AddColumn(*log, IntervalRecords({{148, 150}}), {Lines(6, "#FF0000")});
    column->Border = true;
    column->ForceBaseline = true;
    column->AutoOffset = true;
    column->SampleBox = true;
    TLogPageRenderer renderer(std::move(log));
    const QImage last = renderer.RenderPage(1, 96);
    const auto [x0, x1] = Inside(96);
    EXPECT_FALSE(LineAt(last, x0, x1, renderer.Context().DepthToPixels(150)));
}

// ---- The stream -----------------------------------------------------------------------

TEST_F(WRIntervalTextTest, ALogWithTheColumnSavesLoadsAndSavesTheSameBytesAndDrawsTheSamePixels)
{
    auto log = MakeColumnLog(0, 100);
    // The first two intervals overlap, from 15 to 20, and the texts hold bold markup, a colour and
    // an escaped ampersand, so the strings have to come through the stream unchanged.
    TWRIntervaltext *column = AddColumn(*log, IntervalRecords({{10, 20}, {15, 40}, {60, 61}}),
                                        {QStringLiteral("<b>Sand</b>, fine"), Lines(4, "#0000FF"),
                                         QStringLiteral("Clay &amp; silt")});
    column->Border = true;
    column->VAlign = 2;
    column->HAlign = 1;
    column->SampleBox = true;
    column->Margin = 0.125;
    column->AutoOffset = true;
    column->ForceBaseline = true;
    column->IncludeDepth = true;
    column->IncludeElev = true;
    column->Font.Style = fsItalic;
    // The bytes are taken before the log is moved into RenderSheet below, after which it can no
    // longer be saved from here.
    const QByteArray bytes = LogBytes(*log);
    // The two alignments as raw bytes after their tags.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("71027201")));

    TWRBaseList loaded;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(loaded.LoadFromStream(buffer));
    ASSERT_EQ(loaded.Count(), 1);
    // The list creates its items from the stream, and the cast shows that it chose this class for
    // the entry.
    auto *again = dynamic_cast<TWRIntervaltext *>(loaded.Items(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->VAlign, 2);
    EXPECT_EQ(again->Margin, 0.125);
    EXPECT_TRUE(again->IncludeElev && again->IncludeDepth && again->AutoOffset && again->ForceBaseline);
    EXPECT_EQ(again->DText.size(), 3);
    // Equal bytes after a second save cover the properties that are not looked at one by one
    // above.
    EXPECT_EQ(LogBytes(loaded), bytes);

    QBuffer copy;
    copy.setData(bytes);
    copy.open(QIODevice::ReadOnly);
    // RenderSheet takes a log over, so the one to be drawn is loaded anew on the heap; the first
    // is a local object and its buffer has been read to the end.
    auto reloaded = std::make_unique<TWRBaseList>();
    ASSERT_TRUE(reloaded->LoadFromStream(copy));
    const QImage before = RenderSheet(std::move(log)).image;
    const QImage after = RenderSheet(std::move(reloaded)).image;
    EXPECT_EQ(ImageDifferences(before, after), "");
    // Two blank pages would also be identical. The blue pixels show that the reloaded column was
    // drawn.
    EXPECT_GT(CountPixels(after, QRect(kLeft96, 0, kRight96 - kLeft96, after.height()), IsBlue), 50);
}

TEST_F(WRIntervalTextTest, ACleanColumnWritesItsSettingsAndReadsOnlyItsOwnTags)
{
    TWRIntervaltext column;
    EXPECT_FALSE(column.DrawTopBase);
    EXPECT_FALSE(column.ForceBaseline || column.IncludeDepth || column.IncludeElev);
    column.SetBoundRect(kColumnUnits);
    const QByteArray bytes = ObjectBytes(column);
    TWRIntervaltext loaded;
    // These values differ from the ones saved. The object can only get back to 0 and false if the
    // stream states them, so settings have to be written even when nobody changed them.
    loaded.VAlign = 1;
    loaded.SampleBox = true;
    ASSERT_TRUE(LoadObject(loaded, bytes + char(14))) << loaded.LoadError().toStdString();
    EXPECT_EQ(loaded.VAlign, 0);
    EXPECT_FALSE(loaded.SampleBox);
    EXPECT_EQ(ObjectBytes(loaded), bytes);
    EXPECT_FALSE(column.OptionsDialog());
}

// ---- Labels and bad input ----------------------------------------------------------------

TEST_F(WRIntervalTextTest, LabelsSplitOffAtTheFirstBreakAndTheBreakBeforeTheLast)
{
    struct Case {
        const char *text;
        bool split;
        const char *top, *base, *rest;
    };
    // The first break ends the top label, and the base label stands between the last two breaks.
    // In "10<br>Sand<br>12<br>" that gives 10 and 12, and the rest keeps the break that closes
    // Sand. The labels are taken as text: 1,012.5 keeps its comma, and a base of 5 under a top of
    // 10 is accepted.
    const Case cases[] = {
        {"10<br>Sand<br>12<br>", true, "10", "12", "Sand<br>"},
        {"10<br><b>Sand</b><br>silt<br>1,012.5<br>", true, "10", "1,012.5", "<b>Sand</b><br>silt<br>"},
        {"10<br>Sand<br>5<br>", true, "10", "5", "Sand<br>"},
        // No break at all, or none before the base label: nothing is split off.
        {"Sand", false, "", "", ""},
        {"10<br>", false, "", "", ""},
        {"10<br>Sand<br><br>", false, "", "", ""},
    };
    for (const Case &k : cases) {
        // The outputs start as "x", so a failed split has to empty them; leaving them untouched
        // would fail the comparisons.
        QString top = QStringLiteral("x"), base = QStringLiteral("x"), rest = QStringLiteral("x");
        EXPECT_EQ(TWRIntervaltext::SplitLabels(QString::fromLatin1(k.text), top, base, rest), k.split) << k.text;
        EXPECT_EQ(top, QString::fromLatin1(k.top)) << k.text;
        EXPECT_EQ(base, QString::fromLatin1(k.base)) << k.text;
        EXPECT_EQ(rest, QString::fromLatin1(k.rest)) << k.text;
    }
}

TEST_F(WRIntervalTextTest, DamagedRecordsAndTextsDrawWhatTheyCanAndNothingElse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto log = MakeColumnLog(0, 100);
    // A missing depth, a depth that is no number, a text the renderer cannot
    // read, and a record without a text line.
    TWRIntervaltext *column =
        AddColumn(*log, IntervalRecords({{-1e27, 10}, {20, nan}, {30, 32}, {50, 52}, {70, 72}}),
                  {Lines(1, "#0000FF"), Lines(1, "#0000FF"), QStringLiteral("<font color=\"#FF0000\">HH</font> <b"),
                   Lines(1, "#0000FF")});
    // 7 is no alignment and the margin below is infinite. Both reach the drawing unchecked by the
    // test, and the good record at 50 still has to come out near its place.
    column->VAlign = 7;
    column->Margin = std::numeric_limits<double>::infinity();
    column->AutoOffset = true;
    TSheet sheet = RenderSheet(std::move(log));
    const auto [x0, x1] = Inside(96);
    const auto blue = Bands(sheet.image, x0, x1, 0, sheet.image.height(), IsBlue);
    // Blue was given to the records at 10, 20 and 50. A single band means that the two with an
    // unusable depth drew nothing and did not stop the later one.
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_NEAR(blue.front().first, sheet.Row(50), 20);
    // The text ends in an unfinished tag, yet its two red letters in front of it still have to
    // show.
    EXPECT_GT(CountPixels(sheet.image, QRect(x0, sheet.Row(30) - 5, x1 - x0, sheet.Row(32) - sheet.Row(30) + 30), IsRed),
              10);
    // Five records have four texts. The record from 70 to 72 is the one left over and must leave
    // its rows blank.
    EXPECT_EQ(sheet.Inked(x0, x1, sheet.Row(70) - 2, sheet.Row(75)), 0);
}

// ---- Review image -------------------------------------------------------------------------

TEST_F(WRIntervalTextTest, APageOfIntervalTextsIsWrittenForReview)
{
    auto log = MakeColumnLog(0, 100);
    // The collar turns the depths into elevations for the labels: the first interval, 5 to 12,
    // reads 245 and 238.
    log->Header->Collar = 250.0;
    TWRIntervaltext *column = AddColumn(
        *log, IntervalRecords({{5, 12}, {12, 13}, {13, 14}, {30, 45}, {60, 62}}),
        {QStringLiteral("<b>Sand</b>, fine to medium, grey, well sorted"), QStringLiteral("Clay, <i>stiff</i>"),
         QStringLiteral("<font color=\"#0000FF\">Water strike</font>"), QStringLiteral("Gravel &amp; cobbles"),
         QStringLiteral("Silt")});
    column->Border = true;
    column->SampleBox = true;
    column->AutoOffset = true;
    column->IncludeElev = true;
    column->ForceBaseline = true;
    column->VAlign = 0;
    column->HAlign = 1;
    TSheet sheet = RenderSheet(std::move(log));
    EXPECT_GT(sheet.Inked(kLeft96, kRight96, 0, sheet.image.height()), 500);
    // save returns false when the file cannot be written, so a missing output folder fails the
    // test.
    EXPECT_TRUE(sheet.image.save(TestOutputPath(QStringLiteral("interval_text_page.png"))));
}

} // namespace
