#pragma once
#include <QtGlobal>

namespace wm {

// What a number that cannot be read stands for wherever a missing number must still
// compare and sort: far below every depth or value a borehole holds.
inline constexpr double MissingValue = -1.7e308;

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 Round(double value);
// Round to a 32-bit integer for numbers read from files: halves to even, values
// beyond the range (infinities included) stop at its ends, not-a-number gives 0.
qint32 RoundToInt32(double value);
// a * b / c with a 64-bit intermediate, rounded half away from zero; 0 when c is 0.
qint32 MulDiv(qint32 a, qint32 b, qint32 c);

} // namespace wm
