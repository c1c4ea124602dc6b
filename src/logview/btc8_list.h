#pragma once
// Batch files (*.btc8): a list of compile jobs, each naming a data file, a log
// design, the page settings to compile with and the outputs to make of the
// result. RunBatchFile runs such a file without a dialog, as the command line
// does.
#include "foundation/dna.h"
#include "logview/batch_inputs.h"
#include "platform/xml_tree.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace wm {

enum TBatchAction : std::uint8_t { baSave, baPrint, baPdf, baHtml, baBmp, baJpg, baPng, baTiff };
// Bit n stands for the action of ordinal n.
using TBatchActions = std::uint8_t;

inline constexpr TBatchActions BatchActionBit(TBatchAction action) { return TBatchActions(1u << action); }
inline bool HasBatchAction(TBatchActions set, TBatchAction action) { return (set & BatchActionBit(action)) != 0; }

class TBtc8Rec {
public:
    // Takes the defaults from the settings (DNA); with a data file name the
    // compiled-log and PDF names are derived from it.
    explicit TBtc8Rec(const QString &d = QString());

    // Appends one "BATCH" element to parent.
    void Save(TXmlNode parent) const;
    // Reads one entry element. False (after "Invalid batch entry.") for an
    // element that is not "BATCH". Throws Exception for a value that does not
    // convert. A data file that does not exist is warned about and kept.
    bool Load(const TXmlNode &node);

    // True when fn exists; else the "missing file" error and False.
    bool CheckFile(const QString &fn) const;
    // Loads, compiles and makes the entry's outputs. commandLine marks the
    // compiled document unmodified afterwards. False when a file is missing, a
    // load or the compile fails, the design keeps no column it knows, or a
    // requested output is not written (each reported). An output naming the
    // entry's data or design file, or one of runInputs (the other files the run
    // reads), is refused. A Cancel in the status window raises EZaruroAbort,
    // leaving every file the entry would have replaced as it was.
    bool Compile(bool commandLine, const QList<TBatchInput> &runInputs = {});

    // Relative names in DataName, DesignName, LogName and PdfName resolve
    // against this folder (the batch file's); empty = the current folder.
    QString BaseFolder;
    // The name resolved against BaseFolder, "\" read as "/".
    QString Resolve(const QString &name) const;

    QString DataName;
    QString DesignName;
    QString LogName;
    double StartDepth = 0.0;
    double TotalDepth = 0.0;
    double Scale = 0.0;
    bool UseCollar = false;
    TPageStyle PageStyle = psPaged;
    THeaderType P1Hdr = hNone;
    THeaderType P2Hdr = hNone;
    THeaderType PNHdr = hNone;
    TFooterType P1Ftr = fNone;
    TFooterType P2Ftr = fNone;
    TFooterType PNFtr = fNone;
    bool Report = false;
    TFilterType DateType = ftNone;
    bool UseTime = false;
    double ExactDate = 0.0; // date-times: days since 30 December 1899
    double StartDate = 0.0;
    double EndDate = 0.0;
    TBatchActions Actions = 0;
    QString PdfName;
    bool PdfDisplay = false;
    int DpiOut = 0;
};

// What a batch run cancelled in its entry made+1 (of count) says.
QString BatchCancelledText(int made, int count);

class TBtc8List {
public:
    TBtc8List() = default;
    TBtc8List(const TBtc8List &) = delete;
    TBtc8List &operator=(const TBtc8List &) = delete;

    // The list takes ownership.
    void Add(std::unique_ptr<TBtc8Rec> entry);
    void Delete(int index);
    // Takes the entry at index out of the list and hands it to the caller; null
    // outside 0..GetCount()-1.
    std::unique_ptr<TBtc8Rec> Extract(int index);
    void Clear();
    int GetCount() const { return int(items.size()); }
    TBtc8Rec &Items(int index) const { return *items.at(std::size_t(index)); }

    // True when the file held at least one valid entry (Filename = fn then).
    // Failures are reported "... - Unable to open [name]."; the entries read
    // before a failure stay. Each entry's BaseFolder is fn's folder.
    bool LoadFromFile(const QString &fn);
    // Written through a temporary file renamed on success; failures reported
    // "... - Unable to save [name]." and False.
    bool SaveToFile(const QString &fn);

    QString Filename;
    // The message of the last LoadFromFile that failed with an error; empty
    // when it read the file through (possibly finding no entry).
    QString LoadError;

private:
    std::vector<std::unique_ptr<TBtc8Rec>> items;
};

// Text forms of the file's numbers and dates.
// The shortest decimal-point text that reads back to the same value.
QString Btc8DepthToStr(double value);
// Up to 9 significant digits, never in exponent form, trailing zeros dropped.
QString Btc8ScaleToStr(double value);
// Short date in the en-US settings, then the long time when the time of day is
// not zero.
QString Btc8DateToStr(double value);

// Runs a batch file without a dialog: True when it held entries and all of them
// compiled with their outputs; the first failing entry ends the run. No entry
// writes over the batch file or over a data or design file of any entry.
bool RunBatchFile(const QString &fileName);

} // namespace wm
