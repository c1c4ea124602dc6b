/*
 * Describes, loads and previews two body columns of interval values, one drawn as bars and one as
 * numbers. Each DescribeChildren ties the stored child elements to the fields they fill.
 * LoadFromXML raises fLoading around the base class's read, so that the description then also
 * accepts a child found in older files. DrawColumn needs no interval data: it draws eight samples
 * whose sizes come from the column's width, by the same formula in both columns, so a number
 * states the length of the bar in the same place.
 */
#include "design/ld_histogram.h"

#include "design/ld_controller.h"
#include "foundation/color_names.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/hsv_color_conversion.h"

#include <QScopeGuard>

#include <functional>

#include <algorithm>
#include <utility>

namespace wm {

namespace {

// Older files kept only whether the colour followed the value: a Boolean that now
// reads as a colour style. Described only while reading, so it is never written.
void OlderColorStyle(TColumnChildren &children, TColorStyle &field)
{
    // The writer does nothing, and callers describe this child only while fLoading is set. True
    // gives csVariable and false csSingle, so csTable cannot come from here.
    children.Custom(
        "VALUECOLOR", [](TXmlNode) {},
        [&field](const TXmlNode &child) { field = TColumnChildren::ReadBool(child) ? csVariable : csSingle; });
}

// Reads the element with the older children described, whatever happens inside.
bool LoadWithOlderChildren(bool &loading, const std::function<bool()> &load)
{
    // The flag has to be up before load runs, because DescribeChildren tests it. The guard lowers
    // it after success, failure or an exception; if it stayed up, a later save would describe the
    // older child too.
    loading = true;
    const auto reset = qScopeGuard([&loading] { loading = false; });
    return load();
}

} // namespace

// ---- TldHistogram -------------------------------------------------------------------------

TldHistogram::TldHistogram(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    Foreground = clBlack;
    FillBG = false;
    Background = clYellow;
    // Fill and outline share one colour, so the bars of a new column show no separate edge.
    ldBrush = TldBrush{bsSolid, clNavy};
    ldPen.MakePen(psSolid, clNavy, 0, 0.0);
}

bool TldHistogram::LoadFromXML(const TXmlNode &Node)
{
    // The base is named explicitly; an unqualified call would come back to this override and never
    // end.
    return LoadWithOlderChildren(fLoading, [&] { return TldBody::LoadFromXML(Node); });
}

void TldHistogram::DescribeChildren(TColumnChildren &children)
{
    // The names are the file format: after renaming one here, the value stored under the old name
    // would no longer be read.
    children.Text("ENTNAME", EntName)
        .Text("GROUP", Group)
        .Color("FOREGROUND", Foreground)
        .Bool("Border", Border)
        .Bool("FILLBG", FillBG)
        .Color("BACKGROUND", Background)
        .Bool("LEFTMIN", minLeft)
        .Real("MIN", minVal)
        .Real("MAX", maxVal)
        .Bool("LINEAR", linear)
        .Bool("ONTOP", Grid_On_Top)
        .Brush("BRUSH", ldBrush)
        .Pen("PEN", ldPen)
        .Grid(HorzGrid)
        .Grid(VertGrid)
        .Ordinal("COLORSTYLE", ColorStyle, csTable)
        .Custom(
            "TABLE",
            [this](TXmlNode child) {
                // A bar graph without a colour table of its own names it after its data.
                if (TableName.isEmpty())
                    TableName = EntName;
                // Saving can change the item. Once an empty TableName has taken EntName it keeps
                // that value, even if EntName changes later.
                TColumnChildren::SetChildText(child, TableName);
            },
            [this](const TXmlNode &child) { TableName = XmlText(child); })
        .Color("MINCOLOR", minColor)
        .Color("MAXCOLOR", maxColor)
        .Bool("ONECOLOR", OneColor)
        .Custom(
            "SCALE", [this](TXmlNode child) { TColumnChildren::SetChildText(child, QString::number(int(ScaleStyle))); },
            // A bar graph has no scale table: anything but automatic is manual.
            [this](const TXmlNode &child) {
                ScaleStyle = TColumnChildren::ReadInt(child) == int(ssAutomatic) ? ssAutomatic : ssManual;
            })
        .Bool("TRUNCATE", Truncate);
    if (fLoading)
        OlderColorStyle(children, ColorStyle);
}

void TldHistogram::ChildrenLoaded()
{
    // Ends read as 100 and 0 become 0 and 100. With minLeft off the pair stays in the order it was
    // read.
    if (minLeft && minVal > maxVal)
        std::swap(minVal, maxVal);
}

void TldHistogram::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    const int W = R.Right - R.Left;
    const int H = R.Bottom - R.Top;

    if (FillBG) {
        ACanvas.SetSolidBrush(ToQColor(Background));
        ACanvas.FillRect(R);
    }
    // The frame comes before the grids and bars, so whatever they draw on its pixels covers it.
    if (Border)
        OutlineRect(ACanvas, R, Foreground);

    // The preview keeps the grids under the bars, on top or not.
    if (VertGrid.plotted)
        VertGrid.DrawGrid(R, ACanvas);
    if (HorzGrid.plotted)
        HorzGrid.DrawGrid(R, ACanvas, minVal, maxVal, minLeft);

    // Six bars grow by a sixth of the width, then two fall back. With W = 120, q is 20 and the
    // lengths are 20, 40, 60, 80, 100, 120, 70 and 50.
    const int q = W / 6;
    const int h = H / 8;
    // The preview does not look up TableName; csTable is shown with the same minColor to maxColor
    // ramp as csVariable.
    const bool ramp = ColorStyle == csVariable || ColorStyle == csTable;
    TDrawHSV hsv(ACanvas, minColor, maxColor, W, true);
    int top = R.Top;
    for (int i = 0; i < 8; ++i) {
        // The last bar takes the rows lost to the whole-number division: with H = 100, h is 12,
        // and the eighth bar runs from 84 to 100.
        const int bottom = i == 7 ? R.Bottom : top + h;
        const int length = i <= 5 ? (i + 1) * q : W - (i - 3) * q + q / 2;
        const TRect bar{R.Left, top, R.Left + length, bottom};
        top = bottom;
        if (ramp) {
            if (OneColor)
                hsv.DrawOneColorRect(bar);
            else
                hsv.DrawRect(bar);
            OutlineRect(ACanvas, bar, ldPen.Color);
            continue;
        }
        // Only the colour of ldPen reaches the preview; its width and style are replaced by 0 and
        // solid.
        ACanvas.Pen = TCanvasPen{ToQColor(ldPen.Color), 0, psSolid};
        // Bars are never see-through: a clear brush shows white bars, and a hatched
        // one lies on white.
        ACanvas.SetSolidBrush(ToQColor(clWhite));
        if (ldBrush.Style == bsClear) {
            ACanvas.Rectangle(bar);
            continue;
        }
        ACanvas.FillRect(bar);
        ACanvas.Brush.Style = ldBrush.Style;
        ACanvas.Brush.Color = ToQColor(ldBrush.Color);
        ACanvas.Rectangle(bar);
    }
}

// ---- TldHistText -----------------------------------------------------------------------------

TldHistText::TldHistText(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    Background = clWhite;
    TakeLastUsedFont();
}

bool TldHistText::LoadFromXML(const TXmlNode &Node)
{
    return LoadWithOlderChildren(fLoading, [&] { return TldBody::LoadFromXML(Node); });
}

void TldHistText::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Text("GROUP", Group)
        .Bool("Border", Border)
        .Font("FONT", Font)
        .Int("DECIMALS", Decimals)
        .Bool("Opaque", OpaqueBG)
        .ColorValue("BACKGROUND", Background)
        .Int("ALIGN", Align)
        .Ordinal("COLORSTYLE", ColorStyle, csTable)
        .Bool("AUTO", AutoSize)
        .ColorValue("MINCOLOR", MinColor)
        .ColorValue("MAXCOLOR", MaxColor)
        .Real("MIN", MinVal)
        .Real("MAX", MaxVal);
    if (fLoading)
        OlderColorStyle(children, ColorStyle);
}

void TldHistText::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    const int W = R.Right - R.Left;
    const int H = R.Bottom - R.Top;
    const int zoom = Controller ? Controller->Zoom() : 1;
    // The distance from the column's edge follows the screen resolution but not the zoom: 96
    // pixels per inch give 6 pixels.
    const int inset = ScreenPPI() / 16;

    ACanvas.Font = Font;
    // The zoom is applied to the canvas's font, so the stored Font keeps its unzoomed height.
    ACanvas.Font.Height = Font.Height * zoom;
    if (OpaqueBG) {
        ACanvas.SetSolidBrush(ToQColor(Background));
    } else {
        ACanvas.SetClearBrush();
    }
    // The canvas aligns the text to x, so the flag and x must agree: the right flag needs the
    // right edge and the centre flag the middle. Other values start from the left edge.
    ACanvas.TextAlign = unsigned(Align);
    int x = R.Left + inset;
    if (Align == int(taRight))
        x = R.Right - inset;
    else if (Align == int(taCenter))
        x = (R.Left + R.Right) / 2;

    const bool ramp = ColorStyle == csVariable || ColorStyle == csTable;
    const TDrawHSV hsv(ACanvas, MinColor, MaxColor, 65, true);
    // The samples are the lengths of the bar graph's sample bars.
    const double e = W / 6.0;
    const int h = H / 8;
    // A damaged file may ask for any number of decimals; the preview shows what it can.
    const int decimals = std::clamp(Decimals, 0, 18);
    for (int i = 0; i < 8; ++i) {
        // The division keeps its fraction here, while the bars use whole pixels. With W = 100 the
        // first bar is 16 pixels long and the first number, at one decimal, is 16.7.
        const double value = i <= 5 ? (i + 1) * e : W - (i - 3) * e + e / 2;
        if (ramp)
            ACanvas.Font.Color = ToQColor(hsv.GetColor(int(Round(value))));
        ACanvas.TextOut(x, R.Top + i * h, FormatLocal(QStringLiteral("%.*f"), {decimals, value}));
    }

    // The frame is drawn last, so the opaque background of a number cannot cover it.
    if (Border)
        OutlineRect(ACanvas, R);
}

} // namespace wm
