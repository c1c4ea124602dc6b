// The compiled bitmap column drawn through the page renderer: calibrated rows,
// stretched and proportional pictures, pictures cut at the column, files and
// embedded streams that cannot be read, its stream form and damaged files.
#include "compile/wr_bitmap_column.h"

#include "compile/wr_reader_writer.h"
#include "resources/en_raster_tools.h"

#include "allocation_probe.h"
#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <limits>
#include <random>
#include <utility>

using namespace wm;
using namespace wm::test;

namespace {

// These colours carry no alpha byte, so a raw QImage pixel has to be masked with 0xFFFFFF before
// it is compared with one of them.
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kYellow = 0xFFFF00;
// The order is what the tests compute with: in a picture 100 rows high with horizontal stripes,
// row r has the colour kStripes[r / 25].
constexpr QRgb kStripes[4] = {kRed, kGreen, kBlue, kYellow};

// Four stripes of a quarter each, red, green, blue, yellow: horizontal (one
// above the other) or vertical (side by side).
QImage stripes(int width, int height, bool vertical)
{
    // The index cannot leave 0 to 3, because x stays below width and y below height. With height
    // 100, row 24 gives 24 * 4 / 100 = 0 (red) and row 25 gives 1 (green).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000 | kStripes[vertical ? x * 4 / width : y * 4 / height]);
    return image;
}

// 60 by 100 pixels, horizontal stripes of 25 rows.
QImage stripedPicture() { return stripes(60, 100, false); }
// 400 by 100 pixels, vertical stripes of 100 columns.
QImage widePicture() { return stripes(400, 100, true); }

// BMP stores the pixels without loss, so the tests can look for the exact stripe colours after a
// picture has been through these bytes.
QByteArray bmpBytes(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return buffer.data();
}

// A failed ASSERT leaves only this helper; the calling test records the failure and runs on. The
// file is closed when the QFile goes out of scope, so its bytes are on disk before the caller
// draws.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The seed is fixed and the standard defines the output of mt19937, so each run and each platform
// gets the same bytes and a failure can be repeated. Two calls with the same count return equal
// arrays.
QByteArray randomBytes(int count)
{
    std::mt19937 generator(20240517);
    QByteArray bytes(count, '\0');
    for (char &c : bytes)
        c = char(generator() & 0xFF);
    return bytes;
}

// A column on the test column's place, no border, pictures embedded.
TWRBitmapColumn *addPictures(TWRBaseList &log, const QByteArray &records, const QByteArray &pictures)
{
    // The pointer returned is for setting further switches. Callers do that before they move the
    // log into a renderer.
    auto *column = log.AddNew<TWRBitmapColumn>();
    column->SetBoundRect(kColumnUnits);
    column->Imbed = true;
    column->Data = records;
    column->ImbeddedPicts = pictures;
    return column;
}

// Where the test column and the interval 10 to 20 lie on the page last drawn.
struct TPlace {
    // Structured bindings take these members in the order they are declared, so reordering them
    // would silently swap edges in the tests. Build a TPlace only after RenderPage: it reads the
    // page rectangle and the scale left in the context by that drawing, and both change with the
    // dpi.
    int left, right, y1, y2;
    explicit TPlace(const TWRDraw &ctx)
        : left(ctx.CurrPageRect.Left + ctx.UnitsToPixels(kColumnUnits.Left)),
          right(ctx.CurrPageRect.Left + ctx.UnitsToPixels(kColumnUnits.Right)), y1(ctx.DepthToPixels(10)),
          y2(ctx.DepthToPixels(20))
    {
    }
};

class WRBitmapColumnTest : public ColumnLogTest {
protected:
    // The test framework makes a new fixture object for each test, so each test has its own
    // directory, removed with its files when the fixture is destroyed.
    QTemporaryDir dir;

    // Only the name is put together here. The file need not exist, which the tests use to name a
    // missing picture.
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The column's pixel edges on the page last drawn.
    static std::pair<int, int> columnEdges(TSheet &sheet)
    {
        // Gives the edges alone, for tests whose intervals differ from the 10 to 20 that TPlace
        // assumes; their rows come from the sheet's Row instead.
        const TWRDraw &ctx = sheet.renderer->Context();
        return {ctx.CurrPageRect.Left + ctx.UnitsToPixels(kColumnUnits.Left),
                ctx.CurrPageRect.Left + ctx.UnitsToPixels(kColumnUnits.Right)};
    }
};

// ---- Calibrated rows ------------------------------------------------------------------------

TEST(CalibratedRows, RowsBetweenHeaderAndFooterOrTheWholePicture)
{
    const QImage picture = stripedPicture();
    struct Case {
        const char *name;
        int header, footer;
        int top, height; // of the picture's rows kept
    };
    // The footer row itself is left out: 25 to 75 keeps rows 25 to 74, which is 50 rows. A header
    // below 0 counts as 0. A footer below 0 or beyond the height counts as the last row, 99, so a
    // header of 10 keeps rows 10 to 98, which is 89. Where header and footer leave no rows between
    // them, the whole picture comes back.
    const Case cases[] = {
        {"calibrated to the whole height", 0, 100, 0, 100},
        {"middle rows", 25, 75, 25, 50},
        {"header above the picture", -5, 75, 0, 75},
        {"footer below 0", 10, -1, 10, 89},
        {"footer beyond the height", 10, 500, 10, 89},
        {"rows that span nothing", 50, 50, 0, 100},
        {"reversed rows", 75, 25, 0, 100},
        {"header beyond the picture", 150, 100, 0, 100},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QImage rows = CalibratedRows(picture, k.header, k.footer);
        // An assertion that ends the test, because the pixel checks below read row k.height - 1
        // and would reach outside a shorter picture.
        ASSERT_EQ(rows.height(), k.height);
        EXPECT_EQ(rows.width(), 60);
        EXPECT_EQ(rows.pixel(5, 0) & 0xFFFFFF, kStripes[k.top / 25]);
        // For the middle rows the last one kept is 25 + 50 - 1 = 74, and 74 / 25 = 2 is blue; for
        // a header of 10 it is 98, which is yellow.
        EXPECT_EQ(rows.pixel(5, k.height - 1) & 0xFFFFFF, kStripes[(k.top + k.height - 1) / 25]);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

TEST_F(WRBitmapColumnTest, CalibratedPicturesFillTheirIntervalsWithTheRowsBetweenHeaderAndFooter)
{
    const QByteArray bmp = bmpBytes(stripedPicture());
    struct Case {
        const char *name;
        qint32 header, footer;
        QRgb first, last; // colours at the interval's top and base
        int stripes;      // stripes shown
    };
    // Rows 25 to 74 are exactly the second and third stripes, so a crop that is off by more than
    // the scaling hides lets red or yellow in or loses part of green or blue.
    const Case cases[] = {
        {"uncropped", 0, 100, kRed, kYellow, 4},
        {"rows 25 to 75", 25, 75, kGreen, kBlue, 2},
    };
    for (const Case &k : cases) {
        auto log = MakeColumnLog();
        // A record lists the interval's top and base, the header and footer rows, the line of
        // DText that names a linked picture, then the offset and size of an embedded one. Here the
        // picture is the whole block, from offset 0.
        TWRBitmapColumn *column =
            addPictures(*log, PictureRecords({{10, 20, k.header, k.footer, 0, 0, bmp.size()}}), bmp);
        column->Stretch = true;
        TLogPageRenderer renderer(std::move(log));
        // One renderer draws both resolutions, so the interval's place has to be worked out again
        // after each drawing.
        for (int dpi : {96, 300}) {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(dpi));
            TSheet sheet;
            sheet.image = renderer.RenderPage(0, dpi);
            ASSERT_FALSE(sheet.image.isNull());
            const auto [left, right, y1, y2] = TPlace(renderer.Context());
            const int x = (left + right) / 2;
            // The interval is half open in pixels: y1 and y2 - 1 are its first and last rows,
            // while y1 - 1 and y2 must still be white. The same holds across the column for left
            // and right - 1 against right.
            EXPECT_EQ(sheet.At(x, y1), k.first);
            EXPECT_EQ(sheet.At(x, y2 - 1), k.last);
            EXPECT_EQ(sheet.At(left, y1 + 2), k.first); // the column's whole width
            EXPECT_EQ(sheet.At(right - 1, y1 + 2), k.first);
            EXPECT_EQ(sheet.At(x, y1 - 1), kProbeWhite);
            EXPECT_EQ(sheet.At(x, y2), kProbeWhite);
            EXPECT_EQ(sheet.At(right, y1 + 2), kProbeWhite);
            int shown = 0;
            // Counts the colours present at all. A cropped picture must show exactly two, which
            // also catches a stripe that should have been cut away.
            for (QRgb stripe : kStripes)
                shown += sheet.Count(stripe, left, right, y1, y2) > 0;
            EXPECT_EQ(shown, k.stripes);
            // Each stripe takes its share of the interval.
            const int share = (y2 - y1) / k.stripes;
            // The area counted is one pixel wide, so the count is a number of rows. The interval
            // is an inch high: at 96 dpi four stripes take about 24 rows each and two about 48.
            // The tolerance of 2 leaves room for rounding in the scaling.
            EXPECT_NEAR(sheet.Count(k.first, x, x + 1, y1, y2), share, 2);
        }
    }
    EXPECT_TRUE(messages_->Seen.isEmpty());
}

TEST_F(WRBitmapColumnTest, WithoutStretchAPictureKeepsItsAspectAndIsCutAtTheColumnWhenAsked)
{
    const QByteArray wide = bmpBytes(widePicture());
    // Scaling ignores the aspect ratio by default, so the picture becomes 30 by 100 and must be
    // drawn 0.3 inch wide at a height of 1 inch. The default fast scaling picks existing pixels
    // and so keeps the stripe colours exact.
    const QByteArray narrow = bmpBytes(stripedPicture().scaled(30, 100));
    struct Case {
        const char *name;
        QByteArray picture;
        bool clip;
        double width;           // of the picture's rectangle in inches, at 1 inch high
        std::vector<QRgb> left; // colours of the inches from the left edge
        // Zero switches the check off. It could not be tested as a colour here, since black is the
        // colour of the outline.
        QRgb absent;            // never shown
    };
    const Case cases[] = {
        // 4 to 1 at 1 inch: 4 inches, the column is 2.083: cut, its left part
        // (red, green and a little blue) filling the column.
        {"wide, cut at the column", wide, true, 2.083, {kRed, kGreen}, kYellow},
        {"wide, overflowing", wide, false, 4.0, {kRed, kGreen, kBlue, kYellow}, 0},
        {"narrow", narrow, true, 0.3, {kRed}, 0},
    };
    for (const Case &k : cases) {
        auto log = MakeColumnLog();
        TWRBitmapColumn *column = addPictures(*log, PictureRecords({{10, 20, 0, 100, 0, 0, k.picture.size()}}),
                                              k.picture);
        column->ClipWidth = k.clip;
        column->Frame = true;
        column->Pen = TldPen{psSolid, 0x000000, 1, 0.0};
        TLogPageRenderer renderer(std::move(log));
        for (int dpi : {96, 300}) {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(dpi));
            TSheet sheet;
            sheet.image = renderer.RenderPage(0, dpi);
            ASSERT_FALSE(sheet.image.isNull());
            const auto [left, columnRight, y1, y2] = TPlace(renderer.Context());
            // In the first of the narrow picture's stripes.
            const int y = y1 + (y2 - y1) / 8;
            // The right edge of the picture, not of the column. The cut picture ends after
            // lround(2.083 * 96) = 200 pixels at 96 dpi, the overflowing one after 384 and the
            // narrow one after 29.
            const int right = left + int(std::lround(k.width * dpi));
            // The outline at the rectangle's edges, the picture inside.
            EXPECT_TRUE(IsDark(sheet.At(left, y)));
            // Copying a single row keeps ink elsewhere on the page out of the box, and as the copy
            // starts at x = 0 its coordinates are still those of the page.
            EXPECT_NEAR(InkBox(sheet.image.copy(0, y, sheet.image.width(), 1)).right(), right - 1, 2);
            // Samples the middle of each inch: at 96 dpi, 48, 144, 240 and 336 pixels from the
            // left edge. The narrow picture is only 29 pixels wide, so there the smaller term, 14,
            // keeps the sample inside it. Blue is not sampled in the cut picture, where it has
            // only the last 8 pixels or so.
            for (std::size_t i = 0; i < k.left.size(); ++i)
                EXPECT_EQ(sheet.At(left + int(i) * dpi + std::min(dpi / 2, (right - left) / 2), y), k.left[i]) << i;
            if (k.absent != 0) {
                EXPECT_EQ(sheet.Count(k.absent, left, right + 1, y1, y2), 0);
            }
            // Looks one row past y2, and below two pixels past the right edge, so that an outline
            // lying on the edge itself does not count as a fault.
            EXPECT_EQ(sheet.At((left + right) / 2, y2 + 1), kProbeWhite);
            EXPECT_EQ(sheet.At(right + 2, y), kProbeWhite);
        }
    }
}

TEST_F(WRBitmapColumnTest, PicturesThatCannotBeReadDrawNothingAndTheNextRecordTakesTheNextLine)
{
    ASSERT_TRUE(stripedPicture().save(path("stripes.png"), "PNG"));
    ASSERT_TRUE(stripedPicture().save(path("stripes.bmp"), "BMP"));
    // Three ways for a file to exist and still give no picture: no bytes at all, bytes that do not
    // match the extension, and a header followed by noise.
    writeFile(path("empty.png"), QByteArray());
    writeFile(path("random.bmp"), randomBytes(5000));
    // A placeable metafile header: a picture kind this system does not read.
    writeFile(path("meta.wmf"), QByteArray::fromHex("d7cdc69a00000000000000100010a0050000000000000000") +
                                     randomBytes(200));
    auto log = MakeColumnLog();
    auto *column = log->AddNew<TWRBitmapColumn>();
    column->SetBoundRect(kColumnUnits);
    column->Stretch = true;
    // With embedding off, the pictures come from the files named in DText, so the offset and size
    // in the records stay 0.
    column->Imbed = false;
    column->Data = PictureRecords({{0, 5, 0, 100, 0, 0, 0},
                                   {5, 10, 0, 100, 1, 0, 0},
                                   {10, 15, 0, 100, 2, 0, 0},
                                   {15, 20, 0, 100, 3, 0, 0},
                                   {20, 25, 0, 100, 4, 0, 0},
                                   {25, 30, 0, 100, 5, 0, 0},
                                   {30, 35, 0, 100, 6, 0, 0}});
    // A JPEG whose Exif block claims 32,768 entries, as a data file's picture column may name.
    writeFile(path("exif.jpg"),
              test::ReadBytes(test::FixturePath(QStringLiteral("damaged/pictures/exif_32768_entries.jpg"))));
    // The fifth value of a record is an index into this list. Index 5 is a directory, which exists
    // but cannot be read as a file. The two good pictures, at 4 and 6, stand after unreadable
    // ones, so a failure that shifted the lines or stopped the drawing would show.
    column->DText = {path("missing.png"), path("empty.png"), path("random.bmp"), path("meta.wmf"),
                     path("stripes.png"), dir.path(),         path("stripes.bmp"), path("exif.jpg")};
    column->Data += PictureRecords({{35, 40, 0, 100, 7, 0, 0}});
    // The eighth record has a line; a ninth would not.
    column->Data += PictureRecords({{40, 45, 0, 100, 8, 0, 0}});
    TSheet sheet = RenderSheet(std::move(log));
    ASSERT_FALSE(sheet.image.isNull());
    const auto [left, right] = columnEdges(sheet);
    // Each interval is checked by itself, so a picture drawn in the place of its neighbour is
    // caught. The tops left out, 20 and 30, belong to the two readable files.
    for (double top : {0.0, 5.0, 10.0, 15.0, 25.0, 35.0, 40.0})
        EXPECT_EQ(sheet.Inked(left, right, sheet.Row(top), sheet.Row(top + 5)), 0) << top;
    for (double top : {20.0, 30.0}) {
        EXPECT_EQ(sheet.At((left + right) / 2, sheet.Row(top)), kRed) << top;
        EXPECT_EQ(sheet.At((left + right) / 2, sheet.Row(top + 5) - 1), kYellow) << top;
    }
    // Drawing tells nobody: it runs for every page, on any thread.
    EXPECT_TRUE(messages_->Seen.isEmpty());
}

TEST_F(WRBitmapColumnTest, EmbeddedStreamsOutsideTheBlockDrawNothing)
{
    const QByteArray bmp = bmpBytes(stripedPicture());
    const qint64 n = bmp.size();
    // Used so that offset plus size goes past the 64-bit range. A bounds check that simply added
    // the two would overflow and could accept the record.
    const qint64 huge = std::numeric_limits<qint64>::max();
    auto log = MakeColumnLog();
    // In order: one byte too long, starting at the end of the block, a negative offset, two sums
    // that overflow, and an empty size. The seventh lies within the block but starts 10 bytes into
    // the BMP, so its bytes are no picture. Only the eighth covers the whole picture.
    TWRBitmapColumn *column = addPictures(*log,
                                          PictureRecords({{0, 5, 0, 100, 0, 0, n + 1},
                                                          {5, 10, 0, 100, 0, n, 1},
                                                          {10, 15, 0, 100, 0, -1, n},
                                                          {15, 20, 0, 100, 0, huge - 5, 10},
                                                          {20, 25, 0, 100, 0, 4, huge},
                                                          {25, 30, 0, 100, 0, 0, 0},
                                                          {30, 35, 0, 100, 0, 10, n - 10},
                                                          {35, 40, 0, 100, 0, 0, n}}),
                                          bmp);
    column->Stretch = true;
    TSheet sheet = RenderSheet(std::move(log));
    ASSERT_FALSE(sheet.image.isNull());
    const auto [left, right] = columnEdges(sheet);
    for (double top = 0; top < 35; top += 5)
        EXPECT_EQ(sheet.Inked(left, right, sheet.Row(top), sheet.Row(top + 5)), 0) << top;
    // The last record must still be drawn, which shows that the seven refused before it neither
    // end the loop nor disturb the block.
    EXPECT_EQ(sheet.At((left + right) / 2, sheet.Row(35)), kRed);
    EXPECT_EQ(sheet.At((left + right) / 2, sheet.Row(40) - 1), kYellow);
}

TEST_F(WRBitmapColumnTest, IntervalsOffThePageOrWithABaseAboveZeroAreNotDrawn)
{
    const QByteArray bmp = bmpBytes(stripedPicture());
    // The log starts above zero, so the first interval, -15 to -2, is on the page and is left out
    // only because its base is above zero. The last, 70 to 80, lies wholly below the log's end.
    auto log = MakeColumnLog(-20, 60);
    TWRBitmapColumn *column = addPictures(*log,
                                          PictureRecords({{-15, -2, 0, 100, 0, 0, bmp.size()},
                                                          {-1, 5, 0, 100, 0, 0, bmp.size()},
                                                          {40, 50, 0, 100, 0, 0, bmp.size()},
                                                          {70, 80, 0, 100, 0, 0, bmp.size()}}),
                                          bmp);
    column->Stretch = true;
    TSheet sheet = RenderSheet(std::move(log));
    ASSERT_FALSE(sheet.image.isNull());
    const auto [left, right] = columnEdges(sheet);
    const int x = (left + right) / 2;
    EXPECT_EQ(sheet.Inked(left, right, sheet.Row(-15), sheet.Row(-2)), 0);
    // The interval -1 to 5 has its base below zero, so it is drawn from its real top and not from
    // zero.
    EXPECT_EQ(sheet.At(x, sheet.Row(-1)), kRed);
    // Depth 41 falls in the red quarter of the picture, which covers 40 to 42.5.
    EXPECT_EQ(sheet.At(x, sheet.Row(41)), kRed);
    // Below the log's end nothing is drawn.
    EXPECT_EQ(sheet.Inked(left, right, sheet.Row(60) + 1, sheet.image.height()), 0);
}

TEST_F(WRBitmapColumnTest, BandsOfASheetGiveThePixelsOfTheWholeSheet)
{
    const QByteArray bmp = bmpBytes(widePicture());
    // A function that builds the log, not a log, because a renderer takes its log by move and each
    // drawing needs one of its own.
    const auto pictureLog = [&] {
        // The depths are fractions so that the edges do not fall on round positions. The second
        // picture is only 0.8 units high and cropped as well, so a small error in the scaling of
        // one band changes a visible part of it.
        auto log = MakeColumnLog();
        TWRBitmapColumn *column = addPictures(
            *log, PictureRecords({{3.3, 17.9, 0, 100, 0, 0, bmp.size()}, {21.1, 21.9, 10, 90, 0, 0, bmp.size()}}),
            bmp);
        column->ClipWidth = true;
        column->Frame = true;
        return log;
    };
    for (int rows : {7, 64})
        EXPECT_EQ(BandDifferences(pictureLog, rows), "") << rows;
}

// A photograph kept as its JPEG draws the page the compiled-log file's BMP stream of
// it draws, whole and in bands.
TEST_F(WRBitmapColumnTest, APhotographKeptAsItsJpegDrawsThePageOfItsStoredStream)
{
    // A smooth gradient gives nearly every place its own colour, so a shift of a row or column
    // shows. JPEG loses detail, so the drawings are compared with each other and never with this
    // image.
    QImage photo(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 600, y * 255 / 400, 255 - (x + y) * 255 / 1000));
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&jpeg, "JPG", 80));
    TKeptPicture kept;
    kept.FileBytes = jpeg.data();
    kept.Kind = quint8(TImageKind::ikJpeg);
    {
        // The size recorded is that of the BMP stream made from the decoded JPEG, not that of the
        // JPEG bytes, because the records below address the picture by its place in the stored
        // stream.
        TJpegGraphic decoded;
        decoded.LoadFromBytes(kept.FileBytes);
        kept.StreamSize = GraphicToBmpStream(decoded)->data().size();
    }
    const auto photoLog = [&] {
        auto log = MakeColumnLog();
        // The picture block is empty here: the offset 0 and size in both records are matched by
        // the entry in KeptPictures. Two records share that entry, the second cropped to rows 40
        // to 359.
        TWRBitmapColumn *column = addPictures(
            *log, PictureRecords({{3.3, 17.9, 0, 400, 0, 0, kept.StreamSize}, {21.1, 29.9, 40, 360, 1, 0, kept.StreamSize}}),
            QByteArray());
        column->KeptPictures = {kept};
        column->Frame = true;
        return log;
    };
    const std::vector<QImage> pages = ExpectSameLogAfterReload(photoLog());
    ASSERT_EQ(pages.size(), 2u);
    TSheet sheet = RenderSheet(photoLog());
    const auto [left, right] = columnEdges(sheet);
    // Without this check the comparison of bands would also pass if the picture were not drawn at
    // all. The rows from 4 to 17 lie inside the first interval.
    EXPECT_GT(sheet.Inked(left, right, sheet.Row(4), sheet.Row(17)), 0);
    EXPECT_EQ(BandDifferences(photoLog, 16), "");
}

TEST_F(WRBitmapColumnTest, ALinkedPictureChangedOnDiskIsDrawnAsItIsNow)
{
    ASSERT_TRUE(stripedPicture().save(path("core.png"), "PNG"));
    const auto linkedLog = [&] {
        auto log = MakeColumnLog();
        auto *column = log->AddNew<TWRBitmapColumn>();
        column->SetBoundRect(kColumnUnits);
        column->Stretch = true;
        column->Data = PictureRecords({{10, 20, 0, 100, 0, 0, 0}});
        column->DText = {path("core.png")};
        return log;
    };
    // The same renderer draws before and after the file changes, so a picture held over from the
    // first drawing would be caught.
    TLogPageRenderer renderer(linkedLog());
    QImage first = renderer.RenderPage(0, 96);
    // These edges also serve the second drawing, which has the same page and the same dpi.
    const auto [left, right, y1, y2] = TPlace(renderer.Context());
    EXPECT_EQ(RgbAt(first, (left + right) / 2, y1), kRed);
    // Another picture under the same name, one of another size.
    ASSERT_TRUE(stripes(60, 100, true).scaled(64, 100).save(path("core.png"), "PNG"));
    const QImage second = renderer.RenderPage(0, 96);
    EXPECT_EQ(RgbAt(second, left + 1, y1), kRed);
    // This is the check that tells the pictures apart. The old one is red along its whole top row,
    // the new one has its stripes side by side and ends in yellow. The left edge is red in both.
    EXPECT_EQ(RgbAt(second, right - 2, y1), kYellow);
}

// ---- Stream form ----------------------------------------------------------------------------

TEST_F(WRBitmapColumnTest, SwitchesAndEmbeddedPicturesAreStoredAndReadBack)
{
    TWRBitmapColumn column;
    column.SetBoundRect(kColumnUnits);
    column.Stretch = true;
    column.Frame = true;
    column.Imbed = true;
    column.ClipWidth = true;
    column.ImbeddedPicts = randomBytes(300);
    // Seven different values, so two fields exchanged in writing or reading would show.
    column.Data = PictureRecords({{1, 2, 3, 4, 5, 6, 7}});
    const QByteArray tags = ObjectBytes(column);
    TWRBitmapColumn loaded;
    // ObjectBytes gives the object's tags without the closing one, so the end tag is added for the
    // reader to stop at.
    ASSERT_TRUE(LoadObject(loaded, tags + char(TWRFlag::wrEnd))) << loaded.LoadError().toStdString();
    EXPECT_TRUE(loaded.Stretch && loaded.Frame && loaded.Imbed && loaded.ClipWidth);
    EXPECT_EQ(loaded.ImbeddedPicts, column.ImbeddedPicts);
    EXPECT_EQ(loaded.Data, column.Data);
    // Saving the loaded column again must give the same bytes, which also covers fields not
    // compared one by one above.
    EXPECT_EQ(ObjectBytes(loaded), tags);
    const TBitmapRecord record = RecordAt<TBitmapRecord>(loaded.Data, 0);
    EXPECT_EQ(record.HeaderPixels, 3);
    EXPECT_EQ(record.Size, 7);
    EXPECT_EQ(RecordBytes(record), column.Data);

    // Linked pictures, or none to embed: no picture block.
    for (bool imbed : {false, true}) {
        TWRBitmapColumn linked;
        linked.Imbed = imbed;
        linked.ImbeddedPicts = imbed ? QByteArray() : randomBytes(10);
        // The search finds the tag's byte value anywhere in the object, so the column is otherwise
        // left at its defaults. Setting a field whose stored bytes happen to include that value
        // would fail the test without any picture block.
        EXPECT_FALSE(ObjectBytes(linked).contains(char(TWRFlag::wrPictData))) << imbed;
    }
}

TEST_F(WRBitmapColumnTest, APictureBlockLongerThanTheFileDropsTheColumnWithoutAllocatingIt)
{
    // Embedded pictures long enough for a 32-bit length form.
    const QByteArray pictures = bmpBytes(stripedPicture()) + randomBytes(70000);
    auto log = MakeColumnLog();
    // The rectangle comes first because loading ends at the damaged column: only an object ahead
    // of it can show that what was already read is kept.
    log->AddNew<TWRRectangle>()->SetBoundRect(TRect{100, 100, 500, 500});
    addPictures(*log, PictureRecords({{10, 20, 0, 100, 0, 0, 100}}), pictures);
    const QByteArray saved = LogBytes(*log);
    // Tag 86, a 32-bit integer, the length.
    QByteArray length;
    length.append(char(TWRFlag::wrPictData));
    length.append(char(vaInt32));
    putInt32(length, qint32(pictures.size()));
    // Tag, type and length are searched for together, six bytes in all, as the tag byte alone may
    // also turn up in other data.
    const qsizetype at = saved.indexOf(length);
    ASSERT_GE(at, 0);

    // A length near 2 GiB, a negative one, and one that looks reasonable but runs past the end of
    // the file.
    for (qint32 patched : {qint32(0x7FFFFFF0), qint32(-1), qint32(pictures.size() + 1000)}) {
        SCOPED_TRACE(patched);
        QByteArray damaged = saved;
        QByteArray value;
        putInt32(value, patched);
        // Skips the tag and the type byte and overwrites the four bytes of the length with four
        // others, so nothing else in the file moves.
        damaged.replace(at + 2, 4, value);
        TWRBaseList loaded;
        std::size_t largest = 0;
        {
            // The probe lives only around the load, so the copies of the file made above are not
            // measured. Its result has to be taken before the block ends.
            TAllocationProbe probe;
            // The file holds no object lengths: what follows the refused length
            // cannot be read as the next object, and the load ends there.
            try {
                LoadLog(loaded, damaged);
            } catch (const Exception &) {
            }
            largest = probe.Largest();
        }
        // Must hold before first() is called below, which needs a list that is not empty.
        ASSERT_EQ(loaded.DroppedObjects().size(), 1);
        EXPECT_EQ(loaded.DroppedObjects().first().ClassName, QStringLiteral("TWRBitmapColumn"));
        EXPECT_EQ(loaded.DroppedObjects().first().Reason, QString::fromLatin1(SReadError));
        ASSERT_EQ(loaded.Count(), 1);
        EXPECT_EQ(loaded.Items(0)->ClassName(), QStringLiteral("TWRRectangle"));
        if (TAllocationProbe::Available()) {
            // The limit of 1 MiB is well above the roughly 90 KB this file takes and far below the
            // largest patched length, so a buffer allocated from that length before it is checked
            // would exceed it.
            EXPECT_LT(largest, std::size_t(1) << 20);
        }
    }
    // Unpatched, it loads whole.
    auto whole = LogFromBytes(saved);
    ASSERT_EQ(whole->Count(), 2);
    // The cast is unchecked and relies on the order of adding: the rectangle is item 0 and the
    // column item 1.
    EXPECT_EQ(static_cast<TWRBitmapColumn *>(whole->Items(1))->ImbeddedPicts, pictures);
}

} // namespace
