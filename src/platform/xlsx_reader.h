#pragma once
// Reads .xlsx workbooks of any writer: the worksheets in workbook order and each
// worksheet's cells as typed values with its used range. Everything in the file
// is checked before it is used; a file that is no workbook, a legacy .xls file or
// a damaged part is refused with EXlsxError naming the file.
#include "platform/xlsx_cell.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace wm {

struct TXlsxSheetInfo {
    QString Name;
    int Position = 0; // 1-based, among the worksheets only
    bool Hidden = false;
    QString Part; // the archive entry of the sheet's XML
};

// First and last row and column (1-based) that hold a value.
struct TXlsxRange {
    int FirstRow = 0;
    int LastRow = 0;
    int FirstColumn = 0;
    int LastColumn = 0;
    bool IsEmpty() const { return FirstRow == 0; }
    int RowCount() const { return IsEmpty() ? 0 : LastRow - FirstRow + 1; }
    int ColumnCount() const { return IsEmpty() ? 0 : LastColumn - FirstColumn + 1; }
};

using TXlsxRow = QList<TXlsxCell>;

// One worksheet's cells, kept sparse: a sheet with two distant values costs two
// cells, and each value 16 bytes here (texts are kept once, in the workbook's
// shared strings or the sheet's own list).
class TXlsxSheet {
public:
    QString Name;
    const TXlsxRange &UsedRange() const { return range_; }
    // The cell at a 1-based position; empty where nothing is stored.
    TXlsxCell Cell(int row, int column) const;
    // The cells of a block, row-major, empty cells included. Throws EXlsxError
    // when the block would hold more than kXlsxMaxBlockCells cells.
    QList<TXlsxRow> Block(int firstRow, int firstColumn, int lastRow, int lastColumn) const;
    // Over the used range, or from A1 to its end; empty when the sheet holds no value.
    QList<TXlsxRow> UsedRows() const;
    QList<TXlsxRow> RowsFromA1() const;
    // Row 1 of the used range (its first row), over the used columns.
    TXlsxRow FirstRow() const;
    qsizetype ValueCount() const { return qsizetype(cells_.size()); }

private:
    friend class TXlsxReader;
    struct TStored {
        qint32 Row;
        quint16 Column;
        quint8 Kind; // a TXlsxCellKind
        quint8 OwnText; // a text of the sheet's own list, not a shared string
        union {
            double Number;
            quint32 Text;
        };
    };
    static_assert(sizeof(TStored) == 16);

    static bool before(const TStored &a, int row, int column);
    TXlsxCell valueOf(const TStored &stored) const;
    // Sorts the cells by row and column; a later cell at the same position wins.
    void finish();

    std::vector<TStored> cells_; // sorted by row, then column
    QList<QString> shared_; // the workbook's shared strings, shared rather than copied
    QList<QString> own_; // inline texts and error texts
    TXlsxRange range_;
};

// The most cells a block of a sheet may span.
constexpr qint64 kXlsxMaxBlockCells = 50'000'000;
// The largest uncompressed part the reader inflates.
constexpr qint64 kXlsxMaxPartBytes = 512LL * 1024 * 1024;
// The most cells a worksheet and the most strings the shared strings may hold: a
// part of millions of tiny cells, a few kilobytes compressed, is refused as soon
// as it passes them rather than read into gigabytes.
constexpr qint64 kXlsxMaxSheetCells = 10'000'000;
constexpr qint64 kXlsxMaxSharedStrings = 10'000'000;

class TXlsxReader {
public:
    TXlsxReader();
    ~TXlsxReader();
    TXlsxReader(const TXlsxReader &) = delete;
    TXlsxReader &operator=(const TXlsxReader &) = delete;

    // Opens the workbook and reads its list of worksheets, shared strings and
    // styles. Throws EXlsxError and keeps the workbook open before, if any.
    void Open(const QString &fileName);
    // The same for a workbook held in memory; fileName names it in messages.
    void OpenBytes(const QByteArray &bytes, const QString &fileName);
    void Close();
    bool IsOpen() const;

    const QString &FileName() const { return fileName_; }
    // The worksheets in workbook order (chart and dialog sheets are not listed).
    const QList<TXlsxSheetInfo> &Sheets() const { return sheets_; }
    // The 1-based position of the worksheet of that name (ignoring case); 0 when none.
    int FindSheet(const QString &name) const;
    bool Date1904() const;
    // Reads a worksheet by its 1-based position. Throws EXlsxError naming the
    // file and the part when the part is damaged.
    TXlsxSheet ReadSheet(int position) const;

private:
    struct TState;
    class TCellScan;
    QString fileName_;
    QList<TXlsxSheetInfo> sheets_;
    std::unique_ptr<TState> state_;
};

} // namespace wm
