#pragma once
// The text forms of data cells in the editor's grids, in the user's locale: what a
// loader writes into a cell and how it reads the cell back.
#include "data/data_defs.h"

#include <QString>

namespace wm {

// A number cell's text: the shortest number, or a typed number with its decimals
// and thousands separators; empty for an empty or below-detection cell.
QString NumberCellText(const TFloatValue &value);
// The same into text, reusing its room.
void NumberCellText(const TFloatValue &value, QString &text);
// The cell read back as typed: a number of the user's locale (or US notation), a
// text, or empty.
TFloatValue CellNumber(const QString &text);
// A key cell (a depth) as a number of the user's locale; MissingValue when it is
// not one.
double CellKey(const QString &text);
// A date cell: the user's date and time, the date alone at midnight.
QString DateCellText(double daySerial);
// A date cell read back as a day serial; 0 (no date) when it is not a date.
double CellDate(const QString &text);

} // namespace wm
