#include "data/data_defs.h"

#include "data/data_fields.h"

#include "foundation/dn_text.h"
#include "platform/format_settings.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace wm {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Enough for any double in fixed notation; keeps a damaged decimals count from
// asking for absurd output.
constexpr int kMaxDecimals = 340;

// The "%.15g" text of v when v reads back from a text of at most 8 decimals and
// 15 digits in fixed notation: the fewest decimals that read back as v, found by
// scaling as a reader of the text would divide, give the shortest form, which
// "%.15g" then writes in full. Into out; its length, 0 for other numbers.
int fewDecimals(double v, QChar separator, char16_t *out)
{
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // Adding and taking away 2^52 rounds a smaller magnitude to the nearest whole
    // number, ties to even, as nearbyint does in the default rounding mode, without
    // a call into the maths library (a page of a long log writes millions).
    constexpr double kRound = 4503599627370496.0;
    const double magnitude = std::fabs(v);
    if (!(magnitude >= 1e-4 && magnitude < 1e15))
        return 0;
    for (int k = 0; k <= 8; ++k) {
        const double product = magnitude * kPowers[k];
        if (!(product < kRound))
            return 0;
        const double scaled = (product + kRound) - kRound;
        if (scaled >= 1e15)
            return 0;
        if (scaled / kPowers[k] != magnitude)
            continue;
        char digits[24];
        int count = 0;
        quint64 whole = quint64(scaled);
        for (; whole >= 100; whole /= 100) {
            const unsigned pair = unsigned(whole % 100);
            digits[count++] = char('0' + pair % 10);
            digits[count++] = char('0' + pair / 10);
        }
        for (; whole != 0 || count <= k; whole /= 10)
            digits[count++] = char('0' + whole % 10);
        int n = 0;
        if (v < 0)
            out[n++] = u'-';
        for (int i = count - 1; i >= k; --i)
            out[n++] = char16_t(digits[i]);
        if (k > 0) {
            out[n++] = separator.unicode();
            for (int i = k - 1; i >= 0; --i)
                out[n++] = char16_t(digits[i]);
        }
        return n;
    }
    return 0;
}

// The "%.15g" text of v as QString::asprintf gives it (0 for -0), when v is a
// normal number whose shortest round-trip form has at most 15 significant
// digits: that form is then the nearest 15-digit decimal to v, so no rounding
// rule decides and its digits are taken as they are. Into out; its length, 0 for
// other numbers.
int shortGeneral(double v, QChar separator, char16_t *out)
{
    if (v == 0) {
        out[0] = u'0';
        return 1;
    }
    // Subnormal numbers carry fewer digits than the argument needs.
    if (!std::isnormal(v))
        return 0;
    char raw[40];
    const auto [end, error] = std::to_chars(raw, raw + sizeof raw, v, std::chars_format::scientific);
    if (error != std::errc())
        return 0;
    const char *p = raw;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    int count = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        if (count == 15)
            return 0;
        digits[count++] = *p;
    }
    if (p == end)
        return 0;
    ++p;  // the exponent: 'e', its sign, its digits
    const bool negativePower = *p == '-';
    int exponent = 0;
    for (++p; p < end; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativePower)
        exponent = -exponent;
    while (count > 1 && digits[count - 1] == '0')
        --count;
    int n = 0;
    if (negative)
        out[n++] = u'-';
    if (exponent < -4 || exponent >= 15) {
        out[n++] = char16_t(digits[0]);
        if (count > 1) {
            out[n++] = separator.unicode();
            for (int i = 1; i < count; ++i)
                out[n++] = char16_t(digits[i]);
        }
        out[n++] = u'E';
        if (exponent < 0)
            out[n++] = u'-';
        char power[8];
        const auto powerEnd = std::to_chars(power, power + sizeof power, exponent < 0 ? -exponent : exponent).ptr;
        for (const char *d = power; d < powerEnd; ++d)
            out[n++] = char16_t(*d);
    } else if (exponent < 0) {
        out[n++] = u'0';
        out[n++] = separator.unicode();
        for (int i = -1; i > exponent; --i)
            out[n++] = u'0';
        for (int i = 0; i < count; ++i)
            out[n++] = char16_t(digits[i]);
    } else {
        for (int i = 0; i <= exponent; ++i)
            out[n++] = i < count ? char16_t(digits[i]) : u'0';
        if (count > exponent + 1) {
            out[n++] = separator.unicode();
            for (int i = exponent + 1; i < count; ++i)
                out[n++] = char16_t(digits[i]);
        }
    }
    return n;
}

// The shortest text of a number by the quick roads above into out (room for
// TFloatValue::ShortestRoom); its length, 0 when neither takes it.
int quickGeneral(double v, QChar separator, char16_t *out)
{
    const int n = fewDecimals(v, separator, out);
    return n > 0 ? n : shortGeneral(v, separator, out);
}

bool quickGeneral(double v, QChar separator, QString &text)
{
    char16_t out[TFloatValue::ShortestRoom];
    const int n = quickGeneral(v, separator, out);
    if (n == 0)
        return false;
    text.resize(n);
    std::copy(out, out + n, reinterpret_cast<char16_t *>(text.data()));
    return true;
}

// Shortest form of up to 15 significant digits, in fixed or exponent notation as
// "%.15g" chooses, with the exponent written as 1.5E-7 or 2E20.
QString generalFormat(double v, const TFormatSettings &fs)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Most numbers (every one read from a text of up to 15 digits) take the fast
    // road; the rest are rounded by Qt's formatter as they always were.
    if (QString text; quickGeneral(v, fs.DecimalSeparator, text))
        return text;
    const QString raw = QString::asprintf("%.15g", v);
    QString mantissa = raw;
    QString exponent;
    const qsizetype e = raw.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        mantissa = raw.left(e);
        QString digits = raw.mid(e + 1);
        bool negative = false;
        if (!digits.isEmpty() && (digits[0] == QLatin1Char('+') || digits[0] == QLatin1Char('-'))) {
            negative = digits[0] == QLatin1Char('-');
            digits.remove(0, 1);
        }
        while (digits.size() > 1 && digits[0] == QLatin1Char('0'))
            digits.remove(0, 1);
        exponent = QStringLiteral("E") + (negative ? QStringLiteral("-") : QString()) + digits;
    }
    mantissa.replace(QLatin1Char('.'), fs.DecimalSeparator);
    return mantissa + exponent;
}

// Fixed notation with exactly `decimals` digits and thousands separators.
QString fixedFormat(double v, int decimals, const TFormatSettings &fs)
{
    if (!std::isfinite(v))
        return generalFormat(v, fs);
    QString raw = QString::number(v, 'f', qMin(decimals, kMaxDecimals));
    QString sign;
    if (raw.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        raw.remove(0, 1);
    }
    const qsizetype dot = raw.indexOf(QLatin1Char('.'));
    QString intPart = dot >= 0 ? raw.left(dot) : raw;
    const QString fracPart = dot >= 0 ? raw.mid(dot + 1) : QString();
    if (!fs.ThousandSeparator.isNull()) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, fs.ThousandSeparator);
    }
    QString out = sign + intPart;
    if (decimals > 0)
        out += fs.DecimalSeparator + fracPart;
    return out;
}

QString formatCell(const TFloatValue &cell, const TFormatSettings &fs)
{
    switch (cell.FloatKind) {
    case fkReal:
        return cell.Decimals < 0 ? generalFormat(cell.Value, fs)
                                 : fixedFormat(cell.Value, cell.Decimals, fs);
    case fkString:
        return cell.Text;
    case fkEmpty:
    case fkBelowDetection:
        break;
    }
    return QString();
}

// An exponent ("e" or "E" right after a digit) means the text was not typed with a
// fixed count of decimals: counting characters after the separator would cut 1.5E-7
// down to 0.0000, so such a cell keeps the shortest form.
bool hasExponent(const QString &s)
{
    for (qsizetype i = 1; i < s.size(); ++i) {
        if ((s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E')) && s[i - 1].isDigit())
            return true;
    }
    return false;
}

// Blanks around a number are not part of it (the number is read without them), so
// they are not counted as decimals either: "120.2 " has one.
qint32 typedDecimals(const QString &text, const QString &separator)
{
    const QString number = text.trimmed();
    return hasExponent(number) ? -1 : TFloatValue::DecimalCount(number, separator);
}

// The number of s read with the decimal separator once every thousands
// separator is taken out; a text without one is read where it lies.
bool parseNumber(QStringView s, QChar thousands, QChar decimal, double &value)
{
    // A plain loop: the view's own search costs more than the read of a short
    // number, and the tools read every cell of a page.
    const QChar *first = thousands.isNull() ? s.end() : std::find(s.begin(), s.end(), thousands);
    if (first == s.end())
        return TryStrToFloatSep(s, value, decimal);
    QVarLengthArray<QChar, 64> kept(s.begin(), first);
    for (const QChar *c = first; c != s.end(); ++c)
        if (*c != thousands)
            kept.append(*c);
    return TryStrToFloatSep(QStringView(kept.data(), kept.size()), value, decimal);
}

void setNotNumber(TFloatValue &cell, const QString &v)
{
    if (v.isEmpty()) {
        cell.Value = kNaN;
        cell.FloatKind = fkEmpty;
    } else {
        cell.Value = kInfinity;
        cell.FloatKind = fkString;
    }
}

} // namespace

QString WRDataName(TWRData kind)
{
    // Made once: every table of a kind named after it (an import's group of
    // 100,000 curves) then shares one text.
    static const std::array<QString, WRDataCount> names = [] {
        std::array<QString, WRDataCount> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = QString::fromLatin1(WRDataNames[i]);
        return made;
    }();
    const unsigned i = unsigned(kind);
    return i < unsigned(WRDataCount) ? names[i] : QString();
}

void ListIndexError(qint64 index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// ---- TFloatValue -----------------------------------------------------------------

QString TFloatValue::AsText() const { return formatCell(*this, LocalFormatSettings); }

void TFloatValue::AsText(QString &text) const
{
    if (FloatKind == fkReal && Decimals < 0 && quickGeneral(Value, LocalFormatSettings.DecimalSeparator, text))
        return;
    text = formatCell(*this, LocalFormatSettings);
}

int TFloatValue::ShortestChars(double v, char16_t (&out)[ShortestRoom])
{
    return quickGeneral(v, LocalFormatSettings.DecimalSeparator, out);
}

int TFloatValue::ShortestUSChars(double v, char16_t (&out)[ShortestRoom])
{
    return quickGeneral(v, USFormatSettings.DecimalSeparator, out);
}

QString TFloatValue::AsUSText() const { return formatCell(*this, USFormatSettings); }

void TFloatValue::SetValue(double v, TFloatKind kind)
{
    Value = v;
    FloatKind = kind;
    switch (kind) {
    case fkString:
        Value = kInfinity;
        Text = generalFormat(v, LocalFormatSettings);
        break;
    case fkEmpty:
        Value = kNaN;
        break;
    case fkReal:
    case fkBelowDetection:
        if (std::isnan(v))
            FloatKind = fkEmpty;
        break;
    }
}

bool TFloatValue::ReadNumber(QStringView text, double &value, bool *usNotation)
{
    const TFormatSettings &fs = LocalFormatSettings;
    if (usNotation)
        *usNotation = false;
    if (parseNumber(text, fs.ThousandSeparator, fs.DecimalSeparator, value))
        return true;
    // A locale of the US separators has read it already.
    if (fs.DecimalSeparator == QLatin1Char('.') && fs.ThousandSeparator == QLatin1Char(','))
        return false;
    if (!parseNumber(text, QLatin1Char(','), QLatin1Char('.'), value))
        return false;
    if (usNotation)
        *usNotation = true;
    return true;
}

void TFloatValue::SetValue(const QString &v)
{
    Text = v;
    Decimals = -1;
    double number = 0;
    bool us = false;
    if (ReadNumber(v, number, &us)) {
        Value = number;
        FloatKind = fkReal;
        Decimals = typedDecimals(Text, us ? QStringLiteral(".") : QString(LocalFormatSettings.DecimalSeparator));
        return;
    }
    setNotNumber(*this, v);
}

void TFloatValue::USSetValue(const QString &v)
{
    Text = v;
    Decimals = typedDecimals(Text, QStringLiteral("."));
    double number = 0;
    if (parseNumber(v, QLatin1Char(','), QLatin1Char('.'), number)) {
        Value = number;
        FloatKind = fkReal;
        return;
    }
    setNotNumber(*this, v);
}

void TFloatValue::SetAsText(const QString &v)
{
    Text = v;
    Decimals = typedDecimals(Text, QStringLiteral("."));
    double number = 0;
    if (TryStrToFloatSep(v, number, QLatin1Char('.'))) {
        Value = number;
        FloatKind = fkReal;
        return;
    }
    setNotNumber(*this, v);
}

void TFloatValue::SetDepthValue(const QString &v, double depthFactor)
{
    USSetValue(v);
    if (FloatKind == fkReal)
        Value *= depthFactor;
}

void TFloatValue::Clear() { *this = EmptyFloatValue(); }

qint32 TFloatValue::DecimalCount(const QString &s, const QString &dc)
{
    if (dc.isEmpty())
        return -1;
    const qsizetype at = s.indexOf(dc);
    if (at < 0)
        return -1;
    return qint32(s.size() - at - dc.size());
}

TFloatValue EmptyFloatValue()
{
    TFloatValue cell;
    cell.FloatKind = fkEmpty;
    cell.Decimals = -1;
    cell.Value = kNaN;
    return cell;
}

// ---- Rows ------------------------------------------------------------------------

TRow::TRow(int count) : Values(size_t(qMax(count, 0))) {}

TBaseData::TBaseData(qint64 anId)
{
    if (anId >= 0)
        xID = anId;
}

void TBaseData::ResetValues() { xID = -1; }

const TDataFields &TBaseData::Fields() const
{
    static const TDataFields none;
    return none;
}

TDataDef TBaseData::FDef(int index) const
{
    const TDataField &field = Fields().At(index);
    return TDataDef{field.GrpField, QString::fromLatin1(field.Title), field.ColType};
}

int TBaseData::FDefCnt() const { return Fields().Count(); }

} // namespace wm
