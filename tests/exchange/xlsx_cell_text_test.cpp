// The text of workbook cells in the user's locale.
#include "exchange/workbook/xlsx_cell_text.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// Runs a table of workbook cells through XlsxCellText once per locale and compares each result
// with the text expected for that locale.
TEST(XlsxCellText, NumbersDatesAndValuesInTheLocale)
{
    const QDateTime afternoon(QDate(2026, 12, 13), QTime(14, 5, 30));
    // The number rows expect at most 15 significant digits: 0.1 + 0.2 is 0.30000000000000004 as a
    // double and reads 0.3. Large values get no thousands separator, and a date at midnight shows
    // no time.
    const struct {
        TXlsxCell Cell;
        const char *Us;
        const char *German;
    } cases[] = {
        {TXlsxCell::Number(1234.5), "1234.5", "1234,5"},
        {TXlsxCell::Number(1234567.25), "1234567.25", "1234567,25"},
        {TXlsxCell::Number(0.1 + 0.2), "0.3", "0,3"},
        {TXlsxCell::Number(-3.25), "-3.25", "-3,25"},
        {TXlsxCell::Number(100), "100", "100"},
        {TXlsxCell::Number(-0.0), "0", "0"},
        {TXlsxCell::Number(1e-7), "1E-07", "1E-07"},
        {TXlsxCell::Number(123456789012345678.0), "1.23456789012346E+17", "1,23456789012346E+17"},
        {TXlsxCell::Boolean(true), "True", "True"},
        {TXlsxCell::Boolean(false), "False", "False"},
        {TXlsxCell::DateTime(QDateTime(QDate(2026, 12, 13), QTime(0, 0))), "12/13/2026", "13.12.2026"},
        {TXlsxCell::DateTime(afternoon), "12/13/2026 2:05:30 PM", "13.12.2026 14:05:30"},
        {TXlsxCell::Error(QStringLiteral("#N/A")), "#N/A", "#N/A"},
        {TXlsxCell::Text(QStringLiteral(" 007 ")), " 007 ", " 007 "},
        {TXlsxCell(), "", ""},
    };
    for (const char *locale : {"en_US", "de_DE"}) {
        test::ScopedLocale scoped(QString::fromLatin1(locale));
        // QByteArrayView compares the characters; comparing two const char pointers would compare
        // addresses. Whatever is not en_US takes the German column, so a third locale needs a
        // column of its own.
        const bool us = QByteArrayView(locale) == "en_US";
        for (const auto &c : cases)
            EXPECT_EQ(XlsxCellText(c.Cell, LocalFormatSettings).toStdString(), std::string(us ? c.Us : c.German))
                << locale << " " << (us ? c.Us : c.German);
    }
}

} // namespace
} // namespace wm
