// What a page's save makes of the user's edits: a reading emptied stays a row of
// its table without a value (a null), a row the user made with its keys alone is
// a row without a value of every table of the page, a row typed into one table is
// that table's alone, and undoing the edits gives back the file and the page.
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/grid_buffer.h"
#include "dataeditor/grid_column_tools.h"
#include "dataeditor/grid_row_tools.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "full_data_set.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace wm {
namespace {

using test::addRow;
using test::us;

// A table's rows as "key=value", the key a depth or "top-base".
using TRows = std::map<double, QString>;

struct TShape {
    const char *Name;
    TWRData Kind;
    // The tables besides GR: name and rows (key, value).
    std::vector<std::pair<QString, std::vector<std::pair<double, QString>>>> Others;
};

// GR at 1 to 6 (intervals 1-2 to 6-7): 10, 500, 12, 13, 999, 14.
const std::vector<std::pair<double, QString>> GammaRows = {{1, "10"}, {2, "500"}, {3, "12"},
                                                           {4, "13"}, {5, "999"}, {6, "14"}};

std::vector<std::pair<QString, std::vector<std::pair<double, QString>>>> shortCurves(int count)
{
    std::vector<std::pair<QString, std::vector<std::pair<double, QString>>>> curves;
    for (int c = 0; c < count; ++c)
        curves.push_back({QStringLiteral("C%1").arg(c), {{1, QString::number(c)}, {2, "7"}, {3, "8"}}});
    return curves;
}

const TShape Shapes[] = {
    {"one curve", wrPoint, {}},
    {"curves at one step", wrPoint, {{"SP", {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}}}}},
    {"curves at different steps", wrPoint, {{"SP", {{1.5, "1"}, {2.5, "2"}, {3.5, ""}, {4.5, "4"}}}}},
    {"short curves held side by side", wrPoint, shortCurves(80)},
    {"an interval table", wrInterval, {{"POR", {{1, "0.2"}, {3, ""}, {7, "0.3"}}}}},
};

// One edit: what it does to the page, and what the saved tables then hold.
struct TEdit {
    const char *Name;
    // Runs the edit on the page; gr is GR's column, row the row of GR's key 2.
    std::function<void(TBaseGridModel &grid, TGridBuffer &buffer, int gr, int row, bool interval)> Run;
    // GR's keys whose reading the edit empties; every GR key when all.
    std::vector<double> Emptied;
    bool EmptiesAll = false;
    // Rows GR gains or whose value it changes.
    std::vector<std::pair<double, QString>> Typed;
    // Keys every table of the page gains as a row without a value.
    std::vector<double> MadeRows;
    // On the undo stack: undoing it gives the page and the file back.
    bool Undoable = true;
};

int firstBlankRow(const TBaseGridModel &grid)
{
    int r = grid.RowCount() - 1;
    while (r > 1 && grid.CellIsEmpty(0, r - 1))
        --r;
    return r;
}

void typeInto(TBaseGridModel &grid, TGridBuffer &buffer, int col, int row, const QString &text)
{
    buffer.Snapshot({col, row, col, row});
    buffer.TypingKeyUp(quint16(text.isEmpty() ? 'x' : text[0].unicode()));
    grid.SetEditText(col, row, text);
}

// Types the keys of a new row (a depth, or a top and the base one below it).
void typeKeys(TBaseGridModel &grid, TGridBuffer &buffer, int row, double key, bool interval)
{
    typeInto(grid, buffer, 0, row, QString::number(key));
    if (interval)
        typeInto(grid, buffer, 1, row, QString::number(key + (key == 1.5 ? 0.5 : 1)));
}

const TEdit Edits[] = {
    {"Delete", [](TBaseGridModel &, TGridBuffer &b, int gr, int row, bool) { b.Delete({gr, row, gr, row}); }, {2}, false, {}, {}, true},
    {"Cut",
     [](TBaseGridModel &, TGridBuffer &b, int gr, int row, bool) {
         b.Snapshot({gr, row, gr, row});  // the click that selects the cell
         b.Cut({gr, row, gr, row});
     },
     {2},
     false,
     {},
     {},
     true},
    {"a paste of an empty text",
     [](TBaseGridModel &, TGridBuffer &b, int gr, int row, bool) {
         SetClipboardText(QStringLiteral(" "));
         TGridRect selection{gr, row, gr, row};
         b.PasteAction(selection);
     },
     {2},
     false,
     {},
     {},
     true},
    {"the filter above 100",
     [](TBaseGridModel &grid, TGridBuffer &, int gr, int, bool) {
         TFilterLimits limits;
         limits.High = true;
         limits.HighValue = 100;
         FilterValues(grid, gr, limits);
     },
     {2, 5},
     false,
     {},
     {},
     false},
    {"column math dividing by 0",
     [](TBaseGridModel &grid, TGridBuffer &, int gr, int, bool) { ConstantMath(grid, gr, 0, gr, moDivide, 2); },
     {},
     true,
     {},
     {},
     false},
    {"typing over a null",
     [](TBaseGridModel &grid, TGridBuffer &b, int gr, int row, bool) {
         b.Delete({gr, row, gr, row});
         typeInto(grid, b, gr, row, QStringLiteral("77"));
     },
     {},
     false,
     {{2, "77"}},
     {},
     true},
    {"a depth typed alone",
     [](TBaseGridModel &grid, TGridBuffer &b, int, int, bool interval) {
         typeKeys(grid, b, firstBlankRow(grid), 8, interval);
     },
     {},
     false,
     {},
     {8},
     true},
    {"a filled depth series",
     [](TBaseGridModel &grid, TGridBuffer &, int, int, bool interval) {
         TFillSeries series;
         series.Start = 8;
         series.End = 10;
         series.Interval = 1;
         QString refusal;
         ASSERT_TRUE(FillColumn(grid, firstBlankRow(grid), interval, series, refusal)) << refusal.toStdString();
     },
     {},
     false,
     {},
     {8, 9, 10},
     false},
    {"an inserted row left empty",
     [](TBaseGridModel &grid, TGridBuffer &b, int gr, int row, bool) {
         const int start = b.InsertRows(row, 1, {gr, row, gr, row});
         ASSERT_EQ(start, row);
         ASSERT_TRUE(grid.CellIsEmpty(0, row));
     },
     {},
     false,
     {},
     {},
     true},
    {"an inserted row typed into",
     [](TBaseGridModel &grid, TGridBuffer &b, int gr, int row, bool interval) {
         b.InsertRows(row, 2, {gr, row, gr, row});
         typeKeys(grid, b, row, 1.5, interval);
         typeInto(grid, b, gr, row, QStringLiteral("11"));
     },
     {},
     false,
     {{1.5, "11"}},
     {},
     true},
};

class PageRowsTest : public ::testing::Test {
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

    // The shape's tables written to a data file and read back, as a user opens them.
    std::unique_ptr<TWRDataModule> open(const TShape &shape)
    {
        TWRDataModule made;
        const auto add = [&](const QString &name, const std::vector<std::pair<double, QString>> &rows) {
            TBaseDataList *table = made.AddNewList(name, "Logs", shape.Kind);
            for (const auto &[key, value] : rows) {
                if (shape.Kind == wrPoint) {
                    auto &point = addRow<TPointData>(table);
                    point.Depth = us(QString::number(key));
                    point.Value = us(value);
                } else {
                    auto &interval = addRow<TIntervalData>(table);
                    interval.Top = us(QString::number(key));
                    interval.Base = us(QString::number(key + 1));
                    interval.Value = us(value);
                }
            }
        };
        add(QStringLiteral("GR"), GammaRows);
        for (const auto &[name, rows] : shape.Others)
            add(name, rows);
        const QString file = dir.filePath(QStringLiteral("page.ldat8"));
        test::WriteBytes(file, DataFileBytes(made));
        std::unique_ptr<TWRDataModule> read;
        EXPECT_TRUE(LoadDataFile(file, read));
        return read;
    }
};

// Every table's rows in the saved data set, by name.
std::map<QString, TRows> savedRows(const TWRDataModule &set)
{
    std::map<QString, TRows> tables;
    for (int t = 0; t < set.Count(); ++t) {
        TRows &rows = tables[set.NameAt(t)];
        set.ReadTable(t, [&](TBaseDataList &table) {
            table.ForEachRow([&](const TBaseData &row) {
                if (const auto *point = dynamic_cast<const TPointData *>(&row))
                    rows[point->Depth.Value] = point->Value.AsText();
                else if (const auto *interval = dynamic_cast<const TIntervalData *>(&row))
                    rows[interval->Top.Value] = interval->Base.AsText() + '=' + interval->Value.AsText();
            });
        });
    }
    return tables;
}

// The data file's tables, its header (the time of the save) left out.
QByteArray tablesOf(const QByteArray &bytes) { return bytes.mid(bytes.indexOf("</header>")); }

QStringList cellsOf(const TBaseGridModel &grid)
{
    QStringList rows;
    for (int r = 0; r < grid.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells << (grid.CellIsEmptyRow(c, r) ? QStringLiteral("<null>") : grid.Cells(c, r));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TEST_F(PageRowsTest, EditsSaveAsRowsOfTheirTablesAndUndoGivesThePageBack)
{
    for (const TShape &shape : Shapes) {
        for (const TEdit &edit : Edits) {
            SCOPED_TRACE(std::string(shape.Name) + ": " + edit.Name);
            editor.ClearEditor(true);
            std::unique_ptr<TWRDataModule> read = open(shape);
            ASSERT_TRUE(read);
            const QByteArray before = DataFileBytes(*read);
            editor.WrData = std::move(read);
            editor.LoadEditor(NoJobFeedback());
            const std::map<QString, TRows> original = savedRows(*editor.WrData);
            const int index = editor.FindDataPage(QStringLiteral("Logs"), shape.Kind);
            ASSERT_GE(index, 0);
            TBaseGridModel &grid = editor.Grid(index);
            const bool interval = shape.Kind == wrInterval;
            const int keys = interval ? 2 : 1;
            int gr = keys;
            while (gr < grid.ColCount() && grid.Cells(gr, 0) != QLatin1String("GR"))
                ++gr;
            int row = 1;
            while (row < grid.RowCount() && grid.Cells(0, row) != QLatin1String("2"))
                ++row;
            ASSERT_LT(row, grid.RowCount());
            const QStringList cellsBefore = cellsOf(grid);

            TGridBuffer buffer(grid);
            edit.Run(grid, buffer, gr, row, interval);
            editor.SaveEditor(NoJobFeedback());

            std::map<QString, TRows> expected = original;
            for (auto &[name, rows] : expected) {
                for (const double key : edit.MadeRows)
                    rows[key] = interval ? QString::number(key + 1) + '=' : QString();
                if (name != QLatin1String("GR"))
                    continue;
                for (auto &[key, value] : rows) {
                    const bool emptied = edit.EmptiesAll || std::count(edit.Emptied.begin(), edit.Emptied.end(), key);
                    if (emptied && std::count_if(GammaRows.begin(), GammaRows.end(), [&](auto &g) { return g.first == key; }))
                        value = interval ? QString::number(key + 1) + '=' : QString();
                }
                for (const auto &[key, value] : edit.Typed)
                    rows[key] = interval ? QString::number(key + (key == 1.5 ? 0.5 : 1)) + '=' + value : value;
            }
            EXPECT_EQ(savedRows(*editor.WrData), expected);
            if (!edit.Undoable)
                continue;
            TGridRect selection{0, 1, 0, 1};
            while (!buffer.GridStack.empty())
                buffer.Undo(selection);
            EXPECT_EQ(cellsOf(grid), cellsBefore) << "the page as it was";
            editor.SaveEditor(NoJobFeedback());
            EXPECT_EQ(tablesOf(DataFileBytes(*editor.WrData)), tablesOf(before)) << "the file as it was";
        }
    }
}

// The GR page filtered above 100 and saved: six rows, the two filtered without a
// value, written as rows with an empty value; depths typed below its readings are
// kept through a save and a reopen.
TEST_F(PageRowsTest, AFilteredCurveKeepsItsRowsAndTypedDepthsSurviveAReopen)
{
    editor.WrData = open(Shapes[0]);
    editor.LoadEditor(NoJobFeedback());
    TBaseGridModel &grid = editor.Grid(editor.FindDataPage(QStringLiteral("Logs"), wrPoint));
    TFilterLimits limits;
    limits.High = true;
    limits.HighValue = 100;
    FilterValues(grid, 1, limits);
    grid.SetEditText(0, 7, QStringLiteral("7"));
    grid.SetEditText(0, 8, QStringLiteral("8"));
    editor.SaveEditor(NoJobFeedback());
    const QByteArray bytes = DataFileBytes(*editor.WrData);
    EXPECT_TRUE(bytes.contains("1\t10\r\n2\t\r\n3\t12\r\n4\t13\r\n5\t\r\n6\t14\r\n7\t\r\n8\t\r\n")) << bytes.toStdString();

    const QString file = dir.filePath(QStringLiteral("saved.ldat8"));
    test::WriteBytes(file, bytes);
    std::unique_ptr<TWRDataModule> reopened;
    ASSERT_TRUE(LoadDataFile(file, reopened));
    editor.ClearEditor(true);
    editor.WrData = std::move(reopened);
    editor.LoadEditor(NoJobFeedback());
    TBaseGridModel &page = editor.Grid(editor.FindDataPage(QStringLiteral("Logs"), wrPoint));
    EXPECT_EQ(page.Cells(0, 7), "7");
    EXPECT_EQ(page.Cells(0, 8), "8");
    EXPECT_TRUE(page.CellIsEmptyRow(1, 2));
    EXPECT_TRUE(page.CellIsEmptyRow(1, 8));
}

} // namespace
} // namespace wm
