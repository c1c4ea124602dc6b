#pragma once
// The arithmetic of the pattern designer and its options dialog, apart from any
// window: where a mouse point lands in pattern space, snapping, where pasted
// graphics go, the size rows of the options dialog, the preview's tiles and the
// arrow-key nudges.
#include "platform/win_types.h"

#include <QPoint>
#include <QSize>

namespace wm {

// The design area's 5-pixel inset on the left and at the bottom.
inline constexpr int kDesignAreaInset = 5;

// A mouse point on a design area of W by H pixels in pattern units (Y upwards).
QPoint DesignPointToPattern(QPoint mouse, int W, int H);
// The screen point of a pattern point on the same area.
QPoint PatternPointToDesign(QPoint pattern, int W, int H);
// The nearest multiple of 100 (halves to the even multiple).
int SnapToGrid(int value);
QPoint SnapToGrid(QPoint value);

// The rectangle a circle or rectangle tool draws between press and release:
// normalised (Left/Bottom the minima, Right/Top the maxima), 10 units larger on
// every side when it has no width or no height.
TRect DrawnShapeBounds(QPoint press, QPoint release);

// The offsets of pasted graphics. Each paste moves the new graphic by the offset;
// one that would then reach beyond the design square lands 100 units right of
// where it was copied instead and the rest of that paste follow with (100, 0).
// After a paste both offsets grow by 100.
struct TPasteOffsets {
    int X = 100;
    int Y = 100;
    // The move of one pasted graphic with these bounds (pattern units, Top the
    // largest Y); may change the offsets for the graphics after it.
    QPoint PlaceGraphic(const TRect &bounds);
    // After every paste, whatever it held.
    void Advance()
    {
        X += 100;
        Y += 100;
    }
};

// The options dialog's "Size:" of a circle or rectangle: its two vertices'
// differences in hundreds of units.
struct TShapeSize {
    double Width = 0;
    double Height = 0;
};
TShapeSize ShapeSizeOf(QPoint v0, QPoint v1);
// The vertices a new size gives: the centre kept (integer halves), half sizes
// rounded with halves to even.
void ResizeShapeAroundCentre(QPoint &v0, QPoint &v1, double width, double height);

// The preview's tile for a pattern of this extent at the "Size:" value (rounded,
// halves to even): the extent times the size over 16, in pixels.
QSize PreviewTileSize(QPoint extent, double size);

// The selection's move for an arrow key: 10 units, 50 with Ctrl, 100 with Alt;
// (0, 0) for any other key. key is a Qt::Key.
QPoint NudgeDelta(int key, bool ctrl, bool alt);

} // namespace wm
