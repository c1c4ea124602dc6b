// Packed curves: a table holding its rows packed over a shared depth column answers
// every reader exactly as a table of the same rows added one by one.
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/packed_points.h"
#include "data/point_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace wm {
namespace {

// A NaN is unequal even to itself, so rows holding one are compared as text, never as numbers.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

// Out of order on purpose, so sorting by depth moves rows.
const std::vector<double> kColumn = {12, 10, 11.5, 10.5, 11, 12.5, 13};

// (position in the column, value); position 2 and the last are gaps of the curve.
struct TSample {
    // Index into the depth column, not a row number: the curve's third row has position 3, hence
    // depth 10.5.
    qint32 Position;
    double Value;
};
const std::vector<TSample> kSamples = {{0, 5.25}, {1, 2}, {3, kEmpty}, {4, 7.125}, {5, -1}};

// Both ways of building a curve are measured against cells made here, a NaN taking the same path
// as any number.
TFloatValue cellOf(double number)
{
    TFloatValue cell = EmptyFloatValue();
    cell.SetValue(number, fkReal);
    return cell;
}

// Seventeen significant digits tell any two different doubles apart, and NaN prints as a word that
// equals itself. The cell's own text goes in last, so a percent mark in it is not taken for a
// placeholder.
QString cellText(const TFloatValue &cell)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(int(cell.FloatKind))
        .arg(cell.Decimals)
        .arg(cell.Value, 0, 'g', 17)
        .arg(cell.Text);
}

// Reading a row makes row objects, so a packed table passed here is no longer packed afterwards,
// although the reference is const. Check IsPacked before calling it.
QStringList cells(const TBaseDataList &table)
{
    QStringList out;
    for (int i = 0; i < table.Count(); ++i) {
        const auto *row = RowAs<TPointData>(table, i);
        out << (row ? cellText(row->Depth) + QLatin1Char(' ') + cellText(row->Value) : QStringLiteral("<other row>"));
    }
    return out;
}

// Samples must come in rising position, as AppendPacked refuses a step back. The capacity is ten
// rows too large so that TrimPacked has room to give up.
std::unique_ptr<TPointDataList> packedCurve(const std::shared_ptr<const std::vector<double>> &column,
                                            const std::vector<TSample> &samples = kSamples)
{
    auto table = std::make_unique<TPointDataList>(QStringLiteral("GR"), QStringLiteral("Point Data"));
    EXPECT_TRUE(table->BeginPacked(column));
    table->SetCapacity(int(samples.size()) + 10);
    for (const TSample &s : samples)
        EXPECT_TRUE(table->AppendPacked(s.Position, s.Value));
    table->TrimPacked();
    return table;
}

// The reference table: the same samples as row objects, each depth looked up in the column by
// position.
std::unique_ptr<TPointDataList> rowCurve(const std::vector<double> &column, const std::vector<TSample> &samples = kSamples)
{
    auto table = std::make_unique<TPointDataList>(QStringLiteral("GR"), QStringLiteral("Point Data"));
    for (const TSample &s : samples) {
        auto row = std::make_unique<TPointData>();
        row->Depth = cellOf(column[size_t(s.Position)]);
        row->Value = cellOf(s.Value);
        table->AddData(std::move(row));
    }
    return table;
}

std::unique_ptr<TPointData> point(double depth, double value)
{
    auto row = std::make_unique<TPointData>();
    row->Depth = cellOf(depth);
    row->Value = cellOf(value);
    return row;
}

TEST(PackedPoints, AnswersAsTheSameRowsAddedOneByOne)
{
    const auto column = std::make_shared<const std::vector<double>>(kColumn);

    // What is answered without making rows.
    auto packed = packedCurve(column);
    // The counts and ranges are asked before anything reads a cell, or the check that the table is
    // still packed would fail.
    auto rows = rowCurve(kColumn);
    EXPECT_EQ(packed->Count(), 5);
    double packedMin = 0, packedMax = 0, rowsMin = 0, rowsMax = 0;
    packed->GetMinMaxDepth(packedMin, packedMax);
    rows->GetMinMaxDepth(rowsMin, rowsMax);
    EXPECT_EQ(packedMin, rowsMin);
    EXPECT_EQ(packedMax, rowsMax);
    // The range covers the curve's own rows, not the whole column: the samples use depths 12, 10,
    // 10.5, 11 and 12.5, while the column's 13 at position 6 belongs to no row.
    EXPECT_EQ(packedMin, 10);
    EXPECT_EQ(packedMax, 12.5);
    EXPECT_TRUE(packed->IsPacked()) << "count and depth range leave the rows packed";

    // Every operation that hands out or changes rows, on a fresh pair each.
    struct Case {
        const char *what;
        std::function<void(TBaseDataList &)> op;
    };
    const Case cases[] = {
        {"cells", [](TBaseDataList &) {}},
        {"sort by depth", [](TBaseDataList &t) { t.DoSort(sfDepth); }},
        {"sort by value", [](TBaseDataList &t) { t.DoSort(sfValue); }},
        {"sort by index", [](TBaseDataList &t) { t.DoSort(sfIndex); }},
        {"sort by depth, then by index", [](TBaseDataList &t) { t.DoSort(sfDepth); t.DoSort(sfIndex); }},
        {"convert depths", [](TBaseDataList &t) { t.ConvertDepths(0.3048); }},
        {"delete a row", [](TBaseDataList &t) { t.DeleteData(1); }},
        {"add after the packed rows", [](TBaseDataList &t) { t.AddData(point(14, 3)); }},
        {"clear", [](TBaseDataList &t) { t.ClearRows(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new pair for each case, since the operation or the reading of cells before it has
        // already turned the packed rows into objects.
        packed = packedCurve(column);
        rows = rowCurve(kColumn);
        c.op(*packed);
        c.op(*rows);
        EXPECT_EQ(cells(*packed), cells(*rows));
        EXPECT_EQ(packed->Count(), rows->Count());
        EXPECT_FALSE(packed->IsPacked());
    }
    // Five rows have indexes 0 to 4, so 5 is the first one out of range.
    EXPECT_THROW(packedCurve(column)->DeleteData(5), EListError);

    // Identifiers grow in row order, as rows added at once get them.
    packed = packedCurve(column);
    const auto &made = packed->Rows();
    for (size_t i = 1; i < made.size(); ++i)
        EXPECT_EQ(made[i]->xID, made[i - 1]->xID + 1);
}

// Curves of one import keep their values side by side in one room; a curve that
// outgrows its part, or leaves most of it empty, takes room of its own.
TEST(PackedPoints, CurvesInASharedRoomKeepTheirOwnValues)
{
    const auto column = std::make_shared<const std::vector<double>>(kColumn);
    struct Case {
        const char *what;
        int rows; // of each part
        std::vector<TSample> first, second;
    };
    const std::vector<TSample> few = {{0, 1}, {2, 2}};
    const Case cases[] = {
        {"both fit", 5, kSamples, few},
        {"the first outgrows its part", 3, kSamples, few},
        {"most of the room left empty", 40, few, kSamples},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Two parts of c.rows values each; the curves below take parts 0 and 1.
        const auto room = std::make_shared<TPackedRoom>(2, c.rows);
        TPointDataList first(QStringLiteral("A"), QString());
        TPointDataList second(QStringLiteral("B"), QString());
        ASSERT_TRUE(first.BeginPacked(column, room, 0));
        ASSERT_TRUE(second.BeginPacked(column, room, 1));
        // The appends alternate so that a curve writing past its part would damage its neighbour.
        // With three rows to a part, the first curve's fourth value is the one that no longer
        // fits, and by then the second curve already holds its two.
        for (size_t i = 0; i < std::max(c.first.size(), c.second.size()); ++i) {
            if (i < c.first.size()) {
                EXPECT_TRUE(first.AppendPacked(c.first[i].Position, c.first[i].Value));
            }
            if (i < c.second.size()) {
                EXPECT_TRUE(second.AppendPacked(c.second[i].Position, c.second[i].Value));
            }
        }
        first.TrimPacked();
        second.TrimPacked();
        EXPECT_EQ(first.Count(), int(c.first.size()));
        EXPECT_EQ(cells(first), cells(*rowCurve(kColumn, c.first)));
        EXPECT_EQ(cells(second), cells(*rowCurve(kColumn, c.second)));
    }
}

TEST(PackedPoints, DataFilesAreByteEqual)
{
    // The module takes over the table and lives only for this call; name and table are the same
    // both times, so a difference in bytes can only come from how the rows are held.
    auto withTable = [](std::unique_ptr<TBaseDataList> table) {
        TWRDataModule data;
        data.Name = QStringLiteral("BH-1");
        data.Add(std::move(table));
        return DataFileBytes(data);
    };
    const QByteArray packed = withTable(packedCurve(std::make_shared<const std::vector<double>>(kColumn)));
    const QByteArray rows = withTable(rowCurve(kColumn));
    EXPECT_EQ(packed, rows);
    // Guards against two files that are equal because neither holds the rows.
    EXPECT_TRUE(packed.contains("7.125"));
}

TEST(PackedPoints, CurvesSharingADepthColumnChangeAlone)
{
    const auto column = std::make_shared<const std::vector<double>>(kColumn);
    const std::vector<TSample> all = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
    auto a = packedCurve(column, all);
    auto b = packedCurve(column, all);
    const QStringList before = cells(*rowCurve(kColumn, all));

    // The column is shared by pointer, so doubling a's depths in place would shift b as well. The
    // change must work on a's own copy.
    a->ConvertDepths(2);
    // Must stand before the cells call below, which unpacks b.
    EXPECT_TRUE(b->IsPacked());
    EXPECT_EQ(cells(*b), before);
    EXPECT_EQ(*column, kColumn);

    auto c = packedCurve(column, all);
    c->DoSort(sfDepth);
    // Depth 10 lies at position 1 of the column; sorting brings it to row 0 of c and leaves the
    // column's order alone.
    EXPECT_EQ(RowAs<TPointData>(*c, 0)->Depth.Value, 10);
    EXPECT_EQ(cells(*b), before);
    EXPECT_EQ(*column, kColumn);
}

TEST(PackedPoints, OnlyAnEmptyCurveIsPacked)
{
    const auto column = std::make_shared<const std::vector<double>>(kColumn);
    // These kinds are derived from the point table, so the cast succeeds and the refusal has to
    // come from BeginPacked itself. AppendPacked then refuses too and adds no row.
    for (TWRData kind : {wrPointText, wrPtSymbol, wrOrientation, wrTadpole, wrFracture}) {
        SCOPED_TRACE(int(kind));
        std::unique_ptr<TBaseDataList> table = NewDataList(kind, QStringLiteral("T"), QString());
        auto *points = dynamic_cast<TPointDataList *>(table.get());
        ASSERT_NE(points, nullptr);
        EXPECT_FALSE(points->BeginPacked(column));
        EXPECT_FALSE(points->AppendPacked(0, 1));
        EXPECT_EQ(table->Count(), 0);
    }

    auto filled = rowCurve(kColumn, {{0, 1}});
    EXPECT_FALSE(filled->BeginPacked(column));
    EXPECT_EQ(filled->Count(), 1);

    auto packed = packedCurve(column);
    EXPECT_FALSE(packed->BeginPacked(column)) << "packed once";
    // The last row sits at position 5, so 4 would go backwards, and 7 is one past the column's
    // last position, 6. Refused calls add nothing: after the good append the count is 5 + 1 = 6,
    // which also shows that a trimmed curve can still grow.
    EXPECT_FALSE(packed->AppendPacked(4, 1)) << "behind the last row";
    EXPECT_FALSE(packed->AppendPacked(7, 1)) << "outside the column";
    EXPECT_TRUE(packed->AppendPacked(6, 1));
    EXPECT_EQ(packed->Count(), 6);
}

} // namespace
} // namespace wm
