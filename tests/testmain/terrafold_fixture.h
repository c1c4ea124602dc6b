#pragma once
// Modelling-suite project folders for the tests: a SQLite project database with
// every table the program reads or writes (Location, the track, layer and sheet
// tables with their type tables, the project information, the dictionary and the
// lookup tables), a "System" subfolder with the project INI file and "Table.xml".
// Variants cover what older or odd projects look like.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace wm::test {

struct TTypeRow {
    QString Name;
    int PatternTypeId = 1;
    double PatternSize = 3.0;
    int Background = 16777215;
    int Foreground = 0;
    int FillPercent = 100;
    int PatternThick = 1;
    double GValue = 1.0;
};

struct TProjectLayout {
    QString Name = QStringLiteral("Quarry");
    // The stored version; below 0 leaves the project information table out.
    // From 15 on the project has aquifers.
    int Version = 17;
    // The G-value column of the layer type tables and the sample-date column of
    // time-interval and aquifer rows; empty: as the version names them ("GValue"
    // and "SampleDate" above 16, "G-Value" and "Date" up to 16).
    QString GValueColumn;
    QString SampleDateColumn;
    // The dictionary version in the project's ddTable and in System/Table.xml.
    int SchemaVer = 35;
    bool WithDdTable = true;
    bool WithTableXml = true;

    // The settings folder's name.
    QString SystemFolder = QStringLiteral("System");
    // The project INI file "<Name>_Project.Ini" with CONNPARAMS and GENERAL flags.
    bool WithIni = true;
    // The INI file's name when not the usual one.
    QString IniName;
    // The Database entry of CONNPARAMS; empty: the database file's path.
    QString IniDatabase;
    // The whole INI text in place of the generated one (old DATA_SOURCE forms).
    QString IniText;

    // The database file; without it the folder holds no database.
    bool WithDatabase = true;
    // Its file name; empty: "<Name>.sqlite".
    QString DatabaseFile;

    // Location holds CollarOffset in place of CollarElevation.
    bool CollarOffset = false;
    // Lithology and Stratigraphy hold the four contact-line columns.
    bool LithLineColumns = true;
    bool WithBitmapType = true;
    // The colour fill lookup table orders its rows by "Index" (older projects).
    bool LegacyLookupIndex = false;

    QList<TTypeRow> Lith;
    QList<TTypeRow> Strat;
    QList<TTypeRow> Well;
    QList<TTypeRow> Aquifer;
};

// The G-value and sample-date columns of a layout.
QString GValueColumnOf(const TProjectLayout &layout);
QString SampleDateColumnOf(const TProjectLayout &layout);

// Makes parent/<Name> with its database; returns the folder's path.
QString MakeTerrafoldProject(const QString &parent, const TProjectLayout &layout);
// The database file of a project made from layout in folder.
QString ProjectDatabaseFile(const QString &folder, const TProjectLayout &layout);
// The project INI file of such a project.
QString ProjectIniFile(const QString &folder, const TProjectLayout &layout);

// A borehole row of Location; returns its BhId.
struct TBoreholeSeed {
    QString Name;
    double Easting = 0;
    double Northing = 0;
    double Elevation = 0;
    double TotalDepth = 0;
    QString Comments{};
    // Further Location columns by name.
    QVariantMap Extra{};
};
int SeedBorehole(const QString &database, const TBoreholeSeed &borehole);
// Rows of any table, each a map of column to value; returns the new keys.
QList<qlonglong> SeedRows(const QString &database, const QString &table, const QList<QVariantMap> &rows);

} // namespace wm::test

namespace wm::test {

// Runs statements on database in order (a test's own change of a generated project).
void ExecSql(const QString &database, const QStringList &statements);
// The id of the type row named name in typeTable (id column idColumn), inserted
// with values when missing.
int SeedTypeRow(const QString &database, const QString &typeTable, const QString &idColumn, const QString &name,
                const QVariantMap &values = {});

// BH-1, a borehole with rows in every data table of a project made from layout:
// Gamma (1/10, 2/20, 3/30) and Resistivity (1/5, 2/6) points, a Porosity interval
// track, a Chloride time-interval row, point and interval texts, lithology Sand
// (with a contact line) over Clay (without), strata Upper over Lower whose G-values
// run against depth, an aquifer Main (version 15 on), Steel construction, a symbol,
// an orientation, a vector, a fracture, three fills (Clay's pattern, the default
// pattern, an unknown one) and a Core bitmap "core.png".
// Its Location row: easting 1000.5, northing 2000.25, elevation 100, collar 101.5
// (or offset 1.5), total depth 50, two comment lines, dd_lon 0, dd_lat 51.2 and
// the user column Driller "Acme Drilling". Returns its BhId.
int SeedBoreholeOne(const QString &database, const TProjectLayout &layout);
// BH-2: Gamma points with a null depth and a null value and a lithology row
// with a null top.
int SeedBoreholeTwo(const QString &database, const TProjectLayout &layout);

} // namespace wm::test
