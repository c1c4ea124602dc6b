#include "design/ld_aquifer_fracture_outline.h"

#include "design/ld_registry.h"
#include "design/ld_types.h"
#include "foundation/dn_math.h"
#include "foundation/dn_records.h"
#include "resources/drawing_tools.h"
#include "resources/pattern_list.h"

namespace wm {

namespace {

// The dialog step of these columns: the location first, so that the dialog shows
// where the column stands now; with refreshRow, applied changes also refresh the
// item's row in the designer's item list.
bool RunPropertyDialog(TldBase &item, bool refreshRow)
{
    item.SetLocation();
    const bool applied = ExecutePropertyDialog(item);
    if (applied && refreshRow)
        item.UpdateEntList();
    return applied;
}

void FrameColumn(TCanvas &canvas, const TRect &R)
{
    canvas.SetClearBrush();
    canvas.Pen = TCanvasPen{Qt::black, 0, psSolid};
    canvas.Rectangle(R);
}

// The sample fractures of the preview: a direction in tenths of the half width,
// a width and a colour.
struct TSampleFracture {
    int ax;
    int ay;
    int width;
    TColor color;
};

constexpr TSampleFracture kSampleFractures[] = {
    {1, -1, 1, clRed},   {-2, 3, 3, clBlue},  {4, -1, 2, clGreen}, {7, -2, 5, clBlack}, {-5, 3, 1, clGreen},
    {-8, 1, 2, clBlue},  {0, 2, 4, clRed},    {3, -3, 1, clBlack}, {-1, 6, 3, clBlue},  {-5, 4, 1, clGreen},
};

} // namespace

// ---- TldAquifer ---------------------------------------------------------------------------------

TldAquifer::TldAquifer(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    Background = clYellow;
    Foreground = clBlue;
    Pen.MakePen(psSolid, clBlack, 1, 0.0);
}

void TldAquifer::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Color("BACKGROUND", Background)
        .Bool("FILLBG", FillSymbol)
        .Color("FOREGROUND", Foreground)
        .Bool("Border", Border)
        .Bool("LINE", LineToBase)
        .Pen("PEN", Pen)
        .Ordinal("FILL", Fill, TWRFillType::ftNone);
}

bool TldAquifer::SaveToXML(TXmlNode Node)
{
    const bool saved = TldBody::SaveToXML(Node);
    // The element is written whole first; its location then moves behind the
    // other children.
    TXmlNode element = Node.last_child();
    element.append_move(element.child("LOCATION"));
    return saved;
}

bool TldAquifer::ModifyProperties() { return RunPropertyDialog(*this, true); }

void TldAquifer::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    const int cx = (R.Left + R.Right) / 2;
    const int cy = (R.Top + R.Bottom) / 2;
    const int d = ScreenPPI() / 16;
    const int half = (R.Right - R.Left) / 2;
    int sL = cx - half + d;
    int sR = cx + half - d;
    // A wide, low column gets a symbol no wider than the middle height.
    if (cy < sR - sL) {
        sL = cx - cy / 2;
        sR = cx + cy / 2;
    }
    const int w = sR - sL;
    const int sT = cy - w / 2;
    const int base = cy + w / 2;

    ACanvas.Pen = TCanvasPen{ToQColor(Foreground), 0, psSolid};
    if (FillSymbol)
        ACanvas.SetSolidBrush(ToQColor(Foreground));
    else
        ACanvas.SetClearBrush();
    const QPoint triangle[3] = {{cx, cy}, {sL, sT}, {sR, sT}};
    ACanvas.Polygon(triangle, 3);
    ACanvas.MoveTo(sL, cy);
    ACanvas.LineTo(sR, cy);

    const TRect box{sL, cy + 1, sR, cy + 1 + w / 2};
    if (Fill == TWRFillType::ftDunmarch) {
        DrawPatternRect(ACanvas, MakePatternRec(1, 3.0, clYellow, clBlue, 0), box.Left, box.Top, box.Right,
                        box.Bottom, true, true);
    } else if (Fill == TWRFillType::ftStock) {
        ACanvas.Pen = TCanvasPen{Qt::black, 0, psSolid};
        ACanvas.SetSolidBrush(ToQColor(Background));
        ACanvas.Rectangle(box);
    }

    if (LineToBase) {
        ACanvas.Pen = TCanvasPen{ToQColor(Pen.Color), Pen.Width, Pen.Style};
        ACanvas.MoveTo(cx, cy);
        ACanvas.LineTo(cx, base);
        ACanvas.MoveTo(sL, base);
        ACanvas.LineTo(sR, base);
    }
    if (Border)
        FrameColumn(ACanvas, R);
}

// ---- TldFracture --------------------------------------------------------------------------------

void TldFracture::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Bool("Border", Border)
        .Int("AZIMUTH", ProjectedAzi)
        .Int("Width", FixedWidth)
        .Bool("APERTURE", ScaleAperture)
        .Real("MIN", MinAperture)
        .Real("MAX", MaxAperture)
        .Bool("RADIUS", ScaleRadius)
        .Real("MIN_RADIUS", MinRadius)
        .Real("MAX_RADIUS", MaxRadius)
        .Bool("VALUE", ColumnColor)
        .Bool("HORZDIP", DipHorizontal)
        .Color("FOREGROUND", Foreground);
}

bool TldFracture::ModifyProperties() { return RunPropertyDialog(*this, false); }

void TldFracture::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    const int hw = (R.Right - R.Left) / 2;
    const int cx = R.Left + hw;
    const int step = (R.Bottom - R.Top) / 12;
    int y = 0;
    for (const TSampleFracture &sample : kSampleFractures) {
        // The samples are placed from the canvas's origin, not from the column's top.
        y += step;
        ACanvas.Pen = TCanvasPen{ToQColor(ColumnColor ? sample.color : Foreground),
                                 ScaleAperture ? sample.width : FixedWidth, psSolid};
        const int dx = MulDiv(hw, sample.ax, 10);
        const int dy = MulDiv(hw, sample.ay, 10);
        ACanvas.MoveTo(cx - dx, y + dy);
        ACanvas.LineTo(cx + dx, y - dy);
    }
    if (Border)
        FrameColumn(ACanvas, R);
}

// ---- TldOutline ---------------------------------------------------------------------------------

void TldOutline::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Pen("PEN", Pen)
        .Bool("BACKGROUND", FillBG)
        .ColorValue("BGCOLOR", FillColor);
}

bool TldOutline::ModifyProperties() { return RunPropertyDialog(*this, true); }

void TldOutline::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    // The sides run top, right, bottom, left with one dash pattern, cut at the
    // column's bottom.
    DrawStyledRect(R, ACanvas, Pen.Style, Pen.Color, Pen.Width, FillBG, FillColor);
}

// ---- Registration -------------------------------------------------------------------------------

} // namespace wm
