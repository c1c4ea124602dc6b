/*
 * Turns an escaped exception into a text report and keeps a bounded file of them.
 * ReportOfException collects the facts, FormatCrashReport lays them out, and AddCrashReport reads
 * the old file, splits it, looks for the same key and rewrites the file with the newest reports
 * that fit. The layout and the splitting depend on each other: the head line marks where a report
 * begins and the key line identifies it. The terminate handler takes the same path for an
 * exception nobody caught, then hands on to the handler that was there before.
 */
#include "app/crash_report.h"

#include "foundation/dna.h"
#include "foundation/log_file.h"
#include "platform/file_saver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace wm {

namespace {

QString gPathForTesting;

// The demangler allocates its answer with malloc, hence std::free. When it fails, the raw name is
// used.
QString Demangled(const char *name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && plain ? plain.get() : name);
}

// The stack of the caller, at most 64 frames. Called from a catch block, it no longer shows the
// frames between the throw and the catch, which are already unwound.
QString CurrentBacktrace()
{
    void *frames[64];
    const int count = ::backtrace(frames, 64);
    // One block holds the array and its strings, so a single free releases them all.
    std::unique_ptr<char *, void (*)(void *)> symbols(::backtrace_symbols(frames, count), std::free);
    if (!symbols)
        return QString();
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("  ") + QString::fromLocal8Bit(symbols.get()[i]);
    return lines.join(QLatin1Char('\n'));
}

// What makes two reports the same failure: type, message and place.
QString KeyOf(const TCrashReport &report)
{
    // The zero characters keep the parts apart: "ab" with "c" and "a" with "bc" give different
    // keys. Time, version and backtrace stay out, so the same failure at a later time still has
    // the same key.
    const QByteArray key = (report.ExceptionType + QChar(0) + report.Message + QChar(0) + report.Place).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
}

const QString kKeyField = QStringLiteral("report key       : ");

// The reports of a file, oldest first; text before the first head is dropped.
QStringList SplitReports(const QString &text)
{
    const QString head = QString::fromLatin1(kBugReportHead);
    QStringList reports;
    qsizetype at = text.indexOf(head);
    while (at >= 0) {
        // A further head counts only at the start of a line. The line feed before it stays with
        // the earlier report: if it stands at 39, the first report is characters 0 to 39 and the
        // next begins at 40.
        const qsizetype next = text.indexOf(QLatin1Char('\n') + head, at + 1);
        reports << text.mid(at, next < 0 ? -1 : next + 1 - at);
        at = next < 0 ? -1 : next + 1;
    }
    return reports;
}

} // namespace

TCrashReport ReportOfException(std::exception_ptr error, const QString &place)
{
    TCrashReport report;
    report.Time = QDateTime::currentDateTime();
    report.Place = place;
    report.Backtrace = CurrentBacktrace();
    report.VersionDate = (DNA ? DNA->GetRevisionStr() : QString()) + QStringLiteral(" (64 bit)");
    // A null pointer must not reach rethrow_exception. Such a report still has its time, place and
    // backtrace.
    if (!error) {
        report.ExceptionType = QStringLiteral("(no exception)");
        return report;
    }
    // Throwing it again is the way to reach the object behind an exception_ptr.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        report.ExceptionType = Demangled(typeid(e).name());
        report.Message = QString::fromUtf8(e.what());
    } catch (...) {
        // Answers only inside a handler. A thrown int is reported as "int", with an empty message
        // since there is no what() to ask.
        const std::type_info *type = abi::__cxa_current_exception_type();
        report.ExceptionType = type ? Demangled(type->name()) : QStringLiteral("unknown exception");
    }
    return report;
}

QString FormatCrashReport(const TCrashReport &report)
{
    QStringList lines;
    lines << QString::fromLatin1(kBugReportHead);
    lines << QStringLiteral("date/time        : ") + report.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    lines << QStringLiteral("version date     : ") + report.VersionDate;
    lines << QStringLiteral("exception class  : ") + report.ExceptionType;
    // Further lines of the message are indented, so a message containing the head line cannot
    // start a new report when the file is split. The key is made from the message as it was.
    lines << QStringLiteral("exception message: ") + QString(report.Message).replace(QLatin1Char('\n'), QStringLiteral("\n  "));
    lines << QStringLiteral("caught in        : ") + report.Place;
    lines << kKeyField + KeyOf(report);
    if (!report.Backtrace.isEmpty())
        lines << QStringLiteral("backtrace:") << report.Backtrace;
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
}

TReportResult AddCrashReport(const QString &path, const TCrashReport &report, QString *error)
{
    QString existing;
    QFile file(path);
    if (file.exists()) {
        // A file that is there but cannot be read ends the attempt; going on would replace its
        // reports with this one alone.
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return TReportResult::Failed;
        }
        existing = QString::fromUtf8(file.readAll());
        file.close();
    }
    QStringList reports = SplitReports(existing);
    const QString keyLine = kKeyField + KeyOf(report);
    // The earlier report stays with its first date, and the file is not written.
    for (const QString &old : std::as_const(reports))
        if (old.contains(keyLine))
            return TReportResult::Duplicate;

    QByteArray added = FormatCrashReport(report).toUtf8();
    // Cut to exactly the cap including the final line feed, which leaves no room for older
    // reports.
    if (added.size() > kBugReportCap)
        added = added.left(kBugReportCap - 1) + '\n';
    qsizetype total = added.size();
    QList<QByteArray> kept;
    // From the newest back, stopping at the first that does not fit. With 30,000 bytes added to
    // reports of 20,000, 50,000 and 40,000, oldest first, the 40,000 stays (70,000) and the 50,000
    // would make 120,000. The 20,000 goes as well, though it would fit, so the kept reports have
    // no gap.
    for (auto it = reports.crbegin(); it != reports.crend(); ++it) {
        const QByteArray bytes = it->toUtf8();
        if (total + bytes.size() > kBugReportCap)
            break;
        total += bytes.size();
        // Prepending restores the order of the file, oldest first.
        kept.prepend(bytes);
    }
    QByteArray whole;
    whole.reserve(total);
    for (const QByteArray &bytes : std::as_const(kept))
        whole += bytes;
    whole += added;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const TSaveResult saved = SaveFileBytes(path, whole);
    if (!saved.Ok) {
        if (error)
            *error = saved.Error;
        return TReportResult::Failed;
    }
    return TReportResult::Added;
}

QString BugReportPath()
{
    if (!gPathForTesting.isEmpty())
        return gPathForTesting;
    const QString runLog = TLogFile::RunLogPath();
    const QString folder = runLog.isEmpty() ? QDir::tempPath() : QFileInfo(runLog).absolutePath();
    return QDir(folder).filePath(QStringLiteral("bugreport.txt"));
}

void SetBugReportPathForTesting(const QString &path) { gPathForTesting = path; }

namespace {

std::terminate_handler gPreviousTerminate = nullptr;

[[noreturn]] void TerminateWithReport()
{
    // Nothing may throw out of here: a failure to write stays unreported.
    try {
        QString error;
        const QString path = BugReportPath();
        // With no exception in flight, as when std::terminate is called directly, the report says
        // "(no exception)". A duplicate is silent; only a failure is printed.
        if (AddCrashReport(path, ReportOfException(std::current_exception(), QStringLiteral("std::terminate")),
                           &error) == TReportResult::Failed)
            std::fprintf(stderr, "No bug report written to %s: %s\n", qPrintable(path), qPrintable(error));
    } catch (...) {
    }
    if (gPreviousTerminate)
        gPreviousTerminate();
    // Reached when there was no earlier handler or it returned; this function must not return.
    std::abort();
}

} // namespace

void InstallTerminateReport()
{
    std::terminate_handler previous = std::set_terminate(TerminateWithReport);
    // A second call gets this handler back as the previous one. Storing it would make
    // TerminateWithReport call itself without end.
    if (previous != TerminateWithReport)
        gPreviousTerminate = previous;
}

} // namespace wm
