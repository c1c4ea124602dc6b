// The transfer options at real size. Converting a data set of 20 curves of
// 100,000 samples and 2,000 lithology intervals for the write (goal: well under a
// second in a Release build), and the backup of a project whose database holds
// 100 MB (goal: a few seconds; memory stays flat, libzip streams the file).
// A borehole of 10,000 and 100,000 short curves held side by side, as a LAS
// import leaves them, through the options, the conversion and the write (goal:
// linear in the curves, seconds at most, peak a few times the data set).
#include "bench_session.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "peak_memory.h"
#include "platform/db_connection.h"
#include "projectdb/db_loader.h"
#include "projectdb/project_backup.h"
#include "projectdb/transfer_options.h"

#include <QDir>
#include <QFile>

namespace {

// Times the transfer options, the project write and the backup on made data. The setup passed to
// RunBenchmarkSession creates two projects in a temporary folder and leaves their paths in
// projectFolder and curvesProject, so it has to run before the benchmarks that read them. The two
// conversion benchmarks work on data sets in memory; BM_WriteManyCurves and
// BM_BackupOf100MBDatabase go through SQLite files, with registered question classes giving the
// answers a user would. The curve benchmarks also check how many curves are left, so that a run
// that dropped the wrong number is reported as an error.
QString &projectFolder()
{
    static QString folder;
    return folder;
}

// The project the many-curve borehole is written to.
QString &curvesProject()
{
    static QString folder;
    return folder;
}

// Makes 21 sheets: 20 point curves with depths from 0 to 1999.98, and one lithology sheet whose 1
// m intervals meet end to end down to 2000. BM_ConvertWrDataList relies on that count and on the
// names Curve 0 to Curve 19.
std::unique_ptr<wm::TWRDataModule> largeDataSet()
{
    auto data = std::make_unique<wm::TWRDataModule>();
    data->TopDepth = 0;
    data->BaseDepth = 2000;
    for (int curve = 0; curve < 20; ++curve) {
        wm::TBaseDataList *sheet = data->AddNewList(QStringLiteral("Curve %1").arg(curve), QString(), wm::wrPoint);
        sheet->SetCapacity(100000);
        for (int i = 0; i < 100000; ++i) {
            auto row = std::make_unique<wm::TPointData>();
            row->Depth.SetValue(i * 0.02, wm::fkReal);
            row->Value.SetValue(double(i % 977), wm::fkReal);
            sheet->AddData(std::move(row));
        }
    }
    wm::TBaseDataList *lith = data->AddNewList(QStringLiteral("Lith"), QString(), wm::wrLithology);
    for (int i = 0; i < 2000; ++i) {
        auto row = std::make_unique<wm::TLithologyData>();
        row->Top.SetValue(i, wm::fkReal);
        row->Base.SetValue(i + 1, wm::fkReal);
        lith->AddData(std::move(row));
    }
    return data;
}

void BM_ConvertWrDataList(benchmark::State &state)
{
    for (auto _ : state) {
        // The data set is built anew for each run, with the clock stopped, because the conversion
        // changes it.
        state.PauseTiming();
        std::unique_ptr<wm::TWRDataModule> data = largeDataSet();
        wm::TTransferOptions options;
        // A plain pointer: data is declared before options so that it outlives them.
        options.MstrList = data.get();
        for (int curve = 0; curve < 20; ++curve)
            options.PDGrd.Items.append(QStringLiteral("Curve %1").arg(curve));
        state.ResumeTiming();
        options.ReadDataSetOptions();
        options.MultiplyDepths = true;
        options.DepthMult = 0.3048;
        options.ConvertWrDataList(QStringLiteral("BH-1"));
        // Nothing was unticked, so the 20 curves and the lithology sheet must still be there.
        if (data->Count() != 21)
            state.SkipWithError("sheets were dropped");
    }
}
BENCHMARK(BM_ConvertWrDataList)->Unit(benchmark::kMillisecond);

// The one source of these names: the data set, the known tracks and the PointType rows have to
// agree on them.
QString curveName(int curve) { return QStringLiteral("C%1").arg(curve); }

// Curves of 3 readings over one depth column, filled a row at a time into one
// bundle as the LAS import fills a section of many curves.
std::unique_ptr<wm::TWRDataModule> manyShortCurves(int curves)
{
    auto data = std::make_unique<wm::TWRDataModule>();
    data->Name = QStringLiteral("Curves");
    data->TopDepth = 1000;
    data->BaseDepth = 1000.2;
    // An empty list, made for its group name and columns, which the bundle takes over.
    const wm::TPointDataList shape{QString(), QString()};
    auto depths = std::make_shared<const std::vector<double>>(std::vector<double>{1000, 1000.1, 1000.2});
    const int bundle = data->OpenBundle(shape.GroupName, shape.Columns, depths, 3, curves);
    for (int c = 0; c < curves; ++c) {
        // The returned index is where this curve's readings go. Curve 7 gets 7, 7.25 and 7.5.
        const int at = data->AddOpenCurve(bundle, curveName(c));
        for (int r = 0; r < 3; ++r)
            data->AppendToOpenCurve(at, r, c + r * 0.25);
    }
    // The bundle is closed after its last reading, and trimmed before the caller measures what the
    // data set holds.
    data->CloseBundle(bundle);
    data->TrimPacked();
    return data;
}

// Counts 1024 kB to the MB, where TimeStep in step_clock.h counts 10^6 bytes, so the figures of
// the two differ by about 5 %.
double megabytes(long kb) { return double(kb) / 1024.0; }

// The options read from the data set, every second curve unticked, the depths
// multiplied and the data set converted.
void BM_ConvertManyCurves(benchmark::State &state)
{
    const int curves = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Read before the data set exists, so data_set_MB and peak_MB both include it and can be
        // compared.
        const long baseKb = wm::bench::StatusKb("VmRSS");
        std::unique_ptr<wm::TWRDataModule> data = manyShortCurves(curves);
        const long dataKb = wm::bench::StatusKb("VmRSS") - baseKb;
        wm::TTransferOptions options;
        options.MstrList = data.get();
        // A project that knows every curve's track already.
        for (int c = 0; c < curves; ++c)
            options.PDGrd.Items.append(curveName(c));
        // Comes after the data set and the track names are built, so a peak reached while making
        // them does not count.
        wm::bench::ResetPeak();
        state.ResumeTiming();
        options.ReadDataSetOptions();
        // The rows are there once ReadDataSetOptions has run, so the unticking follows it.
        // Starting at 1 in steps of 2 takes out C1, C3 and so on.
        for (int row = 1; row < int(options.PDGrd.Rows.size()); row += 2)
            options.PDGrd.SetTicked(row, false);
        options.MultiplyDepths = true;
        options.DepthMult = 0.3048;
        options.ConvertWrDataList(QStringLiteral("Curves"));
        state.PauseTiming();
        state.counters["data_set_MB"] = megabytes(dataKb);
        state.counters["peak_MB"] = megabytes(wm::bench::StatusKb("VmHWM") - baseKb);
        // True when the right number is left: 10,000 curves keep 5,000. The halving rounds down,
        // so an odd count would keep one more than it drops.
        const bool dropped = data->Count() == curves - curves / 2;
        // Freed while the clock is stopped, which keeps the release out of the time.
        data.reset();
        state.ResumeTiming();
        if (!dropped) {
            state.SkipWithError("the wrong curves were dropped");
            break;
        }
    }
}
BENCHMARK(BM_ConvertManyCurves)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Presses Options once, where the depths are set to be multiplied, then OK.
class TMultiplyTask final : public wm::ITransferTaskQuestion {
public:
    wm::TTransferTaskAnswer Ask(bool) override
    {
        // The answer turns to Ok once ShowOptions has set fShown, so the asker must show the
        // options before it asks again.
        return {fShown ? wm::TTransferTaskOutcome::Ok : wm::TTransferTaskOutcome::Options};
    }
    void ShowOptions(wm::TTransferOptions &options) override
    {
        options.MultiplyDepths = true;
        options.DepthMult = 0.3048;
        fShown = true;
    }

private:
    // Held per object: the registered factory makes a new task each time, which starts with
    // Options again.
    bool fShown = false;
};

// The same borehole written to a project whose point tracks are the even
// curves: the odd ones come unticked and are dropped, the others written as a
// new borehole each time.
void BM_WriteManyCurves(benchmark::State &state)
{
    const int curves = int(state.range(0));
    {
        // The inner block closes this connection before the loader opens the same database.
        wm::TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + curvesProject() +
                               QStringLiteral("/Curves.sqlite"));
        conn.Begin();
        // Clears the tracks of the size run before, whose names would otherwise be there twice.
        conn.Execute(QStringLiteral("DELETE FROM PointType"));
        // One prepared statement bound anew for each name, inside one transaction, which spares
        // SQLite a commit per row.
        wm::TDbCommand add(conn, QStringLiteral("INSERT INTO PointType (Name) VALUES (:n)"));
        for (int c = 0; c < curves; c += 2) {
            add.Bind(QStringLiteral("n"), curveName(c));
            add.Execute();
        }
        conn.Commit();
    }
    // Replaces the question to the user, so that the write runs without a dialog.
    wm::RegisterTransferTaskQuestion([] { return std::make_unique<TMultiplyTask>(); });
    for (auto _ : state) {
        state.PauseTiming();
        const long baseKb = wm::bench::StatusKb("VmRSS");
        std::unique_ptr<wm::TWRDataModule> data = manyShortCurves(curves);
        const long dataKb = wm::bench::StatusKb("VmRSS") - baseKb;
        wm::bench::ResetPeak();
        state.ResumeTiming();
        wm::TDBLoader loader;
        wm::TLoaderSettings settings;
        // The folder is passed with a closing slash, which curvesProject leaves off.
        settings.FileFldr = curvesProject() + QLatin1Char('/');
        settings.BhName = QStringLiteral("Curves");
        const bool written = loader.DB_Write(settings, *data).written();
        state.PauseTiming();
        state.counters["data_set_MB"] = megabytes(dataKb);
        state.counters["peak_MB"] = megabytes(wm::bench::StatusKb("VmHWM") - baseKb);
        // DB_Write works on the data set itself, so its count afterwards shows whether the odd
        // curves were dropped.
        const bool asChosen = written && data->Count() == curves - curves / 2;
        data.reset();
        state.ResumeTiming();
        if (!asChosen) {
            state.SkipWithError("the borehole was not written as chosen");
            break;
        }
    }
    // Puts an empty factory in place of the scripted task once the runs are over.
    wm::RegisterTransferTaskQuestion({});
}
BENCHMARK(BM_WriteManyCurves)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

class TBenchBackupQuestion final : public wm::IBackupQuestion {
public:
    bool AskDescription(wm::TBackupEntry &entry, const std::function<QString(const QString &)> &) override
    {
        // Static because a new question object is made by the factory; the count carries on,
        // giving bench1.zip, then bench2.zip.
        static int run = 0;
        entry.Filename = QStringLiteral("bench%1.zip").arg(++run);
        return true;
    }
    void SetMainWindowEnabled(bool) override {}
};

void makeProject(const QTemporaryDir &dir)
{
    projectFolder() = dir.filePath(QStringLiteral("Bench"));
    QDir().mkpath(projectFolder() + QStringLiteral("/System"));
    QFile ini(projectFolder() + QStringLiteral("/System/Bench_Project.Ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[CONNPARAMS]\r\nDriverID=SQLite\r\n");
    const QString database = projectFolder() + QStringLiteral("/Bench.sqlite");
    QFile::remove(database);
    // Leaves an empty file, which SQLite takes as a new database.
    QFile(database).open(QIODevice::WriteOnly);
    wm::TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + database);
    conn.Execute(QStringLiteral("CREATE TABLE Samples (Data BLOB)"));
    QByteArray block(1024 * 1024, '\0');
    // Fills the block with a fixed pattern of values 0 to 250 that repeats every 251 bytes. It is
    // the same on every run, and it compresses well.
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 7919) % 251);
    // One transaction for the 100 rows of 1 MiB.
    conn.Begin();
    for (int i = 0; i < 100; ++i)
        conn.Execute(QStringLiteral("INSERT INTO Samples VALUES (:d)"), {{QStringLiteral("d"), block}});
    conn.Commit();
    wm::RegisterBackupQuestion([] { return std::make_unique<TBenchBackupQuestion>(); });
}

void makeCurvesProject(const QTemporaryDir &dir, wm::TDNA &settings)
{
    QDir().mkpath(settings.PrgData);
    // The file name is joined to PrgData as it is, so PrgData has to end with a separator.
    QFile::copy(QStringLiteral(WELMORA_BUILT_LOCFIELDS), settings.PrgData + QStringLiteral("LocFields.sqlite"));
    curvesProject() = dir.filePath(QStringLiteral("Curves"));
    QDir().mkpath(curvesProject());
    const QString database = curvesProject() + QStringLiteral("/Curves.sqlite");
    QFile(database).open(QIODevice::WriteOnly);
    wm::TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + database);
    conn.Begin();
    conn.Execute(QStringLiteral("CREATE TABLE ProjectInfo (ProjectInfoId INTEGER PRIMARY KEY, Item TEXT, Category TEXT, "
                                "Value TEXT)"));
    conn.Execute(QStringLiteral("INSERT INTO ProjectInfo (Item, Category, Value) VALUES ('Version', 'GENERAL', '17')"));
    conn.Execute(QStringLiteral("CREATE TABLE Location (BhId INTEGER PRIMARY KEY, Name TEXT, Easting REAL, Northing REAL, "
                                "Elevation REAL, CollarElevation REAL, TotalDepth REAL, Comments TEXT, dd_lon REAL, "
                                "dd_lat REAL, SymbolTypeId INTEGER, Color INTEGER)"));
    conn.Execute(QStringLiteral("CREATE TABLE Point (PointId INTEGER PRIMARY KEY, BhId INTEGER, PointTypeId INTEGER, "
                                "Depth REAL, Value REAL)"));
    // Both %1 marks take the type name, so PointType gets the key PointTypeId. The tables start
    // empty; BM_WriteManyCurves fills PointType.
    for (const char *type : {"PointType", "IntervalType", "TmIntervalType", "ITextType", "PTextType"})
        conn.Execute(QStringLiteral("CREATE TABLE %1 (%1Id INTEGER PRIMARY KEY, Name TEXT)").arg(QLatin1String(type)));
    conn.Commit();
}

void BM_BackupOf100MBDatabase(benchmark::State &state)
{
    for (auto _ : state) {
        wm::BackupProjectDatabase(projectFolder(), projectFolder() + QStringLiteral("/Bench.sqlite"));
        state.PauseTiming();
        // Removed outside the timing, so the next run does not find the earlier archive.
        QDir(projectFolder() + QStringLiteral("/Backup")).removeRecursively();
        state.ResumeTiming();
    }
    // Taken as it stands, with no ResetPeak before it and no base subtracted, unlike peak_MB of
    // the curve benchmarks.
    state.counters["peak_rss_MB"] = double(wm::bench::PeakRssBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BackupOf100MBDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return wm::bench::RunBenchmarkSession(argc, argv, [](const QTemporaryDir &dir, wm::TDNA &settings) {
        makeProject(dir);
        makeCurvesProject(dir, settings);
    });
}
