#pragma once
// The record blocks of compiled columns: fixed-size records back to back,
// little-endian, written by the compiler and stored in the file as they are. A
// block is read as whole records; a trailing piece of a record is ignored. The
// record kinds every value column shares live here, with the byte helpers each
// column's own records are read and written with.
#include "foundation/color_names.h"
#include "resources/wr_types.h"

#include <QByteArray>

#include <tuple>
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

// ---- Fixed-size records ----
// A record kind lists its fields once, in the order of their bytes, for the
// reader and the writer alike, and takes its size from that list:
//   static constexpr auto Fields = std::tuple{&TBarRecord::Top, &TBarRecord::Base, ...};
//   static constexpr int Size = StoredSize(Fields);
// A field is a double, a 64-bit or a 32-bit integer, stored little-endian in its
// own width; TRecordGap{n} stands for n reserved bytes, written as zero and not read.

struct TRecordGap {
    int Bytes = 0;
};

namespace record_fields {

template <class Record, class T>
constexpr int bytesOf(T Record::*)
{
    return int(sizeof(T));
}

constexpr int bytesOf(TRecordGap gap) { return gap.Bytes; }

inline void read(const char *p, double &value) { value = DoubleAt(p); }
inline void read(const char *p, qint64 &value) { value = Int64At(p); }
inline void read(const char *p, qint32 &value) { value = Int32At(p); }

inline void append(QByteArray &bytes, double value) { AppendDouble(bytes, value); }
inline void append(QByteArray &bytes, qint64 value) { AppendInt64(bytes, value); }
inline void append(QByteArray &bytes, qint32 value) { AppendInt32(bytes, value); }

template <class Record, class T>
void read(const char *p, Record &record, T Record::*field)
{
    read(p, record.*field);
}

template <class Record>
void read(const char *, Record &, TRecordGap)
{
}

template <class Record, class T>
void append(QByteArray &bytes, const Record &record, T Record::*field)
{
    append(bytes, record.*field);
}

template <class Record>
void append(QByteArray &bytes, const Record &, TRecordGap gap)
{
    bytes.append(gap.Bytes, '\0');
}

} // namespace record_fields

// The bytes of one record of the fields listed.
template <class... Field>
constexpr int StoredSize(const std::tuple<Field...> &fields)
{
    return std::apply([](auto... field) { return (record_fields::bytesOf(field) + ...); }, fields);
}

// Record index of a block of Records; the index must be below RecordCount.
template <class Record>
Record RecordAt(const QByteArray &block, int index)
{
    const char *p = block.constData() + qsizetype(index) * StoredSize(Record::Fields);
    Record record;
    std::apply(
        [&](auto... field) {
            ((record_fields::read(p, record, field), p += record_fields::bytesOf(field)), ...);
        },
        Record::Fields);
    return record;
}

// The record in its stored form.
template <class Record>
QByteArray RecordBytes(const Record &record)
{
    QByteArray bytes;
    bytes.reserve(StoredSize(Record::Fields));
    std::apply([&](auto... field) { (record_fields::append(bytes, record, field), ...); }, Record::Fields);
    return bytes;
}

// ---- Shared records ----

// One point of a curve: 16 bytes, depth then value.
struct TDepthValue {
    double depth = 0.0;
    double value = 0.0;
    static constexpr auto Fields = std::tuple{&TDepthValue::depth, &TDepthValue::value};
    static constexpr int Size = StoredSize(Fields);
};

// One row of a scale table: 32 bytes. From depth Top to depth Base the scale runs
// from Min to Max.
struct TScaleValue {
    double Top = 0.0;
    double Base = 0.0;
    double Min = 0.0;
    double Max = 0.0;
    static constexpr auto Fields = std::tuple{&TScaleValue::Top, &TScaleValue::Base, &TScaleValue::Min,
                                              &TScaleValue::Max};
    static constexpr int Size = StoredSize(Fields);

    // Max - Min, or the difference of their logarithms on a logarithmic scale.
    double Range(bool linear) const;
};

// One interval: 16 bytes, top and base.
struct TIntervalRecord {
    double Top = 0.0;
    double Base = 0.0;
    static constexpr auto Fields = std::tuple{&TIntervalRecord::Top, &TIntervalRecord::Base};
    static constexpr int Size = StoredSize(Fields);
};

// One row of a colour table: 24 bytes, Min, Max, the colour as a 32-bit value and
// four reserved bytes (written as zero, not read).
struct TColorItem {
    double Min = 0.0;
    double Max = 0.0;
    TColor Color = 0;
    static constexpr auto Fields = std::tuple{&TColorItem::Min, &TColorItem::Max, &TColorItem::Color, TRecordGap{4}};
    static constexpr int Size = StoredSize(Fields);
};

// The number of whole records of a size in a block.
int RecordCount(const QByteArray &block, int recordSize);
std::vector<TScaleValue> ReadScaleValues(const QByteArray &block);
std::vector<TColorItem> ReadColorItems(const QByteArray &block);

// ---- Blocks in the stream ----

// A table block as stored: the tag, the byte count as a 64-bit integer, the bytes.
void SaveRecordBlock(TWRWriter &writer, TWRFlag tag, const QByteArray &block);
// Reads the count and the bytes after such a tag. A count below 0 or beyond what
// is left of the stream raises "Stream read error" before anything of its size
// is made.
QByteArray LoadRecordBlock(TWRReader &reader);

} // namespace wm
