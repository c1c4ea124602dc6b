#pragma once
#include <QDateTime>
#include <QString>

namespace wm {

// The per-run log: created anew with a five-line header when the run's first log
// object receives its path, then appended to, one time-stamped entry at a time,
// by every log object of the run. The file is opened and closed for each entry so
// other programs can read it and a crash loses nothing written.
// User-interface thread only: the previous-entry time and the created flag are
// shared by all log objects of the run.
class TLogFile {
public:
    explicit TLogFile(const QString &logPath = QString());

    QString Path() const { return fPath; }
    void SetPath(const QString &value);

    // Appends one entry; blank messages write nothing. Write errors are silent.
    void Log_Message(const QString &value);
    // The stamp "hh:mm:ss.zzz: - h:mm:ss.zzz:" of now and of the time since
    // previousTime, which then becomes now.
    static QString TimeStamp(QDateTime &previousTime);
    // Appends the text unchanged to this month's history file beside the log.
    void AppendHistory(const QString &value);
    // Deletes the history files older than mo months; throws EInOutError when one
    // cannot be deleted.
    void CheckHistoryLife(int mo);

    // The log created in this run (empty before any).
    static QString RunLogPath();
    // Forgets the run's log (tests).
    static void ResetRunState();

private:
    void CreateLog();
    QString HistoryFolder() const;
    QString fPath;
};

} // namespace wm
