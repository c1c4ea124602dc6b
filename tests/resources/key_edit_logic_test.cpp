/*
 * Checks the logic behind editing a keyword list without opening a window: finding a keyword while
 * its name is typed, merging two lists, settling the file extension, limiting the density and
 * producing the text listing. Most tests build their lists with ListOf(), whose entries have
 * default attributes, and then change single fields in place.
 */
#include "resources/key_edit_logic.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

std::unique_ptr<TKeyList> ListOf(const QStringList &names)
{
    auto keys = std::make_unique<TKeyList>();
    for (const QString &name : names) {
        auto entry = std::make_unique<TKeyPattern>(name);
        // The list inserts in sorted order, so the positions the tests use follow the sorted names
        // and not the order passed in.
        keys->AddKeyWord(entry, TReplacePattern::rpNo);
    }
    return keys;
}

TEST(KeywordSearch, TheFullNameOfAKeywordFindsThatKeyword)
{
    const auto keys = ListOf({"Clay", "Sand", "Sandstone", "Shale"});
    // The typed text matches the start of a name, and the first match wins: "S" fits positions 1
    // to 3 and gives 1, "Sands" fits only Sandstone at 2. Empty text gives 0, no match gives -1.
    struct Case {
        const char *typed;
        int expected;
    } cases[] = {
        {"Sand", 1}, {"sand", 1}, {"Sands", 2}, {"Sandstone", 2}, {"S", 1}, {"", 0}, {"Sh", 3}, {"Zircon", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchKeyword(*keys, QString::fromLatin1(c.typed)), c.expected) << c.typed;
}

TEST(KeywordMerge, AppendKeepsTheListAndAReplacingMergeEmptiesItFirst)
{
    auto target = ListOf({"Clay", "Shale"});
    auto source = ListOf({"Sand", "Clay"});
    source->Items(0)->Index = 42; // the source's Clay
    MergeKeywords(*target, *source, true);
    // The source ends up empty even though its Clay was refused by the target.
    EXPECT_EQ(source->Count(), 0);
    QStringList names;
    target->AssignNamesToList(names);
    EXPECT_EQ(names, (QStringList{"Clay", "Sand", "Shale"}));
    EXPECT_EQ(target->Items(0)->Index, 1) << "a clash nobody answers keeps the list's entry";

    auto replacing = ListOf({"Gravel"});
    MergeKeywords(*target, *replacing, false);
    names.clear();
    target->AssignNamesToList(names);
    EXPECT_EQ(names, (QStringList{"Gravel"}));
}

TEST(KeywordSaveName, OnlyTheStandardExtensionIsKept)
{
    // Only an ending of the file name itself counts: the dot in the folder "/d.wrkey" is neither
    // accepted nor replaced.
    struct Case {
        const char *name;
        bool standard;
        const char *changed;
    } cases[] = {
        {"/d/x.txt", false, "/d/x.wrkey"},
        {"/d/x.WRKEY", true, "/d/x.wrkey"},
        {"/d/x", false, "/d/x.wrkey"},
        {"/d.wrkey/x", false, "/d.wrkey/x.wrkey"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HasKeywordExtension(QString::fromLatin1(c.name)), c.standard) << c.name;
        EXPECT_EQ(WithKeywordExtension(QString::fromLatin1(c.name)), QString::fromLatin1(c.changed)) << c.name;
    }
}

TEST(KeywordDensity, ThePickersDensityIsBroughtIntoTheFilesRange)
{
    const struct {
        double picked, kept;
    } cases[] = {{25, 10}, {100, 10}, {0.01, 0.1}, {3.5, 3.5}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ClampKeyDensity(c.picked), c.kept) << c.picked;
}

TEST(KeywordListing, TheListingHasItsHeadAndOneTabbedLinePerKeyword)
{
    test::ScopedLocale locale(QStringLiteral("de_DE"));
    auto keys = ListOf({"Sand", "Clay"});
    TKeyPattern &clay = *keys->Items(0);
    clay.Index = 7;
    clay.Density = 2.5;
    clay.PercentWidth = 60;
    clay.Border = false;
    clay.Foreground = 0x0000FF;   // red
    clay.Background = 0xABCDEF;
    const QByteArray bytes = KeywordListingBytes(*keys);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The first 3 bytes are the byte order mark.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"Welmora KeyWord List", "--------------------",
                                            "KeyWord\tPattern\tDensity\tWidth(%)\tBorder\tColor\tFill Color", ""}));
    // The density follows the German locale with a decimal comma, and the colours are the plain
    // hexadecimal TColor values, so red appears as 0000FF.
    EXPECT_EQ(lines.value(4), QStringLiteral("Clay\t7\t2,50\t60\tFalse\t0000FF\tABCDEF"));
    EXPECT_EQ(lines.value(5), QStringLiteral("Sand\t1\t3,00\t100\tTrue\t000000\tFFFFFF"));
    // Four head lines and two keywords make six; the seventh is the empty piece after the final CR
    // LF.
    EXPECT_EQ(lines.size(), 7) << "the last line ends with CR LF too";
}

} // namespace
} // namespace wm
