/*
 * Keeps a most-recent-first list of paths in memory and mirrors it to a text file. The
 * constructors fill it through LoadEntries, which also drops stale and repeated entries; AddFile
 * reorders it and ends in Save, which rewrites the whole file. Failures surface as EInOutError,
 * and NoteFile and SaveOrWarn turn them into a warning.
 */
#include "foundation/history_list.h"

#include "foundation/exceptions.h"
#include "platform/file_saver.h"
#include "foundation/message_service.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QFileInfo>

namespace wm {

namespace {

// The path is tried as stored, then with its backslashes turned, so data\log matches data/log; the
// list entry itself is not rewritten.
bool entryExists(const QString &entry, bool folder)
{
    if (entry.isEmpty())
        return false;
    const auto exists = [folder](const QString &path) {
        const QFileInfo info(path);
        return folder ? info.isDir() : info.isFile();
    };
    // Lists written on Windows hold backslashes.
    return exists(entry) || (entry.contains(QLatin1Char('\\')) && exists(QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/'))));
}

// The list is a convenience beside the work it records: not written, it only warns.
void warnNotWritten(const Exception &e)
{
    AskUser(TMsgDlgType::mtWarning, QString(), e.Message(), mbOK);
}

} // namespace

THistoryList::THistoryList(int maxCount, TNotifyEvent onClick, const QString &histFile, TEntryKind kind)
    : FMaxCount(maxCount), FOnClick(std::move(onClick)), FHistFile(histFile)
{
    // Called with the kind instead of going through the virtual Load, which during this
    // constructor would not reach a derived class's override.
    LoadEntries(true, kind);
}

THistoryList::THistoryList(int maxCount, TNotifyEvent onClick, const QString &histFile)
    : THistoryList(maxCount, std::move(onClick), histFile, TEntryKind::Files)
{
}

THistoryList::THistoryList(const QString &histFile) : THistoryList(16, TNotifyEvent(), histFile, TEntryKind::Files) {}

void THistoryList::AddFile(const QString &fileName)
{
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems.at(i).compare(fileName, Qt::CaseInsensitive) == 0) {
            // A match keeps the spelling already stored.
            FItems.move(i, 0);
            Save();
            return;
        }
    }
    FItems.prepend(fileName);
    // A MaxCount of 0 or less empties the list; the isEmpty test ends the loop for a negative one,
    // and Save then leaves the file alone.
    while (!FItems.isEmpty() && FItems.size() > FMaxCount)
        FItems.removeLast();
    Save();
}

void THistoryList::NoteFile(const QString &fileName)
{
    try {
        AddFile(fileName);
    } catch (const Exception &e) {
        // The list in memory has already changed by now; only the file lags behind.
        warnNotWritten(e);
    }
}

void THistoryList::SaveOrWarn()
{
    try {
        Save();
    } catch (const Exception &e) {
        warnNotWritten(e);
    }
}

void THistoryList::Load(bool testFileExists) { LoadEntries(testFileExists, TEntryKind::Files); }

void THistoryList::LoadEntries(bool testExists, TEntryKind kind)
{
    if (FHistFile.isEmpty() || !QFileInfo::exists(FHistFile))
        return;
    QFile file(FHistFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Unable to read the recent-file list \"%1\". %2").arg(FHistFile, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Unable to read the recent-file list \"%1\". %2").arg(FHistFile, file.errorString()));
    // Assigned only after a complete read, so a failed read keeps the entries already held.
    FItems = SplitLines(DecodeText(bytes));
    if (!testExists)
        return;
    const bool folders = kind == TEntryKind::Folders;
    // Runs from the end, so a removal shifts no index still to be visited. Of A, b, a the last
    // matches the first and goes.
    for (qsizetype i = FItems.size() - 1; i >= 0; --i) {
        bool drop = !entryExists(FItems.at(i), folders);
        for (qsizetype j = 0; !drop && j < i; ++j)
            drop = FItems.at(j).compare(FItems.at(i), Qt::CaseInsensitive) == 0;
        if (drop)
            FItems.removeAt(i);
    }
}

void THistoryList::Save()
{
    if (FItems.isEmpty())
        return;
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : std::as_const(FItems)) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    const TSaveResult saved = SaveFileBytes(FHistFile, bytes);
    if (!saved.Ok)
        throw EInOutError(QStringLiteral("Unable to write the recent-file list \"%1\". %2").arg(FHistFile, saved.Reason));
}

THistoryPathList::THistoryPathList(int maxCount, TNotifyEvent onClick, const QString &histFile)
    : THistoryList(maxCount, std::move(onClick), histFile, TEntryKind::Folders)
{
}

THistoryPathList::THistoryPathList(const QString &histFile)
    : THistoryList(16, TNotifyEvent(), histFile, TEntryKind::Folders)
{
}

void THistoryPathList::Load(bool) { LoadEntries(true, TEntryKind::Folders); }

} // namespace wm
