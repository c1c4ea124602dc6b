/*
 * Turns the rows of one borehole in one sheet's table into data lists, and copies pictures into
 * the project. ReadData looks up the sheet, builds its SELECT with statement, counts the rows and
 * then walks the query. For each row it makes an empty data row and lets the sheet's binders fill
 * it; they call back into Field, SetCell, DateField and CheckKeyword, which work on the query's
 * current row. These calls therefore need a ReadData in progress. The free functions below handle
 * paths and picture files and share no state with the reader.
 */
#include "projectdb/sheet_readers.h"

#include "data/data_module.h"
#include "foundation/dn_files_os.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "platform/file_saver.h"
#include "projectdb/sheet_descriptions.h"
#include "projectdb/type_tables.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace wm {

namespace {

// Settings without a feedback of their own fall back to the status window, so callers always have
// an object to report to.
IJobFeedback &feedbackOf(const TLoaderSettings &settings)
{
    return settings.Feedback ? *settings.Feedback : StatusWindowFeedback();
}

// The sizes are compared first, so files of different length are told apart without reading them.
// A file that can't be opened counts as different.
bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        // With equal sizes both files yield blocks of the same length, 65536 bytes at most, so
        // only the bytes can differ.
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

} // namespace

// Settings, connection and context are held by reference and must outlive the reader. TableList
// starts as null and is set by the caller before ReadData, which uses it to learn whether the type
// table exists.
TDBSheetReader::TDBSheetReader(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context, TWRData kind)
    : fSettings(settings), fConn(conn), fContext(context), fType(kind)
{
}

// Defined here because the header only declares TDBTypeTbl, and its unique_ptr needs the complete
// type to delete it.
TDBSheetReader::~TDBSheetReader() = default;

QString TDBSheetReader::statement(const QString &tableName) const
{
    const TSheetDescription &sheet = *fSheet;
    auto name = [&](const TSheetColumn &c) { return fConn.Quote(c.SampleDate ? fContext.SampleDateColumn : c.Name); };
    QStringList ordered;
    for (const TSheetBinder &binder : sheet.Binders)
        for (const TSheetColumn &c : binder.Columns)
            if (c.Ordered)
                ordered << name(c);
    // A plain sheet has no join, so its ordered columns need no table name before them.
    if (sheet.Shape == TSheetShape::Plain)
        return QStringLiteral("SELECT * FROM %1 WHERE {id BhId} = :BhId ORDER BY %2")
            .arg(fConn.Quote(tableName), ordered.join(QStringLiteral(", ")));

    const QString table = fConn.Quote(sheet.Table);
    const QString type = fConn.Quote(sheet.TypeTable);
    const bool typed = sheet.HasTypeTable(TableList);
    QStringList order;
    // The type's name sorts first so that the rows of one track arrive together. ReadData starts a
    // new list whenever the name changes and would split a track whose rows were scattered.
    if (typed && sheet.ListIsType)
        order << type + QStringLiteral(".{id Name}");
    if (sheet.ByGValue)
        order << type + QLatin1Char('.') + fConn.Quote(fContext.GValueColumn);
    else
        for (const QString &c : std::as_const(ordered))
            order << table + QLatin1Char('.') + c;
    // Without its type table every row has the table's own name.
    const QString from = typed ? QStringLiteral("SELECT %1.*, %2.{id Name} "
                                                " FROM %1 INNER JOIN %2 ON %1.%3=%2.%3 ")
                                     .arg(table, type, fConn.Quote(sheet.TypeColumn))
                               : QStringLiteral("SELECT %1.*, {s %2} as {id Name} "
                                                " FROM %1  ")
                                     .arg(table, sheet.Table);
    return from + QStringLiteral(" WHERE %1.{id BhId} = :BhId "
                                 " ORDER BY %2")
                      .arg(table, order.join(QStringLiteral(", ")));
}

int TDBSheetReader::column(const QString &name)
{
    // Positions are looked up once per query and kept, including the negative one of an absent
    // column, so a large sheet doesn't search by name for every row.
    auto it = fColumns.constFind(name);
    if (it == fColumns.cend())
        it = fColumns.insert(name, qry->IndexOf(name));
    return *it;
}

bool TDBSheetReader::HasField(const QString &name) { return column(name) >= 0; }

QVariant TDBSheetReader::Field(const QString &name)
{
    const int c = column(name);
    if (c < 0)
        throw EDbError(QStringLiteral("%1: Field '%2' not found").arg(fTableName, name));
    return qry->Value(c);
}

void TDBSheetReader::SetCell(TFloatValue &cell, const QString &name)
{
    const QVariant value = Field(name);
    if (value.isNull()) {
        cell.Clear();
    } else if (value.typeId() == QMetaType::QString) {
        // Text in a number column is read as files hold numbers, never in the
        // user's locale.
        cell.USSetValue(value.toString());
    } else {
        // The text is cleared with the number set, so nothing from an earlier value stays beside
        // it.
        cell.SetValue(value.toDouble(), fkReal);
        cell.Decimals = -1;
        cell.Text.clear();
    }
}

double TDBSheetReader::DateField(const QString &name)
{
    // The 0 for a missing date matches the writer's Date, which stores 0 as NULL, so an absent
    // date survives a read and a save.
    const QDateTime date = DbDateTime(Field(name));
    return date.isValid() ? DateTimeToOleDate(date) : 0;
}

void TDBSheetReader::CheckKeyword(const QString &keyword)
{
    // The type table is made at the first keyword and then kept, so the keywords of later rows go
    // to the same object. Only a layer sheet with a type table can have one; others raise.
    if (!TypeTbl) {
        if (fSheet->Shape != TSheetShape::Layer || fSheet->TypeTable.isEmpty())
            throw Exception(fTableName + QStringLiteral(" does not have a type table."));
        TypeTbl = std::make_unique<TDBLayerTbl>(fContext, fConn, fTableName);
    }
    TypeTbl->SetKeyword(keyword);
}

void TDBSheetReader::ReadData(const QString &tableName, int bhId, TWRDataModule &data)
{
    fTableName = tableName;
    fSheet = SheetOf(fType, tableName);
    if (!fSheet)
        return;
    const TSheetDescription &sheet = *fSheet;
    const bool isGrouped = sheet.ListIsType && sheet.HasTypeTable(TableList);
    const QString sql = statement(tableName);
    const QVariantMap params{{QStringLiteral("BhId"), bhId}};

    // The count sizes the lists and the gauge; the statements all end in ORDER BY.
    int total = 0;
    {
        // The sort is cut off at the last ORDER BY because it can't change the count, and some
        // databases refuse it inside a subquery.
        const QString rows = sql.left(sql.lastIndexOf(QStringLiteral(" ORDER BY ")));
        TDbCursor count(fConn, QStringLiteral("SELECT COUNT(*) FROM (%1) {id c}").arg(rows), params);
        if (count.Next())
            total = count.Value(0).toInt();
    }
    // Without rows no list is added, so an empty table leaves data as it was.
    if (total <= 0)
        return;

    IJobFeedback &feedback = feedbackOf(fSettings);
    // Another statement may have its columns in other places, so positions kept from an earlier
    // read must go before the new query is used.
    fColumns.clear();
    qry = std::make_unique<TDbCursor>(fConn, sql, params);
    feedback.Progress(0, total);

    auto readRow = [&]() {
        std::unique_ptr<TBaseData> row = sheet.NewRow();
        for (const TSheetBinder &binder : sheet.Binders)
            binder.Read(*this, *row);
        return row;
    };
    TBaseDataList *target = nullptr;
    QString trackName;
    // The rows of the current track wait here so that every list is sized once
    // with exactly its own rows.
    std::vector<std::unique_ptr<TBaseData>> pending;
    auto flush = [&]() {
        if (!target || pending.empty())
            return;
        target->SetCapacity(target->Count() + int(pending.size()));
        for (std::unique_ptr<TBaseData> &row : pending)
            target->AddData(std::move(row));
        pending.clear();
    };
    if (!isGrouped) {
        target = data.AddNewList(sheet.ListName.isEmpty() ? tableName : sheet.ListName,
                                 sheet.GroupIsTable ? tableName : QString(), fType);
        target->SetCapacity(target->Count() + total);
    }
    const QString trackGroup = sheet.Shape == TSheetShape::Track ? WRDataName(fType) : QString();
    int done = 0;
    while (qry->Next()) {
        if (isGrouped) {
            const QString name = Field(QStringLiteral("Name")).toString();
            // The test for a null target opens a list for the first row even when its name is
            // empty, as trackName starts empty too. Neighbouring names that differ only in case
            // share one list.
            if (!target || name.compare(trackName, Qt::CaseInsensitive) != 0) {
                flush();
                trackName = name;
                target = data.AddNewList(name, trackGroup, fType);
            }
            pending.push_back(readRow());
        } else {
            target->AddData(readRow());
        }
        // With 5000 rows this is reached once, at row 4096. A stop raised here leaves the lists
        // already added in data, while the rows still in pending are dropped.
        if (++done % kRowsPerStep == 0) {
            feedback.Progress(done, total);
            if (feedback.Cancelled())
                throw EZaruroAbort(OperationAbortedText());
        }
    }
    // The loop flushes a track only when the next one begins, so the last track is still waiting
    // here.
    flush();
    qry->Finish();
}

QString FolderWithSlash(QString folder)
{
    // "img\logs" becomes "img/logs/". An empty folder gets no slash, as "/" would turn a relative
    // name into one from the root.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    return folder;
}

int LastPathSeparator(const QString &path)
{
    // Both kinds may be mixed: in "a/b\c.png" the separators are at 1 and 3, and the result is 3.
    return int(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
}

QString CopyImageIn(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile()) {
        ErrorBox(QStringLiteral("No Source"),
                 QStringLiteral("Unable to copy \"%1\" to \"%2\". File does not exist.").arg(source, target));
        return QString();
    }
    const QFileInfo info(target);
    const QString folder = info.path() + QLatin1Char('/');
    // The copies made by earlier reads: name, name_01, name_02 ... up to the
    // first that is missing.
    QString candidate = target;
    // The target itself is tried first, then for "core.png" the names "core_01.png", "core_02.png"
    // and so on. A picture that already lies at the target matches itself and isn't copied again.
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        if (sameContent(source, candidate))
            return QFileInfo(candidate).fileName();
        candidate = folder + info.completeBaseName() + QStringLiteral("_%1").arg(n, 2, 10, QLatin1Char('0')) +
                    (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
    }
    const QString free = NextFreeNumberedName(target, 2);
    const TSaveResult saved = CopyFileThroughSave(source, free);
    if (!saved.Ok) {
        ErrorBox(QStringLiteral("CopyFile Error"),
                 QStringLiteral("Unable to copy \"%1\" to \"%2\". %3").arg(source, free, saved.Error));
        return QString();
    }
    return QFileInfo(free).fileName();
}

} // namespace wm
