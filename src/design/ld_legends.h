#pragma once
// The legends of the title page, page headers and page footers.
//
// A legend (TldLegend, "HEADER_LEGEND") explains the scale of one curve, bar graph
// or cross-plot column: up to two titles, the column's left and right values and a
// sample of its line, markers or bar fill. A column legend (TldColumnLegend,
// "HEADER_COL_LEGEND") is the heading of one body column in up to three lines,
// level or turned by a quarter turn. Both name their column in EntName; while
// Linked, their box takes the column's left and right edges whenever they paint on
// their own section surface. A design read without a designer has no surfaces, so
// it keeps the boxes as stored, which is what the compiler reads.
//
// A pattern legend (TldPatternLegend, "HEADER_PAT_LEGEND") and a symbol legend
// (TldSymbolLegend, "HEADER_SYM_LEGEND") are a title over a table of rows, each a
// pattern box or a library symbol with its caption, laid out in entry columns.
#include "design/ld_base.h"
#include "design/ld_header_shapes.h" // TldHeaderBox
#include "resources/xml_props.h"

#include <QString>

#include <memory>
#include <vector>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldHLegend{31};
inline constexpr DesignType ldPatLegend{36};
inline constexpr DesignType ldSymLegend{37};
inline constexpr DesignType ldColLegend{45};

class TColumnChildren;
class TSymbolList;

// ---- Legend ("HEADER_LEGEND") ------------------------------------------------------------

class TldLegend : public TldKind<TldLegend, TldHeaderBox, ldHLegend> {
public:
    // Three fonts, each the settings' last used font; a border, one decimal, the
    // sample drawn, linked, a yellow fill colour without fill.
    TldLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // "Legend" and the base hint.
    QString BuildHint() override;
    // Titles, the linked column's left and right values, and its sample.
    void Draw(TCanvas &ACanvas, const TRect &R) override;
    // The item's font and the three fonts of the legend.
    void ChangeFonts(const QString &AName, int ASize, TColor AColor, TFontStyles AStyle) override;

    bool Border = true;
    QString Title1;
    QString Title2;
    int Decimals = 1; // of the left and right values
    TCanvasFont Font1;  // primary title
    TCanvasFont Font2;  // secondary title
    TCanvasFont FontMM; // left and right values
    bool Graphic = true; // draw the column's sample
    bool Linked = true;  // follow the column's edges

protected:
    void DescribeChildren(TColumnChildren &children) override;
};

// ---- Pattern and symbol legends ----------------------------------------------------------------

// What the two table legends share: the frame, margins, title and the layout of
// rows in entry columns. Each kind supplies its rows and draws one entry.
class TldTableLegend : public TldBase {
public:
    // The settings' last used font for the captions and a copy of it for the title;
    // framed, one entry column, margins of 0.1 in, rows 0.25 in high.
    TldTableLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID, const QString &title);

    // The frame and fill, the title and the rows; LegendWidth and LegendHeight
    // become the extent of what was drawn.
    void Draw(TCanvas &ACanvas, const TRect &R) override;
    bool SaveToXML(TXmlNode Node) override;
    // A table is read from empty: one row per "ITEM" child, in file order.
    bool LoadFromXML(const TXmlNode &Node) override;
    // The kind's dialog, without bringing Location up to date; its answer.
    bool ModifyProperties() override;
    // The item's font and the title's.
    void ChangeFonts(const QString &AName, int ASize, TColor AColor, TFontStyles AStyle) override;

    // The control takes the extent of the last drawing.
    void AutomaticSize();

    // The entry columns the rows are laid out in: a stored value below 1 (only a
    // damaged file holds one) lays out as one column and is kept as it is.
    int LayoutColumns() const { return Columns < 1 ? 1 : Columns; }

    int LegendWidth = 0;  // pixels, the extent found by the last Draw
    int LegendHeight = 0;
    QString Title;
    TCanvasFont TitleFont;
    bool Frame = true;
    TRect Margins{100, 100, 100, 100}; // design units
    int Columns = 1;
    int ColumnMargin = 100; // design units: between a box and its caption, and between entries
    int RowHeight = 250;
    int RowMargin = 50; // between rows

protected:
    virtual int RowCount() const = 0;
    virtual QString Caption(int row) const = 0;
    // The first box of a row starting at (x, y): b the standard box width, h the
    // row height, first the entry that starts the row.
    virtual TRect EntryBox(int x, int y, int b, int h, int first) const = 0;
    // Before the rows are drawn (once a paint).
    virtual void BeginEntries() {}
    virtual void DrawEntry(TCanvas &canvas, const TRect &box, int row) = 0;
    // The kind's own children after the shared ones, before the rows.
    virtual void DescribeKindChildren(TColumnChildren &children) { Q_UNUSED(children); }
    virtual void ClearRows() = 0;
    virtual void SaveRow(int row, TXmlNode element) const = 0;
    virtual void LoadRow(const TXmlNode &element) = 0;

private:
    void DescribeChildren(TColumnChildren &children);
};

class TldPatternLegend : public TldKind<TldPatternLegend, TldTableLegend, ldPatLegend> {
public:
    // Titled "Pattern Legend", the table empty, boxes of one width.
    TldPatternLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // "Pattern Legend" and the base hint.
    QString BuildHint() override;

    std::vector<TPatLegend> Table; // in display order
    bool UseWidth = false;         // a row's box width is its first entry's Percent

protected:
    int RowCount() const override { return int(Table.size()); }
    QString Caption(int row) const override { return Table[std::size_t(row)].Caption; }
    TRect EntryBox(int x, int y, int b, int h, int first) const override;
    void DrawEntry(TCanvas &canvas, const TRect &box, int row) override;
    void DescribeKindChildren(TColumnChildren &children) override;
    void ClearRows() override { Table.clear(); }
    void SaveRow(int row, TXmlNode element) const override;
    void LoadRow(const TXmlNode &element) override;
};

class TldSymbolLegend : public TldKind<TldSymbolLegend, TldTableLegend, ldSymLegend> {
public:
    // Titled "Symbol Legend", the table empty.
    TldSymbolLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // "Symbol Legend" and the base hint.
    QString BuildHint() override;

    std::vector<TSymLegend> Table; // in display order

protected:
    int RowCount() const override { return int(Table.size()); }
    QString Caption(int row) const override { return Table[std::size_t(row)].Caption; }
    // A fifth of the box wider, to the left.
    TRect EntryBox(int x, int y, int b, int h, int first) const override;
    // The symbol library of the settings, read once for all rows.
    void BeginEntries() override;
    void DrawEntry(TCanvas &canvas, const TRect &box, int row) override;
    void ClearRows() override { Table.clear(); }
    void SaveRow(int row, TXmlNode element) const override;
    void LoadRow(const TXmlNode &element) override;

private:
    std::shared_ptr<const TSymbolList> fLibrary; // during a paint
};

// ---- Column legend ("HEADER_COL_LEGEND") --------------------------------------------------------

class TldColumnLegend : public TldKind<TldColumnLegend, TldHeaderBox, ldColLegend> {
public:
    // Linked, level, with a border in a zero pen, black text, a yellow fill colour
    // without fill.
    TldColumnLegend(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // "Column Legend" and the base hint.
    QString BuildHint() override;
    // Border, fill and the one to three title lines about the box's centre.
    void Draw(TCanvas &ACanvas, const TRect &R) override;

    bool Linked = true;
    int Orientation = 0; // 0 level, 1 turned reading downwards, 2 turned reading upwards
    QString Title;
    QString Title2;
    QString Title3;
    bool Border = true;
    TldPen ldPen; // the border's

protected:
    void DescribeChildren(TColumnChildren &children) override;
};


} // namespace wm
