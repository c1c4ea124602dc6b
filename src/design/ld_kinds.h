#pragma once
// One record per kind of design item: everything the model, the data set and the
// compiler need to know of a kind, in one row of one table (ld_kinds.cpp). A new
// kind takes the next free ordinal beside its class (an inline constexpr
// DesignType in its design header), the count DesignTypeCount (ld_types.h) grows
// by one, and it gets its row; its class, its builder and its window record live
// in files of their own.
#include "data/data_defs.h"
#include "data/design_types.h"
#include "design/ld_types.h"

#include <cstdint>
#include <memory>
#include <span>

namespace wm {

// The kinds the numbering keeps but nothing builds; their ordinals are stored, so
// they never change.
inline constexpr DesignType ldMultiCurve{17};
inline constexpr DesignType ldMultiHist{18};
inline constexpr DesignType ldFilteredFill{25};
inline constexpr DesignType ldInterbed{27};
inline constexpr DesignType ldPChar{30};
inline constexpr DesignType ldUserScale{34};
inline constexpr DesignType ldTextTable{38};
inline constexpr DesignType ldColorTable{41};
inline constexpr DesignType ldTextPanel{42};
inline constexpr DesignType ldEdTextPanel{43};

class TldBase;
class TldBaseList;
class TldController;

// The compiler pass that turns an item of the kind into compiled objects.
enum class TCompilePass : std::uint8_t { cpNone, cpHeader, cpBody };

using TDesignKindFactory = std::unique_ptr<TldBase> (*)(TldBaseList *, TldController *, TLocId);

struct TDesignKind {
    DesignType Id;
    const char *Element;  // the stored tag of the design file; nullptr: the kind has no class
    const char *Name;     // the display name
    const char *Prefix;   // before the item's name in lists of items (trailing blanks belong to it)
    TWRDataSet Reads;     // the data kinds a table of the item's name may have
    TWRDataSet Lists;     // the data kinds whose name lists offer the item's name
    TWRData Template;     // the table a data template makes for the item; wrBase: none
    TCompilePass Pass;
    const char *Compiled; // the compiled class's name; nullptr for kinds of neither pass
    bool LooksUp;         // the body pass looks up the table of the item's name first
    TDesignKindFactory Make; // nullptr: the kind has no class
    bool ShowsData = false;  // a body column that shows data of the borehole
};

// Every kind, in the order of its ordinal.
std::span<const TDesignKind> DesignKinds();
// The record of a kind; nullptr for ordinals beyond the numbering.
const TDesignKind *DesignKindOf(DesignType kind);

// The data kinds a table of an item of the kind may have; empty for kinds that read none.
TWRDataSet DesignDataKinds(DesignType kind);

// The kinds whose records say they show data of the borehole.
extern const TDesignTypes DataColumnTypes;

} // namespace wm
