#include "compile/wr_outline.h"

#include "compile/wr_registry.h"

namespace wm {

TWROutline::TWROutline() { FGType = TWRGType::gOutline; }

void TWROutline::Draw(TWRDraw &draw)
{
    if (!draw.Canvas())
        return;
    // The body column's frame over the same rows, less the pixel a bordered
    // column gives its left edge line: the outline draws its own sides.
    TRect box = Frame(draw);
    if (box.Top >= box.Bottom)
        return;
    if (Border)
        --box.Left;
    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(cBodyBaseDepth);
    if (BrushStyle == bsSolid) {
        canvas.Pen.Style = psClear;
        canvas.SetSolidBrush(ToQColor(BrushColor));
        canvas.Rectangle(box);
    }
    SetCanvasPen(canvas, Pen);
    canvas.Pen.Width = draw.ScalePenWidth(Pen.Width);
    DrawLine(draw, box.Left, box.Top, box.Left, box.Bottom);
    DrawLine(draw, box.Right, box.Top, box.Right, box.Bottom);
    DrawLine(draw, box.Left, box.Bottom, box.Right, box.Bottom);
    DrawLine(draw, box.Left, box.Top, box.Right, box.Top);
    draw.UnselectClipRegion();
}

void registerOutlineClasses() { RegisterWRClass<TWROutline>(QStringLiteral("TWROutline")); }

} // namespace wm
