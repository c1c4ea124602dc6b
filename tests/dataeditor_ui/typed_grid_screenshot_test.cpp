// The screenshot of a grid with one column of each type, for review.
#include "grid_view_fixture.h"

#include "foundation/color_names.h"
#include "foundation/dn_records.h"

#include "image_probes.h"

namespace wm::test {
namespace {

using TypedGridScreenshot = GridViewFixture;

// Fills twelve rows of fourteen typed columns, saves the picture, then measures pixels: a cell's
// drawing must leave the grid lines at its right and bottom edges untouched and still put ink
// inside the cell.
TEST_F(TypedGridScreenshot, OneColumnOfEachTypeDrawsInsideItsCells)
{
    const std::vector<std::pair<QString, TColType>> columns = {
        {QStringLiteral("String"), ctString},     {QStringLiteral("Number"), ctNumber},
        {QStringLiteral("Integer"), ctInteger},   {QStringLiteral("Boolean"), ctBoolean},
        {QStringLiteral("Date"), ctDate},         {QStringLiteral("Keyword"), ctKeyword},
        {QStringLiteral("Formatted"), ctFmtString}, {QStringLiteral("File"), ctFile},
        {QStringLiteral("Color"), ctColor},       {QStringLiteral("Line"), ctLine},
        {QStringLiteral("Pattern"), ctPattern},   {QStringLiteral("Symbol"), ctSymbol},
        {QStringLiteral("Vector Symbol"), ctVectorSymbol}, {QStringLiteral("Munsell"), ctMunsell},
    };
    Layout(columns, 12);
    const QStringList lines = {QStringLiteral("SOLID/1/0/0.00"), QStringLiteral("DASH/2/255/0.00"),
                               QStringLiteral("DOT/1/16711680/0.00"), QStringLiteral("SOLID/2/32768/1.20")};
    const QStringList munsell = {QStringLiteral("10YR 5/4"), QStringLiteral("N 8"), QStringLiteral("5Y 6/3:-1"),
                                 QStringLiteral("UNKNOWN:-1")};
    for (int row = 1; row <= 12; ++row) {
        const int i = row - 1;
        TBaseGridModel &m = model();
        m.SetCells(0, row, QStringLiteral("Sample %1").arg(row));
        m.SetCells(1, row, QString::number(12.5 * row, 'f', 2));
        m.SetCells(2, row, QString::number(row * 7));
        // Rows 1, 4, 7 and 10 hold "1", rows 2, 5, 8 and 11 are empty, and rows 3, 6, 9 and 12
        // hold "0", so all three forms of a boolean cell reach the ink check below.
        m.SetCells(3, row, row % 3 == 0 ? QStringLiteral("0") : (row % 3 == 1 ? QStringLiteral("1") : QString()));
        m.SetCells(4, row, QStringLiteral("3/%1/2024").arg(row));
        m.SetCells(5, row, i % 2 ? QStringLiteral("Sand") : QStringLiteral("Clay"));
        m.SetCells(6, row, row == 2 ? QStringLiteral("<b>Three</b> lines<br>of <i>formatted</i><br>text")
                                    : QStringLiteral("<b>bold</b> and plain"));
        m.SetCells(7, row, QStringLiteral("core_%1.jpg").arg(row));
        m.SetCells(8, row, QString::number(QList<int>{clRed, clBlue, clLime, clYellow}[i % 4]));
        m.SetCells(9, row, lines[i % 4]);
        m.SetCells(10, row, QStringLiteral("%1/1.000000/16777215/0/1").arg(1 + i % 2));
        // Symbol cells show the library's vector symbols and the interval symbols.
        m.SetCells(11, row, i % 2 ? QStringLiteral("B/%1/255/16777215/Y").arg(i % 5)
                                  : QStringLiteral("%1/%2").arg(i % 4 / 2).arg(clBlue));
        // Two symbol numbers are crossed with two colours: rows 1 to 4 give 0 and 1 in red, then 0
        // and 1 in black, and the cycle repeats.
        m.SetCells(12, row, QStringLiteral("%1/%2").arg(i % 2).arg(i % 4 < 2 ? clRed : clBlack));
        m.SetCells(13, row, munsell[i % 4]);
    }
    grid->resize(1400, 420);
    Show();
    // The current cell goes to column 0, which the pixel loop below leaves out, so the marking of
    // that cell does not enter the counts.
    grid->SetCurrentCell(0, 12);
    // Row heights settle while the first picture is made, so that one is dropped; the cell
    // rectangles asked for later match the second.
    QImage image = Grab();
    image = Grab(); // the formatted-text row has grown
    ASSERT_FALSE(SaveScreenshot(grid.get(), QStringLiteral("typed-grid")).isEmpty());

    // rowHeight counts rows from 0 while the model and CellRect count from 1: index 1 here is
    // model row 2, the one given the three-line text.
    EXPECT_GT(grid->rowHeight(1), grid->rowHeight(0)) << "the three-line cell raised its row";
    EXPECT_EQ(RowBands(image, CellRect(6, 2), IsDark).size(), 3u) << "its three lines inside it";
    // Swatches, samples and symbols stay inside their cells: the grid lines right
    // of and below each of them keep the grid line's colour, and each cell shows ink.
    const QRgb gridLine = RgbAt(image, CellRect(0, 1).right() + 1, CellCenter(0, 1).y());
    for (int row = 1; row <= 12; ++row) {
        for (const int col : {3, 6, 8, 9, 10, 11, 12, 13}) {
            const QRect cell = CellRect(col, row);
            // QRect::right() is the last column inside the cell, so one more is the strip where
            // the grid line runs. A single pixel of spill makes the count fall short of the cell's
            // height.
            const QRect right(cell.right() + 1, cell.top(), 1, cell.height());
            const QRect below(cell.left(), cell.bottom() + 1, cell.width(), 1);
            EXPECT_EQ(CountColour(image, gridLine, right), cell.height()) << col << " " << row;
            EXPECT_EQ(CountColour(image, gridLine, below), cell.width()) << col << " " << row;
            // The cell's top left pixel serves as its background, so a drawing that covered the
            // whole cell in one colour would count as no ink. Empty boolean cells must show ink
            // too.
            EXPECT_GT(CountInk(image, cell, RgbAt(image, cell.left(), cell.top())), 0) << col << " " << row;
        }
    }
    EXPECT_GT(CountInk(image, CellRect(11, 1)), 10) << "a symbol is drawn";
    EXPECT_GT(CountInk(image, CellRect(12, 1)), 10) << "a vector symbol is drawn";
}

} // namespace
} // namespace wm::test
