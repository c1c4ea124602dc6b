/*
 * Turns inotify records for one folder into callbacks on the monitor's own thread. WaitLoop reads
 * and parses records on a second thread and queues them through postBatch; DeliverBatch later
 * pairs the halves of renames, applies the filters and calls the handlers. Start and Stop both
 * raise the generation number, so a batch queued under an older one is dropped. Descriptors are
 * closed only after the thread is joined.
 */
#include "platform/dir_mon.h"

#include "platform/job_gate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace wm {

namespace {

std::atomic<int> gStartFault{0};

QString WithTrailingSlash(const QString &folder)
{
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    // Marks it closed, so a second Stop, such as the destructor's after SetActive(false), cannot
    // close a number the system has since given to something else.
    fd = -1;
}

// Room for many records at once; the kernel never splits a record across reads.
constexpr qsizetype kReadBuffer = 64 * 1024;

} // namespace

EDirMonError::EDirMonError(int errorNumber)
    : std::runtime_error(std::string("Dir Mon:\r") + std::strerror(errorNumber))
{
}

void SetDirMonStartFaultForTesting(int errorNumber) { gStartFault = errorNumber; }

TDirMonBatch ParseInotifyRecords(const char *data, qsizetype size)
{
    TDirMonBatch batch;
    qsizetype at = 0;
    while (size - at >= qsizetype(sizeof(inotify_event))) {
        inotify_event head;
        // Copied out because a record's bytes in a char buffer need not be aligned for the struct.
        std::memcpy(&head, data + at, sizeof head);
        const qsizetype nameBytes = qsizetype(head.len);
        if (nameBytes > size - at - qsizetype(sizeof head))
            break;
        const char *name = data + at + sizeof head;
        // The name is padded with zero bytes up to its stated length.
        const QString text = QFile::decodeName(QByteArray(name, qsizetype(::strnlen(name, size_t(nameBytes)))));
        // Moves on before the kind is chosen, so a record skipped below cannot stall the loop.
        // With a 16-byte header and a name padded to 16 bytes, the next record starts 32 bytes on.
        at += qsizetype(sizeof head) + nameBytes;

        TDirMonRecord record;
        record.cookie = head.cookie;
        record.name = text;
        record.isDir = (head.mask & IN_ISDIR) != 0;
        if (head.mask & IN_Q_OVERFLOW)
            record.kind = TDirMonRecord::Overflow;
        else if (head.mask & IN_CREATE)
            record.kind = TDirMonRecord::Created;
        else if (head.mask & IN_DELETE)
            record.kind = TDirMonRecord::Deleted;
        else if (head.mask & IN_MOVED_FROM)
            record.kind = TDirMonRecord::MovedFrom;
        else if (head.mask & IN_MOVED_TO)
            record.kind = TDirMonRecord::MovedTo;
        else if (head.mask & (IN_MODIFY | IN_ATTRIB | IN_ACCESS))
            record.kind = TDirMonRecord::Modified;
        else
            continue; // the folder itself going away, or its watch ending
        batch.append(record);
    }
    return batch;
}

TDirMon::TDirMon(QObject *owner) : QObject(owner) {}

// Destroying a std::thread that is still joinable ends the program, so the join has to come before
// the members go.
TDirMon::~TDirMon() { Stop(); }

// The inotify mask cannot ask for files or folders alone, so either name filter requests the same
// four events and DeliverBatch sorts them by isDir. The default filters give create, delete, both
// moves and modify.
unsigned TDirMon::InotifyMask(TWatchFilters filters)
{
    unsigned mask = 0;
    if (filters & (nfFILE_NAME | nfDIR_NAME))
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (filters & nfCREATION)
        mask |= IN_CREATE;
    if (filters & (nfATTRIBUTES | nfSECURITY))
        mask |= IN_ATTRIB;
    if (filters & (nfSIZE | nfLAST_WRITE))
        mask |= IN_MODIFY;
    if (filters & nfLAST_ACCESS)
        mask |= IN_ACCESS;
    return mask;
}

void TDirMon::SetActive(bool value)
{
    if (value == fActive)
        return;
    if (value)
        Start();
    else
        Stop();
}

void TDirMon::SetPath(const QString &folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        fPath = WithTrailingSlash(folder);
    if (fActive) {
        // The old watch is gone before the new one is tried, so a throw from Start leaves the
        // monitor inactive.
        Stop();
        Start();
    }
}

void TDirMon::Start()
{
    const unsigned mask = InotifyMask(fWatchFilters);
    // With nothing to watch for, the monitor stays inactive and no error is raised.
    if (mask == 0)
        return;
    if (const int fault = gStartFault.load())
        throw EDirMonError(fault);
    int inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd < 0)
        throw EDirMonError(errno);
    if (::inotify_add_watch(inotifyFd, QFile::encodeName(fPath).constData(), mask | IN_ONLYDIR) < 0) {
        // Saved first, because closing the descriptor may change errno.
        const int error = errno;
        CloseFd(inotifyFd);
        throw EDirMonError(error);
    }
    int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        const int error = errno;
        CloseFd(inotifyFd);
        throw EDirMonError(error);
    }
    // The members are set once both descriptors exist, so a failure above leaves them at -1.
    fInotifyFd = inotifyFd;
    fWakeFd = wakeFd;
    const quint64 generation = ++fGeneration;
    // The thread gets copies of the descriptors and the number, so it need not read members that
    // the owner's thread changes.
    fWatchThread = std::thread([this, inotifyFd, wakeFd, generation] { WaitLoop(inotifyFd, wakeFd, generation); });
    fActive = true;
}

void TDirMon::Stop()
{
    if (fWatchThread.joinable()) {
        const quint64 one = 1;
        // The thread cannot miss this: the counter stays readable until read.
        [[maybe_unused]] const ssize_t written = ::write(fWakeFd, &one, sizeof one);
        fWatchThread.join();
    }
    // Raised after the join, when the thread can post nothing more. If Start set 1, this makes it
    // 2 and the next Start 3, so a late batch marked 1 matches neither.
    ++fGeneration;
    CloseFd(fInotifyFd);
    CloseFd(fWakeFd);
    fActive = false;
}

void TDirMon::WaitLoop(int inotifyFd, int wakeFd, quint64 generation)
{
    QByteArray buffer(kReadBuffer, Qt::Uninitialized);
    // The thread touches the monitor only through the queued call, which runs on
    // the monitor's thread, and the atomic generation counter.
    for (;;) {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the records, so a stop wins over a busy folder and what is still unread is
        // discarded.
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents & (POLLERR | POLLNVAL))
            return;
        if (!(fds[1].revents & POLLIN))
            continue;
        TDirMonBatch batch;
        // Reads until the non-blocking descriptor has no more, so that both halves of a rename
        // already queued land in one batch; DeliverBatch does not pair across batches.
        for (;;) {
            const ssize_t got = ::read(inotifyFd, buffer.data(), size_t(buffer.size()));
            if (got <= 0)
                break;
            batch += ParseInotifyRecords(buffer.constData(), qsizetype(got));
        }
        if (batch.isEmpty())
            continue;
        postBatch(batch, generation);
    }
}

void TDirMon::PostBatch(const TDirMonBatch &batch) { postBatch(batch, fGeneration.load()); }

void TDirMon::postBatch(const TDirMonBatch &batch, quint64 generation)
{
    // To the owner's thread, where a job running holds the batch until its end.
    QMetaObject::invokeMethod(
        this,
        [this, batch, generation] {
            // The number is compared inside the gated call, not when the batch is queued, since
            // the monitor may be stopped or restarted during the wait.
            RunWhenNoJob(this, [this, batch, generation] {
                if (generation == fGeneration.load())
                    DeliverBatch(batch);
            });
        },
        Qt::QueuedConnection);
}

void TDirMon::DeliverBatch(const TDirMonBatch &batch)
{
    const bool files = (fWatchFilters & nfFILE_NAME) != 0;
    const bool dirs = (fWatchFilters & nfDIR_NAME) != 0;
    const auto wanted = [&](const TDirMonRecord &record) {
        if (record.kind == TDirMonRecord::Modified || record.kind == TDirMonRecord::Overflow)
            return true;
        if (record.kind == TDirMonRecord::Created && (fWatchFilters & nfCREATION))
            return true;
        return record.isDir ? dirs : files;
    };
    // A moved-from waits for the moved-to of its cookie within the batch.
    QHash<unsigned, qsizetype> movedFrom;
    for (qsizetype i = 0; i < batch.size(); ++i)
        if (batch[i].kind == TDirMonRecord::MovedFrom && batch[i].cookie != 0)
            movedFrom.insert(batch[i].cookie, i);
    // Holds the cookies seen on both sides. MovedFrom a and MovedTo b, both with cookie 7, give
    // one OnRenamed(a, b) at the MovedTo; split over two batches they give OnDeleted(a), then
    // OnCreated(b).
    QHash<unsigned, bool> paired;
    for (const TDirMonRecord &record : batch)
        if (record.kind == TDirMonRecord::MovedTo && movedFrom.contains(record.cookie))
            paired.insert(record.cookie, true);

    QPointer<TDirMon> alive(this);
    for (const TDirMonRecord &record : batch) {
        // A handler may delete or stop the monitor, so this is asked before each record; alive
        // comes first because fActive is gone with a deleted object.
        if (!alive || !fActive)
            return;
        if (!wanted(record))
            continue;
        switch (record.kind) {
        case TDirMonRecord::Created:
            if (OnCreated)
                OnCreated(this, record.name);
            break;
        case TDirMonRecord::Deleted:
            if (OnDeleted)
                OnDeleted(this, record.name);
            break;
        case TDirMonRecord::Modified:
            if (OnModified)
                OnModified(this, record.name);
            break;
        case TDirMonRecord::MovedFrom:
            // Raised with its moved-to; alone it is a move out of the folder.
            if (!paired.contains(record.cookie) && OnDeleted)
                OnDeleted(this, record.name);
            break;
        case TDirMonRecord::MovedTo:
            if (paired.contains(record.cookie)) {
                if (OnRenamed)
                    OnRenamed(this, batch[movedFrom.value(record.cookie)].name, record.name);
            } else if (OnCreated) {
                OnCreated(this, record.name);
            }
            break;
        case TDirMonRecord::Overflow:
            if (OnOverflow)
                OnOverflow(this);
            break;
        }
    }
}

} // namespace wm
