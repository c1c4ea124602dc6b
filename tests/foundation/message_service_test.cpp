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
    EXPECT_EQ(DefaultModalResult(mbAbort | mbRetry | mbIgnore), mrAbort);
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
    EXPECT_EQ(Messages().Show(q).ModalResult, mrYes); // queue empty: the default
    ErrorBox(QStringLiteral("T"), QStringLiteral("x"));
    ASSERT_EQ(messages->Seen.size(), 3);
    EXPECT_EQ(messages->Seen[2].Type, TMsgDlgType::mtError);
    EXPECT_EQ(messages->Seen[2].Title, QStringLiteral("T"));
    EXPECT_EQ(messages->Seen[2].Buttons, TMsgDlgButtons(mbOK));
}

TEST(MessageService, HeadlessWritesToTheRunLogAndAnswersDefault)
{
    QTemporaryDir dir;
    TLogFile::ResetRunState();
    TLogFile log(dir.filePath(QStringLiteral("run_log.txt")));
    THeadlessMessages headless;
    TMessageRequest q;
    q.Type = TMsgDlgType::mtWarning;
    q.Title = QStringLiteral("Title");
    q.Text = QStringLiteral("Body");
    q.Buttons = mbYesNo;
    q.DefaultResult = mrNo;
    EXPECT_EQ(headless.Show(q).ModalResult, mrNo);
    const QStringList lines = SplitLines(QString::fromUtf8(test::ReadBytes(log.Path())));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("Warning: Title: Body")));
    TLogFile::ResetRunState();
}

TEST(MessageService, QuitRequestGoesThroughTheHook)
{
    int calls = 0;
    TQuitRequest old = SetQuitRequestHook([&] { ++calls; });
    RequestApplicationQuit();
    SetQuitRequestHook(old);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace wm
