/*
 * Checks how a file is copied to a numbered backup before it is overwritten, and how old backups
 * are pruned. GetBackupName picks a free name, CopyToBackup makes the copy and prunes, and
 * BackupFile chooses the folder from the settings and turns failures into a warning box. Much
 * depends on order: the newest backup by file time, not by number, decides where numbering goes
 * on, and old backups may go only once the new copy is complete. The tests therefore set file
 * times explicitly and compare the whole folder afterwards.
 */
#include "foundation/dn_backup.h"

#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>


namespace wm {
namespace {

// Lower highest backup numbers for one test.
class ScopedNumberLimits {
public:
    // The limits in force are saved in the initializer, before the body replaces them, so the
    // destructor can restore them even when a test leaves early.
    explicit ScopedNumberLimits(const TBackupNumberLimits &limits) : saved_(BackupNumberLimits())
    {
        SetBackupNumberLimitsForTesting(limits);
    }
    ~ScopedNumberLimits() { SetBackupNumberLimitsForTesting(saved_); }

private:
    TBackupNumberLimits saved_;
};

// Gives each test a fresh temporary directory holding one small file to back up, with helpers that
// fill the backup folder and list it.
class Backups : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString file;   // the file to back up
    QString folder; // its backup folder

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        file = tmp.filePath(QStringLiteral("Well.ldat8"));
        // Only the path is set and no folder is made, so a test can tell whether the code under
        // test created it.
        folder = tmp.filePath(QStringLiteral("Backup"));
        test::WriteBytes(file, "<well/>");
    }

    // Existing backups, oldest first, a minute apart and all older than now.
    void makeBackups(const QStringList &names)
    {
        // The order of the names sets their age, whatever their numbers: the last name becomes the
        // newest. Starting a day back keeps these times below that of a copy made during the test.
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path = folder + QLatin1Char('/') + names.at(i);
            test::WriteBytes(path, "old");
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
        }
    }

    // The folder's files, sorted.
    QStringList backupFolderFiles() const
    {
        // Hidden and system files are listed too, so a leftover with an unusual name or attribute
        // cannot escape the comparison.
        return sorted(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System));
    }

    // Well~001 to Well~009 with Well~005 the newest, so that numbering under a highest
    // number of 9 starts below it and has to wrap.
    static QStringList everyNumberNewest5()
    {
        // Number 5 is held back and added last, which makes it the newest. The search then begins
        // at 6, runs to 9, wraps to 1 and finds every number taken.
        QStringList all;
        for (int n = 1; n <= 9; ++n)
            if (n != 5)
                all << QStringLiteral("Well~%1.ldat8").arg(n, 3, 10, QLatin1Char('0'));
        return all << QStringLiteral("Well~005.ldat8");
    }

    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }
};

struct NumberingCase {
    const char *name;
    QStringList existing; // oldest first
    int limit;
    QString expectedNew;
    QStringList expectedAfter; // the folder afterwards
};

// The next number is that of the newest backup plus one, raised further while the name is taken.
// Pruning counts the new copy as well: with six backups and a limit of 6, Well~007 is added and
// then the oldest, Well~001, goes.
TEST_F(Backups, NumbersFromTheNewestAndPrunesToTheLimitAfterCopying)
{
    // In the wrapping case Well~998 is the newest. 999 is taken, so the search goes back to 1,
    // which is also taken, and settles on 2. When 999 itself is the newest, the first try is 1000
    // and is used as it is free. Well~0041 counts as 41, and the new name is written with three
    // digits as 042.
    const NumberingCase cases[] = {
        {"limit reached",
         {"Well~001.ldat8", "Well~002.ldat8", "Well~003.ldat8", "Well~004.ldat8", "Well~005.ldat8", "Well~006.ldat8"},
         6,
         "Well~007.ldat8",
         {"Well~002.ldat8", "Well~003.ldat8", "Well~004.ldat8", "Well~005.ldat8", "Well~006.ldat8", "Well~007.ldat8"}},
        {"past 999 on the first try", {"Well~001.ldat8", "Well~999.ldat8"}, 6, "Well~1000.ldat8",
         {"Well~001.ldat8", "Well~1000.ldat8", "Well~999.ldat8"}},
        {"stepping wraps to 1", {"Well~999.ldat8", "Well~001.ldat8", "Well~998.ldat8"}, 6, "Well~002.ldat8",
         {"Well~001.ldat8", "Well~002.ldat8", "Well~998.ldat8", "Well~999.ldat8"}},
        {"limit 1 keeps only the new one", {"Well~001.ldat8", "Well~002.ldat8", "Well~003.ldat8"}, 1,
         "Well~004.ldat8", {"Well~004.ldat8"}},
        {"first backup", {}, 6, "Well~001.ldat8", {"Well~001.ldat8"}},
        {"more digits read as their number", {"Well~0041.ldat8"}, 6, "Well~042.ldat8",
         {"Well~0041.ldat8", "Well~042.ldat8"}},
    };
    for (const NumberingCase &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        makeBackups(c.existing);
        // The odd starting text shows that a successful copy clears the message instead of merely
        // leaving it alone.
        QString problem = QStringLiteral("unset");
        ASSERT_TRUE(CopyToBackup(file, folder, c.limit, problem));
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_EQ(backupFolderFiles(), sorted(c.expectedAfter));
        EXPECT_EQ(test::ReadBytes(folder + QLatin1Char('/') + c.expectedNew), QByteArray("<well/>"));
    }
}

TEST_F(Backups, OnlyExactBackupNamesAreCountedAndPruned)
{
    // Well~2~001 (the newest) backs up "Well~2.ldat8"; Well~abc and Well~ back up
    // nothing. A loose "Well~*" match would number after them or prune them.
    makeBackups({"Well~001.ldat8", "Well~003.LDAT8", "Wellness~050.ldat8", "Well~007.txt",
                 "Well~abc.ldat8", "Well~.ldat8", "Well~2~001.ldat8"});
    QString problem;
    // Just Well~001 and Well~003.LDAT8 count as backups here, the extension matching in either
    // case. The new copy becomes 004, and the limit of 2 then removes 001 alone.
    ASSERT_TRUE(CopyToBackup(file, folder, 2, problem));
    EXPECT_EQ(backupFolderFiles(),
              sorted({"Well~.ldat8", "Well~003.LDAT8", "Well~004.ldat8", "Well~007.txt",
                           "Well~2~001.ldat8", "Well~abc.ldat8", "Wellness~050.ldat8"}));
}

TEST_F(Backups, ANumberHeldWithAnotherExtensionCaseIsNotReused)
{
    // Well~001 is the newest, so the search starts at 2. That is taken, and 3 is held by the
    // upper-case name, which leaves 4.
    makeBackups({"Well~002.ldat8", "Well~003.LDAT8", "Well~001.ldat8"});
    EXPECT_EQ(QFileInfo(GetBackupName(file, folder, 6)).fileName(), QStringLiteral("Well~004.ldat8"));
}

TEST_F(Backups, EveryNumberTakenRaisesAndDeletesNothing)
{
    // The 3 bounds the names without a tilde, counted from 000, and the 9 bounds those with one.
    // Lower bounds let a handful of files use up all the numbers.
    const ScopedNumberLimits limits({3, 9});
    const struct {
        const char *name;
        int maxCount;
        QStringList taken;
    } cases[] = {
        {"numbered with ~, wrapping", 6, everyNumberNewest5()},
        {"numbered without ~", 0, {"Well000.ldat8", "Well001.ldat8", "Well002.ldat8", "Well003.ldat8"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        makeBackups(c.taken);
        QString problem = QStringLiteral("unset");
        try {
            // Running out of names is raised as an exception, unlike a failed copy. A plain return
            // here counts as a test failure.
            CopyToBackup(file, folder, c.maxCount, problem);
            ADD_FAILURE() << "no error raised";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Could not make a file backup name"));
        }
        // The name is sought before anything is copied or pruned, so the failure leaves the folder
        // and the caller's message untouched.
        EXPECT_EQ(backupFolderFiles(), sorted(c.taken));
        EXPECT_EQ(problem, QStringLiteral("unset"));
    }
}

TEST_F(Backups, WithoutALimitNamesCarryNoTildeAndNothingIsPruned)
{
    // An empty folder means the file's own directory. Without a limit the numbers start at 000,
    // whereas names with a tilde start at 001.
    EXPECT_EQ(GetBackupName(file, QString(), 0), tmp.filePath(QStringLiteral("Well000.ldat8")));
    makeBackups({});
    test::WriteBytes(tmp.filePath(QStringLiteral("Well000.ldat8")), "x");
    // A negative limit acts like 0. With Well000 now present, the next free number is 001.
    EXPECT_EQ(GetBackupName(file, QString(), -1), tmp.filePath(QStringLiteral("Well001.ldat8")));
    // This form does not create the folder.
    const QString missing = tmp.filePath(QStringLiteral("NoSuchFolder"));
    EXPECT_EQ(GetBackupName(file, missing, 0), missing + QStringLiteral("/Well000.ldat8"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(Backups, AMissingFileNeedsNoBackup)
{
    QString problem = QStringLiteral("unset");
    // A file that does not exist yet, as on a first save, counts as success: the message is not
    // touched and no backup folder is created.
    EXPECT_TRUE(CopyToBackup(tmp.filePath(QStringLiteral("Gone.ldat8")), folder, 6, problem));
    EXPECT_EQ(problem, QStringLiteral("unset"));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(Backups, ACopyKeepsTheFilesPermissions)
{
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, owner));
    QString problem;
    ASSERT_TRUE(CopyToBackup(file, folder, 6, problem));
    const QString copy = folder + QStringLiteral("/Well~001.ldat8");
    // Qt also reports the current user's rights in the separate User bits. They are masked out
    // because the expected value names just owner and group.
    EXPECT_EQ(QFile::permissions(copy) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), owner);
    EXPECT_EQ(test::ReadBytes(copy), QByteArray("<well/>"));
}

TEST_F(Backups, BackupFileChoosesTheFolderBySettings)
{
    test::ScopedSettings dna;
    test::ScopedScriptedMessages messages;
    const QString custom = tmp.filePath(QStringLiteral("Custom"));
    dna->DesignBackupPath = custom;

    // Setting 0 uses the folder "Backup" beside the file, which is the fixture's folder. Setting 1
    // uses DesignBackupPath, and setting 2 makes no backup.
    dna->DesignBackupOps = 0;
    BackupFile(file);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Well~001.ldat8")));

    dna->DesignBackupOps = 1;
    BackupFile(file);
    EXPECT_TRUE(QFileInfo::exists(custom + QStringLiteral("/Well~001.ldat8")));

    // Both folders are removed first, so that finding either one afterwards would prove a backup
    // was made.
    QDir(folder).removeRecursively();
    QDir(custom).removeRecursively();
    dna->DesignBackupOps = 2;
    BackupFile(file);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(custom));
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(Backups, AFailedCopyIsShownUntilHiddenAndTheSaveGoesOn)
{
    test::ScopedSettings dna;
    test::ScopedScriptedMessages messages;
    // A file where the backup folder should be.
    const QString notAFolder = tmp.filePath(QStringLiteral("NotAFolder"));
    test::WriteBytes(notAFolder, "");
    dna->DesignBackupOps = 1;
    dna->DesignBackupPath = notAFolder;
    dna->ShowBackupFailed = true;
    // One answer for each expected box. Both press OK, and the second also ticks the check box,
    // which must switch ShowBackupFailed off.
    messages->Answers = {{mrOk, false}, {mrOk, true}};

    BackupFile(file);
    ASSERT_EQ(messages->Seen.size(), 1);
    const TMessageRequest &box = messages->Seen.first();
    EXPECT_EQ(box.Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(box.Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(box.Title, QStringLiteral("Backup Failed"));
    // The reason is the system's own text for ENOTDIR, since the backup path leads through a plain
    // file.
    EXPECT_EQ(box.Text, QStringLiteral("Could not backup your file: \"Well.ldat8\"\r\n\r\n") + SystemErrorText(ENOTDIR));
    EXPECT_TRUE(box.OfferHideCheckBox);
    EXPECT_TRUE(dna->ShowBackupFailed);

    BackupFile(file); // the user ticks "Hide warnings."
    EXPECT_EQ(messages->Seen.size(), 2);
    EXPECT_FALSE(dna->ShowBackupFailed);

    BackupFile(file);
    // The count stays at 2 because the third failure is silent, and the file to be saved is still
    // intact.
    EXPECT_EQ(messages->Seen.size(), 2);
    EXPECT_EQ(test::ReadBytes(file), QByteArray("<well/>"));
}

TEST_F(Backups, ACopyThatBreaksOffKeepsEveryOldBackupAndLeavesNoPartOfItself)
{
    test::ScopedSettings dna;
    test::ScopedScriptedMessages messages;
    const QStringList old = {"Well~001.ldat8", "Well~002.ldat8", "Well~003.ldat8",
                             "Well~004.ldat8", "Well~005.ldat8", "Well~006.ldat8"};
    makeBackups(old);
    // At 256 KB the file is far larger than the 16 KB allowed below, so the write breaks off after
    // some data has already reached the disk.
    test::WriteBytes(file, QByteArray(256 * 1024, 'w'));
    dna->DesignBackupOps = 0;
    // Six backups already fill the limit of 6, so a backup that succeeded would remove Well~001.
    // Finding all six shows that pruning waits for a finished copy.
    dna->FileBackupLimit = 6;
    dna->ShowBackupFailed = true;
    // A full disk part-way, and a copy that is complete but cannot take its name (as
    // when the program is killed before): neither leaves a backup name behind.
    const struct {
        const char *name;
        std::function<void()> backup;
        QString reason;
    } cases[] = {
        {"the disk fills",
         [&] {
             // The size limit ends with the lambda, so it no longer applies when the folder and
             // the messages are checked.
             test::ScopedFileSizeLimit limit(16 * 1024);
             BackupFile(file);
         },
         SystemErrorText(EFBIG)},
        {"the copy cannot take its name",
         [&] {
             test::ScopedSaveFault fault(TSaveFault::Commit);
             BackupFile(file);
         },
         QStringLiteral("Simulated commit failure.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one message recorder, so it is emptied to make the count of 1 hold for
        // each.
        messages->Seen.clear();
        c.backup();
        EXPECT_EQ(backupFolderFiles(), sorted(old));
        ASSERT_EQ(messages->Seen.size(), 1);
        EXPECT_EQ(messages->Seen.first().Text,
                  QStringLiteral("Could not backup your file: \"Well.ldat8\"\r\n\r\n") + c.reason);
    }
}

// A backup copy staged under a backup name and never renamed (the program killed
// at that moment) goes with the next backup; a user's own files of similar names
// and another file's leftovers stay.
TEST_F(Backups, StagedCopiesLeftByAKilledSaveGoWithTheNextBackup)
{
    // A leftover is an exact backup name, with or without the tilde and in either extension case,
    // plus a dot and six letters. Endings such as "bak", "BACKUP1" and "ABC12X" do not fit and
    // stay. Leftovers do not count for numbering: Well~011 is the newest real backup, so the new
    // one is 012.
    makeBackups({"Well~011.ldat8", "Well~011.ldat8.CKTYQT", "Well~009.LDAT8.aBcDeF", "Well012.ldat8.XyZaBc",
                 "Well~010.ldat8.qwerty", "Well~011.ldat8.bak", "Well~011.ldat8.BACKUP1", "Well~011.ldat8.ABC12X",
                 "Other~011.ldat8.CKTYQT", "Well~abc.ldat8.CKTYQT", "Well.ldat8.CKTYQT"});
    QString problem;
    ASSERT_TRUE(CopyToBackup(file, folder, 6, problem)) << problem.toStdString();
    EXPECT_EQ(backupFolderFiles(),
              sorted({"Other~011.ldat8.CKTYQT", "Well.ldat8.CKTYQT", "Well~011.ldat8", "Well~011.ldat8.ABC12X",
                      "Well~011.ldat8.BACKUP1", "Well~011.ldat8.bak", "Well~012.ldat8", "Well~abc.ldat8.CKTYQT"}));
}

TEST_F(Backups, ANameFailureIsShownNotThrown)
{
    test::ScopedSettings dna;
    test::ScopedScriptedMessages messages;
    dna->DesignBackupOps = 0;
    dna->ShowBackupFailed = true;
    const ScopedNumberLimits limits({3, 9});
    makeBackups(everyNumberNewest5());
    // CopyToBackup lets this exception through, but BackupFile must catch it and show its text in
    // the same warning box, so that a save is not stopped by a lack of backup names.
    EXPECT_NO_THROW(BackupFile(file));
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.first().Text,
              QStringLiteral("Could not backup your file: \"Well.ldat8\"\r\n\r\nCould not make a file backup name"));
    // All nine backups remain, as no copy was made that could justify removing one.
    EXPECT_EQ(backupFolderFiles().size(), 9);
}

} // namespace
} // namespace wm
