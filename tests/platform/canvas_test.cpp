#include "platform/canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace wm {
namespace {

struct Surface {
    QImage image{40, 40, QImage::Format_RGB32};
    Surface() { image.fill(Qt::white); }
    bool black(int x, int y) const { return image.pixel(x, y) == qRgb(0, 0, 0); }
    QRgb at(int x, int y) const { return image.pixel(x, y); }
    // The bounding box of the non-white pixels.
    QRect ink() const
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
};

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
             const QPoint tri[3] = {{10, 10}, {11, 16}, {12, 10}};
             c.Brush.Color = Qt::black;
             c.Polygon(tri, 3);
         },
         QRect(10, 10, 3, 7)},
    };
    for (const Case &c : cases) {
        Surface s;
        {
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
    EXPECT_TRUE(s.black(11, 8));
    EXPECT_FALSE(s.black(6, 6)) << "a clear brush leaves the inside alone";
}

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
    EXPECT_TRUE(s.black(15, 5));
    EXPECT_FALSE(s.black(5, 5));
    EXPECT_FALSE(s.black(25, 30)) << "the outer clip is back after the restore";
}

TEST(Canvas, MonoBrushPaintsZeroBitsInTheTextColour)
{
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
    int lowest = -1;
    int leftmost = 1000;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                lowest = std::max(lowest, y);
                leftmost = std::min(leftmost, x);
            }
    EXPECT_EQ(lowest, 39) << "capital letters end on the baseline";
    EXPECT_GE(leftmost, 10);
    EXPECT_LE(leftmost, 13);

    EXPECT_EQ(FontPixelSize(font.Name, -20, 0), 20);
    EXPECT_EQ(FontPixelSize(font.Name, 0, 0), 16);
    const int cell = metrics.ascent() + metrics.descent();
    EXPECT_NEAR(FontPixelSize(font.Name, cell, 0), 20, 1) << "a positive height is the cell height";
}

} // namespace
} // namespace wm
