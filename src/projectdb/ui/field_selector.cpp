/*
 * Shows a TFieldSelectorModel as a grid and writes the user's changes back to it. A tick or a new
 * target goes into the model first; changed then fills the grid from the model and calls
 * OnChanged. One combo box serves all rows and is moved over the target cell being edited. The
 * model is held by reference and must outlive the grid.
 */
#include "projectdb/ui/field_selector.h"

#include "foundation/ui/form_helpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace wm {

namespace {

// Every other row tinted; the tick column drawn as a check box.
class TSelectorDelegate final : public QStyledItemDelegate {
public:
    // The grid is also the parent and deletes the delegate, so fGrid stays valid as long as the
    // delegate is in use.
    TSelectorDelegate(TFieldSelector *grid) : QStyledItemDelegate(grid), fGrid(grid) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() % 2 == 0)
            painter->fillRect(option.rect, QColor(0xD9, 0xFF, 0xFF));
        if (index.column() == 0) {
            const auto &rows = fGrid->Model().Rows;
            // The tick is read from the model, not from the table item. The model may shrink
            // before Reload sets the row count again, so a row past its end is painted unticked.
            const bool ticked = index.row() < int(rows.size()) && rows[size_t(index.row())].Ticked;
            DrawCheckBoxCell(ticked, fGrid, *painter, option.rect);
            return;
        }
        QStyleOptionViewItem inset(option);
        inset.rect.adjust(2, 0, 0, 0);
        QStyledItemDelegate::paint(painter, inset, index);
    }

private:
    TFieldSelector *fGrid;
};

} // namespace

TFieldSelector::TFieldSelector(TFieldSelectorModel &model, const QStringList &headers, QWidget *parent)
    : QTableWidget(parent), fModel(model)
{
    setColumnCount(3);
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    setColumnWidth(0, 47);
    setColumnWidth(1, 138);
    setColumnWidth(2, 148);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TSelectorDelegate(this));
    // The row height is twice the point size plus 5, but at least 21: 9 points give 23, while 7
    // points give 19 and so 21.
    verticalHeader()->setDefaultSectionSize(2 * font().pointSize() + 5 > 21 ? 2 * font().pointSize() + 5 : 21);
    // A child of the viewport, so that the cell rectangle from visualRect can be used as its
    // geometry unchanged.
    Cbx = new QComboBox(viewport());
    Cbx->hide();
    // activated comes only from a choice by the user. Filling the box in Reload or setting its
    // index in editTarget therefore writes nothing to the model.
    connect(Cbx, &QComboBox::activated, this, [this](int index) {
        const int row = currentRow();
        Cbx->hide();
        if (row >= 0 && index >= 0) {
            fModel.SetRow(Cbx->itemText(index), row, true);
            changed();
        }
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (column == 2)
            editTarget(row);
        else
            Cbx->hide();
    });
    Reload();
}

void TFieldSelector::Reload()
{
    setRowCount(int(fModel.Rows.size()));
    for (int row = 0; row < int(fModel.Rows.size()); ++row) {
        const TFieldSelectorRow &r = fModel.Rows[size_t(row)];
        setItem(row, 0, new QTableWidgetItem());
        setItem(row, 1, new QTableWidgetItem(r.WrField));
        setItem(row, 2, new QTableWidgetItem(r.DnField));
        item(row, 0)->setFlags(Qt::ItemIsEnabled);
        item(row, 1)->setFlags(Qt::ItemIsEnabled);
    }
    // Refilling loses the box's current choice; editTarget sets it from the model each time it
    // shows the box.
    Cbx->clear();
    Cbx->addItems(fModel.Items);
    viewport()->update();
}

void TFieldSelector::changed()
{
    Reload();
    if (OnChanged)
        OnChanged();
}

void TFieldSelector::toggle(int row)
{
    if (row < 0 || row >= int(fModel.Rows.size()))
        return;
    fModel.SetTicked(row, !fModel.Rows[size_t(row)].Ticked);
    changed();
}

void TFieldSelector::editTarget(int row)
{
    if (row < 0 || row >= int(fModel.Rows.size()) || !isEnabled()) {
        Cbx->hide();
        return;
    }
    // A target that is not among the items gives -1, which shows the box without a choice.
    Cbx->setCurrentIndex(Cbx->findText(fModel.Rows[size_t(row)].DnField));
    Cbx->setGeometry(visualRect(model()->index(row, 2)));
    Cbx->show();
    Cbx->raise();
}

void TFieldSelector::keyPressEvent(QKeyEvent *event)
{
    // A key that produces text flips the tick, a letter as well as the space bar. Arrow keys have
    // no text and go on to the table. Tab does carry text, so it is excepted by name to keep
    // moving the focus.
    if (currentColumn() == 0 && currentRow() >= 0 && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab &&
        !event->text().isEmpty()) {
        toggle(currentRow());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TFieldSelector::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.column() == 0)
        toggle(index.row());
    // Needed besides currentCellChanged: a click on the empty area below the rows need not change
    // the current cell, and the list would stay open.
    if (!index.isValid() || index.column() != 2)
        Cbx->hide();
}

} // namespace wm
