// The legends among the header objects (wr_header_legends.h).
#include "compile/wr_header_legends.h"

#include "compile/wr_reader_writer.h"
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

// A font stored under a tag of its own: the tag, then the font with its wrFont.
void saveTaggedFont(TWRWriter &writer, TWRFlag tag, const TCanvasFont &font)
{
    writer.SaveFlag(tag);
    writer.SaveFont(font);
}

// The font after such a tag: its wrFont byte, then the font.
void readTaggedFont(TWRReader &reader, TCanvasFont &font)
{
    reader.ReadFlag();
    reader.ReadFont(font);
}

// An end value of a scale. The precision is held to what a double can show, so
// that a damaged count of decimals cannot build a giant text.
QString endValue(double value, int decimals)
{
    return QString::asprintf("%.*f", std::clamp(decimals, 0, 18), value);
}

// The colours of a colour table: whole 32-bit values, a short rest left out.
int colourCount(const QByteArray &table) { return int(table.size() / 4); }

TColor colourAt(const QByteArray &table, int index)
{
    return TColor(qFromLittleEndian<qint32>(table.constData() + 4 * qsizetype(index)));
}

// The rectangle filled without outline when the brush is solid.
void fillSolid(TCanvas &canvas, const TRect &R, TBrushStyle style, TColor color)
{
    if (style != bsSolid)
        return;
    SetCanvasBrush(canvas, bsSolid, color);
    canvas.Pen.Style = psClear;
    canvas.Rectangle(R);
}

TldPen scaledPen(const TWRDraw &draw, const TldPen &pen)
{
    TldPen scaled = pen;
    scaled.Width = draw.ScalePenWidth(pen.Width);
    return scaled;
}

} // namespace

// ---- TWRLegend ---------------------------------------------------------------------

TWRLegend::TWRLegend() { FGType = TWRGType::gLegend; }

void TWRLegend::Draw(TWRDraw &draw)
{
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    TFooterRgn rgn;
    const TRect R = placedRect(draw, rgn);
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
    const int m = MulDiv(1, draw.DPI(), 24);
    const int xc = (R.Left + R.Right) / 2;
    const int h = (R.Bottom - R.Top - 2 * m) / (Graphic ? 3 : 2);
    int y = R.Top + m;
    if (!Title1.isEmpty()) {
        draw.SetFont(Font1, false);
        canvas.TextOut(xc, y, Title1);
    }
    if (!Title2.isEmpty()) {
        draw.SetFont(Font2, false);
        canvas.TextOut(xc, y + std::max(h, canvas.TextHeight(Title2)), Title2);
    }

    y += h;
    const QString left = endValue(MinLeft ? min : max, Decimals);
    const QString right = endValue(MinLeft ? max : min, Decimals);
    draw.SetFont(FontMM, false);
    canvas.TextAlign = taRight | taTop;
    canvas.TextOut(R.Right - m, y, right);
    canvas.TextAlign = taLeft | taTop;
    canvas.TextOut(R.Left + m, y, left);
    int xl = R.Left + m;
    int xr = R.Right - m;
    if (xl > xr)
        std::swap(xl, xr);

    if (Graphic) {
        y += h;
        if (PType == ldHistogram)
            drawBarSample(draw, TRect{xl, y + m, xr, y + h - m});
        else
            drawCurveSample(draw, R, xl, xr, y + 2 * m);
    }
    UnSelectFooterRgn(draw, rgn);
}

void TWRLegend::drawBarSample(TWRDraw &draw, const TRect &box) const
{
    TCanvas &canvas = *draw.Canvas();
    SetCanvasPen(canvas, scaledPen(draw, Pen));
    // A table too short for one colour is drawn as no table.
    const int n = ColorStyle == csTable ? colourCount(ColorTable) : 0;
    if (ColorStyle == csVariable) {
        TDrawHSV ramp(canvas, MinColor, MaxColor, box.Right - box.Left, true);
        ramp.DrawRect(box);
    } else if (n > 0) {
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
                canvas.FillRect(box);
            }
            SetCanvasBrush(canvas, BarBrushStyle, BarBrushColor);
        }
        canvas.Rectangle(box);
    }
}

void TWRLegend::drawCurveSample(TWRDraw &draw, const TRect &R, int xl, int xr, int y) const
{
    TCanvas &canvas = *draw.Canvas();
    SetCanvasPen(canvas, scaledPen(draw, Pen));
    if (Style == 0 || Style == 1 || Style == 3 || Style == 4 || Style == 5)
        DrawLine(draw, xl, y, xr, y);
    if (Style != 1 && Style != 2 && Style != 5)
        return;
    const int width = R.Right - R.Left;
    const int q = MulDiv(width, SymbolSize, 200);
    const int step = width / 3;
    // A legend narrower than three pixels has no room for markers.
    if (step <= 0)
        return;
    for (int x = R.Left + step / 2; x <= R.Right; x += step) {
        // DrawCurveSymbol may widen the pen for its own shape.
        SetCanvasPen(canvas, TldPen{psSolid, SymbolColor, draw.ScalePenWidth(1), 0.0});
        DrawCurveSymbol(canvas, SymbolColor, TRect{x - q, y - q, x + q, y + q}, Symbol, false);
    }
}

bool TWRLegend::Save(TWRWriter &writer)
{
    if (!TWRHeaderRectangle::Save(writer))
        return false;
    writer.SaveInteger(TWRFlag::wrDType, int(PType));
    writer.SaveBoolean(TWRFlag::wrMinLeft, MinLeft);
    writer.SaveFloat(TWRFlag::wrMin, min);
    writer.SaveFloat(TWRFlag::wrMax, max);
    writer.SaveColor(TWRFlag::wrMinColor, MinColor);
    writer.SaveColor(TWRFlag::wrMaxColor, MaxColor);
    writer.SaveBoolean(TWRFlag::wrBorder, Border);
    writer.SaveString(TWRFlag::wrTitle1, Title1);
    writer.SaveString(TWRFlag::wrTitle2, Title2);
    writer.SaveInteger(TWRFlag::wrDecimals, Decimals);
    writer.SaveBoolean(TWRFlag::wrGraphic, Graphic);
    writer.SaveInteger(TWRFlag::wrColorStyle, int(ColorStyle));
    if (!ColorTable.isEmpty())
        SaveRecordBlock(writer, TWRFlag::wrColorTable, ColorTable);
    saveTaggedFont(writer, TWRFlag::wrFont1, Font1);
    saveTaggedFont(writer, TWRFlag::wrFont2, Font2);
    saveTaggedFont(writer, TWRFlag::wrFontMM, FontMM);
    return true;
}

void TWRLegend::LoadProperty(quint8 tag, TWRReader &reader)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrDType: {
        const qint32 kind = reader.ReadInteger();
        PType = kind >= 0 && kind <= ldColLegend ? DesignType(kind) : ldUnknown;
        break;
    }
    case TWRFlag::wrMinLeft: MinLeft = reader.ReadBoolean(); break;
    case TWRFlag::wrMin: min = reader.ReadFloat(); break;
    case TWRFlag::wrMax: max = reader.ReadFloat(); break;
    case TWRFlag::wrMinColor: MinColor = TColor(reader.ReadInteger()); break;
    case TWRFlag::wrMaxColor: MaxColor = TColor(reader.ReadInteger()); break;
    case TWRFlag::wrBorder: Border = reader.ReadBoolean(); break;
    case TWRFlag::wrTitle1: Title1 = reader.ReadString(); break;
    case TWRFlag::wrTitle2: Title2 = reader.ReadString(); break;
    case TWRFlag::wrDecimals: Decimals = reader.ReadInteger(); break;
    case TWRFlag::wrGraphic: Graphic = reader.ReadBoolean(); break;
    case TWRFlag::wrColorStyle: {
        const qint32 style = reader.ReadInteger();
        ColorStyle = style >= csSingle && style <= csTable ? TColorStyle(style) : csSingle;
        break;
    }
    // The length comes from the file: checked against what is left before a
    // block of its size is made.
    case TWRFlag::wrColorTable: ColorTable = LoadRecordBlock(reader); break;
    case TWRFlag::wrFont1: readTaggedFont(reader, Font1); break;
    case TWRFlag::wrFont2: readTaggedFont(reader, Font2); break;
    case TWRFlag::wrFontMM: readTaggedFont(reader, FontMM); break;
    default: TWRHeaderRectangle::LoadProperty(tag, reader);
    }
}

// ---- TWRTableLegend ----------------------------------------------------------------

void TWRTableLegend::Draw(TWRDraw &draw)
{
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    TFooterRgn rgn;
    const TRect R = placedRect(draw, rgn);
    const bool stock = FillType == TWRFillType::ftStock;
    if (Frame || stock) {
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
        y += canvas.TextHeight(Title) + rm;
    }
    const int areaLeft = R.Left + draw.UnitsToPixels(Margins.Left);
    draw.SetFont(LegFont, false);
    const TCanvasFont captionFont = canvas.Font;

    // Every column is as wide as the longest caption (the first of equal ones).
    QString longest;
    for (int i = 0; i < count; ++i)
        if (itemCaption(i).size() > longest.size())
            longest = itemCaption(i);
    const int cw = longest.isEmpty() ? 0 : canvas.TextWidth(longest);
    const int ch = longest.isEmpty() ? 0 : canvas.TextHeight(longest);
    const int dy = (rh - ch) / 2;
    const int sw = MulDiv(rh, 3, 2);
    const int step = sw + cw + 2 * cm;

    for (int row = 0; row < rows; ++row) {
        const int first = row * columns;
        const int last = std::min(first + columns, count);
        TRect cell = firstCell(areaLeft, y, sw, rh);
        for (int i = first; i < last; ++i) {
            drawItem(draw, i, first, cell);
            canvas.Font = captionFont;
            canvas.SetClearBrush();
            canvas.TextAlign = taLeft | taTop;
            canvas.TextOut(cell.Right + cm, cell.Top + dy, itemCaption(i));
            cell.Left += step;
            cell.Right += step;
        }
        y += rh + rm;
    }
    UnSelectFooterRgn(draw, rgn);
}

bool TWRTableLegend::Save(TWRWriter &writer)
{
    if (!TWRHeaderRectangle::Save(writer))
        return false;
    writer.SaveBoolean(TWRFlag::wrBorder, Frame);
    writer.SaveString(TWRFlag::wrTitle, Title);
    saveTaggedFont(writer, TWRFlag::wrFont1, TitleFont);
    saveTaggedFont(writer, TWRFlag::wrFont2, LegFont);
    writer.SaveRect(TWRFlag::wrRect, Margins);
    writer.SaveInteger(TWRFlag::wrColumns, Columns);
    writer.SaveInteger(TWRFlag::wrColMargin, ColumnMargin);
    writer.SaveInteger(TWRFlag::wrHeight, RowHeight);
    writer.SaveInteger(TWRFlag::wrRowMargin, RowMargin);
    writer.SaveColor(TWRFlag::wrForeground, Pen.Color);
    writer.SaveColor(TWRFlag::wrBackground, BrushColor);
    return true;
}

void TWRTableLegend::LoadProperty(quint8 tag, TWRReader &reader)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrBorder: Frame = reader.ReadBoolean(); break;
    case TWRFlag::wrTitle: Title = reader.ReadString(); break;
    case TWRFlag::wrFont1: readTaggedFont(reader, TitleFont); break;
    case TWRFlag::wrFont2: readTaggedFont(reader, LegFont); break;
    case TWRFlag::wrRect: Margins = reader.ReadRect(); break;
    // The stored column count is kept as it stands; drawing lays out a count
    // below one as one column.
    case TWRFlag::wrColumns: Columns = reader.ReadInteger(); break;
    case TWRFlag::wrColMargin: ColumnMargin = reader.ReadInteger(); break;
    case TWRFlag::wrHeight: RowHeight = reader.ReadInteger(); break;
    case TWRFlag::wrRowMargin: RowMargin = reader.ReadInteger(); break;
    case TWRFlag::wrForeground: Pen.Color = TColor(reader.ReadInteger()); break;
    case TWRFlag::wrBackground: BrushColor = TColor(reader.ReadInteger()); break;
    default: TWRHeaderRectangle::LoadProperty(tag, reader);
    }
}

// ---- TWRPatternLegend --------------------------------------------------------------

TWRPatternLegend::TWRPatternLegend() { FGType = TWRGType::gPatternLegend; }

TRect TWRPatternLegend::firstCell(int areaLeft, int top, int swatchWidth, int rowHeight) const
{
    return TRect{areaLeft, top, areaLeft + swatchWidth, top + rowHeight};
}

void TWRPatternLegend::drawItem(TWRDraw &draw, int index, int rowFirst, const TRect &cell) const
{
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

bool TWRPatternLegend::Save(TWRWriter &writer)
{
    if (!TWRTableLegend::Save(writer))
        return false;
    writer.SaveBoolean(TWRFlag::wrUseWidth, UseWidth);
    for (const TPatLegend &entry : std::as_const(Table))
        writer.SavePatternItem(entry);
    writer.SaveInteger(TWRFlag::wrPatWidths, int(Table.size()));
    for (const TPatLegend &entry : std::as_const(Table))
        writer.WriteInteger(entry.Percent);
    return true;
}

void TWRPatternLegend::LoadProperty(quint8 tag, TWRReader &reader)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrUseWidth: UseWidth = reader.ReadBoolean(); break;
    case TWRFlag::wrPatItem: {
        TPatLegend entry;
        entry.Percent = 100;
        reader.ReadPatternItem(entry);
        Table.append(entry);
        break;
    }
    case TWRFlag::wrPatWidths: {
        const qint32 n = reader.ReadInteger();
        if (n < 0 || n > Table.size())
            throw EReadError(QStringLiteral("%1 pattern widths for %2 patterns").arg(n).arg(Table.size()));
        for (qint32 i = 0; i < n; ++i)
            Table[i].Percent = reader.ReadInteger();
        break;
    }
    default: TWRTableLegend::LoadProperty(tag, reader);
    }
}

// ---- TWRSymbolLegend ---------------------------------------------------------------

TWRSymbolLegend::TWRSymbolLegend() { FGType = TWRGType::gSymbolLegend; }

TRect TWRSymbolLegend::firstCell(int areaLeft, int top, int swatchWidth, int rowHeight) const
{
    return TRect{areaLeft - swatchWidth / 5, top, areaLeft + swatchWidth, top + rowHeight};
}

void TWRSymbolLegend::drawItem(TWRDraw &draw, int index, int, const TRect &cell) const
{
    if (draw.SymbolList)
        draw.SymbolList->DrawSymbol(*draw.Canvas(), cell, SymbolRecToStr(Table.at(index).Sym, QLatin1Char('/')),
                                    false, true, draw.DPI());
}

bool TWRSymbolLegend::Save(TWRWriter &writer)
{
    if (!TWRTableLegend::Save(writer))
        return false;
    for (const TSymLegend &entry : std::as_const(Table))
        writer.SaveSymbolItem(entry);
    return true;
}

void TWRSymbolLegend::LoadProperty(quint8 tag, TWRReader &reader)
{
    if (TWRFlag(tag) == TWRFlag::wrSymItem) {
        TSymLegend entry;
        reader.ReadSymbolItem(entry);
        Table.append(entry);
    } else {
        TWRTableLegend::LoadProperty(tag, reader);
    }
}

// ---- TWRColumnLegend ---------------------------------------------------------------

TWRColumnLegend::TWRColumnLegend() { FGType = TWRGType::gColLegend; }

void TWRColumnLegend::Draw(TWRDraw &draw)
{
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    TFooterRgn rgn;
    const TRect R = placedRect(draw, rgn);
    fillSolid(canvas, R, BrushStyle, BrushColor);
    if (Border) {
        SetCanvasPen(canvas, scaledPen(draw, Pen));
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
    if (Orientation != 0)
        canvas.Font.Orientation = Orientation == 1 ? -900 : 900;
    auto out = [&canvas](int x, int y, unsigned align, const QString &text) {
        canvas.TextAlign = align;
        canvas.TextOut(x, y, text);
    };

    if (Title2.isEmpty() && Title3.isEmpty()) {
        int x = cx;
        int y = cy;
        if (Orientation == 0) {
            y = cy - int(Round(em / 2.0));
        } else if (Orientation == 1) {
            x = smallDpi ? cx + int(Round(em / 2.0)) + 1 : cx + th / 2;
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
        const int y = cy - MulDiv(th, 3, 2);
        out(cx, y, taCenter | taTop, Title);
        out(cx, y + th, taCenter | taTop, Title2);
        out(cx, y + 2 * th, taCenter | taTop, Title3);
    } else {
        const int s = Orientation == 1 ? int(Round(-3.0 * em / 2.0)) + 1 : int(Round(3.0 * em / 2.0));
        const int x = cx - MulDiv(s, 3, 2);
        out(x, cy, taCenter | taTop, Title);
        out(x + s, cy, taCenter | taTop, Title2);
        out(x + 2 * s, cy, taCenter | taTop, Title3);
    }
    canvas.Font.Orientation = 0;
    UnSelectFooterRgn(draw, rgn);
}

bool TWRColumnLegend::Save(TWRWriter &writer)
{
    if (!TWRHeaderRectangle::Save(writer))
        return false;
    writer.SaveString(TWRFlag::wrTitle, Title);
    writer.SaveString(TWRFlag::wrTitle2, Title2);
    writer.SaveString(TWRFlag::wrTitle3, Title3);
    writer.SaveFont(Font);
    writer.SaveInteger(TWRFlag::wrOrientation, Orientation);
    return true;
}

void TWRColumnLegend::LoadProperty(quint8 tag, TWRReader &reader)
{
    switch (TWRFlag(tag)) {
    case TWRFlag::wrFont: reader.ReadFont(Font); break;
    case TWRFlag::wrTitle2: Title2 = reader.ReadString(); break;
    case TWRFlag::wrTitle: Title = reader.ReadString(); break;
    case TWRFlag::wrOrientation: Orientation = reader.ReadInteger(); break;
    case TWRFlag::wrTitle3: Title3 = reader.ReadString(); break;
    default: TWRHeaderRectangle::LoadProperty(tag, reader);
    }
}

} // namespace wm
