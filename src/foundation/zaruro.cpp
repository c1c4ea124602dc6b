#include "foundation/zaruro.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_math.h"
#include "foundation/log_file.h"
#include "platform/format_settings.h"
#include "platform/hook_slot.h"
#include "platform/job_gate.h"
#include "platform/large_blocks.h"
#include "platform/text_encoding.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace wm {

ILogger *Logger = nullptr;

namespace {

const QString kUnderscoreLine(76, QLatin1Char('_'));
const QString kNoStatusWindow =
    QStringLiteral("The Zaruro non-modal dialog must be created before calling any modal dialogs.");

std::unique_ptr<TZaruro> &statusWindow()
{
    static std::unique_ptr<TZaruro> window;
    return window;
}

using TViewFactorySlot = THookSlot<TZaruroViewFactory, struct TViewFactoryTag>;

void defaultTerminate(int exitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

TTerminateHook &terminateHook()
{
    static TTerminateHook hook = defaultTerminate;
    return hook;
}

TZaruro &requireStatusWindow()
{
    if (!statusWindow())
        throw Exception(kNoStatusWindow);
    return *statusWindow();
}

// The hourglass is an override cursor of our own; it is only taken back while it
// is still the one on top, so a cursor someone else set later survives.
bool &hourglassSet()
{
    static bool set = false;
    return set;
}

// When pending events last ran for a job.
std::chrono::steady_clock::time_point &lastEventsRun()
{
    static std::chrono::steady_clock::time_point last;
    return last;
}

// True, and the time noted, once a tenth of a second has passed since events
// last ran: often enough for a click to be heard within half a second.
bool eventsDue()
{
    constexpr std::chrono::milliseconds kInterval{100};
    const auto now = std::chrono::steady_clock::now();
    if (now - lastEventsRun() < kInterval)
        return false;
    lastEventsRun() = now;
    return true;
}

// The events a job lets run for its window: nothing but the window's own
// work and painting gets in (platform/job_gate.h holds every other request).
void runStatusEvents()
{
    const TJobEventRun run;
    QCoreApplication::processEvents();
}

bool HaveGuiApplication() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

void SetHourglass()
{
    if (!HaveGuiApplication())
        return;
    if (hourglassSet() && QGuiApplication::overrideCursor()
        && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    hourglassSet() = true;
}

void RestoreCursor()
{
    if (!hourglassSet() || !HaveGuiApplication())
        return;
    hourglassSet() = false;
    if (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

TZaruroViewFactory SetZaruroViewFactory(TZaruroViewFactory factory)
{
    return TViewFactorySlot::Set(std::move(factory));
}

// ---- TZaruro ----------------------------------------------------------------

TZaruro::TZaruro(const QString &errorPath, const QString &logPath)
    : Error_File_Path(errorPath), Log_File(std::make_unique<TLogFile>(logPath)),
      fCaption(QStringLiteral("Please stand by ..."))
{
}

TZaruro::~TZaruro()
{
    // The view goes first: it may still read the model while it tears down.
    fView.reset();
}

std::unique_ptr<TZaruro> TZaruro::CreateModal()
{
    const TZaruro &status = requireStatusWindow();
    auto window = std::make_unique<TZaruro>(status.Error_File_Path, status.Log_File ? status.Log_File->Path() : QString());
    if (status.Log_File) {
        window->batch_mode = status.batch_mode;
        window->batch_type = status.batch_type;
        window->batch_errors = 0;
    }
    return window;
}

void TZaruro::SetView(std::unique_ptr<IZaruroView> view)
{
    fView = std::move(view);
    Sync();
}

void TZaruro::Sync()
{
    if (fView)
        fView->Sync();
}

void TZaruro::ClearMemo()
{
    fMemo.clear();
    ++fMemoGeneration;
}

bool TZaruro::MemoBlank() const { return MemoText().trimmed().isEmpty(); }

void TZaruro::AddMemoLine(const QString &line)
{
    const QStringList lines = SplitLines(line);
    if (lines.isEmpty())
        fMemo << QString();
    else
        fMemo << lines;
}

void TZaruro::Clear()
{
    fProgress = 0;
    ClearMemo();
    Sync();
}

void TZaruro::Adjust(TMsgDlgType message_type, bool show_cancel_button, bool show_gauge, bool show_continue_button,
                     bool show_yes_no_buttons, bool show_halt_button)
{
    fIcon = TZaruroIcon::None;
    if (message_type != TMsgDlgType::mtCustom)
        fCaptionShowsProgress = false;
    switch (message_type) {
    case TMsgDlgType::mtWarning:
        fIcon = TZaruroIcon::Warning;
        fCaption = QStringLiteral("Warning!");
        break;
    case TMsgDlgType::mtError:
        fIcon = TZaruroIcon::Error;
        fCaption = QStringLiteral("Error:");
        break;
    case TMsgDlgType::mtInformation:
        fIcon = TZaruroIcon::Information;
        fCaption = QStringLiteral("Information:");
        break;
    case TMsgDlgType::mtConfirmation:
        fIcon = TZaruroIcon::Check;
        fCaption = QStringLiteral("Confirm:");
        break;
    case TMsgDlgType::mtCustom:
        break;
    }
    fCancelVisible = show_cancel_button;
    fGaugeVisible = show_gauge;
    fContinueVisible = show_continue_button;
    fHaltVisible = show_halt_button;
    fYesNoVisible = show_yes_no_buttons;
    Sync();
}

void TZaruro::Notify(TMsgDlgType message_type, const QString &special_message, int message_number)
{
    // A running job's window keeps its Cancel and its hourglass whatever its
    // log says: a line written during the job ("Opening file: ...") is part of
    // its report, not a message waiting for Continue.
    if (InOperation()) {
        if (message_type == TMsgDlgType::mtError)
            Log_Message(message_type, special_message, message_number);
        AddMemoLine(QLatin1Char('\n') + special_message);
        Sync();
        return;
    }
    RestoreCursor();
    switch (message_type) {
    case TMsgDlgType::mtWarning:
    case TMsgDlgType::mtInformation:
        Adjust(message_type, false, false, true, false, false);
        break;
    case TMsgDlgType::mtError:
        Adjust(message_type, true, false, true, false, true);
        Log_Message(message_type, special_message, message_number);
        break;
    case TMsgDlgType::mtConfirmation:
        Adjust(message_type, false, false, false, true, false);
        break;
    case TMsgDlgType::mtCustom:
        break;
    }

    if (message_number == 0)
        AddMemoLine(QLatin1Char('\n') + special_message);
    else
        LookUpMessage(special_message, message_number);
    Sync();
}

void TZaruro::LookUpMessage(const QString &special_message, int message_number)
{
    const QString number = QString::number(message_number);
    QString content;
    // An unreadable table counts as a missing one: the user gets the explanation
    // instead of an error.
    if (!QFileInfo(Error_File_Path).isFile() || !ReadTextFile(Error_File_Path, content)) {
        AddMemoLine(QStringLiteral("Error: The \"Error Table\" (") + Error_File_Path + QStringLiteral(") is missing ..."));
        AddMemoLine(QStringLiteral("Normally, this screen is used to display an extended error description with "
                                   "suggestions about how to solve the associated problem.  Unfortunately, the file "
                                   "that contains these error messages cannot be properly accessed. The error message "
                                   "file (")
                    + Error_File_Path + QStringLiteral(") is either:"));
        AddMemoLine(QStringLiteral("   (1) not installed,"));
        AddMemoLine(QStringLiteral("   (2) not installed within the same subdirectory as the program, or"));
        AddMemoLine(QStringLiteral("   (3) currently being edited/examined by another user on your network."));
        AddMemoLine(QStringLiteral("Message Number = ") + number);
        if (!special_message.isEmpty())
            AddMemoLine(kUnderscoreLine + QLatin1Char('\n') + special_message);
        return;
    }

    const QString key = QLatin1Char('#') + number + QLatin1Char(' ');
    const QStringList lines = SplitLines(content);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.contains(key))
            continue;
        if (MemoBlank())
            ClearMemo();
        fCaption += QLatin1Char(' ') + line.mid(line.indexOf(QLatin1Char(' ')) + 1);
        if (!special_message.isEmpty()) {
            AddMemoLine(kUnderscoreLine + QLatin1Char('\n') + special_message);
            AddMemoLine(QString());
        }
        for (qsizetype j = i + 1; j < lines.size() && !lines.at(j).startsWith(QLatin1Char('=')); ++j)
            AddMemoLine(lines.at(j));
        if (MemoBlank()) {
            ClearMemo();
            AddMemoLine(Caption());
        }
        return;
    }
    AddMemoLine(QStringLiteral("Error # ") + number + QStringLiteral(" is not defined within error table file (")
                + Error_File_Path + QStringLiteral(")."));
    AddMemoLine(QStringLiteral("Please contact Dunmarch."));
    if (!special_message.isEmpty())
        AddMemoLine(kUnderscoreLine + QLatin1Char('\n') + special_message);
}

void TZaruro::Log_Message(TMsgDlgType message_type, const QString &special_message, int message_number)
{
    QString prefix;
    switch (message_type) {
    case TMsgDlgType::mtWarning: prefix = QStringLiteral("WARNING: "); break;
    case TMsgDlgType::mtError: prefix = QStringLiteral("ERROR: "); break;
    case TMsgDlgType::mtInformation: prefix = QStringLiteral("INFO: "); break;
    default: break;
    }
    const QString suffix = message_number > 0 ? QStringLiteral(" (%1)").arg(message_number) : QString();
    Log_Message(prefix + special_message + suffix);
}

void TZaruro::Log_Message(const QString &value)
{
    if (Log_File)
        Log_File->Log_Message(value);
}

QString TZaruro::Caption() const
{
    return fCaptionShowsProgress ? QStringLiteral("Processing %1%").arg(fProgress) : fCaption;
}

void TZaruro::SetProgress(int value)
{
    fProgress = qBound(0, value, 100);
    Sync();
}

void TZaruro::SetGaugeVisible(bool value)
{
    fGaugeVisible = value;
    Sync();
}

void TZaruro::Add(const QString &value)
{
    TMsgDlgType kind = TMsgDlgType::mtInformation;
    if (value.contains(QStringLiteral("Warning"), Qt::CaseInsensitive))
        kind = TMsgDlgType::mtWarning;
    else if (value.contains(QStringLiteral("ERROR"), Qt::CaseInsensitive))
        kind = TMsgDlgType::mtError;
    Notify(kind, value, 0);
    Log_Message(value);
}

bool TZaruro::GetAborted()
{
    if (this == StatusWindow())
        LetStatusEventsRun();
    const bool aborted = fAborted.load();
    if (aborted && fCancelHeld == 0)
        fCancelHeard = true;
    return aborted;
}

void TZaruro::Overall_Percent(const QString &, double, double) {}

void TZaruro::Percent(double n, double total)
{
    fVisible = true;
    fGaugeVisible = true;
    if (total == 0) {
        Sync();
        return;
    }
    // Held within the gauge's range before rounding, so a wild figure (or NaN)
    // never reaches the integer conversion.
    double share = n * 100.0 / total;
    if (!(share >= 0))
        share = 0;
    else if (share > 100)
        share = 100;
    fProgress = int(Round(share));
    fCaptionShowsProgress = true;
    Sync();
}

void TZaruro::Hides()
{
    // Close empties the window as Clear does, in the same step that hides it: a
    // view brought up to date in between would show the window once more, no
    // longer modal, for an instant after every job.
    Close();
    // Inside a job its Cancel stays until the job ends (EndOperation): a window
    // hidden between two steps, or before a box, must not spend it.
    if (!InOperation())
        fAborted = false;
    Suppress = false;
}

void TZaruro::TestAborted() const
{
    if (fAborted) {
        fCancelHeard = true;
        throw EZaruroAbort(OperationAbortedText());
    }
}

void TZaruro::CancelButtonClick()
{
    fAborted = true;
    // Hidden in the middle of a job, the window would no longer hold back the
    // user's input until the job stops.
    if (InOperation())
        Sync();
    else
        Close();
}

void TZaruro::HoldCancel(bool hold)
{
    if (hold)
        ++fCancelHeld;
    else if (fCancelHeld > 0)
        --fCancelHeld;
    Sync();
}

void TZaruro::StepAside()
{
    if (!InOperation() || !fVisible)
        return;
    fVisible = false;
    Sync();
}

void TZaruro::Show()
{
    fVisible = true;
    Sync();
}

void TZaruro::ResetToProgressForm()
{
    fIcon = TZaruroIcon::None;
    fCancelVisible = true;
    fGaugeVisible = true;
    fContinueVisible = false;
    fHaltVisible = false;
    fYesNoVisible = false;
}

void TZaruro::Close()
{
    // A warning or error shown during a job ends with it: the next job's window
    // has its Cancel again, not the last message's Continue.
    ResetToProgressForm();
    fProgress = 0;
    // The next job starts from the window's own caption, not the last one's share.
    fCaptionShowsProgress = false;
    fCaption = QStringLiteral("Please stand by ...");
    ClearMemo();
    RestoreCursor();
    fVisible = false;
    Sync();
}

void TZaruro::BeginOperation()
{
    if (fOperations++ == 0) {
        JobBegins();
        // A Cancel left from before (an error box answered Cancel outside any
        // job) is no part of this job.
        fAborted = false;
        fCancelHeard = false;
        fCancelHeld = 0;
        // A message prepared while the window was hidden (a reader's warning)
        // is no part of this job: it starts with its Cancel.
        if (!fVisible)
            ResetToProgressForm();
    }
    Sync();
}

bool TZaruro::EndOperation()
{
    if (fOperations > 0 && --fOperations == 0) {
        const bool untaken = fAborted && !fCancelHeard;
        fCancelHeld = 0;
        Hides();
        // What a large job made and let go goes back now, not when the heap's
        // top happens to be free.
        JobEnded();
        return untaken;
    }
    Sync();
    return false;
}

TStatusWindowMessage TZaruro::AsMessage(TMsgDlgType kind, int number) const
{
    TStatusWindowMessage m;
    m.Kind = kind;
    m.Caption = Caption();
    m.MemoText = MemoText();
    m.Number = number;
    m.CancelVisible = fCancelVisible;
    m.ContinueVisible = fContinueVisible;
    m.HaltVisible = fHaltVisible;
    m.YesNoVisible = fYesNoVisible;
    m.GaugeVisible = fGaugeVisible;
    return m;
}

// ---- The status window ------------------------------------------------------

TZaruro *CreateStatusWindow(const QString &errorPath, const QString &logPath)
{
    FreeStatusWindow();
    statusWindow() = std::make_unique<TZaruro>(errorPath, logPath);
    if (const TZaruroViewFactory &factory = TViewFactorySlot::Get())
        statusWindow()->SetView(factory(*statusWindow()));
    return statusWindow().get();
}

TZaruro *StatusWindow() { return statusWindow().get(); }

void FreeStatusWindow()
{
    if (!statusWindow())
        return;
    if (Logger == statusWindow().get())
        Logger = nullptr;
    // Detached first, so a message routine called while it shuts down finds no
    // half-destroyed window.
    std::unique_ptr<TZaruro> window = std::move(statusWindow());
    // Only the program's own window says so: a message window closing in the
    // middle of a session would read in the run log as the program ending.
    window->Log_Message(TMsgDlgType::mtInformation, QStringLiteral("shutting down"), 0);
    window.reset();
}

void LetStatusEventsRun()
{
    const TZaruro *status = StatusWindow();
    // Hidden (for a box, or between two steps), the window holds nothing back:
    // only its modality keeps the user's input to the other windows out of the
    // run, so nothing runs until the job shows it again.
    if (status && status->InOperation() && status->Visible() && QCoreApplication::instance() && eventsDue())
        runStatusEvents();
}

namespace {

class TStatusWindowFeedback final : public IJobFeedback {
public:
    void Progress(int done, int total) override
    {
        if (TZaruro *status = StatusWindow())
            status->Percent(done, total);
        LetStatusEventsRun();
    }
    void Step(const QString &text) override
    {
        if (StatusWindow())
            StatusMessage(text);
    }
    bool Cancelled() override
    {
        TZaruro *status = StatusWindow();
        return status && status->GetAborted();
    }
    void HoldCancel(bool hold) override
    {
        if (TZaruro *status = StatusWindow())
            status->HoldCancel(hold);
    }
    const std::atomic<bool> *CancelFlag() override
    {
        const TZaruro *status = StatusWindow();
        return status ? &status->AbortedFlag() : nullptr;
    }
};

} // namespace

QString OperationAbortedText() { return QStringLiteral("Operation aborted"); }

IJobFeedback &StatusWindowFeedback()
{
    static TStatusWindowFeedback feedback;
    return feedback;
}

QString CancelTooLateText()
{
    return QStringLiteral("The Cancel came too late to stop the work: it had been finished.");
}

TStatusOperation::TStatusOperation() : fWindow(StatusWindow()), fUncaught(std::uncaught_exceptions())
{
    BeginJob();
    if (fWindow)
        fWindow->BeginOperation();
}

TStatusOperation::~TStatusOperation()
{
    // The window may have been replaced meanwhile; only the one begun on is ended.
    const bool untaken = fWindow && fWindow == StatusWindow() && fWindow->EndOperation();
    // A job that ends by raising has its Cancel said by whoever catches it.
    if (untaken && std::uncaught_exceptions() == fUncaught) {
        try {
            ShowInfoMessage(CancelTooLateText(), 0);
        } catch (...) {
            // A box that cannot be shown leaves the Cancel cleared all the same.
        }
    }
    // The requests held while it ran follow from the event loop.
    EndJob();
}

THideStatusWhenIdle::~THideStatusWhenIdle()
{
    if (TZaruro *status = StatusWindow(); status && !status->InOperation())
        status->Hides();
}

TTerminateHook SetTerminateHook(TTerminateHook hook)
{
    TTerminateHook old = std::move(terminateHook());
    terminateHook() = hook ? std::move(hook) : TTerminateHook(defaultTerminate);
    return old;
}

// ---- Message routines -------------------------------------------------------

void StatusMessage(const QString &text)
{
    TZaruro &window = requireStatusWindow();
    if (window.Suppress)
        return;
    SetHourglass();
    window.AddMemoLine(text);
    window.Show();
    // Lets the window repaint and Cancel be clicked while the job runs.
    if (QCoreApplication::instance() && eventsDue())
        runStatusEvents();
    // The events may have freed the window.
    if (TZaruro *still = StatusWindow())
        still->Log_Message(text);
}

void LogMessage(const QString &text) { requireStatusWindow().Log_Message(text); }

void StatusPercent(double done, double total)
{
    requireStatusWindow().Percent(done, total);
    LetStatusEventsRun();
}

int ShowMessageWindow(TMsgDlgType kind, const QString &text, int number)
{
    std::unique_ptr<TZaruro> window = TZaruro::CreateModal();
    if (window->batch_mode) {
        if (kind == TMsgDlgType::mtError)
            ++requireStatusWindow().batch_errors;
        if (kind != TMsgDlgType::mtError || window->batch_type == btLogError) {
            window->Log_Message(kind, text, number);
            return mrNone;
        }
    }
    window->Notify(kind, text, number);
    return Messages().ShowMessageWindow(window->AsMessage(kind, number));
}

void ShowErrorMessage(const QString &text, int number)
{
    const int answer = ShowMessageWindow(TMsgDlgType::mtError, text, number);
    if (answer == mrCancel) {
        if (TZaruro *status = StatusWindow())
            status->SetAborted(true);
    } else if (answer == mrAbort) {
        const QString question =
            QStringLiteral("Abort should only be used when there is no other way to close the program.\r\n\r\n"
                           "Do you want to cancel the current process or terminate ") +
            ExeBaseName() + QStringLiteral("?");
        if (AskUser(TMsgDlgType::mtConfirmation, QString(), question, mbCancel | mbAbort) == mrAbort) {
            // A halted run is a failed run: the exit code says so.
            terminateHook()(kHaltExitCode);
            return;
        }
        if (TZaruro *status = StatusWindow())
            status->SetAborted(true);
    }
}

void ShowErrorNumber(int number) { ShowErrorMessage(QString(), number); }

void HideStatusWindow()
{
    if (TZaruro *status = StatusWindow())
        status->Hides();
}

void StatusWindowStepsAside()
{
    if (TZaruro *status = StatusWindow())
        status->StepAside();
}

void ShowCancelledMessage(const QString &text)
{
    HideStatusWindow();
    ShowInfoMessage(text, 0);
}

int ShowWarningMessage(const QString &text, int number)
{
    return ShowMessageWindow(TMsgDlgType::mtWarning, text, number);
}

int ShowInfoMessage(const QString &text, int number)
{
    return ShowMessageWindow(TMsgDlgType::mtInformation, text, number);
}

bool ConfirmMessage(const QString &text, int number)
{
    return ShowMessageWindow(TMsgDlgType::mtConfirmation, text, number) == mrYes;
}

} // namespace wm
