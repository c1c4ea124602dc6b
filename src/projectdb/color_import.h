#pragma once
// Copies a colour fill table of the project database into a colour table of a
// data set. The project table is read whole first; only a complete read changes
// the target, so a failure leaves the user's colour table as it was.
#include "data/data_defs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace wm {

class TBaseDataList;
class TDataSetChange;
class TDbConnection;
class TWRDataModule;

// One range of a colour fill table: an empty bound stays empty.
struct TColorRange {
    QVariant MinValue;
    QVariant MaxValue;
    QVariant Color;
};

// The rows of the project's colour fill table name, in its index order. Raises
// the table's error (a missing table, a name that cannot be registered).
QList<TColorRange> ReadProjectColorTable(TDbConnection &conn, const QString &name);

// name when no colour table of the data set other than target has it (letters A
// to Z folded), else the first free name + " (1)", " (2)" ...
QString FreeColorTableName(const TWRDataModule &dataSet, const TBaseDataList *target, const QString &name);

// Puts the ranges into target: with clear its rows are replaced and it takes the
// project table's name (made free as above), else they are appended. The rows
// replaced are emptied through change when one is given, which can give them back.
// A bound the project holds as text that is no number is left empty, and a range
// whose colour is no number is left out; the result names each of them ("row 2:
// Minimum "x1" is not a number; it is left empty"), rows counted from 1.
QStringList ApplyColorRanges(TWRDataModule &dataSet, TBaseDataList &target, const QString &projectTable,
                             const QList<TColorRange> &ranges, bool clear, TDataSetChange *change = nullptr);

// Both: the read, then the change, and what the change left out. On an error in
// the read target is untouched.
QStringList ImportProjectColorTable(TDbConnection &conn, const QString &projectTable, TWRDataModule &dataSet,
                                    TBaseDataList &target, bool clear, TDataSetChange *change = nullptr);

} // namespace wm
