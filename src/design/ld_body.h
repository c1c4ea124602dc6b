#pragma once
// The base of every design item of the log body: one vertical strip of the body
// whose left and right edges are design data and whose vertical extent is not. On
// the body surface such an item is a control of fixed height at the top of the
// surface that the user moves sideways and widens or narrows by its left or right
// edge only.
//
// The column kinds share more than that: their file element, the way they read it,
// their property dialog step and the start of their preview follow one pattern.
// TldBody carries that pattern, so a kind describes its own children once
// (TColumnChildren, used for writing and for reading) and draws its own preview
// (DrawColumn). A kind that follows another pattern overrides Draw, SaveToXML,
// LoadFromXML or ModifyProperties itself.
#include "design/ld_base.h"
#include "design/ld_types.h"
#include "platform/canvas.h"
#include "platform/xml_tree.h"
#include "resources/grids.h"
#include "resources/xml_props.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace wm {

// ---- The children of a column element ----------------------------------------------------

// The children a column kind writes after "LOCATION", in the order written, each
// bound to the field that holds it. Every child is a new element of the kind's
// element; names are written as given and read without regard to case.
//
// Value forms: texts as they stand; Booleans "true"/"false", read in any case or as
// a number (0 is false); integers in decimal; reals with 9 decimals in the US form
// with "," thousands separators and trailing zeros trimmed to one decimal, a text
// that is no number reading as -1.7e308; colours as RED/GREEN/BLUE attributes or,
// where a kind keeps them as numbers, in decimal. A Boolean or integer text that
// cannot be read raises EConvertError naming the child and the element, which ends
// the load of the design.
class TColumnChildren {
public:
    // Writes into the kind's element (adding its own child); reads the child found.
    using TSaver = std::function<void(TXmlNode element)>;
    using TLoader = std::function<void(const TXmlNode &child)>;

    struct TEntry {
        QByteArray Name;
        QList<QByteArray> Aliases; // older names read as this child
        TSaver Save;
        TLoader Load;
    };

    TColumnChildren &Text(const char *name, QString &field);
    TColumnChildren &Bool(const char *name, bool &field);
    TColumnChildren &Int(const char *name, int &field);
    // A setting kept in one byte: a number outside 0..255 is refused like a text
    // that is no integer, rather than cut down to some other setting.
    TColumnChildren &Byte(const char *name, std::uint8_t &field);
    // An enumeration stored by its ordinal; an ordinal beyond last is refused like
    // a text that is no integer.
    template <typename E>
    TColumnChildren &Ordinal(const char *name, E &field, E last)
    {
        static_assert(std::is_enum_v<E>);
        return Custom(
            name, [&field](TXmlNode child) { SetChildText(child, QString::number(int(field))); },
            [&field, last](const TXmlNode &child) { field = E(ReadOrdinal(child, int(last))); });
    }
    TColumnChildren &Real(const char *name, double &field);
    // RED, GREEN and BLUE attributes.
    TColumnChildren &Color(const char *name, TColor &field);
    // The colour value in decimal.
    TColumnChildren &ColorValue(const char *name, TColor &field);
    TColumnChildren &Pen(const char *name, TldPen &field);
    TColumnChildren &Brush(const char *name, TldBrush &field);
    TColumnChildren &Font(const char *name, TCanvasFont &field);
    // A rectangle in the form of "LOCATION", written with the item's section
    // (locId); the section number read with it means nothing and is dropped.
    TColumnChildren &Rect(const char *name, TRect &field, const TLocId &locId, const bool &wr8);
    // "HORZGRID", "VERTGRID" and "LEGEND", in the forms of the grids themselves.
    TColumnChildren &Grid(THorzGrid &grid);
    TColumnChildren &Grid(TVertGrid &grid);
    TColumnChildren &Legend(TCurveLegend &legend);
    // Any other form: save fills the new child element, load reads it.
    TColumnChildren &Custom(const char *name, std::function<void(TXmlNode child)> save, TLoader load);
    // An older name under which the child described last is also read.
    TColumnChildren &Alias(const char *oldName);

    const std::vector<TEntry> &Entries() const { return fEntries; }
    // Writes every child, in the order described.
    void SaveAll(TXmlNode element) const;
    // Reads the element's children in document order, so of several children of one
    // name the last counts; "LOCATION" goes to loadLocation, names nobody knows are
    // skipped. True when a location was read.
    bool LoadAll(const TXmlNode &element, const std::function<bool(const TXmlNode &)> &loadLocation) const;
    // The entry a child of this name belongs to; -1 when the kind does not know it.
    int IndexOf(const TXmlNode &child) const;

    // Helpers of the value forms, for Custom children.
    static void SetChildText(TXmlNode child, const QString &text);
    static bool ReadBool(const TXmlNode &child);
    static int ReadInt(const TXmlNode &child);
    static double ReadReal(const TXmlNode &child);
    static QString RealText(double value);

private:
    static int ReadOrdinal(const TXmlNode &child, int last);
    TColumnChildren &Add(const char *name, TSaver save, TLoader load);
    std::vector<TEntry> fEntries;
};

// The outline of a preview rectangle: a thin pen in the colour, nothing filled.
void OutlineRect(TCanvas &canvas, const TRect &R, TColor color = clBlack);

// ---- Body item ------------------------------------------------------------------------

class TldBody : public TldBase {
public:
    // The fixed height of a body item's control, pixels.
    static constexpr int BodyHeight = 200;

    // Height 200, kind ldUnknown until the kind's constructor sets its own.
    TldBody(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // The four corners act as the side they belong to; there are no top or bottom
    // handles.
    TGrabber SetGrabber(int X, int Y) override;
    // Every handle shows the horizontal resize cursor.
    TCursor GetGrabCursor(int Y, int X, TCursor DefaultCursor) override;
    // Six markers: the corners and the middles of the left and right edges.
    void DrawHandles(TCanvas &canvas, const TRect &R) override;
    // " :name [left, right]", the edges in whole display units of the design list.
    QString BuildHint() override;
    // Three lines: left edge, nothing, right edge.
    void ReportLocation(QStringList &S) override;
    // Places the control around InsideRect horizontally; top 0 and height 200 always.
    void ResetBounds(const TRect &InsideRect) override;

    // Horizontal moves and resizes only.
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // ---- What every column kind shares ----
    // The legends naming the column repaint with it; then the kind's preview.
    void Draw(TCanvas &ACanvas, const TRect &R) override;
    // The kind's element: "LOCATION" first, then the children the kind describes; a
    // failure is raised again with ": saving " and the element name appended.
    bool SaveToXML(TXmlNode Node) override;
    // The children in file order; a name the kind does not know is skipped and of
    // several children of one name the first is read (the last, for a kind whose
    // LastOfANameCounts). True only when "LOCATION" was read (the item is then
    // placed).
    bool LoadFromXML(const TXmlNode &Node) override;
    // Location brought up to date, then the kind's dialog; when the user applied
    // changes, a kind that keeps a group adds it to the controller's group list.
    bool ModifyProperties() override;

protected:
    // The kind's preview inside R (the item's local bounds).
    virtual void DrawColumn(TCanvas &ACanvas, const TRect &R) = 0;
    // The header and footer legend kinds that show this column; none by default.
    virtual TDesignTypes LegendTypes() const { return TDesignTypes(); }
    // The names such a legend may give; the item's name by default.
    virtual QStringList LegendNames() const { return {EntName}; }
    // The kind's children after "LOCATION", in the order written.
    virtual void DescribeChildren(TColumnChildren &children) = 0;
    // Whether of several children of one name, "LOCATION" among them, the last read
    // counts rather than the first.
    virtual bool LastOfANameCounts() const { return false; }
    // After every child was read: the kind's own corrections.
    virtual void ChildrenLoaded() {}
    // Whether applied properties add Group to the controller's group list.
    virtual bool AddsGroupOnApply() const { return true; }

private:
    // Puts a moved item's left edge on the snap grid, width unchanged.
    static void SnapHorizontally(TldBase &item);
};

} // namespace wm
