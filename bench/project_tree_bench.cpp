// The project tree on a folder of 5,000 data files and 1,000 designs: listing
// the folder alone, and a whole refill of the main window's tree (what a
// refresh after a change in the folder costs). Goal: a refill well under
// 100 ms, so the tree follows the folder without a visible stall.
#include "bench_session.h"

#include "app/ui/project_folder.h"
#include "app/ui/wr8_main_frm.h"
#include "foundation/ui/icon_module.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

QString gFolder;

void MakeFolder(const QString &folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < 5000; ++i)
        QFile(QStringLiteral("%1/BH-%2.ldat8").arg(folder).arg(i, 5, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
    for (int i = 0; i < 1000; ++i)
        QFile(QStringLiteral("%1/design-%2.ldfx8").arg(folder).arg(i)).open(QIODevice::WriteOnly);
}

void BM_ListDataFiles(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(wm::ProjectEntries(gFolder, QStringLiteral(".ldat8")));
}
BENCHMARK(BM_ListDataFiles)->Unit(benchmark::kMillisecond);

void BM_RefillTree(benchmark::State &state)
{
    wm::TWr8MainFrm window;
    for (auto _ : state)
        window.UpdateProjectMngr(gFolder);
    state.counters["items"] = double(window.DataFilesSection->childCount() + window.LDSection->childCount());
}
BENCHMARK(BM_RefillTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return wm::bench::RunBenchmarkSession<QApplication>(argc, argv, [](const QTemporaryDir &dir, wm::TDNA &) {
        gFolder = dir.filePath(QStringLiteral("project"));
        MakeFolder(gFolder);
        wm::CreateIconModule();
    });
}
