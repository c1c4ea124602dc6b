#pragma once
// The two compiled columns that show a borehole's lithology.
//
// TWRLithologyPattern fills every lithology interval with the pattern, colours
// and width its keyword has in the keyword list (or with the interval's Munsell
// colour), draws contact lines between intervals and can bound the fill by a
// profile curve.
//
// TWRLithologyDescription writes each interval's text (depths, thickness,
// keyword and formatted description) beside it, moves texts that do not fit out
// of each other's way with leader lines back to their intervals, carries long
// texts over page breaks whole line by whole line and places point notes.
//
// Both keep their records in Data as TLith records (32 bytes each, back to back)
// and their text lines in DText: one keyword line per record for the pattern
// column; a keyword line and a description line per record for the description
// column. Contacts holds one line per record: the contact line above the interval
// in the text form of an LType, or empty.
#include "compile/wr_body.h"
#include "foundation/color_names.h"
#include "platform/canvas.h"
#include "platform/win_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

namespace wm {

class TWRProperties;

// ---- Records -------------------------------------------------------------------------

// One interval (or point note) of a lithology column. On file and in Data it is
// 32 bytes, little-endian: Top, Base, Opt as binary64 at offsets 0, 8 and 16,
// Munsell as a 32-bit signed value at 24, and 4 reserved zero bytes at 28.
struct TLith {
    double Top = 0.0;
    // -1e27 for a point note of the description column.
    double Base = 0.0;
    // Carried in the record, read by neither column.
    double Opt = 0.0;
    // The colour of the interval's Munsell notation (white when it has none);
    // read only by the pattern column. Zero in description records.
    TColor Munsell = 0;
};

inline constexpr int TLithSize = 32;
// Size of one profile point: depth and value, binary64 each.
inline constexpr int TProfilePointSize = 16;

// Appends the record to data field by field (the reserved bytes zero).
void AppendLith(QByteArray &data, const TLith &lith);
// The number of whole records in data; a torn record at the end is not counted.
int LithCount(const QByteArray &data);
// Record index of data; index must lie below LithCount(data).
TLith ReadLith(const QByteArray &data, int index);

// Appends one profile point.
void AppendProfilePoint(QByteArray &stream, double depth, double value);
int ProfilePointCount(const QByteArray &stream);
// Point index as {depth, value}; index must lie below ProfilePointCount(stream).
void ReadProfilePoint(const QByteArray &stream, int index, double &depth, double &value);

// ---- Description layout ----------------------------------------------------------------

// One laid-out interval or point note of a description column.
class TLithItem {
public:
    // A base at or below -9.99999e26 makes the item a point note.
    TLithItem(double ATop, double ABase);

    double GetIntervalHt() const { return AdjBase - AdjTop; }
    // Negative when the text does not fit its (adjusted) interval.
    double GetTextSpace() const { return GetIntervalHt() - DTextHt; }

    // Depths from the record; a note's Base becomes Top + DTextHt.
    double Top = 0.0;
    double Base = 0.0;
    // Where the text is placed; start equal to Top and Base.
    double AdjTop = 0.0;
    double AdjBase = 0.0;
    int Offset = 0; // not used
    // The composed formatted text (ends with a line break).
    QString Text;
    bool Comment = false;
    // Text height in pixels, the gap included, and the same as a depth difference.
    int TextHt = 0;
    double DTextHt = 0.0;
    // Bottom of each text line, pixels below the text's top.
    QVector<int> Bottoms;
    // Pages of Top and Base in the drawing context's page map (-1 when not there).
    int TopPage = -1;
    int BasePage = -1;
    QString Contact;
    // The rows the page breaks add to the text where it lies: each page starts
    // the first line a break leaves out a whole ascent below its top, lower
    // than the line lay on the page above.
    int BreakRows = 0;
};

// The laid-out texts of a description column for one output: the intervals
// and the point notes, in record order.
struct TLithLayout {
    std::vector<TLithItem> LithList;
    std::vector<TLithItem> Comments;
    // The descent and ascent of the column's font, pixels: a line ends with
    // its descenders, and the page after a break starts the first line the
    // break leaves out a whole ascent below its top.
    int Descent = 0;
    int Ascent = 0;
    // The total depth's label written under base lines, and its height in
    // pixels; empty when the column writes none.
    QString DepthLabel;
    int DepthLabelHeight = 0;
};

// ---- Columns -------------------------------------------------------------------------

class TWRLithologyPattern : public TWRBodyRect {
public:
    TWRLithologyPattern();
    QString ClassName() const override { return QStringLiteral("TWRLithologyPattern"); }

    void Draw(TWRDraw &draw) override;
    // The body column's tags, then every tag of the column, always.
    // A profile byte count that is negative or larger than what is left of the
    // stream fails the object before anything of its size is allocated.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    // Bound the fill by the profile; a draw leaves it off while ProfileStream
    // is empty.
    bool Profile = false;
    QString ProfileName;
    // Profile values at the fill's origin edge and at the opposite edge.
    double ProfileLeftVal = 0.0;
    double ProfileRightVal = 0.0;
    // The origin edge is the right edge instead of the left.
    bool ProfileLeft2Right = false;
    // Profile points, TProfilePointSize bytes each, in depth order.
    QByteArray ProfileStream;
    QStringList Contacts;
    // The frame's top and base lines (in place of DrawTopBase).
    bool ForceBaseline = false;
    // The record's Munsell colour as the pattern background.
    bool UseMunsell = false;

protected:
    bool drawsTopBase() const override { return ForceBaseline; }
};

class TWRLithologyDescription : public TWRBodyRect {
public:
    TWRLithologyDescription();
    QString ClassName() const override { return QStringLiteral("TWRLithologyDescription"); }

    // Builds and adjusts the layout when the drawing context says it changed
    // (or when the one kept does not fit this output), raises the context's
    // CalcDepth to the depth the texts reach and draws texts, leader and contact
    // lines and notes. Drawings on several threads at once each use a layout of
    // their own or the kept one, which is never changed once made.
    void Draw(TWRDraw &draw) override;
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    // The three steps Draw takes before drawing; textLeft and textRight are the
    // pixel edges of the text rectangle. BuildLayout measures every record on
    // the context's canvas (empty without one). PrintedLayout keeps of it what
    // the log prints: the intervals and notes within its top and base, an
    // interval crossing its top laid out from there, and on a paged log the
    // rows the page breaks add to a text in its place. AdjustLayout moves
    // texts that do not fit (with AutoOffset), from the places the layout
    // gave, each taking the rows the breaks add to it where it finally lies.
    TLithLayout BuildLayout(TWRDraw &draw, int textLeft, int textRight) const;
    TLithLayout PrintedLayout(const TWRDraw &draw, const TLithLayout &measured) const;
    void AdjustLayout(const TWRDraw &draw, TLithLayout &layout) const;
    // The printed layout of the last drawing, as adjusted there; null before.
    std::shared_ptr<const TLithLayout> Layout() const;
    // The first interval or note text of the output's layout reaching below
    // the depth.
    QString FirstTextBelow(double depth, const TWRDraw &draw) const override;
    // The total depth's label, carried to a page's top where a break leaves
    // no room under its line.
    int TallestLabel(const TWRDraw &draw) const override;
    TPassedTexts TextsPastShortPages(const TWRDraw &draw) const override;

    TCanvasFont Font;
    // 0 left, 1 centred, 2 right.
    unsigned Alignment = 0;
    // Inner margin, inches; never negative.
    double Margin = 0.0;
    bool AutoOffset = false;
    bool MoveUp = false;
    bool PlotKeyword = false;
    bool PlotKeywordColon = false;
    bool PlotDescription = false;
    bool DrawLines = false;
    bool PlotParens = false;
    bool Elevation = false;
    bool Thickness = false;
    bool TrailingZeros = false;
    bool UseThickPrefix = false;
    bool NewLine = false;
    bool IntTop = false;
    bool IntBase = false;
    QString IntPrefix;
    QString IntSeparator;
    QString IntPostfix;
    QString ThickPrefix;
    int IntDecimals = 0;
    bool IntThousands = false; // stored only
    TFontStyles KeyFontStyle = 0;
    QStringList Contacts;
    bool ForceBaseline = false;
    bool ExtendLine = false;
    bool ShowDepth = false;
    // "#" stands for the total depth.
    QString DepthMacro;

protected:
    bool closesBelowText() const override { return true; }
    // The last page closes at the end of the log: texts pushed below it, and
    // the label of the total depth under them, stand outside the frame.
    bool closesBelowTextOnLastPage() const override { return false; }

private:
    // How far inside the column's edges its texts stand, pixels.
    int textInset(const TWRDraw &draw) const;
    // The measured layout kept for this output, else one made and kept now.
    std::shared_ptr<const TLithLayout> layoutFor(TWRDraw &draw, int textLeft, int textRight);
    // The depth the texts this log shows reach, the total depth's label
    // included; the layout holds at least one interval, the canvas has the font.
    double reachedDepth(const TWRDraw &draw, const TLithLayout &layout) const;

    // The output a layout was built for; a layout is rebuilt for another one
    // even when the context does not say it changed.
    struct TLayoutKey {
        int DPI = 0;
        double YScale = 0.0;
        bool Continuous = false;
        int Width = 0;
        bool operator==(const TLayoutKey &) const = default;
    };

    // The measured layout kept for the next drawing of the same output, and its
    // output; drawings on other threads may read and replace it at the same
    // time. The printed layout of the last drawing goes with it.
    mutable std::mutex fLayoutLock;
    std::shared_ptr<const TLithLayout> fLayout;
    TLayoutKey fLayoutKey;
    std::shared_ptr<const TLithLayout> fPrinted;
};

// Registers both columns by their class names.
void registerLithologyClasses();

} // namespace wm
