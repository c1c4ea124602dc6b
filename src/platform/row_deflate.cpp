#include "platform/row_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

static_assert(sizeof(z_off_t) == 8, "bands of more than 2 GiB need a 64-bit zlib offset");

namespace wm {
namespace {

enum : uchar { kNone = 0, kSub = 1, kUp = 2 };

// A filtered byte's weight in the heuristic: its size taken as signed. Written as the
// absolute value of a signed byte so that the compiler sums a row in vector registers.
inline unsigned weight(uchar v) { return unsigned(std::abs(int(static_cast<signed char>(v)))); }

// The filtered form of a row (a filter byte and the row) with the smallest sum of the
// bytes taken as signed, the heuristic PNG encoders use. Only None, Sub and Up are
// tried: on line art Average and Paeth seldom win and cost the most, and a row like
// the one above, which most rows of a log are, is all zeros under Up.
class TRowFilter {
public:
    TRowFilter(qint64 rowBytes, int bytesPerPixel)
        : rowBytes_(size_t(rowBytes)), bpp_(std::min(size_t(bytesPerPixel), size_t(rowBytes)))
    {
    }

    // Writes the row's filter byte and filtered bytes to out (1 + row bytes). prior is
    // null for a band's first row, which then takes None or Sub only.
    void Filter(const uchar *row, const uchar *prior, uchar *out) const
    {
        if (prior && std::memcmp(row, prior, rowBytes_) == 0) {
            out[0] = kUp;
            std::memset(out + 1, 0, rowBytes_);
            return;
        }
        // The sums first, each a plain loop; only the chosen form is written. A sum
        // that wraps on an absurdly wide row only picks a poorer filter, never wrong bytes.
        unsigned sumNone = 0, sumSub = 0, sumUp = 0;
        for (size_t i = 0; i < rowBytes_; ++i) sumNone += weight(row[i]);
        for (size_t i = 0; i < bpp_; ++i) sumSub += weight(row[i]);
        for (size_t i = bpp_; i < rowBytes_; ++i) sumSub += weight(uchar(row[i] - row[i - bpp_]));
        int best = sumSub < sumNone ? kSub : kNone;
        if (prior) {
            for (size_t i = 0; i < rowBytes_; ++i) sumUp += weight(uchar(row[i] - prior[i]));
            if (sumUp < std::min(sumNone, sumSub)) best = kUp;
        }
        out[0] = uchar(best);
        ++out;
        switch (best) {
        case kNone:
            std::memcpy(out, row, rowBytes_);
            break;
        case kSub:
            std::memcpy(out, row, bpp_);
            for (size_t i = bpp_; i < rowBytes_; ++i) out[i] = uchar(row[i] - row[i - bpp_]);
            break;
        default:
            for (size_t i = 0; i < rowBytes_; ++i) out[i] = uchar(row[i] - prior[i]);
            break;
        }
    }

private:
    size_t rowBytes_, bpp_;
};

// Raw deflate of a whole buffer with zlib: the road taken only if a libdeflate stream
// ever could not be read back (see endOpen), so a band is never lost to it.
QByteArray zlibDeflate(const uchar *data, size_t size, int level, bool last)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    QByteArray out;
    std::array<uchar, 1 << 16> buffer{};
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = uInt(size);
    int result = Z_OK;
    do {
        z.next_out = buffer.data();
        z.avail_out = uInt(buffer.size());
        result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result == Z_STREAM_ERROR) break;
        out.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - z.avail_out));
    } while (z.avail_in != 0 || z.avail_out == 0);
    deflateEnd(&z);
    return result == Z_STREAM_ERROR ? QByteArray() : out;
}

// Reads a deflate stream's bits, least significant first, without inflating it.
class TBitReader {
public:
    TBitReader(const uchar *data, size_t size) : data_(data), bits_(size * 8) {}
    bool Ok() const { return ok_; }
    size_t Pos() const { return pos_; }
    unsigned Bits(int count)
    {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= bits_) { ok_ = false; return 0; }
            value |= unsigned((data_[pos_ >> 3] >> (pos_ & 7)) & 1) << i;
            ++pos_;
        }
        return value;
    }
    // A stored block's length: on the next byte boundary.
    void SkipToByte() { pos_ = (pos_ + 7) & ~size_t(7); }
    void SkipBytes(size_t count)
    {
        pos_ += count * 8;
        if (pos_ > bits_) ok_ = false;
    }

private:
    const uchar *data_;
    size_t bits_, pos_ = 0;
    bool ok_ = true;
};

// A canonical Huffman code from code lengths, decoded bit by bit: the streams walked
// are a few tens of kilobytes for megabytes of rows, so speed here does not count.
class THuffman {
public:
    bool Build(const uchar *lengths, int n)
    {
        count_.fill(0);
        symbol_.assign(size_t(n), 0);
        for (int s = 0; s < n; ++s) ++count_[lengths[s]];
        count_[0] = 0;
        std::array<int, 16> offset{};
        for (int len = 1; len < 15; ++len) offset[size_t(len + 1)] = offset[size_t(len)] + count_[size_t(len)];
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0) symbol_[size_t(offset[lengths[s]]++)] = s;
        return true;
    }
    int Decode(TBitReader &in) const
    {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= int(in.Bits(1));
            const int count = count_[size_t(len)];
            if (code - count < first) return symbol_[size_t(index + (code - first))];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
            if (!in.Ok()) return -1;
        }
        return -1;
    }

private:
    std::array<int, 16> count_{};
    std::vector<int> symbol_;
};

constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Walks the symbols of one compressed block up to its end code.
bool walkCodes(TBitReader &in, const THuffman &lengths, const THuffman &distances)
{
    for (;;) {
        const int symbol = lengths.Decode(in);
        if (symbol < 0 || symbol > 285 || !in.Ok()) return false;
        if (symbol < 256) continue;
        if (symbol == 256) return true;
        in.Bits(kLengthExtra[size_t(symbol - 257)]);
        const int distance = distances.Decode(in);
        if (distance < 0 || distance > 29) return false;
        in.Bits(kDistanceExtra[size_t(distance)]);
    }
}

// Where a complete raw deflate stream's final block starts and where the stream ends,
// in bits. False when the stream cannot be read.
bool finalBlockOf(const QByteArray &stream, size_t &finalHeader, size_t &end)
{
    TBitReader in(reinterpret_cast<const uchar *>(stream.constData()), size_t(stream.size()));
    THuffman lengths, distances;
    for (;;) {
        finalHeader = in.Pos();
        const bool last = in.Bits(1) != 0;
        const unsigned type = in.Bits(2);
        if (type == 0) {
            in.SkipToByte();
            const unsigned length = in.Bits(16), inverse = in.Bits(16);
            if ((length ^ 0xFFFFu) != inverse) return false;
            in.SkipBytes(length);
        } else if (type == 1) {
            std::array<uchar, 288> fixedLengths{};
            std::fill(fixedLengths.begin(), fixedLengths.begin() + 144, uchar(8));
            std::fill(fixedLengths.begin() + 144, fixedLengths.begin() + 256, uchar(9));
            std::fill(fixedLengths.begin() + 256, fixedLengths.begin() + 280, uchar(7));
            std::fill(fixedLengths.begin() + 280, fixedLengths.end(), uchar(8));
            std::array<uchar, 30> fixedDistances{};
            fixedDistances.fill(5);
            lengths.Build(fixedLengths.data(), 288);
            distances.Build(fixedDistances.data(), 30);
            if (!walkCodes(in, lengths, distances)) return false;
        } else if (type == 2) {
            const int nLengths = int(in.Bits(5)) + 257, nDistances = int(in.Bits(5)) + 1, nCodes = int(in.Bits(4)) + 4;
            static constexpr std::array<int, 19> kOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            std::array<uchar, 19> codeLengths{};
            for (int i = 0; i < nCodes; ++i) codeLengths[size_t(kOrder[size_t(i)])] = uchar(in.Bits(3));
            THuffman code;
            code.Build(codeLengths.data(), 19);
            std::array<uchar, 320> all{};
            for (int i = 0; i < nLengths + nDistances;) {
                const int symbol = code.Decode(in);
                if (symbol < 0 || !in.Ok()) return false;
                if (symbol < 16) {
                    all[size_t(i++)] = uchar(symbol);
                    continue;
                }
                int repeat = 0;
                uchar value = 0;
                if (symbol == 16) {
                    if (i == 0) return false;
                    value = all[size_t(i - 1)];
                    repeat = 3 + int(in.Bits(2));
                } else {
                    repeat = symbol == 17 ? 3 + int(in.Bits(3)) : 11 + int(in.Bits(7));
                }
                if (i + repeat > nLengths + nDistances) return false;
                while (repeat-- > 0) all[size_t(i++)] = value;
            }
            lengths.Build(all.data(), nLengths);
            distances.Build(all.data() + nLengths, nDistances);
            if (!walkCodes(in, lengths, distances)) return false;
        } else {
            return false;
        }
        if (!in.Ok()) return false;
        if (last) break;
    }
    end = in.Pos();
    return (end + 7) / 8 == size_t(stream.size());
}

// Makes a complete stream continue: its final block no longer final, then an empty
// stored block that ends on a byte boundary, as zlib's sync flush ends a stream.
bool endOpen(QByteArray &stream)
{
    size_t finalHeader = 0, end = 0;
    if (!finalBlockOf(stream, finalHeader, end)) return false;
    char *bytes = stream.data();
    bytes[finalHeader >> 3] = char(uchar(bytes[finalHeader >> 3]) & ~(1u << (finalHeader & 7)));
    const int used = int(end & 7);
    if (used != 0) bytes[stream.size() - 1] = char(uchar(bytes[stream.size() - 1]) & ((1u << used) - 1));
    // The stored block's three header bits are zeros: the padding holds them when at
    // least three bits are free, else a zero byte does.
    if (used == 0 || used > 5) stream.append('\0');
    stream.append("\x00\x00\xff\xff", 4);
    return true;
}

// One libdeflate compressor a level for each thread that compresses.
libdeflate_compressor *compressorOf(int level)
{
    struct TCompressors {
        std::array<libdeflate_compressor *, 10> At{};
        ~TCompressors()
        {
            for (libdeflate_compressor *c : At)
                if (c) libdeflate_free_compressor(c);
        }
    };
    thread_local TCompressors compressors;
    libdeflate_compressor *&c = compressors.At[size_t(level)];
    if (!c) c = libdeflate_alloc_compressor(level);
    return c;
}

// A band's filtered rows deflated: libdeflate compresses at the level asked in a
// fraction of zlib's time; its whole-buffer streams always end final, so a band that
// others follow is opened again by endOpen.
QByteArray deflateRows(const uchar *filtered, size_t filteredSize, int level, bool last)
{
    if (libdeflate_compressor *c = compressorOf(level)) {
        QByteArray out(qsizetype(libdeflate_deflate_compress_bound(c, filteredSize)), Qt::Uninitialized);
        const size_t size = libdeflate_deflate_compress(c, filtered, filteredSize, out.data(), size_t(out.size()));
        if (size != 0) {
            out.truncate(qsizetype(size));
            if (last || endOpen(out)) return out;
        }
    }
    return zlibDeflate(filtered, filteredSize, level, last);
}

} // namespace

TEncodedBand DeflateBand(const QImage &band, TPixelKind kind, int zlibLevel, bool lastBand)
{
    TEncodedBand out;
    out.Width = band.width();
    out.Rows = band.height();
    out.Kind = kind;
    out.Level = std::clamp(zlibLevel, 0, 9);
    out.Last = lastBand;
    if (band.isNull() || band.width() <= 0 || band.height() <= 0) {
        out.Error = QStringLiteral("A band of the image has no pixels.");
        return out;
    }
    const TPixelRows rows(band, kind);
    if (rows.IsNull()) {
        out.Error = QStringLiteral("Not enough memory for a band of the image.");
        return out;
    }
    const qint64 rowBytes = PackedRowBytes(kind, rows.Width());
    std::vector<uchar> current(static_cast<size_t>(rowBytes)), prior(static_cast<size_t>(rowBytes));
    TRowFilter filter(rowBytes, kind == TPixelKind::Rgb24 ? 3 : 1);
    // Rows are filtered into pieces of about a mebibyte, each deflated as a stream
    // that the next continues: libdeflate takes whole buffers, and a piece, not the
    // band, is what a worker holds besides the band's image. Pieces always start at
    // the same rows, so the bytes still depend only on the pixels.
    const size_t filteredRow = size_t(rowBytes + 1);
    const int pieceRows = int(std::clamp<size_t>((size_t(1) << 20) / filteredRow, 1, size_t(rows.Height())));
    std::unique_ptr<uchar[]> piece(new (std::nothrow) uchar[size_t(pieceRows) * filteredRow]);
    if (!piece) {
        out.Error = QStringLiteral("Not enough memory to compress the image.");
        return out;
    }
    quint32 adler = 1;
    for (int y0 = 0; y0 < rows.Height(); y0 += pieceRows) {
        const int count = std::min(pieceRows, rows.Height() - y0);
        for (int i = 0; i < count; ++i) {
            const int y = y0 + i;
            rows.Pack(y, current.data());
            filter.Filter(current.data(), y == 0 ? nullptr : prior.data(), piece.get() + size_t(i) * filteredRow);
            std::swap(current, prior);
        }
        const size_t size = size_t(count) * filteredRow;
        // libdeflate's checksum uses the vector unit; zlib's goes a byte at a time.
        adler = libdeflate_adler32(adler, piece.get(), size);
        const QByteArray deflated = deflateRows(piece.get(), size, out.Level, lastBand && y0 + count == rows.Height());
        if (deflated.isEmpty()) {
            out.Error = QStringLiteral("The image could not be compressed.");
            return out;
        }
        out.Deflated += deflated;
    }
    out.Deflated.squeeze(); // bands wait in the writer's window: only their compressed size
    out.Adler = quint32(adler);
    out.FilteredBytes = qint64(rows.Height()) * (rowBytes + 1);
    return out;
}

QByteArray ZlibHeader(int zlibLevel)
{
    // The level is only recorded, as zlib itself records it: fastest, fast, default, best.
    const int level = std::clamp(zlibLevel, 0, 9);
    const int flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    const int cmf = 0x78; // deflate with a 32 KiB window
    int flg = flevel << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    QByteArray header(2, '\0');
    header[0] = char(cmf);
    header[1] = char(flg);
    return header;
}

quint32 CombineAdler(quint32 a, quint32 b, qint64 lengthB)
{
    return quint32(adler32_combine(a, b, z_off_t(lengthB)));
}

QByteArray ZlibTrailer(quint32 adler)
{
    QByteArray trailer(4, '\0');
    qToBigEndian<quint32>(adler, trailer.data());
    return trailer;
}

int PngZlibLevel(int pngLevel)
{
    switch (pngLevel) {
    case 0: return 1;
    case 2: return 9;
    default: return 6;
    }
}

QString BandProblem(const TEncodedBand &band, int width, int height, TPixelKind kind, qint64 &rowsDone)
{
    if (!band.Ok()) return band.Error;
    if (band.Kind != kind)
        return QStringLiteral("A band holds %1 pixels, the image %2.").arg(KindName(band.Kind), KindName(kind));
    if (const QString problem = BandRowsProblem(band.Width, band.Rows, width, height, rowsDone); !problem.isEmpty())
        return problem;
    const qint64 rows = rowsDone + band.Rows;
    if (band.Last != (rows == height))
        return band.Last ? MissingRowsProblem(rows, height)
                         : QStringLiteral("The band that ends the image was not made as its last.");
    rowsDone = rows;
    return {};
}

} // namespace wm
