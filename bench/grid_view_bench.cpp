// The data editor's grid view at real sizes: a 100,001-row point page (a 2,000 m
// borehole logged every 0.02 m) shown in the typed grid. The first paint, one
// page of scrolling, a jump to the end, and a cell edit with its repaint. Goal:
// a scroll step and a cell edit within one frame (16 ms). Then a page of many
// curves of three rows, loaded by the data editor's model while the page's grid is
// on screen, through to its first paint; goal: time linear in the curves. Then the
// LAS import wizard's page of one data section of as many curves of three rows:
// goal: linear in the curves, 100,000 well under a second at a peak within a few
// times the LAS file. Last, the LAS export wizard's curve grid of 10,000 and
// 100,000 curves: goal linear, 100,000 well under a second, its peak a few times
// the data set.
#include "bench_session.h"
#include "las_bench_file.h"
#include "step_clock.h"

#include "data/data_module.h"
#include "data/data_set_change.h"
#include "data/point_data.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/grid_loaders.h"
#include "data/header_texts.h"
#include "dataeditor/ui/base_grid.h"
#include "exchange/common/ui/dn_string_grid.h"
#include "exchange/las/las_curve_units.h"
#include "exchange/las/las_export_options.h"
#include "exchange/las/las_reader.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "exchange/las/ui/las_export_frm.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "las_wizard_import.h"
#include "peak_memory.h"

#include <QApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kSamples = 100001;

// A grid of the page's size on screen, loaded with the point page.
std::unique_ptr<wm::TBaseGrid> loadedGrid()
{
    static wm::TWRDataModule set;
    static wm::TBaseDataList *table = nullptr;
    if (!table) {
        table = set.AddNewList(QStringLiteral("GR"), QStringLiteral("Logs"), wm::wrPoint);
        table->SetCapacity(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            auto row = std::make_unique<wm::TPointData>();
            row->Depth.USSetValue(QString::number(i * 0.02, 'f', 3));
            row->Value.USSetValue(QString::number(40 + double(i % 977) * 0.11, 'f', 2));
            table->AddData(std::move(row));
        }
    }
    auto grid = std::make_unique<wm::TBaseGrid>();
    grid->resize(1000, 800);
    wm::NewLoader(wm::wrPoint)->FillDataSheet(*table, grid->Model());
    return grid;
}

// Paints the visible cells as the screen would be, layout included.
void paintNow(wm::TBaseGrid &grid)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(grid.viewport()->grab());
}

void BM_FirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = loadedGrid();
        state.ResumeTiming();
        grid->show();
        paintNow(*grid);
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePage(benchmark::State &state)
{
    auto grid = loadedGrid();
    grid->show();
    paintNow(*grid);
    QScrollBar *bar = grid->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        paintNow(*grid);
    }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

void BM_JumpToEnd(benchmark::State &state)
{
    auto grid = loadedGrid();
    grid->show();
    paintNow(*grid);
    for (auto _ : state) {
        state.PauseTiming();
        grid->scrollToTop();
        paintNow(*grid);
        state.ResumeTiming();
        grid->scrollToBottom();
        paintNow(*grid);
    }
}
BENCHMARK(BM_JumpToEnd)->Unit(benchmark::kMillisecond);

void BM_CellEditWithRepaint(benchmark::State &state)
{
    auto grid = loadedGrid();
    grid->show();
    grid->scrollToBottom();
    paintNow(*grid);
    const int row = grid->Model().RowCount() - 2;
    int n = 0;
    for (auto _ : state) {
        grid->Model().SetEditText(1, row, QString::number(++n));
        paintNow(*grid);
    }
}
BENCHMARK(BM_CellEditWithRepaint)->Unit(benchmark::kMillisecond);

// The view is made when the page is, as the data editor makes it, so it meets
// every change of the load.
void BM_ManyCurvePage(benchmark::State &state)
{
    const int curves = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto set = std::make_unique<wm::TWRDataModule>();
        for (int t = 0; t < curves; ++t) {
            wm::TBaseDataList &table = *set->AddNewList(QStringLiteral("C%1").arg(t), QStringLiteral("Logs"), wm::wrPoint);
            table.Columns = {80, 60 + t % 40};
            for (int i = 0; i < 3; ++i) {
                auto row = std::make_unique<wm::TPointData>();
                row->Depth.SetValue(1000 + i * 0.1, wm::fkReal);
                row->Value.SetValue(t + i * 0.25, wm::fkReal);
                table.AddData(std::move(row));
            }
        }
        auto editor = std::make_unique<wm::TDataEditorModel>();
        std::vector<std::unique_ptr<wm::TBaseGrid>> views;
        editor->OnPageAdded = [&](int index) {
            views.push_back(std::make_unique<wm::TBaseGrid>(&editor->Grid(index)));
            views.back()->resize(1000, 800);
            views.back()->show();
        };
        editor->WrData = std::move(set);
        state.ResumeTiming();
        editor->LoadEditor(wm::NoJobFeedback());
        for (const auto &view : views)
            paintNow(*view);
        // Freeing the pages and the data set is not part of the load.
        state.PauseTiming();
        views.clear();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ManyCurvePage)->ArgName("curves")->Arg(10'000)->Arg(20'000)->Arg(40'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// The section page of a LAS file of many curves of three rows: the file parsed,
// then the page filled as the wizard fills it and shown through to its first
// paint. Peaks are counted above the memory held before the parse.
void BM_LasSectionPage(benchmark::State &state)
{
    const int curves = int(state.range(0));
    static QTemporaryDir folder;
    const QString file = wm::bench::PagesBenchLasFile(folder.path(), curves, 3, 0);
    if (file.isEmpty()) {
        state.SkipWithError("could not write the LAS file");
        return;
    }
    const double megabytes = double(QFileInfo(file).size()) / 1e6;
    // The first page of the process loads the style and the fonts: not the page's.
    static const bool warm = [] {
        wm::TfrLasCurve empty;
        empty.show();
        QApplication::processEvents();
        return !empty.grab().isNull();
    }();
    benchmark::DoNotOptimize(warm);
    wm::bench::TStepFigures parse;
    wm::bench::TStepFigures page;
    for (auto _ : state) {
        malloc_trim(0);
        const long baseKb = wm::bench::StatusKb("VmRSS");
        auto reader = std::make_unique<wm::TLASReader>();
        wm::TLASSection *section = nullptr;
        parse = wm::bench::TimeStep(baseKb, [&] {
            if (reader->ParseFile(file))
                reader->FindSection(QStringLiteral("Log"), 0, wm::lasColumnData, section);
        });
        if (!section) {
            state.SkipWithError("the LAS file did not parse");
            return;
        }
        std::unique_ptr<wm::TfrLasCurve> frame;
        page = wm::bench::TimeStep(baseKb, [&] {
            frame = std::make_unique<wm::TfrLasCurve>();
            frame->resize(900, 600);
            frame->SetDataSection(section, reader.get(), false);
            frame->SetupTable(QStringLiteral("Point Data"));
            frame->show();
            QApplication::processEvents();
            benchmark::DoNotOptimize(frame->grdColDef->viewport()->grab());
        });
        if (frame->DataCols.size() != size_t(curves) + 1)
            state.SkipWithError("the page does not list every curve");
        state.PauseTiming();
        frame.reset();
        reader.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = megabytes;
    state.counters["parse_cpu_s"] = parse.CpuS;
    state.counters["page_cpu_s"] = page.CpuS;
    state.counters["page_wall_s"] = page.WallS;
    state.counters["peak_MB"] = std::max(parse.PeakMB, page.PeakMB);
    state.counters["peak/file"] = std::max(parse.PeakMB, page.PeakMB) / megabytes;
    state.counters["held_MB"] = page.AfterMB;
    state.counters["parse_held_MB"] = parse.AfterMB;
}
BENCHMARK(BM_LasSectionPage)->ArgName("curves")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- The LAS export wizard's curve grid ---------------------------------------------

// A data set of curves of three rows held side by side, as a LAS file of many
// curves reads into one, each with its unit in "Curve Units"; its resident size.
std::unique_ptr<wm::TWRDataModule> shortCurves(int curves, double &megabytes)
{
    const long before = wm::bench::StatusKb("VmRSS");
    auto set = std::make_unique<wm::TWRDataModule>();
    set->TopDepth = 1000;
    set->BaseDepth = 1000.2;
    auto *units = static_cast<wm::TEditList *>(set->AddNewList(QString(), QString(), wm::wrText));
    wm::TCurveUnitRows rows(*units);
    rows.Reserve(curves);
    const auto depths = std::make_shared<std::vector<double>>(std::vector<double>{1000, 1000.1, 1000.2});
    for (int t = 0; t < curves; ++t) {
        const QString name = QStringLiteral("C%1").arg(t);
        auto *table = static_cast<wm::TPointDataList *>(set->AddNewList(name, QStringLiteral("Point Data"), wm::wrPoint));
        table->BeginPacked(depths);
        for (int i = 0; i < 3; ++i)
            table->AppendPacked(i, t + i * 0.25);
        set->BundleLast();
        rows.Store(name, t % 3 == 0 ? QStringLiteral("GAPI") : QStringLiteral("OHMM%1").arg(t % 50));
    }
    megabytes = double(wm::bench::StatusKb("VmRSS") - before) / 1024.0;
    return set;
}

// The wizard's options proposed for the data set and set into the form, the curve
// page shown through to its first paint, and the options taken back.
void BM_LasExportDialog(benchmark::State &state)
{
    const int curves = int(state.range(0));
    double dataSetMB = 0;
    double peakMB = 0;
    // What the first window of the process loads (fonts, style) is not the grid's.
    static const bool warm = [] {
        double unused = 0;
        const auto small = shortCurves(10, unused);
        wm::TLASExportFrm form;
        form.TheList = small.get();
        form.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.grab());
        return true;
    }();
    benchmark::DoNotOptimize(warm);
    for (auto _ : state) {
        state.PauseTiming();
        auto set = shortCurves(curves, dataSetMB);
        const bool reset = wm::bench::ResetPeak();
        const long baseKb = wm::bench::StatusKb("VmRSS");
        state.ResumeTiming();
        {
            // Shown, the form proposes the options of the data set (LoadCurves) and
            // sets its controls from them.
            wm::TLASExportFrm form;
            form.TheList = set.get();
            form.resize(820, 600);
            form.pcWizard->setCurrentWidget(form.tsCurves);
            form.show();
            QApplication::processEvents();
            benchmark::DoNotOptimize(form.grab());
            const wm::TLASExportOptions taken = form.Options();
            benchmark::DoNotOptimize(taken.Curves.data());
            peakMB = reset ? double(wm::bench::StatusKb("VmHWM") - baseKb) / 1024.0 : -1;
        }
        state.PauseTiming();
        set.reset();
        state.ResumeTiming();
    }
    state.counters["dataset_MB"] = dataSetMB;
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_LasExportDialog)->ArgName("curves")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- A Cancel in the pages made again after a LAS import into an open page ----

// Asks for Cancel as a job asks, and measures the CPU time of this thread between
// one question and the next (and before the first, after the last); with cancelAt
// set it answers Cancel from that question on.
class TQuestionGaps final : public wm::IJobFeedback {
public:
    explicit TQuestionGaps(int cancelAt = 0) : fCancelAt(cancelAt) { fLast = threadCpu(); }
    void Progress(int done, int total) override
    {
        fDone = done;
        fTotal = total;
    }
    void Step(const QString &text) override { fStep = text; }
    bool Cancelled() override
    {
        const double now = threadCpu();
        if (now - fLast > LongestS) {
            LongestS = now - fLast;
            LongestAfter = fLastStep;
        }
        fLast = now;
        fLastStep = QStringLiteral("%1, at %2 of %3").arg(fStep).arg(fDone).arg(fTotal);
        ++Questions;
        if (fCancelAt > 0 && Questions >= fCancelAt) {
            if (PressedAt == 0) {
                PressedAt = now;
                PressedWall = std::chrono::steady_clock::now();
            }
            return true;
        }
        return false;
    }
    // CPU seconds of this thread.
    static double threadCpu()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    // The gap since the last question, as a last gap.
    void End()
    {
        const double now = threadCpu();
        if (now - fLast > LongestS) {
            LongestS = now - fLast;
            LongestAfter = fLastStep + QStringLiteral(" (to the end)");
        }
    }

    int Questions = 0;
    double LongestS = 0;
    QString LongestAfter;
    double PressedAt = 0;
    std::chrono::steady_clock::time_point PressedWall;

private:
    int fCancelAt;
    double fLast = 0;
    int fDone = 0, fTotal = 0;
    QString fStep, fLastStep;
};

// An open page of a curve, a LAS log of curves x rows imported into its data set
// through a change kept open, and its pages made again (ReloadPages) as the page
// does after the import, each page with its grid view on screen as the page
// makes them: once whole, reporting the longest CPU time between two questions
// for Cancel, and once cancelled at the middle question, reporting the CPU and
// wall time from that question to the page as it was (the pages made given
// back, the change rolled back, the job ended). Goal: both under 0.5 s.
void BM_ReloadCancel(benchmark::State &state)
{
    const int curves = int(state.range(0));
    const int rows = int(state.range(1));
    static QTemporaryDir folder;
    const QString file = wm::bench::PagesBenchLasFile(folder.path(), curves, rows, 0);
    if (file.isEmpty()) {
        state.SkipWithError("could not write the LAS file");
        return;
    }
    // The views of the pages, as the editor page keeps them.
    std::map<const wm::TBaseGridModel *, std::unique_ptr<wm::TBaseGrid>> views;
    const auto openPage = [&views] {
        auto editor = std::make_unique<wm::TDataEditorModel>();
        wm::TDataEditorModel *model = editor.get();
        model->OnPageAdded = [model, &views](int index) {
            auto view = std::make_unique<wm::TBaseGrid>(model->Page(index).Grid.get());
            view->resize(1000, 700);
            view->show();
            views[model->Page(index).Grid.get()] = std::move(view);
        };
        model->OnPageRemoving = [model, &views](int index) { views.erase(model->Page(index).Grid.get()); };
        editor->WrData = std::make_unique<wm::TWRDataModule>();
        wm::TBaseDataList *curve = editor->WrData->AddNewList(QStringLiteral("Caliper"), QStringLiteral("Logs"),
                                                              wm::wrPoint);
        for (int d = 1; d <= 50; ++d) {
            auto row = std::make_unique<wm::TPointData>();
            row->Depth.SetValue(d, wm::fkReal);
            row->Value.SetValue(100 + d, wm::fkReal);
            curve->AddData(std::move(row));
        }
        editor->LoadEditor(wm::NoJobFeedback());
        return editor;
    };
    int questions = 0;
    double longestS = 0, cancelCpuS = 0, cancelWallS = 0;
    QString longestAfter;
    for (auto _ : state) {
        for (const bool cancel : {false, true}) {
            std::unique_ptr<wm::TDataEditorModel> editor = openPage();
            auto change = std::make_unique<wm::TDataSetChange>(*editor->WrData);
            if (!wm::bench::ImportLasAsWizard(file, *editor->WrData, false, change.get())) {
                state.SkipWithError("the LAS file did not parse");
                return;
            }
            TQuestionGaps gaps(cancel ? std::max(1, questions / 2) : 0);
            {
                // As the page does it: a job, whose end gives memory back as jobs do.
                const wm::TStatusOperation job;
                try {
                    editor->ReloadPages(gaps);
                    gaps.End();
                    change->Commit();
                } catch (const wm::EZaruroAbort &) {
                    change->Rollback();
                }
            }
            // What the views were told, as the page's event loop gets to it.
            QApplication::processEvents();
            if (!cancel) {
                questions = gaps.Questions;
                longestS = gaps.LongestS;
                longestAfter = gaps.LongestAfter;
            } else {
                cancelCpuS = TQuestionGaps::threadCpu() - gaps.PressedAt;
                cancelWallS = wm::bench::SecondsSince(gaps.PressedWall);
            }
            // The views go before their grids, as with the page.
            views.clear();
            editor.reset();
        }
    }
    state.counters["questions"] = questions;
    state.counters["longest_gap_cpu_s"] = longestS;
    state.counters["cancel_to_end_cpu_s"] = cancelCpuS;
    state.counters["cancel_to_end_wall_s"] = cancelWallS;
    std::printf("reload of %d curves x %d rows: %d questions, longest CPU between two %.3f s (after \"%s\"); "
                "a Cancel at the middle one takes %.3f s of CPU (%.3f s wall) to the end of the job\n",
                curves, rows, questions, longestS, qPrintable(longestAfter), cancelCpuS, cancelWallS);
}
BENCHMARK(BM_ReloadCancel)
    ->ArgNames({"curves", "rows"})
    ->Args({2, 4'000'000})
    ->Args({7, 4'000'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession<QApplication>(argc, argv); }
