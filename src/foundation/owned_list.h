#pragma once
// An ordered list that owns its items. Items come in and go out as
// std::unique_ptr; everything else sees plain pointers, so a loop over the list
// reads "for (T *item : list)". A list that only points at items another list
// owns (a selection) is a plain std::vector<T *> of its owner's class.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace wm {

template <class T>
class TOwnedList {
    using TStore = std::vector<std::unique_ptr<T>>;

public:
    // Walks the items as plain pointers.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T *;
        using difference_type = std::ptrdiff_t;
        using pointer = T *const *;
        using reference = T *;

        const_iterator() = default;
        explicit const_iterator(typename TStore::const_iterator it) : it_(it) {}
        T *operator*() const { return it_->get(); }
        T *operator[](difference_type n) const { return it_[n].get(); }
        const_iterator &operator++()
        {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(it_++); }
        const_iterator &operator--()
        {
            --it_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(it_--); }
        const_iterator &operator+=(difference_type n)
        {
            it_ += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            it_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.it_ - b.it_; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.it_ == b.it_; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.it_ <=> b.it_; }

    private:
        typename TStore::const_iterator it_;
    };

    TOwnedList() = default;
    ~TOwnedList() { Clear(); }
    TOwnedList(const TOwnedList &) = delete;
    TOwnedList &operator=(const TOwnedList &) = delete;

    int Count() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    // index must lie inside the list (std::out_of_range otherwise).
    T *Items(int index) const { return items_.at(std::size_t(index)).get(); }
    T *operator[](int index) const { return Items(index); }
    T *First() const { return items_.empty() ? nullptr : items_.front().get(); }
    const_iterator begin() const { return const_iterator(items_.cbegin()); }
    const_iterator end() const { return const_iterator(items_.cend()); }
    // The items as plain pointers, in list order.
    std::vector<T *> Entries() const { return std::vector<T *>(begin(), end()); }

    // -1 when the item is not in the list.
    int IndexOf(const T *item) const
    {
        const auto it = std::find_if(items_.begin(), items_.end(),
                                     [item](const std::unique_ptr<T> &p) { return p.get() == item; });
        return it == items_.end() ? -1 : int(it - items_.begin());
    }
    bool Contains(const T *item) const { return IndexOf(item) >= 0; }

    // Appends; the new index.
    int Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    // Makes an item of class U (T or one derived from it) from the arguments,
    // appends it and answers it.
    template <class U = T, class... Args>
    U *AddNew(Args &&...args)
    {
        auto item = std::make_unique<U>(std::forward<Args>(args)...);
        U *made = item.get();
        items_.push_back(std::move(item));
        return made;
    }
    // index limited to 0..Count.
    void Insert(int index, std::unique_ptr<T> item)
    {
        index = std::clamp(index, 0, Count());
        items_.insert(items_.begin() + index, std::move(item));
    }
    // Puts item in place of the one at index, which goes back to the caller.
    std::unique_ptr<T> Replace(int index, std::unique_ptr<T> item)
    {
        return std::exchange(items_.at(std::size_t(index)), std::move(item));
    }
    // Moves the item at from to position to; nothing happens when either lies
    // outside the list.
    void Move(int from, int to)
    {
        if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
            return;
        std::unique_ptr<T> item = std::move(items_[std::size_t(from)]);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(item));
    }
    // The item at index handed to the caller; nullptr when index lies outside.
    std::unique_ptr<T> ExtractAt(int index)
    {
        if (index < 0 || index >= Count())
            return nullptr;
        std::unique_ptr<T> item = std::move(items_[std::size_t(index)]);
        items_.erase(items_.begin() + index);
        return item;
    }
    // The item handed to the caller; nullptr when it is not in the list.
    std::unique_ptr<T> Extract(const T *item) { return ExtractAt(IndexOf(item)); }
    // Frees the item at index; nothing happens when index lies outside. The item is
    // out of the list before it is freed, so its destructor never finds itself
    // listed.
    void Delete(int index) { ExtractAt(index).reset(); }
    // Frees the item when it is listed; false when it is not.
    bool Remove(const T *item)
    {
        std::unique_ptr<T> taken = Extract(item);
        return taken != nullptr;
    }
    // Frees every item, last first, after all of them have left the list.
    void Clear()
    {
        TStore old = std::exchange(items_, {});
        while (!old.empty())
            old.pop_back();
    }
    // Orders the items (a stable sort) by a comparison of plain pointers.
    template <class Less>
    void StableSort(Less less)
    {
        std::stable_sort(items_.begin(), items_.end(),
                         [&less](const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) {
                             return less(a.get(), b.get());
                         });
    }
    void Reserve(int count) { items_.reserve(std::size_t(std::max(count, 0))); }

private:
    TStore items_;
};

} // namespace wm
