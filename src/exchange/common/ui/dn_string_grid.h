#pragma once
// A string grid whose in-place editor is chosen per cell: plain text, a drop-down
// pick list or an edit with an ellipsis button. Column 0 can show a check box per
// row and every second row a band colour. Rows are the grid's data rows (the
// titles are the horizontal header).
//
// A grid may list a LAS file's 100,000 curves, so it holds no object per cell: a
// cell shows the text its owner gives for it (OnGetText), and only the texts the
// user typed or the code set are kept, apart from those.
#include "dataeditor/ui/grid_cell_editor.h"

#include <QColor>
#include <QTableView>

#include <functional>

class QKeyEvent;

namespace wm {

class TStringGridModel;

// A key that toggles a check box cell: any character key but Tab.
bool IsCheckToggleKey(const QKeyEvent *key);

class TDnStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDnStringGrid(QWidget *parent = nullptr);
    ~TDnStringGrid() override;

    int rowCount() const;
    void setRowCount(int rows);
    int columnCount() const;
    void setColumnCount(int columns);
    void setHorizontalHeaderLabels(const QStringList &titles);
    void SetHeaderText(int column, const QString &title);
    QString HeaderText(int column) const;
    // Forgets every text set and every title; the rows, the columns and the
    // owner's texts stay.
    void clear();

    // The text of a cell: the one typed or set, else the owner's; empty for a
    // cell outside the grid.
    QString Cell(int column, int row) const;
    // Sets a cell's text; a cell outside the grid is left alone.
    void SetCell(int column, int row, const QString &text);
    // Whether the cell's text was typed or set rather than given by the owner.
    bool CellSet(int column, int row) const;
    // Forgets the texts set in a column from a row on, so its cells show the
    // owner's texts again.
    void ResetCells(int column, int fromRow = 0);

    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    // Where a cell is drawn in the viewport.
    QRect CellRect(int column, int row) const;

    // Fits the columns to their titles and to the texts of the first rows and the
    // rows in sight (not every row of a long grid); a grid not shown yet fits them
    // again when it is first shown, as its width caps theirs.
    void FitColumns();
    // The editor style the callback gives a cell (esSimple without one).
    TEditStyle EditStyleOf(int column, int row) const;

    // Rows the drop-down list shows.
    int DropdownRowCount = 8;
    // The owner's text of a cell (null: empty cells).
    std::function<QString(int column, int row)> OnGetText;
    std::function<void(int column, int row, TEditStyle &style)> OnGetEditStyle;
    std::function<void(int column, int row, QStringList &items)> OnGetPickListItems;
    std::function<void(int column, int row)> OnEditButtonClick;
    // Column 0 draws a check box for the rows it answers (null: no check boxes);
    // such a column is not edited.
    std::function<bool(int row, bool &checked)> OnGetCheck;
    // Whether a cell may become the current cell (null: every cell). One that may
    // not is neither selected nor edited: a click or a key that would move there
    // leaves the current cell where it was (a click still reaches cellClicked).
    std::function<bool(int column, int row)> OnCanSelect;
    bool CanSelect(int column, int row) const { return !OnCanSelect || OnCanSelect(column, row); }
    // The first row and every second after it take this colour when valid.
    QColor BandColor;

signals:
    void cellClicked(int row, int column);

protected:
    void showEvent(QShowEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    TStringGridModel *fModel = nullptr;
    bool fFitOnShow = false;
};

} // namespace wm
