// The AGS import of many boreholes through the wizard's road, from the main
// window as the user runs it: an AGS 4 file of WELMORA_AGS_HOLES boreholes (1,000
// by default), each with three lithology rows and two SPT rows, imported with the
// wizard's own mapping, a page opened per borehole. Reported: the CPU and wall
// time of the whole import and of its pages per borehole, the gauge's moves
// while the pages are made, and a Cancel pressed halfway through the pages: the
// CPU and wall time from the press to the end of the job, and the pages left
// (none); then Close All of the pages left. Goals: a page of a few rows in
// milliseconds, the gauge moving with every borehole, a Cancel heard within
// half a second of CPU, Close All in a second or so.
//
// Built with the tests (it drives the window as they do); run by hand:
//   build-bench/bench/bench_ags_pages [WELMORA_AGS_HOLES=20000]
#include "cancel_at_step.h"
#include "job_dialogs.h"
#include "window_bench_main.h"
#include "window_road_fixture.h"

#include "exchange/common/ui/exchange_registration.h"
#include "foundation/zaruro.h"
#include "scoped_exchange_entries.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <ctime>
#include <cstdio>

namespace wm::test {
namespace {

int holes() { return qEnvironmentVariableIsEmpty("WELMORA_AGS_HOLES") ? 1000 : qEnvironmentVariableIntValue("WELMORA_AGS_HOLES"); }

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QByteArray agsFile(int count)
{
    QByteArray text = "\"GROUP\",\"PROJ\"\r\n\"HEADING\",\"PROJ_ID\",\"PROJ_NAME\"\r\n\"UNIT\",\"\",\"\"\r\n"
                      "\"TYPE\",\"ID\",\"X\"\r\n\"DATA\",\"P-1\",\"Many holes\"\r\n\r\n"
                      "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\",\"LOCA_TYPE\",\"LOCA_NATE\",\"LOCA_NATN\",\"LOCA_GL\","
                      "\"LOCA_FDEP\"\r\n\"UNIT\",\"\",\"\",\"m\",\"m\",\"m\",\"m\"\r\n"
                      "\"TYPE\",\"ID\",\"PA\",\"2DP\",\"2DP\",\"2DP\",\"2DP\"\r\n";
    for (int h = 0; h < count; ++h)
        text += QStringLiteral("\"DATA\",\"BH%1\",\"CP\",\"%2.00\",\"%3.00\",\"60.00\",\"10.00\"\r\n")
                    .arg(h + 1)
                    .arg(400000 + h)
                    .arg(280000 + h)
                    .toLatin1();
    text += "\r\n\"GROUP\",\"GEOL\"\r\n\"HEADING\",\"LOCA_ID\",\"GEOL_TOP\",\"GEOL_BASE\",\"GEOL_DESC\",\"GEOL_LEG\"\r\n"
            "\"UNIT\",\"\",\"m\",\"m\",\"\",\"\"\r\n\"TYPE\",\"ID\",\"2DP\",\"2DP\",\"X\",\"PA\"\r\n";
    for (int h = 0; h < count; ++h)
        for (const char *row : {"\"0.00\",\"0.30\",\"TOPSOIL\",\"TS\"", "\"0.30\",\"2.10\",\"Firm CLAY\",\"CL\"",
                                "\"2.10\",\"10.00\",\"Dense SAND\",\"SA\""})
            text += QStringLiteral("\"DATA\",\"BH%1\",").arg(h + 1).toLatin1() + row + "\r\n";
    text += "\r\n\"GROUP\",\"ISPT\"\r\n\"HEADING\",\"LOCA_ID\",\"ISPT_TOP\",\"ISPT_NVAL\"\r\n\"UNIT\",\"\",\"m\",\"\"\r\n"
            "\"TYPE\",\"ID\",\"2DP\",\"0DP\"\r\n";
    for (int h = 0; h < count; ++h)
        for (const char *row : {"\"1.50\",\"12\"", "\"3.00\",\"18\""})
            text += QStringLiteral("\"DATA\",\"BH%1\",").arg(h + 1).toLatin1() + row + "\r\n";
    return text;
}

class AgsPages : public TWindowRoad {
protected:
    void SetUp() override
    {
        TWindowRoad::SetUp();
        RegisterExchangeDialogs();
        prepareImports();
        auto view = std::make_unique<TCancelAtStep>(*StatusWindow(), *messages);
        cancel = view.get();
        StatusWindow()->SetView(std::move(view));
        StatusWindow()->Suppress = false;
        file = QDir(settings->ProjectFolder).filePath(QStringLiteral("many.ags"));
        WriteBytes(file, agsFile(holes()));
        page = openEditor(QString());
        page->UpdateCommands();
    }
    void TearDown() override
    {
        // The user's Close All of the pages the import left.
        const QList<TPageForm *> forms = window->FindAllForms(TPage::pEditor);
        for (TPageForm *form : forms)
            form->SetModified(false);
        // As the user leaves it: the window active and the focus in a box of
        // the page in front.
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get());
        QLineEdit *box = window->MainPc->currentWidget() ? window->MainPc->currentWidget()->findChild<QLineEdit *>()
                                                         : nullptr;
        if (box)
            box->setFocus();
        std::printf("Focus in the page in front before Close All: %s\n",
                    box && QApplication::focusWidget() == box ? "yes" : "no");
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        window->CloseAll(TPage::pEditor, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::printf("Close All of %d pages: %.2f s CPU, %.2f s wall\n", int(forms.size()), cpuSeconds() - cpu0,
                    double(wall.elapsed()) / 1000.0);
        StatusWindow()->SetView(nullptr);
        TWindowRoad::TearDown();
    }
    int editors() const { return int(window->FindAllForms(TPage::pEditor).size()); }
    void import()
    {
        DriveNextModal(AgsImportDrive(file, *messages), QString(), 3'600'000);
        page->NamedAction(QStringLiteral("miAGSImport"))->trigger();
    }

    TCancelAtStep *cancel = nullptr;
    TDataEditorFrm *page = nullptr;
    QString file;
};

TEST_F(AgsPages, Import)
{
    const int before = editors();
    // The gauge's moves while the pages are made: from the first new page on.
    int firstPageStep = 0;
    cancel->Restart(0);
    cancel->AtStep = [&](int step) {
        if (!firstPageStep && editors() > before)
            firstPageStep = step;
    };
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    import();
    const double cpu = cpuSeconds() - cpu0;
    const double seconds = double(wall.elapsed()) / 1000.0;
    const int opened = editors() - before;
    ASSERT_GT(opened, 0);
    std::printf("AGS import of %d boreholes: %d pages, %.2f s CPU, %.2f s wall, %.2f ms CPU a borehole; "
                "%d steps of the gauge while the pages were made\n",
                holes(), opened, cpu, seconds, cpu * 1000.0 / opened, cancel->Steps - firstPageStep);
}

TEST_F(AgsPages, CancelHalfwayThroughThePages)
{
    const int before = editors();
    double cpuAtPress = 0;
    qint64 wallAtPress = 0;
    QElapsedTimer wall;
    wall.start();
    cancel->Restart(0);
    cancel->AtStep = [&](int step) {
        if (!cancel->Pressed && editors() - before >= holes() / 2) {
            cancel->At = step;
            cpuAtPress = cpuSeconds();
            wallAtPress = wall.elapsed();
        }
    };
    import();
    ASSERT_TRUE(cancel->Pressed);
    const double cpu = cpuSeconds() - cpuAtPress;
    const double seconds = double(wall.elapsed() - wallAtPress) / 1000.0;
    std::printf("Cancel halfway through %d boreholes' pages: %.3f s CPU, %.3f s wall to the job's end; "
                "%d new pages left\n",
                holes(), cpu, seconds, editors() - before);
}

} // namespace
} // namespace wm::test

int main(int argc, char **argv) { return wm::bench::RunWindowBench(argc, argv, QStringLiteral("welmora-ags-pages")); }
