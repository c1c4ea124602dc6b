#pragma once
// The compilation of a borehole's lithology: the pattern column, which merges the
// interbeds into the ordered list of lithology intervals and takes an optional
// profile curve, and the description column, which carries each interval's
// keyword and formatted description.
#include "compile/wr_lithology.h"

#include <QString>

#include <vector>

namespace wm {

class TBaseDataList;
class TldDescription;
class TldLithology;
class TWRCompiler;

// One interval of the pattern column while its list is being put together.
struct TListLith {
    TLith Lith;
    QString Key;
    QString Contact;
};

// Whether depth lies between the two ends, ends included, whichever is greater.
bool InInterval(double depth, double top, double base);

// Inserts an interbed into the list: at the front when it lies above the first
// interval, right after the first interval that holds it (and after the
// intervals inside that one that start above the interbed's base), at the end
// when no interval holds it. An interval is never changed or removed, so the
// host stays whole and the interbed, which follows it, is drawn over it. When the
// host is inverted (an earlier unchecked interbed) and the interbed reaches below
// the host's base, the lower part of the host follows the interbed as a record
// of its own with the host's keyword and colour.
void InsertInterbed(std::vector<TListLith> &list, const TListLith &interbed);

// Appends a TWRLithologyPattern made from the item, its lithology table and its
// interbed table (either may be null) to the compiler's log.
void SaveLithologyPattern(TWRCompiler &compiler, const TldLithology &item, TBaseDataList *lithology,
                          TBaseDataList *interbeds);
// Appends a TWRLithologyDescription made from the item and its lithology table
// (or null) to the compiler's log.
void SaveLithologyDescription(TWRCompiler &compiler, const TldDescription &item, TBaseDataList *lithology);

// Registers both builders (ldLith, ldLithDesc) with the compiler.
void RegisterLithologyBuilders();

} // namespace wm
