// The borehole path: the path built from survey points, the conversions between
// depth along the hole and elevation or position, and the refusals.
#include "compile/wr_worm.h"

#include "data/data_defs.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace wm {
namespace {

const double kSin60 = std::sin(60.0 * M_PI / 180.0);

struct TPoint {
    double depth, azimuth, inclination;
};

TWorm MakeWorm(double step, double totalDepth, double collar, const std::vector<TPoint> &points)
{
    TWorm worm(step, totalDepth);
    TWormRec origin = worm.Origin();
    origin.z = collar;
    worm.SetOrigin(origin);
    for (const TPoint &p : points)
        worm.Add_Survey_Point(p.depth, p.azimuth, p.inclination);
    worm.BuildWorm();
    return worm;
}

// Depth to elevation in a deviated hole with the two scans over the whole path.
double ScannedElevation(const TWorm &worm, double D)
{
    const qint64 n = worm.WormCount();
    qint64 j = -1;
    for (qint64 i = 0; i < n && worm.GetWormRec(i).Depth <= D; ++i)
        j = i;
    qint64 k = -1;
    for (qint64 i = n - 1; i >= 0 && worm.GetWormRec(i).Depth >= D - 1e-7; --i)
        k = i;
    if (j < 0 && k < 0)
        return D;
    if (j == k)
        return worm.GetWormRec(j).z;
    if (j < 0 || k < 0) {
        const TWormRec r = worm.GetWormRec(j < 0 ? k : j);
        TWormRec p;
        TWorm::Polar_To_Cartesian(r, D - r.Depth, p);
        return p.z;
    }
    const TWormRec a = worm.GetWormRec(j);
    const TWormRec b = worm.GetWormRec(k);
    const double c = std::fabs(D - a.Depth);
    const double e = std::fabs(D - b.Depth);
    if (c == 0.0)
        return a.z;
    if (e == 0.0)
        return b.z;
    return a.z * (1 - c / (c + e)) + b.z * (1 - e / (c + e));
}

class WormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override { FreeStatusWindow(); }

    QStringList windowTexts()
    {
        QStringList out;
        for (const TStatusWindowMessage &m : messages->Windows)
            out << m.MemoText;
        return out;
    }

    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
};

TEST_F(WormTest, PathsFromSurveyPoints)
{
    struct TProbe {
        double depth, elevation;
    };
    struct Case {
        const char *name;
        double step, totalDepth;
        std::vector<TPoint> points;
        TOrientationType orientation;
        qint64 records;
        std::vector<TProbe> probes;
    } cases[] = {
        {"no survey: vertical", 1, 10, {}, otVertical, 0, {{0, 100}, {7.5, 92.5}, {40, 60}}},
        {"two straight-down points",
         1,
         100,
         {{0, 0, -90}, {100, 0, -90}},
         otDeviated,
         102,
         // Above the first record and below the last the path is carried on straight down.
         {{-5, 105}, {0, 100}, {0.5, 99.5}, {37.25, 62.75}, {100, 0}, {101, -1}, {150, -50}}},
        {"one point at the top: inclined",
         1,
         10,
         {{0, 45, -60}},
         otInclined,
         0,
         {{10, 100 - 10 * kSin60}, {4, 100 - 4 * kSin60}}},
        {"total depth 10, step 1", 1, 10, {{0, 0, -90}, {5, 0, -90}}, otDeviated, 12, {{11, 89}, {5.5, 94.5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TWorm worm = MakeWorm(c.step, c.totalDepth, 100, c.points);
        EXPECT_EQ(worm.Orientation(), c.orientation);
        ASSERT_EQ(worm.WormCount(), c.records);
        for (qint64 i = 0; i < c.records; ++i)
            EXPECT_DOUBLE_EQ(worm.GetWormRec(i).Depth, double(i));
        for (const TProbe &p : c.probes)
            EXPECT_NEAR(worm.Depth_To_Elevation(p.depth), p.elevation, 1e-9) << "depth " << p.depth;
    }
}

TEST_F(WormTest, SinglePointBelowTheTopMakesADeviatedHole)
{
    TWorm worm(1, 60);
    EXPECT_EQ(worm.Add_Survey_Point(50, 90, -60), 2);
    EXPECT_EQ(worm.SurveyCount(), 100); // the array grows in blocks until the path is built
    EXPECT_DOUBLE_EQ(worm.GetSurveyRec(0).Depth, 0);
    EXPECT_DOUBLE_EQ(worm.GetSurveyRec(0).Inclination, -90);
    EXPECT_DOUBLE_EQ(worm.GetSurveyRec(0).Azimuth, 90);
    EXPECT_DOUBLE_EQ(worm.Origin().Inclination, -60);

    EXPECT_EQ(worm.BuildWorm(), 61);
    EXPECT_TRUE(worm.WormCreated());
    EXPECT_EQ(worm.Orientation(), otDeviated);
    EXPECT_EQ(worm.SurveyCount(), 2);
    // Steeper than 60 degrees down to the survey point, then straight on at 60.
    const double at50 = worm.Depth_To_Elevation(50);
    EXPECT_LT(at50, -50 * kSin60);
    EXPECT_GT(at50, -50);
    EXPECT_NEAR(worm.Depth_To_Elevation(60) - at50, -10 * kSin60, 1e-9);
    EXPECT_GT(worm.GetWormRec(50).x, 0); // heading east
    EXPECT_NEAR(worm.GetWormRec(50).y, 0, 1e-9);

    // The extent runs from the origin to the deepest record.
    xyz_type lo, hi;
    worm.Get_XYZ_Min(lo);
    worm.Get_XYZ_Max(hi);
    EXPECT_DOUBLE_EQ(hi.Z, 0);
    EXPECT_DOUBLE_EQ(lo.Z, worm.GetWormRec(61).z);
    EXPECT_DOUBLE_EQ(lo.X, 0);
    EXPECT_DOUBLE_EQ(hi.X, worm.GetWormRec(61).x);
}

TEST_F(WormTest, DirectionsBlendBetweenSurveyPoints)
{
    // 350 and 10 degrees meet across north.
    const TWorm north = MakeWorm(1, 100, 0, {{0, 350, -45}, {100, 10, -45}});
    EXPECT_NEAR(north.GetWormRec(25).Azimuth, 352, 1e-9);
    EXPECT_NEAR(north.GetWormRec(75).Azimuth, 8, 1e-9);
    EXPECT_NEAR(north.GetWormRec(101).Azimuth, 10, 1e-9); // below the last point: its own
    EXPECT_GT(north.GetWormRec(101).y, 65); // about 101 x cos 45 to the north
    EXPECT_LT(std::fabs(north.GetWormRec(101).x), 10);

    // Inclinations blend by inverse squared distance; a vertical point takes the
    // azimuth of the other one.
    const TWorm bend = MakeWorm(1, 20, 0, {{0, 0, -90}, {10, 200, -30}});
    EXPECT_NEAR(bend.GetWormRec(5).Inclination, -60, 1e-9);
    EXPECT_NEAR(bend.GetWormRec(5).Azimuth, 200, 1e-9);
    EXPECT_NEAR(bend.GetWormRec(2).Inclination, (-90 / 4.0 - 30 / 64.0) / (1 / 4.0 + 1 / 64.0), 1e-9);
    EXPECT_NEAR(bend.GetWormRec(0).Azimuth, 200, 1e-9); // leading vertical points set off the same way

    // Beyond the last record the path goes on along the last record's direction.
    EXPECT_NEAR(bend.Depth_To_Elevation(41) - bend.Depth_To_Elevation(21), -20 * std::sin(M_PI / 6), 1e-9);
}

TEST_F(WormTest, HalvingSearchGivesTheScansResults)
{
    TWorm worm = MakeWorm(0.5, 30, 250, {{0, 10, -90}, {8, 40, -70}, {20, 120, -35}});
    ASSERT_EQ(worm.WormCount(), 62);
    std::vector<double> depths = {-3, 0, 31, 45, 1e-8, -1e-8};
    for (qint64 i = 0; i < worm.WormCount(); i += 7) {
        const double d = worm.GetWormRec(i).Depth;
        for (double delta : {0.0, 5e-8, -5e-8, 2e-7, -2e-7, 0.13, 0.25})
            depths.push_back(d + delta);
    }
    for (double d : depths)
        EXPECT_DOUBLE_EQ(worm.Depth_To_Elevation(d), ScannedElevation(worm, d)) << d;

    // Records put out of depth order are scanned as the records lie.
    TWormRec swapped = worm.GetWormRec(10);
    swapped.Depth = 20;
    worm.SetWormRec(10, swapped);
    for (double d : {4.5, 5.0, 9.9, 10.0, 19.5, 20.0, 25.0})
        EXPECT_DOUBLE_EQ(worm.Depth_To_Elevation(d), ScannedElevation(worm, d)) << d;

    // Two records of nearly the same depth.
    TWorm close(1, 0);
    close.Add_Worm_Rec(TWormRec{0, 0, 10, 5.0, 0, -90});
    close.Add_Worm_Rec(TWormRec{0, 0, 9, 5.00000005, 0, -90});
    close.Add_Worm_Rec(TWormRec{0, 0, 5, 9.0, 0, -90});
    for (double d : {5.00000002, 5.00000006, 4.99999995, 7.0, 3.0, 12.0})
        EXPECT_DOUBLE_EQ(close.Depth_To_Elevation(d), ScannedElevation(close, d)) << d;
}

TEST_F(WormTest, ElevationBackToDepthInEveryOrientation)
{
    const TWorm vertical = MakeWorm(1, 50, 100, {});
    const TWorm inclined = MakeWorm(1, 50, 100, {{0, 30, -60}});
    const TWorm deviated = MakeWorm(1, 50, 100, {{0, 0, -90}, {20, 45, -50}, {40, 90, -30}});
    for (const TWorm *worm : {&vertical, &inclined, &deviated}) {
        for (double d : {0.0, 3.25, 20.0, 37.5, 51.0, 70.0}) {
            const double e = worm->Depth_To_Elevation(d);
            EXPECT_NEAR(worm->Elevation_To_Depth(e), d, 1e-9) << "orientation " << worm->Orientation() << " depth " << d;
        }
    }
    EXPECT_DOUBLE_EQ(vertical.Elevation_To_Depth(130), -30);
    // Above the top of a deviated path: back up along the first record's direction.
    EXPECT_NEAR(deviated.Elevation_To_Depth(104), -4, 1e-9);
    // A horizontal hole has no sine to divide by: the elevation change itself.
    const TWorm flat = MakeWorm(1, 50, 100, {{0, 0, 0}});
    EXPECT_DOUBLE_EQ(flat.Elevation_To_Depth(97), 3);
    // A path without records answers the elevation itself.
    TWorm none(1, -5);
    none.Add_Survey_Point(0, 0, -90);
    none.Add_Survey_Point(5, 0, -90);
    EXPECT_EQ(none.BuildWorm(), -1);
    EXPECT_EQ(none.WormCount(), 0);
    EXPECT_DOUBLE_EQ(none.Elevation_To_Depth(42), 42);
    EXPECT_DOUBLE_EQ(none.Depth_To_Elevation(42), 42);
}

TEST_F(WormTest, PositionAtADepth)
{
    struct Case {
        const char *name;
        std::vector<TPoint> points;
        double depth;
        TWormRec expected; // x, y, z, Depth, Azimuth, Inclination
    } cases[] = {
        {"vertical", {}, 12, {5, 6, 88, 12, 0, -90}},
        {"inclined", {{0, 90, -30}}, 10, {5 + 10 * kSin60, 6, 95, 10, 90, -30}},
        {"above the top", {{0, 90, -30}}, -4, {5, 6, 104, -4, 90, -90}},
        {"deviated, on a record", {{0, 0, -90}, {40, 0, -90}}, 7, {5, 6, 93, 7, 0, -90}},
        {"deviated, between records", {{0, 0, -90}, {40, 0, -90}}, 7.5, {5, 6, 92.5, 7.5, 0, -90}},
        {"deviated, past the end", {{0, 0, -90}, {40, 0, -90}}, 90, {5, 6, 59, 41, 0, -90}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWorm worm(1, 40);
        worm.SetOrigin(TWormRec{5, 6, 100, 0, 0, -90});
        for (const TPoint &p : c.points)
            worm.Add_Survey_Point(p.depth, p.azimuth, p.inclination);
        worm.BuildWorm();
        TWormRec r;
        worm.Depth_To_XYZ(c.depth, r);
        EXPECT_NEAR(r.x, c.expected.x, 1e-9);
        EXPECT_NEAR(r.y, c.expected.y, 1e-9);
        EXPECT_NEAR(r.z, c.expected.z, 1e-9);
        EXPECT_DOUBLE_EQ(r.Depth, c.expected.Depth);
        EXPECT_DOUBLE_EQ(r.Azimuth, c.expected.Azimuth);
        EXPECT_DOUBLE_EQ(r.Inclination, c.expected.Inclination);
    }
    // Coordinates that are only rounding noise come back as 0.
    const TWorm tiny = MakeWorm(1, 10, 5.0000001, {{0, 0, -90}, {10, 0, -90}});
    TWormRec r;
    tiny.Depth_To_XYZ(5.0000001, r);
    EXPECT_EQ(r.z, 0.0);
}

TEST_F(WormTest, ConversionsOfThePath)
{
    // An inclined hole becomes records straight under the origin with the same
    // elevations against depth.
    TWorm inclined = MakeWorm(1, 10, 100, {{0, 90, -60}});
    inclined.Convert_To_TVD();
    EXPECT_EQ(inclined.Orientation(), otDeviated);
    ASSERT_EQ(inclined.WormCount(), 11);
    for (qint64 i = 0; i < 11; ++i) {
        const TWormRec r = inclined.GetWormRec(i);
        EXPECT_DOUBLE_EQ(r.Depth, double(i));
        EXPECT_EQ(r.x, 0.0);
        EXPECT_EQ(r.y, 0.0);
        EXPECT_NEAR(r.z, 100 - i * kSin60, 1e-9);
    }
    EXPECT_NEAR(inclined.Depth_To_Elevation(4.5), 100 - 4.5 * kSin60, 1e-9);

    // A deviated hole keeps its elevations and loses its course.
    TWorm deviated = MakeWorm(1, 20, 100, {{0, 0, -90}, {10, 70, -40}});
    const double before = deviated.Depth_To_Elevation(15);
    deviated.Convert_To_TVD();
    EXPECT_DOUBLE_EQ(deviated.Depth_To_Elevation(15), before);
    for (qint64 i = 0; i < deviated.WormCount(); ++i) {
        const TWormRec r = deviated.GetWormRec(i);
        EXPECT_EQ(r.x, 0.0);
        EXPECT_EQ(r.Azimuth, 0.0);
        EXPECT_EQ(r.Inclination, -90.0);
    }

    TWorm vertical = MakeWorm(1, 20, 100, {});
    vertical.Convert_To_TVD();
    EXPECT_EQ(vertical.Orientation(), otVertical);
    EXPECT_EQ(vertical.WormCount(), 0);

    // Feet to metres around a new origin.
    TWorm worm = MakeWorm(1, 10, 0, {{0, 90, -90}, {10, 90, -90}});
    worm.Convert_Worm(0.3048, xyz_type{100, 200, 50}, 1.5);
    EXPECT_DOUBLE_EQ(worm.Origin().z, 50);
    EXPECT_DOUBLE_EQ(worm.Stickup(), 1.5);
    EXPECT_DOUBLE_EQ(worm.Increment(), 0.3048);
    EXPECT_DOUBLE_EQ(worm.TotalDepth(), 3.048);
    const TWormRec r = worm.GetWormRec(10);
    EXPECT_DOUBLE_EQ(r.Depth, 3.048);
    EXPECT_NEAR(r.z, 50 - 3.048, 1e-9);
    EXPECT_DOUBLE_EQ(r.x, 100);
    xyz_type lo, hi;
    worm.Get_XYZ_Min(lo);
    worm.Get_XYZ_Max(hi);
    EXPECT_NEAR(lo.Z, 50 - 11 * 0.3048, 1e-9);
    EXPECT_DOUBLE_EQ(hi.Z, 50);

    // An extent never widened stays empty rather than turning into a real number.
    TWorm unbuilt(1, 10);
    unbuilt.Convert_Worm(0.3048, xyz_type{1, 2, 3}, 0);
    unbuilt.Get_XYZ_Min(lo);
    unbuilt.Get_XYZ_Max(hi);
    EXPECT_DOUBLE_EQ(lo.X, 1e27);
    EXPECT_DOUBLE_EQ(hi.Z, -1e27);
}

TEST_F(WormTest, FailuresAndRefusals)
{
    auto message = [](const std::function<void()> &f) -> QString {
        try {
            f();
        } catch (const Exception &e) {
            return e.Message();
        }
        return QStringLiteral("no exception");
    };

    TWorm tooFine(0, 10); // taken as 1e-7, which is still too small
    tooFine.Add_Survey_Point(0, 0, -90);
    tooFine.Add_Survey_Point(5, 0, -90);
    EXPECT_EQ(message([&] { tooFine.BuildWorm(); }), QStringLiteral("The value of the increment is too small"));

    TWorm emptied(1, 10);
    emptied.Add_Survey_Point(0, 0, -90);
    emptied.Add_Survey_Point(5, 0, -90);
    emptied.OnAdjustAzimuths = [](TWorm &w) { w.Survey.clear(); };
    EXPECT_EQ(message([&] { emptied.BuildWorm(); }), QStringLiteral("Error: No survey points"));

    const TWorm worm = MakeWorm(1, 10, 0, {{0, 0, -90}, {5, 0, -90}});
    EXPECT_EQ(message([&] { worm.GetWormRec(12); }), QStringLiteral("List index out of bounds (12)"));
    EXPECT_EQ(message([&] { worm.GetWormRec(-1); }), QStringLiteral("List index out of bounds (-1)"));
    EXPECT_EQ(message([&] { worm.GetSurveyRec(2); }), QStringLiteral("List index out of bounds (2)"));
    EXPECT_THROW(worm.GetWormRec(12), EListError);
    EXPECT_TRUE(windowTexts().isEmpty());

    // Counts that could never be held are refused with a message; the path stays
    // empty and the caller goes on.
    struct Case {
        double step, totalDepth;
    } refused[] = {{1, 1e18}, {1e-3, 1e300}, {1, std::numeric_limits<double>::quiet_NaN()},
                   {1, std::numeric_limits<double>::infinity()}};
    for (const Case &c : refused) {
        messages->Windows.clear();
        TWorm huge(c.step, c.totalDepth);
        huge.Add_Survey_Point(0, 0, -90);
        huge.Add_Survey_Point(5, 0, -90);
        EXPECT_EQ(huge.BuildWorm(), -1) << c.totalDepth;
        EXPECT_EQ(huge.WormCount(), 0);
        EXPECT_FALSE(huge.WormCreated());
        ASSERT_EQ(messages->Windows.size(), 1) << c.totalDepth;
        EXPECT_TRUE(messages->Windows.at(0).MemoText.contains(QStringLiteral("Unable to build the borehole path")));
        EXPECT_DOUBLE_EQ(huge.Depth_To_Elevation(3), 3);
    }
    // The same for the records of a true-depth conversion.
    messages->Windows.clear();
    TWorm longInclined = MakeWorm(1, 1e300, 0, {{0, 0, -60}});
    longInclined.Convert_To_TVD();
    EXPECT_EQ(longInclined.WormCount(), 0);
    EXPECT_EQ(messages->Windows.size(), 1);

    // A negative count is no path; Trunc(-1.5) + 2 is the origin alone.
    TWorm above(1, -1.5);
    above.Add_Survey_Point(0, 0, -90);
    above.Add_Survey_Point(5, 0, -90);
    EXPECT_EQ(above.BuildWorm(), 0);
    EXPECT_EQ(above.WormCount(), 1);
}

} // namespace
} // namespace wm
