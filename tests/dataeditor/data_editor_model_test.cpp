#include "data/data_fields.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/packed_points.h"
#include "data/point_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/grid_loaders.h"
#include "dataeditor/grid_row_tools.h"
#include "foundation/dn_records.h"
#include "foundation/dna.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "data_set_cells.h"
#include "full_data_set.h"
#include "test_feedback.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <variant>

namespace wm {
namespace {

using test::addRow;
using test::us;

// The entries of a header-text table by group, in their order within the group.
QStringList entries(const TBaseDataList &table)
{
    std::map<QString, QStringList> byGroup;
    std::vector<const TEditData *> rows;
    for (const auto &row : table.Rows())
        rows.push_back(static_cast<const TEditData *>(row.get()));
    std::stable_sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return a->Order < b->Order; });
    for (const TEditData *e : rows)
        byGroup[e->Group] << e->FieldName + QLatin1Char('=') + e->Text;
    QStringList all;
    for (const auto &[group, list] : byGroup)
        all << group + QStringLiteral(": ") + list.join(QStringLiteral(", "));
    return all;
}

class DataEditorModelTest : public ::testing::Test {
protected:
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    QTemporaryDir dir;
    TDataEditorModel editor;

    void SetUp() override
    {
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override { FreeStatusWindow(); }

    void show(std::unique_ptr<TWRDataModule> data)
    {
        editor.WrData = std::move(data);
        editor.LoadEditor(NoJobFeedback());
    }
    QStringList captions() const
    {
        QStringList list;
        for (int i = 0; i < editor.PageCount(); ++i)
            list << editor.Page(i).Caption;
        return list;
    }
    TBaseGridModel &page(const QString &caption, TWRData kind)
    {
        const int index = editor.FindDataPage(caption, kind);
        EXPECT_GE(index, 0) << caption.toStdString();
        return editor.Grid(index);
    }
};

// ---- Round trip ----

TEST_F(DataEditorModelTest, EveryKindComesBackFromItsPages)
{
    auto original = test::fullDataSet(dir.path() + QLatin1Char('/'));
    // Loading rewrites group names and widens width lists in the data set itself:
    // the comparison is with the set as the pages were made from it.
    TWRDataModule *shown = original.get();
    editor.WrData = std::move(original);
    editor.LoadEditor(NoJobFeedback());
    EXPECT_FALSE(editor.Modified());

    struct TTable {
        TWRData Kind;
        QString Name, Group;
        QList<qint32> Widths;
        QStringList Rows;
    };
    auto describe = [](const TWRDataModule &set) {
        std::vector<TTable> tables;
        for (int i = 0; i < set.Count(); ++i) {
            const TBaseDataList &t = *set[i];
            TTable d{t.TableType(), t.TableName, t.GroupName, t.Columns, {}};
            if (EditKinds.Contains(t.TableType()))
                d.Rows = entries(t);
            else
                for (const auto &row : t.Rows())
                    d.Rows << test::RowText(*row);
            if (auto *pct = dynamic_cast<const TPercentDataList *>(&t))
                d.Rows << pct->Fields.join(QLatin1Char(','));
            tables.push_back(d);
        }
        return tables;
    };
    const std::vector<TTable> before = describe(*shown);
    const double modifiedBefore = shown->LastModified;
    auto keep = std::move(editor.WrData);  // keeps the old set alive for the comparison
    editor.WrData = std::make_unique<TWRDataModule>();
    editor.WrData->Comments = keep->Comments;
    editor.SaveEditor(NoJobFeedback());
    const TWRDataModule &back = *editor.WrData;
    const std::vector<TTable> after = describe(back);

    EXPECT_EQ(back.Comments, keep->Comments);
    EXPECT_DOUBLE_EQ(back.Easting, keep->Easting);
    EXPECT_DOUBLE_EQ(back.Northing, keep->Northing);
    EXPECT_DOUBLE_EQ(back.Elevation, keep->Elevation);
    EXPECT_DOUBLE_EQ(back.Collar, keep->Collar);
    EXPECT_DOUBLE_EQ(back.BaseDepth, keep->BaseDepth);
    EXPECT_GT(back.LastModified, modifiedBefore);

    // The tables in page order: the header texts gather into one table per kind,
    // the rest keep their order.
    ASSERT_EQ(after.size(), before.size());
    for (const TTable &b : before) {
        const auto found = std::find_if(after.begin(), after.end(), [&](const TTable &a) {
            return a.Kind == b.Kind && a.Name == b.Name;
        });
        ASSERT_NE(found, after.end()) << b.Name.toStdString();
        const TTable &a = *found;
        SCOPED_TRACE(WRDataName(b.Kind).toStdString() + " " + b.Name.toStdString());
        EXPECT_EQ(a.Group, b.Group);
        QList<qint32> widths = b.Widths;
        if (b.Kind == wrWaterLevel || b.Kind == wrPtSymbol) {
            // Saved with five widths, the extra ones the grid's default.
            EXPECT_EQ(widths.size(), b.Kind == wrWaterLevel ? 4 : 3);
            while (widths.size() < 5)
                widths << 80;
        }
        if (!EditKinds.Contains(b.Kind)) {
            EXPECT_EQ(a.Widths, widths);
        }
        QStringList rows = b.Rows;
        for (QString &row : rows)
            row.replace(QStringLiteral("below"), QStringLiteral("empty"));  // a below-detection cell comes back empty
        EXPECT_EQ(a.Rows, rows);
    }
}

// ---- Curves and their rows ----

// A row inserted into a page of curves belongs to the curve it was typed into:
// the save gives that curve the row and no other curve any, and an inserted row
// left empty adds nothing, so the data file grows by that one line. On a page of
// many short curves (held side by side) and on one of a few long ones.
TEST_F(DataEditorModelTest, ARowInsertedIntoAPageOfCurvesBelongsToTheCurveItWasTypedInto)
{
    const struct {
        const char *Name;
        int Curves;
        int Rows;
    } shapes[] = {{"short curves", 300, 3}, {"long curves", 7, 150}};
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.Name);
        editor.ClearEditor(true);
        auto data = std::make_unique<TWRDataModule>();
        auto depths = std::make_shared<std::vector<double>>();
        for (int r = 0; r < shape.Rows; ++r)
            depths->push_back(1.0 + 0.5 * r);
        for (int c = 0; c < shape.Curves; ++c) {
            auto *curve = dynamic_cast<TPointDataList *>(data->AddNewList(QStringLiteral("C%1").arg(c), "Logs", wrPoint));
            ASSERT_TRUE(curve && curve->BeginPacked(depths));
            for (int r = 0; r < shape.Rows; ++r)
                ASSERT_TRUE(curve->AppendPacked(r, c + r * 0.25));
        }
        show(std::move(data));
        const QByteArray before = DataFileBytes(*editor.WrData);
        TBaseGridModel &grid = page(QStringLiteral("Logs"), wrPoint);
        // Before the fourth data row (2.5 m): one row typed into curve C4, one left empty.
        ASSERT_EQ(InsertRows(grid, 4, 2), 4);
        grid.SetCells(0, 4, QStringLiteral("2.25"));
        grid.SetCells(5, 4, QStringLiteral("7.5"));
        editor.SaveEditor(NoJobFeedback());

        const TWRDataModule &saved = *editor.WrData;
        ASSERT_EQ(saved.Count(), shape.Curves);
        for (int t = 0; t < saved.Count(); ++t)
            EXPECT_EQ(saved.RowsAt(t), shape.Rows + (saved.NameAt(t) == QLatin1String("C4") ? 1 : 0)) << t;
        if (shape.Curves > 64) {
            EXPECT_TRUE(saved.IsBundled(0)) << "the short curves are held side by side";
        }
        const QByteArray after = DataFileBytes(saved);
        EXPECT_EQ(after.count('\n'), before.count('\n') + 1);
        EXPECT_TRUE(after.contains("2.25\t7.5\r\n"));
    }
}

// A data file opened on the editor's pages and saved gives back its bytes: a
// curve's row without a value (a null) stays a row of that curve, whether the
// curve is held packed or as rows, and curves at different depths share a page
// without either taking a row of the other's. A cell typed into makes a reading;
// a null's cell cleared (or left as it is) stays the curve's null.
TEST_F(DataEditorModelTest, ACurvesNullsComeBackFromItsPageAndOtherCurvesDepthsDoNot)
{
    const auto packed = [](TWRDataModule &set, const char *name, const std::vector<std::pair<double, double>> &rows) {
        auto depths = std::make_shared<std::vector<double>>();
        for (const auto &row : rows)
            depths->push_back(row.first);
        auto *curve = dynamic_cast<TPointDataList *>(set.AddNewList(QString::fromLatin1(name), "Logs", wrPoint));
        ASSERT_TRUE(curve && curve->BeginPacked(depths));
        for (size_t r = 0; r < rows.size(); ++r)
            ASSERT_TRUE(curve->AppendPacked(qint32(r), rows[r].second));
    };
    const auto rowsOf = [](TWRDataModule &set, const char *name, const QStringList &rows) {
        TBaseDataList *curve = set.AddNewList(QString::fromLatin1(name), "Logs", wrPoint);
        for (const QString &row : rows) {
            auto &point = addRow<TPointData>(curve);
            point.Depth = us(row.section(QLatin1Char('='), 0, 0));
            point.Value = us(row.section(QLatin1Char('='), 1));
        }
    };
    // The data file's tables, its header (the time of the save) left out.
    const auto tables = [](const QByteArray &bytes) {
        return bytes.mid(bytes.indexOf("\t<point>")).toStdString();
    };
    constexpr double kNull = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *Name;
        std::function<void(TWRDataModule &)> Make;
    } cases[] = {
        {"a packed curve's null", [&](TWRDataModule &set) { packed(set, "A", {{1.0, 10}, {1.1, kNull}, {1.2, 12}}); }},
        {"a packed curve's leading and last nulls",
         [&](TWRDataModule &set) { packed(set, "A", {{1.0, kNull}, {1.1, 11}, {1.2, kNull}}); }},
        {"a curve of rows with a null",
         [&](TWRDataModule &set) { rowsOf(set, "A", {"1.0=10", "1.1=", "1.2=12.5"}); }},
        {"curves at different steps",
         [&](TWRDataModule &set) {
             packed(set, "A", {{1.0, 10}, {1.1, 11}, {1.2, kNull}, {1.3, 13}});
             packed(set, "B", {{1.05, 1}, {1.25, kNull}, {1.45, 3}});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TWRDataModule made;
        c.Make(made);
        const QString file = dir.filePath(QStringLiteral("nulls.ldat8"));
        test::WriteBytes(file, DataFileBytes(made));
        std::unique_ptr<TWRDataModule> read;
        ASSERT_TRUE(LoadDataFile(file, read));
        const QByteArray before = DataFileBytes(*read);
        ASSERT_EQ(before, DataFileBytes(made)) << "the data file reads back as written";
        editor.ClearEditor(true);
        show(std::move(read));
        const std::string tablesBefore = tables(before);
        editor.SaveEditor(NoJobFeedback());
        EXPECT_EQ(tables(DataFileBytes(*editor.WrData)), tablesBefore);
        // Written to again: a null's cell cleared stays its null, a value typed
        // into it is a reading.
        TBaseGridModel &grid = page(QStringLiteral("Logs"), wrPoint);
        for (int r = 1; r < grid.RowCount(); ++r) {
            if (grid.CellIsEmptyRow(1, r))
                grid.SetEditText(1, r, QString());
        }
        editor.SaveEditor(NoJobFeedback());
        EXPECT_EQ(tables(DataFileBytes(*editor.WrData)), tablesBefore);
    }
    // A value typed into a null's cell makes it a reading; cleared again it is
    // the curve's null again.
    TBaseGridModel &grid = page(QStringLiteral("Logs"), wrPoint);
    int null = 1;
    while (null < grid.RowCount() && !grid.CellIsEmptyRow(1, null))
        ++null;
    ASSERT_LT(null, grid.RowCount());
    grid.SetEditText(1, null, QStringLiteral("12"));
    EXPECT_FALSE(grid.CellIsEmptyRow(1, null));
    editor.SaveEditor(NoJobFeedback());
    EXPECT_EQ(editor.WrData->RowsAt(0), 4);
    grid.SetEditText(1, null, QString());
    EXPECT_TRUE(grid.CellIsEmptyRow(1, null));
    editor.SaveEditor(NoJobFeedback());
    EXPECT_EQ(editor.WrData->RowsAt(0), 4);
}

// ---- Single-table rules ----

struct TSingleCase {
    const char *Name;
    TWRData Kind;
    QStringList Titles;  // the page's titles; empty: the kind's own
    std::vector<QStringList> Cells;
    QString Expected;  // the saved table: name, widths count, rows
};

class SingleTableRules : public DataEditorModelTest, public ::testing::WithParamInterface<TSingleCase> {};

QString savedTable(const TWRDataModule &set)
{
    if (set.Count() != 1)
        return QStringLiteral("%1 tables").arg(set.Count());
    const TBaseDataList &t = *set[0];
    QStringList rows;
    for (const auto &row : t.Rows())
        rows << test::RowText(*row);
    QString names;
    if (auto *pct = dynamic_cast<const TPercentDataList *>(&t))
        names = QStringLiteral(" [") + pct->Fields.join(QLatin1Char(',')) + QLatin1Char(']');
    return t.TableName + names + QStringLiteral(" {") + rows.join(QStringLiteral("; ")) + QLatin1Char('}');
}

TEST_P(SingleTableRules, SaveAsTheKindSays)
{
    const TSingleCase &c = GetParam();
    TBaseGridModel &grid = editor.AddNewSheet(QStringLiteral("Page"), c.Kind);
    NewLoader(c.Kind)->InitializeGrid(grid);
    grid.SetRowCount(int(c.Cells.size()) + 1);
    if (!c.Titles.isEmpty()) {
        grid.SetColCount(int(c.Titles.size()));
        for (int col = 0; col < c.Titles.size(); ++col)
            grid.SetCells(col, 0, c.Titles[col]);
    }
    for (size_t r = 0; r < c.Cells.size(); ++r)
        for (int col = 0; col < c.Cells[r].size(); ++col)
            grid.SetCells(col, int(r) + 1, c.Cells[r][col]);
    editor.SaveEditor(NoJobFeedback());
    EXPECT_EQ(savedTable(*editor.WrData), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    DataEditor, SingleTableRules,
    ::testing::Values(
        TSingleCase{"LithologyRowWithOnlyABaseIsDropped", wrLithology, {},
                    {{"", "5"}, {"1", "2", "Sand"}},
                    "Page {1/-1|2/-1|Sand|||}"},
        TSingleCase{"BitmapWithEmptyHeaderSavesMinusOne", wrBitmap, {},
                    {{"1", "2", "", "7", "a.png"}},
                    "Page {1/-1|2/-1|-1|7|a.png}"},
        TSingleCase{"PercentSavesTheNamedColumns", wrPercentage, {"Top", "Base", "Sand", "Silt"},
                    {{"0", "1", "40", "60"}, {"1", "2", "", "1.50"}},
                    "Page [Sand,Silt] {0/-1|1/-1|40/-1|60/-1; 1/-1|2/-1|empty|1.5/2}"},
        TSingleCase{"FillBarSavesUnderItsValueTitle", wrFill, {"Top", "Base", "Gravel"},
                    {{"0", "1", " Clay "}, {"", "", "Loose"}},
                    "Gravel {0/-1|1/-1|Clay}"},
        TSingleCase{"InterbedKeptWithADepthWhateverElseItHolds", wrInterbed, {},
                    {{"1", "", "", "N 5/"}, {"", "", "", "N 6/"}, {"2", "3", "  Shale ", ""}, {"4", "5", "", ""}},
                    "Page {1/-1|empty||N 5/; 2/-1|3/-1|Shale|; 4/-1|5/-1||}"},
        TSingleCase{"ColorTableReadsItsColoursClean", wrColorTable, {},
                    {{"0", "10", "16,777,215"}, {"1", "2", "red"}},
                    "Page {0/-1|10/-1|16777215; 1/-1|2/-1|0}"},
        TSingleCase{"OrientationRowWithItsDepthAloneIsKept", wrOrientation, {},
                    {{"1", "", ""}, {"", "", ""}, {"2", "40", "5"}},
                    "Page {1/-1|empty|empty; 2/-1|40/-1|5/-1}"},
        TSingleCase{"TadpoleColourThatIsNoNumberIsZero", wrTadpole, {},
                    {{"1", "10", "20", "blue", "3"}},
                    "Page {1/-1|10/-1|20/-1|0|3/-1}"}),
    [](const auto &info) { return std::string(info.param.Name); });

// ---- Curves read from a data file ----

// The data set the pages give back with each curve as rows made cell by cell,
// the road every curve of typed cells took before: what the packed save must
// write byte for byte.
std::unique_ptr<TWRDataModule> curvesAsRows(const TDataEditorModel &editor)
{
    auto rows = std::make_unique<TWRDataModule>();
    const TWRDataModule &saved = *editor.WrData;
    rows->Name = saved.Name;
    rows->LastModified = saved.LastModified;
    rows->TopDepth = saved.TopDepth;
    rows->BaseDepth = saved.BaseDepth;
    TLoadPoint loader;
    for (int i = 0; i < editor.PageCount(); ++i) {
        const TBaseGridModel &grid = editor.Grid(i);
        for (int c = 1; c < grid.ColCount(); ++c) {
            TBaseDataList &curve = *rows->AddNewList(grid.CellRef(c, 0), editor.Page(i).Caption, wrPoint);
            TLoadBase::EnsureColumnWidths(curve, 2);
            curve.Columns[0] = grid.ColWidths(0);
            curve.Columns[1] = grid.ColWidths(c);
            for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r) {
                std::unique_ptr<TBaseData> row = loader.RowFromCells(grid, r, c);
                if (row && !row->IsEmptyRow())
                    curve.AddData(std::move(row));
            }
        }
    }
    return rows;
}

// Two curves over one depth column read from a data file with cells of fixed
// decimals, grouped, and kept whole (a text, 17 digits, an exponent, a negative
// zero): the pages show each cell as its row would, the editor's save gives
// every curve back packed and writes the bytes its rows would, and an edit of a
// cell changes that cell's line alone, the curves staying packed.
TEST_F(DataEditorModelTest, CurvesReadFromAFileComeBackPackedWithTheBytesTheirRowsWrite)
{
    const QByteArray depths[] = {"1000.5", "1,001.25", "1002", "1003", "1,004.", "1005.10"};
    const QByteArray a[] = {"12.50", "N/A", "", "7", "-0.0", "1834.44"};
    const QByteArray b[] = {"3,599.", "0.1", "-1,234.5", "12345678901234567", "1.5E-7", "-2"};
    QByteArray file = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData><version>1</version>";
    for (const auto *values : {a, b}) {
        file += QByteArray("<point><name>") + (values == a ? "A" : "B") + "</name><group>G</group><rowData><![CDATA[";
        for (int r = 0; r < 6; ++r)
            file += depths[r] + '\t' + values[r] + "\r\n";
        file += "]]></rowData></point>";
    }
    file += "</WelmoraData>\r\n";
    const QString path = dir.filePath(QStringLiteral("curves.ldat8"));
    test::WriteBytes(path, file);

    for (const char *name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        test::ScopedLocale locale{QString::fromLatin1(name)};
        std::unique_ptr<TWRDataModule> packed;
        std::unique_ptr<TWRDataModule> unpacked;
        ASSERT_TRUE(LoadDataFile(path, packed));
        ASSERT_TRUE(LoadDataFile(path, unpacked));
        ASSERT_TRUE(packed->Items(0)->IsPacked());
        for (int i = 0; i < unpacked->Count(); ++i)
            unpacked->Items(i)->Rows();
        TDataEditorModel fromRows;
        fromRows.WrData = std::move(unpacked);
        fromRows.LoadEditor(NoJobFeedback());
        show(std::move(packed));
        const TBaseGridModel &shown = editor.Grid(0);
        ASSERT_EQ(shown.ColCount(), 3);
        for (int r = 0; r < shown.RowCount(); ++r)
            for (int c = 0; c < shown.ColCount(); ++c)
                EXPECT_EQ(shown.CellRef(c, r), fromRows.Grid(0).CellRef(c, r)) << c << "," << r;

        editor.SaveEditor(NoJobFeedback());
        for (int i = 0; i < editor.WrData->Count(); ++i)
            EXPECT_TRUE(editor.WrData->Items(i)->IsPacked()) << i;
        const QByteArray saved = DataFileBytes(*editor.WrData);
        EXPECT_EQ(saved, DataFileBytes(*curvesAsRows(editor)));

        editor.Grid(0).SetEditText(1, 2, QString::fromLatin1(name) == QLatin1String("de_DE") ? "42,125" : "42.125");
        editor.SaveEditor(NoJobFeedback());
        for (int i = 0; i < editor.WrData->Count(); ++i)
            EXPECT_TRUE(editor.WrData->Items(i)->IsPacked()) << i;
        const QByteArray edited = DataFileBytes(*editor.WrData);
        EXPECT_EQ(edited, DataFileBytes(*curvesAsRows(editor)));
        const QList<QByteArray> before = saved.split('\n');
        const QList<QByteArray> after = edited.split('\n');
        ASSERT_EQ(before.size(), after.size());
        QList<QByteArray> changed;
        for (qsizetype l = 0; l < after.size(); ++l)
            if (after[l] != before[l] && !after[l].contains("<modified>"))
                changed << before[l] + " -> " + after[l];
        EXPECT_EQ(changed, QList<QByteArray>({"1,001.25\tN/A\r -> 1,001.25\t42.125\r"}));
        editor.ClearEditor(true);
    }
}

TEST_F(DataEditorModelTest, BitmapHeaderSavedAsMinusOneShowsMinusOne)
{
    auto data = std::make_unique<TWRDataModule>();
    auto *pics = data->AddNewList("Pics", "", wrBitmap);
    auto &row = addRow<TBitmapData>(pics);
    row.Top = us("1");
    row.HeaderPixels = -1;
    show(std::move(data));
    EXPECT_EQ(page("Pics", wrBitmap).Cells(2, 1), "-1");
}

TEST_F(DataEditorModelTest, PageLayoutsOfTheSingleKinds)
{
    TBaseGridModel &fresh = editor.AddNewSheet("P", wrPercentage);
    NewLoader(wrPercentage)->InitializeGrid(fresh);
    QStringList titles;
    for (int c = 0; c < fresh.ColCount(); ++c)
        titles << fresh.Cells(c, 0);
    EXPECT_EQ(titles, (QStringList{"Top", "Base", "Limestone", "Shale", "Sandstone"}));

    // A short percent row fills the first names; the lithology's Munsell column
    // opens at the default width; at least ten rows, else rows plus spares.
    auto data = std::make_unique<TWRDataModule>();
    auto *pct = dynamic_cast<TPercentDataList *>(data->AddNewList("Grain", "", wrPercentage));
    pct->AddCol("A");
    pct->AddCol("B");
    pct->AddCol("C");
    auto row = std::make_unique<TPercentData>(1);
    row->Values.Values[0] = us("5");
    pct->AddData(std::move(row));
    auto *lith = data->AddNewList("Lith", "", wrLithology);
    lith->Columns = {11, 12, 13, 14, 15, 16};
    for (int i = 0; i < 12; ++i)
        addRow<TLithologyData>(lith).Top = us(QString::number(i));
    show(std::move(data));
    TBaseGridModel &grain = page("Grain", wrPercentage);
    EXPECT_EQ(grain.ColCount(), 5);
    EXPECT_EQ(grain.Cells(2, 1), "5");
    EXPECT_EQ(grain.Cells(3, 1), "");
    EXPECT_EQ(grain.Cells(4, 0), "C");
    EXPECT_EQ(grain.RowCount(), 10);
    TBaseGridModel &layers = page("Lith", wrLithology);
    EXPECT_EQ(layers.ColWidths(4), 15);
    EXPECT_EQ(layers.ColWidths(5), 80);
    EXPECT_EQ(layers.RowCount(), 12 + 5);
    EXPECT_EQ(layers.GetColTypes(5), ctMunsell);
}

// ---- Page naming ----

TEST_F(DataEditorModelTest, GroupNamesOfGroupedTables)
{
    auto data = std::make_unique<TWRDataModule>();
    auto *a = data->AddNewList("A", "", wrPoint);
    auto *b = data->AddNewList("B", "", wrPoint);
    data->AddNewList("C", "Default", wrPoint);
    data->AddNewList("D", "default", wrPoint);
    data->AddNewList("E", "Logs", wrPoint);
    data->AddNewList("F", "LOGS", wrPoint);
    data->AddNewList("Logs", "", wrLithology);
    data->AddNewList("Logs2", "Logs", wrInterval);
    auto *timed = data->AddNewList("T", "", wrTmInterval);
    TWRDataModule *set = data.get();
    show(std::move(data));

    EXPECT_EQ(captions(), (QStringList{"Point Data  1", "Point Data  2", "Point Data", "Logs", "Logs", "Logs",
                                       "Time Data  1"}));
    EXPECT_EQ(a->GroupName, "Point Data  1");
    EXPECT_EQ(b->GroupName, "Point Data  2");
    EXPECT_EQ(timed->GroupName, "Time Data  1");
    EXPECT_EQ(set->FindDataList("C", TWRDataSet{wrPoint})->GroupName, "Point Data");
    EXPECT_EQ(page("Logs", wrPoint).ColCount(), 3);  // Depth, E, F
    EXPECT_NE(editor.FindDataPage("logs", wrLithology), editor.FindDataPage("logs", wrPoint));

    QStringList groups, columns;
    editor.GetGroupList(wrPoint, &groups, &columns);
    EXPECT_EQ(groups, (QStringList{"Point Data  1", "Point Data  2", "Point Data", "Logs"}));
    EXPECT_EQ(columns, (QStringList{"A", "B", "C", "D", "E", "F"}));
}

// A view shown on a page lays its columns out at every reset: a load resets each
// page once, however many tables it shows, or a page of many curves would be
// laid out again for every curve.
TEST_F(DataEditorModelTest, ALoadResetsEachPageOnceWhateverItsTables)
{
    auto data = std::make_unique<TWRDataModule>();
    for (const char *name : {"A", "B", "C", "D", "E"})
        data->AddNewList(name, "Logs", wrPoint);
    data->AddNewList("Lith", "", wrLithology);
    data->AddNewList("Top", "Zones", wrInterval);
    data->AddNewList("Base", "Zones", wrInterval);
    std::vector<std::unique_ptr<QSignalSpy>> resets;
    editor.OnPageAdded = [&](int index) {
        resets.push_back(std::make_unique<QSignalSpy>(&editor.Grid(index), &QAbstractItemModel::modelReset));
    };
    show(std::move(data));
    ASSERT_EQ(captions(), (QStringList{"Logs", "Lith", "Zones"}));
    for (size_t i = 0; i < resets.size(); ++i)
        EXPECT_EQ(resets[i]->count(), 1) << captions()[qsizetype(i)].toStdString();
    EXPECT_EQ(page("Logs", wrPoint).ColCount(), 6);
}

TEST_F(DataEditorModelTest, HeaderPageIsNoDataPageEvenByName)
{
    auto data = std::make_unique<TWRDataModule>();
    addRow<TLithologyData>(data->AddNewList("BH Info", "", wrLithology)).Top = us("1");
    show(std::move(data));
    editor.SaveEditor(NoJobFeedback());
    ASSERT_EQ(editor.WrData->Count(), 1);
    EXPECT_EQ(editor.WrData->Items(0)->TableName, "BH Info");
    EXPECT_EQ(editor.WrData->Items(0)->Count(), 1);
}

// ---- Data source and caption ----

TEST_F(DataEditorModelTest, DataSourceCaptionAndFileName)
{
    EXPECT_EQ(editor.Caption(), "Data - untitled");
    EXPECT_EQ(editor.DataSource(), "");
    EXPECT_EQ(editor.GetFilename(), "");

    const QString dat = dir.filePath("BH-1.dat");
    editor.SetDataSource(dat);
    EXPECT_EQ(editor.SourceText(), dir.filePath("BH-1.ldat8"));
    EXPECT_EQ(editor.Caption(), "Data - BH-1");
    EXPECT_EQ(editor.GetSourceKind(), 2);
    QFile file(dir.filePath("BH-1.ldat8"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(editor.GetSourceKind(), 0);
    EXPECT_EQ(editor.GetFilename(), dir.filePath("BH-1.ldat8"));

    editor.SetDataSource(dir.path() + "$BH7");
    EXPECT_EQ(editor.Caption(), "Data - BH7");
    EXPECT_EQ(editor.GetSourceKind(), 1);
    EXPECT_EQ(editor.GetFilename(), dir.filePath("BH7.ldat8"));

    editor.SetDataSource("/x/a.b.c");
    EXPECT_EQ(editor.SourceText(), "/x/a.b.ldat8");
    EXPECT_EQ(editor.Caption(), "Data - a");
}

TEST_F(DataEditorModelTest, HeaderEditMarksTheHeaderUntilModifiedIsCleared)
{
    int told = 0;
    editor.OnModifiedChanged = [&] { ++told; };
    editor.EditHeaderField(hfEasting, 12.5);
    EXPECT_TRUE(editor.Modified());
    EXPECT_TRUE(editor.BhInfoModified());
    EXPECT_EQ(editor.HeaderField(hfEasting), 12.5);
    editor.SetModified(false);
    EXPECT_FALSE(editor.BhInfoModified());
    // A grid change marks the page but not the header.
    TBaseGridModel &grid = editor.AddNewSheet("P", wrLithology);
    EXPECT_TRUE(editor.Modified());
    EXPECT_FALSE(editor.BhInfoModified());
    grid.SetModified(false);
    EXPECT_TRUE(editor.Modified());  // clearing a grid marks the page as well
    EXPECT_GE(told, 3);
}

TEST_F(DataEditorModelTest, ClearEditorAndTemplate)
{
    DNA->StartDepth = 3;
    DNA->EndDepth = 33;
    show(test::fullDataSet(dir.path() + QLatin1Char('/')));
    editor.SetDataSource(dir.filePath("a.ldat8"));
    auto templ = editor.BuildTemplateDataSet(nullptr);
    EXPECT_EQ(templ->TopDepth, 3);
    EXPECT_EQ(templ->BaseDepth, 33);
    int rows = 0;
    for (int i = 0; i < templ->Count(); ++i)
        rows += EditKinds.Contains(templ->Items(i)->TableType()) ? 0 : templ->Items(i)->Count();
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(templ->FindDataList("Lith", TWRDataSet{wrLithology})->Columns.size(), 5);

    editor.RemoveDataPages(wrPoint);
    EXPECT_EQ(editor.FindDataPage("Logs", wrPoint), -1);
    editor.ClearEditor(false);
    EXPECT_EQ(editor.PageCount(), 0);
    EXPECT_EQ(editor.HeaderField(hfStartDepth), 3);
    EXPECT_EQ(editor.HeaderField(hfEasting), 0);
    EXPECT_NE(editor.WrData, nullptr);
    editor.ClearEditor(true);
    EXPECT_EQ(editor.WrData, nullptr);
    EXPECT_EQ(editor.Caption(), "Data - untitled");
    EXPECT_EQ(editor.LastModifiedText(), "Last Modified: ");
    EXPECT_FALSE(editor.Modified());
}

// ---- Real size, progress and cancel ----

// Cancels once the job has reported the given number of steps.
class CancelAfter final : public IJobFeedback {
public:
    explicit CancelAfter(int steps) : fSteps(steps) {}
    void Progress(int, int) override {}
    void Step(const QString &text) override { Lines << text; }
    bool Cancelled() override { return Lines.size() >= fSteps; }
    QStringList Lines;

private:
    int fSteps;
};

std::unique_ptr<TWRDataModule> bigBorehole(int rows)
{
    auto data = std::make_unique<TWRDataModule>();
    for (const char *name : {"Gamma", "Density"}) {
        auto *curve = data->AddNewList(name, "Logs", wrPoint);
        curve->SetCapacity(rows);
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_unique<TPointData>();
            row->Depth.SetValue(i * 0.01, fkReal);
            row->Depth.Decimals = 2;
            row->Value.SetValue(i % 97, fkReal);
            curve->AddData(std::move(row));
        }
    }
    return data;
}

TEST_F(DataEditorModelTest, CancelledLoadLeavesNoPagesAndCancelledSaveKeepsTheData)
{
    editor.WrData = bigBorehole(100000);
    CancelAfter halfway(1);
    try {
        editor.LoadEditor(halfway);
        FAIL() << "no abort";
    } catch (const EZaruroAbort &e) {
        EXPECT_EQ(e.Message(), "Operation aborted");
    }
    EXPECT_EQ(editor.PageCount(), 0);

    editor.LoadEditor(NoJobFeedback());
    ASSERT_EQ(editor.PageCount(), 1);
    TBaseGridModel &logs = editor.Grid(0);
    EXPECT_EQ(logs.ColCount(), 3);  // both tables side by side
    EXPECT_EQ(logs.Cells(1, 0), "Gamma");
    EXPECT_EQ(logs.Cells(2, 0), "Density");
    EXPECT_EQ(logs.Cells(0, 100000), "999.99");
    EXPECT_EQ(logs.Cells(2, 100000), QString::number(99999 % 97));
    EXPECT_GE(logs.RowCount(), 100001);

    // The save lets the old data set go before it builds the new one, so a
    // cancelled save leaves none; the pages, the comments and the time of last
    // change stay, and the next save builds the data set whole from them.
    editor.WrData->Comments = QStringLiteral("Logged by <b>Ann</b>");
    editor.WrData->LastModified = 45000.5;
    const QString lastModified = editor.LastModifiedText();
    EXPECT_NE(lastModified, "Last Modified: ");
    CancelAfter cancelSave(1);
    EXPECT_THROW(editor.SaveEditor(cancelSave), EZaruroAbort);
    EXPECT_EQ(editor.WrData, nullptr);
    EXPECT_EQ(editor.Comments(), "Logged by <b>Ann</b>");
    EXPECT_EQ(editor.LastModifiedText(), lastModified);
    EXPECT_EQ(logs.Cells(2, 100000), QString::number(99999 % 97));
    editor.SetComments(QStringLiteral("Logged by Ann"));
    editor.SaveEditor(NoJobFeedback());
    EXPECT_EQ(editor.WrData->Items(0)->Count(), 100000);
    EXPECT_EQ(editor.WrData->Comments, "Logged by Ann");
}

TEST_F(DataEditorModelTest, ALongTableMovesTheGaugeWithinItsShareAndStopsInsideAtACancel)
{
    editor.WrData = bigBorehole(100000);
    const auto fractions = [](const test::TTestFeedback &feedback) {
        std::vector<double> out;
        for (const auto &[done, total] : feedback.Reports)
            out.push_back(double(done) / total);
        return out;
    };
    test::TTestFeedback watched;
    editor.LoadEditor(watched);
    std::vector<double> seen = fractions(watched);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Steps inside the first table, not only at the tables' edges.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](double f) { return f > 0 && f < 0.5; }), 10);
    EXPECT_EQ(seen.back(), 1.0);

    // A grid edit, then a save cancelled inside the table: the page still holds
    // the edit, unsaved, for the next save.
    editor.Grid(0).SetCells(1, 1, QStringLiteral("42"));
    editor.Grid(0).SetModified(true);
    test::TTestFeedback cancelInside(5);
    EXPECT_THROW(editor.SaveEditor(cancelInside), EZaruroAbort);
    ASSERT_EQ(cancelInside.Steps.size(), 1);  // stopped within the one page
    EXPECT_TRUE(editor.Grid(0).Modified());
    editor.SaveEditor(NoJobFeedback());
    EXPECT_EQ(editor.WrData->Items(0)->Count(), 100000);
    EXPECT_EQ(RowAs<TPointData>(*editor.WrData->Items(0), 0)->Value.Value, 42);

    editor.RemoveDataPages(wrPoint);
    test::TTestFeedback cancelLoad(5);
    EXPECT_THROW(editor.LoadEditor(cancelLoad), EZaruroAbort);
    EXPECT_EQ(cancelLoad.Steps.size(), 1);
    EXPECT_EQ(editor.PageCount(), 0);
}

// A page of one long table (the kinds that keep a table a page) moves the gauge
// and hears a Cancel within that table too, not only between tables.
TEST_F(DataEditorModelTest, ALongSingleTableMovesTheGaugeAndStopsInsideAtACancel)
{
    for (const TWRData kind : {wrLithology, wrPercentage}) {
        SCOPED_TRACE(WRDataName(kind).toStdString());
        editor.WrData = std::make_unique<TWRDataModule>();
        TBaseDataList *table = editor.WrData->AddNewList("Long", "", kind);
        if (auto *pct = dynamic_cast<TPercentDataList *>(table))
            pct->AddCol("Sand");
        for (int i = 0; i < 20'000; ++i) {
            if (kind == wrLithology) {
                auto &row = addRow<TLithologyData>(table);
                row.Top = us(QString::number(i));
                row.Base = us(QString::number(i + 1));
            } else {
                auto row = std::make_unique<TPercentData>(1);
                row->Top = us(QString::number(i));
                row->Base = us(QString::number(i + 1));
                row->Values.Values[0] = us("50");
                table->AddData(std::move(row));
            }
        }
        test::TTestFeedback watched;
        editor.LoadEditor(watched);
        EXPECT_GE(std::count_if(watched.Reports.begin(), watched.Reports.end(),
                                [](const auto &r) { return r.first > 0 && r.first < r.second; }),
                  3);
        editor.RemoveDataPages(kind);
        test::TTestFeedback cancelInside(3);
        EXPECT_THROW(editor.LoadEditor(cancelInside), EZaruroAbort);
        EXPECT_EQ(editor.PageCount(), 0);
    }
}

} // namespace
} // namespace wm
