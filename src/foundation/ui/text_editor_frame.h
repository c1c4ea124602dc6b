#pragma once
// The plain-text viewer and editor of reports, lists and text files: a menu bar,
// a tool bar and a memo, with find and replace, fonts, word wrap, printing,
// saving, mailing and the save-changes question on close. Whole-text work (the
// bracket layout, find, wrap, font size) runs on the memo's document, so a text of
// a hundred thousand lines stays quick.
#include "foundation/edit_text.h"
#include "foundation/ui/frame_events.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QDialog;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace wm {

enum class TFileEditMode { femList, femFile, femPlaylist };

class TTextEditorFrame : public QWidget, public IFrameEvents {
    Q_OBJECT
public:
    explicit TTextEditorFrame(QWidget *owner = nullptr);

    QString Filename() const { return fFilename; }
    // Calls OnFilenameChange with the new name.
    void SetFilename(const QString &value);
    TFileEditMode Mode() const { return fEditMode; }
    void SetMode(TFileEditMode value) { fEditMode = value; }
    std::function<void(const QString &)> OnFilenameChange;

    bool Modified = false;
    QString InitialDir;       // the save dialog's start folder
    QString ReportName;       // the name in the save question and the mail subject
    QString ReportDescriptor = QStringLiteral("report");
    TSaveOpts SaveOpts = soShowReminders;

    // Loads a text file (by its byte-order mark, else UTF-8 or Windows-1252) as a
    // file of its own; false, with the reason shown, when it cannot be read.
    bool Load(const QString &fileName);
    // Appends a line and puts the caret after it, nothing selected.
    void Add(const QString &line);
    void Clear();
    void SetLines(const QStringList &lines);
    void SetText(const QString &text);
    QStringList Lines() const;
    // Exit becomes "&Close" and saving goes away.
    void SetCloseBtn();

    // The owner's close question: a changed text asks whether to save it.
    void FormCloseQuery(bool &canClose);

    void Save_Action_Execute();
    void Print_Action_Execute();
    void Mail_Action_Execute();
    void Find_Next();
    // Ctrl+J: the memo's text laid out by IndentBrackets.
    void IndentText();
    void Larger();
    void Smaller();
    void ToggleWordWrap();

    // IFrameEvents
    void FrmClose() override {}
    void FrmCloseQuery(bool &canClose, TSaveOpts &opts) override;
    void FrmActivate() override;
    void FrmResized() override {}
    void FrmEdit(TEditCommand command) override;
    void FrmKeyPress(QObject *, QChar &) override {}
    void FrmKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    void FrmKeyUp(QObject *, int &, Qt::KeyboardModifiers) override {}

    // Finds text from the caret onwards; false (with a message) when it is not there.
    bool FindText(const QString &text, bool matchCase, bool wholeWord);
    // Replaces the found selection, then finds the next; with all, every match
    // in one undo step. Returns how many were replaced.
    int ReplaceText(const QString &text, const QString &with, bool matchCase, bool wholeWord, bool all);

    QToolBar *MenuBar = nullptr;
    QToolBar *ButtonToolBar = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QAction *Save_Action_ = nullptr, *Print_Action_ = nullptr, *Mail_Action_ = nullptr, *Exit_Action_ = nullptr,
            *Open_Action_ = nullptr, *Copy_Action_ = nullptr, *Copy_All_Action_ = nullptr,
            *Edit_Action_ = nullptr, *Edit_Cut1 = nullptr, *Edit_Paste1 = nullptr,
            *SearchFind_Action_ = nullptr, *SearchFindNext1 = nullptr, *SearchReplace1 = nullptr,
            *Font_Action_ = nullptr, *Larger_Action_ = nullptr, *Smaller_Action_ = nullptr,
            *Word_Wrap_ = nullptr;
    QToolButton *btnClose = nullptr;
    // The find and replace windows once opened (they stay for the next search).
    QDialog *FindDialog = nullptr;
    QDialog *ReplaceDialog = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const char *name, const QString &caption, const QString &hint, const QKeySequence &key);
    void buildMenus();
    void buildToolBar();
    // The find or replace window, made at its first use and brought forward.
    void showSearch(QDialog *&dialog, bool replace);
    void openFind();
    void openReplace();
    void openFile();
    void copyAll();
    void chooseFont();
    void setFontSize(int points);

    QString fFilename = QStringLiteral("Report.txt");
    TFileEditMode fEditMode = TFileEditMode::femList;
    QString fLastFind;
    bool fLastMatchCase = false;
    bool fLastWholeWord = false;
};

} // namespace wm
