#pragma once
// The compiled point text column: a formatted text (the program's small HTML
// subset) written at each depth of its table, word-wrapped between the column's
// inner margins, its top, middle or bottom at the depth.
//
// Data holds one 8-byte record per text (the depth, little-endian binary64); DText
// one text per record, in record order.
#include "compile/wr_body.h"
#include "platform/canvas.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace wm {

class TWRProperties;
struct TPlacedTexts;

// The size of one record: the depth.
inline constexpr int TTextDepthSize = 8;

// Record index of a block; the index must be below RecordCount(block, TTextDepthSize).
double TextDepthAt(const QByteArray &block, int index);
QByteArray TextDepthBytes(double depth);

class TWRTextColumn : public TWRBodyRect {
public:
    TWRTextColumn();
    QString ClassName() const override { return QStringLiteral("TWRTextColumn"); }

    // A record without its text line is not drawn, nor is a text whose depth lies
    // outside the log or that has nothing to show.
    void Draw(TWRDraw &draw) override;
    // The first text of the last page, as the output lays its texts out,
    // whose lines run on to the depth's row.
    QString FirstTextBelow(double depth, const TWRDraw &draw) const override;
    TPassedTexts TextsPastShortPages(const TWRDraw &draw) const override;
    // The body column's tags, then the font, wrAlign, wrDepthAlign (one raw byte),
    // wrMargin and wrForceBase.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    TCanvasFont Font;
    // Handed to the formatted-text renderer: 0 left, 1 centred, 2 right.
    unsigned Alignment = 0;
    // 0 the text's top at the depth, 1 the text centred on it, 2 its bottom at it;
    // any other value as 0.
    std::uint8_t DepthAlign = 0;
    // Inches inside the column's left and right edges.
    double Margin = 0.0;
    // The frame's top and base lines (in place of DrawTopBase).
    bool ForceBaseLine = false;

protected:
    bool drawsTopBase() const override { return ForceBaseLine; }
    // The column closes below its texts where they run on past the log's end.
    bool closesBelowText() const override { return true; }
    double textReach(const TWRDraw &draw) const override;

private:
    // The pixel columns texts are laid out in within the frame (Left and
    // Right), and their width.
    TRect textRect(const TWRDraw &draw) const;
    int textWidth(const TWRDraw &draw) const;
    // The texts as the output the context draws placed them; null before.
    std::shared_ptr<const TPlacedTexts> placedFor(const TWRDraw &draw) const;
};

// Registers TWRTextColumn by its class name.
void registerTextColumnClasses();

} // namespace wm
