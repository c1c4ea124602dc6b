#pragma once
// RTF, as a rich-text editor saves it, converted into formatted text: a small
// table-driven reader of groups, control words and characters that writes the
// markup's b, i, u, del, sub, sup and span tags, line breaks and a few entities.
// Fonts and colours come from the RTF's own tables; hexadecimal bytes are decoded
// in the code page of their font's character set.
#include <QString>

namespace wm {

class TRtfToHtml {
public:
    TRtfToHtml();
    ~TRtfToHtml();
    TRtfToHtml(const TRtfToHtml &) = delete;
    TRtfToHtml &operator=(const TRtfToHtml &) = delete;

    // Stores the RTF to convert; each Html starts afresh from it.
    void SetRtf(const QString &rtf);
    const QString &Rtf() const { return fRtf; }

    // The formatted text of the stored RTF. Text after the outermost group is
    // ignored; nothing is written before the first of the words "plain", "pard",
    // "sectd", "bin", "*", "'", "ulnone" and "nosupersub". On a failure an error
    // box says "Error parsing RTF: " and the reason, and the result is empty
    // (LastError then holds the reason). "&" is written as "&amp;", so the parser
    // gives every character back. User-interface thread only: the font-name
    // collector is one for the program, emptied at the start of each conversion.
    QString Html();
    // The reason the last conversion failed; empty after one that succeeded.
    const QString &LastError() const { return fLastError; }

private:
    QString fRtf;
    QString fLastError;
};

} // namespace wm
