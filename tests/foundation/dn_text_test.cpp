/*
 * Checks the number, date and text routines of dn_text against fixed tables of input and expected
 * result. Locale-dependent routines are run in US and German notation, where point and comma swap
 * roles: either with an explicit TFormatSettings from Us() or De(), or through the user locale,
 * which test::ScopedLocale switches to German. Code that runs before such a switch expects US
 * notation to be in force. The tests share no state, so each can run alone. The tables concentrate
 * on the edges: rounding, overflow, empty input, stray characters and the last position in a
 * string.
 */
#include "foundation/dn_text.h"

#include "foundation/exceptions.h"
#include "testmain/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wm {
namespace {

// Built from a named locale and not from the user's, so a table that passes these settings gives
// the same result whatever locale is in force.
TFormatSettings Us() { return TFormatSettings::FromLocale(QLocale(QStringLiteral("en_US"))); }
TFormatSettings De() { return TFormatSettings::FromLocale(QLocale(QStringLiteral("de_DE"))); }

// ---- Numbers ----------------------------------------------------------------

TEST(DnText, FloatToStrDecFmtInUsAndGermanNotation)
{
    struct Case { double value; int decimals; const char *us; const char *de; };
    // The decimals are an upper limit: trailing zeros go, but one decimal stays if any were asked
    // for, so 3 with 2 decimals is "3.0" and 7 with 0 is "7". The value 1234567.125 is an exact
    // tie in binary and goes up to .13. From 19 decimals on, the result is in exponent form with
    // six decimals and no thousands separators.
    const Case cases[] = {
        {2.50, 2, "2.5", "2,5"},
        {3, 2, "3.0", "3,0"},
        {1234.5, 3, "1,234.5", "1.234,5"},
        {-1234, 0, "-1,234", "-1.234"},
        {0, 2, "0.0", "0,0"},
        {7, 0, "7", "7"},
        {1234567.125, 2, "1,234,567.13", "1.234.567,13"},
        {-0.001, 2, "0.0", "0,0"}, // no minus sign on a value shown as zero
        {2.5, 18, "2.5", "2,5"},
        {2.5, 19, "2.500000e+00", "2,500000e+00"},
        {-1234.5, 25, "-1.234500e+03", "-1,234500e+03"},
    };
    const TFormatSettings us = Us(), de = De();
    for (const Case &c : cases) {
        EXPECT_EQ(FloatToStrDecFmt(c.value, c.decimals, us), QString::fromUtf8(c.us)) << c.value << "/" << c.decimals;
        EXPECT_EQ(FloatToStrDecFmt(c.value, c.decimals, de), QString::fromUtf8(c.de)) << c.value << "/" << c.decimals;
    }
}

TEST(DnText, FloatToStrDecFollowsTheUserLocaleAndSurvivesNonFiniteValues)
{
    // Expects US notation as the user locale; the block below limits the German one to a single
    // check.
    EXPECT_EQ(FloatToStrDec(1234.5, 2), QStringLiteral("1,234.5"));
    {
        test::ScopedLocale german(QStringLiteral("de_DE"));
        EXPECT_EQ(FloatToStrDec(1234.5, 2), QStringLiteral("1.234,5"));
    }
    const TFormatSettings us = Us();
    // Non-finite values give the same words whatever the number of decimals. 25 decimals would put
    // a finite number in exponent form, yet infinity is still "INF".
    EXPECT_EQ(FloatToStrDecFmt(std::numeric_limits<double>::quiet_NaN(), 2, us), QStringLiteral("NAN"));
    EXPECT_EQ(FloatToStrDecFmt(std::numeric_limits<double>::infinity(), 25, us), QStringLiteral("INF"));
    EXPECT_EQ(FloatToStrDecFmt(-std::numeric_limits<double>::infinity(), 0, us), QStringLiteral("-INF"));
    // At 18 decimals even 1e300 is written out in full. It has 301 digits, which is 100 groups of
    // three and a single leading digit, hence "1,". Only the start is compared, because a double's
    // later digits are not zeros.
    EXPECT_TRUE(FloatToStrDecFmt(1e300, 18, us).startsWith(QStringLiteral("1,000,000,")));
}

TEST(DnText, TryStrToFloatCleanReadsDelphiLikeNumbers)
{
    struct Case { const char *text; bool de; bool ok; double value; };
    // Thousands separators are dropped without a check of their place, so "1,5" is 15 in US
    // notation and "1.5" is 15 in German. A second decimal separator, an inner blank or an
    // exponent without digits fails the whole text. Hexadecimal, "inf" and "nan" are refused too,
    // although the C library would read them. Where ok is false, the value column is not used.
    const Case cases[] = {
        {"1,234.5", false, true, 1234.5},
        {"1.234,5", true, true, 1234.5},
        {"  -1,5e3 ", true, true, -1500},
        {"+.5", false, true, 0.5},
        {"5.", false, true, 5},
        {"1E-2", false, true, 0.01},
        {"1e-400", false, true, 0}, // underflow is zero, not an error
        {"1e400", false, false, 0},
        {"", false, false, 0},
        {".", false, false, 0},
        {"1e", false, false, 0},
        {"1 2", false, false, 0},
        {"1.5", true, true, 15},    // "." is the German thousands separator
        {"1,5", false, true, 15},
        {"--1", false, false, 0},
        {"0x10", false, false, 0},
        {"inf", false, false, 0},
        {"nan", false, false, 0},
        {"1.2.3", false, false, 0},
    };
    const TFormatSettings us = Us(), de = De();
    for (const Case &c : cases) {
        // A start value that no row expects, so the check below shows that the routine writes its
        // output on failure as well.
        double value = 42;
        EXPECT_EQ(TryStrToFloatClean(QString::fromUtf8(c.text), value, c.de ? de : us), c.ok) << c.text;
        // Failure stores -1.7e308 in the output. A caller that needs its old value must keep a
        // copy, unlike with TryStrToSingleFmt.
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -1.7e308) << c.text;
    }
}

TEST(DnText, StrToFloatDefLocalReadsTheUserNotation)
{
    EXPECT_DOUBLE_EQ(StrToFloatDefLocal(QStringLiteral("1,234,567.5"), -1), 1234567.5);
    // One stray character gives the default; the readable part "1,234.5" is not returned.
    EXPECT_DOUBLE_EQ(StrToFloatDefLocal(QStringLiteral("1,234.5x"), -1), -1);
    test::ScopedLocale german(QStringLiteral("de_DE"));
    EXPECT_DOUBLE_EQ(StrToFloatDefLocal(QStringLiteral("1.234.567,5"), -1), 1234567.5);
    EXPECT_DOUBLE_EQ(StrToFloatDefLocal(QStringLiteral("1.2a34,5"), -1), -1);
    // Explicit settings win over the user locale, which is still German here.
    EXPECT_DOUBLE_EQ(StrToFloatDefFmt(QStringLiteral("1,234.5"), USFormatSettings, -1), 1234.5);
}

TEST(DnText, TryStrToSingleFmtLeavesTheValueAloneOnFailure)
{
    const TFormatSettings us = Us();
    // Must still be 7 after the three failures. Callers may preset a default and ignore the
    // result.
    float value = 7;
    // The largest float is about 3.4028e38, so 3.5e38 fits a double but not a float and must fail
    // instead of turning into infinity. The text -3.4e38 below is just inside the range.
    EXPECT_FALSE(TryStrToSingleFmt(QStringLiteral("3.5e38"), value, us));
    EXPECT_FALSE(TryStrToSingleFmt(QStringLiteral("-1e39"), value, us));
    EXPECT_FALSE(TryStrToSingleFmt(QStringLiteral("abc"), value, us));
    EXPECT_EQ(value, 7.0f);
    EXPECT_TRUE(TryStrToSingleFmt(QStringLiteral("-3.4e38"), value, us));
    EXPECT_FLOAT_EQ(value, -3.4e38f);
    EXPECT_TRUE(TryStrToSingleFmt(QStringLiteral("1,234.25"), value, us));
    // 1234.25 is exact in binary, so plain equality holds; -3.4e38 is not, and needs the float
    // comparison.
    EXPECT_EQ(value, 1234.25f);
}

TEST(DnText, StrToIntDefCleanChecksThe32BitRange)
{
    struct Case { const char *text; qint32 expected; };
    // -9 is the default, and no valid row gives it. The lowest value is written as a subtraction
    // because 2147483648 does not fit an int. Decimal input must lie in the signed range, while
    // hexadecimal input may fill all 32 bits and is then taken as signed: "$FFFFFFFF" is -1, and
    // the 33-bit "$1FFFFFFFF" gives the default.
    const Case cases[] = {
        {" 1,234 ", 1234}, {"+5", 5}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", -9}, {"-2147483649", -9}, {"99999999999999999999", -9},
        {"", -9}, {"-", -9}, {"12a", -9}, {"1.5", -9},
        // Stored colours and numbers may be hexadecimal; all 32 bits count.
        {"$FF", 255}, {"0x10", 16}, {"$FFFFFFFF", -1}, {"$1FFFFFFFF", -9}, {"$", -9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrToIntDefClean(QString::fromUtf8(c.text), -9), c.expected) << c.text;
    test::ScopedLocale german(QStringLiteral("de_DE"));
    // The point separates thousands here, so "1.234" is a whole number. In US notation a point
    // makes the text a fraction, and "1.5" above gives the default.
    EXPECT_EQ(StrToIntDefClean(QStringLiteral("1.234"), -9), 1234);
}

TEST(DnText, IsTrueTextLooksAtTheFirstCharacter)
{
    // Blanks around the text do not count. "OFF" is true because it starts with the same letter as
    // "ON", so this routine cannot read on/off settings.
    for (const char *text : {"Yes", "true", "ON", "1", "-1", "OFF", " t "})
        EXPECT_TRUE(IsTrueText(QString::fromUtf8(text))) << text;
    // A minus sign alone is not enough: "-1" is true, "-" is false.
    for (const char *text : {"no", "0", "", "-", "  ", "False"})
        EXPECT_FALSE(IsTrueText(QString::fromUtf8(text))) << text;
}

TEST(DnText, StrToDegreesReadsAnyNotation)
{
    struct Case { const char *text; bool de; double expected; };
    // The components add up as degrees + minutes / 60 + seconds / 3600, and the sign applies to
    // the whole sum: "-45d30m36\"" is -(45 + 0.5 + 0.01) = -45.51. S and W make the result
    // negative. A blank does not separate components, so "45 30" is read as 4530. Blank text and
    // the text of 21 characters give 0 and no exception.
    const Case cases[] = {
        {"45°30'", false, 45.5},
        {"45 30", false, 4530},
        {"10°S", false, -10},
        {"10°W", false, -10},
        {"-45d30m36\"", false, -45.51},
        {"45°30’36”", false, 45.51},
        {"45,5°", true, 45.5},
        {"12.5", false, 12.5},
        {"1°2'3\"4", false, 1 + 2 / 60.0 + 3 / 3600.0}, // a fourth component is ignored
        {"45°°30", false, 45 + 30 / 3600.0},           // an empty component still counts
        {"123456789012345678901", false, 0},           // 21 characters
        {"   ", false, 0},
    };
    const TFormatSettings us = Us(), de = De();
    // Quotients such as 2 / 60.0 are not exact in binary, so a tiny tolerance is needed.
    for (const Case &c : cases)
        EXPECT_NEAR(StrToDegrees(QString::fromUtf8(c.text), c.de ? de : us), c.expected, 1e-12) << c.text;
    // A component that is not a number throws, unlike an empty one, which counts as zero. Callers
    // that pass typed text must be ready for EConvertError.
    EXPECT_THROW(StrToDegrees(QStringLiteral("1.2.3°"), us), EConvertError);
    EXPECT_THROW(StrToDegrees(QStringLiteral("45°.'"), us), EConvertError);
}

// ---- Dates ------------------------------------------------------------------

TEST(DnText, StrToDateTimeDefLocalReadsTheUserDateAndTime)
{
    // Day zero of Delphi's date count. No valid row gives it, so getting it back means that the
    // text was refused.
    const QDateTime def(QDate(1899, 12, 30), QTime(0, 0));
    // A date without a time means midnight.
    EXPECT_EQ(StrToDateTimeDefLocal(QStringLiteral("12/31/2020"), def), QDateTime(QDate(2020, 12, 31), QTime(0, 0)));
    EXPECT_EQ(StrToDateTimeDefLocal(QStringLiteral(" 12/31/2020 1:30:05 PM "), def),
              QDateTime(QDate(2020, 12, 31), QTime(13, 30, 5)));
    EXPECT_EQ(StrToDateTimeDefLocal(QStringLiteral("12/31/2020 1:30 PM"), def),
              QDateTime(QDate(2020, 12, 31), QTime(13, 30)));
    // The whole text must be valid: in "12/31/2020 25:00 PM" the date is good, but the hour spoils
    // it and the default comes back. Day-first order and month 13 fail too, as the fields are not
    // swapped to make them fit.
    for (const char *bad : {"", "31.12.2020", "13/1/2020", "12/31/2020 25:00 PM", "tomorrow"})
        EXPECT_EQ(StrToDateTimeDefLocal(QString::fromUtf8(bad), def), def) << bad;

    test::ScopedLocale german(QStringLiteral("de_DE"));
    EXPECT_EQ(StrToDateTimeDefLocal(QStringLiteral("31.12.2020 13:30"), def),
              QDateTime(QDate(2020, 12, 31), QTime(13, 30)));
    EXPECT_EQ(StrToDateTimeDefLocal(QStringLiteral("12/31/2020"), def), def);
    const QDateTime value(QDate(2021, 3, 4), QTime(5, 6, 7));
    // What DateTimeToStr writes with the local settings must read back unchanged to the second,
    // here in German notation.
    EXPECT_EQ(StrToDateTimeDefLocal(DateTimeToStr(value, LocalFormatSettings), def), value);
}

// ---- Text -------------------------------------------------------------------

TEST(DnText, PaddingRoutines)
{
    // Text, blank, dots and a closing blank fill the width exactly when at least one dot fits: 7 +
    // 1 + 1 + 1 = 10. At width 9 there is no room for a dot, and a single blank ends the
    // 8-character result. Longer text is cut to leave room for that blank, which is there even at
    // width 0.
    EXPECT_EQ(PadWithDots(QStringLiteral("Abcdefg"), 10), QStringLiteral("Abcdefg . "));
    EXPECT_EQ(PadWithDots(QStringLiteral("Abcdefg"), 12), QStringLiteral("Abcdefg ... "));
    EXPECT_EQ(PadWithDots(QStringLiteral("Abcdefg"), 9), QStringLiteral("Abcdefg "));
    EXPECT_EQ(PadWithDots(QStringLiteral("Abcdefghijkl"), 9), QStringLiteral("Abcdefgh "));
    EXPECT_EQ(PadWithDots(QStringLiteral("Abc"), 0), QStringLiteral(" "));
    // With true the filler goes in front, with false behind. Text longer than the width is not
    // cut, as the "1234" row shows.
    EXPECT_EQ(PadStr(QStringLiteral("7"), 3, true, QLatin1Char('0')), QStringLiteral("007"));
    EXPECT_EQ(PadStr(QStringLiteral("7"), 3, false, QLatin1Char('-')), QStringLiteral("7--"));
    EXPECT_EQ(PadStr(QStringLiteral("1234"), 3, true, QLatin1Char('0')), QStringLiteral("1234"));
    EXPECT_EQ(ReplaceChar(QStringLiteral("a.b.c"), QLatin1Char('.'), QLatin1Char('_')), QStringLiteral("a_b_c"));
}

TEST(DnText, ProperCaseStartsWordsAfterSeparatorsOnly)
{
    // The first letter of a word is raised even if a digit or a bracket stands before it: "3rd"
    // becomes "3Rd" and "(well)" becomes "(Well)". Letters after it are lowered, so "SAND" becomes
    // "Sand".
    EXPECT_EQ(ProperCase(QStringLiteral("3rd avenue")), QStringLiteral("3Rd Avenue"));
    EXPECT_EQ(ProperCase(QStringLiteral("SAND-stone;CLAY_loam/x=y*z.w,v")),
              QStringLiteral("Sand-Stone;Clay_Loam/X=Y*Z.W,V"));
    // An apostrophe does not start a new word.
    EXPECT_EQ(ProperCase(QStringLiteral("o'neil (well)")), QStringLiteral("O'neil (Well)"));
}

TEST(DnText, TextBetweenSkipsOneCharacterAfterTheMarker)
{
    // The character after the marker is skipped without being looked at, here the "=". The result
    // then runs to the end character, or to the end of the text if there is none.
    EXPECT_EQ(TextBetween(QStringLiteral("a name=value;b"), QStringLiteral("name"), QLatin1Char(';')),
              QStringLiteral("value"));
    EXPECT_EQ(TextBetween(QStringLiteral("name=value"), QStringLiteral("name"), QLatin1Char(';')),
              QStringLiteral("value"));
    EXPECT_EQ(TextBetween(QStringLiteral("other=value"), QStringLiteral("name"), QLatin1Char(';')), QString());
    // Nothing follows the marker, so the result is empty, just as for a missing marker; callers
    // cannot tell the two apart.
    EXPECT_EQ(TextBetween(QStringLiteral("name"), QStringLiteral("name"), QLatin1Char(';')), QString());
}

TEST(DnText, CutFieldTakesTheFirstFieldAndUnquotesIt)
{
    struct Case { const char *line; char delimiter; const char *field; const char *rest; };
    // The line is cut at the first delimiter before quotes are looked at. Only a field with a
    // quote at both ends is unquoted, with doubled inner quotes becoming one; a field that is one
    // lone quote stays as it is. With a blank as delimiter, leading blanks are skipped, whereas a
    // leading comma gives an empty field.
    const Case cases[] = {
        {"a,b,c", ',', "a", "b,c"},
        {"abc", ',', "abc", ""},
        {"", ',', "", ""},
        {",b", ',', "", "b"},
        {"\"a,b\"", ',', "\"a", "b\""},              // quotes do not protect delimiters
        {"\"say \"\"hi\"\"\",x", ',', "say \"hi\"", "x"},
        {"\"a\"b\",x", ',', "ab", "x"},               // a lone inner quote is dropped
        {"\"\",x", ',', "", "x"},
        {"\",x", ',', "\"", "x"},
        {"   one two", ' ', "one", "two"},
        {"   ", ' ', "", ""},
    };
    for (const Case &c : cases) {
        // CutField shortens the string passed to it to what follows the delimiter, so each row
        // needs its own copy.
        QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(CutField(line, QLatin1Char(c.delimiter)), QString::fromUtf8(c.field)) << c.line;
        EXPECT_EQ(line, QString::fromUtf8(c.rest)) << c.line;
    }
}

TEST(DnText, FieldAtWalksThroughTheFields)
{
    const QString text = QStringLiteral("ab;;cd");
    // Positions count from 1. Each call starts at the position and moves it past the delimiter
    // that ended the field: "ab" ends at the ";" in place 3, so the next field starts at 4.
    int position = 1;
    EXPECT_EQ(FieldAt(text, position, QLatin1Char(';')), QStringLiteral("ab"));
    EXPECT_EQ(position, 4);
    EXPECT_EQ(FieldAt(text, position, QLatin1Char(';')), QString());
    EXPECT_EQ(position, 5);
    EXPECT_EQ(FieldAt(text, position, QLatin1Char(';')), QStringLiteral("cd"));
    // After the last field the position is the length plus 2, here 6 + 2. It stays there on
    // further calls, which return empty text, so a loop must stop by position and not by an empty
    // field.
    EXPECT_EQ(position, 8);
    EXPECT_EQ(FieldAt(text, position, QLatin1Char(';')), QString());
    EXPECT_EQ(position, 8);

    const QString blanks = QStringLiteral("  x   y");
    position = 1;
    // Runs of blanks count as one delimiter, unlike ";;" above, which encloses an empty field.
    EXPECT_EQ(FieldAt(blanks, position, QLatin1Char(' ')), QStringLiteral("x"));
    EXPECT_EQ(FieldAt(blanks, position, QLatin1Char(' ')), QStringLiteral("y"));
    EXPECT_EQ(position, 9);

    // The last character is never skipped as a blank, so it ends an empty field.
    const QString trailing = QStringLiteral("x  ");
    position = 1;
    EXPECT_EQ(FieldAt(trailing, position, QLatin1Char(' ')), QStringLiteral("x"));
    EXPECT_EQ(FieldAt(trailing, position, QLatin1Char(' ')), QString());
    EXPECT_EQ(position, 4);
}

// Tells a made-up name from one derived from the input: exactly ten letters from a to z, so
// capitals, digits and accented letters fail.
bool isTenLetters(const QString &text)
{
    if (text.size() != 10)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    return true;
}

TEST(DnText, IdentifiersAreMadeFromAnyText)
{
    EXPECT_EQ(MakeValidIdent(QStringLiteral("123")), QStringLiteral("_123"));
    // Characters that an identifier cannot hold are dropped, and so are digits before the first
    // letter. "123" has no letter at all and is kept whole behind an underscore. The optional list
    // names extra characters to keep.
    EXPECT_EQ(MakeValidIdent(QStringLiteral("12 Deg-C")), QStringLiteral("DegC"));
    EXPECT_EQ(MakeValidIdent(QStringLiteral("m/s"), {QLatin1Char('/')}), QStringLiteral("m/s"));
    EXPECT_EQ(MakeValidIdent(QStringLiteral("%-1"), {QLatin1Char('%')}), QStringLiteral("_%1"));
    // These texts leave nothing to build a name from, a lone underscore included, so the result is
    // an underscore and ten made-up letters.
    for (const QString &text : {QString(), QStringLiteral("_"), QStringLiteral("%")}) {
        const QString ident = MakeValidIdent(text);
        EXPECT_TRUE(ident.startsWith(QLatin1Char('_')) && isTenLetters(ident.mid(1))) << ident.toStdString();
    }
    // Two made-up names must differ, so the result for such input cannot be used to find an item
    // again.
    EXPECT_NE(MakeValidIdent(QString()), MakeValidIdent(QString()));

    // Unlike MakeValidIdent, this keeps leading digits, and its made-up name has no underscore in
    // front.
    EXPECT_EQ(StripToIdentChars(QStringLiteral("1 Total-Depth_m")), QStringLiteral("1TotalDepth_m"));
    EXPECT_TRUE(isTenLetters(StripToIdentChars(QStringLiteral("%-/"))));
}

TEST(DnText, FileNamesWithEitherSeparator)
{
    // The start is the zero-based index after the last slash or backslash, whichever comes later;
    // "C:\\data/mixed\\" is 14 characters, so the name starts at 14. Dots in folder names do not
    // matter. The base name ends at the first dot, so "a.b.c" gives "a", but a leading dot does
    // not count as the start of an extension. A path that ends in a separator has an empty name.
    struct Case {
        const char *path;
        qsizetype start;
        const char *name;
        const char *baseName;
    } cases[] = {
        {"/data/logs/.hidden", 11, ".hidden", ".hidden"},
        {"/data/logs/a.b.c", 11, "a.b.c", "a"},
        {"C:\\data\\well.v2\\BH-1.ldat8", 16, "BH-1.ldat8", "BH-1"},
        {"C:\\data/mixed\\x.wrt8", 14, "x.wrt8", "x"},
        {"share/logs\\y.pdf", 11, "y.pdf", "y"},
        {"plain.txt", 0, "plain.txt", "plain"},
        {"/data/", 6, "", ""},
        {"", 0, "", ""},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(FileNameStart(path), c.start) << c.path;
        EXPECT_EQ(ExtractFileName(path), QString::fromLatin1(c.name)) << c.path;
        EXPECT_EQ(ExtractFileBaseName(path), QString::fromLatin1(c.baseName)) << c.path;
    }
}

TEST(DnText, NumberedNames)
{
    // The caller owns the counts and must pass the same table each time, since the numbering lives
    // only there and runs separately for each base name.
    QHash<QString, int> counts;
    EXPECT_EQ(NextNumberedName(counts, QStringLiteral("Well")), QStringLiteral("Well (1)"));
    EXPECT_EQ(NextNumberedName(counts, QStringLiteral("Well")), QStringLiteral("Well (2)"));
    EXPECT_EQ(NextNumberedName(counts, QStringLiteral("Bore")), QStringLiteral("Bore (1)"));
    // The table holds the last number given out, not the next one.
    EXPECT_EQ(counts.value(QStringLiteral("Well")), 2);
}

TEST(DnText, ShiftStatesAndDigitKeys)
{
    EXPECT_EQ(ShiftStateToStr(0), QString());
    EXPECT_EQ(ShiftStateToStr(ssShift), QStringLiteral("ssShift"));
    // The names come in a fixed order, whatever the order in which the flags were combined.
    EXPECT_EQ(ShiftStateToStr(ssHorizontal | ssCtrl | ssShift), QStringLiteral("ssShift,ssCtrl,ssHorizontal"));
    // Windows virtual key codes: 48 to 57 are the digits of the main block, 96 to 105 those of the
    // numeric keypad. The loops test both ends of each range and the codes just outside.
    for (int key : {48, 57, 96, 105})
        EXPECT_TRUE(IsDigitKey(key)) << key;
    for (int key : {47, 58, 95, 106, 0})
        EXPECT_FALSE(IsDigitKey(key)) << key;
}

TEST(DnText, LocalizeLineRewritesUsNotationForTheUser)
{
    test::ScopedLocale german(QStringLiteral("de_DE"));
    struct Case { const char *line; const char *expected; };
    // Only whole words that read as a US number or date are rewritten; "v1.2.3" and "3/4" stay,
    // and so do tabs and runs of blanks. From a separator marker to the end of the line nothing
    // changes, so in "sep 1.5 <DECIMAL_SEPARATOR> 2.5" only the first number gets a comma.
    const Case cases[] = {
        {"1,234.5", "1.234,5"},
        {"ABC", "ABC"},
        {"12/31/2020", "31.12.2020"},
        {"Depth\t1,234.5  m -2.5E+3 ---", "Depth\t1.234,5  m -2,5E+3 ---"},
        {"v1.2.3 3/4", "v1.2.3 3/4"},
        {"sep 1.5 <DECIMAL_SEPARATOR> 2.5", "sep 1,5 <DECIMAL_SEPARATOR> 2.5"},
        {"sep 1,000 <THOUSANDS_SEPARATOR> 2,000", "sep 1.000 <THOUSANDS_SEPARATOR> 2,000"},
        {"<DECIMAL_SEPARATOR>", "<DECIMAL_SEPARATOR>"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocalizeLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
}

} // namespace
} // namespace wm
