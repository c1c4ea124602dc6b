#pragma once
// The text command batch: a command file names one borehole, one design and the
// outputs wanted; the run compiles the log without asking anything and writes a
// report when something went wrong or a debug report was asked for.
#include "foundation/dna.h"
#include "logview/raster_export.h"
#include "platform/image_codec.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wm {

class TWRDataModule;
class TldBaseList;
class TLogDocument;

enum class TPngCompressionLevel { pcLow, pcMedium, pcHigh };

// ---- Hooks the higher layers register; each is empty without them ----

// An open log designer whose file is designFile (compared without regard to
// case): answers its design list with the scroll bars reset and the header and
// footer heights brought up to date; the list stays the designer's. Null when
// no such designer is open.
using TOpenDesignerHook = std::function<TldBaseList *(const QString &designFile)>;

// Answers the hook it replaces; an empty function removes the hook.
TOpenDesignerHook SetOpenDesignerHook(TOpenDesignerHook hook);

class TCommands {
public:
    // Flags and values start from the settings object (DNA).
    explicit TCommands(const QString &batchFile);
    // Writes the report (see WriteReport).
    ~TCommands();
    TCommands(const TCommands &) = delete;
    TCommands &operator=(const TCommands &) = delete;

    // Reads every line of the command file; always true. A file that cannot be
    // read is an error line pair and a message.
    bool ParseBatchFile();
    // Settings, data, compile and outputs; true when the log was compiled and
    // every requested output was written. An output naming the command, data or
    // design file is refused first.
    bool ProcessCommands();
    // Compiles Data with the design and writes the outputs; false when the
    // compile or a requested output failed (each failure is in errors).
    bool CommpileAndFinish();
    // The report header into output.
    void OutputResults();
    // A name from the file: a name without "\", "/" and ":" goes behind
    // ProjectPath; "\" reads as "/".
    QString FixPath(const QString &name) const;
    // Whether fileName can be written, without changing an existing file: an
    // existing file is opened for writing without truncation, a new one is
    // created and removed again. On failure the error line pair "ERROR: Unable
    // to create file [%s], IO Error %d." goes to errors.
    bool TestFileCreate(const QString &fileName);
    static TColorDepth GetFormat(int value);
    static QString ImageFormatToStr(TColorDepth format);
    // Saves output (with the warnings and errors) to DebugName and asks the shell
    // to open it, when warnings or errors hold lines or DebugMode is on. Once only;
    // the destructor calls it.
    void WriteReport();

    // True when no parser message, no error line and no failed step occurred.
    bool Succeeded() const { return fResult && !fParseErrors && errors.isEmpty(); }

    QString BatchName;
    QString ProjectPath;
    // "Batch File = " + this; the program's arguments joined by blanks.
    QString CommandLine;

    bool bFileName = false;
    QString FileName;
    bool bTemplate = false;
    QString Template;
    bool bScale = false;
    float Scale = 0;
    bool bInches = false;
    bool Inches = false;
    bool bMargin = false;
    float Margin = 0;
    bool bTop = false;
    float TopD = 0;
    bool bBottom = false;
    float BottomD = 0;
    bool bDisplay = false;
    bool bWRTName = false;
    QString WRTName;
    bool bUseCollar = false;
    bool UseCollar = false;
    bool bContinuous = false;
    bool bHdrP1 = false, bHdrP2 = false, bHdrPN = false;
    THeaderType HdrP1 = hNone, HdrP2 = hNone, HdrPN = hNone;
    bool bFtrP1 = false, bFtrP2 = false, bFtrPN = false;
    TFooterType FtrP1 = fNone, FtrP2 = fNone, FtrPN = fNone;
    bool bDateType = false;
    TFilterType DateType = ftNone;
    bool bTime = false;
    bool UseTime = false;
    bool bDate = false, bStartDate = false, bEndDate = false;
    double Date = 0, StartDate = 0, EndDate = 0;  // day serials
    bool bHTMLName = false;
    QString HTMLName;
    bool bHTMLDisplay = false;
    bool bPrint = false;
    int iDPI = 0;
    int iXMargin = 0;
    int iYMargin = 0;
    bool bXBmp = false;
    QString XBmp;
    TColorDepth XBmpPF = TColorDepth::cdTrue;
    bool bXJpg = false;
    QString XJpg;
    TColorDepth XJpgFormat = TColorDepth::cdTrue;
    bool bXPng = false;
    QString XPng;
    TPngCompressionLevel XPngCompression = TPngCompressionLevel::pcMedium;
    bool bXTiff = false;
    QString XTiff;
    TTiffCompression XTiffCompression = TTiffCompression::tcLZW;
    TColorDepth XTiffFormat = TColorDepth::cdTrue;
    bool bXPdf = false;
    QString XPdf;
    bool DebugMode = false;
    QString DebugName;

    std::unique_ptr<TWRDataModule> Data;
    QStringList output;
    QStringList errors;
    // What the run left out without failing (items of the design it does not
    // know); the report names them.
    QStringList warnings;
    // CLOSE was given; honoured after a failure too.
    bool DoClose = false;

private:
    void HandleLine(const QString &line, int index);
    // Sets what the command of key sets from its value.
    void ReadCommand(int key, const QString &value);
    // The commands that do more than set one field: the project, the data, the
    // design, the debug file, the page style and the TIFF pixel format.
    void ReadOtherCommand(int key, const QString &value);
    // A number as typed in en-US into field, setting flag; a message for anything else.
    void ReadFloat(const QString &value, float &field, bool &flag);
    bool OutputName(const QString &value, QString &name);
    // An error line of the report, on standard error at once in a batch.
    void AddError(const QString &text);
    // Drops every output that would replace a file the run reads, with an error.
    void RefuseOutputsOverInputs();
    void ParseMessage(const QString &text);
    bool LoadData();
    bool WriteOutputs(TLogDocument &doc);
    bool WriteRasters(TLogDocument &doc);

    bool fResult = false;
    bool fParseErrors = false;
    bool fMissingTemplate = false;
    bool fReportWritten = false;
};

// Runs the command file named by the text after "BATCH=": "The batch file [...]
// cannot be found." when it does not exist, else parse and process; the report
// is written before it returns. True when the run succeeded (no message, no
// error line); closeRequested answers whether the file said CLOSE.
bool RunCommandBatch(const QString &argument, bool *closeRequested = nullptr);
// Whether the command file asks to close the program when done (a CLOSE line);
// false for a file that cannot be read.
bool CommandFileCloses(const QString &fileName);

} // namespace wm
