/*
 * Checks how the drawing primitives are stored, loaded, painted and hit. buildGoldenLog fills a
 * log whose bytes must equal both a fixture file and goldenObjects, the same objects spelled out
 * in hex, so a change to the objects or to the format has to be made in all three. The drawing
 * tests paint through a Surface into an image and read pixels back; reading ends the painter, so
 * whatever a test draws must be drawn before its first read. Object coordinates are thousandths of
 * an inch, so 1000 becomes pixel 96 at the 96 DPI used here.
 */
#include "compile/wr_primitives.h"

#include "compile/compile_test_support.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_registry.h"
#include "foundation/dna.h"
#include "resources/pattern_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace wm {
namespace {

// These have no alpha byte because Surface::at masks it off. They are read as red, green, blue,
// whereas pen and brush colours hold red in the lowest byte: a brush of 0x0000FF comes back as the
// pixel 0xFF0000.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

// Spaces only group the bytes by field and are removed before decoding.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A class name as the file holds it: vaString, length, characters.
QByteArray name(const char *text)
{
    const QByteArray chars(text);
    // The length is a single byte, so this form suits names of up to 255 characters. "TWRLine"
    // becomes 06 07 54 57 52 4C 69 6E 65.
    return QByteArray(1, char(6)) + QByteArray(1, char(chars.size())) + chars;
}

QString goldenPath() { return test::FixturePath(QStringLiteral("compile/primitives.wrt8")); }

// Every stored header field set here, so that the file does not follow the
// settings of the machine; the libraries are not carried.
void fixHeader(TLVHeader &h)
{
    h.version = 8000;
    h.PageStyle = psPaged;
    h.marginX = 250;
    h.marginY = 250;
    h.PageWidth = 8500;
    h.PageHeight = 11000;
    h.YScale = 10.0;
    h.XScale = 1.0;
    h.UnitScalar = 1.0;
    h.Collar = 0.0;
    h.X = 0.0;
    h.Y = 0.0;
    h.TopDepth = 0.0;
    h.BaseDepth = 100.0;
    h.CalcDepth = -999.0;
    h.Report = false;
    h.FirstPageHeader = hNone;
    h.FirstPageFooter = fNone;
    h.MidPageHeader = hNone;
    h.MidPageFooter = fNone;
    h.LastPageHeader = hNone;
    h.LastPageFooter = fNone;
    h.Header1Ht = h.Header2Ht = h.Footer1Ht = h.Footer2Ht = 1.0;
    h.HeaderMargin = 0.25;
    h.BaseMargin = 0.25;
    h.EnableCustomPage = false;
    h.CustomPageLength = 50.0;
    h.DataSource.clear();
    h.StartPage = 1;
    h.PatternFactor = 1.0;
    h.EmbedSysFiles = false;
}

// Hands the object to the list and returns a plain pointer for further use. The pointer has to be
// taken before the move, which empties the unique_ptr; the list owns the object afterwards, so the
// caller must not delete it.
template <class T>
T *add(TWRBaseList &list, std::unique_ptr<T> object)
{
    T *raw = object.get();
    list.Add(std::move(object));
    return raw;
}

// One of each primitive, with values that exercise each encoding.
void buildGoldenLog(TWRBaseList &list)
{
    // The order of the objects below is the order in the file. goldenObjects and the class and
    // type tables of the loading test repeat it, so an object inserted here shifts them all.
    fixHeader(*list.Header);

    auto rect = std::make_unique<TWRRectangle>();
    rect->Visible = true;
    rect->BrushStyle = bsSolid;
    rect->SetBoundRect(TRect{100, 200, 1100, 700});
    rect->FillType = TWRFillType::ftStock;
    add(list, std::move(rect));

    // Visible is left alone here, which gives the file its one object with a false visibility
    // byte, 08.
    auto line = std::make_unique<TWRLine>();
    line->AddPoint(0, 0);
    line->AddPoint(1000, 500);
    add(list, std::move(line));

    auto arrow = std::make_unique<TWRArrow>();
    arrow->Visible = true;
    // The colour is 255, one of the values too large for an int8, so it is stored as 03 FF00,
    // while the width 2 still fits as 02 02.
    arrow->Pen = TldPen{psDash, 0x0000FF, 2, 0.0};
    arrow->AddPoint(100, 100);
    arrow->AddPoint(2000, 100);
    arrow->HeadStyle = THeadStyle::hsStick;
    arrow->HeadAngle = 60;
    arrow->BiDirectional = true;
    arrow->HeadSize = 100;
    add(list, std::move(arrow));

    auto polyline = std::make_unique<TWRPolyline>();
    polyline->Visible = true;
    polyline->AddPoint(0, 1000);
    polyline->AddPoint(500, 1500);
    polyline->AddPoint(1000, 1000);
    add(list, std::move(polyline));

    auto polygon = std::make_unique<TWRPolygon>();
    polygon->Visible = true;
    polygon->AddPoint(0, 2000);
    polygon->AddPoint(1000, 2000);
    polygon->AddPoint(500, 2500);
    polygon->FillType = TWRFillType::ftStock; // not stored
    add(list, std::move(polygon));

    auto textRect = std::make_unique<TWRTextRect>();
    textRect->Visible = true;
    textRect->SetBoundRect(TRect{0, 0, 500, 250});
    textRect->Text = QStringLiteral("not stored");
    add(list, std::move(textRect));

    auto text = std::make_unique<TWRText>();
    text->Visible = true;
    // The negative edge shows that bounds are signed raw int32 values: -5 is stored as FBFFFFFF.
    text->SetBoundRect(TRect{-5, 0, 100, 200});
    text->FillType = TWRFillType::ftBitmap;
    add(list, std::move(text));

    auto symbol = std::make_unique<TWRSymbol>();
    symbol->Visible = true;
    symbol->BrushColor = 0x808080;
    symbol->SetBoundRect(TRect{10, 20, 30, 40});
    symbol->FillType = TWRFillType::ftDunmarch;
    symbol->DNPattern.Number = 5;
    // Exactly representable, so the 80-bit form has one set mantissa bit and the exponent 3FFE,
    // and the value can be compared after loading without loss.
    symbol->DNPattern.Size = 0.5;
    symbol->DNPattern.Background = 0xFFFFFF;
    symbol->DNPattern.Foreground = 0;
    symbol->DNPattern.Thickness = 2;
    add(list, std::move(symbol));
}

// The objects of the golden file, byte by byte from the format: class name,
// wrVisible (07), wrPen (03: colour, style byte, width), wrBrushColor (0A),
// wrBrushStyle (0B, raw), wrBoundRect (0C, four raw int32), then the class's own
// tags, then wrEnd (0E). Integers take the shortest of 02 (int8), 03 (int16) and
// 04 (int32); 05 is an 80-bit float, 08/09 false/true.
QByteArray goldenObjects()
{
    // Default pattern: Number 0, Size 3.0, Background yellow, Foreground blue, Thickness 0.
    const QByteArray defaultPattern = hex("10 02 00 05 00000000000000C0 0040 04 FFFF0000 04 0000FF00 02 00");
    // The rectangle and the two text classes leave their pattern untouched and so share the
    // default bytes above. The symbol sets its own pattern and spells it out.
    QByteArray out;
    // TWRRectangle: pen black solid 1; yellow; bsSolid; (100, 200, 1100, 700); wrFill ftStock.
    out += name("TWRRectangle") +
           hex("07 09  03 02 00 00 02 01  0A 04 FFFF0000  0B 00"
               "0C 64000000 C8000000 4C040000 BC020000  0F 02 00") +
           defaultPattern + hex("0E");
    // TWRLine: not visible; pen width 0; brush colour 0, bsSolid; bounds from its
    // points; wrVertice (11) per point.
    out += name("TWRLine") +
           hex("07 08  03 02 00 00 02 00  0A 02 00  0B 00"
               "0C 00000000 00000000 E8030000 F4010000"
               "11 02 00 02 00  11 03 E803 03 F401  0E");
    // TWRArrow: red dashed pen of 2; its points; then wrArrowStyle (12) hsStick,
    // wrArrowAngle (13) 60, wrBidirectional (14) true, wrHeadSize (15) 100.
    out += name("TWRArrow") +
           hex("07 09  03 03 FF00 01 02 02  0A 02 00  0B 00"
               "0C 64000000 64000000 D0070000 64000000"
               "11 02 64 02 64  11 03 D007 02 64"
               "12 02 01  13 02 3C  14 09  15 02 64  0E");
    // The size is chosen for each integer separately, so the point (0, 1000) mixes 02 00 with 03
    // E803. The bounds were not set by hand but follow from the points: x runs from 0 to 1000 and
    // y from 1000 to 1500, DC05.
    out += name("TWRPolyline") +
           hex("07 09  03 02 00 00 02 00  0A 02 00  0B 00"
               "0C 00000000 E8030000 E8030000 DC050000"
               "11 02 00 03 E803  11 03 F401 03 DC05  11 03 E803 03 E803  0E");
    // TWRPolygon: pen 1, yellow, bsClear; its fill is not stored.
    out += name("TWRPolygon") +
           hex("07 09  03 02 00 00 02 01  0A 04 FFFF0000  0B 01"
               "0C 00000000 D0070000 E8030000 C4090000"
               "11 02 00 03 D007  11 03 E803 03 D007  11 03 F401 03 C409  0E");
    // TWRTextRect: its text is not stored; ftNone.
    out += name("TWRTextRect") +
           hex("07 09  03 02 00 00 02 01  0A 04 FFFF0000  0B 01"
               "0C 00000000 00000000 F4010000 FA000000  0F 02 03") +
           defaultPattern + hex("0E");
    // TWRText: a negative left edge; ftBitmap.
    out += name("TWRText") +
           hex("07 09  03 02 00 00 02 01  0A 04 FFFF0000  0B 01"
               "0C FBFFFFFF 00000000 64000000 C8000000  0F 02 02") +
           defaultPattern + hex("0E");
    // TWRSymbol: grey brush; ftDunmarch with pattern 5, size 0.5, white on black, thickness 2.
    out += name("TWRSymbol") +
           hex("07 09  03 02 00 00 02 01  0A 04 80808000  0B 01"
               "0C 0A000000 14000000 1E000000 28000000  0F 02 01"
               "10 02 05 05 00000000000000 80 FE3F 04 FFFFFF00 02 00 02 02  0E");
    return out;
}

// A white 96 DPI page the size of the image, everything in view.
class Surface {
public:
    explicit Surface(int width = 400, int height = 400) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        // The painter is held by pointer so that it can be started after the image is filled. The
        // canvas in turn refers to the painter, and the draw object to the canvas, so they are
        // made in this order.
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<TCanvas>(*painter);
        draw.SetCanvas(canvas.get());
        draw.SetDPI(96);
        // Far larger than the image, so no object of these tests is skipped for lying outside the
        // view.
        draw.SetViewRect(TRect{-100000, -100000, 100000, 100000});
        draw.CurrPageRect = TRect{0, 0, width, height};
        draw.FYScale = 10;
        draw.FTotalDepth = 1000;
        draw.CurrPage.BodyStart = 0;
        // In inches: an image 400 pixels high gives about 4.17.
        draw.CurrPage.BodyEnd = height / 96.0;
        draw.CurrPage.Base = 1000;
    }
    // Ends the painter on the first call, so that the image is complete and no longer being
    // painted on. Later drawing on this Surface would have no effect, which is why the tests make
    // a new one for each case. The mask removes the alpha byte, which is FF for this image format.
    QRgb at(int x, int y)
    {
        if (painter->isActive())
            painter->end();
        return image.pixel(x, y) & 0xFFFFFF;
    }

    // Declared first and so destroyed last: the painter must be gone before the image it paints
    // on.
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
    TWRDraw draw;
};

class WRPrimitivesTest : public ::testing::Test {
protected:
    // Loading has to find a class for each class name in the file, so the registration comes
    // first.
    void SetUp() override { registerCompiledClasses(); }
    test::ScopedScriptedMessages messages_;
    test::ScopedLibrarySettings libraries_;
};

TEST_F(WRPrimitivesTest, GoldenFileHoldsOneOfEachPrimitiveAsTheFormatLaysItOut)
{
    TWRBaseList log;
    buildGoldenLog(log);
    const QByteArray written = test::LogBytes(log);
    const QByteArray golden = test::ReadBytes(goldenPath());
    // An absent or empty fixture stops the test here, before the comparison prints the whole log
    // as a difference.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(written.toHex(' '), golden.toHex(' '));

    // The header is the header's own business; what follows it is spelled out here.
    TWRBaseList headerOnly;
    fixHeader(*headerOnly.Header);
    // A log with the same header and no objects is as long as the header itself. Cutting that many
    // bytes off the golden file leaves the objects alone, and as the rest must match in full,
    // nothing may follow the last end tag.
    const qsizetype headerSize = test::LogBytes(headerOnly).size();
    EXPECT_EQ(golden.mid(headerSize).toHex(' '), goldenObjects().toHex(' '));
}

TEST_F(WRPrimitivesTest, GoldenFileLoadsEveryPrimitiveAndSavesAgainByteForByte)
{
    const QByteArray golden = test::ReadBytes(goldenPath());
    TWRBaseList log;
    ASSERT_TRUE(test::LoadLog(log, golden));
    // The loops and the casts below index the list directly, so a wrong count has to stop the
    // test.
    ASSERT_EQ(log.Count(), 8);
    EXPECT_TRUE(log.DroppedObjects().isEmpty());
    const char *classes[] = {"TWRRectangle", "TWRLine", "TWRArrow", "TWRPolyline",
                             "TWRPolygon", "TWRTextRect", "TWRText", "TWRSymbol"};
    const TWRGType kinds[] = {TWRGType::gRect, TWRGType::gLine, TWRGType::gArrow, TWRGType::gPolyline,
                              TWRGType::gPolygon, TWRGType::gTextRect, TWRGType::gText, TWRGType::gSymbol};
    // Name and type are checked separately, because the name selects the class to create while
    // GType is what the created object reports about itself.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(log.Items(i)->ClassName(), QLatin1String(classes[i]));
        EXPECT_EQ(log.Items(i)->GType(), kinds[i]) << classes[i];
    }

    auto *arrow = dynamic_cast<TWRArrow *>(log.Items(2));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->HeadStyle, THeadStyle::hsStick);
    EXPECT_EQ(arrow->HeadAngle, 60);
    EXPECT_TRUE(arrow->BiDirectional);
    EXPECT_EQ(arrow->HeadSize, 100);
    EXPECT_EQ(arrow->Count(), 2);
    EXPECT_EQ(arrow->Point(1), QPoint(2000, 100));
    EXPECT_EQ(arrow->Pen.Style, psDash);
    EXPECT_EQ(arrow->Pen.Width, 2);

    // Stored with ftStock, the polygon comes back with the default fill.
    auto *polygon = dynamic_cast<TWRPolygon *>(log.Items(4));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->FillType, TWRFillType::ftNone);
    EXPECT_EQ(polygon->DNPattern.AsString(), TWRRectangle::DefaultPattern().AsString());
    EXPECT_EQ(polygon->Count(), 3);

    auto *symbol = dynamic_cast<TWRSymbol *>(log.Items(7));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->FillType, TWRFillType::ftDunmarch);
    EXPECT_EQ(symbol->DNPattern.Number, 5);
    EXPECT_DOUBLE_EQ(symbol->DNPattern.Size, 0.5);
    EXPECT_EQ(symbol->DNPattern.Thickness, 2);

    // Saving the loaded log must return the same bytes, which also covers fields without a check
    // of their own, such as brush colours and bounds.
    EXPECT_EQ(test::LogBytes(log).toHex(' '), golden.toHex(' '));
}

TEST_F(WRPrimitivesTest, LinesOfFewerThanTwoPointsLeaveNoBytes)
{
    // Builds the same log with or without the short lines. The rectangles before and after them
    // are saved in both, so any stray byte between the two, even a class name without contents,
    // makes the results differ.
    auto bytesWith = [](bool withShortLines) {
        TWRBaseList log;
        fixHeader(*log.Header);
        auto first = std::make_unique<TWRRectangle>();
        first->SetBoundRect(TRect{0, 0, 10, 10});
        log.Add(std::move(first));
        if (withShortLines) {
            // One point, none and one point again: a line, an arrow and a polygon that are in the
            // list but are passed over when it is saved.
            auto line = std::make_unique<TWRLine>();
            line->AddPoint(5, 5);
            log.Add(std::move(line));
            log.Add(std::make_unique<TWRArrow>());
            auto polygon = std::make_unique<TWRPolygon>();
            polygon->AddPoint(1, 2);
            log.Add(std::move(polygon));
        }
        auto last = std::make_unique<TWRRectangle>();
        last->SetBoundRect(TRect{20, 20, 30, 30});
        log.Add(std::move(last));
        return test::LogBytes(log);
    };
    EXPECT_EQ(bytesWith(true).toHex(' '), bytesWith(false).toHex(' '));
}

TEST_F(WRPrimitivesTest, RectangleFillsInsideAndOutlinesWithoutRightAndBottomEdge)
{
    struct Case {
        const char *what;
        // The second case keeps bsSolid but sets ftNone and expects a white centre, so the fill
        // type decides whether the brush is used at all.
        TWRFillType fill;
        TBrushStyle style;
        QRgb centre;
    } cases[] = {
        {"stock solid", TWRFillType::ftStock, bsSolid, 0xFF0000}, // BrushColor $0000FF is red
        {"none", TWRFillType::ftNone, bsSolid, kWhite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new image for each case, since the first pixel read ends the painter.
        Surface s;
        TWRRectangle rect;
        rect.SetBoundRect(TRect{1000, 1000, 2000, 1500}); // pixels 96, 96, 192, 144
        rect.FillType = c.fill;
        rect.BrushStyle = c.style;
        rect.BrushColor = 0x0000FF;
        rect.Draw(s.draw);
        EXPECT_EQ(s.at(144, 120), c.centre);
        // The right bound 2000 maps to pixel 192, but the outline's last column is 191; likewise
        // 1500 maps to row 144 and the last row is 143. The pixels just past the outline must have
        // stayed white. The sampled positions keep clear of the corners.
        for (int y : {100, 120, 140}) {
            EXPECT_EQ(s.at(96, y), kBlack) << y;
            EXPECT_EQ(s.at(191, y), kBlack) << y;
            EXPECT_EQ(s.at(192, y), kWhite) << y;
        }
        for (int x : {100, 144, 188}) {
            EXPECT_EQ(s.at(x, 96), kBlack) << x;
            EXPECT_EQ(s.at(x, 143), kBlack) << x;
            EXPECT_EQ(s.at(x, 144), kWhite) << x;
        }
    }
}

TEST_F(WRPrimitivesTest, PatternRectangleKeepsItsTilesUnderTheOutline)
{
    // The real pattern library is used, because the tiles have to come from a pattern with
    // contents.
    auto patterns = std::make_shared<TPatternList>();
    patterns->LoadFromFile(test::ResourcePath(QStringLiteral("Welmora8.DnPat")), false);
    // Takes the first pattern that is not empty, starting at index 1, and so does not rely on a
    // particular number being filled. If there is none, -1 remains and the test stops below.
    int number = -1;
    for (int i = 1; i < patterns->Count() && number < 0; ++i)
        if (!patterns->Items(i)->Empty())
            number = i;
    ASSERT_GE(number, 0);

    Surface s;
    s.draw.PatternList = patterns;
    TWRRectangle rect;
    rect.SetBoundRect(TRect{1000, 1000, 3000, 3000}); // pixels 96 .. 288
    rect.FillType = TWRFillType::ftDunmarch;
    rect.DNPattern.Number = number;
    rect.DNPattern.Background = 0x00FFFF; // yellow: the pattern routine leaves a solid brush
    // Object colours have red in the low byte, so 0xFF0000 is blue here and is read back as the
    // pixel 0x0000FF.
    rect.DNPattern.Foreground = 0xFF0000; // blue
    rect.DNPattern.Thickness = 1;
    rect.Draw(s.draw);

    // The counted area, 98 to 285, lies inside the outline at 96 and 287. Which pixels are inked
    // depends on the pattern that was found, so only the presence of both colours is tested. An
    // outline drawn with a solid brush still set would paint over the tiles and leave one of the
    // two counts at zero.
    int blue = 0, yellow = 0;
    for (int y = 98; y < 286; ++y)
        for (int x = 98; x < 286; ++x) {
            blue += s.at(x, y) == 0x0000FF;
            yellow += s.at(x, y) == 0xFFFF00;
        }
    EXPECT_GT(blue, 0);
    EXPECT_GT(yellow, 0);
    EXPECT_EQ(s.at(96, 190), kBlack);
    EXPECT_EQ(s.at(287, 190), kBlack);
    EXPECT_EQ(s.at(190, 96), kBlack);
    EXPECT_EQ(s.at(190, 287), kBlack);
    EXPECT_EQ(s.at(300, 190), kWhite);
}

TEST_F(WRPrimitivesTest, ArrowHeadSidesAreHeadSizeLongAtHalfTheHeadAngle)
{
    // Both styles have the same geometry; what differs is the pixel between the sides, tested at
    // the end.
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "stick");
        Surface s;
        TWRArrow arrow;
        arrow.AddPoint(0, 500); // pixels (0, 48)
        // The head sits at the last point. The arrow points to the right, so the sides run back at
        // 30 degrees, half of 60, above and below the shaft: 10 pixels give 8.66 to the left and 5
        // up or down.
        arrow.AddPoint(2000, 500); // pixels (192, 48)
        arrow.HeadAngle = 60;
        arrow.HeadSize = 100; // 9.6 pixels, 10 after rounding
        arrow.HeadStyle = filled ? THeadStyle::hsFilled : THeadStyle::hsStick;
        arrow.BrushStyle = bsSolid;
        arrow.BrushColor = 0x0000FF;
        arrow.Draw(s.draw);

        // Tip (192, 48); the sides end at azimuths 240 and 300 from it, 10 pixels
        // away: (183.3, 43) and (183.3, 53).
        EXPECT_EQ(s.at(183, 43), kBlack);
        // Looks for the black pixel farthest from the tip. Row 48 is left out because the shaft
        // runs through it and would win with any distance the window allows.
        double farthest = 0;
        for (int y = 30; y < 66; ++y)
            for (int x = 170; x < 200; ++x)
                if (y != 48 && s.at(x, y) == kBlack)
                    farthest = std::max(farthest, std::hypot(x - 192.0, y - 48.0));
        // The corner falls on pixel (183, 43), 9 columns and 5 rows from the tip, and the root of
        // 81 + 25 is 10.3. The tolerance is too small for a side one pixel longer or shorter.
        EXPECT_NEAR(farthest, 10.3, 0.2);
        // Five columns behind the tip the head reaches 5 * tan 30 = 2.9 rows to each side, so a
        // point two rows above the shaft lies inside it: brush colour when filled, untouched when
        // stick.
        EXPECT_EQ(s.at(187, 46), filled ? QRgb(0xFF0000) : kWhite);
        EXPECT_EQ(s.at(100, 48), kBlack); // the shaft
    }
}

TEST_F(WRPrimitivesTest, LinesNeedTwoPointsAndPolygonsThree)
{
    struct Case {
        const char *what;
        // The base class pointer lets the three kinds share one loop. It also makes a case movable
        // but not copyable, so the loop below takes references.
        std::unique_ptr<TWRLine> line;
        int points;
        bool drawn;
    };
    Case cases[3] = {
        {"polygon of two", std::make_unique<TWRPolygon>(), 2, false},
        {"polyline of two", std::make_unique<TWRPolyline>(), 2, true},
        {"line of one", std::make_unique<TWRLine>(), 1, false},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        Surface s;
        // The points lie on row 96 at columns 96 and 192, and the pixel tested, column 150, lies
        // between them. The polygon and the polyline get the same two points, so the difference in
        // the result comes from the class alone.
        for (int i = 0; i < c.points; ++i)
            c.line->AddPoint(1000 + 1000 * i, 1000);
        c.line->Draw(s.draw);
        EXPECT_EQ(s.at(150, 96) == kBlack, c.drawn);
    }
}

TEST_F(WRPrimitivesTest, WavyLineWavesOnlyWithAnAmplitudeAndALength)
{
    struct Case {
        const char *what;
        // Device pixels, not thousandths of an inch: they are compared with image columns
        // directly.
        int x1, x2;
        double amplitude;
        // Whether ink is expected more than two rows away from the line's own row, which is how a
        // wave is told from a straight stroke.
        bool offRow;
    } cases[] = {
        {"amplitude 0", 100, 300, 0.0, false},
        {"one pixel long", 100, 101, 5.0, false},
        {"waving", 100, 300, 5.0, true},
        {"far longer than the device", -2000000000, 2000000000, 5.0, true},
    };
    for (const Case &c : cases) {
        // The last case spans 4,000,000,000 pixels, more than a 32-bit int can hold, so its length
        // cannot be worked out in int. The part that crosses the image must wave like the short
        // one.
        SCOPED_TRACE(c.what);
        Surface s;
        TWRRectangle host;
        // The rectangle only lends its drawing method and is not drawn itself, so the pen is set
        // on the canvas directly.
        s.canvas->Pen = TCanvasPen{Qt::black, 1, psSolid};
        host.DrawWavyLine(s.draw, c.x1, 200, c.x2, 200, c.amplitude);
        // Within the window, ink up to two rows from row 200 counts as on the line and the rest as
        // off it. Ink on the line is required in each case, so a stroke too short or too flat to
        // wave must still be drawn straight.
        int off = 0, on = 0;
        for (int y = 180; y < 220; ++y)
            for (int x = 100; x < 300; ++x) {
                const bool ink = s.at(x, y) != kWhite;
                (std::abs(y - 200) > 2 ? off : on) += ink;
            }
        EXPECT_EQ(off > 0, c.offRow);
        EXPECT_GT(on, 0);
    }
}

TEST_F(WRPrimitivesTest, PageSectionsChooseWhichObjectsDraw)
{
    struct Case {
        const char *what;
        // On a title page this outweighs the other two fields: the second case asks for header 1
        // and footer 2, yet only the liHeaderR object is expected.
        bool report;
        THeaderType header;
        TFooterType footer;
        bool header1, footer2, body, title;
    } cases[] = {
        {"no header, footer 2", false, hNone, fFooter2, false, true, true, false},
        {"title page", true, hHeader1, fFooter2, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TWRBaseList log;
        const TLocId sections[] = {liHeader1, liFooter2, liBody, liHeaderR};
        // One rectangle per section, side by side and an inch apart, so a column of the image
        // tells which section was drawn. Four inches are 384 pixels and fit the 400 of the image.
        for (int i = 0; i < 4; ++i) {
            auto rect = std::make_unique<TWRRectangle>();
            rect->LocID = sections[i];
            rect->FillType = TWRFillType::ftStock;
            rect->BrushStyle = bsSolid;
            rect->BrushColor = 0x0000FF;
            rect->SetBoundRect(TRect{1000 * i + 100, 100, 1000 * i + 900, 900}); // pixels 10+96i .. 86+96i
            log.Add(std::move(rect));
        }
        Surface s;
        s.draw.CurrPage.Report = c.report;
        s.draw.CurrPage.header = c.header;
        s.draw.CurrPage.footer = c.footer;
        // Drawn through the log, because the choice by LocID is what is being tested.
        log.Draw(s.draw);
        // Must stay in the order of the sections array above, as both are read with the same
        // index.
        const bool expected[] = {c.header1, c.footer2, c.body, c.title};
        for (int i = 0; i < 4; ++i) {
            // Pixel 48 is near the middle of the first rectangle and shows the fill; pixel 10 is
            // its left edge, 100 thousandths or 9.6 rounded up, and shows the outline.
            EXPECT_EQ(s.at(48 + 96 * i, 48), expected[i] ? QRgb(0xFF0000) : kWhite) << i;
            EXPECT_EQ(s.at(10 + 96 * i, 48), expected[i] ? kBlack : kWhite) << i;
        }
    }
}

TEST_F(WRPrimitivesTest, LineHitTestAndResizeMoveTheActivePoint)
{
    Surface s;
    TWRLine line;
    line.AddPoint(1000, 1000);
    line.AddPoint(3000, 3000);
    // MouseOn takes thousandths of an inch, like the points themselves, whereas InRect and the
    // handle calls below take pixels.
    EXPECT_TRUE(line.MouseOn(2000, 2000, s.draw));
    EXPECT_FALSE(line.MouseOn(2900, 1100, s.draw)); // inside the bounds, off the segment
    EXPECT_FALSE(line.MouseOn(500, 500, s.draw));
    EXPECT_TRUE(line.InRect(TRect{280, 280, 300, 300}, s.draw)); // holds the second point
    // Covers the rows of the second point, but its columns end at 200 while the line is near
    // column 288 there.
    EXPECT_FALSE(line.InRect(TRect{100, 280, 200, 300}, s.draw));

    // This call also records which handle was hit, and the resize below moves that point. It
    // therefore has to succeed first.
    ASSERT_TRUE(line.Handles().MouseInHandle(288, 288, s.draw));
    EXPECT_EQ(line.Handles().ActiveHandleIndex, 1);
    line.StartResize(s.draw);
    // 48 pixels down are half an inch, 500 thousandths, so the second point goes from 3000 to 3500
    // while the first stays where it is.
    line.Resize(0, 48, s.draw);
    line.EndResize(s.draw);
    EXPECT_EQ(line.Point(1), QPoint(3000, 3500));
    EXPECT_EQ(line.Point(0), QPoint(1000, 1000));
    // The bounds are checked as well because they follow the points: the bottom edge moves with
    // the dragged point and the top remains at the first one.
    EXPECT_EQ(line.BoundRect().Bottom, 3500);
    EXPECT_EQ(line.BoundRect().Top, 1000);
}

} // namespace
} // namespace wm
