// The table import wizard on a real data editor page with two data pages, and the
// dBase viewer, offscreen.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/text/column_block_readers.h"
#include "exchange/dbase/ui/dlg_dbf_view.h"
#include "exchange/text/ui/dlg_import.h"
#include "exchange/common/ui/dn_wizard_header.h"
#include "exchange/common/ui/exchange_registration.h"
#include "../exchange/dbf_test_support.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "image_probes.h"
#include "platform/input_bounds.h"
#include "platform/shell_service.h"
#include "editor_window_test.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Runs the table import wizard and the dBase viewer against live widgets and checks what they show
// and what they write into an editor grid. The fixture builds a data set with two lists, hands it
// to the page's model and loads the page from it, so each test starts from the same 50-point
// pages. Tests then set a reader kind, name a source file, read the wizard's field grid and, where
// they import, compare the page's grid. Message boxes and shell requests are read back from
// recorders, so a test that counts them clears them first or looks at the last one. The reader
// kind has to be set before a file is chosen, because the file is read by that reader.
class TableImport : public test::EditorWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the page and the recorders used below come from it.
        EditorWindowTest::SetUp();
        page = newPage();
        auto dataSet = std::make_unique<TWRDataModule>();
        dataSet->Name = "BH-7";
        for (const char *name : {"Caliper", "Gamma"}) {
            TBaseDataList *list = dataSet->AddNewList(QLatin1String(name), QLatin1String(name), wrPoint);
            // Depths run 1 to 50 with values 101 to 150, so a row's value tells its depth: depth 4
            // carries 104. The import test relies on these depths to tell old rows from new ones.
            for (int r = 1; r <= 50; ++r) {
                auto row = std::make_unique<TPointData>();
                row->Depth.SetValue(r, fkReal);
                row->Value.SetValue(100 + r, fkReal);
                list->AddData(std::move(row));
            }
        }
        // The model takes ownership here and dataSet is null afterwards. This has to come before
        // LoadEditor, which fills the page from the model.
        page->Model().WrData = std::move(dataSet);
        page->LoadEditor();
        page->UpdateCommands();
        // Starting on the BH Info tab means a wizard opened from here has to move to a data page
        // by itself. Tests that need a certain page select it again.
        page->pcEdit->setCurrentWidget(page->tsBhInfo);
    }
    static QString fixture(const char *name) { return test::FixturePath(QStringLiteral("import/") + QLatin1String(name)); }
    // Joins the first column of the field grid with bars. A missing item gives an empty entry, so
    // the other names keep their places, and a grid without rows gives an empty string, which is
    // how the failed-load test recognises that no fields are left.
    static QString fieldsOf(const TdlgImport &dialog)
    {
        QStringList names;
        for (int r = 0; r < dialog.grdCurve->rowCount(); ++r)
            names << (dialog.grdCurve->item(r, 0) ? dialog.grdCurve->item(r, 0)->text() : QString());
        return names.join(QLatin1Char('|'));
    }
    // Names the file and then calls the change handler directly. The failed-load test names its
    // bad file without this helper, since it expects exactly one message from that step.
    static void choose(TdlgImport &dialog, const QString &file)
    {
        dialog.edtFilename->SetFilename(file);
        dialog.edtFileNameChange();
    }
    // GetActiveGrid reports the page's kind through its argument, which is not needed here. The
    // result is dereferenced at once, so a data page must be the current tab when this is called.
    TBaseGridModel &activeGrid()
    {
        TWRData kind;
        return page->GetActiveGrid(kind)->Model();
    }
    // Returns the recorded message texts in the order they were shown. Clearing messages->Seen
    // restarts the list.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            texts << r.Text;
        return texts;
    }

    // Set anew by SetUp for each test; the tests use it without deleting it.
    TDataEditorFrm *page = nullptr;
};

TEST_F(TableImport, TheFilePageChoosesSourceDestinationAndDelimiter)
{
    TdlgImport dialog(page);
    dialog.SetReader(QStringLiteral("text"));
    dialog.show();
    EXPECT_EQ(dialog.WizardHeader->CurrentCaption(), QStringLiteral("File Selection"));
    EXPECT_EQ(dialog.pnlPage->text(), QStringLiteral("Caliper")) << "never BH Info";
    EXPECT_FALSE(dialog.btnNext->isEnabled());
    // With two data pages the page buttons wrap round: forward goes from Caliper to Gamma and on
    // to Caliper, and back from Caliper lands on Gamma. BH Info is skipped in both directions.
    dialog.BackBtnClick(true);
    EXPECT_EQ(dialog.pnlPage->text(), QStringLiteral("Gamma"));
    dialog.BackBtnClick(true);
    EXPECT_EQ(dialog.pnlPage->text(), QStringLiteral("Caliper"));
    dialog.BackBtnClick(false);
    EXPECT_EQ(dialog.pnlPage->text(), QStringLiteral("Gamma"));

    choose(dialog, fixture("tab.tab"));
    EXPECT_TRUE(dialog.btnNext->isEnabled());
    // The cast holds only because SetReader was given "text" above. No delimiter was picked, so
    // the tab checked next is the one in force from the start.
    auto *reader = static_cast<TASCIIReader *>(dialog.Reader());
    EXPECT_EQ(reader->Delim, QLatin1Char('\t'));
    EXPECT_EQ(fieldsOf(dialog), QStringLiteral("Field 1|Field 2|Field 3")) << "titles were not ticked";
    test::SaveScreenshot(&dialog, QStringLiteral("table_import_text"));
    dialog.btnNext->click();
    EXPECT_EQ(dialog.WizardHeader->CurrentCaption(), QStringLiteral("Field Selection"));

    // A Space is tried as the blank itself, so dates keep their slashes.
    TdlgImport dates(page);
    dates.SetReader(QStringLiteral("text"));
    choose(dates, fixture("blank_dates.txt"));
    // The combo index and the handler call go together here: the handler puts the chosen delimiter
    // into the reader.
    dates.cbxDelimiter->setCurrentIndex(2);
    dates.cbxDelimiterChange();
    EXPECT_EQ(static_cast<TASCIIReader *>(dates.Reader())->Delim, QLatin1Char(' '));
    EXPECT_EQ(dates.Reader()->Current()->Cell(0, 0), QStringLiteral("12/05/2020"));
    EXPECT_EQ(fieldsOf(dates), QStringLiteral("Field 1|Field 2"));
}

TEST_F(TableImport, ASingleDataPageKeepsBothPageButtonsOnIt)
{
    // Takes out the second list, Gamma, as the index counts from zero. The tabs follow only after
    // ReloadPages, which leaves BH Info and one data page, hence the count of 2.
    page->Model().WrData->Extract(1);
    page->ReloadPages();
    ASSERT_EQ(page->pcEdit->count(), 2);
    page->pcEdit->setCurrentWidget(page->tsBhInfo);
    TdlgImport dialog(page);
    dialog.SetReader(QStringLiteral("text"));
    dialog.show();
    // Read after the wizard is open, because opening it is what moves the page off BH Info. The
    // name is then the reference for both directions below.
    const QString only = page->pcEdit->tabText(page->pcEdit->currentIndex());
    EXPECT_NE(page->pcEdit->currentWidget(), page->tsBhInfo);
    for (bool forward : {true, false}) {
        dialog.BackBtnClick(forward);
        EXPECT_EQ(dialog.pnlPage->text(), only);
        EXPECT_NE(page->pcEdit->currentWidget(), page->tsBhInfo);
    }
}

TEST_F(TableImport, ImportThroughTheEditorsTextCommand)
{
    // One title line and ten rows, from "200,0" to "209,4.5".
    QStringList lines = {QStringLiteral("Depth,Value")};
    for (int r = 0; r < 10; ++r)
        lines << QStringLiteral("%1,%2").arg(200 + r).arg(r * 0.5);
    const QString csv = dir.filePath(QStringLiteral("ten.csv"));
    test::WriteBytes(csv, lines.join(QLatin1Char('\n')).toUtf8());
    // Tab 0 is BH Info, so this selects Caliper, whose value column is the "Caliper" that MapField
    // names below.
    page->pcEdit->setCurrentIndex(1);
    bool stayed = false;
    // The handler has to be in place before the action is triggered, since the wizard runs modally
    // inside trigger() and control returns only once it closes.
    test::DriveNextModal(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgImport *>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->cbColTitlesTxt->setChecked(true);
            choose(*dialog, csv);
            dialog->btnNext->click();
            // Only the second field is mapped, so Finish must refuse for want of a Depth column
            // and leave the wizard open. The outcome is kept in stayed and checked after the modal
            // run.
            dialog->MapField(1, QStringLiteral("Caliper"));
            dialog->btnFinish->click();
            stayed = dialog->isVisible();
            dialog->MapField(0, QStringLiteral("Depth"));
            // Giving Depth to the second field takes it away from the first, whose cell becomes
            // empty. The two calls after the check put back the mapping the import needs.
            dialog->MapField(1, QStringLiteral("Depth"));
            EXPECT_EQ(dialog->grdCurve->item(0, 1)->text(), QString()) << "one field per destination column";
            dialog->MapField(0, QStringLiteral("Depth"));
            dialog->MapField(1, QStringLiteral("Caliper"));
            dialog->grdCurve->setCurrentCell(1, 1);
            dialog->cbxCurFields->showPopup();
            test::SaveScreenshot(dialog, QStringLiteral("table_import_fields"));
            dialog->cbxCurFields->hidePopup();
            dialog->edtStartRow->setValue(5);
            dialog->btnFinish->click();
        },
        QString());
    page->NamedAction(QStringLiteral("miTextImport"))->trigger();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("You must map a field for the first column \"Depth\".")));
    TBaseGridModel &grid = activeGrid();
    // Start row 5 is grid row 5. Rows 1 to 4 keep depths 1 to 4, the ten imported rows fill 5 to
    // 14, and the old rows from 5 on are gone, so the count is 15 with row 0 included.
    ASSERT_EQ(grid.RowCount(), 15);
    EXPECT_EQ(grid.Cells(0, 4).toDouble(), 4.0);
    EXPECT_EQ(grid.Cells(0, 5), QStringLiteral("200"));
    EXPECT_EQ(grid.Cells(1, 14), QStringLiteral("4.5"));
    EXPECT_TRUE(page->Model().Modified());
    page->SaveEditor();
    // Row 0 holds no point, so saving gives the list 4 kept points plus 10 imported ones, 14 in
    // all.
    EXPECT_EQ(page->DataSet()->Items(0)->Count(), 14);
}

TEST_F(TableImport, AReaderErrorOffersTheLogOnClosing)
{
    // Emptied so that the last request checked at the end can only come from this test.
    ShellRecorder()->Requests.clear();
    TdlgImport dialog(page);
    dialog.SetReader(QStringLiteral("text"));
    dialog.show();
    // Answers are queued ahead of the reading: OK for the reader's error, then Yes for the
    // question about the log.
    messages->Answers = {TMessageAnswer{mrOk}, TMessageAnswer{mrYes}};
    dialog.cbColTitlesTxt->setChecked(true);
    dialog.edtFilename->SetFilterIndex(2);
    choose(dialog, fixture("tagged.txt"));
    EXPECT_EQ(fieldsOf(dialog), QStringLiteral("Top|Base|Code"));
    // Reading on past the first block has to come before reject(), because the log is offered on
    // closing only after a reader error.
    dialog.Reader()->MoveNext();
    dialog.Reader()->MoveNext();
    dialog.reject();
    ASSERT_FALSE(messages->Seen.isEmpty());
    EXPECT_EQ(messages->Seen.constLast().Text, QStringLiteral("Do you wish to review the log file?"));
    ASSERT_FALSE(ShellRecorder()->Requests.isEmpty());
    // Answering Yes asks the shell for the log file, which lies in the test's own folder.
    EXPECT_EQ(ShellRecorder()->Requests.constLast().Target, QDir(dir.path()).filePath(QStringLiteral("ImportError.log")));
}

// A source that fails to load leaves nothing loaded: not its own rows read before
// the failure, nor the block of the file read before it. The reader's message is
// shown (a worksheet's also with data warnings off), Next and Finish stay disabled
// and the page's grid is as it was.
TEST_F(TableImport, ASourceThatFailsToLoadLeavesNothingToImport)
{
    const QByteArray goodCsv = "Depth,Value\n1,2\n3,4\n";
    // A worksheet "Logs" whose cell B3 is an inline string (no writer makes a cell
    // past the most Excel shows).
    const auto book = [this](const QByteArray &value) {
        // This prefix stops in the middle of the Type attribute. Each use below adds the last word
        // of the type, the target and the closing tags.
        const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                "2006/relationships/";
        // The value goes into the XML unescaped, so callers may pass only text without markup
        // characters, as "4" and a run of "v" are.
        const QByteArray sheet =
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Depth</t></is></c>"
            "<c r=\"B1\" t=\"inlineStr\"><is><t>Value</t></is></c></row>"
            "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>"
            "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>" +
            value + "</t></is></c></row></sheetData></worksheet>";
        // Each call writes to the same path and returns the bytes, so a later call does not
        // disturb a book already built.
        const QString path = dir.filePath(QStringLiteral("made.xlsx"));
        EXPECT_TRUE(test::MakeZip(
            path,
            {{QStringLiteral("[Content_Types].xml"),
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
              "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
             {QStringLiteral("_rels/.rels"), rels + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
             {QStringLiteral("xl/workbook.xml"),
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
              "<sheet name=\"Logs\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
             {QStringLiteral("xl/_rels/workbook.xml.rels"),
              rels + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
             {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}}));
        return test::ReadBytes(path);
    };
    // One character over the limit, the smallest length that must be refused.
    const QByteArray longCell(kMaxValueChars + 1, 'v');
    // Said is a fragment the message must contain. The bad text files hold a good row, "5,6",
    // ahead of the faulty third line, so rows kept from a half-finished read would show up.
    const struct {
        const char *Name;
        const char *Reader; // "text" or "excel"
        QByteArray Good;
        QByteArray Bad;
        QString Said;
        bool WarningsOn = true;
    } cases[] = {
        {"value past the bound", "text", goodCsv, "Depth,Value\n5,6\n7," + QByteArray(kMaxValueChars + 1, 'v') + "\n",
         QStringLiteral("the value at line 3 is longer than")},
        {"line past the bound", "text", goodCsv, "Depth,Value\n5,6\n7," + QByteArray(kMaxLineBytes + 1, '8') + "\n",
         QStringLiteral("line 3 is longer than")},
        {"worksheet cell past the bound", "excel", book("4"), book(longCell),
         QStringLiteral("cell B3 of the worksheet \"Logs\"")},
        {"worksheet cell past the bound, data warnings off", "excel", book("4"), book(longCell),
         QStringLiteral("cell B3 of the worksheet \"Logs\""), false},
    };
    page->pcEdit->setCurrentIndex(1);
    // Copies the text of the active grid cell by cell, row after row, so two states can be
    // compared as lists.
    const auto cells = [this] {
        TBaseGridModel &grid = activeGrid();
        QStringList all;
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                all << grid.Cells(c, r);
        return all;
    };
    // Taken once before the loop: a change made by one case would also fail the cases after it.
    const QStringList gridBefore = cells();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const bool excel = qstrcmp(c.Reader, "excel") == 0;
        const QString suffix = excel ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
        const QString good = dir.filePath(QStringLiteral("good") + suffix);
        const QString bad = dir.filePath(QStringLiteral("bad") + suffix);
        test::WriteBytes(good, c.Good);
        test::WriteBytes(bad, c.Bad);
        // Set before the wizard is built, so the whole read runs under the case's setting.
        settings->ShowDataWarnings = c.WarningsOn;
        TdlgImport dialog(page);
        dialog.SetReader(QLatin1String(c.Reader));
        dialog.show();
        (excel ? dialog.cbColTitlesXls : dialog.cbColTitlesTxt)->setChecked(true);
        dialog.edtFilename->SetFilterIndex(excel ? 1 : 2);
        choose(dialog, good);
        // The good file must really be loaded first, otherwise the checks after the bad one could
        // not tell a cleared block from one that never existed.
        ASSERT_TRUE(dialog.SourceLoaded());
        EXPECT_EQ(fieldsOf(dialog), QStringLiteral("Depth|Value"));
        // From here the count covers the bad file alone.
        messages->Seen.clear();
        dialog.edtFilename->SetFilename(bad); // the box's change reads it
        ASSERT_EQ(shownTexts().size(), 1) << shownTexts().join('|').left(500).toStdString();
        EXPECT_TRUE(shownTexts()[0].contains(bad)) << shownTexts()[0].left(300).toStdString();
        EXPECT_TRUE(shownTexts()[0].contains(c.Said)) << shownTexts()[0].left(300).toStdString();
        EXPECT_FALSE(dialog.SourceLoaded());
        EXPECT_EQ(dialog.Reader()->Current()->LineCount(), 0);
        EXPECT_EQ(fieldsOf(dialog), QString());
        // Next reads a file that failed again and says its fault again; a
        // worksheet that failed leaves the workbook open for another sheet.
        EXPECT_EQ(dialog.btnNext->isEnabled(), !excel);
        dialog.btnNext->click();
        // For text, Next reads the file again and adds a second message. For a worksheet Next is
        // disabled, and click() on a disabled button does nothing, so the count stays at 1.
        EXPECT_EQ(shownTexts().size(), excel ? 1 : 2);
        EXPECT_EQ(dialog.pcWizard->currentIndex(), 0);
        EXPECT_FALSE(dialog.btnFinish->isEnabled());
        // Called directly, past the disabled Finish button, to show that the import itself also
        // refuses when nothing is loaded.
        EXPECT_FALSE(dialog.ImportToGrid(activeGrid()));
        EXPECT_EQ(cells(), gridBefore);
    }
}

TEST_F(TableImport, WorkbookAndDbaseSourcePages)
{
    TdlgImport excel(page);
    excel.SetReader(QStringLiteral("excel"));
    excel.show();
    // Ticked before the file is chosen, so the first read already takes its names from the title
    // row.
    excel.cbColTitlesXls->setChecked(true);
    choose(excel, fixture("workbook.xlsx"));
    EXPECT_EQ(excel.cbxWorksheet->count(), 2);
    EXPECT_EQ(excel.cbxWorksheet->itemText(0), QStringLiteral("Lithology Data"));
    EXPECT_EQ(fieldsOf(excel), QStringLiteral("Top|Base|Code|Ratio"));
    // Switching the sheet replaces the field list with that of the second sheet; the workbook is
    // not chosen again.
    excel.cbxWorksheet->setCurrentIndex(1);
    excel.cbxWorksheetChange();
    EXPECT_EQ(fieldsOf(excel), QStringLiteral("Depth|Column B|Value"));
    test::SaveScreenshot(&excel, QStringLiteral("table_import_excel"));

    // Declared before the wizard that reads its file, so it is destroyed after it.
    test::DbfTables tables;
    WM_MAKE_DBF_TABLES(tables);
    TdlgImport dbf(page);
    dbf.SetReader(QStringLiteral("dbf"));
    dbf.show();
    choose(dbf, tables.Path(QStringLiteral("values")));
    // The structure grid has one row per table field, in the order of the names below, so row 1 is
    // AMOUNT.
    ASSERT_EQ(dbf.grdDBFStruct->rowCount(), 5);
    EXPECT_EQ(dbf.grdDBFStruct->item(1, 1)->text(), QStringLiteral("Numeric"));
    EXPECT_EQ(dbf.grdDBFStruct->item(1, 3)->text(), QStringLiteral("2"));
    EXPECT_EQ(fieldsOf(dbf), QStringLiteral("NAME|AMOUNT|WHEN|FLAG|WHO"));
    EXPECT_EQ(dbf.Reader()->Current()->LineCount(), 3);
    test::SaveScreenshot(&dbf, QStringLiteral("table_import_dbf"));
}

TEST_F(TableImport, TheDbaseViewerListsEveryRecordOnAlternateRows)
{
    test::DbfTables tables;
    WM_MAKE_DBF_TABLES(tables);
    QByteArray bytes = tables.Bytes(QStringLiteral("values"));
    // An asterisk in a record's flag byte is the dBase mark for a deleted record. The changed
    // bytes must be written back before the viewer opens the file.
    test::DbfTables::setFlag(bytes, 2, '*');
    tables.Write(QStringLiteral("values"), bytes);
    const QString path = tables.Path(QStringLiteral("values"));

    TdlgDBFView view;
    view.SetFilename(path);
    view.show();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("dBase File Viewer - ") + path);
    QAbstractItemModel *model = view.Grid->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rec No."));
    ASSERT_EQ(model->rowCount(), 3) << "the deleted record is listed";
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("1"));
    // The leading blanks of the stored text must survive into the grid.
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("  lead"));
    // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole view,
    // whose headers would shift the sampled points.
    const QImage image = view.Grid->viewport()->grab().toImage();
    const QRect first = view.Grid->visualRect(model->index(0, 0));
    const QRect second = view.Grid->visualRect(model->index(1, 0));
    const QRgb pale = qRgb(249, 255, 225);
    // Sampled two pixels in from the cell's right edge at mid height: the first row must have the
    // pale colour and the second must not.
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, first.right() - 2, first.center().y()), pale));
    EXPECT_FALSE(test::SameRgb(test::RgbAt(image, second.right() - 2, second.center().y()), pale));
    test::SaveScreenshot(&view, QStringLiteral("dbf_viewer"));
}

} // namespace
} // namespace wm
