/*
 * Runs three modal dialogs that resample, smooth or sort grid data. Each Execute function builds
 * its dialog on the stack, seeded from the grid, blocks in exec() and turns the outcome into a
 * bool. Resample and Smooth hold a reference to the caller's grid and do their work in the OK
 * handler, while the dialog is still open. Sort takes the grid as const and only hands back a key
 * for the caller to use.
 */
#include "dataeditor/ui/column_tool_dialogs.h"

#include "dataeditor/ui/row_column_dialogs.h"
#include "dataeditor/ui/tool_dialog_parts.h"
#include "design/ui/number_edit.h"
#include "foundation/dn_help.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

// ---- Resample ----

TdlgResample::TdlgResample(TBaseGridModel &grid, TWRData kind, QWidget *owner) : QDialog(owner), Grid(grid)
{
    setObjectName(QStringLiteral("dlgResample"));
    setWindowTitle(QStringLiteral("Resample Data"));
    // Worked out once here and passed to ResampleData on OK; kinds other than these four count as
    // not interval.
    isInterval = kind == wrInterval || kind == wrTmInterval || kind == wrIntervalText || kind == wrVerticalText;
    edtStart = Named(new TNumberEdit(-ToolNumberLimit, ToolNumberLimit, 9, this), "edtStart");
    edtInterval = Named(new TNumberEdit(0, ToolNumberLimit, 9, this), "edtInterval");
    edtDecimals = DecimalsEdit(this, "edtDecimals");
    auto *method = Named(new QGroupBox(QStringLiteral("Resampling Method"), this), "gbMethod");
    // Both radio buttons have the group box as parent, which is what makes Qt treat them as
    // mutually exclusive.
    rbInterpolate = Named(new QRadioButton(QStringLiteral("&Interpolation - Weighted Averages"), method), "rbInterpolate");
    rbClosest = Named(new QRadioButton(QStringLiteral("&Closest Point"), method), "rbClosest");
    auto *methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(rbInterpolate);
    methodLayout->addWidget(rbClosest);

    // The proposal fills only the three number fields; the method starts on interpolation whatever
    // the grid holds.
    const TResampleOptions proposed = ProposedResample(grid);
    edtStart->setValue(proposed.Start);
    edtInterval->setValue(proposed.Interval);
    edtDecimals->setValue(proposed.Decimals);
    rbInterpolate->setChecked(true);

    auto *form = new QGridLayout;
    AddLabelledRows(form, this, {{"Start:", edtStart}, {"Interval:", edtInterval}, {"Decimal Places:", edtDecimals}});
    // Row 3 follows the three labelled rows, 0 to 2, and spans both columns. Adding a labelled row
    // means raising this number.
    form->addWidget(method, 3, 0, 1, 2);
    ToolDialogLayout(this, form, OKBtn, CancelBtn, &HelpBtn, QStringLiteral("data_editor_resample"));
    connect(OKBtn, &QPushButton::clicked, this, &TdlgResample::OKBtnClick);
}

TResampleOptions TdlgResample::Options() const
{
    TResampleOptions options;
    options.Start = edtStart->value();
    options.Interval = edtInterval->value();
    options.Decimals = edtDecimals->value();
    options.Closest = rbClosest->isChecked();
    return options;
}

// A refusal keeps the dialog open with the entries intact, so the user can correct them and press
// OK again.
void TdlgResample::OKBtnClick()
{
    QString refusal;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = ResampleData(Grid, isInterval, Options(), refusal);
    // Override cursors stack, so the one set above must be popped on both outcomes, and before the
    // warning appears or it would show under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!done) {
        ToolWarning(refusal);
        FocusAndSelect(edtInterval);
        return;
    }
    accept();
}

// True means the resampling succeeded, since the OK handler reaches accept() only then.
bool ExecuteResampleDlg(TBaseGridModel &grid, TWRData kind)
{
    TdlgResample dialog(grid, kind, ToolDialogOwner());
    return dialog.exec() == QDialog::Accepted;
}

// ---- Smooth ----

TdlgSmooth::TdlgSmooth(TBaseGridModel &grid, int currentCol, QWidget *owner) : QDialog(owner), Grid(grid)
{
    setObjectName(QStringLiteral("dlgSmooth"));
    setWindowTitle(QStringLiteral("Smooth Curve Data"));
    cmbCol = ColumnCombo(grid, currentCol, this, "cmbCol");
    cmbCol->setToolTip(QStringLiteral("Input column"));
    cmbFilter = Named(new QComboBox(this), "cmbFilter");
    // The order matters: OKBtnClick derives the filter argument from the position, not the text.
    cmbFilter->addItems({QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("9")});
    edtDecimals = DecimalsEdit(this, "edtDecimals");
    cmbOut = ColumnCombo(grid, currentCol, this, "cmbOut");

    auto *form = new QGridLayout;
    AddLabelledRows(form, this, {
        {"Column:", cmbCol}, {"Filter Size:", cmbFilter}, {"Decimals:", edtDecimals}, {"Output:", cmbOut}});
    ToolDialogLayout(this, form, OKBtn, CancelBtn, &HelpBtn, QStringLiteral("data_editor_smooth"));
    connect(OKBtn, &QPushButton::clicked, this, &TdlgSmooth::OKBtnClick);
}

void TdlgSmooth::OKBtnClick()
{
    // Index plus one turns the size into its half-width: "7" is at index 2 and gives 3, and 2 * 3
    // + 1 = 7. The result is kept because the dialog closes either way.
    Smoothed = SmoothColumn(Grid, cmbCol->currentIndex(), cmbOut->currentIndex(), cmbFilter->currentIndex() + 1,
                            edtDecimals->value());
    accept();
}

bool ExecuteSmoothDlg(TBaseGridModel &grid, int currentCol)
{
    TdlgSmooth dialog(grid, currentCol, ToolDialogOwner());
    // False covers both a cancelled dialog and a smoothing that returned false.
    return dialog.exec() == QDialog::Accepted && dialog.Smoothed;
}

// ---- Sort ----

TdlgSort::TdlgSort(const TBaseGridModel &grid, int currentCol, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgSort"));
    setWindowTitle(QStringLiteral("Sort"));
    cbColumn = ColumnCombo(grid, currentCol, this, "cbColumn");
    cbColumn->setToolTip(QStringLiteral("Column to sort on"));
    cbOrder = Named(new QComboBox(this), "cbOrder");
    cbOrder->setToolTip(QStringLiteral("Sorting order"));
    // Ascending must stay first, because Key() tests for index 0.
    cbOrder->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});

    auto *form = new QGridLayout;
    form->addWidget(BuddyLabel(QStringLiteral("Column"), cbColumn, this), 0, 0);
    form->addWidget(BuddyLabel(QStringLiteral("Order"), cbOrder, this), 0, 1);
    form->addWidget(cbColumn, 1, 0);
    form->addWidget(cbOrder, 1, 1);
    ToolDialogLayout(this, form, OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TSortCol TdlgSort::Key() const { return SortKey(cbColumn->currentIndex(), cbOrder->currentIndex() == 0); }

// Appends one key after those already in sortCols; on cancel the list is left untouched.
bool ExecuteSortDlg(const TBaseGridModel &grid, int currentCol, std::vector<TSortCol> &sortCols)
{
    TdlgSort dialog(grid, currentCol, ToolDialogOwner());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    sortCols.push_back(dialog.Key());
    return true;
}

} // namespace wm
