#pragma once
// The drag and rubber-band outlines of one section, drawn over the surface and its
// items. Outlines cannot be drawn onto a widget outside its paint event, so the
// model keeps them as a set and this layer paints what the set holds.
#include <QWidget>

namespace wm {

class TSectionSurface;

class TOutlineOverlay : public QWidget {
public:
    // Covers the parent (the section surface widget); lets every mouse event through.
    explicit TOutlineOverlay(QWidget *parent);

    void SetSurface(TSectionSurface *surface) { surface_ = surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TSectionSurface *surface_ = nullptr;
};

} // namespace wm
