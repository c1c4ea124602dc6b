/*
 * Checks the text forms of line, pattern and symbol records, along with axis access and colour
 * names. Line and pattern tests run once under each of two locales, because their numbers must
 * read and write the same everywhere. Most checks feed damaged text and expect a default or a
 * limited value for the bad field instead of an error. Colour tests then cover names, system
 * colours and the conversion to and from QColor.
 */
#include "foundation/dn_records.h"

#include "foundation/exceptions.h"
#include "test_support.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace wm {
namespace {

// The text forms go into files, so they must not follow the user's locale.
class DnRecordsLocale : public ::testing::TestWithParam<const char *> {
protected:
    // As a member it is in force before the test body runs and until the fixture is destroyed.
    // German uses a decimal comma, so a locale-dependent conversion would turn 1.20 into 1,20.
    test::ScopedLocale locale_{QString::fromLatin1(GetParam())};
};

TEST_P(DnRecordsLocale, LineTextFormWritesAndReads)
{
    LType def;
    def.SetToDefault();
    EXPECT_EQ(def.AsString(), "SOLID/1/0/0.00");
    EXPECT_TRUE(StrToLType(def.AsString()).IsDefault());

    // The arguments run colour, width, style, but the text puts the style first and the colour
    // third.
    const LType wavy = MakeLType(255, 2, psDashDot, 1.2);
    EXPECT_EQ(LTypeToStr(wavy), "DASHDOT/2/255/1.20");
    const LType back = StrToLType("DASHDOT/2/255/1.20");
    EXPECT_EQ(back.Style, psDashDot);
    EXPECT_EQ(back.Width, 2);
    EXPECT_EQ(back.Color, 255);
    EXPECT_DOUBLE_EQ(back.WavAmp, 1.2);
    EXPECT_TRUE(IsWavyLType(back));
    EXPECT_FALSE(back.IsDefault());
}

TEST_P(DnRecordsLocale, LineReadingFallsBackFieldByField)
{
    struct Case {
        const char *text;
        TPenStyle style;
        qint32 width;
        TColor color;
        double amp;
    };
    // A bad field takes its default, and reading can go on after it: "$ZZ" gives black while 1.5
    // is still read. Colours may be decimal, "$" hexadecimal or a name without "cl". The number
    // -16777201 is 0xFF00000F as a signed 32-bit value, which is clBtnFace.
    const Case cases[] = {
        {"1/3/Red/0", psDash, 3, clRed, 0.0},
        {"SOLID", psSolid, 1, 0, 0.0},                // no "/": the default line
        {"CLEAR/1/0/0", psSolid, 1, 0, 0.0},          // styles past DashDotDot are refused
        {"7/1/0/0", psSolid, 1, 0, 0.0},
        {"dashdotdot/4/$FF/0.5", psDashDotDot, 4, 255, 0.5},
        {"Dot/x/clBlue/0", psDot, 1, 0, 0.0},         // "cl" is put in front: clclBlue is no colour
        {"DOT/2/Navy/1,5", psDot, 2, clNavy, 0.0},    // decimal comma is not the file notation
        {"DASH//255/1.0", psDash, 1, 0, 0.0},         // an empty field stops reading
        {"DASH/2/$ZZ/1.5", psDash, 2, 0, 1.5},        // bad hexadecimal colour reads as black
        {"DASH/2/$/1.5", psDash, 2, 0, 1.5},
        {"DASH/2/-16777201/0", psDash, 2, clBtnFace, 0.0},
        {"DASH/2/Mauve/0", psDash, 2, 0, 0.0},
    };
    for (const Case &c : cases) {
        LType line;
        line.SetLine(clWhite, 9, psDot, 3.0); // every field must be overwritten
        ASSERT_NO_THROW(line.SetLine(QString::fromLatin1(c.text))) << c.text;
        EXPECT_EQ(line.Style, c.style) << c.text;
        EXPECT_EQ(line.Width, c.width) << c.text;
        EXPECT_EQ(line.Color, c.color) << c.text;
        EXPECT_DOUBLE_EQ(line.WavAmp, c.amp) << c.text;
    }
}

TEST_P(DnRecordsLocale, PatternTextFormWritesAndReads)
{
    EXPECT_EQ(DefaultPatternRec().AsString(), "1/3.00/16777215/0/1");

    // The size has a lower limit: 0.05 is raised to 0.1, which is then written as 0.10.
    const Pattern_Rec p = StrToPatternRec("12/0.05/0/255/2");
    EXPECT_EQ(p, MakePatternRec(12, 0.1, 0, 255, 2));
    EXPECT_EQ(PatternRecToStr(p), "12/0.10/0/255/2");

    EXPECT_EQ(StrToPatternRec("7"), MakePatternRec(7, 3.0, 0xFFFFFF, 0, 1));
    // A size of 25 is a valid number and is cut to the upper limit of 10.0, whereas the unreadable
    // fields take their defaults.
    EXPECT_EQ(StrToPatternRec("x/25/a/b/c"), MakePatternRec(1, 10.0, 0xFFFFFF, 0, 1));
    // With the decimal comma "2,5" is not a number, so the size becomes the default 3.0 and not 2
    // or 2.5.
    EXPECT_EQ(StrToPatternRec("4/2,5/0/0/1").Size, 3.0);
    EXPECT_EQ(StrToPatternRec("4/2.5/0/0/1").Size, 2.5);
}

INSTANTIATE_TEST_SUITE_P(Locales, DnRecordsLocale, ::testing::Values("en_US", "de_DE"));

TEST(DnRecords, PatternPositionStepsOverFiveFields)
{
    const QString two = QStringLiteral("3/1.50/255/0/2/4/2.00/0/65280/1");
    // The position counts from 1. "3/1.50/255/0/2/" has 15 characters, so the second pattern
    // starts at 16; after it the position lies past the end, which can stop a reading loop.
    int indx = 1;
    EXPECT_EQ(StrToPatternRec(two, indx), MakePatternRec(3, 1.5, 255, 0, 2));
    EXPECT_EQ(indx, 16);
    EXPECT_EQ(StrToPatternRec(two, indx), MakePatternRec(4, 2.0, 0, 65280, 1));
    EXPECT_GT(indx, two.size());
}

// Two sizes that would both be written as 3.00 are still unequal, so a pattern may differ from its
// own text form read back.
TEST(DnRecords, PatternEqualityComparesSizeExactly)
{
    EXPECT_FALSE(SamePatternRec(MakePatternRec(1, 3.0, 0, 0, 1), MakePatternRec(1, 3.0000001, 0, 0, 1)));
    EXPECT_TRUE(SamePatternRec(MakePatternRec(1, 3.0, 0, 0, 1), MakePatternRec(1, 3.0, 0, 0, 1)));
    EXPECT_FALSE(MakePatternRec(1, 3.0, 0, 0, 1) == MakePatternRec(1, 3.0, 0, 0, 2));
}

// Compares the bitmapped fields for vector symbols as well, so values left over from another
// layout are noticed.
void ExpectSameSymbol(const TSymbolRec &a, const TSymbolRec &b)
{
    EXPECT_EQ(a.Bitmapped, b.Bitmapped);
    EXPECT_EQ(a.Index, b.Index);
    EXPECT_EQ(a.Foreground, b.Foreground);
    EXPECT_EQ(a.Background, b.Background);
    EXPECT_EQ(a.Border, b.Border);
}

TEST(DnRecords, SymbolTextForms)
{
    TSymbolRec bitmapped;
    bitmapped.Bitmapped = true;
    bitmapped.Index = 5;
    bitmapped.Foreground = 255;
    bitmapped.Background = 0;
    bitmapped.Border = true;
    EXPECT_EQ(SymbolRecToStr(bitmapped, '/'), "B/5/255/0/Y");
    ExpectSameSymbol(StrToSymbolRec("B/5/255/0/Y", '/'), bitmapped);

    // A vector symbol has just a number and a colour, without the leading "B". 16711680 is
    // 0xFF0000, which is blue because red is in the lowest byte.
    const TSymbolRec vector = StrToSymbolRec("22,16711680", ',');
    EXPECT_FALSE(vector.Bitmapped);
    EXPECT_EQ(vector.Number(), 22);
    EXPECT_EQ(vector.Color(), clBlue);
    EXPECT_EQ(vector.AsString('/'), "22/16711680");

    const TSymbolRec empty = StrToSymbolRec("", '/');
    EXPECT_FALSE(empty.Bitmapped);
    EXPECT_EQ(empty.Number(), 14);
    EXPECT_EQ(empty.Color(), 0);
    ExpectSameSymbol(empty, DefaultSymbolRec());
}

TEST(DnRecords, SymbolReadingToleratesDamagedFields)
{
    // Index keeps only its digits; border accepts B or Y in either case.
    const TSymbolRec a = StrToSymbolRec("b\\#7a\\x\\65280\\border", '\\');
    EXPECT_TRUE(a.Bitmapped);
    EXPECT_EQ(a.Index, 7);
    EXPECT_EQ(a.Foreground, 0);
    EXPECT_EQ(a.Background, 65280);
    EXPECT_TRUE(a.Border);

    // "none" has no digits, so the index falls back to 14; the border, absent here, is off.
    const TSymbolRec b = StrToSymbolRec("B/none", '/');
    EXPECT_EQ(b.Index, 14);
    EXPECT_FALSE(b.Border);
    EXPECT_FALSE(StrToSymbolRec("B/1/0/0/N", '/').Border);

    const TSymbolRec c = StrToSymbolRec("abc/def", '/');
    EXPECT_FALSE(c.Bitmapped);
    EXPECT_EQ(c.Number(), 14);
    EXPECT_EQ(c.Color(), 0);

    // Reading a vector symbol over a bitmapped one leaves nothing of the old layout.
    TSymbolRec d = a;
    // d starts with a border and a background of 65280, both of which must be cleared.
    d.SetSymbol("3/255", '/');
    ExpectSameSymbol(d, StrToSymbolRec("3/255", '/'));
    EXPECT_FALSE(d.Border);
    EXPECT_EQ(d.Background, 0);
}

TEST(DnRecords, DimenNamesTheAxesAndRefusesOthers)
{
    const xyz_type p{1.0, 2.0, 3.0};
    EXPECT_EQ(p.Dimen(0), 1.0);
    EXPECT_EQ(p.Dimen(1), 2.0);
    EXPECT_EQ(p.Dimen(2), 3.0);
    // These are the nearest values on either side of the valid range 0 to 2.
    for (int bad : {-1, 3}) {
        try {
            (void)p.Dimen(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), "Invalid dimension, be [0..2]");
        }
    }
}

TEST(ColorNames, NamesAndValues)
{
    TColor c = 0;
    EXPECT_TRUE(IdentToColor("CLRED", c));
    EXPECT_EQ(c, 0x0000FF);
    EXPECT_TRUE(IdentToColor("clHotLight", c));
    // System colours have the top bit set, so both sides are compared as unsigned.
    EXPECT_EQ(quint32(c), 0xFF00001Au);
    EXPECT_TRUE(IdentToColor("clMenuBar", c));
    EXPECT_EQ(quint32(c), 0xFF00001Eu);
    // The "cl" prefix is required here, and a failed lookup leaves c at its earlier value.
    EXPECT_FALSE(IdentToColor("Red", c));
    EXPECT_EQ(quint32(c), 0xFF00001Eu);

    QString name;
    EXPECT_TRUE(ColorToIdent(0xF0CAA6, name));
    EXPECT_EQ(name, "clSkyBlue");
    EXPECT_TRUE(ColorToIdent(clInfoBk, name));
    EXPECT_EQ(name, "clInfoBk");
    EXPECT_FALSE(ColorToIdent(0x123456, name));
    EXPECT_EQ(name, "clInfoBk");
}

// Red is the lowest byte: 0x332211 is red 0x11, green 0x22, blue 0x33. System colours come from
// the palette or turn black, while clNone becomes fully transparent and so can be converted back.
TEST(ColorNames, QColorConversion)
{
    EXPECT_EQ(ToQColor(0x332211), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(FromQColor(QColor(0x11, 0x22, 0x33)), 0x332211);
    EXPECT_EQ(ToQColor(clWindow), QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(ToQColor(clBackground), QColor(Qt::black));
    EXPECT_EQ(ToQColor(clDefault), QColor(Qt::black));
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
    EXPECT_EQ(FromQColor(ToQColor(clNone)), clNone);
}

} // namespace
} // namespace wm
