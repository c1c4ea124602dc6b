// Saving and loading a data set with three long point tables: well-log curves of
// 200,000 samples are common, and both directions must stay quick.
//
// BM_LoadPastBounds: files a damaged or foreign data file can be, read by
// LoadDataFile: a row line of one 500 MB cell, 10,000,000 tiny tables (360 MB)
// and one curve in a 1.2 GB file; the CPU time, the peak resident
// memory (reset before the read) above what was resident before it, against
// the file, and whether the file was refused. Goal: the first two refused in
// time and memory a small multiple of the file, the third read within a few
// times the file. A fourth file holds as many tiny tables as a data set may
// (1,000,000): read, it shows what a table costs.
//
// BM_LoadCurvesOfOneName: one-row curve tables of one name joined as they are read.
#include "step_clock.h"

#include "data/data_file.h"
#include "data/point_data.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>

namespace {

constexpr int kRows = 200000;

std::unique_ptr<wm::TWRDataModule> bigDataSet()
{
    auto ds = std::make_unique<wm::TWRDataModule>();
    for (int t = 0; t < 3; ++t) {
        wm::TBaseDataList *table = ds->AddNewList(QStringLiteral("Curve %1").arg(t), QStringLiteral("Logs"), wm::wrPoint);
        table->SetCapacity(kRows);
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_unique<wm::TPointData>();
            row->Depth.USSetValue(QString::number(i * 0.01, 'f', 2));
            row->Value.USSetValue(QString::number(double(i % 977) * 1.37, 'f', 3));
            table->AddData(std::move(row));
        }
    }
    return ds;
}

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_SaveDataFile(benchmark::State &state)
{
    const auto ds = bigDataSet();
    const QString file = tempDir().filePath(QStringLiteral("save.ldat8"));
    for (auto _ : state)
        wm::SaveDataFile(file, ds.get());
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);

void BM_LoadDataFile(benchmark::State &state)
{
    const QString file = tempDir().filePath(QStringLiteral("load.ldat8"));
    wm::SaveDataFile(file, bigDataSet().get());
    for (auto _ : state) {
        std::unique_ptr<wm::TWRDataModule> ds;
        benchmark::DoNotOptimize(wm::LoadDataFile(file, ds));
    }
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

// Writes head, then rows made by line(i) until about bytes, then tail, a
// megabyte at a time; false when the file could not be written.
bool writeBoundsFile(const QString &path, const QByteArray &head, const std::function<QByteArray(qint64)> &line,
                     qint64 bytes, const QByteArray &tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray out = head;
    qint64 written = 0;
    for (qint64 i = 0; written + out.size() < bytes; ++i) {
        out += line(i);
        if (out.size() > (1 << 20)) {
            written += file.write(out);
            out.resize(0);
        }
    }
    out += tail;
    return file.write(out) == out.size() && file.flush();
}

// Arg: 0 a row line of one 500 MB cell, 1 10,000,000 tiny tables, 2 one curve of 1.2 GB,
// 3 1,000,000 tiny tables (as many as a data set may hold).
void BM_LoadPastBounds(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const QString file = tempDir().filePath(QStringLiteral("bounds_%1.ldat8").arg(shape));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData>\r\n<version>1</version>\r\n";
    const QByteArray curveHead = "<point>\r\n<name>GR</name>\r\n<rowData><![CDATA[";
    const QByteArray curveTail = "]]></rowData>\r\n</point>\r\n</WelmoraData>\r\n";
    bool made = false;
    if (shape == 0) {
        made = writeBoundsFile(file, head + curveHead + "1\t",
                               [](qint64) { return QByteArray(1 << 20, '7'); }, 500'000'000, "\r\n" + curveTail);
    } else if (shape == 1) {
        made = writeBoundsFile(
            file, head, [](qint64 i) { return "<point><name>c" + QByteArray::number(i % 1000) + "</name></point>\r\n"; },
            10'000'000LL * 36, "</WelmoraData>\r\n");
    } else if (shape == 3) {
        made = writeBoundsFile(
            file, head,
            [](qint64 i) {
                return "<point><name>c" + QByteArray::number(1000 + i % 1000).mid(1) + "</name></point>\r\n";
            },
            head.size() + 1'000'000LL * 34, "</WelmoraData>\r\n");
    } else {
        made = writeBoundsFile(
            file, head + curveHead,
            [](qint64 i) {
                return QByteArray::number(double(i) * 0.01 + 1000, 'f', 2) + '\t' +
                       QByteArray::number(double(i % 977) * 1.37, 'f', 3) + "\r\n";
            },
            1'200'000'000, curveTail);
    }
    if (!made) {
        state.SkipWithError("could not write the file");
        return;
    }
    auto previous = wm::SetMessageService(std::make_shared<wm::THeadlessMessages>());
    malloc_trim(0);
    const long baseKb = wm::bench::StatusKb("VmRSS");
    bool read = false;
    wm::bench::TStepFigures figures;
    for (auto _ : state) {
        std::unique_ptr<wm::TWRDataModule> ds;
        figures = wm::bench::TimeStep(baseKb, [&] { read = wm::LoadDataFile(file, ds); });
    }
    wm::SetMessageService(previous);
    const double fileMB = double(QFileInfo(file).size()) / 1e6;
    state.counters["file_MB"] = fileMB;
    state.counters["cpu_s"] = figures.CpuS;
    state.counters["peak_MB"] = figures.PeakMB;
    state.counters["peak/file"] = figures.PeakMB / fileMB;
    state.counters["refused"] = read ? 0 : 1;
    QFile::remove(file);
}
BENCHMARK(BM_LoadPastBounds)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Arg: that many one-row curve tables of one name, which join into one curve as
// they are read (a file of one reading a table, as some exports write). Goal:
// linear, the time a table the same at 1,000,000 as at 10,000.
void BM_LoadCurvesOfOneName(benchmark::State &state)
{
    const qint64 tables = state.range(0);
    const QString file = tempDir().filePath(QStringLiteral("one_name_%1.ldat8").arg(tables));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData>\r\n<version>1</version>\r\n";
    QByteArray body;
    for (qint64 i = 0; i < tables; ++i)
        body += "<point><name>GR</name><rowData><![CDATA[" + QByteArray::number(double(i) * 0.1, 'f', 1) + "\t"
                + QByteArray::number(i % 977) + "\r\n]]></rowData></point>\r\n";
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(head + body + "</WelmoraData>\r\n") < 0) {
        state.SkipWithError("could not write the file");
        return;
    }
    out.close();
    auto previous = wm::SetMessageService(std::make_shared<wm::THeadlessMessages>());
    int rows = 0;
    wm::bench::TStepFigures figures;
    for (auto _ : state) {
        std::unique_ptr<wm::TWRDataModule> ds;
        figures = wm::bench::TimeStep(0, [&] {
            if (wm::LoadDataFile(file, ds) && ds && ds->Count() == 1)
                rows = ds->RowsAt(0);
        });
    }
    wm::SetMessageService(previous);
    state.counters["rows"] = rows;
    state.counters["cpu_s"] = figures.CpuS;
    state.counters["cpu_us_per_table"] = figures.CpuS * 1e6 / double(tables);
    QFile::remove(file);
}
BENCHMARK(BM_LoadCurvesOfOneName)->Arg(10'000)->Arg(40'000)->Arg(80'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    wm::InitFormatSettings();
    wm::CreateStatusWindow(tempDir().filePath(QStringLiteral("none.err")), tempDir().filePath(QStringLiteral("bench_log.txt")));
    if (wm::TZaruro *status = wm::StatusWindow())
        status->Suppress = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wm::FreeStatusWindow();
    return 0;
}
