#include "foundation/sys_copy.h"

#include "foundation/dna.h"
#include "foundation/dna_resources.h"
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
    // The user's own extra file and a file of the user's the copy never wrote stay.
    put(dest + "readme.txt", "the user's own notes");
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

// The installation's shipped folder, pointed at a test folder while it lives.
class ScopedShare {
public:
    explicit ScopedShare(const QString &folder) { qputenv("WELMORA_SHARE_DATA", QFile::encodeName(folder)); }
    ~ScopedShare() { qunsetenv("WELMORA_SHARE_DATA"); }
    ScopedShare(const ScopedShare &) = delete;
    ScopedShare &operator=(const ScopedShare &) = delete;
};

// Read-only shipped files (dictionaries) are taken from the installation's share
// folder, never looked for only among the user's copies; a layout without one
// keeps them in the program data folder.
TEST_F(SamplesCopyTest, ShippedFilesAreFoundInTheShareFolderFirst)
{
    const QString share = temp.path() + QStringLiteral("/share/welmora/");
    const auto keep = settings(2, 0, 0);
    put(share + "AGS4DD.sdb", "dictionary");
    put(prg + "/LocFields.sqlite", "older layout");
    {
        const ScopedShare shipped(share);
        EXPECT_EQ(ShippedFileFolder(QStringLiteral("AGS4DD.sdb")), share);
        EXPECT_EQ(ShippedFileFolder(QStringLiteral("LocFields.sqlite")), prg + "/");
    }
    EXPECT_EQ(ShippedFileFolder(QStringLiteral("AGS4DD.sdb")), prg + "/") << "no installation: the program data folder";
}

// An installation's share folder apart from the user's program data: the first
// start copies the starter files and samples, a newer build updates what the user
// left alone and never what the user changed.
TEST_F(SamplesCopyTest, StarterCopiesKeepTheUsersChangesAcrossANewerBuild)
{
    const QString share = temp.path() + QStringLiteral("/share/welmora/");
    const QString own = temp.path() + QStringLiteral("/data/welmora/");
    const ScopedShare shipped(share);
    const auto ship = [&](const char *suffix) {
        put(share + "Welmora8.wrkey", QByteArray("keywords ") + suffix);
        put(share + "Welmora8.DnPat", QByteArray("patterns ") + suffix);
        put(share + "dn_sym.Sym", QByteArray("symbols ") + suffix);
        for (const char *name : {"BH-101.ldat8", "sample-log.ldfx8", "core-box-1.png", "BH-101.btc8"})
            put(share + "Samples/" + name, QByteArray(name) + ' ' + suffix);
    };
    const auto start = [&](int executableDate, int installDate) {
        test::ScopedSettings dna([&](TDNA &d) {
            d.PrgData = own;
            d.UsrData = usr + QLatin1Char('/');
            d.SetCopyTutorialsMode(1);
            d.SetInstallDate(installDate);
            d.Executable_Date = executableDate;
        });
        CopyFirstStartFiles(*dna);
    };

    ship("v1");
    for (const char *name : {"Welmora8.wrkey", "Welmora8.DnPat", "dn_sym.Sym", "Samples/BH-101.ldat8"})
        age(share + name, 20);
    start(45000, 0);
    for (const char *name : {"Welmora8.wrkey", "Welmora8.DnPat", "dn_sym.Sym"})
        EXPECT_EQ(test::ReadBytes(own + name), test::ReadBytes(share + name)) << name;
    for (const char *name : {"BH-101.ldat8", "sample-log.ldfx8", "core-box-1.png", "BH-101.btc8"})
        EXPECT_EQ(test::ReadBytes(dest + name), test::ReadBytes(share + "Samples/" + name)) << name;
    // The copy keeps the shipped time, as the newer-build test needs.
    EXPECT_EQ(QFileInfo(dest + "BH-101.ldat8").lastModified(), QFileInfo(share + "Samples/BH-101.ldat8").lastModified());

    // The user edits some files and removes one; then a newer build arrives.
    const struct {
        const char *file;   // in the user's folders
        const char *edit;   // null: left alone; "": removed
        const char *after;  // expected content after the newer build's start
    } cases[] = {
        {"data/welmora/Welmora8.wrkey", "my keywords", "my keywords"},
        {"data/welmora/Welmora8.DnPat", "my patterns", "my patterns"},
        {"data/welmora/dn_sym.Sym", nullptr, "symbols v1"},          // never replaced, changed or not
        {"usr/Samples/BH-101.ldat8", "my borehole", "my borehole"},
        {"usr/Samples/sample-log.ldfx8", "my design", "my design"},
        {"usr/Samples/core-box-1.png", nullptr, "core-box-1.png v2"}, // unchanged: updated
        {"usr/Samples/BH-101.btc8", "", "BH-101.btc8 v2"},            // missing: copied
    };
    for (const auto &c : cases) {
        const QString path = temp.path() + QLatin1Char('/') + QLatin1String(c.file);
        if (c.edit && !*c.edit) {
            QFile::remove(path);
            continue;
        }
        if (c.edit)
            put(path, c.edit);
        // Edited before the new build was made: only the record can tell.
        age(path, 10);
    }
    ship("v2");
    start(45100, 45000);
    for (const auto &c : cases)
        EXPECT_EQ(test::ReadBytes(temp.path() + QLatin1Char('/') + QLatin1String(c.file)), QByteArray(c.after))
            << c.file;
    EXPECT_TRUE(messages->Seen.isEmpty());

    // CopyTutorials 0 still overwrites everything, as asked.
    test::ScopedSettings overwrite([&](TDNA &d) {
        d.PrgData = own;
        d.UsrData = usr + QLatin1Char('/');
        d.SetCopyTutorialsMode(0);
        d.SetInstallDate(45100);
        d.Executable_Date = 45200;
    });
    CopySamples(*overwrite);
    EXPECT_EQ(test::ReadBytes(dest + "BH-101.ldat8"), QByteArray("BH-101.ldat8 v2"));
}

TEST_F(SamplesCopyTest, UnwritableUserFoldersAreNamedAndTheStartGoesOn)
{
    const QString share = temp.path() + QStringLiteral("/share/welmora/");
    put(share + "Welmora8.wrkey", "keywords");
    put(share + "Samples/BH-101.ldat8", "borehole");
    const ScopedShare shipped(share);
    // A plain file where a folder should be: no folder can be made below it, not
    // even by an administrator.
    const QString blocker = temp.path() + QStringLiteral("/blocked");
    put(blocker, "a file");
    {
        test::ScopedSettings dna([&](TDNA &d) {
            d.PrgData = blocker + QStringLiteral("/welmora/");
            d.UsrData = blocker + QStringLiteral("/Welmora Data/");
            d.SetInstallDate(0);
            d.Executable_Date = 45000;
        });
        CopyFirstStartFiles(*dna);
        ASSERT_EQ(messages->Seen.size(), 2);
        EXPECT_TRUE(messages->Seen.at(0).Text.contains(blocker + QStringLiteral("/welmora/")));
        EXPECT_TRUE(messages->Seen.at(1).Text.contains(blocker + QStringLiteral("/Welmora Data/Samples")));
        EXPECT_EQ(dna->CopyTutorialsMode(), 2);
    }
    // A folder that exists but refuses the file: named too, the samples still come.
    messages->Seen.clear();
    const QString own = temp.path() + QStringLiteral("/own/");
    test::ScopedSaveFault fault(TSaveFault::Commit, own + QStringLiteral("Welmora8.wrkey"));
    test::ScopedSettings dna([&](TDNA &d) {
        d.PrgData = own;
        d.UsrData = usr + QLatin1Char('/');
        d.SetInstallDate(0);
        d.Executable_Date = 45000;
    });
    CopyFirstStartFiles(*dna);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_TRUE(messages->Seen.first().Text.contains(own));
    EXPECT_FALSE(QFileInfo::exists(own + "Welmora8.wrkey"));
    EXPECT_EQ(test::ReadBytes(dest + "BH-101.ldat8"), QByteArray("borehole"));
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
