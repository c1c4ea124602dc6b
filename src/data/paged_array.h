#pragma once
// Elements held in pages of about 64 KB that are never copied once full: an array
// filled while a file is read peaks near what it ends up holding, where a vector
// doubling its room holds its old room and the new one together, then half of
// the new one spare. The first page is a vector of its own, so that a small
// array (a bundle of one curve) costs what a vector costs.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace wm {

template <typename T>
class TPagedArray {
    static_assert(std::is_trivially_copyable_v<T>, "the pages are moved byte by byte");

    static constexpr int shiftFor(size_t elements) { return elements <= 1 ? 0 : 1 + shiftFor(elements / 2); }

public:
    static constexpr int kShift = shiftFor(std::max<size_t>((size_t(64) << 10) / sizeof(T), 1));
    static constexpr size_t kPage = size_t(1) << kShift;

    size_t size() const { return fMore ? fMore->Size : fFirst.size(); }
    bool empty() const { return size() == 0; }
    // The elements the pages taken hold room for.
    size_t capacity() const { return fMore ? (fMore->Pages.size() + 1) << kShift : fFirst.capacity(); }
    T &operator[](size_t index)
    {
        return index < kPage ? fFirst[index] : fMore->Pages[(index >> kShift) - 1][index & (kPage - 1)];
    }
    const T &operator[](size_t index) const
    {
        return index < kPage ? fFirst[index] : fMore->Pages[(index >> kShift) - 1][index & (kPage - 1)];
    }

    // In index order, for the algorithms of the standard library (a sort).
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T *;
        using reference = T &;

        iterator() = default;
        iterator(TPagedArray *array, size_t index) : fArray(array), fIndex(index) {}
        reference operator*() const { return (*fArray)[fIndex]; }
        pointer operator->() const { return &(*fArray)[fIndex]; }
        reference operator[](difference_type n) const { return (*fArray)[size_t(difference_type(fIndex) + n)]; }
        iterator &operator++() { ++fIndex; return *this; }
        iterator operator++(int) { iterator was = *this; ++fIndex; return was; }
        iterator &operator--() { --fIndex; return *this; }
        iterator operator--(int) { iterator was = *this; --fIndex; return was; }
        iterator &operator+=(difference_type n) { fIndex = size_t(difference_type(fIndex) + n); return *this; }
        iterator &operator-=(difference_type n) { return *this += -n; }
        friend iterator operator+(iterator at, difference_type n) { return at += n; }
        friend iterator operator+(difference_type n, iterator at) { return at += n; }
        friend iterator operator-(iterator at, difference_type n) { return at -= n; }
        friend difference_type operator-(const iterator &a, const iterator &b)
        {
            return difference_type(a.fIndex) - difference_type(b.fIndex);
        }
        friend bool operator==(const iterator &a, const iterator &b) { return a.fIndex == b.fIndex; }
        friend auto operator<=>(const iterator &a, const iterator &b) { return a.fIndex <=> b.fIndex; }

    private:
        TPagedArray *fArray = nullptr;
        size_t fIndex = 0;
    };
    // Elements appended one at a time (push_back, resize) lie at 0..size()-1.
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }

    void push_back(const T &value)
    {
        size_t at = 0;
        *room(1, at) = value;
    }
    // Grows to count elements, the new ones value.
    void resize(size_t count, const T &value)
    {
        while (size() < count)
            push_back(value);
    }
    // Appends count elements side by side, so that a pointer to the first
    // (Run) reaches them all; where the page before has no room for them they
    // begin a page of their own. Their index.
    size_t AppendRun(const T *values, size_t count)
    {
        if (count == 0)
            return size();
        size_t at = 0;
        std::memcpy(static_cast<void *>(room(count, at)), values, count * sizeof(T));
        return at;
    }
    // The elements of a run from its index on, side by side (null for an
    // index past them all).
    T *Run(size_t index) { return const_cast<T *>(std::as_const(*this).Run(index)); }
    const T *Run(size_t index) const
    {
        if (index < kPage)
            return index <= fFirst.size() ? fFirst.data() + index : nullptr;
        return fMore && (index >> kShift) <= fMore->Pages.size() ? &(*this)[index] : nullptr;
    }

    // Keeps the first count elements and lets go of the blocks that lie wholly
    // past them: an array compacted where it lies gives its room back without a
    // second array beside it.
    void Truncate(size_t count)
    {
        if (count >= size())
            return;
        if (!fMore || count <= kPage) {
            fMore.reset();
            fFirst.resize(std::min(count, fFirst.size()));
            return;
        }
        TMore &more = *fMore;
        // The pages past the first that still hold elements.
        const size_t keep = (count - 1) >> kShift;
        while (more.Pages.size() > keep) {
            const T *block = more.Blocks.back().get();
            size_t first = more.Pages.size() - 1;
            while (more.Pages[first] != block)
                --first;
            if (first < keep)
                break;
            more.Pages.resize(first);
            more.Blocks.pop_back();
            more.Rooms.pop_back();
        }
        // A run's block cut short keeps the pages before the cut; what follows
        // goes on in the last of them.
        const size_t offset = size_t(more.Pages[keep - 1] - more.Blocks.back().get());
        more.Pages.resize(keep);
        more.LastRoom = std::min(kPage, more.Rooms.back() - offset);
        more.Size = count;
    }

    // Lets go of the room the last page does not use.
    void Trim()
    {
        if (!fMore) {
            fFirst.shrink_to_fit();
            return;
        }
        TMore &more = *fMore;
        const size_t used = more.Size - (more.Pages.size() << kShift);
        if (used == 0 || more.LastRoom <= used || more.LastRoom > kPage)
            return;
        auto block = std::make_unique_for_overwrite<T[]>(used);
        std::memcpy(static_cast<void *>(block.get()), more.Pages.back(), used * sizeof(T));
        more.Pages.back() = block.get();
        more.Blocks.back() = std::move(block);
        more.LastRoom = used;
        more.Rooms.back() = used;
    }

private:
    // Room for count more elements side by side, counted in size(): the first
    // page grows as a vector does up to a page; past it, where the last page
    // cannot take them, they begin the next. at: the index of the first.
    T *room(size_t count, size_t &at)
    {
        if (!fMore) {
            const size_t used = fFirst.size();
            at = used;
            if (used + count <= kPage) {
                if (used + count > fFirst.capacity())
                    fFirst.reserve(std::min(kPage, std::max(used + count, 2 * fFirst.capacity())));
                fFirst.resize(used + count);
                return fFirst.data() + used;
            }
            fMore = std::make_unique<TMore>();
            fMore->Size = kPage;
        }
        TMore &more = *fMore;
        const size_t inPage = more.Size & (kPage - 1);
        const bool inLast = (more.Size >> kShift) == more.Pages.size() && inPage > 0;
        if (inLast && inPage + count <= more.LastRoom) {
            at = more.Size;
            more.Size += count;
            return more.Pages.back() + inPage;
        }
        // Past the first page every page is whole: the array is large.
        more.Size = (more.Pages.size() + 1) << kShift;
        const size_t room = std::max(count, kPage);
        more.Blocks.push_back(std::make_unique_for_overwrite<T[]>(room));
        more.Rooms.push_back(room);
        for (size_t page = 0; page < (room + kPage - 1) >> kShift; ++page)
            more.Pages.push_back(more.Blocks.back().get() + (page << kShift));
        more.LastRoom = room;
        T *to = more.Pages[(more.Size >> kShift) - 1];
        at = more.Size;
        more.Size += count;
        // A run longer than a page has its pages to itself.
        if (count > kPage)
            more.Size = (more.Pages.size() + 1) << kShift;
        return to;
    }

    // The pages past the first, once there are any.
    struct TMore {
        std::vector<std::unique_ptr<T[]>> Blocks;
        // Each page's first element (the second page's first); a run longer
        // than a page spans several, in one block.
        std::vector<T *> Pages;
        size_t Size = 0;
        size_t LastRoom = 0; // the room of the last block
        std::vector<size_t> Rooms; // each block's room
    };
    std::vector<T> fFirst;
    std::unique_ptr<TMore> fMore;
};

} // namespace wm
