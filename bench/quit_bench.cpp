// Quitting with large pages open, as the user quits: the main window with seven
// data editor pages, each a modified page of a LAS log imported as the wizard
// imports it (bench/las_bench_file.h, WELMORA_QUIT_LAS_MB, 25 MB by default),
// closed and its save question answered "No to All". Timed, as the program ends:
// the close, until the window is gone; the event loop left (what it still runs,
// the pages freed); the main window's destruction. Before that, with the pages open, a
// small job (a status operation that makes and frees 20,000 small blocks) run
// twenty times: what a job the user hardly waits for costs. Goals: the program
// gone within 1 s of "No to All"; the small job a few milliseconds.
//
// Built with the tests (it drives the window as they do), as the program starts
// (its large-page heap, large blocks given back); run by hand:
//   build-bench/bench/bench_quit  with WELMORA_QUIT_PAGES (7) and WELMORA_QUIT_LAS_MB (25)
#include "las_bench_file.h"
#include "las_wizard_import.h"
#include "peak_memory.h"
#include "window_bench_main.h"
#include "window_road_fixture.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "foundation/zaruro.h"
#include "platform/large_blocks.h"
#include "test_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace wm::test {
namespace {

int envInt(const char *name, int fallback)
{
    return qEnvironmentVariableIsEmpty(name) ? fallback : qEnvironmentVariableIntValue(name);
}

double residentMB() { return double(bench::StatusKb("VmRSS")) * 1024.0 / 1e6; }

class Quit : public TWindowRoad {};

TEST_F(Quit, NoToAllWithLargePagesOpen)
{
    const QString project = settings->ProjectFolder;
    const QString las = bench::PagesBenchLasFile(project, 8, 0, qint64(envInt("WELMORA_QUIT_LAS_MB", 25)) * 1'000'000);
    ASSERT_FALSE(las.isEmpty());
    const QString file = QDir(project).filePath(QStringLiteral("big.ldat8"));
    {
        TWRDataModule data;
        ASSERT_TRUE(bench::ImportLasAsWizard(las, data));
        SaveDataFile(file, &data);
    }
    const int pages = envInt("WELMORA_QUIT_PAGES", 7);
    for (int i = 0; i < pages; ++i) {
        TDataEditorFrm *page = openEditor(file);
        ASSERT_NE(page, nullptr);
        page->SetModified(true);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const double open = residentMB();

    // A small job among large pages.
    QElapsedTimer clock;
    std::vector<double> jobMs;
    for (int run = 0; run < 20; ++run) {
        clock.start();
        {
            const TStatusOperation job;
            std::vector<std::unique_ptr<char[]>> blocks;
            blocks.reserve(20'000);
            for (int b = 0; b < 20'000; ++b)
                blocks.push_back(std::make_unique<char[]>(64 + b % 192));
        }
        jobMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(jobMs.begin(), jobMs.end());

    messages->Answers.clear();
    messages->Answers << TMessageAnswer{mrNoToAll};
    // As the program ends: its event loop runs until the last window has closed,
    // then the main window goes with the scope that held it.
    QApplication::setQuitOnLastWindowClosed(true);
    double closed = 0;
    QTimer::singleShot(0, window.get(), [&] {
        clock.start();
        EXPECT_TRUE(window->close());
        closed = double(clock.nsecsElapsed()) / 1e6;
    });
    // A window that did not close ends the loop here, a failure.
    QTimer::singleShot(120'000, qApp, [] { QCoreApplication::exit(3); });
    ASSERT_EQ(QApplication::exec(), 0) << "the window did not close";
    const double left = double(clock.nsecsElapsed()) / 1e6;
    window.reset();
    const double gone = double(clock.nsecsElapsed()) / 1e6;
    std::printf("bench_quit: %d pages open, %.0f MB resident\n", pages, open);
    std::printf("  small job among them: median %.2f ms, max %.2f ms (20 runs)\n", jobMs[jobMs.size() / 2],
                jobMs.back());
    std::printf("  No to All: window closed %.0f ms, event loop left %.0f ms, window freed %.0f ms after it"
                " (%.0f MB resident then)\n",
                closed, left, gone, residentMB());
    EXPECT_LT(gone, 1000.0) << "the goal: gone within 1 s of No to All";
}

} // namespace
} // namespace wm::test

int main(int argc, char **argv) { return wm::bench::RunWindowBench(argc, argv, QStringLiteral("welmora-quit")); }
