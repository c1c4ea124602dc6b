#pragma once
// The legends of the page headers and footers of a compiled log: the scale
// legend of one body column, rows of pattern swatches or symbols with their
// captions, and a column heading of up to three lines. They are header objects
// (wr_header.h): placed on the page by their section, shared by drawings on
// several threads, so drawing keeps nothing in the object.
#include "compile/wr_header.h"
#include "data/design_types.h"
#include "design/ld_types.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace wm {

class TWRProperties;

// The heading of one body column: two titles, the scale's end values and,
// with Graphic, a sample of the column's line, markers or bar fill.
class TWRLegend : public TWRHeaderRectangle {
public:
    TWRLegend();
    QString ClassName() const override { return QStringLiteral("TWRLegend"); }
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    // The sample's line style, markers and bar fill are not written: a reloaded
    // legend draws a curve sample as a plain line.
    // A colour table longer than the stream fails the object before anything
    // of its size is made.
    void DescribeProperties(TWRProperties &properties) override;

    // The described column's kind: a bar graph draws a bar sample, any other a
    // curve sample.
    DesignType PType = ldNone;
    bool MinLeft = false; // the minimum stands at the left
    double min = 0.0;
    double max = 0.0;
    TColor MinColor = 0; // the ends of a colour ramp
    TColor MaxColor = 0;
    bool Border = false; // a black frame
    QString Title1;
    QString Title2;
    int Decimals = 0; // of the end values
    TCanvasFont Font1; // Title1
    TCanvasFont Font2; // Title2
    TCanvasFont FontMM; // the end values
    bool Graphic = false; // a sample row below the values
    // The curve's markers: drawn for the styles that have them; PlotSymbol is
    // only carried.
    bool PlotSymbol = false;
    TCurveSymbol Symbol = csSqSolid;
    TColor SymbolColor = 0;
    quint8 SymbolSize = 0; // percent of the legend's width
    TldPen Pen2; // carried
    TBrushStyle BarBrushStyle = bsSolid;
    TColor BarBrushColor = 0;
    // The curve's style: a line for 0, 1, 3, 4 and 5, markers for 1, 2 and 5.
    quint8 Style = 0;
    TColorStyle ColorStyle = csSingle;
    // csTable: one 32-bit little-endian colour after the other.
    QByteArray ColorTable;

private:
    // The bar fill in the box: a ramp, the table's colours side by side, or the
    // bar brush.
    void drawBarSample(TWRDraw &draw, const TRect &box) const;
    // The line from xl to xr at row y and the markers across R.
    void drawCurveSample(TWRDraw &draw, const TRect &R, int xl, int xr, int y) const;
};

// What the pattern and the symbol legend share: a frame, a title and rows of
// items of one swatch and one caption, Columns to a row. The sample line is
// the inherited pen's colour, the fill its brush colour.
class TWRTableLegend : public TWRHeaderRectangle {
public:
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    // The shared tags, up to the colours.
    void DescribeProperties(TWRProperties &properties) override;

    bool Frame = false; // in the pen's colour
    QString Title;
    TCanvasFont TitleFont;
    TRect Margins; // thousandths of an inch, inwards from each side
    TCanvasFont LegFont; // the captions
    // Items to a row; a value below 1 lays the items out one to a row.
    int Columns = 1;
    int ColumnMargin = 0; // thousandths of an inch
    int RowHeight = 0;
    int RowMargin = 0;

protected:
    virtual int itemCount() const = 0;
    virtual QString itemCaption(int index) const = 0;
    // The first cell of a row, from the item area's left edge, the row's top,
    // the swatch width and the row height. Captions follow the cell's right edge.
    virtual TRect firstCell(int areaLeft, int top, int swatchWidth, int rowHeight) const = 0;
    // The swatch of item index in its cell; rowFirst is the first item of its row.
    virtual void drawItem(TWRDraw &draw, int index, int rowFirst, const TRect &cell) const = 0;
};

// Pattern swatches with their captions.
class TWRPatternLegend : public TWRTableLegend {
public:
    TWRPatternLegend();
    QString ClassName() const override { return QStringLiteral("TWRPatternLegend"); }
    // More widths than entries read before them fail the object.
    void DescribeProperties(TWRProperties &properties) override;

    QList<TPatLegend> Table;
    // Swatches as wide as their entries' Percent of the cell; every swatch of a
    // row takes the width of the row's first entry, and captions keep their place.
    bool UseWidth = false;

protected:
    int itemCount() const override { return int(Table.size()); }
    QString itemCaption(int index) const override { return Table.at(index).Caption; }
    TRect firstCell(int areaLeft, int top, int swatchWidth, int rowHeight) const override;
    void drawItem(TWRDraw &draw, int index, int rowFirst, const TRect &cell) const override;
};

// Symbols with their captions.
class TWRSymbolLegend : public TWRTableLegend {
public:
    TWRSymbolLegend();
    QString ClassName() const override { return QStringLiteral("TWRSymbolLegend"); }
    void DescribeProperties(TWRProperties &properties) override;

    QList<TSymLegend> Table;

protected:
    int itemCount() const override { return int(Table.size()); }
    QString itemCaption(int index) const override { return Table.at(index).Caption; }
    TRect firstCell(int areaLeft, int top, int swatchWidth, int rowHeight) const override;
    void drawItem(TWRDraw &draw, int index, int rowFirst, const TRect &cell) const override;
};

// A column heading of one to three lines, horizontal or turned, over the
// inherited brush.
class TWRColumnLegend : public TWRHeaderRectangle {
public:
    TWRColumnLegend();
    QString ClassName() const override { return QStringLiteral("TWRColumnLegend"); }
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    // FillBG, FillColor and Border are not written: a reloaded legend has no
    // frame.
    void DescribeProperties(TWRProperties &properties) override;

    TCanvasFont Font;
    bool FillBG = false; // carried; the fill follows the brush
    TColor FillColor = 0x00FFFFFF;
    QString Title;
    QString Title2;
    QString Title3;
    // 0 horizontal, 1 turned to read downwards, any other value upwards.
    int Orientation = 0;
    bool Border = false; // in the inherited pen
};

} // namespace wm
