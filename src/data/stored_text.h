#pragma once
// Texts of a data file that cannot stand in it as they are: a line break or a tab
// inside one cell of a row line, and characters XML 1.0 cannot hold at all. Such a
// text is written with escapes, and the element holding it (a "rowData" block or a
// field's element) carries the attribute "escaped"; text without that mark is read
// as files have always held it.
#include <QString>

namespace wm {

// The attribute that marks escaped text.
inline constexpr const char *EscapedAttribute = "escaped";

// "\" as "\\", tab as "\t", CR as "\r", LF as "\n", and every other character XML
// cannot hold (control characters, U+FFFE, U+FFFF, a lone surrogate) as "\u" and
// four hex digits of its UTF-16 unit.
QString EscapeStoredText(const QString &text);
// The text EscapeStoredText was given; a "\" that starts no escape stands as it is.
QString UnescapeStoredText(const QString &text);

// Whether the text holds a character XML 1.0 cannot hold.
bool HoldsNonXmlChars(const QString &text);

} // namespace wm
