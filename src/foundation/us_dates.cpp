#include "foundation/us_dates.h"

#include "platform/clock.h"

#include <QTimeZone>

namespace wm {

namespace {

// Walks the text once; every reader step either moves past what it read or fails.
class TScanner {
public:
    explicit TScanner(QStringView text) : fText(text) {}

    qsizetype Position() const { return fAt; }
    void MoveTo(qsizetype at) { fAt = at; }
    bool AtEnd() const { return fAt >= fText.size(); }

    // True when it moved past at least one blank.
    bool SkipBlanks()
    {
        const qsizetype start = fAt;
        while (fAt < fText.size() && fText[fAt].isSpace())
            ++fAt;
        return fAt > start;
    }

    bool Take(char c)
    {
        if (AtEnd() || fText[fAt] != QLatin1Char(c))
            return false;
        ++fAt;
        return true;
    }

    // Either case of the letter.
    bool TakeLetter(char upper) { return Take(upper) || Take(char(upper - 'A' + 'a')); }

    // Plain digits 0 to 9 as a number; digits counts them. Nine digits at most, which
    // is past every field of a date and keeps the value in range.
    bool Number(int &value, int &digits)
    {
        value = 0;
        digits = 0;
        while (!AtEnd() && fText[fAt] >= QLatin1Char('0') && fText[fAt] <= QLatin1Char('9')) {
            if (digits == 9)
                return false;
            value = value * 10 + (fText[fAt].unicode() - '0');
            ++digits;
            ++fAt;
        }
        return digits > 0;
    }
    bool Number(int &value)
    {
        int digits = 0;
        return Number(value, digits);
    }

private:
    QStringView fText;
    qsizetype fAt = 0;
};

// month/day or month/day/year, blanks allowed beside the slashes.
bool readDate(TScanner &s, QDate &date)
{
    int month = 0, day = 0;
    if (!s.Number(month))
        return false;
    s.SkipBlanks();
    if (!s.Take('/'))
        return false;
    s.SkipBlanks();
    if (!s.Number(day))
        return false;
    int year = NowLocal().date().year();
    const qsizetype afterDay = s.Position();
    s.SkipBlanks();
    if (s.Take('/')) {
        s.SkipBlanks();
        int digits = 0;
        if (!s.Number(year, digits) || digits > 4)
            return false;
        if (digits <= 2)
            year = FullYearOf(year);
    } else {
        s.MoveTo(afterDay);
    }
    date = QDate(year, month, day);
    return date.isValid();
}

// h:mm, h:mm:ss or h:mm:ss.fff, then AM or PM for a twelve-hour time.
bool readTime(TScanner &s, QTime &time)
{
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (!s.Number(hour) || !s.Take(':') || !s.Number(minute))
        return false;
    if (s.Take(':')) {
        if (!s.Number(second))
            return false;
        if (s.Take('.')) {
            int digits = 0;
            if (!s.Number(ms, digits) || digits > 3)
                return false;
            for (; digits < 3; ++digits)
                ms *= 10; // a decimal fraction: ".5" is half a second
        }
    }
    const qsizetype beforeMark = s.Position();
    s.SkipBlanks();
    const bool am = s.TakeLetter('A');
    const bool pm = !am && s.TakeLetter('P');
    if (am || pm) {
        if (!s.TakeLetter('M') || hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (pm ? 12 : 0);
    } else {
        s.MoveTo(beforeMark);
    }
    time = QTime(hour, minute, second, ms);
    return time.isValid();
}

// Whether a date starts here: a number and then a slash.
bool dateAhead(TScanner s)
{
    int number = 0;
    if (!s.Number(number))
        return false;
    s.SkipBlanks();
    return s.Take('/');
}

} // namespace

QDateTime TUsDateTime::DateTime() const { return QDateTime(Date, Time, QTimeZone::utc()); }

int FullYearOf(int shortYear)
{
    const int now = NowLocal().date().year();
    int year = shortYear + now / 100 * 100;
    if (year > now + 50)
        year -= 100;
    else if (year <= now - 50)
        year += 100;
    return year;
}

bool ReadUsDateTime(QStringView text, TUsDateTime &result)
{
    TUsDateTime read;
    TScanner s(text);
    s.SkipBlanks();
    if (dateAhead(s)) {
        if (!readDate(s, read.Date))
            return false;
        read.HasDate = true;
        const bool blank = s.SkipBlanks();
        if (s.AtEnd()) {
            result = read;
            return true;
        }
        if (!blank)
            return false;
    }
    if (!readTime(s, read.Time))
        return false;
    read.HasTime = true;
    s.SkipBlanks();
    if (!s.AtEnd())
        return false;
    result = read;
    return true;
}

} // namespace wm
