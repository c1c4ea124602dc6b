#include "platform/file_saver.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace wm {
namespace {

class FileSaver : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString &name) const { return dir.filePath(name); }
    QStringList Files() const
    {
        QStringList list = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        list.sort();
        return list;
    }
};

// The three ways in: bytes, a writer, a copy; and both modes.
struct Form {
    const char *name;
    std::function<TSaveResult(const QString &target, const QString &source)> save;
};

const Form kForms[] = {
    {"bytes", [](const QString &t, const QString &) { return SaveFileBytes(t, "new contents"); }},
    {"writer",
     [](const QString &t, const QString &) {
         return SaveFileWith(t, [](QIODevice &out) {
             out.write("new ");
             out.write("contents");
             return true;
         });
     }},
    {"copy", [](const QString &t, const QString &s) { return CopyFileThroughSave(s, t); }},
};

TEST_F(FileSaver, EveryFormReplacesTheFileWholeAndLeavesNothingElse)
{
    const QString source = Path(QStringLiteral("source.bin"));
    test::WriteBytes(source, "new contents");
    for (const Form &f : kForms) {
        SCOPED_TRACE(f.name);
        const QString target = Path(QStringLiteral("well.ldat8"));
        test::WriteBytes(target, "old");
        const TSaveResult r = f.save(target, source);
        EXPECT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_TRUE(r.Error.isEmpty());
        EXPECT_EQ(test::ReadBytes(target), QByteArray("new contents"));
        EXPECT_EQ(Files(), QStringList({"source.bin", "well.ldat8"}));
    }
}

TEST_F(FileSaver, AFaultAtAnyStepKeepsTheOldFileAndNamesIt)
{
    const QString source = Path(QStringLiteral("source.bin"));
    test::WriteBytes(source, "new contents");
    const struct {
        TSaveFault fault;
        TSaveStep step;
        const char *error;
    } steps[] = {
        {TSaveFault::Open, TSaveStep::Open, "Cannot create file \"%1\". Simulated open failure."},
        {TSaveFault::Write, TSaveStep::Write, "Cannot write file \"%1\". Simulated write failure."},
        {TSaveFault::Commit, TSaveStep::Commit, "Cannot write file \"%1\". Simulated commit failure."},
    };
    for (const auto &s : steps) {
        for (const Form &f : kForms) {
            SCOPED_TRACE(std::string(f.name) + " " + s.error);
            const QString target = Path(QStringLiteral("well.ldat8"));
            test::WriteBytes(target, "old");
            test::ScopedSaveFault fault(s.fault);
            const TSaveResult r = f.save(target, source);
            EXPECT_FALSE(r.Ok);
            EXPECT_FALSE(r.Abandoned);
            EXPECT_EQ(r.FailedStep, s.step);
            EXPECT_EQ(r.Error, QString::fromLatin1(s.error).arg(target));
            EXPECT_EQ(fault.Hits(), 1);
            EXPECT_EQ(test::ReadBytes(target), QByteArray("old"));
            EXPECT_EQ(Files(), QStringList({"source.bin", "well.ldat8"}));
        }
    }
}

TEST_F(FileSaver, BytesTheDiskRefusesFailTheSave)
{
    // A write larger than the room left is taken in part; small writes wait in the
    // file's buffer until the save ends. Neither may leave a cut-off file.
    const QString source = Path(QStringLiteral("source.bin"));
    test::WriteBytes(source, QByteArray(64 * 1024, 's'));
    const struct {
        const char *name;
        std::function<TSaveResult(const QString &)> save;
    } cases[] = {
        {"one large write", [](const QString &t) { return SaveFileBytes(t, QByteArray(64 * 1024, 'n')); }},
        {"small buffered writes",
         [](const QString &t) {
             return SaveFileWith(t, [](QIODevice &out) {
                 for (int i = 0; i < 10; ++i)
                     out.write(QByteArray(1000, 'n'));
                 return true;
             });
         }},
        {"a copy", [&source](const QString &t) { return CopyFileThroughSave(source, t); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = Path(QStringLiteral("well.ldat8"));
        test::WriteBytes(target, "old");
        TSaveResult r;
        {
            test::ScopedFileSizeLimit limit(4096);
            r = c.save(target);
        }
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.FailedStep, TSaveStep::Write);
        EXPECT_EQ(r.Reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_EQ(test::ReadBytes(target), QByteArray("old"));
        EXPECT_EQ(Files(), QStringList({"source.bin", "well.ldat8"}));
    }
}

TEST_F(FileSaver, AFaultForOneFileLeavesOtherSavesAlone)
{
    const QString a = Path(QStringLiteral("a.txt")), b = Path(QStringLiteral("b.txt"));
    test::ScopedSaveFault fault(TSaveFault::Commit, a);
    EXPECT_FALSE(SaveFileBytes(a, "a").Ok);
    EXPECT_TRUE(SaveFileBytes(b, "b").Ok);
    EXPECT_EQ(fault.Hits(), 1);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(test::ReadBytes(b), QByteArray("b"));
}

TEST_F(FileSaver, AWriterThatGivesUpOrThrowsReplacesNothing)
{
    const QString target = Path(QStringLiteral("log.pdf"));
    test::WriteBytes(target, "old");
    const TSaveResult r = SaveFileWith(target, [](QIODevice &out) {
        out.write("half");
        return false;
    });
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Abandoned);
    EXPECT_TRUE(r.Reason.isEmpty());
    EXPECT_THROW(SaveFileWith(target,
                              [](QIODevice &out) -> bool {
                                  out.write("half");
                                  throw std::runtime_error("page 2");
                              }),
                 std::runtime_error);
    EXPECT_EQ(test::ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(Files(), QStringList({"log.pdf"}));

    // A writer that stops because its writes fail met a write failure, not a choice.
    test::ScopedSaveFault fault(TSaveFault::Write);
    const TSaveResult failed = SaveFileWith(target, [](QIODevice &out) { return out.write("x") == 1; });
    EXPECT_FALSE(failed.Abandoned);
    EXPECT_EQ(failed.FailedStep, TSaveStep::Write);
    EXPECT_FALSE(failed.Reason.isEmpty());
}

TEST_F(FileSaver, TheSystemsReasonIsGivenWithTheName)
{
    const QString missing = Path(QStringLiteral("gone/well.ldat8"));
    const TSaveResult open = SaveFileBytes(missing, "x");
    EXPECT_EQ(open.FailedStep, TSaveStep::Open);
    EXPECT_EQ(open.Reason, QStringLiteral("No such file or directory"));
    EXPECT_EQ(open.Error, QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(missing));

    const TSaveResult read = CopyFileThroughSave(Path(QStringLiteral("nothing.bin")), Path(QStringLiteral("t")));
    EXPECT_EQ(read.FailedStep, TSaveStep::Read);
    EXPECT_TRUE(read.Error.startsWith(QStringLiteral("Cannot read file \"%1\". ").arg(Path("nothing.bin"))));
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(FileSaver, ANewOnlySaveNeverOverwrites)
{
    const QString taken = Path(QStringLiteral("Well~001.ldat8")), fresh = Path(QStringLiteral("Well~002.ldat8"));
    test::WriteBytes(taken, "backup 1");
    const TSaveResult refused = SaveFileBytes(taken, "other", TSaveMode::NewOnly);
    EXPECT_EQ(refused.FailedStep, TSaveStep::Open);
    EXPECT_TRUE(refused.Error.contains(taken));
    EXPECT_EQ(test::ReadBytes(taken), QByteArray("backup 1"));

    ASSERT_TRUE(SaveFileBytes(fresh, "backup 2", TSaveMode::NewOnly).Ok);
    EXPECT_EQ(test::ReadBytes(fresh), QByteArray("backup 2"));

    // The name is taken while the copy is written: the copy gives way.
    TFileSaver saver(Path(QStringLiteral("Well~003.ldat8")), TSaveMode::NewOnly);
    ASSERT_TRUE(saver.Open());
    saver.Device().write("late");
    test::WriteBytes(Path(QStringLiteral("Well~003.ldat8")), "first");
    EXPECT_FALSE(saver.Commit());
    EXPECT_EQ(saver.Result().FailedStep, TSaveStep::Commit);
    EXPECT_EQ(test::ReadBytes(Path(QStringLiteral("Well~003.ldat8"))), QByteArray("first"));
    EXPECT_EQ(Files(), QStringList({"Well~001.ldat8", "Well~002.ldat8", "Well~003.ldat8"}));
}

TEST_F(FileSaver, OnlyLeftoversOfTheSameFileAreRemoved)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("well.ldat8.Folder")));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("other.txt")), Path(QStringLiteral("well.ldat8.Linked"))));
    const struct {
        const char *name;
        bool removed;
    } files[] = {
        {"well.ldat8.THuXNs", true},  {"well.ldat8.abcdef", false}, {"well.ldat8.backup", false},
        {"well.ldat8.BACKUP", false}, {"well.ldat8.aBcdef", true},  {"well.ldat8.ab1def", false},
        {"well.ldat8.abcdefg", false}, {"well.ldat8.abcde", false}, {"well.ldat8_abcdef", false},
        {"Well.ldat8.abcdef", false},  {"well.ldat.abcdef", false}, {"xwell.ldat8.abcdef", false},
        {"other.txt", false},
    };
    for (const auto &f : files)
        test::WriteBytes(Path(QLatin1String(f.name)), "left");
    ASSERT_TRUE(SaveFileBytes(Path(QStringLiteral("well.ldat8")), "saved").Ok);
    for (const auto &f : files)
        EXPECT_EQ(QFile::exists(Path(QLatin1String(f.name))), !f.removed) << f.name;
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("well.ldat8.Folder"))).isDir());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("well.ldat8.Linked"))).isSymLink());
    EXPECT_EQ(test::ReadBytes(Path(QStringLiteral("well.ldat8"))), QByteArray("saved"));
}

} // namespace
} // namespace wm
