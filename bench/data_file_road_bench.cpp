// The whole road of a LAS log through the program's own data file, step by step:
// the LAS wizard's import with its defaults (null readings left out, 3 % of them
// null and scattered), the data editor's pages of the new data set
// (LoadEditor), the editor's save (SaveEditor, as before every Save), the data
// file written (SaveDataFile), the editor closed, the file read back
// (LoadDataFile, the first step of opening it, compiling it or exporting it), a
// log compiled from two of its curves and its first page written as a PDF at
// 300 dpi. Two files: a 50 MB log of 8 curves (one page of many rows) and 100,000
// curves of 3 rows (one page of many columns).
//
// Each step's CPU and wall time, its ratio to the import's CPU time, and its peak
// resident memory (reset before the step) above what was resident before the
// import, against the LAS file's size; the resident memory after the data file
// is written. Goals: on the 50 MB log every step within 2 x the import's CPU
// time and every peak within 5 x the LAS file; on 100,000 curves the save and
// the read within 2 x the import, the memory after the save within 10 x the
// LAS file.
#include "bench_session.h"
#include "las_bench_file.h"
#include "las_wizard_import.h"
#include "step_clock.h"

#include "compile/compile_registrations.h"
#include "compile/data_compile.h"
#include "compile/wr_base_list.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "dataeditor/data_editor_model.h"
#include "design/ld_base_list.h"
#include "design/ld_curve.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "logview/pdf_export.h"
#include "platform/large_blocks.h"
#include "platform/large_pages.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr qint64 kFileBytes = 50'000'000;

QTemporaryDir *gFolder = nullptr;

enum TStep { stImport, stPages, stEditorSave, stSaveFile, stLoadFile, stCompile, stPdf, kStepCount };
const char *const kStepNames[kStepCount] = {"import",       "editor pages", "editor save", "SaveDataFile",
                                            "LoadDataFile", "compile",      "PDF page"};

struct TRoad {
    int Curves = 0;
    qint64 Rows = 0;
    double LasMB = 0;
    double DataFileMB = 0;
    int Pages = 0;
    bool SameBytes = false;
    std::array<wm::bench::TStepFigures, kStepCount> Steps{};
};
std::map<int, TRoad> gRoads;

// Two curves side by side, over the whole depth range of the data.
void makeDesign(wm::TldBaseList &design, const QString &group)
{
    for (int c = 0; c < 2; ++c) {
        auto curve = std::make_unique<wm::TldCurve>(&design, nullptr, wm::liBody);
        curve->EntName = QStringLiteral("CV%1").arg(c + 1, 2, 10, QLatin1Char('0'));
        curve->Group = group;
        curve->Location = wm::TRect{500 + c * 2000, 0, 2300 + c * 2000, 2000};
        curve->MinVal = -50;
        curve->MaxVal = 1950;
        design.Add(std::move(curve));
    }
}

// Args: curves, rows (0: a 50 MB file).
void BM_DataFileRoad(benchmark::State &state)
{
    const int curves = int(state.range(0));
    const int rows = int(state.range(1));
    const QString las = wm::bench::PagesBenchLasFile(gFolder->path(), curves, rows, kFileBytes);
    if (las.isEmpty()) {
        state.SkipWithError("could not write the LAS file");
        return;
    }
    const QString dataFile = gFolder->filePath(QStringLiteral("road_%1.ldat8").arg(curves));
    TRoad road;
    road.Curves = curves;
    road.LasMB = double(QFileInfo(las).size()) / 1e6;

    // The status window takes its lines and logs them, as in the program (a data
    // file's load shows it even where the session kept it quiet).
    if (wm::TZaruro *status = wm::StatusWindow())
        status->Suppress = false;
    malloc_trim(0);
    const long baseKb = wm::bench::StatusKb("VmRSS");
    auto &steps = road.Steps;
    for (auto _ : state) {
        auto editor = std::make_unique<wm::TDataEditorModel>();
        auto data = std::make_unique<wm::TWRDataModule>();
        bool parsed = false;
        steps[stImport] = wm::bench::TimeStep(baseKb, [&] { parsed = wm::bench::ImportLasAsWizard(las, *data); });
        if (!parsed) {
            state.SkipWithError("the LAS file did not parse");
            return;
        }
        const QString group = data->Count() > 0 ? data->Items(0)->GroupName : QString();
        steps[stPages] = wm::bench::TimeStep(baseKb, [&] {
            editor->WrData = std::move(data);
            editor->LoadEditor(wm::NoJobFeedback());
        });
        steps[stEditorSave] = wm::bench::TimeStep(baseKb, [&] { editor->SaveEditor(wm::NoJobFeedback()); });
        steps[stSaveFile] = wm::bench::TimeStep(baseKb, [&] { wm::SaveDataFile(dataFile, editor->WrData.get()); });
        road.DataFileMB = double(QFileInfo(dataFile).size()) / 1e6;
        for (int i = 0; i < editor->WrData->Count(); ++i) {
            if (editor->WrData->Items(i)->TableType() == wm::wrPoint)
                road.Rows = std::max<qint64>(road.Rows, editor->WrData->Items(i)->Count());
        }
        // Untimed: the file holds what the document built whole holds.
        {
            QFile written(dataFile);
            road.SameBytes = written.open(QIODevice::ReadOnly) && written.readAll() == wm::DataFileBytes(*editor->WrData);
        }
        editor.reset();
        malloc_trim(0);

        std::unique_ptr<wm::TWRDataModule> loaded;
        steps[stLoadFile] = wm::bench::TimeStep(baseKb, [&] { wm::LoadDataFile(dataFile, loaded); });
        if (!loaded) {
            state.SkipWithError("the data file did not load");
            return;
        }
        loaded->UpdateMinMaxDepth();
        wm::DNA->StartDepth = loaded->MinDepth();
        wm::DNA->EndDepth = loaded->MaxDepth();

        wm::TldBaseList design;
        makeDesign(design, group);
        std::unique_ptr<wm::TWRCompiler> compiler;
        bool compiled = false;
        steps[stCompile] = wm::bench::TimeStep(baseKb, [&] {
            compiler = std::make_unique<wm::TWRCompiler>(*loaded, design, dataFile, nullptr);
            compiled = compiler->Process();
        });
        if (!compiled) {
            state.SkipWithError("the log did not compile");
            return;
        }
        wm::TOutputResult written;
        wm::TLogDocument doc;
        steps[stPdf] = wm::bench::TimeStep(baseKb, [&] {
            doc.LoadFromList(compiler->WRList);
            wm::TPdfOptions o = wm::DefaultPdfOptions(doc);
            o.Dpi = 300;
            o.OnePage = false;
            o.AutoDisplay = false;
            o.StartPage = 1;
            o.EndPage = 1;
            written = wm::WritePdf(doc, gFolder->filePath(QStringLiteral("road_%1.pdf").arg(curves)), o,
                                   wm::NoJobFeedback());
        });
        if (!written.Ok()) {
            state.SkipWithError(written.Text.toStdString().c_str());
            return;
        }
        road.Pages = doc.GetPageCount();
    }
    gRoads[rows == 0 ? 1 : 0] = road;
    const double import = steps[stImport].CpuS;
    state.counters["import_cpu_s"] = import;
    state.counters["save_file/import"] = steps[stSaveFile].CpuS / import;
    state.counters["load_file/import"] = steps[stLoadFile].CpuS / import;
    state.counters["saved_rss/las"] = steps[stSaveFile].AfterMB / road.LasMB;
}
BENCHMARK(BM_DataFileRoad)
    ->ArgNames({"curves", "rows"})
    ->Args({8, 0})
    ->Args({100'000, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void printRoads()
{
    for (const auto &[key, r] : gRoads) {
        std::printf("\n%d curves x %lld rows: LAS file %.1f MB, data file %.1f MB (%s the document built whole), log "
                    "of %d pages\n",
                    r.Curves, static_cast<long long>(r.Rows), r.LasMB, r.DataFileMB,
                    r.SameBytes ? "the same bytes as" : "NOT the bytes of", r.Pages);
        std::printf("  %-13s %8s %8s %10s %9s %9s %12s\n", "step", "CPU s", "wall s", "CPU/import", "peak MB",
                    "peak/LAS", "held MB");
        const double import = r.Steps[stImport].CpuS;
        for (int s = 0; s < kStepCount; ++s) {
            const wm::bench::TStepFigures &f = r.Steps[size_t(s)];
            std::printf("  %-13s %8.2f %8.2f %10.2f %9.1f %9.2f %12.1f\n", kStepNames[s], f.CpuS, f.WallS,
                        f.CpuS / import, f.PeakMB, f.PeakMB / r.LasMB, f.AfterMB);
        }
        std::printf("  held after SaveDataFile: %.2f x the LAS file\n", r.Steps[stSaveFile].AfterMB / r.LasMB);
    }
    std::printf("\nMemory is counted above what was resident before the import; each step's peak is reset before it;\n"
                "held: resident after the step once freed memory went back to the system.\n"
                "Goals: 50 MB log, every step within 2 x the import's CPU and every peak within 5 x the LAS file;\n"
                "100,000 curves, SaveDataFile and LoadDataFile within 2 x the import, memory held after the save\n"
                "within 10 x the LAS file.\n");
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does it (main, RunMainBlock).
    wm::StartWithLargePageHeap(argv);
    wm::ReleaseLargeBlocksWhenFreed();
    QTemporaryDir files;
    gFolder = &files;
    return wm::bench::RunBenchmarkSession(
        argc, argv,
        [](const QTemporaryDir &dir, wm::TDNA &settings) {
            settings.ProjectFolder = dir.path() + QLatin1Char('/');
            settings.PageStyle = wm::psPaged;
            settings.PageWidth = 8500;
            settings.PageHeight = 11000;
            settings.ExportDisplay = false;
            settings.PdfAutoDisplay = false;
            wm::RegisterDesignKinds();
            wm::RegisterCompileKinds();
        },
        printRoads);
}
