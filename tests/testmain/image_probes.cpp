/*
 * Measures drawn images pixel by pixel and turns PDF files into images or text that can be checked
 * the same way. The colour and ink counts and the row bands all rest on CountPixels, which cuts
 * the area to the image, so callers may pass areas that reach over the edge. The PDF functions run
 * command line tools through runTool, wait for them to end and then read the files they left.
 */
#include "image_probes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wm::test {

// An area wholly outside the image becomes an empty rectangle, whose right and bottom lie before
// its left and top, so the loops do not run and the count is 0.
int CountPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    const QRect r = area.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// Each row is tested as an area one pixel high. Hits in rows 2, 3 and 6 give the bands (2, 3) and
// (6, 6), since row 6 does not follow directly on row 3.
std::vector<std::pair<int, int>> RowBands(const QImage &image, const QRect &area,
                                          const std::function<bool(QRgb)> &test)
{
    const QRect r = area.intersected(image.rect());
    std::vector<std::pair<int, int>> bands;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (CountPixels(image, QRect(r.left(), y, r.width(), 1), test) == 0)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

int CountColour(const QImage &image, QRgb colour, const QRect &area)
{
    return CountPixels(image, area, [colour](QRgb c) { return SameRgb(c, colour); });
}

int CountInk(const QImage &image, const QRect &area, QRgb background)
{
    return CountPixels(image, area, [background](QRgb c) { return !SameRgb(c, background); });
}

// The box starts null, and uniting a null rectangle with a pixel gives just that pixel, so the
// origin is not drawn in by mistake.
QRect InkBox(const QImage &image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!SameRgb(image.pixel(x, y), background))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Radius 1 looks at a square of 3 x 3 pixels, less at the edge of the image.
bool ColourNear(const QImage &image, int x, int y, QRgb colour, int radius)
{
    return CountColour(image, colour, QRect(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1)) > 0;
}

std::string ImageDifferences(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "the sizes differ";
    // Both images are brought to one format, so that a different storage format alone does not
    // count as a difference.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QPoint first;
    QRect box;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if (left.pixel(x, y) != right.pixel(x, y)) {
                // The scan goes row by row, so the first difference is the leftmost one in the
                // topmost differing row.
                if (count++ == 0)
                    first = QPoint(x, y);
                box |= QRect(x, y, 1, 1);
            }
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels differ in " + std::to_string(box.width()) + " x " +
           std::to_string(box.height()) + " at " + std::to_string(box.x()) + ", " + std::to_string(box.y()) +
           ", the first at " + std::to_string(first.x()) + ", " + std::to_string(first.y());
}

// With y0 10, y1 35 and bandRows 10, band is asked for 10 rows at 10, 10 rows at 20 and 5 rows at
// 30, which land at 0, 10 and 20. bandRows must be above zero or the loop does not advance; with
// y1 not above y0 the result is null.
QImage StackBands(int y0, int y1, int bandRows, const std::function<QImage(int top, int rows)> &band)
{
    QImage stacked;
    for (int y = y0; y < y1; y += bandRows) {
        const int rows = std::min(bandRows, y1 - y);
        const QImage part = band(y, rows);
        if (part.height() != rows)
            return {};
        // The first band settles the width, format and resolution of the whole picture.
        if (stacked.isNull()) {
            stacked = QImage(part.width(), y1 - y0, part.format());
            stacked.setDotsPerMeterX(part.dotsPerMeterX());
            stacked.setDotsPerMeterY(part.dotsPerMeterY());
        }
        QPainter painter(&stacked);
        // Source mode replaces the pixels, alpha included. Blending would mix translucent bands
        // with the uninitialised memory of the new image.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, y - y0, part);
    }
    return stacked;
}

namespace {

// Runs a tool of poppler-utils to its end; false, with the test failed, when it
// cannot be run or fails.
//
// Not QProcess: Qt starts its child with clone(CLONE_VM | CLONE_VFORK), and
// ThreadSanitizer's clone interceptor then does its after-fork bookkeeping for
// the child in this process's own memory, after which it loses the locking of
// the threads a test starts next and reports races in them that are not there.
// glibc's posix_spawn makes its child where the interceptor does not see it.
bool runTool(QList<QByteArray> arguments, const QString &pdf)
{
    // The pointers lead into the byte arrays of arguments, which is this function's own copy and
    // outlives the call; the closing null marks the end of the list.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    // posix_spawnp searches the PATH and returns an error number, so 0 means that the child was
    // started.
    bool ran = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    if (ran) {
        pid_t waited;
        // A signal can interrupt the wait before the child ends, in which case it is simply
        // repeated.
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        // A child killed by a signal has no exit code, so WIFEXITED is checked before the code is
        // read.
        ran = waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!ran)
        ADD_FAILURE() << arguments.first().toStdString() << " failed on " << pdf.toStdString();
    return ran;
}

} // namespace

QList<QImage> PdfPages(const QString &pdf, const QString &prefix, int dpi)
{
    if (!runTool({"pdftoppm", "-r", QByteArray::number(dpi), "-png", QFile::encodeName(pdf), QFile::encodeName(prefix)},
                 pdf))
        return {};
    QList<QImage> pages;
    const QDir folder = QFileInfo(prefix).dir();
    // pdftoppm pads the page numbers to equal width, so the order by name is the page order. Files
    // already there under the same prefix would be picked up too, so each call needs a fresh
    // prefix.
    for (const QString &name : folder.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")}, QDir::Files,
                                                QDir::Name))
        pages << QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32);
    return pages;
}

QString PdfPageText(const QString &pdf, int page, const QString &textFile)
{
    const QByteArray number = QByteArray::number(page);
    // First and last page are the same number, which limits the output to that one page.
    if (!runTool({"pdftotext", "-f", number, "-l", number, "-enc", "UTF-8", QFile::encodeName(pdf),
                  QFile::encodeName(textFile)},
                 pdf))
        return {};
    QFile file(textFile);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "pdftotext wrote no " << textFile.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace wm::test
