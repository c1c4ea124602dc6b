/*
 * Turns a drawing context into comparable bytes and hands out one shared entry per column and key.
 * The map's lock covers just the lookup, so a layout being made under its entry's lock does not
 * block other keys.
 */
#include "compile/output_layouts.h"

#include "compile/wr_draw.h"

namespace wm {

TOutputKey::TOutputKey(const TWRDraw &draw)
{
    Add(draw.DPI()).Add(draw.FYScale).Add(draw.FStartDepth).Add(draw.FTotalDepth).Add(draw.fKB);
    Add(draw.Continuous ? 1 : 0);
}

TOutputKey &TOutputKey::Add(int value)
{
    fBytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    return *this;
}

TOutputKey &TOutputKey::Add(double value)
{
    // Keys compare by raw bytes, so 0.0 and -0.0 differ.
    fBytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    return *this;
}

int TOutputLayouts::Count() const
{
    const std::lock_guard<std::mutex> lock(fLock);
    return int(fEntries.size());
}

std::shared_ptr<TOutputLayouts::TEntry> TOutputLayouts::entry(const void *column, const TOutputKey &key)
{
    const std::lock_guard<std::mutex> lock(fLock);
    std::shared_ptr<TEntry> &kept = fEntries[{column, key.Bytes()}];
    if (!kept)
        kept = std::make_shared<TEntry>();
    return kept;
}

} // namespace wm
