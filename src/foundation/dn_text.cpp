/*
 * Reads and writes numbers, dates and delimited fields, and cleans up names, for text in the
 * user's format or a fixed one. The floating-point readers end in parseFloat and the integer
 * readers in TryStrToInt; the routines around them differ in which separators they strip and in
 * how they report failure: false, a default or EConvertError. Routines without a settings
 * parameter that depend on the locale use the shared LocalFormatSettings, so their results change
 * with it. LocalizeLine joins the two sides, reading US dates and numbers and writing them in the
 * local form.
 */
#include "foundation/dn_text.h"

#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "platform/text_encoding.h"

#include "foundation/res_build_date.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace wm {

// ---- Numbers ----------------------------------------------------------------

namespace {

constexpr double kMaxSingle = 3.4028234663852886e38;

// QChar::isDigit would also accept the digits of other scripts, which the casts to char in
// parseFloat could not carry.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Reads [blanks][sign]digits[sep digits][(e|E)[sign]digits][blanks] with the given
// decimal separator, independent of the process's C locale. A number too large for a
// double fails; one too small becomes zero.
bool parseFloat(QStringView text, QChar decimalSeparator, double &value)
{
    // value is written only on success, at the very end, so the caller's variable keeps its old
    // content when reading fails.
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Where the digits lie; they are copied once, into what from_chars reads.
    const qsizetype intStart = i;
    while (i < n && isAsciiDigit(text[i]))
        ++i;
    const qsizetype intCount = i - intStart;
    qsizetype fracStart = i, fracCount = 0;
    if (i < n && text[i] == decimalSeparator) {
        ++i;
        fracStart = i;
        while (i < n && isAsciiDigit(text[i]))
            ++i;
        fracCount = i - fracStart;
    }
    // One side of the separator may be empty: "5." and ".5" are numbers, but a lone sign or
    // separator is not.
    if (intCount == 0 && fracCount == 0)
        return false;
    long long exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            expNegative = text[i] == QLatin1Char('-');
            ++i;
        }
        bool anyDigit = false;
        while (i < n && isAsciiDigit(text[i])) {
            anyDigit = true;
            // Further digits are consumed but no longer added, so a very long exponent cannot
            // overflow.
            if (exponent < 100000000)
                exponent = exponent * 10 + (text[i].unicode() - '0');
            ++i;
        }
        if (!anyDigit)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    // The whole text must be consumed: a unit, an inner blank or a thousand separator makes it
    // fail. TryStrToFloatClean strips the thousand separators beforehand for that reason.
    if (i != n)
        return false;

    // Kept apart from ascii because the overflow test below counts the integer digits as typed,
    // without the "0" added for text such as ".5".
    const std::string intDigits = [&] {
        std::string d(std::size_t(intCount), '0');
        for (qsizetype k = 0; k < intCount; ++k)
            d[std::size_t(k)] = char(text[intStart + k].unicode());
        return d;
    }();
    std::string ascii = intDigits.empty() ? std::string("0") : intDigits;
    if (fracCount > 0) {
        ascii += '.';
        for (qsizetype k = 0; k < fracCount; ++k)
            ascii += char(text[fracStart + k].unicode());
    }
    if (exponent != 0)
        ascii += 'e' + std::to_string(exponent);

    double result = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    if (ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the position of the first significant digit.
        std::string digits = intDigits;
        for (qsizetype k = 0; k < fracCount; ++k)
            digits += char(text[fracStart + k].unicode());
        const size_t firstNonZero = digits.find_first_not_of('0');
        // Zero stays zero whatever its exponent.
        if (firstNonZero == std::string::npos) {
            result = 0;
        } else {
            // This is the power of ten of the first significant digit. "1e400" gives 400 + 1 - 0 -
            // 1 = 400 and fails; "0.001e-400" gives -400 + 1 - 3 - 1 = -403 and becomes 0.
            const long long magnitude = exponent + (long long)intDigits.size() - (long long)firstNonZero - 1;
            if (magnitude > 0)
                return false;
            result = 0;
        }
    } else if (ec != std::errc() || end != ascii.data() + ascii.size()) {
        return false;
    }
    if (!std::isfinite(result))
        return false;
    // from_chars accepts a minus but no plus, so the sign was kept out of its input and is applied
    // here.
    value = negative ? -result : result;
    return true;
}


QString withoutChar(const QString &text, QChar c)
{
    // A null character stands for no separator at all, so there is nothing to remove.
    if (c.isNull())
        return text;
    QString result = text;
    result.remove(c);
    return result;
}

QString nonFiniteText(double value)
{
    // These texts do not read back: parseFloat needs a digit and refuses them.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

QString FloatToStrDecFmt(double value, int decimals, const TFormatSettings &settings)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Above 18 decimals the value switches to exponent form with six decimals, and no thousand
    // separators are inserted.
    if (decimals > 18) {
        QString text = QString::number(value, 'e', 6);
        text.replace(QLatin1Char('.'), settings.DecimalSeparator);
        return text;
    }
    if (decimals < 0)
        decimals = 0;

    // Qt's fixed notation rounds exact halves away from zero, as the formatted
    // numbers have always shown; the grouping is ours so that it follows the
    // settings rather than the locale's own rules.
    const QString digits = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? digits : digits.left(point);
    const QString fracPart = point < 0 ? QString() : digits.mid(point + 1);

    QString text;
    // A value that rounds to zero shows no minus sign.
    const bool allZero = std::all_of(digits.begin(), digits.end(),
                                     [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    if (value < 0 && !allZero)
        text += QLatin1Char('-');
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        // remaining counts the digits from this one to the end. In "1234567" it is 6 at i = 1 and
        // 3 at i = 4, so separators go before the 2 and the 5.
        const qsizetype remaining = intPart.size() - i;
        if (i > 0 && remaining % 3 == 0 && !settings.ThousandSeparator.isNull())
            text += settings.ThousandSeparator;
        text += intPart[i];
    }
    if (decimals > 0) {
        text += settings.DecimalSeparator;
        text += fracPart;
        // The decimal separator stops the trimming, so zeros of the integer part stay. One decimal
        // is then put back: 100 with two decimals goes from "100.00" to "100." to "100.0".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(settings.DecimalSeparator))
            text += QLatin1Char('0');
    }
    return text;
}

QString FloatToStrDec(double value, int decimals)
{
    return FloatToStrDecFmt(value, decimals, LocalFormatSettings);
}

// Thousand separators are removed wherever they stand, without a check for groups of three. On
// failure value is overwritten with MissingValue, so a caller must not count on its old content.
bool TryStrToFloatClean(const QString &text, double &value, const TFormatSettings &settings)
{
    if (parseFloat(withoutChar(text, settings.ThousandSeparator), settings.DecimalSeparator, value))
        return true;
    value = MissingValue;
    return false;
}

double StrToFloatDefFmt(const QString &text, const TFormatSettings &settings, double def)
{
    double value = 0;
    return TryStrToFloatClean(text, value, settings) ? value : def;
}

double StrToFloatDefLocal(const QString &text, double def)
{
    return StrToFloatDefFmt(text, LocalFormatSettings, def);
}

bool TryStrToSingleFmt(const QString &text, float &value, const TFormatSettings &settings)
{
    double number = 0;
    // The range check must come before the cast, because converting a double beyond the range of
    // float is undefined. value is left alone on failure.
    if (!TryStrToFloatClean(text, number, settings) || std::fabs(number) > kMaxSingle)
        return false;
    value = float(number);
    return true;
}

qint32 StrToIntDefClean(const QString &text, qint32 def)
{
    // TryStrToInt skips blanks only in front, so without the trimming "12 " would give the
    // default.
    const QString clean = withoutChar(text.trimmed(), LocalFormatSettings.ThousandSeparator);
    qint32 value = 0;
    return TryStrToInt(clean, value) ? value : def;
}

bool TryStrToFloatFmt(const QString &text, double &value, const TFormatSettings &settings)
{
    // Nothing is stripped here: with a comma as thousand separator "1,234" fails, while
    // TryStrToFloatClean reads 1234. On failure value keeps its old content.
    return parseFloat(text, settings.DecimalSeparator, value);
}

bool TryStrToFloatSep(QStringView text, double &value, QChar decimalSeparator)
{
    return parseFloat(text, decimalSeparator, value);
}

bool TryStrToInt(const QString &text, qint32 &value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    // Hexadecimal may fill all 32 bits, so "$FFFFFFFF" gives -1. Decimal must fit the signed
    // range, which reaches one further below zero, to -2147483648.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 acc = 0;
    for (; i < n; ++i) {
        const int digit = HexDigitValue(text[i]);
        // The test against base refuses the letters A to F in a decimal number.
        if (digit < 0 || digit >= base)
            return false;
        acc = acc * quint64(base) + quint64(digit);
        // Checking after each digit keeps acc within 32 bits before the next multiplication, so
        // the 64-bit sum cannot overflow however long the text is.
        if (acc > limit)
            return false;
    }
    quint32 bits = quint32(acc);
    // Unsigned subtraction wraps, so 0x80000000 is handled too; negating it as a qint32 would
    // overflow.
    if (negative)
        bits = 0u - bits;
    value = qint32(bits);
    return true;
}

qint32 StrToInt(const QString &text)
{
    qint32 value = 0;
    // The throwing form, for callers to whom a bad number is an error; StrToIntDef is the quiet
    // one.
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

qint32 StrToIntDef(const QString &text, qint32 def)
{
    qint32 value = 0;
    return TryStrToInt(text, value) ? value : def;
}

bool IsTrueText(const QString &text)
{
    QString t = text.trimmed().toUpper();
    // Without its minus "-1" counts as true just like "1". An empty text or a lone minus is false.
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0);
    return c == QLatin1Char('1') || c == QLatin1Char('O') || c == QLatin1Char('T') || c == QLatin1Char('Y');
}

// Adds up degrees, minutes and seconds as decimal degrees: 12°30'36" gives 12 / 1 + 30 / 60 + 36 /
// 3600 = 12.51. Text that is empty or longer than 20 characters gives 0, but a component with two
// decimal separators throws EConvertError, so a caller must be ready for both.
double StrToDegrees(const QString &text, const TFormatSettings &settings)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 20)
        return 0;

    double sign = 1, total = 0, divisor = 1;
    QString buffer;
    auto closeComponent = [&] {
        // Degrees, minutes, seconds; anything after the seconds is ignored.
        if (divisor > 3600)
            return;
        if (!buffer.isEmpty()) {
            double number = 0;
            if (!parseFloat(buffer, settings.DecimalSeparator, number))
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(buffer));
            total += number / divisor;
            buffer.clear();
        }
        // The step is taken even when no digits were collected, so a mark without a number still
        // uses up its place: °30' is half a degree.
        divisor *= 60;
    };

    for (QChar c : t) {
        switch (c.unicode()) {
        case '-':
            sign = -1;
            break;
        // Degree, minute and second marks only end a component; their kind is
        // not checked, the position decides.
        case 0x00B0: case 'd': case 'D':
        case 0x2019: case '\'': case 'm': case 'M':
        case 0x201D: case '"':
            closeComponent();
            break;
        case 's': case 'w': case 'S': case 'W':
            // The sign is turned round, not set, so "12S" gives -12.
            sign = -sign;
            break;
        default:
            // Other characters, blanks included, are dropped without ending a component; only the
            // marks above and the end of the text do that.
            if (isAsciiDigit(c) || c == settings.DecimalSeparator)
                buffer += c;
            break;
        }
    }
    // The last number may stand without a mark, as in a plain "12.5".
    closeComponent();
    return total * sign;
}

// ---- Dates ------------------------------------------------------------------

namespace {
// Day 0 for both conversions below, which are inverses only while they share it. Earlier dates
// have negative serials.
const QDate kSerialEpoch(1899, 12, 30);
}

QString DateToStr(const QDate &value, const TFormatSettings &settings)
{
    return settings.Locale.toString(value, settings.ShortDateFormat);
}

QString DateTimeToStr(const QDateTime &value, const TFormatSettings &settings)
{
    QString text = DateToStr(value.date(), settings);
    // A time of midnight shows the date alone, as the user's locale shows dates.
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + settings.Locale.toString(value.time(), settings.LongTimeFormat);
    return text;
}

QDate DaySerialToDate(int serial) { return kSerialEpoch.addDays(serial); }

// daysTo returns 0 for an invalid date, so the result cannot tell one from the epoch; check
// validity beforehand where it matters.
int DateToDaySerial(const QDate &date) { return int(kSerialEpoch.daysTo(date)); }

namespace {

// Newer locale data puts a narrow no-break space before AM/PM; the user types a blank.
QString plainBlanks(QString text)
{
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

// A date in the settings' short date format, or an invalid date.
QDate readShortDate(const QString &text, const TFormatSettings &settings)
{
    // Text and format go through the same replacement, since a special blank left in only one of
    // them would prevent a match.
    return settings.Locale.toDate(plainBlanks(text.trimmed()), plainBlanks(settings.ShortDateFormat));
}

} // namespace

QDateTime StrToDateTimeDefLocal(const QString &text, const QDateTime &def)
{
    const TFormatSettings &fs = LocalFormatSettings;
    // simplified also shrinks runs of blanks to one, which matches the single blank put between
    // date and time formats below.
    const QString t = plainBlanks(text).simplified();
    if (t.isEmpty())
        return def;
    // The date alone is tried first and means midnight, which mirrors DateTimeToStr leaving out a
    // midnight time.
    const QDate date = readShortDate(t, fs);
    if (date.isValid())
        return QDateTime(date, QTime(0, 0));
    const QString dateFormat = plainBlanks(fs.ShortDateFormat);
    for (const QString &timeFormat : {fs.LongTimeFormat, fs.ShortTimeFormat}) {
        const QDateTime value = fs.Locale.toDateTime(t, dateFormat + QLatin1Char(' ') + plainBlanks(timeFormat));
        if (value.isValid())
            return value;
    }
    return def;
}

// ---- Text -------------------------------------------------------------------

QString ReplaceChar(const QString &text, QChar oldChar, QChar newChar)
{
    QString result = text;
    result.replace(oldChar, newChar);
    return result;
}

QString PadStr(const QString &text, int width, bool left, QChar fill)
{
    // Text that already fills the width is returned whole, never cut.
    if (text.size() >= width)
        return text;
    const QString padding(width - text.size(), fill);
    return left ? padding + text : text + padding;
}

QString PadWithDots(const QString &label, int width)
{
    // The 2 stands for the blanks around the dots: "Depth" at width 10 gets 3 dots and fills
    // exactly 10 characters. The strict comparison guarantees at least one dot.
    if (label.size() + 2 < width)
        return label + QLatin1Char(' ') + QString(width - label.size() - 2, QLatin1Char('.')) + QLatin1Char(' ');
    // Without room for a dot the label is cut so that the closing blank still fits. qMax matters
    // because left() takes a negative count to mean the whole string.
    return label.left(qMax(0, width - 1)) + QLatin1Char(' ');
}

QString ProperCase(const QString &text)
{
    // Lowering everything first leaves capitals only at word starts: "WELL no-3rd" becomes "Well
    // No-3Rd".
    static const QString separators = QStringLiteral(" *,-./;=_");
    QString result = text.toLower();
    // Only a letter ends a word start, so "3rd" becomes "3Rd".
    bool wordStart = true;
    for (QChar &c : result) {
        if (separators.contains(c)) {
            wordStart = true;
        } else if (wordStart && c.isLetter()) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

QString TextBetween(const QString &text, const QString &marker, QChar terminator)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return QString();
    // The extra 1 skips the character after the marker, whatever it is: with marker "depth" and
    // terminator ";", "depth=12;" gives "12". Without a terminator the rest of the text is taken.
    const qsizetype start = at + marker.size() + 1;
    if (start >= text.size())
        return QString();
    qsizetype end = text.indexOf(terminator, start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

// Takes the first field off the front of line, which shrinks with each call. An empty result may
// be an empty field or the end, so a caller has to look at line to tell them apart. With a blank
// as delimiter, leading blanks are dropped first, so a run of them separates only once.
QString CutField(QString &line, QChar delimiter)
{
    if (delimiter == QLatin1Char(' ')) {
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks] == QLatin1Char(' '))
            ++blanks;
        line.remove(0, blanks);
    }
    if (line.isEmpty())
        return QString();

    QString field;
    const qsizetype at = line.indexOf(delimiter);
    if (at < 0) {
        field = line;
        line.clear();
    } else {
        field = line.left(at);
        line.remove(0, at + 1);
    }

    const QChar quote = QLatin1Char('"');
    // Quotes are looked at only after the cut, so they are removed only when both fall within the
    // one field. The size check keeps a single quote character from counting as both ends.
    if (field.size() > 1 && field.startsWith(quote) && field.endsWith(quote))
        field = UnquotedField(field);
    return field;
}

// Drops the first and last characters without looking at them, so the caller must have checked
// that they are quotes. Inside, a doubled quote becomes one and a single quote is dropped: "a""b"
// gives a"b.
QString UnquotedField(QStringView field)
{
    const QChar quote = QLatin1Char('"');
    const QStringView inner = field.mid(1, field.size() - 2);
    QString unquoted;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != quote) {
            unquoted += inner[i];
        } else if (i + 1 < inner.size() && inner[i + 1] == quote) {
            unquoted += quote;
            ++i;
        }
    }
    return unquoted;
}

// Reads like CutField but leaves text unchanged, moves a 1-based position instead and keeps any
// quotes.
QString FieldAt(const QString &text, int &position, QChar delimiter)
{
    if (position < 1)
        position = 1;
    const int length = int(text.size());
    if (delimiter == QLatin1Char(' '))
        while (position < length && text[position - 1] == QLatin1Char(' '))
            ++position;
    if (position > length)
        return QString();
    const qsizetype at = text.indexOf(delimiter, position - 1);
    // In "10,20" the first call finds the delimiter at 3, returns "10" and moves to 4. The second
    // takes the end as 6, returns "20" and leaves 7, past the end, so later calls give an empty
    // field.
    const int end = at < 0 ? length + 1 : int(at) + 1; // 1-based index of the delimiter
    const QString field = text.mid(position - 1, end - position);
    position = end + 1;
    return field;
}

namespace {

bool isIdentLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isIdentChar(QChar c) { return isIdentLetter(c) || isAsciiDigit(c) || c == QLatin1Char('_'); }

QString randomLetters(int count)
{
    QString letters;
    for (int i = 0; i < count; ++i)
        letters += QChar(char16_t('a' + QRandomGenerator::global()->bounded(26)));
    return letters;
}

} // namespace

// Skips ahead to the first letter or underscore, then keeps identifier characters and those in
// extra: "2nd well" gives "ndwell" when extra is empty.
QString MakeValidIdent(const QString &text, const QSet<QChar> &extra)
{
    QString result;
    qsizetype i = 0;
    while (i < text.size() && !isIdentLetter(text[i]) && text[i] != QLatin1Char('_'))
        ++i;
    if (i < text.size()) {
        result = text[i];
        ++i;
    } else {
        // With no usable first character an underscore leads and the text is scanned again from
        // the start, so its digits are kept: "123" gives "_123".
        result = QStringLiteral("_");
        i = 0;
    }
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isIdentChar(c) || (c.unicode() <= 255 && extra.contains(c)))
            result += c;
    }
    // Nothing but the underscore is left, so random letters make up a name. The result then
    // differs from call to call and must be stored if it is needed again.
    if (result == QLatin1String("_"))
        result += randomLetters(10);
    return result;
}

// Unlike MakeValidIdent, the result may start with a digit: "3-A" gives "3A". Text with no usable
// characters gets ten random letters.
QString StripToIdentChars(const QString &text)
{
    QString result;
    for (QChar c : text)
        if (isIdentChar(c))
            result += c;
    if (result.isEmpty())
        result = randomLetters(10);
    return result;
}

qsizetype FileNameStart(const QString &path)
{
    // lastIndexOf gives -1 when nothing is found, so a path without separators yields 0 and the
    // whole text is the name.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

QString ExtractFileName(const QString &path) { return path.mid(FileNameStart(path)); }

QString ExtractFileBaseName(const QString &path)
{
    QString name = ExtractFileName(path);
    // The first dot counts, so "a.tar.gz" gives "a". A dot in first place is kept, since cutting
    // there would leave nothing.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QString NextNumberedName(QHash<QString, int> &counts, const QString &name)
{
    // A name not yet in counts is inserted with 0, so its first use gives " (1)". Numbering goes
    // on only while the caller passes the same hash.
    const int count = ++counts[name];
    return name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

QString ShiftStateToStr(TShiftState state)
{
    static const char *const names[] = {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle",
                                        "ssDouble", "ssTouch", "ssPen", "ssCommand", "ssHorizontal"};
    QStringList members;
    // Bit n belongs to names[n], so the table must keep the order of the bits; bits beyond its end
    // are ignored.
    for (unsigned bit = 0; bit < std::size(names); ++bit)
        if (state & (1u << bit))
            members << QLatin1String(names[bit]);
    return members.join(QLatin1Char(','));
}

bool IsDigitKey(int virtualKey)
{
    return (virtualKey >= 48 && virtualKey <= 57) || (virtualKey >= 96 && virtualKey <= 105);
}

namespace {

QString localizeToken(const QString &token)
{
    const QDate date = readShortDate(token, USFormatSettings);
    if (date.isValid())
        return DateToStr(date, LocalFormatSettings);

    // bare serves only to test whether the token looks like a number; signs, commas and exponent
    // letters are taken out first because parseFloat refuses thousand separators. The token itself
    // is what gets converted: "1,234.5" becomes "1.234,5" where the two separators trade places.
    QString bare = token;
    for (QChar c : {u'+', u',', u'-', u'E', u'e'})
        bare.remove(c);
    double unused = 0;
    if (bare.isEmpty() || !parseFloat(bare, QLatin1Char('.'), unused))
        return token;
    // Swap both separators in one pass: in many locales they trade places.
    QString result = token;
    for (QChar &c : result) {
        if (c == QLatin1Char(','))
            c = LocalFormatSettings.ThousandSeparator;
        else if (c == QLatin1Char('.'))
            c = LocalFormatSettings.DecimalSeparator;
    }
    return result;
}

} // namespace

QString LocalizeLine(const QString &line)
{
    if (line.contains(QLatin1String("<DECIMAL_SEPARATOR>"))) {
        QString result = line;
        // On a line with this marker only the first point changes; the rest, the marker included,
        // is returned as it came.
        const qsizetype at = result.indexOf(QLatin1Char('.'));
        if (at >= 0)
            result[at] = LocalFormatSettings.DecimalSeparator;
        return result;
    }
    if (line.contains(QLatin1String("<THOUSANDS_SEPARATOR>"))) {
        QString result = line;
        const qsizetype at = result.indexOf(QLatin1Char(','));
        if (at >= 0)
            result[at] = LocalFormatSettings.ThousandSeparator;
        return result;
    }
    QString result;
    qsizetype i = 0;
    while (i < line.size()) {
        // Whitespace is copied character by character, so columns and indents survive; only the
        // tokens between are converted.
        if (line[i].isSpace()) {
            result += line[i++];
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() && !line[i].isSpace())
            ++i;
        result += localizeToken(line.mid(start, i - start));
    }
    return result;
}

// ---- Resources --------------------------------------------------------------

QString LoadResText(int identifier)
{
    switch (identifier) {
    case 3000:
        return QStringLiteral(WELMORA_BUILD_DAY_SERIAL_TEXT);
    // An unknown identifier gives an empty string, not an error.
    default:
        return QString();
    }
}

} // namespace wm
