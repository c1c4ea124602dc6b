// The kinds of design items as their records give them, against the tables the
// model kept before the records: the stored numbering, the stored tag, names and
// prefixes by ordinal, the compiler's passes and classes, the data kinds each
// reads, the kinds that show data, and the class each record builds.
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_base.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_kinds.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "design/ld_types.h"

#include <gtest/gtest.h>

#include <set>

using namespace wm;

namespace {

// One row per ordinal, with the position in the table standing for the ordinal. No kind is written
// in the row, so a row inserted or dropped in the middle shifts every later one onto the wrong
// record.
struct TOldKindRow {
    const char *Element; // empty: no class
    const char *Name;
    const char *Prefix;
};

// Unlike the table by ordinal, each row names its kind, so the order of rows is free. A kind whose
// pass is cpNone has no row here; the test checks that by count.
struct TOldPassRow {
    DesignType Kind;
    TCompilePass Pass;
    const char *Compiled;
    // False for every header row and, among the body rows, for ldBodyLine, ldCrossFill and
    // ldOutline.
    bool LooksUp;
};

constexpr TCompilePass cpHeader = TCompilePass::cpHeader;
constexpr TCompilePass cpBody = TCompilePass::cpBody;

} // namespace

// Ordinals are stored in design files: each constant keeps its number wherever it
// lives, and no two records share one.
TEST(DesignKinds, OrdinalsKeepTheStoredNumbering)
{
    struct Row {
        const char *name;
        DesignType kind;
        int stored;
    };
// The constant is spelled once and also turned into text for the failure message: ROW(ldCurve, 8)
// becomes Row{"ldCurve", ldCurve, 8}.
#define ROW(e, n) Row{#e, e, n}
    // The numbers are written out, not taken from position, so a constant that moves in the
    // enumeration fails under its own name. A new kind takes the next free number, and an existing
    // number must not change.
    const Row old[] = {
        ROW(ldStatText, 0),       ROW(ldEdText, 1),        ROW(ldHeadLine, 2),     ROW(ldHeadRect, 3),
        ROW(ldHeadPict, 4),       ROW(ldLith, 5),          ROW(ldLithDesc, 6),     ROW(ldScaleBar, 7),
        ROW(ldCurve, 8),          ROW(ldHistogram, 9),     ROW(ldFillCol, 10),     ROW(ldTextCol, 11),
        ROW(ldPatPerc, 12),       ROW(ldSymCol, 13),       ROW(ldBodyLine, 14),    ROW(ldBMPCol, 15),
        ROW(ldWellCol, 16),       ROW(ldMultiCurve, 17),   ROW(ldMultiHist, 18),   ROW(ldHdrSym, 19),
        ROW(ldHdrPat, 20),        ROW(ldNone, 21),         ROW(ldHistValues, 22),  ROW(ldVertText, 23),
        ROW(ldCrossFill, 24),     ROW(ldFilteredFill, 25), ROW(ldHorzLine, 26),    ROW(ldInterbed, 27),
        ROW(ldNote, 28),          ROW(ldStaticNote, 29),   ROW(ldPChar, 30),       ROW(ldHLegend, 31),
        ROW(ldTadpole, 32),       ROW(ldIntervalText, 33), ROW(ldUserScale, 34),   ROW(ldUnknown, 35),
        ROW(ldPatLegend, 36),     ROW(ldSymLegend, 37),    ROW(ldTextTable, 38),   ROW(ldAquifer, 39),
        ROW(ldFracture, 40),      ROW(ldColorTable, 41),   ROW(ldTextPanel, 42),   ROW(ldEdTextPanel, 43),
        ROW(ldOutline, 44),       ROW(ldColLegend, 45),
    };
#undef ROW
    // Fatal, because the loop indexes the records by stored number. The rows run from 0 to 45, so
    // the count must be 46; a kind added without a row stops here.
    ASSERT_EQ(std::size(old), std::size_t(DesignTypeCount));
    for (const Row &r : old) {
        EXPECT_EQ(int(r.kind), r.stored) << r.name;
        // Checks position as well as value: the record at index 8 must itself say ldCurve. A
        // record placed out of order fails here even when the enumeration is right.
        EXPECT_EQ(int(DesignKinds()[r.stored].Id), r.stored) << r.name;
    }
    std::set<int> ordinals;
    // insert() gives false in its second member when the ordinal is already in the set, so the
    // later of two records sharing a number is the one named.
    for (const TDesignKind &kind : DesignKinds())
        EXPECT_TRUE(ordinals.insert(int(kind.Id)).second) << kind.Name;
}

TEST(DesignKinds, RecordsKeepTheKindsThatShowData)
{
    // Reading data is not enough to belong here: ldScaleBar, ldBodyLine and ldHorzLine have data
    // kinds in their records, yet are absent from this set. Equality fails on an extra kind as
    // well as on a missing one.
    const TDesignTypes old{ldLith,      ldLithDesc,  ldCurve,      ldHistogram,    ldFillCol, ldTextCol,
                           ldPatPerc,   ldSymCol,    ldBMPCol,     ldWellCol,      ldHistValues,
                           ldVertText,  ldCrossFill, ldTadpole,    ldIntervalText, ldAquifer,
                           ldFracture};
    EXPECT_EQ(DataColumnTypes, old);
}

TEST(DesignKinds, RecordsKeepTheStoredTagsNamesAndPrefixesByOrdinal)
{
    // By ordinal.
    const TOldKindRow old[] = {
        {"HEADER_STATIC_TEXT", "Static-Text", "Static Text"},
        {"HEADER_EDIT_TEXT", "Edit-Text", "Edit Text - "},
        {"HEADER_LINE", "Header Line", "Header Line"},
        {"HEADER_RECTANGLE", "Header Rectangle", "Header Rectangle"},
        {"HEADER_PICTURE", "Header Picture", "Header Picture"},
        {"LITHOLOGY", "Lithology Pattern", "Lithology - "},
        {"DESCRIPTION", "Lithology Description", "Lithology Description - "},
        {"SCALEBAR", "Scale Bar", "ScaleBar"},
        {"CURVE", "Curve", "Curve - "},
        {"HISTOGRAM", "Bar Graph", "Bar Graph - "},
        {"FILL", "Fill Bar", "Fill Column - "},
        {"TEXT", "Text-Column", "Text Column - "},
        {"PATTERN", "Pattern Percent", "Pattern Percent"},
        {"SYMBOL", "Symbol-Column", "Symbol Column - "},
        {"VERTLINE", "Vertical Line", "Body Line"},
        {"RASTER", "Bitmap-Column", "BMP Column - "},
        {"WELL", "Well-Column", "Well Construction - "},
        {"", "Multi-Curve", ""},
        {"", "Interval Data", ""},
        {"HEADER_SYMBOL", "Header Symbol", "Header Symbol"},
        {"HEADER_PATTERN", "Header Pattern", "Header Pattern"},
        {"", "None", ""},
        {"HISTOGRAMVALUE", "Bar Graph Values", "Bar Graph Values - "},
        {"VERTTEXT", "Vertical Text", "Vertical Text - "},
        {"CROSSPLOT", "Cross Plot", "Cross Plot"},
        {"", "Filtered Curve", ""},
        {"HORZLINE", "Horizontal Line", "Horizontal Line - "},
        {"", "Unknown", ""},
        {"HEADER_EDIT_NOTE", "Header Note", "Edit Note - "},
        {"HEADER_STATIC_NOTE", "Header Static Note", "Static Note"},
        {"", "Unknown", ""},
        {"HEADER_LEGEND", "Header Legend", "Header Legend - "},
        {"TADPOLE", "Tadpole", "Tadpole - "},
        {"INTERVALTEXT", "Interval Text", "Interval Text - "},
        {"", "User Scale Table", ""},
        {"", "Unknown", ""},
        {"HEADER_PAT_LEGEND", "Pattern Legend", "Pattern Legend"},
        {"HEADER_SYM_LEGEND", "Symbol Legend", "Symbol Legend"},
        {"", "Unknown", ""},
        {"AQUIFER", "Water Level", "Aquifer - "},
        {"FRACTURE", "Fracture", "Fracture - "},
        {"", "Unknown", ""},
        {"", "Unknown", "Text Panel"},
        {"", "Unknown", "Edit Text Panel"},
        {"OUTLINE", "Outline", "Outline"},
        {"HEADER_COL_LEGEND", "Column Legend", "Column Legend"},
    };
    // Both tables are indexed by the same i below, so unequal lengths have to end the test before
    // the loop.
    ASSERT_EQ(DesignKinds().size(), std::size(old));
    for (std::size_t i = 0; i < std::size(old); ++i) {
        const TDesignKind &kind = DesignKinds()[i];
        SCOPED_TRACE(old[i].Name);
        EXPECT_EQ(std::size_t(kind.Id), i);
        // EXPECT_STREQ tells a null pointer from an empty string, so a record's null Element is
        // first turned into "" to match the rows without a class. Name and Prefix get no such
        // treatment: a record without a prefix must hold "", not null.
        EXPECT_STREQ(kind.Element ? kind.Element : "", old[i].Element);
        EXPECT_STREQ(kind.Name, old[i].Name);
        EXPECT_STREQ(kind.Prefix, old[i].Prefix);
        // Compares addresses, so the lookup has to return the record inside the table, not an
        // equal copy.
        EXPECT_EQ(DesignKindOf(kind.Id), &kind);
    }
    // One past the last ordinal has no record, and the lookup must answer null instead of reading
    // beyond the table.
    EXPECT_EQ(DesignKindOf(DesignType(DesignTypeCount)), nullptr);
}

TEST(DesignKinds, RecordsKeepTheCompilerPassesAndClasses)
{
    // The class names are compared with case, so uneven spellings such as "TWRHorzLIne",
    // "TWRIntervaltext" and "TwrAquifer" must stay exactly as they are in the records too.
    const TOldPassRow old[] = {
        {ldStatText, cpHeader, "TWRStaticText", false},
        {ldEdText, cpHeader, "TWREditText", false},
        {ldHeadLine, cpHeader, "TWRHeaderLine", false},
        {ldHeadRect, cpHeader, "TWRHeaderRectangle", false},
        {ldHeadPict, cpHeader, "TWRPicture", false},
        {ldHdrSym, cpHeader, "TWRHeaderSymbol", false},
        {ldHdrPat, cpHeader, "TWRPattern", false},
        {ldNote, cpHeader, "TWREditNote", false},
        {ldStaticNote, cpHeader, "TWRStaticNote", false},
        {ldHLegend, cpHeader, "TWRLegend", false},
        {ldPatLegend, cpHeader, "TWRPatternLegend", false},
        {ldSymLegend, cpHeader, "TWRSymbolLegend", false},
        {ldColLegend, cpHeader, "TWRColumnLegend", false},
        {ldLith, cpBody, "TWRLithologyPattern", true},
        {ldLithDesc, cpBody, "TWRLithologyDescription", true},
        {ldScaleBar, cpBody, "TWRScaleBar", true},
        {ldCurve, cpBody, "TWRCurve", true},
        {ldHistogram, cpBody, "TWRHistogram", true},
        {ldFillCol, cpBody, "TWRFillColumn", true},
        {ldTextCol, cpBody, "TWRTextColumn", true},
        {ldPatPerc, cpBody, "TWRPercent", true},
        {ldSymCol, cpBody, "TWRSymbolColumn", true},
        {ldBodyLine, cpBody, "TWRVertLine", false},
        {ldBMPCol, cpBody, "TWRBitmapColumn", true},
        {ldWellCol, cpBody, "TWRWellColumn", true},
        {ldHistValues, cpBody, "TWRHistText", true},
        {ldVertText, cpBody, "TWRVerticalText", true},
        {ldCrossFill, cpBody, "TWRCrossFill", false},
        {ldHorzLine, cpBody, "TWRHorzLIne", true},
        {ldTadpole, cpBody, "TWRTadpole", true},
        {ldIntervalText, cpBody, "TWRIntervaltext", true},
        {ldAquifer, cpBody, "TwrAquifer", true},
        {ldFracture, cpBody, "TWRFracture", true},
        {ldOutline, cpBody, "TWROutline", false},
    };
    // The loop over the rows can't notice a kind that has gained a pass but has no row. Counting
    // the records with a pass, each comparison adding 0 or 1, closes that gap: 13 header and 21
    // body rows make 34.
    int compiled = 0;
    for (const TDesignKind &kind : DesignKinds())
        compiled += kind.Pass != TCompilePass::cpNone;
    EXPECT_EQ(compiled, int(std::size(old)));
    for (const TOldPassRow &row : old) {
        const TDesignKind *kind = DesignKindOf(row.Kind);
        SCOPED_TRACE(row.Compiled);
        EXPECT_EQ(kind->Pass, row.Pass);
        EXPECT_STREQ(kind->Compiled, row.Compiled);
        EXPECT_EQ(kind->LooksUp, row.LooksUp);
    }
}

TEST(DesignKinds, RecordsKeepTheDataKindsEachReads)
{
    // Lists just the kinds that read something, including some without a stored tag, such as
    // ldFilteredFill and ldInterbed.
    const struct {
        DesignType kind;
        TWRDataSet expected;
    } cases[] = {
        {ldEdText, {wrText}},
        {ldLith, {wrLithology}},
        {ldLithDesc, {wrLithology}},
        {ldScaleBar, {wrOrientation}},
        {ldCurve, {wrPoint, wrOrientation}},
        {ldHistogram, {wrInterval, wrTmInterval}},
        {ldHistValues, {wrInterval, wrTmInterval}},
        {ldFillCol, {wrFill}},
        {ldFilteredFill, {wrFill}},
        {ldTextCol, {wrPoint, wrPointText}},
        {ldPatPerc, {wrPercentage}},
        {ldSymCol, {wrSymbol, wrPtSymbol}},
        {ldBodyLine, {wrHorzLine}},
        {ldHorzLine, {wrHorzLine}},
        {ldBMPCol, {wrBitmap}},
        {ldWellCol, {wrWellConstruction}},
        {ldVertText, {wrInterval, wrIntervalText, wrVerticalText}},
        {ldCrossFill, {wrPoint}},
        {ldInterbed, {wrInterbed}},
        {ldNote, {wrNote}},
        {ldTadpole, {wrTadpole, wrFracture}},
        {ldIntervalText, {wrInterval, wrIntervalText}},
        {ldUserScale, {wrScales}},
        {ldAquifer, {wrWaterLevel}},
        {ldFracture, {wrFracture}},
        {ldColorTable, {wrColorTable}},
    };
    // Same guard as for the passes: a record that starts to read data without a row here changes
    // the count.
    int reading = 0;
    for (const TDesignKind &kind : DesignKinds())
        reading += !kind.Reads.IsEmpty();
    EXPECT_EQ(reading, int(std::size(cases)));
    for (const auto &c : cases)
        EXPECT_EQ(DesignDataKinds(c.kind), c.expected) << int(c.kind);
    // Two ways to get an empty set: ldPChar has a record that reads nothing, while the ordinal
    // past the end has no record at all.
    EXPECT_TRUE(DesignDataKinds(ldPChar).IsEmpty());
    EXPECT_TRUE(DesignDataKinds(DesignType(DesignTypeCount)).IsEmpty());
}

TEST(DesignKinds, EveryStoredTagBuildsAnItemOfItsKind)
{
    // The registry outlives a single test, so it is emptied first; otherwise earlier registrations
    // could satisfy the lookups or upset the final count.
    ClearDesignKinds();
    RegisterDesignKinds();
    int classes = 0;
    for (const TDesignKind &kind : DesignKinds()) {
        SCOPED_TRACE(kind.Name);
        // A tag and a maker come together or not at all. This also ensures that Element is not
        // null where it is converted below.
        ASSERT_EQ(kind.Make != nullptr, kind.Element != nullptr);
        if (!kind.Make)
            continue;
        ++classes;
        // Goes through the registry by tag instead of calling kind.Make, so the registration is
        // tested along with the record.
        const TldItemFactory factory = FindDesignKind(QString::fromLatin1(kind.Element));
        ASSERT_TRUE(bool(factory));
        // Header kinds are built with liBody and null arguments too, so each registered class must
        // be constructible that way.
        const std::unique_ptr<TldBase> item = factory(nullptr, nullptr, liBody);
        // Catches a record wired to another kind's class: the item built from "CURVE" must carry
        // ldCurve.
        EXPECT_EQ(item->ldID, kind.Id);
    }
    // Every registration must come from a record with a maker, and none may be lost, as would
    // happen if two tags collided.
    EXPECT_EQ(RegisteredDesignKinds().size(), classes);
}
