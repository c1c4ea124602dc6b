/*
 * Mirrors a section's model as widgets: the model calls the view methods, and each looks up the
 * item's widget in widgets_ and updates it. Input runs the other way, from the mouse events
 * through the controller's host to the designer. The stacking is rebuilt after an item is added or
 * the order changes, with the outline overlay raised last. When the model goes first,
 * SurfaceDestroyed clears the pointers, and the remaining methods test for that.
 */
#include "design/ui/section_surface_widget.h"

#include "design/ld_controller.h"
#include "design/ui/ld_item_widget.h"
#include "design/ui/ld_widget_input.h"
#include "design/ui/outline_overlay.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace wm {

TSectionSurfaceWidget::TSectionSurfaceWidget(TSectionSurface &surface, TldController *controller, QWidget *parent)
    : QWidget(parent)
    , surface_(&surface)
    , controller_(controller)
    , overlay_(new TOutlineOverlay(this))
{
    // Qt does not erase the background with this attribute, so paintEvent must fill all of the
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The designer follows the pointer over the surface (ruler marker, position display).
    setMouseTracking(true);
    overlay_->SetSurface(surface_);
    overlay_->setGeometry(rect());
    surface_->SetView(this);
    // Items placed before this view existed were never announced to it, so they are added here.
    // The overlay must already exist, because each ItemAdded restacks and raises it.
    for (TldBase *item : surface_->Controls())
        ItemAdded(*item);
    restack();
    ApplyCursor(this, surface_->Cursor());
}

TSectionSurfaceWidget::~TSectionSurfaceWidget()
{
    // Another widget may have become the surface's view since, and its registration must stay.
    if (surface_ && surface_->View() == this)
        surface_->SetView(nullptr);
    // The item widgets are children, destroyed by the QWidget base after this body and after
    // widgets_ is gone, so they are detached while the map still exists.
    for (auto &entry : widgets_)
        entry.second->Detach();
}

TldItemWidget *TSectionSurfaceWidget::ItemWidget(const TldBase *item) const
{
    const auto it = widgets_.find(item);
    return it == widgets_.end() ? nullptr : it->second;
}

IDesignerHost *TSectionSurfaceWidget::host() const { return controller_ ? controller_->Host() : nullptr; }

void TSectionSurfaceWidget::ItemAdded(TldBase &item)
{
    // An item announced twice keeps its first widget.
    if (widgets_.count(&item))
        return;
    auto *w = new TldItemWidget(item, this);
    widgets_.emplace(&item, w);
    // A child created after its parent became visible stays hidden until it is shown.
    w->show();
    restack();
}

void TSectionSurfaceWidget::ItemRemoved(TldBase &item)
{
    const auto it = widgets_.find(&item);
    if (it == widgets_.end())
        return;
    // Detach comes before the erase, which ends the iterator and drops only the map entry, not the
    // widget object.
    it->second->Detach();
    widgets_.erase(it);
    update();
}

void TSectionSurfaceWidget::ItemBoundsChanged(TldBase &item)
{
    if (TldItemWidget *w = ItemWidget(&item))
        w->SyncGeometry();
}

void TSectionSurfaceWidget::ItemInvalidated(TldBase &item)
{
    if (TldItemWidget *w = ItemWidget(&item))
        w->update();
}

void TSectionSurfaceWidget::ItemCursorChanged(TldBase &item)
{
    if (TldItemWidget *w = ItemWidget(&item))
        w->SyncCursor();
}

void TSectionSurfaceWidget::OrderChanged() { restack(); }

void TSectionSurfaceWidget::SurfaceInvalidated()
{
    update();
    for (auto &entry : widgets_)
        entry.second->update();
    overlay_->update();
}

void TSectionSurfaceWidget::OutlinesChanged() { overlay_->update(); }

void TSectionSurfaceWidget::CursorChanged()
{
    if (surface_)
        ApplyCursor(this, surface_->Cursor());
}

QPoint TSectionSurfaceWidget::ItemClientToScreen(const TldBase &item, const QPoint &p) const
{
    if (const TldItemWidget *w = ItemWidget(&item))
        return w->mapToGlobal(p);
    // Without a widget for the item, the point is taken as surface coordinates.
    return mapToGlobal(p);
}

void TSectionSurfaceWidget::SurfaceDestroyed()
{
    for (auto &entry : widgets_)
        entry.second->Detach();
    widgets_.clear();
    // With these cleared, the destructor does not touch the dead surface, Surface() returns
    // nullptr to the scroll box, and host() yields nullptr, so mouse events are ignored.
    surface_ = nullptr;
    controller_ = nullptr;
    overlay_->SetSurface(nullptr);
    update();
}

void TSectionSurfaceWidget::restack()
{
    // Later in the drawing order is higher among the siblings; the outlines stay on top.
    if (surface_) {
        // Raising in order leaves the last one on top: A, B, C end with C above B above A.
        for (TldBase *item : surface_->Controls())
            if (TldItemWidget *w = ItemWidget(item))
                w->raise();
    }
    overlay_->raise();
}

void TSectionSurfaceWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the exposed part is filled, and the designer's painting follows so that the white does
    // not cover it.
    painter.fillRect(event->rect(), Qt::white);
    if (OnPaint)
        OnPaint(painter);
}

void TSectionSurfaceWidget::resizeEvent(QResizeEvent *event)
{
    // The overlay is in no layout, so it has to be resized by hand to cover the whole surface.
    overlay_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

// The surface's own mouse events go to the designer (rubber band, insert tools).
void TSectionSurfaceWidget::mousePressEvent(QMouseEvent *event)
{
    TMouseButton button;
    IDesignerHost *h = host();
    // ToMouseButton fills button only as the last test, so it is used only after a successful
    // conversion. An ignored event goes on to the parent widget.
    if (!h || !surface_ || !ToMouseButton(event->button(), button)) {
        event->ignore();
        return;
    }
    h->SurfaceMouseDown(*surface_, button, ToShiftState(*event), event->position().toPoint());
}

void TSectionSurfaceWidget::mouseMoveEvent(QMouseEvent *event)
{
    IDesignerHost *h = host();
    if (!h || !surface_) {
        event->ignore();
        return;
    }
    h->SurfaceMouseMove(*surface_, ToShiftState(*event), event->position().toPoint());
}

void TSectionSurfaceWidget::mouseReleaseEvent(QMouseEvent *event)
{
    TMouseButton button;
    IDesignerHost *h = host();
    if (!h || !surface_ || !ToMouseButton(event->button(), button)) {
        event->ignore();
        return;
    }
    h->SurfaceMouseUp(*surface_, button, ToShiftState(*event), event->position().toPoint());
}

} // namespace wm
