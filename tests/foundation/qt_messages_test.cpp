/*
 * Checks how message and input requests become Qt boxes and how the user's action becomes an
 * answer. Show and ShowInputBox block until the box closes, so each test first queues a zero
 * timer; it fires inside the box's own event loop, finds the visible box among the top-level
 * windows, reads it and closes it. What was read is compared after the call returns. The last case
 * asks the headless variant, which needs no such help.
 */
#include "foundation/ui/qt_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Runs `act` on the message box once it is up.
void whenShown(std::function<void(QMessageBox *)> act)
{
    // Must be queued before Show, which does not return until the box is closed. The lambda holds
    // its own copy of act, because whenShown has returned by the time it runs.
    QTimer::singleShot(0, [act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                act(box);
                return;
            }
        // The timer fires once, so a box that is not up by then is reported and not waited for.
        ADD_FAILURE() << "no message box shown";
    });
}

QPushButton *buttonCaptioned(QMessageBox *box, const QString &caption)
{
    // The caption is compared as a whole, mnemonic included: "&Yes" matches and "Yes" would not.
    // Without a match the answer is null.
    for (QAbstractButton *b : box->buttons())
        if (b->text() == caption)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

TEST(QtMessages, ShowsTitleTextCaptionAndHideCheckBox)
{
    TMessageRequest q;
    q.Type = TMsgDlgType::mtWarning;
    q.Title = QStringLiteral("Backup failed");
    q.Text = QStringLiteral("The file was written all the same.");
    q.Buttons = mbYesNoCancel;
    q.OfferHideCheckBox = true;
    QString caption, text, informative;
    int buttons = 0;
    whenShown([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        informative = box->informativeText();
        buttons = int(box->buttons().size());
        ASSERT_NE(box->checkBox(), nullptr);
        EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Hide warnings."));
        EXPECT_FALSE(box->checkBox()->isChecked());
        EXPECT_EQ(box->defaultButton(), buttonCaptioned(box, QStringLiteral("&Yes")));
        box->checkBox()->setChecked(true);
        // The click closes the box, so everything to be read from it comes before.
        buttonCaptioned(box, QStringLiteral("&No"))->click();
    });
    const TMessageAnswer a = TQtMessages().Show(q);
    EXPECT_EQ(a.ModalResult, mrNo);
    EXPECT_TRUE(a.HideChecked);
    EXPECT_EQ(caption, QStringLiteral("Warning"));
    // With a title, the title is the main text and the message moves to the informative text. The
    // main text is only searched for the title, so markup around it would not matter.
    EXPECT_TRUE(text.contains(QStringLiteral("Backup failed")));
    EXPECT_EQ(informative, q.Text);
    EXPECT_EQ(buttons, 3);
}

TEST(QtMessages, WithoutTitleTheMessageIsTheTextAndNoCheckBox)
{
    TMessageRequest q;
    q.Type = TMsgDlgType::mtError;
    q.Text = QStringLiteral("Unable to create the log file");
    // Starts true, so the false expected below must come from the callback.
    bool hadCheckBox = true;
    QString text;
    whenShown([&](QMessageBox *box) {
        hadCheckBox = box->checkBox() != nullptr;
        text = box->text();
        buttonCaptioned(box, QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(TQtMessages().Show(q).ModalResult, mrOk);
    EXPECT_FALSE(hadCheckBox);
    EXPECT_EQ(text, q.Text);
}

} // namespace
} // namespace wm

namespace wm {
namespace {

TEST(QtMessages, InputBoxShowsCaptionPromptAndDefaultAndAnswersWhatWasTyped)
{
    TInputBoxRequest request{QStringLiteral("Import Existing Symbol"), QStringLiteral("Index number"),
                             QStringLiteral("3")};
    // Both rounds type 12 over the default 3; only the way the box is closed differs.
    for (const bool accept : {true, false}) {
        QTimer::singleShot(0, [accept] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QInputDialog *>(w); box && box->isVisible()) {
                    EXPECT_EQ(box->windowTitle(), QStringLiteral("Import Existing Symbol"));
                    EXPECT_EQ(box->labelText(), QStringLiteral("Index number"));
                    EXPECT_EQ(box->textValue(), QStringLiteral("3"));
                    box->setTextValue(QStringLiteral("12"));
                    accept ? box->accept() : box->reject();
                    return;
                }
            ADD_FAILURE() << "no input box shown";
        });
        const TInputBoxAnswer answer = TQtMessages().ShowInputBox(request);
        EXPECT_EQ(answer.Accepted, accept);
        // After a cancel the typed 12 is dropped and the text is empty, without falling back to
        // the default 3.
        EXPECT_EQ(answer.Text, accept ? QStringLiteral("12") : QString());
    }
    // Nobody to type in a headless run: cancelled.
    EXPECT_FALSE(THeadlessMessages().ShowInputBox(request).Accepted);
}

} // namespace
} // namespace wm
