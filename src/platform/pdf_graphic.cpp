#include "platform/pdf_graphic.h"

#include "platform/file_saver.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace wm {
namespace {

int DpiOf(int dotsPerMeter)
{
    // 96 dpi when an image carries no usable resolution, as the screen reference does.
    const int dpi = qRound(dotsPerMeter * 0.0254);
    return dpi > 0 ? dpi : 96;
}

// The page that holds the image at its physical size, without margins.
QPageLayout LayoutFor(const QImage &image, int dpiX, int dpiY)
{
    const QSizeF points(image.width() * 72.0 / dpiX, image.height() * 72.0 / dpiY);
    const QPageSize size(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

bool TPdfGraphic::MultiSaveToFile(const QString &fileName, int pageCount, const TPageSource &source)
{
    Error.clear();
    if (pageCount <= 0) {
        Error = QStringLiteral("Cannot write file \"%1\". There are no pages to write.").arg(fileName);
        return false;
    }
    // Declared before the writer and the painter: when the source throws, the painter
    // finishes into the temporary file first and the file is then discarded uncommitted.
    TFileSaver file(fileName);
    if (!file.Open()) {
        Error = file.Result().Error;
        return false;
    }
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    const auto refuse = [&](const QString &reason) {
        Error = QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason);
        if (painter.isActive()) painter.end();
        file.Abandon();
        return false;
    };
    for (int k = 1; k <= pageCount; ++k) {
        bool freeIt = false;
        QImage image = source(k, freeIt);
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            return refuse(QStringLiteral("Page %1 could not be made.").arg(k));
        const int dpiX = DpiOf(image.dotsPerMeterX()), dpiY = DpiOf(image.dotsPerMeterY());
        const QPageLayout layout = LayoutFor(image, dpiX, dpiY);
        // Readers refuse pages of no size, and Qt would write one for a sub-point image.
        if (!layout.isValid() || layout.fullRectPoints().isEmpty())
            return refuse(QStringLiteral("Page %1 is too small for a PDF page.").arg(k));
        if (!writer) {
            writer = std::make_unique<QPdfWriter>(&file.Device());
            writer->setResolution(dpiX);
            if (!writer->setPageLayout(layout))
                return refuse(QStringLiteral("Page %1 has a size a PDF page cannot have.").arg(k));
            if (!painter.begin(writer.get())) return refuse(QStringLiteral("The PDF writer could not start."));
            // Log pages are line art: JPEG would blur every line and letter.
            painter.setRenderHint(QPainter::LosslessImageRendering);
        } else {
            // The resolution is fixed once painting has begun; later pages of another
            // resolution are scaled to their own physical size below.
            if (!writer->setPageLayout(layout) || !writer->newPage())
                return refuse(QStringLiteral("Page %1 has a size a PDF page cannot have.").arg(k));
        }
        const int resolution = writer->resolution();
        const QRectF target(0, 0, image.width() * double(resolution) / dpiX,
                            image.height() * double(resolution) / dpiY);
        painter.drawImage(target, image);
        image = QImage(); // the page is stored: its pixels are not needed any more
    }
    painter.end();
    writer.reset();
    if (!file.Commit()) {
        Error = file.Result().Error;
        return false;
    }
    return true;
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
