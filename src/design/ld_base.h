#pragma once
// The common base of every design item, and the model of the section surface the
// items of one section lie on.
//
// Model and view are apart. An item keeps its settings, its Location (design units,
// the stored position), its control bounds in pixels (Location at the zoom, grown by
// the grab radius on every side, in the coordinates of the section's scroll box),
// its section surface and, through the surface, its place in the drawing order. The
// mouse, handle, cursor, outline and snapping rules are plain code here; a widget
// layer forwards mouse events in item client coordinates (the origin is the
// top-left corner of the control bounds), paints what the model says and mirrors
// the drawing order. Nothing here needs a widget.
//
// Coordinates: "surface" coordinates are those of the section surface, which is
// scrolled inside its scroll box; "parent" coordinates are those of the scroll
// box's client area. surface = parent + the surface's scroll position.
#include "design/ld_host.h"
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "foundation/dn_text.h"
#include "platform/canvas.h"
#include "platform/win_types.h"
#include "platform/xml_tree.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace wm {

class TColumnChildren;
class TldBase;
class TldBaseList;
class TldController;

// ---- Grab handles ----------------------------------------------------------------------

// The part of an item under the mouse.
enum TGrabber : std::uint8_t {
    gNone, gMove, gLeft, gTop, gRight, gBottom, gTopLeft, gTopRight, gBottomRight, gBottomLeft
};

// The radius of the grab handles in screen pixels, shared by every item.
class TGrabSize {
public:
    explicit TGrabSize(int grabSize) : fGSize(grabSize), FGSizeSqr(grabSize * grabSize) {}
    void SetGSize(int value)
    {
        if (value != fGSize) {
            fGSize = value;
            FGSizeSqr = value * value;
        }
    }
    int fGSize;
    int FGSizeSqr;
};

// The one instance, radius 5 (square 25).
TGrabSize &GrabSize();

// ---- Cursors ---------------------------------------------------------------------------

// The cursors the model asks for; the values are those of the original cursor
// identifiers. The widget layer maps them to Qt cursor shapes; a designer may store
// other identifiers of its own in a surface's cursor.
enum TCursor : int {
    crDefault = 0,
    crCross = -3,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crDrag = -12,
    crSizeAll = -22,
};

// ---- Outlines --------------------------------------------------------------------------

// A drag or rubber-band outline on a surface, painted navy, 2 pixels wide, unfilled,
// on top of the surface and its items. osLineDown runs from (Left, Top) to
// (Right, Bottom), osLineUp from (Left, Bottom) to (Right, Top).
enum TOutlineShape : std::uint8_t { osRect, osLineDown, osLineUp };

struct TOutline {
    TOutlineShape Shape = osRect;
    TRect Rect;
    bool operator==(const TOutline &other) const
    {
        return Shape == other.Shape && Rect.Left == other.Rect.Left && Rect.Top == other.Rect.Top
               && Rect.Right == other.Rect.Right && Rect.Bottom == other.Rect.Bottom;
    }
};

// ---- Section surface -----------------------------------------------------------------------

// What a widget showing one section is told. Every call has an empty default.
// ItemAdded comes from the item's base constructor and ItemRemoved from its base
// destructor: a view must only record them (and schedule painting), never call the
// item's virtual operations from inside these two.
class ISurfaceView {
public:
    virtual ~ISurfaceView() = default;
    virtual void ItemAdded(TldBase &item) { Q_UNUSED(item); }
    virtual void ItemRemoved(TldBase &item) { Q_UNUSED(item); }
    // The control bounds changed (BoundsRect / SurfaceBoundsRect).
    virtual void ItemBoundsChanged(TldBase &item) { Q_UNUSED(item); }
    // Preview or handles need painting again.
    virtual void ItemInvalidated(TldBase &item) { Q_UNUSED(item); }
    virtual void ItemCursorChanged(TldBase &item) { Q_UNUSED(item); }
    // The drawing order (TSectionSurface::Controls) changed.
    virtual void OrderChanged() {}
    // The surface and all its items need painting again; the outlines are gone.
    virtual void SurfaceInvalidated() {}
    virtual void OutlinesChanged() {}
    virtual void CursorChanged() {}
    // The surface model is being destroyed (first thing in its destructor): drop
    // every pointer into it and into its items.
    virtual void SurfaceDestroyed() {}
    // A point in an item's client coordinates on the screen (for placing dialogs).
    virtual QPoint ItemClientToScreen(const TldBase &item, const QPoint &p) const
    {
        Q_UNUSED(item);
        return p;
    }
};

// The model of one section's surface and scroll box (the scroll box's tag is the
// section). The controller owns one per section; items created on it register
// themselves here and leave when they are destroyed.
class TSectionSurface {
public:
    explicit TSectionSurface(TLocId section) : fSection(section) {}
    ~TSectionSurface();
    TSectionSurface(const TSectionSurface &) = delete;
    TSectionSurface &operator=(const TSectionSurface &) = delete;

    TLocId Section() const { return fSection; }

    // The items in the order they were created on this surface.
    const std::vector<TldBase *> &Components() const { return fComponents; }
    // The drawing order: index 0 lies just above the surface, the last is on top.
    // A section is saved in this order.
    const std::vector<TldBase *> &Controls() const { return fControls; }
    bool Owns(const TldBase *item) const;
    // Position in the drawing order; -1 when the item is not on this surface.
    int ControlIndex(const TldBase *item) const;
    // Moves an item in the drawing order; index limited to the valid range.
    void SetControlIndex(TldBase *item, int index);
    void BringToFront(TldBase *item);
    void SendToBack(TldBase *item);

    // The scroll bar positions. Setting them moves every item's control bounds by
    // the change, as a scroll box moves its children, so surface coordinates stay.
    QPoint ScrollPosition() const { return fScroll; }
    void SetScrollPosition(const QPoint &position);
    // The tracked scroll position (the paste finds the visible area by it).
    int iHorizpos = 0;
    int iVertPos = 0;
    // The client size of the scroll box.
    QSize ClientSize;

    TCursor Cursor() const { return fCursor; }
    void SetCursor(TCursor cursor);

    // The outlines shown on the surface. Toggling one that is shown removes it,
    // as drawing it a second time with a not-xor pen did.
    const std::vector<TOutline> &Outlines() const { return fOutlines; }
    void ToggleOutline(const TOutline &outline);

    // The surface and its items are painted again; that wipes the outlines.
    void Invalidate();

    void SetView(ISurfaceView *view) { fView = view; }
    ISurfaceView *View() const { return fView; }

private:
    friend class TldBase;
    void Attach(TldBase *item);
    void Detach(TldBase *item);

    TLocId fSection;
    std::vector<TldBase *> fComponents;
    std::vector<TldBase *> fControls;
    QPoint fScroll;
    TCursor fCursor = crDefault;
    std::vector<TOutline> fOutlines;
    ISurfaceView *fView = nullptr;
};

// ---- Design item -----------------------------------------------------------------------

// A serial number given to every item at construction, never reused during a run.
using TItemSerial = quint64;

class TldBase {
public:
    // With a controller whose current surface is set, the item lies on that surface
    // and takes the controller; otherwise it has neither. WR8 is the controller's
    // (the stored form of the design being read), true without a controller.
    TldBase(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);
    virtual ~TldBase();
    TldBase(const TldBase &) = delete;
    TldBase &operator=(const TldBase &) = delete;

    // The virtual constructor: a new item of this item's kind.
    virtual std::unique_ptr<TldBase> NewItem(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID) const = 0;

    // ---- Fields ----
    TldBaseList *ParentList = nullptr; // not owned; nullptr for detached copies
    bool LeftMBDown = false;
    QPoint Start;                      // client coordinates of the left press
    TGrabber GrabHandle = gNone;
    TSectionSurface *Surface = nullptr; // nullptr without a designer
    QString Group;
    TLocId LocID = liBody;
    DesignType ldID = ldUnknown;       // set by each kind's constructor (TldKind)
    TRect rXOR;                        // drag outline, surface coordinates
    TRect Location;                    // design units, relative to the section
    TColor Foreground = clBlack;
    TColor Background = 0xFFFFFF;
    bool FillBG = false;
    QString EntName;
    TldController *Controller = nullptr; // nullptr without a designer
    bool WR8 = true;
    QString Name;                      // the component name
    TCanvasFont Font;                  // the control's font
    bool ShowHint = true;

    TItemSerial Serial() const { return fSerial; }
    bool HasParent() const { return Surface != nullptr; }

    // ---- Control bounds (parent coordinates, pixels) ----
    int Left() const { return fBounds.Left; }
    int Top() const { return fBounds.Top; }
    int Width() const { return fBounds.Right - fBounds.Left; }
    int Height() const { return fBounds.Bottom - fBounds.Top; }
    TRect BoundsRect() const { return fBounds; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void SetBoundsRect(const TRect &r) { SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }
    // The control bounds in the surface's coordinates (where a widget places it).
    TRect SurfaceBoundsRect() const;
    // An item client point in the surface's coordinates.
    QPoint ClientToSurface(const QPoint &p) const;

    TCursor Cursor() const { return fCursor; }
    void SetCursor(TCursor cursor);
    // Asks the view to paint the item again.
    void Invalidate();

    // ---- Virtual operations ----
    // Becomes a copy of Source (same kind) through its XML element; then takes its
    // Location, name and control bounds.
    virtual void Assign(TldBase &Source);
    // Preview and handles, in item client coordinates.
    virtual void Paint(TCanvas &canvas);
    virtual TGrabber SetGrabber(int X, int Y);
    // Note the order Y, X.
    virtual TCursor GetGrabCursor(int Y, int X, TCursor DefaultCursor);
    virtual void DrawHandles(TCanvas &canvas, const TRect &R);
    virtual QString BuildHint();
    // The kind's preview inside R.
    virtual void Draw(TCanvas &ACanvas, const TRect &R) = 0;
    // The anchor point of a text (pixels); (0, 0) for other kinds.
    virtual QPoint GetLocalPoint() const { return QPoint(0, 0); }
    virtual void SetLocalPoint(const QPoint &P) { Q_UNUSED(P); }
    // Writes the item's element under Node. The base writes nothing; every kind
    // overrides it, normally through SaveItemElement.
    virtual bool SaveToXML(TXmlNode Node);
    // Reads the item from its element; true only when "LOCATION" was read.
    virtual bool LoadFromXML(const TXmlNode &Node) = 0;
    virtual void ReportLocation(QStringList &S);
    // Opens the kind's property dialog; true when changes were applied. The base
    // runs the dialog registered for ldID (false when none is).
    virtual bool ModifyProperties();
    virtual void ChangeFonts(const QString &AName, int ASize, TColor AColor, TFontStyles AStyle);
    virtual void ResetBounds(const TRect &InsideRect);
    virtual TRect GetScreenBounds() const;
    // Location := the screen bounds in design units. An item without a surface
    // keeps its Location: it is the truth there.
    virtual void SetLocation();
    virtual void UpdateBounds();
    virtual void OffsetPosition(const QPoint &Offset);
    virtual void DrawXOR();
    virtual void SetPosition(const TRect &R) { ResetBounds(R); }
    // The element name in the design file; the kind's table name by default.
    virtual QString ElementName() const { return DesignTypeElement(ldID); }

    // Hooks of later kinds.
    // Text items (static texts and their descendants) snap and place by their
    // anchor point.
    virtual bool IsTextItem() const { return false; }
    // A text brings Location up to date from its anchor point and font.
    virtual void UpdateLocation() {}
    // The bounds a text measures (design units); Location for other kinds.
    virtual TRect MeasuredBounds() { return Location; }
    // The two curve names of a cross plot; empty for other kinds.
    virtual QStringList CurveNames() const { return {}; }

    // ---- Plain operations ----
    // EntName, kind, section text, then the ReportLocation lines.
    QStringList Report();
    void AddToEntList();
    void UpdateEntList();
    TRect InchsToPixels(const TRect &R) const;
    TRect PixelsToInchs(const TRect &R) const;
    // (0, 0, Width, Height) shrunk by the grab radius.
    TRect GetLocalBounds() const;
    // The control bounds shrunk by the grab radius, parent coordinates.
    TRect GetXOR() const;
    TRect InsideBounds() const { return GetXOR(); }
    // InsideBounds moved by the tracked scroll position.
    TRect UnScrolledInsideBounds() const;
    // The top-right corner of the control bounds as a client point on the screen.
    QPoint PropertiesLocation() const;
    // The scroll position of the surface's scroll box; (0, 0) without a surface.
    QPoint ScrollPosition() const;
    void DrawGrabHandle(TCanvas &canvas, int X, int Y);
    static int DistanceSqr(int ax, int ay, int bx, int by);

    // ---- Mouse (client coordinates) ----
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void DoMouseLeave() { SetCursor(crDefault); }

    // Leaves the surface and forgets the controller (selection and item list); the
    // item itself lives on with whoever owns it.
    void Detach();

protected:
    // A handle the item can be grabbed by: where it stands and what it moves.
    struct TGrabTarget {
        int x, y;
        TGrabber handle;
    };
    // The first target within grabbing distance of (X, Y) becomes GrabHandle, gMove
    // when none is; the order decides between equally close targets.
    TGrabber grabNearest(int X, int Y, std::initializer_list<TGrabTarget> targets);
    // A grab handle at each point, when the item is selected.
    void drawHandlesAt(TCanvas &canvas, std::initializer_list<QPoint> points);

    // What every move does first: the status, the cursor, and a move of a draw
    // tool handed to the host. True while the left button drags this item.
    bool BeginMouseDrag(TShiftState Shift, int X, int Y);

    // The element of every kind: adds the kind's element under parent, refreshes
    // Location, writes "LOCATION", then calls writeChildren for the kind's own
    // children. A failure is raised again as an Exception with ": saving " and the
    // element name appended. True.
    bool SaveItemElement(TXmlNode parent, const std::function<void(TXmlNode)> &writeChildren);
    // SaveItemElement with the children describe names (TColumnChildren,
    // design/ld_body.h), written in the order described.
    bool SaveDescribedElement(TXmlNode parent, const std::function<void(TColumnChildren &)> &describe);
    // Font := the settings' last used font (name, size, colour and style).
    void TakeLastUsedFont() { TakeLastUsedFont(Font); }
    static void TakeLastUsedFont(TCanvasFont &font);
    // A font as the change-all-fonts command sets it: name, size in points (a
    // pixel height at the screen's resolution), colour and style.
    static void SetChosenFont(TCanvasFont &font, const QString &AName, int ASize, TColor AColor, TFontStyles AStyle);
    // True while Paint draws the preview on the item's own surface; false when
    // Draw is called on any other canvas (the design preview image, a test).
    bool PaintsOwnCanvas() const { return fPaintingOwnCanvas; }
    // The controller's zoom factor; 1 without a controller.
    int ZoomFactor() const;
    // The font a preview draws in: on the item's own surface its height follows
    // the zoom, elsewhere it keeps its size.
    TCanvasFont PreviewFont(const TCanvasFont &font) const;
    // Brings Location up to date before it is written: from the screen bounds for
    // most kinds, from the anchor for texts.
    virtual void RefreshLocationForSaving() { SetLocation(); }
    // Reads a "LOCATION" child into Location and LocID and places the control;
    // true when read.
    bool LoadLocation(const TXmlNode &locationChild);
    // For kinds that read their children in one pass: true when child is the
    // "LOCATION" element (and then reads it).
    bool ReadLocationChild(const TXmlNode &child, bool &locationRead);
    // A coordinate of Location as the hints show it: the design list's display
    // units, or whole inches without a list.
    double HintValue(int v) const;
    // The outline of a handle drag after its sides followed the mouse (surface
    // coordinates): each side on the snap grid when the designer's button is down.
    virtual void ShapeResizeOutline(TRect &r);
    // Places an item that was moved and snapped (InsideRect in pixels, normalised).
    virtual void PlaceSnapped(const TRect &InsideRect) { SetPosition(InsideRect); }
    // The release of MouseUp; refreshRows: the moved or resized items' rows of the
    // item list are brought up to date.
    void ReleaseMouse(TMouseButton Button, TShiftState Shift, int X, int Y, bool refreshRows);
    // How a release ends a drag: whether the move goes up and down too (a body
    // column moves across only), whether the cursor returns to the arrow first,
    // whether the rows of the item list follow, and how a moved item snaps (null:
    // to the snap grid in both directions).
    struct TDragRelease {
        bool Vertical = true;
        bool ResetCursor = true;
        bool RefreshRows = true;
        std::function<void(TldBase &)> Snap;
    };
    // The release of a drag: the moved or resized items as one undo step, or the
    // end of a draw tool's stroke handed to the host.
    void ReleaseDrag(TMouseButton Button, TShiftState Shift, int X, int Y, const TDragRelease &rule);
    // The drag outline of every selected item redrawn where moved puts it.
    void MoveSelectedOutlines(const std::function<TRect(TldBase &)> &moved);

private:
    // Puts a moved item on the snap grid (the designer's button is down).
    void SnapAfterMove();
    TRect fBounds;
    TCursor fCursor = crDefault;
    TItemSerial fSerial;
    bool fPaintingOwnCanvas = false;
};

// A design item kind: Kind is Base with its own stored ordinal, which every item of
// it carries from construction, and NewItem makes a fresh Kind. Arguments after
// the section go to Base's constructor.
template <class Kind, class Base, DesignType Ordinal>
class TldKind : public Base {
public:
    template <class... BaseArgs>
    TldKind(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID, BaseArgs &&...args)
        : Base(AParent, Cntrlr, ALocID, std::forward<BaseArgs>(args)...)
    {
        this->ldID = Ordinal;
    }

    std::unique_ptr<TldBase> NewItem(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID) const override
    {
        return std::make_unique<Kind>(AParent, Cntrlr, ALocID);
    }
};

// Makes an item of a registered kind (the design loader's registry).
using TldItemFactory = std::function<std::unique_ptr<TldBase>(TldBaseList *, TldController *, TLocId)>;

} // namespace wm
