/*
 * Sends the program's message boxes, message windows, file dialogs and input boxes to one
 * replaceable service held in a single shared slot. Callers reach it through Messages(), whose
 * wrapper first moves the status window aside and holds outside requests, then looks up the
 * installed service and forwards the call. The slot starts out headless and is never left empty,
 * so a message can be shown before anything is installed. Text helpers give the headless service
 * its log lines, and an error collector can be put in front of whichever service is current for
 * the length of a scope.
 */
#include "foundation/message_service.h"

#include "foundation/log_file.h"
#include "foundation/zaruro.h"
#include "platform/hook_slot.h"
#include "platform/job_gate.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>

namespace wm {

namespace {

std::shared_ptr<IMessageService> &current()
{
    // Built on first use, so a message raised during start-up already finds a service.
    // SetMessageService keeps the pointer non-null, which is why callers use it without a check.
    static std::shared_ptr<IMessageService> service = std::make_shared<THeadlessMessages>();
    return service;
}

using TQuitRequestSlot = THookSlot<TQuitRequest, struct TQuitRequestTag>;

// A button missing from this table would never come out of ButtonsInOrder, and so could not become
// a default answer through it either.
const TMsgDlgBtn kOrder[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore,
                             mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose};

} // namespace

int ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
    }
    // Reached by a value that is no single button, such as a combined set cast to the enum.
    return mrNone;
}

// Walks the layout table instead of the bits, so mbYesNoCancel (1 + 2 + 8 = 11) gives Yes, No,
// Cancel. An empty set gives an empty list.
QList<TMsgDlgBtn> ButtonsInOrder(TMsgDlgButtons buttons)
{
    QList<TMsgDlgBtn> out;
    for (TMsgDlgBtn b : kOrder)
        if (buttons & b)
            out << b;
    return out;
}

// The ampersand marks the shortcut letter in Qt. "N&o to All" uses O because N already belongs to
// "&No".
QString ButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return QStringLiteral("&Yes");
    case mbNo: return QStringLiteral("&No");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Cancel");
    case mbAbort: return QStringLiteral("&Abort");
    case mbRetry: return QStringLiteral("&Retry");
    case mbIgnore: return QStringLiteral("&Ignore");
    case mbAll: return QStringLiteral("&All");
    case mbNoToAll: return QStringLiteral("N&o to All");
    case mbYesToAll: return QStringLiteral("Yes to &All");
    case mbHelp: return QStringLiteral("&Help");
    case mbClose: return QStringLiteral("&Close");
    }
    return QString();
}

QString DialogTypeCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
    }
    // A custom dialog has no caption of its own and takes the application's name, or an empty
    // string while no application object exists.
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

int DefaultModalResult(TMsgDlgButtons buttons)
{
    if (buttons & mbOK)
        return mrOk;
    if (buttons & mbYes)
        return mrYes;
    // With neither OK nor Yes the first button in layout order decides: No and Cancel (2 + 8 = 10)
    // give mrNo, 7. An empty set counts as OK, so the result is never mrNone for a known button
    // set.
    const QList<TMsgDlgBtn> list = ButtonsInOrder(buttons);
    return list.isEmpty() ? mrOk : ModalResultOf(list.first());
}

namespace {

QString KindPrefix(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtError: return QStringLiteral("ERROR: ");
    case TMsgDlgType::mtWarning: return QStringLiteral("WARNING: ");
    case TMsgDlgType::mtInformation: return QStringLiteral("INFO: ");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("QUESTION: ");
    case TMsgDlgType::mtCustom: break;
    }
    return QString();
}

QString AnswerText(int result)
{
    switch (result) {
    case mrOk: return QStringLiteral("OK");
    case mrCancel: return QStringLiteral("Cancel");
    case mrYes: return QStringLiteral("Yes");
    case mrNo: return QStringLiteral("No");
    case mrYesToAll: return QStringLiteral("Yes to All");
    case mrNoToAll: return QStringLiteral("No to All");
    case mrIgnore: return QStringLiteral("Ignore");
    case mrAbort: return QStringLiteral("Abort");
    case mrRetry: return QStringLiteral("Retry");
    default: break;
    }
    // Results without a name here are logged as their number: mrClose appears as "8".
    return QString::number(result);
}

// A message window's buttons: Continue 1, Cancel 2, Halt 3, Yes 6, No 7.
QString WindowAnswerText(int result)
{
    switch (result) {
    case mrOk: return QStringLiteral("Continue");
    case mrAbort: return QStringLiteral("Halt");
    default: break;
    }
    return AnswerText(result);
}

// Message texts break their lines the Windows way; a lone carriage return would
// overwrite the line on a terminal.
QString UnixLineBreaks(QString text)
{
    // The pairs must go first. Replacing single carriage returns first would turn "a\r\nb" into
    // "a\n\nb" and double each line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void WriteStandardError(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    // Flushed per line, so the text is out even if the program ends abruptly right after.
    std::fflush(stderr);
}

void WriteRunLog(const QString &line)
{
    const QString runLog = TLogFile::RunLogPath();
    // An empty path means the run keeps no log; the line then reaches standard error only.
    if (!runLog.isEmpty())
        TLogFile(runLog).Log_Message(line);
}

void Report(const QString &line)
{
    WriteStandardError(line);
    WriteRunLog(line);
}

// The answer that changes nothing.
int UnattendedAnswer(TMsgDlgButtons buttons)
{
    if (buttons & mbOK)
        return mrOk;
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    // Reached without OK, Cancel or No: Yes alone gives mrYes, and Abort, Retry, Ignore gives
    // mrAbort as the first in layout order.
    return DefaultModalResult(buttons);
}

} // namespace

// Writes the message, then picks the answer in one of three ways: an index for custom buttons,
// plain OK for a notice, a preset or cautious answer for a question. HideChecked goes back as it
// came in, since nobody can change the check box.
TMessageAnswer THeadlessMessages::Show(const TMessageRequest &request)
{
    QString text = UnixLineBreaks(request.Text);
    if (!request.Title.isEmpty())
        text = text.isEmpty() ? request.Title : request.Title + QStringLiteral(": ") + text;
    Report(KindPrefix(request.Type) + text);
    if (!request.CustomButtons.isEmpty()) {
        const int wanted = request.UnansweredButton >= 0 ? request.UnansweredButton : request.DefaultButton;
        // Keeps the index inside the list: with three buttons and a wanted index of 5 the answer
        // is 2. The modal result is mrOk whichever button is taken, so the caller has to read
        // ButtonIndex.
        const int index = int(qBound(qsizetype(0), qsizetype(wanted), request.CustomButtons.size() - 1));
        Report(QStringLiteral("INFO: answered ") + request.CustomButtons[index]);
        return {mrOk, request.HideChecked, index};
    }
    // Help does not close a box with a decision, so it is masked out: OK with Help (4 + 1024)
    // still leaves 4 and counts as a notice, whose answer is not logged.
    const bool question = (request.Buttons & ~mbHelp) != mbOK;
    if (!question) {
        if (request.Type == TMsgDlgType::mtError)
            ++Errors;
        return {mrOk, request.HideChecked};
    }
    // A DefaultResult set by the caller wins without being compared with the buttons of the box.
    const int answer = request.DefaultResult != mrNone ? request.DefaultResult : UnattendedAnswer(request.Buttons);
    Report(QStringLiteral("INFO: answered ") + AnswerText(answer));
    return {answer, request.HideChecked};
}

int DefaultWindowAnswer(const TStatusWindowMessage &message)
{
    return message.Kind == TMsgDlgType::mtConfirmation ? mrNo : mrOk;
}

int THeadlessMessages::ShowMessageWindow(const TStatusWindowMessage &message)
{
    const QString line = KindPrefix(message.Kind) + UnixLineBreaks(message.MemoText.trimmed());
    WriteStandardError(line);
    // The status window logs its errors itself.
    if (message.Kind == TMsgDlgType::mtError)
        ++Errors;
    else
        WriteRunLog(line);
    const bool preset = !WindowPresets.isEmpty();
    // Each window shown uses up one preset, even a window that asks nothing, so the presets must
    // be listed for all windows in the order they appear.
    const int answer = preset ? WindowPresets.takeFirst() : DefaultWindowAnswer(message);
    // What the run did next depends on the answer, so the log keeps it.
    if (preset || message.Kind == TMsgDlgType::mtConfirmation || message.YesNoVisible)
        Report(QStringLiteral("INFO: answered ") + WindowAnswerText(answer));
    return answer;
}

TFileDialogAnswer THeadlessMessages::ShowFileDialog(const TFileDialogRequest &request)
{
    Report(QStringLiteral("INFO: no file chosen for \"") + request.Title + QLatin1Char('"'));
    return {};
}

TInputBoxAnswer THeadlessMessages::ShowInputBox(const TInputBoxRequest &request)
{
    Report(QStringLiteral("INFO: no answer typed for \"") + request.Caption + QLatin1Char('"'));
    return {};
}

// The request is recorded before the queue is looked at, so a test can inspect it even when no
// answer was prepared; the answer is then a cancelled one.
TInputBoxAnswer TScriptedMessages::ShowInputBox(const TInputBoxRequest &request)
{
    InputBoxes << request;
    return InputAnswers.isEmpty() ? TInputBoxAnswer{} : InputAnswers.takeFirst();
}

int TScriptedMessages::ShowMessageWindow(const TStatusWindowMessage &message)
{
    Windows << message;
    return WindowAnswers.isEmpty() ? DefaultWindowAnswer(message) : WindowAnswers.takeFirst();
}

TFileDialogAnswer TScriptedMessages::ShowFileDialog(const TFileDialogRequest &request)
{
    FileDialogs << request;
    return FileAnswers.isEmpty() ? TFileDialogAnswer{} : FileAnswers.takeFirst();
}

TMessageAnswer TScriptedMessages::Show(const TMessageRequest &request)
{
    Seen << request;
    if (!Answers.isEmpty())
        return Answers.takeFirst();
    if (!request.CustomButtons.isEmpty())
        return {mrOk, request.HideChecked,
                request.UnansweredButton >= 0 ? request.UnansweredButton : request.DefaultButton};
    // As a run nobody watches answers, so that a test takes the road a batch takes.
    const int result = request.DefaultResult != mrNone ? request.DefaultResult : UnattendedAnswer(request.Buttons);
    return {result, request.HideChecked};
}

// Stands in front of another service, notes the error texts and passes each call on unchanged.
// Collectors can be nested: the inner one forwards to the outer, so both keep the text.
class TScopedErrorCollector::TCollector final : public IMessageService {
public:
    explicit TCollector(std::shared_ptr<IMessageService> inner) : fInner(std::move(inner)) {}
    TMessageAnswer Show(const TMessageRequest &request) override
    {
        if (request.Type == TMsgDlgType::mtError)
            Texts << OneLine(request.Text);
        return fInner->Show(request);
    }
    int ShowMessageWindow(const TStatusWindowMessage &message) override
    {
        if (message.Kind == TMsgDlgType::mtError)
            Texts << OneLine(message.MemoText);
        return fInner->ShowMessageWindow(message);
    }
    TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &request) override
    {
        return fInner->ShowFileDialog(request);
    }
    TInputBoxAnswer ShowInputBox(const TInputBoxRequest &request) override { return fInner->ShowInputBox(request); }
    // Must be forwarded: the base class answers false, and a batch run would look attended while
    // errors are being collected.
    bool IsHeadless() const override { return fInner->IsHeadless(); }

    QStringList Texts;

private:
    // A report line holds the message whole.
    static QString OneLine(const QString &text)
    {
        // Trimmed first, so a closing line break does not end up as a trailing space; "a\r\nb"
        // becomes "a b".
        return UnixLineBreaks(text.trimmed()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    std::shared_ptr<IMessageService> fInner;
};

// The member order matters: fCollector is declared first, so it wraps the current service before
// SetMessageService installs it and hands back the same service for fSaved.
TScopedErrorCollector::TScopedErrorCollector()
    : fCollector(std::make_shared<TCollector>(current())), fSaved(SetMessageService(fCollector))
{
}

// Puts back the saved service whatever is installed by now, so overlapping collectors have to end
// in the reverse order of their creation.
TScopedErrorCollector::~TScopedErrorCollector() { SetMessageService(fSaved); }

QStringList TScopedErrorCollector::Texts() const { return fCollector->Texts; }

void WriteBatchLine(const QString &line) { Report(UnixLineBreaks(line)); }

namespace {

// Every box goes through here: one a job shows comes without the status window
// behind it, and while any box is up the requests from outside (a later start's
// file, the folder monitor, a download's hand-over) wait: run inside the box's
// loop they would close or replace the page the command that asks is working
// on.
class TBoxesStepAside final : public IMessageService {
public:
    TMessageAnswer Show(const TMessageRequest &request) override
    {
        StatusWindowStepsAside();
        // Lives until the function returns, after the box has closed, and is released on an
        // exception too.
        const THoldRequests hold;
        // Looked up on each call, so a reference kept from Messages() follows a later
        // SetMessageService.
        return current()->Show(request);
    }
    int ShowMessageWindow(const TStatusWindowMessage &message) override
    {
        StatusWindowStepsAside();
        const THoldRequests hold;
        return current()->ShowMessageWindow(message);
    }
    TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &request) override
    {
        StatusWindowStepsAside();
        const THoldRequests hold;
        return current()->ShowFileDialog(request);
    }
    TInputBoxAnswer ShowInputBox(const TInputBoxRequest &request) override
    {
        StatusWindowStepsAside();
        const THoldRequests hold;
        return current()->ShowInputBox(request);
    }
    bool IsHeadless() const override { return current()->IsHeadless(); }
};

} // namespace

IMessageService &Messages()
{
    static TBoxesStepAside service;
    return service;
}

// Works on its own copy of the request, so setting the two flags leaves the caller's untouched.
QString AskSaveFileName(TFileDialogRequest request)
{
    request.SaveDialog = true;
    request.OverwritePrompt = true;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    return answer.Accepted ? answer.Path : QString();
}

std::shared_ptr<IMessageService> SetMessageService(std::shared_ptr<IMessageService> service)
{
    std::shared_ptr<IMessageService> old = current();
    // A fresh headless service starts with no errors counted and no presets.
    current() = service ? std::move(service) : std::make_shared<THeadlessMessages>();
    return old;
}

int AskUser(TMsgDlgType type, const QString &title, const QString &text, TMsgDlgButtons buttons, int defaultResult)
{
    TMessageRequest r;
    r.Type = type;
    r.Title = title;
    r.Text = text;
    r.Buttons = buttons;
    r.DefaultResult = defaultResult;
    return Messages().Show(r).ModalResult;
}

void ErrorBox(const QString &title, const QString &text) { AskUser(TMsgDlgType::mtError, title, text, mbOK); }

bool YesNoBox(const QString &title, const QString &text)
{
    // Anything but Yes is false. In a headless run mbYesNo has neither OK nor Cancel, so No is
    // taken and the caller gets false.
    return AskUser(TMsgDlgType::mtConfirmation, title, text, mbYesNo) == mrYes;
}

void RequestApplicationQuit()
{
    // An empty function counts as no hook and leads to the queued quit below. Without an
    // application object that does nothing.
    if (const TQuitRequest &quit = TQuitRequestSlot::Get()) {
        quit();
        return;
    }
    // Queued, so the report that asked for it finishes first and the program ends
    // once control is back in the event loop.
    if (QCoreApplication *app = QCoreApplication::instance())
        PostWhenNoJob(app, [] { QCoreApplication::quit(); });
}

TQuitRequest SetQuitRequestHook(TQuitRequest hook)
{
    return TQuitRequestSlot::Set(std::move(hook));
}

} // namespace wm
