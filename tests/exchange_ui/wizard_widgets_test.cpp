// The wizard header strip and the pick-list grid.
#include "exchange/common/ui/dn_string_grid.h"
#include "exchange/common/ui/dn_wizard_header.h"
#include "test_support.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Paint is called straight into an in-memory image of the header's own size, so the pixel checks
// need no window on screen.
QImage render(TDnWizardHeader &header)
{
    QImage image(header.size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    header.Paint(painter);
    return image;
}

TEST(WizardHeader, PicksTheCaptionAndCommentOfItsPage)
{
    TDnWizardHeader header;
    header.SetCaptions({"One", "Two", "Three"});
    header.SetComments({"first", "second"});
    // Pages count from 0, so page 2 is the third caption. With only two comments the index is held
    // to the last one, and page -1 further down is held to 0.
    header.SetPageNo(2);
    EXPECT_EQ(header.CurrentCaption(), "Three");
    EXPECT_EQ(header.CurrentComment(), "second") << "a page beyond the comments takes the last";
    header.SetPageNo(-1);
    EXPECT_EQ(header.CurrentCaption(), "One");

    TDnWizardHeader empty;
    EXPECT_EQ(empty.CurrentCaption(), "Caption");
    EXPECT_EQ(empty.CurrentComment(), "Some comment text");
    EXPECT_EQ(empty.height(), 60);
}

TEST(WizardHeader, DrawsTheGlyphAtTheRightAndAnEtchedBottomLine)
{
    TDnWizardHeader header;
    header.resize(400, 60);
    QImage glyph(20, 20, QImage::Format_ARGB32);
    glyph.fill(Qt::red);
    header.SetGlyph(glyph);
    header.SetSymbol("XYZ");
    const QImage image = render(header);
    const QPalette pal = header.palette();
    // The glyph ends 8 pixels from the right edge, vertically centred.
    EXPECT_EQ(QColor(image.pixel(400 - 9, 30)), QColor(Qt::red));
    // The 20-pixel glyph covers columns 372 to 391 of 400. Both end columns must be red, and their
    // outer neighbours 371 and 392 must not be.
    EXPECT_EQ(QColor(image.pixel(400 - 28, 30)), QColor(Qt::red));
    EXPECT_NE(QColor(image.pixel(400 - 8, 30)), QColor(Qt::red));
    EXPECT_NE(QColor(image.pixel(400 - 29, 30)), QColor(Qt::red));
    // The etched line: shadow above light on the bottom rows.
    EXPECT_EQ(image.pixel(100, 59), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(100, 58), pal.color(QPalette::Mid).rgb());
    EXPECT_EQ(image.pixel(100, 57), pal.color(QPalette::Base).rgb());

    // Without a glyph the symbol's highlighted box stands 50 to 5 pixels from the right.
    header.SetGlyph(QImage());
    const QImage boxed = render(header);
    // Column 351 lies just inside the box and column 349 just outside it, which pins the left edge
    // at about 350.
    EXPECT_EQ(boxed.pixel(400 - 49, 8), pal.color(QPalette::Highlight).rgb());
    EXPECT_EQ(boxed.pixel(400 - 51, 8), pal.color(QPalette::Base).rgb());
}

TEST(StringGrid, AsksTheEditStyleAndPickListPerCell)
{
    TDnStringGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(2);
    grid.SetCell(2, 1, "old");
    QList<QPair<int, int>> asked;
    // The callback leaves the style alone for other columns, so the esSimple expected for column 1
    // is the grid's own starting value.
    grid.OnGetEditStyle = [&](int column, int row, TEditStyle &style) {
        asked << qMakePair(column, row);
        if (column == 2)
            style = esPickList;
    };
    grid.OnGetPickListItems = [](int, int row, QStringList &items) { items << QStringLiteral("row %1").arg(row); };
    EXPECT_EQ(grid.EditStyleOf(1, 0), esSimple);
    EXPECT_EQ(grid.EditStyleOf(2, 1), esPickList);

    grid.show();
    // Qt's calls take the row first, while SetCell and the callbacks take the column first: (1, 2)
    // here is the cell filled by SetCell(2, 1).
    grid.setCurrentCell(1, 2);
    grid.edit(grid.model()->index(1, 2));
    auto *editor = grid.findChild<TGridCellEditor *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->EditStyle(), esPickList);
    EXPECT_EQ(editor->DropdownRowCount, 8);
    EXPECT_EQ(editor->text(), "old");
    QStringList items;
    // The editor's handler takes just the list, so the grid has to supply the cell. "row 1" shows
    // that the edited row reached the grid's callback.
    editor->OnGetPickListItems(items);
    EXPECT_EQ(items, QStringList{"row 1"});
}

} // namespace
} // namespace wm
