#include "foundation/dn_html_convert.h"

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

} // namespace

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
                for (const QChar ch : inner) {
                    if (ch == u'<')
                        out += QLatin1String("&lt;");
                    else
                        out += ch;
                }
                out += QLatin1String("&gt;");
            }
            i = close + 1;
        } else if (c == u'>') {
            out += QLatin1String("&gt;");
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString HtmlToPlainText(const QString &text)
{
    static const struct {
        QLatin1String entity;
        QChar character;
    } kEntities[] = {{QLatin1String("&lt;"), u'<'}, {QLatin1String("&gt;"), u'>'}, {QLatin1String("&amp;"), u'&'}};
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'<') {
            const qsizetype close = text.indexOf(u'>', i + 1);
            if (close >= 0) {
                i = close + 1;
                continue;
            }
        } else if (c == u'&') {
            const QStringView rest = QStringView(text).mid(i);
            bool decoded = false;
            for (const auto &e : kEntities) {
                if (rest.startsWith(e.entity)) {
                    out += e.character;
                    i += e.entity.size();
                    decoded = true;
                    break;
                }
            }
            if (decoded)
                continue;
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
