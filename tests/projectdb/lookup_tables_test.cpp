// The lookup tables of a project database: the kinds and their columns, the
// lists, loading (older tables included), the row events and lookups, names that
// would be SQL, and read-only connections.
#include "projectdb/lookup_tables.h"

#include "foundation/dn_records.h"
#include "foundation/exceptions.h"
#include "lookup_fixture.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

using test::LookupTest;
using M = TMTableType;

// Indexed by the number of the column type, so the names must stay in the order of that enum. A
// type put in the middle without a name here would shift every later one.
const char *const kTypeNames[] = {"boolean", "color", "date",     "file",    "float",  "imagefile", "integer", "key",
                                  "fkey",    "line",  "memo",     "meridian", "pattern", "string",  "symbol"};

// Every column a kind declares as "title|field|role|width|size|S or H|I or -".
QStringList declared(TMTableType type)
{
    QStringList out;
    // DefineFields calls the lambda once for each declared column, in order, and needs neither a
    // connection nor a loaded table.
    TMTableMaker::CreateTable(type)->DefineFields([&](const TLookupColumn &c) {
        // The texts go in with one call, so a percent sign in a title cannot be taken for a later
        // placeholder. A finished entry reads like Minimum|MinValue|float|80|8|S|I.
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(c.Title, c.FieldName, QLatin1String(kTypeNames[int(c.Type)]))
                   .arg(c.ColWidth)
                   .arg(c.FieldWidth)
                   .arg(c.Shown ? "S" : "H", c.Indexed ? "I" : "-");
    });
    return out;
}

TEST(LookupKinds, StoredKindsAreListedByCaptionInKindOrder)
{
    // The list starts with a stale entry to show that the call replaces what it is given.
    QList<TLookupTableItem> list{{"stale", M::mttUnknown}};
    TMTableMaker::GetStoredTableTypeList(list);
    ASSERT_EQ(list.size(), 19);
    EXPECT_EQ(list[0].Text, "Color Fill Table");
    EXPECT_EQ(list[1].Text, "Contour Table");
    EXPECT_EQ(list[2].Text, "Point Map Range Table");
    EXPECT_EQ(list[18].Text, "Symbol Index Table");
    // The stored kinds are numbered from 1 without gaps, in the order of the list. The loop over
    // all stored kinds further down counts on this.
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(int(list[i].Type), i + 1);
}

TEST(LookupKinds, ColumnsOfSeveralKindsAreTheDefinedOnes)
{
    // These three columns open the kinds kept in the project database. The land grid and the well
    // status have no ProjectTablesId or SortOrder, so they spell out their whole list.
    const QStringList misc{"Id|id|key|4|4|H|-", "ProjectTablesId|ProjectTablesId|fkey|0|4|H|I",
                           "Order|SortOrder|float|40|8|S|I"};
    // Column order and the S or H mark are part of the check. A line or symbol column is shown,
    // while the width and colour that belong to it follow as hidden columns of their own.
    struct Case {
        TMTableType type;
        const char *typeName;
        const char *help;
        QStringList columns;
    } cases[] = {
        {M::mttMinMaxColor, "MinMaxColor", "table_colorfill.htm",
         misc + QStringList{"Minimum|MinValue|float|80|8|S|I", "Maximum|MaxValue|float|80|8|S|-",
                            "Color|Color|color|60|4|S|-", "Show Label|ShowLabel|boolean|0|4|S|-"}},
        {M::mttContour, "Contour", "table_contour.htm",
         misc + QStringList{"Level|Level|float|80|8|S|I", "Style|LineStyle|line|80|4|S|-",
                            "Width|LineWidth|integer|80|4|H|-", "Color|LineColor|color|60|4|H|-",
                            "Label|Label|string|120|60|S|-"}},
        {M::mttPolygons, "Polygons", "table_polygon.htm",
         misc + QStringList{"Polygon Name|Caption|string|120|60|S|-", "Border Style|LineStyle|line|80|4|S|-",
                            "Width|LineWidth|integer|80|4|H|-", "Color|LineColor|color|60|4|H|-",
                            "Fill|PatternTypeId|pattern|60|4|S|-", "Pattern Size|PatternSize|float|0|8|H|-",
                            "Pattern Thickness|PatternThick|integer|0|4|H|-",
                            "Background Color|Background|integer|0|4|H|-",
                            "Foreground Color|Foreground|integer|0|4|H|-"}},
        {M::mttLandGrid, "LandGrid", "table_landgrid.htm",
         {"Id|id|key|4|4|H|-", "Meridian|Meridian|meridian|50|4|S|I", "Range|Range|string|40|10|S|I",
          "Township|Township|string|55|10|S|I", "Section|Section|integer|45|4|S|I",
          "SW Lon|SWLongitude|float|75|8|S|-", "SW Lat|SWLatitude|float|65|8|S|-", "NW Lon|NWLongitude|float|75|8|S|-",
          "NW Lat|NWLatitude|float|65|8|S|-", "NE Lon|NELongitude|float|75|8|S|-", "NE Lat|NELatitude|float|65|8|S|-",
          "SE Lon|SELongitude|float|75|8|S|-", "SE Lat|SELatitude|float|65|8|S|-", "Range|Range_num|integer|40|4|H|-",
          "Township|Township_num|integer|40|4|H|-", "Acreage|Acreage|float|50|8|S|-", "Points|Points|integer|40|4|S|-",
          "Point Stream|PointStream|memo|75|16|S|-"}},
        {M::mttWellStatus, "WellStatus", "table_wellstatus.htm",
         {"Id|id|key|4|4|H|-", "Term|Term|string|60|60|S|I", "Symbol|SymbolTypeId|symbol|50|4|S|-",
          "Color|Color|color|60|4|H|-", "Comment(s)|Comments|string|200|255|S|-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeName);
        auto table = TMTableMaker::CreateTable(c.type);
        EXPECT_EQ(table->TableTypeName(), c.typeName);
        EXPECT_EQ(table->HelpLink, c.help);
        EXPECT_EQ(declared(c.type), c.columns);
    }
    // Colours and image files get a role of their own, and an ordinary number stays plain.
    EXPECT_EQ(FieldRoleOf(TColumnType::ctColor), TFieldRole::Color);
    EXPECT_EQ(FieldRoleOf(TColumnType::ctImageFile), TFieldRole::BitmapFile);
    EXPECT_EQ(FieldRoleOf(TColumnType::ctFloat), TFieldRole::Plain);
}

TEST(LookupKinds, KindsWithoutAClassOrOutsideTheDatabaseAreRefused)
{
    try {
        TMTableMaker::CreateTable(M::mttUnknown);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Table request is for unknown type. ");
    }
    try {
        // CreateTable accepts this kind, since colour names live in tab files. CreateMiscTable is
        // for kinds of the project database and must refuse it, naming the kind in its message.
        TMTableMaker::CreateMiscTable(M::mttColorName);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Table requested is not in the Project Db [mttColorName]. ");
    }
    // The cast checks which class was made. The table is a temporary that lasts until the end of
    // the statement, so the pointer is compared here and not kept.
    EXPECT_NE(dynamic_cast<TMinMaxColor *>(TMTableMaker::CreateMiscTable(M::mttMinMaxColor).get()), nullptr);
    EXPECT_NE(dynamic_cast<TBargraphScale *>(TMTableMaker::CreateTable(M::mttBargraphScale).get()), nullptr);
}

TEST_F(LookupTest, EveryStoredKindLoadsWithAllItsColumns)
{
    const QString db = project();
    TDbConnection conn(test::SqliteText(db));
    for (int k = int(M::mttMinMaxColor); k <= int(M::mttSymbolIndex); ++k) {
        const auto type = TMTableType(k);
        SCOPED_TRACE(TableTypeEnumName(type).toStdString());
        // The same name serves every kind, so a table is known by kind and name together. Nothing
        // is registered at the start, and each pass registers its own T1, which is why the id must
        // be above 0.
        auto table = open(conn, type, QStringLiteral("T1"));
        ASSERT_NE(table->DataSet(), nullptr);
        EXPECT_GT(table->ProjectTablesId(), 0);
        QStringList fields;
        for (int i = 0; i < table->DataSet()->FieldCount(); ++i)
            fields << table->DataSet()->Field(i).FieldName;
        QStringList expected;
        table->DefineFields([&](const TLookupColumn &c) { expected << c.FieldName; });
        // The data set must have the declared fields in the declared order, hidden ones included.
        EXPECT_EQ(fields, expected);
        EXPECT_TRUE(table->DataSet()->Active());
    }
    auto fill = open(conn, M::mttMinMaxColor, QStringLiteral("T1"));
    // The order of the rows comes from the columns marked as indexed. For a colour fill these are
    // ProjectTablesId, SortOrder and MinValue, joined by semicolons.
    EXPECT_EQ(fill->IndexFieldNames(), "ProjectTablesId;SortOrder;MinValue");
}

TEST_F(LookupTest, TablesAreListedByKindCaptionAndAll)
{
    const QString db = project();
    registerTable(db, M::mttMinMaxColor, "B fill");
    registerTable(db, M::mttMinMaxColor, "A fill");
    registerTable(db, M::mttBargraphScale, "Scale");
    registerTable(db, M::mttMinMaxColor, "Z");
    // A registry row whose type text matches no kind, as a damaged or foreign database might hold.
    test::SeedRows(db, "ProjectTables", {{{"TableName", "Odd"}, {"TableType", "NoSuchKind"}}});
    TDbConnection conn(test::SqliteText(db));
    TMTableMaker maker(&conn);

    QStringList names{"old"};
    maker.GetTableList(M::mttMinMaxColor, names);
    // The names are sorted here because the test does not rely on the order in which one kind's
    // tables are listed.
    names.sort();
    EXPECT_EQ(names, (QStringList{"A fill", "B fill", "Z"}));
    // A known kind without tables empties the list, whereas the unknown caption below leaves it as
    // it was.
    maker.GetTableList(M::mttContour, names);
    EXPECT_TRUE(names.isEmpty());
    maker.GetTableList(QStringLiteral("Bargraph Scale Table"), names);
    EXPECT_EQ(names, QStringList{"Scale"});
    maker.GetTableList(QStringLiteral("No Such Caption"), names);
    EXPECT_EQ(names, QStringList{"Scale"}) << "an unknown caption leaves the list";

    QList<TLookupTableItem> all;
    maker.GetTableList(all);
    ASSERT_EQ(all.size(), 5);
    // Odd is reported as a colour fill table, the kind used for an unknown type text, yet it comes
    // after Z. The order therefore does not follow the reported kind and name alone.
    const QList<QPair<QString, TMTableType>> expected{{"Scale", M::mttBargraphScale},
                                                      {"A fill", M::mttMinMaxColor},
                                                      {"B fill", M::mttMinMaxColor},
                                                      {"Z", M::mttMinMaxColor},
                                                      {"Odd", M::mttMinMaxColor}};
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Text, expected[i].first);
        EXPECT_EQ(all[i].Type, expected[i].second) << all[i].Text.toStdString();
    }
    // The unknown type text is passed over quietly, without a message window.
    EXPECT_TRUE(messages->Windows.isEmpty());

    // The registry goes while the maker's connection is open. The next listing must keep the
    // caller's names and tell the user once, with the advice to run the check.
    test::ExecSql(db, QStringList{"DROP TABLE \"ProjectTables\""});
    names = QStringList{"kept"};
    maker.GetTableList(M::mttMinMaxColor, names);
    EXPECT_EQ(names, QStringList{"kept"});
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_TRUE(messages->Windows[0].MemoText.contains(
        "There is no list of project tables in this database. Run 'Check Database Integrity'."));
}

TEST_F(LookupTest, RegisteredTablesLoadInIndexOrderAndNewNamesAreRegistered)
{
    const QString db = project();
    const int id = registerTable(db, M::mttMinMaxColor, "Fill");
    // The rows are stored in the order 2, 1, 3, and each Color equals its SortOrder. Reading the
    // colours as 1, 2, 3 therefore proves that the rows come sorted and not in stored order.
    seed(db, M::mttMinMaxColor, id,
         {{{"SortOrder", 2}, {"MinValue", 10}, {"MaxValue", 20}, {"Color", 2}},
          {{"SortOrder", 1}, {"MinValue", 0}, {"MaxValue", 10}, {"Color", 1}},
          {{"SortOrder", 3}, {"MinValue", 20}, {"MaxValue", QVariant()}, {"Color", 3}}});
    TDbConnection conn(test::SqliteText(db));
    auto table = open(conn, M::mttMinMaxColor, "Fill");
    TLookupDataSet &ds = *table->DataSet();
    ASSERT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(table->ProjectTablesId(), id);
    QList<int> colors;
    for (ds.First(); !ds.Eof(); ds.Next())
        colors << ds.Value("Color").toInt();
    EXPECT_EQ(colors, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(ds.ValueAt(2, "MaxValue").isNull()) << "a NULL stays empty";

    const int before = count(db, "SELECT COUNT(*) FROM ProjectTables");
    // Opening an unknown name on a writable connection adds one registry row and gives an empty
    // table. The id must be the one the database gave to that new row.
    auto fresh = open(conn, M::mttMinMaxColor, "New one");
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ProjectTables"), before + 1);
    EXPECT_EQ(fresh->ProjectTablesId(),
              count(db, "SELECT ProjectTablesId FROM ProjectTables WHERE TableName = 'New one'"));
    EXPECT_EQ(fresh->DataSet()->RecordCount(), 0);
}

TEST_F(LookupTest, BadNamesAreRefused)
{
    const QString db = project();
    TDbConnection conn(test::SqliteText(db));
    for (const char *name : {"a*b", "a\\b", "a&b"}) {
        SCOPED_TRACE(name);
        // The messages are cleared for every name, so the count of one below belongs to this name
        // alone.
        messages->Seen.clear();
        auto table = TMTableMaker::CreateTable(M::mttMinMaxColor);
        // A name with a forbidden character is refused with a message and no exception, and the
        // table is left without a data set.
        table->LoadTableDefinition(name, &conn);
        EXPECT_EQ(table->DataSet(), nullptr);
        ASSERT_EQ(messages->Seen.size(), 1);
        EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("Could not load table \"%1\" (type \"MinMaxColor\")").arg(name));
        try {
            // Opening after the refused load has nothing to open, so it throws. The text has to
            // name both the table and its kind.
            table->Open();
            ADD_FAILURE();
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(name)) && e.Message().contains("MinMaxColor"))
                << e.Message().toStdString();
        }
    }
    // None of the refused names may have reached the registry.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ProjectTables"), 0);
    auto table = TMTableMaker::CreateTable(M::mttMinMaxColor);
    try {
        // A name made of blanks counts as no name and throws at once, unlike the forbidden
        // characters above.
        table->LoadTableDefinition("  ", &conn);
        ADD_FAILURE();
    } catch (const EDbError &e) {
        EXPECT_EQ(e.Message(), "No table specified to load.");
    }
}

TEST_F(LookupTest, OlderTablesOrderByIndexOrByRecordNumber)
{
    // The flag makes a project of the older form, whose tables have an Index column in place of
    // SortOrder.
    const QString legacy = project("Old", true);
    const int id = registerTable(legacy, M::mttMinMaxColor, "Fill");
    seed(legacy, M::mttMinMaxColor, id,
         {{{"Index", 5}, {"MinValue", 1}}, {{"Index", QVariant()}, {"MinValue", 2}}, {{"Index", 1}, {"MinValue", 3}}});
    TDbConnection conn(test::SqliteText(legacy));
    auto table = open(conn, M::mttMinMaxColor, "Fill");
    EXPECT_EQ(table->IndexFieldNames(), "ProjectTablesId;Index;MinValue");
    TLookupDataSet &ds = *table->DataSet();
    QList<double> sort;
    QList<double> min;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        sort << ds.Value("SortOrder").toDouble();
        min << ds.Value("MinValue").toDouble();
    }
    EXPECT_EQ(min, (QList<double>{2, 3, 1})) << "the empty Index first, then by Index";
    // The rows have record numbers 1, 2 and 3 as seeded. Record 2 has no Index, so it sorts first
    // and shows its number 2 as SortOrder, and the others show their Index, 1 and 5. The shown
    // values need not rise.
    EXPECT_EQ(sort, (QList<double>{2, 1, 5})) << "SortOrder is Index, or the record number";

    const QString plain = project("Plain");
    // This table has neither Index nor SortOrder, so MinValue is all that is left to order by
    // within the table.
    test::ExecSql(plain, QStringList{"DROP TABLE \"tMinMaxColor\"",
                          "CREATE TABLE \"tMinMaxColor\" (id INTEGER PRIMARY KEY, ProjectTablesId INTEGER, "
                          "MinValue REAL, MaxValue REAL, Color INTEGER, ShowLabel BOOLEAN)"});
    const int pid = registerTable(plain, M::mttMinMaxColor, "Fill");
    seed(plain, M::mttMinMaxColor, pid, {{{"MinValue", 9}}, {{"MinValue", 4}}});
    TDbConnection conn2(test::SqliteText(plain));
    auto neither = open(conn2, M::mttMinMaxColor, "Fill");
    EXPECT_EQ(neither->IndexFieldNames(), "ProjectTablesId;MinValue");
    TLookupDataSet &nd = *neither->DataSet();
    ASSERT_EQ(nd.RecordCount(), 2);
    EXPECT_EQ(nd.ValueAt(0, "MinValue").toDouble(), 4);
    // The row with MinValue 4 was seeded second, so it comes first but shows its record number 2.
    // The row with 9 follows with 1.
    EXPECT_EQ(nd.ValueAt(0, "SortOrder").toDouble(), 2);
    EXPECT_EQ(nd.ValueAt(1, "SortOrder").toDouble(), 1);
}

TEST_F(LookupTest, InsertedRowsTakeTheirDefaultsAndEmptyRowsAreDropped)
{
    const QString db = project();
    const int id = registerTable(db, M::mttMinMaxColor, "Fill");
    seed(db, M::mttMinMaxColor, id, {{{"SortOrder", 1}, {"MinValue", 0}, {"MaxValue", 1}}});
    TDbConnection conn(test::SqliteText(db));
    auto table = open(conn, M::mttMinMaxColor, "Fill");
    TLookupDataSet &ds = *table->DataSet();

    // A new row already holds its table id, a ShowLabel of true and the next SortOrder, here 2
    // after the seeded 1.
    ds.Insert();
    EXPECT_EQ(ds.Value("ProjectTablesId").toInt(), id);
    EXPECT_EQ(ds.Value("SortOrder").toInt(), 2);
    EXPECT_TRUE(ds.Value("ShowLabel").toBool());
    // Those defaults do not count as content. Post returns false for such a row and drops it
    // without a message, as the single window expected further down shows.
    EXPECT_FALSE(ds.Post()) << "a row with no values is not posted";
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tMinMaxColor"), 1);

    ds.Insert();
    ds.SetValue("MinValue", 5);
    // This row has a value but its SortOrder was cleared. It is refused with a message, which
    // calls the field Index, and the row does not stay in the data set.
    ds.SetValue("SortOrder", QVariant());
    EXPECT_FALSE(ds.Post());
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_TRUE(messages->Windows[0].MemoText.contains("The Index field cannot be empty."));
    EXPECT_EQ(ds.RecordCount(), 1);

    ds.Insert();
    ds.SetValue("MinValue", 5);
    ds.SetValue("MaxValue", 9);
    ASSERT_TRUE(ds.Post());
    // Post fetches the key that the database gave the row, so the row can be found again without
    // reloading the table.
    EXPECT_EQ(ds.Value("id").toInt(), count(db, "SELECT MAX(id) FROM tMinMaxColor")) << "the key of the insert";
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tMinMaxColor WHERE MinValue = 5 AND ProjectTablesId = " +
                            QString::number(id)),
              1);

    auto profile = open(conn, M::mttProfile, "Line");
    TLookupDataSet &pd = *profile->DataSet();
    pd.Insert();
    pd.SetValue("X1", 1);
    ASSERT_TRUE(pd.Post());
    // The second Insert on a profile does nothing: the data set stays in browse state and keeps
    // its one row. Code that inserts has to check the state before it sets values.
    pd.Insert();
    EXPECT_EQ(pd.State(), TDataSetState::dsBrowse) << "a profile holds one row";
    EXPECT_EQ(pd.RecordCount(), 1);
}

TEST_F(LookupTest, ColourAndSizeLookups)
{
    const QString db = project();
    const int fill = registerTable(db, M::mttMinMaxColor, "Fill");
    // The two ranges overlap from 5 to 10, so a value such as 7 fits both rows and shows which one
    // a lookup prefers.
    seed(db, M::mttMinMaxColor, fill,
         {{{"SortOrder", 1}, {"MinValue", 0}, {"MaxValue", 10}, {"Color", 255}},
          {{"SortOrder", 2}, {"MinValue", 5}, {"MaxValue", 15}, {"Color", 65280}}});
    const int scale = registerTable(db, M::mttBargraphScale, "Scale");
    seed(db, M::mttBargraphScale, scale,
         {{{"SortOrder", 1}, {"MinValue", 0}, {"MaxValue", 10}, {"DisplaySize", 2}},
          {{"SortOrder", 2}, {"MinValue", 5}, {"MaxValue", 15}, {"DisplaySize", 3}}});
    TDbConnection conn(test::SqliteText(db));
    TMinMaxColor colors;
    // The lookups work once the definition is loaded, without a call to Open.
    colors.LoadTableDefinition("Fill", &conn);
    bool defined = false;
    // The value 7 takes the colour of the second row, 2 fits the first alone, and 20 fits none. In
    // that last case the result is white, and the flag alone tells it from a row that really is
    // white.
    EXPECT_EQ(colors.Color(7, defined), TColor(65280)) << "the later row wins";
    EXPECT_TRUE(defined);
    EXPECT_EQ(colors.Color(2, defined), TColor(255));
    EXPECT_EQ(colors.Color(20, defined), TColor(0xFFFFFF));
    EXPECT_FALSE(defined);

    TBargraphScale sizes;
    sizes.LoadTableDefinition("Scale", &conn);
    // Sizes choose the other way round: 7 gives 2 from the first row, where the colour lookup took
    // the second. With no match, as for -1, the size is 0 and there is no flag.
    EXPECT_EQ(sizes.Size(7), 2) << "the first row wins";
    EXPECT_EQ(sizes.Size(12), 3);
    EXPECT_EQ(sizes.Size(-1), 0);
}

TEST_F(LookupTest, LinesAndPatternsOfTheCurrentRow)
{
    const QString db = project();
    TDbConnection conn(test::SqliteText(db));
    auto table = open(conn, M::mttPolygons, "Areas");
    TLookupDataSet &ds = *table->DataSet();
    // SetLine and SetPattern write into the fields of the current row, so a row must be in edit
    // before they are called, and Post stores them with the rest.
    ds.Insert();
    ds.SetValue("Caption", "North");
    table->SetLine(MakeLType(255, 3, psDash, 0));
    table->SetPattern(MakePatternRec(7, 2.5, 0xFF00, 0x10, 2));
    ASSERT_TRUE(ds.Post());
    // A second table object reads the row back from the database, so the checks do not merely see
    // the values held by the first. First is needed because GetLine and GetPattern read the
    // current row.
    auto again = open(conn, M::mttPolygons, "Areas");
    again->DataSet()->First();
    const LType line = again->GetLine();
    EXPECT_EQ(line.Style, psDash);
    EXPECT_EQ(line.Width, 3);
    EXPECT_EQ(line.Color, TColor(255));
    EXPECT_EQ(again->GetPattern(), MakePatternRec(7, 2.5, 0xFF00, 0x10, 2));
    auto fill = open(conn, M::mttMinMaxColor, "F");
    // A colour fill table has no line columns, so setting a line throws instead of being ignored.
    EXPECT_THROW(fill->SetLine(LType()), Exception);
}

TEST_F(LookupTest, NamesAreValuesNeverSql)
{
    const QString db = project();
    const int quoted = registerTable(db, M::mttMinMaxColor, "O'Brien's Fill");
    // Pasted into a statement as text, this name would turn a condition into one that is true for
    // every row. Bound as a value it matches just its own table.
    const int sly = registerTable(db, M::mttMinMaxColor, "x' OR '1'='1");
    const int other = registerTable(db, M::mttMinMaxColor, "Other");
    // Each table gets one row whose MinValue is the table's id, so that a delete reaching too far
    // shows in the counts below.
    for (int id : {quoted, sly, other})
        seed(db, M::mttMinMaxColor, id, {{{"SortOrder", 1}, {"MinValue", id}}});
    TDbConnection conn(test::SqliteText(db));
    TMTableMaker maker(&conn);

    maker.RenameTable("MinMaxColor", "O'Brien's Fill", "O'Brien's Range");
    maker.RenameTable("MinMaxColor", "x' OR '1'='1", "Renamed");
    QStringList names;
    maker.GetTableList(M::mttMinMaxColor, names);
    names.sort();
    EXPECT_EQ(names, (QStringList{"O'Brien's Range", "Other", "Renamed"}));

    // DeleteTable removes the registry row and the rows that carry its id. Two of the three tables
    // go, and what remains must be the single row of Other.
    maker.DeleteTable("MinMaxColor", "Renamed");
    maker.DeleteTable("MinMaxColor", "O'Brien's Range");
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ProjectTables"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tMinMaxColor"), 1);
    EXPECT_EQ(count(db, "SELECT ProjectTablesId FROM tMinMaxColor"), other);
}

TEST_F(LookupTest, DeleteTableIsOneTransaction)
{
    const QString db = project();
    const int id = registerTable(db, M::mttMinMaxColor, "Fill");
    seed(db, M::mttMinMaxColor, id, {{{"SortOrder", 1}, {"MinValue", 1}}, {{"SortOrder", 2}, {"MinValue", 2}}});
    // The trigger lets the table's rows be deleted but refuses the registry row. The deleted rows
    // must then come back, or the registry would point to a table that has lost its content.
    test::ExecSql(db, QStringList{"CREATE TRIGGER keep BEFORE DELETE ON ProjectTables BEGIN SELECT RAISE(ABORT, 'kept'); END"});
    TDbConnection conn(test::SqliteText(db));
    EXPECT_THROW(TMTableMaker(&conn).DeleteTable("MinMaxColor", "Fill"), EDbError);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tMinMaxColor"), 2) << "the rows stay with their registry row";
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ProjectTables"), 1);
}

TEST_F(LookupTest, LoadingTakesAConstantNumberOfStatements)
{
    const QString db = project();
    // Both tables are registered beforehand, so no statement for registering a new name enters the
    // count.
    const int big = registerTable(db, M::mttXyz, "Big");
    const int small = registerTable(db, M::mttXyz, "Small");
    QList<QVariantMap> rows;
    for (int i = 0; i < 1000; ++i)
        rows.append({{"SortOrder", i + 1}, {"X", i}, {"Y", -i}, {"Z", i * 0.5}});
    seed(db, M::mttXyz, big, rows);
    // The small table holds the first three rows of the big one, so the two differ in nothing but
    // the number of rows.
    seed(db, M::mttXyz, small, rows.mid(0, 3));
    TDbConnection conn(test::SqliteText(db));
    const auto statements = [&](const QString &name) {
        // The difference of the two counts covers the whole load, both the definition and Open, on
        // a connection shared by both runs.
        const int before = conn.StatementCount();
        auto table = open(conn, M::mttXyz, name);
        return std::make_pair(conn.StatementCount() - before, table->DataSet()->RecordCount());
    };
    const auto [smallStatements, smallRows] = statements("Small");
    const auto [bigStatements, bigRows] = statements("Big");
    EXPECT_EQ(smallRows, 3);
    EXPECT_EQ(bigRows, 1000);
    // Equal counts for 3 and 1000 rows rule out a statement per row, and the limit of 4 keeps the
    // fixed part small as well.
    EXPECT_EQ(bigStatements, smallStatements);
    EXPECT_LE(bigStatements, 4);
}

TEST_F(LookupTest, ReadOnlyConnectionsReadButNeverWrite)
{
    const QString db = project();
    const int id = registerTable(db, M::mttMinMaxColor, "Fill");
    seed(db, M::mttMinMaxColor, id, {{{"SortOrder", 1}, {"MinValue", 1}, {"Color", 7}}});
    TDbConnection conn(test::SqliteText(db));
    // Set before the maker uses the connection. The seeding above and the counts below go through
    // connections of their own, which the setting does not touch.
    conn.SetReadOnly(true);
    QStringList log;
    conn.SetStatementLog(&log);
    TMTableMaker maker(&conn);
    QStringList names;
    maker.GetTableList(M::mttMinMaxColor, names);
    EXPECT_EQ(names, QStringList{"Fill"});
    auto table = open(conn, M::mttMinMaxColor, "Fill");
    EXPECT_EQ(table->DataSet()->RecordCount(), 1);

    auto fresh = TMTableMaker::CreateTable(M::mttMinMaxColor);
    // On a writable connection this name would be registered. Here that is not possible, so the
    // load reports a message and leaves no data set.
    fresh->LoadTableDefinition("Unregistered", &conn);
    EXPECT_EQ(fresh->DataSet(), nullptr);
    ASSERT_FALSE(messages->Seen.isEmpty());
    EXPECT_EQ(messages->Seen.last().Text, "Could not load table \"Unregistered\" (type \"MinMaxColor\")");
    // The log shows that no insert was even attempted, which is stricter than checking that the
    // database did not change.
    for (const QString &sql : log)
        EXPECT_FALSE(sql.contains("INSERT", Qt::CaseInsensitive)) << sql.toStdString();

    try {
        // Deleting and renaming are asked for outright, so they throw instead of passing quietly.
        // The table's row and its registry name must both be found unchanged afterwards.
        maker.DeleteTable("MinMaxColor", "Fill");
        ADD_FAILURE();
    } catch (const EDbError &e) {
        EXPECT_TRUE(e.Message().contains("reading only")) << e.Message().toStdString();
    }
    EXPECT_THROW(maker.RenameTable("MinMaxColor", "Fill", "Other"), EDbError);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tMinMaxColor"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ProjectTables WHERE TableName = 'Fill'"), 1);
}

} // namespace
} // namespace wm
