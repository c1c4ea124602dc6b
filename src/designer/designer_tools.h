#pragma once
// The arithmetic of the designer's drawing tools and arrange commands, apart from
// any widget: which item each insert tool makes and how its rubber band behaves,
// the default entity names, the snap grid's dot tile, the keyboard nudge, and the
// positions the align, spacing and side-by-side commands give.
#include "data/design_types.h"
#include "design/ld_controller.h" // TDesignTool
#include "platform/win_types.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace wm {

// How the rubber band of a tool follows the pointer.
enum TBandKind : std::uint8_t {
    bkBox,         // both corners follow the pointer
    bkFreeLine,    // a line from the press point to the pointer
    bkColumn,      // x follows, y fixed from 4 to 200
    bkColumnFree,  // follows both ways while dragging, ends as a 4-to-200 column
    bkVertLine,    // a line at the pointer's x from 4 to 200
    bkHorzLine,    // a line at y 98 from the press x to the pointer's x
};

// The window record of a kind of design item: its insert tool, the button on the
// designer's tool box, its picture and its property dialog. The designer registers
// every kind's record at start-up (designer/ui/designer_kinds.cpp).
struct TToolInfo {
    DesignType Kind;     // the kind the tool inserts, also the tool's id
    const char *Action;  // the action's object name
    const char *Caption;
    const char *Hint;    // empty: none
    bool BodyBar;        // on the "Body" tool bar, else on "Header"
    bool StartsGroup;    // a separator comes before its button
    bool FreeHeight;     // the band follows the pointer vertically and snaps its y
    const char *Prefix;  // of the default entity name; empty: the item gets none
    TBandKind Band;
    const char *Icon;    // the drawing on its button
    bool (*Dialog)(TldBase &item); // nullptr: none
    bool AskOnInsert;    // a new item opens its dialog before it is added
};

// Registers the tools, in the order of their buttons on their bars, replacing the
// tools registered before.
void RegisterTools(std::span<const TToolInfo> tools);
// The registered tools in the order of their buttons.
std::span<const TToolInfo> Tools();
// The record of an insert tool; nullptr for dtSelect and kinds without a tool.
const TToolInfo *ToolInfo(TDesignTool tool);

// The column band y range of the body, in surface pixels, and the horizontal line's y.
inline constexpr int BodyBandTop = 4;
inline constexpr int BodyBandBottom = 200;
inline constexpr int HorzLineY = 98;

// Body tools (those of the "Body" bar) get the cross cursor on the body and
// always end on the body's column band.
bool IsBodyTool(TDesignTool tool);
// Free-height tools follow the pointer vertically and snap their y coordinates.
bool IsFreeHeightTool(TDesignTool tool);

// A snapping of one coordinate; empty: no snapping.
using TSnapFn = std::function<int(int)>;

// The band of a press at p: snapped as the tool asks, a line tool's fixed y set,
// any other tool's y range set to the column band when bodyActive.
TRect PressBand(TDesignTool tool, QPoint p, bool bodyActive, const TSnapFn &snap);
// The band after a drag to p from the band shown.
TRect DragBand(TDesignTool tool, const TRect &band, QPoint p, const TSnapFn &snap);
// The band the item is made on, from the band at the release: a release at the
// press point (click) makes it 2 by 1 inches from its top-left corner; then
// snapped, a line's or body tool's y fixed, ordered (not the free line), and at
// least one inch wide (not for lines and the scale bar).
TRect ReleaseBand(TDesignTool tool, TRect band, bool click, int pixelsPerInch, const TSnapFn &snap);

// The number of a new item's default name: 1 + the items on all surfaces, the
// new one included.
inline int NextEntityNumber(int itemsIncludingNew) { return itemsIncludingNew + 1; }
// The new item's entity name and, for a cross plot, its two curve names (name +
// "_1", "_2"); an empty list for a tool without a prefix.
QStringList DefaultEntityNames(TDesignTool tool, int number);

// The spacing of the dot grid's marks in pixels: MulDiv(g * zoom, ppi, 1000).
int DotGridSpacing(int gridSize, int zoom, int pixelsPerInch);
// The tile of the dot grid, w by h or taller (h is doubled until it exceeds the
// spacing; a height of 0 is not doubled): white with red three-pixel marks at
// every multiple of the spacing. A spacing under 2 pixels gives a white tile
// without marks. tile is reused when it has the size already.
void BuildDotGrid(QImage &tile, int w, int h, int gridSize, int zoom, int pixelsPerInch);

enum TNudgeKey : std::uint8_t { nkLeft, nkUp, nkRight, nkDown };
// The offset one press of an arrow key moves the selection by: one pixel, or
// one grid step with Ctrl, times the zoom; nothing for Up and Down on the body.
std::optional<QPoint> NudgeOffset(TNudgeKey key, bool ctrl, int snapGridSize, int pixelsPerInch, int zoom,
                                  bool bodyActive);

// Edit Item keeps the two newest of a selection: the indices (into the selection
// in selection order) that stay.
std::vector<int> EditItemKeeps(int selectedCount);

// ---- Arrange -----------------------------------------------------------------------------

enum TAlignEdge : std::uint8_t { aeLeft, aeTop, aeRight, aeBottom };

// An item as the arrange commands see it: its control bounds in screen pixels,
// whether it is a text item with its anchor (pixels at zoom 1), and its Location
// (design units).
struct TArrangeBox {
    TRect Bounds;
    bool Text = false;
    QPoint Anchor;
    TRect Location;
};

// Where align edges puts item against the reference: a box's new control
// top-left, or a text's new anchor; nothing when the item stays (text against
// text on the right or bottom).
struct TAlignMove {
    bool Anchor = false; // Point is the anchor, else the control top-left
    QPoint Point;
};
std::optional<TAlignMove> AlignEdges(TAlignEdge edge, const TArrangeBox &reference, const TArrangeBox &item,
                                     int pixelsPerInch);

// The order of the spacing and snap commands: indices sorted by edge, ascending,
// equal edges keeping their order.
std::vector<int> ArrangeOrder(const std::vector<int> &edges);
// The targets of even spacing for the inner items k = 1 .. n - 2 of n items
// between edges c and d: c + Round((d - c) / (n - 1) * k). Empty for fewer than 3.
std::vector<int> EvenSpacingTargets(int c, int d, int n);
// The gap of snap side by side: MulDiv(snapMargin, ppi, 1000) - 2 * grabSize.
int SnapSideGap(int snapMargin, int pixelsPerInch, int grabSize);
// The new edges of the items after the first when they stand side by side: the
// first's edge + extent + gap, then each one's edge + extent + gap. starts and
// extents in the arrange order.
std::vector<int> SnapSideTargets(const std::vector<int> &starts, const std::vector<int> &extents, int gap);

} // namespace wm
