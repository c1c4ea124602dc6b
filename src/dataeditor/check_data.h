#pragma once
// "Check Data against LogDesign": what a borehole's data set and the data set a
// design asks for (its data template) hold that the other does not.
#include <QStringList>

namespace wm {

class TWRDataModule;

// The report's lines: a section of what the data holds and the design does not,
// an empty line, and a section of the reverse, each under a ruled title and
// " -- none --" when nothing differs. A line names an entry of an Edit Note or
// Edit Text table, or a whole table of another kind, with the kind's name. A
// Point Data table and an Edit Text entry of the same name stand in for each
// other, as do an Interval Data and an Interval Text table.
QStringList CheckDataReport(const TWRDataModule &data, const TWRDataModule &design);

} // namespace wm
