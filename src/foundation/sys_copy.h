#pragma once
// The recursive folder copies behind the user's copy of the sample projects. Each
// copy walks its tree twice, once to count and once to copy, so the status
// window's gauge knows the total; Cancel there stops after the current entry.
// Sample data files can arrive converted to the user's number notation.
#include <QString>

namespace wm {

class TDNA;

class TFolderProgress {
public:
    bool Counting() const { return fCounting; }
    // Starting a count clears Total, ending one makes the count the Total; the
    // count starts again either way.
    void SetCounting(bool value);

    // Copies one file into DestFolder (counting only, in the counting pass). With
    // International, a data file (".atd", ".dndat") is converted to the user's
    // notation when that is not the US one. Problems are shown in the status
    // window, one by one.
    void Transfer_File(const QString &SourceName, const QString &DestFolder, bool Overwrite, bool International);
    // A copy of a text file with every line in the user's number notation, UTF-8
    // with a byte-order mark.
    void Internationalize(const QString &InputFile, const QString &OutputFile);

    int Total = 0;
    int Count = 0;

private:
    bool fCounting = false;
};

// Every file of Source matching Mask into Dest (with Recurse also every subfolder
// that is not hidden). Nothing when both are the same folder.
void CopyFolder(const QString &Source, const QString &Dest, bool Recurse, bool Overwrite, bool International,
                const QString &Mask = QStringLiteral("*"));
// As CopyFolder, but only files missing in Dest or older there.
void UpdateFolder(const QString &Source, const QString &Dest, bool Recurse, bool International,
                  const QString &Mask = QStringLiteral("*"));

// The start-up copy of the sample projects into the user's folder, when it is due:
// at the first start of a user (no or an empty Samples folder: everything, with
// overwrite) and after a newer build (by CopyTutorials: 0 all, 1 newer or missing
// files, 2 none). Afterwards CopyTutorials is 2 for the rest of the run. When the
// build's date cannot be stored in the machine store the failure is logged and the
// copy that is due still happens.
void CopySamples(TDNA &dna);

} // namespace wm
