/*
 * Checks how pictures are recognised, loaded, refused and written, using a small four-colour
 * sample image and stored fixture files. Recognition is tried by leading bytes and by file
 * extension; loading is tried from a file, from a stream and from an XML node; saving is checked
 * by reading the result back. A failed file load is observed through a scoped message recorder,
 * which has to be set up before the load, while a strict stream load can raise instead. Tests that
 * touch the disk share a fixture with a temporary folder.
 */
#include "resources/en_raster_tools.h"

#include "allocation_probe.h"
#include "foundation/exceptions.h"
#include "platform/xml_tree.h"
#include "resources/xml_props.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace wm {
namespace {

// Fills four flat quadrants: red and green above, blue and white below. At the default 33 x 21 the
// splits fall at x 16 and y 10, so white runs from (16, 10) to (32, 20). Four colours fit a
// 16-entry palette without loss, which the exact comparisons after palette conversions rely on.
// The odd width leaves a partly used last byte at one bit a pixel: 33 pixels take 5 bytes, with
// one bit used in the fifth.
QImage Sample(int width = 33, int height = 21)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y < height / 2 ? (x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 160, 0))
                                                : (x < width / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    // 3780 dots per metre times 0.0254 is 96.01, which the JPEG resolution check reads back as 96
    // dots per inch.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

TDibGraphic SampleGraphic()
{
    TDibGraphic graphic;
    graphic.SetPixels(Sample());
    return graphic;
}

// The buffer has to be open for reading before its kind is asked for. An empty array is a valid
// input and gives ikUnknown.
TImageKind KindOfBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ImageKindFromSignature(buffer);
}

// Picks between the two stream loaders. For a kind that has no class the strict one raises an
// Exception and the other returns null; for a metafile even the strict one returns null.
std::unique_ptr<TDibGraphic> FromBytes(const QByteArray &bytes, bool strict)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return strict ? LoadGraphicFromStream(buffer) : TryLoadGraphicFromStream(buffer);
}

// Google Test builds a new fixture object for each test, so files of one test cannot be seen by
// another, and QTemporaryDir removes the folder when the object goes.
class RasterTools : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Builds a name inside the folder and creates nothing, so it also serves for files that are
    // expected not to exist.
    QString Path(const QString &name) const { return dir.filePath(name); }
};

TEST(RasterKinds, SignaturesInTheirOrder)
{
    // Signatures containing zero bytes pass an explicit length, because QByteArray would otherwise
    // stop at the first zero. The literals are split before "Exif" because E is a hexadecimal
    // digit and would be swallowed by the escape in front of it. The JPEG mark is looked for at
    // byte 6, so one input can match two kinds: the last rows show that BMP and TIFF win over
    // JPEG, and that JPEG wins over TGA, GIF and EMF.
    const struct { QByteArray bytes; TImageKind kind; } cases[] = {
        {QByteArray("BM"), TImageKind::ikBmp},
        {QByteArray("B"), TImageKind::ikUnknown},
        {QByteArray(), TImageKind::ikUnknown},
        {QByteArray("II\x2A\x00", 4), TImageKind::ikTiff},
        {QByteArray("MM\x00\x2A", 4), TImageKind::ikTiff},
        {QByteArray("II\x2A", 3), TImageKind::ikUnknown},
        {QByteArray("\x12\x34\x56\x78\x9A\xBC" "JFIF"), TImageKind::ikJpeg}, // no FF D8 needed
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10" "JFXX", 10), TImageKind::ikJpeg},
        {QByteArray("\xFF\xD8\xFF\xE1\x00\x16" "Exif", 10), TImageKind::ikJpeg},
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10" "JFI", 9), TImageKind::ikUnknown}, // one byte short
        {QByteArray("\x89PNG\r\n"), TImageKind::ikPng},
        {QByteArray("\x0A\x05\x01\x08"), TImageKind::ikPcx},
        {QByteArray("\x00\x00\x02\x00", 4), TImageKind::ikTga},
        {QByteArray("GIF89a"), TImageKind::ikGif},
        {QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6), TImageKind::ikWmf},
        {QByteArray("\x01\x00\x00\x00\x6C\x00", 6), TImageKind::ikEmf},
        {QByteArray("\x01\x00\x00", 3), TImageKind::ikUnknown},
        // The first kind in the order wins.
        {QByteArray("BM\x00\x00\x00\x00" "JFIF", 10), TImageKind::ikBmp},
        {QByteArray("II\x2A\x00\x00\x00" "Exif", 10), TImageKind::ikTiff},
        {QByteArray("\x00\x00\x02\x00\x00\x00" "JFIF", 10), TImageKind::ikJpeg},
        {QByteArray("GIF\x00\x00\x00" "JFIF", 10), TImageKind::ikJpeg},
        {QByteArray("\x01\x00\x00\x00\x00\x00" "Exif", 10), TImageKind::ikJpeg},
    };
    // The failing case is printed in hexadecimal since many of the inputs are not printable text.
    for (const auto &c : cases) EXPECT_EQ(KindOfBytes(c.bytes), c.kind) << c.bytes.toHex().toStdString();

    QBuffer buffer;
    buffer.setData("GIF89a and more");
    buffer.open(QIODevice::ReadOnly);
    // From position 7 the buffer reads "and more", which is no signature. Getting ikGif therefore
    // shows that the check looks at the start of the device, and the position test after it shows
    // that the caller's place is put back.
    buffer.seek(7);
    EXPECT_EQ(ImageKindFromSignature(buffer), TImageKind::ikGif);
    EXPECT_EQ(buffer.pos(), 7);
}

TEST(RasterKinds, ExtensionsInAnyCase)
{
    // The last rows guard the edges of extension parsing: a longer extension that merely begins
    // with a known one, a name without a dot, and a dot that belongs to a folder, with either kind
    // of slash.
    const struct { const char *name; TImageKind kind; } cases[] = {
        {"a.bmp", TImageKind::ikBmp}, {"a.jpeg", TImageKind::ikJpeg}, {"a.JPG", TImageKind::ikJpeg},
        {"a.Jpg", TImageKind::ikJpeg}, {"a.tif", TImageKind::ikTiff}, {"a.TIFF", TImageKind::ikTiff},
        {"a.png", TImageKind::ikPng}, {"a.pcx", TImageKind::ikPcx}, {"a.tga", TImageKind::ikTga},
        {"a.gif", TImageKind::ikGif}, {"a.wmf", TImageKind::ikWmf}, {"a.emf", TImageKind::ikEmf},
        {"a.bmp8", TImageKind::ikUnknown}, {"bmp", TImageKind::ikUnknown},
        {"dir.png/file", TImageKind::ikUnknown}, {"C:\\dir.png\\file", TImageKind::ikUnknown},
    };
    for (const auto &c : cases) EXPECT_EQ(ImageKindFromExtension(QString::fromLatin1(c.name)), c.kind) << c.name;
}

TEST(RasterKinds, SwapRedBlueGivesThePixelValue)
{
    // Red sits in the low byte of a TColor, so this is 0x332211 and its swapped form is 0x112233.
    // Three different channel values make a misplaced channel visible, which white alone could not
    // do.
    const TColor color = 17 | 34 << 8 | 51 << 16;
    EXPECT_EQ(SwapRedBlue(color), 17u * 65536u + 34u * 256u + 51u);
    EXPECT_EQ(SwapRedBlue(clWhite), 0xFFFFFFu);
    EXPECT_EQ(SwapRedBlue(clRed), 0xFF0000u);
}

TEST_F(RasterTools, CommittedPicturesLoadWithTheirColours)
{
    // Made with ImageMagick: white 8 x 6, red top-left block, blue bottom-right block.
    for (const char *name : {"tiny.pcx", "tiny.tga", "tiny_lzw.tif", "tiny_exif.jpg"}) {
        SCOPED_TRACE(name);
        const QString path = test::FixturePath(QStringLiteral("images/") + QLatin1String(name));
        // The recorder is declared before the loads so that a complaint from either of them lands
        // in it.
        test::ScopedScriptedMessages messages;
        std::vector<std::unique_ptr<TDibGraphic>> loaded;
        loaded.push_back(LoadGraphicFromFile(path));
        // The strict loader is used so that an unknown kind raises here and names its reason,
        // where the other loader would give a bare null.
        loaded.push_back(FromBytes(test::ReadBytes(path), true));
        EXPECT_TRUE(messages->Seen.isEmpty());
        for (const auto &graphic : loaded) {
            ASSERT_NE(graphic, nullptr);
            EXPECT_EQ(graphic->Image.size(), QSize(8, 6));
            // The three corners sampled are one from each colour area. The limits of 200 and 60
            // leave room for the JPEG fixture, whose compression shifts the colours a little.
            const QRgb red = graphic->Image.pixel(0, 0), blue = graphic->Image.pixel(7, 5),
                       white = graphic->Image.pixel(7, 0);
            EXPECT_GT(qRed(red), 200);
            EXPECT_LT(qBlue(red), 60);
            EXPECT_GT(qBlue(blue), 200);
            EXPECT_LT(qRed(blue), 60);
            EXPECT_GT(qGreen(white), 200);
        }
    }
    // JPEG by any spelling of its extension.
    for (const char *name : {"a.jpeg", "b.JPG", "c.Jpg"}) {
        // A copy that did not succeed shows up at the null check below, because loading a file
        // that does not exist returns null.
        QFile::copy(test::FixturePath(QStringLiteral("images/tiny_exif.jpg")), Path(QLatin1String(name)));
        const auto graphic = LoadGraphicFromFile(Path(QLatin1String(name)));
        ASSERT_NE(graphic, nullptr) << name;
        EXPECT_EQ(graphic->Kind(), TImageKind::ikJpeg);
    }
}

TEST_F(RasterTools, KindsWithoutAReaderAreRefused)
{
    const QByteArray gif = test::ReadBytes(test::FixturePath(QStringLiteral("images/tiny.gif")));
    // Confirms that the fixture really starts as a GIF, so the refusals below concern a recognised
    // kind and not unreadable bytes.
    ASSERT_EQ(gif.left(3), QByteArray("GIF"));
    try {
        FromBytes(gif, true);
        // Reached when the call above returns normally, which would otherwise let the test pass
        // without an error having been raised.
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown image type."));
    }
    EXPECT_EQ(FromBytes(gif, false), nullptr);
    EXPECT_EQ(FromBytes("not a picture at all", false), nullptr);
    // A metafile is a kind with a class, so the stream routines give no picture quietly.
    EXPECT_EQ(FromBytes(QByteArray("\xD7\xCD\xC6\x9A\x00\x00\x00\x00\x00\x00", 10), true), nullptr);

    // One valid BMP serves three cases: under an unknown extension, under the extension of another
    // kind, and cut short.
    QByteArray bmp;
    {
        TBitmapGraphic graphic;
        graphic.SetPixels(Sample());
        bmp = graphic.SaveToBytes();
    }
    test::WriteBytes(Path("p.gif"), gif);
    test::WriteBytes(Path("p.bmp8"), bmp);
    test::WriteBytes(Path("p.wmf"), QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6));
    test::WriteBytes(Path("p.png"), bmp);          // not what the name says
    // 80 bytes cannot hold the picture at any uncompressed depth: even at one bit a pixel a padded
    // row takes 8 bytes, and 21 rows take 168.
    test::WriteBytes(Path("cut.bmp"), bmp.left(80)); // damaged
    // An empty reason means that the wording is left open and that some text has to follow the
    // line naming the file.
    const struct { const char *name; QString reason; } cases[] = {
        {"p.gif", QStringLiteral("Unknown image type.")},
        {"p.bmp8", QStringLiteral("Unknown image type.")},
        {"p.wmf", QStringLiteral("Windows metafile pictures (WMF and EMF) cannot be read on this system.")},
        {"p.png", QString()},
        {"cut.bmp", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the count of one message tied to a single load.
        test::ScopedScriptedMessages messages;
        const QString name = Path(QLatin1String(c.name));
        EXPECT_EQ(LoadGraphicFromFile(name), nullptr);
        // This has to be fatal, as the lines below index the first message.
        ASSERT_EQ(messages->Seen.size(), 1);
        const QString prefix = QStringLiteral("Error: loading image [") + name + QStringLiteral("].\r\n");
        EXPECT_TRUE(messages->Seen[0].Text.startsWith(prefix)) << messages->Seen[0].Text.toStdString();
        if (!c.reason.isEmpty()) EXPECT_EQ(messages->Seen[0].Text, prefix + c.reason);
        else EXPECT_GT(messages->Seen[0].Text.size(), prefix.size());
    }
    test::ScopedScriptedMessages messages;
    // A file that does not exist is treated differently from a damaged one: the result is null as
    // well, but no message is shown.
    EXPECT_EQ(LoadGraphicFromFile(Path("missing.png")), nullptr);
    EXPECT_TRUE(messages->Seen.isEmpty());
}

// Pictures whose headers or metadata claim more than their files hold, as users'
// designs and data folders bring them: each is refused naming the file, read from a
// file, from a stream and from a design's XML, in bounded memory, and a sound
// picture beside them still reads.
TEST_F(RasterTools, DamagedPicturesAreRefusedByName)
{
    const QString exif = QStringLiteral("The JPEG image's Exif block is damaged: ");
    const struct {
        const char *file;
        QString reason; // the whole message after the file's line; empty: any
    } cases[] = {
        {"exif_32768_entries.jpg", exif + QStringLiteral("a directory declares 32768 entries, more than the block holds.")},
        {"exif_value_outside.jpg", exif + QStringLiteral("a value lies outside the block.")},
        {"exif_directory_loop.jpg", exif + QStringLiteral("its directories run in a loop.")},
        {"exif_pointer_outside.jpg", exif + QStringLiteral("a directory lies outside the block.")},
        {"exif_no_byte_order.jpg", exif + QStringLiteral("its TIFF header names no byte order.")},
        {"exif_segment_past_end.jpg",
         QStringLiteral("The JPEG image is damaged: a segment at byte 2 runs past the end of the file.")},
        {"png_huge_size.png", {}},
        {"png_bad_header_crc.png", {}},
        {"png_cut_short.png", {}},
        {"tiff_32768_entries.tif", {}},
        {"tiff_directory_outside.tif", {}},
        {"tiff_palette_six_samples.tif", QStringLiteral("The TIFF image is damaged: a palette image with 6 samples a pixel.")},
        {"bmp_offset_outside.bmp", QStringLiteral("The BMP image is damaged or cut short.")},
        {"bmp_rows_cut.bmp", QStringLiteral("The BMP image is damaged or cut short.")},
        {"bmp_runs_claim_too_much.bmp", QStringLiteral("The BMP image is damaged or cut short.")},
        {"bmp_no_bits.bmp", QStringLiteral("The BMP image is damaged or cut short.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = Path(QLatin1String(c.file));
        const QByteArray bytes = test::ReadBytes(test::FixturePath(QStringLiteral("damaged/pictures/") + QLatin1String(c.file)));
        // An unreadable fixture would give empty bytes, which are refused too, so the case would
        // seem to test damage when it did not.
        ASSERT_FALSE(bytes.isEmpty());
        // The same bytes are written to the temporary folder, so that the file, stream and XML
        // routes are given identical input.
        test::WriteBytes(name, bytes);
        test::ScopedScriptedMessages messages;
        // The probe stays alive across the three loads below, so one limit covers them together.
        const test::TAllocationProbe probe;
        EXPECT_EQ(LoadGraphicFromFile(name), nullptr);
        EXPECT_EQ(FromBytes(bytes, false), nullptr);
        TXmlDocument doc;
        // The design form of a picture is its bytes as base64 text inside a PICTURE element.
        TXmlNode node = XmlAddText(doc.append_child("DESIGN"), "PICTURE", QString::fromLatin1(bytes.toBase64()));
        EXPECT_EQ(LoadGraphicFromXML(node), nullptr);
        if (test::TAllocationProbe::Available()) {
            // 16 << 20 is 16,777,216 bytes. A header claiming a huge size or entry count must not
            // lead to an allocation sized by that claim. Where the probe is not available the
            // limit goes unchecked.
            EXPECT_LT(probe.Largest(), std::size_t(16) << 20);
        }
        // Three loads were refused but one message is expected: the file route reports, while the
        // stream and XML routes just return null.
        ASSERT_EQ(messages->Seen.size(), 1);
        const QString prefix = QStringLiteral("Error: loading image [") + name + QStringLiteral("].\r\n");
        const QString text = messages->Seen[0].Text;
        EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
        if (!c.reason.isEmpty())
            EXPECT_EQ(text, prefix + c.reason);
        else
            EXPECT_GT(text.size(), prefix.size());
    }
    // The sound picture the damaged ones were made from: its Exif block is whole.
    test::ScopedScriptedMessages messages;
    const std::unique_ptr<TDibGraphic> sound = LoadGraphicFromFile(test::FixturePath(QStringLiteral("images/tiny_exif.jpg")));
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Empty());
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(RasterTools, EveryWriterSavesAndReloadsTheSameSize)
{
    // The extension of the name selects the writer; the depth matters for the BMP rows and the
    // compression for the TIFF rows, while the other rows carry neutral values there.
    const struct {
        const char *name;
        TPixelFormat bmp;
        TTiffCompression tiff;
        // The format expected after reloading, which can differ from the true colour asked for:
        // both fax compressions come back as black and white.
        TImageFormat readFormat;
        // False where the pixels are changed by design, through JPEG compression or reduction to
        // two colours. Size and format are still checked for those rows.
        bool exact;
    } cases[] = {
        {"bw.bmp", TPixelFormat::pf1bit, TTiffCompression::tcNone, TImageFormat::ifBlackWhite, false},
        {"c16.bmp", TPixelFormat::pf4bit, TTiffCompression::tcNone, TImageFormat::ifColor16, true},
        {"c256.bmp", TPixelFormat::pf8bit, TTiffCompression::tcNone, TImageFormat::ifColor256, true},
        {"tc.bmp", TPixelFormat::pf24bit, TTiffCompression::tcNone, TImageFormat::ifTrueColor, true},
        {"tc32.bmp", TPixelFormat::pf32bit, TTiffCompression::tcNone, TImageFormat::ifTrueColor, true},
        {"q80.jpg", TPixelFormat::pf24bit, TTiffCompression::tcNone, TImageFormat::ifTrueColor, false},
        {"p.png", TPixelFormat::pf24bit, TTiffCompression::tcNone, TImageFormat::ifTrueColor, true},
        {"none.tif", TPixelFormat::pf24bit, TTiffCompression::tcNone, TImageFormat::ifTrueColor, true},
        {"lzw.tif", TPixelFormat::pf24bit, TTiffCompression::tcLZW, TImageFormat::ifTrueColor, true},
        {"pb.tif", TPixelFormat::pf24bit, TTiffCompression::tcPackbits, TImageFormat::ifTrueColor, true},
        {"zip.tiff", TPixelFormat::pf24bit, TTiffCompression::tcZLib, TImageFormat::ifTrueColor, true},
        {"jpeg.tif", TPixelFormat::pf24bit, TTiffCompression::tcJPEG, TImageFormat::ifTrueColor, false},
        {"g3.tif", TPixelFormat::pf24bit, TTiffCompression::tcGroup3_1d, TImageFormat::ifBlackWhite, false},
        {"g4.tif", TPixelFormat::pf24bit, TTiffCompression::tcGroup4, TImageFormat::ifBlackWhite, false},
        {"t.tga", TPixelFormat::pf24bit, TTiffCompression::tcNone, TImageFormat::ifTrueColor, true},
        {"p.pcx", TPixelFormat::pf24bit, TTiffCompression::tcNone, TImageFormat::ifTrueColor, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = Path(QLatin1String(c.name));
        // Made anew for each case because saving can convert the caller's graphic in place, as PNG
        // saving does.
        TDibGraphic graphic = SampleGraphic();
        ASSERT_TRUE(SaveGraphicToFile(name, &graphic, 80, TImageFormat::ifTrueColor, c.tiff,
                                      TImageFormat::ifTrueColor, c.bmp));
        // What was written identifies itself by its first bytes as well.
        EXPECT_EQ(KindOfBytes(test::ReadBytes(name)), ImageKindFromExtension(name));
        test::ScopedScriptedMessages messages;
        const auto back = LoadGraphicFromFile(name);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(messages->Seen.isEmpty());
        EXPECT_EQ(back->Image.size(), Sample().size());
        EXPECT_EQ(back->ImageFormat, c.readFormat);
        if (c.exact) {
            // Both sides are brought to RGB32 first, since a palette image and a true-colour one
            // hold the same picture in different pixel layouts.
            EXPECT_EQ(back->Image.convertToFormat(QImage::Format_RGB32), Sample());
        }
    }
}

TEST_F(RasterTools, WhatCannotBeSavedWritesNothing)
{
    TDibGraphic graphic = SampleGraphic();
    for (const char *name : {"a.gif", "a.emf", "a.wmf", "a.xyz"}) {
        EXPECT_FALSE(SaveGraphicToFile(Path(QLatin1String(name)), &graphic, 80, TImageFormat::ifTrueColor,
                                       TTiffCompression::tcNone, TImageFormat::ifTrueColor, TPixelFormat::pf24bit));
        EXPECT_FALSE(QFile::exists(Path(QLatin1String(name)))) << name;
    }
    // An empty graphic and a null pointer are refused with false, without an exception.
    TDibGraphic empty;
    EXPECT_FALSE(SaveGraphicToFile(Path("e.png"), &empty, 80, TImageFormat::ifTrueColor, TTiffCompression::tcNone,
                                   TImageFormat::ifTrueColor, TPixelFormat::pf24bit));
    EXPECT_FALSE(SaveGraphicToFile(Path("n.png"), nullptr, 80, TImageFormat::ifTrueColor, TTiffCompression::tcNone,
                                   TImageFormat::ifTrueColor, TPixelFormat::pf24bit));
    // Listing the whole folder also catches partial or temporary files left under some other name.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RasterTools, AFailedSaveRaisesWithTheSizeAndKeepsTheOldFile)
{
    const QString name = Path("old.tif");
    // The old contents are plain text, so a partly written TIFF could not be mistaken for them.
    test::WriteBytes(name, "previous contents");
    TDibGraphic graphic = SampleGraphic();
    try {
        // An unsupported compression raises an Exception, unlike an unsupported extension, for
        // which the function returns false.
        SaveGraphicToFile(name, &graphic, 80, TImageFormat::ifTrueColor, TTiffCompression::tcNotSupported,
                          TImageFormat::ifTrueColor, TPixelFormat::pf24bit);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" (33x21 pixels)"))) << e.what();
    }
    EXPECT_EQ(test::ReadBytes(name), QByteArray("previous contents"));

    // A folder in place of the file: the write fails after encoding.
    QDir(dir.path()).mkdir(QStringLiteral("taken.png"));
    EXPECT_THROW(SaveGraphicToFile(Path("taken.png"), &graphic, 80, TImageFormat::ifTrueColor,
                                   TTiffCompression::tcNone, TImageFormat::ifTrueColor, TPixelFormat::pf24bit),
                 Exception);
}

TEST_F(RasterTools, PngSaveLeavesTheCallersImageInTrueColour)
{
    TDibGraphic graphic;
    // The graphic has to start out with a palette, or the change to true colour made by the save
    // could not be seen. The two assertions below confirm that starting state.
    ConvertImageFormat(SampleGraphic(), graphic, TImageFormat::ifColor256);
    ASSERT_EQ(graphic.ImageFormat, TImageFormat::ifColor256);
    ASSERT_EQ(graphic.Image.format(), QImage::Format_Indexed8);
    ASSERT_TRUE(SaveGraphicToFile(Path("c.png"), &graphic, 80, TImageFormat::ifTrueColor, TTiffCompression::tcNone,
                                  TImageFormat::ifTrueColor, TPixelFormat::pf24bit));
    EXPECT_EQ(graphic.ImageFormat, TImageFormat::ifTrueColor);
    EXPECT_NE(graphic.Image.format(), QImage::Format_Indexed8);
    // Reducing to 256 colours and returning lost nothing, as the sample has four.
    EXPECT_EQ(graphic.Image.convertToFormat(QImage::Format_RGB32), Sample());

    // With transparency on, the transparent colour is clear in the file.
    ASSERT_TRUE(SaveGraphicAsPng(graphic, Path("t.png"), false, true, clWhite, false, clWhite));
    const auto back = LoadGraphicFromFile(Path("t.png"));
    ASSERT_NE(back, nullptr);
    // (32, 20) lies in the white quadrant, the colour given as transparent, and (0, 0) lies in the
    // red one.
    EXPECT_EQ(qAlpha(back->Image.pixel(32, 20)), 0);
    EXPECT_EQ(qAlpha(back->Image.pixel(0, 0)), 255);
}

TEST_F(RasterTools, TiffAndJpegFormatsAndResolution)
{
    const TDibGraphic graphic = SampleGraphic();
    // Converted: the resolution given is taken; Group 4 forces black and white.
    ASSERT_TRUE(SaveGraphicAsTiff(graphic, Path("g.tif"), TTiffCompression::tcLZW, TImageFormat::ifGray256, 300));
    auto back = LoadGraphicFromFile(Path("g.tif"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ImageFormat, TImageFormat::ifGray256);
    // The source is at 96 dots per inch, so 300 can come only from the argument.
    EXPECT_EQ(back->YDpi(), 300);
    ASSERT_TRUE(SaveGraphicAsTiff(graphic, Path("g4.tif"), TTiffCompression::tcGroup4, TImageFormat::ifColor256, 300));
    back = LoadGraphicFromFile(Path("g4.tif"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ImageFormat, TImageFormat::ifBlackWhite);

    ASSERT_TRUE(SaveGraphicAsJpeg(graphic, Path("grey.jpg"), 80, TImageFormat::ifGray256));
    back = LoadGraphicFromFile(Path("grey.jpg"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ImageFormat, TImageFormat::ifGray256);
    // The JPEG call takes no resolution, so the value has to be carried over from the source
    // graphic.
    EXPECT_EQ(back->XDpi(), 96);
}

TEST(RasterStreams, BmpStreamRoundTrip)
{
    TDibGraphic graphic;
    ConvertImageFormat(SampleGraphic(), graphic, TImageFormat::ifColor16);
    const auto stream = GraphicToBmpStream(graphic);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->data().startsWith("BM"));
    // The returned stream goes straight to the loader, so it has to come back already open for
    // reading.
    const auto back = TryLoadGraphicFromStream(*stream);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Kind(), TImageKind::ikBmp);
    EXPECT_EQ(back->ImageFormat, TImageFormat::ifColor16);
    EXPECT_EQ(back->Image.convertToFormat(QImage::Format_RGB32), Sample());
    // An empty graphic gives no stream at all, so callers have to test the pointer before using
    // it.
    EXPECT_EQ(GraphicToBmpStream(TDibGraphic()), nullptr);
}

TEST(RasterStreams, PixelFormatsMapToImageFormats)
{
    using P = TPixelFormat;
    using I = TImageFormat;
    // Depths above 8 bits map to true colour, and so does pfCustom; pfDevice maps to 16 colours.
    const std::pair<P, I> cases[] = {
        {P::pfDevice, I::ifColor16}, {P::pf1bit, I::ifBlackWhite}, {P::pf4bit, I::ifColor16},
        {P::pf8bit, I::ifColor256},  {P::pf15bit, I::ifTrueColor}, {P::pf16bit, I::ifTrueColor},
        {P::pf24bit, I::ifTrueColor}, {P::pf32bit, I::ifTrueColor}, {P::pfCustom, I::ifTrueColor},
    };
    for (const auto &[pixel, image] : cases) EXPECT_EQ(PixelFormatToImageFormat(pixel), image) << int(pixel);
}

} // namespace
} // namespace wm
