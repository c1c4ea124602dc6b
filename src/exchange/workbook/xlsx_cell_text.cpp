/*
 * Turns a cell into text according to its kind, with numbers and dates following the settings the
 * caller passes.
 */
#include "exchange/workbook/xlsx_cell_text.h"

#include "foundation/dn_text.h"

namespace wm {

namespace {

QString generalNumber(double value, const TFormatSettings &settings)
{
    // Negative zero also compares equal to 0, so it never shows a sign.
    if (value == 0)
        return QStringLiteral("0");
    // This format drops trailing zeros: 2.50 reads "2.5", or "2,5" with a decimal comma.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    text.replace(QLatin1Char('.'), settings.DecimalSeparator);
    return text;
}

} // namespace

QString XlsxCellText(const TXlsxCell &cell, const TFormatSettings &settings)
{
    switch (cell.Kind()) {
    case TXlsxCellKind::Number: return generalNumber(cell.AsNumber(), settings);
    case TXlsxCellKind::DateTime: {
        const QDateTime when = cell.AsDateTime();
        // A date cell without a valid date falls back to its raw number.
        return when.isValid() ? DateTimeToStr(when, settings) : generalNumber(cell.AsNumber(), settings);
    }
    case TXlsxCellKind::Boolean: return cell.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TXlsxCellKind::Text:
    case TXlsxCellKind::Error: return cell.AsText();
    case TXlsxCellKind::Empty: break;
    }
    return QString();
}

} // namespace wm
