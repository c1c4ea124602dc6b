#include "platform/row_deflate.h"

#include <zlib.h>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

static_assert(sizeof(z_off_t) == 8, "bands of more than 2 GiB need a 64-bit zlib offset");

namespace wm {
namespace {

enum : uchar { kNone = 0, kSub = 1, kUp = 2 };

// A filtered byte's weight in the heuristic: its size taken as signed.
inline unsigned weight(uchar v) { return v < 128 ? v : 256u - v; }

// The filtered forms of a row (each a filter byte and the row), and the one with the
// smallest sum of the bytes taken as signed, the heuristic PNG encoders use. Only None,
// Sub and Up are tried: on line art Average and Paeth seldom win and cost the most, and
// a row like the one above, which most rows of a log are, is all zeros under Up.
class TRowFilter {
public:
    TRowFilter(qint64 rowBytes, int bytesPerPixel)
        : rowBytes_(size_t(rowBytes)), bpp_(std::min(size_t(bytesPerPixel), size_t(rowBytes)))
    {
        for (auto &f : filtered_) f.resize(rowBytes_ + 1);
        for (size_t k = 0; k < filtered_.size(); ++k) filtered_[k][0] = uchar(k);
    }

    // prior is null for a band's first row, which then takes None or Sub only.
    const std::vector<uchar> &Filter(const uchar *row, const uchar *prior)
    {
        if (prior && std::memcmp(row, prior, rowBytes_) == 0) {
            std::memset(filtered_[kUp].data() + 1, 0, rowBytes_);
            return filtered_[kUp];
        }
        // The sums first, in one pass; only the chosen form is written.
        quint64 sumNone = 0, sumSub = 0, sumUp = 0;
        for (size_t i = 0; i < bpp_; ++i) {
            sumNone += weight(row[i]);
            sumSub += weight(row[i]);
        }
        for (size_t i = bpp_; i < rowBytes_; ++i) {
            sumNone += weight(row[i]);
            sumSub += weight(uchar(row[i] - row[i - bpp_]));
        }
        int best = sumSub < sumNone ? kSub : kNone;
        if (prior) {
            for (size_t i = 0; i < rowBytes_; ++i)
                sumUp += weight(uchar(row[i] - prior[i]));
            if (sumUp < std::min(sumNone, sumSub)) best = kUp;
        }
        uchar *out = filtered_[size_t(best)].data() + 1;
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
        return filtered_[size_t(best)];
    }

private:
    size_t rowBytes_, bpp_;
    std::array<std::vector<uchar>, 3> filtered_;
};

// Raw deflate into a growing byte array.
class TDeflater {
public:
    explicit TDeflater(int level)
    {
        ok_ = deflateInit2(&z_, std::clamp(level, 0, 9), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~TDeflater()
    {
        if (ok_) deflateEnd(&z_);
    }
    TDeflater(const TDeflater &) = delete;
    TDeflater &operator=(const TDeflater &) = delete;

    bool Ok() const { return ok_; }

    bool Add(const uchar *data, size_t size, int flush)
    {
        z_.next_in = const_cast<Bytef *>(data);
        z_.avail_in = uInt(size);
        for (;;) {
            z_.next_out = buffer_.data();
            z_.avail_out = uInt(buffer_.size());
            const int result = deflate(&z_, flush);
            if (result == Z_STREAM_ERROR) return ok_ = false;
            out_.append(reinterpret_cast<const char *>(buffer_.data()), qsizetype(buffer_.size() - z_.avail_out));
            // Done once the input is taken and zlib had room to spare for what it flushed.
            if (z_.avail_in == 0 && z_.avail_out != 0) return true;
        }
    }

    QByteArray Take() { return std::move(out_); }

private:
    z_stream z_{};
    bool ok_ = false;
    std::array<uchar, 1 << 16> buffer_{};
    QByteArray out_;
};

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
    TDeflater deflater(out.Level);
    if (!deflater.Ok()) {
        out.Error = QStringLiteral("Not enough memory to compress the image.");
        return out;
    }
    uLong adler = adler32(0, nullptr, 0);
    for (int y = 0; y < rows.Height(); ++y) {
        rows.Pack(y, current.data());
        const std::vector<uchar> &filtered = filter.Filter(current.data(), y == 0 ? nullptr : prior.data());
        adler = adler32_z(adler, filtered.data(), filtered.size());
        if (!deflater.Add(filtered.data(), filtered.size(), Z_NO_FLUSH)) {
            out.Error = QStringLiteral("The image could not be compressed.");
            return out;
        }
        std::swap(current, prior);
    }
    if (!deflater.Add(nullptr, 0, lastBand ? Z_FINISH : Z_SYNC_FLUSH)) {
        out.Error = QStringLiteral("The image could not be compressed.");
        return out;
    }
    out.Deflated = deflater.Take();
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
