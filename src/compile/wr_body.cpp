#include "compile/wr_body.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_math.h"
#include "resources/grids.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>
#include <cmath>

namespace wm {

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString ShortPlainText(const QString &formatted)
{
    // The words on either side of a line break are two words.
    static const QRegularExpression lineBreak(QStringLiteral("<\\s*/?\\s*(br|p|div)\\b[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString text = HtmlToPlainText(QString(formatted).replace(lineBreak, QStringLiteral(" "))).simplified();
    constexpr int kShown = 40;
    if (text.size() > kShown)
        text = text.left(kShown).trimmed() + QChar(0x2026);
    return text;
}


namespace {

// The first line of a depth-grid pass on or below the page top: on multiples of
// the step in depth, or in elevation below the reference elevation.
double firstGridDepth(const TWRDraw &draw, const TVertGrid &grid, double step)
{
    const double top = draw.CurrPage.Top;
    double depth = grid.UseDepth ? std::floor(top / step) * step
                                 : draw.fElevation - std::floor((draw.fElevation - top) / step) * step;
    if (depth < top)
        depth += step;
    return depth;
}

} // namespace

TWRBodyRect::TWRBodyRect() = default;

void TWRBodyRect::Draw(TWRDraw &draw) { DrawFrame(draw); }

TRect TWRBodyRect::Frame(const TWRDraw &draw) const { return frameTo(draw, FrameBaseDepth(draw)); }

TRect TWRBodyRect::frameTo(const TWRDraw &draw, double baseDepth) const
{
    const TRect pixels = draw.UnitsToPixels(FBoundRect);
    TRect r{pixels.Left + draw.CurrPageRect.Left, pixels.Top, pixels.Right + draw.CurrPageRect.Left, pixels.Bottom};
    r.Top = std::min(draw.BodyMrgnRect.Top, draw.DepthToPixels(draw.CurrPage.Top));
    r.Bottom = std::min(draw.BodyRect.Bottom, draw.DepthToPixels(baseDepth));
    // The column's contents start right of its left edge line.
    if (r.Top < r.Bottom && Border)
        ++r.Left;
    return r;
}

double TWRBodyRect::FrameBaseDepth(const TWRDraw &draw) const { return frameBaseDepth(draw, textReach(draw)); }

double TWRBodyRect::frameBaseDepth(const TWRDraw &draw, double reach) const
{
    const double end = std::min(draw.CurrPage.Base, draw.FTotalDepth);
    if (!closesBelowText())
        return end;
    // Texts run on past their page, and where the log ends past the end depth:
    // the column reaches down to the depth its texts reached, so that its
    // closing line lies below the last text row and never crosses one.
    if (draw.CurrPage.LastPage)
        return closesBelowTextOnLastPage() ? std::max(end, reach) : end;
    return std::min(draw.CurrPage.Base, reach);
}

double TWRBodyRect::textReach(const TWRDraw &draw) const { return draw.CalcDepth; }

TClipType TWRBodyRect::FrameClip(const TWRDraw &draw) const
{
    // The clip that ends at the end depth would cut a closing line below it.
    return closesBelowTextOnLastPage() && draw.CurrPage.LastPage ? cBodyWithMargin : cBodyBaseDepth;
}

TRect TWRBodyRect::DrawFrame(TWRDraw &draw) const { return drawFrame(draw, Frame(draw)); }

TRect TWRBodyRect::drawFrame(TWRDraw &draw, const TRect &r) const
{
    if (r.Top >= r.Bottom || !Border || !draw.Canvas())
        return r;

    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(FrameClip(draw));
    canvas.Pen.Color = Qt::black;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Width = draw.ScalePenWidth(1);
    const int left = r.Left - 1;
    DrawLine(draw, left, r.Top, left, r.Bottom);
    DrawLine(draw, r.Right, r.Top, r.Right, r.Bottom);
    if (drawsTopBase()) {
        if (!draw.Continuous || draw.CurrPage.LastPage)
            DrawLine(draw, left, r.Bottom, r.Right, r.Bottom);
        if (!draw.Continuous || draw.CurrPage.TopPage)
            DrawLine(draw, left, r.Top, r.Right, r.Top);
    }
    draw.UnselectClipRegion();
    return r;
}

void TWRBodyRect::DescribeProperties(TWRProperties &properties)
{
    TWRRectangle::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrBorder, Border)
        .Custom(
            TWRFlag::wrData,
            [this](TWRWriter &writer) {
                if (Data.isEmpty())
                    return;
                writer.SaveFlag(TWRFlag::wrData);
                writer.WriteInt64(Data.size());
                writer.WriteBytes(Data);
            },
            [this](TWRReader &reader) {
                const qint64 count = reader.ReadInt64();
                Data.clear();
                if (count > 0) {
                    // The count comes from the file: it is checked against what is left
                    // before a block of its size is made.
                    reader.CheckRemaining(count);
                    Data = reader.ReadBytes(count);
                }
            })
        .Custom(
            TWRFlag::wrTextList,
            [this](TWRWriter &writer) {
                if (DText.isEmpty())
                    return;
                QString text;
                for (const QString &line : std::as_const(DText))
                    text += line + QStringLiteral("\r\n");
                writer.SaveString(TWRFlag::wrTextList, text);
            },
            [this](TWRReader &reader) { DText = SplitTextLines(reader.ReadString()); });
}

TCheckLimit TWRBodyRect::CheckLimits(double top, double base, const TWRDraw &draw) const
{
    const double T = draw.CurrPage.Top;
    const double B = draw.CurrPage.Base;
    if (top >= B || base <= T)
        return clOutside;
    if (top >= T)
        return base > B ? clBaseCut : clInside;
    return base > B ? clTopBaseCut : clTopCut;
}

void TWRBodyRect::DrawHorzGrid(TWRDraw &draw, const TRect &r, const THorzGrid &grid, double minVal, double maxVal,
                               bool lft2Rt) const
{
    if (r.Bottom < r.Top || !draw.Canvas())
        return;
    draw.SelectBodyRegion(cBodyBaseDepth);
    grid.DrawGrid(r, *draw.Canvas(), minVal, maxVal, lft2Rt);
    draw.UnselectClipRegion();
}

void TWRBodyRect::DrawVertGrid(TWRDraw &draw, const TRect &r, const TVertGrid &grid) const
{
    if (!grid.plotted || !draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const double limit = std::min(draw.CurrPage.Base, draw.FTotalDepth);
    struct Pass {
        double step;
        const TldPen &pen;
    };
    const Pass passes[2] = {{grid.min, grid.minPen}, {grid.maj, grid.majPen}};
    for (const Pass &pass : passes) {
        if (!(pass.step > 0))
            continue;
        // Lines closer than a pixel would only fill the column, and a tiny step
        // would draw them by the million.
        const double stepPixels = pass.step / draw.FYScale * draw.DPI();
        if (!(draw.FYScale > 0) || !std::isfinite(stepPixels) || stepPixels < 1.0)
            continue;
        canvas.Pen.Style = pass.pen.Style;
        canvas.Pen.Color = ToQColor(pass.pen.Color);
        canvas.Pen.Width = draw.ScalePenWidth(pass.pen.Width);
        const double first = firstGridDepth(draw, grid, pass.step);
        // Counted from the first line, so the depth keeps moving however large it is.
        for (qint64 i = 0;; ++i) {
            const double depth = first + double(i) * pass.step;
            if (!(depth <= limit))
                break;
            const int y = draw.DepthToPixels(depth);
            DrawLine(draw, r.Left, y, r.Right, y);
        }
    }
}

void TWRBodyRect::DrawTextAligned(TWRDraw &draw, int x, double depth, int angle, unsigned align, bool adjustVPos,
                                  const QString &text) const
{
    if (!draw.Canvas())
        return;
    std::vector<TAlignedLabel> one{AlignedLabel(draw, x, depth, angle, align, adjustVPos, text)};
    WriteAlignedLabels(draw, one);
}

TWRBodyRect::TAlignedLabel TWRBodyRect::AlignedLabel(TWRDraw &draw, int x, double depth, int angle, unsigned align,
                                                     bool adjustVPos, const QString &text) const
{
    TAlignedLabel label;
    if (!draw.Canvas())
        return label;
    TCanvas &canvas = *draw.Canvas();
    int W = canvas.TextWidth(text);
    int H = canvas.TextHeight(text);
    const bool turned = angle != 0;
    if (turned)
        std::swap(W, H);
    const int h = (H + 1) / 2;
    int y = draw.DepthToPixels(depth);

    // The pieces of a continuous log keep their labels inside the log alike
    // (TWRDraw::PlaceLabel): one piece alone cannot.
    const bool keep = adjustVPos && !draw.Continuous;
    if (keep && y - h < draw.BodyMrgnRect.Top)
        y = turned ? draw.BodyMrgnRect.Top + h : draw.BodyMrgnRect.Top;
    else if (keep && y + h > draw.CurrPageBodyBase)
        y = turned ? draw.CurrPageBodyBase - h : draw.CurrPageBodyBase - H;
    else if (!turned)
        y -= h;

    if (angle == 1) {
        const int q = W / 4;
        x += (align & 24u) != 0 ? q : -q;
    } else if (angle == 2) {
        const int q = int(Round(W / 4.0));
        x += (align & 24u) != 0 ? -q : q;
    } else {
        const int q = W / 4;
        x += (align & 2u) != 0 ? -q : q;
    }
    // A turned label is centred on y along its length; a level one starts at y.
    const int top = turned ? y - H / 2 : y;
    label.Label = {text, depth, top, H};
    if (!turned)
        std::tie(label.Label.InkTop, label.Label.InkBottom) = canvas.InkRows(text);
    label.X = x;
    label.Y = y;
    label.Angle = angle;
    label.Align = align;
    return label;
}

void TWRBodyRect::WriteAlignedLabels(TWRDraw &draw, std::vector<TAlignedLabel> &labels) const
{
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    std::vector<TPlacedLabel> placed;
    placed.reserve(labels.size());
    for (const TAlignedLabel &label : labels)
        placed.push_back(label.Label);
    draw.PlaceLabels(this, placed);

    if (draw.ForceBlack)
        canvas.Pen.Color = Qt::black;
    canvas.Brush.Color = canvas.Pen.Color;
    const TCanvasFont savedFont = canvas.Font;
    // The label's background stays transparent.
    const TBrushStyle savedStyle = canvas.Brush.Style;
    canvas.Brush.Style = bsClear;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!placed[i].Shown)
            continue;
        const TAlignedLabel &label = labels[i];
        canvas.Font.Orientation = label.Angle == 1 ? -900 : label.Angle == 2 ? 900 : savedFont.Orientation;
        canvas.TextAlign = label.Align;
        canvas.TextOut(label.X, label.Y + (placed[i].Top - label.Label.Top), label.Label.Text);
    }
    canvas.Brush.Style = savedStyle;
    canvas.Font = savedFont;
    canvas.TextAlign = 0;
}

} // namespace wm
