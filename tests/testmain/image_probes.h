#pragma once
// Probes of drawn images shared by the tests of every layer. Colours compare by
// red, green and blue; the alpha of a pixel is left out.
#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wm::test {

inline constexpr QRgb kProbeWhite = 0xFFFFFF;

// The pixel's red, green and blue (alpha cleared).
inline QRgb RgbAt(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
inline bool SameRgb(QRgb a, QRgb b) { return ((a ^ b) & 0xFFFFFF) == 0; }
// A grey level below the middle.
inline bool IsDark(QRgb c) { return qGray(c) < 128; }

// How many pixels of the area (cut to the image) pass the test.
int CountPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test);
// How many pixels of the area, or of the whole image, have the colour.
int CountColour(const QImage &image, QRgb colour, const QRect &area);
inline int CountColour(const QImage &image, QRgb colour) { return CountColour(image, colour, image.rect()); }
// How many pixels of the area, or of the whole image, differ from the background.
int CountInk(const QImage &image, const QRect &area, QRgb background = kProbeWhite);
inline int CountInk(const QImage &image) { return CountInk(image, image.rect()); }
// The runs of rows of the area (cut to the image) that hold a pixel passing the
// test, top to bottom, each as its first and last row: the lines of a text.
std::vector<std::pair<int, int>> RowBands(const QImage &image, const QRect &area,
                                          const std::function<bool(QRgb)> &test);
// The smallest rectangle holding every pixel that differs from the background;
// null when there is none.
QRect InkBox(const QImage &image, QRgb background = kProbeWhite);
// Whether a pixel of the colour lies within radius pixels (across and down) of (x, y).
bool ColourNear(const QImage &image, int x, int y, QRgb colour, int radius = 1);
// Empty when the images have the same size and pixels (alpha included); else how
// many pixels differ, the box around them and the first one, for a failure message.
std::string ImageDifferences(const QImage &a, const QImage &b);
// Rows y0 .. y1 - 1 of a picture put together from bands of bandRows rows (the
// last one shorter), band(top, rows) drawing each; null when a band comes back
// with another number of rows.
QImage StackBands(int y0, int y1, int bandRows, const std::function<QImage(int top, int rows)> &band);

// The pages of a PDF file as a viewer shows them at dpi dots an inch, in page
// order: pdftoppm writes them as prefix-N.png. When it fails, the running test
// fails and no pages come back.
QList<QImage> PdfPages(const QString &pdf, const QString &prefix, int dpi);
// The text a PDF viewer finds on page (from 1) of a PDF file, as pdftotext reads
// it into textFile. When it fails, the running test fails and the text is empty.
QString PdfPageText(const QString &pdf, int page, const QString &textFile);

} // namespace wm::test
