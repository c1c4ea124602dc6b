/*
 * Runs the history lists against real files in a temporary folder. AddFile puts an entry on top,
 * cuts the list to its maximum and writes the file at once. The constructor loads the file with
 * the existence test, which drops missing entries and repeats that differ only in case, while
 * Load(false) takes each line as it is. THistoryPathList keeps folders only and applies the test
 * whatever Load is told.
 */
#include "foundation/history_list.h"

#include "foundation/exceptions.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace wm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class HistoryListTest : public ::testing::Test {
protected:
    // Only builds the name; touch is the one that also creates the file.
    QString path(const QString &name) const { return dir.filePath(name); }
    // Creates an (empty) file and gives its path.
    QString touch(const QString &name) const
    {
        WriteBytes(path(name), "x");
        return path(name);
    }
    // A new folder for each test, deleted with all its files when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(HistoryListTest, SavedFileIsUtf8WithBomAndCrLf)
{
    const QString a = touch(QStringLiteral("Café.ldat8"));
    const QString b = touch(QStringLiteral("b.ldat8"));
    THistoryList list(path(QStringLiteral("DataHistory.txt")));
    EXPECT_EQ(list.Count(), 0);
    list.AddFile(a);
    list.AddFile(b);
    // The entry added last comes first, and the last line ends with a line break too.
    EXPECT_EQ(ReadBytes(list.FileName()), QByteArray("\xEF\xBB\xBF") + b.toUtf8() + "\r\n" + a.toUtf8() + "\r\n");

    // Reading back goes through the existence test, which is why both files were really created.
    THistoryList again(list.FileName());
    EXPECT_EQ(again.Lines(), (QStringList{b, a}));
}

TEST_F(HistoryListTest, SeventeenthAdditionDropsTheOldest)
{
    THistoryList list(path(QStringLiteral("h.txt")));
    for (int i = 1; i <= 17; ++i)
        list.AddFile(touch(QStringLiteral("f%1.ldat8").arg(i)));
    // The default maximum is 16, so f1 falls off the end and f2 becomes the last entry, at index
    // 15.
    ASSERT_EQ(list.Count(), 16);
    EXPECT_EQ(list.Strings(0), path(QStringLiteral("f17.ldat8")));
    EXPECT_EQ(list.Strings(15), path(QStringLiteral("f2.ldat8")));
    EXPECT_FALSE(list.Lines().contains(path(QStringLiteral("f1.ldat8"))));

    THistoryList small(3, {}, path(QStringLiteral("small.txt")));
    // None of these paths exists: AddFile does not test for that, only loading does.
    for (int i = 1; i <= 5; ++i)
        small.AddFile(QStringLiteral("/x/%1").arg(i));
    EXPECT_EQ(small.Lines(), (QStringList{"/x/5", "/x/4", "/x/3"}));
}

TEST_F(HistoryListTest, AddingAnEntryInOtherCaseMovesTheExistingSpellingUp)
{
    const QString file = path(QStringLiteral("h.txt"));
    THistoryList list(file);
    for (const char *p : {"c:\\c.ldat8", "d:\\logs\\a.ldat8", "e:\\b.ldat8", "f:\\top.ldat8"})
        list.AddFile(QString::fromUtf8(p));
    ASSERT_EQ(list.Strings(2), QStringLiteral("d:\\logs\\a.ldat8"));
    // Matches the entry at index 2 without regard to case. That entry moves to the top in its old
    // spelling, and the count stays at four.
    list.AddFile(QStringLiteral("D:\\LOGS\\A.ldat8"));
    EXPECT_EQ(list.Lines(), (QStringList{"d:\\logs\\a.ldat8", "f:\\top.ldat8", "e:\\b.ldat8", "c:\\c.ldat8"}));
    // The move is saved too.
    EXPECT_TRUE(ReadBytes(file).startsWith("\xEF\xBB\xBF" "d:\\logs\\a.ldat8\r\nf:\\top.ldat8\r\n"));
}

TEST_F(HistoryListTest, LoadDropsMissingFilesAndLaterCaseDuplicates)
{
    const QString upper = touch(QStringLiteral("A.ldat8"));
    const QString lower = touch(QStringLiteral("a.ldat8")); // a file of its own on Linux
    const QString other = touch(QStringLiteral("other.ldat8"));
    const QString gone = path(QStringLiteral("gone.ldat8"));
    const QString file = path(QStringLiteral("h.txt"));
    const QByteArray bytes = (upper + "\r\n" + gone + "\r\n" + lower + "\r\n" + other + "\r\n" + upper + "\r\n").toUtf8();
    WriteBytes(file, bytes);

    THistoryList list(file);
    // Of the five lines, gone has no file, and lower and the second upper repeat the first one
    // when case is ignored.
    EXPECT_EQ(list.Lines(), (QStringList{upper, other}));
    list.Load(false);
    // Loading replaces the entries in memory instead of adding to them, so the count is 5 and not
    // 7.
    EXPECT_EQ(list.Count(), 5);
    // Loading never writes.
    EXPECT_EQ(ReadBytes(file), bytes);

    // A missing file leaves the entries in memory as they are.
    THistoryList none(path(QStringLiteral("absent.txt")));
    none.Add(QStringLiteral("kept"));
    none.Load(true);
    EXPECT_EQ(none.Lines(), QStringList{QStringLiteral("kept")});
}

TEST_F(HistoryListTest, PathListKeepsFoldersOnlyAndAlwaysTests)
{
    QDir().mkpath(path(QStringLiteral("Samples/Well A")));
    const QString folder = path(QStringLiteral("Samples/Well A"));
    const QString aFile = touch(QStringLiteral("Samples/readme.txt"));
    const QString file = path(QStringLiteral("ProjHistory.txt"));
    // One line for each reason to stay or go: a folder, an existing file that is no folder, a
    // missing path and the folder again in capitals.
    WriteBytes(file, (folder + "\r\n" + aFile + "\r\n" + path(QStringLiteral("Gone")) + "\r\n" + folder.toUpper() + "\r\n").toUtf8());
    THistoryPathList list(file);
    EXPECT_EQ(list.Lines(), QStringList{folder});
    list.Add(QStringLiteral("extra"));
    // Unlike in THistoryList, false does not switch the test off; the entry added in memory is
    // replaced as well.
    list.Load(false);
    EXPECT_EQ(list.Lines(), QStringList{folder});

    // A plain list of lines (custom colours) keeps everything without the test.
    const QString colours = path(QStringLiteral("CustomColors.txt"));
    WriteBytes(colours, "\xEF\xBB\xBF" "ColorA=000000\r\nColorB=FFFFFF\r\n");
    THistoryList lines(colours);
    // The constructor has tested the lines as file names and dropped them, so such a list is
    // filled by calling Load(false) afterwards.
    EXPECT_EQ(lines.Count(), 0);
    lines.Load(false);
    EXPECT_EQ(lines.Lines(), (QStringList{"ColorA=000000", "ColorB=FFFFFF"}));
}

TEST_F(HistoryListTest, ListFilesInOtherEncodingsAreRead)
{
    THistoryList utf16(16, {}, test::FixturePath(QStringLiteral("history/utf16le_bom.txt")));
    EXPECT_EQ(utf16.Count(), 0); // none of those Windows files exists here
    utf16.Load(false);
    EXPECT_EQ(utf16.Lines(), (QStringList{QStringLiteral("C:\\Caf\u00E9\\a.ldat8"), QStringLiteral("C:\\Data\\Well 1.ldat8")}));

    THistoryList ansi(16, {}, test::FixturePath(QStringLiteral("history/win1252_no_bom.txt")));
    // Without a byte order mark the text has to be taken as Windows-1252, which has the euro sign
    // expected below; Latin-1 has none.
    ansi.Load(false);
    EXPECT_EQ(ansi.Lines(), QStringList{QStringLiteral("C:\\Caf\u00E9\\Preis \u20AC5.ldat8")});
}

TEST_F(HistoryListTest, EmptyListSavesNothingAndErrorsReachTheCaller)
{
    const QString file = path(QStringLiteral("h.txt"));
    const QByteArray old("\xEF\xBB\xBF" "/gone/x.ldat8\r\n");
    WriteBytes(file, old);
    THistoryList list(file);
    ASSERT_EQ(list.Count(), 0);
    // The one entry was dropped on loading because its file is missing. Saving the empty list must
    // not wipe that line from the file.
    list.Save();
    EXPECT_EQ(ReadBytes(file), old);

    // A list file that does not exist yet is no error for the constructor; only the write in
    // AddFile fails.
    THistoryList unwritable(path(QStringLiteral("no/such/folder/h.txt")));
    try {
        unwritable.AddFile(QStringLiteral("/x.ldat8"));
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        // The message has to name the list file, which is why the exception is caught here and not
        // merely expected.
        EXPECT_TRUE(e.Message().contains(unwritable.FileName())) << e.Message().toStdString();
    }
    // A folder in place of the list file cannot be read.
    QDir().mkpath(path(QStringLiteral("IsAFolder.txt")));
    // The constructor already reads the file, so the error comes out of the construction itself.
    EXPECT_THROW({ THistoryList folderList(path(QStringLiteral("IsAFolder.txt"))); }, EInOutError);
}

TEST_F(HistoryListTest, ClickHandlerAndMaxCountAreKept)
{
    int clicks = 0;
    THistoryList list(4, [&clicks](QObject *) { ++clicks; }, path(QStringLiteral("h.txt")));
    EXPECT_EQ(list.MaxCount(), 4);
    ASSERT_TRUE(list.OnClick());
    // The handler is called directly with no sender, which shows that the list kept the one it was
    // given.
    list.OnClick()(nullptr);
    EXPECT_EQ(clicks, 1);
    // The new maximum applies to later additions, so the third one pushes "/1" out.
    list.SetMaxCount(2);
    for (const char *p : {"/1", "/2", "/3"})
        list.AddFile(QString::fromUtf8(p));
    EXPECT_EQ(list.Lines(), (QStringList{"/3", "/2"}));
}

} // namespace
} // namespace wm
