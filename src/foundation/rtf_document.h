#pragma once
// The bridge between the rich-text editor's document and RTF. Qt's text document
// reads and writes neither, so this reads the RTF the formatted-text writer makes
// (font and colour tables, \b \i \ul \strike \sub \super \nosupersub \cf \f \fs
// \par \qc \qr \ql \u and the escapes) into a QTextDocument, and writes a
// document back as RTF in the same subset, which the RTF reader converts into
// formatted text.
#include "foundation/color_names.h"

#include <QString>

class QTextDocument;

namespace wm {

// Replaces the document's content with the RTF. Words outside the subset are
// passed over, groups starting with "\*" and other destinations are skipped, and
// text is never lost to a damaged or cut RTF: what was read stays. The document's
// undo history is cleared and it is marked unmodified.
void RtfToTextDocument(const QString &rtf, QTextDocument &document);

// The document as RTF. Text without a colour or font of its own is written in
// defaultColor and the document's default font, the first entries of the tables;
// each block ends with "\par " but the last, which does so only when
// endLastParagraph is set (as a rich-text control writes it).
QString TextDocumentToRtf(const QTextDocument &document, TColor defaultColor, bool endLastParagraph = false);

} // namespace wm
