#pragma once
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/logger_inf.h"
#include "foundation/message_service.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace wm {

class TLogFile;
class TZaruro;

// How a message window in batch mode treats an error: log it only, or show it.
enum TBatchType { btLogError, btShowError };

// The one icon a window shows.
enum class TZaruroIcon { None, Error, Information, Warning, Check };

// Raised by TestAborted once the user has cancelled.
class EZaruroAbort : public Exception {
public:
    using Exception::Exception;
};

// "Operation aborted": what a job the user cancelled says.
QString OperationAbortedText();

// What shows a TZaruro on screen. The window model calls Sync after every change;
// the view reads the model's state (caption, icon, buttons, gauge, memo lines,
// visibility) and reports the user's Cancel and close box back to it.
class IZaruroView {
public:
    virtual ~IZaruroView() = default;
    virtual void Sync() = 0;
};

using TZaruroViewFactory = std::function<std::unique_ptr<IZaruroView>(TZaruro &)>;
// The user interface registers the status window's view here at start-up; a status
// window created afterwards gets one. Returns the factory it replaces; without one
// (batch runs, tests) the window only keeps its state.
TZaruroViewFactory SetZaruroViewFactory(TZaruroViewFactory factory);

// The program's status window and, at the same time, the model of its modal
// message windows: progress lines in a memo, a percentage gauge, the Aborted flag
// set by Cancel, and everything it shows written to the run's log.
// User-interface thread only.
class TZaruro final : public ILogger {
public:
    // A window with its own log writer at logPath; icons and the Continue, Halt,
    // Yes and No buttons hidden.
    TZaruro(const QString &errorPath, const QString &logPath);
    ~TZaruro() override;
    TZaruro(const TZaruro &) = delete;
    TZaruro &operator=(const TZaruro &) = delete;

    // A message window sharing the status window's error table and log, with its
    // batch settings. Throws Exception when there is no status window yet.
    static std::unique_ptr<TZaruro> CreateModal();

    // Gauge at 0, memo emptied.
    void Clear();
    void Adjust(TMsgDlgType message_type, bool show_cancel_button, bool show_gauge, bool show_continue_button,
                bool show_yes_no_buttons, bool show_halt_button);
    // Prepares the window for one message (without showing it): icon, caption,
    // buttons and memo, with the description of a numbered message from the error
    // table; an error is logged.
    void Notify(TMsgDlgType message_type, const QString &special_message, int message_number);
    // "WARNING: ", "ERROR: " or "INFO: " + text + " (number)" for numbers above 0.
    void Log_Message(TMsgDlgType message_type, const QString &special_message, int message_number);
    void Log_Message(const QString &value);

    // ILogger. Asked by a job the user waits for, the status window's Aborted
    // first lets pending events run when they are due (LetStatusEventsRun), so a
    // reader that only polls the flag hears Cancel.
    bool GetAborted() override;
    int GetProgress() override { return fProgress; }
    bool GetGaugeVisible() override { return fGaugeVisible; }
    void SetProgress(int value) override;
    void SetGaugeVisible(bool value) override;
    void SetAborted(bool value) override { fAborted.store(value); }
    // Aborted as a flag the workers of an output may read on their threads.
    const std::atomic<bool> &AbortedFlag() const { return fAborted; }
    using ILogger::Add;
    // A warning when the text holds "Warning", else an error when it holds
    // "ERROR" (letter case ignored), else information; the window is prepared but
    // not shown, and the text logged.
    void Add(const QString &value) override;
    void Overall_Percent(const QString &caption, double n, double total) override;
    // Shows window and gauge; with total not 0, the gauge at n of total per cent
    // (rounded, halves to even, held within 0 to 100) and the caption
    // "Processing N%", which from then on follows the gauge.
    void Percent(double n, double total) override;
    void Hide_Gauges() override { Hides(); }
    // Clears, closes, and resets Aborted (at the end of the last job, when one
    // runs) and Suppress.
    void Hides() override;

    // Throws EZaruroAbort "Operation aborted" once Aborted is set.
    void TestAborted() const;
    // The user's Cancel: Aborted, then the window closes; while a job runs the
    // window stays, modal, until the job's end (the job stops at its next
    // point that can), and its Cancel is spent.
    void CancelButtonClick();
    // The steps from now on run to their end (true, nested calls count) or may
    // stop again (false): meanwhile the window's Cancel cannot be pressed, and
    // a Cancel given otherwise (the close box) waits for the next point that
    // can stop, or is said at the job's end.
    void HoldCancel(bool hold);
    // Whether the window's Cancel can be pressed now.
    bool CancelEnabled() const { return fOperations == 0 || (fCancelHeld == 0 && !fAborted); }
    // Shows the (modeless) window.
    void Show();
    // The user's close box and every other close: memo and gauge cleared, the
    // caption back to "Please stand by ...", the window back to its progress form
    // (no icon; Cancel and the gauge, no other button), the hourglass gone, the
    // window hidden (not freed).
    void Close();

    // A job the user waits for runs (see TStatusOperation); nested jobs count.
    bool InOperation() const { return fOperations > 0; }
    // The first job begun on a hidden window starts it in its progress form,
    // with no Cancel pending: a Cancel belongs to the job it was pressed in.
    void BeginOperation();
    // The last job ending hides the window (Hides). True when it ended with a
    // Cancel that no poll of the job heard (GetAborted, TestAborted), which
    // Hides has cleared.
    bool EndOperation();
    // Steps aside for a box a job shows: the window is hidden, its Cancel kept,
    // until the job reports again.
    void StepAside();
    // Adds one memo line; line breaks in it start further lines.
    void AddMemoLine(const QString &line);

    // State for the view and the message service. A percentage in the caption is
    // always the gauge's own, so title and bar never disagree.
    QString Caption() const;
    const QStringList &MemoLines() const { return fMemo; }
    QString MemoText() const { return fMemo.join(QLatin1Char('\n')); }
    // Rises whenever the memo was emptied, so a view knows to rebuild rather than append.
    int MemoGeneration() const { return fMemoGeneration; }
    TZaruroIcon VisibleIcon() const { return fIcon; }
    bool CancelVisible() const { return fCancelVisible; }
    bool ContinueVisible() const { return fContinueVisible; }
    bool HaltVisible() const { return fHaltVisible; }
    bool YesNoVisible() const { return fYesNoVisible; }
    bool Visible() const { return fVisible; }
    // The window's message in the form the message service shows.
    TStatusWindowMessage AsMessage(TMsgDlgType kind, int number) const;

    IZaruroView *View() const { return fView.get(); }
    void SetView(std::unique_ptr<IZaruroView> view);

    QString Error_File_Path;
    std::unique_ptr<TLogFile> Log_File;
    bool batch_mode = false;
    TBatchType batch_type = btLogError;
    int batch_errors = 0;
    // While set, StatusMessage does nothing.
    bool Suppress = false;

private:
    void Sync();
    // No icon; Cancel and the gauge shown, Continue, Halt, Yes and No hidden.
    void ResetToProgressForm();
    void ClearMemo();
    bool MemoBlank() const;
    void LookUpMessage(const QString &special_message, int message_number);

    std::atomic<bool> fAborted = false;
    QString fCaption;
    bool fCaptionShowsProgress = false;
    int fOperations = 0;
    int fCancelHeld = 0;
    // The job's polls have heard its Cancel (outside a held step).
    mutable bool fCancelHeard = false;
    QStringList fMemo;
    int fMemoGeneration = 0;
    TZaruroIcon fIcon = TZaruroIcon::None;
    bool fCancelVisible = true;
    bool fContinueVisible = false;
    bool fHaltVisible = false;
    bool fYesNoVisible = false;
    bool fGaugeVisible = true;
    int fProgress = 0;
    bool fVisible = false;
    std::unique_ptr<IZaruroView> fView;
};

// The program's one status window (created hidden, with the run's log at logPath
// and the error table at errorPath); the message routines act on it. Creating it
// again replaces the earlier one.
TZaruro *CreateStatusWindow(const QString &errorPath, const QString &logPath);
TZaruro *StatusWindow();
// Frees the status window (its log receives "INFO: shutting down") and clears
// Logger when it referred to it.
void FreeStatusWindow();

// While a job the user waits for runs (TStatusOperation), lets pending events
// run, so its windows repaint and the status window's Cancel is heard, once a
// tenth of a second has passed since they last ran: a job reports far more often
// than a window needs, and a report then costs a clock read. While the window is
// hidden (a box stands in its place) and outside such a job it does nothing, so
// no other command can start in the middle of a step.
void LetStatusEventsRun();

// The status window as the feedback of a long job: Progress moves its gauge (and
// shows it), Step is a StatusMessage, Cancelled is its Aborted flag (set by
// Cancel, and by Cancel or Halt in an error window). Progress and Cancelled first
// let pending events run when they are due (LetStatusEventsRun). The window is
// looked up at every call; without one nothing is shown and nothing cancels.
IJobFeedback &StatusWindowFeedback();

// One job the user waits for in the status window: an import, an open or save,
// a compile, an export, a print, a batch. While it lives the window is modal to
// the program, so the user can watch, move it and press Cancel but start
// nothing else (no command can close what the job works on), and the job's
// reports let the event loop run (LetStatusEventsRun), so the windows repaint
// and Cancel is heard. Its end hides the window, also when the job raised.
// Without a status window it does nothing.
// While it lives, what else may run is decided by platform/job_gate.h: a
// request of another source (a later start's file, a download, a timer) waits
// for the end of the last job. A job starts with no Cancel pending; a Cancel
// it did not take is said at its end ("The Cancel came too late ...") and
// cleared, never left for the next job.
class TStatusOperation {
public:
    TStatusOperation();
    ~TStatusOperation();
    TStatusOperation(const TStatusOperation &) = delete;
    TStatusOperation &operator=(const TStatusOperation &) = delete;

private:
    TZaruro *fWindow;
    int fUncaught;
};

// What a job says of a Cancel pressed after its last point that could stop.
QString CancelTooLateText();

// Hides the status window when it goes out of scope, also when the step raised,
// unless a job the user waits for still runs (TStatusOperation), whose end hides
// it then. For a step that shows its progress without being such a job: the
// window never stays behind at "100%" once nothing runs.
class THideStatusWhenIdle {
public:
    THideStatusWhenIdle() = default;
    ~THideStatusWhenIdle();
    THideStatusWhenIdle(const THideStatusWhenIdle &) = delete;
    THideStatusWhenIdle &operator=(const THideStatusWhenIdle &) = delete;
};

// Ends the program at once after the user chose Halt and then Abort. The default
// flushes the standard streams and exits with kHaltExitCode without closing any
// window; tests replace it.
constexpr int kHaltExitCode = 3;
using TTerminateHook = std::function<void(int exitCode)>;
TTerminateHook SetTerminateHook(TTerminateHook hook);

// The message routines. Every one of them throws Exception ("The Zaruro non-modal
// dialog must be created before calling any modal dialogs.") before the status
// window exists. A message number of 0 means no number; any other is looked up in
// the error table. The Fmt forms format with FormatLocal (logger_inf.h).

// Unless Suppress is set: hourglass, window shown, text added to the memo, pending
// events processed (so Cancel can be clicked; at most every tenth of a second, as
// LetStatusEventsRun, but also outside a TStatusOperation), text logged.
void StatusMessage(const QString &text);
void LogMessage(const QString &text);
// Percent on the status window; then pending events run when they are due
// (LetStatusEventsRun).
void StatusPercent(double done, double total);
// One modal message window; its modal result (0 for a message only logged in
// batch mode).
int ShowMessageWindow(TMsgDlgType kind, const QString &text, int number);
// An error window: Cancel sets the status window's Aborted; Halt asks whether to
// terminate the program.
void ShowErrorMessage(const QString &text, int number);
void ShowErrorNumber(int number);
int ShowWarningMessage(const QString &text, int number);
int ShowInfoMessage(const QString &text, int number);
// True when the answer is Yes.
bool ConfirmMessage(const QString &text, int number);

// Hides the status window, if there is one, before a box says how a job ended:
// no progress stands behind it.
void HideStatusWindow();
// Every box and dialog of the message service calls this first: a box a job
// shows comes without the modal status window behind it (StepAside).
void StatusWindowStepsAside();

// Tells the user that a job stopped at their Cancel, and what of it was kept, in
// one information message: the status window is hidden first (no progress stands
// behind the message, and Aborted is reset for what comes next).
void ShowCancelledMessage(const QString &text);

template <typename... A>
void StatusMessageFmt(const QString &format, const A &...args)
{
    StatusMessage(FormatLocal(format, {TFmtArg(args)...}));
}

template <typename... A>
void LogMessageFmt(const QString &format, const A &...args)
{
    LogMessage(FormatLocal(format, {TFmtArg(args)...}));
}

template <typename... A>
void ShowErrorMessageFmt(const QString &format, const A &...args)
{
    ShowErrorMessage(FormatLocal(format, {TFmtArg(args)...}), 0);
}

} // namespace wm
