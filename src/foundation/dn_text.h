#pragma once
#include "platform/format_settings.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

namespace wm {

// ---- Numbers ----------------------------------------------------------------

// Fixed notation with `decimals` digits and thousands separators, trailing zeros
// dropped down to one digit after the separator; scientific ("%.6e") above 18.
QString FloatToStrDecFmt(double value, int decimals, const TFormatSettings &settings);
QString FloatToStrDec(double value, int decimals);
// True when the text is a number once every thousands separator is removed;
// on failure value is MissingValue (foundation/dn_math.h).
bool TryStrToFloatClean(const QString &text, double &value, const TFormatSettings &settings);
double StrToFloatDefFmt(const QString &text, const TFormatSettings &settings, double def);
double StrToFloatDefLocal(const QString &text, double def);
// As TryStrToFloatClean, but value stays untouched on failure, and a number
// outside the float range fails.
bool TryStrToSingleFmt(const QString &text, float &value, const TFormatSettings &settings);
qint32 StrToIntDefClean(const QString &text, qint32 def);
// The number in the settings' notation, as typed: no thousands separators.
bool TryStrToFloatFmt(const QString &text, double &value, const TFormatSettings &settings);
// The same with only the decimal separator given: what reading a long table of
// numbers calls per cell, without making a whole set of format settings each time.
bool TryStrToFloatSep(QStringView text, double &value, QChar decimalSeparator);
// Whole numbers as stored texts have always been read: blanks, a sign, decimal or
// hexadecimal after "$" or "0x" (hexadecimal spans all 32 bits, "$FFFFFFFF" is -1),
// nothing after the digits.
bool TryStrToInt(const QString &text, qint32 &value);
qint32 StrToIntDef(const QString &text, qint32 def);
// TryStrToInt, or EConvertError "'text' is not a valid integer value".
qint32 StrToInt(const QString &text);
bool IsTrueText(const QString &text);
// Degrees, minutes and seconds in any notation to decimal degrees. Throws
// EConvertError on a malformed number component.
double StrToDegrees(const QString &text, const TFormatSettings &settings);

// ---- Dates ------------------------------------------------------------------

QDateTime StrToDateTimeDefLocal(const QString &text, const QDateTime &def);
// Short date and long time of the settings, as the user's locale shows a date-time.
QString DateTimeToStr(const QDateTime &value, const TFormatSettings &settings);
QString DateToStr(const QDate &value, const TFormatSettings &settings);
// Day serials: whole days since 30 December 1899 (fractions are the time of day).
QDate DaySerialToDate(int serial);
int DateToDaySerial(const QDate &date);

// ---- Text -------------------------------------------------------------------

QString ReplaceChar(const QString &text, QChar oldChar, QChar newChar);
QString PadStr(const QString &text, int width, bool left, QChar fill);
QString PadWithDots(const QString &label, int width);
QString ProperCase(const QString &text);
QString TextBetween(const QString &text, const QString &marker, QChar terminator);
// Removes and returns the first field of line.
QString CutField(QString &line, QChar delimiter);
// A field in quotes (at least two characters, the first and last a quote) without
// them, doubled quotes made single, a lone quote inside dropped.
QString UnquotedField(QStringView field);
// The field at 1-based position; position moves past the next delimiter.
QString FieldAt(const QString &text, int &position, QChar delimiter);
QString MakeValidIdent(const QString &text, const QSet<QChar> &extra = {});
QString StripToIdentChars(const QString &text);
QString NextNumberedName(QHash<QString, int> &counts, const QString &name);

// ---- File names (either separator, as paths from Windows come) ----

// Where the file name of a path begins: just after its last slash or backslash,
// 0 when it has neither.
qsizetype FileNameStart(const QString &path);
// The file name without its folder.
QString ExtractFileName(const QString &path);
// The file name without its folder and without everything from its first dot on
// (a name that starts with a dot keeps it).
QString ExtractFileBaseName(const QString &path);

enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0, ssAlt = 1u << 1, ssCtrl = 1u << 2, ssLeft = 1u << 3, ssRight = 1u << 4,
    ssMiddle = 1u << 5, ssDouble = 1u << 6, ssTouch = 1u << 7, ssPen = 1u << 8,
    ssCommand = 1u << 9, ssHorizontal = 1u << 10
};
using TShiftState = unsigned;
QString ShiftStateToStr(TShiftState state);
// Windows virtual-key codes: 48..57 and 96..105.
bool IsDigitKey(int virtualKey);
QString LocalizeLine(const QString &line);
// The program's fixed texts by identifier (3000: the build date as a day serial);
// at most 256 characters; empty when there is none.
QString LoadResText(int identifier);

inline void DebugMsg(const QString &) {}
template <typename... Args> inline void DebugMsgFmt(const QString &, Args &&...) {}

} // namespace wm
