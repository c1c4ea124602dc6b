/*
 * Draws the symbols of a column's table on the current page and converts their records to and from
 * stored bytes. Drawing decodes one record at a time from Data, works out a pixel box from its
 * depths and size, and hands that box to the output's symbol list. A missing Base selects a box
 * centred on one depth, otherwise the box spans the interval.
 */
#include "compile/wr_symbol_column.h"

#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"
#include "resources/symbol_list.h"

#include <algorithm>

namespace wm {

namespace {

// The largest symbol size in thousandths of an inch: far beyond any page, and in
// pixels well inside the integer range at any resolution.
constexpr double kSizeUnitsLimit = 1e8;

// The three zero bytes make each flag fill four, so a flag at offset 20 is followed by a field at
// 24.
void appendByte(QByteArray &bytes, bool value)
{
    bytes.append(char(value ? 1 : 0));
    bytes.append(3, '\0');
}

} // namespace

TSymbolRecord SymbolRecordAt(const QByteArray &block, int index)
{
    const char *p = block.constData() + qsizetype(index) * TSymbolRecordSize;
    TSymbolRecord record;
    record.Top = DoubleAt(p);
    record.Base = DoubleAt(p + 8);
    record.Symbol.Dummy = Int32At(p + 16);
    record.Symbol.Bitmapped = p[20] != 0;
    record.Symbol.Index = Int32At(p + 24);
    record.Symbol.Foreground = Int32At(p + 28);
    record.Symbol.Background = Int32At(p + 32);
    record.Symbol.Border = p[36] != 0;
    record.Size = DoubleAt(p + 40);
    return record;
}

// The order of the appends is the format: 8 + 8 + 4 + 4 + 4 + 4 + 4 + 4 + 8 = 48 bytes, matching
// the offsets SymbolRecordAt reads.
QByteArray SymbolRecordBytes(const TSymbolRecord &record)
{
    QByteArray bytes;
    AppendDouble(bytes, record.Top);
    AppendDouble(bytes, record.Base);
    AppendInt32(bytes, record.Symbol.Dummy);
    appendByte(bytes, record.Symbol.Bitmapped);
    AppendInt32(bytes, record.Symbol.Index);
    AppendInt32(bytes, qint32(record.Symbol.Foreground));
    AppendInt32(bytes, qint32(record.Symbol.Background));
    appendByte(bytes, record.Symbol.Border);
    AppendDouble(bytes, record.Size);
    return bytes;
}

TWRSymbolColumn::TWRSymbolColumn() { FGType = TWRGType::gSymbol; }

void TWRSymbolColumn::Draw(TWRDraw &draw)
{
    const TRect frame = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const TSymbolList *symbols = draw.SymbolList.get();
    draw.SelectBodyRegion(cBodyBaseDepth);
    const int C = (frame.Left + frame.Right) / 2;
    const int width = frame.Right - frame.Left;

    const int count = RecordCount(Data, TSymbolRecordSize);
    // Without a symbol list the loop is skipped, but the clip region is still released below.
    for (int i = 0; symbols && i < count; ++i) {
        const TSymbolRecord record = SymbolRecordAt(Data, i);
        const bool sized = !IsMissingValue(record.Size);
        // Clamping comes before the conversion to int, which a huge stored size would overflow;
        // 0.5 gives 500 units.
        const int units = sized ? int(Round(std::clamp(record.Size * 1000, -kSizeUnitsLimit, kSizeUnitsLimit))) : 0;
        const int d = sized ? draw.UnitsToPixels(units) / 2 : width / 2;
        const QString text = SymbolRecToStr(record.Symbol, QLatin1Char('/'));
        if (IsMissingValue(record.Base)) {
            const int y = draw.DepthToPixels(record.Top);
            // Only the centre row is tested, so a symbol near an edge may reach past it.
            if (y <= draw.BodyRect.Top || y > draw.BodyRect.Bottom)
                continue;
            const TRect box = sized ? TRect{C - d, y - d, C + d, y + d}
                                    : TRect{frame.Left, y - width / 2, frame.Right, y + width / 2};
            symbols->DrawSymbol(canvas, box, text, false, false, draw.DPI());
            continue;
        }
        TRect r = frame;
        if (!draw.CalculateTopBase(r, record.Top, record.Base))
            continue;
        // A size of its own sets only the width here; the rows still come from the interval.
        const TRect box = sized ? TRect{C - d, r.Top, C + d, r.Bottom} : r;
        symbols->DrawSymbol(canvas, box, text, true, false, draw.DPI());
    }
    draw.UnselectClipRegion();
}

void registerSymbolColumnClasses() { RegisterWRClass<TWRSymbolColumn>(QStringLiteral("TWRSymbolColumn")); }

} // namespace wm
