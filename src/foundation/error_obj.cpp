/*
 * Carries a job's reports from the call to the log file and the dialog. TErrorObjHolder builds the
 * reporter and makes it reachable through ErrorObj() for the length of the job. Each report
 * updates the count and the highest severity, then goes to the log and the dialog as fMode
 * directs; a numbered one first gets its text and caption from the error table. Changing the mode
 * is also what opens and closes the log, so the two stay in step. The dialog's check box feeds
 * back through SetSuppressDlg, which can turn a screen mode into file logging.
 */
#include "foundation/error_obj.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "platform/clock.h"
#include "platform/format_settings.h"
#include "platform/known_folders.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

namespace wm {

namespace {

// Line break of every text this unit builds and of the error log: the Windows
// break, so table texts, dialog texts and log lines all read the same.
const QString kCrLf = QStringLiteral("\r\n");
// Numbered logs run from 0000 to 9999, the most that the four padded digits of GetNumberedLogName
// hold.
constexpr int kHighestLogNumber = 9999;

// elmScreenAndFile satisfies both tests, so a report in that mode is logged and shown.
bool IsFileMode(TErrorLogMode mode) { return mode == elmFile || mode == elmScreenAndFile; }
bool IsScreenMode(TErrorLogMode mode) { return mode == elmScreen || mode == elmScreenAndFile; }

QString SeverityWord(TErrorSeverity severity)
{
    switch (severity) {
    case esLow:
    case esInformation:
        return QStringLiteral("Infomation");
    case esWarning:
        return QStringLiteral("Warning");
    case esError:
        return QStringLiteral("Error");
    case esCatastrophic:
        return QStringLiteral("Catastrophic Error");
    case esNone:
        break;
    }
    return QString();
}

// Every line of the message ends with CR LF in the log, whichever break it came with.
QString WithCrLf(QString text)
{
    // CR LF must shrink to one LF first: replacing the lone CRs straight away would make two
    // breaks out of one. "a\r\nb\rc" becomes "a\nb\nc" and only then gets its CR LFs.
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}

// Not an owner: the object belongs to the fReporter of the holder that set it.
TErrorObj *gErrorObj = nullptr;

} // namespace

TErrorObj *ErrorObj() { return gErrorObj; }

// Holders may nest: the inner one remembers the outer reporter in fPrevious and puts it back. They
// must therefore end in the reverse order of their creation. The global changes only once the
// reporter exists, so a constructor that throws leaves the old reference in place.
TErrorObjHolder::TErrorObjHolder(const QString &errorPath, const QString &logPath)
    : fReporter(std::make_unique<TErrorObj>(errorPath, logPath)), fPrevious(gErrorObj)
{
    gErrorObj = fReporter.get();
}

TErrorObjHolder::~TErrorObjHolder()
{
    // The reference goes first, so nothing reports through a reporter being freed.
    gErrorObj = fPrevious;
}

TErrorObj::TErrorObj(const QString &errorPath, const QString &logPath)
    : Error_File_Path(errorPath)
{
    fErrFilename = logPath.isEmpty()
                       ? IncludeTrailingPathDelimiter(GetTempFolder()) + QStringLiteral("Error.log")
                       : logPath;
    ShowDisableMsgCbx = false;
    ResetErrorObj();
    fPreviousMode = fMode;
}

TErrorObj::~TErrorObj()
{
    // An exception leaving a destructor would end the program, so a failure to close the log is
    // only written to the debug output.
    try {
        CloseErrFile();
    } catch (const Exception &e) {
        // Every entry was flushed when written; at worst an empty log stays behind.
        qWarning("%s", qPrintable(e.Message()));
    }
}

// Going back to elmScreen also closes a log that is open, and deletes it if it is empty. The log's
// name, the help file and ShowDisableMsgCbx keep their values.
void TErrorObj::ResetErrorObj()
{
    ErrorCount = 0;
    HighestSeverity = esNone;
    SetMode(elmScreen);
    fSuppressDlg = false;
    fSuppressSwitchedMode = false;
}

// Keeps the log open exactly as long as the mode needs it. Moving between elmFile and
// elmScreenAndFile touches no file, so both modes write on into the same log. With an empty log
// name OpenErrFile opens nothing, and LogError then drops its entries silently.
void TErrorObj::SetMode(TErrorLogMode value)
{
    if (value == fMode)
        return;
    const TErrorLogMode previous = fMode;
    fMode = value;
    if (IsFileMode(value) && !fFileIsOpen) {
        try {
            OpenErrFile();
        } catch (...) {
            // Reports must not look logged while the log could not be opened.
            fMode = previous;
            throw;
        }
    } else if (!IsFileMode(value) && fFileIsOpen) {
        CloseErrFile();
    }
}

void TErrorObj::SetErrFilename(const QString &value)
{
    if (value == fErrFilename)
        return;
    // An open log is closed under its old name, and deleted there if empty, before the new one
    // opens. If that opening fails, the new name stays set and no log is open.
    if (fFileIsOpen) {
        CloseErrFile();
        fErrFilename = value;
        OpenErrFile();
    } else {
        fErrFilename = value;
    }
}

void TErrorObj::SetSuppressDlg(bool value)
{
    if (value == fSuppressDlg)
        return;
    if (value) {
        if (IsScreenMode(fMode)) {
            // SetMode may throw when the log cannot be opened. The flags are set only after it, so
            // a failed switch leaves the dialogs unsuppressed. From elmScreen this opens the log;
            // from elmScreenAndFile the log simply stays open.
            const TErrorLogMode remembered = fMode;
            SetMode(elmFile);
            fPreviousMode = remembered;
            fSuppressSwitchedMode = true;
        }
        fSuppressDlg = true;
        return;
    }
    // Clearing suppression undoes what setting it did: the screen mode it replaced
    // comes back, unless the job has chosen another mode since.
    fSuppressDlg = false;
    if (fSuppressSwitchedMode) {
        fSuppressSwitchedMode = false;
        // Any mode other than elmFile here was set by the job after suppression began, and it
        // stands.
        if (fMode == elmFile)
            SetMode(fPreviousMode);
    }
}

void TErrorObj::RaiseSeverity(TErrorSeverity severity)
{
    // Relies on the enumerators rising in value with their gravity.
    if (severity > HighestSeverity)
        HighestSeverity = severity;
}

// Counts only warnings and worse, while ReportErrorWReturn counts every call. Count and severity
// are updated first, so they hold even when writing the log throws.
void TErrorObj::ReportError(TErrorSeverity severity, const QString &cptn, const QString &msg,
                            int error_number)
{
    if (severity >= esWarning)
        ++ErrorCount;
    RaiseSeverity(severity);
    QString caption = cptn;
    QString text = msg;
    // The table's title replaces cptn as the caption, and msg is appended to the table's text.
    if (error_number > 0)
        text = GetErrorText(error_number, msg, Error_File_Path, caption);
    // Logged before it is shown: the entry is already written while the dialog waits for its
    // answer. An exception from the log means that no dialog appears.
    if (IsFileMode(fMode))
        LogError(severity, caption, text);
    if (IsScreenMode(fMode))
        ShowErrorDlg(severity, caption, text, mbOK);
    if (severity == esCatastrophic)
        RequestApplicationQuit();
}

void TErrorObj::ReportError(const QString &cptn, const QString &msg)
{
    // The -1 bypasses the error table, so both texts are used as given.
    ReportError(esWarning, cptn, msg, -1);
}

int TErrorObj::ReportErrorWReturn(TErrorSeverity severity, const QString &cptn,
                                  const QString &msg, TMsgDlgButtons buttons, int defaultRtn)
{
    ++ErrorCount;
    RaiseSeverity(severity);
    // defaultRtn stands only when no screen mode is active; otherwise the result of ShowErrorDlg
    // replaces it.
    int result = defaultRtn;
    if (IsFileMode(fMode))
        LogError(severity, cptn, msg);
    if (IsScreenMode(fMode))
        result = ShowErrorDlg(severity, cptn, msg, buttons);
    if (severity == esCatastrophic)
        RequestApplicationQuit();
    return result;
}

int TErrorObj::ShowErrorDlg(TErrorSeverity severity, const QString &cptn, const QString &msg,
                            TMsgDlgButtons buttons)
{
    TMsgDlgType type;
    switch (severity) {
    // These two severities open no dialog, and the check box state is left alone.
    case esNone:
    case esLow:
        return 0;
    case esInformation:
        type = TMsgDlgType::mtInformation;
        break;
    case esWarning:
        type = TMsgDlgType::mtWarning;
        break;
    case esError:
    case esCatastrophic:
    default:
        type = TMsgDlgType::mtError;
        break;
    }
    bool hide = fSuppressDlg;
    const int result = MessageDlgWithHide(cptn, msg, type, buttons, 0, -1, -1, HelpFile,
                                          ShowDisableMsgCbx, hide);
    // A box ticked just now turns suppression on, which may open the log and so throw EInOutError.
    // In elmScreen the report on show is not in the log, because logging had its turn before the
    // dialog; the reports after it are logged. With the box unchanged or not offered this call
    // does nothing.
    SetSuppressDlg(hide);
    return result;
}

// An entry is a heading line, the message and a blank line, for example "Warning - Import: " and
// the local date and time, then the text. An empty caption drops the " - Import" part.
void TErrorObj::LogError(TErrorSeverity severity, const QString &cptn, const QString &msg)
{
    if (!fFileIsOpen || severity == esNone)
        return;
    QString heading = SeverityWord(severity);
    if (!cptn.isEmpty())
        heading += QStringLiteral(" - ") + cptn;
    heading += QStringLiteral(": ") + DateTimeToStr(NowLocal(), LocalFormatSettings);
    const QByteArray bytes =
        EncodeSystemText(heading + kCrLf + WithCrLf(msg) + kCrLf + kCrLf);
    // Flushed per entry: a crash later in the job keeps everything reported so far.
    if (fFile->write(bytes) != bytes.size() || !fFile->flush())
        throw EInOutError(QStringLiteral("Cannot write to the error log \"%1\": %2")
                              .arg(fFile->fileName(), fFile->errorString()));
}

void TErrorObj::ClearErrFile()
{
    if (!fFileIsOpen)
        return;
    // Opens the file here instead of through OpenErrFile, which would keep the old entries under a
    // numbered name. Closing may already have deleted an empty log; WriteOnly creates it again.
    CloseErrFile();
    auto file = std::make_unique<QFile>(fErrFilename);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create the error log \"%1\": %2")
                              .arg(fErrFilename, file->errorString()));
    fFile = std::move(file);
    fFileIsOpen = true;
}

void TErrorObj::CloseErrFile()
{
    if (!fFileIsOpen)
        return;
    // The object counts as closed before anything can fail. After an exception a second call, such
    // as the destructor's, returns at once instead of closing again.
    fFileIsOpen = false;
    const std::unique_ptr<QFile> file = std::move(fFile);
    const QString name = file->fileName();
    const bool flushed = file->flush();
    file->close();
    if (!flushed)
        throw EInOutError(QStringLiteral("Cannot close the error log \"%1\": %2")
                              .arg(name, file->errorString()));
    // The size is read after the flush and the close, so that it covers everything written.
    // Windows would also refuse to delete a file this program still holds open.
    QFile written(name);
    if (written.exists() && written.size() == 0 && !written.remove())
        throw EInOutError(QStringLiteral("Cannot delete the empty error log \"%1\": %2")
                              .arg(name, written.errorString()));
}

void TErrorObj::OpenErrFile()
{
    if (fErrFilename.isEmpty())
        return;
    const QFileInfo info(fErrFilename);
    bool append = false;
    if (info.exists()) {
        if (!info.isFile())
            throw EInOutError(QStringLiteral("Cannot open the error log \"%1\": it is not a file")
                                  .arg(fErrFilename));
        // An empty file has nothing worth keeping, so it is reused without spending a number on
        // it.
        if (info.size() == 0) {
            append = true;
        } else {
            // The earlier log survives: under the next numbered name, or, when
            // it cannot be moved, with the new entries appended to it.
            const QString numbered = GetNumberedLogName(fErrFilename);
            append = numbered.isEmpty() || !QFile::rename(fErrFilename, numbered);
        }
    }
    auto file = std::make_unique<QFile>(fErrFilename);
    const QIODevice::OpenMode openMode =
        append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file->open(openMode))
        throw EInOutError(QStringLiteral("Cannot open the error log \"%1\": %2")
                              .arg(fErrFilename, file->errorString()));
    // The members change only after a successful open, so fFileIsOpen implies a usable fFile.
    fFile = std::move(file);
    fFileIsOpen = true;
}

// Puts the first free number before the extension: "Error.log" gives "Error0000.log", or
// "Error0001.log" when that exists. A name without a dot gets the number at its end. The empty
// result, with all numbers taken, makes OpenErrFile append to the existing log.
QString TErrorObj::GetNumberedLogName(const QString &fileName)
{
    const qsizetype start = FileNameStart(fileName);
    const QString folder = fileName.left(start);
    const QString name = fileName.mid(start);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    QString base = name;
    if (!ext.isEmpty())
        base.remove(base.indexOf(ext), ext.size());
    for (int n = 0; n <= kHighestLogNumber; ++n) {
        const QString candidate =
            folder + base + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) + ext;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

// The title stays "Undefined Error" for a number of 0 or below and for one the table lacks.
QString GetErrorText(int number, const QString &extra, const QString &path, QString &title)
{
    title = QStringLiteral("Undefined Error");
    if (number <= 0)
        return extra;

    QString content;
    // An unreadable table (a folder, no permission, locked) is reported like a
    // missing one: the user gets the explanation instead of an error.
    if (!QFileInfo(path).isFile() || !ReadTextFile(path, content)) {
        title = QStringLiteral("Error File Inaccessable");
        return QStringLiteral("Normally, this screen is used to display an extended error description with")
               + QStringLiteral(" suggestions about how to solve the associated problem.  Unfortunately, the")
               + QStringLiteral(" file that contains these error messages cannot be properly accessed.")
               + QStringLiteral(" The error message file (") + path + QStringLiteral(") is either;") + kCrLf
               + QStringLiteral(" (1) not installed,") + kCrLf
               + QStringLiteral(" (2) not installed within the same subdirectory as the program, or") + kCrLf
               + QStringLiteral(" (3) currently being edited/examined by another user on your network.")
               + kCrLf + extra;
    }

    // The blank after the number ends it: "#12 " is not found in "#123 Title".
    const QString key = QStringLiteral("#%1 ").arg(number);
    const QStringList lines = SplitLines(content);
    QString text;
    bool found = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.contains(key))
            continue;
        found = true;
        // "#12 Bad header" gives the title "Bad header".
        title = line.mid(line.indexOf(QLatin1Char(' ')) + 1);
        // The description runs to the next "=" line, which belongs to no entry.
        for (++i; i < lines.size() && !lines.at(i).startsWith(QLatin1Char('=')); ++i)
            text += lines.at(i) + kCrLf;
        text += QStringLiteral("  ") + extra;
    }
    // The path is filled in last, so a "%1" within it is not taken for a place marker.
    if (!found)
        text = QStringLiteral("Error # %1 not defined within error table file (%2).").arg(number).arg(path)
               + kCrLf + extra + kCrLf + QStringLiteral(" Please contact Dunmarch.");
    return text;
}

int MessageDlgWithHide(const QString &title, const QString &msg, TMsgDlgType type,
                       TMsgDlgButtons buttons, int helpContext, int X, int Y,
                       const QString &helpFile, bool offerCheckBox, bool &hide)
{
    // The answer is mrOk whatever buttons were asked for.
    if (offerCheckBox && hide)
        return mrOk;
    TMessageRequest request;
    request.Title = title;
    request.Text = msg;
    request.Type = type;
    request.Buttons = buttons;
    request.X = X;
    request.Y = Y;
    request.HelpContext = helpContext;
    request.HelpFile = helpFile;
    request.OfferHideCheckBox = offerCheckBox;
    // The box can start clear: when it is offered, hide is false at this point.
    request.HideChecked = false;
    const TMessageAnswer answer = Messages().Show(request);
    if (offerCheckBox)
        hide = answer.HideChecked;
    return answer.ModalResult;
}

} // namespace wm
