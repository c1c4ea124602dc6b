/*
 * Drives the real Qt status and message window through the program's message routines and reads
 * the result back from its widgets. The fixture installs the form factory, creates the status
 * window and then puts in the Qt message service; these are global, so the teardown restores or
 * frees them. Tests of the status window take its form from StatusWindowForm and call the routines
 * directly. Tests of modal boxes first queue a callback with whenShown, then call a routine that
 * blocks until the callback presses a button or closes the box.
 */
#include "foundation/ui/zaruro_frm.h"

#include "foundation/log_file.h"
#include "foundation/ui/qt_messages.h"
#include "test_support.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace wm {
namespace {

class ZaruroFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TLogFile::ResetRunState();
        // Installed before CreateStatusWindow, so that the window made next gets a real form for
        // StatusWindowForm to return.
        savedFactory = SetZaruroViewFactory(StatusWindowViewFactory());
        CreateStatusWindow(test::FixturePath(QStringLiteral("zaruro/dunm.err")),
                           dir.filePath(QStringLiteral("Welmora_log.txt")));
        savedService = SetMessageService(std::make_shared<TQtMessages>());
    }
    void TearDown() override
    {
        // Undone in the reverse of the order in SetUp, so the status window is freed while the
        // factory that served it is still installed.
        SetMessageService(savedService);
        FreeStatusWindow();
        SetZaruroViewFactory(savedFactory);
        TLogFile::ResetRunState();
    }

    // Runs `act` on the modal message window once it is up.
    static void whenShown(std::function<void(TZaruroForm *)> act)
    {
        // The zero timer fires once an event loop runs, here the modal window's own, so this has
        // to be queued before the call that blocks. The lambda copies `act` because whenShown
        // returns before it runs; variables a test captures by reference stay alive while the
        // blocking call lasts.
        QTimer::singleShot(0, [act] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TZaruroForm *>(w); form && form->isVisible() && form->isModal()) {
                    // `act` has to end the modal window, or the routine under test never returns.
                    // The search stops after it because the list is a snapshot of raw pointers and
                    // closing a window may change what they point to.
                    act(form);
                    return;
                }
            // Without this failure the expectations inside `act` would be skipped silently.
            ADD_FAILURE() << "no message window shown";
        });
    }

    QTemporaryDir dir;
    // What SetUp replaced, kept so that TearDown can put it back for the tests that follow.
    TZaruroViewFactory savedFactory;
    std::shared_ptr<IMessageService> savedService;
};

TEST_F(ZaruroFormTest, StatusMessageShowsTheStatusWindow)
{
    TZaruroForm *form = StatusWindowForm();
    ASSERT_NE(form, nullptr);
    // CreateStatusWindow makes the form but leaves it hidden; the first StatusMessage brings it
    // up.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->size(), QSize(736, 354));
    EXPECT_TRUE(form->windowFlags() & Qt::Window);
    EXPECT_EQ(form->Gauge()->size(), QSize(273, 31));
    EXPECT_EQ(form->Gauge()->maximum(), 100);
    EXPECT_EQ(form->Gauge()->toolTip(),
              QStringLiteral("This graph shows how much of the current operation has been completed."));
    EXPECT_EQ(form->CancelButton()->toolTip(), QStringLiteral("Click here to cancel the current operation."));

    // Enough lines to overflow the memo, which the scroll bar checks below depend on.
    for (int i = 1; i <= 40; ++i)
        StatusMessage(QStringLiteral("Step %1").arg(i));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Please stand by ..."));
    EXPECT_TRUE(form->Memo()->toPlainText().endsWith(QStringLiteral("Step 39\nStep 40")));
    EXPECT_TRUE(form->Memo()->toPlainText().startsWith(QStringLiteral("Step 1\nStep 2")));
    EXPECT_EQ(form->Memo()->verticalScrollBar()->value(), form->Memo()->verticalScrollBar()->maximum());
    // Value and maximum would also be equal at 0 with nothing to scroll; this rules that out.
    EXPECT_GT(form->Memo()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(form->CancelButton()->isVisible());
    EXPECT_TRUE(form->Gauge()->isVisible());
    EXPECT_FALSE(form->ContinueButton()->isVisible());
    EXPECT_EQ(form->VisibleIcon(), TZaruroIcon::None);

    QTest::keyClick(form->Memo(), Qt::Key_A, Qt::ControlModifier);
    // Sizes are compared because selectedText separates lines with U+2029 instead of a newline.
    // The texts would differ, but each separator is one character, so the lengths agree.
    EXPECT_EQ(form->Memo()->textCursor().selectedText().size(), form->Memo()->toPlainText().size());

    StatusPercent(1, 4);
    EXPECT_EQ(form->Gauge()->value(), 25);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Processing 25%"));
}

TEST_F(ZaruroFormTest, ClosingEmptiesTheMemoAndResetsTheGauge)
{
    TZaruroForm *form = StatusWindowForm();
    StatusMessage(QStringLiteral("Copying"));
    StatusPercent(3, 4);
    // A gauge known to stand at 75 makes the 0 after closing proof of a reset.
    ASSERT_EQ(form->Gauge()->value(), 75);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->Memo()->toPlainText().isEmpty());
    EXPECT_EQ(form->Gauge()->value(), 0);
    EXPECT_FALSE(StatusWindow()->Visible());
    EXPECT_TRUE(StatusWindow()->MemoLines().isEmpty());
    EXPECT_FALSE(StatusWindow()->GetAborted()) << "the close box does not cancel";

    StatusMessage(QStringLiteral("Again"));
    // The new line stands alone, so nothing from before the close was kept and written again.
    EXPECT_EQ(form->Memo()->toPlainText(), QStringLiteral("Again"));
    // Outside an operation Cancel hides the window just as the close box does, but it also sets
    // Aborted.
    form->CancelButton()->click();
    EXPECT_TRUE(StatusWindow()->GetAborted());
    EXPECT_FALSE(form->isVisible());
}

// A job the user waits for: the window comes up modal to the program, its title
// and bar show one value, and the job's end hides it and makes it modeless again,
// so the next job starts from the window's own caption.
TEST_F(ZaruroFormTest, AnOperationShowsTheWindowModalAndItsEndHidesIt)
{
    TZaruroForm *form = StatusWindowForm();
    StatusMessage(QStringLiteral("Opening the start pages"));
    EXPECT_EQ(form->windowModality(), Qt::NonModal);
    {
        // The operation lasts as long as this block; its destructor hides the window and makes it
        // modeless.
        const TStatusOperation operation;
        StatusWindowFeedback().Progress(49, 50);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), form);
        EXPECT_EQ(form->Gauge()->value(), 98);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Processing 98%"));
        // A step that runs to its end leaves nothing to press; the close box
        // is the job's Cancel, and the window stays, modal, until its end.
        {
            // The button is held for the lifetime of this object and is enabled again when the
            // inner block ends.
            TRunToEndFeedback step(StatusWindowFeedback());
            EXPECT_FALSE(form->CancelButton()->isEnabled());
        }
        EXPECT_TRUE(form->CancelButton()->isEnabled());
        // Inside an operation this sets Aborted and leaves the window up, where closing it outside
        // one hides it and sets nothing. The button is then disabled because a Cancel is already
        // pending.
        form->reject();
        EXPECT_TRUE(StatusWindow()->GetAborted());
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->CancelButton()->isEnabled());
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowModality(), Qt::NonModal);
    StatusMessage(QStringLiteral("Saving Point Data"));
    EXPECT_EQ(form->Gauge()->value(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Please stand by ..."));
}

// The status window lives for the whole run, but closing the main window still
// ends the event loop while it is on screen.
TEST_F(ZaruroFormTest, TheStatusWindowNeverKeepsTheProgramRunning)
{
    QWidget main;
    main.show();
    StatusMessage(QStringLiteral("Processing"));
    ASSERT_TRUE(StatusWindowForm()->isVisible());
    // The last-window rule only acts inside the application's own loop.
    bool outlived = false;
    // Ends the loop after ten seconds if closing the main window does not, so a regression fails
    // the test instead of hanging it.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&outlived] {
        outlived = true;
        QCoreApplication::quit();
    });
    limit.start(10000);
    // Queued so that the close happens inside exec(), while the status window is still on screen.
    QTimer::singleShot(0, &main, [&main] { main.close(); });
    QApplication::exec();
    EXPECT_FALSE(outlived) << "the event loop outlived the main window";
    StatusWindow()->Hides();
}

// The house font's stand-in at 16 pixels on a 96 dpi screen; no caption is cut
// and a line longer than the window wraps instead of running out of sight.
TEST_F(ZaruroFormTest, TheStandInFontAndEveryLineFit)
{
    TZaruroForm *form = StatusWindowForm();
    EXPECT_EQ(QFontInfo(form->font()).pixelSize(), 16);
    // Forty wide letters without a blank make a line that is longer than the window.
    StatusMessage(QStringLiteral("Saving Point Data for ") + QString(40, QLatin1Char('W'))
                  + QStringLiteral(" and everything else the borehole holds"));
    // Lets pending layout work finish before the scroll range is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Memo()->horizontalScrollBar()->maximum(), 0);
    for (QPushButton *button : {form->CancelButton(), form->ContinueButton(), form->HaltButton(), form->YesButton(),
                                form->NoButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        // The size hint follows from the caption and the font, so a button smaller than its hint
        // would cut its text.
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_GE(button->height(), button->sizeHint().height());
    }
    // Every button at once still fits: the window never gets narrower than its row.
    StatusWindow()->Adjust(TMsgDlgType::mtError, true, true, true, true, true);
    // The sum leaves out spacing and margins, so it is a lower bound for the window's minimum
    // width.
    const int row = form->Gauge()->width() + form->CancelButton()->width() + form->ContinueButton()->width()
                    + form->HaltButton()->width() + form->YesButton()->width() + form->NoButton()->width();
    EXPECT_GE(form->minimumSizeHint().width(), row);
    StatusWindow()->Hides();
}

TEST_F(ZaruroFormTest, ErrorWindowShowsCancelContinueAndHalt)
{
    // Set by the callback and checked after the call, because the expectations inside it count
    // only if it ran.
    bool seen = false;
    whenShown([&](TZaruroForm *w) {
        seen = true;
        EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Error:")));
        EXPECT_EQ(w->VisibleIcon(), TZaruroIcon::Error);
        EXPECT_TRUE(w->CancelButton()->isVisible());
        EXPECT_TRUE(w->ContinueButton()->isVisible());
        EXPECT_EQ(w->ContinueButton()->text(), QStringLiteral("Continue"));
        EXPECT_TRUE(w->HaltButton()->isVisible());
        EXPECT_EQ(w->HaltButton()->text(), QStringLiteral("Halt (Terminate Program)"));
        EXPECT_FALSE(w->YesButton()->isVisible() || w->NoButton()->isVisible() || w->Gauge()->isVisible());
        EXPECT_TRUE(w->Memo()->toPlainText().contains(QStringLiteral("The file is locked.")));
        EXPECT_EQ(w->focusWidget(), w->ContinueButton());
        // The click ends the modal loop, ShowErrorMessage returns, and the answer reaches the
        // status window as Aborted.
        w->CancelButton()->click();
    });
    ShowErrorMessage(QStringLiteral("The file is locked."), 0);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(StatusWindow()->GetAborted());
}

TEST_F(ZaruroFormTest, ConfirmationShowsOnlyYesAndNoAndTheCloseBoxMeansNo)
{
    whenShown([](TZaruroForm *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Confirm:"));
        EXPECT_EQ(w->VisibleIcon(), TZaruroIcon::Check);
        EXPECT_TRUE(w->YesButton()->isVisible() && w->NoButton()->isVisible());
        EXPECT_FALSE(w->CancelButton()->isVisible() || w->ContinueButton()->isVisible() || w->HaltButton()->isVisible()
                     || w->Gauge()->isVisible());
        w->YesButton()->click();
    });
    EXPECT_TRUE(ConfirmMessage(QStringLiteral("Replace the file?"), 0));

    // Closing without pressing a button has to count as a refusal, so that the file is not
    // replaced.
    whenShown([](TZaruroForm *w) { w->close(); });
    EXPECT_FALSE(ConfirmMessage(QStringLiteral("Replace the file?"), 0));
}

TEST_F(ZaruroFormTest, ModalResultsOfTheButtons)
{
    struct Case {
        // A function picks the button because the form is known only once whenShown has found it.
        std::function<QPushButton *(TZaruroForm *)> button;
        int result;
    } cases[] = {
        {[](TZaruroForm *w) { return w->ContinueButton(); }, mrOk},
        {[](TZaruroForm *w) { return w->CancelButton(); }, mrCancel},
        {[](TZaruroForm *w) { return w->HaltButton(); }, mrAbort},
        {[](TZaruroForm *w) { return w->YesButton(); }, mrYes},
        {[](TZaruroForm *w) { return w->NoButton(); }, mrNo},
    };
    for (const Case &c : cases) {
        // The message is filled in by hand and given straight to TQtMessages, so the test sees the
        // button's own result before any routine interprets it.
        TStatusWindowMessage m;
        m.Kind = TMsgDlgType::mtError;
        m.Caption = QStringLiteral("Error:");
        m.MemoText = QStringLiteral("\nText");
        // All buttons are shown in each pass, so the same message serves every case.
        m.CancelVisible = m.ContinueVisible = m.HaltVisible = m.YesNoVisible = true;
        whenShown([&](TZaruroForm *w) {
            EXPECT_EQ(w->Memo()->toPlainText(), QStringLiteral("\nText"));
            // The click closes the window, but this callback still runs inside the modal call, so
            // the form can be read once more on the next line.
            c.button(w)->click();
            EXPECT_TRUE(w->Memo()->toPlainText().isEmpty()) << "closing empties the memo";
        });
        EXPECT_EQ(TQtMessages().ShowMessageWindow(m), c.result);
    }
}

} // namespace
} // namespace wm
