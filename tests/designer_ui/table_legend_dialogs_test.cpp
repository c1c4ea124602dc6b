// The pattern and symbol legend dialogs driven offscreen: their row table edited
// in place (add through the keyword selector or the symbol picker, delete, move,
// re-pick), the samples in the grid, auto-sizing, and the entry's answer after
// table edits closed without Apply.
#include "design/ld_legends.h"
#include "designer/ui/table_legend_dlgs.h"
#include "foundation/dna.h"
#include "image_probes.h"
#include "property_dialog_fixture.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/key_select_form.h"
#include "resources/ui/symbol_entry.h"
#include "test_support.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace wm {
namespace {

using test::FindControl;

// Answers each symbol request at once with the text in Answer, so no window opens and nothing
// waits for a user. The tests switch Accept and Answer between, or even during, dialog runs, which
// works because the fixture keeps a shared pointer to the same object that the runner uses.
class TAnsweringSymbolPicker : public ISymbolDialogRunner {
public:
    bool Accept = true;
    // The text is a symbol index, a slash and a colour number with red in the low byte: "1/255" is
    // symbol 1 in 0x0000FF, red, and "0/65280" is symbol 0 in 0x00FF00, green.
    QString Answer = QStringLiteral("1/255");
    int Runs = 0;
    bool HasDialog() const override { return true; }
    // When Accept is false the caller's text stays as it was passed in, and the false result is
    // what tells the caller that the picker was cancelled. The run is counted either way.
    bool RunSymbolDialog(QString &, QString &text, const TSymbolDialogOptions &) override
    {
        ++Runs;
        if (Accept)
            text = Answer;
        return Accept;
    }
};

// Holds one pattern legend with three filled rows and one symbol legend with none. The row actions
// write straight into the legend's Table while the dialog is open, so several tests expect Run to
// be true although Apply is not pressed.
class TableLegendDialogs : public test::TPropertyDialogTest {
protected:
    void SetUp() override
    {
        TPropertyDialogTest::SetUp();
        test::UseFixtureLibraries(*DNA);
        patterns = Make<TldPatternLegend>();
        // The edges are in thousandths of an inch, so this box is 2.5 inches wide and 1.5 inches
        // high.
        patterns->Location = TRect{500, 500, 3000, 2000};
        for (int i = 1; i <= 3; ++i) {
            // Row i carries pattern number i - 1, so "Row 2" has pattern 1. The move test relies
            // on this pairing to see that a row's pattern travels with its caption.
            TPatLegend row;
            // Patterns 0 to 2 of the fixture library, so every sample shows.
            row.PatRec = MakePatternRec(i - 1, 1.0, 0xFFFFFF, 0x000000FF * i, 1);
            row.Border = true;
            row.Percent = 100;
            row.Caption = QStringLiteral("Row %1").arg(i);
            patterns->Table.push_back(row);
        }
        symbolLegend = Make<TldSymbolLegend>();
        symbolLegend->Location = TRect{500, 500, 3000, 2000};
        // Placed on the page as the designer places them.
        for (TldBase *item : {static_cast<TldBase *>(patterns), static_cast<TldBase *>(symbolLegend)})
            item->ResetBounds(item->InchsToPixels(item->Location));
    }
    // The default name is the pattern dialog's grid. Tests of the symbol dialog have to pass
    // "SymTableGrd" instead.
    static QTableWidget *Grid(QWidget *d, const char *name = "PatTableGrd") { return FindControl<QTableWidget>(d, name); }
    static QAction *Action(QWidget *d, const char *name) { return FindControl<QAction>(d, name); }
    // Reads the legend's own table and not the grid, so a comparison shows what has really been
    // stored.
    QStringList Captions() const
    {
        QStringList c;
        for (const TPatLegend &row : patterns->Table)
            c << row.Caption;
        return c;
    }

    // Must stay declared before symbolRunner: members are initialised in order of declaration, and
    // the runner's initialiser takes this pointer.
    std::shared_ptr<TAnsweringSymbolPicker> symbols = std::make_shared<TAnsweringSymbolPicker>();
    test::ScopedRunner<ISymbolDialogRunner> symbolRunner{SetSymbolDialogRunner, symbols};
    TldPatternLegend *patterns = nullptr;
    TldSymbolLegend *symbolLegend = nullptr;
};

TEST_F(TableLegendDialogs, MovingAndDeletingRowsActOnTheTableAndKeepTheCurrentRow)
{
    EXPECT_TRUE(Run(
        *patterns,
        [&](QWidget *d) {
            QTableWidget *grid = Grid(d);
            ASSERT_EQ(grid->rowCount(), 3);
            // The first row has nowhere to go upwards, so only the downward move is offered. The
            // last row is checked the other way round further down.
            grid->setCurrentCell(0, 1);
            EXPECT_FALSE(Action(d, "Move_Up_Action")->isEnabled());
            EXPECT_TRUE(Action(d, "Move_Down_Action")->isEnabled());
            // A typed caption reaches the table when the move commits it.
            grid->setCurrentCell(1, 1);
            grid->item(1, 1)->setText(QStringLiteral("Typed"));
            Action(d, "Move_Down_Action")->trigger();
            // The row moved from index 1 to 2, but the current row stays at index 1. A second move
            // down would therefore act on "Row 3", not on the typed row.
            EXPECT_EQ(grid->currentRow(), 1);
            EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Row 1"), QStringLiteral("Row 3"),
                                                QStringLiteral("Typed")}));
            // Pattern number 1 came from the second row, so the whole record moved and not just
            // the caption.
            EXPECT_EQ(patterns->Table[2].PatRec.Number, 1);
            grid->setCurrentCell(2, 1);
            EXPECT_FALSE(Action(d, "Move_Down_Action")->isEnabled());
            // Takes "Typed" from index 2 back to 1, and again the current row keeps its position,
            // 2, where "Row 3" now stands.
            Action(d, "Move_Up_Action")->trigger();
            EXPECT_EQ(grid->currentRow(), 2);
            EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Row 1"), QStringLiteral("Typed"),
                                                QStringLiteral("Row 3")}));
            test::SaveScreenshot(d, QStringLiteral("pattern-legend"));
            Close(d);
        }));
    // Deleting down to nothing leaves one empty row and nothing to act on.
    EXPECT_TRUE(Run(*patterns, [&](QWidget *d) {
        QTableWidget *grid = Grid(d);
        // Each deletion shifts the rows below up by one, so deleting index 0 three times removes
        // all three. The current cell is set again each time so that the action has a row to work
        // on.
        for (int i = 0; i < 3; ++i) {
            grid->setCurrentCell(0, 1);
            Action(d, "Delete_Action")->trigger();
        }
        EXPECT_TRUE(patterns->Table.empty());
        // The grid keeps a blank row for an empty table, so its row count cannot tell an empty
        // table from one with a single entry. The blank caption and the empty Table are what prove
        // it.
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_TRUE(grid->item(0, 1)->text().isEmpty());
        // The add action is not in this list, because an empty table can still be added to.
        for (const char *name : {"Delete_Action", "Size_Action", "Move_Up_Action", "Move_Down_Action"})
            EXPECT_FALSE(Action(d, name)->isEnabled()) << name;
        // A double click on the empty row's sample picks nothing.
        emit grid->cellDoubleClicked(0, 0);
        EXPECT_TRUE(patterns->Table.empty());
        Close(d);
    }));
}

TEST_F(TableLegendDialogs, AddThroughTheKeywordSelectorThenCloseReportsAChange)
{
    // Starts from an empty table so that the added row must be row 0.
    patterns->Table.clear();
    QString added;
    EXPECT_TRUE(Run(*patterns, [&](QWidget *d) {
        // Has to be queued before the action is triggered, because the trigger does not return
        // until the selector has been answered. The queued call runs while the selector is open,
        // picks its first keyword and presses its button.
        QTimer::singleShot(0, d, [&, d] {
            auto *selector = d->findChild<TfrmKeySelect *>(QStringLiteral("KeySelect"));
            ASSERT_NE(selector, nullptr);
            ASSERT_GT(selector->lbKeywords->count(), 0);
            selector->lbKeywords->setCurrentRow(0);
            added = selector->lbKeywords->item(0)->text();
            selector->btnSelect->click();
        });
        Action(d, "Add_Action")->trigger();
        QTableWidget *grid = Grid(d);
        // An empty table shows one row too, so the caption check below is the one that proves the
        // row was added.
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->currentRow(), 0);
        // Column 1 holds the caption and column 0 the sample, so the cursor ends on the new row's
        // text.
        EXPECT_EQ(grid->currentColumn(), 1);
        EXPECT_EQ(grid->item(0, 1)->text(), added);
        Close(d); // no Apply
    }));
    ASSERT_EQ(patterns->Table.size(), 1u);
    EXPECT_EQ(patterns->Table[0].Caption, added);

    // Nothing touched: still False.
    EXPECT_FALSE(Run(*patterns, [&](QWidget *d) { Close(d); }));

    // Through the designer's edit command the change is taken as one.
    test::DriveNextModal([&](QWidget *d) {
        Grid(d)->setCurrentCell(0, 1);
        Action(d, "Delete_Action")->trigger();
        Close(d);
    });
    // The deletion was closed without Apply, and the edit command still has to report it as a
    // change.
    EXPECT_TRUE(controller->ModifyProperties(patterns));
    EXPECT_TRUE(patterns->Table.empty());
}

TEST_F(TableLegendDialogs, PatternSamplesFollowTheirPercentWhenTheWidthIsUsed)
{
    patterns->Table[0].Percent = 150;
    patterns->Table[1].Percent = 50;
    // Both colours are the same red, so the sample is solid red whatever the pattern looks like
    // and a single pixel is enough to tell filled from unfilled.
    patterns->Table[0].PatRec = MakePatternRec(0, 3.0, 0x0000FF, 0x0000FF, 1);
    patterns->Table[1].PatRec = MakePatternRec(0, 3.0, 0x0000FF, 0x0000FF, 1);
    // Without this flag the percentages set above are not what the samples are meant to follow.
    patterns->UseWidth = true;
    EXPECT_FALSE(Run(*patterns, [&](QWidget *d) {
        QTableWidget *grid = Grid(d);
        // The viewport is grabbed and not the whole grid, because visualItemRect gives positions
        // in viewport coordinates. Grabbing the grid would shift every probe by its headers and
        // frame.
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect wide = grid->visualItemRect(grid->item(0, 0));
        const QRect half = grid->visualItemRect(grid->item(1, 0));
        // Looks at one pixel on the cell's middle line, at a fraction of its width: in a cell 100
        // pixels wide, 0.75 probes 75 pixels from the left edge. At 50 percent the fill ends at
        // 50, so 0.25 is red and 0.75 is not.
        const auto red = [&](const QRect &cell, double at) {
            return shot.pixelColor(cell.left() + int(cell.width() * at), cell.center().y()) == QColor(Qt::red);
        };
        EXPECT_TRUE(red(wide, 0.1));
        EXPECT_TRUE(red(wide, 0.9)) << "above 100 percent the whole cell";
        EXPECT_TRUE(red(half, 0.25));
        EXPECT_FALSE(red(half, 0.75)) << "50 percent: the left half";
        Close(d);
    }));
}

TEST_F(TableLegendDialogs, AMissingPatternLibraryLeavesTheSamplesBlank)
{
    // The library has to be switched before the dialog opens, so that the samples are drawn
    // without it.
    DNA->SetWrPatterns(dir.filePath(QStringLiteral("missing.DnPat")));
    EXPECT_TRUE(Run(*patterns, [&](QWidget *d) {
        QTableWidget *grid = Grid(d);
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualItemRect(grid->item(0, 0));
        EXPECT_EQ(shot.pixelColor(cell.center()), QColor(Qt::white));
        // Captions do not depend on the library, so they can still be edited and applied.
        grid->item(0, 1)->setText(QStringLiteral("Still editable"));
        Apply(d);
    }));
    EXPECT_EQ(patterns->Table[0].Caption, QStringLiteral("Still editable"));
}

TEST_F(TableLegendDialogs, SizeAsksThenAppliesAndFitsTheLegend)
{
    // The extent the legend's last drawing found: 2 by 1 inches.
    patterns->LegendWidth = 192;
    patterns->LegendHeight = 96;
    // The two answers are used in order, one for each press of the size action: first No, then
    // Yes.
    messages->Answers = {TMessageAnswer{mrNo}, TMessageAnswer{mrYes}};
    EXPECT_TRUE(Run(*patterns, [&](QWidget *d) {
        FindControl<QLineEdit>(d, "TitleEd")->setText(QStringLiteral("Lithology"));
        Action(d, "Size_Action")->trigger(); // No: nothing
        // After No the typed title is still only in the dialog. After Yes it must be in the
        // legend, since sizing applies the settings first.
        EXPECT_TRUE(patterns->Title != QStringLiteral("Lithology"));
        Action(d, "Size_Action")->trigger(); // Yes: applied, sized, loaded again
        EXPECT_EQ(patterns->Title, QStringLiteral("Lithology"));
        // The dialog shows the fitted box again.
        EXPECT_NEAR(TextOf(d, "RightIe").toDouble() - TextOf(d, "LeftIe").toDouble(),
                    (patterns->Location.Right - patterns->Location.Left) / 1000.0, 1e-9);
        EXPECT_NEAR(TextOf(d, "BottomIe").toDouble() - TextOf(d, "TopIe").toDouble(),
                    (patterns->Location.Bottom - patterns->Location.Top) / 1000.0, 1e-9);
        Close(d);
    }));
    // One question for each press, so the refused one was asked as well.
    ASSERT_EQ(messages->Seen.size(), 2);
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("Auto-sizing will apply your settings.\r\nDo you want to continue?"));
    // The control took the drawing's 2 by 1 inches (the box inside its grab margin).
    EXPECT_NEAR(patterns->Location.Right - patterns->Location.Left, 2000, 150);
    EXPECT_NEAR(patterns->Location.Bottom - patterns->Location.Top, 1000, 150);
}

TEST_F(TableLegendDialogs, FontColourButtonsShowTheFontsAndSetThem)
{
    patterns->Font.Color = QColor(Qt::red);
    patterns->TitleFont.Color = QColor(Qt::blue);
    colours->Answer = 0x00FF00; // green, as the colour dialog answers
    EXPECT_TRUE(Run(*patterns, [&](QWidget *d) {
        EXPECT_EQ(FindControl<TdnColorButton>(d, "FontColorBtn")->Color(), FromQColor(QColor(Qt::red)));
        EXPECT_EQ(FindControl<TdnColorButton>(d, "TitleFontColorBtn")->Color(), FromQColor(QColor(Qt::blue)));
        FindControl<TdnColorButton>(d, "TitleFontColorBtn")->SetColor(0x00FF00);
        Apply(d);
    }));
    // Only the title's button was changed, so the text font must keep its red. A button tied to
    // the wrong font would show up here.
    EXPECT_EQ(patterns->Font.Color, QColor(Qt::red));
    EXPECT_EQ(patterns->TitleFont.Color, ToQColor(0x00FF00));
}

TEST_F(TableLegendDialogs, SymbolAddWithACancelledPickerAddsTheDefaultSymbol)
{
    // Cancelling the picker does not cancel the addition: the row is still added, with a symbol
    // that is not a bitmap, index 14, in black, and the caption "default".
    symbols->Accept = false;
    EXPECT_TRUE(Run(*symbolLegend, [&](QWidget *d) {
        Action(d, "Add_Action")->trigger();
        EXPECT_EQ(Grid(d, "SymTableGrd")->item(0, 1)->text(), QStringLiteral("default"));
        Close(d);
    }));
    ASSERT_EQ(symbolLegend->Table.size(), 1u);
    EXPECT_FALSE(symbolLegend->Table[0].Sym.Bitmapped);
    EXPECT_EQ(symbolLegend->Table[0].Sym.Index, 14);
    EXPECT_EQ(symbolLegend->Table[0].Sym.Foreground, TColor(0));
    EXPECT_EQ(symbolLegend->Table[0].Caption, QStringLiteral("default"));

    // Two more through the picker, then a re-pick by double click.
    symbols->Accept = true;
    EXPECT_TRUE(Run(
        *symbolLegend,
        [&](QWidget *d) {
            // Both additions take the answer "1/255", so rows 1 and 2 get symbol 1. Row 0 is the
            // default symbol from the first run.
            Action(d, "Add_Action")->trigger();
            Action(d, "Add_Action")->trigger();
            // Changed only after the additions, so it affects just the re-pick of row 0, whose
            // index goes from 14 to 0.
            symbols->Answer = QStringLiteral("0/65280"); // the library's other symbol, green
            emit Grid(d, "SymTableGrd")->cellDoubleClicked(0, 0);
            Apply(d);
        },
        QStringLiteral("symbol-legend")));
    ASSERT_EQ(symbolLegend->Table.size(), 3u);
    EXPECT_EQ(symbolLegend->Table[0].Sym.Index, 0);
    // Still 1, so the re-pick changed the double-clicked row and left its neighbour alone.
    EXPECT_EQ(symbolLegend->Table[1].Sym.Index, 1);
}

} // namespace
} // namespace wm
