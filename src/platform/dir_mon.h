#pragma once
// Watches one folder (no subfolders) for files and folders being created,
// deleted, renamed or written, on inotify with a thread of its own. The thread
// only reads the kernel's records; it hands each batch to the thread that owns
// the monitor in one queued call, where the events are raised.
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

namespace wm {

// What to watch for, as bits of one set.
enum TWatchFilter : unsigned {
    nfFILE_NAME = 0x1,
    nfDIR_NAME = 0x2,
    nfATTRIBUTES = 0x4,
    nfSIZE = 0x8,
    nfLAST_WRITE = 0x10,
    nfLAST_ACCESS = 0x20,
    nfCREATION = 0x40,
    nfSECURITY = 0x100,
};
using TWatchFilters = unsigned;
inline constexpr TWatchFilters kDefaultWatchFilters = nfFILE_NAME | nfDIR_NAME | nfLAST_WRITE | nfCREATION;

// A monitor that could not start: "Dir Mon:\r" and the system's text for the error.
class EDirMonError : public std::runtime_error {
public:
    explicit EDirMonError(int errorNumber);
};

// One record the kernel reported, in its order within the batch.
struct TDirMonRecord {
    enum Kind { Created, Deleted, Modified, MovedFrom, MovedTo, Overflow };
    Kind kind = Created;
    unsigned cookie = 0; // pairs a MovedFrom with its MovedTo
    QString name;        // relative to the watched folder
    bool isDir = false;
};
using TDirMonBatch = QList<TDirMonRecord>;

// Reads the kernel's inotify records from a buffer. A record whose name runs
// past the end of the buffer ends the reading; records before it are kept.
TDirMonBatch ParseInotifyRecords(const char *data, qsizetype size);

class TDirMon final : public QObject {
    Q_OBJECT
public:
    using TFileChangedEvent = std::function<void(TDirMon *sender, const QString &fileName)>;
    using TFileRenamedEvent = std::function<void(TDirMon *sender, const QString &fromFileName, const QString &toFileName)>;
    using TOverflowEvent = std::function<void(TDirMon *sender)>;

    explicit TDirMon(QObject *owner = nullptr);
    // Stops watching and joins the thread.
    ~TDirMon() override;
    TDirMon(const TDirMon &) = delete;
    TDirMon &operator=(const TDirMon &) = delete;

    bool Active() const { return fActive; }
    // True starts watching Path (throws EDirMonError when that fails, leaving the
    // monitor inactive); false stops and joins the thread.
    void SetActive(bool value);
    // The watched folder with a trailing "/".
    QString Path() const { return fPath; }
    // A value that is no existing folder keeps the old path; while active,
    // watching restarts on the (possibly unchanged) path.
    void SetPath(const QString &folder);
    bool WatchSubtree() const { return false; }
    TWatchFilters WatchFilters() const { return fWatchFilters; }
    // Takes effect at the next start.
    void SetWatchFilters(TWatchFilters filters) { fWatchFilters = filters; }

    TFileChangedEvent OnCreated;
    TFileChangedEvent OnDeleted;
    TFileChangedEvent OnModified;
    TFileRenamedEvent OnRenamed;
    // The kernel dropped records because its queue was full: what changed is
    // unknown, so the listener should look at the whole folder again.
    TOverflowEvent OnOverflow;

    // Raises the events for one batch: a MovedFrom and a MovedTo with one cookie
    // are a rename, an unmatched MovedFrom a deletion and an unmatched MovedTo a
    // creation. The thread's queued call runs this; tests may call it directly.
    // Nothing is raised while the monitor is inactive.
    void DeliverBatch(const TDirMonBatch &batch);
    // Hands a batch over from any thread as the watching thread does: a queued
    // call to the monitor's thread, where a job running holds it until its end
    // (platform/job_gate.h), then DeliverBatch.
    void PostBatch(const TDirMonBatch &batch);

    // The inotify mask a filter set asks for (0 when it asks for nothing).
    static unsigned InotifyMask(TWatchFilters filters);

private:
    void Start();
    void Stop();
    void WaitLoop(int inotifyFd, int wakeFd, quint64 generation);
    void postBatch(const TDirMonBatch &batch, quint64 generation);

    QString fPath;
    TWatchFilters fWatchFilters = kDefaultWatchFilters;
    bool fActive = false;
    int fInotifyFd = -1;
    int fWakeFd = -1;
    std::thread fWatchThread;
    // Batches queued by an earlier run of the thread are dropped on arrival.
    std::atomic<quint64> fGeneration{0};
};

// Makes every start fail with errorNumber (0 ends it), so the failure road is
// tested without folder permissions, which stop nobody running as root.
void SetDirMonStartFaultForTesting(int errorNumber);

} // namespace wm
