/*
 * Builds the text in one pass over the format: plain characters are copied, and each conversion
 * reads its index, width and precision, takes a value and has a helper write it before padding is
 * added. Star values and converted values share one argument counter, so their order in the list
 * must follow their order in the format. A conversion that does not fit throws, so the caller
 * never receives a half-built text. The separators are read from the shared locale settings during
 * the call.
 */
#include "foundation/dn_format.h"

#include "foundation/exceptions.h"
#include "platform/format_settings.h"

#include <cmath>
#include <cstdio>

namespace wm {

namespace {

// Never returns, so code after a check that calls it can rely on the checked condition.
[[noreturn]] void BadFormat(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Expects digits alone, without sign or fraction. A separator goes in wherever the count of digits
// left is a multiple of three: "1234567" has 6 left at index 1 and 3 at index 4, giving
// "1,234,567" with a comma. The test for i > 0 keeps "123" from starting with one.
QString GroupThousands(const QString &digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

QString NonFinite(double value)
{
    // NaN has to be tested first: it compares false with 0 and would otherwise be shown as "INF".
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Fixed notation with the locale's separators; thousands grouped on request.
QString FixedText(double value, int decimals, bool grouped, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    QString text = QString::number(value, 'f', qBound(0, decimals, 18));
    // The sign is set aside because grouping counts characters: "-123456" with its sign would come
    // out as "-,123,456".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (grouped)
        whole = GroupThousands(whole, fs.ThousandSeparator);
    QString out = (negative ? QStringLiteral("-") : QString()) + whole;
    if (!fraction.isEmpty())
        out += fs.DecimalSeparator + fraction;
    return out;
}

// "d.ddd" mantissa with `digits` significant digits and the exponent as "E+ddd".
QString ScientificText(double value, int digits, bool dropZeros, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    // This notation counts the digits after the point, hence one less than the significant digits.
    // 1234.6 with 4 digits becomes "1.235e+03" here and "1.235E+003" at the end.
    const QString text = QString::number(value, 'e', qBound(1, digits, 18) - 1);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    if (dropZeros && mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    mantissa.replace(QLatin1Char('.'), fs.DecimalSeparator);
    // The sign is written separately and the exponent's size padded, so the zeros follow the sign:
    // -7 gives "E-007".
    return mantissa + QStringLiteral("E") + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1").arg(qAbs(exponent), 3, 10, QLatin1Char('0'));
}

QString GeneralText(double value, int digits, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    digits = qBound(1, digits, 18);
    // Negative zero equals zero too, so it is shown without a sign.
    if (value == 0)
        return QStringLiteral("0");
    // The exponent is read from the rounded text, since rounding can raise it. 9999.6 with 4
    // digits rounds to 1.000e+04, so its exponent is 4, not 3, and it is shown as "1E+004".
    const QString probe = QString::number(value, 'e', digits - 1);
    const int exponent = probe.mid(probe.indexOf(QLatin1Char('e')) + 1).toInt();
    // Fixed notation serves exponents from -5 up to digits - 1: 0.00001 stays "0.00001", while
    // 0.000001 becomes "1E-006".
    if (exponent >= digits || exponent < -5)
        return ScientificText(value, digits, true, fs);
    QString text = QString::number(value, 'f', qMax(0, digits - 1 - exponent));
    // Zeros are dropped only after a point. 1200 with 4 digits has no decimals, and its zeros
    // belong to the number.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.replace(QLatin1Char('.'), fs.DecimalSeparator);
    return text;
}

quint64 AsUnsigned(const TFmtArg &arg)
{
    if (arg.Kind() == TFmtArg::TKind::Unsigned)
        return arg.Unsigned();
    // A negative number shows as the two's complement of its own width.
    const quint64 bits = quint64(arg.Signed());
    // Widening to 64 bits filled the upper bits with the sign, so they are masked off: -1 from a
    // 16-bit argument gives FFFF in hex. The 64-bit case stands apart because a shift by the full
    // width is undefined.
    return arg.Bits() >= 64 ? bits : bits & ((quint64(1) << arg.Bits()) - 1);
}

} // namespace

QString FormatLocal(const QString &format, std::initializer_list<TFmtArg> args)
{
    const TFormatSettings &fs = LocalFormatSettings;
    const TFmtArg *argv = args.begin();
    const size_t argc = args.size();
    size_t next = 0;
    const qsizetype n = format.size();
    QString out;

    // The one place where arguments are taken, so the bounds check here also covers an explicit
    // index that is too large.
    auto takeArg = [&]() -> const TFmtArg & {
        if (next >= argc)
            BadFormat(format);
        return argv[next++];
    };
    auto isWhole = [](const TFmtArg &a) {
        return a.Kind() == TFmtArg::TKind::Signed || a.Kind() == TFmtArg::TKind::Unsigned;
    };
    // Digits or "*"; false when neither is there.
    auto readNumber = [&](qsizetype &i, int &value) -> bool {
        if (i < n && format.at(i) == QLatin1Char('*')) {
            const TFmtArg &a = takeArg();
            if (!isWhole(a))
                BadFormat(format);
            // Limited before narrowing to int, so a huge argument cannot wrap round and a negative
            // width can later be negated without overflow.
            value = a.Kind() == TFmtArg::TKind::Signed ? int(qBound(qint64(-1000000), a.Signed(), qint64(1000000)))
                                                       : int(qMin(a.Unsigned(), quint64(1000000)));
            ++i;
            return true;
        }
        const qsizetype start = i;
        // Nine digits always fit an int. A tenth is left in the format, where it is read as the
        // conversion type and refused.
        while (i < n && format.at(i).isDigit() && i - start < 9)
            ++i;
        if (i == start)
            return false;
        value = format.mid(start, i - start).toInt();
        return true;
    };

    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < n && format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // A number right after the percent sign may be an index or a width, and only a following
        // colon tells which. "%8s" has width 8; "%0:8s" takes argument 0 and then reads 8 as the
        // width.
        int first = 0;
        bool haveFirst = readNumber(i, first);
        if (haveFirst && i < n && format.at(i) == QLatin1Char(':')) {
            if (first < 0)
                BadFormat(format);
            // The index moves the shared counter, so later conversions go on from there: "%1:s %s"
            // uses arguments 1 and 2, counted from 0.
            next = size_t(first);
            haveFirst = false;
            ++i;
        }
        bool left = false;
        int width = 0;
        if (haveFirst) {
            width = first;
        } else {
            if (i < n && format.at(i) == QLatin1Char('-')) {
                left = true;
                ++i;
            }
            readNumber(i, width);
        }
        // Only a star can give a negative width, and it means the same as the "-" flag.
        if (width < 0) {
            left = true;
            width = -width;
        }
        // A negative value means no precision was given, and each conversion then applies its own
        // default. A point with no number after it means 0, so "%.f" shows no decimals.
        int precision = -1;
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            if (!readNumber(i, precision))
                precision = 0;
        }
        if (i >= n)
            BadFormat(format);
        const QChar type = format.at(i).toLower();
        ++i;
        // Taken after any stars: "%*.*f" with 8, 2 and 3.14159 reads the width, the precision and
        // then the value, and gives "3.14" behind four blanks.
        const TFmtArg &arg = takeArg();
        const bool whole = isWhole(arg);
        const bool number = whole || arg.Kind() == TFmtArg::TKind::Float;
        const double asFloat = arg.Kind() == TFmtArg::TKind::Float    ? arg.Float()
                               : arg.Kind() == TFmtArg::TKind::Signed ? double(arg.Signed())
                                                                      : double(arg.Unsigned());
        QString piece;
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x': {
            if (!whole)
                BadFormat(format);
            bool negative = false;
            QString digits;
            if (type == QLatin1Char('x')) {
                digits = QString::number(AsUnsigned(arg), 16).toUpper();
            } else if (type == QLatin1Char('u')) {
                digits = QString::number(AsUnsigned(arg));
            } else if (arg.Kind() == TFmtArg::TKind::Signed) {
                negative = arg.Signed() < 0;
                // The minus is removed from the text rather than by negating the number, because
                // the lowest 64-bit value has no positive counterpart.
                digits = QString::number(arg.Signed()).remove(QLatin1Char('-'));
            } else {
                digits = QString::number(arg.Unsigned());
            }
            // Zeros are added before the sign is put back, so -5 with "%.3d" gives "-005".
            if (precision > digits.size())
                digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
            piece = (negative ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'f':
        case 'n':
            if (!number)
                BadFormat(format);
            piece = FixedText(asFloat, precision < 0 ? 2 : precision, type == QLatin1Char('n'), fs);
            break;
        case 'e':
            if (!number)
                BadFormat(format);
            piece = ScientificText(asFloat, precision < 0 ? 15 : precision, false, fs);
            break;
        case 'g':
            if (!number)
                BadFormat(format);
            piece = GeneralText(asFloat, precision < 0 ? 15 : precision, fs);
            break;
        case 's':
            if (arg.Kind() != TFmtArg::TKind::Text)
                BadFormat(format);
            piece = precision >= 0 ? arg.Text().left(precision) : arg.Text();
            break;
        default:
            BadFormat(format);
        }
        // Width is a minimum: a longer piece is never cut, and a shorter one is filled with
        // blanks.
        if (width > piece.size())
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    return out;
}

} // namespace wm
