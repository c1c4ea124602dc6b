#pragma once
// The recursive folder copies behind the user's copy of the sample projects. Each
// copy walks its tree twice, once to count and once to copy, so the status
// window's gauge knows the total; Cancel there stops after the current entry.
// Sample data files can arrive converted to the user's number notation.
#include <QHash>
#include <QString>

namespace wm {

class TDNA;

// What a copy wrote into the user's folder: each file's size and SHA-256 as
// written (after any conversion of its numbers), by its full path, kept in a small
// text file. An update replaces only a file that is still exactly what was
// written, so the user's edits to a sample survive a newer build.
class TCopyRecord {
public:
    explicit TCopyRecord(const QString &fileName);
    // The file exists and is byte for byte what the copy wrote there.
    bool Unchanged(const QString &target) const;
    // Remembers what was just written to the target.
    void Note(const QString &target);
    // Writes the record when it changed; false (and the reason logged) when it
    // cannot be written.
    bool Save();

private:
    struct TEntry {
        qint64 Size = -1;
        QString Sha256;
    };
    QString fileName_;
    QHash<QString, TEntry> entries_;
    bool dirty_ = false;
};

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
    // Where each written file is noted, when the copy keeps a record.
    TCopyRecord *Record = nullptr;

private:
    // After a file was written: the source's time, and a note in the record.
    void written(const QString &SourceName, const QString &target);

    bool fCounting = false;
};

// Every file of Source matching Mask into Dest (with Recurse also every subfolder
// that is not hidden). Nothing when both are the same folder.
void CopyFolder(const QString &Source, const QString &Dest, bool Recurse, bool Overwrite, bool International,
                const QString &Mask = QStringLiteral("*"));
// As CopyFolder, but only files missing in Dest or older there. With a record, a
// file that is there is replaced only while it is still what the record says was
// written; every file written is noted in it.
void UpdateFolder(const QString &Source, const QString &Dest, bool Recurse, bool International,
                  const QString &Mask = QStringLiteral("*"), TCopyRecord *Record = nullptr);

// The start-up copy of the sample projects from the shipped "Samples" folder
// (ShippedDataFolder, else PrgData) into the user's (UsrData), when it is due: at the first
// start of a user (no or an empty Samples folder: everything, with overwrite) and
// after a newer build (by CopyTutorials: 0 all, 1 newer or missing files, where a
// file the user changed since it was copied is never replaced, 2 none). The record
// of what was written is "SamplesCopied.txt" in PrgData. Afterwards CopyTutorials
// is 2 for the rest of the run. When the build's date cannot be stored in the
// machine store the failure is logged and the copy that is due still happens. A
// Samples folder that cannot be made is reported naming it, and the start goes on.
void CopySamples(TDNA &dna);

// Makes PrgData, then copies the user's own keyword list, pattern library and
// symbol library from the shipped ones (ShippedDataFolder) into it when missing there; a file already there is never
// replaced. A folder that cannot be made or written is reported naming it, once,
// and the start goes on.
void CopyStarterFiles(TDNA &dna);

// The design the settings name by default ("Lithology1.LDFX8"), copied from the
// shipped one (the sample log design, under that name) into the project folder
// when that folder exists and has no file of the name in any letter case, so
// that a new user's first compile has a design. A failed copy is reported
// naming the folder, and the start goes on.
void CopyStartDesign(TDNA &dna);
QString StartDesignName();

// The first start's copies in their order: the starter files, the samples, then
// the start design.
void CopyFirstStartFiles(TDNA &dna);

} // namespace wm
