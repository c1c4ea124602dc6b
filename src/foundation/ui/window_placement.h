#pragma once
#include "foundation/dna.h"

#include <QList>
#include <QRect>

namespace wm {

// Where the main window stands and how it is shown.
struct TWindowPlacement {
    QRect Bounds;
    TWindowState State = wsNormal;
};

// The main window's placement at start-up from the stored bounds (left, top,
// right, bottom) and state, kept on the desktop (the bounding rectangle of all
// screens' work areas): fitted into the desktop, negative edges put at 0, then
// walked back in steps of 100 pixels while it reaches past the desktop's right or
// bottom edge and stays more than 100 inside its left or top edge. A nonsensical stored rectangle (right left
// of left, values far off any screen) still gives a window on the desktop.
TWindowPlacement RestoreMainPlacement(const TRect &mainBounds, TWindowState winState, const QRect &desktop);

// The index of the monitor nearest to the bounds: the one sharing the largest
// area with them, else the closest; the first wins a tie. -1 without monitors.
int NearestMonitor(const QRect &bounds, const QList<QRect> &monitors);

// Stores the main window's placement at close. monitors holds each monitor's
// full rectangle, the primary one first. A minimised window keeps the stored
// state; only a window in the normal state writes its bounds, measured from the
// origin of its nearest monitor (from the desktop origin on the primary one), so
// a maximised window keeps its earlier normal bounds.
void StoreMainPlacement(const TWindowPlacement &window, const QList<QRect> &monitors, TRect &mainBounds,
                        TWindowState &winState);

} // namespace wm
