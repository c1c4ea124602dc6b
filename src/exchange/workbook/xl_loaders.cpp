/*
 * Reads one borehole's rows of one sheet into the tables of a data set. SheetLoaderClasses makes
 * the loader for a kind; its ReadData works out the table and passes the rows to ReadRows, which
 * calls the kind's ReadRow for one row at a time. The setup loader instead fills the data set's
 * header straight from the first row. The loaders share the cell conversions, and SetDepth relies
 * on NegDepths, so ReadData stores that flag before any row is read. Loaders keep state such as
 * the current column, entry index or column mapping while they work.
 */
#include "exchange/workbook/xl_loaders.h"

#include "data/base_data_list.h"
#include "data/data_fields.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/text_data.h"
#include "dataeditor/cell_text.h"
#include "exchange/workbook/xlsx_cell_text.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_records.h"
#include "foundation/dn_text.h"
#include "foundation/error_obj.h"
#include "platform/format_settings.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <limits>

namespace wm {

namespace {

// At returns a reference, so the cell that stands for a missing column has to outlive the call.
const TXlsxCell kEmptyCell;

// Titles are compared exactly, letter case included; a field titled otherwise keeps the sign the
// sheet gives it.
bool isDepthField(const TDataField &field)
{
    const QLatin1StringView title(field.Title);
    return title == QLatin1String("Depth") || title == QLatin1String("Top") || title == QLatin1String("Base");
}

} // namespace

// ---- Conversions ----

QString TReadXLCustom::CellText(const TXlsxCell &cell)
{
    // An error value such as "#N/A" marks a cell the sheet could not compute:
    // nothing to import, as the table import's workbook blocks read it.
    if (cell.Kind() == TXlsxCellKind::Error)
        return QString();
    return XlsxCellText(cell, LocalFormatSettings);
}

QString TReadXLCustom::FormattedText(const TXlsxCell &cell)
{
    const QString text = CellText(cell);
    if (text.contains(QLatin1String("/*")) && !text.contains(QLatin1String("<br>"), Qt::CaseInsensitive))
        return TextToHtml(text);
    return text;
}

void TReadXLCustom::SetNumber(TFloatValue &value, const TXlsxCell &cell)
{
    // The number goes in as the double itself. Through CellText it would be cut to 15 significant
    // digits.
    if (cell.Kind() == TXlsxCellKind::Number) {
        value.SetValue(cell.AsNumber(), fkReal);
        value.Decimals = -1;
        return;
    }
    value.SetValue(CellText(cell));
}

void TReadXLCustom::SetDepth(TFloatValue &value, const TXlsxCell &cell) const
{
    SetNumber(value, cell);
    // The test is on the converted value, so a depth typed as text turns its sign too once it
    // reads as a real number: 12.5 becomes -12.5.
    if (NegDepths && value.IsReal())
        value.Value = -value.Value;
}

// A plain number cell gives 0 and is not taken as a date serial; just date cells and text are
// read.
double TReadXLCustom::DateOf(const TXlsxCell &cell)
{
    if (cell.Kind() == TXlsxCellKind::DateTime)
        return cell.AsNumber();
    if (cell.Kind() != TXlsxCellKind::Text)
        return 0;
    return CellDate(cell.AsText());
}

qint32 TReadXLCustom::IntegerOf(const TXlsxCell &cell)
{
    if (cell.Kind() == TXlsxCellKind::Number) {
        const double v = cell.AsNumber();
        // The range is checked before the cast because converting an out-of-range double to an
        // integer is undefined. Fractions are not rounded: 2.5 gives 0, as does 3000000000.
        if (v == std::floor(v) && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return qint32(v);
        return 0;
    }
    return StrToIntDefClean(CellText(cell), 0);
}

double TReadXLCustom::NumberOf(const TXlsxCell &cell)
{
    if (cell.Kind() == TXlsxCellKind::Number)
        return cell.AsNumber();
    if (cell.Kind() != TXlsxCellKind::Text)
        return 0;
    const TFloatValue value = CellNumber(cell.AsText());
    // Text that parses to an infinity or NaN counts as no number and gives 0.
    return value.IsReal() && std::isfinite(value.Value) ? value.Value : 0;
}

const TXlsxCell &TReadXLCustom::At(const TXlsxRow &row, int column)
{
    return column >= 1 && column <= row.size() ? row.at(column - 1) : kEmptyCell;
}

// ---- The base ----

void TReadXLCustom::TableNames(QString &name, QString &group) const
{
    // The name stays the page name; a kind outside GroupedKinds just loses its group.
    if (!GroupedKinds.Contains(fType))
        group.clear();
    (void)name;
}

bool TReadXLCustom::ReadData(const TXlRows &data, const TXlsxRow &, const QString &group, TWRDataModule &list,
                             bool negDepth)
{
    NegDepths = negDepth;
    QString name = group;
    QString groupName = group;
    TableNames(name, groupName);
    ReadRows(data, *list.AddNewList(name, groupName, fType));
    return true;
}

void TReadXLCustom::ReadRows(const TXlRows &data, TBaseDataList &table)
{
    MaxCols = 0;
    for (const TXlsxRow &row : data)
        MaxCols = std::max(MaxCols, int(row.size()));
    for (qsizetype i = 0; i < data.size(); ++i) {
        try {
            // The exception is caught row by row, so a bad row costs only itself and the rows
            // after it are still read.
            ReadRow(data.at(i), table);
        } catch (const std::exception &e) {
            if (TErrorObj *reporter = ErrorObj()) {
                // RowNumbers may be shorter than the data; the position counted from 1 then stands
                // in, so index 0 is reported as row 1.
                const int number = size_t(i) < RowNumbers.size() ? RowNumbers[size_t(i)] : int(i) + 1;
                const QString where = Where.isEmpty() ? QStringLiteral("Row %1").arg(number)
                                                      : QStringLiteral("Row %1 of %2").arg(number).arg(Where);
                reporter->ReportError(esWarning, QStringLiteral("Error Importing row for: ") + WRDataName(fType),
                                      where + QStringLiteral(": ") + QString::fromUtf8(e.what()), 0);
            }
        }
    }
}

// ---- The setup row ----

bool TReadXlBase::ReadData(const TXlRows &data, const TXlsxRow &headers, const QString &, TWRDataModule &list,
                           bool negDepth)
{
    if (data.isEmpty() || headers.isEmpty())
        throw Exception(QStringLiteral("No column headers found on the SETUP worksheet"));
    // Applies to the start and end depths alone; collar and elevation keep their sign.
    const double factor = negDepth ? -1 : 1;
    list.LastModified = XlsxDateTimeToSerial(QDateTime::currentDateTime());
    const TXlsxRow &row = data.first();
    for (int i = 1; i <= headers.size(); ++i) {
        const QString heading = CellText(headers.at(i - 1)).trimmed();
        const double value = NumberOf(At(row, i));
        // Headings match by their first letters in any case, so "Easting (m)" sets Easting. An
        // unmatched heading is ignored, a repeated one overwrites the earlier value, and an empty
        // number cell under a known heading sets 0.
        const auto starts = [&heading](const char *prefix) {
            return heading.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
        };
        if (starts("Comm"))
            list.Comments = CellText(At(row, i));
        else if (starts("East"))
            list.Easting = value;
        else if (starts("Nort"))
            list.Northing = value;
        else if (starts("Star"))
            list.TopDepth = value * factor;
        else if (starts("End"))
            list.BaseDepth = value * factor;
        else if (starts("Coll"))
            list.Collar = value;
        else if (starts("Elev"))
            list.Elevation = value;
    }
    return true;
}

// ---- Edit Text and Edit Note ----

void TReadXlText::TableNames(QString &name, QString &group) const
{
    // The base declares this method const, yet the page name must be kept for ReadRow; ReadData
    // calls this before the rows are read. The cast holds only while the loader itself is not a
    // const object. Clearing both names leaves the page name in the entries alone.
    const_cast<TReadXlText *>(this)->fGroup = name;
    name.clear();
    group.clear();
}

void TReadXlText::ReadRow(const TXlsxRow &row, TBaseDataList &table)
{
    // Starts from -1, so the first entry gets index 0. ReadData does not reset it, so a loader
    // used again goes on counting.
    ++Indx;
    table.AddData(std::make_unique<TEditData>(fGroup, CellText(At(row, 1)), FormattedText(At(row, 2)), Indx));
}

// ---- Grouped kinds ----

TReadXLGroupable::TReadXLGroupable(TWRData kind, int firstValueColumn, const QString &genericName)
    : TReadXLCustom(kind), col(firstValueColumn), GenericName(genericName)
{
}

namespace {

// A table name as the data set compares them: letters A to Z without case.
QString foldAZ(const QString &name)
{
    // Locale plays no part: "Gamma" and "GAMMA" give one key, while "é" and "É" stay different.
    QString key = name;
    for (QChar &c : key)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return key;
}

} // namespace

bool TReadXLGroupable::ReadData(const TXlRows &data, const TXlsxRow &headers, const QString &group,
                                TWRDataModule &list, bool negDepth)
{
    NegDepths = negDepth;
    Cols = int(headers.size());
    // The tables of the kind by name, looked up once: a sheet of 16,000 curves
    // would otherwise search every table made so far for each new one.
    // Walked from the end, so the first table of a name wins, as the data set finds it.
    QHash<QString, TBaseDataList *> tables;
    for (int i = list.Count() - 1; i >= 0; --i)
        if (TBaseDataList *table = list.Items(i); table->TableType() == fType)
            tables.insert(foldAZ(table->TableName), table);
    bool filled = false;
    // The member col is both the loop counter and the column ReadRow takes its value from, so all
    // rows are read once per value column. It ends at Cols + 1 and is not set back, so each sheet
    // needs a new loader.
    for (; col <= Cols; ++col) {
        QString name = CellText(headers.at(col - 1)).trimmed();
        if (name.compare(GenericName, Qt::CaseInsensitive) == 0)
            name = group;
        QString groupName = group;
        TableNames(name, groupName);
        const QString key = foldAZ(name);
        // Columns whose names fold to the same key add their rows to one table, as do two columns
        // that both carry the generic heading.
        TBaseDataList *table = tables.value(key);
        if (!table) {
            list.Add(NewDataList(fType, name, groupName));
            table = list.Items(list.Count() - 1);
            tables.insert(key, table);
        }
        ReadRows(data, *table);
        filled = true;
        // Happens when each value cell of a column is empty and the kind drops such rows. The key
        // goes first, so that a later column of that name does not pick up a table the data set no
        // longer holds.
        if (table->Count() == 0) {
            tables.remove(key);
            // A table just made is the last one: no search for it.
            if (list.Items(list.Count() - 1) == table)
                list.Extract(list.Count() - 1);
            else
                list.Extract(table);
        }
    }
    return filled;
}

void TReadXLGroupable::ReadRow(const TXlsxRow &row, TBaseDataList &table)
{
    const TXlsxCell &value = At(row, col);
    // Kinds that keep empty values still get a row here, with its depths and an empty text.
    if (value.IsEmpty() && !KeepsEmptyValues())
        return;
    std::unique_ptr<TBaseData> data = NewDataRow(fType);
    // Counts the fields outside the group only. With a first value column of 3, columns 1 and 2
    // serve those fields in each pass, while the value comes from column 3, then 4 and so on.
    int column = 1;
    for (const TDataField &field : data->Fields()) {
        if (field.GrpField) {
            if (std::holds_alternative<TTextRef>(field.Ref))
                SetTextVal(value, *data);
            else if (std::holds_alternative<TCellRef>(field.Ref))
                SetNumber(std::get<TCellRef>(field.Ref)(*data), value);
            continue;
        }
        const TXlsxCell &cell = At(row, column++);
        // Any numeric field outside the group is taken as a depth and follows NegDepths.
        if (const auto *ref = std::get_if<TCellRef>(&field.Ref))
            SetDepth((*ref)(*data), cell);
        else if (const auto *date = std::get_if<TDateRef>(&field.Ref))
            (*date)(*data) = DateOf(cell);
    }
    table.AddData(std::move(data));
}

void TReadXLGroupable::SetTextVal(const TXlsxCell &cell, TBaseData &row) const
{
    // Point texts are stored as read; the other kinds go through the conversion to formatted text.
    for (const TDataField &field : row.Fields())
        if (field.GrpField)
            if (const auto *ref = std::get_if<TTextRef>(&field.Ref))
                (*ref)(row) = fType == wrPointText ? CellText(cell) : FormattedText(cell);
}

void TReadXLFill::SetTextVal(const TXlsxCell &cell, TBaseData &row) const
{
    // The keyword is stored as plain text, without the conversion to formatted text.
    if (auto *fill = dynamic_cast<TFillData *>(&row))
        fill->Key = CellText(cell);
}

// ---- Percentages ----

bool TReadXLPercentage::ReadData(const TXlRows &data, const TXlsxRow &headers, const QString &group,
                                 TWRDataModule &list, bool negDepth)
{
    NegDepths = negDepth;
    fColCnt = int(headers.size());
    auto *table = dynamic_cast<TPercentDataList *>(list.AddNewList(group, QString(), fType));
    if (!table)
        return false;
    QStringList names;
    for (int c = 3; c <= fColCnt; ++c)
        names << CellText(headers.at(c - 1)).trimmed();
    // Must come before ReadRows: the merge settles the table's columns, which size each row. Entry
    // 0 belongs to sheet column 3, so a result of 2, 0 sends column 3 to value 2 and column 4 to
    // value 0.
    fColumns = table->MergeColumns(names);
    ReadRows(data, *table);
    return true;
}

void TReadXLPercentage::ReadRow(const TXlsxRow &row, TBaseDataList &table)
{
    auto *percent = dynamic_cast<TPercentDataList *>(&table);
    // Sized by the table and not by the sheet, so a percentage the table has but this sheet lacks
    // stays empty in the row.
    auto data = std::make_unique<TPercentData>(int(percent ? percent->Fields.size() : fColumns.size()));
    for (TFloatValue &value : data->Values.Values)
        value = EmptyFloatValue();
    SetDepth(data->Top, At(row, 1));
    SetDepth(data->Base, At(row, 2));
    for (size_t i = 0; i < fColumns.size(); ++i) {
        const size_t target = size_t(fColumns[i]);
        if (target < data->Values.Values.size())
            SetNumber(data->Values.Values[target], At(row, int(i) + 3));
    }
    table.AddData(std::move(data));
}

// ---- Single-table kinds ----

void TReadXLFields::ReadRow(const TXlsxRow &row, TBaseDataList &table)
{
    std::unique_ptr<TBaseData> data = NewDataRow(fType);
    int column = 1;
    for (const TDataField &field : data->Fields()) {
        // The column advances for every field, whatever its type, so the order of Fields() must
        // match the order of the sheet's columns.
        const TXlsxCell &cell = At(row, column++);
        std::visit(
            [&](auto ref) {
                using Ref = decltype(ref);
                if constexpr (std::is_same_v<Ref, TCellRef>) {
                    // Other numeric fields must not follow NegDepths, hence the check by title.
                    if (isDepthField(field))
                        SetDepth(ref(*data), cell);
                    else
                        SetNumber(ref(*data), cell);
                } else if constexpr (std::is_same_v<Ref, TTextRef>) {
                    ref(*data) = field.ColType == ctFmtString ? FormattedText(cell) : CellText(cell);
                } else if constexpr (std::is_same_v<Ref, TIntegerRef>) {
                    ref(*data) = IntegerOf(cell);
                } else if constexpr (std::is_same_v<Ref, TDateRef>) {
                    ref(*data) = DateOf(cell);
                } else if constexpr (std::is_same_v<Ref, TSymbolRef>) {
                    ref(*data) = StrToSymbolRec(CellText(cell), QLatin1Char('/'));
                }
            },
            field.Ref);
    }
    table.AddData(std::move(data));
}

// ---- The class table ----

namespace {

// Gives the table below plain function pointers of one type; each call makes a new loader with
// fresh state.
template <typename Loader>
std::unique_ptr<TReadXLCustom> make()
{
    return std::make_unique<Loader>();
}

} // namespace

// Indexed by the kind's ordinal, so the entries must stay in the order of TWRData. A missing entry
// at the end would still compile and leave a null pointer there.
const std::array<TReadXLClass, WRDataCount> SheetLoaderClasses = {
    make<TReadXlBase>,        make<TReadXLNote>,         make<TReadXlText>,
    make<TReadXLPoint>,       make<TReadXLInterval>,     make<TReadXLTmInterval>,
    make<TReadXlLithology>,   make<TReadXLWaterLevel>,   make<TReadXLWellConstruction>,
    make<TReadXLIntervalText>, make<TReadXLSymbol>,      make<TReadXLPtSymbol>,
    make<TReadXLPercentage>,  make<TReadXLOrientation>,  make<TReadXLScales>,
    make<TReadXLTadpole>,     make<TReadXLFracture>,     make<TReadXLFill>,
    make<TReadXLHorzLine>,    make<TReadXLBitmap>,       make<TReadXLPointText>,
    make<TReadXLInterbed>,    make<TReadXLVertText>,     make<TReadColorScale>,
};

} // namespace wm
