// The user's road through the typed grid: keys, clicks and the pickers each
// column type opens, driven with QtTest events offscreen.
#include "grid_view_fixture.h"

#include "foundation/dn_records.h"
#include "resources/ui/color_dialog_runner.h"
#include "resources/ui/line_type_entry.h"

#include "scoped_runner.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QSignalSpy>
#include <QToolButton>

namespace wm::test {
namespace {

enum { cBool, cColor, cDate, cKeyword, cLine, cMunsell, cText };

// A colour dialog that answers OK with one colour and counts its openings.
class AnsweringColorDialog : public IColorDialogRunner {
public:
    bool RunColorDialog(TColor &color, QList<TColor> &) override
    {
        ++opened;
        openedOn = color;
        color = answer;
        return true;
    }
    QList<TScreenArea> GrabScreens() override { return {}; }
    int RunCapture(TCaptureWindow &) override { return 0; }
    int opened = 0;
    TColor openedOn = -1;
    TColor answer = 0x0080FF;
};

class AnsweringLineDialog : public ILineTypeDialogRunner {
public:
    bool HasDialog() const override { return true; }
    bool RunLineDialog(LType &line, bool) override
    {
        line = MakeLType(clRed, 2, psDash, 0);
        return true;
    }
};

class GridUserRoad : public GridViewFixture {
protected:
    void SetUp() override
    {
        GridViewFixture::SetUp();
        Layout({{QStringLiteral("Flag"), ctBoolean},
                {QStringLiteral("Color"), ctColor},
                {QStringLiteral("Sample Date"), ctDate},
                {QStringLiteral("Lithology"), ctKeyword},
                {QStringLiteral("Contact"), ctLine},
                {QStringLiteral("Munsell Color"), ctMunsell},
                {QStringLiteral("Note"), ctString}},
               6);
        const QStringList flags{QStringLiteral("1"), QStringLiteral("0"), QString()};
        for (int row = 1; row <= 3; ++row)
            model().SetCells(cBool, row, flags[row - 1]);
        model().SetCells(cColor, 1, QStringLiteral("255"));
        model().SetCells(cKeyword, 1, QStringLiteral("Sand"));
        model().SetCells(cLine, 1, QStringLiteral("SOLID/1/0/0.00"));
        model().SetCells(cText, 1, QStringLiteral("first"));
        model().SetModified(false);
        Show();
    }
};

TEST_F(GridUserRoad, TheKeyAOpensTheEditorHoldingAAndEscapeBringsBackTheText)
{
    // Every column type takes the typed letter in the in-place editor.
    for (const int col : {cText, cKeyword, cColor}) {
        const QString before = model().Cells(col, 1);
        Click(col, 1);
        ASSERT_EQ(grid->GridMode(), rgmSelection);
        QTest::keyClick(grid.get(), 'A');
        ASSERT_NE(grid->InplaceEditor(), nullptr) << col;
        EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("A"));
        EXPECT_EQ(grid->GridMode(), rgmEdit);
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(grid->InplaceEditor(), nullptr);
        EXPECT_EQ(model().Cells(col, 1), before) << col;
    }
    EXPECT_FALSE(model().Modified());

    // Typing on and leaving with Enter keeps the text and marks the grid modified.
    Click(cText, 2);
    QTest::keyClick(grid.get(), Qt::Key_7, Qt::KeypadModifier);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("5"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits Return a moment later
    EXPECT_EQ(model().Cells(cText, 2), QStringLiteral("75"));
    EXPECT_TRUE(model().Modified());
}

TEST_F(GridUserRoad, F2OpensTheEditorOnTheCellsTextAndTabMovesOnInSelectionMode)
{
    Click(cText, 1);
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("first"));
    QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("!"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(model().Cells(cText, 1), QStringLiteral("first!"));
    EXPECT_EQ(grid->InplaceEditor(), nullptr) << "the next cell is not edited";
    EXPECT_EQ(grid->GridMode(), rgmSelection);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_TRUE(grid->hasFocus()) << "Tab stays inside the grid";

    // Tab with no editor open moves between the cells too and keeps the focus.
    grid->SetCurrentCell(model().ColCount() - 1, model().RowCount() - 1);
    QTest::keyClick(grid.get(), Qt::Key_Tab);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(GridUserRoad, SpaceTogglesEachSelectedBooleanAndAClickTogglesOnce)
{
    const auto select = [this](int left, int top, int right, int bottom) {
        grid->SetCurrentCell(left, top);
        grid->selectionModel()->select(QItemSelection(At(left, top), At(right, bottom)),
                                       QItemSelectionModel::ClearAndSelect);
    };
    select(cBool, 1, cBool, 3);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(model().Cells(cBool, 1), QStringLiteral("0"));
    EXPECT_EQ(model().Cells(cBool, 2), QStringLiteral("1"));
    EXPECT_EQ(model().Cells(cBool, 3), QStringLiteral("1"));
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(model().Modified());

    // A selection over two columns toggles nothing.
    select(cBool, 1, cColor, 2);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(model().Cells(cBool, 1), QStringLiteral("0"));
    EXPECT_EQ(model().Cells(cBool, 2), QStringLiteral("1"));

    Click(cBool, 4);
    EXPECT_EQ(model().Cells(cBool, 4), QStringLiteral("1"));
    Click(cBool, 4);
    EXPECT_EQ(model().Cells(cBool, 4), QStringLiteral("0"));
    Click(cText, 4);
    EXPECT_EQ(model().Cells(cText, 4), QString()) << "a click elsewhere toggles nothing";
    // A drag that ends on a boolean cell selects; it toggles nothing.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(cBool, 5));
    QTest::mouseMove(grid->viewport(), CellCenter(cBool, 6));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(cBool, 6));
    EXPECT_EQ(model().Cells(cBool, 5), QString());
    EXPECT_EQ(model().Cells(cBool, 6), QString());
    // A double click toggles twice, as its two clicks do, and opens the editor.
    model().SetCells(cBool, 5, QStringLiteral("1"));
    DoubleClick(cBool, 5);
    EXPECT_EQ(model().Cells(cBool, 5), QStringLiteral("1"));
    EXPECT_NE(grid->InplaceEditor(), nullptr);
}

TEST_F(GridUserRoad, ADoubleClickOnAColourCellWritesTheChosenColourAsADecimalInteger)
{
    auto dialog = std::make_shared<AnsweringColorDialog>();
    ScopedRunner<IColorDialogRunner> installed(SetColorDialogRunner, dialog);
    QSignalSpy doubleClicks(grid.get(), &QAbstractItemView::doubleClicked);
    DoubleClick(cColor, 1);
    EXPECT_EQ(dialog->opened, 1);
    EXPECT_EQ(doubleClicks.size(), 0) << "a double click runs the picker and nothing else";
    EXPECT_EQ(dialog->openedOn, 255);
    EXPECT_EQ(model().Cells(cColor, 1), QString::number(0x0080FF));
    EXPECT_TRUE(model().Modified());
    EXPECT_EQ(grid->OriginalValue(), QStringLiteral("255"));

    // The ellipsis button of an open editor runs the same picker and fills the editor.
    Click(cColor, 2);
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    ASSERT_NE(grid->InplaceEditor()->Button(), nullptr);
    dialog->answer = 0x00FF00;
    QTest::mouseClick(grid->InplaceEditor()->Button(), Qt::LeftButton);
    EXPECT_EQ(dialog->opened, 2);
    EXPECT_EQ(dialog->openedOn, 0) << "an empty cell opens on 0";
    EXPECT_EQ(grid->InplaceEditor()->text(), QString::number(0x00FF00));
    EXPECT_EQ(model().Cells(cColor, 2), QString::number(0x00FF00));
}

TEST_F(GridUserRoad, ALineCellOpensTheEditorWithoutADialogAndTakesTheDialogsLine)
{
    DoubleClick(cLine, 1);
    ASSERT_NE(grid->InplaceEditor(), nullptr) << "no line dialog: the in-place editor";
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("SOLID/1/0/0.00"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);

    auto dialog = std::make_shared<AnsweringLineDialog>();
    ScopedRunner<ILineTypeDialogRunner> installed(SetLineTypeDialogRunner, dialog);
    DoubleClick(cLine, 1);
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(model().Cells(cLine, 1), LTypeToStr(MakeLType(clRed, 2, psDash, 0)));
}

TEST_F(GridUserRoad, ALetterWithoutAKeyOfItsOwnOpensTheCellsEditor)
{
    // "é" reaches the grid as a character: the cell's editor opens with it.
    Click(cText, 3);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("é"));
    QApplication::sendEvent(grid.get(), &press);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("é"));
}

// A lithology page: Top and Base are numbers.
class GridTypedNumbers : public GridViewFixture {
protected:
    void SetUp() override
    {
        GridViewFixture::SetUp();
        Layout({{QStringLiteral("Top"), ctNumber}, {QStringLiteral("Base"), ctNumber},
                {QStringLiteral("Lithology"), ctKeyword}},
               4);
        model().SetModified(false);
        Show();
    }
    // Each key to the widget that has it: the grid until the editor opens.
    void Type(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *to = grid->InplaceEditor() ? static_cast<QWidget *>(grid->InplaceEditor()) : grid.get();
            QTest::keyClick(to, char(c.unicode()));
        }
    }
    void Leave()
    {
        QWidget *to = grid->InplaceEditor() ? static_cast<QWidget *>(grid->InplaceEditor()) : grid.get();
        QTest::keyClick(to, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

// What is typed on a selected cell arrives whole: the sign, point or slash a
// number begins with opens the editor holding it, as a digit does, and as F2 on
// the cell does first.
TEST_F(GridTypedNumbers, ASignPointOrSlashTypedOnASelectedCellIsKept)
{
    for (const bool f2 : {false, true}) {
        for (const QString &text : {QStringLiteral("-12.5"), QStringLiteral(".5"), QStringLiteral("+3"),
                                    QStringLiteral("1/2")}) {
            SCOPED_TRACE((text + (f2 ? QStringLiteral(" after F2") : QString())).toStdString());
            Click(0, 1);
            ASSERT_EQ(grid->GridMode(), rgmSelection);
            if (f2)
                QTest::keyClick(grid.get(), Qt::Key_F2);
            Type(text);
            ASSERT_NE(grid->InplaceEditor(), nullptr);
            EXPECT_EQ(grid->InplaceEditor()->text(), text);
            Leave();
            EXPECT_EQ(model().Cells(0, 1), text);
            EXPECT_EQ(grid->Col(), 1) << "Tab went on to Base";
            model().SetCells(0, 1, QString());
        }
    }
    EXPECT_TRUE(model().Modified());

    // The keypad's minus and point, and a sign on a picker column's cell, alike.
    Click(1, 2);
    QTest::keyClick(grid.get(), Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_7, Qt::KeypadModifier);
    Leave();
    EXPECT_EQ(model().Cells(1, 2), QStringLiteral("-.7"));
    Click(2, 3);
    Type(QStringLiteral("-"));
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("-"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);

    // A blank opens nothing on a cell that is no boolean, and a key with Ctrl types nothing.
    Click(0, 3);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QTest::keyClick(grid.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->GridMode(), rgmSelection);
    EXPECT_TRUE(model().Cells(0, 3).isEmpty());
}

TEST_F(GridUserRoad, MovingIntoTheLastRowOrColumnGrowsTheGridWhenAsked)
{
    model().AutoRowAdd = true;
    const int rows = model().RowCount();
    Click(cText, rows - 2);
    EXPECT_EQ(model().RowCount(), rows);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), rows - 1);
    EXPECT_EQ(model().RowCount(), rows + 1);
    EXPECT_EQ(grid->Model().rowCount(), rows);
    EXPECT_EQ(grid->rowHeight(rows - 1), model().DefaultRowHeight());

    model().AutoRowAdd = false;
    model().AutoColAdd = true;
    const int cols = model().ColCount();
    Click(cols - 1, 1);
    EXPECT_EQ(model().ColCount(), cols + 1);
    EXPECT_EQ(grid->columnWidth(cols), model().DefaultColWidth());
    EXPECT_EQ(model().RowCount(), rows + 1);
}

TEST_F(GridUserRoad, LeavingEditModeCommitsTheEditorAndDraggingSelectsABlock)
{
    Click(cText, 2);
    QTest::keyClick(grid.get(), 'Q');
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    grid->SetGridMode(rgmSelection);
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(model().Cells(cText, 2), QStringLiteral("Q"));

    // In edit mode only the current cell is selected; a drag out of it selects a block.
    grid->SetGridMode(rgmEdit);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(cText, 2));
    QTest::mouseMove(grid->viewport(), CellCenter(cLine, 4));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(cLine, 4));
    EXPECT_EQ(grid->GridMode(), rgmSelection);
    EXPECT_GT(grid->selectionModel()->selectedIndexes().size(), 1);

    // Backspace in edit mode opens the editor on the text less its last character.
    Click(cText, 1);
    grid->SetGridMode(rgmEdit);
    QTest::keyClick(grid.get(), Qt::Key_Backspace);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("firs"));
}

TEST_F(GridUserRoad, OptimizeColWidensAColumnToItsWidestTextInTheViewsFont)
{
    const QString wide = QStringLiteral("a rather long note that does not fit");
    model().SetCells(cText, 3, wide);
    grid->OptimizeCol(cText);
    EXPECT_EQ(grid->columnWidth(cText), grid->fontMetrics().horizontalAdvance(wide) + 4);
    EXPECT_EQ(model().ColWidths(cText), grid->columnWidth(cText));
    model().SetCells(cText, 3, QStringLiteral("x"));
    grid->OptimizeCol(cText);
    EXPECT_EQ(grid->columnWidth(cText), model().DefaultColWidth());
    // A width the user drags is the model's too.
    grid->horizontalHeader()->resizeSection(cBool, 57);
    EXPECT_EQ(model().ColWidths(cBool), 57);
}

// A page of many columns takes its widths in one pass with the header's updates
// off: each column shows its width, the columns lie side by side, and the header
// afterwards draws again and hands a dragged width to the model as before.
using GridWidePage = GridViewFixture;

TEST_F(GridWidePage, EveryColumnOfAWidePageShowsItsWidth)
{
    Show();
    constexpr int kCols = 500;
    const auto width = [](int c) { return 20 + c % 50; };
    {
        TBaseGridModel::TUpdate update(model());
        model().SetColCount(kCols);
        for (int c = 0; c < kCols; ++c)
            model().SetColWidths(c, width(c));
    }
    QApplication::processEvents();
    QHeaderView *header = grid->horizontalHeader();
    EXPECT_TRUE(header->updatesEnabled());
    int x = 0;
    for (int c = 0; c < kCols; ++c) {
        ASSERT_EQ(grid->columnWidth(c), width(c)) << c;
        ASSERT_EQ(header->sectionPosition(c), x) << c;
        x += width(c);
    }
    header->resizeSection(7, 33);
    EXPECT_EQ(model().ColWidths(7), 33);
}

TEST_F(GridUserRoad, APickListEditorOffersTheItemsOfTheCallback)
{
    class PickListGrid : public TBaseGrid {
    public:
        TEditStyle GetEditStyle(int, int) const override { return esPickList; }
    };
    grid = std::make_unique<PickListGrid>();
    Layout({{QStringLiteral("Lithology"), ctKeyword}}, 3);
    Show();
    grid->SetDropdownRowCount(2);
    int asked = 0;
    grid->OnGetPickListItems = [&asked](int col, int row, QStringList &items) {
        ++asked;
        EXPECT_EQ(col, 0);
        EXPECT_EQ(row, 2);
        items << QStringLiteral("Clay") << QStringLiteral("Sand") << QStringLiteral("Silt");
    };
    Click(0, 2);
    QTest::keyClick(grid.get(), Qt::Key_F2);
    TGridCellEditor *editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Button(), nullptr);
    QTest::mouseClick(editor->Button(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(editor->completer(), nullptr);
    EXPECT_EQ(editor->completer()->completionCount(), 3);
    EXPECT_EQ(editor->completer()->maxVisibleItems(), 2);
    EXPECT_TRUE(editor->completer()->popup()->isVisible());
}

TEST_F(GridUserRoad, DeleteRunsTheBlockDeleteHook)
{
    int deletes = 0;
    grid->OnBlockDelete = [&deletes] { ++deletes; };
    Click(cText, 1);
    QTest::keyClick(grid.get(), Qt::Key_Delete);
    QTest::keyClick(grid.get(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(model().Cells(cText, 1), QStringLiteral("first")) << "the grid itself deletes nothing";
}

} // namespace
} // namespace wm::test
