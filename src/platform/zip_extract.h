#pragma once
#include <QString>

#include <functional>

namespace wm {

// Why an archive entry's name may not be written under a target folder: an
// absolute path, a drive letter, a ".." step, or nothing left to name; empty
// when the name is sound. Both "/" and "\" separate folders.
QString ZipEntryNameProblem(const QString &name);

// What the caller hears while an archive is unpacked. Every member is optional.
struct TZipProgress {
    std::function<void(int files)> TotalFiles;
    std::function<void(qint64 bytes)> TotalSize;
    // After each entry; false stops before the next one.
    std::function<bool(qint64 bytesDone, qint64 bytesTotal)> Step;
};

struct TZipResult {
    int Code = 0; // 0 when every entry was handled
    QString Error;
    bool Cancelled = false;
    int FilesWritten = 0;
    int FilesSkipped = 0; // already there and not older than the entry
};

// Unpacks a zip archive into targetFolder, keeping its folder names and making
// folders as needed. Before anything is written every entry is checked
// (ZipEntryNameProblem, and no symbolic links); one bad entry refuses the whole
// archive, naming it. An entry is written only when its file is missing or
// older than the entry, whole through the atomic save, and gets the entry's time.
TZipResult ExtractZip(const QString &archive, const QString &targetFolder, const TZipProgress &progress = {});

} // namespace wm
