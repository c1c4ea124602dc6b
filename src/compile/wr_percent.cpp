/*
 * Turns a table of depth intervals into rows of side-by-side pattern bands, and converts the
 * table's packed records from and to bytes. The number of component names fixes the record size,
 * so Names and Data have to agree: adding or removing a name changes where the records are read.
 * Drawing looks up the pattern of each name once, then walks the records that touch the current
 * page and lays their bands from left to right, each starting where the one before it ended.
 */
#include "compile/wr_percent.h"

#include "compile/wr_fill_column.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace wm {

namespace {

// Band edges stay well inside the integer range however large the percentages.
constexpr double kPixelLimit = 1e9;

// The right edge of a band width pixels wide (a rounded width; none when it is
// no number) starting at x.
double bandRight(double x, double width)
{
    // The step may be twice the edge limit, because a band can reach from one end of the allowed
    // range to the other.
    const double step = double(Round(std::clamp(width, -2 * kPixelLimit, 2 * kPixelLimit)));
    return std::clamp(x + step, -kPixelLimit, kPixelLimit);
}

} // namespace

qsizetype PercentRecordSize(qsizetype components) { return 16 + 8 * components; }

TPercentRecord PercentRecordAt(const QByteArray &block, qsizetype components, int index)
{
    // With 3 components a record takes 40 bytes, so index 2 starts at byte 80 and its percentages
    // at byte 96.
    const char *p = block.constData() + qsizetype(index) * PercentRecordSize(components);
    TPercentRecord record;
    record.Top = DoubleAt(p);
    record.Base = DoubleAt(p + 8);
    record.Percent.reserve(std::size_t(components));
    for (qsizetype j = 0; j < components; ++j)
        record.Percent.push_back(DoubleAt(p + 16 + 8 * j));
    return record;
}

QByteArray PercentRecordBytes(const TPercentRecord &record)
{
    // Writes as many percentages as the record holds; for the bytes to be read back, that number
    // must equal the component count given to the reader.
    QByteArray bytes;
    AppendDouble(bytes, record.Top);
    AppendDouble(bytes, record.Base);
    for (double percent : record.Percent)
        AppendDouble(bytes, percent);
    return bytes;
}

TWRPercent::TWRPercent() { FGType = TWRGType::gPercent; }

void TWRPercent::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Custom(
        TWRFlag::wrName,
        [this](TWRWriter &writer) {
            for (const QString &name : std::as_const(Names))
                writer.SaveString(TWRFlag::wrName, name);
        },
        [this](TWRReader &reader) { Names.append(reader.ReadString()); });
}

void TWRPercent::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(cBodyBaseDepth);
    const double W = double(r.Right) - double(r.Left);

    const TKeyList *keys = draw.KeyWordList.get();
    const TPatternList *patterns = draw.PatternList.get();
    std::vector<std::optional<Pattern_Rec>> fills;
    fills.reserve(std::size_t(Names.size()));
    for (const QString &name : std::as_const(Names)) {
        const int k = keys ? keys->IndexOfName(name) : -1;
        // A name without a keyword still takes a slot, which keeps fills in step with Names and
        // with the percentages of a record.
        fills.push_back(k >= 0 ? std::optional(KeywordPattern(draw, *keys->Items(k))) : std::nullopt);
    }

    const qsizetype components = Names.size();
    // The size is capped before it is narrowed to int, so that a very long name list cannot wrap
    // it round to a small or negative size.
    const int count =
        RecordCount(Data, int(std::min<qsizetype>(PercentRecordSize(components), std::numeric_limits<int>::max())));
    for (int i = 0; i < count; ++i) {
        const TPercentRecord record = PercentRecordAt(Data, components, i);
        // Also passes over depths that are no number.
        if (!(record.Top < draw.CurrPage.Base && record.Base > draw.CurrPage.Top))
            continue;
        const int top = std::max(draw.DepthToPixels(record.Top), draw.CurrPageRect.Top);
        const int bottom = std::min(draw.DepthToPixels(record.Base), draw.CurrPageRect.Bottom);
        double x = r.Left;
        for (qsizetype j = 0; j < components; ++j) {
            // Each width is rounded by itself, not the running sum: three bands of 33.3 percent in
            // a column 100 pixels wide end at 33, 66 and 99.
            const double right = bandRight(x, W * record.Percent[std::size_t(j)] / 100.0);
            const std::optional<Pattern_Rec> &fill = fills[std::size_t(j)];
            if (fill && patterns) {
                patterns->Draw_WR_Pattern(canvas, *fill, TRect{int(x), top, int(right), bottom}, false, 1, true);
                draw.SelectBodyRegion(cBodyBaseDepth);
            }
            // Moves on even when nothing was drawn, so the bands after an unfilled one keep their
            // places.
            x = right;
        }
    }
    draw.UnselectClipRegion();
}

void registerPercentClasses() { RegisterWRClass<TWRPercent>(QStringLiteral("TWRPercent")); }

} // namespace wm
