#pragma once
// The texts of a grid's cells, kept one after another in blocks of memory: a
// page of a large log holds millions of short numbers, and a QString per cell
// costs about 72 bytes where "1234.56" needs 7. A cell is a handle of 8 bytes
// (TCellText) that names where its text lies, so moving cells about (rows
// inserted, sorted, deleted; columns added) moves handles, never texts.
//
// A text of up to 8 ASCII characters (most numbers) is kept in its handle; a
// longer text whose every character fits in Latin-1 as one byte a character, any
// other as UTF-16. Writing a cell adds its new text and leaves the old one
// behind as garbage; the owner of the handles calls Compact when WantsCompaction
// says the garbage outweighs the live texts.
#include "platform/large_pages.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace wm {

// A cell's text in a TGridTextPool; 0 is the empty text.
using TCellText = quint64;
// The empty text as well, but a handle apart from 0: a cell that holds no text
// and still stands for something its owner keeps (a row of a table that has no
// value). It reads as the empty text everywhere, takes no room in the pool, and
// a text written into its cell replaces it as it replaces any other.
constexpr TCellText EmptyMarkText = quint64(3) << 62;

// A column of a grid's cells (a page's column of a large log holds millions, a
// page of 100,000 curves holds 100,000 columns of a few): one pointer to a block
// that keeps its own length and room before the cells, so an empty column costs 8
// bytes and a short one a single block. Room grows only when asked (reserve).
class TCellColumn {
public:
    TCellColumn() = default;
    ~TCellColumn() { std::free(fBlock); }
    TCellColumn(TCellColumn &&other) noexcept : fBlock(std::exchange(other.fBlock, nullptr)) {}
    TCellColumn &operator=(TCellColumn &&other) noexcept
    {
        if (this != &other) {
            std::free(fBlock);
            fBlock = std::exchange(other.fBlock, nullptr);
        }
        return *this;
    }
    TCellColumn(const TCellColumn &) = delete;
    TCellColumn &operator=(const TCellColumn &) = delete;

    size_t size() const { return fBlock ? fBlock->Size : 0; }
    size_t capacity() const { return fBlock ? fBlock->Capacity : 0; }
    bool empty() const { return size() == 0; }
    TCellText &operator[](size_t index) { return cells()[index]; }
    TCellText operator[](size_t index) const { return cells()[index]; }
    TCellText *begin() { return fBlock ? cells() : nullptr; }
    TCellText *end() { return fBlock ? cells() + fBlock->Size : nullptr; }
    const TCellText *begin() const { return fBlock ? cells() : nullptr; }
    const TCellText *end() const { return fBlock ? cells() + fBlock->Size : nullptr; }

    // Room for exactly count cells where there is less.
    void reserve(size_t count);
    // New cells are empty; room grows to count exactly where it is short.
    void resize(size_t count);
    void assign(const TCellText *first, const TCellText *last);

private:
    struct THead {
        quint32 Size;
        quint32 Capacity;
    };
    TCellText *cells() const { return reinterpret_cast<TCellText *>(fBlock + 1); }

    THead *fBlock = nullptr;
};

class TGridTextPool {
public:
    TGridTextPool();
    ~TGridTextPool();
    TGridTextPool(const TGridTextPool &) = delete;
    TGridTextPool &operator=(const TGridTextPool &) = delete;

    // The handle of a copy of the text; 0 for an empty text.
    TCellText Store(QStringView text);
    QString Text(TCellText cell) const;
    bool Equals(TCellText cell, QStringView text) const;
    // Room for a text kept within its handle.
    using TInlineRoom = std::array<char, 8>;
    // The text where it is kept a byte a character (true; empty for 0), without a
    // copy but into room for a text kept within its handle, so valid while room
    // lives; false for any other.
    bool Latin1(TCellText cell, QLatin1StringView &text, TInlineRoom &room) const;
    // The handle's text is no longer used; 0 is ignored.
    void Release(TCellText cell);

    // The garbage is larger than the live texts and worth the walk.
    bool WantsCompaction() const;
    // Keeps only the texts of the handles in the arrays, rewriting the handles;
    // every live handle must be in one of them, each once.
    void Compact(const std::vector<TCellColumn *> &arrays);

    // Bytes held for texts (live and garbage), for tests and benchmarks.
    qint64 HeldBytes() const;

private:
    // Room for bytes in the last block (a new one when it is full), at an even
    // offset for UTF-16; the handle's block and offset bits.
    char *room(qint64 bytes, bool wide, quint64 &place);

    struct TFree {
        void operator()(char *memory) const { std::free(memory); }
    };
    // Blocks are cut from slabs of up to eight at a time, so that a large page's
    // texts lie on large pages (AllocateLargeArray) rather than on fresh memory
    // faulted in 4 KiB at a time.
    std::vector<std::unique_ptr<char, TFree>> fSlabs;
    std::vector<char *> fBlocks;
    int fSlabBlocksLeft = 0;  // blocks of the last slab not yet begun
    qint64 fBlockUsed = 0;    // bytes taken of the last block
    std::vector<QString> fLong; // texts too long for a block
    qint64 fLive = 0;         // bytes of the texts in use (an upper bound)
    qint64 fUsed = 0;         // bytes taken in blocks and long texts
};

} // namespace wm
