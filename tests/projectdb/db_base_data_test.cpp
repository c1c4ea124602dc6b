/*
 * Tests how a project folder is turned into a database connection and what is then read from it. A
 * test lays out a folder with a helper, constructs TDBBaseData on it and checks the chosen
 * connection parameters, the messages shown and the bytes of the INI file. The constructor does
 * the locating and may ask questions, so scripted answers have to be in place before it runs; a
 * server is contacted later, at the first query. Server logins are played through a replaced open
 * function and a scripted login question, both global, which the ServerLogin fixture installs and
 * removes. Further tests cover versions, project information, the report and the service
 * registered for the lower layers.
 */
#include "projectdb/db_base_data.h"
#include "projectdb/projectdb_service.h"
#include "projectdb/db_login.h"
#include "foundation/log_file.h"
#include "foundation/us_ini_file.h"

#include "terrafold_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace wm {
namespace {

// Base for the tests on project folders. Projects of one test share a temporary folder, so a test
// that makes several gives them different names.
class ProjectDatabase : public ::testing::Test {
protected:
    QString Project(const test::TProjectLayout &layout) { return test::MakeTerrafoldProject(dir.path(), layout); }
    // Writes an INI file as UTF-8 into the project's System folder. Some tests call it for a
    // folder not made before, so they rely on WriteBytes to create the path.
    void WriteIni(const QString &folder, const QString &name, const QString &text)
    {
        test::WriteBytes(folder + QStringLiteral("/System/") + name, text.toUtf8());
    }
    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
};

TEST_F(ProjectDatabase, TheVersionComesFromTheProjectInformationAndAStoredMinusOneReadsZero)
{
    struct Case {
        int stored;
        int expected;
    } cases[] = {{14, 14}, {17, 17}, {-1, 0}};
    int n = 0;
    for (const Case &c : cases) {
        test::TProjectLayout layout;
        // Gives the folders P1, P2 and P3, so that no case meets the database of the one before.
        layout.Name = QStringLiteral("P%1").arg(++n);
        layout.Version = c.stored;
        const QString folder = Project(layout);
        TDBBaseData db(folder + QLatin1Char('/'));
        ASSERT_TRUE(db.Conn) << c.stored;
        EXPECT_EQ(db.Folder(), folder) << "the trailing separator is dropped";
        EXPECT_EQ(db.ProjName(), layout.Name);
        if (c.stored == -1) {
            // No project information table at all reads as version 0 too.
            EXPECT_EQ(db.DBVersion(), 0);
            continue;
        }
        EXPECT_EQ(db.DBVersion(), c.expected);
    }
}

TEST_F(ProjectDatabase, WithoutAnIniFileTheFolderIsSearchedAndNothingIsWritten)
{
    test::TProjectLayout layout;
    layout.WithIni = false;
    const QString folder = Project(layout);
    // Names of the files before the search. entryList sorts by name by default, so the two lists
    // can be compared directly; a new INI file would show as an extra entry.
    const QStringList before = QDir(folder + QStringLiteral("/System")).entryList(QDir::Files);
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    const QStringList params = ConnectionParams(db.ConnectionText());
    EXPECT_EQ(ConnectionParam(params, QStringLiteral("DriverId")), QStringLiteral("SQLite"));
    EXPECT_EQ(ConnectionParam(params, QStringLiteral("Database")), folder + QStringLiteral("/Quarry.sqlite"));
    // This parameter is expected for SQLite connections alone; the Access cases further down
    // require it to be empty.
    EXPECT_EQ(ConnectionParam(params, QStringLiteral("LockingMode")), QStringLiteral("Normal"));
    EXPECT_EQ(QDir(folder + QStringLiteral("/System")).entryList(QDir::Files), before);
}

TEST_F(ProjectDatabase, AFolderWithoutADatabaseHasNoConnectionAndVersionMinusOne)
{
    test::TProjectLayout layout;
    layout.WithIni = false;
    layout.WithDatabase = false;
    TDBBaseData db(Project(layout));
    EXPECT_FALSE(db.Conn);
    // -1 means that there is no database, while 0 means a database without project information.
    EXPECT_EQ(db.DBVersion(), -1);
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(ProjectDatabase, AFixedProjectFindsTheDatabaseNamedAfterTheFolderWithoutTouchingTheIni)
{
    test::TProjectLayout layout;
    layout.WithIni = false;
    const QString folder = Project(layout);
    // The INI names a path that does not exist, but Quarry.sdb still bears the folder's name, so
    // it is taken without a question. Only the extension differs.
    QFile::rename(folder + QStringLiteral("/Quarry.sqlite"), folder + QStringLiteral("/Quarry.sdb"));
    const QString ini = QStringLiteral("[CONNPARAMS]\r\nDriverId=SQLite\r\nDatabase=/nowhere/gone.sqlite\r\n");
    WriteIni(folder, QStringLiteral("Project.ini"), ini);
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    EXPECT_EQ(ConnectionParam(ConnectionParams(db.ConnectionText()), QStringLiteral("Database")),
              folder + QStringLiteral("/Quarry.sdb"));
    // Compared byte for byte, so rewriting the same entries in another layout would fail as well.
    EXPECT_EQ(test::ReadBytes(folder + QStringLiteral("/System/Project.ini")), ini.toUtf8());
}

TEST_F(ProjectDatabase, AFixedProjectWhoseDatabaseIsMissingAsksAndADeclineLeavesNoConnection)
{
    test::TProjectLayout layout;
    layout.WithIni = false;
    // The one database in the folder does not bear the project's name, which is what brings up the
    // question.
    layout.DatabaseFile = QStringLiteral("Other.sqlite");
    const QString folder = Project(layout);
    WriteIni(folder, QStringLiteral("Project.ini"),
             QStringLiteral("[CONNPARAMS]\r\nDriverId=SQLite\r\nDatabase=/x/Quarry.sqlite\r\n"));
    // The third value is the index of the button: 0 renames, 1 uses the found file and 2 cancels.
    messages->Answers.append({mrNone, false, 2});
    TDBBaseData fixed(folder);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Caption, QStringLiteral("Expected Database was not found"));
    EXPECT_EQ(messages->Seen[0].Title, QStringLiteral("Select how to handle the database for this project"));
    EXPECT_EQ(messages->Seen[0].Text,
              QStringLiteral("Terrafold is expecting the database to have the same name as the project folder "
                             "\"Quarry\", but it was not found in the project folder. However a database with a "
                             "different name was found \"Other.sqlite\". You may rename the found database or just "
                             "use it."));
    EXPECT_EQ(messages->Seen[0].CustomButtons,
              (QStringList{"Rename the database to reflect the project name", "Use the found database: \"Other.sqlite\"",
                           "Cancel"}));
    EXPECT_EQ(messages->Seen[0].DefaultButton, 0) << "renaming is preselected";
    EXPECT_FALSE(fixed.Conn) << "the question was declined";
    // Cancelling leaves the file under its old name, which the second half of the test needs.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Other.sqlite")));

    // Using the found database keeps its name and records it for the suite.
    messages->Answers.append({mrNone, false, 1});
    // The cancelled attempt recorded nothing, so the same folder asks again and takes the new
    // answer.
    TDBBaseData used(folder);
    ASSERT_TRUE(used.Conn);
    const QString other = folder + QStringLiteral("/Other.sqlite");
    EXPECT_EQ(used.Conn->Param(QStringLiteral("Database")), other);
    // A new TUSIniFile reads the entry back from the disk, not from anything the database object
    // holds.
    EXPECT_EQ(TUSIniFile(folder + QStringLiteral("/System/Project.ini"))
                  .ReadString(QStringLiteral("CONNPARAMS"), QStringLiteral("Database"), QString()),
              other);
    // Runs a query to show that the connection really opens the found file. Values come back as
    // text, hence "0" for the empty table.
    EXPECT_EQ(used.Conn->Select(QStringLiteral("SELECT COUNT(*) FROM {id Location}")).Rows.value(0).value(0),
              QStringLiteral("0"));
}

TEST_F(ProjectDatabase, TheIniFileIsChosenByItsName)
{
    // Rows in order: Project.ini wins over GraphOps.ini; both names with GraphOps are passed over,
    // which leaves Other.Ini, with its extension in another case; a name beginning with Project
    // wins over Menus.ini; One.ini and Menus.ini decide nothing, so the user is asked.
    struct Case {
        QStringList files;
        QString chosen; // empty: a question is asked
    } cases[] = {
        {{"Project.ini", "GraphOps.ini"}, "Project.ini"},
        {{"GraphOps.ini", "ProjectGraphOps.ini", "Other.Ini"}, "Other.Ini"},
        {{"ProjectA.ini", "Menus.ini"}, "ProjectA.ini"},
        {{"One.ini", "Menus.ini"}, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString folder = dir.filePath(QStringLiteral("ini%1").arg(++n));
        for (const QString &file : c.files)
            WriteIni(folder, file, QStringLiteral("[GENERAL]\r\n"));
        messages->Seen.clear();
        // Set for every row, though just the last one uses it. Assigning replaces an answer that
        // the row before left unused.
        messages->Answers = {{mrNone, false, 0}};
        const QString found = TDBBaseData::GetIniFile(folder, QString());
        if (c.chosen.isEmpty()) {
            ASSERT_EQ(messages->Seen.size(), 1);
            EXPECT_EQ(messages->Seen[0].Caption, QStringLiteral("Select INI file to use"));
            // The files are offered sorted by name, not in the order they were written. The
            // comparison leaves out the buttons after the two files.
            EXPECT_EQ(messages->Seen[0].CustomButtons.mid(0, 2), (QStringList{"Menus.ini", "One.ini"}));
            EXPECT_EQ(messages->Seen[0].DefaultButton, 1) << "the last one is preselected";
            // Button 0 was answered while button 1 was preselected, so this shows that the answer
            // decides.
            EXPECT_EQ(found, folder + QStringLiteral("/System/Menus.ini"));
        } else {
            EXPECT_TRUE(messages->Seen.isEmpty());
            EXPECT_EQ(found, folder + QStringLiteral("/System/") + c.chosen);
        }
    }
}

TEST_F(ProjectDatabase, AnOldDataSourceIsConverted)
{
    // An empty osAuthent means that the converted parameters hold no value for it, as in the
    // second source, which lacks Integrated Security.
    struct Case {
        QString source;
        QString driver;
        QString database;
        QString server;
        QString osAuthent;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Wells;Data Source=HOST\\SQL", "MSSQL", "Wells",
         "HOST\\SQL", "Yes"},
        {"Provider=SQLOLEDB.1;Initial Catalog=Wells;Data Source=HOST", "MSSQL", "Wells", "HOST", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString folder = dir.filePath(QStringLiteral("old%1").arg(++n));
        const QString ini = QStringLiteral("[GENERAL]\r\nDATA_SOURCE=") + c.source + QStringLiteral("\r\n");
        WriteIni(folder, QStringLiteral("Project.ini"), ini);
        TDBBaseData db(folder);
        // No such server exists, so constructing the object must not open the connection; the test
        // reads its parameters and runs no query.
        ASSERT_TRUE(db.Conn);
        const QStringList params = ConnectionParams(db.ConnectionText());
        EXPECT_EQ(ConnectionParam(params, QStringLiteral("DriverId")), c.driver);
        EXPECT_EQ(ConnectionParam(params, QStringLiteral("Database")), c.database);
        EXPECT_EQ(ConnectionParam(params, QStringLiteral("Server")), c.server);
        EXPECT_EQ(ConnectionParam(params, QStringLiteral("OSAuthent")), c.osAuthent);
        // The conversion lives in memory: the old DATA_SOURCE entry stays in the file as it was.
        EXPECT_EQ(test::ReadBytes(folder + QStringLiteral("/System/Project.ini")), ini.toUtf8());
    }
}

TEST_F(ProjectDatabase, TheServiceLocatesTheFixtureAndSaysWhenThereIsNone)
{
    // LocateDatabase reports three outcomes: found, nothing there, and failed with a message.
    // Found and Failed are both false when the folder simply has no database.
    TProjectDbService service;
    test::TProjectLayout layout;
    layout.Version = 16;
    const TDbLocation found = service.LocateDatabase(Project(layout));
    EXPECT_TRUE(found.Found);
    EXPECT_FALSE(found.Failed);
    EXPECT_EQ(found.DBVersion, 16);
    EXPECT_TRUE(found.Conn.contains(QStringLiteral("Quarry.sqlite")));

    // This folder is not created at all, and that still counts as nothing found, not as a failure.
    const TDbLocation none = service.LocateDatabase(dir.filePath(QStringLiteral("empty")));
    EXPECT_FALSE(none.Found);
    EXPECT_FALSE(none.Failed);
    EXPECT_TRUE(none.Conn.isEmpty());

    // A version that is no number is an error of the database, shown as such.
    test::TProjectLayout broken;
    broken.Name = QStringLiteral("Broken");
    const QString folder = Project(broken);
    {
        // The block closes this connection before the service opens the same file. The stored
        // version becomes the text 'x', which cannot be read as a number.
        TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + folder + QStringLiteral("/Broken.sqlite"));
        conn.Select(QStringLiteral("UPDATE {id ProjectInfo} SET {id Value} = 'x' WHERE {id Item} = 'Version'"));
    }
    const TDbLocation failed = service.LocateDatabase(folder);
    EXPECT_FALSE(failed.Found);
    EXPECT_TRUE(failed.Failed);
    EXPECT_FALSE(failed.Message.isEmpty());
}

TEST_F(ProjectDatabase, RegisteringMakesItTheProjectDatabaseOfTheLowerLayers)
{
    // RegisterProjectDb returns the service registered until now. It is kept and put back at the
    // end, because the registration is global and would otherwise leak into other tests.
    IProjectDbService *before = RegisterProjectDb(nullptr);
    // With nullptr registered, ProjectDb() still returns something that can be called; it just
    // finds nothing. Project({}) also creates the Quarry folder that the second lookup uses.
    EXPECT_FALSE(ProjectDb().LocateDatabase(Project({})).Found);
    RegisterProjectDbService();
    EXPECT_TRUE(ProjectDb().LocateDatabase(dir.filePath(QStringLiteral("Quarry"))).Found);
    RegisterProjectDb(before);
}

TEST_F(ProjectDatabase, AFixedProjectFindsItsDatabaseIgnoringCaseAndLeavesTheSuitesIniAsItWas)
{
    test::TProjectLayout layout;
    // Folder and file names differ in case from what is looked for, and the INI holds a Windows
    // path. On a case-sensitive file system a plain lookup by name would miss them.
    layout.SystemFolder = QStringLiteral("system");
    layout.DatabaseFile = QStringLiteral("quarry.SDB");
    layout.IniDatabase = QStringLiteral("C:\\Terrafold\\Quarry\\Quarry.sqlite");
    const QString folder = Project(layout);
    const QString ini = test::ProjectIniFile(folder, layout);
    const QByteArray before = test::ReadBytes(ini);
    TDBBaseData db(folder + QLatin1Char('/'));
    EXPECT_EQ(db.Folder(), folder);
    EXPECT_EQ(db.ProjName(), QStringLiteral("Quarry"));
    ASSERT_TRUE(db.Conn);
    // The parameter has to carry the spelling found on the disk, or the file could not be opened
    // where case matters.
    EXPECT_EQ(db.Conn->Param(QStringLiteral("Database")), folder + QStringLiteral("/quarry.SDB"));
    EXPECT_EQ(db.Conn->Select(QStringLiteral("SELECT COUNT(*) FROM {id Location}")).Rows.value(0).value(0),
              QStringLiteral("0"));
    EXPECT_EQ(test::ReadBytes(ini), before);
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(ProjectDatabase, ADismissedIniChoiceLeavesNoConnection)
{
    test::TProjectLayout layout;
    layout.IniName = QStringLiteral("One.ini");
    const QString folder = Project(layout);
    WriteIni(folder, QStringLiteral("Two.ini"), QStringLiteral("[GENERAL]\r\n"));
    // Neither One.ini nor Two.ini decides by its name, so the user is asked. Buttons 0 and 1 are
    // the two files in order; 2 lies beyond them and chooses no file.
    messages->Answers = {{mrNone, false, 2}};
    TDBBaseData dismissed(folder);
    EXPECT_FALSE(dismissed.Conn);
    messages->Answers = {{mrNone, false, 0}};
    TDBBaseData chosen(folder);
    EXPECT_TRUE(chosen.Conn) << "One.ini names the database";
}

TEST_F(ProjectDatabase, ProjectsWithoutConnectionParametersFindTheirDatabase)
{
    // Jet names its file in an old data source, Undefined has a source without content, and Accdb
    // has no INI. The last two are found by the folder's name, and just Undefined gets entries
    // written back.
    struct Case {
        const char *name;
        QString ini; // empty: no INI file
        QString file;
        QString driver;
        bool written; // CONNPARAMS and the GENERAL flags written to the INI
    } cases[] = {
        {"Jet", "[GENERAL]\r\nDATA_SOURCE=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/Jet/Old.mdb;\r\n",
         "Old.mdb", "MSAcc", false},
        {"Undefined", "; kept by the suite\r\n[GENERAL]\r\nDATA_SOURCE=undefined\r\n\r\n; tail comment\r\n",
         "Undefined.sqlite", "SQLite", true},
        {"Accdb", "", "Accdb.accdb", "MSAcc", false},
    };
    for (const Case &c : cases) {
        const std::string what = c.name;
        test::TProjectLayout layout;
        layout.Name = QLatin1String(c.name);
        layout.WithDatabase = false;
        layout.WithIni = !c.ini.isEmpty();
        // Puts the temporary folder into the Jet source, giving for example <folder>/Jet/Old.mdb
        // with the real path in front.
        layout.IniText = QString(c.ini).replace(QStringLiteral("%1"), dir.path());
        const QString folder = Project(layout);
        // The content is not a real database. That is enough because the test reads parameters and
        // never runs a query.
        test::WriteBytes(folder + QLatin1Char('/') + c.file, QByteArray("db"));
        const QString ini = test::ProjectIniFile(folder, layout);
        const QByteArray before = layout.WithIni ? test::ReadBytes(ini) : QByteArray();
        TDBBaseData db(folder);
        ASSERT_TRUE(db.Conn) << what;
        EXPECT_EQ(db.Conn->Param(QStringLiteral("DriverId")), c.driver) << what;
        EXPECT_EQ(db.Conn->Param(QStringLiteral("Database")), folder + QLatin1Char('/') + c.file) << what;
        // Both sides are booleans: the locking mode must be empty exactly when the driver is not
        // SQLite.
        EXPECT_EQ(db.Conn->Param(QStringLiteral("LockingMode")).isEmpty(), c.driver != QStringLiteral("SQLite"));
        if (!layout.WithIni) {
            // Searching without an INI file must not create one.
            EXPECT_FALSE(QFileInfo::exists(ini)) << what;
            continue;
        }
        const QString after = QString::fromUtf8(test::ReadBytes(ini));
        if (!c.written) {
            EXPECT_EQ(after.toUtf8(), before) << what;
            continue;
        }
        // Existing comments and entries have to keep their place when the new keys are written, so
        // the start of the file is compared literally and the tail comment is looked for
        // afterwards.
        EXPECT_TRUE(after.startsWith(QStringLiteral("; kept by the suite\r\n[GENERAL]\r\nDATA_SOURCE=undefined\r\n")))
            << after.toStdString();
        EXPECT_TRUE(after.contains(QStringLiteral("; tail comment"))) << after.toStdString();
        TUSIniFile written(ini);
        EXPECT_EQ(written.ReadString(QStringLiteral("CONNPARAMS"), QStringLiteral("Database"), QString()),
                  folder + QLatin1Char('/') + c.file);
        EXPECT_EQ(written.ReadString(QStringLiteral("GENERAL"), QStringLiteral("EXECUTE_SCRIPTS"), QString()),
                  QStringLiteral("1"));
        EXPECT_EQ(written.ReadString(QStringLiteral("GENERAL"), QStringLiteral("DATA_SOURCE_FIXED"), QString()),
                  QStringLiteral("1"));
    }
}

// A fixed SQLite project whose INI names Quarry.sqlite, with whatever files the
// case puts in the folder.
class FoundDatabase : public ProjectDatabase {
protected:
    // Builds the project under the given parent and fills it with small dummy files. It also sets
    // ini and before for this project, so after a second call those two describe the newer one.
    QString Make(const QString &parent, const QStringList &files)
    {
        test::TProjectLayout layout;
        layout.WithDatabase = false;
        layout.IniDatabase = QStringLiteral("C:\\Terrafold\\Quarry\\Quarry.sqlite");
        const QString folder = test::MakeTerrafoldProject(parent, layout);
        for (const QString &file : files)
            test::WriteBytes(folder + QLatin1Char('/') + file, QByteArray("db"));
        ini = test::ProjectIniFile(folder, layout);
        before = test::ReadBytes(ini);
        return folder;
    }
    QString ini;
    QByteArray before;
};

TEST_F(FoundDatabase, AProjectWithoutAnyDatabaseSaysSoOnceAndAsksNothing)
{
    const QString folder = Make(dir.path(), {});
    TDBBaseData db(folder);
    EXPECT_FALSE(db.Conn);
    // One error and no question: with no file in the folder there is nothing to rename or use.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("No database was found in project the folder \"Quarry\"."));
    EXPECT_EQ(test::ReadBytes(ini), before);
}

TEST_F(FoundDatabase, RenamingGivesTheFileTheProjectsNameAndRecordsIt)
{
    // The parent folder bears the found file's name: only the file name changes.
    const QString folder = Make(dir.filePath(QStringLiteral("Other.sqlite")), {QStringLiteral("Other.sqlite")});
    // Button 0 renames. The path goes from Other.sqlite/Quarry/Other.sqlite to
    // Other.sqlite/Quarry/Quarry.sqlite; replacing the name throughout the path would also change
    // the parent folder and miss the file.
    messages->Answers.append({mrNone, false, 0});
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    const QString renamed = folder + QStringLiteral("/Quarry.sqlite");
    EXPECT_EQ(db.Conn->Param(QStringLiteral("Database")), renamed);
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Other.sqlite")));
    EXPECT_EQ(TUSIniFile(ini).ReadString(QStringLiteral("CONNPARAMS"), QStringLiteral("Database"), QString()), renamed);
    // The comment on the first line of the INI has to survive the writing of the new database
    // path.
    EXPECT_TRUE(QString::fromUtf8(test::ReadBytes(ini)).startsWith(QStringLiteral("; Terrafold project settings\r\n")));
}

TEST_F(FoundDatabase, ARenameThatCannotBeDoneChangesNothing)
{
    // Two ways to fail: the target name is already taken, or the move itself reports failure.
    struct Case {
        const char *name;
        bool targetExists;
        bool moveFails;
    } cases[] = {{"exists", true, false}, {"fails", false, true}};
    for (const Case &c : cases) {
        const QString folder = Make(dir.filePath(QLatin1String(c.name)), {QStringLiteral("Other.sqlite")});
        if (c.targetExists)
            QDir().mkpath(folder + QStringLiteral("/Quarry.sqlite")); // not a database file, but in the way
        int moves = 0;
        // Replaces the file move with a counter that returns the wanted result. The lambda refers
        // to locals of this loop, so it must not stay installed beyond the round.
        const TDatabaseMove saved = SetDatabaseMoveForTesting([&](const QString &, const QString &) {
            ++moves;
            return !c.moveFails;
        });
        messages->Seen.clear();
        messages->Answers = {{mrNone, false, 0}};
        TDBBaseData db(folder);
        // Put back right after the constructor, which does the renaming, and before the ASSERT
        // below, which could leave the test early.
        SetDatabaseMoveForTesting(saved);
        EXPECT_FALSE(db.Conn) << c.name;
        // A taken target is noticed before the move is tried, so the count stays 0; in the other
        // case the move is tried once and not repeated.
        EXPECT_EQ(moves, c.moveFails ? 1 : 0) << c.name;
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Other.sqlite")).isFile()) << c.name;
        EXPECT_EQ(test::ReadBytes(ini), before) << c.name;
        // The first message is the question, the second the error that names the file.
        ASSERT_EQ(messages->Seen.size(), 2) << c.name;
        EXPECT_EQ(messages->Seen[1].Type, TMsgDlgType::mtError);
        EXPECT_TRUE(messages->Seen[1].Text.contains(QStringLiteral("Other.sqlite"))) << c.name;
    }
}

TEST_F(ProjectDatabase, TheDictionaryVersionComesFromDdTableElseFromTableXml)
{
    // DdTable or Table.xml alone is enough for the version; with neither it is -1. OtherForm holds
    // well-formed XML with SchemaVer="9", but not in the form the reader knows, so it gives -1 and
    // not 9.
    struct Case {
        const char *name;
        bool ddTable;
        bool tableXml;
        QByteArray xml; // replaces Table.xml when not empty
        int expected;
    } cases[] = {
        {"Both", true, true, {}, 35},
        {"XmlOnly", false, true, {}, 35},
        {"Neither", false, false, {}, -1},
        {"OtherForm", false, true, "<Tables><Table Name=\"Location\" SchemaVer=\"9\"/></Tables>", -1},
    };
    for (const Case &c : cases) {
        test::TProjectLayout layout;
        layout.Name = QLatin1String(c.name);
        layout.WithDdTable = c.ddTable;
        layout.WithTableXml = c.tableXml;
        const QString folder = Project(layout);
        if (!c.xml.isEmpty())
            test::WriteBytes(folder + QStringLiteral("/System/Table.xml"), c.xml);
        TDBBaseData db(folder);
        EXPECT_EQ(db.DictVersion(), c.expected) << c.name;
    }
    // A folder that does not exist gives -1 as well, without an exception.
    TDBBaseData none(dir.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(none.DictVersion(), -1);
}

TEST_F(ProjectDatabase, TheSuiteVersionIsNamedFromBothVersions)
{
    // The name depends on both numbers: 4/5 and 4/4 differ just in the dictionary, yet give
    // different names. A pair that fits no known release, such as 35/20, is "unknown".
    struct Case {
        int db;
        int dict;
        const char *name;
    } cases[] = {{35, 20, "unknown"}, {20, 20, "Terrafold16"}, {4, 5, "Terrafold15"}, {4, 4, "Terrafold14"},
                 {34, 30, "Terrafold17"}, {35, 35, "Terrafold20"}, {-1, 35, "unknown"}};
    int n = 0;
    for (const Case &c : cases) {
        test::TProjectLayout layout;
        layout.Name = QStringLiteral("V%1").arg(++n);
        layout.Version = c.db;
        layout.SchemaVer = c.dict;
        TDBBaseData db(Project(layout));
        int ver = 0;
        EXPECT_EQ(db.TerrafoldVersion(ver), QLatin1String(c.name)) << c.db << "/" << c.dict;
        const int d = c.db < 0 ? 0 : c.db; // no ProjectInfo reads 0
        // The database version sits above the low eight bits and the dictionary version in them:
        // 20/20 gives 20 * 256 + 20 = 5140, and -1/35 gives 0 * 256 + 35 = 35.
        EXPECT_EQ(ver, (d << 8) | c.dict);
    }
}

TEST_F(ProjectDatabase, ProjectInformationIsReadAndWrittenOnlyWhereItChanges)
{
    const QString folder = Project({});
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    EXPECT_EQ(db.ReadString(QStringLiteral("GENERAL"), QStringLiteral("Owner"), QStringLiteral("d")), QStringLiteral("test"));
    EXPECT_EQ(db.ReadString(QStringLiteral("GENERAL"), QStringLiteral("None"), QStringLiteral("d")), QStringLiteral("d"));
    QStringList log;
    // Collects the text of the statements that follow, for the check that written values do not
    // show up in it.
    db.Conn->SetStatementLog(&log);
    int before = db.Conn->StatementCount();
    db.WriteString(QStringLiteral("GENERAL"), QStringLiteral("Owner"), QStringLiteral("test"));
    // Writing the value already stored costs one lookup and no update.
    EXPECT_EQ(db.Conn->StatementCount() - before, 1) << "only the lookup runs: " << log.join(" | ").toStdString();
    before = db.Conn->StatementCount();
    db.WriteString(QStringLiteral("GENERAL"), QStringLiteral("Owner"), QStringLiteral("field crew"));
    db.WriteString(QStringLiteral("Export"), QStringLiteral("Last"), QStringLiteral("2024"));
    // Two writes of two statements: a lookup and a change for Owner, a lookup and a new row for
    // Last.
    EXPECT_EQ(db.Conn->StatementCount() - before, 4);
    // The values have to travel apart from the statement text; a value placed in the SQL would end
    // up in the log.
    for (const QString &text : log)
        EXPECT_FALSE(text.contains(QStringLiteral("crew")) || text.contains(QStringLiteral("2024"))) << text.toStdString();
    EXPECT_EQ(db.ReadString(QStringLiteral("GENERAL"), QStringLiteral("Owner"), QString()), QStringLiteral("field crew"));
    EXPECT_EQ(db.ReadString(QStringLiteral("Export"), QStringLiteral("Last"), QString()), QStringLiteral("2024"));
    // Owner was changed in place and Last added one row, so the table had two rows before and has
    // three now.
    EXPECT_EQ(db.Conn->Select(QStringLiteral("SELECT COUNT(*) FROM {id ProjectInfo}")).Rows.value(0).value(0),
              QStringLiteral("3"));

    // Without the table, reads give the default and writes do nothing.
    test::TProjectLayout bare;
    bare.Name = QStringLiteral("Bare");
    // In the fixture's layout -1 leaves out the ProjectInfo table altogether.
    bare.Version = -1;
    TDBBaseData without(Project(bare));
    EXPECT_FALSE(without.HasProjectInfo());
    without.WriteString(QStringLiteral("GENERAL"), QStringLiteral("Owner"), QStringLiteral("x"));
    EXPECT_EQ(without.ReadString(QStringLiteral("GENERAL"), QStringLiteral("Owner"), QStringLiteral("d")), QStringLiteral("d"));

    // Having no database is treated differently from lacking the table: here reads throw
    // EDatabaseMissing instead of returning the default.
    TDBBaseData none(dir.filePath(QStringLiteral("nowhere")));
    EXPECT_THROW(none.TableExists(QStringLiteral("Location")), EDatabaseMissing);
    EXPECT_THROW(none.ReadString(QStringLiteral("GENERAL"), QStringLiteral("Owner"), QString()), EDatabaseMissing);
}

TEST_F(ProjectDatabase, TheReportShowsVersionsAndParametersWithoutThePassword)
{
    test::TProjectLayout layout;
    layout.Version = 20;
    layout.SchemaVer = 20;
    const QString folder = Project(layout);
    TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + test::ProjectDatabaseFile(folder, layout) +
                       QStringLiteral(";Password=s3cret"));
    // Built on a connection that belongs to the caller, so Owned() is false. conn is declared
    // first and therefore outlives db.
    TDBBaseData db(&conn, folder);
    EXPECT_FALSE(db.Owned());
    // The report's own lines are separated by a bare \r, while the parameter lines end in \r\n.
    // The password is replaced by eight asterisks, whatever its length: s3cret has six characters.
    EXPECT_EQ(db.Report(), QStringLiteral("Folder: ") + folder +
                               QStringLiteral("\rDatabase: 20\rDictionary: 20\rTerrafold: Terrafold16\rConnection "
                                              "Params:\rDriverId=SQLite\r\nDatabase=") +
                               test::ProjectDatabaseFile(folder, layout) + QStringLiteral("\r\nPassword=********\r\n"));
}

TEST_F(ProjectDatabase, TheDriverTableTranslatesBothWaysExactly)
{
    EXPECT_EQ(TDBBaseData::Driver(QStringLiteral("Microsoft SQL Server")), QStringLiteral("MSSQL"));
    EXPECT_EQ(TDBBaseData::RDBMS(QStringLiteral("MSAcc")), QStringLiteral("MS Access"));
    // ODBC translates to "Other" in this direction, but "Other" is not among the names that
    // GetRDBMS offers.
    EXPECT_EQ(TDBBaseData::RDBMS(QStringLiteral("ODBC")), QStringLiteral("Other"));
    QStringList list{QStringLiteral("old")};
    TDBBaseData::GetRDBMS(list);
    // The entry "old" is gone, so GetRDBMS replaces the content of the list and does not append to
    // it.
    EXPECT_EQ(list, (QStringList{"SQLite", "MS Access", "Microsoft SQL Server"}));
    // Names have to match in full and in case: "sqlite" is not SQLite, and "Access" lacks the "MS
    // " in front.
    for (const char *bad : {"sqlite", "Access"}) {
        try {
            TDBBaseData::Driver(QLatin1String(bad));
            ADD_FAILURE() << bad;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown RDBMS"));
        }
    }
    try {
        TDBBaseData::RDBMS(QStringLiteral("mssql"));
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown Driver Id"));
    }
}

// Login questions answered from a script, each ask recorded.
class ScriptedLogin final : public IDatabaseLoginQuestion {
public:
    struct Answer {
        bool ok;
        QString user;
        QString password;
    };
    // Static because the registered factory makes a new object for a question, while the script
    // has to carry on from one to the next. The fixture empties both lists before each test.
    static inline QList<Answer> answers;
    static inline QStringList asked; // "database|user|password" of each ask
    bool Ask(const QString &database, QString &user, QString &password) override
    {
        // Recorded before user and password are overwritten, so the list shows what the caller
        // offered, not what was answered.
        asked.append(database + QLatin1Char('|') + user + QLatin1Char('|') + password);
        // An exhausted script acts like Cancel, so a login that asks too often ends instead of
        // looping.
        if (answers.isEmpty())
            return false;
        const Answer a = answers.takeFirst();
        // The entries are filled in even when ok is false, so the caller has to go by the return
        // value and not by whether a password is there.
        user = a.user;
        password = a.password;
        return a.ok;
    }
};

// A project on a server: the open seam stands in for it with an SQLite file that
// only user "geo" with password "rock" may open.
class ServerLogin : public ProjectDatabase {
protected:
    // Makes a real SQLite project, then redirects opening to it. The replaced function throws the
    // login error for wrong credentials and otherwise returns the path of that file, which is why
    // queries in these tests give real answers.
    void SetUp() override
    {
        test::TProjectLayout layout;
        layout.Name = QStringLiteral("Server");
        stand = test::ProjectDatabaseFile(Project(layout), layout);
        saved = SetDbOpenSeam([this](const QStringList &params) {
            opened.append(ConnectionParam(params, QStringLiteral("User_Name")));
            // With OSAuthent=Yes the user and password are not looked at. Otherwise both must
            // match; wanted is read when the connection opens, so a test can change it after
            // SetUp.
            if (ConnectionParam(params, QStringLiteral("OSAuthent")) != QStringLiteral("Yes") &&
                (ConnectionParam(params, QStringLiteral("User_Name")) != QStringLiteral("geo") ||
                 ConnectionParam(params, QStringLiteral("Password")) != wanted))
                throw EDbError(QStringLiteral("Login failed for user."));
            return stand;
        });
        RegisterDatabaseLoginQuestion([] { return std::make_unique<ScriptedLogin>(); });
        ScriptedLogin::answers.clear();
        ScriptedLogin::asked.clear();
    }
    // The open function captures this fixture, so it has to be taken out before the fixture is
    // destroyed. An empty factory leaves nobody to answer logins.
    void TearDown() override
    {
        SetDbOpenSeam(saved);
        RegisterDatabaseLoginQuestion({});
    }
    // Makes a folder holding nothing but an INI file for a server. connParams is appended to the
    // end of the CONNPARAMS section, so it must consist of complete key=value lines.
    QString Folder(const QString &name, const QString &connParams)
    {
        const QString folder = dir.filePath(name);
        WriteIni(folder, QStringLiteral("Wells_Project.ini"), QStringLiteral("[CONNPARAMS]\r\nDriverId=MSSQL\r\nServer=h\r\n"
                                                                             "Database=Wells\r\n") +
                                                                  connParams);
        return folder;
    }
    QString stand;
    QString wanted = QStringLiteral("rock"); // the password the stand-in takes
    QStringList opened;
    TDbOpenSeam saved;
};

TEST_F(ServerLogin, ThePromptComesOnlyWhereTheServerNeedsCredentials)
{
    // A prompt is due where a password is missing or empty and the system login is not in use.
    struct Case {
        const char *name;
        QString params;
        bool prompt;
    } cases[] = {
        {"OSAuthent", "OSAuthent=Yes\r\n", false},
        {"Stored", "User_Name=geo\r\nPassword=rock\r\n", false},
        {"UserOnly", "User_Name=geo\r\n", true},
        {"OSAuthentNo", "OSAuthent=No\r\nUser_Name=geo\r\nPassword=\r\n", true},
    };
    // Where it was asked, the typed password differs from the stored empty one.
    for (const Case &c : cases) {
        ScriptedLogin::asked.clear();
        // Supplied to the rows without a prompt too, so an unexpected question would succeed and
        // be caught by the count of asks.
        ScriptedLogin::answers = {{true, QStringLiteral("geo"), QStringLiteral("rock")}};
        TDBBaseData db(Folder(QLatin1String(c.name), c.params));
        ASSERT_TRUE(db.Conn) << c.name;
        // The first query opens the connection and so sets off the login; the constructor alone
        // asks nothing.
        EXPECT_TRUE(db.TableExists(QStringLiteral("Location"))) << c.name;
        EXPECT_EQ(ScriptedLogin::asked.size(), c.prompt ? 1 : 0) << c.name;
        // 2 marks a password that differs from the stored one. The user stays geo in the rows that
        // ask, so the bit for a changed user, 1, is not set.
        EXPECT_EQ(db.LoginOverride, c.prompt ? 2 : 0) << c.name;
    }
    // The list still holds the ask of the last row. Its first part is the project name, not the
    // database name Wells from the INI.
    EXPECT_EQ(ScriptedLogin::asked.value(0), QStringLiteral("OSAuthentNo|geo|")) << "the stored entries are offered";
}

TEST_F(ServerLogin, ThreeFailuresOrACancelEndTheLogin)
{
    // In Three, the fourth answer would be right but is not reached, as the login gives up after
    // three tries. In Cancel, the second answer holds the right password, yet ok is false, so it
    // must not be used.
    struct Case {
        const char *name;
        QList<ScriptedLogin::Answer> answers;
        QString message;
        int asks;
    } cases[] = {
        {"Three", {{true, "geo", "x"}, {true, "geo", "y"}, {true, "geo", "z"}, {true, "geo", "rock"}},
         "Unsuccessful login.", 3},
        {"Cancel", {{true, "geo", "x"}, {false, "geo", "rock"}}, "User cancelled login.", 2},
    };
    for (const Case &c : cases) {
        ScriptedLogin::asked.clear();
        ScriptedLogin::answers = c.answers;
        TDBBaseData db(Folder(QLatin1String(c.name), QString()));
        try {
            db.TableExists(QStringLiteral("Location"));
            // Reached when the login does not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.name;
        } catch (const EDatabaseLoginError &e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
        EXPECT_EQ(ScriptedLogin::asked.size(), c.asks) << c.name;
        // The second ask has to offer what was typed in the first: for the first row this is
        // "Three|geo|x".
        EXPECT_EQ(ScriptedLogin::asked.value(1), QStringLiteral("Server|geo|x").replace("Server", QLatin1String(c.name)))
            << "a try offers the entries of the one before";
    }
    // Nobody there to answer: Cancel.
    RegisterDatabaseLoginQuestion({});
    // With no question registered, the login ends in the same kind of error instead of waiting for
    // an answer.
    TDBBaseData headless(Folder(QStringLiteral("Headless"), QString()));
    EXPECT_THROW(headless.TableExists(QStringLiteral("Location")), EDatabaseLoginError);
}

TEST_F(ServerLogin, ADifferentUserIsRememberedAndNoPasswordReachesTheLogs)
{
    ScriptedLogin::answers = {{true, QStringLiteral("geo"), QStringLiteral("wrong-pass-1")},
                              {true, QStringLiteral("geo"), QStringLiteral("rock")}};
    TDBBaseData db(Folder(QStringLiteral("Changed"), QStringLiteral("User_Name=guest\r\n")));
    // Before the first query the user is still the one from the INI.
    EXPECT_EQ(db.UserId, QStringLiteral("guest"));
    EXPECT_TRUE(db.TableExists(QStringLiteral("ProjectInfo")));
    // Both bits are set: guest became geo (1), and a password was typed where none was stored (2),
    // so the value is 3.
    EXPECT_EQ(db.LoginOverride, 1 | 2);
    EXPECT_EQ(db.UserId, QStringLiteral("geo"));
    EXPECT_EQ(db.Password, QStringLiteral("rock"));
    EXPECT_EQ(db.DBVersion(), 17) << "the stand-in answers as the server would";
    EXPECT_FALSE(db.Report().contains(QStringLiteral("rock")));
    // The path may be empty, in which case there is no run log to search. Both the rejected and
    // the accepted password are looked for.
    const QString runLog = TLogFile::RunLogPath();
    if (!runLog.isEmpty()) {
        const QByteArray logged = test::ReadBytes(runLog);
        EXPECT_FALSE(logged.contains("rock"));
        EXPECT_FALSE(logged.contains("wrong-pass-1"));
    }
    for (const TMessageRequest &shown : messages->Seen)
        EXPECT_FALSE(shown.Text.contains(QStringLiteral("rock")));
}

TEST_F(ServerLogin, APasswordHoldingTheSeparatorReachesTheServerWhole)
{
    // Holds the semicolon that separates connection parameters, and braces as well. Joined without
    // protection, the password would be cut to "r".
    wanted = QStringLiteral("r;o{ck}");
    TDBBaseData stored(Folder(QStringLiteral("Stored"), QStringLiteral("User_Name=geo\r\nPassword=r;o{ck}\r\n")));
    EXPECT_TRUE(stored.TableExists(QStringLiteral("Location")));
    EXPECT_TRUE(ScriptedLogin::asked.isEmpty());

    // The same password now comes from the prompt, so it takes the other way into the connection
    // parameters and has to arrive unchanged there too.
    ScriptedLogin::answers = {{true, QStringLiteral("geo"), wanted}};
    TDBBaseData typed(Folder(QStringLiteral("Typed"), QStringLiteral("User_Name=geo\r\n")));
    EXPECT_TRUE(typed.TableExists(QStringLiteral("Location")));
    EXPECT_EQ(typed.Password, wanted);
    EXPECT_EQ(typed.Conn->Param(QStringLiteral("Password")), wanted);
}

TEST_F(ProjectDatabase, AFolderNameHoldingTheSeparatorOpensItsDatabase)
{
    test::TProjectLayout layout;
    // The semicolon ends up in the folder name and in the file name, so the Database parameter
    // would be cut at "Pit" if it were not protected.
    layout.Name = QStringLiteral("Pit;2");
    const QString folder = Project(layout);
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    EXPECT_EQ(db.Conn->Param(QStringLiteral("Database")), folder + QStringLiteral("/Pit;2.sqlite"));
    EXPECT_EQ(db.DBVersion(), 17);
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST(AccessProject, ReadsOnlyWhereAFixtureIsPresent)
{
    // The path comes from the environment because the file has to be supplied from outside; the
    // test is skipped, not failed, when the variable is empty or the file does not exist.
    const QByteArray fixture = qgetenv("WELMORA_MSACCESS_FIXTURE");
    if (fixture.isEmpty() || !QFileInfo::exists(QString::fromLocal8Bit(fixture)))
        GTEST_SKIP() << "No Microsoft Access file here (Linux cannot make one); set WELMORA_MSACCESS_FIXTURE to an "
                        ".mdb or .accdb project database to run this test.";
    TDbConnection conn(QStringLiteral("DriverId=MSAcc;Database=") + QString::fromLocal8Bit(fixture));
    // Connections to Access files are expected to be read-only, so the test just lists the tables
    // and leaves the supplied file alone.
    EXPECT_TRUE(conn.ReadOnly());
    EXPECT_FALSE(conn.Tables().isEmpty());
}

} // namespace
} // namespace wm
