#pragma once
// The typed data grid of the data editor: a table view over TBaseGridModel. Row 0
// of the model is the horizontal header, so the titles stay while the rows
// scroll. One delegate draws every cell by its column type; the in-place editor
// is a line edit with an ellipsis button or a pick list; each column type opens
// its own picker. Nothing is made per cell or per row: 100,000 rows cost what
// the rows on screen cost.
#include "dataeditor/base_grid_model.h"
#include "dataeditor/ui/grid_cell_editor.h"

#include <QPointer>
#include <QTableView>

#include <functional>

namespace wm {

class TGridCellDelegate;

class TBaseGrid : public QTableView {
    Q_OBJECT
public:
    // A grid over a model of its own (five rows and columns, rgmSelection).
    explicit TBaseGrid(QWidget *parent = nullptr);
    // A grid over a model kept by someone else (a data editor page), which must
    // outlive the grid.
    explicit TBaseGrid(TBaseGridModel *model, QWidget *parent = nullptr);
    ~TBaseGrid() override;

    TBaseGridModel &Model() { return *fModel; }
    const TBaseGridModel &Model() const { return *fModel; }

    // Shorthands of the model's.
    TColType GetColTypes(int index) const { return fModel->GetColTypes(index); }
    void SetColTypes(int index, TColType value) { fModel->SetColTypes(index, value); }
    TGridMode GridMode() const { return fModel->GridMode(); }
    void SetGridMode(TGridMode value) { fModel->SetGridMode(value); }

    // The current cell in the grid's coordinates (row 0 the titles); -1 when none.
    int Col() const;
    int Row() const;
    // Makes (col, row) of the grid current and the only cell selected.
    void SetCurrentCell(int col, int row);

    // The text of the current cell when its editor was last opened.
    const QString &OriginalValue() const { return fOriginalValue; }
    // The open in-place editor; null when none is open.
    TGridCellEditor *InplaceEditor() const { return fEditor; }

    // The editor of the current cell: its picker, or the in-place editor for the
    // types without one (and for a picker whose window is not part of the program).
    void EditCell();
    // The in-place editor's look for the cell: an ellipsis for the types with a
    // picker, plain for the others.
    virtual TEditStyle GetEditStyle(int col, int row) const;

    // Run by the editor's ellipsis button; EditCell unless replaced.
    std::function<void()> OnEditButtonClick;
    // The items of a pick-list editor: (column, row, items).
    std::function<void(int col, int row, QStringList &items)> OnGetPickListItems;
    // Rows the pick list shows; 0 shows every item.
    int DropdownRowCount() const { return fDropdownRowCount; }
    void SetDropdownRowCount(int value);
    // The Delete key: the block delete the data editor page fills in.
    std::function<void()> OnBlockDelete;

    // Widens the column to its content, measured in the view's font.
    void OptimizeCol(int col);

    // Opens the in-place editor on the current cell, holding text when given;
    // false when no editor could open.
    bool ShowEditor(const QString *text = nullptr);

    // The model's even-row colour stands out only where the view's base differs.
    QColor BaseColor() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TGridCellDelegate;
    void editorOpened(TGridCellEditor *editor);
    void applyGridMode();
    void applySizes();
    bool oneCellSelected() const;
    // Toggles boolean cells: "1" becomes "0", any other text "1".
    void toggleCell(int col, int row);
    bool toggleSelectedBooleans();
    // Writes a picker's answer into the current cell and an open editor.
    void writePicked(const QString &value);
    void editDate();
    void editKeyword();
    void keywordSelected(const QString &keyword);
    void editMunsell();
    void editPicture();
    void editLine();
    void editSymbol(bool raster);
    void editFormatted();
    void editColor();

    TBaseGridModel *fModel;
    TGridCellDelegate *fDelegate;
    QPointer<TGridCellEditor> fEditor;
    QString fOriginalValue;
    // The cell a left-button press fell on, until the release.
    QPersistentModelIndex fPressedCell;
    int fDropdownRowCount = 0;
    bool fSyncingWidths = false;
};

} // namespace wm
