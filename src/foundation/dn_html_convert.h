#pragma once
// Conversions of formatted text (the HTML subset the text renderer reads) that
// work without parsing it.
#include <QString>

namespace wm {

// The text with every part in angle brackets that is not one of the renderer's
// tags escaped as "&lt;" ... "&gt;", so that text from a data table can be drawn
// as formatted text. A "<" without a later ">" and a lone ">" are escaped too;
// "&" stays as it is. Attributes of known tags are kept; "<br/>" counts as unknown.
// A part runs from a "<" to the next ">"; a "<" inside an escaped part is escaped
// too, so that the result never holds a tag left open.
QString EscapeUnknownTags(const QString &text);

// The formatted text as plain text: every part from a "<" to the next ">" left
// out (a "<" with no ">" after it is text), then "&lt;", "&gt;" and "&amp;"
// decoded in one pass, so that "&amp;lt;" gives "&lt;". Line breaks are tags
// like any other: they leave nothing. For measuring a text as one line.
QString HtmlToPlainText(const QString &text);

// The text ending with "<br>", so that the renderer measures its last run. A text
// already ending with a break (in any letter case, one trailing character
// allowed) is returned as it is, unless it also holds a lower-case "<br>" and its
// last four characters are not exactly "<br>". A text of four characters or fewer
// always gets one.
QString AppendBreakTag(const QString &text);

} // namespace wm
