/*
 * Builds typed cells and converts between date-times and day serials, and between row and column
 * numbers and references such as "C3". Each named constructor sets the kind and one of number_ and
 * text_, leaving the other at its default so that operator== can compare all three. DateTime and
 * AsDateTime pass through the two serial functions, so the serial is the one stored form of a
 * date.
 */
#include "platform/xlsx_cell.h"

#include <cmath>

namespace wm {

namespace {

// Day 2 is thus 1 January 1900 and day 61 is 1 March 1900.
const QDate kSerialZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

} // namespace

TXlsxCell TXlsxCell::Number(double value)
{
    TXlsxCell cell;
    cell.kind_ = TXlsxCellKind::Number;
    cell.number_ = value;
    return cell;
}

TXlsxCell TXlsxCell::Text(const QString &value)
{
    TXlsxCell cell;
    cell.kind_ = TXlsxCellKind::Text;
    cell.text_ = value;
    return cell;
}

TXlsxCell TXlsxCell::Boolean(bool value)
{
    TXlsxCell cell;
    cell.kind_ = TXlsxCellKind::Boolean;
    cell.number_ = value ? 1 : 0;
    return cell;
}

TXlsxCell TXlsxCell::DaySerial(double serial)
{
    TXlsxCell cell;
    cell.kind_ = TXlsxCellKind::DateTime;
    cell.number_ = serial;
    return cell;
}

TXlsxCell TXlsxCell::DateTime(const QDateTime &value) { return DaySerial(XlsxDateTimeToSerial(value)); }

TXlsxCell TXlsxCell::Error(const QString &text)
{
    TXlsxCell cell;
    cell.kind_ = TXlsxCellKind::Error;
    cell.text_ = text;
    return cell;
}

QDateTime TXlsxCell::AsDateTime() const
{
    return kind_ == TXlsxCellKind::DateTime ? XlsxSerialToDateTime(number_) : QDateTime();
}

double XlsxDateTimeToSerial(const QDateTime &value)
{
    const qint64 days = kSerialZero.daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    return double(days) + fraction;
}

QDateTime XlsxSerialToDateTime(double serial)
{
    // Serials beyond year 9999 either way make no date.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return QDateTime();
    const qint64 ms = qint64(std::llround(serial * double(kMsPerDay)));
    qint64 days = ms / kMsPerDay;
    qint64 rest = ms % kMsPerDay;
    // Division rounds toward zero, so times before day 0 need a borrow: -0.25 gives rest
    // -21600000, which becomes 64800000 on day -1, 18:00 on 29 December 1899.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    return QDateTime(kSerialZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

QString XlsxColumnName(int column)
{
    QString name;
    while (column > 0) {
        // The letters count from 1 with no zero, hence the - 1: 28 gives "B", then 1 gives "A", so
        // "AB".
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

QString XlsxCellName(int row, int column) { return XlsxColumnName(column) + QString::number(row); }

bool XlsxParseCellName(QByteArrayView text, int &row, int &column)
{
    qsizetype i = 0;
    qint64 col = 0;
    while (i < text.size() && i < 4) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z')
            col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            col = col * 26 + (c - 'a' + 1);
        else
            break;
        ++i;
    }
    if (i == 0 || col > kXlsxMaxColumns)
        return false;
    qint64 r = 0;
    const qsizetype digits = i;
    // A ninth digit stays unread, so the size test below refuses it before r can overflow.
    while (i < text.size() && i - digits < 8) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        r = r * 10 + (c - '0');
        ++i;
    }
    if (i == digits || i != text.size() || r < 1 || r > kXlsxMaxRows)
        return false;
    // Written only on success; a false result leaves the caller's values alone.
    row = int(r);
    column = int(col);
    return true;
}

} // namespace wm
