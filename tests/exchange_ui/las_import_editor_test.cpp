// The LAS import as the data editor runs it, with a real main window: into a new
// editor page, into the calling page, and a cancel.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/point_data.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/common/ui/exchange_registration.h"
#include "exchange/las/las_reader.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "exchange/las/ui/las_export_frm.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "platform/input_bounds.h"
#include "editor_window_test.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace wm {
namespace {

class LasImportEditor : public test::EditorWindowTest {
protected:
    QList<TPageForm *> editors() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->FindAllForms(TPage::pEditor);
    }
    // A page holding a data set with one curve table, made in code.
    TDataEditorFrm *pageWithData()
    {
        TDataEditorFrm *page = newPage();
        auto dataSet = std::make_unique<TWRDataModule>();
        dataSet->Name = "BH-7";
        TBaseDataList *gr = dataSet->AddNewList("Caliper", "Point Data", wrPoint);
        auto row = std::make_unique<TPointData>();
        row->Depth.SetValue(3, fkReal);
        row->Value.SetValue(21.5, fkReal);
        gr->AddData(std::move(row));
        page->Model().WrData = std::move(dataSet);
        page->LoadEditor();
        page->UpdateCommands();
        return page;
    }
    // Runs the import from the page's menu item; drive works the wizard.
    void runImport(TDataEditorFrm *page, const std::function<void(TLASWrImport3Dlg &)> &drive)
    {
        test::DriveNextModal([&](QWidget *modal) {
            auto *wizard = qobject_cast<TLASWrImport3Dlg *>(modal);
            ASSERT_NE(wizard, nullptr);
            drive(*wizard);
        });
        page->NamedAction(QStringLiteral("miLASImport"))->trigger();
    }
    static void readAndFinish(TLASWrImport3Dlg &wizard, bool newEditor)
    {
        wizard.edFile->SetFilename(test::FixturePath("las/las20_basic.las"));
        (newEditor ? wizard.rbNewEditor : wizard.rbCurrentEditor)->setChecked(true);
        wizard.chkImportComments->setChecked(false);
        wizard.SectionFrames().at(0)->btnColAll->click();
        while (wizard.btnNext->text() != "Finish")
            wizard.Next();
        wizard.btnNext->click();
    }
};

TEST_F(LasImportEditor, ImportIntoANewEditorOpensAModifiedPage)
{
    TDataEditorFrm *page = pageWithData();
    EXPECT_TRUE(page->NamedAction(QStringLiteral("miLASImport"))->isEnabled());
    runImport(page, [](TLASWrImport3Dlg &wizard) { readAndFinish(wizard, true); });

    const QList<TPageForm *> pages = editors();
    ASSERT_EQ(pages.size(), 2);
    auto *fresh = static_cast<TDataEditorFrm *>(pages[0] == page ? pages[1] : pages[0]);
    TWRDataModule *data = fresh->DataSet();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Name, "QUILLAN CREEK 4-17");
    EXPECT_EQ(fresh->DataSource(), QDir(settings->ProjectFolder).filePath("QUILLAN CREEK 4-17.ldat8"));
    EXPECT_EQ(data->TopDepth, 1200);
    EXPECT_EQ(data->BaseDepth, 1201);
    EXPECT_EQ(data->Comments, "<br>") << "\"Import Comments\" off still appends the break";
    auto *texts = dynamic_cast<TEditList *>(data->FindDataList(QString(), TWRDataSet{wrText}));
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->FindText("Borehole Name"), "QUILLAN CREEK 4-17");
    EXPECT_EQ(texts->GetData(0)->Group, "Well Information");
    EXPECT_NE(data->FindDataList("RHOB", TWRDataSet{wrPoint}), nullptr);
    EXPECT_TRUE(fresh->Modified());
    EXPECT_FALSE(page->Modified()) << "the page the import came from holds nothing new to save";
    EXPECT_EQ(page->DataSet()->Count(), 1) << "the calling data set is not touched";
}

TEST_F(LasImportEditor, ImportIntoTheCurrentEditorAddsTheTablesAndStaysModified)
{
    TDataEditorFrm *page = pageWithData();
    EXPECT_FALSE(page->Modified());
    runImport(page, [](TLASWrImport3Dlg &wizard) { readAndFinish(wizard, false); });
    EXPECT_EQ(editors().size(), 1);
    TWRDataModule *data = page->DataSet();
    EXPECT_NE(data->FindDataList("Caliper", TWRDataSet{wrPoint}), nullptr);
    EXPECT_NE(data->FindDataList("GR", TWRDataSet{wrPoint}), nullptr);
    EXPECT_EQ(data->TopDepth, 1200) << "Update Borehole Information";
    EXPECT_GT(page->Model().PageCount(), 1) << "the pages are rebuilt with the new tables";
    EXPECT_TRUE(page->Modified()) << "the reload keeps the import's mark";
}

// A user's road for a sparse curve: a LAS file of three rows whose curve A is
// NULL in the middle, imported with the wizard's defaults (NULL readings left out)
// into a new editor and exported from it at the file's step: A reads back as the
// null value at 1000.1, not as the reading after it, and as it was elsewhere;
// and so again from the data file the page saves, opened again.
TEST_F(LasImportEditor, ANullTheImportLeftOutIsExportedAsTheNullValue)
{
    const QString source = dir.filePath(QStringLiteral("sparse.las"));
    test::WriteBytes(source, "~VERSION INFORMATION\n VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
                             " WRAP. NO : ONE LINE PER DEPTH STEP\n~WELL INFORMATION\n STRT.M 1000.0 : START DEPTH\n"
                             " STOP.M 1000.2 : STOP DEPTH\n STEP.M 0.1 : STEP\n NULL. -999.25 : NULL VALUE\n"
                             " WELL. SPARSE 1 : WELL\n~CURVE INFORMATION\n DEPT.M : DEPTH\n A   .OHMM : A\n~A\n"
                             "1000.0 10\n1000.1 -999.25\n1000.2 12\n");
    TDataEditorFrm *page = pageWithData();
    runImport(page, [&](TLASWrImport3Dlg &wizard) {
        wizard.edFile->SetFilename(source);
        wizard.rbNewEditor->setChecked(true);
        wizard.SectionFrames().at(0)->btnColAll->click();
        while (wizard.btnNext->text() != "Finish")
            wizard.Next();
        wizard.btnNext->click();
    });
    const QList<TPageForm *> pages = editors();
    ASSERT_EQ(pages.size(), 2);
    auto *fresh = static_cast<TDataEditorFrm *>(pages[0] == page ? pages[1] : pages[0]);
    fresh->UpdateCommands();

    // The rows the page's LAS export writes at the file's step.
    const auto exported = [&](TDataEditorFrm *editor) {
        const QString target = dir.filePath(QStringLiteral("sparse-export.las"));
        test::DriveNextModal([&](QWidget *modal) {
            auto *form = qobject_cast<TLASExportFrm *>(modal);
            ASSERT_NE(form, nullptr);
            form->edtLASName->SetFilename(target);
            form->edtStepDepth->setText(QStringLiteral("0.1"));
            form->edtNull->setText(QStringLiteral("-999.25"));
            form->pcWizard->setCurrentIndex(form->pcWizard->count() - 1);
            form->btnFinish->click();
        });
        editor->NamedAction(QStringLiteral("miLASExport"))->trigger();
        TLASReader reader;
        QStringList rows;
        TLASSection *data = nullptr;
        if (!reader.ParseFile(target) || !reader.FindSection(QStringLiteral("Log"), 0, lasColumnData, data))
            return rows;
        reader.PrepToExtractData(data, QString());
        while (reader.NextLine())
            rows << reader.DataLine[0]->AsString() + QLatin1Char('=') + reader.DataLine[1]->AsString();
        return rows;
    };
    EXPECT_EQ(exported(fresh), QStringList({"1000=10", "1000.1=-999.25", "1000.2=12"}));

    // Saved, the null is the curve's row without a value; opened again, it is
    // exported as before.
    fresh->SaveEditor();
    const QString file = dir.filePath(QStringLiteral("sparse.ldat8"));
    SaveDataFile(file, fresh->DataSet());
    EXPECT_TRUE(test::ReadBytes(file).contains("1000.1\t\r\n"));
    std::unique_ptr<TWRDataModule> read;
    ASSERT_TRUE(LoadDataFile(file, read));
    TDataEditorFrm *reopened = OpenDataSetInNewPage(std::move(read), file, false);
    ASSERT_NE(reopened, nullptr);
    reopened->UpdateCommands();
    EXPECT_EQ(exported(reopened), QStringList({"1000=10", "1000.1=-999.25", "1000.2=12"}));
}

TEST_F(LasImportEditor, CancelLeavesTheDataSetAsItWas)
{
    const test::FakeClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    TDataEditorFrm *page = pageWithData();
    page->SaveEditor(); // as the command does before the wizard opens
    const QByteArray before = DataFileBytes(*page->DataSet());
    const int pagesBefore = page->Model().PageCount();
    runImport(page, [](TLASWrImport3Dlg &wizard) {
        wizard.edFile->SetFilename(test::FixturePath("las/las20_basic.las"));
        wizard.btnCancel->click();
    });
    EXPECT_EQ(DataFileBytes(*page->DataSet()), before);
    EXPECT_EQ(page->Model().PageCount(), pagesBefore);
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(editors().size(), 1);
}

// A LAS file of a GR and a RHOB curve whose data rows stop at a damaged one.
QByteArray damagedLas(const QByteArray &rows, bool wrap)
{
    return QByteArray("~VERSION INFORMATION\n VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n WRAP. ")
           + (wrap ? "YES" : "NO")
           + " : LINES\n~WELL INFORMATION\n STRT.M 1200.0 : START DEPTH\n STOP.M 1201.0 : STOP DEPTH\n"
             " STEP.M 0.5 : STEP\n NULL. -999.25 : NULL VALUE\n WELL. BH-7 : WELL\n~CURVE INFORMATION\n"
             " DEPT.M : DEPTH\n GR .GAPI : GAMMA RAY\n RHOB.K/M3 : DENSITY\n~A\n"
           + rows;
}

// An import that a damaged row stops, into the open data set (its GR curve to be
// replaced, or appended to) or into a new editor: the wizard says it failed,
// naming the file and the line, and stays open; nothing of the file is kept, the
// open data set is as it was, whole, its curve packed as the page's save made it,
// and Cancel then leaves the page unmodified with no page added.
TEST_F(LasImportEditor, AnImportStoppedByADamagedRowLeavesTheOpenDataSetAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("damaged.las"));
    // The data set's save stamp stands still, so the data set compares whole.
    const test::FakeClock clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    const struct {
        const char *Name;
        QByteArray Rows;
        bool Wrap;
        const char *Why;
        bool Cancel = false; // Cancel pressed in the status window instead, said as information
        bool Append = false; // the file's curves appended to the data set's
    } cases[] = {
        {"too many values", "1200 10 2.5\n1200.5 11 2.6 9 9\n1201 12 2.7\n", false,
         "Error saving Log\r\n\"damaged.las\", line 16: Too many values in the data row"},
        {"a wrapped row the file ends in", "1200\n10 2.5\n1200.5\n11\n", true,
         "Error saving Log\r\n\"damaged.las\", line 17: Unexpected end-of-line"},
        {"a value past the bound", "1200 10 2.5\n1200.5 " + QByteArray(kMaxValueChars + 1, 'x') + " 2.6\n", false,
         "Error saving Log\r\n\"damaged.las\", line 16: the value at column 2 is longer than"},
        {"a Cancel", "1200 10 2.5\n1200.5 11 2.6\n", false, "The import was cancelled.", true},
        {"too many values, appended", "1200 10 2.5\n1200.5 11 2.6 9 9\n1201 12 2.7\n", false,
         "Error saving Log\r\n\"damaged.las\", line 16: Too many values in the data row", false, true},
    };
    for (const auto &c : cases) {
        for (const bool newEditor : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (newEditor ? " into a new editor" : " into the open one"));
            test::WriteBytes(file, damagedLas(c.Rows, c.Wrap));
            TDataEditorFrm *page = newPage();
            auto dataSet = std::make_unique<TWRDataModule>();
            dataSet->Name = "BH-7";
            dataSet->Comments = "Logged twice.<br>";
            TBaseDataList *gr = dataSet->AddNewList("GR", "Point Data", wrPoint);
            for (const double depth : {1200.0, 1200.5}) {
                auto row = std::make_unique<TPointData>();
                row->Depth.SetValue(depth, fkReal);
                row->Value.SetValue(40 + depth / 100, fkReal);
                gr->AddData(std::move(row));
            }
            dataSet->AddNewList(QString(), QString(), wrText)
                ->AddData(std::make_unique<TEditData>("Well Information", "WELL", "old name", 0));
            page->Model().WrData = std::move(dataSet);
            page->LoadEditor();
            page->UpdateCommands();
            page->SaveEditor(); // as the command does before the wizard opens
            const QByteArray before = DataFileBytes(*page->DataSet());
            messages->Windows.clear();
            const int editorsBefore = int(editors().size());

            runImport(page, [&](TLASWrImport3Dlg &wizard) {
                wizard.edFile->SetFilename(file);
                (newEditor ? wizard.rbNewEditor : wizard.rbCurrentEditor)->setChecked(true);
                wizard.SectionFrames().at(0)->btnColAll->click();
                if (c.Append)
                    wizard.miAppend->trigger();
                while (wizard.btnNext->text() != "Finish")
                    wizard.Next();
                {
                    std::optional<test::ScopedCancelAtFirstReport> cancel;
                    if (c.Cancel)
                        cancel.emplace();
                    wizard.btnNext->click();
                }
                EXPECT_TRUE(wizard.isVisible()) << "a failed import leaves the wizard open";
                EXPECT_EQ(wizard.result(), 0);
                wizard.btnCancel->click();
            });

            // A failure is an error; a Cancel is told as one, no error.
            QStringList errors;
            for (const TStatusWindowMessage &w : messages->Windows)
                if (w.Kind == (c.Cancel ? TMsgDlgType::mtInformation : TMsgDlgType::mtError))
                    errors << w.MemoText;
            ASSERT_EQ(errors.size(), messages->Windows.size());
            ASSERT_EQ(errors.size(), 1) << errors.join('|').left(400).toStdString();
            QString said = errors[0].trimmed();
            said.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
            EXPECT_TRUE(said.startsWith(QLatin1String(c.Why))) << said.left(300).toStdString();
            EXPECT_TRUE(errors[0].trimmed().endsWith("Nothing of \"damaged.las\" was imported.")) << errors[0].left(300).toStdString();
            EXPECT_EQ(DataFileBytes(*page->DataSet()), before);
            EXPECT_EQ(page->DataSet()->FindDataList("GR", TWRDataSet{wrPoint})->Count(), 2);
            EXPECT_TRUE(page->DataSet()->FindDataList("GR", TWRDataSet{wrPoint})->IsPacked());
            EXPECT_FALSE(page->Modified());
            EXPECT_EQ(int(editors().size()), editorsBefore);
            page->close();
        }
    }
}

} // namespace
} // namespace wm
