/*
 * Checks how an archive is unpacked into a folder and what the result reports. Entry names are
 * first judged on their own, then through whole extractions, where one refused name must keep the
 * target folder from appearing at all. The extraction tests share a fixture with a fresh temporary
 * folder, an archive path and a target path; neither path exists until a test makes the archive
 * and unpacks it. File listings and byte comparisons then look at the disk itself, so the counts
 * in the result are not taken on trust.
 */
#include "platform/zip_extract.h"

#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

namespace wm {
namespace {

using test::TZipFixtureEntry;

// Gives paths relative to folder, sorted because QDirIterator promises no order. Folders are not
// listed, so an empty one would go unnoticed; hidden files are included so that a stray one fails
// the comparison.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The dots in a..b.txt are part of a name, so a plain search for two dots would fail here; a whole
// path segment must be "..". Backslashes separate segments too, and a drive letter is refused even
// after a folder, as in WebHelp/D:x.
TEST(ZipEntryNames, UnsafeNamesAreNamed)
{
    const struct {
        const char *name;
        const char *problem; // part of the reason, "" when sound
    } cases[] = {
        {"WebHelp/whnjs.htm", ""},
        {"WebHelp/sub/", ""},
        {"./a.txt", ""},
        {"a..b.txt", ""},
        {"../evil.txt", ".."},
        {"WebHelp/../../evil.txt", ".."},
        {"WebHelp\\..\\evil.txt", ".."},
        {"/etc/evil.txt", "absolute"},
        {"\\evil.txt", "absolute"},
        {"C:/evil.txt", "drive"},
        {"c:evil.txt", "drive"},
        {"WebHelp/D:x", "drive"},
        {"./", "no file"},
    };
    for (const auto &c : cases) {
        const QString problem = ZipEntryNameProblem(QString::fromLatin1(c.name));
        if (*c.problem == '\0')
            EXPECT_TRUE(problem.isEmpty()) << c.name << ": " << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromLatin1(c.problem))) << c.name << ": " << problem.toStdString();
    }
}

class ZipExtractTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath(QStringLiteral("out"));
        archive = dir.filePath(QStringLiteral("a.zip"));
    }
    QTemporaryDir dir;
    QString target;
    QString archive;
};

TEST_F(ZipExtractTest, KeepsFolderNamesAndReportsCountsAndProgress)
{
    const QByteArray big(300000, 'b');
    ASSERT_TRUE(test::MakeZip(archive, {{QStringLiteral("WebHelp/"), {}},
                                        {QStringLiteral("WebHelp/whnjs.htm"), "<html>start</html>"},
                                        {QStringLiteral("WebHelp/img/big.bin"), big}}));
    // -1 tells a callback that was not called from one that reported 0.
    int files = -1;
    qint64 size = -1, last = -1;
    TZipProgress progress;
    progress.TotalFiles = [&](int n) { files = n; };
    progress.TotalSize = [&](qint64 n) { size = n; };
    progress.Step = [&](qint64 done, qint64) {
        last = done;
        return true;
    };
    const TZipResult result = ExtractZip(archive, target, progress);
    EXPECT_EQ(result.Code, 0) << result.Error.toStdString();
    EXPECT_EQ(result.FilesWritten, 2);
    EXPECT_EQ(files, 2);
    // Uncompressed bytes: 300000 for big.bin and 18 for the page, 300018 in all. The folder entry
    // adds nothing and is not counted as a file either.
    EXPECT_EQ(size, qint64(big.size()) + 18);
    EXPECT_EQ(last, size);
    EXPECT_EQ(FilesUnder(target), (QStringList{QStringLiteral("WebHelp/img/big.bin"), QStringLiteral("WebHelp/whnjs.htm")}));
    EXPECT_EQ(test::ReadBytes(target + QStringLiteral("/WebHelp/img/big.bin")), big);
}

TEST_F(ZipExtractTest, OneBadEntryRefusesTheWholeArchiveNamingIt)
{
    const struct {
        const char *bad;
        bool link;
        const char *reason;
    } cases[] = {
        {"../evil.txt", false, ".."},
        {"/tmp/welmora-evil.txt", false, "absolute"},
        {"C:/evil.txt", false, "drive"},
        {"WebHelp/link", true, "symbolic link"},
    };
    for (const auto &c : cases) {
        // The good entry comes first: nothing may be written before the check.
        ASSERT_TRUE(test::MakeZip(archive, {{QStringLiteral("WebHelp/whnjs.htm"), "ok"},
                                            {QString::fromLatin1(c.bad), "/etc/passwd", c.link}}));
        const TZipResult result = ExtractZip(archive, target);
        EXPECT_NE(result.Code, 0) << c.bad;
        EXPECT_TRUE(result.Error.contains(QStringLiteral("\"") + QString::fromLatin1(c.bad) + QStringLiteral("\"")))
            << result.Error.toStdString();
        EXPECT_TRUE(result.Error.contains(QString::fromLatin1(c.reason))) << result.Error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << c.bad;
        // From the target folder, "../evil.txt" would land beside it in the temporary folder,
        // hence this second place to look.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.txt"))));
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/welmora-evil.txt")));
}

TEST_F(ZipExtractTest, UpdateWritesOnlyMissingOrOlderFiles)
{
    // Ten days back puts the entries clearly before the edit of a.htm, which gets the present
    // time; b.htm is then set one day older still.
    const QDateTime entryTime = QDateTime::currentDateTime().addDays(-10);
    ASSERT_TRUE(test::MakeZip(archive, {{QStringLiteral("a.htm"), "archive a", false, entryTime},
                                        {QStringLiteral("b.htm"), "archive b", false, entryTime},
                                        {QStringLiteral("c.htm"), "archive c", false, entryTime}}));
    ASSERT_EQ(ExtractZip(archive, target).FilesWritten, 3);
    // a: edited since (newer); b: older than the entry; c: as unpacked.
    test::WriteBytes(target + QStringLiteral("/a.htm"), "edited a");
    {
        QFile b(target + QStringLiteral("/b.htm"));
        ASSERT_TRUE(b.open(QIODevice::ReadWrite));
        ASSERT_TRUE(b.setFileTime(entryTime.addDays(-1), QFileDevice::FileModificationTime));
    }
    const TZipResult again = ExtractZip(archive, target);
    EXPECT_EQ(again.Code, 0);
    EXPECT_EQ(again.FilesWritten, 1);
    // a.htm has a later time and c.htm is no older than its entry, so both stay.
    EXPECT_EQ(again.FilesSkipped, 2);
    EXPECT_EQ(test::ReadBytes(target + QStringLiteral("/a.htm")), QByteArray("edited a"));
    EXPECT_EQ(test::ReadBytes(target + QStringLiteral("/b.htm")), QByteArray("archive b"));
}

TEST_F(ZipExtractTest, CancelStopsAfterTheCurrentEntryWithEveryFileWhole)
{
    QList<TZipFixtureEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries << TZipFixtureEntry{QStringLiteral("f%1.bin").arg(i), QByteArray(50000 + i, char('a' + i))};
    ASSERT_TRUE(test::MakeZip(archive, entries));
    TZipProgress progress;
    int steps = 0;
    // The first call returns true and the second false, so f0.bin and f1.bin are written and
    // f2.bin must not appear. The count of 2 relies on one call per entry at this size.
    progress.Step = [&](qint64, qint64) { return ++steps < 2; };
    const TZipResult result = ExtractZip(archive, target, progress);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.FilesWritten, 2);
    EXPECT_EQ(FilesUnder(target), (QStringList{QStringLiteral("f0.bin"), QStringLiteral("f1.bin")}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(test::ReadBytes(target + QStringLiteral("/f%1.bin").arg(i)), entries[i].Bytes);
}

TEST_F(ZipExtractTest, ADamagedArchiveIsRefusedWithItsName)
{
    // The bytes start like a zip's local file header but no list of entries follows, so a look at
    // the first four bytes alone would not be enough to refuse it.
    test::WriteBytes(archive, "PK\x03\x04 not really a zip");
    const TZipResult result = ExtractZip(archive, target);
    EXPECT_NE(result.Code, 0);
    EXPECT_TRUE(result.Error.contains(archive)) << result.Error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
} // namespace wm
