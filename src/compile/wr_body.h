#pragma once
// The base of every compiled body column: a vertical strip of the log body whose
// left and right edges come from its bound rectangle and whose vertical extent on
// each page follows from that page's depths. It carries the column's data (fixed-
// size records back to back, laid out by the column kind) and its text lines, and
// offers the frame, the value and depth grids, the test of an interval against the
// page, and labels that keep inside the page body.
//
// TWRBodyRect is never written to a file by itself and is not registered; the
// column kinds derive from it and describe their own tags after its tags.
#include "compile/wr_primitives.h"
#include "platform/win_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace wm {

class TWRProperties;

// The lines of a column's text block: lines end at CR LF, CR or LF; a last piece
// without an ending is a line when it is not empty.
QStringList SplitTextLines(const QString &text);
// A formatted text as a message names it: plain, a blank where its lines break,
// its white space folded, cut after 40 characters with an ellipsis.
QString ShortPlainText(const QString &formatted);

class THorzGrid;
class TVertGrid;

// Where a depth interval lies against the current page.
enum TCheckLimit : std::uint8_t { clInside, clTopCut, clBaseCut, clTopBaseCut, clOutside };

class TWRBodyRect : public TWRRectangle {
public:
    TWRBodyRect();
    QString ClassName() const override { return QStringLiteral("TWRBodyRect"); }

    // Draws the edge lines when Border is set (DrawFrame).
    void Draw(TWRDraw &draw) override;
    // The column's pixel frame on the context's current page: its edges from the
    // bound rectangle, its top and base from the page's depths; with a border
    // that has rows to draw, the contents start right of the left edge line.
    TRect Frame(const TWRDraw &draw) const;
    // Draws the edge lines when Border is set and answers Frame(draw). Every
    // column kind calls it first and draws inside the frame it answers; the
    // frame is the drawing's own, so that several pages can be drawn at once.
    TRect DrawFrame(TWRDraw &draw) const;
    // The rectangle's tags, then wrBorder, wrData (when there are records) and
    // wrTextList (when there are lines).
    // A data count larger than what is left of the stream raises the reader's
    // "Stream read error" before anything of that size is allocated.
    void DescribeProperties(TWRProperties &properties) override;

    TCheckLimit CheckLimits(double top, double base, const TWRDraw &draw) const;
    // The value grid over the frame r, clipped to the body down to the total depth.
    void DrawHorzGrid(TWRDraw &draw, const TRect &r, const THorzGrid &grid, double minVal, double maxVal,
                      bool lft2Rt) const;
    // The depth grid across the frame r, inside the caller's clip. A pass whose
    // step is less than a pixel on this output is left out.
    void DrawVertGrid(TWRDraw &draw, const TRect &r, const TVertGrid &grid) const;
    // One label at x beside a depth, centred on its row: angle 0 horizontal, 1
    // reading downwards, 2 upwards; align holds text-alignment flags. With
    // adjustVPos a paged log moves it to the body's edge it would cross; the
    // page holding its depth writes it whole in any case, and a continuous
    // log keeps it inside the log (TWRDraw::PlaceLabel).
    void DrawTextAligned(TWRDraw &draw, int x, double depth, int angle, unsigned align, bool adjustVPos,
                         const QString &text) const;
    // Such a label before it is placed: the rows its depth asks for, and
    // where on them it is written, in the canvas's current font.
    struct TAlignedLabel {
        TPlacedLabel Label;
        int X = 0;
        int Y = 0; // the row written at, Label.Top - Y rows above it
        int Angle = 0;
        unsigned Align = 0;
    };
    TAlignedLabel AlignedLabel(TWRDraw &draw, int x, double depth, int angle, unsigned align, bool adjustVPos,
                               const QString &text) const;
    // The column's labels of the current page placed together
    // (TWRDraw::PlaceLabels), so that none overprints another, then written.
    void WriteAlignedLabels(TWRDraw &draw, std::vector<TAlignedLabel> &labels) const;

    bool Border = false;
    bool DrawTopBase = true;
    // The depth range of the column's data, set by the compiler; not stored.
    double DataTop = 0.0;
    double DataBase = 0.0;
    // The records, back to back from offset 0.
    QByteArray Data;
    // The text lines; a line never holds a line break.
    QStringList DText;
    // The name of the design item the column was compiled from, for messages;
    // not stored (empty in a log read from its file).
    QString Caption;

    // The first of the column's texts, as plain text, whose words (their last
    // descenders included) reach the row of the depth on the page the context
    // stands on, the last page of the output it draws, as that output lays
    // them out (once a page of it has been drawn; else as last drawn); empty
    // when none does. Columns whose texts may run on past their places answer.
    virtual QString FirstTextBelow(double depth, const TWRDraw &draw) const
    {
        Q_UNUSED(depth);
        Q_UNUSED(draw);
        return {};
    }

    // The texts of the column that a page shorter than a line of them passed
    // on to a later page, as the output the context draws lays them out
    // (once a page of it has been drawn): how many, and the first of them
    // down the column as plain text.
    struct TPassedTexts {
        int Count = 0;
        QString First;
    };
    virtual TPassedTexts TextsPastShortPages(const TWRDraw &draw) const
    {
        Q_UNUSED(draw);
        return {};
    }

    // The rows of the tallest label the column writes beside a depth
    // (TWRDraw::PlaceLabel) at the context's resolution, or 0 for none: a
    // page whose body is shorter may leave labels out.
    virtual int TallestLabel(const TWRDraw &draw) const
    {
        Q_UNUSED(draw);
        return 0;
    }

    // The depth the frame reaches down to on the current page: the page's end,
    // or for a column of texts the depth its texts reached (the context's
    // CalcDepth) on pages before the last, and on the last page, where the
    // column kind asks for it, the larger of that and the end of the log.
    double FrameBaseDepth(const TWRDraw &draw) const;
    // The clip the frame's lines are drawn in: the body down to the end depth,
    // or on the last page of a column closing below its texts the whole body.
    TClipType FrameClip(const TWRDraw &draw) const;

protected:
    // Whether the frame gets its top and base lines: DrawTopBase unless the
    // column kind has its own setting for it.
    virtual bool drawsTopBase() const { return DrawTopBase; }
    // A column that writes texts which may run on below their intervals and
    // past the end of the log: on pages before the last its frame reaches the
    // depth its texts reached.
    virtual bool closesBelowText() const { return false; }
    // On the last page too, below texts pushed past the end of the log.
    virtual bool closesBelowTextOnLastPage() const { return closesBelowText(); }
    // The depth such a column's texts reach, as the output the context draws
    // lays them out: the log's drawn depth unless the column knows its own.
    virtual double textReach(const TWRDraw &draw) const;
    // FrameBaseDepth with the texts reaching the given depth, the frame
    // reaching down to a depth, and the frame r drawn (DrawFrame's parts).
    double frameBaseDepth(const TWRDraw &draw, double reach) const;
    TRect frameTo(const TWRDraw &draw, double baseDepth) const;
    TRect drawFrame(TWRDraw &draw, const TRect &r) const;
};

} // namespace wm
