#include "platform/pdf_graphic.h"

#include "platform/band_file.h"
#include "platform/pdf_page_writer.h"

#include <QPainter>

#include <algorithm>

namespace wm {
namespace {

// Rows deflated at a time: enough for the compressor to find its matches, little memory.
constexpr int kBandRows = 64;

int DpiOf(int dotsPerMeter)
{
    // 96 dpi when an image carries no usable resolution, as the screen reference does.
    const int dpi = qRound(dotsPerMeter * 0.0254);
    return dpi > 0 ? dpi : 96;
}

TPixelKind KindOf(const QImage &image)
{
    if (image.format() == QImage::Format_Mono && image.colorCount() == 2
        && (image.color(0) & 0xFFFFFFu) == 0 && (image.color(1) & 0xFFFFFFu) == 0xFFFFFFu)
        return TPixelKind::Mono1;
    return image.isGrayscale() ? TPixelKind::Gray8 : TPixelKind::Rgb24;
}

QImage OverWhite(const QImage &image)
{
    QImage page(image.size(), QImage::Format_RGB32);
    if (page.isNull()) return page;
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, image);
    return page;
}

} // namespace

bool WritePdfImagePage(TPdfPageWriter &writer, const QImage &source)
{
    const QImage image = source.hasAlphaChannel() ? OverWhite(source) : source;
    if (image.isNull()) return writer.Fail(QStringLiteral("Not enough memory for page %1.").arg(writer.PageCount() + 1));
    const TPixelKind kind = KindOf(image);
    if (!writer.BeginPage(image.width(), image.height(), DpiOf(source.dotsPerMeterX()),
                          DpiOf(source.dotsPerMeterY()), kind))
        return false;
    for (int y = 0; y < image.height(); y += kBandRows) {
        const int rows = std::min(kBandRows, image.height() - y);
        const TEncodedBand band = DeflateBand(image.copy(0, y, image.width(), rows), kind, PdfZlibLevel,
                                              y + rows == image.height());
        if (!writer.WriteImageBand(band)) return false;
    }
    return writer.EndPage();
}

bool TPdfGraphic::MultiSaveToFile(const QString &fileName, int pageCount, const TPageSource &source)
{
    Error.clear();
    if (pageCount <= 0) {
        Error = TBandFile::Message(fileName, QStringLiteral("There are no pages to write."));
        return false;
    }
    // An exception thrown by the source leaves through the writer, which then discards
    // the temporary file uncommitted.
    TPdfPageWriter writer;
    bool written = writer.Open(fileName);
    for (int k = 1; written && k <= pageCount; ++k) {
        bool freeIt = false;
        QImage image = source(k, freeIt);
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            written = writer.Fail(QStringLiteral("Page %1 could not be made.").arg(k));
        else
            written = WritePdfImagePage(writer, image);
        image = QImage(); // the page is stored: its pixels are not needed any more
    }
    if (written) written = writer.Commit();
    if (!written) Error = writer.Error();
    return written;
}

void TPdfGraphic::Assign(const QImage &image) { fImage = image; }

bool TPdfGraphic::SaveToFile(const QString &fileName)
{
    const QImage image = fImage;
    return MultiSaveToFile(fileName, 1, [&image](int, bool &freeIt) {
        freeIt = false;
        return image;
    });
}

} // namespace wm
