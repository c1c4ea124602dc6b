// Reading and writing a borehole of a project database at real size: ten point
// tracks of 50,000 rows each and 2,000 lithology intervals. Goal: a few seconds
// at most for either in a Release build, and memory near what the data set
// itself holds (every list reserved once with its own rows).
#include "bench_session.h"
#include "data/data_module.h"
#include "peak_memory.h"
#include "projectdb/db_loader.h"
#include "projectdb/transfer_options.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Builds one SQLite project, then times the program's loader on it in both directions. makeProject
// runs once as the session's prepare step and leaves the project's path in projectFolder, where
// both benchmarks pick it up. BM_ReadBorehole reads BH-1 and checks its size; BM_WriteBorehole
// reads it untimed and times the writing back. Both use the same database, and the reading is
// registered first, so by default it runs before a write has added to it.
constexpr int kTracks = 10;
constexpr int kRowsPerTrack = 50000;
constexpr int kLithRows = 2000;

QString &projectFolder()
{
    static QString folder;
    return folder;
}

void run(QSqlQuery &q, const QString &sql)
{
    // A failed statement is only reported and the setup goes on; the counts checked in
    // BM_ReadBorehole are what stops a run on missing tracks.
    if (!q.exec(sql))
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
}

void makeProject(const QTemporaryDir &dir, wm::TDNA &settings)
{
    QDir().mkpath(settings.PrgData);
    QFile::copy(QStringLiteral(WELMORA_BUILT_LOCFIELDS), settings.PrgData + QStringLiteral("LocFields.sqlite"));
    // The program's keyword file knows neither lithology: the read adds both.
    const QString keywords = dir.filePath(QStringLiteral("keys.wrkey"));
    QFile file(keywords);
    if (file.open(QIODevice::WriteOnly))
        file.write("\xEF\xBB\xBF<KEY2.0>\r\nGravel\t3/3.00/16777215/0/100/Y/1/1.000000\r\n");
    file.close();
    settings.SetWrKeyWords(keywords);
    projectFolder() = dir.filePath(QStringLiteral("Bench"));
    QDir().mkpath(projectFolder());
    {
        // The connection and its query live in this block because removeDatabase below needs the
        // objects using the connection gone first.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(projectFolder() + QStringLiteral("/Bench.sqlite"));
        db.open();
        QSqlQuery q(db);
        run(q, QStringLiteral("BEGIN"));
        run(q, QStringLiteral("CREATE TABLE ProjectInfo (ProjectInfoId INTEGER PRIMARY KEY, Item TEXT, Category TEXT, "
                              "Value TEXT)"));
        run(q, QStringLiteral("INSERT INTO ProjectInfo (Item, Category, Value) VALUES ('Version', 'GENERAL', '17')"));
        run(q, QStringLiteral("CREATE TABLE Location (BhId INTEGER PRIMARY KEY, Name TEXT, Easting REAL, Northing REAL, "
                              "Elevation REAL, CollarElevation REAL, TotalDepth REAL, Comments TEXT, dd_lon REAL, "
                              "dd_lat REAL, SymbolTypeId INTEGER, Color INTEGER)"));
        // The first row of the empty table gets BhId 1, which the bulk inserts below write as a
        // constant.
        run(q, QStringLiteral("INSERT INTO Location (Name, Elevation, TotalDepth) VALUES ('BH-1', 100, 2000)"));
        run(q, QStringLiteral("CREATE TABLE PointType (PointTypeId INTEGER PRIMARY KEY, Name TEXT)"));
        run(q, QStringLiteral("CREATE TABLE Point (PointId INTEGER PRIMARY KEY, BhId INTEGER, PointTypeId INTEGER, "
                              "Depth REAL, Value REAL)"));
        run(q, QStringLiteral("CREATE TABLE LithType (LithTypeId INTEGER PRIMARY KEY, Name TEXT, PatternTypeId INTEGER, "
                              "PatternSize REAL, Background INTEGER, Foreground INTEGER, FillPercent INTEGER, "
                              "PatternThick INTEGER, Density REAL, GValue REAL, ShowInLegend BOOLEAN)"));
        run(q, QStringLiteral("CREATE TABLE Lithology (LithologyId INTEGER PRIMARY KEY, BhId INTEGER, Depth1 REAL, "
                              "Depth2 REAL, LithTypeId INTEGER, Comment TEXT)"));
        // The other track type tables the transfer options look into.
        for (const char *type : {"IntervalType", "TmIntervalType", "ITextType", "PTextType"})
            run(q, QStringLiteral("CREATE TABLE %1 (%1Id INTEGER PRIMARY KEY, Name TEXT)").arg(QLatin1String(type)));
        // The ids come out as 1 to kTracks, the range that 1 + i % kTracks yields in the Point
        // insert.
        for (int t = 1; t <= kTracks; ++t)
            run(q, QStringLiteral("INSERT INTO PointType (Name) VALUES ('Curve %1')").arg(t));
        run(q, QStringLiteral("INSERT INTO LithType (Name, PatternTypeId, PatternSize, Background, Foreground, "
                              "PatternThick) VALUES ('Sand', 5, 2, 65535, 0, 1), ('Clay', 7, 3, 8421504, 0, 1)"));
        // n counts from 0 to 499,999, so its limit is one less than the rows wanted. Consecutive i
        // go round the tracks, and each full round moves one depth step down: i = 23 gives track
        // 4, depth 2 * 0.04 = 0.08 and value 851 * 0.1 = 85.1. The last depth is 49,999 * 0.04 =
        // 1999.96, inside the hole's 2000. The space in "% 1000" matters, since arg would take
        // "%10" for a placeholder.
        run(q, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO Point (BhId, PointTypeId, Depth, Value) "
                              "SELECT 1, 1 + i % %2, (i / %2) * 0.04, (i * 37) % 1000 * 0.1 FROM n")
                   .arg(kTracks * kRowsPerTrack - 1)
                   .arg(kTracks));
        // Layers one unit thick without gaps: i = 5 runs from 5 to 6 with type 2, Clay. The last
        // one ends at 2000, the total depth.
        run(q, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO Lithology (BhId, Depth1, Depth2, LithTypeId, Comment) "
                              "SELECT 1, i, i + 1, 1 + i % 2, 'layer ' || i FROM n")
                   .arg(kLithRows - 1));
        run(q, QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

void BM_ReadBorehole(benchmark::State &state)
{
    // Resetting the peak here keeps the project's setup out of the counter, which is the growth of
    // VmHWM above the resident size taken next.
    wm::bench::ResetPeak();
    const long before = wm::bench::StatusKb("VmRSS");
    for (auto _ : state) {
        wm::TDBLoader loader;
        wm::TLoaderSettings settings;
        settings.FileFldr = projectFolder() + QLatin1Char('/');
        settings.BhName = QStringLiteral("BH-1");
        std::unique_ptr<wm::TWRDataModule> data;
        // The expected count is the point tracks plus one lithology list. data is looked into only
        // after DB_Read has succeeded.
        if (!loader.DB_Read(settings, data) || data->Count() != kTracks + 1 ||
            data->Items(0)->Count() != kRowsPerTrack) {
            state.SkipWithError("the borehole was not read whole");
            break;
        }
    }
    state.counters["peak_rss_growth_MB"] = double(wm::bench::StatusKb("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_ReadBorehole)->Unit(benchmark::kMillisecond);

// Confirms the transfer at once, as a user pressing OK would.
class TOkTask final : public wm::ITransferTaskQuestion {
public:
    wm::TTransferTaskAnswer Ask(bool) override { return {wm::TTransferTaskOutcome::Ok}; }
    void ShowOptions(wm::TTransferOptions &) override {}
};

// BH-1 written back as a new borehole each time (Create New), in one transaction.
void BM_WriteBorehole(benchmark::State &state)
{
    wm::RegisterTransferTaskQuestion([] { return std::make_unique<TOkTask>(); });
    for (auto _ : state) {
        // Each pass writes a set read afresh while the clock is stopped. Freeing that set at the
        // end of the pass falls into the timed part.
        state.PauseTiming();
        wm::TLoaderSettings read;
        read.FileFldr = projectFolder() + QLatin1Char('/');
        read.BhName = QStringLiteral("BH-1");
        std::unique_ptr<wm::TWRDataModule> data;
        wm::TDBLoader reader;
        if (!reader.DB_Read(read, data)) {
            state.SkipWithError("the borehole was not read");
            break;
        }
        state.ResumeTiming();
        wm::TDBLoader loader;
        wm::TLoaderSettings settings = read;
        if (!loader.DB_Write(settings, *data).written()) {
            state.SkipWithError("the borehole was not written");
            break;
        }
    }
    // Both failure exits break out of the loop rather than return, so the automatic answer is
    // taken out again on those paths too.
    wm::RegisterTransferTaskQuestion({});
}
// Each write adds another borehole to the same database, so a fixed count keeps the file from
// growing with the measuring time.
BENCHMARK(BM_WriteBorehole)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv, makeProject); }
