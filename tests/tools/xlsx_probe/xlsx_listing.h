/*
 * Turns an opened workbook into text in three steps: XlsxListing takes the sheets in the reader's
 * order, XlsxListingSheet writes the heading line and walks the used cells, and XlsxListingCell
 * renders one value by its kind. Text cells go through XlsxListingText so that line breaks inside
 * them cannot split a cell's line. Nothing is kept between calls.
 */
#pragma once
// What our reader reads from a workbook, in the form the oracle script prints
// for openpyxl: a line per worksheet (name, hidden, used range), then a line per
// cell holding a value, row-major: reference, kind (n s b d e) and value.
#include "platform/xlsx_reader.h"

#include <QString>
#include <QStringList>

#include <charconv>

namespace wm::test {

// The backslash is doubled as well, so a typed backslash and n stays apart from a real line feed.
// Other control characters become two hex digits: U+001F gives \x1f.
inline QString XlsxListingText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

inline QString XlsxListingCell(const TXlsxCell &cell)
{
    switch (cell.Kind()) {
    case TXlsxCellKind::Number: {
        char buffer[32];
        // Without a precision, to_chars gives the shortest text that reads back to the same
        // double, whatever the locale: 0.1 + 0.2 gives 0.30000000000000004. It writes no
        // terminator, hence the length taken from result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, cell.AsNumber());
        return QStringLiteral("n ") + QString::fromLatin1(buffer, result.ptr - buffer);
    }
    case TXlsxCellKind::Text: return QStringLiteral("s ") + XlsxListingText(cell.AsText());
    case TXlsxCellKind::Boolean: return cell.AsBoolean() ? QStringLiteral("b TRUE") : QStringLiteral("b FALSE");
    case TXlsxCellKind::DateTime: {
        // To the second, rounded, as the script prints it.
        const QDateTime when = cell.AsDateTime().addMSecs(500);
        // The format drops milliseconds, so the half second added first makes this rounding:
        // 14:05:29.600 prints as 14:05:30.
        return QStringLiteral("d ") + when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    case TXlsxCellKind::Error: return QStringLiteral("e ") + cell.AsText();
    case TXlsxCellKind::Empty: break;
    }
    return QString();
}

inline QString XlsxListingSheet(const TXlsxSheetInfo &info, const TXlsxSheet &sheet)
{
    const TXlsxRange &range = sheet.UsedRange();
    QStringList lines;
    lines << QStringLiteral("sheet %1%2 %3")
                 .arg(info.Name, info.Hidden ? QStringLiteral(" (hidden)") : QString(),
                      range.IsEmpty() ? QStringLiteral("empty")
                                      : XlsxCellName(range.FirstRow, range.FirstColumn) + QLatin1Char(':')
                                            + XlsxCellName(range.LastRow, range.LastColumn));
    // The rows count from the range's top left corner, so its first row and column are added back:
    // in a range starting at B3, rows[1][2] is D4.
    const QList<TXlsxRow> rows = sheet.UsedRows();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].IsEmpty())
                lines << XlsxCellName(range.FirstRow + r, range.FirstColumn + c) + QLatin1Char(' ')
                             + XlsxListingCell(rows[r][c]);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

inline QString XlsxListing(const TXlsxReader &reader)
{
    QString out;
    for (const TXlsxSheetInfo &info : reader.Sheets())
        out += XlsxListingSheet(info, reader.ReadSheet(info.Position));
    return out;
}

} // namespace wm::test
