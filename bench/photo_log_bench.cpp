// A log of 50 embedded core photographs of 3000 x 2000 pixels (smooth gradients
// saved as JPEG), compiled and written as a PDF and as page PNGs at 300 dpi: the
// wall time and the peak memory of each run (VmHWM, reset before each). The
// photographs are kept as their JPEG files in the compiled log's memory and
// decoded only for the bands that show them.
#include "compile/compile_header_items.h"
#include "compile/compile_interval_columns.h"
#include "compile/compile_point_columns.h"
#include "compile/data_compile.h"
#include "compile/line_builders.h"
#include "compile/wr_registry.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "design/ld_base_list.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "logview/log_document.h"
#include "logview/pdf_export.h"
#include "logview/raster_export.h"
#include "platform/large_blocks.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_jobs.h"
#include "bench_session.h"
#include "peak_memory.h"

#include <memory>

namespace {

// Setup in main writes the photographs to a temporary folder once and registers the kinds and
// builders that compiling needs. Each benchmark then goes through runPhotoLog, which resets the
// peak, builds the data and design, compiles, and hands the document to the writer it was given.
// The compile benchmark passes a writer that does nothing, so its figures are the base to compare
// the PDF and PNG runs with. Photographs and output share the folder in gFolder.
constexpr int kPhotos = 50;
constexpr int kWidth = 3000, kHeight = 2000;
// Both the depth interval of one photograph and the vertical scale set in main, so each photograph
// takes one inch of paper, or 300 pixel rows at kDpi out of its own 2,000. The whole log is 50 x 2
// = 100 m deep.
constexpr double kPhotoMetres = 2.0;
constexpr int kDpi = 300;

QString gFolder;

// Smooth gradients, each photograph its own, as a core-box camera gives them.
void writePhotos(const QString &folder)
{
    // One image of 24 MB (4 bytes a pixel) is reused for all the photographs; every pixel is
    // overwritten before each save. The format matches QRgb, which the cast of the scan line
    // relies on.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int i = 0; i < kPhotos; ++i) {
        for (int y = 0; y < kHeight; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            // The remainder keeps each channel within a byte: photograph 49 starts its red at 343
            // % 256 = 87. The pixel at x = 1500, y = 1000 of photograph 10 is red 170, green 130,
            // blue 90.
            for (int x = 0; x < kWidth; ++x)
                line[x] = qRgb((x * 200 / kWidth + i * 7) % 256, (y * 180 / kHeight + 40) % 256,
                               ((x + y) * 120 / (kWidth + kHeight) + i * 3) % 256);
        }
        // makeData builds the same names, so the two patterns must change together.
        image.save(QStringLiteral("%1/core-%2.jpg").arg(folder).arg(i), "JPG", 90);
    }
}

std::unique_ptr<wm::TWRDataModule> makeData()
{
    auto data = std::make_unique<wm::TWRDataModule>();
    // Add takes over the list and returns its index, through which the list is fetched again to be
    // filled.
    wm::TBaseDataList &photos = *data->Items(data->Add(wm::NewDataList(wm::wrBitmap, QStringLiteral("Photos"), {})));
    for (int i = 0; i < kPhotos; ++i) {
        auto row = wm::NewDataRow(wm::wrBitmap);
        // This reference points into the row, so the fields are set before the row is moved into
        // the list. A row of another type would throw std::bad_cast here.
        auto &photo = dynamic_cast<wm::TBitmapData &>(*row);
        photo.Top.SetValue(i * kPhotoMetres, wm::fkReal);
        photo.Base.SetValue((i + 1) * kPhotoMetres, wm::fkReal);
        photo.Filename = QStringLiteral("%1/core-%2.jpg").arg(gFolder).arg(i);
        photos.AddData(std::move(row));
    }
    return data;
}

void makeDesign(wm::TldBaseList &design)
{
    wm::bench::AddPhotoColumn(design, wm::TRect{1000, 0, 4000, 2000});
}

// Compiles the log and writes it with write; the peak since the reset before the
// compile.
void runPhotoLog(benchmark::State &state, const std::function<wm::TOutputResult(wm::TLogDocument &, const QString &)> &write)
{
    for (auto _ : state) {
        // The reset comes before the data is built, so the peak covers the data, the compile and
        // the writing but not the making of the photographs in main.
        wm::bench::ResetPeak();
        auto data = makeData();
        wm::TldBaseList design;
        makeDesign(design);
        wm::TWRCompiler compiler(*data, design, QStringLiteral("photos.ldat8"), nullptr);
        if (!compiler.Process()) {
            // The benchmark library requires the loop to be left after SkipWithError; returning
            // also leaves out the peak counter.
            state.SkipWithError("the log does not compile");
            return;
        }
        wm::TLogDocument doc;
        doc.LoadFromList(compiler.WRList);
        const QString out = QDir(gFolder).filePath(QStringLiteral("out"));
        // Only the out subfolder is emptied, so each run starts without old pages while the
        // photographs beside it stay.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const wm::TOutputResult result = write(doc, out);
        if (!result.Ok()) {
            state.SkipWithError(result.Text.toStdString().c_str());
            return;
        }
        // This count is inside the timed loop, so even the compile benchmark includes paging the
        // log.
        state.counters["pages"] = doc.GetPageCount();
    }
    // The document is already freed here, but VmHWM keeps the highest value since the reset. It is
    // in kB, so 512,000 is reported as 500.
    state.counters["peak_MB"] = double(wm::bench::StatusKb("VmHWM")) / 1024.0;
}

void BM_PhotoLogCompile(benchmark::State &state)
{
    runPhotoLog(state, [](wm::TLogDocument &, const QString &) { return wm::TOutputResult::Done(); });
}
// A single iteration keeps the peak that of one run, and the time reported is wall time.
BENCHMARK(BM_PhotoLogCompile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PhotoLogPdf(benchmark::State &state)
{
    runPhotoLog(state, [](wm::TLogDocument &doc, const QString &out) {
        return wm::WritePdf(doc, QDir(out).filePath(QStringLiteral("photos.pdf")), wm::bench::EveryPagePdf(doc, kDpi),
                            wm::NoJobFeedback());
    });
}
BENCHMARK(BM_PhotoLogPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PhotoLogPng(benchmark::State &state)
{
    runPhotoLog(state, [](wm::TLogDocument &doc, const QString &out) {
        wm::TRasterExportOptions o = wm::DefaultRasterOptions(doc, wm::TRasterFormat::rfPng);
        o.Dpi = kDpi;
        o.Display = false;
        // Pages count from 1 and the end is included, so this range is the whole log.
        o.StartPage = 1;
        o.EndPage = doc.GetPageCount();
        return wm::WriteRaster(doc, QDir(out).filePath(QStringLiteral("photos.png")), o, wm::NoJobFeedback());
    });
}
BENCHMARK(BM_PhotoLogPng)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // As the program does it (RunMainBlock).
    wm::ReleaseLargeBlocksWhenFreed();
    return wm::bench::RunBenchmarkSession(argc, argv, [](const QTemporaryDir &dir, wm::TDNA &settings) {
        gFolder = dir.path();
        settings.ProjectFolder = dir.path() + QLatin1Char('/');
        settings.ScaleY = kPhotoMetres;
        settings.Inches = true;
        settings.PageStyle = wm::psPaged;
        settings.PageWidth = 8500;
        settings.PageHeight = 11000;
        settings.StartDepth = 0;
        // The depth range ends at 100 m, exactly where the last photograph (98 to 100 m) does.
        settings.EndDepth = kPhotos * kPhotoMetres;
        settings.ExportDisplay = false;
        settings.PdfAutoDisplay = false;
        wm::RegisterDesignKinds();
        wm::registerCompiledClasses();
        wm::RegisterHeaderBuilders();
        wm::RegisterLineBuilders();
        wm::RegisterIntervalBuilders();
        wm::RegisterPointBuilders();
        // Comes after gFolder is set, to the same folder, because makeData looks for the
        // photographs there.
        writePhotos(dir.path());
    });
}
