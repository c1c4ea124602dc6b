#include "platform/pixel_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <QtEndian>

#include <cstring>

namespace wm {

qint64 PackedRowBytes(TPixelKind kind, qint64 width)
{
    switch (kind) {
    case TPixelKind::Rgb24: return width * 3;
    case TPixelKind::Gray8: return width;
    case TPixelKind::Mono1: return (width + 7) / 8;
    }
    return 0;
}

int ComponentsOf(TPixelKind kind) { return kind == TPixelKind::Rgb24 ? 3 : 1; }

int BitsPerComponentOf(TPixelKind kind) { return kind == TPixelKind::Mono1 ? 1 : 8; }

QString KindName(TPixelKind kind)
{
    switch (kind) {
    case TPixelKind::Rgb24: return QStringLiteral("RGB");
    case TPixelKind::Gray8: return QStringLiteral("grey");
    case TPixelKind::Mono1: return QStringLiteral("black and white");
    }
    return QString();
}

QString BandRowsProblem(int bandWidth, int bandRows, int width, int height, qint64 rowsDone)
{
    if (bandWidth != width) return QStringLiteral("A band is %1 pixels wide, the image %2.").arg(bandWidth).arg(width);
    if (bandRows <= 0) return QStringLiteral("A band of the image has no rows.");
    if (rowsDone + bandRows > height) return QStringLiteral("The bands hold more than the %1 rows of the image.").arg(height);
    return {};
}

QString MissingRowsProblem(qint64 rowsDone, int height)
{
    if (rowsDone == height) return {};
    return QStringLiteral("The image ends after %1 of its %2 rows.").arg(rowsDone).arg(height);
}

namespace {

bool IsBlackFirstMono(const QImage &image)
{
    return image.format() == QImage::Format_Mono && image.colorCount() == 2
           && (image.color(0) & 0xFFFFFFu) == 0 && (image.color(1) & 0xFFFFFFu) == 0xFFFFFFu;
}

} // namespace

TPixelRows::TPixelRows(const QImage &band, TPixelKind kind) : kind_(kind)
{
    if ((kind == TPixelKind::Gray8 && band.format() == QImage::Format_Grayscale8)
        || (kind == TPixelKind::Mono1 && IsBlackFirstMono(band))) {
        source_ = band;
        direct_ = true;
    } else if (band.format() == QImage::Format_RGB32) {
        source_ = band;
    } else {
        // The conversions of the whole-image forms (ToGray8, ThresholdToMono and true
        // colour) all start from RGB32, so the bytes come out the same.
        source_ = band.convertToFormat(QImage::Format_RGB32);
    }
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen bytes of four pixels shuffled into their twelve red, green and blue
// bytes at once, where the processor can. Each store writes four bytes past its
// twelve, which the next store overwrites, so the loop stops short of the row's end.
__attribute__((target("ssse3"))) int packRgb24Ssse3(const QRgb *src, uchar *out, int width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 8 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * x), _mm_shuffle_epi8(pixels, order));
    }
    return x;
}

bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// The pixels packed by the widest means at hand; the count done, a multiple of 4.
int packRgb24Wide(const QRgb *src, uchar *out, int width)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasSsse3())
        return packRgb24Ssse3(src, out, width);
#else
    (void)src;
    (void)out;
    (void)width;
#endif
    return 0;
}

} // namespace

void TPixelRows::Pack(int y, uchar *out) const
{
    const int width = source_.width();
    const uchar *line = source_.constScanLine(y);
    if (direct_) {
        const size_t bytes = size_t(PackedRowBytes(kind_, width));
        std::memcpy(out, line, bytes);
        // Bits past the last pixel are whatever the image held: cleared, so equal
        // pixels always give equal bytes.
        if (kind_ == TPixelKind::Mono1 && (width & 7) != 0) out[bytes - 1] &= uchar(0xFF00u >> (width & 7));
        return;
    }
    const QRgb *src = reinterpret_cast<const QRgb *>(line);
    switch (kind_) {
    case TPixelKind::Rgb24: {
        // Four pixels at a time as three words: every band's pixels pass here, and
        // byte by byte this was a tenth of compressing a page.
        int x = packRgb24Wide(src, out, width);
        for (; x + 4 <= width; x += 4) {
            const quint32 p0 = src[x], p1 = src[x + 1], p2 = src[x + 2], p3 = src[x + 3];
            const quint32 words[3] = {
                qToBigEndian(quint32(((p0 & 0xFFFFFFu) << 8) | ((p1 >> 16) & 0xFFu))),
                qToBigEndian(quint32(((p1 & 0xFFFFu) << 16) | ((p2 >> 8) & 0xFFFFu))),
                qToBigEndian(quint32(((p2 & 0xFFu) << 24) | (p3 & 0xFFFFFFu))),
            };
            std::memcpy(out + 3 * x, words, sizeof(words));
        }
        for (; x < width; ++x) {
            out[3 * x] = uchar(qRed(src[x]));
            out[3 * x + 1] = uchar(qGreen(src[x]));
            out[3 * x + 2] = uchar(qBlue(src[x]));
        }
        break;
    }
    case TPixelKind::Gray8:
        for (int x = 0; x < width; ++x) out[x] = uchar(GreyLevel(src[x]));
        break;
    case TPixelKind::Mono1:
        std::memset(out, 0, size_t(PackedRowBytes(kind_, width)));
        for (int x = 0; x < width; ++x) {
            if (GreyLevel(src[x]) >= 128) out[x >> 3] |= uchar(0x80u >> (x & 7));
        }
        break;
    }
}

QString BandTakingProblem(const QImage &band, const TPixelRows &rows, int width, int height, qint64 rowsDone)
{
    if (QString problem = BandRowsProblem(band.width(), band.height(), width, height, rowsDone); !problem.isEmpty())
        return problem;
    return rows.IsNull() ? QStringLiteral("Not enough memory for a band of the image.") : QString();
}

void TStoredRow::Reset(TPixelKind kind, bool monoAsGrey, int width)
{
    monoAsGrey_ = monoAsGrey && kind == TPixelKind::Mono1;
    width_ = width;
    row_.assign(size_t(PackedRowBytes(monoAsGrey_ ? TPixelKind::Gray8 : kind, width)), 0);
    packed_.assign(monoAsGrey_ ? size_t(PackedRowBytes(kind, width)) : 0, 0);
}

const uchar *TStoredRow::Pack(const TPixelRows &rows, int y)
{
    if (!monoAsGrey_) {
        rows.Pack(y, row_.data());
        return row_.data();
    }
    rows.Pack(y, packed_.data());
    for (int x = 0; x < width_; ++x) row_[size_t(x)] = (packed_[size_t(x >> 3)] & (0x80u >> (x & 7))) ? 255 : 0;
    return row_.data();
}

} // namespace wm
