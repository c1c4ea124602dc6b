#pragma once
// What the columns of a compiled log actually draw, page by page: every run of
// text with the rectangle its ink covers and whether the clip in force shows
// it whole, in part or not at all, and every line drawn with a visible pen. A
// paint device of its own answers the page's resolution, so that fonts are
// measured as on a sheet, and rasterises nothing.
#include "compile/wr_draw.h"
#include "logview/log_page_renderer.h"
#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace wm::test {

struct TDrawnText {
    QString Text;
    // Device pixels, the ink of the glyphs (not the line's box).
    QRectF Ink;
    // The clip shows the ink whole; shows some of it.
    bool Whole = false;
    bool Visible = false;
};

struct TDrawnPage {
    std::vector<TDrawnText> Texts;
    // The lines drawn with a pen, each with the part of it the clip shows
    // (null when none).
    std::vector<QLineF> Lines;
    std::vector<QRegion> LineClips;
    // The width of each line's ink, device pixels.
    std::vector<double> LineWidths;
    // Also the one-pixel lines the canvas steps itself (fills a pixel thick,
    // single pixels), as a reader sees them.
    bool SteppedLines = false;
};

class TDrawingRecordEngine final : public QPaintEngine {
public:
    explicit TDrawingRecordEngine(TDrawnPage &page) : QPaintEngine(QPaintEngine::AllFeatures), page_(page) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        const QFontMetricsF metrics(item.font(), paintDevice());
        const QRectF ink = transform().mapRect(metrics.tightBoundingRect(text).translated(p));
        // A glyph's antialiased edge is no cut: a pixel's leeway on each side.
        const QRect inner = ink.toAlignedRect().adjusted(1, 1, -1, -1);
        TDrawnText drawn{text, ink};
        if (inner.isEmpty())
            return;
        if (!painter()->hasClipping()) {
            drawn.Whole = drawn.Visible = true;
        } else {
            const QRegion clip = deviceClip();
            drawn.Whole = (QRegion(inner) - clip).isEmpty();
            // Seen where a device row of ink shows, counted as a row when the
            // ink covers at least half of it: a sliver of one row is ink on
            // the page.
            const int top = int(std::lround(ink.top())), bottom = int(std::lround(ink.bottom()));
            const QRect rows(inner.left(), top, inner.width(), bottom - top);
            drawn.Visible = !(QRegion(inner) & clip).isEmpty() || (!rows.isEmpty() && !(QRegion(rows) & clip).isEmpty());
        }
        page_.Texts.push_back(drawn);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            addLine(lines[i]);
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            addLine(QLineF(lines[i]));
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        for (int i = 1; i < count; ++i)
            addLine(QLineF(points[i - 1], points[i]));
        if (mode != PolylineMode && count > 2)
            addLine(QLineF(points[count - 1], points[0]));
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPointF> converted(points, points + count);
        drawPolygon(converted.data(), count, mode);
    }
    void drawPath(const QPainterPath &path) override
    {
        for (const QPolygonF &polygon : path.toSubpathPolygons())
            drawPolygon(polygon.constData(), int(polygon.size()), PolylineMode);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            addRect(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            addRect(QRectF(rects[i]));
    }
    // The canvas steps one-pixel lines itself: level and upright ones as
    // filled rectangles a pixel thick, slanting ones pixel by pixel.
    void drawPoints(const QPointF *points, int count) override
    {
        for (int i = 0; i < count && page_.SteppedLines; ++i)
            addLine(QLineF(points[i], points[i]), true);
    }
    void drawPoints(const QPoint *points, int count) override
    {
        for (int i = 0; i < count && page_.SteppedLines; ++i)
            addLine(QLineF(QPointF(points[i]), QPointF(points[i])), true);
    }

private:
    QTransform transform() const { return painter()->combinedTransform(); }
    QRegion deviceClip() const { return transform().map(painter()->clipRegion()); }
    void addRect(const QRectF &r)
    {
        // A fill a pixel thick or less is a line as a reader sees it.
        if (page_.SteppedLines && painter()->brush().style() != Qt::NoBrush && (r.height() <= 1.0 || r.width() <= 1.0)) {
            const QPointF from = r.height() <= 1.0 ? QPointF(r.left(), r.center().y()) : QPointF(r.center().x(), r.top());
            const QPointF to = r.height() <= 1.0 ? QPointF(r.right(), r.center().y()) : QPointF(r.center().x(), r.bottom());
            addLine(QLineF(from, to), true);
        }
        drawPolygon(QPolygonF(r).constData(), 5, PolylineMode);
    }
    void addLine(const QLineF &line, bool filled = false)
    {
        if (!filled && painter()->pen().style() == Qt::NoPen)
            return;
        page_.Lines.push_back(transform().map(line));
        const double width = filled ? 1.0 : painter()->pen().widthF() * std::sqrt(std::abs(transform().determinant()));
        page_.LineWidths.push_back(std::max(1.0, width));
        page_.LineClips.push_back(painter()->hasClipping() ? deviceClip() : QRegion(-1000000, -1000000, 2000000, 2000000));
    }

    TDrawnPage &page_;
};

class TDrawingRecordDevice final : public QPaintDevice {
public:
    TDrawingRecordDevice(QSize size, int dpi, TDrawnPage &page) : size_(size), dpi_(dpi), engine_(page) {}
    ~TDrawingRecordDevice() override = default;
    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return int(size_.width() * 25.4 / dpi_);
        case PdmHeightMM: return int(size_.height() * 25.4 / dpi_);
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size_;
    int dpi_;
    mutable TDrawingRecordEngine engine_;
};

// Page index of the renderer's (settled) pages recorded at a resolution on a
// sheet of the page and its margins: draw(context, pages, device, width,
// height, mx, my, recorded so far) draws it.
template <class Draw>
TDrawnPage RecordOn(TLogPageRenderer &renderer, int index, int dpi, bool steppedLines, Draw draw)
{
    TDrawnPage drawn;
    drawn.SteppedLines = steppedLines;
    const TLVPages *pages = renderer.Pages();
    if (!pages || index < 0 || index >= pages->Count())
        return drawn;
    TWRDraw &context = renderer.Context();
    context.SetDPI(dpi);
    const int width = context.PageWidthP(), height = context.PageHeightP();
    const int mx = context.HorzMarginP(), my = context.VertMarginP();
    TDrawingRecordDevice device(QSize(width + 2 * mx, height + 2 * my), dpi, drawn);
    draw(context, *pages, device, width, height, mx, my, drawn);
    context.PageInfo = nullptr;
    return drawn;
}

// Page index drawn at a resolution the way the view draws it: every page
// entered into the page list, above and below this one, the page inside the
// sheet's margins; drawLog(context, recorded so far) draws the log on the
// context so set up (by default as the renderer draws a page).
template <class DrawLog>
TDrawnPage RecordPageWith(TLogPageRenderer &renderer, int index, int dpi, bool steppedLines, DrawLog drawLog)
{
    return RecordOn(renderer, index, dpi, steppedLines,
                    [&](TWRDraw &draw, const TLVPages &pages, QPaintDevice &device, int width, int height, int mx,
                        int my, const TDrawnPage &drawn) {
                        const int sheetHeight = height + 2 * my;
                        QPainter painter(&device);
                        TCanvas canvas(painter);
                        draw.SetCanvas(&canvas);
                        draw.BufferHt = sheetHeight;
                        draw.SetOffsetX(0);
                        draw.SetOffsetY(0);
                        draw.SetViewRect(
                            TRect{0, 0, draw.PixelsToUnits(width + 2 * mx), draw.PixelsToUnits(sheetHeight)});
                        TPageList pageList;
                        EnterPages(draw, pages, index, pages.Count(), TRect{mx, my, mx + width, my + height},
                                   sheetHeight, pageList);
                        draw.PageInfo = &pageList;
                        drawLog(draw, drawn);
                        draw.PageInfo = nullptr;
                        draw.SetCanvas(nullptr);
                    });
}

inline TDrawnPage RecordPage(TLogPageRenderer &renderer, int index, int dpi, bool steppedLines = false)
{
    return RecordPageWith(renderer, index, dpi, steppedLines,
                          [&](TWRDraw &draw, const TDrawnPage &) { renderer.DrawPage(draw); });
}

// Page index drawn at a resolution the way the page exports draw it: the
// renderer's own sheet drawing, the pages down to this one entered into the
// page list by the renderer itself.
inline TDrawnPage RecordSheet(TLogPageRenderer &renderer, int index, int dpi, bool steppedLines = false)
{
    TPageList pageList;
    return RecordOn(renderer, index, dpi, steppedLines,
                    [&](TWRDraw &draw, const TLVPages &pages, QPaintDevice &device, int width, int height, int mx,
                        int my, const TDrawnPage &) {
                        renderer.DrawOnSheet(draw, pages, index, device, width, height, mx, my, index + 1, pageList);
                    });
}

// Whether the visible part of a line runs through the rectangle (shrunk by a
// pixel, so that a line just touching it does not count).
inline bool LineCrosses(const QLineF &line, const QRegion &clip, const QRectF &rect)
{
    const QRectF r = rect.adjusted(1, 1, -1, -1);
    if (r.isEmpty())
        return false;
    // The part of the line inside r (Liang-Barsky), then whether the clip
    // shows its middle.
    double t0 = 0.0, t1 = 1.0;
    const double dx = line.dx(), dy = line.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - r.left(), r.right() - line.x1(), line.y1() - r.top(), r.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF middle = line.pointAt((t0 + t1) / 2);
    return clip.contains(QPoint(int(std::floor(middle.x())), int(std::floor(middle.y()))));
}

// Whether the ink of a line width pixels wide reaches into the rectangle: a
// point of its visible part nearer to it than half the width.
inline bool InkReaches(const QLineF &line, double width, const QRegion &clip, const QRectF &rect)
{
    const double half = width / 2;
    const int steps = std::max(1, int(std::ceil(line.length() * 2)));
    for (int i = 0; i <= steps; ++i) {
        const QPointF p = line.pointAt(double(i) / steps);
        if (!clip.contains(QPoint(int(std::floor(p.x())), int(std::floor(p.y())))))
            continue;
        const double dx = std::max({rect.left() - p.x(), 0.0, p.x() - rect.right()});
        const double dy = std::max({rect.top() - p.y(), 0.0, p.y() - rect.bottom()});
        if (dx * dx + dy * dy < half * half || (dx == 0 && dy == 0))
            return true;
    }
    return false;
}

// Whether line i of the page, one of a column's inner lines (inside its pixel
// columns left..right, and none of its frame's lines across the whole column
// or down its edges, such as a leader and its arrow head), puts ink into the
// rectangle.
inline bool InnerLineInkReaches(const TDrawnPage &page, std::size_t i, double left, double right, const QRectF &rect)
{
    const QLineF &line = page.Lines[i];
    const double from = std::min(line.x1(), line.x2()), to = std::max(line.x1(), line.x2());
    if (from < left - 0.5 || to > right + 0.5 || to - from >= 0.9 * (right - left) ||
        (to - from < 0.5 && (from < left + 1.5 || to > right - 1.5)))
        return false;
    return InkReaches(line, page.LineWidths[i], page.LineClips[i], rect);
}

} // namespace wm::test
