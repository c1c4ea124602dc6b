#pragma once
// The text of a workbook cell, for the readers that hand cells on as text (the
// table import's Excel blocks, the worksheet loaders' text fields). Callers that
// can take numbers and dates typed use the cell itself, never this text.
#include "platform/format_settings.h"
#include "platform/xlsx_cell.h"

#include <QString>

namespace wm {

// A number in general form: up to 15 significant digits, as a spreadsheet shows
// it (a computed 0.30000000000000004 reads "0.3"), the settings' decimal
// separator, no thousands separators, an exponent ("1E-07") for very small and
// very large magnitudes. A date-time as the short date, then the long time when
// the time of day is not 0. A Boolean "True" or "False"; text as stored; an error
// as its error text ("#N/A"); an empty cell "".
QString XlsxCellText(const TXlsxCell &cell, const TFormatSettings &settings);

} // namespace wm
