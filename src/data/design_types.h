#pragma once
#include <cstdint>

// Enumerations of the log design model that the data set and the drawing
// resources need before the design model exists. Their ordinals are stored in
// files and compared across units, so the order never changes.

namespace wm {

// The kinds of design items (one byte). Each kind's ordinal lives beside its class
// in the design model; here are only the two that name no kind: "no item" (the
// designer's selection tool, an empty legend) and "not set yet".
enum DesignType : std::uint8_t {
    ldNone = 21,
    ldUnknown = 35,
};

// The section of a design page an item lies on; stored as the "LOCID" attribute.
enum TLocId : std::uint8_t { liBody, liHeader1, liHeader2, liFooter1, liFooter2, liHeaderR };

// The options of a text box; a box keeps a set of them.
enum TNoteOptions : std::uint8_t { noAutoSize, noAutoWrap, noClip, noBorder, noOpaque };

// The markers of a curve: square, diamond, circle and triangle, each solid, clear
// or crossed, then a horizontal line.
enum TCurveSymbol : std::uint8_t {
    csSqSolid,
    csDmdSolid,
    csCirSolid,
    csTriSolid,
    csSqClear,
    csDmdClear,
    csCirClear,
    csTriClear,
    csSqCross,
    csDmdCross,
    csCirCross,
    csTriCross,
    csHorzLine,
};

} // namespace wm
