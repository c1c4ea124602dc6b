#pragma once
// Dates with one- and two-digit years at the edges of the hundred years around the
// clock's today, in the forms batch files, command files and LAS files write. Every
// reader of such dates gives the same day for them, whatever file it came from.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace wm::test {

struct TUsDateCase {
    QDate Today; // the clock's day while the text is read
    const char *Text;
    QDate Date; // the day and time the text stands for
    QTime Time{0, 0};

    // Days since 30 December 1899, the time of day as the fraction.
    double Serial() const
    {
        return double(QDate(1899, 12, 30).daysTo(Date)) + double(Time.msecsSinceStartOfDay()) / 86400000.0;
    }
    QDateTime Noon() const { return QDateTime(Today, QTime(12, 0)); }
};

inline const TUsDateCase kUsDateCases[] = {
    // At 2024 a short year means 1975 to 2074.
    {{2024, 6, 15}, "6/1/99", {1999, 6, 1}},
    {{2024, 6, 15}, "6/1/74", {2074, 6, 1}},
    {{2024, 6, 15}, "6/1/75", {1975, 6, 1}},
    {{2024, 6, 15}, "06/01/00", {2000, 6, 1}},
    {{2024, 6, 15}, "6/1/5", {2005, 6, 1}},
    {{2024, 6, 15}, "6/1/2099", {2099, 6, 1}},
    {{2024, 6, 15}, "12/31/74 11:59:59 PM", {2074, 12, 31}, {23, 59, 59}},
    {{2024, 6, 15}, "1/2/75 12:05 am", {1975, 1, 2}, {0, 5}},
    // At 2060 the window has moved past the turn of the century: 2011 to 2110.
    {{2060, 1, 1}, "6/1/10", {2110, 6, 1}},
    {{2060, 1, 1}, "6/1/11 14:30", {2011, 6, 1}, {14, 30}},
    // A new year moves the window by one.
    {{2074, 12, 31}, "1/1/25", {2025, 1, 1}},
    {{2075, 1, 1}, "1/1/25", {2125, 1, 1}},
};

} // namespace wm::test
