/*
 * Checks the error reporter, its log file, the numbered error table and the message box with a
 * hide option. A report goes to a dialog, to the log, to both or to neither, depending on the
 * reporter's mode. Choosing a file mode opens the log at once, which may first move an earlier log
 * aside, and leaving that mode or destroying the reporter closes it and deletes it if empty.
 * Dialogs are answered and recorded by scripted messages and the time is fixed, so log contents
 * can be compared byte for byte. Suppressing dialogs is tied to the mode, so the order of those
 * calls matters.
 */
#include "foundation/error_obj.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "platform/format_settings.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Single-digit month, day and hour make missing zero padding visible: the stamp reads 3/5/2024
// 9:07:30 AM.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 7, 30));

// Each test gets a new temporary folder, a clock fixed at kNow and an empty message script.
// Reporters are locals of the test body, so they close their logs before the folder is removed.
class ErrorObjTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QString logPath() const { return path(QStringLiteral("Error.log")); }
    static QString stamp() { return DateTimeToStr(kNow, LocalFormatSettings); }
    // Builds the expected bytes of one log entry: heading, colon and time stamp on the first line,
    // then the message and a blank line, all with CR LF. Entries can be joined with + because each
    // brings its own separator.
    static QByteArray entry(const QString &heading, const QString &msg)
    {
        return (heading + QStringLiteral(": ") + stamp() + QStringLiteral("\r\n") + msg
                + QStringLiteral("\r\n\r\n"))
            .toUtf8();
    }

    QTemporaryDir dir;
    test::FakeClock clock{kNow};
    test::ScopedScriptedMessages messages;
};

TEST_F(ErrorObjTest, CountsWarningsAndUpButKeepsHighestOfAll)
{
    TErrorObj err(QString(), logPath());
    err.SetMode(elmNone);
    // ReportError leaves an information report out of the count but still lets it raise the
    // highest severity.
    err.ReportError(esInformation, QStringLiteral("C"), QStringLiteral("M"), -1);
    EXPECT_EQ(err.ErrorCount, 0);
    EXPECT_EQ(err.HighestSeverity, esInformation);
    // The variant with a return value does count an information report, so the count becomes 1.
    // With no dialog in elmNone, the passed default mrNo comes back.
    EXPECT_EQ(err.ReportErrorWReturn(esInformation, QString(), QString(), mbYesNo, mrNo), mrNo);
    EXPECT_EQ(err.ErrorCount, 1);
    err.ReportError(QStringLiteral("C"), QStringLiteral("M"));
    // A lower severity changes neither the count of 2 nor the highest severity reached, esWarning.
    err.ReportError(esLow, QString(), QString(), -1);
    EXPECT_EQ(err.ErrorCount, 2);
    EXPECT_EQ(err.HighestSeverity, esWarning);

    // A reset also puts the mode back to elmScreen, so a caller that wants another mode has to set
    // it again.
    err.ResetErrorObj();
    EXPECT_EQ(err.ErrorCount, 0);
    EXPECT_EQ(err.HighestSeverity, esNone);
    EXPECT_EQ(err.Mode(), elmScreen);
    EXPECT_TRUE(messages->Seen.isEmpty());
}

// The program-wide reference is set only while a job's holder lives: jobs that end
// normally, by an exception, or inside another job all leave it as they found it,
// and a log nothing was written to is gone with the reporter.
TEST_F(ErrorObjTest, HolderSetsTheProgramWideReporterForOneJobOnly)
{
    EXPECT_EQ(ErrorObj(), nullptr) << "null outside a job";
    {
        TErrorObjHolder job(QString(), logPath());
        ASSERT_EQ(ErrorObj(), &job.Reporter());
        ErrorObj()->SetMode(elmFile);
        ErrorObj()->ReportError(QStringLiteral("Row 3"), QStringLiteral("no depth"));
        EXPECT_EQ(job.Reporter().ErrorCount, 1);
        {
            // The inner job has its own log name, so it does not touch the log the outer job still
            // has open.
            TErrorObjHolder inner(QString(), path(QStringLiteral("Inner.log")));
            EXPECT_EQ(ErrorObj(), &inner.Reporter());
        }
        EXPECT_EQ(ErrorObj(), &job.Reporter()) << "an inner job gives the outer reporter back";
    }
    EXPECT_EQ(ErrorObj(), nullptr);
    // Read after the holder is gone: the log stays because it has an entry, unlike Failed.log
    // below.
    EXPECT_EQ(test::ReadBytes(logPath()), entry(QStringLiteral("Warning - Row 3"), QStringLiteral("no depth")));

    const auto failingJob = [this] {
        TErrorObjHolder job(QString(), path(QStringLiteral("Failed.log")));
        // Entering the file mode creates the log, so its absence later shows that unwinding
        // destroyed the holder and closed the file.
        job.Reporter().SetMode(elmFile);
        throw Exception(QStringLiteral("import failed"));
    };
    EXPECT_THROW(failingJob(), Exception);
    EXPECT_EQ(ErrorObj(), nullptr) << "cleared when the job throws";
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Failed.log")))) << "the empty log is deleted";
}

TEST_F(ErrorObjTest, ScreenModeShowsDialogsBySeverity)
{
    TErrorObj err(QString(), logPath());
    // The scripted mrNo differs from the default mrYes passed below, which shows that the result
    // comes from the dialog. Only this first dialog has a scripted answer.
    messages->Answers << TMessageAnswer{mrNo, false};
    EXPECT_EQ(err.ReportErrorWReturn(esWarning, QStringLiteral("Cap"), QStringLiteral("Msg"),
                                     mbYesNo, mrYes),
              mrNo);
    // Low and none show nothing and answer 0.
    EXPECT_EQ(err.ReportErrorWReturn(esLow, QString(), QString(), mbOK, mrYes), 0);
    err.ReportError(esNone, QString(), QString(), -1);
    err.ReportError(esInformation, QString(), QStringLiteral("i"), -1);
    err.ReportError(esError, QString(), QStringLiteral("e"), -1);
    // Five reports, three dialogs: warning, information and error. The low and none reports leave
    // no request.
    ASSERT_EQ(messages->Seen.size(), 3);
    const TMessageRequest &first = messages->Seen[0];
    EXPECT_EQ(first.Title, QStringLiteral("Cap"));
    EXPECT_EQ(first.Text, QStringLiteral("Msg"));
    EXPECT_EQ(first.Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(first.Buttons, mbYesNo);
    // ReportErrorWReturn takes no position here, and the request then carries -1 for both
    // coordinates.
    EXPECT_EQ(first.X, -1);
    EXPECT_EQ(first.Y, -1);
    EXPECT_FALSE(first.OfferHideCheckBox);
    EXPECT_EQ(messages->Seen[1].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(messages->Seen[1].Buttons, mbOK);
    EXPECT_EQ(messages->Seen[2].Type, TMsgDlgType::mtError);
    EXPECT_FALSE(QFileInfo::exists(logPath()));
}

TEST_F(ErrorObjTest, NumberedReportTakesTitleAndTextFromTable)
{
    TErrorObj err(test::FixturePath(QStringLiteral("dunm.err")), logPath());
    err.SetMode(elmScreenAndFile);
    // Number 10 is found in the table, so its title replaces the given caption. The given message
    // is kept as a detail, on a new line after the description and indented by two blanks.
    err.ReportError(esError, QStringLiteral("Given caption"), QStringLiteral("extra"), 10);
    const QString text = QStringLiteral(
        "First paragraph of ten.\r\n\r\nSecond paragraph of ten.\r\n  extra");
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Title, QStringLiteral("Entry Ten"));
    EXPECT_EQ(messages->Seen[0].Text, text);
    err.CloseErrFile();
    EXPECT_EQ(test::ReadBytes(logPath()), entry(QStringLiteral("Error - Entry Ten"), text));
}

TEST_F(ErrorObjTest, EmptyLogPathMeansErrorLogInTempFolder)
{
    const QString expected = GetTempFolder() + QStringLiteral("Error.log");
    // Left in place, a non-empty log from an earlier run would be moved to a numbered name in the
    // shared temporary folder.
    QFile::remove(expected);
    {
        // Braces are needed here: with parentheses and two QString() arguments, the line would
        // declare a function instead of an object.
        TErrorObj err{QString(), QString()};
        EXPECT_EQ(err.ErrFilename(), expected);
        err.SetMode(elmFile);
        err.ReportError(QStringLiteral("Cap"), QStringLiteral("Msg"));
    }
    EXPECT_EQ(test::ReadBytes(expected), entry(QStringLiteral("Warning - Cap"), QStringLiteral("Msg")));
    QFile::remove(expected);
}

TEST_F(ErrorObjTest, EntryLayoutAndSeverityWords)
{
    TErrorObj err(QString(), logPath());
    err.SetMode(elmFile);
    // Lone LF and CR LF are mixed on purpose; both must reach the log as CR LF, without doubling
    // the CR.
    err.LogError(esWarning, QStringLiteral("Cap"), QStringLiteral("line 1\nline 2\r\nline 3"));
    err.LogError(esNone, QStringLiteral("Cap"), QStringLiteral("never written"));
    // An empty caption also drops the " - " from the heading, leaving the severity word alone.
    err.LogError(esLow, QString(), QStringLiteral("low"));
    err.LogError(esInformation, QStringLiteral("I"), QStringLiteral("info"));
    err.LogError(esError, QStringLiteral("E"), QStringLiteral("error"));
    err.LogError(esCatastrophic, QStringLiteral("C"), QStringLiteral("fatal"));
    err.CloseErrFile();
    EXPECT_EQ(test::ReadBytes(logPath()),
              entry(QStringLiteral("Warning - Cap"), QStringLiteral("line 1\r\nline 2\r\nline 3"))
                  + entry(QStringLiteral("Infomation"), QStringLiteral("low"))
                  + entry(QStringLiteral("Infomation - I"), QStringLiteral("info"))
                  + entry(QStringLiteral("Error - E"), QStringLiteral("error"))
                  + entry(QStringLiteral("Catastrophic Error - C"), QStringLiteral("fatal")));
    // entry() formats its stamp with the same DateTimeToStr call, so only this literal fixes how
    // the date and time look.
    EXPECT_TRUE(test::ReadBytes(logPath()).startsWith("Warning - Cap: 3/5/2024 9:07:30 AM\r\nline 1\r\n"));
}

TEST_F(ErrorObjTest, NonEmptyLogMovesToNextFreeNumberedName)
{
    test::WriteBytes(logPath(), "earlier job");
    test::WriteBytes(path(QStringLiteral("Error0000.log")), "oldest job");
    TErrorObj err(QString(), logPath());
    // The move happens on entering the file mode, before anything is reported. Error0000.log is
    // taken, so the earlier log becomes Error0001.log and a new empty Error.log is opened.
    err.SetMode(elmFile);
    EXPECT_EQ(test::ReadBytes(path(QStringLiteral("Error0001.log"))), QByteArray("earlier job"));
    EXPECT_EQ(test::ReadBytes(path(QStringLiteral("Error0000.log"))), QByteArray("oldest job"));
    EXPECT_TRUE(QFileInfo::exists(logPath()));
    EXPECT_EQ(QFileInfo(logPath()).size(), 0);
}

TEST_F(ErrorObjTest, EmptyLogIsAppendedToNotMoved)
{
    // An existing log of zero bytes holds nothing worth keeping, so it is reused and no numbered
    // name is spent on it.
    test::WriteBytes(logPath(), QByteArray());
    TErrorObj err(QString(), logPath());
    err.SetMode(elmScreenAndFile);
    err.LogError(esError, QStringLiteral("Cap"), QStringLiteral("Msg"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Error0000.log"))));
    // Each entry is on disk as soon as it is reported.
    EXPECT_EQ(test::ReadBytes(logPath()), entry(QStringLiteral("Error - Cap"), QStringLiteral("Msg")));
}

TEST_F(ErrorObjTest, LogWithoutEntriesIsDeletedOnClosing)
{
    {
        TErrorObj err(QString(), logPath());
        err.SetMode(elmFile);
        EXPECT_TRUE(QFileInfo::exists(logPath()));
    }
    EXPECT_FALSE(QFileInfo::exists(logPath()));

    // Cleared and renamed logs close the same way.
    TErrorObj err(QString(), logPath());
    err.SetMode(elmFile);
    err.LogError(esError, QString(), QStringLiteral("gone"));
    // Clearing discards the entry just written, so the log counts as empty again and is deleted on
    // closing although something was once reported.
    err.ClearErrFile();
    EXPECT_EQ(QFileInfo(logPath()).size(), 0);
    const QString other = path(QStringLiteral("Other.log"));
    // Changing the name while the log is open takes effect at once: the old file goes and the new
    // one exists before the next report.
    err.SetErrFilename(other);
    EXPECT_FALSE(QFileInfo::exists(logPath()));
    EXPECT_TRUE(QFileInfo::exists(other));
    // Leaving the file modes closes the log, and as it is empty it is removed.
    err.SetMode(elmScreen);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Error0000.log"))));
}

TEST_F(ErrorObjTest, HideWarningsSendsLaterReportsToLogOnly)
{
    TErrorObj err(QString(), logPath());
    err.ShowDisableMsgCbx = true;
    err.SetMode(elmScreenAndFile);
    // The second value is the tick in the hide check box, given together with the answer mrOk.
    messages->Answers << TMessageAnswer{mrOk, true};
    err.ReportError(QStringLiteral("One"), QStringLiteral("first"));
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_TRUE(messages->Seen[0].OfferHideCheckBox);
    // The box is offered unticked; the tick comes back with the answer, sets the flag and reduces
    // elmScreenAndFile to elmFile. The first report is still logged.
    EXPECT_FALSE(messages->Seen[0].HideChecked);
    EXPECT_TRUE(err.SuppressDlg());
    EXPECT_EQ(err.Mode(), elmFile);

    err.ReportError(QStringLiteral("Two"), QStringLiteral("second"));
    EXPECT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(test::ReadBytes(logPath()),
              entry(QStringLiteral("Warning - One"), QStringLiteral("first"))
                  + entry(QStringLiteral("Warning - Two"), QStringLiteral("second")));

    // Clearing suppression brings back the screen mode it replaced.
    err.SetSuppressDlg(false);
    EXPECT_EQ(err.Mode(), elmScreenAndFile);
    // No answer is scripted for this dialog; what counts is that a second request is recorded at
    // all.
    err.ReportError(QStringLiteral("Three"), QStringLiteral("third"));
    EXPECT_EQ(messages->Seen.size(), 2);
}

TEST_F(ErrorObjTest, SuppressionOnlySwitchesScreenModes)
{
    TErrorObj err(QString(), logPath());
    // A new reporter is in elmScreen. Suppression turns that into elmFile and remembers the screen
    // mode for when it ends.
    err.SetSuppressDlg(true);
    EXPECT_EQ(err.Mode(), elmFile);
    err.SetSuppressDlg(false);
    EXPECT_EQ(err.Mode(), elmScreen);
    // The spell in elmFile had no reports, so no log is left behind.
    EXPECT_FALSE(QFileInfo::exists(logPath()));

    // Set in a file mode it is only a flag, and clearing it leaves the mode alone.
    err.SetMode(elmFile);
    err.SetSuppressDlg(true);
    err.SetSuppressDlg(false);
    EXPECT_EQ(err.Mode(), elmFile);
    // A mode chosen while suppressed is kept when suppression ends.
    err.SetMode(elmScreen);
    err.SetSuppressDlg(true);
    // An explicit SetMode overrides the remembered elmScreen, so ending suppression must not bring
    // it back.
    err.SetMode(elmNone);
    err.SetSuppressDlg(false);
    EXPECT_EQ(err.Mode(), elmNone);
}

TEST_F(ErrorObjTest, OfferedCheckBoxAlreadyTickedShowsNothing)
{
    TErrorObj err(QString(), logPath());
    err.ShowDisableMsgCbx = true;
    // The order matters: set in a file mode, the flag stays a mere flag, and the later SetMode
    // does not apply it to the new mode. This gives a screen mode with suppression already on.
    err.SetMode(elmFile);
    err.SetSuppressDlg(true);
    err.SetMode(elmScreenAndFile);
    // With the box offered and already ticked, the dialog is skipped and the result is mrOk,
    // neither the default mrNo nor one of the offered buttons. The report is still logged.
    EXPECT_EQ(err.ReportErrorWReturn(esError, QStringLiteral("Cap"), QStringLiteral("Msg"),
                                     mbYesNo, mrNo),
              mrOk);
    EXPECT_TRUE(messages->Seen.isEmpty());
    EXPECT_TRUE(err.SuppressDlg());
    EXPECT_EQ(test::ReadBytes(logPath()), entry(QStringLiteral("Error - Cap"), QStringLiteral("Msg")));

    // Without the check box offered the flag does not hide the dialog.
    err.ShowDisableMsgCbx = false;
    err.ReportError(QStringLiteral("Cap"), QStringLiteral("shown"));
    EXPECT_EQ(messages->Seen.size(), 1);
    EXPECT_TRUE(err.SuppressDlg());
}

TEST_F(ErrorObjTest, CatastrophicErrorIsLoggedAndShownBeforeQuitting)
{
    TErrorObj err(QString(), logPath());
    err.SetMode(elmScreenAndFile);
    int quits = 0;
    // Starts at -1 so that a hook that did not run can be told from one that ran before any
    // dialog, which would store 0.
    qsizetype shownAtQuit = -1;
    QByteArray loggedAtQuit;
    // The hook replaces the real quit request and records the state at the moment of the call,
    // since checks made afterwards could not show that dialog and log came first.
    const TQuitRequest saved = SetQuitRequestHook([&] {
        ++quits;
        shownAtQuit = messages->Seen.size();
        loggedAtQuit = test::ReadBytes(logPath());
    });
    err.ReportError(esCatastrophic, QStringLiteral("Cap"), QStringLiteral("fatal"), -1);
    // An ordinary error must not ask to quit, so the counter stays at 1.
    err.ReportErrorWReturn(esError, QString(), QString(), mbOK, mrOk);
    // Put back before the locals captured by reference go out of scope.
    SetQuitRequestHook(saved);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(shownAtQuit, 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(loggedAtQuit, entry(QStringLiteral("Catastrophic Error - Cap"), QStringLiteral("fatal")));
}

TEST_F(ErrorObjTest, NoFreeNumberedNameAppendsToEarlierLog)
{
    // Takes all 10000 four-digit names, Error0000.log to Error9999.log, so that the search for a
    // free one fails.
    for (int n = 0; n <= 9999; ++n) {
        QFile f(path(QStringLiteral("Error%1.log").arg(n, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The log has to be non-empty, as an empty one would not be moved in any case.
    test::WriteBytes(logPath(), "earlier job\r\n\r\n");
    {
        TErrorObj err(QString(), logPath());
        err.SetMode(elmFile);
        err.ReportError(QStringLiteral("Cap"), QStringLiteral("Msg"));
    }
    EXPECT_EQ(test::ReadBytes(logPath()),
              QByteArray("earlier job\r\n\r\n") + entry(QStringLiteral("Warning - Cap"), QStringLiteral("Msg")));
    // The last numbered file is still empty, so the earlier log was not moved over it.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("Error9999.log"))).size(), 0);
}

TEST_F(ErrorObjTest, LogThatCannotBeOpenedThrowsAndKeepsMode)
{
    // The parent folder does not exist, so the log cannot be created.
    const QString bad = path(QStringLiteral("missing/Error.log"));
    TErrorObj err(QString(), bad);
    try {
        err.SetMode(elmScreenAndFile);
        FAIL() << "no exception";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(bad)) << e.Message().toStdString();
    }
    // The mode changes only once the log is open; after the failure the reporter is still in its
    // initial elmScreen.
    EXPECT_EQ(err.Mode(), elmScreen);

    // A folder bearing the log's name fails as well, and it must not be renamed as if it were an
    // earlier log.
    QDir().mkpath(path(QStringLiteral("folder.log")));
    err.SetErrFilename(path(QStringLiteral("folder.log")));
    EXPECT_THROW(err.SetMode(elmFile), EInOutError);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.log"))).isDir());
}

// ---- Error table --------------------------------------------------------------

TEST(ErrorTableTest, EntriesFromFixtureTable)
{
    const QString table = test::FixturePath(QStringLiteral("dunm.err"));
    // Each text ends with the caller's message "X" on an indented line of its own. Numbers 0 and
    // -4 yield the message alone, without the notice that a positive number missing from the table
    // gets in the next test.
    struct Case {
        int number;
        const char *title;
        const char *text;
    } const cases[] = {
        {10, "Entry Ten", "First paragraph of ten.\r\n\r\nSecond paragraph of ten.\r\n  X"},
        // Keys inside a description are not looked for while it is being read.
        {20, "Entry Twenty",
         "First line of twenty.\r\nRefer to #25 Embedded entry\r\nLast line of twenty.\r\n  X"},
        // ...but a key inside another entry's description starts an entry of its own.
        {25, "to #25 Embedded entry", "Last line of twenty.\r\n  X"},
        {40, "Last Entry", "Final line without terminator.\r\n  X"},
        {0, "Undefined Error", "X"},
        {-4, "Undefined Error", "X"},
    };
    for (const Case &c : cases) {
        QString title;
        EXPECT_EQ(GetErrorText(c.number, QStringLiteral("X"), table, title), QString::fromUtf8(c.text))
            << c.number;
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.number;
    }
}

TEST(ErrorTableTest, UndefinedNumberAndMissingTable)
{
    const QString table = test::FixturePath(QStringLiteral("dunm.err"));
    QString title;
    // "#1 " is not a part of "#10 ".
    EXPECT_EQ(GetErrorText(1, QStringLiteral("X"), table, title),
              QStringLiteral("Error # 1 not defined within error table file (") + table
                  + QStringLiteral(").\r\nX\r\n Please contact Dunmarch."));
    EXPECT_EQ(title, QStringLiteral("Undefined Error"));

    // An unreadable table has its own title and a long explanation naming the path, with the
    // caller's message at the end. The title variable still holds the previous result, so the
    // check below also shows that it is overwritten.
    const QString missing = test::FixturePath(QStringLiteral("no_such_table.err"));
    EXPECT_EQ(GetErrorText(10, QStringLiteral("X"), missing, title),
              QStringLiteral("Normally, this screen is used to display an extended error description with"
                             " suggestions about how to solve the associated problem.  Unfortunately, the"
                             " file that contains these error messages cannot be properly accessed."
                             " The error message file (")
                  + missing
                  + QStringLiteral(") is either;\r\n"
                                   " (1) not installed,\r\n"
                                   " (2) not installed within the same subdirectory as the program, or\r\n"
                                   " (3) currently being edited/examined by another user on your network.\r\n"
                                   "X"));
    EXPECT_EQ(title, QStringLiteral("Error File Inaccessable"));
}

TEST(ErrorTableTest, ShippedTableDescribesMissingPrinter)
{
    const QString table = test::ResourcePath(QStringLiteral("Help/dunm.err"));
    QString title;
    // The wording is left open. A title that is neither of the two fallbacks, and a text of more
    // than 20 characters once trimmed, show that the entry exists in the shipped table.
    const QString text = GetErrorText(1108, QString(), table, title);
    EXPECT_FALSE(title.isEmpty());
    EXPECT_NE(title, QStringLiteral("Undefined Error"));
    EXPECT_NE(title, QStringLiteral("Error File Inaccessable"));
    EXPECT_GT(text.trimmed().size(), 20);
}

TEST(MessageDlgWithHideTest, HideFlagFollowsCheckBoxOnlyWhenOffered)
{
    test::ScopedScriptedMessages messages;
    // Both answers carry a tick. The second stays queued through the middle call, which shows no
    // dialog, and is used by the last one.
    messages->Answers << TMessageAnswer{mrYes, true} << TMessageAnswer{mrNo, true};
    bool hide = false;
    EXPECT_EQ(MessageDlgWithHide(QStringLiteral("T"), QStringLiteral("M"), TMsgDlgType::mtWarning,
                                 mbYesNo, 7, 10, 20, QStringLiteral("help.chm"), true, hide),
              mrYes);
    EXPECT_TRUE(hide);
    ASSERT_EQ(messages->Seen.size(), 1);
    const TMessageRequest &r = messages->Seen[0];
    EXPECT_EQ(r.Title, QStringLiteral("T"));
    EXPECT_EQ(r.Text, QStringLiteral("M"));
    EXPECT_EQ(r.HelpContext, 7);
    EXPECT_EQ(r.X, 10);
    EXPECT_EQ(r.Y, 20);
    EXPECT_EQ(r.HelpFile, QStringLiteral("help.chm"));
    EXPECT_TRUE(r.OfferHideCheckBox);

    // hide is still true from the first call and the box is offered, so mrOk comes back at once
    // and the count of requests stays at 1.
    EXPECT_EQ(MessageDlgWithHide(QString(), QString(), TMsgDlgType::mtWarning, mbYesNo, 0, -1, -1,
                                 QString(), true, hide),
              mrOk);
    EXPECT_EQ(messages->Seen.size(), 1);

    hide = false;
    // Without the box, the scripted tick is ignored: the answer mrNo is returned and hide remains
    // false.
    EXPECT_EQ(MessageDlgWithHide(QString(), QString(), TMsgDlgType::mtWarning, mbYesNo, 0, -1, -1,
                                 QString(), false, hide),
              mrNo);
    EXPECT_FALSE(hide);
}

} // namespace
} // namespace wm
