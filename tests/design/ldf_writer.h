#pragma once
// A small writer of old binary ".LDF" designs for the import tests: fixed-size
// little-endian blocks (the 53-byte header, the 256-byte settings block of
// "LDF2005", the 376-byte item records) with fields set by offset, and the trailing
// bitmap and note text of picture and note records. Nothing checks what it is
// told to write, so damaged and hostile files are made the same way.
#include "data/design_types.h"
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

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace wm::test {

class TLdfBlock {
public:
    explicit TLdfBlock(int size) : Bytes(size, '\0') {}

    TLdfBlock &Byte(int at, int value)
    {
        Bytes[at] = char(std::uint8_t(value));
        return *this;
    }
    TLdfBlock &SmallInt(int at, int value) { return Put<qint16>(at, qint16(value)); }
    TLdfBlock &Int32(int at, qint32 value) { return Put<qint32>(at, value); }
    TLdfBlock &Single(int at, float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return Put<quint32>(at, bits);
    }
    TLdfBlock &Double(int at, double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return Put<quint64>(at, bits);
    }
    TLdfBlock &Raw(int at, const QByteArray &bytes)
    {
        Bytes.replace(at, bytes.size(), bytes);
        return *this;
    }
    // The length byte and the characters; length defaults to the text's.
    TLdfBlock &ShortString(int at, const QByteArray &text, int length = -1)
    {
        Byte(at, length < 0 ? int(text.size()) : length);
        return Raw(at + 1, text);
    }
    TLdfBlock &Real48(int at, const std::array<std::uint8_t, 6> &six)
    {
        return Raw(at, QByteArray(reinterpret_cast<const char *>(six.data()), 6));
    }
    // The item's rectangle in inches.
    TLdfBlock &Rect(double left, double top, double right, double bottom)
    {
        return Double(16, left).Double(24, top).Double(32, right).Double(40, bottom);
    }

    QByteArray Bytes;

private:
    template <typename T>
    TLdfBlock &Put(int at, T value)
    {
        qToLittleEndian<T>(value, Bytes.data() + at);
        return *this;
    }
};

// The six-byte real of a value, exact for values a double of 40 significant bits holds.
inline std::array<std::uint8_t, 6> Real48Of(double value)
{
    std::array<std::uint8_t, 6> six{};
    if (value == 0)
        return six;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(value), &exponent); // [0.5, 1)
    six[0] = std::uint8_t(exponent + 128);
    auto fraction = std::uint64_t(std::ldexp(mantissa * 2 - 1, 39));
    for (int i = 1; i <= 5; ++i, fraction >>= 8)
        six[std::size_t(i)] = std::uint8_t(fraction & 0xFF);
    if (value < 0)
        six[5] |= 0x80;
    return six;
}

struct TLdfHeaderFields {
    QByteArray Version = "LDF2005";
    qint32 Count = 0;
    double PageHeight = 11;
    double PageWidth = 8.5;
    double Header1 = 1.5;
    double Header2 = 0.75;
    double Footer1 = 0.5;
    int Orientation = 0;
};

inline QByteArray LdfHeader(const TLdfHeaderFields &f)
{
    return TLdfBlock(53)
        .ShortString(0, f.Version)
        .Int32(8, f.Count)
        .Double(12, f.PageHeight)
        .Double(20, f.PageWidth)
        .Double(28, f.Header1)
        .Double(36, f.Header2)
        .Double(44, f.Footer1)
        .Byte(52, f.Orientation)
        .Bytes;
}

struct TLdfSettingsFields {
    qint32 Snap = 125;
    bool GridOn = false;
    bool SnapOn = false;
    bool Inches = false;
    double Footer2 = 0.5;
    bool TitleOn = true;
    double TitleHeight = 1.0;
};

inline QByteArray LdfSettings(const TLdfSettingsFields &f)
{
    return TLdfBlock(256)
        .Int32(0, f.Snap)
        .Byte(4, f.GridOn)
        .Byte(5, f.SnapOn)
        .Byte(6, f.Inches)
        .Double(7, f.Footer2)
        .Byte(15, f.TitleOn)
        .Double(16, f.TitleHeight)
        .Bytes;
}

// A record of a kind in a section with a rectangle in inches.
inline TLdfBlock LdfRecord(int kind, int section, double left = 1, double top = 0.25, double right = 2,
                           double bottom = 0.75)
{
    TLdfBlock r(376);
    r.Byte(113, section).Byte(116, kind).Rect(left, top, right, bottom);
    return r;
}

// A picture as a complete Windows bitmap file.
inline QByteArray BitmapFileOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A whole file: header, the settings block for "LDF2005", then the given parts.
inline QByteArray LdfFile(const TLdfHeaderFields &header, const QList<QByteArray> &parts,
                          const TLdfSettingsFields &settings = TLdfSettingsFields())
{
    QByteArray bytes = LdfHeader(header);
    if (header.Version == "LDF2005")
        bytes += LdfSettings(settings);
    for (const QByteArray &part : parts)
        bytes += part;
    return bytes;
}

// The 16 by 8 picture of the picture records: four colour bands.
inline QImage LdfBandedPicture()
{
    QImage image(16, 8, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(250, 200, 10)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colours[x / 4]);
    return image;
}

// An "LDF2005" design with one record of every kind the old format stores, each
// on a section it belongs to; records receives their number (28).
inline QByteArray LdfEveryKindFile(int *records = nullptr)
{
    const DesignType headerKinds[] = {ldStatText, ldEdText, ldHeadLine, ldHeadRect,   ldHeadPict,
                                      ldHdrSym,   ldHdrPat, ldNote,     ldStaticNote, ldHLegend};
    const DesignType bodyKinds[] = {ldLith,    ldLithDesc,   ldScaleBar, ldCurve,     ldHistogram, ldFillCol,
                                    ldTextCol, ldPatPerc,    ldSymCol,   ldBodyLine,  ldBMPCol,    ldWellCol,
                                    ldHistValues, ldVertText, ldCrossFill, ldHorzLine, ldTadpole,  ldIntervalText};
    QList<QByteArray> parts;
    int count = 0;
    double x = 0.25;
    for (const DesignType kind : headerKinds) {
        TLdfBlock r = LdfRecord(kind, liHeader1, x, 0.25, x + 0.5, 0.75);
        r.ShortString(48, "Item").Int32(4, 0xFFFFFF);
        if (kind == ldStatText || kind == ldEdText)
            r.ShortString(128, "Arial").SmallInt(162, 10).ShortString(167, "Text").ShortString(288, "GROUP");
        if (kind == ldHeadLine)
            r.Single(120, float(x)).Single(124, 0.75f).Single(128, float(x + 0.5)).Single(132, 0.25f);
        if (kind == ldNote || kind == ldStaticNote)
            r.ShortString(120, "Arial").SmallInt(160, 10).Int32(168, 4);
        if (kind == ldHLegend)
            r.ShortString(117, "Title").ShortString(241, "Arial").Byte(343, 10);
        parts << r.Bytes;
        ++count;
        if (kind == ldHeadPict)
            parts << BitmapFileOf(LdfBandedPicture());
        if (kind == ldNote || kind == ldStaticNote)
            parts << QByteArray("Note");
        x += 0.5;
    }
    x = 0;
    for (const DesignType kind : bodyKinds) {
        TLdfBlock r = LdfRecord(kind, liBody, x, 0, x + 0.75, 10);
        r.ShortString(48, "Column").Int32(4, 0xFFFFFF);
        if (kind == ldCurve)
            r.Single(120, 0).Single(124, 150).Real48(184, Real48Of(10)).Real48(190, Real48Of(50));
        if (kind == ldScaleBar)
            r.Single(120, float(x + 0.375)).Single(140, 100).Single(144, 20).ShortString(152, "Arial").SmallInt(186, 8);
        parts << r.Bytes;
        ++count;
        x += 0.75;
    }
    if (records)
        *records = count;
    TLdfHeaderFields h;
    h.Count = count;
    return LdfFile(h, parts);
}

} // namespace wm::test
