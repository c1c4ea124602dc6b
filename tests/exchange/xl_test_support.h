#pragma once
// Workbooks of the data page layout in the tests: editors built from data sets,
// the listing of a written workbook and of an editor's pages.
#include "data/data_module.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/cell_text.h"
#include "dataeditor/data_editor_model.h"
#include "foundation/job_feedback.h"
#include "platform/xlsx_reader.h"
#include "platform/xlsx_writer.h"

#include <QStringList>

#include <cmath>
#include <memory>

namespace wm::test {

inline std::unique_ptr<TDataEditorModel> EditorOf(std::unique_ptr<TWRDataModule> data)
{
    auto editor = std::make_unique<TDataEditorModel>();
    editor->WrData = std::move(data);
    editor->LoadEditor(NoJobFeedback());
    return editor;
}

// A cell as "n 12.5", "t text", "d <serial>", "b 1", "e #N/A" or "" for an empty one.
inline QString CellLine(const TXlsxCell &cell)
{
    switch (cell.Kind()) {
    case TXlsxCellKind::Empty: return QString();
    case TXlsxCellKind::Number: return QStringLiteral("n ") + QString::number(cell.AsNumber(), 'g', 15);
    case TXlsxCellKind::Text: return QStringLiteral("t ") + cell.AsText();
    case TXlsxCellKind::Boolean: return QStringLiteral("b %1").arg(cell.AsBoolean() ? 1 : 0);
    case TXlsxCellKind::DateTime: return QStringLiteral("d ") + QString::number(cell.AsNumber(), 'g', 15);
    case TXlsxCellKind::Error: return QStringLiteral("e ") + cell.AsText();
    }
    return QString();
}

// Each row of a sheet from A1 as its cells joined by "|".
inline QStringList SheetListing(const TXlsxSheet &sheet)
{
    QStringList out;
    for (const TXlsxRow &row : sheet.RowsFromA1()) {
        QStringList cells;
        for (const TXlsxCell &cell : row)
            cells << CellLine(cell);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The pages of an editor as the grids show them: caption, kind, headings and
// every row whose first cell holds something; numbers by value, so "1.50" and
// "1.5" are the same value.
inline QStringList EditorListing(const TDataEditorModel &editor)
{
    QStringList out;
    for (int i = 0; i < editor.PageCount(); ++i) {
        const TBaseGridModel &grid = editor.Grid(i);
        out << QStringLiteral("[%1 %2]").arg(editor.Page(i).Caption).arg(int(editor.Page(i).Kind));
        for (int r = 0; r < grid.RowCount(); ++r) {
            if (r > 0 && grid.Cells(0, r).trimmed().isEmpty())
                continue;
            QStringList cells;
            for (int c = 0; c < grid.ColCount(); ++c) {
                const QString text = grid.Cells(c, r);
                const TFloatValue value = CellNumber(text);
                cells << (r > 0 && value.IsReal() && std::isfinite(value.Value) ? QString::number(value.Value, 'g', 15)
                                                                                   : text);
            }
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// A workbook written from rows of cells given as texts: a number where the text
// reads as one in US notation, else a text; "" an empty cell.
struct TSheetRows {
    QString Name;
    QList<QStringList> Rows;
};

inline QByteArray WorkbookBytes(const QList<TSheetRows> &sheets)
{
    TXlsxWriter writer;
    for (const TSheetRows &given : sheets) {
        const int sheet = writer.AddSheet(given.Name);
        QList<QList<TXlsxCell>> rows;
        for (const QStringList &texts : given.Rows) {
            QList<TXlsxCell> row;
            for (const QString &text : texts) {
                bool ok = false;
                const double v = text.toDouble(&ok);
                row << (text.isEmpty() ? TXlsxCell() : ok ? TXlsxCell::Number(v) : TXlsxCell::Text(text));
            }
            rows << row;
        }
        if (!rows.isEmpty())
            writer.WriteRows(sheet, 1, 1, rows);
    }
    return writer.PackageBytes();
}

} // namespace wm::test
