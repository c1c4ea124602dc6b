#include "resources/stock_bitmaps.h"

#include "platform/canvas.h"

namespace wm {

namespace {

// Top row first, the most significant bit the leftmost pixel, a set bit white.
constexpr unsigned char kGraniteRows[8] = {0x4E, 0xCF, 0xFC, 0xE4, 0x27, 0x3F, 0xF3, 0x72};
constexpr unsigned char kLimestoneRows[8] = {0x00, 0x7F, 0x7F, 0x7F, 0x00, 0xF7, 0xF7, 0xF7};
constexpr unsigned char kSandRows[8] = {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF};

} // namespace

const std::array<QImage, 3> &StockBitmaps()
{
    static const std::array<QImage, 3> bitmaps = {
        MonoBitmapFromRows(kGraniteRows, 8, 8),
        MonoBitmapFromRows(kLimestoneRows, 8, 8),
        MonoBitmapFromRows(kSandRows, 8, 8),
    };
    return bitmaps;
}

} // namespace wm
