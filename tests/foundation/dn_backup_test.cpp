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
#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace wm {
namespace {

class Backups : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString file;   // the file to back up
    QString folder; // its backup folder

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        file = tmp.filePath(QStringLiteral("Well.ldat8"));
        folder = tmp.filePath(QStringLiteral("Backup"));
        test::WriteBytes(file, "<well/>");
    }

    // Existing backups, oldest first, a minute apart and all older than now.
    void makeBackups(const QStringList &names)
    {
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
        return sorted(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System));
    }

    // Well~001 to Well~999 with Well~500 the newest, so that numbering starts below
    // 999 and has to wrap.
    static QStringList everyNumberNewest500()
    {
        QStringList all;
        for (int n = 1; n <= 999; ++n)
            if (n != 500)
                all << QStringLiteral("Well~%1.ldat8").arg(n, 3, 10, QLatin1Char('0'));
        return all << QStringLiteral("Well~500.ldat8");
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

TEST_F(Backups, NumbersFromTheNewestAndPrunesToTheLimitAfterCopying)
{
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
        int code = -1;
        ASSERT_TRUE(CopyToBackup(file, folder, c.limit, code));
        EXPECT_EQ(code, 0);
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
    int code = -1;
    ASSERT_TRUE(CopyToBackup(file, folder, 2, code));
    EXPECT_EQ(backupFolderFiles(),
              sorted({"Well~.ldat8", "Well~003.LDAT8", "Well~004.ldat8", "Well~007.txt",
                           "Well~2~001.ldat8", "Well~abc.ldat8", "Wellness~050.ldat8"}));
}

TEST_F(Backups, ANumberHeldWithAnotherExtensionCaseIsNotReused)
{
    makeBackups({"Well~002.ldat8", "Well~003.LDAT8", "Well~001.ldat8"});
    EXPECT_EQ(QFileInfo(GetBackupName(file, folder, 6)).fileName(), QStringLiteral("Well~004.ldat8"));
}

TEST_F(Backups, EveryNumberTakenRaisesAndDeletesNothing)
{
    makeBackups(everyNumberNewest500());
    int code = -1;
    try {
        CopyToBackup(file, folder, 6, code);
        FAIL() << "no error raised";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not make a file backup name"));
    }
    EXPECT_EQ(backupFolderFiles().size(), 999);
    EXPECT_EQ(code, -1);
}

TEST_F(Backups, WithoutALimitNamesCarryNoTildeAndNothingIsPruned)
{
    EXPECT_EQ(GetBackupName(file, QString(), 0), tmp.filePath(QStringLiteral("Well000.ldat8")));
    makeBackups({});
    test::WriteBytes(tmp.filePath(QStringLiteral("Well000.ldat8")), "x");
    EXPECT_EQ(GetBackupName(file, QString(), -1), tmp.filePath(QStringLiteral("Well001.ldat8")));
    // This form does not create the folder.
    const QString missing = tmp.filePath(QStringLiteral("NoSuchFolder"));
    EXPECT_EQ(GetBackupName(file, missing, 0), missing + QStringLiteral("/Well000.ldat8"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(Backups, AMissingFileNeedsNoBackup)
{
    int code = 42;
    EXPECT_TRUE(CopyToBackup(tmp.filePath(QStringLiteral("Gone.ldat8")), folder, 6, code));
    EXPECT_EQ(code, 42);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(Backups, BackupFileChoosesTheFolderBySettings)
{
    test::ScopedSettings dna;
    test::ScopedScriptedMessages messages;
    const QString custom = tmp.filePath(QStringLiteral("Custom"));
    dna->DesignBackupPath = custom;

    dna->DesignBackupOps = 0;
    BackupFile(file);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Well~001.ldat8")));

    dna->DesignBackupOps = 1;
    BackupFile(file);
    EXPECT_TRUE(QFileInfo::exists(custom + QStringLiteral("/Well~001.ldat8")));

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
    messages->Answers = {{mrOk, false}, {mrOk, true}};

    BackupFile(file);
    ASSERT_EQ(messages->Seen.size(), 1);
    const TMessageRequest &box = messages->Seen.first();
    EXPECT_EQ(box.Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(box.Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(box.Title, QStringLiteral("Backup Failed"));
    EXPECT_EQ(box.Text, QStringLiteral("Could not backup your file: \"Well.ldat8\"\r\n\r\n") + SystemErrorText(ENOTDIR));
    EXPECT_TRUE(box.OfferHideCheckBox);
    EXPECT_TRUE(dna->ShowBackupFailed);

    BackupFile(file); // the user ticks "Hide warnings."
    EXPECT_EQ(messages->Seen.size(), 2);
    EXPECT_FALSE(dna->ShowBackupFailed);

    BackupFile(file);
    EXPECT_EQ(messages->Seen.size(), 2);
    EXPECT_EQ(test::ReadBytes(file), QByteArray("<well/>"));
}

// Lowers the largest file this process may write, as a full disk would stop a copy
// half-way.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

TEST_F(Backups, ACopyThatBreaksOffKeepsEveryOldBackupAndLeavesNoPartOfItself)
{
    test::ScopedSettings dna;
    test::ScopedScriptedMessages messages;
    const QStringList old = {"Well~001.ldat8", "Well~002.ldat8", "Well~003.ldat8",
                             "Well~004.ldat8", "Well~005.ldat8", "Well~006.ldat8"};
    makeBackups(old);
    test::WriteBytes(file, QByteArray(256 * 1024, 'w'));
    dna->DesignBackupOps = 0;
    dna->FileBackupLimit = 6;
    dna->ShowBackupFailed = true;
    {
        ScopedFileSizeLimit limit(16 * 1024);
        BackupFile(file);
    }
    EXPECT_EQ(backupFolderFiles(), sorted(old));
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.first().Text,
              QStringLiteral("Could not backup your file: \"Well.ldat8\"\r\n\r\n") + SystemErrorText(EFBIG));
}

TEST_F(Backups, ANameFailureIsShownNotThrown)
{
    test::ScopedSettings dna;
    test::ScopedScriptedMessages messages;
    dna->DesignBackupOps = 0;
    dna->ShowBackupFailed = true;
    // Every name of the no-limit form taken would need 10000 files; a limit and 999
    // backups give the same failure.
    makeBackups(everyNumberNewest500());
    EXPECT_NO_THROW(BackupFile(file));
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.first().Text,
              QStringLiteral("Could not backup your file: \"Well.ldat8\"\r\n\r\nCould not make a file backup name"));
    EXPECT_EQ(backupFolderFiles().size(), 999);
}

} // namespace
} // namespace wm
