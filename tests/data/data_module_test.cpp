/*
 * Exercises the in-memory data set that owns the tables of a well log: making, finding, listing,
 * extracting and deleting them, plus the depth range and the header fields. Most tests build a
 * small data set, change it through one call and then check tables by pointer, so a match means
 * the same object and not an equal one. Tables are told apart by name, regardless of case,
 * together with their kind. Positions shift when a table leaves, and a TDataListIndex bound to the
 * data set must keep giving the current ones. Curves may also live in a bundle that shares one
 * depth column, and these must look like ordinary tables from outside.
 */
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// Makes a cell of kind fkReal, so that rows can be given depths and limits in one expression.
TFloatValue num(double v)
{
    TFloatValue cell;
    cell.SetValue(v, fkReal);
    return cell;
}

TEST(DataModule, NewDataSetIsEmpty)
{
    // The clock has to be set before the data set is built, since LastModified is checked right
    // after construction. It is expected to hold the whole day serial, so the 14:30:05 of the fake
    // time must not show up as a fraction.
    test::FakeClock clock(QDateTime(QDate(2021, 6, 15), QTime(14, 30, 5)));
    TWRDataModule ds;
    EXPECT_EQ(ds.Count(), 0);
    EXPECT_EQ(ds.LastModified, double(DateToDaySerial(QDate(2021, 6, 15))));
    EXPECT_EQ(ds.MinDepth(), 0.0);
    EXPECT_EQ(ds.MaxDepth(), 0.0);
    EXPECT_TRUE(ds.Name.isEmpty());
    EXPECT_TRUE(ds.Comments.isEmpty());
    EXPECT_EQ(ds.Elevation, 0.0);
    EXPECT_EQ(ds.TopDepth, 0.0);
    EXPECT_EQ(ds.BaseDepth, 0.0);
}

TEST(DataModule, AddNewListFindsByNameAndExactKind)
{
    TWRDataModule ds;
    TBaseDataList *a = ds.AddNewList("Lith", "G1", wrLithology);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->TableType(), wrLithology);
    EXPECT_NE(dynamic_cast<TLithologyList *>(a), nullptr);
    // The same name in another case with the same kind gives back the existing table. The group
    // passed here is ignored, so a caller can't use this call to move a table to another group.
    EXPECT_EQ(ds.AddNewList("lith", "Other", wrLithology), a);
    EXPECT_EQ(a->GroupName, "G1");  // neither compared nor changed
    EXPECT_EQ(ds.Count(), 1);

    TBaseDataList *b = ds.AddNewList("lith", "", wrFill);
    EXPECT_NE(b, a);
    EXPECT_EQ(ds.Count(), 2);
    EXPECT_EQ(ds[1], b);
}

// While an index lives, the data set keeps it up to date whichever way its tables
// come and go, and a lookup gives what a walk over the tables would.
TEST(DataModule, ATableIndexFollowsEveryChangeOfTheDataSet)
{
    TWRDataModule ds;
    TBaseDataList *first = ds.AddNewList("Gamma", "G", wrPoint);
    // Built when "Gamma" is already there, so it has to take in existing tables as well as follow
    // later ones.
    TDataListIndex index(ds);
    TBaseDataList *added = ds.AddList("Density", "G", wrPoint);
    EXPECT_EQ(index.Find("DENSITY", wrPoint), added);
    EXPECT_EQ(ds.AddNewList("density", "", wrPoint), added);
    EXPECT_EQ(index.Find("Density", wrLithology), nullptr);

    // AddList appends even when name and kind are taken, unlike AddNewList. That is how two tables
    // called gamma can stand side by side, and why the index needs a rule for which one it
    // returns.
    TBaseDataList *second = ds.AddList("gamma", "H", wrPoint);
    EXPECT_EQ(index.Find("Gamma", wrPoint), first) << "the first table of a name wins";
    // Taking out the first of the twins must uncover the second, so an index that merely dropped
    // the name would fail here.
    std::unique_ptr<TBaseDataList> gone = ds.Extract(first);
    EXPECT_EQ(index.Find("Gamma", wrPoint), second);
    EXPECT_EQ(ds.AddNewList("GAMMA", "", wrPoint), second);

    {
        // Two indexes live on one data set here. The name is changed by plain assignment to the
        // field, so Rebuild is called before the new name is looked up. When the block ends the
        // nested index dies, and the outer one must go on working.
        TDataListIndex nested(ds);
        added->TableName = "Sonic";
        nested.Rebuild();
        EXPECT_EQ(ds.AddNewList("Sonic", "", wrPoint), added);
    }
    EXPECT_EQ(index.Find("Density", wrPoint), nullptr) << "the outer index lives on";
    ds.ClearLists();
    EXPECT_EQ(index.Find("Sonic", wrPoint), nullptr);
    EXPECT_EQ(ds.Count(), 0);

    // Many tables, the index growing as they come; a table renamed behind its
    // back is not found under its old name, and is under its new one then.
    for (int i = 0; i < 2000; ++i)
        ds.AddList(QStringLiteral("C%1").arg(i), "G", i % 3 == 0 ? wrInterval : wrPoint);
    // The data set was cleared before the loop above, so table i sits at position i. Steps of 97
    // from 1 give 1, 98, 195 and so on, whose remainders by 3 run through 1, 2 and 0, so both
    // kinds are sampled.
    for (int i = 1; i < 2000; i += 97)
        EXPECT_EQ(index.Find(QStringLiteral("c%1").arg(i), i % 3 == 0 ? wrInterval : wrPoint), ds[i]) << i;
    // C3 exists but as an interval table, because 3 divides by 3; a name alone is not enough for a
    // match.
    EXPECT_EQ(index.Find("C3", wrPoint), nullptr);
    ds[5]->TableName = "Renamed";
    EXPECT_EQ(index.Find("C5", wrPoint), nullptr);
    EXPECT_EQ(index.Find("renamed", wrPoint), ds[5]);
}

// Walks the kinds from wrNote to wrColorTable as consecutive numbers. A new kind inside that range
// needs both a table class and a row class that fit each other, and changes the count of 23
// expected at the end.
TEST(DataModule, AddNewListCreatesTheClassOfEveryKind)
{
    TWRDataModule ds;
    for (int k = wrNote; k <= wrColorTable; ++k) {
        SCOPED_TRACE(k);
        TBaseDataList *t = ds.AddNewList(QStringLiteral("T%1").arg(k), "g", TWRData(k));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->TableType(), TWRData(k));
        // Each kind's table accepts and validates the kind's own row.
        auto row = NewDataRow(TWRData(k));
        ASSERT_NE(row, nullptr);
        // AddData returns the position of the new row, so 0 means it was accepted as the first.
        EXPECT_EQ(t->AddData(std::move(row)), 0);
    }
    EXPECT_EQ(ds.Count(), 23);
}

TEST(DataModule, AddNewListRefusesUnknownKinds)
{
    TWRDataModule ds;
    // Takes wrBase and numbers above the last kind. The refusal must come before anything is
    // appended, which the count of 0 after the loop confirms.
    for (int k : {int(wrBase), 24, 31, 200}) {
        SCOPED_TRACE(k);
        try {
            ds.AddNewList("x", "", TWRData(k));
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), "Unknown Data Type");
        }
    }
    EXPECT_EQ(ds.Count(), 0);
}

TEST(DataModule, EditTablesKeepEmptyNames)
{
    TWRDataModule ds;
    // For a wrText table the name and group passed in are dropped. An empty name therefore finds
    // this table again, while a real name matches nothing and leads to another nameless table.
    TBaseDataList *e1 = ds.AddNewList("", "", wrText);
    EXPECT_EQ(ds.AddNewList("", "Group", wrText), e1);
    // A named lookup never finds the nameless table: a second one is made.
    TBaseDataList *e2 = ds.AddNewList("Header", "Group", wrText);
    EXPECT_NE(e2, e1);
    EXPECT_TRUE(e2->TableName.isEmpty());
    EXPECT_TRUE(e2->GroupName.isEmpty());
    EXPECT_NE(ds.AddNewList("", "", wrNote), e1);
}

TEST(DataModule, FindDataListByKindSetCompatibleKindsAndDesignKind)
{
    TWRDataModule ds;
    TBaseDataList *orient = ds.AddNewList("Dips", "", wrOrientation);
    TBaseDataList *point = ds.AddNewList("Gamma", "", wrPoint);
    ds.AddNewList("Lith", "", wrLithology);

    // Passing a single kind also accepts the kinds compatible with it, so asking for points may
    // return an orientation table. This does not work in reverse: asking for orientation does not
    // return points.
    EXPECT_EQ(ds.FindDataList("dips", wrPoint), orient);
    EXPECT_EQ(ds.FindDataList("Gamma", wrOrientation), nullptr);
    EXPECT_EQ(ds.FindDataList("GAMMA", wrPointText), point);
    // A set of kinds is taken literally, without adding compatible ones, so {wrPoint} misses the
    // orientation table and an empty set finds nothing.
    EXPECT_EQ(ds.FindDataList("Gamma", TWRDataSet{wrPoint}), point);
    EXPECT_EQ(ds.FindDataList("Dips", TWRDataSet{wrPoint}), nullptr);
    EXPECT_EQ(ds.FindDataList("Gamma", TWRDataSet{}), nullptr);
}

TEST(DataModule, CompatibleKindTable)
{
    struct KindCase {
        TWRData kind;
        TWRDataSet expected;
    };
    // The relation is directional: wrPointText accepts wrPoint, but the entry for wrPoint does not
    // list wrPointText. The last two rows stand for kinds that accept just themselves.
    const KindCase kinds[] = {
        {wrPoint, {wrPoint, wrOrientation}},
        {wrPointText, {wrPointText, wrPoint}},
        {wrIntervalText, {wrIntervalText, wrInterval, wrTmInterval, wrOrientation}},
        {wrFracture, {wrFracture, wrTadpole}},
        {wrSymbol, {wrSymbol, wrPtSymbol}},
        {wrVerticalText, {wrVerticalText, wrInterval}},
        {wrOrientation, {wrOrientation}},
        {wrLithology, {wrLithology}},
    };
    for (const auto &c : kinds)
        EXPECT_EQ(CompatibleKinds(c.kind), c.expected) << int(c.kind);
}

TEST(DataModule, FindDataListsAndGroupIndicesDoNotOwnTables)
{
    TWRDataModule ds;
    TBaseDataList *p1 = ds.AddNewList("P1", "Logs", wrPoint);
    ds.AddNewList("I1", "logs", wrInterval);
    TBaseDataList *p2 = ds.AddNewList("P2", "Other", wrPoint);
    ds.AddNewList("L", "", wrLithology);
    {
        const std::vector<TBaseDataList *> points = ds.FindDataLists(TWRDataSet{wrPoint});
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0], p1);
        EXPECT_EQ(points[1], p2);
        EXPECT_TRUE(ds.FindDataLists(TWRDataSet{wrFill}).empty());
        // Groups are compared regardless of case, so "Logs" and "logs" give positions 0 and 1. An
        // empty group is a value to search for, not a wildcard, and gives position 3 alone.
        EXPECT_EQ(ds.FindGroupIndices("LOGS"), (std::vector<int>{0, 1}));
        EXPECT_EQ(ds.FindGroupIndices(""), (std::vector<int>{3}));
    }
    // The lists are gone; the tables stay with the data set.
    EXPECT_EQ(ds.Count(), 4);
    EXPECT_EQ(ds[0]->TableName, "P1");
}

TEST(DataModule, GroupNames)
{
    TWRDataModule ds;
    ds.AddNewList("A1", "A", wrInterval);
    // A table without a group must add no empty entry to the names.
    ds.AddNewList("E1", "", wrInterval);
    ds.AddNewList("P1", "P", wrPoint);
    ds.AddNewList("L", "LG", wrLithology);
    auto *edit = dynamic_cast<TEditList *>(ds.AddNewList("", "", wrText));
    // For wrText the group names come from the rows, not from the table, whose own group stays
    // empty. The first argument of each row is what GetGroupNames returns.
    edit->AddData(std::make_unique<TEditData>("Site", "Driller", "x", 0));
    edit->AddData(std::make_unique<TEditData>("Well", "Rig", "y", 1));

    QStringList names;
    ds.GetGroupNames(wrInterval, names);
    EXPECT_EQ(names, QStringList{"A"});

    names.clear();
    // The lithology table does have a group, "LG", yet this kind reports none.
    ds.GetGroupNames(wrLithology, names);
    EXPECT_TRUE(names.isEmpty());

    names.clear();
    ds.GetGroupNames(wrText, names);
    EXPECT_EQ(names, (QStringList{"Site", "Well"}));

    // Names are appended to what the caller's list holds.
    names = QStringList{"Pre"};
    ds.GetGroupNames(wrPoint, names);
    EXPECT_EQ(names, (QStringList{"Pre", "P"}));
}

TEST(DataModule, TableNames)
{
    TWRDataModule ds;
    ds.AddNewList("Gamma", "", wrPoint);
    ds.AddNewList("Lith", "", wrLithology);
    ds.AddNewList("Res", "", wrPoint);
    auto *edit = dynamic_cast<TEditList *>(ds.AddNewList("", "", wrText));
    // The second argument of a row is what GetTableNames returns for wrText, so one edit table
    // yields a name per row here.
    edit->AddData(std::make_unique<TEditData>("G", "Driller", "x", 0));
    edit->AddData(std::make_unique<TEditData>("G", "Rig", "y", 1));

    QStringList names;
    ds.GetTableNames(wrPoint, names);
    EXPECT_EQ(names, (QStringList{"Gamma", "Res"}));
    names.clear();
    ds.GetTableNames(wrText, names);
    EXPECT_EQ(names, (QStringList{"Driller", "Rig"}));
    names.clear();
    ds.GetTableNames(wrFill, names);
    EXPECT_TRUE(names.isEmpty());
}

TEST(DataModule, UpdateMinMaxDepth)
{
    TWRDataModule ds;
    auto *edit = dynamic_cast<TEditList *>(ds.AddNewList("", "", wrText));
    edit->AddData(std::make_unique<TEditData>("G", "F", "T", 0));
    auto *colors = dynamic_cast<TColorDataList *>(ds.AddNewList("C", "", wrColorTable));
    auto color = std::make_unique<TColorData>();
    // The limits of a color row are values and not depths; 5 and 500 must stay out of the depth
    // range.
    color->MinValue() = num(5);
    color->MaxValue() = num(500);
    colors->AddData(std::move(color));
    ds.UpdateMinMaxDepth();
    // With no depth to go by, the range is left inverted, lowest at 1e27 and highest at -1e27, so
    // that the first real depth replaces both. Callers must expect this state, which differs from
    // the 0 and 0 of a new data set.
    EXPECT_EQ(ds.MinDepth(), 1e27);
    EXPECT_EQ(ds.MaxDepth(), -1e27);

    auto *lith = dynamic_cast<TLithologyList *>(ds.AddNewList("L", "", wrLithology));
    auto l = std::make_unique<TLithologyData>();
    l->Top = num(12);
    l->Base = num(30);
    lith->AddData(std::move(l));
    auto *points = dynamic_cast<TPointDataList *>(ds.AddNewList("P", "", wrPoint));
    auto p = std::make_unique<TPointData>();
    p->Depth = num(2.5);
    points->AddData(std::move(p));
    auto missing = std::make_unique<TPointData>();
    missing->Depth = num(1e27);  // a missing value never enters the range
    points->AddData(std::move(missing));
    ds.UpdateMinMaxDepth();
    // The lithology row spans 12 to 30 and the point lies at 2.5, so the minimum comes from one
    // table and the maximum from the other.
    EXPECT_EQ(ds.MinDepth(), 2.5);
    EXPECT_EQ(ds.MaxDepth(), 30.0);
}

TEST(DataModule, ClearListsKeepsHeaderButComments)
{
    TWRDataModule ds;
    ds.Name = "BH-1";
    ds.Elevation = 101.5;
    ds.Northing = 2;
    ds.Easting = 3;
    ds.Collar = 4;
    ds.TopDepth = 1;
    ds.BaseDepth = 50;
    ds.LastModified = 44000.25;
    ds.Comments = "note";
    // The row matters for the last check: a table named "A" with no rows after clearing shows that
    // a fresh one was made.
    ds.AddNewList("A", "", wrInterval)->AddData(std::make_unique<TIntervalData>());
    ds.AddNewList("B", "", wrPoint);
    ds.ClearLists();
    EXPECT_EQ(ds.Count(), 0);
    EXPECT_TRUE(ds.Comments.isEmpty());
    EXPECT_EQ(ds.Name, "BH-1");
    EXPECT_EQ(ds.Elevation, 101.5);
    EXPECT_EQ(ds.Northing, 2.0);
    EXPECT_EQ(ds.Easting, 3.0);
    EXPECT_EQ(ds.Collar, 4.0);
    EXPECT_EQ(ds.TopDepth, 1.0);
    EXPECT_EQ(ds.BaseDepth, 50.0);
    EXPECT_EQ(ds.LastModified, 44000.25);
    // The data set is usable again after clearing.
    EXPECT_EQ(ds.AddNewList("A", "", wrInterval)->Count(), 0);
}

TEST(DataModule, AppendedTablesAreOwnedAndIndexChecked)
{
    TWRDataModule ds;
    // Add takes ownership of the table and returns its position.
    EXPECT_EQ(ds.Add(std::make_unique<TFillDataList>("F", "")), 0);
    EXPECT_EQ(ds.FindDataList("f", wrFill), ds[0]);
    EXPECT_THROW(ds.Items(1), EListError);
    EXPECT_THROW(ds.Items(-1), EListError);
}

TEST(DataModule, ExtractedTableBelongsToTheCaller)
{
    TWRDataModule ds;
    ds.AddNewList("A", "", wrInterval);
    TBaseDataList *b = ds.AddNewList("B", "G", wrPoint);
    ds.AddNewList("C", "", wrFill);
    auto row = std::make_unique<TPointData>();
    row->Depth = num(2);
    b->AddData(std::move(row));

    // Extract closes the gap, so "C" moves from position 2 to 1. The pointer b stays valid for as
    // long as the returned unique_ptr holds the table.
    std::unique_ptr<TBaseDataList> taken = ds.Extract(1);
    ASSERT_EQ(taken.get(), b);
    EXPECT_EQ(ds.Count(), 2);
    EXPECT_EQ(ds.FindDataList("B", TWRDataSet{wrPoint}), nullptr);
    EXPECT_EQ(ds[1]->TableName, "C");
    // The rows went with it; the sanitizers see it freed once, here.
    EXPECT_EQ(taken->Count(), 1);
    taken.reset();

    TBaseDataList *c = ds[1];
    // The returned owner is a temporary, so the table is destroyed at the end of this statement
    // and c must not be used afterwards.
    EXPECT_EQ(ds.Extract(c).get(), c);
    TBaseDataList foreign("X", "");
    // A table that isn't in the data set gives null and is left alone, whereas a position out of
    // range throws. Since foreign lives on the stack, taking ownership of it would be fatal.
    EXPECT_EQ(ds.Extract(&foreign), nullptr);
    EXPECT_THROW(ds.Extract(1), EListError);
    EXPECT_THROW(ds.Extract(-1), EListError);
    EXPECT_EQ(ds.Count(), 1);
}

// Curves of two readings filled into a bundle of their own, as a LAS section of
// many short curves is.
void addBundle(TWRDataModule &ds, const QString &group, const QStringList &names)
{
    // An unnamed point table, needed just for its default column widths.
    const TPointDataList shape{QString(), QString()};
    auto depths = std::make_shared<const std::vector<double>>(std::vector<double>{1, 2});
    // The order is fixed: open the bundle, add curves to it, append their readings, close it. The
    // depths 1 and 2 are shared by the curves, and the row number given with a reading picks its
    // depth. Curve c holds c and c + 0.5.
    const int bundle = ds.OpenBundle(group, shape.Columns, depths, 2, int(names.size()));
    for (int c = 0; c < names.size(); ++c) {
        const int at = ds.AddOpenCurve(bundle, names.at(c));
        ds.AppendToOpenCurve(at, 0, c);
        ds.AppendToOpenCurve(at, 1, c + 0.5);
    }
    ds.CloseBundle(bundle);
}

TEST(DataModule, DeleteListsTakesThePlacesOutAtOnceAndKeepsTheRestAsTheyWere)
{
    TWRDataModule ds;
    ds.AddList("Lith", "", wrLithology);
    addBundle(ds, "Run 1", {"A0", "A1", "A2"});
    ds.AddList("Notes", "", wrInterval);
    addBundle(ds, "Run 2", {"B0", "B1"});
    addBundle(ds, "Run 3", {"C0", "c0", "C1"});
    TDataListIndex index(ds);

    // Unsorted and twice named; the whole middle bundle goes, the bundle after
    // it is numbered anew, and the twin of a name taken out is its first now.
    ds.DeleteLists({7, 5, 2, 6, 5});
    QStringList names;
    // Names are read through NameAt because ds[i] would make a table from the bundle. The star
    // marks curves that are still bundled.
    for (int i = 0; i < ds.Count(); ++i)
        names << ds.NameAt(i) + (ds.IsBundled(i) ? "*" : "");
    EXPECT_EQ(names, (QStringList{"Lith", "A0*", "A2*", "Notes", "c0*", "C1*"}));
    EXPECT_EQ(index.FindIndex("C0", wrPoint), 4);
    EXPECT_EQ(index.FindIndex("C1", wrPoint), 5);
    EXPECT_EQ(index.FindIndex("B0", wrPoint), -1);
    EXPECT_EQ(index.FindIndex("notes", wrInterval), 3);
    EXPECT_EQ(ds.GroupAt(4), "Run 3");
    EXPECT_EQ(ds.GroupAt(2), "Run 1");
    QStringList readings;
    // Position 4 is c0, the second curve of its bundle, so its readings are 1 and 1.5. Getting 0
    // and 0.5 would mean that the data of the deleted C0 was read.
    ds.ReadTable(4, [&](TBaseDataList &table) {
        table.ForEachRow([&](const TBaseData &row) {
            const auto &point = dynamic_cast<const TPointData &>(row);
            readings << QString::number(point.Depth.Value) + "|" + QString::number(point.Value.Value);
        });
    });
    EXPECT_EQ(readings, (QStringList{"1|1", "2|1.5"}));

    // Position 0 is valid and 6 is one past the end, so the whole list has to be checked before
    // the first table is removed.
    EXPECT_THROW(ds.DeleteLists({0, 6}), EListError);
    EXPECT_THROW(ds.DeleteLists({-1}), EListError);
    EXPECT_EQ(ds.Count(), 6) << "nothing taken out on an error";
    ds.DeleteLists({});
    // Removes Lith and Notes, leaving A0, A2, c0 and C1 at positions 0 to 3.
    ds.DeleteLists({0, 3});
    EXPECT_EQ(ds.NameAt(0), "A0");
    EXPECT_EQ(ds[2]->TableName, "c0") << "made from its bundle when asked";
    EXPECT_EQ(index.Find("C1", wrPoint), ds[3]);
}

TEST(DataModule, ClearRowsKeepsNamesGroupAndWidths)
{
    TWRDataModule ds;
    auto *colors = ds.AddNewList("Colors", "G", wrColorTable);
    colors->Columns = {10, 20, 30};
    colors->AddData(std::make_unique<TColorData>());
    colors->AddData(std::make_unique<TColorData>());
    // Empties the table but keeps its identity and column widths, and row positions start again at
    // 0.
    colors->ClearRows();
    EXPECT_EQ(colors->Count(), 0);
    EXPECT_EQ(colors->TableName, "Colors");
    EXPECT_EQ(colors->GroupName, "G");
    EXPECT_EQ(colors->Columns, (QList<qint32>{10, 20, 30}));
    EXPECT_EQ(colors->AddData(std::make_unique<TColorData>()), 0);
}

TEST(DataModule, MenuOrderHoldsEveryKindOnceWithFourSeparators)
{
    const std::vector<QString> expected = {
        "Edit Note", "Edit Text", "Interval Text", "Point Text", "Vertical Text", "-", "Interval Data",
        "Point Data", "Time Data", "-", "Lithology", "Percent", "Interbed", "-", "Bitmap", "Fill Bar",
        "Fracture", "Point Symbol", "Symbol", "Tadpole", "Water Levels", "Construction", "-",
        "Horizontal Line", "Orientation", "Scale Table", "Color Table"};
    std::vector<QString> names;
    // Counts how often a kind occurs in the menu, indexed by the kind itself. wrBase serves as the
    // separator mark, so its count is 4, and the loop below starts at 1 to leave it out.
    std::array<int, WRDataCount> seen{};
    for (TWRData kind : DataKindMenuOrder) {
        names.push_back(kind == wrBase ? QStringLiteral("-") : WRDataName(kind));
        ++seen[kind];
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(seen[wrBase], 4);
    for (int k = 1; k < WRDataCount; ++k)
        EXPECT_EQ(seen[size_t(k)], 1) << WRDataName(TWRData(k)).toStdString();
}

} // namespace
} // namespace wm
