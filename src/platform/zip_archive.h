#pragma once
// Writing a zip archive of files on disk with libzip, for archives too large to
// build in memory: progress and cancel while the archive is compressed, and a
// check afterwards that it holds every file it should.
#include <QList>
#include <QString>

#include <functional>

namespace wm {

struct TZipSourceFile {
    QString Path;      // the file on disk
    QString EntryName; // its name in the archive ("System/Quarry.ini")
};

// What the caller hears while the archive is written. Every member is optional.
struct TZipWriteProgress {
    std::function<void(int files)> TotalFiles;
    std::function<void(qint64 bytes)> TotalSize;
    // The part done, 0 to 1.
    std::function<void(double done)> Step;
    // Asked now and then; true stops the write.
    std::function<bool()> Cancel;
};

struct TZipWriteResult {
    bool Ok = false;
    bool Cancelled = false;
    // Written, but read back without every file whole (and removed).
    bool Incomplete = false;
    QString Error;
};

// Writes a new archive of the files. An archive that exists already is not
// touched (refused). However the write ends without success (a file that cannot
// be read, a full disk, Cancel, an archive that lacks an entry or holds one of
// another size when read back) no archive is left behind.
TZipWriteResult WriteZipArchive(const QString &archive, const QList<TZipSourceFile> &files,
                                const TZipWriteProgress &progress = {});

// The names of an archive's entries; empty when it cannot be opened.
QStringList ZipEntryNames(const QString &archive);

} // namespace wm
