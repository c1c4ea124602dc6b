#pragma once
// The depth axis of a compiled log: a vertical axis line with major and minor
// ticks at fixed steps and labels at the major ticks. The labels read depth,
// elevation, elevation along a deviated borehole (from its survey points) or true
// vertical depth, optionally converted between feet and metres or by a factor of
// the user's. The column's bound rectangle has no width: its right edge is the
// axis.
//
// Data holds the survey points of the deviated styles: 24-byte records {depth,
// azimuth, dip}, angles in degrees.
#include "compile/wr_body.h"
#include "compile/wr_records.h"
#include "design/ld_types.h"
#include "platform/canvas.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

namespace wm {

class TWRProperties;

class TWorm;

// One survey point: 24 bytes, depth, azimuth and dip.
struct TSurveyRecord {
    double Depth = 0.0;
    double Azimuth = 0.0;
    double Dip = 0.0;
    static constexpr auto Fields = std::tuple{&TSurveyRecord::Depth, &TSurveyRecord::Azimuth, &TSurveyRecord::Dip};
    static constexpr int Size = StoredSize(Fields);
};

class TWRScaleBar : public TWRBodyRect {
public:
    TWRScaleBar();
    ~TWRScaleBar() override;
    QString ClassName() const override { return QStringLiteral("TWRScaleBar"); }

    // Axis, ticks and labels of the current page, inside the page body. A
    // conversion factor that is no finite number above 0 leaves only the axis;
    // a tick kind whose steps lie closer than a pixel is left out.
    void Draw(TWRDraw &draw) override;
    // Its labels' height, or as turned the length of the longest one.
    int TallestLabel(const TWRDraw &draw) const override;
    // The body column's tags, then the scale bar's; SurveyName and HideAxis are
    // not stored.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    // The depth a label value belongs to is value x this factor: 3.2808398950131235
    // (index 1), 0.3048000000012192 (index 2) or 1 / CustomValue (index 3) when
    // Convert is set and the labels read depth or elevation; else 1.
    double ConversionFactor() const;
    // The borehole path the deviated styles label from, built once for the
    // context's log and kept until the context says it changed; null for the
    // other styles, without survey points, or when no path can be made.
    std::shared_ptr<const TWorm> SurveyPath(const TWRDraw &draw) const;

    QString SurveyName; // not stored
    TScaleBarType ScaleStyle = sbDepth;
    // Tick ends relative to the axis, screen pixels (scaled by DPI / screen).
    double MajTickLeft = 0.0;
    double MajTickRight = 0.0;
    double MinTickLeft = 0.0;
    double MinTickRight = 0.0;
    // Tick steps in label units; 0 or less: no ticks of that kind.
    double MajTickInc = 0.0;
    double MinTickInc = 0.0;
    bool PlotLabels = false;
    TLblLocation LblLocation = llLeft;
    // 0 level labels, above 0 reading upwards, below 0 reading downwards.
    int LblAngle = 0;
    // Labels kept inside the page body.
    bool LblAdjust = false;
    // Survey dips measured from the vertical.
    bool VertDip = false;
    TCanvasFont Font;
    int Decimals = 0;
    bool Convert = false;
    int ConvertIndex = 0;
    double CustomValue = 0.0;
    bool HideAxis = false; // not stored

private:
    // What a kept path was made for: it is made again for another log.
    struct TPathKey {
        double TotalDepth = 0.0;
        double Origin = 0.0;
        bool VertDip = false;
        qsizetype Records = 0;
        bool operator==(const TPathKey &) const = default;
    };
    std::shared_ptr<const TWorm> BuildPath(const TPathKey &key) const;

    // The path kept for later drawings; drawings on other threads may read and
    // replace it at the same time, and a kept path is never changed.
    mutable std::mutex fPathLock;
    mutable std::shared_ptr<const TWorm> fPath;
    mutable TPathKey fPathKey;
};

// Registers TWRScaleBar by its class name.
void registerScaleBarClasses();

} // namespace wm
