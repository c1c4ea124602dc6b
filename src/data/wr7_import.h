#pragma once
// Data files of the previous program version (*.dat): text lines of command
// blocks (a SETUP: header line, header texts and notes, one block of rows up to
// END-DATA: per table, comment lines beginning with ":") read into a data set.
// The format is only read; data sets are saved as data files (data/data_file.h).
#include "data/data_defs.h"
#include "foundation/job_feedback.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace wm {

class TBaseDataList;
class TEditList;
class TWRDataModule;

// Reads one file into a data set it does not own; made for one file and
// dropped after BuildDataLists.
class TWR7Import {
public:
    // Progress goes to the status window, which also says when to stop.
    explicit TWR7Import(TWRDataModule &dataModule);
    TWR7Import(TWRDataModule &dataModule, IJobFeedback &feedback);
    TWR7Import(const TWR7Import &) = delete;
    TWR7Import &operator=(const TWR7Import &) = delete;

    // Reads the file fn into the data set: false when fn does not exist (and
    // nothing else happens), true after the import. A file that ends inside a
    // block (no "END-DATA:", a names line missing) is read up to its end, and a
    // warning says it is cut short, naming the block's command and the file's
    // last line. Every other failure
    // raises Exception with a message for the user ("The file is empty.", "No
    // SETUP: command was found.", an entry cut short or a date that is none,
    // naming its line) and a cancel EZaruroAbort "Operation aborted"; the data
    // set then holds what was read so far and is not to be used. Once the file
    // was found the status window is hidden in every outcome.
    bool BuildDataLists(const QString &fn);

    // The comment lines met, without their ":", in file order.
    const QStringList &Comments() const { return fComments; }
    // The depth sign the SETUP: line set: -1 when its top lies below its base.
    double DepthFactor() const { return fDepthFactor; }

    // The date of a "Last Modified - " comment, month/day/year: each number the
    // run of digits one character after the one before (month 0, day 1 and
    // year 0 when missing); a one- or two-digit year is the one within fifty
    // years of the clock's today. Today when the year is 0 or the month or day
    // lies outside 1 to 12 or 1 to 31; EConvertError when the numbers form no
    // day (2/30/2001) or a run does not fit a 32-bit integer.
    static QDate ParseDate(const QString &text);

    // The end mark of texts that run over several lines.
    const QString DescTerm = QStringLiteral("^");

    // The commands that open a block or set the header texts (the reader's own).
    enum class TBlock;

private:
    // Takes the next line that is neither empty nor a comment (a comment's text
    // is kept); fields then start at its beginning. False past the last line.
    bool NextLine();
    const QString &Line() const { return fLines.at(fCurrLine); }
    // False once NextLine went past the last line.
    bool atLine() const { return fCurrLine < fLines.size(); }
    // The field from the current position up to the next tab or the line's end;
    // the position moves past the tab.
    QString NextField();
    // The rest of the line, without blanks and control characters at its ends.
    QString RestOfLine();
    bool AtEndData() const;
    // Reports how far the file is read and stops the import at a cancel.
    void ReportProgress();
    // Exception "Line n: " + what, for the 0-based line.
    [[noreturn]] void Fail(qsizetype line, const QString &what) const;
    // Takes cells from what the file may still make; an error naming the
    // block's line once they run out.
    void SpendCells(qint64 cells, qsizetype line);
    // Number cells of depths take the depth sign.
    void ScaleDepth(TFloatValue &cell) const;
    TFloatValue DepthField();

    void ReadHeader();
    void ReadLines();
    void Dispatch(TBlock block);
    void ReadEditText();
    void ReadNoteText();
    void ReadTableBlock(TBlock block);
    void ReadRow(TBlock block, TBaseDataList &table);
    // A row of top, base and the rest of the line as its text.
    template <typename Row>
    void AddTextInterval(TBaseDataList &table, QString Row::*text);
    void ReadPercentBlock(const QString &name);
    void ReadCurveBlock(TBlock block);
    // A block whose names line named nothing: its rows and width line are read
    // and dropped.
    void SkipBlock(qsizetype blockLine);
    // The file ended inside the block whose command stands on that line; the
    // first such block is the one named.
    void EndedInside(qsizetype commandLine);
    QString CutShortText(const QString &fn) const;
    // The width line of a block into widths (null: read and dropped). A command
    // line standing there is given back to be read as such.
    void ReadColWidths(QList<qint32> *widths);
    // The last-modified date and the comments of the data set.
    void ApplyComments();

    TWRDataModule &fDataModule;
    IJobFeedback &fFeedback;
    QStringList fLines;
    qsizetype fCurrLine = -1;
    qsizetype fStart = 0;  // where the next field of the current line begins
    QStringList fComments;
    double fDepthFactor = 1;
    bool fReporting = false;
    qsizetype fNextReport = 0;
    qint64 fCellBudget = 0;
    qsizetype fCutInside = -1;  // the command line of the block the file ends inside

    // What lives only while the lines are read.
    QString fGroup;
    QString fLastCommand;
    TEditList *fLastHeaderTexts = nullptr;
    qint32 fEditOrder = 0;
    qint32 fNoteOrder = 0;
};

} // namespace wm
