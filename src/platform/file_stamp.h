#pragma once
// What a file is when a read of it begins: its device, inode, size, the time of
// its last modification and the time of its inode's last change. The change time
// is held as well because a copy tool or `touch -r` can put the modification time
// back after a rewrite of the same size; the change time only the system sets. A reader that takes a file in several reads (a window at a
// time, a pass that counts before the pass that reads) compares it after each
// read with the first, so that a file rewritten, truncated, grown or replaced
// meanwhile is refused instead of read as a mix of two files.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

struct stat;

namespace wm {

class TFileStamp {
public:
    // The stamp of an open file, or of the file a path names (which a file
    // put in its place changes); not Valid when it cannot be had.
    static TFileStamp Of(int fd);
    static TFileStamp Of(const QString &path);
    // The same of the name the system knows the file by (NativeFileName).
    static TFileStamp OfNative(const QByteArray &nativePath);
    bool Valid() const { return fSize >= 0; }
    qint64 Size() const { return fSize; }
    // The same file, unchanged since this stamp was taken.
    bool operator==(const TFileStamp &other) const = default;

private:
    static TFileStamp fromStat(const struct stat &st);

    dev_t fDevice = 0;
    ino_t fInode = 0;
    qint64 fSize = -1;
    qint64 fModified = 0; // nanoseconds
    qint64 fChanged = 0;  // nanoseconds
};

// What a read says of a file that is no longer the one it began on: "The file
// "<name>" changed while it was read; open it again." (the bare file name), or
// "The file changed ..." without a path.
QString FileChangedText(const QString &path = QString());

} // namespace wm
