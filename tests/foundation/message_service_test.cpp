/*
 * Checks how message boxes and status windows are answered when nobody is there to click.
 * Messages() leads to a service that can be exchanged: the scripted one records requests and hands
 * out queued answers, the headless one writes message and answer to the run log, and the error
 * collector sits in front of the current service and passes requests on. Exchanges are tied to a
 * scope, and the quit hook is put back by hand. A headless test opens its TLogFile first, because
 * the service finds the run log by itself and is not given one.
 */
#include "foundation/message_service.h"

#include "foundation/log_file.h"
#include "platform/text_encoding.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(MessageService, DefaultAnswerIsOkThenYesThenFirstButton)
{
    EXPECT_EQ(DefaultModalResult(mbOKCancel), mrOk);
    EXPECT_EQ(DefaultModalResult(mbYesNoCancel), mrYes);
    // With neither OK nor Yes in the set, the first button in the fixed order decides, here Abort.
    EXPECT_EQ(DefaultModalResult(mbAbort | mbRetry | mbIgnore), mrAbort);
    // A set of buttons does not remember how it was combined, so the list follows the fixed order:
    // Close is named first here but comes out last.
    EXPECT_EQ(ButtonsInOrder(mbClose | mbYes | mbNoToAll), (QList<TMsgDlgBtn>{mbYes, mbNoToAll, mbClose}));
}

TEST(MessageService, ScriptedResponderRecordsAndAnswersInOrder)
{
    test::ScopedScriptedMessages messages;
    messages->Answers << TMessageAnswer{mrNo, false};
    TMessageRequest q;
    q.Type = TMsgDlgType::mtConfirmation;
    q.Text = QStringLiteral("Save?");
    q.Buttons = mbYesNo;
    EXPECT_EQ(Messages().Show(q).ModalResult, mrNo);
    EXPECT_EQ(Messages().Show(q).ModalResult, mrNo); // queue empty: as nobody there would answer
    ErrorBox(QStringLiteral("T"), QStringLiteral("x"));
    // Two questions and the error box: a request is recorded whether or not an answer was queued
    // for it.
    ASSERT_EQ(messages->Seen.size(), 3);
    EXPECT_EQ(messages->Seen[2].Type, TMsgDlgType::mtError);
    EXPECT_EQ(messages->Seen[2].Title, QStringLiteral("T"));
    EXPECT_EQ(messages->Seen[2].Buttons, TMsgDlgButtons(mbOK));
}

// A test that queued no answer takes the road a batch run takes.
TEST(MessageService, ScriptedResponderWithNothingQueuedAnswersAsTheHeadlessService)
{
    // Each row holds the buttons, a preset or mrNone, and the answer both services must give.
    // Without a preset, Yes, No and Cancel give Cancel, and Yes and No give No, but OK and Cancel
    // give OK. A preset wins: Yes and No with mrYes give mrYes.
    struct TCase {
        TMsgDlgButtons Buttons;
        int Preset;
        int Answer;
    } cases[] = {
        {mbYesNo, mrNone, mrNo},           {mbYesNoCancel, mrNone, mrCancel}, {mbOKCancel, mrNone, mrOk},
        {mbYes | mbYesToAll, mrNone, mrYes}, {mbYesNo, mrYes, mrYes},         {mbAbort | mbRetry | mbIgnore, mrNone, mrAbort},
    };
    THeadlessMessages headless;
    for (const TCase &c : cases) {
        TMessageRequest q;
        q.Type = TMsgDlgType::mtConfirmation;
        q.Text = QStringLiteral("Go on?");
        q.Buttons = c.Buttons;
        q.DefaultResult = c.Preset;
        // A new object for each case has nothing queued, and it is asked directly without being
        // installed.
        TScriptedMessages scripted;
        EXPECT_EQ(scripted.Show(q).ModalResult, c.Answer) << c.Buttons;
        EXPECT_EQ(headless.Show(q).ModalResult, c.Answer) << c.Buttons;
    }
}

TEST(MessageService, HeadlessLogsEveryMessageWithItsKindAndItsPresetAnswer)
{
    QTemporaryDir dir;
    TLogFile::ResetRunState();
    TLogFile log(dir.filePath(QStringLiteral("run_log.txt")));
    // The header is already in the file; its lines are counted so that the check at the end
    // measures only what the messages added.
    const qsizetype before = SplitLines(QString::fromUtf8(test::ReadBytes(log.Path()))).size();
    THeadlessMessages headless;
    // Lines are the log lines that must be found afterwards; a message with only an OK button
    // lists none for its answer.
    struct TCase {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        int Preset;
        int Answer;
        QStringList Lines;
    };
    const TCase cases[] = {
        // A preset wins; the answer is logged after the question.
        {TMsgDlgType::mtWarning, mbYesNo, mrYes, mrYes, {"WARNING: Title: Body", "INFO: answered Yes"}},
        // Without one, the answer that changes nothing.
        {TMsgDlgType::mtConfirmation, mbYesNoCancel, mrNone, mrCancel, {"QUESTION: Title: Body", "INFO: answered Cancel"}},
        {TMsgDlgType::mtConfirmation, mbYesNo, mrNone, mrNo, {"QUESTION: Title: Body", "INFO: answered No"}},
        {TMsgDlgType::mtError, mbOK, mrNone, mrOk, {"ERROR: Title: Body"}},
    };
    QStringList expected;
    for (const TCase &c : cases) {
        TMessageRequest q;
        q.Type = c.Type;
        q.Title = QStringLiteral("Title");
        // The expected lines stop before the carriage return, so they match whatever becomes of
        // the second part.
        q.Text = QStringLiteral("Body\rnext");
        q.Buttons = c.Buttons;
        q.DefaultResult = c.Preset;
        EXPECT_EQ(headless.Show(q).ModalResult, c.Answer);
        expected += c.Lines;
    }
    // Of the four cases only the one of type mtError is counted.
    EXPECT_EQ(headless.Errors, 1);
    const QString logText = QString::fromUtf8(test::ReadBytes(log.Path())).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : expected)
        EXPECT_TRUE(logText.contains(line)) << line.toStdString();
    // The cases expect seven lines between them, so more than five must have been added.
    EXPECT_GT(SplitLines(logText).size(), before + 5);
    // The run log lies in a folder that is deleted with this test, so it is given up before a
    // later test can log to it.
    TLogFile::ResetRunState();
}

TEST(MessageService, HeadlessWindowsLogTheAnswerToEveryQuestion)
{
    QTemporaryDir dir;
    TLogFile::ResetRunState();
    TLogFile log(dir.filePath(QStringLiteral("run_log.txt")));
    THeadlessMessages headless;
    // Window presets are used up from the front. With one preset, the second and third windows are
    // answered by their buttons: No where Yes and No are shown, otherwise OK.
    headless.WindowPresets = {mrCancel};
    struct TCase {
        TMsgDlgType Kind;
        bool YesNo;
        int Answer;
        const char *Memo;
        const char *Answered; // the answer line, or null when none is logged
    };
    const TCase cases[] = {
        // The preset goes to the first window, whatever it is, and is logged.
        {TMsgDlgType::mtWarning, false, mrCancel, "first", "INFO: answered Cancel"},
        {TMsgDlgType::mtConfirmation, true, mrNo, "Skip the item?", "INFO: answered No"},
        {TMsgDlgType::mtWarning, false, mrOk, "only a warning", nullptr},
    };
    int answerLines = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Memo);
        TStatusWindowMessage window;
        window.Kind = c.Kind;
        window.YesNoVisible = c.YesNo;
        window.MemoText = QString::fromLatin1(c.Memo);
        EXPECT_EQ(headless.ShowMessageWindow(window), c.Answer);
        // The sum is compared with the whole log at the end, which also shows that the plain
        // warning logged no answer.
        answerLines += c.Answered ? 1 : 0;
        const QStringList lines =
            SplitLines(QString::fromUtf8(test::ReadBytes(log.Path())).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        ASSERT_FALSE(lines.isEmpty());
        // The answer is written after the message, so it is the last line where there is one;
        // otherwise the message itself is last.
        if (c.Answered)
            EXPECT_TRUE(lines.last().endsWith(QLatin1String(c.Answered))) << lines.last().toStdString();
        else
            EXPECT_TRUE(lines.last().endsWith(QLatin1String(c.Memo))) << lines.last().toStdString();
    }
    const QString logText = QString::fromUtf8(test::ReadBytes(log.Path()));
    EXPECT_EQ(logText.count(QStringLiteral("INFO: answered ")), answerLines);
    TLogFile::ResetRunState();
}

TEST(MessageService, ErrorCollectorKeepsErrorTextsAndPassesEverythingOn)
{
    test::ScopedScriptedMessages messages;
    QStringList texts;
    {
        // The collector goes in front of the scripted service, so it is created after it and has
        // to be gone before it.
        TScopedErrorCollector collector;
        ErrorBox(QStringLiteral("Data Load Failure"), QStringLiteral("Unable to locate\r\nthe file."));
        TMessageRequest warning;
        warning.Type = TMsgDlgType::mtWarning;
        warning.Text = QStringLiteral("only a warning");
        Messages().Show(warning);
        TStatusWindowMessage window;
        window.Kind = TMsgDlgType::mtError;
        window.MemoText = QStringLiteral("  Window error\r\n");
        Messages().ShowMessageWindow(window);
        // The collector does not make the service count as headless, so code that asks is not sent
        // down the batch road by it.
        EXPECT_FALSE(Messages().IsHeadless());
        // The texts are copied out because the collector ends with this block.
        texts = collector.Texts();
    }
    // Each error text is brought to one line: the line break inside becomes a single space, and
    // blanks and line ends at the edges fall away. The warning is not among them.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Unable to locate the file."), QStringLiteral("Window error")}));
    // The error box and the warning arrive as boxes and the window in a list of its own, so
    // collecting a text does not hold the request back.
    EXPECT_EQ(messages->Seen.size(), 2);
    EXPECT_EQ(messages->Windows.size(), 1);
    // Gone with its scope: the scripted service answers again.
    ErrorBox(QString(), QStringLiteral("after"));
    EXPECT_EQ(messages->Seen.size(), 3);
}

TEST(MessageService, QuitRequestGoesThroughTheHook)
{
    int calls = 0;
    TQuitRequest old = SetQuitRequestHook([&] { ++calls; });
    RequestApplicationQuit();
    // The hook refers to the local counter, so it must be replaced before the test returns.
    SetQuitRequestHook(old);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace wm
