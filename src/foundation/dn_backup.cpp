#include "foundation/dn_backup.h"

#include "foundation/dna.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "platform/file_saver.h"
#include "platform/known_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <exception>

#include <unistd.h>

namespace wm {

namespace {

const char kNoBackupName[] = "Could not make a file backup name";

// The file name without folder split at its last dot: ("Well", ".ldat8").
void splitName(const QString &fileName, QString &name, QString &ext)
{
    const QString base = QFileInfo(fileName).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    name = dot < 0 ? base : base.left(dot);
    ext = dot < 0 ? QString() : base.mid(dot);
}

QString backupFolder(const QString &fileName, const QString &folder)
{
    return folder.isEmpty() ? IncludeTrailingPathDelimiter(QFileInfo(fileName).absolutePath())
                            : IncludeTrailingPathDelimiter(folder);
}

// At least three digits, as "%3.3d" gives them.
QString numbered(qint64 n) { return QString::number(n).rightJustified(3, QLatin1Char('0')); }

// A dangling symbolic link occupies its name as much as a file does.
bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

struct Backup {
    QString Path;
    qint64 Number = 0;
    QDateTime Modified;
};

// The backups of name + ext in folder, oldest first; equal times by number, so the
// last entry is the newest and, among equals, the highest number.
QList<Backup> listBackups(const QString &folder, const QString &name, const QString &ext)
{
    const QString prefix = name + QLatin1Char('~');
    QList<Backup> list;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &info : entries) {
        const QString file = info.fileName();
        if (file.size() <= prefix.size() + ext.size() || !file.startsWith(prefix) ||
            !file.endsWith(ext, Qt::CaseInsensitive))
            continue;
        const QString digits = file.mid(prefix.size(), file.size() - prefix.size() - ext.size());
        const bool allDigits = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (!allDigits)
            continue;
        bool ok = false;
        const qint64 number = digits.toLongLong(&ok);
        // Absurdly long digit runs still count as backups, numbered 0.
        list.append({info.absoluteFilePath(), ok && number <= 0x7fffffff ? number : 0,
                     info.lastModified()});
    }
    std::sort(list.begin(), list.end(), [](const Backup &a, const Backup &b) {
        return a.Modified != b.Modified ? a.Modified < b.Modified : a.Number < b.Number;
    });
    return list;
}

// Deletes the oldest backups of fileName except newBackup until at most maxCount
// remain, newBackup among them.
void pruneBackups(const QString &fileName, const QString &folder, int maxCount, const QString &newBackup)
{
    QString name, ext;
    splitName(fileName, name, ext);
    const QString keep = QFileInfo(newBackup).absoluteFilePath();
    QList<Backup> old = listBackups(folder, name, ext);
    old.removeIf([&keep](const Backup &b) { return b.Path == keep; });
    while (!old.isEmpty() && old.size() + 1 > maxCount) {
        QFile victim(old.first().Path);
        if (!victim.remove())
            throw EInOutError(QStringLiteral("Could not delete the old backup \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(victim.fileName()), victim.errorString()));
        old.removeFirst();
    }
}

// Copies source to target, which must not exist yet, through a temporary file:
// the backup name only ever holds a complete copy. Empty text on success.
QString copyNew(const QString &source, const QString &target)
{
    const TSaveResult saved = CopyFileThroughSave(source, target, TSaveMode::NewOnly);
    if (!saved.Ok)
        return saved.Reason;
    // A copy keeps the source's permissions, as creating it with the source's mode did.
    QFile::setPermissions(target, QFile::permissions(source));
    return QString();
}

TBackupNumberLimits &numberLimits()
{
    static TBackupNumberLimits limits;
    return limits;
}

} // namespace

QString SystemErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

TBackupNumberLimits BackupNumberLimits() { return numberLimits(); }

void SetBackupNumberLimitsForTesting(const TBackupNumberLimits &limits) { numberLimits() = limits; }

QString GetBackupName(const QString &fileName, const QString &folder, int maxCount)
{
    const QString dir = backupFolder(fileName, folder);
    QString name, ext;
    splitName(fileName, name, ext);

    if (maxCount <= 0) {
        for (int n = 0; n <= numberLimits().Plain; ++n) {
            const QString candidate = dir + name + numbered(n) + ext;
            if (!nameTaken(candidate))
                return candidate;
        }
        throw Exception(QLatin1String(kNoBackupName));
    }

    QDir().mkpath(dir);
    const QList<Backup> backups = listBackups(dir, name, ext);
    QSet<qint64> usedNumbers;
    for (const Backup &b : backups)
        usedNumbers.insert(b.Number);
    qint64 n = backups.isEmpty() ? 1 : backups.last().Number + 1;
    int wraps = 0;
    for (;;) {
        const QString candidate = dir + name + QLatin1Char('~') + numbered(n) + ext;
        // A backup whose extension differs only in case holds its number too.
        if (!nameTaken(candidate) && !usedNumbers.contains(n))
            return candidate;
        if (++n > numberLimits().Tilde) {
            n = 1;
            if (++wraps >= 2)
                throw Exception(QLatin1String(kNoBackupName));
        }
    }
}

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// A copy to a backup name is staged under that name plus "." and six letters; a
// save killed before the rename leaves it behind under a number the next backup
// no longer uses, so every such leftover of the file's backups goes before the
// next copy. A backup name with a tail of six letters is nobody's own file, so the
// letters may be of one case, as six random letters now and then are.
void removeStagedBackups(const QString &folder, const QString &name, const QString &ext)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &info : entries) {
        const QString file = info.fileName();
        constexpr qsizetype kTail = 7;
        if (file.size() <= name.size() + ext.size() + kTail || file.at(file.size() - kTail) != QLatin1Char('.'))
            continue;
        const QString staged = file.left(file.size() - kTail);
        if (!staged.startsWith(name) || !staged.endsWith(ext, Qt::CaseInsensitive))
            continue;
        QStringView number = QStringView(staged).mid(name.size(), staged.size() - name.size() - ext.size());
        if (number.startsWith(QLatin1Char('~')))
            number = number.mid(1);
        const bool allDigits = !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        const QStringView tail = QStringView(file).right(kTail - 1);
        if (allDigits && std::all_of(tail.begin(), tail.end(), isAsciiLetter) && info.ownerId() == ::geteuid())
            QFile::remove(info.absoluteFilePath());
    }
}

} // namespace

bool CopyToBackup(const QString &fileName, const QString &folder, int maxCount, QString &problem)
{
    if (!QFileInfo(fileName).isFile())
        return true;
    {
        QString name, ext;
        splitName(fileName, name, ext);
        removeStagedBackups(backupFolder(fileName, folder), name, ext);
    }
    const QString target = GetBackupName(fileName, folder, maxCount);
    problem = copyNew(fileName, target);
    if (!problem.isEmpty())
        return false;
    if (maxCount > 0)
        pruneBackups(fileName, backupFolder(fileName, folder), maxCount, target);
    return true;
}

void BackupFile(const QString &fileName)
{
    if (!DNA)
        return;
    QString folder;
    switch (DNA->DesignBackupOps) {
    case 0:
        folder = IncludeTrailingPathDelimiter(QFileInfo(fileName).absolutePath()) + QStringLiteral("Backup");
        break;
    case 1:
        folder = DNA->DesignBackupPath;
        break;
    default:
        return;
    }

    QString problem;
    try {
        if (CopyToBackup(fileName, folder, DNA->FileBackupLimit, problem))
            return;
    } catch (const Exception &e) {
        problem = e.Message();
    } catch (const std::exception &e) {
        problem = QString::fromLocal8Bit(e.what());
    }

    if (!DNA->ShowBackupFailed)
        return;
    try {
        bool hide = false;
        MessageDlgWithHide(QStringLiteral("Backup Failed"),
                           QStringLiteral("Could not backup your file: \"%1\"\r\n\r\n%2")
                               .arg(QFileInfo(fileName).fileName(), problem),
                           TMsgDlgType::mtWarning, mbOK, 0, -1, -1, QString(), true, hide);
        if (hide)
            DNA->ShowBackupFailed = false;
    } catch (...) {
        // The save that asked for the backup must go on whatever the message box does.
    }
}

} // namespace wm
