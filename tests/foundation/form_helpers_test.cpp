/*
 * Exercises the helpers that keep windows on the desktop, switch group boxes, paint check box
 * cells, size grid columns and shorten paths. The rectangle form of FitFormToDesktop needs no
 * window and is driven by a table of cases, while the other helpers work on real widgets or on an
 * image. Expected text widths are measured with QFontMetrics in the font the helper uses, so they
 * hold whatever font the machine supplies.
 */
#include "foundation/ui/form_helpers.h"

#include "image_probes.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace wm {
namespace {

// One row of the table: Form is placed on Desktop and has to come out as Expected. Name appears
// only in the failure message.
struct FitCase {
    const char *Name;
    QRect Form, Desktop, Expected;
};

// Has no state of its own; it only ties the parameter type to the test.
class FitFormToDesktopCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitFormToDesktopCases, FitsTheFormIntoTheDesktop)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(FitFormToDesktop(c.Form, c.Desktop), c.Expected) << c.Name;
}

// Has to stay above kTwoScreens, which is computed from it: constants in one file are initialised
// in the order they are written.
const QRect kFullHd(0, 0, 1920, 1080);
// A second screen left of and above the primary one.
const QRect kTwoScreens = QRect(-1280, -200, 1280, 1024).united(kFullHd);

// A form that only sticks out keeps its size and moves: the largest left edge is 1920 - 800 = 1120
// and the largest top edge 1080 - 600 = 480. A form larger than the desktop is cut to it, so a
// width of 2500 becomes 1920 and leaves 0 as the only left edge. kTwoScreens covers 3200 × 1280
// pixels from (-1280, -200), which makes negative positions valid there.
INSTANTIATE_TEST_SUITE_P(
    Table, FitFormToDesktopCases,
    ::testing::Values(FitCase{"inside stays", QRect(100, 50, 800, 600), kFullHd, QRect(100, 50, 800, 600)},
                      FitCase{"touching every edge stays", kFullHd, kFullHd, kFullHd},
                      FitCase{"too far right moves in", QRect(1500, 50, 800, 600), kFullHd, QRect(1120, 50, 800, 600)},
                      FitCase{"too far down moves up", QRect(10, 900, 800, 600), kFullHd, QRect(10, 480, 800, 600)},
                      FitCase{"left of the desktop moves right", QRect(-300, 10, 800, 600), kFullHd,
                              QRect(0, 10, 800, 600)},
                      FitCase{"above the desktop moves down", QRect(10, -40, 800, 600), kFullHd,
                              QRect(10, 0, 800, 600)},
                      FitCase{"wider than the desktop shrinks to it", QRect(300, 10, 2500, 600), kFullHd,
                              QRect(0, 10, 1920, 600)},
                      FitCase{"larger both ways becomes the desktop", QRect(-50, -50, 4000, 3000), kFullHd, kFullHd},
                      FitCase{"far off gives a window at the corner", QRect(100000, 100000, 800, 600), kFullHd,
                              QRect(1120, 480, 800, 600)},
                      FitCase{"negative origin desktop keeps a window on the left screen",
                              QRect(-1000, -150, 800, 600), kTwoScreens, QRect(-1000, -150, 800, 600)},
                      FitCase{"negative origin desktop pulls a window in from its left edge",
                              QRect(-2000, -500, 800, 600), kTwoScreens, QRect(-1280, -200, 800, 600)},
                      FitCase{"two screens side by side let a window span both",
                              QRect(1500, 100, 1000, 600), QRect(0, 0, 3840, 1080), QRect(1500, 100, 1000, 600)},
                      FitCase{"beyond the right screen of two moves to its edge", QRect(3500, 100, 1000, 600),
                              QRect(0, 0, 3840, 1080), QRect(2840, 100, 1000, 600)},
                      FitCase{"an empty desktop leaves the form alone", QRect(5000, 5000, 800, 600), QRect(),
                              QRect(5000, 5000, 800, 600)}));

TEST(FitFormToDesktopWidget, KeepsAWindowInsideTheScreensWorkArea)
{
    const QRect desktop = DesktopWorkArea();
    // An empty desktop leaves a form alone, so the checks below need a real work area.
    ASSERT_FALSE(desktop.isEmpty());
    QWidget window;
    // Sticks out on the right and is twice as high as the work area, so it has to be moved and
    // also cut. Its width is half the desktop's and must survive.
    window.setGeometry(desktop.right() - 50, desktop.top() + 10, desktop.width() / 2, desktop.height() * 2);
    FitFormToDesktop(&window);
    EXPECT_TRUE(desktop.contains(window.frameGeometry())) << "window at " << window.frameGeometry().x() << ","
                                                          << window.frameGeometry().y();
    EXPECT_EQ(window.frameGeometry().height(), desktop.height());
    EXPECT_EQ(window.frameGeometry().width(), desktop.width() / 2);
    FitFormToDesktop(nullptr); // no window, nothing to do
}

TEST(EnableGroupBox, TakesItsDirectChildrenAlong)
{
    QGroupBox box(QStringLiteral("Scale"));
    auto *edit = new QLineEdit(&box);
    EnableGroupBox(&box, false);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    // The caption has to look disabled as well, so its colour is anything but black until the box
    // is enabled again.
    EXPECT_NE(box.palette().color(QPalette::WindowText), QColor(Qt::black));
    EnableGroupBox(&box, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(Qt::black));
    // A null box is accepted and does nothing.
    EnableGroupBox(nullptr, true);
}

TEST(DrawCheckBoxCell, DrawsTheStatesInsideTheCellOnly)
{
    QTableWidget grid;
    const QRect cell(10, 10, 40, 20);
    // Paints one state on a white image that is larger than the cell, leaving a margin of 10
    // pixels on every side where stray ink would show.
    const auto draw = [&](bool checked) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawCheckBoxCell(checked, &grid, painter, cell);
        return image;
    };
    const QImage on = draw(true), off = draw(false);
    // An unchecked box still has to be visible.
    EXPECT_GT(test::CountInk(off, cell), 0);
    // Equal counts for the whole image and for the cell mean that nothing was painted outside the
    // cell.
    EXPECT_EQ(test::CountInk(on), test::CountInk(on, cell));
    EXPECT_EQ(test::CountInk(off), test::CountInk(off, cell));
    EXPECT_FALSE(test::ImageDifferences(on, off).empty());
}

TEST(AutoSizeStringGrid, FitsColumnsAndMakesRowsForLines)
{
    QTableWidget grid(3, 3);
    grid.resize(300, 200);
    // Both defaults are read before the sizing, as they are the least height and width expected
    // afterwards.
    const int defaultRow = grid.verticalHeader()->defaultSectionSize();
    const int defaultColumn = grid.horizontalHeader()->defaultSectionSize();
    const QString wide = QStringLiteral("Sandstone, fine grained, well sorted");
    // The line break makes two lines, so this row becomes twice the default height.
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("a\r\nb")));
    grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("x")));
    grid.setItem(1, 1, new QTableWidgetItem(wide));
    // Three times the text is wider than the grid's 300 pixels, so this column is held to the
    // grid's width.
    grid.setItem(2, 2, new QTableWidgetItem(wide + wide + wide));
    // A line break in the first character makes no second line.
    grid.setItem(2, 0, new QTableWidgetItem(QStringLiteral("\nz")));
    AutoSizeStringGrid(&grid);
    EXPECT_EQ(grid.rowHeight(0), 2 * defaultRow);
    EXPECT_EQ(grid.rowHeight(1), defaultRow);
    EXPECT_EQ(grid.rowHeight(2), defaultRow);
    EXPECT_EQ(grid.columnWidth(0), defaultColumn);
    // The text's own width and a margin of 8 pixels; AutoSizeDBGrid below adds 10 instead.
    EXPECT_EQ(grid.columnWidth(1), QFontMetrics(grid.font()).horizontalAdvance(wide) + 8);
    EXPECT_EQ(grid.columnWidth(2), grid.width());
}

TEST(AutoSizeDBGrid, WidensNarrowColumnsOnly)
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Depth"), QStringLiteral("Description")});
    const QString text = QStringLiteral("Clay, grey, stiff, with shell fragments");
    model.setItem(0, 0, new QStandardItem(QStringLiteral("1.5")));
    model.setItem(1, 1, new QStandardItem(text));
    QTableView grid;
    grid.resize(900, 300);
    grid.setModel(&model);
    // Far wider than the text "1.5" needs, and it must stay so. The other column starts at 20 and
    // has to grow to its text.
    grid.setColumnWidth(0, 400);
    grid.setColumnWidth(1, 20);
    AutoSizeDBGrid(&grid);
    EXPECT_EQ(grid.columnWidth(0), 400);
    EXPECT_EQ(grid.columnWidth(1), QFontMetrics(grid.font()).horizontalAdvance(text) + 10);
}

TEST(ShortenPathToWidth, FitsTheWidthAndKeepsTheFileName)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // The same font object is used for measuring here and for shortening, so both sides count the
    // same pixels.
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString path =
        QStringLiteral("/home/driller/Documents/Welmora/Projects/North Field/Updates/2026/welmora-update.zip");
    // At each width the cut has to fall between the start of the path and the file name, both of
    // which stay readable.
    for (const int width : {400, 250, 180}) {
        const QString shortened = ShortenPathToWidth(path, width, font);
        EXPECT_LE(metrics.horizontalAdvance(shortened), width) << width;
        EXPECT_TRUE(shortened.endsWith(QStringLiteral("/welmora-update.zip"))) << width << qPrintable(shortened);
        EXPECT_TRUE(shortened.startsWith(QStringLiteral("/h"))) << width << qPrintable(shortened);
    }
    // A path that already fits comes back unchanged.
    EXPECT_EQ(ShortenPathToWidth(QStringLiteral("/a/b.txt"), 400, font), QStringLiteral("/a/b.txt"));
    // Too narrow even for the name: the whole path is cut in its middle.
    EXPECT_LE(metrics.horizontalAdvance(ShortenPathToWidth(path, 60, font)), 60);
}

} // namespace
} // namespace wm
