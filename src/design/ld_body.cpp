/*
 * Gives the columns of a log design their shared behaviour: full-height geometry, sideways
 * dragging and the XML form of their settings. A column lists its child elements once in
 * DescribeChildren, where each entry pairs an element name with a saver and a loader bound to a
 * field. SaveToXML and LoadFromXML each build that list anew, so the written and the read form
 * follow one description. The entries hold references, so the fields must outlive the list. During
 * a drag MouseMove works on outlines, and MouseUp passes ReleaseDrag the rules that keep the
 * result horizontal.
 */
#include "design/ld_body.h"

#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_undo.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "platform/format_settings.h"

#include <utility>

namespace wm {

namespace {

// Gives the place of a bad value for error messages, as the value alone would not tell which
// element of the design holds it.
QString Where(const TXmlNode &child)
{
    return QStringLiteral("element \"%1\" of \"%2\"").arg(XmlName(child), XmlName(child.parent()));
}

// Top and Bottom stay as they are, which keeps a dragged column in its full-height position.
TRect Moved(const TRect &r, int dx) { return TRect{r.Left + dx, r.Top, r.Right + dx, r.Bottom}; }

} // namespace

// ---- TColumnChildren ----------------------------------------------------------------------

void TColumnChildren::SetChildText(TXmlNode child, const QString &text)
{
    const QByteArray bytes = XmlTextBytes(text);
    // Empty text adds no text node, so the element is still written but has no content.
    if (!bytes.isEmpty())
        child.append_child(pugi::node_pcdata).set_value(bytes.constData());
}

bool TColumnChildren::ReadBool(const TXmlNode &child) { return XmlTextToBool(XmlText(child), Where(child)); }

int TColumnChildren::ReadInt(const TXmlNode &child) { return XmlTextToInt(XmlText(child), Where(child)); }

double TColumnChildren::ReadReal(const TXmlNode &child)
{
    // Unlike the Boolean and integer readers, text that is not a number does not stop the load;
    // the field becomes MissingValue.
    return StrToFloatDefFmt(XmlText(child), USFormatSettings, MissingValue);
}

QString TColumnChildren::RealText(double value) { return FloatToStrDecFmt(value, 9, USFormatSettings); }

// Accepts 0 to last inclusive and raises EConvertError for the rest, so a caller may cast the
// result to an enumeration or a smaller type.
int TColumnChildren::ReadOrdinal(const TXmlNode &child, int last)
{
    const int value = ReadInt(child);
    // Later code indexes tables and switches by these; a damaged file must not reach them.
    if (value < 0 || value > last)
        throw EConvertError(QStringLiteral("'%1' is not a valid value (%2)").arg(XmlText(child), Where(child)));
    return value;
}

TColumnChildren &TColumnChildren::Add(const char *name, TSaver save, TLoader load)
{
    // Entries are saved in the order they are added, so the order of calls in a description is the
    // order of the elements in the file.
    fEntries.push_back(TEntry{QByteArray(name), {}, std::move(save), std::move(load)});
    return *this;
}

TColumnChildren &TColumnChildren::Custom(const char *name, std::function<void(TXmlNode child)> save, TLoader load)
{
    // The name is copied into the saver, which runs later than this call. The saver makes the
    // child element first and hands it to save, whereas a saver given straight to Add receives the
    // column's element and must create its own child.
    const QByteArray n(name);
    return Add(
        name, [n, save = std::move(save)](TXmlNode element) { save(XmlAddChild(element, n.constData())); },
        std::move(load));
}

void TColumnChildren::SaveAll(TXmlNode element) const
{
    for (const TEntry &entry : fEntries)
        entry.Save(element);
}

bool TColumnChildren::LoadAll(const TXmlNode &element,
                              const std::function<bool(const TXmlNode &)> &loadLocation) const
{
    // Every matching child is loaded in document order, so when a name is repeated the last one
    // overwrites the earlier ones. The result is true once one LOCATION has loaded, even if a
    // later one fails.
    bool located = false;
    for (const TXmlNode &child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (XmlNameIs(child, "LOCATION")) {
            if (loadLocation(child))
                located = true;
            continue;
        }
        const int index = IndexOf(child);
        if (index >= 0)
            fEntries[std::size_t(index)].Load(child);
    }
    return located;
}

TColumnChildren &TColumnChildren::Alias(const char *oldName)
{
    // Applies to the entry added last, so it must directly follow that entry's call; on an empty
    // list it does nothing. Aliases serve reading only, as the saver keeps the entry's own name.
    if (!fEntries.empty())
        fEntries.back().Aliases << QByteArray(oldName);
    return *this;
}

TColumnChildren &TColumnChildren::Text(const char *name, QString &field)
{
    return Custom(
        name, [&field](TXmlNode child) { SetChildText(child, field); },
        [&field](const TXmlNode &child) { field = XmlText(child); });
}

TColumnChildren &TColumnChildren::Bool(const char *name, bool &field)
{
    return Custom(
        name, [&field](TXmlNode child) { SetChildText(child, XmlBoolToStr(field)); },
        [&field](const TXmlNode &child) { field = ReadBool(child); });
}

TColumnChildren &TColumnChildren::Int(const char *name, int &field)
{
    return Custom(
        name, [&field](TXmlNode child) { SetChildText(child, QString::number(field)); },
        [&field](const TXmlNode &child) { field = ReadInt(child); });
}

TColumnChildren &TColumnChildren::Byte(const char *name, std::uint8_t &field)
{
    // The range check comes before the cast: 256 raises an error instead of wrapping round to 0.
    return Custom(
        name, [&field](TXmlNode child) { SetChildText(child, QString::number(field)); },
        [&field](const TXmlNode &child) { field = std::uint8_t(ReadOrdinal(child, 255)); });
}

TColumnChildren &TColumnChildren::Real(const char *name, double &field)
{
    return Custom(
        name, [&field](TXmlNode child) { SetChildText(child, RealText(field)); },
        [&field](const TXmlNode &child) { field = ReadReal(child); });
}

TColumnChildren &TColumnChildren::Color(const char *name, TColor &field)
{
    return Custom(
        name, [&field](TXmlNode child) { SaveColorToXML(field, child); },
        [&field](const TXmlNode &child) { field = LoadColorFromXML(child); });
}

TColumnChildren &TColumnChildren::ColorValue(const char *name, TColor &field)
{
    // Written as a signed 32-bit number so that ReadInt can take it back: 0x80000005 is stored as
    // -2147483643.
    return Custom(
        name, [&field](TXmlNode child) { SetChildText(child, QString::number(qint32(field))); },
        [&field](const TXmlNode &child) { field = TColor(ReadInt(child)); });
}

TColumnChildren &TColumnChildren::Pen(const char *name, TldPen &field)
{
    return Custom(
        name, [&field](TXmlNode child) { SavePenToXML(field, child); },
        [&field](const TXmlNode &child) { field = LoadPenFromXML(child); });
}

TColumnChildren &TColumnChildren::Brush(const char *name, TldBrush &field)
{
    return Custom(
        name, [&field](TXmlNode child) { SaveBrushToXML(field, child); },
        [&field](const TXmlNode &child) { field = LoadBrushFromXML(child); });
}

TColumnChildren &TColumnChildren::Font(const char *name, TCanvasFont &field)
{
    return Custom(
        name, [&field](TXmlNode child) { SaveFontToXML(field, child); },
        [&field](const TXmlNode &child) { LoadFontFromXML(child, field); });
}

TColumnChildren &TColumnChildren::Rect(const char *name, TRect &field, const TLocId &locId, const bool &wr8)
{
    return Custom(
        name, [&field, &locId](TXmlNode child) { SaveRectToXML(field, locId, child); },
        [&field, &locId, &wr8](const TXmlNode &child) {
            // The loader works on a copy of the id, so whatever it stores there cannot change the
            // column's own. wr8 is held by reference and therefore has the value of the moment of
            // loading, not of the description.
            TLocId dropped = locId;
            LoadRectFromXML(child, field, dropped, wr8);
        });
}

TColumnChildren &TColumnChildren::Grid(THorzGrid &grid)
{
    // Uses Add rather than Custom because the grid is given the column's element to save into;
    // with Custom it would be nested in a second element.
    return Add(
        "HORZGRID", [&grid](TXmlNode element) { grid.SaveToXML(element); },
        [&grid](const TXmlNode &child) { grid.LoadFromXML(child); });
}

TColumnChildren &TColumnChildren::Grid(TVertGrid &grid)
{
    return Add(
        "VERTGRID", [&grid](TXmlNode element) { grid.SaveToXML(element); },
        [&grid](const TXmlNode &child) { grid.LoadFromXML(child); });
}

TColumnChildren &TColumnChildren::Legend(TCurveLegend &legend)
{
    return Add(
        "LEGEND", [&legend](TXmlNode element) { legend.SaveToXML(element); },
        [&legend](const TXmlNode &child) { legend.LoadFromXML(child); });
}

int TColumnChildren::IndexOf(const TXmlNode &child) const
{
    // The first entry that matches by name or alias wins, so an alias must not equal the name of a
    // later entry. Both loaders skip elements that give -1.
    for (std::size_t i = 0; i < fEntries.size(); ++i) {
        if (XmlNameIs(child, fEntries[i].Name.constData()))
            return int(i);
        for (const QByteArray &alias : fEntries[i].Aliases)
            if (XmlNameIs(child, alias.constData()))
                return int(i);
    }
    return -1;
}

bool TldBase::SaveDescribedElement(TXmlNode parent, const std::function<void(TColumnChildren &)> &describe)
{
    // The list lives only inside the callback, which holds describe by reference and so must run
    // before this method returns.
    return SaveItemElement(parent, [&describe](TXmlNode element) {
        TColumnChildren children;
        describe(children);
        children.SaveAll(element);
    });
}

void OutlineRect(TCanvas &canvas, const TRect &R, TColor color)
{
    // The clear brush leaves what is already drawn inside the rectangle visible. Pen and brush
    // stay changed on the canvas afterwards.
    canvas.Pen = TCanvasPen{ToQColor(color), 0, psSolid};
    canvas.SetClearBrush();
    canvas.Rectangle(R);
}

// ---- TldBody: life and geometry ------------------------------------------------------------

TldBody::TldBody(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldBase(AParent, Cntrlr, ALocID)
{
    SetBounds(Left(), Top(), Width(), BodyHeight);
    ldID = ldUnknown;
}

void TldBody::ResetBounds(const TRect &InsideRect)
{
    // The base goes first because the call below keeps the Left and Width it sets and replaces
    // only the vertical extent.
    TldBase::ResetBounds(InsideRect);
    // Every column runs through the whole depth range: the vertical extent on the
    // surface is fixed, whatever the outline or the stored location say.
    SetBounds(Left(), 0, Width(), BodyHeight);
}

TGrabber TldBody::SetGrabber(int X, int Y)
{
    // Offers the corners and the middles of the two sides, but no top or bottom middle, as the
    // height is fixed. DrawHandles paints the same six places, so change both together.
    const TRect b = GetLocalBounds();
    const int mid = (b.Top + b.Bottom) / 2;
    return grabNearest(X, Y,
                       {{b.Left, b.Top, gTopLeft},
                        {b.Right, b.Top, gTopRight},
                        {b.Right, b.Bottom, gBottomRight},
                        {b.Left, b.Bottom, gBottomLeft},
                        {b.Left, mid, gLeft},
                        {b.Right, mid, gRight}});
}

TCursor TldBody::GetGrabCursor(int Y, int X, TCursor DefaultCursor)
{
    // An insert tool keeps the surface's cursor, whatever shape that is.
    if (Controller && Controller->DesignState != dtSelect)
        return DefaultCursor;
    const TCursor cursor = TldBase::GetGrabCursor(Y, X, DefaultCursor);
    // Dragging a corner moves only the left or right edge in MouseMove, so a diagonal cursor would
    // promise a change of height.
    if (cursor == crSizeNESW || cursor == crSizeNWSE)
        return crSizeWE;
    return cursor;
}

void TldBody::DrawHandles(TCanvas &canvas, const TRect &R)
{
    const int my = (R.Top + R.Bottom) / 2;
    drawHandlesAt(canvas,
                  {{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, my}, {R.Right, R.Bottom}, {R.Left, R.Bottom}, {R.Left, my}});
}

QString TldBody::BuildHint()
{
    return FormatLocal(QStringLiteral(" :%s [%.2f, %.2f]"),
                       {EntName, HintValue(Location.Left), HintValue(Location.Right)});
}

void TldBody::ReportLocation(QStringList &S)
{
    // Location is brought up to date before its edges are read. Three strings are added each time,
    // the middle one empty, so the right edge is always the third.
    SetLocation();
    S << FormatLocal(QStringLiteral("%.2f"), {TldController::UnitsToReal(Location.Left)}) << QString()
      << FormatLocal(QStringLiteral("%.2f"), {TldController::UnitsToReal(Location.Right)});
}

// ---- TldBody: mouse ---------------------------------------------------------------------------

void TldBody::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!BeginMouseDrag(Shift, X, Y))
        return;
    TldController &c = *Controller;
    // Measured from the start of the drag and applied to the item's bounds, not to the last
    // outline, so repeated moves do not add up. Y plays no part.
    const int dx = X - Start.x();
    if (dx == 0)
        return;

    if (GrabHandle == gMove) {
        MoveSelectedOutlines([dx](TldBase &item) { return Moved(item.GetScreenBounds(), dx); });
        return;
    }

    // Drawing the outline a second time in XOR mode erases it, so this must come before rXOR gets
    // the new rectangle.
    DrawXOR();
    TRect r = GetScreenBounds();
    switch (GrabHandle) {
    case gLeft:
    case gTopLeft:
    case gBottomLeft:
        r.Left += dx;
        break;
    case gRight:
    case gTopRight:
    case gBottomRight:
        r.Right += dx;
        break;
    default:
        break;
    }
    // Both edges are snapped here, including the one that is not being dragged.
    if (c.SnapToGridDown()) {
        r.Left = c.SnapIt(r.Left);
        r.Right = c.SnapIt(r.Right);
    }
    rXOR = r;
    DrawXOR();
}

void TldBody::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TDragRelease rule;
    rule.Vertical = false;
    rule.ResetCursor = false;
    rule.Snap = [](TldBase &item) { SnapHorizontally(item); };
    ReleaseDrag(Button, Shift, X, Y, rule);
}

void TldBody::SnapHorizontally(TldBase &item)
{
    const int g = TldController::SnapGridSize();
    // A grid of no width has no lines to snap to.
    if (g <= 0)
        return;
    // Location is taken afresh from the screen, snapped, and then turned back into the position,
    // so that both agree.
    item.Location = item.PixelsToInchs(item.GetScreenBounds());
    // The width is taken before Left changes and is kept, so only the left edge is sure to land on
    // the grid. With a grid of 250, 1130 to 2200 becomes 1250 to 2320: 1130 / 250 is 4.52, which
    // rounds to 5. Integer division would give 4 and pull the edge to 1000.
    const int w = item.Location.Right - item.Location.Left;
    item.Location.Left = int(g * Round(double(item.Location.Left) / g));
    item.Location.Right = item.Location.Left + w;
    item.SetPosition(item.InchsToPixels(item.Location));
}

// ---- TldBody: the column element, preview and dialog ---------------------------------------

void TldBody::Draw(TCanvas &ACanvas, const TRect &R)
{
    // Header items that show this column's legends are updated on each paint, before the column
    // itself is drawn; without legend types or a controller this is skipped.
    const TDesignTypes legends = LegendTypes();
    if (Controller && !legends.Empty())
        for (const QString &name : LegendNames())
            Controller->UpdateHeaderItemByNameAnType(name, legends);
    DrawColumn(ACanvas, R);
}

bool TldBody::SaveToXML(TXmlNode Node)
{
    return SaveDescribedElement(Node, [this](TColumnChildren &children) { DescribeChildren(children); });
}

bool TldBody::LoadFromXML(const TXmlNode &Node)
{
    TColumnChildren children;
    DescribeChildren(children);
    // Two rules for repeated elements: here the last one counts, through LoadAll, while the loop
    // below keeps the first.
    if (LastOfANameCounts()) {
        const bool located = children.LoadAll(Node, [this](const TXmlNode &child) { return LoadLocation(child); });
        ChildrenLoaded();
        return located;
    }
    // One flag per entry, not per name, so an element under an alias and one under the current
    // name count as the same, and the second is ignored.
    std::vector<bool> read(children.Entries().size(), false);
    bool locationSeen = false;
    bool located = false;
    for (const TXmlNode &child : Node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (XmlNameIs(child, "LOCATION")) {
            if (!locationSeen) {
                // Set before the outcome is known: if the first LOCATION fails, a later one is not
                // tried.
                locationSeen = true;
                located = LoadLocation(child);
            }
            continue;
        }
        const int index = children.IndexOf(child);
        if (index < 0 || read[std::size_t(index)])
            continue;
        read[std::size_t(index)] = true;
        children.Entries()[std::size_t(index)].Load(child);
    }
    // Runs after all children, whether or not a location was found, but is not reached when a
    // reader raises an exception.
    ChildrenLoaded();
    return located;
}

bool TldBody::ModifyProperties()
{
    SetLocation();
    const bool applied = TldBase::ModifyProperties();
    // Group is read after the base call has reported success, so the list receives the applied
    // value and a dialog that was not applied adds nothing.
    if (applied && AddsGroupOnApply() && Controller)
        Controller->GroupList.append(Group);
    return applied;
}

} // namespace wm
