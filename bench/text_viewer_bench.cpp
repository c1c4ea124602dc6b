// The text report viewer at real size: the data listing of a 2,000 m borehole
// logged every 0.02 m is 100,000 lines. Opening it with ShowTextList, and a find
// from the top for a text only the last line holds.
#include "foundation/ui/edit_text_dialog.h"
#include "platform/format_settings.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <benchmark/benchmark.h>

namespace {

// Times two uses of the text report viewer on a made listing of kLines lines. BM_ShowTextList
// opens a new viewer in each run and closes it with the clock stopped, while BM_FindToTheEnd keeps
// one viewer open and searches it again and again. Both need the QApplication that main creates
// before the benchmarks run.
constexpr int kLines = 100000;

QStringList listing()
{
    QStringList lines;
    lines.reserve(kLines);
    // One short of kLines, leaving the last place for the line the find looks for.
    for (int i = 0; i < kLines - 1; ++i)
        lines << QStringLiteral("%1\t%2\t%3\tSandstone, fine grained")
                     .arg(i * 0.02, 10, 'f', 2)
                     .arg(40 + double(i % 977) * 0.11, 8, 'f', 2)
                     .arg(2.1 + double(i % 31) * 0.01, 6, 'f', 2);
    lines << QStringLiteral("END OF LISTING");
    return lines;
}

void closeQuietly(wm::TEditTextDialog *viewer)
{
    viewer->Editor->Modified = false;
    viewer->close();
    // Delivers the pending deletions now, as no event loop is running here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ShowTextList(benchmark::State &state)
{
    const QStringList lines = listing();
    for (auto _ : state) {
        wm::TEditTextDialog *viewer = wm::ShowTextList(lines, QStringLiteral("Listing"));
        // Inside the timed part, so that the events the opening posts count too.
        QCoreApplication::processEvents();
        state.PauseTiming();
        closeQuietly(viewer);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowTextList)->Unit(benchmark::kMillisecond);

void BM_FindToTheEnd(benchmark::State &state)
{
    wm::TEditTextDialog *viewer = wm::ShowTextList(listing(), QStringLiteral("Listing"));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Back to the top before each find, so that it has the whole listing to cross.
        viewer->Editor->Memo->moveCursor(QTextCursor::Start);
        benchmark::DoNotOptimize(viewer->Editor->FindText(QStringLiteral("END OF LISTING"), true, false));
    }
    closeQuietly(viewer);
}
BENCHMARK(BM_FindToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is made, which reads it; a platform already chosen is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wm::InitFormatSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
