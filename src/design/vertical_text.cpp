#include "design/vertical_text.h"

#include "foundation/dn_math.h"

namespace wm {

void DrawVerticalText(TCanvas &Canvas, const TRect &Rect, bool Down, int Justify, bool Arrows,
                      TArrowStyle ArrowStyle, bool PlotToEdge, bool Fill, TColor Color, const QString &Text)
{
    if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
        return;
    const TClipState clip = Canvas.SaveClip();
    const TCanvasFont font = Canvas.Font;
    const TCanvasPen pen = Canvas.Pen;
    const TCanvasBrush brush = Canvas.Brush;
    const unsigned align = Canvas.TextAlign;
    Canvas.IntersectClip(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    // The font was chosen in screen pixels; the text keeps its size in points on
    // the canvas's device, so a printed or exported preview is not shrunk.
    const int screenPpi = ScreenPPI();
    if (screenPpi > 0)
        Canvas.Font.Height = MulDiv(font.Height, Canvas.PixelsPerInchY(), screenPpi);

    // A transparent strip is still cleared, to white rather than to its colour; the
    // text cells are painted in the same colour.
    const QColor band = Fill ? ToQColor(Color) : QColor(Qt::white);
    Canvas.SetSolidBrush(band);
    Canvas.FillRect(Rect);

    const int L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
    const int W = Canvas.TextWidth(Text);
    const int H = Canvas.TextHeight(Text);
    // The gap of the end marks from the ends and the depth of their heads; all
    // divisions truncate toward zero.
    int g = 0;
    int d = 0;
    if (Arrows) {
        Canvas.Pen = TCanvasPen{font.Color, 0, psSolid};
        g = PlotToEdge ? 0 : (B - T) / 20;
        const int xc = (L + R) / 2;
        const int h = H / 2;
        d = ArrowStyle == asArrow ? h : 0;
        Canvas.MoveTo(xc, T + W / 2);
        Canvas.LineTo(xc, T + g);
        Canvas.LineTo(xc - h, T + g + d);
        Canvas.MoveTo(xc, T + g);
        Canvas.LineTo(xc + h, T + g + d);
        Canvas.MoveTo(xc, B - W / 2);
        Canvas.LineTo(xc, B - g);
        Canvas.LineTo(xc - h, B - g - d);
        Canvas.MoveTo(xc, B - g);
        Canvas.LineTo(xc + h, B - g - d);
    }

    if (!Text.isEmpty()) {
        int y = 0;
        unsigned textAlign = taRight;
        switch (Justify) {
        case 0: // against the lower end
            y = B - g - d;
            textAlign = Down ? taRight : taLeft;
            break;
        case 1:
            y = (B + T) / 2;
            textAlign = taCenter;
            break;
        case 2: // against the upper end
            y = T + g + d;
            textAlign = Down ? taLeft : taRight;
            break;
        default:
            break;
        }
        const int x = Down ? (R + L + H) / 2 : (R + L - H) / 2;
        Canvas.SetSolidBrush(band);
        Canvas.TextAlign = textAlign | taTop;
        Canvas.Font.Orientation = Down ? -900 : 900;
        Canvas.TextOut(x, y, Text);
    }

    Canvas.Font = font;
    Canvas.Pen = pen;
    Canvas.Brush = brush;
    Canvas.TextAlign = align;
    Canvas.RestoreClip(clip);
}

} // namespace wm
