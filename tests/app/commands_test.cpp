#include "app/ui/prog_info.h"
#include "app/ui/wr8_main_frm.h"
#include "foundation/dna.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "foundation/ui/picture_hint.h"
#include "platform/shell_service.h"
#include "scoped_test_pages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wm {
namespace {

// Every page command the hot keys can name, for each kind of page.
const QStringList kEditorActions = {"cmdEditCopy",  "cmdEditPaste", "cmdEditCut",    "cmdEditUndo", "cmdEditDelete",
                                    "cmdEditSelectAll", "cmdFileOpen", "cmdFileSave", "cmdFileSaveAs", "cmdClose",
                                    "cmdCompileLog", "cmdUpdateLog"};
// The names are matched as exact strings, and the trailing underscore is irregular:
// Edit_Undo_Action has none while Edit_Redo_Action_ has one. A name altered here has to be altered
// in the key table below as well.
const QStringList kDesignerActions = {"Edit_Copy_Action_",  "Edit_Paste_Action_",     "Edit_Cut_Action_",
                                      "Edit_Undo_Action",   "Edit_Redo_Action_",      "Delete_Item_Action",
                                      "Edit_Select_All_Action_", "File_New_Action_",  "File_Open_Action_",
                                      "File_Save_Action",   "File_SaveAs_Action"};
// A viewer publishes just these two, so most rows of the key table expect nothing to run on it.
const QStringList kViewerActions = {"alCopyScreen", "alClose_"};

// A page that publishes every command of its kind and counts what runs, with a
// text field for the keys that belong to it.
class CommandPage final : public TPageForm {
public:
    // The kind picks the list of names; a kind that is neither editor nor vertical designer falls
    // through to the viewer's list. The layout, the field and the actions are children of the page
    // and are destroyed with it.
    CommandPage(TPage kind, QWidget *owner) : TPageForm(kind, owner)
    {
        auto *layout = new QVBoxLayout(this);
        Field = new QLineEdit(this);
        layout->addWidget(Field);
        layout->addStretch(1);
        const QStringList names = kind == TPage::pEditor         ? kEditorActions
                                  : kind == TPage::pVertDesigner ? kDesignerActions
                                                                 : kViewerActions;
        for (const QString &name : names) {
            auto *action = new QAction(name, this);
            // The name is captured by value because the loop's reference is gone by the time the
            // action fires. With the page as context object the connection ends when the page
            // does.
            connect(action, &QAction::triggered, this, [this, name] { Ran << name; });
            RegisterAction(name, action);
        }
    }
    // The key is noted and not passed to the base class, so a test sees exactly which keys the
    // window handed to the page itself. Keys that went to the text field or ran an action need not
    // appear here.
    void keyPressEvent(QKeyEvent *event) override { Keys << event->key(); }
    // Action names in the order they fired, repeats included, so an action that runs twice for one
    // key fails a comparison with a one-name list.
    QStringList Ran;
    QList<int> Keys;
    QLineEdit *Field = nullptr;

protected:
    // An empty question and a save that does nothing: the page has no document, and these
    // overrides are here to make the class complete.
    TSaveQuestion SaveQuestion() const override { return {}; }
    void SaveModifications() override {}
};

// The members' order matters as well as SetUp's: C++ destroys them in reverse, so the window would
// go before the page kinds, and the temporary folders outlast the settings that name them.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The project folder and the settings below are put in place before the window is
        // constructed, so that its constructor already finds them.
        settings->ProjectFolder = dir.path();
        QDir().mkpath(QFileInfo(settings->WrProjHistory->FileName()).absolutePath());
        settings->WrINI->WriteBool(QStringLiteral("PROJECT_MANAGER"), QStringLiteral("MONITOR_FOLDER"), false);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), logDir.filePath(QStringLiteral("run.log")));
        // Has to precede any CreatePage call: open() casts the result to CommandPage without a
        // check, which holds only while this object makes the window produce such pages.
        pages = std::make_unique<test::ScopedTestPages<CommandPage>>();
        window = std::make_unique<TWr8MainFrm>();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Cleared as the last step, so that requests made while the window was being built are not
        // counted. The tests rely on this when they expect exactly one request after one action.
        ShellRecorder()->Requests.clear();
    }
    // The window goes first because it owns the open pages and may still use the page kinds and
    // the status window while it closes. Resetting the pointers here, not leaving it to the
    // destructors, keeps both steps ahead of FreeStatusWindow.
    void TearDown() override
    {
        window.reset();
        pages.reset();
        FreeStatusWindow();
    }
    // The cast is unchecked, so the kind has to be one that CommandPage stands in for. With
    // undocked set the page is a window of its own and not a tab, and press() will not reach it.
    CommandPage *open(TPage kind, bool undocked = false)
    {
        return static_cast<CommandPage *>(window->CreatePage(kind, undocked));
    }
    // Sends the key to the current tab's page widget, or to the window when there is no tab. It
    // does not look for the focused child; a test about a focused field or combo box has to click
    // that widget directly.
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window->MainPc->currentWidget() ? window->MainPc->currentWidget() : window.get(),
                        Qt::Key(key), modifiers);
    }
    QStringList helpTopics() const
    {
        QStringList targets;
        for (const TShellRequest &request : ShellRecorder()->Requests)
            targets << request.Target;
        return targets;
    }

    QTemporaryDir dir;
    QTemporaryDir logDir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages scripted;
    std::unique_ptr<test::ScopedTestPages<CommandPage>> pages;
    std::unique_ptr<TWr8MainFrm> window;
};

TEST_F(Commands, EachHotKeyRunsTheActivePagesCommandOfItsKind)
{
    // One row per key combination, with the action expected on each kind of page. An empty string
    // means the key must run nothing there. Ctrl+Z, for example, gives cmdEditUndo on the editor,
    // Edit_Undo_Action on the designer and nothing on the viewer.
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *editor;
        const char *designer;
        const char *viewer;
    };
    const QList<Key> keys = {
        {Qt::Key_C, Qt::ControlModifier, "cmdEditCopy", "Edit_Copy_Action_", "alCopyScreen"},
        {Qt::Key_V, Qt::ControlModifier, "cmdEditPaste", "Edit_Paste_Action_", ""},
        {Qt::Key_X, Qt::ControlModifier, "cmdEditCut", "Edit_Cut_Action_", ""},
        {Qt::Key_Z, Qt::ControlModifier, "cmdEditUndo", "Edit_Undo_Action", ""},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "", "Edit_Redo_Action_", ""},
        {Qt::Key_Delete, {}, "cmdEditDelete", "Delete_Item_Action", ""},
        {Qt::Key_A, Qt::ControlModifier, "cmdEditSelectAll", "Edit_Select_All_Action_", ""},
        {Qt::Key_O, Qt::ControlModifier, "cmdFileOpen", "File_Open_Action_", ""},
        {Qt::Key_S, Qt::ControlModifier, "cmdFileSave", "File_Save_Action", ""},
        {Qt::Key_F12, {}, "cmdFileSaveAs", "File_SaveAs_Action", ""},
        {Qt::Key_F4, Qt::ControlModifier, "cmdClose", "", "alClose_"},
        {Qt::Key_L, Qt::ControlModifier, "cmdCompileLog", "", ""},
        {Qt::Key_L, Qt::AltModifier, "cmdUpdateLog", "", ""},
    };
    CommandPage *editor = open(TPage::pEditor);
    CommandPage *designer = open(TPage::pVertDesigner);
    CommandPage *viewer = open(TPage::pViewer);
    // Each of the 13 rows is tried on three pages, 39 key presses in all. The three pages stay
    // open throughout, so a key that reached a hidden tab would be noticed.
    for (const Key &k : keys) {
        for (const auto &[page, expected] : {std::pair{editor, k.editor}, std::pair{designer, k.designer},
                                             std::pair{viewer, k.viewer}}) {
            SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString() + " on " +
                         page->Caption().toStdString());
            window->MainPc->setCurrentWidget(page);
            // The page itself takes the focus, not its text field, which would keep Ctrl+C and the
            // other editing keys for itself.
            page->setFocus();
            editor->Ran.clear();
            designer->Ran.clear();
            viewer->Ran.clear();
            press(k.key, k.modifiers);
            // The first character is tested because an empty row entry is a string holding just
            // its terminator; that case expects an empty list, not a list with one empty name.
            EXPECT_EQ(page->Ran, *expected ? QStringList{QString::fromLatin1(expected)} : QStringList());
            // The sum over the three pages has to equal the active page's own count, which leaves
            // zero for the other two.
            EXPECT_EQ(editor->Ran.size() + designer->Ran.size() + viewer->Ran.size(), page->Ran.size());
        }
    }

    // A disabled command stays off for its key too.
    window->MainPc->setCurrentWidget(editor);
    editor->Ran.clear();
    editor->NamedAction(QStringLiteral("cmdCompileLog"))->setEnabled(false);
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(editor->Ran.isEmpty());
}

TEST_F(Commands, CtrlNOpensAnEditorOnAnEditorAndANewDesignOnTheDesigner)
{
    CommandPage *designer = open(TPage::pVertDesigner);
    CommandPage *editor = open(TPage::pEditor);
    // Counted before the key so that the check is on the increase by one. The editor was opened
    // last, and the key is meant for it as the current page.
    const int editors = int(window->FindAllForms(TPage::pEditor).size());
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(window->FindAllForms(TPage::pEditor).size(), editors + 1);
    EXPECT_TRUE(editor->Ran.isEmpty());
    window->MainPc->setCurrentWidget(designer);
    press(Qt::Key_N, Qt::ControlModifier);
    // The whole list is compared, so this also shows that the first Ctrl+N, pressed on the editor,
    // did not run the designer's action.
    EXPECT_EQ(designer->Ran, QStringList{QStringLiteral("File_New_Action_")});
}

TEST_F(Commands, ATextFieldKeepsItsOwnEditingKeys)
{
    CommandPage *editor = open(TPage::pEditor);
    editor->Field->setText(QStringLiteral("abc"));
    editor->Field->setFocus();
    // The clicks go straight to the field. QLineEdit claims these standard editing keys for itself
    // before they can act as shortcuts, so the page's copy, paste, select all and undo must stay
    // silent.
    for (int key : {Qt::Key_C, Qt::Key_V, Qt::Key_A, Qt::Key_Z})
        QTest::keyClick(editor->Field, Qt::Key(key), Qt::ControlModifier);
    EXPECT_TRUE(editor->Ran.isEmpty()) << editor->Ran.join(QLatin1Char(',')).toStdString();
    // Keys a text field has no use for still reach the page.
    QTest::keyClick(editor->Field, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(editor->Ran, QStringList{QStringLiteral("cmdCompileLog")});
}

TEST_F(Commands, F1OpensTheHelpIndexWithOrWithoutAPageAndOtherKeysNeedAPage)
{
    // Sent to the window because no page exists yet. The request is checked by the end of its
    // target, since the folder in front depends on where the program runs.
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_TRUE(ShellRecorder()->Requests[0].Target.endsWith(QStringLiteral("index.htm")))
        << ShellRecorder()->Requests[0].Target.toStdString();
    // Without a page nothing else happens: no page appears, nothing is asked.
    for (int key : {Qt::Key_N, Qt::Key_C, Qt::Key_L, Qt::Key_S})
        QTest::keyClick(window.get(), Qt::Key(key), Qt::ControlModifier);
    EXPECT_EQ(window->WindowCount(), 0);
    EXPECT_TRUE(scripted->Seen.isEmpty());

    open(TPage::pViewer);
    press(Qt::Key_F1);
    // The recorder is not cleared in between, so two requests mean one for each F1 and none from
    // the Ctrl keys pressed without a page.
    EXPECT_EQ(ShellRecorder()->Requests.size(), 2);
}

TEST_F(Commands, CtrlDigitsSelectTabsFromTheTopRowAndTheKeypad)
{
    open(TPage::pEditor);
    open(TPage::pViewer);
    open(TPage::pVertDesigner);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int to;
    };
    // Digit n selects the tab at index n - 1: Ctrl+3 goes from 0 to 2. With three tabs, 0 and 9
    // name no tab and must change nothing; they start from the middle tab so that a jump to the
    // first or the last would show.
    const QList<Case> cases = {
        {Qt::Key_2, Qt::ControlModifier, 0, 1},
        {Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier, 0, 1},
        {Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, 2, 0},
        {Qt::Key_3, Qt::ControlModifier, 0, 2},
        {Qt::Key_0, Qt::ControlModifier, 1, 1},
        {Qt::Key_9, Qt::ControlModifier, 1, 1},
    };
    for (const Case &c : cases) {
        window->MainPc->setCurrentIndex(c.from);
        QTest::keyClick(window.get(), Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(window->MainPc->currentIndex(), c.to) << c.key << " " << int(c.modifiers);
    }
}

TEST_F(Commands, CtrlDigitsSelectTabsWhereverTheFocusIsInTheWindow)
{
    CommandPage *editor = open(TPage::pEditor);
    open(TPage::pViewer);
    open(TPage::pVertDesigner);
    // A closed combo box takes a typed digit as the start of an item's text.
    auto *choice = new QComboBox(editor);
    // The item texts begin with digits the cases press. Ctrl+3 on this box would move it to index
    // 2 if the box took the key as typed text, and the unchanged index checked below rules that
    // out.
    choice->addItems({QStringLiteral("0 none"), QStringLiteral("1 one"), QStringLiteral("3 three")});
    editor->layout()->addWidget(choice);
    window->ProjFolderCmb->addItems({QStringLiteral("1"), QStringLiteral("3")});
    struct Case {
        QWidget *focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int to;
    };
    const QList<Case> cases = {
        {window->ProjFolderCmb, Qt::Key_1, Qt::ControlModifier, 1, 0},
        {window->ProjFolderCmb, Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier, 0, 2},
        {window->ProjectTree, Qt::Key_2, Qt::ControlModifier, 0, 1},
        {choice, Qt::Key_3, Qt::ControlModifier, 0, 2},
        {choice, Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier, 0, 1},
        {editor->Field, Qt::Key_3, Qt::ControlModifier, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString() + " " + std::to_string(c.key) + " from " +
                     std::to_string(c.from));
        window->MainPc->setCurrentIndex(c.from);
        c.focus->setFocus();
        // Without the focus the key would be tried under the wrong conditions and the case would
        // prove nothing, so the test stops here.
        ASSERT_TRUE(c.focus->hasFocus());
        // Both combo boxes are read before the key, because the key must move the tab without
        // moving either box, whichever of them has the focus.
        const int choiceIndex = choice->currentIndex();
        const int folderIndex = window->ProjFolderCmb->currentIndex();
        QTest::keyClick(c.focus, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(window->MainPc->currentIndex(), c.to);
        EXPECT_EQ(choice->currentIndex(), choiceIndex);
        EXPECT_EQ(window->ProjFolderCmb->currentIndex(), folderIndex);
    }
}

TEST_F(Commands, ArrowKeysGoToTheDesignerWhenItIsActive)
{
    CommandPage *designer = open(TPage::pVertDesigner);
    CommandPage *editor = open(TPage::pEditor);
    window->MainPc->setCurrentWidget(designer);
    QTest::keyClick(window.get(), Qt::Key_Left);
    // The window received the key, yet the designer page has it exactly once, which shows it was
    // handed on and not sent twice.
    EXPECT_EQ(designer->Keys, QList<int>{Qt::Key_Left});
    window->MainPc->setCurrentWidget(editor);
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_TRUE(editor->Keys.isEmpty());
}

TEST_F(Commands, DelInTheFocusedTreeRunsTheTreesDelete)
{
    CommandPage *editor = open(TPage::pEditor);
    QFile file(dir.filePath(QStringLiteral("x.ldat8")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file has to exist before the folder is set, because setting the folder is what fills the
    // tree section read on the next line.
    window->SetProjectFolder(dir.path());
    window->DataFilesSection->child(0)->setSelected(true);
    window->ProjectTree->setFocus();
    // The answer is queued before the key, as the question is asked while the key is being
    // handled. No keeps the file, and one recorded question is enough to show the tree's delete
    // ran.
    scripted->Answers = {TMessageAnswer{mrNo}};
    QTest::keyClick(window->ProjectTree, Qt::Key_Delete);
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Text, QStringLiteral("Do you want to delete the 1 selected file?"));
    EXPECT_TRUE(editor->Ran.isEmpty());
}

TEST_F(Commands, TheWindowsMenuListsThePagesInTheHostsOrder)
{
    CommandPage *editor = open(TPage::pEditor);
    CommandPage *viewer = open(TPage::pViewer, true);
    CommandPage *designer = open(TPage::pVertDesigner);
    // Emitting the signal fills the menu without opening it on screen, so the entries can be read
    // at once.
    emit window->WindowsPopupMenu->aboutToShow();
    const QList<QAction *> items = window->WindowsPopupMenu->actions();
    // Entries after this action are the open pages; those before it are fixed. The loop therefore
    // starts at last + 1, and a page at position i of the form order sits at last + 1 + i.
    const qsizetype last = items.indexOf(window->LastWindowMnu);
    QStringList listed;
    for (qsizetype i = last + 1; i < items.size(); ++i)
        listed << items[i]->text();
    QStringList expected;
    const QList<TPageForm *> order = window->FormOrder();
    // Menu numbers start at 1 while the list starts at 0, so the first page reads "1 - " and its
    // caption. The designer, opened last, is expected in that place.
    for (int i = 0; i < order.size(); ++i)
        expected << QStringLiteral("%1 - %2").arg(i + 1).arg(order[i]->Caption());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(order.first(), designer);

    // Opened again, the list is rebuilt, not added to.
    emit window->WindowsPopupMenu->aboutToShow();
    EXPECT_EQ(window->WindowsPopupMenu->actions().size(), items.size());

    // A docked page becomes the current tab; a free one comes to the front.
    window->MainPc->setCurrentWidget(designer);
    items[last + 1 + order.indexOf(editor)]->trigger();
    EXPECT_EQ(window->MainPc->currentWidget(), editor);
    items[last + 1 + order.indexOf(viewer)]->trigger();
    EXPECT_TRUE(viewer->isVisible());
    // Bringing the free page to the front must not disturb the tabs, so the editor chosen just
    // before is still current.
    EXPECT_EQ(window->MainPc->currentWidget(), editor);

    QStringList windowsMenu;
    for (QAction *action : window->WindowsPopupMenu->actions())
        windowsMenu << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(windowsMenu.mid(0, 3), (QStringList{QStringLiteral("Editor"), QStringLiteral("LogView"),
                                                   QStringLiteral("-")}));

    // popup() returns at once, where exec() would wait for the menu to close. The menu is a
    // top-level window that grabbing the main window leaves out, so it is painted into the picture
    // at its own position.
    window->WindowsPopupMenu->popup(window->WindowsBtn->mapToGlobal(QPoint(0, window->WindowsBtn->height())));
    QImage shot = window->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawImage(window->mapFromGlobal(window->WindowsPopupMenu->pos()),
                          window->WindowsPopupMenu->grab().toImage());
    }
    window->WindowsPopupMenu->close();
    EXPECT_FALSE(test::SaveReviewPicture(shot, QStringLiteral("windows-menu.png")).isEmpty());
}

TEST_F(Commands, TheMenusHaveTheirItemsInOrder)
{
    // Separators have no text, so they are written as "-" to keep their places in the comparison.
    const auto texts = [](QMenu *menu) {
        QStringList names;
        for (QAction *action : menu->actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return names;
    };
    EXPECT_EQ(texts(window->ProjectPopupMenu), QStringList{QStringLiteral("Browse For Project")});
    EXPECT_EQ(texts(window->OptionsPopupMenu),
              (QStringList{"Keyword Editor ...", "Pattern Editor ...", "Symbol Editor ...", "-", "System Files ...",
                           "System Settings ..."}));
    EXPECT_EQ(texts(window->HelpPopupMenu), (QStringList{"Contents", "-", "Check For Updates", "Revision List", "-",
                                                         "About Welmora"}));
    const QList<QAction *> windows = window->WindowsPopupMenu->actions();
    EXPECT_EQ(texts(windows[0]->menu()), (QStringList{"New Empty Editor", "New from a Template ...",
                                                      "New From the Log Design", "Close All Editors with Save",
                                                      "Close All Editors"}));
    EXPECT_EQ(texts(windows[1]->menu()), (QStringList{"New LogView", "New Stand Alone LogView Window",
                                                      "Close All LogViews with Save", "Close All LogViews"}));

    // "Revision List" opens the revision page; "Browse For Project" the folder browser.
    window->HelpPopupMenu->actions()[3]->trigger();
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_TRUE(ShellRecorder()->Requests[0].Target.startsWith(QStringLiteral("https://")));
    window->ProjectPopupMenu->actions()[0]->trigger();
    ASSERT_EQ(scripted->FileDialogs.size(), 1);
    EXPECT_EQ(scripted->FileDialogs[0].Title, QStringLiteral("Select a Project Folder"));
    EXPECT_EQ(window->ProjectFolder(), dir.path());

    bool about = false;
    // Armed before the trigger, because the trigger does not return while the modal dialog is
    // open.
    test::DriveNextModal([&](QWidget *dialog) { about = qobject_cast<TProgInfoForm *>(dialog) != nullptr; });
    window->HelpPopupMenu->actions()[5]->trigger();
    EXPECT_TRUE(about);
}

// ---- Hints ------------------------------------------------------------------------

TEST_F(Commands, ADesignsHintIsItsPreviewPictureOrItsPathByTheHintSettings)
{
    TDNHintWindow *pictures = InstallPictureHints();
    ASSERT_NE(pictures, nullptr);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Previews")));
    // Empty files are enough, since the tree goes by what is in the folder. Of the two designs
    // only "shown" gets a preview picture, which separates the picture case from the path case.
    for (const char *name : {"shown.ldfx8", "bare.ldfx8"}) {
        QFile design(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(design.open(QIODevice::WriteOnly));
    }
    QImage preview(40, 30, QImage::Format_RGB32);
    preview.fill(Qt::darkGreen);
    ASSERT_TRUE(preview.save(dir.filePath(QStringLiteral("Previews/shown.jpg")), "JPG"));
    window->SetProjectFolder(dir.path());
    QTreeWidget *tree = window->ProjectTree;
    const auto hover = [&](const QString &name) {
        QTreeWidgetItem *item = nullptr;
        for (int i = 0; i < window->LDSection->childCount(); ++i)
            if (window->LDSection->child(i)->text(0) == name)
                item = window->LDSection->child(i);
        // The item's rectangle is in viewport coordinates, and item views take their tool tip
        // events on the viewport, so both the position and the receiver refer to it. The name has
        // to be one the section lists.
        const QPoint at = tree->visualItemRect(item).center();
        QHelpEvent event(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
    };

    settings->ShowLdfPreviews = true;
    hover(QStringLiteral("shown.ldfx8"));
    ASSERT_NE(pictures->Popup(), nullptr);
    EXPECT_TRUE(pictures->Popup()->isVisible());
    // Hidden by hand so that the next check sees what the next hover does and not a popup left
    // from this one.
    pictures->HideHint();

    settings->ShowLdfPreviews = false;
    hover(QStringLiteral("shown.ldfx8"));
    EXPECT_FALSE(pictures->Popup()->isVisible());
    EXPECT_FALSE(QToolTip::isVisible());

    settings->ShowHints = true;
    hover(QStringLiteral("bare.ldfx8"));
    EXPECT_TRUE(QToolTip::isVisible());
    // The text is where the preview would be, not where the design is: bare.ldfx8 gives
    // Previews/bare.jpg, although no such picture exists.
    EXPECT_EQ(QToolTip::text(), dir.path() + QStringLiteral("/Previews/bare.jpg"));
    QToolTip::hideText();
    // Qt hides a tool tip after a short delay, not at once. Without the wait the final check could
    // still see this one.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));

    settings->ShowHints = false;
    hover(QStringLiteral("bare.ldfx8"));
    EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace
} // namespace wm
