// The designer page on a design of 300 header rectangles spread over three page
// widths, shown offscreen at 1280 by 860: one step of the shared horizontal bar
// with the section rows drawn again (into a picture, as the screen would), and a
// zoom to 2 and back, a rubber band dragged across the section with the select
// tool, and a nudge of all 300 items. Surfaces are thousands of pixels wide at
// zoom 2; a step should cost what the visible part costs.
#include "design/ld_registry.h"
#include "design/ld_controller.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "designer/ui/designer_kinds.h"
#include "designer/ui/log_design_vert_frm.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/zaruro.h"
#include "foundation/ui/image_list_module.h"
#include "platform/format_settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

// Shared by the benchmarks below, which use it without a null check. main points it at a page on
// its own stack before the run and clears it before that page is destroyed. All runs work on this
// one page, so scroll position, selection and item positions carry over from one to the next.
wm::TLogDesignVertFrm *gPage = nullptr;

// Lays the rectangles out in rows of 30. With 300, the last (i = 299) is in column 29, row 9: left
// 100 + 29 * 820 = 23880, right 24580, top 3700, bottom 4000. That stays within three page widths
// of 8500, which is 25500.
QByteArray RectangleDesign(int count)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LDFX><LDFX_HEADER><ID>8.0</ID>"
                     "<PAGEHEIGHT>11000</PAGEHEIGHT><PAGEWIDTH>8500</PAGEWIDTH></LDFX_HEADER><HEADER_1>\n";
    for (int i = 0; i < count; ++i) {
        const int x = 100 + (i % 30) * 820;
        const int y = 100 + (i / 30) * 400;
        xml += "<HEADER_RECTANGLE><LOCATION LEFT=\"" + QByteArray::number(x) + "\" TOP=\"" + QByteArray::number(y)
               + "\" RIGHT=\"" + QByteArray::number(x + 700) + "\" BOTTOM=\"" + QByteArray::number(y + 300)
               + "\" LOCID=\"1\"/><FILLBG>true</FILLBG></HEADER_RECTANGLE>\n";
    }
    return xml + "</HEADER_1><BODY/></LDFX>\n";
}

void BM_ScrollStep(benchmark::State &state)
{
    QScrollBar *bar = gPage->HorzBar;
    int value = 0;
    for (auto _ : state) {
        // The remainder wraps the position back near the left end. With a page step of 1000 and a
        // maximum of 2500 it goes 1000, 2000, 500, 1500, 0. The lower limit of 1 avoids a division
        // by zero when the bar has no range.
        value = (value + bar->pageStep()) % std::max(bar->maximum(), 1);
        bar->setValue(value);
        // grab() paints the widget before it returns, so the drawing is timed without an event
        // loop running.
        benchmark::DoNotOptimize(gPage->DrawArea->grab());
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

void BM_ZoomTwoAndBack(benchmark::State &state)
{
    for (auto _ : state) {
        gPage->ZoomBtn->click();
        benchmark::DoNotOptimize(gPage->DrawArea->grab());
        // The second click undoes the first, so every iteration starts from the same zoom.
        gPage->ZoomBtn->click();
        benchmark::DoNotOptimize(gPage->DrawArea->grab());
    }
}
BENCHMARK(BM_ZoomTwoAndBack)->Unit(benchmark::kMillisecond);

void BM_RubberBand(benchmark::State &state)
{
    QWidget *surface = gPage->Part[wm::dHeader1].Scroll_Box->SurfaceWidget();
    for (auto _ : state) {
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        // The tenth move ends at 10 + 600, 10 + 150, the point where the button is then released.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(surface, QPoint(10 + 60 * step, 10 + 15 * step));
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(610, 160));
        benchmark::DoNotOptimize(gPage->DrawArea->grab());
    }
}
BENCHMARK(BM_RubberBand)->Unit(benchmark::kMillisecond);

void BM_NudgeAll(benchmark::State &state)
{
    wm::TldController *c = gPage->Controller();
    // Selecting once, ahead of the loop, keeps its cost out of the timing.
    c->Select(c->Surface(wm::liHeader1), wm::TRect{-1, -1, -1, -1});
    bool right = true;
    for (auto _ : state) {
        gPage->NudgeSelected(right ? wm::nkRight : wm::nkLeft, true);
        // Alternating directions keeps the items from drifting further across the design with each
        // iteration.
        right = !right;
        benchmark::DoNotOptimize(gPage->DrawArea->grab());
    }
}
BENCHMARK(BM_NudgeAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wm::InitFormatSettings();
    QTemporaryDir dir;
    wm::TDNA settings{QStringList()};
    wm::DNA = &settings;
    settings.ProjectFolder = dir.path();
    QDir().mkpath(QFileInfo(settings.WrVertHistory->FileName()).path());
    wm::CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("bench_log.txt")));
    if (wm::TZaruro *status = wm::StatusWindow())
        status->Suppress = true;
    wm::RegisterDesignKinds();
    wm::RegisterDesignerKinds();
    wm::CreateImageListModule();
    {
        // The inner scope closes the file, so its buffered text is on disk before the page opens
        // it.
        QFile file(dir.filePath(QStringLiteral("rectangles.ldfx8")));
        file.open(QIODevice::WriteOnly);
        file.write(RectangleDesign(300));
    }
    {
        // This scope destroys the page while the image list module, status window and DNA it may
        // use still exist.
        wm::TLogDesignVertFrm page;
        page.resize(1280, 860);
        page.show();
        page.OpenLogDesign(dir.filePath(QStringLiteral("rectangles.ldfx8")));
        page.Set_Designer(wm::dHeader1);
        gPage = &page;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        gPage = nullptr;
    }
    wm::FreeImageListModule();
    wm::FreeStatusWindow();
    wm::DNA = nullptr;
    return 0;
}
