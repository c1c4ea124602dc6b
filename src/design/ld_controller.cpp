/*
 * Holds a design together: the items in OList, the surface they lie on in each section, the
 * selection, the rows shown in the list view and the undo steps. The row list changes its own data
 * first and then tells an optional sink. Edits to the selection take a copy of it, record the
 * items in an undo step, change them and push the step. Recording comes before the change, since a
 * record has to hold the earlier state. Pixel bounds are derived from each item's Location, which
 * is kept in design units and does not depend on the zoom.
 */
#include "design/ld_controller.h"

#include "design/ld_base_list.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_kinds.h"
#include "design/ld_lithology.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "platform/clock.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>

namespace wm {

// ---- TldListView ----------------------------------------------------------------------------

TldListView::~TldListView()
{
    if (fSink)
        fSink->ListDestroyed();
}

// An empty list of lines gives a row with an empty caption and no sub-items, because value(0) and
// mid(1) tolerate it. The sink is told after the row is stored, so it can already read the row at
// the index it receives.
int TldListView::AddRow(TldBase *data, const QStringList &lines)
{
    TldListRow row;
    row.Data = data;
    row.Caption = lines.value(0);
    row.SubItems = lines.mid(1);
    fRows.push_back(row);
    const int index = Count() - 1;
    if (fSink)
        fSink->RowAdded(index);
    return index;
}

// Replaces the texts alone: the row keeps its Data pointer and its Selected flag. An index out of
// range is ignored.
void TldListView::SetRow(int index, const QStringList &lines)
{
    if (index < 0 || index >= Count())
        return;
    fRows[std::size_t(index)].Caption = lines.value(0);
    fRows[std::size_t(index)].SubItems = lines.mid(1);
    if (fSink)
        fSink->RowChanged(index);
}

// An index of -1 does nothing, so callers can pass the result of IndexOf straight in without
// testing whether the item has a row.
void TldListView::RemoveRow(int index)
{
    if (index < 0 || index >= Count())
        return;
    fRows.erase(fRows.begin() + index);
    // The current row must go on naming the same item after the rows below move up. With
    // fItemIndex 5, removing row 2 makes it 4, removing row 5 makes it -1, and removing row 7
    // leaves it at 5.
    if (fItemIndex == index)
        fItemIndex = -1;
    else if (fItemIndex > index)
        --fItemIndex;
    if (fSink)
        fSink->RowRemoved(index);
}

void TldListView::Clear()
{
    // The sink gets a single Cleared call here, not a RowRemoved for each row.
    fRows.clear();
    fItemIndex = -1;
    if (fSink)
        fSink->Cleared();
}

// Compares pointers and never looks into the item. The first matching row wins; -1 means the item
// has no row.
int TldListView::IndexOf(const TldBase *data) const
{
    for (int i = 0; i < Count(); ++i)
        if (fRows[std::size_t(i)].Data == data)
            return i;
    return -1;
}

// An index out of range becomes -1, which stands for no current row. The new row is marked in
// addition to those already marked, so Select can call this once per item and end with all of
// their rows marked. DeselectAllRows has to come first where a single mark is wanted.
void TldListView::SetItemIndex(int index)
{
    if (index < 0 || index >= Count())
        index = -1;
    fItemIndex = index;
    if (index >= 0)
        fRows[std::size_t(index)].Selected = true;
    if (fSink)
        fSink->SelectionChanged();
}

// Setting a flag to the value it already has returns early, so the sink hears only of real
// changes. The current row, fItemIndex, is not affected.
void TldListView::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= Count() || fRows[std::size_t(index)].Selected == selected)
        return;
    fRows[std::size_t(index)].Selected = selected;
    if (fSink)
        fSink->SelectionChanged();
}

void TldListView::DeselectAllRows()
{
    // Collects whether a mark was really removed, so that the sink gets at most one call for the
    // whole list and none when nothing was marked.
    bool changed = false;
    for (TldListRow &row : fRows) {
        changed = changed || row.Selected;
        row.Selected = false;
    }
    if (changed && fSink)
        fSink->SelectionChanged();
}

int TldListView::SelectedCount() const
{
    return int(std::count_if(fRows.begin(), fRows.end(), [](const TldListRow &r) { return r.Selected; }));
}

// ---- Construction --------------------------------------------------------------------------

std::unique_ptr<TldController> TldController::CreateEmpty()
{
    std::unique_ptr<TldController> c(new TldController());
    // OList, Selected and the surfaces are not made here but in Create(), which is why so many
    // methods test for them. Header, Undo and Redo exist either way; UpdateHeader and PushUndo use
    // them without a test.
    c->Header = std::make_unique<TXLDFHeader>();
    c->Undo = std::make_unique<TUndoActions>();
    c->Redo = std::make_unique<TUndoActions>();
    return c;
}

std::unique_ptr<TldController> TldController::Create()
{
    std::unique_ptr<TldController> c = CreateEmpty();
    c->OList = std::make_unique<TldBaseList>();
    c->Selected = std::make_unique<TldSelection>();
    // Each surface is stored at the index equal to its TLocId. Surface() depends on this when it
    // turns a section into an array index.
    for (int s = 0; s < LocIdCount; ++s)
        c->fSurfaces[std::size_t(s)] = std::make_unique<TSectionSurface>(TLocId(s));
    // These named pointers are only borrowed: fSurfaces owns the surfaces, and fListView below
    // owns what ListView points to.
    c->Body = c->Surface(liBody);
    c->Header1 = c->Surface(liHeader1);
    c->Header2 = c->Surface(liHeader2);
    c->Footer1 = c->Surface(liFooter1);
    c->Footer2 = c->Surface(liFooter2);
    c->HeaderR = c->Surface(liHeaderR);
    c->fListView = std::make_unique<TldListView>();
    c->ListView = c->fListView.get();
    return c;
}

TldController::~TldController()
{
    // The items leave the selection and the item list while they are destroyed,
    // so both must outlive the design list.
    if (Selected)
        Selected->Clear();
    OList.reset();
    Selected.reset();
    // The surfaces are freed after the items, because an item keeps a pointer to its surface and
    // that pointer has to stay valid while the item is destroyed.
    FCurrentSurface = nullptr;
    for (auto &surface : fSurfaces)
        surface.reset();
    ListView = nullptr;
    fListView.reset();
}

// A section number out of range gives null rather than reading past the array; Restore tests for
// that before it changes the surface.
TSectionSurface *TldController::Surface(TLocId section) const
{
    const int s = int(section);
    return s >= 0 && s < LocIdCount ? fSurfaces[std::size_t(s)].get() : nullptr;
}

// ---- Surfaces, cursors, painting ----------------------------------------------------------------

void TldController::SetCurrentSurface(TSectionSurface *Value)
{
    if (Value == FCurrentSurface)
        return;
    // The selection does not survive a change of surface, whereas naming the current surface again
    // has already returned above and leaves it alone. Code that needs the selected items
    // afterwards must copy them first.
    if (Selected)
        Selected->EmptyList();
    if (FCurrentSurface)
        FCurrentSurface->Invalidate();
    FCurrentSurface = Value;
}

// An index out of range leaves no surface current, and that change empties the selection too.
void TldController::SetCurrent(int TargetIndex)
{
    SetCurrentSurface(TargetIndex >= 0 && TargetIndex < LocIdCount ? Surface(TLocId(TargetIndex)) : nullptr);
}

// Also puts the other sections back to the default cursor, so that one set earlier by
// SetHeaderFooterCursor does not linger. The two methods mirror each other.
void TldController::SetBodyCursor(TCursor cr)
{
    for (auto &surface : fSurfaces)
        if (surface)
            surface->SetCursor(surface.get() == Body ? cr : crDefault);
}

void TldController::SetHeaderFooterCursor(TCursor cr)
{
    for (auto &surface : fSurfaces)
        if (surface)
            surface->SetCursor(surface.get() == Body ? crDefault : cr);
}

void TldController::RepaintAll()
{
    for (auto &surface : fSurfaces)
        if (surface)
            surface->Invalidate();
}

// ---- Selection and the item list ----------------------------------------------------------------

namespace {

// Rectangles that share at least one pixel.
bool Intersects(const TRect &a, const TRect &b)
{
    // Right and Bottom are exclusive. Spans 0 to 10 and 10 to 20 only touch: the larger start, 10,
    // is not below the smaller end, 10, so the result is false. A rectangle of zero width or
    // height intersects nothing.
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right)
           && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

} // namespace

int TldController::Select(TSectionSurface *AnOwner, const TRect &SelectRect)
{
    DeselectAll();
    SetCurrentSurface(AnOwner);
    if (AnOwner) {
        const std::vector<TldBase *> items = AnOwner->Components();
        for (TldBase *item : items) {
            // A negative Left is the mark for taking every item on the surface, whatever the rest
            // of the rectangle says. A rectangle drawn by the user therefore has to start at 0 or
            // more.
            if (SelectRect.Left < 0 || Intersects(item->BoundsRect(), SelectRect)) {
                AddSelected(item);
                SelectItem(item);
            }
        }
    }
    const int count = SelectedCount();
    if (count == 0 && ListView)
        ListView->DeselectAllRows();
    return count;
}

// Moves only the current row and its mark; the controller's own selection is the matter of
// AddSelected. An item without a row leaves no current row.
void TldController::SelectItem(const TldBase *obj)
{
    if (ListView)
        ListView->SetItemIndex(ListView->IndexOf(obj));
}

void TldController::DeselectAll()
{
    if (ListView)
        ListView->DeselectAllRows();
    if (Selected)
        Selected->EmptyList();
}

// Unmarks the rows and leaves the item in Selected; RemoveSelected does the other half. The loop
// does not stop at the first match, so an item with several rows loses all its marks.
void TldController::DeSelectItem(const TldBase *obj)
{
    if (!ListView)
        return;
    for (int i = 0; i < ListView->Count(); ++i)
        if (ListView->Row(i).Data == obj)
            ListView->SetSelected(i, false);
}

int TldController::FindInListView(const TldBase *obj) const { return ListView ? ListView->IndexOf(obj) : -1; }

bool TldController::IsSelected(const TldBase *obj) const { return Selected && Selected->Contains(obj); }

// Returns a copy, so a caller may loop over it while deleting items or changing the selection.
std::vector<TldBase *> TldController::SelectedItems() const
{
    return Selected ? Selected->Entries() : std::vector<TldBase *>();
}

int TldController::SelectedCount() const { return Selected ? Selected->Count() : 0; }

// Null and items already selected are ignored, so an item enters the selection once and a step
// built from it does not record the item twice.
void TldController::AddSelected(TldBase *obj)
{
    if (!Selected || !obj || Selected->Contains(obj))
        return;
    Selected->Add(obj);
    obj->Invalidate();
}

void TldController::RemoveSelected(TldBase *obj)
{
    if (Selected && Selected->Extract(obj))
        obj->Invalidate();
}

// ---- Deleting and clearing ------------------------------------------------------------------------

void TldController::DeleteSelected()
{
    if (Locked || SelectedCount() == 0)
        return;
    const std::vector<TldBase *> items = SelectedItems();
    // All the records are made before the first item is deleted, since each one copies a live
    // item. Restore later builds the items again from these copies.
    auto step = std::make_unique<TUndo>(uDelete);
    for (TldBase *item : items)
        step->Add(std::make_unique<TUndoItem>(*item));
    PushUndo(std::move(step));
    for (TldBase *item : items) {
        if (ListView)
            ListView->RemoveRow(ListView->IndexOf(item));
        // Items in OList are deleted through it; one that OList does not hold is only taken out of
        // the selection and is not freed here.
        if (OList && OList->Contains(item))
            OList->DeleteBaseItem(item);
        else
            Selected->Extract(item);
    }
    Selected->Clear();
}

// Makes no undo record; Restore calls this after adding the record to its own step. The items
// behind the deleted one move down an index, so indexes found earlier no longer hold and Restore
// looks each one up again.
void TldController::DeleteItem(int OListIdx)
{
    if (!OList || OListIdx < 0 || OListIdx >= OList->Count())
        return;
    // The row goes first, while the item can still be reached through its index in OList.
    if (ListView)
        ListView->RemoveRow(ListView->IndexOf(OList->Items(OListIdx)));
    OList->Delete(OListIdx);
}

void TldController::ClearAll()
{
    // No undo step is recorded for this. Once OList is empty, ClearItems deals with what still
    // lies on the six sections, such as items of another list or of none.
    if (Selected)
        Selected->Clear();
    if (OList)
        OList->Clear();
    GroupList.clear();
    for (TSectionSurface *s : {Body, Header1, Header2, Footer1, Footer2, HeaderR})
        ClearItems(s);
}

void TldController::ClearItems(TSectionSurface *ASurface)
{
    if (!ASurface)
        return;
    // Items are owned by their lists: each is freed through its list, so that no
    // list keeps a pointer to a freed item. One that no list holds belongs to
    // whoever made it; it only leaves the surface and the controller.
    const std::vector<TldBase *> items = ASurface->Components();
    // Runs over a copy, because each item leaves the surface's own list during the loop.
    for (TldBase *item : items) {
        TldBaseList *list = item->ParentList;
        if (!list || !list->Remove(item))
            item->Detach();
    }
}

// ---- Drawing order ---------------------------------------------------------------------------------

void TldController::BringToFront(TSectionSurface *ASurface)
{
    Q_UNUSED(ASurface); // every selected item lies on it; each moves on its own surface
    if (!OList)
        return;
    auto step = std::make_unique<TUndo>(uIndex);
    // Each record holds the index just before that item's own move. With A B C D and A, C selected
    // in that order, A is recorded at 0 and gives B C D A, then C at 1 and gives B D A C. Undo
    // puts C back to 1, then A to 0, and A B C D returns.
    for (TldBase *item : SelectedItems()) {
        const int index = OList->IndexOf(item);
        step->AddIndex(std::make_unique<TUndoItem>(*item), index);
        OList->Move(index, OList->Count() - 1);
        if (item->Surface)
            item->Surface->BringToFront(item);
    }
    PushUndo(std::move(step));
}

void TldController::SendToBack(TSectionSurface *ASurface)
{
    Q_UNUSED(ASurface);
    if (!OList)
        return;
    auto step = std::make_unique<TUndo>(uIndex);
    const std::vector<TldBase *> items = SelectedItems();
    // Goes backwards so that the selected items keep their order among themselves. With A B C D
    // and B, D selected in that order, D moves first and gives D A B C, then B gives B D A C.
    // Going forwards would end with D before B.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        TldBase *item = *it;
        const int index = OList->IndexOf(item);
        step->AddIndex(std::make_unique<TUndoItem>(*item), index);
        OList->Move(index, 0);
        if (item->Surface)
            item->Surface->SendToBack(item);
    }
    PushUndo(std::move(step));
}

// ---- Zoom and units ------------------------------------------------------------------------------

void TldController::SetZoom(int Value)
{
    // Pixels are divided by the zoom on the way back to design units.
    Value = std::max(Value, 1);
    if (Value == FZoom)
        return;
    FZoom = Value;
    DoZoom();
}

void TldController::DoZoom()
{
    if (!OList)
        return;
    // Bounds are computed from Location each time, not scaled from the previous bounds, so
    // rounding does not build up from one zoom to the next.
    for (TldBase *item : *OList) {
        // A text is kept as its anchor alone; it measures its box again in the
        // font of the new zoom rather than shrink to that point.
        if (item->IsTextItem())
            item->UpdateBounds();
        else
            item->ResetBounds(item->InchsToPixels(item->Location));
    }
}

// Centimetres per inch when the settings ask for metric, otherwise 1. Without settings, inches are
// assumed.
double TldController::ConvF() { return DNA && !DNA->Inches ? 2.54 : 1.0; }

// Design units are thousandths of an inch, whichever unit the user sees. In metric, 5.08 becomes
// 5.08 * 1000 / 2.54 = 2000 units; in inches, 2.5 becomes 2500. UnitsToReal is the way back, so
// both must use the same factor.
int TldController::RealToUnits(double r) { return int(Round(r * 1000.0 / ConvF())); }

double TldController::UnitsToReal(int v) { return v * 0.001 * ConvF(); }

// Without settings the page counts as 8000 units wide, which comes out as 8.0 inches.
double TldController::RightGutter() { return UnitsToReal(DNA ? DNA->PageWidth : 8000); }

QPoint TldController::GetScrollOffset(const TSectionSurface *Scroll)
{
    return Scroll ? Scroll->ScrollPosition() : QPoint(0, 0);
}

// ---- Header and sections ---------------------------------------------------------------------------

void TldController::UpdateHeader()
{
    // The heights are derived from where the items lie now, so they go stale when an item moves
    // and this has to run again before they are read. A section without a surface gets 0.
    Header->Header1Height = GetExtents(Header1);
    Header->Header2Height = GetExtents(Header2);
    Header->FooterHeight1 = GetExtents(Footer1);
    Header->FooterHeight2 = GetExtents(Footer2);
    Header->ReportHeight = GetExtents(HeaderR);
    Header->Locked = Locked;
}

int TldController::GetExtents(const TSectionSurface *AnOwner) const
{
    if (!AnOwner)
        return 0;
    // Starting from 0 means that an empty section, or one whose items all end above its top edge,
    // has no height.
    int result = 0;
    for (TldBase *item : AnOwner->Components()) {
        // The lowest edge depends on the kind. The Location of a text is only its anchor, so its
        // box has to be measured. A line may rise, with its lower end in Top: for Top 500 and
        // Bottom 200 the result is 500.
        int bottom;
        if (item->ldID == ldStatText || item->ldID == ldEdText)
            bottom = item->MeasuredBounds().Bottom;
        else if (item->ldID == ldHeadLine)
            bottom = std::max(item->Location.Top, item->Location.Bottom);
        else
            bottom = item->Location.Bottom;
        result = std::max(result, bottom);
    }
    return result;
}

bool TldController::WR8() const
{
    return Header && Header->ID.compare(QLatin1String(CurrentDesignVersion), Qt::CaseInsensitive) == 0;
}

int TldController::MinimumHeaderFooterYCoord(TLocId pnl)
{
    // Marks that no item was found. It is turned into 0 at the end, so an empty section gives the
    // same answer as one whose highest item lies at 0.
    constexpr int none = 999999;
    int result = none;
    if (OList) {
        for (TldBase *item : *OList) {
            if (item->LocID != pnl)
                continue;
            // Has to run before Location is read below, so that the comparison uses the refreshed
            // position.
            if (item->IsTextItem())
                item->UpdateLocation();
            // A rising line keeps its upper end in Location.Bottom.
            const TRect &l = item->Location;
            result = std::min(result, item->ldID == ldHeadLine ? std::min(l.Top, l.Bottom) : l.Top);
        }
    }
    return result == none ? 0 : result;
}

void TldController::ShiftAllInPanel(const QPoint &sd, TLocId pnl)
{
    if (!OList)
        return;
    // The whole shift is a single step, so one undo takes all the items back. Each record is made
    // before its item moves.
    auto step = std::make_unique<TUndo>(uModify);
    for (TldBase *item : *OList) {
        if (item->LocID != pnl)
            continue;
        step->Add(std::make_unique<TUndoItem>(*item));
        item->OffsetPosition(sd);
        item->UpdateEntList();
    }
    PushUndo(std::move(step));
}

// Works like ShiftAllInPanel, but on the selected items.
void TldController::ShiftSelected(const QPoint &sd)
{
    auto step = std::make_unique<TUndo>(uModify);
    for (TldBase *item : SelectedItems()) {
        step->Add(std::make_unique<TUndoItem>(*item));
        item->OffsetPosition(sd);
        item->UpdateEntList();
    }
    PushUndo(std::move(step));
}

// ---- Names and groups --------------------------------------------------------------------------------

void TldController::AddDeignGroupNames(DesignType IdType, QStringList &AGroupList) const
{
    // Decides whose groups are offered: a bar graph type sees the groups of all bar graph types, a
    // curve type those of all curve types, and another type only those of its own kind.
    TDesignTypes family{IdType};
    if (BarGraphTypes.Contains(IdType))
        family = BarGraphTypes;
    else if (CurveTypes.Contains(IdType))
        family = CurveTypes;
    // Appends to what the caller's list already holds. Duplicates are not filtered: a group shared
    // by three items is added three times.
    AGroupList << QStringLiteral("Default");
    if (!OList)
        return;
    for (TldBase *item : *OList)
        if (family.Contains(item->ldID))
            AGroupList << item->Group;
}

QStringList TldController::GetBodyNameList(const TSectionSurface *ABody, const TDesignTypes &ldTypes) const
{
    QStringList names;
    if (!ABody)
        return names;
    auto add = [&names](const QString &name) {
        // Names that differ only in case count as one, and the spelling met first is kept.
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    };
    // The suffixes apply only when the caller asks for exactly DataColumnTypes. They keep two
    // columns of the same name apart: a pattern and a description column both named Rock give
    // Rock:Pattern and Rock:Description. ItemsByNameAndType splits such names again, so the
    // suffixes must match in both places.
    const bool dataColumns = ldTypes == DataColumnTypes;
    for (TldBase *item : ABody->Components()) {
        if (!ldTypes.Contains(item->ldID))
            continue;
        // A cross fill is listed by the names of its curves, not by its own name.
        if (item->ldID == ldCrossFill) {
            for (const QString &name : item->CurveNames())
                add(name);
        } else if (!item->EntName.isEmpty()) {
            QString name = item->EntName;
            if (dataColumns && item->ldID == ldLith)
                name += QStringLiteral(":Pattern");
            else if (dataColumns && item->ldID == ldLithDesc)
                name += QStringLiteral(":Description");
            add(name);
        }
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

TldBase *TldController::ItemByNameAndType(const QString &AName, const TSectionSurface *ASurface,
                                          const TDesignTypes &ldTypes) const
{
    const std::vector<TldBase *> items = ItemsByNameAndType(AName, ASurface, ldTypes, true);
    return items.empty() ? nullptr : items.front();
}

std::vector<TldBase *> TldController::ItemsByNameAndType(const QString &AName, const TSectionSurface *ASurface,
                                                         const TDesignTypes &ldTypes, bool firstOnly)
{
    std::vector<TldBase *> found;
    if (!ASurface)
        return found;
    TDesignTypes kinds = ldTypes;
    QString name = AName;
    const int colon = AName.indexOf(QLatin1Char(':'));
    // Rock:Pattern searches for Rock among the pattern columns only. With another suffix the kinds
    // stay as given, but the name is still cut at the first colon. For other sets of types the
    // colon is an ordinary part of the name.
    if (ldTypes == DataColumnTypes && colon >= 0) {
        const QString part = AName.mid(colon + 1);
        if (part.compare(QLatin1String("Pattern"), Qt::CaseInsensitive) == 0)
            kinds = TDesignTypes{ldLith};
        else if (part.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0)
            kinds = TDesignTypes{ldLithDesc};
        name = AName.left(colon);
    }
    const auto named = [&name](const TldBase *item) {
        if (item->EntName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        // A cross fill is found by the name of one of its curves as well as by its own.
        if (item->ldID == ldCrossFill)
            for (const QString &curve : item->CurveNames())
                if (curve.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    };
    for (TldBase *item : ASurface->Components()) {
        if (!kinds.Contains(item->ldID) || !named(item))
            continue;
        found.push_back(item);
        if (firstOnly)
            break;
    }
    return found;
}

void TldController::UpdateHeaderItemByNameAnType(const QString &AName, const TDesignTypes &ldTypes)
{
    // Every legend naming the column shows the change, also when a section holds
    // a scale legend and a column legend of the same column.
    for (TSectionSurface *s : {Header1, Header2, Footer1, Footer2, HeaderR})
        for (TldBase *item : ItemsByNameAndType(AName, s, ldTypes, false))
            item->Invalidate();
}

std::vector<TStackedItem> TldController::GetStackedItemList() const
{
    std::vector<TStackedItem> result;
    if (!FCurrentSurface)
        return result;
    for (TldBase *item : FCurrentSurface->Components()) {
        // XY is in surface coordinates; compare with the bounds there too, or a
        // scrolled section offers the items beside the click.
        const TRect b = item->SurfaceBoundsRect();
        // Right and bottom edges are exclusive: an item from 10 to 20 is hit at 10 through 19, so
        // two items side by side are not both hit on their common edge.
        if (XY.x() >= b.Left && XY.x() < b.Right && XY.y() >= b.Top && XY.y() < b.Bottom)
            result.push_back(TStackedItem{DesignTypePrefix(item->ldID) + item->EntName, item});
    }
    return result;
}

// ---- Mouse support ------------------------------------------------------------------------------------

bool TldController::DoubleClick()
{
    const qint64 now = TickCount64();
    // fClicked keeps the first click from being measured against a time that was never set. The
    // unsigned cast turns a negative difference into a huge one, so a clock that went back gives
    // no double click. Each click restarts the time: with an interval of 400, clicks at 1000, 1300
    // and 1500 give false, true, true.
    const bool result = fClicked && quint64(now - ClickTime) <= quint64(DoubleClickTime());
    ClickTime = now;
    fClicked = true;
    return result;
}

int TldController::DoubleClickTime()
{
    // Style hints need a GUI application; a run without one uses the fixed interval below.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 400;
}

void TldController::DoMouseDone(bool changed)
{
    if (fHost)
        fHost->OnMouseDone(changed);
}

void TldController::UpdateStatus(const QPoint &xy)
{
    if (fHost)
        fHost->OnStatusUpdate(xy);
}

void TldController::DrawXORRect()
{
    if (FCurrentSurface)
        FCurrentSurface->ToggleOutline(TOutline{osRect, rXOR});
}

void TldController::DrawXORLine(bool TopLeft)
{
    if (FCurrentSurface)
        FCurrentSurface->ToggleOutline(TOutline{TopLeft ? osLineDown : osLineUp, rXOR});
}

// The prefix wm:: is needed because this method hides the free function of the same name.
int TldController::SnapIt(int c) const { return wm::SnapIt(c, ScreenPPI(), FZoom, SnapGridSize()); }

int TldController::SnapGridSize() { return DNA ? DNA->SnapGridSize : 0; }

// ---- Editing ----------------------------------------------------------------------------------------

bool TldController::ModifyProperties(TldBase *obj)
{
    if (!obj)
        return false;
    // Resets DialogOpen on every way out, also when the dialog throws.
    struct TDialogFlag {
        bool &flag;
        explicit TDialogFlag(bool &f) : flag(f) { flag = true; }
        ~TDialogFlag() { flag = false; }
    } dialogOpen(DialogOpen);
    // The record must be made before the dialog opens, because the dialog works on the item itself
    // and the earlier values would be gone afterwards.
    auto step = std::make_unique<TUndo>(uModify);
    step->Add(std::make_unique<TUndoItem>(*obj));
    PushUndo(std::move(step));
    const bool result = obj->ModifyProperties();
    if (result)
        obj->UpdateEntList();
    return result;
}

// ---- Undo ----------------------------------------------------------------------------------------------

void TldController::PushUndo(std::unique_ptr<TUndo> undo_item) { Undo->Push(std::move(undo_item)); }

// Undo steps name their items by serial and not by pointer, since the object may have been
// deleted, or built anew by Restore, after the step was recorded. Null means that no such item is
// in the design now.
TldBase *TldController::FindItem(TItemSerial serial) const
{
    const int index = IndexOfItem(serial);
    return index >= 0 ? OList->Items(index) : nullptr;
}

int TldController::IndexOfItem(TItemSerial serial) const
{
    if (!OList)
        return -1;
    for (int i = 0; i < OList->Count(); ++i)
        if (OList->Items(i)->Serial() == serial)
            return i;
    return -1;
}

// Drops the controller's pointers to the item without deleting it or touching OList. The row is
// searched again after each removal because the rows behind it have moved.
void TldController::ForgetItem(TldBase *item)
{
    if (Selected)
        Selected->Extract(item);
    if (ListView)
        for (int row = ListView->IndexOf(item); row >= 0; row = ListView->IndexOf(item))
            ListView->RemoveRow(row);
}

// ---- Design file -----------------------------------------------------------------------------------------

void TldController::Save(TXmlNode inode, const TSectionSurface *ASurface, const char *key)
{
    // The element is added even when there is no surface, so the section then appears in the
    // design as an empty element.
    TXmlNode section = XmlAddChild(inode, key);
    if (!ASurface)
        return;
    const std::vector<TldBase *> items = ASurface->Controls();
    for (TldBase *item : items)
        item->SaveToXML(section);
}

} // namespace wm
