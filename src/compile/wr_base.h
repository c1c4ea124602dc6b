#pragma once
// The base of every drawable object of a compiled log: its place, pen and brush,
// its handles, the editing a viewer does with it, and the way it stores itself in
// the tagged stream.
#include "compile/wr_handles.h"
#include "data/design_types.h"
#include "foundation/color_names.h"
#include "platform/win_types.h"
#include "resources/wr_types.h"
#include "resources/xml_props.h"

#include <QString>
#include <QtGlobal>

namespace wm {

class TWRDraw;
class TWRLayer;
class TWRProperties;
class TWRReader;
class TWRWriter;

// The base of every drawable object of a compiled log.
//
// Storing: Save writes the class name (ClassName()) and then every property the
// object's DescribeProperties states (wr_properties.h), in the order stated. A
// subclass's DescribeProperties calls its parent's first and then adds its own
// tags, so the parent's tags come first in the file. A subclass that has nothing
// to store overrides Save to answer False before writing anything (the object
// is then left out of the file); one with more than its description writes it
// after its parent's Save. The compiled log writes the closing tag after each
// object.
//
// Restoring: Load describes the object once and reads tag after tag up to wrEnd
// (or wrEOF): a described tag is read into its member, the subclass's own entry
// before a parent's of the same tag; any other tag goes to LoadProperty, where a
// subclass reads what it writes by hand and passes every other tag to its
// parent's LoadProperty. The base raises on a tag nobody took. Load answers
// False on any error and keeps its message in LoadError().
//
// A subclass re-created from files also overrides ClassName() with the name it
// is registered under (wr_registry.h).
class TWRBase {
public:
    TWRBase();
    virtual ~TWRBase();
    TWRBase(const TWRBase &) = delete;
    TWRBase &operator=(const TWRBase &) = delete;

    // The name written into the file and looked up by the class registry.
    virtual QString ClassName() const { return QStringLiteral("TWRBase"); }

    // Eight handles at the corners and edge midpoints of BoundRect; the eight of
    // an object that has exactly eight are moved, otherwise rebuilt.
    virtual void UpdateHandles();
    // Normalised; zero width or height becomes 96; then UpdateHandles.
    virtual void SetRect(const TRect &r);
    // A plain TWRBase draws nothing.
    virtual void Draw(TWRDraw &draw);
    // The object's pixel rectangle moved by (dx, dy) as a rubber rectangle.
    virtual void DrawRubber(TWRDraw &draw, int dx, int dy);
    // Page units.
    virtual void Move(int dx, int dy);
    virtual void StartResize(TWRDraw &draw);
    // Needs an active handle; pixels.
    virtual void Resize(int dx, int dy, TWRDraw &draw);
    virtual void EndResize(TWRDraw &draw);
    // The point (page units) in BoundRect grown by the grab size, right and
    // bottom edges excluded.
    virtual bool MouseOn(int x, int y, TWRDraw &draw);
    // The object's pixel rectangle and r (pixels) overlap, touching edges included.
    virtual bool InRect(const TRect &r, TWRDraw &draw);
    virtual bool Save(TWRWriter &writer);
    // The stored properties, parent's first; the base states its own.
    virtual void DescribeProperties(TWRProperties &properties);
    // Never throws.
    virtual bool Load(TWRReader &reader);
    // A tag the description does not hold; the base raises.
    virtual void LoadProperty(quint8 tag, TWRReader &reader);
    virtual bool OptionsDialog() { return false; }

    // The cursor for a pixel position: by the handle under it, else the drag cursor.
    Qt::CursorShape AssignCursor(int x, int y, TWRDraw &draw);
    bool MouseInHandle(int x, int y, TWRDraw &draw);
    // Same kind, same top and left edges.
    bool Overlap(const TWRBase &other) const;

    // Why the last Load answered False (empty after a good load).
    const QString &LoadError() const { return fLoadError; }

    const TRect &BoundRect() const { return FBoundRect; }
    void SetBoundRect(const TRect &r) { FBoundRect = r; }
    TWRGType GType() const { return FGType; }
    THandleList &Handles() { return FHandles; }
    const THandleList &Handles() const { return FHandles; }

    bool Visible = false; // stored; drawing does not consult it
    TColor BrushColor = 0;
    TWRLayer *Layer = nullptr; // compiled logs have none
    TldPen Pen; // black, solid, width 1
    TBrushStyle BrushStyle = bsSolid;
    int LayerID = 0;
    bool Selected = false;
    bool Changed = false;
    TRect SizeRect; // pixels, while being resized
    TLocId LocID = liBody;

protected:
    TWRGType FGType = TWRGType::gNone;
    TRect FBoundRect;
    THandleList FHandles;

private:
    QString fLoadError;
};

// The message of a tag that no class of an object's chain takes.
[[noreturn]] void RaiseInvalidPropertyFlag(quint8 tag);

} // namespace wm
