#pragma once
// The scroll box of one section: its tag is the section, it holds the section's
// surface widget, and it keeps the model's scroll position and tracked position
// (iHorizpos, iVertPos) equal to its scroll bars. The body's box has no vertical
// scroll bar. Every change of a position, by its bar, by a key or by a setter,
// fires that direction's event. The keys: Page Up and Page Down move a client
// height, Home and End go to the start or the end of the horizontal range first
// and, once there, of the vertical one; the arrow keys move one step of their bar.
#include "data/design_types.h"

#include <QScrollArea>

#include <functional>

namespace wm {

class TldController;
class TSectionSurface;
class TSectionSurfaceWidget;

class TScrollTrack : public QScrollArea {
public:
    using TNotifyEvent = std::function<void(TScrollTrack *Sender)>;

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

    // Fired after every change of the horizontal (vertical) position.
    TNotifyEvent OnHorizMove;
    TNotifyEvent OnVertMove;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void scrolled();
    void barMoved(bool horizontal);
    // The vertical bar's largest position; 0 for a box without a vertical bar.
    int vertMaximum() const;

    int tag_;
    bool setting_ = false; // inside a setter, which fires its event once
    TSectionSurfaceWidget *surfaceWidget_;
};

} // namespace wm
