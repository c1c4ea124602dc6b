#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QSaveFile;

namespace wm {

class TFileSet;
class TFileSetJournal;

// Every file the program writes is saved whole or not at all: the bytes go to a
// temporary file beside the target, which replaces the target only once it is
// complete. On any failure the old file stays byte for byte.

enum class TSaveStep {
    Open,   // the temporary file could not be made
    Write,  // the bytes could not be written, or the writer gave up
    Commit, // the complete file could not take the target's place
    Read,   // the source of a copy could not be read
};

enum class TSaveMode {
    Replace, // an existing target is replaced, keeping its permissions
    NewOnly, // the save fails when the target exists; nothing is ever overwritten
};

struct TSaveResult {
    bool Ok = false;
    TSaveStep FailedStep = TSaveStep::Open;
    // The writer returned false: it has its own reason, Reason is empty.
    bool Abandoned = false;
    // Why it failed, in the system's words ("No such file or directory").
    QString Reason;
    // One text naming the file and the reason: Cannot create file "<name>". <reason>
    // (open), Cannot read file "<source>". <reason> (read), else Cannot write file ...
    QString Error;
};

// One save. Open, write into Device, Commit; destroyed without a successful
// Commit (a failure, Abandon or an exception on the way) it leaves the target as
// it was and no temporary file behind.
class TFileSaver {
public:
    explicit TFileSaver(const QString &fileName, TSaveMode mode = TSaveMode::Replace);
    ~TFileSaver();
    TFileSaver(const TFileSaver &) = delete;
    TFileSaver &operator=(const TFileSaver &) = delete;

    // Also removes what earlier saves of this target left behind when they were
    // killed half-way (see RemoveSaveLeftovers).
    bool Open();
    // The temporary file; only valid after a successful Open.
    QIODevice &Device();
    // Writes all of bytes, trying again where the system took only part of them (the
    // next try says why). False when the save failed.
    bool Write(const QByteArray &bytes);
    // Writes what is buffered and gives the complete file the target's name; false
    // (the target untouched) when any write or the renaming failed.
    bool Commit();
    // The writer gives up: nothing is replaced, the result says Abandoned.
    void Abandon();

    const TSaveResult &Result() const { return result_; }

private:
    bool fail(TSaveStep step, const QString &reason);
    QString writeProblem() const;

    QString fileName_;
    TSaveMode mode_;
    QString staged_; // NewOnly: the complete file before it takes the target's name
    TFileSet *set_ = nullptr; // the set that gives the target its complete file
    std::unique_ptr<QSaveFile> file_;
    TSaveResult result_;
    bool failCommit_ = false;
    bool failWrite_ = false;
};

// Several files saved as one (the page images of an export with the page that
// shows them): while a set lives, every TFileSaver opened on its thread (with
// TSaveMode::Replace) for one of the set's files commits its complete file under
// a temporary name beside its target, and the set's Commit gives every target
// its new file at once. A save of any other file meanwhile (the settings, a
// crash report) is no part of the output and is made as if there were no set. A
// set that ends without Commit (a Cancel, a failure part-way) removes the files
// it staged: every target is as it was. Should a target not take its file
// during Commit, the targets already replaced get their earlier files back. A
// set opened inside another hands its files to the outer one on Commit; a save
// goes to the innermost set that names its file.
class TFileSet {
public:
    explicit TFileSet(const QStringList &files);
    ~TFileSet();
    TFileSet(const TFileSet &) = delete;
    TFileSet &operator=(const TFileSet &) = delete;

    // The output has a name it keeps from one run to the next (an HTML page, the
    // root name of numbered pages, with its kind). When an outermost set of that
    // name commits, the files the last commit of the name wrote and this one does
    // not are removed, each only while it is still the very file that commit left
    // (the same file, size and time): a file changed or replaced since stays and
    // is named by LeftBeside. The record of what each name wrote is the user's
    // (TOutputRecord).
    void ReplacesOutput(const QString &name) { output_ = name; }
    bool Commit();
    // Why Commit failed (the step is Commit).
    const TSaveResult &Result() const { return result_; }
    // After Commit: files of the earlier output of the name left in place.
    const QStringList &LeftBeside() const { return left_; }

private:
    friend class TFileSaver;
    struct TStaged {
        QString Staged;
        QString Target;
    };
    void add(const QString &staged, const QString &target) { files_.push_back({staged, target}); }
    // The innermost set of this thread that names the file; null when none does.
    static TFileSet *claiming(const QString &fileName);
    TFileSet *outermost();
    // The program dies in the commit (tests): nothing more is done or cleaned.
    bool die();

    QSet<QString> claimed_;
    std::unique_ptr<TFileSetJournal> journal_; // the outermost set's
    bool dead_ = false;
    std::vector<TStaged> files_;
    TFileSet *outer_ = nullptr;
    TSaveResult result_;
    QString output_;
    QStringList left_;
};

// Writes into the device; false gives the save up (TSaveResult::Abandoned).
// Exceptions pass through to the caller, the target untouched.
using TSaveWriter = std::function<bool(QIODevice &out)>;

TSaveResult SaveFileBytes(const QString &fileName, const QByteArray &bytes,
                          TSaveMode mode = TSaveMode::Replace);
TSaveResult SaveFileWith(const QString &fileName, const TSaveWriter &write, TSaveMode mode = TSaveMode::Replace);
// Copies source over target through a save; the copy gets the time of its writing.
TSaveResult CopyFileThroughSave(const QString &source, const QString &target, TSaveMode mode = TSaveMode::Replace);

// Deletes the temporary files earlier saves of fileName left beside it: exactly
// the file's name, ".", six letters mixing capitals and small ones (QSaveFile's
// and our own form), plain files of this user only. Returns how many went.
int RemoveSaveLeftovers(const QString &fileName);

// For tests only, so failed saves can be tested where permissions stop nobody (as
// root): until cleared, every save (of onlyFile when it is not empty) fails at that
// step as a full disk or a locked folder would. The count says how many saves it hit.
enum class TSaveFault { Open, Write, Commit };
void SetSaveFaultForTesting(TSaveFault fault, const QString &onlyFile = QString());
void ClearSaveFaultForTesting();
int SaveFaultHitsForTesting();

// Whether an output could be written at fileName, without touching what is
// there: an existing file is opened for writing without truncation and closed;
// for a missing one a file of another name is created beside it and removed
// again, so nothing ever stands under the output's name. 0 when it could, else the error
// number (EISDIR for a folder, EINVAL for a pipe or device, which would make
// the test wait for a reader).
int TestFileWritable(const QString &fileName);

} // namespace wm
