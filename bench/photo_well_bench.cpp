// A log with 50 embedded core photographs of 4000 x 800 pixels and 2,000 well
// construction intervals with descriptions: the compile (embedding is its long
// step), one page at 96 dpi (a viewer repaint) and at 300 dpi, and the peak
// memory of the process after each step.
#include "compile/compile_header_items.h"
#include "compile/compile_interval_columns.h"
#include "compile/compile_point_columns.h"
#include "compile/data_compile.h"
#include "compile/line_builders.h"
#include "compile/lv_header.h"
#include "compile/wr_registry.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/text_data.h"
#include "design/ld_base_list.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "logview/log_page_renderer.h"
#include "platform/format_settings.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_jobs.h"
#include "bench_session.h"

#include <sys/resource.h>

#include <memory>

namespace {

// Photographs start every 40 depth units and are 30 long, so the last of the 50 spans 1960 to 1990
// and stays inside the depth range that main sets from kWellIntervals.
constexpr int kPhotos = 50;
constexpr int kWellIntervals = 2000;

// ru_maxrss counts kilobytes on Linux, hence the division. It is a high-water mark for the whole
// process and does not fall when memory is freed, so a benchmark's figure also covers what ran
// before it.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Core-box photographs: bands of colour with dark fractures, written once.
void writePhotos(const QString &folder)
{
    for (int i = 0; i < kPhotos; ++i) {
        QImage image(4000, 800, QImage::Format_RGB32);
        QPainter p(&image);
        // Four bands of 200 rows cover all 800, so no pixel is left uninitialised. The modulo
        // keeps the hue in range: photo 10, row 0 gives 370, which becomes 10.
        for (int row = 0; row < 4; ++row)
            p.fillRect(0, row * 200, 4000, 200, QColor::fromHsv((i * 37 + row * 11) % 360, 60, 170 + row * 15));
        p.setPen(QPen(Qt::black, 6));
        // The start shifts 13 pixels per photo, so the images differ: photo 0 has six fractures
        // (300 to 3800), photo 49 five (937 to 3737).
        for (int x = 300 + i * 13; x < 4000; x += 700)
            p.drawLine(x, 0, x + 40, 800);
        p.end();
        // The name has to match the Filename that makeData gives row i.
        image.save(QStringLiteral("%1/core-%2.png").arg(folder).arg(i));
    }
}

std::unique_ptr<wm::TWRDataModule> makeData()
{
    auto data = std::make_unique<wm::TWRDataModule>();
    wm::TBaseDataList &photos = *data->Items(data->Add(wm::NewDataList(wm::wrBitmap, QStringLiteral("Photos"), {})));
    for (int i = 0; i < kPhotos; ++i) {
        auto row = wm::NewDataRow(wm::wrBitmap);
        // A cast to a reference throws std::bad_cast if the row is of another type, so a wrong
        // kind cannot go unnoticed.
        auto &photo = dynamic_cast<wm::TBitmapData &>(*row);
        photo.Top.SetValue(i * 40.0, wm::fkReal);
        photo.Base.SetValue(i * 40.0 + 30.0, wm::fkReal);
        photo.Filename = QStringLiteral("core-%1.png").arg(i);
        // The row is handed over here, so its fields are filled in first.
        photos.AddData(std::move(row));
    }
    wm::TBaseDataList &well =
        *data->Items(data->Add(wm::NewDataList(wm::wrWellConstruction, QStringLiteral("Well"), {})));
    static const char *kinds[] = {"Casing", "Grout", "Bentonite", "Gravel Pack", "Screen"};
    for (int i = 0; i < kWellIntervals; ++i) {
        auto row = wm::NewDataRow(wm::wrWellConstruction);
        auto &interval = dynamic_cast<wm::TWellConstructionData &>(*row);
        interval.Top.SetValue(i * 1.0, wm::fkReal);
        interval.Base.SetValue(i * 1.0 + 0.8, wm::fkReal);
        // Inner runs 2 to 4 and outer 6 to 9, so the inner diameter stays below the outer one for
        // every i.
        interval.InnerDiam.SetValue(2.0 + i % 3, wm::fkReal);
        interval.OuterDiam.SetValue(6.0 + i % 4, wm::fkReal);
        interval.Key = QString::fromLatin1(kinds[i % 5]);
        // Uses the Key set just above; row 7 reads "Interval 7" in bold, then "Bentonite, set with
        // care".
        interval.Description = QStringLiteral("<b>Interval %1</b>: %2, set with care").arg(i).arg(interval.Key);
        well.AddData(std::move(row));
    }
    return data;
}

void makeDesign(wm::TldBaseList &design)
{
    wm::bench::AddPhotoColumn(design, wm::TRect{1000, 0, 3000, 2000});
    auto well = std::make_unique<wm::TldWellColumn>(&design, nullptr, wm::liBody);
    well->EntName = QStringLiteral("Well");
    well->Location = wm::TRect{3000, 0, 6000, 2000};
    design.Add(std::move(well));
}

// Members are destroyed in reverse order, so the compiler goes before the design and data it was
// built on.
struct TCompiled {
    std::unique_ptr<wm::TWRDataModule> data;
    wm::TldBaseList design;
    std::unique_ptr<wm::TWRCompiler> compiler;
};

std::unique_ptr<TCompiled> compileLog()
{
    auto job = std::make_unique<TCompiled>();
    job->data = makeData();
    makeDesign(job->design);
    job->compiler = std::make_unique<wm::TWRCompiler>(*job->data, job->design, QStringLiteral("bench.ldat8"), nullptr);
    // A failed compile is reported as null, which BM_OnePage turns into a skipped run.
    if (!job->compiler->Process())
        return nullptr;
    return job;
}

void BM_Compile(benchmark::State &state)
{
    // The timed body includes building the data and design and freeing the job, not just Process.
    for (auto _ : state) {
        std::unique_ptr<TCompiled> job = compileLog();
        benchmark::DoNotOptimize(job.get());
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond)->Iterations(1);

// One page in the middle of the log (dpi in the argument), after a first
// drawing settled the layout and the measured descriptions.
void BM_OnePage(benchmark::State &state)
{
    std::unique_ptr<TCompiled> job = compileLog();
    if (!job) {
        state.SkipWithError("the log does not compile");
        return;
    }
    // The renderer takes the compiled list out of the compiler. Being declared after job, it is
    // destroyed first, while the data and design still exist.
    wm::TLogPageRenderer renderer(std::move(job->compiler->WRList));
    const int page = renderer.PageCount() / 2;
    const int dpi = int(state.range(0));
    benchmark::DoNotOptimize(renderer.RenderPage(page, dpi).constBits());
    for (auto _ : state) {
        QImage sheet = renderer.RenderPage(page, dpi);
        benchmark::DoNotOptimize(sheet.constBits());
    }
    state.counters["pages"] = renderer.PageCount();
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_OnePage)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return wm::bench::RunBenchmarkSession(argc, argv, [](const QTemporaryDir &dir, wm::TDNA &settings) {
        // The photo rows hold bare file names, and writePhotos below fills this same folder.
        // QTemporaryDir's path has no trailing slash, so one is added.
        settings.ProjectFolder = dir.path() + QLatin1Char('/');
        settings.ScaleY = 10.0;
        settings.StartDepth = 0;
        settings.EndDepth = kWellIntervals;
        wm::RegisterDesignKinds();
        wm::registerCompiledClasses();
        wm::RegisterHeaderBuilders();
        wm::RegisterLineBuilders();
        wm::RegisterIntervalBuilders();
        wm::RegisterPointBuilders();
        writePhotos(dir.path());
    });
}
