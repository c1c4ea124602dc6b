#pragma once
// The window of the text report viewer and the routines that open it for a text
// file, a list of lines or a text. Each opens a new modeless window that frees
// itself when closed.
#include "foundation/ui/text_editor_frame.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
class QStatusBar;
class QWidget;

namespace wm {

class TEditTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit TEditTextDialog(QWidget *owner = nullptr);

    // A non-empty title becomes the caption; an empty one changes nothing.
    void SetTitle(const QString &title);
    // OK and Cancel in place of the status bar and the frame's Close button.
    void SetButtonPanel();

    TTextEditorFrame *Editor = nullptr;
    QWidget *btnPanel = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    // Escape closes the window through the close question, as the close box does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// A text file in a window that stays on top of the main window; the caption
// follows the file's name. The window stays open (empty) when the file cannot be read.
TEditTextDialog *ShowTextFile(const QString &fileName);
// Lines in a window that stays on top of the main window; a list titled
// "Untitled" counts as changed, so closing it asks whether to save it.
TEditTextDialog *ShowTextList(const QStringList &lines, const QString &title);
// A text in a window of its own.
void ShowTextReport(const QString &text, const QString &title);

} // namespace wm
