// The status window's Cancel clicked as a user clicks it, in a real X session with
// a window manager (tests/app/hot_keys_x11.sh starts one and runs these tests in
// it; elsewhere they are skipped): while a large LAS file is imported into an
// open page, xdotool clicks the Cancel the window shows, as the X server's own
// button events. The import is held at its first step until the click has been
// made, so the click meets it running however fast it runs; the click is heard,
// the borehole is as it was, and no status window stays mapped.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "exchange/common/ui/exchange_registration.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/zaruro_frm.h"
#include "foundation/zaruro.h"
#include "cancel_fixtures.h"
#include "scoped_exchange_entries.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace wm {
namespace {

constexpr int kDeadlineMs = 60000;

// The status window's view as the program has it; the first time the window
// shows in a job once Hold is set, Hold runs there, in the job's own event run.
class THoldingView final : public IZaruroView {
public:
    THoldingView(std::unique_ptr<IZaruroView> shown, TZaruro &window, std::function<void()> &hold)
        : fShown(std::move(shown)), fWindow(window), fHold(hold)
    {
    }
    void Sync() override
    {
        if (fShown)
            fShown->Sync();
        if (!fHold || fInside || !fWindow.Visible() || !fWindow.InOperation())
            return;
        const std::function<void()> hold = std::exchange(fHold, nullptr);
        fInside = true;
        hold();
        fInside = false;
    }

private:
    std::unique_ptr<IZaruroView> fShown;
    TZaruro &fWindow;
    std::function<void()> &fHold;
    bool fInside = false;
};

class CancelX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")
            || qEnvironmentVariable("WELMORA_X11_WM_PID").toLongLong() <= 0)
            GTEST_SKIP() << "needs an X session with a window manager (tests/app/hot_keys_x11.sh)";
        ASSERT_TRUE(dir.isValid());
        settings->ProjectFolder = dir.path();
        settings->ShowDataWarnings = false;
        // The import adds its keywords to a list of its own.
        const QString keywords = dir.filePath(QStringLiteral("keys.wrkey"));
        test::WriteBytes(keywords, test::ReadBytes(test::FixturePath(QStringLiteral("compile/three_keys.wrkey"))));
        settings->SetWrKeyWords(keywords);
        QDir().mkpath(QFileInfo(settings->WrDatHistory->FileName()).path());
        savedFactory = SetZaruroViewFactory([this, shown = StatusWindowViewFactory()](TZaruro &window) {
            return std::make_unique<THoldingView>(shown(window), window, hold);
        });
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
        savedPages = RegisterPageFactory(TPage::pEditor, {});
        RegisterAppPages();
        RegisterDataEditor();
        RegisterExchangeDialogs();
        CreateIconModule();
        window = std::make_unique<TWr8MainFrm>();
        window->resize(1100, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeIconModule();
        RegisterPageFactory(TPage::pEditor, savedPages);
        FreeStatusWindow();
        SetZaruroViewFactory(savedFactory);
    }

    // The status window's form, which the view behind the hold made.
    static TZaruroForm *statusForm()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("StatusWindow"))
                if (auto *form = qobject_cast<TZaruroForm *>(widget))
                    return form;
        return nullptr;
    }
    // Waits for the status window to be mapped and clicks its Cancel, where the
    // window's own layout puts it, as the X server's button events; the next job
    // to show the window waits for the click at its first step.
    void clickCancelWhenShown()
    {
        TZaruroForm *form = statusForm();
        ASSERT_NE(form, nullptr);
        form->layout()->activate();
        const QPoint at = form->CancelButton()->mapTo(form, form->CancelButton()->rect().center());
        clicker.setProgram(QStringLiteral("bash"));
        clicker.setArguments(
            {QStringLiteral("-c"),
             QStringLiteral("id=$(timeout 50 xdotool search --sync --onlyvisible --name '^(Processing|Please stand by)' "
                            "| head -n1) && [ -n \"$id\" ] && xdotool mousemove --window \"$id\" %1 %2 click 1 && "
                            "echo clicked")
                 .arg(at.x())
                 .arg(at.y())});
        clicker.start();
        ASSERT_TRUE(clicker.waitForStarted(kDeadlineMs));
        // Until the click is heard, or the clicker gave up.
        hold = [this] {
            QTest::qWaitFor(
                [this] {
                    return StatusWindow()->GetAborted()
                           || (clicker.state() == QProcess::NotRunning && clicker.exitCode() != 0);
                },
                kDeadlineMs);
        };
    }

    QTemporaryDir dir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    test::ScopedExchangeEntries entries;
    // The data set's save stamp stands still, so the data set compares whole.
    const test::FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
    TZaruroViewFactory savedFactory;
    TPageFactory savedPages;
    std::unique_ptr<TWr8MainFrm> window;
    QProcess clicker;
    std::function<void()> hold;
};

TEST_F(CancelX11, TheVisibleCancelStopsALargeLasImportAndTheBoreholeStaysAsItWas)
{
    const QString las = dir.filePath(QStringLiteral("large.las"));
    test::WriteBytes(las, test::LasOfTwoCurves(400000));
    auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
    page->Model().WrData = test::CurveTables({QStringLiteral("GR"), QStringLiteral("Caliper")}, 40);
    page->LoadEditor();
    page->SetDataSource(dir.filePath(QStringLiteral("BH-7.ldat8")));
    page->UpdateCommands();
    page->SaveEditor();
    const QByteArray before = DataFileBytes(*page->DataSet());
    const int pagesBefore = page->Model().PageCount();

    bool finished = false;
    test::DriveNextModal([&](QWidget *modal) {
        auto *wizard = qobject_cast<TLASWrImport3Dlg *>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->edFile->SetFilename(las);
        wizard->rbCurrentEditor->setChecked(true);
        if (wizard->chkImportComments)
            wizard->chkImportComments->setChecked(false);
        wizard->SectionFrames().at(0)->btnColAll->click();
        while (wizard->btnNext->text() != QLatin1String("Finish"))
            wizard->Next();
        clickCancelWhenShown();
        finished = wizard->Finish();
    });
    page->NamedAction(QStringLiteral("miLASImport"))->trigger();

    ASSERT_TRUE(clicker.waitForFinished(kDeadlineMs));
    EXPECT_EQ(QString::fromLocal8Bit(clicker.readAllStandardOutput()).trimmed(), QStringLiteral("clicked"))
        << clicker.readAllStandardError().toStdString();
    EXPECT_FALSE(finished) << "the import ran to its end before the click was heard";
    bool saidCancelled = false;
    for (const TStatusWindowMessage &w : messages->Windows)
        saidCancelled = saidCancelled || w.MemoText.contains(QStringLiteral("The import was cancelled."));
    EXPECT_TRUE(saidCancelled);
    EXPECT_EQ(page->Model().PageCount(), pagesBefore);
    page->SaveEditor();
    EXPECT_EQ(DataFileBytes(*page->DataSet()), before) << "the borehole is as it was";

    // No status window is left mapped: the window manager lists none of it.
    TZaruroForm *form = statusForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
    const QRegularExpression formId(QStringLiteral("\\b0x%1\\b").arg(form->winId(), 0, 16));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
            xprop.waitForFinished(kDeadlineMs);
            return !QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains(formId);
        },
        kDeadlineMs));
}

} // namespace
} // namespace wm
