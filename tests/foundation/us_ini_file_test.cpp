/*
 * Checks the settings file class against real files in a temporary folder. The tests mostly write
 * exact bytes, open a TUSIniFile on them, read and write values through it, and compare the file's
 * bytes after UpdateFile, which is the step that puts changes on disk. By default the file is
 * written anew in a regular layout, while KeepLayout leaves the lines alone that were not changed.
 * Number tests run partly under a German locale, because the file's number form must not follow
 * the user's settings.
 */
#include "foundation/exceptions.h"
#include "foundation/us_ini_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace wm {
namespace {

class UsIniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only joins the names and creates nothing, so it also serves for a path below something that
    // is no folder.
    QString path(const QString &name = QStringLiteral("test.ini")) const { return dir.filePath(name); }
};

TEST_F(UsIniFileTest, KeysAreRewrittenInPlaceAndNewOnesAppended)
{
    // Holds what the default layout tidies away: a comment, a key before the first section, blanks
    // round a key and its value, and a section that appears twice in different case.
    test::WriteBytes(path(), "; comment\r\nstray=1\r\n[Sys]\r\nAlpha=1\r\n\r\n  beta = two words \r\n[Other]\r\nX=1\r\n[SYS]\r\nGamma=3\r\n");
    TUSIniFile ini(path());
    EXPECT_EQ(ini.ReadString("sys", "BETA", "?"), "two words");
    EXPECT_EQ(ini.ReadString("SYS", "gamma", "?"), "3"); // a repeated section joins the first
    // A line before the first section belongs to none, so the default comes back.
    EXPECT_EQ(ini.ReadString("SYS", "stray", "?"), "?");
    EXPECT_EQ(ini.ReadSections(), QStringList({"Sys", "Other"}));

    // The key is found whatever its case and keeps the spelling in the file, so the line becomes
    // Alpha=9.
    ini.WriteString("SYS", "ALPHA", "9");
    ini.WriteString("other", "Y", "2");
    ini.WriteString("NEW", "Z", "");
    ini.UpdateFile();
    // The comment and the stray line are gone, Gamma has moved up into the first Sys, and a blank
    // line follows each section.
    EXPECT_EQ(test::ReadBytes(path()),
              "[Sys]\r\nAlpha=9\r\nbeta=two words\r\nGamma=3\r\n\r\n"
              "[Other]\r\nX=1\r\nY=2\r\n\r\n"
              "[NEW]\r\nZ=\r\n\r\n");

    // The object stays usable after UpdateFile; these changes are seen by the reads below without
    // another save.
    ini.DeleteKey("sys", "beta");
    ini.EraseSection("OTHER");
    EXPECT_EQ(ini.ReadSection("SYS"), QStringList({"Alpha", "Gamma"}));
    EXPECT_FALSE(ini.SectionExists("Other"));
    EXPECT_TRUE(ini.ValueExists("new", "z"));
    EXPECT_EQ(ini.ReadString("NEW", "Z", "def"), ""); // present but empty is not missing
}

TEST_F(UsIniFileTest, AFileKeptAsItWasChangesOnlyTheLinesWritten)
{
    // Someone else's file: comments, blank lines and the lines before the first
    // section stay, a changed key keeps its place, a new one goes before the
    // blank lines that end its section.
    test::WriteBytes(path(), "; suite header\r\nVersion=3\r\n[CONNPARAMS]\r\n; how it is reached\r\n"
                             "DriverId = SQLite\r\nDatabase=old.sqlite\r\n\r\n[GENERAL]\r\nDATA_SOURCE=x\r\n\r\n"
                             "; tail\r\n");
    TUSIniFile ini(path(), TUSIniFile::TLayout::KeepLayout);
    EXPECT_EQ(ini.ReadSections(), QStringList({"CONNPARAMS", "GENERAL"}));
    // Values are listed without the blanks round the equals sign, and the comment line is left
    // out.
    EXPECT_EQ(ini.ReadSectionValues("CONNPARAMS"), QStringList({"DriverId=SQLite", "Database=old.sqlite"}));
    ini.WriteString("CONNPARAMS", "Database", "new.sqlite");
    // Writing the value it already has leaves the line as it was, with its blanks; a rewritten
    // line would read DriverId=SQLite.
    ini.WriteString("CONNPARAMS", "DriverId", "SQLite");
    ini.WriteString("CONNPARAMS", "LockingMode", "Normal");
    ini.WriteBool("GENERAL", "EXECUTE_SCRIPTS", true);
    // A new section goes after everything else, here behind the tail comment, and gets no blank
    // line of its own in this layout.
    ini.WriteString("NEW", "k", "v");
    ini.UpdateFile();
    EXPECT_EQ(test::ReadBytes(path()),
              "; suite header\r\nVersion=3\r\n[CONNPARAMS]\r\n; how it is reached\r\nDriverId = SQLite\r\n"
              "Database=new.sqlite\r\nLockingMode=Normal\r\n\r\n[GENERAL]\r\nDATA_SOURCE=x\r\n"
              "EXECUTE_SCRIPTS=1\r\n\r\n; tail\r\n[NEW]\r\nk=v\r\n");
}

TEST_F(UsIniFileTest, IntegersAndBooleans)
{
    test::WriteBytes(path(), "[S]\r\nDec=-42\r\nHex=0x1F\r\nHexUpper=0XFFFFFFFF\r\nText=abc\r\nEmpty=\r\nTwo=2\r\nZero=0\r\nYes=true\r\n");
    TUSIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("S", "Dec", 0), -42);
    EXPECT_EQ(ini.ReadInteger("S", "Hex", 0), 31);
    // All 32 bits set is read as a signed number, so it gives -1 instead of failing as too large.
    EXPECT_EQ(ini.ReadInteger("S", "HexUpper", 0), -1);
    EXPECT_EQ(ini.ReadInteger("S", "Text", 7), 7);
    // A key that is there but empty gives the default here, whereas ReadString would return the
    // empty text.
    EXPECT_EQ(ini.ReadInteger("S", "Empty", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 7), 7);
    // Other numbers than 1 count as true as well.
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("S", "Yes", true)); // not a number: the default
    EXPECT_FALSE(ini.ReadBool("S", "Yes", false));
    ini.WriteBool("S", "Two", false);
    ini.WriteInteger("S", "Dec", 123);
    EXPECT_EQ(ini.ReadString("S", "Two", ""), "0");
    EXPECT_EQ(ini.ReadString("S", "Dec", ""), "123");
}

TEST_F(UsIniFileTest, FloatsAreWrittenInUsGeneralFormat)
{
    // German writes a decimal comma, so a writer that followed the locale would give "12,5" in the
    // first case.
    const test::ScopedLocale german(QStringLiteral("de_DE"));
    // At most 15 significant digits are written: 0.1 + 0.2 becomes 0.3, and a number with 16
    // digits before the point goes over to an exponent. On the small side 0.0001 is still plain
    // and 0.00001 is written 1E-5.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {12.5, "12.5"}, {20, "20"}, {0.25, "0.25"}, {39127, "39127"}, {-3.75, "-3.75"}, {0, "0"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3.0, "0.333333333333333"}, {0.0001, "0.0001"}, {0.00001, "1E-5"},
        {123456789012345.0, "123456789012345"}, {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"}, {-2.5e-7, "-2.5E-7"}, {39127.5, "39127.5"},
    };
    TUSIniFile ini(path());
    for (const auto &c : cases) {
        ini.WriteFloat("F", "V", c.value);
        EXPECT_EQ(ini.ReadString("F", "V", ""), QString::fromLatin1(c.text)) << c.text;
        // Compared with the text's value, not with the number written, because 15 digits do not
        // always give the same double back, as with 1/3.
        EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "V", -1), std::stod(c.text)) << c.text;
    }
}

TEST_F(UsIniFileTest, FloatsThatDoNotConvertGiveTheDefault)
{
    const test::ScopedLocale german(QStringLiteral("de_DE"));
    test::WriteBytes(path(), "[F]\r\nComma=12,5\r\nPoint=12.5\r\nEmpty=\r\nText=abc\r\nExp=1E-5\r\nNan=NAN\r\n");
    TUSIniFile ini(path());
    // Valid under the German locale set above, but not in the file's form, so the default is
    // returned rather than 12.5 or 12.
    EXPECT_EQ(ini.ReadFloat("F", "Comma", 20.0), 20.0);
    EXPECT_EQ(ini.ReadFloat("F", "Point", 20.0), 12.5);
    EXPECT_EQ(ini.ReadFloat("F", "Empty", 20.0), 20.0);
    EXPECT_EQ(ini.ReadFloat("F", "Text", 20.0), 20.0);
    EXPECT_EQ(ini.ReadFloat("F", "Missing", 20.0), 20.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Exp", 20.0), 1e-5);
    // The word is refused, so a hand-edited file cannot bring a NaN into later arithmetic.
    EXPECT_EQ(ini.ReadFloat("F", "Nan", 20.0), 20.0);
    EXPECT_EQ(ini.ReadDateTime("F", "Missing", 39127.0), 39127.0);
}

TEST_F(UsIniFileTest, TheEncodingFoundIsKept)
{
    const QString text = QStringLiteral("Müller €");
    const QString utf16Text = QStringLiteral("[S]\r\nK=Müller €\r\n");
    // Takes the string's memory as it is, two bytes per unit, which is little-endian on a
    // little-endian machine and so fits the FF FE mark put before it.
    const QByteArray utf16 = QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"utf8-bom", QByteArray("\xEF\xBB\xBF[S]\r\nK=") + text.toUtf8() + "\r\n"},
        {"utf8", QByteArray("[S]\nK=") + text.toUtf8() + "\n"},
        {"utf16le", QByteArray("\xFF\xFE", 2) + utf16},
        {"cp1252", QByteArray("[S]\r\nK=M\xFCller \x80\r\n")},
    };
    for (const auto &c : cases) {
        const QString file = path(QString::fromLatin1(c.name) + ".ini");
        test::WriteBytes(file, c.bytes);
        TUSIniFile ini(file);
        EXPECT_EQ(ini.ReadString("S", "K", ""), text) << c.name;
        ini.WriteString("S", "New", text);
        ini.UpdateFile();
        // A second object reads from disk, so the check covers what was saved and not what the
        // first one holds in memory.
        TUSIniFile again(file);
        EXPECT_EQ(again.ReadString("S", "New", ""), text) << c.name;
        const QByteArray written = test::ReadBytes(file);
        // Without a mark the encoding shows only in the bytes: ü is the single byte FC and € is
        // 80. For the other files the first two bytes tell enough; in plain UTF-8 they are "[S",
        // so no mark was added.
        if (QByteArray(c.name) == "cp1252")
            EXPECT_TRUE(written.contains("New=M\xFCller \x80\r\n")) << c.name;
        else
            EXPECT_EQ(written.left(2), c.bytes.left(2)) << c.name;
    }
    // A new file is UTF-8 without a mark.
    TUSIniFile fresh(path("fresh.ini"));
    fresh.WriteString("S", "K", text);
    fresh.UpdateFile();
    EXPECT_EQ(test::ReadBytes(path("fresh.ini")), QByteArray("[S]\r\nK=") + text.toUtf8() + "\r\n\r\n");
}

TEST_F(UsIniFileTest, WriteFailuresNameTheFileAndLoseNothing)
{
    // The folder of the file is a plain file: nothing can be written.
    test::WriteBytes(path("blocker"), "x");
    // Opening such a path raises no error; the failure comes with UpdateFile.
    TUSIniFile blocked(path("blocker/Welmora.ini"));
    blocked.WriteString("S", "K", "1");
    try {
        blocked.UpdateFile();
        // Reached only when UpdateFile returned normally, which would mean that the lost settings
        // went unreported.
        FAIL() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(path("blocker/Welmora.ini"))) << e.Message().toStdString();
    }
    EXPECT_EQ(test::ReadBytes(path("blocker")), "x");

    // A settings file that exists but cannot be read is never replaced.
    QDir().mkpath(path("unreadable.ini"));
    TUSIniFile unreadable(path("unreadable.ini"));
    unreadable.WriteString("S", "K", "1");
    EXPECT_THROW(unreadable.UpdateFile(), EInOutError);
    EXPECT_TRUE(QFileInfo(path("unreadable.ini")).isDir());
}

} // namespace
} // namespace wm
