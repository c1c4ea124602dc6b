/*
 * Pins down the behaviour of TBaseGridModel by running short scripts on small grids and comparing
 * the outcome with a fixed text. The rule tests cover counts, column types, the Modified flag,
 * growth on selection, widths and heights, and then the view that Qt gets of the same cells. The
 * sort tests compare small tables with an expected order and check a large one pair by pair. The
 * last test sends the same random operations to the grid and to a plain table of strings and
 * compares the two. Coordinates differ by interface: the grid's own calls take column before row,
 * while Qt indexes take row before column and leave out grid row 0.
 */
#include "dataeditor/base_grid_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace wm {
namespace {

// What a script did to a fresh grid (5 x 5), as one line of text.
using TScript = std::function<QString(TBaseGridModel &grid, QStringList &modifiedLog)>;

// Turns a refusal into text, so that a script can put it in its one-line result. Only
// EInvalidGridOperation is caught; another exception leaves the script and fails the test.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EInvalidGridOperation &e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

// Lists the types of the first count columns as enum numbers. The count may exceed the grid's own,
// which is how the cases read past the last column.
QString types(const TBaseGridModel &grid, int count)
{
    QStringList out;
    for (int c = 0; c < count; ++c)
        out << QString::number(int(grid.GetColTypes(c)));
    return out.join(QLatin1Char(' '));
}

TEST(GridModelRules, TableOfCases)
{
    // The expected line is compared as a whole, so each value a script adds to its result is
    // checked. Enum values appear as numbers there: renumbering the column types or grid modes
    // breaks these cases.
    struct Case {
        const char *name;
        TScript script;
        QString expected;
    } cases[] = {
        {"SetColTypes at the column count",
         [](TBaseGridModel &g, QStringList &) { return errorOf([&] { g.SetColTypes(5, ctColor); }); },
         "Grid index out of range"},
        {"SetColTypes below the first column",
         [](TBaseGridModel &g, QStringList &) { return errorOf([&] { g.SetColTypes(-1, ctColor); }); },
         "Grid index out of range"},
        {"no type ever set reads ctString everywhere",
         [](TBaseGridModel &g, QStringList &) { return types(g, 7); }, "0 0 0 0 0 0 0"},
        {"a column beyond the last reads ctString although types were set",
         [](TBaseGridModel &g, QStringList &) {
             // Column 4 is the last of five, so the 8 of ctColor stands fifth and column 5 still
             // reads 0.
             g.SetColTypes(4, ctColor);
             return types(g, 6);
         },
         "0 0 0 0 8 0"},
        {"the type array never shrinks: a type outlives a smaller column count",
         [](TBaseGridModel &g, QStringList &) {
             g.SetColTypes(4, ctDate);
             // With two columns left, index 4 is outside the grid and reads 0. Going back to five
             // columns shows the stored 4 again without a second SetColTypes.
             g.SetColCount(2);
             const QString hidden = types(g, 5);
             g.SetColCount(5);
             return hidden + " / " + types(g, 5);
         },
         "0 0 0 0 0 / 0 0 0 0 4"},
        {"the type array grows with the column count",
         [](TBaseGridModel &g, QStringList &) {
             g.SetColTypes(0, ctBoolean);
             g.SetColCount(8);
             g.SetColTypes(7, ctMunsell);
             return types(g, 8);
         },
         "3 0 0 0 0 0 0 13"},
        {"types stay with the column index when a column is deleted",
         [](TBaseGridModel &g, QStringList &) {
             // The text "Colour" moves from column 1 to column 0, but its type does not follow:
             // the 8 is still read at index 1.
             g.SetColTypes(1, ctColor);
             g.SetCells(1, 0, "Colour");
             g.DeleteColumn(0);
             return types(g, 5) + " " + g.Cells(0, 0);
         },
         "0 8 0 0 0 Colour"},
        {"OnModified fires on each change of Modified, in both directions",
         [](TBaseGridModel &g, QStringList &log) {
             // The log gets one entry per real change: 1 from the first edit, 0 from the first
             // reset, 1 from the new row count and 0 from the last reset. The other three calls
             // find the flag already at their value and add nothing.
             g.SetEditText(1, 1, "a");  // differs: true
             g.SetEditText(1, 1, "b");  // already true
             g.SetModified(false);
             g.SetModified(false);
             g.SetRowCount(7);          // a size change: true
             g.SetModified(true);
             g.SetModified(false);
             return log.join(' ');
         },
         "1 0 1 0"},
        {"SetEditText with the cell's own text leaves Modified alone",
         [](TBaseGridModel &g, QStringList &log) {
             // SetCells does not mark the grid, so a 1 in the result could only come from the two
             // edits. The second edit writes an empty text to a cell that was never filled, which
             // counts as equal too.
             g.SetCells(2, 3, "same");
             g.SetEditText(2, 3, "same");
             g.SetEditText(2, 4, "");
             return QString::number(g.Modified()) + " [" + log.join(' ') + "] " + g.Cells(2, 3);
         },
         "0 [] same"},
        {"writing cells directly never marks the grid",
         [](TBaseGridModel &g, QStringList &log) {
             g.SetCells(0, 1, "x");
             return QString::number(g.Modified()) + " [" + log.join(' ') + "]";
         },
         "0 []"},
        {"AutoColAdd: the last column of a 200-column grid adds none",
         [](TBaseGridModel &g, QStringList &) {
             g.SetColCount(200);
             g.AutoColAdd = true;
             // Index 199 is the last of 200 columns, so this selection would add a column if the
             // limit did not hold.
             g.SelectCell(199, 1);
             return QString::number(g.ColCount());
         },
         "200"},
        {"AutoColAdd: the last column of a 199-column grid adds the 200th",
         [](TBaseGridModel &g, QStringList &) {
             g.SetColCount(199);
             g.AutoColAdd = true;
             // Index 198 is the last of 199 columns and adds one. The new last column, 199, is
             // then selected to show that growth ends at 200.
             g.SelectCell(198, 1);
             const int grown = g.ColCount();
             g.SelectCell(199, 1);
             return QString::number(grown) + " " + QString::number(g.ColCount());
         },
         "200 200"},
        {"AutoRowAdd: a cell of the last row appends one row, another cell none, and neither marks",
         [](TBaseGridModel &g, QStringList &log) {
             g.AutoRowAdd = true;
             // Row 3 is the last but one of five and leaves the count alone; row 4 then makes it
             // six. Unlike SetRowCount, this growth neither sets Modified nor fires OnModified.
             g.SelectCell(0, 3);
             const int before = g.RowCount();
             g.SelectCell(2, 4);
             return QString::number(before) + " " + QString::number(g.RowCount()) + " " +
                    QString::number(g.Modified()) + " [" + log.join(' ') + "]";
         },
         "5 6 0 []"},
        {"AutoColAdd: the column a move adds leaves Modified alone",
         [](TBaseGridModel &g, QStringList &log) {
             g.AutoColAdd = true;
             g.SelectCell(4, 1);
             return QString::number(g.ColCount()) + " " + QString::number(g.Modified()) + " [" + log.join(' ') + "]";
         },
         "6 0 []"},
        {"without the switches selecting the last cell adds nothing and returns to selection mode",
         [](TBaseGridModel &g, QStringList &) {
             // Edit mode is set first, so that the mode number 1 in the result shows that
             // SelectCell itself changed it.
             g.SetGridMode(rgmEdit);
             g.SelectCell(4, 4);
             return QString("%1x%2 %3").arg(g.ColCount()).arg(g.RowCount()).arg(int(g.GridMode()));
         },
         "5x5 1"},
        {"a size beyond the cell limit is refused and the grid stays as it was",
         [](TBaseGridModel &g, QStringList &) {
             // The row count fits in an int, but multiplied by five columns it gives ten thousand
             // million cells, which does not fit in 32 bits. The refusal must come before any
             // change, hence the check that five rows remain.
             const QString error = errorOf([&] { g.SetRowCount(2'000'000'000); });
             return QString("%1 %2").arg(error.startsWith("A grid of 2000000000 rows")).arg(g.RowCount());
         },
         "1 5"},
        {"counts below one are held at one",
         [](TBaseGridModel &g, QStringList &) {
             // RowCount counts the title row and rowCount, the Qt side, does not: a grid held at
             // one row therefore shows Qt zero rows.
             g.SetRowCount(-3);
             g.SetColCount(0);
             return QString("%1x%2 %3").arg(g.ColCount()).arg(g.RowCount()).arg(g.rowCount());
         },
         "1x1 0"},
        {"cells outside the grid read empty and refuse writes",
         [](TBaseGridModel &g, QStringList &) {
             // Reads and writes treat a bad position differently: Cells gives an empty text, while
             // SetCells and SetEditText throw. Index 5 is the first one past the end.
             return g.Cells(5, 0) + "|" + g.Cells(0, -1) + "|" + errorOf([&] { g.SetCells(0, 5, "x"); }) + "|" +
                    errorOf([&] { g.SetEditText(-1, 1, "x"); });
         },
         "||Grid index out of range|Grid index out of range"},
        {"deleting a row moves later rows and their heights up",
         [](TBaseGridModel &g, QStringList &) {
             // Each cell holds its old row number. Without row 1 the column reads 0, 2, 3, 4, so
             // rows 1 and 3 give 2 and 4. The height 50 moves from row 3 to row 2, and row 3 now
             // has the default of 24. Row 4 no longer exists, so deleting it is refused.
             for (int r = 0; r < 5; ++r)
                 g.SetCells(0, r, QString::number(r));
             g.RaiseRowHeight(3, 50);
             g.DeleteRow(1);
             return QString("%1 %2 %3 %4 h%5 h%6").arg(g.Cells(0, 1), g.Cells(0, 3)).arg(g.RowCount())
                 .arg(errorOf([&] { g.DeleteRow(4); })).arg(g.RowHeights(2)).arg(g.RowHeights(3));
         },
         "2 4 4 Grid index out of range h50 h24"},
        {"rows only grow",
         [](TBaseGridModel &g, QStringList &) {
             // The result tells whether the height changed: 60 is above the default, 30 is below
             // the 60 already set, and 10 is below the default. Only row 2 is then listed among
             // the raised rows.
             const bool raised = g.RaiseRowHeight(2, 60);
             const bool lowered = g.RaiseRowHeight(2, 30);
             const bool belowDefault = g.RaiseRowHeight(3, 10);
             return QString("%1%2%3 %4 %5").arg(raised).arg(lowered).arg(belowDefault).arg(g.RowHeights(2))
                 .arg(g.RaisedRowHeights().size());
         },
         "100 60 1"},
        {"a new default column width applies to every column",
         [](TBaseGridModel &g, QStringList &) {
             // The new default replaces even the 300 set for column 1, and column 5, added later,
             // starts with it. A negative width is held at 0.
             g.SetColWidths(1, 300);
             g.SetDefaultColWidth(80);
             g.SetColCount(6);
             g.SetColWidths(2, -5);
             return QString("%1 %2 %3").arg(g.ColWidths(1)).arg(g.ColWidths(5)).arg(g.ColWidths(2));
         },
         "80 80 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBaseGridModel grid;
        QStringList modifiedLog;
        // The handler reads Modified at the moment of the call, so the flag must have its new
        // value before OnModified fires.
        grid.OnModified = [&] { modifiedLog << QString::number(grid.Modified()); };
        EXPECT_EQ(c.script(grid, modifiedLog), c.expected);
    }
}

TEST(GridModelRules, OptimizeColTakesTheWidestNonEmptyCellOrTheDefault)
{
    TBaseGridModel grid;
    grid.SetDefaultColWidth(80);
    grid.SetCells(0, 0, QString(10, 'x'));
    grid.SetCells(0, 3, QString(120, 'x'));
    grid.SetCells(1, 2, QString(5, 'x'));
    grid.OptimizeCol(0);
    EXPECT_EQ(grid.ColWidths(0), 80) << "without a text measure the default width";

    // Records the first letter and length of each measured text, which shows both the order of the
    // calls and that empty cells are skipped.
    QStringList measured;
    grid.TextWidth = [&](const QString &text) {
        measured << text.left(1) + QString::number(text.size());
        // One unit per character keeps the numbers easy to follow: the 120 characters of row 3
        // give 124, so OptimizeCol adds 4 to the widest text. The 5 characters in column 1 stay
        // far below the default of 80.
        return int(text.size());
    };
    grid.OptimizeCol(0);
    EXPECT_EQ(grid.ColWidths(0), 124);
    EXPECT_EQ(measured, QStringList({"x10", "x120"})) << "empty cells are not measured";
    grid.OptimizeCol(1);
    EXPECT_EQ(grid.ColWidths(1), 80) << "narrower than the default";
}

TEST(GridModelRules, TheQtSideLeavesTheTitleRowToTheHeaderAndSignalsOneCellPerEdit)
{
    TBaseGridModel grid;
    // Grid row 0 supplies the header texts, and grid row 1 is Qt row 0. Every Qt row below is
    // therefore one less than the grid row it stands for.
    grid.SetCells(0, 0, "Depth");
    grid.SetCells(0, 1, "1.5");
    grid.SetColTypes(1, ctColor);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "Depth");
    EXPECT_EQ(grid.data(grid.index(0, 0)).toString(), "1.5");
    EXPECT_EQ(grid.data(grid.index(0, 1), TBaseGridModel::ColTypeRole).toInt(), int(ctColor));
    EXPECT_FALSE(grid.data(grid.index(0, 0), Qt::BackgroundRole).isValid()) << "row 1 is odd";
    // Qt row 1 is grid row 2: the shading follows the parity of the grid row, not of the Qt row.
    EXPECT_EQ(grid.data(grid.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(221, 255, 221));

    // The spies are created after the set-up, so its signals are not counted.
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    // Qt row 2, column 1 is the cell read below as Cells(1, 3). Both corners of the signal must
    // name this one cell.
    EXPECT_TRUE(grid.setData(grid.index(2, 1), "255"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), grid.index(2, 1));
    EXPECT_EQ(changed[0][1].toModelIndex(), grid.index(2, 1));
    EXPECT_EQ(grid.Cells(1, 3), "255");
    EXPECT_TRUE(grid.Modified());

    {
        // The update lasts until the closing brace, and its end gives a single model reset for the
        // new size and all the texts. The count of 1 for dataChanged afterwards is still the edit
        // made above.
        TBaseGridModel::TUpdate update(grid);
        grid.SetRowCount(1000);
        for (int r = 1; r < 1000; ++r)
            grid.SetCells(0, r, QString::number(r));
    }
    EXPECT_EQ(changed.count(), 1) << "no per-cell signals inside an update";
    EXPECT_EQ(reset.count(), 1);
}

// ---- SortRows ----

TEST(GridSortRows, TableOfCases)
{
    struct Case {
        const char *name;
        std::vector<std::vector<QString>> rows;  // data rows, two columns each
        // The fields are column, ascending and numeric, in that order. In a numeric key "1,000.5"
        // counts as 1000.5 and comes before 10 when descending. Empty and non-numeric cells tie
        // with each other, so the next key orders them: "abc/a", "/d", "abc/e".
        std::vector<TSortCol> keys;
        std::vector<QString> expected;  // both cells of each row joined by "/", in order
    } cases[] = {
        {"descending numeric: empty cells last",
         {{"2", "a"}, {"", "b"}, {"10", "c"}, {"1,000.5", "d"}},
         {{0, false, true}},
         {"1,000.5/d", "10/c", "2/a", "/b"}},
        {"descending numeric: non-numeric cells last",
         {{"x", "a"}, {"3", "b"}, {"-4", "c"}},
         {{0, false, true}},
         {"3/b", "-4/c", "x/a"}},
        {"ascending numeric: empty and non-numeric cells last",
         {{"abc", "a"}, {"3", "b"}, {"-4", "c"}, {"", "d"}, {"abc", "e"}},
         {{0, true, true}, {1, true, false}},
         {"-4/c", "3/b", "abc/a", "/d", "abc/e"}},
        {"descending text: empty cells first, letters compared upper-cased",
         {{"b", "1"}, {"", "2"}, {"a", "3"}, {"C", "4"}},
         {{0, false, false}},
         {"/2", "C/4", "b/1", "a/3"}},
        {"ascending text: empty cells first",
         {{"b", "1"}, {"", "2"}, {"A", "3"}},
         {{0, true, false}},
         {"/2", "A/3", "b/1"}},
        {"two keys: ties on the descending first key come out ascending by the second",
         {{"1", "b"}, {"2", "c"}, {"1", "a"}, {"2", "a"}, {"3", "z"}},
         {{0, false, true}, {1, true, false}},
         {"3/z", "2/a", "2/c", "1/a", "1/b"}},
        {"two numeric keys: the second decides only on ties",
         {{"1", "9"}, {"1", "10"}, {"0", "100"}},
         {{0, true, true}, {1, false, true}},
         {"0/100", "1/10", "1/9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBaseGridModel grid;
        grid.SetColCount(2);
        // Two rows more than the data: the title above and a marked row below. Neither may move,
        // since the sort gets only the rows from 1 to last - 1, both included.
        grid.SetRowCount(int(c.rows.size()) + 2);
        grid.SetCells(0, 0, "Title");
        const int last = int(c.rows.size()) + 1;
        grid.SetCells(0, last, "untouched");
        for (size_t r = 0; r < c.rows.size(); ++r) {
            grid.SetCells(0, int(r) + 1, c.rows[r][0]);
            grid.SetCells(1, int(r) + 1, c.rows[r][1]);
        }
        grid.SortRows(c.keys, 1, last - 1, false);
        std::vector<QString> got;
        for (int r = 1; r < last; ++r)
            got.push_back(grid.Cells(0, r) + "/" + grid.Cells(1, r));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(grid.Cells(0, 0), "Title");
        EXPECT_EQ(grid.Cells(0, last), "untouched");
    }
}

TEST(GridSortRows, RefusesKeysAndRowsOutsideTheGrid)
{
    TBaseGridModel grid;
    // On a grid of 5 x 5, column 5 and row 5 are each one past the end. A range of a single row is
    // valid.
    EXPECT_THROW(grid.SortRows({{5, true, true}}, 1, 4, false), EInvalidGridOperation);
    EXPECT_THROW(grid.SortRows({{0, true, true}}, 1, 5, false), EInvalidGridOperation);
    EXPECT_NO_THROW(grid.SortRows({{0, true, true}}, 3, 3, false));
}

TEST(GridSortRows, AHundredThousandRowsSortLikeAComparisonSortOfTheSameKeys)
{
    // Many equal keys: a comparison that is not a strict weak order would scatter
    // or crash here.
    TBaseGridModel grid;
    grid.SetColCount(2);
    const int rows = 100'000;
    grid.SetRowCount(rows + 1);
    // A fixed start value gives the same data on each run. The unsigned arithmetic wraps at 32
    // bits, which the language defines.
    quint32 seed = 7;
    for (int r = 1; r <= rows; ++r) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte modulo 50 gives 0 to 49. Bucket 0 leaves the cell empty, bucket 1 is not a
        // number, and the others fold into 0 to 19, so thousands of rows share each key.
        const int bucket = int(seed >> 24) % 50;
        grid.SetCells(0, r, bucket == 0 ? QString() : bucket == 1 ? "n/a" : QString::number(bucket % 20));
        grid.SetCells(1, r, QString::number(int(seed >> 8) % 1000));
    }
    grid.SortRows({{0, false, true}, {1, true, true}}, 1, rows, false);
    const auto key = [&](int r) {
        bool ok = false;
        const double v = grid.Cells(0, r).toDouble(&ok);
        // Empty cells and "n/a" get one value far below the numbers generated here. They thus form
        // one group at the end of the descending order, ordered among themselves by the second
        // column.
        return ok ? v : -1e27;
    };
    // Checking neighbours is enough to prove the order of the whole range. The second column may
    // only be compared where the first keys are equal.
    for (int r = 2; r <= rows; ++r) {
        ASSERT_GE(key(r - 1), key(r)) << r;
        if (key(r - 1) == key(r)) {
            ASSERT_LE(grid.Cells(1, r - 1).toInt(), grid.Cells(1, r).toInt()) << r;
        }
    }
}

// The cells keep their texts packed, a column of handles at a time with rows
// naming their slots: every change of shape and every move of a row's cells is
// checked against a plain grid of strings through a long random script, with
// texts beyond Latin-1, texts too long for the blocks, and enough overwrites for
// the texts to be packed anew.
TEST(GridModelCells, KeepTheirTextsThroughEveryChangeOfShape)
{
    // Texts of up to 8 ASCII characters are kept in their handles, longer ones and
    // any other in the pool's blocks.
    const QStringList texts = {"", "1234.56", "-0.5", "1,834.44", "123456789", "a\tb~\x7f", "Ωmega", "µ and ß",
                               "<b>b</b>", "\u00e9t\u00e9", QString(70'000, QLatin1Char('x')),
                               QString(70'000, QChar(0x3A9)) + "!"};
    // The fixed seed makes a failing step repeatable. Adding, removing or reordering calls of pick
    // changes the whole script after that point.
    std::mt19937 random(90);
    // Gives 0 to n - 1; n must be above zero, which holds because the script never removes the
    // last row or column.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    using TPlain = std::vector<std::vector<QString>>;
    // Indexed by row and then column, the reverse of the grid's calls, and started at 5 x 5 to
    // match a fresh grid.
    TPlain plain(5, std::vector<QString>(5));
    TBaseGridModel grid;
    const auto cols = [&] { return int(plain[0].size()); };
    const auto rows = [&] { return int(plain.size()); };
    // A failed ASSERT leaves only this lambda, so the script goes on and later comparisons may
    // fail as well; the first reported step is the one to look at.
    const auto same = [&](int step) {
        ASSERT_EQ(grid.RowCount(), rows()) << step;
        ASSERT_EQ(grid.ColCount(), cols()) << step;
        for (int r = 0; r < rows(); ++r)
            for (int c = 0; c < cols(); ++c) {
                const QString &text = plain[size_t(r)][size_t(c)];
                ASSERT_EQ(grid.CellRef(c, r), text) << step << " at " << c << "," << r;
                ASSERT_EQ(grid.CellIsEmpty(c, r), text.isEmpty()) << step;
                ASSERT_TRUE(grid.CellEquals(c, r, text)) << step;
                // One character more must already make the texts unequal, which a comparison of
                // the common beginning alone would miss.
                ASSERT_FALSE(grid.CellEquals(c, r, text + QLatin1Char('0'))) << step;
                QLatin1StringView latin1;
                TGridTextPool::TInlineRoom room;
                // A cell may refuse the Latin-1 view only for a reason: more than 65,536
                // characters, or a character above 0xFF such as the omega at 0x3A9. The e with an
                // acute accent is 0xE9, so that text must be readable this way.
                if (grid.CellLatin1(c, r, latin1, room))
                    ASSERT_EQ(QString(latin1), text) << step;
                else
                    ASSERT_TRUE(text.size() > 65'536 || std::any_of(text.begin(), text.end(), [](QChar ch) {
                                    return ch.unicode() > 0xFF;
                                })) << step;
            }
    };
    for (int step = 0; step < 4000; ++step) {
        // Ten of the 22 values write a cell, and 17 to 19 rebuild rows. When a guard fails, such
        // as deleting the only column, no later branch matches and the step does nothing.
        const int op = pick(22);
        if (op < 10) {
            const int c = pick(cols()), r = pick(rows());
            // "1,834.44" has exactly 8 characters and "123456789" has nine, so overwriting one
            // with the other moves a text between handle and blocks.
            const QString &text = texts[pick(int(texts.size()))];
            grid.SetCells(c, r, text);
            plain[size_t(r)][size_t(c)] = text;
        } else if (op < 13) {
            // Mostly one more column, as a page of many curves grows.
            const int count = op == 12 ? 1 + pick(12) : std::min(cols() + 1, 40);
            // Values 10 and 11 widen the grid by one up to 40 columns, and 12 picks 1 to 12, often
            // a sharp cut. Columns that come back must be empty: unlike types, texts do not
            // outlive a smaller count.
            grid.SetColCount(count);
            for (auto &row : plain)
                row.resize(size_t(count));
        } else if (op == 13) {
            // Between 1 and 14 rows, so the count both falls and rises. Rows added again after a
            // cut must read empty.
            const int count = 1 + pick(14);
            grid.SetRowCount(count);
            plain.resize(size_t(count), std::vector<QString>(size_t(cols())));
        } else if (op == 14 && cols() > 1) {
            const int c = pick(cols());
            grid.DeleteColumn(c);
            for (auto &row : plain)
                row.erase(row.begin() + c);
        } else if (op == 15 && rows() > 1) {
            const int r = pick(rows());
            grid.DeleteRow(r);
            plain.erase(plain.begin() + r);
        } else if (op == 16 && rows() > 2) {
            // Distinct keys in column 0, so any sort gives one order.
            std::vector<int> keys(size_t(rows() - 1));
            std::iota(keys.begin(), keys.end(), 0);
            std::shuffle(keys.begin(), keys.end(), random);
            for (int r = 1; r < rows(); ++r) {
                // The shuffled keys overwrite column 0 in both tables, so the numeric sort and
                // toInt on the plain side read the same numbers. Row 0 stays out of both sorts.
                grid.SetCells(0, r, QString::number(keys[size_t(r - 1)]));
                plain[size_t(r)][0] = QString::number(keys[size_t(r - 1)]);
            }
            grid.SortRows({{0, true, true}}, 1, rows() - 1, false);
            std::sort(plain.begin() + 1, plain.end(),
                      [](const auto &a, const auto &b) { return a[0].toInt() < b[0].toInt(); });
        } else if (op == 20) {
            const int from = pick(rows()), to = pick(rows());
            // The target row takes over the texts and loses its own, the source row is left empty,
            // and the row count stays. Moving a row onto itself changes nothing.
            grid.MoveRowCells(from, to);
            if (from != to) {
                plain[size_t(to)] = plain[size_t(from)];
                plain[size_t(from)].assign(size_t(cols()), QString());
            }
        } else if (op == 21) {
            // Fitting a column may change its width but no text, so the plain table is left alone.
            grid.FitColumn(pick(cols()));
        } else if (op >= 17) {
            // Rows rebuilt from a row on: each old row kept (some rewritten), new
            // rows before some of them, empty rows at the end.
            const int first = pick(rows() + 1);
            TPlain rebuilt(plain.begin(), plain.begin() + first);
            TBaseGridModel::TForwardRebuild rebuild(grid, first);
            for (int r = first; r < rows(); ++r) {
                if (pick(3) == 0) {
                    // The new row goes before the old row now at the head, and SetNewCell writes
                    // to the row inserted last.
                    rebuild.InsertRow();
                    rebuilt.emplace_back(size_t(cols()));
                    const int c = pick(cols());
                    const QString &text = texts[pick(int(texts.size()))];
                    rebuild.SetNewCell(c, text);
                    rebuilt.back()[size_t(c)] = text;
                }
                std::vector<QString> row = plain[size_t(r)];
                if (pick(2) == 0) {
                    const int c = pick(cols());
                    const QString &text = texts[pick(int(texts.size()))];
                    // The head must still show its old text although rows may have been inserted
                    // before it.
                    ASSERT_EQ(rebuild.HeadCell(c), row[size_t(c)]);
                    rebuild.SetHeadCell(c, text);
                    row[size_t(c)] = text;
                }
                // Moves on to the next old row, so changes to the head must be made before this
                // call.
                rebuild.KeepHead();
                rebuilt.push_back(row);
            }
            if (pick(2) == 0) {
                rebuild.AppendRow();
                rebuilt.emplace_back(size_t(cols()));
            }
            // Must come before the grid is compared again. The plain table is replaced only after
            // the loop, because rows() and the old texts are read from it until then.
            rebuild.Finish();
            plain = std::move(rebuilt);
        }
        // Comparing every cell on each twentieth step narrows a failure down to the steps since
        // the last comparison.
        if (step % 20 == 0)
            same(step);
    }
    // Covers the steps after 3980, the last one compared in the loop; -1 marks this final check in
    // a failure message.
    same(-1);
}

} // namespace
} // namespace wm
