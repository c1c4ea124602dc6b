/*
 * Moves the rows of a lookup table between a dataset, delimited text files and other tables. Files
 * carry no header, so the writer, rowLine, and the reader, TTabReader, depend on choosing the same
 * columns in the same order through isSystemField, isNumberedField and the Calculated flag.
 * LoadFromTab reads and checks a whole file, then replaces the rows, inside a transaction when the
 * table has a connection. TFileDataLoader uses the same load and save with the table's source name
 * as the file path. SaveAsTable copies row by row into a newly created table of the same kind.
 */
#include "projectdb/lookup_table_files.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_records.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/file_saver.h"
#include "platform/text_encoding.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <cmath>
#include <limits>
#include <optional>

namespace wm {

namespace {

using T = TColumnType;

const QString kSortOrder = QStringLiteral("SortOrder");

// The first column counts as a system column by position, whatever its name; ProjectTablesId is
// found by name at any position. Both rowLine and ReadLines rely on this test, so a change here
// shifts the columns of files already written.
bool isSystemField(const TLookupField &field, int index)
{
    return index == 0 || field.FieldName.compare(QStringLiteral("ProjectTablesId"), Qt::CaseInsensitive) == 0;
}

// The running number of a row rather than a value of the file: "SortOrder", or
// "Index" of an older table whose "SortOrder" is computed from it.
bool isNumberedField(const TLookupDataSet &ds, int index)
{
    // "SortOrder" is numbered even when it is calculated, so callers that must not write it have
    // to test Calculated themselves. "Index" counts only beside a calculated "SortOrder"; in any
    // other table it is an ordinary value and goes to the file.
    const TLookupField &f = ds.Field(index);
    if (f.FieldName.compare(kSortOrder, Qt::CaseInsensitive) == 0)
        return true;
    const int sort = ds.FieldIndex(kSortOrder);
    return sort >= 0 && ds.Field(sort).Calculated && f.FieldName.compare(QStringLiteral("Index"), Qt::CaseInsensitive) == 0;
}

// The kinds that accept polyline files. Their rows are filled as segments with X1, Y1, X2 and Y2,
// which is what ReadPolyline sets.
bool isXyPair(TMTableType type) { return type == TMTableType::mttXyPair || type == TMTableType::mttFaults; }

QString valueText(const QVariant &v, TColumnType type)
{
    // Null becomes an empty text, which setField turns back into a null cell for the simple types.
    if (v.isNull() || !v.isValid())
        return QString();
    switch (type) {
    case T::ctFloat:
        return TabFloatText(v.toDouble());
    case T::ctBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case T::ctDate:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        if (IsTextColumn(type)) {
            // One line a row, values cut at the delimiter: a text cannot hold
            // either, and one in quotes would lose them on reading.
            QString text = v.toString();
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // Quotes are doubled only when the text begins with one: "a" b is written as """a""
            // b", while 5" wide stays as it is.
            if (text.startsWith(QLatin1Char('"')))
                text = QLatin1Char('"') + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
            return text;
        }
        // Types without a case of their own that are not text are written as whole numbers.
        return QString::number(v.toLongLong());
    }
}

QString intText(const TLookupDataSet &ds, const char *field)
{
    const QVariant v = ds.Value(QLatin1String(field));
    return QString::number(v.toLongLong());
}

// One row as a line: the values after the system columns, composite columns with
// their parts.
QString rowLine(const TLookupDataSet &ds, QChar delimiter)
{
    QString line;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TLookupField &f = ds.Field(i);
        if (isSystemField(f, i) || isNumberedField(ds, i) || f.Calculated)
            continue;
        // The delimiter goes before each value and the first one is dropped at the end. Values ""
        // and "b" give "\t\tb" and then "\tb", so an empty first cell keeps its place.
        line += delimiter;
        switch (f.Type) {
        case T::ctSymbol:
            // The parts are joined by "/" into one cell: type 3 with color 255 gives "3/255". The
            // order must match what StrToSymbolRec takes apart in setField.
            line += intText(ds, "SymbolTypeId") + QLatin1Char('/') + intText(ds, "Color");
            break;
        case T::ctLine:
            line += intText(ds, "LineStyle") + QLatin1Char('/') + intText(ds, "LineWidth") + QLatin1Char('/') +
                    intText(ds, "LineColor");
            break;
        case T::ctPattern: {
            Pattern_Rec p;
            p.Number = ds.Value(QStringLiteral("PatternTypeId")).toInt();
            p.Size = ds.Value(QStringLiteral("PatternSize")).toDouble();
            p.Background = TColor(ds.Value(QStringLiteral("Background")).toLongLong());
            p.Foreground = TColor(ds.Value(QStringLiteral("Foreground")).toLongLong());
            p.Thickness = ds.Value(QStringLiteral("PatternThick")).toInt();
            line += PatternRecToStr(p);
            break;
        }
        case T::ctMemo: {
            // A memo has to fit on one line, so its lines are joined by blanks; setField splits at
            // blanks again. The lines "A" and "B" are written as "A B" and come back as two lines.
            QStringList words = SplitLines(ds.Value(i).toString());
            line += valueText(words.join(QLatin1Char(' ')), T::ctString);
            break;
        }
        default:
            line += valueText(ds.Value(i), f.Type);
        }
    }
    return line.mid(1);
}

// Reading: counts the numbers that could not be read.
class TTabReader {
    // Skip leaves the field alone, Numbered fills it from the row counter without using up any
    // text, and Value takes the next piece of the line.
    enum TPlan { Skip, Numbered, Value };

public:
    TTabReader(TCustomMiscTable &table, TLookupDataSet &ds) : fTable(table), fDs(ds) {}
    // Read by LoadFromTab once the rows are in, to tell the user. A polyline line adds at most
    // one, even if both coordinates are bad.
    int Errors = 0;

    void ReadLines(const QStringList &lines)
    {
        // What each field takes, decided once rather than per line.
        std::vector<TPlan> plan;
        for (int i = 0; i < fDs.FieldCount(); ++i) {
            const TLookupField &f = fDs.Field(i);
            // Calculated is tested before the numbering, so a calculated "SortOrder" is skipped
            // while its "Index" receives the number.
            plan.push_back(isSystemField(f, i) || f.Calculated ? Skip : (isNumberedField(fDs, i) ? Numbered : Value));
        }
        // Counts inserted rows from 0. Skipped lines do not advance it, so the numbers have no
        // gaps.
        int number = 0;
        for (const QString &raw : lines) {
            const QString upper = raw.toUpper();
            if (raw.trimmed().isEmpty() || upper.contains(QStringLiteral("POLY")))
                continue;
            // A copy, because CutField takes the values off the front one after another while the
            // list of lines stays as it is.
            QString line = raw;
            const QChar sep = line.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(' ');
            fDs.Insert();
            // Insert may leave the dataset in another state; setting values or posting then would
            // not concern a new row, so the line is passed over.
            if (fDs.State() != TDataSetState::dsInsert)
                continue;
            for (int i = 0; i < int(plan.size()); ++i) {
                if (plan[i] == Skip)
                    continue;
                if (plan[i] == Numbered)
                    fDs.SetValue(i, number);
                else
                    setField(i, CutField(line, sep));
            }
            ++number;
            fDs.Post();
        }
    }

    void ReadPolyline(const QStringList &lines)
    {
        // Start means a header was just seen: the next readable point only becomes the beginning
        // of a line and makes no row. Points (0,0), (1,0), (1,1) after a header give two rows,
        // (0,0)-(1,0) and (1,0)-(1,1), and a new header keeps the last point of one line from
        // being joined to the next.
        enum { None, Start, Inside } state = None;
        double px = 0;
        double py = 0;
        // Runs on across all polylines of the file, so the rows are numbered 1, 2, 3 without
        // restarting at a header.
        int number = 0;
        for (const QString &raw : lines) {
            // Upper case makes the header test independent of case and does no harm to numbers, as
            // "1e5" and "1E5" both read.
            const QString line = raw.trimmed().toUpper();
            if (line.isEmpty() || line.startsWith(QLatin1Char(':')))
                continue;
            if (line.contains(QStringLiteral("POLYLINE"))) {
                state = Start;
                continue;
            }
            QString rest = line;
            const QString xs = CutField(rest, QLatin1Char('\t'));
            const QString ys = CutField(rest, QLatin1Char('\t'));
            double x = 0;
            double y = 0;
            // A bad point is left out and the state and last point are kept, so the next good
            // point is joined to the last good one, or begins the line if none came yet.
            if (!ReadTabFloat(xs, x) || !ReadTabFloat(ys, y)) {
                ++Errors;
                continue;
            }
            if (state == Start) {
                state = Inside;
            } else {
                fDs.Insert();
                fDs.SetValue(kSortOrder, ++number);
                fDs.SetValue(QStringLiteral("X1"), px);
                fDs.SetValue(QStringLiteral("Y1"), py);
                fDs.SetValue(QStringLiteral("X2"), x);
                fDs.SetValue(QStringLiteral("Y2"), y);
                fDs.Post();
            }
            px = x;
            py = y;
        }
    }

private:
    // Composite types are handled before the test for an empty value, so an empty cell of theirs
    // still goes through its parser and sets the parts. Only the simple types below turn an empty
    // text into a null cell.
    void setField(int i, const QString &value)
    {
        const TLookupField &f = fDs.Field(i);
        switch (f.Type) {
        case T::ctSymbol: {
            const TSymbolRec s = StrToSymbolRec(value, QLatin1Char('/'));
            setIfPresent("SymbolTypeId", s.Number());
            setIfPresent("Color", qint64(s.Color()));
            return;
        }
        case T::ctLine: {
            const LType l = StrToLType(value);
            setIfPresent("LineStyle", int(l.Style));
            setIfPresent("LineWidth", l.Width);
            setIfPresent("LineColor", qint64(l.Color));
            return;
        }
        case T::ctPattern: {
            const Pattern_Rec p = StrToPatternRec(value);
            setIfPresent("PatternTypeId", p.Number);
            setIfPresent("PatternSize", p.Size);
            setIfPresent("Background", qint64(p.Background));
            setIfPresent("Foreground", qint64(p.Foreground));
            setIfPresent("PatternThick", p.Thickness);
            return;
        }
        case T::ctMemo:
            // Empty pieces are dropped, so several blanks in a row do not make empty lines in the
            // memo.
            fDs.SetValue(i, value.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QStringLiteral("\r\n")));
            return;
        default:
            break;
        }
        // An empty value is an empty cell, as it was written.
        if (value.isEmpty()) {
            fDs.SetValue(i, QVariant());
            return;
        }
        switch (f.Type) {
        case T::ctFloat: {
            double number = 0;
            if (!ReadTabFloat(value, number)) {
                StatusMessage(QStringLiteral("Problem parsing \"%1\" into the field %2.").arg(value, f.FieldName));
                ++Errors;
                // ReadTabFloat may have changed the number before it failed, as with an
                // overflowing "1e999", so it is set back to 0. The row itself is kept.
                number = 0;
            }
            fDs.SetValue(i, number);
            return;
        }
        case T::ctBoolean:
            fDs.SetValue(i, IsTrueText(value));
            return;
        case T::ctDate:
            fDs.SetValue(i, DbDateTime(value));
            return;
        default:
            if (IsTextColumn(f.Type))
                fDs.SetValue(i, value);
            else
                fDs.SetValue(i, StrToIntDefClean(value, 0));
        }
    }
    void setIfPresent(const char *name, const QVariant &value)
    {
        // A composite column's parts are looked up by name, and a part the dataset does not have
        // is passed over instead of failing the import.
        const int i = fDs.FieldIndex(QLatin1String(name));
        if (i >= 0)
            fDs.SetValue(i, value);
    }

    TCustomMiscTable &fTable;
    TLookupDataSet &fDs;
};

} // namespace

namespace {

// Digits, an optional sign, at most one "." and an optional exponent, blanks
// around: the invariant form our own files hold.
bool isInvariantNumber(QStringView text)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    while (n > i && text[n - 1] == QLatin1Char(' '))
        --n;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    // A sign or a point alone, such as "-" or ".", is not a number.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        int exponent = 0;
        for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
            ++exponent;
        if (exponent == 0)
            return false;
    }
    // Anything left over, such as the rest of "1 000" after the blank, makes the text fail.
    return i == n;
}

} // namespace

// The invariant form is tried first, so "1.5" means the same under every locale; other forms, such
// as "1,5", are left to the local settings. Once a text has the invariant form, a failure is final
// and the local reading is not tried. Use the value only when the result is true.
bool ReadTabFloat(const QString &text, double &value)
{
    if (isInvariantNumber(text)) {
        bool ok = false;
        value = text.trimmed().toDouble(&ok);
        return ok;
    }
    // NaN serves as the default because no ordinary number can be mistaken for it; a default of 0
    // would hide a failure behind a real zero.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double local = StrToFloatDefLocal(text, nan);
    if (std::isnan(local))
        return false;
    value = local;
    return true;
}

QString TabFloatText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// ---- TFileDataLoader ----------------------------------------------------------

void TFileDataLoader::LoadTableDefinition(const QString &name)
{
    if (name.trimmed().isEmpty())
        throw EDbError(QStringLiteral("No table specified to load."));
    // The name serves as the file path from here on: OpenTable reads from it and SaveTable writes
    // to it. It is stored before the dataset is built and made active.
    fOwner.fSourceTableName = name;
    fOwner.fProjectTablesId = -1;
    fOwner.buildDataSet(true);
    fOwner.fDataSet->SetActive(true);
}

void TFileDataLoader::OpenTable()
{
    LoadFromTab(fOwner.fSourceTableName, QLatin1Char('\t'));
    fOwner.fDataSet->First();
}

void TFileDataLoader::SaveTable()
{
    QString name = fOwner.fSourceTableName;
    if (!name.isEmpty() && FileNameStart(name) == 0) {
        name = QDir(GetTempFolder()).filePath(name);
        // The full path is stored back, so that later loads and saves go to the same file in the
        // temporary folder.
        fOwner.fSourceTableName = name;
    }
    // Compares the file name without its folder, since the temporary folder may just have been put
    // in front. An empty name or the mask "*.tab" means there is no file yet, and nothing is
    // saved.
    if (name.isEmpty() || ExtractFileName(name).compare(QStringLiteral("*.tab"), Qt::CaseInsensitive) == 0)
        return;
    SaveAsTab(name, QLatin1Char('\t'));
}

// ---- TDataLoader: files and copies ------------------------------------------------

void TDataLoader::LoadFromTab(const QString &fileName, QChar delimiter)
{
    Q_UNUSED(delimiter); // each line says its own: a tab when it has one, else blanks
    TLookupDataSet *ds = fOwner.fDataSet.get();
    if (!ds)
        throw EDbError(QStringLiteral("The Dataset has not been created."));
    if (!QFileInfo(fileName).isFile())
        throw Exception(QStringLiteral("The file does not exist \r\n") + fileName);
    QString text;
    QString why;
    if (!ReadTextFile(fileName, text, &why))
        throw Exception(QStringLiteral("Could not read \"%1\": %2").arg(fileName, why));
    const QStringList lines = SplitLines(text);
    bool polyline = false;
    // One header anywhere makes the whole file a polyline file; the two forms are not mixed within
    // a load.
    for (const QString &line : lines)
        if (line.toUpper().contains(QStringLiteral("POLYLINE"))) {
            polyline = true;
            break;
        }
    // Everything is checked before a row goes: a file that cannot be taken leaves
    // the table as it was.
    if (polyline && !isXyPair(fOwner.fTableType)) {
        // Shows a message and returns normally, so the caller gets no exception for this case.
        ShowErrorMessage(QStringLiteral("\"Polyline:\" style files can only be imported into XY Pair Tables."), 0);
        return;
    }

    TDbConnection *conn = fOwner.fConnection;
    std::optional<TDbTransaction> transaction;
    if (conn) {
        RefuseReadOnly(*conn, QStringLiteral("the table \"%1\"").arg(fOwner.fSourceTableName));
        if (!ds->Active())
            OpenTable();
        transaction.emplace(*conn);
    }
    TTabReader reader(fOwner, *ds);
    try {
        // The table name is "t" plus at most 20 characters of the type name, so a type name of 25
        // characters gives a table name of 21. SaveAsTable builds it the same way, and the two
        // must stay alike. The id limits the deletion to the rows of this one table.
        if (conn)
            conn->Execute(QStringLiteral("DELETE FROM %1 WHERE {id ProjectTablesId} = :id")
                              .arg(conn->Quote(QStringLiteral("t") + fOwner.TableTypeName().left(20))),
                          {{QStringLiteral("id"), fOwner.fProjectTablesId}});
        if (!ds->Active())
            ds->SetActive(true);
        // The rows in memory go together with the stored ones; keeping them would mix the old rows
        // with the imported ones.
        ds->ClearRows();
        if (polyline)
            reader.ReadPolyline(lines);
        else
            reader.ReadLines(lines);
        if (transaction)
            transaction->Commit();
    } catch (...) {
        if (transaction) {
            // Ending the transaction has to come before the reload, or OpenTable would read the
            // half-imported state.
            transaction.reset();
            // The rows in memory follow the table again, which the rollback kept.
            try {
                OpenTable();
            } catch (...) {
            }
        }
        throw;
    }
    ds->First();
    // Reported after the commit: parsing errors do not undo the import, and the rows that were
    // read stay.
    if (reader.Errors > 0)
        ShowInfoMessage(QStringLiteral("\r\nThere were %1 parsing errors.  ").arg(reader.Errors), 0);
}

// Without a dataset it returns false silently; a failed save, or a standard exception on the way,
// also shows a message with the reason.
bool TDataLoader::SaveAsTab(const QString &fileName, QChar delimiter)
{
    TLookupDataSet *ds = fOwner.fDataSet.get();
    if (!ds)
        return false;
    QString reason;
    bool ok = false;
    // The loop moves the cursor because rowLine reads the current row. The position is put back
    // after a failure as well.
    const int current = ds->RecNo();
    try {
        // The whole text is built before anything is written, so an exception while formatting a
        // row leaves an existing file untouched. An empty dataset gives empty contents.
        QByteArray bytes;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            bytes += rowLine(*ds, delimiter).toUtf8();
            bytes += "\r\n";
        }
        const TSaveResult result = SaveFileBytes(fileName, bytes);
        ok = result.Ok;
        reason = result.Error;
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    ds->SetRecNo(current);
    if (!ok)
        ShowErrorMessage(QStringLiteral("Could not save \"%1\" as a tab file.\r%2\rCurrent folder is: %3")
                             .arg(fileName, reason, QDir::currentPath()),
                         0);
    return ok;
}

void TDataLoader::SaveAsTable(const QString &newName, TDbConnection *conn)
{
    if (!conn)
        throw EDbError(QStringLiteral("No database connected."));
    // The same name is allowed on a different connection. Without this check the deletion below
    // would remove the stored rows of the very table being copied.
    if (conn == fOwner.fConnection && newName.compare(fOwner.fSourceTableName, Qt::CaseInsensitive) == 0)
        throw Exception(QStringLiteral("Table cannot overwrite itself."));
    TLookupDataSet *source = fOwner.fDataSet.get();
    if (!source)
        throw EDbError(QStringLiteral("The Dataset has not been created."));
    RefuseReadOnly(*conn, QStringLiteral("the table \"%1\"").arg(newName));

    std::unique_ptr<TCustomMiscTable> target = TMTableMaker::CreateTable(fOwner.fTableType);
    target->LoadTableDefinition(newName, conn);
    if (!target->DataSet())
        throw Exception(QStringLiteral("Could not load table \"%1\" (type \"%2\")").arg(newName, target->TableTypeName()));
    // The target is opened before the transaction begins, and its own id is then used to delete
    // its previous rows.
    target->Open();
    TLookupDataSet &ds = *target->DataSet();

    // Target field -> source field, by name: the same kind has the same columns,
    // and an older source table's "Index" has no place in the copy.
    QList<int> from;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TLookupField &f = ds.Field(i);
        // A negative entry leaves the target field unset. This also covers a column the source
        // does not have.
        from.append(isSystemField(f, i) || isNumberedField(ds, i) || f.Calculated ? -1
                                                                                  : source->FieldIndex(f.FieldName));
    }
    const int sort = ds.FieldIndex(kSortOrder);
    {
        // The deletion and the new rows are committed together; an exception leaves this block
        // before Commit is reached.
        TDbTransaction transaction(*conn);
        conn->Execute(QStringLiteral("DELETE FROM %1 WHERE {id ProjectTablesId} = :id")
                          .arg(conn->Quote(QStringLiteral("t") + target->TableTypeName().left(20))),
                      {{QStringLiteral("id"), target->ProjectTablesId()}});
        ds.ClearRows();
        int number = 0;
        // Source rows are read by position, in their current order in memory.
        for (int p = 0; p < source->RecordCount(); ++p) {
            ds.Insert();
            if (ds.State() != TDataSetState::dsInsert)
                continue;
            for (int i = 0; i < from.size(); ++i)
                if (from[i] >= 0)
                    ds.SetValue(i, source->ValueAt(p, from[i]));
            if (sort >= 0 && !ds.Field(sort).Calculated)
                ds.SetValue(sort, ++number);
            ds.Post();
        }
        transaction.Commit();
    }
    // The source ends on its first row, not on the one that was current before the call.
    source->First();
}

} // namespace wm
