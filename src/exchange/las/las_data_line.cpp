// The values of the data row a LAS reader hands out: how each kind of column
// reads its text and shows its value.
#include "exchange/las/las_reader.h"

#include "data/data_file.h"
#include "foundation/dn_format.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/us_dates.h"
#include "foundation/us_numbers.h"
#include "platform/format_settings.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace wm {

namespace {

bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

// The day serials a calendar holds: 1 January of the year 1 to the end of
// 31 December 9999. A number beyond them is no date of a date column.
constexpr double kBeforeFirstDay = -693594;
constexpr double kAfterLastDay = 2958466;

// Both ends are exclusive, so a time within the last day still passes: 2958465.75 is inside,
// 2958466 is not. NaN fails both comparisons and counts as no date.
bool isCalendarDay(double serial) { return serial > kBeforeFirstDay && serial < kAfterLastDay; }

// A date-time in the files' US form: a date, a time of day or both.
bool tryUSDateTime(const QString &text, double &serial)
{
    TUsDateTime value;
    if (!ReadUsDateTime(text, value))
        return false;
    serial = DateTimeToDaySerial(value.DateTime());
    return true;
}

} // namespace

// Emptying fWordSlot and fWordAt also turns word keeping off, so the columns of a new layout need
// KeepWords again.
void TLASDataLine::clear()
{
    fNumbers.clear();
    fKinds.clear();
    fTexts.clear();
    fWordAt.clear();
    fWordSlot.clear();
}

// Lets a float or exponent column keep a text that is no number. The columns must all have been
// added before the first call: both arrays take the size of fKinds then, and Add does not lengthen
// them.
void TLASDataLine::KeepWords(size_t index)
{
    if (index >= fKinds.size())
        return;
    const auto kind = TLASFormat(fKinds[index]);
    if (kind != lasFloat && kind != lasExpon)
        return;
    if (fWordSlot.empty()) {
        fWordSlot.assign(fKinds.size(), -1);
        fWordAt.assign(fKinds.size(), -1);
    }
    if (fWordSlot[index] >= 0)
        return;
    // Taken before the text is appended, so it is the new text's own place: with two string
    // columns at 0 and 1, the first column to keep words gets slot 2.
    fWordSlot[index] = int(fTexts.size());
    fTexts.emplace_back();
}

void TLASDataLine::reserve(size_t count)
{
    fNumbers.reserve(count);
    fKinds.reserve(count);
}

void TLASDataLine::Add(TLASFormat kind)
{
    if (kind == lasUnkn)
        kind = lasFloat;
    if (kind == lasString) {
        // A string column's number is the place of its text in fTexts, not a value. Float, string,
        // int, string give the numbers 0, 0, 0, 1. Storing to a string column must leave it alone.
        fNumbers.push_back(double(fTexts.size()));
        fTexts.emplace_back();
    } else {
        fNumbers.push_back(0);
    }
    fKinds.push_back(quint8(kind));
}

QString TLASDataItem::AsString() const
{
    const double number = fLine->fNumbers[size_t(Indx)];
    switch (ItemType()) {
    case lasString:
        // Asked first, because a number column holding a word has the null value in fNumbers, not
        // a place in fTexts.
        if (!fLine->fWordAt.empty() && fLine->fWordAt[size_t(Indx)] >= 0)
            return fLine->fTexts[size_t(fLine->fWordAt[size_t(Indx)])];
        return fLine->fTexts[size_t(number)];
    case lasInt:
        return QString::number(qint32(number));
    case lasDate:
        return DateTimeToStr(DaySerialToDateTime(number), LocalFormatSettings);
    default:
        return ShortestNumberText(number);
    }
}

void TLASDataItem::SetAsString(const QString &text) const
{
    // Only a true string column takes the text as it is. A number column now holding a word goes
    // on to StoreText, so a new number can replace the word.
    if (ItemType() == lasString && (fLine->fWordAt.empty() || fLine->fWordAt[size_t(Indx)] < 0)) {
        fLine->fTexts[size_t(fLine->fNumbers[size_t(Indx)])] = text.trimmed();
        return;
    }
    // A number as the row scanner hands a value over.
    const QByteArray bytes = text.toUtf8();
    const char *b = bytes.constData();
    const char *e = b + bytes.size();
    TrimBlankBytes(b, e);
    StoreText(b, e);
}

QVariant TLASDataItem::Value() const
{
    const double number = fLine->fNumbers[size_t(Indx)];
    switch (ItemType()) {
    case lasString:
        return AsString();
    case lasInt:
        return qint32(number);
    default:
        return number;
    }
}

void TLASDataItem::SetValueVariant(const QVariant &) const
{
    throw Exception(QStringLiteral("Cannot access data item as type Variant"));
}

bool TLASDataItem::NumericValue(double &value) const
{
    if (ItemType() == lasString)
        return false;
    value = fLine->fNumbers[size_t(Indx)];
    return true;
}

// Rounds by way of decimal text, so the result is the double nearest to the written decimals. With
// 2 decimals 2.675 gives 2.67, as its binary value lies just under the half. A negative
// DecimalPlcs means no rounding.
double TLASReader::Rounded(double x) const
{
    if (DecimalPlcs < 0 || !std::isfinite(x))
        return x;
    char buf[512];
    // The largest double has 309 digits before the point; with 100 decimals, a sign and the point
    // that is 411 characters, which buf holds.
    const int decimals = std::min(DecimalPlcs, 100);
    const auto written = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    if (written.ec == std::errc()) {
        double rounded = x;
        if (std::from_chars(buf, written.ptr, rounded).ec == std::errc())
            return rounded;
    }
    return x;
}

void TLASDataItem::StoreNull() const
{
    // The word is dropped before the kind is asked, since the string case below uses number as a
    // place in fTexts.
    if (!fLine->fWordAt.empty())
        fLine->fWordAt[size_t(Indx)] = -1;
    double &number = fLine->fNumbers[size_t(Indx)];
    const double null = fLine->fReader->NullVal;
    switch (ItemType()) {
    case lasString:
        fLine->fTexts[size_t(number)].clear();
        break;
    case lasInt: {
        const double whole = std::trunc(null);
        // Converting a double outside the int range is undefined, so such a null value, or NaN,
        // becomes 0; -999.25 becomes -999.
        number = whole >= double(INT_MIN) && whole <= double(INT_MAX) ? double(qint32(whole)) : 0;
        break;
    }
    default:
        number = null;
        break;
    }
}

// False means a text that could not be read and was not kept as a word; the item then holds the
// null value.
bool TLASDataItem::StoreText(const char *begin, const char *end) const
{
    // The usual value, a number, on a path of its own.
    const TLASFormat kind = TLASFormat(fLine->fKinds[size_t(Indx)]);
    if (kind == lasFloat || kind == lasExpon) {
        double v = 0;
        const bool isNumber = ReadUsNumber(begin, end, v);
        fLine->fNumbers[size_t(Indx)] = isNumber ? v : fLine->fReader->NullVal;
        if (!fLine->fWordAt.empty()) {
            const int slot = fLine->fWordSlot[size_t(Indx)];
            const bool word = slot >= 0 && !isNumber && begin != end;
            // Set on each store, so a word from an earlier row does not outlive a number or an
            // empty field.
            fLine->fWordAt[size_t(Indx)] = word ? slot : -1;
            if (word) {
                fLine->fTexts[size_t(slot)] = QString::fromUtf8(begin, end - begin);
                return true;
            }
        }
        // An empty field (two delimiters in a row) is a missing value in its own place.
        return isNumber || begin == end;
    }
    return StoreOtherText(kind, begin, end);
}

bool TLASDataItem::StoreOtherText(TLASFormat kind, const char *begin, const char *end) const
{
    double &number = fLine->fNumbers[size_t(Indx)];
    TLASReader &reader = *fLine->fReader;
    switch (kind) {
    case lasString:
        fLine->fTexts[size_t(number)] = QString::fromUtf8(begin, end - begin);
        return true;
    case lasInt: {
        // std::from_chars takes no plus sign, so it is stepped over: "+12" gives 12.
        const char *digits = begin;
        if (digits < end && *digits == '+')
            ++digits;
        if (digits < end && (isDigitByte(*digits) || *digits == '-')) {
            qint32 v = 0;
            const auto [ptr, ec] = std::from_chars(digits, end, v);
            // The whole field must be used up, and "+-5" is refused here. A number too large for
            // 32 bits also falls through to StrToInt.
            if (ec == std::errc() && ptr == end && (digits == begin || *digits != '-')) {
                number = v;
                return true;
            }
        }
        // Hexadecimal and the rest of the classic forms; anything else raises.
        number = StrToInt(QString::fromUtf8(begin, end - begin));
        return true;
    }
    case lasDate: {
        double v = 0;
        // A plain number is taken as a day serial before any date form is tried. One outside the
        // calendar is stored as null and reported to the reader, yet counts as read.
        if (ReadUsNumber(begin, end, v)) {
            if (isCalendarDay(v)) {
                number = v;
            } else {
                number = reader.NullVal;
                reader.NoteDateBeyondCalendar(Indx);
            }
            return true;
        }
        // Set ahead of the attempt, so an empty field and an unreadable date both leave null; only
        // the empty one returns true.
        number = reader.NullVal;
        if (tryUSDateTime(QString::fromUtf8(begin, end - begin), v)) {
            number = v;
            return true;
        }
        return begin == end;
    }
    case lasDMS:
        number = StrToDegrees(QString::fromUtf8(begin, end - begin), USFormatSettings);
        return true;
    default:
        break; // the numbers are StoreText's own
    }
    return false;
}

} // namespace wm
