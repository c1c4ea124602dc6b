/*
 * Runs project backups against a real project folder in a temporary directory and checks what they
 * leave behind: the zip archives, the Backups.json catalogue, the log lines and the enabling of
 * the main window. A scripted question registered in SetUp takes the place of the description
 * dialog, so a test fills script.Answers first, calls BackupProjectDatabase and then reads the
 * recorded proposals and problems. Answers are used up from the front across calls, while the
 * records keep growing until the test ends. The catalogue class is also driven directly, to show
 * how it reconciles its saved rows with the archives in the folder.
 */
#include "projectdb/project_backup.h"

#include "foundation/exceptions.h"
#include "platform/db_connection.h"
#include "platform/zip_archive.h"
#include "platform/zip_extract.h"
#include "recording_logger.h"
#include "terrafold_fixture.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace wm {
namespace {

// The description dialog as a script: each answer names the file (empty: take the
// proposal) and whether OK is pressed; the proposals, problems and the main
// window's enabling are recorded.
struct BackupScript {
    // Tests fill this by aggregate initialisation, so the member order matters: {{}, "text"} takes
    // the proposal and presses OK, and a third value of false presses Cancel.
    struct Answer {
        QStringList Names; // typed one after another until one is taken
        QString Description;
        bool Ok = true;
    };
    QList<Answer> Answers;
    QStringList Proposed;
    QStringList Problems;
    // A backup is expected to add the pair false, true, so two backups in one test give four
    // values.
    QList<bool> Enabled;
};

class TScriptedBackupQuestion final : public IBackupQuestion {
public:
    // The script is held by reference because the question object is created by the registered
    // factory and handed over; the records have to outlive it.
    explicit TScriptedBackupQuestion(BackupScript &script) : fScript(script) {}
    bool AskDescription(TBackupEntry &entry, const std::function<QString(const QString &)> &problemOf) override
    {
        // Recorded before a typed name can replace it, so the list holds what the backup itself
        // suggested.
        fScript.Proposed << entry.Filename;
        // Running out of answers counts as Cancel, which also keeps takeFirst from being called on
        // an empty list.
        if (fScript.Answers.isEmpty())
            return false;
        const BackupScript::Answer answer = fScript.Answers.takeFirst();
        for (const QString &name : answer.Names) {
            // An empty result means the name is acceptable. The name is then stored exactly as
            // typed, so turning "mine.bak" into "mine.zip" is left to the backup code. If all
            // names are refused, the entry keeps its proposal.
            const QString problem = problemOf(name);
            if (problem.isEmpty()) {
                entry.Filename = name;
                break;
            }
            fScript.Problems << problem;
        }
        entry.Description = answer.Description;
        return answer.Ok;
    }
    void SetMainWindowEnabled(bool enabled) override { fScript.Enabled << enabled; }

private:
    BackupScript &fScript;
};

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads script when a question is created, so a test may set its answers after
        // SetUp has run.
        RegisterBackupQuestion([this] { return std::make_unique<TScriptedBackupQuestion>(script); });
        folder = test::MakeTerrafoldProject(dir.path(), layout);
        database = test::ProjectDatabaseFile(folder, layout);
        // One known row lets a test tell a real copy of the database from an empty but valid one.
        test::TBoreholeSeed seed;
        seed.Name = QStringLiteral("BH-1");
        test::SeedBorehole(database, seed);
    }
    // The registration outlives the fixture and its lambda captures this, so it is replaced by an
    // empty function before the fixture is destroyed.
    void TearDown() override { RegisterBackupQuestion({}); }
    QString backupFolder() const { return folder + QStringLiteral("/Backup"); }
    QJsonArray catalogue() const
    {
        // Text that does not parse gives an empty array instead of an error, so check the size
        // before reading a row.
        return QJsonDocument::fromJson(test::ReadBytes(backupFolder() + QStringLiteral("/Backups.json")))
            .object()
            .value(QStringLiteral("Backups"))
            .toArray();
    }
    bool logged(const QString &text) const
    {
        for (const QString &line : logger.Recorder.Lines)
            if (line.contains(text))
                return true;
        return false;
    }

    QTemporaryDir dir;
    test::TProjectLayout layout;
    // The fixed time makes names and dates predictable: 7 March 2024 becomes 240307 in a proposed
    // name and 2024-03-07T09:30:00 in the catalogue.
    test::FakeClock clock{QDateTime(QDate(2024, 3, 7), QTime(9, 30))};
    test::ScopedRecordingLogger logger;
    test::ScopedScriptedMessages messages;
    BackupScript script;
    QString folder;
    QString database;
};

TEST_F(Backup, ZipsTheSettingsAndAConsistentCopyOfTheDatabase)
{
    script.Answers = {{{}, QStringLiteral("before the first write")}};
    BackupProjectDatabase(folder, database);
    const QString archive = backupFolder() + QStringLiteral("/Quarry240307.zip");
    ASSERT_TRUE(QFileInfo::exists(archive)) << logger.Recorder.Lines.join(QLatin1Char('\n')).toStdString();
    QStringList entries = ZipEntryNames(archive);
    // Sorted so that the comparison does not depend on the order in which entries were added to
    // the archive.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"Quarry.sqlite", "System/Quarry_Project.Ini", "System/Table.xml"}));
    EXPECT_EQ(script.Enabled, (QList<bool>{false, true}));
    EXPECT_TRUE(logged(QStringLiteral("A backup was saved as :\r\n \"%1\"").arg(archive)));
    EXPECT_EQ(logger.Recorder.Lines.first(), QStringLiteral("Info: Backing up Terrafold."));
    EXPECT_EQ(logger.Recorder.Lines.last(), QStringLiteral("Done backing up Terrafold."));

    QTemporaryDir out;
    ASSERT_EQ(ExtractZip(archive, out.path()).Code, 0);
    {
        TDbConnection copy(QStringLiteral("DriverId=SQLite;Database=") + out.filePath(QStringLiteral("Quarry.sqlite")));
        EXPECT_EQ(copy.Select(QStringLiteral("PRAGMA integrity_check")).Rows.value(0).value(0), QStringLiteral("ok"));
        EXPECT_EQ(copy.Select(QStringLiteral("SELECT Name FROM Location")).Rows.value(0).value(0), QStringLiteral("BH-1"));
    }
    const QJsonArray rows = catalogue();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Filename")).toString(), QStringLiteral("Quarry240307.zip"));
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Description")).toString(), QStringLiteral("before the first write"));
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("FileDate")).toString(), QStringLiteral("2024-03-07T09:30:00"));

    // Later backups the same day are numbered.
    script.Answers = {{{}, QString()}, {{}, QString()}};
    BackupProjectDatabase(folder, database);
    BackupProjectDatabase(folder, database);
    // Proposed still holds the name from the first backup. Quarry240307.zip is taken by then, so
    // the next two proposals get _01 and _02.
    EXPECT_EQ(script.Proposed, (QStringList{"Quarry240307.zip", "Quarry240307_01.zip", "Quarry240307_02.zip"}));
    EXPECT_EQ(catalogue().size(), 3);
    // The first row keeps its place and its description although two more backups have updated the
    // catalogue since.
    EXPECT_EQ(catalogue()[0].toObject().value(QStringLiteral("Description")).toString(),
              QStringLiteral("before the first write"));
}

TEST_F(Backup, CancelInTheDescriptionDialogWritesNothing)
{
    script.Answers = {{{}, QStringLiteral("never"), false}};
    BackupProjectDatabase(folder, database);
    // A missing folder lists as empty too, so this holds whether or not the cancelled backup
    // created the Backup folder.
    EXPECT_TRUE(QDir(backupFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(script.Enabled, (QList<bool>{false, true}));
    // Comparing the whole log shows that a cancelled backup writes neither a success message nor
    // the closing "Done" line.
    EXPECT_EQ(logger.Recorder.Lines, QStringList{QStringLiteral("Info: Backing up Terrafold.")});
}

TEST_F(Backup, TheCatalogueFollowsTheArchivesInTheFolder)
{
    // No backup has run yet in this test, so the folder has to be made before archives can be
    // placed in it.
    QDir().mkpath(backupFolder());
    const QDateTime copied(QDate(2023, 5, 1), QTime(12, 0));
    ASSERT_TRUE(test::MakeZip(backupFolder() + QStringLiteral("/Kept.zip"), {{QStringLiteral("a.txt"), "a"}}));
    ASSERT_TRUE(test::MakeZip(backupFolder() + QStringLiteral("/Gone.zip"), {{QStringLiteral("a.txt"), "a"}}));
    {
        TBackupCatalogue c(backupFolder(), QStringLiteral("Quarry.zip"));
        // There is no Backups.json at this point; both rows come from the archives found in the
        // folder, and Save then writes them down.
        c.LoadCatalogue();
        ASSERT_EQ(c.Rows.size(), 2);
        c.Save();
    }
    // The saved catalogue still lists Gone.zip, so the next load has to drop that row. COPIED.ZIP
    // is the opposite case, an archive without a row, and its upper-case extension must be
    // recognised.
    QFile::remove(backupFolder() + QStringLiteral("/Gone.zip"));
    ASSERT_TRUE(test::MakeZip(backupFolder() + QStringLiteral("/COPIED.ZIP"), {{QStringLiteral("a.txt"), "a"}}));
    QFile stamp(backupFolder() + QStringLiteral("/COPIED.ZIP"));
    // Setting a file time needs an open file, and ReadWrite opens it without truncating the
    // archive.
    ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
    ASSERT_TRUE(stamp.setFileTime(copied, QFileDevice::FileModificationTime));
    stamp.close();

    TBackupCatalogue c(backupFolder(), QStringLiteral("Quarry.zip"));
    c.LoadCatalogue();
    QStringList names;
    for (const TBackupEntry &e : c.Rows)
        names << e.Filename;
    // Known rows come first and new archives follow; sorting by name would have put COPIED.ZIP
    // ahead of Kept.zip.
    EXPECT_EQ(names, (QStringList{"Kept.zip", "COPIED.ZIP"}));
    // With no saved row to consult, the date is taken from the file's modification time and the
    // description stays empty.
    EXPECT_EQ(c.Rows[1].FileDate, copied);
    EXPECT_TRUE(c.Rows[1].Description.isEmpty());

    // A damaged catalogue is refused, naming it, and left as it is.
    test::WriteBytes(c.CatalogueFile(), "{\"Backups\": [");
    TBackupCatalogue damaged(backupFolder(), QStringLiteral("Quarry.zip"));
    try {
        damaged.LoadCatalogue();
        ADD_FAILURE() << "a damaged catalogue was read";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(c.CatalogueFile())) << e.Message().toStdString();
    }
    EXPECT_EQ(test::ReadBytes(c.CatalogueFile()), QByteArray("{\"Backups\": ["));
}

TEST_F(Backup, TypedNamesAreTakenAsZipsOrRefused)
{
    // The first backup refuses the two names with a path in them and takes mine.bak as mine.zip.
    // The second refuses MINE.zip, which differs from the existing archive in case alone, and
    // takes "other". That makes 2 + 1 = 3 problems, the last about the existing file.
    script.Answers = {{{QStringLiteral("../outside"), QStringLiteral("sub/inner"), QStringLiteral("mine.bak")},
                       QStringLiteral("mine")},
                      {{QStringLiteral("MINE.zip"), QStringLiteral("other")}, QString()}};
    BackupProjectDatabase(folder, database);
    EXPECT_TRUE(QFileInfo::exists(backupFolder() + QStringLiteral("/mine.zip")));
    EXPECT_FALSE(QFileInfo::exists(backupFolder() + QStringLiteral("/mine.bak")));
    BackupProjectDatabase(folder, database);
    ASSERT_EQ(script.Problems.size(), 3) << script.Problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script.Problems[2].contains(QStringLiteral("exists already")));
    const QJsonArray rows = catalogue();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Filename")).toString(), QStringLiteral("mine.zip"));
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("Description")).toString(), QStringLiteral("mine"))
        << "kept after the next backup";
    EXPECT_EQ(rows[1].toObject().value(QStringLiteral("Filename")).toString(), QStringLiteral("other.zip"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("outside.zip"))));
}

TEST_F(Backup, ADatabaseOutsideTheFolderAndAServerDatabase)
{
    const QString outside = dir.filePath(QStringLiteral("elsewhere/Store.sqlite"));
    // QFile::copy does not create missing folders, so the target folder is made first.
    QDir().mkpath(QFileInfo(outside).path());
    ASSERT_TRUE(QFile::copy(database, outside));
    script.Answers = {{{QStringLiteral("outside")}, QString()}, {{QStringLiteral("server")}, QString()}};
    BackupProjectDatabase(folder, outside);
    // The outside database is stored under its bare file name at the top of the archive, without
    // its folder.
    EXPECT_TRUE(ZipEntryNames(backupFolder() + QStringLiteral("/outside.zip")).contains(QStringLiteral("Store.sqlite")));

    // An empty database path stands for a server database: there is no file to copy, so the
    // archive holds the two settings files and the log points to the server's own backup.
    BackupProjectDatabase(folder, QString());
    const QString archive = backupFolder() + QStringLiteral("/server.zip");
    EXPECT_EQ(ZipEntryNames(archive).size(), 2) << "the settings files only";
    EXPECT_TRUE(logged(QStringLiteral("Terrafold data dictionary and settings were backed up and saved as : \r\n \"%1\"\r\n"
                                      "The database must be backed up through the database server (MS SQL Server).")
                           .arg(archive)));
}

TEST_F(Backup, FailuresAndCancelLeaveNoArchiveAndTheWindowEnabled)
{
    script.Answers = {{{QStringLiteral("missing")}, QString()}, {{QStringLiteral("large")}, QString()}};
    // The named file does not exist, so the backup fails after the question has been answered, and
    // the first answer is used up.
    BackupProjectDatabase(folder, folder + QStringLiteral("/NoSuch.sqlite"));
    EXPECT_FALSE(QFileInfo::exists(backupFolder() + QStringLiteral("/missing.zip")));
    EXPECT_TRUE(logged(QStringLiteral("Error: Unable to create the backup zip file.\r\n       The database")));
    EXPECT_EQ(script.Enabled, (QList<bool>{false, true}));

    // A database of a few megabytes that does not compress, cancelled.
    {
        TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + database);
        QByteArray blob(6 * 1024 * 1024, '\0');
        // The fixed seed gives the same bytes on each run, and random bytes keep the zip entry
        // close to its full 6 MiB.
        QRandomGenerator random(7);
        for (qsizetype i = 0; i < blob.size(); ++i)
            blob[i] = char(random.bounded(256));
        conn.Execute(QStringLiteral("CREATE TABLE Big (Data BLOB)"));
        conn.Execute(QStringLiteral("INSERT INTO Big VALUES (:d)"), {{QStringLiteral("d"), blob}});
    }
    // The abort flag is up before the backup starts, so the outcome does not depend on timing.
    logger.Recorder.Aborted = true;
    BackupProjectDatabase(folder, database);
    EXPECT_TRUE(logged(QStringLiteral("Terminating Zip operation")));
    EXPECT_FALSE(QFileInfo::exists(backupFolder() + QStringLiteral("/large.zip")));
    EXPECT_EQ(script.Enabled, (QList<bool>{false, true, false, true}));
}

} // namespace
} // namespace wm
