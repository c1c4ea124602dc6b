#pragma once
// The fixed graphics of the title page, page headers and page footers: a rectangle
// (TldRectangle, "HEADER_RECTANGLE"), a straight line (TldLine, "HEADER_LINE"), a
// box filled with a library pattern (TldPattern, "HEADER_PATTERN"), a library
// symbol (TldSymbol, "HEADER_SYMBOL") and a picture stored in the design itself
// (TldPicture, "HEADER_PICTURE"). Four are plain boxes whose Location is their
// box; the line keeps its two ends in Location, the left end first, and has its
// own handles, outline and geometry.
#include "design/ld_base.h"
#include "resources/en_raster_tools.h"
#include "resources/xml_props.h"

#include <memory>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldHeadLine{2};
inline constexpr DesignType ldHeadRect{3};
inline constexpr DesignType ldHeadPict{4};
inline constexpr DesignType ldHdrSym{19};
inline constexpr DesignType ldHdrPat{20};

class TColumnChildren;

// A box whose element holds "LOCATION" and then the children its kind describes,
// read in file order whatever their case (of several of one name the last counts).
class TldHeaderBox : public TldBase {
public:
    using TldBase::TldBase;
    bool SaveToXML(TXmlNode Node) override;
    bool LoadFromXML(const TXmlNode &Node) override;
    // Location brought up to date, then the kind's dialog.
    bool ModifyProperties() override;

protected:
    // The kind's children after "LOCATION", in the order written.
    virtual void DescribeChildren(TColumnChildren &children) = 0;
};

class TldRectangle : public TldKind<TldRectangle, TldHeaderBox, ldHeadRect> {
public:
    using TldKind::TldKind;

    // The outline in the pen, filled in Background when FillBG.
    void Draw(TCanvas &ACanvas, const TRect &R) override;

    TldPen ldPen;

protected:
    void DescribeChildren(TColumnChildren &children) override;
};

class TldLine : public TldKind<TldLine, TldBase, ldHeadLine> {
public:
    using TldKind::TldKind;

    // The two ends in design units, in either order: Location takes them left end
    // first, TopLeft tells the direction and the control covers their box.
    void SetLine(int AX, int AY, int BX, int BY);

    // Only the two ends are handles.
    TGrabber SetGrabber(int X, int Y) override;
    // Both end handles show the four-way cursor.
    TCursor GetGrabCursor(int Y, int X, TCursor DefaultCursor) override;
    void DrawHandles(TCanvas &canvas, const TRect &R) override;
    // "Line :(left x, left y, right x, right y)" in display units.
    QString BuildHint() override;
    // The diagonal of R (its top and bottom in either order) that TopLeft names;
    // the wave is not previewed.
    void Draw(TCanvas &ACanvas, const TRect &R) override;
    bool SaveToXML(TXmlNode Node) override;
    bool LoadFromXML(const TXmlNode &Node) override;
    // On a surface: the box in design units, then the ends of the diagonal.
    void SetLocation() override;
    // After a drag of an end: the outline back to a box and a direction.
    void UpdateBounds() override;
    // The outline is shown as the line's diagonal.
    void DrawXOR() override;
    // R's corners name the ends: the direction follows from them.
    void SetPosition(const TRect &R) override;
    // The release refreshes no rows of the item list.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The ends brought up to date, then the line's dialog.
    bool ModifyProperties() override;

    bool TopLeft = true; // the left end is the upper one: the line falls to the right
    TldPen ldPen;

protected:
    // A snapped move keeps the direction: both ends move by the snapped offset.
    void PlaceSnapped(const TRect &InsideRect) override { ResetBounds(InsideRect); }
};

class TldPattern : public TldKind<TldPattern, TldHeaderBox, ldHdrPat> {
public:
    using TldKind::TldKind;

    QString BuildHint() override;
    // The pattern in Foreground on Background (FillBG is not previewed), clipped to
    // R, framed when Frame.
    void Draw(TCanvas &ACanvas, const TRect &R) override;

    bool Frame = true;
    int PatIndex = 1;
    double PatDensity = 3.0; // an unreadable "PATDENSITY" reads as -1.7e308
    int PatLineWidth = 1;

protected:
    void DescribeChildren(TColumnChildren &children) override;
};

class TldSymbol : public TldKind<TldSymbol, TldHeaderBox, ldHdrSym> {
public:
    using TldKind::TldKind;

    QString BuildHint() override;
    // The symbol of the library file, square and centred in R, opaque; a vector
    // symbol with Frame gets a frame in Foreground.
    void Draw(TCanvas &ACanvas, const TRect &R) override;

    bool Frame = true;
    int SymIndex = 1;
    bool SymBmp = false; // a bitmapped (interval) symbol rather than a vector one

protected:
    // "SYMNAME" of older files is not among them: it is read as nothing.
    void DescribeChildren(TColumnChildren &children) override;
};

class TldPicture : public TldKind<TldPicture, TldBase, ldHeadPict> {
public:
    using TldKind::TldKind;

    // A copy of the source's image (none when it holds none), Stretch,
    // WHAspectRatio, Location and LocID; nothing else.
    void Assign(TldBase &Source) override;
    QString BuildHint() override;
    // The image scaled into R; without one a red frame and "NO IMAGE".
    void Draw(TCanvas &ACanvas, const TRect &R) override;
    // "PICTURE" only when the item holds an image.
    bool SaveToXML(TXmlNode Node) override;
    bool LoadFromXML(const TXmlNode &Node) override;
    // Location brought up to date, then the picture's dialog.
    bool ModifyProperties() override;

    // Takes an image (nullptr: none); with one, WHAspectRatio becomes its width
    // over its height.
    void SetPicture(std::unique_ptr<TDibGraphic> picture);
    bool HasImage() const { return Picture && !Picture->Empty(); }

    std::unique_ptr<TDibGraphic> Picture; // nullptr when no image is chosen
    bool Stretch = false;                 // the box may take any proportions
    double WHAspectRatio = 0.0;           // the image's width over its height

protected:
    // Without Stretch a picture keeps its image's proportions: the height follows
    // the width, and nothing snaps. Without an image it resizes like any item.
    void ShapeResizeOutline(TRect &r) override;
};


} // namespace wm
