#include "dataeditor/cell_text.h"

#include "data/cell_forms.h"
#include "data/data_file.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "platform/format_settings.h"

#include <charconv>
#include <cmath>

namespace wm {

namespace {

bool signChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; }

// The user's separators where a number's text can be mapped to the US notation
// a character at a time: each a single byte that is neither a digit, a sign,
// nor the other separator (a missing thousands separator stays 0).
bool byteSeparators(char16_t &decimal, char16_t &thousands)
{
    const TFormatSettings &fs = LocalFormatSettings;
    decimal = fs.DecimalSeparator.unicode();
    thousands = fs.ThousandSeparator.unicode();
    return decimal != 0 && decimal <= 0xFF && thousands <= 0xFF && decimal != thousands && !signChar(decimal)
           && !signChar(thousands) && decimal != u'e' && decimal != u'E';
}

} // namespace

QString NumberCellText(const TFloatValue &value) { return value.AsText(); }

void NumberCellText(const TFloatValue &value, QString &text) { value.AsText(text); }

TFloatValue CellNumber(const QString &text)
{
    TFloatValue value;
    value.SetValue(text);
    return value;
}

void PackedCellText(const TCellForms *forms, size_t index, double number, QString &text)
{
    const quint8 code = forms ? forms->Code(index) : TCellForms::Imported;
    if (code == TCellForms::Odd) {
        NumberCellText(forms->OddCell(index), text);
        return;
    }
    const int decimals = code == TCellForms::Imported ? -1 : TCellForms::Decimals(code);
    if (decimals < 0) {
        // The shortest form, as an imported cell shows (NaN: the empty cell).
        NumberCellText(TCellForms::ImportedCell(number), text);
        return;
    }
    // A fixed count of decimals: grouped, with the point only where there are
    // decimals. The numbers of such forms were read from texts of that many
    // decimals and 15 digits at most, so their fixed digits are exact; a negative
    // zero and anything else goes to the formatter.
    char16_t decimal = 0;
    char16_t thousands = 0;
    char us[TCellForms::TextRoom];
    const int n = number == 0 && std::signbit(number) ? 0
                                                       : TCellForms::FixedChars(number, TCellForms::FixedCode(decimals, true), us);
    if (n == 0 || !byteSeparators(decimal, thousands)) {
        NumberCellText(forms->Cell(index, number), text);
        return;
    }
    text.resize(n);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    int length = 0;
    for (int i = 0; i < n; ++i) {
        if (us[i] == ',') {
            if (thousands != 0)
                out[length++] = thousands;
        } else if (us[i] == '.') {
            if (decimals > 0)
                out[length++] = decimal;
        } else {
            out[length++] = char16_t(uchar(us[i]));
        }
    }
    text.truncate(length);
}

bool CellTextForm(QLatin1StringView text, double &number, quint8 &code)
{
    char16_t decimal = 0;
    char16_t thousands = 0;
    char us[TCellForms::TextRoom];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof us) || !byteSeparators(decimal, thousands))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = char16_t(uchar(text[i].toLatin1()));
        if (c == decimal)
            us[i] = '.';
        else if (thousands != 0 && c == thousands)
            us[i] = ',';
        else if (c == u'.' || c == u',')
            return false;
        else
            us[i] = char(c);
    }
    // A text a fixed form reads is a plain decimal number, which the user's
    // locale reads first and to the same nearest number, its decimals those
    // after the separator.
    return TCellForms::ReadFixed(us, text.size(), number, code);
}

bool ShortestCellText(QLatin1StringView text, double &number)
{
    const TFormatSettings &fs = LocalFormatSettings;
    const char16_t separator = fs.DecimalSeparator.unicode();
    const auto plainChar = [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-' || c == u'E'; };
    // A thousands separator among the characters of a number is taken out before
    // it is read: such a locale reads its cells the long way.
    if (separator > 0xFF || plainChar(separator)
        || (!fs.ThousandSeparator.isNull()
            && (plainChar(fs.ThousandSeparator.unicode()) || fs.ThousandSeparator.unicode() == separator)))
        return false;
    char ascii[TFloatValue::ShortestRoom];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof ascii))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i].toLatin1();
        if (plainChar(char16_t(uchar(c))))
            ascii[i] = c == 'E' ? 'e' : c;
        else if (char16_t(uchar(c)) == separator)
            ascii[i] = '.';
        else
            return false;
    }
    const char *end = ascii + text.size();
    const auto [stop, error] = std::from_chars(ascii, end, number);
    if (error != std::errc() || stop != end)
        return false;
    // Read by the rules the cell is read by, the text gives the same number, since
    // both are the nearest to its digits.
    char16_t shortest[TFloatValue::ShortestRoom];
    const int length = TFloatValue::ShortestChars(number, shortest);
    return length > 0 && QStringView(shortest, length) == text;
}

bool ReadCellNumber(QStringView text, double &value)
{
    if (TFloatValue::ReadNumber(text, value))
        return true;
    value = MissingValue;
    return false;
}

double CellKey(const QString &text)
{
    double value = MissingValue;
    ReadCellNumber(text, value);
    return value;
}

QString DateCellText(double daySerial) { return DateTimeToStr(DaySerialToDateTime(daySerial), LocalFormatSettings); }

double CellDate(const QString &text)
{
    const QDateTime value = StrToDateTimeDefLocal(text, QDateTime());
    return value.isValid() ? DateTimeToDaySerial(value) : 0;
}

} // namespace wm
