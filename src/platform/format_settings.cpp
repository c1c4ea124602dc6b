/*
 * Flattens a QLocale into plain separators, formats and names, and holds two global sets of them:
 * the user's, and a US one with fixed number separators. Until InitFormatSettings runs both have
 * the struct's defaults, with empty month and day lists.
 */
#include "platform/format_settings.h"

#include <QRegularExpression>

namespace wm {

TFormatSettings LocalFormatSettings;
TFormatSettings USFormatSettings;

namespace {

// Two-digit years in a locale's short format would lose the century in files and
// reports; widen them to four.
QString widenYear(QString fmt)
{
    // The lookarounds accept exactly two letters: "dd.MM.yy" becomes "dd.MM.yyyy", while "yyyy" is
    // left alone.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    fmt.replace(twoDigitYear, QStringLiteral("yyyy"));
    return fmt;
}

QChar firstSeparator(const QString &fmt, const QString &letters, QChar fallback)
{
    // The first character that is neither letter nor space wins, so "dd.MM.yyyy" gives "." and a
    // format without one gives the fallback.
    for (QChar c : fmt)
        if (!c.isLetter() && !letters.contains(c) && !c.isSpace())
            return c;
    return fallback;
}

} // namespace

TFormatSettings TFormatSettings::FromLocale(const QLocale &locale)
{
    TFormatSettings fs;
    fs.Locale = locale;
    fs.DecimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    fs.ThousandSeparator = locale.groupSeparator().isEmpty() ? QLatin1Char(',') : locale.groupSeparator().at(0);
    fs.ShortDateFormat = widenYear(locale.dateFormat(QLocale::ShortFormat));
    fs.LongDateFormat = locale.dateFormat(QLocale::LongFormat);
    fs.ShortTimeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Qt's long time format carries the zone name, which nothing here wants.
    QString longTime = locale.timeFormat(QLocale::LongFormat);
    // Takes the blanks before the zone as well: "h:mm:ss AP t" becomes "h:mm:ss AP". The trim
    // below handles a zone that stood first.
    longTime.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    fs.LongTimeFormat = longTime.trimmed();
    fs.DateSeparator = firstSeparator(fs.ShortDateFormat, QString(), QLatin1Char('/'));
    fs.TimeSeparator = firstSeparator(fs.LongTimeFormat, QString(), QLatin1Char(':'));
    // QLocale counts from 1 but the lists from 0, so January is at index 0 and December at 11.
    for (int m = 1; m <= 12; ++m) {
        fs.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        fs.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 1; d <= 7; ++d) {
        fs.ShortDayNames << locale.dayName(d, QLocale::ShortFormat);
        fs.LongDayNames << locale.dayName(d, QLocale::LongFormat);
    }
    return fs;
}

void InitFormatSettings()
{
    LocalFormatSettings = TFormatSettings::FromLocale(QLocale::system());
    USFormatSettings = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    USFormatSettings.DecimalSeparator = QLatin1Char('.');
    USFormatSettings.ThousandSeparator = QLatin1Char(',');
}

void InstallLocalFormatSettings(const QLocale &locale)
{
    // Affects QLocale objects default-constructed from now on; USFormatSettings is left as it is.
    QLocale::setDefault(locale);
    LocalFormatSettings = TFormatSettings::FromLocale(locale);
}

} // namespace wm
