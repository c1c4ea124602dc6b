#pragma once
// Which files each output of several files wrote when it was last made, kept per
// user, so that the next output under the same name can take away the files of
// the earlier one it does not write again (pages 3 to 6 of a longer earlier
// export) and never a file the earlier output did not leave as it is.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLockFile;

namespace wm {

// One file as an output left it: its place and the identity the file system gives
// it. A file replaced, rewritten or touched since has another.
struct TRecordedFile {
    QString Path;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
};

// The record file in the user's local data folder; empty when that folder is unknown.
QString OutputRecordFile();

// The record, read under a lock that other programs' records wait for (a batch
// beside the window) until it is saved or dropped. An unreadable record is an
// empty one: nothing is known, so nothing is taken away.
class TOutputRecord {
public:
    explicit TOutputRecord(const QString &file = OutputRecordFile());
    ~TOutputRecord();
    TOutputRecord(const TOutputRecord &) = delete;
    TOutputRecord &operator=(const TOutputRecord &) = delete;

    // The files recorded for the output of that name.
    std::vector<TRecordedFile> Files(const QString &output) const;
    // The output of that name wrote these files now; the most recent outputs are
    // kept, at most MaxOutputs.
    void Put(const QString &output, const QStringList &files);
    // Writes the record through the atomic save; false when it could not.
    bool Save();

    static constexpr int MaxOutputs = 200;

private:
    struct TOutput {
        QString Name;
        std::vector<TRecordedFile> Files;
    };
    QString fFile;
    std::vector<TOutput> fOutputs;
    std::unique_ptr<QLockFile> fLock;
};

// The output of that name wrote these files now: the files the earlier output of
// the name wrote and this one does not are removed, each only while it is still
// the very file that output left; the record then holds these. Returns the
// earlier files left in place (changed or replaced since).
QStringList ReplaceEarlierOutput(const QString &output, const QStringList &written);

// The file at path as it is now; false when there is none (or it is no plain file).
bool RecordFile(const QString &path, TRecordedFile &file);
// Whether the file at its path is still the one recorded.
bool StillAsRecorded(const TRecordedFile &file);

} // namespace wm
