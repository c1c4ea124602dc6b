#include "projectdb/db_base_data.h"
#include "projectdb/projectdb_service.h"

#include "terrafold_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace wm {
namespace {

class ProjectDatabase : public ::testing::Test {
protected:
    QString Project(const test::TProjectLayout &layout) { return test::MakeTerrafoldProject(dir.path(), layout); }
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
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    const QStringList params = ConnectionParams(db.ConnectionText());
    EXPECT_EQ(ConnectionParam(params, QStringLiteral("DriverId")), QStringLiteral("SQLite"));
    EXPECT_EQ(ConnectionParam(params, QStringLiteral("Database")), folder + QStringLiteral("/Quarry.sqlite"));
    EXPECT_EQ(ConnectionParam(params, QStringLiteral("LockingMode")), QStringLiteral("Normal"));
    EXPECT_TRUE(QDir(folder + QStringLiteral("/System")).entryList(QDir::Files).isEmpty());
}

TEST_F(ProjectDatabase, AFolderWithoutADatabaseHasNoConnectionAndVersionMinusOne)
{
    test::TProjectLayout layout;
    layout.WithIni = false;
    layout.WithDatabase = false;
    TDBBaseData db(Project(layout));
    EXPECT_FALSE(db.Conn);
    EXPECT_EQ(db.DBVersion(), -1);
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(ProjectDatabase, AFixedProjectFindsTheDatabaseNamedAfterTheFolderWithoutTouchingTheIni)
{
    test::TProjectLayout layout;
    layout.WithIni = false;
    const QString folder = Project(layout);
    QFile::rename(folder + QStringLiteral("/Quarry.sqlite"), folder + QStringLiteral("/Quarry.sdb"));
    const QString ini = QStringLiteral("[CONNPARAMS]\r\nDriverId=SQLite\r\nDatabase=/nowhere/gone.sqlite\r\n");
    WriteIni(folder, QStringLiteral("Project.ini"), ini);
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    EXPECT_EQ(ConnectionParam(ConnectionParams(db.ConnectionText()), QStringLiteral("Database")),
              folder + QStringLiteral("/Quarry.sdb"));
    EXPECT_EQ(test::ReadBytes(folder + QStringLiteral("/System/Project.ini")), ini.toUtf8());
}

TEST_F(ProjectDatabase, AFixedProjectWhoseDatabaseIsMissingAsksAndADeclineLeavesNoConnection)
{
    test::TProjectLayout layout;
    layout.WithIni = false;
    layout.WithDatabase = false;
    const QString folder = Project(layout);
    WriteIni(folder, QStringLiteral("Project.ini"),
             QStringLiteral("[CONNPARAMS]\r\nDriverId=SQLite\r\nDatabase=/x/Other.sqlite\r\n"));
    messages->Answers.append({mrNone, false, 2});
    TDBBaseData fixed(folder);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Title, QStringLiteral("Expected Database was not found"));
    EXPECT_EQ(messages->Seen[0].CustomButtons.value(1), QStringLiteral("Use the found database: \"Other.sqlite\""));
    EXPECT_FALSE(fixed.Conn) << "the question was declined";
}

TEST_F(ProjectDatabase, TheIniFileIsChosenByItsName)
{
    struct Case {
        QStringList files;
        QString chosen; // empty: a question is asked
    } cases[] = {
        {{"Project.ini", "GraphOps.ini"}, "Project.ini"},
        {{"ProjectA.ini", "Menus.ini"}, "ProjectA.ini"},
        {{"One.ini", "Menus.ini"}, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString folder = dir.filePath(QStringLiteral("ini%1").arg(++n));
        for (const QString &file : c.files)
            WriteIni(folder, file, QStringLiteral("[GENERAL]\r\n"));
        messages->Seen.clear();
        messages->Answers = {{mrNone, false, 0}};
        const QString found = TDBBaseData::GetIniFile(folder, QString());
        if (c.chosen.isEmpty()) {
            ASSERT_EQ(messages->Seen.size(), 1);
            EXPECT_EQ(messages->Seen[0].Title, QStringLiteral("Select INI file to use"));
            EXPECT_EQ(messages->Seen[0].CustomButtons.mid(0, 2), (QStringList{"Menus.ini", "One.ini"}));
            EXPECT_EQ(found, folder + QStringLiteral("/System/Menus.ini"));
        } else {
            EXPECT_TRUE(messages->Seen.isEmpty());
            EXPECT_EQ(found, folder + QStringLiteral("/System/") + c.chosen);
        }
    }
}

TEST_F(ProjectDatabase, AnOldDataSourceIsConverted)
{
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
        ASSERT_TRUE(db.Conn);
        const QStringList params = ConnectionParams(db.ConnectionText());
        EXPECT_EQ(ConnectionParam(params, QStringLiteral("DriverId")), c.driver);
        EXPECT_EQ(ConnectionParam(params, QStringLiteral("Database")), c.database);
        EXPECT_EQ(ConnectionParam(params, QStringLiteral("Server")), c.server);
        EXPECT_EQ(ConnectionParam(params, QStringLiteral("OSAuthent")), c.osAuthent);
        EXPECT_EQ(test::ReadBytes(folder + QStringLiteral("/System/Project.ini")), ini.toUtf8());
    }
}

TEST_F(ProjectDatabase, TheServiceLocatesTheFixtureAndSaysWhenThereIsNone)
{
    TProjectDbService service;
    test::TProjectLayout layout;
    layout.Version = 16;
    const TDbLocation found = service.LocateDatabase(Project(layout));
    EXPECT_TRUE(found.Found);
    EXPECT_FALSE(found.Failed);
    EXPECT_EQ(found.DBVersion, 16);
    EXPECT_TRUE(found.Conn.contains(QStringLiteral("Quarry.sqlite")));

    const TDbLocation none = service.LocateDatabase(dir.filePath(QStringLiteral("empty")));
    EXPECT_FALSE(none.Found);
    EXPECT_FALSE(none.Failed);
    EXPECT_TRUE(none.Conn.isEmpty());

    // A version that is no number is an error of the database, shown as such.
    test::TProjectLayout broken;
    broken.Name = QStringLiteral("Broken");
    const QString folder = Project(broken);
    {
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
    IProjectDbService *before = RegisterProjectDb(nullptr);
    EXPECT_FALSE(ProjectDb().LocateDatabase(Project({})).Found);
    RegisterProjectDbService();
    EXPECT_TRUE(ProjectDb().LocateDatabase(dir.filePath(QStringLiteral("Quarry"))).Found);
    RegisterProjectDb(before);
}

} // namespace
} // namespace wm
