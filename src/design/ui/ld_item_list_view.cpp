/*
 * Mirrors a list model in a tree widget and carries the selection and current row both ways.
 * Attach registers the widget as the model's sink and builds the rows; after that the model
 * reports changes by index, and rows_ turns an index into a widget row even if the widget sorts
 * differently. The handlers of the widget's signals and SelectionChanged share the flag syncing_
 * and return while it is set, so an update from one side does not echo back from the other.
 */
#include "design/ui/ld_item_list_view.h"

#include "design/ld_base.h"


#include <algorithm>

namespace wm {

namespace {

constexpr int ItemRole = Qt::UserRole;
constexpr int ColumnCount = 7;

// Guards against the model's and the widget's notices chasing each other.
class SyncGuard {
public:
    // Keeps the earlier value instead of assuming false, so the end of a nested guard leaves the
    // outer one in force.
    explicit SyncGuard(bool &flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~SyncGuard() { flag_ = saved_; }

private:
    bool &flag_;
    bool saved_;
};

} // namespace

TldItemListView::TldItemListView(TldListView *model, QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(ColumnCount);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Item Type"), QStringLiteral("Location"),
                     QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                     QStringLiteral("Bottom")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { userSelectionChanged(); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { userCurrentChanged(current); });
    Attach(model);
}

TldItemListView::~TldItemListView()
{
    // The model holds a pointer to this sink and must drop it before the widget goes. After
    // ListDestroyed model_ is null and the call is skipped.
    if (model_)
        model_->SetSink(nullptr);
}

void TldItemListView::Attach(TldListView *model)
{
    // Attaching the same model again does nothing, so it cannot be used to force a rebuild.
    if (model_ == model)
        return;
    if (model_)
        model_->SetSink(nullptr);
    model_ = model;
    if (model_)
        model_->SetSink(this);
    rebuild();
}

TldBase *TldItemListView::ItemOf(const QTreeWidgetItem *row)
{
    if (!row)
        return nullptr;
    return reinterpret_cast<TldBase *>(row->data(0, ItemRole).value<quintptr>());
}

QTreeWidgetItem *TldItemListView::RowAt(int modelIndex) const
{
    if (modelIndex < 0 || modelIndex >= int(rows_.size()))
        return nullptr;
    return rows_[std::size_t(modelIndex)];
}

void TldItemListView::fill(QTreeWidgetItem *row, int modelIndex)
{
    const TldListRow &r = model_->Row(modelIndex);
    row->setData(0, ItemRole, QVariant::fromValue(quintptr(r.Data)));
    row->setText(0, r.Caption);
    // Column 0 holds the caption, so column c shows sub-item c - 1. With three sub-items columns 4
    // to 6 are blanked, which also clears text from an earlier fill.
    for (int c = 1; c < ColumnCount; ++c)
        row->setText(c, c - 1 < r.SubItems.size() ? r.SubItems.at(c - 1) : QString());
}

void TldItemListView::rebuild()
{
    SyncGuard guard(syncing_);
    clear();
    rows_.clear();
    if (!model_)
        return;
    for (int i = 0; i < model_->Count(); ++i) {
        auto *row = new QTreeWidgetItem;
        fill(row, i);
        addTopLevelItem(row);
        rows_.push_back(row);
    }
    SelectionChanged();
}

void TldItemListView::RowAdded(int index)
{
    // An index equal to the row count is valid and appends.
    if (!model_ || index < 0 || index > int(rows_.size()))
        return;
    SyncGuard guard(syncing_);
    auto *row = new QTreeWidgetItem;
    fill(row, index);
    // New rows go where the model put them unless the widget sorts its rows itself.
    if (isSortingEnabled())
        addTopLevelItem(row);
    else
        insertTopLevelItem(index < int(rows_.size()) ? indexOfTopLevelItem(rows_[std::size_t(index)]) : topLevelItemCount(),
                           row);
    // rows_ keeps the model's order in both cases: adding at index 1 to A, B gives A, new, B, and
    // B moves to index 2.
    rows_.insert(rows_.begin() + index, row);
}

void TldItemListView::RowChanged(int index)
{
    if (QTreeWidgetItem *row = RowAt(index)) {
        SyncGuard guard(syncing_);
        fill(row, index);
    }
}

void TldItemListView::RowRemoved(int index)
{
    QTreeWidgetItem *row = RowAt(index);
    if (!row)
        return;
    SyncGuard guard(syncing_);
    // The pointer leaves rows_ before the row is deleted, so nothing reached during the delete
    // finds it there. Deleting a QTreeWidgetItem also takes it out of its tree.
    rows_.erase(rows_.begin() + index);
    delete row;
}

void TldItemListView::Cleared()
{
    SyncGuard guard(syncing_);
    // clear() deletes the row objects, so the pointers in rows_ must be dropped with it.
    clear();
    rows_.clear();
}

void TldItemListView::SelectionChanged()
{
    if (!model_ || syncing_)
        return;
    SyncGuard guard(syncing_);
    // The smaller count keeps the index valid on both sides if the model and rows_ differ in
    // length.
    const int n = std::min(model_->Count(), int(rows_.size()));
    for (int i = 0; i < n; ++i)
        rows_[std::size_t(i)]->setSelected(model_->Row(i).Selected);
    QTreeWidgetItem *current = RowAt(model_->ItemIndex());
    if (current) {
        // NoUpdate moves the current row without disturbing the selection set just above.
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        scrollToItem(current);
    } else {
        // No current row: the cursor goes without touching the selection.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void TldItemListView::ListDestroyed()
{
    // Forgotten first, so that nothing later calls into the dying model.
    model_ = nullptr;
    Cleared();
}

void TldItemListView::userSelectionChanged()
{
    if (!model_ || syncing_)
        return;
    // Without the guard a SelectionChanged call from the model midway would overwrite widget
    // selections not yet pushed.
    SyncGuard guard(syncing_);
    pushSelectionToModel();
}

void TldItemListView::pushSelectionToModel()
{
    const int n = std::min(model_->Count(), int(rows_.size()));
    for (int i = 0; i < n; ++i) {
        const bool selected = rows_[std::size_t(i)]->isSelected();
        // Only rows that differ are sent, so an unchanged selection makes no calls to the model.
        if (model_->Row(i).Selected != selected)
            model_->SetSelected(i, selected);
    }
}

void TldItemListView::userCurrentChanged(QTreeWidgetItem *current)
{
    if (!model_ || syncing_ || !current)
        return;
    SyncGuard guard(syncing_);
    // Searched by pointer because a sorted widget's row position need not be the model's index.
    const auto it = std::find(rows_.begin(), rows_.end(), current);
    if (it == rows_.end())
        return;
    const int index = int(it - rows_.begin());
    if (model_->ItemIndex() != index)
        model_->SetItemIndex(index);
    // Making a row current selects it in the model; the widget has the last word
    // (a Ctrl+click can make a row current and deselect it at once).
    pushSelectionToModel();
}

} // namespace wm
