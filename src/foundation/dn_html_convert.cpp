#include "foundation/dn_html_convert.h"

#include "foundation/dn_html_parser.h"

#include <iterator>

namespace wm {

namespace {

// The tags the renderer knows; every other name in angle brackets is text.
const char *const kKnownTags[] = {"b", "body", "br", "del", "div", "em", "font", "head", "html",
                                  "i", "p",    "span", "strong", "sub", "sup", "u", "ins"};

bool isKnownTag(QStringView name)
{
    for (const char *tag : kKnownTags)
        if (name.compare(QLatin1String(tag), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The name of a tag candidate: after an optional leading "/", up to the first
// white space.
QStringView candidateName(QStringView inner)
{
    if (inner.startsWith(u'/'))
        inner = inner.mid(1);
    qsizetype end = 0;
    while (end < inner.size() && !inner.at(end).isSpace())
        ++end;
    return inner.left(end);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length of the entity the parser decodes at the start of text ("&" + one of
// its names + ";", "&#" + digits + ";", "&#x" + hexadecimal digits + ";"), 0 when
// text starts with no such entity.
qsizetype knownEntityLength(QStringView text)
{
    const qsizetype semi = text.indexOf(u';');
    if (semi < 0 || !text.startsWith(u'&'))
        return 0;
    const QStringView name = text.mid(1, semi - 1);
    if (IsHtmlEntityName(name))
        return semi + 1;
    if (!name.startsWith(u'#'))
        return 0;
    const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
    const QStringView digits = name.mid(hex ? 2 : 1);
    if (digits.isEmpty())
        return 0;
    for (const QChar c : digits)
        if (hex ? !isHexDigit(c) : !(c >= u'0' && c <= u'9'))
            return 0;
    return semi + 1;
}

// Appends c, with "<" escaped when escapeLess, and an "&" that starts no entity
// the parser knows written as "&amp;"; returns how many characters of text (which
// starts with c) were taken.
qsizetype appendTextChar(QString &out, QStringView text, bool escapeLess)
{
    const QChar c = text.front();
    if (c == u'&') {
        const qsizetype entity = knownEntityLength(text);
        if (entity > 0) {
            out += text.left(entity);
            return entity;
        }
        out += QLatin1String("&amp;");
    } else if (c == u'<' && escapeLess) {
        out += QLatin1String("&lt;");
    } else {
        out += c;
    }
    return 1;
}

} // namespace

QString TextToHtml(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= u' ')
        --end;
    QString out;
    out.reserve(end + end / 4);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == u'/' && i + 1 < end && text.at(i + 1) == u'*') {
            out += QLatin1String("<br>");
            ++i;
        } else if (c == u'<') {
            out += QLatin1String("&lt;");
        } else if (c == u'>') {
            out += QLatin1String("&gt;");
        } else if (c == u'&') {
            out += QLatin1String("&amp;");
        } else {
            out += c;
        }
    }
    return out;
}

QString PlainLinesToHtml(const QStringList &lines)
{
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QLatin1String("<br>");
        for (const QChar c : lines.at(i)) {
            if (c == u'<')
                out += QLatin1String("&lt;");
            else if (c == u'>')
                out += QLatin1String("&gt;");
            else if (c == u'&')
                out += QLatin1String("&amp;");
            else
                out += c;
        }
    }
    return out;
}

QString EscapeUnknownTags(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'<') {
            const qsizetype close = text.indexOf(u'>', i + 1);
            if (close < 0) {
                out += QLatin1String("&lt;");
                ++i;
                continue;
            }
            const QStringView inner = QStringView(text).mid(i + 1, close - i - 1);
            if (isKnownTag(candidateName(inner))) {
                out += QStringView(text).mid(i, close - i + 1);
            } else {
                // A "<" inside the escaped part would open a tag that never
                // closes, which the renderer refuses: it is escaped as well.
                out += QLatin1String("&lt;");
                for (qsizetype k = 0; k < inner.size();)
                    k += appendTextChar(out, inner.mid(k), true);
                out += QLatin1String("&gt;");
            }
            i = close + 1;
        } else if (c == u'>') {
            out += QLatin1String("&gt;");
            ++i;
        } else {
            i += appendTextChar(out, QStringView(text).mid(i), false);
        }
    }
    return out;
}

QString HtmlToPlainText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'<') {
            // A tag, or with no ">" after it, the rest of the text.
            const qsizetype close = text.indexOf(u'>', i + 1);
            if (close < 0)
                break;
            i = close + 1;
            continue;
        }
        if (c == u'&') {
            const QStringView rest = QStringView(text).mid(i + 1);
            qsizetype name = 0;
            QChar decoded;
            if (rest.startsWith(QLatin1String("lt"), Qt::CaseInsensitive)) {
                decoded = u'<';
                name = 2;
            } else if (rest.startsWith(QLatin1String("gt"), Qt::CaseInsensitive)) {
                decoded = u'>';
                name = 2;
            } else if (rest.startsWith(QLatin1String("amp"), Qt::CaseInsensitive)) {
                decoded = u'&';
                name = 3;
            }
            if (name > 0) {
                out += decoded;
                i += 1 + name;
                if (i < n && text.at(i) == u';')
                    ++i;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

QString AppendBreakTag(const QString &text)
{
    static const QString kBreak = QStringLiteral("<br>");
    const qsizetype n = text.size();
    if (n > 4) {
        // Only A to Z are folded: other letters keep their case.
        QString folded = text;
        for (QChar &c : folded)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + ('a' - 'A'));
        const bool endsAtLast = folded.endsWith(kBreak);
        const bool endsBeforeLast = QStringView(folded).left(n - 1).endsWith(kBreak);
        if ((endsAtLast || endsBeforeLast) && (!text.contains(kBreak) || text.endsWith(kBreak)))
            return text;
    }
    return text + kBreak;
}

} // namespace wm
