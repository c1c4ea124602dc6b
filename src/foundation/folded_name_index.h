#pragma once
// Places of named things (tables, header rows) found by their names as SameTextAZ
// compares them, the names read where they lie: 8 bytes a place, where a hash of
// folded name copies costs some 70 bytes a name. 100,000 curves are found by name
// through it without a copy of any name.
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace wm {

class TFoldedNameIndex {
public:
    // The hash of a name as SameTextAZ folds it; salt tells apart names of
    // different kinds.
    static quint32 Hash(QStringView name, quint32 salt = 0);

    // Empty, with room for n places.
    void Reset(size_t n);
    // Empty and freed.
    void Clear();

    // The first place stored under hash that same(place) accepts; -1 for none.
    template <typename Same>
    int Find(quint32 hash, Same &&same) const
    {
        if (fPlaces.empty())
            return -1;
        const size_t mask = fPlaces.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const TPlace &place = fPlaces[at];
            if (place.Value < 0)
                return -1;
            if (place.Hash == hash && same(int(place.Value)))
                return int(place.Value);
        }
    }
    // Stores place under hash unless a place same accepts is stored there already.
    template <typename Same>
    void Insert(quint32 hash, int place, Same &&same)
    {
        if ((fUsed + 1) * 10 > fPlaces.size() * 7)
            grow();
        const size_t mask = fPlaces.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            TPlace &slot = fPlaces[at];
            if (slot.Value < 0) {
                slot = TPlace{hash, qint32(place)};
                ++fUsed;
                return;
            }
            if (slot.Hash == hash && same(int(slot.Value)))
                return;
        }
    }

private:
    struct TPlace {
        quint32 Hash = 0;
        qint32 Value = -1;
    };
    // Twice the room, the places moved by the hashes they keep.
    void grow();

    std::vector<TPlace> fPlaces;
    size_t fUsed = 0;
};

} // namespace wm
