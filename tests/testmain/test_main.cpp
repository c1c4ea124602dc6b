// The one main of every test executable: a Qt application without a screen, every
// known folder in a fresh temporary folder, no shell side effects, en_US numbers.
#include "foundation/message_service.h"
#include "platform/format_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a test that takes memory no input should cost fails at
// once with the allocation that did it: one block beyond 2 GiB, or a process
// beyond 3 GiB. The environment's ASAN_OPTIONS still override these.
extern "C" const char *__asan_default_options()
{
    return "max_allocation_size_mb=2048:hard_rss_limit_mb=3072";
}
#endif

int main(int argc, char **argv)
{
    // Discovery runs the executables at build time, before CTest's environment applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("WELMORA_NO_SHELL", "1");
    // Pictures written for review (contact sheets, dialog shots) go beside the build.
    if (qEnvironmentVariableIsEmpty("WELMORA_TEST_OUTPUT"))
        qputenv("WELMORA_TEST_OUTPUT", WELMORA_TEST_OUTPUT_DIR);

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/welmora-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QString base = root.path();
    for (const char *sub : {"tmp", "ProgramData", "LocalAppData", "Root", "config", "runtime"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/runtime")));
    // Documents is left missing: the first lookup must create it.
    qputenv("WELMORA_DOCUMENTS", QFile::encodeName(base + QStringLiteral("/Documents")));
    qputenv("WELMORA_PROGRAM_DATA", QFile::encodeName(base + QStringLiteral("/ProgramData")));
    qputenv("WELMORA_LOCAL_APP_DATA", QFile::encodeName(base + QStringLiteral("/LocalAppData")));
    qputenv("WELMORA_ROOT", QFile::encodeName(base + QStringLiteral("/Root")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/tmp")));

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Welmora"));
    wm::InitFormatSettings();
    wm::InstallLocalFormatSettings(QLocale(QStringLiteral("en_US")));
    wm::SetMessageService(std::make_shared<wm::THeadlessMessages>());

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
