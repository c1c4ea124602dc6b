/*
 * Writes small tab-separated colour tables into a temporary data folder and checks what the one
 * program-wide table makes of them. The fixture points the settings at that folder and drops the
 * loaded table around each test, so the first GetMunsell() of a test reads the file the test has
 * just written. Later tests follow a name to its colour, a text to its title and colour, and a
 * packed colour to its red, green and blue parts.
 */
#include "foundation/munsell_colors.h"

#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace wm {
namespace {

class MunsellColors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings->TrfData = dir.filePath(QStringLiteral("trfdata")); // no trailing delimiter
        // The table outlives a single test, so one loaded earlier would be returned here without a
        // look at the new folder.
        FreeMunsell();
    }
    void TearDown() override
    {
        FreeMunsell();
    }
    void writeTable(const QByteArray &bytes) { test::WriteBytes(MunsellTablePath(), bytes); }

    QTemporaryDir dir;
    test::ScopedSettings settings;
};

TEST_F(MunsellColors, ReadsEntriesOfTypeTwoAndLooksThemUp)
{
    EXPECT_EQ(MunsellTablePath(), dir.filePath(QStringLiteral("trfdata/Welmora/Color Names.Tab")));
    // Four of the seven lines become entries, numbered 0 to 3 in file order; the last one counts
    // although no line end follows it.
    writeTable("a comment line\r\n"
               "10YR 5/3\t32895\t2\r\n"
               "N 5/\t8421504\t1\r\n"      // another type: not an entry
               "5Y 8/1\t12\t2 \r\n"        // type code not exactly "2"
               "2.5YR 4/8\tred\t2\r\n"     // a colour that is no number reads 0
               "10yr 5/3\t99\t2\n"         // a later twin is never found first
               "7.5R 3/6\t 1,234\t2");
    TMunsell &table = GetMunsell();
    EXPECT_EQ(table.GetList(), QStringList({"10YR 5/3", "2.5YR 4/8", "10yr 5/3", "7.5R 3/6"}));
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(table.GetColor(1), 0);
    EXPECT_EQ(table.GetName(3), QStringLiteral("7.5R 3/6"));
    // The leading space and the grouping comma do not stop the number: " 1,234" reads 1234.
    EXPECT_EQ(table.GetColor(3), 1234);
    EXPECT_THROW(table.GetColor(4), Exception);
    EXPECT_THROW(table.GetName(-1), Exception);
    EXPECT_EQ(&GetMunsell(), &table) << "one table for the program";

    struct Case {
        const char *text;
        const char *title;
        int color;
    };
    // A text without a colon is looked up and gives -1 when absent. With a colon the number comes
    // from the text itself, so "10YR 5/3:1234" gives 1234 and not the table's 32895. The title
    // keeps the letters as typed.
    const Case cases[] = {
        {"10YR 5/3", "10YR 5/3", 32895},
        {"10yR 5/3", "10yR 5/3", 32895}, // letter case ignored, the first entry wins
        {"N 5/", "N 5/", -1},            // not an entry
        {"5B 9/9", "5B 9/9", -1},
        {"10YR 5/3:1234", "10YR 5/3", 1234},
        {"mine:12:34", "mine", 0},       // the text after the first colon is no number
        {":77", "", 77},
    };
    for (const Case &c : cases) {
        QString title;
        // No case expects -2, so a colour that the call leaves unset shows as a failure.
        int color = -2;
        table.StrToMunsell(QString::fromUtf8(c.text), title, color);
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
    }
    EXPECT_EQ(TMunsell::MunsellToStr(QStringLiteral("10YR 5/3"), 1234), QStringLiteral("10YR 5/3:1234"));
}

TEST_F(MunsellColors, AnEmptyOrMissingTableRaisesAndTheNextCallTriesAgain)
{
    try {
        GetMunsell();
        FAIL() << "a missing table must raise";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to load ColorNames.Tab"));
    }
    writeTable("N 5/\t8421504\t1\n");
    EXPECT_THROW(GetMunsell(), Exception) << "no line of type code 2";
    // A failed load must leave nothing behind: this table is read without a FreeMunsell() in
    // between.
    writeTable("N 5/\t8421504\t2\n");
    EXPECT_EQ(GetMunsell().FindColor(QStringLiteral("n 5/")), 8421504);
}

TEST_F(MunsellColors, ShippedTableHoldsTheSoilChartNotations)
{
    test::WriteBytes(MunsellTablePath(), test::ReadBytes(test::ResourcePath(QStringLiteral("Color Names.Tab"))));
    const TMunsell &table = GetMunsell();
    EXPECT_GT(table.Count(), 1000);
    QSet<QString> seen;
    for (const QString &name : table.GetList())
        EXPECT_FALSE(seen.contains(name.toUpper())) << qPrintable(name) << " twice";
    for (const QString &name : table.GetList())
        seen.insert(name.toUpper());

    // Red is the low byte, then green, then blue: 8421504 is 0x808080, which gives 128, 128, 128.
    const auto rgb = [&](const char *notation) {
        const int c = table.FindColor(QString::fromUtf8(notation));
        // A missing notation gives -1, whose three bytes are all 255, so the equality checks for
        // greys would pass without this one.
        EXPECT_GE(c, 0) << notation << " missing";
        return std::array<int, 3>{c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
    };
    // Soil browns: red above green above blue; greys: equal; lighter with value.
    for (const char *brown : {"10YR 5/3", "7.5YR 4/4", "2.5Y 6/4", "10R 4/6", "10YR 2/1", "5YR 8/2"}) {
        const auto c = rgb(brown);
        EXPECT_GT(c[0], c[1]) << brown;
        EXPECT_GT(c[1], c[2]) << brown;
    }
    for (const char *grey : {"N 2.5/", "N 5/", "N 8/"}) {
        const auto c = rgb(grey);
        EXPECT_EQ(c[0], c[1]) << grey;
        EXPECT_EQ(c[1], c[2]) << grey;
    }
    EXPECT_LT(rgb("N 2.5/")[0], rgb("N 5/")[0]);
    EXPECT_LT(rgb("N 5/")[0], rgb("N 8/")[0]);
    EXPECT_LT(rgb("10YR 3/3")[0], rgb("10YR 7/3")[0]);
    // Gley hues: green and blue above red.
    EXPECT_GT(rgb("5G 5/2")[1], rgb("5G 5/2")[0]);
    EXPECT_GT(rgb("5B 5/2")[2], rgb("5B 5/2")[0]);
}

} // namespace
} // namespace wm
