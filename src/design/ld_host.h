#pragma once
// What the design model asks of the designer window above it: the state of its
// "Snap To Grid" button, the notices after a mouse action and of the mouse
// position, the surface handlers of the insert tools, and the property dialogs of
// the item kinds. The designer installs its implementations at start-up; without
// them (batch runs, the compiler, tests) nothing snaps, nobody is told and no kind
// has a dialog.
#include "data/design_types.h"
#include "foundation/dn_text.h" // TShiftState

#include <QPoint>

#include <cstdint>
#include <functional>

namespace wm {

class TldBase;
class TSectionSurface;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// The designer window as the items and the controller see it. Every member has a
// default that does nothing, so a host overrides only what it handles.
class IDesignerHost {
public:
    virtual ~IDesignerHost() = default;

    // The "Snap To Grid" button is down: items snap while being resized and after
    // being moved.
    virtual bool SnapToGridDown() const { return false; }

    // After every mouse-up on an item, and after its property dialog applied
    // from a double click; changed tells whether the item was moved, resized or
    // edited then.
    virtual void OnMouseDone(bool changed) { Q_UNUSED(changed); }
    // The mouse moved over an item; xy in the section surface's coordinates.
    virtual void OnStatusUpdate(const QPoint &xy) { Q_UNUSED(xy); }

    // The surface's own mouse handlers, which an insert tool uses to draw a new
    // item. The items forward their events here while a tool other than the
    // selection tool is active; p is in the surface's coordinates.
    virtual void SurfaceMouseDown(TSectionSurface &surface, TMouseButton button, TShiftState shift, const QPoint &p)
    {
        Q_UNUSED(surface); Q_UNUSED(button); Q_UNUSED(shift); Q_UNUSED(p);
    }
    virtual void SurfaceMouseMove(TSectionSurface &surface, TShiftState shift, const QPoint &p)
    {
        Q_UNUSED(surface); Q_UNUSED(shift); Q_UNUSED(p);
    }
    virtual void SurfaceMouseUp(TSectionSurface &surface, TMouseButton button, TShiftState shift, const QPoint &p)
    {
        Q_UNUSED(surface); Q_UNUSED(button); Q_UNUSED(shift); Q_UNUSED(p);
    }
};

// Rounds a surface pixel coordinate c to the nearest line of the snap grid:
// s = zoom * snapGridSize / 1000 inches per grid step, the result
// Round(ppi * Round(c / ppi / s) * s) (halves to even). A grid of no width
// (snapGridSize or zoom 0 or less) or a ppi of 0 or less does not snap: c comes back.
int SnapIt(int c, int pixelsPerInch, int zoom, int snapGridSize);

// ---- Property dialogs ------------------------------------------------------------------

// A kind's property dialog: loads the item's settings, shows them modally, writes
// them back when the user applies, and answers whether changes were applied.
using TPropertyDialog = std::function<bool(TldBase &item)>;

// Registers the dialog of a kind, replacing any earlier one; an empty function
// removes it.
void RegisterPropertyDialog(DesignType kind, TPropertyDialog dialog);
bool HasPropertyDialog(DesignType kind);
// Removes every registered dialog (tests).
void ClearPropertyDialogs();
// Runs the dialog registered for the item's kind; false when there is none.
bool ExecutePropertyDialog(TldBase &item);

} // namespace wm
