/*
 * Checks the reading of numbers written with a decimal point, their shortest text, and the
 * trimming of blank bytes. Reading is tried on a byte range, which takes no blanks, and on a
 * string view, which allows them at the ends.
 */
#include "foundation/us_numbers.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cmath>
#include <limits>

namespace wm {
namespace {

TEST(UsNumbers, ReadsOnlyTheFilesNumberForm)
{
    // NaN marks the texts to be refused; it never equals itself, so the loop asks isnan.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *text;
        double value; // NaN: no number
    } cases[] = {
        {"1.5", 1.5},
        {"-0.25", -0.25},
        {"+12", 12},
        {".5", 0.5},
        {"7.", 7},
        {"1e3", 1000},
        {"-2.5E-2", -0.025},
        {"-999.25", -999.25},
        // Past the exact fast road: more than 19 digits, more than 2^53.
        {"12345678901234567890", 12345678901234567890.0},
        {"9007199254740993", 9007199254740993.0},
        {"0.1234567890123456789012345", 0.1234567890123456789012345},
        {"", none},
        {"+", none},
        {"-.", none},
        {"1,5", none},
        {"1 5", none},
        {" 1", none},
        {"inf", none},
        {"nan", none},
        {"1e", none},
        {"0x10", none},
    };
    for (const auto &c : cases) {
        const QByteArray bytes(c.text);
        double value = -1;
        const bool read = ReadUsNumber(bytes.constData(), bytes.constData() + bytes.size(), value);
        EXPECT_EQ(read, !std::isnan(c.value)) << c.text;
        if (read) {
            // Compared exactly, because reading has to round as the compiler does:
            // 9007199254740993 lies between two doubles and becomes 9007199254740992.
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    double value = 0;
    EXPECT_TRUE(ReadUsNumber(QStringView(u" \t2.5\r"), value));
    EXPECT_EQ(value, 2.5);
}

TEST(UsNumbers, WritesTheShortestTextThatReadsBack)
{
    EXPECT_EQ(ShortestNumberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(ShortestNumberText(1e21), QStringLiteral("1e+21"));
    EXPECT_EQ(ShortestNumberText(-2.5, QLatin1Char(',')), QStringLiteral("-2,5"));
    // Widened to double, this float is about 0.10000000149, so the short text comes only if it is
    // handled as a float.
    EXPECT_EQ(ShortestNumberText(0.1f), QStringLiteral("0.1"));
    const char *b = " \t x \r\n";
    const char *e = b + 7;
    // Moves both pointers inwards: of the seven bytes three go in front and three behind, which
    // leaves the one byte x.
    TrimBlankBytes(b, e);
    EXPECT_EQ(QByteArray(b, e - b), QByteArray("x"));
}

} // namespace
} // namespace wm
