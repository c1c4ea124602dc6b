#pragma once
// The tagged binary stream compiled logs are made of: one-byte tags (TWRFlag
// ordinals), typed values (a value-type byte and its payload, little-endian) and a
// few raw bytes, with the composite values many drawing objects share. Writer and
// reader each keep a buffer of their own over a QIODevice and go through the
// stream once, without seeking.
//
// Errors the reader raises (EReadError, message exactly as below):
//   "Stream read error"       a read past the end of the stream, a device that
//                             fails to read, or a length or count in the stream
//                             that is negative or larger than the bytes left.
//                             Such a length is refused before anything of its
//                             size is allocated.
//   "Invalid property value"  a typed value whose type byte is not one of the
//                             forms the read accepts.
// Raw bytes (tags, styles, location ids) are not checked here; the objects that
// read them decide.
//
// The writer raises EWriteError "Stream write error" when the device takes fewer
// bytes than it was given (a full disk, a closed device). Freeing the writer
// writes what is left in its buffer but cannot report a failure: call Flush()
// before freeing it to learn of one.
#include "data/design_types.h"
#include "foundation/color_names.h"
#include "foundation/dn_records.h"
#include "foundation/exceptions.h"
#include "platform/canvas.h"
#include "platform/win_types.h"
#include "resources/grids.h"
#include "resources/wr_types.h"
#include "resources/xml_props.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <cstdint>

class QIODevice;

namespace wm {

inline constexpr const char *SReadError = "Stream read error";
inline constexpr const char *SInvalidPropertyValue = "Invalid property value";
inline constexpr const char *SWriteError = "Stream write error";

// A compiled-log stream that cannot be read: "Stream read error" or "Invalid
// property value".
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// The device refused bytes the writer handed it: "Stream write error".
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// The value-type byte in front of every typed value. The numbers are part of the
// file format.
enum TValueType : std::uint8_t {
    vaInt8 = 2, // 1 byte, signed
    vaInt16 = 3, // 2 bytes, signed
    vaInt32 = 4, // 4 bytes, signed
    vaExtended = 5, // 10 bytes: 80-bit extended precision
    vaString = 6, // 1-byte length, single-byte characters
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12, // 4-byte length, single-byte characters
    vaWString = 18, // 4-byte count of UTF-16 code units, then UTF-16LE
    vaInt64 = 19, // 8 bytes, signed
    vaUTF8String = 20, // 4-byte length, UTF-8 bytes
    vaDouble = 21, // 8 bytes, binary64
};

// The size of the writer's and the reader's own buffer.
inline constexpr int WRStreamBufferSize = 4096;

// The 10 bytes of the 80-bit extended-precision form of a double (significand with
// its explicit integer bit in bytes 0-7, then the biased exponent and the sign).
// Exact for every double: zeros keep their sign, subnormals, infinities and NaNs
// keep their meaning.
void DoubleToExtended(double value, unsigned char bytes[10]);
// The double nearest to an 80-bit extended value, ties to even; too large gives an
// infinity, too small a subnormal or zero of the same sign; a NaN stays a NaN.
double ExtendedToDouble(const unsigned char bytes[10]);

// ---- Writer ------------------------------------------------------------------------

class TWRWriter {
public:
    // The device stays the caller's, open for writing; it must outlive the writer.
    explicit TWRWriter(QIODevice &stream);
    // Writes the rest of the buffer; a failure is dropped here (see Flush).
    ~TWRWriter();
    TWRWriter(const TWRWriter &) = delete;
    TWRWriter &operator=(const TWRWriter &) = delete;

    // Hands the buffered bytes to the device. Raises EWriteError when it refuses them.
    void Flush();

    // ---- Typed values (the encoding follows the value, never the property) ----
    // vaInt8, vaInt16 or vaInt32, the shortest that holds the value.
    void WriteInteger(qint32 value);
    // As WriteInteger when the value fits 32 bits, else vaInt64.
    void WriteInt64(qint64 value);
    // Always vaExtended.
    void WriteFloat(double value);
    void WriteBoolean(bool value);
    // With b UTF-8 bytes and n UTF-16 code units: b < 2n gives vaUTF8String when a
    // byte is 128 or above, else vaLString when b >= 256, else vaString; b >= 2n
    // (the empty string too) gives vaWString.
    void WriteString(const QString &value);
    // Raw bytes, no type byte.
    void WriteBuffer(const void *data, qint64 count);
    void WriteBytes(const QByteArray &bytes) { WriteBuffer(bytes.constData(), bytes.size()); }

    // ---- Tagged properties ----
    void SaveFlag(TWRFlag tag);
    void SaveBoolean(TWRFlag tag, bool value);
    void SaveInteger(TWRFlag tag, qint32 value);
    // The colour as the 32-bit value it holds ($00BBGGRR or a system colour).
    void SaveColor(TWRFlag tag, TColor color);
    void SaveInt64(TWRFlag tag, qint64 value);
    void SaveFloat(TWRFlag tag, double value);
    void SaveString(TWRFlag tag, const QString &value);
    // Tag and one raw byte.
    void SaveByte(TWRFlag tag, quint8 value);
    // Tag and the style's ordinal as one raw byte.
    void SaveBrushStyle(TWRFlag tag, TBrushStyle style);
    // wrLocID and the ordinal as one raw byte.
    void SaveLocID(TLocId id);
    // wrOptions and one raw byte, bit n for the option of ordinal n: noAutoSize 1,
    // noAutoWrap 2, noClip 4, noBorder 8, noOpaque 16. A reader that keeps only the
    // low four bits reads the byte as it always did.
    void SaveNoteOptions(TNoteOptionSet options);
    // The class name as a string, no tag.
    void SaveClass(const QString &name);
    // wrFont, then name, size in points, style bits (bold 1, italic 2, underline 4,
    // strike-out 8) and colour. The font's other properties are not stored.
    void SaveFont(const TCanvasFont &font);
    // Tag, integer colour, the style's ordinal as one raw byte, integer width. The
    // wave amplitude is not stored.
    void SavePen(TWRFlag tag, const TldPen &pen);
    // Tag, then Left, Top, Right, Bottom as four raw 32-bit integers.
    void SaveRect(TWRFlag tag, const TRect &rect);
    // Tag, integer X, integer Y.
    void SaveVertice(TWRFlag tag, const QPoint &point);
    // Tag, integer Number, float Size, integers Background, Foreground, Thickness.
    void SavePattern(TWRFlag tag, const Pattern_Rec &pattern);
    // Tag, boolean Bitmapped, integers Index and Foreground (a vector symbol's
    // Number and Color), then for a bitmapped symbol integer Background and
    // boolean Border.
    void SaveSymbol(TWRFlag tag, const TSymbolRec &symbol);
    // wrPatItem, boolean Border, the pattern under wrPattern, string Caption.
    // Percent is not stored.
    void SavePatternItem(const TPatLegend &item);
    // wrSymItem, the symbol under wrSymbol, string Caption.
    void SaveSymbolItem(const TSymLegend &item);
    // wrHorzGrid, integers min and maj, each pen as three integers (style,
    // colour, width), booleans linear and plotted.
    void SaveHorzGrid(const THorzGrid &grid);
    // wrVertGrid, floats min and maj, each pen as three integers, boolean
    // plotted. UseDepth is not stored.
    void SaveVertGrid(const TVertGrid &grid);
    // wrCurveLegend, boolean enabled, float depth_interval, integer labels, the
    // font as SaveFont writes it (with its wrFont), integer angle, boolean
    // Transparency, integer decimals, boolean on_change, float offset.
    void SaveCurveLegend(const TCurveLegend &legend);

private:
    void writeValueType(TValueType type);
    void writeFontValue(const TCanvasFont &font);
    void writeToDevice(const char *data, qint64 count);

    QIODevice &stream_;
    char buffer_[WRStreamBufferSize];
    int used_ = 0;
};

// ---- Reader ------------------------------------------------------------------------

class TWRReader {
public:
    // Reads from the device's current position on; the device stays the caller's,
    // open for reading, and must outlive the reader. The reader reads ahead into its
    // buffer, so the device's own position runs ahead of Position().
    explicit TWRReader(QIODevice &stream);
    TWRReader(const TWRReader &) = delete;
    TWRReader &operator=(const TWRReader &) = delete;

    // The stream position of the next byte the reader hands out.
    qint64 Position() const;
    // Bytes still to be read: the device's size less its position (what it has
    // available, for a sequential device) plus what waits in the buffer.
    qint64 BytesRemaining() const;
    bool AtEnd() const { return BytesRemaining() <= 0; }
    // Raises "Stream read error" unless 0 <= count <= BytesRemaining().
    void CheckRemaining(qint64 count) const;

    // ---- Typed values ----
    // vaInt8, vaInt16 or vaInt32.
    qint32 ReadInteger();
    // vaInt64 or any form ReadInteger takes.
    qint64 ReadInt64();
    // vaExtended, vaDouble or any form ReadInt64 takes.
    double ReadFloat();
    // vaFalse or vaTrue.
    bool ReadBoolean();
    // vaString and vaLString (bytes of 128 and above as Windows-1252), vaWString,
    // vaUTF8String.
    QString ReadString();
    // Raw bytes; the count is checked against the bytes left before anything is read.
    void ReadBuffer(void *data, qint64 count);
    QByteArray ReadBytes(qint64 count);

    // ---- Raw bytes ----
    quint8 ReadFlag();
    quint8 ReadByte();
    TBrushStyle ReadBrushStyle();
    TLocId ReadLocID();
    // The low five bits: noAutoSize to noOpaque; a byte from a four-bit writer
    // reads as before.
    TNoteOptionSet ReadNoteOptions();
    TRect ReadRect();
    QPoint ReadVertice();

    // ---- Composite values, read after the tag that announced them ----
    // Colour, style byte, width; the wave amplitude stays.
    void ReadPen(TldPen &pen);
    // Name and size, then the style (bold replaces it, italic, underline and
    // strike-out are added), then the colour. Other font properties stay.
    void ReadFont(TCanvasFont &font);
    void ReadPattern(Pattern_Rec &pattern);
    // Background and Border only for a bitmapped symbol; otherwise they stay.
    void ReadSymbol(TSymbolRec &symbol);
    // Border, the pattern's tag byte (not checked), pattern, caption; Percent stays.
    void ReadPatternItem(TPatLegend &item);
    // The symbol's tag byte (not checked), symbol, caption.
    void ReadSymbolItem(TSymLegend &item);
    // Pens' wave amplitudes stay.
    void ReadHorzGrid(THorzGrid &grid);
    // Pens' wave amplitudes and UseDepth stay.
    void ReadVertGrid(TVertGrid &grid);
    // The font's tag byte (not checked) comes before the font.
    void ReadCurveLegend(TCurveLegend &legend);

private:
    TValueType readValueType();
    qint64 readIntegerPayload(TValueType type);
    [[noreturn]] void invalidValue() const;
    qint64 deviceRemaining() const;
    bool fillBuffer();

    QIODevice &stream_;
    qint64 startPos_ = 0;
    qint64 consumed_ = 0;
    char buffer_[WRStreamBufferSize];
    int pos_ = 0;
    int end_ = 0;
};

} // namespace wm
