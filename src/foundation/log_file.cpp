/*
 * Writes a run's log and the monthly history files beside it. SetPath decides whether a log object
 * starts a new file or joins the one already created, and Log_Message then appends stamped entries
 * to it. The created flag and the time of the last entry live in one shared RunState, so elapsed
 * times run across all log objects.
 */
#include "foundation/log_file.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "platform/clock.h"
#include "platform/text_encoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wm {

namespace {

struct RunState {
    QDateTime PreviousTime;
    bool Created = false;
    QString Path;
};

RunState &runState()
{
    static RunState state;
    return state;
}

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
const QString kCrLf = QStringLiteral("\r\n");

// March 2024 gives History2403.log; the zero padding makes text order follow date order within a
// century, which CheckHistoryLife relies on.
QString historyName(int year, int month)
{
    return QString::asprintf("History%.2d%.2d.log", year - 2000, month);
}

} // namespace

TLogFile::TLogFile(const QString &logPath) { SetPath(logPath); }

QString TLogFile::RunLogPath() { return runState().Path; }

void TLogFile::ResetRunState() { runState() = RunState(); }

void TLogFile::SetPath(const QString &value)
{
    if (value == fPath)
        return;
    const QString old = fPath;
    fPath = value;
    // An object getting its first path while a log exists just joins in, without truncating
    // anything; one that already had a path starts a new log at the new place.
    if (!runState().Created || !old.isEmpty())
        CreateLog();
}

void TLogFile::CreateLog()
{
    RunState &state = runState();
    // Marked first: the error box below may itself log.
    state.Created = true;
    // Reached when a path already set is replaced by an empty one; a default-constructed object
    // returns early in SetPath.
    if (fPath.isEmpty())
        fPath = MakeTempFileName(QStringLiteral("DN_"));
    state.Path = fPath;
    if (!QDir().mkpath(QFileInfo(fPath).absolutePath()))
        return;
    const QDateTime now = NowLocal();
    state.PreviousTime = now;
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString header = DateTimeToStr(now, LocalFormatSettings) + QStringLiteral(": log created for: ") + program + kCrLf
                           + kCrLf + QStringLiteral("time (hours:minutes:seconds) -") + kCrLf
                           + QStringLiteral("elapsed time (hours:minutes:seconds:milliseconds): message") + kCrLf
                           + QString(58, QLatin1Char('-')) + kCrLf;
    QFile f(fPath);
    const QByteArray bytes = EncodeSystemText(header);
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        ErrorBox(QString(),
                 QStringLiteral("Unable to create the log file: ") + f.errorString() + QLatin1Char('\n') + fPath);
    }
}

QString TLogFile::TimeStamp(QDateTime &previousTime)
{
    const QDateTime now = NowLocal();
    // Whole days are dropped: 25 hours show as 1:00:00.000. An invalid previous time counts as no
    // time elapsed.
    qint64 elapsed = previousTime.isValid() ? previousTime.msecsTo(now) % kMsPerDay : 0;
    // The remainder keeps its sign when the clock was set back; five minutes back becomes
    // 23:55:00.000.
    if (elapsed < 0)
        elapsed += kMsPerDay;
    previousTime = now;
    const QTime t = now.time();
    const int eh = int(elapsed / 3600000), em = int(elapsed / 60000 % 60), es = int(elapsed / 1000 % 60),
              ems = int(elapsed % 1000);
    return QString::asprintf("%.2d:%.2d:%.2d.%.3d: - %d:%.2d:%.2d.%.3d:", t.hour(), t.minute(), t.second(), t.msec(),
                             eh, em, es, ems);
}

void TLogFile::Log_Message(const QString &value)
{
    if (value.trimmed().isEmpty() || fPath.isEmpty())
        return;
    // Entries go only into a log that was created; a lost log stays lost.
    if (!QFileInfo(fPath).isFile())
        return;
    // Append mode would create a missing file, hence the test before it.
    QFile f(fPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QStringList lines = SplitLines(value);
    // Stamped only once the file is open, so a skipped message does not reset the elapsed time.
    QString entry = TimeStamp(runState().PreviousTime);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0)
            entry += lines.at(0);
        else
            entry += QString(25, QLatin1Char(' ')) + QLatin1Char(' ') + lines.at(i);
        entry += kCrLf;
    }
    f.write(EncodeSystemText(entry));
}

QString TLogFile::HistoryFolder() const
{
    return IncludeTrailingPathDelimiter(QFileInfo(fPath).absolutePath());
}

void TLogFile::AppendHistory(const QString &value)
{
    const QDate today = NowLocal().date();
    QFile f(HistoryFolder() + historyName(today.year(), today.month()));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(value.toUtf8());
}

void TLogFile::CheckHistoryLife(int mo)
{
    // With mo 3 in February 2025 the cut-off name is History2411.log: History2410.log goes, while
    // the cut-off month itself stays.
    const QDate cutOff = NowLocal().date().addMonths(-mo);
    const QString cutOffName = historyName(cutOff.year(), cutOff.month());
    QDir dir(HistoryFolder());
    const QStringList files = dir.entryList({QStringLiteral("History*.log")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        // The name filter ignores case; the comparison with the cut-off does not.
        if (!name.startsWith(QStringLiteral("History")) || !(name < cutOffName))
            continue;
        QFile f(dir.filePath(name));
        // The first failure ends the sweep; files earlier in name order are already gone, later
        // ones remain.
        if (!f.remove())
            throw EInOutError(f.errorString() + QStringLiteral(": ") + dir.filePath(name));
    }
}

} // namespace wm
