#pragma once
// The designer's item list: one row per design item with the columns name, kind,
// section, left, top, right, bottom. The rows are those of the controller's list
// model (TldListView); each row is bound to its item, and the selection and
// current row go both ways between the widget and the model.
#include "design/ld_controller.h"

#include <QTreeWidget>

#include <vector>

namespace wm {

class TldBase;

class TldItemListView : public QTreeWidget, public IListViewSink {
public:
    // Shows the rows of model (nullptr: an empty list until Attach).
    explicit TldItemListView(TldListView *model = nullptr, QWidget *parent = nullptr);
    ~TldItemListView() override;

    void Attach(TldListView *model);
    TldListView *Model() const { return model_; }

    // The item a row is bound to; nullptr for none.
    static TldBase *ItemOf(const QTreeWidgetItem *row);
    // The widget row of the model's row index; nullptr when out of range.
    QTreeWidgetItem *RowAt(int modelIndex) const;

    // IListViewSink
    void RowAdded(int index) override;
    void RowChanged(int index) override;
    void RowRemoved(int index) override;
    void Cleared() override;
    void SelectionChanged() override;
    void ListDestroyed() override;

private:
    void fill(QTreeWidgetItem *row, int modelIndex);
    void rebuild();
    void userSelectionChanged();
    void pushSelectionToModel();
    void userCurrentChanged(QTreeWidgetItem *current);

    TldListView *model_ = nullptr;
    // The widget rows in the model's order (the widget may sort its own).
    std::vector<QTreeWidgetItem *> rows_;
    bool syncing_ = false;
};

} // namespace wm
