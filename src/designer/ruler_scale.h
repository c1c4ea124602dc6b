#pragma once
// The arithmetic of the designer's rulers, apart from any widget: how far apart
// the ticks stand for a measure and a scale, which of them are long and labelled,
// where each tick and label goes for the four directions a ruler can face, and
// where its shaded margins lie. Labels are written on a clear ground, so the
// margin colour shows through them wherever they stand. The ruler widgets
// (designer/ui/sm_ruler.h) only paint what these answer.
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

namespace wm {

// Where a ruler sits and the edge its ticks start from.
enum TSMDirection : std::uint8_t { smdHorizontalDown, smdHorizontalUp, smdVerticalLeft, smdVerticalRight };
enum TSMMeasure : std::uint8_t { smmCentimetre, smmInch, smmPixels };

inline bool IsHorizontal(TSMDirection d) { return d == smdHorizontalDown || d == smdHorizontalUp; }

// The spacing of a ruler's ticks in ruler pixels, how many ticks make one
// labelled unit, and how much the label grows from one labelled tick to the next.
struct TTickScale {
    double Step = 0;
    int TicksPerLabel = 1;
    int LabelIncrement = 1;
    // Also a long tick halfway through each labelled unit (the half inch).
    bool LongHalfway = false;
};

// The plain ruler: its steps truncated to whole pixels at ppi pixels per inch.
TTickScale RulerTickScale(TSMMeasure measure, int ppi);
// The scaled ruler, whose ruler pixels per screen pixel are 1 / scaler: its steps
// are not rounded. A scaler that is no number above 0 gives a step of 0.
TTickScale ScaledRulerTickScale(TSMMeasure measure, int ppi, double scaler);

// One tick of the walk along a ruler.
struct TRulerTick {
    double Pos = 0;   // along the ruler, in ruler pixels (not rounded)
    bool Long = false;
    long long Label = 0; // the number written at the tick; 0: none (the origin has none)
};

// The ticks from start (the scale's origin) on, while they lie before stop.
// Ticks wholly before from are left out, their labels counted all the same, so a
// scale scrolled far to the left costs only what shows. A step below one pixel
// (more ticks than pixels) or one that is no number gives no ticks.
std::vector<TRulerTick> RulerTicks(const TTickScale &scale, double start, double stop, double from = 0);

// The pixel position of a tick on the ruler (to the nearest pixel).
int TickPixel(double pos);

// The pixels a tick covers on a ruler of the given size, facing direction, with th
// the text height and tw the width of "999" in the ruler's font: a one-pixel
// column for the horizontal directions, a one-pixel row for the vertical ones.
QRect TickRect(TSMDirection direction, int pos, bool isLong, QSize ruler, int th, int tw);
// Where a label goes: for the horizontal directions the centre of its top edge,
// for the vertical ones the middle of its left edge (its left edge at x = 0 or
// width - tw).
QPoint LabelAnchor(TSMDirection direction, int pos, QSize ruler, int th, int tw);

// The shaded margins along a ruler of the given length (width or height): the
// start margin from offsetStart over marginStart pixels, the end margin ending
// offsetEnd before the far end. On a scaled ruler every distance is divided by
// scaler and rounded. Empty spans for margins of 0 or less.
struct TMarginSpans {
    int StartFrom = 0, StartTo = 0; // [from, to)
    int EndFrom = 0, EndTo = 0;
};
TMarginSpans MarginSpans(int length, int offsetStart, int marginStart, int marginEnd, int offsetEnd,
                         double scaler = 1.0);

} // namespace wm
