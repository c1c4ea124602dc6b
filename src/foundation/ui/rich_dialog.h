#pragma once
// The "Text Editor" dialog: formatted text edited in a rich-text editor with a tool
// bar, menus and a status bar, loaded as RTF and converted back on OK.
#include "foundation/color_names.h"
#include "foundation/ui/rich_text_entry.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QTextCharFormat;
class QVBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;

namespace wm {

class RichEdit;
class TColorMenuEntry;

class TfrmRichDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRichDialog(QWidget *parent = nullptr);

    // Parses the formatted text with word wrap off at width pixels (the dialog's
    // client width when width is not positive) and loads its RTF into the editor.
    // A parse error is raised before anything is loaded.
    void LoadFormattedText(const QString &text, int width);
    // The width the last load parsed at.
    int ParseWidth() const { return fParseWidth; }

    RichEdit *Editor() const { return fEditor; }
    // An action by its caption without "&" and "..." ("Bold", "Find", "Align").
    QAction *Action(const QString &caption) const;
    QToolBar *ToolBar() const { return fToolBar; }
    // The tool bar's colour button, whose drop-down is the colour menu.
    QWidget *ColorButton() const { return fColorButton; }
    QMenu *ColorMenu() const { return fColorMenu; }
    QList<TColorMenuEntry *> ColorEntries() const { return fColorEntries; }
    QComboBox *FontNameBox() const { return fFontName; }
    QComboBox *FontSizeBox() const { return fFontSize; }
    // The status bar's panels: 0 the caret, 1 the modified mark, 2 empty.
    QLabel *StatusPanel(int index) const { return fPanels[index]; }
    QPushButton *OkButton() const { return fOk; }
    QPushButton *CancelButton() const { return fCancel; }

    // The editor's modified flag.
    bool CheckForChanged() const;
    // A colour menu entry by its tag: a colour, 1 "Automatic" (the editor's font
    // colour) or 2 "Custom" (the colour dialog on the selection's colour).
    void ApplyColorEntry(TColor tag);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QAction *addAction(const QString &caption, const QKeySequence &shortcut, std::function<void()> run);
    void buildActions();
    void buildMenus(QWidget *menuBarParent, QVBoxLayout *layout);
    void buildToolBar();
    void buildColorMenu();
    void RichEditSelectionChange();
    void RichEditChange();
    void MeasurementClick(int tag);
    void WordWrapClick();
    void FormatChanged();
    void mergeFormat(const QTextCharFormat &format);
    void toggleScript(bool super);
    TColor selectionColor() const;
    void findOrReplace(bool replace);
    void insertChar();
    void insertDateTime();
    void pasteSpecial();
    void alignParagraphs();
    void chooseFont();

    RichEdit *fEditor;
    QToolBar *fToolBar = nullptr;
    QMenu *fColorMenu = nullptr;
    QWidget *fColorButton = nullptr;
    QList<TColorMenuEntry *> fColorEntries;
    QComboBox *fFontName = nullptr;
    QComboBox *fFontSize = nullptr;
    QLabel *fPanels[3] = {};
    QPushButton *fOk = nullptr;
    QPushButton *fCancel = nullptr;
    QList<QAction *> fActions;
    QAction *fWordWrap = nullptr;
    QList<QAction *> fMeasurements;
    int fParseWidth = 0;
};

// Edits formatted text in the "Text Editor" dialog: the ruler in inches or
// millimetres; width as LoadFormattedText takes it. On OK the editor's RTF is
// converted back, ended with a line break, stored in text, and true returned.
// Cancel, or a conversion that fails (the converter has said why), returns false
// and leaves text as it was. A parse error of the incoming text is raised before
// the dialog shows.
bool RunRichTextDialog(QString &text, bool inches, int width);

// The "Text Editor" behind the rich-text entries (rich_text_entry.h). The
// application installs it in GUI runs (InstallRichTextDialog); batch runs and tests
// keep the entries' answer "no dialog" unless they install a runner of their own.
class TRichTextDialog final : public IRichTextDialogRunner {
public:
    bool HasDialog() const override { return true; }
    bool EditFormatted(QString &text, bool inches, int wrapWidth) override;
    // The dialog at the cell's width, the ruler in inches; OK hands back the
    // editor's RTF. A text whose RTF does not convert back (the converter has said
    // why) counts as cancelled, so the cell keeps its text.
    bool EditCell(const QString &text, int width, TRichTextReply &reply) override;
    QString RtfToFormatted(const QString &rtf) override;
};

void InstallRichTextDialog();

} // namespace wm
