#pragma once
// Numbers written the US way, as data files and imported logs hold them, read
// straight from a file's bytes: a long table is read without a string a value.
#include <QChar>
#include <QtGlobal>
#include <QString>
#include <QStringView>

namespace wm {

// ReadUsNumber's road for what its exact division does not take: begin is past
// the sign.
bool ReadUsNumberRest(const char *begin, const char *end, bool negative, double &value);

// An optional sign, digits with an optional '.' fraction (either part may be
// missing, not both), an optional exponent; nothing else: no blanks, no thousands
// separators, no inf or nan. Plain decimals are read exactly as a correctly
// rounding reader would. Inline: the row scanners call it for every value.
inline bool ReadUsNumber(const char *begin, const char *end, double &value)
{
    if (begin == end)
        return false;
    bool negative = false;
    if (*begin == '+' || *begin == '-') {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || !((*begin >= '0' && *begin <= '9') || *begin == '.'))
        return false;
    // Plain decimals with up to 2^53 as digits and 22 decimals, nearly every value
    // of a log, are one exact division: the correctly rounded result.
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    quint64 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    const char *p = begin;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(*p - '0');
        if (digit < 10) {
            if (++digits > 19)
                break;
            mantissa = mantissa * 10 + digit;
            decimals += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (p == end && digits > 0 && mantissa <= (quint64(1) << 53) && decimals <= 22) {
        const double v = double(mantissa) / kPowersOfTen[decimals];
        value = negative ? -v : v;
        return true;
    }
    return ReadUsNumberRest(begin, end, negative, value);
}
// The same on text, blanks and control characters around the number ignored.
bool ReadUsNumber(QStringView text, double &value);

// Blanks and control bytes (up to and including ' ') off both ends. Inline: the
// row scanners call it for every value.
inline void TrimBlankBytes(const char *&begin, const char *&end)
{
    while (begin < end && static_cast<unsigned char>(*begin) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= ' ')
        --end;
}

// The shortest text that reads back to the same number, with the separator given.
QString ShortestNumberText(double value, QChar decimalSeparator = QLatin1Char('.'));
QString ShortestNumberText(float value, QChar decimalSeparator = QLatin1Char('.'));

} // namespace wm
