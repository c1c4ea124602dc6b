#pragma once
#include <cstdint>

// Enumerations of the log design model that the data set and the drawing
// resources need before the design model exists. Their ordinals are stored in
// files and compared across units, so the order never changes.

namespace wm {

// The kinds of design items (one byte).
enum DesignType : std::uint8_t {
    ldStatText = 0,
    ldEdText = 1,
    ldHeadLine = 2,
    ldHeadRect = 3,
    ldHeadPict = 4,
    ldLith = 5,
    ldLithDesc = 6,
    ldScaleBar = 7,
    ldCurve = 8,
    ldHistogram = 9,
    ldFillCol = 10,
    ldTextCol = 11,
    ldPatPerc = 12,
    ldSymCol = 13,
    ldBodyLine = 14,
    ldBMPCol = 15,
    ldWellCol = 16,
    ldMultiCurve = 17,
    ldMultiHist = 18,
    ldHdrSym = 19,
    ldHdrPat = 20,
    ldNone = 21,
    ldHistValues = 22,
    ldVertText = 23,
    ldCrossFill = 24,
    ldFilteredFill = 25,
    ldHorzLine = 26,
    ldInterbed = 27,
    ldNote = 28,
    ldStaticNote = 29,
    ldPChar = 30,
    ldHLegend = 31,
    ldTadpole = 32,
    ldIntervalText = 33,
    ldUserScale = 34,
    ldUnknown = 35,
    ldPatLegend = 36,
    ldSymLegend = 37,
    ldTextTable = 38,
    ldAquifer = 39,
    ldFracture = 40,
    ldColorTable = 41,
    ldTextPanel = 42,
    ldEdTextPanel = 43,
    ldOutline = 44,
    ldColLegend = 45,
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
