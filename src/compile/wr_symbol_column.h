#pragma once
// The compiled symbol column: library symbols and interval symbols of its table,
// drawn at single depths (centred on the depth, square) or stretched over
// intervals, at a size of their own or as wide as the column.
//
// Data holds TSymbolRecord records of 48 bytes, little-endian: Top and Base
// (binary64; Base the no-value constant for a symbol at one depth), the symbol as
// the 24-byte TSymbolRec form (Dummy, Bitmapped and 3 reserved bytes, Index or
// Number, Foreground or Color, Background, Border and 3 reserved bytes), and Size
// (binary64, inches; the no-value constant for the column's width).
#include "compile/wr_body.h"
#include "foundation/dn_records.h"

#include <QByteArray>
#include <QString>

namespace wm {

struct TSymbolRecord {
    double Top = 0.0;
    double Base = 0.0;
    TSymbolRec Symbol;
    double Size = 0.0;
};

inline constexpr int TSymbolRecordSize = 48;

// Record index of a block; the index must be below RecordCount(block, TSymbolRecordSize).
TSymbolRecord SymbolRecordAt(const QByteArray &block, int index);
// The stored form, reserved bytes zero.
QByteArray SymbolRecordBytes(const TSymbolRecord &record);

class TWRSymbolColumn : public TWRBodyRect {
public:
    TWRSymbolColumn();
    QString ClassName() const override { return QStringLiteral("TWRSymbolColumn"); }

    // A symbol at a depth outside the page body (its top row included) is not
    // drawn. A size too large for any page is held at 100,000 inches.
    void Draw(TWRDraw &draw) override;
    bool OptionsDialog() override { return false; }
};

// Registers TWRSymbolColumn by its class name.
void registerSymbolColumnClasses();

} // namespace wm
