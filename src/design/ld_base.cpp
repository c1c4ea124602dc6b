/*
 * Holds the shared behaviour of design items and the surface they sit on: bounds, selection
 * handles, mouse dragging, copying, report rows and painting. An item attaches itself to the
 * controller's current surface when built and leaves it in Detach. On screen it is held in
 * scrolled pixels that include a margin for the grab handles, while Location holds the frame
 * without margin, scroll or zoom; SetLocation and ResetBounds convert between the two. A drag runs
 * from MouseDown through MouseMove to ReleaseDrag: until the release only outlines move, then the
 * bounds change and one undo step is pushed.
 */
#include "design/ld_base.h"

#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_undo.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "resources/xml_props.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace wm {

// One object, built on the first call and handed out by reference, so a change made through it
// reaches the margins, handles and hit tests of every item at once.
TGrabSize &GrabSize()
{
    static TGrabSize grabSize(5);
    return grabSize;
}

namespace {

// Counting starts at 1 and fetch_add answers the value before the increment, so the first item
// gets 1. The counter is atomic, so items built on different threads do not share a serial.
TItemSerial NextSerial()
{
    static std::atomic<TItemSerial> next{1};
    return next.fetch_add(1);
}

TRect Moved(const TRect &r, const QPoint &d)
{
    return TRect{r.Left + d.x(), r.Top + d.y(), r.Right + d.x(), r.Bottom + d.y()};
}

// A negative g shrinks the rectangle; GetXOR uses that to take the handle margin off again.
TRect Grown(const TRect &r, int g) { return TRect{r.Left - g, r.Top - g, r.Right + g, r.Bottom + g}; }

} // namespace

// ---- TSectionSurface ----------------------------------------------------------------------

TSectionSurface::~TSectionSurface()
{
    if (fView)
        fView->SurfaceDestroyed();
    // Items outlive their surface only when their list outlives the controller;
    // they must not reach back into it then.
    for (TldBase *item : fComponents) {
        // The pointers are cleared directly and not through Detach, which would erase from
        // fComponents while this loop walks it. The item's own Detach later finds both null and
        // does nothing.
        item->Surface = nullptr;
        item->Controller = nullptr;
    }
}

bool TSectionSurface::Owns(const TldBase *item) const
{
    return std::find(fComponents.begin(), fComponents.end(), item) != fComponents.end();
}

// The position in fControls, where the last entry is the front one; -1 when the item is not on
// this surface.
int TSectionSurface::ControlIndex(const TldBase *item) const
{
    const auto it = std::find(fControls.begin(), fControls.end(), item);
    return it == fControls.end() ? -1 : int(it - fControls.begin());
}

void TSectionSurface::SetControlIndex(TldBase *item, int index)
{
    const int from = ControlIndex(item);
    if (from < 0)
        return;
    // The item was found above, so the list has at least one entry and the upper bound cannot fall
    // below 0, which std::clamp requires.
    index = std::clamp(index, 0, int(fControls.size()) - 1);
    if (index == from)
        return;
    // Index means the position after the move, so the item is taken out first. With A B C D,
    // moving A to 2 leaves B C D and then gives B C A D.
    fControls.erase(fControls.begin() + from);
    fControls.insert(fControls.begin() + index, item);
    if (fView)
        fView->OrderChanged();
}

void TSectionSurface::BringToFront(TldBase *item) { SetControlIndex(item, int(fControls.size()) - 1); }

void TSectionSurface::SendToBack(TldBase *item) { SetControlIndex(item, 0); }

void TSectionSurface::SetScrollPosition(const QPoint &position)
{
    // Items move against the scroll: going from 0 to 100 gives a delta of -100. The new fScroll is
    // stored before the bounds change, so a view notified by SetBounds already reads the matching
    // position, and bounds plus scroll stay the same for each item.
    const QPoint delta = fScroll - position;
    fScroll = position;
    if (delta.isNull())
        return;
    for (TldBase *item : fControls)
        item->SetBounds(item->Left() + delta.x(), item->Top() + delta.y(), item->Width(), item->Height());
}

void TSectionSurface::SetCursor(TCursor cursor)
{
    if (cursor == fCursor)
        return;
    fCursor = cursor;
    if (fView)
        fView->CursorChanged();
}

// Works like XOR drawing: giving the same outline a second time takes it away. The match is by
// equality, so the outline must be repeated exactly to be removed.
void TSectionSurface::ToggleOutline(const TOutline &outline)
{
    const auto it = std::find(fOutlines.begin(), fOutlines.end(), outline);
    if (it != fOutlines.end())
        fOutlines.erase(it);
    else
        fOutlines.push_back(outline);
    if (fView)
        fView->OutlinesChanged();
}

void TSectionSurface::Invalidate()
{
    // Drops outlines that are still showing. An outline toggled after this is added anew, even if
    // it was meant to erase an earlier one.
    fOutlines.clear();
    if (fView)
        fView->SurfaceInvalidated();
}

// Runs inside the TldBase constructor, so the view meets an item whose derived part is not built
// yet; virtual calls made from ItemAdded reach the TldBase versions.
void TSectionSurface::Attach(TldBase *item)
{
    fComponents.push_back(item);
    fControls.push_back(item);
    if (fView)
        fView->ItemAdded(*item);
}

void TSectionSurface::Detach(TldBase *item)
{
    // The view is told while the item is still in both lists. When this comes from the TldBase
    // destructor, the derived part is already gone, so the view can use only what TldBase itself
    // holds.
    if (fView)
        fView->ItemRemoved(*item);
    fComponents.erase(std::remove(fComponents.begin(), fComponents.end(), item), fComponents.end());
    fControls.erase(std::remove(fControls.begin(), fControls.end(), item), fControls.end());
}

// ---- TldBase: life ---------------------------------------------------------------------------

TldBase::TldBase(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : fSerial(NextSerial())
{
    // The stored form follows the design being read, also when it is read without a
    // designer: the batch and the compiler must read every version the designer reads.
    if (Cntrlr)
        WR8 = Cntrlr->WR8();
    // Surface and Controller are set together or not at all. A controller without a current
    // surface gives the item its WR8 setting but is not kept, so the item then behaves as one
    // without a designer.
    if (Cntrlr && Cntrlr->CurrentSurface()) {
        Surface = Cntrlr->CurrentSurface();
        Controller = Cntrlr;
    }
    ParentList = AParent;
    LocID = ALocID;
    // Attaching comes last, so that the view finds the parent list and LocID already filled in.
    if (Surface)
        Surface->Attach(this);
}

TldBase::~TldBase() { Detach(); }

void TldBase::Detach()
{
    // The controller lets go of the item before the surface does. Clearing both pointers
    // afterwards makes a second call harmless, such as the destructor's after an explicit Detach.
    if (Controller)
        Controller->ForgetItem(this);
    if (Surface)
        Surface->Detach(this);
    Controller = nullptr;
    Surface = nullptr;
}

void TldBase::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The bounds are in scrolled surface pixels and include the handle margin. Setting the same
    // bounds again ends here without notifying the view.
    const TRect r{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
    if (r.Left == fBounds.Left && r.Top == fBounds.Top && r.Right == fBounds.Right && r.Bottom == fBounds.Bottom)
        return;
    fBounds = r;
    if (Surface && Surface->View())
        Surface->View()->ItemBoundsChanged(*this);
}

TRect TldBase::SurfaceBoundsRect() const { return Moved(fBounds, ScrollPosition()); }

QPoint TldBase::ClientToSurface(const QPoint &p) const { return p + QPoint(Left(), Top()) + ScrollPosition(); }

void TldBase::SetCursor(TCursor cursor)
{
    if (cursor == fCursor)
        return;
    fCursor = cursor;
    if (Surface && Surface->View())
        Surface->View()->ItemCursorChanged(*this);
}

void TldBase::Invalidate()
{
    if (Surface && Surface->View())
        Surface->View()->ItemInvalidated(*this);
}

// ---- TldBase: copies and XML -----------------------------------------------------------------

void TldBase::Assign(TldBase &Source)
{
    // The copy goes through the item's own XML form, so a kind's settings are carried over by its
    // SaveToXML and LoadFromXML without any copying code here.
    TXmlDocument doc;
    TXmlNode root = doc.append_child("undo");
    Source.SaveToXML(root);
    TXmlNode element = root.first_child();
    while (element && element.type() != pugi::node_element)
        element = element.next_sibling();
    // The base SaveToXML writes no element; an item that keeps it has only its location, name and
    // bounds copied.
    if (element)
        LoadFromXML(element);
    // These come after the load because loading can set Location and, through LoadLocation, the
    // bounds as well; the source's exact values must be the ones that remain.
    Location = Source.Location;
    Name = Source.Name;
    SetBoundsRect(Source.BoundsRect());
}

bool TldBase::SaveToXML(TXmlNode Node)
{
    Q_UNUSED(Node);
    Invalidate();
    return true;
}

bool TldBase::SaveItemElement(TXmlNode parent, const std::function<void(TXmlNode)> &writeChildren)
{
    const QString element = ElementName();
    // Either kind of exception leaves as an Exception with the element's name added to its text,
    // so whoever reports it can tell which kind of item failed to save.
    try {
        TXmlNode node = XmlAddChild(parent, element.toUtf8().constData());
        // The location is refreshed before it is written, and LOCATION goes in ahead of the
        // children that writeChildren adds.
        RefreshLocationForSaving();
        SaveRectToXML(Location, LocID, XmlAddChild(node, "LOCATION"));
        if (writeChildren)
            writeChildren(node);
    } catch (const Exception &e) {
        throw Exception(e.Message() + QStringLiteral(": saving ") + element);
    } catch (const std::exception &e) {
        throw Exception(QString::fromUtf8(e.what()) + QStringLiteral(": saving ") + element);
    }
    return true;
}

bool TldBase::LoadLocation(const TXmlNode &locationChild)
{
    // A location that cannot be read leaves the bounds as they were.
    if (!LoadRectFromXML(locationChild, Location, LocID, WR8))
        return false;
    ResetBounds(InchsToPixels(Location));
    return true;
}

// The answer says whether the child was a LOCATION, not whether it could be read; that goes to
// locationRead, which other children leave untouched. A loader can thus pass each child through
// here and handle the refused ones itself.
bool TldBase::ReadLocationChild(const TXmlNode &child, bool &locationRead)
{
    if (!XmlNameIs(child, "LOCATION"))
        return false;
    locationRead = LoadLocation(child);
    return true;
}

void TldBase::TakeLastUsedFont(TCanvasFont &font)
{
    QString name;
    int size = 0;
    TColor color = clBlack;
    TFontStyles style = 0;
    GetDefaultFont(name, size, color, style);
    // An empty name or a size of 0 or less keeps what the font had; colour and style are replaced
    // in any case.
    if (!name.isEmpty())
        font.Name = name;
    if (size > 0)
        SetFontPointSize(font, size);
    font.Color = ToQColor(color);
    font.Style = style;
}

void TldBase::SetChosenFont(TCanvasFont &font, const QString &AName, int ASize, TColor AColor, TFontStyles AStyle)
{
    // At 96 pixels per inch, 12 points give 12 * 96 / 72 = 16, stored as -16.
    font.Name = AName;
    // Size is in points; the font keeps a pixel height at the screen's resolution.
    font.Height = -MulDiv(ASize, ScreenPPI(), 72);
    font.Color = ToQColor(AColor);
    font.Style = AStyle;
}

int TldBase::ZoomFactor() const { return Controller ? Controller->Zoom() : 1; }

TCanvasFont TldBase::PreviewFont(const TCanvasFont &font) const
{
    TCanvasFont f = font;
    const int zoom = ZoomFactor();
    // Zoom applies only while Paint runs; a Draw reached another way gets the font unscaled. At
    // zoom 2 a height of -16 becomes -32, in the copy only.
    if (fPaintingOwnCanvas && zoom != 1)
        f.Height *= zoom;
    return f;
}

// ---- TldBase: reports and hints ---------------------------------------------------------------

QStringList TldBase::Report()
{
    // Three texts and the four edges from ReportLocation make seven cells, the number PaddedReport
    // fills up to.
    QStringList lines{EntName, DesignTypeName(ldID), LocIdText(LocID)};
    ReportLocation(lines);
    return lines;
}

void TldBase::ReportLocation(QStringList &S)
{
    SetLocation();
    for (int v : {Location.Left, Location.Top, Location.Right, Location.Bottom})
        S << FormatLocal(QStringLiteral("%.2f"), {TldController::UnitsToReal(v)});
}

namespace {

QStringList PaddedReport(TldBase &item)
{
    QStringList lines = item.Report();
    // A kind whose report is shorter still fills seven cells, so a row that is set again leaves no
    // old text behind in them; longer reports pass unchanged.
    while (lines.size() < 7)
        lines << QString();
    return lines;
}

} // namespace

void TldBase::AddToEntList()
{
    if (!Controller || !Controller->ListView)
        return;
    Controller->ListView->AddRow(this, PaddedReport(*this));
}

void TldBase::UpdateEntList()
{
    if (!Controller || !Controller->ListView)
        return;
    // An item without a row is skipped, not added; adding is left to AddToEntList.
    const int row = Controller->ListView->IndexOf(this);
    if (row >= 0)
        Controller->ListView->SetRow(row, PaddedReport(*this));
}

double TldBase::HintValue(int v) const
{
    if (ParentList)
        return ParentList->ConvertToFloat(v);
    // Without a parent list the value is rounded to whole thousands before ConvF is applied: 2600
    // counts as 3, 2400 as 2.
    return double(Round(v * 0.001)) * TldController::ConvF();
}

QString TldBase::BuildHint()
{
    SetLocation();
    return FormatLocal(QStringLiteral("[: %.2f, %.2f, %.2f, %.2f]"),
                       {HintValue(Location.Left), HintValue(Location.Top), HintValue(Location.Right),
                        HintValue(Location.Bottom)});
}

bool TldBase::ModifyProperties() { return ExecutePropertyDialog(*this); }

void TldBase::ChangeFonts(const QString &AName, int ASize, TColor AColor, TFontStyles AStyle)
{
    SetChosenFont(Font, AName, ASize, AColor, AStyle);
    Invalidate();
}

// ---- TldBase: geometry -------------------------------------------------------------------------

TRect TldBase::InchsToPixels(const TRect &R) const
{
    return ScaleRect(MilRectToPixels(R), Controller ? Controller->Zoom() : 1);
}

TRect TldBase::PixelsToInchs(const TRect &R) const
{
    // Mils are finer than pixels, so the conversion comes before the zoom is taken out. At 96
    // pixels per inch and zoom 2, 5 pixels are about 52 mils and then 26; halving the pixels first
    // would lose the half pixel.
    return UnscaleRect(PixelRectToMils(R), Controller ? Controller->Zoom() : 1);
}

TRect TldBase::GetLocalBounds() const
{
    // In the item's own coordinates, with the margin left free so that handles centred on the
    // frame are not cut off. With a grab size of 5, an item 110 wide and 60 high has the frame 5,
    // 5, 105, 55.
    const int g = GrabSize().fGSize;
    return TRect{g, g, Width() - g, Height() - g};
}

// The same frame as GetLocalBounds, but in scrolled surface pixels.
TRect TldBase::GetXOR() const { return Grown(fBounds, -GrabSize().fGSize); }

TRect TldBase::UnScrolledInsideBounds() const
{
    if (!Surface)
        return InsideBounds();
    return Moved(InsideBounds(), QPoint(Surface->iHorizpos, Surface->iVertPos));
}

QPoint TldBase::PropertiesLocation() const
{
    const QPoint p(fBounds.Right, fBounds.Top);
    if (Surface && Surface->View())
        return Surface->View()->ItemClientToScreen(*this, p);
    return p;
}

QPoint TldBase::ScrollPosition() const { return Surface ? Surface->ScrollPosition() : QPoint(0, 0); }

TRect TldBase::GetScreenBounds() const
{
    // Adding the item's corner and the scroll gives surface coordinates that do not change when
    // the user scrolls. Without a parent the local frame is returned as it is.
    TRect r = GetLocalBounds();
    if (HasParent())
        r = Moved(r, QPoint(Left(), Top()) + ScrollPosition());
    return r;
}

void TldBase::SetLocation()
{
    // Without a parent there are no bounds to measure, so Location keeps its stored value.
    // Otherwise it is worked out anew from whole pixels and can differ slightly from the value
    // that was loaded.
    if (!HasParent())
        return;
    Location = PixelsToInchs(GetScreenBounds());
}

void TldBase::ResetBounds(const TRect &InsideRect)
{
    // The reverse of GetScreenBounds: takes a frame in unscrolled pixels, adds the margin and
    // removes the scroll. With a grab size of 5 and a vertical scroll of 50, the frame 100, 200,
    // 300, 400 gives the bounds 95, 145, 305, 355. Only top and bottom are put in order here.
    TRect r = InsideRect;
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
    r = Moved(Grown(r, GrabSize().fGSize), -ScrollPosition());
    SetBoundsRect(r);
}

void TldBase::UpdateBounds()
{
    if (!HasParent() || !Controller)
        return;
    // A handle dragged past the opposite edge leaves the rectangle reversed, so both directions
    // are put in order first. This is a reference: the controller's own rectangle is changed too.
    TRect &r = Controller->rXOR;
    if (r.Right < r.Left)
        std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
    ResetBounds(r);
}

void TldBase::OffsetPosition(const QPoint &Offset)
{
    SetBounds(Left() + Offset.x(), Top() + Offset.y(), Width(), Height());
}

void TldBase::DrawXOR()
{
    if (!Controller)
        return;
    // The controller draws from its own rXOR, and the copy stays there afterwards; UpdateBounds
    // takes the new frame from it.
    Controller->rXOR = rXOR;
    Controller->DrawXORRect();
}

// ---- TldBase: painting and handles ----------------------------------------------------------------

void TldBase::Paint(TCanvas &canvas)
{
    // Kinds draw differently on their own surface (zoomed fonts, linked bounds);
    // the flag must not outlive the paint, whatever it throws.
    struct TOwnCanvas {
        bool &flag;
        explicit TOwnCanvas(bool &f) : flag(f) { flag = true; }
        ~TOwnCanvas() { flag = false; }
    } own(fPaintingOwnCanvas);
    const TRect r = GetLocalBounds();
    Draw(canvas, r);
    // Handles come after the item's drawing so that they lie on top of it.
    DrawHandles(canvas, r);
}

void TldBase::DrawHandles(TCanvas &canvas, const TRect &R)
{
    const int mx = (R.Left + R.Right) / 2;
    const int my = (R.Top + R.Bottom) / 2;
    drawHandlesAt(canvas, {{R.Left, R.Top},
                           {mx, R.Top},
                           {R.Right, R.Top},
                           {R.Right, my},
                           {R.Right, R.Bottom},
                           {mx, R.Bottom},
                           {R.Left, R.Bottom},
                           {R.Left, my}});
}

void TldBase::drawHandlesAt(TCanvas &canvas, std::initializer_list<QPoint> points)
{
    if (!Controller || !Controller->IsSelected(this))
        return;
    for (const QPoint &p : points)
        DrawGrabHandle(canvas, p.x(), p.y());
}

void TldBase::DrawGrabHandle(TCanvas &canvas, int X, int Y)
{
    // Brush and pen are left changed; whatever draws next on this canvas has to set its own.
    const int g = GrabSize().fGSize;
    canvas.SetSolidBrush(ToQColor(clBlue));
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = ToQColor(clBlue);
    canvas.Pen.Width = 0;
    canvas.Ellipse(X - g, Y - g, X + g, Y + g);
    canvas.Pen.Color = ToQColor(clAqua);
    canvas.MoveTo(X - 4, Y - 2);
    canvas.LineTo(X - 1, Y - 2);
    canvas.MoveTo(X - 2, Y - 4);
    canvas.LineTo(X - 2, Y - 1);
}

int TldBase::DistanceSqr(int ax, int ay, int bx, int by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

TGrabber TldBase::SetGrabber(int X, int Y)
{
    const TRect b = GetLocalBounds();
    const int mx = (b.Left + b.Right) / 2;
    const int my = (b.Top + b.Bottom) / 2;
    // Corners first: near a small item a corner wins over an equally close middle.
    return grabNearest(X, Y,
                       {{b.Left, b.Top, gTopLeft},
                        {b.Right, b.Top, gTopRight},
                        {b.Right, b.Bottom, gBottomRight},
                        {b.Left, b.Bottom, gBottomLeft},
                        {b.Left, my, gLeft},
                        {mx, b.Top, gTop},
                        {b.Right, my, gRight},
                        {mx, b.Bottom, gBottom}});
}

TGrabber TldBase::grabNearest(int X, int Y, std::initializer_list<TGrabTarget> targets)
{
    const int limit = GrabSize().FGSizeSqr;
    // A point within reach of no target means moving the item. The first target within reach wins,
    // not the closest, so the order of the list decides. The result is also kept in GrabHandle,
    // which steers the drag.
    GrabHandle = gMove;
    for (const TGrabTarget &t : targets) {
        if (DistanceSqr(X, Y, t.x, t.y) <= limit) {
            GrabHandle = t.handle;
            break;
        }
    }
    return GrabHandle;
}

// Y comes before X here, unlike in the other mouse methods. Asking for the cursor also overwrites
// GrabHandle through SetGrabber.
TCursor TldBase::GetGrabCursor(int Y, int X, TCursor DefaultCursor)
{
    if (Controller && Controller->DesignState != dtSelect)
        return DefaultCursor;
    switch (SetGrabber(X, Y)) {
    case gMove:
        return crDrag;
    case gLeft:
    case gRight:
        return crSizeWE;
    case gTop:
    case gBottom:
        return crSizeNS;
    case gTopLeft:
    case gBottomRight:
        return crSizeNWSE;
    case gTopRight:
    case gBottomLeft:
        return crSizeNESW;
    case gNone:
        break;
    }
    return crDefault;
}

// ---- TldBase: mouse ------------------------------------------------------------------------------

void TldBase::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!Controller || !Surface)
        return;
    TldController &c = *Controller;
    c.SetCurrentSurface(Surface);
    const QPoint p = ClientToSurface(QPoint(X, Y));
    c.XY = Button == mbRight ? p : QPoint(-100, -100);
    // Set before the branches below because ReleaseDrag does nothing but report the release when
    // it is false, also when a shape is being drawn.
    LeftMBDown = Button == mbLeft;

    if (c.DesignState != dtSelect) {
        // With a tool other than selection active, a press on an item counts as a press on the
        // surface: drawing starts with an empty rectangle at that point and the host takes over.
        c.Drawing = true;
        c.rXOR = TRect{p.x(), p.y(), p.x(), p.y()};
        if (c.Host())
            c.Host()->SurfaceMouseDown(*Surface, Button, Shift, p);
        return;
    }
    if (Button != mbRight && c.DoubleClick()) {
        // The release that follows must not be taken as the end of a drag.
        LeftMBDown = false;
        // Only an applied dialog changes the design; opening it changes nothing.
        if (c.ModifyProperties(this))
            c.DoMouseDone(true);
        return;
    }
    if (!LeftMBDown)
        return;

    // Kept in the item's own coordinates; the drag distances are measured from here.
    Start = QPoint(X, Y);
    SetGrabber(X, Y);
    if (Shift & ssCtrl) {
        // Ctrl adds an unselected item or takes a selected one out, but the last selected item
        // stays selected.
        if (!c.IsSelected(this)) {
            c.AddSelected(this);
            if (c.SelectedCount() == 1)
                c.SelectItem(this);
        } else if (c.SelectedCount() > 1) {
            c.RemoveSelected(this);
            c.DeSelectItem(this);
        }
    } else if (!c.IsSelected(this) || GrabHandle != gMove) {
        // A press on an unselected item, or on a handle of a selected one, narrows the selection
        // to this item, since resizing works on one item. A press inside an item already selected
        // skips this, so the whole group can be moved.
        c.DeselectAll();
        c.AddSelected(this);
        c.SelectItem(this);
        Surface->BringToFront(this);
    }

    // The first outlines are drawn here because each later move begins by drawing the old outline
    // again to remove it.
    const QPoint scroll = c.GetCurrScrollOffset();
    for (TldBase *item : c.SelectedItems()) {
        item->rXOR = Moved(item->GetXOR(), scroll);
        item->DrawXOR();
    }
}

bool TldBase::BeginMouseDrag(TShiftState Shift, int X, int Y)
{
    if (!Controller || !Surface)
        return false;
    TldController &c = *Controller;
    if (c.Locked)
        return false;
    const QPoint p = ClientToSurface(QPoint(X, Y));
    c.UpdateStatus(p);

    // GetGrabCursor tests the current point and would replace the handle chosen at the press;
    // putting it back keeps a resize from turning into a move halfway.
    const TGrabber saved = GrabHandle;
    SetCursor(GetGrabCursor(Y, X, Surface->Cursor()));
    GrabHandle = saved;

    // Status and cursor follow the mouse without a button; the rest needs the left one held.
    if (!LeftMBDown)
        return false;
    if (c.DesignState != dtSelect && c.Drawing) {
        if (c.Host())
            c.Host()->SurfaceMouseMove(*Surface, Shift, p);
        return false;
    }
    return true;
}

void TldBase::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!BeginMouseDrag(Shift, X, Y))
        return;
    TldController &c = *Controller;
    // The item stays in place until the release, so these are distances from the press, not from
    // the previous move.
    const int dx = X - Start.x();
    const int dy = Y - Start.y();
    if (dx == 0 && dy == 0)
        return;

    if (GrabHandle == gMove) {
        const QPoint d = QPoint(dx, dy) + c.GetCurrScrollOffset();
        // Each outline is worked out from the item's unchanged bounds, so no error builds up over
        // many moves.
        MoveSelectedOutlines([&d](TldBase &item) { return Moved(item.GetXOR(), d); });
        return;
    }

    DrawXOR();
    // Resizing also starts from the real frame each time. Dragging the left handle by -10 turns a
    // left edge of 100 into 90 and leaves the other three edges alone until the snapping below.
    TRect r = GetScreenBounds();
    switch (GrabHandle) {
    case gLeft:
        r.Left += dx;
        break;
    case gRight:
        r.Right += dx;
        break;
    case gTop:
        r.Top += dy;
        break;
    case gBottom:
        r.Bottom += dy;
        break;
    case gTopLeft:
        r.Left += dx;
        r.Top += dy;
        break;
    case gTopRight:
        r.Right += dx;
        r.Top += dy;
        break;
    case gBottomRight:
        r.Right += dx;
        r.Bottom += dy;
        break;
    case gBottomLeft:
        r.Left += dx;
        r.Bottom += dy;
        break;
    case gNone:
    case gMove:
        break;
    }
    ShapeResizeOutline(r);
    rXOR = r;
    DrawXOR();
}

void TldBase::ShapeResizeOutline(TRect &r)
{
    if (!Controller || !Controller->SnapToGridDown())
        return;
    const TldController &c = *Controller;
    // All four edges are snapped, so one that was not dragged can shift onto the grid as well.
    r.Left = c.SnapIt(r.Left);
    r.Top = c.SnapIt(r.Top);
    r.Right = c.SnapIt(r.Right);
    r.Bottom = c.SnapIt(r.Bottom);
}

void TldBase::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    ReleaseMouse(Button, Shift, X, Y, true);
}

void TldBase::ReleaseMouse(TMouseButton Button, TShiftState Shift, int X, int Y, bool refreshRows)
{
    TDragRelease rule;
    rule.RefreshRows = refreshRows;
    ReleaseDrag(Button, Shift, X, Y, rule);
}

void TldBase::ReleaseDrag(TMouseButton Button, TShiftState Shift, int X, int Y, const TDragRelease &rule)
{
    if (!Controller || !Surface)
        return;
    TldController &c = *Controller;
    if (rule.ResetCursor)
        SetCursor(crDefault);
    bool changed = false;
    if (LeftMBDown) {
        LeftMBDown = false;
        if (c.DesignState == dtSelect) {
            const int dx = X - Start.x();
            // A rule without Vertical ignores the height: a purely vertical drag then counts as no
            // move.
            const int dy = rule.Vertical ? Y - Start.y() : 0;
            if ((dx != 0 || dy != 0) && !c.Locked) {
                // One step gathers all the items moved, so a single undo brings back the whole
                // group. A click without movement, or a locked design, pushes none.
                auto step = std::make_unique<TUndo>(uModify);
                if (GrabHandle == gMove) {
                    for (TldBase *item : c.SelectedItems()) {
                        // The undo entry has to be made before the item moves, as it records the
                        // state to return to.
                        step->Add(std::make_unique<TUndoItem>(*item));
                        item->DrawXOR();
                        item->OffsetPosition(QPoint(dx, dy));
                        if (c.SnapToGridDown()) {
                            if (rule.Snap)
                                rule.Snap(*item);
                            else
                                item->SnapAfterMove();
                        }
                        // Comes after the snapping so that the row shows the final position.
                        if (rule.RefreshRows)
                            item->UpdateEntList();
                    }
                } else {
                    // Besides removing the outline, this puts the item's rXOR into the controller,
                    // where UpdateBounds reads the new frame; the order must stay.
                    DrawXOR();
                    step->Add(std::make_unique<TUndoItem>(*this));
                    UpdateBounds();
                    if (rule.RefreshRows)
                        UpdateEntList();
                }
                c.PushUndo(std::move(step));
                changed = true;
            }
            // Also clears the outlines that a press without movement left behind.
            Surface->Invalidate();
        } else if (c.Drawing) {
            c.Drawing = false;
            if (c.Host())
                c.Host()->SurfaceMouseUp(*Surface, Button, Shift, ClientToSurface(QPoint(X, Y)));
        }
    }
    // Runs on each release, also for other buttons; changed is true only when bounds were altered
    // and an undo step was pushed.
    c.DoMouseDone(changed);
}

void TldBase::MoveSelectedOutlines(const std::function<TRect(TldBase &)> &moved)
{
    // Draws the old outline to remove it, then the new one. Controller is not tested here; the
    // caller must have done so, as BeginMouseDrag does.
    for (TldBase *item : Controller->SelectedItems()) {
        item->DrawXOR();
        item->rXOR = moved(*item);
        item->DrawXOR();
    }
}

void TldBase::SnapAfterMove()
{
    if (!Controller)
        return;
    const int zoom = Controller->Zoom();
    const bool text = IsTextItem();
    // A text's Location holds its anchor at zoom 1, so a text snaps to the same
    // grid at every zoom and lands where the same move at zoom 1 puts it.
    const int g = TldController::SnapGridSize();
    // A grid of 0 means no snapping and would otherwise be a divisor below.
    if (g == 0)
        return;
    if (text)
        UpdateLocation();
    else
        Location = PixelsToInchs(GetScreenBounds());
    // Only the left edge is rounded and the right one follows, so the width is kept. With a grid
    // of 250, 620 to 1620 becomes 500 to 1500, since 620 / 250 = 2.48 rounds to 2.
    const int w = Location.Right - Location.Left;
    Location.Left = int(g * Round(double(Location.Left) / g));
    Location.Right = Location.Left + w;
    // Body items snap sideways only; their top and bottom stay where the move put them.
    if (LocID != liBody) {
        const int h = Location.Bottom - Location.Top;
        Location.Top = int(g * Round(double(Location.Top) / g));
        Location.Bottom = Location.Top + h;
    }
    // Location is now exact, and the screen position is derived from it: a text is placed by its
    // anchor point, other items by their whole frame.
    if (text)
        SetLocalPoint(ScalePoint(MilPointToPixels(QPoint(Location.Left, Location.Top)), zoom));
    else
        PlaceSnapped(InchsToPixels(Location));
}

} // namespace wm
