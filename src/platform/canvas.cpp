#include "platform/canvas.h"

#include "platform/line_dda.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace wm {

namespace {

constexpr int kDefaultEmPixels = 16;

// Ascent plus descent per em pixel of a family and style, measured once at a
// large size so the ratio is not disturbed by hinting. Pages drawn on several
// threads at once share the cache.
double cellPerEm(const QString &name, TFontStyles style)
{
    static std::mutex lock;
    static QHash<QString, double> cache;
    const QString key = name + QLatin1Char('/') + QString::number(style);
    {
        const std::lock_guard<std::mutex> guard(lock);
        auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
    }
    QFont font(name);
    font.setPixelSize(1000);
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    const QFontMetricsF metrics(font);
    double ratio = (metrics.ascent() + metrics.descent()) / 1000.0;
    if (!(ratio > 0.1))
        ratio = 1.0;
    const std::lock_guard<std::mutex> guard(lock);
    cache.insert(key, ratio);
    return ratio;
}

Qt::PenStyle qtPenStyle(TPenStyle style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    case psSolid:
    case psInsideFrame:
    case psUserStyle:
    case psAlternate: break;
    }
    return Qt::SolidLine;
}

// The box of the points, with room for a pen of up to one pixel.
QRectF penReach(const QPoint *points, int count)
{
    QRect box(points[0], QSize(1, 1));
    for (int i = 1; i < count; ++i)
        box |= QRect(points[i], QSize(1, 1));
    return QRectF(box).adjusted(-1, -1, 1, 1);
}

// Right and bottom are outside, so an empty or inverted box is normalised first.
QRect insideBox(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

Qt::BrushStyle QtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsSolid: return Qt::SolidPattern;
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

int FontPixelSize(const QString &name, int height, TFontStyles style)
{
    if (height == 0)
        return kDefaultEmPixels;
    if (height < 0)
        return -height;
    const int em = int(std::lround(height / cellPerEm(name, style)));
    return em < 1 ? 1 : em;
}

QFont MakeQFont(const TCanvasFont &font)
{
    QFont result(font.Name);
    result.setPixelSize(FontPixelSize(font.Name, font.Height, font.Style));
    result.setBold(font.Style & fsBold);
    result.setItalic(font.Style & fsItalic);
    result.setUnderline(font.Style & fsUnderline);
    result.setStrikeOut(font.Style & fsStrikeOut);
    // Layout widths are measured in whole pixels, as the layouts were made for.
    result.setHintingPreference(QFont::PreferFullHinting);
    return result;
}

QImage MonoBitmapFromRows(const unsigned char *rows, int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const int bytesPerRow = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int b = 0; b < bytesPerRow; ++b)
            line[b] = rows[y * bytesPerRow + b];
    }
    return image;
}

bool LogicalDeviceRect(const QPainter &painter, QRectF &area)
{
    const QPaintDevice *device = painter.device();
    if (!device || !painter.isActive())
        return false;
    bool invertible = false;
    const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
    if (!invertible)
        return false;
    area = toLogical.mapRect(QRectF(0, 0, device->width(), device->height()));
    return true;
}

TCanvas::TCanvas(QPainter &painter) : painter_(painter)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void TCanvas::SetBandOffset(int dx, int dy, QSize sheet)
{
    bandOffset_ = QPoint(dx, dy);
    sheet_ = sheet;
    painter_.setWorldTransform(QTransform::fromTranslate(-dx, -dy));
}

void TCanvas::DrawAsOnSheet(const QRectF &reach, const std::function<void(QPainter &)> &draw)
{
    QRectF device;
    if (sheet_.isEmpty() || !LogicalDeviceRect(painter_, device)) {
        draw(painter_);
        return;
    }
    const QRect sheet(QPoint(0, 0), sheet_);
    const QRect shown = device.toAlignedRect();
    // Two pixels to spare: Qt clips a pixel outside the device.
    QRect r = reach.toAlignedRect().adjusted(-2, -2, 2, 2);
    if (!r.intersects(shown))
        return;
    QPaintDevice *target = painter_.device();
    // Drawn directly where Qt clips as it does on the whole sheet: the device is
    // the sheet, or the drawing stays inside the band.
    if (shown == sheet || shown.contains(r) || !target || target->devType() != QInternal::Image) {
        draw(painter_);
        return;
    }
    r &= sheet;
    if (r.isEmpty())
        return;
    // A stroke reaching over a great part of a tall sheet is drawn directly: an
    // image of all of it would cost more than the band, for a difference of a
    // pixel's shade where it crosses the band's edges.
    constexpr qint64 kMostPixels = qint64(1) << 22;
    if (qint64(r.width()) * r.height() > kMostPixels) {
        draw(painter_);
        return;
    }
    const QImage &band = *static_cast<QImage *>(target);
    const QRect common = r & shown;
    QImage part(r.size(), band.format());
    if (part.isNull()) {
        draw(painter_);
        return;
    }
    part.setDotsPerMeterX(band.dotsPerMeterX());
    part.setDotsPerMeterY(band.dotsPerMeterY());
    part.fill(Qt::white);
    const QPoint shift = bandOffset_ - r.topLeft(); // band device to part device
    {
        QPainter copy(&part);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(common.topLeft() - r.topLeft(), band, common.translated(-bandOffset_));
    }
    {
        QPainter p(&part);
        p.setRenderHints(painter_.renderHints());
        p.setPen(painter_.pen());
        p.setBrush(painter_.brush());
        p.setBrushOrigin(painter_.brushOrigin());
        p.setFont(painter_.font());
        p.setBackground(painter_.background());
        p.setBackgroundMode(painter_.backgroundMode());
        p.setCompositionMode(painter_.compositionMode());
        p.setOpacity(painter_.opacity());
        if (painter_.hasClipping())
            p.setClipRegion(painter_.combinedTransform().map(painter_.clipRegion()).translated(shift));
        p.setWorldTransform(painter_.worldTransform() * QTransform::fromTranslate(shift.x(), shift.y()));
        draw(p);
    }
    painter_.save();
    painter_.resetTransform();
    painter_.setClipping(false);
    painter_.setOpacity(1.0);
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.drawImage(common.topLeft() - bandOffset_, part, common.translated(-r.topLeft()));
    painter_.restore();
}

int TCanvas::PixelsPerInchX() const
{
    const QPaintDevice *device = painter_.device();
    return device ? device->logicalDpiX() : 96;
}

int TCanvas::PixelsPerInchY() const
{
    const QPaintDevice *device = painter_.device();
    return device ? device->logicalDpiY() : 96;
}

void TCanvas::applyPen()
{
    if (Pen.Style == psClear) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(Pen.Color);
    pen.setStyle(qtPenStyle(Pen.Style));
    if (Pen.Width <= 1) {
        // A one-pixel line leaves out its end pixel, as the flat cap does for
        // aliased cosmetic lines.
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        pen.setWidth(Pen.Width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    painter_.setPen(pen);
}

void TCanvas::applyBrush()
{
    if (!Brush.Bitmap.isNull()) {
        // A pattern fills many boxes in a row with the same tile and colours; the
        // coloured tile is made once for them.
        const QRgb fore = Font.Color.rgba();
        const QRgb back = Brush.Color.rgba();
        if (patternBrush_.style() == Qt::NoBrush || patternSource_.cacheKey() != Brush.Bitmap.cacheKey() ||
            patternFore_ != fore || patternBack_ != back) {
            QImage tile = Brush.Bitmap.convertToFormat(QImage::Format_Mono);
            tile.setColorTable({fore, back});
            patternBrush_ = QBrush(tile.convertToFormat(QImage::Format_ARGB32));
            // Held, so that no other image takes its key while the brush is kept.
            patternSource_ = Brush.Bitmap;
            patternFore_ = fore;
            patternBack_ = back;
        }
        painter_.setBrush(patternBrush_);
        painter_.setBrushOrigin(0, 0);
        return;
    }
    painter_.setBrush(QBrush(Brush.Color, QtBrushStyle(Brush.Style)));
}

void TCanvas::SetSolidBrush(const QColor &color)
{
    Brush.Bitmap = QImage();
    Brush.Style = bsSolid;
    Brush.Color = color;
}

void TCanvas::SetClearBrush()
{
    Brush.Bitmap = QImage();
    Brush.Style = bsClear;
}

void TCanvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void TCanvas::LineTo(int x, int y)
{
    const QPoint points[2] = {penPos_, QPoint(x, y)};
    Polyline(points, 2);
    penPos_ = QPoint(x, y);
}

bool TCanvas::thinSolidPen() const
{
    if (Pen.Width > 1 || (Pen.Style != psSolid && Pen.Style != psInsideFrame))
        return false;
    // Stepped pixels stay the same pixels under a shift by whole pixels (a band of
    // a page), not under any other transform.
    const QTransform t = painter_.combinedTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

void TCanvas::strokeThin(const QPoint *points, int count, bool closed)
{
    // One-pixel lines are stepped as the original platform steps them, so that a
    // line drawn backwards covers the same pixels as forwards minus its own end,
    // and sharp corners grow no spikes.
    //
    // Only what can show is stepped: a segment whose box misses the device (or the
    // clip) is passed over, and a long one is stepped over the rows or columns that
    // show, so a band of a tall page costs what lies in the band.
    QRectF area;
    const bool bounded = LogicalDeviceRect(painter_, area);
    if (bounded && painter_.hasClipping())
        area = area.intersected(painter_.clipBoundingRect());
    // Whole pixels, one to spare on each side for the rounding of the rectangles.
    const std::int64_t left = bounded ? std::int64_t(std::floor(area.left())) - 1 : 0;
    const std::int64_t top = bounded ? std::int64_t(std::floor(area.top())) - 1 : 0;
    const std::int64_t right = bounded ? std::int64_t(std::ceil(area.right())) : 0;
    const std::int64_t bottom = bounded ? std::int64_t(std::ceil(area.bottom())) : 0;
    if (bounded && (area.isEmpty() || right < left || bottom < top))
        return;
    QVector<QPoint> pixels;
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        const QPoint a = points[i];
        const QPoint b = points[(i + 1) % count];
        if (a == b)
            continue;
        if (bounded && (std::max(a.x(), b.x()) < left || std::min(a.x(), b.x()) > right ||
                        std::max(a.y(), b.y()) < top || std::min(a.y(), b.y()) > bottom))
            continue;
        if (a.y() == b.y()) {
            const int from = a.x() < b.x() ? a.x() : b.x() + 1;
            const int to = a.x() < b.x() ? b.x() - 1 : a.x();
            painter_.fillRect(QRect(QPoint(from, a.y()), QPoint(to, a.y())), Pen.Color);
            continue;
        }
        if (a.x() == b.x()) {
            const int from = a.y() < b.y() ? a.y() : b.y() + 1;
            const int to = a.y() < b.y() ? b.y() - 1 : a.y();
            painter_.fillRect(QRect(QPoint(a.x(), from), QPoint(a.x(), to)), Pen.Color);
            continue;
        }
        TLineDDA line(a.x(), a.y(), b.x(), b.y());
        std::int64_t first = 0;
        std::int64_t last = line.Count();
        if (bounded) {
            if (line.XMajor())
                line.StepsWithin(left, right, first, last);
            else
                line.StepsWithin(top, bottom, first, last);
        }
        for (line.Seek(first); line.Step() < last; line.Next())
            pixels.append(QPoint(line.X(), line.Y()));
    }
    if (pixels.isEmpty())
        return;
    painter_.save();
    QPen pen(Pen.Color);
    pen.setWidth(0);
    painter_.setPen(pen);
    painter_.drawPoints(pixels.constData(), int(pixels.size()));
    painter_.restore();
}

void TCanvas::Polyline(const QPoint *points, int count)
{
    if (count < 2)
        return;
    applyPen();
    if (thinSolidPen()) {
        strokeThin(points, count, false);
        return;
    }
    if (count == 2 && points[0] == points[1])
        return;
    if (Pen.Width > 1 || Pen.Style == psClear) {
        painter_.drawPolyline(points, count);
        return;
    }
    DrawAsOnSheet(penReach(points, count), [&](QPainter &p) { p.drawPolyline(points, count); });
}

void TCanvas::Polygon(const QPoint *points, int count)
{
    if (count < 2)
        return;
    applyBrush();
    if (thinSolidPen()) {
        painter_.setPen(Qt::NoPen);
        painter_.drawPolygon(points, count, Qt::OddEvenFill);
        strokeThin(points, count, true);
        applyPen();
        return;
    }
    applyPen();
    if (Pen.Width > 1 || Pen.Style == psClear) {
        painter_.drawPolygon(points, count, Qt::OddEvenFill);
        return;
    }
    DrawAsOnSheet(penReach(points, count), [&](QPainter &p) { p.drawPolygon(points, count, Qt::OddEvenFill); });
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    const QRect box = insideBox(left, top, right, bottom);
    if (box.isEmpty())
        return;
    if (Brush.Style != bsClear || !Brush.Bitmap.isNull()) {
        applyBrush();
        painter_.fillRect(box, painter_.brush());
    }
    if (Pen.Style == psClear)
        return;
    applyPen();
    painter_.setBrush(Qt::NoBrush);
    if (Pen.Width <= 1) {
        // The outline covers the outermost pixels of the box, right and bottom
        // edges left out. Solid, its straight edges land alike on any device.
        const QRect outline = box.adjusted(0, 0, -1, -1);
        if (Pen.Style == psSolid || Pen.Style == psInsideFrame)
            painter_.drawRect(outline);
        else
            DrawAsOnSheet(QRectF(box), [&](QPainter &p) { p.drawRect(outline); });
    } else {
        const int w = Pen.Width;
        QPen pen = painter_.pen();
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
        const QRectF centre = QRectF(box).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
        painter_.drawRect(centre);
    }
}

void TCanvas::FillRect(int left, int top, int right, int bottom)
{
    const QRect box = insideBox(left, top, right, bottom);
    if (box.isEmpty())
        return;
    applyBrush();
    painter_.fillRect(box, painter_.brush());
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    const QRect box = insideBox(left, top, right, bottom);
    if (box.isEmpty())
        return;
    if ((box.width() <= 2 || box.height() <= 2) && Pen.Style != psClear) {
        // The outline alone covers a box this small; the rasteriser would leave
        // gaps in it.
        painter_.fillRect(box, Pen.Color);
        return;
    }
    applyPen();
    applyBrush();
    // Pixel centres of the box's outermost pixels, so the outline stays inside it.
    const QRectF centres(box.left() + 0.5, box.top() + 0.5, box.width() - 1, box.height() - 1);
    if (Pen.Width > 1 || Pen.Style == psClear)
        painter_.drawEllipse(centres);
    else
        DrawAsOnSheet(QRectF(box), [&](QPainter &p) { p.drawEllipse(centres); });
}

void TCanvas::SetPixel(int x, int y, const QColor &color) { painter_.fillRect(QRect(x, y, 1, 1), color); }

const TCanvas::TFontState &TCanvas::fontState() const
{
    if (font_ && font_->Name == Font.Name && font_->Height == Font.Height && font_->Style == Font.Style)
        return *font_;
    // A state made here rather than by emplace(): clang judges the nested type not
    // default-constructible, having asked while the canvas class was still open.
    TFontState &state = font_.emplace(TFontState{});
    state.Name = Font.Name;
    state.Height = Font.Height;
    state.Style = Font.Style;
    state.Font = MakeQFont(Font);
    state.Metrics.emplace(state.Font);
    state.Ascent = state.Metrics->ascent();
    state.Descent = state.Metrics->descent();
    state.LineHeight = state.Metrics->height();
    return state;
}

int TCanvas::widthOf(const TFontState &state, const QString &text) const
{
    QHash<QString, int> &widths = state.Widths;
    if (const auto found = widths.constFind(text); found != widths.cend())
        return *found;
    // Labels repeat, but a log's worth of distinct values should not pile up.
    if (widths.size() >= 4096)
        widths.clear();
    const int width = state.Metrics->horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    if (text.isEmpty())
        return;
    const TFontState &font = fontState();
    int dy = 0; // offset from the reference point to the baseline
    if ((TextAlign & taBaseline) == taBaseline)
        dy = 0;
    else if (TextAlign & taBottom)
        dy = -font.Descent;
    else
        dy = font.Ascent;

    // On an image, text that cannot reach the pixels is left out before it is
    // shaped: a band of a tall sheet is shown every label of the sheet. A line's
    // height to spare on every side covers glyphs that reach past the font's
    // ascent, descent or advance. Other devices record what they are given.
    QRectF shown;
    const QPaintDevice *device = painter_.device();
    const bool cull = device && device->devType() == QInternal::Image && LogicalDeviceRect(painter_, shown);
    const int spare = font.LineHeight + 2;
    if (cull && Font.Orientation == 0 &&
        (y + dy + font.Descent + spare < shown.top() || y + dy - font.Ascent - spare > shown.bottom()))
        return;

    const int width = widthOf(font, text);
    int dx = 0;
    if ((TextAlign & taCenter) == taCenter)
        dx = -width / 2;
    else if (TextAlign & taRight)
        dx = -width;
    if (cull) {
        QTransform place = QTransform::fromTranslate(x, y);
        if (Font.Orientation != 0)
            place.rotate(-Font.Orientation / 10.0);
        const QRectF box(dx - spare, dy - font.Ascent - spare, width + 2.0 * spare,
                         font.Ascent + font.Descent + 2.0 * spare);
        if (!place.mapRect(box).intersects(shown))
            return;
    }

    painter_.save();
    painter_.translate(x, y);
    if (Font.Orientation != 0)
        painter_.rotate(-Font.Orientation / 10.0);
    if (Brush.Style != bsClear && Brush.Bitmap.isNull())
        painter_.fillRect(QRect(dx, dy - font.Ascent, width, font.LineHeight), Brush.Color);
    painter_.setFont(font.Font);
    painter_.setPen(Font.Color);
    // A device that keeps text as text (a PDF, a printer, a recording played on one)
    // hides what the clip leaves out but keeps it for a search or a copy: there only
    // the characters that can show are drawn. A raster keeps only pixels.
    if (device && device->devType() != QInternal::Image) {
        const TShownText shown = shownText(font, text, QPointF(dx, dy), width);
        if (shown.End > shown.First)
            painter_.drawText(QPointF(dx + shown.X, dy), text.mid(shown.First, shown.End - shown.First));
    } else {
        painter_.drawText(QPoint(dx, dy), text);
    }
    painter_.restore();
}

TCanvas::TShownText TCanvas::shownText(const TFontState &font, const QString &text, QPointF baseline, int width) const
{
    const TShownText whole{0, int(text.size()), 0.0};
    // The painter stands at the text's reference point, turned with it: what shows
    // is taken in the text's own frame (the device a box around it where the text
    // is turned otherwise than by right angles).
    QRectF device;
    if (!LogicalDeviceRect(painter_, device))
        return whole;
    const bool clipped = painter_.hasClipping();
    const QRegion clip = clipped ? painter_.clipRegion() : QRegion();
    const auto shows = [&](const QRectF &ink) {
        const QRectF seen = ink & device;
        return !seen.isEmpty() && (!clipped || clip.intersects(seen.toAlignedRect()));
    };
    // Most texts lie well inside, a line's height to spare around their cell.
    const int spare = font.LineHeight + 2;
    const QRectF cell(baseline.x() - spare, baseline.y() - font.Ascent - spare, width + 2.0 * spare,
                      font.Ascent + font.Descent + 2.0 * spare);
    if (device.contains(cell) && (!clipped || (clip.rectCount() == 1 && QRectF(clip.boundingRect()).contains(cell))))
        return whole;
    // The ink of the line: a line none of whose ink shows leaves nothing.
    const QRectF ink = QRectF(font.Metrics->tightBoundingRect(text)).translated(baseline);
    if (!shows(ink))
        return {};
    if (device.contains(ink) && (!clipped || (QRegion(ink.toAlignedRect()) - clip).isEmpty()))
        return whole;
    // A line cut across keeps the characters whose ink shows, from the first to
    // the last, each placed as in the whole line. A turned line, which a page
    // break cuts along its length, stays whole as a level one cut along does;
    // right-to-left text is laid out otherwise than it reads, and stays whole.
    if (Font.Orientation != 0)
        return whole;
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE || d == QChar::DirRLO || d == QChar::DirRLI)
            return whole;
    }
    QTextLayout layout(text, font.Font, painter_.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return whole;
    // Each character is taken down the whole line's ink, so a line cut along
    // keeps its characters together; a cluster of several code units (a mark on
    // its letter, a character beyond the first plane) is taken as its advance
    // and as far past it as any glyph of the font reaches.
    const qreal overhang = std::max({0, -font.Metrics->minLeftBearing(), -font.Metrics->minRightBearing()});
    struct TCluster {
        int From, To;
        qreal X;
        bool Ink, Shown;
    };
    std::vector<TCluster> clusters;
    for (int from = 0; from < text.size();) {
        const int to = layout.nextCursorPosition(from);
        if (to <= from)
            break;
        const qreal x = line.cursorToX(from);
        qreal left = std::min(x, line.cursorToX(to)) - overhang, right = std::max(x, line.cursorToX(to)) + overhang;
        if (to - from == 1) {
            const QRect glyph = font.Metrics->boundingRect(text.at(from));
            left = x + glyph.left();
            right = left + glyph.width();
        }
        const QRectF across(baseline.x() + left, ink.top(), right - left, ink.height());
        clusters.push_back({from, to, x, right > left, right > left && shows(across)});
        from = to;
    }
    // From the first character whose ink shows to the last; spaces and other
    // characters without ink go with them where no ink is left out beyond, so a
    // text is cut only where ink is.
    std::size_t first = clusters.size(), last = 0, firstInk = clusters.size(), lastInk = 0;
    bool cut = false;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (!clusters[i].Ink)
            continue;
        firstInk = std::min(firstInk, i);
        lastInk = i;
        if (!clusters[i].Shown) {
            cut = true;
            continue;
        }
        first = std::min(first, i);
        last = i;
    }
    if (first == clusters.size())
        return {};
    if (!cut)
        return whole;
    return {first == firstInk ? 0 : clusters[first].From, last == lastInk ? int(text.size()) : clusters[last].To,
            first == firstInk ? 0.0 : clusters[first].X};
}

int TCanvas::TextWidth(const QString &text) const { return widthOf(fontState(), text); }

int TCanvas::TextHeight(const QString &) const { return fontState().LineHeight; }

std::pair<int, int> TCanvas::InkRows(const QString &text) const
{
    const TFontState &state = fontState();
    const QRect ink = state.Metrics->tightBoundingRect(text);
    if (ink.isEmpty())
        return {0, 0};
    return {state.Ascent + ink.top(), state.Ascent + ink.bottom() + 1};
}

TClipState TCanvas::SaveClip() const
{
    TClipState state;
    state.Enabled = painter_.hasClipping();
    if (state.Enabled)
        state.Region = painter_.clipRegion();
    return state;
}

void TCanvas::IntersectClip(int left, int top, int right, int bottom)
{
    const QRect box = insideBox(left, top, right, bottom);
    if (painter_.hasClipping())
        painter_.setClipRect(box, Qt::IntersectClip);
    else
        painter_.setClipRect(box, Qt::ReplaceClip);
}

void TCanvas::RestoreClip(const TClipState &state)
{
    if (state.Enabled)
        painter_.setClipRegion(state.Region, Qt::ReplaceClip);
    else
        painter_.setClipping(false);
}

} // namespace wm
