/*
 * Exercises the database layer against real SQLite files in temporary folders, and checks at
 * string level what it would send to SQL Server and Access. Most tests share a fixture that opens
 * a fresh file with one Item table, then drive commands, cursors, transactions and schema queries
 * through that connection. Statement text carries {id ...} marks, which the connection turns into
 * names quoted for its system, and :Name placeholders, whose values are bound separately. The
 * server catalogue test instead redirects connection opening to a local file and must put the
 * earlier hook back when done.
 */
#include "platform/db_connection.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QTemporaryDir>

namespace wm {
namespace {

// GoogleTest builds a new fixture for each test, so keys start at 1 and no rows carry over from
// one test to another.
class DbLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("t.sqlite"));
        // A zero-length file is a valid empty SQLite database, so the connection finds an existing
        // file to open.
        test::WriteBytes(path, QByteArray());
        conn = std::make_unique<TDbConnection>(QStringLiteral("DriverId=SQLite;Database=") + path);
        // The declared types matter to later tests: the size in NVARCHAR (80) is read back by the
        // column test, and DATETIME accepts both numbers and text in SQLite.
        conn->Execute(QStringLiteral("CREATE TABLE {id Item} ({id ItemId} INTEGER PRIMARY KEY, {id Name} NVARCHAR "
                                     "(80), {id Note} TEXT, {id Depth} REAL, {id Taken} DATETIME)"));
    }
    // Counts through Quote, so a table name with special characters would work too. The chained
    // value(0) calls fall back to a default, which makes a result without rows read as 0.
    int count(const QString &table = QStringLiteral("Item"))
    {
        return conn->Select(QStringLiteral("SELECT COUNT(*) FROM ") + conn->Quote(table)).Rows.value(0).value(0).toInt();
    }
    // Members are destroyed in reverse order, so conn goes first and the folder is removed only
    // after the connection to the file inside it is gone.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TDbConnection> conn;
};

TEST_F(DbLayer, APreparedInsertRunsManyTimesAndTheCursorGivesTypedValues)
{
    // One command is prepared once and run three times with new bindings, giving depths 0, 1.5 and
    // 3.0. ItemId is left out, so SQLite assigns the keys that ExecuteInsert returns.
    TDbCommand insert(*conn, QStringLiteral("INSERT INTO {id Item} ({id Name}, {id Depth}) VALUES (:Name, :Depth)"));
    QList<qlonglong> keys;
    for (int i = 0; i < 3; ++i) {
        insert.Bind(QStringLiteral("Name"), QStringLiteral("n%1").arg(i));
        insert.Bind(QStringLiteral("Depth"), 1.5 * i);
        keys.append(insert.ExecuteInsert().toLongLong());
    }
    EXPECT_EQ(keys, (QList<qlonglong>{1, 2, 3}));
    // The one-call form continues the same key sequence. This fourth row has no Depth, and its
    // NULL keeps it out of both comparisons below.
    EXPECT_EQ(conn->InsertReturningKey(QStringLiteral("INSERT INTO {id Item} ({id Name}) VALUES (:Name)"),
                                       {{QStringLiteral("Name"), QStringLiteral("x")}})
                  .toLongLong(),
              4);

    // Only n1 (1.5) and n2 (3.0) lie above 1.0, and the ORDER BY fixes which comes first. Columns
    // can be read by name, whatever the case of the letters, or by zero-based position.
    TDbCursor cursor(*conn, QStringLiteral("SELECT {id Name}, {id Depth}, {id Note} FROM {id Item} WHERE {id Depth} "
                                           "> :Min ORDER BY {id ItemId}"),
                     {{QStringLiteral("Min"), 1.0}});
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.Value(QStringLiteral("name")).toString(), QStringLiteral("n1"));
    EXPECT_EQ(cursor.Value(1).typeId(), QMetaType::Double) << "numbers are not parsed back from text";
    EXPECT_TRUE(cursor.Value(2).isNull());
    ASSERT_TRUE(cursor.Next());
    EXPECT_DOUBLE_EQ(cursor.Value(1).toDouble(), 3.0);
    EXPECT_FALSE(cursor.Next());
    // Asking again after the end must stay false, not restart the cursor or throw.
    EXPECT_FALSE(cursor.Next());

    // Depths 0 and 1.5 are below 2.0, so two rows change. 3.0 is too large, and NULL < 2.0 is not
    // true.
    EXPECT_EQ(conn->Execute(QStringLiteral("UPDATE {id Item} SET {id Note} = :Note WHERE {id Depth} < :Max"),
                            {{QStringLiteral("Note"), QStringLiteral("shallow")}, {QStringLiteral("Max"), 2.0}}),
              2)
        << "rows affected";
}

TEST_F(DbLayer, ATransactionGuardRollsBackUnlessCommitted)
{
    {
        TDbTransaction guard(*conn);
        conn->Execute(QStringLiteral("INSERT INTO {id Item} ({id Name}) VALUES (:N)"), {{QStringLiteral("N"), 1}});
        EXPECT_TRUE(conn->InTransaction());
    }
    // The guard left its scope without Commit, so its destructor has rolled the insert back and
    // closed the transaction.
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(count(), 0);
    {
        TDbTransaction guard(*conn);
        conn->Execute(QStringLiteral("INSERT INTO {id Item} ({id Name}) VALUES (:N)"), {{QStringLiteral("N"), 1}});
        guard.Commit();
    }
    EXPECT_EQ(count(), 1);
    // An error inside the guard undoes what came before it.
    try {
        TDbTransaction guard(*conn);
        conn->Execute(QStringLiteral("INSERT INTO {id Item} ({id Name}) VALUES (:N)"), {{QStringLiteral("N"), 2}});
        // The table does not exist, so this throws. Unwinding destroys the guard before the catch
        // block runs, which takes the row inserted just above with it; the count stays at 1.
        conn->Execute(QStringLiteral("INSERT INTO {id Nowhere} ({id Name}) VALUES (:N)"), {{QStringLiteral("N"), 3}});
        guard.Commit();
        ADD_FAILURE() << "the second insert should fail";
    } catch (const EDbError &e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(DbLayer, TheCounterCountsEveryStatementRun)
{
    // The starting value is taken here because the fixture's CREATE TABLE has already run on this
    // connection, so the test compares differences only.
    const int before = conn->StatementCount();
    TDbCommand insert(*conn, QStringLiteral("INSERT INTO {id Item} ({id Name}) VALUES (:N)"));
    EXPECT_EQ(conn->StatementCount(), before) << "preparing runs nothing";
    insert.Bind(QStringLiteral("N"), 1);
    insert.Execute();
    insert.Execute();
    conn->Select(QStringLiteral("SELECT * FROM {id Item}"));
    // Two runs of the same prepared command count as two, and the Select adds the third.
    EXPECT_EQ(conn->StatementCount(), before + 3);
}

TEST_F(DbLayer, ColumnsReportTheSizeOfTextColumns)
{
    // Columns come back in the order of the CREATE TABLE. TypeName keeps the declared text,
    // including the space before the bracket, and Size is the number inside it, or -1 when there
    // is none.
    const QList<TDbColumn> columns = conn->Columns(QStringLiteral("Item"));
    ASSERT_EQ(columns.size(), 5);
    EXPECT_EQ(columns[1].Name, QStringLiteral("Name"));
    EXPECT_EQ(columns[1].TypeName, QStringLiteral("NVARCHAR (80)"));
    EXPECT_EQ(columns[1].Size, 80);
    EXPECT_EQ(columns[2].Size, -1) << "TEXT without a size has none";
    EXPECT_EQ(columns[3].Size, -1);
}

TEST_F(DbLayer, DateTimesReadFromDayNumbersOrTextAndWriteAsText)
{
    // Day numbers count from 1899-12-30, so 44999 is 14 March 2023 and the .5 is noon. For
    // negative numbers the whole part moves the date and the fraction still counts forward: -1.25
    // is one day back, 29 December, then a quarter of a day on, 06:00. Plain subtraction would
    // give 18:00 on the 28th.
    const QDateTime noon(QDate(2023, 3, 14), QTime(12, 0), Qt::UTC);
    struct Case {
        QVariant stored;
        QDateTime expected; // invalid: no date
    } cases[] = {
        {44999.5, noon},
        {QStringLiteral("2023-03-14 12:00:00"), noon},
        {QStringLiteral("2023-03-14T12:00:00"), noon},
        {QStringLiteral("2023-03-14"), QDateTime(QDate(2023, 3, 14), QTime(0, 0), Qt::UTC)},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)},
        {QVariant(QMetaType(QMetaType::Double)), QDateTime()},
        {QStringLiteral("soon"), QDateTime()},
    };
    int id = 0;
    for (const Case &c : cases) {
        // Each case gets its own row, keyed by the id raised here, and the cursor below reads back
        // that same row. The value passes through the database, so what is tested is the form
        // SQLite returns.
        conn->Execute(QStringLiteral("INSERT INTO {id Item} ({id ItemId}, {id Taken}) VALUES (:Id, :Taken)"),
                      {{QStringLiteral("Id"), ++id}, {QStringLiteral("Taken"), c.stored}});
        TDbCursor cursor(*conn, QStringLiteral("SELECT {id Taken} FROM {id Item} WHERE {id ItemId} = :Id"),
                         {{QStringLiteral("Id"), id}});
        ASSERT_TRUE(cursor.Next());
        const QDateTime read = DbDateTime(cursor.Value(0));
        // Validity is compared first, because the null and the text "soon" must give an invalid
        // date, for which there is no time to compare.
        EXPECT_EQ(read.isValid(), c.expected.isValid()) << c.stored.toString().toStdString();
        if (c.expected.isValid()) {
            EXPECT_EQ(read, c.expected) << c.stored.toString().toStdString();
        }
    }
    // The way back: noon gives the same day number as the first case. When writing, SQLite gets
    // text with a space between date and time, an invalid date becomes null, and SQL Server keeps
    // a real date-time value.
    EXPECT_DOUBLE_EQ(DateTimeToOleDate(noon), 44999.5);
    EXPECT_EQ(conn->DateTimeValue(noon), QVariant(QStringLiteral("2023-03-14 12:00:00")));
    EXPECT_TRUE(conn->DateTimeValue(QDateTime()).isNull());
    TDbConnection server(QStringLiteral("DriverId=MSSQL;Server=h;Database=w"));
    EXPECT_EQ(server.DateTimeValue(noon).typeId(), QMetaType::QDateTime);
}

TEST_F(DbLayer, AReadOnlyConnectionRefusesWritesAndLeavesTheFileAsItWas)
{
    conn->Execute(QStringLiteral("INSERT INTO {id Item} ({id Name}) VALUES (:N)"), {{QStringLiteral("N"), 1}});
    // The fixture's connection is closed before the snapshot, so it holds nothing open on the file
    // while the bytes are compared.
    conn->Close();
    const QByteArray before = test::ReadBytes(path);
    TDbConnection reader(QStringLiteral("DriverId=SQLite;Database=") + path);
    reader.SetReadOnly(true);
    EXPECT_TRUE(reader.ReadOnly());
    // Reading must still work: the one row inserted above is visible through the read-only
    // connection.
    EXPECT_EQ(reader.Select(QStringLiteral("SELECT * FROM {id Item}")).Rows.size(), 1);
    EXPECT_THROW(reader.Execute(QStringLiteral("DELETE FROM {id Item}")), EDbError);
    reader.Close();
    EXPECT_EQ(test::ReadBytes(path), before);
    // An Access connection is read-only from the start, without SetReadOnly. The setting belongs
    // to one connection: conn names the same file as reader and still reports false.
    EXPECT_TRUE(TDbConnection(QStringLiteral("DriverId=MSAcc;Database=x.mdb")).ReadOnly());
    EXPECT_FALSE(conn->ReadOnly());
}

TEST_F(DbLayer, AnyNameIsQuotedSafelyAsTableAndColumn)
{
    conn->Execute(QStringLiteral("INSERT INTO {id Item} ({id Name}) VALUES (:N)"), {{QStringLiteral("N"), 1}});
    conn->Execute(QStringLiteral("CREATE TABLE {id Location} ({id Name} TEXT)"));
    // The list covers quotes inside and at the end of a name, dots, brackets, a name that would
    // drop Location if its quotes were not escaped, and a closing brace, the character that ends
    // an {id ...} mark.
    const QStringList names = {QStringLiteral("a\"b"), QStringLiteral("a.b"), QStringLiteral("x[1]"),
                               QStringLiteral("ab\""), QStringLiteral("\"evil\" ; DROP TABLE Location --"),
                               QStringLiteral("a}b")};
    for (const QString &name : names) {
        const std::string what = name.toStdString();
        // The quoted text is used for both the table and its only column, so one pass checks
        // creating, listing, describing, inserting, reading and dropping under that name.
        const QString q = conn->Quote(name);
        conn->Execute(QStringLiteral("CREATE TABLE %1 (%2 TEXT)").arg(q, q));
        EXPECT_TRUE(conn->Tables().contains(name)) << what;
        EXPECT_EQ(conn->Columns(name).value(0).Name, name) << what;
        conn->Execute(QStringLiteral("INSERT INTO %1 (%1) VALUES (:V)").arg(q), {{QStringLiteral("V"), name}});
        EXPECT_EQ(conn->Select(QStringLiteral("SELECT %1 FROM %1").arg(q)).Rows.value(0).value(0), name) << what;
        conn->Execute(QStringLiteral("DROP TABLE %1").arg(q));
        EXPECT_FALSE(conn->Tables().contains(name)) << what;
    }
    // Only Item and Location remain. Location surviving shows that the DROP TABLE inside one of
    // the names was never run as a statement.
    EXPECT_EQ(conn->Tables().size(), 2);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(conn->Tables().contains(QStringLiteral("Location")));

    // The quoting of the other systems, at string level (no server here).
    struct Case {
        TDbSystem system;
        QString name;
        QString quoted; // empty: refused
    } cases[] = {
        {TDbSystem::SQLite, "a\"b", "\"a\"\"b\""},
        {TDbSystem::SqlServer, "x[1]", "[x[1]]]"},
        {TDbSystem::SqlServer, "a.b", "[a.b]"},
        {TDbSystem::Access, "a.b", "[a.b]"},
        {TDbSystem::Access, "x[1]", ""},
        {TDbSystem::SQLite, "tab\there", ""},
        {TDbSystem::SqlServer, "line\nbreak", ""},
        {TDbSystem::SQLite, "", ""},
    };
    // SQL Server doubles a closing bracket, so x[1] becomes [x[1]]], the last bracket being the
    // outer one. For Access the same name is refused, as are control characters and the empty
    // name. A refusal is an EDbError whose message mentions the name.
    for (const Case &c : cases) {
        if (c.quoted.isEmpty()) {
            try {
                QuoteIdentifierFor(c.system, c.name);
                ADD_FAILURE() << c.name.toStdString() << " should be refused";
            } catch (const EDbError &e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("name"))) << e.Message().toStdString();
            }
        } else {
            EXPECT_EQ(QuoteIdentifierFor(c.system, c.name), c.quoted);
        }
    }
}

TEST_F(DbLayer, NoValueIsPastedIntoStatementText)
{
    QStringList log;
    // The connection writes the text of each statement into this local list, which the checks
    // below then search.
    conn->SetStatementLog(&log);
    // The quote, semicolon and comment dashes would break out of a string literal if the value
    // were put into the SQL.
    const QString secret = QStringLiteral("Sandstone'; --");
    const QVariant key = conn->InsertReturningKey(
        QStringLiteral("INSERT INTO {id Item} ({id Name}, {id Depth}) VALUES (:Name, :Depth)"),
        {{QStringLiteral("Name"), secret}, {QStringLiteral("Depth"), 987.25}});
    conn->Select(QStringLiteral("SELECT * FROM {id Item} WHERE {id ItemId} = :Id"), {{QStringLiteral("Id"), key}});
    // One entry for the insert with its key and one for the select. The final Select runs after
    // the loop, and shows that the value was stored unchanged.
    ASSERT_EQ(log.size(), 2);
    for (const QString &text : log) {
        EXPECT_FALSE(text.contains(QStringLiteral("Sandstone"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("987"))) << text.toStdString();
    }
    EXPECT_EQ(conn->Select(QStringLiteral("SELECT {id Name} FROM {id Item}")).Rows.value(0).value(0), secret);
}

TEST_F(DbLayer, TheSystemDecidesTheFewTextsThatDiffer)
{
    // SQLite limits rows at the end of the statement, while Access and SQL Server do it with TOP
    // after SELECT.
    EXPECT_EQ(conn->FirstRowSql(QStringLiteral("Location")), QStringLiteral("SELECT * FROM \"Location\" LIMIT 1"));
    TDbConnection access(QStringLiteral("DriverId=MSAcc;Database=/x/p.mdb"));
    TDbConnection server(QStringLiteral("DriverId=MSSQL;Server=h;Database=w"));
    EXPECT_EQ(access.FirstRowSql(QStringLiteral("Location")), QStringLiteral("SELECT TOP 1 * FROM [Location]"));
    // Expand handles two marks: {id ...} becomes a bracketed name for SQL Server, and {s ...} a
    // string literal with its inner quote doubled.
    EXPECT_EQ(server.Expand(QStringLiteral("SELECT {id SchemaVer} FROM {id ddTable} WHERE {id TableName} = {s It's}")),
              QStringLiteral("SELECT [SchemaVer] FROM [ddTable] WHERE [TableName] = 'It''s'"));
    EXPECT_FALSE(server.IsOpen()) << "quoting needs no connection";

    // The ODBC connection strings, at string level (no server here).
    struct Case {
        QString params;
        QString odbc;
    } cases[] = {
        {"DriverId=MSSQL;Server=HOST\\SQL;Database=Wells;OSAuthent=Yes",
         "DRIVER={FreeTDS};SERVER=HOST\\SQL;DATABASE=Wells;Trusted_Connection=Yes;"},
        {"DriverId=MSSQL;Server=h;Database=a}b;User_Name=geo;Password={ro;ck}",
         "DRIVER={FreeTDS};SERVER=h;DATABASE={a}}b};UID=geo;PWD={ro;ck};"},
        {"DriverId=MSSQL;Server=h;Database=w;User_Name=geo;Password=rock;OSAuthent=Yes",
         "DRIVER={FreeTDS};SERVER=h;DATABASE=w;Trusted_Connection=Yes;"},
        {"DriverId=MSAcc;Database=/p/Quarry.mdb", "DRIVER={MDBTools};DBQ=/p/Quarry.mdb;"},
        {"DriverId=SQLite;Database=/p/Quarry.sqlite", ""},
    };
    // Braces around a value in the parameters are only quoting: {ro;ck} is read as ro;ck and
    // braced again because of the semicolon. A closing brace inside a value is doubled, so a}b
    // becomes {a}}b}. With OSAuthent=Yes the user and password are left out, and SQLite gives an
    // empty string because it does not go through ODBC.
    for (const Case &c : cases)
        EXPECT_EQ(OdbcConnectString(ConnectionParams(c.params)), c.odbc) << c.params.toStdString();
}

TEST(ServerTables, AServerProjectListsTheTablesOfTheFirstSchemaOfItsOwn)
{
    // The stand-in for the server carries the catalogue views as an attached
    // database named INFORMATION_SCHEMA.
    QTemporaryDir dir;
    const QString stand = dir.filePath(QStringLiteral("stand.sqlite"));
    test::WriteBytes(stand, QByteArray());
    // While this hook is set, connections open the stand file whatever their parameters say. The
    // lambda holds a reference to stand, so stand must outlive its use; the previous hook is kept
    // for restoring at the end.
    const TDbOpenSeam saved = SetDbOpenSeam([&stand](const QStringList &) { return stand; });
    {
        TDbConnection setup(QStringLiteral("DriverId=MSSQL;Server=h;Database=Wells;OSAuthent=Yes"));
        // SQLite creates the attached file if it is missing. The tables made in it stay on disk,
        // but the attachment lasts only as long as this connection.
        setup.Execute(QStringLiteral("ATTACH DATABASE :File AS {id INFORMATION_SCHEMA}"),
                      {{QStringLiteral("File"), dir.filePath(QStringLiteral("info.sqlite"))}});
        setup.Execute(QStringLiteral("CREATE TABLE {id INFORMATION_SCHEMA}.{id SCHEMATA} ({id CATALOG_NAME} TEXT, "
                                     "{id SCHEMA_NAME} TEXT)"));
        setup.Execute(QStringLiteral("CREATE TABLE {id INFORMATION_SCHEMA}.{id TABLES} ({id TABLE_CATALOG} TEXT, "
                                     "{id TABLE_SCHEMA} TEXT, {id TABLE_NAME} TEXT)"));
        TDbCommand schema(setup, QStringLiteral("INSERT INTO {id INFORMATION_SCHEMA}.{id SCHEMATA} VALUES (:C, :S)"));
        // geo is inserted before dbo, so picking dbo shows that names are sorted. db_owner would
        // sort ahead of dbo, so it has to be skipped and not merely outranked.
        for (const char *name : {"sys", "db_owner", "guest", "INFORMATION_SCHEMA", "geo", "dbo"}) {
            schema.Bind(QStringLiteral("C"), QStringLiteral("Wells"));
            schema.Bind(QStringLiteral("S"), QLatin1String(name));
            schema.Execute();
        }
        TDbCommand table(setup,
                         QStringLiteral("INSERT INTO {id INFORMATION_SCHEMA}.{id TABLES} VALUES (:C, :S, :T)"));
        // For Wells only the two dbo rows count, and [Lithology] must come back without its
        // brackets. The others differ in schema or catalogue, and Point is there for the second
        // connection.
        const char *rows[][3] = {{"Wells", "dbo", "Location"}, {"Wells", "dbo", "[Lithology]"},
                                 {"Wells", "db_owner", "Hidden"}, {"Wells", "geo", "Elsewhere"},
                                 {"Other", "dbo", "NotOurs"},     {"Plain", "dbo", "Point"}};
        for (const auto &row : rows) {
            table.Bind(QStringLiteral("C"), QLatin1String(row[0]));
            table.Bind(QStringLiteral("S"), QLatin1String(row[1]));
            table.Bind(QStringLiteral("T"), QLatin1String(row[2]));
            table.Execute();
        }
        EXPECT_EQ(setup.ProjectTables(), (QStringList{"Location", "Lithology"}))
            << "dbo sorts before geo; the db_ roles and sys are passed over";
    }
    // A new connection has to attach the catalogue file again. SCHEMATA has no rows for Plain, so
    // no schema can be chosen from it and the lookup falls back to dbo.
    TDbConnection plain(QStringLiteral("DriverId=MSSQL;Server=h;Database=Plain;OSAuthent=Yes"));
    plain.Execute(QStringLiteral("ATTACH DATABASE :File AS {id INFORMATION_SCHEMA}"),
                  {{QStringLiteral("File"), dir.filePath(QStringLiteral("info.sqlite"))}});
    EXPECT_EQ(plain.ProjectTables(), QStringList{"Point"}) << "a catalogue without schemas of its own: dbo";
    SetDbOpenSeam(saved);
}

TEST(ConnectionText, AValueHoldingTheSeparatorComesBackWhole)
{
    // A password or a Linux folder may hold ";" (or braces).
    for (const QString &value : {QStringLiteral("rock"), QStringLiteral("ro;ck"), QStringLiteral("{x}"),
                                 QStringLiteral("a}b;c"), QStringLiteral(" padded "), QString()}) {
        // The Database path holds semicolons as well, so each round has at least one value that
        // must be quoted, even when the password is plain or empty.
        const QStringList params{QStringLiteral("DriverId=SQLite"), QStringLiteral("Password=") + value,
                                 QStringLiteral("Database=/p/Pit;2/Pit;2.sqlite")};
        const QString text = ConnectionTextOf(params);
        // Joining and splitting must be exact opposites: the password {x} keeps its own braces,
        // and the padded one keeps its spaces.
        EXPECT_EQ(ConnectionParams(text), params) << text.toStdString();
        TDbConnection conn(text);
        EXPECT_EQ(conn.Param(QStringLiteral("Password")), value) << text.toStdString();
        // Adding a parameter changes the connection text, so the password is read again to show
        // that it survived the rewrite.
        conn.SetParam(QStringLiteral("User_Name"), QStringLiteral("g;eo"));
        EXPECT_EQ(conn.Param(QStringLiteral("Password")), value) << conn.ConnectionText().toStdString();
        EXPECT_EQ(conn.Param(QStringLiteral("User_Name")), QStringLiteral("g;eo"));
    }
    // Unquoted text is read loosely: blank pieces and a trailing semicolon are dropped, and spaces
    // around names and values are trimmed.
    EXPECT_EQ(ConnectionParams(QStringLiteral("DriverId=SQLite; ;Database = /p/a.sqlite;")),
              (QStringList{"DriverId=SQLite", "Database=/p/a.sqlite"}));
}

TEST(DbDrivers, BothQtSqlDriversAreInstalled)
{
    // SQLite embedded; Access and SQL Server through unixODBC (scripts/install-deps.sh
    // registers the MDBTools and FreeTDS drivers).
    EXPECT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
    // This asks only whether Qt has its ODBC plugin; no connection is opened.
    EXPECT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")));
}

} // namespace
} // namespace wm
