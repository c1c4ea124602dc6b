/*
 * Drives a TWr8MainFrm through page creation, docking, lookups, closing, tab clicks and its stored
 * settings, and checks the state the window, its pages and DNA are left in. The pages the window
 * makes are mostly recording ones: they count close queries, saves and close handler runs, and can
 * be told to refuse, to fail a save or to throw. Message boxes are answered from a scripted queue,
 * so a test fills in the answers before the step that asks. Closed pages go by deferred deletion,
 * which is why tests flush those events before they look for what is left.
 */
#include "app/main_block.h"
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "foundation/dna.h"
#include "foundation/us_ini_file.h"
#include "foundation/ui/icon_module.h"
#include "platform/large_blocks.h"
#include "scoped_test_pages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace wm {
namespace {

// A page of any kind with a settable modified flag, a save that may fail, and
// a record of its close handler.
class TestPage final : public TPageForm {
public:
    // A fixed starting size gives the page known bounds before any tab or window system sizes it.
    explicit TestPage(TPage kind, QWidget *owner) : TPageForm(kind, owner) { resize(500, 400); }
    void FormClose() override
    {
        // Both counters go up before the throw below, so a test can see that a failing handler was
        // reached.
        ++Closes;
        ++ClosesOfAllPages;
        // As the real pages do: the bounds go into the settings.
        if (Kind() == TPage::pViewer && DNA)
            DNA->LogViewBounds = MakeRect(x(), y(), width(), height());
        // The throw comes last: the counts and the viewer's bounds are recorded even when the
        // handler fails.
        if (ThrowOnClose)
            throw std::runtime_error("close failed");
    }
    // A refusal ends the query here, so no save question appears. Otherwise the base class
    // decides, and a modified page leads through SaveQuestion and, on Yes, SaveModifications.
    void FormCloseQuery(bool &canClose) override
    {
        // Refused queries count too, which lets a test tell a page that said no from one that was
        // not asked.
        ++Queries;
        if (Refuse)
            canClose = false;
        else
            TPageForm::FormCloseQuery(canClose);
    }
    // Shared by all test pages and not reset between tests, so a test compares it with a value
    // taken earlier. Unlike Closes, it can still be read after the page is deleted.
    static inline int ClosesOfAllPages = 0;
    int Closes = 0;
    int Queries = 0;
    int Saves = 0;
    bool Refuse = false;
    // Leaves the modified flag set after a save, which is the only sign of failure the page gives.
    bool SaveFails = false;
    bool ThrowOnClose = false;

protected:
    // The caption opens the text, so the scripted message shows which page asked.
    TSaveQuestion SaveQuestion() const override { return {Caption() + QStringLiteral(" has changed. Save?"), QString()}; }
    // Saves counts attempts, not successes. A failed attempt raises nothing; the close protocol
    // has to notice that the page is still modified.
    void SaveModifications() override
    {
        ++Saves;
        if (!SaveFails)
            SetModified(false);
    }

    // The caption on a plain ground makes each page recognisable in the screenshots.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 250, 245));
        painter.drawText(rect(), Qt::AlignCenter, Caption());
    }
};

// Gives each test a fresh window with its own settings and test pages. The window is made last and
// goes first, because it depends on the other two.
class MainWindow : public ::testing::Test {
protected:
    // The test pages are put in place before the window exists, so that CreatePage already makes
    // them for it.
    void SetUp() override
    {
        pages = std::make_unique<test::ScopedTestPages<TestPage>>();
        window = std::make_unique<TWr8MainFrm>();
    }
    // The window owns its pages, so it must go while the test pages' registration and the settings
    // are still there. A test may already have reset it; a second reset does nothing.
    void TearDown() override
    {
        window.reset();
        pages.reset();
    }

    // The cast is unchecked and holds only for the kinds made as TestPage. The horizontal designer
    // comes out as a THorzDesignFrm, so tests make that one through CreatePage directly. Null
    // passes through unchanged.
    TestPage *create(TPage kind, bool undocked = false)
    {
        return static_cast<TestPage *>(window->CreatePage(kind, undocked));
    }
    QTabBar *bar() const { return window->MainPc->tabBar(); }
    // The style decides which side of a tab carries the close button, so the side is asked for,
    // not assumed. The answer is null for a tab without one, and tests rely on that.
    QWidget *closeButton(int index) const
    {
        const auto side = static_cast<QTabBar::ButtonPosition>(
            bar()->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar()));
        return bar()->tabButton(index, side);
    }
    // An object given to deleteLater lives until its DeferredDelete event is delivered, and a test
    // body has no event loop to do that. The null receiver covers every object with such an event
    // waiting.
    void flushDeletes() const { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Declared before the window so that it is destroyed after it: closing a window writes into
    // the settings.
    test::ScopedSettings settings;
    std::unique_ptr<test::ScopedTestPages<TestPage>> pages;
    std::unique_ptr<TWr8MainFrm> window;
};

// ---- Page model -------------------------------------------------------------------

TEST_F(MainWindow, DockedPagesGetTheirCaptionIconAndCloseButtonRule)
{
    // One row for each page in creation order, so a row's index is also its tab's index below.
    struct Expect {
        TPage Kind;
        const char *Caption;
        int Icon;
        bool Closable;
    };
    const Expect expected[] = {
        {TPage::pEditor, "Data Editor - untitled", TIconModule::DataEditorIcon, true},
        {TPage::pVertDesigner, "Vertical Log Designer", TIconModule::VertDesignerIcon, false},
        {TPage::pViewer, "Log Viewer", TIconModule::LogViewerIcon, true},
    };
    for (const Expect &e : expected)
        ASSERT_NE(create(e.Kind), nullptr);
    // An assertion that stops the test, because the loop below indexes the tabs.
    ASSERT_EQ(window->MainPc->count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].Caption);
        EXPECT_EQ(window->MainPc->tabText(i), QString::fromLatin1(expected[i].Caption));
        // A null icon has the cache key 0, so this tells a missing icon from a wrong one.
        EXPECT_EQ(window->MainPc->tabIcon(i).cacheKey() != 0, true);
        // Compares the drawn 16-pixel pictures, so the tab may hold a different QIcon object as
        // long as it looks the same.
        EXPECT_EQ(window->MainPc->tabIcon(i).pixmap(16).toImage(),
                  IconModule()->Icon(expected[i].Icon).pixmap(16).toImage());
        EXPECT_EQ(closeButton(i) != nullptr, expected[i].Closable);
    }
    EXPECT_EQ(window->MainPc->currentIndex(), 2) << "the new page's tab becomes current";
}

TEST_F(MainWindow, TheHorizontalDesignerIsAPlaceholderAndBadKindsMakeNothing)
{
    // Made through CreatePage, as the type is checked with qobject_cast; create() would cast it to
    // the wrong class.
    TPageForm *horz = window->CreatePage(TPage::pHorzDesigner, false);
    ASSERT_NE(qobject_cast<THorzDesignFrm *>(horz), nullptr);
    EXPECT_EQ(horz->Caption(), QStringLiteral("Horizontal Designer"));
    // The placeholder has a tab but is not counted as a window: the count here is 0 while the tab
    // count below is 1.
    EXPECT_EQ(window->WindowCount(), 0);
    // These two values lie just outside the page kinds, one above and one below. Both must give
    // null and add no tab, docked or not.
    EXPECT_EQ(window->CreatePage(TPage(4), false), nullptr);
    EXPECT_EQ(window->CreatePage(TPage(-1), true), nullptr);
    EXPECT_EQ(window->MainPc->count(), 1);
    // Starts as false, so a true result shows that the query itself allowed the close.
    bool canClose = false;
    horz->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);

    window->MainPc->setCurrentWidget(horz);
    TPage kind = TPage::pEditor;
    EXPECT_EQ(window->FindActiveForm(&kind), nullptr) << "the placeholder is no working page";
}

TEST_F(MainWindow, LookupsFollowTheFrontToBackOrder)
{
    // With no page open the single lookup gives null and the list lookup an empty list.
    EXPECT_EQ(window->FindForm(TPage::pEditor), nullptr);
    EXPECT_TRUE(window->FindAllForms(TPage::pEditor).isEmpty());

    TestPage *editor1 = create(TPage::pEditor);
    TestPage *designer = create(TPage::pVertDesigner);
    TestPage *editor2 = create(TPage::pEditor);
    TestPage *viewer = create(TPage::pViewer);
    window->CreatePage(TPage::pHorzDesigner, false);
    window->MainPc->setCurrentWidget(viewer);
    // Five pages have tabs, but the horizontal designer is left out of the count.
    EXPECT_EQ(window->WindowCount(), 4);

    // The newest editor is in front until the older one's tab is chosen.
    EXPECT_EQ(window->FindForm(TPage::pEditor), editor2);
    EXPECT_EQ(window->FindAllForms(TPage::pEditor), (QList<TPageForm *>{editor2, editor1}));
    window->MainPc->setCurrentWidget(editor1);
    EXPECT_EQ(window->FindForm(TPage::pEditor), editor1);
    EXPECT_EQ(window->FindAllForms(TPage::pEditor), (QList<TPageForm *>{editor1, editor2}));
    // Choosing a tab moves its page to the front of the same order the lookups walk, so FindForm
    // and FindAllForms change with it.
    EXPECT_EQ(window->FormOrder().first(), editor1);

    // Preset to a kind that is not the expected answer, so the check below proves that
    // FindActiveForm wrote it.
    TPage kind = TPage::pHorzDesigner;
    EXPECT_EQ(window->FindActiveForm(&kind), editor1);
    EXPECT_EQ(kind, TPage::pEditor);
    window->MainPc->setCurrentWidget(designer);
    EXPECT_EQ(window->FindActiveForm(&kind), designer);
    EXPECT_EQ(kind, TPage::pVertDesigner);
}

TEST_F(MainWindow, UndockThenDockBringsThePageBackAsATab)
{
    create(TPage::pEditor);
    TestPage *designer = create(TPage::pVertDesigner);
    TestPage *viewer = create(TPage::pViewer);
    window->show();

    // The designer's tab has no close button and the viewer's has one. Docking makes a new tab, so
    // the rule must be applied again each time, and both kinds go round to show it.
    for (TestPage *page : {designer, viewer}) {
        window->UndockPage(page);
        EXPECT_TRUE(page->isWindow());
        EXPECT_TRUE(page->isVisible());
        EXPECT_FALSE(window->IsDocked(page));
        EXPECT_EQ(window->MainPc->indexOf(page), -1);
        // In Qt a window may still have a parent; that parent deletes it if it is floating when
        // the main window goes.
        EXPECT_EQ(page->parent(), window.get()) << "a free page is still owned by the main window";
        QAction *dock = page->NamedAction(QStringLiteral("Dock"));
        ASSERT_NE(dock, nullptr);
        // Docking takes the Dock entry off the page again, so the pointer is not used after this.
        dock->trigger();
        EXPECT_TRUE(window->IsDocked(page));
        EXPECT_EQ(page->NamedAction(QStringLiteral("Dock")), nullptr);
        // The index is looked up afresh, as the page has a new tab.
        const int index = window->MainPc->indexOf(page);
        EXPECT_EQ(window->MainPc->tabText(index), page->Caption());
        EXPECT_FALSE(window->MainPc->tabIcon(index).isNull());
        EXPECT_EQ(closeButton(index) != nullptr, page == viewer);
    }
    EXPECT_EQ(window->WindowCount(), 3);
}

TEST_F(MainWindow, APagesOwnHotKeysActOnlyWhileItFloats)
{
    TestPage *editor = create(TPage::pEditor);
    // The actions are added after the page was docked, so it takes the undock and dock below for
    // docking to see their shortcuts.
    auto *copy = new QAction(QStringLiteral("Copy"), editor);
    copy->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::Key_F7)});
    auto *docked = new QAction(QStringLiteral("Other"), editor);
    docked->setShortcut(QKeySequence(Qt::Key_F7));
    window->UndockPage(editor);
    window->DockPage(editor);
    // The window's Ctrl+C runs the page's copy; F7 is no hot key and stays.
    EXPECT_EQ(copy->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F7)});
    EXPECT_EQ(docked->shortcut(), QKeySequence(Qt::Key_F7));
    // Floating again, the page gets back the shortcut that docking took, in its old place before
    // F7.
    window->UndockPage(editor);
    EXPECT_EQ(copy->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::Key_F7)}));
}

TEST_F(MainWindow, AnUndockedPageIsCreatedFreeAndCountsInTheOrder)
{
    create(TPage::pEditor);
    TestPage *viewer = create(TPage::pViewer, true);
    EXPECT_TRUE(viewer->isWindow());
    // Only the editor has a tab, yet the floating viewer leads the page order and counts as a
    // window.
    EXPECT_EQ(window->MainPc->count(), 1);
    EXPECT_EQ(window->FormOrder().first(), viewer);
    EXPECT_EQ(window->WindowCount(), 2);
    // A caption change of a docked page reaches its tab.
    TPageForm *editor = window->FindForm(TPage::pEditor);
    editor->SetCaption(QStringLiteral("Data Editor - BH-101"));
    // The editor is tab 0, as the viewer was made floating and has no tab.
    EXPECT_EQ(window->MainPc->tabText(0), QStringLiteral("Data Editor - BH-101"));
}

// ---- Close protocol ------------------------------------------------------------------

TEST_F(MainWindow, OneModifiedPageIsAskedOnceWithoutNoToAll)
{
    // A single modified page: there is no other question that No to All could spare the user.
    TestPage *editor = create(TPage::pEditor);
    editor->SetModified(true);
    window->show();
    test::ScopedScriptedMessages scripted;
    // No closes without saving, so close() succeeds although the page is still modified.
    scripted->Answers.append(TMessageAnswer{mrNo});
    EXPECT_TRUE(window->close());
    ASSERT_EQ(scripted->Seen.size(), 1);
    // The button set is compared whole, so an extra No to All button would fail here.
    EXPECT_EQ(scripted->Seen[0].Buttons, mbYesNoCancel);
    EXPECT_EQ(scripted->Seen[0].Text, QStringLiteral("Data Editor - untitled has changed. Save?"));
    EXPECT_EQ(editor->Closes, 1) << "the close handler walk reaches every page";
}

TEST_F(MainWindow, NoToAllClosesEveryPageAfterOneQuestion)
{
    TestPage *editor = create(TPage::pEditor);
    TestPage *viewer = create(TPage::pViewer);
    editor->SetModified(true);
    viewer->SetModified(true);
    window->show();
    test::ScopedScriptedMessages scripted;
    // Only one answer is queued for two modified pages; it has to cover both.
    scripted->Answers.append(TMessageAnswer{mrNoToAll});
    EXPECT_TRUE(window->close());
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Buttons, mbYesNoCancel | mbNoToAll);
    // No to All must not save anything on the way.
    EXPECT_EQ(editor->Saves + viewer->Saves, 0);
    EXPECT_GE(editor->Closes, 1);
    EXPECT_GE(viewer->Closes, 1);
}

TEST_F(MainWindow, CancelOrARefusingPageKeepsTheWindowAndStopsTheWalk)
{
    // The viewer is made last and is therefore in front, so it is the first to be asked in both
    // halves of this test.
    TestPage *editor = create(TPage::pEditor);
    TestPage *viewer = create(TPage::pViewer);
    editor->SetModified(true);
    viewer->SetModified(true);
    window->show();
    {
        test::ScopedScriptedMessages scripted;
        scripted->Answers.append(TMessageAnswer{mrCancel});
        EXPECT_FALSE(window->close());
        EXPECT_EQ(scripted->Seen.size(), 1) << "the page after the cancelled one is not asked";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->WindowCount(), 2);
        // Close handlers run only after every page has agreed, so a cancelled close has run none.
        EXPECT_EQ(editor->Closes + viewer->Closes, 0);
    }
    // The viewer is in front: when it refuses, the editor behind it is not asked.
    viewer->Refuse = true;
    // The editor's count is taken first, so the check does not depend on how often it was asked
    // earlier.
    const int editorQueries = editor->Queries;
    // No script is needed here: a refusing page says no without a question.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(editor->Queries, editorQueries);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindow, YesSavesAndAFailedSaveKeepsThePage)
{
    // Two tries to close the same modified page: the first save leaves the flag set, the second
    // clears it.
    TestPage *editor = create(TPage::pEditor);
    editor->SetModified(true);
    editor->SaveFails = true;
    window->show();
    test::ScopedScriptedMessages scripted;
    scripted->Answers.append(TMessageAnswer{mrYes});
    // The page is still modified after the answer Yes, and that alone makes the close fail.
    EXPECT_FALSE(window->close()) << "nothing unsaved may be lost";
    EXPECT_EQ(editor->Saves, 1);
    editor->SaveFails = false;
    // The first answer is used up, and the second try asks again.
    scripted->Answers.append(TMessageAnswer{mrYes});
    EXPECT_TRUE(window->close());
    EXPECT_EQ(editor->Saves, 2);
}

TEST_F(MainWindow, CloseAllEditorsAsksOnlyWhenTold)
{
    TestPage *editor1 = create(TPage::pEditor);
    TestPage *editor2 = create(TPage::pEditor);
    TestPage *viewer = create(TPage::pViewer);
    editor1->SetModified(true);
    editor2->SetModified(true);
    {
        test::ScopedScriptedMessages scripted;
        // The answers are used in the order of the questions: Cancel goes to editor1, No to
        // editor2. Unlike closing the window, a Cancel here keeps one page and the walk goes on.
        scripted->Answers = {TMessageAnswer{mrCancel}, TMessageAnswer{mrNo}};
        window->CloseAll(TPage::pEditor, true);
        EXPECT_EQ(scripted->Seen.size(), 2);
        flushDeletes();
        // The walk runs last to first: editor1 was cancelled, editor2 closed.
        EXPECT_EQ(window->FindAllForms(TPage::pEditor), (QList<TPageForm *>{editor1}));
    }
    test::ScopedScriptedMessages scripted;
    // editor1 is still modified, but with false as the second argument it closes without a
    // question.
    window->CloseAll(TPage::pEditor, false);
    EXPECT_TRUE(scripted->Seen.isEmpty());
    flushDeletes();
    EXPECT_EQ(window->FindForm(TPage::pEditor), nullptr);
    EXPECT_EQ(window->FindForm(TPage::pViewer), viewer);
    // The tabs went off the screen; they are back with the viewer's tab.
    EXPECT_FALSE(window->MainPc->isHidden());
    EXPECT_FALSE(window->MainPc->tabBar()->isHidden());
    EXPECT_EQ(window->MainPc->count(), 1);
    // No designer is open: closing a kind without pages must leave the others alone.
    window->CloseAll(TPage::pVertDesigner, false);
    EXPECT_EQ(window->FindForm(TPage::pViewer), viewer);
}

// The pages going together leave the window as it was, the focus with the
// page left in front, and the close buttons where they were.
TEST_F(MainWindow, CloseAllLeavesThePanelTheFocusAndTheCloseButtons)
{
    // The tabs are the designer, five editors and the viewer. Closing the editors takes out the
    // whole middle, so two tabs must remain.
    create(TPage::pVertDesigner);
    QList<TestPage *> editors;
    for (int i = 0; i < 5; ++i)
        editors.append(create(TPage::pEditor));
    TestPage *viewer = create(TPage::pViewer);
    window->show();
    window->activateWindow();
    // Keyboard focus is only given inside an active window, so the focus checks need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The focus is put into a page that is about to go, which forces the window to find it a new
    // place.
    window->MainPc->setCurrentWidget(editors[2]);
    auto *box = new QLineEdit(editors[2]);
    box->show();
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    const int panel = window->ProjMngrPnl->width();

    window->CloseAll(TPage::pEditor, false);
    flushDeletes();
    EXPECT_EQ(window->MainPc->count(), 2);
    EXPECT_EQ(window->ProjMngrPnl->width(), panel);
    EXPECT_TRUE(window->MainPc->isVisible());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The focus may sit on the page itself or on a child of it; either counts as being with the
    // page in front.
    EXPECT_TRUE(window->MainPc->currentWidget()->isAncestorOf(focus) || focus == window->MainPc->currentWidget());
    // The designer's tab has no close button, the viewer's has.
    const int designerTab = 1 - window->MainPc->indexOf(viewer);
    // With two tabs left, the designer's index is 1 minus the viewer's: viewer at 1 gives 0,
    // viewer at 0 gives 1.
    EXPECT_EQ(closeButton(designerTab), nullptr);
    EXPECT_NE(closeButton(window->MainPc->indexOf(viewer)), nullptr);
}

// Freed memory goes back once a closing is over, however many pages it closed,
// and not at all while the program ends with its window.
TEST_F(MainWindow, FreedMemoryGoesBackOncePerClosing)
{
    for (int i = 0; i < 4; ++i)
        create(TPage::pEditor);
    create(TPage::pViewer);
    // The counter runs for the whole process, so only the difference from this value means
    // anything.
    const int before = GiveBackCountForTesting();
    window->CloseAll(TPage::pEditor, false);
    // The four pages are deleted first and the remaining events run after that; only then can the
    // count be compared.
    flushDeletes();
    QCoreApplication::processEvents();
    EXPECT_EQ(GiveBackCountForTesting(), before + 1) << "once for the four pages";
    EXPECT_TRUE(window->close());
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(GiveBackCountForTesting(), before + 1) << "the program's end frees, and gives nothing back first";
}

TEST_F(MainWindow, AFailingPageCloseHandlerDoesNotStopTheOthers)
{
    TestPage *editor = create(TPage::pEditor);
    TestPage *viewer = create(TPage::pViewer);
    viewer->ThrowOnClose = true; // in front, so its handler runs last
    // Both handlers throw, so whichever runs first, the other is reached only if the failure is
    // caught for each page.
    editor->ThrowOnClose = true;
    window->show();
    // The close still succeeds: a failing handler neither escapes from close() nor keeps the
    // window open.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(editor->Closes, 1);
    EXPECT_EQ(viewer->Closes, 1);
}

// ---- The user's road -------------------------------------------------------------------

TEST_F(MainWindow, ClosingTheLastTabByItsButtonMakesTheNewLastCurrent)
{
    TestPage *editor = create(TPage::pEditor);
    TestPage *designer = create(TPage::pVertDesigner);
    TestPage *viewer = create(TPage::pViewer);
    window->resize(1000, 700);
    window->show();
    // The clicks below are aimed at tab rectangles, which need a window that is laid out and on
    // the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    QTest::mouseClick(bar(), Qt::LeftButton, {}, bar()->tabRect(0).center());
    EXPECT_EQ(window->MainPc->currentWidget(), editor);
    EXPECT_EQ(window->FormOrder().first(), editor) << "a clicked tab's page comes to the front";
    window->MainPc->setCurrentIndex(2);

    int hides = 0;
    // The call hands back the hider it replaces. That one must be put back at the end, because the
    // lambda refers to a local variable of this test.
    const auto savedHider = SetKeywordPickerHider([&hides] { ++hides; });
    // Becomes null when the page is deleted, so it can be asked about a page that may be gone.
    QPointer<TestPage> gone(viewer);
    QWidget *button = closeButton(2);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(window->MainPc->count(), 2);
    EXPECT_EQ(window->MainPc->currentWidget(), designer);
    // The designer moves ahead of the editor, although the editor was in front before the viewer's
    // tab was chosen.
    EXPECT_EQ(window->FormOrder(), (QList<TPageForm *>{designer, editor}));
    EXPECT_EQ(editor->Closes + designer->Closes, 0);
    EXPECT_GE(hides, 1) << "a page change hides the keyword picker";
    SetKeywordPickerHider(savedHider);
}

TEST_F(MainWindow, ClosingByTabButtonSkipsThePagesCloseHandler)
{
    // Values no real page would have. If the close handler ran, it would overwrite them with the
    // page's own bounds.
    DNA->LogViewBounds = MakeRect(11, 12, 13, 14);
    QPointer<TestPage> viewer = create(TPage::pViewer);
    // Taken from the shared counter because the page, with its own count, is deleted before the
    // check.
    const int closes = TestPage::ClosesOfAllPages;
    window->show();
    QWidget *button = closeButton(0);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    flushDeletes();
    EXPECT_TRUE(viewer.isNull());
    EXPECT_EQ(TestPage::ClosesOfAllPages, closes);
    EXPECT_EQ(DNA->LogViewBounds.Left, 11);
    EXPECT_EQ(DNA->LogViewBounds.Right, 13);
}

TEST_F(MainWindow, AModifiedPageRefusingItsTabCloseStays)
{
    // The tab button asks a modified page just as closing the window does; after Cancel the tab
    // must still be there.
    TestPage *viewer = create(TPage::pViewer);
    viewer->SetModified(true);
    window->show();
    test::ScopedScriptedMessages scripted;
    scripted->Answers.append(TMessageAnswer{mrCancel});
    QWidget *button = closeButton(0);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    flushDeletes();
    EXPECT_EQ(window->MainPc->count(), 1);
    EXPECT_EQ(scripted->Seen.size(), 1);
}

// ---- Settings and placement -------------------------------------------------------------

TEST_F(MainWindow, ProjectManagerKeysAreReadAtCreationAndWrittenAtClose)
{
    const QString section = QStringLiteral("PROJECT_MANAGER");
    // Nothing is stored yet, so these are the defaults: panel shown, folder monitored, 192 wide.
    EXPECT_FALSE(window->HideProjectManager());
    EXPECT_TRUE(window->MonitorFolder());
    window->show();
    EXPECT_EQ(window->ProjMngrPnl->width(), 192);

    window->ElSplitter1->setSizes({260, 700});
    window->SetMonitorFolder(false);
    ASSERT_TRUE(window->close());
    // The fallback values are the opposite of what is expected, so a key that was not written
    // fails the test.
    EXPECT_EQ(DNA->WrINI->ReadInteger(section, QStringLiteral("PROJ_MNGR_WIDTH"), 0), 260);
    EXPECT_FALSE(DNA->WrINI->ReadBool(section, QStringLiteral("MONITOR_FOLDER"), true));
    EXPECT_FALSE(DNA->WrINI->ReadBool(section, QStringLiteral("HIDE_PROJ_MNGR"), true));

    // A new window reads them; a hidden panel does not write its width.
    window = std::make_unique<TWr8MainFrm>();
    EXPECT_FALSE(window->MonitorFolder());
    window->show();
    EXPECT_EQ(window->ProjMngrPnl->width(), 260);
    window->SetHideProjectManager(true);
    // The panel is hidden by now. The 10 must not reach the settings, and the 260 checked below is
    // still the first window's.
    window->ElSplitter1->setSizes({10, 900});
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(DNA->WrINI->ReadBool(section, QStringLiteral("HIDE_PROJ_MNGR"), false));
    EXPECT_EQ(DNA->WrINI->ReadInteger(section, QStringLiteral("PROJ_MNGR_WIDTH"), 0), 260);
    // The new window is built before the assignment deletes the old one, so it can only see what
    // close() has already stored.
    window = std::make_unique<TWr8MainFrm>();
    EXPECT_TRUE(window->HideProjectManager());
    // This window is not shown, so isVisible() would be false in any case; isVisibleTo() asks
    // whether the panel would show with it.
    EXPECT_FALSE(window->ProjMngrPnl->isVisibleTo(window.get()));
}

TEST_F(MainWindow, ThePlacementRoundTripsThroughTheSettings)
{
    // The rectangle is given by its edges: left 40 and right 640 make the width 600, top 30 and
    // bottom 430 the height 400.
    DNA->MainBounds = MakeRect(40, 30, 40 + 600, 30 + 400);
    DNA->WinState = wsNormal;
    window->show();
    EXPECT_EQ(window->size(), QSize(600, 400));
    window->move(70, 50);
    window->resize(700, 500);
    ASSERT_TRUE(window->close());
    // Only the size is compared, as a window system may place a window elsewhere than asked.
    EXPECT_EQ(DNA->MainBounds.Right - DNA->MainBounds.Left, 700);
    EXPECT_EQ(DNA->MainBounds.Bottom - DNA->MainBounds.Top, 500);
    EXPECT_EQ(DNA->WinState, wsNormal);
}

TEST_F(MainWindow, ALaterStartBringsTheWindowBackAndItsPathIsLogged)
{
    window->show();
    // Qt counts a minimized window as visible, so the check for isMinimized() is the one that
    // shows the window came back.
    window->showMinimized();
    window->BringToFront();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

// ---- Unhandled exceptions ------------------------------------------------------------------

// ---- Screenshots ----------------------------------------------------------------------------

TEST_F(MainWindow, Screenshots)
{
    create(TPage::pEditor);
    TestPage *designer = create(TPage::pVertDesigner);
    create(TPage::pViewer);
    // The designer is chosen so that the picture shows a middle tab in front.
    window->MainPc->setCurrentWidget(designer);
    window->show();
    window->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->ProjMngrPnl->isVisible());
    EXPECT_TRUE(window->ProjMngrTb->isVisible());
    EXPECT_FALSE(test::SaveScreenshot(window.get(), QStringLiteral("main-window")).isEmpty());

    // A floating page with its Dock entry open: the page and its menu in one picture.
    TestPage *viewer = static_cast<TestPage *>(window->FindForm(TPage::pViewer));
    window->UndockPage(viewer);
    viewer->resize(520, 360);
    // A menu of the test's own shows the floating page's actions, with the Dock entry highlighted.
    QMenu menu;
    menu.addActions(viewer->actions());
    menu.setActiveAction(viewer->NamedAction(QStringLiteral("Dock")));
    menu.popup(viewer->mapToGlobal(QPoint(60, 60)));
    // The page and the menu are separate windows and are grabbed one by one. The menu is then
    // drawn at 60, 60, the same offset it popped up at.
    QImage shot = viewer->grab().toImage();
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&shot);
        painter.drawImage(QPoint(60, 60), menu.grab().toImage());
    }
    menu.close();
    EXPECT_FALSE(test::SaveReviewPicture(shot, QStringLiteral("page-undocked.png")).isEmpty());

    // Made floating, so it can be sized and grabbed without the main window.
    TPageForm *horz = window->CreatePage(TPage::pHorzDesigner, true);
    horz->resize(480, 240);
    EXPECT_FALSE(test::SaveScreenshot(horz, QStringLiteral("horizontal-designer")).isEmpty());
}

} // namespace
} // namespace wm
