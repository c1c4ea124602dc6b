// The whole road of a LAS log through the program's own data file, step by step.
//
// The first day, in this process: the LAS wizard's import with its defaults (null
// readings left out, 3 % of them null and scattered), the data editor's pages of
// the new data set (LoadEditor), the editor's save (SaveEditor, as before every
// Save), the data file written (SaveDataFile), the editor closed, the file read
// back (LoadDataFile), a log compiled from two of its curves and its first page
// written as a PDF at 300 dpi.
//
// The second day, in a fresh process (this program started again with
// --second-day): the data file the first day wrote opened as File > Open opens it
// (LoadDataFile, then the editor's pages), saved as File > Save saves it (the
// editor's save, then SaveDataFile), exported as a LAS file of every curve at
// the file's own step (the editor's save before the export entry is the one
// before), and the first day's LAS file imported again into the open borehole as
// the wizard imports into it (through a change it commits at the end, each curve
// replaced).
//
// Four shapes, each named: a 50 MB log of 8 curves (one page of many rows), 200
// curves of 20,000 rows, one curve of 5,000,000 rows and 100,000 curves of 3
// rows (one page of many columns).
//
// Each step's CPU and wall time, its ratio to the import's CPU time, and its peak
// resident memory (reset before the step) above what was resident before the
// day's first step, against the LAS file's size; the memory held after each
// step. Goals: every step within 2 x the import's CPU time and every peak within
// 5 x the LAS file (on 100,000 curves the memory held after the save within 10 x
// the LAS file).
#include "bench_session.h"
#include "data/data_set_change.h"
#include "las_bench_file.h"
#include "las_wizard_import.h"
#include "step_clock.h"

#include "compile/compile_registrations.h"
#include "compile/data_compile.h"
#include "compile/wr_base_list.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/text_data.h"
#include "dataeditor/data_editor_model.h"
#include "design/ld_base_list.h"
#include "design/ld_curve.h"
#include "design/ld_registry.h"
#include "exchange/las/las_export_options.h"
#include "foundation/dna.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "logview/pdf_export.h"
#include "platform/large_blocks.h"
#include "platform/large_pages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr qint64 kFileBytes = 50'000'000;
constexpr const char *kSecondDay = "--second-day";

QTemporaryDir *gFolder = nullptr;

enum TStep {
    stImport,
    stPages,
    stEditorSave,
    stSaveFile,
    stLoadFile,
    stCompile,
    stPdf,
    // The second day.
    stOpenFile,
    stOpenPages,
    stOpenEditorSave,
    stOpenSaveFile,
    stLasExport,
    stImportAgain,
    kStepCount
};
constexpr int kFirstSecondDayStep = stOpenFile;
const char *const kStepNames[kStepCount] = {"import",       "editor pages", "editor save", "SaveDataFile",
                                            "LoadDataFile", "compile",      "PDF page",    "LoadDataFile",
                                            "editor pages", "editor save",  "SaveDataFile", "LAS export",
                                            "LAS import again"};

struct TRoad {
    QString Shape;
    // A road that starts from a data file made for it has no first day; its steps
    // are held against a LAS import of the file's size at the rate this run's
    // imports took (ReferenceCpuS).
    bool FirstDay = true;
    double ReferenceCpuS = 0;
    int Curves = 0;
    qint64 Rows = 0;
    double LasMB = 0;
    double DataFileMB = 0;
    double SecondFileMB = 0;
    double ExportMB = 0;
    int Pages = 0;
    bool SameBytes = false;
    bool SecondSameBytes = false;
    bool SecondDayRan = false;
    std::array<wm::bench::TStepFigures, kStepCount> Steps{};
};
std::map<int, TRoad> gRoads;
// The LAS import's megabytes per CPU second on the 50 MB log, once measured.
double gImportMBps = 0;

QString shapeName(int curves, int rows)
{
    return rows == 0 ? QStringLiteral("%1 curves, 50 MB").arg(curves)
                     : QStringLiteral("%1 curves x %2 rows").arg(curves).arg(rows);
}

// Curves side by side (two, or one where the log has one), over the whole depth
// range of the data.
void makeDesign(wm::TldBaseList &design, const QString &group, int curves)
{
    for (int c = 0; c < std::min(curves, 2); ++c) {
        auto curve = std::make_unique<wm::TldCurve>(&design, nullptr, wm::liBody);
        curve->EntName = QStringLiteral("CV%1").arg(c + 1, 2, 10, QLatin1Char('0'));
        curve->Group = group;
        curve->Location = wm::TRect{500 + c * 2000, 0, 2300 + c * 2000, 2000};
        curve->MinVal = -50;
        curve->MaxVal = 1950;
        design.Add(std::move(curve));
    }
}

// Whether the file holds the bytes of the data set's document built whole.
bool sameBytes(const QString &file, const wm::TWRDataModule &data)
{
    QFile written(file);
    return written.open(QIODevice::ReadOnly) && written.readAll() == wm::DataFileBytes(data);
}

// ---- The second day, in a process of its own ----

void printStep(const char *name, const wm::bench::TStepFigures &f)
{
    std::printf("step %s %.4f %.4f %.3f %.3f\n", name, f.CpuS, f.WallS, f.PeakMB, f.AfterMB);
}

// Opens the data file, saves it through the editor and SaveDataFile, exports it
// as LAS and imports the LAS file (where one is given) into it again; the figures
// go to standard output a line a step.
int runSecondDay(const QString &dataFile, const QString &lasFile)
{
    if (wm::TZaruro *status = wm::StatusWindow())
        status->Suppress = false;
    malloc_trim(0);
    const long baseKb = wm::bench::StatusKb("VmRSS");
    auto editor = std::make_unique<wm::TDataEditorModel>();
    std::unique_ptr<wm::TWRDataModule> loaded;
    printStep("open", wm::bench::TimeStep(baseKb, [&] { wm::LoadDataFile(dataFile, loaded); }));
    if (!loaded) {
        std::printf("error the data file did not load\n");
        return 1;
    }
    printStep("pages", wm::bench::TimeStep(baseKb, [&] {
                  editor->WrData = std::move(loaded);
                  editor->LoadEditor(wm::NoJobFeedback());
              }));
    printStep("editor_save", wm::bench::TimeStep(baseKb, [&] { editor->SaveEditor(wm::NoJobFeedback()); }));
    const QString again = dataFile + QStringLiteral(".again.ldat8");
    printStep("save_file",
              wm::bench::TimeStep(baseKb, [&] { wm::SaveDataFile(again, editor->WrData.get()); }));
    std::printf("file %.3f %d\n", double(QFileInfo(again).size()) / 1e6, sameBytes(again, *editor->WrData) ? 1 : 0);
    QFile::remove(again);
    // The check above built the document whole: what it freed goes back before
    // the next step, whose peak would start from it otherwise.
    malloc_trim(0);

    wm::TWRDataModule &data = *editor->WrData;
    data.UpdateMinMaxDepth();
    wm::TLASExportOptions options;
    wm::LoadCurves(options, data);
    options.FileName = dataFile + QStringLiteral(".las");
    options.StartText = wm::LocalNumberText(data.MinDepth());
    options.StopText = wm::LocalNumberText(data.MaxDepth());
    options.StepText = wm::LocalNumberText(0.1);
    options.FixedColumnWidth = false;
    wm::TSaveResult result;
    printStep("las_export", wm::bench::TimeStep(baseKb, [&] {
                  result = wm::RunLASExport(options, data, wm::NoJobFeedback());
              }));
    if (!result.Ok) {
        std::printf("error %s\n", result.Error.toStdString().c_str());
        return 1;
    }
    std::printf("export %.3f\n", double(QFileInfo(options.FileName).size()) / 1e6);
    QFile::remove(options.FileName);
    options = {};
    if (!lasFile.isEmpty()) {
        bool imported = false;
        printStep("import_again", wm::bench::TimeStep(baseKb, [&] {
                      wm::TDataSetChange change(data);
                      imported = wm::bench::ImportLasAsWizard(lasFile, data, false, &change);
                      if (imported)
                          change.Commit();
                  }));
        if (!imported) {
            std::printf("error the LAS file did not import again\n");
            return 1;
        }
    }
    return 0;
}

// The second day of road in a fresh process, its figures into road.
void secondDay(const QString &dataFile, const QString &lasFile, TRoad &road)
{
    QProcess day;
    day.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QString::fromLatin1(kSecondDay), dataFile};
    if (!lasFile.isEmpty())
        arguments << lasFile;
    day.start(QCoreApplication::applicationFilePath(), arguments);
    if (!day.waitForFinished(-1) || day.exitCode() != 0) {
        std::fprintf(stderr, "the second day of %s failed: %s\n", qPrintable(road.Shape),
                     day.readAllStandardOutput().constData());
        return;
    }
    const std::map<QByteArray, int> steps = {{"open", stOpenFile},
                                             {"pages", stOpenPages},
                                             {"editor_save", stOpenEditorSave},
                                             {"save_file", stOpenSaveFile},
                                             {"las_export", stLasExport},
                                             {"import_again", stImportAgain}};
    for (const QByteArray &line : day.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "step" && f.size() == 6 && steps.count(f[1])) {
            wm::bench::TStepFigures &s = road.Steps[size_t(steps.at(f[1]))];
            s.CpuS = f[2].toDouble();
            s.WallS = f[3].toDouble();
            s.PeakMB = f[4].toDouble();
            s.AfterMB = f[5].toDouble();
        } else if (f.value(0) == "file" && f.size() == 3) {
            road.SecondFileMB = f[1].toDouble();
            road.SecondSameBytes = f[2] == "1";
        } else if (f.value(0) == "export" && f.size() == 2) {
            road.ExportMB = f[1].toDouble();
        }
    }
    road.SecondDayRan = true;
}

// ---- The first day ----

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
    state.SetLabel(shapeName(curves, rows).toStdString());
    const QString dataFile = gFolder->filePath(QStringLiteral("road_%1_%2.ldat8").arg(curves).arg(rows));
    TRoad road;
    road.Shape = shapeName(curves, rows);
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
        const QString group = data->Count() > 0 ? data->GroupAt(0) : QString();
        steps[stPages] = wm::bench::TimeStep(baseKb, [&] {
            editor->WrData = std::move(data);
            editor->LoadEditor(wm::NoJobFeedback());
        });
        steps[stEditorSave] = wm::bench::TimeStep(baseKb, [&] { editor->SaveEditor(wm::NoJobFeedback()); });
        steps[stSaveFile] = wm::bench::TimeStep(baseKb, [&] { wm::SaveDataFile(dataFile, editor->WrData.get()); });
        road.DataFileMB = double(QFileInfo(dataFile).size()) / 1e6;
        for (int i = 0; i < editor->WrData->Count(); ++i) {
            if (editor->WrData->KindAt(i) == wm::wrPoint)
                road.Rows = std::max<qint64>(road.Rows, editor->WrData->RowsAt(i));
        }
        // Untimed: the file holds what the document built whole holds.
        road.SameBytes = sameBytes(dataFile, *editor->WrData);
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
        makeDesign(design, group, curves);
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
    if (rows == 0 && steps[stImport].CpuS > 0)
        gImportMBps = road.LasMB / steps[stImport].CpuS;
    secondDay(dataFile, las, road);
    QFile::remove(dataFile);
    QFile::remove(las);
    gRoads[int(gRoads.size())] = road;
    const double import = steps[stImport].CpuS;
    state.counters["import_cpu_s"] = import;
    double worstCpu = 0;
    double worstPeak = 0;
    for (int s = stPages; s < kStepCount; ++s) {
        if (s == stCompile || s == stPdf)
            continue;
        worstCpu = std::max(worstCpu, steps[size_t(s)].CpuS / import);
        worstPeak = std::max(worstPeak, steps[size_t(s)].PeakMB / road.LasMB);
    }
    state.counters["worst_cpu/import"] = worstCpu;
    state.counters["worst_peak/las"] = worstPeak;
}
BENCHMARK(BM_DataFileRoad)
    ->ArgNames({"curves", "rows"})
    ->Args({8, 0})
    ->Args({200, 20'000})
    ->Args({1, 5'000'000})
    ->Args({100'000, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// A cell as a data file holds it: a number typed with its decimals.
wm::TFloatValue typed(double number, int decimals)
{
    wm::TFloatValue cell = wm::EmptyFloatValue();
    cell.USSetValue(QString::number(number, 'f', decimals));
    return cell;
}

// A data file of tables of intervals: an Interval Data table, a Lithology table
// with a keyword, a contact, a description and a Munsell colour, and an Interval
// Text table, rows rows each, one metre apart; written by SaveDataFile from a data
// set built for it. Its size in MB, 0 when it could not be written.
double writeIntervalFile(const QString &path, int rows)
{
    static const char *const kKeys[] = {"Sandstone", "Shale", "Limestone", "Siltstone", "Clay", "Dolomite"};
    static const char *const kGrains[] = {"fine", "medium", "coarse", "very fine"};
    static const char *const kColours[] = {"light grey", "pale brown", "dark grey", "olive green"};
    auto data = std::make_unique<wm::TWRDataModule>();
    data->Name = QStringLiteral("Intervals");
    wm::TBaseDataList &interval = *data->AddNewList(QStringLiteral("Moisture"), QStringLiteral("Lab"), wm::wrInterval);
    wm::TBaseDataList &lithology = *data->AddNewList(QStringLiteral("Lithology"), QString(), wm::wrLithology);
    wm::TBaseDataList &texts = *data->AddNewList(QStringLiteral("Remarks"), QStringLiteral("Notes"), wm::wrIntervalText);
    for (int i = 0; i < rows; ++i) {
        const double top = 1000 + i;
        auto value = std::make_unique<wm::TIntervalData>();
        value->Top = typed(top, 2);
        value->Base = typed(top + 1, 2);
        value->Value = typed(5 + (i * 37 % 2000) / 100.0, 2);
        interval.AddData(std::move(value));

        auto layer = std::make_unique<wm::TLithologyData>();
        layer->Top = typed(top, 2);
        layer->Base = typed(top + 1, 2);
        layer->Key = QString::fromLatin1(kKeys[i % 6]);
        layer->Contact = QStringLiteral("1,0,0,1");
        layer->Description =
            QStringLiteral("%1, %2 grained, %3, moderately sorted with subrounded grains; thin laminae of "
                           "carbonaceous material and scattered shell fragments near %4 m; weakly cemented, "
                           "friable, with occasional calcite veins and a trace of mica (sample %5).")
                .arg(QString::fromLatin1(kKeys[i % 6]), QString::fromLatin1(kGrains[i % 4]),
                     QString::fromLatin1(kColours[i % 4]))
                .arg(top + 0.5)
                .arg(i + 1);
        layer->Munsell = QStringLiteral("10YR %1/%2").arg(3 + i % 5).arg(2 + i % 4);
        lithology.AddData(std::move(layer));

        auto text = std::make_unique<wm::TIntervalTextData>();
        text->Top = typed(top, 2);
        text->Base = typed(top + 1, 2);
        text->Text = QStringLiteral("Core run %1: recovery %2 %, described by the site geologist on the day of "
                                    "drilling; see the core photographs of box %3.")
                         .arg(i + 1)
                         .arg(80 + i % 20)
                         .arg(i / 4 + 1);
        texts.AddData(std::move(text));
    }
    wm::SaveDataFile(path, data.get());
    return double(QFileInfo(path).size()) / 1e6;
}

// Tables of intervals, lithology and interval texts read from a data file: only
// the second day, since no import makes them.
void BM_IntervalTablesRoad(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString shape = QStringLiteral("intervals, lithology and interval texts, %1 rows each").arg(rows);
    state.SetLabel(shape.toStdString());
    const QString dataFile = gFolder->filePath(QStringLiteral("intervals_%1.ldat8").arg(rows));
    TRoad road;
    road.Shape = shape;
    road.FirstDay = false;
    road.Rows = rows;
    for (auto _ : state) {
        road.DataFileMB = writeIntervalFile(dataFile, rows);
        malloc_trim(0);
        if (road.DataFileMB <= 0) {
            state.SkipWithError("could not write the data file");
            return;
        }
        secondDay(dataFile, QString(), road);
    }
    QFile::remove(dataFile);
    // Against the file: a LAS file of that size, imported at this run's rate.
    road.LasMB = road.DataFileMB;
    road.ReferenceCpuS = gImportMBps > 0 ? road.DataFileMB / gImportMBps : 0;
    gRoads[int(gRoads.size())] = road;
    double worstPeak = 0;
    for (int s = kFirstSecondDayStep; s < kStepCount; ++s)
        worstPeak = std::max(worstPeak, road.Steps[size_t(s)].PeakMB / road.DataFileMB);
    state.counters["worst_peak/file"] = worstPeak;
}
BENCHMARK(BM_IntervalTablesRoad)
    ->ArgNames({"rows"})
    ->Args({100'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void printRoads()
{
    for (const auto &[key, r] : gRoads) {
        if (r.FirstDay)
            std::printf("\n%s (%d curves x %lld rows): LAS file %.1f MB, data file %.1f MB (%s the document built "
                        "whole), log of %d pages\n",
                        qPrintable(r.Shape), r.Curves, static_cast<long long>(r.Rows), r.LasMB, r.DataFileMB,
                        r.SameBytes ? "the same bytes as" : "NOT the bytes of", r.Pages);
        else
            std::printf("\n%s: data file %.1f MB, held against a LAS import of that size at this run's rate "
                        "(%.2f s CPU)\n",
                        qPrintable(r.Shape), r.DataFileMB, r.ReferenceCpuS);
        std::printf("  %-20s %8s %8s %10s %9s %9s %9s\n", "step", "CPU s", "wall s", "CPU/import", "peak MB",
                    r.FirstDay ? "peak/LAS" : "peak/file", "held MB");
        const double import = r.FirstDay ? r.Steps[stImport].CpuS : r.ReferenceCpuS;
        for (int s = r.FirstDay ? 0 : kFirstSecondDayStep; s < kStepCount; ++s) {
            if (s == kFirstSecondDayStep) {
                if (!r.SecondDayRan) {
                    std::printf("  second day: did not run\n");
                    break;
                }
                std::printf("  %s, a fresh process (data file saved again: %.1f MB, %s; LAS export %.1f MB):\n",
                            r.FirstDay ? "second day" : "opened", r.SecondFileMB,
                            r.SecondSameBytes ? "the same bytes as built whole" : "NOT the same bytes", r.ExportMB);
            }
            const wm::bench::TStepFigures &f = r.Steps[size_t(s)];
            if (s == stImportAgain && !r.FirstDay)
                continue;
            std::printf("  %-20s %8.2f %8.2f %10.2f %9.1f %9.2f %9.1f\n", kStepNames[s], f.CpuS, f.WallS,
                        import > 0 ? f.CpuS / import : 0.0, f.PeakMB, f.PeakMB / r.LasMB, f.AfterMB);
        }
    }
    std::printf("\nMemory is counted above what was resident before the day's first step; each step's peak is reset\n"
                "before it; held: resident after the step once freed memory went back to the system.\n"
                "Goals: every step within 2 x the import's CPU and every peak within 5 x the LAS file.\n");
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does it (main, RunMainBlock).
    wm::StartWithLargePageHeap(argv);
    wm::ReleaseLargeBlocksWhenFreed();
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], kSecondDay) == 0) {
        const QString dataFile = QString::fromLocal8Bit(argv[2]);
        const QString lasFile = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
        int result = 1;
        int sessionArgc = 1;
        wm::bench::RunBenchmarkSession(
            sessionArgc, argv,
            [&](const QTemporaryDir &dir, wm::TDNA &settings) {
                settings.ProjectFolder = dir.path() + QLatin1Char('/');
                result = runSecondDay(dataFile, lasFile);
            },
            {}, /*runBenchmarks=*/false);
        return result;
    }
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
