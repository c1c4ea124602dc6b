// What the typed grid draws, probed on a grab of its cells.
#include "grid_view_fixture.h"

#include "dataeditor/ui/grid_cell_delegate.h"
#include "foundation/color_names.h"

#include "image_probes.h"

namespace wm::test {
namespace {

// The limits leave some room around pure red, so slightly blended pixels still count, while the
// pale edge pixels of smoothed text do not.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }

// One column for each drawn type, in the order the tests address them: 0 colour, 1 flag, 2 line, 3
// Munsell, 4 plain text, 5 formatted text. There are 8 rows.
class GridDrawing : public GridViewFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because Layout and Show work on the grid it prepares.
        GridViewFixture::SetUp();
        Layout({{QStringLiteral("Color"), ctColor},
                {QStringLiteral("Flag"), ctBoolean},
                {QStringLiteral("Contact"), ctLine},
                {QStringLiteral("Munsell Color"), ctMunsell},
                {QStringLiteral("Note"), ctString},
                {QStringLiteral("Description"), ctFmtString}},
               8);
        Show();
        // Selection and focus far from the probed cells.
        grid->SetCurrentCell(4, 8);
    }
};

TEST_F(GridDrawing, AColourCellIsItsColourInsideAOnePixelInset)
{
    // 255 is red here, as a colour number keeps red in its lowest byte.
    model().SetCells(0, 1, QStringLiteral("255"));
    model().SetCells(0, 3, QStringLiteral("not a colour"));
    const QImage image = Grab();
    const QRect red = CellRect(0, 1);
    // One pixel is taken off each side, so a cell of 60 by 20 leaves 58 by 18.
    const QRect inner = red.adjusted(1, 1, -1, -1);
    // The inner area is wholly red, and the next count over the full cell finds the same number,
    // so no red lies in the border.
    EXPECT_EQ(CountPixels(image, inner, isRed), inner.width() * inner.height());
    EXPECT_EQ(CountPixels(image, red, isRed), inner.width() * inner.height()) << "the inset keeps the cell's face";
    // Text that is no number is black; an empty cell stays bare.
    const QRect black = CellRect(0, 3).adjusted(1, 1, -1, -1);
    EXPECT_EQ(CountColour(image, 0x000000, black), black.width() * black.height());
    EXPECT_EQ(CountColour(image, 0x000000, CellRect(0, 5)), 0);
}

TEST_F(GridDrawing, ABooleanCellIsTickedUnlessItsTextIsZero)
{
    model().SetCells(1, 1, QStringLiteral("1"));
    model().SetCells(1, 3, QStringLiteral("0"));
    model().SetCells(1, 5, QString());
    const QImage image = Grab();
    const auto ink = [&](int row) { return CountPixels(image, CellRect(1, row), IsDark); };
    // Both cells have the box, so the difference in dark pixels is the tick itself; the margin of
    // 10 keeps stray pixels from passing for one.
    EXPECT_GT(ink(1), ink(3) + 10) << "the tick";
    EXPECT_EQ(ink(5), ink(1)) << "an empty cell is drawn ticked";
    // The box is square and centred: the same ink left and right of the middle.
    const QRect cell = CellRect(1, 3);
    const QRect left(cell.left(), cell.top(), cell.width() / 2, cell.height());
    // For an odd width the middle column is left out: of 21 pixels, left takes 0 to 9 and right
    // takes 11 to 20.
    const QRect right(cell.left() + (cell.width() + 1) / 2, cell.top(), cell.width() / 2, cell.height());
    EXPECT_NEAR(CountPixels(image, left, IsDark), CountPixels(image, right, IsDark), 3);
}

TEST_F(GridDrawing, ALineCellShowsADashedSampleOfItsColour)
{
    // The third part, 255, is the red that the probes look for.
    model().SetCells(2, 1, QStringLiteral("DASH/3/255/0.00"));
    const QImage image = Grab();
    const QRect cell = CellRect(2, 1);
    ASSERT_GT(CountPixels(image, cell, isRed), 10);
    // Along the line's middle row red runs alternate with gaps.
    int bestRow = cell.top();
    // Finds the pixel row with the most red, which is one the line runs along. On a tie the
    // topmost is kept.
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        if (CountPixels(image, QRect(cell.left(), y, cell.width(), 1), isRed)
            > CountPixels(image, QRect(cell.left(), bestRow, cell.width(), 1), isRed))
            bestRow = y;
    }
    int runs = 0;
    bool inRun = false;
    // Three pixels at each side are left out, so the cell's edges do not count as gaps or runs.
    for (int x = cell.left() + 3; x < cell.right() - 3; ++x) {
        const bool red = isRed(image.pixel(x, bestRow));
        // Counts only where red begins: red, red, gap, red gives 2.
        runs += red && !inRun ? 1 : 0;
        inRun = red;
    }
    EXPECT_GE(runs, 2) << "dashes, not one solid line";
    EXPECT_EQ(CountPixels(image, CellRect(2, 3), isRed), 0) << "an empty line cell draws nothing";
}

TEST_F(GridDrawing, AMunsellCellIsItsNotationOnItsColourOrRedOnWhiteWhenUnknown)
{
    // The text is a notation, a colon and the colour number; with -1 there is no colour to paint.
    model().SetCells(3, 1, QStringLiteral("NOT A NOTATION:-1"));
    model().SetCells(3, 3, QStringLiteral("WHITE:16777215"));
    model().SetCells(3, 5, QStringLiteral("BLACK:0"));
    const QImage image = Grab();
    const QRect unknown = CellRect(3, 1);
    const int reds = CountPixels(image, unknown, isRed);
    const int whites = CountColour(image, kProbeWhite, unknown);
    EXPECT_GT(reds, 10);
    EXPECT_GT(whites, unknown.width() * unknown.height() / 2);
    EXPECT_GE(reds + whites + CountPixels(image, unknown, [](QRgb c) { return qRed(c) > qGreen(c) + 60; }),
              unknown.width() * unknown.height() - 2)
        << "red text on white and nothing else";
    // A known colour: the face in it, the notation in the contrasting colour.
    const QRect black = CellRect(3, 5);
    EXPECT_GT(CountColour(image, 0x000000, black), black.width() * black.height() / 2);
    EXPECT_GT(CountColour(image, kProbeWhite, black), 5);
    // Moving the right edge in by the width less 12 leaves a strip 12 pixels wide at the left,
    // which must be dark throughout.
    EXPECT_EQ(CountPixels(image, black.adjusted(0, 0, -(black.width() - 12), 0), [](QRgb c) { return !IsDark(c); }),
              0) << "the notation starts 12 pixels in";
}

TEST_F(GridDrawing, EvenDataRowsCarryTheEvenRowColour)
{
    const QImage image = Grab();
    // The alpha byte is masked off, since the colours are compared as plain red, green and blue.
    const QRgb even = model().EvenColor.rgb() & 0xFFFFFF;
    for (int row = 1; row <= 6; ++row) {
        const QRect cell = CellRect(4, row);
        // All or nothing: an even row is filled edge to edge and an odd row has not one pixel of
        // the colour.
        EXPECT_EQ(CountColour(image, even, cell), row % 2 == 0 ? cell.width() * cell.height() : 0) << row;
    }
    // A grid whose base is the even colour paints every row alike.
    model().EvenColor = grid->BaseColor();
    // The earlier picture is a snapshot, so the new colour needs a fresh grab.
    const QImage plain = Grab();
    const QPoint even2 = CellCenter(4, 2);
    const QPoint odd1 = CellCenter(4, 1);
    EXPECT_EQ(RgbAt(plain, even2.x(), even2.y()), RgbAt(plain, odd1.x(), odd1.y()));
}

TEST_F(GridDrawing, ThreeLinesOfFormattedTextRaiseTheirRowWhichNeverShrinks)
{
    // View row 0 is data row 1, which stays untouched and serves as the measure.
    const int defaultHeight = grid->rowHeight(0);
    model().SetCells(5, 2, QStringLiteral("one<br>two<br>three"));
    // The row is raised when its cell is painted, so a grab has to come before the height is read.
    Grab();
    const int raised = grid->rowHeight(1);
    EXPECT_GT(raised, defaultHeight);
    EXPECT_EQ(model().RowHeights(2), raised);
    EXPECT_EQ(grid->rowHeight(0), defaultHeight);

    // Grabbed again, now that the row has its new height, so that the picture and the cell
    // rectangle agree.
    const QImage image = Grab();
    const QRect cell = CellRect(5, 2);
    EXPECT_EQ(RowBands(image, cell, IsDark).size(), 3u) << "three lines inside the raised cell";

    // One line would fit the default height, yet the row keeps the raised one.
    model().SetCells(5, 2, QStringLiteral("one"));
    Grab();
    EXPECT_EQ(grid->rowHeight(1), raised);
    // A text that fits leaves its row alone.
    model().SetCells(5, 4, QStringLiteral("<b>bold</b>"));
    // Markup alone raises nothing; what counts is the height the text needs.
    Grab();
    EXPECT_EQ(grid->rowHeight(3), defaultHeight);
}

} // namespace
} // namespace wm::test
