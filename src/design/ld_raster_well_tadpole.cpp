/*
 * Paints designer samples for three column kinds, binds their settings to XML child names, and
 * draws the tadpole symbol. The DrawColumn methods work from the settings and the given rectangle,
 * with no data rows. They share one canvas whose pen, brush and font carry over from call to call,
 * so each step sets what it needs. Order decides what is visible: fills, grids and pictures come
 * first, labels or symbols over them, and the column border last.
 */
#include "design/ld_raster_well_tadpole.h"

#include "design/ld_registry.h"
#include "design/ld_types.h"
#include "foundation/dn_math.h"
#include "resources/drawing_tools.h"
#include "resources/stock_bitmaps.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wm {

namespace {

// A sample picture larger than this shows nothing more: a preview drawn into a
// huge rectangle must not take pixel memory by the gigabyte.
constexpr int kMaxSamplePicture = 4096;

// Rectangle also fills with the current brush, so the brush is cleared first; otherwise the
// outline would cover the picture or drawing inside it.
void Outline(TCanvas &canvas, const TRect &r, TColor color)
{
    canvas.SetClearBrush();
    canvas.Pen = TCanvasPen{ToQColor(color), 0, psSolid};
    canvas.Rectangle(r);
}

// The yellow sample picture of the bitmap column's preview: a pixels square,
// "Picture" at its centre in a 12-point font.
QImage SamplePicture(int a)
{
    QImage picture(a, a, QImage::Format_RGB888);
    // QImage is null when its size is zero or its memory cannot be had, and a painter cannot work
    // on it. The null image goes back to the caller, which tests for it before drawing.
    if (picture.isNull())
        return picture;
    constexpr int dpi = 96;
    // Qt stores resolution per metre: 96 / 0.0254 rounds to 3780.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(ToQColor(clYellow));
    QPainter painter(&picture);
    TCanvas canvas(painter);
    canvas.Font = TCanvasFont{};
    // 12 points at 96 dots per inch are 16 pixels. The minus sign follows the Windows font
    // convention, where a negative height measures the characters and not the whole cell.
    canvas.Font.Height = -MulDiv(12, dpi, 72);
    canvas.SetClearBrush();
    canvas.TextAlign = taCenter | taTop;
    const QString word = QStringLiteral("Picture");
    // The alignment centres the word across but hangs it from its top, so half its height is taken
    // off. The font must be set before TextHeight is asked.
    canvas.TextOut(a / 2, a / 2 - canvas.TextHeight(word) / 2, word);
    return picture;
}

// Fills r with a stock bitmap: its set bits in color, the others black; outlined
// with the canvas pen.
void StockFill(TCanvas &canvas, const TRect &r, TStockBitmap bitmap, TColor color)
{
    canvas.Brush.Bitmap = StockBitmaps()[bitmap];
    canvas.Brush.Color = ToQColor(color);
    canvas.Font.Color = Qt::black;
    canvas.Rectangle(r);
}

} // namespace

// ---- Tadpole symbol -------------------------------------------------------------------------

void DrawTadpoleSymbol(TCanvas &canvas, const QPoint &centre, int size, TColor color, int style, double azimuth)
{
    // Half the size, rounded down, but at least 1: a size of 19 gives 9, and zero or negative
    // sizes still draw a small circle.
    const int r = std::max(size / 2, 1);
    const int x = centre.x();
    const int y = centre.y();
    canvas.Pen = TCanvasPen{ToQColor(color), 2, psSolid};
    if (style == 0)
        canvas.SetSolidBrush(ToQColor(color));
    else
        canvas.SetClearBrush();
    canvas.Ellipse(x - r, y - r, x + r, y + r);
    if (style == 2) {
        // 0.707 is about the cosine of 45 degrees, so the diagonals end on the circle: a radius of
        // 10 gives 7 pixels each way.
        const int g = int(Round(0.707 * r));
        canvas.MoveTo(x - g, y - g);
        canvas.LineTo(x + g, y + g);
        canvas.MoveTo(x - g, y + g);
        canvas.LineTo(x + g, y - g);
    }
    // Clockwise from straight up: rows grow downwards. The tail runs from twice the
    // radius in to the circle, so the pixel left out is the one on the circle.
    const double a = (std::isfinite(azimuth) ? azimuth : 0.0) * std::numbers::pi / 180.0;
    // An azimuth of 90 with radius 10 gives s = 10 and c = 0, so the tail runs from x + 20 in to x
    // + 10 at the centre's height. An azimuth that is not finite counts as 0 and points straight
    // up.
    const int s = int(Round(r * std::sin(a)));
    const int c = int(Round(r * std::cos(a)));
    canvas.MoveTo(x + 2 * s, y - 2 * c);
    canvas.LineTo(x + s, y - c);
}

// ---- TldRasterColumn ------------------------------------------------------------------------

void TldRasterColumn::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Bool("Border", Border)
        .Bool("STRETCH", Stretch)
        .Bool("FRAME", Frame)
        .Bool("IMBED", Imbed)
        .Bool("CLIP", ClipWidth)
        .Color("FOREGROUND", Foreground);
}

void TldRasterColumn::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    const int W = R.Right - R.Left;
    const int H = R.Bottom - R.Top;
    if (W <= 0 || H <= 0)
        return;
    // One and a half times the shorter side, up to the cap: 200 by 600 gives a picture of 300 by
    // 300.
    const int a = std::min(MulDiv(std::min(W, H), 3, 2), kMaxSamplePicture);
    QImage picture = SamplePicture(a);

    // The bottom is a placeholder here; each branch below sets it.
    TRect P{R.Left, R.Top + ScreenPPI() / 4, R.Left + W, 0};
    if (Stretch) {
        P.Bottom = P.Top + a;
    } else if (ClipWidth) {
        // Keeps the left two thirds, which undoes the factor of one and a half: of 300 pixels 200
        // remain, the column's width when that is the shorter side, so the picture is cut and not
        // squeezed.
        picture = picture.copy(0, 0, MulDiv(a, 2, 3), a);
        P.Bottom = P.Top + a;
    } else {
        // Without stretching or clipping the whole square is scaled to the column's width, and an
        // equal height keeps its proportions.
        P.Bottom = P.Top + W;
    }
    if (!picture.isNull())
        ACanvas.Painter().drawImage(QRect(P.Left, P.Top, P.Right - P.Left, P.Bottom - P.Top), picture);

    if (Frame)
        Outline(ACanvas, P, Foreground);
    if (Border)
        Outline(ACanvas, R, clBlack);
}

// ---- TldWellColumn ------------------------------------------------------------------------

TldWellColumn::TldWellColumn(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    Leaders.MakePen();
    TakeLastUsedFont(Labels);
}

void TldWellColumn::ChangeFonts(const QString &AName, int ASize, TColor AColor, TFontStyles AStyle)
{
    TldBody::ChangeFonts(AName, ASize, AColor, AStyle);
    SetChosenFont(Labels, AName, ASize, AColor, AStyle);
}

void TldWellColumn::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Bool("Border", Border)
        .Real("MARGINS", Margin)
        .Real("DIAMETER", Diameter)
        .Custom(
            "FOREGROUND", [this](TXmlNode child) { SaveColorToXML(Foreground, child); }, [](const TXmlNode &) {})
        .Bool("TEXT", PlotText)
        .Int("SPLIT", Split)
        .Bool("LEADERS", PlotLeaders)
        .Pen("PEN", Leaders)
        .Font("FONT", Labels)
        .Bool("ARROW", Arrows)
        .Bool("FORCE_BASE", ForceBaseLine)
        .Bool("MOVE", MoveUp);
}

void TldWellColumn::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    TRect D = R;
    TRect X = R;
    // Splits the width between drawing and labels: 200 pixels at 60 percent give 120 and 80. From
    // 100 percent on, both areas remain the full column and the labels lie over the drawing.
    if (PlotText && Split < 100) {
        const int s = MulDiv(R.Right - R.Left, Split, 100);
        D.Right = R.Left + s;
        X.Left = R.Left + s;
    }

    const int w = D.Right - D.Left;
    // Block width and gap come from the drawing's width. For 160 pixels q is 40 and e is 10, which
    // puts the sand blocks at 10 to 50 and 110 to 150, the granite strips at 50 to 60 and 100 to
    // 110, and leaves the middle open.
    const int q = w / 4;
    const int e = w / 16;
    const int mid = (D.Top + D.Bottom) / 2;
    ACanvas.Pen = TCanvasPen{Qt::black, 0, psSolid};
    const TRect A1{D.Left + e, D.Top + e, D.Left + e + q, mid};
    const TRect A2{D.Right - e - q, D.Top + e, D.Right - e, mid};
    const TRect C1{A1.Right, D.Top + e, A1.Right + e, D.Bottom - e};
    const TRect C2{A2.Left - e, D.Top + e, A2.Left, D.Bottom - e};
    StockFill(ACanvas, A1, sbSand, clYellow);
    StockFill(ACanvas, A2, sbSand, clYellow);
    StockFill(ACanvas, C1, sbGranite, clSilver);
    StockFill(ACanvas, C2, sbGranite, clSilver);
    ACanvas.SetClearBrush();

    if (PlotText) {
        const TCanvasFont font = PreviewFont(Labels);
        ACanvas.Font = font;
        if (!PaintsOwnCanvas())
            ACanvas.TextAlign = taLeft | taTop;
        struct TSample {
            QString Text;
            int Top;
            int Target; // the x the leader points at
        };
        // The first label starts a quarter of the way down and points at the middle of the right
        // sand block; the second starts halfway down and points at the right granite strip.
        const TSample samples[2] = {{QStringLiteral("Surface Casing"), (mid + R.Top) / 2, (A2.Left + A2.Right) / 2},
                                    {QStringLiteral("Bore Hole"), (R.Top + R.Bottom) / 2, (C2.Left + C2.Right) / 2}};
        const int t = ACanvas.TextHeight(QStringLiteral("O")) / 2;
        // Stops the leader in the gap before the text, which begins at X.Left + e: with e = 10 it
        // ends 5 pixels short.
        const int leaderEnd = X.Left + e - e / 2;
        const int clipBottom = std::max(Height(), R.Bottom);
        QPainter &p = ACanvas.Painter();
        for (const TSample &sample : samples) {
            // The height is practically unlimited, so only the width decides where the label wraps
            // and the measured height is that of the whole text.
            const QRect box(X.Left + e, sample.Top, X.Right - e - (X.Left + e), 1 << 20);
            p.save();
            p.setFont(MakeQFont(font));
            p.setPen(font.Color);
            p.setBrush(Qt::NoBrush);
            const QRect measured = p.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, sample.Text);
            p.drawText(measured, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, sample.Text);
            p.restore();
            if (!PlotLeaders)
                continue;
            // The leader meets the label at half its wrapped height, so it can only be placed
            // after measuring.
            const int y = measured.top() + measured.height() / 2;
            // Set to zero for each leader, so that nothing carries over from the one before.
            int phase = 0;
            DrawStyledLine(sample.Target, y, leaderEnd, y, clipBottom, phase, ACanvas, Leaders.Style, Leaders.Color,
                           Leaders.Width);
            if (Arrows) {
                ACanvas.Pen = TCanvasPen{ToQColor(Leaders.Color), Leaders.Width, psSolid};
                ACanvas.SetSolidBrush(ToQColor(Leaders.Color));
                // The tip lies on the target and the head opens towards the label: with t = 8 its
                // back corners are 8 pixels to the right, 4 above and 4 below.
                const QPoint head[3] = {
                    {sample.Target, y}, {sample.Target + t, y - t / 2}, {sample.Target + t, y + t / 2}};
                ACanvas.Polygon(head, 3);
                ACanvas.SetClearBrush();
            }
        }
    }

    if (Border)
        Outline(ACanvas, R, clBlack);
}

// ---- TldTadpole -----------------------------------------------------------------------------

void TldTadpole::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Bool("Border", Border)
        .Real("SIZE", Size)
        .Grid(HorzGrid)
        .Grid(VertGrid)
        .Byte("STYLE", Style)
        .Bool("SCALE", Scale)
        .Real("MIN", MinSize)
        .Real("MAX", MaxSize)
        .Bool("VALUE", ValueColor)
        .Color("FOREGROUND", Foreground);
}

void TldTadpole::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    // Both grids go down before the symbols, which would otherwise be crossed by the grid lines.
    if (VertGrid.plotted)
        VertGrid.DrawGrid(R, ACanvas);
    if (HorzGrid.plotted)
        HorzGrid.DrawGrid(R, ACanvas, 0, 90, true);

    const TCurvePoly sample(R, true);
    static constexpr TColor kRowColors[9] = {clRed,  clLime, clGreen, clOlive,  clTeal,
                                             clBlue, clNavy, clFuchsia, clPurple};
    const int ppi = ScreenPPI();
    // Uses points 1 to 9 of the outline, one for each entry of kRowColors, hence the i - 1 below.
    for (int i = 1; i <= 9; ++i) {
        const QPoint point = sample.poly[i];
        // Takes pixels from the left edge as if they were degrees of dip: with the default limits,
        // 45 pixels give 0.1 + 45 * 0.15 / 90 = 0.175 inches, or 17 pixels at 96 per inch.
        const double inches = Scale ? MinSize + (point.x() - R.Left) * (MaxSize - MinSize) / 90 : Size;
        // A damaged file may hold any size; the preview stays within reach.
        const int size = int(Round(std::clamp(ppi * inches, -1e6, 1e6)));
        const TColor color = ValueColor ? kRowColors[i - 1] : Foreground;
        // The azimuth comes from the canvas row, so the tails turn down the column: row 60 gives
        // 90 degrees, pointing right, and row 120 gives 180, pointing down.
        DrawTadpoleSymbol(ACanvas, point, size, color, Style, point.y() * 1.5);
    }

    if (Border) {
        ACanvas.Pen = TCanvasPen{Qt::black, 1, psSolid};
        ACanvas.SetClearBrush();
        ACanvas.Rectangle(R);
    }
}

// ---- Registration ---------------------------------------------------------------------------

} // namespace wm
