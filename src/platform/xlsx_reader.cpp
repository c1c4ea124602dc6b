/*
 * Reads .xlsx workbooks from a zip archive held in memory. OpenBytes follows the package's
 * relationships to the workbook and gathers its sheet list, shared strings and date styles into a
 * TState, which replaces the old one only when all of it was read. ReadSheet then goes over a
 * worksheet part twice, once to count its cells and once to store them through TCellScan, and
 * finish puts them in the order that the lookups of TXlsxSheet need. Small parts are parsed as a
 * tree, while worksheets and shared strings run through the streaming TXmlScanner.
 */
#include "platform/xlsx_reader.h"

#include "platform/input_bounds.h"
#include "platform/text_encoding.h"
#include "platform/xml_tree.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <charconv>
#include <memory>
#include <functional>
#include <string>
#include <cmath>

namespace wm {

namespace {

// ---- Messages --------------------------------------------------------------

[[noreturn]] void refuse(const QString &fileName, const QString &problem)
{
    // The problem completes the sentence, so callers bring the full stop with it.
    throw EXlsxError(QStringLiteral("The workbook \"%1\" cannot be read: %2").arg(fileName, problem));
}

// Puts the problem in brackets and adds the full stop itself, so callers pass a bare phrase.
[[noreturn]] void refusePart(const QString &fileName, const QString &part, const QString &problem)
{
    refuse(fileName, QStringLiteral("its part \"%1\" is damaged (%2).").arg(part, problem));
}

// The bytes a value's UTF-8 may reach before it surely holds more characters than
// kMaxValueChars; a value is gathered no further.
constexpr qsizetype kMaxUtf8ValueBytes = 4 * kMaxValueChars;

// ---- Names -------------------------------------------------------------------

// Some writers prefix every element ("x:c"); names are matched by their local part.
QByteArrayView localPart(QByteArrayView name)
{
    // "x:c" gives "c", and a name without a colon comes back whole. The result is a view into the
    // caller's bytes.
    const qsizetype colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

// The type test turns away comments, texts and the null node, so a loop may pass any sibling.
bool localIs(const TXmlNode &node, const char *name)
{
    return node.type() == pugi::node_element && localPart(QByteArrayView(node.name())) == QByteArrayView(name);
}

// A missing attribute comes back as pugixml's null handle, whose value() is "" and whose as_int
// gives the default, so callers chain on without a test.
pugi::xml_attribute localAttribute(const TXmlNode &node, const char *name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (localPart(QByteArrayView(a.name())) == QByteArrayView(name))
            return a;
    return {};
}

QString localAttributeText(const TXmlNode &node, const char *name)
{
    return QString::fromUtf8(localAttribute(node, name).value());
}

// A missing child comes back as the null node. Its first_child is null too, so a loop over the
// children of an absent "numFmts" or "cellXfs" simply does not run.
TXmlNode localChild(const TXmlNode &node, const char *name)
{
    for (TXmlNode child = node.first_child(); child; child = child.next_sibling())
        if (localIs(child, name))
            return child;
    return {};
}

// Anything else, an empty or missing value included, counts as false.
bool isTrue(QByteArrayView text) { return text == "1" || text == "true" || text == "TRUE" || text == "True"; }

// Text escapes of the format: "_x000D_" is a carriage return, "_x005F_" an underscore.
QString decodeEscapes(const QString &text)
{
    // Text without an escape goes back as it is, with no copy built.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // An escape is seven characters: underscore and x at i and i + 1, four hex digits at i + 2
        // to i + 5, the closing underscore at i + 6. The size test comes before the later
        // characters are looked at.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            int value = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                // A character that is no hex digit ends the loop through hex, and value is then
                // not used.
                const int digit = HexDigitValue(text.at(i + k));
                hex = digit >= 0;
                value = value * 16 + digit;
            }
            if (hex) {
                // One escape makes one UTF-16 unit, so a character beyond U+FFFF takes two escapes
                // in a row.
                out += QChar(char16_t(value));
                i += 7;
                continue;
            }
        }
        // What only looks like an escape passes through a character at a time, so "_x12" stays as
        // written.
        out += text.at(i++);
    }
    return out;
}

// ---- A pull scanner for the large parts --------------------------------------

// The sheets and the shared strings can be hundreds of megabytes inflated; a tree
// of them would cost several times that. This scanner inflates the part a chunk at
// a time, checks that the document is well-formed as it goes and hands out one
// element or text at a time, so a part costs one chunk and its longest token.
class TXmlScanner {
public:
    // Each element gives a Start and an End, a self-closing one too. One run of characters may
    // come as several Text events, so a caller must append them rather than take the last.
    enum TEvent { Start, End, Text, Done };
    // Fills the buffer with up to size bytes; 0 at the end of the part. Throws
    // EXlsxError when the part cannot be inflated.
    using TSource = std::function<qint64(char *, qint64)>;

    // The first chunk is inflated right here, so a source that cannot deliver throws out of the
    // constructor.
    TXmlScanner(TSource source, const QString &fileName, const QString &part)
        : source_(std::move(source)), fileName_(fileName), part_(part)
    {
        fill();
        // Left in place, a byte-order mark would be refused as text outside the root element.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
            p_ += 3;
    }

    // Gives the next event, refilling the buffer as needed. A refill moves the bytes that Name and
    // Attribute point into, so whatever must last beyond this call has to be copied first.
    TEvent Next()
    {
        // A self-closing tag was given out as its Start; this is the End still owed. The buffer
        // has not moved since, so name_ still names the element.
        if (pendingEnd_) {
            pendingEnd_ = false;
            pop();
            return End;
        }
        for (;;) {
            // Topping up between tokens means that a token shorter than half a chunk does not run
            // out of bytes halfway.
            if (!eof_ && end_ - p_ < kChunk / 2)
                fill();
            const char *token = p_;
            try {
                TEvent event;
                if (token_(event))
                    return event;
            } catch (const TMore &) {
                // The token runs past what is inflated: read on and take it again.
                // Texts come in pieces, so only markup waits whole; markup past the
                // bound is no part of a workbook and is refused rather than scanned
                // again after every chunk.
                const qsizetype at = token - buf_.constData();
                // fill drops everything before p_, so p_ must go back to the start of the token or
                // its beginning would be lost.
                p_ = buf_.constData() + at;
                if (end_ - p_ > kMaxLineBytes)
                    refuse(QStringLiteral("markup longer than %1 bytes").arg(kMaxLineBytes));
                // These views belong to the half-read tag and point into bytes that fill is about
                // to move.
                attributes_.clear();
                pendingEnd_ = false;
                // Without more set, fill would return at once while half a chunk is left, and the
                // loop would meet the same unfinished token for ever.
                fill(true);
            }
        }
    }

    // The local name of the element just started or ended.
    QByteArrayView Name() const { return name_; }
    // The text of the last Text event, entities decoded (UTF-8).
    const QByteArray &TextBytes() const { return text_; }

    // Tells a missing attribute from an empty one, which Attribute does not.
    bool HasAttribute(const char *local) const { return findAttribute(local) != nullptr; }
    // The attribute's value with its entities decoded; empty when missing. The
    // view lasts until the next event.
    QByteArrayView Attribute(const char *local)
    {
        const TAttribute *a = findAttribute(local);
        if (!a)
            return {};
        // A value with nothing to decode is given as a view into the buffer, with no copy.
        if (!a->Raw.contains('&') && !a->Raw.contains('\r'))
            return a->Raw;
        // All decoded values share attributeText_, so decoding a second attribute overwrites the
        // view given for the first.
        decodeText(a->Raw.data(), a->Raw.data() + a->Raw.size(), attributeText_);
        return attributeText_;
    }

    // A problem of the document, or, when the token only ran out of inflated
    // bytes, the signal to read on.
    [[noreturn]] void fail(const QString &problem) const
    {
        // Running out before the part has ended proves nothing yet, so TMore makes Next read on
        // and try again. Code that has seen a wrong byte calls refuse instead, since more bytes
        // would not mend it.
        if (!eof_ && p_ >= end_)
            throw TMore();
        refuse(problem);
    }
    // A problem of the workbook's content rather than of the part's form.
    [[noreturn]] void refuseFile(const QString &problem) const { wm::refuse(fileName_, problem); }
    // A problem wherever the scanner stands.
    [[noreturn]] void refuse(const QString &problem) const
    {
        // The offset counts from the start of the inflated part: with base_ at 1048576 and p_ 40
        // bytes into the buffer it reads 1048616.
        refusePart(fileName_, part_,
                   QStringLiteral("%1 at byte %2").arg(problem).arg(base_ + qint64(p_ - buf_.constData())));
    }

private:
    // Thrown and caught within the scanner only; Next turns it into another fill.
    struct TMore {};
    // Raw is what stands between the quotes, entities still encoded. Both views point into buf_,
    // so reading a tag copies no attribute.
    struct TAttribute {
        QByteArrayView Local;
        QByteArrayView Raw;
    };
    static constexpr qsizetype kChunk = 1 << 20;

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // Drops what was read and appends a chunk; with more set, also when a chunk
    // is still left (a token longer than it).
    void fill(bool more = false)
    {
        // With the source at its end the buffer is final, and from then on a token that runs out
        // is a real problem.
        if (eof_)
            return;
        // Before the first fill p_ is null, so no distance may be taken from it.
        const qsizetype consumed = buf_.isEmpty() ? 0 : p_ - buf_.constData();
        const qsizetype left = buf_.size() - consumed;
        if (!more && left >= kChunk / 2)
            return;
        // With 700000 of 1048576 bytes read, the last 348576 move to the front and base_ grows by
        // 700000, so p_ minus the buffer's start plus base_ still gives the true offset.
        if (consumed > 0) {
            std::memmove(buf_.data(), buf_.constData() + consumed, size_t(left));
            base_ += consumed;
        }
        buf_.resize(left + kChunk);
        qsizetype got = 0;
        // The source may hand over less than asked for; only zero or less means that the part has
        // ended.
        while (got < kChunk) {
            const qint64 n = source_(buf_.data() + left + got, kChunk - got);
            if (n <= 0) {
                eof_ = true;
                break;
            }
            got += qsizetype(n);
        }
        buf_.resize(left + got);
        // resize may have moved the buffer, so both pointers are taken anew. The unread bytes now
        // begin at its front.
        p_ = buf_.constData();
        end_ = p_ + buf_.size();
    }

    // One token from p_: true with its event, false for one that gives none
    // (declarations, comments, blanks outside the root).
    bool token_(TEvent &event)
    {
        // Next fills before it asks for a token, so an empty buffer here means that the part is
        // over. It may end only after its root element was opened and closed.
        if (p_ >= end_) {
            if (!stack_.empty())
                refuse(QStringLiteral("it ends inside the element <%1>")
                           .arg(QString::fromUtf8(stack_.back().data(), qsizetype(stack_.back().size()))));
            if (!rootSeen_)
                refuse(QStringLiteral("it holds no element"));
            event = Done;
            return true;
        }
        if (*p_ != '<') {
            const char *start = p_;
            const void *open = std::memchr(p_, '<', size_t(end_ - p_));
            // Without another "<" everything left in the buffer belongs to the text.
            p_ = open ? static_cast<const char *>(open) : end_;
            if (p_ >= end_ && !eof_) {
                // A text running past what is inflated is handed out in pieces, each
                // scanned once: taking it again after every chunk would cost the
                // square of its length.
                p_ = pieceEnd(start, end_);
                // Nothing can be given out yet, as when the buffer holds just "&am": wait for the
                // rest of the entity.
                if (p_ == start)
                    throw TMore();
            }
            // Line breaks around the root are allowed and give no event; only other characters are
            // refused.
            if (stack_.empty()) {
                for (const char *q = start; q < p_; ++q)
                    if (!isBlank(*q))
                        refuse(QStringLiteral("text outside the root element"));
                return false;
            }
            decodeText(start, p_, text_);
            event = Text;
            return true;
        }
        if (startsWith("<?")) {
            skipPast("?>");
            return false;
        }
        if (startsWith("<!--")) {
            skipPast("-->");
            return false;
        }
        if (startsWith("<![CDATA[")) {
            if (stack_.empty())
                refuse(QStringLiteral("CDATA outside the root element"));
            // Starts after the 9 bytes of the opening marker, and p_ - 3 below leaves off the
            // "]]>" that skipPast went over. The content is copied as it stands, with no entity
            // decoded, and in one piece.
            const char *start = p_ + 9;
            skipPast("]]>");
            text_ = QByteArray(start, p_ - 3 - start);
            event = Text;
            return true;
        }
        if (end_ - p_ < 9 && !eof_)
            throw TMore(); // too short yet to tell the kinds apart
        // Comments and CDATA were dealt with above, so what is left is a declaration. With none
        // accepted, a document cannot define entities, and decodeText needs to know the five
        // built-in names only.
        if (startsWith("<!"))
            refuse(QStringLiteral("a document type declaration"));
        if (startsWith("</")) {
            p_ += 2;
            const QByteArrayView name = readName();
            skipBlanks();
            expect('>');
            // Compared with the prefix included: "x:c" must be closed by "x:c", although Name
            // gives "c" for both.
            if (stack_.empty() || QByteArrayView(stack_.back().data(), qsizetype(stack_.back().size())) != name)
                refuse(QStringLiteral("the end tag </%1> does not match").arg(QString::fromUtf8(name.data(), name.size())));
            // Points into buf_ rather than into stack_, so it outlives the pop that follows.
            name_ = localPart(name);
            pop();
            event = End;
            return true;
        }
        ++p_;
        if (rootClosed_)
            refuse(QStringLiteral("a second root element"));
        const QByteArrayView name = readName();
        attributes_.clear();
        bool selfClosing = false;
        for (;;) {
            // Noted before the blanks are skipped, because an attribute needs one in front of it:
            // a="1"b="2" is refused below.
            const bool blank = p_ < end_ && isBlank(*p_);
            skipBlanks();
            // fail rather than refuse, here and below, because the tag may just continue in the
            // next chunk.
            if (p_ >= end_)
                fail(QStringLiteral("it ends inside a tag"));
            if (*p_ == '>') {
                ++p_;
                break;
            }
            // A slash inside a tag may be followed only by the closing bracket.
            if (*p_ == '/') {
                ++p_;
                expect('>');
                selfClosing = true;
                break;
            }
            if (!blank)
                refuse(QStringLiteral("a malformed tag"));
            TAttribute attribute;
            // With its prefix dropped, "r:id" is later found as "id".
            attribute.Local = localPart(readName());
            skipBlanks();
            expect('=');
            skipBlanks();
            if (p_ >= end_)
                fail(QStringLiteral("it ends inside a tag"));
            if (*p_ != '"' && *p_ != '\'')
                refuse(QStringLiteral("an attribute value without quotes"));
            const char quote = *p_++;
            const char *start = p_;
            // The value runs to the kind of quote that opened it, so the other kind may stand
            // inside.
            while (p_ < end_ && *p_ != quote) {
                if (*p_ == '<')
                    refuse(QStringLiteral("a \"<\" in an attribute value"));
                ++p_;
            }
            if (p_ >= end_)
                fail(QStringLiteral("it ends inside an attribute value"));
            attribute.Raw = QByteArrayView(start, p_ - start);
            ++p_;
            attributes_.push_back(attribute);
        }
        // Only a whole tag changes the state: a token read again starts afresh.
        pendingEnd_ = selfClosing;
        // A copy, since views into the buffer do not last until the end tag. Self-closing elements
        // are pushed as well, which the pop in Next evens out.
        stack_.emplace_back(name.data(), size_t(name.size()));
        rootSeen_ = true;
        name_ = localPart(name);
        event = Start;
        return true;
    }

    // Where a piece of a text that runs on past to may end: never inside an entity
    // nor between the CR and LF of a line end, which decode as one. start when
    // no such place is left.
    static const char *pieceEnd(const char *start, const char *to)
    {
        // The longest reference decodeText takes is 12 bytes from "&" to ";", so looking further
        // back for an open one is needless.
        constexpr qsizetype kLongestEntity = 12;
        const char *cut = to;
        // Walking back, a ";" met first means that no entity is open, and an "&" met first means
        // that one is: "Tom &am" is cut to "Tom ", and "&am" waits for the next chunk.
        for (const char *q = to; q > start && to - q < kLongestEntity; --q) {
            if (q[-1] == ';')
                break;
            if (q[-1] == '&') {
                cut = q - 1;
                break;
            }
        }
        // A carriage return at the cut is held back, because the line feed belonging to it may be
        // the next byte; apart they would decode as two line ends.
        if (cut > start && cut[-1] == '\r')
            --cut;
        return cut;
    }

    // When the buffer ends within a possible match, such as "<!-" for "<!--", it throws TMore
    // instead of answering. At the end of the part a shorter rest is simply no match.
    bool startsWith(const char *text) const
    {
        const qsizetype n = qsizetype(std::strlen(text));
        if (end_ - p_ < n) {
            if (!eof_ && std::memcmp(p_, text, size_t(end_ - p_)) == 0)
                throw TMore();
            return false;
        }
        return std::memcmp(p_, text, size_t(n)) == 0;
    }

    void skipPast(const char *marker)
    {
        const QByteArrayView rest(p_, end_ - p_);
        const qsizetype at = rest.indexOf(QByteArrayView(marker));
        if (at < 0) {
            // fail judges by p_, so with p_ at the end a missing marker means read on until the
            // part is over, and only then an error.
            p_ = end_;
            fail(QStringLiteral("an unterminated \"%1\"").arg(QLatin1String(marker)));
        }
        p_ += at + qsizetype(std::strlen(marker));
    }

    void skipBlanks()
    {
        while (p_ < end_ && isBlank(*p_))
            ++p_;
    }

    // Out of bytes leads to fail, which may read on; a different byte leads to refuse.
    void expect(char c)
    {
        if (p_ >= end_)
            fail(QStringLiteral("\"%1\" expected").arg(QLatin1Char(c)));
        if (*p_ != c)
            refuse(QStringLiteral("\"%1\" expected").arg(QLatin1Char(c)));
        ++p_;
    }

    // Takes bytes up to a blank or a character that cannot belong to a name, and returns them as a
    // view into the buffer, prefix included.
    QByteArrayView readName()
    {
        const char *start = p_;
        while (p_ < end_ && !isBlank(*p_) && *p_ != '>' && *p_ != '/' && *p_ != '=' && *p_ != '<' && *p_ != '"'
               && *p_ != '\'' && *p_ != '&')
            ++p_;
        // A name touching the end of the buffer may go on in the next chunk, so it counts only
        // once the byte after it is seen.
        if (p_ >= end_)
            fail(QStringLiteral("a malformed name"));
        if (p_ == start || (*start >= '0' && *start <= '9') || *start == '-' || *start == '.')
            refuse(QStringLiteral("a malformed name"));
        return QByteArrayView(start, p_ - start);
    }

    // The last element to leave is the root. After it token_ takes only blanks, comments and
    // processing instructions.
    void pop()
    {
        stack_.pop_back();
        if (stack_.empty())
            rootClosed_ = true;
    }

    // Writes one code point as one to four bytes: 0x20AC becomes E2 82 AC. Surrogates and values
    // past 0x10FFFF were refused by decodeText, its only caller.
    static void appendUtf8(QByteArray &out, uint cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // Entities decoded, line ends made line feeds as every XML reader does.
    void decodeText(const char *from, const char *to, QByteArray &out) const
    {
        // Emptied rather than replaced, so the room already allocated serves the next text.
        out.truncate(0);
        for (const char *q = from; q < to;) {
            const char c = *q;
            if (c == '\r') {
                out += '\n';
                // CR LF counts as one line end, so both bytes are stepped over for a single line
                // feed.
                q += (q + 1 < to && q[1] == '\n') ? 2 : 1;
                continue;
            }
            if (c != '&') {
                out += c;
                ++q;
                continue;
            }
            const char *semi = q + 1;
            // The search for the semicolon is kept short, so a stray "&" does not run through the
            // whole text.
            while (semi < to && semi - q <= 10 && *semi != ';')
                ++semi;
            if (semi >= to || *semi != ';')
                refuse(QStringLiteral("a malformed entity"));
            const QByteArrayView entity(q + 1, semi - q - 1);
            if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "amp")
                out += '&';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (entity.size() >= 2 && entity[0] == '#') {
                // "&#x41;" and "&#65;" both give "A"; the digits start after "#x" or after "#".
                const bool hex = entity[1] == 'x';
                const char *digits = entity.data() + (hex ? 2 : 1);
                uint cp = 0;
                const auto [end, ec] = std::from_chars(digits, entity.data() + entity.size(), cp, hex ? 16 : 10);
                // The digits must fill the whole reference. Zero, surrogates and values above
                // 0x10FFFF are refused because XML allows no such characters.
                if (ec != std::errc() || end != entity.data() + entity.size() || cp == 0 || cp > 0x10FFFF
                    || (cp >= 0xD800 && cp <= 0xDFFF))
                    refuse(QStringLiteral("a malformed character reference"));
                appendUtf8(out, cp);
            } else {
                refuse(QStringLiteral("an unknown entity"));
            }
            // Goes on behind the semicolon, so a result is not decoded again: "&amp;lt;" gives
            // "&lt;".
            q = semi + 1;
        }
    }

    const TAttribute *findAttribute(const char *local) const
    {
        for (const TAttribute &a : attributes_)
            if (a.Local == QByteArrayView(local))
                return &a;
        return nullptr;
    }

    TSource source_;
    QByteArray buf_; // the inflated bytes not yet read, and the token being read
    // Where the scan stands and where the inflated bytes end. Both point into buf_ and are set
    // again by each fill that reads.
    const char *p_ = nullptr;
    const char *end_ = nullptr;
    qint64 base_ = 0; // the part's offset of buf_'s first byte
    // Set once the source has no more to give; until then running out of bytes means TMore, not an
    // error.
    bool eof_ = false;
    QString fileName_;
    QString part_;
    std::vector<std::string> stack_; // short names: no allocation of their own
    std::vector<TAttribute> attributes_;
    QByteArrayView name_;
    QByteArray text_;
    QByteArray attributeText_;
    // Set after the Start of a self-closing tag, until Next has given its End.
    bool pendingEnd_ = false;
    bool rootSeen_ = false;
    bool rootClosed_ = false;
};

// The elements of one local name in a part, counted from its bytes without parsing
// them (inflating at hundreds of megabytes a second), up to one past limit: a part
// of millions of tiny elements is refused before any of them is read, and a sheet's
// cells are given room once.
qint64 countElements(const TXmlScanner::TSource &source, QByteArrayView local, qint64 limit)
{
    constexpr qsizetype kChunk = 1 << 20;
    constexpr qsizetype kLongestName = 256; // a tag this near the end waits for the next chunk
    QByteArray buf;
    // The bytes carried over from one chunk to the next; 256 after each chunk but the last.
    qsizetype keep = 0;
    qint64 count = 0;
    for (;;) {
        buf.resize(keep + kChunk);
        qsizetype got = 0;
        while (got < kChunk) {
            const qint64 n = source(buf.data() + keep + got, kChunk - got);
            if (n <= 0)
                break;
            got += qsizetype(n);
        }
        // The inner loop stops short of a full chunk only when the source has ended.
        const bool last = got < kChunk;
        const char *p = buf.constData();
        const char *end = p + keep + got;
        // No tag is looked at in the last 256 bytes, as its name might be cut off there. With 256
        // bytes kept, a buffer of 1048832 is searched up to 1048576 and the rest comes first next
        // time.
        const char *stop = last ? end : end - kLongestName;
        while (p < stop) {
            const char *open = static_cast<const char *>(std::memchr(p, '<', size_t(stop - p)));
            if (!open) {
                p = stop;
                break;
            }
            const char *q = open + 1;
            while (q < end && *q != ' ' && *q != '>' && *q != '/' && *q != '\t' && *q != '\n' && *q != '\r')
                ++q;
            // An end tag such as "</si>" stops the loop above at its slash and leaves an empty
            // name, so start tags alone count. Those within comments or CDATA count too, so the
            // result can exceed the elements the scanner gives.
            if (q > open + 1 && localPart(QByteArrayView(open + 1, q - open - 1)) == local && ++count > limit)
                return count;
            p = open + 1;
        }
        if (last)
            return count;
        keep = end - p;
        std::memmove(buf.data(), p, size_t(keep));
    }
}

// Narrows the view only; the bytes stay where they are and must outlive the result.
QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.chop(1);
    return text;
}

// Takes the whole text or nothing, whatever the locale: "12abc" is false, and so are "inf" and
// "nan" through the isfinite test. A false result may still have changed value.
bool parseNumber(QByteArrayView text, double &value)
{
    text = trimmed(text);
    if (text.isEmpty())
        return false;
    const char *begin = text.data();
    // from_chars takes a minus sign but no plus sign.
    if (*begin == '+')
        ++begin;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Whole numbers only: "3.0" and a value too large for qint64 are false. A negative number passes,
// so callers check the range themselves.
bool parseIndex(QByteArrayView text, qint64 &value)
{
    text = trimmed(text);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.isEmpty() && ec == std::errc() && end == text.data() + text.size();
}

// ---- Formats -------------------------------------------------------------------

bool builtInDateFormat(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

// A format code shows a date or time when it holds d, m, y, h or s outside quoted
// text, brackets (colours, conditions, elapsed hours) and escaped characters.
bool customDateFormat(const QString &code)
{
    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    // "yyyy-mm-dd" is a date at its first y, and "[h]:mm" through its m. "[Red]0" and 0 "m" are
    // none, since the d and the m lie within brackets and quotes.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            // With the quote never closed, the rest is literal text and can hold no date field.
            if (close < 0)
                return false;
            i = close;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The next character is taken literally by these three, so it is stepped over unread.
            ++i;
        } else {
            switch (c.toLower().unicode()) {
            case 'd': case 'm': case 'y': case 'h': case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

// ---- Relationships ---------------------------------------------------------------

struct TRelationship {
    QString Id;
    QString Type; // the last step of the type, "worksheet", "sharedStrings"...
    QString Target; // resolved to an archive entry name
};

// The folder of a part ("xl/" for "xl/workbook.xml").
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A target relative to the source part's folder, or absolute from the package
// root, as an archive entry name; empty when it leads out of the package.
QString resolveTarget(const QString &sourceFolder, QString target)
{
    target.replace(u'\\', u'/');
    QString path = target.startsWith(u'/') ? target.mid(1) : sourceFolder + target;
    QStringList steps;
    // From "xl/" the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // "/xl/styles.xml" gives "xl/styles.xml" and "../docs/a.xml" gives "docs/a.xml".
    for (const QString &step : path.split(u'/', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            // A step above the root has no entry to name. OpenBytes passes over such a workbook
            // relationship and refuses the file when a part it needs has an empty target.
            if (steps.isEmpty())
                return QString();
            steps.removeLast();
            continue;
        }
        steps << step;
    }
    return steps.join(u'/');
}

// The relationships part of a part: "xl/_rels/workbook.xml.rels".
QString relationshipsOf(const QString &part)
{
    // An empty part stands for the package itself: slash is -1, both pieces are empty, and the
    // name comes out as "_rels/.rels".
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

} // namespace

// ---- The sheet ---------------------------------------------------------------------

bool TXlsxSheet::before(const TStored &a, int row, int column)
{
    // The order of the stored cells: by row, then by column. finish sorts by it and the binary
    // searches in Cell and Block rely on it, so the three must change together.
    return a.Row < row || (a.Row == row && a.Column < column);
}

// Must run after the last cell is stored and before any lookup; it sorts, removes duplicates and
// works out range_.
void TXlsxSheet::finish()
{
    const auto less = [](const TStored &a, const TStored &b) { return before(a, b.Row, b.Column); };
    // Cells in file order are normally sorted already, and then the sort with its extra memory is
    // left out. It has to be a stable one, so that of two cells at one position the later in the
    // file stays behind the other.
    if (!std::is_sorted(cells_.begin(), cells_.end(), less))
        std::stable_sort(cells_.begin(), cells_.end(), less);
    // A later cell at the same position wins; kept in place, so no second copy.
    size_t kept = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        // With A1 = 1, A1 = 2 and B1 = 3 the second A1 overwrites the first and B1 moves up,
        // leaving two cells.
        if (kept > 0 && cells_[kept - 1].Row == cells_[i].Row && cells_[kept - 1].Column == cells_[i].Column)
            cells_[kept - 1] = cells_[i];
        else
            cells_[kept++] = cells_[i];
    }
    cells_.resize(kept);
    // Room was made for every cell element; empty ones leave some unused.
    if (cells_.capacity() - cells_.size() > cells_.size() / 4)
        cells_.shrink_to_fit();
    range_ = TXlsxRange();
    if (cells_.empty())
        return;
    // After sorting, the first and last cell give the rows, but the outer columns may be in any
    // row, so the loop looks at each cell.
    range_.FirstRow = cells_.front().Row;
    range_.LastRow = cells_.back().Row;
    range_.FirstColumn = cells_.front().Column;
    range_.LastColumn = cells_.front().Column;
    for (const TStored &cell : cells_) {
        range_.FirstColumn = std::min<int>(range_.FirstColumn, cell.Column);
        range_.LastColumn = std::max<int>(range_.LastColumn, cell.Column);
    }
}

// Rebuilds a cell from its compact form. Texts are held as an index into the sheet's own list or
// the workbook's shared one; error texts are always in own_, because TCellScan stores them through
// StoreText.
TXlsxCell TXlsxSheet::valueOf(const TStored &stored) const
{
    switch (TXlsxCellKind(stored.Kind)) {
    case TXlsxCellKind::Number: return TXlsxCell::Number(stored.Number);
    case TXlsxCellKind::DateTime: return TXlsxCell::DaySerial(stored.Number);
    case TXlsxCellKind::Boolean: return TXlsxCell::Boolean(stored.Number != 0);
    case TXlsxCellKind::Text: return TXlsxCell::Text((stored.OwnText ? own_ : shared_).at(stored.Text));
    case TXlsxCellKind::Error: return TXlsxCell::Error(own_.at(stored.Text));
    case TXlsxCellKind::Empty: break;
    }
    return TXlsxCell();
}

TXlsxCell TXlsxSheet::Cell(int row, int column) const
{
    // Finds the first cell not before the position. The 0 only fills the value argument, since the
    // comparison uses the captured row and column.
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), 0, [&](const TStored &a, int) {
        return before(a, row, column);
    });
    if (it != cells_.end() && it->Row == row && it->Column == column)
        return valueOf(*it);
    return TXlsxCell();
}

// Rows and columns count from 1 and both ends are included. Every row in the range gives an entry
// of full width, with empty cells where nothing is stored; a rectangle that is reversed or starts
// below 1 gives no rows.
QList<TXlsxRow> TXlsxSheet::Block(int firstRow, int firstColumn, int lastRow, int lastColumn) const
{
    QList<TXlsxRow> rows;
    if (firstRow < 1 || firstColumn < 1 || lastRow < firstRow || lastColumn < firstColumn)
        return rows;
    // Multiplied as qint64, because a whole sheet of 1048576 by 16384 is 17179869184 cells, far
    // past an int.
    const qint64 count = qint64(lastRow - firstRow + 1) * qint64(lastColumn - firstColumn + 1);
    if (count > kXlsxMaxBlockCells) {
        // Named as the sheet spans it: a caller reading the used range a part at a
        // time would otherwise name the end of its first part.
        const int top = range_.IsEmpty() ? firstRow : std::min(firstRow, range_.FirstRow);
        const int left = range_.IsEmpty() ? firstColumn : std::min(firstColumn, range_.FirstColumn);
        const int bottom = std::max(lastRow, range_.LastRow);
        const int right = std::max(lastColumn, range_.LastColumn);
        throw EXlsxError(QStringLiteral("The worksheet \"%1\" spans %2 cells from %3 to %4, more than can be read at once.")
                             .arg(Name)
                             .arg(qint64(bottom - top + 1) * qint64(right - left + 1))
                             .arg(XlsxCellName(top, left), XlsxCellName(bottom, right)));
    }
    const int width = lastColumn - firstColumn + 1;
    rows.reserve(lastRow - firstRow + 1);
    // One iterator serves all the rows, moving forward only.
    auto it = std::lower_bound(cells_.begin(), cells_.end(), 0,
                               [&](const TStored &a, int) { return before(a, firstRow, firstColumn); });
    for (int row = firstRow; row <= lastRow; ++row) {
        TXlsxRow values(width);
        // Catches up when the row before had cells right of the block. For B1:C2 over A1, B1, D1,
        // A2 and B2, the first row stops at D1, and the search for row 2 jumps over A2 to B2.
        if (it != cells_.end() && it->Row < row)
            it = std::lower_bound(it, cells_.end(), 0, [&](const TStored &a, int) { return before(a, row, firstColumn); });
        else if (it != cells_.end() && it->Row == row && it->Column < firstColumn)
            it = std::lower_bound(it, cells_.end(), 0, [&](const TStored &a, int) { return before(a, row, firstColumn); });
        while (it != cells_.end() && it->Row == row && it->Column <= lastColumn) {
            // The sheet column becomes a slot counted from zero within the block.
            values[it->Column - firstColumn] = valueOf(*it);
            ++it;
        }
        rows.append(std::move(values));
    }
    return rows;
}

// The first entry is the first used row and column, which need not be A1. A range over
// kXlsxMaxBlockCells throws, as in Block.
QList<TXlsxRow> TXlsxSheet::UsedRows() const
{
    if (range_.IsEmpty())
        return {};
    return Block(range_.FirstRow, range_.FirstColumn, range_.LastRow, range_.LastColumn);
}

// Entry i is sheet row i + 1, with the empty rows and columns before the used range included.
QList<TXlsxRow> TXlsxSheet::RowsFromA1() const
{
    if (range_.IsEmpty())
        return {};
    return Block(1, 1, range_.LastRow, range_.LastColumn);
}

// The first used row over the full used width, so cells that are filled only in later rows come as
// empty ones here.
TXlsxRow TXlsxSheet::FirstRow() const
{
    if (range_.IsEmpty())
        return {};
    return Block(range_.FirstRow, range_.FirstColumn, range_.FirstRow, range_.LastColumn).value(0);
}

// ---- The reader ----------------------------------------------------------------------

struct TXlsxReader::TState {
    QByteArray Bytes; // the archive; libzip reads from it
    // Opened over Bytes without a copy, so Bytes must neither change nor go while it is open.
    zip_t *Archive = nullptr;
    bool Date1904 = false;
    // In the order of the file, as cells name a string by its index.
    QList<QString> Strings;
    QSet<qsizetype> TooLongStrings; // shared strings past kMaxValueChars, held empty
    QList<bool> DateStyles; // by cell style index

    // Runs before the members are destroyed, so the archive is closed while Bytes is still there.
    ~TState()
    {
        if (Archive)
            zip_discard(Archive);
    }

    bool Has(const QString &name) const
    {
        // Looks up with the same flags as open, letter case ignored, so a part found here is also
        // found there.
        return zip_name_locate(Archive, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS) >= 0;
    }

    // The part's bytes a chunk at a time, for the scanner: at most its declared
    // size, refused before inflating when that size is past the limit.
    TXmlScanner::TSource Stream(const QString &fileName, const QString &name) const
    {
        // The returned function owns the open file and its count of bytes left through shared
        // pointers. Copies of it therefore go on from one common position, and a second pass needs
        // a new call of Stream.
        qint64 size = 0;
        const std::shared_ptr<zip_file_t> file(open(fileName, name, size), zip_fclose);
        auto left = std::make_shared<qint64>(size);
        return [file, left, fileName, name](char *to, qint64 count) -> qint64 {
            if (*left <= 0)
                return 0;
            // Never asks for more than the declared size has left, whatever the archive would
            // still inflate.
            const zip_int64_t n = zip_fread(file.get(), to, zip_uint64_t(std::min(count, *left)));
            if (n < 0)
                refusePart(fileName, name, QString::fromLocal8Bit(zip_file_strerror(file.get())));
            if (n == 0)
                refusePart(fileName, name, QStringLiteral("it is shorter than it declares"));
            *left -= n;
            return n;
        };
    }

    // The part opened for reading, with its declared size.
    zip_file_t *open(const QString &fileName, const QString &name, qint64 &size) const
    {
        const zip_int64_t index = zip_name_locate(Archive, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        if (index < 0)
            refuse(fileName, QStringLiteral("it has no part \"%1\".").arg(name));
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size must be known before reading, since it is both the limit check and the length
        // that Stream and Read go by.
        if (zip_stat_index(Archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            refusePart(fileName, name, QStringLiteral("its size cannot be read"));
        if (stat.size > zip_uint64_t(kXlsxMaxPartBytes))
            refusePart(fileName, name,
                       QStringLiteral("it declares %1 bytes, more than the %2 MiB a part may hold")
                           .arg(stat.size)
                           .arg(kXlsxMaxPartBytes / (1024 * 1024)));
        zip_file_t *file = zip_fopen_index(Archive, zip_uint64_t(index), 0);
        if (!file)
            refusePart(fileName, name, QString::fromLocal8Bit(zip_strerror(Archive)));
        size = qint64(stat.size);
        // The caller owns it: Stream closes it through its shared pointer and Read by hand.
        return file;
    }

    // The part's bytes whole, for the small parts.
    QByteArray Read(const QString &fileName, const QString &name) const
    {
        qint64 size = 0;
        zip_file_t *file = open(fileName, name, size);
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        qsizetype done = 0;
        // Collected instead of thrown in the loop, so that the file is closed before refusePart
        // leaves.
        QString problem;
        while (done < bytes.size()) {
            const zip_int64_t n = zip_fread(file, bytes.data() + done, zip_uint64_t(bytes.size() - done));
            if (n < 0) {
                problem = QString::fromLocal8Bit(zip_file_strerror(file));
                break;
            }
            if (n == 0) {
                problem = QStringLiteral("it is shorter than it declares");
                break;
            }
            done += qsizetype(n);
        }
        zip_fclose(file);
        if (!problem.isEmpty())
            refusePart(fileName, name, problem);
        return bytes;
    }

    // Parsed with the tree: the small parts (relationships, workbook, styles).
    void Load(TXmlDocument &doc, const QString &fileName, const QString &name) const
    {
        // Tree errors become the same exception as every other refusal. What Read itself throws is
        // no EXmlError and passes through unchanged.
        try {
            XmlLoadFromBytes(doc, Read(fileName, name), name);
        } catch (const EXmlError &e) {
            refusePart(fileName, name, e.Message());
        }
    }

    QList<TRelationship> Relationships(const QString &fileName, const QString &part) const
    {
        QList<TRelationship> list;
        const QString relsName = relationshipsOf(part);
        // A part without relationships is allowed and gives an empty list.
        if (!Has(relsName))
            return list;
        TXmlDocument doc;
        Load(doc, fileName, relsName);
        const QString folder = folderOf(part);
        for (TXmlNode node = XmlRoot(doc).first_child(); node; node = node.next_sibling()) {
            if (!localIs(node, "Relationship"))
                continue;
            // External targets lie outside the archive, so no part could be found for them.
            if (localAttributeText(node, "TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                continue;
            TRelationship rel;
            rel.Id = localAttributeText(node, "Id");
            const QString type = localAttributeText(node, "Type");
            // Keeps what follows the last slash of the type, so type addresses that differ only
            // before it are treated alike. Without a slash the index -1 + 1 keeps the whole text.
            rel.Type = type.mid(type.lastIndexOf(u'/') + 1);
            // May come out empty, so users of the list test the target before they open it.
            rel.Target = resolveTarget(folder, localAttributeText(node, "Target"));
            list << rel;
        }
        return list;
    }
};

// Constructor and destructor are defined here because TState is complete only in this file, and
// the pointer to it needs that to delete it.
TXlsxReader::TXlsxReader() = default;
TXlsxReader::~TXlsxReader() = default;

// Sheets read before stay usable, as each holds its own cells and its own share of the strings.
void TXlsxReader::Close()
{
    state_.reset();
    sheets_.clear();
    fileName_.clear();
}

bool TXlsxReader::IsOpen() const { return state_ != nullptr; }

bool TXlsxReader::Date1904() const { return state_ && state_->Date1904; }

// Gives the position from 1 that ReadSheet takes, or 0 when no worksheet has the name; letter case
// is ignored.
int TXlsxReader::FindSheet(const QString &name) const
{
    for (const TXlsxSheetInfo &sheet : sheets_)
        if (sheet.Name.compare(name, Qt::CaseInsensitive) == 0)
            return sheet.Position;
    return 0;
}

void TXlsxReader::Open(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuse(fileName, file.errorString() + QLatin1Char('.'));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off, so the error must be asked for.
    if (file.error() != QFileDevice::NoError)
        refuse(fileName, file.errorString() + QLatin1Char('.'));
    OpenBytes(bytes, fileName);
}

// A refused file leaves the workbook open before it as it was.
void TXlsxReader::OpenBytes(const QByteArray &bytes, const QString &fileName)
{
    // Tested first, because such a file is no zip archive either and would otherwise get the less
    // helpful message below.
    if (bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        throw EXlsxError(QStringLiteral("The file \"%1\" is a legacy Excel workbook (.xls), or a workbook locked with "
                                        "a password. Only .xlsx workbooks are read: save it as an .xlsx workbook "
                                        "without a password in the spreadsheet program first.")
                             .arg(fileName));
    auto state = std::make_unique<TState>();
    // libzip is given a pointer to these bytes and does not own them, so they live in the state
    // beside the archive.
    state->Bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(state->Bytes.constData(), zip_uint64_t(state->Bytes.size()), 0, &error);
    if (source) {
        state->Archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        // On success the archive takes over the source; after a failure it is still ours and must
        // be freed here.
        if (!state->Archive)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!state->Archive)
        throw EXlsxError(QStringLiteral("The file \"%1\" is not an .xlsx workbook: it is no zip archive, or it is "
                                        "damaged.").arg(fileName));

    // The package's relationships lead to the workbook.
    QString workbookPart;
    for (const TRelationship &rel : state->Relationships(fileName, QString()))
        if (rel.Type == QLatin1String("officeDocument") && !rel.Target.isEmpty() && state->Has(rel.Target)) {
            workbookPart = rel.Target;
            break;
        }
    if (workbookPart.isEmpty())
        throw EXlsxError(QStringLiteral("The file \"%1\" is not an .xlsx workbook: it holds no workbook.").arg(fileName));

    TXmlDocument workbook;
    state->Load(workbook, fileName, workbookPart);
    const TXmlNode root = XmlRoot(workbook);
    if (!localIs(root, "workbook"))
        refusePart(fileName, workbookPart, QStringLiteral("it is no workbook"));
    // A missing element or attribute reads as empty, which means the 1900 count.
    state->Date1904 = isTrue(QByteArrayView(localAttribute(localChild(root, "workbookPr"), "date1904").value()));

    const QList<TRelationship> rels = state->Relationships(fileName, workbookPart);
    // An empty id or type sets no condition. Sheets are looked up by id alone, so that a chart
    // sheet can be told from a sheet without a relationship. The pointer leads into rels.
    auto target = [&](const QString &type, const QString &id) -> const TRelationship * {
        for (const TRelationship &rel : rels)
            if ((id.isEmpty() || rel.Id == id) && (type.isEmpty() || rel.Type == type))
                return &rel;
        return nullptr;
    };
    auto checkTarget = [&](const TRelationship &rel) {
        if (rel.Target.isEmpty() || !state->Has(rel.Target))
            refusePart(fileName, relationshipsOf(workbookPart),
                       QStringLiteral("the relationship \"%1\" names no part of the workbook").arg(rel.Id));
    };

    QList<TXlsxSheetInfo> sheets;
    for (TXmlNode node = localChild(root, "sheets").first_child(); node; node = node.next_sibling()) {
        if (!localIs(node, "sheet"))
            continue;
        // Written as "r:id" in the file and found by its local name; "sheetId" is a different
        // attribute.
        const QString id = localAttributeText(node, "id");
        const TRelationship *rel = target(QString(), id);
        if (!rel)
            refusePart(fileName, workbookPart,
                       QStringLiteral("the sheet \"%1\" has no relationship").arg(localAttributeText(node, "name")));
        // Chart sheets and dialog sheets are no worksheets.
        if (rel->Type != QLatin1String("worksheet"))
            continue;
        checkTarget(*rel);
        TXlsxSheetInfo info;
        info.Name = localAttributeText(node, "name");
        // Counted after the other kinds are left out, so it is the index in the list plus one, as
        // ReadSheet expects.
        info.Position = int(sheets.size()) + 1;
        const QString visibility = localAttributeText(node, "state");
        // A missing state means visible; any value other than "visible", such as "hidden" or
        // "veryHidden", counts as hidden.
        info.Hidden = !visibility.isEmpty() && visibility != QLatin1String("visible");
        info.Part = rel->Target;
        sheets << info;
    }

    // A workbook without shared strings is allowed; a cell that then names one is refused in
    // StoreSharedString.
    if (const TRelationship *rel = target(QStringLiteral("sharedStrings"), QString())) {
        checkTarget(*rel);
        const QString part = rel->Target;
        // Counting uses up its stream, so the scanner below gets a new one from the start of the
        // part.
        const qint64 count = countElements(state->Stream(fileName, part), "si", kXlsxMaxSharedStrings);
        if (count > kXlsxMaxSharedStrings)
            refuse(fileName, QStringLiteral("its shared strings hold more than %1 strings, the most a workbook may hold.")
                                 .arg(kXlsxMaxSharedStrings));
        state->Strings.reserve(qsizetype(count));
        TXmlScanner scan(state->Stream(fileName, part), fileName, part);
        // Kinds: 1 si, 2 t to keep, 3 r, 0 anything else (phonetic runs).
        std::vector<int> kinds;
        QByteArray text;
        bool tooLong = false;
        for (TXmlScanner::TEvent event; (event = scan.Next()) != TXmlScanner::Done;) {
            if (event == TXmlScanner::Start) {
                // For a string of two runs the stack grows 4, 1, 3, 2 in each run, and both texts
                // join in one string. A "t" in a phonetic run has parent 0, so it gets 0 and its
                // text is left out.
                const int parent = kinds.empty() ? -1 : kinds.back();
                int kind = 0;
                if (parent == -1)
                    kind = 4;
                else if (parent == 4 && scan.Name() == "si")
                    kind = 1, text.clear(), tooLong = false;
                else if ((parent == 1 || parent == 3) && scan.Name() == "t")
                    kind = 2;
                else if (parent == 1 && scan.Name() == "r")
                    kind = 3;
                kinds.push_back(kind);
            } else if (event == TXmlScanner::End) {
                if (kinds.back() == 1) {
                    // A string past the bound is kept out; a cell that shows it is refused.
                    if (tooLong || Utf8ValueTooLong(text)) {
                        // Every "si" adds one entry, even when its text is refused, or the indexes
                        // of all later strings would shift.
                        state->TooLongStrings.insert(state->Strings.size());
                        state->Strings << QString();
                    } else {
                        // Decoded only when whole, as a piece of text may end inside a character
                        // or an escape.
                        state->Strings << decodeEscapes(QString::fromUtf8(text));
                    }
                }
                // The scanner refuses unmatched tags, so there is an entry for each End.
                kinds.pop_back();
            } else if (!kinds.empty() && kinds.back() == 2 && !tooLong) {
                text += scan.TextBytes();
                // A character takes at most 4 bytes, so beyond this the string is too long for
                // certain. The bytes are let go at once, and the check at the End judges the
                // shorter ones.
                if (text.size() > kMaxUtf8ValueBytes) {
                    tooLong = true;
                    text = QByteArray();
                }
            }
        }
    }

    if (const TRelationship *rel = target(QStringLiteral("styles"), QString())) {
        checkTarget(*rel);
        TXmlDocument styles;
        state->Load(styles, fileName, rel->Target);
        const TXmlNode styleRoot = XmlRoot(styles);
        // From the number of a format to whether its code shows a date or time.
        QHash<int, bool> customDates;
        for (TXmlNode node = localChild(styleRoot, "numFmts").first_child(); node; node = node.next_sibling())
            if (localIs(node, "numFmt"))
                customDates.insert(localAttribute(node, "numFmtId").as_int(-1),
                                   customDateFormat(localAttributeText(node, "formatCode")));
        // One entry for each "xf" in file order, because the "s" of a cell is an index into this
        // list.
        for (TXmlNode node = localChild(styleRoot, "cellXfs").first_child(); node; node = node.next_sibling()) {
            if (!localIs(node, "xf"))
                continue;
            const int id = localAttribute(node, "numFmtId").as_int(0);
            // The workbook's own definition goes first: a number redefined as "0.00" is no date,
            // even if it is in the built-in range.
            state->DateStyles << (customDates.contains(id) ? customDates.value(id) : builtInDateFormat(id));
        }
    }

    // Reached only when nothing threw. The three members change together, and the assignment to
    // state_ closes the archive of the workbook before.
    fileName_ = fileName;
    sheets_ = sheets;
    state_ = std::move(state);
}

// One pass over a worksheet part: rows and cells are numbered as they come (an
// "r" attribute may jump ahead) and each finished cell is stored by its type.
class TXlsxReader::TCellScan {
public:
    TCellScan(const TState &state, TXlsxSheet &sheet, TXmlScanner &scan) : state_(state), sheet_(sheet), scan_(scan) {}

    // Keeps one kind for each open element, so the place of an element decides what it means. The
    // scanner must be at the start of the part.
    void Run()
    {
        for (TXmlScanner::TEvent event; (event = scan_.Next()) != TXmlScanner::Done;) {
            if (event == TXmlScanner::Start) {
                // StartElement looks at the parent on top of the stack, so the new kind goes on
                // only afterwards.
                kinds_.push_back(StartElement());
            } else if (event == TXmlScanner::End) {
                // A cell can be judged only at its end, when both its value and its inline text
                // are gathered.
                if (kinds_.back() == Cell)
                    FinishCell();
                kinds_.pop_back();
            } else if (!kinds_.empty()) {
                // Text outside a value or an inline text, such as the blanks between elements, is
                // dropped.
                if (kinds_.back() == Value)
                    Gather(value_);
                else if (kinds_.back() == InlineText)
                    Gather(inlineText_);
            }
        }
    }

private:
    // Nothing below Other is anything but Other, so formulas and extensions are passed over with
    // all they hold.
    enum TKind { Other, Root, SheetData, Row, Cell, Value, Inline, InlineText, RichRun };

    TKind StartElement()
    {
        if (kinds_.empty())
            return Root;
        const TKind parent = kinds_.back();
        const QByteArrayView name = scan_.Name();
        if (parent == Root && name == "sheetData")
            return SheetData;
        if (parent == SheetData && name == "row") {
            StartRow();
            return Row;
        }
        if (parent == Row && name == "c") {
            StartCell();
            return Cell;
        }
        if (parent == Cell && name == "v") {
            // Noted apart from the text, so that FinishCell can tell an empty value from none.
            hasValue_ = true;
            return Value;
        }
        if (parent == Cell && name == "is") {
            hasInline_ = true;
            return Inline;
        }
        // Plain and rich inline texts both end up in inlineText_; a phonetic run is Other, so its
        // "t" is not taken.
        if ((parent == Inline || parent == RichRun) && name == "t")
            return InlineText;
        if (parent == Inline && name == "r")
            return RichRun;
        return Other;
    }

    // A row numbered 5 is followed by 6 when the next has no number of its own.
    void StartRow()
    {
        if (scan_.HasAttribute("r")) {
            qint64 r = 0;
            if (!parseIndex(scan_.Attribute("r"), r) || r < 1 || r > kXlsxMaxRows)
                scan_.refuse(QStringLiteral("the row number \"%1\" is out of range")
                                 .arg(QString::fromUtf8(scan_.Attribute("r").toByteArray().left(20))));
            rowNo_ = int(r);
        } else {
            if (rowNo_ >= kXlsxMaxRows)
                scan_.refuse(QStringLiteral("more than %1 rows").arg(kXlsxMaxRows));
            ++rowNo_;
        }
        // Starts over, so that the first cell without a reference lands in column 1.
        columnNo_ = 0;
    }

    // Settles the position of the cell and clears what the cell before left. After "C3" a cell
    // without a reference takes column 4.
    void StartCell()
    {
        if (scan_.HasAttribute("r")) {
            const QByteArrayView ref = scan_.Attribute("r");
            // Sets row and column together, so the reference decides the row too. Cells can
            // therefore come out of order, which finish puts right.
            if (!XlsxParseCellName(ref, cellRow_, columnNo_))
                scan_.refuse(QStringLiteral("the cell reference \"%1\" is out of range")
                                 .arg(QString::fromUtf8(ref.toByteArray().left(20))));
        } else {
            if (columnNo_ >= kXlsxMaxColumns)
                scan_.refuse(QStringLiteral("more than %1 columns in row %2").arg(kXlsxMaxColumns).arg(rowNo_));
            cellRow_ = std::max(rowNo_, 1);
            ++columnNo_;
        }
        // Copied, because the view ends with the next event and the type is needed at the end of
        // the cell.
        cellType_ = scan_.Attribute("t").toByteArray();
        qint64 style = 0;
        // A missing or unreadable style counts as style 0; a negative one passes and is turned
        // away by the range test in StoreNumber.
        cellStyle_ = scan_.HasAttribute("s") && parseIndex(scan_.Attribute("s"), style) && style < INT_MAX ? int(style) : 0;
        value_.truncate(0);
        inlineText_.truncate(0);
        hasValue_ = hasInline_ = false;
    }

    // The bound is tested at each piece, so an endless value is refused long before it is read
    // whole.
    void Gather(QByteArray &to)
    {
        to += scan_.TextBytes();
        if (to.size() > kMaxUtf8ValueBytes)
            TooLong();
    }

    // Goes through refuseFile, because the part is well-formed and only its content is over the
    // limit.
    [[noreturn]] void TooLong() const
    {
        scan_.refuseFile(ValueTooLongText(
            QStringLiteral("cell %1 of the worksheet \"%2\"").arg(XlsxCellName(cellRow_, columnNo_), sheet_.Name)));
    }

    void FinishCell()
    {
        // Gather bounds the bytes only roughly, so the length is judged again on the whole value.
        if (Utf8ValueTooLong(value_) || Utf8ValueTooLong(inlineText_))
            TooLong();
        if (cellType_ == "inlineStr") {
            // Inline text comes before the test for a missing value, since such a cell usually has
            // only an "is" element and would be dropped there. A "v" stands in when there is none.
            if (hasInline_)
                StoreText(TXlsxCellKind::Text, decodeEscapes(QString::fromUtf8(inlineText_)));
            else if (hasValue_)
                StoreText(TXlsxCellKind::Text, decodeEscapes(QString::fromUtf8(value_)));
        } else if (!hasValue_ || (cellType_ != "str" && trimmed(value_).isEmpty())) {
            return; // an empty <v/> holds nothing, as a missing one
        } else if (cellType_ == "s") {
            StoreSharedString();
        } else if (cellType_ == "str") {
            StoreText(TXlsxCellKind::Text, decodeEscapes(QString::fromUtf8(value_)));
        } else if (cellType_ == "b") {
            Store(TXlsxCellKind::Boolean, isTrue(trimmed(value_)) ? 1 : 0);
        } else if (cellType_ == "e") {
            StoreText(TXlsxCellKind::Error, QString::fromUtf8(trimmed(value_).toByteArray()));
        } else if (cellType_ == "d") {
            StoreIsoDate();
        } else if (cellType_.isEmpty() || cellType_ == "n") {
            StoreNumber();
        } else {
            // Refused rather than read as a number, so a value is not given a wrong meaning
            // unnoticed.
            CellProblem(QStringLiteral("has the unknown type \"%1\"").arg(QString::fromUtf8(cellType_.left(20))));
        }
    }

    // Stores the index alone, so a string shown by thousands of cells is held once.
    void StoreSharedString()
    {
        qint64 index = -1;
        if (!parseIndex(value_, index) || index < 0 || index >= state_.Strings.size())
            CellProblem(QStringLiteral("names the shared string %1, which the workbook does not hold").arg(ValueStart(20)));
        // A string past the limit does no harm until a cell shows it; only then is the workbook
        // refused.
        if (state_.TooLongStrings.contains(qsizetype(index)))
            TooLong();
        TXlsxSheet::TStored stored = Stored(TXlsxCellKind::Text);
        stored.Text = quint32(index);
        sheet_.cells_.push_back(stored);
    }

    void StoreIsoDate()
    {
        const QString text = QString::fromUtf8(trimmed(value_).toByteArray());
        QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!when.isValid()) {
            // A text that is no date-time is tried as a plain day and then stands for midnight.
            const QDate day = QDate::fromString(text, Qt::ISODate);
            if (day.isValid())
                when = QDateTime(day, QTime(0, 0));
        }
        if (!when.isValid())
            CellProblem(QStringLiteral("holds \"%1\", which is no date").arg(text.left(40)));
        // Built again from the date and the time alone, so an offset such as "Z" is dropped and
        // the clock time stays as written.
        Store(TXlsxCellKind::DateTime, XlsxDateTimeToSerial(QDateTime(when.date(), when.time())));
    }

    // A number, or a date where the cell's style formats it as one.
    void StoreNumber()
    {
        double number = 0;
        if (!parseNumber(value_, number))
            CellProblem(QStringLiteral("holds \"%1\", which is no number").arg(ValueStart(40)));
        // A style beyond the list means no date; so does every style when the workbook has no
        // styles part.
        const bool date = cellStyle_ >= 0 && cellStyle_ < state_.DateStyles.size() && state_.DateStyles.at(cellStyle_);
        // The 1900 count holds a 29 February 1900 that never was: serials below
        // 60 are a day behind the program's count, 60 shows as 28 February.
        if (date && number >= 0 && number < 2958466.0) {
            // With the 1904 count, 0 becomes 1462, which is 1 January 1904. With the 1900 count, 1
            // becomes 2, 1 January 1900, and 59 becomes 60, 28 February; from 60 on the number
            // stays.
            double serial = number;
            if (state_.Date1904)
                serial += 1462;
            else if (number < 60)
                serial += 1;
            Store(TXlsxCellKind::DateTime, serial);
        } else {
            // A negative number, or one from 2958466 up, stays a plain number even under a date
            // style.
            Store(TXlsxCellKind::Number, number);
        }
    }

    // Shortens a value for a message; the length counts bytes.
    QString ValueStart(qsizetype length) const
    {
        const QByteArrayView value = trimmed(value_);
        return QString::fromUtf8(value.first(std::min<qsizetype>(length, value.size())).toByteArray());
    }

    // The problem continues the sentence after the cell's name, as in "the cell B2 holds ...", and
    // the scanner adds the part and the byte.
    [[noreturn]] void CellProblem(const QString &problem) const
    {
        scan_.refuse(QStringLiteral("the cell %1 %2").arg(XlsxCellName(cellRow_, columnNo_), problem));
    }

    // Starts from zeros, so OwnText is 0 unless StoreText sets it. Columns reach 16384 at most,
    // which fits the quint16.
    TXlsxSheet::TStored Stored(TXlsxCellKind kind) const
    {
        TXlsxSheet::TStored stored{};
        stored.Row = cellRow_;
        stored.Column = quint16(columnNo_);
        stored.Kind = quint8(kind);
        return stored;
    }

    void Store(TXlsxCellKind kind, double number)
    {
        TXlsxSheet::TStored stored = Stored(kind);
        stored.Number = number;
        sheet_.cells_.push_back(stored);
    }

    void StoreText(TXlsxCellKind kind, const QString &text)
    {
        TXlsxSheet::TStored stored = Stored(kind);
        stored.OwnText = 1;
        // Taken before the text is appended, so the size is the index the text is about to get.
        stored.Text = quint32(sheet_.own_.size());
        sheet_.own_ << text;
        sheet_.cells_.push_back(stored);
    }

    const TState &state_;
    TXlsxSheet &sheet_;
    TXmlScanner &scan_;
    // One entry for each open element, the innermost last.
    std::vector<TKind> kinds_;
    int rowNo_ = 0;
    // The column of the last cell placed, counted from 1; 0 before the first cell of a row.
    int columnNo_ = 0;
    int cellRow_ = 0;
    QByteArray cellType_;
    int cellStyle_ = 0;
    QByteArray value_;
    QByteArray inlineText_;
    bool hasValue_ = false;
    bool hasInline_ = false;
};

// Changes nothing in the reader, so sheets can be read in any order and more than once, each time
// into a sheet of its own.
TXlsxSheet TXlsxReader::ReadSheet(int position) const
{
    // A closed reader has no state and ends here as well.
    if (!state_ || position < 1 || position > sheets_.size())
        throw EXlsxError(QStringLiteral("The workbook \"%1\" has no worksheet %2.").arg(fileName_).arg(position));
    const TXlsxSheetInfo &info = sheets_.at(position - 1);
    TXlsxSheet sheet;
    sheet.Name = info.Name;
    // Qt shares the list until one side changes, so the strings are not copied for each sheet.
    sheet.shared_ = state_->Strings;
    const qint64 cellCount = countElements(state_->Stream(fileName_, info.Part), "c", kXlsxMaxSheetCells);
    if (cellCount > kXlsxMaxSheetCells)
        refuse(fileName_, QStringLiteral("its worksheet \"%1\" holds more than %2 cells, the most a worksheet may hold.")
                              .arg(info.Name)
                              .arg(kXlsxMaxSheetCells));
    // Room for all cells at once; growing step by step would hold the old and the new block at the
    // same time.
    sheet.cells_.reserve(size_t(cellCount));
    TXmlScanner scan(state_->Stream(fileName_, info.Part), fileName_, info.Part);
    TCellScan(*state_, sheet, scan).Run();
    // Cells can be looked up only after this.
    sheet.finish();
    return sheet;
}

} // namespace wm
