#pragma once
// Numbers as the row and column tools write grid cells: the user's locale, a
// fixed count of decimals, no thousands separators. A cell is read as every road
// reads it, with ReadCellNumber (cell_text.h).
#include <QString>

namespace wm {

// "%.*f" with decimals in the user's locale.
QString ToolNumberText(double value, int decimals);

} // namespace wm
