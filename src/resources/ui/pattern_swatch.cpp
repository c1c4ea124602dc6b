/*
 * Draws one pattern fill onto a fresh white image through the canvas wrapper, taking the shared
 * library when the caller passes none.
 */
#include "resources/ui/pattern_swatch.h"

#include "foundation/exceptions.h"
#include "platform/canvas.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"

#include <QPainter>

namespace wm {

QImage PatternSwatch(const Pattern_Rec &fill, QSize size, bool border, bool clip, const TPatternList *library)
{
    // An empty size is raised to one pixel, since QPainter cannot paint on a null image: 0 by 20
    // becomes 1 by 20.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    try {
        const TPatternList &patterns = library ? *library : GetSystemPatternList();
        QPainter painter(&image);
        TCanvas canvas(painter);
        patterns.Draw_Pattern(canvas, fill, TRect{0, 0, image.width(), image.height()}, border, clip, ReferencePPI,
                              ReferencePPI);
    } catch (const Exception &) {
        // The library's own error is shown where the dialog is opened.
    }
    return image;
}

} // namespace wm
