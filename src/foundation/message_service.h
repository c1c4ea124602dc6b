#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wm {

// Dialog kinds of the standard message boxes.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons in the order dialogs lay them out.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4,
    mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7, mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9, mbHelp = 1u << 10, mbClose = 1u << 11
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results.
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
    mrNo = 7, mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12,
    mrNoToAll = 13, mrYesToAll = 14
};

// The modal result a button gives.
int ModalResultOf(TMsgDlgBtn button);
// The buttons of a set, in layout order.
QList<TMsgDlgBtn> ButtonsInOrder(TMsgDlgButtons buttons);
// The standard caption of a button ("&Yes", "OK", ...) and of a dialog kind ("Warning", ...).
QString ButtonCaption(TMsgDlgBtn button);
QString DialogTypeCaption(TMsgDlgType type);
// The button pressed when the user just confirms: OK, else Yes, else the first.
int DefaultModalResult(TMsgDlgButtons buttons);

// One message box to show.
struct TMessageRequest {
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    QString Caption; // the window's title (empty: the caption of the message kind)
    QString Title;   // main instruction (empty: none)
    QString Text;    // the message
    TMsgDlgButtons Buttons = mbOK;
    int DefaultResult = mrNone;   // answer of a box that cannot be shown; mrNone: DefaultModalResult
    bool OfferHideCheckBox = false; // the "Hide warnings." check box
    bool HideChecked = false;
    int X = -1, Y = -1; // left and top edge; both negative: centred
    int HelpContext = 0;
    QString HelpFile;
    // Buttons with captions of their own, in order, in place of Buttons; the
    // answer names the clicked one by its index (ButtonIndex).
    QStringList CustomButtons;
    // The index of the custom button preselected, which a box nobody can answer
    // also takes unless UnansweredButton names another.
    int DefaultButton = 0;
    // The custom button a box nobody can answer takes; -1: DefaultButton.
    int UnansweredButton = -1;
};

struct TMessageAnswer {
    int ModalResult = mrNone;
    bool HideChecked = false;
    // The custom button clicked, -1 for a box of standard buttons.
    int ButtonIndex = -1;
};

// One modal message window of the status window's kind: caption, memo text and the
// buttons the message kind shows. Results: Continue 1, Cancel or close box 2,
// Halt 3, Yes 6, No 7.
struct TStatusWindowMessage {
    TMsgDlgType Kind = TMsgDlgType::mtInformation;
    QString Caption;
    QString MemoText;
    int Number = 0;
    bool CancelVisible = false;
    bool ContinueVisible = false;
    bool HaltVisible = false;
    bool YesNoVisible = false;
    bool GaugeVisible = false;
};

// A file or folder to ask the user for. Filter is in Qt's form
// ("Pattern File (*.DnPat);;All Files (*)").
struct TFileDialogRequest {
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString InitialFolder;
    QString FileName;
    bool SelectFolder = false;
    // Only a file that exists can be chosen.
    bool MustExist = false;
    bool AllowNewFolder = true;
    // A save dialog, which may ask before replacing a file that exists.
    bool SaveDialog = false;
    bool OverwritePrompt = false;
    // The filter shown first, counted from 1; 0 leaves the first.
    int FilterIndex = 0;
    // A folder browser in the style of the file dialogs; false asks for the
    // plain browser of the toolkit.
    bool UseFileDialog = true;
    // A folder browser kept above the main window: on top, at the screen's top
    // edge, centred on the main window as wide as half the screen.
    bool PlaceOverMainForm = false;
};

struct TFileDialogAnswer {
    bool Accepted = false;
    QString Path;
};

// A line of text to ask for.
struct TInputBoxRequest {
    QString Caption;
    QString Prompt;
    QString Default;
};

struct TInputBoxAnswer {
    bool Accepted = false;
    QString Text;
};

// Every message box of the program goes through this service: Qt dialogs in the
// application, a non-blocking headless one in batch runs, a scripted one in tests.
class IMessageService {
public:
    virtual ~IMessageService() = default;
    virtual TMessageAnswer Show(const TMessageRequest &request) = 0;
    virtual int ShowMessageWindow(const TStatusWindowMessage &message) = 0;
    virtual TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &request) = 0;
    // Nobody to type an answer: cancelled.
    virtual TInputBoxAnswer ShowInputBox(const TInputBoxRequest &) { return {}; }
    // True when nobody can answer (a batch run): a job that would ask whether to
    // go on decides by itself and says what it did.
    virtual bool IsHeadless() const { return false; }
};

// The answer a message window gets when nobody can click: Continue to errors,
// warnings and information, No to confirmations.
int DefaultWindowAnswer(const TStatusWindowMessage &message);

// Nobody watches a headless run (a batch, the tests): every message goes to
// standard error and the run's log with its kind ("ERROR: ", "WARNING: ",
// "INFO: ", "QUESTION: "), and every question takes its preset, which is logged
// too: the request's DefaultResult, else the answer that changes nothing (OK,
// else Cancel, else No). A message window that asks a question, or takes a
// preset, has its answer logged as well. Never blocks.
class THeadlessMessages final : public IMessageService {
public:
    // Answers given to message windows in place of the default, in order (presets of
    // a batch run).
    QList<int> WindowPresets;
    // Error messages shown so far: a batch that reported one fails.
    int Errors = 0;
    TMessageAnswer Show(const TMessageRequest &request) override;
    int ShowMessageWindow(const TStatusWindowMessage &message) override;
    // Nobody can choose a file: cancelled (and logged).
    TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &request) override;
    // Nobody can type: cancelled (and logged).
    TInputBoxAnswer ShowInputBox(const TInputBoxRequest &request) override;
    bool IsHeadless() const override { return true; }
};

// Records every request and answers from a queue, in order; when the queue is
// empty it answers like the headless service (without writing anything).
class TScriptedMessages final : public IMessageService {
public:
    QList<TMessageRequest> Seen;
    QList<TMessageAnswer> Answers;
    QList<TStatusWindowMessage> Windows;
    QList<int> WindowAnswers;
    QList<TFileDialogRequest> FileDialogs;
    QList<TFileDialogAnswer> FileAnswers;
    QList<TInputBoxRequest> InputBoxes;
    QList<TInputBoxAnswer> InputAnswers;
    // Whether it stands for a run nobody watches; by default it stands for a window.
    bool Headless = false;
    TMessageAnswer Show(const TMessageRequest &request) override;
    int ShowMessageWindow(const TStatusWindowMessage &message) override;
    TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &request) override;
    TInputBoxAnswer ShowInputBox(const TInputBoxRequest &request) override;
    bool IsHeadless() const override { return Headless; }
};

// Keeps the texts of the error messages shown while it lives (message boxes and
// message windows); every message still goes to the service it stood in front
// of. A batch's report gives the reason a loader showed this way.
class TScopedErrorCollector {
public:
    TScopedErrorCollector();
    ~TScopedErrorCollector();
    TScopedErrorCollector(const TScopedErrorCollector &) = delete;
    TScopedErrorCollector &operator=(const TScopedErrorCollector &) = delete;
    QStringList Texts() const;

private:
    class TCollector;
    std::shared_ptr<TCollector> fCollector;
    std::shared_ptr<IMessageService> fSaved;
};

// One line to standard error and the run's log, as the headless service writes
// its messages: for the lines of a batch's report, which no message box shows.
void WriteBatchLine(const QString &line);

IMessageService &Messages();
// The request shown as a save dialog that asks before replacing a file that
// exists: the path chosen, empty when the user cancelled.
QString AskSaveFileName(TFileDialogRequest request);
// Installs a service and returns the one it replaces; nullptr restores the
// headless service.
std::shared_ptr<IMessageService> SetMessageService(std::shared_ptr<IMessageService> service);

// A message box at the default position, titled when title is not empty; the
// answer's modal result. defaultResult is the button preselected and the answer
// of a box nobody can answer (mrNone: the usual one).
int AskUser(TMsgDlgType type, const QString &title, const QString &text, TMsgDlgButtons buttons,
            int defaultResult = mrNone);
// Shows an error box with one OK button at the default position.
void ErrorBox(const QString &title, const QString &text);
// Asks a question with Yes and No at the default position; true for Yes.
bool YesNoBox(const QString &title, const QString &text);

// Asking the running event loop to end the program (after a catastrophic error).
// The default posts a quit to the application's loop; tests replace it.
using TQuitRequest = std::function<void()>;
void RequestApplicationQuit();
TQuitRequest SetQuitRequestHook(TQuitRequest hook);

} // namespace wm
