/*
 * Tests the symbol library from its bytes to its pixels. The file tests build 202-byte records by
 * hand, pass them through load and save, and compare counts, fields and raw bytes, including what
 * happens to the loaded symbols when a load fails. The drawing tests load small libraries from
 * memory, draw on plain images and compare exact pixels. The text tests write a library to a
 * temporary folder, because some drawing functions take a file path where others use a list
 * already loaded.
 */
#include "resources/symbol_list.h"

#include "foundation/exceptions.h"
#include "platform/canvas.h"
#include "test_support.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace wm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

using Seg = std::initializer_list<int>; // x1, y1, x2, y2

// One 202-byte record holding the segments; count overrides the stored count.
QByteArray record(std::initializer_list<Seg> segments, int count = -1)
{
    // Starting from zeroes leaves the segments not given as zero bytes. At most fifty segments fit
    // after the two count bytes.
    QByteArray bytes(kSymbolRecordSize, '\0');
    const int n = count < 0 ? int(segments.size()) : count;
    // The count is stored low byte first: 200 gives the bytes 200 and 0.
    bytes[0] = char(n & 0xFF);
    bytes[1] = char(n >> 8);
    int offset = 2;
    // Coordinates are signed bytes in the order x1, y1, x2, y2, so -10 is stored as 0xF6.
    for (const Seg &s : segments)
        for (int v : s)
            bytes[offset++] = char(qint8(v));
    return bytes;
}

// Ten records whose bytes all differ, including the meaningless ones past the count.
QByteArray tenRecords()
{
    QByteArray bytes;
    for (int i = 0; i < 10; ++i) {
        QByteArray r(kSymbolRecordSize, '\0');
        // The pattern varies with record and position, so a shifted or swapped byte breaks the
        // comparison. Byte 2 of record 3, for example, is 3 * 31 + 2 * 7 = 107.
        for (int b = 0; b < kSymbolRecordSize; ++b)
            r[b] = char((i * 31 + b * 7) & 0xFF);
        // The count bytes are overwritten to give a valid count equal to the record's number, 0 to
        // 9.
        r[0] = char(i % 51);
        r[1] = 0;
        bytes += r;
    }
    return bytes;
}

// Each test gets its own temporary folder, removed with the fixture, and a list that starts empty.
class SymbolFileTest : public ::testing::Test {
protected:
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("lib.sym"))
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir;
    TSymbolList list;
};

TEST_F(SymbolFileTest, LoadsOneSymbolPerRecordAndRefusesAnEmptyFile)
{
    ASSERT_TRUE(list.LoadFromFile(write(tenRecords())));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Items(3).total_segments, 3);

    // An empty file empties the library.
    EXPECT_FALSE(list.LoadFromFile(write(QByteArray(), QStringLiteral("empty.sym"))));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(SymbolFileTest, MissingFileKeepsTheLoadedSymbols)
{
    // Unlike an empty file, which clears the list, a missing one returns false and leaves the ten
    // symbols in place.
    ASSERT_TRUE(list.LoadFromFile(write(tenRecords())));
    EXPECT_FALSE(list.LoadFromFile(dir.filePath(QStringLiteral("none.sym"))));
    EXPECT_EQ(list.Count(), 10);
}

TEST_F(SymbolFileTest, PartialLastRecordKeepsItsBytesAndZeroesTheRest)
{
    // The five bytes kept from the second record are its two count bytes and x1, y1 and x2 of the
    // first segment. The file is 207 bytes long, and the incomplete record still counts as a
    // symbol.
    QByteArray bytes = record({{1, 2, 3, 4}}) + record({{-10, 10, 10, -10}, {5, 6, 7, 8}}).left(5);
    ASSERT_TRUE(list.LoadFromFile(write(bytes)));
    ASSERT_EQ(list.Count(), 2);
    const symbol_type &last = list.Items(1);
    // The stored count survives even though the second segment was cut off entirely.
    EXPECT_EQ(last.total_segments, 2);
    EXPECT_EQ(last.segment[0].x1, -10);
    EXPECT_EQ(last.segment[0].x2, 10);
    EXPECT_EQ(last.segment[0].y2, 0); // missing from here on
    EXPECT_EQ(last.segment[1].x1, 0);
}

TEST_F(SymbolFileTest, SaveAndLoadRoundTripByteForByte)
{
    const QByteArray bytes = tenRecords() + record({{1, 1, 2, 2}}, 200);
    ASSERT_TRUE(list.LoadFromFile(write(bytes)));
    EXPECT_EQ(list.Items(10).total_segments, 200); // kept as stored
    // SegmentCount limits the stored 200 to the fifty segments a record can hold, while the field
    // keeps 200 so that saving gives back the same bytes.
    EXPECT_EQ(list.Items(10).SegmentCount(), 50);

    const QString saved = dir.filePath(QStringLiteral("saved.sym"));
    ASSERT_TRUE(list.SaveToFile(saved));
    EXPECT_EQ(ReadBytes(saved), bytes);

    // Streams are written and read from position 0; a longer stream keeps its tail.
    QByteArray streamBytes(bytes.size() + 5, 'x');
    QBuffer stream(&streamBytes);
    ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
    // The position is moved away from the start to show that saving ignores it. Writing from 100
    // would leave the first hundred bytes as x.
    stream.seek(100);
    ASSERT_TRUE(list.SaveToStream(stream));
    EXPECT_EQ(streamBytes.left(bytes.size()), bytes);
    EXPECT_EQ(streamBytes.mid(bytes.size()), QByteArray("xxxxx"));

    QBuffer exact;
    exact.setData(bytes);
    ASSERT_TRUE(exact.open(QIODevice::ReadOnly));
    // Loading must ignore the position too: eleven records are 2222 bytes, and reading from 500
    // would give fewer than eleven symbols.
    exact.seek(500);
    TSymbolList fromStream;
    ASSERT_TRUE(fromStream.LoadFromStream(exact));
    EXPECT_EQ(fromStream.Count(), 11);
    QBuffer again;
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    fromStream.SaveToStream(again);
    EXPECT_EQ(again.data(), bytes);
}

TEST_F(SymbolFileTest, EmptyLibraryWritesNothing)
{
    const QString existing = write(tenRecords(), QStringLiteral("existing.sym"));
    // The list was never loaded. Saving it must return false before the target is opened for
    // writing, or the existing file would be cut to nothing.
    EXPECT_FALSE(list.SaveToFile(existing));
    EXPECT_EQ(ReadBytes(existing), tenRecords());

    const QString absent = dir.filePath(QStringLiteral("absent.sym"));
    EXPECT_FALSE(list.SaveToFile(absent));
    EXPECT_FALSE(QFile::exists(absent));

    QBuffer stream;
    ASSERT_TRUE(stream.open(QIODevice::WriteOnly));
    EXPECT_FALSE(list.SaveToStream(stream));
    EXPECT_TRUE(stream.data().isEmpty());
}

TEST_F(SymbolFileTest, WriteAndReadFailuresNameTheFile)
{
    ASSERT_TRUE(list.LoadFromFile(write(tenRecords())));
    // A folder cannot be created under a plain file.
    const QString blocked = write(QByteArray("x"), QStringLiteral("plain")) + QStringLiteral("/lib.sym");
    // Failures other than a missing file are thrown, not returned as false. FAIL is reached only
    // when no exception came, and it leaves the test at once.
    try {
        list.SaveToFile(blocked);
        FAIL() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(blocked)) << e.Message().toStdString();
    }
    // A folder in place of the file is not a missing file; the library stays.
    try {
        list.LoadFromFile(dir.path());
        FAIL() << "no error";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(dir.path())) << e.Message().toStdString();
    }
    EXPECT_EQ(list.Count(), 10);
}

// ---- drawing ------------------------------------------------------------------

constexpr QRgb kWhite = 0xFFFFFFFF;
// The colours carry an alpha of FF because pixel() returns opaque values for an RGB32 image, so
// they can be compared directly.
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;

QImage canvasImage(int w, int h, QRgb fill = kWhite)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Runs the drawing code on a canvas over the image. Canvas and painter are gone when this returns,
// so the image can be read right after the call.
template <typename Draw>
void paint(QImage &image, Draw draw)
{
    QPainter painter(&image);
    TCanvas canvas(painter);
    draw(canvas);
}

// Lists matches row by row from the top, so a line rising to the right comes out with its largest
// x first.
std::vector<QPoint> pixelsOf(const QImage &image, QRgb color)
{
    std::vector<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                found.emplace_back(x, y);
    return found;
}

TSymbolList libraryOf(std::initializer_list<QByteArray> records)
{
    QByteArray bytes;
    for (const QByteArray &r : records)
        bytes += r;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TSymbolList list;
    list.LoadFromStream(buffer);
    return list;
}

// Only x is compared, so the order is definite just for lines with one pixel per column, which is
// how the tests use it.
std::vector<QPoint> sortedByX(std::vector<QPoint> points)
{
    std::sort(points.begin(), points.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    return points;
}

// In a 21 by 21 cell x maps to x + 10 and y to 10 - y, because symbol coordinates grow upwards. So
// (0, 0) lands on pixel (10, 10) and (-10, -10) on (0, 20). A segment of no length still leaves
// its one pixel.
TEST(SymbolDrawTest, DotAndDiagonalOnTheCell)
{
    const TSymbolList list = libraryOf({record({{0, 0, 0, 0}}), record({{-10, -10, 10, 10}})});

    QImage dot = canvasImage(21, 21);
    paint(dot, [&](TCanvas &c) { list.DrawSymbol(c, TRect{0, 0, 21, 21}, 0, 0, 0, false, false, 96); });
    EXPECT_EQ(pixelsOf(dot, kBlack), std::vector<QPoint>{QPoint(10, 10)});

    // From (0, 20) towards (20, 0), the end pixel left out.
    QImage diagonal = canvasImage(21, 21);
    paint(diagonal, [&](TCanvas &c) { list.DrawSymbol(c, TRect{0, 0, 21, 21}, 1, 0, 0, false, false, 96); });
    std::vector<QPoint> expected;
    for (int x = 0; x < 20; ++x)
        expected.emplace_back(x, 20 - x);
    EXPECT_EQ(sortedByX(pixelsOf(diagonal, kBlack)), expected);
}

TEST(SymbolDrawTest, NumbersOutsideTheLibraryAndEmptySymbolsDrawNothing)
{
    const TSymbolList list = libraryOf({record({{0, 0, 0, 0}}), record({}), record({{-10, 0, 10, 0}})});
    // The library holds symbols 0 to 2. These are a number below the range, the symbol without
    // segments, the first number past the end and one far past it. Opaque is on, so the white
    // background must be skipped as well.
    for (int index : {-1, 1, 3, 1000}) {
        QImage image = canvasImage(21, 21, kGrey);
        paint(image, [&](TCanvas &c) { list.DrawSymbol(c, TRect{0, 0, 21, 21}, index, 0, 0, false, true, 96); });
        EXPECT_EQ(pixelsOf(image, kGrey).size(), 21u * 21u) << "index " << index;
    }
}

TEST(SymbolDrawTest, OpaqueFillsTheRectangleWhite)
{
    const TSymbolList list = libraryOf({record({{0, 0, 0, 0}})});
    QImage image = canvasImage(30, 30, kGrey);
    paint(image, [&](TCanvas &c) { list.DrawSymbol(c, TRect{5, 5, 26, 26}, 0, 0, 0, false, true, 96); });
    // Right and bottom edges are exclusive, so 5 to 26 covers 21 pixels each way. Of those 441,
    // one is the black dot at 5 + 10 = 15.
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 21u * 21u - 1);
    EXPECT_EQ(pixelsOf(image, kBlack), std::vector<QPoint>{QPoint(15, 15)});
    EXPECT_EQ(image.pixel(4, 4), kGrey);
    EXPECT_EQ(image.pixel(26, 26), kGrey);
}

TEST(SymbolDrawTest, RecordClaimingTooManySegmentsDrawsFifty)
{
    // Fifty distinct dots, stored count 200: only the record's own 50 are drawn.
    QByteArray bytes(kSymbolRecordSize, '\0');
    bytes[0] = char(200);
    for (int k = 0; k < kSymbolMaxSegments; ++k) {
        // The dots fill rows of 21 from the bottom left corner. The last, k = 49, has x = -10 + 7
        // = -3 and y = -10 + 2 = -8, and its four bytes end at offset 201, the end of the record.
        const char x = char(-10 + k % 21), y = char(-10 + k / 21);
        bytes[2 + 4 * k] = bytes[4 + 4 * k] = x;
        bytes[3 + 4 * k] = bytes[5 + 4 * k] = y;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TSymbolList list;
    ASSERT_TRUE(list.LoadFromStream(buffer));
    // Both modes need the limit. Stretching spreads the three rows of dots apart, so the fifty
    // stay distinct.
    for (bool stretch : {false, true}) {
        QImage image = canvasImage(21, 21);
        paint(image, [&](TCanvas &c) { list.DrawSymbol(c, TRect{0, 0, 21, 21}, 0, 0, 0, stretch, false, 96); });
        EXPECT_EQ(pixelsOf(image, kBlack).size(), 50u) << "stretch " << stretch;
    }
}

struct StretchCase {
    const char *name;
    QByteArray symbol;
    QPoint first; // the first end's pixel
    QPoint end;   // the second end's pixel, left out
};

TEST(SymbolDrawTest, StretchedSymbolsFillTheRectangle)
{
    // 41 by 21: stretched x spans 40 pixels; y spans the symbol's own height range,
    // and a flat symbol keeps its unstretched height.
    const StretchCase cases[] = {
        {"slanted", record({{-10, -5, 10, 5}}), QPoint(0, 20), QPoint(40, 0)},
        {"flat through the centre", record({{-10, 0, 10, 0}}), QPoint(0, 10), QPoint(40, 10)},
        {"flat above the centre", record({{-10, 5, 10, 5}}), QPoint(0, 5), QPoint(40, 5)},
    };
    for (const StretchCase &tc : cases) {
        const TSymbolList list = libraryOf({tc.symbol});
        QImage image = canvasImage(41, 21);
        paint(image, [&](TCanvas &c) { list.DrawSymbol(c, TRect{0, 0, 41, 21}, 0, 0, 0, true, false, 96); });
        const std::vector<QPoint> drawn = sortedByX(pixelsOf(image, kBlack));
        // Each line crosses 41 columns with one pixel in each, less the end pixel, which leaves 40
        // with the last in column 39.
        ASSERT_EQ(drawn.size(), 40u) << tc.name;
        EXPECT_EQ(drawn.front(), tc.first) << tc.name;
        EXPECT_EQ(drawn.back().x(), 39) << tc.name;
        EXPECT_EQ(image.pixel(tc.end), kWhite) << tc.name;
    }
}

// Provides the same 24 symbols both as a loaded list and as a file on disk, so tests can call
// either the list's methods or the functions that take a path.
class SymbolTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QByteArray bytes;
        for (int i = 0; i < 23; ++i)
            bytes += record({{0, 0, 0, 0}});
        bytes += record({{-10, 0, 10, 0}}); // 23: a horizontal line
        // The replacement has the same length as the record it overwrites, so symbol 23 keeps its
        // place in the file.
        bytes.replace(22 * kSymbolRecordSize, kSymbolRecordSize, record({{-10, -10, -10, 10}})); // 22: left edge
        file = dir.filePath(QStringLiteral("dn_sym.Sym"));
        WriteBytes(file, bytes);
        ASSERT_TRUE(list.LoadFromFile(file));
    }
    QTemporaryDir dir;
    QString file;
    TSymbolList list;
};

TEST_F(SymbolTextTest, IntervalSymbolIsSquaredUnlessStretched)
{
    // "B/5/255/0/Y": interval symbol 5 (upper half), red on black with a border.
    QImage image = canvasImage(40, 20, kGrey);
    // Red is the low byte of the colour number, so 255 is pure red and 0 is black.
    paint(image, [&](TCanvas &c) { list.DrawSymbol(c, TRect{0, 0, 40, 20}, QStringLiteral("B/5/255/0/Y"), false, false, 96); });
    // The centred 18 by 18 square (11, 1)..(28, 18) and nothing else.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Comparing in both directions catches a gap inside the square as well as paint
            // outside it. The margins are (40 - 18) / 2 = 11 across and (20 - 18) / 2 = 1 down.
            const bool inside = x >= 11 && x <= 28 && y >= 1 && y <= 18;
            EXPECT_EQ(image.pixel(x, y) != kGrey, inside) << x << "," << y;
        }
    EXPECT_EQ(image.pixel(11, 1), kRed);   // frame
    EXPECT_EQ(image.pixel(20, 5), kRed);   // upper half
    EXPECT_EQ(image.pixel(20, 15), kBlack); // background

    QImage stretched = canvasImage(40, 20, kGrey);
    paint(stretched, [&](TCanvas &c) { list.DrawSymbol(c, TRect{0, 0, 40, 20}, QStringLiteral("B/5/255/0/Y"), true, false, 96); });
    // Stretched, the symbol takes the whole 40 by 20 rectangle with no margin, so no grey may
    // remain.
    EXPECT_TRUE(pixelsOf(stretched, kGrey).empty());
}

TEST_F(SymbolTextTest, TextFormsFromTheFile)
{
    struct Case {
        const char *text;
        bool vectorOnly;
        QRgb color;
        std::size_t pixels;
    } const cases[] = {
        {"22/255", false, kRed, 20},       // vector 22 in red: the left edge
        {"22", false, kBlack, 20},         // colour defaults to black
        {"B/22/255/0/Y", true, kRed, 20},  // the vector form of an interval text
        {"", false, kBlack, 0},
        {"", true, kBlack, 0},
    };
    for (const Case &tc : cases) {
        QImage image = canvasImage(21, 21);
        paint(image, [&](TCanvas &c) {
            if (tc.vectorOnly)
                DrawVectorSymbolText(file, c, TRect{0, 0, 21, 21}, QString::fromLatin1(tc.text), false);
            else
                DrawSymbolText(file, c, TRect{0, 0, 21, 21}, false, QString::fromLatin1(tc.text), false);
        });
        EXPECT_EQ(pixelsOf(image, kWhite).size(), 21u * 21u - tc.pixels) << tc.text;
        // With no pixels expected there is no colour to probe, and the count above already covers
        // the case.
        if (tc.pixels) {
            EXPECT_EQ(image.pixel(0, 10), tc.color) << tc.text;
        }
    }
}

TEST_F(SymbolTextTest, MissingFileDrawsNoVectorSymbol)
{
    const QString missing = dir.filePath(QStringLiteral("missing.Sym"));
    QImage image = canvasImage(21, 21);
    // Neither function may throw for the missing file, since an exception here would fail the
    // test.
    paint(image, [&](TCanvas &c) {
        DrawSymbolText(missing, c, TRect{0, 0, 21, 21}, false, QStringLiteral("22/255"), true);
        DrawVectorSymbolText(missing, c, TRect{0, 0, 21, 21}, QStringLiteral("22/255"), true);
    });
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 21u * 21u);
}

TEST_F(SymbolTextTest, PenWidensWithTheTargetResolution)
{
    // Symbol 23, a horizontal line through the centre; the pen is MulDiv(DPI, 1, 96).
    const struct {
        // MulDiv rounds to the nearest whole number: 150 / 96 = 1.56 gives 2, 300 / 96 = 3.125
        // gives 3 and 600 / 96 = 6.25 gives 6.
        int dpi;
        int thickness;
    } cases[] = {{96, 1}, {150, 2}, {300, 3}, {600, 6}};
    for (const auto &tc : cases) {
        QImage image = canvasImage(41, 41);
        // The cell has ten spare pixels on each side, so the widest pen is not clipped by the
        // image edge.
        paint(image, [&](TCanvas &c) { list.DrawSymbol(c, TRect{10, 10, 31, 31}, QStringLiteral("23/0"), false, false, tc.dpi); });
        int thickness = 0;
        // Column 20 crosses the line at its middle, so its black pixels, each adding one, give the
        // pen width.
        for (int y = 0; y < 41; ++y)
            thickness += image.pixel(20, y) == kBlack;
        EXPECT_EQ(thickness, tc.thickness) << tc.dpi << " dpi";
    }
}

} // namespace
} // namespace wm
