/*
 * Resolves the program's standard folders to absolute paths ending in a separator. KnownFolderPath
 * takes the environment override first where there is one, then Qt's standard location, and passes
 * the result through cleanFolder. An empty string stands for failure throughout.
 */
#include "platform/known_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wm {

namespace {

// An unset variable and one set to nothing both come back empty, so either leads to the default.
QString fromEnv(const char *name)
{
    return qEnvironmentVariable(name);
}

QString cleanFolder(const QString &path)
{
    // Without this test an empty path would turn into the current folder, and a failed lookup
    // would look like a result.
    if (path.isEmpty())
        return QString();
    // Relative overrides are resolved against the current folder: "data/../logs" in /home/u
    // becomes /home/u/logs/.
    return IncludeTrailingPathDelimiter(QDir::cleanPath(QDir(path).absolutePath()));
}

} // namespace

QString IncludeTrailingPathDelimiter(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString KnownFolderPath(TKnownFolder folder)
{
    QString path;
    switch (folder) {
    case TKnownFolder::Documents:
        path = fromEnv("WELMORA_DOCUMENTS");
        if (path.isEmpty())
            path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // A file of that name also gets as far as mkpath, which then fails, so the result is
        // empty.
        if (!path.isEmpty() && !QFileInfo(path).isDir() && !QDir().mkpath(path))
            return QString();
        break;
    case TKnownFolder::ProgramData:
        path = fromEnv("WELMORA_PROGRAM_DATA");
        if (path.isEmpty()) {
            // The machine-wide data folder; the first XDG data folder that is not the user's.
            const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
            // The user's own folder comes first in Qt's list, so the machine-wide one is the
            // second.
            path = dirs.size() > 1 ? dirs.at(1) : QStringLiteral("/usr/local/share");
        }
        break;
    case TKnownFolder::LocalAppData:
        path = fromEnv("WELMORA_LOCAL_APP_DATA");
        if (path.isEmpty())
            path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case TKnownFolder::Temp:
        path = QDir::tempPath();
        break;
    case TKnownFolder::Downloads:
        path = fromEnv("WELMORA_DOWNLOADS");
        if (path.isEmpty())
            path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        break;
    case TKnownFolder::ProgramRoot:
        path = fromEnv("WELMORA_ROOT");
        // Qt knows the program's folder only once an application object exists; before that the
        // result is empty.
        if (path.isEmpty() && QCoreApplication::instance())
            path = QCoreApplication::applicationDirPath();
        break;
    }
    return cleanFolder(path);
}

QString UserConfigFolder()
{
    return cleanFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace wm
