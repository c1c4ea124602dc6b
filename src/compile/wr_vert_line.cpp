/*
 * Draws one vertical line per page, from the body's top row to an end row that depends on
 * IgnoreMargins, and registers the class under its stream name.
 */
#include "compile/wr_vert_line.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"

#include <algorithm>
#include <climits>

namespace wm {

TWRVertLine::TWRVertLine()
{
    FGType = TWRGType::gVertLine;
    LocID = liBody;
}

void TWRVertLine::Draw(TWRDraw &draw)
{
    if (!draw.Canvas())
        return;
    const int x = draw.UnitsToPixels(FBoundRect.Left) + draw.CurrPageRect.Left;
    const int y = draw.BodyRect.Top;
    // The deeper of the two depths wins, so the line also follows content that runs on past the
    // page's base.
    int Y = draw.DepthToPixels(std::max(draw.CalcDepth, draw.CurrPage.Base));
    if (IgnoreMargins) {
        // A continuous log adds the margin in pixels, 0.5 at 300 DPI giving 150 rows; the 64-bit
        // sum and clamp prevent int overflow.
        if (draw.Continuous)
            Y = int(std::clamp<qint64>(qint64(Y) + Round(draw.CurrPage.Margin * draw.DPI()), INT_MIN / 2, INT_MAX / 2));
        else
            Y = draw.CurrPageRect.Bottom;
        draw.SelectBodyRegion(cBodyNoMargin);
    } else {
        // A page wholly below the log has nothing to divide.
        if (draw.CurrPage.Top >= draw.FTotalDepth)
            return;
        draw.SelectBodyRegion(cBodyBaseDepth);
        Y = std::min(Y, draw.BodyRect.Bottom);
    }
    TCanvas &canvas = *draw.Canvas();
    SetCanvasPen(canvas, Pen);
    canvas.Pen.Width = draw.ScalePenWidth(Pen.Width);
    DrawLine(draw, x, y, x, Y);
    // Both early returns come before a region is selected, so this call pairs with either
    // selection.
    draw.UnselectClipRegion();
}

void TWRVertLine::DescribeProperties(TWRProperties &properties)
{
    TWRRectangle::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrMargin, IgnoreMargins);
}

void registerVertLineClasses() { RegisterWRClass<TWRVertLine>(QStringLiteral("TWRVertLine")); }

} // namespace wm
