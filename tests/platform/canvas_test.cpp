/*
 * Draws through TCanvas onto Qt images and into a PDF, then reads back the pixels, colours and
 * words that came out. A canvas wraps a QPainter and works from its Pen, Brush, Font and TextAlign
 * fields, so a test sets fields, calls a drawing method and probes the result. The first tests pin
 * edges, clips, pattern brushes and fonts on small images. The band test draws one function whole
 * and again in tiles, and needs equal pictures. The PDF test writes the same texts through the
 * canvas and straight onto the painter, then compares words and rendered pages.
 */
#include "platform/canvas.h"

#include "image_probes.h"

#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace wm {
namespace {

// A 40 by 40 white target for one drawing. RGB32 has no alpha, so a pixel can be compared directly
// with a qRgb value.
struct Surface {
    QImage image{40, 40, QImage::Format_RGB32};
    Surface() { image.fill(Qt::white); }
    bool black(int x, int y) const { return image.pixel(x, y) == qRgb(0, 0, 0); }
    QRgb at(int x, int y) const { return image.pixel(x, y); }
    // The bounding box of the non-white pixels.
    QRect ink() const
    {
        // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so the
        // origin is not drawn into the box by accident. An image without ink returns the null
        // rectangle.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
};

// Pins the half-open rule: the right and bottom coordinates are the first ones not painted.
// FillRect(5, 6, 15, 10) inks columns 5 to 14 and rows 6 to 9, a box of 10 by 4. A line leaves out
// its end point whichever way it runs: 3 to 13 inks columns 3 to 12, while 13 to 3 inks 13 down to
// 4, so the backward box starts at 4.
TEST(Canvas, ShapesLeaveOutTheirRightAndBottomEdge)
{
    struct Case {
        const char *what;
        std::function<void(TCanvas &)> draw;
        QRect expected;
    } cases[] = {
        {"fill", [](TCanvas &c) { c.Brush.Color = Qt::black; c.FillRect(5, 6, 15, 10); }, QRect(5, 6, 10, 4)},
        {"rectangle", [](TCanvas &c) { c.Brush.Style = bsClear; c.Rectangle(2, 3, 12, 9); }, QRect(2, 3, 10, 6)},
        {"ellipse", [](TCanvas &c) { c.Brush.Color = Qt::black; c.Ellipse(10, 10, 30, 20); }, QRect(10, 10, 20, 10)},
        {"line", [](TCanvas &c) { c.MoveTo(3, 4); c.LineTo(13, 4); }, QRect(3, 4, 10, 1)},
        {"vertical line", [](TCanvas &c) { c.MoveTo(7, 2); c.LineTo(7, 12); }, QRect(7, 2, 1, 10)},
        {"pixel", [](TCanvas &c) { c.SetPixel(9, 9, Qt::black); }, QRect(9, 9, 1, 1)},
        {"backward line", [](TCanvas &c) { c.MoveTo(13, 4); c.LineTo(3, 4); }, QRect(4, 4, 10, 1)},
        {"backward diagonal", [](TCanvas &c) { c.MoveTo(20, 20); c.LineTo(10, 10); }, QRect(11, 11, 10, 10)},
        {"small ellipse", [](TCanvas &c) { c.Ellipse(5, 5, 7, 7); }, QRect(5, 5, 2, 2)},
        {"sharp triangle",
         [](TCanvas &c) {
             // A polygon does include its far vertices: columns 10 to 12 and rows 10 to 16 make 3
             // by 7. The narrow tip at (11, 16) also shows that the outline's join does not spike
             // out below row 16.
             const QPoint tri[3] = {{10, 10}, {11, 16}, {12, 10}};
             c.Brush.Color = Qt::black;
             c.Polygon(tri, 3);
         },
         QRect(10, 10, 3, 7)},
    };
    for (const Case &c : cases) {
        // A new surface for each case, since ink() would otherwise join the boxes of earlier
        // shapes.
        Surface s;
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&s.image);
            TCanvas canvas(painter);
            c.draw(canvas);
        }
        EXPECT_EQ(s.ink(), c.expected) << c.what;
    }

    Surface s;
    {
        QPainter painter(&s.image);
        TCanvas canvas(painter);
        canvas.Brush.Style = bsClear;
        canvas.Rectangle(2, 3, 12, 9);
    }
    // The rectangle covers columns 2 to 11 and rows 3 to 8, so (11, 8) is its last corner pixel,
    // drawn by the default pen.
    EXPECT_TRUE(s.black(11, 8));
    EXPECT_FALSE(s.black(6, 6)) << "a clear brush leaves the inside alone";
}

// The second clip may only narrow the first: columns 0 to 19 met with 10 to 39 leave 10 to 19, in
// rows 0 to 9. After the restore, the one-row fill at row 30 reaches columns 0 to 19 again.
// Together the two fills span 20 columns and rows 0 to 30, which is the expected box of 20 by 31.
TEST(Canvas, ClipIsIntersectedAndRestored)
{
    Surface s;
    QPainter painter(&s.image);
    TCanvas canvas(painter);
    canvas.Brush.Color = Qt::black;
    canvas.IntersectClip(0, 0, 20, 40);
    const TClipState outer = canvas.SaveClip();
    canvas.IntersectClip(10, 0, 40, 10);
    canvas.FillRect(0, 0, 40, 40);
    canvas.RestoreClip(outer);
    canvas.FillRect(0, 30, 40, 31);
    painter.end();
    EXPECT_EQ(s.ink(), QRect(0, 0, 20, 31));
    // Column 15 lies in both clips. Column 5 lies only in the outer one, so the first fill must
    // not have reached it.
    EXPECT_TRUE(s.black(15, 5));
    EXPECT_FALSE(s.black(5, 5));
    EXPECT_FALSE(s.black(25, 30)) << "the outer clip is back after the restore";
}

TEST(Canvas, MonoBrushPaintsZeroBitsInTheTextColour)
{
    // The high bit is the leftmost pixel. 0x0F therefore gives four zero bits, painted in the font
    // colour, then four set bits, painted in the brush colour; the 0xFF rows are brush colour
    // throughout.
    const unsigned char rows[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF};
    Surface s;
    {
        QPainter painter(&s.image);
        TCanvas canvas(painter);
        canvas.Brush.Bitmap = MonoBitmapFromRows(rows, 8, 8);
        canvas.Brush.Color = Qt::yellow;
        canvas.Font.Color = Qt::red;
        canvas.FillRect(0, 0, 16, 16);
    }
    EXPECT_EQ(s.at(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(s.at(4, 0), qRgb(255, 255, 0));
    EXPECT_EQ(s.at(8, 3), qRgb(255, 0, 0)) << "the tile repeats from the device origin";
    EXPECT_EQ(s.at(0, 4), qRgb(255, 255, 0));
}

// Changes one input of the pattern brush at a time between fills on the same canvas: first the
// font colour, then the brush colour, then the bitmap. A brush kept from the fill before would
// show up as an old colour or an old tile. The fills start at multiples of 8, so each begins at
// the first column of the tile.
TEST(Canvas, APatternBrushFollowsItsBitmapAndColoursFromFillToFill)
{
    const unsigned char left[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
    const unsigned char top[8] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    Surface s;
    QPainter painter(&s.image);
    TCanvas canvas(painter);
    canvas.Brush.Bitmap = MonoBitmapFromRows(left, 8, 8);
    canvas.Brush.Color = Qt::yellow;
    canvas.Font.Color = Qt::red;
    canvas.FillRect(0, 0, 8, 8);
    canvas.Font.Color = Qt::blue;
    canvas.FillRect(8, 0, 16, 8);
    canvas.Brush.Color = Qt::green;
    canvas.FillRect(16, 0, 24, 8);
    canvas.Brush.Bitmap = MonoBitmapFromRows(top, 8, 8);
    canvas.FillRect(24, 0, 32, 8);
    painter.end();
    // Pixel (28, 0) tells the two bitmaps apart. Its tile column is 4, which the left bitmap would
    // paint green and the top bitmap paints blue. The blue at (24, 0) and the green at (28, 4)
    // would come out the same with either.
    const struct Probe {
        QPoint at;
        QRgb colour;
    } probes[] = {
        {{0, 0}, qRgb(255, 0, 0)},  {{4, 0}, qRgb(255, 255, 0)}, {{8, 0}, qRgb(0, 0, 255)},
        {{12, 0}, qRgb(255, 255, 0)}, {{16, 0}, qRgb(0, 0, 255)}, {{20, 0}, qRgb(0, 255, 0)},
        {{24, 0}, qRgb(0, 0, 255)},  {{28, 0}, qRgb(0, 0, 255)}, {{28, 4}, qRgb(0, 255, 0)},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(s.at(p.at.x(), p.at.y()), p.colour) << p.at.x() << ", " << p.at.y();
}

// A bitmap left in place would show through later brush settings. Tile pixel (0, 0) is a zero bit,
// so a surviving pattern would paint it red instead of blue, and would also fill the inside of the
// rectangle drawn with the clear brush.
TEST(Canvas, SolidAndClearBrushesDropThePatternBitmap)
{
    const unsigned char rows[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF};
    Surface s;
    {
        QPainter painter(&s.image);
        TCanvas canvas(painter);
        canvas.Font.Color = Qt::red;
        canvas.Brush.Bitmap = MonoBitmapFromRows(rows, 8, 8);
        canvas.SetSolidBrush(Qt::blue);
        canvas.FillRect(0, 0, 8, 8);
        canvas.Brush.Bitmap = MonoBitmapFromRows(rows, 8, 8);
        canvas.SetClearBrush();
        canvas.Rectangle(10, 0, 20, 10);
    }
    EXPECT_EQ(s.at(0, 0), qRgb(0, 0, 255)) << "no pattern bit in the font colour";
    EXPECT_EQ(s.at(15, 5), qRgb(255, 255, 255)) << "nothing filled inside the outline";
    EXPECT_EQ(s.at(10, 5), qRgb(0, 0, 0));
}

// With baseline alignment, y = 40 is the line under the letters, so the last inked row of a
// capital without a descender is 39. The left edge has a few pixels of play for the blank space
// the font puts before an H.
TEST(Canvas, TextSitsOnItsReferencePoint)
{
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvasFont font;
    font.Name = QStringLiteral("Liberation Sans");
    font.Height = -20;
    const QFontMetrics metrics(MakeQFont(font));
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.Font = font;
        canvas.Brush.Style = bsClear;
        canvas.TextAlign = taLeft | taBaseline;
        canvas.TextOut(10, 40, QStringLiteral("HH"));
    }
    // These starting values lie outside the accepted results, so an image without text fails the
    // checks.
    int lowest = -1;
    int leftmost = 1000;
    // Only pixels darker than mid grey count, which keeps faint smoothing at the glyph edges out
    // of the measurement.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                lowest = std::max(lowest, y);
                leftmost = std::min(leftmost, x);
            }
    EXPECT_EQ(lowest, 39) << "capital letters end on the baseline";
    EXPECT_GE(leftmost, 10);
    EXPECT_LE(leftmost, 13);

    // A negative height is the pixel size itself, and a height of 0 falls back to 16.
    EXPECT_EQ(FontPixelSize(font.Name, -20, 0), 20);
    EXPECT_EQ(FontPixelSize(font.Name, 0, 0), 16);
    // Ascent plus descent of the 20 pixel font is fed back as a positive height and must lead back
    // to about 20. One pixel of tolerance absorbs the rounding of the metrics.
    const int cell = metrics.ascent() + metrics.descent();
    EXPECT_NEAR(FontPixelSize(font.Name, cell, 0), 20, 1) << "a positive height is the cell height";
}

TEST(Canvas, MeasuresFollowEachChangeOfTheFont)
{
    // The canvas keeps its Qt font between texts: every change that sizes text must
    // still reach the measures and the drawing.
    QImage image(200, 60, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Font.Name = QStringLiteral("Liberation Sans");
    canvas.Font.Height = -12;
    const int small = canvas.TextWidth(QStringLiteral("Mudstone"));
    const int smallHeight = canvas.TextHeight(QStringLiteral("M"));
    canvas.Font.Height = -24;
    // Doubling the height should roughly double the width. Asking only for more than one and a
    // half times leaves room for glyph advances rounded to whole pixels.
    EXPECT_GT(canvas.TextWidth(QStringLiteral("Mudstone")), small + small / 2);
    EXPECT_GT(canvas.TextHeight(QStringLiteral("M")), smallHeight);
    canvas.Font.Height = -12;
    EXPECT_EQ(canvas.TextWidth(QStringLiteral("Mudstone")), small);
    canvas.Font.Style = fsBold;
    EXPECT_GT(canvas.TextWidth(QStringLiteral("Mudstone")), small);
    // Back to the state that gave the small width, so that the font name is the only difference in
    // the next check.
    canvas.Font.Style = 0;
    canvas.Font.Name = QStringLiteral("Liberation Mono");
    EXPECT_NE(canvas.TextWidth(QStringLiteral("Mudstone")), small);

    // Drawn text takes the font of its own call.
    const auto inkWidth = [&](int height) {
        image.fill(Qt::white);
        canvas.Font.Height = height;
        canvas.TextOut(2, 2, QStringLiteral("WWW"));
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right;
    };
    const int narrow = inkWidth(-10);
    EXPECT_GT(inkWidth(-20), narrow + narrow / 2);
    EXPECT_EQ(inkWidth(-10), narrow);
}

// ---- Bands of a larger page ----------------------------------------------------------

using TDrawing = std::function<void(TCanvas &)>;

// The page size that each band case is drawn on, whole and in tiles. Coordinates in the cases are
// page coordinates.
constexpr QSize kPage(120, 100);

QImage blankPage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage drawnWhole(const TDrawing &draw)
{
    QImage page = blankPage(kPage);
    QPainter painter(&page);
    TCanvas canvas(painter);
    draw(canvas);
    return page;
}

// The page drawn tile by tile, each tile on an image of its own with the canvas
// shifted onto it, the tiles put together again.
QImage drawnInTiles(const TDrawing &draw, QSize tile)
{
    QImage page = blankPage(kPage);
    for (int y0 = 0; y0 < kPage.height(); y0 += tile.height()) {
        for (int x0 = 0; x0 < kPage.width(); x0 += tile.width()) {
            // The last tile of a row or column is cut to what is left of the page. Tiles of 13 by
            // 9 end in one of 3 by 1, since 9 × 13 = 117 and 11 × 9 = 99.
            QImage part = blankPage(QSize(std::min(tile.width(), kPage.width() - x0),
                                          std::min(tile.height(), kPage.height() - y0)));
            {
                QPainter painter(&part);
                TCanvas canvas(painter);
                // After this, page point (x0, y0) falls on the first pixel of the part, so the
                // drawing function runs with unchanged page coordinates for each tile.
                canvas.SetBandOffset(x0, y0, kPage);
                draw(canvas);
            }
            QPainter copy(&page);
            copy.drawImage(x0, y0, part);
        }
    }
    return page;
}

void line(TCanvas &c, QPoint from, QPoint to)
{
    c.MoveTo(from.x(), from.y());
    c.LineTo(to.x(), to.y());
}

// Whatever depends on a starting point, such as the steps of a slanted line, the phase of dashes
// or the origin of a pattern, has to be reckoned from the page and not from the band. Otherwise
// neighbouring tiles would not meet and the picture would differ from the one drawn whole.
TEST(CanvasBand, BandsOfAPageStackUpToTheWholePage)
{
    // The zero and set bits form an X across an 8 by 8 tile. Bands of 1, 7 or 9 rows do not line
    // up with its 8 rows, so a pattern restarted in each band would show.
    const unsigned char rows[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    const QImage bitmap = MonoBitmapFromRows(rows, 8, 8);
    const auto pen = [](TCanvas &c, TPenStyle style, int width) {
        c.Pen.Style = style;
        c.Pen.Width = width;
        c.Pen.Color = Qt::darkBlue;
    };
    // Mixes steep, shallow and crossing segments with a diagonal step of a single pixel, and
    // touches the last row, 99.
    const std::vector<QPoint> zigzag = {{3, 2}, {90, 9}, {10, 40}, {11, 99}, {118, 31}, {60, 60}, {61, 61}, {5, 97}};
    const struct Case {
        const char *what;
        TDrawing draw;
    } cases[] = {
        {"thin solid lines both ways",
         [&](TCanvas &c) {
             pen(c, psSolid, 1);
             c.Polyline(zigzag.data(), int(zigzag.size()));
             line(c, {117, 95}, {2, 3});
             line(c, {40, 0}, {41, 100});
         }},
        {"a thin line from far off the page to far off it",
         [&](TCanvas &c) {
             pen(c, psSolid, 0);
             line(c, {-3000, -20000}, {4000, 31000});
             // Crosses the page near row 47: 60 - 30 × 70000 / 160000 is about 46.9 at column 0.
             // Shortening such a line to the band must not shift its slope or its steps.
             line(c, {70000, 60}, {-90000, 30});
         }},
        {"thin dotted and dashed lines both ways",
         [&](TCanvas &c) {
             for (TPenStyle style : {psDot, psDash, psDashDot, psDashDotDot}) {
                 pen(c, style, 1);
                 const int k = int(style) * 9;
                 line(c, {2, 5 + k}, {115, 60 + k});
                 line(c, {110, 2 + k}, {8, 90 - k});
                 line(c, {20 + k, 99}, {20 + k, 1});
             }
         }},
        {"thick lines solid and dashed",
         [&](TCanvas &c) {
             pen(c, psSolid, 5);
             c.Polyline(zigzag.data(), int(zigzag.size()));
             pen(c, psDash, 3);
             line(c, {110, 5}, {5, 80});
             pen(c, psSolid, 4);
             line(c, {30, 99}, {30, 2});
         }},
        {"rectangles, ellipses and polygons",
         [&](TCanvas &c) {
             pen(c, psSolid, 1);
             c.Brush.Color = Qt::yellow;
             c.Rectangle(5, 5, 60, 37);
             c.Ellipse(30, 20, 110, 93);
             pen(c, psSolid, 3);
             c.Brush.Color = Qt::green;
             c.Rectangle(70, 8, 115, 50);
             c.Ellipse(10, 60, 13, 63);
             pen(c, psSolid, 1);
             c.Brush.Color = Qt::cyan;
             c.Polygon(zigzag.data(), int(zigzag.size()));
             pen(c, psSolid, 2);
             // The edges cross one another, so the result also depends on how the inside of a
             // self-crossing outline is filled.
             const QPoint star[5] = {{60, 10}, {75, 95}, {20, 40}, {100, 40}, {45, 95}};
             c.Polygon(star, 5);
         }},
        {"pattern and hatch fills",
         [&](TCanvas &c) {
             c.Brush.Bitmap = bitmap;
             c.Brush.Color = Qt::yellow;
             c.Font.Color = Qt::red;
             c.FillRect(3, 3, 117, 50);
             c.Pen.Style = psClear;
             const QPoint tri[3] = {{5, 95}, {60, 45}, {115, 97}};
             c.Polygon(tri, 3);
             // Drops the pattern bitmap, so the hatch styles set next work on a brush without one.
             c.SetSolidBrush(Qt::magenta);
             for (TBrushStyle style : {bsHorizontal, bsDiagCross, bsBDiagonal}) {
                 c.Brush.Style = style;
                 const int k = int(style) * 13;
                 c.FillRect(k, 55, k + 30, 99);
             }
         }},
        {"text level and turned, with and without background",
         [&](TCanvas &c) {
             c.Font.Name = QStringLiteral("Liberation Sans");
             c.Font.Height = -13;
             c.Font.Color = Qt::black;
             c.SetSolidBrush(Qt::yellow);
             c.TextAlign = taLeft | taTop;
             c.TextOut(4, 6, QStringLiteral("Sandstone 12.5"));
             c.TextAlign = taCenter | taBaseline;
             c.TextOut(60, 50, QStringLiteral("gjpqy"));
             c.SetClearBrush();
             for (int turn : {-900, 900, 450}) {
                 c.Font.Orientation = turn;
                 c.TextAlign = taLeft | taBottom;
                 // Orientation is in tenths of a degree, and turn / 30 keeps the three texts
                 // apart: -900, 900 and 450 start at x = 30, 90 and 75.
                 c.TextOut(60 + turn / 30, 70, QStringLiteral("Depth"));
             }
             // Text partly off the page, and a larger italic whose glyphs lean out
             // past their advance.
             c.Font.Orientation = 0;
             c.TextAlign = taLeft | taTop;
             c.TextOut(90, -6, QStringLiteral("top"));
             c.TextOut(-10, 92, QStringLiteral("base"));
             c.Font.Height = -22;
             c.Font.Style = fsItalic;
             c.TextAlign = taRight | taBaseline;
             c.TextOut(118, 96, QStringLiteral("fj"));
         }},
        {"clipped drawing",
         [&](TCanvas &c) {
             pen(c, psSolid, 1);
             c.Brush.Color = Qt::yellow;
             c.IntersectClip(10, 7, 100, 83);
             const TClipState outer = c.SaveClip();
             // Leaves columns 30 to 99 and rows 7 to 49 of the two clips. The restore below brings
             // back columns 10 to 99 and rows 7 to 82, so only the upper part of the patterned
             // rectangle shows.
             c.IntersectClip(30, 0, 120, 50);
             c.Ellipse(0, 0, 120, 100);
             line(c, {0, 0}, {119, 99});
             c.RestoreClip(outer);
             c.Brush.Bitmap = bitmap;
             c.Rectangle(0, 60, 120, 100);
             c.RestoreClip(TClipState{});
             line(c, {119, 0}, {0, 99});
             // A clip set on the painter behind the canvas's back, and not a rectangle. It is
             // given in page coordinates too, so the page-wide fill must come out as one blue
             // disc, 50 pixels across, over all tiles.
             c.Painter().setClipRegion(QRegion(20, 20, 50, 50, QRegion::Ellipse));
             c.SetSolidBrush(Qt::blue);
             c.FillRect(0, 0, 120, 100);
         }},
    };
    const QSize tiles[] = {{kPage.width(), 1}, {kPage.width(), 7}, {kPage.width(), 64}, {13, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage whole = drawnWhole(c.draw);
        // Two blank pages would match as well, so a case that draws nothing must stop here.
        ASSERT_NE(whole, blankPage(kPage)) << "the case draws something";
        for (const QSize tile : tiles) {
            SCOPED_TRACE(QStringLiteral("tiles of %1 x %2").arg(tile.width()).arg(tile.height()).toStdString());
            EXPECT_EQ(test::ImageDifferences(drawnInTiles(c.draw, tile), whole), "");
        }
    }
}

TEST(CanvasBand, LogicalDeviceRectIsTheImageSeenThroughTheBandOffset)
{
    QImage band = blankPage(QSize(50, 8));
    QPainter painter(&band);
    TCanvas canvas(painter);
    QRectF area;
    ASSERT_TRUE(LogicalDeviceRect(painter, area));
    EXPECT_EQ(area, QRectF(0, 0, 50, 8));
    // The result has the size of the image and is not cut to the page size given here: it starts
    // at column 3 and stays 50 wide, although the page is 50 wide as well.
    canvas.SetBandOffset(3, 4000, QSize(50, 9000));
    ASSERT_TRUE(LogicalDeviceRect(painter, area));
    EXPECT_EQ(area, QRectF(3, 4000, 50, 8));
    EXPECT_EQ(canvas.BandOffset(), QPoint(3, 4000));
    painter.end();
    EXPECT_FALSE(LogicalDeviceRect(painter, area)) << "a painter that is not drawing shows nothing";
}

// A PDF keeps text as text: what the clip hides still turns up in a search or a
// copy. So only what shows is drawn there: nothing of a text whose ink lies
// outside the clip or the page, the characters that show of a level one the
// clip cuts across, a line cut along (or turned) whole, and the page looks as it
// did with every character drawn.
TEST(CanvasText, APdfHoldsTheTextItsClipShowsAndNoMore)
{
    // The words and the rendered pages come from these external programs, so without either one
    // the test is skipped and does not fail.
    for (const char *tool : {"pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    TCanvasFont font;
    font.Name = QStringLiteral("Liberation Sans");
    font.Height = -40;
    const QFontMetrics m(MakeQFont(font));
    // The advance of everything before the first occurrence of part. A part that does not occur
    // gives the whole text's advance, because left() with a negative count returns the full
    // string.
    const auto upTo = [&](const QString &text, const QString &part) {
        return m.horizontalAdvance(text.left(text.indexOf(part)));
    };
    // The clip ends 3 units after "Echo", within the space, so no ink of "Foxtrot" shows.
    const QString cutRight = QStringLiteral("Echo Foxtrot Golf");
    // The clip starts 3 units before "Juliet", again within a space.
    const QString cutLeft = QStringLiteral("Hotel India Juliet");
    // Runs upward from (300, 1900), and the clip reaches only just past "Mike". All three words
    // are still expected, since a turned text is written whole as soon as some of it shows.
    const QString turned = QStringLiteral("Mike November Oscar");
    // No word occurs in two cases, so finding one in the text of the whole page points to a single
    // case. In the case showing only top rows, the clip ends half an ascent above the baseline at
    // 900: an ascent of 36 gives a height of 900 - 18 - 800 = 82. It cuts along the line, so both
    // words stay.
    const struct Case {
        const char *what;
        QString text;
        QPoint at;
        int orientation;
        QRect clip; // of the page when null
        QStringList shown, hidden;
    } cases[] = {
        {"above its clip", QStringLiteral("Alpha Bravo"), {100, 100}, 0, QRect(0, 150, 2000, 100), {},
         {QStringLiteral("Alpha"), QStringLiteral("Bravo")}},
        {"beside its column", QStringLiteral("Charlie Delta"), {100, 300}, 0, QRect(1200, 200, 300, 200), {},
         {QStringLiteral("Charlie"), QStringLiteral("Delta")}},
        {"cut by its column's right edge", cutRight, {100, 500}, 0,
         QRect(0, 400, 100 + upTo(cutRight, QStringLiteral(" Foxtrot")) + 3, 200), {QStringLiteral("Echo")},
         {QStringLiteral("Foxtrot"), QStringLiteral("Golf")}},
        {"cut by its column's left edge", cutLeft, {100, 700}, 0,
         QRect(100 + upTo(cutLeft, QStringLiteral("Juliet")) - 3, 600, 2000, 200), {QStringLiteral("Juliet")},
         {QStringLiteral("Hotel"), QStringLiteral("India")}},
        {"its top rows shown", QStringLiteral("Kilo Lima"), {100, 900}, 0, QRect(0, 800, 2000, 900 - m.ascent() / 2 - 800),
         {QStringLiteral("Kilo"), QStringLiteral("Lima")}, {}},
        {"turned upright, its start shown", turned, {300, 1900}, 900,
         QRect(0, 1900 - upTo(turned, QStringLiteral(" November")) - 3, 2000, 200),
         {QStringLiteral("Mike"), QStringLiteral("November"), QStringLiteral("Oscar")}, {}},
        {"turned upright, beside its clip", QStringLiteral("Sierra Tango"), {1800, 1900}, 900,
         QRect(1000, 1500, 300, 400), {}, {QStringLiteral("Sierra"), QStringLiteral("Tango")}},
        {"above the page", QStringLiteral("Papa"), {100, -200}, 0, QRect(), {}, {QStringLiteral("Papa")}},
        {"inside its clip", QStringLiteral("Quebec Romeo"), {700, 1100}, 0, QRect(600, 1000, 1000, 200),
         {QStringLiteral("Quebec"), QStringLiteral("Romeo")}, {}},
    };
    QTemporaryDir dir;
    // The cases drawn through the canvas, and with every character straight onto the
    // painter under the same clip.
    const auto write = [&](const QString &name, bool throughCanvas) {
        const QString file = dir.filePath(name);
        QPdfWriter pdf(file);
        // Painter units are 300 to the inch, and the pages are rendered at 300 further down, so a
        // unit matches a pixel. With zero margins the origin is the corner of the sheet.
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        pdf.setPageMargins(QMarginsF());
        // Declared after the writer and so destroyed before it: the PDF is finished by the time
        // the lambda returns its file name.
        QPainter painter(&pdf);
        TCanvas canvas(painter);
        canvas.Font = font;
        canvas.Brush.Style = bsClear;
        canvas.TextAlign = taLeft | taBaseline;
        for (const Case &c : cases) {
            canvas.Font.Orientation = c.orientation;
            // Each case replaces the clip of the one before. A null rectangle turns clipping off,
            // which leaves only the page edge to hide the text.
            if (c.clip.isNull())
                painter.setClipping(false);
            else
                painter.setClipRect(c.clip);
            if (throughCanvas) {
                canvas.TextOut(c.at.x(), c.at.y(), c.text);
                continue;
            }
            // Undoes the shift and turn after each text, so that the next case's clip and position
            // are again read in page coordinates.
            painter.save();
            painter.translate(c.at);
            // QPainter turns clockwise for positive angles while Orientation counts tenths of a
            // degree the other way, so 900 becomes -90. Shifting first makes the text turn about
            // its reference point.
            painter.rotate(-c.orientation / 10.0);
            painter.setFont(MakeQFont(canvas.Font));
            painter.setPen(Qt::black);
            painter.drawText(QPoint(0, 0), c.text);
            painter.restore();
        }
        return file;
    };
    const QString drawn = write(QStringLiteral("canvas.pdf"), true);
    const QString whole = write(QStringLiteral("whole.pdf"), false);
    const QString text = test::PdfPageText(drawn, 1, dir.filePath(QStringLiteral("canvas.txt")));
    const QString wholeText = test::PdfPageText(whole, 1, dir.filePath(QStringLiteral("whole.txt")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &word : c.shown)
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in: " << text.toStdString();
        for (const QString &word : c.hidden) {
            EXPECT_FALSE(text.contains(word)) << word.toStdString() << " in: " << text.toStdString();
            // The word must be present when drawn straight onto the painter, which shows that its
            // absence above is the canvas's doing and not the clip's. The text above the page is
            // exempt, as its position alone may keep it out of the extracted text.
            EXPECT_TRUE(wholeText.contains(word) || c.at.y() < 0) << "the clip alone hides " << word.toStdString();
        }
    }
    const QList<QImage> pages = test::PdfPages(drawn, dir.filePath(QStringLiteral("canvas")), 300);
    const QList<QImage> wholePages = test::PdfPages(whole, dir.filePath(QStringLiteral("whole")), 300);
    // Stops the test before the pages are indexed below.
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(wholePages.size(), 1);
    // Keeps two empty pages from passing as equal.
    EXPECT_GT(test::CountInk(pages[0]), 1000);
    EXPECT_EQ(test::ImageDifferences(pages[0], wholePages[0]), "");
}

} // namespace
} // namespace wm
