#include "foundation/hsv_color_conversion.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <memory>

namespace wm {
namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// TColor (0x00BBGGRR) as the 0x00RRGGBB of an image pixel.
QRgb rgbOf(TColor c) { return ToQColor(c).rgb() & 0xFFFFFF; }

class Surface {
public:
    Surface(int w = 200, int h = 100) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<TCanvas>(*painter);
    }
    QRgb at(int x, int y)
    {
        if (painter->isActive())
            painter->end();
        return image.pixel(x, y) & 0xFFFFFF;
    }
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
};

// A surface of 200 by 8 pixels that only counts the rectangles filled on it.
class TCountingEngine final : public QPaintEngine {
public:
    TCountingEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawRects(const QRect *, int count) override { rects += count; }
    void drawRects(const QRectF *, int count) override { rects += count; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return User; }
    int rects = 0;
};

class TCountingSurface final : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable TCountingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 200;
        case PdmHeight: return 8;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmWidthMM: return 53;
        case PdmHeightMM: return 2;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

TEST(HSVColorConversion, ConvertsBetweenRGBAndHSV)
{
    struct Case {
        TColor color;
        int hue, saturation, value;
        bool comesBack; // HSVToRGB gives the colour back exactly
    };
    const Case cases[] = {
        {0xFFFFFF, 0, 0, 255, true},     // white: no hue, no saturation
        {0x000000, 0, 0, 0, true},
        {kRed, 0, 255, 255, true},       // red is tested first
        {kGreen, 120, 255, 255, true},
        {kBlue, 240, 255, 255, true},
        {0xFF00FF, 300, 255, 255, true}, // magenta: a negative quotient, 360 added
        // r 32, g 64, b 128: 240 + 60 * (32 - 64) / 96 = 220; 96 * 255 / 128 rounded.
        {0x804020, 220, 191, 128, false},
    };
    for (const Case &c : cases) {
        int h = -1, s = -1, v = -1;
        RGBToHSV(c.color, h, s, v);
        EXPECT_EQ(h, c.hue) << std::hex << c.color;
        EXPECT_EQ(s, c.saturation) << std::hex << c.color;
        EXPECT_EQ(v, c.value) << std::hex << c.color;
        if (c.comesBack) {
            EXPECT_EQ(HSVToRGB(h, s, v), c.color) << std::hex << c.color;
        }
    }

    EXPECT_EQ(HSVToRGB(0, 0, 128), 0x808080);
    EXPECT_EQ(HSVToRGB(77, 0, 300), 0x2C2C2C) << "a grey takes the value's low byte";
    EXPECT_EQ(HSVToRGB(360, 255, 255), HSVToRGB(0, 255, 255));
    EXPECT_EQ(HSVToRGB(480, 200, 180), HSVToRGB(120, 200, 180));
    EXPECT_EQ(HSVToRGB(120, 400, -5), HSVToRGB(120, 255, 0)) << "saturation and value held to 0..255";
    // Just below 0 the hue is taken round the circle; -60 and less is black.
    EXPECT_EQ(HSVToRGB(-30, 255, 255), HSVToRGB(330, 255, 255));
    EXPECT_EQ(HSVToRGB(-60, 255, 255), clBlack);
    EXPECT_EQ(HSVToRGB(-200, 255, 255), clBlack);
}

TEST(HSVColorConversion, RampRunsLinearlyInHueAndContinuesPastItsWidth)
{
    Surface s;
    TDrawHSV ramp(*s.canvas, kRed, kBlue, 100, true);
    EXPECT_EQ(ramp.H1, 0);
    EXPECT_EQ(ramp.H2, 240);
    EXPECT_EQ(ramp.HR, 240);
    EXPECT_EQ(ramp.GetColor(0), kRed);
    EXPECT_EQ(ramp.GetColor(50), kGreen) << "red to blue runs through green, not through magenta";
    EXPECT_EQ(ramp.GetColor(100), kBlue);
    EXPECT_EQ(ramp.GetColor(150), kRed) << "continued to hue 360, which wraps";

    // Saturation and value ramp too, held to 0..255 beyond the end.
    TDrawHSV grey(*s.canvas, 0x000000, 0x646464, 10, true);
    EXPECT_EQ(grey.GetColor(5), 0x323232);
    EXPECT_EQ(grey.GetColor(100), 0xFFFFFF) << "the value is held at 255 beyond the end";

    TDrawHSV none(*s.canvas, kRed, kBlue, 0, true);
    EXPECT_EQ(none.GetColor(0), kRed);
    EXPECT_EQ(none.GetColor(37), kRed) << "a ramp of no width is its start colour";
}

TEST(HSVColorConversion, DrawRectPaintsColumnsInclusiveOfTheRightEdgeInEitherDirection)
{
    Surface s;
    s.canvas->Pen.Width = 6; // a wide pen would spill its caps past the rectangle
    TDrawHSV ramp(*s.canvas, kRed, kBlue, 100, true);
    ramp.DrawRect(TRect{10, 10, 160, 40});
    EXPECT_EQ(s.canvas->Pen.Width, 6);
    EXPECT_EQ(s.at(60, 9), 0xFFFFFFu);
    EXPECT_EQ(s.at(10, 10), rgbOf(kRed));
    EXPECT_EQ(s.at(60, 39), rgbOf(kGreen));
    EXPECT_EQ(s.at(110, 20), rgbOf(kBlue));
    EXPECT_EQ(s.at(160, 20), rgbOf(kRed)) << "the right column is painted, the ramp continued";
    EXPECT_EQ(s.at(161, 20), 0xFFFFFFu);
    EXPECT_EQ(s.at(60, 40), 0xFFFFFFu) << "the bottom row is left out";
    EXPECT_EQ(s.at(9, 20), 0xFFFFFFu);

    Surface t;
    TDrawHSV back(*t.canvas, kRed, kBlue, 100, false);
    back.DrawRect(TRect{10, 10, 110, 40});
    EXPECT_EQ(t.at(110, 20), rgbOf(kRed)) << "right to left: the start colour at the right edge";
    EXPECT_EQ(t.at(10, 20), rgbOf(kBlue));
    back.DrawRect(TRect{50, 50, 40, 60});
    EXPECT_EQ(t.at(45, 55), 0xFFFFFFu) << "nothing for a rectangle whose right lies left of its left";
}

TEST(HSVColorConversion, WideRampShowsTheColoursOfTheWholeRampThroughAnyWindow)
{
    // A ramp far wider than any page, seen on a small surface through its clip or
    // its edges, against the same ramp drawn whole into an image that holds it.
    constexpr int kWide = 100000;
    constexpr int kShift = 40000; // the surface shows the ramp from this column on
    const struct {
        const char *what;
        bool leftToRight;
        QRect clip; // empty: none
    } cases[] = {
        {"left to right, clipped", true, QRect(QPoint(20, 0), QPoint(179, 9))},
        {"right to left, clipped", false, QRect(QPoint(20, 0), QPoint(179, 9))},
        {"left to right, the surface's edges", true, QRect()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Surface whole(kWide + 1, 8);
        TDrawHSV(*whole.canvas, kRed, kBlue, 1000, c.leftToRight).DrawRect(TRect{0, 2, kWide, 6});

        Surface s(200, 8);
        if (!c.clip.isEmpty())
            s.canvas->IntersectClip(c.clip.left(), c.clip.top(), c.clip.right() + 1, c.clip.bottom() + 1);
        TDrawHSV ramp(*s.canvas, kRed, kBlue, 1000, c.leftToRight);
        ramp.DrawRect(TRect{-kShift, 2, kWide - kShift, 6});
        // The pen ends as if every column had been drawn.
        EXPECT_EQ(s.canvas->Pen.Color, ToQColor(ramp.GetColor(c.leftToRight ? kWide : 0)));
        EXPECT_EQ(s.canvas->PenPos(), QPoint(kWide - kShift, 6));
        for (int x = 0; x < 200; ++x) {
            const bool shown = c.clip.isEmpty() || (x >= c.clip.left() && x <= c.clip.right());
            EXPECT_EQ(s.at(x, 4), shown ? whole.at(x + kShift, 4) : 0xFFFFFFu) << x;
        }
    }
}

TEST(HSVColorConversion, WideRampPaintsOnlyTheColumnsThatCanShow)
{
    const struct {
        const char *what;
        int clipLeft, clipRight; // clipRight < clipLeft: no clip
        int most;                // columns painted at the most, a few spare for rounding
    } cases[] = {
        {"the surface's edges", 0, -1, 200 + 4},
        {"a clip inside", 20, 180, 160 + 4},
        {"a clip off the ramp", -40, -20, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TCountingSurface surface;
        QPainter painter(&surface);
        TCanvas canvas(painter);
        if (c.clipRight >= c.clipLeft)
            canvas.IntersectClip(c.clipLeft, 0, c.clipRight, 8);
        TDrawHSV(canvas, kRed, kBlue, 1000, true).DrawRect(TRect{0, 2, 1000000, 6});
        painter.end();
        EXPECT_LE(surface.engine.rects, c.most);
    }
}

TEST(HSVColorConversion, OneColorRectTakesTheColourAtItsWidth)
{
    Surface s;
    TDrawHSV ramp(*s.canvas, kRed, kBlue, 100, true);
    ramp.DrawOneColorRect(TRect{20, 20, 70, 60});
    EXPECT_EQ(s.at(20, 20), rgbOf(kGreen));
    EXPECT_EQ(s.at(69, 59), rgbOf(kGreen));
    EXPECT_EQ(s.at(45, 40), rgbOf(kGreen));
    EXPECT_EQ(s.at(70, 40), 0xFFFFFFu);
}

TEST(HSVColorConversion, PolygonFillsAreClippedToThePolygon)
{
    // A triangle with its right angle at the bottom left.
    const QVector<QPoint> triangle{{10, 10}, {110, 90}, {10, 90}};
    Surface s;
    TDrawHSV ramp(*s.canvas, kRed, kBlue, 100, true);
    ramp.DrawPolygon(triangle, TRect{10, 0, 110, 100});
    EXPECT_FALSE(s.painter->hasClipping()) << "no clip before, none after";
    EXPECT_EQ(s.at(20, 80), rgbOf(HSVToRGB(24, 255, 255)));
    EXPECT_EQ(s.at(100, 20), 0xFFFFFFu) << "outside the triangle";

    // Rows: each row that the outline crosses takes the colour at the crossing.
    Surface v;
    TDrawHSV rows(*v.canvas, kRed, kBlue, 100, true);
    rows.DrawPolygonVertical(triangle, TRect{10, 0, 110, 100}, false);
    EXPECT_FALSE(v.painter->hasClipping());
    // Row 50 crosses the slanted edge at x = 60: green, inside the triangle only.
    EXPECT_EQ(v.at(15, 50), rgbOf(kGreen));
    EXPECT_EQ(v.at(100, 50), 0xFFFFFFu);
    EXPECT_EQ(v.at(15, 5), 0xFFFFFFu) << "rows the outline does not reach stay empty";

    Surface f;
    TDrawHSV whole(*f.canvas, kRed, kBlue, 100, true);
    whole.DrawPolygonVertical(triangle, TRect{10, 0, 110, 100}, true);
    EXPECT_EQ(f.at(100, 50), rgbOf(kGreen)) << "FillRect paints the whole width of the row";
    EXPECT_EQ(f.at(110, 50), 0xFFFFFFu) << "the line leaves out its end pixel";
    EXPECT_EQ(f.at(100, 5), 0xFFFFFFu);
}

// A ramp drawn inside a clipped column: the column's clip holds for the ramp and
// is in force again afterwards, so nothing drawn later spills out of the column,
// and later drawing is no longer held to the polygon.
TEST(HSVColorConversion, PolygonFillsGiveTheCallersClipBack)
{
    const QVector<QPoint> triangle{{10, 10}, {110, 90}, {10, 90}};
    const TRect r{10, 0, 110, 100};
    for (const bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "DrawPolygonVertical" : "DrawPolygon");
        Surface s;
        s.canvas->IntersectClip(0, 0, 50, 100); // the column: x 0 to 49
        const QRegion column = s.painter->clipRegion();
        TDrawHSV ramp(*s.canvas, kRed, kBlue, 100, true);
        if (rows)
            ramp.DrawPolygonVertical(triangle, r, false);
        else
            ramp.DrawPolygon(triangle, r);
        // The colour at (30, 60): of its column, or of where row 60 meets the outline.
        const int position = rows ? BoundaryXAt(triangle, 60, r.Left, r.Right) - r.Left : 30 - r.Left;
        ASSERT_TRUE(s.painter->hasClipping());
        EXPECT_EQ(s.painter->clipRegion(), column);
        // Drawing after the ramp: held to the column, no longer to the triangle.
        s.canvas->SetSolidBrush(Qt::black);
        s.canvas->FillRect(0, 0, 200, 8);
        EXPECT_EQ(s.at(30, 60), rgbOf(ramp.GetColor(position)));
        EXPECT_EQ(s.at(55, 60), 0xFFFFFFu) << "the triangle reaches here, the column does not";
        EXPECT_EQ(s.at(40, 4), 0u) << "outside the triangle, inside the column";
        EXPECT_EQ(s.at(60, 4), 0xFFFFFFu) << "outside the column";
    }
}

TEST(HSVColorConversion, BoundaryTakesTheFirstEdgeInOrder)
{
    // A curve with repeated rows, running back up once (an upward edge that is
    // passed over), as fills see it: origin, points, origin.
    const QVector<QPoint> curve{{0, 10}, {40, 10}, {60, 30}, {20, 30}, {80, 50},
                                {30, 20}, {90, 70}, {0, 70}};
    const int left = 0, right = 100;
    struct Case {
        int y, x;
    };
    const Case cases[] = {
        {10, 0},    // the first point is on the row
        {20, 50},   // the edge (40,10)-(60,30) crosses first; (30,20) comes later
        {30, 60},   // (60,30) is the second point of an edge before (20,30)
        {40, 50},   // (20,30)-(80,50) crosses at 50
        {45, 65},
        {60, 78},   // (80,50)-(30,20) runs up and is passed over; (30,20)-(90,70) at 30 + 60 * 40/50
        {70, 90},
        {5, NoBoundaryX},
        {80, NoBoundaryX},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BoundaryXAt(curve, c.y, left, right), c.x) << "row " << c.y;
    const QVector<int> rows = BoundaryXRows(curve, 0, 90, left, right);
    ASSERT_EQ(rows.size(), 91);
    for (int y = 0; y <= 90; ++y)
        EXPECT_EQ(rows[y], BoundaryXAt(curve, y, left, right)) << "row " << y;
    EXPECT_TRUE(BoundaryXRows(curve, 10, 9, left, right).isEmpty());
}

TEST(HSVColorConversion, BoundaryOnTheColumnEdgeCountsBeyondItDoesNot)
{
    // A curve held at the right edge (100) and one beyond it (130).
    const QVector<QPoint> atEdge{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    EXPECT_EQ(BoundaryXAt(atEdge, 25, 0, 100), 100);
    const QVector<QPoint> beyond{{0, 0}, {130, 0}, {130, 50}, {0, 50}};
    EXPECT_EQ(BoundaryXAt(beyond, 25, 0, 100), NoBoundaryX);
    // The first crossing edge decides: a later edge inside the column is not asked.
    const QVector<QPoint> first{{0, 0}, {130, 0}, {130, 50}, {50, 0}, {50, 50}};
    EXPECT_EQ(BoundaryXAt(first, 25, 0, 100), NoBoundaryX);
    EXPECT_EQ(BoundaryXRows(first, 25, 25, 0, 100).value(0), NoBoundaryX);
}

} // namespace
} // namespace wm
