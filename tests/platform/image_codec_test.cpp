/*
 * Encodes small generated pictures, decodes the bytes again and compares pixels, colour depth,
 * resolution and some header bytes. Sample draws the picture, ConvertPixels brings it to a depth,
 * and RoundTrip passes it through EncodeImage and DecodeImage. A TRasterImage carries the pixels
 * together with the depth they are to be written in. The last two tests feed in damaged or
 * exaggerated data, which must be refused with a reason and leave the output image empty.
 */
#include "platform/image_codec.h"

#include "allocation_probe.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace wm {
namespace {

// An odd width so that every writer has to pad its lines; few colours, one of them
// with bytes of 0xC0 and above (which PCX must escape), and a long run in each line.
QImage Sample(int width = 85, int height = 13)
{
    // With 85x13 the upper rows 0 to 5 are red for x 0 to 27, green for 28 to 55 and light grey
    // from 56. The lower rows 6 to 12 are blue for x 0 to 41 and black from 42. No pixel stays
    // white.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgb c = qRgb(255, 255, 255);
            if (y < height / 2) c = x < width / 3 ? qRgb(255, 0, 0) : x < 2 * width / 3 ? qRgb(0, 160, 0) : qRgb(200, 200, 200);
            else c = x < width / 2 ? qRgb(0, 0, 255) : qRgb(0, 0, 0);
            image.setPixel(x, y, c);
        }
    }
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(11811);
    return image;
}

// QImages in different formats do not compare equal, so both sides of a comparison are brought to
// RGB32 first.
QImage AsRgb(const QImage &image) { return image.convertToFormat(QImage::Format_RGB32); }

// A failure is recorded but does not stop the test, so after one the returned image may be empty
// and the caller's own comparisons fail as well.
TRasterImage RoundTrip(const TRasterImage &image, TImageCodec codec, const TImageEncodeOptions &options = {})
{
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(EncodeImage(image, codec, options, bytes, error)) << error.toStdString();
    TRasterImage back;
    EXPECT_TRUE(DecodeImage(bytes, codec, back, error)) << error.toStdString();
    return back;
}

TEST(ImageCodec, LosslessWritersKeepEveryPixelAndTheResolution)
{
    const TRasterImage image{Sample(), TImageFormat::ifTrueColor};
    TImageEncodeOptions lzw;
    // LZW is asked for by name because the TIFF case must be lossless.
    lzw.TiffCompression = TTiffCompression::tcLZW;
    // The last field says whether the resolution is compared; the TGA header has no field for it.
    const struct { TImageCodec codec; TImageEncodeOptions options; bool resolution; } cases[] = {
        {TImageCodec::Bmp, {}, true}, {TImageCodec::Png, {}, true}, {TImageCodec::Tiff, lzw, true},
        {TImageCodec::Tga, {}, false}, {TImageCodec::Pcx, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.codec));
        const TRasterImage back = RoundTrip(image, c.codec, c.options);
        EXPECT_EQ(back.Format, TImageFormat::ifTrueColor);
        EXPECT_EQ(AsRgb(back.Pixels), image.Pixels);
        if (c.resolution) {
            // One dot per inch is about 39.4 dots per metre, so 20 allows for a format that rounds
            // to whole dots per inch, yet a value wrong by one whole dot per inch fails.
            EXPECT_NEAR(back.Pixels.dotsPerMeterY(), 11811, 20);
        }
    }
}

TEST(ImageCodec, PaletteDepthsSurviveEachWriter)
{
    // Six colours fit every palette depth but black and white; the grey ramp keeps grey.
    for (TImageFormat format : {TImageFormat::ifColor16, TImageFormat::ifColor256}) {
        const TRasterImage image{ConvertPixels(Sample(), format), format};
        // Shows that the conversion itself lost nothing, so a difference found further down comes
        // from the writer or the reader.
        ASSERT_EQ(AsRgb(image.Pixels), Sample()) << "few colours are kept exactly";
        for (TImageCodec codec : {TImageCodec::Bmp, TImageCodec::Png, TImageCodec::Tiff, TImageCodec::Pcx}) {
            SCOPED_TRACE(int(codec));
            const TRasterImage back = RoundTrip(image, codec);
            EXPECT_EQ(AsRgb(back.Pixels), Sample());
            // For PCX the pixels are compared but the reported depth is left open.
            if (codec != TImageCodec::Pcx) {
                EXPECT_EQ(back.Format, format);
            }
        }
    }
    // Black and white loses the colours, so the round trips below are measured against the
    // converted picture and not against Sample.
    const TRasterImage bw{ConvertPixels(Sample(), TImageFormat::ifBlackWhite), TImageFormat::ifBlackWhite};
    for (TImageCodec codec : {TImageCodec::Bmp, TImageCodec::Png, TImageCodec::Tiff, TImageCodec::Pcx}) {
        SCOPED_TRACE(int(codec));
        const TRasterImage back = RoundTrip(bw, codec);
        EXPECT_EQ(back.Format, TImageFormat::ifBlackWhite);
        EXPECT_EQ(AsRgb(back.Pixels), AsRgb(bw.Pixels));
    }
}

TEST(ImageCodec, FaxCompressionsWriteOneBitAndRefuseOtherDepths)
{
    for (TTiffCompression compression : {TTiffCompression::tcGroup3_1d, TTiffCompression::tcGroup3_2d,
                                         TTiffCompression::tcGroup4}) {
        TImageEncodeOptions options;
        options.TiffCompression = compression;
        QByteArray bytes;
        QString error;
        // The fax compressions are defined for one bit per pixel, so true colour must be refused
        // and not silently reduced.
        EXPECT_FALSE(EncodeImage({Sample(), TImageFormat::ifTrueColor}, TImageCodec::Tiff, options, bytes, error));
        EXPECT_FALSE(error.isEmpty());
        // The pixels here are still RGB32 and the image is merely labelled black and white: the
        // encoder has to reduce them to the depth given in Format. As that changes the colours,
        // only depth and size are compared.
        const TRasterImage back = RoundTrip({Sample(), TImageFormat::ifBlackWhite}, TImageCodec::Tiff, options);
        EXPECT_EQ(back.Format, TImageFormat::ifBlackWhite);
        EXPECT_EQ(back.Pixels.size(), Sample().size());
    }
}

TEST(ImageCodec, JpegKeepsColoursCloseAndQualityMatters)
{
    TImageEncodeOptions low, high;
    low.JpegQuality = 10;
    high.JpegQuality = 95;
    QByteArray small, large;
    QString error;
    ASSERT_TRUE(EncodeImage({Sample(160, 120), TImageFormat::ifTrueColor}, TImageCodec::Jpeg, low, small, error));
    ASSERT_TRUE(EncodeImage({Sample(160, 120), TImageFormat::ifTrueColor}, TImageCodec::Jpeg, high, large, error));
    // Both files hold the same picture, so the difference in size comes from the quality setting.
    EXPECT_LT(small.size(), large.size());
    TRasterImage back;
    ASSERT_TRUE(DecodeImage(large, TImageCodec::Jpeg, back, error));
    // At 160x120 the red field covers x 0 to 52 and y 0 to 59, the blue one x 0 to 79 and y 60 to
    // 119. Both points lie well inside, away from the blurring that JPEG causes at edges, and the
    // limits below leave room for its loss.
    const QRgb red = back.Pixels.pixel(5, 2), blue = back.Pixels.pixel(5, 100);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qBlue(red), 60);
    EXPECT_GT(qBlue(blue), 200);
    EXPECT_LT(qRed(blue), 60);
    // A palette image goes into JPEG as true colour, a grey one as grey.
    const TRasterImage grey = RoundTrip({ConvertPixels(Sample(), TImageFormat::ifGray256), TImageFormat::ifGray256},
                                        TImageCodec::Jpeg);
    EXPECT_EQ(grey.Format, TImageFormat::ifGray256);
    const TRasterImage palette = RoundTrip({ConvertPixels(Sample(), TImageFormat::ifColor256), TImageFormat::ifColor256},
                                           TImageCodec::Jpeg);
    EXPECT_EQ(palette.Format, TImageFormat::ifTrueColor);
}

TEST(ImageCodec, PngTransparencyAndAlpha)
{
    TImageEncodeOptions options;
    options.PngTransparent = true;
    options.PngTransparentColor = qRgb(255, 255, 255);
    QImage image = Sample();
    // Sample has no white pixel, so one is painted in the bottom left corner to give the
    // transparent colour something to match.
    image.setPixel(0, 12, qRgb(255, 255, 255));
    const TRasterImage back = RoundTrip({image, TImageFormat::ifTrueColor}, TImageCodec::Png, options);
    EXPECT_EQ(qAlpha(back.Pixels.pixel(0, 12)), 0);
    EXPECT_EQ(qAlpha(back.Pixels.pixel(0, 0)), 255);
    // The alpha bits are set by force, so this line judges the colour alone.
    EXPECT_EQ(back.Pixels.pixel(0, 0) | 0xFF000000u, qRgb(255, 0, 0));
}

TEST(ImageCodec, PcxWriterFormsOfTheHeader)
{
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(EncodeImage({Sample(), TImageFormat::ifColor256}, TImageCodec::Pcx, {}, bytes, error));
    // The file must be longer than its 128-byte header plus the palette block of 769 bytes: a
    // marker and 256 entries of three bytes. This also keeps the index from the end below in
    // range.
    ASSERT_GT(bytes.size(), 128 + 769);
    // The PCX signature, version 5, run-length encoding and 8 bits per pixel in a plane.
    EXPECT_EQ(bytes.left(4), QByteArray("\x0A\x05\x01\x08", 4));
    EXPECT_EQ(bytes.at(65), 1);                           // one plane
    // The line length is a little-endian word. The casts to quint8 keep a byte of 0x80 or more
    // from being sign-extended.
    EXPECT_EQ(quint8(bytes.at(66)) | quint8(bytes.at(67)) << 8, 86); // 85 padded to even
    EXPECT_EQ(bytes.at(bytes.size() - 769), '\x0C');       // the 256-colour palette follows
    // True colour is stored as three planes of 8 bits, not as one plane of 24.
    ASSERT_TRUE(EncodeImage({Sample(), TImageFormat::ifTrueColor}, TImageCodec::Pcx, {}, bytes, error));
    EXPECT_EQ(bytes.at(3), 8);
    EXPECT_EQ(bytes.at(65), 3);
}

TEST(ImageCodec, ConversionKeepsFewColoursAndDithersMany)
{
    // Each column has its own colour, which makes 256 different ones, far more than the 16-colour
    // depths can hold.
    QImage ramp(256, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) ramp.setPixel(x, y, qRgb(x, (x * 3) % 256, 255 - x));

    const QImage bw = ConvertPixels(ramp, TImageFormat::ifBlackWhite);
    ASSERT_EQ(bw.format(), QImage::Format_Mono);
    // A mid-grey area comes out as a mix of black and white, not one of them.
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 100; x < 140; ++x) white += qRed(bw.pixel(x, y)) == 255;
    // The 40 columns by 16 rows hold 640 pixels, so between 128 and 512 of them, both excluded,
    // must be white.
    EXPECT_GT(white, 16 * 40 / 5);
    EXPECT_LT(white, 16 * 40 * 4 / 5);

    for (TImageFormat format : {TImageFormat::ifGray16, TImageFormat::ifColor16}) {
        const QImage small = ConvertPixels(ramp, format);
        // QImage has no 4-bit format: the 16-colour depths use one byte per pixel and are
        // recognised by the length of the colour table.
        EXPECT_EQ(small.format(), QImage::Format_Indexed8);
        EXPECT_LE(small.colorCount(), 16);
    }
    const QImage many = ConvertPixels(ramp, TImageFormat::ifColor256);
    EXPECT_LE(many.colorCount(), 256);
    const QImage grey = ConvertPixels(ramp, TImageFormat::ifGray256);
    for (QRgb c : grey.colorTable()) EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
    // The depth is derived from the pixels alone here, with no Format label to go by.
    EXPECT_EQ(ImageFormatOfPixels(grey), TImageFormat::ifGray256);
    EXPECT_EQ(ImageFormatOfPixels(bw), TImageFormat::ifBlackWhite);
    EXPECT_EQ(ImageFormatOfPixels(ramp), TImageFormat::ifTrueColor);
}

TEST(ImageCodec, DamagedOrForeignDataIsRefusedWithAReason)
{
    QByteArray png, bmp;
    QString error;
    ASSERT_TRUE(EncodeImage({Sample(), TImageFormat::ifTrueColor}, TImageCodec::Png, {}, png, error));
    ASSERT_TRUE(EncodeImage({Sample(), TImageFormat::ifTrueColor}, TImageCodec::Bmp, {}, bmp, error));

    // The header claims 200000x200000, which is 40,000,000,000 pixels, while the data behind it is
    // still that of an 85x13 picture.
    QByteArray huge = bmp;
    qToLittleEndian<qint32>(200000, huge.data() + 18); // width
    qToLittleEndian<qint32>(200000, huge.data() + 22); // height

    // The 20 bytes of BMP end in the middle of the width, which takes up bytes 18 to 21. TGA has
    // no leading signature, so the zero bytes have to be refused for what their header says: no
    // width and no height.
    const struct { QByteArray bytes; TImageCodec codec; } cases[] = {
        {QByteArray(), TImageCodec::Png},
        {png.left(60), TImageCodec::Png},
        {png, TImageCodec::Bmp},           // a PNG under a BMP name
        {bmp, TImageCodec::Jpeg},
        {bmp.left(20), TImageCodec::Bmp},
        {huge, TImageCodec::Bmp},
        {QByteArray(40, '\0'), TImageCodec::Tga},
    };
    for (const auto &c : cases) {
        TRasterImage image;
        // Cleared so that a message left by the previous case cannot pass for this one's reason.
        error.clear();
        EXPECT_FALSE(DecodeImage(c.bytes, c.codec, image, error)) << c.bytes.size();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(image.IsEmpty());
    }
    QByteArray out;
    EXPECT_FALSE(EncodeImage({QImage(), TImageFormat::ifTrueColor}, TImageCodec::Png, {}, out, error));
    TImageEncodeOptions unsupported;
    unsupported.TiffCompression = TTiffCompression::tcNotSupported;
    EXPECT_FALSE(EncodeImage({Sample(), TImageFormat::ifTrueColor}, TImageCodec::Tiff, unsupported, out, error));
    // Neither refused call may leave bytes in the output.
    EXPECT_TRUE(out.isEmpty());
}

TEST(ImageCodec, HeadersClaimingMoreThanTheirDataAreRefusedBeforeDecoding)
{
    const struct {
        const char *file;
        TImageCodec codec;
        // An empty text here means that any non-empty message will do. In the second case a
        // two-byte run covers at most 63 bytes of a line, so 62 bytes yield at most 31 * 63 =
        // 1953, against the 256,000,000 pixels claimed.
        const char *reason;
    } cases[] = {
        {"wide_lines.pcx", TImageCodec::Pcx,
         "The PCX image is damaged: lines of 8 bytes cannot hold 65274 pixels of 8 bits."},
        {"rle_bomb.pcx", TImageCodec::Pcx, "The PCX image is damaged: 62 bytes of data cannot hold 16000x16000 pixels."},
        {"tga_runs.tga", TImageCodec::Tga, "The TGA image is damaged or cut short."},
        {"tga_cut.tga", TImageCodec::Tga, "The TGA image is damaged or cut short."},
        {"huge_lzw.tif", TImageCodec::Tiff, "The image size of 12000x12000 pixels is not supported."},
        // Found by fuzzing: tiny files whose headers claim hundreds of megabytes.
        {"image_tga/huge_size_tiny_file.tga", TImageCodec::Tga, ""},
        {"image_pcx/huge_size_tiny_file.pcx", TImageCodec::Pcx, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = test::ReadBytes(test::FixturePath(QStringLiteral("damaged/") + QLatin1String(c.file)));
        // An empty array would be refused too, so without this check a fixture that was not found
        // would look like a pass.
        ASSERT_FALSE(bytes.isEmpty());
        TRasterImage image;
        QString error;
        // Created after the fixture has been read, directly before the call it is meant to
        // measure.
        test::TAllocationProbe probe;
        EXPECT_FALSE(DecodeImage(bytes, c.codec, image, error));
        if (*c.reason)
            EXPECT_EQ(error, QLatin1String(c.reason));
        else
            EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(image.IsEmpty());
        if (test::TAllocationProbe::Available()) {
            // The limit is 16 MiB. A buffer sized from a 16000x16000 header would take 256,000,000
            // bytes even at one byte per pixel, so this fails if memory is requested before the
            // header has been weighed against the data.
            EXPECT_LT(probe.Largest(), 16u << 20);
        }
    }
    // The sound fixtures of the same formats still read.
    for (const auto &[file, codec] : {std::pair{"tiny.pcx", TImageCodec::Pcx}, std::pair{"tiny.tga", TImageCodec::Tga},
                                      std::pair{"tiny_lzw.tif", TImageCodec::Tiff}}) {
        TRasterImage image;
        QString error;
        EXPECT_TRUE(DecodeImage(test::ReadBytes(test::FixturePath(QStringLiteral("images/") + QLatin1String(file))),
                                codec, image, error))
            << file << ": " << error.toStdString();
    }
}

} // namespace
} // namespace wm
