#pragma once
// The record blocks of compiled columns: fixed-size records back to back,
// little-endian, written by the compiler and stored in the file as they are. A
// block is read as whole records; a trailing piece of a record is ignored. The
// record kinds every value column shares live here, with the byte helpers each
// column's own records are read and written with.
#include "foundation/color_names.h"
#include "resources/wr_types.h"

#include <QByteArray>

#include <vector>

namespace wm {

class TWRReader;
class TWRWriter;

// A value below this counts as missing (the compiler writes -1e27).
inline constexpr double WRMissingLimit = -9.99999e26;
inline constexpr double WRNoValue = -1e27;

// A value that is missing, or is no number at all.
bool IsMissingValue(double value);

// ---- Bytes of a record ----

// The little-endian value at p (8 or 4 bytes that must be there).
double DoubleAt(const char *p);
qint32 Int32At(const char *p);
qint64 Int64At(const char *p);
// Appends the value's 8 or 4 little-endian bytes.
void AppendDouble(QByteArray &bytes, double value);
void AppendInt32(QByteArray &bytes, qint32 value);
void AppendInt64(QByteArray &bytes, qint64 value);

// ---- Shared records ----

// One point of a curve: 16 bytes, depth then value.
struct TDepthValue {
    double depth = 0.0;
    double value = 0.0;
    static constexpr int Size = 16;
};

// One row of a scale table: 32 bytes. From depth Top to depth Base the scale runs
// from Min to Max.
struct TScaleValue {
    double Top = 0.0;
    double Base = 0.0;
    double Min = 0.0;
    double Max = 0.0;
    static constexpr int Size = 32;

    // Max - Min, or the difference of their logarithms on a logarithmic scale.
    double Range(bool linear) const;
};

// One interval: 16 bytes, top and base.
struct TIntervalRecord {
    double Top = 0.0;
    double Base = 0.0;
    static constexpr int Size = 16;
};

// One row of a colour table: 24 bytes, Min, Max, the colour as a 32-bit value and
// four reserved bytes (written as zero, not read).
struct TColorItem {
    double Min = 0.0;
    double Max = 0.0;
    TColor Color = 0;
    static constexpr int Size = 24;
};

// The number of whole records of a size in a block.
int RecordCount(const QByteArray &block, int recordSize);
// Record index of a block; the index must be below RecordCount.
TDepthValue DepthValueAt(const QByteArray &block, int index);
TScaleValue ScaleValueAt(const QByteArray &block, int index);
TColorItem ColorItemAt(const QByteArray &block, int index);
TIntervalRecord IntervalRecordAt(const QByteArray &block, int index);
std::vector<TScaleValue> ReadScaleValues(const QByteArray &block);
std::vector<TColorItem> ReadColorItems(const QByteArray &block);
// The records in their stored form.
QByteArray DepthValueBytes(const TDepthValue &record);
QByteArray ScaleValueBytes(const TScaleValue &record);
QByteArray ColorItemBytes(const TColorItem &record);
QByteArray IntervalRecordBytes(const TIntervalRecord &record);

// ---- Blocks in the stream ----

// A table block as stored: the tag, the byte count as a 64-bit integer, the bytes.
void SaveRecordBlock(TWRWriter &writer, TWRFlag tag, const QByteArray &block);
// Reads the count and the bytes after such a tag. A count below 0 or beyond what
// is left of the stream raises "Stream read error" before anything of its size
// is made.
QByteArray LoadRecordBlock(TWRReader &reader);

} // namespace wm
