#pragma once
// Colour helpers shared by the colour button, the free colour chooser and the
// data editor, and the per-user custom-colours file of the colour dialog.
#include "foundation/color_names.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace wm {

// The number of custom colours the colour dialog keeps.
inline constexpr int kCustomColorCount = 16;

// The list a new colour button's dialog starts with: "ColorA=000000" ...
// "ColorP=FFFFFF", the value as six hex digits of 0x00BBGGRR.
QStringList PresetCustomColors();

// LocalAppData + "Dunmarch/CustColor.Txt"; empty when that folder cannot be
// resolved.
QString DefaultCustColorFile();

// The sixteen colours a custom-colour list names ("ColorA" to "ColorP", names in
// any case, the first line of a name counting). A name that is missing or whose
// value is not hexadecimal gives white, so a damaged list still opens the dialog.
QList<TColor> CustomColorValues(const QStringList &lines);
// The sixteen lines of a list of colours (missing entries white), each value's
// low 24 bits as six upper-case hex digits.
QStringList CustomColorLines(const QList<TColor> &colors);

// Reads a custom-colours file into lines (any line ends; a byte-order mark or
// Windows-1252 text is understood). False, with lines as they
// were and errorText saying why, when the file cannot be read.
bool ReadCustomColorsFile(const QString &path, QStringList &lines, QString *errorText = nullptr);
// Writes the lines, each ended by CR LF, through a temporary file renamed over the
// target only on success, creating the folder when needed. False with errorText
// naming the file and the cause; the old file is then untouched.
bool WriteCustomColorsFile(const QString &path, const QStringList &lines, QString *errorText = nullptr);

} // namespace wm
