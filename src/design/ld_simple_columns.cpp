/*
 * Stores and previews three body columns. The DescribeChildren methods tie child names to fields,
 * and one such description serves the stored form of the column. The DrawColumn methods paint a
 * fixed sample scaled to the rectangle by integer division, setting the pen and brush they need
 * first. The frame comes last so that it lies over the sample.
 */
#include "design/ld_simple_columns.h"

#include "design/ld_registry.h"
#include "foundation/color_names.h"
#include "foundation/dn_math.h"
#include "resources/stock_bitmaps.h"

#include <algorithm>

namespace wm {

// ---- TldFramedColumn --------------------------------------------------------------------------

void TldFramedColumn::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName).Bool("Border", Border);
}

// ---- TldPatternPercent ------------------------------------------------------------------------

void TldPatternPercent::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    // The last band ends at R.Right instead of a third further on, so it takes up the remainder of
    // the division: a width of 100 gives bands of 33, 33 and 34 pixels.
    const int third = (R.Right - R.Left) / 3;
    const struct {
        TStockBitmap bitmap;
        TColor color;
        int left, right;
    } bands[] = {
        {sbLimestone, clAqua, R.Left, R.Left + third},
        {sbSand, clYellow, R.Left + third, R.Left + 2 * third},
        {sbGranite, clGreen, R.Left + 2 * third, R.Right},
    };
    // A monochrome brush paints its clear bits in the font colour and its set bits
    // in the brush colour: the bands are their colour with black pattern lines.
    ACanvas.Pen = TCanvasPen{Qt::black, 1, psClear};
    ACanvas.Font.Color = Qt::black;
    for (const auto &band : bands) {
        ACanvas.Brush.Bitmap = StockBitmaps()[band.bitmap];
        ACanvas.Brush.Color = ToQColor(band.color);
        ACanvas.Rectangle(band.left, R.Top, band.right, R.Bottom);
    }
    // The canvas keeps its pen and brush after this call, so the last band's bitmap and the
    // invisible pen are put away before anything else is drawn.
    ACanvas.Brush.Bitmap = QImage();
    ACanvas.Pen.Style = psSolid;

    if (Border)
        OutlineRect(ACanvas, R);
}

// ---- TldSymbolColumn --------------------------------------------------------------------------

void TldSymbolColumn::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    // A column 120 wide and 600 high gives n = 20 and m = 30: the circle is 40 pixels across, and
    // the strokes of the cross run 30 pixels each way on both axes, so their ends stick out beyond
    // the circle.
    const int n = std::min(R.Right - R.Left, R.Bottom - R.Top) / 6;
    const int m = MulDiv(n, 3, 2);
    const int cx = (R.Left + R.Right) / 2;
    const int cy = (R.Top + R.Bottom) / 2;
    ACanvas.Pen = TCanvasPen{Qt::black, 0, psSolid};
    ACanvas.SetSolidBrush(ToQColor(clYellow));
    ACanvas.Ellipse(cx - n, cy - n, cx + n, cy + n);
    ACanvas.MoveTo(cx - m, cy - m);
    ACanvas.LineTo(cx + m, cy + m);
    ACanvas.MoveTo(cx - m, cy + m);
    ACanvas.LineTo(cx + m, cy - m);

    if (Border)
        OutlineRect(ACanvas, R);
}

// ---- TldFillColumn ----------------------------------------------------------------------------

void TldFillColumn::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Text("GROUP", Group)
        .Bool("Border", Border)
        .Brush("BRUSH", ldBrush)
        .ColorValue("FOREGROUND", Foreground);
}

void TldFillColumn::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    // For a height of 100 the third is 33, and the bar runs from 33 to 66 below the top.
    const int third = (R.Bottom - R.Top) / 3;
    ACanvas.Pen = TCanvasPen{ToQColor(Foreground), 0, psSolid};
    // A pattern bitmap left in the brush by earlier drawing is removed first, so that the style
    // and colour of ldBrush decide the fill.
    ACanvas.Brush.Bitmap = QImage();
    ACanvas.Brush.Style = ldBrush.Style;
    ACanvas.Brush.Color = ToQColor(ldBrush.Color);
    ACanvas.Rectangle(R.Left, R.Top + third, R.Right, R.Top + 2 * third);

    if (Border)
        OutlineRect(ACanvas, R);
}

// ---- Registration -----------------------------------------------------------------------------

} // namespace wm
