/*
 * Finds the two folders from environment variables first and standard places otherwise; an empty
 * result means there is none, so test it before appending a file name.
 */
#include "platform/install_folders.h"

#include "platform/known_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wm {

namespace {

QString existingFolder(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return QString();
    return IncludeTrailingPathDelimiter(QDir::cleanPath(QDir(path).absolutePath()));
}

} // namespace

QString ProgramDataFolder()
{
    if (!qEnvironmentVariableIsEmpty("WELMORA_PROGRAM_DATA")) {
        const QString base = KnownFolderPath(TKnownFolder::ProgramData);
        // The parts are joined without a separator, so base must end in a slash.
        return base.isEmpty() ? QString() : base + QStringLiteral("Dunmarch/Welmora/");
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    return IncludeTrailingPathDelimiter(QDir::cleanPath(QDir(data).absolutePath() + QStringLiteral("/welmora")));
}

QString ShippedDataFolder()
{
    const QString given = qEnvironmentVariable("WELMORA_SHARE_DATA");
    // A set path that is no existing folder gives empty, without falling back to the executable's
    // side.
    if (!given.isEmpty())
        return existingFolder(given);
    if (!QCoreApplication::instance())
        return QString();
    // With the executable in /opt/w/bin this becomes /opt/w/share/welmora/, if that folder exists.
    return existingFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/welmora"));
}

} // namespace wm
