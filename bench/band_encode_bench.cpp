// Encoding a line-art page band by band, on one thread: the filtering and deflate that
// the export's workers run for every band of a PNG or a PDF page, at each level.
#include "platform/image_codec.h"
#include "platform/pdf_page_writer.h"
#include "platform/png_band_writer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

// Letter at 300 dpi: a ruled grid, curves and marks on white, as a log page looks.
const QImage &LineArtPage()
{
    static const QImage page = [] {
        QImage image(2700, 3300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QColor(192, 192, 192));
        for (int y = 0; y < image.height(); y += 30) painter.drawLine(0, y, image.width(), y);
        for (int x = 0; x < image.width(); x += 300) painter.drawLine(x, 0, x, image.height());
        painter.setPen(QPen(Qt::blue, 3));
        QPointF last(600, 0);
        for (int y = 4; y < image.height(); y += 4) {
            const QPointF next(600 + 500 * std::sin(y / 97.0) * std::cos(y / 13.0), y);
            painter.drawLine(last, next);
            last = next;
        }
        painter.setPen(Qt::black);
        for (int y = 40; y < image.height(); y += 120)
            painter.drawText(1900, y, QStringLiteral("%1.0 m  sandstone, fine grained").arg(y));
        return image;
    }();
    return page;
}

constexpr int kBandRows = 256;

// Every band deflated, then written into a file, as the export would.
template <typename Write>
void EncodePage(benchmark::State &state, wm::TPixelKind kind, Write write)
{
    const QImage &page = LineArtPage();
    const int level = int(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int y = 0; y < page.height(); y += kBandRows) {
            const int rows = std::min(kBandRows, page.height() - y);
            const wm::TEncodedBand band =
                wm::DeflateBand(page.copy(0, y, page.width(), rows), kind, level, y + rows == page.height());
            bytes += band.Deflated.size();
            write(band);
        }
    }
    state.counters["compressed_kB"] = double(bytes) / 1024.0;
    state.SetItemsProcessed(state.iterations() * qint64(page.width()) * page.height());
}

void BM_PngPageInBands(benchmark::State &state)
{
    QTemporaryDir dir;
    wm::TPngBandWriter png;
    const QString name = dir.filePath(QStringLiteral("page.png"));
    bool open = false;
    EncodePage(state, wm::TPixelKind::Rgb24, [&](const wm::TEncodedBand &band) {
        if (!open) open = png.Open(name, band.Width, LineArtPage().height(), band.Kind, 300);
        png.WriteBand(band);
        if (band.Last) {
            png.Commit();
            open = false;
        }
    });
}
BENCHMARK(BM_PngPageInBands)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_PdfPageInBands(benchmark::State &state)
{
    QTemporaryDir dir;
    wm::TPdfPageWriter pdf;
    const QString name = dir.filePath(QStringLiteral("page.pdf"));
    bool open = false;
    EncodePage(state, wm::TPixelKind::Rgb24, [&](const wm::TEncodedBand &band) {
        if (!open) open = pdf.Open(name) && pdf.BeginPage(band.Width, LineArtPage().height(), 300, band.Kind);
        pdf.WriteImageBand(band);
        if (band.Last) {
            pdf.EndPage();
            pdf.Commit();
            open = false;
        }
    });
}
BENCHMARK(BM_PdfPageInBands)->Arg(1)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

// The whole-image PNG writer on the same page, for comparison (0 low, 1 medium, 2 high).
void BM_PngWholeImage(benchmark::State &state)
{
    wm::TRasterImage image;
    image.Pixels = LineArtPage();
    wm::TImageEncodeOptions options;
    options.PngLevel = int(state.range(0));
    QByteArray bytes;
    QString error;
    for (auto _ : state) wm::EncodeImage(image, wm::TImageCodec::Png, options, bytes, error);
    state.counters["compressed_kB"] = double(bytes.size()) / 1024.0;
    state.SetItemsProcessed(state.iterations() * qint64(image.Pixels.width()) * image.Pixels.height());
}
BENCHMARK(BM_PngWholeImage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The page's text needs the fonts of a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
