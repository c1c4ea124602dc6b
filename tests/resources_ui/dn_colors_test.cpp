/*
 * Checks the colour helpers on three levels: the contrast colour worked out per channel, the
 * sixteen "ColorA" to "ColorP" lines converted to TColor values and back, and the text file that
 * holds those lines. The conversion tests run in memory, while the file tests work in a temporary
 * folder of their own. A damaged or absent entry is expected to turn white, and a failed read or
 * write is expected to name the path and leave existing data alone.
 */
#include "resources/dn_colors.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace wm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

TEST(ContrastColor, EachChannelFlipsAroundHalfWay)
{
    const struct {
        TColor in, out;
    } cases[] = {
        {clWhite, clBlack},
        {clBlack, clWhite},
        {0x000064C8, 0x00FFFF00}, // red 200, green 100, blue 0 -> red 0, green 255, blue 255
        {0x00808080, clWhite},    // 128 is still dark
        {0x00818181, clBlack},
        {0x00008100, 0x00FF00FF}, // only green above 128
    };
    // The two greys fix the threshold: 0x80 (128) turns to 255 in each channel, while 0x81 (129)
    // turns to 0.
    for (const auto &c : cases)
        EXPECT_EQ(ContrastColor(c.in), c.out) << std::hex << c.in;
}

TEST(CustomColors, PresetListHasSixteenLinesEndingInWhite)
{
    const QStringList preset = PresetCustomColors();
    ASSERT_EQ(preset.size(), kCustomColorCount);
    EXPECT_EQ(preset.first(), "ColorA=000000");
    EXPECT_EQ(preset[2], "ColorC=00FFFF");
    EXPECT_EQ(preset[7], "ColorH=FF0000");
    // Covers ColorI (A + 8) to ColorO (A + 14); ColorP is left out because it is white.
    for (int i = 8; i < 15; ++i)
        EXPECT_EQ(preset[i], QStringLiteral("Color%1=000000").arg(QChar(u'A' + i)));
    EXPECT_EQ(preset.last(), "ColorP=FFFFFF");
    // The value is 0x00BBGGRR: "FF0000" is blue.
    EXPECT_EQ(CustomColorValues(preset)[7], clBlue);
    // The texts can match exactly because the preset is already in the written form: upper-case
    // digits, six of them, in order from A to P.
    EXPECT_EQ(CustomColorLines(CustomColorValues(preset)), preset);
}

TEST(CustomColors, ListsAreReadByNameAndDamagedEntriesGiveWhite)
{
    const QStringList lines = {QStringLiteral("colorb=0000ff"),      QStringLiteral("ColorA = 123456 "),
                               QStringLiteral("ColorC=not hex"),    QStringLiteral("ColorD=FF00FF00"),
                               QStringLiteral("just text"),         QStringLiteral("ColorB=00FF00"),
                               QStringLiteral("ColorP=")};
    const QList<TColor> values = CustomColorValues(lines);
    // Stops here if the list is short, since the checks below index up to 15.
    ASSERT_EQ(values.size(), kCustomColorCount);
    EXPECT_EQ(values[0], 0x123456);
    EXPECT_EQ(values[1], clRed);      // the first line of a name counts
    EXPECT_EQ(values[2], clWhite);    // not hexadecimal
    EXPECT_EQ(values[3], 0x0000FF00); // only the colour's 24 bits
    EXPECT_EQ(values[4], clWhite);    // missing
    EXPECT_EQ(values[15], clWhite);   // empty
    // Two values must still give sixteen lines. The top byte is dropped, so 0xFF00000F is written
    // as 00000F, and the entries not supplied are filled with white.
    const QStringList written = CustomColorLines({0x00ABCDEF, TColor(0xFF00000F)});
    ASSERT_EQ(written.size(), kCustomColorCount);
    EXPECT_EQ(written[0], "ColorA=ABCDEF");
    EXPECT_EQ(written[1], "ColorB=00000F");
    EXPECT_EQ(written[2], "ColorC=FFFFFF");
}

TEST(CustomColors, DefaultFileLivesUnderLocalAppData)
{
    EXPECT_EQ(DefaultCustColorFile(),
              qEnvironmentVariable("WELMORA_LOCAL_APP_DATA") + QStringLiteral("/Dunmarch/CustColor.Txt"));
}

TEST(CustomColorsFile, WritesCrLfLinesCreatingTheFolderAndReadsThemBack)
{
    QTemporaryDir dir;
    // The temporary folder starts empty, so the write has to create Dunmarch first.
    const QString path = dir.filePath(QStringLiteral("Dunmarch/CustColor.Txt"));
    ASSERT_TRUE(WriteCustomColorsFile(path, PresetCustomColors()));
    const QByteArray bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.startsWith("ColorA=000000\r\nColorB=FFFFFF\r\n"));
    EXPECT_TRUE(bytes.endsWith("ColorO=000000\r\nColorP=FFFFFF\r\n"));
    // Sixteen line feeds for sixteen entries means the last line is ended too.
    EXPECT_EQ(bytes.count('\n'), 16);
    QStringList lines;
    ASSERT_TRUE(ReadCustomColorsFile(path, lines));
    EXPECT_EQ(lines, PresetCustomColors());

    // A file written elsewhere with a byte-order mark and bare line feeds reads the same.
    WriteBytes(path, "\xEF\xBB\xBF" "ColorA=0000FF\nColorB=00FF00");
    // The literal above is split after the mark because the C of ColorA is a hexadecimal digit and
    // would be read as part of the \xBF escape. The list still holds sixteen lines here, so the
    // read must replace them, not add to them.
    ASSERT_TRUE(ReadCustomColorsFile(path, lines));
    EXPECT_EQ(lines, (QStringList{"ColorA=0000FF", "ColorB=00FF00"}));
}

TEST(CustomColorsFile, FailuresNameTheFileAndChangeNothing)
{
    QTemporaryDir dir;
    // A value set beforehand shows whether a failed read touches the caller's list.
    QStringList lines = {QStringLiteral("kept")};
    QString error;
    const QString missing = dir.filePath(QStringLiteral("none.txt"));
    EXPECT_FALSE(ReadCustomColorsFile(missing, lines, &error));
    EXPECT_EQ(lines, QStringList{"kept"});
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();

    // A regular file where the folder should be.
    WriteBytes(dir.filePath(QStringLiteral("Dunmarch")), "not a folder");
    const QString blocked = dir.filePath(QStringLiteral("Dunmarch/CustColor.Txt"));
    EXPECT_FALSE(WriteCustomColorsFile(blocked, PresetCustomColors(), &error));
    EXPECT_TRUE(error.contains(blocked)) << error.toStdString();
    // The file standing in the way must not be replaced by a folder.
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("Dunmarch"))), "not a folder");
}

} // namespace
} // namespace wm
