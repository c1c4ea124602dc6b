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
#include "exchange/las/ui/las_curve_frame.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "editor_window_test.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(page->Modified());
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

TEST_F(LasImportEditor, CancelLeavesTheDataSetAsItWas)
{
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

} // namespace
} // namespace wm
