#pragma once
// Writes new .xlsx workbooks: named sheets in the order they were added, typed
// cells and text-formatted columns. Names and values a workbook cannot hold are
// refused (EXlsxError) when they are handed over, so nothing half-made is ever
// saved; the file is written whole through the atomic save.
#include "platform/file_saver.h"
#include "platform/xlsx_cell.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace wm {

// The most characters a cell holds.
constexpr int kXlsxMaxTextLength = 32767;
// The most characters of a sheet name.
constexpr int kXlsxMaxSheetName = 31;

// Why a workbook cannot hold a sheet of this name beside the ones it has; empty
// when it can. The name is never changed to fit.
QString XlsxSheetNameProblem(const QString &name, const QList<QString> &existing);

class TXlsxWriter {
public:
    // Adds a sheet at the end and returns its 0-based index. Throws EXlsxError
    // for a name a workbook cannot hold.
    int AddSheet(const QString &name);
    int SheetCount() const { return int(sheets_.size()); }
    QString SheetName(int sheet) const { return sheets_.at(sheet).Name; }
    // The 0-based index of the sheet of that name (ignoring case); -1 when none.
    int FindSheet(const QString &name) const;

    // Puts a block of rows with its top-left cell at a 1-based row and column,
    // replacing cells there. Empty cells leave the place empty. Throws EXlsxError
    // naming the sheet and cell, and keeps none of the block, for a text longer
    // than a cell holds, a number that is not finite, a date-time the workbook
    // cannot count, or a block past the sheet's last row or column.
    void WriteRows(int sheet, int row, int column, const QList<QList<TXlsxCell>> &rows);
    // Formats a whole column (1-based) as text, number format "@".
    void SetTextColumn(int sheet, int column);

    // The complete package. Two calls on the same workbook give the same bytes.
    // Throws EXlsxError when the archive cannot be made or there is no sheet.
    QByteArray PackageBytes() const;
    // Writes the package through the atomic save: a failed save leaves the old
    // file whole and the result says why.
    TSaveResult Save(const QString &fileName) const;

private:
    struct TStored {
        int Row;
        int Column;
        TXlsxCell Value;
    };
    struct TSheet {
        QString Name;
        std::vector<TStored> Cells; // in the order written; sorted when saved
        std::vector<int> TextColumns;
    };
    class TStringTable;

    static std::vector<std::uint32_t> CellOrder(const TSheet &sheet);
    static void AppendCell(QByteArray &xml, const TStored &stored, bool textColumn, TStringTable &strings);
    static QByteArray SheetXml(const TSheet &sheet, TStringTable &strings);

    std::vector<TSheet> sheets_;
};

} // namespace wm
