#pragma once
// The resample, smooth and sort dialogs of the data editor's column tools.
// Resampling and smoothing change the grid themselves; the sort dialog hands one
// key to the grid's row sort.
#include "data/data_defs.h"
#include "dataeditor/grid_column_tools.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace wm {

class TNumberEdit;

class TdlgResample final : public QDialog {
public:
    TdlgResample(TBaseGridModel &grid, TWRData kind, QWidget *owner = nullptr);
    // OK: refuses an interval that is not above 0 or makes too many rows, else
    // resamples and closes.
    void OKBtnClick();
    TResampleOptions Options() const;

    TNumberEdit *edtStart = nullptr;
    TNumberEdit *edtInterval = nullptr;
    QSpinBox *edtDecimals = nullptr;
    QRadioButton *rbInterpolate = nullptr;
    QRadioButton *rbClosest = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;
    bool isInterval = false;

private:
    TBaseGridModel &Grid;
};

// True when the page was resampled.
bool ExecuteResampleDlg(TBaseGridModel &grid, TWRData kind);

class TdlgSmooth final : public QDialog {
public:
    TdlgSmooth(TBaseGridModel &grid, int currentCol, QWidget *owner = nullptr);
    void OKBtnClick();

    QComboBox *cmbCol = nullptr;
    QComboBox *cmbFilter = nullptr;
    QSpinBox *edtDecimals = nullptr;
    QComboBox *cmbOut = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;
    // At least one value was written.
    bool Smoothed = false;

private:
    TBaseGridModel &Grid;
};

// True when at least one value was written.
bool ExecuteSmoothDlg(TBaseGridModel &grid, int currentCol);

class TdlgSort final : public QDialog {
public:
    TdlgSort(const TBaseGridModel &grid, int currentCol, QWidget *owner = nullptr);
    TSortCol Key() const;

    QComboBox *cbColumn = nullptr;
    QComboBox *cbOrder = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

// On OK appends one key to sortCols and returns true.
bool ExecuteSortDlg(const TBaseGridModel &grid, int currentCol, std::vector<TSortCol> &sortCols);

} // namespace wm
