#include "foundation/dn_text.h"

#include "foundation/exceptions.h"

#include "foundation/res_build_date.h"

namespace wm {

// ---- Dates ------------------------------------------------------------------

namespace {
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

int DateToDaySerial(const QDate &date) { return int(kSerialEpoch.daysTo(date)); }

// ---- Resources --------------------------------------------------------------

QString LoadResText(int identifier)
{
    switch (identifier) {
    case 3000:
        return QStringLiteral(WELMORA_BUILD_DAY_SERIAL_TEXT);
    default:
        return QString();
    }
}

} // namespace wm
