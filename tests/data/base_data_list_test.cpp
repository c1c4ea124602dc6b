/*
 * Checks the tables that hold depth-keyed rows: ownership, identifiers, sorting, emptiness, depth
 * and dip conversion, depth range, and the columns of percentage tables. Small builders at the top
 * make number cells, text cells and rows. The tests hand these rows over to a table through
 * AddData, call one operation and read the result back through GetData or Rows. Sorting comes in
 * two kinds here: point tables leave the order alone when two sort cells count as equal, while the
 * other sorted tables order such rows too. The percentage tests share a fixture with two columns
 * and two rows, whose field names and row cells have to change together.
 */
#include "data/base_data_list.h"
#include "data/interval_data.h"
#include "data/point_data.h"

#include "testmain/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace wm {
namespace {

// Passing NaN makes a cell that counts as empty; the large curve test relies on that to scatter
// empty values among numbers.
TFloatValue Num(double v)
{
    TFloatValue cell;
    cell.SetValue(v, fkReal);
    cell.Decimals = -1;
    return cell;
}

// The text is parsed, so the kind of the cell depends on what it says: "5" becomes a number,
// "30.0" a number with one decimal, "top" stays text and "" gives an empty cell.
TFloatValue Txt(const char *text)
{
    TFloatValue cell;
    cell.USSetValue(QString::fromLatin1(text));
    return cell;
}

// Rows built without a value all carry 0, so a sort by value sees nothing but ties.
std::unique_ptr<TIntervalData> Interval(TFloatValue top, TFloatValue base, double value = 0)
{
    auto row = std::make_unique<TIntervalData>();
    row->Top = top;
    row->Base = base;
    row->Value = Num(value);
    return row;
}

// Works for any row class with Depth and Value cells that can be built without arguments; the
// tests use it for point, orientation and tadpole rows.
template <typename Row>
std::unique_ptr<Row> PointAt(double depth, double value)
{
    auto row = std::make_unique<Row>();
    row->Depth = Num(depth);
    row->Value = Num(value);
    return row;
}

// The cast is to a reference, so a row that is not a point row throws std::bad_cast instead of
// being skipped.
std::vector<double> Depths(const TBaseDataList &list)
{
    std::vector<double> out;
    for (const auto &row : list.Rows())
        out.push_back(dynamic_cast<const TPointBaseData &>(*row).Depth.Value);
    return out;
}

// Reads through the typed GetData, which gives null for a foreign row class, so the table must
// hold TPointData rows only.
std::vector<double> Values(const TPointDataList &list)
{
    std::vector<double> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.GetData(i)->Value.Value);
    return out;
}

// ---- Identifiers and basic table state ---------------------------------------------

TEST(BaseDataList, AddDataStampsIdentifiersAndIndexSortRestoresOrder)
{
    // The identifiers depend on the time, so the clock is frozen and moved by hand; otherwise the
    // exact numbers below could not be expected.
    test::FakeClock clock(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    TIntervalDataList list(QStringLiteral("T"), QStringLiteral("G"));
    EXPECT_EQ(list.TableType(), wrInterval);
    EXPECT_EQ(list.AddData(Interval(Num(30), Num(40))), 0);
    EXPECT_EQ(list.AddData(Interval(Num(10), Num(20))), 1);
    clock.AdvanceMs(5);
    EXPECT_EQ(list.AddData(Interval(Num(20), Num(30))), 2);
    EXPECT_EQ(list.GetData(0)->xID, 1000000);
    EXPECT_EQ(list.GetData(1)->xID, 1000001);
    // Two rows went in before this one and the clock moved 5 ms, so the identifier is 1000000 + 2
    // + 5. Rows added within the same tick still get different identifiers, as the first two show.
    EXPECT_EQ(list.GetData(2)->xID, 1000007);

    list.DoSort(sfDepth);
    EXPECT_EQ(list.GetData(0)->Top.Value, 10);
    // Sorting by index brings back the order of insertion, 30, 10, 20, which is also the order of
    // rising identifiers.
    list.DoSort(sfIndex);
    EXPECT_EQ(list.GetData(0)->Top.Value, 30);
    EXPECT_EQ(list.GetData(1)->Top.Value, 10);
    EXPECT_EQ(list.GetData(2)->Top.Value, 20);

    // A tick beyond 32 bits still grows the identifiers.
    clock.AdvanceMs(qint64(1) << 33);
    list.AddData(Interval(Num(1), Num(2)));
    EXPECT_GT(list.GetData(3)->xID, list.GetData(2)->xID);

    // Reading outside the rows answers null at both ends and does not throw, unlike DeleteData.
    EXPECT_EQ(list.GetData(-1), nullptr);
    EXPECT_EQ(list.GetData(list.Count()), nullptr);
    // The result is the number of columns so far, and a repeated argument still adds a new column.
    EXPECT_EQ(list.AddColumn(60), 1);
    EXPECT_EQ(list.AddColumn(80), 2);
    EXPECT_EQ(list.AddColumn(80), 3);
}

TEST(BaseDataList, TypedGetDataGivesNullForAnotherRowClass)
{
    // The braces matter: with parentheses and two QString() arguments this would declare a
    // function instead of a table.
    TLineDataList lines{QString(), QString()};
    lines.AddData(std::make_unique<THorizLineData>());
    EXPECT_NE(lines.GetData(0), nullptr);
    TIntervalDataList intervals{QString(), QString()};
    // AddData takes a row of another class without complaint. Only the typed GetData hides it by
    // answering null, while the base class version still returns the row, so callers of the typed
    // one have to check for null.
    intervals.AddData(std::make_unique<TScaleData>());
    EXPECT_EQ(intervals.GetData(0), nullptr);
    EXPECT_NE(intervals.TBaseDataList::GetData(0), nullptr);
}

// A row that counts how often rows of its kind were freed.
struct TCountedRow : TIntervalData {
    explicit TCountedRow(int &freed) : Freed(freed) {}
    ~TCountedRow() override { ++Freed; }
    // Refers to a counter in the test, which has to be declared before the table so that it is
    // still alive when the last rows are freed.
    int &Freed;
};

// A table always owns its rows: sorting moves them without freeing any, and the
// table frees each one exactly once when it goes.
TEST(BaseDataList, TableFreesEachOfItsRowsOnceWhenItGoes)
{
    int freed = 0;
    {
        // The inner block ends the table's life before the final count is checked.
        TIntervalDataList table{QString(), QString()};
        for (double top : {3.0, 1.0, 2.0}) {
            auto row = std::make_unique<TCountedRow>(freed);
            row->Top = Num(top);
            table.AddData(std::move(row));
        }
        table.DoSort(sfDepth);
        table.DoSort(sfIndex);
        EXPECT_EQ(freed, 0);
        // The rows went in as 3, 1, 2, so after the index sort the first one is 3 again.
        EXPECT_EQ(table.GetData(0)->Top.Value, 3);
    }
    EXPECT_EQ(freed, 3);
}

// Deleting one row frees exactly that row, keeps the order of the others and
// refuses an index outside the rows without touching any.
TEST(BaseDataList, DeleteDataFreesOneRowAndKeepsTheOthersInOrder)
{
    int freed = 0;
    TIntervalDataList table{QString(), QString()};
    for (double top : {1.0, 2.0, 3.0, 4.0}) {
        auto row = std::make_unique<TCountedRow>(freed);
        row->Top = Num(top);
        table.AddData(std::move(row));
    }
    // 4 is the row count, one past the last valid index, so both edges are tried.
    for (int bad : {-1, 4})
        EXPECT_THROW(table.DeleteData(bad), EListError) << bad;
    EXPECT_EQ(freed, 0);
    table.DeleteData(1);
    EXPECT_EQ(freed, 1);
    // Indexes shift down after a deletion: the rows are now 1, 3, 4, so index 2 is the row with
    // top 4, not 3.
    table.DeleteData(2);
    EXPECT_EQ(freed, 2);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetData(0)->Top.Value, 1);
    EXPECT_EQ(table.GetData(1)->Top.Value, 3);
    // The remaining row moves to index 0 after the first call, so the same index empties the
    // table.
    table.DeleteData(0);
    table.DeleteData(0);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(freed, 4);
}

// ---- Sorting -------------------------------------------------------------------------

TEST(BaseDataList, IntervalOrderPutsNonNumberBaseFirstOnEqualTop)
{
    // With tops 10, 10 and 5 the row at 5 comes first; of the two at 10, the one with the empty
    // base goes ahead of the one ending at 20. This is the reverse of the order for tops, where
    // empty cells go last.
    TIntervalDataList list{QString(), QString()};
    list.AddData(Interval(Num(10), Num(20)));
    list.AddData(Interval(Num(10), EmptyFloatValue()));
    list.AddData(Interval(Num(5), Num(8)));
    list.DoSort(sfDepth);
    EXPECT_EQ(list.GetData(0)->Top.Value, 5);
    EXPECT_EQ(list.GetData(0)->Base.Value, 8);
    EXPECT_EQ(list.GetData(1)->Top.Value, 10);
    EXPECT_TRUE(list.GetData(1)->Base.IsEmpty());
    EXPECT_EQ(list.GetData(2)->Base.Value, 20);

    list.DoSort(sfValue);  // all values 0: any order, but no fault
    EXPECT_EQ(list.Count(), 3);
}

TEST(BaseDataList, UnsupportedOrdersLeaveTablesUnchanged)
{
    // Tables and rows are made through functions returning base class pointers, so one loop can
    // run different table classes.
    struct Case {
        const char *name;
        std::function<std::unique_ptr<TBaseDataList>()> make;
        std::function<std::unique_ptr<TBaseData>(double)> row;
        TSortField order;
    };
    const auto line = [](double top) {
        auto row = std::make_unique<TScaleData>();
        row->Top = Num(top);
        return row;
    };
    const auto color = [](double top) {
        auto row = std::make_unique<TColorData>();
        row->Top = Num(top);
        return row;
    };
    // The value is the negated depth, so a sort by value would reverse the depth order and could
    // not pass unnoticed.
    const auto point = [](double depth) { return PointAt<TOrientationData>(depth, -depth); };
    const Case cases[] = {
        {"scale by value", [] { return std::make_unique<TScaleDataList>(QString(), QString()); }, line, sfValue},
        {"scale by date", [] { return std::make_unique<TScaleDataList>(QString(), QString()); }, line, sfDate},
        {"colour by depth", [] { return std::make_unique<TColorDataList>(QString(), QString()); }, color, sfDepth},
        {"orientation by value",
         [] { return std::make_unique<TOrientationDataList>(QString(), QString()); }, point, sfValue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = c.make();
        // 3, 1, 2 is neither rising nor falling, so a sort in either direction would move a row.
        for (double v : {3.0, 1.0, 2.0})
            list->AddData(c.row(v));
        // Addresses are compared rather than cell contents, which shows that the very same row
        // objects stay in place.
        std::vector<const TBaseData *> before;
        for (const auto &r : list->Rows())
            before.push_back(r.get());
        list->DoSort(c.order);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(list->Rows()[i].get(), before[i]);
    }
}

TEST(BaseDataList, PointValueSortsAreGuardedAgainstEqualNumbers)
{
    struct Case {
        std::vector<double> depths;
        std::vector<double> values;
        TSortField order;
        std::vector<double> expectedValues;
    };
    // Two equal numbers in the sort column stop the whole sort, not just the swap of that pair:
    // values 5, 3, 5 stay as they are, while 5, 3, 4 become 3, 4, 5. The depth cases show the
    // same, with 100, 100, 50 left alone and 100, 90, 50 reversed.
    const Case cases[] = {
        {{1, 2, 3}, {5, 3, 5}, sfValue, {5, 3, 5}},
        {{1, 2, 3}, {5, 3, 4}, sfValue, {3, 4, 5}},
        {{100, 100, 50}, {1, 2, 3}, sfDepth, {1, 2, 3}},
        {{100, 90, 50}, {1, 2, 3}, sfDepth, {3, 2, 1}},
        {{1}, {9}, sfValue, {9}},
    };
    for (const Case &c : cases) {
        TPointDataList list{QString(), QString()};
        for (size_t i = 0; i < c.depths.size(); ++i)
            list.AddData(PointAt<TPointData>(c.depths[i], c.values[i]));
        list.DoSort(c.order);
        EXPECT_EQ(Values(list), c.expectedValues);
    }

    // Two text cells count as equal; empty cells never do.
    TPointDataList texts{QString(), QString()};
    // "top" and "bottom" differ as text but still count as equal, so nothing moves. Had the sort
    // run, the row with depth 2 would be first.
    for (const char *depth : {"top", "5", "bottom", "2"}) {
        auto row = std::make_unique<TPointData>();
        row->Depth = Txt(depth);
        texts.AddData(std::move(row));
    }
    texts.DoSort(sfDepth);
    EXPECT_EQ(texts.GetData(0)->Depth.Text, QStringLiteral("top"));

    TPointDataList empties{QString(), QString()};
    // Two empty cells do not stop the sort: the numbers come out as 2, 5 and the empty rows
    // follow.
    for (const char *depth : {"", "5", "", "2"}) {
        auto row = std::make_unique<TPointData>();
        row->Depth = Txt(depth);
        empties.AddData(std::move(row));
    }
    empties.DoSort(sfDepth);
    EXPECT_EQ(empties.GetData(0)->Depth.Value, 2);
    EXPECT_EQ(empties.GetData(1)->Depth.Value, 5);
    EXPECT_TRUE(empties.GetData(2)->Depth.IsEmpty());
    EXPECT_TRUE(empties.GetData(3)->Depth.IsEmpty());
}

// The same depths 100, 100, 50 that leave a point table untouched are sorted here, because this
// table does not look for equal depths first.
TEST(BaseDataList, PointTextTableSortsEqualDepthsUnguarded)
{
    TPointTextList list{QString(), QString()};
    for (double depth : {100.0, 100.0, 50.0}) {
        auto row = std::make_unique<TPointTextData>();
        row->Depth = Num(depth);
        list.AddData(std::move(row));
    }
    list.DoSort(sfDepth);
    EXPECT_EQ(Depths(list), (std::vector<double>{50, 100, 100}));
}

// Numbers, text and empty cells mixed in a large table: the comparisons must be a
// strict weak order (the sanitizers and the library's debug checks watch std::sort).
TEST(BaseDataList, LargeMixedTablesSortNumbersAscendingThenTextThenEmpty)
{
    constexpr int kRows = 100000;
    // The fixed seed repeats the same data on every run of a build, so a failing index can be
    // looked up again.
    std::mt19937 random(42);
    std::vector<int> kinds(kRows);
    // Out of every ten rows one is text (1), one is empty (2) and eight are numbers (0), which
    // gives 10000, 10000 and 80000 rows before shuffling.
    for (int i = 0; i < kRows; ++i)
        kinds[size_t(i)] = i % 10 == 0 ? 1 : (i % 10 == 1 ? 2 : 0);
    std::shuffle(kinds.begin(), kinds.end(), random);
    std::uniform_real_distribution<double> number(-1000, 1000);
    const auto cellOf = [&](int kind) {
        return kind == 0 ? Num(number(random)) : kind == 1 ? Txt("n/a") : EmptyFloatValue();
    };

    TOrientationDataList points{QString(), QString()};
    TIntervalDataList intervals{QString(), QString()};
    points.SetCapacity(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto point = std::make_unique<TOrientationData>();
        point->Depth = cellOf(kinds[size_t(i)]);
        points.AddData(std::move(point));
        // The base takes its kind from the mirrored position, so tops and bases of different kinds
        // meet in one row.
        intervals.AddData(Interval(cellOf(kinds[size_t(i)]), cellOf(kinds[size_t(kRows - 1 - i)])));
    }
    points.DoSort(sfDepth);
    intervals.DoSort(sfDepth);

    // Gives the expected place of a cell: numbers, then text, then empty. Values are compared
    // below only where both neighbours are numbers, since text and empty cells have no order among
    // themselves.
    const auto rank = [](const TFloatValue &cell) {
        return cell.IsEmpty() ? 2 : cell.FloatKind == fkString ? 1 : 0;
    };
    for (int i = 1; i < kRows; ++i) {
        const TFloatValue &a = points.GetData(i - 1)->Depth;
        const TFloatValue &b = points.GetData(i)->Depth;
        ASSERT_LE(rank(a), rank(b)) << i;
        if (rank(a) == 0 && rank(b) == 0) {
            ASSERT_LE(a.Value, b.Value) << i;
        }
        const TIntervalData &x = *intervals.GetData(i - 1);
        const TIntervalData &y = *intervals.GetData(i);
        ASSERT_LE(rank(x.Top), rank(y.Top)) << i;
        if (rank(x.Top) == 0 && rank(y.Top) == 0) {
            ASSERT_LE(x.Top.Value, y.Top.Value) << i;
        }
    }

    // The guarded sort decides in n log n on a large curve: the text cells repeat.
    TPointDataList curve{QString(), QString()};
    for (int i = 0; i < kRows; ++i)
        curve.AddData(PointAt<TPointData>(kRows - i, kinds[size_t(i)] == 1 ? NAN : double(i)));
    curve.DoSort(sfDepth);
    EXPECT_EQ(curve.GetData(0)->Depth.Value, 1);
    curve.DoSort(sfValue);  // only empty values repeat: sorted
    for (int i = 1; i < kRows; ++i) {
        const double a = curve.GetData(i - 1)->Value.Value;
        const double b = curve.GetData(i)->Value.Value;
        // If a is NaN the comparison is false, so b must be NaN too; no number may follow an empty
        // value.
        ASSERT_TRUE(std::isnan(b) || a <= b) << i;
    }
}

// ---- Emptiness -----------------------------------------------------------------------

TEST(BaseDataList, EmptinessOfIntervalAndPointRows)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<TBaseData>()> make;
        bool empty;
    };
    // Which fields count differs by row class. Defaults can count as content: a new symbol has
    // size 1.0, a new bitmap has pixels 0 and a new percent row has cells of 0, so none of these
    // is empty. A lone value does not fill a point or orientation row, but it does fill a tadpole
    // row.
    const Case cases[] = {
        {"new interval", [] { return std::make_unique<TIntervalData>(); }, true},
        {"interval with Top",
         [] {
             auto r = std::make_unique<TIntervalData>();
             r->Top = Num(1);
             return r;
         },
         false},
        {"time interval with only a sample date",
         [] {
             auto r = std::make_unique<TTmIntervalData>();
             r->SampleDate = 43831;
             return r;
         },
         false},
        {"new time interval", [] { return std::make_unique<TTmIntervalData>(); }, true},
        {"new symbol (size 1.0)", [] { return std::make_unique<TSymbolData>(); }, false},
        {"symbol with size emptied",
         [] {
             auto r = std::make_unique<TSymbolData>();
             r->Size = EmptyFloatValue();
             return r;
         },
         true},
        {"new bitmap (pixels 0)", [] { return std::make_unique<TBitmapData>(); }, false},
        {"bitmap with pixels -1",
         [] {
             auto r = std::make_unique<TBitmapData>();
             r->HeaderPixels = -1;
             r->FooterPixels = -1;
             return r;
         },
         true},
        {"bitmap with pixels -1 and a file",
         [] {
             auto r = std::make_unique<TBitmapData>();
             r->HeaderPixels = -1;
             r->FooterPixels = -1;
             r->Filename = QStringLiteral("core.png");
             return r;
         },
         false},
        {"new scale", [] { return std::make_unique<TScaleData>(); }, true},
        {"scale with max", [] {
             auto r = std::make_unique<TScaleData>();
             r->MaxValue = Num(3);
             return r;
         }, false},
        {"new percent (cells 0)", [] { return std::make_unique<TPercentData>(2); }, false},
        {"percent with empty cells",
         [] {
             auto r = std::make_unique<TPercentData>(2);
             for (auto &cell : r->Values.Values)
                 cell = EmptyFloatValue();
             return r;
         },
         true},
        {"colour with only a colour",
         [] {
             auto r = std::make_unique<TColorData>();
             r->Color = 0xFF;
             return r;
         },
         true},
        {"horizontal line with only a style",
         [] {
             auto r = std::make_unique<THorizLineData>();
             r->Line = QStringLiteral("0/1/0/0");
             return r;
         },
         true},
        {"point with only a Value",
         [] {
             auto r = std::make_unique<TPointData>();
             r->Value = Num(4);
             return r;
         },
         true},
        {"point text with only a text",
         [] {
             auto r = std::make_unique<TPointTextData>();
             r->Text = QStringLiteral("gas");
             return r;
         },
         false},
        {"new point symbol", [] { return std::make_unique<TPtSymbolData>(); }, true},
        {"orientation with only a Value",
         [] {
             auto r = std::make_unique<TOrientationData>();
             r->Value = Num(4);
             return r;
         },
         true},
        {"orientation with a dip",
         [] {
             auto r = std::make_unique<TOrientationData>();
             r->Dip = Num(4);
             return r;
         },
         false},
        {"tadpole with only a Value",
         [] {
             auto r = std::make_unique<TTadpoleData>();
             r->Value = Num(4);
             return r;
         },
         false},
        {"new fracture (radius 0 does not count)", [] { return std::make_unique<TFractureData>(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = c.make();
        // Starts as the opposite of the expected answer, so the check fails if Validate does not
        // write its result.
        bool empty = !c.empty;
        row->Validate(empty);
        EXPECT_EQ(empty, c.empty);
    }
}

// ---- Conversions -----------------------------------------------------------------------

TEST(BaseDataList, ConvertDepthsTouchesDepthCellsOnly)
{
    TIntervalDataList intervals{QString(), QString()};
    intervals.AddData(Interval(Num(10), Num(20), 7));
    // Text and empty cells have nothing to scale and must keep their kind.
    intervals.AddData(Interval(Txt("top"), EmptyFloatValue(), 7));
    intervals.ConvertDepths(0.3048);
    EXPECT_DOUBLE_EQ(intervals.GetData(0)->Top.Value, 3.048);
    EXPECT_DOUBLE_EQ(intervals.GetData(0)->Base.Value, 6.096);
    EXPECT_EQ(intervals.GetData(0)->Value.Value, 7);
    EXPECT_EQ(intervals.GetData(1)->Top.FloatKind, fkString);
    EXPECT_TRUE(intervals.GetData(1)->Base.IsEmpty());

    TColorDataList colors{QString(), QString()};
    auto color = std::make_unique<TColorData>();
    // The limits of a colour row are not depths, so the factor leaves 10 and 20 as they are.
    color->MinValue() = Num(10);
    color->MaxValue() = Num(20);
    colors.AddData(std::move(color));
    colors.ConvertDepths(0.3048);
    EXPECT_EQ(colors.GetData(0)->MinValue().Value, 10);
    EXPECT_EQ(colors.GetData(0)->MaxValue().Value, 20);

    TLineDataList lines{QString(), QString()};
    auto line = std::make_unique<THorizLineData>();
    // Left and Right are kept in the Top and Base cells, as the reads below show, yet this table
    // does not scale them.
    line->Left() = Num(1);
    line->Right() = Num(2);
    lines.AddData(std::move(line));
    lines.ConvertDepths(0.3048);
    EXPECT_EQ(lines.GetData(0)->Top.Value, 1);
    EXPECT_EQ(lines.GetData(0)->Base.Value, 2);

    TScaleDataList scales{QString(), QString()};
    auto scale = std::make_unique<TScaleData>();
    scale->Top = Num(10);
    // Given the same 10 as Top, so the result shows that only Top is doubled.
    scale->MinValue = Num(10);
    scales.AddData(std::move(scale));
    scales.ConvertDepths(2);
    EXPECT_EQ(scales.GetData(0)->Top.Value, 20);
    EXPECT_EQ(scales.GetData(0)->MinValue.Value, 10);

    TFractureDataList fractures{QString(), QString()};
    auto fracture = std::make_unique<TFractureData>();
    fracture->Depth = Num(50);
    fracture->Azimuth = Num(120);
    fracture->Dip = Num(30);
    fracture->Aperture() = Num(0.5);
    fracture->Radius = Num(3);
    fractures.AddData(std::move(fracture));
    fractures.ConvertDepths(2);
    const TFractureData &f = *fractures.GetData(0);
    EXPECT_EQ(f.Depth.Value, 100);
    EXPECT_EQ(f.Azimuth.Value, 120);
    EXPECT_EQ(f.Dip.Value, 30);
    EXPECT_EQ(f.Aperture().Value, 0.5);
    EXPECT_EQ(f.Radius.Value, 3);

    TPointTextList texts{QString(), QString()};
    auto text = std::make_unique<TPointTextData>();
    text->Depth = Num(4);
    texts.AddData(std::move(text));
    texts.ConvertDepths(2);
    EXPECT_EQ(texts.GetData(0)->Depth.Value, 8);
}

TEST(BaseDataList, ConvertDipsBetweenConventions)
{
    struct Case {
        int current, target;
        double expected;
    };
    // The results fit a path through the 0 convention: 90 is offset by 90 and 180 flips the sign.
    // From 90 to 180, 30 becomes 30 - 90 = -60 and then 60. The same convention on both sides, or
    // an unknown one such as 45, leaves the dip at 30.
    const Case cases[] = {{0, 90, 120}, {90, 0, -60}, {0, 180, -30}, {90, 180, 60},
                          {180, 0, -30}, {180, 90, 60}, {180, 180, 30}, {45, 0, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "->" + std::to_string(c.target));
        TOrientationDataList list{QString(), QString()};
        auto row = std::make_unique<TOrientationData>();
        row->Dip = Txt("30.0");
        list.AddData(std::move(row));
        list.AddData(std::make_unique<TOrientationData>());
        list.ConvertDips(c.current, c.target);
        EXPECT_EQ(list.GetData(0)->Dip.Value, c.expected);
        // The conversion changes the number but keeps the one decimal read from "30.0".
        EXPECT_EQ(list.GetData(0)->Dip.Decimals, 1);
        EXPECT_TRUE(list.GetData(1)->Dip.IsEmpty());
    }
    // And back: 30 in the 0 convention is 120 in the 90 convention.
    TOrientationData row;
    row.Dip = Num(30);
    row.ConvertDip(0, 90);
    row.ConvertDip(90, 0);
    EXPECT_EQ(row.Dip.Value, 30);
}

TEST(BaseDataList, DepthRangeCountsNumberCellsOnly)
{
    double mn = 0, mx = 0;
    TIntervalDataList intervals{QString(), QString()};
    intervals.GetMinMaxDepth(mn, mx);
    // 1e27 and -1e27 mean that no depth was found; minimum above maximum is how a caller can tell.
    EXPECT_EQ(mn, 1e27);
    EXPECT_EQ(mx, -1e27);
    intervals.AddData(Interval(Txt("top"), EmptyFloatValue()));
    intervals.GetMinMaxDepth(mn, mx);
    EXPECT_EQ(mn, 1e27);
    EXPECT_EQ(mx, -1e27);
    // 1e30 is left out, so the maximum comes from the 12 in the next row. The minimum of -3 comes
    // from a base, so both ends of a row are looked at for both limits.
    intervals.AddData(Interval(Num(5), Num(1e30)));
    intervals.AddData(Interval(Num(12), Num(-3)));
    intervals.GetMinMaxDepth(mn, mx);
    EXPECT_EQ(mn, -3);
    EXPECT_EQ(mx, 12);

    TLineDataList lines{QString(), QString()};
    auto line = std::make_unique<THorizLineData>();
    // Although ConvertDepths leaves these cells alone, they do count for the depth range.
    line->Left() = Num(2);
    line->Right() = Num(9);
    lines.AddData(std::move(line));
    lines.GetMinMaxDepth(mn, mx);
    EXPECT_EQ(mn, 2);
    EXPECT_EQ(mx, 9);

    TColorDataList colors{QString(), QString()};
    auto color = std::make_unique<TColorData>();
    color->MinValue() = Num(2);
    colors.AddData(std::move(color));
    // The variables still hold 2 and 9 from the line table, so the 1e27 below shows that the range
    // starts afresh on each call.
    colors.GetMinMaxDepth(mn, mx);
    EXPECT_EQ(mn, 1e27);

    TTadpoleDataList tadpoles{QString(), QString()};
    tadpoles.AddData(PointAt<TTadpoleData>(40, 1));
    tadpoles.AddData(PointAt<TTadpoleData>(10, 1));
    tadpoles.GetMinMaxDepth(mn, mx);
    EXPECT_EQ(mn, 10);
    EXPECT_EQ(mx, 40);
}

// ---- Percentage columns ------------------------------------------------------------------

class PercentColumns : public ::testing::Test {
protected:
    // Leaves columns A and B with the rows 1, 2 and 10, 11. Rows are built with as many cells as
    // there are columns.
    void SetUp() override
    {
        list.AddCol(QStringLiteral("A"));
        list.AddCol(QStringLiteral("B"));
        for (double first : {1.0, 10.0}) {
            auto row = std::make_unique<TPercentData>(2);
            row->Values.Values[0] = Num(first);
            row->Values.Values[1] = Num(first + 1);
            list.AddData(std::move(row));
        }
    }
    std::vector<double> Cells(int row) const
    {
        std::vector<double> out;
        // Empty cells are reported as -1, which cannot be mistaken for data because the fixture
        // holds positive numbers only.
        for (const auto &cell : list.GetData(row)->Values.Values)
            out.push_back(cell.IsEmpty() ? -1 : cell.Value);
        return out;
    }
    TPercentDataList list{QString(), QString()};
};

TEST_F(PercentColumns, InsertDeleteExchangeKeepNamesAndCellsInStep)
{
    list.InsertCol(0, QStringLiteral("X"));
    EXPECT_EQ(list.Fields, (QStringList{"X", "A", "B"}));
    EXPECT_EQ(Cells(0), (std::vector<double>{-1, 1, 2}));
    EXPECT_EQ(Cells(1), (std::vector<double>{-1, 10, 11}));
    list.DeleteCol(0);
    EXPECT_EQ(list.Fields, (QStringList{"A", "B"}));
    EXPECT_EQ(Cells(0), (std::vector<double>{1, 2}));

    // Exchanging a column with itself is allowed and changes nothing.
    list.ExchangeCol(1, 1);
    EXPECT_EQ(list.Fields, (QStringList{"A", "B"}));
    EXPECT_EQ(Cells(0), (std::vector<double>{1, 2}));
    list.ExchangeCol(0, 1);
    EXPECT_EQ(list.Fields, (QStringList{"B", "A"}));
    EXPECT_EQ(Cells(0), (std::vector<double>{2, 1}));
    EXPECT_EQ(Cells(1), (std::vector<double>{11, 10}));

    EXPECT_EQ(list.AddCol(QStringLiteral("C")), 2);
    EXPECT_EQ(Cells(1), (std::vector<double>{11, 10, -1}));
    EXPECT_EQ(list.AddCol(QStringLiteral("D")), 3);
    // An index equal to the column count is valid for inserting and appends: there are four
    // columns here, so 4 becomes the fifth.
    list.InsertCol(4, QStringLiteral("E"));
    EXPECT_EQ(list.Fields.size(), 5);
    EXPECT_EQ(Cells(0).size(), 5u);
}

TEST_F(PercentColumns, BadIndexRaisesListIndexErrorAndChangesNothing)
{
    // With two columns, inserting at 2 would still append, so 3 is the first index refused;
    // deleting and exchanging already refuse 2. An exchange is refused when either of its indexes
    // is bad.
    const std::function<void()> ops[] = {
        [&] { list.InsertCol(3, QStringLiteral("X")); },
        [&] { list.InsertCol(-1, QStringLiteral("X")); },
        [&] { list.DeleteCol(2); },
        [&] { list.DeleteCol(-1); },
        [&] { list.ExchangeCol(0, 2); },
        [&] { list.ExchangeCol(-1, 0); },
    };
    for (const auto &op : ops)
        EXPECT_THROW(op(), EListError);
    try {
        list.DeleteCol(7);
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (7)"));
    }
    // Names and cells are read after all the refusals, so an operation that changed one of them
    // before raising its error would show here.
    EXPECT_EQ(list.Fields, (QStringList{"A", "B"}));
    EXPECT_EQ(Cells(0), (std::vector<double>{1, 2}));
}

} // namespace
} // namespace wm
