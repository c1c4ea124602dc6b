/*
 * Pins the bytes that the tagged stream writer produces and checks that the reader undoes them,
 * then feeds the reader odd floats, wrong type bytes, cut streams and huge lengths. Written() runs
 * a lambda on a writer over a fresh buffer and returns the bytes, ReaderOn sets up a reader over
 * given bytes, and ReadErrorOf turns a read error into its text. Integers, floats, strings and
 * booleans carry a leading type byte, but tags, rectangles and raw blocks do not, so reads must
 * follow the order of the writes. Under the address sanitizer, allocation hooks also measure how
 * much memory a refused length asks for.
 */
#include "compile/wr_reader_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#define WM_TRACK_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The test is
// nested because a preprocessor without __has_feature could not parse the call, even behind a
// defined() check on the same line.
#define WM_TRACK_ALLOCATIONS 1
#endif
#endif

#ifdef WM_TRACK_ALLOCATIONS
// Declared by hand and supplied by the sanitizer runtime, so it can be linked only in builds that
// define WM_TRACK_ALLOCATIONS. A result of 0 means that the hooks were not installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                                         void (*free_hook)(const volatile void *));
#endif

namespace wm {
namespace {

// Spaces in the text only group the bytes for the eye and are dropped before decoding.
QByteArray Hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The bytes a writer leaves in a fresh buffer once it is freed.
QByteArray Written(const std::function<void(TWRWriter &)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer holds bytes back until it is flushed or destroyed. Without this inner block,
        // buffer.data() would be taken too early and a short stream would come back empty.
        TWRWriter writer(buffer);
        write(writer);
    }
    return buffer.data();
}

// Reads from a buffer holding the bytes.
struct ReaderOn {
    // Members are built in the order they are declared, so the reader already exists when the body
    // attaches and opens the buffer. This relies on the reader reading nothing before its first
    // call.
    explicit ReaderOn(const QByteArray &bytes) : data(bytes)
    {
        // Must come before open(), since QBuffer ignores setBuffer() while it is open.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    // Declared ahead of the buffer that points to it, and the buffer ahead of the reader, so that
    // destruction runs in the reverse order and nothing outlives what it refers to.
    QByteArray data;
    QBuffer buffer;
    TWRReader reader{buffer};
};

// Catches EReadError alone; another exception escapes and fails the test. The text for a read that
// succeeds differs from the expected messages, so a missing error shows up as a mismatch.
QString ReadErrorOf(const QByteArray &bytes, const std::function<void(TWRReader &)> &read)
{
    ReaderOn on(bytes);
    try {
        read(on.reader);
    } catch (const EReadError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

// Comparing bit patterns tells -0.0 from 0.0, which == treats as equal.
quint64 Bits(double d) { return std::bit_cast<quint64>(d); }

// ---- Golden bytes ---------------------------------------------------------------------

TEST(WRWriter, TypedValuesHaveTheirGoldenBytesAndReadBack)
{
    struct Case {
        qint64 value;
        bool wide; // written through the 64-bit writer
        const char *hex;
    };
    // The first byte names the form, and the value follows in little-endian order in the smallest
    // form that holds it. 127 is 02 7F, but 128 does not fit a signed byte and becomes 03 80 00;
    // 32768 in turn needs the four-byte form 04. The 64-bit writer shrinks values in the same way,
    // so 10 is 02 0A, and it uses form 13 just outside the 32-bit range, as for -2147483649, one
    // below the smallest qint32.
    const Case cases[] = {
        {-128, false, "02 80"},
        {127, false, "02 7F"},
        {128, false, "03 80 00"},
        {-32768, false, "03 00 80"},
        {32767, false, "03 FF 7F"},
        {32768, false, "04 00 80 00 00"},
        {std::numeric_limits<qint32>::min(), false, "04 00 00 00 80"},
        {10, true, "02 0A"},
        {5000000000LL, true, "13 00 F2 05 2A 01 00 00 00"},
        {-2147483649LL, true, "13 FF FF FF 7F FF FF FF FF"},
        {2147483647LL, true, "04 FF FF FF 7F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray bytes = Written([&](TWRWriter &w) {
            if (c.wide)
                w.WriteInt64(c.value);
            else
                w.WriteInteger(qint32(c.value));
        });
        EXPECT_EQ(bytes.toHex(' ').toUpper(), QByteArray(c.hex));
        ReaderOn on(bytes);
        EXPECT_EQ(on.reader.ReadInt64(), c.value);
        EXPECT_TRUE(on.reader.AtEnd());
        // ReadInteger refuses form 13 whatever the value is, so the cases from the 64-bit writer
        // are left out here.
        if (!c.wide) {
            ReaderOn again(bytes);
            EXPECT_EQ(again.reader.ReadInteger(), c.value);
        }
    }

    // A boolean has no payload: the type byte is itself the value, 09 for true and 08 for false.
    EXPECT_EQ(Written([](TWRWriter &w) { w.WriteBoolean(true); }), Hex("09"));
    EXPECT_EQ(Written([](TWRWriter &w) { w.WriteBoolean(false); }), Hex("08"));
    ReaderOn booleans(Hex("09 08"));
    EXPECT_TRUE(booleans.reader.ReadBoolean());
    EXPECT_FALSE(booleans.reader.ReadBoolean());
}

TEST(WRWriter, StringsTakeTheEncodingTheirBytesCallFor)
{
    const QString a300(300, QLatin1Char('a'));
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // ASCII text takes one byte per character, as form 06 with a one-byte length up to 255 and as
    // 0C with a four-byte length beyond that; 300 is 2C 01 00 00. Other text takes UTF-8, form 14,
    // only when that is shorter than UTF-16, form 12. An a with an accented e is 3 bytes against 4
    // and goes out as 14, while the accented e alone is 2 against 2, and the tie goes to 12. The
    // length counts bytes in 14 but code units in 12. An empty string is a 12 of length zero.
    const Case cases[] = {
        {QStringLiteral("abc"), Hex("06 03 61 62 63")},
        {QString(), Hex("12 00 00 00 00")},
        {QString::fromUtf8("a\xC3\xA9"), Hex("14 03 00 00 00 61 C3 A9")},
        {QString::fromUtf8("\xC3\xA9"), Hex("12 01 00 00 00 E9 00")},
        {QString::fromUtf8("\xE2\x82\xAC"), Hex("12 01 00 00 00 AC 20")},
        // Three UTF-8 bytes per character never beat two UTF-16 bytes.
        {QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"), Hex("12 02 00 00 00 E5 65 2C 67")},
        {a300, Hex("0C 2C 01 00 00") + a300.toLatin1()},
        {QString(255, QLatin1Char('b')), Hex("06 FF") + QByteArray(255, 'b')},
        // A surrogate pair is 4 UTF-8 bytes for 2 code units: b = 5 < 6.
        {QString::fromUtf8("a\xF0\x9F\x98\x80"), Hex("14 05 00 00 00 61 F0 9F 98 80")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const QByteArray bytes = Written([&](TWRWriter &w) { w.WriteString(c.text); });
        EXPECT_EQ(bytes.toHex(' '), c.bytes.toHex(' '));
        ReaderOn on(bytes);
        EXPECT_EQ(on.reader.ReadString(), c.text);
        EXPECT_TRUE(on.reader.AtEnd());
    }
}

TEST(WRReader, SingleByteStringsReadHighBytesAsWindows1252)
{
    // In Windows-1252, 80 is the euro sign and 9F a capital Y with diaeresis, where Latin-1 has
    // control characters. Both the short form 06 and the long form 0C must decode this way.
    ReaderOn on(Hex("06 02 80 41 0C 02 00 00 00 E9 9F"));
    // The literal is split because a hex escape takes in as many hex digits as follow, so the A
    // would become part of the escape.
    EXPECT_EQ(on.reader.ReadString(), QString::fromUtf8("\xE2\x82\xAC" "A"));
    EXPECT_EQ(on.reader.ReadString(), QString::fromUtf8("\xC3\xA9\xC5\xB8"));
}

TEST(WRWriter, TaggedAndRawPropertiesHaveTheirGoldenBytes)
{
    struct Case {
        const char *name;
        std::function<void(TWRWriter &)> write;
        const char *hex;
    };
    TldPen pen;
    // The last argument, 1.5, leaves no trace in the golden bytes. After the tag come the colour
    // as the integer 03 FF 00, the style as the bare byte 01 and the width as 02 02.
    pen.MakePen(psDash, clRed, 2, 1.5);
    TCanvasFont font;
    font.Name = QStringLiteral("Arial");
    // The stream holds the size in points, so this 10 is the 02 0A after the name. The style bits
    // and the colour follow, each as an integer.
    SetFontPointSize(font, 10);
    font.Style = fsBold;
    font.Color = ToQColor(clRed);
    // A vector symbol is stored as a false boolean, its number and its colour: 08, then 02 0E for
    // 14, then 03 FF 00 for 255.
    TSymbolRec vector;
    vector.Number() = 14;
    vector.Color() = 0xFF;
    TSymbolRec bitmapped;
    // A true boolean, 09, selects the longer layout: index, foreground, background and then the
    // border as a second boolean.
    bitmapped.Bitmapped = true;
    bitmapped.Index = 3;
    bitmapped.Foreground = 0;
    bitmapped.Background = 1;
    bitmapped.Border = true;
    // Except for the class name, these lines start with the bare tag byte. A rectangle follows it
    // with four raw 32-bit values, so -5 is FB FF FF FF with no type byte, whereas a vertex uses
    // typed integers and 300 becomes 03 2C 01. SaveByte and SaveBrushStyle also store one raw
    // byte, so 200 is just C8. White in the pattern needs the four-byte form, because 0xFFFFFF
    // does not fit 16 signed bits.
    const Case cases[] = {
        {"rect", [](TWRWriter &w) { w.SaveRect(TWRFlag::wrBoundRect, MakeRect(-5, 0, 100, 200)); },
         "0C FB FF FF FF 00 00 00 00 64 00 00 00 C8 00 00 00"},
        {"flag", [](TWRWriter &w) { w.SaveFlag(TWRFlag::wrHeader); }, "8A"},
        {"float 1", [](TWRWriter &w) { w.SaveFloat(TWRFlag::wrSize, 1.0); },
         "6E 05 00 00 00 00 00 00 00 80 FF 3F"},
        {"colour", [](TWRWriter &w) { w.SaveColor(TWRFlag::wrColor, clBtnFace); }, "70 04 0F 00 00 FF"},
        {"int64 tag", [](TWRWriter &w) { w.SaveInt64(TWRFlag::wrLayer, 10); }, "02 02 0A"},
        {"byte", [](TWRWriter &w) { w.SaveByte(TWRFlag::wrVAlign, 200); }, "71 C8"},
        {"brush", [](TWRWriter &w) { w.SaveBrushStyle(TWRFlag::wrBrushStyle, bsDiagCross); }, "0B 07"},
        {"loc id", [](TWRWriter &w) { w.SaveLocID(liFooter2); }, "1E 04"},
        {"class", [](TWRWriter &w) { w.SaveClass(QStringLiteral("TWRLine")); }, "06 07 54 57 52 4C 69 6E 65"},
        {"pen", [&](TWRWriter &w) { w.SavePen(TWRFlag::wrPen, pen); }, "03 03 FF 00 01 02 02"},
        {"font", [&](TWRWriter &w) { w.SaveFont(font); }, "04 06 05 41 72 69 61 6C 02 0A 02 01 03 FF 00"},
        {"vertex", [](TWRWriter &w) { w.SaveVertice(TWRFlag::wrVertice, QPoint(300, -1)); }, "11 03 2C 01 02 FF"},
        {"vector symbol", [&](TWRWriter &w) { w.SaveSymbol(TWRFlag::wrSymbol, vector); }, "AB 08 02 0E 03 FF 00"},
        {"bitmapped symbol", [&](TWRWriter &w) { w.SaveSymbol(TWRFlag::wrSymbol, bitmapped); },
         "AB 09 02 03 02 00 02 01 09"},
        {"pattern", [](TWRWriter &w) { w.SavePattern(TWRFlag::wrPattern, MakePatternRec(7, 1.0, clWhite, 0, 2)); },
         "10 02 07 05 00 00 00 00 00 00 00 80 FF 3F 04 FF FF FF 00 02 00 02 02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.write).toHex(' ').toUpper(), QByteArray(c.hex));
    }
}

// ---- Floats ---------------------------------------------------------------------------

TEST(WRFloat, ExtendedGoldenBytesAndExactRoundTrip)
{
    // Type byte 05 is followed by a 10-byte extended value: eight bytes of significand, lowest
    // first, with the integer bit stored explicitly as the 80, and then the word with sign and
    // exponent. The exponent bias is 16383, so 1.0 has the word 3FFF.
    EXPECT_EQ(Written([](TWRWriter &w) { w.WriteFloat(1.0); }), Hex("05 00 00 00 00 00 00 00 80 FF 3F"));
    // The smallest subnormal, 2 to the power -1074, is an ordinary normalized number in the
    // extended format. Its word is 16383 - 1074 = 15309, or 3BCD, stored as CD 3B.
    EXPECT_EQ(Written([](TWRWriter &w) { w.WriteFloat(std::numeric_limits<double>::denorm_min()); }),
              Hex("05 00 00 00 00 00 00 00 80 CD 3B"));
    EXPECT_EQ(Written([](TWRWriter &w) { w.WriteFloat(std::numeric_limits<double>::infinity()); }),
              Hex("05 00 00 00 00 00 00 00 80 FF 7F"));
    EXPECT_EQ(Written([](TWRWriter &w) { w.WriteFloat(-0.0); }), Hex("05 00 00 00 00 00 00 00 00 00 80"));
    EXPECT_EQ(Written([](TWRWriter &w) { w.WriteFloat(0.0); }), Hex("05 00 00 00 00 00 00 00 00 00 00"));

    // All 52 fraction bits set under a zero exponent, one step below the smallest normal double.
    const double largestSubnormal = std::bit_cast<double>(quint64(0x000FFFFFFFFFFFFF));
    const double values[] = {0.0,
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             largestSubnormal,
                             std::numeric_limits<double>::min(),
                             1.0 / 3.0,
                             -2.5e-300,
                             1e27,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        SCOPED_TRACE(v);
        const QByteArray bytes = Written([&](TWRWriter &w) { w.WriteFloat(v); });
        // One type byte and ten bytes of value. ASSERT stops here on a wrong size, before the
        // reader is tried on it.
        ASSERT_EQ(bytes.size(), 11);
        ReaderOn on(bytes);
        EXPECT_EQ(Bits(on.reader.ReadFloat()), Bits(v));
    }
    // NaN is tested apart from the table because only its being a NaN is required, not an exact
    // bit pattern.
    ReaderOn nan(Written([](TWRWriter &w) { w.WriteFloat(std::numeric_limits<double>::quiet_NaN()); }));
    EXPECT_TRUE(std::isnan(nan.reader.ReadFloat()));
}

TEST(WRFloat, ExtendedReadsRoundToNearestEven)
{
    // Significand (integer bit included) and the sign/exponent word.
    struct Case {
        const char *name;
        quint64 significand;
        // Bit 15 is the sign and the other 15 bits are the biased exponent, so BFFF is the
        // negative twin of 3FFF.
        quint16 top;
        double expected;
    };
    const double one = 1.0;
    const double nextAfterOne = std::nextafter(1.0, 2.0);
    const double inf = std::numeric_limits<double>::infinity();
    // The rounding unit for results below the normal range, with the exponent word 3BCD. A word of
    // 3BCC with just the integer bit set is half a unit and ties to the even zero; one more bit in
    // the significand makes it round up. At 3BCD, a significand of C000000000000000 is one and a
    // half units and ties to two.
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double smallestNormal = std::numeric_limits<double>::min();
    // A double keeps 53 of the 64 significand bits, so the low 11 are rounded away and 0x400 is
    // exactly half a step. Ending in 0x400, the kept part is even and stays at 1.0; ending in
    // 0xC00, it is one odd step plus a half and goes up to two steps above 1.0. When the kept bits
    // are all ones, the carry moves into the exponent: the result is 2.0 under 3FFF, but infinity
    // under 43FE, the largest exponent a double has.
    const Case cases[] = {
        {"tie rounds down to even", 0x8000000000000400ULL, 0x3FFF, one},
        {"above the tie rounds up", 0x8000000000000401ULL, 0x3FFF, nextAfterOne},
        {"tie rounds up to even", 0x8000000000000C00ULL, 0x3FFF, std::nextafter(nextAfterOne, 2.0)},
        {"below the tie rounds down", 0x80000000000003FFULL, 0xBFFF, -one},
        {"carry into the exponent", 0xFFFFFFFFFFFFFC00ULL, 0x3FFF, 2.0},
        {"largest rounds to infinity", 0xFFFFFFFFFFFFFC00ULL, 0x43FE, inf},
        {"beyond the double range", 0x8000000000000000ULL, 0x4400, inf},
        {"negative overflow", 0x8000000000000000ULL, 0xC400, -inf},
        {"half the smallest subnormal is a tie to zero", 0x8000000000000000ULL, 0x3BCC, 0.0},
        {"just above half rounds to the smallest", 0x8000000000000001ULL, 0x3BCC, tiny},
        {"one and a half units rounds to two", 0xC000000000000000ULL, 0x3BCD, 2 * tiny},
        {"far below the range", 0x8000000000000000ULL, 0x0001, 0.0},
        {"negative underflow keeps its sign", 0x8000000000000000ULL, 0x8001, -0.0},
        {"subnormal carry gives the smallest normal", 0xFFFFFFFFFFFFFFFFULL, 0x3C00, smallestNormal},
        {"extended denormal", 0x0000000000000001ULL, 0x0000, 0.0},
        {"unnormal significand", 0x4000000000000000ULL, 0x4000, 1.0},
        {"zero with an exponent", 0, 0x3FFF, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char bytes[10];
        // Lays the value out as it stands in the stream, lowest byte first, whatever the byte
        // order of the machine.
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<unsigned char>(c.significand >> (8 * i));
        bytes[8] = static_cast<unsigned char>(c.top);
        bytes[9] = static_cast<unsigned char>(c.top >> 8);
        // The comparison is on bits so that the negative underflow must give -0.0 and not plain
        // zero.
        EXPECT_EQ(Bits(ExtendedToDouble(bytes)), Bits(c.expected));
    }
    // NaN payloads that fit a double survive; one that does not still reads as NaN.
    const unsigned char lowPayload[10] = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    // Here the only payload bit is the lowest one, among the 11 that a double has no room for.
    // Merely cutting it off would leave the pattern of infinity.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(lowPayload)));
}

TEST(WRFloat, ReaderAcceptsDoublesAndEveryIntegerForm)
{
    // Type byte 15 introduces a plain 8-byte double, lowest byte first.
    QByteArray doubleBytes = Hex("15");
    const quint64 bits = Bits(0.1);
    for (int i = 0; i < 8; ++i)
        doubleBytes.append(char(bits >> (8 * i)));
    // Integers of 8, 16, 32 and 64 bits follow the double. ReadFloat must take them too and
    // convert them; these values are exact in a double, so plain equality is enough.
    ReaderOn on(doubleBytes + Hex("02 FB 03 00 80 04 00 00 00 80 13 00 F2 05 2A 01 00 00 00"));
    EXPECT_EQ(on.reader.ReadFloat(), 0.1);
    EXPECT_EQ(on.reader.ReadFloat(), -5.0);
    EXPECT_EQ(on.reader.ReadFloat(), -32768.0);
    EXPECT_EQ(on.reader.ReadFloat(), -2147483648.0);
    EXPECT_EQ(on.reader.ReadFloat(), 5000000000.0);
    EXPECT_TRUE(on.reader.AtEnd());
}

// ---- Composite values -----------------------------------------------------------------

TEST(WRComposite, ValuesReadBackWhatWasWritten)
{
    TldPen pen;
    pen.MakePen(psDashDotDot, 0x123456, 3, 2.0);
    TCanvasFont font;
    // The accented letter keeps the name from being pure ASCII, so it travels as UTF-8, form 14.
    font.Name = QString::fromUtf8("Times New Roman \xC3\xA9");
    SetFontPointSize(font, 12);
    font.Style = fsBold | fsUnderline | fsStrikeOut;
    font.Color = ToQColor(0x00AA55);
    const Pattern_Rec pattern = MakePatternRec(42, 2.75, 0x00FFEE, 0x112233, 3);
    TPatLegend patItem;
    patItem.Border = true;
    patItem.PatRec = MakePatternRec(5, 0.5, clWhite, clBlue, 1);
    patItem.Percent = 60;
    patItem.Caption = QStringLiteral("Sand");
    TSymLegend symItem;
    symItem.Sym.Bitmapped = true;
    symItem.Sym.Index = 9;
    symItem.Sym.Foreground = clRed;
    symItem.Sym.Background = clYellow;
    symItem.Sym.Border = true;
    symItem.Caption = QStringLiteral("Fossils");
    THorzGrid horz;
    horz.min = 4;
    horz.maj = 2;
    horz.majPen.MakePen(psDash, clRed, 2, 0.0);
    horz.minPen.MakePen(psDot, clGray, 1, 0.0);
    horz.linear = false;
    horz.plotted = true;
    TVertGrid vert;
    vert.min = 2.5;
    vert.maj = 12.5;
    vert.majPen.MakePen(psDashDot, clNavy, 4, 0.0);
    vert.minPen.MakePen(psClear, clSilver, 0, 0.0);
    vert.plotted = true;
    TCurveLegend legend;
    legend.enabled = true;
    legend.depth_interval = 250.0;
    legend.labels = 3;
    legend.font.Name = QStringLiteral("Courier New");
    SetFontPointSize(legend.font, 9);
    legend.font.Style = fsItalic;
    legend.angle = 90;
    legend.Transparency = true;
    legend.decimals = 2;
    legend.on_change = false;
    legend.offset = -7.5;

    // These calls write their own tag in front of the value. The matching Read calls expect the
    // tag to be consumed already, which is why a ReadFlag stands before each of them below, in
    // this same order.
    const QByteArray bytes = Written([&](TWRWriter &w) {
        w.SavePen(TWRFlag::wrPen, pen);
        w.SaveFont(font);
        w.SavePattern(TWRFlag::wrPattern, pattern);
        w.SavePatternItem(patItem);
        w.SaveSymbolItem(symItem);
        w.SaveHorzGrid(horz);
        w.SaveVertGrid(vert);
        w.SaveCurveLegend(legend);
        w.SaveRect(TWRFlag::wrRect, MakeRect(-5, 0, 100, 200));
        // Both coordinates lie outside the 16-bit range and so take the four-byte integer form.
        w.SaveVertice(TWRFlag::wrVertice, QPoint(-70000, 70000));
    });

    ReaderOn on(bytes);
    TWRReader &r = on.reader;
    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrPen));
    TldPen pen2;
    // A value set before the read shows that the reader leaves a field alone when the stream does
    // not carry it. The font's Orientation, the grid pen's WaveAmp and the grid's UseDepth are
    // tested in the same way.
    pen2.WaveAmp = 0.25;
    r.ReadPen(pen2);
    EXPECT_EQ(pen2.Style, psDashDotDot);
    EXPECT_EQ(pen2.Color, 0x123456);
    EXPECT_EQ(pen2.Width, 3);
    EXPECT_EQ(pen2.WaveAmp, 0.25); // not stored: left as it was

    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrFont));
    TCanvasFont font2;
    font2.Orientation = 900;
    r.ReadFont(font2);
    EXPECT_EQ(font2.Name, font.Name);
    EXPECT_EQ(FontPointSize(font2), 12);
    EXPECT_EQ(font2.Style, font.Style);
    EXPECT_EQ(FromQColor(font2.Color), 0x00AA55);
    EXPECT_EQ(font2.Orientation, 900);

    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrPattern));
    Pattern_Rec pattern2;
    r.ReadPattern(pattern2);
    EXPECT_TRUE(pattern2 == pattern);

    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrPatItem));
    TPatLegend patItem2;
    // The item was written with 60, yet the 100 set here must survive, because the percentage is
    // not part of the stored item.
    patItem2.Percent = 100;
    r.ReadPatternItem(patItem2);
    EXPECT_EQ(patItem2.Border, true);
    EXPECT_TRUE(patItem2.PatRec == patItem.PatRec);
    EXPECT_EQ(patItem2.Caption, patItem.Caption);
    EXPECT_EQ(patItem2.Percent, 100);

    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrSymItem));
    TSymLegend symItem2;
    r.ReadSymbolItem(symItem2);
    EXPECT_EQ(SymbolRecToStr(symItem2.Sym, QLatin1Char('/')), SymbolRecToStr(symItem.Sym, QLatin1Char('/')));
    EXPECT_EQ(symItem2.Caption, symItem.Caption);

    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrHorzGrid));
    THorzGrid horz2;
    horz2.majPen.WaveAmp = 1.0;
    r.ReadHorzGrid(horz2);
    EXPECT_EQ(horz2.min, 4);
    EXPECT_EQ(horz2.maj, 2);
    EXPECT_EQ(horz2.majPen.Style, psDash);
    EXPECT_EQ(horz2.majPen.Color, clRed);
    EXPECT_EQ(horz2.majPen.Width, 2);
    EXPECT_EQ(horz2.majPen.WaveAmp, 1.0);
    EXPECT_EQ(horz2.minPen.Style, psDot);
    EXPECT_EQ(horz2.minPen.Color, clGray);
    EXPECT_EQ(horz2.minPen.Width, 1);
    EXPECT_FALSE(horz2.linear);
    EXPECT_TRUE(horz2.plotted);

    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrVertGrid));
    TVertGrid vert2;
    vert2.UseDepth = false;
    r.ReadVertGrid(vert2);
    EXPECT_EQ(vert2.min, 2.5);
    EXPECT_EQ(vert2.maj, 12.5);
    EXPECT_EQ(vert2.majPen.Style, psDashDot);
    EXPECT_EQ(vert2.majPen.Color, clNavy);
    EXPECT_EQ(vert2.majPen.Width, 4);
    EXPECT_EQ(vert2.minPen.Style, psClear);
    EXPECT_EQ(vert2.minPen.Color, clSilver);
    EXPECT_EQ(vert2.minPen.Width, 0);
    EXPECT_TRUE(vert2.plotted);
    EXPECT_FALSE(vert2.UseDepth); // not stored

    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrCurveLegend));
    TCurveLegend legend2;
    r.ReadCurveLegend(legend2);
    EXPECT_TRUE(legend2.enabled);
    EXPECT_EQ(legend2.depth_interval, 250.0);
    EXPECT_EQ(legend2.labels, 3);
    EXPECT_EQ(legend2.font.Name, QStringLiteral("Courier New"));
    EXPECT_EQ(FontPointSize(legend2.font), 9);
    EXPECT_EQ(legend2.font.Style, TFontStyles(fsItalic));
    EXPECT_EQ(legend2.angle, 90);
    EXPECT_TRUE(legend2.Transparency);
    EXPECT_EQ(legend2.decimals, 2);
    EXPECT_FALSE(legend2.on_change);
    EXPECT_EQ(legend2.offset, -7.5);

    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrRect));
    const TRect rect = r.ReadRect();
    EXPECT_EQ(rect.Left, -5);
    EXPECT_EQ(rect.Top, 0);
    EXPECT_EQ(rect.Right, 100);
    EXPECT_EQ(rect.Bottom, 200);
    EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrVertice));
    EXPECT_EQ(r.ReadVertice(), QPoint(-70000, 70000));
    EXPECT_TRUE(r.AtEnd());
}

TEST(WRComposite, VectorSymbolLeavesBitmapFieldsAlone)
{
    ReaderOn on(Hex("08 02 0E 03 FF 00"));
    TSymbolRec symbol;
    // Background and Border are stored for bitmapped symbols only. The leading 08 marks a vector
    // symbol, so both must keep what they hold here.
    symbol.Background = 0x777777;
    symbol.Border = true;
    on.reader.ReadSymbol(symbol);
    EXPECT_FALSE(symbol.Bitmapped);
    EXPECT_EQ(symbol.Number(), 14);
    EXPECT_EQ(symbol.Color(), 0xFF);
    EXPECT_EQ(symbol.Background, 0x777777);
    EXPECT_TRUE(symbol.Border);
}

TEST(WRComposite, LegendLabelCountIsReadUpToTheWidestColumn)
{
    // Reading caps the count at MaxLegendLabels: one more than that, or 2000000000, comes back as
    // MaxLegendLabels. The cap is on the upper side; -3 comes back as -3.
    const struct {
        int stored, read;
    } cases[] = {{3, 3}, {-3, -3}, {MaxLegendLabels, MaxLegendLabels}, {MaxLegendLabels + 1, MaxLegendLabels},
                 {2000000000, MaxLegendLabels}};
    for (const auto &c : cases) {
        TCurveLegend legend;
        legend.labels = c.stored;
        ReaderOn on(Written([&](TWRWriter &w) { w.SaveCurveLegend(legend); }));
        EXPECT_EQ(on.reader.ReadFlag(), quint8(TWRFlag::wrCurveLegend));
        TCurveLegend back;
        on.reader.ReadCurveLegend(back);
        EXPECT_EQ(back.labels, c.read) << c.stored;
    }
}

TEST(WRComposite, FontStyleBitsReplaceTheStyleThenAdd)
{
    struct Case {
        qint32 bits;
        TFontStyles expected;
    };
    // The bits are 1 for bold, 2 for italic, 4 for underline and 8 for strikeout. Higher bits are
    // dropped, so 16 | 4 reads as underline alone.
    const Case cases[] = {
        {2, fsItalic},
        {1, fsBold},
        {0, 0},
        {1 | 8, fsBold | fsStrikeOut},
        {4 | 2, fsItalic | fsUnderline},
        {16 | 4, fsUnderline},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        // A font without its tag: the name A, size 8, the style bits as a one-byte integer and
        // colour 0.
        QByteArray bytes = Hex("06 01 41 02 08 02") + char(c.bits) + Hex("02 00");
        ReaderOn on(bytes);
        TCanvasFont font;
        // Starts with styles that some cases do not contain, so a reader that merged the bits into
        // the old style would fail: bits 2 must leave italic and nothing else.
        font.Style = fsBold | fsUnderline;
        on.reader.ReadFont(font);
        EXPECT_EQ(font.Style, c.expected);
    }
}

TEST(WRComposite, NoteOptionsKeepOpaqueInBitFour)
{
    // The border option is bit 3 and the opaque option bit 4, which together make the 18. The set
    // is one raw byte after the tag, with no type byte.
    const TNoteOptionSet boxed = NoteOptionBit(noBorder) | NoteOptionBit(noOpaque);
    EXPECT_EQ(Written([&](TWRWriter &w) { w.SaveNoteOptions(boxed); }), Hex("7B 18"));

    struct Case {
        const char *hex;
        TNoteOptionSet expected;
    };
    // F8 loses its top three bits and equals 18. In 08 bit 4 is clear, so it reads as a border
    // without the opaque option.
    const Case cases[] = {
        {"18", boxed},
        {"F8", boxed}, // bits 5 to 7 dropped
        {"08", NoteOptionBit(noBorder)}, // a four-bit writer's byte
        {"07", NoteOptionBit(noAutoSize) | NoteOptionBit(noAutoWrap) | NoteOptionBit(noClip)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        ReaderOn on(Hex(c.hex));
        EXPECT_EQ(on.reader.ReadNoteOptions(), c.expected);
    }
}

// ---- Reader errors --------------------------------------------------------------------

#ifdef WM_TRACK_ALLOCATIONS
std::atomic<bool> g_tracking{false};
std::atomic<size_t> g_largest{0};

// Runs inside the allocator, on whichever thread allocates, so it keeps to atomics and must not
// allocate memory itself.
void OnMalloc(const volatile void *, size_t size)
{
    if (!g_tracking.load(std::memory_order_relaxed))
        return;
    size_t seen = g_largest.load(std::memory_order_relaxed);
    // When the exchange fails, it reloads seen with the current maximum. The loop therefore ends
    // either with this size stored or once another thread has stored one at least as large.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size))
        ;
}

// Does nothing, but the install call takes the hooks as a pair.
void OnFree(const volatile void *) {}

// The largest single allocation made while the action ran.
size_t LargestAllocationDuring(const std::function<void()> &action)
{
    // The static makes the installation happen once for the process. The hooks stay in place
    // afterwards, and g_tracking decides whether they record.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    EXPECT_TRUE(installed);
    g_largest = 0;
    g_tracking = true;
    // Has to return normally, since tracking is switched off only after it. The reads run here go
    // through ReadErrorOf, which catches their read errors.
    action();
    g_tracking = false;
    return g_largest;
}
#endif

TEST(WRReader, WrongTypesAndShortStreamsRaiseTheirErrors)
{
    // Two failures are kept apart: a type byte that the call does not accept gives this message,
    // while a stream that ends early or a negative length gives SReadError.
    const QString invalid = QString::fromLatin1(SInvalidPropertyValue);
    const QString readError = QString::fromLatin1(SReadError);
    struct Case {
        const char *name;
        QByteArray bytes;
        std::function<void(TWRReader &)> read;
        QString expected;
    };
    // The form decides, not the value: a 64-bit zero would fit an integer but is still refused.
    // The cut cases stop at different depths, for instance the rectangle after 10 of its 16 bytes,
    // and the pen after its colour and style with no width left to read.
    const Case cases[] = {
        {"boolean where an integer was written", Hex("02 05"), [](TWRReader &r) { r.ReadBoolean(); }, invalid},
        {"integer where a boolean was written", Hex("09"), [](TWRReader &r) { r.ReadInteger(); }, invalid},
        {"64-bit value for an integer", Hex("13 00 00 00 00 00 00 00 00"), [](TWRReader &r) { r.ReadInteger(); },
         invalid},
        {"string for a float", Hex("06 00"), [](TWRReader &r) { r.ReadFloat(); }, invalid},
        {"float for a string", Hex("05 00 00 00 00 00 00 00 80 FF 3F"), [](TWRReader &r) { r.ReadString(); },
         invalid},
        {"unknown type byte", Hex("07"), [](TWRReader &r) { r.ReadInt64(); }, invalid},
        {"empty stream", QByteArray(), [](TWRReader &r) { r.ReadFlag(); }, readError},
        {"cut inside an integer", Hex("04 01 02"), [](TWRReader &r) { r.ReadInteger(); }, readError},
        {"cut inside a float", Hex("05 00 00 00"), [](TWRReader &r) { r.ReadFloat(); }, readError},
        {"cut inside a string", Hex("06 05 61 62"), [](TWRReader &r) { r.ReadString(); }, readError},
        {"cut inside a length", Hex("12 01 00"), [](TWRReader &r) { r.ReadString(); }, readError},
        {"cut inside a rectangle", Hex("00 00 00 00 00 00 00 00 00 00"), [](TWRReader &r) { r.ReadRect(); },
         readError},
        {"cut inside a pen", Hex("02 00 00"), [](TWRReader &r) { TldPen p; r.ReadPen(p); }, readError},
        {"negative string length", Hex("0C FF FF FF FF 61"), [](TWRReader &r) { r.ReadString(); }, readError},
        {"negative byte count", Hex("61 62"), [](TWRReader &r) { r.ReadBytes(-1); }, readError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadErrorOf(c.bytes, c.read), c.expected);
    }
}

TEST(WRReader, HugeLengthsAreRefusedBeforeAnythingIsAllocated)
{
    // 20-byte streams that claim about 2 GB (or 4 GB of UTF-16).
    const QByteArray padding(15, 'x');
    struct Case {
        const char *name;
        QByteArray bytes;
        std::function<void(TWRReader &)> read;
    };
    // The bytes 00 94 35 77 are the length 2000000000, and FF FF FF 7F is 2147483647 code units,
    // each of two bytes. The last case claims 12 bytes with 11 present, so a check that is off by
    // one would let it through.
    const Case cases[] = {
        {"vaLString", Hex("0C 00 94 35 77") + padding, [](TWRReader &r) { r.ReadString(); }},
        {"vaUTF8String", Hex("14 00 94 35 77") + padding, [](TWRReader &r) { r.ReadString(); }},
        {"vaWString", Hex("12 FF FF FF 7F") + padding, [](TWRReader &r) { r.ReadString(); }},
        {"block", Hex("13 00 94 35 77 00 00 00 00") + padding,
         [](TWRReader &r) { r.ReadBytes(r.ReadInt64()); }},
        {"block one byte too long", Hex("02 0C") + QByteArray(11, 'x'),
         [](TWRReader &r) { r.ReadBytes(r.ReadInt64()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
#ifdef WM_TRACK_ALLOCATIONS
        const size_t largest = LargestAllocationDuring([&] { message = ReadErrorOf(c.bytes, c.read); });
        // One MiB leaves room for the small allocations of the buffer, the reader and the message,
        // yet lies far below the sizes claimed.
        EXPECT_LT(largest, size_t(1) << 20);
#else
        // Without the hooks, the error message is the only thing compared.
        message = ReadErrorOf(c.bytes, c.read);
#endif
        EXPECT_EQ(message, QString::fromLatin1(SReadError));
    }
#ifdef WM_TRACK_ALLOCATIONS
    // The tracker does see a large allocation, so the check above means something.
    EXPECT_GE(LargestAllocationDuring([] { QByteArray big(4 << 20, 'y'); }), size_t(4) << 20);
#endif
}

// ---- Buffering and devices ------------------------------------------------------------

// A device that hands its bytes out once, like a pipe.
class SequentialSource : public QIODevice {
public:
    explicit SequentialSource(const QByteArray &bytes) : data_(bytes) { open(QIODevice::ReadOnly); }
    // A sequential device has no fixed size and cannot seek, so a reader cannot learn from it in
    // advance whether a claimed length is really there.
    bool isSequential() const override { return true; }
    // The base class may hold bytes it has already fetched, so its count is added to what is left
    // here.
    qint64 bytesAvailable() const override { return data_.size() - at_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        // Never more than what is left, so at the end n is 0 and at_ stays within the array.
        const qint64 n = qMin<qint64>(max, data_.size() - at_);
        std::memcpy(out, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 at_ = 0;
};

TEST(WRStream, ValuesCrossingTheBufferReadBackInOnePass)
{
    // Multiplying by 7 and cutting to a byte makes neighbouring bytes differ, so a block put
    // together with a small shift would not compare equal.
    QByteArray block(10000, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 7);
    // This character takes three bytes in UTF-8, so the text goes out as UTF-16: 5000 code units,
    // or 10000 bytes.
    const QString longText = QString(5000, QChar(0x263A));
    const QByteArray bytes = Written([&](TWRWriter &w) {
        // The integers take two, three or five bytes: 0 is an 8-bit value, 1000 to 32000 are
        // 16-bit and larger ones are 32-bit. Their mixed sizes keep the values from lining up with
        // a round buffer size.
        for (int i = 0; i < 1500; ++i)
            w.WriteInteger(i * 1000);
        w.WriteString(longText);
        // WriteBytes stores no length, so the size goes in front for the reader to pass to
        // ReadBytes.
        w.WriteInt64(block.size());
        w.WriteBytes(block);
        w.SaveFlag(TWRFlag::wrEnd);
    });

    auto readAll = [&](QIODevice &device, qint64 start) {
        TWRReader r(device);
        // Position counts from the start of the device, not from where the reader began, and must
        // leave out bytes that are buffered but not yet consumed; the check after the last read
        // relies on this.
        EXPECT_EQ(r.Position(), start);
        // The lambda returns void, as ASSERT_EQ needs: it leaves at the first wrong integer
        // instead of reporting the rest of a misaligned stream.
        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ(r.ReadInteger(), i * 1000);
        EXPECT_EQ(r.ReadString(), longText);
        EXPECT_EQ(r.ReadBytes(r.ReadInt64()), block);
        EXPECT_EQ(r.ReadFlag(), quint8(TWRFlag::wrEnd));
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(r.Position(), start + bytes.size());
        EXPECT_THROW(r.ReadByte(), EReadError);
    };
    {
        ReaderOn on(bytes);
        readAll(on.buffer, 0);
    }
    {
        // From a later position: the reader starts where the device stands.
        QByteArray shifted = Hex("AA BB CC") + bytes;
        QBuffer buffer(&shifted);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(3);
        readAll(buffer, 3);
    }
    {
        SequentialSource pipe(bytes);
        readAll(pipe, 0);
    }
    // Claims 2000000000 bytes and holds two. A pipe cannot tell its size beforehand, so this
    // checks that the read still ends in an error.
    SequentialSource shortPipe(Hex("0C 00 94 35 77 61 62"));
    TWRReader r(shortPipe);
    EXPECT_THROW(r.ReadString(), EReadError);
}

TEST(WRStream, WriterFlushesOnFreeAndReportsRefusedBytes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWRWriter w(buffer);
        w.WriteInteger(1);
        EXPECT_EQ(buffer.data().size(), 0); // still in the writer's buffer
        w.Flush();
        EXPECT_EQ(buffer.data(), Hex("02 01"));
        // Written after the flush, so this byte reaches the buffer when the block ends and the
        // writer is destroyed.
        w.WriteBoolean(true);
    }
    EXPECT_EQ(buffer.data(), Hex("02 01 09"));

    QByteArray fixed;
    QBuffer readOnly(&fixed);
    readOnly.open(QIODevice::ReadOnly);
    TWRWriter w(readOnly);
    // Raises nothing although the device is open for reading only, because the text just goes into
    // the writer's buffer. The refusal surfaces in Flush().
    w.WriteString(QStringLiteral("lost"));
    try {
        w.Flush();
        FAIL() << "no error for a device that takes nothing";
    } catch (const EWriteError &e) {
        EXPECT_EQ(e.Message(), QString::fromLatin1(SWriteError));
    }
}

} // namespace
} // namespace wm
