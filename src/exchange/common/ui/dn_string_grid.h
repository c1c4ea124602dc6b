#pragma once
// A string grid whose in-place editor is chosen per cell: plain text, a drop-down
// pick list or an edit with an ellipsis button. Column 0 can show a check box per
// row and every second row a band colour. Rows are the grid's data rows (the
// titles are the horizontal header).
#include "dataeditor/ui/grid_cell_editor.h"

#include <QColor>
#include <QTableWidget>

#include <functional>

class QKeyEvent;

namespace wm {

// A key that toggles a check box cell: any character key but Tab.
bool IsCheckToggleKey(const QKeyEvent *key);

class TDnStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TDnStringGrid(QWidget *parent = nullptr);

    // The text of a cell; empty for a cell outside the grid.
    QString Cell(int column, int row) const;
    // Sets a cell's text, making the item where there is none.
    void SetCell(int column, int row, const QString &text);
    // Fits the columns to their titles and texts; a grid not shown yet fits them
    // again when it is first shown, as its width caps theirs.
    void FitColumns();
    // The editor style the callback gives a cell (esSimple without one).
    TEditStyle EditStyleOf(int column, int row) const;

    // Rows the drop-down list shows.
    int DropdownRowCount = 8;
    std::function<void(int column, int row, TEditStyle &style)> OnGetEditStyle;
    std::function<void(int column, int row, QStringList &items)> OnGetPickListItems;
    std::function<void(int column, int row)> OnEditButtonClick;
    // Column 0 draws a check box for the rows it answers (null: no check boxes).
    std::function<bool(int row, bool &checked)> OnGetCheck;
    // The first row and every second after it take this colour when valid.
    QColor BandColor;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool fFitOnShow = false;
};

} // namespace wm
