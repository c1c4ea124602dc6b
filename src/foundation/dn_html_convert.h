#pragma once
// Conversions of formatted text (the HTML subset the text renderer reads) that
// work without parsing it.
#include <QString>
#include <QStringList>

namespace wm {

// Plain text as formatted text: trailing blanks and control characters removed,
// "<", ">" and "&" written as entities, and each "/*" (the old line-break mark of
// imported text) as "<br>". The parser gives every character back.
QString TextToHtml(const QString &text);

// Lines of plain text as formatted text: "<", ">" and "&" written as entities and
// the lines kept apart by "<br>". The renderer takes a line feed for nothing, so
// lines joined by line feeds alone would be shown run together.
QString PlainLinesToHtml(const QStringList &lines);

// The text with every part in angle brackets that is not one of the renderer's
// tags escaped as "&lt;" ... "&gt;", so that text from a data table can be drawn
// as formatted text. A "<" without a later ">" and a lone ">" are escaped too.
// An "&" that begins an entity the parser knows ("&" + one of its names + ";",
// "&#" + digits + ";", "&#x" + hexadecimal digits + ";") is kept, so stored texts
// keep their entities; any other "&" becomes "&amp;", since the parser would take
// it and the text up to a near ";" for an entity and drop both.
// Attributes of known tags are kept; "<br/>" counts as unknown.
// A part runs from a "<" to the next ">"; a "<" inside an escaped part is escaped
// too, so that the result never holds a tag left open.
QString EscapeUnknownTags(const QString &text);

// The formatted text as plain text: every part from a "<" to the next ">" left
// out (a "<" with no ">" after it drops the rest of the text); "&lt", "&gt" and
// "&amp" in any letter case, each with or without its ";", decoded in one pass, so
// that "&amp;lt;" gives "&lt;"; other entities stay as they are. Line breaks are
// tags like any other: they leave nothing. For measuring a text as one line.
QString HtmlToPlainText(const QString &text);

// The text ending with "<br>", so that the renderer measures its last run. A text
// already ending with a break (in any letter case, one trailing character
// allowed) is returned as it is, unless it also holds a lower-case "<br>" and its
// last four characters are not exactly "<br>". A text of four characters or fewer
// always gets one.
QString AppendBreakTag(const QString &text);

} // namespace wm
