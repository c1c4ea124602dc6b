// Reading a small AGS 3 file whose own definitions are many: 500 ABBR and 500 CODE
// rows, 40 units, and a HOLE and a GEOL group of a few rows, as real submissions
// carry them. Every read is of a file not read before (its codes are new), so its
// definitions go into the dictionary's working copy each time, as a user's next
// file would. Timed as the AGS import reads a file: the reader made, the groups
// listed with the definitions taken in, every group read. Reported: seconds a file
// and the fsync and fdatasync calls a file makes (counted in this program).
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "ags_bench.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>

#include <dlfcn.h>

namespace {

std::atomic<long> syncCalls{0};

} // namespace

// Every sync of the process passes here (the program is linked to export them), so
// the database library's and the file saver's are counted alike.
extern "C" int fdatasync(int fd)
{
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++syncCalls;
    return next(fd);
}

extern "C" int fsync(int fd)
{
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++syncCalls;
    return next(fd);
}

namespace {

constexpr int kAbbrRows = 500;
constexpr int kCodeRows = 500;

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The file of one read: its codes carry the read's number, so none is known yet.
QString writeSmallFile(int number)
{
    const QString path = tempDir().filePath(QStringLiteral("small_%1.ags").arg(number));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray out = "\"**PROJ\"\r\n\"*PROJ_ID\",\"*PROJ_NAME\"\r\n\"<UNITS>\",\"\"\r\n\"B-2\",\"Small file\"\r\n\r\n";
    out += "\"**ABBR\"\r\n\"*ABBR_HDNG\",\"*ABBR_CODE\",\"*ABBR_DESC\"\r\n\"<UNITS>\",\"\",\"\"\r\n";
    char line[256];
    for (int i = 0; i < kAbbrRows; ++i) {
        const int n = std::snprintf(line, sizeof line, "\"GEOL_LEG\",\"R%dC%d\",\"Legend code %d of read %d\"\r\n",
                                    number, i, i, number);
        out += QByteArray(line, n);
    }
    out += "\r\n\"**CODE\"\r\n\"*CODE_CODE\",\"*CODE_DESC\"\r\n\"<UNITS>\",\"\"\r\n";
    for (int i = 0; i < kCodeRows; ++i) {
        const int n = std::snprintf(line, sizeof line, "\"%d-%d-0\",\"Determinand %d of read %d\"\r\n", number, i, i,
                                    number);
        out += QByteArray(line, n);
    }
    out += "\r\n\"**UNIT\"\r\n\"*UNIT_UNIT\",\"*UNIT_DESC\"\r\n\"<UNITS>\",\"\"\r\n";
    for (int i = 0; i < 40; ++i) {
        const int n = std::snprintf(line, sizeof line, "\"u%d/%d\",\"unit %d\"\r\n", number, i, i);
        out += QByteArray(line, n);
    }
    out += "\r\n\"**HOLE\"\r\n\"*HOLE_ID\",\"*HOLE_TYPE\",\"*HOLE_NATE\",\"*HOLE_NATN\",\"*HOLE_GL\",\"*HOLE_FDEP\"\r\n"
           "\"<UNITS>\",\"\",\"m\",\"m\",\"m\",\"m\"\r\n";
    for (int h = 0; h < 5; ++h) {
        const int n = std::snprintf(line, sizeof line, "\"BH%d\",\"CP\",\"4000%02d.00\",\"2800%02d.00\",\"50.00\",\"20.00\"\r\n",
                                    h, h, h);
        out += QByteArray(line, n);
    }
    out += "\r\n\"**GEOL\"\r\n\"*HOLE_ID\",\"*GEOL_TOP\",\"*GEOL_BASE\",\"*GEOL_DESC\",\"*GEOL_LEG\"\r\n"
           "\"<UNITS>\",\"m\",\"m\",\"\",\"\"\r\n";
    for (int h = 0; h < 5; ++h) {
        for (int r = 0; r < 10; ++r) {
            const int n = std::snprintf(line, sizeof line, "\"BH%d\",\"%d.00\",\"%d.00\",\"Firm brown CLAY\",\"R%dC%d\"\r\n",
                                        h, 2 * r, 2 * r + 2, number, r);
            out += QByteArray(line, n);
        }
    }
    file.write(out);
    return path;
}

// Reads one file whole as the import does; the data rows read.
qint64 readFile(const QString &path)
{
    wm::TdmAGSHolder dictionary;
    const auto reader = wm::CreateAGSReader(path, QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES "/"));
    reader->GetAvailableBlocks();
    qint64 rows = 0;
    for (const QString &group : reader->AvailableBlocks) {
        if (reader->FindBlock(group) && reader->MoveNext())
            rows += reader->Current()->LineCount();
    }
    return rows;
}

int fileNumber = 0;

void BM_ReadSmallAgs3FileWithItsDefinitions(benchmark::State &state)
{
    // The working copy is made once, by the user's first file, outside the timing.
    readFile(writeSmallFile(++fileNumber));
    long syncs = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = writeSmallFile(++fileNumber);
        const long before = syncCalls;
        state.ResumeTiming();
        rows = readFile(path);
        state.PauseTiming();
        syncs += syncCalls - before;
        state.ResumeTiming();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["syncs_per_file"] = double(syncs) / double(state.iterations());
}
BENCHMARK(BM_ReadSmallAgs3FileWithItsDefinitions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    wm::bench::PrepareAgsBenchmarks(argc, argv, tempDir());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
