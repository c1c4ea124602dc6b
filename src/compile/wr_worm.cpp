/*
 * Turns a borehole's survey points into a path and converts between depth along the hole,
 * elevation and coordinates. Points are gathered first; BuildWorm then picks the orientation from
 * their number: none is vertical, one is a straight inclined hole, two or more give a list of
 * records one step apart. The conversions answer the two straight cases from the origin by formula
 * and the deviated one by interpolating between the records on either side. Code that changes the
 * records resets fOrdered to -1, because the depth search trusts that cached answer. Convert_Worm
 * finally scales the path and moves it to its real origin.
 */
#include "compile/wr_worm.h"

#include "data/data_defs.h" // ListIndexError
#include "foundation/exceptions.h"
#include "foundation/geometry.h"
#include "foundation/zaruro.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace wm {

namespace {

// One tolerance serves for degrees, depths, elevations and the smallest step, so changing it
// shifts all of these together.
constexpr double kTiny = 1e-7;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Inclination is counted from the horizontal, negative downwards, so straight down is -90. An
// azimuth means nothing there, which is why callers borrow one from a neighbour.
bool IsVertical(double inclination) { return std::fabs(inclination + 90.0) <= kTiny; }

// The inverse-square distance mean of a and b, each with the distance of its own point.
double Blend(double a, double b, double da, double db)
{
    // A point practically on top of a or b takes that value as it is, which also keeps the
    // divisions below away from zero.
    if (std::fabs(da) <= kTiny)
        return a;
    if (std::fabs(db) <= kTiny)
        return b;
    // Squaring drops the sign, so distances may be negative. With a = 10, b = 20, da = 1 and db =
    // -2 the weights are 1 and 0.25, and the result is 15 / 1.25 = 12.
    const double wa = 1.0 / (da * da);
    const double wb = 1.0 / (db * db);
    const double denominator = wa + wb;
    if (std::fabs(denominator) <= 1e-12)
        return 0.0;
    return (a * wa + b * wb) / denominator;
}

// The distance-weighted mean of two values at distances c and e.
double Mean(double a, double b, double c, double e)
{
    // These exits also prevent 0 / 0 below when both distances are zero; a then wins.
    if (c == 0.0)
        return a;
    if (e == 0.0)
        return b;
    // Plain linear interpolation, the nearer value weighing more: a = 100 at distance 1 and b = 90
    // at distance 3 give 100 * 0.75 + 90 * 0.25 = 97.5.
    return a * (1.0 - c / (c + e)) + b * (1.0 - e / (c + e));
}

// The length along the hole that changes the elevation by dz at this inclination.
double AlongHole(double dz, double inclination)
{
    const double s = std::sin(std::fabs(inclination) * kDegToRad);
    // The result is never negative, so the caller decides whether to add or subtract it: 5 down at
    // -30 degrees is 5 / 0.5 = 10 along the hole. A nearly level hole gets dz itself instead of a
    // division by almost zero.
    return std::fabs(s) <= kTiny ? std::fabs(dz) : std::fabs(dz) / s;
}

// The number of records a path may ask for before memory is even tried.
qint64 MaxRecords()
{
    // max_size is a limit of the container, not the free memory, so an allocation below it can
    // still fail and has to be caught.
    return qint64(std::min<std::size_t>(std::vector<TWormRec>().max_size(),
                                        std::size_t(std::numeric_limits<qint64>::max() / 2)));
}

void WidenAxis(double &minimum, double &maximum, double v)
{
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
}

// An extent axis that was widened at least once, converted like a coordinate; an
// untouched one keeps its search start so that it stays recognisably empty.
void ConvertAxis(double &minimum, double &maximum, double factor, double offset)
{
    if (minimum > maximum)
        return;
    // A factor of -1 with offset 10 turns 2..5 into 8..5, which the swap below puts back in order
    // as 5..8.
    minimum = minimum * factor + offset;
    maximum = maximum * factor + offset;
    if (minimum > maximum)
        std::swap(minimum, maximum); // a negative factor turns the axis round
}

// Removes rounding noise: the cosine of -90 degrees comes out near 6e-17 instead of 0 and leaves
// traces in x and y.
void ZeroTiny(double &v)
{
    if (std::fabs(v) < 1e-6)
        v = 0.0;
}

} // namespace

// A zero, negative or NaN increment fails the comparison and becomes kTiny, so the step starts out
// positive.
TWorm::TWorm(double increment, double totalDepth)
    : fTD(totalDepth), fInc(increment > kTiny ? increment : kTiny)
{
    fOrigin.Inclination = -90.0;
    InitMinMax(fMin.X, fMax.X);
    InitMinMax(fMin.Y, fMax.Y);
    InitMinMax(fMin.Z, fMax.Z);
}

// ---- Survey points --------------------------------------------------------------------

int TWorm::Add_Survey_Point(double depth, double azimuth, double inclination)
{
    fWormCreated = false;
    auto store = [this](double d, double az, double inc) {
        // The list grows by 100 blank entries at a time, so until BuildWorm trims it fSurveyCnt,
        // not Survey.size(), tells how many points are real.
        if (std::size_t(fSurveyCnt) >= Survey.size())
            Survey.resize(Survey.size() + 100);
        Survey[std::size_t(fSurveyCnt)] = TSurveyRec{d, az, inc};
        ++fSurveyCnt;
    };
    // A first point at depth 50 is therefore stored as two points, and BuildWorm treats the hole
    // as deviated, not as a single straight line.
    if (fSurveyCnt == 0 && std::fabs(depth) > kTiny) {
        // A survey that starts below the top: the hole runs straight down to it.
        store(0.0, azimuth, -90.0);
        fOrigin.Azimuth = azimuth;
        fOrigin.Inclination = inclination;
    }
    store(depth, azimuth, inclination);
    // The one-point case in BuildWorm works from the origin alone, so the direction at the top
    // must be copied there.
    if (std::fabs(depth) <= kTiny) {
        fOrigin.Azimuth = azimuth;
        fOrigin.Inclination = inclination;
    }
    return fSurveyCnt;
}

// Fills in azimuth and inclination for the depth already set in rec, weighting the survey points
// just above and below by inverse square distance; the rest of rec stays untouched.
void TWorm::SetDirection(TWormRec &rec) const
{
    const double D = rec.Depth;
    const TSurveyRec *above = nullptr;
    const TSurveyRec *below = nullptr;
    // The list is public: whoever adjusts the azimuths may also have shortened it.
    const std::size_t count = std::min(std::size_t(fSurveyCnt), Survey.size());
    // The scan stops at the first deeper point, so points must be in order of rising depth. Of
    // several at the same depth the last one counts.
    for (std::size_t i = 0; i < count; ++i) {
        const TSurveyRec &s = Survey[i];
        if (s.Depth <= D) {
            above = &s;
        } else {
            below = &s;
            break;
        }
    }
    if (!above && !below)
        throw Exception(QStringLiteral("Error: No survey points"));
    // Outside the surveyed range the nearest point's direction holds unchanged.
    if (!below || !above) {
        const TSurveyRec &only = above ? *above : *below;
        rec.Azimuth = only.Azimuth;
        rec.Inclination = only.Inclination;
        return;
    }
    // Copies, because the azimuths are altered below for this blend only and the survey must keep
    // its own.
    TSurveyRec a = *above;
    TSurveyRec b = *below;
    const double da = D - a.Depth;
    const double db = D - b.Depth;
    // A vertical point's stored azimuth would pull the blend towards a meaningless direction, so
    // it takes the other point's.
    if (IsVertical(a.Inclination))
        a.Azimuth = b.Azimuth;
    if (IsVertical(b.Inclination))
        b.Azimuth = a.Azimuth;
    // Azimuths either side of north meet across north, not through south.
    if (std::fabs(a.Azimuth - b.Azimuth) > 180.0) {
        // For 350 and 10 the 10 becomes 370, and halfway the blend is 360, north; without this it
        // would be 180.
        if (a.Azimuth < b.Azimuth)
            a.Azimuth += 360.0;
        else
            b.Azimuth += 360.0;
    }
    double azimuth = Blend(a.Azimuth, b.Azimuth, da, db);
    NormalizeAngle(azimuth);
    rec.Azimuth = azimuth;
    rec.Inclination = Blend(a.Inclination, b.Inclination, da, db);
}

// ---- Building the path --------------------------------------------------------------------

void TWorm::ResetExtent(const TWormRec &rec)
{
    fMin = xyz_type{rec.x, rec.y, rec.z};
    fMax = fMin;
}

void TWorm::Widen(const TWormRec &rec)
{
    WidenAxis(fMin.X, fMax.X, rec.x);
    WidenAxis(fMin.Y, fMax.Y, rec.y);
    WidenAxis(fMin.Z, fMax.Z, rec.z);
}

// Replaces the path by count blank records, or empties it, tells the user and returns false. The
// count comes as a double so that a huge or non-finite one can be refused before it is converted
// to an integer. A negative count gives an empty path and true.
bool TWorm::AllocatePath(double count)
{
    fOrdered = -1;
    bool fits = std::isfinite(count) && count <= double(MaxRecords());
    if (fits) {
        try {
            fWorm.assign(std::size_t(std::max(count, 0.0)), TWormRec());
        } catch (const std::bad_alloc &) {
            fits = false;
        } catch (const std::length_error &) {
            fits = false;
        }
    }
    if (!fits) {
        fWorm.clear();
        fWorm.shrink_to_fit();
        ShowErrorMessage(QStringLiteral("Unable to build the borehole path: a total depth of %1 in steps of %2 "
                                        "needs more points than memory can hold.")
                             .arg(fTD)
                             .arg(fInc),
                         0);
    }
    return fits;
}

// Returns the index of the last record, 0 for the straight cases, which need no records, and -1
// when there is no path.
qint64 TWorm::BuildWorm()
{
    if (fSurveyCnt == 0) {
        fOrientation = otVertical;
        ResetExtent(fOrigin);
        TWormRec bottom = fOrigin;
        bottom.z = fOrigin.z - fTD;
        Widen(bottom);
        fWormCreated = true;
        return 0;
    }
    if (fSurveyCnt == 1) {
        fOrientation = otInclined;
        ResetExtent(fOrigin);
        TWormRec bottom = fOrigin;
        Polar_To_Cartesian(fOrigin, fTD, bottom);
        Widen(bottom);
        // The point's direction is held in fOrigin, from which the inclined conversions work, so
        // the list is no longer needed.
        Survey.clear();
        fSurveyCnt = 0;
        fWormCreated = true;
        return 0;
    }
    if (std::fabs(fInc) <= kTiny)
        throw Exception(QStringLiteral("The value of the increment is too small"));

    // Straight-down points at the top take the azimuth the hole sets off in.
    for (int i = 0; i < fSurveyCnt; ++i) {
        // Inclinations -90, -90, -60 with azimuths 0, 0, 45 give all three points azimuth 45. If
        // every point is vertical, nothing changes.
        if (!IsVertical(Survey[std::size_t(i)].Inclination)) {
            for (int v = 0; v < i; ++v)
                Survey[std::size_t(v)].Azimuth = Survey[std::size_t(i)].Azimuth;
            break;
        }
    }
    fOrientation = otDeviated;
    // Trunc(fTD / fInc) + 2 records, counted without overflow: a negative count is
    // no path, one beyond memory is refused.
    const double m = std::trunc(fTD / fInc);
    // A depth of 100 in steps of 30 gives 3 + 2 = 5 records, at 0, 30, 60, 90 and 120, so the last
    // one lies beyond the total depth.
    if (!AllocatePath(m + 2.0))
        return -1;
    // Drops the spare blank entries before the handler sees the list; they would look like points
    // at depth 0.
    Survey.resize(std::size_t(fSurveyCnt));
    if (OnAdjustAzimuths)
        OnAdjustAzimuths(*this);

    ResetExtent(fOrigin);
    const qint64 count = qint64(fWorm.size());
    if (count == 0) {
        fWormCreated = true;
        return -1;
    }
    fWorm[0] = fOrigin;
    if (fSurveyCnt > 1 && Survey.size() > 1 && IsVertical(Survey[0].Inclination))
        fWorm[0].Azimuth = Survey[1].Azimuth;
    // The order inside matters: a record needs its direction before the next can be placed from
    // it, and the next needs its depth before its own direction can be looked up.
    for (qint64 i = 0; i + 1 < count; ++i) {
        TWormRec &rec = fWorm[std::size_t(i)];
        SetDirection(rec);
        TWormRec &next = fWorm[std::size_t(i + 1)];
        Polar_To_Cartesian(rec, fInc, next);
        Widen(next);
        next.Depth = rec.Depth + fInc;
    }
    // The loop gives directions only to records that have a successor. The last one needs its own
    // because Depth_To_Elevation continues along it past the end.
    SetDirection(fWorm[std::size_t(count - 1)]);
    fOrdered = -1;
    fWormCreated = true;
    return count - 1;
}

// ---- Records ------------------------------------------------------------------------------

TWormRec TWorm::GetWormRec(qint64 index) const
{
    // The access below counts on ListIndexError not returning.
    if (index < 0 || index >= WormCount())
        ListIndexError(index);
    return fWorm[std::size_t(index)];
}

TSurveyRec TWorm::GetSurveyRec(qint64 index) const
{
    if (index < 0 || index >= SurveyCount())
        ListIndexError(index);
    return Survey[std::size_t(index)];
}

void TWorm::SetWormRec(qint64 index, const TWormRec &rec)
{
    if (index < 0 || index >= WormCount())
        ListIndexError(index);
    fWorm[std::size_t(index)] = rec;
    // The new record may carry a depth that breaks or restores the order.
    fOrdered = -1;
}

void TWorm::SetSurveyRec(qint64 index, const TSurveyRec &rec)
{
    if (index < 0 || index >= SurveyCount())
        ListIndexError(index);
    Survey[std::size_t(index)] = rec;
}

// Appends a ready-made record. The path then comes from its records instead of a survey, so a
// survey of two or more points is dropped and the hole becomes deviated.
qint64 TWorm::Add_Worm_Rec(const TWormRec &rec)
{
    if (fSurveyCnt >= 2) {
        Survey.clear();
        fSurveyCnt = 0;
    }
    fOrientation = otDeviated;
    fWorm.push_back(rec);
    fOrdered = -1;
    Widen(rec);
    if (std::fabs(rec.Depth) <= kTiny) {
        fOrigin.Azimuth = rec.Azimuth;
        fOrigin.Inclination = rec.Inclination;
    }
    return WormCount() - 1;
}

// Azimuth turns from +y towards +x, and a negative inclination lowers z: 10 along azimuth 90 at
// -30 degrees moves x by 8.66, y by 0 and z by -5. Only the coordinates of out are written; depth
// and direction are up to the caller.
void TWorm::Polar_To_Cartesian(const TWormRec &start, double distance, TWormRec &out)
{
    const double az = start.Azimuth * kDegToRad;
    const double inc = start.Inclination * kDegToRad;
    out.x = start.x + distance * std::cos(inc) * std::sin(az);
    out.y = start.y + distance * std::cos(inc) * std::cos(az);
    out.z = start.z + distance * std::sin(inc);
}

void TWorm::Get_XYZ_Max(TWormRec &point) const
{
    point.x = fMax.X;
    point.y = fMax.Y;
    point.z = fMax.Z;
}

void TWorm::Get_XYZ_Min(TWormRec &point) const
{
    point.x = fMin.X;
    point.y = fMin.Y;
    point.z = fMin.Z;
}

// ---- Conversions --------------------------------------------------------------------------

bool TWorm::DepthOrdered() const
{
    // -1 means not known yet. The first search after a change pays for one pass over the records,
    // later ones reuse the answer.
    if (fOrdered < 0) {
        fOrdered = 1;
        for (std::size_t i = 1; i < fWorm.size(); ++i) {
            // A NaN depth fails too: such a path is only ever scanned.
            if (!(fWorm[i - 1].Depth <= fWorm[i].Depth)) {
                fOrdered = 0;
                break;
            }
        }
    }
    return fOrdered == 1;
}

// Sets j to the last record of the leading run at or above depth and k to the first of the
// trailing run at or below it, -1 where there is none. For depths 0, 10, 20, 30: 15 gives 1 and 2,
// 20 gives 2 and 2, 35 gives 3 and -1.
void TWorm::Bracket(double depth, qint64 &j, qint64 &k) const
{
    // The tolerance lets a depth a hair below a record still find that record for both j and k, so
    // its value is used without interpolation.
    const double atOrBelow = depth - kTiny;
    const qint64 n = WormCount();
    if (DepthOrdered()) {
        // The same records as the scans below, found by halving: in a path whose
        // depths never fall the leading and trailing runs are split points.
        const auto leading = std::upper_bound(fWorm.begin(), fWorm.end(), depth,
                                              [](double d, const TWormRec &r) { return d < r.Depth; });
        j = qint64(leading - fWorm.begin()) - 1;
        const auto trailing = std::lower_bound(fWorm.begin(), fWorm.end(), atOrBelow,
                                               [](const TWormRec &r, double d) { return !(r.Depth >= d); });
        k = trailing == fWorm.end() ? -1 : qint64(trailing - fWorm.begin());
        return;
    }
    j = -1;
    for (qint64 i = 0; i < n && fWorm[std::size_t(i)].Depth <= depth; ++i)
        j = i;
    k = -1;
    for (qint64 i = n - 1; i >= 0 && fWorm[std::size_t(i)].Depth >= atOrBelow; --i)
        k = i;
}

double TWorm::Depth_To_Elevation(double depth) const
{
    switch (fOrientation) {
    case otVertical:
        return fOrigin.z - depth;
    case otInclined:
        // The sine is negative for a falling hole: from elevation 100, a depth of 50 at -30
        // degrees gives 75.
        return fOrigin.z + depth * std::sin(fOrigin.Inclination * kDegToRad);
    case otDeviated:
        break;
    }
    qint64 j = -1;
    qint64 k = -1;
    Bracket(depth, j, k);
    // With no records to go by, the depth is handed back unchanged.
    if (j < 0 && k < 0)
        return depth;
    if (j == k)
        return fWorm[std::size_t(j)].z;
    if (j < 0 || k < 0) {
        // Beyond an end of the path: on along the end record's direction.
        const TWormRec &r = fWorm[std::size_t(j < 0 ? k : j)];
        TWormRec p;
        Polar_To_Cartesian(r, depth - r.Depth, p);
        return p.z;
    }
    const TWormRec &a = fWorm[std::size_t(j)];
    const TWormRec &b = fWorm[std::size_t(k)];
    // Where two records share the depth asked for, j lies past k, both distances are zero, and
    // Mean returns the later record's elevation.
    return Mean(a.z, b.z, std::fabs(depth - a.Depth), std::fabs(depth - b.Depth));
}

double TWorm::Elevation_To_Depth(double elevation) const
{
    switch (fOrientation) {
    case otVertical:
        return fOrigin.z - elevation;
    case otInclined:
        return AlongHole(elevation - fOrigin.z, fOrigin.Inclination);
    case otDeviated:
        break;
    }
    const qint64 n = WormCount();
    if (n == 0)
        return elevation;
    // Along a falling path the records above E have z >= E; along a rising one z <= E.
    const bool falling = fWorm.back().z <= fWorm.front().z;
    // For elevations 100, 90, 80 and E = 85, j is 1 and k is 2, as in Bracket. Elevations are
    // scanned from both ends because the cached order covers depths only. A path whose ends are
    // level counts as falling.
    auto beforeOrAt = [&](double z) { return falling ? z >= elevation : z <= elevation; };
    auto atOrAfter = [&](double z) { return falling ? z <= elevation + kTiny : z >= elevation - kTiny; };
    qint64 j = -1;
    for (qint64 i = 0; i < n && beforeOrAt(fWorm[std::size_t(i)].z); ++i)
        j = i;
    qint64 k = -1;
    for (qint64 i = n - 1; i >= 0 && atOrAfter(fWorm[std::size_t(i)].z); --i)
        k = i;
    if (j < 0 && k < 0)
        return elevation;
    if (j == k)
        return fWorm[std::size_t(j)].Depth;
    if (k < 0) {
        const TWormRec &r = fWorm[std::size_t(j)]; // E lies beyond the bottom of the path
        return r.Depth + AlongHole(elevation - r.z, r.Inclination);
    }
    if (j < 0) {
        const TWormRec &r = fWorm[std::size_t(k)]; // E lies above the top of the path
        // Subtracted because the point comes before the first record: with the top at elevation
        // 100 and depth 0 in a vertical hole, E = 110 gives depth -10.
        return r.Depth - AlongHole(elevation - r.z, r.Inclination);
    }
    const TWormRec &a = fWorm[std::size_t(j)];
    const TWormRec &b = fWorm[std::size_t(k)];
    return Mean(a.Depth, b.Depth, std::fabs(elevation - a.z), std::fabs(elevation - b.z));
}

void TWorm::Depth_To_XYZ(double depth, TWormRec &out) const
{
    // A negative depth lies straight above the origin whatever the hole's orientation: -2 gives
    // the origin's z plus 2. The azimuth comes from the first later record that is not vertical.
    if (depth < 0.0) {
        out = fOrigin;
        out.z = fOrigin.z - depth;
        out.Inclination = -90.0;
        for (std::size_t i = 1; i < fWorm.size(); ++i) {
            if (!IsVertical(fWorm[i].Inclination)) {
                out.Azimuth = fWorm[i].Azimuth;
                break;
            }
        }
        out.Depth = depth;
        return;
    }
    if (fOrientation == otInclined) {
        out = fOrigin;
        Polar_To_Cartesian(fOrigin, depth, out);
        out.Depth = depth;
        return;
    }
    if (fOrientation == otVertical || fWorm.empty()) {
        out = fOrigin;
        out.z = fOrigin.z - depth;
        out.Depth = depth;
        return;
    }
    // Unlike Depth_To_Elevation, this stops at the last record, and out.Depth reports the limited
    // depth. The check above ensures that a last record exists.
    depth = std::min(depth, fWorm.back().Depth);
    qint64 j = -1;
    qint64 k = -1;
    Bracket(depth, j, k);
    // A depth before the first record leaves j at -1; the first record then serves as the base.
    const std::size_t i = std::size_t(std::max<qint64>(j, 0));
    const TWormRec &r = fWorm[i];
    out = r;
    if (IsVertical(r.Inclination)) {
        for (std::size_t n = i + 1; n < fWorm.size(); ++n) {
            if (!IsVertical(fWorm[n].Inclination)) {
                out.Azimuth = fWorm[n].Azimuth;
                break;
            }
        }
    }
    if (i + 1 < fWorm.size()) {
        // The fraction of a step past the record, taking records to be fInc apart: depth 12.5
        // after a record at 10 with step 5 gives 0.5. Below a thousandth of a step the record's
        // own position is kept.
        const double f = (depth - r.Depth) / fInc;
        if (std::fabs(f) >= 0.001) {
            const TWormRec &next = fWorm[i + 1];
            out.x = r.x + f * (next.x - r.x);
            out.y = r.y + f * (next.y - r.y);
            out.z = r.z + f * (next.z - r.z);
        }
    }
    ZeroTiny(out.x);
    ZeroTiny(out.y);
    ZeroTiny(out.z);
    out.Depth = depth;
}

void TWorm::Convert_To_TVD()
{
    switch (fOrientation) {
    case otVertical:
        return;
    case otDeviated:
        // Moves the records onto the vertical line through the origin. Depth and z stay, so depths
        // between records still give the same elevations.
        for (TWormRec &rec : fWorm) {
            rec.x = fOrigin.x;
            rec.y = fOrigin.y;
            rec.Azimuth = 0.0;
            rec.Inclination = -90.0;
        }
        return;
    case otInclined:
        break;
    }
    // A step that does not advance would never reach the total depth.
    if (fInc <= kTiny)
        throw Exception(QStringLiteral("The value of the increment is too small"));
    // One extra step carries the path to the total depth or past it: 10 in steps of 4 has limit 14
    // and records at 0, 4, 8 and 12. The count below is an upper bound, here 5.
    const double limit = fTD + fInc;
    const double count = limit > 0.0 ? std::ceil(limit / fInc) + 1.0 : 0.0;
    if (!std::isfinite(count) || count + double(WormCount()) > double(MaxRecords())) {
        AllocatePath(std::numeric_limits<double>::infinity()); // tells the user
        return;
    }
    try {
        // Reserving first means a shortage of memory shows before any record is added, not halfway
        // through the loop.
        fWorm.reserve(fWorm.size() + std::size_t(count));
    } catch (const std::bad_alloc &) {
        AllocatePath(std::numeric_limits<double>::infinity());
        return;
    }
    for (qint64 i = 0;; ++i) {
        // Multiplying instead of adding up steps keeps rounding errors from growing with depth.
        const double distance = double(i) * fInc;
        if (!(distance < limit))
            break;
        TWormRec rec = fOrigin;
        Polar_To_Cartesian(fOrigin, distance, rec);
        rec.x = 0.0;
        rec.y = 0.0;
        rec.Depth = distance;
        Add_Worm_Rec(rec);
    }
    // Needed when the limit is not above zero: the loop then adds nothing, and Add_Worm_Rec has
    // not set the orientation.
    fOrientation = otDeviated;
}

// Expects a path built around a zero origin: coordinates are scaled and then shifted, while the
// origin is simply replaced. With factor 0.3048 and origin z 500, a z of -100 becomes 469.52. A
// second call would scale and shift again.
void TWorm::Convert_Worm(double factor, const xyz_type &origin, double stickup)
{
    fOrigin.x = origin.X;
    fOrigin.y = origin.Y;
    fOrigin.z = origin.Z;
    fStickup = stickup;
    for (TWormRec &rec : fWorm) {
        rec.x = rec.x * factor + origin.X;
        rec.y = rec.y * factor + origin.Y;
        rec.z = rec.z * factor + origin.Z;
        rec.Depth *= factor;
    }
    fOrdered = -1;
    // The step must follow the record depths, since Depth_To_XYZ divides a depth difference by it.
    fInc *= factor;
    fTD *= factor;
    ConvertAxis(fMin.X, fMax.X, factor, origin.X);
    ConvertAxis(fMin.Y, fMax.Y, factor, origin.Y);
    ConvertAxis(fMin.Z, fMax.Z, factor, origin.Z);
}

} // namespace wm
