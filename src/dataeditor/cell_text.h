#pragma once
// The text forms of data cells in the editor's grids, in the user's locale: what a
// loader writes into a cell and how it reads the cell back.
#include "data/data_defs.h"

#include <QLatin1StringView>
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
// ---- Packed cells (data/cell_forms.h) ----
// The text NumberCellText gives the cell of a packed column at index holding
// number, made from the number and its form (the forms null: every cell
// imported), into text.
class TCellForms;
void PackedCellText(const TCellForms *forms, size_t index, double number, QString &text);
// The number and form of a cell's text where a form gives back the cell CellNumber
// reads (its kind, decimals and number): true. False for any other text, empty
// text included, which only CellNumber reads. Reads the text where it lies.
bool CellTextForm(QLatin1StringView text, double &number, quint8 &code);
// True, with its number, for a text that is exactly the shortest form of a number
// in the user's locale, as an imported cell shows; false where it is not or
// where only the text made from CellNumber's cell can tell.
bool ShortestCellText(QLatin1StringView text, double &number);

// The number of a cell's text as CellNumber reads it (TFloatValue::ReadNumber:
// the user's locale with its thousands separators, else US notation), as the
// page's save, its sort and every tool read a cell: true, with the number; false,
// value MissingValue, for any other text, the empty one included.
bool ReadCellNumber(QStringView text, double &value);
// A key cell (a depth) as ReadCellNumber reads it; MissingValue when it is not one.
double CellKey(const QString &text);
// A date cell: the user's date and time, the date alone at midnight.
QString DateCellText(double daySerial);
// A date cell read back as a day serial; 0 (no date) when it is not a date.
double CellDate(const QString &text);

} // namespace wm
