// The log viewer in the main window: the compiler's hand-over, the mass PDF
// export over every viewer, and a command batch run in the window.
#include "app/batch_road.h"
#include "app/ui/viewer_handover.h"
#include "app/ui/wr8_main_frm.h"
#include "foundation/ui/icon_module.h"
#include "logview/log_fixture.h"
#include "logview/ui/export_dialogs.h"
#include "logview/ui/log_viewer_frm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace wm::test {
namespace {

// Each test gets its own main window with the log viewer's page factory and a viewer hand-over
// installed globally. Display compiles the fixture log and sends it through that hand-over, and
// the tests then check the window's tabs, the files written and the messages recorded. SetUp keeps
// the factory and hand-over it displaces, and TearDown puts them back so that later tests find the
// earlier state.
class ViewerRoad : public TLogFixture {
protected:
    void SetUp() override
    {
        TLogFixture::SetUp();
        // Registering an empty factory hands back the one in place, so it has to be saved before
        // RegisterLogViewer puts its own there.
        savedViewer = RegisterPageFactory(TPage::pViewer, {});
        RegisterLogViewer();
        CreateIconModule();
        window = std::make_unique<TWr8MainFrm>();
        // The window starts with no arguments to act on; the batch test fills this in itself
        // before showing the window.
        window->CommandLine.clear();
        savedHandover = SetLogViewHandover(handover);
    }
    void TearDown() override
    {
        SetLogViewHandover(savedHandover);
        window.reset();
        // Closed pages may still wait for deleteLater, and no event loop runs between tests, so
        // the deletions are forced here while the icon module still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeIconModule();
        RegisterPageFactory(TPage::pViewer, savedViewer);
        TLogFixture::TearDown();
    }
    // The fixture's log handed over as the compiler does.
    TLogViewerFrm *Display(const QString &caption)
    {
        auto log = CompileFixtureLog();
        if (!log)
            return nullptr;
        // The hand-over takes ownership of the log. The caller gets a plain pointer to the form,
        // good only while that tab is open; a page of another type gives nullptr.
        auto *page = dynamic_cast<TViewerPage *>(LogViewHandover().DisplayLog(std::move(log), caption, false));
        return page ? page->Form.data() : nullptr;
    }
    QList<TPageForm *> Viewers() const { return window->FindAllForms(TPage::pViewer); }

    std::unique_ptr<TWr8MainFrm> window;
    // Shared so that the test can call the same object that is installed globally.
    std::shared_ptr<TViewerHandover> handover = std::make_shared<TViewerHandover>();
    std::shared_ptr<ILogViewHandover> savedHandover;
    TPageFactory savedViewer;
};

TEST_F(ViewerRoad, TheHandOverOpensAModifiedViewerTab)
{
    TLogViewerFrm *view = Display(QStringLiteral("BH-101 (1)"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(window->MainPc->count(), 1);
    EXPECT_EQ(window->MainPc->tabText(0), QStringLiteral("View - BH-101 (1)"));
    EXPECT_EQ(view->Panels[1]->text(), QStringLiteral("Modified"));
    EXPECT_EQ(view->Document().PageText(), QStringLiteral("1 of %1").arg(kLogFixturePages));

    // A later compile of the same view replaces its log; a closed view is refused.
    auto log = CompileFixtureLog();
    ASSERT_NE(log, nullptr);
    ILogViewPage *page = nullptr;
    {
        auto again = CompileFixtureLog();
        page = handover->DisplayLog(std::move(again), QStringLiteral("two"), false);
    }
    handover->UpdateLog(*page, std::move(log));
    // One view from Display and one named "two"; the update went into the second and opened no
    // third.
    EXPECT_EQ(Viewers().size(), 2);
    window->CloseAll(TPage::pViewer, false);
    // Without this the closed forms could still be alive, and the refusal below would not be
    // tested on a view that is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The page object is still dereferenced here, so it must outlive its form and answer with an
    // Exception.
    EXPECT_THROW(handover->UpdateLog(*page, CompileFixtureLog()), Exception);
}

TEST_F(ViewerRoad, MassPdfWritesOneFilePerViewerNamedAfterItsCaption)
{
    EXPECT_FALSE(window->CheckOpenedPDF());
    EXPECT_TRUE(messages->Windows.last().MemoText.contains(QStringLiteral("No open Log View files were found.")));

    TLogViewerFrm *first = Display(QStringLiteral("BH-101 (1)"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Display(QStringLiteral("BH-102 (2)")), nullptr);
    settings->PdfDpi = 96;
    DriveNextModal([](QWidget *) {}, QStringLiteral("pdf-mass-export"));
    first->alPDFMass->trigger();
    // A failed ASSERT inside the handler leaves only the handler, and a handler that never runs
    // reports nothing. The flag proves that the dialog came up.
    bool seen = false;
    // The handler must be in place before the trigger, because the modal dialog holds up the
    // trigger call until it is closed.
    DriveNextModal([&seen](QWidget *modal) {
        auto *form = qobject_cast<TPDFMassExportFrm *>(modal);
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_FALSE(form->OutputPath->isEnabled());
        form->AutoDisplayCb->setChecked(false);
        form->accept();
    });
    first->alPDFMass->trigger();
    EXPECT_TRUE(seen);
    // The bracketed number is dropped from the caption: "BH-101 (1)" becomes BH-101.pdf.
    for (const char *name : {"BH-101.pdf", "BH-102.pdf"}) {
        const QByteArray bytes = ReadBytes(settings->ProjectFolder + QLatin1String(name));
        EXPECT_TRUE(bytes.startsWith("%PDF")) << name;
    }
}

TEST_F(ViewerRoad, AnUnwritableProjectFolderStopsTheMassExportAndEmptiesNothing)
{
    ASSERT_NE(Display(QStringLiteral("BH-101 (1)")), nullptr);
    ASSERT_NE(Display(QStringLiteral("BH-102 (2)")), nullptr);
    // The first viewer's file exists from an earlier export; the second cannot
    // be made because its name is taken by a folder.
    WriteBytes(settings->ProjectFolder + QStringLiteral("BH-101.pdf"), "%PDF earlier");
    QDir().mkpath(settings->ProjectFolder + QStringLiteral("BH-102.pdf"));
    // Emptied so that last() below can only find a message from this export.
    messages->Windows.clear();
    EXPECT_FALSE(window->CheckOpenedPDF());
    EXPECT_TRUE(messages->Windows.last().MemoText.contains(QStringLiteral("The output file in use by another program.")));
    // The first name could have been written, yet its old bytes must survive. Every target
    // therefore has to be tried, without truncating it, before the first PDF is written.
    EXPECT_EQ(ReadBytes(settings->ProjectFolder + QStringLiteral("BH-101.pdf")), QByteArray("%PDF earlier"));

    // A project folder that is a plain file.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    WriteBytes(plain, "x");
    // Output paths become plain/BH-101.pdf and the like, which cannot be created below a file.
    settings->ProjectFolder = plain + QLatin1Char('/');
    messages->Windows.clear();
    EXPECT_FALSE(window->CheckOpenedPDF());
    EXPECT_TRUE(messages->Windows.last().MemoText.contains(QStringLiteral("The output file in use by another program.")));
}

// A copy of the demo command file, with or without its CLOSE line, beside the
// sample borehole and design.
QString DemoCopy(const QString &folder, const QString &name, bool withClose)
{
    QByteArray text = ReadBytes(ResourcePath(QStringLiteral("samples/demo-batch.txt")));
    // The match needs a bare line feed after CLOSE; with carriage returns in the sample the line
    // would stay and the copy would still close.
    if (!withClose)
        text.replace("CLOSE\n", "");
    WriteBytes(QDir(folder).filePath(name), text);
    for (const char *sample : {"BH-101.ldat8", "sample-log.ldfx8"})
        WriteBytes(QDir(folder).filePath(QLatin1String(sample)),
                   ReadBytes(ResourcePath(QStringLiteral("samples/") + QLatin1String(sample))));
    return QDir(folder).filePath(name);
}

TEST_F(ViewerRoad, ACommandFileWithoutCloseRunsInTheWindowAndLeavesItsViewer)
{
    const QString folder = dir.filePath(QStringLiteral("batch"));
    const QString noClose = DemoCopy(folder, QStringLiteral("no-close.txt"), false);
    // The old content is read in full before the same file is rewritten. The relative name is
    // resolved against the command file's folder, as the path checked at the end shows.
    WriteBytes(noClose, ReadBytes(noClose) + "SAVEFILE=BH-101.WRT8\n");
    // Set before show, since the batch starts from the window's arguments once it is shown.
    window->CommandLine = {QStringLiteral("BATCH=") + noClose};
    window->show();
    // The whole batch must be finished when this returns, because its output files are read
    // straight away.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ReadBytes(QDir(folder).filePath(QStringLiteral("BH-101.pdf"))).startsWith("%PDF"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("BH-101.png"))));
    const QList<TPageForm *> views = Viewers();
    ASSERT_EQ(views.size(), 1);
    auto *view = dynamic_cast<TLogViewerFrm *>(views.first());
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->Document().WRList().Count(), 0);
    EXPECT_FALSE(view->Modified()) << "the outputs are written; nothing is left to ask about";
    // The log the run saved is the file the view names and saves to.
    const QString log = QDir(folder).filePath(QStringLiteral("BH-101.WRT8"));
    EXPECT_EQ(window->MainPc->tabText(window->MainPc->indexOf(view)), QStringLiteral("View - BH-101"));
    EXPECT_EQ(view->Filename(), log);
}

TEST_F(ViewerRoad, TheRoadChoice)
{
    const QString folder = dir.filePath(QStringLiteral("roads"));
    const QString noClose = DemoCopy(folder, QStringLiteral("no-close.txt"), false);
    const QString withClose = DemoCopy(folder, QStringLiteral("demo.txt"), true);
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    ASSERT_FALSE(platform.isEmpty()) << "the test main chooses a platform";
    // A case with withPlatform false runs with no platform or display variables set; window is the
    // expected answer.
    struct Case {
        QString argument;
        bool withPlatform;
        bool window;
    };
    // The window is expected only for an existing command file without CLOSE, whatever the case of
    // the key, and only when a display is available. The same no-close file gives true in the
    // first row and false in the fifth, where just the environment differs.
    const Case cases[] = {
        {QStringLiteral("BATCH=") + noClose, true, true},
        {QStringLiteral("batch=") + noClose, true, true},
        {QStringLiteral("BATCH=") + withClose, true, false},
        {QStringLiteral("BATCH=") + folder + QStringLiteral("/missing.txt"), true, false},
        {QStringLiteral("BATCH=") + noClose, false, false},
        {folder + QStringLiteral("/job.btc8"), true, false},
    };
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    for (const Case &c : cases) {
        if (!c.withPlatform) {
            qunsetenv("QT_QPA_PLATFORM");
            qunsetenv("DISPLAY");
            qunsetenv("WAYLAND_DISPLAY");
        }
        // EXPECT rather than ASSERT, so that a wrong answer does not leave the test before the
        // environment is restored below.
        EXPECT_EQ(TakesWindowRoad(c.argument), c.window) << c.argument.toStdString() << " " << c.withPlatform;
        qputenv("QT_QPA_PLATFORM", platform);
        // An empty value stands for a variable that was not set, which is then left unset instead
        // of being created empty.
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
        if (!wayland.isEmpty())
            qputenv("WAYLAND_DISPLAY", wayland);
    }
}

TEST_F(ViewerRoad, Screenshot)
{
    settings->EndDepth = 45;
    auto compiler = CompileSample();
    ASSERT_NE(compiler, nullptr);
    // Here the compiler itself calls the installed hand-over, so the page it returns is a
    // TViewerPage.
    ILogViewPage *page = compiler->DisplayFromList();
    auto *view = dynamic_cast<TViewerPage *>(page);
    ASSERT_NE(view, nullptr);
    window->show();
    QCoreApplication::processEvents();
    window->resize(1280, 900);
    // The resize has to be processed before the pointer is placed and the picture taken, or the
    // layout could still be the old one.
    QCoreApplication::processEvents();
    QTest::mouseMove(view->Form->PB, QPoint(300, 300));
    // repaint draws at once, where update would only queue the drawing and the screenshot could
    // miss the effect of the mouse move.
    view->Form->PB->repaint();
    SaveScreenshot(window.get(), QStringLiteral("viewer"));
}

} // namespace
} // namespace wm::test
