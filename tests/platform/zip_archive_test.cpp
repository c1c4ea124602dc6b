/*
 * Runs the archive writer through one success and several failures in a single temporary folder.
 * The first run builds out.zip, which the second then offers as a target that already exists.
 * Later runs name an absent source, let a source change under the writer, and cancel; each must
 * leave no file at its target path. The order matters, since missing.zip is used twice and has to
 * be absent before the cancelled run.
 */
#include "platform/zip_archive.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace wm {
namespace {

TEST(ZipArchive, WritesNewArchivesOnlyAndLeavesNoneBehindOnFailure)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.ini"));
    test::WriteBytes(a, "alpha");
    test::WriteBytes(b, QByteArray(100000, 'b'));
    const QString archive = dir.filePath(QStringLiteral("out.zip"));
    QList<double> steps;
    TZipWriteProgress progress;
    progress.Step = [&steps](double done) { steps << done; };
    const TZipWriteResult ok =
        WriteZipArchive(archive, {{a, QStringLiteral("a.txt")}, {b, QStringLiteral("System/b.ini")}}, progress);
    ASSERT_TRUE(ok.Ok) << ok.Error.toStdString();
    EXPECT_EQ(ZipEntryNames(archive), (QStringList{"a.txt", "System/b.ini"}));
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_DOUBLE_EQ(steps.last(), 1.0);

    const QByteArray before = test::ReadBytes(archive);
    const TZipWriteResult again = WriteZipArchive(archive, {{a, QStringLiteral("a.txt")}});
    EXPECT_FALSE(again.Ok);
    EXPECT_TRUE(again.Error.contains(archive));
    EXPECT_EQ(test::ReadBytes(archive), before) << "an archive there is never added to";

    const QString missing = dir.filePath(QStringLiteral("missing.zip"));
    const TZipWriteResult gone = WriteZipArchive(missing, {{dir.filePath(QStringLiteral("none.txt")), QStringLiteral("n")}});
    EXPECT_FALSE(gone.Ok);
    EXPECT_TRUE(gone.Error.contains(QStringLiteral("none.txt")));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A file that grows once it was read: the archive read back lacks the end.
    TZipWriteProgress growing;
    // The flag limits the rewrite, from 5 to 14 bytes, to the first report of 1.0, however many
    // follow.
    bool grown = false;
    growing.Step = [&](double done) {
        if (done >= 1.0 && !grown) {
            grown = true;
            test::WriteBytes(a, "alpha and more");
        }
    };
    const QString partial = dir.filePath(QStringLiteral("partial.zip"));
    const TZipWriteResult incomplete = WriteZipArchive(partial, {{a, QStringLiteral("a.txt")}}, growing);
    EXPECT_TRUE(incomplete.Incomplete) << incomplete.Error.toStdString();
    EXPECT_FALSE(incomplete.Ok);
    EXPECT_FALSE(QFileInfo::exists(partial));

    // The same progress object is used again, so its Step still appends to steps, which must
    // outlive this call.
    progress.Cancel = [] { return true; };
    const TZipWriteResult cancelled = WriteZipArchive(missing, {{b, QStringLiteral("b.ini")}}, progress);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
} // namespace wm
