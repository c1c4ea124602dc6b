// The data editor's compile commands in the main window: a data file opened in
// an editor, the design from the open designer or the settings, "Log Settings",
// and the viewer pages the compiled logs open in.
#include "window_road_fixture.h"
#include "app/ui/design_for_compile.h"
#include "app/ui/viewer_handover.h"
#include "app/ui/wr8_main_frm.h"
#include "compile/compile_builders.h"
#include "compile/lv_header.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/project_db_service.h"
#include "one_borehole_db.h"
#include "projectdb/projectdb_service.h"
#include "terrafold_fixture.h"
#include "dataeditor/ui/data_editor_compile_commands.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/tmplt.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "designer/ui/log_design_vert_frm.h"
#include "foundation/dn_text.h"
#include "foundation/ui/edit_text_dialog.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/image_list_module.h"
#include "foundation/zaruro.h"
#include "logview/log_fixture.h"
#include "logview/btc8_list.h"
#include "logview/document_handover.h"
#include "logview/ui/batch_dialogs.h"
#include "logview/ui/log_setting_frm.h"
#include "logview/ui/log_viewer_frm.h"
#include "app/ui/horz_design_frm.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/zaruro_frm.h"
#include "exchange/common/ui/exchange_registration.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "logview/ui/export_dialogs.h"

#include "job_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QMenu>
#include <QTreeWidget>
#include <QTest>
#include <QProgressBar>

namespace wm::test {
namespace {

using CompileCommands = TWindowRoad;

TEST_F(CompileCommands, CtrlLCompilesIntoNumberedViewersAndCancelCompilesNothing)
{
    TDataEditorFrm *editor = openEditor(dataFile);
    ASSERT_NE(editor, nullptr);
    // The answer is arranged before the key, since the key press does not return until the modal
    // dialog has closed. The callback runs while the form is open and is the place to look at its
    // labels.
    answerLogSettings(true, [editor](TLogSettingFrm &form) {
        // The data set the command saved from the grids just now.
        const TWRDataModule &data = *editor->Model().WrData;
        EXPECT_EQ(form.MinDepthLbl->text(), QStringLiteral("Minimum Depth: ") + FloatToStrDec(data.MinDepth(), 9));
        EXPECT_EQ(form.MaxDepthLbl->text(), QStringLiteral("Maximum Depth: ") + FloatToStrDec(data.MaxDepth(), 9));
        EXPECT_FALSE(form.MinDepthLbl->isHidden());
        // The save of the grids is over and nothing runs while the dialog shows.
        EXPECT_FALSE(StatusWindow()->Visible());
    });
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(viewers().size(), 1);
    TLogViewerFrm *first = viewers()[0];
    // The number belongs to the data's name. BH-101 compiled twice gives (1) and then (2), while
    // the untitled editor at the end starts again at (1), even though it is the third viewer.
    EXPECT_EQ(tabOf(first), QStringLiteral("View - BH-101 (1)"));
    EXPECT_EQ(first->Panels[1]->text(), QStringLiteral("Modified"));
    // No file holds the log yet: Save asks where to write it.
    messages->FileAnswers << TFileDialogAnswer{};
    // The default answer names no file, which stands for a cancelled dialog. The log therefore
    // stays modified, and one recorded dialog shows that Save did ask.
    first->alSave_->trigger();
    EXPECT_EQ(messages->FileDialogs.size(), 1);
    EXPECT_TRUE(first->Modified());
    // repaint() paints at once instead of waiting for the event loop, so the page text is read
    // after the preview has been drawn.
    first->PB->repaint();
    EXPECT_EQ(first->Panels[0]->text(), QStringLiteral("1 of %1").arg(first->Document().GetPageCount()));
    EXPECT_GT(first->Document().WRList().Count(), 0);
    // A null override cursor means that the wait cursor set for the compile was taken back; Qt
    // keeps these cursors on a stack, and one left over would stay for the whole program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The viewer took the front: the editor's tab again for the next key.
    window->ShowForm(editor);
    answerLogSettings(true);
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(viewers().size(), 2);
    EXPECT_EQ(tabOf(viewers()[1]), QStringLiteral("View - BH-101 (2)"));

    window->ShowForm(editor);
    answerLogSettings(false);
    press(Qt::Key_L, Qt::ControlModifier);
    // The count stays at two: a cancelled dialog neither opens a viewer nor replaces one.
    EXPECT_EQ(viewers().size(), 2);

    TDataEditorFrm *untitled = openEditor(QString());
    ASSERT_NE(untitled, nullptr);
    answerLogSettings(true);
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(viewers().size(), 3);
    EXPECT_EQ(tabOf(viewers()[2]), QStringLiteral("View - untitled (1)"));
}

TEST_F(CompileCommands, CancelInTheStatusWindowOpensNoViewerAndTheNextCompileRuns)
{
    TDataEditorFrm *editor = openEditor(dataFile);
    ASSERT_NE(editor, nullptr);
    // Every builder presses Cancel once it has built its item: the compile stops
    // before the second.
    std::vector<TWRBuilder> builders;
    // A kind without a builder still gets its null entry, so builders[i] and kSampleRoadKinds[i]
    // stay in step for the loops below.
    for (DesignType kind : kSampleRoadKinds)
        builders.push_back(FindBuilder(kind));
    for (std::size_t i = 0; i < builders.size(); ++i) {
        if (!builders[i])
            continue;
        // The wrapper keeps its own copy of the original builder. Looking the builder up again
        // inside the wrapper would find the wrapper itself and recurse without end.
        RegisterBuilder(kSampleRoadKinds[i], [build = builders[i]](TWRCompiler &c, TldBase &item, const TBuilderTables &t) {
            build(c, item, t);
            StatusWindow()->CancelButtonClick();
        });
    }
    answerLogSettings(true);
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(viewers().isEmpty());
    EXPECT_TRUE(windowTexts().contains(QStringLiteral("The compilation was cancelled; no log was made.")))
        << windowTexts().join('|').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The builders live in a registry outside the fixture, so the originals have to go back before
    // the second compile, and before other tests run.
    for (std::size_t i = 0; i < builders.size(); ++i)
        RegisterBuilder(kSampleRoadKinds[i], builders[i]);
    answerLogSettings(true);
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(viewers().size(), 1);
    EXPECT_EQ(tabOf(viewers()[0]), QStringLiteral("View - BH-101 (1)")) << "a cancelled compile counts no log";
}

// A LAS file with a warning (its ~TOPS section) read in the import wizard, then
// the wizard cancelled: no status window stays, and the progress window of a
// long PDF export afterwards has its Cancel (no warning, no Continue), which
// stops the export and keeps the earlier file.
TEST_F(CompileCommands, ACancelledLasImportLeavesNoWindowAndTheNextExportItsCancel)
{
    // The setter returns the factory it replaces, and that value is kept for the restore at the
    // end. From here on the status window has a real form, whose buttons and gauge this test
    // reads.
    const TZaruroViewFactory savedFactory = SetZaruroViewFactory(StatusWindowViewFactory());
    AttachStatusWindowView();
    ILogger *savedLogger = std::exchange(Logger, StatusWindow());
    // A destructor does the restoring because a failed ASSERT returns from the test early, and the
    // replaced factory and logger would otherwise stay in place for the tests that follow.
    struct TRestore {
        TZaruroViewFactory Factory;
        ILogger *Logger;
        ~TRestore()
        {
            // The member Logger hides the global of the same name inside this struct, so the
            // global has to be written with its namespace.
            wm::Logger = Logger;
            SetZaruroViewFactory(Factory);
        }
    } restore{savedFactory, savedLogger};
    RegisterExchangeDialogs();  // before the page is made: its menus list the entries
    TDataEditorFrm *editor = openEditor(dataFile);
    ASSERT_NE(editor, nullptr);

    bool read = false;
    DriveNextModal([&](QWidget *modal) {
        auto *wizard = qobject_cast<TLASWrImport3Dlg *>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->edFile->SetFilename(FixturePath(QStringLiteral("las/las20_basic.las")));
        // Next being enabled is the sign that the wizard accepted the file. It is read before
        // Cancel, because afterwards the wizard is closing.
        read = wizard->btnNext->isEnabled();
        wizard->btnCancel->click();
    });
    editor->NamedAction(QStringLiteral("miLASImport"))->trigger();
    ASSERT_TRUE(read);
    // Lets queued events run first, so that a window shown or hidden late would be caught by the
    // two checks that follow. They look at the status window's state and at its form separately.
    QApplication::processEvents();
    EXPECT_FALSE(StatusWindow()->Visible());
    EXPECT_FALSE(StatusWindowForm()->isVisible());

    answerLogSettings(true);
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(viewers().size(), 1);
    TLogViewerFrm *viewer = viewers()[0];
    TViewOptions view = viewer->Document().FillViewOptions();
    // A small scale spreads the log over many pages. At least 30 are demanded below, so that the
    // export lasts long enough to report progress and be cancelled.
    view.Scale = 0.05;
    ASSERT_TRUE(viewer->Document().ApplyViewOptions(view));
    ASSERT_GE(viewer->Document().GetPageCount(), 30);

    const QString pdf = QDir(settings->ProjectFolder).filePath(QStringLiteral("long.pdf"));
    // The earlier file has recognisable bytes that are not a complete PDF. If the cancelled export
    // had touched the file, the comparison at the end would differ.
    WriteBytes(pdf, "%PDF-1.4 the earlier export");
    // The progress window as it first shows its gauge moving, then its Cancel
    // pressed: as the export reports, whatever the machine's speed.
    bool seen = false, cancelShown = false, continueShown = true;
    TZaruroIcon icon = TZaruroIcon::Error;
    // The context object limits the connection to this test. It is declared after the flags the
    // lambda refers to, so it is destroyed first and no later gauge change can reach variables
    // that are gone.
    QObject presser;
    QObject::connect(StatusWindowForm()->Gauge(), &QProgressBar::valueChanged, &presser, [&] {
        TZaruroForm *form = StatusWindowForm();
        // Takes the first gauge change with the form on screen and ignores the rest. Changes made
        // while the form is hidden say nothing about its buttons, and a second click on Cancel is
        // not wanted.
        if (seen || !form->isVisible())
            return;
        seen = true;
        cancelShown = form->CancelButton()->isVisible();
        continueShown = form->ContinueButton()->isVisible();
        icon = form->VisibleIcon();
        if (cancelShown)
            form->CancelButton()->click();
    });
    // Armed before the export action, whose options dialog is modal. The gauge callback then fires
    // from inside the trigger call, so the results are ready when it returns.
    DriveNextModal(PdfExportDrive(pdf));
    viewer->alPDF->trigger();
    ASSERT_TRUE(seen) << "the export showed no progress window";
    EXPECT_TRUE(cancelShown);
    EXPECT_FALSE(continueShown);
    EXPECT_EQ(icon, TZaruroIcon::None);
    EXPECT_TRUE(windowTexts().contains(QStringLiteral("The export was cancelled; no file was left half written.")))
        << windowTexts().join('|').toStdString();
    // Cancelling must leave the old file byte for byte, not merely leave some file there.
    EXPECT_EQ(ReadBytes(pdf), QByteArray("%PDF-1.4 the earlier export"));
    EXPECT_FALSE(StatusWindowForm()->isVisible());
}

TEST_F(CompileCommands, TheOpenDesignersListIsNeverChangedByTheDialog)
{
    // The cast gives null if the page is of another class, and the next line stops the test
    // instead of using it.
    auto *designer = dynamic_cast<TLogDesignVertFrm *>(window->CreatePage(TPage::pVertDesigner, false));
    ASSERT_NE(designer, nullptr);
    ASSERT_TRUE(designer->OpenLogDesign(designFile));
    const int items = designer->GetOList()->Count();
    const QString second = FixturePath(QStringLiteral("logview/fixture.ldfx8"));
    // A second list, loaded independently of the designer, supplies the header height expected in
    // the finished log.
    TldBaseList secondDesign;
    ASSERT_TRUE(secondDesign.LoadFromXMLFile(second));
    ASSERT_NE(secondDesign.Hdr1Ht, designer->GetOList()->Hdr1Ht) << "the two designs are told apart by this";
    TDataEditorFrm *editor = openEditor(dataFile);
    ASSERT_NE(editor, nullptr);

    // The dialog is first cancelled and then accepted, with another design file chosen both times.
    // Viewers therefore number 0 after the first pass and 1 after the second, while the designer's
    // item count stays the same.
    for (bool process : {false, true}) {
        SCOPED_TRACE(process);
        window->ShowForm(editor);
        answerLogSettings(process, [&second](TLogSettingFrm &form) { form.LdfxEd->SetFilename(second); });
        press(Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(designer->GetOList()->Count(), items);
        EXPECT_EQ(viewers().size(), process ? 1 : 0);
    }
    ASSERT_EQ(viewers().size(), 1);
    // The log's header height is the design's value divided by 1000, so 25000 would become 25.
    // Matching the second design shows that the file chosen in the dialog was compiled and not the
    // designer's list.
    EXPECT_DOUBLE_EQ(viewers()[0]->Document().WRList().Header->Header1Ht, secondDesign.Hdr1Ht / 1000.0);
}

// A design with its header and not one item.
QByteArray emptyDesign(const QString &sampleDesign)
{
    const QByteArray sample = ReadBytes(sampleDesign);
    // The position just past the closing header tag: the index where the tag begins plus its 14
    // characters. The part up to there, with the root element closed by hand, is a well-formed
    // design without items.
    const qsizetype end = sample.indexOf("</LDFX_HEADER>") + qsizetype(qstrlen("</LDFX_HEADER>"));
    return sample.left(end) + "\n</LDFX>\n";
}

TEST_F(CompileCommands, ADesignThatFailsOrHoldsNoItemStopsTheCompileNamingItsFile)
{
    // The table reads the design file while it is being built, before the loop overwrites that
    // file. The second and third entries therefore start from the original bytes, not from those
    // of the case before.
    struct Case {
        const char *what;
        QByteArray bytes;      // the settings' design file, with no designer open
        bool emptyDesigner;    // an empty untitled design open in the designer
        QString named;         // what the message names
    } cases[] = {
        {"a design that fails to load", "<?xml version=\"1.0\"?><LDFX><BROKEN", false, designFile},
        {"a design without an item", emptyDesign(designFile), false, designFile},
        {"an empty design in the designer", ReadBytes(designFile), true, QStringLiteral("\"untitled\"")},
    };
    // The case with an open designer has to stay last. The loop closes the editors but not the
    // designer, and the first two cases need the design to come from the settings' file.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        WriteBytes(designFile, k.bytes);
        if (k.emptyDesigner) {
            auto *designer = dynamic_cast<TLogDesignVertFrm *>(window->CreatePage(TPage::pVertDesigner, false));
            ASSERT_NE(designer, nullptr);
            // The mark is cleared before the new design is started, so that there are no changes
            // left to ask about.
            designer->SetModified(false);
            designer->File_New();
            ASSERT_EQ(designer->GetOList()->Count(), 0);
        }
        TDataEditorFrm *editor = openEditor(dataFile);
        ASSERT_NE(editor, nullptr);
        for (const char *command : {"cmdCompileLog", "cmdUpdateLog", "cmdCompileAllLogs"}) {
            SCOPED_TRACE(command);
            // Updating the current log goes without the settings dialog, so no modal callback is
            // armed for it. One left waiting would catch some later dialog.
            const bool dialog = QLatin1String(command) != QLatin1String("cmdUpdateLog");
            messages->Windows.clear();
            window->ShowForm(editor);
            bool stayedOpen = false;
            if (dialog) {
                // Process refuses the design and keeps the dialog for another.
                DriveNextModal([&stayedOpen](QWidget *modal) {
                    auto *form = qobject_cast<TLogSettingFrm *>(modal);
                    ASSERT_NE(form, nullptr);
                    QTest::mouseClick(form->btnProcess, Qt::LeftButton);
                    // Both the visibility and the result are checked, because an accepted dialog
                    // could still be on screen for a moment. It is then rejected by hand, since
                    // otherwise the trigger would not return.
                    stayedOpen = form->isVisible() && form->result() != QDialog::Accepted;
                    form->reject();
                });
            }
            editor->Commands.value(QString::fromLatin1(command))->trigger();
            QApplication::processEvents();
            EXPECT_TRUE(viewers().isEmpty());
            // True for the two commands with a dialog and false for the update, whose flag keeps
            // its starting value.
            EXPECT_EQ(stayedOpen, dialog);
            ASSERT_FALSE(messages->Windows.isEmpty());
            EXPECT_TRUE(messages->Windows.first().MemoText.contains(k.named))
                << messages->Windows.first().MemoText.toStdString();
        }
        // Without the mark the editor can close with no question about saving. The next case then
        // opens the same data file in a fresh editor.
        editor->SetModified(false);
        window->CloseAll(TPage::pEditor, false);
        // Pages closed with deleteLater() exist until their deferred delete event is delivered.
        // Sending it here destroys them now, before the next case looks for open editors.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CompileCommands, UpdateCurrentLogRefillsItsViewerOrOpensANewOne)
{
    TDataEditorFrm *editor = openEditor(dataFile);
    ASSERT_NE(editor, nullptr);
    QAction *update = editor->Commands.value(QStringLiteral("cmdUpdateLog"));
    answerLogSettings(true);
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(viewers().size(), 1);
    TLogViewerFrm *viewer = viewers()[0];
    // The address is what matters: the same address later means the log was left alone, another
    // one means that it was replaced.
    const TWRBaseList *before = &viewer->Document().WRList();

    // A compile that raises leaves the viewer's log as it was.
    std::vector<TWRBuilder> builders;
    for (DesignType kind : kSampleRoadKinds) {
        builders.push_back(FindBuilder(kind));
        // Kinds without a builder are left as they are, but their null stays in the vector to keep
        // the positions aligned for the restore.
        if (builders.back())
            RegisterBuilder(kind, [](TWRCompiler &, TldBase &, const TBuilderTables &) {
                throw Exception(QStringLiteral("unreadable picture"));
            });
    }
    QString raised;
    // Called as the action calls it: what it raises reaches the program's
    // default handling, which shows the message.
    try {
        cmdUpdateLogExecute(*editor);
    } catch (const Exception &e) {
        raised = e.Message();
    }
    EXPECT_EQ(raised, QStringLiteral("unreadable picture"));
    EXPECT_EQ(&viewer->Document().WRList(), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The working builders go back before the update is triggered; with the throwing ones still
    // registered, the update below would raise again.
    for (std::size_t i = 0; i < builders.size(); ++i)
        RegisterBuilder(kSampleRoadKinds[i], builders[i]);

    update->trigger();
    ASSERT_EQ(viewers().size(), 1);
    EXPECT_NE(&viewer->Document().WRList(), before);
    EXPECT_EQ(tabOf(viewer), QStringLiteral("View - BH-101 (1)")) << "the tab keeps its name";

    // Clearing the mark lets the viewer close without a question, and the deferred delete that
    // follows makes sure that the update finds no viewer to refill.
    viewer->SetModified(false);
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(viewers().isEmpty());
    window->ShowForm(editor);
    update->trigger();
    ASSERT_EQ(viewers().size(), 1);
    EXPECT_GT(viewers()[0]->Document().WRList().Count(), 0);
    // With no viewer left, the update has to open one and bring it to the front, although the
    // editor was the current page when the command ran.
    EXPECT_EQ(window->MainPc->currentWidget(), viewers()[0]);
}

TEST_F(CompileCommands, CompileAllLogsCompilesEveryEditorInTheWindowsOrder)
{
    // An editor the window does not hold finds no editor to compile.
    {
        TDataEditorFrm alone;
        cmdCompileAllLogsExecute(alone);
        EXPECT_TRUE(windowTexts().contains(QStringLiteral("No open data files were found.")));
        EXPECT_TRUE(viewers().isEmpty());
    }
    // Different depths tell the editors apart. They run from 1 to 41, from 2 to 42 and from 3 to
    // 43, so the settings checked at the end can match just one of them.
    const double tops[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const QString file = copySample(QStringLiteral("BH-101.ldat8"), settings->ProjectFolder,
                                        QStringLiteral("BH-%1.ldat8").arg(i + 1));
        TDataEditorFrm *editor = openEditor(file);
        ASSERT_NE(editor, nullptr);
        editor->Model().EditHeaderField(hfStartDepth, tops[i]);
        editor->Model().EditHeaderField(hfEndDepth, 40 + tops[i]);
    }
    QStringList order;
    // The expected order is asked of the window and not taken from the order of opening, because
    // the window decides how its pages are listed. Each file is compiled once, so each name ends
    // in (1).
    for (TPageForm *form : window->FindAllForms(TPage::pEditor))
        order << ExtractFileBaseName(dynamic_cast<TDataEditorFrm *>(form)->DataSource()) + QStringLiteral(" (1)");
    auto *last = dynamic_cast<TDataEditorFrm *>(window->FindAllForms(TPage::pEditor).last());

    // The editors have depths of their own, so a single depth range in the shared dialog would not
    // fit them, and its depth panel is expected to be hidden.
    answerLogSettings(true, [](TLogSettingFrm &form) { EXPECT_TRUE(form.DepthPnl->isHidden()); });
    last->Commands.value(QStringLiteral("cmdCompileAllLogs"))->trigger();
    QStringList captions;
    // Cuts the first 7 characters, so "View - BH-2 (1)" becomes "BH-2 (1)" and can be compared
    // with the file names.
    for (TLogViewerFrm *viewer : viewers())
        captions << tabOf(viewer).mid(int(qstrlen("View - ")));
    EXPECT_EQ(captions, order);
    // The settings end up with the depths of the editor compiled last, which is the last one in
    // the window's order.
    EXPECT_EQ(settings->StartDepth, last->Model().HeaderField(hfStartDepth));
    EXPECT_EQ(settings->EndDepth, last->Model().HeaderField(hfEndDepth));
}

TEST_F(CompileCommands, CompileSelectedDataFilesCompilesEachReadableItemWithOneDesign)
{
    const QString project = settings->ProjectFolder;
    WriteBytes(QDir(project).filePath(QStringLiteral("broken.ldat8")), "not a data file");
    QFile::copy(FixturePath(QStringLiteral("dat/every_command.dat")), QDir(project).filePath(QStringLiteral("old.dat")));
    TOneBoreholeDb db;
    db.File = dataFile;
    // Registering returns the service that was there before. The replacement is a local object, so
    // the old one has to be back before this test ends.
    IProjectDbService *const before = RegisterProjectDb(&db);
    // The broken file, the old-format file and the database service are in place first, because
    // setting the folder is what builds the tree.
    window->SetProjectFolder(project);
    ASSERT_EQ(window->BHSection->childCount(), 1);

    // Every kind of data item the tree lists; a design among them is no data.
    QTreeWidget *tree = window->ProjectTree;
    tree->clearSelection();
    // Adds to the selection instead of replacing it, so calls can be combined across sections. A
    // name the section does not have selects nothing, which would show as a missing caption below.
    const auto select = [](QTreeWidgetItem *section, const QString &name) {
        for (int i = 0; i < section->childCount(); ++i)
            if (section->child(i)->text(0) == name)
                section->child(i)->setSelected(true);
    };
    select(window->BHSection, QStringLiteral("BH7"));
    select(window->DataFilesSection, QStringLiteral("broken.ldat8"));
    select(window->WR7Section, QStringLiteral("old.dat"));
    select(window->DataFilesSection, QStringLiteral("BH-101.ldat8"));
    select(window->LDSection, QStringLiteral("sample-log.ldfx8"));
    // The signal is sent as if the menu were opening, since the entry's enabled state is brought
    // up to date at that moment.
    emit window->ProjMngrPopup->aboutToShow();
    ASSERT_TRUE(window->CompileAllSelectedMnu->isEnabled());

    answerLogSettings(true);
    window->CompileAllSelectedMnu->trigger();
    RegisterProjectDb(before);
    QStringList captions;
    for (TLogViewerFrm *viewer : viewers())
        captions << tabOf(viewer);
    // Sorted because the order of compiling is not the point here. Of the five selected items
    // three give a log: the broken file fails with a message, and the design is left out.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"View - BH-101 (1)", "View - BH7 (1)", "View - old (1)"}));
    EXPECT_TRUE(windowTexts().contains(QStringLiteral("Failed to load data [broken.ldat8].")))
        << windowTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Cancelled settings compile nothing.
    answerLogSettings(false);
    window->CompileAllSelectedMnu->trigger();
    // Three viewers are still there from the run before, so the cancelled run added none. It also
    // ends before any borehole has to be read, the test database being unregistered by now.
    EXPECT_EQ(viewers().size(), 3);
}

// The report windows open now, newest last.
QList<TEditTextDialog *> reportWindows()
{
    QList<TEditTextDialog *> found;
    // A closed dialog can remain among the top-level widgets until it is destroyed, so the
    // visibility test is what keeps earlier reports out of the count.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<TEditTextDialog *>(w); dialog && dialog->isVisible())
            found << dialog;
    return found;
}

TEST_F(CompileCommands, CheckDataComparesWhatTheGridsHoldNowWithTheOpenDesign)
{
    TDataEditorFrm *editor = openEditor(QString());
    ASSERT_NE(editor, nullptr);
    QAction *check = editor->Commands.value(QStringLiteral("cmdCheckData"));
    ASSERT_TRUE(check->isEnabled());
    check->trigger();
    EXPECT_TRUE(reportWindows().isEmpty()) << "without a designer nothing is shown";

    auto *designer = dynamic_cast<TLogDesignVertFrm *>(window->CreatePage(TPage::pVertDesigner, false));
    ASSERT_NE(designer, nullptr);
    ASSERT_TRUE(designer->OpenLogDesign(designFile));
    // The editor holds exactly the tables the design asks for.
    editor->Model().WrData = DataSetFromDesign(*designer->GetOList());
    // The data set was replaced behind the grids, so they are filled again. The check compares
    // what the grids hold, and without this step it would look at the old, empty ones.
    editor->LoadEditor();
    window->ShowForm(editor);
    const QString rule(40, QLatin1Char('='));
    // The report for a full match: a heading between two rules for each direction, with the "none"
    // line under it. The line at index 3 is the first such answer, and the later comparison
    // replaces just that one.
    const QStringList none = {rule, QStringLiteral(" Entities in Data but not in LogDesign"), rule,
                              QStringLiteral(" -- none --"), QString(), rule,
                              QStringLiteral(" Entities in LogDesign but not in Data"), rule,
                              QStringLiteral(" -- none --")};
    check->trigger();
    ASSERT_EQ(reportWindows().size(), 1);
    TEditTextDialog *report = reportWindows().last();
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Check Data against LogDesign"));
    EXPECT_EQ(report->Editor->Lines(), none);
    report->close();

    // A page added since the data set was last built counts.
    editor->Model().AddNewSheet(QStringLiteral("Core"), wrLithology);
    check->trigger();
    ASSERT_EQ(reportWindows().size(), 1);
    report = reportWindows().last();
    QStringList expected = none;
    // The new page exists in the data and not in the design, so only the first half of the report
    // changes. It is named by page title and kind of table.
    expected[3] = QStringLiteral("Core - Lithology");
    EXPECT_EQ(report->Editor->Lines(), expected);
    report->resize(560, 320);
    SaveScreenshot(report, QStringLiteral("check-data"));
    report->close();
}

TEST_F(CompileCommands, BatchCompileStartsWithTheEditorsFileAndUpdateFromDesignAddsItsTables)
{
    // The batch dialog opens on a list holding the editor's file, or on an
    // empty one for an untitled editor.
    const struct {
        // An empty name makes openEditor give an untitled editor, for which the batch list is
        // expected to have no entry.
        QString file;
        int entries;
    } cases[] = {{dataFile, 1}, {QString(), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TDataEditorFrm *editor = openEditor(c.file);
        ASSERT_NE(editor, nullptr);
        // Starts at -1 so that the untitled case, which expects 0, cannot pass when the dialog has
        // not appeared.
        int shown = -1;
        QString first;
        DriveNextModal([&](QWidget *modal) {
            auto *batch = qobject_cast<TBatchFrm *>(modal);
            ASSERT_NE(batch, nullptr);
            shown = batch->BatList.GetCount();
            // The first entry is read only if there is one, as the untitled case opens on an empty
            // list.
            if (shown > 0)
                first = batch->BatList.Items(0).DataName;
        });
        editor->Commands.value(QStringLiteral("cmdBatchCompile"))->trigger();
        EXPECT_EQ(shown, c.entries);
        if (c.entries) {
            EXPECT_EQ(first, c.file);
        }
    }

    // "Update Data File from LogDesign ..." takes in the grid edits, then adds
    // what the open design asks for.
    auto *designer = dynamic_cast<TLogDesignVertFrm *>(window->CreatePage(TPage::pVertDesigner, false));
    ASSERT_NE(designer, nullptr);
    ASSERT_TRUE(designer->OpenLogDesign(designFile));
    TDataEditorFrm *editor = openEditor(QString());
    ASSERT_NE(editor, nullptr);
    const int before = editor->Model().PageCount();
    // The mark is cleared just before the command, so a modified editor afterwards is the
    // command's doing.
    editor->SetModified(false);
    editor->Commands.value(QStringLiteral("cmdUpdateFromDesign"))->trigger();
    EXPECT_GT(editor->Model().PageCount(), before);
    EXPECT_TRUE(editor->Modified());
}

// A cancel while the second of three editors compiles keeps the first one's
// viewer and compiles neither the second nor the third.
TEST_F(CompileCommands, ACancelStopsCompileAllLogsAtTheEditorBeingCompiled)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(openEditor(copySample(QStringLiteral("BH-101.ldat8"), settings->ProjectFolder,
                                        QStringLiteral("BH-%1.ldat8").arg(i + 1))),
                  nullptr);
    std::vector<TWRBuilder> builders;
    // The data sets compiled, one per editor (each compile's compiler may take
    // the same address).
    auto compilers = std::make_shared<QList<const TWRDataModule *>>();
    for (std::size_t i = 0; i < std::size(kSampleRoadKinds); ++i) {
        builders.push_back(FindBuilder(kSampleRoadKinds[i]));
        if (!builders.back())
            continue;
        RegisterBuilder(kSampleRoadKinds[i], [build = builders.back(), compilers](TWRCompiler &c, TldBase &item,
                                                                                 const TBuilderTables &t) {
            build(c, item, t);
            if (!compilers->contains(c.Data))
                compilers->append(c.Data);
            // The first editor's data set brings the list to one entry and compiles to its end.
            // The first item built for the second editor makes it two and presses Cancel. A third
            // data set would make it three, which the count below rules out.
            if (compilers->size() == 2)
                StatusWindow()->CancelButtonClick();
        });
    }
    auto *editor = dynamic_cast<TDataEditorFrm *>(window->FindAllForms(TPage::pEditor).first());
    answerLogSettings(true);
    editor->Commands.value(QStringLiteral("cmdCompileAllLogs"))->trigger();
    // Restored before the checks, so the wrappers with their cancel are gone whatever the results
    // are.
    for (std::size_t i = 0; i < builders.size(); ++i)
        RegisterBuilder(kSampleRoadKinds[i], builders[i]);
    EXPECT_EQ(viewers().size(), 1);
    EXPECT_EQ(compilers->size(), 2) << "the third editor is not compiled";
    EXPECT_TRUE(windowTexts().contains(
        QStringLiteral("The compilation was cancelled; the logs compiled before it stay open.")));
}

// A PDF with the dates it was written at blanked: two writes of the same pages
// differ in nothing else.
QByteArray withoutDates(QByteArray pdf)
{
    // Matches a parenthesised text that starts with D: and goes on in digits, signs, Z and
    // apostrophes, which is how a PDF writes a date. Other bracketed text is left alone.
    static const QRegularExpression dates(QStringLiteral("\\((D:[0-9+\\-Z']+)\\)"));
    // Latin-1 maps each byte to one character and back, so the binary parts of the file come
    // through unchanged. With UTF-8, bytes that are not valid text would be lost.
    QString text = QString::fromLatin1(pdf);
    text.replace(dates, QStringLiteral("(D:)"));
    return text.toLatin1();
}

TEST_F(CompileCommands, TheSampleBatchRunFromTheTreeWritesWhatTheCommandLineRunWrites)
{
    // The batch run as the command line runs it, its outputs put aside, then
    // from the batch dialog the project tree opens, into a viewer of the window.
    const QDir folder(QDir(settings->ProjectFolder).filePath(QStringLiteral("batch")));
    QDir().mkpath(folder.path());
    for (const char *name : {"BH-101.btc8", "BH-101.ldat8", "sample-log.ldfx8"})
        copySample(QString::fromLatin1(name), folder.path());
    const QString batch = folder.filePath(QStringLiteral("BH-101.btc8"));
    {
        // During this run the logs are handed to a plain document handover, so no viewer opens in
        // the window. The window's own handover is kept and put back, as the second run needs it.
        const std::shared_ptr<ILogViewHandover> windowHandover =
            SetLogViewHandover(std::make_shared<TDocumentHandover>());
        EXPECT_TRUE(RunBatchFile(batch));
        SetLogViewHandover(windowHandover);
    }
    // No progress of the run stays on screen once it has ended.
    const auto statusShown = [] { return StatusWindow() && StatusWindow()->Visible(); };
    EXPECT_FALSE(statusShown()) << StatusWindow()->Caption().toStdString();
    QMap<QString, QByteArray> lineRun;
    for (const char *name : {"BH-101.WRT8", "BH-101.pdf"}) {
        // The outputs are kept in memory and removed from disk. The second run then has to write
        // both files itself, and cannot pass by leaving the first run's files where they are.
        lineRun[QString::fromLatin1(name)] = ReadBytes(folder.filePath(QString::fromLatin1(name)));
        QFile::remove(folder.filePath(QString::fromLatin1(name)));
    }
    messages->Windows.clear();
    TBtc8List list;
    ASSERT_TRUE(list.LoadFromFile(batch));
    // "Batch Compile" as the tree opens it, answered with "Compile Logs".
    const auto compileLogs = [&list] {
        DriveNextModal([](QWidget *modal) {
            auto *form = qobject_cast<TBatchFrm *>(modal);
            ASSERT_NE(form, nullptr);
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
            form->Modified = false;
        });
        ShowBatchCompile(list);
    };
    compileLogs();
    EXPECT_FALSE(statusShown()) << StatusWindow()->Caption().toStdString();
    EXPECT_TRUE(messages->Windows.isEmpty()) << messages->Windows.value(0).MemoText.toStdString();
    ASSERT_EQ(viewers().size(), 1) << "the log stays open in the window";
    for (const char *name : {"BH-101.WRT8", "BH-101.pdf"}) {
        SCOPED_TRACE(name);
        const QByteArray line = lineRun.value(QString::fromLatin1(name));
        const QByteArray tree = ReadBytes(folder.filePath(QString::fromLatin1(name)));
        // Two missing files would compare as equal empty arrays, so the first run's output has to
        // hold something.
        ASSERT_FALSE(line.isEmpty());
        EXPECT_EQ(withoutDates(tree), withoutDates(line));
    }

    // The tab names the log the batch saved, and File > Save writes there.
    TLogViewerFrm *viewer = viewers()[0];
    // The tab carries no number here, unlike a log compiled from an editor, because this log has a
    // file of its own.
    EXPECT_EQ(tabOf(viewer), QStringLiteral("View - BH-101"));
    const QString log = folder.filePath(QStringLiteral("BH-101.WRT8"));
    // The file is removed and the log marked as modified, so that its return shows Save wrote it,
    // to the batch's path and without a dialog.
    QFile::remove(log);
    viewer->SetModified(true);
    viewer->alSave_->trigger();
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(log));
    EXPECT_FALSE(viewer->Modified());

    // An entry that saves no log leaves its view untitled, and Save asks for a name.
    list.Items(0).Actions &= TBatchActions(~BatchActionBit(baSave));
    compileLogs();
    // The first run's viewer is still open, so the new one is second, at index 1.
    ASSERT_EQ(viewers().size(), 2);
    viewer = viewers()[1];
    EXPECT_EQ(tabOf(viewer), QStringLiteral("View - untitled"));
    messages->FileAnswers << TFileDialogAnswer{};
    viewer->alSave_->trigger();
    EXPECT_EQ(messages->FileDialogs.size(), 1);
}

TEST_F(CompileCommands, TheTreeListsAndOpensTheBoreholesOfAProjectDatabase)
{
    QDir().mkpath(settings->PrgData);
    // The file name is joined on directly, so PrgData has to end with a separator. QFile::copy
    // does not overwrite an existing file.
    QFile::copy(QStringLiteral(WELMORA_BUILT_LOCFIELDS), settings->PrgData + QStringLiteral("LocFields.sqlite"));
    // The read takes the project's fills into the keyword file: a copy of its own.
    const QString keywords = QDir(settings->ProjectFolder).filePath(QStringLiteral("keys.wrkey"));
    QFile::copy(settings->GetWrKeyWords(), keywords);
    settings->SetWrKeyWords(keywords);
    // One layout describes the project for making it, for finding its database and for seeding
    // both boreholes, so the three steps agree on it.
    const TProjectLayout layout;
    const QString project = MakeTerrafoldProject(settings->ProjectFolder, layout);
    SeedBoreholeOne(ProjectDatabaseFile(project, layout), layout);
    SeedBoreholeTwo(ProjectDatabaseFile(project, layout), layout);
    // A local service, registered before the folder is set because the listing asks it for the
    // boreholes. It stays registered until the double click has read BH-1, and is withdrawn before
    // it goes out of scope.
    TProjectDbService service;
    IProjectDbService *const before = RegisterProjectDb(&service);
    window->SetProjectFolder(project);
    QStringList names;
    for (int i = 0; i < window->BHSection->childCount(); ++i)
        names << window->BHSection->child(i)->text(0);
    EXPECT_EQ(names, (QStringList{QStringLiteral("BH-1"), QStringLiteral("BH-2")}));
    EXPECT_TRUE(messages->Seen.isEmpty()) << "listing shows nothing";
    EXPECT_TRUE(window->BHSection->toolTip(0).isEmpty());

    // Opened as the user does: a double click on the selected node.
    QTreeWidgetItem *bh1 = window->BHSection->child(0);
    window->ProjectTree->clearSelection();
    bh1->setSelected(true);
    emit window->ProjectTree->itemDoubleClicked(bh1, 0);
    RegisterProjectDb(before);
    TDataEditorFrm *opened = nullptr;
    for (int i = 0; i < window->MainPc->count(); ++i) {
        // The other tabs may be of any kind, so the cast filters out the editors. The data source
        // of a borehole ends in a dollar sign and its name, after the project's path, and "$BH-1"
        // does not match "$BH-2".
        if (auto *editor = dynamic_cast<TDataEditorFrm *>(window->MainPc->widget(i)))
            opened = editor->DataSource().endsWith(QStringLiteral("$BH-1")) ? editor : opened;
    }
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->DataSource().startsWith(project));
    // The data set has to exist before its name and tables are read, so a failed load stops the
    // test here.
    ASSERT_TRUE(opened->Model().WrData);
    EXPECT_EQ(opened->Model().WrData->Name, QStringLiteral("BH-1"));
    // Finding the Gamma list by name and kind shows that the borehole's measurements came along,
    // not just its name.
    EXPECT_TRUE(opened->Model().WrData->FindDataList(QStringLiteral("Gamma"), wrPoint));
}

} // namespace
} // namespace wm::test
