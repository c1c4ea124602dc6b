/*
 * Reads text files, workbooks and DBF tables block by block into a TInputBlock, which keeps the
 * fields of all its rows in one string with two tables of offsets. GetAvailableBlocks opens the
 * source if need be and lists its blocks, FindBlock or FindBlockN places the text and workbook
 * readers just before one, and MoveNext clears the reader's one block and fills it with the next.
 * What a caller wants to keep must therefore be taken before the following MoveNext.
 * ExpectedBlocks, ReadData and the block's hasColTitles and hasColUnits steer what is taken in. A
 * cancel seen before a block makes MoveNext return false; one seen during a long read raises
 * EZaruroAbort.
 */
#include "exchange/text/column_block_readers.h"

#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "exchange/workbook/xlsx_cell_text.h"
#include "foundation/dn_text.h"
#include "platform/input_bounds.h"
#include "platform/text_encoding.h"
#include "platform/xlsx_reader.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace wm {

namespace {

// QChar::isSpace covers blanks, tabs and line ends but not the other control characters, hence the
// two extra tests.
bool isTrimmed(QChar c) { return c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F; }

} // namespace

// Two indexes close in from the ends, and an untouched string is returned as it is, without a
// copy. A string of nothing but blanks ends with from equal to to and gives an empty result, which
// the line readers use as their test for a blank line.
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

TInputBlock::TInputBlock() = default;

TInputBlock::~TInputBlock() = default;

// Empties the block for the next read but leaves hasColTitles, hasColUnits and fLineWidth alone,
// so what the caller asked for holds for the following blocks too.
void TInputBlock::Clear()
{
    ColTitles.clear();
    ColUnits.clear();
    Title.clear();
    Name.clear();
    ColCount = 0;
    fLineCount = 0;
    fCapacity = 8;
    // A block read once more is about the size it was: its memory is kept.
    fText.resize(0);
    fCellEnds.clear();
    // fRowCells has one entry more than there are rows: entry r is the first cell of row r, and
    // the last entry is the number of cells. A single 0 is thus the state of no rows; SetLineCount
    // and RowWidth rely on that extra entry.
    fRowCells.assign(1, 0);
}

// The capacity is only a count and never drops below the rows held; no memory is reserved here.
void TInputBlock::SetCapacity(int value) { fCapacity = std::max(value, fLineCount); }

void TInputBlock::SetLineCount(int value)
{
    if (value < 0)
        value = 0;
    // Growth is 4 up to a capacity of 8, 16 up to 64 and a quarter above that: starting from 8 it
    // goes 12, 28, 44, 60, 76, 95.
    while (value > fCapacity) {
        const int grow = fCapacity > 64 ? fCapacity / 4 : (fCapacity < 9 ? 4 : 16);
        fCapacity += grow;
    }
    if (value < fLineCount)
        truncateRows(value);
    // New rows hold no fields.
    while (fLineCount < value) {
        // Repeating the last entry makes a row that starts and ends at the same cell, so its
        // RowWidth is 0.
        fRowCells.push_back(fRowCells.back());
        ++fLineCount;
    }
}

// The width only grows: a narrower row or a Clear does not bring it down.
void TInputBlock::SetLineWidth(int value)
{
    if (value > fLineWidth)
        fLineWidth = value;
}

// Rows may differ in length. A row outside the block counts as 0 wide, which also makes CellView
// and Row return nothing for it instead of indexing past fRowCells.
int TInputBlock::RowWidth(int row) const
{
    if (row < 0 || row >= fLineCount)
        return 0;
    return int(fRowCells[std::size_t(row) + 1] - fRowCells[std::size_t(row)]);
}

// A cell runs from the end of the cell before it to its own end. For the rows {ab, c} and {d},
// fText is abcd, fCellEnds is 2, 3, 4 and fRowCells is 0, 2, 3; the first cell of row 1 is cell 2
// overall and spans 3 to 4. The view points into fText, so it is good only until the rows change.
QStringView TInputBlock::CellView(int row, int col) const
{
    if (col < 0 || col >= RowWidth(row))
        return {};
    const std::size_t cell = fRowCells[std::size_t(row)] + std::size_t(col);
    const quint32 from = cell == 0 ? 0 : fCellEnds[cell - 1];
    return QStringView(fText).mid(from, fCellEnds[cell] - from);
}

QString TInputBlock::Cell(int row, int col) const { return CellView(row, col).toString(); }

QStringList TInputBlock::Row(int row) const
{
    QStringList fields;
    const int width = RowWidth(row);
    fields.reserve(width);
    for (int c = 0; c < width; ++c)
        fields << Cell(row, c);
    return fields;
}

// Drops the given row and those after it from all three stores together, since each one indexes
// the next. The row must not exceed fLineCount. Cutting {ab, c}, {d} at row 1 keeps 2 cells, so
// the text is cut at fCellEnds[1], which is 3.
void TInputBlock::truncateRows(int row)
{
    const quint32 cells = fRowCells[std::size_t(row)];
    fText.truncate(cells == 0 ? 0 : fCellEnds[cells - 1]);
    fCellEnds.resize(cells);
    fRowCells.resize(std::size_t(row) + 1);
    fLineCount = row;
}

// Adds the fields at the end of the text and closes the row in fRowCells, but does not touch
// fLineCount: the callers keep that count in step.
void TInputBlock::appendRow(const QStringList &fields)
{
    for (const QString &field : fields) {
        // Offsets are four bytes: a block stops short of four thousand million characters.
        if (quint64(fText.size()) + quint64(field.size()) > quint64(std::numeric_limits<quint32>::max()))
            throw Exception(QStringLiteral("The block \"%1\" is too large to be read.").arg(Name));
        fText += field;
        fCellEnds.push_back(quint32(fText.size()));
    }
    fRowCells.push_back(quint32(fCellEnds.size()));
}

// Cells lie packed one after another, so a new value would shift everything behind it. The row and
// those after it are copied out, cut off and appended again, which makes a change near the top of
// a large block costly. A column past the row's end widens the row with empty fields; a negative
// column or a row outside the block is ignored.
void TInputBlock::SetCell(int row, int col, const QString &value)
{
    if (row < 0 || row >= fLineCount || col < 0)
        return;
    SetLineWidth(col + 1);
    std::vector<QStringList> rows;
    for (int r = row; r < fLineCount; ++r)
        rows.push_back(Row(r));
    QStringList &line = rows.front();
    if (line.size() <= col)
        line.resize(col + 1);
    line[col] = value;
    const int count = fLineCount;
    truncateRows(row);
    for (const QStringList &fields : rows)
        appendRow(fields);
    // truncateRows lowered the count to row and appendRow does not raise it, so the former count
    // is put back.
    fLineCount = count;
}

void TInputBlock::AddRow(const QStringList &fields)
{
    SetLineWidth(static_cast<int>(fields.size()));
    SetLineCount(fLineCount + 1);
    // SetLineCount has just closed the new row as an empty one. That entry is taken off so that
    // appendRow writes the real end; otherwise the fields would land in a row beyond the counted
    // ones.
    fRowCells.pop_back();
    appendRow(fields);
    // Without titles the widest row sets the column count. With titles their number stands, and
    // addLine measures surplus fields against it.
    if (ColTitles.isEmpty())
        ColCount = std::max(ColCount, static_cast<int>(fields.size()));
}

// Exchanges the rows with their count, capacity and width, without copying a text. Titles, units,
// names and ColCount stay with their own block.
void TInputBlock::SwapRows(TInputBlock &other)
{
    std::swap(fCapacity, other.fCapacity);
    std::swap(fLineCount, other.fLineCount);
    std::swap(fLineWidth, other.fLineWidth);
    fText.swap(other.fText);
    fCellEnds.swap(other.fCellEnds);
    fRowCells.swap(other.fRowCells);
}

namespace {

// A field enclosed in double quotes loses them, doubled quotes inside becoming one.
QString unquoted(const QString &field)
{
    // A lone quote both starts and ends the field, so the length test keeps it from being taken
    // for an enclosed one.
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'))) {
        QString inner = field.mid(1, field.size() - 2);
        inner.replace(QLatin1String("\"\""), QLatin1String("\""));
        return inner;
    }
    return field;
}

} // namespace

// Splits a data line into fields. A delimiter at the very end opens no further field: "1,2," gives
// two, and CellView returns an empty view for the missing third. Two delimiters in a row give an
// empty field, except that a run of blanks counts as one separator.
QStringList TInputBlock::SplitDataLine(const QString &st, QChar delim)
{
    QStringList fields;
    const qsizetype n = st.size();
    qsizetype pos = 0;
    const bool blank = delim == QLatin1Char(' ');
    while (pos < n) {
        if (blank) {
            while (pos < n && st.at(pos) == QLatin1Char(' '))
                ++pos;
            if (pos >= n)
                break;
        }
        QString field;
        bool quoted = false;
        if (st.at(pos) == QLatin1Char('"')) {
            // A quoted field holds the delimiter only when its closing quote ends
            // the field; otherwise the quote is a character like any other.
            qsizetype from = pos + 1;
            while (true) {
                const qsizetype k = st.indexOf(QLatin1Char('"'), from);
                if (k < 0)
                    break;
                // A doubled quote stands for a quote inside the value, so the search for the
                // closing one goes on behind the pair.
                if (k + 1 < n && st.at(k + 1) == QLatin1Char('"')) {
                    from = k + 2;
                    continue;
                }
                // With a comma as delimiter, "a,b",c has its closing quote right before a
                // delimiter, so a,b stays one field. In "6" pipe,x the second quote is followed by
                // a blank, so the field is cut at the comma and keeps its quotes.
                if (k + 1 == n || st.at(k + 1) == delim) {
                    field = st.mid(pos, k + 1 - pos);
                    // Steps over both the closing quote and the delimiter. At the end of the line
                    // this leaves pos one past n, which the loop condition allows for.
                    pos = k + 2;
                    quoted = true;
                }
                break;
            }
        }
        if (!quoted) {
            const qsizetype k = st.indexOf(delim, pos);
            if (k < 0) {
                field = st.mid(pos);
                pos = n;
            } else {
                field = st.mid(pos, k - pos);
                pos = k + 1;
            }
        }
        // The second pass serves values that were quoted twice: """abc""" becomes "abc" with its
        // quotes after the first pass and plain abc after the second.
        fields << unquoted(unquoted(field));
    }
    return fields;
}

namespace {

// The title of a column whose title cell is empty, as a spreadsheet names its
// columns (past Z too).
QString untitledColumn(int index) { return QStringLiteral("Column ") + XlsxColumnName(index + 1); }

} // namespace

// Unlike in a data line, a quote opens anywhere in the item, and single quotes protect a delimiter
// as well; only enclosing double quotes are removed afterwards. The line A,,"B,C", gives the three
// items A, an empty one and B,C.
QStringList TInputBlock::SplitTitleLine(const QString &st, QChar delim)
{
    QStringList items;
    QString item;
    QChar quote;
    for (const QChar c : st) {
        if (!quote.isNull()) {
            item += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            item += c;
        } else if (c == delim || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    items << item;
    // Between two delimiters an empty item holds the place of its column; only a
    // run of blanks is one separator.
    const bool keepEmpty = delim != QLatin1Char(' ');
    QStringList result;
    for (const QString &raw : std::as_const(items)) {
        if (raw.isEmpty() && !keepEmpty)
            continue;
        const QString text = unquoted(raw).trimmed();
        result << text;
    }
    // Empty items at the end come from surplus delimiters and would become columns without a
    // title, so they go; those in the middle stay to keep the later columns in place.
    while (!result.isEmpty() && result.constLast().isEmpty())
        result.removeLast();
    return result;
}

// Returns false only when the line holds more than MaxLineFields fields, and then stores nothing
// of it. A blank line counts as handled and adds no row.
bool TInputBlock::AddDelimString(const QString &st, TDest dest, QChar delim)
{
    if (TrimControl(st).isEmpty())
        return true;
    if (dest == dData) {
        const QStringList fields = SplitDataLine(st, delim);
        if (fields.size() > MaxLineFields)
            return false;
        AddRow(fields);
        return true;
    }
    const QStringList items = SplitTitleLine(st, delim);
    if (items.size() > MaxLineFields)
        return false;
    if (dest == dTitles) {
        // The size is read before each title is appended, so it is the index of the column being
        // named.
        for (const QString &title : items)
            ColTitles << (title.isEmpty() ? untitledColumn(int(ColTitles.size())) : title);
        ColCount = static_cast<int>(ColTitles.size());
        SetLineWidth(ColCount);
    } else {
        ColUnits << items;
    }
    return true;
}

// May be called several times for one sheet with successive batches of rows: titles are taken only
// while ColTitles is empty, so later batches go straight to data. Each title or units row is
// padded to the width of the batch.
void TInputBlock::AddVarArray(const QList<QList<TXlsxCell>> &rows, const TFormatSettings &settings)
{
    int width = 0;
    for (const QList<TXlsxCell> &row : rows)
        width = std::max(width, static_cast<int>(row.size()));
    if (rows.isEmpty() || width == 0)
        return;
    SetLineWidth(width);
    const auto text = [&settings](const TXlsxCell &cell) {
        // A cell holding a workbook error becomes an empty field, so its error text does not reach
        // the data.
        return cell.Kind() == TXlsxCellKind::Error ? QString() : XlsxCellText(cell, settings).trimmed();
    };
    // Marks that the row just handled held the titles. The flag lives for one call only, so the
    // units row has to arrive in the same batch as the titles.
    bool afterTitles = false;
    for (const QList<TXlsxCell> &row : rows) {
        if (ColTitles.isEmpty() && hasColTitles) {
            for (int c = 0; c < width; ++c) {
                const QString title = c < row.size() ? text(row.at(c)) : QString();
                ColTitles << (title.isEmpty() ? untitledColumn(c) : title);
            }
            ColCount = static_cast<int>(ColTitles.size());
            afterTitles = true;
            continue;
        }
        if (afterTitles && hasColUnits) {
            afterTitles = false;
            for (int c = 0; c < width; ++c)
                ColUnits << (c < row.size() ? text(row.at(c)) : QString());
            continue;
        }
        afterTitles = false;
        QStringList fields;
        fields.reserve(row.size());
        for (const TXlsxCell &cell : row)
            fields << text(cell);
        // Empty cells at the end are not stored. A row that is empty throughout still becomes a
        // row of width 0, so the rows below keep their place.
        while (!fields.isEmpty() && fields.constLast().isEmpty())
            fields.removeLast();
        SetLineCount(fLineCount + 1);
        fRowCells.pop_back();
        appendRow(fields);
        ColCount = width;
    }
}

// Compares without regard to case, and the first of several equal titles wins. An unknown name
// raises an exception, so the result can be used as an index without a test.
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
    // fPath always ends in one slash, ready for a file name to be added. A bare file name gives
    // "./", and a file in the root folder keeps its single "/".
    const QString folder = QFileInfo(value).path();
    fPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Base step of every opening: a missing file is reported through ErrorObj and ends in EAbort.
// isFileOpen is already set when this returns, before a derived class has read anything, so the
// workbook and DBF readers take it back when their own part fails.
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
    BlockPositions.clear();
    ExpectedBlocks.clear();
}

// Here the index is ignored, so a reader that can hold several blocks of one name has to override
// this.
bool TCustomReader::FindBlockN(const QString &blockName, int &)
{
    return FindBlock(blockName);
}

bool TCustomReader::TestDelimiter(QChar &) { return true; }

// Each expected line is "title=listed name" or a title alone, and the block may match either side.
// With Lithology=Layers, a block named layers gets the title Lithology. The first match wins;
// without one the title stays as the caller set it.
void TCustomReader::ApplyExpectedTitle(const QString &name, bool &restoreReadData)
{
    restoreReadData = false;
    for (const QString &line : std::as_const(ExpectedBlocks)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString title = eq < 0 ? line : line.left(eq);
        const QString listed = eq < 0 ? QString() : line.mid(eq + 1);
        if (title.compare(name, Qt::CaseInsensitive) != 0 && listed.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        fBlock->Title = title;
        // A Units block is read even while data is switched off. restoreReadData tells the caller
        // to switch ReadData off again once the block is done.
        if (title.compare(QLatin1String("Units"), Qt::CaseInsensitive) == 0 && !ReadData) {
            ReadData = true;
            restoreReadData = true;
        }
        return;
    }
}

// Common start of every MoveNext: opens the source on first use and empties the block, so nothing
// of the block before shows through. After a cancel it returns false and leaves the block as it
// was.
bool TCustomReader::MoveNext()
{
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
    BlockPositions.clear();
    if (!isFileOpen)
        OpenFile();
}

// ---- TCustomASCIIReader -------------------------------------------------------------

void TCustomASCIIReader::OpenFile()
{
    TCustomReader::OpenFile();
    QString problem;
    if (!ASCIIFile.LoadFile(fFilename, &problem))
        throw EInOutError(CannotReadText(fFilename, problem));
    // fLineIndex is the line last read. -1 stands before the first line, as the readers step on
    // before they read.
    fLineIndex = -1;
}

void TCustomASCIIReader::FirstBlock()
{
    if (!isFileOpen)
        OpenFile();
    fLineIndex = -1;
}

namespace {

// Raises EZaruroAbort once the user cancelled the read.
void throwIfAborted()
{
    if (Logger && Logger->GetAborted())
        throw EZaruroAbort(OperationAbortedText());
}

// Rows read between two questions whether the user cancelled.
constexpr int kRowsPerPoll = 4096;

} // namespace

void TCustomASCIIReader::pollCancel()
{
    // Asking for every line would be wasteful, so the gauge and the cancel test run once in 4096
    // lines. The counter runs on across blocks and passes, so many short blocks are polled as
    // well.
    if (++fLinesSincePoll < kRowsPerPoll)
        return;
    fLinesSincePoll = 0;
    // The gauge follows the pass over the lines, so a long read shows it moves.
    if (Logger)
        Logger->Percent(fLineIndex + 1, ASCIIFile.Count());
    throwIfAborted();
}

bool TCustomASCIIReader::ReadLine(QString &s)
{
    while (fLineIndex + 1 < ASCIIFile.Count()) {
        pollCancel();
        ++fLineIndex;
        const QString line = TrimControl(ASCIIFile.Line(fLineIndex));
        if (!line.isEmpty()) {
            s = line;
            return true;
        }
    }
    // Parked past the last line, the index makes further calls return false at once until
    // FirstBlock or a block search moves it.
    fLineIndex = ASCIIFile.Count();
    s.clear();
    return false;
}

void TCustomASCIIReader::OpenFromStringList(const QStringList &source)
{
    ASCIIFile.SetLines(source);
    // Set before GetAvailableBlocks, which would otherwise try to open fFilename in place of the
    // lines given.
    isFileOpen = true;
    InitBlocks();
    fLineIndex = -1;
    GetAvailableBlocks();
}

// ---- TASCIIReader -------------------------------------------------------------------

TASCIIReader::TASCIIReader() : TCustomASCIIReader(std::make_unique<TInputBlock>()) {}

// Hands out the next line that is not blank and refuses one holding a value longer than
// kMaxValueChars. The splitting is costly, so it is done only for lines that exceed the bound as a
// whole.
bool TASCIIReader::ReadLine(QString &s)
{
    if (!readTrimmedLine(s))
        return false;
    // Only a line longer than the bound can hold a value longer than it; such a
    // line is split both ways a line is (quotes protecting a delimiter or not).
    if (s.size() <= kMaxValueChars)
        return true;
    const auto tooLong = [](const QStringList &fields) {
        return std::any_of(fields.begin(), fields.end(), [](const QString &f) { return f.size() > kMaxValueChars; });
    };
    if (tooLong(TInputBlock::SplitDataLine(s, Delim)) || tooLong(TInputBlock::SplitTitleLine(s, Delim)))
        throw EInputTooLong(CannotReadText(fFilename, ValueTooLongText(QStringLiteral("line %1").arg(fLineIndex + 1))));
    return true;
}

// With a tab as delimiter, tabs at the ends of a line are empty columns and must survive, while
// TrimControl would strip them. A tab, 5 and a tab thus give an empty field and then 5, not 5 in
// the first column. A line of tabs alone is still passed over as blank.
bool TASCIIReader::readTrimmedLine(QString &s)
{
    if (Delim != QLatin1Char('\t'))
        return TCustomASCIIReader::ReadLine(s);
    const auto isEdge = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (fLineIndex + 1 < ASCIIFile.Count()) {
        pollCancel();
        ++fLineIndex;
        const QString line = ASCIIFile.Line(fLineIndex);
        if (TrimControl(line).isEmpty())
            continue;
        qsizetype from = 0;
        qsizetype to = line.size();
        while (from < to && isEdge(line.at(from)))
            ++from;
        while (to > from && isEdge(line.at(to - 1)))
            --to;
        s = line.mid(from, to - from);
        return true;
    }
    fLineIndex = ASCIIFile.Count();
    s.clear();
    return false;
}

// A '<' marks a tag only once GetAvailableBlocks has found blocks. Before that, or in a file
// without tags, such a line is ordinary content.
bool TASCIIReader::isTag(const QString &line) const
{
    return !AvailableBlocks.isEmpty() && line.startsWith(QLatin1Char('<'));
}

// Expects a line starting with '<', so end is at least 1 and the length cannot go negative: in
// <Data> end is 5 and four characters are taken. Without a '>' the rest of the line is the name.
QString TASCIIReader::openingName(const QString &line)
{
    const qsizetype end = line.indexOf(QLatin1Char('>'));
    return end < 0 ? line.mid(1) : line.mid(1, end - 1);
}

QString TASCIIReader::closingName(const QString &line)
{
    const qsizetype end = line.indexOf(QLatin1Char('>'));
    // For "<>" end is 1 and end - 2 would be -1, which QString::mid takes as "up to the end"; the
    // bound turns it into an empty name.
    return end < 0 ? line.mid(2) : line.mid(2, std::max<qsizetype>(end - 2, 0));
}

// A mismatch is reported but not raised: the callers end the block at this line either way.
void TASCIIReader::closeBlock(const QString &line, const QString &openName)
{
    if (closingName(line).compare(openName, Qt::CaseInsensitive) == 0)
        return;
    if (ErrorObj())
        ErrorObj()->ReportError(esError, QStringLiteral("ASCII Reader error:"),
                                QStringLiteral(" unmatched closing tag: ") + line + QStringLiteral("\r\n") +
                                    QStringLiteral(" Looking for '") + openName + QLatin1Char('\''),
                                0);
}

// The block's own state decides what the line is: titles first if wanted and still absent, then
// units as long as no row exists, then data. Returns false when the line holds too many fields,
// which ends the block.
bool TASCIIReader::addLine(const QString &line)
{
    TInputBlock &b = *fBlock;
    TInputBlock::TDest dest = TInputBlock::dData;
    if (b.ColTitles.isEmpty() && b.hasColTitles)
        dest = TInputBlock::dTitles;
    else if (b.hasColUnits && b.ColUnits.isEmpty() && b.LineCount() == 0)
        dest = TInputBlock::dUnits;
    // With ReadData off, titles and units are still taken and only the data lines are passed over.
    if (dest == TInputBlock::dData && !ReadData)
        return true;
    if (b.AddDelimString(line, dest, Delim)) {
        if (dest == TInputBlock::dData && !b.ColTitles.isEmpty()) {
            // ReadLine gives no blank lines, so the call above did add a row, and it is the last
            // one.
            const int row = b.LineCount() - 1;
            // An empty field past the titles (a delimiter too many) loses nothing.
            for (int c = b.RowWidth(row) - 1; c >= b.ColCount; --c) {
                // Each row is counted once. Under three titles, 1,2,3,,x counts because of its x,
                // while 1,2,3,, does not.
                if (!b.CellView(row, c).isEmpty()) {
                    if (fLongRows++ == 0)
                        fFirstLongLine = fLineIndex + 1;
                    break;
                }
            }
        }
        return true;
    }
    if (ErrorObj())
        ErrorObj()->ReportError(esError, QStringLiteral("ASCII Reader error:"),
                                QStringLiteral("Line %1 of \"%2\" holds more than %3 fields; the block ends there.")
                                    .arg(fLineIndex + 1)
                                    .arg(fFilename)
                                    .arg(TInputBlock::MaxLineFields),
                                0);
    return false;
}

// Gives one warning for the whole block instead of one per row, and resets the count so that it is
// not given twice.
void TASCIIReader::reportLongRows()
{
    if (fLongRows == 0)
        return;
    const QString msg = QStringLiteral("Block \"%1\" of \"%2\": %3 row(s) hold more values than its %4 column titles; "
                                       "the values past the last title are not imported (the first on line %5).")
                            .arg(fBlock->Title, fFilename)
                            .arg(fLongRows)
                            .arg(fBlock->ColCount)
                            .arg(fFirstLongLine);
    fLongRows = 0;
    if (ErrorObj())
        ErrorObj()->ReportError(esWarning, QStringLiteral("Values left out"), msg, 0);
    else if (Logger)
        Logger->Add(QStringLiteral("Warning: ") + msg);
}

bool TASCIIReader::MoveNext()
{
    try {
        return readNext();
    } catch (...) {
        // A block read part-way (a Cancel, a line past the bounds) is no block.
        fBlock->Clear();
        throw;
    }
}

bool TASCIIReader::readNext()
{
    // Only a block without a name goes round again; the other paths return.
    while (true) {
        if (!TCustomReader::MoveNext())
            return false;
        QString line;
        if (!ReadLine(line))
            return false;
        const bool tagged = !AvailableBlocks.isEmpty();
        QString openName;
        bool restore = false;
        bool pending = false;
        if (isTag(line)) {
            openName = openingName(line);
            fBlock->Name = openName;
            fBlock->Title = openName;
            ApplyExpectedTitle(openName, restore);
        } else {
            fBlock->Name = QStringLiteral("untitled");
            fBlock->Title = QStringLiteral("untitled");
            // In a block without an opening tag the line just read is already content, so it has
            // to be added before the loop reads on.
            pending = true;
        }
        fLongRows = 0;
        // Every way out of a started block goes through here, so the warning is given and a
        // ReadData switched on for a Units block goes off again. It copies restore and therefore
        // has to follow ApplyExpectedTitle.
        const auto finish = [this, restore](bool result) {
            reportLongRows();
            if (restore)
                ReadData = false;
            return result;
        };
        if (ReadData && Logger)
            Logger->Add(QStringLiteral("Reading ") + (fBlock->Title.isEmpty() ? openName : fBlock->Title) +
                        QStringLiteral(" data..."));
        if (fBlock->Title.isEmpty()) {
            // "<>" names no block: its lines are passed over.
            while (ReadLine(line)) {
                if (isTag(line)) {
                    closeBlock(line, openName);
                    break;
                }
            }
            finish(true);
            continue;
        }
        bool full = false;
        if (pending && !addLine(line))
            full = true;
        while (ReadLine(line)) {
            if (isTag(line)) {
                closeBlock(line, openName);
                return finish(true);
            }
            // Once a line was refused, the rest is still read but not added: the reader must get
            // past the closing tag, or the next MoveNext would start in the middle of this block.
            if (!full && !addLine(line))
                full = true;
        }
        // The lines have run out. That is the normal end for a file without tags, but a file with
        // tags should have closed its block, so there the result is false.
        return finish(!tagged);
    }
}

void TASCIIReader::GetAvailableBlocks()
{
    TCustomReader::GetAvailableBlocks();
    // The delimiter must be settled first, because readTrimmedLine trims a line differently for
    // tabs and ReadLine splits long lines by it.
    TestDelimiter(Delim);
    fLineIndex = -1;
    QString line;
    while (ReadLine(line)) {
        // Tests the character itself, since isTag answers false until the list built here has an
        // entry.
        if (!line.startsWith(QLatin1Char('<')))
            continue;
        AvailableBlocks << openingName(line);
        BlockPositions << fLineIndex;
        // Passes over the content up to the next '<' line, which is taken as the closing tag and
        // so is not listed as a block.
        while (ReadLine(line)) {
            if (line.startsWith(QLatin1Char('<')))
                break;
        }
    }
    FirstBlock();
    for (QString &name : AvailableBlocks)
        name = ProperCase(name);
    // Hiding the window clears its Cancel: one pressed during the listing ends it first.
    throwIfAborted();
    if (Logger)
        Logger->Hides();
}

bool TASCIIReader::FindBlock(const QString &blockName)
{
    FirstBlock();
    QString line;
    while (ReadLine(line)) {
        if (!line.startsWith(QLatin1Char('<')))
            continue;
        if (openingName(line).compare(blockName, Qt::CaseInsensitive) == 0) {
            // One line back, so that the next MoveNext reads the opening tag again and takes the
            // name from it.
            --fLineIndex;
            return true;
        }
        while (ReadLine(line)) {
            if (line.startsWith(QLatin1Char('<')))
                break;
        }
    }
    return false;
}

// Steps through blocks of the same name: idx is -1 on the first call and afterwards the position
// handed back. With Data, Log and Data at positions 0, 12 and 30, asking for Data gives 0, then
// 30, then false with idx unchanged. It searches the list made by GetAvailableBlocks.
bool TASCIIReader::FindBlockN(const QString &blockName, int &idx)
{
    int first = -1;
    for (int i = 0; i < AvailableBlocks.size(); ++i) {
        if (AvailableBlocks.at(i).compare(blockName, Qt::CaseInsensitive) == 0) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return false;
    if (idx == -1) {
        if (!isFileOpen)
            OpenFile();
        idx = BlockPosition(first);
        fLineIndex = idx - 1;
        return true;
    }
    for (int i = first + 1; i < AvailableBlocks.size(); ++i) {
        if (AvailableBlocks.at(i).compare(blockName, Qt::CaseInsensitive) == 0 && BlockPosition(i) > idx) {
            idx = BlockPosition(i);
            fLineIndex = idx - 1;
            return true;
        }
    }
    return false;
}

// The first line that is not a tag decides. True means it contains aDelim. False means it does
// not, and aDelim has then been replaced by the first candidate found, or kept if there is none.
// The reading position ends at the top.
bool TASCIIReader::TestDelimiter(QChar &aDelim)
{
    FirstBlock();
    bool result = false;
    QString line;
    while (ReadLine(line)) {
        if (line.startsWith(QLatin1Char('<')))
            continue;
        if (line.contains(aDelim)) {
            result = true;
        } else {
            // The order matters: the blank comes last because titles may contain blanks, so "Top
            // depth,Base depth" has to be recognised by its comma.
            static const QChar candidates[] = {QLatin1Char('\t'), QLatin1Char(','), QLatin1Char('/'),
                                               QLatin1Char(';'),  QLatin1Char('\\'), QLatin1Char('|'),
                                               QChar(0x00A6),     QLatin1Char(' ')};
            for (const QChar c : candidates) {
                if (line.contains(c)) {
                    aDelim = c;
                    break;
                }
            }
        }
        break;
    }
    FirstBlock();
    return result;
}

// ---- TExcelReader -------------------------------------------------------------------

TExcelReader::TExcelReader()
    : TCustomReader(std::make_unique<TInputBlock>()), fWorkbook(std::make_unique<TXlsxReader>())
{
}

TExcelReader::~TExcelReader()
{
    if (Logger)
        Logger->Hides();
}

void TExcelReader::OpenFile()
{
    TCustomReader::OpenFile();
    try {
        fWorkbook->Open(fFilename);
    } catch (...) {
        // The base class has already set the flag. Left on, it would make the next call skip
        // opening and work on a workbook that never opened.
        isFileOpen = false;
        throw;
    }
}

void TExcelReader::CloseFile()
{
    TCustomReader::CloseFile();
    fWorkbook->Close();
    fCurExBlock = -1;
}

// fCurExBlock is the sheet last read, and MoveNext steps on before reading, so -1 leads to the
// first sheet and FindBlock stores i - 1.
void TExcelReader::FirstBlock() { fCurExBlock = -1; }

void TExcelReader::GetAvailableBlocks()
{
    TCustomReader::GetAvailableBlocks();
    for (const TXlsxSheetInfo &sheet : fWorkbook->Sheets()) {
        AvailableBlocks << ProperCase(sheet.Name);
        BlockPositions << sheet.Position;
    }
    // Hiding the window clears its Cancel: one pressed while the workbook opened ends the read first.
    throwIfAborted();
    if (Logger)
        Logger->Hides();
}

bool TExcelReader::FindBlock(const QString &blockName)
{
    if (!isFileOpen)
        GetAvailableBlocks();
    for (int i = 0; i < AvailableBlocks.size(); ++i) {
        if (AvailableBlocks.at(i).compare(blockName, Qt::CaseInsensitive) == 0) {
            fCurExBlock = i - 1;
            return true;
        }
    }
    return false;
}

bool TExcelReader::FindBlockN(const QString &blockName, int &idx)
{
    // Worksheet names are unique: no later block of the same name exists.
    if (idx != -1 || !FindBlock(blockName))
        return false;
    // FindBlock stopped one before the sheet, hence the + 1. The position handed back makes the
    // next call with the same idx return false.
    idx = BlockPosition(fCurExBlock + 1);
    return true;
}

// Reads the next sheet of AvailableBlocks, so GetAvailableBlocks has to run first. False stands
// for the end, a cancel or a sheet that failed; only in the last case is fSheetError set.
bool TExcelReader::MoveNext()
{
    fSheetError.clear();
    if (!TCustomReader::MoveNext())
        return false;
    ++fCurExBlock;
    if (fCurExBlock >= AvailableBlocks.size())
        return false;
    const QString name = AvailableBlocks.at(fCurExBlock);
    fBlock->Name = name;
    bool restore = false;
    ApplyExpectedTitle(name, restore);
    const auto finish = [this, restore](bool result) {
        if (restore)
            ReadData = false;
        return result;
    };
    // Reports a bad sheet as a warning and leaves an empty block. fCurExBlock has already moved
    // on, so a further MoveNext goes to the sheet after it.
    const auto failed = [&](const QString &message) {
        fSheetError = message;
        if (ErrorObj())
            ErrorObj()->ReportError(esWarning, QStringLiteral("Error reading worksheet"), message, 0);
        fBlock->Clear();
        return finish(false);
    };
    const int position = fWorkbook->FindSheet(name);
    if (position == 0)
        return failed(QLatin1Char('\'') + name + QStringLiteral("' not found."));
    // With neither data nor titles wanted, the name is enough and the sheet is not read.
    if (!ReadData && !fBlock->hasColTitles)
        return finish(true);
    if (Logger)
        Logger->Add(QStringLiteral("Reading ") + name + QStringLiteral(" data..."));
    try {
        const TXlsxSheet sheet = fWorkbook->ReadSheet(position);
        // A few thousand rows of cells at a time: the texts are all the block keeps,
        // so a sheet of a million values never stands in memory twice over.
        constexpr int kRowsAtOnce = kRowsPerPoll;
        const TXlsxRange range = sheet.UsedRange();
        // A range of rows 1 to 10000 is taken as 1 to 4096, 4097 to 8192 and 8193 to 10000, with a
        // look for a cancel before each part. An empty range adds nothing, and the sheet still
        // counts as read.
        for (int first = range.FirstRow; !range.IsEmpty() && first <= range.LastRow; first += kRowsAtOnce) {
            throwIfAborted();
            fBlock->AddVarArray(sheet.Block(first, range.FirstColumn, std::min(range.LastRow, first + kRowsAtOnce - 1),
                                            range.LastColumn),
                                LocalFormatSettings);
        }
    } catch (const EZaruroAbort &) {
        fBlock->Clear();
        throw;
    } catch (const EXlsxError &e) {
        return failed(name + QStringLiteral("\r\n") + e.Message());
    } catch (const std::exception &e) {
        return failed(name + QStringLiteral("\r\n") + QString::fromLocal8Bit(e.what()));
    }
    return finish(true);
}

// ---- TDBFReadr ----------------------------------------------------------------------

TDBFReadr::TDBFReadr() : TCustomReader(std::make_unique<TInputBlock>()) {}

void TDBFReadr::SetFilename(const QString &value)
{
    TCustomReader::SetFilename(value);
    fDbfReader.SetFilename(value);
}

void TDBFReadr::OpenFile()
{
    TCustomReader::OpenFile();
    try {
        fDbfReader.Open();
    } catch (...) {
        isFileOpen = false;
        throw;
    }
}

void TDBFReadr::CloseFile()
{
    TCustomReader::CloseFile();
    fDbfReader.Close();
}

void TDBFReadr::FirstBlock()
{
    if (!isFileOpen)
        OpenFile();
}

void TDBFReadr::GetAvailableBlocks()
{
    TCustomReader::GetAvailableBlocks();
    AvailableBlocks << QStringLiteral("Data");
    BlockPositions << 1;
}

// The table is the single block and has one fixed name, so there is nothing to move to.
bool TDBFReadr::FindBlock(const QString &blockName)
{
    return blockName.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0;
}

// Reads the whole table as one block, with the field names as titles. No position is kept between
// calls: each one starts again at record 1.
bool TDBFReadr::MoveNext()
{
    if (!TCustomReader::MoveNext())
        return false;
    TInputBlock &b = *fBlock;
    b.Title = QStringLiteral("Data");
    b.Name = QStringLiteral("Data");
    if (Logger)
        Logger->Add(QStringLiteral("Reading data..."));
    for (const TDbfField &field : fDbfReader.Fields())
        b.ColTitles << field.Name();
    b.ColCount = static_cast<int>(b.ColTitles.size());
    b.SetLineWidth(b.ColCount);
    const int fields = fDbfReader.FieldCount();
    QStringList row;
    const quint32 records = fDbfReader.RecordCount();
    try {
        for (quint32 r = 1; r <= records; ++r) {
            if (r % kRowsPerPoll == 0) {
                if (Logger)
                    Logger->Percent(r, records);
                throwIfAborted();
            }
            fDbfReader.Go(r);
            // Records marked as deleted are left out, so the block may have fewer rows than
            // RecordCount says, and row numbers need not match record numbers.
            if (fDbfReader.Deleted())
                continue;
            row.clear();
            for (int i = 0; i < fields; ++i)
                row << fDbfReader.AsString(i);
            b.AddRow(row);
        }
    } catch (...) {
        // A table read part-way is no table.
        b.Clear();
        throw;
    }
    return true;
}

} // namespace wm
