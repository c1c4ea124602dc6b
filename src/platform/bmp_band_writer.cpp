/*
 * Writes an uncompressed BMP whose size and layout are fixed when it is opened, so bands arriving
 * top-down can each be placed by a seek. Open derives the row stride and the pixel offset and
 * writes header and palette; WriteBand flips each band and uses rowsDone_ to find its place.
 * Commit goes through only once the rows are complete, and a failure on the way closes the file,
 * so later calls return false.
 */
#include "platform/bmp_band_writer.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace wm {
namespace {

// The file header of 14 bytes and the info header of 40; the palette, if there is one, follows
// directly.
constexpr qint64 kHeaderBytes = 14 + 40;

void Put16(QByteArray &bytes, int at, quint16 value) { qToLittleEndian<quint16>(value, bytes.data() + at); }
void Put32(QByteArray &bytes, int at, quint32 value) { qToLittleEndian<quint32>(value, bytes.data() + at); }

} // namespace

bool TBmpBandWriter::Open(const QString &fileName, int width, int height, TPixelKind kind, int dpi)
{
    width_ = width;
    height_ = height;
    kind_ = kind;
    rowsDone_ = 0;
    // Sizes of zero or less are turned away here, before the arithmetic below uses them.
    if (!file_.OpenImage(fileName, width, height)) return false;
    const int bits = kind == TPixelKind::Rgb24 ? 24 : kind == TPixelKind::Gray8 ? 8 : 1;
    const int colours = kind == TPixelKind::Rgb24 ? 0 : 1 << bits;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which gives 16
    // bytes, one of them padding.
    stride_ = (qint64(width) * bits + 31) / 32 * 4;
    // A palette entry takes 4 bytes, so pixels start at 54 for colour, 1078 for grey and 62 for
    // black and white.
    pixelsAt_ = kHeaderBytes + 4 * colours;
    const qint64 fileSize = pixelsAt_ + stride_ * height;
    if (fileSize > 0xFFFFFFFFLL)
        return file_.Fail(QStringLiteral("A BMP file holds at most 4 GiB; an image of %1x%2 pixels needs %3 bytes.")
                              .arg(width)
                              .arg(height)
                              .arg(fileSize));
    QByteArray header(int(pixelsAt_), '\0');
    header[0] = 'B';
    header[1] = 'M';
    Put32(header, 2, quint32(fileSize));
    Put32(header, 10, quint32(pixelsAt_));
    Put32(header, 14, 40);
    Put32(header, 18, quint32(width));
    Put32(header, 22, quint32(height)); // positive: the rows run bottom-up
    Put16(header, 26, 1);
    Put16(header, 28, quint16(bits));
    Put32(header, 34, quint32(stride_ * height));
    const quint32 dotsPerMeter = quint32(std::lround(std::max(dpi, 1) / 0.0254));
    Put32(header, 38, dotsPerMeter);
    Put32(header, 42, dotsPerMeter);
    Put32(header, 46, quint32(colours));
    for (int i = 0; i < colours; ++i) {
        // Two colours give 0 and 255, 256 give i itself; without a palette the loop does not run,
        // so the divisor is not zero.
        const char level = char(i * 255 / (colours - 1));
        const int at = int(kHeaderBytes) + 4 * i;
        header[at] = header[at + 1] = header[at + 2] = level; // blue, green, red
    }
    return file_.WriteAt(0, header);
}

bool TBmpBandWriter::WriteBand(const QImage &band)
{
    if (!file_.IsOpen()) return false;
    if (const QString problem = BandRowsProblem(band.width(), band.height(), width_, height_, rowsDone_);
        !problem.isEmpty())
        return file_.Fail(problem);
    const TPixelRows rows(band, kind_);
    if (rows.IsNull()) return file_.Fail(QStringLiteral("Not enough memory for a band of the image."));
    // The band's rows in file order: its bottom row first.
    const int count = rows.Height();
    QByteArray block(qsizetype(stride_) * count, '\0');
    for (int y = 0; y < count; ++y) {
        uchar *row = reinterpret_cast<uchar *>(block.data()) + qsizetype(stride_) * (count - 1 - y);
        rows.Pack(y, row);
        if (kind_ == TPixelKind::Rgb24) {
            for (int x = 0; x < width_; ++x) std::swap(row[3 * x], row[3 * x + 2]); // BMP stores blue first
        }
    }
    // With 100 rows, a first band of 30 lands at file row 70, and the band that completes the
    // image at row 0.
    const qint64 firstFileRow = height_ - rowsDone_ - count;
    rowsDone_ += count;
    return file_.WriteAt(pixelsAt_ + firstFileRow * stride_, block);
}

bool TBmpBandWriter::Commit()
{
    // With no file open, this call only returns false and makes sure Error has a text.
    if (!file_.IsOpen()) return file_.Commit();
    if (const QString problem = MissingRowsProblem(rowsDone_, height_); !problem.isEmpty()) return file_.Fail(problem);
    return file_.Commit();
}

void TBmpBandWriter::Abandon() { file_.Abandon(); }

} // namespace wm
