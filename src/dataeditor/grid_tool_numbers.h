#pragma once
// Numbers as the row and column tools read and write grid cells: the user's
// locale, as typed, no thousands separators.
#include <QString>

namespace wm {

// True when the cell holds a number; value is the number, else MissingValue.
bool ToolNumber(const QString &text, double &value);
// The cell read as a number; MissingValue when it is not one.
double ToolNumberOr(const QString &text);
// "%.*f" with decimals in the user's locale.
QString ToolNumberText(double value, int decimals);

} // namespace wm
