/*
 * Checks how a cell turns text and numbers into kind, value, decimals and text and writes them
 * back, and then pins the fixed tables that rows and kinds are described by. A cell is filled by a
 * setter in the user's or the file notation, and AsText and AsUSText write it in either one.
 * Decimals steer the writing: -1 asks for the shortest form, and 0 or more for a fixed, grouped
 * one. The cell tests that depend on the user's notation set a locale first, since both reading
 * and writing follow it. The later tests cover stored ordinals, kind sets, column definitions and
 * row identifiers.
 */
#include "data/data_defs.h"
#include "data/interval_data.h"
#include "data/point_data.h"

#include "testmain/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace wm {
namespace {

using test::ScopedLocale;

// The Value of a text cell. An empty cell holds NaN instead, so the two differ by number as well
// as by kind.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Local follows the locale in force, US reads the file notation under any locale, and AsText is
// the stricter one: it takes -0.25 as a number but keeps 1,000 as text, where US reads 1000.
enum class Setter { Local, US, AsText };

TFloatValue Set(Setter how, const QString &text)
{
    // A new cell for each call, so no case sees decimals or text left by the one before.
    TFloatValue cell;
    switch (how) {
    case Setter::Local:
        cell.SetValue(text);
        break;
    case Setter::US:
        cell.USSetValue(text);
        break;
    case Setter::AsText:
        cell.SetAsText(text);
        break;
    }
    return cell;
}

// Text setters in the user's and the file notation, under two locales.
TEST(FloatValue, TextSettersAndFormatting)
{
    struct Case {
        const char *locale;
        Setter how;
        const char *text;
        TFloatKind kind;
        double value;  // ignored for empty cells
        int decimals;
        const char *asText;
        const char *asUSText;
    };
    // The notation decides the number: under de_DE the point is a thousands mark, so 1.5 is read
    // as 15 and 1,5 as 1.5. The decimals decide the grouping: 1,000 has no decimal point, gets -1
    // and is written as 1000, while 1,234.50 gets 2 and keeps its comma.
    const Case cases[] = {
        {"en_US", Setter::Local, "12.5", fkReal, 12.5, 1, "12.5", "12.5"},
        {"de_DE", Setter::Local, "1.5", fkReal, 15, -1, "15", "15"},
        {"de_DE", Setter::Local, "1,5", fkReal, 1.5, 1, "1,5", "1.5"},
        {"de_DE", Setter::Local, "1.234,50", fkReal, 1234.5, 2, "1.234,50", "1,234.50"},
        {"de_DE", Setter::Local, "", fkEmpty, 0, -1, "", ""},
        {"en_US", Setter::Local, "", fkEmpty, 0, -1, "", ""},
        {"en_US", Setter::Local, "n/a", fkString, kInf, -1, "n/a", "n/a"},
        {"en_US", Setter::US, "abc", fkString, kInf, -1, "abc", "abc"},
        {"en_US", Setter::US, "3", fkReal, 3, -1, "3", "3"},
        {"en_US", Setter::US, "3.0", fkReal, 3, 1, "3.0", "3.0"},
        {"en_US", Setter::US, "1,234.50", fkReal, 1234.5, 2, "1,234.50", "1,234.50"},
        {"de_DE", Setter::US, "1,234.50", fkReal, 1234.5, 2, "1.234,50", "1,234.50"},
        {"en_US", Setter::US, "1,000", fkReal, 1000, -1, "1000", "1000"},
        {"en_US", Setter::AsText, "1,000", fkString, kInf, -1, "1,000", "1,000"},
        {"en_US", Setter::AsText, "-0.25", fkReal, -0.25, 2, "-0.25", "-0.25"},
        {"en_US", Setter::US, "", fkEmpty, 0, -1, "", ""},
        // An exponent keeps the shortest form instead of a decimals count.
        {"en_US", Setter::US, "1.5E-7", fkReal, 1.5e-7, -1, "1.5E-7", "1.5E-7"},
        {"en_US", Setter::US, "2.3e-5", fkReal, 2.3e-5, -1, "2.3E-5", "2.3E-5"},
        {"en_US", Setter::Local, "2.3e-5", fkReal, 2.3e-5, -1, "2.3E-5", "2.3E-5"},
        {"de_DE", Setter::Local, "1,5E-7", fkReal, 1.5e-7, -1, "1,5E-7", "1.5E-7"},
        {"en_US", Setter::US, "2e20", fkReal, 2e20, -1, "2E20", "2E20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "' setter " + std::to_string(int(c.how)));
        // Set before the cell is filled and kept until its texts are compared, because the local
        // setter and AsText both depend on it.
        ScopedLocale locale(QString::fromLatin1(c.locale));
        const TFloatValue cell = Set(c.how, QString::fromLatin1(c.text));
        EXPECT_EQ(cell.FloatKind, c.kind);
        // NaN is unequal even to itself, so an empty cell needs its own check and the value in the
        // table is not looked at.
        if (c.kind == fkEmpty)
            EXPECT_TRUE(std::isnan(cell.Value));
        else
            EXPECT_DOUBLE_EQ(cell.Value, c.value);
        EXPECT_EQ(cell.Decimals, c.decimals);
        // Text keeps the characters as typed even where the written form differs: 2.3e-5 stays in
        // Text while AsUSText gives 2.3E-5.
        EXPECT_EQ(cell.Text, QString::fromLatin1(c.text));
        EXPECT_EQ(cell.AsText(), QString::fromLatin1(c.asText));
        EXPECT_EQ(cell.AsUSText(), QString::fromLatin1(c.asUSText));
    }
}

// What a data file holds must read back to the same cell, however often it is
// saved and loaded.
TEST(FloatValue, ExponentTextSurvivesRepeatedRoundTrips)
{
    // This locale has the same decimal point as the file notation, so one typed text can go
    // through both setters.
    ScopedLocale locale(QStringLiteral("en_US"));
    for (const auto &[typed, expected] :
         {std::pair{"1.5E-7", "1.5E-7"}, std::pair{"2.3e-5", "2.3E-5"}, std::pair{"-4E-12", "-4E-12"}}) {
        for (const bool viaUserSetter : {false, true}) {
            SCOPED_TRACE(std::string(typed) + (viaUserSetter ? " SetValue" : " USSetValue"));
            TFloatValue cell;
            if (viaUserSetter)
                cell.SetValue(QString::fromLatin1(typed));
            else
                cell.USSetValue(QString::fromLatin1(typed));
            // Kept from the first reading, because each trip replaces the cell. The comparison
            // after the loop then shows any drift that three trips add up to.
            const double value = cell.Value;
            for (int trip = 0; trip < 3; ++trip) {
                // Only the written text passes from one trip to the next, as it would through a
                // file.
                TFloatValue reloaded;
                reloaded.USSetValue(cell.AsUSText());
                cell = reloaded;
            }
            EXPECT_EQ(cell.AsUSText(), QString::fromLatin1(expected));
            EXPECT_DOUBLE_EQ(cell.Value, value);
            // A fixed count would lose the number on the next save: with one decimal, 1.5E-7 would
            // be written as 0.0.
            EXPECT_EQ(cell.Decimals, -1);
        }
    }
}

// One cell is used throughout, so each step also shows what a setter does to a cell that already
// held something else.
TEST(FloatValue, NumberSetterAndSpecialKinds)
{
    ScopedLocale locale(QStringLiteral("de_DE"));
    TFloatValue cell;
    cell.Decimals = 2;
    // NaN makes the cell empty whichever kind is asked for, here and in the next step. The
    // decimals set before are left alone.
    cell.SetValue(std::nan(""), fkReal);
    EXPECT_EQ(cell.FloatKind, fkEmpty);
    EXPECT_EQ(cell.Decimals, 2);

    cell.SetValue(std::nan(""), fkBelowDetection);
    EXPECT_EQ(cell.FloatKind, fkEmpty);

    // A real number keeps this kind, yet both texts are empty, so code that shows such a cell must
    // look at FloatKind and not at its text.
    cell.SetValue(0.004, fkBelowDetection);
    EXPECT_EQ(cell.FloatKind, fkBelowDetection);
    EXPECT_EQ(cell.AsText(), QString());
    EXPECT_EQ(cell.AsUSText(), QString());

    // Asking for the text kind writes the number in the user's notation, 2,5 under de_DE, and
    // gives up the value. AsUSText then returns that text unchanged, comma included, since the
    // text of a string cell is not converted.
    cell.SetValue(2.5, fkString);
    EXPECT_EQ(cell.Value, kInf);
    EXPECT_EQ(cell.Text, QStringLiteral("2,5"));
    EXPECT_EQ(cell.AsUSText(), QStringLiteral("2,5"));

    // The kind wins over the number: 7 is dropped and the value becomes NaN.
    cell.SetValue(7, fkEmpty);
    EXPECT_TRUE(std::isnan(cell.Value));
    EXPECT_EQ(cell.AsText(), QString());

    cell.SetValue(1234567.891, fkReal);
    // Set again after the number, so the result does not rest on what the calls above left here.
    // 1234567.891 is then rounded to two decimals and grouped.
    cell.Decimals = 2;
    EXPECT_EQ(cell.AsText(), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(cell.AsUSText(), QStringLiteral("1,234,567.89"));
    // The two decimals carry over from the step before, since setting a number as real does not
    // reset them: -1234.5 gets a second decimal.
    cell.SetValue(-1234.5, fkReal);
    EXPECT_EQ(cell.AsUSText(), QStringLiteral("-1,234.50"));
    // A tie goes away from zero: -1234.5 becomes -1,235, where rounding to the even neighbour
    // would give -1,234.
    cell.Decimals = 0;
    EXPECT_EQ(cell.AsUSText(), QStringLiteral("-1,235"));
}

// The shortest form is "%.15g" as Qt writes it, whichever road makes it: numbers
// of few decimals, numbers whose shortest digits are 15 or fewer, and the rest
// (Qt rounds a tie up, and writes -0 as 0). Both AsText forms give it, the one
// that fills a text whatever that text held before.
TEST(FloatValue, ShortestFormOnEveryRoad)
{
    // The cases stand at the turning points. 0.0001 is written plainly but 0.00001 with an
    // exponent; fifteen digits stay plain, but 1e15 needs sixteen and becomes 1E15. The sum 0.1 +
    // 0.2 is a little over 0.3, which fifteen digits do not show. 7.242706298828125 is held
    // exactly, so its sixteenth digit is a true tie and must end in 813, not 812.
    const struct {
        double value;
        const char *us;
    } cases[] = {
        {1000.1, "1000.1"},
        {-1234.56, "-1234.56"},
        {100, "100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {0.00012345678, "0.00012345678"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {99999999.12345678, "99999999.1234568"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {7.242706298828125, "7.24270629882813"},
        {-0.0, "0"},
        {5e-324, "4.94065645841247E-324"},
        {9007199254740992.0, "9.00719925474099E15"},
        {1e-300, "1E-300"},
    };
    ScopedLocale locale(QStringLiteral("de_DE"));
    // Never cleared between the cases: it starts with a long text and then holds the previous
    // result, so any tail left behind by a shorter number would show.
    QString reused = QStringLiteral("a longer text held before");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.us);
        TFloatValue cell;
        cell.SetValue(c.value, fkReal);
        // With 0 here the fixed form would be used, and 0.3 would come out rounded to no decimals.
        cell.Decimals = -1;
        const QString us = QString::fromLatin1(c.us);
        EXPECT_EQ(cell.AsUSText(), us);
        QString local = us;
        // The shortest form has no grouping, so swapping the decimal mark is all it takes to get
        // the German text.
        local.replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(cell.AsText(), local);
        cell.AsText(reused);
        EXPECT_EQ(reused, local);
    }
}

// The factor applies to the number but not to the decimals: 10.00 times 0.3048 is 3.048, and the
// count stays at the two that were typed. A text that is no number becomes a string cell with the
// usual infinite value.
TEST(FloatValue, DepthValueAndDecimalCount)
{
    TFloatValue cell;
    cell.SetDepthValue(QStringLiteral("10.00"), 0.3048);
    EXPECT_DOUBLE_EQ(cell.Value, 3.048);
    EXPECT_EQ(cell.Decimals, 2);
    cell.SetDepthValue(QStringLiteral("top"), 0.3048);
    EXPECT_EQ(cell.FloatKind, fkString);
    EXPECT_EQ(cell.Value, kInf);

    EXPECT_EQ(TFloatValue::DecimalCount(QStringLiteral("1.25"), QStringLiteral(".")), 2);
    // The count runs from the first separator to the end of the text, so 1.2.5 gives 3, the second
    // point included. A separator with nothing after it gives 0, and none at all gives -1, which
    // selects the shortest form.
    EXPECT_EQ(TFloatValue::DecimalCount(QStringLiteral("1.2.5"), QStringLiteral(".")), 3);
    EXPECT_EQ(TFloatValue::DecimalCount(QStringLiteral("12."), QStringLiteral(".")), 0);
    EXPECT_EQ(TFloatValue::DecimalCount(QStringLiteral("12"), QStringLiteral(".")), -1);
}

// The cells of a new row are real zeros and not empty ones, so a column that was never filled
// reads as 0 and cannot be told from a typed zero by its kind.
TEST(Row, CellsStartAsZeroWithoutDecimals)
{
    const TRow row(3);
    ASSERT_EQ(row.Values.size(), 3u);
    for (const TFloatValue &cell : row.Values) {
        EXPECT_EQ(cell.FloatKind, fkReal);
        EXPECT_EQ(cell.Value, 0);
        EXPECT_EQ(cell.Decimals, 0);
        EXPECT_TRUE(cell.Text.isEmpty());
    }
}

// Ordinals are stored in data files: every enumerator keeps its position.
TEST(DataDefs, OrdinalsAndDisplayNames)
{
    // The place in this list is the expected ordinal, so the rows must stay in this order.
    const std::pair<TWRData, const char *> kinds[] = {
        {wrBase, "Header"},
        {wrNote, "Edit Note"},
        {wrText, "Edit Text"},
        {wrPoint, "Point Data"},
        {wrInterval, "Interval Data"},
        {wrTmInterval, "Time Data"},
        {wrLithology, "Lithology"},
        {wrWaterLevel, "Water Levels"},
        {wrWellConstruction, "Construction"},
        {wrIntervalText, "Interval Text"},
        {wrSymbol, "Symbol"},
        {wrPtSymbol, "Point Symbol"},
        {wrPercentage, "Percent"},
        {wrOrientation, "Orientation"},
        {wrScales, "Scale Table"},
        {wrTadpole, "Tadpole"},
        {wrFracture, "Fracture"},
        {wrFill, "Fill Bar"},
        {wrHorzLine, "Horizontal Line"},
        {wrBitmap, "Bitmap"},
        {wrPointText, "Point Text"},
        {wrInterbed, "Interbed"},
        {wrVerticalText, "Vertical Text"},
        {wrColorTable, "Color Table"},
    };
    // A kind added to the enum and its count without a row here stops the build.
    static_assert(std::size(kinds) == WRDataCount);
    for (int i = 0; i < WRDataCount; ++i) {
        EXPECT_EQ(int(kinds[i].first), i);
        EXPECT_EQ(WRDataName(kinds[i].first), QString::fromLatin1(kinds[i].second));
    }
    // One past wrColorTable, the last kind at 23: an ordinal out of range gives an empty name.
    EXPECT_EQ(WRDataName(TWRData(24)), QString());

    // As with the kinds, the place in the list is the ordinal expected. The 14 is the length of
    // this list and is not taken from the enum.
    const TColType colTypes[] = {ctString,   ctNumber, ctInteger, ctBoolean, ctDate,
                                 ctKeyword,  ctFmtString, ctFile, ctColor,   ctLine,
                                 ctPattern,  ctSymbol, ctVectorSymbol, ctMunsell};
    static_assert(std::size(colTypes) == 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(int(colTypes[i]), i);

    EXPECT_EQ(int(sfIndex), 0);
    EXPECT_EQ(int(sfDate), 3);
    EXPECT_EQ(int(fkReal), 0);
    EXPECT_EQ(int(fkBelowDetection), 3);
}

TEST(DataDefs, KindSets)
{
    // Each bit is the ordinal of a kind: 3 wrPoint, 4 wrInterval, 5 wrTmInterval, 9
    // wrIntervalText, 20 wrPointText and 22 wrVerticalText. Moving an enumerator would therefore
    // change the set.
    EXPECT_EQ(GroupedKinds.Mask, (1u << 3) | (1u << 4) | (1u << 5) | (1u << 9) | (1u << 20) | (1u << 22));
    // Plus joins two sets and times keeps what they share, so these two lines together say that
    // each grouped kind is in exactly one of the two halves.
    EXPECT_EQ(PointGroupedKinds + IntervalGroupedKinds, GroupedKinds);
    EXPECT_TRUE((PointGroupedKinds * IntervalGroupedKinds).IsEmpty());
    EXPECT_TRUE(EditKinds.Contains(wrNote));
    EXPECT_TRUE(EditKinds.Contains(wrText));
    EXPECT_FALSE(EditKinds.Contains(wrBase));
    TWRDataSet set;
    set.Include(wrColorTable);
    EXPECT_EQ(set.Mask, 1u << 23);
    set.Exclude(wrColorTable);
    EXPECT_TRUE(set.IsEmpty());
}

// Column tables: count, a spot check of titles and types, and the list-index error
// one past the end and below zero.
TEST(DataDefs, ColumnDefinitionsAndIndexErrors)
{
    // Holds a function and not a row, so that rows of different classes fit one table and each is
    // made only when its turn comes.
    struct Case {
        std::function<std::unique_ptr<TBaseData>()> make;
        int count;
        int probe;
        const char *title;
        TColType type;
        bool grp;
    };
    const Case cases[] = {
        {[] { return std::make_unique<TPointData>(); }, 2, 1, "Value", ctNumber, true},
        {[] { return std::make_unique<TIntervalData>(); }, 3, 2, "Value", ctNumber, true},
        {[] { return std::make_unique<TTmIntervalData>(); }, 4, 2, "Sample Date", ctDate, false},
        {[] { return std::make_unique<TSymbolData>(); }, 4, 2, "Symbol", ctSymbol, false},
        {[] { return std::make_unique<TPtSymbolData>(); }, 3, 1, "Symbol", ctVectorSymbol, false},
        {[] { return std::make_unique<TPercentData>(2); }, 5, 4, "Sandstone", ctNumber, false},
        {[] { return std::make_unique<TOrientationData>(); }, 3, 2, "Dip", ctNumber, false},
        {[] { return std::make_unique<TScaleData>(); }, 4, 3, "Max Value", ctNumber, false},
        {[] { return std::make_unique<TTadpoleData>(); }, 5, 3, "Color", ctColor, false},
        {[] { return std::make_unique<TFractureData>(); }, 6, 1, "Dip Direction", ctNumber, false},
        {[] { return std::make_unique<THorizLineData>(); }, 3, 2, "Line", ctLine, false},
        {[] { return std::make_unique<TBitmapData>(); }, 5, 3, "Footer", ctInteger, false},
        {[] { return std::make_unique<TPointTextData>(); }, 2, 1, "Value", ctFmtString, true},
        {[] { return std::make_unique<TColorData>(); }, 3, 0, "Min Value", ctInteger, false},
    };
    for (const Case &c : cases) {
        const auto row = c.make();
        SCOPED_TRACE(c.title);
        EXPECT_EQ(row->FDefCnt(), c.count);
        const TDataDef d = row->FDef(c.probe);
        EXPECT_EQ(d.Title, QString::fromLatin1(c.title));
        EXPECT_EQ(d.ColType, c.type);
        EXPECT_EQ(d.GrpField, c.grp);
        // Valid indexes run from 0 to count - 1, so for a point row with two columns the bad ones
        // tried are 2 and -1. The message has to name the index asked for.
        for (const int bad : {c.count, -1}) {
            try {
                row->FDef(bad);
                // Reached only when FDef returns instead of throwing.
                ADD_FAILURE() << "no error for index " << bad;
            } catch (const EListError &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(bad));
            }
        }
    }
}

// An identifier given as -5 ends up as -1, the same as when none is given, so one comparison with
// -1 finds both.
TEST(DataDefs, RowIdentifierFromConstructor)
{
    EXPECT_EQ(TIntervalData().xID, -1);
    EXPECT_EQ(TIntervalData(7).xID, 7);
    EXPECT_EQ(TIntervalData(-5).xID, -1);
    TIntervalData row(3);
    row.Value.SetValue(4, fkReal);
    // Resetting drops the identifier along with the values: 3 goes back to -1, and the value 4
    // becomes empty, not zero.
    row.ResetValues();
    EXPECT_EQ(row.xID, -1);
    EXPECT_TRUE(row.Value.IsEmpty());
}

} // namespace
} // namespace wm
