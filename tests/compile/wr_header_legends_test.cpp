/*
 * Draws legends on in-memory sheets and judges them by their pixels: where ink starts and ends,
 * which colour a point has, how many pixels of a colour an area holds. Expected positions are
 * worked out by hand from bounds given in pixels at 96 DPI, so the small builders here fix bounds,
 * margins and font heights that the tests then count on. Other tests turn legends into bytes,
 * change a byte where needed, load them back and compare fields, bytes or drawn pages. In each
 * test the sheet is read through done() after the drawing is finished.
 */
#include "compile/wr_header_legends.h"

#include "allocation_probe.h"
#include "compile/compile_test_support.h"
#include "compile/header_test_support.h"
#include "compile/lv_header.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_registry.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "foundation/dn_math.h"
#include "image_probes.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace wm {
namespace {

using test::CountColour;
using test::CountInk;
using test::InkBox;
using test::RgbAt;
using namespace test::header_colours;
using test::DrawHeaderPage;
using test::kEnd;
using test::Sheet;

// A rectangle given in pixels at 96 DPI as the page units that land on them.
TRect at96(int left, int top, int right, int bottom)
{
    // A thousand page units make 96 pixels, so multiples of 12 convert exactly: 12 gives 125, 96
    // gives 1000 and 396 gives 4125. Other values, such as 400, fall between two units.
    auto u = [](int p) { return MulDiv(p, 1000, 96); };
    return TRect{u(left), u(top), u(right), u(bottom)};
}

// The ink of an area of the image, in image coordinates; null when there is none.
QRect inkIn(const QImage &image, const QRect &area)
{
    // InkBox sees just the copied area and counts from its corner, so the result is moved back by
    // that corner. Ink at (4, 2) of an area at (96, 144) is reported at (100, 146).
    const QRect box = InkBox(image.copy(area));
    return box.isNull() ? box : box.translated(area.topLeft());
}

// How far below its top-aligned reference point a text's ink starts at 96 DPI.
int inkBelowTop(const TCanvasFont &font, const QString &text)
{
    // The text is really drawn and measured, because the gap above the glyphs depends on the font
    // and the letters. Tests add this offset to the row's top to get the exact first inked line.
    // Text taller or wider than the 400 by 100 sheet would be cut off.
    Sheet s(96, 400, 100);
    s.draw.SetFont(font, false);
    s.canvas->TextAlign = taLeft | taTop;
    s.canvas->TextOut(10, 10, text);
    return InkBox(s.done()).top() - 10;
}

// The advance width of a text at 96 DPI.
int textWidth(const TCanvasFont &font, const QString &text)
{
    // Nothing is drawn here, so a tiny sheet is enough; it supplies a canvas with the font
    // selected at the same resolution as the sheets being checked. An advance includes the blank
    // space around glyphs, which is why callers compare ink widths with a tolerance of 3.
    Sheet s(96, 10, 10);
    s.draw.SetFont(font, false);
    return s.canvas->TextWidth(text);
}

// Colours packed as a colour table holds them.
QByteArray colourTable(std::initializer_list<TColor> colours)
{
    // Each colour takes four bytes, lowest byte first whatever the host's byte order. Five colours
    // therefore make 20 bytes, and a table shorter than 4 bytes holds no whole colour.
    QByteArray table;
    for (TColor c : colours) {
        char bytes[4];
        qToLittleEndian<qint32>(qint32(c), bytes);
        table.append(bytes, 4);
    }
    return table;
}

// A tag and a one-byte integer, as the stream holds them.
QByteArray taggedInt8(TWRFlag tag, qint8 value)
{
    // Three bytes: tag, type, value. The callers rely on this order when they compute offsets,
    // with the type at 1 and the value at 2.
    QByteArray bytes;
    bytes.append(char(tag));
    bytes.append(char(vaInt8));
    bytes.append(char(value));
    return bytes;
}

// The value of a one-byte integer property replaced; the property must occur once.
void patchInt8(QByteArray &bytes, TWRFlag tag, qint8 from, qint8 to)
{
    // The search pattern includes the old value, so a property saved with another value, or in a
    // wider integer type, is not found and the assertion reports it.
    const QByteArray was = taggedInt8(tag, from);
    // A second match would leave it open which property to change. A failed assertion leaves this
    // helper alone: the bytes stay as they were and the calling test goes on, already marked as
    // failed.
    ASSERT_EQ(bytes.count(was), 1);
    const qsizetype at = bytes.indexOf(was);
    bytes[at + 2] = char(to);
}

// The two scoped members are built anew for each test, before SetUp runs, and are destroyed after
// the test body in reverse order.
class WRHeaderLegendsTest : public ::testing::Test {
protected:
    // Runs once per test in the same process, so the registration has to bear being repeated.
    void SetUp() override { registerCompiledClasses(); }
    test::ScopedScriptedMessages messages_;
    test::ScopedLibrarySettings libraries_;
};

// ---- Scale legend ------------------------------------------------------------------------

// A scale legend on the first header at pixels (96, 96) .. (right, 192), 16-pixel fonts.
std::unique_ptr<TWRLegend> scaleLegend(int right = 396)
{
    // Titles, Graphic and MinLeft keep their defaults; tests set what they need before drawing.
    // The limits 0 and 150 with one decimal read "0.0" and "150.0", two texts of clearly different
    // width, so a swap of the ends shows up.
    auto legend = std::make_unique<TWRLegend>();
    legend->LocID = liHeader1;
    legend->SetBoundRect(at96(96, 96, right, 192));
    legend->min = 0.0;
    legend->max = 150.0;
    legend->Decimals = 1;
    // One height for all three fonts keeps the rows comparable, and the negative value asks for
    // the character height in pixels.
    for (TCanvasFont *font : {&legend->Font1, &legend->Font2, &legend->FontMM})
        font->Height = -16;
    return legend;
}

// The row's two halves are searched separately, so each value's ink can be tied to its own end.
// With MinLeft false the maximum is expected on the left, with true the minimum.
TEST_F(WRHeaderLegendsTest, TheEndValuesStandAtTheEndsOfTheirRowByTheSideOfTheMinimum)
{
    // R spans 96 .. 396; the margin m is 4 pixels, the value row starts at 100 + 44.
    struct Case {
        // The strings are the texts expected at each end, not input to the legend; they serve to
        // measure how wide the ink should be.
        bool minLeft;
        const char *left;
        const char *right;
    } cases[] = {{false, "150.0", "0.0"}, {true, "0.0", "150.0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minLeft);
        Sheet s;
        const std::unique_ptr<TWRLegend> legend = scaleLegend();
        legend->MinLeft = c.minLeft;
        legend->Draw(s.draw);
        const QImage &image = s.done();
        const int leftWidth = textWidth(legend->FontMM, QLatin1String(c.left));
        const int rightWidth = textWidth(legend->FontMM, QLatin1String(c.right));
        // The whole value row, 24 pixels high from 144. It is used below as the base for the area
        // above it.
        const QRect row(96, 144, 300, 24);
        const QRect left = inkIn(image, QRect(96, 144, 150, 24));
        const QRect right = inkIn(image, QRect(246, 144, 150, 24));
        ASSERT_FALSE(left.isNull());
        ASSERT_FALSE(right.isNull());
        // The left margin ends at 96 + 4 = 100, and a glyph may begin a pixel or two inside its
        // advance. On the other side the inner edge is 396 - 4 = 392, so the last pixel a value
        // may touch is 391.
        EXPECT_GE(left.left(), 100);
        EXPECT_LE(left.left(), 102);
        EXPECT_NEAR(left.width(), leftWidth, 3);
        EXPECT_LE(right.right(), 391);
        EXPECT_GE(right.right(), 389);
        EXPECT_NEAR(right.width(), rightWidth, 3);
        // The space between the values must be empty. It starts 4 pixels after the left text and
        // ends 4 before the right one: 292 is the width inside the margins (300 - 2 * 4), and the
        // 8 takes off both gaps.
        EXPECT_EQ(CountInk(image, QRect(100 + leftWidth + 4, 144, 292 - leftWidth - rightWidth - 8, 24)), 0);
        // Moving the top by -48 and the bottom by -24 turns rows 144 .. 167 into 96 .. 143, the
        // title row, which has to stay blank since no title is set.
        EXPECT_EQ(CountInk(image, row.adjusted(0, -48, 0, -24)), 0) << "nothing above the values";
    }
}

// The first title belongs to the upper row and the second stands between the two end values.
// Turning the sample on makes the rows shorter, which moves the second row up and leaves a third
// for the sample.
TEST_F(WRHeaderLegendsTest, TitlesAndValuesShareTwoRowsOrThreeWithASample)
{
    // H is 96 and m 4: rows of 44 pixels, or 29 with a sample row below.
    struct Case {
        // Inside the margins 96 - 2 * 4 = 88 pixels remain. Two rows give 44 each, so the values
        // start at 144; three give 29, so they start at 129 and the sample's row begins near 158.
        bool graphic;
        int valueRow;
        int sampleLine; // -1: none
    } cases[] = {{false, 144, -1}, {true, 129, 166}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.graphic);
        Sheet s;
        const std::unique_ptr<TWRLegend> legend = scaleLegend();
        legend->Title1 = QStringLiteral("Gamma");
        legend->Title2 = QStringLiteral("API");
        legend->Graphic = c.graphic;
        legend->Pen.Color = kColorBlue;
        legend->Draw(s.draw);
        const QImage &image = s.done();

        // Columns 200 .. 291 lie about the centre of R and keep clear of the end values, so the
        // titles can be measured without them. The value is looked for in the first 100 columns
        // for the same reason.
        const QRect title1 = inkIn(image, QRect(200, 96, 92, c.valueRow - 96));
        const QRect title2 = inkIn(image, QRect(200, c.valueRow, 92, 24));
        const QRect value = inkIn(image, QRect(96, c.valueRow, 100, 24));
        EXPECT_EQ(title1.top(), 100 + inkBelowTop(legend->Font1, legend->Title1));
        EXPECT_EQ(title2.top(), c.valueRow + inkBelowTop(legend->Font2, legend->Title2));
        EXPECT_EQ(value.top(), c.valueRow + inkBelowTop(legend->FontMM, QStringLiteral("150.0")));
        // 246 is the middle of 96 .. 396. The tolerance covers the blank space a font leaves
        // beside its outer letters.
        EXPECT_NEAR((title2.left() + title2.right()) / 2, 246, 2);
        if (c.sampleLine < 0) {
            EXPECT_EQ(CountColour(image, kBlue), 0);
        } else {
            // A curve sample of style 0: one line across the value margins.
            EXPECT_EQ(RgbAt(image, 100, c.sampleLine), kBlue);
            EXPECT_EQ(RgbAt(image, 390, c.sampleLine), kBlue);
            EXPECT_EQ(RgbAt(image, 99, c.sampleLine), kWhite);
            // Columns 100 .. 391 are 292 pixels, so this count proves a single line one pixel
            // thick and no blue elsewhere, for instance in the text.
            EXPECT_EQ(CountColour(image, kBlue), 292);
        }
    }
}

// The same legend is drawn with different sources for the bar's filling: a ramp between two
// colours, a colour table, or the bar's own brush. The two table cases without a single whole
// colour expect the brush instead.
TEST_F(WRHeaderLegendsTest, ABarSampleFillsByItsColourStyle)
{
    // R spans 96 .. 204, so the box runs from 100 to 200 over rows 162 .. 183.
    struct Probe {
        int x;
        QRgb colour;
    };
    struct Case {
        const char *what;
        TColorStyle style;
        QByteArray table;
        TBrushStyle brush;
        std::vector<Probe> probes;
    };
    // Five colours split the 100 pixel box into bands of 20, and the probes at 110, 130 and so on
    // hit their middles; 201 lies just past the box. Where the brush is expected, a black outline
    // stands at 100. The ramp shows its own end colours at 100 and 200.
    const Case cases[] = {
        {"ramp", csVariable, {}, bsSolid, {{100, kRed}, {200, kBlue}}},
        {"five colours",
         csTable,
         colourTable({kColorRed, kColorGreen, kColorBlue, kColorYellow, kColorMagenta}),
         bsSolid,
         {{110, kRed}, {130, kGreen}, {150, kBlue}, {170, kYellow}, {190, kMagenta}, {201, kWhite}}},
        {"a table of three bytes", csTable, QByteArray(3, '\x7F'), bsSolid, {{100, kBlack}, {150, kGreen}}},
        {"an empty table", csTable, {}, bsSolid, {{100, kBlack}, {150, kGreen}}},
        {"a clear bar brush", csSingle, {}, bsClear, {{100, kBlack}, {150, kWhite}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s;
        // A right edge of 204 less the margin of 4 gives 200, so the box is 100 pixels wide and a
        // band's edges fall on round numbers.
        const std::unique_ptr<TWRLegend> legend = scaleLegend(204);
        legend->Graphic = true;
        legend->PType = ldHistogram;
        legend->ColorStyle = c.style;
        legend->ColorTable = c.table;
        legend->MinColor = kColorRed;
        legend->MaxColor = kColorBlue;
        // Brush and end colours are set in every case, so a wrong choice of source shows as a
        // wrong colour and not as a missing one. Green is the brush's mark, red and blue are the
        // ramp's.
        legend->BarBrushStyle = c.brush;
        legend->BarBrushColor = kColorGreen;
        legend->FontMM.Height = -8; // the values stay clear of the sample
        legend->Draw(s.draw);
        const QImage &image = s.done();
        // Row 172 is the middle of the box's rows 162 .. 183, away from its outline at top and
        // bottom.
        for (const Probe &p : c.probes)
            EXPECT_EQ(RgbAt(image, p.x, 172), p.colour) << "at " << p.x << ": " << std::hex << RgbAt(image, p.x, 172);
        // The exact blend is left open: halfway along, the colour just has to differ from both
        // ends, which rules out a flat fill.
        if (c.style == csVariable) {
            const QRgb middle = RgbAt(image, 150, 172);
            EXPECT_NE(middle, kRed);
            EXPECT_NE(middle, kBlue);
        }
    }
}

// A count of decimals below zero is treated as none, and a huge one stops at a fixed number of
// digits. The second half of the check is about memory: the text must not be built at the
// requested length first and shortened later.
TEST_F(WRHeaderLegendsTest, TheDecimalsOfTheEndValuesAreHeldToWhatADoubleShows)
{
    struct Case {
        int decimals;
        const char *left;
    } cases[] = {
        {1, "150.0"},
        {-7, "150"},
        {INT_MAX, "150.000000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decimals);
        Sheet s(96, 800, 300);
        // A legend 600 pixels wide gives the long value room within the left half, so its full
        // width can be measured.
        const std::unique_ptr<TWRLegend> legend = scaleLegend(696);
        {
            // Fonts and caches are made before the probe looks.
            Sheet warm(96, 800, 300);
            legend->Draw(warm.draw);
        }
        // Set after the warming draw, so that the first formatting with the extreme count happens
        // under the probe and its memory is seen.
        legend->Decimals = c.decimals;
        std::size_t largest = 0;
        {
            // The probe lives just around the drawing; creating the sheet and reading the image
            // stay outside its count.
            test::TAllocationProbe probe;
            legend->Draw(s.draw);
            largest = probe.Largest();
        }
        const QRect left = inkIn(s.done(), QRect(96, 144, 300, 24));
        EXPECT_NEAR(left.width(), textWidth(legend->FontMM, QLatin1String(c.left)), 3);
        // The limit is one mebibyte for the largest single allocation. A text with INT_MAX
        // decimals would need about two gibibytes. Where the probe is not available its figure
        // says nothing and is passed over.
        if (test::TAllocationProbe::Available()) {
            EXPECT_LT(largest, std::size_t(1) << 20);
        }
    }
}

// ---- Pattern and symbol legends --------------------------------------------------------------

// A legend at pixels (96, 96) .. (400, 300): margins of 12 pixels, rows 24 high
// 12 apart, 12 pixels either side of a caption, so swatches are 36 wide and,
// without captions, cells start every 60 pixels: 108, 168, 228.
void layOut(TWRTableLegend &legend, int columns)
{
    // The lengths are in page units: 125 is 12 pixels and 250 is 24. A cell without a caption is
    // thus 12 + 36 + 12 = 60 wide, and a row with its gap takes 24 + 12 = 36. The pixel positions
    // in the tests below rest on these numbers.
    legend.LocID = liHeader1;
    legend.SetBoundRect(at96(96, 96, 400, 300));
    legend.Margins = TRect{125, 125, 125, 125};
    legend.RowHeight = 250;
    legend.RowMargin = 125;
    legend.ColumnMargin = 125;
    legend.Columns = columns;
    legend.LegFont.Height = -12;
}

// A red entry: a pattern of red background, or an interval symbol on red.
std::unique_ptr<TWRTableLegend> redLegend(bool patterns, int entries, int columns)
{
    // Both kinds are returned through their common base so that a test can run once for each.
    // Foreground and background are both red, so a swatch reads as red whichever of the two covers
    // a point. With no entries the result is an empty legend, used as a target for loading.
    std::unique_ptr<TWRTableLegend> legend;
    if (patterns) {
        auto p = std::make_unique<TWRPatternLegend>();
        for (int i = 0; i < entries; ++i) {
            TPatLegend entry;
            entry.PatRec = MakePatternRec(0, 3.0, kColorRed, kColorRed, 0);
            // Full width, so that turning UseWidth on changes nothing until a test lowers the
            // percentage.
            entry.Percent = 100;
            p->Table.append(entry);
        }
        legend = std::move(p);
    } else {
        auto s = std::make_unique<TWRSymbolLegend>();
        for (int i = 0; i < entries; ++i) {
            TSymLegend entry;
            entry.Sym.Bitmapped = true;
            entry.Sym.Index = 0;
            entry.Sym.Background = kColorRed;
            entry.Sym.Foreground = kColorRed;
            s->Table.append(entry);
        }
        legend = std::move(s);
    }
    layOut(*legend, columns);
    return legend;
}

// The legend drawn on a sheet with empty libraries (patterns show their
// background, interval symbols draw themselves).
QImage drawTableLegend(TWRTableLegend &legend)
{
    // The lists are replaced before drawing, so the result does not depend on pattern or symbol
    // files.
    Sheet s;
    s.draw.PatternList = std::make_shared<TPatternList>();
    s.draw.SymbolList = std::make_shared<TSymbolList>();
    legend.Draw(s.draw);
    return s.done();
}

// Red near the middle of the cell of a row and column of the layout above.
bool redCell(const QImage &image, int row, int column)
{
    // The first cell's swatch starts at (108, 108) and is 36 by 24, which puts its middle at (126,
    // 120). Row 1, column 2 is looked for at (246, 156).
    return test::ColourNear(image, 126 + 60 * column, 120 + 36 * row, kRed, 4);
}

// Entries fill a row from left to right before the next begins: 7 in 3 columns gives rows of 3, 3
// and 1.
TEST_F(WRHeaderLegendsTest, SevenEntriesInThreeColumnsFillThreeRowsTheLastWithOneCell)
{
    for (bool patterns : {true, false}) {
        SCOPED_TRACE(patterns ? "patterns" : "symbols");
        const std::unique_ptr<TWRTableLegend> legend = redLegend(patterns, 7, 3);
        const QImage image = drawTableLegend(*legend);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_TRUE(redCell(image, row, column)) << row << ", " << column;
        EXPECT_TRUE(redCell(image, 2, 0));
        // The third row spans 180 .. 203 and its only swatch ends at 144, so from 150 on there
        // must be no red. The next check covers what lies below, where a fourth row would start at
        // 216.
        EXPECT_EQ(CountColour(image, kRed, QRect(150, 180, 250, 30)), 0);
        EXPECT_EQ(CountColour(image, kRed, QRect(96, 210, 304, 90)), 0);
    }
}

// The count is corrected for the layout alone. The property keeps the value that was read, so a
// file saved again would not be altered by loading it.
TEST_F(WRHeaderLegendsTest, AColumnCountBelowOneFromAFileIsLaidOutAsOneColumnAndKept)
{
    for (bool patterns : {true, false}) {
        for (qint8 columns : {qint8(0), qint8(-5)}) {
            SCOPED_TRACE(testing::Message() << (patterns ? "patterns, " : "symbols, ") << int(columns));
            const std::unique_ptr<TWRTableLegend> legend = redLegend(patterns, 3, 2);
            // The legend is saved with 2 columns, a value that the patch can find, and then given
            // the bad count in its bytes.
            QByteArray bytes = test::ObjectBytes(*legend);
            patchInt8(bytes, TWRFlag::wrColumns, 2, columns);
            // The target has no entries and 2 columns, so three red rows and the bad count can
            // have come just from the stream.
            const std::unique_ptr<TWRTableLegend> back = redLegend(patterns, 0, 2);
            // ObjectBytes gives the properties without the closing mark, so the end has to be
            // added for the loader.
            ASSERT_TRUE(test::LoadObject(*back, bytes + kEnd)) << back->LoadError().toStdString();
            EXPECT_EQ(back->Columns, columns);

            const QImage image = drawTableLegend(*back);
            for (int row = 0; row < 3; ++row)
                EXPECT_TRUE(redCell(image, row, 0)) << row;
            // A second column would begin at 168; nothing red to the right of 150 means the three
            // entries really stand below each other.
            EXPECT_EQ(CountColour(image, kRed, QRect(150, 96, 250, 204)), 0);
        }
    }
}

// Percentages scale the swatch, not the space kept for it. In a row of several entries the first
// one's percentage holds for the whole row.
TEST_F(WRHeaderLegendsTest, WidthsByPercentNarrowTheSwatchesOfARowButNotTheCaptionColumn)
{
    struct Case {
        const char *what;
        bool useWidth;
        int columns;
        int firstPercent;
        int secondPercent;
        // Red pixels across the middle of the first and, in one column, the second row.
        int firstRow;
        // A full swatch is 36 pixels and 50 percent of it 18. With two columns both entries share
        // the first row at 50 percent, so it counts 18 + 18 = 36 and the second row 0. A
        // percentage of 100000 is held to the full 36.
        int secondRow;
    } cases[] = {
        {"one column by percent", true, 1, 100, 50, 36, 18},
        {"one column, widths off", false, 1, 100, 50, 36, 36},
        {"a row takes its first entry's width", true, 2, 50, 100, 36, 0},
        {"a percent beyond 100 from a file", true, 1, 100000, 100, 36, 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TWRTableLegend> made = redLegend(true, 2, c.columns);
        // The cast is valid because redLegend was asked for patterns and then builds a
        // TWRPatternLegend; UseWidth and Table belong to that class and not to the base.
        auto &legend = static_cast<TWRPatternLegend &>(*made);
        legend.UseWidth = c.useWidth;
        legend.Table[0].Percent = c.firstPercent;
        legend.Table[1].Percent = c.secondPercent;
        legend.Table[0].Caption = QStringLiteral("Sand");
        legend.Table[1].Caption = QStringLiteral("Sand");
        const QImage image = drawTableLegend(legend);
        // One line of pixels through the middle of each row (120 and 156), so the count is the
        // swatch's width, or the sum of the widths in that row.
        EXPECT_EQ(CountColour(image, kRed, QRect(96, 120, 304, 1)), c.firstRow);
        EXPECT_EQ(CountColour(image, kRed, QRect(96, 156, 304, 1)), c.secondRow);
        if (c.columns == 1) {
            // The captions start at the same place whatever their swatch's width.
            const QRect first = inkIn(image, QRect(145, 108, 250, 24));
            const QRect second = inkIn(image, QRect(145, 144, 250, 24));
            ASSERT_FALSE(first.isNull());
            EXPECT_EQ(second.left(), first.left());
            EXPECT_GE(first.left(), 144 + 12);
        }
    }
}

// ---- Column legend -----------------------------------------------------------------------

TEST_F(WRHeaderLegendsTest, ColumnLegendTitlesStandAboutTheCentreInTheirOrientation)
{
    // R: 96, 96 .. 288, 384, centre (192, 240).
    enum Heavy { Above, Right, Left };
    // Turning the text also turns the order of the lines: they run downwards at 0, from right to
    // left at 1 and from left to right at 2.
    struct Case {
        int orientation;
        Heavy firstTitle; // where the first of two titles lies
    } cases[] = {{0, Above}, {1, Right}, {2, Left}};
    for (int dpi : {96, 300}) {
        for (const Case &c : cases) {
            for (int titles = 1; titles <= 3; ++titles) {
                SCOPED_TRACE(testing::Message() << dpi << " dpi, orientation " << c.orientation << ", " << titles);
                // The sheet measures 4 by 5 inches and the legend covers 1 .. 3 by 1 .. 4, so it
                // is centred across and down at any resolution. At 300 DPI the centre is (600,
                // 750).
                Sheet s(dpi, 4 * dpi, 5 * dpi);
                TWRColumnLegend legend;
                legend.LocID = liHeader1;
                legend.SetBoundRect(TRect{1000, 1000, 3000, 4000});
                legend.Orientation = c.orientation;
                legend.Font.Height = -16;
                // Six wide letters against one thin one: the first title carries far more ink than
                // the second, so comparing the ink on both sides of the centre shows where it
                // lies.
                legend.Title = QStringLiteral("WWWWWW");
                if (titles >= 2)
                    legend.Title2 = QStringLiteral("i");
                if (titles == 3)
                    legend.Title3 = QStringLiteral("WWWWWW");
                legend.Draw(s.draw);
                const QImage &image = s.done();
                const QRect ink = InkBox(image);
                ASSERT_FALSE(ink.isNull());
                const int cx = 2 * dpi;
                const int cy = dpi * 5 / 2;
                const double along = c.orientation == 0 ? (ink.left() + ink.right()) / 2.0
                                                        : (ink.top() + ink.bottom()) / 2.0;
                EXPECT_NEAR(along, c.orientation == 0 ? cx : cy, 2.0);
                // One or two lines are longer than they are thick, which shows the direction of
                // the writing. Three lines may stack up to more than their length, so there the
                // shape is not tested.
                EXPECT_TRUE(c.orientation == 0 ? ink.width() > ink.height() || titles == 3
                                               : ink.height() > ink.width() || titles == 3);
                // Across the writing the block has to reach over the centre line on both sides,
                // whatever the number of titles.
                if (c.orientation == 0)
                    EXPECT_TRUE(ink.top() < cy && ink.bottom() > cy);
                else
                    EXPECT_TRUE(ink.left() < cx && ink.right() > cx);
                // The halves are compared for two titles only. A lone title straddles the centre,
                // and a third as heavy as the first would balance it.
                if (titles != 2)
                    continue;
                const int above = CountInk(image, QRect(0, 0, image.width(), cy));
                const int below = CountInk(image, QRect(0, cy, image.width(), image.height() - cy));
                const int left = CountInk(image, QRect(0, 0, cx, image.height()));
                const int right = CountInk(image, QRect(cx, 0, image.width() - cx, image.height()));
                switch (c.firstTitle) {
                case Above: EXPECT_GT(above, 3 * below); break;
                case Right: EXPECT_GT(right, 3 * left); break;
                case Left: EXPECT_GT(left, 3 * right); break;
                }
            }
        }
    }
}

// Two legends are drawn one after the other on the same drawing context. The first must be cut at
// the top of the body, and the second, which lies wholly above it, shows that the cut was lifted
// again.
TEST_F(WRHeaderLegendsTest, AColumnLegendInAContinuedFooterStaysBelowTheBodyTopAndReleasesTheClip)
{
    Sheet s(96, 400, 400);
    // The footer began before this page, so its legend reaches from row -48 to 240 and just the
    // part from row 100 down may show. The red fill would otherwise cover the top of the page.
    s.draw.CurrPage.FooterTop = -0.5; // 48 pixels above the page
    s.draw.CurrPageBodyTop = 100;
    TWRColumnLegend footer;
    footer.LocID = liFooter1;
    footer.SetBoundRect(TRect{0, 0, 2000, 3000}); // rows -48 .. 240, centre row 96
    footer.BrushStyle = bsSolid;
    footer.BrushColor = kColorRed;
    footer.Font.Height = -24;
    footer.Title = QStringLiteral("WWWW");
    footer.Title2 = QStringLiteral("WWWW");
    footer.Draw(s.draw);
    // It must come second: drawn under a clip left over from the footer, its rows 0 .. 48 would
    // stay blank.
    TWRColumnLegend next;
    next.LocID = liHeader1;
    next.SetBoundRect(TRect{2500, 0, 3500, 500}); // rows 0 .. 48, above the body
    next.BrushStyle = bsSolid;
    next.BrushColor = kColorBlue;
    next.Draw(s.draw);
    const QImage &image = s.done();
    EXPECT_EQ(CountInk(image, QRect(0, 0, 200, 100)), 0);
    EXPECT_EQ(RgbAt(image, 20, 200), kRed);
    // The second title hangs below the centre row, inside the body.
    EXPECT_GT(CountColour(image, kBlack, QRect(0, 100, 200, 40)), 20);
    EXPECT_EQ(RgbAt(image, 260, 20), kBlue);
}

// ---- The compiled-log file ---------------------------------------------------------------------

// One legend of each class, none at its defaults; with unstored, also the
// fields the file does not keep.
void addFour(TWRBaseList &log, bool unstored)
{
    // Five objects of four classes, as the scale legend appears once as a histogram and once as a
    // curve. Their order is relied on: tests take the histogram at index 0 and the pattern legend
    // at 2. Each object is handed over to the log, so its pointer is empty after Add.
    auto scale = std::make_unique<TWRLegend>();
    scale->LocID = liHeader1;
    scale->SetBoundRect(at96(12, 12, 204, 120));
    scale->PType = ldHistogram;
    scale->MinLeft = true;
    scale->min = -2.5;
    scale->max = 150.0;
    scale->MinColor = kColorYellow;
    scale->MaxColor = kColorBlue;
    scale->Border = true;
    scale->Title1 = QStringLiteral("Gamma");
    scale->Title2 = QStringLiteral("API");
    scale->Decimals = 1;
    scale->Font1.Style = fsBold;
    scale->Font2.Height = -11;
    scale->FontMM.Height = -10;
    scale->Graphic = true;
    scale->ColorStyle = csTable;
    scale->ColorTable = colourTable({kColorRed, kColorGreen, kColorBlue, kColorYellow});
    log.Add(std::move(scale));

    auto curve = std::make_unique<TWRLegend>();
    curve->LocID = liHeader1;
    curve->SetBoundRect(at96(216, 12, 408, 120));
    curve->PType = ldCurve;
    curve->Title1 = QStringLiteral("Resistivity");
    curve->min = 0.2;
    curve->max = 2000.0;
    curve->Graphic = true;
    curve->Pen = TldPen{psSolid, kColorRed, 2, 0.0};
    // These fields are lost on saving. They are set on request only, since a test that compares
    // the page before and after loading needs a log that the file can hold in full.
    if (unstored) {
        curve->Style = 5;
        curve->PlotSymbol = true;
        curve->Symbol = csCirSolid;
        curve->SymbolColor = kColorBlue;
        curve->SymbolSize = 8;
    }
    log.Add(std::move(curve));

    auto patterns = std::make_unique<TWRPatternLegend>();
    patterns->LocID = liFooter1;
    patterns->SetBoundRect(at96(12, 12, 300, 132));
    patterns->Frame = true;
    patterns->Title = QStringLiteral("Lithology");
    patterns->TitleFont.Style = fsBold;
    patterns->Margins = TRect{60, 50, 40, 30};
    patterns->LegFont.Height = -12;
    patterns->Columns = 2;
    patterns->ColumnMargin = 80;
    patterns->RowHeight = 200;
    patterns->RowMargin = 60;
    patterns->Pen.Color = kColorBlue;
    patterns->FillType = TWRFillType::ftStock;
    patterns->BrushColor = 0x00F0FFF0;
    patterns->UseWidth = true;
    const char *rocks[] = {"Sand", "Clay", "Gravel"};
    // The entries differ so that a mix-up in the saved lists is noticed: percentages 100, 80, 60,
    // numbers 1, 2, 3, and no border on the middle one.
    for (int i = 0; i < 3; ++i) {
        TPatLegend entry;
        entry.Border = i != 1;
        entry.PatRec = MakePatternRec(i + 1, 2.5, 0x0080FFFF, 0x00004080, 1);
        entry.Percent = 100 - 20 * i;
        entry.Caption = QLatin1String(rocks[i]);
        patterns->Table.append(entry);
    }
    log.Add(std::move(patterns));

    auto symbols = std::make_unique<TWRSymbolLegend>();
    symbols->LocID = liFooter1;
    symbols->SetBoundRect(at96(312, 12, 552, 132));
    symbols->Title = QStringLiteral("Samples");
    symbols->Margins = TRect{80, 50, 40, 30};
    symbols->Columns = 1;
    symbols->RowHeight = 220;
    symbols->RowMargin = 40;
    symbols->LegFont.Height = -12;
    const char *samples[] = {"Core", "Water strike", "Cuttings"};
    // The middle entry is the one that is not Bitmapped, so both kinds pass through saving and
    // drawing. The Bitmapped ones have the indexes 0 and 6.
    for (int i = 0; i < 3; ++i) {
        TSymLegend entry;
        entry.Sym.Bitmapped = i != 1;
        entry.Sym.Index = i == 1 ? 1 : 3 * i;
        entry.Sym.Foreground = i == 1 ? kColorBlue : 0;
        entry.Sym.Background = 0x00C0FFC0;
        entry.Sym.Border = i == 2;
        entry.Caption = QLatin1String(samples[i]);
        symbols->Table.append(entry);
    }
    log.Add(std::move(symbols));

    auto column = std::make_unique<TWRColumnLegend>();
    column->LocID = liHeader1;
    column->SetBoundRect(at96(420, 12, 468, 168));
    column->Font.Height = -13;
    column->Font.Color = QColor(0x80, 0, 0);
    column->Title = QStringLiteral("Gamma");
    column->Title2 = QStringLiteral("API");
    column->Orientation = 1;
    column->BrushStyle = bsSolid;
    column->BrushColor = 0x00FFF0E0;
    column->Pen = TldPen{psSolid, kColorRed, 1, 0.0};
    if (unstored) {
        column->Border = true;
        column->FillBG = true;
        column->FillColor = kColorGreen;
    }
    log.Add(std::move(column));
}

// Saving what was loaded has to give the same bytes again, so a field that is read wrongly or
// written in another form is caught. The checks on single fields then catch values that would be
// lost the same way on both passes.
TEST_F(WRHeaderLegendsTest, ALogOfTheFourLegendsSavesLoadsSavesAndDrawsAlike)
{
    TWRBaseList log;
    addFour(log, false);
    const QByteArray first = test::LogBytes(log);
    const std::unique_ptr<TWRBaseList> loaded = test::LogFromBytes(first);
    ASSERT_EQ(loaded->Count(), 5);
    EXPECT_TRUE(loaded->DroppedObjects().isEmpty());
    EXPECT_EQ(test::LogBytes(*loaded), first);

    const auto *patterns = dynamic_cast<TWRPatternLegend *>(loaded->Items(2));
    ASSERT_TRUE(patterns);
    // Four colours of four bytes make the 16 checked below, and the third entry was built with 100
    // - 20 * 2 = 60 percent and number 3.
    ASSERT_EQ(patterns->Table.size(), 3);
    EXPECT_EQ(patterns->Table[2].Percent, 60);
    EXPECT_EQ(patterns->Table[2].PatRec.Number, 3);
    EXPECT_EQ(patterns->Pen.Color, kColorBlue);
    const auto *scale = dynamic_cast<TWRLegend *>(loaded->Items(0));
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->ColorTable.size(), 16);
    EXPECT_EQ(scale->PType, ldHistogram);

    const QImage before = DrawHeaderPage(log);
    const QImage after = DrawHeaderPage(*loaded);
    // Two blank pages would also be equal, so there must be some ink before the comparison counts.
    EXPECT_GT(CountInk(before), 0);
    EXPECT_EQ(test::ImageDifferences(before, after), "");
}

// The counterpart to the round trip above: with the unstored fields set, the two pages are
// expected to differ in exactly these places. The checks on the page before loading prove that the
// details were there to lose.
TEST_F(WRHeaderLegendsTest, ReloadedLegendsDrawNoColumnFrameAndAPlainSampleLine)
{
    TWRBaseList log;
    addFour(log, true);
    const std::unique_ptr<TWRBaseList> loaded = test::LogFromBytes(test::LogBytes(log));
    ASSERT_EQ(loaded->Count(), 5);
    const QImage before = DrawHeaderPage(log);
    const QImage after = DrawHeaderPage(*loaded);

    // The column legend spans 420 .. 468 by 12 .. 168: its red frame is gone.
    EXPECT_EQ(RgbAt(before, 420, 100), kRed);
    // The searched area is two pixels larger than the legend on each side, so a frame drawn
    // slightly off its bounds would be found too.
    EXPECT_EQ(CountColour(after, kRed, QRect(418, 10, 52, 160)), 0);

    // The curve legend (216 .. 408 by 12 .. 120) drew blue markers on its red
    // line; reloaded, only the line is left.
    const QRect sample(216, 84, 192, 36);
    EXPECT_GT(CountColour(before, kBlue, sample), 20);
    EXPECT_EQ(CountColour(after, kBlue, sample), 0);
    // The line crosses nearly the whole 192 pixel width, so a count above 150 means it is still
    // drawn from end to end.
    EXPECT_GT(CountColour(after, kRed, sample), 150);
}

// The list of widths carries its own count. Set to 3 for 2 entries, it has no entry for the last
// width, and the legend is refused instead of being loaded in part.
TEST_F(WRHeaderLegendsTest, APatternLegendWithMoreWidthsThanEntriesIsDropped)
{
    TWRPatternLegend legend;
    legend.SetBoundRect(TRect{0, 0, 1000, 1000});
    legend.Table.resize(2);
    QByteArray tags = test::ObjectBytes(legend);
    patchInt8(tags, TWRFlag::wrPatWidths, 2, 3);
    TWRPatternLegend back;
    EXPECT_FALSE(test::LoadObject(back, tags + kEnd));
    EXPECT_FALSE(back.LoadError().isEmpty());

    // In a log the legend is left out and named.
    TWRBaseList log;
    auto saved = std::make_unique<TWRPatternLegend>();
    saved->Table.resize(2);
    log.Add(std::move(saved));
    QByteArray bytes = test::LogBytes(log);
    patchInt8(bytes, TWRFlag::wrPatWidths, 2, 3);
    // Declared outside the try block, because its contents are examined after the exception as
    // well: the refused legend must already be recorded by then.
    TWRBaseList loaded;
    try {
        test::LoadLog(loaded, bytes);
    } catch (const Exception &) {
        // The widths left unread are no object; the file fails there.
    }
    EXPECT_EQ(loaded.Count(), 0);
    ASSERT_EQ(loaded.DroppedObjects().size(), 1);
    EXPECT_EQ(loaded.DroppedObjects().first().ClassName, QStringLiteral("TWRPatternLegend"));
}

// The length is only a claim made by the file and has to be compared with the bytes that remain
// before memory is set aside for it.
TEST_F(WRHeaderLegendsTest, AColourTableLengthBeyondTheFileDropsTheLegendWithoutAllocatingIt)
{
    TWRBaseList log;
    auto legend = std::make_unique<TWRLegend>();
    legend->ColorTable = colourTable({kColorRed, kColorBlue});
    log.Add(std::move(legend));
    QByteArray bytes = test::LogBytes(log);

    // The table's length 8 becomes one beyond the file.
    const QByteArray was = taggedInt8(TWRFlag::wrColorTable, 8);
    ASSERT_EQ(bytes.count(was), 1);
    // The offset skips the tag and points to the type byte; type and value are the 2 bytes that
    // make up the length.
    test::ExpectHugeLengthDropsObject(bytes, bytes.indexOf(was) + 1, 2, QStringLiteral("TWRLegend"));
}

// An object is created from its class name alone and must report that same name and its kind. A
// name that yields nothing stops the test before the object is used.
TEST_F(WRHeaderLegendsTest, TheFourLegendsAreRegisteredWithTheirGraphicKinds)
{
    struct Case {
        const char *name;
        TWRGType kind;
    } cases[] = {
        {"TWRLegend", TWRGType::gLegend},
        {"TWRPatternLegend", TWRGType::gPatternLegend},
        {"TWRSymbolLegend", TWRGType::gSymbolLegend},
        {"TWRColumnLegend", TWRGType::gColLegend},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TWRBase> object = CreateWRObject(QLatin1String(c.name));
        ASSERT_TRUE(object) << c.name;
        EXPECT_EQ(object->ClassName(), QLatin1String(c.name));
        EXPECT_EQ(object->GType(), c.kind);
    }
}

TEST_F(WRHeaderLegendsTest, AReviewPageOfTheFourLegends)
{
    TWRBaseList log;
    // The unstored fields are wanted here, as this log is drawn directly and never saved, so the
    // markers and the column's frame appear on the page.
    addFour(log, true);
    // The lists belong to the log's header and must be filled before the page is drawn, or the
    // entries would have no patterns and symbols to show.
    log.Header->PatternList->LoadFromFile(test::ResourcePath(QStringLiteral("Welmora8.DnPat")), false);
    log.Header->SymbolList->LoadFromFile(test::FixturePath(QStringLiteral("compile/two_symbols.sym")));
    const QImage page = DrawHeaderPage(log);
    EXPECT_GT(CountInk(page, QRect(12, 12, 192, 108)), 200);
    // The pattern legend starts 12 pixels into the footer, and here it is looked for from row 204,
    // which puts the footer's top at row 192.
    EXPECT_GT(CountInk(page, QRect(12, 204, 288, 120)), 200);
    const QString path = test::TestOutputPath(QStringLiteral("compile/header_legends.png"));
    // The picture is for looking at: if it cannot be written no path is printed, and the test
    // still passes.
    if (page.save(path))
        std::printf("header legends page: %s\n", qPrintable(path));
}

} // namespace
} // namespace wm
