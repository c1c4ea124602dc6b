#pragma once
// The entries of the rich-text editing dialog ("Text Editor"), which edits
// formatted text. The dialog itself stands behind a runner; until one is installed
// the entries answer NoDialog and their callers fall back (a grid cell opens its
// in-place editor).
#include "foundation/ui/dialog_runner.h"

#include <QString>

#include <memory>

namespace wm {

// The text a cell's dialog hands back, in the form the dialog keeps it.
struct TRichTextReply {
    enum TForm { rfRtf, rfFormatted };
    TForm Form = rfRtf;
    QString Text;
};

class IRichTextDialogRunner {
public:
    virtual ~IRichTextDialogRunner() = default;
    // False while no dialog stands behind the entries.
    virtual bool HasDialog() const = 0;
    // The dialog on formatted text, its ruler in inches or millimetres; a wrap width
    // of 0 or less wraps at the dialog's width. OK gives true and the edited
    // formatted text in text.
    virtual bool EditFormatted(QString &text, bool inches, int wrapWidth) = 0;
    // The dialog on formatted text laid out for width pixels without word wrap, as
    // a grid cell opens it. OK gives true and the edited text in reply.
    virtual bool EditCell(const QString &text, int width, TRichTextReply &reply) = 0;
    // Rich text back to formatted text.
    virtual QString RtfToFormatted(const QString &rtf) = 0;
};

// No dialog: HasDialog is false and nothing is ever accepted.
class TNoRichTextDialog : public IRichTextDialogRunner {
public:
    bool HasDialog() const override { return false; }
    bool EditFormatted(QString &, bool, int) override { return false; }
    bool EditCell(const QString &, int, TRichTextReply &) override { return false; }
    QString RtfToFormatted(const QString &rtf) override { return rtf; }
};

IRichTextDialogRunner &RichTextDialogRunner();
// Installs a runner and returns the one it replaces; nullptr restores no dialog.
std::shared_ptr<IRichTextDialogRunner> SetRichTextDialogRunner(std::shared_ptr<IRichTextDialogRunner> runner);

// The "Text Editor" dialog on formatted text; on OK text holds the edited text.
TDialogAnswer EditFormattedText(QString &text, bool inches, int wrapWidth);

// The dialog as a grid cell runs it: tags the renderer does not know are escaped
// first, so they show as text; on OK the end of the last paragraph, which the
// dialog always adds, is dropped, rich text is converted back, and text takes the
// result. Cancel and NoDialog leave text as it was.
TDialogAnswer EditFormattedCellText(QString &text, int cellWidth);

// A borehole's comments in the dialog, laid out for the width of the header page's
// comment box. On OK the text comes back as formatted text; a "<br>" the dialog
// closes it with is dropped when it starts within the last five characters.
// Cancel and NoDialog leave text as it was.
TDialogAnswer EditCommentsText(QString &text, int boxWidth);

// The rich text without the control word ending its last paragraph ("\par", with
// its delimiting space); an escaped "\\par" and longer words such as "\pard" are
// text or other controls and stay.
QString DropLastRtfParagraphEnd(const QString &rtf);
// The formatted text without a closing "<br>" (any case, whitespace after it
// included) or, failing that, without a closing line end.
QString DropLastFormattedParagraphEnd(const QString &text);

} // namespace wm
