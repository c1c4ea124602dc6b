/*
 * Checks FormatLocal, which fills percent placeholders from a list of typed values. One table
 * compares whole results, and a second list expects EConvertError where format and values do not
 * fit. Decimal and grouping signs follow the locale.
 */
#include "foundation/dn_format.h"

#include "foundation/exceptions.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace wm {
namespace {

TEST(FormatLocal, ClassicConversions)
{
    // A star takes the width from the list: 3, then 7, gives "  7". After "%0:s" a plain "%s" goes
    // on with value 1, hence the last "b". In "%.3e" the 3 counts all digits, giving -1.23E-004.
    struct Case {
        QString format;
        // Takes the format as a parameter so that a failed case can print it, while each lambda
        // keeps its own mix of value types.
        std::function<QString(const QString &)> run;
        QString expected;
    } cases[] = {
        {QStringLiteral("%d rows, %s"), [](const QString &f) { return FormatLocal(f, {42, QStringLiteral("done")}); },
         QStringLiteral("42 rows, done")},
        {QStringLiteral("[%5d|%-5d|%.3d|%*d]"), [](const QString &f) { return FormatLocal(f, {7, -7, 7, 3, 7}); },
         QStringLiteral("[    7|-7   |007|  7]")},
        {QStringLiteral("%1:s %0:s %s"),
         [](const QString &f) { return FormatLocal(f, {QStringLiteral("a"), QStringLiteral("b")}); },
         QStringLiteral("b a b")},
        {QStringLiteral("%x %u %u"), [](const QString &f) { return FormatLocal(f, {255, -1, qint64(-1)}); },
         QStringLiteral("FF 4294967295 18446744073709551615")},
        {QStringLiteral("%f|%.1f|%n|%.0n"), [](const QString &f) { return FormatLocal(f, {2.5, 2, 1234567.891, 999.5}); },
         QStringLiteral("2.50|2.0|1,234,567.89|1,000")},
        {QStringLiteral("%e|%.3e"), [](const QString &f) { return FormatLocal(f, {1234.5, -0.000123}); },
         QStringLiteral("1.23450000000000E+003|-1.23E-004")},
        {QStringLiteral("%g|%g|%g"), [](const QString &f) { return FormatLocal(f, {0.5, 1e20, 100.0}); },
         QStringLiteral("0.5|1E+020|100")},
        {QStringLiteral("%.3s%%"), [](const QString &f) { return FormatLocal(f, {"abcdef"}); }, QStringLiteral("abc%")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.run(c.format), c.expected) << c.format.toStdString();
}

TEST(FormatLocal, UsesTheUsersLocaleAndRefusesMismatches)
{
    {
        // Swaps the signs: comma for decimals, dot for groups.
        test::ScopedLocale german(QStringLiteral("de_DE"));
        EXPECT_EQ(FormatLocal(QStringLiteral("%.2f m / %n"), {3.14159, 1234.5}), QStringLiteral("3,14 m / 1.234,50"));
    }
    // In order: text for a number, a number for text, too few values, an unknown letter, and a
    // percent sign with nothing after it.
    const std::function<void()> bad[] = {
        [] { FormatLocal(QStringLiteral("%d"), {QStringLiteral("x")}); },
        [] { FormatLocal(QStringLiteral("%s"), {3}); },
        [] { FormatLocal(QStringLiteral("%d %d"), {3}); },
        [] { FormatLocal(QStringLiteral("%q"), {3}); },
        [] { FormatLocal(QStringLiteral("50%"), {}); },
    };
    for (size_t i = 0; i < std::size(bad); ++i)
        EXPECT_THROW(bad[i](), EConvertError) << i;
}

} // namespace
} // namespace wm
