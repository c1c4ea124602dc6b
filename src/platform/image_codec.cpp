/*
 * Turns encoded image bytes into QImage pixels and back through FreeImage, with its own PCX
 * writer, and reduces, resizes and brightens pixels on the way. Decoding runs from checks on the
 * raw bytes, through a load of the header alone where the format allows it, to the full load and
 * the copy into a QImage. Encoding first brings the pixels to the form their format needs, then
 * builds a FreeImage bitmap, adapts it to the codec and saves it to memory. Entry points that use
 * FreeImage call EnsureLibrary first, and a per-thread string carries the library's last message
 * to the error text.
 */
#include "platform/image_codec.h"

#include "platform/file_saver.h"
#include "platform/jpeg_markers.h"
#include "platform/pixel_rows.h"

#include <FreeImage.h>

#include <QHash>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

// The copies between FreeImage and QImage rely on both keeping 32-bit pixels as
// B, G, R, A bytes in memory.
static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2 && FI_RGBA_ALPHA == 3,
              "FreeImage must use the BGRA byte order");
// A QRgb is the number 0xAARRGGBB, so its bytes lie as B, G, R, A only on a little-endian machine.
// The memcpy calls on 32-bit rows would swap channels on any other.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel copies assume a little-endian machine");

namespace wm {
namespace {

// ---------------------------------------------------------------------------
// FreeImage set-up and its error messages

thread_local QString g_lastLibraryMessage;

// FreeImage calls this while a load or save runs. A later message replaces an earlier one, and the
// text is kept per thread, so two threads decoding at once do not read each other's errors.
void OnLibraryMessage(FREE_IMAGE_FORMAT, const char *message)
{
    g_lastLibraryMessage = QString::fromUtf8(message ? message : "");
}

// Runs before other FreeImage work, from whichever thread comes first; call_once makes the others
// wait until the set-up is done.
void EnsureLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The shared library initialises itself when loaded; the call only adds a
        // reference, so calling it once more is harmless.
        FreeImage_Initialise(FALSE);
        // The handler is registered for the whole process, while what it stores is separate for
        // each thread.
        FreeImage_SetOutputMessage(OnLibraryMessage);
    });
}

// Lets a unique_ptr own a FreeImage bitmap, so that the early returns in decoding and encoding
// release it.
struct DibDeleter {
    void operator()(FIBITMAP *dib) const { if (dib) FreeImage_Unload(dib); }
};
using DibPtr = std::unique_ptr<FIBITMAP, DibDeleter>;

// Closes a FreeImage memory stream. For a stream opened over existing bytes this leaves the bytes
// alone, so their owner has to outlive the stream.
struct MemoryDeleter {
    void operator()(FIMEMORY *memory) const { if (memory) FreeImage_CloseMemory(memory); }
};
using MemoryPtr = std::unique_ptr<FIMEMORY, MemoryDeleter>;

// The name put into error texts; a value outside the enumeration gives an empty text.
QString CodecName(TImageCodec codec)
{
    switch (codec) {
    case TImageCodec::Bmp: return QStringLiteral("BMP");
    case TImageCodec::Jpeg: return QStringLiteral("JPEG");
    case TImageCodec::Png: return QStringLiteral("PNG");
    case TImageCodec::Tiff: return QStringLiteral("TIFF");
    case TImageCodec::Tga: return QStringLiteral("TGA");
    case TImageCodec::Pcx: return QStringLiteral("PCX");
    }
    return QString();
}

// The library's number for a codec. DecodeImage compares it with the format found in the data, and
// EncodeImage saves with it.
FREE_IMAGE_FORMAT LibraryFormat(TImageCodec codec)
{
    switch (codec) {
    case TImageCodec::Bmp: return FIF_BMP;
    case TImageCodec::Jpeg: return FIF_JPEG;
    case TImageCodec::Png: return FIF_PNG;
    case TImageCodec::Tiff: return FIF_TIFF;
    case TImageCodec::Tga: return FIF_TARGA;
    case TImageCodec::Pcx: return FIF_PCX;
    }
    return FIF_UNKNOWN;
}

// Prefers what the library said over the general text. It is only meaningful when
// g_lastLibraryMessage was cleared just before the call that failed, otherwise it may hold the
// message of an earlier image.
QString LibraryError(const QString &fallback)
{
    return g_lastLibraryMessage.isEmpty() ? fallback : g_lastLibraryMessage;
}

// The sides are tested before they are multiplied: with both at most 1,048,576 the product is at
// most 2^40 and cannot overflow.
bool SizeAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= (1 << 20) && height <= (1 << 20)
           && width * height <= MaxImagePixels;
}

// The pixels at the library's depth and at ours (palette images one byte a
// pixel, everything deeper four or more) both stay within the memory limit.
bool MemoryAllowed(qint64 width, qint64 height, unsigned bitsPerPixel)
{
    // Depths are rounded up to what is really held: 4 bits count as 8 (1 byte a pixel), 24 bits as
    // 32 (4 bytes), while 48 bits stay 48 (6 bytes). SizeAllowed comes first in the next line, so
    // the product there is of limited numbers.
    const qint64 bits = bitsPerPixel <= 8 ? 8 : std::max<qint64>(bitsPerPixel, 32);
    return SizeAllowed(width, height) && width * height * (bits / 8) <= MaxImageBytes;
}

// ---------------------------------------------------------------------------
// Palettes and colour reduction

bool IsGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); }

// The fixed colours for 16-colour pictures with too many colours to be kept exactly. A position in
// this list is the pixel value stored in the image.
const QList<QRgb> &Vga16Palette()
{
    static const QList<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return palette;
}

// A 6 x 6 x 6 colour cube followed by 40 greys between its steps.
const QList<QRgb> &Fixed256Palette()
{
    // The cube entry for steps r, g, b sits at r * 36 + g * 6 + b, which fills 0 to 215.
    // NearestInFixed256 computes positions from this order instead of searching, so the loops and
    // that formula must change together.
    static const QList<QRgb> palette = [] {
        QList<QRgb> p;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) p.append(qRgb(r * 51, g * 51, b * 51));
        // Grey i lands at position 215 + i, so the 40 greys end at 255. Black and white are
        // already in the cube, and the greys run between them: i = 1 gives (255 + 20) / 41 = 6 and
        // i = 40 gives 10220 / 41 = 249.
        for (int i = 1; i <= 40; ++i) {
            const int v = (i * 255 + 20) / 41;
            p.append(qRgb(v, v, v));
        }
        return p;
    }();
    return palette;
}

// Rounds to the nearest whole level by adding a half before cutting off, so 99.5 gives 100.
// Diffused errors can push a value below 0 or above 255, and such values stop at the ends.
int Clamp255(float v) { return v < 0.f ? 0 : v > 255.f ? 255 : int(v + 0.5f); }

// The squared distance between two colours, alpha ignored. The root is not needed for comparing,
// and the largest value, 3 * 255 * 255 = 195075, fits an int easily.
int Distance2(int r, int g, int b, QRgb c)
{
    const int dr = r - qRed(c), dg = g - qGreen(c), db = b - qBlue(c);
    return dr * dr + dg * dg + db * db;
}

// Looks at the whole list; of equally near colours the first wins. An empty palette would give 0,
// which the caller could not use as a position, so the palette must have entries.
int NearestInPalette(const QList<QRgb> &palette, int r, int g, int b)
{
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const int d = Distance2(r, g, b, palette[i]);
        if (d < bestDistance) { bestDistance = d; best = i; }
    }
    return best;
}

// Gets the nearest entry from a few candidates instead of 256: one colour of the cube and up to
// three greys. This runs for each pixel, which is why the full search is avoided.
int NearestInFixed256(int r, int g, int b)
{
    // Rounds a level to the nearest of the steps 0, 51, ... 255: 25 gives 50 / 51 = 0, 26 gives 51
    // / 51 = 1, and 255 gives 280 / 51 = 5.
    const auto step = [](int v) { return (v + 25) / 51; };
    const int cube = step(r) * 36 + step(g) * 6 + step(b);
    const QList<QRgb> &palette = Fixed256Palette();
    int best = cube, bestDistance = Distance2(r, g, b, palette[cube]);
    // Estimates which grey is nearest to the colour's level. For a level of 100 it is (4100 + 127)
    // / 255 = 16, and entry 231 of the palette is indeed the grey 100, while the cube offers only
    // 102. The clamp keeps pure black and white, which have no entry among the greys, inside 1 to
    // 40.
    const int grey = std::clamp((GreyLevel(r, g, b) * 41 + 127) / 255, 1, 40);
    // The neighbours on both sides are tried too, because the estimate is rounded. A grey replaces
    // the cube colour only when it is strictly nearer.
    for (int i = std::max(1, grey - 1); i <= std::min(40, grey + 1); ++i) {
        const int d = Distance2(r, g, b, palette[215 + i]);
        if (d < bestDistance) { bestDistance = d; best = 215 + i; }
    }
    return best;
}

// Floyd-Steinberg error diffusion of an RGB32 image onto a palette; Nearest gives the
// palette index for a colour. Grey palettes diffuse the luminance only.
template <typename Nearest>
QImage DiffuseToPalette(const QImage &rgb, const QList<QRgb> &palette, bool grey, Nearest nearest)
{
    // The palette must have at most 256 entries, and nearest must return a valid position in it,
    // since the result is stored in one byte and used to look the colour up without a check.
    const int w = rgb.width(), h = rgb.height();
    QImage out(w, h, QImage::Format_Indexed8);
    if (out.isNull()) return out;
    out.setColorTable(palette);
    const int channels = grey ? 1 : 3;
    // Each row of errors has a spare cell at both ends: pixel x uses cell x + 1. Errors pushed
    // left of the first pixel or right of the last land in the spare cells, so the inner loop
    // needs no edge tests.
    std::vector<float> current(size_t(w + 2) * channels, 0.f), next(size_t(w + 2) * channels, 0.f);
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        // After the swap at the end of a row this buffer still holds errors already used; they
        // must be cleared before new ones are added.
        std::fill(next.begin(), next.end(), 0.f);
        for (int x = 0; x < w; ++x) {
            float want[3];
            if (grey) {
                want[0] = GreyLevel(qRed(src[x]), qGreen(src[x]), qBlue(src[x])) + current[size_t(x + 1)];
            } else {
                want[0] = qRed(src[x]) + current[size_t(x + 1) * 3];
                want[1] = qGreen(src[x]) + current[size_t(x + 1) * 3 + 1];
                want[2] = qBlue(src[x]) + current[size_t(x + 1) * 3 + 2];
            }
            // Only the colour used for the search is clamped. The error further down is taken from
            // the unclamped value, so what the clamp cuts off is still passed on to the
            // neighbours.
            const int r = Clamp255(want[0]);
            const int g = grey ? r : Clamp255(want[1]);
            const int b = grey ? r : Clamp255(want[2]);
            const int index = nearest(r, g, b);
            dst[x] = uchar(index);
            const QRgb got = palette[index];
            const int gotValues[3] = {qRed(got), qGreen(got), qBlue(got)};
            // The error is split 7, 3, 5 and 1 sixteenths over the right, lower left, lower and
            // lower right pixels. In black and white, a level of 100 becomes 0 and passes 43.75 to
            // the right; a neighbour of 100 then wants 143.75, becomes white and passes on a share
            // of -111.25. In grey mode the palette's red value stands for its level.
            for (int c = 0; c < channels; ++c) {
                const float error = want[c] - float(gotValues[c]);
                current[size_t(x + 2) * channels + c] += error * 7.f / 16.f;
                next[size_t(x) * channels + c] += error * 3.f / 16.f;
                next[size_t(x + 1) * channels + c] += error * 5.f / 16.f;
                next[size_t(x + 2) * channels + c] += error * 1.f / 16.f;
            }
        }
        // The errors collected for the row below become the current ones; swapping avoids a copy.
        std::swap(current, next);
    }
    return out;
}

// The distinct colours of an RGB32 image, or an empty list when there are more than limit.
QList<QRgb> DistinctColours(const QImage &rgb, int limit, bool greyOnly)
{
    // Serves as a set; the numbers stored with the colours are not read.
    QHash<QRgb, int> seen;
    QList<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The top byte of an RGB32 pixel carries no colour. Setting it keeps one colour from
            // counting twice, and makes the keys match those in MapExactly.
            const QRgb c = line[x] | 0xFF000000u;
            if (seen.contains(c)) continue;
            // Gives up at the first new colour beyond the limit, so a photograph usually costs
            // only a small part of a scan. With greyOnly a single coloured pixel ends it too, and
            // both cases look the same to the caller.
            if (colours.size() >= limit || (greyOnly && !IsGrey(c))) return {};
            seen.insert(c, int(colours.size()));
            colours.append(c);
        }
    }
    // The table runs from dark to light. Different colours of equal grey level may come in either
    // order, as std::sort does not keep the order of equals.
    std::sort(colours.begin(), colours.end(), [](QRgb a, QRgb b) {
        return GreyLevel(qRed(a), qGreen(a), qBlue(a)) < GreyLevel(qRed(b), qGreen(b), qBlue(b));
    });
    return colours;
}

// Gives each pixel the position of its own colour, with no loss and no dithering. The list must be
// the one DistinctColours made from the same picture: a colour it lacks would silently become
// entry 0, and more than 256 entries would not fit a byte.
QImage MapExactly(const QImage &rgb, const QList<QRgb> &colours)
{
    QHash<QRgb, int> index;
    for (int i = 0; i < colours.size(); ++i) index.insert(colours[i], i);
    QImage out(rgb.width(), rgb.height(), QImage::Format_Indexed8);
    if (out.isNull()) return out;
    out.setColorTable(colours);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) dst[x] = uchar(index.value(src[x] | 0xFF000000u));
    }
    return out;
}

// Black and white pixels from a two-entry black and white Indexed8 image.
QImage IndexedToMono(const QImage &indexed)
{
    // The result has black as 0 and white as 1 whatever order the source table has, because the
    // pixel's colour is tested and not its index.
    QImage out(indexed.width(), indexed.height(), QImage::Format_Mono);
    if (out.isNull()) return out;
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const QList<QRgb> table = indexed.colorTable();
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *src = indexed.constScanLine(y);
        uchar *dst = out.scanLine(y);
        // The loop only sets bits for white pixels, so the row must start as black.
        std::memset(dst, 0, size_t(out.bytesPerLine()));
        for (int x = 0; x < indexed.width(); ++x) {
            // An index past the end of the table counts as black.
            const bool white = src[x] < table.size() && qRed(table[src[x]]) >= 128;
            // The leftmost pixel is the highest bit: x = 10 goes to byte 1, bit 0x80 >> 2 = 0x20.
            if (white) dst[x >> 3] |= uchar(0x80u >> (x & 7));
        }
    }
    return out;
}

// Tells EncodeImage whether the pixels can go to ToDib as they are or must pass through
// ConvertPixels first. It accepts just the layouts whose rows ToDib copies or packs directly.
bool HasFormOf(const QImage &pixels, TImageFormat format)
{
    switch (format) {
    case TImageFormat::ifBlackWhite:
        // Format_MonoLSB is not accepted, since its bits run the other way and ToDib copies mono
        // rows byte for byte.
        return pixels.format() == QImage::Format_Mono && pixels.colorCount() == 2;
    case TImageFormat::ifGray16:
    case TImageFormat::ifColor16:
        // ToDib stores four bits a pixel here, so a larger table would lose the upper half of the
        // index. Whether the entries are really grey is not tested.
        return pixels.format() == QImage::Format_Indexed8 && pixels.colorCount() > 0
               && pixels.colorCount() <= 16;
    case TImageFormat::ifGray256:
        return pixels.format() == QImage::Format_Grayscale8
               || (pixels.format() == QImage::Format_Indexed8 && pixels.colorCount() > 0);
    case TImageFormat::ifColor256:
        return pixels.format() == QImage::Format_Indexed8 && pixels.colorCount() > 0;
    case TImageFormat::ifTrueColor:
        return pixels.format() == QImage::Format_RGB32 || pixels.format() == QImage::Format_ARGB32;
    }
    return false;
}

// ---------------------------------------------------------------------------
// FreeImage bitmaps to and from QImage

QImage FromDib(FIBITMAP *input, TImageFormat &format, QString &error)
{
    // Owns any converted copy that replaces the input, while dib points at whichever bitmap is
    // current. The input itself stays the caller's and is not released here.
    DibPtr converted;
    FIBITMAP *dib = input;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    if (type != FIT_BITMAP) {
        // Sample types deeper than 8 bits are brought down to ordinary bitmaps: those with alpha
        // ask for 32 bits, those without for 24, and the remaining types are scaled linearly to 8
        // bits.
        if (type == FIT_RGBA16 || type == FIT_RGBAF) converted.reset(FreeImage_ConvertTo32Bits(dib));
        else if (type == FIT_RGB16 || type == FIT_RGBF) converted.reset(FreeImage_ConvertTo24Bits(dib));
        else converted.reset(FreeImage_ConvertToStandardType(dib, TRUE));
        if (!converted) { error = QStringLiteral("The image has a pixel type that cannot be shown."); return {}; }
        dib = converted.get();
    }
    unsigned bpp = FreeImage_GetBPP(dib);
    // Depths of 1, 4, 8 and 32 bits are read directly below. A 24-bit image goes to 32 in one
    // step, and others, such as 16 bits, go to 24 and then to 32.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 32) {
        DibPtr wide(bpp == 24 ? FreeImage_ConvertTo32Bits(dib) : FreeImage_ConvertTo24Bits(dib));
        if (wide && bpp != 24) wide.reset(FreeImage_ConvertTo32Bits(wide.get()));
        if (!wide) { error = QStringLiteral("The image has a colour depth that cannot be shown."); return {}; }
        // Must come after the conversions: dib may point at the bitmap converted already owns, and
        // this assignment releases it.
        converted = std::move(wide);
        dib = converted.get();
        bpp = 32;
    }
    const qint64 w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    // Besides the limit itself, this makes the narrowing to int below lossless.
    if (!SizeAllowed(w, h)) {
        error = QStringLiteral("The image size of %1x%2 pixels is not supported.").arg(w).arg(h);
        return {};
    }
    const int width = int(w), height = int(h);
    QImage out;
    if (bpp == 32) {
        const bool alpha = FreeImage_IsTransparent(dib);
        out = QImage(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (out.isNull()) { error = QStringLiteral("Not enough memory for the image."); return {}; }
        for (int y = 0; y < height; ++y) {
            // FreeImage keeps the bottom row first and QImage the top row, so row 0 of the result
            // comes from row height - 1.
            const BYTE *src = FreeImage_GetScanLine(dib, height - 1 - y);
            QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            std::memcpy(dst, src, size_t(width) * 4);
            // Without transparency the fourth byte may hold anything, while Format_RGB32 expects
            // 0xFF there.
            if (!alpha) for (int x = 0; x < width; ++x) dst[x] |= 0xFF000000u;
        }
        format = TImageFormat::ifTrueColor;
    } else {
        // The number of colours comes from the bitmap and is held to what the depth can address,
        // for instance 16 at 4 bits.
        const unsigned used = std::min(FreeImage_GetColorsUsed(dib), 1u << bpp);
        const RGBQUAD *palette = FreeImage_GetPalette(dib);
        const BYTE *transparency = FreeImage_IsTransparent(dib) ? FreeImage_GetTransparencyTable(dib) : nullptr;
        const unsigned transparent = transparency ? FreeImage_GetTransparencyCount(dib) : 0;
        QList<QRgb> table;
        for (unsigned i = 0; palette && i < used; ++i) {
            // The transparency table may be shorter than the palette; entries past its end are
            // opaque.
            const int a = i < transparent ? transparency[i] : 255;
            table.append(qRgba(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue, a));
        }
        // Without a palette the indices are taken as grey levels spread over the full range: at 4
        // bits index i becomes i * 17, at 1 bit the two levels are 0 and 255.
        if (table.isEmpty()) {
            for (unsigned i = 0; i < (1u << bpp); ++i) {
                const int v = int(i * 255 / ((1u << bpp) - 1));
                table.append(qRgb(v, v, v));
            }
        }
        // Judged before missing entries are filled in below. The fill is black, which is grey too,
        // so the answer stays true.
        const bool grey = std::all_of(table.begin(), table.end(), IsGrey);
        out = QImage(width, height, QImage::Format_Indexed8);
        if (out.isNull()) { error = QStringLiteral("Not enough memory for the image."); return {}; }
        // The highest index met in the pixels, found while copying so that the table can be
        // extended to cover it without a second pass.
        int highest = 0;
        for (int y = 0; y < height; ++y) {
            const BYTE *src = FreeImage_GetScanLine(dib, height - 1 - y);
            uchar *dst = out.scanLine(y);
            for (int x = 0; x < width; ++x) {
                int v = 0;
                // Unpacks to one byte a pixel. At 4 bits even pixels are the high half of a byte;
                // at 1 bit pixel 0 is the highest bit, so x = 10 reads bit 5 of byte 1.
                if (bpp == 8) v = src[x];
                else if (bpp == 4) v = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
                else v = (src[x >> 3] >> (7 - (x & 7))) & 1;
                dst[x] = uchar(v);
                highest = std::max(highest, v);
            }
        }
        // A damaged file may use indices its palette does not have: they show black
        // rather than reading past the table.
        while (table.size() <= highest) table.append(qRgb(0, 0, 0));
        out.setColorTable(table);
        // A 1-bit image is labelled black and white whatever its two colours are. Only one with
        // two grey entries and no transparency is repacked as Format_Mono; any other keeps its
        // colours as Indexed8. When memory for the repacked copy is lacking, the indexed pixels
        // are used instead.
        if (bpp == 1) {
            format = TImageFormat::ifBlackWhite;
            const bool blackWhite = table.size() == 2 && grey;
            if (blackWhite && transparent == 0) {
                QImage mono = IndexedToMono(out);
                if (!mono.isNull()) out = mono;
            }
        } else if (bpp == 4) {
            format = grey ? TImageFormat::ifGray16 : TImageFormat::ifColor16;
        } else {
            format = grey ? TImageFormat::ifGray256 : TImageFormat::ifColor256;
        }
    }
    // A resolution of 0 or of 4,000,000 and more dots a metre is taken as absent or senseless, and
    // the QImage keeps its default.
    const unsigned dpmx = FreeImage_GetDotsPerMeterX(dib), dpmy = FreeImage_GetDotsPerMeterY(dib);
    if (dpmx > 0 && dpmx < 4000000) out.setDotsPerMeterX(int(dpmx));
    if (dpmy > 0 && dpmy < 4000000) out.setDotsPerMeterY(int(dpmy));
    return out;
}

// A FreeImage bitmap from pixels that already have the form of their format.
DibPtr ToDib(const QImage &pixels, TImageFormat format, bool keepAlpha)
{
    // Expects pixels for which HasFormOf is true or which ConvertPixels made: the rows are cast
    // and copied by format alone, so another layout would be misread. A null result means the
    // bitmap could not be allocated.
    const int width = pixels.width(), height = pixels.height();
    int bpp = 24;
    switch (format) {
    case TImageFormat::ifBlackWhite: bpp = 1; break;
    case TImageFormat::ifGray16:
    case TImageFormat::ifColor16: bpp = 4; break;
    case TImageFormat::ifGray256:
    case TImageFormat::ifColor256: bpp = 8; break;
    // A fourth channel is written only when the codec can keep it and the pixels have one;
    // otherwise alpha is left out.
    case TImageFormat::ifTrueColor: bpp = keepAlpha && pixels.hasAlphaChannel() ? 32 : 24; break;
    }
    DibPtr dib(FreeImage_Allocate(width, height, bpp));
    if (!dib) return dib;
    if (bpp <= 8) {
        RGBQUAD *palette = FreeImage_GetPalette(dib.get());
        // Grey pixels carry their level as the index: a linear ramp makes the file
        // a true grey image rather than one with a palette.
        QList<QRgb> table = pixels.colorTable();
        // Grayscale8 pixels have no colour table of their own, so the ramp is built here.
        if (pixels.format() == QImage::Format_Grayscale8) {
            table.clear();
            for (int i = 0; i < 256; ++i) table.append(qRgb(i, i, i));
        }
        // One entry for each index the depth allows; those beyond the picture's table become
        // opaque black.
        std::vector<BYTE> alpha(size_t(1) << bpp, 255);
        bool anyClear = false;
        for (int i = 0; i < (1 << bpp); ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            palette[i].rgbRed = BYTE(qRed(c));
            palette[i].rgbGreen = BYTE(qGreen(c));
            palette[i].rgbBlue = BYTE(qBlue(c));
            palette[i].rgbReserved = 0;
            alpha[size_t(i)] = BYTE(qAlpha(c));
            anyClear = anyClear || qAlpha(c) != 255;
        }
        // The table is attached only when some entry is not opaque, so a plain palette image does
        // not turn into a transparent one.
        if (anyClear && keepAlpha) FreeImage_SetTransparencyTable(dib.get(), alpha.data(), 1 << bpp);
    }
    for (int y = 0; y < height; ++y) {
        BYTE *dst = FreeImage_GetScanLine(dib.get(), height - 1 - y);
        const uchar *src = pixels.constScanLine(y);
        switch (bpp) {
        case 1:
            // Both sides put the leftmost pixel in the highest bit, so the rows match byte for
            // byte. A width of 10 takes 17 / 8 = 2 bytes.
            std::memcpy(dst, src, size_t(width + 7) / 8);
            break;
        case 4:
            // Two pixels share a byte and are merged with OR, so the row is cleared first. Five
            // pixels take 3 bytes, the even ones in the high halves.
            std::memset(dst, 0, size_t(width + 1) / 2);
            for (int x = 0; x < width; ++x)
                dst[x >> 1] |= BYTE((src[x] & 0x0F) << ((x & 1) ? 0 : 4));
            break;
        case 8:
            std::memcpy(dst, src, size_t(width));
            break;
        case 24: {
            // A source pixel has four bytes and a target pixel three, so the channels are placed
            // one by one and alpha is dropped.
            const QRgb *line = reinterpret_cast<const QRgb *>(src);
            for (int x = 0; x < width; ++x) {
                dst[x * 3 + FI_RGBA_BLUE] = BYTE(qBlue(line[x]));
                dst[x * 3 + FI_RGBA_GREEN] = BYTE(qGreen(line[x]));
                dst[x * 3 + FI_RGBA_RED] = BYTE(qRed(line[x]));
            }
            break;
        }
        default:
            // Only 32 bits are left here, where the layouts are the same.
            std::memcpy(dst, src, size_t(width) * 4);
            break;
        }
    }
    const int dpmx = pixels.dotsPerMeterX(), dpmy = pixels.dotsPerMeterY();
    if (dpmx > 0) FreeImage_SetDotsPerMeterX(dib.get(), unsigned(dpmx));
    if (dpmy > 0) FreeImage_SetDotsPerMeterY(dib.get(), unsigned(dpmy));
    return dib;
}

// Replaces the bitmap by a converted copy; false when the conversion failed.
bool Replace(DibPtr &dib, FIBITMAP *converted)
{
    if (!converted) return false;
    // The copy was made from the old bitmap before this call, so the old one can be released now.
    // After a failed conversion the old bitmap stays in place and is still owned.
    dib.reset(converted);
    return true;
}

bool ToGreyscale8(DibPtr &dib)
{
    // An 8-bit image whose palette is already a ramp from black to white is used as it is. An
    // 8-bit image with another palette needs converting, because its indices are not levels.
    if (FreeImage_GetBPP(dib.get()) == 8 && FreeImage_GetColorType(dib.get()) == FIC_MINISBLACK) return true;
    return Replace(dib, FreeImage_ConvertToGreyscale(dib.get()));
}

// JPEG, in a file or inside a TIFF, holds only 8-bit grey or 24-bit colour.
bool ForJpeg(DibPtr &dib, TImageFormat format)
{
    // Chosen by the picture's format and not by the bitmap's depth alone: an 8-bit image may be
    // grey or coloured, and a coloured one must go to 24 bits to keep its colours.
    switch (format) {
    case TImageFormat::ifBlackWhite:
    case TImageFormat::ifGray16:
    case TImageFormat::ifGray256: return ToGreyscale8(dib);
    default: return FreeImage_GetBPP(dib.get()) == 24 || Replace(dib, FreeImage_ConvertTo24Bits(dib.get()));
    }
}

// Both Group 3 kinds give the same library flag. A value without one gives -1, which EncodeImage
// takes as a refusal.
int TiffFlags(TTiffCompression compression)
{
    switch (compression) {
    case TTiffCompression::tcNone: return TIFF_NONE;
    case TTiffCompression::tcPackbits: return TIFF_PACKBITS;
    case TTiffCompression::tcGroup3_1d:
    case TTiffCompression::tcGroup3_2d: return TIFF_CCITTFAX3;
    case TTiffCompression::tcGroup4: return TIFF_CCITTFAX4;
    case TTiffCompression::tcZLib: return TIFF_ADOBE_DEFLATE;
    case TTiffCompression::tcJPEG: return TIFF_JPEG;
    case TTiffCompression::tcLZW: return TIFF_LZW;
    case TTiffCompression::tcNotSupported: break;
    }
    return -1;
}

// The most that run-length data of this many bytes can give, when a packet of
// packetBytes gives at most packetMost.
qint64 MostExpanded(qint64 present, qint64 packetBytes, qint64 packetMost)
{
    // Rounds up, so an incomplete last packet counts as a whole one and good data is not refused:
    // 5 bytes in packets of 2 giving 255 make 3 * 255 = 765. A negative amount counts as none and
    // gives 0.
    return (std::max<qint64>(present, 0) + packetBytes - 1) / packetBytes * packetMost;
}

// A BMP whose uncompressed pixel rows would run past the end of the data is cut short;
// the library would read it anyway and fill the missing rows with whatever it finds.
// Run-length data (a packet of two bytes gives at most 255 pixels) that cannot
// hold the pixels its header claims is damaged: the library would take the memory
// of the whole picture for it first.
bool BmpComplete(const QByteArray &bytes)
{
    // The 14 bytes of the file header and the 12 of the shortest information header, which covers
    // every read made for that kind.
    if (bytes.size() < 26) return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 offset = qFromLittleEndian<quint32>(data + 10);
    const qint64 headerSize = qFromLittleEndian<quint32>(data + 14);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    // The short header holds its sizes as unsigned 16-bit numbers, the longer ones as signed
    // 32-bit numbers.
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(data + 18);
        height = qFromLittleEndian<quint16>(data + 20);
        bits = qFromLittleEndian<quint16>(data + 24);
    } else {
        // The compression field ends at byte 34, so that much must be present before it is read.
        if (headerSize < 40 || bytes.size() < 34) return false;
        width = qFromLittleEndian<qint32>(data + 18);
        // A negative height means the rows run from top to bottom. It is widened before abs
        // because the lowest 32-bit number has no positive counterpart in 32 bits.
        height = std::abs(qint64(qFromLittleEndian<qint32>(data + 22)));
        bits = qFromLittleEndian<quint16>(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
    }
    if (offset > bytes.size()) return false;
    // For run-length data the test is only a limit on what is possible. With 1,000 bytes after the
    // offset at most 500 * 255 = 127,500 pixels are believable.
    if (compression == 1 || compression == 2)
        return width > 0 && height > 0 && width * height <= MostExpanded(bytes.size() - offset, 2, 255);
    // Other kinds of compression have no size that follows from the header, so they are left to
    // the library.
    if (compression != 0 && compression != 3) return true;
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32) return false;
    // Rows are filled up to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    return offset + stride * height <= bytes.size();
}

// A PCX header the library can decode without harm: its decoder trusts the line
// length and fills whatever the header claims, so a line too short for its width
// writes past the line, and a few bytes of runs can claim gigabytes. Empty when the
// header fits the data, else the reason.
QString PcxHeaderProblem(const QByteArray &bytes)
{
    constexpr qint64 kHeaderSize = 128;
    if (bytes.size() < kHeaderSize) return QStringLiteral("The PCX image is cut short.");
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const int encoding = data[2];
    const int bits = data[3];
    // The window is given by its first and last column, both included: 0 to 639 is 640 pixels. The
    // subtraction is done in 64 bits, so a window turned inside out gives zero or less and is
    // refused below.
    const qint64 width = qint64(qFromLittleEndian<quint16>(data + 8)) - qFromLittleEndian<quint16>(data + 4) + 1;
    const qint64 height = qint64(qFromLittleEndian<quint16>(data + 10)) - qFromLittleEndian<quint16>(data + 6) + 1;
    const int planes = data[65];
    const qint64 lineBytes = qFromLittleEndian<quint16>(data + 66);
    if (width <= 0 || height <= 0)
        return QStringLiteral("The PCX image is damaged: its window has no pixels.");
    if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || planes < 1 || planes > 4)
        return QStringLiteral("The PCX image has %1 planes of %2 bits, which cannot be read.").arg(planes).arg(bits);
    // Compared in bits so that nothing is lost to rounding: 10 pixels of 1 bit need 2 bytes, since
    // 1 byte gives 8 < 10 and 2 bytes give 16.
    if (lineBytes * 8 < width * bits)
        return QStringLiteral("The PCX image is damaged: lines of %1 bytes cannot hold %2 pixels of %3 bits.")
            .arg(lineBytes).arg(width).arg(bits);
    const qint64 present = bytes.size() - kHeaderSize;
    // The bytes the decoder would produce, counting each plane of each line with its filling. An
    // encoding of 0 means they are stored as they are, so as many must be present; otherwise 100
    // bytes of data can account for at most 50 * 63 = 3150.
    const qint64 decoded = height * planes * lineBytes;
    // A run of two bytes gives at most 63.
    if (decoded > (encoding == 0 ? present : MostExpanded(present, 2, 63)))
        return QStringLiteral("The PCX image is damaged: %1 bytes of data cannot hold %2x%3 pixels.")
            .arg(present).arg(width).arg(height);
    return {};
}

// The same for TGA: an uncompressed image must be present whole, and run-length
// data cannot claim more pixels than its packets can give.
// A TIFF whose first image is a palette image with more samples a pixel than
// an index and an alpha: the library's reader takes it for a colour image
// without a palette and then writes the palette all the same. Only the first
// directory's entries the file holds are read; anything else is left to the
// library, whose TIFF reader checks its input.
QString TiffHeaderProblem(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    // An empty answer means only that no problem was found here. Data too short, of another kind
    // or with a directory out of reach is passed on in the same way.
    if (size < 8) return QString();
    // The first two letters give the byte order for every number in the file, which the two
    // readers below follow. They do not check bounds, so each use must have done so.
    const bool little = bytes.startsWith("II");
    if (!little && !bytes.startsWith("MM")) return QString();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const auto u16 = [data, little](qint64 at) -> quint32 {
        return little ? qFromLittleEndian<quint16>(data + at) : qFromBigEndian<quint16>(data + at);
    };
    const auto u32 = [data, little](qint64 at) -> quint32 {
        return little ? qFromLittleEndian<quint32>(data + at) : qFromBigEndian<quint32>(data + at);
    };
    if (u16(2) != 42) return QString();
    const qint64 directory = u32(4);
    // The directory has to start behind the 8-byte file header, and its 2-byte count of entries
    // must lie within the data.
    if (directory < 8 || directory + 2 > size) return QString();
    const qint64 entries = u16(directory);
    quint32 photometric = 0, samples = 1;
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 at = directory + 2 + 12 * i;
        // The count is whatever the file says; the walk ends at the first 12-byte entry that does
        // not fit.
        if (at + 12 > size) break;
        const quint32 type = u16(at + 2);
        // Only a single number of 16 bits (type 3) or 32 bits (type 4) is read. It stands in the
        // entry itself, so no further offset has to be followed.
        if (u32(at + 4) != 1 || (type != 3 && type != 4)) continue;
        // A 16-bit value fills the first two bytes of the four-byte field in either byte order, so
        // reading it as 32 bits would give a wrong number in big-endian files.
        const quint32 value = type == 3 ? u16(at + 8) : u32(at + 8);
        // Tag 262 is the photometric interpretation and 277 the samples per pixel. A missing count
        // leaves 1, the default; of repeated tags the last one read counts.
        if (u16(at) == 262) photometric = value;
        else if (u16(at) == 277) samples = value;
    }
    constexpr quint32 palette = 3;
    // An index alone is 1 sample and an index with alpha 2, so refusal begins at 3.
    if (photometric == palette && samples > 2)
        return QStringLiteral("The TIFF image is damaged: a palette image with %1 samples a pixel.").arg(samples);
    return QString();
}

QString TgaHeaderProblem(const QByteArray &bytes)
{
    const QString problem = QStringLiteral("The TGA image is damaged or cut short.");
    if (bytes.size() < 18) return problem;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const int type = data[2];
    // The size of the colour map, with entry bits rounded up to bytes: 256 entries of 24 bits take
    // 768 bytes, and entries of 15 bits take 2 bytes each.
    const qint64 mapBytes = data[1] == 0 ? 0 : qint64(qFromLittleEndian<quint16>(data + 5)) * ((data[7] + 7) / 8);
    const qint64 pixels = qint64(qFromLittleEndian<quint16>(data + 12)) * qFromLittleEndian<quint16>(data + 14);
    const qint64 pixelBytes = std::max(1, (data[16] + 7) / 8);
    // What is left for pixels after the 18-byte header, the identification field and the map. In a
    // cut file this can be negative; the comparison below then fails for plain data, and
    // MostExpanded counts it as nothing for runs.
    const qint64 present = bytes.size() - 18 - data[0] - mapBytes;
    const bool whole = type == 1 || type == 2 || type == 3;
    // Types outside both groups pass without a size test. As an example for runs, 300 bytes at 16
    // bits a pixel are 100 packets of 3 bytes, so at most 12,800 pixels.
    const bool runs = type == 9 || type == 10 || type == 11;
    // A packet of one byte and one pixel gives at most 128 pixels.
    if ((whole && pixels * pixelBytes > present) || (runs && pixels > MostExpanded(present, 1 + pixelBytes, 128)))
        return problem;
    return {};
}

// ---------------------------------------------------------------------------
// PCX writer (version 5, run-length encoded)

void PutRunLength(QByteArray &out, const uchar *data, int count)
{
    // Encodes one line of one plane. EncodePcx calls it separately for each, so a run does not
    // cross the end of a line. 100 equal bytes become a run of 63 and one of 37.
    int i = 0;
    while (i < count) {
        const uchar value = data[i];
        int run = 1;
        while (i + run < count && run < 63 && data[i + run] == value) ++run;
        // A byte with both top bits set announces a run, its length in the lower six bits, hence
        // the limit of 63. A single value of 0xC0 or more would be taken for such a mark, so it is
        // written as a run of one: 0xC8 becomes 0xC1 0xC8, while a single 0x07 stays one byte.
        if (run > 1 || value >= 0xC0) out.append(char(0xC0 | run));
        out.append(char(value));
        i += run;
    }
}

void PutWord(QByteArray &header, int offset, int value)
{
    // Stores a little-endian 16-bit number; a value outside 0 to 65535 is brought to the nearer
    // end instead of wrapping round.
    qToLittleEndian<quint16>(quint16(std::clamp(value, 0, 0xFFFF)), header.data() + offset);
}

QByteArray EncodePcx(const QImage &pixels, TImageFormat format)
{
    const int width = pixels.width(), height = pixels.height();
    const QList<QRgb> table = pixels.colorTable();
    // One bit a pixel is used only when index 0 is black and index 1 white, as the header palette
    // below says. A two-colour picture in other colours, or with the order reversed, is written
    // with 8 bits and a full palette.
    const bool blackWhite = format == TImageFormat::ifBlackWhite && table.size() == 2
                            && (table[0] | 0xFF000000u) == qRgb(0, 0, 0)
                            && (table[1] | 0xFF000000u) == qRgb(255, 255, 255);
    const bool trueColour = format == TImageFormat::ifTrueColor;
    QImage indexed;
    if (!blackWhite && !trueColour) {
        indexed = pixels.format() == QImage::Format_Indexed8 ? pixels
                                                            : pixels.convertToFormat(QImage::Format_Indexed8);
    }
    // Three ways of writing share the code below: 1 bit in one plane, 8-bit indices in one plane,
    // and true colour as three 8-bit planes.
    const int bitsPerPixel = blackWhite ? 1 : 8;
    const int planes = trueColour ? 3 : 1;
    int bytesPerLine = (width * bitsPerPixel + 7) / 8;
    // Five pixels of 8 bits give 5 bytes and become 6. The same number goes into the header and is
    // the length of every encoded line.
    bytesPerLine += bytesPerLine & 1; // lines are an even number of bytes

    QByteArray header(128, '\0');
    header[0] = char(0x0A);
    header[1] = char(5);
    header[2] = char(1);
    header[3] = char(bitsPerPixel);
    // The window starts at 0, 0 and stores the last column and row, hence the minus one.
    PutWord(header, 8, width - 1);
    PutWord(header, 10, height - 1);
    // Dots a metre to dots an inch: 3780 * 0.0254 is about 96.
    PutWord(header, 12, qRound(pixels.dotsPerMeterX() * 0.0254));
    PutWord(header, 14, qRound(pixels.dotsPerMeterY() * 0.0254));
    if (blackWhite) {
        // Makes entry 1 of the header palette white; entry 0 is black already, as the header
        // starts as zeros.
        for (int i = 0; i < 3; ++i) header[16 + 3 + i] = char(0xFF);
    }
    header[65] = char(planes);
    PutWord(header, 66, bytesPerLine);
    const bool grey = std::all_of(table.begin(), table.end(), IsGrey);
    // True-colour pixels have an empty table, for which all_of answers true, so they must be
    // excluded before being called grey.
    PutWord(header, 68, !trueColour && grey ? 2 : 1);

    QByteArray out = header;
    std::vector<uchar> line(static_cast<size_t>(bytesPerLine));
    for (int y = 0; y < height; ++y) {
        if (trueColour) {
            const QRgb *src = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
            for (int plane = 0; plane < 3; ++plane) {
                // The line buffer is used again for each plane; clearing it gives the filling byte
                // at the end a fixed value.
                std::fill(line.begin(), line.end(), 0);
                for (int x = 0; x < width; ++x) {
                    line[size_t(x)] = uchar(plane == 0 ? qRed(src[x]) : plane == 1 ? qGreen(src[x]) : qBlue(src[x]));
                }
                PutRunLength(out, line.data(), bytesPerLine);
            }
        } else if (blackWhite) {
            std::fill(line.begin(), line.end(), 0);
            std::memcpy(line.data(), pixels.constScanLine(y), size_t(width + 7) / 8);
            PutRunLength(out, line.data(), bytesPerLine);
        } else {
            std::fill(line.begin(), line.end(), 0);
            std::memcpy(line.data(), indexed.constScanLine(y), size_t(width));
            PutRunLength(out, line.data(), bytesPerLine);
        }
    }
    if (!blackWhite && !trueColour) {
        const QList<QRgb> colours = indexed.colorTable();
        // The 256-colour palette stands at the very end of the file: this marker byte and then 768
        // bytes. All 256 entries are written, with black for those the picture lacks, because
        // readers find the palette by counting back from the end.
        out.append(char(0x0C));
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
            out.append(char(qRed(c)));
            out.append(char(qGreen(c)));
            out.append(char(qBlue(c)));
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------

TImageFormat ImageFormatOfPixels(const QImage &pixels)
{
    // Judges by the storage format and, for indexed pixels, by the table alone; the pixels
    // themselves are not looked at. An unused coloured entry is enough to make a grey picture
    // count as coloured.
    switch (pixels.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return TImageFormat::ifBlackWhite;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16: return TImageFormat::ifGray256;
    case QImage::Format_Indexed8: {
        const QList<QRgb> table = pixels.colorTable();
        const bool grey = std::all_of(table.begin(), table.end(), IsGrey);
        // An indexed picture in just black and white is therefore reported as 16 greys, and an
        // empty table counts as grey as well.
        if (table.size() <= 16) return grey ? TImageFormat::ifGray16 : TImageFormat::ifColor16;
        return grey ? TImageFormat::ifGray256 : TImageFormat::ifColor256;
    }
    default: return TImageFormat::ifTrueColor;
    }
}

// Brings pixels to the form of a format, exactly when the colours fit and by error diffusion when
// they do not. A null result means a null source or too little memory.
QImage ConvertPixels(const QImage &source, TImageFormat format)
{
    if (source.isNull()) return {};
    QImage result;
    if (format == TImageFormat::ifTrueColor) {
        result = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    } else {
        // Palette forms are built from plain RGB, so transparency is kept only on the true-colour
        // path above.
        const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
        if (rgb.isNull()) return {};
        switch (format) {
        case TImageFormat::ifBlackWhite: {
            const QList<QRgb> bw = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
            // Black and white is always diffused; a picture that is purely black and white comes
            // through unchanged, as its pixels leave no error to pass on.
            const QImage indexed = DiffuseToPalette(rgb, bw, true, [](int r, int, int) { return r >= 128 ? 1 : 0; });
            result = indexed.isNull() ? QImage() : IndexedToMono(indexed);
            break;
        }
        case TImageFormat::ifGray16:
        case TImageFormat::ifGray256: {
            const int levels = format == TImageFormat::ifGray16 ? 16 : 256;
            // Tried first so that a picture already within the limit keeps its exact levels. The
            // table then holds just the levels present, which may be fewer than the format allows.
            const QList<QRgb> exact = DistinctColours(rgb, levels, true);
            if (!exact.isEmpty()) {
                result = MapExactly(rgb, exact);
            } else {
                QList<QRgb> ramp;
                // Evenly spaced levels from 0 to 255: the step is 17 for 16 levels and 1 for 256.
                const int step = 255 / (levels - 1);
                for (int i = 0; i < levels; ++i) ramp.append(qRgb(i * step, i * step, i * step));
                // Rounds to the nearest level: at a step of 17, 100 gives (100 + 8) / 17 = 6, the
                // grey 102, and 255 gives 15, the last entry.
                result = DiffuseToPalette(rgb, ramp, true, [step](int r, int, int) { return (r + step / 2) / step; });
            }
            break;
        }
        case TImageFormat::ifColor16:
        case TImageFormat::ifColor256: {
            const bool small = format == TImageFormat::ifColor16;
            const QList<QRgb> exact = DistinctColours(rgb, small ? 16 : 256, false);
            if (!exact.isEmpty()) {
                result = MapExactly(rgb, exact);
            } else if (small) {
                const QList<QRgb> &palette = Vga16Palette();
                result = DiffuseToPalette(rgb, palette, false,
                                          [&palette](int r, int g, int b) { return NearestInPalette(palette, r, g, b); });
            } else {
                result = DiffuseToPalette(rgb, Fixed256Palette(), false, NearestInFixed256);
            }
            break;
        }
        case TImageFormat::ifTrueColor: break;
        }
    }
    if (!result.isNull()) {
        // The images made above start with Qt's default resolution, so the source's is carried
        // over.
        result.setDotsPerMeterX(source.dotsPerMeterX());
        result.setDotsPerMeterY(source.dotsPerMeterY());
    }
    return result;
}

// Gives pixels and their format, or false with a reason in error. The checks run from cheap to
// costly, and those on the raw bytes must stay before the first load.
bool DecodeImage(const QByteArray &bytes, TImageCodec codec, TRasterImage &image, QString &error)
{
    EnsureLibrary();
    // Emptied at once and filled only at the end, so a failed call does not leave an earlier
    // picture behind.
    image = TRasterImage();
    const QString name = CodecName(codec);
    if (bytes.isEmpty()) { error = QStringLiteral("The %1 image is empty.").arg(name); return false; }
    // The library takes the length as a DWORD, and a larger one would be cut.
    if (qint64(bytes.size()) > qint64(std::numeric_limits<DWORD>::max())) {
        error = QStringLiteral("The %1 image is too large.").arg(name);
        return false;
    }
    // A JPEG's metadata is checked here and never reaches the library, whose
    // readers of it trust what the file says.
    QByteArray input = bytes;
    // Data without the JPEG start mark is left alone here, and the signature test below judges it.
    if (codec == TImageCodec::Jpeg && bytes.startsWith("\xFF\xD8")) {
        if (const QString damage = JpegMetadataProblem(bytes); !damage.isEmpty()) {
            error = damage;
            return false;
        }
        input = JpegWithoutMetadata(bytes);
    }
    // The library only reads from the block; it takes a non-const pointer all the same.
    MemoryPtr memory(FreeImage_OpenMemory(reinterpret_cast<BYTE *>(const_cast<char *>(input.constData())),
                                          DWORD(input.size())));
    // The stream reads straight from the bytes of input. That variable is declared earlier and so
    // is destroyed later, which keeps them valid for as long as the stream is open.
    if (!memory) { error = QStringLiteral("Not enough memory for the image."); return false; }
    const FREE_IMAGE_FORMAT wanted = LibraryFormat(codec);
    const FREE_IMAGE_FORMAT found = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    // TGA files have no reliable signature; every other format must show its own.
    if (found != wanted && !(codec == TImageCodec::Tga && found == FIF_UNKNOWN)) {
        error = QStringLiteral("The data is not a valid %1 image.").arg(name);
        return false;
    }
    // The checks by format look at the original bytes; these differ from input only for JPEG,
    // which none of them handles.
    if (codec == TImageCodec::Bmp && !BmpComplete(bytes)) {
        error = QStringLiteral("The BMP image is damaged or cut short.");
        return false;
    }
    // Formats whose decoder trusts its header are checked before it sees the data.
    const QString problem = codec == TImageCodec::Pcx    ? PcxHeaderProblem(bytes)
                            : codec == TImageCodec::Tga  ? TgaHeaderProblem(bytes)
                            : codec == TImageCodec::Tiff ? TiffHeaderProblem(bytes)
                                                         : QString();
    if (!problem.isEmpty()) {
        error = problem;
        return false;
    }
    // From here on a message can only come from loading this image, so LibraryError does not
    // report an older one.
    g_lastLibraryMessage.clear();
    // The header alone first, so that a damaged size is refused before any pixel
    // memory is taken.
    if (FreeImage_FIFSupportsNoPixels(wanted)) {
        // A load begins at the stream's current position, so it is set back to the start before
        // each one.
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        DibPtr header(FreeImage_LoadFromMemory(wanted, memory.get(), FIF_LOAD_NOPIXELS));
        if (!header) {
            error = LibraryError(QStringLiteral("The %1 image could not be read.").arg(name));
            return false;
        }
        const qint64 w = FreeImage_GetWidth(header.get()), h = FreeImage_GetHeight(header.get());
        // Uses the depth in the file: 24 bits are counted with 4 bytes a pixel, as FromDib will
        // widen them. Formats that cannot load a header alone have their size checked only in
        // FromDib.
        if (!MemoryAllowed(w, h, FreeImage_GetBPP(header.get()))) {
            error = QStringLiteral("The image size of %1x%2 pixels is not supported.").arg(w).arg(h);
            return false;
        }
    }
    int flags = 0;
    if (codec == TImageCodec::Png) flags = PNG_IGNOREGAMMA;
    if (codec == TImageCodec::Jpeg) flags = JPEG_ACCURATE;
    FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    DibPtr dib(FreeImage_LoadFromMemory(wanted, memory.get(), flags));
    // A bitmap can exist without pixel data, which FromDib could not copy.
    if (!dib || !FreeImage_HasPixels(dib.get())) {
        error = LibraryError(QStringLiteral("The %1 image could not be read.").arg(name));
        return false;
    }
    TImageFormat format = TImageFormat::ifTrueColor;
    QImage pixels = FromDib(dib.get(), format, error);
    if (pixels.isNull()) return false;
    image.Pixels = std::move(pixels);
    image.Format = format;
    return true;
}

// Writes into bytes only, so nothing outside is changed when it fails. The order counts: refusals
// that need no pixels come first, then the conversion, then the codec's own adjustments to the
// bitmap.
bool EncodeImage(const TRasterImage &image, TImageCodec codec, const TImageEncodeOptions &options,
                 QByteArray &bytes, QString &error)
{
    EnsureLibrary();
    bytes.clear();
    if (image.IsEmpty()) { error = QStringLiteral("The image is empty."); return false; }
    // TGA is always written as true colour so that its first bytes identify it.
    const TImageFormat format = codec == TImageCodec::Tga ? TImageFormat::ifTrueColor : image.Format;
    // Tested against the picture's own format, before any conversion could turn colours into dots.
    if (codec == TImageCodec::Tiff && IsFaxCompression(options.TiffCompression)) {
        if (const QString problem = TiffCompressionProblem(options.TiffCompression,
                                                           image.Format == TImageFormat::ifBlackWhite);
            !problem.isEmpty()) {
            error = problem;
            return false;
        }
    }
    if (codec == TImageCodec::Jpeg) {
        if (const QString problem = JpegSizeProblem(image.Pixels.width(), image.Pixels.height()); !problem.isEmpty()) {
            error = problem;
            return false;
        }
    }
    // Pixels already in the right form are shared and not copied; only others pay for a
    // conversion.
    QImage pixels = HasFormOf(image.Pixels, format) ? image.Pixels : ConvertPixels(image.Pixels, format);
    if (pixels.isNull()) { error = QStringLiteral("Not enough memory for the image."); return false; }

    // PCX is finished here with the writer above and needs no FreeImage bitmap.
    if (codec == TImageCodec::Pcx) {
        bytes = EncodePcx(pixels, format);
        return true;
    }

    int flags = 0;
    // BMP and JPEG are written without the alpha channel.
    const bool keepAlpha = codec == TImageCodec::Png || codec == TImageCodec::Tiff || codec == TImageCodec::Tga;
    DibPtr dib = ToDib(pixels, format, keepAlpha);
    if (!dib) { error = QStringLiteral("Not enough memory for the image."); return false; }
    bool ready = true;
    switch (codec) {
    case TImageCodec::Bmp:
        // Any other number of bits, 24 for instance, leaves the depth that ToDib chose for the
        // format.
        if (options.BmpBits == 15) ready = Replace(dib, FreeImage_ConvertTo16Bits555(dib.get()));
        else if (options.BmpBits == 16) ready = Replace(dib, FreeImage_ConvertTo16Bits565(dib.get()));
        else if (options.BmpBits == 32) ready = Replace(dib, FreeImage_ConvertTo32Bits(dib.get()));
        break;
    case TImageCodec::Jpeg:
        ready = ForJpeg(dib, format);
        // The library takes the quality as a number within the flags, so it is held to 1 to 100; 0
        // becomes 1.
        flags = std::clamp(options.JpegQuality, 1, 100);
        break;
    case TImageCodec::Png:
        if (options.PngInterlaced) flags |= PNG_INTERLACED;
        // Levels other than 0, 1 and 2 set no flag and leave the choice to the library.
        if (options.PngLevel == 0) flags |= PNG_Z_BEST_SPEED;
        else if (options.PngLevel == 1) flags |= PNG_Z_DEFAULT_COMPRESSION;
        else if (options.PngLevel == 2) flags |= PNG_Z_BEST_COMPRESSION;
        if (options.PngTransparent) {
            // Made opaque so that it compares equal to what qRgb gives, whatever alpha the option
            // carries.
            const QRgb clear = options.PngTransparentColor | 0xFF000000u;
            if (FreeImage_GetBPP(dib.get()) <= 8) {
                // This table replaces one ToDib may have set: entries of the chosen colour become
                // clear and all others opaque. If the colour appears several times in the palette,
                // each of its entries is cleared.
                std::vector<BYTE> alpha(FreeImage_GetColorsUsed(dib.get()), 255);
                const RGBQUAD *palette = FreeImage_GetPalette(dib.get());
                for (size_t i = 0; i < alpha.size(); ++i) {
                    if (qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue) == clear) alpha[i] = 0;
                }
                FreeImage_SetTransparencyTable(dib.get(), alpha.data(), int(alpha.size()));
            } else {
                // True colour needs a fourth channel to mark single pixels. Pixels of other
                // colours keep the alpha they had, unlike in the palette case.
                ready = FreeImage_GetBPP(dib.get()) == 32 || Replace(dib, FreeImage_ConvertTo32Bits(dib.get()));
                for (unsigned y = 0; ready && y < FreeImage_GetHeight(dib.get()); ++y) {
                    BYTE *line = FreeImage_GetScanLine(dib.get(), int(y));
                    for (unsigned x = 0; x < FreeImage_GetWidth(dib.get()); ++x) {
                        BYTE *p = line + x * 4;
                        if (qRgb(p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]) == clear) p[FI_RGBA_ALPHA] = 0;
                    }
                }
            }
        } else if (options.PngWriteBackground) {
            // An RGBQUAD lists blue, green and red in this order. The background is written only
            // when no transparent colour was asked for.
            RGBQUAD background = {BYTE(qBlue(options.PngBackgroundColor)), BYTE(qGreen(options.PngBackgroundColor)),
                                  BYTE(qRed(options.PngBackgroundColor)), 0};
            FreeImage_SetBackgroundColor(dib.get(), &background);
        }
        break;
    case TImageCodec::Tiff:
        flags = TiffFlags(options.TiffCompression);
        // Also catches unsupported values that the fax check near the top lets through.
        if (flags < 0) { error = QStringLiteral("The TIFF compression is not supported."); return false; }
        if (options.TiffCompression == TTiffCompression::tcJPEG) ready = ForJpeg(dib, format);
        break;
    case TImageCodec::Tga:
    case TImageCodec::Pcx:
        break;
    }
    if (!ready) { error = QStringLiteral("The image could not be prepared for %1.").arg(CodecName(codec)); return false; }

    MemoryPtr memory(FreeImage_OpenMemory(nullptr, 0));
    if (!memory) { error = QStringLiteral("Not enough memory for the image."); return false; }
    // Cleared after the preparations, so an error text comes from the save itself.
    g_lastLibraryMessage.clear();
    if (!FreeImage_SaveToMemory(LibraryFormat(codec), dib.get(), memory.get(), flags)) {
        error = LibraryError(QStringLiteral("The %1 image could not be written.").arg(CodecName(codec)));
        return false;
    }
    BYTE *data = nullptr;
    DWORD size = 0;
    // The pointer leads into the stream's own memory and is valid only while the stream is open.
    // The size is held to the range of int because it is cast to one below.
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || !data || size == 0
        || size > DWORD(std::numeric_limits<int>::max())) {
        error = QStringLiteral("The %1 image could not be written.").arg(CodecName(codec));
        return false;
    }
    // This constructor copies the bytes, so they outlive the stream closed on return.
    bytes = QByteArray(reinterpret_cast<const char *>(data), int(size));
    return true;
}

namespace {

// The image in a packed kind, rows converted as the band writers convert them.
QImage PackedImage(const QImage &source, TPixelKind kind, QImage::Format format)
{
    if (source.isNull()) return {};
    // Reads the source for the whole loop, so the source must stay alive and unchanged until the
    // last row is packed.
    const TPixelRows rows(source, kind);
    QImage out(source.width(), source.height(), format);
    if (rows.IsNull() || out.isNull()) return {};
    // Says that a 0 bit is black and a 1 bit white.
    if (kind == TPixelKind::Mono1) out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < out.height(); ++y) {
        uchar *dst = out.scanLine(y);
        // Clears the full stored row, including the filling bytes after the last pixel, so these
        // do not hold leftovers.
        std::memset(dst, 0, size_t(out.bytesPerLine()));
        rows.Pack(y, dst);
    }
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    return out;
}

} // namespace

// Goes through the row packer and not through ConvertPixels, so no error is diffused between
// pixels here. Null when the source is null or memory is lacking.
QImage ThresholdToMono(const QImage &source) { return PackedImage(source, TPixelKind::Mono1, QImage::Format_Mono); }

// Gives real Grayscale8 pixels, where ConvertPixels gives an indexed image with a table of greys.
QImage ToGray8(const QImage &source) { return PackedImage(source, TPixelKind::Gray8, QImage::Format_Grayscale8); }

// Result is null unless Done is returned. NoMemory is kept apart from Failed so that a caller can
// tell too little memory from a size or source that cannot be used.
TResizeResult ResizeBicubic(const QImage &source, int width, int height, QImage &result)
{
    // Happens before the source is read, so source and result must not be the same object.
    result = QImage();
    if (width <= 0 || height <= 0 || source.isNull()) return TResizeResult::Failed;
    EnsureLibrary();
    // Transparency is dropped: the scaled picture is always opaque RGB32.
    const QImage pixels = source.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull()) return TResizeResult::NoMemory;
    // QImage's RGB32 is FreeImage's 32-bit BGRA on a little-endian machine.
    DibPtr dib(FreeImage_ConvertFromRawBits(const_cast<BYTE *>(pixels.constBits()), pixels.width(), pixels.height(),
                                            int(pixels.bytesPerLine()), 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                            FI_RGBA_BLUE_MASK, TRUE));
    if (!dib) return TResizeResult::NoMemory;
    DibPtr scaled(FreeImage_Rescale(dib.get(), width, height, FILTER_BICUBIC));
    if (!scaled) return TResizeResult::Failed;
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull()) return TResizeResult::NoMemory;
    // The last argument asks for the top row first, as QImage stores it. The same argument was
    // given when the bitmap was made, so the picture is not turned upside down.
    FreeImage_ConvertToRawBits(out.bits(), scaled.get(), int(out.bytesPerLine()), 32, FI_RGBA_RED_MASK,
                               FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    result = out;
    return TResizeResult::Done;
}

// Works on an RGB32 copy, with transparency dropped. Null when the source is null or a step fails.
QImage AdjustBrightness(const QImage &source, double percentage)
{
    if (source.isNull()) return {};
    EnsureLibrary();
    QImage out = source.convertToFormat(QImage::Format_RGB32);
    if (out.isNull()) return {};
    // When the source is RGB32 already, out shares its pixels until this call of bits(), which
    // makes a private copy. The write back below therefore does not reach the source.
    DibPtr dib(FreeImage_ConvertFromRawBits(out.bits(), out.width(), out.height(), int(out.bytesPerLine()), 32,
                                            FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    if (!dib) return {};
    // The percentage is held to -100 to 100; 0 means no change.
    if (!FreeImage_AdjustBrightness(dib.get(), std::clamp(percentage, -100.0, 100.0))) return {};
    // The bitmap has the same size and depth as out, so its pixels fit back into the same memory.
    FreeImage_ConvertToRawBits(out.bits(), dib.get(), int(out.bytesPerLine()), 32, FI_RGBA_RED_MASK,
                               FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    return out;
}

// An empty text means the size is accepted. Only the upper limit of each side is tested, not zero
// or negative sizes.
QString JpegSizeProblem(qint64 width, qint64 height)
{
    if (width <= MaxJpegSide && height <= MaxJpegSide) return {};
    return QStringLiteral("A JPEG image can be at most 65,500 pixels wide and high; this one is %1x%2 pixels.")
        .arg(width)
        .arg(height);
}

// One list of the fax kinds, shared by EncodeImage and TiffCompressionProblem so that both treat
// the same ones as needing black and white.
bool IsFaxCompression(TTiffCompression compression)
{
    return compression == TTiffCompression::tcGroup3_1d || compression == TTiffCompression::tcGroup3_2d
           || compression == TTiffCompression::tcGroup4;
}

QString TiffCompressionProblem(TTiffCompression compression, bool blackWhite)
{
    // Fax compressions hold one bit per pixel; quietly dithering a colour or grey
    // picture down to that would not be what was asked for.
    if (IsFaxCompression(compression) && !blackWhite)
        return QStringLiteral("CCITT Group 3 and Group 4 compression can only be used with black and white "
                              "images. Choose black and white or another compression.");
    // Compares by order, so a compression added after tcNotSupported in the enumeration would be
    // refused here.
    if (compression >= TTiffCompression::tcNotSupported) return QStringLiteral("The TIFF compression is not supported.");
    return {};
}

// The formats that can be written a strip of rows at a time; TGA and PCX need the whole picture in
// memory.
bool CanWriteInBands(TImageCodec codec)
{
    return codec == TImageCodec::Png || codec == TImageCodec::Bmp || codec == TImageCodec::Tiff
           || codec == TImageCodec::Jpeg;
}

// An empty text means the picture may be made whole. The JPEG limit on the sides comes first, so a
// picture breaking both limits gets that reason.
QString WholeImageRefusal(const QString &fileName, TImageCodec codec, qint64 width, qint64 height)
{
    QString reason = codec == TImageCodec::Jpeg ? JpegSizeProblem(width, height) : QString();
    // Counts 4 bytes a pixel whatever the format, since a picture may pass through 32-bit pixels
    // on its way: 20,000 x 10,000 pixels count as 800,000,000 bytes.
    if (reason.isEmpty() && width * height * 4 > MaxWholeImageBytes)
        reason = QStringLiteral("An image of %1x%2 pixels is too large to be made whole in memory (at most %3 MiB); "
                                "PNG, BMP and TIFF files of any size can be written.")
                     .arg(width)
                     .arg(height)
                     .arg(MaxWholeImageBytes >> 20);
    return reason.isEmpty() ? reason : QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason);
}

// Encodes and saves in one call. The error text is set only on failure, so a caller must look at
// the returned value and not at the text.
bool WriteImageFile(const QString &fileName, const TRasterImage &image, TImageCodec codec,
                    const TImageEncodeOptions &options, QString &error)
{
    QByteArray bytes;
    QString reason;
    // Encoded completely before the file is touched, so a refused image leaves it as it was.
    if (!EncodeImage(image, codec, options, bytes, reason)) {
        error = QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason);
        return false;
    }
    // The saver's own error is passed on as it is, while an encoding error gets the file name put
    // in front of it.
    const TSaveResult saved = SaveFileBytes(fileName, bytes);
    if (!saved.Ok)
        error = saved.Error;
    return saved.Ok;
}

} // namespace wm
