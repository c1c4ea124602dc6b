#pragma once
// The model side of one designer window: the design's items and header, the six
// section surfaces, the selection, the rows of the item list, the current tool, the
// zoom, the lock and the undo and redo stacks; and the operations the designer and
// the items use. A controller made by CreateEmpty has no surfaces, no selection, no
// item list and no item list rows: it serves the design loader when no designer is
// open, and its items are built without surface or controller.
#include "design/ld_base.h"
#include "design/ld_host.h"
#include "design/ld_types.h"
#include "design/ld_undo.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace wm {

class TldBaseList;
class TldSelection;
class TXLDFHeader;

// The designer's tool: the kind of item a press inserts; dtSelect (ldNone, a kind
// without a class) selects, moves and resizes.
using TDesignTool = DesignType;
inline constexpr TDesignTool dtSelect = ldNone;

// ---- Item list ---------------------------------------------------------------------------

// One row of the designer's item list: caption = name, then kind, section, left,
// top, right, bottom.
struct TldListRow {
    TldBase *Data = nullptr;
    QString Caption;
    QStringList SubItems;
    bool Selected = false;
};

// What the list widget is told; every call has an empty default. Each is raised
// after the change: RowAdded when the row exists, RowRemoved when it is erased.
class IListViewSink {
public:
    virtual ~IListViewSink() = default;
    virtual void RowAdded(int index) { Q_UNUSED(index); }
    virtual void RowChanged(int index) { Q_UNUSED(index); }
    virtual void RowRemoved(int index) { Q_UNUSED(index); }
    virtual void Cleared() {}
    // Selection flags or the current row changed.
    virtual void SelectionChanged() {}
    // The rows are being destroyed: drop every pointer into them.
    virtual void ListDestroyed() {}
};

// The rows of the designer's item list (a report-style list view), each bound to
// its item.
class TldListView {
public:
    TldListView() = default;
    ~TldListView();
    TldListView(const TldListView &) = delete;
    TldListView &operator=(const TldListView &) = delete;

    int Count() const { return int(fRows.size()); }
    const TldListRow &Row(int index) const { return fRows.at(std::size_t(index)); }
    // Caption lines[0], sub-items the rest. Returns the new row's index.
    int AddRow(TldBase *data, const QStringList &lines);
    void SetRow(int index, const QStringList &lines);
    void RemoveRow(int index);
    void Clear();
    // The first row bound to data; -1 when none.
    int IndexOf(const TldBase *data) const;

    // The current row (-1: none). Setting it selects that row.
    int ItemIndex() const { return fItemIndex; }
    void SetItemIndex(int index);
    void SetSelected(int index, bool selected);
    void DeselectAllRows();
    int SelectedCount() const;

    void SetSink(IListViewSink *sink) { fSink = sink; }

private:
    std::vector<TldListRow> fRows;
    int fItemIndex = -1;
    IListViewSink *fSink = nullptr;
};

// A line of the choose-item popup: the kind's list prefix and the item's name.
struct TStackedItem {
    QString Text;
    TldBase *Item = nullptr;
};

// ---- Controller ---------------------------------------------------------------------------

// The clipboard type of design items: a UTF-8 XML document without declaration
// whose root holds one section element ("BODY", "HEADER1", ...; attribute "CUT")
// with the items' elements of the design file.
inline constexpr const char *DesignClipboardFormat = "application/x-welmora-entity-xdata-8";

class TldController {
public:
    // The designer's controller: the six section surfaces and the item list exist
    // (as models; widgets attach to them), zoom 1, not locked, the selection tool.
    static std::unique_ptr<TldController> Create();
    // The loader's controller: a header with its defaults and nothing else.
    static std::unique_ptr<TldController> CreateEmpty();
    ~TldController();
    TldController(const TldController &) = delete;
    TldController &operator=(const TldController &) = delete;

    // ---- Fields ----
    QPoint XY;                          // last right-button press on an item (surface
                                        // coordinates); (-100, -100) after another button
    std::unique_ptr<TXLDFHeader> Header;
    bool Drawing = false;               // an insert tool is drawing
    TDesignTool DesignState = dtSelect;
    TRect rXOR;                         // the last outline drawn, surface coordinates
    std::unique_ptr<TldSelection> Selected; // nullptr for CreateEmpty
    std::unique_ptr<TldBaseList> OList;     // the design's items; nullptr for CreateEmpty
    qint64 ClickTime = 0;               // tick of the last press DoubleClick tested
    bool DialogOpen = false;
    QStringList GroupList;
    std::unique_ptr<TUndoActions> Undo;
    std::unique_ptr<TUndoActions> Redo;
    bool Locked = false;

    // The six section surfaces; nullptr for CreateEmpty.
    TSectionSurface *Body = nullptr;
    TSectionSurface *Header1 = nullptr;
    TSectionSurface *Header2 = nullptr;
    TSectionSurface *HeaderR = nullptr;
    TSectionSurface *Footer1 = nullptr;
    TSectionSurface *Footer2 = nullptr;
    // The surface of a section; nullptr for CreateEmpty.
    TSectionSurface *Surface(TLocId section) const;
    // The item list rows; nullptr for CreateEmpty.
    TldListView *ListView = nullptr;

    // The designer window; nullptr: nothing snaps and nobody is told.
    IDesignerHost *Host() const { return fHost; }
    void SetHost(IDesignerHost *host) { fHost = host; }

    // ---- Surfaces, cursors, painting ----
    TSectionSurface *CurrentSurface() const { return FCurrentSurface; }
    // A change of surface empties the selection and repaints the old surface.
    void SetCurrentSurface(TSectionSurface *Value);
    // The surface of a section ordinal (0 body, 1 header 1, 2 header 2, 3 footer 1,
    // 4 footer 2, 5 title page; otherwise none) becomes current.
    void SetCurrent(int TargetIndex);
    void SetBodyCursor(TCursor cr);
    void SetHeaderFooterCursor(TCursor cr);
    void RepaintAll();

    // ---- Selection and the item list ----
    // Selects on AnOwner every item of it (component order) whose control bounds
    // intersect SelectRect (parent coordinates), or all when SelectRect.Left < 0.
    int Select(TSectionSurface *AnOwner, const TRect &SelectRect);
    void SelectItem(const TldBase *obj);
    void DeselectAll();
    void DeSelectItem(const TldBase *obj);
    int FindInListView(const TldBase *obj) const;
    bool IsSelected(const TldBase *obj) const;
    // The selection in selection order (empty for CreateEmpty).
    std::vector<TldBase *> SelectedItems() const;
    int SelectedCount() const;
    // Append to or take out of the selection (the item repaints its handles).
    void AddSelected(TldBase *obj);
    void RemoveSelected(TldBase *obj);

    // ---- Deleting and clearing ----
    void DeleteSelected();
    void DeleteItem(int OListIdx);
    void ClearAll();
    void ClearItems(TSectionSurface *ASurface);

    // ---- Drawing order ----
    void BringToFront(TSectionSurface *ASurface);
    void SendToBack(TSectionSurface *ASurface);

    // ---- Zoom and units ----
    int Zoom() const { return FZoom; }
    void SetZoom(int Value);
    void DoZoom();
    // 1.0 for inches, 2.54 for centimetres (the settings' Inches flag).
    static double ConvF();
    // Round(r * 1000 / ConvF), halves to even.
    static int RealToUnits(double r);
    // v * 0.001 * ConvF.
    static double UnitsToReal(int v);
    // The settings' page width in display units.
    static double RightGutter();
    // The scroll bar positions of a section's scroll box; (0, 0) for nullptr.
    static QPoint GetScrollOffset(const TSectionSurface *Scroll);
    QPoint GetCurrScrollOffset() const { return GetScrollOffset(FCurrentSurface); }

    // ---- Header and sections ----
    void UpdateHeader();
    int GetExtents(const TSectionSurface *AnOwner) const;
    bool WR8() const;
    int MinimumHeaderFooterYCoord(TLocId pnl);
    void ShiftAllInPanel(const QPoint &sd, TLocId pnl);
    void ShiftSelected(const QPoint &sd);

    // ---- Names and groups ----
    void AddDeignGroupNames(DesignType IdType, QStringList &AGroupList) const;
    // Sorted, without duplicates, case ignored; empty when nothing was collected.
    QStringList GetBodyNameList(const TSectionSurface *ABody, const TDesignTypes &ldTypes) const;
    TldBase *ItemByNameAndType(const QString &AName, const TSectionSurface *ASurface,
                               const TDesignTypes &ldTypes) const;
    // Repaints, in each header and footer section, every item ItemByNameAndType
    // would consider (not only the first).
    void UpdateHeaderItemByNameAnType(const QString &AName, const TDesignTypes &ldTypes);
    // The items of the current surface under XY, in component order; empty when
    // there is no current surface or no such item.
    std::vector<TStackedItem> GetStackedItemList() const;

    // ---- Mouse support ----
    // True when this press follows the last one tested within the double-click time.
    bool DoubleClick();
    // The double-click time in milliseconds (the style hints', 400 without a GUI).
    static int DoubleClickTime();
    void DoMouseDone(bool changed);
    void UpdateStatus(const QPoint &xy);
    // Toggle the outline rXOR on the current surface (a rectangle, or a line from
    // top-left to bottom-right when TopLeft, else bottom-left to top-right).
    void DrawXORRect();
    void DrawXORLine(bool TopLeft);
    // Snap a surface pixel coordinate to the designer's grid at this zoom.
    int SnapIt(int c) const;
    bool SnapToGridDown() const { return fHost && fHost->SnapToGridDown(); }
    // The settings' snap grid size in design units; 0 without settings.
    static int SnapGridSize();

    // ---- Editing ----
    // Pushes a uModify step of obj (also when the dialog is then cancelled), opens
    // obj's dialog, refreshes its row when changes were applied.
    bool ModifyProperties(TldBase *obj);

    // ---- Undo ----
    // Onto Undo; the redo steps stay.
    void PushUndo(std::unique_ptr<TUndo> undo_item);
    // Take the newest step of Undo (Redo) and Restore it; nothing when empty.
    void PopUndo();
    void PopRedo();
    // Applies a step and pushes its inverse on Redo (FromUndo) or Undo. A record
    // whose item is no longer in the design is skipped. The moves of a reordering
    // are taken back last first, as they were made one after the other. Items
    // brought back are new items at the end of OList and on top of their section.
    void Restore(std::unique_ptr<TUndo> AnUndo, bool FromUndo);
    // The live item with that serial in OList, and its index; nullptr / -1 when gone.
    TldBase *FindItem(TItemSerial serial) const;
    int IndexOfItem(TItemSerial serial) const;

    // An item being destroyed leaves the selection and the item list.
    void ForgetItem(TldBase *item);

    // ---- Clipboard ----
    // The selected items, in selection order, as one section element of the
    // clipboard document; Cut then deletes them (one undo step; nothing on a locked
    // design). False when nothing is selected or an item cannot be written (the
    // clipboard and the design are then left as they were).
    bool CopyToClipboard(bool Cut);
    bool CutToClipboard() { return CopyToClipboard(true); }
    // The clipboard's items into the current section, selected, as one undo step.
    // Body columns go only into the body and other items only elsewhere. Copies
    // pasted into the section they came from move half an inch right (and down,
    // except in the body). False when nothing fits or the clipboard holds no items.
    bool PasteFromClipboard();

    // ---- Design file and preview ----
    // Load, SaveFile and CreateRaster are implemented with the design list
    // (ld_base_list.cpp); Save here.
    bool Load(const TXmlNode &iNode, TSectionSurface *AnOwner, TLocId ALocID, bool FromClipboard,
              const QPoint &Offset, TldBaseList *PList, QStringList &Groups);
    // Adds the element key under inode and writes every item of the surface in its
    // drawing order into it.
    void Save(TXmlNode inode, const TSectionSurface *ASurface, const char *key);
    bool SaveFile(const QString &fn);
    // A preview of the design; a null image on failure (after telling the user).
    QImage CreateRaster(int w, int h);

private:
    TldController() = default;
    // The items of ASurface ItemByNameAndType matches, in component order; only
    // the first when firstOnly.
    static std::vector<TldBase *> ItemsByNameAndType(const QString &AName, const TSectionSurface *ASurface,
                                                     const TDesignTypes &ldTypes, bool firstOnly);

    TSectionSurface *FCurrentSurface = nullptr;
    int FZoom = 1;
    IDesignerHost *fHost = nullptr;
    bool fClicked = false; // ClickTime holds a press
    std::array<std::unique_ptr<TSectionSurface>, 6> fSurfaces;
    std::unique_ptr<TldListView> fListView;
};

} // namespace wm
