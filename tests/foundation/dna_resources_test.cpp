/*
 * Tests how the settings object finds its pattern, keyword and symbol files. A getter tries the
 * stored path, then the default file in the program data folder, and then asks the user; the
 * outcome goes to the machine registry store if that store exists. The fixture moves any real
 * machine store aside, builds a settings object and answers file dialogs from a script. The
 * remaining tests cover the revision text, the conversion of font styles and font defaults, and
 * the project and database paths.
 */
#include "foundation/dna_resources.h"

#include "foundation/dna.h"
#include "platform/registry_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace wm {
namespace {

const QString kKey = QStringLiteral("Software\\Dunmarch\\Welmora");

// A settings object as the global DNA; the machine store and the resource files
// are as they were again after each test.
class Resources : public ::testing::Test {
protected:
    // Made once the machine store is out of the way.
    std::optional<test::ScopedSettings> settings;
    // Points into the object held by settings, so it must not be used after TearDown has reset
    // that.
    TDNA *dna = nullptr;
    QString machineStore;
    bool storeExisted = false;
    QByteArray storeBefore;
    // Files to delete by hand, as some lie in the program data folder and not in tmp, which cleans
    // up after itself.
    QStringList made;
    // Stands in for the user: it records each dialog request and answers from a list. With no
    // answer listed, a file dialog counts as cancelled.
    test::ScopedScriptedMessages messages;
    QTemporaryDir tmp;

    void SetUp() override
    {
        machineStore = TRegistryStore::DefaultPath(TRegScope::LocalMachine);
        // Each test starts without a machine store, as a machine without the
        // installer's key.
        storeExisted = QFileInfo::exists(machineStore);
        // Must be read before the removal below. The bytes mean something only if storeExisted is
        // true.
        storeBefore = test::ReadBytes(machineStore);
        QFile::remove(machineStore);
        dna = settings.emplace().get();
        // The folder's path is known only once the settings object exists.
        QDir().mkpath(dna->PrgData);
    }

    void TearDown() override
    {
        // The settings go first, so nothing they do on closing can reach the machine store after
        // it has been put back.
        settings.reset();
        // Removes a store that the test itself made. If there was none before, none is left
        // behind.
        QFile::remove(machineStore);
        if (storeExisted)
            test::WriteBytes(machineStore, storeBefore);
        for (const QString &path : made)
            QFile::remove(path);
    }

    // An empty store is enough, because it is the existence of the file that lets paths be
    // written. A failed ASSERT only leaves this helper, and the test body goes on.
    void createMachineStore()
    {
        ASSERT_TRUE(TRegistryStore(machineStore).Save());
        ASSERT_TRUE(QFileInfo::exists(machineStore));
    }

    // The content does not matter, since the getters only need the file to exist. A test must
    // create its files through this helper to have them deleted.
    QString makeFile(const QString &path)
    {
        test::WriteBytes(path, "x");
        made << path;
        return path;
    }

    // Opens the store anew on each call, so it shows what was saved and not what the settings
    // object holds in memory.
    TRegValue machineValue(const QString &name) const
    {
        return TRegistryStore(TRegScope::LocalMachine).Value(kKey, name);
    }
};

TEST_F(Resources, AStalePathGivesWayToTheDefaultFileWhichTheRegistryLearns)
{
    createMachineStore();
    const QString installed = makeFile(dna->PrgData + QStringLiteral("Welmora8.DnPat"));
    // This file is never created, which makes the stored path stale.
    dna->SetWrPatterns(tmp.filePath(QStringLiteral("Moved/Old.DnPat")));

    EXPECT_EQ(dna->GetWrPatterns(), installed);
    // The default file exists, so the user must not be asked.
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
    const TRegValue stored = machineValue(QStringLiteral("WrPatterns"));
    // The path is stored as the registry's expandable text type, in which names between percent
    // signs stand for environment variables.
    EXPECT_EQ(stored.Type, TRegValueType::ExpandText);
    EXPECT_EQ(stored.Text, installed);

    // A stored path that names a file is the answer, through the free functions too.
    const QString own = makeFile(tmp.filePath(QStringLiteral("Own.DnPat")));
    SetPatternFileName(own);
    EXPECT_EQ(GetPatternFileName(), own);
    EXPECT_EQ(machineValue(QStringLiteral("WrPatterns")).Text, own);
}

// One row for each kind of file. The pointer to the getter lets a single loop run the same checks
// on all three.
struct ResourceCase {
    const char *defaultName;
    QString (TDNA::*get)();
    const char *title;
    const char *filter;
    const char *ext;
    const char *registryName;
};

TEST_F(Resources, WithNeitherFileTheUserIsAskedAndACancelKeepsTheDefault)
{
    // The titles end in a blank and are compared exactly. The registry name is not derived from
    // the getter's name: the keyword file is stored as "Keywords".
    const ResourceCase cases[] = {
        {"Welmora8.DnPat", &TDNA::GetWrPatterns, "Select the Pattern File ",
         "Pattern File (*.DnPat);;All Files (*)", "DnPat", "WrPatterns"},
        {"Welmora8.wrkey", &TDNA::GetWrKeyWords, "Select the Welmora Keyword File ",
         "Welmora Keyword File (*.wrkey);;All Files (*)", "wrkey", "Keywords"},
        {"dn_sym.Sym", &TDNA::GetWrSymbols, "Select the Symbol File ",
         "Symbol File (*.sym);;All Files (*)", "sym", "WrSymbols"},
    };
    createMachineStore();
    for (const ResourceCase &c : cases) {
        SCOPED_TRACE(c.defaultName);
        // Drops the request of the row before, so that the size check below counts only this row's
        // dialog.
        messages->FileDialogs.clear();
        const QString fallback = dna->PrgData + QLatin1String(c.defaultName);
        // Through a reference: GCC 12's alignment check misreads a member-function
        // call made through a pointer member of the fixture.
        TDNA &settingsObject = *dna;
        // Neither a stored file nor the default file exists, and the dialog is cancelled. The
        // getter still returns the default path, so callers must be ready for a path to a missing
        // file.
        EXPECT_EQ((settingsObject.*c.get)(), fallback);
        ASSERT_EQ(messages->FileDialogs.size(), 1);
        const TFileDialogRequest &asked = messages->FileDialogs.first();
        EXPECT_EQ(asked.Title, QLatin1String(c.title));
        EXPECT_EQ(asked.Filter, QLatin1String(c.filter));
        EXPECT_EQ(asked.DefaultExt, QLatin1String(c.ext));
        EXPECT_EQ(asked.InitialFolder, dna->PrgData);
        EXPECT_EQ(asked.FileName, fallback);
        EXPECT_FALSE(asked.SelectFolder);
        // The fallback is stored although no such file exists.
        EXPECT_EQ(machineValue(QLatin1String(c.registryName)).Text, fallback);
    }
}

TEST_F(Resources, AChosenFileIsStoredButWithoutAMachineStoreNothingIsWritten)
{
    const QString chosen = tmp.filePath(QStringLiteral("Mine.sym"));
    // Each answer is a pair: whether the user accepted, and the path. The file itself is never
    // created, so a chosen path is taken as it is.
    messages->FileAnswers = {{true, chosen}};
    EXPECT_EQ(GetSymbolFileName(), chosen);
    EXPECT_EQ(messages->FileDialogs.size(), 1);
    // The getter must not create a machine store in order to save the choice.
    EXPECT_FALSE(QFileInfo::exists(machineStore));
}

TEST_F(Resources, SelectTableFileKnowsThreeKindsAndHonoursAGivenTitle)
{
    QString path = QStringLiteral("/keep/me");
    // The kind is the file extension without a dot. An unknown one is refused before any dialog
    // opens, and "pat" is unknown because pattern files use "DnPat".
    EXPECT_FALSE(dna->SelectTableFile(path, QStringLiteral("BMP"), QString()));
    EXPECT_FALSE(dna->SelectTableFile(path, QStringLiteral("pat"), QString()));
    EXPECT_TRUE(messages->FileDialogs.isEmpty());

    // Answers are used up in order: the first call is cancelled, the second accepted. "WRKEY"
    // finds the row for "wrkey", so case does not matter.
    messages->FileAnswers = {{false, QString()}, {true, QStringLiteral("/data/Site.wrkey")}};
    EXPECT_FALSE(dna->SelectTableFile(path, QStringLiteral("WRKEY"), QStringLiteral("Pick keywords")));
    // A cancel leaves the caller's path unchanged.
    EXPECT_EQ(path, QStringLiteral("/keep/me"));
    EXPECT_TRUE(dna->SelectTableFile(path, QStringLiteral("WRKEY"), QString()));
    EXPECT_EQ(path, QStringLiteral("/data/Site.wrkey"));
    ASSERT_EQ(messages->FileDialogs.size(), 2);
    EXPECT_EQ(messages->FileDialogs.at(0).Title, QStringLiteral("Pick keywords"));
}

TEST_F(Resources, RevisionTextIsTheBuildDateWithoutLeadingZeros)
{
    // Dates count days from 30 December 1899. Day 45658 is 1 January 2025, and 118 days later,
    // 45776, is 29 April 2025. Both have a one-digit part that must not be padded with a zero.
    dna->Executable_Date = 45776;
    EXPECT_EQ(dna->GetRevisionStr(), QStringLiteral("Revision 2025.4.29"));
    dna->Executable_Date = 45658;
    EXPECT_EQ(dna->GetRevisionStr(), QStringLiteral("Revision 2025.1.1"));
}

TEST(FontStyles, BitsConvertBothWaysAndHigherBitsAreDropped)
{
    EXPECT_EQ(TDNA::StyleToInt(fsBold | fsUnderline), 5);
    EXPECT_EQ(TDNA::StyleToInt(fsBold | fsItalic | fsUnderline | fsStrikeOut), 15);
    EXPECT_EQ(TDNA::StyleToInt(0), 0);
    // 21 is 16 + 4 + 1. The 16 lies above the four style bits and is dropped, which leaves 5, bold
    // and underline. -1 has all bits set and gives all four styles.
    EXPECT_EQ(TDNA::IntToStyle(21), TFontStyles(fsBold | fsUnderline));
    EXPECT_EQ(TDNA::IntToStyle(8), TFontStyles(fsStrikeOut));
    EXPECT_EQ(TDNA::IntToStyle(-1), TFontStyles(15));
}

TEST_F(Resources, TheLastFontTravelsWithItsColour)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(14);
    font.setItalic(true);
    font.setStrikeOut(true);
    SetFontDefaults(*dna, font, 0x0000FF);
    EXPECT_EQ(dna->gLastFont, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(dna->gLastSize, 14);
    EXPECT_EQ(dna->gLastStyle, TFontStyles(fsItalic | fsStrikeOut));

    QFont back;
    // Starts with a colour other than the stored one, so the check below shows that it was really
    // written.
    TColor color = clBlack;
    GetFontDefaults(*dna, back, color);
    EXPECT_EQ(back.family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(back.pointSize(), 14);
    EXPECT_FALSE(back.bold());
    EXPECT_TRUE(back.italic());
    EXPECT_FALSE(back.underline());
    EXPECT_TRUE(back.strikeOut());
    EXPECT_EQ(color, 0x0000FF);

    // A font sized in pixels is stored in points at 96 dpi.
    QFont pixels(QStringLiteral("Liberation Sans"));
    // Qt reports a point size of -1 for a font sized in pixels, so the size must be converted: 16
    // * 72 / 96 = 12.
    pixels.setPixelSize(16);
    pixels.setBold(true);
    SetDefaultFont(pixels, 0x00FF00);
    QString name;
    int size = 0;
    TFontStyles style = 0;
    GetDefaultFont(name, size, color, style);
    EXPECT_EQ(name, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(size, 12);
    EXPECT_EQ(color, 0x00FF00);
    EXPECT_EQ(style, TFontStyles(fsBold));

    // The free functions read the global settings object and fall back to built-in values without
    // one. The size is 12 both before and after, so the name, colour and style are what show the
    // change.
    DNA = nullptr;
    GetDefaultFont(name, size, color, style);
    EXPECT_EQ(name, QStringLiteral("Tahoma"));
    EXPECT_EQ(size, 12);
    EXPECT_EQ(color, clBlack);
    EXPECT_EQ(style, TFontStyles(0));
}

TEST_F(Resources, ProjectFolderAndLocationFieldsDatabase)
{
    dna->ProjectFolder = QStringLiteral("/data/Projects/North");
    EXPECT_EQ(GetProjectFolder(), QStringLiteral("/data/Projects/North"));
    // The folder and the file name are joined directly, so PrgData must end in a separator.
    EXPECT_EQ(LocFieldsConnectionString(),
              QStringLiteral("DriverId=SQLite;Database=") + dna->PrgData + QStringLiteral("LocFields.sqlite;LockingMode=Normal"));
    // Checks the end of the folder on its own, since the comparison above would also hold if
    // PrgData itself were wrong.
    EXPECT_TRUE(LocFieldsConnectionString().contains(QStringLiteral("/Dunmarch/Welmora/LocFields.sqlite;")));
}

} // namespace
} // namespace wm
