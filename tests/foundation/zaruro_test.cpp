#include "foundation/zaruro.h"

#include "foundation/dn_files_os.h"
#include "foundation/log_file.h"
#include "platform/large_blocks.h"
#include "platform/text_encoding.h"
#include "test_support.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace wm {
namespace {

const QString kUnderscores(76, QLatin1Char('_'));

class ZaruroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TLogFile::ResetRunState();
        logPath = dir.filePath(QStringLiteral("Welmora/Welmora_log.txt"));
        CreateStatusWindow(tablePath, logPath);
    }
    void TearDown() override
    {
        Logger = nullptr;
        FreeStatusWindow();
        TLogFile::ResetRunState();
    }

    // The messages of the log's entries (first lines, time stamps removed).
    QStringList logged() const
    {
        static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}: - \\d+:\\d\\d:\\d\\d\\.\\d{3}:"));
        QStringList out;
        for (const QString &line : SplitLines(QString::fromUtf8(test::ReadBytes(logPath)))) {
            const QRegularExpressionMatch m = stamp.match(line);
            if (m.hasMatch())
                out << line.mid(m.capturedLength());
        }
        return out;
    }

    TZaruro &status() { return *StatusWindow(); }

    QTemporaryDir dir;
    QString tablePath = test::FixturePath(QStringLiteral("zaruro/dunm.err"));
    QString logPath;
    test::ScopedScriptedMessages scripted;
};

TEST_F(ZaruroTest, PercentRoundsHalvesToEvenAndHoldsTheGaugeInRange)
{
    struct Case {
        double n, total;
        int progress;
    } cases[] = {{150, 100, 100}, {50, 200, 25}, {2.5, 100, 2}, {3.5, 100, 4}, {-5, 100, 0}, {1, -1, 0}};
    for (const Case &c : cases) {
        status().Hides();
        status().SetGaugeVisible(false);
        status().Percent(c.n, c.total);
        EXPECT_EQ(status().GetProgress(), c.progress) << c.n << " of " << c.total;
        EXPECT_EQ(status().Caption(), QStringLiteral("Processing %1%").arg(c.progress));
        EXPECT_TRUE(status().Visible());
        EXPECT_TRUE(status().GetGaugeVisible());
    }
}

TEST_F(ZaruroTest, PercentOfNothingShowsWindowAndGaugeButChangesNeither)
{
    status().SetProgress(40);
    status().SetGaugeVisible(false);
    ASSERT_FALSE(status().Visible());
    StatusPercent(5, 0);
    EXPECT_TRUE(status().Visible());
    EXPECT_TRUE(status().GetGaugeVisible());
    EXPECT_EQ(status().GetProgress(), 40);
    EXPECT_EQ(status().Caption(), QStringLiteral("Please stand by ..."));
}

TEST_F(ZaruroTest, AddChoosesTheKindFromTheTextAndLogsIt)
{
    struct Case {
        QString text;
        TZaruroIcon icon;
        QString caption;
        QStringList log;
    } cases[] = {
        // The warning test comes first; a warning is logged once, unchanged.
        {QStringLiteral("warning: 3 ERRORs in the file"), TZaruroIcon::Warning, QStringLiteral("Warning!"),
         {QStringLiteral("warning: 3 ERRORs in the file")}},
        // An error is logged twice: with its prefix, and unchanged.
        {QStringLiteral("Read error in line 4"), TZaruroIcon::Error, QStringLiteral("Error:"),
         {QStringLiteral("ERROR: Read error in line 4"), QStringLiteral("Read error in line 4")}},
        {QStringLiteral("Opening file: \"a.ldat8\""), TZaruroIcon::Information, QStringLiteral("Information:"),
         {QStringLiteral("Opening file: \"a.ldat8\"")}},
    };
    for (const Case &c : cases) {
        status().Clear();
        const qsizetype before = logged().size();
        status().Add(c.text);
        EXPECT_EQ(status().VisibleIcon(), c.icon) << c.text.toStdString();
        EXPECT_EQ(status().Caption(), c.caption);
        EXPECT_EQ(status().MemoLines(), QStringList({QString(), c.text}));
        EXPECT_EQ(logged().mid(before), c.log);
        EXPECT_FALSE(status().Visible()) << "Add prepares the window but does not show it";
    }
}

TEST_F(ZaruroTest, NumberedErrorTakesTitleAndDescriptionFromTheTable)
{
    scripted->WindowAnswers = {mrOk};
    ShowErrorMessage(QStringLiteral("Copy failed."), 12);
    ASSERT_EQ(scripted->Windows.size(), 1);
    const TStatusWindowMessage &w = scripted->Windows.at(0);
    EXPECT_EQ(w.Kind, TMsgDlgType::mtError);
    EXPECT_EQ(w.Caption, QStringLiteral("Error: Table Missing"));
    EXPECT_EQ(w.MemoText, kUnderscores + QStringLiteral("\nCopy failed.\n\nThe table could not be read.\n\n"
                                                        "Check the installation."));
    EXPECT_EQ(w.Number, 12);
    EXPECT_TRUE(w.CancelVisible && w.ContinueVisible && w.HaltVisible);
    EXPECT_FALSE(w.YesNoVisible || w.GaugeVisible);
    EXPECT_TRUE(logged().contains(QStringLiteral("ERROR: Copy failed. (12)")));
    EXPECT_FALSE(status().GetAborted());
}

TEST_F(ZaruroTest, TableLookUpEdgeCases)
{
    struct Case {
        TMsgDlgType kind;
        QString text;
        int number;
        QString caption;
        QString memo;
    } cases[] = {
        // The key is searched anywhere in a line; the title is what follows the line's first blank.
        {TMsgDlgType::mtWarning, QString(), 44, QStringLiteral("Warning! also #44 Mid-line Key"),
         QStringLiteral("Description of forty-four.")},
        // An entry without description shows its caption instead.
        {TMsgDlgType::mtInformation, QString(), 5, QStringLiteral("Information: Blank Entry"),
         QStringLiteral("Information: Blank Entry")},
        // Number 0: an empty line, then the text unchanged.
        {TMsgDlgType::mtInformation, QStringLiteral("Done.\nTwo lines."), 0, QStringLiteral("Information:"),
         QStringLiteral("\nDone.\nTwo lines.")},
        // Undefined: two lines, then the text below the underscore line.
        {TMsgDlgType::mtWarning, QStringLiteral("Extra."), 77, QStringLiteral("Warning!"),
         QStringLiteral("Error # 77 is not defined within error table file (%1).\nPlease contact Dunmarch.\n%2\nExtra.")
             .arg(test::FixturePath(QStringLiteral("zaruro/dunm.err")), kUnderscores)},
    };
    for (const Case &c : cases) {
        scripted->Windows.clear();
        ShowMessageWindow(c.kind, c.text, c.number);
        ASSERT_EQ(scripted->Windows.size(), 1);
        EXPECT_EQ(scripted->Windows.at(0).Caption, c.caption) << c.number;
        EXPECT_EQ(scripted->Windows.at(0).MemoText, c.memo) << c.number;
    }
}

TEST_F(ZaruroTest, UndefinedNumberGivesTwoLinesAndNoUnderscoreLine)
{
    ShowErrorNumber(99);
    ASSERT_EQ(scripted->Windows.size(), 1);
    EXPECT_EQ(scripted->Windows.at(0).Caption, QStringLiteral("Error:"));
    EXPECT_EQ(scripted->Windows.at(0).MemoText.split(QLatin1Char('\n')),
              QStringList({QStringLiteral("Error # 99 is not defined within error table file (") + tablePath
                               + QStringLiteral(")."),
                           QStringLiteral("Please contact Dunmarch.")}));
}

TEST_F(ZaruroTest, MissingTableExplainsItselfAndNamesTheNumber)
{
    const QString missing = dir.filePath(QStringLiteral("Help/dunm.err"));
    CreateStatusWindow(missing, logPath);
    ShowErrorMessage(QStringLiteral("Lost."), 9);
    ASSERT_EQ(scripted->Windows.size(), 1);
    const QStringList memo = scripted->Windows.at(0).MemoText.split(QLatin1Char('\n'));
    ASSERT_EQ(memo.size(), 8);
    EXPECT_EQ(memo.at(0), QStringLiteral("Error: The \"Error Table\" (") + missing + QStringLiteral(") is missing ..."));
    EXPECT_TRUE(memo.at(1).startsWith(QStringLiteral("Normally, this screen is used")));
    EXPECT_TRUE(memo.at(1).endsWith(QStringLiteral("The error message file (") + missing + QStringLiteral(") is either:")));
    EXPECT_EQ(memo.at(2), QStringLiteral("   (1) not installed,"));
    EXPECT_EQ(memo.at(4), QStringLiteral("   (3) currently being edited/examined by another user on your network."));
    EXPECT_EQ(memo.at(5), QStringLiteral("Message Number = 9"));
    EXPECT_EQ(memo.at(6), kUnderscores);
    EXPECT_EQ(memo.at(7), QStringLiteral("Lost."));
    EXPECT_EQ(scripted->Windows.at(0).Caption, QStringLiteral("Error:"));
}

TEST_F(ZaruroTest, ConfirmMessageIsTrueOnlyForYes)
{
    scripted->WindowAnswers = {mrCancel, mrNo, mrYes};
    EXPECT_FALSE(ConfirmMessage(QStringLiteral("Overwrite?"), 0)) << "the close box answers 2";
    EXPECT_FALSE(ConfirmMessage(QStringLiteral("Overwrite?"), 0));
    EXPECT_TRUE(ConfirmMessage(QStringLiteral("Overwrite?"), 0));
    const TStatusWindowMessage &w = scripted->Windows.at(0);
    EXPECT_EQ(w.Kind, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(w.Caption, QStringLiteral("Confirm:"));
    EXPECT_TRUE(w.YesNoVisible);
    EXPECT_FALSE(w.CancelVisible || w.ContinueVisible || w.HaltVisible || w.GaugeVisible);
    EXPECT_FALSE(status().GetAborted());
}

TEST_F(ZaruroTest, ErrorAnswersCancelAndHaltThenCancelAbortTheJob)
{
    int terminated = -1;
    const TTerminateHook saved = SetTerminateHook([&](int code) { terminated = code; });

    scripted->WindowAnswers = {mrOk};
    ShowErrorMessage(QStringLiteral("Bad row."), 0);
    EXPECT_FALSE(status().GetAborted());
    EXPECT_TRUE(scripted->Seen.isEmpty());

    scripted->WindowAnswers = {mrCancel};
    ShowErrorMessage(QStringLiteral("Bad row."), 0);
    EXPECT_TRUE(status().GetAborted());
    status().Hides();

    scripted->WindowAnswers = {mrAbort};
    scripted->Answers = {TMessageAnswer{mrCancel, false}};
    ShowErrorMessage(QStringLiteral("Bad row."), 0);
    EXPECT_TRUE(status().GetAborted());
    ASSERT_EQ(scripted->Seen.size(), 1);
    const TMessageRequest &q = scripted->Seen.at(0);
    EXPECT_EQ(q.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(q.Buttons, TMsgDlgButtons(mbCancel | mbAbort));
    EXPECT_EQ(q.Text, QStringLiteral("Abort should only be used when there is no other way to close the program.\r\n\r\n"
                                     "Do you want to cancel the current process or terminate ")
                          + ExeBaseName() + QStringLiteral("?"));
    EXPECT_EQ(terminated, -1);

    scripted->WindowAnswers = {mrAbort};
    scripted->Answers = {TMessageAnswer{mrAbort, false}};
    ShowErrorMessage(QStringLiteral("Bad row."), 0);
    EXPECT_EQ(terminated, kHaltExitCode);
    SetTerminateHook(saved);
}

TEST_F(ZaruroTest, HaltThenAbortEndsTheProcessWithAFailureCode)
{
    // The child starts afresh rather than forking a process that runs Qt's threads.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto haltThenAbort = [this] {
        scripted->WindowAnswers = {mrAbort};
        scripted->Answers = {TMessageAnswer{mrAbort, false}};
        ShowErrorMessage(QStringLiteral("Hopeless."), 0);
        std::exit(0); // not reached when Halt works
    };
    EXPECT_EXIT(haltThenAbort(), ::testing::ExitedWithCode(kHaltExitCode), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ZaruroTest, CancelAbortsUntilHidesAndTestAbortedRaises)
{
    EXPECT_NO_THROW(status().TestAborted());
    StatusMessage(QStringLiteral("Copying samples"));
    status().CancelButtonClick();
    EXPECT_TRUE(status().GetAborted());
    EXPECT_FALSE(status().Visible());
    EXPECT_TRUE(status().MemoLines().isEmpty());
    try {
        status().TestAborted();
        ADD_FAILURE() << "no EZaruroAbort";
    } catch (const EZaruroAbort &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Operation aborted"));
    }
    status().Suppress = true;
    status().Hides();
    EXPECT_FALSE(status().GetAborted());
    EXPECT_FALSE(status().Suppress);
}

// A long job's feedback through the status window: the gauge, a memo line, and
// the window's Cancel; with no window nothing shows and nothing cancels.
TEST_F(ZaruroTest, StatusWindowIsTheFeedbackOfALongJob)
{
    IJobFeedback &feedback = StatusWindowFeedback();
    feedback.Progress(3, 4);
    EXPECT_TRUE(status().Visible());
    EXPECT_EQ(status().GetProgress(), 75);
    feedback.Step(QStringLiteral("Page 4"));
    EXPECT_EQ(status().MemoLines(), QStringList{QStringLiteral("Page 4")});
    EXPECT_EQ(logged(), QStringList{QStringLiteral("Page 4")});
    EXPECT_FALSE(feedback.Cancelled());
    status().CancelButtonClick();
    EXPECT_TRUE(feedback.Cancelled());
    status().Hides();
    EXPECT_FALSE(feedback.Cancelled());

    status().SetAborted(true);
    FreeStatusWindow();
    feedback.Progress(1, 2);
    feedback.Step(QStringLiteral("nobody sees this"));
    EXPECT_FALSE(feedback.Cancelled());
    CreateStatusWindow(tablePath, logPath);
}

// The title's percentage is the gauge's: whatever moves or resets the gauge
// moves the title with it, and a closed window starts the next job from its own
// caption rather than the last job's share.
TEST_F(ZaruroTest, TitleAndGaugeShowOneValue)
{
    struct Step {
        const char *what;
        std::function<void()> act;
        int progress;
        const char *caption;
    };
    const Step steps[] = {
        {"percent", [&] { status().Percent(98, 100); }, 98, "Processing 98%"},
        {"gauge set", [&] { status().SetProgress(40); }, 40, "Processing 40%"},
        {"cleared", [&] { status().Clear(); }, 0, "Processing 0%"},
        {"percent again", [&] { StatusPercent(1, 3); }, 33, "Processing 33%"},
        {"hidden", [&] { status().Hides(); }, 0, "Please stand by ..."},
        {"next job's first line", [&] { StatusMessage(QStringLiteral("Saving Point Data")); }, 0, "Please stand by ..."},
        {"cancelled", [&] { StatusPercent(2, 4); status().CancelButtonClick(); }, 0, "Please stand by ..."},
        {"a warning", [&] { StatusPercent(1, 2); status().Notify(TMsgDlgType::mtWarning, QStringLiteral("w"), 0); }, 50,
         "Warning!"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(status().GetProgress(), step.progress);
        EXPECT_EQ(status().Caption(), QLatin1String(step.caption));
        EXPECT_EQ(status().AsMessage(TMsgDlgType::mtCustom, 0).Caption, QLatin1String(step.caption));
    }
}

// A job the user waits for: nested operations hide the window only when the
// outer one ends, also by an exception, and the Cancel it heard is then reset.
// Its feedback hands the workers the window's own Aborted flag.
TEST_F(ZaruroTest, OperationsHideTheWindowWhenTheLastEnds)
{
    EXPECT_FALSE(status().InOperation());
    try {
        const TStatusOperation outer;
        {
            const TStatusOperation inner;
            StatusWindowFeedback().Progress(1, 2);
            EXPECT_TRUE(status().InOperation());
        }
        EXPECT_TRUE(status().Visible());
        EXPECT_TRUE(status().InOperation());
        const std::atomic<bool> *flag = StatusWindowFeedback().CancelFlag();
        ASSERT_EQ(flag, &status().AbortedFlag());
        status().CancelButtonClick();
        EXPECT_TRUE(flag->load());
        status().TestAborted();
        ADD_FAILURE() << "no EZaruroAbort";
    } catch (const EZaruroAbort &) {
    }
    EXPECT_FALSE(status().InOperation());
    EXPECT_FALSE(status().Visible());
    EXPECT_FALSE(status().GetAborted());
    EXPECT_EQ(status().Caption(), QStringLiteral("Please stand by ..."));

    FreeStatusWindow();
    EXPECT_EQ(StatusWindowFeedback().CancelFlag(), nullptr);
    { const TStatusOperation nothing; }
    CreateStatusWindow(tablePath, logPath);
}

// Freed memory goes back at the end of a job that grew the process by a large
// job's worth, not after a small one.
TEST_F(ZaruroTest, OnlyALargeJobGivesMemoryBackAtItsEnd)
{
    // From what the process holds now, whatever ran before.
    GiveBackFreedMemory();
    const int before = GiveBackCountForTesting();
    std::vector<std::unique_ptr<char[]>> kept;
    const auto job = [&kept](int blocks) {
        const TStatusOperation operation;
        std::vector<std::unique_ptr<char[]>> made;
        made.reserve(size_t(blocks));
        for (int b = 0; b < blocks; ++b) {
            made.push_back(std::make_unique<char[]>(1024));
            std::memset(made.back().get(), 1, 1024);
        }
        // What the job keeps lies above what it let go, so the heap cannot
        // shrink from its top by itself.
        kept.push_back(std::make_unique<char[]>(1024));
    };
    job(20'000);
    EXPECT_EQ(GiveBackCountForTesting(), before) << "20 MB";
    job(100'000);
    EXPECT_EQ(GiveBackCountForTesting(), before + 1) << "100 MB";
}

// A job's reports let pending events run, so the window paints and Cancel is
// heard, only while a job the user waits for runs and its window shows: at its
// progress reports, its cancel questions, a reader's poll of the window's Aborted
// and StatusPercent, each within the tenth of a second it waits between two runs.
// Outside a job, or while a box stands in the window's place, they run nothing,
// so no command starts in the middle of a step.
TEST_F(ZaruroTest, AJobsReportsLetEventsRunOnlyInsideTheJob)
{
    const std::pair<const char *, std::function<void()>> reports[] = {
        {"progress", [] { StatusWindowFeedback().Progress(1, 4); }},
        {"cancel question", [] { StatusWindowFeedback().Cancelled(); }},
        {"reader's poll", [] { StatusWindow()->GetAborted(); }},
        {"StatusPercent", [] { StatusPercent(1, 4); }},
    };
    for (const auto &[name, report] : reports) {
        SCOPED_TRACE(name);
        bool delivered = false;
        QObject receiver;
        QMetaObject::invokeMethod(&receiver, [&] { delivered = true; }, Qt::QueuedConnection);
        // Outside a job: well past the tenth of a second, nothing ran.
        const QDeadlineTimer outside(300);
        while (!outside.hasExpired())
            report();
        EXPECT_FALSE(delivered);
        {
            const TStatusOperation job;
            status().Show();
            const QDeadlineTimer deadline(10000);
            while (!delivered && !deadline.hasExpired())
                report();
            EXPECT_TRUE(delivered);
            // A poll while a box stands in the window's place runs nothing
            // (a report shows the window again).
            const bool poll = QLatin1String(name) == QLatin1String("cancel question")
                              || QLatin1String(name) == QLatin1String("reader's poll");
            bool later = false;
            QMetaObject::invokeMethod(&receiver, [&] { later = true; }, Qt::QueuedConnection);
            status().StepAside();
            const QDeadlineTimer aside(300);
            while (poll && !aside.hasExpired())
                report();
            EXPECT_FALSE(later && poll);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(delivered);
    }
}

// A Cancel is told in one information message, with the window gone first and
// its Aborted reset, once the job ends, for what comes next.
TEST_F(ZaruroTest, ACancelIsToldAfterTheWindowHasGone)
{
    {
        const TStatusOperation job;
        StatusWindowFeedback().Progress(2, 3);
        status().CancelButtonClick();
        StatusWindowFeedback().Progress(2, 3);
        ASSERT_TRUE(status().Visible());
        EXPECT_TRUE(StatusWindowFeedback().Cancelled());
        ShowCancelledMessage(QStringLiteral("The import was cancelled; nothing was imported."));
        EXPECT_FALSE(status().Visible());
    }
    EXPECT_FALSE(status().GetAborted());
    ASSERT_EQ(scripted->Windows.size(), 1);
    EXPECT_EQ(scripted->Windows[0].Kind, TMsgDlgType::mtInformation);
    EXPECT_EQ(scripted->Windows[0].MemoText.trimmed(),
              QStringLiteral("The import was cancelled; nothing was imported."));
}

TEST_F(ZaruroTest, StatusMessageShowsAddsLogsAndSetsTheHourglass)
{
    StatusMessage(QStringLiteral("Reading a.ldat8"));
    StatusMessageFmt(QStringLiteral("%d of %d tables"), 3, 23);
    EXPECT_TRUE(status().Visible());
    EXPECT_EQ(status().MemoLines(), QStringList({QStringLiteral("Reading a.ldat8"), QStringLiteral("3 of 23 tables")}));
    EXPECT_EQ(logged(), QStringList({QStringLiteral("Reading a.ldat8"), QStringLiteral("3 of 23 tables")}));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    status().Hides();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "closing takes the hourglass back";
    EXPECT_FALSE(status().Visible());
    EXPECT_TRUE(status().MemoLines().isEmpty());
    EXPECT_EQ(status().GetProgress(), 0);
}

TEST_F(ZaruroTest, SuppressedStatusMessageNeitherShowsNorLogs)
{
    status().Suppress = true;
    StatusMessage(QStringLiteral("Hidden step"));
    EXPECT_FALSE(status().Visible());
    EXPECT_TRUE(status().MemoLines().isEmpty());
    EXPECT_TRUE(logged().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ZaruroTest, LogMessageWritesOnlyTheLog)
{
    LogMessage(QStringLiteral("Settings loaded"));
    LogMessageFmt(QStringLiteral("%s: %.1f MB"), QStringLiteral("Cache"), 2.25);
    EXPECT_EQ(logged(), QStringList({QStringLiteral("Settings loaded"), QStringLiteral("Cache: 2.3 MB")}));
    EXPECT_FALSE(status().Visible());
    EXPECT_TRUE(status().MemoLines().isEmpty());
}

TEST_F(ZaruroTest, EveryRoutineBeforeStartUpRaises)
{
    FreeStatusWindow();
    const std::function<void()> routines[] = {
        [] { StatusMessage(QStringLiteral("x")); },
        [] { StatusMessageFmt(QStringLiteral("%d"), 1); },
        [] { LogMessage(QStringLiteral("x")); },
        [] { StatusPercent(1, 2); },
        [] { ShowMessageWindow(TMsgDlgType::mtWarning, QStringLiteral("x"), 0); },
        [] { ShowErrorMessage(QStringLiteral("x"), 0); },
        [] { ShowErrorNumber(12); },
        [] { ShowErrorMessageFmt(QStringLiteral("%s"), QStringLiteral("x")); },
        [] { ShowWarningMessage(QStringLiteral("x"), 0); },
        [] { ShowInfoMessage(QStringLiteral("x"), 0); },
        [] { ConfirmMessage(QStringLiteral("x"), 0); },
        [] { TZaruro::CreateModal(); },
    };
    for (size_t i = 0; i < std::size(routines); ++i) {
        try {
            routines[i]();
            ADD_FAILURE() << "routine " << i << " did not raise";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("The Zaruro non-modal dialog must be created before calling any modal dialogs."))
                << i;
        }
    }
    EXPECT_TRUE(scripted->Windows.isEmpty());
}

TEST_F(ZaruroTest, LoggerSinkAddsWithoutShowingAndPercentShows)
{
    Logger = StatusWindow();
    Logger->Add(QStringLiteral("Opening file: %s"), QStringLiteral("\"b.las\""));
    EXPECT_FALSE(status().Visible());
    EXPECT_EQ(status().MemoLines(), QStringList({QString(), QStringLiteral("Opening file: \"b.las\"")}));
    EXPECT_EQ(logged(), QStringList({QStringLiteral("Opening file: \"b.las\"")}));

    Logger->Percent(100, 100);
    EXPECT_TRUE(status().Visible());
    EXPECT_EQ(Logger->GetProgress(), 100);

    const QString caption = status().Caption();
    const QStringList memo = status().MemoLines();
    Logger->Overall_Percent(QStringLiteral("Overall"), 1, 2);
    EXPECT_EQ(status().Caption(), caption);
    EXPECT_EQ(status().MemoLines(), memo);
    EXPECT_EQ(Logger->GetProgress(), 100);

    Logger->SetProgress(250);
    EXPECT_EQ(Logger->GetProgress(), 100);
    Logger->SetAborted(true);
    Logger->Hide_Gauges();
    EXPECT_FALSE(Logger->GetAborted());
    EXPECT_FALSE(status().Visible());

    FreeStatusWindow();
    EXPECT_EQ(Logger, nullptr) << "the sink must not outlive the window";
}

// A Cancel belongs to the job it was pressed in: one left from before a job is
// no part of it; one its polls heard ends with it unsaid (the job says it);
// one nothing heard is said at the job's end and cleared; and during a Cancel
// the window stays, modal, until the job's end.
TEST_F(ZaruroTest, ACancelBelongsToTheJobItWasPressedIn)
{
    const QString tooLate = CancelTooLateText();
    const auto toldTooLate = [&] {
        int told = 0;
        for (const TStatusWindowMessage &w : scripted->Windows)
            told += w.MemoText.trimmed() == tooLate ? 1 : 0;
        scripted->Windows.clear();
        return told;
    };
    status().SetAborted(true); // an error box answered Cancel outside any job
    {
        const TStatusOperation job;
        EXPECT_FALSE(StatusWindowFeedback().Cancelled());
    }
    EXPECT_EQ(toldTooLate(), 0);

    {
        const TStatusOperation job;
        StatusWindowFeedback().Progress(1, 2);
        status().CancelButtonClick();
        EXPECT_TRUE(status().Visible()) << "hidden, it would let the user's input in";
        EXPECT_FALSE(status().CancelEnabled());
        EXPECT_TRUE(StatusWindowFeedback().Cancelled());
    }
    EXPECT_EQ(toldTooLate(), 0) << "the job heard it";

    {
        const TStatusOperation job;
        StatusWindowFeedback().Progress(1, 2);
        status().CancelButtonClick();
    }
    EXPECT_EQ(toldTooLate(), 1);
    EXPECT_FALSE(status().GetAborted());
    EXPECT_FALSE(status().Visible());
    {
        const TStatusOperation next;
        EXPECT_FALSE(StatusWindowFeedback().Cancelled());
    }
    EXPECT_EQ(toldTooLate(), 0);

    // A job that ends by raising leaves its Cancel to whoever catches it.
    try {
        const TStatusOperation job;
        status().CancelButtonClick();
        throw EZaruroAbort(OperationAbortedText());
    } catch (const EZaruroAbort &) {
    }
    EXPECT_EQ(toldTooLate(), 0);
    EXPECT_FALSE(status().GetAborted());
}

// A step that runs to its end holds the window's Cancel: it cannot be pressed,
// a Cancel given otherwise (the close box) is not spent on the step but taken
// at the next point that can stop, or said at the job's end.
TEST_F(ZaruroTest, AStepThatRunsToItsEndHoldsCancel)
{
    for (const bool stopsAfter : {true, false}) {
        SCOPED_TRACE(stopsAfter);
        {
            const TStatusOperation job;
            {
                TRunToEndFeedback step(StatusWindowFeedback());
                step.Progress(1, 2);
                EXPECT_FALSE(status().CancelEnabled());
                status().CancelButtonClick();
                EXPECT_FALSE(step.Cancelled());
            }
            EXPECT_FALSE(status().CancelEnabled()) << "a Cancel is pending";
            if (stopsAfter) {
                EXPECT_TRUE(StatusWindowFeedback().Cancelled());
            }
        }
        int told = 0;
        for (const TStatusWindowMessage &w : scripted->Windows)
            told += w.MemoText.trimmed() == CancelTooLateText() ? 1 : 0;
        scripted->Windows.clear();
        EXPECT_EQ(told, stopsAfter ? 0 : 1);
    }
    const TStatusOperation job;
    EXPECT_TRUE(status().CancelEnabled());
}

// A box a job shows comes without the status window behind it; the window is
// back, its Cancel kept, at the job's next report.
TEST_F(ZaruroTest, ABoxAJobShowsHasNoStatusWindowBehindIt)
{
    class TSeesTheWindow final : public IMessageService {
    public:
        TMessageAnswer Show(const TMessageRequest &) override
        {
            WindowShown << StatusWindow()->Visible();
            return {};
        }
        int ShowMessageWindow(const TStatusWindowMessage &) override
        {
            WindowShown << StatusWindow()->Visible();
            return mrOk;
        }
        TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &) override
        {
            WindowShown << StatusWindow()->Visible();
            return {};
        }
        QList<bool> WindowShown;
    };
    auto boxes = std::make_shared<TSeesTheWindow>();
    const std::shared_ptr<IMessageService> saved = SetMessageService(boxes);
    {
        const TStatusOperation job;
        StatusWindowFeedback().Progress(1, 3);
        status().CancelButtonClick();
        AskUser(TMsgDlgType::mtWarning, QString(), QStringLiteral("A data warning."), mbOK);
        StatusWindowFeedback().Progress(2, 3);
        ShowWarningMessage(QStringLiteral("Another."), 0);
        StatusWindowFeedback().Step(QStringLiteral("Next"));
        Messages().ShowFileDialog(TFileDialogRequest());
        EXPECT_FALSE(status().Visible());
        StatusWindowFeedback().Progress(3, 3);
        EXPECT_TRUE(status().Visible());
        EXPECT_TRUE(StatusWindowFeedback().Cancelled());
    }
    SetMessageService(saved);
    EXPECT_EQ(boxes->WindowShown, (QList<bool>{false, false, false}));
}

// A reader's warning outside a job turns the window into a warning with
// Continue; that ends with the window's close, and a job's window, begun on the
// hidden window or written to while it runs, is never shown without its Cancel.
TEST_F(ZaruroTest, AWarningEndsWithItsJobAndTheNextJobHasItsCancel)
{
    const auto progressForm = [&] {
        return status().VisibleIcon() == TZaruroIcon::None && status().CancelVisible() &&
               status().GetGaugeVisible() && !status().ContinueVisible() && !status().HaltVisible() &&
               !status().YesNoVisible();
    };
    EXPECT_TRUE(progressForm());
    status().Add(QStringLiteral("Warning: \"a.las\", line 30: the section \"~TOPS\" is not a LAS section"));
    EXPECT_TRUE(status().ContinueVisible());
    EXPECT_FALSE(status().CancelVisible());
    status().Percent(100, 100);
    status().Hides();
    EXPECT_TRUE(progressForm());

    status().Add(QStringLiteral("Warning: a warning on the hidden window"));
    {
        const TStatusOperation job;
        EXPECT_TRUE(progressForm());
        StatusWindowFeedback().Progress(1, 2);
        EXPECT_TRUE(status().Visible());
        // A line written during the job is the job's report: its window keeps
        // its Cancel, whatever the line says.
        for (const char *line : {"Opening file: \"t.dbf\"", "Warning: within the job", "ERROR: a row"}) {
            status().Add(QLatin1String(line));
            EXPECT_TRUE(progressForm()) << line;
            EXPECT_EQ(status().MemoLines().last(), QLatin1String(line));
        }
    }
    EXPECT_FALSE(status().Visible());
    EXPECT_TRUE(progressForm());
}

TEST_F(ZaruroTest, OnlyTheFreedStatusWindowLogsShuttingDown)
{
    // A warning answered in the middle of a session (a raster export's missing
    // file name) is no end of the program.
    ShowWarningMessage(QStringLiteral("A filename is required."), 0);
    ShowInfoMessage(QStringLiteral("Saved."), 0);
    EXPECT_FALSE(logged().contains(QStringLiteral("INFO: shutting down"))) << logged().join('|').toStdString();
    FreeStatusWindow();
    EXPECT_EQ(logged().last(), QStringLiteral("INFO: shutting down")) << "the status window";
    EXPECT_EQ(logged().count(QStringLiteral("INFO: shutting down")), 1);
}

TEST_F(ZaruroTest, MessageWindowCopiesBatchSettingsAndLogsInBatchMode)
{
    status().batch_mode = true;
    status().batch_type = btLogError;
    EXPECT_EQ(ShowInfoMessage(QStringLiteral("Step done."), 0), mrNone);
    ShowErrorMessage(QStringLiteral("Row 3 bad."), 12);
    EXPECT_TRUE(scripted->Windows.isEmpty());
    EXPECT_FALSE(status().GetAborted());
    EXPECT_EQ(status().batch_errors, 1);
    const QStringList log = logged();
    EXPECT_TRUE(log.contains(QStringLiteral("INFO: Step done.")));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Row 3 bad. (12)")));

    status().batch_type = btShowError;
    EXPECT_FALSE(ConfirmMessage(QStringLiteral("Go on?"), 0));
    scripted->WindowAnswers = {mrCancel};
    ShowErrorMessage(QStringLiteral("Row 4 bad."), 0);
    ASSERT_EQ(scripted->Windows.size(), 1);
    EXPECT_EQ(scripted->Windows.at(0).Kind, TMsgDlgType::mtError);
    EXPECT_TRUE(status().GetAborted());
    EXPECT_EQ(status().batch_errors, 2);

    const std::unique_ptr<TZaruro> copy = TZaruro::CreateModal();
    EXPECT_TRUE(copy->batch_mode);
    EXPECT_EQ(copy->batch_type, btShowError);
    EXPECT_EQ(copy->batch_errors, 0);
    EXPECT_EQ(copy->Error_File_Path, tablePath);
    EXPECT_EQ(copy->Log_File->Path(), logPath);
}

} // namespace
} // namespace wm
