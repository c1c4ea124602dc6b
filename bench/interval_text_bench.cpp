// An interval text column of 2,000 intervals and a depth axis labelled along a
// surveyed (deviated) hole over a 60-page log: every page drawn, as an export
// does, and one page at 96 dpi (a viewer repaint) and at 300 dpi. Each block is
// measured once for an output and then only placed on every page; the axis
// builds its borehole path once for the log.
#include "compile/lv_header.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_scale_bar.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "logview/log_page_renderer.h"
#include "platform/format_settings.h"


#include <benchmark/benchmark.h>

#include "bench_session.h"

#include <memory>

namespace {

// 8.5 x 11 in pages at 10 units per inch, 0 to 6300: 60 pages.
std::unique_ptr<wm::TWRBaseList> makeLog(bool autoOffset)
{
    auto log = std::make_unique<wm::TWRBaseList>();
    wm::TLVHeader &h = *log->Header;
    h.PageStyle = wm::psPaged;
    h.PageWidth = 8500;
    h.PageHeight = 11000;
    h.marginX = 250;
    h.marginY = 250;
    h.YScale = 10.0;
    h.TopDepth = 0.0;
    h.BaseDepth = 6300.0;
    h.HeaderMargin = 0.25;
    h.BaseMargin = 0.25;
    h.Report = false;
    h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = wm::hNone;
    h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = wm::fNone;
    auto column = std::make_unique<wm::TWRIntervaltext>();
    column->SetBoundRect(wm::TRect{1000, 0, 4000, 10000});
    column->Border = true;
    column->SampleBox = true;
    column->AutoOffset = autoOffset;
    column->IncludeDepth = true;
    column->Margin = 0.0625;
    for (int i = 0; i < 2000; ++i) {
        const double top = i * 3.15;
        column->Data += wm::RecordBytes(wm::TIntervalRecord{top, top + 2.5});
        column->DText << QStringLiteral("<b>Sample %1</b>: fine to medium sand, grey, with some silt").arg(i);
    }
    log->Add(std::move(column));

    // A survey every 50 depth units, the hole turning slowly from vertical.
    auto axis = std::make_unique<wm::TWRScaleBar>();
    axis->SetBoundRect(wm::TRect{1000, 0, 1000, 0});
    axis->ScaleStyle = wm::sbSurvey;
    axis->MajTickLeft = -10;
    axis->MinTickLeft = -5;
    axis->MajTickInc = 10;
    axis->MinTickInc = 2;
    axis->PlotLabels = true;
    axis->LblLocation = wm::llLeft;
    for (int i = 0; i <= 126; ++i)
        axis->Data += wm::RecordBytes(wm::TSurveyRecord{i * 50.0, 30.0, 90.0 - i * 0.4});
    log->Add(std::move(axis));
    return log;
}

void BM_EveryPageOfSixty(benchmark::State &state)
{
    wm::TLogPageRenderer renderer(makeLog(state.range(0) != 0));
    const int pages = renderer.PageCount();
    for (auto _ : state)
        for (int page = 0; page < pages; ++page) {
            QImage sheet = renderer.RenderPage(page, 96);
            benchmark::DoNotOptimize(sheet.constBits());
        }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_EveryPageOfSixty)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One page in the middle of the log at a resolution (dpi in the argument), the
// layout and the measures settled by a first drawing.
void BM_OnePage(benchmark::State &state)
{
    wm::TLogPageRenderer renderer(makeLog(true));
    const int pages = renderer.PageCount();
    const int dpi = int(state.range(0));
    benchmark::DoNotOptimize(renderer.RenderPage(pages / 2, dpi).constBits());
    for (auto _ : state) {
        QImage sheet = renderer.RenderPage(pages / 2, dpi);
        benchmark::DoNotOptimize(sheet.constBits());
    }
}
BENCHMARK(BM_OnePage)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv); }
