/*
 * Turns text into a form that fits one line of an XML file and back again. Both directions walk
 * UTF-16 units, and isXmlUnit decides which units need the four-digit form. Doubling the backslash
 * keeps the two inverse: a backslash followed by t in the text is not read back as a tab.
 */
#include "data/stored_text.h"

namespace wm {

namespace {

// A surrogate passes only beside its partner, so both halves of a pair pass and a lone one fails.
bool isXmlUnit(const QString &text, qsizetype i)
{
    const char16_t u = text.at(i).unicode();
    if (QChar::isHighSurrogate(u))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(u))
        return i > 0 && text.at(i - 1).isHighSurrogate();
    return u == u'\t' || u == u'\n' || u == u'\r' || (u >= 0x20 && u < 0xFFFE);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

bool HoldsNonXmlChars(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!isXmlUnit(text, i))
            return true;
    return false;
}

QString EscapeStoredText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        default:
            if (isXmlUnit(text, i))
                out += c;
            else
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

QString UnescapeStoredText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        switch (next.unicode()) {
        case u'\\': out += QLatin1Char('\\'); ++i; continue;
        case u't': out += QLatin1Char('\t'); ++i; continue;
        case u'r': out += QLatin1Char('\r'); ++i; continue;
        case u'n': out += QLatin1Char('\n'); ++i; continue;
        case u'u':
            // An escape spans six units, i to i + 5, so the last must lie inside the text. The
            // loop's own ++i follows the i += 5.
            if (i + 5 < text.size()) {
                int unit = 0;
                bool hex = true;
                for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                    const int d = hexDigit(text.at(k));
                    hex = d >= 0;
                    unit = unit * 16 + d;
                }
                if (hex) {
                    out += QChar(char16_t(unit));
                    i += 5;
                    continue;
                }
            }
            break;
        default:
            break;
        }
        out += c;
    }
    return out;
}

} // namespace wm
