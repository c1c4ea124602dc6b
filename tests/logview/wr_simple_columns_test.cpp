// The compiled fill, point text, percent and symbol columns drawn through the page
// renderer at 96 and 300 DPI, their records read field by field, their stream
// forms, and a page of all four to look at.
#include "compile/wr_fill_column.h"
#include "compile/wr_percent.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_records.h"
#include "compile/wr_symbol_column.h"
#include "compile/wr_text_column.h"
#include "foundation/dn_math.h"
#include "resources/key_list.h"
#include "resources/symbol_list.h"

#include "drawing_record.h"
#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

constexpr int kDpis[] = {96, 300};
constexpr double kNone = -1e27;

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kBlack = 0x000000;
constexpr TColor kRedColor = 0x0000FF; // $00BBGGRR
constexpr TColor kGreenColor = 0x00FF00;
constexpr TColor kBlueColor = 0xFF0000;

// The pixel column of a page-unit x on the page drawn last.
int pixelX(TSheet &sheet, int units)
{
    const TWRDraw &ctx = sheet.renderer->Context();
    return ctx.CurrPageRect.Left + ctx.UnitsToPixels(units);
}

// The first and last x of a colour in one row; (-1, -1) when absent.
std::pair<int, int> span(const TSheet &sheet, int y, QRgb colour)
{
    int first = -1, last = -1;
    for (int x = 0; x < sheet.image.width(); ++x)
        if (sheet.At(x, y) == colour) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

// The first row holding ink in x0..x1 - 1 from y0 to y1 - 1; -1 for none.
int firstInkRow(const TSheet &sheet, int x0, int x1, int y0, int y1)
{
    for (int y = std::max(y0, 0); y < std::min(y1, sheet.image.height()); ++y)
        if (sheet.Inked(x0, x1, y, y + 1) > 0)
            return y;
    return -1;
}

class WRSimpleColumnsTest : public ColumnLogTest {};

// ---- Fill column ------------------------------------------------------------------------

TEST_F(WRSimpleColumnsTest, FillColumnFillsTheKeywordsWidthOrDrawsTheColumnsBrushAndPen)
{
    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        auto log = MakeColumnLog();
        ASSERT_TRUE(
            log->Header->KeyWordList->LoadKeysFromFile(FixturePath(QStringLiteral("compile/half_width.wrkey"))));
        auto *fill = log->AddNew<TWRFillColumn>();
        fill->SetBoundRect(kColumnUnits);
        fill->Data = IntervalRecords({{10, 30}, {40, 60}, {70, 90}});
        fill->DText = {QStringLiteral("Full"), QStringLiteral("half"), QStringLiteral("Not a keyword")};
        fill->BrushStyle = bsSolid;
        fill->BrushColor = kGreenColor;
        fill->Pen = TldPen{psSolid, kBlueColor, 1, 0.0};
        TSheet sheet = RenderSheet(std::move(log), dpi);
        const int left = pixelX(sheet, kColumnUnits.Left);
        const int right = pixelX(sheet, kColumnUnits.Right);
        const int border = dpi == 96 ? 1 : 2; // the fill's black outline

        // 100 %: the whole width, inside its black outline.
        const int y20 = sheet.Row(20);
        EXPECT_EQ(sheet.At(left, y20), kBlack);
        EXPECT_EQ(sheet.At(right - 1, y20), kBlack);
        EXPECT_EQ(span(sheet, y20, kRed), std::make_pair(left + border, right - 1 - border));
        EXPECT_EQ(sheet.Inked(right, sheet.image.width(), y20, y20 + 1), 0);

        // 50 %: the left half.
        const int half = left + MulDiv(right - left, 50, 100);
        const int y50 = sheet.Row(50);
        EXPECT_EQ(span(sheet, y50, kBlue), std::make_pair(left + border, half - 1 - border));
        EXPECT_EQ(sheet.At(half - 1, y50), kBlack);
        EXPECT_EQ(sheet.Inked(half, sheet.image.width(), y50, y50 + 1), 0);

        // Not in the list: the column's brush inside the column's pen.
        const int y80 = sheet.Row(80);
        const int pen = dpi == 96 ? 1 : 2;
        EXPECT_EQ(span(sheet, y80, kGreen), std::make_pair(left + pen, right - 1 - pen));
        EXPECT_EQ(sheet.At(left, y80), kBlue);
        EXPECT_EQ(sheet.At(right - 1, y80), kBlue);

        // Between the intervals nothing.
        EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(35), sheet.Row(35) + 1), 0);
    }
}

TEST_F(WRSimpleColumnsTest, FillColumnRecordsWithoutAKeywordLineAreLeftOutAndFarOnesAreDrawnOnThePage)
{
    constexpr QRgb kCream = 0xFFFFC0;
    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        auto log = MakeColumnLog();
        log->Header->PatternList->LoadFromFile(FixturePath(QStringLiteral("compile/two_patterns.DnPat")), false);
        // Pattern 1 (a line) on cream.
        log->Header->KeyWordList->AddKeyWord(QStringLiteral("Lined"), 1, 3, 0xC0FFFF, 0x800000, 100, false, 1, 1.0,
                                             TReplacePattern::rpYes);
        // From far above the page into it, then a record without its keyword line
        // and a torn one; beside it, from the page to far below it.
        auto *upper = log->AddNew<TWRFillColumn>();
        upper->SetBoundRect(TRect{1000, 0, 2000, 10000});
        upper->Data = IntervalRecords({{-1e20, 30}, {40, 60}}) + QByteArray(8, '\0');
        upper->DText = {QStringLiteral("Lined")};
        auto *lower = log->AddNew<TWRFillColumn>();
        lower->SetBoundRect(TRect{2000, 0, 3000, 10000});
        lower->Data = IntervalRecords({{70, 1e20}});
        lower->DText = {QStringLiteral("Lined")};
        // And the column's own brush from far above to far below.
        auto *plain = log->AddNew<TWRFillColumn>();
        plain->SetBoundRect(TRect{3000, 0, 4000, 10000});
        plain->Data = IntervalRecords({{-1e20, 1e20}});
        plain->DText = {QStringLiteral("Not a keyword")};
        plain->BrushStyle = bsSolid;
        plain->BrushColor = kGreenColor;
        plain->Pen = TldPen{psSolid, kBlueColor, 3, 0.0};
        TSheet sheet = RenderSheet(std::move(log), dpi);
        const int a = pixelX(sheet, 1000) + 3, b = pixelX(sheet, 2000) - 3;
        const int c = pixelX(sheet, 2000) + 3, d = pixelX(sheet, 3000) - 3;
        const int rows = sheet.Row(30) - sheet.Row(0) - 6;
        EXPECT_GT(sheet.Count(kCream, a, b, sheet.Row(0) + 3, sheet.Row(30) - 3), (b - a) * rows / 2);
        EXPECT_GT(sheet.Count(kCream, c, d, sheet.Row(70) + 3, sheet.Row(100) - 3), (d - c) * rows / 2);
        // Inside its outline (3 pixels wide at 96 DPI) down to the log's base.
        const int e = pixelX(sheet, 3000) + 10, f = pixelX(sheet, 4000) - 10;
        EXPECT_EQ(sheet.Count(kGreen, e, f, sheet.Row(0), sheet.Row(100) - 10),
                  (f - e) * (sheet.Row(100) - 10 - sheet.Row(0)));
        EXPECT_EQ(sheet.At(pixelX(sheet, 3000), sheet.Row(50)), kBlue);
        // The pattern's lines show too.
        EXPECT_GT(sheet.Inked(a, b, sheet.Row(0) + 3, sheet.Row(30) - 3),
                  sheet.Count(kCream, a, b, sheet.Row(0) + 3, sheet.Row(30) - 3));
        EXPECT_EQ(sheet.Inked(0, pixelX(sheet, 3000), sheet.Row(35), sheet.Row(65)), 0);
        EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(100) + 3, sheet.image.height()), 0);
    }
}

// ---- Point text column ------------------------------------------------------------------

TEST_F(WRSimpleColumnsTest, CentredTextsRiseByTwoThirdsOfOneLineOrHalfOfSeveral)
{
    struct Case {
        const char *label;
        QString text;
        int lines;
    } cases[] = {{"one line", QStringLiteral("Sandy <b>clay</b>"), 1},
                 {"two lines", QStringLiteral("Sandy<br><i>clay</i>"), 2}};
    for (int dpi : kDpis) {
        int oneLineHeight = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << dpi << " DPI, " << c.label);
            int top[3] = {};
            int depthRow = 0;
            for (int align = 0; align < 3; ++align) {
                auto log = MakeColumnLog();
                auto *text = log->AddNew<TWRTextColumn>();
                text->SetBoundRect(kColumnUnits);
                text->Data = DepthRecords({50});
                text->DText = {c.text};
                text->DepthAlign = quint8(align);
                TSheet sheet = RenderSheet(std::move(log), dpi);
                depthRow = sheet.Row(50);
                top[align] = firstInkRow(sheet, pixelX(sheet, kColumnUnits.Left), pixelX(sheet, kColumnUnits.Right),
                                         depthRow - dpi, depthRow + dpi);
                ASSERT_GE(top[align], 0);
            }
            // At its bottom it rises by its whole height h; centred by 2h/3 or h/2.
            const int h = top[0] - top[2];
            ASSERT_GT(h, 0);
            // Aligned at its top the text starts on the depth's row or below it, by
            // no more than the room above its first line's letters.
            EXPECT_GE(top[0], depthRow);
            EXPECT_LT(top[0], depthRow + h / c.lines / 2);
            EXPECT_EQ(top[0] - top[1], c.lines == 1 ? MulDiv(h, 2, 3) : h / 2);
            if (c.lines == 1)
                oneLineHeight = h;
            else
                EXPECT_NEAR(h, 2 * oneLineHeight, 2);
        }
    }
}

TEST_F(WRSimpleColumnsTest, ALogOfPartOfTheHoleShowsNoTextsOfDepthsOutsideIt)
{
    // The log shows 20 to 60: the text at 19.9 lies in the margin above its top,
    // and its lines would run down into it; the one at 30 is the log's.
    auto log = MakeColumnLog(20, 60);
    auto *text = log->AddNew<TWRTextColumn>();
    text->SetBoundRect(kColumnUnits);
    text->Data = DepthRecords({19.9, 30});
    text->DText = {QStringLiteral("Sandy<br>clay<br>above"), QStringLiteral("Clay")};
    TSheet sheet = RenderSheet(std::move(log));
    const int left = pixelX(sheet, kColumnUnits.Left), right = pixelX(sheet, kColumnUnits.Right);
    EXPECT_EQ(sheet.Inked(left + 2, right - 2, 0, sheet.Row(30) - 1), 0);
    EXPECT_GT(sheet.Inked(left + 2, right - 2, sheet.Row(30), sheet.Row(32)), 0);
}

// A log of 30 to 90 on pages of 20 (breaks at 50 and 70), three point text
// columns (top, middle and bottom at the depth), texts of three lines on the
// log's top and end, just above and on the breaks: each is printed once and
// whole inside a body, moved the least that keeps it inside the page holding
// its depth, or left on the page above a break where it lies whole. Pages
// drawn alone print what the view prints.
TEST_F(WRSimpleColumnsTest, PointTextsArePrintedWholeOnceAtTheLogsTopAndEndAndAtPageBreaks)
{
    const double depths[] = {30, 30.2, 49.9, 50, 69.95, 70, 89.9, 90};
    static const QRegularExpression token(QStringLiteral("^Hg(\\d)q(\\d)y(\\d)$"));
    for (const TPageStyle style : {psPaged, psContinuous}) {
        auto log = MakeColumnLog(30, 90);
        log->Header->PageStyle = style;
        log->Header->EnableCustomPage = style == psPaged;
        log->Header->CustomPageLength = 20;
        for (int align = 0; align < 3; ++align) {
            auto *column = log->AddNew<TWRTextColumn>();
            column->SetBoundRect(TRect{1000 + 2200 * align, 0, 3000 + 2200 * align, 10000});
            column->DepthAlign = std::uint8_t(align);
            for (std::size_t i = 0; i < std::size(depths); ++i) {
                column->Data.append(TextDepthBytes(depths[i]));
                QStringList lines;
                for (int l = 0; l < 3; ++l)
                    lines << QStringLiteral("Hg%1q%2y%3").arg(align).arg(i).arg(l);
                column->DText.append(lines.join(QStringLiteral("<br>")));
            }
        }
        TLogPageRenderer renderer(std::move(log));
        const int pages = renderer.PageCount();
        ASSERT_EQ(pages, style == psPaged ? 3 : 1);
        for (const int dpi : kDpis) {
            SCOPED_TRACE(testing::Message() << (style == psPaged ? "paged, " : "continuous, ") << dpi << " DPI");
            std::vector<std::string> printed[2];
            for (const bool exported : {false, true}) {
                std::map<std::tuple<int, int, int>, std::vector<int>> whole;
                for (int index = 0; index < pages; ++index) {
                    const TDrawnPage page =
                        exported ? RecordSheet(renderer, index, dpi) : RecordPage(renderer, index, dpi);
                    std::string all;
                    for (const TDrawnText &text : page.Texts) {
                        const QRegularExpressionMatch m = token.match(text.Text);
                        if (!text.Visible || !m.hasMatch())
                            continue;
                        EXPECT_TRUE(text.Whole) << text.Text.toStdString() << " is cut on page " << index + 1;
                        if (text.Whole)
                            whole[{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()}].push_back(
                                index);
                        all += text.Text.toStdString() + "@" + std::to_string(std::lround(text.Ink.top())) + " ";
                    }
                    printed[exported ? 1 : 0].push_back(all);
                }
                for (int align = 0; align < 3; ++align)
                    for (int i = 0; i < int(std::size(depths)); ++i)
                        for (int l = 0; l < 3; ++l) {
                            const auto it = whole.find({align, i, l});
                            EXPECT_TRUE(it != whole.end() && it->second.size() == 1)
                                << (exported ? "exported: " : "viewed: ") << "aligned " << align << ", depth "
                                << depths[i] << ", line " << l << " printed whole "
                                << (it == whole.end() ? 0 : it->second.size()) << " times";
                        }
                if (style == psPaged) {
                    // Bottom at the break, the text lies whole on the page above it.
                    const auto onBreak = whole.find({2, 3, 2});
                    ASSERT_TRUE(onBreak != whole.end());
                    EXPECT_EQ(onBreak->second.front(), 0);
                }
            }
            EXPECT_EQ(printed[0], printed[1]);
        }
    }
}

TEST_F(WRSimpleColumnsTest, TextMarginsKeepTextsInsideTheColumnAndUnreadableMarginsAreHeld)
{
    struct Case {
        const char *label;
        double margin;
        unsigned alignment;
        bool drawn;
    } cases[] = {
        {"left, a quarter inch in", 0.25, 0, true},
        {"right, a quarter inch in", 0.25, 2, true},
        {"unreadable margin", -1.7e308, 0, false},
        {"a margin wider than any page", 1.7e308, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto log = MakeColumnLog();
        auto *text = log->AddNew<TWRTextColumn>();
        text->SetBoundRect(kColumnUnits);
        text->Data = DepthRecords({30, 500, kNone});
        text->DText = {QStringLiteral("Grey"), QStringLiteral("below the log"), QStringLiteral("missing depth")};
        text->Margin = c.margin;
        text->Alignment = c.alignment;
        TSheet sheet = RenderSheet(std::move(log));
        const QRect ink = InkBox(sheet.image);
        if (!c.drawn) {
            EXPECT_TRUE(ink.isNull());
            continue;
        }
        ASSERT_FALSE(ink.isNull());
        // Only the first text lies on the page.
        EXPECT_GE(ink.top(), sheet.Row(30));
        EXPECT_LT(ink.bottom(), sheet.Row(30) + 24);
        if (c.alignment == 0) {
            EXPECT_GE(ink.left(), kLeft96 + 24);
            EXPECT_LE(ink.left(), kLeft96 + 27);
        } else {
            EXPECT_LE(ink.right(), kRight96 - 24 - 1);
            EXPECT_GE(ink.right(), kRight96 - 24 - 4);
        }
    }
}

// ---- Percent column ---------------------------------------------------------------------

// A log with one percent column of three components.
std::unique_ptr<TWRBaseList> percentLog(QStringList names, const QByteArray &data)
{
    auto log = MakeColumnLog();
    TKeyList &keys = *log->Header->KeyWordList;
    keys.AddKeyWord(QStringLiteral("RED"), 0, 3, kRedColor, 0, 100, false, 1, 1.0, TReplacePattern::rpYes);
    keys.AddKeyWord(QStringLiteral("GREEN"), 0, 3, kGreenColor, 0, 100, false, 1, 1.0, TReplacePattern::rpYes);
    keys.AddKeyWord(QStringLiteral("BLUE"), 0, 3, kBlueColor, 0, 100, false, 1, 1.0, TReplacePattern::rpYes);
    auto *percent = log->AddNew<TWRPercent>();
    percent->SetBoundRect(kColumnUnits);
    percent->Names = std::move(names);
    percent->Data = data;
    return log;
}

TEST_F(WRSimpleColumnsTest, PercentBandsFollowTheirPercentagesSideBySide)
{
    const QStringList rgb{"RED", "GREEN", "BLUE"};
    struct Case {
        const char *label;
        QStringList names;
        std::vector<double> percent;
        std::vector<QRgb> colours; // 0: the keyword is not in the list
    } cases[] = {
        {"30, 0, 70", rgb, {30, 0, 70}, {kRed, kGreen, kBlue}},
        {"more than 100 runs past the right edge", rgb, {50, 0, 80}, {kRed, kGreen, kBlue}},
        {"a keyword the list lacks leaves its band empty", {"RED", "SILT", "BLUE"}, {30, 20, 50}, {kRed, 0, kBlue}},
    };
    for (int dpi : kDpis) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << dpi << " DPI, " << c.label);
            TSheet sheet = RenderSheet(percentLog(c.names, PercentRecords({{20, 40, c.percent}})), dpi);
            const int left = pixelX(sheet, kColumnUnits.Left);
            const int right = pixelX(sheet, kColumnUnits.Right);
            const double width = right - left;
            const int y = sheet.Row(30);
            // Each band starts where the one before it ended and is its rounded share wide.
            int x = left;
            for (std::size_t j = 0; j < c.percent.size(); ++j) {
                const int end = x + int(Round(width * c.percent[j] / 100));
                if (c.colours[j] != 0)
                    EXPECT_EQ(span(sheet, y, c.colours[j]),
                              end > x ? std::make_pair(x, end - 1) : std::make_pair(-1, -1))
                        << j;
                else
                    EXPECT_EQ(sheet.Inked(x, end, y, y + 1), 0);
                x = end;
            }
            // Nothing beyond the last band, and only the interval's rows.
            EXPECT_EQ(sheet.Inked(x, sheet.image.width(), y, y + 1), 0);
            EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(15), sheet.Row(15) + 1), 0);
            EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(45), sheet.Row(45) + 1), 0);
        }
        // The cases above in plain numbers: the third band of 30, 0, 70 starts at 30 %
        // of the width; 50 and 80 end 30 % of the width past the right edge.
        TSheet sheet =
            RenderSheet(percentLog(rgb, PercentRecords({{20, 40, {30, 0, 70}}, {50, 70, {50, 0, 80}}})), dpi);
        const int left = pixelX(sheet, kColumnUnits.Left);
        const int right = pixelX(sheet, kColumnUnits.Right);
        EXPECT_EQ(span(sheet, sheet.Row(30), kBlue).first, left + int(Round(0.3 * (right - left))));
        EXPECT_NEAR(span(sheet, sheet.Row(60), kBlue).second, right + 0.3 * (right - left), 2);
    }
}

TEST_F(WRSimpleColumnsTest, PercentRecordsTornAtTheEndAreNotDrawn)
{
    QByteArray data = PercentRecords({{10, 30, {100, 0, 0}}, {40, 60, {0, 100, 0}}});
    // A third record whose top, base and first percentage arrived, and no more.
    data += PercentRecords({{70, 90, {100, 0, 0}}}).left(24);
    TSheet sheet = RenderSheet(percentLog({"RED", "GREEN", "BLUE"}, data));
    EXPECT_EQ(span(sheet, sheet.Row(20), kRed), std::make_pair(kLeft96, kRight96 - 1));
    EXPECT_EQ(span(sheet, sheet.Row(50), kGreen), std::make_pair(kLeft96, kRight96 - 1));
    EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(65), sheet.image.height()), 0);

    // Percentages beyond any page, or no number at all, draw no more than the body holds.
    TSheet wild =
        RenderSheet(percentLog({"RED", "GREEN", "BLUE"},
                               PercentRecords({{10, 30, {-1e300, std::numeric_limits<double>::quiet_NaN(), 1e300}}})));
    const int y = wild.Row(20);
    EXPECT_EQ(span(wild, y, kRed), std::make_pair(-1, -1));
    const auto blue = span(wild, y, kBlue);
    EXPECT_LE(blue.first, kLeft96);
    EXPECT_EQ(wild.Inked(0, wild.image.width(), wild.Row(35), wild.Row(35) + 1), 0);
}

// ---- Symbol column ----------------------------------------------------------------------

// An interval symbol: a black diagonal (symbol 7) on red.
TSymbolRow redSymbol(double top, double base, double size)
{
    return TSymbolRow{top, base, true, 7, 0x000000, qint32(kRedColor), false, size};
}

std::unique_ptr<TWRBaseList> symbolLog(const QByteArray &data)
{
    auto log = MakeColumnLog();
    auto *symbols = log->AddNew<TWRSymbolColumn>();
    symbols->SetBoundRect(kColumnUnits);
    symbols->Data = data;
    return log;
}

TEST_F(WRSimpleColumnsTest, APointSymbolOnTheBodysTopRowIsNotDrawnOneRowLowerIs)
{
    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        // Where the body's top row lies at this resolution.
        TSheet empty = RenderSheet(symbolLog(QByteArray()), dpi);
        const TWRDraw &ctx = empty.renderer->Context();
        const int topRow = ctx.BodyRect.Top;
        double onTop = ctx.PixelsToDepth(topRow);
        double below = ctx.PixelsToDepth(topRow + 1);
        ASSERT_EQ(ctx.DepthToPixels(onTop), topRow);
        ASSERT_EQ(ctx.DepthToPixels(below), topRow + 1);

        // An inch across, so that a drawn symbol reaches well into the clip.
        TSheet top = RenderSheet(symbolLog(SymbolRecords({redSymbol(onTop, kNone, 1.0)})), dpi);
        EXPECT_EQ(CountColour(top.image, kRed), 0);
        TSheet lower = RenderSheet(symbolLog(SymbolRecords({redSymbol(below, kNone, 1.0)})), dpi);
        EXPECT_GT(CountColour(lower.image, kRed), 0);
        const QRect ink = InkBox(lower.image);
        EXPECT_LE(ink.bottom(), topRow + 1 + dpi / 2);
    }
}

TEST_F(WRSimpleColumnsTest, IntervalSymbolsStretchOverTheirIntervalAndTheColumnOrTheirSize)
{
    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        TSheet sheet = RenderSheet(symbolLog(SymbolRecords({redSymbol(10, 40, kNone), redSymbol(50, 60, 0.5)})), dpi);
        const int left = pixelX(sheet, kColumnUnits.Left);
        const int right = pixelX(sheet, kColumnUnits.Right);
        // Without a size: the whole interval and the whole column.
        QRect red;
        for (int y = sheet.Row(10); y < sheet.Row(40); ++y)
            for (int x = 0; x < sheet.image.width(); ++x)
                if (sheet.At(x, y) == kRed)
                    red |= QRect(x, y, 1, 1);
        EXPECT_EQ(red.left(), left);
        EXPECT_EQ(red.right(), right - 1);
        EXPECT_LE(red.top(), sheet.Row(10) + 1);
        EXPECT_GE(red.bottom(), sheet.Row(40) - 2);
        // With a size: that wide, centred, and still the interval's height.
        const int c = (left + right) / 2;
        const int d = MulDiv(500, dpi, 1000) / 2;
        const int y = sheet.Row(55);
        const auto row = span(sheet, y, kRed);
        EXPECT_GE(row.first, c - d);
        EXPECT_LE(row.first, c - d + 2);
        EXPECT_LE(row.second, c + d - 1);
        EXPECT_GE(row.second, c + d - 3);
        EXPECT_EQ(sheet.At(c - 2, sheet.Row(50) + 2), kRed);
        EXPECT_EQ(sheet.At(c - 2, sheet.Row(60) - 3), kRed);
        EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(45), sheet.Row(45) + 1), 0);
    }
}

TEST_F(WRSimpleColumnsTest, PointSymbolsTakeTheirSizeOrTheColumnsWidth)
{
    const int c = (kLeft96 + kRight96) / 2;
    // A library symbol (an X in red) grows with its size, centred on its depth.
    std::pair<int, int> widths;
    for (double size : {0.5, 1.0}) {
        SCOPED_TRACE(size);
        auto log = symbolLog(SymbolRecords({{30, kNone, false, 0, qint32(kRedColor), 0, false, size}}));
        ASSERT_TRUE(log->Header->SymbolList->LoadFromFile(FixturePath(QStringLiteral("compile/two_symbols.sym"))));
        TSheet sheet = RenderSheet(std::move(log));
        const QRect ink = InkBox(sheet.image);
        ASSERT_FALSE(ink.isNull());
        EXPECT_EQ(CountColour(sheet.image, kRed), CountInk(sheet.image));
        EXPECT_NEAR(ink.center().x(), c, 1);
        EXPECT_NEAR(ink.center().y(), sheet.Row(30), 1);
        EXPECT_LE(ink.width(), int(size * 96));
        (size == 0.5 ? widths.first : widths.second) = ink.width();
    }
    EXPECT_NEAR(widths.second, 2 * widths.first, 2);

    // Without a size an interval symbol is a square as wide as the column.
    TSheet square = RenderSheet(symbolLog(SymbolRecords({{60, kNone, true, 7, 0, qint32(kBlueColor), false, kNone}})));
    const int y = square.Row(60);
    EXPECT_EQ(span(square, y, kBlue), std::make_pair(kLeft96, kRight96 - 1));
    EXPECT_EQ(square.At(c, y - 100), kBlue);
    EXPECT_EQ(square.At(c, y + 99), kBlue);
    EXPECT_EQ(square.At(c, y - 101), kProbeWhite);
    EXPECT_EQ(square.At(c, y + 100), kProbeWhite);

    // A size beyond any page covers what the body shows, and no more.
    TSheet huge = RenderSheet(symbolLog(SymbolRecords({{60, kNone, true, 7, 0, qint32(kBlueColor), false, 1e300}})));
    EXPECT_EQ(huge.At(30, huge.Row(5)), kBlue);
    EXPECT_EQ(huge.At(800, huge.Row(95)), kBlue);
    EXPECT_EQ(huge.Inked(0, huge.image.width(), huge.Row(100) + 2, huge.image.height()), 0);
}

// ---- Stream forms -----------------------------------------------------------------------

TEST_F(WRSimpleColumnsTest, TextColumnTagsAndPercentNamesHaveTheirStreamForm)
{
    TWRTextColumn text;
    text.Alignment = 2;
    text.DepthAlign = 1;
    text.Margin = 0.125;
    text.ForceBaseLine = true;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWRWriter writer(buffer);
        ASSERT_TRUE(text.Save(writer));
        writer.Flush();
    }
    const QByteArray bytes = buffer.data();
    // wrAlign (31) as a one-byte integer, wrDepthAlign (81) as one raw byte, then
    // wrMargin (32) as an extended real and wrForceBase (209) true.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("1f0202510120")));
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("d109")));

    TWRPercent percent;
    percent.Names = {QStringLiteral("SAND"), QStringLiteral("SILT"), QStringLiteral("CLAY")};
    auto log = MakeColumnLog();
    log->Header->EmbedSysFiles = true;
    auto *saved = log->AddNew<TWRPercent>();
    saved->Names = percent.Names;
    saved->Data = PercentRecords({{1, 2, {10, 20, 70}}});
    TWRBaseList again;
    ASSERT_TRUE(LoadLog(again, LogBytes(*log)));
    ASSERT_EQ(again.Count(), 1);
    const auto *loaded = dynamic_cast<TWRPercent *>(again.Items(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Names, percent.Names);
    EXPECT_EQ(loaded->Data, saved->Data);
    EXPECT_EQ(loaded->GType(), TWRGType::gPercent);
}

TEST_F(WRSimpleColumnsTest, RecordsAreReadFieldByField)
{
    const QByteArray symbols = SymbolRecords(
        {{1.5, kNone, true, 12, 0x010203, 0x040506, true, 0.75}, {2.5, 3.5, false, 3, 0x0000FF, 0, false, kNone}});
    ASSERT_EQ(symbols.size(), 2 * TSymbolRecordSize);
    const TSymbolRecord a = SymbolRecordAt(symbols, 0);
    EXPECT_EQ(a.Top, 1.5);
    EXPECT_EQ(a.Base, kNone);
    EXPECT_TRUE(a.Symbol.Bitmapped);
    EXPECT_EQ(a.Symbol.Index, 12);
    EXPECT_EQ(a.Symbol.Foreground, TColor(0x010203));
    EXPECT_EQ(a.Symbol.Background, TColor(0x040506));
    EXPECT_TRUE(a.Symbol.Border);
    EXPECT_EQ(a.Size, 0.75);
    const TSymbolRecord b = SymbolRecordAt(symbols, 1);
    EXPECT_FALSE(b.Symbol.Bitmapped);
    EXPECT_EQ(b.Symbol.Number(), 3);
    EXPECT_EQ(b.Symbol.Color(), TColor(0x0000FF));
    EXPECT_EQ(b.Size, kNone);
    // The writers of the column give the same bytes as the compiler's layout.
    EXPECT_EQ(SymbolRecordBytes(a) + SymbolRecordBytes(b), symbols);

    const QByteArray percent = PercentRecords({{1, 2, {10, 20, 70}}});
    const TPercentRecord p = PercentRecordAt(percent, 3, 0);
    EXPECT_EQ(p.Top, 1);
    EXPECT_EQ(p.Base, 2);
    EXPECT_EQ(p.Percent, (std::vector<double>{10, 20, 70}));
    EXPECT_EQ(PercentRecordBytes(p), percent);
    EXPECT_EQ(RecordBytes(RecordAt<TIntervalRecord>(IntervalRecords({{4, 8}}), 0)), IntervalRecords({{4, 8}}));
    EXPECT_EQ(TextDepthBytes(TextDepthAt(DepthRecords({12.25}), 0)), DepthRecords({12.25}));
}

// ---- One of each ------------------------------------------------------------------------

// A log holding one column of each kind, its libraries embedded.
std::unique_ptr<TWRBaseList> fourColumnLog()
{
    auto log = MakeColumnLog();
    TLVHeader &h = *log->Header;
    h.EmbedSysFiles = true;
    EXPECT_TRUE(h.KeyWordList->LoadKeysFromFile(FixturePath(QStringLiteral("compile/half_width.wrkey"))));
    EXPECT_TRUE(h.SymbolList->LoadFromFile(FixturePath(QStringLiteral("compile/two_symbols.sym"))));
    h.PatternList->LoadFromFile(FixturePath(QStringLiteral("compile/two_patterns.DnPat")), false);
    h.KeyWordList->AddKeyWord(QStringLiteral("Lined"), 1, 3, 0xC0FFFF, 0x800000, 100, true, 1, 1.0,
                              TReplacePattern::rpYes);
    h.KeyWordList->AddKeyWord(QStringLiteral("Boxed"), 2, 4, 0xFFFFFF, 0x008000, 80, false, 1, 1.0,
                              TReplacePattern::rpYes);

    auto *fill = log->AddNew<TWRFillColumn>();
    fill->SetBoundRect(TRect{500, 0, 1500, 10000});
    fill->Border = true;
    fill->Data = IntervalRecords({{0, 20}, {20, 45}, {45, 60}, {60, 80}});
    fill->DText = {QStringLiteral("Lined"), QStringLiteral("Half"), QStringLiteral("Boxed"), QStringLiteral("Other")};
    fill->BrushStyle = bsDiagCross;
    fill->BrushColor = 0x808080;
    fill->Pen = TldPen{psSolid, 0x000080, 1, 0.0};

    auto *text = log->AddNew<TWRTextColumn>();
    text->SetBoundRect(TRect{1500, 0, 3500, 10000});
    text->Border = true;
    text->Font.Name = QStringLiteral("Times New Roman");
    text->Font.Height = -14;
    text->Alignment = 1;
    text->DepthAlign = 1;
    text->Margin = 0.0625;
    text->ForceBaseLine = true;
    text->Data = DepthRecords({10, 35, 70});
    text->DText = {QStringLiteral("Sample <b>S-1</b>"), QStringLiteral("Water strike<br><i>seepage</i>"),
                   QStringLiteral("<font color=\"#C00000\">Refusal</font>")};

    auto *percent = log->AddNew<TWRPercent>();
    percent->SetBoundRect(TRect{3500, 0, 5000, 10000});
    percent->Border = true;
    percent->Names = {QStringLiteral("Full"), QStringLiteral("Lined"), QStringLiteral("Half")};
    percent->Data = PercentRecords({{0, 25, {30, 0, 70}}, {25, 50, {20, 50, 30}}, {50, 80, {60, 40, 0}}});

    auto *symbols = log->AddNew<TWRSymbolColumn>();
    symbols->SetBoundRect(TRect{5000, 0, 6000, 10000});
    symbols->Border = true;
    symbols->Data = SymbolRecords({{10, kNone, false, 0, qint32(kRedColor), 0, false, 0.4},
                                   {20, 35, true, 9, 0, 0x00FFFF, true, kNone},
                                   {40, 60, true, 5, 0x800000, 0xFFFFFF, false, 0.5},
                                   {70, kNone, false, 1, qint32(kBlueColor), 0, false, kNone}});
    return log;
}

TEST_F(WRSimpleColumnsTest, ALogOfAllFourSavesLoadsAndSavesAgainIdenticallyAndDrawsTheSame)
{
    auto log = fourColumnLog();
    const QByteArray first = LogBytes(*log);
    auto again = std::make_unique<TWRBaseList>();
    ASSERT_TRUE(LoadLog(*again, first));
    ASSERT_EQ(again->Count(), 4);
    EXPECT_TRUE(again->DroppedObjects().isEmpty());
    const char *classes[] = {"TWRFillColumn", "TWRTextColumn", "TWRPercent", "TWRSymbolColumn"};
    const TWRGType kinds[] = {TWRGType::gFill, TWRGType::gPText, TWRGType::gPercent, TWRGType::gSymbol};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again->Items(i)->ClassName(), QString::fromLatin1(classes[i]));
        EXPECT_EQ(again->Items(i)->GType(), kinds[i]);
    }
    const auto *text = dynamic_cast<TWRTextColumn *>(again->Items(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Font.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(text->Alignment, 1u);
    EXPECT_EQ(text->DepthAlign, 1);
    EXPECT_EQ(text->Margin, 0.0625);
    EXPECT_TRUE(text->ForceBaseLine);
    EXPECT_EQ(LogBytes(*again).toHex(' '), first.toHex(' '));

    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        TSheet before = RenderSheet(fourColumnLog(), dpi);
        auto loaded = std::make_unique<TWRBaseList>();
        ASSERT_TRUE(LoadLog(*loaded, first));
        TSheet after = RenderSheet(std::move(loaded), dpi);
        EXPECT_EQ(ImageDifferences(before.image, after.image), "");
        EXPECT_GT(CountInk(before.image), 0);
    }
}

TEST_F(WRSimpleColumnsTest, ReviewPageOfTheFourColumns)
{
    TSheet sheet = RenderSheet(fourColumnLog(), 96);
    const QString file = TestOutputPath(QStringLiteral("logview/simple_columns_page.png"));
    ASSERT_TRUE(sheet.image.copy(0, 0, sheet.image.width(), sheet.Row(85)).save(file));
    // Every column left ink in its own strip.
    for (const auto &[left, right] :
         {std::pair{500, 1500}, std::pair{1500, 3500}, std::pair{3500, 5000}, std::pair{5000, 6000}})
        EXPECT_GT(sheet.Inked(pixelX(sheet, left) + 2, pixelX(sheet, right) - 1, sheet.Row(1), sheet.Row(79)), 100);
}

} // namespace
