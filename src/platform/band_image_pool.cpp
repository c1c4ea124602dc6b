#include "platform/band_image_pool.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace wm {

namespace {

// A handful of bands for every worker: more than the export's window of bands
// never comes back at once, and anything beyond the cap is freed.
constexpr std::size_t kMaxKeptBytes = std::size_t(64) << 20;

struct TKept {
    void *Data;
    std::size_t Bytes;
};

struct TPool {
    std::mutex Lock;
    std::vector<TKept> Free;
    std::size_t Bytes = 0;
};

TPool &pool()
{
    // Never destroyed: images may be dropped while the program ends.
    static TPool *p = new TPool;
    return *p;
}

void giveBack(void *info)
{
    auto *kept = static_cast<TKept *>(info);
    TPool &p = pool();
    std::vector<TKept> evicted;
    if (kept->Bytes <= kMaxKeptBytes) {
        std::lock_guard guard(p.Lock);
        // The oldest go first: they are of a size an earlier output used.
        std::size_t drop = 0;
        while (p.Bytes + kept->Bytes > kMaxKeptBytes && drop < p.Free.size())
            p.Bytes -= p.Free[drop++].Bytes;
        evicted.assign(p.Free.begin(), p.Free.begin() + std::ptrdiff_t(drop));
        p.Free.erase(p.Free.begin(), p.Free.begin() + std::ptrdiff_t(drop));
        p.Free.push_back(*kept);
        p.Bytes += kept->Bytes;
        kept->Data = nullptr;
    }
    for (const TKept &k : evicted)
        std::free(k.Data);
    std::free(kept->Data);
    delete kept;
}

void *take(std::size_t bytes)
{
    TPool &p = pool();
    std::lock_guard guard(p.Lock);
    for (std::size_t i = p.Free.size(); i-- > 0;)
        if (p.Free[i].Bytes == bytes) {
            void *data = p.Free[i].Data;
            p.Free.erase(p.Free.begin() + std::ptrdiff_t(i));
            p.Bytes -= bytes;
            return data;
        }
    return nullptr;
}

} // namespace

QImage PooledImage(int w, int h, QImage::Format format)
{
    if (w <= 0 || h <= 0)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows aligned to 32 bits, as QImage lays out its own.
    const qint64 bytesPerLine = (qint64(w) * depth + 31) / 32 * 4;
    if (bytesPerLine > std::numeric_limits<int>::max() || bytesPerLine * h > qint64(std::numeric_limits<int>::max()))
        return QImage(w, h, format); // QImage refuses it as it always has
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(h);
    void *data = take(bytes);
    if (!data)
        data = std::malloc(bytes);
    if (!data)
        return {};
    auto *kept = new TKept{data, bytes};
    return QImage(static_cast<uchar *>(data), w, h, qsizetype(bytesPerLine), format, giveBack, kept);
}

void ReleasePooledImages()
{
    TPool &p = pool();
    std::vector<TKept> free;
    {
        std::lock_guard guard(p.Lock);
        free.swap(p.Free);
        p.Bytes = 0;
    }
    for (const TKept &k : free)
        std::free(k.Data);
}

std::size_t PooledImageBytes()
{
    TPool &p = pool();
    std::lock_guard guard(p.Lock);
    return p.Bytes;
}

} // namespace wm
