#include "compile/wr_outline.h"

#include "compile/wr_base_list.h"
#include "compile/wr_registry.h"

#include <algorithm>

namespace wm {

TWROutline::TWROutline() { FGType = TWRGType::gOutline; }

int TWROutline::baseRow(const TWRDraw &draw, int endRow) const
{
    if (!draw.CurrPage.LastPage || !draw.Drawing)
        return endRow;
    // Texts passed on past short pages, or lying at the log's end, run on
    // below it on the last page: a box around their column closing at the end
    // would strike through them. It closes a row below the deepest ink of the
    // columns it lies over instead, as their own frames do; a box beside them
    // stays at the end. Whether a column's texts reach a row only grows
    // shallower down the page, so the deepest row is searched for.
    int deepest = -1;
    for (const TWRBase *object : *draw.Drawing) {
        const auto *column = dynamic_cast<const TWRBodyRect *>(object);
        const TRect &other = object->BoundRect();
        if (!column || column == this || object->LocID != LocID ||
            std::max(FBoundRect.Left, other.Left) >= std::min(FBoundRect.Right, other.Right))
            continue;
        const auto reaches = [&](int row) { return !column->FirstTextBelow(draw.PixelsToDepth(row), draw).isEmpty(); };
        int inked = std::max(deepest, endRow);
        if (!reaches(inked))
            continue;
        int clear = draw.BodyRect.Bottom;
        if (reaches(clear)) {
            deepest = clear;
            continue;
        }
        while (clear - inked > 1) {
            const int row = inked + (clear - inked) / 2;
            (reaches(row) ? inked : clear) = row;
        }
        deepest = inked;
    }
    return deepest < 0 ? endRow : std::min(deepest + 1, draw.BodyRect.Bottom);
}

void TWROutline::Draw(TWRDraw &draw)
{
    if (!draw.Canvas())
        return;
    // The body column's frame over the same rows, less the pixel a bordered
    // column gives its left edge line: the outline draws its own sides.
    TRect box = Frame(draw);
    const int endRow = box.Bottom;
    box.Bottom = baseRow(draw, endRow);
    if (box.Top >= box.Bottom)
        return;
    if (Border)
        --box.Left;
    TCanvas &canvas = *draw.Canvas();
    // The clip that ends at the end depth would cut a box closing below it.
    draw.SelectBodyRegion(box.Bottom > endRow ? cBodyWithMargin : cBodyBaseDepth);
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
