/*
 * Holds an object's selection handles, paints them and finds the one under the mouse. Handles keep
 * page units: painting turns each point into pixels, while a hit test turns the mouse pixel into
 * page units once and asks the handles in the order they were added. A hit test also rewrites
 * ActiveHandleIndex, which ActiveHandle then reads, so the test has to come first.
 */
#include "compile/wr_handles.h"

#include "compile/wr_draw.h"

#include <QPainter>

namespace wm {

void TWRHandle::Draw(TWRDraw &draw) const
{
    TCanvas *canvas = draw.Canvas();
    if (!canvas)
        return;
    const QPoint p = draw.ScaleUnitsToPixels(XY());
    const int g = GrabSizePixels();
    if (position == hpTextOrigin || position == hpTextDummy) {
        // The brush belongs to the shared canvas, so it is put back after the dot; the plain
        // square below takes the brush and pen as it finds them.
        const TCanvasBrush saved = canvas->Brush;
        canvas->SetSolidBrush(ToQColor(position == hpTextOrigin ? 0x0000FF : 0x808080));
        canvas->Ellipse(p.x() - g, p.y() - g, p.x() + g, p.y() + g);
        canvas->Brush = saved;
        return;
    }
    canvas->Rectangle(p.x() - g, p.y() - g, p.x() + g, p.y() + g);
}

bool TWRHandle::MouseInHandle(int px, int py) const
{
    const int g = GrabSizeUnits();
    // With a grab size of 5 and x at 100, 95 to 104 hit and 105 misses.
    return px >= x - g && px < x + g && py >= y - g && py < y + g;
}

int THandleList::AddHandle(TWRBase *owner, int x, int y, THandlePosition position)
{
    fItems.push_back(std::make_unique<TWRHandle>(owner, x, y, position));
    return Count() - 1;
}

void THandleList::Draw(TWRDraw &draw) const
{
    for (const auto &handle : fItems)
        handle->Draw(draw);
}

bool THandleList::MouseInHandle(int x, int y, const TWRDraw &draw)
{
    const QPoint u = draw.ScalePixelsToUnits(QPoint(x, y));
    for (int i = 0; i < Count(); ++i) {
        if (fItems[std::size_t(i)]->MouseInHandle(u.x(), u.y())) {
            ActiveHandleIndex = i;
            return true;
        }
    }
    ActiveHandleIndex = -1;
    return false;
}

TWRHandle *THandleList::ActiveHandle() const
{
    // An index outside the list answers null here, before Items could throw on it.
    if (ActiveHandleIndex < 0 || ActiveHandleIndex >= Count())
        return nullptr;
    return Items(ActiveHandleIndex);
}

void THandleList::Clear()
{
    fItems.clear();
    ActiveHandleIndex = -1;
}

void THandleList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    fItems.erase(fItems.begin() + index);
    if (ActiveHandleIndex >= Count())
        ActiveHandleIndex = -1;
}

} // namespace wm
