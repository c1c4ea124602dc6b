#include "foundation/sys_copy.h"

#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/registry_store.h"

#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// A sample tree in a temporary program-data folder and the user's folder beside
// it, settings pointing at both and a status window to report into.
class SamplesCopyTest : public ::testing::Test {
protected:
    SamplesCopyTest()
    {
        prg = temp.path() + QStringLiteral("/prg");
        usr = temp.path() + QStringLiteral("/usr");
        source = prg + QStringLiteral("/Samples/");
        dest = usr + QStringLiteral("/Samples/");
        put(source + "readme.txt", "Sample projects\r\n");
        put(source + "Well-1.atd", "Depth\tValue\r\n1.5\t2,000.25\r\n");
        put(source + "logs/BH-101.ldat8", "data 1.5");
        put(source + ".cache/skip.txt", "hidden");
        CreateStatusWindow(temp.path() + QStringLiteral("/dunm.err"), temp.path() + QStringLiteral("/run.log"));
        // The machine store is the test run's; each test starts without it.
        storeExisted = QFileInfo::exists(store);
        savedStore = test::ReadBytes(store);
        QFile::remove(store);
    }
    ~SamplesCopyTest() override
    {
        FreeStatusWindow();
        QFile::remove(store);
        if (storeExisted)
            test::WriteBytes(store, savedStore);
    }

    static void put(const QString &path, const QByteArray &bytes) { test::WriteBytes(path, bytes); }
    static void age(const QString &path, int days)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    }

    // Settings as a start would have them.
    std::unique_ptr<test::ScopedSettings> settings(int copyTutorials, int installDate, int executableDate)
    {
        return std::make_unique<test::ScopedSettings>([=, this](TDNA &dna) {
            dna.PrgData = prg;
            dna.UsrData = usr;
            dna.SetCopyTutorialsMode(copyTutorials);
            dna.SetInstallDate(installDate);
            dna.Executable_Date = executableDate;
        });
    }

    QTemporaryDir temp;
    const QString store = TRegistryStore(TRegScope::LocalMachine).FilePath();
    bool storeExisted = false;
    QByteArray savedStore;
    QString prg, usr, source, dest;
    test::ScopedScriptedMessages messages;
};

TEST_F(SamplesCopyTest, AFirstStartCopiesEverythingWhateverTheSetting)
{
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        QDir(usr).removeRecursively();
        auto dna = settings(mode, 45000, 45000);
        CopySamples(**dna);
        EXPECT_EQ(test::ReadBytes(dest + "readme.txt"), test::ReadBytes(source + "readme.txt"));
        EXPECT_EQ(test::ReadBytes(dest + "logs/BH-101.ldat8"), QByteArray("data 1.5"));
        EXPECT_EQ(test::ReadBytes(dest + "Well-1.atd"), test::ReadBytes(source + "Well-1.atd"));
        // Hidden folders stay behind.
        EXPECT_FALSE(QFileInfo::exists(dest + ".cache"));
        EXPECT_EQ((*dna)->CopyTutorialsMode(), 2);
    }
}

TEST_F(SamplesCopyTest, AnEmptySamplesFolderCountsAsAFirstStart)
{
    QDir().mkpath(dest);
    auto dna = settings(1, 45000, 45000);
    CopySamples(**dna);
    EXPECT_TRUE(QFileInfo::exists(dest + "readme.txt"));
}

TEST_F(SamplesCopyTest, ANewerBuildUpdatesNewerAndMissingFilesOnly)
{
    put(dest + "readme.txt", "the user's own notes");   // newer than the sample: kept
    put(dest + "logs/BH-101.ldat8", "old copy");         // older: replaced
    age(dest + "logs/BH-101.ldat8", 10);
    age(source + "readme.txt", 10);
    put(dest + "mine.ldat8", "extra");
    auto dna = settings(1, 45000, 45100);
    CopySamples(**dna);
    EXPECT_EQ(test::ReadBytes(dest + "readme.txt"), QByteArray("the user's own notes"));
    EXPECT_EQ(test::ReadBytes(dest + "logs/BH-101.ldat8"), QByteArray("data 1.5"));
    EXPECT_TRUE(QFileInfo::exists(dest + "Well-1.atd"));
    EXPECT_EQ(test::ReadBytes(dest + "mine.ldat8"), QByteArray("extra"));
    // The build's date is kept in the machine store.
    TRegistryStore machine(TRegScope::LocalMachine);
    ASSERT_TRUE(machine.Load());
    EXPECT_EQ(machine.ReadInteger(QString::fromLatin1(RegistryKey), QStringLiteral("Install_Date")), 45100);
    EXPECT_EQ((*dna)->InstallDate(), 45100);
}

TEST_F(SamplesCopyTest, NothingIsDueWithoutANewBuildOrWhenTurnedOff)
{
    put(dest + "mine.ldat8", "extra");
    {
        auto dna = settings(0, 45100, 45100);
        CopySamples(**dna);
        EXPECT_FALSE(QFileInfo::exists(dest + "readme.txt"));
    }
    // Turned off: not even an empty folder is filled.
    QDir(usr).removeRecursively();
    QDir().mkpath(dest);
    auto dna = settings(2, 0, 45100);
    CopySamples(**dna);
    EXPECT_TRUE(QDir(dest).isEmpty());
}

TEST_F(SamplesCopyTest, AFailedMachineStoreStillLetsTheDueCopyHappen)
{
    put(dest + "mine.ldat8", "extra");
    test::ScopedSaveFault fault(TSaveFault::Commit, store);
    auto dna = settings(0, 45000, 45100);
    CopySamples(**dna);
    EXPECT_GE(fault.Hits(), 1);
    EXPECT_TRUE(QFileInfo::exists(dest + "readme.txt"));
    EXPECT_FALSE(QFileInfo::exists(store));
}

TEST_F(SamplesCopyTest, UnderAGermanLocaleDataFilesArriveInItsNotation)
{
    test::ScopedLocale german(QStringLiteral("de_DE"));
    auto dna = settings(0, 45000, 45100);
    CopySamples(**dna);
    EXPECT_EQ(test::ReadBytes(dest + "Well-1.atd"), QByteArray("\xEF\xBB\xBF" "Depth\tValue\r\n1,5\t2.000,25\r\n"));
    EXPECT_EQ(test::ReadBytes(dest + "logs/BH-101.ldat8"), QByteArray("data 1.5"));
    EXPECT_EQ(test::ReadBytes(dest + "readme.txt"), test::ReadBytes(source + "readme.txt"));
}

TEST_F(SamplesCopyTest, AMissingSourceIsReportedByName)
{
    TFolderProgress progress;
    progress.SetCounting(false);
    const QString missing = source + "gone.txt";
    progress.Transfer_File(missing, dest, true, false);
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows.first().MemoText.trimmed(),
              QStringLiteral("No source: Unable to copy %1 file to %2gone.txt.  %1 file does not exist.")
                  .arg(missing, dest));
}

TEST_F(SamplesCopyTest, CountingGivesTheTotalOfTheCopy)
{
    TFolderProgress progress;
    progress.SetCounting(true);
    progress.Transfer_File(source + "readme.txt", dest, true, false);
    progress.Transfer_File(source + "readme.txt", dest, true, false);
    EXPECT_FALSE(QFileInfo::exists(dest + "readme.txt"));
    progress.SetCounting(false);
    EXPECT_EQ(progress.Total, 2);
    EXPECT_EQ(progress.Count, 0);
    // Without overwrite an existing file stays.
    put(dest + "readme.txt", "mine");
    progress.Transfer_File(source + "readme.txt", dest, false, false);
    EXPECT_EQ(test::ReadBytes(dest + "readme.txt"), QByteArray("mine"));
    // The same folder in another letter case copies nothing.
    CopyFolder(source, source.toUpper(), true, true, false);
    EXPECT_FALSE(QFileInfo::exists(source.toUpper()));
}

// Presses Cancel in the status window once a number of files were reported.
class CancelAfter final : public IZaruroView {
public:
    CancelAfter(TZaruro &window, int files) : window_(window), files_(files) {}
    void Sync() override
    {
        int copied = 0;
        for (const QString &line : window_.MemoLines())
            copied += line.startsWith(QLatin1String("Copying ")) ? 1 : 0;
        if (copied >= files_)
            window_.SetAborted(true);
    }

private:
    TZaruro &window_;
    int files_;
};

TEST_F(SamplesCopyTest, CancelStopsAfterTheCurrentEntry)
{
    for (int i = 0; i < 6; ++i)
        put(source + QStringLiteral("many/file%1.txt").arg(i), "x");
    StatusWindow()->SetView(std::make_unique<CancelAfter>(*StatusWindow(), 2));
    CopyFolder(source + "many", dest + "many", true, true, false);
    EXPECT_EQ(QDir(dest + "many").entryList(QDir::Files).size(), 2);
}

} // namespace
} // namespace wm
