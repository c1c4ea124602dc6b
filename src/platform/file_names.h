#pragma once
// Linux file names are bytes, and not every name on a disk is UTF-8 (a file
// copied from an old system, a name typed in Latin-1). Qt reads such a name with
// a replacement character for each byte it cannot decode and then cannot find
// the file again by that text. These give the bytes back.
#include <QByteArray>
#include <QString>

namespace wm {

// The name the system knows the file by: the path's own encoding when that names
// something or the path holds no replacement character; otherwise the one entry
// of its folder whose name reads as the path's name. Two such entries leave the
// path as it is encoded: which one was meant cannot be told.
QByteArray NativeFileName(const QString &path);

// A regular file (followed through links) is there under the path, also under a
// name that is not UTF-8.
bool IsExistingFile(const QString &path);

// Something is there under the path as the file system looks names up (letter
// case counts on Linux): a file, a folder, or a link, also one leading nowhere.
bool FileNameTaken(const QString &path);

} // namespace wm
