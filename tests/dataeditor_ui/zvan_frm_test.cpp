/*
 * Runs the cloud import command from an open editor page and checks the modal information dialog
 * it shows when no connector is present. The fixture opens the main window and its editor page,
 * and RunCommand looks the command up by name and hands the dialog to a callback. Requests to open
 * a page end up in the shell recorder, where the tests count them, so the recorder has to be
 * emptied before the action that is measured.
 */
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "dataeditor/cloud_connector.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "dataeditor/ui/zvan_frm.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "platform/shell_service.h"
#include "editor_window_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace wm {
namespace {

class ZVanCloudConnect : public test::EditorWindowFixture {
protected:
    ZVanCloudConnect() : EditorWindowFixture({}) {}
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        window->resize(1000, 700);
        window->show();
        // The first test measures the dialog's place against this window's frame, so the window
        // has to be on screen before any dialog opens.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        editor = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        ShellRecorder()->Requests.clear();
    }
    // Runs the import command with drive acting on the window it shows.
    void RunCommand(const std::function<void(TzVanFrm *)> &drive)
    {
        // The driver is set up before the command runs, because Run does not return until the
        // modal dialog is closed. A dialog of another class arrives in drive as null, which the
        // tests check first.
        test::DriveNextModal([&](QWidget *dialog) { drive(qobject_cast<TzVanFrm *>(dialog)); });
        const TExchangeEntry *entry = FindExchangeEntry(QStringLiteral("miZVanCloudImport"));
        ASSERT_TRUE(entry && entry->Run);
        entry->Run(*editor, QString());
    }

    TDataEditorFrm *editor = nullptr;
};

TEST_F(ZVanCloudConnect, NoConnectorIsFoundAndTheCommandShowsTheInformationPage)
{
    EXPECT_FALSE(CloudConnectorPresent());
    EXPECT_FALSE(ProbeCloudConnector());
    // Stays false if the callback is not called or gets another dialog; without it the checks
    // inside the callback could be skipped unnoticed.
    bool shown = false;
    RunCommand([&](TzVanFrm *form) {
        ASSERT_NE(form, nullptr);
        shown = true;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("zVan Cloud Connect"));
        EXPECT_EQ(form->size(), QSize(631, 239));
        EXPECT_EQ(form->btnClose->text(), QStringLiteral("&Close"));
        EXPECT_EQ(form->btnMoreInfo->text(), QStringLiteral("More Information"));
        EXPECT_TRUE(form->RichEdit->isReadOnly());
        EXPECT_TRUE(form->RichEdit->toPlainText().contains(QStringLiteral("zVan Cloud Connect")));
        // Centred on the main window.
        EXPECT_LE((form->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 4);
        test::SaveScreenshot(form, QStringLiteral("zvan-cloud-connect"));
        form->btnClose->click();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty());
}

TEST_F(ZVanCloudConnect, MoreInformationAndAClickIntoTheTextOpenTheProductPageAndClose)
{
    // The first round presses the button, the second clicks into the text. That click goes to the
    // viewport, the widget of a text browser that receives the mouse.
    for (const bool inText : {false, true}) {
        ShellRecorder()->Requests.clear();
        // Neither Rejected (0) nor Accepted (1), so a callback that did not run cannot pass for a
        // result.
        int result = -1;
        RunCommand([&](TzVanFrm *form) {
            ASSERT_NE(form, nullptr);
            if (inText)
                QTest::mouseClick(form->RichEdit->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
            else
                form->btnMoreInfo->click();
            EXPECT_FALSE(form->isVisible());
            result = form->result();
        });
        EXPECT_EQ(result, QDialog::Accepted) << inText;
        // Stops the test here on any other count, since the next line reads entry 0.
        ASSERT_EQ(ShellRecorder()->Requests.size(), 1) << inText;
        EXPECT_EQ(ShellRecorder()->Requests[0].Target, QString::fromLatin1(ZVanProductPage));
    }
}

} // namespace
} // namespace wm
