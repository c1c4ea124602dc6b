/*
 * Moves blocks of cells between a grid, a buffer and the clipboard, and keeps the history that
 * Undo takes back. GridObj is the current snapshot and GridStack holds the pushed entries. A cell
 * edit is undone from a snapshot of the cells as they were before it, so the snapshot has to be
 * taken before the cells change. A row insert is an entry of another sort, which holds row ids and
 * no cells. The clipboard side works on plain text with tabs between fields, and the size of that
 * text decides how large a snapshot a paste needs.
 */
#include "dataeditor/grid_buffer.h"

#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_row_tools.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_html_convert.h"
#include "foundation/message_service.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <climits>
#include <functional>
#include <numeric>

namespace wm {

namespace {

const QChar kTab = QLatin1Char('\t');
const QChar kCr = QLatin1Char('\r');
const QChar kLf = QLatin1Char('\n');

// The cell function is called with the column first, and both indexes start at 0. The last row
// ends in CR LF as well, so two rows of two cells give two tabs and two line ends.
QString rowsToText(int rows, int cols, const std::function<QString(int c, int r)> &cell)
{
    QString text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += kTab;
            text += StripNumberSeparators(cell(c, r));
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Qt's clipboard belongs to a GUI application. Under a plain QCoreApplication, or with no
// application at all, this gives null; reading then yields an empty text and writing does nothing.
QClipboard *clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

QString TGridObject::Text() const
{
    // Cells is stored row after row: with BufferCol 3 the cell in column 1 of row 2 has the index
    // 2 * 3 + 1 = 7.
    return rowsToText(BufferRow, BufferCol,
                      [this](int c, int r) { return Cells[size_t(r) * size_t(BufferCol) + size_t(c)]; });
}

QString BlockClipboardText(const TBaseGridModel &grid, const TGridRect &block)
{
    return rowsToText(block.Height(), block.Width(), [&](int c, int r) {
        return grid.CellRef(block.Left + c, block.Top + r);
    });
}

// Splits at CR, at LF or at the pair CR LF. A line end closes a line and does not open one: a, CR
// LF, CR LF, b gives three lines with an empty one in the middle, while a line end at the very end
// adds none.
QStringList ClipboardLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = text[i];
        if (ch != kCr && ch != kLf)
            continue;
        lines << text.mid(start, i - start);
        if (ch == kCr && i + 1 < size && text[i + 1] == kLf)
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << text.mid(start);
    return lines;
}

// Counts ends and not lines: a, CR LF, b has one end but two lines. In a pair the CR is passed
// over and the LF counted, so the pair is one end.
int ClipboardLineEnds(const QString &text)
{
    int ends = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] == kLf || (text[i] == kCr && (i + 1 == size || text[i + 1] != kLf)))
            ++ends;
    }
    return ends;
}

// For an empty line split would return one empty field; here such a line has none. Empty fields
// between tabs are kept, so later columns stay in place.
QStringList ClipboardFields(const QString &line) { return line.isEmpty() ? QStringList() : line.split(kTab); }

QString ClipboardText()
{
    QClipboard *board = clipboard();
    return board ? board->text() : QString();
}

void SetClipboardText(const QString &text)
{
    if (QClipboard *board = clipboard())
        board->setText(text);
}

bool ClipboardHasText() { return !ClipboardText().isEmpty(); }

QString PasteColumnLimitText()
{
    return QStringLiteral("This program can only read up to ") + QString::number(MaxPasteColumns) +
           QStringLiteral(" data columns.");
}

// ---- Buffer and stack ----

void TGridBuffer::fillFromGrid(TGridObject &object, const TGridRect &block) const
{
    object.Selection = block;
    object.BufferRow = std::max(block.Height(), 0);
    object.BufferCol = std::max(block.Width(), 0);
    object.Cells.clear();
    object.EmptyRowCells.clear();
    object.Rows.clear();
    object.InsertedRows = false;
    object.Cells.reserve(size_t(object.BufferRow) * size_t(object.BufferCol));
    object.Rows.reserve(size_t(object.BufferRow));
    for (int r = block.Top; r <= block.Bottom; ++r) {
        // The id is kept and not the row number, so writeCells can find the row again after a sort
        // or an insert has moved it.
        object.Rows.push_back(fGrid.RowId(r));
        for (int c = block.Left; c <= block.Right; ++c) {
            // The index is taken before the cell is appended, so it is the cell's own place in
            // Cells. The mark is stored apart because the text alone does not tell it from a blank
            // cell.
            if (fGrid.CellIsEmptyRow(c, r))
                object.EmptyRowCells.push_back(qint32(object.Cells.size()));
            object.Cells.push_back(fGrid.Cells(c, r));
        }
    }
}

void TGridBuffer::GetClipboardSize()
{
    ClipboardRow = 0;
    ClipboardCol = 0;
    const QString text = ClipboardText();
    if (text.isEmpty())
        return;
    for (const QString &line : ClipboardLines(text)) {
        ++ClipboardRow;
        ClipboardCol = std::max(ClipboardCol, int(ClipboardFields(line).size()));
    }
}

void TGridBuffer::CopyBlockToBuffer(const TGridRect &selection, bool useClipboardSize)
{
    TGridRect block = selection;
    if (useClipboardSize) {
        GetClipboardSize();
        // A single value leaves the selection as it is, because PasteAction can write it into each
        // selected cell. Otherwise the block takes the clipboard's size: from column 2, three
        // clipboard columns end at column 4. The product is made in 64 bits so that large counts
        // cannot overflow.
        if (qint64(ClipboardRow) * ClipboardCol != 1 && ClipboardRow > 0 && ClipboardCol > 0) {
            block.Right = std::min(block.Left + ClipboardCol - 1, MaxPasteColumns - 1);
            block.Bottom = block.Top + ClipboardRow - 1;
        }
        if (block.Bottom >= fGrid.RowCount() - 1)
            fGrid.SetRowCount(block.Bottom + 1);
        // The columns the paste will write exist before it, so the snapshot holds
        // them and Undo empties them again.
        if (block.Right >= fGrid.ColCount())
            fGrid.SetColCount(block.Right + 1);
    }
    block.Right = std::min(block.Right, fGrid.ColCount() - 1);
    block.Bottom = std::min(block.Bottom, fGrid.RowCount() - 1);
    fillFromGrid(GridObj, block);
}

void TGridBuffer::PushFromBuffer()
{
    GridObj.Counter = qint32(GridStack.size()) + 1;
    GridStack.push_back(GridObj);
}

bool TGridBuffer::PopToBuffer()
{
    // On an empty stack the buffer stays as it is, and Undo, which does not look at the result,
    // writes that buffer back.
    if (GridStack.empty())
        return false;
    GridObj = std::move(GridStack.back());
    GridStack.pop_back();
    if (GridObj.Kb == kbCtrlX || GridObj.Kb == kbCtrlC || GridObj.Kb == kbShiftDelete)
        SetClipboardText(GridObj.Text());
    return true;
}

void TGridBuffer::SetClipboardToBuffer() const { SetClipboardText(GridObj.Text()); }

// ---- Writing ----

void TGridBuffer::ensureCell(int col, int row, int rowStep)
{
    // Rows grow by at least rowStep at once, so filling many rows does not resize for each: with
    // 50 rows, asking for row 50 with a step of 100 gives 150. Columns grow only as far as needed.
    if (row >= fGrid.RowCount())
        fGrid.SetRowCount(std::max(row + 1, fGrid.RowCount() + rowStep));
    if (col >= fGrid.ColCount())
        fGrid.SetColCount(col + 1);
}

void TGridBuffer::writeCells(const TGridObject &object, TGridRect &selection, bool useNewLocation)
{
    const int left = useNewLocation ? selection.Left : object.Selection.Left;
    const int top = useNewLocation ? selection.Top : object.Selection.Top;
    TBaseGridModel::TUpdate update(fGrid);
    // The rows to write: from the top on at a new place; else the rows the
    // block was taken from, wherever they are now (a row deleted since gets
    // nothing, and no row that took its place does).
    std::vector<int> rows;
    if (!useNewLocation && object.Rows.size() == size_t(object.BufferRow)) {
        rows = fGrid.RowsOfIds(object.Rows, top);
    } else {
        rows.resize(size_t(std::max(object.BufferRow, 0)));
        std::iota(rows.begin(), rows.end(), top);
    }
    // Each cell as it was: a cell that held nothing is blank again, not a row
    // without a value.
    int first = INT_MAX, last = -1;
    for (int r = 0; r < object.BufferRow; ++r) {
        const int row = rows[size_t(r)];
        if (row < 0)
            continue;
        first = std::min(first, row);
        last = std::max(last, row);
        for (int c = 0; c < object.BufferCol; ++c) {
            ensureCell(left + c, row, 100);
            const QString &text = object.Cells[size_t(r) * size_t(object.BufferCol) + size_t(c)];
            if (text.isEmpty())
                fGrid.ClearCell(left + c, row);
            else
                fGrid.SetCells(left + c, row, text);
        }
    }
    // Has to follow the loop above, which writes or clears the same cells. The index is split by
    // the width: with BufferCol 3, index 7 is column 1 of row 2.
    for (const qint32 at : object.EmptyRowCells) {
        const int row = rows[size_t(at / object.BufferCol)];
        if (row >= 0)
            fGrid.SetEmptyRowCell(left + at % object.BufferCol, row);
    }
    // The selection changes only if a row was written. After a sort it may span rows that lie
    // between the written ones and got nothing.
    if (last >= 0)
        selection = {left, first, left + std::max(object.BufferCol, 1) - 1, last};
}

void TGridBuffer::writeText(const QString &text, TGridRect &selection, bool useNewLocation, int rowStep,
                            int minWidth, bool escape)
{
    const int left = useNewLocation ? selection.Left : GridObj.Selection.Left;
    int row = useNewLocation ? selection.Top : GridObj.Selection.Top;
    bool told = false;
    TBaseGridModel::TUpdate update(fGrid);
    for (const QString &line : ClipboardLines(text)) {
        // An empty line has no fields and does not reach ensureCell, so its row is made here.
        if (row >= fGrid.RowCount())
            fGrid.SetRowCount(fGrid.RowCount() + rowStep);
        int col = left;
        for (const QString &field : ClipboardFields(line)) {
            if (col >= MaxPasteColumns) {
                if (!told) {
                    told = true;
                    AskUser(TMsgDlgType::mtCustom, QString(), PasteColumnLimitText(), mbOK);
                }
                break;
            }
            ensureCell(col, row, rowStep);
            fGrid.SetCells(col, row, escape ? EscapeUnknownTags(field) : field);
            ++col;
        }
        // A short line clears the one cell after it, so a narrower block does not
        // sit beside what was there.
        if (col < left + minWidth && col < fGrid.ColCount() && col < MaxPasteColumns)
            fGrid.SetCells(col, row, QString());
        ++row;
    }
}

void TGridBuffer::Paste(TGridRect &selection, bool fromClipboard, bool useNewLocation)
{
    if (!fromClipboard) {
        // The buffer's selection replaces the caller's, so both values of useNewLocation start at
        // the same cell. The flag still decides whether rows are found by id or counted on from
        // the top.
        selection = GridObj.Selection;
        writeCells(GridObj, selection, useNewLocation);
        return;
    }
    writeText(ClipboardText(), selection, useNewLocation, 100, GridObj.BufferCol, false);
}

void TGridBuffer::DeleteBlock(const TGridRect &selection)
{
    {
        TBaseGridModel::TUpdate update(fGrid);
        for (int r = selection.Top; r <= selection.Bottom && r < fGrid.RowCount(); ++r)
            for (int c = selection.Left; c <= selection.Right && c < fGrid.ColCount(); ++c)
                fGrid.SetCells(c, r, QString());
    }
    fGrid.SetModified(true);
}

// ---- Actions ----

void TGridBuffer::Cut(const TGridRect &selection)
{
    TBaseGridModel::TUpdate update(fGrid);
    GridObj.Source = QStringLiteral("Cut");
    GridObj.SaveKey(kbCtrlX);
    PushFromBuffer();
    SetClipboardText(BlockClipboardText(fGrid, selection));
    DeleteBlock(selection);
}

void TGridBuffer::Copy(const TGridRect &selection)
{
    CopyBlockToBuffer(selection, false);
    GridObj.Source = QStringLiteral("Copy");
    GridObj.SaveKey(kbCtrlC);
    PushFromBuffer();
    SetClipboardText(BlockClipboardText(fGrid, selection));
    GetClipboardSize();
}

void TGridBuffer::PasteAction(TGridRect &selection)
{
    TBaseGridModel::TUpdate update(fGrid);
    CopyBlockToBuffer(selection, true);
    GridObj.Source = QStringLiteral("Paste");
    GridObj.SaveKey(kbCtrlV);
    PushFromBuffer();
    const QString text = ClipboardText();
    const bool block = text.contains(kTab) || text.contains(kCr) || text.contains(kLf);
    if (!block) {
        TBaseGridModel::TUpdate update(fGrid);
        // One selected cell gets the text without its outer blanks, a larger selection gets it
        // untrimmed in each cell. Unknown tags are escaped either way.
        if (selection.Width() == 1 && selection.Height() == 1) {
            fGrid.SetCells(selection.Left, selection.Top, EscapeUnknownTags(text.trimmed()));
        } else {
            const QString value = EscapeUnknownTags(text);
            for (int r = selection.Top; r <= selection.Bottom; ++r)
                for (int c = selection.Left; c <= selection.Right; ++c)
                    fGrid.SetCells(c, r, value);
        }
    } else {
        // With the top at row 3 and two line ends, a grid of fewer than 6 rows is set to 7, which
        // leaves room below the pasted lines.
        const int lines = ClipboardLineEnds(text);
        if (fGrid.RowCount() < selection.Top + lines + 1)
            fGrid.SetRowCount(selection.Top + lines + 2);
        writeText(text, selection, true, 10, ClipboardCol, true);
        selection.Right = std::min(selection.Left + std::max(ClipboardCol, 1) - 1, fGrid.ColCount() - 1);
        selection.Bottom = std::min(selection.Top + std::max(ClipboardRow, 1) - 1, fGrid.RowCount() - 1);
    }
    fGrid.SetModified(true);
}

TGridRect TGridBuffer::SelectAll() const
{
    return {0, TBaseGridModel::FixedRows, fGrid.ColCount() - 1, fGrid.RowCount() - 1};
}

void TGridBuffer::Delete(const TGridRect &selection)
{
    TBaseGridModel::TUpdate update(fGrid);
    CopyBlockToBuffer(selection, false);
    GridObj.Source = QStringLiteral("Delete");
    GridObj.SaveKey(kbDelete);
    PushFromBuffer();
    DeleteBlock(selection);
}

int TGridBuffer::InsertRows(int start, int count, const TGridRect &selection)
{
    TBaseGridModel::TUpdate update(fGrid);
    // The prefix is needed because the bare name would find this method. The start that comes back
    // replaces the one asked for, and the ids are read from there.
    start = wm::InsertRows(fGrid, start, count);
    if (count > 0) {
        TGridObject entry;
        entry.Source = QStringLiteral("Insert Rows");
        entry.Selection = {0, start, 0, start};
        entry.InsertedRows = true;
        for (int r = start; r < start + count && r < fGrid.RowCount(); ++r)
            entry.Rows.push_back(fGrid.RowId(r));
        entry.Counter = qint32(GridStack.size()) + 1;
        GridStack.push_back(std::move(entry));
    }
    // The buffer is a snapshot again, so typing next pushes cells, not the rows.
    Snapshot(selection);
    return start;
}

void TGridBuffer::Undo(TGridRect &selection)
{
    TBaseGridModel::TUpdate update(fGrid);
    // The second pass is made only when the entry just taken back was a paste whose previous key
    // was a cut or a copy, so one Undo takes back the paste and the entry below it.
    for (int pass = 0; pass < 2; ++pass) {
        PopToBuffer();
        if (GridObj.InsertedRows) {
            // The rows the insert made, wherever a sort or an insert above moved
            // them and whatever was typed into them; none a delete or a
            // resample took away since, and no other row.
            std::vector<int> rows = fGrid.RowsOfIds(GridObj.Rows, GridObj.Selection.Top);
            rows.erase(std::remove(rows.begin(), rows.end(), -1), rows.end());
            const int top = rows.empty() ? GridObj.Selection.Top : *std::min_element(rows.begin(), rows.end());
            fGrid.DeleteRows(std::move(rows));
            // What an Undo with an empty stack writes back is this snapshot, not
            // the rows again.
            const int row = std::max(std::min(top, fGrid.RowCount() - 1), 0);
            // The topmost deleted row may now lie past the end: with 8 rows left, a top of 9
            // becomes 7.
            selection = {0, row, 0, row};
            fillFromGrid(GridObj, selection);
            break;
        }
        Paste(selection, false, false);
        const bool pasteAfterCut = (GridObj.Kb == kbCtrlV || GridObj.Kb == kbShiftInsert) &&
                                   (GridObj.LastKb == kbShiftDelete || GridObj.LastKb == kbCtrlC ||
                                    GridObj.LastKb == kbCtrlX);
        if (!pasteAfterCut)
            break;
    }
}

// ---- Keys ----

void TGridBuffer::ShiftDeleteUp()
{
    SetClipboardText(GridObj.Text());
    // Typing that follows adds no entry of its own until the next Snapshot clears this flag.
    GridModified = true;
    GridObj.Source = QStringLiteral("Shift+Delete");
    GridObj.SaveKey(kbShiftDelete);
    PushFromBuffer();
}

void TGridBuffer::EscapeUp()
{
    // A second Escape takes back the entry before, unless that is a row insert:
    // the buffer stays a snapshot of cells, and the insert stays undoable.
    if (GridStack.empty() || !GridStack.back().InsertedRows)
        PopToBuffer();
    fGrid.SetModified(false);
}

void TGridBuffer::Snapshot(const TGridRect &selection)
{
    CopyBlockToBuffer(selection, false);
    GridModified = false;
}

void TGridBuffer::TypingKeyUp(quint16 key)
{
    // Only the first key after a Snapshot pushes an entry, so a whole run of typing is taken back
    // by one Undo.
    if (GridModified)
        return;
    GridModified = true;
    GridObj.Source = QStringLiteral("Typing");
    GridObj.SaveKey(key);
    PushFromBuffer();
}

void TGridBuffer::ShiftInsertUp(TGridRect &selection)
{
    TBaseGridModel::TUpdate update(fGrid);
    CopyBlockToBuffer(selection, true);
    GridObj.Source = QStringLiteral("Shift+Insert");
    GridObj.SaveKey(kbShiftInsert);
    PushFromBuffer();
    // Unlike PasteAction this does not escape tags, writes a single value into the top left cell
    // only and leaves the selection as it was.
    Paste(selection, true, true);
}

} // namespace wm
