/*
 * Gives access by number to the lines of a text file, as UTF-8, without holding a large file in
 * memory. LoadFile keeps a file no bigger than the window whole in fWholeLines; a bigger one is
 * scanned once for the offset of each line, its encoding and its marked lines. Bytes then serves a
 * line from the current window and calls loadWindow when the line lies outside it. The offsets in
 * fStarts hold only for the file as scanned, so its stamp is compared again around each window
 * read.
 */
#include "platform/paged_text_lines.h"

#include "platform/file_stamp.h"
#include "platform/input_bounds.h"
#include "platform/text_encoding.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wm {

namespace {

constexpr qsizetype kHeadBytes = 256;

// A file descriptor closed however the read ends.
class TFd {
public:
    explicit TFd(const QString &path) : fFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~TFd()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int get() const { return fFd; }

private:
    int fFd;
};

// Reads up to size bytes at offset; the count read (short only at the file's
// end), or -1 with errno set.
qsizetype readAt(int fd, char *into, qsizetype size, qint64 offset)
{
    // pread may return less than asked before the end of the file, so the loop goes on until the
    // request is filled or a read gives 0. The descriptor's own position does not move.
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size_t(size - got), off_t(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    return got;
}

// The number of bytes at the end of bytes that begin a UTF-8 sequence they do not
// finish: they are checked with the bytes that follow.
qsizetype openSequenceBytes(const char *bytes, qsizetype size)
{
    // For 61 E2 82 the walk back passes 82 and meets E2, which announces 3 bytes where only 2 are
    // present, so 2 is returned. With AC added the sequence is complete and the result is 0. Three
    // steps suffice, since a lead byte four from the end has all the bytes it can ask for.
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, size); ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if (c < 0x80)
            return 0;
        if (c < 0xC0)
            continue; // a continuation byte
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return length > back ? back : 0;
    }
    return 0;
}

// Each Windows-1252 byte as the character DecodeWindows1252 gives it, in UTF-8.
struct TCp1252Utf8 {
    // Windows-1252 has no character beyond U+FFFF, so three bytes are enough: the euro sign, 0x80,
    // becomes E2 82 AC.
    char Bytes[256][3];
    quint8 Length[256];
    TCp1252Utf8()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray utf8 = DecodeWindows1252(QByteArrayView(&byte, 1)).toUtf8();
            Length[b] = quint8(utf8.size());
            std::memcpy(Bytes[b], utf8.constData(), size_t(utf8.size()));
        }
    }
};

const TCp1252Utf8 &cp1252Utf8()
{
    static const TCp1252Utf8 table;
    return table;
}

qsizetype cp1252Utf8Size(QByteArrayView bytes)
{
    const TCp1252Utf8 &table = cp1252Utf8();
    qsizetype size = 0;
    for (char c : bytes)
        size += table.Length[static_cast<unsigned char>(c)];
    return size;
}

// Writes at out and moves it past what was written. The caller provides the room, measured with
// cp1252Utf8Size. Runs of ASCII are the same in both encodings and are copied in one piece; other
// bytes go through the table.
void appendCp1252AsUtf8(QByteArrayView bytes, char *&out)
{
    const TCp1252Utf8 &table = cp1252Utf8();
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        const char *ascii = p;
        while (ascii < end && static_cast<unsigned char>(*ascii) < 0x80)
            ++ascii;
        std::memcpy(out, p, size_t(ascii - p));
        out += ascii - p;
        p = ascii;
        if (p < end) {
            const auto b = static_cast<unsigned char>(*p++);
            std::memcpy(out, table.Bytes[b], table.Length[b]);
            out += table.Length[b];
        }
    }
}

} // namespace

// Zero or a negative size becomes 1, with which each window holds a single line.
TPagedTextLines::TPagedTextLines(qsizetype windowBytes) : fWindowBytes(std::max<qsizetype>(windowBytes, 1)) {}

void TPagedTextLines::Clear()
{
    fPath.clear();
    fHead.clear();
    fWhole = true;
    fWholeLines.Clear();
    fStarts.clear();
    // clear() alone keeps the capacity, which for a file of many lines is large.
    fStarts.shrink_to_fit();
    fMarked.clear();
    fEnd = 0;
    fWindows1252 = false;
    fStamp = TFileStamp();
    fWindow.clear();
    fFirst = 0;
    fOffsets.clear();
    fHolding = false;
    fHeld.clear();
}

// fMarked is filled in line order, so a binary search works. With marks at 2, 7 and 9, from 3 or 7
// gives 7, and from 10 gives Count().
int TPagedTextLines::NextMarked(int from) const
{
    const auto at = std::lower_bound(fMarked.begin(), fMarked.end(), from);
    return at == fMarked.end() ? Count() : *at;
}

int TPagedTextLines::Count() const { return fWhole ? fWholeLines.Count() : int(fStarts.size()); }

bool TPagedTextLines::LoadFile(const QString &path, QString *errorText,
                               const std::function<void(qint64 done, qint64 total)> &progress)
{
    Clear();
    // Can also be entered in the middle of the scan below, so it first clears the starts, marks
    // and head gathered so far.
    const auto loadWhole = [&] {
        Clear();
        QByteArray raw;
        if (!ReadFileBytes(path, raw, errorText, kMaxLineBytes))
            return false;
        fHead = raw.left(kHeadBytes);
        qsizetype from = 0;
        QByteArray text = TextAsUtf8(std::move(raw), from);
        if (!fWholeLines.SetUtf8Text(std::move(text), from, errorText))
            return false;
        if (fMarker) {
            for (int i = 0; i < fWholeLines.Count(); ++i) {
                const QByteArrayView line = fWholeLines.Bytes(i);
                qsizetype at = 0;
                while (at < line.size() && static_cast<unsigned char>(line[at]) <= ' ')
                    ++at;
                if (at < line.size() && line[at] == fMarker)
                    fMarked.push_back(i);
            }
        }
        fPath = path;
        return true;
    };
    const auto fail = [&](const QString &why) {
        Clear();
        if (errorText)
            *errorText = why;
        return false;
    };
    // A file that cannot be opened is left to the whole reading, which says why.
    const TFd fd(path);
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || qint64(st.st_size) <= fWindowBytes)
        return loadWhole();
    // Taken before the first read and compared after the last, so a change during the scan is
    // noticed.
    fStamp = TFileStamp::Of(fd.get());
    const qint64 size = fStamp.Size();

    // A block is a step of the gauge.
    const qsizetype block = std::clamp<qsizetype>(fWindowBytes, 16, qsizetype(1) << 18);
    // Room for the bytes of a UTF-8 sequence cut by the block's end before the block.
    QByteArray buffer(block + 3, Qt::Uninitialized);
    // The three bytes in front of the block take the unfinished sequence of the previous one, so
    // that it and its continuation lie together for the check.
    char *const blockStart = buffer.data() + 3;
    qsizetype carried = 0;
    bool utf8 = true;
    bool utf8Bom = false;
    qsizetype base = 0;        // the file offset of the block
    bool atLineStart = true;   // the next byte begins a line
    bool leading = false;      // only blanks of the line seen so far
    bool pendingCr = false;    // the last block ended with CR; an LF may follow
    qsizetype lineStart = 0;
    // Lines that may pass the bound once Windows-1252 becomes UTF-8.
    std::vector<int> longLines;
    fStarts.reserve(size_t(size / 64 + 1));
    for (;;) {
        ssize_t n = 0;
        do
            n = ::read(fd.get(), blockStart, size_t(block));
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        qsizetype p = 0;
        if (base == 0) {
            const TBom bom = DetectBom(QByteArray::fromRawData(blockStart, qsizetype(n)));
            if (bom == TBom::Utf16LE || bom == TBom::Utf16BE)
                return loadWhole(); // rare enough to be held as UTF-8 after one decoding of the whole
            if (bom == TBom::Utf8) {
                utf8Bom = true;
                // The first line begins after the mark, so fStarts[0] is 3, while fHead keeps the
                // mark.
                p = 3;
            }
        }
        if (fHead.size() < kHeadBytes)
            fHead.append(blockStart, std::min<qsizetype>(kHeadBytes - fHead.size(), qsizetype(n)));
        if (utf8) {
            // A line break lies in no sequence, so pieces cut where no sequence is
            // open are as valid as the whole.
            const qsizetype skip = base == 0 && utf8Bom ? 3 : 0;
            const char *const check = blockStart - carried + skip;
            const qsizetype size = carried + qsizetype(n) - skip;
            const qsizetype open = openSequenceBytes(check, size);
            utf8 = IsValidUtf8(QByteArrayView(check, size - open));
            // If a block ends with E2 82, these two bytes move just before blockStart, and the
            // next read puts AC behind them. It must happen before that read overwrites the block;
            // the block itself is not altered, so the scan below still sees it.
            std::memmove(blockStart - open, check + size - open, size_t(open));
            carried = open;
        }
        // The CR has already ended its line. An LF right after it belongs to the same break and is
        // stepped over, or it would count as an empty line.
        if (pendingCr) {
            pendingCr = false;
            if (blockStart[0] == '\n')
                p = 1;
        }
        const char *const b = blockStart;
        while (p < n) {
            // A start is recorded only once a byte follows the break, so "a\nb\n" has two lines,
            // at 0 and 2, and no empty third.
            if (atLineStart) {
                fStarts.push_back(base + p);
                lineStart = base + p;
                atLineStart = false;
                leading = fMarker != '\0';
            }
            if (leading) {
                while (p < n && static_cast<unsigned char>(b[p]) <= ' ' && b[p] != '\n' && b[p] != '\r')
                    ++p;
                if (p == n)
                    break; // the blanks go on in the next block
                leading = false;
                if (b[p] == fMarker)
                    fMarked.push_back(int(fStarts.size() - 1));
            }
            // The CR is sought only in front of the LF found. In "ab\r\ncd" the LF is at 3 and the
            // CR at 2, so the line ends at 2 and the next begins at 4.
            const void *lf = std::memchr(b + p, '\n', size_t(n - p));
            const qsizetype lfAt = lf ? static_cast<const char *>(lf) - b : n;
            const void *cr = std::memchr(b + p, '\r', size_t(lfAt - p));
            const qsizetype breakAt = cr ? static_cast<const char *>(cr) - b : lfAt;
            if (breakAt == n) {
                p = n;
                break;
            }
            const qsizetype length = base + breakAt - lineStart;
            if (length > kMaxLineBytes)
                return fail(LineTooLongText(qint64(fStarts.size())));
            // A Windows-1252 byte becomes at most three in UTF-8, so a line up to a third of the
            // bound cannot pass it. Only longer ones are measured again, and only if the file
            // proves not to be UTF-8.
            if (length > kMaxLineBytes / 3)
                longLines.push_back(int(fStarts.size() - 1));
            atLineStart = true;
            if (b[breakAt] == '\n') {
                p = breakAt + 1;
            } else if (breakAt + 1 < n) {
                p = b[breakAt + 1] == '\n' ? breakAt + 2 : breakAt + 1;
            } else {
                pendingCr = true;
                p = n;
            }
        }
        base += qsizetype(n);
        // A line still open is tested after each block, so one without a break is refused before
        // the whole file is read.
        if (!atLineStart && base - lineStart > kMaxLineBytes)
            return fail(LineTooLongText(qint64(fStarts.size())));
        if (fStarts.size() >= size_t(INT_MAX))
            return fail(QStringLiteral("The file has too many lines"));
        if (progress)
            progress(base, size);
    }
    // The last line may have no break, in which case the loop has not listed it.
    if (!atLineStart && base - lineStart > kMaxLineBytes / 3)
        longLines.push_back(int(fStarts.size() - 1));
    // A sequence open at the end of the file has no bytes to come, so it is checked as it stands.
    if (carried > 0)
        utf8 = utf8 && IsValidUtf8(QByteArrayView(blockStart - carried, carried));
    if (base != size || !sameFile(fd.get()))
        return fail(FileChangedText());
    if (utf8Bom && !utf8)
        return loadWhole(); // mended by the UTF-8 decoder, as a whole
    // fEnd must be set before lineEnd is used below, as it closes the last line.
    fEnd = base;
    fWindows1252 = !utf8;
    fPath = path;
    fWhole = false;
    if (fWindows1252) {
        // A long line grows when its high bytes become UTF-8.
        for (const int line : longLines) {
            const qsizetype start = fStarts[size_t(line)];
            QByteArray bytes(lineEnd(line) - start, Qt::Uninitialized);
            if (readAt(fd.get(), bytes.data(), bytes.size(), start) != bytes.size())
                return fail(FileChangedText());
            while (!bytes.isEmpty() && (bytes.back() == '\n' || bytes.back() == '\r'))
                bytes.chop(1);
            if (cp1252Utf8Size(bytes) > kMaxLineBytes)
                return fail(LineTooLongText(qint64(line) + 1));
        }
    }
    return true;
}

// The end includes the line's break, since it is the start of the next line.
qsizetype TPagedTextLines::lineEnd(int index) const
{
    return size_t(index) + 1 < fStarts.size() ? fStarts[size_t(index) + 1] : fEnd;
}

bool TPagedTextLines::sameFile(int fd) const { return TFileStamp::Of(fd) == fStamp; }

// Needs a paged file and first within 0 .. Count() - 1. The new window begins at that line.
bool TPagedTextLines::loadWindow(int first, QString *errorText)
{
    // Moving the array keeps its buffer where it is, so views handed out from this window stay
    // valid while it is held.
    if (fHolding && !fWindow.isEmpty())
        fHeld.push_back(std::move(fWindow));
    fWindow = QByteArray();
    // Cleared before anything can fail: empty offsets tell Bytes that there is no window, so the
    // next call tries again.
    fOffsets.clear();
    const auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    const qsizetype begin = fStarts[size_t(first)];
    int last = first + 1; // past the window's last line
    // The first line is taken whatever its length, further ones only while they fit entirely. With
    // a window of 100 bytes and lines of 40, two are taken, as a third would reach 120.
    while (last < Count() && lineEnd(last) - begin <= fWindowBytes)
        ++last;
    const qsizetype end = lineEnd(last - 1);
    const TFd fd(fPath);
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return fail(FileChangedText(fPath));
        return fail(CannotReadText(fPath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!sameFile(fd.get()))
        return fail(FileChangedText(fPath));
    QByteArray raw(end - begin, Qt::Uninitialized);
    const qsizetype got = readAt(fd.get(), raw.data(), raw.size(), begin);
    if (got < 0)
        return fail(CannotReadText(fPath, QString::fromLocal8Bit(std::strerror(errno))));
    // The second comparison catches a change made while the bytes were being read.
    if (got != raw.size() || !sameFile(fd.get()))
        return fail(FileChangedText(fPath));
    // One entry more than there are lines, so that line i lies between entries i and i + 1.
    fOffsets.reserve(size_t(last - first) + 1);
    if (!fWindows1252) {
        for (int i = first; i < last; ++i)
            fOffsets.push_back(fStarts[size_t(i)] - begin);
        fOffsets.push_back(end - begin);
        fWindow = std::move(raw);
    } else {
        QByteArray text(cp1252Utf8Size(raw), Qt::Uninitialized);
        char *out = text.data();
        for (int i = first; i < last; ++i) {
            // Offsets are taken in the converted text, which grows. For é, a line break and b, the
            // raw offsets 0, 2, 3 become 0, 3, 4.
            fOffsets.push_back(out - text.constData());
            const qsizetype from = fStarts[size_t(i)] - begin;
            appendCp1252AsUtf8(QByteArrayView(raw).sliced(from, lineEnd(i) - begin - from), out);
        }
        fOffsets.push_back(out - text.constData());
        fWindow = std::move(text);
    }
    fFirst = first;
    return true;
}

// An index out of range gives an empty view and true; false means the file could not be read or
// has changed. A view from a window lasts until that window is replaced or released, or until
// EndHold if it is held.
bool TPagedTextLines::Bytes(int index, QByteArrayView &bytes, QString *errorText)
{
    bytes = QByteArrayView();
    if (index < 0 || index >= Count())
        return true;
    if (fWhole) {
        bytes = fWholeLines.Bytes(index);
        return true;
    }
    if (fOffsets.empty() || index < fFirst || index >= fFirst + int(fOffsets.size()) - 1) {
        if (!loadWindow(index, errorText))
            return false;
    }
    const size_t at = size_t(index - fFirst);
    // Every line but perhaps the last ends with exactly one line break.
    bytes = LineWithoutBreak(fWindow.constData(), fOffsets[at], fOffsets[at + 1]);
    return true;
}

// Gives up the text only: the line starts remain, so the next Bytes reads a window again.
void TPagedTextLines::ReleaseWindow()
{
    if (fHolding && !fWindow.isEmpty())
        fHeld.push_back(std::move(fWindow));
    fWindow = QByteArray();
    fOffsets.clear();
}

void TPagedTextLines::BeginHold() { fHolding = true; }

// Frees the windows set aside, which ends the views into them. The current window stays.
void TPagedTextLines::EndHold()
{
    fHolding = false;
    fHeld.clear();
}

} // namespace wm
