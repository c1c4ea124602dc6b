// The compiled bar graph values and vertical text columns drawn through the page
// renderer, and their stream form.
#include "compile/wr_hist_text.h"

#include "compile/wr_curve.h"
#include "compile/wr_reader_writer.h"
#include "foundation/hsv_color_conversion.h"

#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include <utility>

using namespace wm;
using namespace wm::test;

namespace {

// Column colours keep red in the lowest byte, while a QRgb pixel keeps it in bits 16 to 23, so
// 0x0000FF here and 0xFF0000 in kRed are the same red. kBlueItem has the digits of kRed and is
// blue all the same. Properties take the Item constants, pixels are compared with the QRgb ones.
constexpr TColor kRedItem = 0x0000FF; // $00BBGGRR
constexpr QRgb kRed = 0xFF0000;
constexpr TColor kBlueItem = 0xFF0000;
constexpr QRgb kBlack = 0x000000;

// Rows are packed as bare top and base depths, with no count before them. Row i belongs to line i
// of DText, so both lists have to keep the same order.
QByteArray Intervals(std::initializer_list<std::pair<double, double>> rows)
{
    QByteArray bytes;
    for (const auto &r : rows) {
        putDouble(bytes, r.first);
        putDouble(bytes, r.second);
    }
    return bytes;
}

TCanvasFont bigFont()
{
    TCanvasFont font;
    font.Height = -24;
    font.Style = fsBold;
    font.Color = Qt::black;
    return font;
}

// The object is made by the log's AddNew and the pointer is only borrowed: tests finish setting
// its properties before they move the log into RenderSheet. Align 6 centres the number, as the
// alignment test below shows.
TWRHistText *addValues(TWRBaseList &log, const QByteArray &data, const QStringList &lines)
{
    auto *values = log.AddNew<TWRHistText>();
    values->SetBoundRect(kColumnUnits);
    values->Font = bigFont();
    values->Align = 6;
    values->Data = data;
    values->DText = lines;
    return values;
}

// Transparent with a white brush keeps the interval itself white, so that inkIn, which takes in
// whatever is not white, finds only letters, arrows and borders.
TWRVerticalText *addVText(TWRBaseList &log, const QByteArray &data, const QStringList &lines)
{
    auto *text = log.AddNew<TWRVerticalText>();
    text->SetBoundRect(kColumnUnits);
    text->Font = bigFont();
    text->Transparent = true;
    text->BrushColor = clWhite;
    text->Data = data;
    text->DText = lines;
    return text;
}

// The extent of the ink in a band of rows across the column.
struct TInk {
    // The starting values lie outside any sheet. The first inked pixel replaces all four together,
    // which is why any() can look at right alone.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool any() const { return right >= 0; }
};

// The area is half open, x0 to x1 - 1 and y0 to y1 - 1, but the edges returned are inclusive, so a
// width is right - left + 1. A blank area returns the starting values; check any() before using
// them.
TInk inkIn(const TSheet &sheet, int x0, int x1, int y0, int y1)
{
    TInk ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (sheet.At(x, y) != 0xFFFFFF) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class WRHistTextTest : public ColumnLogTest {};

// ---- Bar graph values -----------------------------------------------------------------

TEST_F(WRHistTextTest, RampColoursNumbersInsideTheRampAndTheFontColourTheRest)
{
    auto log = MakeColumnLog(0, 100);
    TWRHistText *values =
        addValues(*log, Intervals({{10, 14}, {30, 34}, {50, 54}}), {QStringLiteral("12.5"), QStringLiteral("60"),
                                                                   QStringLiteral("<5")});
    // With Min 0 and Max 50 only 12.5 gets a ramp colour: 60 lies above the maximum, and "<5" is
    // no plain number although 5 would be in range. Both have to fall back to the font's black.
    values->ColorStyle = csVariable;
    values->MinColor = kRedItem;
    values->MaxColor = kBlueItem;
    values->MinVal = 0;
    values->MaxVal = 50;
    QImage scratch(4, 4, QImage::Format_RGB32);
    QPainter painter(&scratch);
    TCanvas canvas(painter);
    // 12.5 is a quarter of the way from 0 to 50, hence step 250 of a ramp of 1000. The scratch
    // image only lends the ramp a canvas, and the mask drops the alpha byte, which the sheet's
    // pixels are compared without.
    const QRgb expected = ToQColor(TDrawHSV(canvas, kRedItem, kBlueItem, 1000, true).GetColor(250)).rgb() & 0xFFFFFF;
    painter.end();
    ASSERT_NE(expected, kRed);

    TSheet sheet = RenderSheet(std::move(log));
    const auto band = [&](double top, double base) {
        return std::pair{sheet.Row(top) - 20, sheet.Row(base) + 20};
    };
    const auto [a0, a1] = band(10, 14);
    EXPECT_GT(sheet.Count(expected, kLeft96, kRight96, a0, a1), 10);
    EXPECT_EQ(sheet.Count(kBlack, kLeft96, kRight96, a0, a1), 0);
    for (const auto &[top, base] : {std::pair{30.0, 34.0}, std::pair{50.0, 54.0}}) {
        const auto [y0, y1] = band(top, base);
        EXPECT_GT(sheet.Count(kBlack, kLeft96, kRight96, y0, y1), 10) << top;
        EXPECT_EQ(sheet.Count(expected, kLeft96, kRight96, y0, y1), 0) << top;
    }
}

TEST_F(WRHistTextTest, TableColoursTheFirstMatchingBandAndAlignmentPlacesTheText)
{
    struct Case {
        unsigned align;
        const char *name;
    };
    for (const Case c : {Case{0, "left"}, Case{2, "right"}, Case{6, "centred"}}) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog(0, 100);
        TWRHistText *values = addValues(*log, Intervals({{20, 30}}), {QStringLiteral("42")});
        values->Align = c.align;
        values->ColorStyle = csTable;
        // 42 misses the first band and falls into both others, which overlap from 40 to 50. Red
        // has to win because its record comes first; green would mean that a later match replaced
        // it.
        values->ColorTable = ColorRecords({{0, 10, 0x00FF00}, {40, 50, qint32(kRedItem)}, {40, 60, 0x00FF00}});
        TSheet sheet = RenderSheet(std::move(log));
        const int y0 = sheet.Row(20);
        const int y1 = sheet.Row(30);
        // The search goes 20 pixels beyond both column edges, so a number spilling out of the
        // column moves ink.left or ink.right and fails the placement checks.
        const TInk ink = inkIn(sheet, kLeft96 - 20, kRight96 + 20, y0, y1);
        ASSERT_TRUE(ink.any());
        EXPECT_GT(sheet.Count(kRed, kLeft96, kRight96, y0, y1), 10);
        // The number stands at the middle of its interval.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, sheet.Row(25), 4);
        if (c.align == 0) {
            EXPECT_GE(ink.left, kLeft96 + 1);
            EXPECT_LE(ink.left, kLeft96 + 5);
        } else if (c.align == 2) {
            EXPECT_LE(ink.right, kRight96 - 1);
            EXPECT_GE(ink.right, kRight96 - 5);
        } else {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, (kLeft96 + kRight96) / 2.0, 3);
        }
    }
}

TEST_F(WRHistTextTest, SavesReloadsAndReadsTheOlderColourFlag)
{
    TWRHistText values;
    values.SetBoundRect(kColumnUnits);
    values.Font = bigFont();
    values.Decimals = 2;
    values.OpaqueBG = true;
    values.Align = 2;
    values.ColorStyle = csTable;
    values.AutoSize = true;
    values.MinColor = 0x123456;
    values.MaxColor = 0x654321;
    values.MinVal = -1.5;
    values.MaxVal = 99.25;
    values.ColorTable = ColorRecords({{0, 10, 0x00FF00}});
    values.Data = Intervals({{1, 2}});
    values.DText = {QStringLiteral("1.5")};
    const QByteArray bytes = ObjectBytes(values);

    TWRHistText loaded;
    // ObjectBytes gives the properties without the closing tag, so byte 14 is appended to end the
    // object for the reader.
    ASSERT_TRUE(LoadObject(loaded, bytes + char(14))) << loaded.LoadError().toStdString();
    // Saving the loaded object again compares whatever reaches the stream, not just the three
    // fields looked at below.
    EXPECT_EQ(ObjectBytes(loaded), bytes);
    EXPECT_EQ(loaded.ColorTable, values.ColorTable);
    EXPECT_EQ(loaded.Align, 2u);
    EXPECT_EQ(loaded.MinVal, -1.5);

    // wrValColor of older files, after or instead of wrColorStyle.
    for (const bool flag : {true, false}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            TWRWriter writer(buffer);
            writer.SaveBoolean(TWRFlag::wrValColor, flag);
            writer.SaveFlag(TWRFlag::wrEnd);
            writer.Flush();
        }
        TWRHistText older;
        // Starting from csTable, which neither flag value leads to, shows that the old flag itself
        // set the style.
        older.ColorStyle = csTable;
        ASSERT_TRUE(LoadObject(older, buffer.data()));
        EXPECT_EQ(older.ColorStyle, flag ? csVariable : csSingle);
    }
}

TEST_F(WRHistTextTest, ColourTableCountBeyondTheStreamFailsTheObject)
{
    // One count is negative and one claims a tebibyte. The 24 bytes that follow match the first in
    // size, so a reader that dropped the sign would accept it.
    for (const qint64 count : {qint64(-24), qint64(1) << 40}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            TWRWriter writer(buffer);
            writer.SaveFlag(TWRFlag::wrColorTable);
            writer.WriteInt64(count);
            writer.WriteBytes(QByteArray(24, '\0'));
            writer.SaveFlag(TWRFlag::wrEnd);
            writer.Flush();
        }
        TWRHistText values;
        EXPECT_FALSE(LoadObject(values, buffer.data())) << count;
        EXPECT_TRUE(values.ColorTable.isEmpty());
    }
}

// ---- Vertical text --------------------------------------------------------------------

TEST_F(WRHistTextTest, VerticalTextIsTurnedAndKeepsTheFontsPixelHeight)
{
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        auto log = MakeColumnLog(0, 100);
        TWRVerticalText *text = addVText(*log, Intervals({{10, 60}}), {QStringLiteral("HHHHHHHH")});
        text->Down = down;
        TSheet sheet = RenderSheet(std::move(log));
        const TInk ink = inkIn(sheet, kLeft96 + 1, kRight96 - 1, sheet.Row(10) + 1, sheet.Row(60) - 1);
        ASSERT_TRUE(ink.any());
        const int across = ink.right - ink.left + 1;
        const int along = ink.bottom - ink.top + 1;
        // Capitals of a 24-pixel font stand about 17 pixels high.
        EXPECT_GE(across, 12);
        EXPECT_LE(across, 24);
        // Eight capitals in a row are far longer than they are high. Text left lying flat would
        // turn the ratio over.
        EXPECT_GT(along, 3 * across);
        EXPECT_NEAR((ink.left + ink.right) / 2.0, (kLeft96 + kRight96) / 2.0, 6);
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, sheet.Row(35), 6);
    }
}

TEST_F(WRHistTextTest, TextLongerThanItsVisibleIntervalNeedsForceLarger)
{
    struct Case {
        const char *name;
        double top, base;
        bool force, drawn;
    };
    // Ten bold capitals are too long for 2 units of depth but fit into 50. The last case is 65
    // units long yet shows only 15 to 20, and it is judged by those 5 units.
    const Case cases[] = {
        {"short interval", 10, 12, false, false},
        {"short interval forced", 10, 12, true, true},
        {"long interval", 10, 60, false, true},
        // Only the part on the page counts: the log ends at 20.
        {"cut by the page", 15, 80, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A top of 15 marks the case whose log ends at 20; the others use a log down to 100. A new
        // case starting at 15 would get the short log too.
        const double logBase = c.top == 15 ? 20 : 100;
        auto log = MakeColumnLog(0, logBase);
        TWRVerticalText *text = addVText(*log, Intervals({{c.top, c.base}}), {QStringLiteral("HHHHHHHHHH")});
        text->ForceLarger = c.force;
        TSheet sheet = RenderSheet(std::move(log));
        // Forced text sticks out of its interval, so the rows searched reach 200 pixels past both
        // ends, held inside the image.
        const int y0 = std::max(0, sheet.Row(c.top) - 200);
        const int y1 = std::min(sheet.image.height(), sheet.Row(std::min(c.base, logBase)) + 200);
        EXPECT_EQ(inkIn(sheet, kLeft96 + 2, kRight96 - 2, y0, y1).any(), c.drawn);
    }
}

TEST_F(WRHistTextTest, ALogOfPartOfTheHoleShowsNoVerticalTextOfAnIntervalEndingAtItsTop)
{
    // The log shows 20 to 60; the interval of 10 to 20 touches it only at its
    // top, where half of its forced text and its border would show.
    auto log = MakeColumnLog(20, 60);
    TWRVerticalText *text =
        addVText(*log, Intervals({{10, 20}, {40, 60}}), {QStringLiteral("HHHHHH"), QStringLiteral("HHHHHH")});
    text->ForceLarger = true;
    text->ItemBorder = true;
    TSheet sheet = RenderSheet(std::move(log));
    EXPECT_FALSE(inkIn(sheet, kLeft96 + 2, kRight96 - 2, 0, sheet.Row(38)).any());
    // The second interval has to show, or the empty rows above could come from a column that draws
    // nothing at all.
    EXPECT_TRUE(inkIn(sheet, kLeft96 + 2, kRight96 - 2, sheet.Row(40), sheet.Row(60)).any());
}

TEST_F(WRHistTextTest, ArrowsBordersAndBandsOfEmptyIntervals)
{
    auto log = MakeColumnLog(0, 100);
    TWRVerticalText *text =
        addVText(*log, Intervals({{10, 30}, {40, 60}}), {QString(), QString()});
    text->Arrows = false;
    // Borders are on, yet the sheet is expected blank over both intervals' ends: without text and
    // arrows the border is left out as well.
    text->ItemBorder = true;
    auto log2 = MakeColumnLog(0, 100);
    TWRVerticalText *arrows = addVText(*log2, Intervals({{10, 30}}), {QString()});
    arrows->Arrows = true;
    arrows->ArrowStyle = asBar;
    arrows->PlotToEdge = true;

    // A white band without arrows and without text leaves nothing.
    TSheet empty = RenderSheet(std::move(log));
    EXPECT_EQ(empty.Inked(kLeft96 + 1, kRight96 - 1, empty.Row(5), empty.Row(65)), 0);

    TSheet bars = RenderSheet(std::move(log2));
    const int xm = kLeft96 + (kRight96 - kLeft96) / 2;
    const int top = bars.Row(10);
    const int base = bars.Row(30);
    // The stem reaches the interval's ends, the flat bars lie across them.
    EXPECT_NE(bars.At(xm, top + 1), 0xFFFFFFu);
    EXPECT_NE(bars.At(xm, base - 1), 0xFFFFFFu);
    EXPECT_NE(bars.At(xm - 50, top), 0xFFFFFFu);
    EXPECT_NE(bars.At(xm + 50, base), 0xFFFFFFu);
    // Five rows under the top the sheet is white again beside the stem, so the bar is a thin line
    // and not a filled band.
    EXPECT_EQ(bars.At(xm - 50, top + 5), 0xFFFFFFu);
}

TEST_F(WRHistTextTest, VerticalTextSavesAndReloads)
{
    TWRVerticalText text;
    // Justify starts at 1, so the 2 set below can reach the loaded object only through the stream.
    EXPECT_EQ(text.Justify, 1);
    text.SetBoundRect(kColumnUnits);
    text.Font = bigFont();
    text.Down = true;
    text.Justify = 2;
    text.Arrows = true;
    text.ArrowStyle = asNoMargin;
    text.PlotToEdge = true;
    text.ItemBorder = true;
    text.Transparent = true;
    text.ForceLarger = true;
    text.Data = Intervals({{1, 2}});
    text.DText = {QStringLiteral("Sand")};
    const QByteArray bytes = ObjectBytes(text);
    TWRVerticalText loaded;
    ASSERT_TRUE(LoadObject(loaded, bytes + char(14))) << loaded.LoadError().toStdString();
    EXPECT_EQ(ObjectBytes(loaded), bytes);
    EXPECT_EQ(loaded.ArrowStyle, asNoMargin);
    EXPECT_TRUE(loaded.ForceLarger);
}

} // namespace
