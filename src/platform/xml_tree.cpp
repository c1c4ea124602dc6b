/*
 * Loads XML into pugixml trees and writes them back, as indented text or as a zlib-packed binary
 * block, and converts node text, numbers, booleans and dates to and from Qt types. A tree is
 * parsed from a copy of the bytes or in place, where its strings point into the caller's buffer,
 * which must then outlive the tree unchanged. For large files a window slides over the bytes: a
 * scan asks for more, readMore drops what it is done with and appends what follows, and fBase ties
 * window positions to file offsets. Load failures are thrown as EXmlError, while scan steps report
 * theirs by value.
 */
#include "platform/xml_tree.h"

#include "platform/file_names.h"
#include "platform/large_pages.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <future>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace wm {

namespace {

// Letters outside ASCII are left alone, so the bytes of a multi-byte UTF-8 character must match
// exactly and the locale plays no part.
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameNameFolded(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (foldAscii(*a) != foldAscii(*b))
            return false;
    // The loop stops where the first of the two strings ends; both must have ended here, so "Row"
    // does not match "Rows".
    return *a == *b;
}

// The string must be zero-terminated and not null. It goes through XmlTextString so that a leading
// byte order mark stays part of the text.
QString fromUtf8(const char *s) { return XmlTextString(QByteArrayView(s, qsizetype(std::strlen(s)))); }

bool isTextNode(const TXmlNode &n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// One character of UTF-8 text: the bytes it takes and whether XML 1.0 can hold
// it. A byte that starts no complete UTF-8 sequence is one character it cannot hold.
struct TUtf8Char {
    int Size;
    bool Allowed;
};

// p must lie before end, as its first byte is read unasked. The narrowed ranges of the second byte
// refuse overlong forms and values past U+10FFFF, so each character has one accepted spelling.
TUtf8Char nextUtf8Char(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return {1, c >= 0x20 || c == '\t' || c == '\n' || c == '\r'};
    // The distance to end is tested first, so a sequence cut off by the end of the text is refused
    // without a read past it.
    const auto follows = [&](int i, unsigned char low, unsigned char high) {
        return end - p > i && p[i] >= low && p[i] <= high;
    };
    // C0 and C1 could only begin overlong forms of ASCII characters, so the two-byte sequences
    // start at C2.
    if (c >= 0xC2 && c <= 0xDF)
        return follows(1, 0x80, 0xBF) ? TUtf8Char{2, true} : TUtf8Char{1, false};
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 a second byte below A0 would spell a character that fits in two bytes.
        if (!follows(1, c == 0xE0 ? 0xA0 : 0x80, 0xBF) || !follows(2, 0x80, 0xBF))
            return {1, false};
        // ED A0 80 would be U+D800, half of a UTF-16 pair. The three bytes are well formed as a
        // pattern, so they are refused together as one character.
        const bool surrogate = c == 0xED && p[1] >= 0xA0;
        const bool nonCharacter = c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE; // U+FFFE, U+FFFF
        return {3, !surrogate && !nonCharacter};
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 needs a second byte of 90 or more to get past U+FFFF, and F4 one of 8F at most to
        // stay within U+10FFFF.
        if (!follows(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) || !follows(2, 0x80, 0xBF)
            || !follows(3, 0x80, 0xBF))
            return {1, false};
        return {4, true};
    }
    // A stray continuation byte, or a byte that begins no sequence, counts for one byte, so that a
    // good character right after it is still found.
    return {1, false};
}

// The bytes with every character XML 1.0 cannot hold left out.
QByteArray xmlCharsOnly(const char *text, qsizetype size)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(text);
    const auto *end = begin + size;
    const unsigned char *p = begin;
    TUtf8Char ch{0, true};
    for (;;) {
        // Plain ASCII, most of every file, is passed over without decoding.
        while (p < end && *p >= 0x20 && *p < 0x80)
            ++p;
        // Leaves the loop with p at the end or at the first refused character; tabs, line ends and
        // longer sequences are stepped over below.
        if (p == end || !(ch = nextUtf8Char(p, end)).Allowed)
            break;
        p += ch.Size;
    }
    if (p == end)
        return QByteArray(text, size);
    QByteArray out;
    out.reserve(size);
    // What lies before p has been found allowed, so it is copied in one piece.
    out.append(text, p - begin);
    while (p < end) {
        ch = nextUtf8Char(p, end);
        if (ch.Allowed)
            out.append(reinterpret_cast<const char *>(p), ch.Size);
        p += ch.Size;
    }
    return out;
}

QByteArray xmlCharsOnly(const char *text) { return xmlCharsOnly(text, qsizetype(std::strlen(text))); }

// Judges a single UTF-16 unit, so both halves of a surrogate pair are refused here; XmlTextBytes
// recognises whole pairs before it asks.
bool isXmlChar(char16_t u)
{
    return u == u'\t' || u == u'\n' || u == u'\r' || (u >= 0x20 && u < 0xD800) || (u > 0xDFFF && u < 0xFFFE);
}

// The section's text, its "]]>" split over two sections.
QByteArray cdataText(const char *text, qsizetype size)
{
    // The characters are filtered before the search: leaving one out can bring "]]" and ">"
    // together, and the "]]>" made so must be split too.
    QByteArray kept = xmlCharsOnly(text, size);
    // "a]]>b" becomes "a]]]]><![CDATA[>b": the first section then holds "a]]" and the second ">b",
    // which a reader joins to the same text.
    kept.replace("]]>", "]]]]><![CDATA[>");
    return kept;
}

// Whether the text is written as it is: plain ASCII (tabs and line ends among
// it), with none of the characters given. Most texts of a file are, and take no
// copy on their way out.
bool writtenAsItIs(const char *text, qsizetype size, const char *special)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A byte from 0x80 up sends the text the slower way, since it takes decoding to tell
        // whether XML can hold the character.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c >= 0x80 || std::strchr(special, c))
            return false;
    }
    return true;
}

void appendCData(TXmlOut &out, const char *value)
{
    const qsizetype size = qsizetype(std::strlen(value));
    out.Append("<![CDATA[", 9);
    // No character needs escaping inside a section, hence the empty list; the one sequence that
    // matters there is its end mark.
    if (writtenAsItIs(value, size, "") && !std::strstr(value, "]]>"))
        out.Append(value, size);
    else
        out.Append(cdataText(value, size));
    out.Append("]]>", 3);
}

// The text escaped for an element's content or an attribute's value.
void appendEscaped(TXmlOut &out, const char *text, bool attribute)
{
    const qsizetype size = qsizetype(std::strlen(text));
    // A double quote ends an attribute's value but means nothing in an element's content, so it is
    // looked for only in attributes.
    if (writtenAsItIs(text, size, attribute ? "&<>\"" : "&<>"))
        out.Append(text, size);
    else
        out.Append(XmlEscape(QByteArray(text, size), attribute));
}

void appendName(TXmlOut &out, const char *name) { out.Append(name, qsizetype(std::strlen(name))); }

// "<name attributes" of the element.
void appendTagStart(TXmlOut &out, const TXmlNode &node)
{
    out.Append("<", 1);
    appendName(out, node.name());
    for (const pugi::xml_attribute &a : node.attributes()) {
        out.Append(" ", 1);
        appendName(out, a.name());
        out.Append("=\"", 2);
        appendEscaped(out, a.value(), true);
        out.Append("\"", 1);
    }
}

void appendLine(TXmlOut &out, int depth, const QByteArray &text)
{
    out.Indent(depth);
    out.Append(text);
    out.Append("\r\n", 2);
}

// A lone last digit is refused by its length: "7" converts well but is not two characters. A place
// past the end gives an empty piece, which does not convert. value is overwritten even when the
// result is false.
bool twoDigits(const QString &text, int from, int &value)
{
    bool ok = false;
    value = text.mid(from, 2).toInt(&ok);
    return ok && text.mid(from, 2).size() == 2;
}

} // namespace

namespace {

// Line ends are kept so the CR LF inside CDATA and text comes back unchanged.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute
                                   | pugi::parse_ws_pcdata_single | pugi::parse_comments;

EXmlError parseError(const pugi::xml_parse_result &result, const QString &sourceName)
{
    return EXmlError(QStringLiteral("The file \"%1\" is not well-formed XML: %2 (at byte %3).")
                         .arg(sourceName, fromUtf8(result.description()))
                         .arg(qlonglong(result.offset)));
}

} // namespace

void XmlLoadFromBytes(TXmlDocument &doc, const QByteArray &bytes, const QString &sourceName)
{
    // load_buffer parses a copy that the document owns, so bytes may change or go once this
    // returns.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions, pugi::encoding_auto);
    if (!result)
        throw parseError(result, sourceName);
}

namespace {

// A file whose name is not UTF-8, opened by the bytes of its name.
bool openNative(QFile &file, const QString &fileName)
{
    const QByteArray native = NativeFileName(fileName);
    // Where Qt encodes the name to the same bytes, opening it again would fail as the first
    // attempt did; file then keeps the error of that attempt for the message.
    if (native == QFile::encodeName(fileName))
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile closes the descriptor once it has taken it; where it does not
    // take it, the descriptor is still ours to close.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

EXmlError unreadable(const QString &fileName, const QFile &file)
{
    return EXmlError(QStringLiteral("Unable to read file \"%1\": %2").arg(fileName, file.errorString()));
}

void openToRead(QFile &file, const QString &fileName)
{
    // The bytes of the name are tried only after the ordinary open has failed. Unbuffered, because
    // the callers read large pieces straight into their own buffers.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && !openNative(file, fileName))
        throw unreadable(fileName, file);
}

QByteArray readWhole(const QString &fileName, const TFileStamp *stamp = nullptr)
{
    QFile file(fileName);
    openToRead(file, fileName);
    // Read into room of the file's size taken at once, on large pages where it
    // is large; what a file still being written gained since is read after.
    QByteArray bytes(qsizetype(std::max<qint64>(file.size(), 0)), Qt::Uninitialized);
    AdviseLargePages(bytes.data(), size_t(bytes.size()));
    qsizetype got = 0;
    // A read may give less than asked, so it is repeated. The end and an error both stop the loop,
    // and the truncate after it cuts off the room that was never filled.
    while (got < bytes.size()) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += qsizetype(n);
    }
    bytes.truncate(got);
    if (got == qsizetype(file.size()))
        bytes += file.readAll();
    // The loop above treats an error like the end of the file, so this test is what keeps a
    // half-read file from being taken for a whole one.
    if (file.error() != QFileDevice::NoError)
        throw unreadable(fileName, file);
    // The file stamped by an earlier read of it (a pass that counted its tags)
    // must be what was read here, or the two reads saw two files.
    if (stamp && (TFileStamp::Of(file.handle()) != *stamp || bytes.size() != stamp->Size()))
        throw EXmlError(FileChangedText(fileName));
    return bytes;
}

} // namespace

void XmlLoadFromFile(TXmlDocument &doc, const QString &fileName) { XmlLoadFromBytes(doc, readWhole(fileName), fileName); }

namespace {

// The options of a parse in place: an element's first text is held as its value,
// a node fewer for every field of a large file (64 bytes each); XmlText and
// XmlTextView read it.
constexpr unsigned kInPlaceOptions = kParseOptions | pugi::parse_embed_pcdata;

} // namespace

// Parses the span by writing into bytes, so its text is no longer as it was in the file
// afterwards, and bytes must stay alive and unmoved as long as doc is used. A false result covers
// both a span outside the buffer and XML the parser refuses.
bool XmlLoadSpanInPlace(TXmlDocument &doc, QByteArray &bytes, TXmlSpan span, bool fragment)
{
    if (span.Begin < 0 || span.End > bytes.size() || span.End <= span.Begin)
        return false;
    // A fragment need not have a root element, so text or several elements may stand at its top
    // level.
    const unsigned options = kInPlaceOptions | (fragment ? unsigned(pugi::parse_fragment) : 0u);
    // data() first gives bytes a buffer of its own if it shares one, so the parse does not write
    // into another holder's copy. The encoding is named because a span from the middle of a
    // document carries no sign of it.
    return bool(doc.load_buffer_inplace(bytes.data() + span.Begin, size_t(span.End - span.Begin), options,
                                        pugi::encoding_utf8));
}

void XmlLoadFromFileInPlace(TXmlDocument &doc, QByteArray &bytes, const QString &fileName,
                            const std::function<void(const QByteArray &)> &beforeParse, const TFileStamp *stamp)
{
    bytes = readWhole(fileName, stamp);
    // This is the last moment the bytes are as the file has them: the parse then writes its
    // terminators and decoded text over them.
    if (beforeParse)
        beforeParse(bytes);
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()), kInPlaceOptions, pugi::encoding_auto);
    if (!result)
        throw parseError(result, fileName);
}

// Gives null when cancelled and throws what the parse threw. A file below apartBytes is parsed on
// the calling thread; a larger one on a thread of its own, while this one keeps asking cancelled.
std::shared_ptr<TXmlFileDocument> XmlLoadFromFileHearing(const QString &fileName, const std::function<bool()> &cancelled,
                                                         const std::function<void(const QByteArray &)> &beforeParse,
                                                         qint64 apartBytes, const TFileStamp *stamp)
{
    auto parsed = std::make_shared<TXmlFileDocument>();
    // A small file is not interrupted: cancelled is asked once the parse is over, and the result
    // dropped if it says so. A file whose size cannot be told counts as 0 bytes, and the open then
    // decides.
    if (QFileInfo(fileName).size() < apartBytes) {
        XmlLoadFromFileInPlace(parsed->Doc, parsed->Bytes, fileName, beforeParse, stamp);
        return cancelled && cancelled() ? nullptr : parsed;
    }
    // The parse's thread may outlive this call (a Cancel): it keeps a copy.
    const std::optional<TFileStamp> stamped = stamp ? std::optional<TFileStamp>(*stamp) : std::nullopt;
    struct TParse {
        std::exception_ptr Error;
        std::promise<void> Ended;
    };
    // Shared by both threads, because either may be the last to use it: the worker after a cancel,
    // the caller otherwise.
    auto parse = std::make_shared<TParse>();
    std::future<void> done = parse->Ended.get_future();
    // All is captured by value, so nothing refers to this call's stack once it has returned.
    // beforeParse runs on the worker, possibly after a cancel, so what it refers to must still be
    // there then.
    std::thread worker([parsed, parse, fileName, beforeParse, stamped] {
        try {
            XmlLoadFromFileInPlace(parsed->Doc, parsed->Bytes, fileName, beforeParse, stamped ? &*stamped : nullptr);
        } catch (...) {
            // An exception leaving a thread's function would end the program; it is kept here and
            // thrown again on the caller's side.
            parse->Error = std::current_exception();
        }
        // Reached with or without an error, or the wait below would go on for ever. Setting the
        // value after Error is stored also makes Error visible to the waiting thread.
        parse->Ended.set_value();
    });
    // cancelled is asked about every 20 milliseconds, while the end of the parse is noticed at
    // once.
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (cancelled && cancelled()) {
            // Destroying a thread neither joined nor detached ends the program. The detached
            // worker finishes its parse, and its shared pointers then free the document.
            worker.detach();
            return nullptr;
        }
    }
    worker.join();
    if (parse->Error)
        std::rethrow_exception(parse->Error);
    return parsed;
}

// The window is at least 1 byte: with 0, readMore would ask for nothing at the start, and the scan
// would wait for bytes for ever.
TXmlFileWindows::TXmlFileWindows(const QString &fileName, qsizetype windowBytes)
    : fFile(std::make_unique<QFile>(fileName)), fFileName(fileName), fWindow(std::max<qsizetype>(windowBytes, 1))
{
    openToRead(*fFile, fileName);
    fNativeName = NativeFileName(fileName);
    // Taken from the open handle rather than the name, so that it describes the very file whose
    // bytes are read.
    fStamp = TFileStamp::Of(fFile->handle());
    fFileSize = std::max<qint64>(fFile->size(), 0);
}

TXmlFileWindows::~TXmlFileWindows() = default;

void TXmlFileWindows::checkSame() const
{
    // A file put in its place is no change to the bytes read so far, but the
    // file the name now names is another: as good as changed.
    if (TFileStamp::Of(fFile->handle()) != fStamp || TFileStamp::OfNative(fNativeName) != fStamp)
        throw EXmlError(FileChangedText(fFileName));
}

void TXmlFileWindows::SetBounds(TXmlScanBounds bounds)
{
    fBounds = std::move(bounds);
    // Both scans are given the address of the member, not a copy, so it has to be filled in before
    // they use it and they see what a later call puts there.
    fScan.SetBounds(&fBounds);
    fChildScan.SetBounds(&fBounds);
}

// Reads the whole file once ahead of the scan, a megabyte at a time, and gives -1 when cancelled.
// It empties the window without telling the scans, so it belongs before the first Next.
qint64 TXmlFileWindows::CountNodes(const std::function<bool()> &cancelled)
{
    moveTo(0);
    TXmlNodeCount count;
    QByteArray chunk(qsizetype(1) << 20, Qt::Uninitialized);
    for (;;) {
        if (cancelled && cancelled())
            return -1;
        const qint64 n = fFile->read(chunk.data(), chunk.size());
        if (n < 0)
            throw unreadable(fFileName, *fFile);
        checkSame();
        // The read that gives no bytes is fed too, as the final one, so that the few bytes the
        // counter may be holding back are settled.
        count.Feed(QByteArrayView(chunk.constData(), qsizetype(n)), n == 0);
        if (n == 0)
            break;
    }
    // Back to the start, where a scan not yet begun expects its window.
    moveTo(0);
    return count.Count();
}

TXmlFileWindows::TStep TXmlFileWindows::Next(TXmlSpan &span, const std::function<bool()> &cancelled,
                                             qsizetype longBytes)
{
    return scanOn(fScan, span, cancelled, longBytes, -1);
}

// offset must be that of the "<" of an element's start tag. The window is made to begin there,
// which is why the scan is told position 0.
void TXmlFileWindows::Children(qint64 offset)
{
    moveTo(offset);
    fChildScan.Within(0);
}

TXmlFileWindows::TStep TXmlFileWindows::NextChild(TXmlSpan &span, const std::function<bool()> &cancelled,
                                                  qint64 keepFrom)
{
    // Without a length in longBytes a child is never reported as Long; the window grows until the
    // child's end is found.
    return scanOn(fChildScan, span, cancelled, -1, keepFrom);
}

// Runs the scan until it has something to tell, and feeds it whenever it runs out of bytes.
// Positions in span are window positions, good until the window moves or grows at a later call.
TXmlFileWindows::TStep TXmlFileWindows::scanOn(TXmlChildScan &scan, TXmlSpan &span,
                                               const std::function<bool()> &cancelled, qsizetype longBytes,
                                               qint64 keepFrom)
{
    for (;;) {
        switch (scan.Next(fBytes, fEnded, span)) {
        case TXmlChildScan::TStep::Element:
            return TStep::Element;
        case TXmlChildScan::TStep::End:
            return TStep::End;
        case TXmlChildScan::TStep::Cannot:
            return TStep::Cannot;
        case TXmlChildScan::TStep::Bound:
            fPassed = scan.Passed();
            // The empty span marks the byte where the line, text or element that passed its bound
            // begins.
            span = {fPassed.At, fPassed.At};
            return TStep::Bound;
        case TXmlChildScan::TStep::More:
            // Applies only when an element has begun and its end is not in the window. The caller
            // gets what is there of it, may read it another way and then goes on with GoOnAt.
            if (longBytes > 0 && scan.InElement() && fBytes.size() - scan.Done() >= longBytes) {
                span = {scan.Done(), fBytes.size()};
                return TStep::Long;
            }
            if (!readMore(scan, cancelled, keepFrom))
                return TStep::Cancelled;
            // Asked right after a read, since that is where the count grows in this loop; a file
            // with too many nodes is so given up before it is read through. 0 means no limit.
            if (fMostNodes > 0 && fNodes.Count() > fMostNodes)
                return TStep::Nodes;
            break;
        }
    }
}

void TXmlFileWindows::GoOnAt(qint64 offset, bool passed)
{
    // The window now begins at offset, so the scan goes on from its position 0.
    moveTo(offset);
    fScan.GoOnAt(0, passed);
}

// Makes the window exactly these size bytes of the file, for an element whose place is already
// known, and throws rather than give fewer.
TXmlSpan TXmlFileWindows::Load(qint64 offset, qsizetype size)
{
    moveTo(offset);
    fBytes.resize(size);
    qsizetype got = 0;
    while (got < size) {
        const qint64 n = fFile->read(fBytes.data() + got, size - got);
        if (n <= 0) {
            // Bytes that should be there are missing, most likely because the file was changed; if
            // so, that is the message thrown, and a read error only otherwise.
            checkSame();
            throw unreadable(fFileName, *fFile);
        }
        got += qsizetype(n);
    }
    checkSame();
    return TXmlSpan{0, size};
}

// Spans and pointers into the window are worthless after this. The end mark is cleared as well,
// since there may be bytes to read again from the new place.
void TXmlFileWindows::moveTo(qint64 offset)
{
    if (!fFile->seek(offset))
        throw unreadable(fFileName, *fFile);
    fBytes.truncate(0);
    fBase = offset;
    fEnded = false;
}

bool TXmlFileWindows::readMore(TXmlChildScan &scan, const std::function<bool()> &cancelled, qint64 keepFrom)
{
    qsizetype done = scan.Done();
    // A caller still using bytes from keepFrom on holds them in the window, even where the scan is
    // done with them.
    if (keepFrom >= 0)
        done = std::min(done, WindowAt(keepFrom));
    if (done > 0) {
        const qsizetype kept = fBytes.size() - done;
        // memmove, because the kept bytes may overlap the place they move to. fBase and the scan
        // then shift by the same count, or window positions and file offsets would no longer
        // agree.
        std::memmove(fBytes.data(), fBytes.constData() + done, size_t(kept));
        fBytes.truncate(kept);
        fBase += done;
        scan.Dropped(done);
    }
    // A window's worth of bytes; an element that does not fit grows the window
    // by half each time, so that finding its end costs a few passes over it.
    // No more room than the rest of the file needs: a byte past it tells its end.
    const qsizetype kept = fBytes.size();
    // With a window of 1000 and 3000 bytes kept, the target is 4500. If the file ends at byte
    // 3200, rest is 201 and the target 3201: the one byte that cannot be read is what sets fEnded,
    // with no further round.
    const qint64 rest = std::max<qint64>(fFileSize - fBase - kept, 0) + 1;
    const qsizetype target =
        qsizetype(std::min<qint64>(kept < fWindow ? fWindow : kept + std::max(fWindow, kept / 2), kept + rest));
    // The room asked for, not the doubling resize would make of it.
    if (target > fBytes.capacity())
        fBytes.reserve(target);
    fBytes.resize(target);
    qsizetype got = kept;
    while (got < target) {
        // Asked before each read of at most 4 MB. What was read so far stays in the window, cut to
        // its real length, so the window holds no unfilled bytes.
        if (cancelled && cancelled()) {
            fBytes.truncate(got);
            return false;
        }
        const qint64 n = fFile->read(fBytes.data() + got, std::min<qsizetype>(target - got, qsizetype(4) << 20));
        if (n <= 0) {
            // A read that gives nothing may be the end or a failure; taking a failure for the end
            // would pass a cut-off file for a whole one.
            if (fFile->error() != QFileDevice::NoError)
                throw unreadable(fFileName, *fFile);
            fEnded = true;
            break;
        }
        got += qsizetype(n);
    }
    fBytes.truncate(got);
    // Before the scan sees the new bytes, so that it does not join pieces of two states of the
    // file.
    checkSame();
    // The bytes read for the first time are counted; those read again (a window
    // moved back to an element's start) were.
    const qint64 end = fBase + got;
    if (end > fCountedTo) {
        // With fCountedTo at 5000, fBase at 4000 and end at 6000, counting starts at window
        // position 1000 and takes the last 1000 bytes.
        const qsizetype from = WindowAt(std::max(fCountedTo, fBase));
        fNodes.Feed(QByteArrayView(fBytes).sliced(from), fEnded);
        fCountedTo = end;
    } else if (fEnded && end == fCountedTo) {
        // The end was found without new bytes, so an empty final piece lets the counter settle
        // what it still holds back.
        fNodes.Feed(QByteArrayView(), true);
    }
    // True even if no byte was added: fEnded is then set, and the scan's next step can decide with
    // it.
    return true;
}

// The position just past the last byte is accepted too, as the end of a span lies there. A pointer
// outside the window gives -1.
qint64 TXmlFileWindows::FileOffset(const char *at) const
{
    if (at < fBytes.constData() || at > fBytes.constData() + fBytes.size())
        return -1;
    return fBase + qint64(at - fBytes.constData());
}

// Lines count from 1; 0 means that the line could not be told.
qint64 TXmlFileWindows::LineAt(const char *at) const
{
    // The window's bytes may have been parsed in place, which moves text over
    // line ends; the file's own bytes are counted instead, asked only for a
    // message.
    const qint64 offset = FileOffset(at);
    if (offset < 0)
        return 0;
    QByteArray chunk(qsizetype(1) << 20, Qt::Uninitialized);
    qint64 lines = 1;
    for (qint64 done = 0; done < offset;) {
        // pread leaves the file's own position alone, so the next readMore still goes on where the
        // window ends.
        const ssize_t n = ::pread(fFile->handle(), chunk.data(), size_t(std::min<qint64>(offset - done, chunk.size())),
                                  off_t(done));
        if (n <= 0)
            return 0;
        lines += XmlCountByte(QByteArrayView(chunk.constData(), qsizetype(n)), '\n');
        done += n;
    }
    return lines;
}

bool XmlPieceParses(std::string_view prefix, std::string_view piece, std::string_view suffix)
{
    std::string bytes;
    bytes.reserve(prefix.size() + piece.size() + suffix.size());
    bytes.append(prefix).append(piece).append(suffix);
    TXmlDocument doc;
    // The options are those of XmlLoadFromBytes, so both accept the same; the tree itself is
    // thrown away.
    return bool(doc.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto));
}

TXmlNode XmlRoot(const TXmlDocument &doc) { return doc.document_element(); }

bool XmlNameIs(const TXmlNode &node, const char *name)
{
    // A null node has another type, so it gives false and callers need not test for it.
    return node.type() == pugi::node_element && sameNameFolded(node.name(), name);
}

bool XmlNameIs(std::string_view text, const char *name)
{
    // text need not be zero-terminated. The end of name is tested before name moves on, so a
    // longer text stops there instead of reading past it.
    for (const char c : text)
        if (!*name || foldAscii(c) != foldAscii(*name++))
            return false;
    return !*name;
}

// Gives the first match in document order, or a null node, which tests as false.
TXmlNode XmlFindChild(const TXmlNode &node, const char *name)
{
    for (const TXmlNode &c : node.children())
        if (XmlNameIs(c, name))
            return c;
    return TXmlNode();
}

QString XmlName(const TXmlNode &node) { return fromUtf8(node.name()); }

// Joins the element's own text and CDATA pieces in order; text inside its child elements is left
// out.
QString XmlText(const TXmlNode &node)
{
    // A tree parsed in place holds an element's first text as its value.
    QByteArray text(node.value());
    for (const TXmlNode &c : node.children())
        if (isTextNode(c))
            text.append(c.value());
    return XmlTextString(text);
}

QString XmlTextString(QByteArrayView utf8)
{
    // QString::fromUtf8 takes a leading mark for a mark of the encoding and drops it.
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    // With this flag the mark becomes an ordinary U+FEFF at the front of the string.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(utf8);
}

// With a single piece the view points into the tree and joined is left as it was; otherwise it
// points into joined. It is good only as long as its source is neither changed nor freed.
QByteArrayView XmlTextView(const TXmlNode &node, QByteArray &joined)
{
    // A tree parsed in place holds an element's first text as its value.
    const char *only = *node.value() ? node.value() : nullptr;
    int pieces = only ? 1 : 0;
    for (const TXmlNode &c : node.children()) {
        if (isTextNode(c)) {
            only = c.value();
            ++pieces;
        }
    }
    // A value "a" with a CDATA child "b" makes two pieces, joined to "ab" below; no piece at all
    // ends there too, with an empty view.
    if (pieces == 1)
        return QByteArrayView(only, qsizetype(std::strlen(only)));
    joined = node.value();
    for (const TXmlNode &c : node.children())
        if (isTextNode(c))
            joined.append(c.value());
    return QByteArrayView(joined);
}

QString XmlChildText(const TXmlNode &node, const char *name, const QString &def)
{
    const TXmlNode child = XmlFindChild(node, name);
    // def stands for a missing child only; a child that is there but empty gives an empty text.
    return child ? XmlText(child) : def;
}

QString XmlAttribute(const TXmlNode &node, const char *name, const QString &def)
{
    // pugixml compares attribute names exactly, whereas XmlFindChild folds the case of element
    // names.
    const pugi::xml_attribute a = node.attribute(name);
    return a ? fromUtf8(a.value()) : def;
}

QByteArray XmlTextBytes(const QString &text)
{
    const qsizetype n = text.size();
    QString kept;
    bool dropped = false;
    for (qsizetype i = 0; i < n;) {
        // A pair is one character beyond U+FFFF, which XML can hold; its halves taken singly would
        // both be dropped.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate();
        const qsizetype size = pair ? 2 : 1;
        const bool keep = pair || isXmlChar(text.at(i).unicode());
        // The copy begins with the first character dropped. For "ab", a control character and "c",
        // kept starts as "ab" and gets "c" next; a text without such characters is converted
        // without a copy.
        if (!keep && !dropped) {
            kept = text.left(i);
            dropped = true;
        } else if (keep && dropped) {
            kept += text.mid(i, size);
        }
        i += size;
    }
    return (dropped ? kept : text).toUtf8();
}

// A node is a handle into the tree, so passing it by value still changes the tree it belongs to.
TXmlNode XmlAddChild(TXmlNode node, const char *name) { return node.append_child(name); }

TXmlNode XmlAddText(TXmlNode node, const char *name, const QString &text)
{
    TXmlNode child = node.append_child(name);
    const QByteArray bytes = XmlTextBytes(text);
    // An empty text adds no text node, so XmlWriteElement writes the element as one closed tag.
    if (!bytes.isEmpty())
        child.append_child(pugi::node_pcdata).set_value(bytes.constData());
    return child;
}

TXmlNode XmlAddCData(TXmlNode node, const char *name, const QString &text)
{
    TXmlNode child = node.append_child(name);
    // Unlike XmlAddText, this adds the section for an empty text too, and the element is written
    // with an empty section in it.
    child.append_child(pugi::node_cdata).set_value(XmlTextBytes(text).constData());
    return child;
}

void XmlSetAttribute(TXmlNode node, const char *name, const QString &value)
{
    // An attribute that exists keeps its place among the others and gets the new value, so calling
    // this twice makes no duplicate.
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(XmlTextBytes(value).constData());
}

// Without a sink the text simply gathers in the buffer, as XmlWriteReadable uses it.
TXmlOut::TXmlOut(TSink sink) : fSink(std::move(sink)) {}

void TXmlOut::Append(const char *data, qsizetype size)
{
    // Once the sink has failed, the rest is dropped silently, so writers need not test each call;
    // the caller learns of it from Flush.
    if (fFailed || size <= 0)
        return;
    fBuffer.append(data, size_t(size));
    // A megabyte at a time: few writes, and little held.
    if (fSink && fBuffer.size() >= (1u << 20))
        Flush();
}

void TXmlOut::Indent(int depth)
{
    if (!fFailed && depth > 0)
        fBuffer.append(size_t(depth), '\t');
}

// Must be called once at the end when there is a sink, since up to a megabyte may still be
// waiting. Without a sink it keeps the text and gives true.
bool TXmlOut::Flush()
{
    if (fFailed)
        return false;
    if (!fSink || fBuffer.empty())
        return true;
    // The sink sees the buffer itself, not a copy, so it must use the bytes before it returns or
    // copy them.
    if (!fSink(QByteArray::fromRawData(fBuffer.data(), qsizetype(fBuffer.size())))) {
        fFailed = true;
        fBuffer = std::string();
        return false;
    }
    fBuffer.clear();  // keeps its room for the next megabyte
    return true;
}

void XmlWriteOpen(TXmlOut &out, const TXmlNode &element, int depth)
{
    out.Indent(depth);
    appendTagStart(out, element);
    out.Append(">\r\n", 3);
}

void XmlWriteClose(TXmlOut &out, const TXmlNode &element, int depth)
{
    out.Indent(depth);
    out.Append("</", 2);
    appendName(out, element.name());
    out.Append(">\r\n", 3);
}

// body writes the section's text to out between the two marks, so a long text need not be in
// memory at once. It should go through XmlAppendCDataText, as a plain "]]>" would end the section
// early.
void XmlWriteCData(TXmlOut &out, const TXmlNode &element, int depth, const std::function<void()> &body)
{
    out.Indent(depth);
    appendTagStart(out, element);
    out.Append("><![CDATA[", 10);
    body();
    out.Append("]]></", 5);
    appendName(out, element.name());
    out.Append(">\r\n", 3);
}

// Each call looks at its own bytes alone, so a text given in pieces must not be cut inside a "]]>"
// or inside a character.
void XmlAppendCDataText(TXmlOut &out, const QByteArray &utf8) { out.Append(cdataText(utf8.constData(), utf8.size())); }

// Text is taken from child nodes only, so the tree should be one built by the XmlAdd functions or
// by XmlLoadFromBytes; a tree parsed in place holds an element's first text as its value, which is
// not looked at here.
void XmlWriteElement(TXmlOut &out, const TXmlNode &node, int depth, const TXmlReplace &replace)
{
    // replace is asked for the element and for those nested in it, before a byte of them is
    // written; true means that it has written the element itself, children included.
    if (replace && replace(node, depth))
        return;
    if (!node.first_child()) {
        out.Indent(depth);
        appendTagStart(out, node);
        out.Append("/>\r\n", 4);
        return;
    }
    bool onlyText = true;
    for (const TXmlNode &c : node.children())
        if (!isTextNode(c))
            onlyText = false;
    // Text alone stays on one line with its tags, because a line end or tab put around it would
    // become part of it.
    if (onlyText) {
        out.Indent(depth);
        appendTagStart(out, node);
        out.Append(">", 1);
        for (const TXmlNode &c : node.children()) {
            if (c.type() == pugi::node_cdata)
                appendCData(out, c.value());
            else
                appendEscaped(out, c.value(), false);
        }
        out.Append("</", 2);
        appendName(out, node.name());
        out.Append(">\r\n", 3);
        return;
    }
    XmlWriteOpen(out, node, depth);
    // With child elements or comments present every piece gets a line of its own, so text among
    // them gains space around it. Node kinds without a case are left out.
    for (const TXmlNode &c : node.children()) {
        switch (c.type()) {
        case pugi::node_element:
            XmlWriteElement(out, c, depth + 1, replace);
            break;
        case pugi::node_pcdata:
            appendLine(out, depth + 1, XmlEscape(QByteArray(c.value()), false));
            break;
        case pugi::node_cdata:
            out.Indent(depth + 1);
            appendCData(out, c.value());
            out.Append("\r\n", 2);
            break;
        case pugi::node_comment:
            appendLine(out, depth + 1, "<!--" + xmlCharsOnly(c.value()) + "-->");
            break;
        default:
            break;
        }
    }
    XmlWriteClose(out, node, depth);
}

QByteArray XmlWriteReadable(const TXmlDocument &doc)
{
    TXmlOut out;
    // The array's terminating zero is not part of the text, hence the 1 taken off.
    out.Append(XmlReadableDeclaration, qsizetype(sizeof XmlReadableDeclaration - 1));
    for (const TXmlNode &c : doc.children()) {
        if (c.type() == pugi::node_element)
            XmlWriteElement(out, c, 0);
        else if (c.type() == pugi::node_comment)
            appendLine(out, 0, "<!--" + xmlCharsOnly(c.value()) + "-->");
    }
    return out.Bytes();
}

namespace {

constexpr char kBinaryMagic[4] = {'W', 'M', 'X', 'B'};
constexpr quint32 kBinaryVersion = 1;
// Four bytes each: the magic, the version, the size of the XML and the size of the packed data.
constexpr int kBinaryHeaderSize = 16;
// zlib cannot expand data by more than about 1032 to 1; a larger claim is damage.
constexpr quint64 kMaxInflateRatio = 1040;
// Far beyond any design, library or log header; a larger size is damage.
constexpr quint32 kMaxBinaryXml = 256u * 1024u * 1024u;
// The packed data is read, and the XML inflated, this much at a time, so that
// memory follows the bytes really present rather than the sizes claimed.
constexpr qint64 kBinaryChunk = 64 * 1024;

void putU32(char *at, quint32 value)
{
    // Lowest byte first whatever the machine, so 1 is stored as 01 00 00 00.
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

quint32 getU32(const char *at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(at[i]);
    return value;
}

struct ByteArrayWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), qsizetype(size)); }
};

QString binaryError(const QString &sourceName, const QString &problem)
{
    return QStringLiteral("The XML data in \"%1\" cannot be read: %2").arg(sourceName, problem);
}

// Up to size bytes from the device; fewer when it ends first.
QByteArray readUpTo(QIODevice &in, quint32 size)
{
    QByteArray bytes;
    // Room is taken for what the device really has left, not for the size claimed; a sequential
    // device cannot tell, so there the array grows as chunks come.
    if (!in.isSequential())
        bytes.reserve(qsizetype(std::clamp<qint64>(in.size() - in.pos(), 0, size)));
    while (quint32(bytes.size()) < size) {
        const QByteArray chunk = in.read(std::min<qint64>(size - quint32(bytes.size()), kBinaryChunk));
        if (chunk.isEmpty())
            break;
        bytes.append(chunk);
    }
    return bytes;
}

// The zlib stream inflated to exactly size bytes; false when it is damaged, ends
// short or holds more. The output grows with what the stream really gives.
bool inflateExactly(const QByteArray &packed, quint32 size, QByteArray &xml)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    // Frees zlib's state on every way out of the function.
    struct TEnd {
        z_stream &zs;
        ~TEnd() { inflateEnd(&zs); }
    } end{zs};
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    xml.clear();
    for (;;) {
        const qsizetype done = xml.size();
        // One byte more than claimed is room to find out that the stream holds more.
        const qint64 room = std::min<qint64>(qint64(size) + 1 - done, std::max<qint64>(done, kBinaryChunk));
        xml.resize(done + qsizetype(room));
        zs.next_out = reinterpret_cast<Bytef *>(xml.data() + done);
        zs.avail_out = uInt(room);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Cuts the array to what inflate wrote, so its size is the count of bytes so far.
        xml.resize(done + qsizetype(room - zs.avail_out));
        if (quint64(xml.size()) > size)
            return false;
        if (rc == Z_STREAM_END)
            return quint64(xml.size()) == size;
        // Z_BUF_ERROR with room left: the input ended before the stream did.
        if (rc != Z_OK || (zs.avail_out > 0 && zs.avail_in == 0))
            return false;
    }
}

} // namespace

void XmlWriteBinary(const TXmlDocument &doc, QIODevice &out)
{
    ByteArrayWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    const QByteArray &xml = writer.bytes;
    // The bound XmlReadBinary holds, so that nothing is written which it would refuse; it also
    // keeps the size within the header's 32 bits.
    if (quint64(xml.size()) > kMaxBinaryXml)
        throw EXmlError(QStringLiteral("The XML document is too large for its binary form."));
    // The largest size the packed data can take; compress2 puts the real one in its place, and the
    // array is cut to that.
    uLongf packedSize = compressBound(uLong(xml.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef *>(xml.constData()), uLong(xml.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EXmlError(QStringLiteral("The XML document could not be compressed."));
    packed.truncate(qsizetype(packedSize));

    char header[kBinaryHeaderSize];
    std::memcpy(header, kBinaryMagic, 4);
    putU32(header + 4, kBinaryVersion);
    putU32(header + 8, quint32(xml.size()));
    putU32(header + 12, quint32(packed.size()));
    if (out.write(header, kBinaryHeaderSize) != kBinaryHeaderSize || out.write(packed) != packed.size())
        throw EXmlError(QStringLiteral("The XML data could not be written: %1").arg(out.errorString()));
}

// doc is changed only when everything has succeeded; any failure throws and leaves it as it was.
void XmlReadBinary(TXmlDocument &doc, QIODevice &in, const QString &sourceName)
{
    const QByteArray header = in.read(kBinaryHeaderSize);
    if (header.size() < kBinaryHeaderSize)
        throw EXmlError(binaryError(sourceName, QStringLiteral("the data ends before its header.")));
    if (std::memcmp(header.constData(), kBinaryMagic, 4) != 0)
        throw EXmlError(binaryError(sourceName, QStringLiteral("it is not a binary XML document.")));
    const quint32 version = getU32(header.constData() + 4);
    if (version != kBinaryVersion)
        throw EXmlError(binaryError(sourceName, QStringLiteral("its format version %1 is not known.").arg(version)));
    const quint32 xmlSize = getU32(header.constData() + 8);
    const quint32 packedSize = getU32(header.constData() + 12);
    // Checked before the data is read or inflated. With 100 packed bytes, up to 100 * 1040 + 64 =
    // 104064 bytes of XML are believed; the product is taken in 64 bits, where it cannot overflow.
    if (xmlSize > kMaxBinaryXml || quint64(xmlSize) > quint64(packedSize) * kMaxInflateRatio + 64
        || packedSize > compressBound(kMaxBinaryXml))
        throw EXmlError(binaryError(sourceName, QStringLiteral("its size fields are damaged.")));
    // Reads no further than the packed size, so the device is left at whatever follows this
    // document.
    const QByteArray packed = readUpTo(in, packedSize);
    if (quint32(packed.size()) != packedSize)
        throw EXmlError(binaryError(sourceName, QStringLiteral("the data ends %1 bytes early.").arg(packedSize - packed.size())));

    QByteArray xml;
    if (!inflateExactly(packed, xmlSize, xml))
        throw EXmlError(binaryError(sourceName, QStringLiteral("the compressed data is damaged.")));

    TXmlDocument parsed;
    // Declaration, instructions and document type are kept here, unlike in kParseOptions, so the
    // document comes back with them.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                             pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result = parsed.load_buffer(xml.constData(), size_t(xml.size()), options, pugi::encoding_utf8);
    if (!result)
        throw EXmlError(binaryError(sourceName, fromUtf8(result.description())));
    // Copies the nodes into doc, so parsed and xml may go.
    doc.reset(parsed);
}

// Characters XML cannot hold are left out first, so callers need not filter. The quote is replaced
// in attributes only.
QByteArray XmlEscape(const QByteArray &utf8, bool attribute)
{
    const QByteArray kept = xmlCharsOnly(utf8.constData(), utf8.size());
    // Most texts hold nothing to escape and go as they are; the others are
    // copied a run at a time between the characters replaced.
    const char *const begin = kept.constData();
    const char *const end = begin + kept.size();
    const char *run = begin;
    QByteArray out;
    for (const char *p = begin; p < end; ++p) {
        const char *entity = nullptr;
        switch (*p) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = attribute ? "&quot;" : nullptr; break;
        default: break;
        }
        if (!entity)
            continue;
        // The first replacement, as run has not moved yet; only now is room for a second buffer
        // taken.
        if (run == begin)
            out.reserve(kept.size() + 16);
        out.append(run, p - run);
        out.append(entity);
        run = p + 1;
    }
    // run moves past each character replaced, so if it still stands at the start there was none.
    if (run == begin)
        return kept;
    out.append(run, end - run);
    return out;
}

QString XmlFloatToStr(double value, int digits)
{
    // Infinities, not-a-numbers and negative zero are all written as "0".
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    digits = qBound(1, digits, 17);
    char buf[64];
    // Rounds to the digits asked for first, so the exponent is that of the rounded number: 9.996
    // with 3 digits gives 1.00e+01, exponent 1 and not 0.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    const char *e = std::strchr(buf, 'e');
    if (!e)
        return QStringLiteral("0");
    const int exponent = std::atoi(e + 1);
    auto stripZeros = [](QByteArray s) {
        // Zeros are taken off only after a point; those of "100" are part of the number.
        if (s.contains('.')) {
            while (s.endsWith('0'))
                s.chop(1);
            if (s.endsWith('.'))
                s.chop(1);
        }
        return s;
    };
    // 0.00123 has exponent -3 and becomes "1.23E-3".
    if (exponent < -2 || exponent >= 10) {
        const QByteArray mantissa = stripZeros(QByteArray(buf, int(e - buf)));
        return QString::fromLatin1(mantissa) + QLatin1Char('E') + QString::number(exponent);
    }
    // 123.456 with 6 digits has exponent 2, so 6 - 1 - 2 = 3 decimals. With more whole digits than
    // asked for, the decimals stop at 0 and the whole part is written in full.
    std::snprintf(buf, sizeof buf, "%.*f", qMax(0, digits - 1 - exponent), value);
    QByteArray fixed = stripZeros(QByteArray(buf));
    // The zero before the point is dropped: 0.05 becomes ".05" and -0.05 becomes "-.05".
    if (fixed.startsWith("0."))
        fixed.remove(0, 1);
    else if (fixed.startsWith("-0."))
        fixed.remove(1, 1);
    return QString::fromLatin1(fixed);
}

QString XmlFixed9(double value) { return QString::number(value, 'f', 9); }

// value is set only when the result is true, so a caller may put its default there beforehand.
bool XmlStrToFloat(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Keeps out what the conversion might otherwise take, such as "inf", "nan" or a comma between
    // thousands.
    for (QChar c : t)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString XmlBoolToStr(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Space around the word and the case of its letters do not matter; anything else, an empty text
// included, gives def.
bool XmlStrToBool(const QString &text, bool def)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    return def;
}

// The fields are written as value holds them, with no conversion between zones, and milliseconds
// are dropped.
QString XmlDateTimeToStr(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

// Takes the fields from fixed places, year at 0, month at 5, day at 8, hour at 11, and does not
// look at the characters between them or at a zone. value is left alone on false.
bool XmlStrToDateTime(const QString &text, QDateTime &value)
{
    bool ok = false;
    const int year = text.left(4).toInt(&ok);
    if (!ok || text.size() < 10)
        return false;
    int month = 0, day = 0;
    if (!twoDigits(text, 5, month) || !twoDigits(text, 8, day))
        return false;
    // QDate refuses days the month does not have, such as 30 February.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (text.size() > 16) {
        int hour = 0, minute = 0, second = 0;
        if (!twoDigits(text, 11, hour) || !twoDigits(text, 14, minute))
            return false;
        // Unreadable seconds count as 0, whereas an unreadable hour or minute refuses the whole
        // text.
        if (!twoDigits(text, 17, second))
            second = 0;
        bool msOk = false;
        // In "2024-03-05T14:30:15.250Z" the three digits at place 20 give 250; without a fraction
        // nothing is there, and 0 is used.
        int ms = text.mid(20, 3).toInt(&msOk);
        if (!msOk || text.mid(20, 3).size() != 3)
            ms = 0;
        time = QTime(hour, minute, second, ms);
        if (!time.isValid())
            return false;
    }
    value = QDateTime(date, time);
    return true;
}

} // namespace wm
