// The grouped kinds: every table of a group on one page, merged row by row on
// their keys.
#include "dataeditor/base_grid_model.h"
#include "dataeditor/cell_text.h"
#include "dataeditor/grid_loaders.h"

#include "data/cell_forms.h"
#include "data/data_fields.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/packed_points.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_html_convert.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace wm {

namespace {

// Equal within the tolerance numbers have always been compared with: the smaller
// magnitude times 1e-12, at least 1e-12.
bool sameValue(double a, double b)
{
    const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    return a > b ? a - b <= epsilon : b - a <= epsilon;
}

enum class TOrder { Smaller, Equal, Larger };

// One table row ready to merge: the texts it writes and its keys as numbers,
// read when first needed.
struct TMergeRow {
    TKeyTexts Keys;
    QString Value;
    std::array<double, 3> Numbers{};
    bool NumbersRead = false;
};

// How a kind merges.
struct TMergeRules {
    int KeyCount = 1;
    int DateKey = -1;               // the key column holding a date, or -1
    bool Exact = false;             // keys compare exactly, not within the tolerance
    bool InsertAlways = false;      // a row never takes an empty grid row: it is inserted
    bool SpareRowOnInsert = false;  // an insertion also adds an empty row at the end
};

double readKey(const TMergeRules &rules, int k, const QString &text)
{
    return k == rules.DateKey ? CellDate(text) : CellKey(text);
}

// The grid's keys against the row's, key by key. Keys are compared signed, the
// order the point tables are sorted in: comparing magnitudes would meet the depths
// -5 and 5 on one row and hand the second table's value the first one's depth.
TOrder compareKeys(const TMergeRules &rules, const std::array<double, 3> &grid, const std::array<double, 3> &row)
{
    for (int k = 0; k < rules.KeyCount; ++k) {
        const double g = grid[size_t(k)];
        const double r = row[size_t(k)];
        if (rules.Exact ? g == r : sameValue(g, r))
            continue;
        return g < r ? TOrder::Smaller : TOrder::Larger;
    }
    return TOrder::Equal;
}

// Merges rows, in their order, into the page: one walk down the grid that never
// goes back. A row whose keys equal the grid row's puts its value there; a grid
// row with smaller keys is passed; before a grid row with larger keys, or at a
// grid row without keys, the row is written as a row of its own (inserted, or
// into the empty row). While no row needs inserting, the walk writes into the
// grid where it stands, so a table whose keys the page already holds costs a
// walk over the key cells, however many columns the page has; from the first
// insertion on, the grid is rebuilt as finished rows plus the rest, so an
// insertion costs no more than a write.
class TMergeWalk {
public:
    TMergeWalk(TBaseGridModel &grid, int valueCol, const TMergeRules &rules)
        : fGrid(grid), fValueCol(valueCol), fRules(rules), fEmptyKeys(std::min(rules.KeyCount, 2))
    {
    }

    void Add(TMergeRow &row)
    {
        if (!fRebuild && writeInPlace(row))
            return;
        if (!fRebuild)
            fRebuild = std::make_unique<TBaseGridModel::TForwardRebuild>(fGrid, fRow);
        writeRebuilding(row);
    }

    void Finish()
    {
        if (fRebuild)
            fRebuild->Finish();
    }

private:
    // Key texts that are equal read as one finite number, which is equal to
    // itself under either rule; a number text this short without an exponent
    // cannot read as an infinity (a date never does).
    bool sameKeyText(int k, const QString &text, bool equalText) const
    {
        if (!equalText)
            return false;
        if (k == fRules.DateKey)
            return true;
        if (text.size() > 24)
            return false;
        for (const QChar c : text) {
            if (c == QLatin1Char('e') || c == QLatin1Char('E'))
                return false;
        }
        return true;
    }

    // The order of the grid's keys against the row's; keysEmpty when the grid row
    // has no keys (then Larger). Most rows of a page's later tables meet their own
    // key texts and read no number.
    template <typename Empty, typename Equals, typename Cell>
    TOrder order(TMergeRow &row, Empty &&isEmpty, Equals &&equals, Cell &&cell, bool &keysEmpty) const
    {
        keysEmpty = true;
        for (int k = 0; k < fEmptyKeys && keysEmpty; ++k)
            keysEmpty = isEmpty(k);
        if (keysEmpty)
            return TOrder::Larger;
        bool same = true;
        for (int k = 0; k < fRules.KeyCount && same; ++k)
            same = sameKeyText(k, row.Keys[size_t(k)], equals(k, row.Keys[size_t(k)]));
        if (same)
            return TOrder::Equal;
        if (!row.NumbersRead) {
            for (int k = 0; k < fRules.KeyCount; ++k)
                row.Numbers[size_t(k)] = readKey(fRules, k, row.Keys[size_t(k)]);
            row.NumbersRead = true;
        }
        std::array<double, 3> gridKeys{};
        for (int k = 0; k < fRules.KeyCount; ++k)
            gridKeys[size_t(k)] = readKey(fRules, k, cell(k));
        return compareKeys(fRules, gridKeys, row.Numbers);
    }

    // False, with fRow at the grid row it goes before, when the row needs a row
    // inserted.
    bool writeInPlace(TMergeRow &row)
    {
        for (;;) {
            if (fRow >= fGrid.RowCount())
                fGrid.SetRowCount(fRow + 1);
            bool keysEmpty = true;
            const TOrder at = order(
                row, [&](int k) { return fGrid.CellIsEmpty(k, fRow); },
                [&](int k, const QString &text) { return fGrid.CellEquals(k, fRow, text); },
                [&](int k) { return fGrid.CellRef(k, fRow); }, keysEmpty);
            if (at == TOrder::Smaller) {
                ++fRow;
                continue;
            }
            if (at == TOrder::Equal) {
                setValue(row);
            } else if (keysEmpty && !fRules.InsertAlways) {
                for (int k = 0; k < fRules.KeyCount; ++k)
                    fGrid.SetCells(k, fRow, row.Keys[size_t(k)]);
                setValue(row);
            } else {
                return false;
            }
            ++fRow;
            return true;
        }
    }

    void writeRebuilding(TMergeRow &row)
    {
        TBaseGridModel::TForwardRebuild &rebuild = *fRebuild;
        for (;;) {
            rebuild.EnsureHead();
            bool keysEmpty = true;
            const TOrder at = order(
                row, [&](int k) { return rebuild.HeadCellIsEmpty(k); },
                [&](int k, const QString &text) { return rebuild.HeadCellEquals(k, text); },
                [&](int k) { return rebuild.HeadCell(k); }, keysEmpty);
            if (at == TOrder::Smaller) {
                rebuild.KeepHead();
                continue;
            }
            if (at == TOrder::Equal) {
                rebuild.SetHeadCell(fValueCol, row.Value, true);
                rebuild.KeepHead();
            } else if (keysEmpty && !fRules.InsertAlways) {
                for (int k = 0; k < fRules.KeyCount; ++k)
                    rebuild.SetHeadCell(k, row.Keys[size_t(k)]);
                rebuild.SetHeadCell(fValueCol, row.Value, true);
                rebuild.KeepHead();
            } else {
                rebuild.InsertRow();
                for (int k = 0; k < fRules.KeyCount; ++k)
                    rebuild.SetNewCell(k, row.Keys[size_t(k)]);
                rebuild.SetNewCell(fValueCol, row.Value, true);
                if (fRules.SpareRowOnInsert)
                    rebuild.AppendRow();
            }
            return;
        }
    }

    // The row's value into the walk's grid row: an empty one as the row of its
    // table it is (a null), which a save keeps apart from a cell no row of the
    // table wrote.
    void setValue(const TMergeRow &row)
    {
        if (row.Value.isEmpty())
            fGrid.SetEmptyRowCell(fValueCol, fRow);
        else
            fGrid.SetCells(fValueCol, fRow, row.Value);
    }

    TBaseGridModel &fGrid;
    const int fValueCol;
    const TMergeRules fRules;
    const int fEmptyKeys;  // Depth, or Top and Base
    int fRow = TBaseGridModel::FixedRows;  // the walk's grid row while in place
    std::unique_ptr<TBaseGridModel::TForwardRebuild> fRebuild;
};

TMergeRules rulesOf(TWRData kind, int keyCount)
{
    TMergeRules rules;
    rules.KeyCount = keyCount;
    rules.Exact = kind == wrIntervalText || kind == wrVerticalText || kind == wrPointText || kind == wrFill;
    rules.InsertAlways = kind == wrTmInterval;
    rules.DateKey = kind == wrTmInterval ? 2 : -1;
    rules.SpareRowOnInsert = kind == wrPointText;
    return rules;
}

QString trimmedCell(const TBaseGridModel &grid, int c, int r) { return grid.CellRef(c, r).trimmed(); }

// The texts of a curve's row: its Depth and Value cells.
void pointTexts(const TFloatValue &depth, const TFloatValue &value, TKeyTexts &keys, QString &valueText)
{
    NumberCellText(depth, keys[0]);
    NumberCellText(value, valueText);
}

// A cell that an imported curve's packed cell gives back exactly: empty, or a
// number written in its shortest form. Its number (NaN when empty) goes to
// number.
bool packableCell(const QString &text, QString &shortest, double &number)
{
    const TFloatValue cell = CellNumber(text);
    if (cell.IsEmpty()) {
        number = std::nan("");
        return true;
    }
    if (!cell.IsReal())
        return false;
    TCellForms::ImportedCell(cell.Value).AsText(shortest);
    number = cell.Value;
    return shortest == text;
}

// The cells of one column of a Point Data page as packed cells: each cell's number
// and its form (data/cell_forms.h) as CellNumber reads it, which gives back the
// cell the row of the column would hold, and whether every cell is empty or a
// number in its shortest form, as an imported curve's cells are: such a column
// is packed as imported cells, as it always was.
class TColumnForms {
public:
    explicit TColumnForms(size_t rows) { fForms.Reserve(rows); }

    // Reads the cell (trimmed first with trim, as a row reads its value); its
    // number (NaN when empty).
    double Add(const TBaseGridModel &grid, int c, int r, bool trim)
    {
        if (grid.CellIsEmpty(c, r)) {
            fForms.Append(TCellForms::Imported);
            return std::nan("");
        }
        double number = 0;
        quint8 code = TCellForms::Imported;
        QLatin1StringView text;
        TGridTextPool::TInlineRoom room;
        if (grid.CellLatin1(c, r, text, room) && CellTextForm(text, number, code)) {
            if (fShortest) {
                double shortest = 0;
                fShortest = ShortestCellText(text, shortest) || packableCell(QString(text), fText, shortest);
            }
            fForms.Append(code);
            return number;
        }
        // Any other text is kept whole, as its row would keep it.
        const QString whole = trim ? trimmedCell(grid, c, r) : grid.CellRef(c, r);
        if (fShortest)
            fShortest = packableCell(whole, fText, number);
        TFloatValue cell = CellNumber(whole);
        if (cell.IsEmpty()) {
            fForms.Append(TCellForms::Imported);
            return std::nan("");
        }
        number = cell.Value;
        fForms.AppendOdd(std::move(cell));
        return number;
    }
    bool Shortest() const { return fShortest; }
    TCellForms TakeForms()
    {
        fForms.Trim();
        return std::move(fForms);
    }

private:
    TCellForms fForms;
    bool fShortest = true;
    QString fText;
};

} // namespace

// The depths of the rows a Point Data page keeps (those with a depth cell), read
// once for all its curves: their numbers, and their forms where a curve needs them.
class TPageDepths {
public:
    explicit TPageDepths(const TBaseGridModel &grid)
    {
        const size_t rows = size_t(std::max(grid.RowCount() - TBaseGridModel::FixedRows, 0));
        auto numbers = std::make_shared<std::vector<double>>();
        numbers->reserve(rows);
        TColumnForms forms(rows);
        for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
            if (!grid.CellIsEmpty(0, r))
                numbers->push_back(forms.Add(grid, 0, r, false));
        }
        Numbers = std::move(numbers);
        Shortest = forms.Shortest();
        Forms = std::make_shared<const TCellForms>(forms.TakeForms());
    }

    std::shared_ptr<const std::vector<double>> Numbers;
    std::shared_ptr<const TCellForms> Forms;
    // Every depth in its shortest form.
    bool Shortest = false;
};

// Which grid rows of a grouped page are rows of which of its tables. A table's
// cell that holds a text, or stands for a row without a value (a null, as its
// table had it or as the user left it by emptying a reading), is a row of that
// table. A row where no table has such a cell, but whose keys hold something (a
// depth typed or filled in, an interval's top and base), is a row the user made
// before any value: a row without a value of every table of the page. Any other
// row of the page is nothing of the table: on a page of curves at different
// depths, a depth that is only another curve's row is nothing of this one. The
// row made then stands or falls by its kind's own test (Validate).
class TPageRows {
public:
    TPageRows(const TBaseGridModel &grid, int fixed) : fGrid(grid), fFixed(fixed) {}

    bool IsRowOf(int c, int r) const
    {
        if (!fGrid.CellIsBlank(c, r))
            return true;
        // Asked only at a blank cell: a page whose tables share their rows asks
        // nothing more of its rows.
        if (fNone.empty())
            fNone.assign(size_t(fGrid.RowCount()), Unknown);
        quint8 &none = fNone[size_t(r)];
        if (none == Unknown)
            none = hasKeys(r) && !anyTableRow(r) ? Yes : No;
        return none == Yes;
    }

private:
    enum : quint8 { Unknown, Yes, No };

    bool hasKeys(int r) const
    {
        for (int k = 0; k < fFixed; ++k) {
            if (!fGrid.CellIsEmpty(k, r))
                return true;
        }
        return false;
    }
    bool anyTableRow(int r) const
    {
        for (int c = fFixed; c < fGrid.ColCount(); ++c) {
            if (!fGrid.CellIsBlank(c, r))
                return true;
        }
        return false;
    }

    const TBaseGridModel &fGrid;
    const int fFixed;
    mutable std::vector<quint8> fNone;  // by grid row: no table has a row there
};

// ---- Shared ----

void TDepthTexts::Text(const TPackedPoints &curve, size_t position, double depth, QString &text)
{
    // A column no other curve reads is shown once: its texts are not kept.
    if (curve.Depths().use_count() == 1) {
        PackedCellText(curve.DepthForms(), position, depth, text);
        return;
    }
    if (curve.Depths() != fColumn || curve.SharedDepthForms() != fForms) {
        fColumn = curve.Depths();
        fForms = curve.SharedDepthForms();
        fStart.assign(fColumn ? fColumn->size() : 0, 0);
        fLength.assign(fStart.size(), 0);
        fChars.clear();
    }
    if (position >= fStart.size()) {
        PackedCellText(fForms.get(), position, depth, text);
        return;
    }
    if (const quint32 start = fStart[position]; start != 0) {
        text = QLatin1StringView(fChars.data() + (start - 1), fLength[position]);
        return;
    }
    PackedCellText(fForms.get(), position, depth, text);
    // A number's text is short; a store that would outgrow its offsets keeps no more.
    if (text.size() > 255 || fChars.size() + size_t(text.size()) >= size_t(UINT32_MAX))
        return;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return;
    }
    fStart[position] = quint32(fChars.size() + 1);
    fLength[position] = quint8(text.size());
    for (const QChar c : text)
        fChars.push_back(char(c.unicode()));
}

QString TLoadGrouped::keyTitle() const
{
    return PointGroupedKinds.Contains(fType) ? QStringLiteral("Depth") : QStringLiteral("Top");
}

bool TLoadGrouped::keep(const TBaseData &row) const { return !row.IsEmptyRow(); }

void TLoadGrouped::FillDataSheet(TBaseDataList &table, TBaseGridModel &grid)
{
    const int fixed = FixedColumns();
    EnsureColumnWidths(table, fixed + 1);
    if (fType == wrPoint)
        table.DoSort(sfDepth);
    // A table of millions of rows: the steps before its first row each take a
    // good part of a second (most of it memory met for the first time), so
    // Cancel is asked between them, not only every few thousand rows.
    TTableRowProgress::Ask();

    TBaseGridModel::TUpdate update(grid);
    int valueCol = fixed;
    if (grid.CellRef(0, 0) != keyTitle()) {
        InitializeGrid(grid);
        grid.SetRowCount(std::max(table.Count() + 5, 10));
        for (int c = 0; c < fixed; ++c)
            grid.SetColWidths(c, table.Columns[c]);
    } else {
        valueCol = grid.ColCount();
        grid.SetColCount(valueCol + 1);
        grid.SetColTypes(valueCol, grid.GetColTypes(valueCol - 1));
        if (IntervalGroupedKinds.Contains(fType) && grid.RowCount() < table.Count() + 1)
            grid.SetRowCount(table.Count() + 1);
    }
    grid.SetColWidths(valueCol, table.Columns[fixed]);
    grid.SetCells(valueCol, 0, table.TableName);
    TTableRowProgress::Ask();
    for (int c = 0; c < fixed; ++c) {
        grid.ReserveColumn(c);
        TTableRowProgress::Ask();
    }
    grid.ReserveColumn(valueCol);
    TTableRowProgress::Ask();

    // One row's texts at a time, straight into the merge: the rows of a packed
    // curve are read without making its row objects.
    const TMergeRules rules = rulesOf(fType, fixed);
    TMergeWalk merge(grid, valueCol, rules);
    TMergeRow row;
    const qint64 count = table.Count();
    qint64 read = 0;
    const TPackedPoints *packed = fType == wrPoint ? table.Packed() : nullptr;
    if (packed) {
        // A packed curve's rows are its numbers and their forms: their cells are
        // made from them without a row object each.
        packed->ForEachRowAt([&](size_t at, size_t position, double depth, double value) {
            TTableRowProgress::Report(++read, count);
            if (DepthTexts)
                DepthTexts->Text(*packed, position, depth, row.Keys[0]);
            else
                PackedCellText(packed->DepthForms(), position, depth, row.Keys[0]);
            PackedCellText(packed->ValueForms(), at, value, row.Value);
            row.NumbersRead = false;
            merge.Add(row);
        });
    } else {
        table.ForEachRow([&](const TBaseData &data) {
            TTableRowProgress::Report(++read, count);
            if (!RowTexts(data, row.Keys, row.Value))
                return;
            row.NumbersRead = false;
            merge.Add(row);
        });
    }
    merge.Finish();
    grid.FitColumn(valueCol);
    grid.SetModified(false);
}

void TLoadGrouped::FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                                     bool copyData)
{
    const int fixed = FixedColumns();
    // The curves of a large log hold their rows packed, whatever their cells: a
    // row object per sample costs about fifteen times the number.
    std::unique_ptr<const TPageDepths> depths;
    if (copyData && fType == wrPoint)
        depths = std::make_unique<const TPageDepths>(grid);
    const TPageRows rows(grid, fixed);
    // Their values side by side in one block: fresh memory taken a page at a time
    // can cost more than the save's own work.
    std::shared_ptr<TPackedRoom> room;
    if (depths && grid.ColCount() > fixed)
        room = std::make_shared<TPackedRoom>(grid.ColCount() - fixed, int(depths->Numbers->size()));
    // A new table takes the widths of the one before where they are the same:
    // the tables of a page of 100,000 columns share one list.
    QList<qint32> widths;
    for (int c = fixed; c < grid.ColCount(); ++c) {
        TBaseDataList *list = dataSet.AddNewList(grid.CellRef(c, 0), caption, fType);
        if (!list)
            return;
        if (list->Columns.isEmpty()) {
            if (widths.size() != fixed + 1 || widths[fixed] != grid.ColWidths(c)) {
                widths.clear();
                for (int k = 0; k < fixed; ++k)
                    widths.append(grid.ColWidths(k));
                widths.append(grid.ColWidths(c));
            }
            list->Columns = widths;
        } else {
            EnsureColumnWidths(*list, fixed + 1);
            for (int k = 0; k < fixed; ++k)
                list->Columns[k] = grid.ColWidths(k);
            list->Columns[fixed] = grid.ColWidths(c);
        }
        if (!copyData)
            continue;
        if (depths && fillPacked(grid, c, *depths, rows, room, *list)) {
            // A short curve made here goes beside the ones before it: a page of
            // 100,000 of them would otherwise make as many table objects.
            const int last = dataSet.Count() - 1;
            if (!dataSet.IsBundled(last) && dataSet.Items(last) == list)
                dataSet.BundleLast();
            continue;
        }
        list->SetCapacity(list->Count() + grid.RowCount());
        for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
            TTableRowProgress::Report(qint64(c - fixed) * grid.RowCount() + r,
                                      qint64(grid.ColCount() - fixed) * grid.RowCount());
            if (!rowForEveryGridRow() && !rows.IsRowOf(c, r))
                continue;
            std::unique_ptr<TBaseData> row = RowFromCells(grid, r, c);
            if (row && keep(*row))
                list->AddData(std::move(row));
        }
    }
}

bool TLoadGrouped::fillPacked(const TBaseGridModel &grid, int c, const TPageDepths &depths, const TPageRows &rows,
                              const std::shared_ptr<TPackedRoom> &room, TBaseDataList &list) const
{
    auto *curve = dynamic_cast<TPointDataList *>(&list);
    if (!curve || !curve->BeginPacked(depths.Numbers, room, c - FixedColumns()))
        return false;
    const size_t count = depths.Numbers->size();
    TColumnForms values(count);
    qint32 position = 0;
    const qint64 gridRows = grid.RowCount();
    const int fixed = FixedColumns();
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
        TTableRowProgress::Report(qint64(c - fixed) * gridRows + r, qint64(grid.ColCount() - fixed) * gridRows);
        if (grid.CellIsEmpty(0, r))
            continue;
        const qint32 at = position++;
        if (!rows.IsRowOf(c, r))
            continue;
        curve->AppendPacked(at, values.Add(grid, c, r, true));
    }
    // Cells all as an import gives them are kept so, as they always were; any
    // other cells keep the forms that give back the cells their rows would hold.
    if (!(depths.Shortest && values.Shortest()))
        curve->SetPackedForms(depths.Forms, values.TakeForms());
    curve->TrimPacked();
    return true;
}

// ---- Point ----

void TLoadPoint::InitializeGrid(TBaseGridModel &grid)
{
    TLoadGrouped::InitializeGrid(grid);
    grid.EvenColor = QColor(224, 255, 255);
}

bool TLoadPoint::RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const
{
    const auto *point = dynamic_cast<const TPointData *>(&row);
    if (!point)
        return false;
    pointTexts(point->Depth, point->Value, keys, value);
    return true;
}

std::unique_ptr<TBaseData> TLoadPoint::RowFromCells(const TBaseGridModel &grid, int r, int c) const
{
    auto row = std::make_unique<TPointData>();
    row->Depth = CellNumber(grid.CellRef(0, r));
    row->Value = CellNumber(trimmedCell(grid, c, r));
    return row;
}

// ---- Point Text ----

bool TLoadPointText::RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const
{
    const auto *point = dynamic_cast<const TPointTextData *>(&row);
    if (!point)
        return false;
    keys[0] = NumberCellText(point->Depth);
    value = point->Text;
    return true;
}

std::unique_ptr<TBaseData> TLoadPointText::RowFromCells(const TBaseGridModel &grid, int r, int c) const
{
    const QString text = trimmedCell(grid, c, r);
    if (text.isEmpty())
        return nullptr;
    auto row = std::make_unique<TPointTextData>();
    row->Depth = CellNumber(grid.CellRef(0, r));
    row->Text = EscapeUnknownTags(text);
    return row;
}

// ---- Interval and Time Interval ----

namespace {

// A row of an interval kind with the Top and Base of grid row r.
template <typename Row>
std::unique_ptr<Row> rowOverInterval(const TBaseGridModel &grid, int r)
{
    auto row = std::make_unique<Row>();
    row->Top = CellNumber(grid.CellRef(0, r));
    row->Base = CellNumber(grid.CellRef(1, r));
    return row;
}

template <typename Row>
std::unique_ptr<Row> intervalRow(const TBaseGridModel &grid, int r, const QString &value)
{
    auto row = rowOverInterval<Row>(grid, r);
    row->Value = CellNumber(value);
    return row;
}

// The Top and Base key texts of an interval row.
void intervalKeys(const TLineData &row, TKeyTexts &keys)
{
    keys[0] = NumberCellText(row.Top);
    keys[1] = NumberCellText(row.Base);
}

} // namespace

bool TLoadInterval::RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const
{
    const auto *interval = dynamic_cast<const TIntervalData *>(&row);
    if (!interval)
        return false;
    intervalKeys(*interval, keys);
    value = NumberCellText(interval->Value);
    return true;
}

std::unique_ptr<TBaseData> TLoadInterval::RowFromCells(const TBaseGridModel &grid, int r, int c) const
{
    return intervalRow<TIntervalData>(grid, r, trimmedCell(grid, c, r));
}

bool TLoadTmInterval::RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const
{
    const auto *interval = dynamic_cast<const TTmIntervalData *>(&row);
    if (!interval)
        return false;
    intervalKeys(*interval, keys);
    keys[2] = DateCellText(interval->SampleDate);
    value = NumberCellText(interval->Value);
    return true;
}

std::unique_ptr<TBaseData> TLoadTmInterval::RowFromCells(const TBaseGridModel &grid, int r, int c) const
{
    auto row = intervalRow<TTmIntervalData>(grid, r, trimmedCell(grid, c, r));
    row->SampleDate = CellDate(grid.CellRef(2, r));
    return row;
}

// ---- Interval Text and Vertical Text ----

void TLoadIntervalText::SetTextValue(const QString &text, TBaseData &row) const
{
    if (auto *textRow = dynamic_cast<TIntervalTextData *>(&row))
        textRow->Text = text;
}

QString TLoadIntervalText::GetTextValue(const TBaseData &row) const
{
    const auto *textRow = dynamic_cast<const TIntervalTextData *>(&row);
    return textRow ? textRow->Text : QString();
}

bool TLoadIntervalText::RowTexts(const TBaseData &row, TKeyTexts &keys, QString &value) const
{
    // A row of the kind's class; GetTextValue picks its text (Fill Bar its key).
    const auto *textRow = dynamic_cast<const TLineData *>(&row);
    if (!textRow || !KindFields(fType).Holds(row))
        return false;
    intervalKeys(*textRow, keys);
    value = GetTextValue(row);
    return true;
}

std::unique_ptr<TBaseData> TLoadIntervalText::RowFromCells(const TBaseGridModel &grid, int r, int c) const
{
    const QString text = trimmedCell(grid, c, r);
    if (text.isEmpty() && !rowForEveryGridRow())
        return nullptr;
    auto row = rowOverInterval<TIntervalTextData>(grid, r);
    SetTextValue(EscapeUnknownTags(text), *row);
    return row;
}

bool TLoadIntervalText::keep(const TBaseData &row) const
{
    // The text row's own test looks at its text alone; its depths count as well, so
    // a vertical text over an interval stays even before its text is typed.
    const auto *textRow = dynamic_cast<const TIntervalTextData *>(&row);
    bool empty = !textRow || (textRow->Top.IsEmpty() && textRow->Base.IsEmpty());
    row.Validate(empty);
    return !empty;
}

} // namespace wm
