/*
 * Writes and reads a tagged binary stream over a QIODevice, with a buffer on each side. Integers,
 * floats, booleans and strings carry a leading type byte; tags, raw bytes and rectangles do not.
 * Save methods that take or imply a tag write it before the value, whereas the matching Read
 * methods start after the tag, which the caller takes with ReadFlag. Patterns, symbols, grids and
 * legends go through shared templates, so both directions follow one field order. Written bytes
 * may wait in the buffer until Flush, and the destructor's own Flush hides a failed write.
 */
#include "compile/wr_reader_writer.h"

#include "platform/text_encoding.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace wm {

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr quint64 kDoubleFraction = (quint64(1) << 52) - 1;
constexpr quint64 kIntegerBit = quint64(1) << 63;

// Shifting instead of copying memory makes the stored order little-endian on any host. Only the
// low count bytes are kept, so a sign-extended negative number comes out in two's complement of
// that width: -2 in one byte is FE.
void putLE(unsigned char *out, quint64 value, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The result is zero-extended; a caller that wants a signed value must cast it to the stored width
// first, as readIntegerPayload does.
quint64 getLE(const unsigned char *in, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value |= quint64(in[i]) << (8 * i);
    return value;
}

// Rounds significand / 2^shift to the nearest integer, ties to even (0 < shift < 64).
quint64 shiftRoundEven(quint64 significand, int shift)
{
    // With a shift of 2, 11 becomes 3 (rest 3 is over half), 6 becomes 2 (a tie with odd 1 kept)
    // and 10 becomes 2 (a tie with even 2 kept).
    const quint64 kept = significand >> shift;
    const quint64 rest = significand & ((quint64(1) << shift) - 1);
    const quint64 half = quint64(1) << (shift - 1);
    return (rest > half || (rest == half && (kept & 1))) ? kept + 1 : kept;
}

} // namespace

// Widens a double to the 80-bit form: eight bytes of significand with an explicit integer bit,
// then two bytes of sign and exponent. No rounding is needed, as 53 significant bits fit in 64.
// For 1.0 the exponent 1023 becomes 16383 and the significand is the integer bit alone, so the
// last three bytes are 80 FF 3F.
void DoubleToExtended(double value, unsigned char bytes[10])
{
    const quint64 bits = std::bit_cast<quint64>(value);
    const quint64 sign = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    const quint64 fraction = bits & kDoubleFraction;

    quint64 significand = 0;
    int biased = 0;
    if (exponent == 0x7FF) {
        // Infinity keeps a bare integer bit; a NaN keeps its payload and quiet bit.
        biased = 0x7FFF;
        // The shift by 11 moves the 52-bit fraction right below bit 63, where the explicit integer
        // bit stands.
        significand = kIntegerBit | (fraction << 11);
    } else if (exponent == 0) {
        // Zero falls through with significand and exponent both 0, and the sign bit added below
        // still keeps -0.0 distinct.
        if (fraction != 0) {
            // Subnormal doubles are normal numbers in the wider exponent range.
            const int lead = std::countl_zero(fraction);
            // The leading one is moved up to bit 63 and the exponent lowered to match. The
            // smallest double, 2^-1074, has fraction 1 and lead 63, which gives a biased exponent
            // of 15309, that is 16383 - 1074.
            significand = fraction << lead;
            biased = kExtendedBias + 63 - 1074 - lead;
        }
    } else {
        significand = kIntegerBit | (fraction << 11);
        biased = exponent - kDoubleBias + kExtendedBias;
    }
    putLE(bytes, significand, 8);
    putLE(bytes + 8, quint64(biased) | (sign << 15), 2);
}

// Narrows the 80-bit form to the nearest double, ties to even. Values too large become infinity
// and values too small become zero, both with their sign kept, so no input bytes make it fail.
double ExtendedToDouble(const unsigned char bytes[10])
{
    quint64 significand = getLE(bytes, 8);
    const quint64 top = getLE(bytes + 8, 2);
    const quint64 sign = (top >> 15) << 63;
    const int biased = int(top & 0x7FFF);

    if (biased == 0x7FFF) {
        // The integer bit is left out of the test, so an all-ones exponent counts as infinity
        // whether or not that bit is set.
        const quint64 payload = significand & ~kIntegerBit;
        if (payload == 0)
            return std::bit_cast<double>(sign | (quint64(0x7FF) << 52));
        // The low 11 payload bits are dropped. If nothing else was set, the fraction would be 0
        // and the NaN would turn into an infinity, hence the substitute bit.
        quint64 fraction = (payload >> 11) & kDoubleFraction;
        if (fraction == 0)
            fraction = quint64(1) << 51; // the payload lay below a double's reach
        return std::bit_cast<double>(sign | (quint64(0x7FF) << 52) | fraction);
    }
    if (significand == 0)
        return std::bit_cast<double>(sign);

    // value = significand / 2^63 * 2^exponent with the integer bit in place; an
    // extended denormal (biased 0) has the exponent of biased 1, and a significand
    // without its integer bit is taken at face value.
    const int lead = std::countl_zero(significand);
    // After this shift bit 63 is set, which the rounding by a fixed 11 bits and the comparison
    // with half further down both rely on.
    significand <<= lead;
    int exponent = (biased == 0 ? 1 : biased) - kExtendedBias - lead;

    if (exponent > kDoubleBias)
        return std::bit_cast<double>(sign | (quint64(0x7FF) << 52));
    if (exponent >= 1 - kDoubleBias) {
        // Of the 64 bits 53 remain, with the integer bit now at bit 52; it is masked off when the
        // double is put together because that format implies it.
        quint64 mantissa = shiftRoundEven(significand, 11);
        // Rounding can carry out of the top: a significand of all ones becomes 2^53. Halving it
        // and raising the exponent keeps the value, and the exponent has to be tested again since
        // it may just have passed the largest one.
        if (mantissa == (quint64(1) << 53)) {
            mantissa >>= 1;
            ++exponent;
            if (exponent > kDoubleBias)
                return std::bit_cast<double>(sign | (quint64(0x7FF) << 52));
        }
        const quint64 field = quint64(exponent + kDoubleBias) << 52;
        return std::bit_cast<double>(sign | field | (mantissa & kDoubleFraction));
    }
    // Subnormal: counted in units of 2^-1074. Rounding up out of the subnormal range
    // carries into the exponent field and gives the smallest normal double.
    const int shift = -1011 - exponent; // 63 - (exponent + 1074)
    // Shifting a 64-bit number by 64 or more is undefined, so those cases are kept away from
    // shiftRoundEven. Beyond 64 the value is under half of the smallest subnormal and stays 0. The
    // shift is at least 12 here, reached at exponent -1023.
    quint64 units = 0;
    if (shift < 64)
        units = shiftRoundEven(significand, shift);
    else if (shift == 64)
        units = significand > kIntegerBit ? 1 : 0; // exactly half rounds to even 0
    return std::bit_cast<double>(sign | units);
}

namespace {

// ---- Composite values ----------------------------------------------------------------
// Each composite value's fields in their stored order, described once: the writer
// walks them with TValuesOut, the reader with TValuesIn, and the field's type picks
// its typed form.

class TValuesOut {
public:
    explicit TValuesOut(TWRWriter &writer) : writer_(writer) {}
    void operator()(qint32 value) const { writer_.WriteInteger(value); }
    void operator()(double value) const { writer_.WriteFloat(value); }
    void operator()(bool value) const { writer_.WriteBoolean(value); }
    void operator()(const QString &value) const { writer_.WriteString(value); }
    void operator()(TPenStyle style) const { writer_.WriteInteger(qint32(style)); }
    // With its wrFont.
    void operator()(const TCanvasFont &font) const { writer_.SaveFont(font); }
    void Tag(TWRFlag tag) const { writer_.SaveFlag(tag); }

private:
    TWRWriter &writer_;
};

// Its operators take plain references, so a field must have exactly one of these types to compile.
// A field of another integer width is rejected instead of being converted through a temporary that
// would lose the value read.
class TValuesIn {
public:
    explicit TValuesIn(TWRReader &reader) : reader_(reader) {}
    void operator()(qint32 &value) const { value = reader_.ReadInteger(); }
    void operator()(double &value) const { value = reader_.ReadFloat(); }
    void operator()(bool &value) const { value = reader_.ReadBoolean(); }
    void operator()(QString &value) const { value = reader_.ReadString(); }
    void operator()(TPenStyle &style) const { style = static_cast<TPenStyle>(reader_.ReadInteger()); }
    // The font's own wrFont is not checked.
    void operator()(TCanvasFont &font) const
    {
        reader_.ReadFlag();
        reader_.ReadFont(font);
    }
    // Neither is the tag of a value inside a composite one.
    void Tag(TWRFlag) const { reader_.ReadFlag(); }

private:
    TWRReader &reader_;
};

// Pattern is deduced as const when writing and as non-const when reading, which lets one body
// serve both. Reordering these lines changes the stored format in both directions at once, so
// existing streams would no longer be read correctly.
template <class Values, class Pattern>
void patternValues(const Values &value, Pattern &pattern)
{
    value(pattern.Number);
    value(pattern.Size);
    value(pattern.Background);
    value(pattern.Foreground);
    value(pattern.Thickness);
}

template <class Values, class Symbol>
void symbolValues(const Values &value, Symbol &symbol)
{
    // Bitmapped has to come first, because on reading the test below uses the value just loaded.
    // When it is false, Background and Border are absent from the stream and keep whatever the
    // symbol held before.
    value(symbol.Bitmapped);
    value(symbol.Index);
    value(symbol.Foreground);
    if (symbol.Bitmapped) {
        value(symbol.Background);
        value(symbol.Border);
    }
}

// Percent is not stored.
template <class Values, class Item>
void patternItemValues(const Values &value, Item &item)
{
    value(item.Border);
    // Written as a tag but only skipped on reading: one byte is consumed here whatever it is.
    value.Tag(TWRFlag::wrPattern);
    patternValues(value, item.PatRec);
    value(item.Caption);
}

template <class Values, class Item>
void symbolItemValues(const Values &value, Item &item)
{
    value.Tag(TWRFlag::wrSymbol);
    symbolValues(value, item.Sym);
    value(item.Caption);
}

// A grid's pen as three integers; the wave amplitude is not stored.
template <class Values, class Pen>
void gridPenValues(const Values &value, Pen &pen)
{
    // This differs from SavePen, which stores colour first and the style as one raw byte; the two
    // layouts cannot be read by each other's routine.
    value(pen.Style);
    value(pen.Color);
    value(pen.Width);
}

// The horizontal grid's divisions are integers and it has a scale of its own; the
// vertical grid's steps are floats and its UseDepth is not stored.
template <class Values, class Grid>
void gridValues(const Values &value, Grid &grid)
{
    value(grid.min);
    value(grid.maj);
    gridPenValues(value, grid.majPen);
    gridPenValues(value, grid.minPen);
    // Decided by the grid's type at compile time, so a grid without this member neither writes nor
    // expects the extra boolean.
    if constexpr (requires { grid.linear; })
        value(grid.linear);
    value(grid.plotted);
}

template <class Values, class Legend>
void curveLegendValues(const Values &value, Legend &legend)
{
    value(legend.enabled);
    value(legend.depth_interval);
    value(legend.labels);
    // The font brings its wrFont byte along, so a tag sits in the middle of the legend's values.
    value(legend.font);
    value(legend.angle);
    value(legend.Transparency);
    value(legend.decimals);
    value(legend.on_change);
    value(legend.offset);
}

} // namespace

// ---- Writer ------------------------------------------------------------------------

TWRWriter::TWRWriter(QIODevice &stream) : stream_(stream) {}

TWRWriter::~TWRWriter()
{
    try {
        Flush();
    } catch (const Exception &) {
        // A destructor cannot report it; callers that care call Flush first.
    }
}

void TWRWriter::Flush()
{
    if (used_ == 0)
        return;
    const int count = used_;
    // Cleared before writing, so that a failed write is not tried again by the destructor's Flush.
    used_ = 0;
    writeToDevice(buffer_, count);
}

void TWRWriter::writeToDevice(const char *data, qint64 count)
{
    if (stream_.write(data, count) != count)
        throw EWriteError(QString::fromLatin1(SWriteError));
}

// Gathers small writes and passes large ones through. A count of zero or less does nothing.
void TWRWriter::WriteBuffer(const void *data, qint64 count)
{
    if (count <= 0)
        return;
    const char *bytes = static_cast<const char *>(data);
    if (used_ + count <= WRStreamBufferSize) {
        std::memcpy(buffer_ + used_, bytes, size_t(count));
        used_ += int(count);
        return;
    }
    // What is already buffered must reach the device first, or the direct write below would
    // overtake it and the bytes would be out of order.
    Flush();
    if (count >= WRStreamBufferSize) {
        writeToDevice(bytes, count);
        return;
    }
    std::memcpy(buffer_, bytes, size_t(count));
    used_ = int(count);
}

void TWRWriter::writeValueType(TValueType type)
{
    const unsigned char b = type;
    WriteBuffer(&b, 1);
}

// Picks the narrowest of three signed forms. For example, 100 takes two bytes in all, 200 no
// longer fits a signed byte and takes three, and 40000 takes five.
void TWRWriter::WriteInteger(qint32 value)
{
    unsigned char out[5];
    int size;
    if (value >= -128 && value <= 127) {
        out[0] = vaInt8;
        size = 1;
    } else if (value >= -32768 && value <= 32767) {
        out[0] = vaInt16;
        size = 2;
    } else {
        out[0] = vaInt32;
        size = 4;
    }
    putLE(out + 1, quint64(qint64(value)), size);
    WriteBuffer(out, 1 + size);
}

void TWRWriter::WriteInt64(qint64 value)
{
    // Values within 32 bits use the shorter forms, so vaInt64 appears only for larger ones and
    // ReadInt64 has to accept all four.
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        WriteInteger(qint32(value));
        return;
    }
    unsigned char out[9];
    out[0] = vaInt64;
    putLE(out + 1, quint64(value), 8);
    WriteBuffer(out, 9);
}

void TWRWriter::WriteFloat(double value)
{
    unsigned char out[11];
    out[0] = vaExtended;
    DoubleToExtended(value, out + 1);
    WriteBuffer(out, 11);
}

void TWRWriter::WriteBoolean(bool value) { writeValueType(value ? vaTrue : vaFalse); }

// Chooses between UTF-8 and UTF-16 by size, with UTF-16 winning a tie. "abc" is 3 bytes against 6
// and goes out as vaString; a text whose characters all take two UTF-8 bytes ties and goes out as
// vaWString, as does an empty one with length 0.
void TWRWriter::WriteString(const QString &value)
{
    const qint64 units = value.size();
    const QByteArray utf8 = value.toUtf8();
    const qint64 b = utf8.size();
    unsigned char head[5];
    if (b < 2 * units) {
        bool wide = false;
        for (char c : utf8)
            wide = wide || static_cast<unsigned char>(c) >= 0x80;
        // The two narrow forms are used only for pure ASCII, since ReadString decodes them as
        // Windows-1252, which agrees with UTF-8 just in that range.
        if (wide) {
            head[0] = vaUTF8String;
            putLE(head + 1, quint64(b), 4);
            // vaString has a single length byte, so 255 is its limit.
            WriteBuffer(head, 5);
        } else if (b >= 256) {
            head[0] = vaLString;
            putLE(head + 1, quint64(b), 4);
            WriteBuffer(head, 5);
        } else {
            head[0] = vaString;
            head[1] = static_cast<unsigned char>(b);
            WriteBuffer(head, 2);
        }
        WriteBytes(utf8);
        return;
    }
    head[0] = vaWString;
    putLE(head + 1, quint64(units), 4);
    WriteBuffer(head, 5);
    QByteArray utf16(2 * units, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(utf16.data());
    // Units are copied one by one, surrogates included, so text that UTF-8 could not represent
    // exactly survives in this form.
    for (qint64 i = 0; i < units; ++i)
        putLE(out + 2 * i, value.at(i).unicode(), 2);
    WriteBytes(utf16);
}

// A tag is one bare byte with no type byte before it, unlike the values that follow most naturally
// after it.
void TWRWriter::SaveFlag(TWRFlag tag)
{
    const unsigned char b = static_cast<unsigned char>(tag);
    WriteBuffer(&b, 1);
}

void TWRWriter::SaveBoolean(TWRFlag tag, bool value)
{
    SaveFlag(tag);
    WriteBoolean(value);
}

void TWRWriter::SaveInteger(TWRFlag tag, qint32 value)
{
    SaveFlag(tag);
    WriteInteger(value);
}

void TWRWriter::SaveColor(TWRFlag tag, TColor color) { SaveInteger(tag, color); }

void TWRWriter::SaveInt64(TWRFlag tag, qint64 value)
{
    SaveFlag(tag);
    WriteInt64(value);
}

void TWRWriter::SaveFloat(TWRFlag tag, double value)
{
    SaveFlag(tag);
    WriteFloat(value);
}

void TWRWriter::SaveString(TWRFlag tag, const QString &value)
{
    SaveFlag(tag);
    WriteString(value);
}

void TWRWriter::SaveByte(TWRFlag tag, quint8 value)
{
    SaveFlag(tag);
    WriteBuffer(&value, 1);
}

void TWRWriter::SaveBrushStyle(TWRFlag tag, TBrushStyle style) { SaveByte(tag, quint8(style)); }

void TWRWriter::SaveLocID(TLocId id) { SaveByte(TWRFlag::wrLocID, quint8(id)); }

// The mask keeps bits 0 to 4 and drops the rest; ReadNoteOptions applies the same one.
void TWRWriter::SaveNoteOptions(TNoteOptionSet options)
{
    // noOpaque rides in bit 4 so a filled note keeps its fill.
    SaveByte(TWRFlag::wrOptions, quint8(options & 0x1F));
}

void TWRWriter::SaveClass(const QString &name) { WriteString(name); }

void TWRWriter::writeFontValue(const TCanvasFont &font)
{
    WriteString(font.Name);
    WriteInteger(FontPointSize(font));
    // Only these four style bits are stored, and ReadFont picks out the same four, so others do
    // not survive a round trip.
    WriteInteger(qint32(font.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut)));
    WriteInteger(FromQColor(font.Color));
}

void TWRWriter::SaveFont(const TCanvasFont &font)
{
    SaveFlag(TWRFlag::wrFont);
    writeFontValue(font);
}

void TWRWriter::SavePen(TWRFlag tag, const TldPen &pen)
{
    SaveFlag(tag);
    WriteInteger(pen.Color);
    const unsigned char style = static_cast<unsigned char>(pen.Style);
    WriteBuffer(&style, 1);
    WriteInteger(pen.Width);
}

void TWRWriter::SaveRect(TWRFlag tag, const TRect &rect)
{
    SaveFlag(tag);
    unsigned char out[16];
    // Coordinates are four fixed bytes each with no type bytes, so a rectangle always takes 16
    // bytes after its tag.
    putLE(out, quint64(qint64(rect.Left)), 4);
    putLE(out + 4, quint64(qint64(rect.Top)), 4);
    putLE(out + 8, quint64(qint64(rect.Right)), 4);
    putLE(out + 12, quint64(qint64(rect.Bottom)), 4);
    WriteBuffer(out, 16);
}

void TWRWriter::SaveVertice(TWRFlag tag, const QPoint &point)
{
    SaveFlag(tag);
    WriteInteger(point.x());
    WriteInteger(point.y());
}

void TWRWriter::SavePattern(TWRFlag tag, const Pattern_Rec &pattern)
{
    SaveFlag(tag);
    patternValues(TValuesOut(*this), pattern);
}

void TWRWriter::SaveSymbol(TWRFlag tag, const TSymbolRec &symbol)
{
    SaveFlag(tag);
    symbolValues(TValuesOut(*this), symbol);
}

void TWRWriter::SavePatternItem(const TPatLegend &item)
{
    SaveFlag(TWRFlag::wrPatItem);
    patternItemValues(TValuesOut(*this), item);
}

void TWRWriter::SaveSymbolItem(const TSymLegend &item)
{
    SaveFlag(TWRFlag::wrSymItem);
    symbolItemValues(TValuesOut(*this), item);
}

void TWRWriter::SaveHorzGrid(const THorzGrid &grid)
{
    SaveFlag(TWRFlag::wrHorzGrid);
    gridValues(TValuesOut(*this), grid);
}

void TWRWriter::SaveVertGrid(const TVertGrid &grid)
{
    SaveFlag(TWRFlag::wrVertGrid);
    gridValues(TValuesOut(*this), grid);
}

void TWRWriter::SaveCurveLegend(const TCurveLegend &legend)
{
    SaveFlag(TWRFlag::wrCurveLegend);
    curveLegendValues(TValuesOut(*this), legend);
}

// ---- Reader ------------------------------------------------------------------------

namespace {

[[noreturn]] void readError() { throw EReadError(QString::fromLatin1(SReadError)); }

} // namespace

TWRReader::TWRReader(QIODevice &stream)
    : stream_(stream), startPos_(stream.isSequential() ? 0 : stream.pos())
{
}

// The device's own position runs ahead by whatever is buffered, so the bytes handed out are
// counted separately. For a sequential device the count starts at 0.
qint64 TWRReader::Position() const { return startPos_ + consumed_; }

qint64 TWRReader::deviceRemaining() const
{
    if (stream_.isSequential())
        return qMax<qint64>(stream_.bytesAvailable(), 0);
    return qMax<qint64>(stream_.size() - stream_.pos(), 0);
}

qint64 TWRReader::BytesRemaining() const { return (end_ - pos_) + deviceRemaining(); }

// Guards a length taken from the stream before it is used; a negative one is refused too.
void TWRReader::CheckRemaining(qint64 count) const
{
    if (count < 0 || count > BytesRemaining())
        readError();
}

// Discards the buffer's contents, so it may be called only once they are used up. On failure the
// buffer is left empty.
bool TWRReader::fillBuffer()
{
    pos_ = 0;
    end_ = 0;
    const qint64 got = stream_.read(buffer_, WRStreamBufferSize);
    if (got <= 0)
        return false;
    end_ = int(got);
    return true;
}

void TWRReader::ReadBuffer(void *data, qint64 count)
{
    if (count >= 0 && count <= end_ - pos_) {
        // Served from the buffer: no need to ask the device what is left.
        std::memcpy(data, buffer_ + pos_, size_t(count));
        pos_ += int(count);
        consumed_ += count;
        return;
    }
    CheckRemaining(count);
    char *out = static_cast<char *>(data);
    // First drains the buffer, then either reads large remainders directly or refills. A device
    // may return less than asked for, so the loop goes on until count is 0, and a read that yields
    // nothing is an error.
    while (count > 0) {
        if (pos_ == end_) {
            if (count >= WRStreamBufferSize) {
                // Large runs go straight to their destination.
                const qint64 got = stream_.read(out, count);
                if (got <= 0)
                    readError();
                out += got;
                count -= got;
                consumed_ += got;
                continue;
            }
            if (!fillBuffer())
                readError();
        }
        const qint64 take = qMin<qint64>(count, end_ - pos_);
        std::memcpy(out, buffer_ + pos_, size_t(take));
        pos_ += int(take);
        out += take;
        count -= take;
        consumed_ += take;
    }
}

QByteArray TWRReader::ReadBytes(qint64 count)
{
    // Checked before the array is allocated, so a damaged length raises a read error instead of a
    // huge allocation.
    CheckRemaining(count);
    QByteArray bytes(count, Qt::Uninitialized);
    ReadBuffer(bytes.data(), count);
    return bytes;
}

quint8 TWRReader::ReadFlag() { return ReadByte(); }

quint8 TWRReader::ReadByte()
{
    if (pos_ < end_) {
        ++consumed_;
        return static_cast<quint8>(buffer_[pos_++]);
    }
    quint8 b;
    ReadBuffer(&b, 1);
    return b;
}

TValueType TWRReader::readValueType() { return static_cast<TValueType>(ReadByte()); }

void TWRReader::invalidValue() const { throw EReadError(QString::fromLatin1(SInvalidPropertyValue)); }

qint64 TWRReader::readIntegerPayload(TValueType type)
{
    unsigned char in[8];
    switch (type) {
    case vaInt8:
        ReadBuffer(in, 1);
        // The cast to the stored width restores the sign: a byte FE gives -2, not 254.
        return qint8(in[0]);
    case vaInt16:
        ReadBuffer(in, 2);
        return qint16(getLE(in, 2));
    case vaInt32:
        ReadBuffer(in, 4);
        return qint32(getLE(in, 4));
    case vaInt64:
        ReadBuffer(in, 8);
        return qint64(getLE(in, 8));
    default:
        invalidValue();
    }
}

qint32 TWRReader::ReadInteger()
{
    const TValueType type = readValueType();
    // A 64-bit value is refused here, because the narrowing below would silently cut it.
    if (type != vaInt8 && type != vaInt16 && type != vaInt32)
        invalidValue();
    return qint32(readIntegerPayload(type));
}

qint64 TWRReader::ReadInt64() { return readIntegerPayload(readValueType()); }

double TWRReader::ReadFloat()
{
    const TValueType type = readValueType();
    unsigned char in[10];
    switch (type) {
    case vaExtended:
        ReadBuffer(in, 10);
        return ExtendedToDouble(in);
    case vaDouble:
        ReadBuffer(in, 8);
        return std::bit_cast<double>(getLE(in, 8));
    default:
        // Integer forms are accepted as well and converted; any other type byte ends in
        // invalidValue.
        return double(readIntegerPayload(type));
    }
}

bool TWRReader::ReadBoolean()
{
    switch (readValueType()) {
    case vaFalse:
        return false;
    case vaTrue:
        return true;
    default:
        invalidValue();
    }
}

QString TWRReader::ReadString()
{
    const TValueType type = readValueType();
    unsigned char in[4];
    qint64 length = 0;
    switch (type) {
    case vaString:
        length = ReadByte();
        break;
    case vaLString:
    case vaWString:
    case vaUTF8String:
        ReadBuffer(in, 4);
        // The length is taken as signed, so one with its top bit set turns negative and is refused
        // by CheckRemaining.
        length = qint32(getLE(in, 4));
        break;
    default:
        invalidValue();
    }
    if (type == vaWString) {
        // For wide text the length counts UTF-16 units, not bytes, hence the doubling, which
        // cannot overflow in 64 bits.
        CheckRemaining(2 * length);
        const QByteArray bytes = ReadBytes(2 * length);
        QString text(length, Qt::Uninitialized);
        const auto *raw = reinterpret_cast<const unsigned char *>(bytes.constData());
        for (qint64 i = 0; i < length; ++i)
            text[i] = QChar(char16_t(raw[2 * i] | (raw[2 * i + 1] << 8)));
        return text;
    }
    const QByteArray bytes = ReadBytes(length);
    if (type == vaUTF8String)
        return QString::fromUtf8(bytes);
    return DecodeWindows1252(bytes);
}

TBrushStyle TWRReader::ReadBrushStyle() { return static_cast<TBrushStyle>(ReadByte()); }

TLocId TWRReader::ReadLocID() { return static_cast<TLocId>(ReadByte()); }

TNoteOptionSet TWRReader::ReadNoteOptions() { return TNoteOptionSet(ReadByte() & 0x1F); }

TRect TWRReader::ReadRect()
{
    unsigned char in[16];
    ReadBuffer(in, 16);
    return TRect{qint32(getLE(in, 4)), qint32(getLE(in + 4, 4)), qint32(getLE(in + 8, 4)),
                 qint32(getLE(in + 12, 4))};
}

QPoint TWRReader::ReadVertice()
{
    // Two separate statements fix the order; as arguments of one call the reads could run in
    // either order and swap x and y.
    const int x = ReadInteger();
    const int y = ReadInteger();
    return QPoint(x, y);
}

void TWRReader::ReadPen(TldPen &pen)
{
    // All three parts are read before any is assigned, so a failed read leaves the pen as it was.
    const TColor color = ReadInteger();
    const quint8 style = ReadByte();
    const qint32 width = ReadInteger();
    pen.Color = color;
    pen.Style = static_cast<TPenStyle>(style);
    pen.Width = width;
}

void TWRReader::ReadFont(TCanvasFont &font)
{
    // The font is filled as the values arrive, in the order writeFontValue stored them, so an
    // exception can leave it half changed.
    font.Name = ReadString();
    SetFontPointSize(font, ReadInteger());
    const qint32 bits = ReadInteger();
    font.Style = (bits & fsBold) ? TFontStyles(fsBold) : TFontStyles(0);
    if (bits & fsItalic)
        font.Style |= fsItalic;
    if (bits & fsUnderline)
        font.Style |= fsUnderline;
    if (bits & fsStrikeOut)
        font.Style |= fsStrikeOut;
    font.Color = ToQColor(ReadInteger());
}

void TWRReader::ReadPattern(Pattern_Rec &pattern) { patternValues(TValuesIn(*this), pattern); }

void TWRReader::ReadSymbol(TSymbolRec &symbol) { symbolValues(TValuesIn(*this), symbol); }

void TWRReader::ReadPatternItem(TPatLegend &item) { patternItemValues(TValuesIn(*this), item); }

void TWRReader::ReadSymbolItem(TSymLegend &item) { symbolItemValues(TValuesIn(*this), item); }

void TWRReader::ReadHorzGrid(THorzGrid &grid) { gridValues(TValuesIn(*this), grid); }

void TWRReader::ReadVertGrid(TVertGrid &grid) { gridValues(TValuesIn(*this), grid); }

void TWRReader::ReadCurveLegend(TCurveLegend &legend)
{
    curveLegendValues(TValuesIn(*this), legend);
    // A larger stored number is cut down to the limit after the whole legend has been read, so the
    // stream position is not affected.
    legend.labels = std::min(legend.labels, MaxLegendLabels);
}

} // namespace wm
