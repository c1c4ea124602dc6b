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

bool XmlChildSpans(const QByteArray &bytes, QByteArray &rootName, std::vector<TXmlSpan> &spans)
{
    spans.clear();
    const TScan scan(bytes);
    constexpr size_t npos = std::string_view::npos;
    // UTF-16 and UTF-32 have a NUL among their first bytes or a mark of their own.
    const size_t head = std::min<size_t>(scan.Size(), 4);
    if (std::memchr(bytes.constData(), 0, head) || scan.At(0, "\xFE\xFF") || scan.At(0, "\xFF\xFE"))
        return false;
    size_t pos = scan.At(0, "\xEF\xBB\xBF") ? 3 : 0;

    // What comes before the root: space, the declaration, comments, instructions.
    for (;;) {
        pos = scan.SkipSpace(pos);
        if (pos >= scan.Size() || bytes[qsizetype(pos)] != '<')
            return false;
        if (scan.At(pos, "<?xml") && pos + 5 < scan.Size() && isSpace(bytes[qsizetype(pos + 5)])) {
            const size_t end = scan.Past(pos, "?>");
            if (end == npos || !scan.Utf8Declaration(pos, end))
                return false;
            pos = end;
            continue;
        }
        const size_t past = scan.SkipMarkup(pos);
        if (past == npos)
            return false;
        if (past == pos)
            break;
        pos = past;
    }

    std::string_view root;
    bool empty = false;
    pos = scan.StartTag(pos, root, empty);
    if (pos == npos || empty)
        return false;

    std::vector<std::string_view> open;
    for (;;) {
        pos = scan.NextTag(pos);
        if (pos == npos)
            break;
        if (scan.At(pos, "</")) {
            pos = scan.EndTag(pos, root);
            break;
        }
        const size_t past = scan.SkipMarkup(pos);
        if (past == npos) {
            pos = npos;
            break;
        }
        if (past != pos) {
            pos = past;
            continue;
        }
        const size_t end = scan.Element(pos, open);
        if (end == npos) {
            pos = npos;
            break;
        }
        spans.push_back({qsizetype(pos), qsizetype(end)});
        pos = end;
    }

    // After the root: space, comments and instructions only.
    while (pos != npos) {
        pos = scan.SkipSpace(pos);
        if (pos >= scan.Size())
            break;
        const size_t past = scan.At(pos, "<!--") || scan.At(pos, "<?") ? scan.SkipMarkup(pos) : npos;
        pos = past;
    }
    if (pos == npos || spans.empty()) {
        spans.clear();
        return false;
    }
    rootName = QByteArray(root.data(), qsizetype(root.size()));
    return true;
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
