/*
 * Finds the bytes behind a path's text and asks the system about them. Both public checks go
 * through NativeFileName first; it scans the folder only when the text holds a replacement
 * character and its plain encoding names nothing.
 */
#include "platform/file_names.h"

#include <QChar>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace wm {

namespace {

bool exists(const QByteArray &native)
{
    struct stat info{};
    return ::stat(native.constData(), &info) == 0;
}

} // namespace

QByteArray NativeFileName(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (!path.contains(QChar::ReplacementCharacter) || exists(encoded))
        return encoded;
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only the last part is looked for: a folder whose own name is not UTF-8
    // would have to be found the same way, part by part.
    const QByteArray folder = QFile::encodeName(info.path());
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return encoded;
    QByteArray found;
    int matches = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray raw(entry->d_name);
        // Entries are compared as decoded text, as Qt would show them: a name with the lone byte
        // E9 after "caf" reads as "caf" and a replacement character.
        if (QFile::decodeName(raw) == name) {
            found = raw;
            ++matches;
        }
    }
    if (matches != 1)
        return encoded;
    return folder + '/' + found;
}

bool IsExistingFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat info{};
    return ::stat(NativeFileName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileNameTaken(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat info{};
    // lstat looks at a link itself, so one whose target is gone still counts as taken.
    return ::lstat(NativeFileName(path).constData(), &info) == 0;
}

} // namespace wm
