/*
 * Draws the surface's outlines on a see-through child widget that lets the mouse pass to what lies
 * below. Each paint reads the list from surface_ again, and nothing is drawn while surface_ is
 * unset or the list is empty.
 */
#include "design/ui/outline_overlay.h"

#include "design/ld_base.h"
#include "foundation/color_names.h"
#include "platform/canvas.h"

#include <QPainter>

namespace wm {

namespace {
// The outline pen: navy, two pixels wide.
constexpr TColor OutlineColor = 0x800000;
constexpr int OutlineWidth = 2;
} // namespace

TOutlineOverlay::TOutlineOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TOutlineOverlay::paintEvent(QPaintEvent *)
{
    if (!surface_ || surface_->Outlines().empty())
        return;
    QPainter painter(this);
    TCanvas canvas(painter);
    // A clear brush leaves the rectangles unfilled, so what they surround stays visible.
    canvas.Brush.Style = bsClear;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = ToQColor(OutlineColor);
    canvas.Pen.Width = OutlineWidth;
    for (const TOutline &o : surface_->Outlines()) {
        const TRect &r = o.Rect;
        switch (o.Shape) {
        case osRect:
            canvas.Rectangle(r);
            break;
        // The rectangle alone cannot tell which diagonal is meant, so the shape picks it: down
        // from left-top, up from left-bottom.
        case osLineDown:
            canvas.MoveTo(r.Left, r.Top);
            canvas.LineTo(r.Right, r.Bottom);
            break;
        case osLineUp:
            canvas.MoveTo(r.Left, r.Bottom);
            canvas.LineTo(r.Right, r.Top);
            break;
        }
    }
}

} // namespace wm
