#include "resources/pattern_list.h"

#include "platform/canvas.h"
#include "resources/drawing_tools.h"
#include "image_probes.h"
#include "test_support.h"

#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace wm {
namespace {

const QColor kUntouched(128, 128, 128);
const QColor kBlack(0, 0, 0);

// Pattern 1 marks a tile by two one-pixel circles: its top-left pixel and the pixel
// one tile further right and down, so the lit pixels show every tile's origin.
QByteArray latticeLibrary(int ex, int ey)
{
    auto grain = [](int x, int y) {
        return QStringLiteral("<CIRCLE><FILLSTYLE>0</FILLSTYLE><LINEWIDTH>1</LINEWIDTH><VERTICES>"
                              "<VERTEX X=\"%1\" Y=\"%2\"/><VERTEX X=\"%1\" Y=\"%2\"/></VERTICES></CIRCLE>")
            .arg(x)
            .arg(y)
            .toUtf8();
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<PATTERNS VERSION=\"1.0\"><PATTERN PINDEX=\"0\"/>"
           "<PATTERN PINDEX=\"1\">" +
           grain(0, ey) + grain(ex, 0) + "</PATTERN></PATTERNS>";
}

class PatternFillTest : public ::testing::Test {
protected:
    void SetUp() override { image.fill(kUntouched); }

    TPatternList &load(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("fill.DnPat"));
        test::WriteBytes(path, bytes);
        library.LoadFromFile(path, false);
        return library;
    }
    void paint(const std::function<void(TCanvas &)> &draw)
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        draw(canvas);
    }
    // How many pixels of r have the colour.
    int countColour(const QColor &colour, const TRect &r) const
    {
        return test::CountColour(image, colour.rgb(), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    }

    QTemporaryDir dir;
    TPatternList library;
    QImage image{400, 400, QImage::Format_RGB32};
};

TEST_F(PatternFillTest, TilesStartAtTheAreaCornerAndRepeatByTheScaledExtent)
{
    enum Routine { Pattern, PatternScreen, WRPattern };
    struct Case {
        const char *what;
        QPoint extent;
        double density;
        int hdpi, vdpi;
        Routine routine;
        TRect area;
        bool clip;
        std::vector<int> columns; // tile lefts
        std::vector<int> rows;    // tile tops
        int w, h;
    };
    const std::vector<Case> cases = {
        {"86 by 43 tiles, last column drawn whole", {1500, 750}, 3.0, 96, 96, Pattern, {0, 0, 200, 100}, false,
         {0, 86, 172}, {0, 43, 86}, 86, 43},
        {"clipped to the area", {1500, 750}, 3.0, 96, 96, Pattern, {0, 0, 200, 100}, true, {0, 86, 172},
         {0, 43, 86}, 86, 43},
        {"screen resolution", {1500, 750}, 3.0, 0, 0, PatternScreen, {0, 0, 200, 100}, false, {0, 86, 172},
         {0, 43, 86}, 86, 43},
        {"rows from the area's top", {1500, 750}, 3.0, 96, 96, Pattern, {10, 250, 100, 300}, false, {10, 96},
         {250, 293}, 86, 43},
        {"halves round to even", {125, 125}, 1.0, 100, 300, Pattern, {0, 0, 9, 20}, false, {0, 2, 4, 6, 8},
         {0, 8, 16}, 2, 8},
        {"compiled-log fill includes the bottom row", {1500, 750}, 3.0, 0, 0, WRPattern, {0, 0, 200, 86},
         false, {0, 86, 172}, {0, 43, 86}, 86, 43},
        {"compiled-log fill clipped", {1500, 750}, 3.0, 0, 0, WRPattern, {0, 0, 200, 86}, true, {0, 86, 172},
         {0, 43, 86}, 86, 43},
        {"huge density saturates", {1500, 750}, 1e12, 96, 96, Pattern, {0, 0, 50, 50}, false, {0}, {0}, 65535,
         65535},
        {"extent width 0 draws no tiles", {0, 750}, 3.0, 96, 96, Pattern, {0, 0, 200, 100}, false, {}, {}, 0, 0},
        {"extent height 0 draws no tiles", {1500, 0}, 3.0, 96, 96, Pattern, {0, 0, 200, 100}, false, {}, {}, 0,
         0},
        {"zero density draws no tiles", {1500, 750}, 0.0, 96, 96, Pattern, {0, 0, 200, 100}, false, {}, {}, 0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        image.fill(kUntouched);
        load(latticeLibrary(c.extent.x(), c.extent.y()));
        const Pattern_Rec fill = MakePatternRec(1, c.density, 0xFFFFFF, 0x000000, 1);
        paint([&](TCanvas &canvas) {
            switch (c.routine) {
            case Pattern: library.Draw_Pattern(canvas, fill, c.area, false, c.clip, c.hdpi, c.vdpi); break;
            case PatternScreen: library.Draw_Pattern(canvas, fill, c.area, false, c.clip); break;
            case WRPattern: library.Draw_WR_Pattern(canvas, fill, c.area, false, 1, c.clip); break;
            }
        });
        TRect drawn = c.area;
        if (c.routine == WRPattern)
            ++drawn.Bottom;
        QSet<QPair<int, int>> lit;
        for (int x : c.columns) {
            for (int y : c.rows) {
                lit.insert({x, y});
                lit.insert({x + c.w, y + c.h});
            }
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = x >= drawn.Left && x < drawn.Right && y >= drawn.Top && y < drawn.Bottom;
                const bool expectLit = lit.contains({x, y}) && (inside || !c.clip);
                ASSERT_EQ(image.pixelColor(x, y) == kBlack, expectLit) << x << "," << y;
                if (!inside && !expectLit) {
                    ASSERT_EQ(image.pixelColor(x, y), kUntouched) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(PatternFillTest, StampedCellsGiveThePixelsOfDrawingCellByCell)
{
    // Lines, a smoothed line, a filled triangle, an outlined circle, a filled box
    // and a line reaching out of the cell. Pattern 2 fills its triangle with a
    // hatch, which is tied to the device, and a wide smoothed line is drawn cell
    // by cell too; pattern 3's lines are all straight.
    const auto element = [](const char *kind, int fill, int width, bool smooth, std::vector<QPoint> vertices) {
        QByteArray xml = QByteArray("<") + kind + "><FILLSTYLE>" + QByteArray::number(fill) + "</FILLSTYLE><LINEWIDTH>" +
                         QByteArray::number(width) + "</LINEWIDTH><CATMULL>" + (smooth ? "1" : "0") +
                         "</CATMULL><VERTICES>";
        for (const QPoint &v : vertices)
            xml += "<VERTEX X=\"" + QByteArray::number(v.x()) + "\" Y=\"" + QByteArray::number(v.y()) + "\"/>";
        return xml + "</VERTICES></" + kind + ">";
    };
    const auto pattern = [&](int triangleFill, bool smooth) {
        return element("LINE", 1, 1, false, {{0, 0}, {500, 400}, {900, 100}}) +
               element("LINE", 1, 2, smooth, {{100, 800}, {400, 600}, {700, 900}, {1000, 700}}) +
               element("POLY", triangleFill, 1, false, {{600, 300}, {800, 300}, {700, 500}}) +
               element("CIRCLE", 1, 1, false, {{200, 200}, {450, 500}}) +
               element("RECT", 0, 1, false, {{850, 850}, {950, 980}}) +
               element("LINE", 1, 3, false, {{-100, 500}, {300, 1100}});
    };
    load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<PATTERNS VERSION=\"1.0\"><PATTERN PINDEX=\"0\"/>"
         "<PATTERN PINDEX=\"1\">" +
         pattern(0, true) + "</PATTERN><PATTERN PINDEX=\"2\">" + pattern(4, true) +
         "</PATTERN><PATTERN PINDEX=\"3\">" + pattern(0, false) + "</PATTERN></PATTERNS>");
    struct Case {
        const char *what;
        int number;
        double density;
        int dpi;
        int thickness;
        TRect area;
        bool clip;
        int bandTop; // the image shows sheet rows from here on
    };
    const std::vector<Case> cases = {
        {"small cells", 1, 2.0, 96, 1, {10, 10, 390, 390}, false, 0},
        {"clipped, thick lines", 3, 3.0, 150, 3, {7, 13, 301, 377}, true, 0},
        {"a band of a taller sheet", 3, 2.5, 300, 1, {20, 100, 380, 700}, true, 237},
        {"a hatch is drawn cell by cell", 2, 2.0, 96, 1, {10, 10, 390, 390}, true, 0},
        {"so is a wide smoothed line", 1, 2.5, 300, 3, {20, 100, 380, 700}, true, 237},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Pattern_Rec fill = MakePatternRec(c.number, c.density, 0xFFFFFF, 0x3060C0, c.thickness);
        QImage drawn[2];
        for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
            SetDrawingShortcuts(shortcuts == 1);
            image.fill(kUntouched);
            paint([&](TCanvas &canvas) {
                if (c.bandTop > 0)
                    canvas.SetBandOffset(0, c.bandTop, QSize(400, 1000));
                library.Draw_Pattern(canvas, fill, c.area, false, c.clip, c.dpi, c.dpi);
            });
            drawn[shortcuts] = image;
        }
        SetDrawingShortcuts(true);
        EXPECT_GT(test::CountColour(drawn[0], QColor(0xC0, 0x60, 0x30).rgb(), drawn[0].rect()), 500);
        EXPECT_EQ(drawn[0], drawn[1]);
    }
}

TEST_F(PatternFillTest, MissingOrEmptyPatternsDrawBackgroundAndBorderOnly)
{
    load(latticeLibrary(1500, 750));
    library.PadPatterns(2); // pattern 2 exists and is empty
    const TRect area{10, 10, 50, 30};
    for (int number : {-1, 0, 2, 3, 1000}) {
        SCOPED_TRACE(number);
        image.fill(kUntouched);
        paint([&](TCanvas &canvas) {
            library.Draw_Pattern(canvas, MakePatternRec(number, 3.0, 0x0000FF, 0xFF0000, 1), area, true, true);
        });
        const QColor red(255, 0, 0);
        const QColor blue(0, 0, 255);
        // The one-pixel border in the foreground colour, the inside in the background.
        EXPECT_EQ(countColour(blue, {0, 0, 400, 400}), 2 * 40 + 2 * 18);
        EXPECT_EQ(countColour(red, {11, 11, 49, 29}), 38 * 18);
        EXPECT_EQ(countColour(kUntouched, {0, 0, 400, 400}), 400 * 400 - 40 * 20);
    }
}

TEST_F(PatternFillTest, CompiledLogFillLeavesAWhiteBackgroundTransparent)
{
    load(latticeLibrary(1500, 750));
    const TRect area{10, 10, 50, 30};
    struct Case {
        bool border;
        int borderLW;
        int black;
    };
    // The area covers rows 10 to 30: the bottom row is included.
    for (const Case &c : {Case{false, 1, 0}, Case{true, 1, 2 * 40 + 2 * 19}}) {
        SCOPED_TRACE(c.border);
        image.fill(kUntouched);
        paint([&](TCanvas &canvas) {
            library.Draw_WR_Pattern(canvas, MakePatternRec(0, 3.0, 0xFFFFFF, 0x00FF00, 1), area, c.border,
                                    c.borderLW, true);
        });
        EXPECT_EQ(countColour(kBlack, {0, 0, 400, 400}), c.black);
        EXPECT_EQ(countColour(kUntouched, {0, 0, 400, 400}), 400 * 400 - c.black);
        if (c.border) {
            EXPECT_EQ(image.pixelColor(10, 30), kBlack);
            EXPECT_EQ(image.pixelColor(49, 30), kBlack);
        }
    }
    // Any other background is painted, down to the included bottom row.
    image.fill(kUntouched);
    paint([&](TCanvas &canvas) {
        library.Draw_WR_Pattern(canvas, MakePatternRec(0, 3.0, 0xFFFFFE, 0, 1), area, false, 1, false);
    });
    EXPECT_EQ(countColour(QColor(0xFE, 0xFF, 0xFF), {0, 0, 400, 400}), 40 * 21);
}

TEST_F(PatternFillTest, NegativeThicknessSkipsTheBackground)
{
    paint([&](TCanvas &canvas) {
        library.Draw_Pattern(canvas, MakePatternRec(0, 3.0, 0x0000FF, 0, -1), TRect{10, 10, 50, 30}, false, true);
    });
    EXPECT_EQ(countColour(kUntouched, {0, 0, 400, 400}), 400 * 400);
}

// A fill inside a clipped column must not let later drawing spill out of the column.
TEST_F(PatternFillTest, ClippedFillsPutTheCallersClipBack)
{
    load(latticeLibrary(1500, 750));
    const Pattern_Rec fill = MakePatternRec(1, 3.0, 0x00FF00, 0, 1);
    const QColor green(0, 255, 0);
    const QColor blue(0, 0, 255);
    for (bool compiledLog : {false, true}) {
        for (bool callerClip : {false, true}) {
            SCOPED_TRACE(testing::Message() << compiledLog << callerClip);
            image.fill(kUntouched);
            paint([&](TCanvas &canvas) {
                if (callerClip)
                    canvas.IntersectClip(0, 0, 150, 150);
                if (compiledLog)
                    library.Draw_WR_Pattern(canvas, fill, TRect{0, 0, 200, 99}, false, 1, true);
                else
                    library.Draw_Pattern(canvas, fill, TRect{0, 0, 200, 100}, false, true);
                // What the caller draws next.
                canvas.Brush.Bitmap = QImage();
                canvas.Brush.Style = bsSolid;
                canvas.Brush.Color = blue;
                canvas.FillRect(0, 120, 400, 400);
            });
            // Inside the area, inside the caller's clip: filled; beyond either: not.
            EXPECT_EQ(image.pixelColor(100, 50), green);
            EXPECT_EQ(image.pixelColor(160, 50), callerClip ? kUntouched : green);
            EXPECT_EQ(image.pixelColor(172 + 86, 43), kUntouched); // a tile's far corner, cut by the fill's clip
            EXPECT_EQ(image.pixelColor(100, 130), blue);
            EXPECT_EQ(image.pixelColor(300, 300), callerClip ? kUntouched : blue);
        }
    }
}

// An area far larger than the canvas (an interval running far past its page)
// costs what shows: only the tiles that can reach the canvas are drawn, on the
// grid that starts at the area's corner, and they give the pixels the whole
// fill would.
TEST_F(PatternFillTest, AFillFarLargerThanItsCanvasDrawsWhatShowsOnItsOwnGrid)
{
    // 86 by 43 pixel tiles; besides the lattice grains, a thick line that starts a
    // whole tile left of its cell, so cells off the canvas reach into it.
    const QByteArray bytes =
        latticeLibrary(1500, 750).replace("</PATTERN></PATTERNS>",
                                          "<LINE><LINEWIDTH>5</LINEWIDTH><VERTICES><VERTEX X=\"-1500\" Y=\"375\"/>"
                                          "<VERTEX X=\"100\" Y=\"375\"/></VERTICES></LINE></PATTERN></PATTERNS>");
    load(bytes);
    const Pattern_Rec fill = MakePatternRec(1, 3.0, 0xFFFFFF, 0x000000, 1);
    const int far = 1000000;
    struct Case {
        const char *what;
        TRect huge;  // the area as given
        TRect close; // the same grid, a few tiles around the canvas
        bool callerClip;
    } cases[] = {
        {"reaching far on every side", {-86 * far + 5, -43 * far + 7, 86 * far, 43 * far},
         {-86 * 3 + 5, -43 * 3 + 7, 600, 600}, false},
        {"inside a caller's clip", {-86 * far + 5, -43 * far + 7, 86 * far, 43 * far},
         {-86 * 3 + 5, -43 * 3 + 7, 600, 600}, true},
        {"from the canvas on", {30, 20, 86 * far, 43 * far}, {30, 20, 600, 600}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        image.fill(kUntouched);
        paint([&](TCanvas &canvas) {
            if (c.callerClip)
                canvas.IntersectClip(100, 50, 300, 250);
            library.Draw_Pattern(canvas, fill, c.huge, false, false, 96, 96);
        });
        // The reference: the close area on a canvas that shows all of it, moved so
        // that the first canvas is its part from (300, 300).
        QImage whole(1000, 1000, QImage::Format_RGB32);
        whole.fill(kUntouched);
        {
            QPainter painter(&whole);
            TCanvas canvas(painter);
            if (c.callerClip)
                canvas.IntersectClip(400, 350, 600, 550);
            const TRect moved{c.close.Left + 300, c.close.Top + 300, c.close.Right + 300, c.close.Bottom + 300};
            library.Draw_Pattern(canvas, fill, moved, false, false, 96, 96);
        }
        EXPECT_EQ(test::ImageDifferences(image, whole.copy(300, 300, 400, 400)), "");
        EXPECT_GT(test::CountColour(image, kBlack.rgb()), 100);
    }
}
} // namespace
} // namespace wm
