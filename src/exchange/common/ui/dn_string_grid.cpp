/*
 * Shows a table whose texts come from two places: those typed or set by code, kept sparsely by
 * column and row, and the owner's, fetched through a callback when a cell is read. The grid's
 * methods forward to the model, which checks ranges and tells the view what changed. The delegate
 * paints the cells and opens their editors, whose result returns through setData into the kept
 * texts. Model and delegate read the callbacks from the grid at the time of use, so an owner can
 * attach them after construction. Moves to a cell the owner refuses are undone in currentChanged.
 */
#include "exchange/common/ui/dn_string_grid.h"

#include "foundation/ui/form_helpers.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace wm {

// The texts of the grid: the owner's where none was set, the set ones kept per
// column by row.
class TStringGridModel final : public QAbstractTableModel {
public:
    explicit TStringGridModel(TDnStringGrid &grid) : QAbstractTableModel(&grid), fGrid(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : fRows; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(fSet.size());
    }

    // Display and edit role give the same text, so an editor opens with exactly what the cell
    // shows. Other roles get nothing; colours and alignment are the delegate's work.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return Text(index.column(), index.row());
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        SetText(index.column(), index.row(), value.toString());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        if (!fGrid.CanSelect(index.column(), index.row()))
            return Qt::ItemIsEnabled;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Once OnGetCheck is attached, column 0 loses editing as a whole, including the rows for
        // which the callback answers false and which show a text.
        if (index.column() != 0 || !fGrid.OnGetCheck)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        return Title(section);
    }

    QString Text(int column, int row) const
    {
        if (row < 0 || column < 0 || row >= fRows || column >= int(fSet.size()))
            return {};
        const QHash<int, QString> &set = fSet[size_t(column)];
        const auto found = set.constFind(row);
        // Presence in the hash decides, not the text: a cell set to an empty string stays empty
        // instead of falling back to the owner's text.
        if (found != set.cend())
            return found.value();
        return fGrid.OnGetText ? fGrid.OnGetText(column, row) : QString();
    }

    bool IsSet(int column, int row) const
    {
        return column >= 0 && column < int(fSet.size()) && fSet[size_t(column)].contains(row);
    }

    void SetText(int column, int row, const QString &text)
    {
        if (row < 0 || column < 0 || row >= fRows || column >= int(fSet.size()))
            return;
        // A text equal to the owner's is stored too, so the cell counts as set and no longer
        // follows the owner until it is reset, cleared or its row or column is removed.
        fSet[size_t(column)].insert(row, text);
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at);
    }

    void Reset(int column, int fromRow)
    {
        if (column < 0 || column >= int(fSet.size()))
            return;
        QHash<int, QString> &set = fSet[size_t(column)];
        // With fromRow 5, the texts set in rows 0 to 4 stay and those from row 5 on go.
        if (fromRow <= 0)
            set.clear();
        else
            set.removeIf([fromRow](const auto &cell) { return cell.key() >= fromRow; });
        Changed();
    }

    void Changed()
    {
        // An empty grid has no corner cells to name in the signal, so nothing is sent for it.
        if (fRows > 0 && !fSet.empty())
            emit dataChanged(index(0, 0), index(fRows - 1, int(fSet.size()) - 1));
    }

    // Qt wants the first and last affected row announced before the count changes. Going from 10
    // rows to 4 removes rows 4 to 9, and their set texts go with them; growing back to 10 inserts
    // rows 4 to 9, which then show the owner's texts. A negative count is taken as 0.
    void SetRows(int rows)
    {
        rows = std::max(rows, 0);
        if (rows > fRows) {
            beginInsertRows({}, fRows, rows - 1);
            fRows = rows;
            endInsertRows();
        } else if (rows < fRows) {
            beginRemoveRows({}, rows, fRows - 1);
            for (QHash<int, QString> &set : fSet)
                set.removeIf([rows](const auto &cell) { return cell.key() >= rows; });
            fRows = rows;
            endRemoveRows();
        }
    }

    void SetColumns(int columns)
    {
        columns = std::max(columns, 0);
        const int old = int(fSet.size());
        if (columns > old) {
            beginInsertColumns({}, old, columns - 1);
            fSet.resize(size_t(columns));
            endInsertColumns();
        } else if (columns < old) {
            beginRemoveColumns({}, columns, old - 1);
            fSet.resize(size_t(columns));
            // The title list can be shorter than the column count, so the minimum keeps this from
            // lengthening it. Columns added again later start without a title.
            fTitles.resize(std::min(fTitles.size(), qsizetype(columns)));
            endRemoveColumns();
        }
    }

    QString Title(int column) const { return fTitles.value(column); }

    void SetTitle(int column, const QString &title)
    {
        if (column < 0 || column >= int(fSet.size()))
            return;
        // Titles are stored only as far as one was set: setting column 3 on an empty list makes
        // four entries, the first three empty. Title gives an empty string beyond the end.
        if (fTitles.size() <= column)
            fTitles.resize(column + 1);
        fTitles[column] = title;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

    void Clear()
    {
        for (QHash<int, QString> &set : fSet)
            set.clear();
        fTitles.clear();
        if (!fSet.empty())
            emit headerDataChanged(Qt::Horizontal, 0, int(fSet.size()) - 1);
        Changed();
    }

private:
    TDnStringGrid &fGrid;
    int fRows = 0;
    // One hash per column, empty ones included, so the size of the vector is the column count. The
    // keys are rows and stay below fRows.
    std::vector<QHash<int, QString>> fSet;
    QStringList fTitles;
};

namespace {

class TStringGridDelegate final : public QStyledItemDelegate {
public:
    explicit TStringGridDelegate(TDnStringGrid &grid) : QStyledItemDelegate(&grid), fGrid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const bool selected = option.state & QStyle::State_Selected;
        // Rows 0, 2, 4 and so on get the band. It is painted before the highlight, which therefore
        // covers it in a selected cell outside column 0.
        if (fGrid.BandColor.isValid() && row % 2 == 0)
            painter->fillRect(option.rect, fGrid.BandColor);
        if (selected && index.column() != 0)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        bool checked = false;
        // Both must hold: the callback exists and answers true for this row. The box then replaces
        // the text; on false the cell is drawn as text like the others.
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
        // The style is asked for once, when the editor opens. Column and row are captured by
        // value, so the handlers below keep naming the cell the editor was opened for.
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
        // Committing stores the text even when the user changed nothing, so from then on the cell
        // is a set one.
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

// The rows whose texts fit the columns: the first ones and those in sight.
constexpr int kFitRows = 200;

} // namespace

// The model takes the grid as its Qt parent and is deleted with it, as is the delegate; the
// references both hold to the grid rely on this.
TDnStringGrid::TDnStringGrid(QWidget *parent) : QTableView(parent), fModel(new TStringGridModel(*this))
{
    setModel(fModel);
    setItemDelegate(new TStringGridDelegate(*this));
    verticalHeader()->hide();
    // The current column's title stays in the plain font it was measured in.
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit cellClicked(index.row(), index.column());
    });
}

TDnStringGrid::~TDnStringGrid() = default;

int TDnStringGrid::rowCount() const { return fModel->rowCount(); }

void TDnStringGrid::setRowCount(int rows) { fModel->SetRows(rows); }

int TDnStringGrid::columnCount() const { return fModel->columnCount(); }

void TDnStringGrid::setColumnCount(int columns) { fModel->SetColumns(columns); }

void TDnStringGrid::setHorizontalHeaderLabels(const QStringList &titles)
{
    for (int c = 0; c < titles.size() && c < columnCount(); ++c)
        fModel->SetTitle(c, titles[c]);
}

void TDnStringGrid::SetHeaderText(int column, const QString &title) { fModel->SetTitle(column, title); }

QString TDnStringGrid::HeaderText(int column) const { return fModel->Title(column); }

void TDnStringGrid::clear() { fModel->Clear(); }

QString TDnStringGrid::Cell(int column, int row) const { return fModel->Text(column, row); }

void TDnStringGrid::SetCell(int column, int row, const QString &text) { fModel->SetText(column, row, text); }

bool TDnStringGrid::CellSet(int column, int row) const { return fModel->IsSet(column, row); }

void TDnStringGrid::ResetCells(int column, int fromRow) { fModel->Reset(column, fromRow); }

// Without a current cell this is -1, as is currentColumn; Cell answers such a position with an
// empty text.
int TDnStringGrid::currentRow() const { return currentIndex().row(); }

int TDnStringGrid::currentColumn() const { return currentIndex().column(); }

// The move passes through currentChanged like one made by the user, so a cell that CanSelect
// refuses does not become current here either.
void TDnStringGrid::setCurrentCell(int row, int column) { setCurrentIndex(fModel->index(row, column)); }

QRect TDnStringGrid::CellRect(int column, int row) const { return visualRect(fModel->index(row, column)); }

bool IsCheckToggleKey(const QKeyEvent *key)
{
    // Space and letters pass. Arrow keys carry no text, and Enter and Escape carry a control
    // character, which is not printable. The test for an empty text must come before at(0).
    return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && !key->text().isEmpty()
           && key->text().at(0).isPrint();
}

void TDnStringGrid::FitColumns()
{
    std::vector<int> rows;
    const int count = rowCount();
    for (int row = 0; row < std::min(count, kFitRows); ++row)
        rows.push_back(row);
    if (isVisible() && count > kFitRows) {
        // Starting no earlier than kFitRows avoids measuring a row twice. With 1000 rows and rows
        // 150 to 230 in sight, rows 0 to 199 are joined by 200 to 230; with rows 20 to 50 in
        // sight, the loop adds none.
        const int first = std::max(rowAt(0), kFitRows);
        int last = rowAt(viewport()->height() - 1);
        // rowAt gives -1 when the rows end above the bottom of the viewport; the last row is then
        // in sight.
        if (last < 0)
            last = count - 1;
        for (int row = first; row <= last && row < count; ++row)
            rows.push_back(row);
    }
    AutoSizeGridRows(this, rows);
    // A fit made while hidden is repeated by showEvent. That second call finds the grid visible
    // and clears the flag, so later shows leave the column widths alone.
    fFitOnShow = !isVisible();
}

void TDnStringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (current.isValid() && !CanSelect(current.column(), current.row())) {
        // The previous cell is checked again because its answer may have changed meanwhile. Going
        // back to a refused cell would enter this method again and bounce between the two; with no
        // cell to return to, the grid is left without a current one.
        const bool back = previous.isValid() && CanSelect(previous.column(), previous.row());
        // This calls currentChanged again with the restored index, and that inner call reaches the
        // base class, so the outer one just returns.
        selectionModel()->setCurrentIndex(back ? previous : QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    QTableView::currentChanged(current, previous);
}

void TDnStringGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (fFitOnShow)
        FitColumns();
}

TEditStyle TDnStringGrid::EditStyleOf(int column, int row) const
{
    // Set before the call, so a callback that leaves the style untouched yields a plain text
    // editor.
    TEditStyle style = esSimple;
    if (OnGetEditStyle)
        OnGetEditStyle(column, row, style);
    return style;
}

} // namespace wm
