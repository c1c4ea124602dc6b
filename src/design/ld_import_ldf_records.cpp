#include "design/ld_import_ldf_records.h"

#include "design/ld_import_ldf.h"

#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "foundation/color_names.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "platform/canvas.h"
#include "platform/text_encoding.h"
#include "resources/en_raster_tools.h"
#include "resources/grids.h"
#include "resources/xml_props.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <limits>
#include <optional>

namespace wm {

// ---- Fields ------------------------------------------------------------------------------------

std::uint8_t TLdfBytes::Byte(int at) const { return Holds(at, 1) ? std::uint8_t(fBytes[at]) : 0; }

std::int16_t TLdfBytes::SmallInt(int at) const
{
    return Holds(at, 2) ? qFromLittleEndian<qint16>(fBytes.constData() + at) : 0;
}

std::int32_t TLdfBytes::Int32(int at) const
{
    return Holds(at, 4) ? qFromLittleEndian<qint32>(fBytes.constData() + at) : 0;
}

double TLdfBytes::Single(int at) const
{
    if (!Holds(at, 4))
        return 0;
    const quint32 bits = qFromLittleEndian<quint32>(fBytes.constData() + at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return double(value);
}

double TLdfBytes::Double(int at) const
{
    if (!Holds(at, 8))
        return 0;
    const quint64 bits = qFromLittleEndian<quint64>(fBytes.constData() + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double TLdfBytes::Real48(int at) const
{
    if (!Holds(at, 6))
        return 0;
    std::array<std::uint8_t, 6> six{};
    for (int i = 0; i < 6; ++i)
        six[std::size_t(i)] = std::uint8_t(fBytes[at + i]);
    return Real48ToDouble(six);
}

QString TLdfBytes::ShortString(int at, int room) const
{
    if (room < 1 || !Holds(at, 1))
        return QString();
    const int length = std::min({int(Byte(at)), room - 1, Size() - at - 1});
    return LdfText(fBytes.mid(at + 1, length));
}

QString TLdfBytes::Char(int at) const
{
    const std::uint8_t c = Byte(at);
    return c == 0 ? QString() : LdfText(QByteArray(1, char(c)));
}

TLdfBytes TLdfBytes::Sub(int at, int size) const
{
    if (at < 0 || at >= Size() || size <= 0)
        return TLdfBytes(QByteArray());
    return TLdfBytes(fBytes.mid(at, std::min(size, Size() - at)));
}

double Real48ToDouble(const std::array<std::uint8_t, 6> &bytes)
{
    const int exponent = bytes[0];
    if (exponent == 0)
        return 0;
    // 39 bits fit a double's 52-bit mantissa: 1 + f / 2^39 is exact.
    std::uint64_t fraction = bytes[5] & 0x7F;
    for (int i = 4; i >= 1; --i)
        fraction = (fraction << 8) | bytes[std::size_t(i)];
    const double mantissa = 1.0 + std::ldexp(double(fraction), -39);
    const double value = std::ldexp(mantissa, exponent - 129);
    return (bytes[5] & 0x80) ? -value : value;
}

QString LdfText(const QByteArray &bytes) { return DecodeText(bytes); }

bool IsLdfKind(int kind)
{
    switch (kind) {
    case ldStatText: case ldEdText: case ldHeadLine: case ldHeadRect: case ldHeadPict: case ldLith:
    case ldLithDesc: case ldScaleBar: case ldCurve: case ldHistogram: case ldFillCol: case ldTextCol:
    case ldPatPerc: case ldSymCol: case ldBodyLine: case ldBMPCol: case ldWellCol: case ldHdrSym:
    case ldHdrPat: case ldHistValues: case ldVertText: case ldCrossFill: case ldHorzLine: case ldNote:
    case ldStaticNote: case ldHLegend: case ldTadpole: case ldIntervalText:
        return true;
    default:
        return false;
    }
}

namespace {

// ---- Shared parts ------------------------------------------------------------------------------

// Old files keep a font's size in points and its styles as the bit set bold 1,
// italic 2, underline 4, strike-out 8. No size leaves the font's own.
void SetLdfFont(TCanvasFont &font, const QString &name, std::optional<int> points, std::uint8_t style, TColor color)
{
    font.Name = name;
    if (points)
        SetFontPointSize(font, *points);
    font.Style = TFontStyles(style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    font.Color = ToQColor(color);
}

// An ordinal that later code switches or indexes by: a value beyond the
// enumeration leaves the item's default, as the design file refuses it.
template <typename E>
void SetOrdinal(E &field, std::uint8_t value, E last)
{
    if (value <= int(last))
        field = E(value);
}

void SetPenParts(TldPen &pen, std::uint8_t style, int width, TColor color)
{
    pen.Style = TPenStyle(style);
    pen.Width = width;
    pen.Color = color;
}

// The old value-axis grid (52 bytes).
void ReadHorzGrid(THorzGrid &grid, const TLdfBytes &b)
{
    grid.min = b.SmallInt(0);
    grid.maj = b.SmallInt(2);
    SetPenParts(grid.majPen, b.Byte(12), b.SmallInt(16), b.Int32(4));
    SetPenParts(grid.minPen, b.Byte(13), b.SmallInt(14), b.Int32(8));
    grid.linear = b.Bool(18);
    grid.plotted = b.Bool(19);
}

// The old depth grid (59 bytes).
void ReadVertGrid(TVertGrid &grid, const TLdfBytes &b)
{
    grid.min = b.Real48(0);
    grid.maj = b.Real48(6);
    SetPenParts(grid.majPen, b.Byte(24), b.SmallInt(20), b.Int32(12));
    SetPenParts(grid.minPen, b.Byte(25), b.SmallInt(22), b.Int32(16));
    grid.plotted = b.Bool(26);
}

// The old curve legend (63 bytes).
void ReadCurveLegend(TCurveLegend &legend, const TLdfBytes &b)
{
    legend.depth_interval = b.Single(0);
    legend.labels = b.SmallInt(4);
    SetLdfFont(legend.font, b.ShortString(6, 32), b.SmallInt(38), b.Byte(40), b.Int32(41));
    legend.angle = b.SmallInt(45);
    legend.Transparency = b.Bool(47);
    legend.decimals = b.SmallInt(48);
    legend.on_change = b.Bool(50);
    legend.offset = b.Single(51);
}

void ReadGrids(THorzGrid &horz, TVertGrid &vert, const TLdfBytes &r, int horzAt, int vertAt)
{
    ReadHorzGrid(horz, r.Sub(horzAt, 52));
    ReadVertGrid(vert, r.Sub(vertAt, 59));
}

// The values at a column's left and right edge, the lower one as the minimum.
void OrderEdges(double left, double right, double &minVal, double &maxVal, bool &minLeft)
{
    minLeft = right > left;
    minVal = minLeft ? left : right;
    maxVal = minLeft ? right : left;
}

// A position in inches as screen pixels at zoom 1, held within the pixels the
// design units reach (a position read from a design file can go no further), so
// that the bounds built around it stay in the integer range.
int PixelsOfInches(double inches)
{
    const double ppi = ScreenPPI();
    const double limit = MulDiv(std::numeric_limits<int>::max(), int(ppi), 1000);
    return RoundToInt32(std::clamp(inches * ppi, -limit, limit));
}

// The height of a text in pixels as the item's font draws it, measured on an
// image so that no window is needed.
int MeasuredTextHeight(const TCanvasFont &font, const QString &text)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = int(std::lround(ScreenPPI() / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Font = font;
    return canvas.TextHeight(text);
}

// ---- Kinds -------------------------------------------------------------------------------------

// Static and edit texts: the old files keep the text's box; the anchor is the
// corner the text turns about, found from the angle.
void ReadText(TldStaticText &t, const TLdfBytes &r)
{
    SetLdfFont(t.Font, r.ShortString(128, 34), r.SmallInt(162), r.Byte(166), r.Int32(0));
    t.Angle = r.SmallInt(164);
    t.Text = r.ShortString(167, 121);
    if (t.ldID == ldEdText)
        t.Group = r.ShortString(288, 88);

    const double L = r.Double(16), T = r.Double(24), R = r.Double(32), B = r.Double(40);
    t.Location.Left = t.Location.Right = RoundToInt32(L * 1000);
    t.Location.Top = t.Location.Bottom = RoundToInt32(T * 1000);

    const double ppi = ScreenPPI();
    double x = L, y = T;
    t.TextAlign = 0;
    if (t.Angle == 90) {
        t.TextAlign = 2;
    } else if (t.Angle == -90) {
        x = R;
    } else if (t.Angle != 0) {
        const double h = std::sin(t.Angle * std::numbers::pi / 180) * MeasuredTextHeight(t.Font, t.Text);
        if (t.Angle < 0) {
            x = L - h / ppi;
        } else {
            t.TextAlign = 8;
            y = B;
            x = L + h / ppi;
        }
    }
    t.LocPt = QPoint(PixelsOfInches(x), PixelsOfInches(y));
}

void ReadNote(TldStaticNote &n, const TLdfBytes &r, const TLdfTrailing &trailing)
{
    n.TextAlign = r.SmallInt(118);
    SetLdfFont(n.Font, r.ShortString(120, 36), r.SmallInt(160), r.Byte(162), r.Int32(156));
    n.Options = r.Byte(163);
    n.Text = LdfText(trailing.Bytes);
    n.Margins = TRect{RoundToInt32(r.Double(176) * 1000), RoundToInt32(r.Double(184) * 1000),
                      RoundToInt32(r.Double(192) * 1000), RoundToInt32(r.Double(200) * 1000)};
}

void ReadLine(TldLine &l, const TLdfBytes &r)
{
    l.SetLine(RoundToInt32(r.Single(120) * 1000), RoundToInt32(r.Single(124) * 1000),
              RoundToInt32(r.Single(128) * 1000), RoundToInt32(r.Single(132) * 1000));
    SetPenParts(l.ldPen, r.Byte(138), r.SmallInt(136), r.Int32(0));
}

void ReadPicture(TldPicture &p, const TLdfBytes &r, const TLdfTrailing &trailing)
{
    QBuffer stream;
    stream.setData(trailing.Bytes);
    stream.open(QIODevice::ReadOnly);
    try {
        // A damaged bitmap leaves the box without a picture; the design goes on.
        p.SetPicture(LoadGraphicFromStream(stream));
    } catch (const Exception &) {
        p.SetPicture(nullptr);
    }
    p.Stretch = r.Byte(132) == 0;
}

void ReadLegend(TldLegend &g, const TLdfBytes &r)
{
    g.Title1 = r.ShortString(117, 61);
    g.Title2 = r.ShortString(178, 61);
    g.Border = r.Bool(239);
    g.Decimals = r.Byte(240);
    TCanvasFont *fonts[] = {&g.Font1, &g.Font2, &g.FontMM};
    for (int i = 0; i < 3; ++i)
        SetLdfFont(*fonts[i], r.ShortString(241 + 33 * i, 33), r.Byte(343 + i), r.Byte(340 + i), r.Int32(348 + 4 * i));
    g.Graphic = r.Bool(360);
}

void ReadDescription(TldDescription &d, const TLdfBytes &r)
{
    SetLdfFont(d.Font, r.ShortString(117, 35), std::nullopt, r.Byte(152), clBlack);
    d.AutoOffset = r.Bool(153);
    d.PlotKeyword = r.Bool(154);
    d.PlotKeywordColon = r.Bool(155);
    d.DrawLines = r.Bool(156);
    d.Border = r.Bool(157);
    d.PlotDescription = r.Bool(158);
    d.MoveUp = r.Bool(159);
    d.Alignment = r.Byte(160);
    d.Margin = r.Double(168);
    const std::uint8_t flags = r.Byte(176);
    d.IntTop = (flags & 0x01) != 0;
    d.IntBase = (flags & 0x02) != 0;
    d.NewLine = (flags & 0x04) != 0;
    d.PlotParens = (flags & 0x08) != 0;
    d.Elevation = (flags & 0x20) != 0;
    d.IntDecimals = r.Int32(180);
    d.IntSeparator = r.ShortString(184, 8);
    d.IntPrefix = r.Char(192);
    d.IntPostfix = r.Char(193);
    d.IntThousands = false;
}

void ReadScaleBar(TldScalebar &s, const TLdfBytes &r)
{
    SetOrdinal(s.ScaleStyle, r.Byte(117), sbTVDabs);
    s.Xpos = PixelsOfInches(r.Single(120));
    s.MajTickLeft = r.Single(124);
    s.MajTickRight = r.Single(128);
    s.MinTickLeft = r.Single(132);
    s.MinTickRight = r.Single(136);
    s.MajTickInc = r.Single(140);
    s.MinTickInc = r.Single(144);
    SetLdfFont(s.Font, r.ShortString(152, 34), r.SmallInt(186), r.Byte(188), clBlack);
    s.Decimals = r.SmallInt(190);
    s.Convert = r.Bool(195);
    s.ConvertIndex = r.Int32(196);
    s.CustomValue = r.Double(200);
    SetOrdinal(s.LblLocation, r.Byte(208), llBoth);
    switch (r.Byte(209)) {
    case 0: s.LblAngle = -90; break;
    case 1: s.LblAngle = 0; break;
    case 2: s.LblAngle = 90; break;
    default: break;
    }
    s.LblAdjust = r.Bool(210);
    s.VertDip = r.Bool(211);
}

void ReadCurve(TldCurve &c, const TLdfBytes &r)
{
    OrderEdges(r.Single(120), r.Single(124), c.MinVal, c.MaxVal, c.MinLeft);
    c.Linear = r.Bool(128);
    SetPenParts(c.ldPen, r.Byte(129), r.SmallInt(130), r.Int32(0));
    ReadGrids(c.HorzGrid, c.VertGrid, r, 132, 184);
    c.WrapStyle = r.Byte(243);
    c.Style = r.Byte(244);
    c.Symbol_size = r.Byte(245);
    SetOrdinal(c.Symbol_num, r.Byte(247), csHorzLine);
    c.Symbol_color = r.Int32(248);
    c.Border = r.Bool(252);
    c.Legend.enabled = r.Bool(253);
    ReadCurveLegend(c.Legend, r.Sub(254, 63));
    c.Grid_On_Top = r.Bool(317);
    c.ColorStyle = r.Bool(318) ? csVariable : csSingle;
    c.MinColor = r.Int32(320);
    c.MaxColor = r.Int32(324);
    c.FillLeft2Right = r.Bool(328);
    c.TrueDepth = r.Bool(329);
    c.VertDip = r.Bool(330);
}

void ReadHistogram(TldHistogram &h, const TLdfBytes &r)
{
    h.minVal = r.Single(120);
    h.maxVal = r.Single(124);
    h.linear = r.Bool(128);
    h.ldBrush = TldBrush{TBrushStyle(r.Byte(129)), r.Int32(4)};
    ReadGrids(h.HorzGrid, h.VertGrid, r, 130, 182);
    h.Border = r.Bool(241);
    h.Grid_On_Top = r.Bool(242);
    h.ColorStyle = r.Bool(243) ? csVariable : csSingle;
    h.minColor = r.Int32(244);
    h.maxColor = r.Int32(248);
    h.ldPen.MakePen(psSolid, r.Int32(0), 0, 0);
}

void ReadCrossCurve(TldCrossCurve &curve, const TLdfBytes &r, int at, int penStyleAt, int penWidthAt, int plotLineAt)
{
    curve.EntName = r.ShortString(at, 27);
    OrderEdges(r.Double(at + 27), r.Double(at + 35), curve.MinVal, curve.MaxVal, curve.MinLeft);
    curve.FillLeft2Right = r.Bool(at + 43);
    curve.Linear = r.Byte(at + 44) == 0;
    SetPenParts(curve.Pen, r.Byte(penStyleAt), r.Int32(penWidthAt), r.Int32(at + 47));
    curve.PlotLine = r.Bool(plotLineAt);
}

void ReadCrossFill(TldCrossFill &x, const TLdfBytes &r)
{
    x.Border = true;
    ReadCrossCurve(x.Curve1, r, 117, 168, 172, 169);
    x.Curve1.Brush = TldBrush{TBrushStyle(r.Byte(180)), r.Int32(176)};
    ReadCrossCurve(x.Curve2, r, 181, 232, 236, 240);
    x.Curve2.Brush = TldBrush{TBrushStyle(r.Byte(248)), r.Int32(244)};
    x.MidBrush = TldBrush{TBrushStyle(r.Byte(256)), r.Int32(252)};
    ReadGrids(x.HorzGrid, x.VertGrid, r, 257, 309);
    x.Grid_On_Top = r.Bool(368);
}

void ReadTadpole(TldTadpole &t, const TLdfBytes &r)
{
    t.Size = r.Double(120);
    t.Border = r.Bool(128);
    ReadGrids(t.HorzGrid, t.VertGrid, r, 129, 181);
    t.Style = r.Byte(240);
    t.Scale = r.Bool(241);
    t.MinSize = r.Double(248);
    t.MaxSize = r.Double(256);
    t.ValueColor = r.Bool(264);
    t.Foreground = r.Int32(268);
}

template <typename T>
T &As(TldBase &item)
{
    return dynamic_cast<T &>(item);
}

} // namespace

void ReadLdfKindFields(TldBase &item, const TLdfBytes &r, const TLdfTrailing &trailing)
{
    switch (item.ldID) {
    case ldStatText:
    case ldEdText:
        ReadText(As<TldStaticText>(item), r);
        break;
    case ldNote:
    case ldStaticNote:
        ReadNote(As<TldStaticNote>(item), r, trailing);
        break;
    case ldHeadLine:
        ReadLine(As<TldLine>(item), r);
        break;
    case ldHeadRect:
        SetPenParts(As<TldRectangle>(item).ldPen, r.Byte(120), r.SmallInt(118), r.Int32(0));
        break;
    case ldHeadPict:
        ReadPicture(As<TldPicture>(item), r, trailing);
        break;
    case ldHLegend:
        ReadLegend(As<TldLegend>(item), r);
        break;
    case ldHdrSym: {
        auto &s = As<TldSymbol>(item);
        s.Frame = r.Bool(117);
        s.SymIndex = r.Int32(120);
        s.SymBmp = r.Bool(124);
        break;
    }
    case ldHdrPat: {
        auto &p = As<TldPattern>(item);
        p.Frame = r.Bool(117);
        p.PatIndex = r.Int32(120);
        p.PatDensity = r.Single(124);
        p.PatLineWidth = r.Int32(128);
        break;
    }
    case ldLith: {
        auto &l = As<TldLithology>(item);
        l.Border = r.Bool(117);
        l.Profile = r.Bool(118);
        l.ProfileName = r.ShortString(119, 65);
        l.ProfileLeftVal = r.Double(184);
        l.ProfileRightVal = r.Double(192);
        l.ProfileLeft2Right = r.Bool(200);
        break;
    }
    case ldLithDesc:
        ReadDescription(As<TldDescription>(item), r);
        break;
    case ldScaleBar:
        ReadScaleBar(As<TldScalebar>(item), r);
        break;
    case ldCurve:
        ReadCurve(As<TldCurve>(item), r);
        break;
    case ldHistogram:
        ReadHistogram(As<TldHistogram>(item), r);
        break;
    case ldFillCol: {
        auto &f = As<TldFillColumn>(item);
        f.ldBrush = TldBrush{TBrushStyle(r.Byte(117)), r.Int32(4)};
        f.Border = r.Bool(118);
        break;
    }
    case ldTextCol: {
        auto &t = As<TldTextColumn>(item);
        SetLdfFont(t.Font, r.ShortString(117, 33), r.SmallInt(150), r.Byte(152), r.Int32(0));
        t.Border = r.Bool(153);
        t.Alignment = r.Int32(156);
        t.Margin = r.Double(160);
        break;
    }
    case ldPatPerc:
        As<TldPatternPercent>(item).Border = true;
        break;
    case ldSymCol:
        As<TldSymbolColumn>(item).Border = r.Bool(117);
        break;
    case ldBodyLine: {
        auto &v = As<TldVertLine>(item);
        SetPenParts(v.ldPen, r.Byte(126), r.SmallInt(124), r.Int32(0));
        v.IgnoreMargins = r.Bool(127);
        break;
    }
    case ldBMPCol: {
        auto &b = As<TldRasterColumn>(item);
        b.Stretch = r.Bool(117);
        b.Border = r.Bool(118);
        b.Frame = r.Bool(119);
        b.Imbed = r.Bool(120);
        b.ClipWidth = r.Bool(121);
        break;
    }
    case ldWellCol: {
        auto &w = As<TldWellColumn>(item);
        w.Border = r.Bool(117);
        w.Diameter = r.Single(120);
        break;
    }
    case ldHistValues: {
        auto &h = As<TldHistText>(item);
        SetLdfFont(h.Font, r.ShortString(117, 35), r.Int32(152), r.Byte(156), r.Int32(160));
        h.Border = r.Bool(164);
        h.Align = r.Bool(165) ? 2 : 0;
        h.OpaqueBG = r.Bool(166);
        h.Decimals = r.Int32(168);
        break;
    }
    case ldVertText: {
        auto &v = As<TldVerticalText>(item);
        SetLdfFont(v.Font, r.ShortString(117, 33), r.SmallInt(150), r.Byte(152), r.Int32(0));
        v.Border = r.Bool(153);
        v.Down = r.Bool(154);
        v.Arrows = r.Bool(155);
        break;
    }
    case ldCrossFill:
        ReadCrossFill(As<TldCrossFill>(item), r);
        break;
    case ldHorzLine: {
        auto &h = As<TldHorzLine>(item);
        SetPenParts(h.ldPen, r.Byte(138), r.SmallInt(136), r.Int32(0));
        h.AutoInterval = r.Bool(139);
        h.Interval = r.Double(144);
        break;
    }
    case ldTadpole:
        ReadTadpole(As<TldTadpole>(item), r);
        break;
    case ldIntervalText: {
        auto &t = As<TldIntervalText>(item);
        t.VAlign = r.Byte(117);
        t.HAlign = r.Byte(118);
        t.Border = r.Bool(119);
        t.SampleBox = r.Bool(120);
        SetLdfFont(t.Font, r.ShortString(121, 33), r.Byte(155), r.Byte(154), r.Int32(0));
        t.Margin = r.Double(160);
        break;
    }
    default:
        break;
    }
}

void AdjustLdfItem(TldBase &item, const TLdfBytes &r, int version)
{
    constexpr TColor Navy = 0x800000;
    constexpr TColor Red = 0x0000FF;
    if (version < 2005) {
        switch (item.ldID) {
        case ldLithDesc: {
            auto &d = As<TldDescription>(item);
            d.IntSeparator = QStringLiteral(",");
            d.IntPrefix = QStringLiteral("(");
            d.IntPostfix = QStringLiteral(")");
            break;
        }
        case ldCurve:
            As<TldCurve>(item).TrueDepth = false;
            As<TldCurve>(item).VertDip = true;
            break;
        case ldBMPCol:
            As<TldRasterColumn>(item).Imbed = false;
            As<TldRasterColumn>(item).ClipWidth = false;
            break;
        case ldHdrSym:
            As<TldSymbol>(item).SymBmp = false;
            item.Background = 0xFFFFFF;
            item.EntName.clear();
            break;
        default:
            break;
        }
    }
    if (version < 2004 && item.ldID == ldLith) {
        auto &l = As<TldLithology>(item);
        l.Profile = false;
        l.ProfileName.clear();
        l.ProfileLeftVal = 0;
        l.ProfileRightVal = 100;
        l.ProfileLeft2Right = false;
    }
    if (version >= 2003)
        return;
    switch (item.ldID) {
    case ldLithDesc: {
        auto &d = As<TldDescription>(item);
        d.MoveUp = true;
        d.Alignment = 0;
        d.Margin = 0;
        d.PlotParens = d.Elevation = d.NewLine = d.IntTop = d.IntBase = false;
        d.IntDecimals = 2;
        break;
    }
    case ldScaleBar: {
        auto &s = As<TldScalebar>(item);
        s.LblLocation = r.Single(148) < 0 ? llLeft : llRight;
        const int angle = r.SmallInt(192);
        s.LblAngle = angle > 0 ? -90 : angle < 0 ? 90 : 0;
        s.LblAdjust = false;
        s.VertDip = true;
        item.EntName.clear();
        break;
    }
    case ldCurve: {
        auto &c = As<TldCurve>(item);
        c.Grid_On_Top = false;
        c.ColorStyle = csSingle;
        c.MinColor = Navy;
        c.MaxColor = Red;
        c.FillLeft2Right = r.Single(124) > r.Single(120);
        break;
    }
    case ldHistogram: {
        auto &h = As<TldHistogram>(item);
        h.Grid_On_Top = false;
        h.ColorStyle = csSingle;
        h.minColor = Navy;
        h.maxColor = Red;
        break;
    }
    case ldTextCol:
        As<TldTextColumn>(item).Alignment = 256;
        As<TldTextColumn>(item).Margin = 0.05;
        break;
    case ldCrossFill:
        As<TldCrossFill>(item).Grid_On_Top = false;
        break;
    default:
        break;
    }
}

} // namespace wm
