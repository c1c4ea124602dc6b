#include "data/cell_forms.h"

#include <algorithm>
#include <cmath>

namespace wm {

namespace {

// Every power of ten up to MaxDecimals is a double exactly, so a whole number of
// at most 15 digits divided by one is the number nearest to the decimal text, as
// reading the text gives it.
constexpr double kPowers[TCellForms::MaxDecimals + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The largest whole number of 15 digits; such a number and its scaled double
// round back to each other.
constexpr quint64 kMostDigits = 999'999'999'999'999ull;
constexpr int kMaxDigits = 15;

// The digits of 0 to 99, two characters each.
constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at p, one pass over them: their value, exact while there are at
// most 19 of them; p left past them.
quint64 digitsAt(const char *&p, const char *const end)
{
    quint64 value = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
        if (digit > 9)
            break;
        value = value * 10 + digit;
    }
    return value;
}

// ReadFixed of the usual cell, a sign, whole digits and decimals, at most 19 in
// all (so their value is exact); false, deciding nothing, for any other text.
bool readShortFixed(const char *p, const char *const end, double &number, quint8 &code)
{
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char *const start = p;
    quint64 all = digitsAt(p, end);
    const qsizetype run = p - start;
    // "007" and a run past what the value holds exactly are left to the long
    // road, which refuses them.
    if (run == 0 || run > kMaxDigits || (run > 1 && *start == '0'))
        return false;
    int decimals = -1;
    if (p < end) {
        if (*p != '.')
            return false;
        const char *const first = ++p;
        const quint64 part = digitsAt(p, end);
        decimals = int(std::min<qsizetype>(p - first, 20));
        if (p != end || run + decimals > 19)
            return false;
        for (int i = 0; i < decimals; ++i)
            all *= 10;
        all += part;
    }
    // At most 15 digits from the first that is not 0.
    if (all > kMostDigits)
        return false;
    number = double(all) / kPowers[std::max(decimals, 0)];
    if (negative)
        number = -number;
    code = TCellForms::FixedCode(decimals, false);
    return true;
}

} // namespace

quint8 TCellForms::FixedCode(int decimals, bool grouped)
{
    return quint8((grouped ? GroupedBase : PlainBase) + std::clamp(decimals, -1, MaxDecimals) + 1);
}

bool TCellForms::ReadFixed(const char *text, qsizetype size, double &number, quint8 &code)
{
    const char *p = text;
    const char *const end = text + size;
    if (readShortFixed(p, end, number, code))
        return true;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    // The whole digits: "007" and "0,123" read as numbers, but no fixed form
    // writes them, so every digit of a run counts but a lone "0".
    const char *const start = p;
    while (p < end && isDigit(*p))
        ++p;
    const qsizetype run = p - start;
    if (run == 0 || (run > 1 && *start == '0') || run > kMaxDigits)
        return false;
    quint64 whole = 0;
    for (const char *d = start; d < p; ++d)
        whole = whole * 10 + quint64(*d - '0');
    // Digits from the first that is not 0.
    int digits = whole == 0 ? 0 : int(run);
    bool grouped = false;
    if (p < end && *p == ',') {
        if (run > 3 || *start == '0')
            return false;
        grouped = true;
        while (p < end && *p == ',') {
            if (end - p < 4 || !isDigit(p[1]) || !isDigit(p[2]) || !isDigit(p[3]))
                return false;
            whole = ((whole * 10 + quint64(p[1] - '0')) * 10 + quint64(p[2] - '0')) * 10 + quint64(p[3] - '0');
            digits += 3;
            if (digits > kMaxDigits)
                return false;
            p += 4;
        }
        if (p < end && isDigit(*p))
            return false;
    }
    int decimals = -1;
    if (p < end && *p == '.') {
        const char *const first = ++p;
        while (p < end && isDigit(*p))
            ++p;
        if (p - first > MaxDecimals)
            return false;
        decimals = int(p - first);
        for (const char *d = first; d < p; ++d) {
            whole = whole * 10 + quint64(*d - '0');
            if (whole != 0 && ++digits > kMaxDigits)
                return false;
        }
    }
    if (p != end || whole > kMostDigits)
        return false;
    number = double(whole) / kPowers[std::max(decimals, 0)];
    if (negative)
        number = -number;
    code = FixedCode(decimals, grouped);
    return true;
}

int TCellForms::FixedChars(double number, quint8 code, char (&out)[TextRoom])
{
    if (!IsFixed(code))
        return 0;
    const int decimals = Decimals(code);
    const int scale = std::max(decimals, 0);
    const double scaled = std::fabs(number) * kPowers[scale];
    if (!(scaled <= double(kMostDigits) + 0.5))
        return 0;
    // The digits, made two at a time from the last (a page of a long log writes
    // millions), then as many zeros before them as give one integer digit.
    quint64 whole = quint64(std::llround(scaled));
    char digits[24];
    char *const end = digits + sizeof digits;
    char *first = end;
    for (; whole >= 100; whole /= 100) {
        const size_t pair = size_t(whole % 100) * 2;
        *--first = kPairs[pair + 1];
        *--first = kPairs[pair];
    }
    if (whole >= 10) {
        *--first = kPairs[whole * 2 + 1];
        *--first = kPairs[whole * 2];
    } else if (whole > 0 || first == end) {
        *--first = char('0' + whole);
    }
    while (end - first <= scale)
        *--first = '0';
    const int integer = int(end - first) - scale;
    int n = 0;
    if (std::signbit(number))
        out[n++] = '-';
    // The first group, then the others of three each after a ",".
    int run = Grouped(code) && integer > 3 ? (integer % 3 == 0 ? 3 : integer % 3) : integer;
    for (int left = integer; left > 0; left -= run, run = 3) {
        if (left != integer)
            out[n++] = ',';
        for (int i = 0; i < run; ++i)
            out[n++] = *first++;
    }
    if (decimals >= 0) {
        out[n++] = '.';
        for (int i = 0; i < scale; ++i)
            out[n++] = *first++;
    }
    return n;
}

TFloatValue TCellForms::ImportedCell(double number)
{
    TFloatValue cell = EmptyFloatValue();
    cell.SetValue(number, fkReal);
    return cell;
}

TFloatValue TCellForms::Cell(size_t index, double number) const
{
    const quint8 code = Code(index);
    if (code == Odd)
        return OddCell(index);
    if (code == Imported)
        return ImportedCell(number);
    TFloatValue cell = EmptyFloatValue();
    char text[TextRoom];
    cell.FloatKind = fkReal;
    cell.Decimals = Decimals(code);
    cell.Value = number;
    cell.Text = QString::fromLatin1(text, FixedChars(number, code, text));
    return cell;
}

const TFloatValue &TCellForms::OddCell(size_t index) const
{
    static const TFloatValue empty = EmptyFloatValue();
    const auto at = std::lower_bound(fOdd.begin(), fOdd.end(), index,
                                     [](const std::pair<size_t, TFloatValue> &odd, size_t i) { return odd.first < i; });
    return at != fOdd.end() && at->first == index ? at->second : empty;
}

void TCellForms::Append(quint8 code)
{
    const bool coded = !fCodes.empty() || code != Imported;
    if (coded) {
        if (fCodes.size() < fCount)
            fCodes.resize(fCount, Imported);
        fCodes.push_back(code);
    }
    ++fCount;
}

void TCellForms::AppendOdd(TFloatValue cell)
{
    fOdd.emplace_back(fCount, std::move(cell));
    Append(Odd);
}

void TCellForms::Reserve(size_t cells) { fCodes.reserve(cells); }

void TCellForms::Trim()
{
    if (std::all_of(fCodes.begin(), fCodes.end(), [](quint8 c) { return c == Imported; }))
        fCodes = std::vector<quint8>();
    else if (fCodes.capacity() - fCodes.size() > fCodes.size() / 8)
        fCodes.shrink_to_fit();
    fOdd.shrink_to_fit();
}

bool TCellForms::SameCell(const TFloatValue &a, const TFloatValue &b)
{
    const bool sameValue = a.Value == b.Value || (std::isnan(a.Value) && std::isnan(b.Value));
    return a.FloatKind == b.FloatKind && a.Decimals == b.Decimals && sameValue && a.Text == b.Text;
}

TCellForms TCellForms::Prefix(size_t count) const
{
    TCellForms prefix;
    prefix.fCount = std::min(count, fCount);
    if (!fCodes.empty())
        prefix.fCodes.assign(fCodes.begin(), fCodes.begin() + std::ptrdiff_t(prefix.fCount));
    for (const auto &odd : fOdd) {
        if (odd.first < prefix.fCount)
            prefix.fOdd.push_back(odd);
    }
    return prefix;
}

bool TCellForms::operator==(const TCellForms &other) const
{
    if (fCount != other.fCount || fOdd.size() != other.fOdd.size())
        return false;
    if (fCodes.empty() != other.fCodes.empty()) {
        for (size_t i = 0; i < fCount; ++i) {
            if (Code(i) != other.Code(i))
                return false;
        }
    } else if (fCodes != other.fCodes) {
        return false;
    }
    for (size_t i = 0; i < fOdd.size(); ++i) {
        if (fOdd[i].first != other.fOdd[i].first || !SameCell(fOdd[i].second, other.fOdd[i].second))
            return false;
    }
    return true;
}

} // namespace wm
