#pragma once
// Framed samples of a line style, as the line pickers, the property dialogs and the
// line cells of the data grids show them.
#include "foundation/dn_records.h"
#include "platform/canvas.h"

class QImage;

namespace wm {

// A framed sample of the line inside (x1, y1) - (x2, y2), right and bottom edges
// left out: a red 5-pixel frame on white when selected, else a black 1-pixel frame
// on white when enabled, else a silver frame on the button face. The line runs
// through the middle, inside the frame, in its style, width and colour (grey when
// not enabled), wavy when it has a wave amplitude. The two Y values may come in
// either order.
void DrawLineTypeSample(TCanvas &canvas, const LType &line, int x1, int y1, int x2, int y2, bool selected,
                        bool enabled);
// The sample over the whole image, enabled and not selected. A null image is left
// alone.
void DrawLineTypeImage(QImage &image, const LType &line);

} // namespace wm
