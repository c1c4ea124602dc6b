/*
 * Helpers for text editors: the question about unsaved changes, line breaking of bracketed text,
 * the choice of save filters and the encoding of lines for a file. They do not call one another,
 * and only SaveChangesDlg talks to the user.
 */
#include "foundation/edit_text.h"

#include "foundation/message_service.h"

#include <QFileInfo>

namespace wm {

int SaveChangesDlg(const QString &fileName, const QString &descriptor, int helpContext, TSaveOpts &opts)
{
    // An untitled file is asked about even with reminders off, unless soSkipUntitled is set.
    const bool untitled = QFileInfo(fileName).fileName().contains(QLatin1String("untitled"), Qt::CaseInsensitive) &&
                          !(opts & soSkipUntitled);
    if (!untitled && !(opts & soShowReminders))
        return mrNo;
    QString detail;
    if (!descriptor.isEmpty())
        detail = QStringLiteral(" to the ") + descriptor;
    if (!untitled)
        detail += QStringLiteral("\n\n") + fileName;
    TMessageRequest request;
    request.Type = TMsgDlgType::mtConfirmation;
    request.Title = QStringLiteral("Save warning ...");
    request.Text = QStringLiteral("Do you want to save changes%1?").arg(detail);
    request.Buttons = mbYesNoCancel | ((opts & soShowAllOpt) ? mbNoToAll : 0u);
    request.DefaultResult = mrNo;
    request.HelpContext = helpContext;
    const int answer = Messages().Show(request).ModalResult;
    if (answer == mrNoToAll) {
        // Both flags must change: with reminders off and untitled files skipped, the next call
        // with the same opts returns mrNo without asking.
        opts = (opts & ~TSaveOpts(soShowReminders)) | soSkipUntitled;
        return mrNo;
    }
    return answer;
}

// Breaks lines at commas before letters and after closing brackets, two spaces per level. "[a,b]]"
// becomes "[a,", then "  b]]" and a final line break.
QString IndentBrackets(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    int depth = 0;
    const auto newLine = [&] {
        out += QLatin1Char('\n');
        for (int i = 0; i < depth; ++i)
            out += QStringLiteral("  ");
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Past the end this is a null character, which matches none of the tests below.
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == QLatin1Char(',') && next.isLetter()) {
            ++depth;
            out += c;
            newLine();
        } else if (c == QLatin1Char(']') && next == QLatin1Char(']')) {
            --depth;
            out += QStringLiteral("]]");
            ++i;
            // A comma right after, unless it ends the text, stays on this line.
            if (i + 2 < n && text.at(i + 1) == QLatin1Char(',')) {
                out += QLatin1Char(',');
                ++i;
            }
            newLine();
        } else if (c == QLatin1Char(']') && next == QLatin1Char(',')) {
            // Breaks the line but keeps the depth, so the next item lines up with the current
            // level.
            out += QStringLiteral("],");
            ++i;
            newLine();
        } else {
            out += c;
        }
    }
    return out;
}

TSaveFilter SaveFilterFor(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // The test is for containment, so "notes.txt2" also counts as text and gets the extension
    // "txt".
    if (ext.contains(QLatin1String("txt"), Qt::CaseInsensitive))
        return {QStringLiteral("txt"), QStringLiteral("Text Files (*.txt);;All Files (*)")};
    if (ext.contains(QLatin1String("DnPlaylist"), Qt::CaseInsensitive))
        return {QStringLiteral("DnPlaylist"),
                QStringLiteral("Dunmarch Command Language (*.dcl);;Text Files (*.txt);;All Files (*)")};
    if (suffix.isEmpty())
        return {QString(), QStringLiteral("Text Files (*.txt);;All Files (*)")};
    // For "run.log" this gives "log (*.log)" ahead of the general filters.
    return {suffix, QStringLiteral("%1 (*%2);;Text Files (*.txt);;All Files (*)").arg(suffix, ext)};
}

// The bytes start with the UTF-8 byte order mark and every line, the last included, ends in CR LF.
// An empty list gives the mark alone.
QByteArray TextFileBytes(const QStringList &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace wm
