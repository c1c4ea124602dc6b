// The single-table kinds: one table per page, one grid row per table row, the
// cells written and read through the fields the kind's row class declares.
#include "dataeditor/base_grid_model.h"
#include "dataeditor/cell_text.h"
#include "dataeditor/grid_loaders.h"

#include "data/data_fields.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/text_data.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_records.h"
#include "foundation/dn_text.h"

#include <algorithm>

namespace wm {

namespace {

// Shared by cellText and readCell, so a symbol cell is split by the same character that joined it.
constexpr QChar kSymbolSeparator = QLatin1Char('/');

// The grid and table sizes of each kind, read later through fLayout. The Percent loader works out
// its widths from its column names, so it takes just the spare rows from here. A kind not listed
// gets the struct's default values.
TSingleLayout layoutOf(TWRData kind)
{
    switch (kind) {
    case wrLithology: return {5, 5, 5};
    case wrWaterLevel: return {4, 5, 4};
    case wrWellConstruction: return {7, 7, 5};
    case wrSymbol: return {4, 4, 5};
    case wrPtSymbol: return {3, 5, 5};
    case wrOrientation: return {3, 3, 5};
    case wrScales: return {4, 4, 5};
    case wrTadpole: return {5, 5, 5};
    case wrFracture: return {6, 6, 6};
    case wrHorzLine: return {3, 3, 5};
    case wrBitmap: return {5, 5, 5};
    case wrInterbed: return {4, 4, 5};
    case wrColorTable: return {3, 3, 5};
    case wrPercentage: return {0, 0, 5};
    default: return {};
    }
}

// The text a field of the row shows in its cell.
QString cellText(const TDataField &field, const TBaseData &row)
{
    // The branch is chosen by the type of reference the field holds. A field without a reference
    // gives an empty cell, and the last branch takes what the others leave, the symbols, so a new
    // reference type needs its own branch before it.
    return std::visit(
        [&row](auto ref) -> QString {
            using Ref = decltype(ref);
            if constexpr (std::is_same_v<Ref, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<Ref, TCellRef>)
                return NumberCellText(ValueIn(ref, row));
            else if constexpr (std::is_same_v<Ref, TTextRef>)
                return ValueIn(ref, row);
            else if constexpr (std::is_same_v<Ref, TIntegerRef>)
                return QString::number(ValueIn(ref, row));
            else if constexpr (std::is_same_v<Ref, TDateRef>)
                return DateCellText(ValueIn(ref, row));
            else
                return SymbolRecToStr(ValueIn(ref, row), kSymbolSeparator);
        },
        field.Ref);
}

// A whole number typed into a cell: a colour reads as 0 when it is not one, a pixel
// count as -1; the colour table's colours are read with their separators removed.
qint32 cellInteger(TWRData kind, const TDataField &field, const QString &text)
{
    // The fallback depends on the column: "abc" becomes 0 in a colour column and -1 in any other
    // whole-number column.
    if (field.ColType == ctColor)
        return kind == wrColorTable ? StrToIntDefClean(text, 0) : StrToIntDef(text, 0);
    return StrToIntDef(text, -1);
}

// Reads the field of the row from its cell text.
void readCell(TWRData kind, const TDataField &field, const QString &text, TBaseData &row)
{
    // The reverse of cellText, writing straight into the row. A field without a reference matches
    // no branch and leaves the row as it was. Only columns of formatted text pass through
    // EscapeUnknownTags; other text is stored as typed.
    std::visit(
        [&](auto ref) {
            using Ref = decltype(ref);
            if constexpr (std::is_same_v<Ref, TCellRef>)
                ref(row) = CellNumber(text);
            else if constexpr (std::is_same_v<Ref, TTextRef>)
                ref(row) = field.ColType == ctFmtString ? EscapeUnknownTags(text) : text;
            else if constexpr (std::is_same_v<Ref, TIntegerRef>)
                ref(row) = cellInteger(kind, field, text);
            else if constexpr (std::is_same_v<Ref, TDateRef>)
                ref(row) = CellDate(text);
            else if constexpr (std::is_same_v<Ref, TSymbolRef>)
                ref(row) = StrToSymbolRec(text, kSymbolSeparator);
        },
        field.Ref);
}

// The first count width entries of the table, written over those present and
// appended beyond them; a column the grid lacks gives the grid's default width.
void saveWidths(TBaseDataList &table, const TBaseGridModel &grid, int count)
{
    // With three widths stored and a count of five, the first three are overwritten and two are
    // appended. Widths stored beyond count stay as they are.
    for (int c = 0; c < count; ++c) {
        const qint32 width = c < grid.ColCount() ? grid.ColWidths(c) : grid.DefaultColWidth();
        if (c < table.Columns.size())
            table.Columns[c] = width;
        else
            table.Columns.append(width);
    }
}

// Twelve rows with 5 spare give 17, while two rows give 7, which is raised to 10. The result is
// the whole row count of the grid, so spare must also cover the fixed rows above the data.
int filledRowCount(const TBaseDataList &table, int spare) { return std::max(table.Count() + spare, 10); }

} // namespace

// ---- Fixed columns ----

TLoadSingle::TLoadSingle(TWRData kind) : TLoadBase(kind), fLayout(layoutOf(kind)) {}

// Field c goes to column c, the order rowFromCells reads back. A row that is not of the kind's
// class leaves its grid row unwritten, but FillDataSheet still steps past it, so the rows after it
// keep their places.
void TLoadSingle::rowToCells(const TBaseData &row, TBaseGridModel &grid, int r) const
{
    const TDataFields &fields = KindFields(fType);
    if (!fields.Holds(row))
        return;
    for (int c = 0; c < fields.Count() && c < grid.ColCount(); ++c)
        grid.SetCells(c, r, cellText(fields.At(c), row));
}

void TLoadSingle::FillDataSheet(TBaseDataList &table, TBaseGridModel &grid)
{
    TBaseGridModel::TUpdate update(grid);
    // Must come before the loop below, which indexes table.Columns up to the fill width without
    // checking its size.
    EnsureColumnWidths(table, fLayout.FillWidths);
    InitializeGrid(grid);
    const int widths = std::min(fLayout.FillWidths, grid.ColCount());
    for (int c = 0; c < widths; ++c)
        grid.SetColWidths(c, table.Columns[c]);
    // The rows have to exist before rowToCells writes to them, so the grid is sized from the table
    // first.
    grid.SetRowCount(filledRowCount(table, fLayout.SpareRows));
    TTableRowProgress::Ask();
    int r = TBaseGridModel::FixedRows;
    const qint64 count = table.Count();
    for (const auto &row : table.Rows()) {
        // Counts from 1, so the last row reports the full count.
        TTableRowProgress::Report(r - TBaseGridModel::FixedRows + 1, count);
        rowToCells(*row, grid, r++);
    }
    // Comes last, so a page that has just been filled starts out unmodified whatever the writes
    // above did.
    grid.SetModified(false);
}

// Builds a new row owned by the caller, or null when the kind has no row to create;
// FillListDataSheet skips a null. Columns the grid lacks leave their fields at the new row's
// initial values.
std::unique_ptr<TBaseData> TLoadSingle::rowFromCells(const TBaseGridModel &grid, int r) const
{
    std::unique_ptr<TBaseData> row = NewDataRow(fType);
    if (!row)
        return nullptr;
    const TDataFields &fields = KindFields(fType);
    for (int c = 0; c < fields.Count() && c < grid.ColCount(); ++c)
        readCell(fType, fields.At(c), grid.CellRef(c, r), *row);
    return row;
}

void TLoadSingle::FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                                    bool copyData)
{
    TBaseDataList *table = dataSet.AddNewList(caption, QString(), fType);
    // Done before the copyData test, so a table made without its rows still gets the page's column
    // widths.
    saveWidths(*table, grid, fLayout.SaveWidths);
    if (!copyData)
        return;
    // An upper bound, since the grid's fixed and blank rows are counted but never added.
    table->SetCapacity(table->Count() + grid.RowCount());
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
        std::unique_ptr<TBaseData> row = rowFromCells(grid, r);
        // Drops the blank rows, among them the spare ones FillDataSheet put at the bottom, so they
        // do not turn into data.
        if (row && !row->IsEmptyRow())
            table->AddData(std::move(row));
    }
}

// ---- Interbed ----

std::unique_ptr<TBaseData> TLoadInterbed::rowFromCells(const TBaseGridModel &grid, int r) const
{
    // Reads the row the common way, then strips blanks around the key. A null row fails the cast
    // and is passed on as null.
    std::unique_ptr<TBaseData> row = TLoadSingle::rowFromCells(grid, r);
    if (auto *interbed = dynamic_cast<TInterbedData *>(row.get()))
        interbed->Key = interbed->Key.trimmed();
    return row;
}

// ---- Percent ----

void TLoadPercentage::FillDataSheet(TBaseDataList &table, TBaseGridModel &grid)
{
    auto *percent = dynamic_cast<TPercentDataList *>(&table);
    // A table of another class counts as having no names, so only the two depth columns are laid
    // out.
    const int names = percent ? int(percent->Fields.size()) : 0;
    TBaseGridModel::TUpdate update(grid);
    // Top and Base come before the named columns, so five names need seven widths, and name i sits
    // in column i + 2.
    EnsureColumnWidths(table, names + 2);
    InitializeGrid(grid);
    grid.SetColCount(names + 2);
    grid.SetColWidths(0, table.Columns[0]);
    grid.SetColWidths(1, table.Columns[1]);
    for (int i = 0; i < names; ++i) {
        grid.SetColWidths(i + 2, table.Columns[i + 2]);
        grid.SetColTypes(i + 2, ctNumber);
        grid.SetCells(i + 2, 0, percent->Fields[i]);
    }
    grid.SetRowCount(filledRowCount(table, fLayout.SpareRows));
    TTableRowProgress::Ask();
    int r = TBaseGridModel::FixedRows;
    const qint64 count = table.Count();
    for (const auto &data : table.Rows()) {
        TTableRowProgress::Report(r - TBaseGridModel::FixedRows + 1, count);
        if (const auto *row = dynamic_cast<const TPercentData *>(data.get())) {
            grid.SetCells(0, r, NumberCellText(row->Top));
            grid.SetCells(1, r, NumberCellText(row->Base));
            // A row may hold fewer values than there are names, which leaves the remaining cells
            // unwritten; values beyond the names are not shown.
            const int values = std::min(names, int(row->Values.Values.size()));
            for (int i = 0; i < values; ++i)
                grid.SetCells(i + 2, r, NumberCellText(row->Values.Values[size_t(i)]));
        }
        // Outside the cast, so a row of another class keeps its blank line.
        ++r;
    }
    grid.SetModified(false);
}

void TLoadPercentage::FillListDataSheet(const QString &caption, TWRDataModule &dataSet, TBaseGridModel &grid,
                                        bool copyData)
{
    auto *table = dynamic_cast<TPercentDataList *>(dataSet.AddNewList(caption, QString(), fType));
    if (!table)
        return;
    // Stays at 0 for a grid with fewer than two columns, where the subtraction would give a
    // negative size.
    const int values = std::max(grid.ColCount() - 2, 0);
    // The header cells become the column names in grid order, the same order in which the values
    // of each row are stored below.
    for (int c = 2; c < grid.ColCount(); ++c)
        table->AddCol(grid.CellRef(c, 0));
    saveWidths(*table, grid, grid.ColCount());
    if (!copyData)
        return;
    table->SetCapacity(table->Count() + grid.RowCount());
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
        auto row = std::make_unique<TPercentData>(values);
        row->Top = CellNumber(grid.CellRef(0, r));
        row->Base = CellNumber(grid.CellRef(1, r));
        for (int i = 0; i < values; ++i)
            row->Values.Values[size_t(i)] = CellNumber(grid.CellRef(i + 2, r));
        if (!row->IsEmptyRow())
            table->AddData(std::move(row));
    }
}

void TLoadPercentage::TemplateFromDesign(const QString &name, const QString &, const QString &,
                                         TWRDataModule &dataSet)
{
    auto *table = dynamic_cast<TPercentDataList *>(templateTable(name, QString(), dataSet));
    // The sample columns go only into a table without any, so names that are already there are
    // kept.
    if (!table || !table->Fields.isEmpty())
        return;
    for (const char *rock : {"Limestone", "Dolomite", "Sand", "Silt", "Shale"})
        table->AddCol(QString::fromLatin1(rock));
}

// ---- Fill Bar ----

void TLoadFill::SetTextValue(const QString &text, TBaseData &row) const
{
    // A row of another class is left alone here, and GetTextValue answers an empty string for one.
    if (auto *fill = dynamic_cast<TFillData *>(&row))
        fill->Key = text;
}

QString TLoadFill::GetTextValue(const TBaseData &row) const
{
    const auto *fill = dynamic_cast<const TFillData *>(&row);
    return fill ? fill->Key : QString();
}

void TLoadFill::FillListDataSheet(const QString &, TWRDataModule &dataSet, TBaseGridModel &grid, bool copyData)
{
    constexpr int kValueCol = 2;
    // The table is named after the header of the value column; the caption passed in is not used.
    TBaseDataList *table = dataSet.AddNewList(grid.CellRef(kValueCol, 0), QString(), fType);
    saveWidths(*table, grid, 3);
    if (!copyData)
        return;
    table->SetCapacity(table->Count() + grid.RowCount());
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
        auto row = std::make_unique<TFillData>();
        row->Top = CellNumber(grid.CellRef(0, r));
        row->Base = CellNumber(grid.CellRef(1, r));
        // Trimmed before the emptiness test, so a cell holding only blanks is stored as an empty
        // key.
        SetTextValue(grid.CellRef(kValueCol, r).trimmed(), *row);
        if (!row->IsEmptyRow())
            table->AddData(std::move(row));
    }
}

} // namespace wm
