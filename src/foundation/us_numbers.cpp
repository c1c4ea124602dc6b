/*
 * Converts numbers to and from text whatever the locale: ReadUsNumber trims its text and uses the
 * inline byte reader, which falls back on ReadUsNumberRest, and the shortest texts come from
 * to_chars.
 */
#include "foundation/us_numbers.h"

#include <QByteArray>

#include <charconv>

namespace wm {

// The inline caller has seen a digit or '.' first, so inf and nan never get here. Leftover
// characters or an overflow such as 1e999 fail and leave value untouched.
bool ReadUsNumberRest(const char *begin, const char *end, bool negative, double &value)
{
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
    if (ec != std::errc() || ptr != end)
        return false;
    value = negative ? -v : v;
    return true;
}

bool ReadUsNumber(QStringView text, double &value)
{
    const QByteArray bytes = text.toUtf8();
    const char *b = bytes.constData();
    const char *e = b + bytes.size();
    TrimBlankBytes(b, e);
    return ReadUsNumber(b, e, value);
}

namespace {

template <typename Number>
QString shortestText(Number value, QChar decimalSeparator)
{
    // Ample: the shortest form of a double takes at most 24 characters.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    QString text = QString::fromLatin1(buf, result.ptr - buf);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

} // namespace

QString ShortestNumberText(double value, QChar decimalSeparator) { return shortestText(value, decimalSeparator); }

// Kept apart from double: 0.1f gives "0.1", but widened first it would give "0.10000000149011612".
QString ShortestNumberText(float value, QChar decimalSeparator) { return shortestText(value, decimalSeparator); }

} // namespace wm
