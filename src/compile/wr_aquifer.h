#pragma once
// The compiled water level column: each measured water level is marked with an
// inverted triangle whose apex lies on the level and a level line; when the
// record gives the base of the water-bearing interval, the interval below the
// level can be filled (solid, or with the pattern of the record's keyword) and
// outlined by a line down to its base and one across it.
//
// Data holds TAquiferRecord records; DText holds one keyword per record, the line
// of the same index.
#include "compile/wr_body.h"
#include "compile/wr_records.h"
#include "foundation/color_names.h"

#include <QByteArray>
#include <QString>

namespace wm {

class TWRProperties;

// One water level: 16 bytes, the level's depth and the base of its interval
// (-1e27 when not given).
struct TAquiferRecord {
    double Top = 0.0;
    double Base = 0.0;
    static constexpr auto Fields = std::tuple{&TAquiferRecord::Top, &TAquiferRecord::Base};
    static constexpr int Size = StoredSize(Fields);
};

// Every setting starts at zero (False, black); the compiler or the file gives the
// real ones. The inherited FillType chooses the interval's fill (ftStock solid in
// BrushColor, ftDunmarch the keyword's pattern, anything else none) and Pen the
// lines down to and across the base.
class TwrAquifer : public TWRBodyRect {
public:
    TwrAquifer();
    QString ClassName() const override { return QStringLiteral("TwrAquifer"); }

    void Draw(TWRDraw &draw) override;
    // The body column's tags, then wrSymColor, wrFillSym and wrLines.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    // Declared for the column's settings as they always were; neither stored nor
    // drawn. It hides TWRBodyRect::Frame, which is reached through the base.
    bool Frame = false;
    TColor SymbolColor = 0; // triangle and level line
    bool FillSymbol = false;
    bool LineToBase = false;
};

// Registers TwrAquifer by its class name.
void registerAquiferClasses();

} // namespace wm
