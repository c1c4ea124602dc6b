#pragma once
// The presentation of one design item on its section surface: a small child widget
// of the surface over the item's control bounds. It paints the item's preview and
// handles, and hands the mouse to the item in the item's client coordinates.
#include <QWidget>

namespace wm {

class TldBase;
class TSectionSurfaceWidget;

class TldItemWidget : public QWidget {
public:
    TldItemWidget(TldBase &item, TSectionSurfaceWidget *surface);

    // nullptr once the item is gone.
    TldBase *Item() const { return item_; }
    // The item is being destroyed: forget it and go away.
    void Detach();
    // Places the widget over the item's control bounds and takes its cursor.
    void SyncGeometry();
    void SyncCursor();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void press(QMouseEvent *event);
    TldBase *item_;
    TSectionSurfaceWidget *surface_;
};

} // namespace wm
