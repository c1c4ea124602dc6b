#include "foundation/dn_backup.h"

#include "foundation/dna.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "platform/known_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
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

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size_t(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

// Copies source to a target that must not exist yet; 0 or the errno of the
// failure. A partly written target is removed.
int copyNew(const QString &source, const QString &target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return code;
    }
    const QByteArray targetName = QFile::encodeName(target);
    const int out = ::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           st.st_mode & 0777);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return code;
    }
    int code = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !writeAll(out, buffer, got))) {
            code = errno;
            break;
        }
        if (got == 0)
            break;
    }
    if (::close(out) != 0 && code == 0)
        code = errno;
    ::close(in);
    if (code != 0)
        ::unlink(targetName.constData());
    return code;
}

} // namespace

QString SystemErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString GetBackupName(const QString &fileName, const QString &folder, int maxCount)
{
    const QString dir = backupFolder(fileName, folder);
    QString name, ext;
    splitName(fileName, name, ext);

    if (maxCount <= 0) {
        for (int n = 0; n <= 9999; ++n) {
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
        if (++n > 999) {
            n = 1;
            if (++wraps >= 2)
                throw Exception(QLatin1String(kNoBackupName));
        }
    }
}

bool CopyToBackup(const QString &fileName, const QString &folder, int maxCount, int &errorCode)
{
    if (!QFileInfo(fileName).isFile())
        return true;
    const QString target = GetBackupName(fileName, folder, maxCount);
    const int code = copyNew(fileName, target);
    errorCode = code;
    if (code != 0)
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
        int code = 0;
        if (CopyToBackup(fileName, folder, DNA->FileBackupLimit, code))
            return;
        problem = SystemErrorText(code);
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
