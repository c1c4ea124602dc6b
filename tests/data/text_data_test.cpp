/*
 * Checks the rows that carry texts and keywords, the tables that hold them and the header text
 * tables, all in memory with no file behind them. Rows are made directly or by small factories,
 * handed to a table as a unique_ptr and read back through its typed GetData after a sort, a depth
 * conversion or a lookup. Where a rule spans several row classes, a table of cases runs them
 * through their common base, TBaseData, in one loop. The tests share no state, so each builds the
 * rows it needs.
 */
#include "data/header_texts.h"
#include "data/text_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace wm {
namespace {

// Gives a cell of kind fkReal. The kind matters as much as the number: a real cell of 0 is still a
// filled one, which is why a new construction row with its offset of 0 does not count as empty.
TFloatValue num(double v)
{
    TFloatValue cell;
    cell.SetValue(v, fkReal);
    return cell;
}

// ---- Emptiness -------------------------------------------------------------------

struct EmptinessCase {
    const char *what;
    // Called inside the loop, after the case's label is set, so a failure while the row is built
    // or filled is reported under that label.
    std::function<std::unique_ptr<TBaseData>()> make;
    // What Validate must leave in the flag it is handed, whatever the flag held before; only the
    // interval text rows are excused from that when it starts as false.
    bool empty;
};

// Row has to be named at the call. The lambdas passed take auto &, and a lambda has to be
// converted to std::function first, so the compiler cannot deduce the row class from it.
template <typename Row>
std::function<std::unique_ptr<TBaseData>()> row(std::function<void(Row &)> fill = {})
{
    // The fill is captured by value because the returned factory is called long after this
    // function's parameter is gone.
    return [fill]() -> std::unique_ptr<TBaseData> {
        auto r = std::make_unique<Row>();
        // Calling an empty std::function throws std::bad_function_call. Without a fill the row
        // stays as its constructor left it, which is what the "new ..." cases test.
        if (fill)
            fill(*r);
        return r;
    };
}

// The same field counts differently from class to class: a Base alone leaves a lithology row empty
// but not a fill row, and a keyword alone keeps a lithology row but not a fill or water level row.
// A change to one class's rule should therefore alter only that class's cases.
TEST(TextRows, Emptiness)
{
    const EmptinessCase cases[] = {
        {"new lithology", row<TLithologyData>(), true},
        {"lithology with only a Base", row<TLithologyData>([](auto &r) { r.Base = num(5); }), true},
        {"lithology with a Top", row<TLithologyData>([](auto &r) { r.Top = num(5); }), false},
        {"lithology with a keyword", row<TLithologyData>([](auto &r) { r.Key = "Sand"; }), false},
        {"lithology with a contact", row<TLithologyData>([](auto &r) { r.Contact = "SOLID/1/0/0.0"; }), false},
        {"lithology with a description", row<TLithologyData>([](auto &r) { r.Description = "d"; }), false},
        {"lithology with a Munsell colour", row<TLithologyData>([](auto &r) { r.Munsell = "N 5/"; }), false},
        {"new construction (offset 0)", row<TWellConstructionData>(), false},
        {"construction, offset empty, material only",
         row<TWellConstructionData>([](auto &r) {
             // A new construction row has an offset of 0, which alone makes it count as filled.
             // The offset is cleared so that the case shows that material and description do not
             // count.
             r.Offset = EmptyFloatValue();
             r.Key = "Steel";
             r.Description = "casing";
         }),
         true},
        {"construction, offset empty, inner diameter",
         row<TWellConstructionData>([](auto &r) {
             // Cleared here too, so that the diameter alone decides the answer.
             r.Offset = EmptyFloatValue();
             r.InnerDiam = num(4);
         }),
         false},
        {"construction, offset empty, outer diameter",
         row<TWellConstructionData>([](auto &r) {
             r.Offset = EmptyFloatValue();
             r.OuterDiam = num(6);
         }),
         false},
        {"new fill", row<TFillData>(), true},
        {"fill with only a keyword", row<TFillData>([](auto &r) { r.Key = "Clay"; }), true},
        {"fill with a Base", row<TFillData>([](auto &r) { r.Base = num(1); }), false},
        {"interbed with only a Munsell colour", row<TInterbedData>([](auto &r) { r.Munsell = "N 5/"; }), true},
        {"interbed with a Top", row<TInterbedData>([](auto &r) { r.Top = num(1); }), false},
        {"new water level", row<TWaterLevelData>(), true},
        {"water level with only an aquifer name", row<TWaterLevelData>([](auto &r) { r.Key = "A1"; }), true},
        {"water level with only a sample date",
         row<TWaterLevelData>([](auto &r) { r.SampleDate = 43831.5; }),
         false},
        {"new interval text", row<TIntervalTextData>(), true},
        {"interval text with Top and Base only",
         row<TIntervalTextData>([](auto &r) {
             r.Top = num(1);
             r.Base = num(2);
         }),
         true},
        {"interval text with a text", row<TIntervalTextData>([](auto &r) { r.Text = "x"; }), false},
        {"new header text", row<TEditData>(), true},
        {"header text with a text and no field name", row<TEditData>([](auto &r) { r.Text = "t"; }), true},
        {"header text with a field name", row<TEditData>([](auto &r) { r.FieldName = "Driller"; }), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = c.make();
        // Callers pass IsEmpty set to true; every class must decide it on its own.
        bool empty = true;
        r->Validate(empty);
        EXPECT_EQ(empty, c.empty);
        // A class that overwrites the flag gives the same answer from false.
        if (!dynamic_cast<const TIntervalTextData *>(r.get())) {
            // The first call may have left the flag true. Starting again from false catches a
            // class that only clears the flag: its empty rows would pass the first check and fail
            // here.
            empty = false;
            r->Validate(empty);
            EXPECT_EQ(empty, c.empty);
        }
    }
}

// The exception to the rule above: this class combines its own answer with the flag it is given. A
// new row is empty and leaves true as true, but a false from the caller stays false, so a caller
// has to pass true to learn about the row.
TEST(TextRows, IntervalTextAndsWithCallersFlag)
{
    TIntervalTextData r;
    bool empty = false;
    r.Validate(empty);
    EXPECT_FALSE(empty);
}

// Each field is first given a value other than its reset one, so a field that ResetValues forgets
// shows up. A field added to one of these classes needs a line in both halves.
TEST(TextRows, ResetValuesRestoresEmptyState)
{
    TWellConstructionData w;
    w.xID = 7;
    w.Top = num(1);
    w.Base = num(2);
    w.InnerDiam = num(3);
    w.OuterDiam = num(4);
    w.Offset = num(5);
    w.Key = "Steel";
    w.Description = "d";
    w.ResetValues();
    EXPECT_EQ(w.xID, -1);
    EXPECT_TRUE(w.Top.IsEmpty());
    EXPECT_TRUE(w.Base.IsEmpty());
    EXPECT_TRUE(w.InnerDiam.IsEmpty());
    EXPECT_TRUE(w.OuterDiam.IsEmpty());
    // Unlike the other cells, the offset returns to a real 0 without decimals and not to an empty
    // cell. A reset construction row thus equals a new one, and neither counts as empty.
    EXPECT_EQ(w.Offset.FloatKind, fkReal);
    EXPECT_EQ(w.Offset.Value, 0.0);
    EXPECT_EQ(w.Offset.Decimals, 0);
    EXPECT_TRUE(w.Key.isEmpty());
    EXPECT_TRUE(w.Description.isEmpty());

    TLithologyData l;
    l.Key = "Sand";
    l.Contact = "c";
    l.Munsell = "m";
    l.Description = "d";
    l.ResetValues();
    // One check covers four fields, since each of the four set above is enough by itself to keep a
    // lithology row from being empty.
    EXPECT_TRUE(l.IsEmptyRow());

    TWaterLevelData wl;
    wl.SampleDate = 1;
    wl.ResetValues();
    EXPECT_EQ(wl.SampleDate, 0.0);
}

// ---- Columns ---------------------------------------------------------------------

TEST(TextRows, ColumnsAndBadIndex)
{
    struct ColCase {
        const char *what;
        std::shared_ptr<TBaseData> row;
        QStringList titles;
        std::vector<TColType> types;
        int grp;  // index of the GrpField column, -1 for none
    };
    const ColCase cases[] = {
        {"interval text", std::make_shared<TIntervalTextData>(), {"Top", "Base", "Value"},
         {ctNumber, ctNumber, ctFmtString}, 2},
        {"fill", std::make_shared<TFillData>(), {"Top", "Base", "Fill"}, {ctNumber, ctNumber, ctKeyword}, 2},
        {"interbed", std::make_shared<TInterbedData>(), {"Top", "Base", "Lithology", "Munsell Color"},
         {ctNumber, ctNumber, ctKeyword, ctMunsell}, -1},
        {"water level", std::make_shared<TWaterLevelData>(), {"Top", "Base", "Aquifer Name", "Sample Date"},
         {ctNumber, ctNumber, ctKeyword, ctDate}, -1},
        {"lithology", std::make_shared<TLithologyData>(),
         {"Top", "Base", "Lithology", "Contact", "Description", "Munsell Color"},
         {ctNumber, ctNumber, ctKeyword, ctLine, ctFmtString, ctMunsell}, -1},
        {"construction", std::make_shared<TWellConstructionData>(),
         {"Top", "Base", "Outer Dia", "Inner Dia", "Material", "Offset", "Description"},
         {ctNumber, ctNumber, ctNumber, ctNumber, ctKeyword, ctNumber, ctFmtString}, -1},
        {"header text", std::make_shared<TEditData>(), {"Name", "Text"}, {ctString, ctString}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test on a wrong column count, because the loop below indexes titles and types
        // by the row's own count and could run past their ends.
        ASSERT_EQ(c.row->FDefCnt(), c.titles.size());
        for (int i = 0; i < c.row->FDefCnt(); ++i) {
            const TDataDef d = c.row->FDef(i);
            EXPECT_EQ(d.Title, c.titles[i]);
            EXPECT_EQ(d.ColType, c.types[size_t(i)]);
            // One comparison covers both kinds of row. For fill, with grp 2, the three columns
            // must give false, false, true; with grp -1 no index matches, so every column must
            // give false.
            EXPECT_EQ(d.GrpField, i == c.grp);
        }
        // The first index below and the first above the valid range: for the three columns of fill
        // these are -1 and 3.
        for (int bad : {-1, c.row->FDefCnt()}) {
            try {
                c.row->FDef(bad);
                // Reached only when FDef returns instead of throwing; without it a missing range
                // check would pass unnoticed.
                ADD_FAILURE() << "no error for index " << bad;
            } catch (const EListError &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(bad));
            }
        }
    }
}

// ---- Tables ----------------------------------------------------------------------

TEST(TextTables, KindsAndTypedGetData)
{
    TIntervalTextList it("a", "g");
    TVerticalTextList vt("a", "g");
    TFillDataList fill("a", "g");
    TInterbedDataList ib("a", "g");
    TWaterLevelDataList wl("a", "g");
    TLithologyList lith("a", "g");
    TWellConstructionList wc("a", "g");
    EXPECT_EQ(it.TableType(), wrIntervalText);
    EXPECT_EQ(vt.TableType(), wrVerticalText);
    EXPECT_EQ(fill.TableType(), wrFill);
    EXPECT_EQ(ib.TableType(), wrInterbed);
    EXPECT_EQ(wl.TableType(), wrWaterLevel);
    EXPECT_EQ(lith.TableType(), wrLithology);
    EXPECT_EQ(wc.TableType(), wrWellConstruction);
    EXPECT_EQ(lith.TableName, "a");
    EXPECT_EQ(lith.GroupName, "g");

    lith.AddData(std::make_unique<TLithologyData>());
    // GetData answers an index outside the table with null, where FDef throws. Callers have to
    // test the pointer.
    EXPECT_NE(lith.GetData(0), nullptr);
    EXPECT_EQ(lith.GetData(-1), nullptr);
    EXPECT_EQ(lith.GetData(1), nullptr);
    // A row of another class is not handed out as a lithology row.
    lith.AddData(std::make_unique<TFillData>());
    // Index 1 gave null a moment ago because no row was there. Now a row is there, and the null
    // comes from its class.
    EXPECT_EQ(lith.GetData(1), nullptr);
}

// The factor applies to depths along the hole only. 10 and 20 times 0.3048 give 3.048 and 6.096,
// compared with a tolerance as the products are rounded; diameters and offset must be exactly the
// numbers put in.
TEST(TextTables, ConstructionDepthConversionTouchesTopAndBaseOnly)
{
    TWellConstructionList wc("", "");
    auto r = std::make_unique<TWellConstructionData>();
    r->Top = num(10);
    r->Base = num(20);
    r->InnerDiam = num(4);
    r->OuterDiam = num(6);
    r->Offset = num(1.5);
    wc.AddData(std::move(r));
    wc.ConvertDepths(0.3048);
    const TWellConstructionData *row = wc.GetData(0);
    EXPECT_DOUBLE_EQ(row->Top.Value, 3.048);
    EXPECT_DOUBLE_EQ(row->Base.Value, 6.096);
    EXPECT_EQ(row->InnerDiam.Value, 4.0);
    EXPECT_EQ(row->OuterDiam.Value, 6.0);
    EXPECT_EQ(row->Offset.Value, 1.5);
}

// The rows are chosen so that no two orders agree. Added as dates 300, 100, 200 with tops 1, 3, 2,
// they run 100, 200, 300 by date and 300, 200, 100 by depth, so a sort that did nothing would
// fail.
TEST(TextTables, WaterLevelsSortByDateAndDepth)
{
    TWaterLevelDataList wl("", "");
    const double dates[] = {300, 100, 200};
    const double tops[] = {1, 3, 2};
    for (int i = 0; i < 3; ++i) {
        auto r = std::make_unique<TWaterLevelData>();
        r->SampleDate = dates[i];
        r->Top = num(tops[i]);
        wl.AddData(std::move(r));
    }
    wl.DoSort(sfDate);
    EXPECT_EQ(wl.GetData(0)->SampleDate, 100);
    EXPECT_EQ(wl.GetData(1)->SampleDate, 200);
    EXPECT_EQ(wl.GetData(2)->SampleDate, 300);
    wl.DoSort(sfDepth);
    EXPECT_EQ(wl.GetData(0)->Top.Value, 1);
    EXPECT_EQ(wl.GetData(2)->Top.Value, 3);
    // Brings back the order of adding after two other sorts. The second row tells it from the
    // depth order, which also begins with 300 but goes on with 200.
    wl.DoSort(sfIndex);
    EXPECT_EQ(wl.GetData(0)->SampleDate, 300);
    EXPECT_EQ(wl.GetData(1)->SampleDate, 100);

    // A lithology table has no date order: unchanged.
    TLithologyList lith("", "");
    for (double top : {2.0, 1.0}) {
        auto r = std::make_unique<TLithologyData>();
        r->Top = num(top);
        lith.AddData(std::move(r));
    }
    // The rows lie in falling depth order, so a sort that fell back to depth for an order the
    // table lacks would put 1.0 first.
    lith.DoSort(sfDate);
    lith.DoSort(sfValue);
    EXPECT_EQ(lith.GetData(0)->Top.Value, 2.0);
}

// ---- Header texts ----------------------------------------------------------------

TEST(HeaderTexts, CreateAndNames)
{
    const TEditData d("G", "Field", "Text", 4);
    EXPECT_EQ(d.xID, -1);
    EXPECT_EQ(d.Group, "G");
    EXPECT_EQ(d.FieldName, "Field");
    EXPECT_EQ(d.Text, "Text");
    EXPECT_EQ(d.Order, 4);

    // Both header tables drop the name and group given to them, unlike the lithology table above,
    // which keeps its two.
    TEditList edit("Name", "Group");
    TNoteList note("Name", "Group");
    EXPECT_EQ(edit.TableType(), wrText);
    EXPECT_EQ(note.TableType(), wrNote);
    for (const TBaseDataList *t : {static_cast<const TBaseDataList *>(&edit),
                                   static_cast<const TBaseDataList *>(&note)}) {
        EXPECT_TRUE(t->TableName.isEmpty());
        EXPECT_TRUE(t->GroupName.isEmpty());
        // Starting from 0 proves that the call writes both. A table without depths reports a
        // minimum above its maximum.
        double mn = 0, mx = 0;
        t->GetMinMaxDepth(mn, mx);
        EXPECT_EQ(mn, 1e27);
        EXPECT_EQ(mx, -1e27);
    }
}

TEST(HeaderTexts, FindAndSetActOnFirstMatchInAnyCase)
{
    TNoteList list("", "");  // the operations are the Edit Text table's, inherited
    list.AddData(std::make_unique<TEditData>("g", "Driller", "first", 0));
    list.AddData(std::make_unique<TEditData>("g", "DRILLER", "second", 1));
    list.AddData(std::make_unique<TEditData>("g", "Rig", "r", 2));

    EXPECT_EQ(list.FindText("driller"), "first");
    EXPECT_TRUE(list.FindVar("rIG"));
    EXPECT_FALSE(list.FindVar("Absent"));
    // An absent name and an empty text both give an empty string; FindVar is the call that tells
    // whether the name exists.
    EXPECT_EQ(list.FindText("Absent"), "");

    // Only the first of the two rows named alike is changed, the same one that FindText reads, so
    // a text set is the text found afterwards.
    EXPECT_TRUE(list.SetText("dRiLlEr", "changed"));
    EXPECT_EQ(list.GetData(0)->Text, "changed");
    EXPECT_EQ(list.GetData(1)->Text, "second");

    // Setting an unknown name fails and adds no row: the count stays 3.
    EXPECT_FALSE(list.SetText("Absent", "x"));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetData(3), nullptr);
}

TEST(HeaderTexts, NameComparisonFoldsOnlyAToZ)
{
    struct Case {
        QString a, b;
        bool same;
    };
    // "[" and "{" lie 32 apart in ASCII, as do "@" and "`", just like "A" and "a". Folding by that
    // one bit would make them equal, so the comparison has to check the letter range first.
    const Case cases[] = {
        {"Lith", "lITH", true},
        {"", "", true},
        {"Lith", "Lith ", false},
        {QStringLiteral("\u00c4rger"), QStringLiteral("\u00e4rger"), false},  // Ä, ä
        {"Lith_1", "LITH_1", true},
        {"[", "{", false},  // would match under a plain bit fold
        {"@", "`", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        EXPECT_EQ(SameTextAZ(c.a, c.b), c.same);
        // Compared both ways round, so that folding only one of the two arguments would show.
        EXPECT_EQ(SameTextAZ(c.b, c.a), c.same);
    }
}

} // namespace
} // namespace wm
