/*
 * Writes images band by band as PNG, BMP, TIFF and JPEG, decodes them again and compares the
 * pixels with those of the whole-image export. TAnyWriter puts the four writer classes behind one
 * set of steps, so the same loops run over the whole kWriters table: Open, then Write for the
 * bands from the top down, then Commit. PNG bands are compressed on their own before they reach
 * the writer, so further tests check that they may be made on several threads and still join into
 * one valid stream. The rest covers refusals and failed saves, which must leave an earlier file as
 * it was, and the size limits of images made whole.
 */
#include "platform/bmp_band_writer.h"
#include "platform/image_codec.h"
#include "platform/jpeg_band_writer.h"
#include "platform/png_band_writer.h"
#include "platform/tiff_band_writer.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace wm {
namespace {

// A page as the log draws them: ruled lines, small letter-like marks, and a strip of
// noise whose greys straddle the black and white threshold. An odd width makes every
// packed row end part-way through a byte or a padded line.
QImage Page(int width = 101, int height = 45)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    QPainter painter(&image);
    painter.setPen(qRgb(0, 0, 160));
    for (int y = 3; y < height; y += 9) painter.drawLine(0, y, width - 1, y);
    painter.setPen(qRgb(200, 0, 0));
    painter.drawLine(0, 0, width - 1, height - 1);
    // Painting ends before pixels are set directly, as an image should not be changed behind an
    // active painter.
    painter.end();
    // The marks stay in the left half, clear of the noise, and the limits on x and y keep their
    // furthest dots inside the image.
    for (int y = 5; y + 5 < height; y += 9) {
        for (int x = 4; x + 3 < width / 2; x += 6) { // letter-like marks: short strokes and dots
            image.setPixel(x, y, qRgb(0, 0, 0));
            image.setPixel(x, y + 1, qRgb(0, 0, 0));
            // The lowest dot moves with the line: at y = 5, 14 and 23 it is shifted by 0, 1 and 2
            // pixels, then the pattern starts again.
            image.setPixel(x + (y / 9) % 3, y + 2, qRgb(40, 40, 40));
        }
    }
    // A fixed seed gives the same picture in each run and on each call, so failures can be
    // repeated.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; x += 2) {
            // Unsigned arithmetic wraps at 32 bits, as this generator needs. The colour is taken
            // from the upper three bytes, because the low bits of such a sequence repeat soonest.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(int(seed >> 24), int((seed >> 16) & 0xFF), int((seed >> 8) & 0xFF)));
        }
    }
    return image;
}

// The pixels as the whole-image export stores them today for each kind.
QImage Expected(const QImage &source, TPixelKind kind)
{
    // Whatever the kind, the result goes back to RGB32, so that it can be compared directly with a
    // decoded file converted the same way.
    switch (kind) {
    case TPixelKind::Gray8: return ToGray8(source).convertToFormat(QImage::Format_RGB32);
    case TPixelKind::Mono1: return ThresholdToMono(source).convertToFormat(QImage::Format_RGB32);
    case TPixelKind::Rgb24: break;
    }
    return source.convertToFormat(QImage::Format_RGB32);
}

TImageFormat FormatOf(TPixelKind kind)
{
    switch (kind) {
    case TPixelKind::Gray8: return TImageFormat::ifGray256;
    case TPixelKind::Mono1: return TImageFormat::ifBlackWhite;
    case TPixelKind::Rgb24: break;
    }
    return TImageFormat::ifTrueColor;
}

// copy() gives the band memory of its own, so a writer sees a separate image and not a window into
// the page.
QImage Band(const QImage &image, int y, int rows) { return image.copy(0, y, image.width(), rows); }

// How one writer stores an image given band by band; each ends with Commit (or a
// false step) and answers the writer's error, empty on success.
struct TWriter {
    const char *Name;
    // Chooses the branch in TAnyWriter::For; Compression matters for TIFF only.
    TImageCodec Codec;
    TTiffCompression Compression = TTiffCompression::tcNone;
    // Set for the fax compressions, which store black and white alone; the tests skip the other
    // kinds for them.
    bool MonoOnly = false;
    // Lossy results are judged by their distance from the source, the others by equality.
    bool Lossy = false;
};

// The steps of a writer, so that the tests can give it wrong bands too.
struct TSteps {
    std::function<bool(const QString &, int width, int height, TPixelKind)> Open;
    // The band must be followed directly by the next one down; last marks the band that ends the
    // image. The PNG steps need the mark while compressing, and the other writers ignore it.
    std::function<bool(const QImage &band, bool last)> Write;
    std::function<bool()> Commit;
    std::function<QString()> Error;
};

// Holds one writer of each class, of which a test opens just the chosen one. The steps returned by
// For point back into this object, so it must outlive them and stay where it is.
struct TAnyWriter {
    TPngBandWriter Png;
    TBmpBandWriter Bmp;
    TTiffBandWriter Tiff;
    TJpegBandWriter Jpeg;
    // Kept from Open for the PNG steps, because DeflateBand needs the pixel kind again for each
    // band.
    TPixelKind Kind = TPixelKind::Rgb24;

    TSteps For(const TWriter &w)
    {
        TSteps s;
        switch (w.Codec) {
        case TImageCodec::Png:
            s.Open = [this](const QString &name, int width, int height, TPixelKind kind) {
                Kind = kind;
                return Png.Open(name, width, height, kind, 96);
            };
            // Compressing and writing are separate calls for PNG. Here they follow each other
            // directly; the thread test further down takes them apart.
            s.Write = [this](const QImage &band, bool last) { return Png.WriteBand(DeflateBand(band, Kind, 6, last)); };
            s.Commit = [this] { return Png.Commit(); };
            s.Error = [this] { return Png.Error(); };
            break;
        case TImageCodec::Bmp:
            s.Open = [this](const QString &name, int width, int height, TPixelKind kind) {
                return Bmp.Open(name, width, height, kind, 96);
            };
            s.Write = [this](const QImage &band, bool) { return Bmp.WriteBand(band); };
            s.Commit = [this] { return Bmp.Commit(); };
            s.Error = [this] { return Bmp.Error(); };
            break;
        case TImageCodec::Jpeg:
            s.Open = [this](const QString &name, int width, int height, TPixelKind kind) {
                return Jpeg.Open(name, width, height, kind, 96, 75);
            };
            s.Write = [this](const QImage &band, bool) { return Jpeg.WriteBand(band); };
            s.Commit = [this] { return Jpeg.Commit(); };
            s.Error = [this] { return Jpeg.Error(); };
            break;
        default: {
            // Copied so that the lambda does not hold on to w, a reference that could be gone by
            // the time Open is called.
            const TTiffCompression compression = w.Compression;
            s.Open = [this, compression](const QString &name, int width, int height, TPixelKind kind) {
                return Tiff.Open(name, width, height, kind, 96, compression);
            };
            s.Write = [this](const QImage &band, bool) { return Tiff.WriteBand(band); };
            s.Commit = [this] { return Tiff.Commit(); };
            s.Error = [this] { return Tiff.Error(); };
            break;
        }
        }
        return s;
    }
};

// The PNG entry has to stay first, since the test of the tall image takes it as kWriters[0].
const TWriter kWriters[] = {
    {"PNG", TImageCodec::Png},
    {"BMP", TImageCodec::Bmp},
    {"TIFF", TImageCodec::Tiff, TTiffCompression::tcNone},
    {"TIFF PackBits", TImageCodec::Tiff, TTiffCompression::tcPackbits},
    {"TIFF LZW", TImageCodec::Tiff, TTiffCompression::tcLZW},
    {"TIFF deflate", TImageCodec::Tiff, TTiffCompression::tcZLib},
    {"TIFF Group 3", TImageCodec::Tiff, TTiffCompression::tcGroup3_1d, true},
    {"TIFF Group 3 2D", TImageCodec::Tiff, TTiffCompression::tcGroup3_2d, true},
    {"TIFF Group 4", TImageCodec::Tiff, TTiffCompression::tcGroup4, true},
    {"TIFF JPEG", TImageCodec::Tiff, TTiffCompression::tcJPEG, false, true},
    {"JPEG", TImageCodec::Jpeg, TTiffCompression::tcNone, false, true},
};

const TPixelKind kKinds[] = {TPixelKind::Rgb24, TPixelKind::Gray8, TPixelKind::Mono1};

class BandWriters : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    // Hidden files are listed too, so a temporary file left behind by a writer would show.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Writes image in bands of bandRows; the writer's error, empty on success.
    static QString WriteInBands(const TWriter &w, const QString &name, const QImage &image, TPixelKind kind, int bandRows)
    {
        TAnyWriter any;
        const TSteps s = any.For(w);
        // The early returns destroy the writer without a Commit, which is the path a failed export
        // takes.
        if (!s.Open(name, image.width(), image.height(), kind)) return s.Error();
        for (int y = 0; y < image.height(); y += bandRows) {
            // The last band takes what is left: 45 rows in bands of 7 make six full bands and one
            // of 3.
            const int rows = std::min(bandRows, image.height() - y);
            if (!s.Write(Band(image, y, rows), y + rows == image.height())) return s.Error();
        }
        return s.Commit() ? QString() : s.Error();
    }

    QTemporaryDir dir;
};

// The largest difference of a channel, and the mean, between two RGB32 images.
std::pair<int, double> Difference(const QImage &a, const QImage &b)
{
    // Both images must have the same size, as only the first one's is used, and must not be empty,
    // because the mean divides by the pixel count.
    int most = 0;
    // 64 bits, since the sum over all channels of a large image can pass the range of an int.
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                most = std::max(most, std::abs(d));
                sum += std::abs(d);
            }
        }
    }
    return {most, double(sum) / (3.0 * a.width() * a.height())};
}

TEST_F(BandWriters, BandsDecodeToThePixelsOfTheWholeImageExport)
{
    const QImage source = Page();
    for (const TWriter &w : kWriters) {
        for (const TPixelKind kind : kKinds) {
            if (w.MonoOnly && kind != TPixelKind::Mono1) continue;
            // Single rows, a height that does not divide the page's 45 rows, and the whole image
            // as one band.
            for (const int bandRows : {1, 7, source.height()}) {
                SCOPED_TRACE(testing::Message() << w.Name << ", " << KindName(kind).toStdString() << ", bands of "
                                                << bandRows);
                const QString name = Path(QStringLiteral("page"));
                const QString error = WriteInBands(w, name, source, kind, bandRows);
                ASSERT_TRUE(error.isEmpty()) << error.toStdString();
                // The file goes through the decoder instead of being compared byte by byte, as
                // different bytes can hold the same pixels.
                TRasterImage back;
                QString decodeError;
                ASSERT_TRUE(DecodeImage(test::ReadBytes(name), w.Codec, back, decodeError)) << decodeError.toStdString();
                const QImage expected = Expected(source, kind);
                const QImage got = back.Pixels.convertToFormat(QImage::Format_RGB32);
                ASSERT_EQ(got.size(), expected.size());
                // JPEG inside TIFF keeps black and white as grey.
                const TImageFormat format = w.Lossy && kind == TPixelKind::Mono1 ? TImageFormat::ifGray256 : FormatOf(kind);
                EXPECT_EQ(back.Format, format);
                // 96 / 0.0254 is 3779.5 dots per metre, stored as 3780.
                EXPECT_EQ(back.Pixels.dotsPerMeterX(), 3780); // 96 dpi
                EXPECT_EQ(back.Pixels.dotsPerMeterY(), 3780);
                if (w.Lossy) {
                    // As close as the whole-image writer comes with the same compression.
                    TRasterImage whole;
                    // The source is reduced to the same kind first, so both ways of writing lose
                    // detail in the compression alone.
                    whole.Pixels = kind == TPixelKind::Rgb24 ? source : kind == TPixelKind::Gray8 ? ToGray8(source) : ThresholdToMono(source);
                    whole.Format = FormatOf(kind);
                    TImageEncodeOptions options;
                    options.TiffCompression = w.Compression;
                    QByteArray bytes;
                    TRasterImage today;
                    // Uses the same codec and compression for the whole image. The && keeps the
                    // decoder away from bytes of a failed encode.
                    ASSERT_TRUE(EncodeImage(whole, w.Codec, options, bytes, decodeError) && DecodeImage(bytes, w.Codec, today, decodeError));
                    const double limit = Difference(today.Pixels.convertToFormat(QImage::Format_RGB32), expected).second;
                    // The mean error of the whole-image file is the yardstick, with half a colour
                    // level to spare, so no fixed limit has to be chosen for each kind and
                    // compression.
                    EXPECT_LE(Difference(got, expected).second, limit + 0.5);
                    // A JPEG file has the settings of the whole-image encoder, so it
                    // decodes to its pixels but for rounding.
                    if (w.Codec == TImageCodec::Jpeg) {
                        EXPECT_LE(Difference(got, today.Pixels.convertToFormat(QImage::Format_RGB32)).first, 2);
                    }
                } else {
                    EXPECT_EQ(got, expected);
                }
            }
        }
    }
    // The rounds all wrote to the same name, so anything besides it is a leftover.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("page")});
}

TEST_F(BandWriters, PngBytesDependOnlyOnThePixelsAndTheBandHeight)
{
    const QImage source = Page(203, 61);
    constexpr int kRows = 7;
    // Rounds up: 61 rows in bands of 7 make 9 bands, the last with 5 rows.
    const int count = (source.height() + kRows - 1) / kRows;
    // Depends on nothing but i and the unchanging source, so bands can be encoded in any order and
    // on any thread.
    const auto encode = [&](int i) {
        const int y = i * kRows, rows = std::min(kRows, source.height() - y);
        return DeflateBand(Band(source, y, rows), TPixelKind::Rgb24, 9, y + rows == source.height());
    };
    const auto write = [&](const QString &name, const std::vector<TEncodedBand> &bands) {
        TPngBandWriter png;
        ASSERT_TRUE(png.Open(name, source.width(), source.height(), TPixelKind::Rgb24, 96));
        for (const TEncodedBand &band : bands) ASSERT_TRUE(png.WriteBand(band)) << png.Error().toStdString();
        ASSERT_TRUE(png.Commit()) << png.Error().toStdString();
    };

    std::vector<TEncodedBand> inOrder;
    for (int i = 0; i < count; ++i) inOrder.push_back(encode(i));
    write(Path(QStringLiteral("one.png")), inOrder);

    // Four threads, each taking every fourth band from the bottom up.
    std::vector<TEncodedBand> threaded(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, because the loop variable moves on while the threads run.
        threads.emplace_back([&, t] {
            // With 9 bands, thread 0 takes 8, 4 and 0, thread 1 takes 7 and 3, thread 2 takes 6
            // and 2, and thread 3 takes 5 and 1. No two threads share an element, so no lock is
            // needed.
            for (int i = count - 1 - t; i >= 0; i -= 4) threaded[size_t(i)] = encode(i);
        });
    }
    // The bands may be read only after the joins, which also make the threads' results visible
    // here.
    for (std::thread &thread : threads) thread.join();
    write(Path(QStringLiteral("four.png")), threaded);

    const QByteArray one = test::ReadBytes(Path(QStringLiteral("one.png")));
    // A failed ASSERT in the write lambda leaves the lambda alone. Without this check two files
    // that could not be read would compare as equal.
    ASSERT_FALSE(one.isEmpty());
    EXPECT_EQ(one, test::ReadBytes(Path(QStringLiteral("four.png"))));
}

TEST_F(BandWriters, BandsJoinIntoOneCheckedStreamAtEveryLevel)
{
    // Bands large enough for several deflate blocks and pieces each, of line art and
    // of noise (stored blocks), joined as the writers join them: zlib must read one
    // stream that ends exactly at its end with the right checksum, and the PNG the pixels.
    QImage noise(1400, 400, QImage::Format_RGB32);
    // Noise covers the whole picture here and hardly compresses, unlike the ruled page beside it.
    quint32 seed = 99;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, qRgb(int(seed >> 24), int((seed >> 16) & 0xFF), int((seed >> 8) & 0xFF)));
        }
    const struct {
        const char *Name;
        QImage Source;
    } images[] = {{"line art", Page(1400, 400)}, {"noise", noise}};
    for (const auto &image : images) {
        for (const int level : {0, 1, 6, 9}) {
            // Bands of 113 rows leave a shorter last one: three of 113 and one of 61.
            for (const int bandRows : {1, 113, 400}) {
                SCOPED_TRACE(testing::Message() << image.Name << ", level " << level << ", bands of " << bandRows);
                const QImage &source = image.Source;
                // The stream is put together by hand next to the PNG writer: a header, the
                // deflated bands in order, and a trailer with the checksum.
                QByteArray stream = ZlibHeader(level);
                // 1 is the Adler-32 value of no data, the right start for combining.
                quint32 adler = 1;
                qint64 filtered = 0;
                TPngBandWriter png;
                const QString name = Path(QStringLiteral("joined.png"));
                ASSERT_TRUE(png.Open(name, source.width(), source.height(), TPixelKind::Rgb24, 96));
                for (int y = 0; y < source.height(); y += bandRows) {
                    const int rows = std::min(bandRows, source.height() - y);
                    const TEncodedBand band = DeflateBand(Band(source, y, rows), TPixelKind::Rgb24, level, y + rows == source.height());
                    ASSERT_TRUE(band.Ok()) << band.Error.toStdString();
                    stream += band.Deflated;
                    // Joining two checksums takes the uncompressed length of the second piece,
                    // which is why a band carries it along. The order must follow the rows.
                    adler = CombineAdler(adler, band.Adler, band.FilteredBytes);
                    filtered += band.FilteredBytes;
                    ASSERT_TRUE(png.WriteBand(band)) << png.Error().toStdString();
                }
                ASSERT_TRUE(png.Commit()) << png.Error().toStdString();
                stream += ZlibTrailer(adler);
                // One byte more than expected, so that a stream holding an extra byte shows as a
                // wrong size below. For 400 rows of 1 filter byte and 4,200 colour bytes the total
                // is 1,680,400.
                std::vector<Bytef> out(size_t(filtered) + 1);
                uLongf outSize = uLongf(out.size());
                uLong inSize = uLong(stream.size());
                // Z_OK requires a complete stream with a matching checksum. uncompress2 also puts
                // the number of bytes it read into inSize, so bytes left over after the trailer
                // show in the check below.
                EXPECT_EQ(uncompress2(out.data(), &outSize, reinterpret_cast<const Bytef *>(stream.constData()), &inSize), Z_OK);
                EXPECT_EQ(qint64(outSize), filtered);
                EXPECT_EQ(qint64(inSize), stream.size());
                TRasterImage back;
                QString decodeError;
                ASSERT_TRUE(DecodeImage(test::ReadBytes(name), TImageCodec::Png, back, decodeError)) << decodeError.toStdString();
                EXPECT_EQ(back.Pixels.convertToFormat(QImage::Format_RGB32), source);
            }
        }
    }
}

TEST_F(BandWriters, APngTallerThanAnyOtherFormatTakesDecodesRight)
{
    // Taller than JPEG's and many readers' 65,535 rows; narrow, so it stays quick.
    constexpr int kWidth = 3, kHeight = 70001, kRows = 4096;
    QImage source(kWidth, kHeight, QImage::Format_RGB32);
    // Red and green hold the low two bytes of the row number, so a misplaced row shows: row 300
    // has red 44 and green 1. Blue tells the three columns apart.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) source.setPixel(x, y, qRgb(y & 0xFF, (y >> 8) & 0xFF, x * 100));
    const QString name = Path(QStringLiteral("tall.png"));
    // The 70,001 rows make 17 full bands of 4,096 and a last one of 369.
    const QString error = WriteInBands(kWriters[0], name, source, TPixelKind::Rgb24, kRows);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TRasterImage back;
    QString decodeError;
    ASSERT_TRUE(DecodeImage(test::ReadBytes(name), TImageCodec::Png, back, decodeError)) << decodeError.toStdString();
    EXPECT_EQ(back.Pixels.convertToFormat(QImage::Format_RGB32), source);
}

TEST_F(BandWriters, AFailedOrRefusedWriteLeavesTheEarlierFile)
{
    const QImage source = Page(40, 20);
    // Plain text and no image, so any byte written to the name would show.
    const QByteArray earlier("the earlier export");
    // Bands that do not make the image: they end early, run past it, or have the wrong width.
    const struct {
        const char *What;
        std::vector<int> Rows; // band heights, from the top
        int Width;
    } wrongBands[] = {
        {"rows missing", {7, 7}, 40},
        {"rows past the end", {7, 7, 7}, 40},
        {"a narrower band", {7, 7, 6}, 39},
        {"an empty band", {0}, 40},
    };
    for (const TWriter &w : kWriters) {
        // The fax compressions take black and white alone; with another kind the refusal could
        // come from the kind and not from the wrong band.
        const TPixelKind kind = w.MonoOnly ? TPixelKind::Mono1 : TPixelKind::Rgb24;
        const QString name = Path(QStringLiteral("out"));
        // Put in place anew for each writer, so a file damaged by one writer does not fail the
        // next.
        test::WriteBytes(name, earlier);
        // Of the 20 rows, 7 + 7 leaves 6 missing, 7 + 7 + 7 runs one past the end, and 7 + 7 + 6
        // fits in height but is one pixel too narrow.
        for (const auto &c : wrongBands) {
            SCOPED_TRACE(testing::Message() << w.Name << ": " << c.What);
            TAnyWriter any;
            const TSteps s = any.For(w);
            ASSERT_TRUE(s.Open(name, source.width(), source.height(), kind)) << s.Error().toStdString();
            bool ok = true;
            int y = 0;
            for (const int rows : c.Rows) {
                // Starting no lower than the last row keeps the copy on the image; copy() fills
                // what lies beyond the edge, so the band still has its full height. Zero rows
                // become a null image.
                const QImage band = rows > 0 ? source.copy(0, std::min(y, source.height() - 1), c.Width, rows) : QImage();
                y += rows;
                // y already counts this band. Bands that stop short of row 20 or jump past it are
                // therefore never marked as the last.
                ok = s.Write(band, y == source.height());
                if (!ok) break;
            }
            // Missing rows can come to light as late as Commit, the other faults already in Write.
            // Either step may refuse, but Commit is tried only after writes that succeeded.
            if (ok) ok = s.Commit();
            EXPECT_FALSE(ok);
            // The message must name the file the user asked for.
            EXPECT_TRUE(s.Error().contains(name)) << s.Error().toStdString();
            EXPECT_EQ(test::ReadBytes(name), earlier);
        }
        // An image without pixels is refused at the start.
        for (const QSize size : {QSize(0, 20), QSize(40, 0)}) {
            SCOPED_TRACE(testing::Message() << w.Name << ": " << size.width() << "x" << size.height());
            TAnyWriter any;
            const TSteps s = any.For(w);
            EXPECT_FALSE(s.Open(name, size.width(), size.height(), kind));
            EXPECT_TRUE(s.Error().contains(name)) << s.Error().toStdString();
            EXPECT_TRUE(s.Error().contains(QStringLiteral("An image of %1x%2 pixels cannot be stored.")
                                               .arg(size.width())
                                               .arg(size.height())))
                << s.Error().toStdString();
            EXPECT_EQ(test::ReadBytes(name), earlier);
        }
        for (const TSaveFault fault : {TSaveFault::Open, TSaveFault::Write, TSaveFault::Commit}) {
            SCOPED_TRACE(testing::Message() << w.Name << ", save fault " << int(fault));
            // The fault lasts until the end of this round, so it covers the whole write.
            test::ScopedSaveFault failing(fault);
            const QString error = WriteInBands(w, name, source, kind, 7);
            EXPECT_TRUE(error.contains(name)) << error.toStdString();
            // Shows that the write really reached the fault, so the error does not come from
            // something else.
            EXPECT_GT(failing.Hits(), 0);
            EXPECT_EQ(test::ReadBytes(name), earlier);
        }
    }
    EXPECT_EQ(Files(), QStringList{QStringLiteral("out")});
}

TEST_F(BandWriters, EncodedBandsThatDoNotContinueThePngAreRefused)
{
    const QImage source = Page(40, 14);
    // This band is not made as the last, so its compressed data stays open for another to follow.
    const TEncodedBand top = DeflateBand(Band(source, 0, 7), TPixelKind::Rgb24, 6, false);
    const TEncodedBand bottom = DeflateBand(Band(source, 7, 7), TPixelKind::Rgb24, 6, true);
    const struct {
        const char *What;
        TEncodedBand Second;
        // The part of the message after the file name, compared in full below.
        const char *Reason;
    } cases[] = {
        {"another kind", DeflateBand(Band(source, 7, 7), TPixelKind::Gray8, 6, true), "A band holds grey pixels, the image RGB."},
        {"not made as the last", DeflateBand(Band(source, 7, 7), TPixelKind::Rgb24, 6, false),
         "The band that ends the image was not made as its last."},
        {"last too early", DeflateBand(Band(source, 7, 3), TPixelKind::Rgb24, 6, true),
         "The image ends after 10 of its 14 rows."},
        {"no pixels", DeflateBand(QImage(), TPixelKind::Rgb24, 6, true), "A band of the image has no pixels."},
    };
    const QString name = Path(QStringLiteral("bands.png"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TPngBandWriter png;
        ASSERT_TRUE(png.Open(name, source.width(), source.height(), TPixelKind::Rgb24, 96));
        // The top band has to be accepted, which leaves the second one as the cause of the
        // refusal. For the early end that is 7 + 3 = 10 of 14 rows.
        ASSERT_TRUE(png.WriteBand(top));
        EXPECT_FALSE(png.WriteBand(c.Second));
        EXPECT_EQ(png.Error(), QStringLiteral("Cannot write file \"%1\". %2").arg(name, QLatin1String(c.Reason)));
        // A refused band ends the whole write: a later Commit must fail as well, so nothing
        // appears under the name.
        EXPECT_FALSE(png.Commit());
    }
    EXPECT_FALSE(QFileInfo::exists(name));
    // The counterpart: the same top band with a fitting second one is accepted and committed.
    TPngBandWriter png;
    ASSERT_TRUE(png.Open(name, source.width(), source.height(), TPixelKind::Rgb24, 96));
    EXPECT_TRUE(png.WriteBand(top) && png.WriteBand(bottom) && png.Commit()) << png.Error().toStdString();
}

TEST(WholeImages, JpegAndOversizedImagesAreRefusedNamingTheFileAndSize)
{
    const QString name = QStringLiteral("/tmp/out/log.jpg");
    const struct {
        TImageCodec Codec;
        // 64 bits, so the product of a refused width and height does not overflow.
        qint64 Width, Height;
        const char *Reason; // empty: allowed
    } cases[] = {
        {TImageCodec::Jpeg, 2700, 65500, ""},
        {TImageCodec::Jpeg, 2700, 65501, "A JPEG image can be at most 65,500 pixels wide and high; this one is 2700x65501 pixels."},
        {TImageCodec::Jpeg, 70000, 10, "A JPEG image can be at most 65,500 pixels wide and high; this one is 70000x10 pixels."},
        {TImageCodec::Tga, 16384, 16384, ""},
        {TImageCodec::Jpeg, 16385, 16384,
         "An image of 16385x16384 pixels is too large to be made whole in memory (at most 1024 MiB); PNG, BMP and TIFF "
         "files of any size can be written."},
    };
    // At 4 bytes a pixel 16384x16384 is exactly 1024 MiB and is allowed; one more column is over.
    // The JPEG of 2700x65500 needs about 675 MiB, so only its sides limit it. The sizes are passed
    // as numbers and no such image is made.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        const QString refusal = WholeImageRefusal(name, c.Codec, c.Width, c.Height);
        if (*c.Reason == '\0') EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        else EXPECT_EQ(refusal, QStringLiteral("Cannot write file \"%1\". %2").arg(name, QLatin1String(c.Reason)));
    }
    EXPECT_TRUE(CanWriteInBands(TImageCodec::Png) && CanWriteInBands(TImageCodec::Bmp) && CanWriteInBands(TImageCodec::Tiff)
                && CanWriteInBands(TImageCodec::Jpeg));
    // Tga cannot be written in bands, so the memory limit for whole images decides how large it
    // can be.
    EXPECT_FALSE(CanWriteInBands(TImageCodec::Tga));

    // The whole-image encoder gives the same reason rather than the library's words.
    TRasterImage wide;
    // One row is enough to pass the side limit by a single pixel while taking little memory.
    wide.Pixels = QImage(65501, 1, QImage::Format_RGB32);
    wide.Pixels.fill(Qt::white);
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(EncodeImage(wide, TImageCodec::Jpeg, {}, bytes, error));
    // The encoder writes to a byte array and knows no file, so the reason stands without a file
    // name.
    EXPECT_EQ(error, JpegSizeProblem(65501, 1));
}

} // namespace
} // namespace wm
