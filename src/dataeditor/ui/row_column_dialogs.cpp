/*
 * Builds and runs four modal dialogs for the editor's grid, with one Execute function for each. An
 * Execute function creates its dialog on the stack with the active window as owner and acts on the
 * result only when exec returns Accepted. The row count and fill dialogs give their numbers back
 * through reference arguments, while column math and the filter do their work in their own OK
 * handler before closing. These two also start from the choices kept in DNA and store the new ones
 * there; DNA may be null, and then plain defaults serve.
 */
#include "dataeditor/ui/row_column_dialogs.h"

#include "dataeditor/ui/tool_dialog_parts.h"
#include "design/ui/number_edit.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/exception_message.h"
#include "foundation/message_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wm {

// The entries follow the grid's columns one to one, so the list index is the grid column and the
// OK handlers use it unconverted. The wanted column may lie outside the grid: with 4 columns, 4
// becomes 3 and -1 becomes 0. For a grid without columns the inner max keeps the upper bound at 0
// instead of -1, because clamp needs its bounds in order; the list is then empty.
QComboBox *ColumnCombo(const TBaseGridModel &grid, int column, QWidget *parent, const char *name)
{
    auto *combo = Named(new QComboBox(parent), name);
    for (int c = 0; c < grid.ColCount(); ++c)
        combo->addItem(grid.Cells(c, 0));
    combo->setCurrentIndex(std::clamp(column, 0, std::max(0, grid.ColCount() - 1)));
    return combo;
}

// ---- Row count ----

TdlgGetRowsCnt::TdlgGetRowsCnt(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgGetRowsCnt"));
    setWindowTitle(QStringLiteral("Append Rows To Grid"));
    edtRowCnt = Named(new QSpinBox(this), "edtRowCnt");
    edtRowCnt->setRange(1, int(MaxToolRows));
    edtStartRow = Named(new QSpinBox(this), "edtStartRow");
    edtStartRow->setRange(1, std::numeric_limits<int>::max() - 1);
    edtStartRow->setValue(1);
    lblRowCnt = Named(BuddyLabel(QStringLiteral("Number of Rows:"), edtRowCnt, this), "lblRowCnt");
    lblStartRow = Named(BuddyLabel(QStringLiteral("Starting at Row:"), edtStartRow, this), "lblStartRow");

    auto *grid = new QGridLayout;
    grid->addWidget(lblStartRow, 0, 0);
    grid->addWidget(edtStartRow, 0, 1);
    grid->addWidget(lblRowCnt, 1, 0);
    grid->addWidget(edtRowCnt, 1, 1);
    ToolDialogLayout(this, grid, OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// Changes only what differs from the constructor's captions and does not set the other labels
// back, so call it once on a fresh dialog. After goGoTo, a second call with goAppend would still
// show "Go To Row".
void TdlgGetRowsCnt::SetPersonality(TGridOp grdAction)
{
    const bool startShown = grdAction == goInsert || grdAction == goDelete;
    lblStartRow->setVisible(startShown);
    edtStartRow->setVisible(startShown);
    switch (grdAction) {
    case goAppend: setWindowTitle(QStringLiteral("Append Rows to Grid")); break;
    case goInsert:
        setWindowTitle(QStringLiteral("Insert Rows to Grid"));
        lblStartRow->setText(QStringLiteral("Before Row:"));
        break;
    case goDelete: setWindowTitle(QStringLiteral("Delete Rows from Grid")); break;
    case goGoTo:
        setWindowTitle(QStringLiteral("Go To Grid Row"));
        lblRowCnt->setText(QStringLiteral("Go To Row"));
        break;
    }
}

bool ExecuteRowsCntDlg(TGridOp grdAction, int &startRow, int &rowCnt)
{
    TdlgGetRowsCnt dialog(ToolDialogOwner());
    // For goGoTo the incoming rowCnt becomes the upper limit, so 250 gives a range of 1 to 250.
    // This must come before setValue, since a spin box cuts a value to its current range. The max
    // keeps the range at 1 to 1 when rowCnt is 0.
    if (grdAction == goGoTo)
        dialog.edtRowCnt->setMaximum(std::max(rowCnt, 1));
    dialog.edtStartRow->setValue(startRow);
    dialog.edtRowCnt->setValue(rowCnt);
    dialog.SetPersonality(grdAction);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Both numbers go back even when the start row was hidden. They are read from the boxes, so a
    // startRow of 0 passed in comes back as 1, the lowest the box holds.
    startRow = dialog.edtStartRow->value();
    rowCnt = dialog.edtRowCnt->value();
    return true;
}

// ---- Column math ----

TdlgColMath::TdlgColMath(TBaseGridModel &grid, int currentCol, bool isConstant, QWidget *owner)
    : QDialog(owner), Grd(grid), fIsConstant(isConstant)
{
    setObjectName(QStringLiteral("dlgColMath"));
    setWindowTitle(QStringLiteral("Column Math"));
    const int current = std::clamp(currentCol, 0, std::max(0, grid.ColCount() - 1));
    cmbCol1 = ColumnCombo(grid, current, this, "cmbCol1");
    // Proposes the column to the right as second operand. On the last column ColumnCombo cuts the
    // number back, and both lists show the same column.
    cmbCol2 = ColumnCombo(grid, current + 1, this, "cmbCol2");
    cmbColOut = ColumnCombo(grid, current, this, "cmbColOut");
    cmbOp = Named(new QComboBox(this), "cmbOp");
    // Added in the order of the TMathOp numbers, so a list index is the operator itself:
    // OKBtnClick casts it straight back, and DNA keeps it as OperatorIndex.
    for (int op = 0; op < MathOpCount; ++op)
        cmbOp->addItem(MathOpText(TMathOp(op)));
    edtConstant = Named(new TNumberEdit(-ToolNumberLimit, ToolNumberLimit, 9, this), "edtConstant");
    edtDecimals = DecimalsEdit(this, "edtDecimals");

    // Stored numbers are cut to the valid range, since an index outside the list would leave no
    // operator chosen. Without DNA the dialog starts with operator 0, 2 decimals and the constant
    // 1.
    cmbOp->setCurrentIndex(std::clamp(DNA ? DNA->OperatorIndex : 0, 0, MathOpCount - 1));
    edtDecimals->setValue(std::clamp(DNA ? DNA->MathDecimals : 2, 0, ToolMaxDecimals));
    edtConstant->setValue(DNA ? DNA->Constant : 1);
    // Both operand controls exist in either mode, but only one is placed in the form. The other
    // must be hidden, or it would lie unplaced over the dialog's corner.
    cmbCol2->setVisible(!isConstant);
    edtConstant->setVisible(isConstant);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Column"), this), 0, 0);
    form->addWidget(new QLabel(QStringLiteral("Operator"), this), 0, 1);
    form->addWidget(new QLabel(isConstant ? QStringLiteral("Constant") : QStringLiteral("Column"), this), 0, 2);
    form->addWidget(cmbCol1, 1, 0);
    form->addWidget(cmbOp, 1, 1);
    form->addWidget(isConstant ? static_cast<QWidget *>(edtConstant) : cmbCol2, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Output Column"), this), 2, 0);
    form->addWidget(BuddyLabel(QStringLiteral("Decimals"), edtDecimals, this), 2, 1);
    form->addWidget(cmbColOut, 3, 0);
    form->addWidget(edtDecimals, 3, 1);
    ToolDialogLayout(this, form, OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgColMath::OKBtnClick);
}

void TdlgColMath::OKBtnClick()
{
    const TMathOp op = TMathOp(cmbOp->currentIndex());
    const QString operand = fIsConstant ? edtConstant->text()
                                        : QStringLiteral("column '") + cmbCol2->currentText() + QLatin1Char('\'');
    // Any answer but OK returns with the dialog still open and neither the grid nor the settings
    // touched.
    if (AskUser(TMsgDlgType::mtWarning, QString(),
                ColumnMathQuestion(op, operand, cmbCol1->currentText(), cmbColOut->currentText()), mbOKCancel,
                mrCancel) != mrOk)
        return;
    // Stored before the computation, so operator and decimals are remembered even when no cell
    // gets computed. The constant is stored further down and only in constant mode, so math
    // between two columns leaves the last constant alone.
    if (DNA) {
        DNA->OperatorIndex = cmbOp->currentIndex();
        DNA->MathDecimals = edtDecimals->value();
    }
    if (fIsConstant) {
        Computed = ConstantMath(Grd, cmbCol1->currentIndex(), edtConstant->value(), cmbColOut->currentIndex(), op,
                                edtDecimals->value());
        if (DNA)
            DNA->Constant = edtConstant->value();
    } else {
        Computed = ColumnMath(Grd, cmbCol1->currentIndex(), cmbCol2->currentIndex(), cmbColOut->currentIndex(), op,
                              edtDecimals->value());
    }
    // Closes whatever Computed says. ExecuteColMathDlg checks both, so its caller gets false for a
    // cancelled dialog as well as for a run that computed nothing.
    accept();
}

bool ExecuteColMathDlg(TBaseGridModel &grid, int currentCol, bool isConstant)
{
    TdlgColMath dialog(grid, currentCol, isConstant, ToolDialogOwner());
    return dialog.exec() == QDialog::Accepted && dialog.Computed;
}

// ---- Fill ----

TdlgFillDepth::TdlgFillDepth(const QString &kindLabel, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgFillDepth"));
    setWindowTitle(QStringLiteral("Fill ") + kindLabel + QStringLiteral(" Column"));
    edtStart = Named(new TNumberEdit(-ToolNumberLimit, ToolNumberLimit, 9, this), "edtStart");
    edtEnd = Named(new TNumberEdit(-ToolNumberLimit, ToolNumberLimit, 9, this), "edtEnd");
    edtInterval = Named(new TNumberEdit(-ToolNumberLimit, ToolNumberLimit, 9, this), "edtInterval");
    edtInterval->setValue(5);
    edtDecimal = DecimalsEdit(this, "edtDecimal");

    auto *form = new QGridLayout;
    AddLabelledRows(form, this, {{"Starting Value :", edtStart},
                                                       {"Ending Value :", edtEnd},
                                                       {"Interval :", edtInterval},
                                                       {"Decimals :", edtDecimal}});
    ToolDialogLayout(this, form, OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgFillDepth::OKBtnClick);
}

void TdlgFillDepth::OKBtnClick()
{
    // The comparison is exact, and a start above the end passes: 100 to 50 is accepted, 100 to 100
    // is not. A refusal leaves the dialog open with the value to retype selected.
    if (edtStart->value() == edtEnd->value()) {
        ToolWarning(QStringLiteral("The starting and ending values can't be equal."));
        FocusAndSelect(edtStart);
        return;
    }
    // Negative intervals are turned away as well, so a falling series is entered as a start above
    // the end with a positive interval.
    if (edtInterval->value() <= 0) {
        ToolWarning(QStringLiteral("The interval cannot be 0."));
        FocusAndSelect(edtInterval);
        return;
    }
    accept();
}

bool ExecuteFillDepthDlg(TFillSeries &series, const QString &kindLabel)
{
    // Only Start and End are proposed from the series; the dialog begins with its own interval of
    // 5 and 0 decimals. The series is written after OK alone, so a cancel or an exception caught
    // here leaves it as it was passed in.
    try {
        TdlgFillDepth dialog(kindLabel, ToolDialogOwner());
        dialog.edtStart->setValue(series.Start);
        dialog.edtEnd->setValue(series.End);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        series.Start = dialog.edtStart->value();
        series.End = dialog.edtEnd->value();
        series.Interval = std::fabs(dialog.edtInterval->value());
        series.Decimals = dialog.edtDecimal->value();
        return true;
    } catch (const std::exception &) {
        ErrorBox(QString(), QStringLiteral("Error in Fill Depth Column dialog."));
        return false;
    }
}

// ---- Filter ----

namespace {

void reportFilterFault(const std::exception &e)
{
    ErrorBox(QString(), ExceptionMessage(e) + QStringLiteral(" - Unable to create the Filter Dialog."));
}

} // namespace

TdlgFilter::TdlgFilter(TBaseGridModel &grid, int currentCol, QWidget *owner) : QDialog(owner), Grd(grid)
{
    setObjectName(QStringLiteral("dlgFilter"));
    setWindowTitle(QStringLiteral("Filter Values"));
    cmbCol = ColumnCombo(grid, currentCol, this, "cmbCol");
    cbxLow = Named(new QCheckBox(QStringLiteral("High-Pass/Low-Stop"), this), "cbxLow");
    cbxLow->setToolTip(QStringLiteral("Change values below the minimum."));
    edtLow = Named(new TNumberEdit(-ToolNumberLimit, ToolNumberLimit, 6, this), "edtLow");
    cbxHigh = Named(new QCheckBox(QStringLiteral("Low-Pass/High-Stop"), this), "cbxHigh");
    cbxHigh->setToolTip(QStringLiteral("Change values above the maximum."));
    edtHigh = Named(new TNumberEdit(-ToolNumberLimit, ToolNumberLimit, 6, this), "edtHigh");
    if (DNA) {
        cbxLow->setChecked(DNA->FilterLow);
        edtLow->setValue(DNA->FilterLowValue);
        cbxHigh->setChecked(DNA->FilterHigh);
        edtHigh->setValue(DNA->FilterHighValue);
    }

    auto *form = new QGridLayout;
    form->addWidget(BuddyLabel(QStringLiteral("Column"), cmbCol, this), 0, 0);
    form->addWidget(cmbCol, 0, 1);
    form->addWidget(cbxLow, 1, 0);
    form->addWidget(edtLow, 1, 1);
    form->addWidget(cbxHigh, 2, 0);
    form->addWidget(edtHigh, 2, 1);
    ToolDialogLayout(this, form, OKBtn, CancelBtn, &HelpBtn, QStringLiteral("data_editor_filter"));
    connect(OKBtn, &QPushButton::clicked, this, &TdlgFilter::OKBtnClick);
    connect(cbxLow, &QCheckBox::toggled, this, &TdlgFilter::UpdateDlg);
    connect(cbxHigh, &QCheckBox::toggled, this, &TdlgFilter::UpdateDlg);
    // The boxes were set before their signals were connected, and an unticked box would not have
    // signalled anyway, so the edits need this first call to match them.
    UpdateDlg();
}

void TdlgFilter::UpdateDlg()
{
    edtLow->setEnabled(cbxLow->isChecked());
    edtHigh->setEnabled(cbxHigh->isChecked());
}

// A limit's value is filled in even when its box is unticked, so look at Low and High before using
// the values.
TFilterLimits TdlgFilter::Limits() const
{
    return {cbxLow->isChecked(), edtLow->value(), cbxHigh->isChecked(), edtHigh->value()};
}

void TdlgFilter::OKBtnClick()
{
    const TFilterLimits limits = Limits();
    const QString problem = FilterLimitsProblem(limits);
    if (!problem.isEmpty()) {
        ToolWarning(problem);
        // With neither box ticked both edits are disabled and could not take the focus, so it goes
        // to the first box instead.
        if (!limits.Low && !limits.High)
            cbxLow->setFocus();
        else
            FocusAndSelect(edtLow);
        return;
    }
    // Stored once the limits have passed the check but before filtering, so the next dialog
    // proposes them even when FilterValues throws.
    if (DNA) {
        DNA->FilterLow = limits.Low;
        DNA->FilterLowValue = limits.LowValue;
        DNA->FilterHigh = limits.High;
        DNA->FilterHighValue = limits.HighValue;
    }
    // Override cursors are stacked, so each way out needs exactly one restore. The failing path
    // restores before the error box, or the user would have to answer it under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        FilterValues(Grd, cmbCol->currentIndex(), limits);
    } catch (const std::exception &e) {
        // An exception must not cross the dialog's event loop: it ends the dialog
        // here, with no result.
        QApplication::restoreOverrideCursor();
        reportFilterFault(e);
        reject();
        return;
    }
    QApplication::restoreOverrideCursor();
    accept();
}

// A fault of the filtering itself was already reported by OKBtnClick and arrives here as a
// rejected dialog. The catch serves exceptions from building the dialog, so one fault is not
// reported twice.
bool ExecuteFilterDlg(TBaseGridModel &grid, int currentCol)
{
    try {
        TdlgFilter dialog(grid, currentCol, ToolDialogOwner());
        return dialog.exec() == QDialog::Accepted;
    } catch (const std::exception &e) {
        reportFilterFault(e);
        return false;
    }
}

} // namespace wm
