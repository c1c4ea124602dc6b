/*
 * Keeps one JSON record and one lock file for a file set, and finishes or cleans up sets whose
 * process has died. The constructor takes the lock, Staging writes the list of targets, Committing
 * replaces it with the staged and target pairs, and the destructor removes both files.
 * CompleteKilledFileSets tries the locks it finds without waiting: getting one shows that no owner
 * is left, so complete can replay the record. A journal without a lock turns its methods into
 * no-ops.
 */
#include "platform/file_set_journal.h"

#include "platform/file_saver.h"
#include "platform/known_folders.h"
#include "platform/output_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wm {
namespace {

std::function<bool()> gDieHere;

QString journalFolder()
{
    const QString folder = KnownFolderPath(TKnownFolder::LocalAppData);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("Dunmarch/Welmora/FileSets/");
}

// Cuts the five characters of ".json", so "4021-1-0009f3ab.json" becomes "4021-1-0009f3ab.lock".
// The name passed in must end in a suffix of that length.
QString lockOf(const QString &journal) { return journal.chopped(5) + QStringLiteral(".lock"); }

// The lock of a record, taken without waiting; -1 while its set lives.
int takeLock(const QString &lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // The lock belongs to this open of the file, so a second open conflicts with it even inside
    // the same process, and a live set of this program is skipped too. O_CLOEXEC above keeps a
    // program started from here from holding the lock on.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool exists(const QString &path)
{
    // lstat looks at the name itself, so a symbolic link counts as present even when it points
    // nowhere.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The rest of a dead set's commit, or the cleaning of what it staged.
void complete(const QJsonObject &record)
{
    // Only this state says that the new files are complete. Anything else, including the empty
    // object an unreadable record parses to, goes to the clean-up below, which does nothing
    // without targets.
    if (record.value(QLatin1String("state")).toString() == QLatin1String("committing")) {
        QStringList written;
        const QJsonArray files = record.value(QLatin1String("files")).toArray();
        for (const QJsonValue &value : files) {
            const QJsonObject file = value.toObject();
            const QString staged = file.value(QLatin1String("staged")).toString();
            const QString target = file.value(QLatin1String("target")).toString();
            if (staged.isEmpty() || target.isEmpty())
                continue;
            // Gone: it took its name before the program died.
            if (exists(staged))
                ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData());
            // Listed also when the staged file was already gone, so that targets renamed before
            // the death still count as part of the new output.
            written << target;
        }
        // The earlier files kept aside until every new one was in place.
        for (const QString &target : written)
            RemoveSaveLeftovers(target);
        const QString output = record.value(QLatin1String("output")).toString();
        if (!output.isEmpty())
            ReplaceEarlierOutput(output, written);
        return;
    }
    for (const QJsonValue &target : record.value(QLatin1String("targets")).toArray())
        if (const QString path = target.toString(); !path.isEmpty())
            RemoveSaveLeftovers(path);
}

} // namespace

TFileSetJournal::TFileSetJournal()
{
    // Without a folder fLock stays -1, which the other methods take as "no journal".
    const QString folder = journalFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    static std::atomic<int> counter{0};
    // The process id separates programs, the counter separates sets within one, and the random
    // part covers a process id used again after a crash.
    const QString base = folder + QStringLiteral("%1-%2-%3")
                                      .arg(::getpid())
                                      .arg(++counter)
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The lock is held before any record exists, so a scan cannot mistake a set that is just
    // starting for a dead one.
    fLock = takeLock(base + QStringLiteral(".lock"));
    if (fLock >= 0)
        fFile = base + QStringLiteral(".json");
}

TFileSetJournal::~TFileSetJournal()
{
    if (fLock < 0)
        return;
    // Both files go while the lock is still held, and the record first, so a scan cannot claim and
    // replay a set that ended normally.
    QFile::remove(fFile);
    QFile::remove(lockOf(fFile));
    ::close(fLock);
}

void TFileSetJournal::Staging(const QStringList &targets)
{
    if (fLock < 0)
        return;
    const QJsonObject record{{QLatin1String("state"), QLatin1String("staging")},
                             {QLatin1String("targets"), QJsonArray::fromStringList(targets)}};
    SaveFileBytes(fFile, QJsonDocument(record).toJson(QJsonDocument::Compact));
}

void TFileSetJournal::Committing(const QString &output, const std::vector<std::pair<QString, QString>> &stagedToTarget)
{
    if (fLock < 0)
        return;
    QJsonArray files;
    for (const auto &[staged, target] : stagedToTarget)
        files.append(QJsonObject{{QLatin1String("staged"), staged}, {QLatin1String("target"), target}});
    // SaveFileBytes swaps the whole file, so a later scan finds either the staging record or this
    // one, not a mixture.
    const QJsonObject record{{QLatin1String("state"), QLatin1String("committing")},
                             {QLatin1String("output"), output},
                             {QLatin1String("files"), files}};
    // Not written, the staging record stands: a death from here on leaves a mix
    // the next start cannot mend, as before there was a record.
    SaveFileBytes(fFile, QJsonDocument(record).toJson(QJsonDocument::Compact));
}

void TFileSetJournal::Die()
{
    if (fLock >= 0)
        ::close(fLock);
    // With -1 here the destructor returns early and leaves the record for CompleteKilledFileSets
    // to find.
    fLock = -1;
}

int CompleteKilledFileSets()
{
    const QString folder = journalFolder();
    if (folder.isEmpty())
        return 0;
    int completed = 0;
    // Lock files are listed too, because a program can die after taking its lock and before
    // writing its record.
    const QStringList entries = QDir(folder).entryList({QStringLiteral("*.json"), QStringLiteral("*.lock")}, QDir::Files);
    for (const QString &name : entries) {
        const bool isRecord = name.endsWith(QLatin1String(".json"));
        const QString journal = folder + (isRecord ? name : name.chopped(5) + QStringLiteral(".json"));
        // A lock without a record is cleaned with the record's own lock.
        if (!isRecord && entries.contains(QFileInfo(journal).fileName()))
            continue;
        const QString lockFile = lockOf(journal);
        const int fd = takeLock(lockFile);
        if (fd < 0)
            continue; // its set lives
        QFile in(journal);
        // A lone lock has no record to open: it is not counted, but its files are still removed
        // below.
        if (in.open(QIODevice::ReadOnly)) {
            complete(QJsonDocument::fromJson(in.readAll()).object());
            in.close();
            ++completed;
        }
        QFile::remove(journal);
        // The record is itself written through a save, so a death during that write can leave a
        // temporary file beside it.
        RemoveSaveLeftovers(journal);
        QFile::remove(lockFile);
        ::close(fd);
    }
    return completed;
}

void SetFileSetDeathForTesting(std::function<bool()> dieHere) { gDieHere = std::move(dieHere); }

bool FileSetDiesHere() { return gDieHere && gDieHere(); }

} // namespace wm
