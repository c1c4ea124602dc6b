/*
 * Carries out the commands that act on the rows and columns of the active data grid, and lists the
 * editor's data. A handler fetches the grid through activeGrid, asks its dialog for the values,
 * and lets a model function do the work; without a data grid the grid commands do nothing. Rows
 * are counted in grid rows, where the fixed header rows come first, so view rows are shifted by
 * FirstDataRow. Tools that may throw run inside guarded, and changed is called only after the work
 * has succeeded. RegisterDataEditorTools connects the handlers and the raster calibrator.
 */
#include "dataeditor/ui/data_editor_row_commands.h"

#include "dataeditor/cell_text.h"
#include "dataeditor/data_listing.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/column_tool_dialogs.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/editor_commands.h"
#include "dataeditor/ui/log_calibrator.h"
#include "dataeditor/ui/raster_calibrator_hook.h"
#include "dataeditor/ui/row_column_dialogs.h"
#include "dataeditor/ui/tool_dialog_parts.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/ui/edit_text_dialog.h"

#include <QItemSelectionModel>
#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <functional>

namespace wm {

namespace {

// Grid rows below this number are headers; the selection's view rows start at zero for the first
// data row, so this is also the offset between the two counts.
constexpr int FirstDataRow = TBaseGridModel::FixedRows;

// The grid of the active data page; null on "BH Info".
TBaseGrid *activeGrid(TDataEditorFrm &editor, TWRData &kind)
{
    TBaseGrid *grid = editor.GetActiveGrid(kind);
    // The kind is tested as well as the pointer, so a grid reported with wrBase counts as no data
    // grid.
    return grid && kind != wrBase ? grid : nullptr;
}

TBaseGrid *activeGrid(TDataEditorFrm &editor)
{
    TWRData kind = wrBase;
    return activeGrid(editor, kind);
}

// The top and bottom grid rows of the selection; the current row when nothing
// is selected.
void selectedRows(const TBaseGrid &grid, int &top, int &bottom)
{
    // The starting values are chosen so that the first range replaces both, and a bottom still at
    // -1 afterwards shows that nothing was selected.
    top = INT_MAX;
    bottom = -1;
    if (grid.selectionModel())
        for (const QItemSelectionRange &range : grid.selectionModel()->selection()) {
            // Separate ranges are merged into one span, gaps included. With one fixed row, view
            // rows 1 to 2 and 5 to 6 give top 2 and bottom 7.
            top = std::min(top, range.top() + FirstDataRow);
            bottom = std::max(bottom, range.bottom() + FirstDataRow);
        }
    if (bottom < 0)
        top = bottom = std::max(grid.Row(), FirstDataRow);
}

// Call this after the edit, not before: placed behind a call that can throw, it leaves the grid
// unmarked when the edit fails.
void changed(TBaseGrid &grid)
{
    grid.Model().SetModified(true);
    grid.viewport()->update();
}

// Runs a tool, showing what it throws (a grid that would grow beyond its limits).
template <typename F>
void guarded(F &&tool)
{
    // Only the program's own Exception type is caught; others pass through. Nothing is rolled back
    // here, so a tool that throws halfway has to leave the grid usable itself.
    try {
        tool();
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
    }
}

// The row-count dialog of a row command, proposing the selection's top row and
// height (for Append the proposed count); the active grid when the user said OK.
TBaseGrid *askRows(TDataEditorFrm &editor, TGridOp op, int &start, int &count)
{
    TBaseGrid *grid = activeGrid(editor);
    if (!grid)
        return nullptr;
    int top = 0, bottom = 0;
    selectedRows(*grid, top, bottom);
    start = top;
    // Both ends count, so rows 5 to 7 propose 3. The dialog may then overwrite start and count,
    // and callers use those values, not the selection.
    count = op == goAppend ? ProposedAppendCount(top, bottom) : bottom - top + 1;
    return ExecuteRowsCntDlg(op, start, count) ? grid : nullptr;
}

// Runs the dialog of a column tool on the active grid; when it changed the grid,
// the first data cell becomes current and the grid is marked modified.
void columnTool(TDataEditorFrm &editor, const std::function<bool(TBaseGrid &, TWRData)> &run)
{
    TWRData kind = wrBase;
    TBaseGrid *grid = activeGrid(editor, kind);
    if (!grid)
        return;
    // If the tool throws, done keeps its false value, and neither the cursor nor the modified mark
    // changes. A cancelled dialog has the same effect by returning false.
    bool done = false;
    guarded([&] { done = run(*grid, kind); });
    if (done) {
        grid->SetCurrentCell(0, FirstDataRow);
        changed(*grid);
    }
}

// These kinds are filled with single depths rather than intervals, which sets both the wording of
// the fill dialog and the way FillColumn is called.
bool depthOnly(TWRData kind)
{
    return kind == wrPoint || kind == wrPointText || kind == wrOrientation || kind == wrTadpole;
}

} // namespace

void cmdRowsAppendExecute(TDataEditorFrm &editor)
{
    int start = 0, count = 0;
    // Only count matters for appending; start is needed to satisfy askRows.
    if (TBaseGrid *grid = askRows(editor, goAppend, start, count))
        guarded([&] {
            AppendRows(grid->Model(), count);
            changed(*grid);
        });
}

void cmdRowsInsertExecute(TDataEditorFrm &editor)
{
    int start = 0, count = 0;
    if (TBaseGrid *grid = askRows(editor, goInsert, start, count))
        guarded([&] {
            // Undoable: an Undo takes the rows out again, cells typed into them or not.
            const int col = std::max(grid->Col(), 0);
            // Column and row are clamped so that, even without a current cell, the edit buffer
            // gets a cell in the data area. That cell is passed as a rectangle whose two corners
            // are the same.
            const int row = std::max(grid->Row(), FirstDataRow);
            editor.Buffer(grid->Model()).InsertRows(start, count, {col, row, col, row});
            changed(*grid);
        });
}

void cmdRowsDeleteExecute(TDataEditorFrm &editor)
{
    int start = 0, count = 0;
    TBaseGrid *grid = askRows(editor, goDelete, start, count);
    if (!grid)
        return;
    // DeleteRows returns the row to continue from, and it goes through GoToRow, as in the Go to
    // command, before it becomes current. The column is kept.
    const int current = DeleteRows(grid->Model(), start, count);
    grid->SetCurrentCell(std::max(grid->Col(), 0), GoToRow(grid->Model(), current));
    changed(*grid);
}

void cmdRowsGoToExecute(TDataEditorFrm &editor)
{
    TBaseGrid *grid = activeGrid(editor);
    if (!grid)
        return;
    int start = 1;
    // The last grid row is only the dialog's first proposal; the user's answer replaces it.
    int row = grid->Model().RowCount() - 1;
    if (!ExecuteRowsCntDlg(goGoTo, start, row))
        return;
    grid->SetCurrentCell(std::max(grid->Col(), 0), GoToRow(grid->Model(), row));
    grid->viewport()->update();
}

void cmdRowsSortExecute(TDataEditorFrm &editor)
{
    TBaseGrid *grid = activeGrid(editor);
    if (!grid)
        return;
    std::vector<TSortCol> keys;
    if (!ExecuteSortDlg(grid->Model(), grid->Col(), keys))
        return;
    // Sorting begins at the first data row, so the column headers stay in place whatever the keys
    // are.
    grid->Model().SortRows(keys, FirstDataRow, grid->Model().RowCount() - 1, false);
    grid->Model().SetModified(true);
}

void cmdColsFillExecute(TDataEditorFrm &editor)
{
    TWRData kind = wrBase;
    TBaseGrid *grid = activeGrid(editor, kind);
    if (!grid)
        return;
    TFillSeries series;
    double start = 0, end = 0;
    // The two edit fields are used only as a pair: if either is absent or not a number, the range
    // falls back to 0 to 100. A start of 50 with an empty end therefore proposes 0 to 100, not 50
    // to 100.
    const bool readable = editor.edtStart && editor.edtEnd && ReadCellNumber(editor.edtStart->text(), start)
                          && ReadCellNumber(editor.edtEnd->text(), end);
    series.Start = readable ? start : 0;
    series.End = readable ? end : 100;
    const bool depth = depthOnly(kind);
    if (!ExecuteFillDepthDlg(series, depth ? QStringLiteral("Depth") : QStringLiteral("Interval")))
        return;
    guarded([&] {
        QString refusal;
        // FillColumn can decline without throwing. Its reason is then shown, and the return leaves
        // the lambda before the grid is marked as modified.
        if (!FillColumn(grid->Model(), std::max(grid->Row(), FirstDataRow), !depth, series, refusal)) {
            ToolWarning(refusal);
            return;
        }
        changed(*grid);
    });
}

void cmdColsMathExecute(TDataEditorFrm &editor, bool isConstant)
{
    TBaseGrid *grid = activeGrid(editor);
    if (!grid)
        return;
    // One dialog serves both the constant and the column form, chosen by isConstant. The grid is
    // repainted even after a cancel, but marked modified only on success.
    if (ExecuteColMathDlg(grid->Model(), grid->Col(), isConstant))
        grid->Model().SetModified(true);
    grid->viewport()->update();
}

void cmdColsResampleExecute(TDataEditorFrm &editor)
{
    // Resampling needs the kind of the page instead of the current column, which is what Smooth
    // and Filter work from.
    columnTool(editor, [](TBaseGrid &grid, TWRData kind) { return ExecuteResampleDlg(grid.Model(), kind); });
}

void cmdColsSmoothExecute(TDataEditorFrm &editor)
{
    columnTool(editor, [](TBaseGrid &grid, TWRData) { return ExecuteSmoothDlg(grid.Model(), grid.Col()); });
}

void cmdColsFilterExecute(TDataEditorFrm &editor)
{
    columnTool(editor, [](TBaseGrid &grid, TWRData) { return ExecuteFilterDlg(grid.Model(), grid.Col()); });
}

void cmdColsStatisticsExecute(TDataEditorFrm &editor)
{
    TBaseGrid *grid = activeGrid(editor);
    if (!grid)
        return;
    const int col = std::max(grid->Col(), 0);
    const TColumnStatistics stats = ColumnStatistics(grid->Model(), col);
    // A column without numbers has nothing to report, so the command stops before the list is
    // built.
    if (stats.Samples == 0) {
        ToolWarning(QStringLiteral("There were no numeric values found."));
        return;
    }
    const QString title = grid->Model().Cells(col, 0);
    ShowTextList(StatisticsLines(title, stats), StatisticsTitle(title));
    grid->viewport()->update();
}

void ShowDataClick(TDataEditorFrm &editor)
{
    guarded([&] {
        // The listing reads the model's WrData, so the editor is saved into it first; otherwise
        // the latest edits could be absent. No active grid is needed, so the command also works on
        // the header page.
        editor.SaveEditor();
        ShowDataListing(editor.Model().WrData.get());
    });
}

void RegisterDataEditorTools()
{
    // The two math commands differ only in a flag, which the small lambdas supply, since a handler
    // takes nothing but the editor.
    const std::pair<const char *, TEditorHandler> commands[] = {
        {"cmdRowsAppend", cmdRowsAppendExecute},
        {"cmdRowsInsert", cmdRowsInsertExecute},
        {"cmdRowsDelete", cmdRowsDeleteExecute},
        {"cmdRowsGoTo", cmdRowsGoToExecute},
        {"cmdRowsSort", cmdRowsSortExecute},
        {"cmdColsConstant", [](TDataEditorFrm &e) { cmdColsMathExecute(e, true); }},
        {"cmdColsColumn", [](TDataEditorFrm &e) { cmdColsMathExecute(e, false); }},
        {"cmdColsFill", cmdColsFillExecute},
        {"cmdColsResample", cmdColsResampleExecute},
        {"cmdColsSmooth", cmdColsSmoothExecute},
        {"cmdColsFilter", cmdColsFilterExecute},
        {"cmdColsStatistics", cmdColsStatisticsExecute},
        {"cmdShowData", ShowDataClick},
    };
    for (const auto &[name, handler] : commands)
        RegisterEditorCommand(QString::fromLatin1(name), handler);
    // Picture cells reach the calibrator through this hook, which unpacks the structure into the
    // separate arguments CalibrateRasterLog takes and passes its result back.
    SetRasterCalibrator([](TRasterCalibration &c) {
        return CalibrateRasterLog(c.FileName, c.Top, c.Base, c.HeaderPixels, c.FooterPixels, c.ScrollStep, c.ZoomStep);
    });
}

} // namespace wm
