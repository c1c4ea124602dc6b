#pragma once
// The three small brush bitmaps that give design previews a quick impression of a
// lithology fill without the pattern library.
#include <QImage>

#include <array>

namespace wm {

enum TStockBitmap { sbGranite = 0, sbLimestone = 1, sbSand = 2 };

// 8 by 8, one bit per pixel (QImage::Format_Mono), palette 0 black and 1 white, in
// the order of TStockBitmap. Meant for TCanvas::Brush.Bitmap: the black pixels take
// the font colour, the white ones the brush colour, so one bitmap serves any tint.
// Made on first use and never changed afterwards; user-interface thread only.
const std::array<QImage, 3> &StockBitmaps();

} // namespace wm
