#include "platform/paint_record.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace wm {

TDeviceMetrics TDeviceMetrics::Of(const QPaintDevice &device)
{
    TDeviceMetrics m;
    m.Width = device.width();
    m.Height = device.height();
    m.WidthMM = device.widthMM();
    m.HeightMM = device.heightMM();
    m.DpiX = device.logicalDpiX();
    m.DpiY = device.logicalDpiY();
    m.PhysicalDpiX = device.physicalDpiX();
    m.PhysicalDpiY = device.physicalDpiY();
    m.Depth = device.depth();
    return m;
}

namespace {

// The transformation the recording starts from, kept by the player while it
// plays: recorded transformations are set on top of it.
struct TPlayBase {
    QTransform base;
};
thread_local const TPlayBase *tPlaying = nullptr;

QTransform onBase(const QTransform &m) { return tPlaying ? m * tPlaying->base : m; }

} // namespace

// Every call a painter makes on a device without QPaintEngineEx, kept as the
// painter call that makes it again. With every feature claimed, QPainter hands
// the shapes on untransformed, with its state, as it does to the PDF engine.
class TRecordingEngine final : public QPaintEngine {
public:
    TRecordingEngine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice *) override
    {
        fRecording = TPaintRecording();
        fFirst = true;
        setActive(true);
        return true;
    }
    bool end() override
    {
        setActive(false);
        return true;
    }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override
    {
        // The first update carries the whole state, so that a recording does not
        // lean on what the painter it is played on was left with.
        const QPaintEngine::DirtyFlags flags = fFirst ? QPaintEngine::AllDirty : state.state();
        const bool first = fFirst;
        fFirst = false;
        if (flags & DirtyPen)
            add([pen = state.pen()](QPainter &p) { p.setPen(pen); });
        if (flags & DirtyBrush)
            add([brush = state.brush()](QPainter &p) { p.setBrush(brush); });
        if (flags & DirtyBrushOrigin)
            add([origin = state.brushOrigin()](QPainter &p) { p.setBrushOrigin(origin); });
        if (flags & DirtyBackground)
            add([brush = state.backgroundBrush()](QPainter &p) { p.setBackground(brush); });
        if (flags & DirtyBackgroundMode)
            add([mode = state.backgroundMode()](QPainter &p) { p.setBackgroundMode(mode); });
        if (flags & DirtyFont)
            add([font = state.font()](QPainter &p) { p.setFont(font); });
        if (flags & DirtyTransform)
            add([m = state.transform()](QPainter &p) { p.setTransform(onBase(m)); });
        if (flags & DirtyClipEnabled)
            add([on = state.isClipEnabled()](QPainter &p) { p.setClipping(on); });
        // A clip is an operation on the clip before it: the first update passes
        // only the one its flags name.
        const QPaintEngine::DirtyFlags clip = first ? state.state() : flags;
        if (clip & DirtyClipRegion)
            add([region = state.clipRegion(), op = state.clipOperation()](QPainter &p) { p.setClipRegion(region, op); });
        if (clip & DirtyClipPath)
            add([path = state.clipPath(), op = state.clipOperation()](QPainter &p) { p.setClipPath(path, op); });
        if (flags & DirtyHints)
            add([hints = state.renderHints()](QPainter &p) {
                p.setRenderHints(~QPainter::RenderHints(), false);
                p.setRenderHints(hints, true);
            });
        if (flags & DirtyCompositionMode)
            add([mode = state.compositionMode()](QPainter &p) { p.setCompositionMode(mode); });
        if (flags & DirtyOpacity)
            add([opacity = state.opacity()](QPainter &p) { p.setOpacity(opacity); });
    }

    void drawRects(const QRect *rects, int count) override
    {
        add([r = std::vector<QRect>(rects, rects + count)](QPainter &p) { p.drawRects(r.data(), int(r.size())); });
    }
    void drawRects(const QRectF *rects, int count) override
    {
        add([r = std::vector<QRectF>(rects, rects + count)](QPainter &p) { p.drawRects(r.data(), int(r.size())); });
    }
    void drawLines(const QLine *lines, int count) override
    {
        add([l = std::vector<QLine>(lines, lines + count)](QPainter &p) { p.drawLines(l.data(), int(l.size())); });
    }
    void drawLines(const QLineF *lines, int count) override
    {
        add([l = std::vector<QLineF>(lines, lines + count)](QPainter &p) { p.drawLines(l.data(), int(l.size())); });
    }
    void drawEllipse(const QRectF &r) override
    {
        add([r](QPainter &p) { p.drawEllipse(r); });
    }
    void drawEllipse(const QRect &r) override
    {
        add([r](QPainter &p) { p.drawEllipse(r); });
    }
    void drawPath(const QPainterPath &path) override
    {
        add([path](QPainter &p) { p.drawPath(path); });
    }
    void drawPoints(const QPointF *points, int count) override
    {
        add([v = std::vector<QPointF>(points, points + count)](QPainter &p) { p.drawPoints(v.data(), int(v.size())); });
    }
    void drawPoints(const QPoint *points, int count) override
    {
        add([v = std::vector<QPoint>(points, points + count)](QPainter &p) { p.drawPoints(v.data(), int(v.size())); });
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        add([v = std::vector<QPointF>(points, points + count), mode](QPainter &p) {
            polygon(p, v.data(), int(v.size()), mode);
        });
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        add([v = std::vector<QPoint>(points, points + count), mode](QPainter &p) {
            polygon(p, v.data(), int(v.size()), mode);
        });
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        add([r, pm, sr](QPainter &p) { p.drawPixmap(r, pm, sr); });
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &s) override
    {
        add([r, pm, s](QPainter &p) { p.drawTiledPixmap(r, pm, s); });
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags flags) override
    {
        add([r, image, sr, flags](QPainter &p) { p.drawImage(r, image, sr, flags); });
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // The painter draws underlines and strike-outs itself, as calls of their
        // own; the text is laid out again from its baseline, as it was.
        QFont font = item.font();
        font.setUnderline(false);
        font.setOverline(false);
        font.setStrikeOut(false);
        add([at, text = item.text(), font](QPainter &p) {
            p.setFont(font);
            p.drawText(at, text);
        });
    }

    TPaintRecording Take() { return std::move(fRecording); }

private:
    template <class Point>
    static void polygon(QPainter &p, const Point *points, int count, PolygonDrawMode mode)
    {
        switch (mode) {
        case OddEvenMode:
            p.drawPolygon(points, count, Qt::OddEvenFill);
            break;
        case WindingMode:
            p.drawPolygon(points, count, Qt::WindingFill);
            break;
        case ConvexMode:
            p.drawConvexPolygon(points, count);
            break;
        case PolylineMode:
            p.drawPolyline(points, count);
            break;
        }
    }
    void add(std::function<void(QPainter &)> call) { fRecording.fCalls.push_back(std::move(call)); }

    TPaintRecording fRecording;
    bool fFirst = true;
};

void TPaintRecording::PlayOn(QPainter &painter) const
{
    painter.save();
    const TPlayBase base{painter.transform()};
    const TPlayBase *outer = tPlaying;
    tPlaying = &base;
    struct TRestore {
        QPainter &painter;
        const TPlayBase *outer;
        ~TRestore()
        {
            tPlaying = outer;
            painter.restore();
        }
    } restore{painter, outer};
    for (const auto &call : fCalls)
        call(painter);
}

TRecordingDevice::TRecordingDevice(const TDeviceMetrics &metrics)
    : fMetrics(metrics), fEngine(std::make_unique<TRecordingEngine>())
{
}

TRecordingDevice::~TRecordingDevice() = default;

QPaintEngine *TRecordingDevice::paintEngine() const { return fEngine.get(); }

TPaintRecording TRecordingDevice::Take() { return fEngine->Take(); }

int TRecordingDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth:
        return fMetrics.Width;
    case PdmHeight:
        return fMetrics.Height;
    case PdmWidthMM:
        return fMetrics.WidthMM;
    case PdmHeightMM:
        return fMetrics.HeightMM;
    case PdmDpiX:
        return fMetrics.DpiX;
    case PdmDpiY:
        return fMetrics.DpiY;
    case PdmPhysicalDpiX:
        return fMetrics.PhysicalDpiX;
    case PdmPhysicalDpiY:
        return fMetrics.PhysicalDpiY;
    case PdmDepth:
        return fMetrics.Depth;
    case PdmNumColors:
        return 0;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(m);
}

} // namespace wm
