// A LAS log imported as the wizard does with its defaults ("Point Data", every
// curve, null readings left out: no row at their depth) and shown on the data
// editor's pages, as the import's new data set is: the file parsed, the curves
// written through TLASWriter into an empty data set, then LoadEditor builds the
// pages, and SaveEditor builds the data set back from them (as every export,
// import and Save does first). Two kinds of file, 3 % of their readings null and
// scattered, so the curves miss different depths: many curves of three rows (one
// page of many columns) and a 50 MB log of 8 curves (one page of many rows); the
// 50 MB log is read a second time with its null readings kept as numbers (every
// curve then has every depth). Reported: the import's own time (parse and
// write), the pages' time and the save's time apart, wall and CPU; the peak
// resident memory of the import alone and of the road up to the pages, and the
// resident memory after the pages and after the save, each above what was
// resident before the parse, against the file size. Goals: the pages and the
// save each within twice the import's time, the peak and the resident memory
// after the save under five times the file.
#include "bench_session.h"
#include "las_bench_file.h"
#include "las_wizard_import.h"
#include "peak_memory.h"
#include "step_clock.h"

#include "data/data_module.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "foundation/job_feedback.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <tuple>

namespace {

constexpr qint64 kFileBytes = 50'000'000;
// How the null readings are read.
enum TNulls { nullsLeftOut = 0, nullsKept = 1 };

QTemporaryDir *gFolder = nullptr;

struct TSummary {
    int Curves = 0;
    bool NullsKept = false;
    qint64 Rows = 0;
    double Megabytes = 0;
    double ImportS = 0;
    double ImportCpuS = 0;
    double PagesS = 0;
    double PagesCpuS = 0;
    double SaveS = 0;
    double SaveCpuS = 0;
    double PagesRssMB = 0;
    double SavedRssMB = 0;
    double PeakMB = 0;
    double ImportPeakMB = 0;
    int PageColumns = 0;
    int PageRows = 0;
};
std::map<std::tuple<int, int, int>, TSummary> gSummary;

// Args: curves, rows (0: a 50 MB file), nulls (TNulls).
void BM_LasPages(benchmark::State &state)
{
    const int curves = int(state.range(0));
    const int rows = int(state.range(1));
    const auto nulls = TNulls(state.range(2));
    const QString file = wm::bench::PagesBenchLasFile(gFolder->path(), curves, rows, kFileBytes);
    if (file.isEmpty()) {
        state.SkipWithError("could not write the LAS file");
        return;
    }
    TSummary s;
    s.Curves = curves;
    s.NullsKept = nulls == nullsKept;
    s.Megabytes = double(QFileInfo(file).size()) / 1e6;

    malloc_trim(0);
    wm::bench::ResetPeak();
    const long beforeKb = wm::bench::StatusKb("VmRSS");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = wm::bench::CpuSeconds();
        auto data = std::make_unique<wm::TWRDataModule>();
        if (!wm::bench::ImportLasAsWizard(file, *data, nulls == nullsKept)) {
            state.SkipWithError("the LAS file did not parse");
            return;
        }
        s.ImportS = wm::bench::SecondsSince(start);
        s.ImportCpuS = wm::bench::CpuSeconds() - startCpu;
        s.Rows = data->Count() > 0 ? data->Items(0)->Count() : 0;
        s.ImportPeakMB = double(wm::bench::StatusKb("VmHWM") - beforeKb) * 1024.0 / 1e6;

        const auto pagesStart = std::chrono::steady_clock::now();
        const double pagesCpu = wm::bench::CpuSeconds();
        wm::TDataEditorModel editor;
        editor.WrData = std::move(data);
        editor.LoadEditor(wm::NoJobFeedback());
        s.PagesS = wm::bench::SecondsSince(pagesStart);
        s.PagesCpuS = wm::bench::CpuSeconds() - pagesCpu;
        for (int i = 0; i < editor.PageCount(); ++i) {
            if (editor.Page(i).Kind == wm::wrPoint) {
                s.PageColumns = editor.Grid(i).ColCount();
                s.PageRows = editor.Grid(i).RowCount();
            }
        }
        s.PeakMB = double(wm::bench::StatusKb("VmHWM") - beforeKb) * 1024.0 / 1e6;
        s.PagesRssMB = double(wm::bench::StatusKb("VmRSS") - beforeKb) * 1024.0 / 1e6;

        const auto saveStart = std::chrono::steady_clock::now();
        const double saveCpu = wm::bench::CpuSeconds();
        editor.SaveEditor(wm::NoJobFeedback());
        s.SaveS = wm::bench::SecondsSince(saveStart);
        s.SaveCpuS = wm::bench::CpuSeconds() - saveCpu;
        s.SavedRssMB = double(wm::bench::StatusKb("VmRSS") - beforeKb) * 1024.0 / 1e6;
    }
    gSummary[{rows == 0 ? 1 : 0, int(nulls), curves}] = s;
    state.counters["import_s"] = s.ImportS;
    state.counters["pages_s"] = s.PagesS;
    state.counters["pages/import"] = s.PagesS / s.ImportS;
    state.counters["peak_MB"] = s.PeakMB;
    state.counters["import_peak_MB"] = s.ImportPeakMB;
    state.counters["peak/file"] = s.PeakMB / s.Megabytes;
    state.counters["save_s"] = s.SaveS;
    state.counters["save/import"] = s.SaveS / s.ImportS;
    state.counters["saved_rss_MB"] = s.SavedRssMB;
    state.counters["saved_rss/file"] = s.SavedRssMB / s.Megabytes;
}
BENCHMARK(BM_LasPages)
    ->ArgNames({"curves", "rows", "nulls_kept"})
    ->Args({10'000, 3, nullsLeftOut})
    ->Args({20'000, 3, nullsLeftOut})
    ->Args({40'000, 3, nullsLeftOut})
    ->Args({100'000, 3, nullsLeftOut})
    ->Args({8, 0, nullsLeftOut})
    ->Args({8, 0, nullsKept})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir files;
    gFolder = &files;
    return wm::bench::RunBenchmarkSession(argc, argv, {}, [] {
        std::printf("\n curves  nulls     rows  file MB  import s (CPU)   pages s (CPU)   pages/import  page cols x rows  "
                    "import peak MB  peak MB  peak/file\n");
        for (const auto &[key, s] : gSummary)
            std::printf("%7d  %5s  %7lld  %7.1f  %6.2f (%6.2f)  %6.2f (%6.2f)  %12.2f  %8d x %-7d  %14.1f  %7.1f  "
                        "%9.2f\n",
                        s.Curves, s.NullsKept ? "kept" : "out", static_cast<long long>(s.Rows), s.Megabytes, s.ImportS,
                        s.ImportCpuS, s.PagesS, s.PagesCpuS, s.PagesS / s.ImportS, s.PageColumns, s.PageRows,
                        s.ImportPeakMB, s.PeakMB, s.PeakMB / s.Megabytes);
        std::printf("\n curves  nulls     rows   save s (CPU)   save/import  RSS after pages MB  RSS after save MB  "
                    "saved RSS/file\n");
        for (const auto &[key, s] : gSummary)
            std::printf("%7d  %5s  %7lld  %6.2f (%6.2f)  %11.2f  %18.1f  %17.1f  %14.2f\n", s.Curves,
                        s.NullsKept ? "kept" : "out", static_cast<long long>(s.Rows), s.SaveS, s.SaveCpuS,
                        s.SaveS / s.ImportS, s.PagesRssMB, s.SavedRssMB, s.SavedRssMB / s.Megabytes);
        std::printf("Goals: the pages and the save each within 2 x the import's time, the peak (above what was "
                    "resident before the parse) and the resident memory after the save under 5 x the file.\n");
    });
}
