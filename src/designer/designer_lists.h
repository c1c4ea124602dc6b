#pragma once
// The designer's lists apart from any widget: which body items name the data
// tables of a data kind (the names the data editor gives new tables), and the
// order of the item list when it is sorted by a column.
#include "data/data_defs.h"
#include "design/ld_types.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace wm {

class TldController;

// The design kinds whose body items show data of the kind; empty for a kind
// no body item shows (header, notes, texts).
TDesignTypes NameListKinds(TWRData kind);

// A new sorted list, without duplicates, of the names of the body items whose
// kind shows data of the kind; nullptr for a kind no body item shows.
std::unique_ptr<QStringList> GetNameList(const TldController &controller, TWRData kind);

// One row of the item list as the sort sees it: the caption (name) and the
// texts of the other columns (kind, section, left, top, right, bottom).
struct TEntListRow {
    QString Caption;
    QStringList SubItems;
};

// How a column of the item list is sorted: -1 not at all, 0 ascending, 1 descending.
enum TSortTag : int { stUnsorted = -1, stAscending = 0, stDescending = 1 };

// Compares two rows by a column (0 the caption, 1 and 2 texts, 3 to 6 numbers
// in the user's format, a text that is no number counting as -1), reversed for a
// descending tag. A tie on any column but the caption falls to the captions in
// ascending order whatever the direction. Negative, 0 or positive.
int EntListCompare(const TEntListRow &a, const TEntListRow &b, int column, TSortTag tag);

// The tag a column takes when its header is clicked: descending after ascending,
// else ascending.
inline TSortTag NextSortTag(TSortTag current) { return current == stAscending ? stDescending : stAscending; }

} // namespace wm
