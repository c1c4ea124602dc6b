/*
 * Tests the lookups that a dictionary file answers about fields and tables, and the adding of user
 * columns to a project table. Dictionary copies the built LocFields.sqlite into the program data
 * folder before each test, and TDataDict finds it there. ExtraColumns opens a connection to a
 * freshly made SQLite project and lets TLcFieldsWr alter its tables. Questions and errors go to a
 * scripted message object: its Answers feed the code and its Seen list shows what was asked. The
 * last test checks generated text and needs no fixture.
 */
#include "projectdb/data_dictionary.h"
#include "projectdb/db_data_defs.h"

#include "foundation/dna.h"
#include "foundation/error_obj.h"
#include "platform/db_connection.h"
#include "terrafold_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace wm {
namespace {

// The location-fields database the build made, in the program data folder of the
// test's settings.
class Dictionary : public ::testing::Test {
protected:
    // QFile::copy refuses to overwrite, so a file already in the folder has to go first. If the
    // copy fails, the ASSERT ends SetUp and GoogleTest skips the test body. The bytes are read
    // after the copy, as the reference for the unchanged check.
    void SetUp() override
    {
        QDir().mkpath(settings->PrgData);
        file = settings->PrgData + QStringLiteral("LocFields.sqlite");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(WELMORA_BUILT_LOCFIELDS), file));
        before = test::ReadBytes(file);
    }
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    QString file;
    QByteArray before;
};

TEST_F(Dictionary, KnowsTheStandardFieldsAndTheKindOfEachTable)
{
    {
        // The inner scope destroys the dictionary before the file is compared at the end, so a
        // write made while closing would show as well.
        TDataDict dict;
        QString desc = QStringLiteral("stale");
        EXPECT_TRUE(dict.IsDnField(QStringLiteral("EASTING"), desc));
        EXPECT_FALSE(desc.isEmpty());
        for (const char *field : {"BhId", "Name", "Northing", "Elevation", "CollarElevation", "CollarOffset",
                                  "TotalDepth", "Comments", "dd_lon", "DD_LAT", "SymbolTypeId", "Color", "ShowOnMap",
                                  "Surveyed"})
            EXPECT_TRUE(dict.IsDnField(QLatin1String(field), desc)) << field;
        // A miss has to empty the description; text left there by the preceding hits must not
        // survive.
        EXPECT_FALSE(dict.IsDnField(QStringLiteral("Driller"), desc)) << "a column the user added";
        EXPECT_TRUE(desc.isEmpty());

        // The names come in mixed case on purpose. Rows with mapped false have no kind to compare,
        // so their wrBase is just a filler.
        struct Case {
            const char *table;
            bool mapped;
            TWRData kind;
        } cases[] = {
            {"lithology", true, wrLithology},      {"stratigraphy", true, wrLithology}, {"Symbol", true, wrPtSymbol},
            {"Vector", true, wrTadpole},           {"PATTERN", true, wrFill},           {"Aquifer", true, wrWaterLevel},
            {"HydroStratigraphy", false, wrBase}, {"Location", false, wrBase},
        };
        for (const Case &c : cases) {
            // Reset for each row, so that the kind found for the previous table cannot satisfy the
            // check.
            TWRData kind = wrBase;
            EXPECT_EQ(dict.WrDataType(QLatin1String(c.table), kind), c.mapped) << c.table;
            if (c.mapped) {
                EXPECT_EQ(kind, c.kind) << c.table;
            }
        }
        EXPECT_EQ(TDataDict::WrDataTypeName(wrTmInterval), QStringLiteral("wrTmInterval"));
    }
    EXPECT_EQ(test::ReadBytes(file), before) << "the dictionary is only read";
}

TEST_F(Dictionary, ChoosesTheTableOfADataList)
{
    TDataDict dict;
    // One table for the kind: no question.
    EXPECT_EQ(dict.DnTablename(QStringLiteral("Gamma"), wrPoint), QStringLiteral("Point"));
    // QString() is a null string, but Qt compares it equal to an empty one, so both forms of "no
    // table" pass.
    EXPECT_EQ(dict.DnTablename(QStringLiteral("Notes"), wrNote), QString()) << "no table holds the kind";
    EXPECT_EQ(dict.DnTablename(QStringLiteral("Stratigraphy"), wrLithology), QStringLiteral("Stratigraphy"));
    // The result carries the table's own spelling, not that of the data list.
    EXPECT_EQ(dict.DnTablename(QStringLiteral("LITHOLOGY"), wrLithology), QStringLiteral("Lithology"));
    EXPECT_TRUE(messages->Seen.isEmpty());

    // A name that does not decide: the user chooses, Lithology preselected.
    messages->Answers = {{mrOk, false, 2}};
    // The scripted answer is button 2. With two candidate tables the buttons are 0 Lithology, 1
    // Stratigraphy and 2 Skip, and Skip gives an empty table name.
    EXPECT_EQ(dict.DnTablename(QStringLiteral("LithLog"), wrLithology), QString()) << "Skip";
    ASSERT_EQ(messages->Seen.size(), 1);
    // A reference into Seen: it has to be used up before the next question is appended, since
    // growing the list may move its elements.
    const TMessageRequest &asked = messages->Seen[0];
    EXPECT_EQ(asked.Caption, QStringLiteral("Select Where to Save Data"));
    EXPECT_EQ(asked.Title, QStringLiteral("Select a Database Table for: LithLog"));
    EXPECT_EQ(asked.Text, QStringLiteral("There are more than one Database tables that this datasheet \"LithLog\" can "
                                         "be saved to, please choose which table to use:"));
    EXPECT_EQ(asked.CustomButtons,
              (QStringList{"Lithology\nSave the data to the Lithology table",
                           "Stratigraphy\nSave the data to the Stratigraphy table",
                           "Skip\nSkip 'LithLog', do not save this data to a table."}));
    EXPECT_EQ(asked.DefaultButton, 0);
    EXPECT_EQ(asked.UnansweredButton, 2) << "nobody there skips the list";

    // Button 1 is Stratigraphy. The default for "Units" is 2, so the result shows that the answer
    // counts and not the preselection.
    messages->Answers = {{mrOk, false, 1}};
    EXPECT_EQ(dict.DnTablename(QStringLiteral("Units"), wrLithology), QStringLiteral("Stratigraphy"));
    EXPECT_EQ(messages->Seen[1].DefaultButton, 2) << "nothing preselected";
    // The single scripted answer was used for "Units", so this question falls back to its
    // UnansweredButton, 2, which skips the list.
    EXPECT_EQ(dict.DnTablename(QStringLiteral("Strat'2"), wrLithology), QString()) << "unanswered";
    EXPECT_EQ(messages->Seen[2].DefaultButton, 1);
    // The apostrophe in the list name is doubled inside the quoted text: Strat'2 appears as
    // 'Strat''2'.
    EXPECT_TRUE(messages->Seen[2].CustomButtons.last().contains(QStringLiteral("'Strat''2'")));
}

TEST_F(Dictionary, AMissingDictionaryRaisesTheDatabaseError)
{
    // Removed before the dictionary object exists, so neither its constructor nor its first lookup
    // can find the file.
    QFile::remove(file);
    TDataDict dict;
    QString desc;
    EXPECT_THROW(dict.IsDnField(QStringLiteral("Name"), desc), EDbError);
    EXPECT_FALSE(QFile::exists(file)) << "no empty database is made in its place";
}

// A connection to the database of a new project with the default layout. The same empty layout
// goes to both helpers, so that the path asked for is the path that was made.
class ExtraColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString folder = test::MakeTerrafoldProject(dir.path(), {});
        conn = std::make_unique<TDbConnection>(QStringLiteral("DriverId=SQLite;Database=") +
                                               test::ProjectDatabaseFile(folder, {}));
    }
    QStringList Columns(const QString &table)
    {
        QStringList names;
        for (const TDbColumn &column : conn->Columns(table))
            names.append(column.Name);
        return names;
    }
    // Declared before conn and so destroyed after it: the connection is closed before the folder
    // is deleted.
    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    std::unique_ptr<TDbConnection> conn;
};

TEST_F(ExtraColumns, OnlyMissingColumnsAreAddedInOneTransaction)
{
    TLcFieldsWr fields;
    fields.Add({QStringLiteral("driller"), QString(), TLocFieldType::lfString, 40});
    fields.Add({QStringLiteral("Easting"), QString(), TLocFieldType::lfFloat});
    // StatementCount runs on over the connection's life, so the test compares differences.
    const int before = conn->StatementCount();
    EXPECT_FALSE(fields.AddFieldsToDB(*conn, QStringLiteral("Location"))) << "present in another case";
    EXPECT_EQ(conn->StatementCount() - before, 1) << "only the probe ran, no transaction";

    // The two earlier fields stay in the list. The next call has to pass over them and add just
    // these three.
    fields.Add({QStringLiteral("Permit"), QStringLiteral("Permit number"), TLocFieldType::lfString, 80});
    fields.Add({QStringLiteral("Yield"), QString(), TLocFieldType::lfFloat});
    fields.Add({QStringLiteral("Wells"), QString(), TLocFieldType::lfInteger});
    EXPECT_TRUE(fields.AddFieldsToDB(*conn, QStringLiteral("Location")));
    const QList<TDbColumn> columns = conn->Columns(QStringLiteral("Location"));
    ASSERT_GE(columns.size(), 3);
    // New columns go to the end of the table in the order they were added to the list: Permit is
    // third from last, then Yield, then Wells.
    const TDbColumn &permit = columns[columns.size() - 3];
    EXPECT_EQ(permit.Name, QStringLiteral("Permit"));
    EXPECT_EQ(permit.TypeName, QStringLiteral("NVARCHAR (80)"));
    EXPECT_EQ(permit.Size, 80);
    EXPECT_EQ(columns.last().Name, QStringLiteral("Wells"));
    EXPECT_FALSE(conn->InTransaction());
}

TEST_F(ExtraColumns, AFailingColumnUndoesTheOthersAndIsReportedOnce)
{
    const QStringList before = Columns(QStringLiteral("Lithology"));
    TLcFieldsWr fields;
    fields.Add({QStringLiteral("LineNote"), QString(), TLocFieldType::lfString, 20});
    // Missing from the table, but the database refuses it the second time.
    fields.Add({QStringLiteral("LINENOTE"), QString(), TLocFieldType::lfInteger});
    // Neither name is in the table beforehand, so both pass the check for missing columns. SQLite
    // ignores case in column names and rejects LINENOTE once LineNote exists, which has to undo
    // the first addition too.
    EXPECT_FALSE(fields.AddFieldsToDB(*conn, QStringLiteral("Lithology")));
    EXPECT_EQ(Columns(QStringLiteral("Lithology")), before) << "LineNote was rolled back";
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(messages->Seen[0].Text.startsWith(QStringLiteral("Error adding fields to 'Lithology'\r\n")))
        << messages->Seen[0].Text.toStdString();

    // With the job's error reporter set, the failure goes there instead.
    QTemporaryDir logs;
    {
        TErrorObjHolder holder(logs.filePath(QStringLiteral("err.tab")), logs.filePath(QStringLiteral("ImportError.log")));
        // With the dialog suppressed, the failure adds no message, so Seen still holds one entry
        // below.
        holder.Reporter().SetSuppressDlg(true);
        EXPECT_FALSE(fields.AddFieldsToDB(*conn, QStringLiteral("Lithology")));
    }
    EXPECT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(Columns(QStringLiteral("Lithology")), before);

    // A table that does not exist raises the error to the caller, unlike a refused column, which
    // is reported and returns false.
    EXPECT_THROW(fields.AddFieldsToDB(*conn, QStringLiteral("NoSuchTable")), EDbError);
}

TEST(ExtraColumnTypes, TheTypeTextFollowsTheSystem)
{
    const TLcFieldWr text{QStringLiteral("Permit"), QString(), TLocFieldType::lfString, 80};
    EXPECT_EQ(ColumnTypeText(text, true), QStringLiteral("TEXT (80) NULL"));
    EXPECT_EQ(ColumnTypeText(text, false), QStringLiteral("NVARCHAR (80) NULL"));
    // The space after NULL belongs to the expected text of the integer type.
    EXPECT_EQ(ColumnTypeText({QStringLiteral("N"), QString(), TLocFieldType::lfInteger}, true),
              QStringLiteral("INTEGER NULL "));
    EXPECT_EQ(ColumnTypeText({QStringLiteral("F"), QString(), TLocFieldType::lfFloat}, false), QStringLiteral("FLOAT NULL"));
    // A boolean field has no column type here and raises an exception instead of getting a
    // substitute.
    EXPECT_THROW(ColumnTypeText({QStringLiteral("B"), QString(), TLocFieldType::lfBoolean}, false), Exception);
    // Nothing is reachable behind these parameters, so FirstRowSql has to build its text without
    // opening a database.
    TDbConnection access(QStringLiteral("DriverId=MSAcc;Database=/p/p.mdb"));
    TDbConnection server(QStringLiteral("DriverId=MSSQL;Server=h;Database=w"));
    EXPECT_EQ(access.FirstRowSql(QStringLiteral("Location")), QStringLiteral("SELECT TOP 1 * FROM [Location]"));
    EXPECT_EQ(server.FirstRowSql(QStringLiteral("Location")), QStringLiteral("SELECT TOP 1 * FROM [Location]"));
}

} // namespace
} // namespace wm
