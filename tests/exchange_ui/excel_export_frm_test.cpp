// The workbook commands as the data editor runs them, with a real main window:
// the "Excel Export" dialog and its settings, the export through the save dialog,
// and the import into new editor pages.
#include "exchange/workbook/ui/excel_export_frm.h"

#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/common/ui/exchange_registration.h"
#include "exchange/workbook/xl_import_export.h"
#include "foundation/dna.h"
#include "foundation/error_obj.h"
#include "foundation/history_list.h"
#include "foundation/ui/icon_module.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "platform/shell_service.h"
#include "platform/xlsx_reader.h"
#include "platform/xlsx_writer.h"
#include "editor_window_test.h"
#include "test_page_shell.h"
#include "test_support.h"
#include "two_borehole_workbook.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Runs the workbook commands against a recording shell service, so a test can read which files and
// help pages a command asked to open. Answers to file dialogs and message boxes are queued before
// the command is triggered, because the command asks for them while it runs.
class ExcelCommands : public test::EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        SetShellService(&shell);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture and ends with it, so the service pointer is
        // taken back before anything else is torn down.
        SetShellService(nullptr);
        EditorWindowTest::TearDown();
        // Checked last, so an error left behind by the base teardown fails the test too.
        EXPECT_EQ(ErrorObj(), nullptr);
    }

    QList<TDataEditorFrm *> editors() const
    {
        // A page closed through deleteLater exists until its DeferredDelete event is delivered. No
        // event loop runs between the steps of a test, so the events are delivered here; otherwise
        // a closed editor could still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<TDataEditorFrm *> out;
        for (TPageForm *form : window->FindAllForms(TPage::pEditor))
            out << static_cast<TDataEditorFrm *>(form);
        return out;
    }
    // One point at depth 3 with value 21.5, in a borehole at elevation 100, so the same row is at
    // elevation 100 - 3 = 97. The data set is named "BH-7" whatever the source is. An empty source
    // leaves the page without a data file.
    TDataEditorFrm *pageWithData(const QString &source = QString())
    {
        TDataEditorFrm *page = newPage();
        auto dataSet = std::make_unique<TWRDataModule>();
        dataSet->Name = "BH-7";
        dataSet->Elevation = 100;
        TBaseDataList *gr = dataSet->AddNewList("Caliper", "Logs", wrPoint);
        auto row = std::make_unique<TPointData>();
        row->Depth.SetValue(3, fkReal);
        row->Value.SetValue(21.5, fkReal);
        gr->AddData(std::move(row));
        // The model takes over the data set here and the local pointer is empty afterwards, so the
        // list and its row are filled in first.
        page->Model().WrData = std::move(dataSet);
        page->LoadEditor();
        if (!source.isEmpty())
            page->SetDataSource(source);
        // QAction::trigger does nothing on a disabled action, so the command states are refreshed
        // once the data and the source are in place.
        page->UpdateCommands();
        return page;
    }
    // Runs the export from the page's menu item; choose works the dialog.
    void runExport(TDataEditorFrm *page, const std::function<void(TExcelExportFrm &)> &choose,
                   const QString &screenshot = QString())
    {
        // The handler has to be set before the trigger, since the modal dialog holds trigger()
        // until it closes. For the same reason the captured references are still valid when the
        // handler runs.
        test::DriveNextModal(
            [&](QWidget *modal) {
                auto *form = qobject_cast<TExcelExportFrm *>(modal);
                // A failed ASSERT leaves only this handler, not the test; choose is then not
                // called.
                ASSERT_NE(form, nullptr);
                choose(*form);
            },
            screenshot);
        page->NamedAction(QStringLiteral("miExcelExport"))->trigger();
    }
    void answerSave(const QString &path)
    {
        // An empty path stands for Cancel in the save dialog.
        messages->FileAnswers << TFileDialogAnswer{!path.isEmpty(), path};
    }
    QStringList shellTargets() const
    {
        QStringList out;
        for (const TShellRequest &request : shell.Requests)
            out << request.Target;
        return out;
    }
    QStringList shown()
    {
        QStringList out;
        for (const TMessageRequest &request : messages->Seen)
            out << request.Text;
        return out;
    }

    TShellRecorder shell;
};

TEST_F(ExcelCommands, TheDialogOpensOnTheTemplateAndWritesItsSettingsOnlyOnOK)
{
    TDataEditorFrm *page = pageWithData();
    runExport(page, [](TExcelExportFrm &form) {
        EXPECT_EQ(form.windowTitle(), "Excel Export");
        EXPECT_EQ(form.ExportIndex(), 0);
        EXPECT_EQ(form.DepthIndex(), 0);
        EXPECT_FALSE(form.DepthRG->isEnabled());
        test::SaveScreenshot(&form, QStringLiteral("excel-export-dialog"));
        // The clicks go 3, 1, 2 so that the depth choices are seen to switch on, off and on again.
        // They belong to the two data exports, items 2 and 3.
        form.ExportItems[3]->click();
        EXPECT_TRUE(form.DepthRG->isEnabled());
        form.ExportItems[1]->click();
        EXPECT_FALSE(form.DepthRG->isEnabled());
        form.ExportItems[2]->click();
        EXPECT_TRUE(form.DepthRG->isEnabled());
        form.HelpBtn->click();
        form.CancelBtn->click();
    });
    ASSERT_EQ(shellTargets().size(), 1);
    EXPECT_TRUE(shellTargets()[0].endsWith(QStringLiteral("data_editor_export_excel.htm")));
    // Asks whether the value exists, since a read with a default could not tell an unwritten
    // setting from one written with that same value.
    EXPECT_FALSE(settings->WrINI->ValueExists(QStringLiteral("EXPORT"), QStringLiteral("XLS_AS_TEMPLATE")));
    EXPECT_TRUE(messages->FileDialogs.isEmpty()) << "Close exports nothing";

    // The save dialog will be cancelled, yet the settings checked below are written: they depend
    // on OK in the export dialog, not on a finished export.
    answerSave(QString());
    runExport(page, [](TExcelExportFrm &form) {
        form.ExportItems[2]->click();
        form.DepthItems[1]->click();
        form.OKBtn->click();
    });
    // The default is true in these three reads, so a missing value fails just as a wrong one does.
    EXPECT_FALSE(settings->WrINI->ReadBool(QStringLiteral("EXPORT"), QStringLiteral("XLS_AS_TEMPLATE"), true));
    EXPECT_FALSE(settings->WrINI->ReadBool(QStringLiteral("EXPORT"), QStringLiteral("XLS_MULTILOGS"), true));
    EXPECT_FALSE(settings->WrINI->ReadBool(QStringLiteral("EXPORT"), QStringLiteral("XLS_AS_DEPTH"), true));
    ASSERT_EQ(messages->FileDialogs.size(), 1);
    EXPECT_TRUE(messages->FileDialogs[0].SaveDialog);
    EXPECT_TRUE(messages->FileDialogs[0].OverwritePrompt);
    EXPECT_EQ(messages->FileDialogs[0].FileName, "untitled.xlsx");
    EXPECT_EQ(QDir(messages->FileDialogs[0].InitialFolder), QDir(dir.path()));
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.xlsx"}).isEmpty()) << "Cancel in the save dialog writes nothing";

    // The next time the dialog opens on the data and the elevation.
    answerSave(QString());
    runExport(page, [](TExcelExportFrm &form) {
        // Template and multi-logs both stored as false lead back to item 2, and the depth setting
        // stored as false to depth item 1.
        EXPECT_EQ(form.ExportIndex(), 2);
        EXPECT_EQ(form.DepthIndex(), 1);
    });
}

TEST_F(ExcelCommands, TheCurrentLogIsWrittenBesideItsDataFileAndOpened)
{
    const QString source = dir.filePath(QStringLiteral("BH-7.ldat8"));
    TDataEditorFrm *page = pageWithData(source);
    const QString path = dir.filePath(QStringLiteral("BH-7.xlsx"));
    answerSave(path);
    runExport(page, [](TExcelExportFrm &form) {
        form.ExportItems[2]->click();
        form.DepthItems[1]->click();
        form.OKBtn->click();
    });
    ASSERT_EQ(messages->FileDialogs.size(), 1);
    EXPECT_EQ(messages->FileDialogs[0].FileName, "BH-7.xlsx");
    TXlsxReader reader;
    reader.Open(path);
    ASSERT_EQ(reader.Sheets().size(), 2);
    EXPECT_EQ(reader.Sheets()[1].Name, "CRV_Logs");
    // ReadSheet counts from 1 while Sheets() is indexed from 0, so this is the "CRV_Logs" sheet
    // checked above. Row 1 holds the headings and row 2 the only point.
    EXPECT_EQ(reader.ReadSheet(2).Cell(2, 1).AsNumber(), 97) << "elevation 100 less depth 3";
    EXPECT_EQ(shellTargets(), QStringList{path});

    // A save that fails leaves the earlier workbook as it was and says so once.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Emptied so that the count below covers the failed export alone.
    messages->Seen.clear();
    answerSave(path);
    {
        test::ScopedSaveFault fault(TSaveFault::Write);
        // OK alone repeats the first export, as the dialog opens on the settings stored by it.
        runExport(page, [](TExcelExportFrm &form) { form.OKBtn->click(); });
    }
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(messages->Seen[0].Text.contains(path)) << messages->Seen[0].Text.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Still the one request of the first export: a workbook that could not be saved is not opened.
    EXPECT_EQ(shell.Requests.size(), 1);
}

TEST_F(ExcelCommands, AllOpenLogsNameTheBoreholesAfterTheirFiles)
{
    // Two folders let both data files have the base name BH-1. Both data sets are called "BH-7",
    // so the names in the setup sheet can only come from the files, and the second has to be made
    // distinct.
    QDir(dir.path()).mkpath(QStringLiteral("a"));
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    pageWithData(dir.filePath(QStringLiteral("a/BH-1.ldat8")));
    TDataEditorFrm *second = pageWithData(dir.filePath(QStringLiteral("b/BH-1.ldat8")));
    const QString path = dir.filePath(QStringLiteral("all.xlsx"));
    answerSave(path);
    runExport(second, [](TExcelExportFrm &form) {
        form.ExportItems[3]->click();
        form.DepthItems[0]->click();
        form.OKBtn->click();
    });
    TXlsxReader reader;
    reader.Open(path);
    const TXlsxSheet setup = reader.ReadSheet(1);
    EXPECT_EQ(setup.Cell(1, 1).AsText(), "Bore");
    EXPECT_EQ(setup.Cell(2, 1).AsText(), "BH-1");
    EXPECT_EQ(setup.Cell(3, 1).AsText(), "BH-100");
    const TXlsxSheet logs = reader.ReadSheet(2);
    // The heading row plus one point from each of the two pages makes 3.
    EXPECT_EQ(logs.UsedRange().LastRow, 3) << "one row of each borehole, one below the other";
}

TEST_F(ExcelCommands, WithoutADataEditorOnTheActivePageNothingIsExported)
{
    TDataEditorFrm *page = pageWithData();
    test::EmptyPageShell other;
    // The previous shell is kept and put back below, because the replacement is a local object and
    // must not stay installed after the test.
    IPageShell *previous = SetWr8MainFrm(&other);
    test::DriveNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TExcelExportFrm *>(modal);
        ASSERT_NE(form, nullptr);
        form->OKBtn->click();
    });
    // Called directly with a page that does hold data: what counts is the active page of the
    // installed shell. The refusal comes after OK in the export dialog and before any save dialog.
    ExportToExcel(*page);
    SetWr8MainFrm(previous);
    EXPECT_EQ(shown(), QStringList{"Please choose an Editor to export to Excel"});
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
}

QString twoBoreholes(const QString &path) { return test::TwoBoreholeWorkbook(path); }

TEST_F(ExcelCommands, AnImportOpensOnePagePerBoreholeAndClosesTheEmptyEditor)
{
    settings->ShowDataWarnings = false;
    TDataEditorFrm *empty = newPage();
    empty->UpdateCommands();
    messages->FileAnswers << TFileDialogAnswer{true, twoBoreholes(dir.filePath(QStringLiteral("two.xlsx")))};
    messages->Answers << TMessageAnswer{mrYes}; // review the log
    empty->NamedAction(QStringLiteral("cmdExcelOpen"))->trigger();

    // The editor that ran the command is gone by now, which is why there are 2 pages and not 3;
    // its pointer must not be used from here on.
    const QList<TDataEditorFrm *> pages = editors();
    ASSERT_EQ(pages.size(), 2);
    QStringList got;
    for (TDataEditorFrm *page : pages) {
        EXPECT_TRUE(page->Modified());
        EXPECT_GT(page->Model().PageCount(), 0);
        got << page->DataSet()->Name + u'>' + page->DataSource();
    }
    // Sorted so that the check does not depend on the order of the pages. "BH-02" comes before
    // "BH/01" because '-' sorts before '/'. The slash stays in the data set's name and becomes '_'
    // in the file name only.
    got.sort();
    // Each is a data file of the project folder named after its borehole.
    EXPECT_EQ(got, (QStringList{"BH-02>" + QDir(dir.path()).filePath("BH-02.ldat8"),
                                "BH/01>" + QDir(dir.path()).filePath("BH_01.ldat8")}));
    EXPECT_EQ(shown(), QStringList{"Do you wish to review the log file?"});
    // The Yes queued above is what sends the log to the shell.
    EXPECT_EQ(shellTargets(), QStringList{QDir(dir.path()).filePath(QStringLiteral("ImportError.log"))});
}

TEST_F(ExcelCommands, AFailedOrAbortedImportOpensNoPage)
{
    TDataEditorFrm *page = pageWithData();
    const QString text = dir.filePath(QStringLiteral("notes.xlsx"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook\n");
    file.close();
    ImportFromExcel(text);
    ASSERT_EQ(messages->Seen.size(), 1);
    // Only the start is compared, as the reason for the failure follows it.
    EXPECT_TRUE(messages->Seen[0].Text.startsWith(QStringLiteral("Unable to open [") + text + QStringLiteral("] - ")));
    EXPECT_EQ(editors().size(), 1);

    // Cancel in the status window while the sheets are read.
    messages->Seen.clear();
    {
        // Has to exist before the import starts, and its scope ends with the import so that later
        // work is not cancelled.
        const test::ScopedCancelAtFirstReport cancel;
        ImportFromExcel(twoBoreholes(dir.filePath(QStringLiteral("two.xlsx"))));
        EXPECT_TRUE(cancel.Pressed());
    }
    // The same page as before: an editor that holds a borehole is not closed, and the sheets
    // already read leave no page behind.
    EXPECT_EQ(editors(), QList<TDataEditorFrm *>{page});
    // last() must not be called on an empty list, so this check stops the test first.
    ASSERT_FALSE(messages->Windows.isEmpty());
    EXPECT_EQ(messages->Windows.last().MemoText.trimmed(), "User aborted.");
}

} // namespace
} // namespace wm
