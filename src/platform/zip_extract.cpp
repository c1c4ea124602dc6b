/*
 * Unpacks a zip in two passes over its entries. The first pass reads names, sizes and times into a
 * list of TEntry and returns at the first entry it refuses, before any folder or file is made. The
 * second pass walks that list, makes folders, skips files that are recent enough and streams the
 * others through SaveFileWith. An error or a cancel in the second pass returns at once and leaves
 * what was already extracted in place. The archive handle stays open across both passes, because
 * entries are read by their index in it.
 */
#include "platform/zip_extract.h"

#include "platform/file_saver.h"
#include "platform/known_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>

#include <zip.h>

#include <sys/stat.h>

#include <memory>

namespace wm {

namespace {

// What the second pass needs to know of an entry. Time stays invalid when the archive records
// none, and then the file is always written.
struct TEntry {
    zip_uint64_t Index = 0;
    QString Name;
    bool Folder = false;
    qint64 Size = 0;
    QDateTime Time;
};

// Lets unique_ptr close the archive on each of the early returns. The handle is only read from, so
// discarding it loses nothing.
struct TZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct TZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

bool isSymbolicLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    // Unix archivers keep the file mode in the upper 16 bits of the attributes. For 0xA1FF0000 the
    // shift gives 0xA1FF, and masking with S_IFMT leaves 0xA000, which is S_IFLNK. Under another
    // system these bits have no such meaning, hence the test of opsys.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

} // namespace

QString ZipEntryNameProblem(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return QStringLiteral("it has an absolute path");
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return QStringLiteral("it names a drive");
    // The separators are unified before the split, so "a\..\b" becomes the steps "a", ".." and "b"
    // and is refused, even though it would resolve to a path inside the folder.
    QString normal = name;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    bool any = false;
    for (const QString &step : normal.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QStringLiteral(".."))
            return QStringLiteral("it leads out of its folder (\"..\")");
        // The drive test above sees only the start of the name; this one finds a colon in any
        // later step, as in "maps/C:/x".
        if (step.contains(QLatin1Char(':')))
            return QStringLiteral("it names a drive");
        if (step != QStringLiteral("."))
            any = true;
    }
    // Reached with nothing but "." steps or no steps at all, as for "./." or an empty name.
    if (!any)
        return QStringLiteral("it names no file");
    return QString();
}

TZipResult ExtractZip(const QString &archivePath, const QString &targetFolder, const TZipProgress &progress)
{
    TZipResult result;
    int code = 0;
    std::unique_ptr<zip_t, TZipCloser> archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        // Code 0 means success to the caller, so a failed open must not pass it on.
        result.Code = code ? code : -1;
        result.Error = QStringLiteral("Cannot open the archive \"%1\": %2").arg(archivePath, openError(code));
        return result;
    }

    // Every entry is checked before anything is written.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QList<TEntry> entries;
    qint64 totalSize = 0;
    int files = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            result.Code = -1;
            result.Error = QStringLiteral("Entry %1 of the archive cannot be read: %2")
                               .arg(i + 1)
                               .arg(QString::fromLocal8Bit(zip_strerror(archive.get())));
            return result;
        }
        TEntry entry;
        entry.Index = zip_uint64_t(i);
        entry.Name = QString::fromUtf8(stat.name);
        QString problem = ZipEntryNameProblem(entry.Name);
        if (problem.isEmpty() && isSymbolicLink(archive.get(), entry.Index))
            problem = QStringLiteral("it is a symbolic link");
        if (!problem.isEmpty()) {
            result.Code = -1;
            result.Error = QStringLiteral("The archive entry \"%1\" was refused: %2. Nothing was extracted.")
                               .arg(entry.Name, problem);
            return result;
        }
        // Folders are recognised only by a trailing separator. Both kinds are tested because the
        // backslashes are replaced just below, after the refusal message had its chance to quote
        // the name as stored.
        entry.Folder = entry.Name.endsWith(QLatin1Char('/')) || entry.Name.endsWith(QLatin1Char('\\'));
        entry.Size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        if (stat.valid & ZIP_STAT_MTIME)
            entry.Time = QDateTime::fromSecsSinceEpoch(qint64(stat.mtime));
        entry.Name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Folders stay out of both totals, matching the second pass, where they skip the byte
        // count and the Step call.
        if (!entry.Folder) {
            ++files;
            totalSize += entry.Size;
        }
        entries << entry;
    }
    if (progress.TotalFiles)
        progress.TotalFiles(files);
    if (progress.TotalSize)
        progress.TotalSize(totalSize);

    // Entry names are appended directly to root, so it has to end in a separator; cleanPath alone
    // would strip it.
    const QString root = IncludeTrailingPathDelimiter(QDir::cleanPath(QDir(targetFolder).absolutePath()));
    qint64 done = 0;
    for (const TEntry &entry : std::as_const(entries)) {
        const QString path = QDir::cleanPath(root + entry.Name);
        if (entry.Folder) {
            if (!QDir().mkpath(path)) {
                result.Code = -1;
                result.Error = QStringLiteral("Cannot create the folder \"%1\".").arg(path);
                return result;
            }
            continue;
        }
        const QFileInfo target(path);
        // An equal time counts as up to date. Since written files get the entry's time below, a
        // second run over the same archive can skip them.
        if (target.exists() && entry.Time.isValid() && target.lastModified() >= entry.Time) {
            ++result.FilesSkipped;
        } else {
            if (!QDir().mkpath(target.absolutePath())) {
                result.Code = -1;
                result.Error = QStringLiteral("Cannot create the folder \"%1\".").arg(target.absolutePath());
                return result;
            }
            // A failed open is not handled here but inside the writer below, so that it takes the
            // same error path as a failed read.
            std::unique_ptr<zip_file_t, TZipFileCloser> in(zip_fopen_index(archive.get(), entry.Index, 0));
            QString readError;
            // The writer copies the entry in blocks of 64 KiB, so memory use does not grow with
            // its size. It returns false on any failure but fills readError only when the archive
            // side failed; after a short write readError stays empty and the save's own error is
            // reported.
            const TSaveResult saved = SaveFileWith(path, [&](QIODevice &out) {
                if (!in) {
                    readError = QString::fromLocal8Bit(zip_strerror(archive.get()));
                    return false;
                }
                char buffer[64 * 1024];
                for (;;) {
                    const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
                    if (n < 0) {
                        readError = QString::fromLocal8Bit(zip_file_strerror(in.get()));
                        return false;
                    }
                    if (n == 0)
                        return true;
                    if (out.write(buffer, n) != n)
                        return false;
                }
            });
            if (!saved.Ok) {
                result.Code = -1;
                result.Error = !readError.isEmpty()
                                   ? QStringLiteral("The archive entry \"%1\" cannot be read: %2").arg(entry.Name, readError)
                                   : saved.Error;
                return result;
            }
            // The time is set after the save, as writing would change it again. setFileTime needs
            // an open file, and ReadWrite opens it without truncating what was just written. A
            // failure here is not reported.
            if (entry.Time.isValid()) {
                QFile written(path);
                if (written.open(QIODevice::ReadWrite))
                    written.setFileTime(entry.Time, QFileDevice::FileModificationTime);
            }
            ++result.FilesWritten;
        }
        // Skipped files count as done too, so three files of 10, 20 and 30 bytes report 10, 30 and
        // 60 of 60 whichever of them were written.
        done += entry.Size;
        if (progress.Step && !progress.Step(done, totalSize)) {
            result.Cancelled = true;
            result.Code = -2;
            result.Error = QStringLiteral("Extraction was cancelled.");
            return result;
        }
    }
    return result;
}

} // namespace wm
