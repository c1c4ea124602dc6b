#pragma once
// The grid and scale-label settings of a log's value columns: the grid across a
// curve column, the depth grid of a column and the scale labels of a curve column.
// Each stores itself as one XML element and draws itself into a rectangle.
//
// Numbers in the elements are written in the invariant notation with 9 decimals
// and thousands separators ("10.0", "1,000.0"); a number that cannot be read is
// taken as -1.7e308. Integers and Booleans that cannot be read raise EConvertError.
#include "platform/canvas.h"
#include "platform/win_types.h"
#include "platform/xml_tree.h"
#include "resources/xml_props.h"

#include <QString>
#include <QVector>

namespace wm {

// log10 of 1 to 10, computed in single precision and widened.
extern const double Log10Table[10];

// The grid across a curve column: lines along the depth axis at fractions of the
// value range, on a linear or a logarithmic scale.
class THorzGrid {
public:
    THorzGrid();

    int min = 10; // minor divisions of the width (linear scale)
    int maj = 5; // major divisions
    TldPen majPen;
    TldPen minPen;
    bool linear = true;
    bool plotted = false;

    // Divisions, the pens' style, colour and width (the wave amplitude stays), and
    // the switches.
    void CopyFrom(const THorzGrid &other);
    // A new child "HORZGRID" of node.
    void SaveToXML(TXmlNode node) const;
    // node is the "HORZGRID" element; missing children leave their fields as they are.
    void LoadFromXML(const TXmlNode &node);
    // Nothing unless plotted. Pen widths are scaled from the screen to the canvas's
    // vertical resolution. A logarithmic scale takes a minV of 0 or less as 0.1 and
    // draws nothing for a maxV of 0 or less.
    void DrawGrid(const TRect &rect, TCanvas &canvas, double minV, double maxV, bool lft2Rt) const;
};

// The depth grid of a column, as its design preview shows it.
class TVertGrid {
public:
    TVertGrid();

    double min = 10.0; // minor depth step
    double maj = 50.0; // major depth step
    TldPen majPen;
    TldPen minPen;
    bool plotted = false;
    bool UseDepth = true;

    void CopyFrom(const TVertGrid &other);
    // A new child "VERTGRID" of node.
    void SaveToXML(TXmlNode node) const;
    void LoadFromXML(const TXmlNode &node);
    // Nothing unless plotted; pen widths as stored.
    void DrawGrid(const TRect &rect, TCanvas &canvas) const;
};

// One label of a legend row: its text and the x the text is drawn at.
struct TLegendLabel {
    int X = 0;
    QString Text;
};

// The most labels across a legend line that a design or a compiled log is read
// with: labels closer than a pixel cannot be told apart, and no column is drawn
// this many pixels wide (a 54 in page at 1,200 dpi).
inline constexpr int MaxLegendLabels = 65535;

// The scale labels of a curve column.
class TCurveLegend {
public:
    // The font starts as the last used font; the last used font is left as it is.
    TCurveLegend();

    bool enabled = false;
    double depth_interval = 100.0; // depth between repeated legends
    int labels = 5; // labels across the column, at most MaxLegendLabels when read
    TCanvasFont font;
    int angle = 0; // 0 horizontal; any other value draws the labels rotated
    bool Transparency = false;
    int decimals = 0;
    bool on_change = true; // also shown where the curve's scale changes
    double offset = 5.0; // depth of the first legend

    void CopyFrom(const TCurveLegend &other);
    // A new child "LEGEND" of node.
    void SaveToXML(TXmlNode node) const;
    void LoadFromXML(const TXmlNode &node);

    // The labels of one row in drawing order, measured in the legend's font at the
    // canvas's resolution (the canvas is left as it was). Fewer than two labels (one label asked for, or a
    // logarithmic range of less than half a decade) give the first label alone; a
    // logarithmic range with a bound of 0 or less gives none.
    QVector<TLegendLabel> LegendLabels(TCanvas &canvas, const TRect &rect, double maxV, double minV,
                                       bool linear, bool lft2rt) const;
    // One row of labels at the vertical middle of rect (the top of the text there).
    // The canvas keeps the legend's font; its brush and text alignment are put back.
    void DrawLegend(TCanvas &canvas, const TRect &rect, double maxV, double minV, bool linear,
                    bool lft2rt) const;
};

} // namespace wm
