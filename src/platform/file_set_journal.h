#pragma once
// The record of a file set on its way to the disk, kept in the user's local data
// folder while the set lives, so that a set whose program died part-way is made
// whole by the next set or the next start: a set that died before every file of
// it was complete leaves the earlier files (what it staged goes); one that died
// among its renames, when every new file was already complete, is carried
// through (the rest of its files take their names). A live set holds a lock on
// its record that the system lets go with the program, so only the record of a
// dead set is ever completed.
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace wm {

class TFileSetJournal {
public:
    // Opens the record and its lock; without a local data folder there is none,
    // and the set is saved as before, whole unless the program dies.
    TFileSetJournal();
    // Removes the record: the set ended, committed or not.
    ~TFileSetJournal();
    TFileSetJournal(const TFileSetJournal &) = delete;
    TFileSetJournal &operator=(const TFileSetJournal &) = delete;

    // While files are staged: their targets, beside which a dead set's staged
    // files are taken away.
    void Staging(const QStringList &targets);
    // Every staged file is complete: which takes which name, and the output the
    // set replaces. From here on a dead set is carried through.
    void Committing(const QString &output, const std::vector<std::pair<QString, QString>> &stagedToTarget);
    // The program dies here (tests): the lock goes, the record and files stay.
    void Die();

private:
    QString fFile;
    int fLock = -1;
};

// Completes the records of dead sets: carries each committing one through (with
// the earlier output of its name replaced) or takes away what a staging one
// staged. Cheap when there is none: one look into a folder. Returns how many.
int CompleteKilledFileSets();

// For tests only: asked between any two steps of a set's commit; true makes the
// program die there (the set stops, nothing is cleaned, its lock goes).
void SetFileSetDeathForTesting(std::function<bool()> dieHere);
bool FileSetDiesHere();

} // namespace wm
