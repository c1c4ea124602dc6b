#pragma once
// The small tool dialogs of the data editor's Rows and Columns menus: the row
// count, column math, fill and filter dialogs. Column math and the filter change
// the grid themselves; the other two hand their numbers back to their command.
#include "dataeditor/grid_column_tools.h"
#include "dataeditor/grid_row_tools.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace wm {

class TNumberEdit;

class TdlgGetRowsCnt final : public QDialog {
public:
    explicit TdlgGetRowsCnt(QWidget *owner = nullptr);
    // Captions and the pairs shown for the operation.
    void SetPersonality(TGridOp grdAction);

    QLabel *lblRowCnt = nullptr;
    QSpinBox *edtRowCnt = nullptr;
    QLabel *lblStartRow = nullptr;
    QSpinBox *edtStartRow = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

// Proposes startRow and rowCnt (for goGoTo rowCnt is also the largest row); on OK
// both take the dialog's values.
bool ExecuteRowsCntDlg(TGridOp grdAction, int &startRow, int &rowCnt);

class TdlgColMath final : public QDialog {
public:
    TdlgColMath(TBaseGridModel &grid, int currentCol, bool isConstant, QWidget *owner = nullptr);
    // OK: asks the question and, on OK, computes and closes.
    void OKBtnClick();

    QComboBox *cmbCol1 = nullptr;
    QComboBox *cmbCol2 = nullptr;
    QComboBox *cmbColOut = nullptr;
    QComboBox *cmbOp = nullptr;
    TNumberEdit *edtConstant = nullptr;
    QSpinBox *edtDecimals = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    // At least one output cell was computed.
    bool Computed = false;

private:
    TBaseGridModel &Grd;
    bool fIsConstant;
};

// True when at least one output cell was computed.
bool ExecuteColMathDlg(TBaseGridModel &grid, int currentCol, bool isConstant);

class TdlgFillDepth final : public QDialog {
public:
    TdlgFillDepth(const QString &kindLabel, QWidget *owner = nullptr);
    // OK: checks the values; closes only when they can fill.
    void OKBtnClick();

    TNumberEdit *edtStart = nullptr;
    TNumberEdit *edtEnd = nullptr;
    TNumberEdit *edtInterval = nullptr;
    QSpinBox *edtDecimal = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

// On OK the series with its interval made positive; label is "Depth" or "Interval".
bool ExecuteFillDepthDlg(TFillSeries &series, const QString &kindLabel);

class TdlgFilter final : public QDialog {
public:
    TdlgFilter(TBaseGridModel &grid, int currentCol, QWidget *owner = nullptr);
    // Enables each limit while its box is ticked.
    void UpdateDlg();
    void OKBtnClick();
    TFilterLimits Limits() const;

    QComboBox *cmbCol = nullptr;
    QCheckBox *cbxLow = nullptr;
    TNumberEdit *edtLow = nullptr;
    QCheckBox *cbxHigh = nullptr;
    TNumberEdit *edtHigh = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

private:
    TBaseGridModel &Grd;
};

// True after filtering; the settings keep the limits for the run.
bool ExecuteFilterDlg(TBaseGridModel &grid, int currentCol);

// A list of the grid's column titles, left to right, with the column picked
// (kept inside the grid) shown.
QComboBox *ColumnCombo(const TBaseGridModel &grid, int column, QWidget *parent, const char *name);

} // namespace wm
