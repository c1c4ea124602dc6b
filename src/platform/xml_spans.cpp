#include "platform/xml_spans.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace wm {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool endsName(char c) { return isSpace(c) || c == '/' || c == '>' || c == '<'; }

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

class TScan {
public:
    explicit TScan(const QByteArray &bytes) : fText(bytes.constData(), size_t(bytes.size())) {}

    size_t Size() const { return fText.size(); }
    bool At(size_t pos, std::string_view what) const { return fText.compare(pos, what.size(), what) == 0; }

    // Past the end of what, searched from pos; npos when it is not there.
    size_t Past(size_t pos, std::string_view what) const
    {
        const size_t at = fText.find(what, pos);
        return at == std::string_view::npos ? at : at + what.size();
    }
    size_t NextTag(size_t pos) const { return fText.find('<', pos); }
    size_t SkipSpace(size_t pos) const
    {
        while (pos < fText.size() && isSpace(fText[pos]))
            ++pos;
        return pos;
    }

    // At "<!--", "<![CDATA[" or "<?": past its end; npos for any other "<!" or an
    // unclosed one; pos itself when it is none of them.
    size_t SkipMarkup(size_t pos) const
    {
        if (At(pos, "<!--"))
            return Past(pos + 4, "-->");
        if (At(pos, "<![CDATA["))
            return Past(pos + 9, "]]>");
        if (At(pos, "<?"))
            return Past(pos + 2, "?>");
        if (At(pos, "<!"))
            return std::string_view::npos;
        return pos;
    }

    // SkipMarkup whose end is searched from from on, where it is past the
    // markup's opening: the bytes before were searched already.
    size_t SkipMarkupFrom(size_t pos, size_t from) const
    {
        if (At(pos, "<!--"))
            return Past(std::max(pos + 4, from), "-->");
        if (At(pos, "<![CDATA["))
            return Past(std::max(pos + 9, from), "]]>");
        if (At(pos, "<?"))
            return Past(std::max(pos + 2, from), "?>");
        return SkipMarkup(pos);
    }

    // At the "<" of a start tag: its name, and past its ">" (npos when it has no
    // name or no end).
    size_t StartTag(size_t pos, std::string_view &name, bool &empty) const
    {
        size_t n = pos + 1;
        while (n < fText.size() && !endsName(fText[n]))
            ++n;
        if (n == pos + 1)
            return std::string_view::npos;
        name = fText.substr(pos + 1, n - pos - 1);
        char quote = 0;
        for (; n < fText.size(); ++n) {
            const char c = fText[n];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            } else if (c == '<') {
                return std::string_view::npos;
            }
        }
        if (n >= fText.size())
            return std::string_view::npos;
        empty = fText[n - 1] == '/';
        return n + 1;
    }

    // At the "</" of an end tag: past its ">" when it closes name, else npos.
    size_t EndTag(size_t pos, std::string_view name) const
    {
        if (!At(pos + 2, name))
            return std::string_view::npos;
        size_t n = pos + 2 + name.size();
        if (n < fText.size() && !endsName(fText[n]))
            return std::string_view::npos;
        n = SkipSpace(n);
        return n < fText.size() && fText[n] == '>' ? n + 1 : std::string_view::npos;
    }

    // The whole element whose start tag is at pos: past its end tag, or npos.
    size_t Element(size_t pos, std::vector<std::string_view> &open) const
    {
        open.clear();
        std::string_view name;
        bool empty = false;
        pos = StartTag(pos, name, empty);
        if (pos == std::string_view::npos || empty)
            return pos;
        open.push_back(name);
        while (!open.empty()) {
            pos = NextTag(pos);
            if (pos == std::string_view::npos)
                return pos;
            if (At(pos, "</")) {
                pos = EndTag(pos, open.back());
                open.pop_back();
            } else if (const size_t past = SkipMarkup(pos); past != pos) {
                pos = past;
            } else {
                pos = StartTag(pos, name, empty);
                if (pos != std::string_view::npos && !empty)
                    open.push_back(name);
            }
            if (pos == std::string_view::npos)
                return pos;
        }
        return pos;
    }

    // Whether the declaration at pos names no encoding but UTF-8.
    bool Utf8Declaration(size_t pos, size_t end) const
    {
        const std::string_view decl = fText.substr(pos, end - pos);
        const size_t at = decl.find("encoding");
        if (at == std::string_view::npos)
            return true;
        size_t n = at + 8;
        while (n < decl.size() && (isSpace(decl[n]) || decl[n] == '='))
            ++n;
        if (n >= decl.size() || (decl[n] != '"' && decl[n] != '\''))
            return false;
        const size_t close = decl.find(decl[n], n + 1);
        if (close == std::string_view::npos)
            return false;
        std::string name;
        for (const char c : decl.substr(n + 1, close - n - 1))
            name += foldAscii(c);
        return name == "utf-8" || name == "utf8";
    }

private:
    std::string_view fText;
};

} // namespace

namespace {

// Whether the bytes [from, to) parse, wrapped in prefix and suffix, as the whole
// parse would parse them in their place.
bool parsesAs(const QByteArray &bytes, size_t from, size_t to, std::string_view prefix, std::string_view suffix)
{
    return XmlPieceParses(prefix, std::string_view(bytes.constData() + from, to - from), suffix);
}

// Where the last line break of [from, to) lies; -1 for none. Searched from the
// end: a text's lines are short, so the search is.
qsizetype lastBreak(const char *text, qsizetype from, qsizetype to)
{
    for (qsizetype at = to - 1; at >= from; --at)
        if (text[at] == '\n' || text[at] == '\r')
            return at;
    return -1;
}

bool blanksOnly(const char *text, qsizetype from, qsizetype to)
{
    for (qsizetype at = from; at < to; ++at)
        if (!isSpace(text[at]))
            return false;
    return true;
}

} // namespace

bool TXmlChildScan::open(const QByteArray &bytes, std::string_view name, qsizetype tagAt, bool empty)
{
    if (fBounds && fBounds->Depth > 0 && fDepth + qsizetype(fElement.Open.size()) + 1 > fBounds->Depth) {
        fPassed = TPassed{TPassed::TKind::Depth, tagAt, fBounds->Depth};
        return false;
    }
    if (empty)
        return true;
    TOpenName opened;
    opened.At = qsizetype(name.data() - bytes.constData());
    opened.Length = qsizetype(name.size());
    if (fBounds && fBounds->Text)
        opened.Bound = fBounds->Text(name);
    fElement.Open.push_back(opened);
    return true;
}

bool TXmlChildScan::passText(const QByteArray &bytes, qsizetype from, qsizetype to, bool cdata, bool complete)
{
    if (fElement.Open.empty())
        return true;
    TOpenName &o = fElement.Open.back();
    if (o.Bound.LineBytes <= 0 && o.Bound.TextBytes <= 0)
        return true;
    const char *const text = bytes.constData();
    // A run of text that is blanks alone is no text of the element (the parse
    // drops it); whether it is one is known only once it ends.
    TTextRun &run = fElement.Run;
    qsizetype start = from;
    if (cdata) {
        run = TTextRun();
    } else if (!run.Kept) {
        if (run.From >= 0)
            start = run.From;
        if (blanksOnly(text, from, to)) {
            run.From = complete ? -1 : start;
            return true;
        }
        run.From = -1;
        run.Kept = !complete;
    } else if (complete) {
        run.Kept = false;
    }
    if (to <= start)
        return true;
    if (o.Bound.TextBytes > 0) {
        if (o.FirstText < 0)
            o.FirstText = start;
        o.Text += to - start;
        if (o.Text > o.Bound.TextBytes) {
            fPassed = TPassed{TPassed::TKind::Text, o.FirstText, o.Bound.TextBytes};
            return false;
        }
    }
    if (o.Bound.LineBytes > 0) {
        // Each step looks for a line break among the bytes the line may still
        // take, from their end: the rows of a block are passed a bound at a time.
        for (qsizetype at = start; at < to;) {
            if (o.Line == 0)
                o.LineBegin = at;
            const qsizetype room = o.Bound.LineBytes - o.Line;
            if (to - at <= room) {
                const qsizetype lf = lastBreak(text, at, to);
                if (lf < 0) {
                    o.Line += to - at;
                } else {
                    o.Line = to - lf - 1;
                    o.LineBegin = lf + 1;
                }
                break;
            }
            const qsizetype lf = lastBreak(text, at, at + room + 1);
            if (lf < 0) {
                fPassed = TPassed{TPassed::TKind::Line, o.LineBegin, o.Bound.LineBytes};
                return false;
            }
            o.Line = 0;
            at = lf + 1;
        }
    }
    return true;
}

TXmlChildScan::TStep TXmlChildScan::Next(const QByteArray &bytes, bool final, TXmlSpan &span)
{
    const TScan scan(bytes);
    constexpr size_t npos = std::string_view::npos;
    const size_t size = scan.Size();
    // A construct the window ends in comes whole with more bytes; a damaged one
    // makes the window grow to the file's end and is told there.
    const TStep short_ = final ? TStep::Cannot : TStep::More;
    // A construct starts with at most so many bytes that tell its kind ("<![CDATA[").
    constexpr size_t kLongestOpening = 9;

    if (fPart == TPart::Head) {
        // Within an element the scan begins at its start tag.
        size_t pos = size_t(fPos);
        if (!fWithin) {
            // UTF-16 and UTF-32 have a NUL among their first bytes or a mark of their own.
            if (size < 4 && !final)
                return TStep::More;
            const size_t head = std::min<size_t>(size, 4);
            if (std::memchr(bytes.constData(), 0, head) || scan.At(0, "\xFE\xFF") || scan.At(0, "\xFF\xFE"))
                return TStep::Cannot;
            pos = scan.At(0, "\xEF\xBB\xBF") ? 3 : 0;
            // What comes before the root: space, the declaration, comments, instructions.
            for (;;) {
                pos = scan.SkipSpace(pos);
                if (pos >= size || (size - pos < kLongestOpening && !final))
                    return short_;
                if (bytes[qsizetype(pos)] != '<')
                    return TStep::Cannot;
                if (scan.At(pos, "<?xml") && pos + 5 < size && isSpace(bytes[qsizetype(pos + 5)])) {
                    const size_t end = scan.Past(pos, "?>");
                    if (end == npos)
                        return short_;
                    if (!scan.Utf8Declaration(pos, end))
                        return TStep::Cannot;
                    pos = end;
                    continue;
                }
                if (scan.At(pos, "<!") && !scan.At(pos, "<!--") && !scan.At(pos, "<![CDATA["))
                    return TStep::Cannot;
                const size_t past = scan.SkipMarkup(pos);
                if (past == npos)
                    return short_;
                if (past == pos)
                    break;
                pos = past;
            }
        }
        std::string_view root;
        bool empty = false;
        const size_t past = scan.StartTag(pos, root, empty);
        if (past == npos)
            return short_;
        if (empty)
            return TStep::Cannot;
        // The scan follows the tags alone: what precedes the first child (the
        // declaration, the root's attributes) is for the parse to judge, as a
        // parse of the whole judges it.
        const std::string end = "</" + std::string(root) + ">";
        if (!parsesAs(bytes, fWithin ? pos : 0, past, std::string_view(), end))
            return TStep::Cannot;
        fRoot = QByteArray(root.data(), qsizetype(root.size()));
        fPos = qsizetype(past);
        fPart = TPart::Children;
    }

    if (fPart == TPart::Children) {
        for (;;) {
            const size_t lt = scan.NextTag(size_t(fPos));
            const size_t textEnd = lt == npos ? size : lt;
            // Within an element its children have nothing but space between them.
            if (fWithin && scan.SkipSpace(size_t(fPos)) != textEnd)
                return TStep::Cannot;
            // A NUL in the root's text ends a parse there.
            if (std::memchr(bytes.constData() + fPos, 0, textEnd - size_t(fPos)))
                return TStep::Cannot;
            if (lt == npos) {
                // Text to the window's end holds nothing to scan again.
                fPos = qsizetype(size);
                return short_;
            }
            fPos = qsizetype(lt);
            if (size - lt < kLongestOpening && !final)
                return TStep::More;
            if (fWithin && scan.At(lt, "<![CDATA["))
                return TStep::Cannot;
            if (scan.At(lt, "</")) {
                const size_t end = scan.EndTag(lt, std::string_view(fRoot.constData(), size_t(fRoot.size())));
                if (end == npos)
                    return short_;
                if (fChildren == 0)
                    return TStep::Cannot;
                fPos = qsizetype(end);
                if (fWithin) {
                    span = {fPos, fPos};
                    return TStep::End;
                }
                fPart = TPart::Tail;
                break;
            }
            const size_t past = scan.SkipMarkup(lt);
            if (past == npos)
                return scan.At(lt, "<!--") || scan.At(lt, "<![CDATA[") || scan.At(lt, "<?") ? short_ : TStep::Cannot;
            if (past != lt) {
                if (!parsesAs(bytes, lt, past, "<r>", "</r>"))
                    return TStep::Cannot;
                fPos = qsizetype(past);
                continue;
            }
            // The element, found from where the last window ended in it: an
            // element of a hundred megabytes is scanned once, however many
            // times the window grows before it holds it.
            TOpenElement &e = fElement;
            if (e.Begin < 0) {
                std::string_view name;
                bool empty = false;
                const size_t past = scan.StartTag(lt, name, empty);
                if (past == npos)
                    return short_;
                e.Open.clear();
                e.Run = TTextRun();
                if (!open(bytes, name, qsizetype(lt), empty))
                    return TStep::Bound;
                if (empty) {
                    span = {qsizetype(lt), qsizetype(past)};
                    fPos = qsizetype(past);
                    ++fChildren;
                    return TStep::Element;
                }
                e.Begin = qsizetype(lt);
                e.Resume = qsizetype(past);
                e.MarkupFrom = -1;
            }
            while (!e.Open.empty()) {
                const size_t pos = scan.NextTag(size_t(e.Resume));
                if (!passText(bytes, e.Resume, pos == npos ? qsizetype(size) : qsizetype(pos), false, pos != npos))
                    return TStep::Bound;
                if (pos == npos) {
                    e.Resume = qsizetype(size);
                    return short_;
                }
                e.Resume = qsizetype(pos);
                if (size - pos < kLongestOpening && !final)
                    return TStep::More;
                size_t past = npos;
                if (scan.At(pos, "</")) {
                    const TOpenName &last = e.Open.back();
                    past = scan.EndTag(pos, std::string_view(bytes.constData() + last.At, size_t(last.Length)));
                    if (past == npos)
                        return short_;
                    e.Open.pop_back();
                } else if (scan.At(pos, "<!") || scan.At(pos, "<?")) {
                    const bool cdata = scan.At(pos, "<![CDATA[");
                    // A CDATA section's text is passed over as its end is sought:
                    // from its start, or from where the last window's search ended.
                    const qsizetype textFrom =
                        std::max(qsizetype(pos) + 9, e.MarkupFrom < 0 ? qsizetype(pos) : e.MarkupFrom);
                    past = scan.SkipMarkupFrom(pos, e.MarkupFrom < 0 ? pos : size_t(e.MarkupFrom));
                    if (past == npos) {
                        // Its end, two or three bytes long, may begin in the last bytes.
                        const qsizetype searched = final ? qsizetype(size) : qsizetype(size > 2 ? size - 2 : 0);
                        if (cdata && !passText(bytes, textFrom, std::max(textFrom, searched), true, false))
                            return TStep::Bound;
                        if (final || !(scan.At(pos, "<!--") || cdata || scan.At(pos, "<?")))
                            return TStep::Cannot;
                        e.MarkupFrom = searched;
                        return TStep::More;
                    }
                    if (cdata && !passText(bytes, textFrom, qsizetype(past) - 3, true, true))
                        return TStep::Bound;
                    e.MarkupFrom = -1;
                } else {
                    std::string_view name;
                    bool empty = false;
                    past = scan.StartTag(pos, name, empty);
                    if (past == npos)
                        return short_;
                    if (!open(bytes, name, qsizetype(pos), empty))
                        return TStep::Bound;
                }
                e.Resume = qsizetype(past);
            }
            span = {e.Begin, e.Resume};
            fPos = e.Resume;
            e.Begin = -1;
            ++fChildren;
            return TStep::Element;
        }
    }

    // After the root: space, comments and instructions only.
    for (;;) {
        const size_t pos = scan.SkipSpace(size_t(fPos));
        fPos = qsizetype(pos);
        if (pos >= size)
            return final ? TStep::End : TStep::More;
        if (size - pos < 4 && !final)
            return TStep::More;
        if (!scan.At(pos, "<!--") && !scan.At(pos, "<?"))
            return TStep::Cannot;
        const size_t past = scan.SkipMarkup(pos);
        if (past == npos)
            return short_;
        if (!parsesAs(bytes, pos, past, "<r/>", std::string_view()))
            return TStep::Cannot;
        fPos = qsizetype(past);
    }
}

void TXmlChildScan::Within(qsizetype begin, int depth)
{
    const TXmlScanBounds *bounds = fBounds;
    *this = TXmlChildScan();
    fBounds = bounds;
    fWithin = true;
    fDepth = depth;
    fPos = begin;
}

void TXmlChildScan::GoOnAt(qsizetype pos, bool passed)
{
    fElement = TOpenElement();
    fPos = pos;
    if (passed)
        ++fChildren;
}

void TXmlChildScan::Dropped(qsizetype count)
{
    fPos -= count;
    if (fElement.Begin < 0)
        return;
    fElement.Begin -= count;
    fElement.Resume -= count;
    if (fElement.MarkupFrom >= 0)
        fElement.MarkupFrom -= count;
    if (fElement.Run.From >= 0)
        fElement.Run.From -= count;
    for (TOpenName &name : fElement.Open) {
        name.At -= count;
        if (name.FirstText >= 0)
            name.FirstText -= count;
        if (name.LineBegin >= 0)
            name.LineBegin -= count;
    }
}

bool XmlChildSpans(const QByteArray &bytes, QByteArray &rootName, std::vector<TXmlSpan> &spans)
{
    spans.clear();
    TXmlChildScan scan;
    TXmlSpan span;
    for (;;) {
        switch (scan.Next(bytes, true, span)) {
        case TXmlChildScan::TStep::Element:
            spans.push_back(span);
            continue;
        case TXmlChildScan::TStep::End:
            rootName = scan.RootName();
            return true;
        default:
            spans.clear();
            return false;
        }
    }
}

qint64 XmlCountByte(QByteArrayView bytes, char byte)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    constexpr quint64 kLow = 0x7F7F7F7F7F7F7F7Full;
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    qint64 count = 0;
    // Eight bytes at a time: a byte of the word equal to byte becomes 0x80.
    for (; end - at >= 8; at += 8) {
        quint64 word = 0;
        std::memcpy(&word, at, 8);
        const quint64 x = word ^ (kOnes * quint64(static_cast<unsigned char>(byte)));
        const quint64 equal = ~(((x & kLow) + kLow) | x) & kHigh;
        count += qint64(((equal >> 7) * kOnes) >> 56);
    }
    for (; at < end; ++at)
        count += *at == byte;
    return count;
}

void TXmlNodeCount::Feed(QByteArrayView bytes, bool final)
{
    if (!fPending.isEmpty()) {
        // The bytes held, told with enough of the next ones.
        const QByteArray head = fPending + bytes.first(std::min<qsizetype>(bytes.size(), 16)).toByteArray();
        const bool headFinal = final && bytes.size() <= 16;
        const qsizetype taken = feed(head, headFinal);
        if (taken < fPending.size() || headFinal) {
            fPending = head.sliced(taken);
            return;
        }
        bytes = bytes.sliced(taken - fPending.size());
        fPending.clear();
    }
    fPending = bytes.sliced(feed(bytes, final)).toByteArray();
}

qsizetype TXmlNodeCount::feed(QByteArrayView bytes, bool final)
{
    constexpr size_t npos = std::string_view::npos;
    const std::string_view text(bytes.data(), size_t(bytes.size()));
    const size_t size = text.size();
    // A "<" is told by at most so many bytes ("<![CDATA[").
    constexpr size_t kLongestOpening = 9;
    for (size_t pos = 0;;) {
        if (fIn == TIn::Text) {
            const size_t lt = text.find('<', pos);
            if (lt == npos)
                return qsizetype(size);
            if (size - lt < kLongestOpening && !final)
                return qsizetype(lt);
            const std::string_view at = text.substr(lt);
            if (at.starts_with("<![CDATA[")) {
                ++fCount;
                fIn = TIn::CData;
                pos = lt + 9;
            } else if (at.starts_with("<!--")) {
                ++fCount;
                fIn = TIn::Comment;
                pos = lt + 4;
            } else if (at.starts_with("<?")) {
                fIn = TIn::Instruction;
                pos = lt + 2;
            } else if (at.starts_with("</") || at.starts_with("<!")) {
                pos = lt + 2;
            } else {
                ++fCount;
                pos = lt + 1;
            }
            continue;
        }
        const std::string_view close = fIn == TIn::CData ? "]]>" : fIn == TIn::Comment ? "-->" : "?>";
        const size_t end = text.find(close, pos);
        if (end == npos) {
            // Its end may begin among the last bytes.
            if (final)
                return qsizetype(size);
            return qsizetype(std::max(pos, size - std::min(size, close.size() - 1)));
        }
        fIn = TIn::Text;
        pos = end + close.size();
    }
}

bool XmlElementChildSpans(const QByteArray &bytes, TXmlSpan element, QByteArray &name, std::vector<TXmlSpan> &children)
{
    children.clear();
    constexpr size_t npos = std::string_view::npos;
    if (element.Begin < 0 || element.End > bytes.size() || element.End <= element.Begin)
        return false;
    const TScan scan(bytes);
    const size_t end = size_t(element.End);
    std::string_view tag;
    bool empty = false;
    size_t pos = scan.StartTag(size_t(element.Begin), tag, empty);
    if (pos == npos || empty)
        return false;
    // Its start tag and the markup between its children are parsed here alone.
    if (!parsesAs(bytes, size_t(element.Begin), pos, std::string_view(), "</" + std::string(tag) + ">"))
        return false;
    std::vector<std::string_view> open;
    for (;;) {
        const size_t lt = scan.NextTag(pos);
        if (lt == npos || lt >= end || scan.SkipSpace(pos) != lt || scan.At(lt, "<![CDATA[")) {
            children.clear();
            return false;
        }
        pos = lt;
        if (scan.At(pos, "</")) {
            if (scan.EndTag(pos, tag) != end || children.empty()) {
                children.clear();
                return false;
            }
            name = QByteArray(tag.data(), qsizetype(tag.size()));
            return true;
        }
        const size_t past = scan.SkipMarkup(pos);
        if (past == npos || (past != pos && !parsesAs(bytes, pos, past, "<r>", "</r>"))) {
            children.clear();
            return false;
        }
        if (past != pos) {
            pos = past;
            continue;
        }
        const size_t child = scan.Element(pos, open);
        if (child == npos || child > end) {
            children.clear();
            return false;
        }
        children.push_back({qsizetype(pos), qsizetype(child)});
        pos = child;
    }
}

bool XmlSingleCDataSpan(const QByteArray &bytes, TXmlSpan element, TXmlSpan &text)
{
    constexpr size_t npos = std::string_view::npos;
    if (element.Begin < 0 || element.End > bytes.size() || element.End <= element.Begin)
        return false;
    const TScan scan(bytes);
    std::string_view tag;
    bool empty = false;
    const size_t open = scan.StartTag(size_t(element.Begin), tag, empty);
    if (open == npos || empty)
        return false;
    const size_t section = scan.SkipSpace(open);
    if (!scan.At(section, "<![CDATA["))
        return false;
    const size_t past = scan.Past(section + 9, "]]>");
    if (past == npos || past > size_t(element.End))
        return false;
    const size_t close = scan.SkipSpace(past);
    if (!scan.At(close, "</") || scan.EndTag(close, tag) != size_t(element.End))
        return false;
    text = {qsizetype(section + 9), qsizetype(past - 3)};
    return true;
}

bool XmlSpanNameIs(const QByteArray &bytes, TXmlSpan element, const char *name)
{
    const size_t length = std::strlen(name);
    if (element.Begin < 0 || element.End > bytes.size() || element.End - element.Begin < qsizetype(length) + 2)
        return false;
    const char *at = bytes.constData() + element.Begin + 1;
    for (size_t i = 0; i < length; ++i)
        if (foldAscii(at[i]) != foldAscii(name[i]))
            return false;
    return endsName(at[length]);
}

} // namespace wm
