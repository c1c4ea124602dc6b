/*
 * Edits the column names of a Percent page as a list of pending changes and applies them to the
 * data table only on OK. EditPercentColumns fills Changes from the grid, runs the form and then
 * reloads the Percent pages. The buttons, both menus, the Delete key and drag and drop all work on
 * Changes, and the list model reads its rows from there, so a refresh must follow each change.
 * List rows and indexes into Changes are different numbers, converted by ItemIndexOfLbIndex. One
 * key selector window serves both adding and replacing, with OnSelect deciding which.
 */
#include "dataeditor/ui/pat_perc_frm.h"

#include "data/data_module.h"
#include "data/interval_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/page_edits.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/data_editor_page_commands.h"
#include "dataeditor/ui/ent_name_dlg.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "resources/ui/key_select_form.h"

#include <QDragEnterEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

// ---- The list ----

int TPercentColumnsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: an item has no children, so a valid parent reports no rows.
    return parent.isValid() ? 0 : fChanges.ShownCount();
}

QVariant TPercentColumnsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The row is converted first, since it counts shown items only; a row without an item yields
    // an empty value.
    const int item = fChanges.ItemIndexOfLbIndex(index.row());
    return item >= 0 ? QVariant(fChanges[item].CurrName()) : QVariant();
}

Qt::ItemFlags TPercentColumnsModel::flags(const QModelIndex &index) const
{
    // Items can be dragged but are not marked as drop targets; TPercentList accepts the drops
    // itself in its own drag handlers.
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

void TPercentColumnsModel::Refresh()
{
    // Changes is edited directly, without row signals, so the views are told to read everything
    // again. A reset also clears the selection, which is why callers put it back.
    beginResetModel();
    endResetModel();
}

TPercentList::TPercentList(TPatPercFrm &form, QWidget *parent) : QListView(parent), fForm(form)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
}

void TPercentList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPercentList::dragMoveEvent(QDragMoveEvent *event)
{
    // Only from the list onto one of its items.
    if (event->source() == this && indexAt(event->position().toPoint()).isValid())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPercentList::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    // Reported as a copy because after a move the view would try to remove the dragged row itself;
    // lbPercentDragDrop does the whole reordering in Changes.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop outside the items is passed on as -1, which lbPercentDragDrop takes as the last row.
    fForm.lbPercentDragDrop(at.isValid() ? at.row() : -1);
}

void TPercentList::keyPressEvent(QKeyEvent *event)
{
    // Without a selection the key goes on to the list view, so no deletion question appears.
    if (event->key() == Qt::Key_Delete && fForm.SelectedRow() >= 0) {
        fForm.mipDeleteColumnClick();
        return;
    }
    QListView::keyPressEvent(event);
}

// ---- The form ----

namespace {

void nothingSelected() { AskUser(TMsgDlgType::mtInformation, QString(), QStringLiteral("Nothing selected..."), mbOK); }

} // namespace

TPatPercFrm::TPatPercFrm(QWidget *owner) : QDialog(owner)
{
    QVBoxLayout *outer = DialogWithMenuBar(*this, "PatPercFrm", QStringLiteral("Pattern Percentage Editor"), MainMenu1);

    // The model works on the form's own Changes, so the list can be attached now and filled later.
    fColumns = new TPercentColumnsModel(Changes, this);
    lbPercent = new TPercentList(*this, this);
    lbPercent->setObjectName(QStringLiteral("lbPercent"));
    lbPercent->setModel(fColumns);
    lbPercent->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *middle = new QHBoxLayout;
    middle->addWidget(lbPercent, 1);
    auto *panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto *side = new QVBoxLayout(panel3);
    side->setContentsMargins(0, 0, 0, 0);
    btnAdd = new QPushButton(QStringLiteral("Add"), panel3);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(QStringLiteral("Delete"), panel3);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    side->addWidget(btnAdd);
    side->addWidget(btnDelete);
    side->addStretch(1);
    middle->addWidget(panel3);
    outer->addLayout(middle, 1);

    Panel1 = new QLabel(QStringLiteral("Drag items to change the order."), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    outer->addWidget(Panel1);
    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto *bottom = new QHBoxLayout(panel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), panel2);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), panel2);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), panel2);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton *button : {btnOK, btnCancel, btnHelp})
        bottom->addWidget(button);
    outer->addWidget(panel2);
    resize(300, 360);

    miColumns = MainMenu1->addMenu(QStringLiteral("Columns"));
    miColumns->setObjectName(QStringLiteral("miColumns"));
    pmColumns = new QMenu(this);
    pmColumns->setObjectName(QStringLiteral("pmColumns"));
    // Builds the same three entries for the menu bar and the context menu. Only the object names
    // differ; both sets run the same methods.
    const auto items = [this](QMenu *menu, const char *add, const char *del, const char *rename) {
        const struct {
            const char *Name;
            const char *Caption;
            void (TPatPercFrm::*Run)();
        } entries[] = {{add, "Add a Column", &TPatPercFrm::mipAddColumnClick},
                       {del, "Delete a Column", &TPatPercFrm::mipDeleteColumnClick},
                       {rename, "Replace a Column Name", &TPatPercFrm::mipRenameColumnClick}};
        for (const auto &entry : entries) {
            QAction *action = menu->addAction(QString::fromLatin1(entry.Caption));
            action->setObjectName(QString::fromLatin1(entry.Name));
            connect(action, &QAction::triggered, this, entry.Run);
        }
    };
    items(miColumns, "miAddColumn", "miDeleteColumn", "miRenameColumn");
    items(pmColumns, "mipAddColumn", "mipDeleteColumn", "mipRenameColumn");
    // A scroll area reports the position in viewport coordinates, so it is mapped from the
    // viewport and not from the list's frame.
    connect(lbPercent, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmColumns->popup(lbPercent->viewport()->mapToGlobal(at)); });
    connect(btnAdd, &QPushButton::clicked, this, &TPatPercFrm::mipAddColumnClick);
    connect(btnDelete, &QPushButton::clicked, this, &TPatPercFrm::mipDeleteColumnClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TPatPercFrm::btnHelpClick);

    // Kept for the life of the form; each command sets OnSelect and loads the keys again before
    // showing it.
    frmKeySlct = new TfrmKeySelect(this);
    frmKeySlct->setObjectName(QStringLiteral("frmKeySlct"));
}

TPatPercFrm::~TPatPercFrm() = default;

void TPatPercFrm::RefreshList()
{
    // Remembered before the refresh, because resetting the model drops the selection.
    const int row = SelectedRow();
    fColumns->Refresh();
    // If the list became shorter, the last row is taken: row 4 of 5 becomes row 3 of 4. An emptied
    // list gives -1, for which SelectRow clears the selection.
    if (row >= 0)
        SelectRow(std::min(row, fColumns->rowCount() - 1));
}

int TPatPercFrm::SelectedRow() const
{
    // The list allows a single selection, so the first index is the only one; -1 stands for none.
    const QModelIndexList selected = lbPercent->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TPatPercFrm::SelectRow(int row)
{
    if (row < 0 || row >= fColumns->rowCount()) {
        lbPercent->clearSelection();
        return;
    }
    const QModelIndex index = fColumns->index(row);
    lbPercent->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Tests and warns in one step, so a caller only has to give up when it returns true.
bool TPatPercFrm::duplicate(const QString &keyword) const
{
    if (Changes.IndexOfName(keyword) < 0)
        return false;
    AskUser(TMsgDlgType::mtWarning, QStringLiteral("Duplicate Warning"),
         QStringLiteral("The %1 \"%2\" is already used.").arg(cRef, keyword), mbOK);
    return true;
}

void TPatPercFrm::placeSelector()
{
    // Beside the form, so both lists stay in view.
    const QRect form = frameGeometry();
    frmKeySlct->move(form.right() + 8, form.top());
}

void TPatPercFrm::mipAddColumnClick()
{
    // The selector stays open beside the form without being made modal, so several keywords can be
    // added in turn; each one chosen comes to AddKeyword.
    frmKeySlct->OnSelect = [this](const QString &keyword) { AddKeyword(keyword); };
    frmKeySlct->LoadPkrKeys(DNA->GetWrKeyWords());
    placeSelector();
    frmKeySlct->show();
    frmKeySlct->raise();
}

void TPatPercFrm::AddKeyword(const QString &keyword)
{
    if (duplicate(keyword))
        return;
    // Marked eaAdd so that a later deletion can tell it from a column that came from the grid.
    Changes.Add(TItemInfo(keyword, eaAdd));
    RefreshList();
}

void TPatPercFrm::mipRenameColumnClick()
{
    frmKeySlct->OnSelect = [this](const QString &keyword) { ReplaceKeyword(keyword); };
    // The selector may still be open from adding. A window's modality takes effect only when it is
    // next shown, so it has to be hidden before showSelectorModal changes it.
    frmKeySlct->hide();
    frmKeySlct->LoadPkrKeys(DNA->GetWrKeyWords());
    const int row = SelectedRow();
    const QString current = row >= 0 ? fColumns->data(fColumns->index(row), Qt::DisplayRole).toString() : QString();
    // Starts the selector on the column's present name. With nothing selected, or a name the keys
    // do not hold, key is -1 and no keyword is highlighted.
    const int key = current.isEmpty() ? -1 : frmKeySlct->Keys().IndexOfName(current);
    frmKeySlct->lbKeywords->setCurrentRow(key);
    if (key < 0)
        frmKeySlct->lbKeywords->clearSelection();
    showSelectorModal();
}

// Waits in a local event loop until the selector is hidden, and then makes it non-modal again for
// the next add.
void TPatPercFrm::showSelectorModal()
{
    placeSelector();
    frmKeySlct->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The selector is shown modally until it is closed (by its Close button or
    // by a replacement made).
    struct THideWatch : QObject {
        QEventLoop &Loop;
        explicit THideWatch(QEventLoop &loop) : Loop(loop) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Closing and hiding both produce this event, so either one ends the wait. Returning
            // false lets the selector handle the event as usual.
            if (event->type() == QEvent::Hide)
                Loop.quit();
            return false;
        }
    } watch(loop);
    // The loop runs arbitrary events, so the selector is checked for still existing before it is
    // touched again.
    QPointer<TfrmKeySelect> selector(frmKeySlct);
    frmKeySlct->installEventFilter(&watch);
    frmKeySlct->show();
    frmKeySlct->raise();
    // A quit() before exec() has no effect. If the selector were already hidden, entering the loop
    // would wait for a hide event that has passed.
    if (frmKeySlct->isVisible())
        loop.exec();
    if (selector) {
        selector->removeEventFilter(&watch);
        selector->hide();
        selector->setWindowModality(Qt::NonModal);
    }
}

// Runs from the selector's OnSelect while showSelectorModal is waiting. When nothing is selected
// or the name is taken, it returns with the selector still open, so another choice can be made.
void TPatPercFrm::ReplaceKeyword(const QString &keyword)
{
    const int row = SelectedRow();
    if (row < 0) {
        nothingSelected();
        return;
    }
    if (duplicate(keyword))
        return;
    TItemInfo &item = Changes[Changes.ItemIndexOfLbIndex(row)];
    item.Edit = keyword;
    item.SetActn(eaEdit);
    frmKeySlct->OnSelect = nullptr;
    // Hides the selector, which ends the loop in showSelectorModal.
    frmKeySlct->close();
    RefreshList();
}

void TPatPercFrm::mipDeleteColumnClick()
{
    const int row = SelectedRow();
    const QString text = row >= 0 ? fColumns->data(fColumns->index(row), Qt::DisplayRole).toString() : QString();
    if (AskUser(TMsgDlgType::mtConfirmation, QStringLiteral("Confirm Deletion"),
             QStringLiteral("Delete the %1 \"%2\"?").arg(cRef, text), mbOKCancel) != mrOk)
        return;
    if (row < 0) {
        nothingSelected();
        return;
    }
    const int item = Changes.IndexOfName(text);
    if (item >= 0) {
        // A column added in this session is unknown to the table, so its entry is simply dropped.
        // One read from the grid stays in Changes marked eaDelete, so that ApplyPercentChanges
        // learns of it on OK.
        if (Changes[item].Actn == eaAdd)
            Changes.Delete(item);
        else
            Changes[item].SetActn(eaDelete);
    }
    RefreshList();
}

void TPatPercFrm::lbPercentDragDrop(int targetRow)
{
    // The dragged item is the selected one, because pressing on it to start the drag selects it.
    const int row = SelectedRow();
    if (row < 0 || fColumns->rowCount() == 0)
        return;
    // A target outside the list means the end: with 4 rows, -1 becomes row 3.
    const int target = targetRow < 0 || targetRow >= fColumns->rowCount() ? fColumns->rowCount() - 1 : targetRow;
    // Both rows are converted before the move, as they count shown items while Move works on
    // indexes into Changes.
    const int from = Changes.ItemIndexOfLbIndex(row);
    const int to = Changes.ItemIndexOfLbIndex(target);
    // Copied before the move so that the item can be found and selected at its new row after the
    // reset.
    const QString moved = Changes[from].CurrName();
    Changes.Move(from, to);
    fColumns->Refresh();
    SelectRow(Changes.LbItemIndexOfName(moved));
}

void TPatPercFrm::btnHelpClick() { ShowHelpTopic(QStringLiteral("data_editor_edit_percentage")); }

// ---- The command ----

void EditPercentColumns(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = ActivePageIndex(editor, kind);
    if (page < 0 || kind != wrPercentage)
        return;
    TDataEditorModel &model = editor.Model();
    // Stores the cell being edited before the grid is read and later reloaded.
    editor.SaveEditor();
    const QString caption = model.Page(page).Caption;
    auto *table = dynamic_cast<TPercentDataList *>(model.WrData->FindDataList(caption, TWRDataSet{wrPercentage}));
    if (!table)
        return;
    TPatPercFrm form(DialogOwner(editor));
    const TBaseGridModel &grid = model.Grid(page);
    // Takes the names from row 0 of the grid, from the first value column on, leaving out the
    // columns before it. They start as eaNone, that is, with no change pending.
    for (int c = FirstValueColumn(wrPercentage); c < grid.ColCount(); ++c)
        form.Changes.Add(TItemInfo(grid.CellRef(c, 0), eaNone));
    // The model was attached while Changes was still empty, so the list has to be refreshed after
    // filling it.
    form.RefreshList();
    // On Cancel the collected changes go away with the form, and neither the table nor the pages
    // are touched.
    if (form.exec() != QDialog::Accepted)
        return;
    // The table is changed first, because the pages are then loaded again from the data.
    ApplyPercentChanges(*table, form.Changes);
    // Every Percent page comes back where it stood.
    TNameGroups pages;
    for (int i = 0; i < model.PageCount(); ++i) {
        if (model.Page(i).Kind == wrPercentage)
            pages.push_back(TNameGroup{model.Page(i).Caption, QStringList(), model.Page(i).Caption});
    }
    // The edited page is named by its caption, and the index to show is taken from the result and
    // not from page, which was found before the reload. A negative result switches no page.
    const int shown = ReloadKindPages(model, wrPercentage, pages, caption);
    if (shown >= 0)
        ShowDataPage(editor, shown);
    editor.UpdateCommands();
    editor.update();
}

} // namespace wm
