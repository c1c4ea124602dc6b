/*
 * Draws a line style as a framed sample, box first and line over it; the image variant wraps the
 * image in a canvas and passes its full size to the same routine.
 */
#include "resources/line_samples.h"

#include "resources/drawing_tools.h"
#include "resources/xml_props.h"

#include <QImage>
#include <QPainter>

#include <utility>

namespace wm {

void DrawLineTypeSample(TCanvas &canvas, const LType &line, int x1, int y1, int x2, int y2, bool selected,
                        bool enabled)
{
    if (y2 < y1)
        std::swap(y1, y2);
    TColor frame = clBlack;
    TColor face = clWhite;
    int frameWidth = 1;
    // Selection is tested first, so a sample both selected and disabled keeps the red frame and
    // white face while its line still turns grey.
    if (selected) {
        frame = clRed;
        frameWidth = 5;
    } else if (!enabled) {
        frame = clSilver;
        face = clBtnFace;
    }
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = ToQColor(frame);
    canvas.Pen.Width = frameWidth;
    canvas.SetSolidBrush(ToQColor(face));
    canvas.Rectangle(x1, y1, x2, y2);

    TldPen pen;
    pen.MakePen(line.Style, enabled ? line.Color : clGray, line.Width, line.WavAmp);
    const int y = y1 + (y2 - y1) / 2;
    // Both ends stop short of the frame: with a 5-pixel frame, x from 0 to 100 gives a line from 5
    // to 95.
    DrawWavyPenLine(x1 + frameWidth, y, x2 - frameWidth, y, canvas, pen);
}

void DrawLineTypeImage(QImage &image, const LType &line)
{
    if (image.isNull())
        return;
    QPainter painter(&image);
    TCanvas canvas(painter);
    DrawLineTypeSample(canvas, line, 0, 0, image.width(), image.height(), false, true);
}

} // namespace wm
