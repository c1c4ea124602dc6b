/*
 * Packs cell texts back to back into 1 MiB blocks and hands out 8-byte handles to them. Store
 * tries the handle itself first, then a separate QString for very long texts, and otherwise takes
 * space from room; the readers test a handle in the order zero, inline, long, block. Blocks are
 * only appended to, so Release just lowers fLive while fUsed stays, and the gap between the two
 * drives WantsCompaction. Compact then copies what the given columns still refer to into a fresh
 * pool and rewrites their handles, since the pool itself keeps no list of them.
 */
#include "dataeditor/grid_text_pool.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace wm {

namespace {

// A handle: bits 63 and 62 set, a text of up to 8 ASCII characters held in the
// handle itself, its length in bits 58 to 61 and character i in bits 7i to 7i+6
// (most cells of a log's page are numbers such as "1,834.44", which then take no
// room in a block); bit 63 alone, a long text, the rest its index in fLong;
// otherwise bit 62 set for UTF-16, 19 bits of length, 23 bits of block and 20 bits
// of offset.
constexpr quint64 kLongBit = quint64(1) << 63;
constexpr quint64 kWideBit = quint64(1) << 62;
constexpr quint64 kInlineTag = kLongBit | kWideBit;
constexpr int kInlineLengthShift = 58;
constexpr qsizetype kMaxInline = 8;
// The length starts above 20 offset bits and 23 block bits. Its 19 bits reach 524,287, beyond
// kMaxBlockText, so a length cannot spill into the tag bits.
constexpr int kLengthShift = 43;
constexpr quint64 kLengthMask = (quint64(1) << 19) - 1;
constexpr int kBlockShift = 20;
constexpr quint64 kBlockMask = (quint64(1) << 23) - 1;
constexpr quint64 kOffsetMask = (quint64(1) << kBlockShift) - 1;
constexpr qint64 kBlockBytes = qint64(1) << kBlockShift;
// Longer texts keep a QString of their own.
constexpr qsizetype kMaxBlockText = 65536;
// Below this much held memory garbage is not worth a walk over every cell.
constexpr qint64 kCompactFloor = 8 * kBlockBytes;

bool fitsLatin1(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// Both bits must be compared: an inline handle also has kLongBit set, so a reader testing that bit
// first would take its characters for an index into fLong.
bool isInline(quint64 cell) { return (cell & kInlineTag) == kInlineTag; }

// The mark is the inline handle of no characters, which Store never makes.
static_assert(EmptyMarkText == kInlineTag);

// The handle holding text within itself, when it is short and ASCII; 0 otherwise.
quint64 inlineHandle(QStringView text)
{
    if (text.size() > kMaxInline)
        return 0;
    // "12" gives length 2 in the length bits and 0x31 | (0x32 << 7) = 0x1931 below them. Eight
    // characters end at bit 55, clear of the length.
    quint64 cell = kInlineTag | (quint64(text.size()) << kInlineLengthShift);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return 0;
        cell |= quint64(c) << (7 * i);
    }
    return cell;
}

// The characters of an inline handle into to (room for kMaxInline); their number.
qsizetype inlineText(quint64 cell, char *to)
{
    // Four length bits could say up to 15; the clamp keeps the loop within the caller's eight
    // characters.
    const qsizetype length = std::min(qsizetype((cell >> kInlineLengthShift) & 0xF), kMaxInline);
    for (qsizetype i = 0; i < length; ++i)
        to[i] = char((cell >> (7 * i)) & 0x7F);
    return length;
}

// Meaningful for block handles alone; a wide text of 10 characters gives 20 bytes.
qint64 textBytes(quint64 cell)
{
    const qint64 length = qint64((cell >> kLengthShift) & kLengthMask);
    return (cell & kWideBit) ? 2 * length : length;
}

} // namespace

void TCellColumn::reserve(size_t count)
{
    if (count <= capacity())
        return;
    // The handles follow the head, 8 bytes in: a block of the C library is aligned
    // for them.
    static_assert(sizeof(THead) == sizeof(TCellText));
    // Checked before the multiplication below, which could otherwise wrap; the 1 taken off leaves
    // room for the head.
    if (count > (std::numeric_limits<quint32>::max)() || count > size_t(-1) / sizeof(TCellText) - 1)
        throw std::bad_alloc();
    auto *block = static_cast<THead *>(AllocateLargeArray(sizeof(THead) + count * sizeof(TCellText)));
    if (!block)
        throw std::bad_alloc();
    const size_t used = size();
    block->Size = quint32(used);
    block->Capacity = quint32(count);
    if (used > 0)
        std::memcpy(reinterpret_cast<TCellText *>(block + 1), cells(), used * sizeof(TCellText));
    // Freed only after the cells are copied, so a failed allocation leaves the column as it was.
    std::free(fBlock);
    fBlock = block;
}

void TCellColumn::resize(size_t count)
{
    const size_t used = size();
    if (count == used)
        return;
    reserve(count);
    // Zero bytes are the handle of the empty text. reserve leaves cells beyond the old size unset,
    // so they must be cleared here.
    if (count > used)
        std::memset(cells() + used, 0, (count - used) * sizeof(TCellText));
    fBlock->Size = quint32(count);
}

void TCellColumn::assign(const TCellText *first, const TCellText *last)
{
    const size_t count = size_t(last - first);
    // With the size at 0, reserve copies no old cells into a larger block. The source must not lie
    // in this column, as reserve may free it.
    if (fBlock)
        fBlock->Size = 0;
    reserve(count);
    if (count == 0)
        return;
    std::memcpy(cells(), first, count * sizeof(TCellText));
    fBlock->Size = quint32(count);
}

TGridTextPool::TGridTextPool() = default;
TGridTextPool::~TGridTextPool() = default;

char *TGridTextPool::room(qint64 bytes, bool wide, quint64 &place)
{
    // A wide text skips one byte at an odd offset: with 101 bytes taken, 20 wide bytes start at
    // 102 and fUsed grows by 21.
    qint64 at = fBlockUsed + (wide && (fBlockUsed & 1) ? 1 : 0);
    if (fBlocks.empty() || at + bytes > kBlockBytes) {
        // The tail left in the old block counts as used but never as live, so it weighs towards
        // compaction.
        if (!fBlocks.empty())
            fUsed += kBlockBytes - fBlockUsed;
        if (fSlabBlocksLeft > 0) {
            fBlocks.push_back(fBlocks.back() + kBlockBytes);
            --fSlabBlocksLeft;
        } else {
            // Slabs grow with the pool: 1, 1, 2, 4, then 8 blocks each.
            const size_t blocks = std::clamp<size_t>(fBlocks.size(), 1, 8);
            char *slab = static_cast<char *>(AllocateLargeArray(blocks * size_t(kBlockBytes)));
            if (!slab)
                throw std::bad_alloc();
            fSlabs.emplace_back(slab);
            fBlocks.push_back(slab);
            fSlabBlocksLeft = int(blocks) - 1;
        }
        fBlockUsed = 0;
        // Any block text fits a fresh block, being at most 131,072 bytes.
        at = 0;
    }
    fUsed += at + bytes - fBlockUsed;
    fBlockUsed = at + bytes;
    place = (quint64(fBlocks.size() - 1) << kBlockShift) | quint64(at);
    return fBlocks.back() + at;
}

TCellText TGridTextPool::Store(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (const quint64 cell = inlineHandle(text))
        return cell;
    if (text.size() > kMaxBlockText) {
        fLong.emplace_back(text.toString());
        fLive += 2 * text.size();
        fUsed += 2 * text.size();
        return kLongBit | quint64(fLong.size() - 1);
    }
    const bool wide = !fitsLatin1(text);
    const qint64 bytes = wide ? 2 * text.size() : text.size();
    quint64 place = 0;
    char *to = room(bytes, wide, place);
    if (wide) {
        std::memcpy(to, text.data(), size_t(bytes));
    } else {
        for (qsizetype i = 0; i < text.size(); ++i)
            to[i] = char(text[i].unicode());
    }
    fLive += bytes;
    return (wide ? kWideBit : 0) | (quint64(text.size()) << kLengthShift) | place;
}

QString TGridTextPool::Text(TCellText cell) const
{
    if (cell == 0)
        return {};
    if (isInline(cell)) {
        char text[kMaxInline];
        return QString::fromLatin1(text, inlineText(cell, text));
    }
    if (cell & kLongBit)
        return fLong[size_t(cell & ~kLongBit)];
    const char *at = fBlocks[size_t((cell >> kBlockShift) & kBlockMask)] + (cell & kOffsetMask);
    const qsizetype length = qsizetype((cell >> kLengthShift) & kLengthMask);
    if (cell & kWideBit)
        return QString(reinterpret_cast<const QChar *>(at), length);
    return QString::fromLatin1(at, length);
}

bool TGridTextPool::Equals(TCellText cell, QStringView text) const
{
    if (cell == 0)
        return text.isEmpty();
    if (isInline(cell)) {
        char own[kMaxInline];
        return QLatin1StringView(own, inlineText(cell, own)) == text;
    }
    if (cell & kLongBit)
        return fLong[size_t(cell & ~kLongBit)] == text;
    // The length counts characters in both encodings, so a mismatch is settled without touching
    // the block.
    const qsizetype length = qsizetype((cell >> kLengthShift) & kLengthMask);
    if (length != text.size())
        return false;
    const char *at = fBlocks[size_t((cell >> kBlockShift) & kBlockMask)] + (cell & kOffsetMask);
    if (cell & kWideBit)
        return QStringView(reinterpret_cast<const QChar *>(at), length) == text;
    return QLatin1StringView(at, length) == text;
}

bool TGridTextPool::Latin1(TCellText cell, QLatin1StringView &text, TInlineRoom &room) const
{
    if (cell == 0) {
        text = QLatin1StringView();
        return true;
    }
    if (isInline(cell)) {
        text = QLatin1StringView(room.data(), inlineText(cell, room.data()));
        return true;
    }
    // Long texts are refused even when all their characters are Latin-1, because they are held as
    // QString.
    if (cell & (kLongBit | kWideBit))
        return false;
    const char *at = fBlocks[size_t((cell >> kBlockShift) & kBlockMask)] + (cell & kOffsetMask);
    text = QLatin1StringView(at, qsizetype((cell >> kLengthShift) & kLengthMask));
    return true;
}

// Call it once per block handle, as each call lowers fLive again. A long text's slot stays in
// fLong, emptied, so the indexes in other handles remain right.
void TGridTextPool::Release(TCellText cell)
{
    if (cell == 0 || isInline(cell))
        return;
    if (cell & kLongBit) {
        QString &text = fLong[size_t(cell & ~kLongBit)];
        fLive -= 2 * text.size();
        text = QString();
        return;
    }
    fLive -= textBytes(cell);
}

// With 10 MiB used, 4 MiB live asks for compaction (6 > 4), while 5 MiB live does not.
bool TGridTextPool::WantsCompaction() const { return fUsed > kCompactFloor && fUsed - fLive > fLive; }

void TGridTextPool::Compact(const std::vector<TCellColumn *> &arrays)
{
    TGridTextPool fresh;
    for (TCellColumn *cells : arrays) {
        // A cell met twice would have its new place looked up in the old blocks, hence each column
        // may be listed only once.
        for (TCellText &cell : *cells) {
            if (cell == 0 || isInline(cell))
                continue;
            if (cell & kLongBit) {
                fresh.fLong.push_back(std::move(fLong[size_t(cell & ~kLongBit)]));
                const qint64 bytes = 2 * fresh.fLong.back().size();
                fresh.fLive += bytes;
                fresh.fUsed += bytes;
                cell = kLongBit | quint64(fresh.fLong.size() - 1);
                continue;
            }
            const bool wide = (cell & kWideBit) != 0;
            const qint64 bytes = textBytes(cell);
            quint64 place = 0;
            char *to = fresh.room(bytes, wide, place);
            std::memcpy(to, fBlocks[size_t((cell >> kBlockShift) & kBlockMask)] + (cell & kOffsetMask),
                        size_t(bytes));
            fresh.fLive += bytes;
            // Width and length carry over; only the block and offset bits change.
            cell = (cell & (kWideBit | (kLengthMask << kLengthShift))) | place;
        }
    }
    // This frees the old blocks, so views from Latin1 into them end here. The counters below must
    // move along, since room continues from them.
    fSlabs = std::move(fresh.fSlabs);
    fBlocks = std::move(fresh.fBlocks);
    fSlabBlocksLeft = fresh.fSlabBlocksLeft;
    fBlockUsed = fresh.fBlockUsed;
    fLong = std::move(fresh.fLong);
    fLive = fresh.fLive;
    fUsed = fresh.fUsed;
}

qint64 TGridTextPool::HeldBytes() const { return fUsed; }

} // namespace wm
