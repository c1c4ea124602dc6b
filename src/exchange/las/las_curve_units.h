#pragma once
// The unit of each curve a LAS import brought in. The data file keeps no unit with
// a table, so the units are header texts of the data set: the Edit Text group
// "Curve Units", one row per curve table (field name = the table's name, text =
// its unit) and a row "Depth" for the depth column. They travel with the data set
// through the editor and the data file, and the LAS export proposes them again.
#include "data/header_texts.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace wm {

class TEditData;
class TEditList;
class TWRDataModule;

// The row that holds the unit of the depth column.
inline constexpr const char *LASDepthUnitName = "Depth";

// Whether any of the units is not blank.
bool AnyCurveUnit(const std::vector<std::pair<QString, QString>> &units);
// Sets the unit rows of the named tables in the data set's Edit Text list (a row of
// that name in the group takes the new unit, else one is appended); blank units
// are passed over.
void StoreCurveUnits(TEditList &list, const std::vector<std::pair<QString, QString>> &units);
// The units of the data set by table name as the data set compares names
// (FoldedAZ); the first row of a name wins.
QHash<QString, QString> CurveUnits(const TWRDataModule &data);

} // namespace wm
