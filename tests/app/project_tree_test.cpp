/*
 * Drives the main window's project tree through its real widgets, menu actions and folder monitor,
 * and compares the result with files in a temporary folder. The fixture fills that folder and the
 * settings first, because the window takes its folder from them when it is built; a test then
 * calls Open for an unshown window or Show where mouse, focus or painting matter. Questions and
 * dialogs are answered from scripted replies, which must be queued before the action that raises
 * them. Changes made on disk reach the tree either through an explicit refresh, which can be
 * checked at once, or through the monitor, which has to be waited for. Small fakes for the project
 * database and the library editors are registered only within the tests that need them.
 */
#include "app/main_block.h"
#include "app/ui/horz_design_frm.h"
#include "app/ui/project_folder.h"
#include "app/ui/wr8_main_frm.h"
#include "data/project_db_service.h"
#include "foundation/dn_files_os.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "foundation/ui/icon_module.h"
#include "platform/dir_mon.h"
#include "resources/ui/keyword_editor_entry.h"
#include "resources/ui/symbol_entry.h"
#include "scoped_runner.h"
#include "scoped_test_pages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wm {
namespace {

// Far beyond what the monitor takes to report; only a fault waits this long.
constexpr int kMonitorMs = 10000;

// A page with nothing to save: the question is a default-constructed one and saving does nothing,
// so pages made from it bring no save logic of their own into these tests.
class TreePage final : public TPageForm {
public:
    explicit TreePage(TPage kind, QWidget *owner) : TPageForm(kind, owner) {}

protected:
    TSaveQuestion SaveQuestion() const override { return {}; }
    void SaveModifications() override {}
};

// Takes the captions of the direct children in their current order, so comparing the result with a
// list checks the sorting as well as the content.
QStringList Children(const QTreeWidgetItem *section)
{
    QStringList names;
    for (int i = 0; i < section->childCount(); ++i)
        names << section->child(i)->text(0);
    return names;
}

// Returns the first direct child whose caption matches exactly, case included, or null when there
// is none. Select relies on the null to skip sections that lack a name.
QTreeWidgetItem *Child(const QTreeWidgetItem *section, const QString &name)
{
    for (int i = 0; i < section->childCount(); ++i)
        if (section->child(i)->text(0) == name)
            return section->child(i);
    return nullptr;
}

// Creates the file, or cuts an existing one down to the single byte "x". The file is closed when
// the function returns, so the byte has left Qt's buffer by then. False means the file could not
// be opened or written.
bool Touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// A project folder with one entry of every kind the tree lists, and a main
// window on it (not shown unless a test shows it).
class ProjectTreeTest : public ::testing::Test {
protected:
    // Everything the window reads while it is being built has to be in place here: the files, the
    // project folder in the settings, the folder for the history file, the status window and the
    // pages. The window itself is left to Open or Show, so a test can still add files or change
    // settings first.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The mixed case is deliberate input for the sorting: by character code "BH2.LDAT8" would
        // come before "a.ldat8", without case it comes after. "readme.txt" belongs to no section.
        for (const char *name : {"BH2.LDAT8", "a.ldat8", "t.ldat8x", "old.dat", "run.btc8", "one.ldfx8", "two.LDFX8",
                                 "log.wrt8", "readme.txt"})
            ASSERT_TRUE(Touch(File(QString::fromLatin1(name))));
        // A folder with a data file's name. The tree lists it under the data files, but deleting
        // must pass it over.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("x.ldat8")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Previews")));
        settings->ProjectFolder = dir.path();
        QDir().mkpath(QFileInfo(settings->WrProjHistory->FileName()).absolutePath());
        // The log goes to a second temporary folder, so writing it does not create or change a
        // file in the folder the monitor watches.
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), logDir.filePath(QStringLiteral("run.log")));
        pages = std::make_unique<test::ScopedTestPages<TreePage>>();
    }
    void TearDown() override
    {
        // The window goes first, while the pages and the status window it was built with still
        // exist. The start fault is set through a free function and outlives the fixture, so it is
        // put back to 0 here or it would reach the next test.
        window.reset();
        pages.reset();
        FreeStatusWindow();
        SetDirMonStartFaultForTesting(0);
    }
    // Sets the folder explicitly, on top of the one in the settings. The window stays hidden,
    // which is enough for tests that only look at items and trigger actions.
    void Open()
    {
        window = std::make_unique<TWr8MainFrm>();
        window->SetProjectFolder(dir.path());
    }
    // Builds the window from the settings alone, then shows and activates it. Tests that click
    // items set the folder themselves afterwards. A failed ASSERT here returns from this helper
    // only, not from the test that called it.
    void Show()
    {
        window = std::make_unique<TWr8MainFrm>();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QString File(const QString &name) const { return dir.filePath(name); }
    QTreeWidget *tree() const { return window->ProjectTree; }
    // Replaces the selection with the named entries. Boreholes and system nodes are not searched,
    // and a name found nowhere is skipped silently. The current item is the last match in section
    // order, not in the order given: for "one.ldfx8", "a.ldat8", "BH2.LDAT8" it ends on
    // "one.ldfx8", since the data files are visited first.
    void Select(const QStringList &names)
    {
        tree()->clearSelection();
        for (QTreeWidgetItem *section : {window->DataFilesSection, window->WR7Section, window->LDSection,
                                         window->LogSection, window->Btc8Section, window->DataTmpltSection})
            for (const QString &name : names)
                if (QTreeWidgetItem *item = Child(section, name)) {
                    item->setSelected(true);
                    // NoUpdate moves the current item without touching the selection; the default
                    // behaviour would drop the entries selected so far.
                    tree()->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
                }
    }
    // The text the next rename dialog gets typed into it (null: cancelled).
    void TypeRename(const QString &text, QString *seenDefault = nullptr)
    {
        // Must be called before the rename is triggered, because the modal dialog blocks the
        // triggering call until this callback has closed it. The variable behind seenDefault has
        // to live until then.
        test::DriveNextModal([text, seenDefault](QWidget *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->windowTitle(), QStringLiteral("Rename File"));
            EXPECT_EQ(input->labelText(), QStringLiteral("New file name:"));
            // Read before the next step overwrites it; this is the name the dialog offered by
            // itself.
            if (seenDefault)
                *seenDefault = input->textValue();
            input->setTextValue(text);
            input->accept();
        });
    }

    // Members are destroyed in reverse order, so the two temporary folders, declared first, are
    // removed last, after everything that may still use files in them.
    QTemporaryDir dir;
    QTemporaryDir logDir;
    test::ScopedSettings settings;
    // Stands in for the user: questions asked are recorded in Seen, message windows in Windows and
    // folder dialogs in FileDialogs, while Answers and FileAnswers hold the replies. Tests clear
    // the records before a step whose count they check.
    test::ScopedScriptedMessages scripted;
    std::unique_ptr<test::ScopedTestPages<TreePage>> pages;
    std::unique_ptr<TWr8MainFrm> window;
};

// ---- Filling ----------------------------------------------------------------------

TEST_F(ProjectTreeTest, SectionsListTheirEntriesSortedWithoutCase)
{
    // Done before Open, because the captions of the system nodes are compared below with the
    // library paths stored in the settings.
    test::UseFixtureLibraries(*settings);
    Open();
    struct Expect {
        QTreeWidgetItem *section;
        QString caption;
        QStringList names;
    };
    // The lists also show what is kept out: "t.ldat8x" appears among the templates and not among
    // the data files, "readme.txt" and the "Previews" folder appear nowhere. "two.LDFX8" shows
    // that the extension is matched without case.
    const QList<Expect> expected = {
        {window->DataFilesSection, QStringLiteral("Data files (.ldat8)"),
         {QStringLiteral("a.ldat8"), QStringLiteral("BH2.LDAT8"), QStringLiteral("x.ldat8")}},
        {window->BHSection, QStringLiteral("Terrafold Boreholes"), {}},
        {window->DataTmpltSection, QStringLiteral("Data Templates (.ldat8x)"), {QStringLiteral("t.ldat8x")}},
        {window->WR7Section, QStringLiteral("Welmora 7 Data Files (.dat)"), {QStringLiteral("old.dat")}},
        {window->Btc8Section, QStringLiteral("Batch Files (.btc8)"), {QStringLiteral("run.btc8")}},
        {window->LDSection, QStringLiteral("Log Designs"), {QStringLiteral("one.ldfx8"), QStringLiteral("two.LDFX8")}},
        {window->LogSection, QStringLiteral("Compiled Logs"), {QStringLiteral("log.wrt8")}},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.caption.toStdString());
        EXPECT_EQ(e.section->text(0), e.caption);
        EXPECT_EQ(Children(e.section), e.names);
        // Section headings cannot be selected, so a selection made by the user holds entries and
        // not whole sections.
        EXPECT_FALSE(e.section->flags() & Qt::ItemIsSelectable);
        for (int i = 0; i < e.section->childCount(); ++i)
            EXPECT_TRUE(e.section->child(i)->flags() & Qt::ItemIsSelectable);
    }
    // Only four captions may stand at the top level; the others, such as "Data files (.ldat8)",
    // must therefore sit deeper in the tree.
    QStringList roots;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        roots << tree()->topLevelItem(i)->text(0);
    EXPECT_EQ(roots, (QStringList{QStringLiteral("Data Files"), QStringLiteral("Log Designs"),
                                  QStringLiteral("Compiled Logs"), QStringLiteral("System Files")}));

    const QList<QPair<QTreeWidgetItem *, QString>> system = {
        {window->KeywordNode, QStringLiteral("Keywords - ") + settings->StoredWrKeyWords()},
        {window->PatternNode, QStringLiteral("Patterns - ") + settings->StoredWrPatterns()},
        {window->SymbolNode, QStringLiteral("Symbols - ") + settings->StoredWrSymbols()},
    };
    for (const auto &[node, text] : system) {
        EXPECT_EQ(node->text(0), text);
        // Guards against a caption with no library behind it: a bare "Keywords - " would be found
        // in this joined string, whereas a caption with a path after the prefix is not.
        EXPECT_EQ(QStringLiteral("Keywords - Patterns - Symbols - ").contains(node->text(0)), false);
        EXPECT_TRUE(text.endsWith(node->toolTip(0)));
        EXPECT_TRUE(node->flags() & Qt::ItemIsSelectable);
    }

    // Refresh takes in what changed on disk.
    ASSERT_TRUE(QFile::remove(File(QStringLiteral("a.ldat8"))));
    ASSERT_TRUE(Touch(File(QStringLiteral("C.ldat8"))));
    // The refresh action rebuilds the lists before it returns, so the result can be compared
    // without waiting for the monitor.
    window->RefreshMnu->trigger();
    EXPECT_EQ(Children(window->DataFilesSection),
              (QStringList{QStringLiteral("BH2.LDAT8"), QStringLiteral("C.ldat8"), QStringLiteral("x.ldat8")}));
}

TEST_F(ProjectTreeTest, SectionFlagsAreRestoredAtCreationAndStoredAtClose)
{
    // Runs parallel to the sections array below: the same index must mean the same section in
    // both, so a new section has to be added to both at the same place and the loop limits raised.
    bool TDNA::*const flags[] = {&TDNA::DataOpen,     &TDNA::TfldOpen,      &TDNA::DataTmpltOpen, &TDNA::Data7Open,
                                 &TDNA::BtcOpen,      &TDNA::TemplatesOpen, &TDNA::LogsOpen};
    // Alternating values, set before the window exists: index 0 open, 1 closed, 2 open and so on.
    // A mix-up of two neighbouring flags shows up, which equal values would hide.
    for (int i = 0; i < 7; ++i)
        (*settings).*flags[i] = (i % 2) == 0;
    Open();
    QTreeWidgetItem *const sections[] = {window->DataFilesSection, window->BHSection,   window->DataTmpltSection,
                                         window->WR7Section,       window->Btc8Section, window->LDSection,
                                         window->LogSection};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(sections[i]->isExpanded(), (i % 2) == 0) << i;
        // Each section is turned to the opposite state, so the check after closing cannot pass
        // merely because the settings kept their old values.
        sections[i]->setExpanded((i % 2) != 0);
    }
    // Closing is the step that writes the states back; the flags are read only after it.
    window->close();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ((*settings).*flags[i], (i % 2) != 0) << i;
}

TEST_F(ProjectTreeTest, TheCaptionCarriesTitleRevisionAndNotice)
{
    Show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welmora - ") + settings->GetRevisionStr() + QStringLiteral(" - ") +
                                         CopyrightText(QStringLiteral("2025")));
}

// ---- Pop-up menu ------------------------------------------------------------------

TEST_F(ProjectTreeTest, PopupEnablingFollowsTheSelection)
{
    Open();
    struct Case {
        QStringList selected;
        bool open;
        bool compile;
    };
    // Open is off for an empty selection and for more than one log design, but one design together
    // with two data files still opens. Compile needs at least one data file, and the older ".dat"
    // counts as one; a design or a compiled log alone leaves it off.
    const QList<Case> cases = {
        {{}, false, false},
        {{QStringLiteral("one.ldfx8")}, true, false},
        {{QStringLiteral("one.ldfx8"), QStringLiteral("two.LDFX8")}, false, false},
        {{QStringLiteral("one.ldfx8"), QStringLiteral("a.ldat8"), QStringLiteral("BH2.LDAT8")}, true, true},
        {{QStringLiteral("old.dat")}, true, true},
        {{QStringLiteral("log.wrt8")}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.join(QLatin1Char(',')).toStdString());
        Select(c.selected);
        // The enabling is worked out when the menu is about to show. Emitting the signal by hand
        // runs that step without putting a menu on the screen.
        emit window->ProjMngrPopup->aboutToShow();
        EXPECT_EQ(window->PMOpenMnu->isEnabled(), c.open);
        EXPECT_EQ(window->CompileAllSelectedMnu->isEnabled(), c.compile);
        // These three stay enabled whatever is selected, even with nothing selected.
        EXPECT_TRUE(window->DeleteMnu->isEnabled());
        EXPECT_TRUE(window->RenameMnu->isEnabled());
        EXPECT_TRUE(window->RefreshMnu->isEnabled());
    }
    QStringList items;
    for (QAction *action : window->ProjMngrPopup->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Open Selected Files"), QStringLiteral("Compile Selected Data Files"),
                                  QStringLiteral("-"), QStringLiteral("Delete"), QStringLiteral("Rename"),
                                  QStringLiteral("-"), QStringLiteral("Refresh")}));
}

TEST_F(ProjectTreeTest, MouseSelectionAndTheRightButtonOpenThePopup)
{
    Show();
    window->SetProjectFolder(dir.path());
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the tree. The name must exist among the log designs, since the item is used
    // without a check.
    const auto centre = [&](const QString &name) {
        QTreeWidgetItem *item = Child(window->LDSection, name);
        return tree()->visualItemRect(item).center();
    };
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, centre(QStringLiteral("one.ldfx8")));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(QStringLiteral("two.LDFX8")));
    EXPECT_EQ(tree()->selectedItems().size(), 2);
    // A click on a section selects nothing.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tree()->visualItemRect(window->LDSection).center());
    EXPECT_EQ(tree()->selectedItems().size(), 2);

    bool shown = false;
    // The signal arrives before the menu is visible, so closing it at once would have no effect.
    // The zero timer runs the close from the event loop, when the menu is up, and the test does
    // not hang on an open popup.
    QObject::connect(window->ProjMngrPopup, &QMenu::aboutToShow, window.get(), [&] {
        shown = true;
        QTimer::singleShot(0, window->ProjMngrPopup, &QMenu::close);
    });
    // The right button: its press, and the context-menu request the platform makes of it.
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, Qt::ControlModifier, centre(QStringLiteral("two.LDFX8")));
    QContextMenuEvent request(QContextMenuEvent::Mouse, centre(QStringLiteral("two.LDFX8")),
                              tree()->viewport()->mapToGlobal(centre(QStringLiteral("two.LDFX8"))), Qt::ControlModifier);
    QApplication::sendEvent(tree()->viewport(), &request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
    // Two designs switch Open off, so this also proves that the right click kept both selected; a
    // click that reduced the selection to one design would have left Open enabled.
    EXPECT_FALSE(window->PMOpenMnu->isEnabled());
}

TEST_F(ProjectTreeTest, DeleteAsksWithTheCountAndDeletesOnYes)
{
    Show();
    window->SetProjectFolder(dir.path());
    struct Case {
        QStringList names;
        int answer;
        QString question;
        bool deleted;
    };
    // The order matters: the No case comes first and leaves both files on disk for the Yes case
    // that asks the same question. The last case covers the singular wording for a single file.
    const QList<Case> cases = {
        {{QStringLiteral("a.ldat8"), QStringLiteral("one.ldfx8")}, mrNo,
         QStringLiteral("Do you want to delete the 2 selected files?"), false},
        {{QStringLiteral("a.ldat8"), QStringLiteral("one.ldfx8")}, mrYes,
         QStringLiteral("Do you want to delete the 2 selected files?"), true},
        {{QStringLiteral("log.wrt8")}, mrYes, QStringLiteral("Do you want to delete the 1 selected file?"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question.toStdString());
        Select(c.names);
        scripted->Seen.clear();
        scripted->Answers = {{c.answer, false}};
        // The deletion is started by the key and not by the menu action, so the tree needs the
        // focus in a shown and active window.
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Delete);
        ASSERT_EQ(scripted->Seen.size(), 1);
        EXPECT_EQ(scripted->Seen[0].Text, c.question);
        EXPECT_EQ(scripted->Seen[0].Buttons, mbYesNo);
        for (const QString &name : c.names)
            EXPECT_EQ(QFile::exists(File(name)), !c.deleted) << name.toStdString();
        // Brings the tree in line with the disk before the next case selects by name, without
        // depending on when the monitor reports.
        window->RefreshMnu->trigger();
    }
    // A folder listed like a data file is no file: nothing to delete, nothing asked.
    Select({QStringLiteral("x.ldat8")});
    scripted->Seen.clear();
    window->DeleteMnu->trigger();
    EXPECT_TRUE(scripted->Seen.isEmpty());
    EXPECT_TRUE(QFileInfo(File(QStringLiteral("x.ldat8"))).isDir());
}

TEST_F(ProjectTreeTest, RenameAsksAboutAChangedExtensionAndNeverMovesOrReplaces)
{
    Open();
    // The three flags are separate outcomes: asksExtension means the question about the extension
    // came up, refused means an error window appeared, and renamed means the file really has the
    // new name. Answering No gives a question, no error and no rename.
    struct Case {
        const char *what;
        QString newName;
        QList<int> answers;
        bool asksExtension;
        bool refused;
        bool renamed;
    };
    // Extensions are compared without case, so "A2.LDAT8" raises no question. Both kinds of slash
    // are refused, even where the file system would accept a backslash in a name, so a rename
    // cannot lead out of the folder.
    const QList<Case> cases = {
        {"extension changed, No", QStringLiteral("a.txt"), {mrNo}, true, false, false},
        {"extension changed, Yes", QStringLiteral("a.txt"), {mrYes}, true, false, true},
        {"same extension in capitals", QStringLiteral("A2.LDAT8"), {}, false, false, true},
        {"an existing name", QStringLiteral("BH2.LDAT8"), {}, false, true, false},
        {"into a subfolder", QStringLiteral("sub/x.ldat8"), {}, false, true, false},
        {"a backslash", QStringLiteral("..\\x.ldat8"), {}, false, true, false},
        {"empty", QString(), {}, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = test::ReadBytes(File(QStringLiteral("BH2.LDAT8")));
        // Every round starts from the same state: the file is created again if the round before
        // renamed it away, and the tree is refreshed so that Select can find it.
        ASSERT_TRUE(Touch(File(QStringLiteral("a.ldat8"))));
        window->RefreshMnu->trigger();
        Select({QStringLiteral("a.ldat8")});
        scripted->Seen.clear();
        scripted->Windows.clear();
        scripted->Answers.clear();
        for (int answer : c.answers)
            scripted->Answers.append({answer, false});
        QString seenDefault;
        TypeRename(c.newName, &seenDefault);
        window->RenameMnu->trigger();
        EXPECT_EQ(seenDefault, QStringLiteral("a.ldat8"));
        const bool asked = !scripted->Seen.isEmpty() &&
                           scripted->Seen[0].Text ==
                               QStringLiteral("The file extension has changed. Are you sure you want to rename this file?");
        EXPECT_EQ(asked, c.asksExtension);
        EXPECT_EQ(!scripted->Windows.isEmpty(), c.refused);
        if (c.refused) {
            // Repeated as an ASSERT because a failed EXPECT does not stop the test, and the next
            // line would index an empty list.
            ASSERT_FALSE(scripted->Windows.isEmpty());
            EXPECT_EQ(scripted->Windows[0].Kind, TMsgDlgType::mtError);
        }
        // The old name disappears exactly when the rename took place. For the existing name
        // "BH2.LDAT8" this means "a.ldat8" must still be there.
        EXPECT_EQ(QFile::exists(File(QStringLiteral("a.ldat8"))), !c.renamed);
        if (c.renamed) {
            EXPECT_TRUE(QFile::exists(File(c.newName)));
        }
        EXPECT_EQ(test::ReadBytes(File(QStringLiteral("BH2.LDAT8"))), before);
        EXPECT_FALSE(QFile::exists(File(QStringLiteral("sub/x.ldat8"))));
        if (c.renamed) {
            // Removes the renamed file so that its name is free again in later rounds.
            ASSERT_TRUE(QFile::remove(File(c.newName)));
        }
    }
}

// ---- Project folder ---------------------------------------------------------------

TEST_F(ProjectTreeTest, ChoosingAFolderFillsTheTreeAndHeadsTheRecentFolders)
{
    // Removed at the end of this test, before the window goes in TearDown; by then the last browse
    // step has moved the window back to the fixture's folder.
    QTemporaryDir other;
    ASSERT_TRUE(Touch(other.filePath(QStringLiteral("only.ldat8"))));
    Open();
    window->SetProjectFolder(other.path());
    EXPECT_EQ(Children(window->DataFilesSection), QStringList{QStringLiteral("only.ldat8")});
    EXPECT_EQ(settings->ProjectFolder, other.path());
    EXPECT_EQ(window->ProjectFolder(), other.path());
    // The newest folder comes first. The fixture's folder is second because Open had chosen it
    // just before.
    EXPECT_EQ(settings->WrProjHistory->Strings(0), other.path());
    EXPECT_EQ(settings->WrProjHistory->Strings(1), dir.path());
    EXPECT_EQ(window->ProjFolderCmb->itemText(0), other.path());
    EXPECT_EQ(window->ProjFolderCmb->currentText(), other.path());
    // "Browse..." is the last item whatever the length of the history, so the steps below address
    // it by count minus one.
    EXPECT_EQ(window->ProjFolderCmb->itemText(window->ProjFolderCmb->count() - 1), QStringLiteral("Browse..."));

    // "Browse..." asks for a folder; a cancel keeps the one in use.
    scripted->FileDialogs.clear();
    // Changing the index from code does not emit activated, which Qt keeps for the user's choice,
    // so the signal is emitted separately. With no reply queued the folder dialog counts as
    // cancelled, and the combo box must return from "Browse..." to the folder in use.
    window->ProjFolderCmb->setCurrentIndex(window->ProjFolderCmb->count() - 1);
    emit window->ProjFolderCmb->activated(window->ProjFolderCmb->count() - 1);
    ASSERT_EQ(scripted->FileDialogs.size(), 1);
    EXPECT_EQ(scripted->FileDialogs[0].Title, QStringLiteral("Select a Project Folder"));
    EXPECT_TRUE(scripted->FileDialogs[0].SelectFolder);
    EXPECT_TRUE(scripted->FileDialogs[0].PlaceOverMainForm);
    EXPECT_EQ(window->ProjectFolder(), other.path());
    EXPECT_EQ(window->ProjFolderCmb->currentText(), other.path());

    // An accepted browse moves to its folder.
    scripted->FileAnswers = {{true, dir.path()}};
    emit window->ProjFolderCmb->activated(window->ProjFolderCmb->count() - 1);
    EXPECT_EQ(window->ProjectFolder(), dir.path());
    // Three entries: "a.ldat8", "BH2.LDAT8" and the folder "x.ldat8".
    EXPECT_EQ(Children(window->DataFilesSection).size(), 3);
}

TEST_F(ProjectTreeTest, AProjectsOwnKeywordAndPatternFilesAreOffered)
{
    ASSERT_TRUE(Touch(File(QStringLiteral("new.wrkey"))));
    ASSERT_TRUE(Touch(File(QStringLiteral("new.dnpat"))));
    // Queued before Open, because the question comes up inside it.
    scripted->Answers = {{mrYes, false}};
    Open();
    // One question only, although Open both builds the window on this folder and then sets the
    // same folder again.
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Title, QStringLiteral("Welmora Keyword/Pattern File"));
    EXPECT_EQ(scripted->Seen[0].Text, QStringLiteral("This project contains a Keyword and Pattern file.\rWould you "
                                                     "like to use these files: \r  \"new.wrkey\" and\r  \"new.dnpat\""));
    EXPECT_EQ(scripted->Seen[0].Buttons, mbYesNo);
    EXPECT_EQ(settings->StoredWrKeyWords(), File(QStringLiteral("new.wrkey")));
    EXPECT_EQ(settings->StoredWrPatterns(), File(QStringLiteral("new.dnpat")));
    EXPECT_EQ(window->KeywordNode->text(0), QStringLiteral("Keywords - ") + File(QStringLiteral("new.wrkey")));
    EXPECT_EQ(window->PatternNode->text(0), QStringLiteral("Patterns - ") + File(QStringLiteral("new.dnpat")));

    // Once in use, they are not offered again; nor is a keyword file alone that is.
    scripted->Seen.clear();
    window->SetProjectFolder(dir.path());
    EXPECT_TRUE(scripted->Seen.isEmpty());
    ASSERT_TRUE(QFile::remove(File(QStringLiteral("new.dnpat"))));
    window->SetProjectFolder(dir.path());
    EXPECT_TRUE(scripted->Seen.isEmpty());
}

TEST_F(ProjectTreeTest, AKeywordFileAloneIsOfferedUnderItsOwnTitle)
{
    // Capitals in the extension must not keep the file from being found.
    ASSERT_TRUE(Touch(File(QStringLiteral("site.WRKEY"))));
    scripted->Answers = {{mrNo, false}};
    const QString before = settings->StoredWrKeyWords();
    Open();
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Title, QStringLiteral("Welmora Keyword File"));
    EXPECT_EQ(scripted->Seen[0].Text,
              QStringLiteral("This project contains a Keyword file.\rWould you like to use this file: \"site.WRKEY\""));
    EXPECT_EQ(settings->StoredWrKeyWords(), before);
}

// ---- Monitor ----------------------------------------------------------------------

TEST(ProjectFolderRules, TheExtensionRuleOfTheMonitorsHandlers)
{
    // Only the part after the last dot counts: "a.ldat8.bak" is judged by "bak" and fails, while
    // ".wrt8" passes although nothing stands before the dot. The rule is wider than the extensions
    // the fixture uses, since ".ldat" and ".ldfx8h" pass too.
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("new.ldat8"), true},   {QStringLiteral("x.LDAT"), true},    {QStringLiteral("d.ldfx8h"), true},
        {QStringLiteral("old.dat"), true},     {QStringLiteral("log.wrt8"), true},  {QStringLiteral("a.txt"), false},
        {QStringLiteral("README"), false},     {QStringLiteral("trailing."), false}, {QStringLiteral("a.ldat8.bak"), false},
        {QStringLiteral("sub/n.LDFX8"), true}, {QStringLiteral(".wrt8"), true},
    };
    for (const auto &[name, refreshes] : cases)
        EXPECT_EQ(ExtensionRefreshesTree(name), refreshes) << name.toStdString();
}

TEST_F(ProjectTreeTest, TheMonitorRefreshesTheTreeForListedFilesOnly)
{
    Show();
    ASSERT_NE(window->DirMon, nullptr);
    EXPECT_TRUE(window->DirMon->Active());
    // Waits with the event loop running, so monitor reports and delayed refreshes are handled
    // meanwhile, and returns as soon as the name appears. The section pointer is used across
    // refreshes, so a refresh must refill the section items and not replace them.
    const auto listed = [&](QTreeWidgetItem *section, const QString &name) {
        return QTest::qWaitFor([&] { return Children(section).contains(name); }, kMonitorMs);
    };
    ASSERT_TRUE(Touch(File(QStringLiteral("new.ldat8"))));
    EXPECT_TRUE(listed(window->DataFilesSection, QStringLiteral("new.ldat8")));

    ASSERT_TRUE(Touch(File(QStringLiteral("b.txt"))));
    // The old name has an unlisted extension, so it is the new name that must cause the refresh.
    ASSERT_TRUE(QFile::rename(File(QStringLiteral("b.txt")), File(QStringLiteral("b.ldat8"))));
    EXPECT_TRUE(listed(window->DataFilesSection, QStringLiteral("b.ldat8")));

    // A burst of 300 files ends in a correct tree after a handful of refreshes.
    const int before = window->TreeRefreshCount();
    // Names run from "burst000.wrt8" to "burst299.wrt8", padded to three digits.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(Touch(File(QStringLiteral("burst%1.wrt8").arg(i, 3, 10, QLatin1Char('0')))));
    // 301 is the 300 new files plus the fixture's "log.wrt8".
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->LogSection->childCount() == 301; }, kMonitorMs));
    EXPECT_LE(window->TreeRefreshCount() - before, 10);

    // Records the kernel dropped refresh the whole tree.
    const int beforeOverflow = window->TreeRefreshCount();
    // Hands the monitor an overflow record directly instead of provoking one. The check below asks
    // for more refreshes and not for exactly one, since a late refresh from the burst may still be
    // counted.
    window->DirMon->DeliverBatch({{TDirMonRecord::Overflow, 0, QString(), false}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->TreeRefreshCount() > beforeOverflow; }, kMonitorMs));

    // Switched off and on, it watches the current folder again.
    window->SetMonitorFolder(false);
    // Switching off leaves the pointer null and switching on sets it anew, so DirMon has to be
    // read from the window each time and not kept.
    EXPECT_EQ(window->DirMon, nullptr);
    window->SetMonitorFolder(true);
    ASSERT_NE(window->DirMon, nullptr);
    EXPECT_EQ(window->DirMon->Path(), dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(Touch(File(QStringLiteral("again.ldfx8"))));
    EXPECT_TRUE(listed(window->LDSection, QStringLiteral("again.ldfx8")));
}

TEST_F(ProjectTreeTest, UnlistedChangesLeaveTheTreeAlone)
{
    Show();
    ASSERT_NE(window->DirMon, nullptr);
    const int before = window->TreeRefreshCount();
    // Straight into the handlers: what the monitor raises for these.
    window->FileCreated(window->DirMon, QStringLiteral("a.txt"));
    window->FileDeleted(window->DirMon, QStringLiteral("README"));
    window->FileRenamed(window->DirMon, QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    // An in-place write raises OnModified, which the window leaves unassigned.
    EXPECT_FALSE(window->DirMon->OnModified);
    // Refreshes come with a delay, so comparing at once would prove nothing. There is no event to
    // wait for when nothing should happen, hence a fixed pause.
    QTest::qWait(400);
    EXPECT_EQ(window->TreeRefreshCount(), before);
    // One listed name out of the two is enough, and it must give exactly one refresh on top of the
    // count taken at the start.
    window->FileRenamed(window->DirMon, QStringLiteral("a.txt"), QStringLiteral("a.ldat8"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->TreeRefreshCount() == before + 1; }, kMonitorMs));
}

TEST_F(ProjectTreeTest, AMonitorThatCannotStartIsReportedOnceAndSwitchedOff)
{
    // Set before Show, because the monitor is started while the window comes up; ENOSPC then also
    // supplies the system text expected in the message.
    SetDirMonStartFaultForTesting(ENOSPC);
    Show();
    EXPECT_EQ(window->DirMon, nullptr);
    EXPECT_FALSE(window->MonitorFolder());
    ASSERT_EQ(scripted->Windows.size(), 1);
    EXPECT_EQ(scripted->Windows[0].Kind, TMsgDlgType::mtError);
    // The status window shows every line break as one.
    QString memo = scripted->Windows[0].MemoText;
    // The pair has to be replaced before the single carriage return; the other way round "\r\n"
    // would turn into two line breaks and the text below would not match.
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_TRUE(memo.contains(QStringLiteral("Cannot monitor the Project folder \"") + dir.path() +
                              QStringLiteral("\"\nDir Mon:\n") + QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << memo.toStdString();
    window->close();
    // The default is true, so a missing entry would fail the check: closing must really have
    // written false.
    EXPECT_FALSE(settings->WrINI->ReadBool(QStringLiteral("PROJECT_MANAGER"), QStringLiteral("MONITOR_FOLDER"), true));
}

// ---- Screenshots ----------------------------------------------------------------

// The boreholes a project database lists, in its order.
class TListingDb final : public IProjectDbService {
public:
    QStringList Names;
    // Gives the same names for whatever folder is asked, so what the tree shows depends only on
    // Names.
    QStringList ListBoreholes(const QString &) override { return Names; }
    bool ReadBorehole(const QString &, const QString &, TWRDataModule &, QString *, std::function<void()> *) override
    {
        return false;
    }
    TDbWriteResult WriteDataSet(const QString &, const QString &, TWRDataModule &) override { return {}; }
    TDbLocation LocateDatabase(const QString &) override { return {}; }
};

// Stands in for the keyword editor: it opens nothing, counts each run and reports success, so a
// test can tell how often the editor was reached.
class TCountingKeywordEditor final : public IKeywordEditorRunner {
public:
    int Runs = 0;
    bool HasDialog() const override { return true; }
    bool RunKeywordEditor(QWidget *, const QString &, int) override { return ++Runs, true; }
};

// The symbol table closes on another library.
class TMovingSymbolTable final : public ISymbolDialogRunner {
public:
    QString MovedTo;
    bool HasDialog() const override { return true; }
    bool RunSymbolDialog(QString &, QString &, const TSymbolDialogOptions &) override { return false; }
    // The file name is passed by reference and serves as the result: the new path is written into
    // it, and returning true has the caller take it over.
    bool RunSymbolTable(QString &symbolFile, bool) override
    {
        symbolFile = MovedTo;
        return true;
    }
};

TEST_F(ProjectTreeTest, BoreholesComeFromTheProjectDatabaseAndSystemNodesOpenTheirEditors)
{
    TListingDb db;
    // By text "BH10" would sort before "BH7", so this order shows that boreholes are listed as the
    // database gives them, unlike the sorted file sections.
    db.Names = {QStringLiteral("BH7"), QStringLiteral("BH10")};
    // Registering returns the service used before. The fake lives on this test's stack, so the old
    // one is put back below while the fake still exists.
    IProjectDbService *const before = RegisterProjectDb(&db);
    Open();
    EXPECT_EQ(Children(window->BHSection), db.Names);
    RegisterProjectDb(before);
    window->UpdateProjectMngr(dir.path());
    EXPECT_EQ(window->BHSection->childCount(), 0) << "no database, no boreholes";

    // Shared ownership lets the test go on reading the counter and the target path after the
    // runner has been handed over.
    auto keywords = std::make_shared<TCountingKeywordEditor>();
    test::ScopedRunner<IKeywordEditorRunner> keywordRunner(SetKeywordEditorRunner, keywords);
    auto symbols = std::make_shared<TMovingSymbolTable>();
    symbols->MovedTo = File(QStringLiteral("moved.wrsym"));
    test::ScopedRunner<ISymbolDialogRunner> symbolRunner(SetSymbolDialogRunner, symbols);

    // From the tree's nodes...
    for (QTreeWidgetItem *node : {window->KeywordNode, window->SymbolNode}) {
        tree()->clearSelection();
        node->setSelected(true);
        window->PMOpenMnu->trigger();
    }
    EXPECT_EQ(keywords->Runs, 1);
    EXPECT_EQ(settings->StoredWrSymbols(), symbols->MovedTo);
    EXPECT_EQ(window->SymbolNode->text(0), QStringLiteral("Symbols - ") + symbols->MovedTo);
    // ...and from the Options menu.
    const QList<QAction *> options = window->OptionsPopupMenu->actions();
    // Returns null for an unknown caption. The loop below asserts that all three exist, which is
    // why the later trigger can use the result directly.
    const auto find = [&options](const QString &caption) {
        const auto at = std::find_if(options.begin(), options.end(),
                                     [&caption](const QAction *a) { return a->text() == caption; });
        return at == options.end() ? nullptr : *at;
    };
    for (const char *caption : {"Keyword Editor ...", "Pattern Editor ...", "Symbol Editor ..."}) {
        QAction *action = find(QLatin1String(caption));
        ASSERT_NE(action, nullptr) << caption;
        EXPECT_TRUE(action->isEnabled()) << caption;
    }
    find(QStringLiteral("Keyword Editor ..."))->trigger();
    // One run from the tree node and one from the menu.
    EXPECT_EQ(keywords->Runs, 2);
}

TEST_F(ProjectTreeTest, Screenshots)
{
    // The sample project, as a user finds it, with this fixture's extras.
    for (const QString &name : QDir(test::ResourcePath(QStringLiteral("samples"))).entryList(QDir::Files))
        QFile::copy(test::ResourcePath(QStringLiteral("samples/") + name), File(name));
    test::UseFixtureLibraries(*settings);
    Show();
    window->resize(1100, 700);
    window->SetProjectFolder(dir.path());
    window->CreatePage(TPage::pEditor, false);
    // Entries in a collapsed section have no rectangle on screen, so the expanding has to come
    // before the position of the selected design is taken below.
    for (QTreeWidgetItem *section : {window->DataFilesSection, window->BHSection, window->DataTmpltSection,
                                     window->WR7Section, window->Btc8Section, window->LDSection, window->LogSection})
        section->setExpanded(true);
    // Lets the pending layout and paint work finish before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::SaveScreenshot(window.get(), QStringLiteral("project-tree")).isEmpty());

    Select({QStringLiteral("sample-log.ldfx8")});
    QTreeWidgetItem *design = tree()->selectedItems().value(0);
    ASSERT_NE(design, nullptr);
    const QPoint at = tree()->visualItemRect(design).center();
    // popup returns at once, unlike exec, so the menu stays open while the pictures are taken.
    window->ProjMngrPopup->popup(tree()->viewport()->mapToGlobal(at));
    QImage shot = window->grab(QRect(0, 0, 460, window->height())).toImage();
    {
        // The menu is a window of its own and is missing from the grab of the main window, so it
        // is painted in at the place where it opened. The point goes from viewport to global to
        // window coordinates, which fit the picture because it starts at the window's top left
        // corner. The inner block ends the painter before the image is saved.
        QPainter painter(&shot);
        painter.drawImage(window->mapFromGlobal(tree()->viewport()->mapToGlobal(at)),
                          window->ProjMngrPopup->grab().toImage());
    }
    window->ProjMngrPopup->close();
    EXPECT_FALSE(test::SaveReviewPicture(shot, QStringLiteral("tree-popup.png")).isEmpty());
}

} // namespace
} // namespace wm
