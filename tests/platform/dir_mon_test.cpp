/*
 * Checks a folder monitor at three depths: real changes in temporary folders, raw inotify records
 * built by hand, and ready-made batches handed straight to delivery. The fixture's callbacks turn
 * what the monitor reports into short text lines in one shared list, which the tests then search
 * or compare. Live tests set the path, start the monitor, change the folder and then run the Qt
 * event loop until the expected line appears. The start tests use monitors of their own and look
 * at the exception and the active state instead.
 */
#include "platform/dir_mon.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <sys/inotify.h>
#include <thread>

namespace wm {
namespace {

// Far beyond what a delivery takes; only a fault waits this long.
constexpr int kDeliveryMs = 10000;

// Creates the file or empties an existing one. With the default empty bytes, write returns 0,
// which equals the size, so an empty file counts as success. The file is closed when the function
// returns.
bool Touch(const QString &path, const QByteArray &bytes = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A monitor on a fresh folder that writes every event as one line:
// "C name", "D name", "M name", "R old>new" or "O".
class DirMonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Listen(monitor);
    }
    // The callbacks capture the fixture, so it must outlive the target. Every monitor passed here
    // appends to the same list.
    void Listen(TDirMon &target)
    {
        target.OnCreated = [this](TDirMon *, const QString &name) { events << QStringLiteral("C ") + name; };
        target.OnDeleted = [this](TDirMon *, const QString &name) { events << QStringLiteral("D ") + name; };
        target.OnModified = [this](TDirMon *, const QString &name) { events << QStringLiteral("M ") + name; };
        target.OnRenamed = [this](TDirMon *, const QString &from, const QString &to) {
            events << QStringLiteral("R ") + from + QLatin1Char('>') + to;
        };
        target.OnOverflow = [this](TDirMon *) { events << QStringLiteral("O"); };
    }
    QString File(const QString &name) const { return dir.filePath(name); }
    // Polls while running the event loop, and succeeds as soon as the line is anywhere in the
    // list. Extra lines do no harm, but a line from an earlier step would satisfy the wait at
    // once, so each step needs a name of its own.
    bool WaitFor(const QString &event)
    {
        return QTest::qWaitFor([&] { return events.contains(event); }, kDeliveryMs);
    }
    void StartOn(const QString &folder)
    {
        monitor.SetPath(folder);
        monitor.SetActive(true);
        ASSERT_TRUE(monitor.Active());
    }

    // Declared before the monitor and therefore destroyed after it: the folder is removed only
    // once nothing watches it.
    QTemporaryDir dir;
    TDirMon monitor;
    QStringList events;
};

TEST_F(DirMonFixture, ReportsEachKindOfChangeOnARealFolder)
{
    QTemporaryDir elsewhere;
    // These files are made before the monitor starts, so no creation lines for them can be
    // mistaken for results of the cases below.
    ASSERT_TRUE(Touch(File(QStringLiteral("old.ldat8"))));
    ASSERT_TRUE(Touch(File(QStringLiteral("gone.ldat8"))));
    ASSERT_TRUE(Touch(File(QStringLiteral("written.ldfx8"))));
    ASSERT_TRUE(Touch(File(QStringLiteral("leaving.wrt8"))));
    ASSERT_TRUE(Touch(elsewhere.filePath(QStringLiteral("arriving.wrt8"))));
    StartOn(dir.path());

    struct Case {
        const char *what;
        std::function<bool()> act;
        QString expected;
    };
    const QList<Case> cases = {
        {"create", [&] { return Touch(File(QStringLiteral("new.ldat8"))); }, QStringLiteral("C new.ldat8")},
        {"delete", [&] { return QFile::remove(File(QStringLiteral("gone.ldat8"))); }, QStringLiteral("D gone.ldat8")},
        {"rename",
         [&] { return QFile::rename(File(QStringLiteral("old.ldat8")), File(QStringLiteral("new name.ldat8"))); },
         QStringLiteral("R old.ldat8>new name.ldat8")},
        {"write in place",
         [&] {
             // Append leaves the existing contents alone, so the single added byte is the change.
             // It reaches the file at the latest when the QFile is closed at the end of the
             // lambda.
             QFile file(File(QStringLiteral("written.ldfx8")));
             return file.open(QIODevice::Append) && file.write("x") == 1;
         },
         QStringLiteral("M written.ldfx8")},
        {"move out counts as deletion",
         [&] {
             // The bare system call moves the entry or fails; it never falls back to copy and
             // delete. The watched folder sees only the moved-from half, as the target folder has
             // no watch. Both temporary folders must be on one file system, or rename fails with
             // EXDEV.
             return ::rename(QFile::encodeName(File(QStringLiteral("leaving.wrt8"))).constData(),
                             QFile::encodeName(elsewhere.filePath(QStringLiteral("leaving.wrt8"))).constData()) == 0;
         },
         QStringLiteral("D leaving.wrt8")},
        {"move in counts as creation",
         [&] {
             // The reverse move: only a moved-to half arrives, with no partner to make it a
             // rename.
             return ::rename(QFile::encodeName(elsewhere.filePath(QStringLiteral("arriving.wrt8"))).constData(),
                             QFile::encodeName(File(QStringLiteral("arriving.wrt8"))).constData()) == 0;
         },
         QStringLiteral("C arriving.wrt8")},
        {"folder created", [&] { return QDir(dir.path()).mkdir(QStringLiteral("x.ldat8")); },
         QStringLiteral("C x.ldat8")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.act());
        EXPECT_TRUE(WaitFor(c.expected)) << events.join(QLatin1Char('|')).toStdString();
    }
    // A rename is one event, never a deletion and a creation as well.
    EXPECT_FALSE(events.contains(QStringLiteral("D old.ldat8")));
    EXPECT_FALSE(events.contains(QStringLiteral("C new name.ldat8")));
}

TEST_F(DirMonFixture, SubfoldersAreNotWatched)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    StartOn(dir.path());
    ASSERT_TRUE(Touch(File(QStringLiteral("sub/inner.ldat8"))));
    // The marker is touched after the inner file and serves as a fence. inotify queues events in
    // order, so once the marker's line is here, a line for the inner file would have come before
    // it.
    ASSERT_TRUE(Touch(File(QStringLiteral("marker"))));
    ASSERT_TRUE(WaitFor(QStringLiteral("C marker")));
    for (const QString &event : std::as_const(events))
        EXPECT_FALSE(event.contains(QStringLiteral("inner"))) << event.toStdString();
}

TEST_F(DirMonFixture, ManyFilesAtOnceAreAllReported)
{
    StartOn(dir.path());
    QSet<QString> expected;
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("f%1.ldat8").arg(i);
        ASSERT_TRUE(Touch(File(name)));
        expected.insert(QStringLiteral("C ") + name);
    }
    // Compares as sets, so neither the order of the 300 lines nor additional lines matter; only a
    // missing one keeps the wait going.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList copy = events;
            return QSet<QString>(copy.cbegin(), copy.cend()).contains(expected);
        },
        kDeliveryMs));
}

TEST_F(DirMonFixture, StoppingJoinsAndDropsBatchesNotYetDelivered)
{
    StartOn(dir.path());
    ASSERT_TRUE(Touch(File(QStringLiteral("before.ldat8"))));
    // Give the thread time to queue its batch; the check below holds either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Sleeping does not run the Qt event loop, so a batch queued by now is still undelivered when
    // the monitor stops.
    monitor.SetActive(false);
    EXPECT_FALSE(monitor.Active());
    ASSERT_TRUE(Touch(File(QStringLiteral("after.ldat8"))));
    // Runs the event loop, which gives a leftover delivery the chance to show itself before the
    // list is checked.
    QTest::qWait(200);
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char('|')).toStdString();

    // Started again, it watches the same folder.
    monitor.SetActive(true);
    ASSERT_TRUE(Touch(File(QStringLiteral("again.ldat8"))));
    EXPECT_TRUE(WaitFor(QStringLiteral("C again.ldat8")));
}

TEST_F(DirMonFixture, DestroyingAnActiveMonitorJoinsItsThread)
{
    auto other = std::make_unique<TDirMon>();
    Listen(*other);
    other->SetPath(dir.path());
    other->SetActive(true);
    ASSERT_TRUE(Touch(File(QStringLiteral("x.ldat8"))));
    // Destroyed while still active and perhaps with a batch pending. The callbacks write to the
    // fixture's list, and the fixture's own monitor was never started, so any line found after the
    // wait would come from this one.
    other.reset();
    QTest::qWait(100);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DirMonFixture, PathKeepsTheOldFolderForAnUnusableValueAndRestartsOnAChange)
{
    QTemporaryDir second;
    StartOn(dir.path());
    const QString first = monitor.Path();
    EXPECT_TRUE(first.endsWith(QLatin1Char('/')));

    for (const QString &bad : {QString(), dir.path() + QStringLiteral("/missing"), File(QStringLiteral("plain"))}) {
        // The plain file has to exist, or this value would only repeat the missing-path case
        // instead of testing a path that is not a folder.
        if (bad.endsWith(QStringLiteral("plain"))) {
            ASSERT_TRUE(Touch(bad));
        }
        monitor.SetPath(bad);
        EXPECT_EQ(monitor.Path(), first) << bad.toStdString();
        EXPECT_TRUE(monitor.Active());
    }

    // A usable new path needs no restart by the caller: the monitor stays active and moves its
    // watch.
    monitor.SetPath(second.path());
    EXPECT_EQ(monitor.Path(), second.path() + QLatin1Char('/'));
    ASSERT_TRUE(monitor.Active());
    // The old folder is touched first, so the wait for the new folder's line also gives an
    // unwanted line from the old one time to appear.
    ASSERT_TRUE(Touch(File(QStringLiteral("old-folder.ldat8"))));
    ASSERT_TRUE(Touch(second.filePath(QStringLiteral("new-folder.ldat8"))));
    ASSERT_TRUE(WaitFor(QStringLiteral("C new-folder.ldat8")));
    EXPECT_FALSE(events.contains(QStringLiteral("C old-folder.ldat8")));
}

TEST(DirMonStart, AFailureRaisesTheSystemTextAndLeavesTheMonitorInactive)
{
    // Never given a usable folder: the kernel refuses the empty path.
    TDirMon never;
    try {
        never.SetActive(true);
        FAIL() << "started without a folder";
    } catch (const EDirMonError &error) {
        // The message is a fixed prefix ending in a bare carriage return, followed by the system's
        // text for the error code.
        EXPECT_EQ(std::string(error.what()), std::string("Dir Mon:\r") + std::strerror(ENOENT));
    }
    EXPECT_FALSE(never.Active());

    QTemporaryDir dir;
    TDirMon refused;
    refused.SetPath(dir.path());
    // The fault is not tied to one monitor and stays set until it is cleared with 0, which must
    // happen before the second start below.
    SetDirMonStartFaultForTesting(ENOSPC);
    EXPECT_THROW(refused.SetActive(true), EDirMonError);
    SetDirMonStartFaultForTesting(0);
    EXPECT_FALSE(refused.Active());
    // A refused start leaves the object usable: it starts now with the path set earlier.
    refused.SetActive(true);
    EXPECT_TRUE(refused.Active());
}

TEST(DirMonStart, AnEmptyFilterSetStartsNothing)
{
    QTemporaryDir dir;
    TDirMon monitor;
    monitor.SetPath(dir.path());
    // With no filters, starting neither throws nor activates, unlike the failed starts above.
    monitor.SetWatchFilters(0);
    monitor.SetActive(true);
    EXPECT_FALSE(monitor.Active());
    EXPECT_EQ(TDirMon::InotifyMask(kDefaultWatchFilters),
              unsigned(IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY));
}

// Kernel records as the read call hands them over.
QByteArray Record(uint32_t mask, uint32_t cookie, const QByteArray &name, uint32_t padTo = 16)
{
    inotify_event head{};
    head.wd = 1;
    head.mask = mask;
    head.cookie = cookie;
    head.len = name.isEmpty() ? 0 : std::max<uint32_t>(padTo, uint32_t(name.size() + 1));
    QByteArray bytes(reinterpret_cast<const char *>(&head), sizeof head);
    QByteArray padded = name;
    padded.resize(head.len, '\0');
    return bytes + padded;
}

TEST(DirMonRecords, ParsingKeepsWholeRecordsAndReadsTheOverflowRecord)
{
    const QByteArray buffer = Record(IN_CREATE, 0, "a.ldat8") + Record(IN_Q_OVERFLOW, 0, QByteArray()) +
                              Record(IN_MOVED_FROM | IN_ISDIR, 7, "d.ldat8") + Record(IN_IGNORED, 0, QByteArray());
    const TDirMonBatch batch = ParseInotifyRecords(buffer.constData(), buffer.size());
    // Four records go in and three come out, because IN_IGNORED yields no entry. The size is
    // asserted first since the checks below index the batch.
    ASSERT_EQ(batch.size(), 3);
    EXPECT_EQ(batch[0].kind, TDirMonRecord::Created);
    EXPECT_EQ(batch[0].name, QStringLiteral("a.ldat8"));
    EXPECT_EQ(batch[1].kind, TDirMonRecord::Overflow);
    EXPECT_EQ(batch[2].kind, TDirMonRecord::MovedFrom);
    EXPECT_TRUE(batch[2].isDir);
    EXPECT_EQ(batch[2].cookie, 7u);

    // A record whose name runs past the end ends the reading; no byte past it is read.
    const QByteArray whole = Record(IN_DELETE, 0, "b.ldat8") + Record(IN_CREATE, 0, "cut-short.ldat8", 64);
    const TDirMonBatch cut = ParseInotifyRecords(whole.constData(), whole.size() - 10);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].name, QStringLiteral("b.ldat8"));
    // Five bytes cannot hold even one header, so nothing is read.
    EXPECT_TRUE(ParseInotifyRecords(whole.constData(), 5).isEmpty());
}

TEST_F(DirMonFixture, ABatchPairsRenamesByCookieAndOverflowIsReported)
{
    StartOn(dir.path());
    using R = TDirMonRecord;
    struct Case {
        const char *what;
        TDirMonBatch batch;
        QStringList expected;
    };
    // Each entry gives kind, cookie, name and the folder flag. Renames are reported when their
    // moved-to half is met: in the second case cookie 2 completes first, so "R c>d" precedes "R
    // a>b". Cookies 3 and 4 do not match, so those halves become a deletion and a creation.
    const QList<Case> cases = {
        {"pair", {{R::MovedFrom, 5, QStringLiteral("a"), false}, {R::MovedTo, 5, QStringLiteral("b"), false}},
         {QStringLiteral("R a>b")}},
        {"pairs by cookie, not by order",
         {{R::MovedFrom, 1, QStringLiteral("a"), false},
          {R::MovedFrom, 2, QStringLiteral("c"), false},
          {R::MovedTo, 2, QStringLiteral("d"), false},
          {R::MovedTo, 1, QStringLiteral("b"), false}},
         {QStringLiteral("R c>d"), QStringLiteral("R a>b")}},
        {"unmatched halves",
         {{R::MovedFrom, 3, QStringLiteral("out"), false}, {R::MovedTo, 4, QStringLiteral("in"), false}},
         {QStringLiteral("D out"), QStringLiteral("C in")}},
        {"overflow", {{R::Overflow, 0, QString(), false}}, {QStringLiteral("O")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // Delivery calls the callbacks before it returns, so the list can be compared exactly and
        // without waiting.
        monitor.DeliverBatch(c.batch);
        EXPECT_EQ(events, c.expected);
    }
    // The same overflow batch that gave "O" above must give nothing once the monitor is stopped.
    monitor.SetActive(false);
    events.clear();
    monitor.DeliverBatch({{R::Overflow, 0, QString(), false}});
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
} // namespace wm
