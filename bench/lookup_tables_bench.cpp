// Lookup tables at real size: a 100,000-row XYZ table of a project database
// loaded, saved as a tab file, loaded from it into a database table and copied
// into a second project; a 100,000-row land grid tab file loaded and saved.
// Goal: each under 2 s on a Release build.
#include "bench_session.h"

#include "platform/db_connection.h"
#include "projectdb/lookup_table_files.h"
#include "projectdb/lookup_tables.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Six benchmarks time lookup tables of 100,000 rows against SQLite databases and tab files in a
// temporary folder. The callback in main builds everything they read: a full project, an empty
// second one, a land grid file and an XYZ tab file. The paths travel through the file-level
// strings below, so the benchmark functions work only after that callback has run. The XYZ
// benchmarks open their table through OpenBig, while the land grid ones go without a database
// connection.
constexpr int kRows = 100000;
QString gProject;
QString gSecond;
QString gXyzTab;
QString gLandTab;

QString text(const QString &file) { return QStringLiteral("DriverId=SQLite;Database=") + file; }

// A database with the registry and the XYZ kind's table; rows XYZ rows for "Big".
void MakeProject(const QString &file, int rows)
{
    // Leaves an empty file, closed as soon as the temporary QFile is destroyed and so before the
    // connection opens it. SQLite takes a zero-length file as an empty database.
    QFile(file).open(QIODevice::WriteOnly);
    wm::TDbConnection conn(text(file));
    conn.Execute(QStringLiteral("CREATE TABLE ProjectTables (ProjectTablesId INTEGER PRIMARY KEY, TableName "
                                "NVARCHAR(80), TableType NVARCHAR(40))"));
    conn.Execute(QStringLiteral("CREATE TABLE tXYZ (id INTEGER PRIMARY KEY, ProjectTablesId INTEGER, SortOrder REAL, "
                                "X REAL, Y REAL, Z REAL, Comment NVARCHAR(150))"));
    // With no rows asked for, the registry stays empty too: the second project has the tables but
    // no entry for "Big".
    if (rows == 0)
        return;
    // The first row of an empty INTEGER PRIMARY KEY table gets id 1, and the insert below writes
    // that 1 as a literal. A registry row added before this one would leave the points attached to
    // the wrong table.
    conn.Execute(QStringLiteral("INSERT INTO ProjectTables (TableName, TableType) VALUES ('Big', 'XYZ')"));
    // One transaction spans all the inserts; without it SQLite would commit each of the 100,000
    // rows by itself, and the setup would take far longer.
    wm::TDbTransaction transaction(conn);
    wm::TDbCommand insert(conn, QStringLiteral("INSERT INTO tXYZ (ProjectTablesId, SortOrder, X, Y, Z, Comment) "
                                               "VALUES (1, :s, :x, :y, :z, :c)"));
    // The last row, i = 99999, gets SortOrder 100000, X 524999.75, Y 6050000.5 and, as 99999 % 977
    // is 345, Z 123.45.
    for (int i = 0; i < rows; ++i) {
        insert.Bind(QStringLiteral("s"), i + 1);
        insert.Bind(QStringLiteral("x"), 500000.0 + i * 0.25);
        insert.Bind(QStringLiteral("y"), 6100000.0 - i * 0.5);
        insert.Bind(QStringLiteral("z"), 120.0 + (i % 977) * 0.01);
        insert.Bind(QStringLiteral("c"), QStringLiteral("point %1").arg(i));
        insert.Execute();
    }
    transaction.Commit();
}

void MakeLandGrid(const QString &file)
{
    QByteArray bytes;
    // QString::arg replaces every occurrence of its placeholder, so %1 and %2 are filled in at
    // both ends of the line. Row 1000 gives 11W, 34N and 29. The three numbers repeat after 3,780
    // rows, so the file holds many lines that are equal.
    for (int i = 0; i < kRows; ++i)
        bytes += QStringLiteral("4\t%1W\t%2N\t%3\t-110.5\t49.25\t-110.5\t49.26\t-110.49\t49.26\t-110.49\t49.25\t%1\t%2\t"
                                "640\t4\t1,2 3,4 5,6 7,8\r\n")
                     .arg(i % 30 + 1)
                     .arg(i / 30 % 126 + 1)
                     .arg(i % 36 + 1)
                     .toUtf8();
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
}

// The name is not tied to "Big": the tab loading benchmark passes one that MakeProject never
// registers. The table is given the connection's address, so callers declare the connection first
// and it outlives the table.
std::unique_ptr<wm::TCustomMiscTable> OpenBig(wm::TDbConnection &conn, const QString &name)
{
    auto table = wm::TMTableMaker::CreateTable(wm::TMTableType::mttXyz);
    table->LoadTableDefinition(name, &conn);
    table->Open();
    return table;
}

void BM_LoadXyzFromProject(benchmark::State &state)
{
    wm::TDbConnection conn(text(gProject));
    // The connection is opened once outside the loop; each pass times creating, opening and
    // destroying the table.
    for (auto _ : state) {
        auto table = OpenBig(conn, QStringLiteral("Big"));
        state.counters["rows"] = table->DataSet()->RecordCount();
    }
}
BENCHMARK(BM_LoadXyzFromProject)->Unit(benchmark::kMillisecond);

void BM_SaveXyzAsTab(benchmark::State &state)
{
    wm::TDbConnection conn(text(gProject));
    auto table = OpenBig(conn, QStringLiteral("Big"));
    for (auto _ : state)
        table->SaveAsTab(gXyzTab, QLatin1Char('\t'));
}
BENCHMARK(BM_SaveXyzAsTab)->Unit(benchmark::kMillisecond);

void BM_LoadTabIntoProjectTable(benchmark::State &state)
{
    wm::TDbConnection conn(text(gProject));
    auto table = OpenBig(conn, QStringLiteral("From tab"));
    // The same open table takes the file in every pass, so the counter shows what it holds after
    // the last load.
    for (auto _ : state) {
        table->Loader()->LoadFromTab(gXyzTab, QLatin1Char('\t'));
        state.counters["rows"] = table->DataSet()->RecordCount();
    }
}
BENCHMARK(BM_LoadTabIntoProjectTable)->Unit(benchmark::kMillisecond);

void BM_CopyToSecondProject(benchmark::State &state)
{
    wm::TDbConnection conn(text(gProject));
    wm::TDbConnection second(text(gSecond));
    auto table = OpenBig(conn, QStringLiteral("Big"));
    for (auto _ : state)
        table->SaveAsTable(QStringLiteral("Copy"), &second);
}
BENCHMARK(BM_CopyToSecondProject)->Unit(benchmark::kMillisecond);

void BM_LandGridTabLoad(benchmark::State &state)
{
    for (auto _ : state) {
        auto table = wm::TMTableMaker::CreateTable(wm::TMTableType::mttLandGrid);
        table->LoadTableDefinition(gLandTab, nullptr);
        table->Open();
        state.counters["rows"] = table->DataSet()->RecordCount();
    }
}
BENCHMARK(BM_LandGridTabLoad)->Unit(benchmark::kMillisecond);

void BM_LandGridTabSave(benchmark::State &state)
{
    auto table = wm::TMTableMaker::CreateTable(wm::TMTableType::mttLandGrid);
    table->LoadTableDefinition(gLandTab, nullptr);
    table->Open();
    // The copy gets its own name so that the input which the load benchmark reads stays as main
    // wrote it.
    const QString copy = gLandTab + QStringLiteral(".copy.tab");
    for (auto _ : state)
        table->SaveAsTab(copy, QLatin1Char('\t'));
}
BENCHMARK(BM_LandGridTabSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return wm::bench::RunBenchmarkSession(argc, argv, [](const QTemporaryDir &dir, wm::TDNA &) {
        gProject = dir.filePath(QStringLiteral("project.sqlite"));
        gSecond = dir.filePath(QStringLiteral("second.sqlite"));
        gXyzTab = dir.filePath(QStringLiteral("xyz.tab"));
        gLandTab = dir.filePath(QStringLiteral("landgrid.tab"));
        MakeProject(gProject, kRows);
        MakeProject(gSecond, 0);
        MakeLandGrid(gLandTab);
        wm::TDbConnection conn(text(gProject));
        // Written here as well, so the tab loading benchmark has its input even when a filter
        // leaves out the one that saves it.
        OpenBig(conn, QStringLiteral("Big"))->SaveAsTab(gXyzTab, QLatin1Char('\t'));
    });
}
