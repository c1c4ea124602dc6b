#pragma once
// The path of a borehole: survey points (depth along the hole, azimuth, inclination)
// turned into points at a fixed depth step, and the conversions between depth along
// the hole and elevation or position.
//
// Lengths are in the data's unit. x grows to the east, y to the north, z is the
// elevation and grows upwards. Azimuths are degrees clockwise from north; an
// inclination is degrees from the horizontal, negative downwards (-90 is straight
// down). A hole is vertical without survey points, straight and inclined with one,
// and deviated with two or more.
#include "foundation/dn_records.h" // xyz_type

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace wm {

struct TWormRec {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double Depth = 0.0;
    double Azimuth = 0.0;
    double Inclination = 0.0;
};

struct TSurveyRec {
    double Depth = 0.0;
    double Azimuth = 0.0;
    double Inclination = 0.0;
};

using TSurvey = std::vector<TSurveyRec>;

enum TOrientationType { otVertical, otInclined, otDeviated };

class TWorm {
public:
    // An increment of 1e-7 or less is taken as 1e-7.
    TWorm(double increment, double totalDepth);

    // Answers the number of survey points stored. A first point below the top is
    // preceded by a straight-down point at depth 0.
    int Add_Survey_Point(double depth, double azimuth, double inclination);
    // Builds the path and answers the index of the last record it computed: 0 for
    // vertical and inclined holes, -1 when a deviated path has no records. A deviated
    // path holds Trunc(total depth / increment) + 2 records; one that cannot be held
    // in memory is refused with an error message and left empty. Throws Exception
    // for an increment of 1e-7 or less or a direction without survey points.
    qint64 BuildWorm();

    // Copies; an index outside the array throws EListError.
    TWormRec GetWormRec(qint64 index) const;
    TSurveyRec GetSurveyRec(qint64 index) const;
    void SetWormRec(qint64 index, const TWormRec &rec);
    void SetSurveyRec(qint64 index, const TSurveyRec &rec);
    // Appends a path record directly; the hole becomes deviated. Answers its index.
    qint64 Add_Worm_Rec(const TWormRec &rec);

    // The point distance along start's direction; only x, y and z of out are set.
    static void Polar_To_Cartesian(const TWormRec &start, double distance, TWormRec &out);

    double Depth_To_Elevation(double depth) const;
    double Elevation_To_Depth(double elevation) const;
    void Depth_To_XYZ(double depth, TWormRec &out) const;
    // Replaces the horizontal course by the vertical under the origin, keeping the
    // elevations against depth along the hole.
    void Convert_To_TVD();
    // Scales every length by factor and moves the path to origin; the stick-up is
    // kept.
    void Convert_Worm(double factor, const xyz_type &origin, double stickup);

    void Get_XYZ_Max(xyz_type &point) const { point = fMax; }
    void Get_XYZ_Min(xyz_type &point) const { point = fMin; }
    void Get_XYZ_Max(TWormRec &point) const;
    void Get_XYZ_Min(TWormRec &point) const;

    const TWormRec &Origin() const { return fOrigin; }
    void SetOrigin(const TWormRec &origin) { fOrigin = origin; }
    TOrientationType Orientation() const { return fOrientation; }
    // The length of the survey array, which grows 100 entries at a time until the
    // path is built.
    qint64 SurveyCount() const { return qint64(Survey.size()); }
    qint64 WormCount() const { return qint64(fWorm.size()); }
    int BhId() const { return fBhId; }
    void SetBhId(int id) { fBhId = id; }
    const QString &BhName() const { return fBhName; }
    void SetBhName(const QString &name) { fBhName = name; }
    double Stickup() const { return fStickup; }
    double TotalDepth() const { return fTD; }
    double Increment() const { return fInc; }
    bool WormCreated() const { return fWormCreated; }

    // Called once while a deviated path is built, after the survey list is complete
    // and before the path is computed.
    std::function<void(TWorm &sender)> OnAdjustAzimuths;

    TSurvey Survey;

private:
    // The direction of a path record at its depth, from the survey points.
    void SetDirection(TWormRec &rec) const;
    // Sizes the path to count records (at least 0); false, after telling the user,
    // when so many records cannot be held.
    bool AllocatePath(double count);
    void ResetExtent(const TWormRec &rec);
    void Widen(const TWormRec &rec);
    // The record indexes around depth: j the last of the leading records at or above
    // it, k the first of the trailing records at or below it (within 1e-7); -1 when
    // there is none.
    void Bracket(double depth, qint64 &j, qint64 &k) const;
    bool DepthOrdered() const;

    std::vector<TWormRec> fWorm;
    TWormRec fOrigin;
    double fStickup = 0.0;
    xyz_type fMax;
    xyz_type fMin;
    double fTD = 0.0;
    double fInc = 0.0;
    int fSurveyCnt = 0;
    QString fBhName;
    int fBhId = 0;
    TOrientationType fOrientation = otVertical;
    bool fWormCreated = false;
    // Whether the path's depths never fall, so that searches may halve it; unknown
    // (-1) after a change.
    mutable int fOrdered = -1;
};

} // namespace wm
