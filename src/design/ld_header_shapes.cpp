/*
 * Draws, stores and reshapes the fixed graphics of a log header. The plain box kinds describe
 * their stored children once, and that description drives both saving and loading. The line keeps
 * three things in step: its ends in Location, the upright box of the control, and TopLeft, which
 * names the diagonal that the box alone cannot tell. Code that works on the surface changes the
 * bounds first, and SetLocation later derives Location from them. The picture owns its image and
 * the ratio that its resize outline follows.
 */
#include "design/ld_header_shapes.h"

#include "design/ld_base_list.h"
#include "design/ld_body.h" // TColumnChildren
#include "design/ld_controller.h"
#include "design/ld_registry.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/dna_resources.h"
#include "resources/drawing_tools.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace wm {

namespace {

// The corners of r as the ends of a line: (Left, Top) and (Right, Bottom)
// exchanged as pairs when the first lies right of the second.
void LeftEndFirst(TRect &r)
{
    // Exchanging whole pairs keeps each end intact: (300, 50)-(100, 80) becomes (100, 80)-(300,
    // 50). Swapping only the x values would mirror the line. Equal x values leave the order as it
    // came.
    if (r.Left > r.Right) {
        std::swap(r.Left, r.Right);
        std::swap(r.Top, r.Bottom);
    }
}

} // namespace

// ---- TldHeaderBox ----------------------------------------------------------------------------

bool TldHeaderBox::SaveToXML(TXmlNode Node)
{
    // DescribeChildren is virtual, so this one body serves the rectangle, the pattern and the
    // symbol.
    return SaveItemElement(Node, [this](TXmlNode element) {
        TColumnChildren children;
        DescribeChildren(children);
        children.SaveAll(element);
    });
}

bool TldHeaderBox::LoadFromXML(const TXmlNode &Node)
{
    // The same description as in SaveToXML, so a child added to DescribeChildren is written and
    // read without a change here.
    TColumnChildren children;
    DescribeChildren(children);
    return children.LoadAll(Node, [this](const TXmlNode &child) { return LoadLocation(child); });
}

bool TldHeaderBox::ModifyProperties()
{
    SetLocation();
    return TldBase::ModifyProperties();
}

// ---- TldRectangle ----------------------------------------------------------------------------

void TldRectangle::DescribeChildren(TColumnChildren &children)
{
    // These names are the stored format: after a rename, existing designs would no longer find
    // their value.
    children.Color("BACKGROUND", Background).Bool("FILLBG", FillBG).Pen("PEN", ldPen);
}

void TldRectangle::Draw(TCanvas &ACanvas, const TRect &R)
{
    DrawStyledRect(R, ACanvas, ldPen.Style, ldPen.Color, ldPen.Width, FillBG, Background);
}


// ---- TldLine ---------------------------------------------------------------------------------

void TldLine::SetLine(int AX, int AY, int BX, int BY)
{
    // For (300, 50) and (100, 80), Location becomes (100, 80, 300, 50). Its Top of 80 exceeds its
    // Bottom of 50, so TopLeft is false and the line rises to the right.
    Location = TRect{AX, AY, BX, BY};
    LeftEndFirst(Location);
    TopLeft = Location.Top <= Location.Bottom;
    // Only the pixel copy is sorted into an upright box for the control; Location must keep its
    // unsorted ends, because their order holds the direction.
    TRect box = InchsToPixels(Location);
    if (box.Top > box.Bottom)
        std::swap(box.Top, box.Bottom);
    ResetBounds(box);
}

void TldLine::SetPosition(const TRect &R)
{
    // Unlike SetLine this takes surface pixels and does not write Location itself; SetLocation
    // derives that from the bounds and TopLeft.
    TRect r = R;
    LeftEndFirst(r);
    TopLeft = r.Top <= r.Bottom;
    if (!TopLeft)
        std::swap(r.Top, r.Bottom);
    ResetBounds(r);
}

void TldLine::SetLocation()
{
    // Without a surface Location already holds the two ends.
    if (!HasParent())
        return;
    // The base writes the upright box afresh, so the exchange below starts from a sorted box and
    // repeated calls do not toggle it. Without the exchange a rising line would be stored as a
    // falling one.
    TldBase::SetLocation();
    if (!TopLeft)
        std::swap(Location.Top, Location.Bottom);
}

TGrabber TldLine::SetGrabber(int X, int Y)
{
    // The first point is the upper end, whichever side it lies on. Distances stay squared to match
    // the squared limit, so no root is needed. On a line so short that both handles overlap, the
    // upper end wins; a point near neither end moves the whole line.
    const TRect b = GetLocalBounds();
    const QPoint first = TopLeft ? QPoint(b.Left, b.Top) : QPoint(b.Right, b.Top);
    const QPoint second = TopLeft ? QPoint(b.Right, b.Bottom) : QPoint(b.Left, b.Bottom);
    const int limit = GrabSize().FGSizeSqr;
    GrabHandle = gMove;
    if (DistanceSqr(X, Y, first.x(), first.y()) <= limit)
        GrabHandle = TopLeft ? gTopLeft : gTopRight;
    else if (DistanceSqr(X, Y, second.x(), second.y()) <= limit)
        GrabHandle = TopLeft ? gBottomRight : gBottomLeft;
    return GrabHandle;
}

TCursor TldLine::GetGrabCursor(int Y, int X, TCursor DefaultCursor)
{
    // The base tells handles from the rest; its directional cursors are replaced because an end
    // can be dragged freely in both axes. Note the parameter order, Y before X.
    const TCursor cursor = TldBase::GetGrabCursor(Y, X, DefaultCursor);
    return cursor == crDefault || cursor == crDrag ? cursor : crSizeAll;
}

void TldLine::DrawHandles(TCanvas &canvas, const TRect &R)
{
    // The corners marked here must stay the ones SetGrabber tests, or a visible handle could not
    // be gripped.
    if (!Controller || !Controller->IsSelected(this))
        return;
    if (TopLeft) {
        DrawGrabHandle(canvas, R.Left, R.Top);
        DrawGrabHandle(canvas, R.Right, R.Bottom);
    } else {
        DrawGrabHandle(canvas, R.Right, R.Top);
        DrawGrabHandle(canvas, R.Left, R.Bottom);
    }
}

QString TldLine::BuildHint()
{
    // The ends are refreshed from the current bounds first, so the hint is right after a move;
    // asking for a hint therefore writes Location.
    SetLocation();
    return FormatLocal(QStringLiteral("Line :(%.2f, %.2f, %.2f, %.2f)"),
                       {HintValue(Location.Left), HintValue(Location.Top), HintValue(Location.Right),
                        HintValue(Location.Bottom)});
}

void TldLine::Draw(TCanvas &ACanvas, const TRect &Rect)
{
    // The design preview image passes Location, the two ends, where a rising line
    // has its top below its bottom: the direction says which diagonal it is.
    TRect R = Rect;
    if (R.Top > R.Bottom)
        std::swap(R.Top, R.Bottom);
    int phase = 0;
    if (TopLeft)
        DrawStyledLine(R.Left, R.Top, R.Right, R.Bottom, R.Bottom, phase, ACanvas, ldPen.Style, ldPen.Color,
                       ldPen.Width);
    else
        DrawStyledLine(R.Left, R.Bottom, R.Right, R.Top, R.Bottom, phase, ACanvas, ldPen.Style, ldPen.Color,
                       ldPen.Width);
}

bool TldLine::SaveToXML(TXmlNode Node)
{
    // The direction gets no element of its own: on loading, SetLine works it out from the order of
    // the stored ends.
    return SaveItemElement(Node, [this](TXmlNode element) { SavePenToXML(ldPen, XmlAddChild(element, "PEN")); });
}

bool TldLine::LoadFromXML(const TXmlNode &Node)
{
    // The ends are read into a local rectangle and reach the item through SetLine, which sets
    // Location, TopLeft and the bounds together. If they cannot be read, those three stay as they
    // were.
    TColumnChildren children;
    children.Pen("PEN", ldPen);
    return children.LoadAll(Node, [this](const TXmlNode &child) {
        TRect ends;
        if (!LoadRectFromXML(child, ends, LocID, WR8))
            return false;
        SetLine(ends.Left, ends.Top, ends.Right, ends.Bottom);
        return true;
    });
}

void TldLine::UpdateBounds()
{
    if (!HasParent() || !Controller)
        return;
    // A reference, so the controller's own outline is put in order along with the item.
    TRect &r = Controller->rXOR;
    // An end dragged past the other horizontally: the ends swap roles.
    LeftEndFirst(r);
    // A falling line (10, 40)-(110, 90) whose lower end is dragged to y 20 arrives as (10, 40,
    // 110, 20): it turns to rising, in the box (10, 20, 110, 40). Crossing only horizontally turns
    // it too, since LeftEndFirst makes (5, 90, 10, 40) of (10, 40, 5, 90). Crossing both ways
    // leaves the direction alone.
    if (GrabHandle != gNone && GrabHandle != gMove && r.Top > r.Bottom) {
        // An end dragged past the other vertically turns the direction.
        TopLeft = !TopLeft;
        std::swap(r.Top, r.Bottom);
    }
    ResetBounds(r);
}

void TldLine::DrawXOR()
{
    if (!Controller)
        return;
    // DrawXORLine is given only the direction, so the controller must hold this item's outline
    // before the call.
    Controller->rXOR = rXOR;
    Controller->DrawXORLine(TopLeft);
}

void TldLine::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    ReleaseMouse(Button, Shift, X, Y, false);
}

bool TldLine::ModifyProperties()
{
    SetLocation();
    return TldBase::ModifyProperties();
}

// ---- TldPattern ------------------------------------------------------------------------------

void TldPattern::DescribeChildren(TColumnChildren &children)
{
    children.Color("BACKGROUND", Background)
        .Bool("FILLBG", FillBG)
        .Color("FOREGROUND", Foreground)
        .Bool("FRAME", Frame)
        .Int("INDEX", PatIndex)
        .Real("PATDENSITY", PatDensity)
        .Int("PATLINEWIDTH", PatLineWidth);
}

QString TldPattern::BuildHint() { return QStringLiteral("Pattern") + TldBase::BuildHint(); }

void TldPattern::Draw(TCanvas &ACanvas, const TRect &R)
{
    // The record is built anew from the fields at each paint, so the item has no cached pattern to
    // refresh after an edit.
    const Pattern_Rec pattern = MakePatternRec(PatIndex, PatDensity, Background, Foreground, PatLineWidth);
    DrawPatternRect(ACanvas, pattern, R.Left, R.Top, R.Right, R.Bottom, Frame, true);
}


// ---- TldSymbol -------------------------------------------------------------------------------

void TldSymbol::DescribeChildren(TColumnChildren &children)
{
    children.Color("BACKGROUND", Background)
        .Color("FOREGROUND", Foreground)
        .Bool("FRAME", Frame)
        .Int("INDEX", SymIndex)
        .Bool("SYMBITMAP", SymBmp);
}

QString TldSymbol::BuildHint() { return QStringLiteral("Symbol") + TldBase::BuildHint(); }

void TldSymbol::Draw(TCanvas &ACanvas, const TRect &R)
{
    // The symbol travels to DrawSymbolText as a string made from this record. Background and
    // border are filled in only for a bitmapped symbol; a vector one gets its frame below.
    TSymbolRec symbol;
    symbol.Bitmapped = SymBmp;
    symbol.Index = SymIndex;
    symbol.Foreground = Foreground;
    if (SymBmp) {
        symbol.Background = Background;
        symbol.Border = Frame;
    }
    const QString file = DNA ? DNA->GetWrSymbols() : QString();
    DrawSymbolText(file, ACanvas, R, false, SymbolRecToStr(symbol, QLatin1Char('/')), true);
    // A bitmapped symbol draws its own border.
    if (!SymBmp && Frame) {
        // With the brush cleared, Rectangle only outlines the symbol instead of painting over it.
        ACanvas.SetClearBrush();
        ACanvas.Pen = TCanvasPen{ToQColor(Foreground), 1, psSolid};
        ACanvas.Rectangle(R);
    }
}


// ---- TldPicture ------------------------------------------------------------------------------

void TldPicture::SetPicture(std::unique_ptr<TDibGraphic> picture)
{
    // HasImage is tested before dividing, and the casts avoid integer division: 300 by 200 gives
    // 1.5, not 1. Clearing the picture leaves the old ratio in place, so a user of the ratio has
    // to check HasImage as well.
    Picture = std::move(picture);
    if (HasImage())
        WHAspectRatio = double(Picture->Width()) / double(Picture->Height());
}

void TldPicture::Assign(TldBase &Source)
{
    auto *source = dynamic_cast<TldPicture *>(&Source);
    if (!source) {
        TldBase::Assign(Source);
        return;
    }
    // The image is copied into a graphic this item owns, so the two items do not share one. An
    // existing graphic object is reused; a new one takes the source's kind, or is a bitmap when
    // that kind cannot be made.
    if (source->Picture) {
        if (!Picture) {
            Picture = NewGraphicOfKind(source->Picture->Kind());
            if (!Picture)
                Picture = std::make_unique<TBitmapGraphic>();
        }
        Picture->Assign(*source->Picture);
    } else {
        Picture.reset();
    }
    Stretch = source->Stretch;
    WHAspectRatio = source->WHAspectRatio;
    Location = source->Location;
    LocID = source->LocID;
    // Location is in design units, so the control has to be placed again from it.
    ResetBounds(InchsToPixels(Location));
}

bool TldPicture::ModifyProperties()
{
    SetLocation();
    return TldBase::ModifyProperties();
}

QString TldPicture::BuildHint() { return QStringLiteral("Picture") + TldBase::BuildHint(); }

void TldPicture::Draw(TCanvas &ACanvas, const TRect &R)
{
    // The image fills R whatever its proportions; keeping them is left to ShapeResizeOutline.
    if (HasImage()) {
        ACanvas.Painter().drawImage(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), Picture->Image);
        return;
    }
    const QColor red = ToQColor(clRed);
    ACanvas.SetClearBrush();
    ACanvas.Pen = TCanvasPen{red, 1, psSolid};
    ACanvas.Rectangle(R);
    TCanvasFont font;
    font.Name = QStringLiteral("Arial");
    font.Height = -MulDiv(14, ScreenPPI(), 72);
    font.Color = red;
    font.Style = fsBold;
    ACanvas.Font = font;
    ACanvas.TextAlign = taCenter | taBaseline;
    // The middle of R: on the item's own surface that is the middle of the control.
    ACanvas.TextOut((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, QStringLiteral("NO IMAGE"));
}

bool TldPicture::SaveToXML(TXmlNode Node)
{
    return SaveItemElement(Node, [this](TXmlNode element) {
        TColumnChildren children;
        children.Bool("STRETCH", Stretch).SaveAll(element);
        if (HasImage())
            SaveGraphicToXML(*Picture, XmlAddChild(element, "PICTURE"), true);
    });
}

bool TldPicture::LoadFromXML(const TXmlNode &Node)
{
    bool unreadable = false;
    TColumnChildren children;
    // The writer is empty because this description only loads; SaveToXML writes the image itself,
    // so that an item without one gets no element.
    children.Bool("STRETCH", Stretch)
        .Custom("PICTURE", [](TXmlNode) {},
                [this, &unreadable](const TXmlNode &child) {
                    std::unique_ptr<TDibGraphic> picture = LoadGraphicFromXML(child);
                    // Text that yields no picture counts as unreadable; an empty element simply
                    // means no image and is not reported.
                    unreadable = !picture && !XmlText(child).trimmed().isEmpty();
                    SetPicture(std::move(picture));
                });
    // The report waits until everything is read, because it quotes the position and LocID, and the
    // location may follow the picture in the file.
    const bool loaded = children.LoadAll(Node, [this](const TXmlNode &child) { return LoadLocation(child); });
    // The item stays, without its image; the list says which one lost it, for
    // whoever knows the file to say so.
    if (loaded && unreadable && ParentList)
        ParentList->DroppedPictures << QStringLiteral("[%1] of %2 (left %3, top %4)")
                                           .arg(ElementName(), LocIdText(LocID))
                                           .arg(Location.Left)
                                           .arg(Location.Top);
    return loaded;
}

void TldPicture::ShapeResizeOutline(TRect &r)
{
    // A ratio that is no finite number above 0 (no image was ever measured) is
    // never divided by.
    const bool proportional = !Stretch && HasImage() && std::isfinite(WHAspectRatio) && WHAspectRatio > 0;
    if (!proportional) {
        TldBase::ShapeResizeOutline(r);
        return;
    }
    // Only the width counts: 300 wide at a ratio of 1.5 puts the bottom 200 below the top.
    // Dragging just the top or bottom edge therefore cannot change the height.
    r.Bottom = r.Top + int(Round((r.Right - r.Left) / WHAspectRatio));
}

// ---- Registration ----------------------------------------------------------------------------

} // namespace wm
