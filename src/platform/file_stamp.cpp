/*
 * Fills a stamp from an open descriptor or a path through the shared fromStat; a failed call gives
 * the default stamp, whose size of -1 makes it not Valid. Two failed stamps compare equal, so
 * check Valid before comparing.
 */
#include "platform/file_stamp.h"

#include "platform/file_names.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace wm {

TFileStamp TFileStamp::Of(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return TFileStamp();
    return fromStat(st);
}

TFileStamp TFileStamp::Of(const QString &path) { return OfNative(NativeFileName(path)); }

TFileStamp TFileStamp::OfNative(const QByteArray &nativePath)
{
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0)
        return TFileStamp();
    return fromStat(st);
}

TFileStamp TFileStamp::fromStat(const struct stat &st)
{
    TFileStamp stamp;
    stamp.fDevice = st.st_dev;
    stamp.fInode = st.st_ino;
    stamp.fSize = qint64(st.st_size);
    // Widened before multiplying, so seconds and nanoseconds fit one number: 5 s and 20 ns give
    // 5000000020.
    stamp.fModified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.fChanged = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

QString FileChangedText(const QString &path)
{
    return QStringLiteral("The file %1changed while it was read; open it again.")
        .arg(path.isEmpty() ? QString() : QLatin1Char('"') + QFileInfo(path).fileName() + QStringLiteral("\" "));
}

} // namespace wm
