#include "platform/pixel_rows.h"

#include <QImage>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace wm {
namespace {

// Every width from a pixel to past the widest step packed at once, with a guard
// byte after the row: red, green and blue of each pixel in order, nothing written
// beyond the row.
TEST(PixelRows, RgbRowsPackEveryPixelAndNothingPastTheRow)
{
    std::mt19937 random(7);
    for (int width = 1; width <= 41; ++width) {
        SCOPED_TRACE(width);
        QImage band(width, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x)
                band.setPixel(x, y, qRgb(int(random() & 255), int(random() & 255), int(random() & 255)));
        const TPixelRows rows(band, TPixelKind::Rgb24);
        for (int y = 0; y < 2; ++y) {
            std::vector<uchar> out(size_t(3 * width) + 1, 0xA5);
            rows.Pack(y, out.data());
            for (int x = 0; x < width; ++x) {
                const QRgb p = band.pixel(x, y);
                ASSERT_EQ(out[size_t(3 * x)], qRed(p)) << x;
                ASSERT_EQ(out[size_t(3 * x + 1)], qGreen(p)) << x;
                ASSERT_EQ(out[size_t(3 * x + 2)], qBlue(p)) << x;
            }
            EXPECT_EQ(out.back(), 0xA5);
        }
    }
}

} // namespace
} // namespace wm
