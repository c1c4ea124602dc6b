/*
 * Tests the frame for picking an interval symbol: a grid of symbols 1 to 37, colour buttons, a
 * border box, and a preview whose proportions follow a slider. The fixture tests show the frame,
 * because cell positions, hovering and clicks depend on a laid-out grid. The preview tests build
 * frames that are never shown, set sizes by hand and read single pixels of the bitmap.
 * Active_Symbol links the two halves: the grid sets it, and the preview and the symbol record
 * follow it.
 */
#include "resources/ui/interval_symbol_selector_frame.h"

#include "resources/ui/dn_color_button.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTableView>
#include <QTest>

namespace wm {
namespace {

// A picker on screen (offscreen), wide enough for five columns.
class IntervalSymbolPicker : public ::testing::Test {
protected:
    // The grid needs a real layout before visualRect gives usable cells. If the window is not
    // exposed, the assertion fails and the test body is skipped.
    void SetUp() override
    {
        frame.resize(560, 420);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    // Symbols are numbered from 1, row by row. With five columns, symbol 12 is at row 11 / 5 = 2
    // and column 11 % 5 = 1. Numbers past 37 may be passed to reach the empty cells.
    QPoint cellCentre(int number) const
    {
        const int cols = frame.ColCount();
        const QModelIndex index = frame.Grid->model()->index((number - 1) / cols, (number - 1) % cols);
        return frame.Grid->visualRect(index).center();
    }
    void hover(const QPoint &at)
    {
        // A move with no button held, sent straight to the viewport. sendEvent returns after the
        // event has been handled, so the tool tip can be read at once.
        QMouseEvent move(QEvent::MouseMove, at, frame.Grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(frame.Grid->viewport(), &move);
    }

    TInterval_Symbol_Selector_Frame frame;
};

TEST_F(IntervalSymbolPicker, StartsWithSymbolOneInBlueOnWhiteWithBorder)
{
    EXPECT_EQ(frame.Margin, 3);
    EXPECT_EQ(frame.Active_Symbol, 1);
    EXPECT_EQ(frame.Foreground->Color(), clBlue);
    EXPECT_EQ(frame.Background->Color(), clWhite);
    EXPECT_TRUE(frame.Border->isChecked());
    EXPECT_EQ(frame.Aspect_Slider->minimum(), -100);
    EXPECT_EQ(frame.Aspect_Slider->maximum(), 100);
    // (width of the panel - 20) div 52 columns.
    EXPECT_EQ(frame.ColCount(), (frame.Central_Panel->width() - 20) / 52);
    EXPECT_GE(frame.ColCount(), 4);
}

TEST_F(IntervalSymbolPicker, HoveringNamesTheSymbolAndCellsPastTheLastAreInert)
{
    const int cols = frame.ColCount();
    const int pastLast = 38; // the cell after symbol 37 exists while cols does not divide 37
    ASSERT_NE(37 % cols, 0);
    hover(cellCentre(12));
    EXPECT_EQ(frame.Grid->toolTip(), "Symbol 12");
    hover(cellCentre(37));
    EXPECT_EQ(frame.Grid->toolTip(), "Symbol 37");
    hover(cellCentre(pastLast));
    // The text of symbol 37 must be cleared here, not left standing.
    EXPECT_EQ(frame.Grid->toolTip(), "");

    QTest::mouseClick(frame.Grid->viewport(), Qt::LeftButton, {}, cellCentre(9));
    EXPECT_EQ(frame.Active_Symbol, 9);
    EXPECT_EQ(frame.Status_Label->text(), "Interval Symbol #9");
    // A click on an empty cell must change neither the symbol nor the grid's current cell, so both
    // are compared with symbol 9, which is cell 8 counted from zero.
    QTest::mouseClick(frame.Grid->viewport(), Qt::LeftButton, {}, cellCentre(pastLast));
    EXPECT_EQ(frame.Active_Symbol, 9);
    EXPECT_EQ(frame.Grid->currentIndex(), frame.Grid->model()->index(8 / cols, 8 % cols));
    EXPECT_EQ(frame.Status_Label->text(), "Interval Symbol #9");
}

TEST_F(IntervalSymbolPicker, ANarrowPanelGivesOneColumnWithEverySymbolReachable)
{
    // The last symbol is selected first, to see the selection follow it when the cells are
    // rearranged.
    frame.Active_Symbol = 37;
    frame.Redraw();
    frame.Central_Panel->resize(40, 300);
    // Only the panel was resized, not the frame, so the handler is called directly.
    frame.FrameResize();
    // (40 - 20) div 52 is 0, but the count must not fall below 1, because cell positions are found
    // by dividing by it.
    EXPECT_EQ(frame.ColCount(), 1);
    EXPECT_GE(frame.RowCount(), 37);
    EXPECT_EQ(frame.Grid->currentIndex().row(), 36);
    EXPECT_EQ(frame.Active_Symbol, 37);
    // The column comes first, then the row: in a single column, row 36 holds symbol 37.
    EXPECT_EQ(frame.SymbolAt(0, 36), 37);
    frame.Central_Panel->resize(10, 300); // narrower than the scroll bar's allowance
    frame.FrameResize();
    EXPECT_EQ(frame.ColCount(), 1);
    // Grabbing makes the grid paint itself at this width.
    EXPECT_FALSE(frame.Grid->grab().isNull());
}

TEST_F(IntervalSymbolPicker, GridCellsShowTheirSymbolsInsideTheMargin)
{
    frame.Redraw();
    // The viewport is grabbed, not the whole grid, so that visualRect's coordinates are also pixel
    // positions in the image.
    const QImage grid = frame.Grid->viewport()->grab().toImage();
    EXPECT_FALSE(test::SaveReviewPicture(grid, QStringLiteral("interval_symbol_grid.png")).isEmpty());
    EXPECT_FALSE(test::SaveReviewPicture(frame.grab().toImage(), QStringLiteral("interval_symbol_picker.png")).isEmpty());
    // Symbol 18 is a full box: blue from margin to margin, framed.
    const QRect cell = frame.Grid->visualRect(frame.Grid->model()->index(17 / frame.ColCount(), 17 % frame.ColCount()));
    ASSERT_EQ(cell.size(), QSize(52, 52));
    const QRgb blue = qRgb(0, 0, 255);
    // In a cell of 52 pixels with a margin of 3, the fill runs from offset 3 to offset 48 in both
    // directions. One pixel further out, at 2 and 49, the fill colour must have ended.
    EXPECT_EQ(grid.pixel(cell.left() + 3, cell.top() + 3), blue);
    EXPECT_EQ(grid.pixel(cell.right() - 3, cell.bottom() - 3), blue);
    EXPECT_NE(grid.pixel(cell.left() + 2, cell.top() + 2), blue);
    EXPECT_NE(grid.pixel(cell.right() - 2, cell.bottom() - 2), blue);
    // Cells past 37 stay empty.
    const QRect empty = frame.Grid->visualRect(frame.Grid->model()->index(37 / frame.ColCount(), 37 % frame.ColCount()));
    // Every pixel is checked, because a stray symbol might cover just a part of the cell.
    for (int y = empty.top(); y <= empty.bottom(); ++y)
        for (int x = empty.left(); x <= empty.right(); ++x)
            ASSERT_NE(grid.pixel(x, y), blue) << x << "," << y;
}

TEST(IntervalSymbolPreview, TheSliderSetsTheAspectOfACentredSymbol)
{
    // Preview 120 by 80 (wider than high) and 80 by 120: half = 40 - 3 = 37.
    const struct {
        QSize size;
        int slider;
        QRect filled; // left, top, right and bottom pixels of symbol 18
    } cases[] = {
        {{120, 80}, 0, QRect(QPoint(23, 3), QPoint(96, 76))},    // a square of side 2 x half, centred
        {{80, 120}, 0, QRect(QPoint(3, 23), QPoint(76, 96))},
        {{80, 120}, -50, QRect(QPoint(21, 23), QPoint(58, 96))}, // fx = 0.51: 37 x 0.51 rounds to 19
        {{80, 120}, 50, QRect(QPoint(3, 35), QPoint(76, 84))},   // fy = 100 / 151: 24.5 rounds to 25
        {{120, 80}, -100, QRect(QPoint(-14, 3), QPoint(133, 76))}, // fx = 2.01: 74 (wider than the picture)
        {{120, 80}, 100, QRect(QPoint(23, -34), QPoint(96, 113))}, // fy = 2.01
    };
    // An example for 80 by 120 at slider -50: the centre is x = 40 and the half width is 19, so
    // the fill runs from 40 - 19 = 21 to 40 + 19 - 1 = 58. At slider 50 the half height is 25
    // around y = 60, which gives 35 to 84.
    for (const auto &c : cases) {
        TInterval_Symbol_Selector_Frame frame;
        frame.Active_Symbol = 18;
        // Without the border, the area measured below is that of the fill alone.
        frame.Border->setChecked(false);
        // The size must be set before drawing, because the bitmap is expected to match it.
        frame.Preview_Image->resize(c.size);
        frame.Aspect_Slider->setValue(c.slider);
        frame.Preview_Symbol();
        const QImage preview = frame.PreviewBitmap();
        ASSERT_EQ(preview.size(), c.size);
        // A stretched symbol may reach past the picture: -14 to 133 becomes 0 to 119 at a width of
        // 120.
        const QRect expected = c.filled.intersected(preview.rect());
        // Starts null and grows to the box around all blue pixels. If nothing is drawn it stays
        // null and the comparison fails.
        QRect found;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                if (preview.pixel(x, y) == qRgb(0, 0, 255))
                    found |= QRect(x, y, 1, 1);
        EXPECT_EQ(found, expected) << c.size.width() << "x" << c.size.height() << " slider " << c.slider;
        if (c.slider == 0 && c.size.width() > c.size.height()) {
            EXPECT_FALSE(test::SaveReviewPicture(preview, QStringLiteral("interval_symbol_preview.png")).isEmpty());
        }
    }
}

TEST(IntervalSymbolPreview, TheRecordRoundTripsAndChangesRedrawThePreview)
{
    TInterval_Symbol_Selector_Frame frame;
    // With a height of 60 the middle is at 30, so y = 10 tests the upper half and y = 50 the
    // lower.
    frame.Preview_Image->resize(60, 60);
    TSymbolRec symbol;
    symbol.Bitmapped = true;
    symbol.Index = 5;
    symbol.Foreground = clRed;
    symbol.Background = clYellow;
    symbol.Border = false;
    frame.SetSymbol(symbol);
    const TSymbolRec back = frame.GetSymbol();
    EXPECT_EQ(back.Index, 5);
    EXPECT_EQ(back.Foreground, clRed);
    EXPECT_EQ(back.Background, clYellow);
    EXPECT_FALSE(back.Border);
    EXPECT_FALSE(back.Bitmapped); // the symbol dialog decides
    // Symbol 5, the upper half, in the colours just set.
    EXPECT_EQ(frame.PreviewBitmap().pixel(30, 10), qRgb(255, 0, 0));
    EXPECT_EQ(frame.PreviewBitmap().pixel(30, 50), qRgb(255, 255, 0));
    // Preview_Symbol is not called here: the colour change alone must redraw the picture.
    frame.Foreground->SetColor(clLime);
    EXPECT_EQ(frame.PreviewBitmap().pixel(30, 10), qRgb(0, 255, 0));
    EXPECT_EQ(frame.Status_Label->text(), "Interval Symbol #5");

    // A record that names no interval symbol selects no cell.
    symbol.Index = 0;
    frame.SetSymbol(symbol);
    // A redraw must keep the 0 and not fall back on the first symbol.
    frame.Redraw();
    EXPECT_EQ(frame.Active_Symbol, 0);
}

} // namespace
} // namespace wm
