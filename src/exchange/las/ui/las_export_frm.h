#pragma once
// "LAS Export": the wizard that collects the output file, depth grid, curves, well
// information and parameters for the LAS writer. It maps its controls to a
// TLASExportOptions record; the steps themselves are in exchange/las_export_options.h.
#include "exchange/las/las_export_options.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

namespace wm {

class TDNFileEdit;
class TDnWizardHeader;
class TLASCurveModel;
class TWRDataModule;

class TLASExportFrm : public QDialog {
    Q_OBJECT
public:
    explicit TLASExportFrm(QWidget *parent = nullptr);
    ~TLASExportFrm() override;

    // The data set to export (not owned) and the data file's name, which proposes
    // the LAS file's name and folder. Set before FormShow.
    TWRDataModule *TheList = nullptr;
    QString Filename;

    // Fills the pages from the settings and the data set; showing the form runs it
    // once when it has not run.
    void FormShow();
    // The header and buttons for the current page; the depth rows of the well grid.
    void UpdateCtrls();
    void Next();
    void Back();
    // The checks, the settings, the export; true when the file was written.
    bool Finish();

    // The record the controls stand for, and the controls set from one (whose
    // curve rows the form takes).
    TLASExportOptions Options() const;
    void SetOptions(TLASExportOptions options);

    // The mnemonic files of the well or the parameter grid, through the file dialog.
    void OpenCsv(QTableWidget *grid);
    void SaveCsv(QTableWidget *grid);
    void AddFields(TLASFieldSet set);
    // Whether the curve of grid row row (from 0) is selected; a click in the first
    // column toggles it.
    bool CurveSelected(int row) const;
    void ToggleCurve(int row);
    void SelectAllCurves(bool selected);

    TDnWizardHeader *WizardHeader = nullptr;
    QTabWidget *pcWizard = nullptr;
    QWidget *tsFile = nullptr;
    QWidget *tsDepth = nullptr;
    QWidget *tsCurves = nullptr;
    QWidget *tsOptions = nullptr;
    QWidget *TabSheet1 = nullptr;

    TDNFileEdit *edtLASName = nullptr;
    QRadioButton *rbWindows = nullptr;
    QRadioButton *rbUnix = nullptr;

    QRadioButton *rbFeet = nullptr;
    QRadioButton *rbMeters = nullptr;
    QRadioButton *rbOtherUnits = nullptr;
    QLineEdit *edtOtherUnits = nullptr;
    QLineEdit *edtStartDepth = nullptr;
    QLineEdit *edtStopDepth = nullptr;
    QLineEdit *edtStepDepth = nullptr;
    QRadioButton *rbClosest = nullptr;
    QRadioButton *rbWeighted = nullptr;
    QGroupBox *gbOrientation = nullptr;
    QCheckBox *cbOrientation = nullptr;
    QComboBox *cmbOrientation = nullptr;
    QCheckBox *cbPositiveDepth = nullptr;
    QLineEdit *edtNull = nullptr;
    QSpinBox *edtDepthDec = nullptr;
    QSpinBox *edtDataDec = nullptr;
    QCheckBox *cbFixedColumnWidth = nullptr;
    QSpinBox *edtDefColWidth = nullptr;

    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnUnselectAll = nullptr;
    // Over the form's curve rows, a model of its own (TLASCurveModel).
    QTableView *grdCurves = nullptr;

    QPushButton *btnOpenWell = nullptr;
    QPushButton *btnSaveWell = nullptr;
    QToolButton *btnAddFields = nullptr;
    QAction *miAddCanada = nullptr;
    QAction *miAddLatLong = nullptr;
    QAction *miAddXY = nullptr;
    QTableWidget *grdWellInfo = nullptr;

    QCheckBox *cbParameters = nullptr;
    QPushButton *btnOpenParam = nullptr;
    QPushButton *btnSaveParam = nullptr;
    QTableWidget *grdParameters = nullptr;

    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnFinish = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilePage();
    QWidget *buildDepthPage();
    QWidget *buildCurvesPage();
    QWidget *buildWellPage();
    QWidget *buildParameterPage();
    // The controls' record but for its curve rows.
    TLASExportOptions optionsWithoutCurves() const;
    void fillHeaderGrid(QTableWidget *grid, const std::vector<TLASHeaderRow> &rows, int fixedRows);
    std::vector<TLASHeaderRow> headerRows(const QTableWidget *grid) const;
    void warn(const TLASCheckResult &check);

    std::vector<TLASCurveRow> fCurves;
    const TWRDataModule *fSource = nullptr;
    TLASCurveModel *fCurveModel = nullptr;
    bool fShown = false;
};

// The data editor's "LAS ..." export: the wizard over the page's data set.
class TDataEditorFrm;
void RunLASExportWizard(TDataEditorFrm &editor, const QString &argument);

} // namespace wm
