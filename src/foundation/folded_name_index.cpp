/*
 * A hash table with linear probing whose sizes are powers of two, so hash & mask picks the first
 * slot.
 */
#include "foundation/folded_name_index.h"

#include "foundation/compare_az.h"

namespace wm {

quint32 TFoldedNameIndex::Hash(QStringView name, quint32 salt)
{
    const size_t hash = FoldedHashAZ(name) ^ (size_t(salt) * 0x9E3779B97F4A7C15ull);
    return quint32(hash ^ (hash >> 32));
}

// Reset(10) gives 16 slots, Reset(11) gives 32.
void TFoldedNameIndex::Reset(size_t n)
{
    size_t size = 16;
    // Never more than 70 % full: the probes stay short.
    while (size * 7 < (n + 1) * 10)
        size *= 2;
    fPlaces.assign(size, TPlace());
    fUsed = 0;
}

void TFoldedNameIndex::Clear()
{
    fPlaces.clear();
    fPlaces.shrink_to_fit();
    fUsed = 0;
}

// The stored hashes suffice, so no name is read again; after Clear it starts at 16 slots.
void TFoldedNameIndex::grow()
{
    std::vector<TPlace> old;
    old.swap(fPlaces);
    fPlaces.assign(old.empty() ? 16 : old.size() * 2, TPlace());
    const size_t mask = fPlaces.size() - 1;
    for (const TPlace &place : old) {
        if (place.Value < 0)
            continue;
        size_t at = place.Hash & mask;
        while (fPlaces[at].Value >= 0)
            at = (at + 1) & mask;
        fPlaces[at] = place;
    }
}

} // namespace wm
