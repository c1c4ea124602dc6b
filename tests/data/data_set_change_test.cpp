// A change to a data set kept whole or not at all: everything a job may do while
// it lives (header fields, tables added, rows appended, header texts edited, tables
// emptied and refilled, packed curves, names) is given back exactly, the data set
// compared whole as its data file; a committed change keeps all of it.
#include "data/data_set_change.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/packed_texts.h"
#include "data/packed_points.h"
#include "data/point_data.h"

#include "full_data_set.h"

#include <gtest/gtest.h>

#include <functional>

namespace wm {
namespace {

void addPoint(TBaseDataList &table, double depth, double value)
{
    auto row = std::make_unique<TPointData>();
    row->Depth.SetValue(depth, fkReal);
    row->Value.SetValue(value, fkReal);
    table.AddData(std::move(row));
}

// The every-kind data set with a packed curve besides.
std::unique_ptr<TWRDataModule> dataSet()
{
    std::unique_ptr<TWRDataModule> data = test::fullDataSet(QStringLiteral("/project"));
    auto *packed = dynamic_cast<TPointDataList *>(data->AddNewList(QStringLiteral("Packed"), QString(), wrPoint));
    EXPECT_TRUE(packed->BeginPacked(std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3})));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(packed->AppendPacked(i, 10.0 * i));
    data->UpdateMinMaxDepth();
    return data;
}

TBaseDataList *table(TWRDataModule &data, const QString &name, TWRData kind)
{
    TBaseDataList *found = data.FindDataList(name, TWRDataSet{kind});
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// What an import may do, all of it.
void changeEverything(TWRDataModule &data, TDataSetChange &change)
{
    data.Name = QStringLiteral("Renamed");
    data.TopDepth = -5;
    data.Comments += QStringLiteral("more<br>");
    data.LastModified = 1;
    // Rows appended to a table, a table renamed.
    TBaseDataList *points = data.FindDataLists(TWRDataSet{wrPoint}).front();
    addPoint(*points, 99, 1);
    points->TableName = QStringLiteral("Other name");
    points->Columns.append(77);
    // A table emptied and refilled, twice; a packed one emptied and refilled packed.
    TBaseDataList *packed = table(data, QStringLiteral("Packed"), wrPoint);
    change.ClearRows(*packed);
    addPoint(*packed, 5, 5);
    change.ClearRows(*packed);
    addPoint(*packed, 6, 6);
    // Header texts edited in place and added.
    auto *texts = dynamic_cast<TEditList *>(data.FindDataLists(TWRDataSet{wrText}).front());
    ASSERT_NE(texts, nullptr);
    ASSERT_GT(texts->Count(), 0);
    texts->GetData(0)->Text = QStringLiteral("changed");
    texts->AddData(std::make_unique<TEditData>(QStringLiteral("G"), QStringLiteral("F"), QStringLiteral("T"), 9));
    // Tables added, one of them emptied through the change.
    for (int i = 0; i < 200; ++i)
        addPoint(*data.AddList(QStringLiteral("New %1").arg(i), QStringLiteral("Point Data"), wrPoint), i, i);
    change.ClearRows(*table(data, QStringLiteral("New 3"), wrPoint));
    data.UpdateMinMaxDepth();
}

TEST(DataSetChange, ARollbackGivesTheDataSetBackWholeAndACommitKeepsTheChange)
{
    for (const bool byDestructor : {false, true}) {
        SCOPED_TRACE(byDestructor);
        std::unique_ptr<TWRDataModule> data = dataSet();
        const QByteArray before = DataFileBytes(*data);
        const int tables = data->Count();
        const double minDepth = data->MinDepth();
        const double maxDepth = data->MaxDepth();
        {
            TDataListIndex index(*data);
            TDataSetChange change(*data);
            changeEverything(*data, change);
            ASSERT_NE(DataFileBytes(*data), before);
            if (!byDestructor)
                change.Rollback();
        }
        EXPECT_EQ(data->Count(), tables);
        EXPECT_EQ(DataFileBytes(*data), before);
        EXPECT_EQ(data->MinDepth(), minDepth);
        EXPECT_EQ(data->MaxDepth(), maxDepth);
        // The lookup by name works on the tables given back.
        TDataListIndex again(*data);
        EXPECT_EQ(again.Find(QStringLiteral("New 3"), wrPoint), nullptr);
        EXPECT_NE(again.Find(QStringLiteral("Packed"), wrPoint), nullptr);
    }

    std::unique_ptr<TWRDataModule> data = dataSet();
    const QByteArray before = DataFileBytes(*data);
    QByteArray changed;
    {
        TDataSetChange change(*data);
        changeEverything(*data, change);
        changed = DataFileBytes(*data);
        change.Commit();
        change.Rollback(); // over: nothing happens
    }
    EXPECT_NE(changed, before);
    EXPECT_EQ(DataFileBytes(*data), changed);
    EXPECT_EQ(table(*data, QStringLiteral("Packed"), wrPoint)->Count(), 1);
}

// A packed curve an import appends to or empties, in any order, comes back packed
// when the import is given back, holding its rows: the row objects its appends
// made go.
TEST(DataSetChange, APackedCurveComesBackPacked)
{
    struct Case {
        const char *what;
        std::function<void(TDataSetChange &, TBaseDataList &)> job;
    };
    const Case cases[] = {
        {"emptied and refilled", [](TDataSetChange &change, TBaseDataList &t) {
             change.ClearRows(t);
             addPoint(t, 7, 7);
         }},
        {"appended to", [](TDataSetChange &, TBaseDataList &t) { addPoint(t, 7, 7); }},
        {"appended to, then emptied", [](TDataSetChange &change, TBaseDataList &t) {
             addPoint(t, 7, 7);
             change.ClearRows(t);
             addPoint(t, 8, 8);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TWRDataModule> data = dataSet();
        TBaseDataList *packed = table(*data, QStringLiteral("Packed"), wrPoint);
        ASSERT_TRUE(packed->IsPacked());
        {
            TDataSetChange change(*data);
            c.job(change, *packed);
            EXPECT_FALSE(packed->IsPacked());
        }
        EXPECT_TRUE(packed->IsPacked());
        QStringList rows;
        packed->ForEachRow([&rows](const TBaseData &row) {
            const auto &point = static_cast<const TPointData &>(row);
            rows << QStringLiteral("%1:%2").arg(point.Depth.Value).arg(point.Value.Value);
        });
        EXPECT_EQ(rows, (QStringList{"1:0", "2:10", "3:20"}));

        // Kept, the appends stay, and nothing is kept aside any more.
        TDataSetChange change(*data);
        c.job(change, *packed);
        change.Commit();
        EXPECT_FALSE(packed->IsPacked());
        EXPECT_EQ(packed->TakeKeptPacked(), nullptr);
    }
}

TEST(DataSetChange, TablesOfAnEmptyDataSetAndRowsOfTheJobsOwnTablesGo)
{
    TWRDataModule data;
    const QByteArray before = DataFileBytes(data);
    {
        TDataSetChange change(data);
        TBaseDataList *added = data.AddList(QStringLiteral("A"), QString(), wrPoint);
        addPoint(*added, 1, 1);
        change.ClearRows(*added);
        EXPECT_EQ(added->Count(), 0) << "a table of the job's own is simply emptied";
        addPoint(*added, 2, 2);
    }
    EXPECT_EQ(data.Count(), 0);
    EXPECT_EQ(DataFileBytes(data), before);
}

// Short curves held side by side and the packed units of them: a job that appends
// to some, empties others, adds curves that are bundled and edits the units
// leaves every untouched curve in its bundle and the units packed; given back, the
// data set is as it was, every curve in its bundle again; kept, the job's work
// stays and only what it touched was made a table of its own. A curve the job
// adds and takes out again takes no bundle the change holds with it.
TEST(DataSetChange, BundledCurvesAndPackedUnitsStayWhereTheyLie)
{
    const auto make = [] {
        auto data = std::make_unique<TWRDataModule>();
        auto depths = std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3});
        auto *units = dynamic_cast<TEditList *>(data->AddList(QString(), QString(), wrText));
        for (int i = 0; i < 300; ++i) {
            auto *curve = dynamic_cast<TPointDataList *>(
                data->AddList(QStringLiteral("C%1").arg(i), QStringLiteral("Point Data"), wrPoint));
            EXPECT_TRUE(curve->BeginPacked(depths));
            for (int row = 0; row < 3; ++row)
                EXPECT_TRUE(curve->AppendPacked(row, i + 0.5 * row));
            data->BundleLast();
            units->AppendText(QLatin1String(CurveUnitsGroup), QStringLiteral("C%1").arg(i), QStringLiteral("OHMM"), i);
        }
        data->UpdateMinMaxDepth();
        return data;
    };
    const auto job = [](TWRDataModule &data, TDataSetChange &change) {
        addPoint(*data.Items(5), 9, 9);
        TBaseDataList *emptied = data.Items(7);
        change.ClearRows(*emptied);
        addPoint(*emptied, 4, 4);
        data.Items(9)->TableName = QStringLiteral("Renamed");
        for (int i = 0; i < 3; ++i) {
            auto *curve = dynamic_cast<TPointDataList *>(
                data.AddList(QStringLiteral("New %1").arg(i), QStringLiteral("Point Data"), wrPoint));
            ASSERT_TRUE(curve->BeginPacked(std::make_shared<std::vector<double>>(std::vector<double>{5})));
            ASSERT_TRUE(curve->AppendPacked(0, 1));
            data.BundleLast();
        }
        auto *units = dynamic_cast<TEditList *>(data.Items(0));
        ASSERT_NE(units->PackedTexts(), nullptr);
        units->PackedTexts()->SetText(2, QStringLiteral("API"));
        units->AppendText(QLatin1String(CurveUnitsGroup), QStringLiteral("New 0"), QStringLiteral("M"), 300);
        // A curve it added taken out again: its bundle goes, the bundles held stay.
        data.DeleteLists({data.Count() - 1});
        data.UpdateMinMaxDepth();
    };
    const auto bundled = [](const TWRDataModule &data) {
        int count = 0;
        for (int i = 0; i < data.Count(); ++i)
            count += data.IsBundled(i) ? 1 : 0;
        return count;
    };
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "given back");
        std::unique_ptr<TWRDataModule> data = make();
        const QByteArray before = DataFileBytes(*data);
        QByteArray changed;
        {
            TDataListIndex index(*data);
            TDataSetChange change(*data);
            EXPECT_EQ(bundled(*data), 300);
            job(*data, change);
            EXPECT_EQ(bundled(*data), 297 + 2);
            changed = DataFileBytes(*data);
            ASSERT_NE(changed, before);
            if (keep)
                change.Commit();
        }
        EXPECT_EQ(DataFileBytes(*data), keep ? changed : before);
        EXPECT_EQ(bundled(*data), keep ? 299 : 300);
        EXPECT_EQ(data->Count(), keep ? 303 : 301);
        EXPECT_NE(dynamic_cast<TEditList *>(data->Items(0))->PackedTexts(), nullptr);
        TDataListIndex again(*data);
        EXPECT_EQ(again.FindIndex(QStringLiteral("Renamed"), wrPoint), keep ? 9 : -1);
        EXPECT_EQ(again.FindIndex(QStringLiteral("C8"), wrPoint), keep ? -1 : 9);
    }
}

} // namespace
} // namespace wm
