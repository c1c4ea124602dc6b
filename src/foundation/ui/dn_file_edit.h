#pragma once
// The file-name box of the export and import dialogs: an edit with a browse button
// at its right. A file inside the initial folder shows by its name alone, any other
// with its full path; a typed name is completed with the initial folder and the
// default extension. The dialog goes through Messages().ShowFileDialog, so a test
// answers it.
#include "foundation/message_service.h"

#include <QString>
#include <QWidget>

#include <functional>

class QFont;
class QLineEdit;
class QToolButton;

namespace wm {

enum class TDlgStyle { dsOpen, dsSave };

// Flags of the file dialog behind the box.
enum TFileEditOption : unsigned {
    ofHideReadOnly = 1u << 0,
    ofEnableSizing = 1u << 1,
    ofFileMustExist = 1u << 2,
    ofOverwritePrompt = 1u << 3,
};
using TFileEditOptions = unsigned;

// The folder part of a path up to and including its last separator ("/" or "\"),
// empty when there is none.
QString FileFolderPart(const QString &path);
// path with defaultExt when its name part has no extension. A default extension
// without its dot gets one, so "Las" makes log1.Las rather than log1Las.
QString WithDefaultExtension(const QString &path, const QString &defaultExt);

class TDNFileEdit : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TDNFileEdit *Sender)>;
    // Called with the dialog about to run; the handler may change it.
    using TBeforeFileDialogEvent = std::function<void(TDNFileEdit *Sender, TFileDialogRequest &Dialog)>;

    explicit TDNFileEdit(QWidget *owner = nullptr);

    bool AllowTyping() const { return fAllowTyping; }
    // A box that does not allow typing leaves only the button.
    void SetAllowTyping(bool value);

    QString DefaultExt() const { return fDlg.DefaultExt; }
    void SetDefaultExt(const QString &value) { fDlg.DefaultExt = value; }
    // In Qt's form: "LAS Files (*.las);;All Files (*)".
    QString Filter() const { return fDlg.Filter; }
    void SetFilter(const QString &value) { fDlg.Filter = value; }
    int FilterIndex() const { return fDlg.FilterIndex; }
    void SetFilterIndex(int value) { fDlg.FilterIndex = value; }
    // The dialog's start folder with a trailing "/", empty when none is set.
    QString InitialDir() const;
    void SetInitialDir(const QString &value) { fDlg.InitialFolder = value; }
    TFileEditOptions Options() const { return fOptions; }
    void SetOptions(TFileEditOptions value) { fOptions = value; }
    QString Title() const { return fDlg.Title; }
    void SetTitle(const QString &value) { fDlg.Title = value; }
    QString DialogTitle() const { return Title(); }
    void SetDialogTitle(const QString &value) { SetTitle(value); }

    TDlgStyle DlgStyle() const { return fDialogType; }
    // A change of style starts a new dialog of that kind: "Save File" asking before
    // an overwrite, or "Open File" insisting that the file exists.
    void SetDlgStyle(TDlgStyle value);

    // The typed or chosen file with the initial folder and default extension added
    // where missing; empty for an empty box.
    QString Filename() const;
    // Shows a file inside the initial folder (or without a folder) by its name
    // alone, any other with its full path.
    void SetFilename(const QString &value);
    QString Text() const { return Filename(); }
    void SetText(const QString &value) { SetFilename(value); }

    QFont EditFont() const;
    void SetEditFont(const QFont &font);

    bool RightAlignForFullFilePath() const { return fRightAlign; }
    void SetRightAlignForFullFilePath(bool value) { fRightAlign = value; }

    // The glyph the button shows: "FILEOPEN" or "FILESAVE".
    QString ButtonGlyph() const { return fGlyph; }

    // The button's click: the file dialog, the chosen file into the box, then
    // OnDialogExecute.
    void Browse();
    // The typed name as the user leaves it: a wizard's Next or Finish, a
    // dialog's OK, confirm the name before going on.
    void Confirm();
    // The box shows a name not yet told through OnChange, or one whose read
    // did not go through.
    bool NamePending() const { return fUnread || Filename() != fToldName; }
    // The handler's read of the name told was cancelled or failed: the name
    // stays in the box, and Return, Next or OK read it again. Leaving the box
    // does not, so a click on the dialog's Cancel never starts the read anew.
    void Unread() { fUnread = !Filename().isEmpty(); }

    // The box names another file: a typed name the user confirms (Return,
    // leaving the box for another control, Confirm), a file chosen with the
    // button, or a name the program sets. Never while the user types: the text
    // typed so far, completed with the default extension, may name a file the
    // user is typing past (run1.las on the way to run12.las). Told once a name
    // (Return and the button tell the same name again); at once, or, for a
    // change made in a running job's event run, once the last job has ended
    // (platform/job_gate.h).
    TNotifyEvent OnChange;
    // The text changed, key by key: for what only shows the text (a tooltip, a
    // button's state), never for reading the file.
    TNotifyEvent OnTextChanged;
    TNotifyEvent OnDialogExecute;
    TBeforeFileDialogEvent OnBeforeDialog;

    QLineEdit *Edit = nullptr;
    QToolButton *Button = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setGlyph(const QString &name);
    // Tells OnChange the name the box shows unless it was told last; again is
    // the user asking once more (Return, the button).
    void named(bool again);
    // The box loses the focus: a typed name without any dot gets the default extension.
    void editExit();

    TFileDialogRequest fDlg;
    TFileEditOptions fOptions = ofHideReadOnly | ofEnableSizing;
    TDlgStyle fDialogType = TDlgStyle::dsOpen;
    bool fRightAlign = true;
    bool fAllowTyping = true;
    QString fGlyph;
    // The name OnChange was told last.
    QString fToldName;
    // A name held until the job ends is told even when told before.
    bool fTellAgain = false;
    // The read of the name told was cancelled or failed.
    bool fUnread = false;
    // Key of the held change: names confirmed while a job runs take one turn.
    const char fChangeKey = 0;
};

} // namespace wm
