/*
 * Puts the grid's clipboard and undo buffer through copies, cuts, pastes, deletes and typing on a
 * live model, then undoes them and compares the cells. Before a test the fixture names the cells
 * by position, plants a few hard ones and resets the clipboard, which outlives a test. Snapshot
 * records an area before a cut or keystroke changes it, TypingKeyUp pushes that record on the
 * stack, and Undo writes it back. PasteAction and Undo take the selection by reference and leave
 * the affected area in it. Later tests cover large texts, the number of model signals and undo
 * entries whose rows have moved.
 */
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_buffer.h"
#include "dataeditor/grid_column_tools.h"
#include "dataeditor/grid_row_tools.h"
#include "test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace wm {
namespace {

// A 6 × 8 grid whose cells name themselves ("c2r3"), with a few awkward ones.
class GridBufferTest : public ::testing::Test {
protected:
    // Records the messages shown, so that the column-limit test can count them and read their
    // text.
    test::ScopedScriptedMessages messages;
    TBaseGridModel grid;
    // Bound to the grid, so it has to stay declared below it: members are built in order of
    // declaration.
    TGridBuffer buffer{grid};

    void SetUp() override
    {
        // The size comes first because the fill loops run up to these counts.
        grid.SetColCount(6);
        grid.SetRowCount(8);
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                grid.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        // The four hard cells fill the block {1, 1, 2, 2}: a number with a thousands separator, a
        // TAB and a line end inside a cell, and commas that belong to no number.
        grid.SetCells(1, 1, "1,234.50");
        grid.SetCells(2, 1, "a\tb");
        grid.SetCells(1, 2, "line\r\nbreak");
        grid.SetCells(2, 2, "N,E,S");
        // Filling the page is not the change under test; the delete and Escape tests read this
        // flag afterwards.
        grid.SetModified(false);
        SetClipboardText(QString());
    }

    // One string per row with '|' between the cells. The rectangle is Left, Top, Right, Bottom
    // with both ends included, so {1, 1, 2, 2} gives two strings of two cells, and once emptied
    // reads "|", "|".
    QStringList block(const TGridRect &rect) const
    {
        QStringList rows;
        for (int r = rect.Top; r <= rect.Bottom; ++r) {
            QStringList cells;
            for (int c = rect.Left; c <= rect.Right; ++c)
                cells << grid.Cells(c, r);
            rows << cells.join('|');
        }
        return rows;
    }
};

TEST_F(GridBufferTest, ClipboardTextStripsNumberSeparatorsOnly)
{
    const TGridRect rect{1, 1, 2, 2};
    // "1,234.50" loses its comma as a number, while "N,E,S" keeps both. Cells are joined by TAB
    // and each row closes with CR LF, the last one too. A TAB or line end inside a cell is written
    // unquoted, so this block of two rows reads back as three lines.
    EXPECT_EQ(BlockClipboardText(grid, rect), "1234.50\ta\tb\r\nline\r\nbreak\tN,E,S\r\n");
    buffer.Copy(rect);
    EXPECT_EQ(ClipboardText(), BlockClipboardText(grid, rect));
    // A final line end closes the last line and opens no empty one, so two ends give two lines. A
    // trailing TAB is different: it does open an empty field.
    EXPECT_EQ(ClipboardLines("a\tb\r\nc\r\n"), (QStringList{"a\tb", "c"}));
    EXPECT_EQ(ClipboardLines("a\r\nlast"), (QStringList{"a", "last"}));
    EXPECT_EQ(ClipboardFields("x\t"), (QStringList{"x", ""}));
}

TEST_F(GridBufferTest, DeleteThenUndoGivesTheCellsBackExactly)
{
    const TGridRect rect{1, 1, 2, 2};
    const QStringList before = block(rect);
    buffer.Delete(rect);
    EXPECT_EQ(block(rect), (QStringList{"|", "|"}));
    EXPECT_TRUE(grid.Modified());
    // Starts away from the deleted block, so the later comparison shows that Undo moved it there.
    TGridRect selection{4, 4, 4, 4};
    buffer.Undo(selection);
    EXPECT_EQ(block(rect), before);
    EXPECT_EQ(selection, rect);
    // Delete pushes its own entry without a Snapshot call, and Undo takes it off again.
    EXPECT_TRUE(buffer.GridStack.empty());
}

TEST_F(GridBufferTest, CutPasteAndOneUndoRestoreBothAreasAndTheClipboard)
{
    const TGridRect cutArea{0, 1, 1, 2};
    const TGridRect pasteArea{3, 4, 4, 5};
    const QStringList cutBefore = block(cutArea);
    const QStringList pasteBefore = block(pasteArea);
    // Has to come before the cut, which empties these cells.
    buffer.Snapshot(cutArea);
    buffer.Cut(cutArea);
    const QString cutText = ClipboardText();
    EXPECT_EQ(cutText, "c0r1\t1234.50\r\nc0r2\tline\r\nbreak\r\n");
    buffer.Snapshot(pasteArea);
    // One cell is enough as a target: the block spreads right and down from it.
    TGridRect target{3, 4, 3, 4};
    buffer.PasteAction(target);
    EXPECT_EQ(grid.Cells(3, 4), "c0r1");
    // Replaces the cut text, so the last check can pass only if Undo puts that text back on the
    // clipboard.
    SetClipboardText("something else");

    TGridRect selection = target;
    // One call takes back the paste and the cut before it, so a moved block is never left missing
    // from both places.
    buffer.Undo(selection);
    EXPECT_EQ(block(cutArea), cutBefore);
    EXPECT_EQ(block(pasteArea), pasteBefore);
    EXPECT_EQ(ClipboardText(), cutText);
}

TEST_F(GridBufferTest, WideLineStopsAtTheColumnLimitWithOneMessage)
{
    QStringList fields;
    // 250 fields from column 10 would need 260 columns. With the limit at 200, columns 10 to 199
    // take 190 fields, "0" to "189", and the last 60 find no place.
    for (int i = 0; i < 250; ++i)
        fields << QString::number(i);
    SetClipboardText(fields.join('\t') + "\r\n" + fields.join('\t') + "\r\n");
    TGridRect selection{10, 1, 10, 1};
    buffer.PasteAction(selection);
    EXPECT_EQ(grid.ColCount(), 200);
    EXPECT_EQ(grid.Cells(10, 1), "0");
    EXPECT_EQ(grid.Cells(199, 1), "189");
    EXPECT_EQ(grid.Cells(199, 2), "189");
    // Both lines are too wide, yet the user is told once. It is an ASSERT because the next line
    // indexes the list.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text, "This program can only read up to 200 data columns.");
}

struct TPasteCase {
    // Becomes part of the test's name, so GoogleTest needs it unique and without spaces or
    // punctuation.
    const char *Name;
    QString Clipboard;
    TGridRect Selection;
    QStringList Expected;  // rows 1..3 of columns 0..3 after the paste
};

class PasteCases : public GridBufferTest, public ::testing::WithParamInterface<TPasteCase> {};

TEST_P(PasteCases, ValueOrBlock)
{
    const TPasteCase &c = GetParam();
    // Plain names replace the four hard cells, so one expected list can serve the Undo check of
    // all the cases.
    grid.SetCells(1, 1, "c1r1");
    grid.SetCells(2, 1, "c2r1");
    grid.SetCells(1, 2, "c1r2");
    grid.SetCells(2, 2, "c2r2");
    SetClipboardText(c.Clipboard);
    // A copy, because the parameter is const and PasteAction changes its argument.
    TGridRect selection = c.Selection;
    buffer.PasteAction(selection);
    EXPECT_EQ(block({0, 1, 3, 3}), c.Expected);
    // And one Undo takes it all back.
    buffer.Undo(selection);
    EXPECT_EQ(block({0, 1, 3, 3}), (QStringList{"c0r1|c1r1|c2r1|c3r1", "c0r2|c1r2|c2r2|c3r2", "c0r3|c1r3|c2r3|c3r3"}));
}

// A text without TAB or line end is one value: it is trimmed, escaped and put into all selected
// cells. Either separator makes it a block, which keeps its spaces and is laid out from the top
// left cell whatever the selection's size, so "a\nb\n" into {1, 1, 2, 2} leaves column 2 alone.
// After a short line one more cell is cleared: "4" below "1\t2\t3" empties c1r2 but leaves c2r2.
INSTANTIATE_TEST_SUITE_P(
    DataEditor, PasteCases,
    ::testing::Values(
        TPasteCase{"OneValueIntoOneCellTrimmedAndEscaped", "  <x> 5 ", {1, 1, 1, 1},
                   {"c0r1|&lt;x&gt; 5|c2r1|c3r1", "c0r2|c1r2|c2r2|c3r2", "c0r3|c1r3|c2r3|c3r3"}},
        TPasteCase{"OneLineIsABlockOfOneCellAsWithCrLf", "  <x> 5 \n", {1, 1, 2, 2},
                   {"c0r1|  &lt;x&gt; 5 |c2r1|c3r1", "c0r2|c1r2|c2r2|c3r2", "c0r3|c1r3|c2r3|c3r3"}},
        TPasteCase{"OneValueIntoEverySelectedCell", "a b", {1, 1, 2, 2},
                   {"c0r1|a b|a b|c3r1", "c0r2|a b|a b|c3r2", "c0r3|c1r3|c2r3|c3r3"}},
        TPasteCase{"LinesWithoutTabsIntoASelectionAreABlock", "a\nb\n", {1, 1, 2, 2},
                   {"c0r1|a|c2r1|c3r1", "c0r2|b|c2r2|c3r2", "c0r3|c1r3|c2r3|c3r3"}},
        TPasteCase{"FieldTabCrLfIntoABlockIsABlock", "x\t\r\n", {0, 1, 2, 3},
                   {"x||c2r1|c3r1", "c0r2|c1r2|c2r2|c3r2", "c0r3|c1r3|c2r3|c3r3"}},
        TPasteCase{"ShortLineClearsTheCellAfterIt", "1\t2\t3\r\n4\r\n", {0, 1, 0, 1},
                   {"1|2|3|c3r1", "4||c2r2|c3r2", "c0r3|c1r3|c2r3|c3r3"}}),
    [](const auto &info) { return std::string(info.param.Name); });

// The same 5 x 3 block as each kind of program writes it: CR LF (this grid's own
// copy), LF (most Linux programs) or a lone CR, with and without a final line end.
struct TLineEndCase {
    const char *Name;
    const char *LineEnd;
    // Whether the last line is closed as well; the block must come out the same either way.
    bool FinalEnd;
};

class LineEndCases : public GridBufferTest, public ::testing::WithParamInterface<TLineEndCase> {};

TEST_P(LineEndCases, ABlockFillsItsCellsWhateverItsLineEnds)
{
    const TLineEndCase &c = GetParam();
    QStringList lines;
    // arg() replaces all three %1 marks at once, so row 2 becomes "v2a", "v2b", "v2c".
    for (int r = 0; r < 5; ++r)
        lines << QStringLiteral("v%1a\tv%1b\tv%1c").arg(r);
    const QString end = QString::fromLatin1(c.LineEnd);
    SetClipboardText(lines.join(end) + (c.FinalEnd ? end : QString()));
    // If a lone CR did not end a line, the text would be one line of 11 fields and the grid would
    // have to grow past its 6 columns.
    const int cols = grid.ColCount();
    TGridRect selection{0, 1, 0, 1};
    buffer.PasteAction(selection);
    // Column 3 and row 6 lie just outside the block. A final line end counted as one more line
    // would clear c0r6.
    EXPECT_EQ(block({0, 1, 3, 6}), (QStringList{"v0a|v0b|v0c|c3r1", "v1a|v1b|v1c|c3r2", "v2a|v2b|v2c|c3r3",
                                                "v3a|v3b|v3c|c3r4", "v4a|v4b|v4c|c3r5", "c0r6|c1r6|c2r6|c3r6"}));
    EXPECT_EQ(selection, (TGridRect{0, 1, 2, 5}));
    EXPECT_EQ(grid.ColCount(), cols);
    buffer.Undo(selection);
    // Rows 1 and 2 held the hard cells, which return with their comma, TAB and line end intact.
    EXPECT_EQ(block({0, 1, 2, 2}), (QStringList{"c0r1|1,234.50|a\tb", "c0r2|line\r\nbreak|N,E,S"}));
    EXPECT_EQ(block({0, 5, 2, 5}), (QStringList{"c0r5|c1r5|c2r5"}));
    EXPECT_EQ(grid.ColCount(), cols);
}

INSTANTIATE_TEST_SUITE_P(DataEditor, LineEndCases,
                         ::testing::Values(TLineEndCase{"CrLf", "\r\n", true}, TLineEndCase{"Lf", "\n", true},
                                           TLineEndCase{"LoneCr", "\r", true},
                                           TLineEndCase{"LfWithoutFinalEnd", "\n", false}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(GridBufferTest, ClipboardLinesSplitAtEveryKindOfLineEnd)
{
    // CR LF counts as one end, so the LF after it closes an empty line. In "c\r\r\n" the first CR
    // ends "c" and the CR LF ends another empty line.
    EXPECT_EQ(ClipboardLines("a\r\n\nb\rc\r\r\nd"), (QStringList{"a", "", "b", "c", "", "d"}));
    EXPECT_EQ(ClipboardLines("a\rb"), (QStringList{"a", "b"}));
    // The five ends of the first text plus the final LF.
    EXPECT_EQ(ClipboardLineEnds("a\r\n\nb\rc\r\r\nd\n"), 6);
}

// A block of 100,000 LF-ended rows fills one row per line, and a 10 MB text of
// many lines without a TAB is a column of rows, not one cell.
TEST_F(GridBufferTest, ALargeBlockFillsOneRowPerLine)
{
    constexpr int kRows = 100'000;
    QString block;
    // The longest row, "99999", "199998" and "299997" with two TABs and the LF, has 20 characters,
    // so the text never has to be reallocated.
    block.reserve(kRows * 24);
    for (int r = 0; r < kRows; ++r)
        block += QString::number(r) + QLatin1Char('\t') + QString::number(r * 2) + QLatin1Char('\t') +
                 QString::number(r * 3) + QLatin1Char('\n');
    SetClipboardText(block);
    TGridRect selection{0, 1, 0, 1};
    buffer.PasteAction(selection);
    EXPECT_EQ(selection, (TGridRect{0, 1, 2, kRows}));
    // Mismatches are counted, so a broken paste reports one failure and not up to 100,000.
    int wrong = 0;
    for (int r = 0; r < kRows; ++r)
        wrong += grid.Cells(0, r + 1) != QString::number(r) || grid.Cells(2, r + 1) != QString::number(r * 3);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(grid.ColCount(), 6);

    const QString line(99, QLatin1Char('x'));
    QString text;
    for (int r = 0; r < kRows; ++r)
        text += line + QLatin1Char('\n');
    SetClipboardText(text);
    // Column 4 lies outside the first paste's three columns, so its cells can come only from the
    // second text.
    TGridRect cell{4, 1, 4, 1};
    buffer.PasteAction(cell);
    EXPECT_EQ(grid.Cells(4, 1), line);
    EXPECT_EQ(grid.Cells(4, kRows), line);
    EXPECT_EQ(cell, (TGridRect{4, 1, 4, kRows}));
}

TEST_F(GridBufferTest, EscapeTakesTypingBackWithoutWriting)
{
    const TGridRect cell{1, 3, 1, 3};
    buffer.Snapshot({0, 3, 0, 3});
    buffer.TypingKeyUp('A');       // first snapshot pushed
    buffer.Snapshot(cell);
    buffer.TypingKeyUp('B');       // second pushed
    buffer.TypingKeyUp('C');       // nothing more while typing
    // Typing pushes once per Snapshot: 'C' follows no new one and adds no entry.
    ASSERT_EQ(buffer.GridStack.size(), 2u);
    grid.SetEditText(1, 3, "typed");
    buffer.EscapeUp();
    EXPECT_FALSE(grid.Modified());
    // The buffer's own flag stays set while the model's is clear; the two are kept separately.
    EXPECT_TRUE(buffer.GridModified);
    EXPECT_EQ(buffer.GridObj.Selection, cell);
    EXPECT_EQ(grid.Cells(1, 3), "typed");  // the view puts the old text back itself
    buffer.EscapeUp();
    EXPECT_EQ(buffer.GridObj.Selection, (TGridRect{0, 3, 0, 3}));
    EXPECT_TRUE(buffer.GridStack.empty());
}

TEST_F(GridBufferTest, UndoWithAnEmptyStackRewritesTheSnapshot)
{
    // Not followed by a key, so the snapshot is not on the stack; Undo then falls back on it.
    buffer.Snapshot({2, 2, 3, 3});
    grid.SetCells(3, 3, "changed");
    TGridRect selection{0, 1, 0, 1};
    buffer.Undo(selection);
    EXPECT_EQ(grid.Cells(3, 3), "c3r3");
    EXPECT_EQ(selection, (TGridRect{2, 2, 3, 3}));
}

// A curve's row without a value comes back as that row, not as a cell that
// was never a row, whether a value was typed over it or a block deleted.
TEST_F(GridBufferTest, UndoGivesACurvesEmptyRowBack)
{
    grid.SetEmptyRowCell(2, 4);
    buffer.Snapshot({2, 4, 2, 4});
    buffer.TypingKeyUp('7');
    grid.SetCells(2, 4, "7");
    // Guards the check below: the typed value must have ended the empty-row state for Undo to
    // bring it back.
    ASSERT_FALSE(grid.CellIsEmptyRow(2, 4));
    TGridRect selection{0, 0, 0, 0};
    buffer.Undo(selection);
    EXPECT_TRUE(grid.CellIsEmptyRow(2, 4));

    // The other direction: a cell with a value, deleted among plain ones, must not inherit the
    // earlier empty-row state.
    grid.SetCells(2, 4, "8");
    buffer.Delete({1, 3, 3, 5});
    buffer.Undo(selection);
    EXPECT_EQ(grid.Cells(2, 4), "8");
    EXPECT_FALSE(grid.CellIsEmptyRow(2, 4));
    EXPECT_FALSE(grid.CellIsEmptyRow(1, 4));
}

TEST_F(GridBufferTest, ShiftDeleteIsACutAndShiftInsertAPaste)
{
    const TGridRect rect{0, 4, 1, 4};
    buffer.Snapshot(rect);
    buffer.DeleteBlock(rect);  // the key-down's block delete
    // The key-up comes after the delete, so the clipboard text has to come from what was kept of
    // the cells, not from the grid.
    buffer.ShiftDeleteUp();
    EXPECT_EQ(ClipboardText(), "c0r4\tc1r4\r\n");
    TGridRect target{3, 6, 3, 6};
    buffer.ShiftInsertUp(target);
    EXPECT_EQ(block({3, 6, 4, 6}), (QStringList{"c0r4|c1r4"}));
    TGridRect selection = target;
    buffer.Undo(selection);
    EXPECT_EQ(block({3, 6, 4, 6}), (QStringList{"c3r6|c4r6"}));
    EXPECT_EQ(block(rect), (QStringList{"c0r4|c1r4"}));
}

TEST_F(GridBufferTest, ABlockPasteIsOneModelResetAndGrowsTheRows)
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("%1\t%2\r\n").arg(i).arg(i * 2);
    SetClipboardText(text);
    // The spies are attached just before the paste, so signals from filling the page are not
    // counted.
    QSignalSpy resets(&grid, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&grid, &QAbstractItemModel::dataChanged);
    TGridRect selection{0, 5, 0, 5};
    buffer.PasteAction(selection);
    EXPECT_EQ(grid.Cells(1, 34), "58");
    EXPECT_GE(grid.RowCount(), 35);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(resets.count(), 1);
    // Row 0 holds the titles and stays out of a full selection.
    EXPECT_EQ(buffer.SelectAll(), (TGridRect{0, 1, grid.ColCount() - 1, grid.RowCount() - 1}));
}

// A row named by an undo entry is found by what it is, whatever the row tools
// did to the page since: thousands of rows deleted above it (the grid then
// packs its rows anew), or the page resampled (every row a new one, so the
// Undo of an insert before it takes out none of them).
TEST(GridBufferRows, AnEntryFindsItsOwnRowAfterTheRowToolsOrNone)
{
    TBaseGridModel grid;
    TGridBuffer buffer{grid};
    grid.SetColCount(2);
    grid.SetRowCount(3001);
    for (int r = 1; r < grid.RowCount(); ++r) {
        grid.SetCells(0, r, QString::number(r));
        grid.SetCells(1, r, QStringLiteral("v%1").arg(r));
    }
    buffer.Snapshot({1, 2900, 1, 2900});
    buffer.TypingKeyUp('7');
    grid.SetCells(1, 2900, "77");
    // Takes rows 1 to 2500 away, so the typed-over row 2900 is now row 400. An entry that
    // remembered the number 2900 would point past the end of the page.
    DeleteRows(grid, 1, 2500);
    ASSERT_EQ(grid.Cells(1, 400), "77");
    TGridRect selection{0, 1, 0, 1};
    buffer.Undo(selection);
    EXPECT_EQ(grid.Cells(1, 400), "v2900");
    EXPECT_EQ(selection, (TGridRect{1, 400, 1, 400}));
    EXPECT_EQ(grid.Cells(1, 399), "v2899");
    EXPECT_EQ(grid.Cells(1, 401), "v2901");

    buffer.InsertRows(3, 2, {0, 3, 0, 3});
    TResampleOptions every;
    // Depth 2501 is now in the first data row, so the resample starts at the top of what is left.
    every.Start = 2501;
    every.Interval = 1;
    every.Decimals = 0;
    QString refusal;
    ASSERT_TRUE(ResampleData(grid, false, every, refusal)) << refusal.toStdString();
    // Read after the resample: an Undo that went by position would take out resampled rows, and
    // the count would fall.
    const int rows = grid.RowCount();
    const QString third = grid.Cells(0, 3);
    buffer.Undo(selection);
    EXPECT_EQ(grid.RowCount(), rows);
    EXPECT_EQ(grid.Cells(0, 3), third);
}

} // namespace
} // namespace wm
