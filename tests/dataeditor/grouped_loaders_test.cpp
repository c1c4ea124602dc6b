/*
 * Checks the loaders that carry data tables to an editor grid page and back. FillDataSheet adds
 * one table to a page: rows meet on their depth, or on Top and Base, and each table gets a value
 * column of its own. FillListDataSheet goes the other way and makes one table per value column in
 * a data module. A table holds its rows either packed or as row objects, and several tests check
 * which form it is in before they ask for its rows. A page typed by hand goes through
 * InitializeGrid first, which sets up the columns of the kind.
 */
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/packed_points.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_loaders.h"
#include "foundation/dn_text.h"
#include "foundation/zaruro.h"
#include "platform/format_settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <vector>

namespace wm {
namespace {

// Goes through SetValue with a text, not a number, so a cell can also hold words such as "x25",
// which the test of many curves needs.
TFloatValue cell(const QString &text)
{
    TFloatValue value;
    value.SetValue(text);
    return value;
}

// The table is made inside the set and callers get only a reference, so the set has to stay in
// scope as long as the table is used. Any kind but wrPoint gets text rows, whose value is stored
// as it stands, without passing through cell().
TBaseDataList &pointTable(TWRDataModule &set, const QString &name, const std::vector<std::pair<QString, QString>> &rows,
                          TWRData kind = wrPoint)
{
    TBaseDataList &table = *set.AddNewList(name, "G", kind);
    for (const auto &[depth, value] : rows) {
        if (kind == wrPoint) {
            auto row = std::make_unique<TPointData>();
            row->Depth = cell(depth);
            row->Value = cell(value);
            table.AddData(std::move(row));
        } else {
            auto row = std::make_unique<TPointTextData>();
            row->Depth = cell(depth);
            row->Text = value;
            table.AddData(std::move(row));
        }
    }
    return table;
}

// Date is a day serial with the time of day as its fraction, 45000.5 being noon of day 45000. It
// is read only for wrTmInterval rows.
struct TInterval {
    QString Top, Base, Value;
    double Date = 0;
};

// The kind picks the class of the rows: wrInterval and wrTmInterval hold a numeric cell, and every
// other kind, wrVerticalText among them, gets TIntervalTextData.
TBaseDataList &intervalTable(TWRDataModule &set, const QString &name, TWRData kind, const std::vector<TInterval> &rows)
{
    TBaseDataList &table = *set.AddNewList(name, "G", kind);
    for (const TInterval &r : rows) {
        std::unique_ptr<TLineData> row;
        if (kind == wrInterval || kind == wrTmInterval) {
            // Both branches end as a pointer to TIntervalData, so the date can be reached only
            // through the cast below, which gives null for a plain interval.
            auto interval = kind == wrTmInterval ? std::make_unique<TTmIntervalData>() : std::make_unique<TIntervalData>();
            interval->Value = cell(r.Value);
            if (auto *timed = dynamic_cast<TTmIntervalData *>(interval.get()))
                timed->SampleDate = r.Date;
            row = std::move(interval);
        } else {
            auto text = std::make_unique<TIntervalTextData>();
            text->Text = r.Value;
            row = std::move(text);
        }
        // Top and Base belong to the common base class, so they are set once here for either kind
        // of row.
        row->Top = cell(r.Top);
        row->Base = cell(r.Base);
        table.AddData(std::move(row));
    }
    return table;
}

// The data rows of a grid, each as its cells joined by "|".
QStringList gridRows(const TBaseGridModel &grid, int from = 1, int to = -1)
{
    QStringList rows;
    // A negative to means the last row of the grid. Both ends are included, so (0, 0) gives the
    // title row alone; to is not held to RowCount.
    const int last = to < 0 ? grid.RowCount() - 1 : to;
    for (int r = from; r <= last; ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells << grid.Cells(c, r);
        rows << cells.join('|');
    }
    return rows;
}

// Packed with every cell in the form an import gives.
bool importedCells(const TBaseDataList &table) { return table.IsPacked() && table.Packed()->PlainCells(); }

// Use it for wrPoint tables only: the cast is to a reference and throws on a row of another class.
// It also asks for Rows(), so a test that checks the packed form does so before calling it.
QStringList pointRows(const TBaseDataList &table)
{
    QStringList rows;
    for (const auto &row : table.Rows()) {
        const auto &point = dynamic_cast<const TPointData &>(*row);
        rows << point.Depth.AsText() + "=" + point.Value.AsText();
    }
    return rows;
}

TEST(LoaderTable, GivesEveryKindButTheHeaderItsLoader)
{
    // The loop runs one past each end of the kinds: -1 turns into 255 as a quint8, and WRDataCount
    // is the first number after the last kind. These two and kind 0, the header, must give no
    // loader, and HasLoader must agree with NewLoader throughout.
    for (int k = -1; k <= WRDataCount; ++k) {
        const auto kind = TWRData(quint8(k));
        SCOPED_TRACE(k);
        const auto loader = NewLoader(kind);
        const bool expected = k > 0 && k < WRDataCount;
        EXPECT_EQ(loader != nullptr, expected);
        EXPECT_EQ(HasLoader(kind), expected);
        if (loader) {
            EXPECT_EQ(loader->Kind(), kind);
        }
    }
    // The loader is a temporary that lives to the end of the statement, just long enough for the
    // cast pointer to be compared with null; keep the loader itself if more is to be asked of it.
    EXPECT_NE(dynamic_cast<TLoadVertText *>(NewLoader(wrVerticalText).get()), nullptr);
    EXPECT_NE(dynamic_cast<TLoadNote *>(NewLoader(wrNote).get()), nullptr);
    EXPECT_NE(dynamic_cast<TLoadFill *>(NewLoader(wrFill).get()), nullptr);
    EXPECT_NE(dynamic_cast<TLoadPercentage *>(NewLoader(wrPercentage).get()), nullptr);
    EXPECT_NE(dynamic_cast<TLoadInterbed *>(NewLoader(wrInterbed).get()), nullptr);
    EXPECT_NE(dynamic_cast<TLoadSingle *>(NewLoader(wrLithology).get()), nullptr);
}

TEST(GroupedLoaders, TwoPointTablesShareAPageAndEachSavesItsOwnRows)
{
    TWRDataModule set;
    // The depths are given as 1, 3, 2 on purpose: the page and the saved table must both show them
    // in rising order.
    TBaseDataList &a = pointTable(set, "A", {{"1", "10"}, {"3", "30"}, {"2", "20"}});
    TBaseDataList &b = pointTable(set, "B", {{"2", "0.5"}, {"4", "0.75"}});
    TBaseGridModel grid;
    QStringList modifiedLog;
    grid.OnModified = [&] { modifiedLog << QString::number(grid.Modified()); };
    const auto loader = NewLoader(wrPoint);
    loader->FillDataSheet(a, grid);
    // The spies start after the first fill, so they count only what merging B into the filled page
    // sends.
    QSignalSpy cellSignals(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy rowSignals(&grid, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);
    loader->FillDataSheet(b, grid);
    EXPECT_EQ(resets.count(), 1) << "a merge is one reset";
    EXPECT_EQ(cellSignals.count() + rowSignals.count(), 0) << "and sends nothing per cell or row";

    // Depth 2 is in both tables, so B's 0.5 joins A's row; depth 4 is only in B and gets a row
    // with an empty cell for A.
    EXPECT_EQ(gridRows(grid, 0, 4), QStringList({"Depth|A|B", "1|10|", "2|20|0.5", "3|30|", "4||0.75"}));
    // Depth 4 lies after the last filled row and takes one of the empty ones, so the merge leaves
    // the count at 10. A depth between two filled rows adds a row instead, as the test of many
    // curves shows.
    EXPECT_EQ(grid.RowCount(), 10) << "three rows + 5, at least 10";
    EXPECT_EQ(grid.GetColTypes(2), ctNumber);
    EXPECT_EQ(grid.EvenColor, QColor(224, 255, 255));
    EXPECT_FALSE(grid.Modified());

    TWRDataModule saved;
    loader->FillListDataSheet("G", saved, grid, true);
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved[0]->TableName, "A");
    EXPECT_EQ(saved[0]->GroupName, "G");
    // A has no cell at depth 4 and gets no row for it, just as B gets none for 1 and 3. So on a
    // page of several curves an empty cell beside another curve's value makes no row, while a
    // curve alone on its page keeps a depth without a value.
    EXPECT_EQ(pointRows(*saved[0]), QStringList({"1=10", "2=20", "3=30"}));
    EXPECT_EQ(saved[1]->TableName, "B");
    EXPECT_EQ(pointRows(*saved[1]), QStringList({"2=0.5", "4=0.75"}));
    EXPECT_EQ(saved[1]->Columns, QList<qint32>({80, 80}));

    TWRDataModule bare;
    loader->FillListDataSheet("G", bare, grid, false);
    ASSERT_EQ(bare.Count(), 2);
    EXPECT_EQ(bare[1]->Count(), 0) << "tables without rows";
}

// Every curve is saved packed over the page's one depth column. A curve whose
// cells read as an import's packed rows would show them (numbers in their
// shortest form, empty cells) keeps the imported form; a curve with a cell typed
// otherwise, and every curve of a page whose depths are typed otherwise, keeps
// the form of each cell, so its rows read as typed.
TEST(GroupedLoaders, CurvesOfShortestNumbersSaveAsPackedRows)
{
    const auto loader = NewLoader(wrPoint);
    TBaseGridModel grid;
    loader->InitializeGrid(grid);
    grid.SetColCount(4);
    grid.SetRowCount(6);
    // A has only shortest numbers and empty cells, B has "1.50" and "x", and C has a single
    // number. The fourth row has a value but no depth, and the last is empty throughout; neither
    // may reach a saved table.
    const QStringList rows[] = {{"Depth", "A", "B", "C"}, {"1", "10", "1.50", ""},     {"2.5", "", "x", "3"},
                                {"", "7", "", ""},        {"3", "0.25", "2", ""},      {"", "", "", ""}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            grid.SetCells(c, r, rows[r][c]);

    TWRDataModule saved;
    loader->FillListDataSheet("G", saved, grid, true);
    ASSERT_EQ(saved.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(saved[i]->IsPacked()) << i;
    EXPECT_TRUE(importedCells(*saved[0]));
    EXPECT_FALSE(importedCells(*saved[1]));
    EXPECT_TRUE(importedCells(*saved[2]));
    // The 7 is gone for want of a depth, and depth 2.5 is missing because A's cell there is empty.
    EXPECT_EQ(pointRows(*saved[0]), QStringList({"1=10", "3=0.25"}));
    EXPECT_EQ(pointRows(*saved[1]), QStringList({"1=1.50", "2.5=x", "3=2"}));
    EXPECT_EQ(pointRows(*saved[2]), QStringList({"2.5=3"}));

    // Only one depth changes, from "3" to "3.0", but the depth column is shared by the page. So C
    // loses the imported form as well, although it has no value at that depth.
    grid.SetCells(0, 4, "3.0");
    TWRDataModule typed;
    loader->FillListDataSheet("G", typed, grid, true);
    ASSERT_EQ(typed.Count(), 3);
    EXPECT_TRUE(typed[0]->IsPacked());
    EXPECT_FALSE(importedCells(*typed[0]));
    EXPECT_FALSE(importedCells(*typed[2]));
    EXPECT_EQ(pointRows(*typed[0]), QStringList({"1=10", "3.0=0.25"}));
}

// Whether a cell saves as an imported cell, and the value it saves, by the form
// it was typed in: only the shortest form of a number in the user's locale does;
// a thousands separator, a sign or exponent written otherwise, a dot ending the
// number or more than 15 digits keep the cell as typed.
TEST(GroupedLoaders, ACellSavesPackedOnlyInTheShortestFormOfItsLocale)
{
    // saved is the text of the value under the same locale. In en_US the comma separates
    // thousands, so "1,5" reads as 15; in de_DE the dot does, so "12.5" reads as 125. Blanks
    // around a number do not cost it the imported form. The number of 16 digits comes back rounded
    // to 15, as 1.23456789012346E15.
    struct Case {
        const char *locale;
        QString cell;
        bool imported;
        QString saved;
    } cases[] = {
        {"en_US", "12.5", true, "12.5"},
        {"en_US", "-0.0001", true, "-0.0001"},
        {"en_US", "1E20", true, "1E20"},
        {"en_US", "1.5E-7", true, "1.5E-7"},
        {"en_US", " 5 ", true, "5"},
        {"en_US", "1,5", false, "15"},
        {"en_US", "-0", false, "0"},
        {"en_US", "+5", false, "5"},
        {"en_US", "5.", false, "5"},
        {"en_US", "1e20", false, "1E20"},
        {"en_US", "1234567890123456", false, "1.23456789012346E15"},
        {"en_US", "12.5x", false, "12.5x"},
        {"de_DE", "12,5", true, "12,5"},
        {"de_DE", "1E20", true, "1E20"},
        {"de_DE", "12.5", false, "125"},
        {"de_DE", "1.000", false, "1000"},
    };
    const auto loader = NewLoader(wrPoint);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.cell.toStdString() + "'");
        // Set before the grid is filled and kept to the end of the pass, so that the saving and
        // the text read back by pointRows go by the same separators.
        test::ScopedLocale locale{QString::fromLatin1(c.locale)};
        TBaseGridModel grid;
        loader->InitializeGrid(grid);
        grid.SetRowCount(2);
        grid.SetCells(1, 0, "A");
        grid.SetCells(0, 1, "1");
        grid.SetCells(1, 1, c.cell);
        TWRDataModule saved;
        loader->FillListDataSheet("G", saved, grid, true);
        ASSERT_EQ(saved.Count(), 1);
        // Every case saves packed, even "12.5x"; what differs is whether the cells count as
        // imported ones.
        EXPECT_TRUE(saved[0]->IsPacked());
        EXPECT_EQ(importedCells(*saved[0]), c.imported);
        EXPECT_EQ(pointRows(*saved[0]), QStringList("1=" + c.saved));
    }
}

// A curve read from a data file stays packed on its way to the page, which shows
// its cells as they were written ("12.50" keeps its decimals, "N/A" its text), as
// the same rows made as objects show them.
TEST(GroupedLoaders, ACurveReadFromADataFileShowsItsCellsAsWritten)
{
    test::ScopedLocale locale{QStringLiteral("en_US")};
    QTemporaryDir dir;
    // The status window gets its files inside the temporary directory, so anything it writes goes
    // away with dir.
    CreateStatusWindow(dir.filePath("none.err"), dir.filePath("log.txt"));
    const QString file = dir.filePath(QStringLiteral("curve.ldat8"));
    // Each row is a depth, a tab and a value. The second depth is written with a thousands
    // separator and the third row has an empty value, so the test covers both along with a text in
    // place of a number.
    test::WriteBytes(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData><version>1</version>"
                           "<point><name>A</name><group>G</group><rowData><![CDATA[1000.5\t12.50\r\n"
                           "1,001.25\tN/A\r\n1002\t\r\n1003\t7\r\n]]></rowData></point></WelmoraData>\r\n");
    std::unique_ptr<TWRDataModule> loaded;
    ASSERT_TRUE(LoadDataFile(file, loaded));
    FreeStatusWindow();
    TBaseDataList &packed = *loaded->Items(0);
    ASSERT_TRUE(packed.IsPacked());

    const auto loader = NewLoader(wrPoint);
    TBaseGridModel fromPacked;
    loader->FillDataSheet(packed, fromPacked);
    // Filling a page must only read the table; were it unpacked here, the second fill would
    // compare row objects with themselves.
    EXPECT_TRUE(packed.IsPacked());
    // Called for its effect alone: it turns the rows of the same table into objects, so the next
    // fill takes the other way to the page.
    packed.Rows();
    TBaseGridModel fromRows;
    loader->FillDataSheet(packed, fromRows);
    QStringList shown;
    for (int r = 1; r <= 4; ++r) {
        shown << fromPacked.CellRef(0, r) + QLatin1Char('=') + fromPacked.CellRef(1, r);
        EXPECT_EQ(fromPacked.CellRef(0, r), fromRows.CellRef(0, r));
        EXPECT_EQ(fromPacked.CellRef(1, r), fromRows.CellRef(1, r));
    }
    // The first depth is written 1000.5 in the file and shown as 1,000.5, so depths do not simply
    // keep their written form, while the values do.
    EXPECT_EQ(shown, QStringList({"1,000.5=12.50", "1,001.25=N/A", "1002=", "1003=7"}));
}

TEST(GroupedLoaders, AFreshPageTakesTheKindsColumnsAndRowCount)
{
    // types lists the column types as numbers, 1 being ctNumber. A fresh page gets five rows more
    // than the table has, but at least 10: 7 rows give 12, and 3 rows give 8, raised to 10. A time
    // interval page of 7 rows starts from the same 12 and adds the 7 it inserts, which makes 19.
    struct Case {
        TWRData kind;
        int rows;
        QString titles;
        QString types;
        int expectedRowCount;
    } cases[] = {
        {wrPoint, 0, "Depth|T", "1 1", 10},
        {wrPoint, 7, "Depth|T", "1 1", 12},
        {wrPointText, 7, "Depth|T", "1 6", 12},
        {wrInterval, 3, "Top|Base|T", "1 1 1", 10},
        {wrIntervalText, 7, "Top|Base|T", "1 1 6", 12},
        {wrVerticalText, 7, "Top|Base|T", "1 1 6", 12},
        // Time intervals insert every row they write.
        {wrTmInterval, 7, "Top|Base|Sample Date|T", "1 1 4 1", 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(WRDataName(c.kind).toStdString() + " " + std::to_string(c.rows));
        TWRDataModule set;
        std::vector<TInterval> rows;
        std::vector<std::pair<QString, QString>> points;
        // Both forms of the rows are made for every case, and the kind then picks the one it
        // needs. The date 45000 reaches only the time intervals.
        for (int i = 0; i < c.rows; ++i) {
            rows.push_back({QString::number(i), QString::number(i + 1), "x", 45000});
            points.push_back({QString::number(i), "x"});
        }
        TBaseDataList &table = PointGroupedKinds.Contains(c.kind) ? pointTable(set, "T", points, c.kind)
                                                                   : intervalTable(set, "T", c.kind, rows);
        TBaseGridModel grid;
        NewLoader(c.kind)->FillDataSheet(table, grid);
        // value(0) gives an empty string if the list has no entry, so a missing title row fails
        // the comparison and does not stop the program.
        EXPECT_EQ(gridRows(grid, 0, 0).value(0), c.titles);
        QStringList types;
        for (int col = 0; col < grid.ColCount(); ++col)
            types << QString::number(int(grid.GetColTypes(col)));
        EXPECT_EQ(types.join(' '), c.types);
        EXPECT_EQ(grid.RowCount(), c.expectedRowCount);
        EXPECT_EQ(grid.ColWidths(0), 80);
    }
}

TEST(GroupedLoaders, SavingKeepsAndDropsRowsByTheKindsRules)
{
    // A point row stands or falls with its depth. Intervals and time intervals stay if either the
    // depths or the value are there. Point Text and Interval Text need a text, and blanks do not
    // count as one, while Vertical Text is kept for its depths alone or its text alone.
    struct Case {
        const char *name;
        TWRData kind;
        QStringList cells;  // one data row: the key cells, then the value cell
        int expectedRows;
    } cases[] = {
        {"an interval value with empty depths is kept", wrInterval, {"", "", "5"}, 1},
        {"an interval without its value yet is kept", wrInterval, {"1", "2", "  "}, 1},
        {"a time interval without its value yet is kept", wrTmInterval, {"1", "2", "", ""}, 1},
        {"an interval row of nothing is dropped", wrInterval, {"", "", ""}, 0},
        {"a Point Text cell of blanks makes no row", wrPointText, {"3", "   "}, 0},
        {"a Point Text cell with a text is kept", wrPointText, {"3", " a "}, 1},
        {"an Interval Text cell of blanks makes no row", wrIntervalText, {"1", "2", " "}, 0},
        {"a Vertical Text row with empty Top, Base and text is dropped", wrVerticalText, {"", "", ""}, 0},
        {"a Vertical Text row with only a text is kept", wrVerticalText, {"", "", "Note"}, 1},
        {"a Vertical Text interval without its text yet is kept", wrVerticalText, {"1", "2", ""}, 1},
        {"a point row without a depth is dropped", wrPoint, {"", "7"}, 0},
        {"a point row with a depth and no value is kept", wrPoint, {"4", ""}, 1},
        {"a point row with a depth and a value is kept", wrPoint, {"4", "0"}, 1},
        {"a time interval value with empty depths is kept", wrTmInterval, {"", "", "1/2/2020", "1"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto loader = NewLoader(c.kind);
        TBaseGridModel grid;
        loader->InitializeGrid(grid);
        grid.SetRowCount(2);
        for (int col = 0; col < c.cells.size(); ++col)
            grid.SetCells(col, 1, c.cells[col]);
        // The last of the cells is the value cell, so its index is also the column to title: 2 for
        // an interval, 3 for a time interval with its date.
        grid.SetCells(int(c.cells.size()) - 1, 0, "T");
        TWRDataModule saved;
        loader->FillListDataSheet("G", saved, grid, true);
        // The table is saved even when its only row is dropped, so the rule under test shows in
        // the row count and not in the number of tables.
        ASSERT_EQ(saved.Count(), 1);
        EXPECT_EQ(saved[0]->Count(), c.expectedRows);
    }
}

TEST(GroupedLoaders, TextsAreTrimmedAndTheirUnknownTagsEscapedOnSaving)
{
    TBaseGridModel grid;
    const auto loader = NewLoader(wrIntervalText);
    loader->InitializeGrid(grid);
    grid.SetRowCount(2);
    grid.SetCells(0, 1, "1");
    grid.SetCells(1, 1, "2");
    grid.SetCells(2, 1, "  <b>sand</b> <weird> ");
    TWRDataModule saved;
    loader->FillListDataSheet("G", saved, grid, true);
    ASSERT_EQ(saved[0]->Count(), 1);
    // The blanks at both ends are gone and the known tag b is left alone, while the brackets of
    // the unknown tag are escaped, so it stays in the text as plain characters.
    EXPECT_EQ(dynamic_cast<TIntervalTextData &>(*saved[0]->Rows()[0]).Text, "<b>sand</b> &lt;weird&gt;");
}

TEST(GroupedLoaders, TimeIntervalWidthsAndDatesSurviveASaveAndReload)
{
    TWRDataModule set;
    // The half is the time of day: 45000 is midnight and 45000.5 noon. The second row uses a whole
    // number, so both ways of showing a date are covered.
    const double noon = 45000.5;
    TBaseDataList &table = intervalTable(set, "Rain", wrTmInterval, {{"1", "2", "3.25", noon}, {"2", "4", "1", 45001}});
    // One width per column, in the order Top, Base, Sample Date, value. All four differ, so a
    // width saved or loaded in the wrong place shows.
    table.Columns = {11, 22, 33, 44};
    const auto loader = NewLoader(wrTmInterval);
    TBaseGridModel grid;
    loader->FillDataSheet(table, grid);
    EXPECT_EQ(grid.Cells(2, 1), DateTimeToStr(DaySerialToDateTime(noon), LocalFormatSettings));
    EXPECT_EQ(grid.Cells(2, 2), DateToStr(DaySerialToDate(45001), LocalFormatSettings)) << "midnight: the date alone";

    TWRDataModule saved;
    loader->FillListDataSheet("G", saved, grid, true);
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved[0]->Columns, QList<qint32>({11, 22, 33, 44}));
    ASSERT_EQ(saved[0]->Count(), 2);
    const auto &first = dynamic_cast<const TTmIntervalData &>(*saved[0]->Rows()[0]);
    // The date has been through the page; if the time were lost on the way, this would be 45000.
    EXPECT_DOUBLE_EQ(first.SampleDate, noon);

    TBaseGridModel again;
    loader->FillDataSheet(*saved[0], again);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(again.ColWidths(c), table.Columns[c]) << c;
    // The second page is filled from the saved table, so equal rows mean that saving and loading
    // again changes nothing the user sees.
    EXPECT_EQ(gridRows(again, 1, 2), gridRows(grid, 1, 2));
}

TEST(GroupedLoaders, DepthsOfOppositeSignKeepTheirOwnRows)
{
    // Depths above a datum are negative: two tables with -5 and 5 must not meet on
    // one row, or saving would give the second table's value the depth -5.
    {
        TWRDataModule set;
        TBaseDataList &a = pointTable(set, "A", {{"-5", "1"}});
        TBaseDataList &b = pointTable(set, "B", {{"5", "2"}});
        TBaseGridModel grid;
        const auto loader = NewLoader(wrPoint);
        loader->FillDataSheet(a, grid);
        loader->FillDataSheet(b, grid);
        // The row of -5 comes before that of 5, so the sign counts in the order as well as in the
        // match.
        EXPECT_EQ(gridRows(grid, 1, 2), QStringList({"-5|1|", "5||2"}));
        TWRDataModule saved;
        loader->FillListDataSheet("G", saved, grid, true);
        EXPECT_EQ(pointRows(*saved[0]), QStringList({"-5=1"}));
        EXPECT_EQ(pointRows(*saved[1]), QStringList({"5=2"}));
    }
    {
        TWRDataModule set;
        TBaseDataList &a = intervalTable(set, "A", wrInterval, {{"-5", "-4", "1"}});
        // The same interval as in A with both signs turned. Its Top is greater than its Base, and
        // the page must show the two as given, not swapped.
        TBaseDataList &b = intervalTable(set, "B", wrInterval, {{"5", "4", "2"}});
        TBaseGridModel grid;
        const auto loader = NewLoader(wrInterval);
        loader->FillDataSheet(a, grid);
        loader->FillDataSheet(b, grid);
        EXPECT_EQ(gridRows(grid, 1, 2), QStringList({"-5|-4|1|", "5|4||2"}));
    }
}

// A page of many curves, as a LAS import of many curves gives: the page grows a
// column at a time past every room it had, and a few curves with a depth of their
// own (every 50th) make the merge insert a row after walking in place. Each
// column keeps its title, width, type and cells, and a packed curve is read where
// it lies, not turned into row objects.
TEST(GroupedLoaders, ManyCurvesFillOnePageWithTheirTitlesWidthsTypesAndCells)
{
    constexpr int kCurves = 300;
    // 150 is a multiple of 50, so ownDepth is empty for the packed curve and it needs only the
    // three common depths.
    constexpr int kPacked = 150;
    // Curves 25, 75, 125, 175, 225 and 275 get a depth of their own, from 2.525 to 2.775, and the
    // others an empty string. All six lie between 2 and 3, so each needs a row inserted before the
    // one of depth 3.
    const auto ownDepth = [](int t) { return t % 50 == 25 ? QString::number(2.5 + t / 1000.0) : QString(); };
    TWRDataModule set;
    std::vector<TBaseDataList *> tables;
    // A packed curve does not carry its depths in its own rows: it shares this column, and each
    // packed value names its depth by index.
    const auto depths = std::make_shared<const std::vector<double>>(std::vector<double>{1, 2, 3});
    for (int t = 0; t < kCurves; ++t) {
        const QString v = QString::number(t);
        TBaseDataList *table = nullptr;
        if (t == kPacked) {
            table = set.AddNewList(QStringLiteral("C%1").arg(t), "G", wrPoint);
            auto *points = dynamic_cast<TPointDataList *>(table);
            ASSERT_TRUE(points && points->BeginPacked(depths));
            // Gives 150, 150.1 and 150.2, the same pattern the other curves get as texts, so the
            // expected rows below need no exception for the packed curve.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(points->AppendPacked(i, t + i / 10.0));
        } else if (!ownDepth(t).isEmpty()) {
            table = &pointTable(set, QStringLiteral("C%1").arg(t),
                                {{"1", v}, {"2", v + ".1"}, {ownDepth(t), "x" + v}, {"3", v + ".2"}});
        } else {
            table = &pointTable(set, QStringLiteral("C%1").arg(t), {{"1", v}, {"2", v + ".1"}, {"3", v + ".2"}});
        }
        // Every table asks for another width of the depth column and of its value column. Only the
        // 70 of the first table may show on the depth column, and curve t must show 100 + t on its
        // own.
        table->Columns = {70 + t, 100 + t};
        tables.push_back(table);
    }
    TBaseGridModel grid;
    const auto loader = NewLoader(wrPoint);
    for (TBaseDataList *table : tables)
        loader->FillDataSheet(*table, grid);

    // Title row, 1, 2, the six depths of their own, 3.
    std::vector<QStringList> expected(10);
    expected[0] << "Depth";
    expected[1] << "1";
    expected[2] << "2";
    // Rows 3 to 8 take the six single depths in rising order, which is also the order of the
    // curves that own them.
    for (int t = 25, r = 3; t < kCurves; t += 50, ++r)
        expected[size_t(r)] << ownDepth(t);
    expected[9] << "3";
    for (int t = 0; t < kCurves; ++t) {
        const QString v = QString::number(t);
        // Each of these rows has a value in one curve only. A curve without a depth of its own
        // compares an empty string with a depth, which never matches, so its cell stays empty.
        for (size_t r = 3; r < 9; ++r)
            expected[r] << (expected[r][0] == ownDepth(t) ? "x" + v : QString());
        expected[0] << QStringLiteral("C%1").arg(t);
        expected[1] << v;
        expected[2] << v + ".1";
        expected[9] << v + ".2";
        // Title, depth column and curves are counted so that curve t stands in grid column t + 1.
        // The check stops at the first wrong column, as a shift would otherwise report every
        // column after it.
        ASSERT_EQ(grid.ColWidths(t + 1), 100 + t) << t;
        ASSERT_EQ(grid.GetColTypes(t + 1), ctNumber) << t;
    }
    ASSERT_EQ(grid.ColCount(), kCurves + 1);
    for (size_t r = 0; r < expected.size(); ++r)
        EXPECT_EQ(gridRows(grid, int(r), int(r)), QStringList(expected[r].join('|'))) << r;
    EXPECT_EQ(grid.RowCount(), 10 + 6) << "a fresh page's 10 rows and one for each depth of its own";
    // The 301 empty cells of a row are joined by 300 separators.
    EXPECT_EQ(gridRows(grid, 10, 10), QStringList(QString(kCurves, '|'))) << "empty rows follow";
    EXPECT_EQ(grid.ColWidths(0), 70) << "the depth column takes the first table's width";
    EXPECT_FALSE(grid.Modified());
    EXPECT_TRUE(tables[kPacked]->IsPacked()) << "the packed curve was read without unpacking it";
}

} // namespace
} // namespace wm
