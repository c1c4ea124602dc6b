/*
 * Exports generated pictures to a temporary folder and judges the result from the files, read back
 * through FreeImage, through DecodeImage or by looking up a TIFF tag directly. Depth, colour type,
 * resolution and compression are therefore checked as stored. The conversions that come before an
 * export, to grey, to black and white and to a smaller size, are checked on their pixels. Writes
 * that must fail have to name the file and leave an earlier one untouched.
 */
#include "platform/image_codec.h"

#include "test_support.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

namespace wm {
namespace {

// 96 / 0.0254 is 3779.5, rounded up; going back, 3780 * 0.0254 = 96.01 rounds to 96 again.
constexpr int Dpm96 = 3780; // 96 pixels per inch

// A page-like picture: white paper, black lines, a grey fill and colour, odd width.
QImage Page(int width = 121, int height = 67)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The order of the branches decides overlaps: the black lines win over both fills, and
            // grey wins over red. At 121x67 grey covers x 61 to 120 from row 31 down, and red
            // covers x 91 to 120 above it, except for the black row 5. The positions are fixed, so
            // a width below 92 would show no red.
            if (x == 3 || y == 5) image.setPixel(x, y, qRgb(0, 0, 0));
            else if (x > 60 && y > 30) image.setPixel(x, y, qRgb(160, 160, 160));
            else if (x > 90) image.setPixel(x, y, qRgb(200, 40, 40));
        }
    }
    image.setDotsPerMeterX(Dpm96);
    image.setDotsPerMeterY(Dpm96);
    return image;
}

struct DibDeleter {
    // Lets Dib release the bitmap however a test ends. A unique_ptr does not call its deleter for
    // null, so a failed load needs no special care.
    void operator()(FIBITMAP *dib) const { FreeImage_Unload(dib); }
};
using Dib = std::unique_ptr<FIBITMAP, DibDeleter>;

Dib LoadWithLibrary(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    // The format is recognised from the content of the file, so the suffix chosen by the test does
    // not settle it.
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.constData(), 0);
    return Dib(fif == FIF_UNKNOWN ? nullptr : FreeImage_Load(fif, path.constData(), 0));
}

// The Compression tag (259) of the first directory of a TIFF file, or -1.
int TiffCompressionTag(const QByteArray &bytes)
{
    // The TIFF header takes 8 bytes: the byte order mark, a fixed number and the offset of the
    // first directory, read below at byte 4.
    if (bytes.size() < 8) return -1;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const bool little = bytes.startsWith("II");
    const auto word = [&](qsizetype at) { return little ? qFromLittleEndian<quint16>(data + at) : qFromBigEndian<quint16>(data + at); };
    const auto dword = [&](qsizetype at) { return little ? qFromLittleEndian<quint32>(data + at) : qFromBigEndian<quint32>(data + at); };
    // Widened from 32 bits, so that on 64-bit platforms adding to a very large offset cannot wrap
    // round and slip past the bounds check.
    const qsizetype ifd = dword(4);
    if (ifd + 2 > bytes.size()) return -1;
    const int count = word(ifd);
    // A directory is a two-byte count followed by entries of 12 bytes. An entry is read only if it
    // ends within the file: with the directory at 8, entry 0 starts at 10 and needs at least 22
    // bytes.
    for (int i = 0; i < count && ifd + 2 + (i + 1) * 12 <= bytes.size(); ++i) {
        const qsizetype entry = ifd + 2 + i * 12;
        // The value field begins at byte 8 of an entry. A 16-bit value sits at its start in either
        // byte order, so it is read as a word and not as a dword.
        if (word(entry) == 259) return word(entry + 8);
    }
    return -1;
}

class ImageExport : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    // GoogleTest makes a new fixture for each test, so files of one test cannot be seen by
    // another, and the folder is removed with it.
    QTemporaryDir dir;
};

TEST_F(ImageExport, EveryFormatAndDepthReadsBackAt96DpiWithItsDepth)
{
    const QImage page = Page();
    // The last two fields are what FreeImage must report for the file. FIC_MINISBLACK means that
    // the lowest value is black, so a writer that swapped the two entries of a black and white
    // palette would be noticed.
    const struct {
        const char *name;
        TImageCodec codec;
        TImageFormat format;
        unsigned bpp;
        FREE_IMAGE_COLOR_TYPE colour;
    } cases[] = {
        {"true.bmp", TImageCodec::Bmp, TImageFormat::ifTrueColor, 24, FIC_RGB},
        {"grey.bmp", TImageCodec::Bmp, TImageFormat::ifGray256, 8, FIC_MINISBLACK},
        {"bw.bmp", TImageCodec::Bmp, TImageFormat::ifBlackWhite, 1, FIC_MINISBLACK},
        {"true.png", TImageCodec::Png, TImageFormat::ifTrueColor, 24, FIC_RGB},
        {"grey.png", TImageCodec::Png, TImageFormat::ifGray256, 8, FIC_MINISBLACK},
        {"bw.png", TImageCodec::Png, TImageFormat::ifBlackWhite, 1, FIC_MINISBLACK},
        {"true.jpg", TImageCodec::Jpeg, TImageFormat::ifTrueColor, 24, FIC_RGB},
        {"grey.jpg", TImageCodec::Jpeg, TImageFormat::ifGray256, 8, FIC_MINISBLACK},
        {"bw.jpg", TImageCodec::Jpeg, TImageFormat::ifBlackWhite, 8, FIC_MINISBLACK}, // JPEG has no 1-bit form
        {"true.tif", TImageCodec::Tiff, TImageFormat::ifTrueColor, 24, FIC_RGB},
        {"grey.tif", TImageCodec::Tiff, TImageFormat::ifGray256, 8, FIC_MINISBLACK},
        {"bw.tif", TImageCodec::Tiff, TImageFormat::ifBlackWhite, 1, FIC_MINISBLACK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage pixels = page;
        // The pixels are converted before the export, so the writer receives them in the depth
        // that the label names.
        if (c.format == TImageFormat::ifGray256) pixels = ToGray8(page);
        if (c.format == TImageFormat::ifBlackWhite) pixels = ThresholdToMono(page);
        QString error;
        ASSERT_TRUE(WriteImageFile(Path(c.name), {pixels, c.format}, c.codec, {}, error)) << error.toStdString();
        const Dib dib = LoadWithLibrary(Path(c.name));
        // The calls below use the bitmap, so a file that cannot be loaded must end the test here.
        ASSERT_TRUE(dib);
        EXPECT_EQ(FreeImage_GetWidth(dib.get()), unsigned(page.width()));
        EXPECT_EQ(FreeImage_GetHeight(dib.get()), unsigned(page.height()));
        // File formats keep the resolution in different units, so it is compared after rounding to
        // whole dots per inch and not as the exact 3780.
        EXPECT_EQ(qRound(FreeImage_GetDotsPerMeterX(dib.get()) * 0.0254), 96);
        EXPECT_EQ(qRound(FreeImage_GetDotsPerMeterY(dib.get()) * 0.0254), 96);
        EXPECT_EQ(FreeImage_GetBPP(dib.get()), c.bpp);
        EXPECT_EQ(FreeImage_GetColorType(dib.get()), c.colour);
    }
}

TEST_F(ImageExport, TiffCompressionsAreStoredAndFaxNeedsBlackAndWhite)
{
    const QImage page = Page();
    const QImage bw = ThresholdToMono(page);
    const struct {
        TTiffCompression compression;
        // The value expected in the Compression tag. Both Group 3 forms share 3, so the tag does
        // not tell them apart, and their pixels are compared as well.
        int tag;
    } stored[] = {
        {TTiffCompression::tcLZW, 5},
        {TTiffCompression::tcGroup3_1d, 3},
        {TTiffCompression::tcGroup3_2d, 3},
        {TTiffCompression::tcGroup4, 4},
    };
    for (const auto &c : stored) {
        SCOPED_TRACE(c.tag);
        TImageEncodeOptions options;
        options.TiffCompression = c.compression;
        // Tag 5 is LZW, which takes the true-colour page; the other rows are fax forms and get the
        // black and white one.
        const bool fax = c.tag != 5;
        const TRasterImage image{fax ? bw : page, fax ? TImageFormat::ifBlackWhite : TImageFormat::ifTrueColor};
        // Both Group 3 rows produce c3.tif, so the second one also replaces an existing file.
        const QString name = Path(QStringLiteral("c%1.tif").arg(c.tag));
        QString error;
        ASSERT_TRUE(WriteImageFile(name, image, TImageCodec::Tiff, options, error)) << error.toStdString();
        EXPECT_EQ(TiffCompressionTag(test::ReadBytes(name)), c.tag);
        // Lossless either way: the library gives back every pixel.
        TRasterImage back;
        ASSERT_TRUE(DecodeImage(test::ReadBytes(name), TImageCodec::Tiff, back, error)) << error.toStdString();
        EXPECT_EQ(back.Pixels.convertToFormat(QImage::Format_RGB32), image.Pixels.convertToFormat(QImage::Format_RGB32));
    }

    // Any other depth with a fax compression is refused and leaves the earlier file as it was.
    const QString existing = Path(QStringLiteral("keep.tif"));
    // Six refused exports, three compressions by two depths, are aimed at this file, and its
    // content is compared after the last of them.
    test::WriteBytes(existing, "earlier");
    for (TTiffCompression compression : {TTiffCompression::tcGroup3_1d, TTiffCompression::tcGroup3_2d,
                                         TTiffCompression::tcGroup4}) {
        for (const TRasterImage &image : {TRasterImage{page, TImageFormat::ifTrueColor},
                                          TRasterImage{ToGray8(page), TImageFormat::ifGray256}}) {
            TImageEncodeOptions options;
            options.TiffCompression = compression;
            QString error;
            EXPECT_FALSE(WriteImageFile(existing, image, TImageCodec::Tiff, options, error));
            // The message must hold the full path as well as the reason, so that a user can tell
            // which file was meant.
            EXPECT_TRUE(error.contains(existing)) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("black and white"))) << error.toStdString();
        }
    }
    EXPECT_EQ(test::ReadBytes(existing), QByteArray("earlier"));
}

TEST_F(ImageExport, PngLevelsTradeSizeAndKeepThePixels)
{
    // Busy enough that zlib's effort shows in the size.
    QImage image(300, 200, QImage::Format_RGB32);
    // Red runs from 0 to 250, green from 0 to 255 and blue in steps of 15 up to 240, each
    // following a different pattern, so neighbouring pixels seldom repeat.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * y) % 251, (x ^ y) & 0xFF, (x + 3 * y) % 17 * 15));
    image.setDotsPerMeterX(Dpm96);
    image.setDotsPerMeterY(Dpm96);
    qint64 sizes[3] = {};
    for (int level = 0; level < 3; ++level) {
        TImageEncodeOptions options;
        options.PngLevel = level;
        QByteArray bytes;
        QString error;
        ASSERT_TRUE(EncodeImage({image, TImageFormat::ifTrueColor}, TImageCodec::Png, options, bytes, error));
        sizes[level] = bytes.size();
        TRasterImage back;
        ASSERT_TRUE(DecodeImage(bytes, TImageCodec::Png, back, error));
        EXPECT_EQ(back.Pixels.convertToFormat(QImage::Format_RGB32), image);
    }
    // From the lowest to the highest level the file must really shrink, while neighbouring levels
    // may come out equal.
    EXPECT_GT(sizes[0], sizes[2]);
    EXPECT_GE(sizes[0], sizes[1]);
    EXPECT_GE(sizes[1], sizes[2]);
}

TEST_F(ImageExport, ThresholdAndGreyFollowTheLuminanceWithoutDithering)
{
    // The grey values follow the weights 0.299, 0.587 and 0.114: pure red gives 76.2, stored as
    // 76, and pure green 149.7, stored as 150. White begins at 128, so 127 turns black and green
    // turns white.
    const struct {
        QRgb colour;
        int grey;
        bool white;
    } cases[] = {
        {qRgb(0, 0, 0), 0, false},         {qRgb(255, 255, 255), 255, true},
        {qRgb(127, 127, 127), 127, false}, {qRgb(128, 128, 128), 128, true},
        {qRgb(255, 0, 0), 76, false},      {qRgb(0, 255, 0), 150, true},
        {qRgb(0, 0, 255), 29, false},      {qRgb(255, 255, 0), 226, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grey);
        // A wide field of one colour: error diffusion would scatter some pixels of the other kind.
        QImage field(40, 9, QImage::Format_RGB32);
        field.fill(c.colour);
        field.setDotsPerMeterX(Dpm96);
        // Differs from the horizontal value, so that a conversion which mixed up the two axes
        // would fail.
        field.setDotsPerMeterY(5906);
        const QImage mono = ThresholdToMono(field);
        ASSERT_EQ(mono.format(), QImage::Format_Mono);
        const QImage grey = ToGray8(field);
        ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
        for (const QImage *out : {&mono, &grey}) {
            EXPECT_EQ(out->dotsPerMeterX(), Dpm96);
            EXPECT_EQ(out->dotsPerMeterY(), 5906);
        }
        for (int y = 0; y < field.height(); ++y) {
            for (int x = 0; x < field.width(); ++x) {
                // An assertion, so that a wrong field reports its first pixel and not all 360 of
                // them.
                ASSERT_EQ(mono.pixel(x, y), c.white ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << "," << y;
                // Reads the stored byte itself; this relies on the format checked above, which has
                // one byte per pixel.
                ASSERT_EQ(grey.constScanLine(y)[x], c.grey) << x << "," << y;
            }
        }
    }
}

TEST_F(ImageExport, AFileThatCannotBeWrittenIsNamed)
{
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString name = Path(QStringLiteral("missing/out.png"));
    QString error;
    EXPECT_FALSE(WriteImageFile(name, {Page(), TImageFormat::ifTrueColor}, TImageCodec::Png, {}, error));
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(name));
}

TEST_F(ImageExport, BicubicResizeKeepsTheResolutionAndRefusesNoSize)
{
    // A white page grey in its top right quarter: the filter keeps flat areas flat
    // and softens the edge.
    QImage source(200, 100, QImage::Format_ARGB32);
    // The source has an alpha channel format, while the result is expected as plain RGB32.
    source.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 50; ++y)
        for (int x = 100; x < 200; ++x) source.setPixel(x, y, qRgb(64, 64, 64));
    source.setDotsPerMeterX(Dpm96);
    source.setDotsPerMeterY(Dpm96 * 2);

    QImage small;
    // The scale is 4 to 1, so the grey area that starts at x 100 and ends at y 50 starts at x 25
    // and ends near y 12.5 in the result. The points at (5, 3), (45, 3) and (45, 22) lie in flat
    // areas.
    ASSERT_EQ(ResizeBicubic(source, 50, 25, small), TResizeResult::Done);
    EXPECT_EQ(small.size(), QSize(50, 25));
    EXPECT_EQ(small.format(), QImage::Format_RGB32);
    EXPECT_EQ(small.dotsPerMeterX(), Dpm96);
    EXPECT_EQ(small.dotsPerMeterY(), Dpm96 * 2);
    EXPECT_EQ(small.pixel(5, 3), qRgb(255, 255, 255));
    EXPECT_EQ(small.pixel(45, 3), qRgb(64, 64, 64));
    EXPECT_EQ(small.pixel(45, 22), qRgb(255, 255, 255)) << "the grey stays at the top";
    // Column 25 is the first one on the grey side of the edge. The filter reaches across to the
    // white side, so the value must lie strictly between the two.
    const int edge = qGray(small.pixel(25, 3));
    EXPECT_GT(edge, 64);
    EXPECT_LT(edge, 255);

    const struct { int width, height; } refused[] = {{0, 25}, {50, 0}, {-1, 5}};
    for (const auto &c : refused) {
        // Starts out as a valid image, so that a null one afterwards shows that the refused call
        // cleared it.
        QImage out = source;
        EXPECT_EQ(ResizeBicubic(source, c.width, c.height, out), TResizeResult::Failed) << c.width << "x" << c.height;
        EXPECT_TRUE(out.isNull());
    }
    EXPECT_EQ(ResizeBicubic(QImage(), 5, 5, small), TResizeResult::Failed);
}

} // namespace
} // namespace wm
