#include "exchange/common/ui/dn_string_grid.h"

#include "foundation/ui/form_helpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace wm {

namespace {

class TStringGridDelegate final : public QStyledItemDelegate {
public:
    explicit TStringGridDelegate(TDnStringGrid &grid) : QStyledItemDelegate(&grid), fGrid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const bool selected = option.state & QStyle::State_Selected;
        if (fGrid.BandColor.isValid() && row % 2 == 0)
            painter->fillRect(option.rect, fGrid.BandColor);
        if (selected && index.column() != 0)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        bool checked = false;
        if (index.column() == 0 && fGrid.OnGetCheck && fGrid.OnGetCheck(row, checked)) {
            DrawCheckBoxCell(checked, &fGrid, *painter, option.rect);
            return;
        }
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data().toString());
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int column = index.column();
        const int row = index.row();
        auto *editor = new TGridCellEditor(fGrid.EditStyleOf(column, row), parent);
        editor->DropdownRowCount = fGrid.DropdownRowCount;
        // The grid's handlers at the time of the call, so a later change reaches
        // an editor that is open.
        TDnStringGrid *grid = &fGrid;
        editor->OnGetPickListItems = [grid, column, row](QStringList &items) {
            if (grid->OnGetPickListItems)
                grid->OnGetPickListItems(column, row, items);
        };
        editor->OnEditButtonClick = [grid, column, row] {
            if (grid->OnEditButtonClick)
                grid->OnEditButtonClick(column, row);
        };
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<TGridCellEditor *>(editor))
            edit->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<TGridCellEditor *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

private:
    TDnStringGrid &fGrid;
};

} // namespace

TDnStringGrid::TDnStringGrid(QWidget *parent) : QTableWidget(parent)
{
    setItemDelegate(new TStringGridDelegate(*this));
    verticalHeader()->hide();
    // The current column's title stays in the plain font it was measured in.
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
}

QString TDnStringGrid::Cell(int column, int row) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TDnStringGrid::SetCell(int column, int row, const QString &text)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    if (QTableWidgetItem *cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

bool IsCheckToggleKey(const QKeyEvent *key)
{
    return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && !key->text().isEmpty()
           && key->text().at(0).isPrint();
}

void TDnStringGrid::FitColumns()
{
    AutoSizeStringGrid(this);
    AutoSizeDBGrid(this);
    fFitOnShow = !isVisible();
}

void TDnStringGrid::showEvent(QShowEvent *event)
{
    QTableWidget::showEvent(event);
    if (fFitOnShow)
        FitColumns();
}

TEditStyle TDnStringGrid::EditStyleOf(int column, int row) const
{
    TEditStyle style = esSimple;
    if (OnGetEditStyle)
        OnGetEditStyle(column, row, style);
    return style;
}

} // namespace wm
