/*
 * Checks two rules behind the designer's lists: how item rows are ordered by a clicked column, and
 * which design types belong to a data kind. Rows are built with a fixed pattern, sorted by a
 * helper through EntListCompare and reduced to their captions, so an expected order reads as a
 * plain list of names. NextSortTag is checked apart from the sorting, as the step that picks the
 * next direction. The kind table is compared in both directions, so an extra design type fails as
 * well as a missing one.
 */
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "design/ld_kinds.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "designer/designer_lists.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace wm {
namespace {

// Column 0 is the caption and the three texts follow as columns 1 to 3. Only the last text varies,
// so sorting by column 3 sorts by the argument left.
TEntListRow Row(const char *name, const char *left)
{
    return {QString::fromLatin1(name), {QStringLiteral("Curve"), QStringLiteral("Body"), QString::fromLatin1(left)}};
}

// The sort is stable, so rows that EntListCompare calls equal keep their input order. The rows
// come in by value, which lets one const table serve several sorts.
QStringList SortedNames(std::vector<TEntListRow> rows, int column, TSortTag tag)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const TEntListRow &a, const TEntListRow &b) {
        return EntListCompare(a, b, column, tag) < 0;
    });
    QStringList names;
    for (const TEntListRow &r : rows)
        names << r.Caption;
    return names;
}

TEST(ItemListOrder, NumberColumnsPutTextsFirstAndBreakTiesByNameAscending)
{
    // The comma texts need a locale with a decimal comma to read as 1.5 and 0.25, so the test sets
    // one instead of relying on the machine's.
    test::ScopedLocale locale(QStringLiteral("de_DE"));
    // "1,5" is a number in the user's format; "n/a" and "" count as -1.
    const std::vector<TEntListRow> rows = {Row("delta", "1,5"), Row("Bravo", "n/a"), Row("alpha", "0,25"),
                                           Row("charlie", ""), Row("echo", "0,25")};
    EXPECT_EQ(SortedNames(rows, 3, stAscending),
              QStringList({"Bravo", "charlie", "alpha", "echo", "delta"}));
    // Descending turns the values round, but equal values stay in name order.
    EXPECT_EQ(SortedNames(rows, 3, stDescending),
              QStringList({"delta", "alpha", "echo", "Bravo", "charlie"}));
    // The caption column ignores case and has no tie rule of its own.
    EXPECT_EQ(SortedNames(rows, 0, stAscending), QStringList({"alpha", "Bravo", "charlie", "delta", "echo"}));
    EXPECT_EQ(SortedNames(rows, 0, stDescending), QStringList({"echo", "delta", "charlie", "Bravo", "alpha"}));
}

TEST(ItemListOrder, AColumnClickAlternatesFromAscending)
{
    EXPECT_EQ(NextSortTag(stUnsorted), stAscending);
    EXPECT_EQ(NextSortTag(stAscending), stDescending);
    EXPECT_EQ(NextSortTag(stDescending), stAscending);
}

TEST(NameListKinds, EveryDataKindHasItsTableRow)
{
    struct Case {
        TWRData Kind;
        TDesignTypes Kinds;
    };
    const Case cases[] = {
        {wrPoint, {ldCurve, ldTextCol, ldCrossFill}},
        {wrInterval, {ldHistogram, ldHistValues, ldVertText, ldIntervalText}},
        {wrTmInterval, {ldHistogram, ldHistValues}},
        {wrColorTable, {ldHistogram, ldHistValues}},
        {wrLithology, {ldLith, ldLithDesc}},
        {wrInterbed, {ldLith, ldLithDesc}},
        {wrWaterLevel, {ldAquifer}},
        {wrWellConstruction, {ldWellCol}},
        {wrIntervalText, {ldVertText, ldIntervalText}},
        {wrSymbol, {ldSymCol}},
        {wrPtSymbol, {ldSymCol}},
        {wrPercentage, {ldPatPerc}},
        {wrOrientation, {ldScaleBar, ldCurve}},
        {wrScales, {ldCurve}},
        {wrTadpole, {ldTadpole}},
        {wrFracture, {ldTadpole, ldFracture}},
        {wrFill, {ldFillCol, ldFilteredFill}},
        {wrHorzLine, {ldHorzLine}},
        {wrBitmap, {ldBMPCol}},
        {wrPointText, {ldTextCol}},
        {wrVerticalText, {ldVertText}},
        {wrBase, {}},
        {wrNote, {}},
        {wrText, {}},
    };
    // A data kind added to the enumeration stops the test here until the table gets a row for it.
    ASSERT_EQ(std::size(cases), std::size_t(WRDataCount));
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Kind));
        for (int k = 0; k < DesignTypeCount; ++k)
            EXPECT_EQ(NameListKinds(c.Kind).Contains(DesignType(k)), c.Kinds.Contains(DesignType(k))) << k;
    }
}

} // namespace
} // namespace wm
