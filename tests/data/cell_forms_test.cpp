// The forms of packed cells: a number text a data file holds comes back from its
// number and form as the cell reading it gives (kind, decimals, number and text),
// and is written again as that cell is.
#include "data/cell_forms.h"
#include "data/data_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace wm {
namespace {

// Kind, decimals, the raw bytes of the number in hex and the text, joined into one string.
// Comparing bytes tells -0 from 0 and lets two NaN cells match, neither of which a comparison of
// doubles would do.
QString describe(const TFloatValue &cell)
{
    QByteArray bits(reinterpret_cast<const char *>(&cell.Value), sizeof cell.Value);
    return QStringLiteral("%1/%2/%3/%4").arg(int(cell.FloatKind)).arg(cell.Decimals).arg(QString::fromLatin1(bits.toHex()), cell.Text);
}

// The cell text reads as, through its form when it has one.
bool packedCell(const QString &text, TFloatValue &cell)
{
    const QByteArray bytes = text.toLatin1();
    double number = 0;
    // Where ReadFixed refuses the text, this code goes unused and the caller's cell stays as it
    // was.
    quint8 code = TCellForms::Imported;
    if (!TCellForms::ReadFixed(bytes.constData(), bytes.size(), number, code))
        return false;
    TCellForms forms;
    // A leading cell of another kind puts the tested one at index 1, so Cell has to find the code
    // by its index.
    forms.Append(TCellForms::Imported);
    forms.Append(code);
    cell = forms.Cell(1, number);
    return true;
}

// USSetValue gives the reference cell. The text must be taken by ReadFixed exactly when fixed is
// true, and the cell rebuilt from number and code must then match the reference in every part. A
// failed assert leaves only this function, and the caller's loop goes on with its next text.
void expectReadsAsTyped(const QString &text, bool fixed)
{
    SCOPED_TRACE(text.toStdString());
    TFloatValue read = EmptyFloatValue();
    read.USSetValue(text);
    TFloatValue packed;
    ASSERT_EQ(packedCell(text, packed), fixed);
    if (!fixed)
        return;
    EXPECT_EQ(describe(packed), describe(read));
    // Written again as the cell is: a fixed count of decimals grouped and with
    // its point, the others in their shortest form.
    const quint8 code = [&] {
        // Read a second time because packedCell hands back the cell and not its code. The result
        // needs no check, since the assert above has shown that the text is read.
        const QByteArray bytes = text.toLatin1();
        double number = 0;
        quint8 c = 0;
        TCellForms::ReadFixed(bytes.constData(), bytes.size(), number, c);
        return c;
    }();
    // Codes without a count of decimals are left out, and so is negative zero, so nothing is
    // pinned here about how its sign is written.
    if (TCellForms::Decimals(code) >= 0 && !(read.Value == 0 && std::signbit(read.Value))) {
        char out[TCellForms::TextRoom];
        // The code is made from the decimals alone, with grouping on, so 1000.1 and 1,000.1 must
        // both come out as the same grouped text.
        const int n = TCellForms::FixedChars(read.Value, TCellForms::FixedCode(TCellForms::Decimals(code), true), out);
        EXPECT_EQ(QString::fromLatin1(out, n), TReadCustom::CellText(read));
    }
}

TEST(CellForms, NumberTextsOfTheFixedFormsReadAsTyped)
{
    // The borders are what matter: 15 digits are taken and 16 refused, leading zeros do not count
    // as digits, and commas must stand at every third place, so 1,234 passes while 1,23 and
    // 12,345,67 do not.
    const struct {
        const char *text;
        bool fixed;
    } cases[] = {
        {"0", true},
        {"-0", true},
        {"-0.0", true},
        {"12", true},
        {"12.5", true},
        {"12.50", true},
        {"5.", true},
        {"0.005", true},
        {"-0.25", true},
        {"1000.1", true},
        {"1,000.1", true},
        {"-1,234,567.125", true},
        {"1,234.", true},
        {"1,234", true},
        {"999999999999999", true},
        {"12345678", true},
        {"-1234567.1234567", true},
        {"0.1234567", true},
        {"1.12345678", true},
        {"12345678.1234567", true},
        {"12345678.12345678", false},  // 16 digits
        {"1234.5x", false},
        {"0.000000000000000000001", true},
        {"9999999999999999", false},     // 16 digits
        {"0.1234567890123456", false},   // 16 digits after the zero
        {"0.00000000000000000000001", false},  // 23 decimals
        {"1E5", false},
        {"1.5E-7", false},
        {"+5", false},
        {"007", false},
        {"0,123", false},
        {"1,23", false},
        {"1,2345", false},
        {"12,345,67", false},
        {"12 ", false},
        {" 12", false},
        {".5", false},
        {"-", false},
        {"", false},
        {"1.2.3", false},
        {"abc", false},
    };
    for (const auto &c : cases)
        expectReadsAsTyped(QString::fromLatin1(c.text), c.fixed);

    // Numbers of every size and count of decimals, plain and grouped.
    for (int decimals = -1; decimals <= 6; ++decimals) {
        // The steps run 0.0001, 0.01337, 0.062469 and so on. Staying below 1e8 keeps even six
        // decimals to 14 digits, inside the 15 that the forms take.
        for (double v = 0.0001; v < 1e8; v = v * 3.7 + 0.013) {
            for (const double signedValue : {v, -v}) {
                // Counts of -1 and 0 both show no decimals. Only 0 gets the point added below,
                // which is what tells "12." from "12".
                const int shown = std::max(decimals, 0);
                QString plain = QString::number(signedValue, 'f', shown);
                if (decimals == 0)
                    plain += QLatin1Char('.');
                TFloatValue grouped = EmptyFloatValue();
                grouped.SetValue(signedValue, fkReal);
                grouped.Decimals = shown;
                expectReadsAsTyped(plain, true);
                expectReadsAsTyped(TReadCustom::CellText(grouped), true);
            }
        }
    }
}

// Two imported cells come before the first cell that needs a code, so the codes have to cover
// cells appended while the list was still plain.
TEST(CellForms, CellsOfAnyFormComeBackInOrder)
{
    TCellForms forms;
    EXPECT_TRUE(forms.Plain());
    forms.Append(TCellForms::Imported);
    forms.Append(TCellForms::Imported);
    EXPECT_TRUE(forms.Plain()) << "imported cells need no codes";
    TFloatValue text = EmptyFloatValue();
    text.USSetValue(QStringLiteral("N/A"));
    // The whole cell is handed over, because its text cannot be got back from a number.
    forms.AppendOdd(text);
    forms.Append(TCellForms::FixedCode(2, true));
    forms.Trim();
    EXPECT_FALSE(forms.Plain());
    ASSERT_EQ(forms.Count(), 4u);

    // Each number stands at the index of its form. The same imported form gives 1.5 for a number
    // and an empty cell for NaN, while 1234.5 under two grouped decimals gives 1,234.50 as its
    // text too.
    const double numbers[] = {1.5, std::nan(""), text.Value, 1234.5};
    QStringList got;
    for (size_t i = 0; i < 4; ++i)
        got << forms.Cell(i, numbers[i]).AsUSText() + QLatin1Char('|') + forms.Cell(i, numbers[i]).Text;
    EXPECT_EQ(got, (QStringList{"1.5|", "|", "N/A|N/A", "1,234.50|1,234.50"}));
    EXPECT_EQ(forms.Cell(1, numbers[1]).FloatKind, fkEmpty);

    // Built by the same appends but not trimmed, so equality has to go by the forms held.
    TCellForms same;
    for (const quint8 code : {TCellForms::Imported, TCellForms::Imported})
        same.Append(code);
    same.AppendOdd(text);
    same.Append(TCellForms::FixedCode(2, true));
    EXPECT_TRUE(same == forms);
    TCellForms other = same;
    other.Append(TCellForms::Imported);
    EXPECT_FALSE(other == forms);
}

} // namespace
} // namespace wm
