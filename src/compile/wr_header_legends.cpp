// The legends among the header objects (wr_header_legends.h).
#include "compile/wr_header_legends.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "foundation/color_names.h"
#include "foundation/dn_math.h"
#include "foundation/dn_records.h"
#include "foundation/hsv_color_conversion.h"
#include "resources/drawing_tools.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QtEndian>

#include <algorithm>

namespace wm {

namespace {

// An end value of a scale. The precision is held to what a double can show, so
// that a damaged count of decimals cannot build a giant text.
QString endValue(double value, int decimals)
{
    // A count of 40 prints 18 decimals and one of -2 prints none.
    return QString::asprintf("%.*f", std::clamp(decimals, 0, 18), value);
}

// The colours of a colour table: whole 32-bit values, a short rest left out.
int colourCount(const QByteArray &table) { return int(table.size() / 4); }

// Colours lie one after another, low byte first, so index 1 is read from bytes 4 to 7. The index
// must be below colourCount, as it is in the loop of drawBarSample.
TColor colourAt(const QByteArray &table, int index)
{
    return TColor(qFromLittleEndian<qint32>(table.constData() + 4 * qsizetype(index)));
}

// The rectangle filled without outline when the brush is solid.
void fillSolid(TCanvas &canvas, const TRect &R, TBrushStyle style, TColor color)
{
    // Any other style leaves what lies below visible. After a fill the pen is clear and the brush
    // solid, so callers set their own before they draw outlines or text.
    if (style != bsSolid)
        return;
    SetCanvasBrush(canvas, bsSolid, color);
    canvas.Pen.Style = psClear;
    canvas.Rectangle(R);
}

} // namespace

// ---- TWRLegend ---------------------------------------------------------------------

TWRLegend::TWRLegend() { FGType = TWRGType::gLegend; }

// Stacks rows of equal height from the top down: titles, end values and, with Graphic, a sample of
// the curve or bar. For a box 98 pixels high at 96 DPI the margin m is 4 and h is (98 - 8) / 3 =
// 30, so the rows start 4, 34 and 64 pixels below the top.
void TWRLegend::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R)
{
    fillSolid(canvas, R, BrushStyle, BrushColor);
    if (Border) {
        canvas.SetClearBrush();
        SetCanvasPen(canvas, TldPen{psSolid, clBlack, draw.ScalePenWidth(1), 0.0});
        canvas.Rectangle(R);
    }

    // Two rows, titles above, the second title beside the end values; a third
    // for the sample.
    canvas.SetClearBrush();
    canvas.TextAlign = taCenter | taTop;
    // A twenty-fourth of an inch in device pixels, so the margin keeps its size on paper at any
    // resolution.
    const int m = MulDiv(1, draw.DPI(), 24);
    const int xc = (R.Left + R.Right) / 2;
    const int h = (R.Bottom - R.Top - 2 * m) / (Graphic ? 3 : 2);
    int y = R.Top + m;
    if (!Title1.isEmpty()) {
        draw.SetFont(Font1, false);
        canvas.TextOut(xc, y, Title1);
    }
    if (!Title2.isEmpty()) {
        // The font has to be set before TextHeight measures the title in the next step.
        draw.SetFont(Font2, false);
        // A second title taller than a row is pushed down by its own height instead of the row's.
        canvas.TextOut(xc, y + std::max(h, canvas.TextHeight(Title2)), Title2);
    }

    y += h;
    // MinLeft decides only which end value stands on which side: with min 0 and max 150 it gives 0
    // on the left, and without it 150.
    const QString left = endValue(MinLeft ? min : max, Decimals);
    const QString right = endValue(MinLeft ? max : min, Decimals);
    draw.SetFont(FontMM, false);
    canvas.TextAlign = taRight | taTop;
    canvas.TextOut(R.Right - m, y, right);
    canvas.TextAlign = taLeft | taTop;
    canvas.TextOut(R.Left + m, y, left);
    int xl = R.Left + m;
    int xr = R.Right - m;
    // A box narrower than its two margins would turn the sample inside out; swapping keeps left
    // before right.
    if (xl > xr)
        std::swap(xl, xr);

    if (Graphic) {
        y += h;
        // The bar fills its row less a margin above and below, while a curve needs just one
        // height, two margins into the row. In the 98 pixel example the bar runs from 68 to 90 and
        // the curve lies at 72.
        if (PType == ldHistogram)
            drawBarSample(draw, TRect{xl, y + m, xr, y + h - m});
        else
            drawCurveSample(draw, R, xl, xr, y + 2 * m);
    }
}

// Shows the bar's filling in one of three ways: a ramp between two colours, a row of blocks from
// the colour table, or a single box in the bar's brush. The table is counted first, because an
// empty one has to fall through to the single box.
void TWRLegend::drawBarSample(TWRDraw &draw, const TRect &box) const
{
    TCanvas &canvas = *draw.Canvas();
    SetCanvasPen(canvas, ScaledPen(draw, Pen));
    // A table too short for one colour is drawn as no table.
    const int n = ColorStyle == csTable ? colourCount(ColorTable) : 0;
    if (ColorStyle == csVariable) {
        TDrawHSV ramp(canvas, MinColor, MaxColor, box.Right - box.Left, true);
        ramp.DrawRect(box);
    } else if (n > 0) {
        // Blocks have a whole number of pixels: 7 colours in 100 pixels get 14 each. With more
        // colours than pixels the width is zero and the loop draws nothing.
        const int w = (box.Right - box.Left) / n;
        for (int i = 0; i < n && w > 0; ++i) {
            canvas.SetSolidBrush(ToQColor(colourAt(ColorTable, i)));
            canvas.FillRect(box.Left + i * w, box.Top, std::min(box.Left + (i + 1) * w, box.Right), box.Bottom);
        }
    } else {
        // Bars are never see-through: a clear fill shows white, a hatch lies on white.
        if (BarBrushStyle == bsClear) {
            canvas.SetSolidBrush(ToQColor(clWhite));
        } else {
            if (BarBrushStyle != bsSolid) {
                canvas.SetSolidBrush(ToQColor(clWhite));
                // The white goes down first so that the gaps of the hatch do not show the legend's
                // background.
                canvas.FillRect(box);
            }
            SetCanvasBrush(canvas, BarBrushStyle, BarBrushColor);
        }
        // The outline comes from the pen set at the start, which the fills above leave alone.
        canvas.Rectangle(box);
    }
}

// Style picks the parts: 0, 3 and 4 give a line, 2 gives markers, and 1 and 5 give both. Any other
// value draws nothing.
void TWRLegend::drawCurveSample(TWRDraw &draw, const TRect &R, int xl, int xr, int y) const
{
    TCanvas &canvas = *draw.Canvas();
    SetCanvasPen(canvas, ScaledPen(draw, Pen));
    if (Style == 0 || Style == 1 || Style == 3 || Style == 4 || Style == 5)
        DrawLine(draw, xl, y, xr, y);
    if (Style != 1 && Style != 2 && Style != 5)
        return;
    const int width = R.Right - R.Left;
    // SymbolSize works as a percentage of the legend's width, and q is half a marker: width 200
    // and size 10 give 10, so markers are 20 pixels across.
    const int q = MulDiv(width, SymbolSize, 200);
    const int step = width / 3;
    // A legend narrower than three pixels has no room for markers.
    if (step <= 0)
        return;
    // Markers sit in the middle of each third of the whole rectangle, not of the shorter line. A
    // width of 200 gives a step of 66 and markers at 33, 99 and 165.
    for (int x = R.Left + step / 2; x <= R.Right; x += step) {
        // DrawCurveSymbol may widen the pen for its own shape.
        SetCanvasPen(canvas, TldPen{psSolid, SymbolColor, draw.ScalePenWidth(1), 0.0});
        DrawCurveSymbol(canvas, SymbolColor, TRect{x - q, y - q, x + q, y + q}, Symbol, false);
    }
}

void TWRLegend::DescribeProperties(TWRProperties &properties)
{
    TWRHeaderRectangle::DescribeProperties(properties);
    properties.Custom(
            TWRFlag::wrDType, [this](TWRWriter &writer) { writer.SaveInteger(TWRFlag::wrDType, int(PType)); },
            [this](TWRReader &reader) {
                const qint32 kind = reader.ReadInteger();
                // A kind outside the enumeration is loaded as ldUnknown, which drawPlaced treats
                // like any kind but the histogram, with a curve sample.
                PType = kind >= 0 && kind <= ldColLegend ? DesignType(kind) : ldUnknown;
            })
        .Boolean(TWRFlag::wrMinLeft, MinLeft)
        .Float(TWRFlag::wrMin, min)
        .Float(TWRFlag::wrMax, max)
        .Color(TWRFlag::wrMinColor, MinColor)
        .Color(TWRFlag::wrMaxColor, MaxColor)
        .Boolean(TWRFlag::wrBorder, Border)
        .String(TWRFlag::wrTitle1, Title1)
        .String(TWRFlag::wrTitle2, Title2)
        .Integer(TWRFlag::wrDecimals, Decimals)
        .Boolean(TWRFlag::wrGraphic, Graphic)
        .Custom(
            TWRFlag::wrColorStyle,
            [this](TWRWriter &writer) { writer.SaveInteger(TWRFlag::wrColorStyle, int(ColorStyle)); },
            [this](TWRReader &reader) {
                const qint32 style = reader.ReadInteger();
                // An unknown style falls back to the single colour, which needs neither the ramp
                // colours nor the table.
                ColorStyle = style >= csSingle && style <= csTable ? TColorStyle(style) : csSingle;
            })
        .Records(TWRFlag::wrColorTable, ColorTable)
        .TaggedFont(TWRFlag::wrFont1, Font1)
        .TaggedFont(TWRFlag::wrFont2, Font2)
        .TaggedFont(TWRFlag::wrFontMM, FontMM);
}

// ---- TWRTableLegend ----------------------------------------------------------------

void TWRTableLegend::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R)
{
    const bool stock = FillType == TWRFillType::ftStock;
    if (Frame || stock) {
        // A stock fill without a frame still goes through Rectangle, with a clear pen to keep the
        // edge from showing.
        SetCanvasPen(canvas, TldPen{Frame ? psSolid : psClear, Pen.Color, draw.ScalePenWidth(1), 0.0});
        if (stock)
            SetCanvasBrush(canvas, bsSolid, BrushColor);
        else
            canvas.SetClearBrush();
        canvas.Rectangle(R);
    }

    const int count = itemCount();
    // A count below one from a damaged file is laid out one to a row.
    const int columns = std::max(Columns, 1);
    // Rounds up so that a last, partly filled row is counted: 7 items in 3 columns give (7 + 2) /
    // 3 = 3 rows.
    const int rows = columns == 1 ? count : (count + columns - 1) / columns;
    const int cm = draw.UnitsToPixels(ColumnMargin);
    const int rm = draw.UnitsToPixels(RowMargin);
    const int rh = draw.UnitsToPixels(RowHeight);
    canvas.SetClearBrush();

    int y = R.Top + draw.UnitsToPixels(Margins.Top);
    if (!Title.isEmpty()) {
        draw.SetFont(TitleFont, false);
        canvas.TextAlign = taCenter | taTop;
        canvas.TextOut((R.Left + R.Right) / 2, y, Title);
        // The title pushes the table down by its own height and one row margin; without a title
        // the rows start at the top margin.
        y += canvas.TextHeight(Title) + rm;
    }
    const int areaLeft = R.Left + draw.UnitsToPixels(Margins.Left);
    draw.SetFont(LegFont, false);
    // Kept because drawItem gets the same canvas and may change its font; each caption puts this
    // copy back.
    const TCanvasFont captionFont = canvas.Font;

    // Every column is as wide as the longest caption (the first of equal ones).
    QString longest;
    for (int i = 0; i < count; ++i)
        if (itemCaption(i).size() > longest.size())
            longest = itemCaption(i);
    // Length is counted in characters, and only the caption found that way is measured. With no
    // captions both sizes stay zero and the columns hold swatches and margins alone.
    const int cw = longest.isEmpty() ? 0 : canvas.TextWidth(longest);
    const int ch = longest.isEmpty() ? 0 : canvas.TextHeight(longest);
    // Centres the caption in its row: a row of 20 pixels and a text of 14 leave 3 above it.
    const int dy = (rh - ch) / 2;
    const int sw = MulDiv(rh, 3, 2);
    // One column holds the swatch, a margin, the caption and another margin. With a row height of
    // 20, captions of 60 and a margin of 5 that is 30 + 60 + 10 = 100 pixels.
    const int step = sw + cw + 2 * cm;

    for (int row = 0; row < rows; ++row) {
        const int first = row * columns;
        // The last row may be short, so the end is held to the item count.
        const int last = std::min(first + columns, count);
        TRect cell = firstCell(areaLeft, y, sw, rh);
        for (int i = first; i < last; ++i) {
            drawItem(draw, i, first, cell);
            canvas.Font = captionFont;
            // Set again for each caption, since drawing the item may have left a filled brush that
            // would paint behind the text.
            canvas.SetClearBrush();
            canvas.TextAlign = taLeft | taTop;
            canvas.TextOut(cell.Right + cm, cell.Top + dy, itemCaption(i));
            // Both edges move by the same step, so the cell keeps the width firstCell gave it.
            cell.Left += step;
            cell.Right += step;
        }
        y += rh + rm;
    }
}

void TWRTableLegend::DescribeProperties(TWRProperties &properties)
{
    TWRHeaderRectangle::DescribeProperties(properties);
    // Font and colour tags are given this class's own meaning: wrFont1 is the title's font and
    // wrFont2 the captions', the foreground is the frame's colour and the background the stock
    // fill's.
    properties.Boolean(TWRFlag::wrBorder, Frame)
        .String(TWRFlag::wrTitle, Title)
        .TaggedFont(TWRFlag::wrFont1, TitleFont)
        .TaggedFont(TWRFlag::wrFont2, LegFont)
        .Rect(TWRFlag::wrRect, Margins)
        // The stored column count is kept as it stands; drawing lays out a count
        // below one as one column.
        .Integer(TWRFlag::wrColumns, Columns)
        .Integer(TWRFlag::wrColMargin, ColumnMargin)
        .Integer(TWRFlag::wrHeight, RowHeight)
        .Integer(TWRFlag::wrRowMargin, RowMargin)
        .Color(TWRFlag::wrForeground, Pen.Color)
        .Color(TWRFlag::wrBackground, BrushColor);
}

// ---- TWRPatternLegend --------------------------------------------------------------

TWRPatternLegend::TWRPatternLegend() { FGType = TWRGType::gPatternLegend; }

TRect TWRPatternLegend::firstCell(int areaLeft, int top, int swatchWidth, int rowHeight) const
{
    return TRect{areaLeft, top, areaLeft + swatchWidth, top + rowHeight};
}

void TWRPatternLegend::drawItem(TWRDraw &draw, int index, int rowFirst, const TRect &cell) const
{
    // The caption is written by drawPlaced, so it still appears without a library.
    if (!draw.PatternList)
        return;
    TRect swatch = cell;
    if (UseWidth) {
        // The captions keep their column; only the swatch narrows. A percent
        // beyond 0..100 from a file cannot make a swatch wider than its cell.
        const int percent = std::clamp(Table.at(rowFirst).Percent, 0, 100);
        swatch.Right = cell.Left + MulDiv(cell.Right - cell.Left, percent, 100);
    }
    const TPatLegend &entry = Table.at(index);
    draw.PatternList->Draw_WR_Pattern(*draw.Canvas(), ScaledPattern(draw, entry.PatRec), swatch, entry.Border,
                                      draw.ScalePenWidth(1), true);
}

void TWRPatternLegend::DescribeProperties(TWRProperties &properties)
{
    TWRTableLegend::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrUseWidth, UseWidth)
        .Custom(
            TWRFlag::wrPatItem,
            [this](TWRWriter &writer) {
                for (const TPatLegend &entry : std::as_const(Table))
                    writer.SavePatternItem(entry);
            },
            [this](TWRReader &reader) {
                TPatLegend entry;
                // The preset makes a full-width swatch the starting point; the real percentages
                // follow under wrPatWidths.
                entry.Percent = 100;
                reader.ReadPatternItem(entry);
                Table.append(entry);
            })
        .Custom(
            TWRFlag::wrPatWidths,
            [this](TWRWriter &writer) {
                // The count travels as the tag's integer, followed by one bare number per pattern
                // in table order.
                writer.SaveInteger(TWRFlag::wrPatWidths, int(Table.size()));
                for (const TPatLegend &entry : std::as_const(Table))
                    writer.WriteInteger(entry.Percent);
            },
            [this](TWRReader &reader) {
                const qint32 n = reader.ReadInteger();
                // Widths belong to patterns already loaded, so the items have to come before them
                // in the file. More widths than patterns, or a negative count, fails the load;
                // with fewer, the remaining patterns keep the percentage they have.
                if (n < 0 || n > Table.size())
                    throw EReadError(QStringLiteral("%1 pattern widths for %2 patterns").arg(n).arg(Table.size()));
                for (qint32 i = 0; i < n; ++i)
                    Table[i].Percent = reader.ReadInteger();
            });
}

// ---- TWRSymbolLegend ---------------------------------------------------------------

TWRSymbolLegend::TWRSymbolLegend() { FGType = TWRGType::gSymbolLegend; }

TRect TWRSymbolLegend::firstCell(int areaLeft, int top, int swatchWidth, int rowHeight) const
{
    // The cell reaches a fifth of the swatch width further left, while its right edge, from which
    // captions are placed, stays where a pattern cell has it. A swatch width of 30 gives a cell
    // from -6 to 30.
    return TRect{areaLeft - swatchWidth / 5, top, areaLeft + swatchWidth, top + rowHeight};
}

void TWRSymbolLegend::drawItem(TWRDraw &draw, int index, int, const TRect &cell) const
{
    // The row's first index goes unused here because symbols have no width shared along a row.
    if (draw.SymbolList)
        draw.SymbolList->DrawSymbol(*draw.Canvas(), cell, SymbolRecToStr(Table.at(index).Sym, QLatin1Char('/')),
                                    false, true, draw.DPI());
}

void TWRSymbolLegend::DescribeProperties(TWRProperties &properties)
{
    TWRTableLegend::DescribeProperties(properties);
    properties.Custom(
        TWRFlag::wrSymItem,
        [this](TWRWriter &writer) {
            for (const TSymLegend &entry : std::as_const(Table))
                writer.SaveSymbolItem(entry);
        },
        [this](TWRReader &reader) {
            TSymLegend entry;
            reader.ReadSymbolItem(entry);
            // Each call loads one item and appends it, so the order in the file becomes the order
            // in the legend.
            Table.append(entry);
        });
}

// ---- TWRColumnLegend ---------------------------------------------------------------

TWRColumnLegend::TWRColumnLegend() { FGType = TWRGType::gColLegend; }

// Centres one, two or three titles in the box, upright or turned by a quarter. The text is
// measured before the font is turned, and the layout then depends on which of Title2 and Title3
// are empty.
void TWRColumnLegend::drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R)
{
    fillSolid(canvas, R, BrushStyle, BrushColor);
    if (Border) {
        SetCanvasPen(canvas, ScaledPen(draw, Pen));
        DrawLine(draw, R.Left, R.Top, R.Right, R.Top);
        DrawLine(draw, R.Right, R.Top, R.Right, R.Bottom);
        DrawLine(draw, R.Right, R.Bottom, R.Left, R.Bottom);
        DrawLine(draw, R.Left, R.Bottom, R.Left, R.Top);
    }

    canvas.SetClearBrush();
    draw.SetFont(Font, false);
    // The upright font's metrics place turned lines too: th the cell height, em
    // the character height, il the leading between them.
    const int th = canvas.TextHeight(Title);
    const int em = FontPixelSize(canvas.Font.Name, canvas.Font.Height, canvas.Font.Style);
    const int il = th - em;
    const bool smallDpi = draw.DPI() <= 120;
    const int cx = (R.Left + R.Right) / 2;
    const int cy = (R.Top + R.Bottom) / 2;
    // Orientation 1 turns the text one way and any other value except 0 the opposite way, so a
    // stray 7 from a file is drawn like 2.
    if (Orientation != 0)
        canvas.Font.Orientation = Orientation == 1 ? -900 : 900;
    auto out = [&canvas](int x, int y, unsigned align, const QString &text) {
        canvas.TextAlign = align;
        canvas.TextOut(x, y, text);
    };

    // A filled Title3 with an empty Title2 goes to the three-line layouts, where the middle line
    // stays blank.
    if (Title2.isEmpty() && Title3.isEmpty()) {
        int x = cx;
        int y = cy;
        if (Orientation == 0) {
            // The anchor is the top of the text, so it moves up by half the character height: 6
            // pixels for an em of 12.
            y = cy - int(Round(em / 2.0));
        } else if (Orientation == 1) {
            // Turned this way the top of the letters faces right, so the anchor lies right of the
            // centre. Up to 120 DPI half the character height is used, above that half the cell
            // height.
            x = smallDpi ? cx + int(Round(em / 2.0)) + 1 : cx + th / 2;
            // The centre of an odd width was rounded down, and this pixel makes up for it: a box
            // from 0 to 25 has its cx at 12.
            if ((R.Right - R.Left) % 2 != 0)
                ++x;
        } else {
            x = smallDpi ? cx - int(Round(em / 2.0)) : cx - th / 2;
        }
        out(x, y, taCenter | taTop, Title);
    } else if (Title3.isEmpty()) {
        // The two lines meet at the centre line.
        const int x = Orientation != 0 && smallDpi ? cx + int(Round(il / 2.0)) : cx;
        out(x, cy, taCenter | taBottom, Title);
        out(x, cy, taCenter | taTop, Title2);
    } else if (Orientation == 0) {
        // Three lines of height th are centred by starting one and a half lines above the middle.
        // With th at 16 they start at -24, -8 and 8 from cy and end at 24.
        const int y = cy - MulDiv(th, 3, 2);
        out(cx, y, taCenter | taTop, Title);
        out(cx, y + th, taCenter | taTop, Title2);
        out(cx, y + 2 * th, taCenter | taTop, Title3);
    } else {
        // The signed distance between turned lines, one and a half character heights. It is
        // negative for orientation 1, whose lines run from right to left. In the other direction
        // an em of 12 gives 18, with lines at -27, -9 and 9 from cx.
        const int s = Orientation == 1 ? int(Round(-3.0 * em / 2.0)) + 1 : int(Round(3.0 * em / 2.0));
        const int x = cx - MulDiv(s, 3, 2);
        out(x, cy, taCenter | taTop, Title);
        out(x + s, cy, taCenter | taTop, Title2);
        out(x + 2 * s, cy, taCenter | taTop, Title3);
    }
    // The font stays on the shared canvas, so a turn left in it could carry over to later text.
    canvas.Font.Orientation = 0;
}

void TWRColumnLegend::DescribeProperties(TWRProperties &properties)
{
    TWRHeaderRectangle::DescribeProperties(properties);
    // Orientation is stored as it stands, without a range check, since drawing gives every value a
    // layout.
    properties.String(TWRFlag::wrTitle, Title)
        .String(TWRFlag::wrTitle2, Title2)
        .String(TWRFlag::wrTitle3, Title3)
        .Font(Font)
        .Integer(TWRFlag::wrOrientation, Orientation);
}

} // namespace wm
