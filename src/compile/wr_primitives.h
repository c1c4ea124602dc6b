#pragma once
// The simple drawable objects of a compiled log: rectangles, lines, arrows,
// polylines, polygons, and three rectangle variants for text, plain text and
// symbols. TWRRectangle is also the base of the body columns and the header
// items, which use its fill and its line-drawing helpers.
//
// Geometry is in page units (thousandths of an inch); drawing converts it to
// pixels with the view offsets of the drawing context.
#include "compile/wr_graphics.h"
#include "foundation/dn_records.h"
#include "resources/wr_types.h"

#include <QPoint>
#include <QString>
#include <QVector>

namespace wm {

class TWRProperties;

// The canvas pen takes the object pen's colour, width and style.
void SetCanvasPen(TCanvas &canvas, const TldPen &pen);
// A plain brush, its pattern bitmap dropped.
void SetCanvasBrush(TCanvas &canvas, TBrushStyle style, TColor color);
// The pen at the output's resolution.
TldPen ScaledPen(const TWRDraw &draw, const TldPen &pen);
// The pattern scaled for the output: density and line thickness follow the DPI.
Pattern_Rec ScaledPattern(const TWRDraw &draw, const Pattern_Rec &pattern);

// A filled and outlined rectangle.
class TWRRectangle : public TWRBase {
public:
    TWRRectangle();
    QString ClassName() const override { return QStringLiteral("TWRRectangle"); }

    void Draw(TWRDraw &draw) override;
    void DescribeProperties(TWRProperties &properties) override;

    // One line in pixels with the canvas pen's style, colour and width; the dash
    // pattern starts afresh.
    void DrawLine(TWRDraw &draw, int x1, int y1, int x2, int y2) const;
    // The four sides in pixels with the canvas pen, unfilled.
    void DrawRect(TWRDraw &draw, const TRect &rect) const;
    // A line in pixels that waves with the given amplitude (reference-resolution
    // pixels) in phase with the absolute x, so that waves drawn side by side meet;
    // straight when the amplitude is 0 or the line too short to wave.
    void DrawWavyLine(TWRDraw &draw, int x1, int y1, int x2, int y2, double amplitude) const;

    TWRFillType FillType = TWRFillType::ftNone;
    Pattern_Rec DNPattern = DefaultPattern();

    // Number 0, size 3, yellow on blue, thickness 0.
    static Pattern_Rec DefaultPattern();
};

// A line through points in page units. The points are the object's handles.
class TWRLine : public TWRBase {
public:
    TWRLine();
    QString ClassName() const override { return QStringLiteral("TWRLine"); }

    // Appends a point, widens the bounding rectangle to hold it and answers the
    // point's index.
    int AddPoint(int x, int y);
    int Count() const { return FHandles.Count(); }
    QPoint Point(int index) const { return FHandles.Items(index)->XY(); }

    // The bounding rectangle becomes the smallest one holding every point.
    void UpdateHandles() override;
    void Draw(TWRDraw &draw) override;
    void DrawRubber(TWRDraw &draw, int dx, int dy) override;
    // Resizing moves the active point.
    void StartResize(TWRDraw &draw) override;
    void Resize(int dx, int dy, TWRDraw &draw) override;
    void EndResize(TWRDraw &draw) override;
    bool MouseOn(int x, int y, TWRDraw &draw) override;
    // Any point inside the pixel rectangle.
    bool InRect(const TRect &r, TWRDraw &draw) override;
    // The base's tags, then one wrVertice per point; each one read is added.
    void DescribeProperties(TWRProperties &properties) override;
    // False, writing nothing, with fewer than two points.
    bool Save(TWRWriter &writer) override;

    int MaxCount = 2;

protected:
    // The points in pixels for this drawing.
    QVector<QPoint> localPoints(const TWRDraw &draw) const;
    // The open line through the pixel points in the object's pen; thick dashed
    // lines go through the antialiased painter.
    void strokeLocalPoints(TWRDraw &draw, const QVector<QPoint> &points) const;
    void drawHandlesIfSelected(TWRDraw &draw) const;
    // The points in pixels (view offsets applied) moved by (dx, dy).
    QVector<QPoint> rubberPoints(TWRDraw &draw, int dx, int dy) const;
    // The points a resize band shows, the active one among them.
    virtual void collectResizePoints(TWRDraw &draw, int active);

    QVector<QPoint> fResizePts; // pixels, no view offsets
    int fResizeActive = -1;     // index of the moving point in fResizePts
    int fResizeHandle = -1;     // index of the moving point in the handles
};

// A line with a head at its second point, and at its first when bidirectional.
class TWRArrow : public TWRLine {
public:
    TWRArrow();
    QString ClassName() const override { return QStringLiteral("TWRArrow"); }

    void Draw(TWRDraw &draw) override;
    void DescribeProperties(TWRProperties &properties) override;

    THeadStyle HeadStyle = THeadStyle::hsFilled;
    int HeadAngle = 0; // degrees between the two sides of a head
    bool BiDirectional = false;
    int HeadSize = 0; // length of a head's sides, page units

private:
    void drawHead(TWRDraw &draw, const QPoint &tip, const QPoint &from, int size);
};

class TWRPolyline : public TWRLine {
public:
    TWRPolyline();
    QString ClassName() const override { return QStringLiteral("TWRPolyline"); }

protected:
    void collectResizePoints(TWRDraw &draw, int active) override;
};

// A closed polyline, outlined and filled. Its fill is not stored: a loaded
// polygon has the default fill.
class TWRPolygon : public TWRPolyline {
public:
    TWRPolygon();
    QString ClassName() const override { return QStringLiteral("TWRPolygon"); }

    void Draw(TWRDraw &draw) override;
    void DrawRubber(TWRDraw &draw, int dx, int dy) override;
    bool MouseOn(int x, int y, TWRDraw &draw) override;

    TWRFillType FillType = TWRFillType::ftNone;
    Pattern_Rec DNPattern = TWRRectangle::DefaultPattern();

protected:
    void collectResizePoints(TWRDraw &draw, int active) override;
};

// The three rectangle variants keep their own fields in memory only: they store,
// load and draw exactly like a rectangle.
class TWRTextRect : public TWRRectangle {
public:
    TWRTextRect();
    QString ClassName() const override { return QStringLiteral("TWRTextRect"); }

    int Angle() const { return FAngle; }
    void SetAngle(int) {} // the angle cannot be changed

    QString Text;
    unsigned HAlign = 0;
    unsigned VAlign = 0;

protected:
    int FAngle = 0;
};

class TWRText : public TWRTextRect {
public:
    TWRText();
    QString ClassName() const override { return QStringLiteral("TWRText"); }

    bool MouseOn(int, int, TWRDraw &) override { return false; }

    QVector<QPoint> LocalPoints;
    QPoint XY;
};

class TWRSymbol : public TWRRectangle {
public:
    TWRSymbol();
    QString ClassName() const override { return QStringLiteral("TWRSymbol"); }

    int SymbolIndex() const { return FSymbolIndex; }
    void SetSymbolIndex(int) {} // the index cannot be changed
    int Angle() const { return FAngle; }
    void SetAngle(int) {}

    TSymbolType SymbolType = TSymbolType::stDunmarch;
    TColor SymColor = 0;
    TColor SymFillColor = 0;
    int SideMargin = 0;
    int TopMargin = 0;
    bool EqualScale = false;

protected:
    int FSymbolIndex = 0;
    int FAngle = 0;
};

// Registers the eight primitives by their class names.
void registerPrimitiveClasses();

} // namespace wm
