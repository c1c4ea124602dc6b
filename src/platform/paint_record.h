#pragma once
// Drawing recorded on one thread and played later onto another painter, call for
// call, so that a printer receives the same rectangles, paths, text and images
// as if it had been drawn on directly. QPicture would record too, but it plays
// text laid out afresh from its top edge (baselines move by a fraction of a
// pixel) and hands rectangles on as paths.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;

namespace wm {

// What a device answers about itself, read once on the device's own thread.
struct TDeviceMetrics {
    int Width = 0;
    int Height = 0;
    int WidthMM = 0;
    int HeightMM = 0;
    int DpiX = 96;
    int DpiY = 96;
    int PhysicalDpiX = 96;
    int PhysicalDpiY = 96;
    int Depth = 32;
    static TDeviceMetrics Of(const QPaintDevice &device);
};

// The calls of one recording, in order: each call a small entry whose values sit
// in one store per kind, so a page of a hundred thousand calls costs a few
// megabytes and frees in a few blocks.
class TPaintRecording {
public:
    // Plays every call onto the painter, from the painter's transformation as it
    // stands; the painter's state is put back afterwards.
    void PlayOn(QPainter &painter) const;
    bool IsEmpty() const { return fCalls.empty(); }

private:
    friend class TRecordingEngine;
    enum class TOp : unsigned char {
        Pen, Brush, BrushOrigin, Background, BackgroundMode, Font, Transform, ClipEnabled, ClipRegion,
        ClipPath, Hints, Composition, Opacity, Rects, RectFs, Lines, LineFs, Ellipse, EllipseF, Path,
        Points, PointFs, Polygon, PolygonF, Pixmap, TiledPixmap, Image, Text
    };
    // What the call draws or sets starts at First in its kind's store: Count
    // values, or a small value of its own (a mode, a flag); Extra for a third.
    struct TCall {
        TOp Op;
        int First;
        int Count;
        int Extra;
    };
    std::vector<TCall> fCalls;
    std::vector<QPen> fPens;
    std::vector<QBrush> fBrushes;
    std::vector<QFont> fFonts;
    std::vector<QTransform> fTransforms;
    std::vector<QRegion> fRegions;
    std::vector<QPainterPath> fPaths;
    std::vector<QRect> fRects;
    std::vector<QRectF> fRectFs;
    std::vector<QLine> fLines;
    std::vector<QLineF> fLineFs;
    std::vector<QPoint> fPoints;
    std::vector<QPointF> fPointFs;
    std::vector<QPixmap> fPixmaps;
    std::vector<QImage> fImages;
    std::vector<QString> fTexts;
    std::vector<double> fNumbers;
};

class TRecordingEngine;

// A device that records what a painter draws on it. It answers the metrics it is
// given (the target's), so that fonts and whatever is measured on the device come
// out as on the target. One painter at a time.
class TRecordingDevice final : public QPaintDevice {
public:
    explicit TRecordingDevice(const TDeviceMetrics &metrics);
    ~TRecordingDevice() override;
    TRecordingDevice(const TRecordingDevice &) = delete;
    TRecordingDevice &operator=(const TRecordingDevice &) = delete;

    QPaintEngine *paintEngine() const override;
    // What was recorded since the last painter began; call after it ended.
    TPaintRecording Take();

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    TDeviceMetrics fMetrics;
    std::unique_ptr<TRecordingEngine> fEngine;
};

} // namespace wm
