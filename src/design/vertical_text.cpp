#include "design/vertical_text.h"

#include "foundation/dn_math.h"

#include <algorithm>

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

    const int ppi = Canvas.PixelsPerInchY();
    // A transparent strip is still cleared, to white rather than to its colour.
    const QColor band = Fill ? ToQColor(Color) : QColor(Qt::white);
    Canvas.SetSolidBrush(band);
    Canvas.FillRect(Rect);

    // The text keeps this far off the ends of the strip, and so do the marks
    // unless they reach the ends.
    const int a = int(Round(0.05 * ppi));
    const int e0 = PlotToEdge ? 0 : a;
    const int xm = Rect.Left + (Rect.Right - Rect.Left) / 2;
    const int h = (Rect.Right - Rect.Left) / 3;
    const bool heads = Arrows && ArrowStyle == asArrow;
    if (Arrows) {
        Canvas.Pen = TCanvasPen{font.Color, std::max(1, ppi / 96), psSolid};
        const int top = Rect.Top + e0;
        const int bottom = Rect.Bottom - 1 - e0;
        Canvas.MoveTo(xm, top);
        Canvas.LineTo(xm, bottom + 1);
        for (const int y : {top, bottom}) {
            if (heads) {
                const int tip = y == top ? h : -h;
                Canvas.MoveTo(xm, y);
                Canvas.LineTo(xm - h, y + tip);
                Canvas.MoveTo(xm, y);
                Canvas.LineTo(xm + h, y + tip);
            } else {
                Canvas.MoveTo(xm - h, y);
                Canvas.LineTo(xm + h + 1, y);
            }
        }
    }

    if (!Text.isEmpty()) {
        const int length = Canvas.TextWidth(Text);
        const int thickness = Canvas.TextHeight(Text);
        const int lead = e0 + (heads ? h : 0) + a;
        const int first = Rect.Top + lead;
        const int last = Rect.Bottom - lead - length;
        int y0 = (Rect.Top + Rect.Bottom) / 2 - length / 2;
        if (Justify == 0)
            y0 = Down ? first : last;
        else if (Justify == 2)
            y0 = Down ? last : first;
        const int x0 = xm - thickness / 2;
        if (Arrows) {
            // The middle line stops short of the text.
            Canvas.SetSolidBrush(band);
            Canvas.FillRect(x0, y0 - a / 2, x0 + thickness, y0 + length + a / 2);
        }
        Canvas.SetClearBrush();
        Canvas.TextAlign = taLeft | taTop;
        Canvas.Font.Orientation = Down ? -900 : 900;
        if (Down)
            Canvas.TextOut(x0 + thickness, y0, Text);
        else
            Canvas.TextOut(x0, y0 + length, Text);
    }

    Canvas.Font = font;
    Canvas.Pen = pen;
    Canvas.Brush = brush;
    Canvas.TextAlign = align;
    Canvas.RestoreClip(clip);
}

} // namespace wm
