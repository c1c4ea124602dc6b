#pragma once
// Column-block readers: a tabular source read as named blocks of text columns
// (titles, units and rows of strings; nothing is converted to numbers here). The
// AGS readers derive from TCustomASCIIReader and their block from TInputBlock.
// Progress goes to Logger, problems to ErrorObj.
#include "exchange/dbase/dbf_reader.h"
#include "foundation/exceptions.h"
#include "platform/format_settings.h"
#include "platform/text_lines.h"
#include "platform/xlsx_cell.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace wm {

// A value or line of the source past the bounds of platform/input_bounds.h: the
// whole source is refused, not one row, since the file is damaged or no source of
// this kind.
class EInputTooLong : public Exception {
public:
    using Exception::Exception;
};

// One block: column titles, units and rows of text. Rows keep only the fields
// they were given: every row reads LineWidth strings, empty beyond its own, so one
// very wide line does not widen the memory of every other row. The cells lie one
// after another in a single text with the end of each, so a large group costs its
// characters and four bytes a cell rather than a string object a cell.
class TInputBlock {
public:
    // Where AddDelimString puts a line.
    enum TDest { dData = 0, dTitles = 1, dUnits = 2 };
    // The most fields one line may hold.
    static constexpr int MaxLineFields = 16384;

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
    // Only grows.
    void SetLineWidth(int value);
    void SetCapacity(int value);

    // The value at row and column; empty outside the rows in use or a row's fields.
    QString Cell(int row, int col) const;
    QStringView CellView(int row, int col) const;
    // The number of fields a row holds.
    int RowWidth(int row) const;
    // The fields a row holds.
    QStringList Row(int row) const;
    // Stores a value into a row in use, widening the block when col is past the
    // width. The rows from that one on are written again: cheap for the last row.
    void SetCell(int row, int col, const QString &value);
    // A new row at the end holding fields from column 0 on (the block widened to
    // them); ColCount follows the fields while the block has no titles.
    void AddRow(const QStringList &fields);

    // Adds a text line as titles, units or a data row, cut at delim. False, with
    // nothing added, for a line of more than MaxLineFields fields.
    bool AddDelimString(const QString &st, TDest dest, QChar delim);
    // Adds a worksheet range, row-major: titles (an empty cell named "Column " and
    // the column's letters, counted from the range's first column), units and data
    // rows; error cells read as empty text.
    void AddVarArray(const QList<QList<TXlsxCell>> &rows, const TFormatSettings &settings);

    // The fields of a data line: cut at delim, a quoted field kept whole when its
    // closing quote ends it.
    static QStringList SplitDataLine(const QString &st, QChar delim);
    // The items of a titles or units line: quotes protect, empty items dropped.
    static QStringList SplitTitleLine(const QString &st, QChar delim);

    // Index of the first title equal to aName ignoring case; raises Exception
    // "The column '<name>' was not found in input block" when there is none.
    int ColumnByName(const QString &aName) const;

    // The rows and sizes of other taken and its own given in their place.
    void SwapRows(TInputBlock &other);

    QString Title;
    QString Name;
    int ColCount = 0;
    bool hasColTitles = true;
    bool hasColUnits = false;
    QStringList ColTitles;
    QStringList ColUnits;

private:
    // Rows from row on dropped, their text with them.
    void truncateRows(int row);
    void appendRow(const QStringList &fields);

    int fCapacity = 8;
    int fLineCount = 0;
    int fLineWidth = 25;
    // The cells of every row one after another.
    QString fText;
    // Where each cell ends in fText, row after row.
    std::vector<quint32> fCellEnds;
    // The first cell of each row in fCellEnds, and one past the last row's.
    std::vector<quint32> fRowCells{0};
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
    // With idx -1 as FindBlock, idx receiving the block's position; otherwise the
    // next block of that name whose position is greater than idx. False when there
    // is none, also for a name that is not listed.
    virtual bool FindBlockN(const QString &blockName, int &idx);
    // Whether aDelim separates the source's fields; a reader may replace it with a
    // better candidate.
    virtual bool TestDelimiter(QChar &aDelim);

    // The position of a listed block (the line of its opening tag, or its 1-based
    // worksheet number); -1 when the reader keeps none.
    int BlockPosition(int index) const { return index >= 0 && index < BlockPositions.size() ? BlockPositions.at(index) : -1; }

    bool isFileOpen = false;
    // When false, readers fill titles and units but no data rows.
    bool ReadData = true;
    QStringList AvailableBlocks;
    // Beside AvailableBlocks, the position of each listed block.
    QList<int> BlockPositions;
    // "title=name" lines: a block of that name gets the title.
    QStringList ExpectedBlocks;

protected:
    explicit TCustomReader(std::unique_ptr<TInputBlock> block);
    void ClearExpectedBlocks() { ExpectedBlocks.clear(); }
    // Gives the block named name its title from ExpectedBlocks (a line whose title
    // or name equals it, ignoring case); a block titled "Units" is read with its
    // data, and restoreReadData then says that ReadData goes back to false after it.
    void ApplyExpectedTitle(const QString &name, bool &restoreReadData);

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
    // Every few thousand lines it asks whether the user cancelled, and raises
    // EZaruroAbort then: a large file stops within a moment.
    virtual bool ReadLine(QString &s);
    // Reads from a copy of lines instead of a file, then lists the blocks.
    void OpenFromStringList(const QStringList &source);

    int LineIndex() const { return fLineIndex; }

protected:
    using TCustomReader::TCustomReader;
    void pollCancel();

    int fLineIndex = -1;
    TTextLines ASCIIFile;

private:
    int fLinesSincePoll = 0;
};

// A delimited text file, with or without tagged blocks ("<Name>" ... "</Name>").
class TASCIIReader : public TCustomASCIIReader {
public:
    TASCIIReader();

    bool MoveNext() override;
    void GetAvailableBlocks() override;
    bool FindBlock(const QString &blockName) override;
    bool FindBlockN(const QString &blockName, int &idx) override;
    bool TestDelimiter(QChar &aDelim) override;
    // With a tab delimiter only blanks and line ends are trimmed, so an empty
    // first field keeps its place. A line holding a value longer than
    // kMaxValueChars raises EInputTooLong naming the file and the line.
    bool ReadLine(QString &s) override;

    QChar Delim = QLatin1Char('\t');

private:
    // MoveNext; a block it leaves part-read is cleared by MoveNext.
    bool readNext();
    bool readTrimmedLine(QString &s);
    // The closing tag ends the block; a name other than the opening one is reported.
    void closeBlock(const QString &line, const QString &openName);
    bool addLine(const QString &line);
    // Rows of the block being read with values past its last column title, which
    // no column of an import reaches: reported once when the block ends.
    void reportLongRows();
    bool isTag(const QString &line) const;
    static QString openingName(const QString &line);
    static QString closingName(const QString &line);

    int fLongRows = 0;
    int fFirstLongLine = 0; // 1-based
};

class TXlsxReader;

// An .xlsx workbook, one block per worksheet.
class TExcelReader : public TCustomReader {
public:
    TExcelReader();
    ~TExcelReader() override;

    // The base part, then the workbook is read; a refused file raises EXlsxError.
    void OpenFile() override;
    void CloseFile() override;
    void FirstBlock() override;
    bool MoveNext() override;
    void GetAvailableBlocks() override;
    bool FindBlock(const QString &blockName) override;
    bool FindBlockN(const QString &blockName, int &idx) override;
    // Why the last MoveNext read no worksheet, as it was reported ("'Name' not
    // found.", or the name, a line break and the reader's message); empty when it
    // read one or ran past the last.
    const QString &SheetError() const { return fSheetError; }

private:
    int fCurExBlock = -1;
    QString fSheetError;
    std::unique_ptr<TXlsxReader> fWorkbook;
};

// A dBase table, read whole as one block "Data". MoveNext reads the whole table
// again at every call and gives true, so a caller reads its one block with one
// call, never in a loop until false.
class TDBFReadr : public TCustomReader {
public:
    TDBFReadr();

    void SetFilename(const QString &value) override;
    void OpenFile() override;
    void CloseFile() override;
    void FirstBlock() override;
    bool MoveNext() override;
    void GetAvailableBlocks() override;
    bool FindBlock(const QString &blockName) override;

    TDbfReader &DbfReader() { return fDbfReader; }

private:
    TDbfReader fDbfReader;
};

// Blanks and control characters off both ends.
QString TrimControl(const QString &s);

} // namespace wm
