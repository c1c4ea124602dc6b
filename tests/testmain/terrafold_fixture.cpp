/*
 * Creates a project folder on disk with its SQLite database, settings file and table XML as a
 * TProjectLayout asks, then fills the database with boreholes and their data. Some column and
 * table choices depend on the layout, so the functions that create tables and those that seed them
 * must be given the same one. The tables have to exist before a seeding call, because seeding does
 * no more than insert. Each database call goes through withDatabase, which opens and closes a
 * connection of its own, so nothing stays open between calls for a reader to collide with. SQL
 * errors from table creation and row inserts are thrown as std::runtime_error.
 */
#include "terrafold_fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace wm::test {

namespace {

// Puts the statement in front of the driver's message when it throws, so a failing test shows
// which of the many generated statements SQLite refused.
void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
}

// Quotes an identifier. Several names here need it: G-Value would read as a subtraction, Index is
// an SQL keyword and 3DPointMapRange-like names are awkward bare. The name goes in as it stands,
// so it must not hold a double quote itself.
QString q(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// CREATE TABLE with its id first, then the columns ("Name TYPE" each).
void table(QSqlQuery &query, const QString &name, const QString &id, const QStringList &columns)
{
    // INTEGER PRIMARY KEY makes the column SQLite's own row id. An insert that leaves it out gets
    // a number assigned, and that number is what SeedRows reads back through lastInsertId.
    QStringList defs{q(id) + QStringLiteral(" INTEGER PRIMARY KEY")};
    for (const QString &column : columns) {
        // Splits at the first blank, so the type may hold blanks but the name may not: "Name
        // NVARCHAR (50)" becomes "Name" in quotes followed by " NVARCHAR (50)". The blank stays
        // with the type and separates the two again.
        const int blank = column.indexOf(QLatin1Char(' '));
        defs.append(q(column.left(blank)) + column.mid(blank));
    }
    // Both parts go into one arg call, which substitutes them in a single pass, so a percent sign
    // in a name could not be taken for a placeholder.
    exec(query, QStringLiteral("CREATE TABLE %1 (%2)").arg(q(name), defs.join(QStringLiteral(", "))));
}

// Creates a type table and fills it with the layout's rows. The id column is passed in separately
// because it does not always follow the table's name: WellConstructionType has WellConstTypeId.
// The column named by gValue changes with the layout.
void typeTable(QSqlQuery &query, const QString &table, const QString &id, const QString &gValue,
               const QList<TTypeRow> &rows)
{
    // Qualified because the parameter called table hides the function of that name.
    wm::test::table(query, table, id,
                    {QStringLiteral("Name NVARCHAR (50)"), QStringLiteral("PatternTypeId INTEGER"),
                     QStringLiteral("PatternSize REAL"), QStringLiteral("Background INTEGER"),
                     QStringLiteral("Foreground INTEGER"), QStringLiteral("FillPercent INTEGER"),
                     QStringLiteral("PatternThick INTEGER"), QStringLiteral("Density REAL"), gValue + QStringLiteral(" REAL"),
                     QStringLiteral("ShowInLegend BOOLEAN")});
    // An empty list, as BitmapType is given, leaves the table created but without rows.
    for (const TTypeRow &row : rows) {
        // Density is left out of the column list and so stays NULL, while ShowInLegend is written
        // as a literal 1. That leaves eight question marks for the eight values bound below.
        query.prepare(QStringLiteral("INSERT INTO %1 (\"Name\", \"PatternTypeId\", \"PatternSize\", \"Background\", "
                                     "\"Foreground\", \"FillPercent\", \"PatternThick\", %2, \"ShowInLegend\") "
                                     "VALUES (?,?,?,?,?,?,?,?,1)")
                          .arg(q(table), q(gValue)));
        // Binding is by position, so this order must match the column list above, with GValue
        // last. A new column has to be added in the list, in the question marks and here together.
        for (const QVariant &v : {QVariant(row.Name), QVariant(row.PatternTypeId), QVariant(row.PatternSize),
                                  QVariant(row.Background), QVariant(row.Foreground), QVariant(row.FillPercent),
                                  QVariant(row.PatternThick), QVariant(row.GValue)})
            query.addBindValue(v);
        if (!query.exec())
            throw std::runtime_error(query.lastError().text().toStdString());
    }
}

// Creates a type table and a data table for each of five track kinds. TmInterval, for example,
// gives TmIntervalType with TmIntervalTypeId and Name, and TmInterval with TmIntervalId, BhId,
// TmIntervalTypeId, Depth1, Depth2, the sample date and Value.
void trackTables(QSqlQuery &query, const QString &sampleDate)
{
    // The flags choose the columns that differ: interval gives two depths instead of one, text
    // makes Value a string instead of a number, and dated adds the sample date column.
    struct Track {
        const char *table;
        bool interval;
        bool text;
        bool dated;
    } tracks[] = {{"Point", false, false, false},
                  {"Interval", true, false, false},
                  {"TmInterval", true, false, true},
                  {"PText", false, true, false},
                  {"IText", true, true, false}};
    for (const Track &t : tracks) {
        const QString name = QLatin1String(t.table);
        table(query, name + QStringLiteral("Type"), name + QStringLiteral("TypeId"),
              {QStringLiteral("Name NVARCHAR (50)")});
        QStringList columns{QStringLiteral("BhId INTEGER"), name + QStringLiteral("TypeId INTEGER")};
        if (t.interval)
            columns << QStringLiteral("Depth1 REAL") << QStringLiteral("Depth2 REAL");
        else
            columns << QStringLiteral("Depth REAL");
        if (t.dated)
            columns << sampleDate + QStringLiteral(" DATETIME");
        columns << (t.text ? QStringLiteral("Value NVARCHAR (255)") : QStringLiteral("Value REAL"));
        table(query, name, name + QStringLiteral("Id"), columns);
    }
}

// Creates the layer tables that hang on a depth interval, each type table ahead of the table whose
// rows refer to it. No foreign keys are declared, so SQLite does not check those references.
void layerTables(QSqlQuery &query, const TProjectLayout &layout)
{
    const QString gValue = GValueColumnOf(layout);
    const QString sampleDate = SampleDateColumnOf(layout);
    // Empty when the layout has no line columns, so the additions to Lithology and Stratigraphy
    // below then add nothing.
    const QStringList lines = layout.LithLineColumns
                                  ? QStringList{QStringLiteral("LineStyle INTEGER"), QStringLiteral("LineWidth INTEGER"),
                                                QStringLiteral("LineColor INTEGER"), QStringLiteral("LineAmp REAL")}
                                  : QStringList{};
    const QStringList interval{QStringLiteral("BhId INTEGER"), QStringLiteral("Depth1 REAL"),
                               QStringLiteral("Depth2 REAL")};
    typeTable(query, QStringLiteral("LithType"), QStringLiteral("LithTypeId"), gValue, layout.Lith);
    table(query, QStringLiteral("Lithology"), QStringLiteral("LithologyId"),
          interval + QStringList{QStringLiteral("LithTypeId INTEGER"), QStringLiteral("Comment NVARCHAR (255)")} +
              lines);
    typeTable(query, QStringLiteral("StratType"), QStringLiteral("StratTypeId"), gValue, layout.Strat);
    table(query, QStringLiteral("Stratigraphy"), QStringLiteral("StratigraphyId"),
          interval + QStringList{QStringLiteral("StratTypeId INTEGER"), QStringLiteral("Comment NVARCHAR (255)")} +
              lines);
    typeTable(query, QStringLiteral("WellConstructionType"), QStringLiteral("WellConstTypeId"), gValue, layout.Well);
    table(query, QStringLiteral("WellConstruction"), QStringLiteral("WellConstructionId"),
          interval + QStringList{QStringLiteral("WellConstTypeId INTEGER"), QStringLiteral("Diameter1 REAL"),
                                 QStringLiteral("Diameter2 REAL"), QStringLiteral("Offset REAL"),
                                 QStringLiteral("Comment NVARCHAR (255)")});
    // The aquifer pair exists from version 15 on. A negative version fails this test too, and
    // SeedBoreholeOne repeats the same condition before it inserts; the two must stay alike.
    if (layout.Version >= 15) {
        typeTable(query, QStringLiteral("AquiferType"), QStringLiteral("AquiferTypeId"), gValue, layout.Aquifer);
        table(query, QStringLiteral("Aquifer"), QStringLiteral("AquiferId"),
              interval + QStringList{QStringLiteral("AquiferTypeId INTEGER"), sampleDate + QStringLiteral(" DATETIME")});
    }
    // Leaves out just the type table. Bitmap keeps its BitmapTypeId column either way, and
    // SeedBoreholeOne then leaves it NULL.
    if (layout.WithBitmapType)
        typeTable(query, QStringLiteral("BitmapType"), QStringLiteral("BitmapTypeId"), gValue, {});
    table(query, QStringLiteral("Bitmap"), QStringLiteral("BitmapId"),
          interval + QStringList{QStringLiteral("BitmapTypeId INTEGER"), QStringLiteral("Filename NVARCHAR (255)"),
                                 QStringLiteral("Header INTEGER"), QStringLiteral("Footer INTEGER"),
                                 QStringLiteral("BitmapWidth INTEGER"), QStringLiteral("BitmapHeight INTEGER"),
                                 QStringLiteral("Depth1Adj REAL"), QStringLiteral("Depth2Adj REAL"),
                                 QStringLiteral("DataOk BOOLEAN")});
}

// Creates the tables whose columns are the same for every layout. Symbol extends a borehole and
// depth, Vector and Fracture extend the orientation columns, and Pattern stands apart with its own
// interval and the fill stored in the row itself instead of through a type table.
void sheetTables(QSqlQuery &query)
{
    const QStringList point{QStringLiteral("BhId INTEGER"), QStringLiteral("Depth REAL")};
    const QStringList orientation = point + QStringList{QStringLiteral("Azimuth REAL"), QStringLiteral("Inclination REAL")};
    table(query, QStringLiteral("Symbol"), QStringLiteral("SymbolId"),
          point + QStringList{QStringLiteral("SymbolTypeId INTEGER"), QStringLiteral("Color INTEGER"),
                              QStringLiteral("Comment NVARCHAR (255)")});
    table(query, QStringLiteral("Orientation"), QStringLiteral("OrientationId"), orientation);
    table(query, QStringLiteral("Vector"), QStringLiteral("VectorId"),
          orientation + QStringList{QStringLiteral("Color INTEGER"), QStringLiteral("Value REAL")});
    table(query, QStringLiteral("Fracture"), QStringLiteral("FractureId"),
          orientation + QStringList{QStringLiteral("Aperture REAL"), QStringLiteral("Radius REAL"),
                                    QStringLiteral("Color INTEGER")});
    table(query, QStringLiteral("Pattern"), QStringLiteral("PatternId"),
          {QStringLiteral("BhId INTEGER"), QStringLiteral("Depth1 REAL"), QStringLiteral("Depth2 REAL"),
           QStringLiteral("PatternTypeId INTEGER"), QStringLiteral("PatternSize REAL"),
           QStringLiteral("Background INTEGER"), QStringLiteral("Foreground INTEGER"),
           QStringLiteral("PatternThick INTEGER"), QStringLiteral("Comment NVARCHAR (255)")});
}

// The lookup tables: the registry and one "t" table a kind.
void lookupTables(QSqlQuery &query, bool legacyIndex)
{
    // The registry is created empty. The sorted kinds below carry a column named ProjectTablesId
    // as well, so one physical table can hold the rows of several registered ones.
    table(query, QStringLiteral("ProjectTables"), QStringLiteral("ProjectTablesId"),
          {QStringLiteral("TableName NVARCHAR (80)"), QStringLiteral("TableType NVARCHAR (40)")});
    // These fragments have no bar at either end. Where a kind joins them with other columns it has
    // to supply the bars, or two columns would run together into one definition.
    const QString line = QStringLiteral("LineStyle INTEGER|LineWidth INTEGER|LineColor INTEGER");
    const QString pattern = QStringLiteral("PatternTypeId INTEGER|PatternSize REAL|PatternThick INTEGER|"
                                           "Background INTEGER|Foreground INTEGER");
    const QString pair = QStringLiteral("X1 REAL|Y1 REAL|X2 REAL|Y2 REAL");
    // A new kind needs one line here; the loop below adds the id, the sorting columns and the "t"
    // in front of the name.
    struct Kind {
        QString type;
        QString columns; // "|" between columns
        bool sorted;     // has ProjectTablesId and SortOrder
    } kinds[] = {
        {"MinMaxColor", "MinValue REAL|MaxValue REAL|Color INTEGER|ShowLabel BOOLEAN", true},
        {"Contour", "Level REAL|" + line + "|Label NVARCHAR (60)", true},
        {"PointMapRange", "Minimum REAL|Maximum REAL|SymbolTypeId INTEGER|Color INTEGER|DisplaySize REAL", true},
        {"3DPointMapRange", "Minimum REAL|Maximum REAL|DisplaySize REAL|Color INTEGER", true},
        {"XYCoordinate", "X REAL|Y REAL", true},
        {"XYPair", pair, true},
        {"XYZ", "X REAL|Y REAL|Z REAL|Comment NVARCHAR (150)", true},
        {"Faults", pair, true},
        {"Profile", pair + "|Swath REAL", true},
        {"Polygon", "X REAL|Y REAL", true},
        {"Polygons", "Caption NVARCHAR (60)|" + line + "|" + pattern, true},
        {"BargraphScale", "MinValue REAL|MaxValue REAL|DisplaySize REAL", true},
        {"IDWSolidModelingSec", "MinInclination REAL|MaxInclination REAL|MinAzimuth REAL|MaxAzimuth REAL|"
                                "MaxDistance REAL",
         true},
        {"DWGriddingSector", "MinAngle INTEGER|MaxAngle INTEGER|Exponent REAL", true},
        {"Synonym", "Target NVARCHAR (255)|Replacement NVARCHAR (255)", true},
        {"ColorIndex", "Color INTEGER|Caption NVARCHAR (60)", true},
        {"LineStyleIndex", line + "|Caption NVARCHAR (60)", true},
        {"PatternIndex", pattern + "|Caption NVARCHAR (150)", true},
        {"SymbolIndex", "SymbolTypeId INTEGER|Color INTEGER|Caption NVARCHAR (150)", true},
        {"ColorNames", "Caption NVARCHAR (60)|Color INTEGER|ColorSystem INTEGER", false},
        {"RockDensity", "RockType NVARCHAR (255)|GPerCuCm REAL", false},
        {"DlgAttributes", "Major INTEGER|MinorMin INTEGER|MinorMax INTEGER|" + line + "|Description NVARCHAR (255)",
         false},
        {"LandGrid", "Meridian INTEGER|Range NVARCHAR (10)|Township NVARCHAR (10)|Section INTEGER|SWLongitude REAL|"
                     "SWLatitude REAL|NWLongitude REAL|NWLatitude REAL|NELongitude REAL|NELatitude REAL|"
                     "SELongitude REAL|SELatitude REAL|Range_num INTEGER|Township_num INTEGER|Acreage REAL|"
                     "Points INTEGER|PointStream TEXT",
         false},
        {"WellStatus", "Term NVARCHAR (60)|SymbolTypeId INTEGER|Color INTEGER|Comments NVARCHAR (255)", false},
    };
    for (const Kind &kind : kinds) {
        QStringList columns;
        if (kind.sorted) {
            columns << QStringLiteral("ProjectTablesId INTEGER");
            // With legacyIndex, tMinMaxColor gets a column called Index in place of SortOrder. The
            // other sorted kinds keep SortOrder, so a reader meets both spellings in one database.
            columns << (legacyIndex && kind.type == QStringLiteral("MinMaxColor") ? QStringLiteral("Index REAL")
                                                                                  : QStringLiteral("SortOrder REAL"));
        }
        // XYCoordinate, for example, ends up as tXYCoordinate with id, ProjectTablesId, SortOrder,
        // X and Y. An unsorted kind such as RockDensity has its own columns straight after id.
        columns += kind.columns.split(QLatin1Char('|'));
        table(query, QStringLiteral("t") + kind.type, QStringLiteral("id"), columns);
    }
}

// Creates the borehole table, whose BhId the data tables refer to. It has either CollarOffset or
// CollarElevation, not both, so an insert naming the other one fails.
void locationTable(QSqlQuery &query, const TProjectLayout &layout)
{
    table(query, QStringLiteral("Location"), QStringLiteral("BhId"),
          {QStringLiteral("Name NVARCHAR (80)"), QStringLiteral("Easting REAL"), QStringLiteral("Northing REAL"),
           QStringLiteral("Elevation REAL"),
           layout.CollarOffset ? QStringLiteral("CollarOffset REAL") : QStringLiteral("CollarElevation REAL"),
           QStringLiteral("TotalDepth REAL"), QStringLiteral("Comments TEXT"), QStringLiteral("dd_lon REAL"),
           QStringLiteral("dd_lat REAL"), QStringLiteral("SymbolTypeId INTEGER"), QStringLiteral("Color INTEGER"),
           QStringLiteral("ShowOnMap BOOLEAN"), QStringLiteral("Surveyed BOOLEAN"),
           QStringLiteral("Driller NVARCHAR (40)")});
}

// Records the same schemaVer for three tables. They are a sample and not a full list of what the
// database holds.
void dictionaryTable(QSqlQuery &query, int schemaVer)
{
    table(query, QStringLiteral("ddTable"), QStringLiteral("ddTableId"),
          {QStringLiteral("TableName NVARCHAR (80)"), QStringLiteral("SchemaVer INTEGER")});
    // Prepared once and run three times: after an exec, addBindValue starts again at the first
    // placeholder, so each pass binds a fresh pair.
    query.prepare(QStringLiteral("INSERT INTO \"ddTable\" (\"TableName\", \"SchemaVer\") VALUES (?, ?)"));
    for (const char *name : {"Location", "Point", "Lithology"}) {
        query.addBindValue(QString::fromLatin1(name));
        query.addBindValue(schemaVer);
        if (!query.exec())
            throw std::runtime_error(query.lastError().text().toStdString());
    }
}

// Runs body on a connection of its own to database.
void withDatabase(const QString &database, const std::function<void(QSqlQuery &)> &body)
{
    // Numbers the connections, because addDatabase under a name already in use would replace that
    // connection. A body may therefore call withDatabase again without losing its own.
    static int counter = 0;
    // The blocks fix the order of destruction. Qt wants no QSqlDatabase or QSqlQuery still using a
    // connection when removeDatabase is called, so the query ends before close and the handle ends
    // before the removal.
    const QString name = QStringLiteral("terrafold-fixture-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        // SQLite creates a missing file when it opens one for writing, which is how
        // MakeTerrafoldProject gets its database, but it does not create a missing folder.
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        {
            QSqlQuery query(db);
            body(query);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// WriteOnly empties a file that is already there. A short write counts as a failure just as a
// failed open does.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

} // namespace

QString GValueColumnOf(const TProjectLayout &layout)
{
    if (!layout.GValueColumn.isEmpty())
        return layout.GValueColumn;
    // A name set in the layout wins. Otherwise versions 0 to 16 use the older spelling, and later
    // or negative ones the newer: 16 gives G-Value, 17 and -1 give GValue.
    return layout.Version > 16 || layout.Version < 0 ? QStringLiteral("GValue") : QStringLiteral("G-Value");
}

QString SampleDateColumnOf(const TProjectLayout &layout)
{
    if (!layout.SampleDateColumn.isEmpty())
        return layout.SampleDateColumn;
    // Follows the same version limits as GValueColumnOf, so a layout that sets neither name gets
    // both columns in the old spelling or both in the new.
    return layout.Version > 16 || layout.Version < 0 ? QStringLiteral("SampleDate") : QStringLiteral("Date");
}

// A DatabaseFile from the layout is taken relative to the project folder. Without one the file is
// named after the project, so a project called Demo gives Demo.sqlite.
QString ProjectDatabaseFile(const QString &folder, const TProjectLayout &layout)
{
    return folder + QLatin1Char('/') +
           (layout.DatabaseFile.isEmpty() ? layout.Name + QStringLiteral(".sqlite") : layout.DatabaseFile);
}

// The settings file lies in the system folder, one level below the database. Demo gives
// Demo_Project.Ini there unless the layout names another.
QString ProjectIniFile(const QString &folder, const TProjectLayout &layout)
{
    return folder + QLatin1Char('/') + layout.SystemFolder + QLatin1Char('/') +
           (layout.IniName.isEmpty() ? layout.Name + QStringLiteral("_Project.Ini") : layout.IniName);
}

// Writes just the parts the layout switches on, so a test can have a project without a database,
// settings or XML. It returns the project folder, which ProjectDatabaseFile and ProjectIniFile
// take as their first argument.
QString MakeTerrafoldProject(const QString &parent, const TProjectLayout &layout)
{
    const QString folder = QDir(parent).filePath(layout.Name);
    const QString system = folder + QLatin1Char('/') + layout.SystemFolder;
    // Creates the project folder along with the system folder inside it, and must come before the
    // database is opened and the files are written.
    QDir().mkpath(system);
    // Worked out even when no database is made, since the settings text below may name it. That
    // yields a project whose settings point to a file that is not there.
    const QString database = ProjectDatabaseFile(folder, layout);
    if (layout.WithDatabase) {
        withDatabase(database, [&](QSqlQuery &query) {
            // Puts all the CREATE TABLE statements into one transaction; committed singly, each of
            // the dozens of tables would wait for its own sync. The tables must be new: a database
            // left at this path by an earlier call makes the first CREATE TABLE throw.
            exec(query, QStringLiteral("BEGIN"));
            locationTable(query, layout);
            trackTables(query, SampleDateColumnOf(layout));
            layerTables(query, layout);
            sheetTables(query);
            lookupTables(query, layout.LegacyLookupIndex);
            if (layout.WithDdTable)
                dictionaryTable(query, layout.SchemaVer);
            // A negative version stands for a database without a ProjectInfo table, so a reader
            // finds no version in it at all. Version 0 still gets the table and a row.
            if (layout.Version >= 0) {
                table(query, QStringLiteral("ProjectInfo"), QStringLiteral("ProjectInfoId"),
                      {QStringLiteral("Item NVARCHAR (50)"), QStringLiteral("Category NVARCHAR (50)"),
                       QStringLiteral("Value NVARCHAR (255)")});
                // The version sits between quotes and goes into a text column, so it is stored as
                // a string, for example '17', and a reader has to convert it.
                exec(query, QStringLiteral("INSERT INTO \"ProjectInfo\" (\"Item\", \"Category\", \"Value\") VALUES "
                                           "('Version', 'GENERAL', '%1'), ('Owner', 'GENERAL', 'test')")
                                .arg(layout.Version));
            }
            exec(query, QStringLiteral("COMMIT"));
        });
    }
    // Point is fixed at 12 here while Location takes the layout's SchemaVer. The ddTable written
    // above gives both the layout's number, so the two sources can disagree about Point.
    if (layout.WithTableXml) {
        // A client data set's XML form, as the suite saves it.
        writeFile(system + QStringLiteral("/Table.xml"),
                  QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\"><METADATA>"
                                 "<FIELDS><FIELD attrname=\"TableName\" fieldtype=\"string\" WIDTH=\"50\"/>"
                                 "<FIELD attrname=\"SchemaVer\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
                                 "<ROWDATA><ROW TableName=\"Point\" SchemaVer=\"12\"/>"
                                 "<ROW TableName=\"Location\" SchemaVer=\"%1\"/></ROWDATA></DATAPACKET>\r\n")
                      .arg(layout.SchemaVer)
                      .toUtf8());
    }
    // IniText replaces the whole file, and IniDatabase then has no effect. Without it the standard
    // text is used, with IniDatabase as the Database entry if set and the path of this project's
    // own database otherwise.
    if (layout.WithIni) {
        const QString text =
            !layout.IniText.isEmpty()
                ? layout.IniText
                : QStringLiteral("; Terrafold project settings\r\n[CONNPARAMS]\r\nDriverId=SQLite\r\nDatabase=%1\r\n"
                                 "LockingMode=Normal\r\n\r\n[GENERAL]\r\nEXECUTE_SCRIPTS=1\r\nDATA_SOURCE_FIXED=1\r\n")
                      .arg(layout.IniDatabase.isEmpty() ? database : layout.IniDatabase);
        writeFile(ProjectIniFile(folder, layout), text.toUtf8());
    }
    return folder;
}

// Inserts one Location row and returns its BhId, which the caller puts into the rows of the other
// tables.
int SeedBorehole(const QString &database, const TBoreholeSeed &borehole)
{
    // Extra goes in first, so a key it shares with the fields below is overwritten by them.
    // Comments is the exception when empty: a value from Extra then stays, or the column is left
    // NULL.
    QVariantMap row = borehole.Extra;
    row.insert(QStringLiteral("Name"), borehole.Name);
    row.insert(QStringLiteral("Easting"), borehole.Easting);
    row.insert(QStringLiteral("Northing"), borehole.Northing);
    row.insert(QStringLiteral("Elevation"), borehole.Elevation);
    row.insert(QStringLiteral("TotalDepth"), borehole.TotalDepth);
    if (!borehole.Comments.isEmpty())
        row.insert(QStringLiteral("Comments"), borehole.Comments);
    return int(SeedRows(database, QStringLiteral("Location"), {row}).value(0));
}

// Inserts the rows in the order given and returns their new ids in that same order; no rows give
// an empty list. The column names are the map keys, and a key the table does not have makes the
// insert throw.
QList<qlonglong> SeedRows(const QString &database, const QString &tableName, const QList<QVariantMap> &rows)
{
    QList<qlonglong> keys;
    withDatabase(database, [&](QSqlQuery &query) {
        // One transaction: a thousand rows committed one by one wait for a thousand syncs.
        query.exec(QStringLiteral("BEGIN"));
        for (const QVariantMap &row : rows) {
            QStringList columns;
            QStringList marks;
            // A QVariantMap iterates in key order, here and in the loop that binds the values, so
            // the names and the question marks line up with their values without a separate list.
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                columns.append(q(it.key()));
                marks.append(QStringLiteral("?"));
            }
            // Prepared anew for each row, since rows may carry different columns. A row needs at
            // least one, as SQLite does not accept an empty column list. A column left out, or
            // given an invalid QVariant, is stored as NULL.
            query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(q(tableName), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            for (const QVariant &value : row)
                query.addBindValue(value);
            if (!query.exec())
                throw std::runtime_error(query.lastError().text().toStdString());
            keys.append(query.lastInsertId().toLongLong());
        }
        query.exec(QStringLiteral("COMMIT"));
    });
    return keys;
}

} // namespace wm::test

namespace wm::test {

// Runs the statements in order without a transaction around them. When one fails the rest are not
// run, while those before it stay in effect unless the caller began a transaction in the list.
void ExecSql(const QString &database, const QStringList &statements)
{
    withDatabase(database, [&](QSqlQuery &query) {
        for (const QString &sql : statements)
            exec(query, sql);
    });
}

// Returns the id of the row with this name, adding the row if there is none, so it can be called
// repeatedly for one type. For a row that is found, values is ignored: the stored columns stay as
// the first call left them.
int SeedTypeRow(const QString &database, const QString &typeTable, const QString &idColumn, const QString &name,
                const QVariantMap &values)
{
    // Zero can mean "not found" because SQLite numbers the rows of these tables from 1 when no id
    // is given.
    int found = 0;
    withDatabase(database, [&](QSqlQuery &query) {
        query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE \"Name\" = ?").arg(q(idColumn), q(typeTable)));
        query.addBindValue(name);
        if (!query.exec())
            throw std::runtime_error(query.lastError().text().toStdString());
        if (query.next())
            found = query.value(0).toInt();
    });
    // By now the lookup's connection is closed, so SeedRows can open its own without a read still
    // pending on the file.
    if (found > 0)
        return found;
    QVariantMap row = values;
    row.insert(QStringLiteral("Name"), name);
    return int(SeedRows(database, typeTable, {row}).value(0));
}

namespace {

// The fill columns have the same names in the type tables and in Pattern, so one helper serves
// both. It leaves the G-value column out because that name depends on the layout; callers add it
// through withValues.
QVariantMap pattern(int number, double size, int background, int foreground, int thick)
{
    return {{QStringLiteral("PatternTypeId"), number}, {QStringLiteral("PatternSize"), size},
            {QStringLiteral("Background"), background}, {QStringLiteral("Foreground"), foreground},
            {QStringLiteral("PatternThick"), thick}};
}

// Works on a copy of row, and where both maps hold a key the value from more wins.
QVariantMap withValues(QVariantMap row, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

} // namespace

// Seeds a borehole with rows in every data table the layout has. Each SeedRows call commits by
// itself, so a failure partway leaves the earlier tables filled. Calling it twice on one database
// adds a second BH-1 but reuses the type rows.
int SeedBoreholeOne(const QString &database, const TProjectLayout &layout)
{
    const QString gValue = GValueColumnOf(layout);
    const QString date = SampleDateColumnOf(layout);
    TBoreholeSeed seed;
    seed.Name = QStringLiteral("BH-1");
    seed.Easting = 1000.5;
    seed.Northing = 2000.25;
    seed.Elevation = 100;
    seed.TotalDepth = 50;
    seed.Comments = QStringLiteral("First line\r\nSecond line");
    // Both forms describe the same collar: an offset of 1.5 on the elevation of 100 gives the
    // collar elevation of 101.5.
    seed.Extra = {{layout.CollarOffset ? QStringLiteral("CollarOffset") : QStringLiteral("CollarElevation"),
                   layout.CollarOffset ? 1.5 : 101.5},
                  {QStringLiteral("dd_lon"), 0.0},
                  {QStringLiteral("dd_lat"), 51.2},
                  {QStringLiteral("Driller"), QStringLiteral("Acme Drilling")}};
    const int bh = SeedBorehole(database, seed);
    const QVariant id(bh);
    // Builds both names from the table's: "Point" gives PointType and PointTypeId. The second
    // request for Porosity below finds the row made by the first, so both intervals belong to one
    // track.
    auto track = [&](const QString &table, const QString &name) {
        return SeedTypeRow(database, table + QStringLiteral("Type"), table + QStringLiteral("TypeId"), name);
    };
    const int gamma = track(QStringLiteral("Point"), QStringLiteral("Gamma"));
    const int resistivity = track(QStringLiteral("Point"), QStringLiteral("Resistivity"));
    QList<QVariantMap> points;
    // Stored out of order: the reader sorts by track and depth.
    const struct {
        int type;
        double depth;
        double value;
    } rows[] = {{resistivity, 2, 6}, {gamma, 3, 30}, {gamma, 1, 10}, {resistivity, 1, 5}, {gamma, 2, 20}};
    // Sorted by depth, Gamma reads 10, 20, 30 and Resistivity 5, 6. In stored order the two tracks
    // alternate and the depths jump back.
    for (const auto &row : rows)
        points.append({{"BhId", id}, {"PointTypeId", row.type}, {"Depth", row.depth}, {"Value", row.value}});
    SeedRows(database, QStringLiteral("Point"), points);
    // The deeper interval is stored first here too, so a reader that relies on insertion order
    // gets 0.3 before 0.2.
    SeedRows(database, QStringLiteral("Interval"),
             {{{"BhId", id}, {"IntervalTypeId", track("Interval", "Porosity")}, {"Depth1", 1.0}, {"Depth2", 2.0},
               {"Value", 0.3}},
              {{"BhId", id}, {"IntervalTypeId", track("Interval", "Porosity")}, {"Depth1", 0.0}, {"Depth2", 1.0},
               {"Value", 0.2}}});
    SeedRows(database, QStringLiteral("TmInterval"),
             {{{"BhId", id}, {"TmIntervalTypeId", track("TmInterval", "Chloride")}, {"Depth1", 0.0}, {"Depth2", 1.0},
               {date, QStringLiteral("2020-05-01 12:00:00")}, {"Value", 12.0}}});
    SeedRows(database, QStringLiteral("PText"),
             {{{"BhId", id}, {"PTextTypeId", track("PText", "Note")}, {"Depth", 1.5}, {"Value", "water strike"}}});
    SeedRows(database, QStringLiteral("IText"),
             {{{"BhId", id}, {"ITextTypeId", track("IText", "Log")}, {"Depth1", 0.0}, {"Depth2", 2.0},
               {"Value", "sandy"}}});

    // The G value goes in under the name the layout gives it; a fixed GValue would fail on a
    // database made with G-Value.
    const int sand = SeedTypeRow(database, "LithType", "LithTypeId", "Sand",
                                 withValues(pattern(5, 2.0, 65535, 0, 1), {{gValue, 1.0}}));
    const int clay = SeedTypeRow(database, "LithType", "LithTypeId", "Clay",
                                 withValues(pattern(7, 3.0, 8421504, 0, 1), {{gValue, 2.0}}));
    QVariantMap lithSand{{"BhId", id}, {"LithTypeId", sand}, {"Depth1", 0.0}, {"Depth2", 10.0}, {"Comment", "fine sand"}};
    // The line columns are added for Sand alone. Clay leaves them NULL, so one table shows a
    // reader both cases.
    if (layout.LithLineColumns)
        lithSand = withValues(lithSand, {{"LineStyle", 1}, {"LineWidth", 2}, {"LineColor", 255}, {"LineAmp", 0.5}});
    // Clay, from 10 to 20, goes in ahead of Sand, from 0 to 10, so the row ids run against the
    // depths.
    SeedRows(database, QStringLiteral("Lithology"),
             {{{"BhId", id}, {"LithTypeId", clay}, {"Depth1", 10.0}, {"Depth2", 20.0}, {"Comment", "stiff clay"}},
              lithSand});
    // Upper lies above Lower but has the larger G value, 2 against 1, so ordering by G value and
    // ordering by depth give opposite results. Neither type has a pattern, so those columns are
    // NULL.
    const int upper = SeedTypeRow(database, "StratType", "StratTypeId", "Upper", {{gValue, 2.0}});
    const int lower = SeedTypeRow(database, "StratType", "StratTypeId", "Lower", {{gValue, 1.0}});
    SeedRows(database, QStringLiteral("Stratigraphy"),
             {{{"BhId", id}, {"StratTypeId", upper}, {"Depth1", 0.0}, {"Depth2", 10.0}},
              {{"BhId", id}, {"StratTypeId", lower}, {"Depth1", 10.0}, {"Depth2", 20.0}}});
    // Must match the condition in layerTables: below version 15 there is no aquifer table and the
    // insert would throw.
    if (layout.Version >= 15) {
        const int main = SeedTypeRow(database, "AquiferType", "AquiferTypeId", "Main", pattern(3, 3.0, 16711680, 0, 1));
        SeedRows(database, QStringLiteral("Aquifer"),
                 {{{"BhId", id}, {"AquiferTypeId", main}, {"Depth1", 5.0}, {"Depth2", 8.0},
                   {date, QStringLiteral("2021-03-04 00:00:00")}}});
    }
    const int steel =
        SeedTypeRow(database, "WellConstructionType", "WellConstTypeId", "Steel", pattern(2, 3.0, 12632256, 0, 1));
    SeedRows(database, QStringLiteral("WellConstruction"),
             {{{"BhId", id}, {"WellConstTypeId", steel}, {"Depth1", 0.0}, {"Depth2", 20.0}, {"Diameter1", 0.1},
               {"Diameter2", 0.15}, {"Offset", 0.0}, {"Comment", "casing"}}});
    SeedRows(database, QStringLiteral("Symbol"),
             {{{"BhId", id}, {"Depth", 3.0}, {"SymbolTypeId", 12}, {"Color", 255}, {"Comment", "sample"}}});
    SeedRows(database, QStringLiteral("Orientation"),
             {{{"BhId", id}, {"Depth", 4.0}, {"Azimuth", 120.0}, {"Inclination", 30.0}}});
    SeedRows(database, QStringLiteral("Vector"),
             {{{"BhId", id}, {"Depth", 5.0}, {"Azimuth", 90.0}, {"Inclination", 45.0}, {"Color", 65280}, {"Value", 7.0}}});
    SeedRows(database, QStringLiteral("Fracture"),
             {{{"BhId", id}, {"Depth", 6.0}, {"Azimuth", 10.0}, {"Inclination", 80.0}, {"Aperture", 0.002},
               {"Radius", 1.5}, {"Color", 255}}});
    // Three fills that follow each other from 0 to 15 in steps of 5. They carry their pattern in
    // the row, so no type row is needed.
    SeedRows(database, QStringLiteral("Pattern"),
             {withValues(pattern(7, 3.0, 8421504, 0, 1), {{"BhId", id}, {"Depth1", 0.0}, {"Depth2", 5.0},
                                                          {"Comment", "clay fill"}}),
              withValues(pattern(1, 3.0, 16777215, 0, 1), {{"BhId", id}, {"Depth1", 5.0}, {"Depth2", 10.0},
                                                           {"Comment", "plain"}}),
              withValues(pattern(99, 1.0, 1, 1, 1), {{"BhId", id}, {"Depth1", 10.0}, {"Depth2", 15.0},
                                                     {"Comment", "odd"}})});
    QVariantMap bitmap{{"BhId", id}, {"Depth1", 0.0}, {"Depth2", 5.0}, {"Filename", "core.png"}, {"Header", 10},
                       {"Footer", 20}};
    // Asking for the type row without its table would throw, so BitmapTypeId is then left out of
    // the insert and stays NULL.
    if (layout.WithBitmapType)
        bitmap.insert(QStringLiteral("BitmapTypeId"), SeedTypeRow(database, "BitmapType", "BitmapTypeId", "Core"));
    SeedRows(database, QStringLiteral("Bitmap"), {bitmap});
    return bh;
}

// Seeds a borehole with gaps, for readers that must cope with NULL depths and values. It does not
// depend on SeedBoreholeOne: type rows it shares with it are reused if present and created if not.
int SeedBoreholeTwo(const QString &database, const TProjectLayout &layout)
{
    TBoreholeSeed seed;
    seed.Name = QStringLiteral("BH-2");
    seed.TotalDepth = 10;
    const QVariant id(SeedBorehole(database, seed));
    const int gamma = SeedTypeRow(database, "PointType", "PointTypeId", "Gamma");
    // An invalid QVariant is stored as NULL. The first point has a value but no depth, the second
    // a depth but no value.
    SeedRows(database, QStringLiteral("Point"),
             {{{"BhId", id}, {"PointTypeId", gamma}, {"Depth", QVariant()}, {"Value", 5.0}},
              {{"BhId", id}, {"PointTypeId", gamma}, {"Depth", 2.0}, {"Value", QVariant()}}});
    // Has the same name and values as in SeedBoreholeOne, so the Sand type is the same whichever
    // of the two runs first.
    const int sand = SeedTypeRow(database, "LithType", "LithTypeId", "Sand",
                                 withValues(pattern(5, 2.0, 65535, 0, 1), {{GValueColumnOf(layout), 1.0}}));
    // This layer has a bottom at 3 but no top, and no comment.
    SeedRows(database, QStringLiteral("Lithology"),
             {{{"BhId", id}, {"LithTypeId", sand}, {"Depth1", QVariant()}, {"Depth2", 3.0}}});
    return id.toInt();
}

} // namespace wm::test
