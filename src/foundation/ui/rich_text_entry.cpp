#include "foundation/ui/rich_text_entry.h"

#include "foundation/dn_html_convert.h"

namespace wm {

namespace {

using TSlot = TRunnerSlot<IRichTextDialogRunner, TNoRichTextDialog>;

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// True when the backslash at index starts a control word, i.e. it is not itself
// escaped by an odd run of backslashes before it.
bool startsControl(const QString &rtf, qsizetype index)
{
    qsizetype run = 0;
    for (qsizetype i = index - 1; i >= 0 && rtf.at(i) == u'\\'; --i)
        ++run;
    return run % 2 == 0;
}

} // namespace

IRichTextDialogRunner &RichTextDialogRunner() { return TSlot::Get(); }

std::shared_ptr<IRichTextDialogRunner> SetRichTextDialogRunner(std::shared_ptr<IRichTextDialogRunner> runner)
{
    return TSlot::Set(std::move(runner));
}

TDialogAnswer EditFormattedText(QString &text, bool inches, int wrapWidth)
{
    IRichTextDialogRunner &runner = RichTextDialogRunner();
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    return TDialogAnswer::From(runner.EditFormatted(text, inches, wrapWidth));
}

TDialogAnswer EditFormattedCellText(QString &text, int cellWidth)
{
    IRichTextDialogRunner &runner = RichTextDialogRunner();
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    TRichTextReply reply;
    if (!runner.EditCell(EscapeUnknownTags(text), cellWidth, reply))
        return TDialogAnswer::Cancelled;
    if (reply.Form == TRichTextReply::rfRtf)
        text = runner.RtfToFormatted(DropLastRtfParagraphEnd(reply.Text));
    else
        text = DropLastFormattedParagraphEnd(reply.Text);
    return TDialogAnswer::Accepted;
}

TDialogAnswer EditCommentsText(QString &text, int boxWidth)
{
    IRichTextDialogRunner &runner = RichTextDialogRunner();
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    TRichTextReply reply;
    if (!runner.EditCell(text, boxWidth, reply))
        return TDialogAnswer::Cancelled;
    QString result = reply.Form == TRichTextReply::rfRtf ? runner.RtfToFormatted(reply.Text) : reply.Text;
    // The dialog ends the text with a line break of its own; one near the end is
    // that break, not the user's.
    const qsizetype br = result.indexOf(QLatin1String("<br>"), 0, Qt::CaseInsensitive);
    if (br >= 0 && br + 1 > result.size() - 5)
        result.remove(br, 4);
    text = result;
    return TDialogAnswer::Accepted;
}

QString DropLastRtfParagraphEnd(const QString &rtf)
{
    static const QString word = QStringLiteral("\\par");
    for (qsizetype at = rtf.lastIndexOf(word); at >= 0; at = at > 0 ? rtf.lastIndexOf(word, at - 1) : -1) {
        qsizetype end = at + word.size();
        if (end < rtf.size() && isAsciiLetter(rtf.at(end)))
            continue; // "\pard", "\pariff": another control word
        if (!startsControl(rtf, at))
            continue; // "\\par" is text
        // A numeric parameter and the delimiting space belong to the control word.
        if (end < rtf.size() && rtf.at(end) == u'-')
            ++end;
        while (end < rtf.size() && rtf.at(end).isDigit())
            ++end;
        if (end < rtf.size() && rtf.at(end) == u' ')
            ++end;
        return rtf.left(at) + rtf.mid(end);
    }
    return rtf;
}

QString DropLastFormattedParagraphEnd(const QString &text)
{
    static const QString brTag = QStringLiteral("<br>");
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    const qsizetype tagStart = end - brTag.size();
    if (tagStart >= 0 && QStringView(text).sliced(tagStart, brTag.size()).compare(brTag, Qt::CaseInsensitive) == 0)
        return text.left(tagStart);
    if (text.endsWith(QStringLiteral("\r\n")))
        return text.chopped(2);
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        return text.chopped(1);
    return text;
}

} // namespace wm
