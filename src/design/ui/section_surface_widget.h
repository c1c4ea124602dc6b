#pragma once
// The surface of one section (the paint box the items lie on): paints the white
// ground, holds one item widget per item of the section stacked in the section's
// drawing order, paints the outlines over them, shows the surface's cursor and
// hands its own mouse events (surface coordinates) to the designer.
#include "design/ld_base.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <unordered_map>

#include <QMenu>

namespace wm {

class TldController;
class TldItemWidget;
class TOutlineOverlay;

class TSectionSurfaceWidget : public QWidget, public ISurfaceView {
public:
    // Becomes the view of the surface and shows the items already on it.
    TSectionSurfaceWidget(TSectionSurface &surface, TldController *controller, QWidget *parent = nullptr);
    ~TSectionSurfaceWidget() override;

    // nullptr once the model is gone.
    TSectionSurface *Surface() const { return surface_; }
    TldController *Controller() const { return controller_; }

    // The widget of an item on this surface; nullptr when it has none.
    TldItemWidget *ItemWidget(const TldBase *item) const;
    TOutlineOverlay *Overlay() const { return overlay_; }

    // The menu every item offers on a right click (not owned).
    void SetPopup(QMenu *menu) { popup_ = menu; }
    QMenu *Popup() const { return popup_; }

    // The designer's own painting (a grid), over the white ground and under the items.
    std::function<void(QPainter &)> OnPaint;

    // ISurfaceView
    void ItemAdded(TldBase &item) override;
    void ItemRemoved(TldBase &item) override;
    void ItemBoundsChanged(TldBase &item) override;
    void ItemInvalidated(TldBase &item) override;
    void ItemCursorChanged(TldBase &item) override;
    void OrderChanged() override;
    void SurfaceInvalidated() override;
    void OutlinesChanged() override;
    void CursorChanged() override;
    QPoint ItemClientToScreen(const TldBase &item, const QPoint &p) const override;
    void SurfaceDestroyed() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restack();
    IDesignerHost *host() const;

    TSectionSurface *surface_;
    TldController *controller_;
    std::unordered_map<const TldBase *, TldItemWidget *> widgets_;
    TOutlineOverlay *overlay_;
    QPointer<QMenu> popup_;
};

} // namespace wm
