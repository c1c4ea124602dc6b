#pragma once
// The model of the data editor's typed grid: every cell as text (a handle per
// cell, a column of handles per grid column, the texts in a TGridTextPool), the
// column types, the Modified flag and the rules of the grid that need no widget.
// The view shows it through QAbstractTableModel; the loaders, the clipboard, undo
// and the row tools work on it alone.
//
// Coordinates are the grid's own: (column, row), row 0 is the title row and
// RowCount() counts it; there is one fixed row and no fixed column. The Qt side of
// the model leaves the title row out: Qt row r is grid row r + 1, and the titles
// are the horizontal header.
#include "data/data_defs.h"
#include "dataeditor/grid_text_pool.h"
#include "foundation/exceptions.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace wm {

// An index outside the grid ("Grid index out of range") or a grid too large to hold.
class EInvalidGridOperation : public Exception {
public:
    using Exception::Exception;
};

enum TGridMode : quint8 { rgmEdit, rgmSelection };

// One key of SortRows.
struct TSortCol {
    qint32 ColIndex = 0;
    bool IsAscending = true;
    bool IsNumeric = false;
};

class TBaseGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FixedRows = 1;
    // AutoColAdd stops at this many columns.
    static constexpr int MaxAutoColumns = 200;
    // The most cells one grid holds (their handles alone 8 GB); a larger size
    // is refused with an error. A page of a LAS file of 2 GB, whose every
    // reading is a character and a blank, stays within it.
    static constexpr qint64 MaxCells = qint64(1) << 30;
    // The role that gives a cell's column type (TColType as int).
    static constexpr int ColTypeRole = Qt::UserRole + 1;

    // Five rows and five columns of empty cells, as a new string grid has;
    // rgmSelection, not modified, AutoRowAdd and AutoColAdd off, the even-row
    // colour a light green.
    explicit TBaseGridModel(QObject *parent = nullptr);
    ~TBaseGridModel() override;

    // ---- Size ----
    int RowCount() const { return fRowCount; }
    int ColCount() const { return fColCount; }
    // At least 1 (the title row, the first column). A change of either count grows
    // the type array to the column count and sets Modified. New cells are empty;
    // cells beyond a smaller count are dropped. Throws EInvalidGridOperation when the
    // grid would hold more than MaxCells cells.
    void SetRowCount(int value);
    void SetColCount(int value);

    // ---- Cells ----
    // The cell's text; empty outside the grid. Both give a copy: the cells keep
    // their texts packed, not as QStrings.
    QString Cells(int col, int row) const;
    QString CellRef(int col, int row) const;
    // The cell holds no text (outside the grid too); reads no text.
    bool CellIsEmpty(int col, int row) const;
    // The cell holds no text but stands for a row of its column's table that has
    // no value (a null): SetEmptyRowCell wrote it so, or a text in it was emptied.
    // A text written into it ends that.
    bool CellIsEmptyRow(int col, int row) const;
    // The cell holds no text and stands for no row: nothing was written into it,
    // or ClearCell made it so (outside the grid too).
    bool CellIsBlank(int col, int row) const { return !inGrid(col, row) || cell(col, row) == 0; }
    // Writes the cell empty as a row of its column's table without a value,
    // leaving Modified alone; throws EInvalidGridOperation outside the grid.
    void SetEmptyRowCell(int col, int row);
    // Makes the cell blank, as a cell nothing was written into: for a program
    // that lays out rows anew or gives back what a cell was. Leaves Modified
    // alone; throws EInvalidGridOperation outside the grid.
    void ClearCell(int col, int row);
    // The cell holds exactly that text (outside the grid: the empty text); makes
    // no copy.
    bool CellEquals(int col, int row, QStringView text) const;
    // The cell's text where the grid keeps it a byte a character (true; empty
    // outside the grid), without a copy (a short text is copied into room); false
    // for other texts (read those with CellRef). The view lasts until the grid
    // next changes, and no longer than room.
    bool CellLatin1(int col, int row, QLatin1StringView &text, TGridTextPool::TInlineRoom &room) const;
    // Writes a cell as the program does, leaving Modified alone; throws
    // EInvalidGridOperation outside the grid. An empty text written over a text
    // leaves the cell a row of its column's table without a value: a reading the
    // user empties (Delete, Cut, a paste, a column tool, the cell's editor) is
    // still a row of its curve, one without a value, and the curve breaks there.
    // A blank cell written empty stays blank.
    void SetCells(int col, int row, QStringView value);
    void SetCells(int col, int row, const QString &value) { SetCells(col, row, QStringView(value)); }
    // Moves the cells of row from into row to and leaves row from empty, as writing
    // each cell would, without copying a text; throws EInvalidGridOperation for a
    // row outside the grid.
    void MoveRowCells(int from, int to);
    // Gives the column room for a cell of every row now, as its first cell
    // written would: on millions of rows that is a step of its own.
    void ReserveColumn(int col);
    // Lets go of the column's room past its last cell that holds a text, where
    // that room is a good part of it: a page of 100,000 curves of three rows
    // would otherwise keep room for every spare row in every column.
    void FitColumn(int col);
    // Writes a cell as the user's editor or a picker does: Modified becomes true
    // when the text differs from the cell's, then the text is stored.
    void SetEditText(int col, int row, const QString &value);

    // ---- Column types ----
    // ctString when no type was ever set or the column lies outside the grid.
    TColType GetColTypes(int index) const;
    // Throws EInvalidGridOperation "Grid index out of range" for an index at or
    // beyond the column count (or below 0). The type array is made at the column
    // count on first use, grows with it and never shrinks; types stay with their
    // column index when columns are deleted.
    void SetColTypes(int index, TColType value);

    // ---- State ----
    bool Modified() const { return fModified; }
    // Fires OnModified when the value changes, in either direction.
    void SetModified(bool value);
    std::function<void()> OnModified;

    TGridMode GridMode() const { return fGridMode; }
    // Emits GridModeChanged when the mode changes; the view closes its editor on
    // rgmSelection and collapses its selection on rgmEdit.
    void SetGridMode(TGridMode value);

    bool AutoRowAdd = false;
    bool AutoColAdd = false;
    QColor EvenColor{221, 255, 221};
    // The folder of picture files.
    QString DefaultDir;

    // The view accepted the selection of a cell: with AutoRowAdd a cell of the last
    // row appends a row; with AutoColAdd a cell of the last column appends a column
    // while there are fewer than MaxAutoColumns; the grid returns to rgmSelection.
    // Growing so leaves Modified alone.
    void SelectCell(int col, int row);

    // ---- Rows and columns ----
    // The cells of later columns (rows) move up by one and the count drops by one;
    // column widths and row heights move with them, column types do not. Throws
    // EInvalidGridOperation outside the grid or for the last remaining one.
    void DeleteColumn(int col);
    void DeleteRow(int row);

    // Deletes the rows given (each once, in any order) in one pass inside one
    // update; the rows below move up, row heights with them. Throws
    // EInvalidGridOperation for a row outside the grid or when no row would stay.
    void DeleteRows(std::vector<int> rows);

    // ---- Row identity ----
    // The number that names a row for as long as it is that row, wherever
    // inserts, deletes and sorts move it; 0 outside the grid. A row made new (one
    // added, one a move left empty, one laid out anew by RenewRowIds) takes a
    // number not given before, so what names a row by it (an undo entry) finds
    // that row or none, never another. Four bytes a row.
    quint32 RowId(int row) const
    {
        return row >= 0 && row < fRowCount ? fSlotIds[size_t(fRowSlots[size_t(row)])] : 0;
    }
    // Where each row named is now, -1 for one no longer in the grid. The rows
    // from hint on are tried first, where they usually still are; otherwise
    // one pass over the rows.
    std::vector<int> RowsOfIds(const std::vector<quint32> &ids, int hint) const;
    // The rows from row on are laid out anew (a resample): each is a new row,
    // and nothing that named the rows before names them.
    void RenewRowIds(int row);

    // Sorts rows startRow..endRow in place by the keys in order; the first key on
    // which two rows differ decides, in its own direction. A numeric key reads the
    // cell as every road does (ReadCellNumber, cell_text.h: the user's locale with
    // its thousands separators); one that is not a number sorts last in
    // either direction. A text key compares the upper-cased texts by character
    // code; an empty cell sorts first in either direction. Equal rows may come in
    // any order. Cells move, row heights stay with their index. With no fixed
    // column inclFixedCols changes nothing. Throws EInvalidGridOperation for a key
    // column or a row outside the grid.
    void SortRows(const std::vector<TSortCol> &sortCols, int startRow, int endRow, bool inclFixedCols);

    // ---- Widths and heights (pixels) ----
    int DefaultColWidth() const { return fDefaultColWidth; }
    // Every column takes the new default width, as a string grid does.
    void SetDefaultColWidth(int value);
    int ColWidths(int col) const;
    // Held within 0..MaxColWidth; ignored outside the grid.
    void SetColWidths(int col, int value);
    static constexpr int MaxColWidth = 32767;

    int DefaultRowHeight() const { return fDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    // The default height unless the row was raised.
    int RowHeights(int row) const;
    // Rows only grow: the row takes the height when it is taller than the row's
    // current height. True when the row grew.
    bool RaiseRowHeight(int row, int height);
    // The rows raised above the default height, by row.
    const std::map<int, int> &RaisedRowHeights() const { return fRowHeights; }

    // The width of a text in the view's font; none until a view installs it.
    std::function<int(const QString &)> TextWidth;
    // Widens a column to its content: the widest of the column's non-empty cells
    // plus 4 pixels, or the default width when that is narrower. Without a text
    // measure the column takes the default width.
    void OptimizeCol(int col);

    // ---- Bulk changes ----
    // Between BeginUpdate and the matching EndUpdate the model sends no per-cell
    // or per-row signals; the outermost pair is one model reset.
    void BeginUpdate();
    void EndUpdate();
    class TUpdate {
    public:
        explicit TUpdate(TBaseGridModel &grid) : fGrid(grid) { fGrid.BeginUpdate(); }
        ~TUpdate() { fGrid.EndUpdate(); }
        TUpdate(const TUpdate &) = delete;
        TUpdate &operator=(const TUpdate &) = delete;

    private:
        TBaseGridModel &fGrid;
    };

    // Rebuilds the grid's rows in one forward pass inside one update, for merges
    // that walk the grid once: the rows before firstRow are kept; then the old rows
    // are taken in order at the head, each kept (as it is or after writes into it)
    // or preceded by new rows. A step moves a row's number, never its cells, so it
    // costs the same however long and however wide the grid. Finish (or the
    // destructor) puts the rows not yet taken after the new ones.
    class TForwardRebuild {
    public:
        TForwardRebuild(TBaseGridModel &grid, int firstRow);
        ~TForwardRebuild();
        TForwardRebuild(const TForwardRebuild &) = delete;
        TForwardRebuild &operator=(const TForwardRebuild &) = delete;

        // Makes sure there is a head row: appends an empty row to the grid when
        // every row has been taken.
        void EnsureHead();
        // The head row's cell; the head must exist.
        QString HeadCell(int col) const;
        bool HeadCellIsEmpty(int col) const;
        bool HeadCellEquals(int col, QStringView text) const;
        // emptyRow: an empty value writes the cell as SetEmptyRowCell does.
        void SetHeadCell(int col, const QString &value, bool emptyRow = false);
        // Moves the head row behind the finished rows.
        void KeepHead();
        // A new empty row behind the finished rows, before the head; its cells are
        // written with SetNewCell until the next step.
        void InsertRow();
        void SetNewCell(int col, const QString &value, bool emptyRow = false);
        // An empty row at the end of the grid.
        void AppendRow();
        void Finish();

    private:
        qint32 headSlot() const;
        void checkColumn(int col) const;
        void checkRoom() const;

        TBaseGridModel &fGrid;
        TUpdate fUpdate;
        // The slots of the rows from the head on: the old rows not yet taken, then
        // the rows appended.
        std::vector<qint32> fOld;
        size_t fHead = 0;
        int fOldRows = 0;
        std::map<int, int> fOldHeights;
        std::map<int, int>::const_iterator fNextHeight;
        bool fFinished = false;
    };

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void GridModeChanged();
    void ColWidthChanged(int col);
    void RowHeightChanged(int row);

private:
    // A row's cells lie at one slot of every column. Rows name their slots, so
    // rows inserted, deleted or sorted move slot numbers, never cells, and a
    // column added is one more array, empty until a cell of it is written. A
    // column shorter than the slots holds empty cells past its end; a slot no row
    // names is empty in every column.
    bool inGrid(int col, int row) const { return col >= 0 && row >= 0 && col < fColCount && row < fRowCount; }
    TCellText cellAt(int col, qint32 slot) const
    {
        const TCellColumn &column = fColumns[size_t(col)];
        return size_t(slot) < column.size() ? column[size_t(slot)] : 0;
    }
    TCellText cell(int col, int row) const { return cellAt(col, fRowSlots[size_t(row)]); }
    // The handle at the slot, the column made long enough to hold it.
    TCellText &cellRef(int col, qint32 slot);
    // Writes a cell's handle, letting its old text go; an empty value writes the
    // empty row's mark with emptyRow or over a text, and keeps a blank cell blank.
    void storeAt(int col, qint32 slot, QStringView value, bool emptyRow = false);
    static bool isEmptyText(TCellText handle) { return handle == 0 || handle == EmptyMarkText; }
    // A slot for a new row: one let go before, or a new one; empty in every
    // column, with a new row number.
    qint32 takeSlot();
    quint32 nextRowId();
    // The row's cells let go and the slot kept for a later row.
    void releaseSlot(qint32 slot);
    // Renumbers the slots in row order when most of them are unused.
    void packSlots();
    static void checkSize(qint64 rows, qint64 cols);
    // SetRowCount and SetColCount, marking the grid modified or not.
    void resizeRows(int value, bool marks);
    void resizeColumns(int value, bool marks);
    // The string grid's SizeChanged: types grow to the column count, Modified set
    // when the change marks.
    void sizeChanged(bool marks);
    void cellChanged(int col, int row);
    bool signalling() const { return fUpdateDepth == 0; }
    // The cells of columns from..fColCount-1 let go.
    void clearColumns(int from);
    // Packs the texts when garbage outweighs them.
    void compactTexts();

    std::vector<TCellColumn> fColumns;  // by column, then slot
    std::vector<qint32> fRowSlots;                 // by row
    std::vector<qint32> fFreeSlots;
    qint32 fSlotCount = 0;
    // The number of the row at each slot (RowId), and the next to give.
    std::vector<quint32> fSlotIds;
    quint32 fNextRowId = 1;
    // The row numbers a rebuild made last, kept for the next one while an update lasts.
    std::vector<qint32> fSpareSlots;
    TGridTextPool fTexts;
    int fRowCount = 5;
    int fColCount = 5;
    std::vector<TColType> fColTypes;
    std::vector<int> fColWidths;
    std::map<int, int> fRowHeights;
    int fDefaultColWidth = 64;
    int fDefaultRowHeight = 24;
    bool fModified = false;
    TGridMode fGridMode = rgmSelection;
    int fUpdateDepth = 0;
};

} // namespace wm
