/*
 * Draws interval symbols into small in-memory images and checks the resulting pixels. The tests
 * get their images from drawn(), which paints one symbol on a grey image, and most pass them on to
 * rows(), which turns an image into strings of F, B and dots so that whole drawings compare as
 * text. Some symbols have their full pattern spelled out, others are sampled at a few probe
 * points. The last test runs the symbol numbers over tiny, empty and inverted rectangles and
 * checks that nothing is painted outside them.
 */
#include "resources/interval_symbols.h"

#include "platform/canvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace wm {
namespace {

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kFore = 0xFF0000FF;  // blue
constexpr QRgb kBack = 0xFFFFFF00;  // yellow
// TColor keeps red in its low byte and QRgb keeps blue there, so these are the same blue and
// yellow as kFore and kBack with the colour bytes in reverse order.
constexpr TColor kForeColor = 0xFF0000;
constexpr TColor kBackColor = 0x00FFFF;

QImage drawn(int w, int h, const TRect &r, int symbol, bool border = false)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Grey is neither of the symbol's two colours, so a pixel that is still grey afterwards was
    // not painted.
    image.fill(kGrey);
    QPainter painter(&image);
    TCanvas canvas(painter);
    DrawIntervalSymbol(canvas, r, symbol, kBackColor, kForeColor, border);
    return image;
}

// The rows (or pixels) of a 10-by-10 drawing as F, B and '.' for untouched.
std::vector<std::string> rows(const QImage &image)
{
    std::vector<std::string> out;
    for (int y = 0; y < image.height(); ++y) {
        std::string line;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A colour that is none of the three, such as an antialiased blend, becomes '?' and so
            // fails against any expected row.
            line += p == kFore ? 'F' : p == kBack ? 'B' : p == kGrey ? '.' : '?';
        }
        out.push_back(line);
    }
    return out;
}

TEST(IntervalSymbolTest, FillsAndDiagonalOnTenByTen)
{
    const std::string F(10, 'F'), B(10, 'B');
    // Symbol 18 leaves no background: the foreground has to reach row and column 9, the last ones
    // inside the exclusive edges at 10.
    EXPECT_EQ(rows(drawn(10, 10, TRect{0, 0, 10, 10}, 18)), std::vector<std::string>(10, F));

    // Symbol 5 from the top row down to row 5, symbol 6 from the bottom row up to it.
    EXPECT_EQ(rows(drawn(10, 10, TRect{0, 0, 10, 10}, 5)),
              (std::vector<std::string>{F, F, F, F, F, F, B, B, B, B}));
    EXPECT_EQ(rows(drawn(10, 10, TRect{0, 0, 10, 10}, 6)),
              (std::vector<std::string>{B, B, B, B, B, F, F, F, F, F}));

    // Symbol 7 from the lower left corner towards the upper right, end left out.
    const std::vector<std::string> diagonal = rows(drawn(10, 10, TRect{0, 0, 10, 10}, 7));
    // The line runs from (0, 9) to (8, 1). The corner (9, 0) also satisfies x + y == 9 but has to
    // stay background.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(diagonal[y][x], (x + y == 9 && x < 9) ? 'F' : 'B') << x << "," << y;
}

TEST(IntervalSymbolTest, SymbolThirtySixDrawsFifteenLines)
{
    const std::vector<std::string> r = rows(drawn(20, 32, TRect{0, 0, 20, 32}, 36));
    // Each line stops one pixel short of the right edge, so 19 of the 20 pixels are foreground.
    const std::string line = std::string(19, 'F') + 'B';
    int lines = 0;
    for (int y = 0; y < 32; ++y) {
        // Two pixels apart, starting 2 rows above the bottom row.
        const bool expected = y % 2 == 1 && y <= 29;
        EXPECT_EQ(r[y], expected ? line : std::string(20, 'B')) << "row " << y;
        lines += r[y] == line;
    }
    // The odd rows 1 to 29 give 15 lines; row 31, the bottom one, stays background.
    EXPECT_EQ(lines, 15);
}

TEST(IntervalSymbolTest, NumbersWithoutADrawingGiveBackgroundAndFrame)
{
    const std::string edge(10, 'F'), inner = "F" + std::string(8, 'B') + "F";
    std::vector<std::string> framed(10, inner);
    framed.front() = framed.back() = edge;
    // 0 and 38 are the numbers right next to the drawn range 1 to 37, while -1 and 1000 lie well
    // outside it.
    for (int symbol : {0, 38, -1, 1000}) {
        EXPECT_EQ(rows(drawn(10, 10, TRect{0, 0, 10, 10}, symbol, true)), framed) << symbol;
        EXPECT_EQ(rows(drawn(10, 10, TRect{0, 0, 10, 10}, symbol, false)),
                  std::vector<std::string>(10, std::string(10, 'B')))
            << symbol;
    }
}

struct Probe {
    int x, y;   // inside a 50-by-50 rectangle
    char color; // 'F' or 'B'
};

struct SymbolProbes {
    int symbol;
    std::vector<Probe> probes;
};

// Each entry has at least one F and one B probe, so neither an empty rectangle nor a solid fill
// can pass. Symbols 5, 6, 7, 18 and 36 are not in the table because the tests above compare them
// pixel by pixel.
TEST(IntervalSymbolTest, EachSymbolCoversItsParts)
{
    // A 50-by-50 rectangle at (7, 5): x0 7, x1 56, rows counted from the bottom.
    // The probes are relative to the rectangle's corner.
    const SymbolProbes table[] = {
        {1, {{45, 4, 'F'}, {4, 45, 'B'}}},
        {2, {{4, 45, 'F'}, {45, 4, 'B'}}},
        {3, {{4, 4, 'F'}, {45, 45, 'B'}}},
        {4, {{45, 45, 'F'}, {4, 4, 'B'}}},
        {8, {{0, 0, 'F'}, {25, 25, 'F'}, {0, 49, 'B'}}},
        {9, {{0, 0, 'F'}, {0, 49, 'F'}, {25, 45, 'B'}}},
        {10, {{25, 3, 'F'}, {25, 46, 'F'}, {3, 25, 'B'}, {46, 25, 'B'}}},
        {11, {{3, 25, 'F'}, {46, 25, 'F'}, {25, 3, 'B'}, {25, 46, 'B'}}},
        {12, {{40, 25, 'F'}, {10, 25, 'B'}}},
        {13, {{10, 25, 'F'}, {40, 25, 'B'}}},
        {14, {{25, 25, 'F'}, {5, 25, 'B'}, {45, 25, 'B'}}},
        {15, {{25, 25, 'F'}, {25, 5, 'B'}, {25, 45, 'B'}}},
        {16, {{13, 25, 'F'}, {31, 25, 'F'}, {22, 25, 'B'}, {4, 25, 'B'}, {45, 25, 'B'}}},
        {17, {{25, 35, 'F'}, {25, 17, 'F'}, {25, 26, 'B'}, {25, 45, 'B'}, {25, 4, 'B'}}},
        {19, {{0, 49, 'F'}, {3, 25, 'B'}, {40, 25, 'B'}}},
        {20, {{0, 0, 'F'}, {25, 45, 'B'}}},
        {21, {{49, 49, 'F'}, {46, 25, 'B'}}},
        {22, {{0, 49, 'F'}, {25, 5, 'B'}}},
        {23, {{25, 0, 'F'}, {25, 25, 'B'}}},
        {24, {{25, 10, 'F'}, {3, 45, 'B'}}},
        {25, {{25, 10, 'F'}, {3, 49, 'F'}, {3, 45, 'B'}}},
        {26, {{3, 49, 'F'}, {25, 0, 'F'}, {25, 25, 'B'}}},
        {27, {{24, 35, 'F'}, {3, 49, 'F'}, {25, 15, 'B'}}},
        {28, {{0, 0, 'F'}, {49, 49, 'F'}, {25, 25, 'F'}, {25, 3, 'B'}}},
        {29, {{3, 25, 'F'}, {46, 25, 'F'}, {25, 25, 'B'}}},
        {30, {{3, 25, 'F'}, {25, 3, 'F'}, {25, 46, 'F'}, {25, 25, 'B'}}},
        {31, {{25, 5, 'F'}, {2, 40, 'F'}, {25, 46, 'F'}, {3, 46, 'B'}}},
        {32, {{25, 0, 'F'}, {2, 40, 'F'}, {25, 46, 'F'}, {24, 27, 'B'}, {3, 46, 'B'}}},
        {33, {{25, 0, 'F'}, {24, 27, 'F'}, {25, 46, 'F'}, {10, 10, 'B'}}},
        {34, {{3, 38, 'F'}, {25, 31, 'F'}, {22, 38, 'B'}, {22, 24, 'B'}, {22, 10, 'B'}}},
        {35, {{16, 25, 'F'}, {32, 25, 'F'}, {24, 25, 'B'}, {5, 25, 'B'}}},
        {37, {{25, 45, 'F'}, {3, 49, 'F'}, {25, 20, 'B'}}},
    };
    for (const SymbolProbes &entry : table) {
        // The rectangle lies away from the image's origin, so a drawing that ignored Left and Top
        // would miss probes. Probe (45, 4) is read at column 52, row 9.
        const std::vector<std::string> r = rows(drawn(64, 60, TRect{7, 5, 57, 55}, entry.symbol));
        for (const Probe &p : entry.probes)
            EXPECT_EQ(r[5 + p.y][7 + p.x], p.color) << "symbol " << entry.symbol << " at " << p.x << "," << p.y;
    }
}

TEST(IntervalSymbolTest, EverySymbolStaysInItsRectangle)
{
    // Small and odd rectangles; the width-2 lines may reach one pixel past the edge
    // with their round ends. Empty and inverted ones draw nothing.
    const TRect rects[] = {{10, 10, 11, 11}, {10, 10, 12, 12}, {10, 10, 13, 17}, {10, 10, 27, 15},
                           {10, 10, 10, 10}, {10, 10, 30, 10}, {20, 20, 5, 5}};
    for (const TRect &r : rects)
        for (int symbol = 0; symbol <= 38; ++symbol) {
            const QImage image = drawn(40, 40, r, symbol, true);
            const int slack = (symbol >= 31 && symbol <= 33) || symbol == 35 ? 1 : 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    // Right and Bottom are exclusive. For {10, 10, 30, 10} Bottom equals Top, so
                    // inside is false everywhere and the whole image must still be grey.
                    const bool inside = x >= r.Left - slack && x < r.Right + slack && y >= r.Top - slack &&
                                        y < r.Bottom + slack && r.Right > r.Left && r.Bottom > r.Top;
                    if (!inside) {
                        // ASSERT ends the test at the first stray pixel; EXPECT could report up to
                        // 1600 of them for a single image.
                        ASSERT_EQ(image.pixel(x, y), kGrey)
                            << "symbol " << symbol << " in (" << r.Left << ", " << r.Top << ", " << r.Right
                            << ", " << r.Bottom << ") at " << x << "," << y;
                    }
                }
        }
}

} // namespace
} // namespace wm
