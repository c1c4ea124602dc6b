// The data editor's File menu: Save and Save As on the user's road, failed and
// cancelled saves, the open commands' extension question, the import checks, the
// project database and a borehole of real size.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "data/project_db_service.h"
#include "data/interval_data.h"
#include "data/text_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/history_list.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/qt_messages.h"
#include "foundation/zaruro.h"
#include "projectdb/projectdb_service.h"
#include "data_set_cells.h"
#include "editor_window_fixture.h"
#include "scripted_transfer_task.h"
#include "terrafold_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace wm {
namespace {

// A project database that records what it was given and answers as told.
class FakeProjectDb final : public IProjectDbService {
public:
    QStringList ListBoreholes(const QString &) override { return {}; }
    // With ReadFailure empty this returns false and leaves data untouched. With it set, the data
    // set already has a new name and an extra sheet when the exception leaves, so a caller that
    // read straight into its live data set would end up with "half" and a stray sheet.
    bool ReadBorehole(const QString &, const QString &, TWRDataModule &data, QString *, std::function<void()> *) override
    {
        if (ReadFailure.isEmpty())
            return false;
        // Half read when it fails.
        data.Name = QStringLiteral("half");
        data.AddNewList(QStringLiteral("Half"), QString(), wrPoint);
        throw Exception(ReadFailure);
    }
    // The strings are copied during the call because the editor drops the converted data set once
    // the save is over. The three lists grow together, so the last entries of each belong to the
    // same call.
    TDbWriteResult WriteDataSet(const QString &folder, const QString &bhName, TWRDataModule &data) override
    {
        Folders << folder;
        Names << bhName;
        Comments << data.Comments;
        return Answer;
    }
    TDbLocation LocateDatabase(const QString &) override { return {}; }

    // Plain success until a test sets another outcome; it is returned unchanged for each write
    // until then.
    TDbWriteResult Answer{TDbWriteResult::Written, QString()};
    QStringList Folders, Names, Comments;
    QString ReadFailure;  // the read raises this when set
};

// The helpers work on copies of the sample in the temporary folder, so a test may save over them
// or make their writes fail without touching the sample itself.
class DataEditorFiles : public test::EditorWindowFixture {
protected:
    // The name asked for matters, since captions, the proposed file name and the borehole name in
    // the database all follow from it.
    QString copySample(const QString &name)
    {
        const QString to = dir.filePath(name);
        test::WriteBytes(to, test::ReadBytes(test::ResourcePath(QStringLiteral("samples/BH-101.ldat8"))));
        return to;
    }
    // The page takes the copy as its data source, so a plain Save afterwards writes to the copy in
    // dir.
    TDataEditorFrm *openCopy(const QString &name)
    {
        TDataEditorFrm *page = newPage();
        page->OpenDataFile(true, copySample(name), false);
        return page;
    }
    // A cell of the first data page typed in, as the grid's own edit does it.
    static void editCell(TDataEditorFrm *page, const QString &text)
    {
        // Row 0, column 1 of the first grid, so the page must already hold at least one data page.
        // The result of setData is not looked at here; tests that depend on the edit check
        // Modified() themselves.
        TBaseGridModel &grid = page->Model().Grid(0);
        grid.setData(grid.index(0, 1), text, Qt::EditRole);
    }
};

// ---- The user's road ----

TEST_F(DataEditorFiles, CtrlSOnAnUntitledEditorSavesThroughTheRealSaveAsDialog)
{
    // The real message service has to be in place for a true QFileDialog to come up.
    // SetMessageService hands back the former one, which is kept so that it can be restored after
    // the dialog.
    const auto savedService = SetMessageService(std::make_shared<TQtMessages>());
    TDataEditorFrm *page = newPage();
    // A template fills the pages without giving them a file, so Ctrl+S has nowhere to write and
    // must turn into Save As.
    page->ShowTemplate([] {
        std::unique_ptr<TWRDataModule> data;
        EXPECT_TRUE(LoadDataFile(test::ResourcePath(QStringLiteral("samples/BH-101.ldat8")), data));
        return data;
    }());
    window->show();
    QApplication::setActiveWindow(window.get());
    // Key clicks, focus and shortcuts depend on a window that is shown and active, so nothing is
    // typed before it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The tab comes forward first, because a field on a hidden tab would not get the keyboard
    // focus.
    page->pcEdit->setCurrentIndex(0);
    page->edtEasting->setFocus();
    QTest::keyClicks(page->edtEasting, "5");
    ASSERT_TRUE(page->Modified());

    QStringList filters;
    const QString typed = dir.filePath(QStringLiteral("typed-name"));
    // The driver is set up before the key press, because a modal dialog runs its own event loop
    // and the Ctrl+S click returns only after it has closed. An ASSERT inside the lambda leaves
    // just the lambda, so the checks on the written file still run and show the failure.
    test::DriveNextModal(
        [&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            ASSERT_NE(files, nullptr);
            filters = files->nameFilters();
            files->setDirectory(dir.path());
            // fileNameEdit is the object name inside Qt's own file dialog; a native dialog has no
            // such child. The name is typed without an extension so that the added one can be
            // checked below.
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("typed-name"));
            QTest::keyClick(name, Qt::Key_Return);
        },
        QStringLiteral("save-as-dialog-untitled"));
    QTest::keyClick(window->MainPc->currentWidget(), Qt::Key_S, Qt::ControlModifier);
    SetMessageService(savedService);

    EXPECT_EQ(filters, (QStringList{"Data Files (*.ldat8)", "All Files (*)"}));
    const QString written = typed + QStringLiteral(".ldat8");
    ASSERT_TRUE(QFileInfo::exists(written)) << "the default extension is added";
    EXPECT_EQ(page->Caption(), QStringLiteral("Data - typed-name"));
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(page->StatusPanels[1]->text(), QString());
    // Index 0 is the newest entry of the history, so the file just saved has to stand there.
    EXPECT_EQ(DNA->WrDatHistory->Strings(0), written);
    std::unique_ptr<TWRDataModule> again;
    ASSERT_TRUE(LoadDataFile(written, again));
    // Comparing the serialized bytes covers the whole data set at once. Equal bytes alone would
    // also hold if the typed digit had reached neither side, so the Easting is compared with the
    // header field as well.
    EXPECT_EQ(DataFileBytes(*again), DataFileBytes(*page->DataSet()));
    EXPECT_EQ(again->Easting, page->Model().HeaderField(hfEasting));

    // Save As on the titled page proposes its file name.
    const auto qtAgain = SetMessageService(std::make_shared<TQtMessages>());
    QString proposed;
    // The handler only reads the proposed name and accepts nothing, so this Save As ends as a
    // cancel. If no dialog comes up, proposed stays empty and the comparison below fails.
    test::DriveNextModal(
        [&](QWidget *dialog) {
            if (auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr)
                proposed = name->text();
        },
        QStringLiteral("save-as-dialog"));
    page->NamedAction(QStringLiteral("cmdFileSaveAs"))->trigger();
    SetMessageService(qtAgain);
    EXPECT_EQ(proposed, "typed-name.ldat8");
    EXPECT_FALSE(page->Modified()) << "a cancelled Save As changes nothing";
}

TEST_F(DataEditorFiles, SaveAsFailuresReportAndKeepThePageModified)
{
    TDataEditorFrm *page = openCopy(QStringLiteral("BH-101.ldat8"));
    const QString file = dir.filePath(QStringLiteral("BH-101.ldat8"));
    // Taken before the edit, as the reference for both the failed save, which must leave these
    // bytes, and the good one, which must change them.
    const QByteArray before = test::ReadBytes(file);
    editCell(page, QStringLiteral("77"));
    ASSERT_TRUE(page->Modified());

    test::ScopedScriptedMessages scripted;
    // An accepted dialog with an empty name is not the same as a cancel: it has to be reported,
    // and with no name to show the message falls back on "untitled".
    scripted->FileAnswers = {TFileDialogAnswer{true, QString()}};
    EXPECT_FALSE(page->cmdFileSaveAsExecute());
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Title, "Data Save Failure");
    EXPECT_EQ(scripted->Seen[0].Text, "Saving the file \"untitled\" failed.\r\nThe file must have a name");
    // The source path is split for the dialog: the bare file name is proposed and its folder is
    // where the dialog starts.
    EXPECT_EQ(scripted->FileDialogs[0].FileName, "BH-101.ldat8");
    EXPECT_EQ(scripted->FileDialogs[0].InitialFolder, dir.path());
    EXPECT_TRUE(scripted->FileDialogs[0].SaveDialog && scripted->FileDialogs[0].OverwritePrompt);
    EXPECT_EQ(scripted->FileDialogs[0].DefaultExt, "ldat8");

    {
        // The fault is tied to this file and ends with the block, so the later save to the same
        // path can succeed. Hits() proves that the save really reached the faulty write and did
        // not stop earlier for some other reason.
        test::ScopedSaveFault fault(TSaveFault::Write, file);
        EXPECT_FALSE(page->cmdFileSaveExecute());
        EXPECT_GE(fault.Hits(), 1);
    }
    // The scripted messages pile up over the whole test, so the write failure is the second entry.
    ASSERT_EQ(scripted->Seen.size(), 2);
    EXPECT_EQ(scripted->Seen[1].Title, "Data Save Failure");
    EXPECT_TRUE(scripted->Seen[1].Text.startsWith("Saving the file \"" + file + "\" failed.\r\n"));
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(page->DataSource(), file);
    EXPECT_EQ(test::ReadBytes(file), before) << "the old file is left byte for byte";

    // The same edit is now written without being typed again, which shows that the two failures
    // lost nothing.
    EXPECT_TRUE(page->cmdFileSaveExecute());
    EXPECT_FALSE(page->Modified());
    EXPECT_NE(test::ReadBytes(file), before);
}

TEST_F(DataEditorFiles, TheCloseQuestionKeepsThePageWhenTheSaveDoesNotHappen)
{
    // Both rows answer Yes to the save question, and in both the save then does not happen, once
    // by the user's choice and once by an error. Closing in either case would throw the edit away.
    struct Case {
        const char *Name;
        bool Titled;       // a file to save to, else untitled (Save As)
        bool Fault;        // the write fails
    } cases[] = {{"a cancelled Save As", false, false}, {"a failed write", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TDataEditorFrm *page = c.Titled ? openCopy(QStringLiteral("close.ldat8")) : newPage();
        // The untitled page still needs data, since editCell types into the first grid.
        if (!c.Titled)
            page->ShowTemplate([] {
                std::unique_ptr<TWRDataModule> data;
                EXPECT_TRUE(LoadDataFile(test::ResourcePath(QStringLiteral("samples/BH-101.ldat8")), data));
                return data;
            }());
        editCell(page, QStringLiteral("12"));
        ASSERT_TRUE(page->Modified());
        test::ScopedScriptedMessages scripted;
        // Only the question gets an answer. No file answer is queued, so the Save As of the
        // untitled row comes back cancelled.
        scripted->Answers = {TMessageAnswer{mrYes}};
        // Held by pointer so that the fault exists only in the row that wants it and can be lifted
        // before the page is closed.
        std::unique_ptr<test::ScopedSaveFault> fault;
        if (c.Fault)
            fault = std::make_unique<test::ScopedSaveFault>(TSaveFault::Commit);
        // Starts as true, so a false afterwards can only have been set by the close query.
        bool canClose = true;
        page->FormCloseQuery(canClose);
        EXPECT_FALSE(canClose);
        EXPECT_TRUE(page->Modified());
        EXPECT_EQ(scripted->FileDialogs.size(), c.Titled ? 0 : 1);
        fault.reset();
        // With the flag cleared, close() has no unsaved change to ask about, and the next row
        // starts without this page's edit.
        page->SetModified(false);
        page->close();
    }
}

// ---- Opening ----

TEST_F(DataEditorFiles, OpenCommandsAskAboutAForeignExtensionAndNoOpensNothing)
{
    TDataEditorFrm *page = newPage();
    const QString txt = dir.filePath(QStringLiteral("x.txt"));
    // The content is a good data file and just the extension is wrong, so the Yes answer at the
    // end of the test has something to load.
    test::WriteBytes(txt, test::ReadBytes(test::ResourcePath(QStringLiteral("samples/BH-101.ldat8"))));
    const struct {
        const char *Command;
        const char *Question;
        const char *Title;
    } cases[] = {
        {"cmdFileOpen", "The file '%1' does not have the correct file WR8 extension '.ldat8', try to open it anyway?",
         "Open a Welmora8 Data File"},
        {"cmdTemplateOpen",
         "The file '%1' does not have the correct file WR8 template extension '.ldat8x', try to open it anyway?",
         "New from a Template"},
        {"cmdWr7FileOpen", "The file '%1' does not have the correct file WR7 extension '.dat', try to open it anyway?",
         "Open a Welmora7 Data File"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        // A fresh script for each command keeps the counts at one and makes index 0 the current
        // command's question and dialog.
        test::ScopedScriptedMessages scripted;
        scripted->FileAnswers = {TFileDialogAnswer{true, txt}};
        scripted->Answers = {TMessageAnswer{mrNo}};
        page->NamedAction(QString::fromLatin1(c.Command))->trigger();
        ASSERT_EQ(scripted->Seen.size(), 1);
        EXPECT_EQ(scripted->Seen[0].Text, QString::fromLatin1(c.Question).arg(txt));
        EXPECT_EQ(scripted->Seen[0].Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(scripted->FileDialogs[0].Title, c.Title);
        EXPECT_EQ(scripted->FileDialogs[0].InitialFolder, dir.path());
        // The one editor is the page that asked. A page made before the question was answered
        // would show up here as a second.
        EXPECT_EQ(editors().size(), 1) << "no page is made";
    }
    // Yes opens it anyway, in a new page.
    test::ScopedScriptedMessages scripted;
    scripted->FileAnswers = {TFileDialogAnswer{true, txt}};
    scripted->Answers = {TMessageAnswer{mrYes}};
    page->NamedAction(QStringLiteral("cmdFileOpen"))->trigger();
    ASSERT_EQ(editors().size(), 2);
    // The lookup must now give the newly opened page and not the one that asked, which is checked
    // before its pages are counted.
    auto *opened = static_cast<TDataEditorFrm *>(window->FindForm(TPage::pEditor));
    EXPECT_NE(opened, page);
    EXPECT_GT(opened->Model().PageCount(), 0);
}

TEST_F(DataEditorFiles, APreviousVersionFileThatDoesNotConvertLeavesNoPage)
{
    TDataEditorFrm *page = newPage();
    const struct {
        const char *Name;
        QByteArray Bytes;
        // The asking page is always counted, so 1 means nothing was opened and 2 means the file
        // got a page of its own. The good file stands last because its page stays open and would
        // raise the count for a row after it.
        int Pages;  // editor pages afterwards
    } cases[] = {
        {"no SETUP: line", "CURVE:\tGR\n10\t1\nEND-DATA:\n", 1},
        {"an entry without its text line", "SETUP:\t0\t10\nEDIT-TEXT:\tClient\n", 1},
        {"a whole file", "SETUP:\t0\t10\nCURVE:\tGR\n10\t1\nEND-DATA:\n", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QStringLiteral("old.dat"));
        test::WriteBytes(file, c.Bytes);
        test::ScopedScriptedMessages scripted;
        scripted->FileAnswers = {TFileDialogAnswer{true, file}};
        page->NamedAction(QStringLiteral("cmdWr7FileOpen"))->trigger();
        EXPECT_EQ(editors().size(), c.Pages);
        // The expected message follows from the page count: a file that opens must do so silently,
        // and one that does not must give exactly one message naming it.
        const bool failed = c.Pages == 1;
        ASSERT_EQ(scripted->Seen.size(), failed ? 1 : 0);
        if (failed) {
            EXPECT_TRUE(scripted->Seen[0].Text.startsWith("Loading the file \"" + file + "\" failed."));
        }
        EXPECT_EQ(page->Caption(), "Data - untitled") << "the asking page is left alone";
    }
}

TEST_F(DataEditorFiles, ADeclinedDuplicateLeavesTheNewPageEmptyAndUntitled)
{
    TDataEditorFrm *first = openCopy(QStringLiteral("BH-101.ldat8"));
    test::ScopedScriptedMessages scripted;
    // The answer is the very path the first page has open, with the right extension, so the only
    // question left to ask is the one about the duplicate.
    scripted->FileAnswers = {TFileDialogAnswer{true, first->DataSource()}};
    scripted->Answers = {TMessageAnswer{mrNo}};
    first->NamedAction(QStringLiteral("cmdFileOpen"))->trigger();
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Text, "This data file [BH-101.ldat8] is already open. Do you want to continue?");
    // Unlike a refused extension, a refused duplicate leaves a new page behind. It must then be a
    // blank one, without the file's name or data.
    ASSERT_EQ(editors().size(), 2);
    auto *second = static_cast<TDataEditorFrm *>(window->FindForm(TPage::pEditor));
    EXPECT_EQ(second->Caption(), "Data - untitled");
    EXPECT_EQ(second->Model().PageCount(), 0);
}

// A borehole read that fails part-way is said and leaves the page it was asked
// for as it was: its pages, its data set and its source.
TEST_F(DataEditorFiles, AFailedBoreholeReadLeavesThePageAsItWas)
{
    TDataEditorFrm *page = openCopy(QStringLiteral("BH-101.ldat8"));
    // SaveEditor gathers the pages into the data set, so the bytes taken next describe the page as
    // it stands before the read.
    page->SaveEditor();
    const QByteArray before = DataFileBytes(*page->DataSet());
    const int pages = page->Model().PageCount();
    const QString source = page->DataSource();
    FakeProjectDb db;
    db.ReadFailure = QStringLiteral("The disk went away.");
    // The service is registered as a plain pointer to a local object, so the former one has to be
    // put back before db goes out of scope. Only EXPECT checks stand in between, as a failing
    // ASSERT would leave the test early and skip that.
    IProjectDbService *savedDb = RegisterProjectDb(&db);
    test::ScopedScriptedMessages scripted;
    // The failure is both shown and passed on: one box appears and the exception still reaches the
    // caller.
    EXPECT_THROW(page->OpenBhLog(QStringLiteral("BH-9")), Exception);
    RegisterProjectDb(savedDb);
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Title, "Data Load Failure");
    EXPECT_TRUE(scripted->Seen[0].Text.endsWith("The disk went away.")) << scripted->Seen[0].Text.toStdString();
    // The fake had already added a sheet and a name when it threw. An unchanged page count, source
    // and byte image show that none of it arrived on the page.
    EXPECT_EQ(page->Model().PageCount(), pages);
    EXPECT_EQ(page->DataSource(), source);
    ASSERT_NE(page->DataSet(), nullptr);
    EXPECT_EQ(DataFileBytes(*page->DataSet()), before);
}

// ---- Imports ----

TEST_F(DataEditorFiles, TheTableImportNeedsADataPageAndAKnownItem)
{
    QStringList readers;
    // Stands in for the real readers and notes which one was asked for, in order.
    const auto record = [&readers](TDataEditorFrm &, const QString &reader) { readers << reader; };
    // The item name is built from the reader: "dbf" gives "midbfImport", the name the actions are
    // fetched by below.
    for (const char *reader : {"dbf", "excel", "text"})
        RegisterExchangeEntry({TExchangeMenu::Import, 0, QStringLiteral("mi%1Import").arg(QLatin1String(reader)),
                               QString(), TExchangeStep::IntoActivePage, QString::fromLatin1(reader), record});
    // Registered like the others but with the Plain step and no reader, so it is a known item that
    // is still not a table import.
    RegisterExchangeEntry({TExchangeMenu::Import, 0, QStringLiteral("miPlainImport"), QString(), TExchangeStep::Plain,
                           QString(), record});
    TDataEditorFrm *empty = newPage();
    empty->UpdateCommands();
    test::ScopedScriptedMessages scripted;
    empty->NamedAction(QStringLiteral("midbfImport"))->trigger();
    // The refusal comes through the status window's text rather than a message box, and no reader
    // may have run.
    ASSERT_EQ(scripted->Windows.size(), 1);
    EXPECT_TRUE(scripted->Windows[0].MemoText.trimmed().startsWith(
        "The data will be imported to an existing Data page, please add one first."));
    EXPECT_TRUE(readers.isEmpty());

    TDataEditorFrm *page = openCopy(QStringLiteral("BH-101.ldat8"));
    // Now that a data page is active, each item must reach its own reader exactly once and in the
    // order triggered.
    for (const char *item : {"midbfImport", "miexcelImport", "mitextImport"})
        page->NamedAction(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(readers, (QStringList{"dbf", "excel", "text"}));
    try {
        // Called directly by name instead of through an action, so that the exception can be
        // caught here.
        page->miImportClick(QStringLiteral("miPlainImport"));
        ADD_FAILURE() << "an item that is not a table import raises";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Unknown Import Request");
    }
}

// ---- The project database ----

TEST_F(DataEditorFiles, SaveToTheProjectDatabaseSwitchesTheSourceOnlyWhenWritten)
{
    FakeProjectDb db;
    IProjectDbService *savedDb = RegisterProjectDb(&db);
    // The page builds its source from the cleaned path, so the comparison needs the same form.
    const QString folder = QDir::cleanPath(dir.path());
    // Written, a sheet the options left out: its data is nowhere but on the page.
    TDbWriteResult leftOut{TDbWriteResult::Written, QString()};
    leftOut.LeftOut << QStringLiteral("The Point sheet \"Gamma\" was not written.");
    const struct {
        const char *Name;
        TDbWriteResult Answer;
        // True only when the answer is Written and LeftOut is empty. After any other outcome the
        // file stays the source and the page stays modified, since the database does not hold
        // everything the page does.
        bool Switches;
        const char *Failure; // the error box's message; empty for none
        // The default serves the rows that keep the borehole's name. The second row's answer
        // carries "BH-7.rev_01", so the source must become the folder, "$" and that name, not the
        // name that was asked for.
        const char *Written = "BH-7.rev"; // the name the source then names
    } cases[] = {
        {"written", {TDbWriteResult::Written, QString()}, true, ""},
        {"written under a new name", {TDbWriteResult::Written, QString(), QStringLiteral("BH-7.rev_01")}, true, "",
         "BH-7.rev_01"},
        {"written without a sheet", leftOut, false, ""},
        {"cancelled", {TDbWriteResult::Cancelled, QString()}, false, ""},
        {"failed", {TDbWriteResult::Failed, QStringLiteral("The database is locked.")}, false,
         "The database is locked."},
        {"failed, already reported", {TDbWriteResult::Failed, QString()}, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        db.Answer = c.Answer;
        // The name has two dots on purpose: only ".ldat8" may be cut off, leaving "BH-7.rev".
        // Cutting at the first dot would give "BH-7".
        TDataEditorFrm *page = openCopy(QStringLiteral("BH-7.rev.ldat8"));
        const QString file = page->DataSource();
        // Set on the data set itself, which the save discards, so the comments survive only if the
        // page carries them over to the next one.
        page->DataSet()->Comments = QStringLiteral("<b>kept</b>");
        editCell(page, QStringLiteral("3"));
        test::ScopedScriptedMessages scripted;
        EXPECT_EQ(page->cmdSaveToDbExecute(), c.Switches);
        EXPECT_EQ(db.Names.last(), "BH-7.rev");
        EXPECT_EQ(db.Folders.last(), folder);
        EXPECT_EQ(db.Comments.last(), "<b>kept</b>");
        EXPECT_EQ(page->DataSet(), nullptr) << "the converted data set goes whatever the outcome";
        if (c.Switches) {
            EXPECT_EQ(page->DataSource(), folder + "$" + c.Written);
            EXPECT_FALSE(page->Modified());
        } else {
            EXPECT_EQ(page->DataSource(), file);
            EXPECT_TRUE(page->Modified());
        }
        // Tests the first character, so an empty string means no box. The last row is a failure
        // with no message, which says the writer has already reported it, and a second box would
        // repeat it.
        if (*c.Failure) {
            ASSERT_EQ(scripted->Seen.size(), 1);
            EXPECT_EQ(scripted->Seen[0].Title, "Data Save Failure");
            EXPECT_EQ(scripted->Seen[0].Text, "Saving the file \"" + file + "\" failed.\r\n" + c.Failure);
        } else {
            EXPECT_TRUE(scripted->Seen.isEmpty());
        }
        // The save left no data set, so SaveEditor has to build a new one from the pages before
        // the comments can be read again.
        page->SaveEditor();
        EXPECT_EQ(page->DataSet()->Comments, "<b>kept</b>") << "the next data set keeps the comments";
        // Cleared and closed so that no page on this file is still open when the next row opens
        // the same name.
        page->SetModified(false);
        page->close();
    }

    // Untitled: a plain message and nothing written.
    test::ScopedScriptedMessages scripted;
    // An unchanged count of writes shows that an untitled page is refused before the database is
    // called at all.
    const int writes = int(db.Names.size());
    EXPECT_FALSE(newPage()->cmdSaveToDbExecute());
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Text, "You cannot save 'Data - untitled'");
    EXPECT_EQ(db.Names.size(), writes);
    // The fake has to go here, since the last part expects the answer given when no database is
    // registered.
    RegisterProjectDb(savedDb);

    // Without a database the save says so and changes nothing.
    TDataEditorFrm *page = openCopy(QStringLiteral("BH-8.ldat8"));
    editCell(page, QStringLiteral("4"));
    EXPECT_FALSE(page->cmdSaveToDbExecute());
    // Still the script of the untitled part, so this message is the second one.
    ASSERT_EQ(scripted->Seen.size(), 2);
    EXPECT_EQ(scripted->Seen[1].Title, "Data Save Failure");
    EXPECT_TRUE(scripted->Seen[1].Text.endsWith(NoProjectDbMessage()));
    EXPECT_EQ(page->DataSource(), dir.filePath(QStringLiteral("BH-8.ldat8")));
    EXPECT_TRUE(page->Modified());
}

// A data set as the project holds it, and a track the project has no type for.
std::unique_ptr<TWRDataModule> boreholeOne()
{
    auto cell = [](double v) {
        TFloatValue c;
        c.SetValue(v, fkReal);
        c.Decimals = 2;
        return c;
    };
    auto data = std::make_unique<TWRDataModule>();
    data->Name = QStringLiteral("BH-1");
    data->TopDepth = 0;
    data->BaseDepth = 9;
    auto *gamma = data->AddNewList(QStringLiteral("Gamma"), QStringLiteral("Gamma"), wrPoint);
    // Gives the depths 1.5, 2.5 and 3.5 with the values 10, 20 and 30.
    for (int i = 0; i < 3; ++i) {
        auto row = std::make_unique<TPointData>();
        row->Depth = cell(1.5 + i);
        row->Value = cell(10.0 * (i + 1));
        gamma->AddData(std::move(row));
    }
    auto *track = data->AddNewList(QStringLiteral("New Track"), QStringLiteral("New Track"), wrInterval);
    // Gives 0 to 1.25 and 2 to 3.25, with the values 5 and 6, so there is a gap between the
    // intervals.
    for (int i = 0; i < 2; ++i) {
        auto row = std::make_unique<TIntervalData>();
        row->Top = cell(2.0 * i);
        row->Base = cell(2.0 * i + 1.25);
        row->Value = cell(5.0 + i);
        track->AddData(std::move(row));
    }
    auto *lith = data->AddNewList(QStringLiteral("Lith"), QString(), wrLithology);
    // The two layers meet at 5 and together cover the whole borehole from 0 to 9.
    for (const auto &[top, base, key] : {std::tuple{0.0, 5.0, "Sand"}, std::tuple{5.0, 9.0, "Clay"}}) {
        auto row = std::make_unique<TLithologyData>();
        row->Top = cell(top);
        row->Base = cell(base);
        row->Key = QLatin1String(key);
        lith->AddData(std::move(row));
    }
    return data;
}

TEST_F(DataEditorFiles, SaveToTheRealProjectDatabaseSwitchesToTheWrittenBoreholeOrKeepsThePage)
{
    QDir().mkpath(settings->PrgData);
    // The path is joined without a separator, so PrgData has to end with one.
    const QString dictionary = settings->PrgData + QStringLiteral("LocFields.sqlite");
    // QFile::copy does not overwrite an existing file, so an older dictionary must go first or the
    // copy fails.
    QFile::remove(dictionary);
    ASSERT_TRUE(QFile::copy(QStringLiteral(WELMORA_BUILT_LOCFIELDS), dictionary));
    TProjectDbService service;
    IProjectDbService *savedDb = RegisterProjectDb(&service);
    // New Track needs a type row; the options map it to a type of its own name
    // and double the depths, as a converted data set differs from the pages.
    test::ScopedScriptedTransfer transfer([](TTransferOptions &o) {
        o.ReplaceOpts = TLocReplaceOpts::lroCreate;
        o.MultiplyDepths = true;
        // With a factor of 2 the Gamma depth 1.5 becomes 3 in the converted data set, while the
        // page must go on showing 1.5.
        o.DepthMult = 2;
        // The braces build a complete new row from the old field name before it is assigned, so
        // r.WrField is still intact when it is read. Other rows keep their mapping.
        for (TFieldSelectorRow &r : o.IDGrd.Rows)
            if (r.WrField == QLatin1String("New Track"))
                r = {true, r.WrField, r.WrField};
    });
    // Makes a project of its own for each name, seeds its database, makes it the current project
    // and saves the borehole file into its folder. The sections therefore do not see each other's
    // changes.
    auto project = [&](const QString &name) {
        test::TProjectLayout layout;
        layout.Name = name;
        const QString folder = QDir::cleanPath(test::MakeTerrafoldProject(dir.path(), layout));
        test::SeedBoreholeOne(test::ProjectDatabaseFile(folder, layout), layout);
        settings->ProjectFolder = folder;
        const QString file = QDir(folder).filePath(QStringLiteral("BH-1.ldat8"));
        SaveDataFile(file, boreholeOne().get());
        return std::pair{folder, test::ProjectDatabaseFile(folder, layout)};
    };
    // Joins boxes and status window texts, so a search finds a message whichever way it was shown,
    // and a failing check can print them all.
    auto shown = [](test::ScopedScriptedMessages &scripted) {
        QStringList texts;
        for (const TMessageRequest &r : scripted->Seen)
            texts << r.Caption + QLatin1Char('|') + r.Title + QLatin1Char('|') + r.Text;
        for (const TStatusWindowMessage &w : scripted->Windows)
            texts << w.MemoText;
        return texts.join(QLatin1Char('\n'));
    };

    {
        SCOPED_TRACE("Create New");
        const auto [folder, database] = project(QStringLiteral("Quarry"));
        TDataEditorFrm *page = newPage();
        page->OpenDataFile(true, QDir(folder).filePath(QStringLiteral("BH-1.ldat8")), false);
        editCell(page, QStringLiteral("3"));
        test::ScopedScriptedMessages scripted;
        EXPECT_TRUE(page->cmdSaveToDbExecute()) << shown(scripted).toStdString();
        // The borehole is written under a new name, BH-1_01, and the source has to follow the name
        // written, not that of the file.
        EXPECT_EQ(page->DataSource(), folder + QStringLiteral("$BH-1_01"));
        EXPECT_FALSE(page->Modified());
        page->close();
    }
    {
        SCOPED_TRACE("the database refuses New Track's type row");
        const auto [folder, database] = project(QStringLiteral("Refusing"));
        // The table is rebuilt with an extra column that is NOT NULL and has no default. The old
        // rows are copied with 0 in it and stay valid, but a new row inserted without naming
        // Required is refused, and New Track needs just such a row.
        test::ExecSql(database, {QStringLiteral("ALTER TABLE IntervalType RENAME TO OldIntervalType"),
                                 QStringLiteral("CREATE TABLE IntervalType (IntervalTypeId INTEGER PRIMARY KEY, "
                                                "Name NVARCHAR (50), Required INTEGER NOT NULL)"),
                                 QStringLiteral("INSERT INTO IntervalType (IntervalTypeId, Name, Required) "
                                                "SELECT IntervalTypeId, Name, 0 FROM OldIntervalType"),
                                 QStringLiteral("DROP TABLE OldIntervalType")});
        const QString file = QDir(folder).filePath(QStringLiteral("BH-1.ldat8"));
        TDataEditorFrm *page = newPage();
        page->OpenDataFile(true, file, false);
        editCell(page, QStringLiteral("3"));
        // Gathered after the edit, so the snapshot of the three sheets already contains the typed
        // cell.
        page->SaveEditor();
        const auto pages = test::DataSetCells(*page->DataSet());
        ASSERT_EQ(pages.size(), 3u);
        page->DataSet()->Comments = QStringLiteral("<b>kept</b>");
        test::ScopedScriptedMessages scripted;
        EXPECT_FALSE(page->cmdSaveToDbExecute());
        const QString seen = shown(scripted);
        EXPECT_TRUE(seen.contains(QStringLiteral("Error writing to Terrafold database"))) << seen.toStdString();
        EXPECT_FALSE(seen.contains(QStringLiteral("Data Save Failure"))) << "no second box after the writer's";
        EXPECT_EQ(page->DataSource(), file);
        EXPECT_TRUE(page->Modified());
        EXPECT_EQ(page->DataSet(), nullptr);
        // Built anew from the pages. Had the page taken over anything from the converted data set,
        // the doubled depths would show up in the comparison below.
        page->SaveEditor();
        ASSERT_NE(page->DataSet(), nullptr);
        EXPECT_EQ(page->DataSet()->Comments, QStringLiteral("<b>kept</b>"));
        EXPECT_EQ(test::DataSetCells(*page->DataSet()), pages) << "every sheet, name and depth as the pages show them";
        page->SetModified(false);
        page->close();
    }
    RegisterProjectDb(savedDb);
}

// ---- Real size ----

// A status window whose user clicks Cancel once the gauge reaches half way.
class CancelHalfway final : public IZaruroView {
public:
    explicit CancelHalfway(TZaruro &window) : fWindow(window) {}
    // The check on GetAborted makes the click happen once per run, even if the gauge is refreshed
    // again before the work stops, so Cancels counts clicks and not refreshes.
    void Sync() override
    {
        if (fWindow.GetProgress() >= 50 && !fWindow.GetAborted()) {
            ++Cancels;
            fWindow.SetAborted(true);
        }
    }
    // Static because the window owns the view and SetView(nullptr) discards it, while the count is
    // read afterwards. It must be set back to 0 before each run.
    static inline int Cancels = 0;

private:
    TZaruro &fWindow;
};

std::unique_ptr<TWRDataModule> bigBorehole(int rows)
{
    auto data = std::make_unique<TWRDataModule>();
    for (const char *name : {"Gamma", "Density"}) {
        auto *curve = data->AddNewList(name, name, wrPoint);
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_unique<TPointData>();
            // Steps of 0.01 match the two decimals, so every row has a depth of its own; 100000
            // rows end at 999.99.
            row->Depth.SetValue(i * 0.01, fkReal);
            row->Depth.Decimals = 2;
            // The values run from 0 to 996 and start again, so row 997 holds 0.
            row->Value.SetValue(i % 997, fkReal);
            curve->AddData(std::move(row));
        }
    }
    return data;
}

TEST_F(DataEditorFiles, CancelHalfwayLeavesAnOpenEmptyAndASaveUndone)
{
    const QString file = dir.filePath(QStringLiteral("big.ldat8"));
    SaveDataFile(file, bigBorehole(100000).get());
    const QByteArray before = test::ReadBytes(file);

    TDataEditorFrm *page = newPage();
    {
        test::ScopedScriptedMessages scripted;
        // The cancelling view is in place only for this open and is taken off again before the
        // checks, so that it cannot stop later work.
        StatusWindow()->SetView(std::make_unique<CancelHalfway>(*StatusWindow()));
        CancelHalfway::Cancels = 0;
        page->OpenDataFile(true, file, false);
        StatusWindow()->SetView(nullptr);
        // Exactly one click proves that the gauge got to half way and that the empty page is the
        // result of the cancel, not of an open that never started.
        EXPECT_EQ(CancelHalfway::Cancels, 1);
        EXPECT_EQ(page->Model().PageCount(), 0);
        EXPECT_EQ(page->DataSet(), nullptr);
        EXPECT_EQ(page->Caption(), "Data - untitled");
        EXPECT_FALSE(page->Modified());
        // Told as a Cancel, after the status window has gone.
        EXPECT_TRUE(scripted->Seen.isEmpty()) << "no Data Load Failure";
        ASSERT_EQ(scripted->Windows.size(), 1);
        EXPECT_EQ(scripted->Windows[0].MemoText.trimmed(),
                  "Opening \"big.ldat8\" was cancelled; nothing of it was opened.");
        EXPECT_FALSE(StatusWindow()->Visible());
    }

    // The same page opens the same file again, now to the end, so the earlier cancel must not have
    // left the page or the status window in an aborted state.
    page->OpenDataFile(true, file, false);
    ASSERT_EQ(page->Model().PageCount(), 2);
    // The 100000 rows of the curve and at least one row more.
    EXPECT_GE(page->Model().Grid(0).RowCount(), 100001);
    editCell(page, QStringLiteral("5"));
    {
        test::ScopedScriptedMessages scripted;
        // A new view is needed, as the first was given up when it was taken off.
        StatusWindow()->SetView(std::make_unique<CancelHalfway>(*StatusWindow()));
        CancelHalfway::Cancels = 0;
        EXPECT_FALSE(page->cmdFileSaveExecute());
        StatusWindow()->SetView(nullptr);
        EXPECT_EQ(CancelHalfway::Cancels, 1);
        EXPECT_TRUE(scripted->Seen.isEmpty()) << "no Data Save Failure";
        ASSERT_EQ(scripted->Windows.size(), 1);
        EXPECT_EQ(scripted->Windows[0].MemoText.trimmed(),
                  "Saving \"big.ldat8\" was cancelled; nothing was written and the page keeps its changes.");
        EXPECT_FALSE(StatusWindow()->Visible());
    }
    EXPECT_TRUE(page->Modified());
    // Compared with the bytes from before the first open: a save stopped half way must not leave a
    // partly written file.
    EXPECT_EQ(test::ReadBytes(file), before);
    EXPECT_TRUE(page->cmdFileSaveExecute()) << "a Cancel is spent once the save is over";
}

} // namespace
} // namespace wm
