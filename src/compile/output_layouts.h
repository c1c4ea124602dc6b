#pragma once
// What the text columns of a compiled log lay out for one output: one paging of
// the log drawn at one resolution. A text pushed out of the way, moved up or
// given room at a page break lies where every page break of the log puts it,
// so a column lays its texts out once for the whole output, and every page of
// that output, drawn alone or with the others and on any thread, draws from
// that one layout. The pages of a paging own its layouts: paging again (a new
// header, scale or depth range) starts with none.
#include <QByteArray>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace wm {

class TWRDraw;

// The output a layout is made for, as bytes to compare: the context's
// resolution, scale, depth range, page style and reference elevation, then
// whatever else the column's layout depends on (its text width, say).
class TOutputKey {
public:
    explicit TOutputKey(const TWRDraw &draw);
    TOutputKey &Add(int value);
    TOutputKey &Add(double value);
    const QByteArray &Bytes() const { return fBytes; }

private:
    QByteArray fBytes;
};

class TOutputLayouts {
public:
    // The layout the column keeps under the key, else the one make() answers,
    // kept for the next page. Threads asking for one layout at once wait while
    // the first makes it; an error make() raises passes through and keeps
    // nothing.
    template <class T, class Make>
    std::shared_ptr<const T> Get(const void *column, const TOutputKey &key, Make &&make)
    {
        const std::shared_ptr<TEntry> kept = entry(column, key);
        const std::lock_guard<std::mutex> lock(kept->Lock);
        if (!kept->Layout)
            kept->Layout = std::shared_ptr<const T>(make());
        return std::static_pointer_cast<const T>(kept->Layout);
    }
    // The layout kept under the key, null when none was made.
    template <class T>
    std::shared_ptr<const T> Find(const void *column, const TOutputKey &key) const
    {
        std::shared_ptr<TEntry> kept;
        {
            const std::lock_guard<std::mutex> lock(fLock);
            const auto it = fEntries.find({column, key.Bytes()});
            if (it == fEntries.end())
                return nullptr;
            kept = it->second;
        }
        const std::lock_guard<std::mutex> lock(kept->Lock);
        return std::static_pointer_cast<const T>(kept->Layout);
    }
    // How many layouts were asked for (made, or being made).
    int Count() const;

private:
    struct TEntry {
        std::mutex Lock;
        std::shared_ptr<const void> Layout;
    };
    std::shared_ptr<TEntry> entry(const void *column, const TOutputKey &key);

    mutable std::mutex fLock;
    std::map<std::pair<const void *, QByteArray>, std::shared_ptr<TEntry>> fEntries;
};

} // namespace wm
