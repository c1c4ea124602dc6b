#pragma once
// The vector graphics a fill pattern is made of, and the pattern that holds them.
// Pattern space has integer vertices with Y growing upwards; the designer works in
// a 1500 by 1500 square snapped to 100 units. A pattern's extent (its Size) is the
// tile that fills repeat. Drawing with an ink of its own writes nothing into the
// graphics, so several threads may fill with the same pattern at once; editing
// is user-interface thread only.
#include "foundation/color_names.h"
#include "foundation/owned_list.h"
#include "platform/canvas.h"
#include "platform/win_types.h"
#include "platform/xml_tree.h"

#include <QPoint>
#include <QVector>

#include <atomic>
#include <functional>
#include <vector>

namespace wm {

class TPatternLst;
class TPatternSelection;

enum TGx : unsigned char { gxLine = 0, gxCircle = 1, gxRect = 2, gxPoly = 3 };

using TPoints = QVector<QPoint>;

// What one drawing of a pattern draws with: the canvas, the colour of lines and
// fills, and the factor on every graphic's LineWidth.
struct TPatternInk {
    TCanvas *Canvas = nullptr;
    TColor Foreground = 0x800000;
    int LineFactor = 1;
};

// The designer's square and snap step, in pattern units.
inline constexpr int PatternDesignExtent = 1500;
inline constexpr int PatternSnapStep = 100;
// How far from a vertex, handle or segment a click still meets it, in pattern units.
inline constexpr int PatternHitTolerance = 10;

class TBaseGraphic {
public:
    explicit TBaseGraphic(TPatternLst *AnOwner);
    virtual ~TBaseGraphic();
    TBaseGraphic(const TBaseGraphic &) = delete;
    TBaseGraphic &operator=(const TBaseGraphic &) = delete;

    // Vertices in drawing order.
    int VCount() const { return int(FVertices.size()); }
    QPoint Vertices(int index) const { return FVertices.at(index); }
    void SetVertices(int index, const QPoint &value) { FVertices[index] = value; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }

    // The handle or vertex found by the last Hit.
    int SelectVtx = -1;
    TGx gType = gxLine;
    // The pattern the graphic belongs to; not owned; may be null.
    TPatternLst *Owner = nullptr;
    // Pen width before the owner's LineFactor.
    int LineWidth = 1;
    TBrushStyle FillStyle = bsClear;

    // Appends a vertex, widens the owner's extent with it; the new vertex's index.
    int AddPoint(const QPoint &XY);
    // Left = min X, Right = max X, Top = max Y, Bottom = min Y; all -1 without vertices.
    TRect BoundsRect() const;
    // The owner's Size becomes the component-wise maximum of itself and XY.
    void UpdateSize(const QPoint &XY);
    // Shifts every vertex; the owner's extent only ever grows here.
    void Move(int dx, int dy);
    // The nearest vertex (first on ties) within MaxDist, else -1.
    int FindPoint(int X, int Y, int MaxDist) const;
    TPoints VertexArray() const { return FVertices; }
    // A corner of one inside the other (edges included, Bottom <= Y <= Top).
    // Rectangles that cross without holding a corner do not meet.
    static bool RectIntersect(const TRect &r1, const TRect &r2);

    // The marks around points that are already scaled to the device.
    virtual void DrawSelectionMarks(TCanvas &canvas, const TPoints &points) const;
    // -1 outside; else a handle or vertex number (0 elsewhere inside). Sets SelectVtx.
    virtual int Hit(int X, int Y);
    // R in pattern units with Top >= Bottom; a single point when Left = Right and
    // Top = Bottom.
    virtual bool InsideRect(const TRect &R);
    // Moves what the last Hit grabbed.
    virtual void Resize(int dx, int dy, bool Snap) = 0;
    // The graphic-options dialog through the registered hook; false without one.
    virtual bool Options(const QPoint &Pt, const std::function<void()> &Repaint);
    // Draws into cell R (Right is the cell's width) with the owner's canvas,
    // colour and line factor.
    void Draw(const TRect &R, bool Designer);
    // The same with the ink of one drawing; nothing without a canvas or an owner
    // (whose extent scales the vertices).
    virtual void DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const = 0;
    // Reads the graphic's element; true when it then has more than one vertex.
    // Element texts that are not integers raise EConvertError.
    virtual bool Load(const TXmlNode &sNode) = 0;
    // Appends the graphic's element to sNode.
    virtual bool Save(TXmlNode sNode) = 0;

protected:
    // The ink's pen (solid, LineWidth x LineFactor, Foreground) and brush
    // (Foreground, FillStyle) on its canvas; null when there is nothing to draw on.
    TCanvas *prepareCanvas(const TPatternInk &ink) const;
    // The drawing every kind shares: the ink prepared, the vertices scaled to cell R,
    // shape drawn through them, then the selection marks. Nothing with fewer than two
    // vertices, without an owner or a canvas, or when fewer than two points scale.
    void drawScaled(const TPatternInk &ink, const TRect &R, bool Designer,
                    const std::function<void(TCanvas &, const TPoints &)> &shape) const;
    TPoints FVertices;
    bool FSelected = false;
};

class TPatLine : public TBaseGraphic {
public:
    explicit TPatLine(TPatternLst *AnOwner);

    // Points of the last smoothed polygon outline (whichever drawing was last).
    mutable std::atomic<int> SegCnt = 0;
    // The last vertex placed while drawing in the designer, in screen pixels.
    QPoint LastDesignPt;
    bool CatMull = false;

    void DrawSelectionMarks(TCanvas &canvas, const TPoints &points) const override;
    int Hit(int X, int Y) override;
    bool InsideRect(const TRect &R) override;
    void Resize(int dx, int dy, bool Snap) override;
    void DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const override;
    bool Load(const TXmlNode &sNode) override;
    bool Save(TXmlNode sNode) override;
    // Draws the Catmull-Rom curve through points (at least 3).
    virtual void DrawSmoothed(TCanvas &canvas, const TPoints &points) const;
    // The smoothed outline of the vertices: the first vertex, then per segment its
    // nine samples and its end vertex; a polygon adds its closing segment's samples.
    virtual TPoints CalculateCatmull();
};

class TPatPoly : public TPatLine {
public:
    explicit TPatPoly(TPatternLst *AnOwner);

    // The first vertex placed while drawing in the designer, in screen pixels.
    QPoint FirstDesignPt;

    bool InsideRect(const TRect &R) override;
    void DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const override;
    bool Load(const TXmlNode &sNode) override;
    bool Save(TXmlNode sNode) override;
    void DrawSmoothed(TCanvas &canvas, const TPoints &points) const override;
    TPoints CalculateCatmull() override;
};

// Two vertices: opposite corners of the bounding box.
class TPatCircle : public TBaseGraphic {
public:
    explicit TPatCircle(TPatternLst *AnOwner);

    void Resize(int dx, int dy, bool Snap) override;
    void DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const override;
    bool Load(const TXmlNode &sNode) override;
    bool Save(TXmlNode sNode) override;
    // Vertex 0 gets the minima, vertex 1 the maxima.
    void AdjustVertices();
};

class TPatRect : public TPatCircle {
public:
    explicit TPatRect(TPatternLst *AnOwner);

    void DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const override;
    bool Save(TXmlNode sNode) override;
};

// One pattern: the ordered list of graphics it owns, index 0 at the back.
class TPatternLst : public TOwnedList<TBaseGraphic> {
public:
    explicit TPatternLst(TCanvas *ACanvas = nullptr);
    ~TPatternLst();

    // Not owned; set by whoever draws with the pattern's own ink (the designer).
    TCanvas *Canvas = nullptr;
    TColor Foreground = 0x800000;
    TColor Background = 0xFFFFFF;
    // The extent: largest X and Y of the vertices, never below 0.
    QPoint Size{0, 0};
    // Multiplies every graphic's LineWidth.
    int LineFactor = 1;

    // Moves the graphic at curIndex to newIndex; nothing happens when either lies
    // outside the list. Clear empties the list and leaves Size as it is.
    void MoveItem(int curIndex, int newIndex) { Move(curIndex, newIndex); }

    // Every graphic in list order into cell R (Right is the cell's width), with
    // the pattern's own canvas, colour and line factor.
    void Draw(const TRect &R, bool Designer);
    // The same with the ink of one drawing, writing nothing into the pattern.
    void DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const;
    TPatternInk OwnInk() const { return TPatternInk{Canvas, Foreground, LineFactor}; }
    // Pattern units into cell R: x to Left + MulDiv(x, width, D.X), y to
    // Bottom - MulDiv(y, Bottom - Top, D.Y), D the design square or the extent. An
    // extent of 0 in either direction has no mapping: the answer is then empty.
    TPoints ScaleVertices(const TRect &R, const TPoints &Vertices, bool Designer) const;
    // Reads the graphics of a pattern element ("CLIPBOARD" adds, any other name
    // replaces). Raises Exception "Unable to load pattern - ..." on failure.
    bool Load(const TXmlNode &sNode);
    // Replaces sNode's child elements with the graphics' elements.
    bool Save(TXmlNode sNode);
    bool Empty() const { return IsEmpty(); }
    // Recomputes Size from the graphics' bounds, from (0, 0).
    QPoint GetSize();
    void MoveItems(int dx, int dy);
    // The first graphic whose Hit is 0 or more; null when none.
    TBaseGraphic *FindGraphic(int X, int Y);
    bool Inside(int X, int Y);
    // Adds the graphics R meets (front first; a single point takes only the
    // frontmost) to Select and marks them; the number of graphics in Select.
    int FindSelection(TRect R, TPatternSelection &Select, bool Append);
};

// The pattern designer's selection: graphics their patterns own, in the order they
// were picked. It frees nothing.
class TPatternSelection {
public:
    int Count() const { return int(items_.size()); }
    TBaseGraphic *Items(int index) const { return items_.at(std::size_t(index)); }
    int IndexOf(const TBaseGraphic *graphic) const;
    void Add(TBaseGraphic *graphic) { items_.push_back(graphic); }
    // Unmarks every listed graphic and empties the selection.
    void ClearSelected();
    void ClearAll() { ClearSelected(); }
    // Takes each listed graphic out and deletes it from its owner; how many. A
    // graphic without an owner is left alone.
    int DeleteSelected();
    // Each listed graphic to index 0 of its owner, or to the last index.
    void ChangeZOrder(bool SendToBack);

private:
    std::vector<TBaseGraphic *> items_;
};

// The graphic-options dialog of the pattern designer, registered by the designer.
// The hook gets the graphic, the screen point to open at and a repaint callback for
// Apply; it answers true when the dialog was closed with OK.
using TGraphicOptionsHook = std::function<bool(TBaseGraphic &graphic, QPoint pt, const std::function<void()> &repaint)>;
void SetGraphicOptionsHook(TGraphicOptionsHook hook);

// The point buffer the calling thread draws smoothed polygons from: its length
// now (549 at start, grown as polygons need) and its release (at shut-down on
// the main thread; another thread's goes when the thread ends).
int PatternPolygonBufferCapacity();
void FreePatternPolygonBuffer();

} // namespace wm
