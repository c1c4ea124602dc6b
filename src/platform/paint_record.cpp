/*
 * Captures what a QPainter draws as a list of small call entries plus typed value stores, and
 * later makes the same calls on another painter. A painter begun on TRecordingDevice talks to the
 * engine the device owns, and the engine turns each callback into an entry that holds store
 * indices, not pointers. The order is: paint on the device, end that painter, Take the recording,
 * then PlayOn a target painter. Engine and player share an unwritten format, the meaning of First,
 * Count and Extra for each operation, so a change to one side needs the matching change to the
 * other.
 */
#include "platform/paint_record.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace wm {

namespace {

// Each metric a recording device answers as its target did, and how the target tells it.
const struct {
    // The table is used in both directions: Of goes through Read to fill Field, and
    // TRecordingDevice::metric looks a row up by Metric to give Field back. A new metric of this
    // kind needs a member and a row here, and no other code.
    QPaintDevice::PaintDeviceMetric Metric;
    int TDeviceMetrics::*Field;
    int (QPaintDevice::*Read)() const;
} kMetrics[] = {
    {QPaintDevice::PdmWidth, &TDeviceMetrics::Width, &QPaintDevice::width},
    {QPaintDevice::PdmHeight, &TDeviceMetrics::Height, &QPaintDevice::height},
    {QPaintDevice::PdmWidthMM, &TDeviceMetrics::WidthMM, &QPaintDevice::widthMM},
    {QPaintDevice::PdmHeightMM, &TDeviceMetrics::HeightMM, &QPaintDevice::heightMM},
    {QPaintDevice::PdmDpiX, &TDeviceMetrics::DpiX, &QPaintDevice::logicalDpiX},
    {QPaintDevice::PdmDpiY, &TDeviceMetrics::DpiY, &QPaintDevice::logicalDpiY},
    {QPaintDevice::PdmPhysicalDpiX, &TDeviceMetrics::PhysicalDpiX, &QPaintDevice::physicalDpiX},
    {QPaintDevice::PdmPhysicalDpiY, &TDeviceMetrics::PhysicalDpiY, &QPaintDevice::physicalDpiY},
    {QPaintDevice::PdmDepth, &TDeviceMetrics::Depth, &QPaintDevice::depth},
};

} // namespace

// Goes through the table, so a member without a row would keep its default from the header.
TDeviceMetrics TDeviceMetrics::Of(const QPaintDevice &device)
{
    TDeviceMetrics m;
    for (const auto &metric : kMetrics)
        m.*metric.Field = (device.*metric.Read)();
    return m;
}


// Every call a painter makes on a device without QPaintEngineEx, kept as the
// painter call that makes it again. With every feature claimed, QPainter hands
// the shapes on untransformed, with its state, as it does to the PDF engine.
class TRecordingEngine final : public QPaintEngine {
    using TOp = TPaintRecording::TOp;

public:
    TRecordingEngine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice *) override
    {
        // Beginning drops whatever was recorded before, so a recording not yet taken is lost when
        // a second painter starts on the device.
        r = TPaintRecording();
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

    // Translates the changed parts of the painter's state into entries. Large values go to a store
    // and the entry keeps their index in First; modes and flags travel as an int in Count, with
    // First left at 0.
    void updateState(const QPaintEngineState &state) override
    {
        // The first update carries the whole state, so that a recording does not
        // lean on what the painter it is played on was left with.
        const QPaintEngine::DirtyFlags flags = fFirst ? QPaintEngine::AllDirty : state.state();
        // Kept apart because fFirst is cleared here, while the clip further down still has to know
        // whether this was the first update.
        const bool first = fFirst;
        fFirst = false;
        if (flags & DirtyPen)
            call(TOp::Pen, shared(r.fPens, state.pen()));
        if (flags & DirtyBrush)
            call(TOp::Brush, shared(r.fBrushes, state.brush()));
        if (flags & DirtyBrushOrigin)
            call(TOp::BrushOrigin, store(r.fPointFs, state.brushOrigin()));
        // Backgrounds share fBrushes with the fill brushes. That does no harm to shared(), which
        // compares values and not where they came from.
        if (flags & DirtyBackground)
            call(TOp::Background, store(r.fBrushes, state.backgroundBrush()));
        if (flags & DirtyBackgroundMode)
            call(TOp::BackgroundMode, 0, int(state.backgroundMode()));
        if (flags & DirtyFont)
            call(TOp::Font, shared(r.fFonts, state.font()));
        // The transformation is entered before the clip below, because QPainter reads a clip in
        // the coordinates in force when it is set. The other way round, playing would place the
        // clip by the previous transformation.
        if (flags & DirtyTransform)
            call(TOp::Transform, shared(r.fTransforms, state.transform()));
        if (flags & DirtyClipEnabled)
            call(TOp::ClipEnabled, 0, state.isClipEnabled() ? 1 : 0);
        // A clip is an operation on the clip before it: the first update passes
        // only the one its flags name.
        const QPaintEngine::DirtyFlags clip = first ? state.state() : flags;
        // First holds the region's index and Count the clip operation, so that an intersecting
        // clip is played as one and does not replace the clip before it.
        if (clip & DirtyClipRegion)
            call(TOp::ClipRegion, store(r.fRegions, state.clipRegion()), int(state.clipOperation()));
        if (clip & DirtyClipPath)
            call(TOp::ClipPath, store(r.fPaths, state.clipPath()), int(state.clipOperation()));
        if (flags & DirtyHints)
            call(TOp::Hints, 0, int(state.renderHints()));
        if (flags & DirtyCompositionMode)
            call(TOp::Composition, 0, int(state.compositionMode()));
        if (flags & DirtyOpacity)
            call(TOp::Opacity, store(r.fNumbers, state.opacity()));
    }

    // The array forms copy their items as one block into the store of their type. Three rectangles
    // drawn when fRects holds five become the entry {Rects, 5, 3, 0}.
    void drawRects(const QRect *rects, int count) override { many(TOp::Rects, r.fRects, rects, count); }
    void drawRects(const QRectF *rects, int count) override { many(TOp::RectFs, r.fRectFs, rects, count); }
    void drawLines(const QLine *lines, int count) override { many(TOp::Lines, r.fLines, lines, count); }
    void drawLines(const QLineF *lines, int count) override { many(TOp::LineFs, r.fLineFs, lines, count); }
    void drawEllipse(const QRectF &rect) override { many(TOp::EllipseF, r.fRectFs, &rect, 1); }
    void drawEllipse(const QRect &rect) override { many(TOp::Ellipse, r.fRects, &rect, 1); }
    void drawPath(const QPainterPath &path) override { call(TOp::Path, store(r.fPaths, path)); }
    void drawPoints(const QPointF *points, int count) override { many(TOp::PointFs, r.fPointFs, points, count); }
    void drawPoints(const QPoint *points, int count) override { many(TOp::Points, r.fPoints, points, count); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        many(TOp::PolygonF, r.fPointFs, points, count, int(mode));
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        many(TOp::Polygon, r.fPoints, points, count, int(mode));
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pm, const QRectF &sr) override
    {
        // Target and source rectangle must be neighbours in fRectFs, since the entry keeps the
        // first index alone and PlayOn reads the source at i + 1. Count is the pixmap's index
        // here, not a number of items.
        const int at = store(r.fRectFs, rect);
        r.fRectFs.push_back(sr);
        call(TOp::Pixmap, at, store(r.fPixmaps, pm));
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pm, const QPointF &s) override
    {
        const int at = store(r.fRectFs, rect);
        // The tile offset travels as the corner of an empty rectangle, which keeps the pair layout
        // of the other image calls; PlayOn takes its topLeft back out.
        r.fRectFs.push_back(QRectF(s, QSizeF()));
        call(TOp::TiledPixmap, at, store(r.fPixmaps, pm));
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags flags) override
    {
        const int at = store(r.fRectFs, rect);
        r.fRectFs.push_back(sr);
        // With two rectangles and an image to name, the conversion flags go into Extra.
        call(TOp::Image, at, store(r.fImages, image), int(flags));
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // The painter draws underlines and strike-outs itself, as calls of their
        // own; the text is laid out again from its baseline, as it was.
        QFont font = item.font();
        font.setUnderline(false);
        font.setOverline(false);
        font.setStrikeOut(false);
        // All three numbers are indices here: the baseline point in First, the string in Count,
        // the font in Extra. The stores are three different ones, so the order in which the
        // arguments are evaluated does not matter.
        call(TOp::Text, store(r.fPointFs, at), store(r.fTexts, item.text()), store(r.fFonts, font));
    }

    TPaintRecording Take() { return std::move(r); }

private:
    // Gives back an index because the vectors reallocate as they grow; a pointer kept in an entry
    // would dangle.
    template <class T>
    static int store(std::vector<T> &values, const T &value)
    {
        values.push_back(value);
        return int(values.size()) - 1;
    }
    // QPainter sets a pen and a brush of its own around each filled rectangle
    // and puts the earlier ones back: a value equal to one of the last two kept
    // is kept once.
    template <class T>
    static int shared(std::vector<T> &values, const T &value)
    {
        // Looking back two places keeps the cost constant however long the recording is. Pens set
        // as A, B, A, B leave two values stored; with A, B, C, A the last A lies three back and is
        // stored again at index 3.
        const int n = int(values.size());
        for (int k = n - 1; k >= 0 && k >= n - 2; --k)
            if (values[std::size_t(k)] == value)
                return k;
        return store(values, value);
    }
    template <class T>
    void many(TOp op, std::vector<T> &values, const T *items, int count, int extra = 0)
    {
        // The index is taken before the insertion, when the size is still the position the first
        // new item will get.
        const int at = int(values.size());
        values.insert(values.end(), items, items + count);
        call(op, at, count, extra);
    }
    void call(TOp op, int first, int count = 0, int extra = 0) { r.fCalls.push_back({op, first, count, extra}); }

    TPaintRecording r;
    bool fFirst = true;
};

namespace {

// Undoes the int cast of drawPolygon. A polyline comes through the same engine call but has to
// stay open and unfilled, hence its own painter call.
template <class Point>
void polygon(QPainter &p, const Point *points, int count, int mode)
{
    switch (QPaintEngine::PolygonDrawMode(mode)) {
    case QPaintEngine::OddEvenMode:
        p.drawPolygon(points, count, Qt::OddEvenFill);
        break;
    case QPaintEngine::WindingMode:
        p.drawPolygon(points, count, Qt::WindingFill);
        break;
    case QPaintEngine::ConvexMode:
        p.drawConvexPolygon(points, count);
        break;
    case QPaintEngine::PolylineMode:
        p.drawPolyline(points, count);
        break;
    }
}

} // namespace

// Walks the entries in order, as state entries apply to the drawing entries that follow them. The
// indices are used unchecked: they are valid because the engine stored the values before it added
// the entry.
void TPaintRecording::PlayOn(QPainter &p) const
{
    p.save();
    // Recorded transformations are set on top of the one the painter starts from.
    const QTransform base = p.transform();
    // Restoring from a destructor puts the painter back even when a call in the loop throws.
    struct TRestore {
        QPainter &painter;
        ~TRestore() { painter.restore(); }
    } restore{p};
    for (const TCall &c : fCalls) {
        const int i = c.First;
        switch (c.Op) {
        case TOp::Pen:
            p.setPen(fPens[i]);
            break;
        case TOp::Brush:
            p.setBrush(fBrushes[i]);
            break;
        case TOp::BrushOrigin:
            p.setBrushOrigin(fPointFs[i]);
            break;
        case TOp::Background:
            p.setBackground(fBrushes[i]);
            break;
        case TOp::BackgroundMode:
            p.setBackgroundMode(Qt::BGMode(c.Count));
            break;
        case TOp::Font:
            p.setFont(fFonts[i]);
            break;
        case TOp::Transform:
            // Qt applies the left factor first. A recorded shift by 10 on a base that scales by 2
            // takes x = 0 to 10 and then to 20. The product starts from base each time, so
            // recorded transformations replace one another and do not pile up.
            p.setTransform(fTransforms[i] * base);
            break;
        case TOp::ClipEnabled:
            p.setClipping(c.Count != 0);
            break;
        case TOp::ClipRegion:
            p.setClipRegion(fRegions[i], Qt::ClipOperation(c.Count));
            break;
        case TOp::ClipPath:
            p.setClipPath(fPaths[i], Qt::ClipOperation(c.Count));
            break;
        case TOp::Hints:
            // Setting hints to true only adds them, so all are cleared first; otherwise hints of
            // the target painter or of an earlier entry would stay on.
            p.setRenderHints(~QPainter::RenderHints(), false);
            p.setRenderHints(QPainter::RenderHints(c.Count), true);
            break;
        case TOp::Composition:
            p.setCompositionMode(QPainter::CompositionMode(c.Count));
            break;
        case TOp::Opacity:
            p.setOpacity(fNumbers[i]);
            break;
        case TOp::Rects:
            p.drawRects(fRects.data() + i, c.Count);
            break;
        case TOp::RectFs:
            p.drawRects(fRectFs.data() + i, c.Count);
            break;
        case TOp::Lines:
            p.drawLines(fLines.data() + i, c.Count);
            break;
        case TOp::LineFs:
            p.drawLines(fLineFs.data() + i, c.Count);
            break;
        case TOp::Ellipse:
            p.drawEllipse(fRects[i]);
            break;
        case TOp::EllipseF:
            p.drawEllipse(fRectFs[i]);
            break;
        case TOp::Path:
            p.drawPath(fPaths[i]);
            break;
        case TOp::Points:
            p.drawPoints(fPoints.data() + i, c.Count);
            break;
        case TOp::PointFs:
            p.drawPoints(fPointFs.data() + i, c.Count);
            break;
        case TOp::Polygon:
            polygon(p, fPoints.data() + i, c.Count, c.Extra);
            break;
        case TOp::PolygonF:
            polygon(p, fPointFs.data() + i, c.Count, c.Extra);
            break;
        case TOp::Pixmap:
            p.drawPixmap(fRectFs[i], fPixmaps[c.Count], fRectFs[i + 1]);
            break;
        case TOp::TiledPixmap:
            p.drawTiledPixmap(fRectFs[i], fPixmaps[c.Count], fRectFs[i + 1].topLeft());
            break;
        case TOp::Image:
            p.drawImage(fRectFs[i], fImages[c.Count], fRectFs[i + 1], Qt::ImageConversionFlags(c.Extra));
            break;
        case TOp::Text:
            // Text brings its own font, without the line decorations, so it does not depend on the
            // last Font entry, and the font left set here does not reach later text.
            p.setFont(fFonts[c.Extra]);
            p.drawText(fPointFs[i], fTexts[c.Count]);
            break;
        }
    }
}

TRecordingDevice::TRecordingDevice(const TDeviceMetrics &metrics)
    : fMetrics(metrics), fEngine(std::make_unique<TRecordingEngine>())
{
}

// Defined here, where TRecordingEngine is complete, since the header only declares it and
// unique_ptr needs the full type to delete it.
TRecordingDevice::~TRecordingDevice() = default;

QPaintEngine *TRecordingDevice::paintEngine() const { return fEngine.get(); }

TPaintRecording TRecordingDevice::Take() { return fEngine->Take(); }

int TRecordingDevice::metric(PaintDeviceMetric m) const
{
    for (const auto &metric : kMetrics)
        if (metric.Metric == m)
            return fMetrics.*metric.Field;
    switch (m) {
    case PdmNumColors:
        return 0;
    case PdmDevicePixelRatio:
        // One device pixel per logical pixel; the scaled form below has to say the same.
        return 1;
    case PdmDevicePixelRatioScaled:
        // This metric is the ratio multiplied by Qt's fixed scale, so the scale itself stands for
        // 1.0.
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(m);
    }
}

} // namespace wm
