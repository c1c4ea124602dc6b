/*
 * Keeps a grid of text cells and offers it to Qt views as a table model, with the leading fixed
 * rows shown as header instead of data. Each grid row names a slot in fRowSlots, each column is an
 * array of text handles indexed by slot, and the texts themselves sit in the pool fTexts. Sorting,
 * moving and deleting rows therefore mostly rewrite slot numbers and leave the cells in place. A
 * handle must be released to the pool before it is overwritten or dropped, and a freed slot must
 * leave fRowSlots as well. Larger changes run between BeginUpdate and EndUpdate, or through
 * TForwardRebuild, which passes over the old rows once from front to back and sets the row count
 * in Finish.
 */
#include "dataeditor/base_grid_model.h"

#include "dataeditor/cell_text.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace wm {

namespace {

[[noreturn]] void indexError()
{
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
}

// What a numeric key cell that is not a number counts as: last in either direction.
constexpr double kNotNumberKey = 1e27;

} // namespace

// fColumns is sized first, but its columns get no cell storage yet; a slot beyond a column's
// length counts as an unwritten cell until cellRef makes room for it.
TBaseGridModel::TBaseGridModel(QObject *parent) : QAbstractTableModel(parent)
{
    fColumns.resize(size_t(fColCount));
    for (int r = 0; r < fRowCount; ++r)
        fRowSlots.push_back(takeSlot());
    fColWidths.assign(size_t(fColCount), fDefaultColWidth);
}

TBaseGridModel::~TBaseGridModel() = default;

// The counts are 64-bit so that the product of two int sizes cannot overflow. Callers check before
// they change anything, so a refused size leaves the grid as it was.
void TBaseGridModel::checkSize(qint64 rows, qint64 cols)
{
    if (rows * cols > MaxCells)
        throw EInvalidGridOperation(
            QStringLiteral("A grid of %1 rows and %2 columns is too large (at most %3 cells).")
                .arg(rows)
                .arg(cols)
                .arg(MaxCells));
}

// ---- Size ----

void TBaseGridModel::SetRowCount(int value) { resizeRows(value, true); }

// A count below 1 becomes 1. marks is false when the extra row is only room for typing, so the
// grid does not become modified by it.
void TBaseGridModel::resizeRows(int value, bool marks)
{
    value = std::max(value, 1);
    if (value == fRowCount)
        return;
    checkSize(value, fColCount);
    const int old = fRowCount;
    // The view counts without the fixed rows. With one fixed row, growing from 10 to 12 rows
    // announces view rows 9 to 10.
    const bool tellView = signalling() && old > FixedRows;
    if (value > old) {
        if (signalling())
            beginInsertRows(QModelIndex(), old - FixedRows, value - FixedRows - 1);
        // Reserving the exact count would move the list at each single added row, so it grows by
        // at least half: with room for 1000, asking for 1001 reserves 1500.
        if (size_t(value) > fRowSlots.capacity())
            fRowSlots.reserve(std::max(size_t(value), fRowSlots.capacity() + fRowSlots.capacity() / 2));
        // An upper bound: takeSlot uses up free slots first, so fewer new ids may be needed.
        const size_t wanted = size_t(fSlotCount) + size_t(value - old);
        if (wanted > fSlotIds.capacity())
            fSlotIds.reserve(std::max(wanted, fSlotIds.capacity() + fSlotIds.capacity() / 2));
        while (int(fRowSlots.size()) < value)
            fRowSlots.push_back(takeSlot());
        fRowCount = value;
        if (signalling())
            endInsertRows();
    } else {
        if (tellView)
            beginRemoveRows(QModelIndex(), value - FixedRows, old - FixedRows - 1);
        // The slots have to be released while fRowSlots still names them; packSlots in turn needs
        // the shortened list, because it keeps just the slots found there.
        for (int r = value; r < old; ++r)
            releaseSlot(fRowSlots[size_t(r)]);
        fRowSlots.resize(size_t(value));
        fRowCount = value;
        // Without this, a row added later at the same place would inherit the height of the
        // removed one.
        fRowHeights.erase(fRowHeights.lower_bound(value), fRowHeights.end());
        packSlots();
        if (tellView)
            endRemoveRows();
    }
    sizeChanged(marks);
}

void TBaseGridModel::SetColCount(int value) { resizeColumns(value, true); }

// Works like resizeRows, with a minimum of one column; marks again says whether the change counts
// as a modification.
void TBaseGridModel::resizeColumns(int value, bool marks)
{
    value = std::max(value, 1);
    if (value == fColCount)
        return;
    checkSize(fRowCount, value);
    const int old = fColCount;
    if (signalling()) {
        if (value > old)
            beginInsertColumns(QModelIndex(), old, value - 1);
        else
            beginRemoveColumns(QModelIndex(), value, old - 1);
    }
    // Must come before fColumns is cut and while fColCount is still the old count: cutting drops
    // handles without giving their texts back to the pool.
    if (value < old)
        clearColumns(value);
    // New columns hold no cells until one is written: adding a column moves no
    // other column's cells.
    fColumns.resize(size_t(value));
    fColCount = value;
    fColWidths.resize(size_t(value), fDefaultColWidth);
    if (signalling()) {
        if (value > old)
            endInsertColumns();
        else
            endRemoveColumns();
        if (value > old)
            emit headerDataChanged(Qt::Horizontal, old, value - 1);
    }
    sizeChanged(marks);
}

void TBaseGridModel::clearColumns(int from)
{
    for (int c = from; c < fColCount; ++c) {
        TCellColumn &column = fColumns[size_t(c)];
        for (const TCellText handle : column)
            fTexts.Release(handle);
        // Assigning a fresh column gives up its storage too, not just its contents.
        column = TCellColumn();
    }
}

// Makes room up to the slot if needed, so reading through it would cost storage; cellAt is used
// where a cell is only looked at. The reference holds until the column grows or is replaced.
TCellText &TBaseGridModel::cellRef(int col, qint32 slot)
{
    TCellColumn &column = fColumns[size_t(col)];
    if (size_t(slot) >= column.size()) {
        // A column is given room for every slot at once, and an eighth more when
        // rows come one at a time: room enough, not twice as much. Its first room
        // is just that, or a page of 100,000 short columns would hold 16 slots
        // each.
        const size_t length = std::max(size_t(slot) + 1, size_t(fSlotCount));
        // With 1000 slots and a full column of capacity 1000, writing slot 1000 needs length 1001
        // and reserves 1000 + 125 + 16 = 1141.
        if (length > column.capacity())
            column.reserve(column.capacity() == 0
                               ? length
                               : std::max(length, column.capacity() + column.capacity() / 8 + 16));
        column.resize(length);
    }
    return column[size_t(slot)];
}

// Touching the last slot makes cellRef size the column for all slots at once, which spares
// regrowth while the column is being filled. A column outside the grid is ignored.
void TBaseGridModel::ReserveColumn(int col)
{
    if (col >= 0 && col < fColCount && fSlotCount > 0)
        cellRef(col, fSlotCount - 1);
}

// Gives back the room behind the last written cell if it is more than a quarter of the capacity.
// With capacity 1000, 800 used cells leave the column alone, while 700 make it shrink to 700.
void TBaseGridModel::FitColumn(int col)
{
    if (col < 0 || col >= fColCount)
        return;
    TCellColumn &column = fColumns[size_t(col)];
    size_t used = column.size();
    while (used > 0 && column[used - 1] == 0)
        --used;
    // A long column's few spare rows are not worth moving its handles for.
    if (column.capacity() - used <= column.capacity() / 4)
        return;
    // The handles change their owner by plain copying; releasing them here would free texts the
    // fitted column still names.
    TCellColumn fitted;
    fitted.reserve(used);
    fitted.assign(column.begin(), column.begin() + used);
    column = std::move(fitted);
}

// Writes a cell by slot without telling the view or marking the grid modified; that is left to the
// callers.
void TBaseGridModel::storeAt(int col, qint32 slot, QStringView value, bool emptyRow)
{
    TCellText empty = 0;
    if (value.isEmpty()) {
        const TCellText old = cellAt(col, slot);
        // An empty value leaves the empty mark if asked for, or if the cell held anything before;
        // an unwritten cell stays 0. Returning when nothing changes also keeps an unwritten column
        // from getting storage.
        empty = emptyRow || old != 0 ? EmptyMarkText : 0;
        if (old == empty)
            return;
    }
    TCellText &handle = cellRef(col, slot);
    fTexts.Release(handle);
    handle = value.isEmpty() ? empty : fTexts.Store(value);
}

quint32 TBaseGridModel::nextRowId()
{
    // Four thousand million rows made in one grid before a number comes round
    // again; 0 is no row.
    if (fNextRowId == 0)
        fNextRowId = 1;
    return fNextRowId++;
}

// Hands out the slot freed last, or a new one at the end. releaseSlot has already zeroed the cells
// of a freed slot, and the new id keeps a remembered id of the earlier row from matching this one.
// fSlotIds has one entry per slot, in use or free.
qint32 TBaseGridModel::takeSlot()
{
    qint32 slot = 0;
    if (!fFreeSlots.empty()) {
        slot = fFreeSlots.back();
        fFreeSlots.pop_back();
    } else {
        slot = fSlotCount++;
        fSlotIds.push_back(0);
    }
    fSlotIds[size_t(slot)] = nextRowId();
    return slot;
}

// Empties the slot in each column and puts it on the free list. The caller must take it out of
// fRowSlots, or two rows could end up sharing it.
void TBaseGridModel::releaseSlot(qint32 slot)
{
    for (TCellColumn &column : fColumns) {
        if (size_t(slot) < column.size()) {
            fTexts.Release(column[size_t(slot)]);
            column[size_t(slot)] = 0;
        }
    }
    fFreeSlots.push_back(slot);
}

// Renumbers the slots to match the row order and drops the free ones. With 1000 rows left and 2000
// slots free it packs down to 1000 slots; with 500 free it does nothing. It must not run during a
// TForwardRebuild, whose waiting rows are in fOld and would be lost.
void TBaseGridModel::packSlots()
{
    // Worth a walk over every cell only where the unused slots are most of them.
    if (fFreeSlots.size() < 1024 || fFreeSlots.size() < fRowSlots.size())
        return;
    for (TCellColumn &column : fColumns) {
        TCellColumn packed;
        for (size_t r = 0; r < fRowSlots.size(); ++r) {
            const TCellText handle = size_t(fRowSlots[r]) < column.size() ? column[size_t(fRowSlots[r])] : 0;
            if (handle != 0) {
                // Room is made at the first written cell, so a column without any ends up with no
                // storage, and its length stops at its last written row.
                if (packed.empty())
                    packed.reserve(fRowSlots.size());
                packed.resize(r + 1);
                packed[r] = handle;
            }
        }
        column = std::move(packed);
    }
    // The ids are fetched through the old slot numbers, so this has to precede the renumbering of
    // fRowSlots; that way each row keeps its id.
    std::vector<quint32> ids(fRowSlots.size());
    for (size_t r = 0; r < fRowSlots.size(); ++r)
        ids[r] = fSlotIds[size_t(fRowSlots[r])];
    fSlotIds = std::move(ids);
    std::iota(fRowSlots.begin(), fRowSlots.end(), 0);
    fFreeSlots = std::vector<qint32>();
    fSlotCount = qint32(fRowSlots.size());
}

// Passes the pool all columns, so that it can reach each handle the grid holds.
void TBaseGridModel::compactTexts()
{
    if (!fTexts.WantsCompaction())
        return;
    std::vector<TCellColumn *> columns;
    columns.reserve(fColumns.size());
    for (TCellColumn &column : fColumns)
        columns.push_back(&column);
    fTexts.Compact(columns);
}

void TBaseGridModel::sizeChanged(bool marks)
{
    // The list of types is lengthened but not cut, so it can be longer than the column count;
    // GetColTypes therefore checks both.
    if (fColTypes.size() < size_t(fColCount))
        fColTypes.resize(size_t(fColCount), ctString);
    if (marks)
        SetModified(true);
}

// ---- Cells ----

QString TBaseGridModel::Cells(int col, int row) const { return CellRef(col, row); }

// Reading outside the grid gives an empty text, whereas the writing methods raise an error there.
QString TBaseGridModel::CellRef(int col, int row) const
{
    return inGrid(col, row) ? fTexts.Text(cell(col, row)) : QString();
}

bool TBaseGridModel::CellIsEmpty(int col, int row) const { return !inGrid(col, row) || isEmptyText(cell(col, row)); }

// True for the empty mark alone; an unwritten cell, with handle 0, gives false.
bool TBaseGridModel::CellIsEmptyRow(int col, int row) const
{
    return inGrid(col, row) && cell(col, row) == EmptyMarkText;
}

void TBaseGridModel::SetEmptyRowCell(int col, int row)
{
    if (!inGrid(col, row))
        indexError();
    const qint32 slot = fRowSlots[size_t(row)];
    if (cellAt(col, slot) == EmptyMarkText)
        return;
    storeAt(col, slot, QStringView(), true);
    cellChanged(col, row);
}

// Sets the cell back to unwritten, handle 0, where storing an empty text over a filled cell would
// leave the empty mark.
void TBaseGridModel::ClearCell(int col, int row)
{
    if (!inGrid(col, row))
        indexError();
    const qint32 slot = fRowSlots[size_t(row)];
    if (cellAt(col, slot) == 0)
        return;
    TCellText &handle = cellRef(col, slot);
    fTexts.Release(handle);
    handle = 0;
    cellChanged(col, row);
}

// Outside the grid a cell equals the empty text, in line with CellRef.
bool TBaseGridModel::CellEquals(int col, int row, QStringView text) const
{
    return inGrid(col, row) ? fTexts.Equals(cell(col, row), text) : text.isEmpty();
}

bool TBaseGridModel::CellLatin1(int col, int row, QLatin1StringView &text, TGridTextPool::TInlineRoom &room) const
{
    return fTexts.Latin1(inGrid(col, row) ? cell(col, row) : 0, text, room);
}

// Leaves the modified state alone; edits by the user come through SetEditText, which sets it. An
// equal text returns early, without a signal to the view.
void TBaseGridModel::SetCells(int col, int row, QStringView value)
{
    if (!inGrid(col, row))
        indexError();
    const qint32 slot = fRowSlots[size_t(row)];
    if (fTexts.Equals(cellAt(col, slot), value))
        return;
    storeAt(col, slot, value);
    cellChanged(col, row);
    compactTexts();
}

// Row from replaces row to and leaves an empty row behind. If rows 2 and 5 use slots 7 and 9,
// moving 2 to 5 empties slot 9, then row 5 names slot 7 and row 2 names slot 9. The moved row
// keeps its id.
void TBaseGridModel::MoveRowCells(int from, int to)
{
    // Column 0 exists in any grid, since the column count does not go below 1, so this tests just
    // the rows.
    if (!inGrid(0, from) || !inGrid(0, to))
        indexError();
    if (from == to)
        return;
    // The rows trade slots once the target's cells are let go: row to names the
    // cells of row from, and row from an empty slot.
    const qint32 fromSlot = fRowSlots[size_t(from)];
    const qint32 toSlot = fRowSlots[size_t(to)];
    std::vector<int> changed;
    for (int c = 0; c < fColCount; ++c) {
        const TCellText target = cellAt(c, toSlot);
        if (target == 0 && cellAt(c, fromSlot) == 0)
            continue;
        if (target != 0) {
            fTexts.Release(target);
            cellRef(c, toSlot) = 0;
        }
        if (signalling())
            changed.push_back(c);
    }
    std::swap(fRowSlots[size_t(from)], fRowSlots[size_t(to)]);
    // The row the target was is gone; the row left empty is a new one.
    fSlotIds[size_t(toSlot)] = nextRowId();
    // Signals wait until the swap is done, because a view may read the cells as soon as it is
    // told. Columns empty in both rows were left out.
    for (const int c : changed) {
        cellChanged(c, to);
        cellChanged(c, from);
    }
}

void TBaseGridModel::SetEditText(int col, int row, const QString &value)
{
    if (!inGrid(col, row))
        indexError();
    // Compared before the write, since afterwards the texts would be equal and the change would go
    // unnoticed.
    if (!fTexts.Equals(cell(col, row), value))
        SetModified(true);
    SetCells(col, row, value);
}

// A change in a fixed row reaches the view as a header change, as those rows have no model index.
void TBaseGridModel::cellChanged(int col, int row)
{
    if (!signalling())
        return;
    if (row < FixedRows) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex at = index(row - FixedRows, col);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

// ---- Column types ----

TColType TBaseGridModel::GetColTypes(int index) const
{
    if (index < 0 || index >= fColCount || size_t(index) >= fColTypes.size())
        return ctString;
    return fColTypes[size_t(index)];
}

void TBaseGridModel::SetColTypes(int index, TColType value)
{
    if (index < 0 || index >= fColCount)
        indexError();
    if (fColTypes.size() < size_t(fColCount))
        fColTypes.resize(size_t(fColCount), ctString);
    fColTypes[size_t(index)] = value;
}

// ---- State ----

void TBaseGridModel::SetModified(bool value)
{
    // OnModified runs only when the state flips, in either direction, and not at each further
    // edit.
    if (fModified == value)
        return;
    fModified = value;
    if (OnModified)
        OnModified();
}

void TBaseGridModel::SetGridMode(TGridMode value)
{
    if (fGridMode == value)
        return;
    fGridMode = value;
    emit GridModeChanged();
}

// Selecting the last row or column adds another behind it: in a grid of 10 rows, selecting row 9
// makes 11. Columns stop growing this way at MaxAutoColumns.
void TBaseGridModel::SelectCell(int col, int row)
{
    // The row or column a move adds is empty room for typing, not a change: a
    // page the user only looked through stays unmodified.
    if (AutoRowAdd && row == fRowCount - 1)
        resizeRows(fRowCount + 1, false);
    if (AutoColAdd && col == fColCount - 1 && fColCount < MaxAutoColumns)
        resizeColumns(fColCount + 1, false);
    SetGridMode(rgmSelection);
}

// ---- Rows and columns ----

void TBaseGridModel::DeleteColumn(int col)
{
    // The last remaining column cannot be deleted; the same holds for the last row in DeleteRow.
    if (col < 0 || col >= fColCount || fColCount <= 1)
        indexError();
    if (signalling())
        beginRemoveColumns(QModelIndex(), col, col);
    for (const TCellText handle : fColumns[size_t(col)])
        fTexts.Release(handle);
    fColumns.erase(fColumns.begin() + col);
    fColWidths.erase(fColWidths.begin() + col);
    --fColCount;
    if (signalling())
        endRemoveColumns();
    sizeChanged(true);
}

void TBaseGridModel::DeleteRow(int row)
{
    if (row < 0 || row >= fRowCount || fRowCount <= 1)
        indexError();
    // Removing the title row brings a data row into the header: the view starts anew.
    const bool reset = signalling() && row < FixedRows;
    if (reset)
        beginResetModel();
    else if (signalling())
        beginRemoveRows(QModelIndex(), row - FixedRows, row - FixedRows);
    releaseSlot(fRowSlots[size_t(row)]);
    fRowSlots.erase(fRowSlots.begin() + row);
    --fRowCount;
    packSlots();
    // Map keys cannot be changed in place, so the heights are entered anew. Deleting row 3 turns
    // heights at rows 2, 3 and 5 into heights at rows 2 and 4.
    std::map<int, int> heights;
    for (const auto &[r, h] : fRowHeights) {
        if (r != row)
            heights.emplace(r > row ? r - 1 : r, h);
    }
    fRowHeights = std::move(heights);
    if (reset)
        endResetModel();
    else if (signalling())
        endRemoveRows();
    sizeChanged(true);
}

// Takes the rows in any order, with duplicates, and removes them in one pass. The range is checked
// before the first change, and at least one row must remain.
void TBaseGridModel::DeleteRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return;
    if (rows.front() < 0 || rows.back() >= fRowCount || int(rows.size()) >= fRowCount)
        indexError();
    TUpdate update(*this);
    int kept = 0;
    size_t next = 0;
    // Kept rows slide forward over the removed ones; kept does not pass r, so no slot number is
    // overwritten before it is read. Removing rows 1 and 3 of five keeps old rows 0, 2 and 4 as 0,
    // 1 and 2.
    for (int r = 0; r < fRowCount; ++r) {
        if (next < rows.size() && rows[next] == r) {
            releaseSlot(fRowSlots[size_t(r)]);
            ++next;
            continue;
        }
        fRowSlots[size_t(kept++)] = fRowSlots[size_t(r)];
    }
    fRowSlots.resize(size_t(kept));
    fRowCount = kept;
    std::map<int, int> heights;
    for (const auto &[r, h] : fRowHeights) {
        // The position found is the number of removed rows above r. With rows 1 and 3 removed, a
        // height at row 4 moves to row 2, and one at row 3 is dropped.
        const auto below = std::lower_bound(rows.begin(), rows.end(), r);
        if (below == rows.end() || *below != r)
            heights.emplace(r - int(below - rows.begin()), h);
    }
    fRowHeights = std::move(heights);
    packSlots();
    sizeChanged(true);
}

// Gives the present row of each id, or -1 where there is none. It first tries whether the ids
// still stand in sequence from hint, which spares the hash table and the walk over the grid.
std::vector<int> TBaseGridModel::RowsOfIds(const std::vector<quint32> &ids, int hint) const
{
    std::vector<int> rows(ids.size(), -1);
    bool inPlace = hint >= 0 && qint64(hint) + qint64(ids.size()) <= fRowCount;
    for (size_t i = 0; inPlace && i < ids.size(); ++i)
        inPlace = RowId(hint + int(i)) == ids[i];
    if (inPlace) {
        std::iota(rows.begin(), rows.end(), hint);
        return rows;
    }
    std::unordered_map<quint32, size_t> wanted;
    wanted.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != 0)
            wanted.emplace(ids[i], i);
    }
    // The walk ends once all ids are found. An id listed twice is found for its first place only;
    // the later one stays -1.
    for (int r = 0; r < fRowCount && !wanted.empty(); ++r) {
        const auto found = wanted.find(RowId(r));
        if (found != wanted.end()) {
            rows[found->second] = r;
            wanted.erase(found);
        }
    }
    return rows;
}

// From this row down, ids remembered earlier no longer lead to a row in RowsOfIds.
void TBaseGridModel::RenewRowIds(int row)
{
    for (int r = std::max(row, 0); r < fRowCount; ++r)
        fSlotIds[size_t(fRowSlots[size_t(r)])] = nextRowId();
}

// Sorts the rows startRow to endRow, both included, by the keys in their given order. A range of
// one row or less returns before its bounds are checked. Rows equal in all keys may come out in
// any order, since std::sort is not stable.
void TBaseGridModel::SortRows(const std::vector<TSortCol> &sortCols, int startRow, int endRow, bool inclFixedCols)
{
    Q_UNUSED(inclFixedCols); // no fixed column: every column moves either way
    for (const TSortCol &key : sortCols) {
        if (key.ColIndex < 0 || key.ColIndex >= fColCount)
            indexError();
    }
    if (startRow >= endRow)
        return;
    if (startRow < 0 || endRow >= fRowCount)
        indexError();
    const int n = endRow - startRow + 1;
    const size_t keyCount = sortCols.size();

    // Every key of every row read once: numbers as doubles, texts upper-cased.
    // A text a key and row is made only where a key is a text: sorting 100,000
    // rows by a number would hold 2.4 MB of empty texts.
    const bool anyNumeric = std::any_of(sortCols.begin(), sortCols.end(), [](const TSortCol &key) { return key.IsNumeric; });
    const bool anyText = std::any_of(sortCols.begin(), sortCols.end(), [](const TSortCol &key) { return !key.IsNumeric; });
    std::vector<double> numbers;
    std::vector<QString> texts;
    if (anyNumeric)
        numbers.resize(size_t(n) * keyCount);
    if (anyText)
        texts.resize(size_t(n) * keyCount);
    for (int i = 0; i < n; ++i) {
        for (size_t k = 0; k < keyCount; ++k) {
            const TSortCol &key = sortCols[k];
            const QString cell = CellRef(key.ColIndex, startRow + i);
            // The keys of one row lie side by side: with two keys, key 1 of row 3 is at 3 * 2 + 1
            // = 7.
            const size_t at = size_t(i) * keyCount + k;
            if (key.IsNumeric) {
                double value = 0;
                // The sign follows the direction: 1e27 is last when ascending, and -1e27 is last
                // when descending.
                if (!ReadCellNumber(cell, value))
                    value = key.IsAscending ? kNotNumberKey : -kNotNumberKey;
                numbers[at] = value;
            } else if (cell.isEmpty()) {
                // Empty texts come first in either direction: the empty string is the smallest
                // when ascending, and U+FFFF sorts above ordinary text when descending.
                texts[at] = key.IsAscending ? QString() : QString(QChar(0xFFFF));
            } else {
                texts[at] = cell.toUpper();
            }
        }
    }
    // The first key that differs decides. Equal rows must give false both ways, as std::sort
    // requires of its comparison.
    const auto less = [&](int a, int b) {
        for (size_t k = 0; k < keyCount; ++k) {
            const TSortCol &key = sortCols[k];
            const size_t ia = size_t(a) * keyCount + k;
            const size_t ib = size_t(b) * keyCount + k;
            int order = 0;
            if (key.IsNumeric) {
                order = numbers[ia] < numbers[ib] ? -1 : (numbers[ib] < numbers[ia] ? 1 : 0);
            } else {
                const int c = QStringView(texts[ia]).compare(QStringView(texts[ib]), Qt::CaseSensitive);
                order = c < 0 ? -1 : (c > 0 ? 1 : 0);
            }
            if (order != 0)
                return key.IsAscending ? order < 0 : order > 0;
        }
        return false;
    };
    std::vector<int> sorted(static_cast<size_t>(n));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), less);

    // The rows take their new places by their slot numbers; no cell moves.
    std::vector<qint32> order(static_cast<size_t>(n));
    // sorted[i] is the old offset of the row that goes to place i. Slots 4, 7, 5 with sorted 2, 0,
    // 1 become 5, 4, 7; the separate list keeps slot numbers from being overwritten while still
    // needed.
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = fRowSlots[size_t(startRow + sorted[size_t(i)])];
    std::copy(order.begin(), order.end(), fRowSlots.begin() + startRow);

    if (!signalling())
        return;
    // Fixed rows in the range are reported as header; the rest as data, if there is any.
    const int first = std::max(startRow, FixedRows);
    if (startRow < FixedRows)
        emit headerDataChanged(Qt::Horizontal, 0, fColCount - 1);
    if (endRow >= first)
        emit dataChanged(index(first - FixedRows, 0), index(endRow - FixedRows, fColCount - 1),
                         {Qt::DisplayRole, Qt::EditRole});
}

// ---- Widths and heights ----

void TBaseGridModel::SetDefaultColWidth(int value)
{
    // Replaces the widths of all columns, including those set one by one.
    fDefaultColWidth = std::clamp(value, 0, MaxColWidth);
    std::fill(fColWidths.begin(), fColWidths.end(), fDefaultColWidth);
    if (signalling()) {
        for (int c = 0; c < fColCount; ++c)
            emit ColWidthChanged(c);
    }
}

int TBaseGridModel::ColWidths(int col) const
{
    return col >= 0 && col < fColCount ? fColWidths[size_t(col)] : fDefaultColWidth;
}

// A column outside the grid is ignored, and a width that stays the same after clamping sends no
// signal.
void TBaseGridModel::SetColWidths(int col, int value)
{
    if (col < 0 || col >= fColCount)
        return;
    value = std::clamp(value, 0, MaxColWidth);
    if (fColWidths[size_t(col)] == value)
        return;
    fColWidths[size_t(col)] = value;
    if (signalling())
        emit ColWidthChanged(col);
}

void TBaseGridModel::SetDefaultRowHeight(int value) { fDefaultRowHeight = std::max(value, 1); }

// The map holds only rows with a height of their own; the others follow the default, even when it
// changes later.
int TBaseGridModel::RowHeights(int row) const
{
    const auto found = fRowHeights.find(row);
    return found != fRowHeights.end() ? found->second : fDefaultRowHeight;
}

// Only ever makes a row higher and tells whether it did: at height 20, a call with 34 gives true,
// and a following one with 30 gives false.
bool TBaseGridModel::RaiseRowHeight(int row, int height)
{
    if (row < 0 || row >= fRowCount || height <= RowHeights(row))
        return false;
    fRowHeights[row] = height;
    if (signalling())
        emit RowHeightChanged(row);
    return true;
}

void TBaseGridModel::OptimizeCol(int col)
{
    // With nothing to measure by (no view) the column keeps its width.
    if (col < 0 || col >= fColCount || !TextWidth)
        return;
    int widest = 0;
    for (int r = 0; r < fRowCount; ++r) {
        if (!CellIsEmpty(col, r))
            widest = std::max(widest, TextWidth(CellRef(col, r)));
    }
    // With a default of 64, a widest text of 60 gives 64, and one of 64 gives 68. SetColWidths
    // still limits the result.
    SetColWidths(col, widest < fDefaultColWidth ? fDefaultColWidth : widest + 4);
}

// ---- Bulk changes ----

void TBaseGridModel::BeginUpdate()
{
    // Updates nest: the outermost one opens the model reset, and its EndUpdate closes it.
    if (fUpdateDepth++ == 0)
        beginResetModel();
}

void TBaseGridModel::EndUpdate()
{
    if (fUpdateDepth > 0 && --fUpdateDepth == 0) {
        // The spare row list serves successive rebuilds inside one update and is freed with the
        // outermost one.
        fSpareSlots = std::vector<qint32>();
        endResetModel();
    }
}

// Starts a pass that moves rows from fOld to a new fRowSlots; fHead is the next old row. Rows
// before firstRow are taken over at once with their heights. Until Finish, fRowSlots is incomplete
// and fRowCount still the old count, so cells are to be reached through the rebuild's methods, not
// by grid row.
TBaseGridModel::TForwardRebuild::TForwardRebuild(TBaseGridModel &grid, int firstRow)
    : fGrid(grid), fUpdate(grid)
{
    fOld = std::move(fGrid.fRowSlots);
    fOldRows = fGrid.fRowCount;
    fOldHeights = std::move(fGrid.fRowHeights);
    fGrid.fRowHeights.clear();
    // The row numbers of the last rebuild hold room enough for this one's.
    fGrid.fRowSlots = std::move(fGrid.fSpareSlots);
    fGrid.fRowSlots.clear();
    fGrid.fRowSlots.reserve(fOld.size() + fOld.size() / 8 + 16);
    fHead = size_t(std::clamp(firstRow, 0, fOldRows));
    fGrid.fRowSlots.insert(fGrid.fRowSlots.end(), fOld.begin(), fOld.begin() + qint64(fHead));
    for (auto it = fOldHeights.begin(); it != fOldHeights.end() && it->first < int(fHead); ++it)
        fGrid.fRowHeights.insert(*it);
    // Points at the first height not yet passed, and moves on with the head so that no height has
    // to be searched for.
    fNextHeight = fOldHeights.lower_bound(int(fHead));
}

// Rows not dealt with are kept, even without a call of Finish. This body runs before the member
// fUpdate is destroyed, so the rows are complete by then.
TBaseGridModel::TForwardRebuild::~TForwardRebuild()
{
    if (!fFinished)
        Finish();
}

void TBaseGridModel::TForwardRebuild::checkColumn(int col) const
{
    if (col < 0 || col >= fGrid.fColCount)
        indexError();
}

void TBaseGridModel::TForwardRebuild::checkRoom() const
{
    // Counts the rows placed, those still waiting and the new one: 10 placed and 5 waiting are
    // checked as 16.
    checkSize(qint64(fGrid.fRowSlots.size()) + qint64(fOld.size() - fHead) + 1, fGrid.fColCount);
}

qint32 TBaseGridModel::TForwardRebuild::headSlot() const
{
    if (fHead >= fOld.size())
        indexError();
    return fOld[fHead];
}

void TBaseGridModel::TForwardRebuild::EnsureHead()
{
    if (fHead >= fOld.size())
        AppendRow();
}

QString TBaseGridModel::TForwardRebuild::HeadCell(int col) const
{
    checkColumn(col);
    return fGrid.fTexts.Text(fGrid.cellAt(col, headSlot()));
}

bool TBaseGridModel::TForwardRebuild::HeadCellIsEmpty(int col) const
{
    checkColumn(col);
    return isEmptyText(fGrid.cellAt(col, headSlot()));
}

bool TBaseGridModel::TForwardRebuild::HeadCellEquals(int col, QStringView text) const
{
    checkColumn(col);
    return fGrid.fTexts.Equals(fGrid.cellAt(col, headSlot()), text);
}

// Changes the waiting row by its slot, so the text goes along when KeepHead places the row.
void TBaseGridModel::TForwardRebuild::SetHeadCell(int col, const QString &value, bool emptyRow)
{
    checkColumn(col);
    fGrid.storeAt(col, headSlot(), value, emptyRow);
}

void TBaseGridModel::TForwardRebuild::KeepHead()
{
    const qint32 slot = headSlot();
    if (fNextHeight != fOldHeights.end() && fNextHeight->first == int(fHead)) {
        // Must precede the push_back, as the list's size is the row's new number. An old row 6
        // kept after two inserted rows takes its height to row 8.
        fGrid.fRowHeights.emplace(int(fGrid.fRowSlots.size()), fNextHeight->second);
        ++fNextHeight;
    }
    fGrid.fRowSlots.push_back(slot);
    ++fHead;
}

// The new row lands before the head, which stays where it is.
void TBaseGridModel::TForwardRebuild::InsertRow()
{
    checkRoom();
    fGrid.fRowSlots.push_back(fGrid.takeSlot());
}

// Writes to the row placed last, so it belongs directly after InsertRow; after a KeepHead it would
// change the kept row.
void TBaseGridModel::TForwardRebuild::SetNewCell(int col, const QString &value, bool emptyRow)
{
    checkColumn(col);
    if (fGrid.fRowSlots.empty())
        indexError();
    fGrid.storeAt(col, fGrid.fRowSlots.back(), value, emptyRow);
}

// Adds an empty row behind the waiting ones, not to the new list; it becomes the head only once
// the others are placed.
void TBaseGridModel::TForwardRebuild::AppendRow()
{
    checkRoom();
    fOld.push_back(fGrid.takeSlot());
}

void TBaseGridModel::TForwardRebuild::Finish()
{
    if (fFinished)
        return;
    // Set first, so that a second call or the destructor does nothing more.
    fFinished = true;
    while (fHead < fOld.size())
        KeepHead();
    fOld.clear();
    fGrid.fSpareSlots = std::move(fOld);
    const int oldCount = fOldRows;
    fGrid.fRowCount = int(fGrid.fRowSlots.size());
    // The rebuild marks the grid modified only if the number of rows changed; other changes are
    // for the caller to mark.
    if (fGrid.fRowCount != oldCount)
        fGrid.sizeChanged(true);
    fGrid.compactTexts();
}

// ---- QAbstractTableModel ----

int TBaseGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, hence 0 below any valid index.
    return parent.isValid() ? 0 : std::max(fRowCount - FixedRows, 0);
}

int TBaseGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : fColCount; }

QVariant TBaseGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    const int row = index.row() + FixedRows;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return CellRef(col, row);
    case ColTypeRole:
        return int(GetColTypes(col));
    // Shading goes by the grid row, fixed rows included: with one fixed row, view row 1 is grid
    // row 2 and gets the colour.
    case Qt::BackgroundRole:
        return row % 2 == 0 ? QVariant(EvenColor) : QVariant();
    default:
        return {};
    }
}

bool TBaseGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Goes through SetEditText, so an edit in the view marks the grid modified, and the changed
    // cell is signalled from SetCells.
    SetEditText(index.column(), index.row() + FixedRows, value.toString());
    return true;
}

QVariant TBaseGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return CellRef(section, 0);
}

Qt::ItemFlags TBaseGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

} // namespace wm
