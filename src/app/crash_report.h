#pragma once
// Reports of errors that escaped a command: one text file, "bugreport.txt",
// beside the run's log, that keeps the newest reports within a size cap and
// each kind of failure once.
#include <QDateTime>
#include <QString>

#include <exception>

namespace wm {

// The most "bugreport.txt" holds; the oldest reports go whole to keep within it.
inline constexpr qsizetype kBugReportCap = 100000;
// The line every report starts with.
inline constexpr char kBugReportHead[] = "=== Welmora bug report ===";

struct TCrashReport {
    QDateTime Time;
    QString ExceptionType;
    QString Message;
    QString Place;     // where it was caught
    QString Backtrace; // empty when none is available
    QString VersionDate; // the "version date" header field
};

// A report of the exception in flight (std::current_exception), caught at place,
// with the time, the version date and the stack of the catching thread.
TCrashReport ReportOfException(std::exception_ptr error, const QString &place);
// The report as it stands in the file, starting with kBugReportHead.
QString FormatCrashReport(const TCrashReport &report);

enum class TReportResult { Added, Duplicate, Failed };
// Adds the report to the file unless one of the same exception type, message
// and place is there already; drops the oldest reports whole while the file
// would pass kBugReportCap (a report alone larger than that is cut at its end).
// The file is rewritten whole through an atomic save, so a failure leaves the
// old file as it was; error then says why.
TReportResult AddCrashReport(const QString &path, const TCrashReport &report, QString *error = nullptr);

// "bugreport.txt" in the folder of the run's log (the temporary folder before
// there is a run log), or the path tests set.
QString BugReportPath();
void SetBugReportPathForTesting(const QString &path);

// Makes std::terminate write a report of the exception in flight, if any, before
// the process ends as it would have.
void InstallTerminateReport();

} // namespace wm
