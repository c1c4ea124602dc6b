#pragma once
#include "foundation/message_service.h"
#include "foundation/zaruro.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace wm {

// The status window on screen and, as a modal copy, every message window: an icon
// column on the left, the memo, and a grey row along the bottom with the gauge and
// the buttons Cancel, Continue, Halt, Yes and No.
class TZaruroForm final : public QDialog {
    Q_OBJECT
public:
    // model: the status window this form shows; nullptr for a message window.
    explicit TZaruroForm(TZaruro *model = nullptr, QWidget *parent = nullptr);

    // Fills a message window with one message.
    void ApplyMessage(const TStatusWindowMessage &message);
    // Shows it modally. Continue 1, Cancel or the close box 2, Halt 3, Yes 6, No 7.
    int ExecModal();
    // Brings the form up to date with its model: caption, icon, buttons, gauge,
    // memo (appending what is new) and visibility.
    void SyncFromModel();
    // The model is going away.
    void Detach() { fModel = nullptr; }

    TZaruroIcon VisibleIcon() const;
    QPlainTextEdit *Memo() const { return fMemo; }
    QProgressBar *Gauge() const { return fGauge; }
    QPushButton *CancelButton() const { return fCancel; }
    QPushButton *ContinueButton() const { return fContinue; }
    QPushButton *HaltButton() const { return fHalt; }
    QPushButton *YesButton() const { return fYes; }
    QPushButton *NoButton() const { return fNo; }

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetIcon(TZaruroIcon icon);
    void SetButtons(bool cancel, bool cont, bool halt, bool yesNo);
    void ScrollMemoToEnd();
    void ButtonClicked(int modalResult);

    TZaruro *fModel = nullptr;
    bool fModal = false;
    // A job has ended; once the window is hidden the window system's focus is
    // given back to Qt where they part.
    bool fJobEnded = false;
    int fShownGeneration = -1;
    qsizetype fShownLines = 0;
    QLabel *fIcons[4] = {};
    QPlainTextEdit *fMemo = nullptr;
    QProgressBar *fGauge = nullptr;
    QPushButton *fCancel = nullptr;
    QPushButton *fContinue = nullptr;
    QPushButton *fHalt = nullptr;
    QPushButton *fYes = nullptr;
    QPushButton *fNo = nullptr;
};

// The view factory that puts the status window on screen.
TZaruroViewFactory StatusWindowViewFactory();
// Installs that factory (called by the application at start-up) and gives an
// already existing status window its form.
void AttachStatusWindowView();
// The status window's form; nullptr without a status window or without a view.
TZaruroForm *StatusWindowForm();

} // namespace wm
