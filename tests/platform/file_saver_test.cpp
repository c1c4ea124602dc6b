#include "platform/file_saver.h"
#include "platform/file_set_journal.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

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


// The check a batch makes before it runs creates nothing under the output's name,
// where another run may be making the same output at that moment.
TEST_F(FileSaver, TheWritableCheckCreatesNothingUnderTheOutputsName)
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0) << std::strerror(errno);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE | IN_MOVED_TO), 0);
    const QString output = Path(QStringLiteral("BH-101.pdf"));
    EXPECT_EQ(TestFileWritable(output), 0);
    QStringList created;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->len > 0)
                created << QFile::decodeName(event->name);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_FALSE(created.contains(QStringLiteral("BH-101.pdf"))) << created.join(' ').toStdString();
    EXPECT_TRUE(Files().isEmpty()) << Files().join(' ').toStdString();

    // What the check tells: a file there is opened, a folder or a missing folder refuses.
    test::WriteBytes(output, "old");
    EXPECT_EQ(TestFileWritable(output), 0);
    EXPECT_EQ(test::ReadBytes(output), QByteArray("old"));
    EXPECT_EQ(TestFileWritable(dir.path()), EISDIR);
    EXPECT_EQ(TestFileWritable(Path(QStringLiteral("gone/BH-101.pdf"))), ENOENT);
}

// Two runs checking and writing the same new output at once: both succeed, and
// the output is the whole file of one of them.
// A set stages the saves of its own files alone: a save of another file made
// while it lives (the settings, a crash report) is made at once and stays when
// the set is cancelled; a nested set's file it names goes to it, another file the
// outer set names to the outer one.
TEST_F(FileSaver, ASetHoldsTheFilesOfItsOwnOutputAlone)
{
    const QString page = Path(QStringLiteral("web1.png")), html = Path(QStringLiteral("web.html"));
    const QString settings = Path(QStringLiteral("settings.ini"));
    for (const QString &file : {page, html, settings})
        test::WriteBytes(file, "old");
    {
        TFileSet output({html, page});
        TFileSet images({Path(QStringLiteral("./web1.png"))});
        EXPECT_TRUE(SaveFileBytes(page, "new page").Ok);
        EXPECT_TRUE(SaveFileBytes(html, "new html").Ok);
        EXPECT_TRUE(SaveFileBytes(settings, "new settings").Ok);
        EXPECT_EQ(test::ReadBytes(settings), QByteArray("new settings")) << "another file is saved at once";
        EXPECT_EQ(test::ReadBytes(page), QByteArray("old"));
        EXPECT_EQ(test::ReadBytes(html), QByteArray("old"));
        EXPECT_TRUE(images.Commit());
        EXPECT_EQ(test::ReadBytes(page), QByteArray("old")) << "the inner set hands its file to the outer one";
        // The outer set ends without Commit: a Cancel.
    }
    EXPECT_EQ(test::ReadBytes(page), QByteArray("old"));
    EXPECT_EQ(test::ReadBytes(html), QByteArray("old"));
    EXPECT_EQ(test::ReadBytes(settings), QByteArray("new settings"));
    EXPECT_EQ(Files(), QStringList({"settings.ini", "web.html", "web1.png"}));
}

// An output of several files under a name replaces the earlier output of that
// name: the files only the earlier one wrote go with the commit, unless they
// changed since it wrote them (then they stay and are named); files no output of
// the name wrote, and the files of another name, stay.
TEST_F(FileSaver, ASetTakesAwayTheFilesOnlyTheEarlierOutputOfItsNameWrote)
{
    const auto output = [&](const QString &name, const QStringList &files) {
        QStringList paths;
        for (const QString &file : files)
            paths << Path(file);
        TFileSet set(paths);
        set.ReplacesOutput(name);
        for (const QString &path : paths)
            EXPECT_TRUE(SaveFileBytes(path, "page of " + name.toUtf8()).Ok);
        EXPECT_TRUE(set.Commit());
        return set.LeftBeside();
    };
    output(QStringLiteral("html web"), {"web.html", "web1.png", "web2.png", "web3.png", "web4.png"});
    output(QStringLiteral("pages log"), {"log1.png", "log2.png"});
    test::WriteBytes(Path(QStringLiteral("web3.png")), "the user's own picture");
    test::WriteBytes(Path(QStringLiteral("web5.png")), "a file no output wrote");
    const QStringList left = output(QStringLiteral("html web"), {"web.html", "web1.png"});
    EXPECT_EQ(left, QStringList{Path(QStringLiteral("web3.png"))});
    EXPECT_EQ(Files(), QStringList({"log1.png", "log2.png", "web.html", "web1.png", "web3.png", "web5.png"}));
    EXPECT_EQ(test::ReadBytes(Path(QStringLiteral("web3.png"))), QByteArray("the user's own picture"));
    // The record holds what the last output wrote: a file it did not write is
    // never taken away later.
    EXPECT_TRUE(output(QStringLiteral("html web"), {"web.html"}).isEmpty());
    EXPECT_EQ(Files(), QStringList({"log1.png", "log2.png", "web.html", "web3.png", "web5.png"}));
}

// A program that dies between any two steps of a set's commit leaves the output
// whole: the next start, or the next set, finds the record of the set and gives
// back the earlier output (a death before every file was complete) or carries
// the commit through (every file complete), the earlier output's extra pages
// taken away; nothing staged stays.
TEST_F(FileSaver, ASetThatDiesInItsCommitIsMadeWholeByTheNextStartOrSet)
{
    const QString name = QStringLiteral("pages log");
    const auto pages = [&](int count) {
        QStringList paths;
        for (int page = 1; page <= count; ++page)
            paths << Path(QStringLiteral("log%1.png").arg(page));
        return paths;
    };
    // The files of the folder with what each holds.
    const auto contents = [&] {
        QStringList all;
        for (const QString &file : Files())
            all << file + QLatin1Char('=') + QString::fromUtf8(test::ReadBytes(Path(file)));
        return all;
    };
    const auto output = [&](int count, const QByteArray &what) {
        TFileSet set(pages(count));
        set.ReplacesOutput(name);
        for (const QString &path : pages(count))
            EXPECT_TRUE(SaveFileBytes(path, what).Ok);
        return set.Commit();
    };
    const auto wholeOf = [&](int count, const QString &what) {
        QStringList all;
        for (int page = 1; page <= count; ++page)
            all << QStringLiteral("log%1.png=").arg(page) + what;
        return all;
    };
    const QDir records(qEnvironmentVariable("WELMORA_LOCAL_APP_DATA") + QStringLiteral("/Dunmarch/Welmora/FileSets"));
    const QStringList before = wholeOf(5, QStringLiteral("old")), after = wholeOf(3, QStringLiteral("new"));
    for (const bool nextStart : {true, false}) {
        int point = 1;
        for (;; ++point) {
            SCOPED_TRACE(testing::Message() << (nextStart ? "next start" : "next set") << ", death at step " << point);
            for (const QString &file : Files())
                ASSERT_TRUE(QFile::remove(Path(file)));
            ASSERT_TRUE(output(5, "old"));
            int steps = 0;
            SetFileSetDeathForTesting([&] { return ++steps == point; });
            const bool committed = output(3, "new");
            SetFileSetDeathForTesting({});
            if (steps < point) {
                EXPECT_TRUE(committed);
                EXPECT_EQ(contents(), after);
                break;
            }
            EXPECT_FALSE(committed);
            const QStringList whole = point == 1 ? before : after;
            if (nextStart) {
                EXPECT_EQ(CompleteKilledFileSets(), 1);
                EXPECT_EQ(contents(), whole);
            } else {
                // The next set of another output finds the record before it stages.
                TFileSet other({Path(QStringLiteral("other.png"))});
                EXPECT_EQ(contents(), whole);
            }
            EXPECT_TRUE(records.entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no record stays";
            // The next output of the name replaces what the dead one left whole.
            ASSERT_TRUE(output(2, "next"));
            EXPECT_EQ(contents(), wholeOf(2, QStringLiteral("next")));
        }
        // The staging record, a link and a rename per page, the earlier copies,
        // the earlier output, the end.
        EXPECT_GT(point, 1 + 2 * 3 + 3 + 1);
    }
}

TEST_F(FileSaver, TwoWritersOfOneNewOutputBothSucceedAndLeaveAWholeFile)
{
    constexpr int kRounds = 150;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Both writers start each round together; a writer that never comes lets the
    // other go at the deadline, which the test then fails.
    std::mutex lock;
    std::condition_variable arrived;
    int waiting = 0;
    int generation = 0;
    bool late = false;
    const auto meet = [&] {
        std::unique_lock<std::mutex> guard(lock);
        const int mine = generation;
        if (++waiting == 2) {
            waiting = 0;
            ++generation;
            arrived.notify_all();
            return;
        }
        if (!arrived.wait_until(guard, deadline, [&] { return generation != mine; }))
            late = true;
    };
    const QByteArray payload[2] = {QByteArray(300000, 'a'), QByteArray(200000, 'b')};
    std::atomic<int> failures{0};
    QStringList problems[2];
    const auto writer = [&](int me) {
        for (int round = 0; round < kRounds && !late; ++round) {
            const QString output = Path(QStringLiteral("BH-%1.pdf").arg(round));
            meet();
            if (const int code = TestFileWritable(output); code != 0) {
                ++failures;
                problems[me] << QStringLiteral("round %1: check %2").arg(round).arg(code);
                continue;
            }
            const TSaveResult saved = SaveFileBytes(output, payload[me]);
            if (!saved.Ok) {
                ++failures;
                problems[me] << QStringLiteral("round %1: %2").arg(round).arg(saved.Error);
            }
        }
    };
    std::thread first(writer, 0), second(writer, 1);
    first.join();
    second.join();
    ASSERT_FALSE(late) << "a writer did not reach a round in time";
    EXPECT_EQ(failures.load(), 0) << (problems[0] + problems[1]).join('\n').toStdString();
    int whole = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray bytes = test::ReadBytes(Path(QStringLiteral("BH-%1.pdf").arg(round)));
        whole += bytes == payload[0] || bytes == payload[1];
    }
    EXPECT_EQ(whole, kRounds);
    EXPECT_EQ(Files().size(), kRounds) << "no leftover or probe stays";
}

} // namespace
} // namespace wm
