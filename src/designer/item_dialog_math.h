#pragma once
// The small conversions the body line, scale bar and picture dialogs make between
// what an item stores and what their controls show, kept apart from the forms so
// they can be checked on their own.
#include "platform/win_types.h"

#include <QChar>
#include <QString>

namespace wm {

// Which side of the scale bar's axis a set of ticks reaches.
enum class TTickSide { Left, Both, Right };

// Tick ends as the dialog shows them: a side and one size in display units.
struct TTickShown {
    TTickSide Side = TTickSide::Right;
    double Size = 0.0;
};

// Tick ends as stored: hundredths of an inch, left negative, right positive.
struct TTickEnds {
    double Left = 0.0;
    double Right = 0.0;
};

// Both when the ticks reach across the axis (size: half their span), Left when
// they start left of it, else Right; convF is the display unit per inch.
TTickShown ShowTickEnds(const TTickEnds &ends, double convF);
TTickEnds StoreTickEnds(const TTickShown &shown, double convF);

// The label angle choices in the order of the dialog's radio buttons.
enum class TLabelTurn { Horizontal, Up, Down };
// 1 or more reads upward, below 0 downward, 0 level.
TLabelTurn LabelTurnOf(int lblAngle);
int LabelAngleOf(TLabelTurn turn);

// The scale bar's axis (screen pixels at zoom 1) in display units and back, to the
// nearest pixel; ppi is the screen's pixels per inch.
double XposToDisplay(int xpos, double convF, int ppi);
int DisplayToXpos(double shown, double convF, int ppi);

// The decimals an increment typed as text asks for: the digits after the first
// decimal separator, without trailing zeros ("0.25" 2, "0.50" 1, "10" 0).
int TypedDecimals(const QString &text, QChar separator);

// The bottom that keeps a picture's proportions over the width right - left at
// top, width over height being aspect (halves to even); bottom unchanged when the
// aspect is not a positive number.
int KeptPictureBottom(int left, int top, int right, int bottom, double aspect);

// Where a pattern legend row's sample goes in its grid cell: the cell less one
// pixel all round, cut to percent of that width when the row's width is used and
// the percent is at most 100 (a wider one fills the cell).
TRect PatternSampleRect(const TRect &cell, bool useWidth, int percent);

} // namespace wm
