/*
 * Checks the lookup tables for design kinds and sections, the kind sets, the colour band test, the
 * conversions between pixels, mils and display units, and the merging of string lists. Several
 * tests loop over a table of cases, so a new case is one more entry. The conversions read shared
 * state, namely the screen metrics and the settings. Tests that use them therefore set up a scoped
 * guard first and convert while it lives.
 */
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_kinds.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_types.h"
#include "foundation/dna.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wm;

namespace {

// Fixes the screen at the given pixels per inch for one test.
class ScopedPPI {
public:
    explicit ScopedPPI(int ppi)
    {
        TScreenMetrics m;
        m.PixelsPerInch = ppi;
        SetScreenMetrics(&m);
    }
    // Hands over null instead of the metrics that were set before, so these guards don't nest: the
    // end of an inner one would not bring back the outer one's value.
    ~ScopedPPI() { SetScreenMetrics(nullptr); }
};

// Settings of their own, with the units flag chosen by the test.
test::ScopedSettings::TAdjust Units(bool inches)
{
    // The flag is captured by value because the returned function runs after this call has ended.
    return [inches](TDNA &settings) { settings.Inches = inches; };
}

bool SameRect(const TRect &a, const TRect &b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

} // namespace

TEST(DesignTypes, NamesOfKinds)
{
    // The ordinals are plain integers so that values such as 46 and 255 can be tried too.
    // ldInterbed and ldTextPanel have enumerators and still answer "Unknown".
    const struct {
        int ordinal;
        const char *name;
    } cases[] = {
        {ldInterbed, "Unknown"},   {ldUnknown, "Unknown"},         {46, "Unknown"},
        {255, "Unknown"},          {ldNone, "None"},               {ldMultiHist, "Interval Data"},
        {ldStatText, "Static-Text"}, {ldColLegend, "Column Legend"}, {ldAquifer, "Water Level"},
        {ldTextPanel, "Unknown"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesignTypeName(DesignType(c.ordinal)), QLatin1String(c.name)) << c.ordinal;
}

TEST(DesignTypes, PrefixesKeepTheirTrailingBlanks)
{
    // Prefixes don't follow the type names: ldTextPanel is "Unknown" as a name but has a prefix
    // here. The blank after the dash is part of the comparison.
    const struct {
        int ordinal;
        const char *prefix;
    } cases[] = {
        {ldCurve, "Curve - "},     {ldMultiCurve, ""},         {ldNone, ""},
        {ldUnknown, ""},           {ldFilteredFill, ""},       {ldTextPanel, "Text Panel"},
        {ldEdTextPanel, "Edit Text Panel"}, {ldStatText, "Static Text"}, {ldLithDesc, "Lithology Description - "},
        {46, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesignTypePrefix(DesignType(c.ordinal)), QLatin1String(c.prefix)) << c.ordinal;
}

TEST(DesignTypes, ElementNamesMapBothWaysWithoutCase)
{
    // Counts the kinds that were really checked. Without it the loop would also pass if every
    // element name came back empty.
    int withElement = 0;
    for (int i = 0; i < DesignTypeCount; ++i) {
        const QString element = DesignTypeElement(DesignType(i));
        if (element.isEmpty())
            continue;
        ++withElement;
        // Reset for each kind, so a result left from the previous round can't pass. The way back
        // also shows that no two kinds share an element name, since one of them would then find
        // the other.
        DesignType found = ldNone;
        ASSERT_TRUE(DesignTypeOfElement(element.toLower(), found)) << i;
        EXPECT_EQ(int(found), i);
    }
    EXPECT_EQ(withElement, 34);
    EXPECT_EQ(DesignTypeElement(ldHistValues), "HISTOGRAMVALUE");
    EXPECT_EQ(DesignTypeElement(ldMultiCurve), "");
    DesignType kind = ldNone;
    EXPECT_FALSE(DesignTypeOfElement(QStringLiteral("FOO"), kind));
    EXPECT_FALSE(DesignTypeOfElement(QString(), kind));
    EXPECT_EQ(kind, ldNone);
}

TEST(DesignTypes, KindSets)
{
    int dataColumns = 0;
    for (int i = 0; i < 64; ++i)
        dataColumns += DataColumnTypes.Contains(DesignType(i)) ? 1 : 0;
    EXPECT_EQ(dataColumns, 17);
    EXPECT_TRUE(DataColumnTypes.Contains(ldLith));
    EXPECT_FALSE(DataColumnTypes.Contains(ldScaleBar));
    // 200 lies beyond the 64 ordinals counted above and must simply not be a member.
    EXPECT_FALSE(DataColumnTypes.Contains(DesignType(200)));
    EXPECT_EQ(BarGraphTypes, (TDesignTypes{ldHistValues, ldHistogram}));
    EXPECT_FALSE(CurveTypes == BarGraphTypes);
    // An intersection equal to CurveTypes means that every curve type is also a data column type.
    EXPECT_EQ(CurveTypes * DataColumnTypes, CurveTypes);
    TDesignTypes s = CurveTypes;
    // Works on a copy. Being empty after these two removals proves that the set holds no other
    // kind.
    s.Exclude(ldCurve).Exclude(ldCrossFill);
    EXPECT_TRUE(s.Empty());
}

TEST(DesignTypes, Sections)
{
    // The clipboard and element spellings differ for numbered sections, as in HEADER1 and
    // HEADER_1, so one can't be used to look up the other.
    const struct {
        TLocId section;
        const char *clipboard, *element, *text;
    } cases[] = {
        {liBody, "BODY", "BODY", "Log Body"},
        {liHeader1, "HEADER1", "HEADER_1", "Header 1"},
        {liHeader2, "HEADER2", "HEADER_2", "Header 2"},
        {liFooter1, "FOOTER1", "FOOTER_1", "Footer 1"},
        {liFooter2, "FOOTER2", "FOOTER_2", "Footer 2"},
        {liHeaderR, "REPORT", "REPORT", "Report"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LocIdNames(c.section), QLatin1String(c.clipboard));
        EXPECT_EQ(LocIdElement(c.section), QLatin1String(c.element));
        EXPECT_EQ(LocIdText(c.section), QLatin1String(c.text));
    }
    EXPECT_EQ(LocIdText(TLocId(6)), "");
}

TEST(DesignTypes, ValueInsideIncludesBothEndsInEitherOrder)
{
    // Bounds may come reversed: 10 and 5 enclose 7 just as 5 and 10 would. With equal bounds, 3
    // and 3, the band holds the single value 3.
    const struct {
        int minX, maxX, v;
        bool inside;
    } cases[] = {
        {10, 5, 5, true}, {10, 5, 7, true}, {10, 5, 10, true}, {10, 5, 4, false}, {10, 5, 11, false},
        {5, 10, 5, true}, {5, 10, 11, false}, {3, 3, 3, true}, {3, 3, 2, false}, {3, 3, 4, false},
    };
    for (const auto &c : cases) {
        TValuecolor band{c.minX, c.maxX, clRed};
        EXPECT_EQ(band.ValueInside(c.v), c.inside) << c.minX << ".." << c.maxX << " " << c.v;
    }
}

TEST(DesignTypes, PixelAndDesignUnitConversions)
{
    ScopedPPI ppi(96);
    EXPECT_TRUE(SameRect(MilRectToPixels(TRect{0, 0, 1000, 500}), TRect{0, 0, 96, 48}));
    EXPECT_TRUE(SameRect(PixelRectToMils(TRect{0, 0, 96, 48}), TRect{0, 0, 1000, 500}));
    EXPECT_EQ(PixelPointToMils(QPoint(1, 1)), QPoint(10, 10)); // 10.42
    // 125 * 96 / 1000 is exactly 12, so this checks the sign and not the rounding.
    EXPECT_EQ(MilPointToPixels(QPoint(125, -125)), QPoint(12, -12));
    // 62.5 and -62.5: halves go away from zero.
    EXPECT_EQ(PixelPointToMils(QPoint(6, -6)), QPoint(63, -63));
    // Division drops the fraction towards zero: -5 / 2 gives -2, where rounding down would give
    // -3.
    EXPECT_TRUE(SameRect(UnscaleRect(TRect{-5, 5, 7, 9}, 2), TRect{-2, 2, 3, 4}));
    EXPECT_TRUE(SameRect(ScaleRect(TRect{-5, 5, 7, 9}, 3), TRect{-15, 15, 21, 27}));
    EXPECT_EQ(UnscalePoint(QPoint(-7, 7), 2), QPoint(-3, 3));
    EXPECT_EQ(ScalePoint(QPoint(-7, 7), 2), QPoint(-14, 14));
    // A zoom of 0 is no factor to divide by.
    EXPECT_TRUE(SameRect(UnscaleRect(TRect{1, 2, 3, 4}, 0), TRect{1, 2, 3, 4}));
}

TEST(DesignTypes, ConversionsReadThePixelsPerInchAtEveryCall)
{
    {
        // The inner block ends this guard before the next begins. A factor remembered from here
        // would make the second height 60 instead of 48.
        ScopedPPI ppi(120);
        EXPECT_TRUE(SameRect(MilRectToPixels(TRect{0, 0, 1000, 500}), TRect{0, 0, 120, 60}));
    }
    ScopedPPI ppi(96);
    EXPECT_TRUE(SameRect(MilRectToPixels(TRect{0, 0, 1000, 500}), TRect{0, 0, 96, 48}));
}

TEST(DesignTypes, DisplayUnitsAndWholeInchHints)
{
    {
        test::ScopedSettings inches(Units(true));
        EXPECT_EQ(TldController::RealToUnits(1.0), 1000);
        EXPECT_DOUBLE_EQ(TldController::UnitsToReal(1000), 1.0);
    }
    test::ScopedSettings centimetres(Units(false));
    // A centimetre is 1000 / 2.54 mils, rounded to a whole unit, so a trip there and back is not
    // exact.
    EXPECT_EQ(TldController::RealToUnits(1.0), 394); // 393.7
    EXPECT_DOUBLE_EQ(TldController::UnitsToReal(1000), 2.54);

    // The hint conversion keeps its whole inches, halves to even.
    TldBaseList list;
    // The list goes by its own flag: the settings are in centimetres here, yet the next results
    // are inches.
    list.Inchs = true;
    EXPECT_DOUBLE_EQ(list.ConvertToFloat(1500), 2.0);
    EXPECT_DOUBLE_EQ(list.ConvertToFloat(2500), 2.0);
    EXPECT_DOUBLE_EQ(list.ConvertToFloat(1499), 1.0);
    list.Inchs = false;
    // Rounding comes before the change of unit: 1500 mils become 2 inches, then 2 * 2.54 = 5.08.
    // Unrounded it would be 3.81.
    EXPECT_DOUBLE_EQ(list.ConvertToFloat(1500), 5.08);
}

TEST(DesignTypes, MergeStringsAppendsWhatTheDestinationLacks)
{
    QStringList dest{QStringLiteral("Default"), QStringLiteral("GR")};
    // The second "Logs" is dropped because the first has already been appended, so repeats within
    // the source collapse too. The spelling already in the destination stays.
    MergeStrings({QStringLiteral("gr"), QStringLiteral("Logs"), QStringLiteral("default"), QStringLiteral("Logs")}, dest);
    EXPECT_EQ(dest, (QStringList{QStringLiteral("Default"), QStringLiteral("GR"), QStringLiteral("Logs")}));

    QStringList sensitive{QStringLiteral("GR")};
    MergeStrings({QStringLiteral("gr"), QStringLiteral("GR")}, sensitive, Qt::CaseSensitive);
    EXPECT_EQ(sensitive, (QStringList{QStringLiteral("GR"), QStringLiteral("gr")}));
}
