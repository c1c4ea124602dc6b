#pragma once
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace wm {

// The separators, date and time formats and month and day names of one locale.
// Date and time formats use Qt's format letters (d, M, yyyy, h, mm, ss, zzz, AP).
struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("M/d/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    QString ShortTimeFormat = QStringLiteral("h:mm AP");
    QString LongTimeFormat = QStringLiteral("h:mm:ss AP");
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    QStringList ShortDayNames;  // Monday first, as QLocale numbers the days
    QStringList LongDayNames;
    QLocale Locale = QLocale::c();

    static TFormatSettings FromLocale(const QLocale &locale);
};

// The user's locale as found at start-up: what values shown to the user use.
extern TFormatSettings LocalFormatSettings;
// en-US forced to "." and ",": what every number and date in a file uses.
extern TFormatSettings USFormatSettings;

// Builds both records; the application main and the test main call this before
// anything else, so no code depends on static initialisation order.
void InitFormatSettings();
// Replaces the user's locale (tests install en_US or de_DE); also makes it Qt's default.
void InstallLocalFormatSettings(const QLocale &locale);

} // namespace wm
