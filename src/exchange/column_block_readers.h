#pragma once
// Column-block readers: a tabular source read as named blocks of text columns
// (titles, units and rows of strings; nothing is converted to numbers here). The
// AGS readers derive from TCustomASCIIReader and their block from TInputBlock.
// Progress goes to Logger, problems to ErrorObj.
#include "foundation/exceptions.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace wm {

// Ends the current operation without a message: whoever met the problem already
// reported it, and the callers up the chain only unwind.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// One block: column titles, units and rows of text.
class TInputBlock {
public:
    TInputBlock();
    virtual ~TInputBlock();
    TInputBlock(const TInputBlock &) = delete;
    TInputBlock &operator=(const TInputBlock &) = delete;

    // Titles, units and rows emptied; Title and Name empty; ColCount and LineCount
    // 0, Capacity 8. LineWidth, hasColTitles and hasColUnits keep their values.
    virtual void Clear();

    int Capacity() const { return fCapacity; }
    int LineCount() const { return fLineCount; }
    int LineWidth() const { return fLineWidth; }
    // A new count first grows the rows when the old count has reached Capacity.
    void SetLineCount(int value);
    // Only grows; every row is widened.
    void SetLineWidth(int value);
    void SetCapacity(int value);

    // The value at row and column; empty outside the rows in use or the width.
    QString Cell(int row, int col) const;
    // Stores a value into a row in use, widening the rows when col is past the width.
    void SetCell(int row, int col, const QString &value);
    // A new row at the end holding fields from column 0 on (the rows widened to
    // them); ColCount follows the fields while the block has no titles.
    void AddRow(const QStringList &fields);

    // Index of the first title equal to aName ignoring case; raises Exception
    // "The column '<name>' was not found in input block" when there is none.
    int ColumnByName(const QString &aName) const;

    QString Title;
    QString Name;
    // Capacity + 1 rows of LineWidth strings; rows 0 to LineCount - 1 are valid.
    std::vector<QStringList> Lines;
    int ColCount = 0;
    bool hasColTitles = true;
    bool hasColUnits = false;
    QStringList ColTitles;
    QStringList ColUnits;

private:
    void resizeRows();

    int fCapacity = 8;
    int fLineCount = 0;
    int fLineWidth = 25;
};

// A source read block by block into Current.
class TCustomReader {
public:
    virtual ~TCustomReader();
    TCustomReader(const TCustomReader &) = delete;
    TCustomReader &operator=(const TCustomReader &) = delete;

    const QString &Filename() const { return fFilename; }
    // A name that differs (case-sensitive) is stored with its folder.
    virtual void SetFilename(const QString &value);
    const QString &Path() const { return fPath; }
    TInputBlock *Current() const { return fBlock.get(); }

    // A missing file is reported to ErrorObj ("Import error") and ends the current
    // operation with EAbort. Otherwise logs "Opening file: " and the quoted name,
    // marks the source open and runs InitBlocks.
    virtual void OpenFile();
    virtual void InitBlocks();
    virtual void CloseFile();
    virtual void FirstBlock() = 0;
    // False at once when the user cancelled; otherwise opens the source when it is
    // not open, clears the current block and gives true. Overrides then read the
    // next block.
    virtual bool MoveNext();
    // AvailableBlocks emptied, the source opened when it is not open.
    virtual void GetAvailableBlocks();
    virtual bool FindBlock(const QString &blockName) = 0;

    bool isFileOpen = false;
    // When false, readers fill titles and units but no data rows.
    bool ReadData = true;
    QStringList AvailableBlocks;
    // "title=name" lines: a block of that name gets the title.
    QStringList ExpectedBlocks;

protected:
    explicit TCustomReader(std::unique_ptr<TInputBlock> block);
    void ClearExpectedBlocks() { ExpectedBlocks.clear(); }

    QString fFilename;
    QString fPath;
    std::unique_ptr<TInputBlock> fBlock;
};

// A text file held as its lines, read one trimmed non-empty line at a time.
class TCustomASCIIReader : public TCustomReader {
public:
    // The base part, then the lines of the file (byte-order mark honoured, UTF-8
    // or Windows-1252, any line ends); fLineIndex before the first line.
    void OpenFile() override;
    void FirstBlock() override;
    // Advances to the next line that is not empty once trimmed of blanks and
    // control characters at both ends and gives it trimmed; false at the end.
    bool ReadLine(QString &s);
    // Reads from a copy of lines instead of a file, then lists the blocks.
    void OpenFromStringList(const QStringList &source);

    int LineIndex() const { return fLineIndex; }

protected:
    using TCustomReader::TCustomReader;

    int fLineIndex = -1;
    QStringList ASCIIFile;
};

// Blanks and control characters off both ends.
QString TrimControl(const QString &s);

} // namespace wm
