// A LAS log of 8 curves x 4,000,000 rows (about 300 MB; WELMORA_LAS_WIZARD_ROWS
// and WELMORA_LAS_WIZARD_CURVES change it) imported through the LAS wizard from
// the main window as the user runs it, with its defaults ("Point Data", every
// curve, 3 % of the readings null and left out): into a new page, and into a
// page open on the sample borehole. Reported: the CPU and wall time from the
// menu item to the page shown, the peak resident memory above what was resident
// before, what stays resident with the page open, the rows and columns of the
// curves' page, and every message the road showed. Goal: a page of every
// reading, no error, no exception left to the program's error report (one would
// fail the test here).
//
// Built with the tests (it drives the window as they do); run by hand:
//   build-bench/bench/bench_las_wizard_pages [--gtest_filter='*NewPage*']
#include "job_dialogs.h"
#include "las_bench_file.h"
#include "peak_memory.h"
#include "window_bench_main.h"
#include "window_road_fixture.h"

#include "exchange/common/ui/exchange_registration.h"
#include "foundation/zaruro.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <malloc.h>

#include <ctime>
#include <cstdio>

namespace wm::test {
namespace {

int envOr(const char *name, int fallback)
{
    return qEnvironmentVariableIsEmpty(name) ? fallback : qEnvironmentVariableIntValue(name);
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double megabytes(long kb) { return double(kb) * 1024.0 / 1e6; }

class LasWizardPages : public TWindowRoad {
protected:
    void SetUp() override
    {
        TWindowRoad::SetUp();
        RegisterExchangeDialogs();
        prepareImports();
        curves = envOr("WELMORA_LAS_WIZARD_CURVES", 8);
        rows = envOr("WELMORA_LAS_WIZARD_ROWS", 4'000'000);
        file = bench::PagesBenchLasFile(settings->ProjectFolder, curves, rows, 0);
        ASSERT_FALSE(file.isEmpty());
    }
    void TearDown() override
    {
        for (TPageForm *page : window->FindAllForms(TPage::pEditor))
            page->SetModified(false);
        TWindowRoad::TearDown();
    }

    // The import from page's menu item, measured; the page that shows the log.
    TDataEditorFrm *import(TDataEditorFrm *page, bool newEditor)
    {
        const QList<TPageForm *> before = window->FindAllForms(TPage::pEditor);
        messages->Seen.clear();
        messages->Windows.clear();
        malloc_trim(0);
        const long residentKb = bench::StatusKb("VmRSS");
        bench::ResetPeak();
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        DriveNextModal(LasImportDrive(file, newEditor), QString(), 3'600'000);
        page->NamedAction(QStringLiteral("miLASImport"))->trigger();
        QApplication::processEvents();
        const double cpu = cpuSeconds() - cpu0;
        const double seconds = double(wall.elapsed()) / 1000.0;
        const double peak = megabytes(bench::StatusKb("VmHWM") - residentKb);
        malloc_trim(0);
        const double held = megabytes(bench::StatusKb("VmRSS") - residentKb);

        TDataEditorFrm *shown = page;
        for (TPageForm *form : window->FindAllForms(TPage::pEditor))
            if (!before.contains(form))
                shown = dynamic_cast<TDataEditorFrm *>(form);
        int pageRows = 0, pageCols = 0;
        for (int i = 0; shown && i < shown->Model().PageCount(); ++i)
            if (shown->Model().Page(i).Kind == wrPoint && shown->Model().Grid(i).RowCount() > pageRows) {
                pageRows = shown->Model().Grid(i).RowCount();
                pageCols = shown->Model().Grid(i).ColCount();
            }
        const double fileMB = double(QFileInfo(file).size()) / 1e6;
        std::printf("LAS wizard, %d curves x %d rows (%.1f MB) into %s: %.2f s CPU, %.2f s wall; peak %.0f MB "
                    "(%.2f x the file), %.0f MB held with the page open; the curves' page %d rows x %d columns "
                    "(%lld cells)\n",
                    curves, rows, fileMB, newEditor ? "a new page" : "the open page", cpu, seconds, peak,
                    peak / fileMB, held, pageRows, pageCols, static_cast<long long>(qint64(pageRows) * pageCols));
        for (const auto &seen : messages->Seen)
            std::printf("  message: %s\n", qPrintable(seen.Text.simplified()));
        for (const QString &text : windowTexts())
            std::printf("  status window: %s\n", qPrintable(text.simplified()));
        EXPECT_GT(pageRows, rows) << "the page shows every row of the log";
        EXPECT_EQ(pageCols, curves + 1);
        return shown;
    }

    int curves = 0;
    int rows = 0;
    QString file;
};

TEST_F(LasWizardPages, IntoANewPage)
{
    TDataEditorFrm *page = openEditor(QString());
    ASSERT_TRUE(page);
    page->UpdateCommands();
    TDataEditorFrm *shown = import(page, true);
    EXPECT_NE(shown, page) << "a new page shows the log";
}

TEST_F(LasWizardPages, IntoTheOpenPage)
{
    TDataEditorFrm *page = openEditor(dataFile);
    ASSERT_TRUE(page);
    page->UpdateCommands();
    EXPECT_EQ(import(page, false), page);
}

} // namespace
} // namespace wm::test

int main(int argc, char **argv)
{
    return wm::bench::RunWindowBench(argc, argv, QStringLiteral("welmora-las-wizard-pages"));
}
