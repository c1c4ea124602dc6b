/*
 * Sets up the test process in two stages around the creation of the application object.
 * Environment and folders come first, because Qt picks its platform plugin while that object is
 * built; the process-wide services follow.
 */
#include "test_environment.h"

#include "foundation/message_service.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <memory>

namespace wm::test {

bool PrepareTestFolders(const QString &base)
{
    // Discovery runs the executables at build time, before CTest's environment applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("WELMORA_NO_SHELL", "1");
    qputenv("WELMORA_NO_UPDATE_CHECK", "1");

    // An existing folder counts as made. On a failure the folders already made stay, and none of
    // the folder variables below are set.
    for (const char *sub : {"tmp", "ProgramData", "LocalAppData", "Root", "Downloads", "config", "runtime"})
        if (!QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub)))
            return false;
    // XDG wants the runtime folder open to its owner alone (0700), which Qt checks; mkpath by
    // itself leaves the mode to the umask.
    QFile::setPermissions(base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/runtime")));
    // Documents is left missing: the first lookup must create it.
    qputenv("WELMORA_DOCUMENTS", QFile::encodeName(base + QStringLiteral("/Documents")));
    qputenv("WELMORA_PROGRAM_DATA", QFile::encodeName(base + QStringLiteral("/ProgramData")));
    qputenv("WELMORA_LOCAL_APP_DATA", QFile::encodeName(base + QStringLiteral("/LocalAppData")));
    qputenv("WELMORA_ROOT", QFile::encodeName(base + QStringLiteral("/Root")));
    qputenv("WELMORA_DOWNLOADS", QFile::encodeName(base + QStringLiteral("/Downloads")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    // QDir::tempPath() follows TMPDIR, so a caller deriving base from it must do so before this
    // call.
    qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/tmp")));
    return true;
}

void InstallTestServices()
{
    QCoreApplication::setApplicationName(QStringLiteral("Welmora"));
    InitFormatSettings();
    InstallLocalFormatSettings(QLocale(QStringLiteral("en_US")));
    SetMessageService(std::make_shared<THeadlessMessages>());
}

} // namespace wm::test
