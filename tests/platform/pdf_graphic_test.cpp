#include "platform/pdf_graphic.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>
#include <vector>

namespace wm {
namespace {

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
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++count;
    return count;
}

class PdfGraphic : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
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

} // namespace
} // namespace wm
