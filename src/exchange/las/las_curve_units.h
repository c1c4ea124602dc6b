#pragma once
// The unit of each curve a LAS import brought in. The data file keeps no unit with
// a table, so the units are header texts of the data set: the Edit Text group
// "Curve Units", one row per curve table (field name = the table's name, text =
// its unit) and a row "Depth" for the depth column. They travel with the data set
// through the editor and the data file, and the LAS export proposes them again.
#include "data/header_texts.h"
#include "foundation/folded_name_index.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <vector>

namespace wm {

class TEditData;
class TEditList;
class TWRDataModule;

// The row that holds the unit of the depth column.
inline constexpr const char *LASDepthUnitName = "Depth";

// Sets the unit rows of named tables in the data set's Edit Text list, one table
// at a time: a row of that name in the group takes the new unit, else one is
// appended; blank units are passed over. The rows are found by a hash of their
// folded names, not a copy of each name, so 100,000 curves add little beside
// their rows.
class TCurveUnitRows {
public:
    explicit TCurveUnitRows(TEditList &list);
    // Room for that many more rows, made at once.
    void Reserve(qsizetype more) { fMore = more; }
    void Store(const QString &name, const QString &unit);

private:
    // The place of the first unit row of the name; -1 for none.
    int find(QStringView name) const;
    // Keeps the row under its name unless an earlier row has it.
    void insert(QStringView name, int row);
    QStringView nameAt(int row) const;

    TEditList &fList;
    TFoldedNameIndex fRows;
    // Rows reserved and not yet made room for in the list, which may have none.
    qsizetype fMore = 0;
    // One group text for all the rows: a file of 100,000 curves adds as many.
    const QString fGroup;
};

// The units of the data set's curves by table name as the data set compares
// names (SameTextAZ); the first row of a name wins. The rows are read where they
// lie, found by a hash of their folded names: 100,000 curves cost 16 bytes each
// here, not a folded name and a unit text each. Valid while the data set's
// header texts are unchanged.
class TCurveUnits {
public:
    explicit TCurveUnits(const TWRDataModule &data);

    // The unit of that name, trimmed; empty when there is none. Equal units come
    // back as one shared text, so a proposal per curve holds no copy of its own.
    QString value(QStringView name) const;

private:
    struct TEntry {
        quint32 Hash;
        quint32 Table;  // in fTables
        quint32 Row;
    };
    QStringView nameOf(const TEntry &entry) const;
    QStringView unitOf(const TEntry &entry) const;

    std::vector<const TEditList *> fTables;
    std::vector<TEntry> fEntries;  // by hash, rows of one hash in data set order
    mutable QSet<QString> fShared;
};

TCurveUnits CurveUnits(const TWRDataModule &data);

} // namespace wm
