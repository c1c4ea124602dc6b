#include "data/design_types.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace wm {
namespace {

static_assert(sizeof(DesignType) == 1, "design kinds are stored in one byte");

// Ordinals are stored in files, so every enumerator keeps its position.
TEST(DesignTypes, OrdinalsEqualTheirPositions)
{
    struct Row {
        const char *name;
        int ordinal;
        int position;
    };
#define ROW(e, pos) Row{#e, static_cast<int>(e), pos}
    const Row rows[] = {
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

        ROW(liBody, 0),           ROW(liHeader1, 1),       ROW(liHeader2, 2),      ROW(liFooter1, 3),
        ROW(liFooter2, 4),        ROW(liHeaderR, 5),

        ROW(noAutoSize, 0),       ROW(noAutoWrap, 1),      ROW(noClip, 2),         ROW(noBorder, 3),
        ROW(noOpaque, 4),

        ROW(csSqSolid, 0),        ROW(csDmdSolid, 1),      ROW(csCirSolid, 2),     ROW(csTriSolid, 3),
        ROW(csSqClear, 4),        ROW(csDmdClear, 5),      ROW(csCirClear, 6),     ROW(csTriClear, 7),
        ROW(csSqCross, 8),        ROW(csDmdCross, 9),      ROW(csCirCross, 10),    ROW(csTriCross, 11),
        ROW(csHorzLine, 12),
    };
#undef ROW
    for (const Row &r : rows)
        EXPECT_EQ(r.ordinal, r.position) << r.name;
}

} // namespace
} // namespace wm
