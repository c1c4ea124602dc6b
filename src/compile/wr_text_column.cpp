#include "compile/wr_text_column.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"

#include <QVector>

#include <algorithm>

namespace wm {

namespace {

// Pixel edges stay well inside the integer range however wide a stored margin is.
constexpr qint64 kPixelLimit = 1000000000;

int heldEdge(qint64 x) { return int(std::clamp(x, -kPixelLimit, kPixelLimit)); }

// The number of lines of a measured text: its runs' line bottoms, in order, with
// one bottom for every run of a line.
int lineCount(const QVector<int> &bottoms)
{
    int lines = 0;
    for (int i = 0; i < bottoms.size(); ++i)
        if (i == 0 || bottoms.at(i) != bottoms.at(i - 1))
            ++lines;
    return lines;
}

} // namespace

double TextDepthAt(const QByteArray &block, int index)
{
    return DoubleAt(block.constData() + qsizetype(index) * TTextDepthSize);
}

QByteArray TextDepthBytes(double depth)
{
    QByteArray bytes;
    AppendDouble(bytes, depth);
    return bytes;
}

TWRTextColumn::TWRTextColumn() { FGType = TWRGType::gPText; }

void TWRTextColumn::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Font(Font)
        .Integer(TWRFlag::wrAlign, Alignment)
        .Byte(TWRFlag::wrDepthAlign, DepthAlign)
        .Float(TWRFlag::wrMargin, Margin)
        .Boolean(TWRFlag::wrForceBase, ForceBaseLine);
}

void TWRTextColumn::Draw(TWRDraw &draw)
{
    TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(cBodyBaseDepth);
    const qint64 m = draw.RealToPixels(Margin);
    r.Left = heldEdge(r.Left + m);
    r.Right = heldEdge(r.Right - m);

    const int count = int(std::min<qsizetype>(RecordCount(Data, TTextDepthSize), DText.size()));
    QVector<int> bottoms;
    for (int i = 0; i < count; ++i) {
        const double depth = TextDepthAt(Data, i);
        // A text above a log of part of the hole may still lie within the margin
        // above its body, and its lines would run down into the log.
        if (depth < draw.FStartDepth || depth > draw.FTotalDepth)
            continue;
        const int y = draw.DepthToPixels(depth);
        if (y < draw.BodyRect.Top || y > draw.BodyRect.Bottom)
            continue;
        const QString text = AppendBreakTag(DText.at(i));
        TRect box{r.Left, y, r.Right, y + 0x3FFFFFFF};
        draw.SetFont(Font, false);
        const int bottom = DrawHtmlText(canvas, text, box, true, &bottoms, int(Alignment), true);
        // A text without a run (empty, or only breaks) has no height to place.
        if (bottoms.isEmpty())
            continue;
        const int h = bottom - y;
        if (DepthAlign == 1)
            box.Top -= lineCount(bottoms) == 1 ? MulDiv(h, 2, 3) : h / 2;
        else if (DepthAlign == 2)
            box.Top -= h;
        box.Bottom = box.Top + h;
        // The measuring left the font of the text's last run on the canvas.
        draw.SetFont(Font, false);
        DrawHtmlText(canvas, text, box, true, nullptr, int(Alignment), false);
    }
    draw.UnselectClipRegion();
}

void registerTextColumnClasses() { RegisterWRClass<TWRTextColumn>(QStringLiteral("TWRTextColumn")); }

} // namespace wm
