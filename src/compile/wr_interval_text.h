#pragma once
// The interval text column: one block of formatted text for each depth interval
// of a data table (sample descriptions, interval values). A block is placed in
// its interval, may be pushed down so that blocks do not overlap, may be headed
// and ended by the interval's depths or elevations, and may be framed by sample
// box lines that bend from the interval to the shifted block. Blocks meeting the
// top or bottom of a page's body are cut at whole lines, the rest of a block
// going on at the top of the next page.
//
// Data holds one 16-byte TIntervalRecord {Top, Base} per interval
// (compile/wr_hist_text.h); DText one formatted line per record, in the same order.
#include "compile/wr_body.h"
#include "platform/canvas.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace wm {

class TWRProperties;
struct TPlacedBlocks;

// One block while a page is drawn; pixel rows of that page.
class TTextItem {
public:
    // AdjTop is top; AdjBase is base when the text (height h) fits the interval,
    // else top + h + 2 margin; TxtBase is where the text ends by vAlign (0 top,
    // 1 middle, 2 bottom); AdjBase is never above TxtBase.
    TTextItem(const QString &text, int top, int base, int h, int margin, int vAlign);

    QString Text; // formatted text
    int Top = 0;  // the interval
    int Base = 0;
    int AdjTop = 0; // the block's place after shifting
    int AdjBase = 0;
    int TxtBase = 0;
    int TxtHt = 0; // the block's height plus a gap
    // The bottom of each laid-out line, from the block's top.
    QVector<int> Bottoms;
    // The record the block was made from.
    int Record = -1;
    // Rows added below a middle- or bottom-aligned text a page break cuts,
    // for its lines shown again lower on the next page: the text is aligned
    // in the box without them.
    int BreakRoom = 0;
};

// A block's text as measured for one output: the whole text, and when it carries
// depth labels, the labels and the text between them.
struct TIntervalMeasure {
    double Top = 0.0; // the record's depths
    double Base = 0.0;
    QString Text;
    int Height = 0; // the measured height, the gap not included
    QVector<int> Bottoms;
    bool Labelled = false; // the two labels could be split off
    QString TopLabel;
    QString BaseLabel;
    QString Rest;
    int RestHeight = 0;
    QVector<int> RestBottoms;
};

class TWRIntervaltext : public TWRBodyRect {
public:
    // No frame top and base lines (the column draws its own), every setting clear.
    TWRIntervaltext();
    QString ClassName() const override { return QStringLiteral("TWRIntervaltext"); }

    // Measures every block once for an output and keeps the measures until the
    // drawing context says it changed; drawings on several threads at once each
    // read the kept measures, which are never changed once made.
    void Draw(TWRDraw &draw) override;
    // The body column's tags, then the font, the two alignments as raw bytes and
    // the other settings, always.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    // Splits a text composed with depth labels ("top<br>line<br>base<br>") into
    // its labels and the text between them; false, leaving the three empty, when
    // no label can be split off.
    static bool SplitLabels(const QString &text, QString &topLabel, QString &baseLabel, QString &rest);
    // The first block of the last drawing whose words run on below the depth.
    QString FirstTextBelow(double depth, const TWRDraw &draw) const override;
    TPassedTexts TextsPastShortPages(const TWRDraw &draw) const override;

    TCanvasFont Font;
    // A block in its interval: 0 top, 1 middle, 2 bottom.
    std::uint8_t VAlign = 0;
    // The formatted-text alignment of every line: 0 left, 1 centred, 2 right.
    std::uint8_t HAlign = 0;
    // Lines at the top and base of each interval.
    bool SampleBox = false;
    // Inner margin of the column and of each block, inches.
    double Margin = 0.0;
    // Blocks pushed down so that they do not overlap.
    bool AutoOffset = false;
    // The top line on every page of a paged log, the base line at the end of the data.
    bool ForceBaseline = false;
    // Each block starts with its top depth and ends with its base depth.
    bool IncludeDepth = false;
    // The same with elevations (the context's fKB less the depth); IncludeDepth wins.
    bool IncludeElev = false;

private:
    // The blocks as the output the context draws placed them, or as last drawn.
    std::shared_ptr<const TPlacedBlocks> placedFor(const TWRDraw &draw) const;
    // What measures were made for: another output measures again.
    struct TMeasureKey {
        int DPI = 0;
        int Width = 0;
        double KB = 0.0;
        bool operator==(const TMeasureKey &) const = default;
    };
    using TMeasures = std::vector<TIntervalMeasure>;

    // The inner margin, pixels.
    int marginPixels(const TWRDraw &draw) const;
    // The block text of a record, labels included.
    QString composeText(const TWRDraw &draw, const QString &line, double top, double base) const;
    TMeasures measure(TWRDraw &draw, int left, int right) const;
    std::shared_ptr<const TMeasures> measures(TWRDraw &draw, int left, int right) const;

    mutable std::mutex fLock;
    mutable std::shared_ptr<const TMeasures> fMeasures;
    mutable TMeasureKey fKey;
    // The blocks as placed for the last drawing.
    std::shared_ptr<const TPlacedBlocks> fPlaced;
};

// Registers the column by its class name.
void registerIntervalTextClasses();

} // namespace wm
