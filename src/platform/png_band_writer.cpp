/*
 * Writes a PNG whose compressed data arrives in bands: Open puts out the signature and header
 * chunks, WriteBand the IDAT chunks, Commit the closing IEND. Readers join the IDAT data end to
 * end, so the bands form a single zlib stream, its running checksum kept in adler_. Bands go in
 * from the top, and Commit refuses an image with rows missing.
 */
#include "platform/png_band_writer.h"

#include <zlib.h>

#include <QtEndian>

#include <cmath>

namespace wm {
namespace {

// IDAT data is cut into chunks well under the format's 2^31 - 1 bytes.
constexpr qint64 kMaxChunk = qint64(1) << 30;

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

} // namespace

bool TPngBandWriter::writeChunk(const char type[4], const QByteArray &data)
{
    qint64 at = 0;
    do { // an empty chunk (IEND) too
        // Data of 2^30 + 5 bytes goes out as two chunks of the same type, of 2^30 and 5 bytes.
        // Only IDAT may be split so; the header chunks are far too short for it.
        const qint64 size = std::min<qint64>(kMaxChunk, data.size() - at);
        const QByteArray part = QByteArray::fromRawData(data.constData() + at, qsizetype(size));
        // The CRC covers the type and the data, but not the length before them.
        uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(part.constData()), size_t(size));
        if (!file_.Write(BigEndian32(quint32(size)) + QByteArray(type, 4)) || !file_.Write(part)
            || !file_.Write(BigEndian32(quint32(crc))))
            return false;
        at += size;
    } while (at < data.size());
    return true;
}

bool TPngBandWriter::Open(const QString &fileName, int width, int height, TPixelKind kind, int dpi)
{
    width_ = width;
    height_ = height;
    kind_ = kind;
    rowsDone_ = 0;
    adler_ = 1;
    if (!file_.OpenImage(fileName, width, height)) return false;
    QByteArray header = BigEndian32(quint32(width)) + BigEndian32(quint32(height));
    header.append(char(BitsPerComponentOf(kind)));
    header.append(char(kind == TPixelKind::Rgb24 ? 2 : 0)); // true colour or grey
    header.append(3, '\0');                                   // deflate, adaptive filters, not interlaced
    // 300 dpi gives 11811 dots a metre; 0 or less counts as 1 dpi, which gives 39.
    const quint32 dotsPerMeter = quint32(std::lround(std::max(dpi, 1) / 0.0254));
    QByteArray physical = BigEndian32(dotsPerMeter) + BigEndian32(dotsPerMeter);
    physical.append(char(1)); // the unit is the metre
    return file_.Write(QByteArray("\x89PNG\r\n\x1a\n", 8)) && writeChunk("IHDR", header)
           && writeChunk("pHYs", physical);
}

bool TPngBandWriter::WriteBand(const TEncodedBand &band)
{
    if (!file_.IsOpen()) return false;
    const bool first = rowsDone_ == 0;
    if (const QString problem = BandProblem(band, width_, height_, kind_, rowsDone_); !problem.isEmpty())
        return file_.Fail(problem);
    adler_ = CombineAdler(adler_, band.Adler, band.FilteredBytes);
    // A middle band goes out as it is, without a copy; the first needs the zlib header before it,
    // the last the checksum after it.
    if (!first && !band.Last) return writeChunk("IDAT", band.Deflated);
    QByteArray data = first ? ZlibHeader(band.Level) + band.Deflated : band.Deflated;
    if (band.Last) data += ZlibTrailer(adler_);
    return writeChunk("IDAT", data);
}

bool TPngBandWriter::Commit()
{
    if (!file_.IsOpen()) return file_.Commit();
    if (const QString problem = MissingRowsProblem(rowsDone_, height_); !problem.isEmpty()) return file_.Fail(problem);
    return writeChunk("IEND", QByteArray()) && file_.Commit();
}

void TPngBandWriter::Abandon() { file_.Abandon(); }

} // namespace wm
