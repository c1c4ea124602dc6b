/*
 * Holds a tabular text source as blocks of string rows and steps through it line by line. A reader
 * owns one block and reuses it: moving on opens the source if need be and empties the block, and a
 * derived reader then fills it from trimmed lines. The text reader loads the whole file into a
 * list at opening, so going back to the start only resets an index. Row storage grows ahead of
 * use, and the row count, capacity and width have to change through the setters to stay in step
 * with it.
 */
#include "exchange/column_block_readers.h"

#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "platform/text_encoding.h"

#include <QFileInfo>

namespace wm {

namespace {

bool isTrimmed(QChar c) { return c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F; }

} // namespace

QString TrimControl(const QString &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isTrimmed(s.at(from)))
        ++from;
    while (to > from && isTrimmed(s.at(to - 1)))
        --to;
    return from == 0 && to == s.size() ? s : s.mid(from, to - from);
}

// ---- TInputBlock ------------------------------------------------------------------

TInputBlock::TInputBlock() { resizeRows(); }

TInputBlock::~TInputBlock() = default;

void TInputBlock::Clear()
{
    ColTitles.clear();
    ColUnits.clear();
    Lines.clear();
    Title.clear();
    Name.clear();
    ColCount = 0;
    fLineCount = 0;
    // The old rows were dropped above because resizeRows keeps the text of rows it finds; the rows
    // it now makes are blank.
    fCapacity = 8;
    resizeRows();
}

void TInputBlock::resizeRows()
{
    // One spare row follows the capacity, so capacity 8 means 9 stored rows.
    const std::size_t rows = static_cast<std::size_t>(fCapacity) + 1;
    if (Lines.size() > rows)
        Lines.resize(rows);
    for (QStringList &row : Lines) {
        if (row.size() < fLineWidth)
            row.resize(fLineWidth);
    }
    while (Lines.size() < rows) {
        QStringList row;
        row.resize(fLineWidth);
        Lines.push_back(std::move(row));
    }
}

void TInputBlock::SetCapacity(int value)
{
    // Never below the rows in use, or resizeRows would cut off valid data.
    fCapacity = std::max(value, fLineCount);
    resizeRows();
}

void TInputBlock::SetLineCount(int value)
{
    if (value < 0)
        value = 0;
    while (value > fCapacity) {
        // Steps of 4, then 16, then a quarter: from 8 the capacity goes to 12, 28, 44, 60, 76, 95.
        const int grow = fCapacity > 64 ? fCapacity / 4 : (fCapacity < 9 ? 4 : 16);
        fCapacity += grow;
    }
    if (static_cast<std::size_t>(fCapacity) + 1 != Lines.size())
        resizeRows();
    fLineCount = value;
}

void TInputBlock::SetLineWidth(int value)
{
    if (value <= fLineWidth)
        return;
    fLineWidth = value;
    resizeRows();
}

QString TInputBlock::Cell(int row, int col) const
{
    if (row < 0 || row >= fLineCount || col < 0 || col >= fLineWidth)
        return QString();
    return Lines[static_cast<std::size_t>(row)].at(col);
}

void TInputBlock::SetCell(int row, int col, const QString &value)
{
    if (row < 0 || row >= fLineCount || col < 0)
        return;
    // Widens every row, not just this one: column 30 at width 25 makes them all 31 wide.
    if (col >= fLineWidth)
        SetLineWidth(col + 1);
    Lines[static_cast<std::size_t>(row)][col] = value;
}

void TInputBlock::AddRow(const QStringList &fields)
{
    SetLineWidth(static_cast<int>(fields.size()));
    SetLineCount(fLineCount + 1);
    // Taken only after both setters have run, since growing Lines may move its rows in memory.
    QStringList &row = Lines[static_cast<std::size_t>(fLineCount - 1)];
    for (int c = 0; c < fields.size(); ++c)
        row[c] = fields.at(c);
    // Without titles the widest row decides: rows of 3, 5 and 4 fields give 5.
    if (ColTitles.isEmpty())
        ColCount = std::max(ColCount, static_cast<int>(fields.size()));
}

int TInputBlock::ColumnByName(const QString &aName) const
{
    for (int i = 0; i < ColTitles.size(); ++i) {
        if (ColTitles.at(i).compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw Exception(QStringLiteral("The column '%1' was not found in input block").arg(aName));
}

// ---- TCustomReader ------------------------------------------------------------------

TCustomReader::TCustomReader(std::unique_ptr<TInputBlock> block) : fBlock(std::move(block)) {}

TCustomReader::~TCustomReader() = default;

void TCustomReader::SetFilename(const QString &value)
{
    if (value == fFilename)
        return;
    fFilename = value;
    const QString folder = QFileInfo(value).path();
    // A root folder already ends in a slash; a bare file name has the folder ".", giving "./".
    fPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void TCustomReader::OpenFile()
{
    if (!QFileInfo(fFilename).isFile()) {
        QString quoted = fFilename;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        if (ErrorObj())
            ErrorObj()->ReportError(esError, QStringLiteral("Import error"),
                                    QStringLiteral(" file does not exist \"%1\"").arg(quoted), 0);
        throw EAbort();
    }
    if (Logger)
        Logger->Add(QStringLiteral("Opening file: \"%1\"").arg(fFilename));
    isFileOpen = true;
    InitBlocks();
}

void TCustomReader::InitBlocks() { ClearExpectedBlocks(); }

void TCustomReader::CloseFile()
{
    isFileOpen = false;
    AvailableBlocks.clear();
    ExpectedBlocks.clear();
}

bool TCustomReader::MoveNext()
{
    // Tested before anything changes, so a cancelled run keeps the current block as it was.
    if (Logger && Logger->GetAborted())
        return false;
    if (!isFileOpen)
        OpenFile();
    fBlock->Clear();
    return true;
}

void TCustomReader::GetAvailableBlocks()
{
    AvailableBlocks.clear();
    if (!isFileOpen)
        OpenFile();
}

// ---- TCustomASCIIReader -------------------------------------------------------------

void TCustomASCIIReader::OpenFile()
{
    TCustomReader::OpenFile();
    QString text;
    QString problem;
    if (!ReadTextFile(fFilename, text, &problem))
        throw EInOutError(QStringLiteral("Cannot read \"%1\": %2").arg(fFilename, problem));
    ASCIIFile = SplitLines(text);
    fLineIndex = -1;
}

void TCustomASCIIReader::FirstBlock()
{
    if (!isFileOpen)
        OpenFile();
    fLineIndex = -1;
}

bool TCustomASCIIReader::ReadLine(QString &s)
{
    while (fLineIndex + 1 < ASCIIFile.size()) {
        ++fLineIndex;
        const QString line = TrimControl(ASCIIFile.at(fLineIndex));
        if (!line.isEmpty()) {
            s = line;
            return true;
        }
    }
    // Parked past the last line, so further calls keep returning false until the index is reset.
    fLineIndex = static_cast<int>(ASCIIFile.size());
    s.clear();
    return false;
}

void TCustomASCIIReader::OpenFromStringList(const QStringList &source)
{
    ASCIIFile = source;
    // Marked open first, so that GetAvailableBlocks does not go looking for a file on disk.
    isFileOpen = true;
    InitBlocks();
    fLineIndex = -1;
    GetAvailableBlocks();
}

} // namespace wm
