#pragma once
// The pieces of the ".LDF" import that read one fixed-size block: the little-endian
// field reader and the record readers of every item kind the old format knows.
// Used by ld_import_ldf.cpp only.
#include "design/ld_types.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace wm {

class TldBase;
class TDibGraphic;

// The fields of one block of the file, by offset. A field that would reach past
// the block reads as 0 (an empty string), so no offset can read outside it.
class TLdfBytes {
public:
    explicit TLdfBytes(QByteArray bytes) : fBytes(std::move(bytes)) {}

    int Size() const { return int(fBytes.size()); }
    std::uint8_t Byte(int at) const;
    // Any byte but 0 is True.
    bool Bool(int at) const { return Byte(at) != 0; }
    std::int16_t SmallInt(int at) const;
    std::int32_t Int32(int at) const;
    double Single(int at) const;
    double Double(int at) const;
    double Real48(int at) const;
    // A length byte, then at most room - 1 characters: the room includes the length
    // byte, and a length byte larger than the room is cut to it. Single-byte text.
    QString ShortString(int at, int room) const;
    // One byte taken as a character; 0 is no character.
    QString Char(int at) const;
    // The sub-block of size bytes at offset at (shorter when the block ends first).
    TLdfBytes Sub(int at, int size) const;

private:
    bool Holds(int at, int size) const { return at >= 0 && size >= 0 && at <= Size() - size; }
    QByteArray fBytes;
};

// Single-byte text of the old files, decoded as the program decodes such text.
QString LdfText(const QByteArray &bytes);

// True for the kinds the old format stores (28 of them).
bool IsLdfKind(int kind);

// What follows a record in the file: the bytes of a picture's bitmap or of a
// note's text; empty for the other kinds.
struct TLdfTrailing {
    QByteArray Bytes;
};

// Gives an item made for the record's kind the kind's own fields.
void ReadLdfKindFields(TldBase &item, const TLdfBytes &record, const TLdfTrailing &trailing);
// The version adjustments of items written by versions before 2005.
void AdjustLdfItem(TldBase &item, const TLdfBytes &record, int version);

} // namespace wm
