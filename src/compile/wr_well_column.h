#pragma once
// The compiled well construction column: casing, screens, seals and backfill drawn
// as patterned walls and fills scaled to their diameters, with optional
// descriptions beside the drawing, moved apart so that they do not overlap and
// joined to their intervals by leader lines.
//
// Data holds one TWellRecord per interval; DText two lines per record: the
// keyword that selects the fill pattern, then the description (formatted text,
// may be empty).
//
// The descriptions are measured once for an output and kept until the drawing
// context says it changed; the kept heights are never changed once made, so
// pages drawn on several threads at once share them.
#include "compile/wr_body.h"
#include "compile/wr_records.h"
#include "platform/canvas.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

namespace wm {

class TWRProperties;

// One interval: 40 bytes, little-endian doubles. InnerDiam is 0 for a solid fill
// (a seal, backfill); Offset shifts the centre line sideways, in diameter units.
struct TWellRecord {
    double Top = 0.0;
    double Base = 0.0;
    double InnerDiam = 0.0;
    double OuterDiam = 0.0;
    double Offset = 0.0;
    static constexpr auto Fields = std::tuple{&TWellRecord::Top, &TWellRecord::Base, &TWellRecord::InnerDiam,
                                              &TWellRecord::OuterDiam, &TWellRecord::Offset};
    static constexpr int Size = StoredSize(Fields);
};

// One description while a page is drawn; every value is a pixel row or column
// of that page.
class TWellDesc {
public:
    // AdjTop and AdjBase start at top and base, Center halfway between them.
    TWellDesc(const QString &text, int top, int base, int arrow);

    QString descr; // formatted text, ending in a line break
    int Top;
    int Base;
    int AdjTop; // where the text is placed
    int AdjBase;
    int Center;
    int Arrow; // x of the leader's tip
    int ht = 0; // text height
    int FirstLine = 0; // bottom of the text's first line, below its top
    int Index = -1; // the description's place in the column's records
    // The lines a page shows, from FromLine up to, not including, ToLine (-1:
    // to the last). A description too tall for the body it starts at the top
    // of goes on at the top of the next page with the first line it leaves
    // out, its box raised by Lift rows so that that line starts there.
    int FromLine = 0;
    int ToLine = -1;
    int Lift = 0;
};

// Orders descriptions by Center, ties by Top, ascending.
class TWellCompare {
public:
    // -1, 0 or 1.
    int Compare(const TWellDesc &a, const TWellDesc &b) const;
    bool operator()(const TWellDesc &a, const TWellDesc &b) const { return Compare(a, b) < 0; }
};

// Places measured descriptions (ht and FirstLine set) on the page whose body
// starts at row bodyTop: sorted, each centred on its interval, the first one
// that straddles the body's top moved down onto it, each later one that would
// overlap the one before moved below it with a gap of half a first line. With
// moveUpTo (the page's last body row, on the log's last page only) the last ones
// that would end below it are pushed back up, each only as far as needed, but
// never over the body's top: texts the body cannot hold run on down from it.
// The first runOn descriptions go on from the page above: they keep their
// order, ahead of the others, from the body's top down.
void ArrangeWellDescriptions(std::vector<TWellDesc> &list, int bodyTop, const int *moveUpTo,
                             std::size_t runOn = 0);

class TWRWellColumn : public TWRBodyRect {
public:
    TWRWellColumn();
    QString ClassName() const override { return QStringLiteral("TWRWellColumn"); }

    // The walls and fills of the intervals on the page, then the descriptions
    // with their leaders; raises the context's CalcDepth to the depth the
    // descriptions reach, and to the end of the log at least.
    void Draw(TWRDraw &draw) override;
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }
    // The first description of the last page, as the output lays its pages
    // out, whose lines run on to the depth's row.
    QString FirstTextBelow(double depth, const TWRDraw &draw) const override;
    TPassedTexts TextsPastShortPages(const TWRDraw &draw) const override;

    TCanvasFont Font; // the descriptions' font
    // The diameter that spans the drawing's whole width: the scale of every
    // diameter and offset. At 0, or when it is no number, there is no scale and
    // only the descriptions are drawn.
    double Diameter = 0.0;
    double Margin = 0.0; // inches on both sides of the drawing and of the text area
    bool PlotText = false;
    int Split = 0; // percent of the column width the drawing takes with descriptions
    bool PlotLeaders = false;
    bool Arrows = false;
    bool ForceBaseLine = false; // the frame's top and base lines
    bool MoveUp = false; // on the last page, descriptions past the body's base move up

protected:
    bool drawsTopBase() const override { return ForceBaseLine; }
    // Where the log ends, the frame closes below the descriptions that run on
    // past the end (Draw works out how far they reach); the column's edges are
    // those of a frame down to the end.
    bool closesBelowText() const override { return PlotText; }
    double textReach(const TWRDraw &draw) const override { return draw.FTotalDepth; }

private:
    // The heights of the descriptions in the order they are collected, for one
    // output: resolution and width of the text area.
    struct TMeasures {
        int DPI = 0;
        int Width = 0;
        std::vector<int> Heights;
        std::vector<int> FirstLines;
        // Each description's line bottoms, and the font's ascent and descent.
        std::vector<QVector<int>> Bottoms;
        int Ascent = 0;
        int Descent = 0;
    };
    // The text area beside the drawing, pixels, on the context's page.
    TRect textArea(const TWRDraw &draw, const TRect &frame) const;
    // The kept heights when they fit this output and the context did not change,
    // else new ones measured on the context's canvas (and kept).
    std::shared_ptr<const TMeasures> Measures(TWRDraw &draw, const std::vector<TWellDesc> &list, int textLeft,
                                              int textRight) const;
    // New heights measured on the context's canvas.
    std::shared_ptr<const TMeasures> measure(TWRDraw &draw, const std::vector<TWellDesc> &list, int textLeft,
                                             int textRight) const;

    mutable std::mutex fMeasureLock;
    mutable std::shared_ptr<const TMeasures> fMeasures;
};

// Registers the column by its class name.
void registerWellColumnClasses();

} // namespace wm
