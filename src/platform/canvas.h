#pragma once
// A drawing surface with the pixel rules of the program's original platform, kept
// so that fills, frames and tiles land on the pixels the layouts were made for:
// rectangles, ellipses and fills leave out their right and bottom edge, a line
// leaves out its end pixel, text is placed at a reference point. It wraps a
// QPainter owned by the caller and draws without antialiasing unless asked.
#include "platform/win_types.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVector>

#include <QFontMetrics>
#include <QHash>

#include <functional>
#include <optional>
#include <utility>

class QPainter;

namespace wm {


struct TCanvasPen {
    QColor Color = Qt::black;
    // 0 and 1 are one pixel.
    int Width = 1;
    TPenStyle Style = psSolid;
};

struct TCanvasBrush {
    QColor Color = Qt::white;
    TBrushStyle Style = bsSolid;
    // When not null, a monochrome pattern brush (QImage::Format_Mono, any size,
    // usually 8 by 8) tiled from the device origin: a pixel of palette index 0
    // paints in the font colour, index 1 in Color. Style is then ignored.
    QImage Bitmap;
};

struct TCanvasFont {
    QString Name = QStringLiteral("Arial");
    // Pixels: negative is the character (em) height, positive the cell height
    // (ascent plus descent), 0 a default of 16 pixels em.
    int Height = -16;
    QColor Color = Qt::black;
    TFontStyles Style = 0;
    // Kept for callers that set it; it changes nothing.
    int Charset = 0;
    // Tenths of a degree, counter-clockwise.
    int Orientation = 0;
};

// Text alignment flags, combinable: one horizontal and one vertical.
enum TTextAlignFlags : unsigned {
    taLeft = 0,
    taRight = 2,
    taCenter = 6,
    taTop = 0,
    taBottom = 8,
    taBaseline = 24,
};

// A clip as it stood, to put back after drawing inside a narrower one.
struct TClipState {
    bool Enabled = false;
    QRegion Region;
};

// The QFont for a font description: family as given (fontconfig substitutes), pixel
// size from the height rule above, style bits.
QFont MakeQFont(const TCanvasFont &font);
// The Qt style of a plain brush: solid, none or one of the six hatches.
Qt::BrushStyle QtBrushStyle(TBrushStyle style);
// The em pixel size a font height stands for (positive cell heights are scaled by
// em over ascent plus descent of the family).
int FontPixelSize(const QString &name, int height, TFontStyles style);

// A 1-bit brush image from row bytes (top row first, most significant bit the
// leftmost pixel, a set bit palette index 1). Palette 0 black, 1 white.
QImage MonoBitmapFromRows(const unsigned char *rows, int width, int height);

// The part of the painter's device in the painter's own (logical) coordinates, its
// clip left aside; false when it cannot be told (no device, a transform that cannot
// be inverted). Drawing code that leaves out what cannot show asks this rather than
// the device's size, so that it works on a band of a larger page as on the whole.
bool LogicalDeviceRect(const QPainter &painter, QRectF &area);

class TCanvas {
public:
    // The painter stays the caller's and must outlive the canvas. Antialiasing is
    // switched off on it.
    explicit TCanvas(QPainter &painter);
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    QPainter &Painter() { return painter_; }
    // The device shows a band of a larger page, the sheet (logical 0, 0 to its
    // size): logical pixel (x, y) lands on device pixel (x - dx, y - dy). Clips,
    // pattern origins, lines and text land where they do on the whole sheet, so
    // bands drawn one by one and stacked give the same pixels. Set before drawing;
    // it replaces the painter's world transform.
    void SetBandOffset(int dx, int dy, QSize sheet);
    QPoint BandOffset() const { return bandOffset_; }
    // Draws with the painter as the drawing would land on the whole sheet. Qt
    // clips the lines it steps itself (one-pixel dashes, outlines of curves,
    // smoothed lines) against the device before stepping them, so a band would
    // step them from another start. On a band, the part of the sheet the drawing
    // can reach (reach, logical pixels, pen included) is drawn on an image of its
    // own and the band's rows of it copied back; draw gets a painter in the same
    // state (pen, brush, hints, transform, clip) and may change it.
    void DrawAsOnSheet(const QRectF &reach, const std::function<void(QPainter &)> &draw);
    // The device's resolution (96 for a QImage whose dots per metre are unset).
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    TCanvasPen Pen;
    TCanvasBrush Brush;
    TCanvasFont Font;
    unsigned TextAlign = taLeft | taTop;

    // A plain brush of one colour, its pattern bitmap dropped.
    void SetSolidBrush(const QColor &color);
    // No fill, the pattern bitmap dropped.
    void SetClearBrush();

    void MoveTo(int x, int y);
    // From the pen position to (x, y), end pixel left out; the pen position moves.
    void LineTo(int x, int y);
    QPoint PenPos() const { return penPos_; }
    // Open polyline with the pen; the last point's pixel left out.
    void Polyline(const QPoint *points, int count);
    void Polyline(const QVector<QPoint> &points) { Polyline(points.constData(), int(points.size())); }
    // Closed outline with the pen, inside with the brush (alternate fill).
    void Polygon(const QPoint *points, int count);
    void Polygon(const QVector<QPoint> &points) { Polygon(points.constData(), int(points.size())); }
    // Outline with the pen and inside with the brush, over left..right-1, top..bottom-1.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // The brush alone over left..right-1, top..bottom-1.
    void FillRect(int left, int top, int right, int bottom);
    void FillRect(const TRect &r) { FillRect(r.Left, r.Top, r.Right, r.Bottom); }
    // Inscribed in left..right-1, top..bottom-1, pen and brush.
    void Ellipse(int left, int top, int right, int bottom);
    void SetPixel(int x, int y, const QColor &color);

    // Text at (x, y) by TextAlign, in Font; the background is the brush colour
    // unless the brush is clear.
    void TextOut(int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    // The font's height (ascent plus descent) in pixels.
    int TextHeight(const QString &text) const;
    // The rows the ink of a level line of text takes from the top of its line:
    // the first and one past the last; 0 and 0 for text without ink.
    std::pair<int, int> InkRows(const QString &text) const;

    TClipState SaveClip() const;
    // The current clip (or the whole device) cut down to left..right-1, top..bottom-1.
    void IntersectClip(int left, int top, int right, int bottom);
    void RestoreClip(const TClipState &state);

private:
    // The Qt font of Font and what is measured in it, kept while the name, height
    // and style stay: Qt takes one lock shared by every thread for each font it
    // makes or asks about, so workers drawing text at once queued on it.
    struct TFontState {
        QString Name;
        int Height = 0;
        TFontStyles Style = 0;
        QFont Font;
        std::optional<QFontMetrics> Metrics;
        int Ascent = 0;
        int Descent = 0;
        int LineHeight = 0;
        mutable QHash<QString, int> Widths; // labels repeat down a log
    };
    const TFontState &fontState() const;
    // The characters First..End-1 of a text width pixels wide, its baseline starting
    // at baseline in the painter's frame, that the device and the clip can show, the
    // first of them X from the text's start; none when its ink lies wholly outside.
    struct TShownText {
        int First = 0;
        int End = 0;
        qreal X = 0;
    };
    TShownText shownText(const TFontState &font, const QString &text, QPointF baseline, int width) const;
    int widthOf(const TFontState &state, const QString &text) const;
    void applyPen();
    void applyBrush();
    bool thinSolidPen() const;
    void strokeThin(const QPoint *points, int count, bool closed);
    mutable std::optional<TFontState> font_;
    QPainter &painter_;
    QPoint penPos_;
    QPoint bandOffset_;
    QSize sheet_;
    // The last pattern brush made, for its bitmap and colours.
    QBrush patternBrush_{Qt::NoBrush};
    QImage patternSource_;
    QRgb patternFore_ = 0;
    QRgb patternBack_ = 0;
};

} // namespace wm
