#pragma once
#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>

namespace wm {

// A date and time of day written the US way, as batch files, command files and
// imported logs hold them: month/day/year or month/day, then a time of day h:mm,
// h:mm:ss or h:mm:ss.fff with AM or PM if it is a twelve-hour time. Either part may
// stand alone; blanks separate the two and may surround the slashes.
struct TUsDateTime {
    QDate Date{1899, 12, 30}; // day serial zero when the text holds only a time
    QTime Time{0, 0};         // midnight when the text holds only a date
    bool HasDate = false;
    bool HasTime = false;

    // Date and time as one value in UTC, so that no zone's clock change moves it.
    QDateTime DateTime() const;
};

// The year a one- or two-digit year stands for: the one in the hundred years that
// end fifty years after the clock's today (at 2024: 1975 to 2074).
int FullYearOf(int shortYear);

// False when the text is not such a date-time or names no real day or time. A year
// left out is the clock's; a one- or two-digit year goes through FullYearOf; three
// or four digits stand as written; more are refused.
bool ReadUsDateTime(QStringView text, TUsDateTime &result);

} // namespace wm
