#include "compile/wr_body.h"

#include "compile/compile_test_support.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dna.h"
#include "resources/grids.h"
#include "resources/pattern_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

namespace wm {
namespace {

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A column as the compiler fills one: records, lines and one tag of its own.
class TTestRecordColumn : public TWRBodyRect {
public:
    QString ClassName() const override { return QStringLiteral("TTestRecordColumn"); }
    bool Save(TWRWriter &writer) override
    {
        if (!TWRBodyRect::Save(writer))
            return false;
        writer.SaveInteger(TWRFlag::wrWidth, Width);
        return true;
    }
    void LoadProperty(quint8 tag, TWRReader &reader) override
    {
        if (tag == quint8(TWRFlag::wrWidth))
            Width = reader.ReadInteger();
        else
            TWRBodyRect::LoadProperty(tag, reader);
    }
    int Width = 0;
};

// The base alone under a name of its own, for the bytes it writes.
class TTestPlainColumn : public TWRBodyRect {
public:
    QString ClassName() const override { return QStringLiteral("TTestPlainColumn"); }
};

// A 96 DPI page 400 by 600 pixels: body from 0.5 in to 5.5 in with 0.25 in
// margins, depths 0 to 50 at 10 per inch, so depth d lies on row 48 + 9.6 d.
// The log ends at depth 100.
class Page {
public:
    Page() : image(400, 600, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<TCanvas>(*painter);
        draw.SetCanvas(canvas.get());
        draw.SetDPI(96);
        draw.SetViewRect(TRect{-100000, -100000, 100000, 100000});
        draw.CurrPageRect = TRect{0, 0, 400, 600};
        draw.FYScale = 10;
        draw.FTotalDepth = 100;
        draw.CurrPage.Top = 0;
        draw.CurrPage.Base = 50;
        draw.CurrPage.BodyStart = 0.5;
        draw.CurrPage.BodyEnd = 5.5;
        draw.CurrPage.Margin = 0.25;
    }
    QRgb at(int x, int y)
    {
        if (painter->isActive())
            painter->end();
        return image.pixel(x, y) & 0xFFFFFF;
    }
    // Draws inside the page's clip regions, as the compiled log does.
    void paint(const std::function<void()> &drawing)
    {
        const TBodyClipScope regions(draw);
        drawing();
    }
    // Pixels other than white in rows top..bottom - 1.
    int inked(int top, int bottom, int left = 0, int right = 400)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += at(x, y) != kWhite;
        return n;
    }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
    TWRDraw draw;
};

// A column from x = 1 in to 2 in: pixels 96 .. 192.
std::unique_ptr<TTestRecordColumn> column(bool border)
{
    auto c = std::make_unique<TTestRecordColumn>();
    c->SetBoundRect(TRect{1000, 0, 2000, 500});
    c->Border = border;
    return c;
}

class WRBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCompiledClasses();
        RegisterWRClass<TTestRecordColumn>(QStringLiteral("TTestRecordColumn"));
    }
    void TearDown() override { UnregisterWRClass(QStringLiteral("TTestRecordColumn")); }
    test::ScopedScriptedMessages messages_;
    test::ScopedLibrarySettings libraries_;
};

TEST_F(WRBodyTest, LogOfPrimitivesAndAColumnSavesLoadsAndSavesAgainIdentically)
{
    TWRBaseList log;
    ASSERT_TRUE(test::LoadLog(log, test::ReadBytes(test::FixturePath(QStringLiteral("compile/primitives.wrt8")))));
    ASSERT_EQ(log.Count(), 8);
    auto col = column(true);
    col->Data = QByteArray::fromHex("0000000000002440ffffffff00000000000034c0");
    col->Data.append(QByteArray(300, '\x7f')); // a count that needs two bytes
    col->DText = {QStringLiteral("first line"), QString(), QStringLiteral("dritte Zeile \u00e4")};
    col->Width = 1234;
    log.Add(std::move(col));

    const QByteArray first = test::LogBytes(log);
    TWRBaseList again;
    ASSERT_TRUE(test::LoadLog(again, first));
    ASSERT_EQ(again.Count(), 9);
    EXPECT_TRUE(again.DroppedObjects().isEmpty());
    auto *loaded = dynamic_cast<TTestRecordColumn *>(again.Items(8));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Data.size(), 320);
    EXPECT_EQ(loaded->DText,
              QStringList({QStringLiteral("first line"), QString(), QStringLiteral("dritte Zeile \u00e4")}));
    EXPECT_TRUE(loaded->Border);
    EXPECT_EQ(loaded->Width, 1234);
    EXPECT_EQ(test::LogBytes(again).toHex(' '), first.toHex(' '));
}

TEST_F(WRBodyTest, ColumnWritesBorderAlwaysAndDataAndLinesOnlyWhenItHasThem)
{
    TWRRectangle rect;
    rect.SetBoundRect(TRect{1000, 0, 2000, 500});
    const QByteArray rectangleTags = test::ObjectBytes(rect);

    struct Case {
        const char *what;
        bool border;
        QByteArray data;
        QStringList lines;
        QByteArray own; // after the rectangle's tags
    } cases[] = {
        {"nothing", false, {}, {}, hex("18 08")},
        {"border", true, {}, {}, hex("18 09")},
        // wrData (16): the count as an integer, then the raw bytes.
        {"records", false, hex("01 02 03"), {}, hex("18 08  16 02 03  01 02 03")},
        // wrTextList (17): one string, every line followed by CR LF.
        {"lines", false, {}, {QStringLiteral("ab"), QStringLiteral("c")}, hex("18 08  17 06 07 61 62 0D 0A 63 0D 0A")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TTestPlainColumn col;
        col.SetBoundRect(TRect{1000, 0, 2000, 500});
        col.Border = c.border;
        col.Data = c.data;
        col.DText = c.lines;
        EXPECT_EQ(test::ObjectBytes(col).toHex(' '), (rectangleTags + c.own).toHex(' '));
    }
}

TEST_F(WRBodyTest, ColumnReadsItsTagsInAnyOrder)
{
    TWRRectangle rect;
    const QByteArray rectangleTags = test::ObjectBytes(rect);
    struct Case {
        const char *what;
        QByteArray tags;
        QByteArray data;
        QStringList lines;
        bool border = false;
    } cases[] = {
        // The records a column had before stay when the stream holds none.
        {"lines at CR, LF and CR LF", hex("17 06 0A 61 0D 62 0A 63 0D 0A 0D 0A 64"), hex("99"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(), QStringLiteral("d")}},
        {"records and border", hex("16 02 02 AA BB  18 09"), hex("AA BB"), {}, true},
        {"a count of 0", hex("16 02 00"), {}, {}},
        {"a negative count", hex("16 02 FE"), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TTestPlainColumn col;
        col.Data = hex("99");
        // Its own tags before the rectangle's: another order than Save's loads the same.
        ASSERT_TRUE(test::LoadObject(col, c.tags + rectangleTags + hex("0E"))) << col.LoadError().toStdString();
        EXPECT_EQ(col.Data.toHex(' '), c.data.toHex(' '));
        EXPECT_EQ(col.DText, c.lines);
        EXPECT_EQ(col.Border, c.border);
    }
}

TEST_F(WRBodyTest, DataCountBeyondTheFileDropsTheColumnWithoutAllocating)
{
    TWRBaseList log;
    log.Header->EmbedSysFiles = false;
    auto kept = column(false);
    kept->Width = 7;
    log.Add(std::move(kept));
    const QByteArray good = test::LogBytes(log);
    TWRBaseList headerOnly;
    headerOnly.Header->EmbedSysFiles = false;
    const QByteArray goodObject = good.mid(test::LogBytes(headerOnly).size());

    // A column whose wrData claims a terabyte with one more object left in the
    // file: the column is dropped where its count was read, the next one loads.
    const QByteArray bytes =
        good + hex("06 11") + QByteArray("TTestRecordColumn") + hex("07 09  16 13 0000000000010000") + goodObject;
    TWRBaseList loaded;
    ASSERT_TRUE(test::LoadLog(loaded, bytes));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(dynamic_cast<TTestRecordColumn &>(*loaded.Items(1)).Width, 7);
    ASSERT_EQ(loaded.DroppedObjects().size(), 1);
    EXPECT_EQ(loaded.DroppedObjects()[0].ClassName, QStringLiteral("TTestRecordColumn"));
    EXPECT_EQ(loaded.DroppedObjects()[0].Reason, QStringLiteral("Stream read error"));
}

TEST_F(WRBodyTest, BodyRectIsNotAClassOfTheFile)
{
    EXPECT_FALSE(IsWRClassRegistered(QStringLiteral("TWRBodyRect")));
    for (const char *name : {"TWRRectangle", "TWRLine", "TWRArrow", "TWRPolyline", "TWRPolygon", "TWRTextRect",
                             "TWRText", "TWRSymbol"}) {
        std::unique_ptr<TWRBase> object = CreateWRObject(QLatin1String(name));
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->ClassName(), QLatin1String(name));
    }
}

TEST_F(WRBodyTest, FrameEdgesRunFromTheBodyTopAndTopAndBaseLinesFollowThePageStyle)
{
    struct Case {
        const char *what;
        bool continuous, topPage, lastPage;
        bool topLine, baseLine;
    } cases[] = {
        {"paged, a middle page", false, false, false, true, true},
        {"continuous, first page", true, true, false, true, false},
        {"continuous, last page", true, false, true, false, true},
        {"continuous, middle page", true, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Page p;
        p.draw.Continuous = c.continuous;
        p.draw.CurrPage.TopPage = c.topPage;
        p.draw.CurrPage.LastPage = c.lastPage;
        auto col = column(true);
        TRect r;
        p.paint([&] { r = col->DrawFrame(p.draw); });
        // Body top row 48, depth 50 on row 528.
        EXPECT_EQ(r.Top, 48);
        EXPECT_EQ(r.Bottom, 528);
        EXPECT_EQ(r.Left, 97); // contents start right of the edge line
        EXPECT_EQ(r.Right, 192);
        const TRect frame = col->Frame(p.draw); // the same frame without drawing
        EXPECT_EQ(frame.Left, r.Left);
        EXPECT_EQ(frame.Top, r.Top);
        EXPECT_EQ(frame.Right, r.Right);
        EXPECT_EQ(frame.Bottom, r.Bottom);
        for (int y : {48, 49, 300, 527}) {
            EXPECT_EQ(p.at(96, y), kBlack) << y;
            EXPECT_EQ(p.at(192, y), kBlack) << y;
        }
        EXPECT_EQ(p.at(96, 47), kWhite);
        EXPECT_EQ(p.at(150, 48), c.topLine ? kBlack : kWhite);
        EXPECT_EQ(p.at(150, 528), c.baseLine ? kBlack : kWhite);
        EXPECT_EQ(p.at(150, 300), kWhite);
    }
}

TEST_F(WRBodyTest, FrameStopsAtTheTotalDepthAndIsLeftOutBelowIt)
{
    {
        Page p;
        p.draw.FTotalDepth = 25; // row 288
        auto col = column(true);
        TRect r;
        p.paint([&] { r = col->DrawFrame(p.draw); });
        EXPECT_EQ(r.Bottom, 288);
        EXPECT_EQ(p.at(96, 287), kBlack);
        EXPECT_EQ(p.at(96, 300), kWhite);
        EXPECT_EQ(p.at(150, 288), kBlack);
    }
    {
        Page p;
        p.draw.CurrPage.Top = 200; // wholly below the log's end at 100
        p.draw.CurrPage.Base = 250;
        auto col = column(true);
        TRect r;
        p.paint([&] { r = col->DrawFrame(p.draw); });
        EXPECT_GE(r.Top, r.Bottom);
        EXPECT_EQ(r.Left, 96);
        EXPECT_EQ(p.inked(0, 600), 0);
    }
    {
        Page p;
        auto col = column(false);
        TRect r;
        p.paint([&] { r = col->DrawFrame(p.draw); });
        EXPECT_EQ(r.Left, 96);
        EXPECT_EQ(p.inked(0, 600), 0);
    }
}

TEST_F(WRBodyTest, CheckLimitsPlacesAnIntervalAgainstThePage)
{
    Page p; // page 0 .. 50
    const TWRBodyRect col;
    struct Case {
        double top, base;
        TCheckLimit expected;
    } cases[] = {
        {50, 60, clOutside},    // touches the page at its base
        {-10, 0, clOutside},    // touches it at its top
        {0, 50, clInside},      // the page itself
        {10, 20, clInside},
        {-10, 60, clTopBaseCut},
        {-10, 20, clTopCut},
        {10, 60, clBaseCut},
        {60, 70, clOutside},
    };
    for (const Case &c : cases)
        EXPECT_EQ(col.CheckLimits(c.top, c.base, p.draw), c.expected) << c.top << " .. " << c.base;
}

// Rows of the lines a depth grid draws across the column, top to bottom.
QList<int> gridRows(Page &p, int x = 150)
{
    QList<int> rows;
    for (int y = 0; y < 600; ++y)
        if (p.at(x, y) == kBlack)
            rows.append(y);
    return rows;
}

TEST_F(WRBodyTest, DepthGridLinesFallOnMultiplesOfTheStepInDepthOrElevation)
{
    struct Case {
        const char *what;
        bool useDepth;
        double elevation;
        double pageTop;
        double minor, major;
        QList<int> rows;
    } cases[] = {
        // Lines at depths 5.5, 15.5, 25.5, 35.5, 45.5: elevations 100, 90, ...
        {"elevation", false, 105.5, 0, 0, 10, {101, 197, 293, 389, 485}},
        {"depth", true, 0, 0, 0, 10, {48, 144, 240, 336, 432, 528}},
        // A minor step of a millionth is finer than a pixel: that pass is left out.
        {"tiny minor step", true, 0, 0, 1e-6, 10, {48, 144, 240, 336, 432, 528}},
        // Far down a deep log the first line is found without overflowing.
        {"deep, depth", true, 0, 1e11, 0, 10, {48, 144, 240, 336, 432, 528}},
        {"deep, elevation", false, 3.0, 1e11, 0, 10, {77, 173, 269, 365, 461}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Page p;
        p.draw.fElevation = c.elevation;
        p.draw.CurrPage.Top = c.pageTop;
        p.draw.CurrPage.Base = c.pageTop + 50;
        p.draw.FTotalDepth = c.pageTop + 100;
        auto col = column(false);
        TVertGrid grid;
        grid.plotted = true;
        grid.UseDepth = c.useDepth;
        grid.min = c.minor;
        grid.maj = c.major;
        grid.minPen = TldPen{psSolid, 0x0000FF, 1, 0.0};
        grid.majPen = TldPen{psSolid, 0, 1, 0.0};
        p.paint([&] { col->DrawVertGrid(p.draw, col->DrawFrame(p.draw), grid); });
        EXPECT_EQ(gridRows(p), c.rows);
        EXPECT_EQ(p.inked(0, 600, 150, 151), c.rows.size()); // no minor lines either
    }
}

// A label is written by the page holding its depth, whole inside its body
// (which starts at row 48): centred on its row where there is room, moved in
// at the body's top whether or not it asks to keep inside, and not at all
// for a depth of another page.
TEST_F(WRBodyTest, LabelsAreWrittenWholeByThePageHoldingTheirDepth)
{
    struct Case {
        const char *what;
        double depth;
        bool adjust;
        int centre; // the row the ink is centred on, 0 for none
    } cases[] = {
        {"centred on its row", 5, false, 96},
        {"kept inside when asked", 0, true, 56},
        {"kept inside all the same", 0, false, 56},
        {"a depth above the page", -1.875, true, 0},
        {"the page's base, the next page's", 50, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Page p;
        auto col = column(false);
        p.paint([&] {
            col->Draw(p.draw);
            p.canvas->Font.Height = -16;
            col->DrawTextAligned(p.draw, 120, c.depth, 0, taLeft | taTop, c.adjust, QStringLiteral("Label"));
        });
        EXPECT_EQ(p.inked(0, 48), 0);
        if (c.centre == 0) {
            EXPECT_EQ(p.inked(0, 600), 0);
            continue;
        }
        EXPECT_GT(p.inked(c.centre - 6, c.centre), 0);
        EXPECT_GT(p.inked(c.centre, c.centre + 6), 0);
        EXPECT_EQ(p.inked(c.centre + 12, 600), 0);
        EXPECT_EQ(p.canvas->TextAlign, 0u);
    }
}

// A vertical text is measured as the plain text it draws: an entity counts as its
// character, so "a &amp; b" lies exactly where "a & b" does.
TEST_F(WRBodyTest, VerticalTextMeasuresEntitiesAsTheirCharacters)
{
    const auto picture = [](const QString &text) {
        Page p;
        TWRVerticalText col;
        col.SetBoundRect(TRect{1000, 0, 2000, 500});
        col.Font.Name = QStringLiteral("Arial");
        col.Font.Height = -14;
        col.Data = RecordBytes(TIntervalRecord{5.0, 30.0});
        col.DText = QStringList{text};
        col.BrushColor = clWhite;
        // The body's rows on the page (0.5 in to 5.5 in), which the text keeps within.
        p.draw.CurrPageBodyTop = 48;
        p.draw.CurrPageBodyBase = 528;
        p.paint([&] { col.Draw(p.draw); });
        EXPECT_GT(p.inked(100, 330, 100, 188), 0) << "the text: " << text.toStdString();
        p.at(0, 0); // ends the painter
        return p.image;
    };
    const QImage plain = picture(QStringLiteral("a & b"));
    EXPECT_EQ(picture(QStringLiteral("a &amp; b")), plain);
    EXPECT_NE(picture(QStringLiteral("a &amp;&amp; b")), plain);
}

} // namespace
} // namespace wm
