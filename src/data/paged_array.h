#pragma once
// Elements held in pages of about 64 KB that are never copied once full: an array
// filled while a file is read peaks near what it ends up holding, where a vector
// doubling its room holds its old room and the new one together, then half of
// the new one spare. The first page grows from a few elements, so that a small
// array (a bundle of one curve) costs what it holds.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace wm {

template <typename T>
class TPagedArray {
    static_assert(std::is_trivially_copyable_v<T>, "the pages are moved byte by byte");

    static constexpr int shiftFor(size_t elements) { return elements <= 1 ? 0 : 1 + shiftFor(elements / 2); }

public:
    static constexpr int kShift = shiftFor(std::max<size_t>((size_t(64) << 10) / sizeof(T), 1));
    static constexpr size_t kPage = size_t(1) << kShift;

    size_t size() const { return fSize; }
    // The elements the pages taken hold room for.
    size_t capacity() const { return fPages.empty() ? 0 : ((fPages.size() - 1) << kShift) + std::min(fLastRoom, kPage); }
    bool empty() const { return fSize == 0; }
    T &operator[](size_t index) { return fPages[index >> kShift][index & (kPage - 1)]; }
    const T &operator[](size_t index) const { return fPages[index >> kShift][index & (kPage - 1)]; }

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
    iterator end() { return iterator(this, fSize); }

    void push_back(const T &value)
    {
        *room(1) = value;
        ++fSize;
    }
    // Grows to count elements, the new ones value.
    void resize(size_t count, const T &value)
    {
        while (fSize < count)
            push_back(value);
    }
    // Appends count elements side by side, so that a pointer to the first
    // (Run) reaches them all; where the page before has no room for them they
    // begin a page of their own. Their index.
    size_t AppendRun(const T *values, size_t count)
    {
        if (count == 0)
            return fSize;
        std::memcpy(static_cast<void *>(room(count)), values, count * sizeof(T));
        const size_t at = fSize;
        fSize += count;
        if (count > kPage)
            fSize = fPages.size() << kShift; // a page of its own: nothing goes after it there
        return at;
    }
    // The elements of a run from its index on, side by side.
    T *Run(size_t index) { return index < (fPages.size() << kShift) ? &(*this)[index] : nullptr; }
    const T *Run(size_t index) const { return index < (fPages.size() << kShift) ? &(*this)[index] : nullptr; }

    // Lets go of the room the last page does not use.
    void Trim()
    {
        const size_t used = fSize - ((fPages.size() - (fPages.empty() ? 0 : 1)) << kShift);
        if (fPages.empty() || fLastRoom <= used || fLastRoom > kPage)
            return;
        if (used == 0) {
            fPages.pop_back();
            fBlocks.pop_back();
            fLastRoom = fPages.empty() ? 0 : kPage;
            return;
        }
        regrow(used);
    }

private:
    // Room for count elements side by side at fSize, which moves to the next
    // page where the last one cannot take them.
    T *room(size_t count)
    {
        const size_t inPage = fSize & (kPage - 1);
        const bool inLast = !fPages.empty() && (fSize >> kShift) == fPages.size() - 1;
        if (inLast && inPage + count <= fLastRoom)
            return fPages.back() + inPage;
        if (inLast && inPage + count <= kPage) {
            // The page still growing: twice its room, up to a page.
            regrow(std::min(kPage, std::max(inPage + count, fLastRoom * 2)));
            return fPages.back() + inPage;
        }
        fSize = fPages.size() << kShift;
        // Past the first page every page is whole: the array is large.
        const size_t room = count > kPage ? count : fPages.empty() ? std::max<size_t>(count, 8) : kPage;
        fBlocks.push_back(std::make_unique_for_overwrite<T[]>(room));
        for (size_t page = 0; page < std::max<size_t>((room + kPage - 1) >> kShift, 1); ++page)
            fPages.push_back(fBlocks.back().get() + (page << kShift));
        fLastRoom = room;
        return fPages[fSize >> kShift];
    }
    // The last page's block with room for count, what it holds kept.
    void regrow(size_t count)
    {
        auto block = std::make_unique_for_overwrite<T[]>(count);
        const size_t used = fSize - ((fPages.size() - 1) << kShift);
        std::memcpy(static_cast<void *>(block.get()), fPages.back(), std::min(used, count) * sizeof(T));
        fPages.back() = block.get();
        fBlocks.back() = std::move(block);
        fLastRoom = count;
    }

    std::vector<std::unique_ptr<T[]>> fBlocks;
    // Each page's first element; a run longer than a page spans several, in one block.
    std::vector<T *> fPages;
    size_t fSize = 0;
    size_t fLastRoom = 0; // the room of the last block
};

} // namespace wm
