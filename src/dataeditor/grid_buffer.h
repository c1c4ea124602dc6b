#pragma once
// The block buffer and undo history of the data editor's grids, and the block
// operations behind the edit actions: copy, cut, paste, delete and undo.
//
// The buffer always holds a snapshot of the block the user last selected (taken
// at every mouse-up and arrow key) or of the block an operation is about to
// overwrite; before an operation changes cells, a copy of the buffer goes on the
// undo stack, and Undo writes the newest entry back where it came from.
//
// Buffer and entries hold the cells themselves, so Undo gives back exactly what
// was there (a "1,234.50" stays "1,234.50", a cell with a TAB or a line break
// stays one cell). The tab-separated clipboard text is made only where text goes
// to or comes from the system clipboard.
#include <QString>

#include <vector>

namespace wm {

class TBaseGridModel;

// A block of cells in grid coordinates (column, row), edges included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
    bool operator==(const TGridRect &) const = default;
};

// The shortcut an operation is recorded under: key code plus 0x2000 for Shift and
// 0x4000 for Ctrl.
enum TGridKb : quint16 {
    kbNone = 0,
    kbDelete = 0x002E,
    kbShiftInsert = 0x202D,
    kbShiftDelete = 0x202E,
    kbCtrlC = 0x4043,
    kbCtrlV = 0x4056,
    kbCtrlX = 0x4058,
};

// One snapshot: the buffer, or an entry of the undo stack.
class TGridObject {
public:
    qint32 Counter = 0;  // stack position when pushed (count plus one)
    QString Source;      // what made it; for tracing only
    TGridRect Selection;
    qint32 BufferRow = 0;
    qint32 BufferCol = 0;
    quint16 Kb = kbNone;
    quint16 LastKb = kbNone;
    // BufferRow rows of BufferCol cells, row after row.
    std::vector<QString> Cells;
    // The places in Cells of the cells that were a curve's row without a
    // value: an empty text alone would give the row back as no row at all.
    std::vector<qint32> EmptyRowCells;
    // The block's rows by what they are (TBaseGridModel::RowId), top to
    // bottom: Undo writes each row's cells back into that row wherever inserts,
    // deletes and sorts have moved it, and into no row that took its place.
    std::vector<quint32> Rows;
    // The operation inserted the rows Rows names; Undo takes those rows out
    // again, wherever they are, instead of writing cells.
    bool InsertedRows = false;

    // LastKb takes Kb, then Kb takes the key.
    void SaveKey(quint16 key)
    {
        LastKb = Kb;
        Kb = key;
    }
    // The block as clipboard text.
    QString Text() const;
};

// The clipboard text of a block: each row's cells joined by TAB, CR LF after every
// row, each cell without the thousands separators of a number.
QString BlockClipboardText(const TBaseGridModel &grid, const TGridRect &block);
// The lines of a clipboard text and the fields of a line (split at TAB). A line
// ends at CR LF, LF or a lone CR alike, as the programs a block is copied from
// write it; a final line end adds no line.
QStringList ClipboardLines(const QString &text);
// The line ends of a clipboard text, each CR LF counted once.
int ClipboardLineEnds(const QString &text);
QStringList ClipboardFields(const QString &line);

// The system clipboard's text; empty without an application or a text.
QString ClipboardText();
void SetClipboardText(const QString &text);
bool ClipboardHasText();

// A paste never writes at or beyond this column (counted from 0).
inline constexpr int MaxPasteColumns = 200;
// "This program can only read up to 200 data columns."
QString PasteColumnLimitText();

// The buffer, the undo stack and the block operations of one grid. Operations
// that change cells write them inside one model update, so the view repaints
// once however large the block.
class TGridBuffer {
public:
    explicit TGridBuffer(TBaseGridModel &grid) : fGrid(grid) {}

    TGridObject GridObj;
    std::vector<TGridObject> GridStack;
    // An entry was pushed for the current snapshot (typing, Shift+Delete) and no
    // new snapshot was taken since.
    bool GridModified = false;
    int ClipboardRow = 0;
    int ClipboardCol = 0;

    // Takes the block at the selection's top-left into the buffer: the selection's
    // size, or with useClipboardSize the clipboard's (unless it holds one cell),
    // the grid growing to hold it. Kb and LastKb stay.
    void CopyBlockToBuffer(const TGridRect &selection, bool useClipboardSize);
    // Measures the clipboard text into ClipboardRow and ClipboardCol.
    void GetClipboardSize();
    void PushFromBuffer();
    // The newest entry becomes the buffer; a cut or copy entry puts its block on
    // the clipboard again. False when the stack was empty.
    bool PopToBuffer();
    void SetClipboardToBuffer() const;
    // Writes the clipboard text (fromClipboard) or the buffer's cells into the grid:
    // at the selection's top-left (useNewLocation) or at the buffer's own place.
    // Without fromClipboard the selection becomes the buffer's rectangle. Leaves
    // Modified alone.
    void Paste(TGridRect &selection, bool fromClipboard, bool useNewLocation);
    // Empties the selected cells; Modified becomes true.
    void DeleteBlock(const TGridRect &selection);
    // Inserts count empty rows before row start as InsertRows does, undoably;
    // the buffer then holds the selection's snapshot. Returns the start used.
    int InsertRows(int start, int count, const TGridRect &selection);

    // ---- The edit actions on a grid ----
    void Cut(const TGridRect &selection);
    void Copy(const TGridRect &selection);
    // The value or block paste of the Paste action; selection grows to the block.
    void PasteAction(TGridRect &selection);
    // Every non-fixed cell.
    TGridRect SelectAll() const;
    void Delete(const TGridRect &selection);
    // The page's Undo: the newest entry written back at its place; a paste made
    // after a cut or copy is undone together with it. The selection becomes the
    // block written back.
    void Undo(TGridRect &selection);

    // ---- The keyboard protocol's rules on this buffer ----
    // Shift+Delete after the key-down emptied the block: the cells as they were
    // go to the clipboard and the stack.
    void ShiftDeleteUp();
    // Escape while typing: the entry pushed when typing began comes back into the
    // buffer, nothing written; the grid is no longer modified. A row insert is
    // no typing: its entry stays on the stack for Undo.
    void EscapeUp();
    // An arrow key or a mouse-up: a new snapshot.
    void Snapshot(const TGridRect &selection);
    // The first typing key after a snapshot pushes that snapshot.
    void TypingKeyUp(quint16 key);
    // Shift+Insert: the clipboard pasted at the selection, undoable.
    void ShiftInsertUp(TGridRect &selection);

private:
    void fillFromGrid(TGridObject &object, const TGridRect &block) const;
    // Grows the grid to hold the cell, rowStep rows at a time.
    void ensureCell(int col, int row, int rowStep);
    // Writes the object's cells at the selection's top-left (useNewLocation) or
    // back into the rows it names; the selection becomes the rows written.
    void writeCells(const TGridObject &object, TGridRect &selection, bool useNewLocation);
    void writeText(const QString &text, TGridRect &selection, bool useNewLocation, int rowStep, int minWidth,
                   bool escape);

    TBaseGridModel &fGrid;
};

} // namespace wm
