#pragma once
#include "foundation/message_service.h"

#include <QString>

#include <memory>

class QFile;

namespace wm {

// Where a report goes: neither, the dialog, the error log, or both.
enum TErrorLogMode { elmNone = 0, elmScreen = 1, elmFile = 2, elmScreenAndFile = 3 };

enum TErrorSeverity {
    esNone = 0, esLow = 1, esInformation = 2, esWarning = 3, esError = 4, esCatastrophic = 5
};

// The error reporter of one job (an import, a transfer): counts the reports, keeps
// the highest severity, turns numbered messages into texts from the error table
// file, and shows each report, logs it, or both. The log is held open while in a
// file mode and deleted on closing when nothing was written to it.
// User-interface thread only. Opening, writing and closing the log throw
// EInOutError naming the file.
class TErrorObj {
public:
    // An empty logPath logs to "Error.log" in the temporary folder.
    TErrorObj(const QString &errorPath, const QString &logPath);
    ~TErrorObj();
    TErrorObj(const TErrorObj &) = delete;
    TErrorObj &operator=(const TErrorObj &) = delete;

    // Count and severity cleared, elmScreen, dialogs no longer suppressed.
    void ResetErrorObj();

    TErrorLogMode Mode() const { return fMode; }
    void SetMode(TErrorLogMode value);
    QString ErrFilename() const { return fErrFilename; }
    void SetErrFilename(const QString &value);
    bool SuppressDlg() const { return fSuppressDlg; }
    void SetSuppressDlg(bool value);

    // A number above 0 takes the text and the caption from the error table.
    void ReportError(TErrorSeverity severity, const QString &cptn, const QString &msg,
                     int error_number);
    void ReportError(const QString &cptn, const QString &msg);
    // Counts every call; returns the dialog's answer in a screen mode, else defaultRtn.
    int ReportErrorWReturn(TErrorSeverity severity, const QString &cptn, const QString &msg,
                           TMsgDlgButtons buttons, int defaultRtn);
    // Appends one entry when the log is open.
    void LogError(TErrorSeverity severity, const QString &cptn, const QString &msg);
    // Starts the open log afresh, empty.
    void ClearErrFile();
    void CloseErrFile();

    QString HelpFile;
    QString Error_File_Path;
    int ErrorCount = 0;
    TErrorSeverity HighestSeverity = esNone;
    bool ShowDisableMsgCbx = false;

private:
    void OpenErrFile();
    int ShowErrorDlg(TErrorSeverity severity, const QString &cptn, const QString &msg,
                     TMsgDlgButtons buttons);
    void RaiseSeverity(TErrorSeverity severity);
    static QString GetNumberedLogName(const QString &fileName);

    TErrorLogMode fMode = elmScreen;
    TErrorLogMode fPreviousMode = elmScreen;
    bool fFileIsOpen = false;
    std::unique_ptr<QFile> fFile;
    QString fErrFilename;
    bool fSuppressDlg = false;
    // Suppression switched a screen mode to elmFile; clearing it switches back.
    bool fSuppressSwitchedMode = false;
};

// The reporter of the import or database job that runs now, through which its
// readers and savers report; null outside such a job. Set only by
// TErrorObjHolder. User-interface thread only.
TErrorObj *ErrorObj();

// Owns the reporter of one job and makes it ErrorObj for its own lifetime.
// However the job ends, exceptions included, the reporter is freed (closing its
// log) and the reference goes back to what it was before (null outside any job).
class TErrorObjHolder {
public:
    // A new reporter on the error table errorPath logging to logPath (see TErrorObj).
    TErrorObjHolder(const QString &errorPath, const QString &logPath);
    ~TErrorObjHolder();
    TErrorObjHolder(const TErrorObjHolder &) = delete;
    TErrorObjHolder &operator=(const TErrorObjHolder &) = delete;

    TErrorObj &Reporter() const { return *fReporter; }

private:
    std::unique_ptr<TErrorObj> fReporter;
    TErrorObj *fPrevious = nullptr;
};

// The text of a numbered message from the error table file at path, with extra
// appended; title receives the entry's title. Line breaks are "\r\n". A missing
// table or an undefined number gives explanatory texts instead, never an error.
QString GetErrorText(int number, const QString &extra, const QString &path, QString &title);

// A message box that can offer the "Hide warnings." check box. With the box
// offered and hide already set, nothing is shown and the answer is mrOk; otherwise
// hide receives the box's state when it was offered.
int MessageDlgWithHide(const QString &title, const QString &msg, TMsgDlgType type,
                       TMsgDlgButtons buttons, int helpContext, int X, int Y,
                       const QString &helpFile, bool offerCheckBox, bool &hide);

} // namespace wm
