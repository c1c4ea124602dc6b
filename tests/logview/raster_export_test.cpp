/*
 * Exports a fixture log as BMP, PNG, JPEG and TIFF, then reads the files back to check their size,
 * depth, resolution, compression and pixels. Two plain tests cover file names and the closing
 * message; the others use the RasterExport fixture, which loads a log into doc, builds options for
 * a file in dir and hands both to RunRasterExport. The results are inspected through FreeImage
 * and, for TIFF, from the raw bytes. Settings must be changed before Options is called, because
 * the presets are taken from them at that moment.
 */
#include "log_fixture.h"

#include "compile/lv_header.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "logview/log_document.h"
#include "platform/shell_service.h"
#include "logview/raster_export.h"
#include "platform/image_codec.h"

#include <FreeImage.h>

#include <QtEndian>

#include <cmath>

namespace wm::test {
namespace {

// What FreeImage finds in a written file. While Loaded is false the other fields hold their
// defaults and say nothing about the file, so tests assert Loaded before they look at them.
struct TReadBack {
    bool Loaded = false;
    unsigned Width = 0, Height = 0, Bpp = 0;
    FREE_IMAGE_COLOR_TYPE ColorType = FIC_RGB;
    unsigned DotsPerMeterX = 0, DotsPerMeterY = 0;
};

// The format is recognised from the file's content, and FreeImage_Load is then told which reader
// to use. A file of no known kind gives FIF_UNKNOWN, skips the load and comes back with Loaded
// false.
TReadBack ReadBack(const QString &fileName)
{
    TReadBack r;
    const QByteArray path = QFile::encodeName(fileName);
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.constData(), 0);
    FIBITMAP *dib = fif == FIF_UNKNOWN ? nullptr : FreeImage_Load(fif, path.constData(), 0);
    if (!dib)
        return r;
    r.Loaded = true;
    r.Width = FreeImage_GetWidth(dib);
    r.Height = FreeImage_GetHeight(dib);
    r.Bpp = FreeImage_GetBPP(dib);
    r.ColorType = FreeImage_GetColorType(dib);
    r.DotsPerMeterX = FreeImage_GetDotsPerMeterX(dib);
    r.DotsPerMeterY = FreeImage_GetDotsPerMeterY(dib);
    // This function owns the bitmap, so it is released here, once its properties have been copied
    // into r.
    FreeImage_Unload(dib);
    return r;
}

// The Compression tag (259) of a TIFF file's first directory; -1 when absent.
int TiffCompressionTag(const QByteArray &bytes)
{
    // A TIFF header takes 8 bytes, the last four being the offset of the first directory. With
    // fewer bytes the read at offset 4 would run past the end.
    if (bytes.size() < 8)
        return -1;
    const bool little = bytes.startsWith("II");
    const auto u16 = [&](qsizetype at) -> quint32 {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    const auto u32 = [&](qsizetype at) -> quint32 {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    const qsizetype ifd = u32(4);
    if (ifd + 2 > bytes.size())
        return -1;
    const quint32 entries = u16(ifd);
    for (quint32 i = 0; i < entries; ++i) {
        // A directory is a 2-byte entry count followed by 12-byte entries. With the directory at
        // 8, entry 0 starts at 10 and entry 3 at 10 + 36 = 46.
        const qsizetype entry = ifd + 2 + 12 * qsizetype(i);
        if (entry + 12 > bytes.size())
            return -1;
        // An entry holds its tag at byte 0 and its value at byte 8. Compression is a 16-bit value
        // placed at the start of the 4-byte value field in both byte orders, so u16 is right where
        // u32 would misread a big-endian file.
        if (u16(entry) == 259)
            return int(u16(entry + 8));
    }
    return -1;
}

// The files record the resolution they were drawn at: ExportDpi 30 of the fixture.
constexpr unsigned kDotsPerMeter30 = 1181;

class RasterExport : public TLogFixture {
protected:
    void SetUp() override
    {
        TLogFixture::SetUp();
        // With margins of 250 thousandths of an inch, 30 dpi makes the margin 250 * 30 / 1000 =
        // 7.5, rounded to the 8 pixels a side that pageSize expects.
        settings->ExportDpi = 30;
        settings->ExportXMargin = 250;
        settings->ExportYMargin = 250;
        settings->ExportDisplay = false;
        // Starting from an empty list lets a test take whatever is recorded as the doing of its
        // own export.
        ShellRecorder()->Requests.clear();
    }
    bool Load(bool inches = true) { return LoadFixtureDocument(doc, inches); }
    // Needs a loaded doc, since the page range in the presets comes from it: EndPage is the page
    // count.
    TRasterExportOptions Options(TRasterFormat format, const QString &name)
    {
        TRasterExportOptions o = DefaultRasterOptions(doc, format);
        o.FileName = dir.filePath(name);
        return o;
    }
    // The size of every page file at ExportDpi 30: (8.5 + 0.5) in by (11 + 0.5) in.
    const QSize pageSize{255 + 2 * 8, 330 + 2 * 8};

    TLogDocument doc;
};

// The number goes before the first dot after the last slash or backslash, so dots in folder names
// do not count: "/tmp/v1.2/log" with page 4 becomes "/tmp/v1.2/log4". Percent signs are ordinary
// characters and must come through unchanged.
TEST(RasterFileNames, NumberGoesBeforeTheFirstDotOfTheName)
{
    const struct {
        const char *Root;
        int Page;
        const char *Name;
    } cases[] = {
        {"log.png", 1, "log1.png"},
        {"/tmp/out/log.png", 12, "/tmp/out/log12.png"},
        {"a.b.png", 2, "a2.b.png"},
        {"100%.png", 1, "100%1.png"},
        {"/tmp/%d.x/%s.tif", 3, "/tmp/%d.x/%s3.tif"},
        {"/tmp/v1.2/log", 4, "/tmp/v1.2/log4"},
        {"C:\\a.b\\log.bmp", 5, "C:\\a.b\\log5.bmp"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageFileName(QString::fromLatin1(c.Root), c.Page), QLatin1String(c.Name)) << c.Root;

    // Likewise a dot in a folder name starts no extension: "/x.y/log" has none to replace, so
    // ".png" is appended.
    EXPECT_EQ(ReplaceExtension(QStringLiteral("/x/log.wrt8"), QStringLiteral(".png")), QStringLiteral("/x/log.png"));
    EXPECT_EQ(ReplaceExtension(QStringLiteral("/x.y/log"), QStringLiteral(".png")), QStringLiteral("/x.y/log.png"));
}

// A single file, be it the whole log or the current page, is reported under the name as given,
// while a range gets numbered names even when it holds one page. Display does not alter the
// wording, and a range that ends before it starts, such as 2 to 1, gives an empty text.
TEST(RasterFileNames, TheUserIsToldWhereTheFilesWent)
{
    const struct {
        bool OnePage, CurrentPage, Display;
        int Start, End;
        const char *Text;
    } cases[] = {
        {false, true, false, 1, 1, "The file was written to \"/p/log.png\"."},
        {true, false, false, 1, 1, "The file was written to \"/p/log.png\"."},
        {false, true, true, 1, 1, "The file was written to \"/p/log.png\"."},
        {false, false, false, 3, 3, "Page 3 was written to \"/p/log3.png\"."},
        {false, false, true, 2, 5, "Pages 2 to 5 were written to \"/p/log2.png\" to \"/p/log5.png\"."},
        {false, false, false, 2, 1, ""},
    };
    for (const auto &c : cases) {
        TRasterExportOptions o;
        o.FileName = QStringLiteral("/p/log.png");
        o.OnePage = c.OnePage;
        o.CurrentPage = c.CurrentPage;
        o.Display = c.Display;
        o.StartPage = c.Start;
        o.EndPage = c.End;
        EXPECT_EQ(RasterWrittenText(o), QString::fromUtf8(c.Text)) << c.Text;
    }
}

TEST_F(RasterExport, AllPagesWriteNumberedFilesTaggedWithTheirDpi)
{
    ASSERT_TRUE(Load());
    TRasterExportOptions o = Options(TRasterFormat::rfPng, QStringLiteral("log.png"));
    EXPECT_EQ(o.EndPage, kLogFixturePages);
    EXPECT_EQ(o.Option, 2);
    RunRasterExport(doc, o);
    for (int i = 1; i <= kLogFixturePages; ++i) {
        const TReadBack r = ReadBack(dir.filePath(QStringLiteral("log%1.png").arg(i)));
        ASSERT_TRUE(r.Loaded) << i;
        EXPECT_EQ(QSize(int(r.Width), int(r.Height)), pageSize);
        EXPECT_EQ(r.DotsPerMeterX, kDotsPerMeter30);
        EXPECT_EQ(r.DotsPerMeterY, kDotsPerMeter30);
    }
    // This holds as long as the fixture has fewer than six pages; a longer one would need a higher
    // number here.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("log6.png"))));
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty()); // numbered pages are never opened

    // A range of one page is still numbered, and the percent sign has to survive the whole export,
    // not just PageFileName.
    o.FileName = dir.filePath(QStringLiteral("100%.png"));
    o.StartPage = o.EndPage = 1;
    RunRasterExport(doc, o);
    EXPECT_TRUE(ReadBack(dir.filePath(QStringLiteral("100%1.png"))).Loaded);
}

TEST_F(RasterExport, FormatsDepthsAndCompressionsReadBack)
{
    ASSERT_TRUE(Load());
    // Option is read according to the format, so its numbers cannot be compared between rows. A
    // TiffCompression of -1 skips the tag check. Black and white JPEG is expected at 8 bits
    // because JPEG has no 1-bit samples, while PNG and TIFF keep 1 bit.
    const struct {
        TRasterFormat Format;
        const char *Name;
        TColorDepth Color;
        int Option;
        unsigned Bpp;
        int TiffCompression;
        bool OnePage = false;
    } cases[] = {
        {TRasterFormat::rfBmp, "t.bmp", TColorDepth::cdTrue, 0, 24, -1},
        {TRasterFormat::rfBmp, "g.bmp", TColorDepth::cdGray, 0, 8, -1},
        {TRasterFormat::rfPng, "g.png", TColorDepth::cdGray, 0, 8, -1},
        {TRasterFormat::rfPng, "b.png", TColorDepth::cdBW, 1, 1, -1},
        {TRasterFormat::rfJpeg, "t.jpg", TColorDepth::cdTrue, 80, 24, -1},
        {TRasterFormat::rfJpeg, "b.jpg", TColorDepth::cdBW, 100, 8, -1},
        {TRasterFormat::rfTiff, "lzw.tif", TColorDepth::cdTrue, 7, 24, 5},
        {TRasterFormat::rfTiff, "g4.tif", TColorDepth::cdBW, 4, 1, 4},
        // The whole log as one page.
        {TRasterFormat::rfPng, "one.png", TColorDepth::cdTrue, 2, 24, -1, true},
        {TRasterFormat::rfJpeg, "one.jpg", TColorDepth::cdTrue, 80, 24, -1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRasterExportOptions o = Options(c.Format, QString::fromLatin1(c.Name));
        // One of the two flags has to be set, or the file would get a page number and ReadBack
        // would not find it under o.FileName.
        o.CurrentPage = !c.OnePage;
        o.OnePage = c.OnePage;
        o.Color = c.Color;
        o.Option = c.Option;
        RunRasterExport(doc, o);
        const TReadBack r = ReadBack(o.FileName);
        ASSERT_TRUE(r.Loaded);
        EXPECT_EQ(r.Bpp, c.Bpp);
        // Either black or white may be the lowest value in a grey or 1-bit file, so both orders
        // pass; a colour palette does not.
        if (c.Color != TColorDepth::cdTrue) {
            EXPECT_TRUE(r.ColorType == FIC_MINISBLACK || r.ColorType == FIC_MINISWHITE);
        }
        EXPECT_EQ(r.DotsPerMeterX, kDotsPerMeter30);
        EXPECT_EQ(r.DotsPerMeterY, kDotsPerMeter30);
        // Qt's reader finds the same resolution.
        if (const QImage back(o.FileName); !back.isNull()) {
            // The stored 1181 dots per metre give 1181 * 0.0254 = 29.997, hence the rounding.
            // Formats that Qt has no reader for skip this check.
            EXPECT_EQ(std::lround(back.dotsPerMeterX() * 0.0254), 30);
        }
        if (c.TiffCompression >= 0) {
            EXPECT_EQ(TiffCompressionTag(ReadBytes(o.FileName)), c.TiffCompression);
        }
    }
}

TEST_F(RasterExport, FaxCompressionOfColourIsRefusedAndTheEarlierFileStays)
{
    ASSERT_TRUE(Load());
    TRasterExportOptions o = Options(TRasterFormat::rfTiff, QStringLiteral("fax.tif"));
    o.CurrentPage = true;
    RunRasterExport(doc, o);
    const QByteArray before = ReadBytes(o.FileName);
    // With nothing in the first file, the comparison at the end would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    o.Option = 4; // Group 4 of a true-colour page
    EXPECT_THROW(RunRasterExport(doc, o), Exception);
    EXPECT_EQ(ReadBytes(o.FileName), before);
}

// JPEG pages are encoded band by band as they are drawn; they must decode to the
// pixels of the page drawn whole and encoded whole, in every colour depth.
TEST_F(RasterExport, JpegPagesInBandsDecodeToThePageEncodedWhole)
{
    ASSERT_TRUE(Load());
    // Raises the sheet from 271 by 346 pixels to 648 by 828, margins of 18 pixels included.
    settings->ExportDpi = 72;
    for (const TColorDepth color : {TColorDepth::cdTrue, TColorDepth::cdGray, TColorDepth::cdBW}) {
        SCOPED_TRACE(int(color));
        TRasterExportOptions o = Options(TRasterFormat::rfJpeg, QStringLiteral("bands.jpg"));
        o.CurrentPage = true;
        o.Color = color;
        o.Option = 80;
        RunRasterExport(doc, o);

        const TWRDraw &screen = doc.ScreenDraw();
        // PageToRaster takes an index from 0, whereas doc.page counts from the header's StartPage,
        // so the difference is the index.
        const QImage page = doc.PageToRaster(doc.page - doc.WRList().Header->StartPage,
                                             MulDiv(screen.PageWidth, o.Dpi, 1000), MulDiv(screen.PageHeight, o.Dpi, 1000),
                                             o.Dpi, o.PatDensity, o.XMargin, o.YMargin);
        const QString whole = dir.filePath(QStringLiteral("whole.jpg"));
        // Colour depth, Option and resolution match the export, which leaves the drawing in bands
        // as the difference under test.
        ASSERT_TRUE(WriteRasterFile(page, whole, TRasterFormat::rfJpeg, color, o.Option, o.Dpi).Ok());

        TRasterImage banded, encodedWhole;
        QString error;
        ASSERT_TRUE(DecodeImage(ReadBytes(o.FileName), TImageCodec::Jpeg, banded, error)) << error.toStdString();
        ASSERT_TRUE(DecodeImage(ReadBytes(whole), TImageCodec::Jpeg, encodedWhole, error)) << error.toStdString();
        EXPECT_EQ(banded.Format, encodedWhole.Format);
        EXPECT_EQ(banded.Pixels.dotsPerMeterX(), encodedWhole.Pixels.dotsPerMeterX());
        // Grey and colour results are brought to one pixel layout, so the same loop can compare
        // their channels.
        const QImage a = banded.Pixels.convertToFormat(QImage::Format_RGB32);
        const QImage b = encodedWhole.Pixels.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), b.size());
        // The largest difference found in a single channel of a single pixel; an average would
        // hide one bad row at a band's edge.
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))});
            }
        EXPECT_LE(most, 2);
    }
}

// Numbering starts at 5 here so that a page's number and its position differ, and mixing up the
// two would export the wrong sheet.
TEST_F(RasterExport, CurrentPageIsThePageTheViewShows)
{
    ASSERT_TRUE(Load());
    TViewOptions view = doc.FillViewOptions();
    view.StartPage = 5;
    ASSERT_TRUE(doc.ApplyViewOptions(view));
    ASSERT_EQ(doc.GetPageCount(), kLogFixturePages);
    // Scrolled to the third sheet (1104 pixels each at 96 dpi), only it visible.
    doc.RenderViewport(QSize(900, 200), 0, 2 * 1104 + 100);
    // The viewport covers rows 2308 to 2507, inside the third sheet, which starts at row 2208. Its
    // number is 5 + 2 = 7.
    ASSERT_EQ(doc.page, 7);

    TRasterExportOptions o = Options(TRasterFormat::rfBmp, QStringLiteral("current.bmp"));
    o.CurrentPage = true;
    o.Display = true;
    RunRasterExport(doc, o);
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, o.FileName);

    o = Options(TRasterFormat::rfBmp, QStringLiteral("range.bmp"));
    // Ranges count sheets from 1 whatever StartPage is, so the page numbered 7 is sheet 3 and its
    // file is range3.bmp.
    o.StartPage = o.EndPage = 3;
    RunRasterExport(doc, o);
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("current.bmp"))), ReadBytes(dir.filePath(QStringLiteral("range3.bmp"))));
}

TEST_F(RasterExport, OnePagePresetIsTheScaleInTheLogsUnit)
{
    const struct {
        bool Inches;
        double Scale; // the fixture's 2.5 units per inch, or 1 unit per cm
        bool InchesFlag;
    } cases[] = {{true, 2.5, true}, {false, 1.0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Inches ? "inches" : "centimetres");
        ASSERT_TRUE(Load(c.Inches));
        // With 0 stored, asking for PNG presets works out a scale from the log and writes it to
        // the settings as well as to the options.
        settings->OnePageScale = 0;
        TRasterExportOptions o = Options(TRasterFormat::rfPng, QStringLiteral("one.png"));
        EXPECT_NEAR(settings->OnePageScale, c.Scale, 1e-9);
        EXPECT_NEAR(o.OnePageScale, c.Scale, 1e-9);
        EXPECT_EQ(o.Inches, c.InchesFlag);
        // Other formats leave the stored scale alone.
        settings->OnePageScale = 7;
        EXPECT_EQ(Options(TRasterFormat::rfJpeg, QStringLiteral("x.jpg")).OnePageScale, 7);

        // These options were made before the stored scale became 7, so they still carry the log's
        // own.
        o.OnePage = true;
        o.OnePageHeader = 1;
        o.OnePageFooter = 0;
        RunRasterExport(doc, o);
        const QImage expected = doc.OnePageToRaster(1, 0, o.OnePageScale, o.Dpi, o.PatDensity, o.XMargin, o.YMargin);
        const TReadBack r = ReadBack(o.FileName);
        ASSERT_TRUE(r.Loaded);
        EXPECT_EQ(QSize(int(r.Width), int(r.Height)), expected.size());
        // The export stores the header and footer choices in the settings, and drawing the log as
        // one page must leave the document's paging as it was.
        EXPECT_EQ(settings->OnePageHeader, 1);
        EXPECT_EQ(settings->OnePageFooter, 0);
        EXPECT_EQ(doc.GetPageCount(), kLogFixturePages);
    }
}

TEST_F(RasterExport, OnePageWithoutAScaleWritesNothing)
{
    ASSERT_TRUE(Load());
    TRasterExportOptions o = Options(TRasterFormat::rfPng, QStringLiteral("none.png"));
    o.OnePage = true;
    o.OnePageScale = 0;
    // Display is on so that the empty request list shows that a failed export opens nothing.
    o.Display = true;
    RunRasterExport(doc, o);
    EXPECT_FALSE(QFileInfo::exists(o.FileName));
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty());
    // The reason is looked for in the messages of the status window, which may hold other text
    // around it.
    bool reported = false;
    for (const TStatusWindowMessage &m : messages->Windows)
        reported = reported || m.MemoText.contains(QStringLiteral("The Scale must be greater than 0."));
    EXPECT_TRUE(reported);
}

} // namespace
} // namespace wm::test
