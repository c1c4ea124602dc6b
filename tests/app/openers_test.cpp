// The main window's file openers with the real pages: opening by extension, the
// duplicate and empty-editor checks, new data from a design, the command line
// with its page arrangements, a forwarded argument and file drops.
#include "dataeditor/data_editor_page.h"
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "compile/compile_registrations.h"
#include "compile/data_compile.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "data/header_texts.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/tmplt.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "design/ld_base_list.h"
#include "design/ld_registry.h"
#include "designer/ui/log_design_vert_frm.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/image_list_module.h"
#include "logview/batch_dialog_hook.h"
#include "logview/btc8_list.h"
#include "logview/ui/log_viewer_frm.h"
#include "platform/job_gate.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace wm {
namespace {

// The design's data tables as the template builder would give them: a curve
// and one Edit Text entry.
std::unique_ptr<TWRDataModule> FakeTemplate(const TldBaseList &)
{
    // The design passed in is ignored, so every test with this builder gets the same two tables.
    // Their pages show as "GR" and "Edit-Text", the captions the tests look for.
    auto data = std::make_unique<TWRDataModule>();
    data->TopDepth = 0;
    data->BaseDepth = 100;
    data->AddNewList(QStringLiteral("GR"), QStringLiteral("GR"), wrPoint);
    TBaseDataList *texts = data->AddNewList(QString(), QString(), wrText);
    // The text table itself has no name; the entry's group, Edit-Text, names its page, and Driller
    // is the entry's own name.
    texts->AddData(std::make_unique<TEditData>(QStringLiteral("Edit-Text"), QStringLiteral("Driller"),
                                               QStringLiteral("J. Doe"), 0));
    return data;
}

// Runs the main window with the real pages on files in a temporary folder of the test's own. Only
// the template builder and the batch dialog are replaced, so that their results are known. What
// SetUp registers globally, TearDown puts back.
class Openers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading reports through the status window, so it is made before anything that may load,
        // with its log in the temporary folder.
        CreateStatusWindow(QString(), dir.filePath(QStringLiteral("log.txt")));
        settings->ProjectFolder = dir.path();
        settings->Inches = true;
        // The history file's folder is made first, so that the list has somewhere to be written.
        QDir().mkpath(QFileInfo(settings->WrDatHistory->FileName()).path());
        test::UseFixtureLibraries(*settings);
        // The window reads this key when it is created, so it must be written before that. With it
        // off, the files a test writes are not watched.
        settings->WrINI->WriteBool(QStringLiteral("PROJECT_MANAGER"), QStringLiteral("MONITOR_FOLDER"), false);
        RegisterDesignKinds();
        RegisterCompileKinds();
        // Each call clears one page kind and hands back its old factory, which TearDown needs. The
        // registrations below then start from an empty table.
        for (int k = 0; k < PageKindCount; ++k)
            savedPages[k] = RegisterPageFactory(TPage(k), {});
        RegisterAppPages();
        RegisterDataEditor();
        RegisterDesignerPages();
        RegisterLogViewer();
        // Must follow RegisterDataEditor, which sets the data editor's own builder. The call
        // returns that builder, and one test below puts it back to try it.
        savedBuilder = RegisterTemplateBuilder(FakeTemplate);
        // Records the batch's file name instead of opening a dialog that would wait for a user.
        savedBatch = RegisterBatchDialog([this](TBtc8List &list) { batches << list.Filename; });
        CreateIconModule();
        CreateImageListModule();
        design = copySample(QStringLiteral("sample-log.ldfx8"));
        // The design for new data is taken from this setting, so it points at the test's own copy.
        settings->DesignFile = design;
        // Made last, when the settings, the factories and the icons it uses are all in place.
        window = std::make_unique<TWr8MainFrm>();
        window->resize(1200, 800);
    }
    void TearDown() override
    {
        // The window goes first and its waiting deletions are delivered next, so no page is left
        // when the images and factories go.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeImageListModule();
        FreeIconModule();
        // Undoes the registrations of SetUp, so a later test in the same process finds what was
        // there before.
        RegisterBatchDialog(savedBatch);
        RegisterTemplateBuilder(savedBuilder);
        for (int k = 0; k < PageKindCount; ++k)
            RegisterPageFactory(TPage(k), savedPages[k]);
        FreeStatusWindow();
    }

    // Gives the path of a private copy, so a test may change or convert the file. Without a name
    // the copy keeps the sample's; a given name can also change the extension's case.
    QString copySample(const QString &sample, QString name = QString())
    {
        if (name.isEmpty())
            name = sample;
        const QString to = dir.filePath(name);
        test::WriteBytes(to, test::ReadBytes(test::ResourcePath(QStringLiteral("samples/") + sample)));
        return to;
    }
    // A template of the sample borehole's tables beside the design.
    QString writeTemplate(const QString &name)
    {
        // Keeps the tables but drops their rows, which leaves the structure a template needs. The
        // extension in the name is what makes the openers take it for one.
        std::unique_ptr<TWRDataModule> data;
        EXPECT_TRUE(LoadDataFile(test::ResourcePath(QStringLiteral("samples/BH-101.ldat8")), data));
        for (int i = 0; i < data->Count(); ++i)
            data->Items(i)->ClearRows();
        SaveDataFile(dir.filePath(name), data.get());
        return dir.filePath(name);
    }
    QString writeOldDataFile(const QString &name)
    {
        // A small file of the older text format: a range of 0 to 50 and one curve with two rows.
        // The closing END-DATA: matters, since a file without it is reported as cut short.
        test::WriteBytes(dir.filePath(name), "SETUP:\t0\t50\nCURVE:\tGR\n10\t1\n20\t2\nEND-DATA:\n");
        return dir.filePath(name);
    }
    // The sample borehole compiled with the sample design into a log file.
    QString writeCompiledLog(const QString &name)
    {
        // Reads BH-101.ldat8 from the temporary folder, so the caller must have copied that sample
        // there first.
        std::unique_ptr<TWRDataModule> data;
        EXPECT_TRUE(LoadDataFile(dir.filePath(QStringLiteral("BH-101.ldat8")), data));
        TldBaseList list;
        EXPECT_TRUE(list.LoadFromXMLFile(design));
        // The compiler is given the filter's address, so the filter is declared ahead of it and
        // outlives it.
        TTimeDateFilter filter;
        TWRCompiler compiler(*data, list, QStringLiteral("BH-101.ldat8"), &filter);
        EXPECT_TRUE(compiler.Process());
        EXPECT_TRUE(compiler.SaveToFile(dir.filePath(name)));
        return dir.filePath(name);
    }
    // Delivers waiting deletions before it looks, so pages that were closed but not yet deleted
    // are not counted.
    QList<TPageForm *> pages(TPage kind) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->FindAllForms(kind);
    }
    // Gives the front editor, or null when none is open; after a second file is opened it means
    // the newer page.
    TDataEditorFrm *editor() const { return dynamic_cast<TDataEditorFrm *>(window->FindForm(TPage::pEditor)); }
    QStringList pageCaptions(const TDataEditorFrm *page) const
    {
        QStringList captions;
        for (int i = 0; i < page->Model().PageCount(); ++i)
            captions << page->Model().Page(i).Caption;
        return captions;
    }
    // Lists the tabs from left to right as kind numbers: 0 is the data editor, 1 the vertical
    // designer and 3 the log viewer. Floating pages do not appear.
    QStringList tabKinds() const
    {
        QStringList kinds;
        for (int i = 0; i < window->MainPc->count(); ++i)
            kinds << QString::number(int(static_cast<TPageForm *>(window->MainPc->widget(i))->Kind()));
        return kinds;
    }
    TPage activeKind() const
    {
        // The placeholder's kind stands for no active page, because FindActiveForm does not report
        // a horizontal designer.
        TPage kind = TPage::pHorzDesigner;
        window->FindActiveForm(&kind);
        return kind;
    }
    // The arguments and the flag are set before the window is first shown, and events are run
    // after it, so the start pages are there on return. A failed wait ends only this helper, not
    // the test that called it.
    void start(const QStringList &arguments)
    {
        window->CommandLine = arguments;
        window->ArrangeStartPages = true;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
    }

    // Declared first and so destroyed last: the folder outlives the settings and the window that
    // use its files.
    QTemporaryDir dir;
    test::ScopedSettings settings;
    TPageFactory savedPages[PageKindCount];
    TTemplateBuilder savedBuilder;
    TBatchDialog savedBatch;
    QStringList batches;
    QString design;
    std::unique_ptr<TWr8MainFrm> window;
};

// ---- Opening by extension ---------------------------------------------------------

TEST_F(Openers, EachExtensionOpensItsPageAndAnswersItsCode)
{
    // The compiled log on the next line is made from this copy.
    copySample(QStringLiteral("BH-101.ldat8"));
    const QString log = writeCompiledLog(QStringLiteral("BH-101.WRT8"));
    // A folder with a data file's extension: the name alone, or the mere existence of the path,
    // must not be enough to open it.
    QDir(dir.path()).mkdir(QStringLiteral("folder.ldat8"));
    test::WriteBytes(dir.filePath(QStringLiteral("x.txt")), "text");
    // The files are written while the table is built, so all of them exist before the first one is
    // opened.
    const struct {
        const char *Name;
        QString File;
        int Result;
        TPage Kind;           // the kind of page that opens; pHorzDesigner: none
        const char *Caption;  // of the page that opened
    } cases[] = {
        {"a data file in capitals", copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("BH-102.LDAT8")),
         IPageShell::orDataFile, TPage::pEditor, "Data - BH-102"},
        {"a template", writeTemplate(QStringLiteral("tmplt.ldat8x")), IPageShell::orTemplate, TPage::pEditor,
         "Data - untitled"},
        {"a design", design, IPageShell::orDesign, TPage::pVertDesigner, nullptr},
        {"a compiled log", log, IPageShell::orLog, TPage::pViewer, "View - BH-101"},
        {"a batch file", copySample(QStringLiteral("BH-101.btc8")), IPageShell::orBatch, TPage::pHorzDesigner,
         nullptr},
        {"a text file", dir.filePath(QStringLiteral("x.txt")), IPageShell::orNothing, TPage::pHorzDesigner, nullptr},
        {"a missing file", dir.filePath(QStringLiteral("missing.ldat8")), IPageShell::orNothing,
         TPage::pHorzDesigner, nullptr},
        {"a folder", dir.filePath(QStringLiteral("folder.ldat8")), IPageShell::orNothing, TPage::pHorzDesigner,
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The window is kept for all rows and its pages pile up, so a row that opens nothing is
        // checked against the count just before it.
        const int before = window->WindowCount();
        // Without queued answers, any unexpected question is recorded and fails the check at the
        // end of the loop.
        test::ScopedScriptedMessages scripted;
        EXPECT_EQ(window->OpenAnyFile(c.File), c.Result);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The horizontal designer is not opened by any of these files, so its kind marks the rows
        // that make no page.
        if (c.Kind == TPage::pHorzDesigner) {
            EXPECT_EQ(window->WindowCount(), before);
            continue;
        }
        TPageForm *page = window->FindForm(c.Kind);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(window->MainPc->currentWidget(), page);
        // A null caption means that the row does not state one.
        if (c.Caption) {
            EXPECT_EQ(page->Caption(), c.Caption);
        }
        EXPECT_FALSE(page->Modified());
        EXPECT_TRUE(scripted->Seen.isEmpty());
    }
    // The list is compared whole: only the batch row may have reached the batch dialog.
    EXPECT_EQ(batches, QStringList{dir.filePath(QStringLiteral("BH-101.btc8"))});
    auto *designer = dynamic_cast<TLogDesignVertFrm *>(window->FindForm(TPage::pVertDesigner));
    EXPECT_EQ(designer->Filename(), design);
    auto *viewer = dynamic_cast<TLogViewerFrm *>(window->FindForm(TPage::pViewer));
    EXPECT_EQ(viewer->Filename(), log);
    // The data file spelt in capitals is the file Save writes to.
    TDataEditorFrm *capitals = nullptr;
    // The template's editor opened later and is in front, so FindForm would give the wrong page;
    // the caption finds the right one.
    for (TPageForm *page : pages(TPage::pEditor))
        if (page->Caption() == QStringLiteral("Data - BH-102"))
            capitals = dynamic_cast<TDataEditorFrm *>(page);
    ASSERT_NE(capitals, nullptr);
    EXPECT_EQ(capitals->GetFilename(), dir.filePath(QStringLiteral("BH-102.LDAT8")));
}

TEST_F(Openers, APreviousVersionFileConvertsAndYesSavesBesideIt)
{
    const QString old = writeOldDataFile(QStringLiteral("BH1.dat"));
    test::ScopedScriptedMessages scripted;
    // Answers for the status window's questions; the plain message boxes take theirs from a
    // separate list, Answers.
    scripted->WindowAnswers = {mrYes};
    EXPECT_EQ(window->OpenAnyFile(old), IPageShell::orOldDataFile);
    ASSERT_EQ(scripted->Windows.size(), 1);
    EXPECT_EQ(scripted->Windows[0].MemoText.trimmed(),
              "This file has been converted to a Welmora format. Do you want to save it now?");
    TDataEditorFrm *page = editor();
    ASSERT_NE(page, nullptr);
    const QString converted = dir.filePath(QStringLiteral("BH1.ldat8"));
    // The third status panel shows the path the page saves to: BH1.dat becomes BH1.ldat8 in the
    // same folder.
    EXPECT_EQ(page->StatusPanels[2]->text(), converted);
    EXPECT_TRUE(QFileInfo::exists(converted)) << "Yes saves the converted file beside the old one";
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(page->Caption(), "Data - BH1");

    // Converted again, the file the first Yes wrote is not the new page's: it
    // stays, and the page is saved under the next free number, said.
    const QByteArray first = test::ReadBytes(converted);
    // BH1.ldat8 is taken by now, so this Yes must lead to "BH1 (2).ldat8".
    scripted->WindowAnswers = {mrYes};
    EXPECT_EQ(window->OpenAnyFile(old), IPageShell::orOldDataFile);
    page = editor();
    EXPECT_EQ(page->GetFilename(), dir.filePath(QStringLiteral("BH1 (2).ldat8")));
    EXPECT_FALSE(page->Modified());
    // The bytes are compared as well, since a file that is still there could have been written
    // over.
    EXPECT_EQ(test::ReadBytes(converted), first);
    // The new number is told in a message box, which is why it is in Seen and not in Windows.
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Title, "Numbered File Name");

    // No keeps the page modified, with the same future path.
    scripted->WindowAnswers = {mrNo};
    const QString other = writeOldDataFile(QStringLiteral("BH2.dat"));
    EXPECT_EQ(window->OpenAnyFile(other), IPageShell::orOldDataFile);
    page = editor();
    // After No the path is only a proposal: the panel shows it, but no file exists under it.
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(page->StatusPanels[2]->text(), dir.filePath(QStringLiteral("BH2.ldat8")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("BH2.ldat8"))));
}

// A file that does not load says why and leaves no page behind; one cut in half
// opens with what it holds after a warning naming its last line.
TEST_F(Openers, AFileThatDoesNotLoadLeavesNoPageAndACutOneSaysSo)
{
    const struct {
        const char *Name;
        const char *File;
        QByteArray Bytes;
        TPage Kind;
        QString Said;      // the first message, the file's path for %1
        bool PageStays;
    } cases[] = {
        {"a previous-version file without SETUP:", "nosetup.dat", "CURVE:\tGR\n10\t1\nEND-DATA:\n", TPage::pEditor,
         QStringLiteral("Loading the file \"%1\" failed.\r\nNo SETUP: command was found."), false},
        {"a previous-version file cut in half", "cut.dat", "SETUP:\t0\t50\nCURVE:\tGR\n10\t1\n20", TPage::pEditor,
         QStringLiteral("The file \"%1\" is cut short: it ends inside the command \"CURVE:\" of line 2, before its "
                        "\"END-DATA:\". Its last line, line 4, reads \"20\". What it holds up to there is read."),
         true},
        {"a compiled log that is none", "broken.WRT8", "not a log", TPage::pViewer, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QLatin1String(c.File));
        test::WriteBytes(file, c.Bytes);
        // Counted anew for each row, because the page of the cut file stays open for the row after
        // it.
        const int before = pages(c.Kind).size();
        const int tabs = window->MainPc->count();
        // Nobody answers: the warning is read, the save question gets No.
        test::ScopedScriptedMessages scripted;
        window->OpenAnyFile(file);
        QStringList said;
        // Message boxes are collected first and status window texts after them. So said[0] is the
        // first box if there was one, and the last entry is the save question when a file was
        // converted.
        for (const TMessageRequest &box : scripted->Seen)
            said << box.Text;
        for (const TStatusWindowMessage &w : scripted->Windows)
            said << w.MemoText.trimmed();
        ASSERT_FALSE(said.isEmpty()) << "a failure is never silent";
        // An empty text means that only the presence of a message is checked, not its wording.
        if (!c.Said.isEmpty()) {
            EXPECT_EQ(said[0], c.Said.arg(file));
        }
        EXPECT_EQ(pages(c.Kind).size(), before + (c.PageStays ? 1 : 0));
        EXPECT_EQ(window->MainPc->count(), tabs + (c.PageStays ? 1 : 0));
        if (c.PageStays) {
            TDataEditorFrm *page = editor();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(pageCaptions(page), QStringList{"GR"});
            // Cells takes the column first, and row 1 is the first data row: column 1 of the row
            // at depth 10 holds the value 1.
            EXPECT_EQ(page->Model().Grid(0).Cells(1, 1), "1");
            // The save question got No, so the converted data is still unsaved.
            EXPECT_TRUE(page->Modified());
            EXPECT_EQ(said.last(), "This file has been converted to a Welmora format. Do you want to save it now?");
        }
    }
}

// ---- Duplicates and empty editors --------------------------------------------------

TEST_F(Openers, AFileAlreadyShownIsAskedAboutAndNoOpensNothing)
{
    const QString file = copySample(QStringLiteral("BH-101.ldat8"));
    // The first opening comes before the script and must need no answer.
    ASSERT_EQ(window->OpenAnyFile(file), IPageShell::orDataFile);
    test::ScopedScriptedMessages scripted;
    // One answer for each of the two further openings: No for the next one, Yes for the one after.
    scripted->Answers = {TMessageAnswer{mrNo}, TMessageAnswer{mrYes}};
    // The code tells what kind of file it was, not whether a page opened: it is the same after No.
    EXPECT_EQ(window->OpenAnyFile(file), IPageShell::orDataFile);
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Text, "This data file [BH-101.ldat8] is already open. Do you want to continue?");
    EXPECT_EQ(scripted->Seen[0].Buttons, mbYesNo);
    EXPECT_EQ(pages(TPage::pEditor).size(), 1) << "No makes no page";
    window->OpenAnyFile(file);
    EXPECT_EQ(pages(TPage::pEditor).size(), 2) << "Yes opens it again";

    // A project-database borehole matches by its name alone.
    auto *borehole = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
    // Here the source is a folder, a dollar sign and the borehole's name. The check below finds it
    // as "bh7", so letter case does not matter, and the message shows the name as the page holds
    // it.
    borehole->SetDataSource(dir.path() + QStringLiteral("$BH7"));
    scripted->Answers = {TMessageAnswer{mrNo}};
    EXPECT_FALSE(window->CheckForDuplicateDataFile(QStringLiteral("bh7")));
    EXPECT_EQ(scripted->Seen.last().Text, "This data file [BH7] is already open. Do you want to continue?");
    // True means go on. Nothing of that name is open, so no question is asked and no answer is
    // queued.
    EXPECT_TRUE(window->CheckForDuplicateDataFile(QStringLiteral("BH8")));
}

TEST_F(Openers, OnlyUntitledUnmodifiedEditorsWithoutDataAreClosedAsEmpty)
{
    // Each row puts a fresh editor into one state and says whether CloseEmptyEditor should take
    // it. The last three differ from a new page in one point each, and any one of them is enough
    // to keep it.
    const struct {
        const char *Name;
        std::function<void(TDataEditorFrm &)> Make;
        bool Closed;
    } cases[] = {
        {"new", [](TDataEditorFrm &) {}, true},
        {"made from a design",
         [](TDataEditorFrm &p) { p.ShowTemplate(FakeTemplate(TldBaseList())); }, true},
        {"modified", [](TDataEditorFrm &p) { p.SetModified(true); }, false},
        {"with a source", [this](TDataEditorFrm &p) { p.SetDataSource(dir.filePath(QStringLiteral("a.ldat8"))); },
         false},
        {"holding a data set", [](TDataEditorFrm &p) { p.Model().WrData = std::make_unique<TWRDataModule>(); },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        c.Make(*page);
        // The page may be deleted by the call under test, so from here on only this pointer is
        // used.
        QPointer<TPageForm> watch(page);
        window->CloseEmptyEditor();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(watch.isNull(), c.Closed);
        if (watch) {
            // A page that was kept is closed before the next row. Clearing its flag first avoids a
            // save question.
            watch->SetModified(false);
            watch->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// While a file is read into a fresh page, everything that could close, replace or
// free that page asks for it from inside the read (as a request let in by the
// read's event run would): the read ends with its page whole and shown, the
// closes follow once no job runs, and the page empty while read is no empty
// editor.
TEST_F(Openers, APageAJobReadsIntoIsNeitherClosedNorReplacedNorFreed)
{
    // Makes a request from inside a running read. The status window calls Sync on its view while
    // it works, and the first call during a visible operation runs the given function.
    class TAskDuringTheRead final : public IZaruroView {
    public:
        explicit TAskDuringTheRead(std::function<void()> ask) : fAsk(std::move(ask)) {}
        void Sync() override
        {
            // The function is taken out before it is run, so a Sync that it causes itself cannot
            // start it a second time.
            if (fAsk && StatusWindow() && StatusWindow()->InOperation() && StatusWindow()->Visible())
                std::exchange(fAsk, nullptr)();
        }

    private:
        std::function<void()> fAsk;
    };
    const QString file = copySample(QStringLiteral("BH-101.ldat8"));
    const QString other = copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("other.ldat8"));
    // Roads 0 to 3 ask for the page to be closed in different ways; road 4 asks it to read another
    // file in place of the first.
    for (int road = 0; road < 5; ++road) {
        SCOPED_TRACE(road);
        auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        QPointer<TPageForm> watch(page);
        // The view holds references to this round's variables, so it is taken off again right
        // after the read.
        StatusWindow()->SetView(std::make_unique<TAskDuringTheRead>([&] {
            switch (road) {
            case 0: window->CloseEmptyEditor(); break;
            case 1: page->close(); break;
            case 2: window->RemoveEditor(page); break;
            case 3: window->CloseAll(TPage::pEditor, false); break;
            default: page->OpenDataFile(true, other, false); break;
            }
        }));
        page->OpenDataFile(true, file, false);
        StatusWindow()->SetView(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Stops here if the page was freed, because the checks below use the plain pointer.
        ASSERT_TRUE(watch);
        EXPECT_TRUE(window->FindAllForms(TPage::pEditor).contains(page));
        // Still the first file: on road 4 the request to open the other one has not replaced it.
        EXPECT_EQ(page->DataSource(), file);
        // A page cut off in mid-read would have fewer tables.
        EXPECT_GT(page->Model().PageCount(), 5);
        // What asked for a close gets it now.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Roads 1 to 3 wanted the page closed, and that happens now. On road 0 it is no longer an
        // empty editor, and on road 4 no close was asked for, so it stays.
        EXPECT_EQ(watch.isNull(), road >= 1 && road <= 3);
        if (watch) {
            // Closes a page that was kept, so the next round starts without it.
            watch->close();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// ---- New data from a design ------------------------------------------------------------

TEST_F(Openers, NewFromTheDesignOpensItsTemplateOrBuildsOne)
{
    test::ScopedScriptedMessages scripted;
    // Without a template beside it, the design's tables, untitled and unmodified.
    window->CreateNewDataFile_Execute();
    TDataEditorFrm *page = editor();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pageCaptions(page), (QStringList{"GR", "Edit-Text"}));
    EXPECT_EQ(page->Caption(), "Data - untitled");
    EXPECT_FALSE(page->Modified());
    // The tables are only in the page's grids so far; it holds no data set of its own yet.
    EXPECT_EQ(page->DataSet(), nullptr);

    // The template beside the design; the empty editor made before goes.
    writeTemplate(QStringLiteral("sample-log.LDAT8X"));
    // The template has the design's base name, sample-log, and the template extension; the
    // capitals must not keep it from being found.
    window->CreateNewDataFile_Execute();
    ASSERT_EQ(pages(TPage::pEditor).size(), 1);
    page = editor();
    EXPECT_EQ(page->Caption(), "Data - untitled");
    // More than the two tables of FakeTemplate, so the template file was used and not the builder.
    EXPECT_GT(page->Model().PageCount(), 2);
    EXPECT_NE(page->DataSet(), nullptr);
    EXPECT_TRUE(scripted->Windows.isEmpty());

    // A design that cannot be read.
    settings->DesignFile = dir.filePath(QStringLiteral("gone.ldfx8"));
    window->CreateNewDataFile_Execute();
    ASSERT_EQ(scripted->Windows.size(), 1);
    EXPECT_EQ(scripted->Windows[0].MemoText.trimmed(),
              "Unable to create new data file. Missing LogDesign [" + settings->DesignFile + "].");
    // The failure makes no page and leaves the editor from the step before open.
    EXPECT_EQ(pages(TPage::pEditor).size(), 1);
}

TEST_F(Openers, UpdateTemplateAddsTheMissingTablesAndKeepsTypedEdits)
{
    // The update takes its tables from the design of an open designer page, so one is opened
    // first.
    window->CreatePage(TPage::pVertDesigner, false);
    const QString file = copySample(QStringLiteral("BH-101.ldat8"));
    window->OpenAnyFile(file);
    TDataEditorFrm *page = editor();
    ASSERT_NE(page, nullptr);
    const int before = page->Model().PageCount();
    // The sample must lack this table, or finding it after the update would prove nothing.
    ASSERT_FALSE(pageCaptions(page).contains("GR"));
    TBaseGridModel &first = page->Model().Grid(0);
    // Typed into the grid only and not yet saved into the data set, so the update has to carry a
    // pending edit over.
    first.setData(first.index(0, 1), QStringLiteral("4242"), Qt::EditRole);
    const QString firstCaption = page->Model().Page(0).Caption;

    window->UpdateTemplate(page);
    EXPECT_TRUE(page->Modified());
    EXPECT_TRUE(pageCaptions(page).contains("GR"));
    EXPECT_GT(page->Model().PageCount(), before);
    // Moves the contents of the grids into the data set, which is what the next check reads.
    page->SaveEditor();
    EXPECT_TRUE(static_cast<TEditList *>(page->DataSet()->FindDataList(QString(), TWRDataSet{wrText}))
                    ->FindVar(QStringLiteral("Driller")));
    // The page is looked up by caption and kind, because the added tables may have changed its
    // position.
    const int index = page->Model().FindDataPage(firstCaption, page->Model().Page(0).Kind);
    ASSERT_GE(index, 0);
    // The same cell as in the edit above: index takes row then column, counted from 0, while Cells
    // takes column then row, with its first data row at 1. So index(0, 1) is Cells(1, 1).
    EXPECT_EQ(page->Model().Grid(index).Cells(1, 1), "4242") << "an edit typed before the update stays";

    // Nothing missing: nothing changes.
    page->SetModified(false);
    // The flag was just cleared, so it shows whether this second update touched the page.
    window->UpdateTemplate(page);
    EXPECT_FALSE(page->Modified());
}

// The tables of a data set as kind and name, in order.
QStringList tablesOf(const TWRDataModule &data)
{
    // The kind is part of each entry, so tables of the same name but different kinds stay
    // distinct.
    QStringList tables;
    for (int i = 0; i < data.Count(); ++i)
        tables << QStringLiteral("%1 %2").arg(int(data.Items(i)->TableType())).arg(data.Items(i)->TableName);
    return tables;
}

TEST_F(Openers, TheDataEditorsOwnBuilderGivesTheDesignsTables)
{
    // SetUp kept the data editor's builder here when it put FakeTemplate in its place. TearDown
    // registers the same one again.
    RegisterTemplateBuilder(savedBuilder);
    TldBaseList list;
    ASSERT_TRUE(list.LoadFromXMLFile(design));
    const std::unique_ptr<TWRDataModule> expected = DataSetFromDesign(list);
    // With an empty list the loops below would check nothing and pass.
    ASSERT_GT(expected->Count(), 0);

    // New from the design: its tables, untitled and unmodified.
    window->CreateNewDataFile_Execute();
    TDataEditorFrm *page = editor();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption(), "Data - untitled");
    EXPECT_FALSE(page->Modified());
    // A page made from a design holds no data set until its grids are saved into one, so this must
    // come before DataSet() is read.
    page->SaveEditor();
    QStringList made = tablesOf(*page->DataSet());
    // Looks for each expected table instead of comparing the lists, so extra tables and another
    // order are allowed.
    for (const QString &table : tablesOf(*expected))
        EXPECT_TRUE(made.contains(table)) << table.toStdString();
    // Saving into the data set is not saving to a file; clearing the flag lets the page close
    // without a question.
    page->SetModified(false);
    page->close();

    // Update from the open design: an empty data file gains every table.
    window->CreatePage(TPage::pVertDesigner, false);
    // A data set without tables, so whatever the page holds after the update came from the design.
    auto blank = std::make_unique<TWRDataModule>();
    SaveDataFile(dir.filePath(QStringLiteral("blank.ldat8")), blank.get());
    window->OpenAnyFile(dir.filePath(QStringLiteral("blank.ldat8")));
    page = editor();
    ASSERT_EQ(page->Model().PageCount(), 0);
    window->UpdateTemplate(page);
    EXPECT_TRUE(page->Modified());
    page->SaveEditor();
    made = tablesOf(*page->DataSet());
    for (const QString &table : tablesOf(*expected))
        EXPECT_TRUE(made.contains(table)) << table.toStdString();
    page->SetModified(false);

    // The default pages of a start: the designer shows the last design, the
    // new data file its tables.
    window.reset();
    // Delivers what the old window left waiting before a new one is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = std::make_unique<TWr8MainFrm>();
    // No arguments: the window opens its default pages, a designer and a new data file.
    start({});
    auto *designer = dynamic_cast<TLogDesignVertFrm *>(window->FindForm(TPage::pVertDesigner));
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->Filename(), design);
    page = editor();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Modified());
    page->SaveEditor();
    made = tablesOf(*page->DataSet());
    for (const QString &table : tablesOf(*expected))
        EXPECT_TRUE(made.contains(table)) << table.toStdString();
}

TEST_F(Openers, NamesListTheEditorsTablesWithPendingEdits)
{
    window->CreateNewDataFile_Execute();
    TDataEditorFrm *page = editor();
    ASSERT_NE(page, nullptr);
    // A table's page is found by its caption and kind together.
    const int texts = page->Model().FindDataPage(QStringLiteral("Edit-Text"), wrText);
    ASSERT_GE(texts, 0);
    TBaseGridModel &grid = page->Model().Grid(texts);
    // The entry renamed in the grid; the page holds no data set until asked.
    ASSERT_EQ(grid.Cells(0, 1), "Driller");
    // Row 0, column 0 here is the cell read as Cells(0, 1) above. The new name is only in the
    // grid.
    grid.setData(grid.index(0, 0), QStringLiteral("Logged by"), Qt::EditRole);
    ASSERT_EQ(page->DataSet(), nullptr);
    // The changed name is returned although no data set existed a line earlier, so the window must
    // take pending edits into account.
    EXPECT_EQ(window->GetDataNames(wrText), QStringList{"Logged by"});
    EXPECT_EQ(window->GetDataNames(wrPoint), QStringList{"GR"});
    // Renaming the entry leaves its group as it was.
    EXPECT_EQ(window->GetGroupNames(wrText), QStringList{"Edit-Text"});
}

// ---- The command line ------------------------------------------------------------------

TEST_F(Openers, ADataFileArgumentLeavesTheDesignerFirstAndTheEditorActive)
{
    // The designer's tab comes first even though only a data file was asked for, but the file's
    // editor is the active page.
    start({copySample(QStringLiteral("BH-101.ldat8"))});
    EXPECT_EQ(tabKinds(), (QStringList{"1", "0"}));
    EXPECT_EQ(activeKind(), TPage::pEditor);
    TDataEditorFrm *page = editor();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption(), "Data - BH-101");
    // Turns to the second table for the picture; the events are run so that it is drawn before the
    // screenshot.
    page->pcEdit->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(test::SaveScreenshot(window.get(), QStringLiteral("opened-from-command-line")).isEmpty());
}

TEST_F(Openers, StartArgumentsAndTheirPages)
{
    // The words DESIGN and LOG in the arguments are replaced in the loop by the paths of the real
    // files. Each row expects the designer's tab first and the editor's second; a log adds a
    // viewer behind them.
    const struct {
        const char *Name;
        QStringList Arguments;
        QStringList Tabs;     // page kinds in tab order
        TPage Active;
        const char *Error;    // the error window's text; empty for none
    } cases[] = {
        {"no argument", {}, {"1", "0"}, TPage::pEditor, ""},
        {"-Embedding", {QStringLiteral("-Embedding")}, {"1", "0"}, TPage::pEditor, ""},
        {"the project switch", {QStringLiteral("-Project"), QStringLiteral("/nowhere")}, {"1", "0"}, TPage::pEditor,
         ""},
        {"a missing file", {QStringLiteral("nothere.ldat8")}, {"1", "0"}, TPage::pEditor,
         "The file [nothere.ldat8] cannot be found or is of the wrong type."},
        {"a design", {QStringLiteral("DESIGN")}, {"1", "0"}, TPage::pVertDesigner, ""},
        {"a compiled log", {QStringLiteral("LOG")}, {"1", "0", "3"}, TPage::pViewer, ""},
    };
    // Needed by the compiled log below, which is made from this copy.
    copySample(QStringLiteral("BH-101.ldat8"));
    const QString log = writeCompiledLog(QStringLiteral("start.wrt8"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row needs a first start of its own, so the window and its waiting deletions go
        // before the next one is built.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = std::make_unique<TWr8MainFrm>();
        QStringList arguments = c.Arguments;
        // value(0) gives an empty string for an empty list, so the row without arguments passes
        // through both checks.
        if (arguments.value(0) == QStringLiteral("DESIGN"))
            arguments[0] = design;
        if (arguments.value(0) == QStringLiteral("LOG"))
            arguments[0] = log;
        test::ScopedScriptedMessages scripted;
        start(arguments);
        EXPECT_EQ(tabKinds(), c.Tabs);
        EXPECT_EQ(activeKind(), c.Active);
        // Whatever the argument, an untitled editor with the design's tables is there, also when
        // another page is active.
        TDataEditorFrm *page = editor();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(pageCaptions(page), (QStringList{"GR", "Edit-Text"}));
        EXPECT_EQ(page->Caption(), "Data - untitled");
        EXPECT_FALSE(page->Modified());
        // True when the text is not empty, as this looks at its first character.
        if (*c.Error) {
            ASSERT_EQ(scripted->Windows.size(), 1);
            EXPECT_EQ(scripted->Windows[0].MemoText.trimmed(), c.Error);
        } else {
            EXPECT_TRUE(scripted->Windows.isEmpty());
        }
    }
}

TEST_F(Openers, APathForwardedByALaterStartOpensHere)
{
    // The default pages are opened first, so that an empty editor is there to be replaced.
    start({});
    const QString file = copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("forwarded.ldat8"));
    // Takes the same road as a path given at the start, but into a window that is already running.
    window->ArgumentForwarded(file);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<TPageForm *> editors = pages(TPage::pEditor);
    ASSERT_EQ(editors.size(), 1) << "the empty editor of the default pages gives way";
    EXPECT_EQ(editors[0]->Caption(), "Data - forwarded");
    EXPECT_EQ(window->MainPc->currentWidget(), editors[0]);
}

TEST_F(Openers, TheRecentDataFilesOpenThroughTheOpeners)
{
    const QString a = copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("a.ldat8"));
    const QString b = copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("b.ldat8"));
    // The last file noted comes first: b is entry 0 and a entry 1, so index 1 opens a. Opening it
    // moves a to entry 0.
    settings->WrDatHistory->NoteFile(a);
    settings->WrDatHistory->NoteFile(b);
    window->OpenRecentLogDataFile(1);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->Caption(), "Data - a");
    EXPECT_EQ(settings->WrDatHistory->Strings(0), a);
    // The list has two entries; an index beyond them opens nothing.
    window->OpenRecentLogDataFile(7);
    EXPECT_EQ(pages(TPage::pEditor).size(), 1);
}

TEST_F(Openers, TheTreeOpensItsSelectedFilesThroughTheOpeners)
{
    copySample(QStringLiteral("BH-101.ldat8"));
    // Fills the project tree from the folder, which holds one data file and the design.
    window->SetProjectFolder(dir.path());
    QTreeWidgetItem *data = window->DataFilesSection->child(0);
    QTreeWidgetItem *designItem = window->LDSection->child(0);
    // A missing item would be null, and the lines below use both.
    ASSERT_TRUE(data && designItem);
    data->setSelected(true);
    designItem->setSelected(true);
    // One menu command opens both selected files, each in the page for its kind.
    window->PMOpenMnu->trigger();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->Caption(), "Data - BH-101");
    auto *designer = dynamic_cast<TLogDesignVertFrm *>(window->FindForm(TPage::pVertDesigner));
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->Filename(), design);

    // A double click on the selected item opens it; the answer to opening it again is No.
    test::ScopedScriptedMessages scripted;
    scripted->Answers = {TMessageAnswer{mrNo}};
    // Only the data file stays selected, so the double click cannot open the design as well.
    designItem->setSelected(false);
    // The signal is sent directly instead of clicking on the tree. The question it leads to shows
    // that this road passes the duplicate check too.
    emit window->ProjectTree->itemDoubleClicked(data, 0);
    EXPECT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(pages(TPage::pEditor).size(), 1);
}

TEST_F(Openers, PageSetupOfAnEditorIsTheDesignersWhenOneIsOpen)
{
    auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
    // The driver gives up after half a second without a dialog; on a loaded machine
    // that can be much later by the clock, so wait until it has run, not a fixed time.
    auto ran = std::make_shared<bool>(false);
    // The flags are shared with the callback, which could still run after a failed wait has ended
    // the test; plain local variables would be gone by then.
    auto sawDialog = std::make_shared<bool>(false);
    test::DriveNextModal(
        [ran, sawDialog](QWidget *dialog) {
            *sawDialog = qobject_cast<QDialog *>(dialog) != nullptr;
            *ran = true;
        },
        QString(), 500);
    page->NamedAction(QStringLiteral("cmdPageSetup"))->trigger();
    // Waits for the flag, up to a minute, and goes on as soon as the driver has run.
    ASSERT_TRUE(QTest::qWaitFor([ran] { return *ran; }, 60000));
    EXPECT_FALSE(*sawDialog) << "without a designer nothing happens";

    // The page setup may run the event loop before its dialog shows (the printers
    // are asked for first), so the driver waits as long as the test does.
    auto shown = std::make_shared<bool>(false);
    *ran = false;
    // The same command now has a designer whose page setup it can show.
    window->CreatePage(TPage::pVertDesigner, false);
    // The driver is set up before the trigger, because a modal dialog would keep the test from
    // reaching any line after it.
    test::DriveNextModal(
        [ran, shown](QWidget *dialog) {
            *shown = qobject_cast<QDialog *>(dialog) != nullptr;
            *ran = true;
        },
        QString(), 60000);
    page->NamedAction(QStringLiteral("cmdPageSetup"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([ran] { return *ran; }, 60000));
    // What counts is that the widget the driver met was a dialog; its contents are not checked.
    EXPECT_TRUE(*shown);
}

// ---- Drops ---------------------------------------------------------------------------------

TEST_F(Openers, DroppedFilesOpenInOrderAndTextIsRefused)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString data = copySample(QStringLiteral("BH-101.ldat8"));
    const QString log = writeCompiledLog(QStringLiteral("dropped.wrt8"));
    QMimeData files;
    // The order of the addresses is the order of opening: data file, design, log.
    files.setUrls({QUrl::fromLocalFile(data), QUrl::fromLocalFile(design), QUrl::fromLocalFile(log)});
    const QPoint at = window->rect().center();
    // The drag events are made by hand and sent straight to the window, so no mouse or real drag
    // is needed.
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Each opened page went to the front of the page order in turn.
    QStringList order;
    for (TPageForm *page : window->FormOrder())
        order << QString::number(int(page->Kind()));
    // The front page comes first, so the order is the reverse of the drop: log 3, design 1, data
    // file 0.
    EXPECT_EQ(order, (QStringList{"3", "1", "0"}));
    EXPECT_EQ(editor()->Caption(), "Data - BH-101");

    QMimeData text;
    // The text is the path of an existing data file. It is refused all the same, because only file
    // addresses count.
    text.setText(data);
    QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
    QDropEvent textDrop(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &textDrop);
    EXPECT_FALSE(textDrop.isAccepted());
    // Still the three pages of the first drop.
    EXPECT_EQ(window->WindowCount(), 3);
}

// While a job runs the window takes no drop: the window system refuses one on
// a window the job's modal status window blocks, and one that arrives by another
// road is refused the same way. Nothing opens after the job.
TEST_F(Openers, FilesDroppedWhileAJobRunsAreRefused)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString data = copySample(QStringLiteral("BH-101.ldat8"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(data)});
    const QPoint at = window->rect().center();
    const int before = window->WindowCount();
    // Stands for a running job until EndJob below; the two calls must stay paired, or later tests
    // would run inside a job.
    BeginJob();
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The move is checked on its own, since accepting it would show the user that a drop is
    // possible.
    QDragMoveEvent move(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EndJob();
    // Several rounds of events give anything that was put off until the end of the job a chance to
    // open.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window->WindowCount(), before);
    // The drop was refused outright and not kept for later, so no request is waiting.
    EXPECT_EQ(HeldRequestCount(), 0);
}

} // namespace
} // namespace wm
