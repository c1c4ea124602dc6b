/*
 * Pins the numeric values of the design enumerators and the one-byte size of a design kind, so
 * that inserting or reordering an enumerator fails here before it changes how stored files are
 * read.
 */
#include "data/design_types.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace wm {
namespace {

static_assert(sizeof(DesignType) == 1, "design kinds are stored in one byte");

// Ordinals are stored in files, so every enumerator keeps its position (the design
// item kinds are checked beside their records).
TEST(DesignTypes, OrdinalsEqualTheirPositions)
{
    struct Row {
        const char *name;
        int ordinal;
        int position;
    };
// Takes the name and the value from one token, so a failure names the right enumerator. The
// expected positions are written out by hand; deriving them from the enum would prove nothing.
#define ROW(e, pos) Row{#e, static_cast<int>(e), pos}
    const Row rows[] = {
        ROW(ldNone, 21),          ROW(ldUnknown, 35),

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
