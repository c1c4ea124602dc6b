#include "platform/file_saver.h"

#include "platform/file_set_journal.h"
#include "platform/output_record.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace wm {
namespace {

struct TFaultSwitch {
    QMutex Lock;
    std::optional<TSaveFault> Fault;
    QString OnlyFile;
    int Hits = 0;
};

TFaultSwitch &faultSwitch()
{
    static TFaultSwitch state;
    return state;
}

std::optional<TSaveFault> faultFor(const QString &fileName)
{
    TFaultSwitch &s = faultSwitch();
    const QMutexLocker lock(&s.Lock);
    if (!s.Fault || (!s.OnlyFile.isEmpty() && s.OnlyFile != QFileInfo(fileName).absoluteFilePath()))
        return std::nullopt;
    ++s.Hits;
    return s.Fault;
}

QString faultReason(TSaveFault fault)
{
    switch (fault) {
    case TSaveFault::Open:
        return QStringLiteral("Simulated open failure.");
    case TSaveFault::Write:
        return QStringLiteral("Simulated write failure.");
    case TSaveFault::Commit:
        break;
    }
    return QStringLiteral("Simulated commit failure.");
}

QString systemText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

TSaveResult failure(TSaveStep step, const QString &fileName, const QString &reason)
{
    TSaveResult r;
    r.FailedStep = step;
    r.Reason = reason;
    const QLatin1String verb(step == TSaveStep::Open ? "create" : step == TSaveStep::Read ? "read" : "write");
    r.Error = QStringLiteral("Cannot %1 file \"%2\".").arg(verb, fileName);
    if (!reason.isEmpty())
        r.Error += QLatin1Char(' ') + reason;
    return r;
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// A free name of the leftover form, so a save killed after staging is cleaned up
// like any other.
QString stagingName(const QString &fileName)
{
    QString name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // One capital and one small letter at least, so that the leftover form
        // (which a user's "report.pdf.backup" never has) always knows it again.
        name = fileName + QLatin1Char('.');
        const int capital = int(QRandomGenerator::global()->bounded(6));
        const int small = (capital + 1 + int(QRandomGenerator::global()->bounded(5))) % 6;
        for (int i = 0; i < 6; ++i) {
            const int v = int(QRandomGenerator::global()->bounded(26));
            const bool upper = i == capital || (i != small && QRandomGenerator::global()->bounded(2) == 0);
            name += QLatin1Char(char(upper ? 'A' + v : 'a' + v));
        }
        const QFileInfo info(name);
        if (!info.exists() && !info.isSymLink())
            break;
    }
    return name;
}

// Gives the staged file the target's name unless that name is taken, in one step,
// so two savers can never overwrite each other. Empty text on success.
QString moveToNewName(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return QString();
    // Some file systems do not know the flag; a hard link refuses a taken name too.
    if (errno != EINVAL && errno != ENOSYS)
        return systemText(errno);
#endif
    if (::link(source.constData(), target.constData()) != 0)
        return systemText(errno);
    ::unlink(source.constData());
    return QString();
}

// The innermost set of this thread; the savers stage their files for the one
// that names them.
thread_local TFileSet *currentSet = nullptr;

// One spelling for a file, whichever way its name was given.
QString setKey(const QString &fileName) { return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()); }

int renameOver(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

} // namespace

TFileSaver::TFileSaver(const QString &fileName, TSaveMode mode) : fileName_(fileName), mode_(mode) {}

TFileSaver::~TFileSaver() = default;

bool TFileSaver::fail(TSaveStep step, const QString &reason)
{
    file_.reset(); // an uncommitted QSaveFile removes its temporary file
    staged_.clear();
    result_ = failure(step, fileName_, reason);
    return false;
}

bool TFileSaver::Open()
{
    result_ = TSaveResult();
    RemoveSaveLeftovers(fileName_);
    const std::optional<TSaveFault> fault = faultFor(fileName_);
    if (fault == TSaveFault::Open)
        return fail(TSaveStep::Open, faultReason(*fault));
    QString target = fileName_;
    set_ = nullptr;
    if (mode_ == TSaveMode::NewOnly) {
        const QFileInfo info(fileName_);
        if (info.exists() || info.isSymLink())
            return fail(TSaveStep::Open, systemText(EEXIST));
        target = stagingName(fileName_);
    } else if (TFileSet *set = TFileSet::claiming(fileName_)) {
        set_ = set;
        target = stagingName(fileName_);
    }
    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly))
        return fail(TSaveStep::Open, file->errorString());
    // Every write the writer makes fails from here on, as on a full disk.
    failWrite_ = fault == TSaveFault::Write;
    if (failWrite_)
        file->cancelWriting();
    failCommit_ = fault == TSaveFault::Commit;
    file_ = std::move(file);
    if (mode_ == TSaveMode::NewOnly || set_)
        staged_ = target;
    return true;
}

QIODevice &TFileSaver::Device()
{
    Q_ASSERT(file_);
    return *file_;
}

QString TFileSaver::writeProblem() const
{
    if (failWrite_)
        return faultReason(TSaveFault::Write);
    return file_->error() != QFileDevice::NoError ? file_->errorString() : QString();
}

bool TFileSaver::Write(const QByteArray &bytes)
{
    if (!file_)
        return false;
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = file_->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString problem = writeProblem();
            return fail(TSaveStep::Write, problem.isEmpty() ? QStringLiteral("The file took none of the bytes.") : problem);
        }
        done += n;
    }
    return true;
}

bool TFileSaver::Commit()
{
    if (!file_)
        return result_.Ok;
    if (const QString problem = writeProblem(); !problem.isEmpty())
        return fail(TSaveStep::Write, problem);
    // QSaveFile commits even when the last buffered bytes could not be written, so
    // they are written here, where a failure is seen.
    if (!file_->flush()) {
        // The system may take part of the bytes without saying why; the next try says.
        file_->flush();
        return fail(TSaveStep::Write, file_->errorString());
    }
    if (failCommit_)
        return fail(TSaveStep::Commit, faultReason(TSaveFault::Commit));
    if (!file_->commit())
        return fail(TSaveStep::Commit, file_->errorString());
    file_.reset();
    if (set_) {
        // The set gives the target its file, with the others.
        set_->add(staged_, fileName_);
        staged_.clear();
    } else if (!staged_.isEmpty()) {
        const QString problem = moveToNewName(staged_, fileName_);
        if (!problem.isEmpty()) {
            QFile::remove(staged_);
            return fail(TSaveStep::Commit, problem);
        }
        staged_.clear();
    }
    result_ = TSaveResult();
    result_.Ok = true;
    return true;
}

void TFileSaver::Abandon()
{
    if (!file_)
        return;
    // A writer that stopped because its writes failed met a write failure.
    const QString problem = writeProblem();
    fail(TSaveStep::Write, problem);
    result_.Abandoned = problem.isEmpty();
}

TFileSet::TFileSet(const QStringList &files) : outer_(currentSet)
{
    claimed_.reserve(files.size());
    for (const QString &file : files)
        claimed_.insert(setKey(file));
    if (!outer_) {
        // What a set that died before here began is finished first: its staged
        // files would otherwise be taken for this set's leftovers.
        CompleteKilledFileSets();
        journal_ = std::make_unique<TFileSetJournal>();
    }
    currentSet = this;
    QStringList targets;
    for (TFileSet *set = this; set; set = set->outer_)
        targets += QStringList(set->claimed_.begin(), set->claimed_.end());
    outermost()->journal_->Staging(targets);
}

TFileSet *TFileSet::outermost()
{
    TFileSet *set = this;
    while (set->outer_)
        set = set->outer_;
    return set;
}

TFileSet *TFileSet::claiming(const QString &fileName)
{
    if (!currentSet)
        return nullptr;
    const QString key = setKey(fileName);
    for (TFileSet *set = currentSet; set; set = set->outer_)
        if (set->claimed_.contains(key))
            return set;
    return nullptr;
}

bool TFileSet::die()
{
    dead_ = true;
    journal_->Die();
    result_ = failure(TSaveStep::Commit, QString(), QStringLiteral("Died in the commit."));
    return false;
}

TFileSet::~TFileSet()
{
    currentSet = outer_;
    if (dead_)
        return;
    for (const TStaged &file : files_)
        if (!file.Staged.isEmpty())
            QFile::remove(file.Staged);
}

bool TFileSet::Commit()
{
    currentSet = outer_;
    if (outer_) {
        outer_->files_.insert(outer_->files_.end(), files_.begin(), files_.end());
        files_.clear();
        return true;
    }
    if (FileSetDiesHere())
        return die();
    // Every file is complete: from here on a death is carried through.
    std::vector<std::pair<QString, QString>> stagedToTarget;
    for (const TStaged &file : files_)
        stagedToTarget.emplace_back(file.Staged, file.Target);
    journal_->Committing(output_, stagedToTarget);
    // Each earlier file is kept under a temporary name until all are replaced.
    struct TReplaced {
        QString Target;
        QString Earlier;
    };
    std::vector<TReplaced> replaced;
    const auto giveBack = [&](const TStaged &failed, int code) {
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
            if (it->Earlier.isEmpty())
                QFile::remove(it->Target);
            else
                renameOver(it->Earlier, it->Target);
        }
        result_ = failure(TSaveStep::Commit, failed.Target, systemText(code));
        return false;
    };
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (FileSetDiesHere())
            return die();
        const TStaged &file = files_[i];
        TReplaced done{file.Target, QString()};
        const QFileInfo target(file.Target);
        if (target.exists() || target.isSymLink()) {
            done.Earlier = stagingName(file.Target);
            const QByteArray from = QFile::encodeName(file.Target), to = QFile::encodeName(done.Earlier);
            // A link keeps the target in place until the new file takes its name.
            if (::link(from.constData(), to.constData()) != 0)
                if (const int code = renameOver(file.Target, done.Earlier))
                    return giveBack(file, code);
            if (FileSetDiesHere())
                return die();
        }
        if (const int code = renameOver(file.Staged, file.Target)) {
            if (!done.Earlier.isEmpty())
                renameOver(done.Earlier, file.Target);
            return giveBack(file, code);
        }
        replaced.push_back(done);
        files_[i].Staged.clear();
    }
    for (const TReplaced &done : replaced) {
        if (FileSetDiesHere())
            return die();
        if (!done.Earlier.isEmpty())
            QFile::remove(done.Earlier);
    }
    left_.clear();
    if (!output_.isEmpty()) {
        if (FileSetDiesHere())
            return die();
        QStringList written;
        for (const TStaged &file : files_)
            written << file.Target;
        left_ = ReplaceEarlierOutput(output_, written);
    }
    if (FileSetDiesHere())
        return die();
    files_.clear();
    result_ = TSaveResult();
    result_.Ok = true;
    return true;
}

TSaveResult SaveFileWith(const QString &fileName, const TSaveWriter &write, TSaveMode mode)
{
    TFileSaver saver(fileName, mode);
    if (saver.Open()) {
        if (write(saver.Device()))
            saver.Commit();
        else
            saver.Abandon();
    }
    return saver.Result();
}

TSaveResult SaveFileBytes(const QString &fileName, const QByteArray &bytes, TSaveMode mode)
{
    TFileSaver saver(fileName, mode);
    if (saver.Open() && saver.Write(bytes))
        saver.Commit();
    return saver.Result();
}

TSaveResult CopyFileThroughSave(const QString &source, const QString &target, TSaveMode mode)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failure(TSaveStep::Read, source, in.errorString());
    TFileSaver saver(target, mode);
    if (!saver.Open())
        return saver.Result();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError)
            return failure(TSaveStep::Read, source, in.errorString());
        if (!saver.Write(chunk))
            return saver.Result();
    }
    saver.Commit();
    return saver.Result();
}

int RemoveSaveLeftovers(const QString &fileName)
{
    const QFileInfo target(fileName);
    const QString name = target.fileName();
    if (name.isEmpty())
        return 0;
    int removed = 0;
    QDirIterator it(target.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString candidate = info.fileName();
        if (candidate.size() != name.size() + 7 || !candidate.startsWith(name) ||
            candidate.at(name.size()) != QLatin1Char('.'))
            continue;
        const QStringView tail = QStringView(candidate).mid(name.size() + 1);
        if (!std::all_of(tail.begin(), tail.end(), isLetter))
            continue;
        // The temporary names mix capitals and small letters; a user's own
        // "report.pdf.backup" (one case only) is never taken for a leftover.
        const bool upper = std::any_of(tail.begin(), tail.end(), [](QChar c) { return c.isUpper(); });
        const bool lower = std::any_of(tail.begin(), tail.end(), [](QChar c) { return c.isLower(); });
        if (!upper || !lower)
            continue;
        if (info.ownerId() != ::geteuid())
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

void SetSaveFaultForTesting(TSaveFault fault, const QString &onlyFile)
{
    TFaultSwitch &s = faultSwitch();
    const QMutexLocker lock(&s.Lock);
    s.Fault = fault;
    s.OnlyFile = onlyFile.isEmpty() ? QString() : QFileInfo(onlyFile).absoluteFilePath();
    s.Hits = 0;
}

void ClearSaveFaultForTesting()
{
    TFaultSwitch &s = faultSwitch();
    const QMutexLocker lock(&s.Lock);
    s.Fault.reset();
    s.OnlyFile.clear();
}

int SaveFaultHitsForTesting()
{
    TFaultSwitch &s = faultSwitch();
    const QMutexLocker lock(&s.Lock);
    return s.Hits;
}

int TestFileWritable(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return info.isDir() ? EISDIR : EINVAL;
    if (info.isFile()) {
        // Without truncation: the file keeps what it holds until its output is
        // written whole.
        const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return 0;
        }
        // Gone since it was looked at: the folder decides, as for a new file.
        if (errno != ENOENT)
            return errno;
    }
    // A file of its own in the output's folder, never one under the output's
    // name: another run may be creating the output at this moment, and a name
    // taken or removed here would fail that run or lose its file.
    QByteArray probe = QFile::encodeName(info.absolutePath()) + "/.probe.XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.constData());
    return 0;
}

} // namespace wm
