/*
 * Checks PDF export at two levels: whole images saved through TPdfGraphic, and compressed bands of
 * rows fed to TPdfPageWriter. The results are read back by small parsers written here, which find
 * page sizes, image streams and the cross-reference table, then inflate and unfilter the streams
 * down to raw pixels. The parsers lean on the exact text layout of the files under test and are no
 * general PDF readers. Several tests first put an earlier file under the target name, since a
 * failed export must leave it untouched.
 */
#include "platform/pdf_graphic.h"

#include "platform/image_codec.h"
#include "platform/pdf_page_writer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

namespace wm {
namespace {

// QImage stores its resolution in whole dots per metre, so dpi is converted and rounded: 96 dpi
// gives 3780, which reads back as about 96.01. The black middle row keeps the page from being one
// flat colour.
QImage PageImage(int width, int height, int dpi, QRgb colour = qRgb(255, 255, 255))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < width; ++x) image.setPixel(x, height / 2, qRgb(0, 0, 0));
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// The MediaBox of every page object, in file order. Qt writes the page dictionaries
// uncompressed, so a look at the text suffices.
std::vector<QSizeF> PageSizes(const QByteArray &pdf)
{
    std::vector<QSizeF> sizes;
    const QString text = QString::fromLatin1(pdf);
    // The word boundary after Page keeps the /Pages tree node out, and excluding the closing angle
    // bracket keeps a match from running on into a later dictionary. The four captures are left,
    // bottom, right and top, so the size is the third less the first and the fourth less the
    // second.
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page\b(?!s)[^>]*?/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    for (auto it = page.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                           m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return sizes;
}

int CountPages(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page\b(?!s))"));
    int count = 0;
    // The iterator is advanced in the loop header because only the number of matches matters, not
    // their text.
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++count;
    return count;
}

// The data of a zlib stream, or empty when it is damaged or does not end where it should.
QByteArray Inflate(const QByteArray &stream)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    QByteArray out;
    char buffer[1 << 14];
    // The cast is needed because zlib declares next_in without const by default; inflate only
    // reads from it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    int result = Z_OK;
    // Each turn refills the same buffer and appends what was produced. When the input runs out
    // early, inflate reports Z_BUF_ERROR instead of Z_OK, so a truncated stream ends the loop
    // rather than spinning in it.
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    // Bytes left over after the end marker count as damage too, so a stream followed by stray data
    // gives an empty result.
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? out : QByteArray();
}

// Rows of rowBytes after PNG filtering undone (bytesPerPixel for Sub, Average and Paeth).
QByteArray Unfilter(const QByteArray &filtered, int rowBytes, int bytesPerPixel)
{
    QByteArray rows;
    // PNG filters treat the row above the first one as all zeros.
    QByteArray prior(rowBytes, '\0');
    // Each stored row is one filter type byte followed by rowBytes of data. An incomplete row at
    // the end is dropped, which the caller notices by the size of the result.
    for (qsizetype at = 0; at + rowBytes + 1 <= filtered.size(); at += rowBytes + 1) {
        const int type = uchar(filtered[at]);
        QByteArray row = filtered.mid(at + 1, rowBytes);
        for (int i = 0; i < rowBytes; ++i) {
            // The row is decoded in place from left to right, so a is the already restored byte
            // one pixel to the left, b the byte above and c the one above a. The first pixel has
            // no left neighbour and uses zero.
            const int a = i >= bytesPerPixel ? uchar(row[i - bytesPerPixel]) : 0;
            const int b = uchar(prior[i]);
            const int c = i >= bytesPerPixel ? uchar(prior[i - bytesPerPixel]) : 0;
            int predicted = 0;
            switch (type) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: {
                // Paeth takes whichever of a, b and c lies nearest to a + b - c, with ties going
                // to a, then b. For a = 10, b = 20, c = 15 the estimate is 15, the distances are
                // 5, 5 and 0, and c is used.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: break;
            }
            // The sum wraps at 256, as the filter arithmetic requires: a stored 200 with a
            // prediction of 100 gives 44.
            row[i] = char(uchar(row[i]) + predicted);
        }
        rows += row;
        prior = row;
    }
    return rows;
}

// The image XObjects of a PDF in file order: their dictionary and their stream, whose
// length is found through the indirect object the dictionary names.
struct TPdfImage {
    QString Dictionary;
    QByteArray Stream;
};

std::vector<TPdfImage> Images(const QByteArray &pdf)
{
    std::vector<TPdfImage> images;
    static const QRegularExpression image(QStringLiteral(R"(<< /Type /XObject /Subtype /Image (.*?)/Length (\d+) 0 R >>\nstream\n)"));
    const QString text = QString::fromLatin1(pdf);
    for (auto it = image.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The length is held in an object of its own, so its number from the dictionary is looked
        // up as a line "N 0 obj" followed by a line with just the digits.
        const QRegularExpression length(QStringLiteral("\n%1 0 obj\n(\\d+)\n").arg(m.captured(2)));
        const auto l = length.match(text);
        if (!l.hasMatch()) continue;
        // Latin-1 turns each byte into one character, so a position in the text is also the
        // position in the bytes. Cutting by length rather than searching for the end keyword keeps
        // binary data from ending the stream early.
        images.push_back({m.captured(1), pdf.mid(m.capturedEnd(), l.captured(1).toLongLong())});
    }
    return images;
}

// Every object the cross-reference table lists starts where the table says.
bool CrossReferencesHold(const QByteArray &pdf)
{
    // The last occurrence counts, as the pointer to the table stands at the end of the file. The
    // 10 added below is the length of the keyword with its newline.
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    if (start < 0) return false;
    const qsizetype table = pdf.mid(start + 10).split('\n').value(0).toLongLong();
    if (!pdf.mid(table).startsWith("xref\n0 ")) return false;
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    // The second line of the table reads "0 n", where n also counts entry 0; with n = 4 the
    // objects to check are 1 to 3.
    const int count = lines.value(1).split(' ').value(1).toInt();
    for (int k = 1; k < count; ++k) {
        const qsizetype offset = lines.value(2 + k).left(10).toLongLong();
        if (!pdf.mid(offset).startsWith(QByteArray::number(k) + " 0 obj\n")) return false;
    }
    // A table holding nothing but entry 0 would pass the loop unchecked, so it is refused here.
    return count > 1 && pdf.endsWith("%%EOF\n");
}

QImage Pixels(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every run, so a failure can be repeated. The
    // multiplication wraps in 32 bits, and the top byte is used as the noise.
    quint32 seed = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Runs of white with lines and noise, so that every filter gets chosen somewhere.
            const QRgb c = (x + y) % 11 == 0 ? qRgb(0, 0, 0) : y % 5 == 0 ? qRgb(int(seed >> 24), x * 2, 90) : qRgb(255, 255, 255);
            image.setPixel(x, y, c);
        }
    }
    return image;
}

// The framework builds a new fixture for each test, so every test starts with an empty folder of
// its own, which goes away with it.
class PdfGraphic : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    // Hidden files are listed as well, so a temporary file with a leading dot cannot escape the
    // checks for leftovers.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

TEST_F(PdfGraphic, EveryImageBecomesOnePageOfItsPhysicalSize)
{
    // Letter at 100 dpi, a strip at 150 dpi, a page at 96 dpi with margins: pixels x 72 / dpi.
    const struct {
        int width, height, dpi;
        double points[2];
    } pages[] = {
        {850, 1100, 100, {612, 792}},
        {300, 75, 150, {144, 36}},
        {912, 1152, 96, {684, 864}},
    };
    std::vector<int> asked;
    TPdfGraphic pdf;
    const QString name = Path(QStringLiteral("log.pdf"));
    // Pages are numbered from 1, hence the k - 1 below. The source is asked for one image at a
    // time, and the list of numbers proves that each page is fetched once and in order.
    ASSERT_TRUE(pdf.MultiSaveToFile(name, 3, [&](int k, bool &freeIt) {
        asked.push_back(k);
        freeIt = true;
        const auto &p = pages[k - 1];
        return PageImage(p.width, p.height, p.dpi);
    })) << pdf.Error.toStdString();
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    const QByteArray bytes = test::ReadBytes(name);
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_EQ(CountPages(bytes), 3);
    const std::vector<QSizeF> sizes = PageSizes(bytes);
    ASSERT_EQ(sizes.size(), 3u);
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        // A point of tolerance covers the rounding of the resolution to whole dots per metre and
        // of the page size in the file.
        EXPECT_NEAR(sizes[i].width(), pages[i].points[0], 1.0);
        EXPECT_NEAR(sizes[i].height(), pages[i].points[1], 1.0);
    }
    // The pixels are stored as they are, not resampled to another resolution.
    EXPECT_TRUE(bytes.contains("/Width 850")) << "first page image resampled";
    EXPECT_EQ(Files(), QStringList{QStringLiteral("log.pdf")});
}

TEST_F(PdfGraphic, OneImageMakesAOnePageFile)
{
    TPdfGraphic pdf;
    // Forty inches tall, far beyond common paper: 6000 x 72 / 150 = 2880 points must still come
    // out as a single page.
    pdf.Assign(PageImage(450, 6000, 150));
    const QString name = Path(QStringLiteral("one.pdf"));
    ASSERT_TRUE(pdf.SaveToFile(name)) << pdf.Error.toStdString();
    const std::vector<QSizeF> sizes = PageSizes(test::ReadBytes(name));
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width(), 216, 1.0);
    EXPECT_NEAR(sizes[0].height(), 2880, 1.0);
}

TEST_F(PdfGraphic, AFailedWriteLeavesTheEarlierFileWhole)
{
    const QString name = Path(QStringLiteral("log.pdf"));
    const QByteArray earlier("%PDF-1.4 the earlier export");
    test::WriteBytes(name, earlier);

    // The page source raises part-way: the exception reaches the caller.
    TPdfGraphic pdf;
    // The first page has already been handed over when the source throws, so this is a failure in
    // the middle of an export. The same object is used again below and has to work after the
    // exception.
    EXPECT_THROW(pdf.MultiSaveToFile(name, 3,
                                     [](int k, bool &freeIt) -> QImage {
                                         if (k == 2) throw std::runtime_error("no memory for page 2");
                                         freeIt = true;
                                         return PageImage(200, 300, 96);
                                     }),
                 std::runtime_error);
    EXPECT_EQ(test::ReadBytes(name), earlier);

    // A page that could not be made, one too small for any page, and no pages at all:
    // false with the file named.
    const std::vector<std::pair<int, TPdfGraphic::TPageSource>> failures = {
        {2, [](int k, bool &) { return k == 2 ? QImage() : PageImage(200, 300, 96); }},
        {1, [](int, bool &) { return PageImage(1, 1, 600); }},
        {0, [](int, bool &) { return PageImage(200, 300, 96); }},
    };
    for (const auto &[count, source] : failures) {
        SCOPED_TRACE(count);
        EXPECT_FALSE(pdf.MultiSaveToFile(name, count, source));
        EXPECT_TRUE(pdf.Error.contains(name)) << pdf.Error.toStdString();
        EXPECT_EQ(test::ReadBytes(name), earlier);
    }
    // No temporary file is left behind.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("log.pdf")});

    // A folder that does not exist.
    const QString nowhere = Path(QStringLiteral("missing/log.pdf"));
    pdf.Assign(PageImage(200, 300, 96));
    EXPECT_FALSE(pdf.SaveToFile(nowhere));
    EXPECT_TRUE(pdf.Error.contains(nowhere)) << pdf.Error.toStdString();
}

TEST_F(PdfGraphic, PagesWrittenInBandsHoldTheSourcePixels)
{
    // The odd size is deliberate: 37 one-bit pixels need 5 bytes with 3 bits to spare, and 23 rows
    // do not divide evenly into bands of 7.
    const QImage source = Pixels(37, 23);
    const struct {
        TPixelKind Kind;
        const char *Dictionary;
        QImage Expected; // the stored form of the source
    } kinds[] = {
        {TPixelKind::Rgb24, "/ColorSpace /DeviceRGB /BitsPerComponent 8", source},
        {TPixelKind::Gray8, "/ColorSpace /DeviceGray /BitsPerComponent 8", ToGray8(source)},
        {TPixelKind::Mono1, "/ColorSpace /DeviceGray /BitsPerComponent 1", ThresholdToMono(source)},
    };
    const QString name = Path(QStringLiteral("bands.pdf"));
    // Bands of one row, bands with a short remainder (7, 7, 7 and 2 rows) and the whole image at
    // once must all store the same pixels.
    for (const int bandRows : {1, 7, source.height()}) {
        SCOPED_TRACE(bandRows);
        TPdfPageWriter writer;
        ASSERT_TRUE(writer.Open(name));
        // All three kinds go into one file, a page each, so the image at index i in the file
        // belongs to kinds[i].
        for (const auto &k : kinds) {
            ASSERT_TRUE(writer.BeginPage(source.width(), source.height(), 96, k.Kind));
            for (int y = 0; y < source.height(); y += bandRows) {
                const int rows = std::min(bandRows, source.height() - y);
                // The last argument is true only for the band that reaches the bottom row. The
                // separately compressed bands must join into one complete zlib stream, which
                // Inflate checks by demanding an end with nothing after it.
                ASSERT_TRUE(writer.WriteImageBand(DeflateBand(source.copy(0, y, source.width(), rows), k.Kind,
                                                              PdfZlibLevel, y + rows == source.height())))
                    << writer.Error().toStdString();
            }
            ASSERT_TRUE(writer.EndPage()) << writer.Error().toStdString();
        }
        ASSERT_TRUE(writer.Commit()) << writer.Error().toStdString();

        const QByteArray bytes = test::ReadBytes(name);
        EXPECT_TRUE(CrossReferencesHold(bytes));
        EXPECT_EQ(CountPages(bytes), 3);
        const std::vector<TPdfImage> images = Images(bytes);
        ASSERT_EQ(images.size(), 3u);
        for (size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(i);
            const auto &k = kinds[i];
            EXPECT_TRUE(images[i].Dictionary.contains(QLatin1String(k.Dictionary))) << images[i].Dictionary.toStdString();
            const int rowBytes = int(PackedRowBytes(k.Kind, source.width()));
            // PNG filters work on whole bytes, so one-bit pixels use a distance of 1 just as grey
            // ones do.
            const QByteArray rows = Unfilter(Inflate(images[i].Stream), rowBytes, k.Kind == TPixelKind::Rgb24 ? 3 : 1);
            ASSERT_EQ(rows.size(), qsizetype(rowBytes) * source.height());
            for (int y = 0; y < source.height(); ++y) {
                const uchar *stored = reinterpret_cast<const uchar *>(rows.constData()) + qsizetype(rowBytes) * y;
                const uchar *line = k.Expected.constScanLine(y);
                for (int x = 0; x < source.width(); ++x) {
                    const QRgb want = k.Kind == TPixelKind::Rgb24 ? reinterpret_cast<const QRgb *>(line)[x] : 0;
                    // For one-bit pixels only the bit of pixel x is compared, highest bit first: x
                    // = 10 is byte 1, mask 0x20. The unused bits at the end of a row are never
                    // looked at.
                    const bool same = k.Kind == TPixelKind::Rgb24   ? stored[3 * x] == qRed(want) && stored[3 * x + 1] == qGreen(want)
                                                                          && stored[3 * x + 2] == qBlue(want)
                                      : k.Kind == TPixelKind::Gray8 ? stored[x] == line[x]
                                                                    : ((stored[x >> 3] ^ line[x >> 3]) & (0x80 >> (x & 7))) == 0;
                    ASSERT_TRUE(same) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(PdfGraphic, AnUnfinishedPageIsRefusedAndLeavesTheEarlierFile)
{
    const QString name = Path(QStringLiteral("log.pdf"));
    const QByteArray earlier("%PDF-1.4 the earlier export");
    const QImage source = Pixels(20, 10);
    // Rows 0 to 4 of 10, not marked as the last band, so a page given only this is short by half.
    const TEncodedBand top = DeflateBand(source.copy(0, 0, 20, 5), TPixelKind::Rgb24, PdfZlibLevel, false);
    const struct {
        const char *What;
        // Gives true only if each call succeeded. The steps stop at the first refusal, so the
        // error read afterwards is that of the call that failed.
        std::function<bool(TPdfPageWriter &)> Steps;
        const char *Reason;
    } cases[] = {
        {"rows missing", [&](TPdfPageWriter &w) { return w.BeginPage(20, 10, 96, TPixelKind::Rgb24) && w.WriteImageBand(top) && w.EndPage(); },
         "Page 1: The image ends after 5 of its 10 rows."},
        {"page not ended", [&](TPdfPageWriter &w) { return w.BeginPage(20, 10, 96, TPixelKind::Rgb24) && w.WriteImageBand(top) && w.Commit(); },
         "Page 1 was not ended."},
        {"no pages", [](TPdfPageWriter &w) { return w.Commit(); }, "There are no pages to write."},
        {"band of another kind", [&](TPdfPageWriter &w) { return w.BeginPage(20, 10, 96, TPixelKind::Gray8) && w.WriteImageBand(top); },
         "Page 1: A band holds RGB pixels, the image grey."},
    };
    test::WriteBytes(name, earlier);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TPdfPageWriter writer;
        ASSERT_TRUE(writer.Open(name));
        EXPECT_FALSE(c.Steps(writer) && writer.Commit());
        // Both values are filled in by a single arg call, so a percent sign in the path could not
        // be taken for a placeholder.
        EXPECT_EQ(writer.Error(), QStringLiteral("Cannot write file \"%1\". %2").arg(name, QLatin1String(c.Reason)));
        EXPECT_EQ(test::ReadBytes(name), earlier);
    }
    EXPECT_EQ(Files(), QStringList{QStringLiteral("log.pdf")});
}

} // namespace
} // namespace wm
