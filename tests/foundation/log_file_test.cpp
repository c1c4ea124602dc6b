/*
 * Checks the text that TLogFile writes: the header of a run log, the entries with clock and
 * elapsed time, and the monthly history files with their expiry. The time comes from a fake clock
 * that the tests move by hand, so the stamps can be compared exactly. Which file is the run log is
 * state that outlives a single object, and a second object on the same path continues that log
 * instead of starting it anew. Failures to write are observed through scripted messages.
 */
#include "foundation/log_file.h"

#include "foundation/exceptions.h"
#include "platform/text_encoding.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// The reset before and after each test keeps the run log of one test from being taken for that of
// the next. The clock starts at 14:03:26.162 on 10 June 2024 and the folder starts empty.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { TLogFile::ResetRunState(); }
    void TearDown() override { TLogFile::ResetRunState(); }

    QStringList lines(const QString &path) { return SplitLines(QString::fromUtf8(test::ReadBytes(path))); }

    QTemporaryDir dir;
    test::FakeClock clock{QDateTime(QDate(2024, 6, 10), QTime(14, 3, 26, 162))};
};

TEST_F(LogFileTest, NewLogHasFiveHeaderLinesWithCrLf)
{
    const QString path = dir.filePath(QStringLiteral("sub/Welmora_log.txt"));
    // The folder "sub" is not there yet: the constructor creates it and writes the header before
    // any message is logged.
    TLogFile log(path);
    const QByteArray bytes = test::ReadBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    // Five line ends for five lines: the last line is closed too, so the first entry starts on a
    // line of its own.
    EXPECT_EQ(bytes.count("\r\n"), 5);
    const QStringList l = lines(path);
    ASSERT_EQ(l.size(), 5);
    EXPECT_TRUE(l[0].endsWith(QStringLiteral(": log created for: ") + QCoreApplication::applicationFilePath()));
    // The header puts the month first and counts 12 hours, so 14:03 appears as 2:03, while the
    // entries use 24 hours.
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("6/10/2024 2:03:26")));
    EXPECT_EQ(l[1], QString());
    EXPECT_EQ(l[2], QStringLiteral("time (hours:minutes:seconds) -"));
    EXPECT_EQ(l[3], QStringLiteral("elapsed time (hours:minutes:seconds:milliseconds): message"));
    EXPECT_EQ(l[4], QString(58, QLatin1Char('-')));
    EXPECT_EQ(TLogFile::RunLogPath(), path);
}

TEST_F(LogFileTest, EntriesCarryClockAndElapsedTime)
{
    const QString path = dir.filePath(QStringLiteral("run_log.txt"));
    TLogFile log(path);
    clock.AdvanceMs(1250); // 14:03:27.412
    log.Log_Message(QStringLiteral("INFO: first"));
    clock.AdvanceMs(500);
    log.Log_Message(QStringLiteral("a\r\nb"));
    clock.AdvanceMs(100);
    log.Log_Message(QStringLiteral("   ")); // nothing, and the previous time stays
    clock.AdvanceMs(25LL * 3600 * 1000);
    log.Log_Message(QStringLiteral("late"));

    const QStringList l = lines(path);
    // Five header lines, one for "first", two for the message with a line break, none for the
    // blank one and one for "late" make 9.
    ASSERT_EQ(l.size(), 9);
    // The first entry counts its elapsed time from the creation of the log, here 1250 ms.
    EXPECT_EQ(l[5], QStringLiteral("14:03:27.412: - 0:00:01.250:INFO: first"));
    EXPECT_EQ(l[6], QStringLiteral("14:03:27.912: - 0:00:00.500:a"));
    // The second line of a message carries no time of its own, only the indent.
    EXPECT_EQ(l[7], QString(26, QLatin1Char(' ')) + QStringLiteral("b"));
    // 25 hours and 100 ms after the last written entry: hours count modulo a day.
    EXPECT_EQ(l[8], QStringLiteral("15:03:28.012: - 1:00:00.100:late"));
}

TEST_F(LogFileTest, SecondObjectOnTheRunLogAppendsWithoutHeader)
{
    const QString path = dir.filePath(QStringLiteral("run_log.txt"));
    TLogFile first(path);
    first.Log_Message(QStringLiteral("one"));
    TLogFile second(path);
    second.Log_Message(QStringLiteral("two"));
    const QStringList l = lines(path);
    // Five header lines and two entries; a second header would make it 12.
    ASSERT_EQ(l.size(), 7);
    EXPECT_TRUE(l[5].endsWith(QStringLiteral("one")));
    EXPECT_TRUE(l[6].endsWith(QStringLiteral("two")));
}

TEST_F(LogFileTest, UncreatableFolderWritesNothingAndShowsNothing)
{
    test::ScopedScriptedMessages messages;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    // A plain file stands where a folder is needed, so creating "sub" beneath it fails whatever
    // rights the user has.
    test::WriteBytes(blocker, "x");
    const QString path = blocker + QStringLiteral("/sub/log.txt");
    TLogFile log(path);
    log.Log_Message(QStringLiteral("lost"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(LogFileTest, UnwritableFileShowsOneErrorBox)
{
    test::ScopedScriptedMessages messages;
    const QString path = dir.filePath(QStringLiteral("adir"));
    QDir().mkpath(path); // a folder where the file should be
    TLogFile log(path);
    log.Log_Message(QStringLiteral("lost"));
    // One box in all for the two steps, creating the log and writing to it.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_TRUE(messages->Seen[0].Text.startsWith(QStringLiteral("Unable to create the log file: ")));
    EXPECT_TRUE(messages->Seen[0].Text.endsWith(QLatin1Char('\n') + path));
}

TEST_F(LogFileTest, HistoryFilesAreMonthlyAndExpire)
{
    const QString path = dir.filePath(QStringLiteral("run_log.txt"));
    TLogFile log(path);
    log.AppendHistory(QStringLiteral("a"));
    log.AppendHistory(QStringLiteral("b\r\n"));
    // AppendHistory adds no line end of its own, so "a" and "b" with its line end share one line.
    // The file name takes two digits of the year and two of the month: June 2024 gives 2406.
    EXPECT_EQ(test::ReadBytes(dir.filePath(QStringLiteral("History2406.log"))), QByteArray("ab\r\n"));

    for (const char *name : {"History2311.log", "History2402.log", "History2403.log", "History2405.log", "history2301.log"})
        test::WriteBytes(dir.filePath(QLatin1String(name)), "x");
    log.CheckHistoryLife(3); // 10 June 2024: cut-off March 2024
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("History2311.log"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("History2402.log"))));
    // The cut-off month itself is kept; only files of earlier months go.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("History2403.log"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("History2405.log"))));
    // Lower case sorts after upper case in ordinal order: it stays.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("history2301.log"))));

    // 31 May 2024 minus 3 months is 29 February 2024: February's file stays.
    clock.Set(QDateTime(QDate(2024, 5, 31), QTime(9, 0)));
    test::WriteBytes(dir.filePath(QStringLiteral("History2401.log")), "x");
    // The first sweep removed this file. It is written again to show that the same name is kept
    // once the cut-off has moved back to February.
    test::WriteBytes(dir.filePath(QStringLiteral("History2402.log")), "x");
    log.CheckHistoryLife(3);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("History2401.log"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("History2402.log"))));
}

} // namespace
} // namespace wm
