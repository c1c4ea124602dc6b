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
        fRoot = QByteArray(root.data(), qsizetype(root.size()));
        fPos = qsizetype(past);
        fPart = TPart::Children;
    }

    if (fPart == TPart::Children) {
        for (;;) {
            const size_t lt = scan.NextTag(size_t(fPos));
            // Within an element its children have nothing but space between them.
            if (fWithin && scan.SkipSpace(size_t(fPos)) != (lt == npos ? size : lt))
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
                if (empty) {
                    span = {qsizetype(lt), qsizetype(past)};
                    fPos = qsizetype(past);
                    ++fChildren;
                    return TStep::Element;
                }
                e.Begin = qsizetype(lt);
                e.Resume = qsizetype(past);
                e.MarkupFrom = -1;
                e.Open.assign(1, {qsizetype(name.data() - bytes.constData()), qsizetype(name.size())});
            }
            while (!e.Open.empty()) {
                const size_t pos = scan.NextTag(size_t(e.Resume));
                if (pos == npos) {
                    e.Resume = qsizetype(size);
                    return short_;
                }
                e.Resume = qsizetype(pos);
                if (size - pos < kLongestOpening && !final)
                    return TStep::More;
                size_t past = npos;
                if (scan.At(pos, "</")) {
                    const auto &[at, length] = e.Open.back();
                    past = scan.EndTag(pos, std::string_view(bytes.constData() + at, size_t(length)));
                    if (past == npos)
                        return short_;
                    e.Open.pop_back();
                } else if (scan.At(pos, "<!") || scan.At(pos, "<?")) {
                    past = scan.SkipMarkupFrom(pos, e.MarkupFrom < 0 ? pos : size_t(e.MarkupFrom));
                    if (past == npos) {
                        if (final || !(scan.At(pos, "<!--") || scan.At(pos, "<![CDATA[") || scan.At(pos, "<?")))
                            return TStep::Cannot;
                        // Its end, two or three bytes long, may begin in the last bytes.
                        e.MarkupFrom = qsizetype(size > 2 ? size - 2 : 0);
                        return TStep::More;
                    }
                    e.MarkupFrom = -1;
                } else {
                    std::string_view name;
                    bool empty = false;
                    past = scan.StartTag(pos, name, empty);
                    if (past == npos)
                        return short_;
                    if (!empty)
                        e.Open.push_back({qsizetype(name.data() - bytes.constData()), qsizetype(name.size())});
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
        fPos = qsizetype(past);
    }
}

void TXmlChildScan::Within(qsizetype begin)
{
    *this = TXmlChildScan();
    fWithin = true;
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
    for (auto &name : fElement.Open)
        name.first -= count;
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
        if (past == npos) {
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
