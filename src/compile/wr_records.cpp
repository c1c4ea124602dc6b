/*
 * Converts the raw bytes of compiled columns to numbers and records and back, and moves whole
 * blocks through the tagged stream. The scalar helpers settle the byte order, the field lists in
 * the header call them field by field, and the table readers loop over whole records. Loading
 * starts at the count, so the caller must have read the tag already.
 */
#include "compile/wr_records.h"

#include "compile/wr_reader_writer.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

namespace wm {

// The negated comparison makes NaN count as missing, since NaN fails every ordering test; positive
// infinity passes it and needs the second test.
bool IsMissingValue(double value) { return !(value >= WRMissingLimit) || std::isinf(value); }

// ---- Bytes of a record ---------------------------------------------------------------

double DoubleAt(const char *p)
{
    quint64 bits;
    // Copying the bytes lets p stand at any offset in a block, whatever its alignment.
    std::memcpy(&bits, p, sizeof bits);
    return std::bit_cast<double>(qFromLittleEndian(bits));
}

qint32 Int32At(const char *p)
{
    qint32 value;
    std::memcpy(&value, p, sizeof value);
    return qFromLittleEndian(value);
}

qint64 Int64At(const char *p)
{
    qint64 value;
    std::memcpy(&value, p, sizeof value);
    return qFromLittleEndian(value);
}

void AppendDouble(QByteArray &bytes, double value)
{
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
    bytes.append(reinterpret_cast<const char *>(&bits), sizeof bits);
}

void AppendInt32(QByteArray &bytes, qint32 value)
{
    const qint32 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void AppendInt64(QByteArray &bytes, qint64 value)
{
    const qint64 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
}

// ---- Shared records ------------------------------------------------------------------

double TScaleValue::Range(bool linear) const
{
    // A logarithmic scale from 1 to 1000 gives 3; both limits must be above 0 for a finite result.
    return linear ? Max - Min : std::log10(Max) - std::log10(Min);
}

int RecordCount(const QByteArray &block, int recordSize)
{
    // Integer division drops a partial record: 40 bytes at 16 a record give 2. A size of 0 or less
    // gives 0 instead of a division by zero.
    return recordSize > 0 ? int(block.size() / recordSize) : 0;
}

namespace {

template <class TRecord>
std::vector<TRecord> readAll(const QByteArray &block)
{
    std::vector<TRecord> records;
    const int n = RecordCount(block, TRecord::Size);
    records.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        records.push_back(RecordAt<TRecord>(block, i));
    return records;
}

} // namespace

std::vector<TScaleValue> ReadScaleValues(const QByteArray &block)
{
    return readAll<TScaleValue>(block);
}

std::vector<TColorItem> ReadColorItems(const QByteArray &block) { return readAll<TColorItem>(block); }

// ---- Blocks in the stream ------------------------------------------------------------

void SaveRecordBlock(TWRWriter &writer, TWRFlag tag, const QByteArray &block)
{
    writer.SaveFlag(tag);
    // The count takes the shortest integer form, so 96 bytes are announced as vaInt8; ReadInt64
    // accepts each of those forms.
    writer.WriteInt64(block.size());
    writer.WriteBytes(block);
}

QByteArray LoadRecordBlock(TWRReader &reader)
{
    const qint64 count = reader.ReadInt64();
    // The count comes from the file: checked before a block of its size is made.
    reader.CheckRemaining(count);
    return count > 0 ? reader.ReadBytes(count) : QByteArray();
}

} // namespace wm
