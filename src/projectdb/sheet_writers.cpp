/*
 * Saves data lists into the project database, one INSERT per row, and prepares comments and bitmap
 * records for storing. WriteData settles the destination table and the type id, clears the rows
 * being replaced, prepares the statement, then has the sheet's binders fill its parameters for
 * each row. The order matters: a sheet that is left out or has no type id must stop before
 * anything is deleted, and parameters can be bound only after the statement is prepared. A row
 * that fails is logged and counted while the rest go on; only a cancel ends the loop early. State,
 * when given, remembers across lists what was cleared and what was left out.
 */
#include "projectdb/sheet_writers.h"

#include "data/base_data_list.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "projectdb/sheet_descriptions.h"
#include "projectdb/sheet_readers.h"
#include "projectdb/transfer_options.h"
#include "projectdb/type_tables.h"
#include "resources/en_raster_tools.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace wm {

namespace {

void logEntry(TErrorSeverity severity, const QString &caption, const QString &text)
{
    // Without an error object the entry is dropped, so logging can't itself make a save fail.
    if (TErrorObj *reporter = ErrorObj())
        reporter->LogError(severity, caption, text);
}

void report(TErrorSeverity severity, const QString &caption, const QString &text)
{
    if (TErrorObj *reporter = ErrorObj())
        reporter->ReportError(severity, caption, text, 0);
}

QString fold(const QString &text) { return text.toCaseFolded(); }

// One XML character reference at text[pos] ("&...;"); the decoded text and the
// length it takes, or 0 when it is none.
int decodeReference(const QString &text, int pos, QString &out)
{
    // Expects text[pos] to be the "&". The limit of 12 keeps a plain ampersand from being paired
    // with a semicolon much further on. For "&amp;" at 0 the end is 4, the name is "amp" and the
    // length returned is 5.
    const int end = int(text.indexOf(QLatin1Char(';'), pos));
    if (end < 0 || end - pos > 12)
        return 0;
    const QString name = text.mid(pos + 1, end - pos - 1);
    static const QHash<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("apos"), QStringLiteral("'")}};
    if (auto it = named.constFind(name); it != named.cend()) {
        out = *it;
        return end - pos + 1;
    }
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // Both "&#65;" and "&#x41;" give "A". For "&#;" the size test avoids reading past the
        // name, and the empty number then fails to convert, so the text stays as it is.
        const uint code = (name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X')))
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // Zero, surrogate halves and codes beyond Unicode's last one are no characters of their
        // own; such a reference is left undecoded.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        const char32_t c = char32_t(code);
        out = QString::fromUcs4(&c, 1);
        return end - pos + 1;
    }
    return 0;
}

} // namespace

QString DbTableNames(TWRData kind)
{
    // Asked without a table name, so lithology gives the Lithology sheet's table whatever list is
    // being written.
    const TSheetDescription *sheet = SheetOf(kind);
    return sheet ? sheet->Table : QString();
}

void DeleteBoreholeRows(TDbConnection &conn, const QString &table, int bhId, const QString &typeColumn, int typeId)
{
    // No type column means the table is replaced as a whole: every row of the borehole goes.
    if (typeColumn.isEmpty()) {
        conn.Execute(QStringLiteral("DELETE FROM {id %1} WHERE {id BhId} = :BhId").arg(table),
                     {{QStringLiteral("BhId"), bhId}});
        return;
    }
    // Without a track id the delete would take every track of the kind.
    if (typeId <= 0)
        throw Exception(QStringLiteral("No type id for the rows of \"%1\" to be replaced.").arg(table));
    conn.Execute(QStringLiteral("DELETE FROM {id %1} WHERE {id BhId} = :BhId and {id %2} = :TypeId").arg(table, typeColumn),
                 {{QStringLiteral("BhId"), bhId}, {QStringLiteral("TypeId"), typeId}});
}

double RequiredDepth(const TFloatValue &cell)
{
    // Raised from a binder, this fails only the row at hand: writeRows catches it, logs it and
    // goes on with the next.
    if (!cell.IsReal())
        throw Exception(QStringLiteral("Depth must have a value"));
    return cell.Value;
}

double DepthOrDefault(double defaultValue, const TFloatValue &cell) { return cell.IsReal() ? cell.Value : defaultValue; }

QString CleanDbComment(const QString &text)
{
    // The reader ends every line with "<br>" and a line break: the pair is one
    // break, or each save would add an empty line after every line.
    static const QRegularExpression lineBreak(QStringLiteral("<br>(\\r\\n|\\n)?"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString s = text;
    // Breaks are replaced before references are decoded, so "&lt;br&gt;" ends up as the visible
    // text "<br>" and not as a line break. "one<br>" followed by a line break and "two" gives two
    // lines with no empty one between.
    s.replace(lineBreak, QStringLiteral("\r\n"));
    s = s.trimmed();
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        QString decoded;
        const int used = s.at(i) == QLatin1Char('&') ? decodeReference(s, i, decoded) : 0;
        if (used > 0) {
            out += decoded;
            // The loop's own increment takes the last character of the reference. Decoded text
            // isn't scanned again: "&amp;lt;" becomes "&lt;" and stays so.
            i += used - 1;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

bool GetImageSize(const QString &fileName, qint32 &width, qint32 &height)
{
    std::unique_ptr<TDibGraphic> image;
    // A loader that raises is treated like a file that holds no picture. On false, width and
    // height keep the values they had.
    try {
        image = TryLoadGraphicFromFile(fileName);
    } catch (const Exception &) {
        image.reset();
    }
    if (!image || image->Empty())
        return false;
    width = image->Width();
    height = image->Height();
    return true;
}

bool CheckBitmap(const QString &folder, bitmap_type &record, QString &reason)
{
    // The record is changed in place, and reason gathers every remark up to the first that makes
    // further checks pointless. A reason can come with ok still true: reversed depths are switched
    // and merely noted.
    record.ok = true;
    reason.clear();
    if (std::fabs(record.d2 - record.d1) < 1e-6) {
        record.ok = false;
        reason += QStringLiteral("Bitmap interval has no thickness.\r\n");
    }
    if (record.d1 > record.d2) {
        reason += QStringLiteral("Bitmap depths are reversed, depths were switched.\r\n");
        std::swap(record.d1, record.d2);
    }
    const QString path = FolderWithSlash(folder.trimmed()) + record.file_name;
    if (!QFileInfo(path).isFile()) {
        record.ok = false;
        reason += QStringLiteral("Bitmap \"%1\" was not found. \r\n").arg(path);
        return record.ok;
    }
    // The height read here is needed below, both for a footer row that isn't set and for the lower
    // adjusted depth.
    if (!GetImageSize(path, record.width, record.height)) {
        record.ok = false;
        reason += QStringLiteral("Bitmap format not recognized.\r\n");
        return record.ok;
    }
    // Either value stands for no footer, so the log then reaches down to the picture's last row.
    if (record.footer_top == -1 || record.footer_top == 0)
        record.footer_top = record.height;
    // Equal rows give no depth per pixel row: such a row has no place in the log.
    if (record.footer_top == record.header_base) {
        record.ok = false;
        reason += QStringLiteral("Bitmap header and footer rows are equal.\r\n");
        return record.ok;
    }
    // The depths belong to the header and footer rows; this extends them to the picture's edges.
    // With depths 10 and 20, rows 50 and 1050 and a height of 1100, the scale is 0.01 per row,
    // giving 10 - 0.5 = 9.5 and 20 + 0.5 = 20.5.
    const double scale = std::fabs(record.d2 - record.d1) / double(record.footer_top - record.header_base);
    record.d1_adjusted = record.d1 - scale * record.header_base;
    record.d2_adjusted = record.d2 + scale * (record.height - record.footer_top);
    return record.ok;
}

// ---- TDBSheetWriter -----------------------------------------------------------------------

TDBSheetWriter::TDBSheetWriter(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context, TWRData kind)
    : fSettings(settings), fConn(conn), fContext(context), fType(kind)
{
}

TDBSheetWriter::~TDBSheetWriter() = default;

void TDBSheetWriter::WriteData(const QString &tableName, int bhId, TBaseDataList &baseList)
{
    // The kind and table name together choose the sheet, as lithology lists can go to two tables.
    // Without a sheet nothing is written or reported.
    fSheet = SheetOf(fType, tableName);
    if (!fSheet)
        return;
    fGroupName = fSheet->ListIsType ? baseList.TableName : QString();
    fTableName = tableName;
    fBhId = bhId;
    // The count is per list, since one writer may be used for several lists in turn.
    fFailed = 0;
    if (!prepareTable(tableName, bhId))
        return;
    writeRows(baseList);
    if (fFailed > 0)
        report(esWarning, QStringLiteral("Rows Not Saved"),
               QStringLiteral("%1 of %2 rows of \"%3\" were not saved to the table \"%4\"; the log lists each.")
                   .arg(fFailed)
                   .arg(baseList.Count())
                   .arg(baseList.TableName, fDestination));
}

bool TDBSheetWriter::prepareTable(const QString &tableName, int bhId)
{
    const TSheetDescription &sheet = *fSheet;
    const bool track = sheet.Shape == TSheetShape::Track;
    if (!sheet.Note.isEmpty())
        report(esWarning, sheet.NoteCaption, sheet.Note);
    // Only a track goes to the table it was asked for; other shapes are written to the sheet's own
    // table.
    fDestination = track ? tableName : sheet.Table;
    const bool typed = sheet.ListIsType && sheet.HasTypeTable(TableList);
    int typeId = 0;
    if (typed) {
        QString dbName;
        // Leaving here, before clearOnce, keeps the rows the project already has for a sheet that
        // isn't written.
        if (!includeField(fGroupName, dbName)) {
            // The options leave out a sheet whose name is no track or type of the
            // project yet unless it is mapped there: its data goes nowhere.
            const QString page = TrackPageCaption(fType);
            const QString why =
                QStringLiteral("The %1 sheet \"%2\" was not written: it is not ticked%3 (a sheet whose name is "
                               "not yet a track of the project is left out until it is mapped to one there).")
                    .arg(WRDataName(fType), fGroupName,
                         page.isEmpty() ? QStringLiteral(" in the transfer options")
                                        : QStringLiteral(" on the \"%1\" page of the transfer options").arg(page));
            logEntry(esWarning, QStringLiteral("Sheet Left Out"), why);
            if (State)
                State->LeftOut << why;
            return false;
        }
        // An image list is stored, and named in the log, under its name in the project.
        if (!track)
            fGroupName = dbName;
        logEntry(esInformation, QStringLiteral("Saving Data"),
                 QStringLiteral("The track \"%1\" saved to %2.").arg(fGroupName, WRDataName(fType)));
        // Raises when no id can be had. That is outside the row loop, so the whole list is given
        // up, and it happens before any old row is deleted.
        typeId = TypeIdOf(dbName);
    } else {
        logEntry(esInformation, QStringLiteral("Saving Data"),
                 QStringLiteral("Saving data from \"%1\" saved to the table \"%2\".").arg(fTableName, fDestination));
    }
    // Only tracks are cleared by type. For other tables, images with types included, the first
    // list clears all of the borehole's rows, and later lists add to what was just written.
    clearOnce(fDestination, track ? sheet.TypeColumn : QString(), typeId);
    // A writer kept for the next list of its table runs the statement it has.
    if (cmd && fPreparedTyped == typed)
        fBound.clear();
    else
        prepare(insertStatement(typed));
    fPreparedTyped = typed;
    // These come after prepare, which empties fBound and makes a new command. They are the same
    // for every row, so they are bound once and not by the binders.
    Bind(QStringLiteral("BhId"), bhId);
    if (typed)
        Bind(QStringLiteral("TypeId"), typeId);
    return true;
}

// Columns and parameters are added in pairs, so the two lists stay in step. Each binder must bind
// by the Param names its columns declare, as those are the names in the statement.
QString TDBSheetWriter::insertStatement(bool typed) const
{
    QStringList columns{QStringLiteral("{id BhId}")};
    QStringList params{QStringLiteral(":BhId")};
    if (typed) {
        columns << fConn.Quote(fSheet->TypeColumn);
        params << QStringLiteral(":TypeId");
    }
    for (const TSheetBinder &binder : fSheet->Binders)
        for (const TSheetColumn &c : binder.Columns) {
            columns << fConn.Quote(c.SampleDate ? fContext.SampleDateColumn : c.Name);
            params << QLatin1Char(':') + c.Param;
        }
    // The track statements have always had no blanks inside their parentheses.
    const QString pad = fSheet->Shape == TSheetShape::Track ? QString() : QStringLiteral(" ");
    return QStringLiteral("INSERT INTO %1 (%2%3%2) \nVALUES (%4) ")
        .arg(fConn.Quote(fDestination), pad, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

void TDBSheetWriter::writeRows(TBaseDataList &list)
{
    IJobFeedback &feedback = fSettings.Feedback ? *fSettings.Feedback : StatusWindowFeedback();
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        QString problem;
        try {
            bool write = true;
            // The first binder to refuse a row ends it; the remaining ones aren't asked.
            for (const TSheetBinder &binder : fSheet->Binders)
                if (!binder.Write(*this, *list.GetData(i))) {
                    write = false;
                    break;
                }
            if (write) {
                // A statement that couldn't be prepared is raised here for each row, so every row
                // is logged and counted with the database's own message.
                if (!cmd)
                    throw EDbError(fPrepareError);
                cmd->Execute();
            } else {
                // Counted but not logged again, as the binder has already said why.
                ++fFailed;
            }
        } catch (const EZaruroAbort &) {
            // A cancel must leave the loop and not be taken for the failure of one row.
            throw;
        } catch (const Exception &e) {
            problem = e.Message();
        } catch (const EDbError &e) {
            problem = e.Message();
        }
        if (!problem.isEmpty()) {
            ++fFailed;
            if (fType == wrLithology) {
                QString values;
                // For lithology the log shows the values bound so far, which is what fBound is
                // kept for.
                for (auto it = fBound.cbegin(); it != fBound.cend(); ++it)
                    values += QStringLiteral("Name=%1 - Value=%2 \r\n").arg(it.key(), it.value().toString());
                logEntry(esInformation, QStringLiteral("Could not save record ") + problem, values);
            } else {
                logEntry(esWarning, QStringLiteral("Error saving %1 record").arg(DbTableNames(fType)), problem);
            }
        }
        // Asked after every kRowsPerStep rows, so a shorter list runs to its end without the
        // question.
        if ((i + 1) % kRowsPerStep == 0 && feedback.Cancelled())
            throw EZaruroAbort(OperationAbortedText());
    }
}

void TDBSheetWriter::prepare(const QString &sql)
{
    cmd.reset();
    fPrepareError.clear();
    fBound.clear();
    try {
        // The error is kept instead of raised, so that it is reported through the rows that can't
        // be saved.
        cmd = std::make_unique<TDbCommand>(fConn, sql);
    } catch (const EDbError &e) {
        fPrepareError = e.Message();
    }
}

void TDBSheetWriter::Bind(const QString &name, const QVariant &value)
{
    // Noted even when there is no command, so the log can still show what the row held.
    fBound.insert(name, value);
    if (cmd)
        cmd->Bind(name, value);
}

QVariant TDBSheetWriter::Number(const TFloatValue &cell, const QString &column)
{
    // A number is passed on and an empty cell becomes NULL silently. Other text also becomes NULL
    // but is logged; the row is still written and doesn't count as failed.
    if (cell.IsReal())
        return cell.Value;
    if (!cell.IsEmpty())
        logEntry(esWarning, QStringLiteral("Error saving %1 record").arg(DbTableNames(fType)),
                 QStringLiteral("The value \"%1\" of the column \"%2\" is not a number; it was saved empty.")
                     .arg(cell.Text, column));
    return QVariant();
}

QVariant TDBSheetWriter::Date(double days) const
{
    // No date is stored as none, not as the last days of 1899.
    if (days == 0 || std::isnan(days))
        return QVariant();
    return fConn.DateTimeValue(OleDateToDateTime(days));
}

int TDBSheetWriter::TypeIdOf(const QString &name)
{
    // Uses fSheet and fDestination, so WriteData must have set them first. The type table is made
    // once and kept for later lists of this writer.
    if (!TypeTbl) {
        if (fSheet->Shape == TSheetShape::Track)
            TypeTbl = std::make_unique<TDBTrackTbl>(fContext, fConn, fDestination);
        else if (!fSheet->TypeTable.isEmpty())
            TypeTbl = std::make_unique<TDBLayerTbl>(fContext, fConn, fDestination);
        else
            throw Exception(fTableName + QStringLiteral(" does not have a type table."));
    }
    const int id = TypeTbl->GetTypeId(name);
    if (id <= 0)
        throw Exception(QStringLiteral("No type row \"%1\" could be had in \"%2\".").arg(name, TypeTbl->TypeTableName()));
    return id;
}

void TDBSheetWriter::LogRow(bool warning, const QString &caption, const QString &text)
{
    logEntry(warning ? esWarning : esInformation, caption, text);
}

bool TDBSheetWriter::includeField(const QString &name, QString &dbName)
{
    // Without a callback every sheet is included under its own name. With one, the callback
    // decides and supplies the name used in the project.
    if (fCheckIncludeField)
        return fCheckIncludeField(fType, name, dbName);
    dbName = name;
    return true;
}

void TDBSheetWriter::clearOnce(const QString &table, const QString &typeColumn, int typeId)
{
    // Without State, or for a borehole new to the project, nothing is deleted.
    if (!State || !State->ExistingBorehole)
        return;
    // For a track the key is the table and the type id, such as "point", a line feed and "5", so
    // each track is cleared separately. Otherwise it is the table alone. Folding makes "Point" and
    // "POINT" one key.
    const QString key = fold(table) + (typeColumn.isEmpty() ? QString() : QStringLiteral("\n%1").arg(typeId));
    if (State->Cleared.contains(key))
        return;
    DeleteBoreholeRows(fConn, table, fBhId, typeColumn, typeId);
    // Entered only after the delete has succeeded; if it raises, the table doesn't count as
    // cleared. Without this entry a second list for the same table would delete the rows of the
    // first.
    State->Cleared.insert(key);
}

} // namespace wm
