/*
 * Checks how folder lookups follow environment variables, what form the paths come back in, and
 * what happens when a folder cannot be made. The tests expect the WELMORA_ variables and TMPDIR to
 * be set before they run. Two of them change the environment, which the whole process shares, and
 * put the old values back for the tests that follow.
 */
#include "platform/install_folders.h"
#include "platform/known_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(KnownFolders, FollowOverridesWithTrailingSlashAndCreateDocuments)
{
    const struct { TKnownFolder folder; const char *env; } cases[] = {
        {TKnownFolder::Documents, "WELMORA_DOCUMENTS"},
        {TKnownFolder::ProgramData, "WELMORA_PROGRAM_DATA"},
        {TKnownFolder::LocalAppData, "WELMORA_LOCAL_APP_DATA"},
        {TKnownFolder::ProgramRoot, "WELMORA_ROOT"},
        {TKnownFolder::Downloads, "WELMORA_DOWNLOADS"},
        {TKnownFolder::Temp, "TMPDIR"},
    };
    for (const auto &c : cases) {
        // cleanPath() drops a trailing slash, so /x/docs and /x/docs/ both lead to /x/docs/ with a
        // single slash.
        const QString expected = QDir::cleanPath(qEnvironmentVariable(c.env)) + QLatin1Char('/');
        EXPECT_EQ(KnownFolderPath(c.folder), expected) << c.env;
    }
    // The test main leaves Documents missing; the lookup above made it.
    EXPECT_TRUE(QFileInfo(qEnvironmentVariable("WELMORA_DOCUMENTS")).isDir());
}

TEST(KnownFolders, UnresolvableDocumentsComesBackEmpty)
{
    const QByteArray saved = qgetenv("WELMORA_DOCUMENTS");
    // No one can create folders in /proc, not even root, so making the Documents folder fails
    // whoever runs the tests.
    qputenv("WELMORA_DOCUMENTS", "/proc/welmora-cannot-exist/Documents");
    EXPECT_EQ(KnownFolderPath(TKnownFolder::Documents), QString());
    qputenv("WELMORA_DOCUMENTS", saved);
}

// The folder the program writes is the user's own, never a machine-wide one; the
// development override keeps the older layout below it.
TEST(KnownFolders, ProgramDataIsPerUserUnlessOverridden)
{
    const QByteArray savedOverride = qgetenv("WELMORA_PROGRAM_DATA");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QString home = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/xdg-data");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    // With both variables set the override wins. Once it is unset, the path comes from
    // XDG_DATA_HOME.
    EXPECT_EQ(ProgramDataFolder(), QDir::cleanPath(QString::fromLocal8Bit(savedOverride)) + "/Dunmarch/Welmora/");
    qunsetenv("WELMORA_PROGRAM_DATA");
    EXPECT_EQ(ProgramDataFolder(), home + "/welmora/");
    qputenv("WELMORA_PROGRAM_DATA", savedOverride);
    // qgetenv() gives a null array for an unset variable, so one that was not there is removed,
    // not left behind empty.
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
    // A test executable has no installed share folder beside it.
    EXPECT_EQ(ShippedDataFolder(), QString());
}

TEST(KnownFolders, TrailingDelimiter)
{
    // Empty stays empty: a slash added here would turn "no folder" into the root folder.
    EXPECT_EQ(IncludeTrailingPathDelimiter(QString()), QString());
    EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("C:\\a\\")), QStringLiteral("C:\\a\\"));
}

} // namespace
} // namespace wm
