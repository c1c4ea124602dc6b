/*
 * Checks the arithmetic that carries a main window's position between its stored edges and the
 * screens found at the next start. A table of stored rectangles and desktops goes through
 * RestoreMainPlacement, NearestMonitor is asked for list indexes, and StoreMainPlacement writes
 * into two fixture variables that start with known values, so a test can tell what was written
 * from what was left alone. Several store tests feed their result back into RestoreMainPlacement,
 * which ties the two directions together. Everything works on plain rectangles, with no window
 * created.
 */
#include "foundation/ui/window_placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace wm {
namespace {

const QRect kFullHd(0, 0, 1920, 1040); // work area of a 1920 by 1080 screen under a panel

// TRect holds edges while QRect is built from a size, so the right edge is left plus width:
// stored(120, 80, 1000, 700) has the edges 120, 80, 1120, 780. The stored and expected columns of
// the table can then be compared number by number.
TRect stored(int left, int top, int width, int height) { return MakeRect(left, top, left + width, top + height); }

struct RestoreCase {
    const char *Name;
    TRect Stored;
    QRect Desktop, Expected;
};

class RestoreMainPlacementCases : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreMainPlacementCases, PutsTheWindowOnTheDesktop)
{
    const RestoreCase &c = GetParam();
    // Every row shares this one assertion, so the name is what tells a failing row apart.
    EXPECT_EQ(RestoreMainPlacement(c.Stored, wsNormal, c.Desktop).Bounds, c.Expected) << c.Name;
}

// The fit moves a window before it shrinks it: 1000 wide on a 1920 desktop gives a left edge of at
// most 920, and 600 high on a desktop from 1080 to 2080 gives a top of at most 1480. The inverted
// row has a width of 100 - 500 = -400, which must come out as 0. The last row's width, 4294967295,
// does not fit an int, so plain int subtraction would overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreMainPlacementCases,
    ::testing::Values(
        RestoreCase{"a window that fits comes back where it was", stored(120, 80, 1000, 700), kFullHd,
                    QRect(120, 80, 1000, 700)},
        // The monitor at x 1920 is gone: the fit brings the window back onto the one left.
        RestoreCase{"a window on a monitor that no longer exists comes back inside", stored(2200, 300, 1000, 700),
                    kFullHd, QRect(920, 300, 1000, 700)},
        RestoreCase{"larger than a smaller desktop shrinks to it", stored(0, 0, 2560, 1400), QRect(0, 0, 1366, 728),
                    QRect(0, 0, 1366, 728)},
        // The fit leaves the window on the left screen at -1080; the origin rule puts it at 0.
        RestoreCase{"a negative origin becomes 0", stored(-1000, -100, 3000, 600), QRect(-1280, -200, 3200, 1240),
                    QRect(0, 0, 3000, 600)},
        // The 100-pixel walk measures from the desktop's own edges and never past 0, so a
        // window the fit put on a desktop away from the origin stays there.
        RestoreCase{"a window on a desktop right of the origin stays where the fit put it",
                    stored(2500, 20, 1000, 600), QRect(1920, 0, 1280, 1024), QRect(2200, 20, 1000, 600)},
        RestoreCase{"a panel at the left does not make the walk push the window under it",
                    stored(120, 20, 1800, 600), QRect(64, 0, 1856, 1040), QRect(120, 20, 1800, 600)},
        RestoreCase{"a desktop below the origin keeps the window's top on it", stored(10, 1500, 800, 600),
                    QRect(0, 1080, 1920, 1000), QRect(10, 1480, 800, 600)},
        RestoreCase{"an inverted rectangle gives an empty window at a sane place", MakeRect(500, 400, 100, 50),
                    kFullHd, QRect(500, 400, 0, 0)},
        RestoreCase{"values far beyond any screen still land on the desktop",
                    MakeRect(std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max(), std::numeric_limits<int>::max()),
                    kFullHd, kFullHd}));

TEST(RestoreMainPlacement, TheStoredStateComesBack)
{
    for (TWindowState state : {wsNormal, wsMaximized, wsMinimized})
        EXPECT_EQ(RestoreMainPlacement(stored(10, 10, 800, 600), state, kFullHd).State, state);
}

TEST(NearestMonitor, LargestSharedAreaElseClosestElseNone)
{
    const QList<QRect> monitors{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(NearestMonitor(QRect(100, 100, 800, 600), monitors), 0);
    // The window spans x 1800 to 2600: 120 columns lie on the first monitor and 680 on the second.
    EXPECT_EQ(NearestMonitor(QRect(1800, 100, 800, 600), monitors), 1) << "mostly on the second";
    // From x 1520 to 2320 there are 400 columns on each side of 1920, over the same 600 rows, so
    // the shared areas are equal.
    EXPECT_EQ(NearestMonitor(QRect(1520, 100, 800, 600), monitors), 0) << "a tie goes to the first";
    // The second monitor ends at x 3200, 100 pixels from this window.
    EXPECT_EQ(NearestMonitor(QRect(3300, 100, 400, 300), monitors), 1) << "off every monitor: the closest";
    EXPECT_EQ(NearestMonitor(QRect(-900, 2000, 400, 300), monitors), 0);
    // An empty list gives -1, so a caller has to test the index before using it.
    EXPECT_EQ(NearestMonitor(QRect(0, 0, 10, 10), {}), -1);
}

class StoreMainPlacementTest : public ::testing::Test {
protected:
    // The second monitor starts above the first, so a store test shows that the vertical origin is
    // subtracted as well as the horizontal one.
    const QList<QRect> monitors{QRect(0, 0, 1920, 1080), QRect(1920, -100, 1280, 1024)};
    // Earlier stored values with the edges 50, 60, 750, 560; finding them unchanged proves that a
    // store left the bounds alone.
    TRect mainBounds = stored(50, 60, 700, 500);
    TWindowState winState = wsNormal;
};

TEST_F(StoreMainPlacementTest, ANormalWindowOnThePrimaryMonitorRoundTrips)
{
    const TWindowPlacement window{QRect(200, 150, 1200, 800), wsNormal};
    StoreMainPlacement(window, monitors, mainBounds, winState);
    EXPECT_EQ(mainBounds.Left, 200);
    EXPECT_EQ(mainBounds.Top, 150);
    EXPECT_EQ(mainBounds.Right, 1400);
    EXPECT_EQ(mainBounds.Bottom, 950);
    const TWindowPlacement back = RestoreMainPlacement(mainBounds, winState, QRect(0, 0, 3200, 1080));
    EXPECT_EQ(back.Bounds, window.Bounds);
    EXPECT_EQ(back.State, wsNormal);
}

TEST_F(StoreMainPlacementTest, AWindowOnAnotherMonitorIsStoredFromItsOrigin)
{
    StoreMainPlacement({QRect(2100, 0, 800, 600), wsNormal}, monitors, mainBounds, winState);
    // The monitor's origin (1920, -100) is taken off: 2100 - 1920 = 180 and 0 + 100 = 100. The
    // size stays 800 by 600.
    EXPECT_EQ(mainBounds.Left, 180);
    EXPECT_EQ(mainBounds.Top, 100);
    EXPECT_EQ(mainBounds.Right, 980);
    EXPECT_EQ(mainBounds.Bottom, 700);
    // It comes back at the same place relative to the primary monitor.
    EXPECT_EQ(RestoreMainPlacement(mainBounds, winState, QRect(0, -100, 3200, 1180)).Bounds,
              QRect(180, 100, 800, 600));
}

TEST_F(StoreMainPlacementTest, AMaximisedWindowKeepsItsEarlierNormalBounds)
{
    // Only the state is taken from a maximised window. Storing its full-screen bounds would lose
    // the size it returns to.
    StoreMainPlacement({QRect(0, 0, 1920, 1080), wsMaximized}, monitors, mainBounds, winState);
    EXPECT_EQ(winState, wsMaximized);
    EXPECT_EQ(mainBounds.Left, 50);
    EXPECT_EQ(mainBounds.Right, 750);
    const TWindowPlacement back = RestoreMainPlacement(mainBounds, winState, QRect(0, 0, 1920, 1040));
    EXPECT_EQ(back.State, wsMaximized);
    EXPECT_EQ(back.Bounds, QRect(50, 60, 700, 500)) << "the bounds to return to from maximised";
}

TEST_F(StoreMainPlacementTest, AMinimisedWindowKeepsTheEarlierStateAndBounds)
{
    // Set to a value that differs from both the fixture's default and the minimised state, so
    // either kind of overwrite would show.
    winState = wsMaximized;
    StoreMainPlacement({QRect(300, 300, 100, 30), wsMinimized}, monitors, mainBounds, winState);
    EXPECT_EQ(winState, wsMaximized);
    EXPECT_EQ(mainBounds.Left, 50);
    EXPECT_EQ(mainBounds.Bottom, 560);
}

TEST_F(StoreMainPlacementTest, NoMonitorsStoresTheBoundsAsTheyAre)
{
    StoreMainPlacement({QRect(-40, 30, 800, 600), wsNormal}, {}, mainBounds, winState);
    // With no monitor there is no origin to subtract, and the negative left edge is kept: -40 +
    // 800 = 760.
    EXPECT_EQ(mainBounds.Left, -40);
    EXPECT_EQ(mainBounds.Right, 760);
}

} // namespace
} // namespace wm
