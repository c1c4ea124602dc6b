/*
 * Checks the stock fill bitmaps at two levels: the stored bits of each image, and the pixels a
 * canvas produces when one of them serves as a brush. The second test depends on what the first
 * establishes, that index 0 is black and index 1 white, since the brush replaces those two with
 * chosen colours.
 */
#include "resources/stock_bitmaps.h"

#include "platform/canvas.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>

namespace wm {
namespace {

TEST(StockBitmaps, AreBitExactMonochromeEightByEight)
{
    struct Case {
        TStockBitmap index;
        std::array<unsigned char, 8> rows;
    };
    const Case cases[] = {
        {sbGranite, {0x4E, 0xCF, 0xFC, 0xE4, 0x27, 0x3F, 0xF3, 0x72}},
        {sbLimestone, {0x00, 0x7F, 0x7F, 0x7F, 0x00, 0xF7, 0xF7, 0xF7}},
        {sbSand, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.index));
        const QImage &bitmap = StockBitmaps()[std::size_t(c.index)];
        ASSERT_EQ(bitmap.format(), QImage::Format_Mono);
        ASSERT_EQ(bitmap.size(), QSize(8, 8));
        // The colour table must have both entries before they are read below.
        ASSERT_GE(bitmap.colorCount(), 2);
        EXPECT_EQ(QColor(bitmap.color(0)), QColor(Qt::black));
        EXPECT_EQ(QColor(bitmap.color(1)), QColor(Qt::white));
        // The highest bit is the leftmost pixel: x = 0 reads bit 7 and x = 7 reads bit 0.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(bitmap.pixelIndex(x, y), (c.rows[std::size_t(y)] >> (7 - x)) & 1) << x << "," << y;
    }
}

TEST(StockBitmaps, LimestoneBrushShowsStaggeredBricksInTheChosenTint)
{
    const QColor joint(128, 0, 0);
    const QColor brick(255, 255, 192);
    // Sixteen pixels each way take two tiles across and two down, so the repeat is tested too. The
    // green matches neither expected colour and would reveal a pixel left unpainted.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        // The font colour replaces the bitmap's black pixels and the brush colour its white ones.
        canvas.Font.Color = joint;
        canvas.Brush.Color = brick;
        canvas.Brush.Bitmap = StockBitmaps()[sbLimestone];
        canvas.FillRect(0, 0, 16, 16);
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int row = y % 8;
            bool isJoint = false;
            if (row == 0 || row == 4)
                isJoint = true; // bed joints across the whole tile
            else if (row < 4)
                isJoint = x % 8 == 0; // upper bricks butt at the tile's left edge
            else
                isJoint = x % 8 == 4; // lower bricks half a brick along
            EXPECT_EQ(image.pixelColor(x, y), isJoint ? joint : brick) << x << "," << y;
        }
    }
}

} // namespace
} // namespace wm
