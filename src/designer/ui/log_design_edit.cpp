// The designer page's edit and arrange commands: undo and redo, the clipboard,
// delete, select all, the property dialog of the selection, the choose-item list,
// the font change, the drawing order, align, spacing and snapping side by side,
// shifting and the snap margin, with their menus. Every command that changed the
// design marks the page modified; one that changed nothing leaves it alone.
#include "design/ld_body_lines.h"
#include "designer/ui/log_design_vert_frm.h"

#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_header_text.h"
#include "design/ld_undo.h"
#include "design/ui/fonts_frm.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "design/ui/shift_design_frm.h"
#include "design/ui/snap_margin_frm.h"
#include "platform/screen_metrics.h"
#include "resources/xml_props.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

namespace wm {

namespace {

// Name becomes the action's object name and its registration key, so its spelling must match
// whoever looks the action up; Caption is only shown.
struct TAlignText {
    const char *Name;
    const char *Caption;
};
// The position is the tag handed to AlignClick: 0 to 3 align edges, 4 and 5 space evenly, 6 and 7
// snap together, with the horizontal one first in each of the last two pairs. Tags 0 to 3 are also
// cast to TAlignEdge, so reordering this table would break the commands, the menu separator and
// the enabled rules.
constexpr TAlignText AlignTexts[8] = {
    {"Align_Left_Action", "&Left Edges"},           {"Align_Top_Action", "Top Edges"},
    {"Align_Right_Action", "Right Edges"},          {"Align_Bottom_Action", "Bottom Edges"},
    {"Horzontal_Spacing_Action", "Horizontal Spacing"}, {"Vertical_Spacing_Action", "Vertical Spacing"},
    {"Horizontal_Snap_Action", "Horizontal Snap"},  {"Vertical_Snap_Action", "Vertical Snap"},
};

// Collects what AlignEdges needs to know about one item. The item's location is refreshed before
// it is copied, so the call changes the item as well as reading it. Anchor is filled for text
// items only.
TArrangeBox ArrangeBoxOf(TldBase *item)
{
    TArrangeBox box;
    box.Bounds = item->BoundsRect();
    box.Text = item->IsTextItem();
    if (box.Text) {
        auto *text = static_cast<TldStaticText *>(item);
        box.Anchor = text->LocPt;
        item->UpdateLocation();
    } else {
        item->SetLocation();
    }
    box.Location = item->Location;
    return box;
}

bool ClipboardHoldsItems()
{
    // The clipboard may have no data object, hence the null test before the format is checked.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QString::fromLatin1(DesignClipboardFormat));
}

} // namespace

// Creates the actions first and the popup menu after them, since the menu stores the action
// pointers. fController must exist before this runs.
void TLogDesignVertFrm::buildEditActions()
{
    // Each command goes through here: the action is created, given its key, connected and
    // registered under its name. The wrapper refreshes the enabled states after the handler, so
    // undo, for example, turns redo on without waiting for the timer.
    const auto make = [this](const char *name, const QString &caption, const QKeySequence &key,
                             std::function<void()> handler) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The key works only while the focus is in this page or one of its children. For that
            // the action must also be added to the page, which addAction below does.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(a);
        connect(a, &QAction::triggered, this, [this, handler] {
            handler();
            UpdateEditActions();
        });
        RegisterAction(a->objectName(), a);
        return a;
    };
    // The handlers keep this plain pointer, so the controller must not be replaced while the
    // actions exist.
    TldController *c = fController.get();
    Edit_Undo_Action = make("Edit_Undo_Action", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this, c] {
        // An empty stack ends the command before SetModified, so a stray key press does not mark
        // the page.
        if (c->Undo->Count() == 0)
            return;
        c->PopUndo();
        c->RepaintAll();
        SetModified(true);
    });
    Edit_Redo_Action_ = make("Edit_Redo_Action_", QStringLiteral("&Redo"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z),
                             [this, c] {
                                 if (c->Redo->Count() == 0)
                                     return;
                                 c->PopRedo();
                                 c->RepaintAll();
                                 SetModified(true);
                             });
    Edit_Cut_Action_ = make("Edit_Cut_Action_", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), [this, c] {
        // A cut counts as a change only if the copy succeeded and the design is not locked.
        if (c->CopyToClipboard(true) && !c->Locked)
            SetModified(true);
    });
    Edit_Copy_Action_ = make("Edit_Copy_Action_", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                             [c] { c->CopyToClipboard(false); });
    Edit_Paste_Action_ = make("Edit_Paste_Action_", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
                              [this, c] {
                                  if (c->PasteFromClipboard())
                                      SetModified(true);
                              });
    Delete_Item_Action = make("Delete_Item_Action", QStringLiteral("&Delete Item(s)"), QKeySequence(Qt::Key_Delete),
                              [this, c] {
                                  // Must be worked out before the delete, because the selection it
                                  // counts may be gone afterwards.
                                  const bool changes = c->SelectedCount() > 0 && !c->Locked;
                                  c->DeleteSelected();
                                  repaintActive();
                                  if (changes)
                                      SetModified(true);
                              });
    Delete_Item_Action->setToolTip(QStringLiteral("Delete (Del)"));
    Edit_Select_All_Action_ = make("Edit_Select_All_Action_", QStringLiteral("Select All in Active Designer"),
                                   QKeySequence(Qt::CTRL | Qt::Key_A), [this, c] {
                                       c->Select(c->Surface(LocIdOfDesigner(fActive)), TRect{-1, -1, -1, -1});
                                       repaintActive();
                                   });
    Edit_Entity_Action_ = make("Edit_Entity_Action_", QStringLiteral("&Edit Item"), QKeySequence(), [this] { EditItem(); });
    Edit_Change_Fonts_ = make("Edit_Change_Fonts_", QStringLiteral("Change Selected Fonts"), QKeySequence(),
                              [this] { ChangeSelectedFonts(); });
    // Shared by both order commands. The surface comes from the active designer at the time of the
    // click, and with nothing selected the page is not marked modified.
    const auto reorder = [this, c](bool front) {
        const bool changes = c->SelectedCount() > 0;
        TSectionSurface *s = c->Surface(LocIdOfDesigner(fActive));
        front ? c->BringToFront(s) : c->SendToBack(s);
        if (changes)
            SetModified(true);
    };
    Send_To_Back_Action = make("Send_To_Back_Action", QStringLiteral("&Send To Back"), QKeySequence(),
                               [reorder] { reorder(false); });
    Bring_ToFront_Action = make("Bring_ToFront_Action", QStringLiteral("&Bring To Front"), QKeySequence(),
                                [reorder] { reorder(true); });
    // The handler captures tag by value, so each action keeps its own number after the loop has
    // moved on.
    for (int tag = 0; tag < 8; ++tag)
        AlignActions[std::size_t(tag)] = make(AlignTexts[tag].Name, QString::fromLatin1(AlignTexts[tag].Caption),
                                              QKeySequence(), [this, tag] { AlignClick(tag); });
    Set_Snap_Margin_Action =
        make("Set_Snap_Margin_Action", QStringLiteral("Set Snap Margin"), QKeySequence(), [this] { SetSnapMargin(); });
    Shift_Selected_Action_ =
        make("Shift_Selected_Action_", QStringLiteral("Shift Selected"), QKeySequence(), [this] { ShiftSelected(); });
    Shift_All_Action_ = make("Shift_All_Action_", QStringLiteral("Shift All"), QKeySequence(), [this] { ShiftAll(); });
    buildPopupMenu();
    UpdateAlignState();
    // The enabled rules follow the selection, the stacks and the clipboard as an
    // idle update would: the main window's hot keys run only enabled actions.
    // Job gate: it only enables actions (and a job's event run holds it).
    auto *idle = new QTimer(this);
    // Up to 150 ms can pass before a change reaches the actions, so handlers such as undo keep
    // their own checks.
    idle->setInterval(150);
    connect(idle, &QTimer::timeout, this, [this] { UpdateEditActions(); });
    idle->start();
    // Updates Paste as soon as the clipboard changes rather than at the next tick.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateEditActions(); });
}

// The menus share the same QAction objects with the popup, so one change of an enabled state shows
// in both. The actions must exist before this is called.
void TLogDesignVertFrm::fillEditMenu(QMenu *edit)
{
    for (QAction *a : {Edit_Undo_Action, Edit_Redo_Action_, Edit_Cut_Action_, Edit_Copy_Action_, Edit_Paste_Action_,
                       Edit_Select_All_Action_, Delete_Item_Action, Bring_ToFront_Action, Send_To_Back_Action})
        edit->addAction(a);
    edit->addSeparator();
    edit->addAction(Edit_Entity_Action_);
    edit->addSeparator();
    edit->addAction(Edit_Change_Fonts_);
    QMenu *shift = edit->addMenu(QStringLiteral("Shift (Active Panel)"));
    shift->addAction(Shift_Selected_Action_);
    shift->addAction(Shift_All_Action_);
    fillAlignMenu(edit->addMenu(QStringLiteral("Align")));
    connect(edit, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
}

void TLogDesignVertFrm::fillAlignMenu(QMenu *align)
{
    for (int tag = 0; tag < 8; ++tag) {
        // Separates the four edge commands from spacing and snapping.
        if (tag == 4)
            align->addSeparator();
        align->addAction(AlignActions[std::size_t(tag)]);
    }
    align->addSeparator();
    align->addAction(Set_Snap_Margin_Action);
}

void TLogDesignVertFrm::buildPopupMenu()
{
    ldPopupMenu = new QMenu(this);
    ldPopupMenu->setObjectName(QStringLiteral("ldPopupMenu"));
    ldPopupMenu->addAction(Edit_Entity_Action_);
    ldPopupMenu->addAction(Edit_Change_Fonts_);
    ldPopupMenu->addSeparator();
    for (QAction *a : {Edit_Cut_Action_, Edit_Copy_Action_, Edit_Paste_Action_, Delete_Item_Action})
        ldPopupMenu->addAction(a);
    ldPopupMenu->addSeparator();
    SelectAndEditMenu = ldPopupMenu->addMenu(QStringLiteral("Select and Edit"));
    SelectAndEditMenu->setObjectName(QStringLiteral("SelectAndEditMenu"));
    ldPopupMenu->addAction(Edit_Select_All_Action_);
    ldPopupMenu->addSeparator();
    ldPopupMenu->addAction(Send_To_Back_Action);
    ldPopupMenu->addAction(Bring_ToFront_Action);
    ldPopupMenu->addSeparator();
    ldPopupMenu->addAction(Shift_Selected_Action_);
    ldPopupMenu->addAction(Shift_All_Action_);
    ldPopupMenu->addSeparator();
    PopupAlignMenu = ldPopupMenu->addMenu(QStringLiteral("&Align"));
    PopupAlignMenu->setObjectName(QStringLiteral("PopupAlignMenu"));
    fillAlignMenu(PopupAlignMenu);
    // What can be selected and edited depends on the moment, so that submenu is rebuilt each time
    // the popup is about to open.
    connect(ldPopupMenu, &QMenu::aboutToShow, this, [this] {
        UpdateEditActions();
        BuildSelectAndEdit();
    });
    connect(PopupAlignMenu, &QMenu::aboutToShow, this, [this] { UpdateAlignState(); });
}

// Sets enabled states only and changes nothing in the design, so it can run from the timer, the
// clipboard signal, the menus and after every command.
void TLogDesignVertFrm::UpdateEditActions()
{
    const TldController &c = *fController;
    const bool selected = c.SelectedCount() > 0;
    Edit_Undo_Action->setEnabled(c.Undo->Count() > 0);
    Edit_Redo_Action_->setEnabled(c.Redo->Count() > 0);
    for (QAction *a : {Edit_Cut_Action_, Edit_Copy_Action_, Delete_Item_Action, Edit_Entity_Action_,
                       Edit_Change_Fonts_, Shift_Selected_Action_})
        a->setEnabled(selected);
    Edit_Paste_Action_->setEnabled(ClipboardHoldsItems());
    // Esc belongs to the designer only while the user works in it.
    if (const IPageShell *shell = Wr8MainFrm()) {
        TPage kind = TPage::pEditor;
        Select_Arrow_Action_->setEnabled(shell->FindActiveForm(&kind) == this);
    }
    // Vertical spacing and vertical snap, tags 5 and 7, are off in the body designer and at any
    // zoom other than 1.
    const bool vertical = fActive != dBody && zoom() == 1;
    AlignActions[5]->setEnabled(vertical);
    AlignActions[7]->setEnabled(vertical);
}

void TLogDesignVertFrm::UpdateAlignState()
{
    // The first selected item is the reference for AlignClick. If it is a text, only left and top
    // alignment are offered; any other first item allows all four edges. Fewer than two items turn
    // all four off.
    const std::vector<TldBase *> items = fController->SelectedItems();
    const bool two = items.size() >= 2;
    const bool box = two && !items.front()->IsTextItem();
    AlignActions[0]->setEnabled(two);
    AlignActions[1]->setEnabled(two);
    AlignActions[2]->setEnabled(box);
    AlignActions[3]->setEnabled(box);
}

void TLogDesignVertFrm::BuildSelectAndEdit()
{
    // Clearing deletes the entries the menu owns, and their connections go with them.
    SelectAndEditMenu->clear();
    const std::vector<TStackedItem> stacked = fController->GetStackedItemList();
    SelectAndEditMenu->setEnabled(!stacked.empty());
    for (const TStackedItem &s : stacked) {
        QAction *a = SelectAndEditMenu->addAction(s.Text);
        const int index = fController->OList->IndexOf(s.Item);
        a->setData(index);
        // The entry keeps the index in the item list rather than a pointer, so an item deleted
        // meanwhile cannot be reached through a dangling pointer. An index of -1 or one past the
        // end does nothing.
        connect(a, &QAction::triggered, this, [this, index] {
            if (index < 0 || index >= fController->OList->Count())
                return;
            selectOnly(fController->OList->Items(index));
            EditFirstSelected();
            UpdateEditActions();
        });
    }
}

// Adds the item directly if SelectItem did not leave it selected, so that EditFirstSelected,
// called next, finds it in the selection.
void TLogDesignVertFrm::selectOnly(TldBase *item)
{
    TldController &c = *fController;
    c.DeselectAll();
    c.SelectItem(item);
    if (!c.IsSelected(item))
        c.AddSelected(item);
}

// ---- Edit Item and fonts ----------------------------------------------------------------

void TLogDesignVertFrm::EditItem()
{
    TldController &c = *fController;
    // Drops items from the front until two are left: with A, B, C and D selected, C and D remain
    // and C is the one edited. The loop ends only because RemoveSelected shortens the selection.
    while (c.SelectedCount() > 2)
        c.RemoveSelected(c.SelectedItems().front());
    repaintActive();
    EditFirstSelected();
}

void TLogDesignVertFrm::EditFirstSelected()
{
    TldController &c = *fController;
    // The page is marked only if the property dialog reports a change; the repaint follows either
    // way.
    if (c.SelectedCount() > 0 && c.ModifyProperties(c.SelectedItems().front()))
        SetModified(true);
    c.RepaintAll();
}

void TLogDesignVertFrm::ChangeSelectedFonts()
{
    const std::vector<TldBase *> items = fController->SelectedItems();
    if (items.empty())
        return;
    // The dialog starts from the first item's font and works on a copy, so cancelling leaves every
    // item as it was.
    TldBase *first = items.front();
    TCanvasFont font = first->Font;
    if (!ExecuteFontChange(font))
        return;
    first->Font = font;
    // A text's box follows its font.
    if (first->IsTextItem())
        first->UpdateBounds();
    first->Invalidate();
    // The first item received the whole font above; the others get its name, point size, colour
    // and style through ChangeFonts.
    for (std::size_t i = 1; i < items.size(); ++i) {
        items[i]->ChangeFonts(font.Name, FontPointSize(font), FromQColor(font.Color), font.Style);
        items[i]->Invalidate();
    }
    SetModified(true);
}

// ---- Arrange ----------------------------------------------------------------------------

void TLogDesignVertFrm::AlignClick(int tag)
{
    // Edge tags line the other items up with the first one selected, while spacing and snapping
    // work along one axis in order of position. Both branches put each item's old state into one
    // undo step, so a single undo takes back the whole command.
    TldController &c = *fController;
    std::vector<TldBase *> items = c.SelectedItems();
    const bool horizontal = tag == 4 || tag == 6;
    // Spacing needs three items because the outer two set the range that the others are spread
    // over; edges and snapping need two.
    if (items.size() < 2 || (tag < 6 && tag >= 4 && items.size() < 3))
        return;
    const int ppi = ScreenPPI();
    auto step = std::make_unique<TUndo>(uModify);
    const auto done = [](TldBase *item) {
        item->UpdateEntList();
        item->Invalidate();
    };
    if (tag < 4) {
        const TArrangeBox reference = ArrangeBoxOf(items.front());
        for (std::size_t i = 1; i < items.size(); ++i) {
            TldBase *item = items[i];
            // Record the item before moving it, or undo would bring back the new position.
            step->Add(std::make_unique<TUndoItem>(*item));
            const std::optional<TAlignMove> move = AlignEdges(TAlignEdge(tag), reference, ArrangeBoxOf(item), ppi);
            // For a text the point is its new anchor, and the box is then worked out from it. For
            // other items it is the new top left corner, turned into an offset: from (30, 40) to
            // (10, 40) gives (-20, 0). An empty result leaves the item in place.
            if (move && move->Anchor) {
                static_cast<TldStaticText *>(item)->AlignSetLocalPoint(move->Point);
                item->UpdateBounds();
            } else if (move) {
                item->OffsetPosition(move->Point - QPoint(item->Left(), item->Top()));
            }
            done(item);
        }
    } else {
        std::vector<int> edges, extents;
        for (TldBase *item : items) {
            edges.push_back(horizontal ? item->Left() : item->Top());
            extents.push_back(horizontal ? item->Width() : item->Height());
        }
        // Holds indexes into items, edges and extents, which all run in selection order.
        const std::vector<int> order = ArrangeOrder(edges);
        std::vector<int> targets;
        if (tag < 6) {
            targets = EvenSpacingTargets(edges[std::size_t(order.front())], edges[std::size_t(order.back())],
                                         int(items.size()));
        } else {
            // Starts and sizes are put into arranged order, so that neighbours on the page are
            // neighbours in the lists.
            std::vector<int> starts, sizes;
            for (int i : order) {
                starts.push_back(edges[std::size_t(i)]);
                sizes.push_back(extents[std::size_t(i)]);
            }
            targets = SnapSideTargets(starts, sizes, SnapSideGap(DNA ? DNA->SnapMargin : 0, ppi, GrabSize().fGSize));
        }
        // targets[k] belongs to the item at order[k + 1], so the first item in order never moves.
        // The list must be shorter than items, or order[k + 1] would run past its end.
        for (std::size_t k = 0; k < targets.size(); ++k) {
            TldBase *item = items[std::size_t(order[k + 1])];
            step->Add(std::make_unique<TUndoItem>(*item));
            // The distance is target minus present edge: a target of 120 for a left edge at 100
            // shifts the item by 20.
            const int by = targets[k] - (horizontal ? item->Left() : item->Top());
            item->OffsetPosition(horizontal ? QPoint(by, 0) : QPoint(0, by));
            if (horizontal && item->ldID == ldScaleBar)
                item->UpdateBounds();
            done(item);
        }
    }
    // The finished step is handed over only now, after every item has been added to it.
    c.PushUndo(std::move(step));
    SetModified(true);
}

void TLogDesignVertFrm::ShiftSelected()
{
    // The flag is the only difference from ShiftAll: true limits the shift to the selection.
    TShiftDesignFrm *form = ExecuteShiftDesign(LocIdOfDesigner(fActive), true, *fController, this);
    watchShift(form);
}

void TLogDesignVertFrm::ShiftAll()
{
    TShiftDesignFrm *form = ExecuteShiftDesign(LocIdOfDesigner(fActive), false, *fController, this);
    watchShift(form);
}

void TLogDesignVertFrm::watchShift(TShiftDesignFrm *form)
{
    // Without a form there is nothing to watch.
    if (!form)
        return;
    // The dialog stays open; every move it makes is a step of its own.
    const auto newest = [this] { return fController->Undo->Count() > 0 ? fController->Undo->Items(0) : nullptr; };
    // Both buttons share this one value. With a copy each, a step made through one button would
    // look new to the other and mark the page again.
    auto seen = std::make_shared<const TUndo *>(newest());
    for (QPushButton *b : {form->ApplyBtn, form->DeadSpaceBtn})
        if (b)
            connect(b, &QPushButton::clicked, this, [this, seen, newest] {
                // A changed newest step means that the click moved something: if A was newest and
                // the click pushed B, the page is marked and B is remembered; a click that pushes
                // nothing finds B again and does nothing. Qt runs handlers in the order they were
                // connected, so the dialog's own must have been connected first.
                if (newest() != *seen) {
                    *seen = newest();
                    SetModified(true);
                }
            });
}

void TLogDesignVertFrm::SetSnapMargin()
{
    if (!DNA)
        return;
    // The margin is kept in internal units but edited in inches or centimetres, so it is converted
    // on the way in and back. It goes into the shared DNA record, so neither an undo step nor the
    // modified mark is involved.
    DNA->SnapMargin = TldController::RealToUnits(ExecuteSnapMargin(
        TldController::UnitsToReal(DNA->SnapMargin), DNA->Inches ? QStringLiteral("In") : QStringLiteral("Cm")));
    update();
}

} // namespace wm
