#include "dataeditor/base_grid_model.h"

#include "foundation/dn_text.h"

#include <algorithm>
#include <numeric>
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

TBaseGridModel::TBaseGridModel(QObject *parent) : QAbstractTableModel(parent)
{
    fCells.resize(size_t(fRowCount) * size_t(fColCount));
    fColWidths.assign(size_t(fColCount), fDefaultColWidth);
}

TBaseGridModel::~TBaseGridModel() = default;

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

void TBaseGridModel::SetRowCount(int value)
{
    value = std::max(value, 1);
    if (value == fRowCount)
        return;
    checkSize(value, fColCount);
    const int old = fRowCount;
    const bool tellView = signalling() && old > FixedRows;
    if (value > old) {
        if (signalling())
            beginInsertRows(QModelIndex(), old - FixedRows, value - FixedRows - 1);
        fCells.resize(size_t(value) * size_t(fStride));
        fRowCount = value;
        if (signalling())
            endInsertRows();
    } else {
        if (tellView)
            beginRemoveRows(QModelIndex(), value - FixedRows, old - FixedRows - 1);
        for (auto it = fCells.begin() + cellIndex(0, value); it != fCells.end(); ++it)
            fTexts.Release(*it);
        fCells.resize(size_t(value) * size_t(fStride));
        fRowCount = value;
        fRowHeights.erase(fRowHeights.lower_bound(value), fRowHeights.end());
        if (tellView)
            endRemoveRows();
    }
    sizeChanged();
}

void TBaseGridModel::SetColCount(int value)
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
    if (value < old) {
        clearColumns(value);
    } else if (value > fStride) {
        // Room for half as many columns again, so columns added one at a time
        // move the rows a few times in all rather than once each.
        const int stride = int(std::min<qint64>(std::max<qint64>(value, qint64(fStride) + fStride / 2), MaxCells));
        std::vector<TCellText> cells(size_t(fRowCount) * size_t(stride));
        for (int r = 0; r < fRowCount; ++r) {
            auto from = fCells.begin() + cellIndex(0, r);
            std::copy(from, from + old, cells.begin() + qint64(r) * stride);
        }
        fCells = std::move(cells);
        fStride = stride;
    }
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
    sizeChanged();
}

void TBaseGridModel::clearColumns(int from)
{
    for (int r = 0; r < fRowCount; ++r) {
        for (int c = from; c < fColCount; ++c) {
            TCellText &cell = fCells[size_t(cellIndex(c, r))];
            fTexts.Release(cell);
            cell = 0;
        }
    }
}

void TBaseGridModel::storeCell(TCellText &cell, QStringView value)
{
    fTexts.Release(cell);
    cell = fTexts.Store(value);
}

void TBaseGridModel::compactTexts()
{
    if (!fRebuilding && fTexts.WantsCompaction())
        fTexts.Compact({&fCells});
}

void TBaseGridModel::sizeChanged()
{
    if (fColTypes.size() < size_t(fColCount))
        fColTypes.resize(size_t(fColCount), ctString);
    SetModified(true);
}

// ---- Cells ----

QString TBaseGridModel::Cells(int col, int row) const { return CellRef(col, row); }

QString TBaseGridModel::CellRef(int col, int row) const
{
    return inGrid(col, row) ? fTexts.Text(fCells[size_t(cellIndex(col, row))]) : QString();
}

bool TBaseGridModel::CellIsEmpty(int col, int row) const
{
    return !inGrid(col, row) || fCells[size_t(cellIndex(col, row))] == 0;
}

bool TBaseGridModel::CellEquals(int col, int row, QStringView text) const
{
    return inGrid(col, row) ? fTexts.Equals(fCells[size_t(cellIndex(col, row))], text) : text.isEmpty();
}

void TBaseGridModel::SetCells(int col, int row, const QString &value)
{
    if (!inGrid(col, row))
        indexError();
    TCellText &cell = fCells[size_t(cellIndex(col, row))];
    if (fTexts.Equals(cell, value))
        return;
    storeCell(cell, value);
    cellChanged(col, row);
    compactTexts();
}

void TBaseGridModel::MoveRowCells(int from, int to)
{
    if (!inGrid(0, from) || !inGrid(0, to))
        indexError();
    if (from == to)
        return;
    for (int c = 0; c < fColCount; ++c) {
        TCellText &source = fCells[size_t(cellIndex(c, from))];
        TCellText &target = fCells[size_t(cellIndex(c, to))];
        if (source == 0 && target == 0)
            continue;
        fTexts.Release(target);
        target = source;
        source = 0;
        cellChanged(c, to);
        cellChanged(c, from);
    }
}

void TBaseGridModel::SetEditText(int col, int row, const QString &value)
{
    if (!inGrid(col, row))
        indexError();
    if (!fTexts.Equals(fCells[size_t(cellIndex(col, row))], value))
        SetModified(true);
    SetCells(col, row, value);
}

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

void TBaseGridModel::SelectCell(int col, int row)
{
    if (AutoRowAdd && row == fRowCount - 1)
        SetRowCount(fRowCount + 1);
    if (AutoColAdd && col == fColCount - 1 && fColCount < MaxAutoColumns)
        SetColCount(fColCount + 1);
    SetGridMode(rgmSelection);
}

// ---- Rows and columns ----

void TBaseGridModel::DeleteColumn(int col)
{
    if (col < 0 || col >= fColCount || fColCount <= 1)
        indexError();
    if (signalling())
        beginRemoveColumns(QModelIndex(), col, col);
    for (int r = 0; r < fRowCount; ++r) {
        auto first = fCells.begin() + cellIndex(0, r);
        fTexts.Release(first[col]);
        std::copy(first + col + 1, first + fColCount, first + col);
        first[fColCount - 1] = 0;
    }
    fColWidths.erase(fColWidths.begin() + col);
    --fColCount;
    if (signalling())
        endRemoveColumns();
    sizeChanged();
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
    auto first = fCells.begin() + cellIndex(0, row);
    for (auto it = first; it != first + fColCount; ++it)
        fTexts.Release(*it);
    fCells.erase(first, first + fStride);
    --fRowCount;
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
    sizeChanged();
}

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
    std::vector<double> numbers;
    std::vector<QString> texts;
    numbers.resize(size_t(n) * keyCount);
    texts.resize(size_t(n) * keyCount);
    for (int i = 0; i < n; ++i) {
        for (size_t k = 0; k < keyCount; ++k) {
            const TSortCol &key = sortCols[k];
            const QString cell = CellRef(key.ColIndex, startRow + i);
            const size_t at = size_t(i) * keyCount + k;
            if (key.IsNumeric) {
                double value = 0;
                if (!TryStrToFloatClean(cell, value, LocalFormatSettings))
                    value = key.IsAscending ? kNotNumberKey : -kNotNumberKey;
                numbers[at] = value;
            } else if (cell.isEmpty()) {
                texts[at] = key.IsAscending ? QString() : QString(QChar(0xFFFF));
            } else {
                texts[at] = cell.toUpper();
            }
        }
    }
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

    // The rows move once, into a store of the range alone.
    std::vector<TCellText> moved(size_t(n) * size_t(fStride));
    for (int i = 0; i < n; ++i) {
        auto from = fCells.begin() + cellIndex(0, startRow + sorted[size_t(i)]);
        std::copy(from, from + fStride, moved.begin() + qint64(i) * fStride);
    }
    std::copy(moved.begin(), moved.end(), fCells.begin() + cellIndex(0, startRow));

    if (!signalling())
        return;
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

int TBaseGridModel::RowHeights(int row) const
{
    const auto found = fRowHeights.find(row);
    return found != fRowHeights.end() ? found->second : fDefaultRowHeight;
}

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
    SetColWidths(col, widest < fDefaultColWidth ? fDefaultColWidth : widest + 4);
}

// ---- Bulk changes ----

void TBaseGridModel::BeginUpdate()
{
    if (fUpdateDepth++ == 0)
        beginResetModel();
}

void TBaseGridModel::EndUpdate()
{
    if (fUpdateDepth > 0 && --fUpdateDepth == 0)
        endResetModel();
}

TBaseGridModel::TForwardRebuild::TForwardRebuild(TBaseGridModel &grid, int firstRow)
    : fGrid(grid), fUpdate(grid)
{
    const int stride = fGrid.fStride;
    fGrid.fRebuilding = true;
    fOld = std::move(fGrid.fCells);
    fOldRows = fGrid.fRowCount;
    fOldHeights = std::move(fGrid.fRowHeights);
    fGrid.fCells.clear();
    fGrid.fCells.reserve(fOld.size() + size_t(stride) * 16);
    fGrid.fRowHeights.clear();
    fHead = std::clamp(firstRow, 0, fOldRows);
    fGrid.fCells.insert(fGrid.fCells.end(), fOld.begin(), fOld.begin() + qint64(fHead) * stride);
    for (auto it = fOldHeights.begin(); it != fOldHeights.end() && it->first < fHead; ++it)
        fGrid.fRowHeights.insert(*it);
    fNextHeight = fOldHeights.lower_bound(fHead);
}

TBaseGridModel::TForwardRebuild::~TForwardRebuild()
{
    if (!fFinished)
        Finish();
}

void TBaseGridModel::TForwardRebuild::EnsureHead()
{
    if (fHead < fOldRows || fPendingEmpty > 0)
        return;
    AppendRow();
}

TCellText *TBaseGridModel::TForwardRebuild::headRow()
{
    const int stride = fGrid.fStride;
    if (fHead < fOldRows)
        return fOld.data() + qint64(fHead) * stride;
    if (!fEmptyHeadLive) {
        fEmptyHead.assign(size_t(stride), 0);
        fEmptyHeadLive = true;
    }
    return fEmptyHead.data();
}

TCellText TBaseGridModel::TForwardRebuild::headCell(int col) const
{
    if (col < 0 || col >= fGrid.fColCount)
        indexError();
    if (fHead < fOldRows)
        return fOld[size_t(qint64(fHead) * fGrid.fStride + col)];
    return fEmptyHeadLive ? fEmptyHead[size_t(col)] : 0;
}

QString TBaseGridModel::TForwardRebuild::HeadCell(int col) const { return fGrid.fTexts.Text(headCell(col)); }

bool TBaseGridModel::TForwardRebuild::HeadCellIsEmpty(int col) const { return headCell(col) == 0; }

bool TBaseGridModel::TForwardRebuild::HeadCellEquals(int col, QStringView text) const
{
    return fGrid.fTexts.Equals(headCell(col), text);
}

void TBaseGridModel::TForwardRebuild::SetHeadCell(int col, const QString &value)
{
    if (col < 0 || col >= fGrid.fColCount || (fHead >= fOldRows && fPendingEmpty == 0))
        indexError();
    fGrid.storeCell(headRow()[col], value);
}

void TBaseGridModel::TForwardRebuild::KeepHead()
{
    const int stride = fGrid.fStride;
    const int outRow = int(fGrid.fCells.size() / size_t(stride));
    if (fHead < fOldRows) {
        const TCellText *row = headRow();
        fGrid.fCells.insert(fGrid.fCells.end(), row, row + stride);
        if (fNextHeight != fOldHeights.end() && fNextHeight->first == fHead) {
            fGrid.fRowHeights.emplace(outRow, fNextHeight->second);
            ++fNextHeight;
        }
        ++fHead;
        return;
    }
    if (fPendingEmpty == 0)
        indexError();
    if (fEmptyHeadLive)
        fGrid.fCells.insert(fGrid.fCells.end(), fEmptyHead.begin(), fEmptyHead.end());
    else
        fGrid.fCells.resize(fGrid.fCells.size() + size_t(stride));
    fEmptyHeadLive = false;
    --fPendingEmpty;
}

void TBaseGridModel::TForwardRebuild::InsertRow()
{
    const int stride = fGrid.fStride;
    checkSize(qint64(fGrid.fCells.size() / size_t(stride)) + (fOldRows - fHead) + fPendingEmpty + 1,
              fGrid.fColCount);
    fGrid.fCells.resize(fGrid.fCells.size() + size_t(stride));
}

void TBaseGridModel::TForwardRebuild::SetNewCell(int col, const QString &value)
{
    const int stride = fGrid.fStride;
    if (col < 0 || col >= fGrid.fColCount || fGrid.fCells.empty())
        indexError();
    fGrid.storeCell(fGrid.fCells[fGrid.fCells.size() - size_t(stride) + size_t(col)], value);
}

void TBaseGridModel::TForwardRebuild::AppendRow()
{
    checkSize(qint64(fGrid.fCells.size() / size_t(fGrid.fStride)) + (fOldRows - fHead) + fPendingEmpty + 1,
              fGrid.fColCount);
    ++fPendingEmpty;
}

void TBaseGridModel::TForwardRebuild::Finish()
{
    if (fFinished)
        return;
    fFinished = true;
    while (fHead < fOldRows || fPendingEmpty > 0)
        KeepHead();
    fOld.clear();
    fOld.shrink_to_fit();
    const int oldCount = fOldRows;
    fGrid.fRowCount = int(fGrid.fCells.size() / size_t(fGrid.fStride));
    fGrid.fRebuilding = false;
    if (fGrid.fRowCount != oldCount)
        fGrid.sizeChanged();
    fGrid.compactTexts();
}

// ---- QAbstractTableModel ----

int TBaseGridModel::rowCount(const QModelIndex &parent) const
{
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
