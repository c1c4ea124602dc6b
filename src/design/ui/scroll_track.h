#pragma once
// The scroll box of one section: its tag is the section, it holds the section's
// surface widget, and it keeps the model's scroll position and tracked position
// (iHorizpos, iVertPos) equal to its scroll bars. The body's box has no vertical
// scroll bar.
#include "data/design_types.h"

#include <QScrollArea>

namespace wm {

class TldController;
class TSectionSurface;
class TSectionSurfaceWidget;

class TScrollTrack : public QScrollArea {
public:
    // Creates the surface widget of the section's surface model inside the box.
    TScrollTrack(TSectionSurface &surface, TldController *controller, QWidget *parent = nullptr);

    // The section ordinal.
    int Tag() const { return tag_; }
    TLocId Section() const { return TLocId(tag_); }
    TSectionSurfaceWidget *SurfaceWidget() const { return surfaceWidget_; }
    // nullptr once the model is gone.
    TSectionSurface *Surface() const;

    // The tracked positions; equal to the scroll bars' positions.
    int HorizPos() const;
    int VertPos() const;
    // Set a scroll bar's position; the tracked position follows.
    void SetHorizPos(int value);
    void SetVertPos(int value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrolled();

    int tag_;
    TSectionSurfaceWidget *surfaceWidget_;
};

} // namespace wm
