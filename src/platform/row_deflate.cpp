#include "platform/row_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QtEndian>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

static_assert(sizeof(z_off_t) == 8, "bands of more than 2 GiB need a 64-bit zlib offset");

namespace wm {
namespace {

enum : uchar { kNone = 0, kSub = 1, kUp = 2 };

// A filtered byte's weight in the heuristic: its size taken as signed.
inline unsigned weight(uchar v) { return unsigned(std::abs(int(static_cast<signed char>(v)))); }

// The weights of a[i] - b[i] summed over n bytes (of a[i] alone when b is null),
// sixteen bytes at a time where the processor has the vector unit every x86-64 has.
// The sum wraps as an unsigned int does, whichever way it is taken.
unsigned weightSum(const uchar *a, const uchar *b, size_t n)
{
    size_t i = 0;
    std::uint64_t sum = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero;
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        if (b) v = _mm_sub_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i)));
        const __m128i negative = _mm_cmpgt_epi8(zero, v);
        const __m128i magnitude = _mm_sub_epi8(_mm_xor_si128(v, negative), negative);
        total = _mm_add_epi64(total, _mm_sad_epu8(magnitude, zero));
    }
    sum = std::uint64_t(_mm_cvtsi128_si64(total)) + std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
#endif
    for (; i < n; ++i) sum += weight(b ? uchar(a[i] - b[i]) : a[i]);
    return unsigned(sum);
}

// out[i] = a[i] - b[i] over n bytes; out may not overlap a or b.
void subtractBytes(const uchar *a, const uchar *b, uchar *out, size_t n)
{
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i))));
#endif
    for (; i < n; ++i) out[i] = uchar(a[i] - b[i]);
}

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
        // The sums first; only the chosen form is written. A sum that wraps on an
        // absurdly wide row only picks a poorer filter, never wrong bytes.
        const unsigned sumNone = weightSum(row, nullptr, rowBytes_);
        const unsigned sumSub = weightSum(row, nullptr, bpp_) + weightSum(row + bpp_, row, rowBytes_ - bpp_);
        int best = sumSub < sumNone ? kSub : kNone;
        if (prior) {
            const unsigned sumUp = weightSum(row, prior, rowBytes_);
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
            subtractBytes(row + bpp_, row, out + bpp_, rowBytes_ - bpp_);
            break;
        default:
            subtractBytes(row, prior, out, rowBytes_);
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
// Up to 57 bits wait in a word, so a code is looked up in one step; past the end
// the stream reads as zeros and Ok turns false once one of them is taken.
class TBitReader {
public:
    TBitReader(const uchar *data, size_t size) : data_(data), size_(size), bits_(size * 8) { fill(); }
    bool Ok() const { return ok_; }
    size_t Pos() const { return pos_; }
    // The next 32 bits without taking them.
    unsigned Peek() const { return unsigned(word_); }
    void Skip(int count)
    {
        word_ >>= count;
        held_ -= count;
        pos_ += size_t(count);
        if (pos_ > bits_) ok_ = false;
        if (held_ < 32) fill();
    }
    unsigned Bits(int count)
    {
        const unsigned value = unsigned(word_ & ((std::uint64_t(1) << count) - 1));
        Skip(count);
        return value;
    }
    // A stored block's length: on the next byte boundary.
    void SkipToByte() { seek((pos_ + 7) & ~size_t(7)); }
    void SkipBytes(size_t count) { seek(pos_ + count * 8); }

private:
    void fill()
    {
        while (held_ <= 56) {
            const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
            word_ |= byte << held_;
            ++next_;
            held_ += 8;
        }
    }
    void seek(size_t pos)
    {
        pos_ = pos;
        if (pos_ > bits_) ok_ = false;
        next_ = pos >> 3;
        word_ = 0;
        held_ = 0;
        fill();
        word_ >>= (pos & 7);
        held_ -= int(pos & 7);
    }

    const uchar *data_;
    size_t size_, bits_, pos_ = 0, next_ = 0;
    std::uint64_t word_ = 0;
    int held_ = 0;
    bool ok_ = true;
};

// A canonical Huffman code from code lengths, decoded by a table of every value of
// its longest code's bits: each entry holds the symbol and its length, or 0 where
// no code starts (an incomplete code's gaps).
class THuffman {
public:
    bool Build(const uchar *lengths, int n)
    {
        std::array<int, 16> count{};
        for (int s = 0; s < n; ++s) ++count[lengths[s] & 15];
        count[0] = 0;
        int left = 1, longest = 0;
        for (int len = 1; len < 16; ++len) {
            left = (left << 1) - count[size_t(len)];
            if (left < 0) return false; // more codes than the lengths leave room for
            if (count[size_t(len)] != 0) longest = len;
        }
        bits_ = std::max(longest, 1);
        table_.assign(size_t(1) << bits_, 0);
        std::array<int, 16> next{};
        for (int len = 1, code = 0; len < 16; ++len) {
            code = (code + count[size_t(len - 1)]) << 1;
            next[size_t(len)] = code;
        }
        for (int s = 0; s < n; ++s) {
            const int len = lengths[s] & 15;
            if (len == 0) continue;
            // Codes are sent from their first bit on, the reverse of how they count.
            unsigned code = unsigned(next[size_t(len)]++), reversed = 0;
            for (int i = 0; i < len; ++i, code >>= 1) reversed = (reversed << 1) | (code & 1);
            for (size_t at = reversed; at < table_.size(); at += size_t(1) << len)
                table_[at] = std::uint32_t(s) << 4 | std::uint32_t(len);
        }
        return true;
    }
    int Decode(TBitReader &in) const
    {
        const std::uint32_t entry = table_[in.Peek() & ((1u << bits_) - 1)];
        if ((entry & 15) == 0) return -1;
        in.Skip(int(entry & 15));
        return in.Ok() ? int(entry >> 4) : -1;
    }

private:
    int bits_ = 1;
    std::vector<std::uint32_t> table_;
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
            if (!lengths.Build(fixedLengths.data(), 288) || !distances.Build(fixedDistances.data(), 30)) return false;
            if (!walkCodes(in, lengths, distances)) return false;
        } else if (type == 2) {
            const int nLengths = int(in.Bits(5)) + 257, nDistances = int(in.Bits(5)) + 1, nCodes = int(in.Bits(4)) + 4;
            static constexpr std::array<int, 19> kOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            std::array<uchar, 19> codeLengths{};
            for (int i = 0; i < nCodes; ++i) codeLengths[size_t(kOrder[size_t(i)])] = uchar(in.Bits(3));
            THuffman code;
            if (!code.Build(codeLengths.data(), 19)) return false;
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
            if (!lengths.Build(all.data(), nLengths) || !distances.Build(all.data() + nLengths, nDistances))
                return false;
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
