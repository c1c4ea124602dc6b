/*
 * Turns one fixed-size item record of an old design file into the members of a design item. The
 * byte reader pulls little-endian values out by offset and answers 0 or an empty string where the
 * block is too short. A table built once pairs a record kind with its plain fields and an optional
 * function for fonts, pens, grids and derived values, and the item's ldID picks the entry. Plain
 * fields are filled first because some of those functions read them back from the item. The
 * version adjustments overwrite members, so they have to follow the field reading.
 */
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
#include <functional>
#include <type_traits>
#include <vector>
#include <numbers>
#include <limits>
#include <optional>

namespace wm {

// ---- Fields ------------------------------------------------------------------------------------

std::uint8_t TLdfBytes::Byte(int at) const { return Holds(at, 1) ? std::uint8_t(fBytes[at]) : 0; }

std::int16_t TLdfBytes::SmallInt(int at) const
{
    // The address may be unaligned, which qFromLittleEndian copes with: a curve legend's angle
    // sits at 45 of a block that itself starts at 254. The value is signed, so the bytes FF FF
    // give -1.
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
    // The four bytes are first put into host order as an integer and the bits then copied over,
    // since reading them through a float pointer would break the aliasing and alignment rules. The
    // bytes 00 00 C0 3F give 1.5.
    std::memcpy(&value, &bits, sizeof value);
    return double(value);
}

double TLdfBytes::Double(int at) const
{
    // All eight bytes must lie inside the block; a number cut off by its end counts as 0 rather
    // than being built from a part.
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
    // The smallest of three limits wins: the stored length, the room less its length byte, and
    // what the block still holds after that byte. With a room of 61 a length byte of 200 gives 60
    // characters. None of the three can be negative after the check above.
    const int length = std::min({int(Byte(at)), room - 1, Size() - at - 1});
    return LdfText(fBytes.mid(at + 1, length));
}

QString TLdfBytes::Char(int at) const
{
    // Byte answers 0 past the end of the block, so an offset outside it and a stored 0 both end as
    // the empty string.
    const std::uint8_t c = Byte(at);
    return c == 0 ? QString() : LdfText(QByteArray(1, char(c)));
}

TLdfBytes TLdfBytes::Sub(int at, int size) const
{
    // A start outside the block gives an empty block, from which each later read yields 0 or an
    // empty string. Offsets in the result count from its own start, which lets the grid and legend
    // readers serve records that keep those parts at different places.
    if (at < 0 || at >= Size() || size <= 0)
        return TLdfBytes(QByteArray());
    return TLdfBytes(fBytes.mid(at, std::min(size, Size() - at)));
}

double Real48ToDouble(const std::array<std::uint8_t, 6> &bytes)
{
    const int exponent = bytes[0];
    // An exponent of 0 means the number 0 whatever the other five bytes hold, so the fraction and
    // sign are not looked at.
    if (exponent == 0)
        return 0;
    // 39 bits fit a double's 52-bit mantissa: 1 + f / 2^39 is exact.
    std::uint64_t fraction = bytes[5] & 0x7F;
    // Goes from byte 4 down to byte 1 because the least significant byte comes first: the 7 bits
    // of byte 5 and four times 8 bits make up the 39.
    for (int i = 4; i >= 1; --i)
        fraction = (fraction << 8) | bytes[std::size_t(i)];
    const double mantissa = 1.0 + std::ldexp(double(fraction), -39);
    // The bytes 82 00 00 00 00 40 have exponent 130 and fraction 2^38, so the mantissa is 1.5 and
    // the result 1.5 * 2^1 = 3. With C0 as the last byte the sign bit is set and the result is -3.
    const double value = std::ldexp(mantissa, exponent - 129);
    return (bytes[5] & 0x80) ? -value : value;
}

QString LdfText(const QByteArray &bytes) { return DecodeText(bytes); }

namespace {

// ---- Shared parts ------------------------------------------------------------------------------

// Old files keep a font's size in points and its styles as the bit set bold 1,
// italic 2, underline 4, strike-out 8. No size leaves the font's own.
void SetLdfFont(TCanvasFont &font, const QString &name, std::optional<int> points, std::uint8_t style, TColor color)
{
    font.Name = name;
    if (points)
        SetFontPointSize(font, *points);
    // Bits outside the four styles are dropped: a stored 21 (16 + 4 + 1) leaves 5, bold and
    // underlined.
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
    // Colours and styles are stored with the major pen first, but the widths the other way round:
    // the minor one at 14, the major one at 16. The depth grid keeps its major width first, so the
    // two readers cannot share these offsets.
    SetPenParts(grid.majPen, b.Byte(12), b.SmallInt(16), b.Int32(4));
    SetPenParts(grid.minPen, b.Byte(13), b.SmallInt(14), b.Int32(8));
    grid.linear = b.Bool(18);
    grid.plotted = b.Bool(19);
}

// The old depth grid (59 bytes).
void ReadVertGrid(TVertGrid &grid, const TLdfBytes &b)
{
    // The spacings are six-byte reals here, where the value-axis grid has 16-bit integers.
    // Everything after them is therefore laid out differently.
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
    // The name's room of 32 bytes ends at 38, where the point size begins. Offsets in this
    // function count from the start of the legend block, not of the record.
    SetLdfFont(legend.font, b.ShortString(6, 32), b.SmallInt(38), b.Byte(40), b.Int32(41));
    legend.angle = b.SmallInt(45);
    legend.Transparency = b.Bool(47);
    legend.decimals = b.SmallInt(48);
    legend.on_change = b.Bool(50);
    legend.offset = b.Single(51);
}

// The depth grid follows the value-axis grid directly, so vertAt is horzAt + 52 at each call here:
// 132 and 184 for a curve, 257 and 309 for a cross plot.
void ReadGrids(THorzGrid &horz, TVertGrid &vert, const TLdfBytes &r, int horzAt, int vertAt)
{
    ReadHorzGrid(horz, r.Sub(horzAt, 52));
    ReadVertGrid(vert, r.Sub(vertAt, 59));
}

// The values at a column's left and right edge, the lower one as the minimum.
void OrderEdges(double left, double right, double &minVal, double &maxVal, bool &minLeft)
{
    // A scale running from 100 on the left to 0 on the right gives minimum 0, maximum 100 and
    // minLeft false. Equal edges also give minLeft false, with both limits the same.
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
    // The largest integer taken as thousandths of an inch and turned into pixels: at 96 pixels per
    // inch the limit is 206158430.
    const double limit = MulDiv(std::numeric_limits<int>::max(), int(ppi), 1000);
    return RoundToInt32(std::clamp(inches * ppi, -limit, limit));
}

// The height of a text in pixels as the item's font draws it, measured on an
// image so that no window is needed.
int MeasuredTextHeight(const TCanvasFont &font, const QString &text)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The font's size is in points, so its height in pixels depends on the image's resolution. At
    // 96 pixels per inch this sets 3780 dots per meter; it has to be set before the painter starts
    // on the image.
    const int dotsPerMeter = int(std::lround(ScreenPPI() / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Font = font;
    return canvas.TextHeight(text);
}

// ---- Kinds -------------------------------------------------------------------------------------

template <typename T>
T &As(TldBase &item)
{
    // A reference cast throws std::bad_cast on a mismatch. The class built for a kind must
    // therefore be the one named in its table entry or derive from it, as an edit text is read
    // through TldStaticText.
    return dynamic_cast<T &>(item);
}

// How a plain field is stored in a record.
enum class TLdfType { Bool, Byte, SmallInt, Int32, Single, Double, ShortString, Char };

template <typename M>
M LdfValue(const TLdfBytes &r, TLdfType type, int at, int room)
{
    // Decided at compile time by the member's type, because a QString cannot be made from the
    // numbers of the other branch. The room matters to a short string alone.
    if constexpr (std::is_same_v<M, QString>) {
        return type == TLdfType::Char ? r.Char(at) : r.ShortString(at, room);
    } else {
        switch (type) {
        case TLdfType::Bool: return M(r.Bool(at));
        case TLdfType::Byte: return M(r.Byte(at));
        case TLdfType::SmallInt: return M(r.SmallInt(at));
        case TLdfType::Int32: return M(r.Int32(at));
        case TLdfType::Single: return M(r.Single(at));
        case TLdfType::Double: return M(r.Double(at));
        // Reached when a table entry pairs a text storage type with a member that is not a
        // QString; the member then gets its empty value.
        default: return M{};
        }
    }
}

// One plain field of a record: its offset and storage, and the member it fills.
using TLdfField = std::function<void(TldBase &, const TLdfBytes &)>;

template <typename T, typename M>
TLdfField Field(M T::*member, TLdfType type, int at, int room = 0)
{
    // Captures the member pointer and offsets by value, so the entry stays usable after Field
    // returns. Member and record types may differ: the value is read as stored and then converted
    // to the member's type.
    return [member, type, at, room](TldBase &item, const TLdfBytes &r) {
        As<T>(item).*member = LdfValue<M>(r, type, at, room);
    };
}

using TLdfRest = void (*)(TldBase &, const TLdfBytes &, const TLdfTrailing &);

// A record kind of the old format: its plain fields, then what they cannot say
// (fonts, pens, grids, enumerations, values worked out from several fields).
struct TLdfKind {
    DesignType Kind;
    // Run in the listed order, before Rest.
    std::vector<TLdfField> Fields;
    // Stays null for a kind whose plain fields say everything, such as the symbol column.
    TLdfRest Rest = nullptr;
};

// Static and edit texts: the old files keep the text's box; the anchor is the
// corner the text turns about, found from the angle.
void ReadTextBox(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &t = As<TldStaticText>(item);
    // The font is set before the anchor is worked out because the slanted case below measures the
    // text with it. Angle and Text are already there from the plain fields.
    SetLdfFont(t.Font, r.ShortString(128, 34), r.SmallInt(162), r.Byte(166), r.Int32(0));
    const double L = r.Double(16), T = r.Double(24), R = r.Double(32), B = r.Double(40);
    // The box is put down as a single point at the old top left corner, in thousandths of an inch:
    // 1.25 inches becomes 1250.
    t.Location.Left = t.Location.Right = RoundToInt32(L * 1000);
    t.Location.Top = t.Location.Bottom = RoundToInt32(T * 1000);

    const double ppi = ScreenPPI();
    double x = L, y = T;
    t.TextAlign = 0;
    // An angle of 0 matches none of the branches and keeps the top left corner with TextAlign 0.
    // At 90 the corner stays and the alignment changes; at -90 the anchor moves to the right edge.
    if (t.Angle == 90) {
        t.TextAlign = 2;
    } else if (t.Angle == -90) {
        x = R;
    } else if (t.Angle != 0) {
        // The horizontal shift that a slanted line of text needs, in pixels. For 30 degrees and a
        // height of 20 pixels h is 10, for -30 degrees it is -10. As the two branches apply
        // opposite signs, x ends up right of L both times, by about 0.104 inches at 96 pixels per
        // inch.
        const double h = std::sin(t.Angle * std::numbers::pi / 180) * MeasuredTextHeight(t.Font, t.Text);
        if (t.Angle < 0) {
            x = L - h / ppi;
        } else {
            t.TextAlign = 8;
            y = B;
            x = L + h / ppi;
        }
    }
    // LocPt is in screen pixels where Location is in thousandths of an inch: 2 inches are 192 here
    // at 96 pixels per inch and 2000 there.
    t.LocPt = QPoint(PixelsOfInches(x), PixelsOfInches(y));
}

void ReadNote(TldBase &item, const TLdfBytes &r, const TLdfTrailing &trailing)
{
    auto &n = As<TldStaticNote>(item);
    SetLdfFont(n.Font, r.ShortString(120, 36), r.SmallInt(160), r.Byte(162), r.Int32(156));
    // A note's text is not in its record but in the bytes that follow it, so it has no length byte
    // and no room limit.
    n.Text = LdfText(trailing.Bytes);
    n.Margins = TRect{RoundToInt32(r.Double(176) * 1000), RoundToInt32(r.Double(184) * 1000),
                      RoundToInt32(r.Double(192) * 1000), RoundToInt32(r.Double(200) * 1000)};
}

void ReadLine(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &l = As<TldLine>(item);
    // Four single-precision coordinates in inches become thousandths, so 0.5 is passed on as 500.
    l.SetLine(RoundToInt32(r.Single(120) * 1000), RoundToInt32(r.Single(124) * 1000),
              RoundToInt32(r.Single(128) * 1000), RoundToInt32(r.Single(132) * 1000));
    SetPenParts(l.ldPen, r.Byte(138), r.SmallInt(136), r.Int32(0));
}

void ReadPicture(TldBase &item, const TLdfBytes &r, const TLdfTrailing &trailing)
{
    auto &p = As<TldPicture>(item);
    QBuffer stream;
    // The data must be in place before the buffer is opened, since QBuffer ignores setData while
    // it is open.
    stream.setData(trailing.Bytes);
    stream.open(QIODevice::ReadOnly);
    try {
        // A damaged bitmap leaves the box without a picture; the design goes on.
        p.SetPicture(LoadGraphicFromStream(stream));
    } catch (const Exception &) {
        p.SetPicture(nullptr);
    }
    // The stored byte has the opposite sense: 0 stands for stretched, and any other value for not
    // stretched.
    p.Stretch = r.Byte(132) == 0;
}

void ReadLegendFonts(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &g = As<TldLegend>(item);
    TCanvasFont *fonts[] = {&g.Font1, &g.Font2, &g.FontMM};
    // The parts are stored as parallel arrays, not font by font: names from 241 in steps of 33,
    // styles from 340, sizes from 343, colours from 348 in steps of 4. The second font thus has
    // its name at 274, style at 341, size at 344 and colour at 352.
    for (int i = 0; i < 3; ++i)
        SetLdfFont(*fonts[i], r.ShortString(241 + 33 * i, 33), r.Byte(343 + i), r.Byte(340 + i), r.Int32(348 + 4 * i));
}

void ReadDescription(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &d = As<TldDescription>(item);
    // No size is taken from the record, so the font keeps the one the item was created with; the
    // colour is fixed to black.
    SetLdfFont(d.Font, r.ShortString(117, 35), std::nullopt, r.Byte(152), clBlack);
    // Six options share this byte's room but five are taken from it, bit 0x10 being skipped. A
    // value of 0x29 switches on IntTop, PlotParens and Elevation.
    const std::uint8_t flags = r.Byte(176);
    d.IntTop = (flags & 0x01) != 0;
    d.IntBase = (flags & 0x02) != 0;
    d.NewLine = (flags & 0x04) != 0;
    d.PlotParens = (flags & 0x08) != 0;
    d.Elevation = (flags & 0x20) != 0;
    d.IntThousands = false;
}

void ReadScaleBar(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &s = As<TldScalebar>(item);
    SetOrdinal(s.ScaleStyle, r.Byte(117), sbTVDabs);
    // Held in screen pixels, unlike the tick positions, which the plain fields copy just as they
    // are stored.
    s.Xpos = PixelsOfInches(r.Single(120));
    SetLdfFont(s.Font, r.ShortString(152, 34), r.SmallInt(186), r.Byte(188), clBlack);
    SetOrdinal(s.LblLocation, r.Byte(208), llBoth);
    // The angle is stored as a choice from 0 to 2. A larger value leaves the angle the item
    // already has.
    switch (r.Byte(209)) {
    case 0: s.LblAngle = -90; break;
    case 1: s.LblAngle = 0; break;
    case 2: s.LblAngle = 90; break;
    default: break;
    }
}

void ReadCurve(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &c = As<TldCurve>(item);
    // The record has the values at the left and right edge, not a minimum and maximum, so a
    // reversed scale has to be recognised from their order.
    OrderEdges(r.Single(120), r.Single(124), c.MinVal, c.MaxVal, c.MinLeft);
    SetPenParts(c.ldPen, r.Byte(129), r.SmallInt(130), r.Int32(0));
    ReadGrids(c.HorzGrid, c.VertGrid, r, 132, 184);
    SetOrdinal(c.Symbol_num, r.Byte(247), csHorzLine);
    // This flag lies one byte before the legend's 63-byte block, which is why ReadCurveLegend does
    // not set it.
    c.Legend.enabled = r.Bool(253);
    ReadCurveLegend(c.Legend, r.Sub(254, 63));
    c.ColorStyle = r.Bool(318) ? csVariable : csSingle;
}

void ReadHistogram(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &h = As<TldHistogram>(item);
    h.ldBrush = TldBrush{TBrushStyle(r.Byte(129)), r.Int32(4)};
    ReadGrids(h.HorzGrid, h.VertGrid, r, 130, 182);
    h.ColorStyle = r.Bool(243) ? csVariable : csSingle;
    // The pen is always solid and takes just its colour from the record, at offset 0; the brush
    // colour is at offset 4.
    h.ldPen.MakePen(psSolid, r.Int32(0), 0, 0);
}

// Name, edges, flags and pen colour lie at fixed distances from the curve's start. The plot-line
// flag does not: it is 52 bytes on for the first curve (169 from 117) and 59 for the second (240
// from 181), so its offset is passed in.
void ReadCrossCurve(TldCrossCurve &curve, const TLdfBytes &r, int at, int penStyleAt, int penWidthAt, int plotLineAt)
{
    curve.EntName = r.ShortString(at, 27);
    OrderEdges(r.Double(at + 27), r.Double(at + 35), curve.MinVal, curve.MaxVal, curve.MinLeft);
    curve.FillLeft2Right = r.Bool(at + 43);
    // Stored inverted, 0 meaning linear, unlike the Linear field of a plain curve, where any value
    // but 0 means linear.
    curve.Linear = r.Byte(at + 44) == 0;
    SetPenParts(curve.Pen, r.Byte(penStyleAt), r.Int32(penWidthAt), r.Int32(at + 47));
    curve.PlotLine = r.Bool(plotLineAt);
}

void ReadCrossFill(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &x = As<TldCrossFill>(item);
    x.Border = true;
    ReadCrossCurve(x.Curve1, r, 117, 168, 172, 169);
    x.Curve1.Brush = TldBrush{TBrushStyle(r.Byte(180)), r.Int32(176)};
    ReadCrossCurve(x.Curve2, r, 181, 232, 236, 240);
    x.Curve2.Brush = TldBrush{TBrushStyle(r.Byte(248)), r.Int32(244)};
    x.MidBrush = TldBrush{TBrushStyle(r.Byte(256)), r.Int32(252)};
    ReadGrids(x.HorzGrid, x.VertGrid, r, 257, 309);
}

void ReadTadpoleGrids(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &t = As<TldTadpole>(item);
    ReadGrids(t.HorzGrid, t.VertGrid, r, 129, 181);
}

// The kinds whose only other field is a font stored as name, size, style and
// colour at these offsets.
template <typename T, int NameAt, int Room, int SizeAt, int StyleAt>
void ReadSmallFont(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    SetLdfFont(As<T>(item).Font, r.ShortString(NameAt, Room), r.SmallInt(SizeAt), r.Byte(StyleAt), r.Int32(0));
}

void ReadHistTextRest(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &h = As<TldHistText>(item);
    // This kind keeps its size as a 32-bit integer and its colour at 160, where the fonts read by
    // ReadSmallFont have a 16-bit size and the colour at 0.
    SetLdfFont(h.Font, r.ShortString(117, 35), r.Int32(152), r.Byte(156), r.Int32(160));
    h.Align = r.Bool(165) ? 2 : 0;
}

void ReadIntervalTextFont(TldBase &item, const TLdfBytes &r, const TLdfTrailing &)
{
    auto &t = As<TldIntervalText>(item);
    // Style and size are single bytes here with the style first, so this layout cannot go through
    // ReadSmallFont, which reads the size as 16 bits.
    SetLdfFont(t.Font, r.ShortString(121, 33), r.Byte(155), r.Byte(154), r.Int32(0));
}

// The record kinds of the old format (28 of them), each with its fields by offset.
const std::vector<TLdfKind> &LdfKinds()
{
    using enum TLdfType;
    // Built on the first call and never changed afterwards, so the pointers FindLdfKind hands out
    // into it stay valid.
    static const std::vector<TLdfKind> kinds = {
        {ldStatText, {Field(&TldStaticText::Angle, SmallInt, 164), Field(&TldStaticText::Text, ShortString, 167, 121)},
         ReadTextBox},
        {ldEdText,
         {Field(&TldStaticText::Angle, SmallInt, 164), Field(&TldStaticText::Text, ShortString, 167, 121),
          Field(&TldStaticText::Group, ShortString, 288, 88)},
         ReadTextBox},
        {ldNote, {Field(&TldStaticNote::TextAlign, SmallInt, 118), Field(&TldStaticNote::Options, Byte, 163)}, ReadNote},
        {ldStaticNote, {Field(&TldStaticNote::TextAlign, SmallInt, 118), Field(&TldStaticNote::Options, Byte, 163)},
         ReadNote},
        {ldHeadLine, {}, ReadLine},
        {ldHeadRect, {},
         [](TldBase &item, const TLdfBytes &r, const TLdfTrailing &) {
             SetPenParts(As<TldRectangle>(item).ldPen, r.Byte(120), r.SmallInt(118), r.Int32(0));
         }},
        {ldHeadPict, {}, ReadPicture},
        {ldHLegend,
         {Field(&TldLegend::Title1, ShortString, 117, 61), Field(&TldLegend::Title2, ShortString, 178, 61),
          Field(&TldLegend::Border, Bool, 239), Field(&TldLegend::Decimals, Byte, 240), Field(&TldLegend::Graphic, Bool, 360)},
         ReadLegendFonts},
        {ldHdrSym, {Field(&TldSymbol::Frame, Bool, 117), Field(&TldSymbol::SymIndex, Int32, 120), Field(&TldSymbol::SymBmp, Bool, 124)}},
        {ldHdrPat,
         {Field(&TldPattern::Frame, Bool, 117), Field(&TldPattern::PatIndex, Int32, 120),
          Field(&TldPattern::PatDensity, Single, 124), Field(&TldPattern::PatLineWidth, Int32, 128)}},
        {ldLith,
         {Field(&TldLithology::Border, Bool, 117), Field(&TldLithology::Profile, Bool, 118),
          Field(&TldLithology::ProfileName, ShortString, 119, 65), Field(&TldLithology::ProfileLeftVal, Double, 184),
          Field(&TldLithology::ProfileRightVal, Double, 192), Field(&TldLithology::ProfileLeft2Right, Bool, 200)}},
        {ldLithDesc,
         {Field(&TldDescription::AutoOffset, Bool, 153), Field(&TldDescription::PlotKeyword, Bool, 154),
          Field(&TldDescription::PlotKeywordColon, Bool, 155), Field(&TldDescription::DrawLines, Bool, 156),
          Field(&TldDescription::Border, Bool, 157), Field(&TldDescription::PlotDescription, Bool, 158),
          Field(&TldDescription::MoveUp, Bool, 159), Field(&TldDescription::Alignment, Byte, 160),
          Field(&TldDescription::Margin, Double, 168), Field(&TldDescription::IntDecimals, Int32, 180),
          Field(&TldDescription::IntSeparator, ShortString, 184, 8), Field(&TldDescription::IntPrefix, Char, 192),
          Field(&TldDescription::IntPostfix, Char, 193)},
         ReadDescription},
        {ldScaleBar,
         {Field(&TldScalebar::MajTickLeft, Single, 124), Field(&TldScalebar::MajTickRight, Single, 128),
          Field(&TldScalebar::MinTickLeft, Single, 132), Field(&TldScalebar::MinTickRight, Single, 136),
          Field(&TldScalebar::MajTickInc, Single, 140), Field(&TldScalebar::MinTickInc, Single, 144),
          Field(&TldScalebar::Decimals, SmallInt, 190), Field(&TldScalebar::Convert, Bool, 195),
          Field(&TldScalebar::ConvertIndex, Int32, 196), Field(&TldScalebar::CustomValue, Double, 200),
          Field(&TldScalebar::LblAdjust, Bool, 210), Field(&TldScalebar::VertDip, Bool, 211)},
         ReadScaleBar},
        {ldCurve,
         {Field(&TldCurve::Linear, Bool, 128), Field(&TldCurve::WrapStyle, Byte, 243), Field(&TldCurve::Style, Byte, 244),
          Field(&TldCurve::Symbol_size, Byte, 245), Field(&TldCurve::Symbol_color, Int32, 248),
          Field(&TldCurve::Border, Bool, 252), Field(&TldCurve::Grid_On_Top, Bool, 317),
          Field(&TldCurve::MinColor, Int32, 320), Field(&TldCurve::MaxColor, Int32, 324),
          Field(&TldCurve::FillLeft2Right, Bool, 328), Field(&TldCurve::TrueDepth, Bool, 329),
          Field(&TldCurve::VertDip, Bool, 330)},
         ReadCurve},
        {ldHistogram,
         {Field(&TldHistogram::minVal, Single, 120), Field(&TldHistogram::maxVal, Single, 124),
          Field(&TldHistogram::linear, Bool, 128), Field(&TldHistogram::Border, Bool, 241),
          Field(&TldHistogram::Grid_On_Top, Bool, 242), Field(&TldHistogram::minColor, Int32, 244),
          Field(&TldHistogram::maxColor, Int32, 248)},
         ReadHistogram},
        {ldFillCol, {Field(&TldFillColumn::Border, Bool, 118)},
         [](TldBase &item, const TLdfBytes &r, const TLdfTrailing &) {
             // A brush colour is read from offset 4, while the pens of the line and rectangle
             // kinds take theirs from offset 0.
             As<TldFillColumn>(item).ldBrush = TldBrush{TBrushStyle(r.Byte(117)), r.Int32(4)};
         }},
        {ldTextCol,
         {Field(&TldTextColumn::Border, Bool, 153), Field(&TldTextColumn::Alignment, Int32, 156),
          Field(&TldTextColumn::Margin, Double, 160)},
         ReadSmallFont<TldTextColumn, 117, 33, 150, 152>},
        {ldPatPerc, {}, [](TldBase &item, const TLdfBytes &, const TLdfTrailing &) { As<TldPatternPercent>(item).Border = true; }},
        {ldSymCol, {Field(&TldSymbolColumn::Border, Bool, 117)}},
        {ldBodyLine, {Field(&TldVertLine::IgnoreMargins, Bool, 127)},
         [](TldBase &item, const TLdfBytes &r, const TLdfTrailing &) {
             SetPenParts(As<TldVertLine>(item).ldPen, r.Byte(126), r.SmallInt(124), r.Int32(0));
         }},
        {ldBMPCol,
         {Field(&TldRasterColumn::Stretch, Bool, 117), Field(&TldRasterColumn::Border, Bool, 118),
          Field(&TldRasterColumn::Frame, Bool, 119), Field(&TldRasterColumn::Imbed, Bool, 120),
          Field(&TldRasterColumn::ClipWidth, Bool, 121)}},
        {ldWellCol, {Field(&TldWellColumn::Border, Bool, 117), Field(&TldWellColumn::Diameter, Single, 120)}},
        {ldHistValues,
         {Field(&TldHistText::Border, Bool, 164), Field(&TldHistText::OpaqueBG, Bool, 166),
          Field(&TldHistText::Decimals, Int32, 168)},
         ReadHistTextRest},
        {ldVertText,
         {Field(&TldVerticalText::Border, Bool, 153), Field(&TldVerticalText::Down, Bool, 154),
          Field(&TldVerticalText::Arrows, Bool, 155)},
         ReadSmallFont<TldVerticalText, 117, 33, 150, 152>},
        {ldCrossFill, {Field(&TldCrossFill::Grid_On_Top, Bool, 368)}, ReadCrossFill},
        {ldHorzLine, {Field(&TldHorzLine::AutoInterval, Bool, 139), Field(&TldHorzLine::Interval, Double, 144)},
         [](TldBase &item, const TLdfBytes &r, const TLdfTrailing &) {
             SetPenParts(As<TldHorzLine>(item).ldPen, r.Byte(138), r.SmallInt(136), r.Int32(0));
         }},
        {ldTadpole,
         {Field(&TldTadpole::Size, Double, 120), Field(&TldTadpole::Border, Bool, 128), Field(&TldTadpole::Style, Byte, 240),
          Field(&TldTadpole::Scale, Bool, 241), Field(&TldTadpole::MinSize, Double, 248),
          Field(&TldTadpole::MaxSize, Double, 256), Field(&TldTadpole::ValueColor, Bool, 264),
          Field(&TldTadpole::Foreground, Int32, 268)},
         ReadTadpoleGrids},
        {ldIntervalText,
         {Field(&TldIntervalText::VAlign, Byte, 117), Field(&TldIntervalText::HAlign, Byte, 118),
          Field(&TldIntervalText::Border, Bool, 119), Field(&TldIntervalText::SampleBox, Bool, 120),
          Field(&TldIntervalText::Margin, Double, 160)},
         ReadIntervalTextFont},
    };
    return kinds;
}

const TLdfKind *FindLdfKind(int kind)
{
    for (const TLdfKind &k : LdfKinds())
        if (int(k.Kind) == kind)
            return &k;
    return nullptr;
}

} // namespace

// Asks the same table that the field reading uses, so a kind is accepted exactly when there is an
// entry to read it with.
bool IsLdfKind(int kind) { return FindLdfKind(kind) != nullptr; }

void ReadLdfKindFields(TldBase &item, const TLdfBytes &r, const TLdfTrailing &trailing)
{
    // The item's own ldID selects the layout. An item of a kind without an entry is left
    // untouched.
    const TLdfKind *kind = FindLdfKind(item.ldID);
    if (!kind)
        return;
    for (const TLdfField &field : kind->Fields)
        field(item, r);
    // Must stay after the loop: ReadTextBox, for one, works out its anchor from the Angle and Text
    // that the loop has just filled.
    if (kind->Rest)
        kind->Rest(item, r, trailing);
}

// The steps add up with age: 2004 gets the first block, 2003 also the lithology one, 2001 all
// three and 2005 none. Call it after ReadLdfKindFields, which would otherwise write the raw record
// values over these settings.
void AdjustLdfItem(TldBase &item, const TLdfBytes &r, int version)
{
    // The red part of a colour is its lowest byte and the blue part its highest, the reverse of
    // the usual web notation.
    constexpr TColor Navy = 0x800000;
    constexpr TColor Red = 0x0000FF;
    // The kinds are constants of DesignType rather than its enumerators, so the
    // switches go over the ordinal.
    if (version < 2005) {
        switch (int(item.ldID)) {
        case ldLithDesc: {
            auto &d = As<TldDescription>(item);
            // Replaces whatever was read from offsets 184, 192 and 193, so an interval in an older
            // design is written with a comma between its values and parentheses around them.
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
            // White. Background and EntName are not among this kind's fields in the table, so they
            // are reset through the base item.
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
        // With the profile switched off the range still gets usable limits, 0 on the left and 100
        // on the right.
        l.ProfileRightVal = 100;
        l.ProfileLeft2Right = false;
    }
    if (version >= 2003)
        return;
    switch (int(item.ldID)) {
    case ldLithDesc: {
        auto &d = As<TldDescription>(item);
        d.MoveUp = true;
        d.Alignment = 0;
        d.Margin = 0;
        // Clears the five options that ReadDescription took from the flag byte at 176.
        d.PlotParens = d.Elevation = d.NewLine = d.IntTop = d.IntBase = false;
        d.IntDecimals = 2;
        break;
    }
    case ldScaleBar: {
        auto &s = As<TldScalebar>(item);
        // The side comes from the sign of a label position at 148, in place of the ordinal at 208:
        // -0.2 puts the labels left, 0 or 0.2 right.
        s.LblLocation = r.Single(148) < 0 ? llLeft : llRight;
        const int angle = r.SmallInt(192);
        // Just the sign of the stored angle counts, and it is turned round: 90 gives -90, -90
        // gives 90 and 0 stays 0. This takes the place of the choice read from 209.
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
        // The direction is worked out from the raw edge values, left at 120 and right at 124: 0 to
        // 150 fills left to right, 150 to 0 does not, and neither do equal edges. MinVal and
        // MaxVal would not do, as OrderEdges has already sorted them.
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
        // Both values replace what the plain fields read from offsets 156 and 160.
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
