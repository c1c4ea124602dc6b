#pragma once
// The option dialogs of the viewer's exports. Each only edits its export's
// options record; the viewer hands the record to the export's run function.
#include "logview/html_export.h"
#include "logview/pdf_export.h"
#include "logview/raster_export.h"
#include "logview/ui/option_panels.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace wm {

class TDNFileEdit;

// ---- PDF ------------------------------------------------------------------------------

// The resolution, margin, density and display rows both PDF dialogs show, in
// the program's unit.
class TPdfOptionsFrmBase : public QDialog {
    Q_OBJECT
public:
    QComboBox *DpiCmb = nullptr;
    std::unique_ptr<TPageSetupRows> Setup;
    QCheckBox *AutoDisplayCb = nullptr;
    QPushButton *OKBtn = nullptr;

protected:
    explicit TPdfOptionsFrmBase(QWidget *owner);
    ~TPdfOptionsFrmBase() override;
    // Adds the rows to form.
    void BuildCommonRows(QFormLayout *form);
    void FillCommon(const TPdfOptions &options);
    void ReadCommon(TPdfOptions &options) const;
};

// "PDF Export Options": one view's PDF.
class TPDFExportFrm final : public TPdfOptionsFrmBase {
    Q_OBJECT
public:
    explicit TPDFExportFrm(QWidget *owner = nullptr);
    void Fill(const TPdfOptions &options);
    // On OK: the file, resolution, density and margins; the page range only with
    // "Selecteded Pages" (and then one page off), else the single-page choice.
    void Read(TPdfOptions &options) const;
    // Refuses a file that cannot be written, without changing a file there.
    void accept() override;

    TDNFileEdit *FilenameEd = nullptr;
    QRadioButton *AllPagesRb = nullptr;
    QCheckBox *SinglePageCb = nullptr;
    QRadioButton *SelectedPagesRb = nullptr;
    std::unique_ptr<TPageRangeRows> Pages;

private:
    void AllPagesRbClick();
};

// "PDF Export Options (All LogViews)": every view's PDF into one folder.
class TPDFMassExportFrm final : public TPdfOptionsFrmBase {
    Q_OBJECT
public:
    explicit TPDFMassExportFrm(QWidget *owner = nullptr);
    void Fill(const QString &folder, const TPdfOptions &options);
    void Read(TPdfOptions &options) const;
    // Closes only when the shell can write every view's file.
    void accept() override;

    QLineEdit *OutputPath = nullptr;
    QRadioButton *AllPagesRb = nullptr;
    QCheckBox *SinglePageCb = nullptr;
};

// True on OK with the options written back; Cancel changes nothing.
bool ExecutePdfOptions(TPdfOptions &options, QWidget *owner = nullptr);
// The folder is only shown.
bool ExecutePdfMassOptions(const QString &folder, TPdfOptions &options, QWidget *owner = nullptr);

// ---- Raster ---------------------------------------------------------------------------

// "Export Options": one dialog for the four raster formats.
class TRasterOptionsFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TRasterOptionsFrm(TRasterFormat format, bool inches, QWidget *owner = nullptr);
    ~TRasterOptionsFrm() override;
    void Fill(const TRasterExportOptions &options);
    void Read(TRasterExportOptions &options) const;
    // The page choice: 1 current page, 2 all pages, 3 selected pages, 4 one page.
    int Choice() const;
    void SetChoice(int choice);
    // The missing-name warnings; the dialog stays open after one.
    void accept() override;
    // Keeps the page choice in the settings, on OK and on Cancel.
    void done(int result) override;

    QSpinBox *DpiEd = nullptr;
    std::unique_ptr<TPageSetupRows> Setup;
    QGroupBox *TiffGrp = nullptr;
    QComboBox *TiffColorCmb = nullptr;
    QComboBox *TiffCompressionCmb = nullptr;
    QGroupBox *JpegGrp = nullptr;
    QComboBox *JPEGColorCmb = nullptr;
    QSpinBox *JpegQualityEd = nullptr;
    QGroupBox *PngGrp = nullptr;
    QComboBox *PngColorCmb = nullptr;
    QComboBox *PngCompressionCmb = nullptr;
    QGroupBox *BmpGrp = nullptr;
    QComboBox *BmpColorCmb = nullptr;
    QRadioButton *OnePageRb = nullptr;
    QRadioButton *CurrPageRb = nullptr;
    QRadioButton *AllPagesRb = nullptr;
    QRadioButton *SelectPagesRb = nullptr;
    QWidget *CurrentPagePnl = nullptr;
    QWidget *AllPagesPnl = nullptr;
    QWidget *SelectPagesPnl = nullptr;
    QWidget *OnePagePnl = nullptr;
    TDNFileEdit *CurrPageFnEd = nullptr;
    TDNFileEdit *AllRootFilenameEd = nullptr;
    TDNFileEdit *SelectRootFilenameEd = nullptr;
    TDNFileEdit *FilenameEd = nullptr;
    std::unique_ptr<TPageRangeRows> Pages;
    QComboBox *OnePageHeaderCmb = nullptr;
    QComboBox *OnePageFooterCmb = nullptr;
    QDoubleSpinBox *ScaleEd = nullptr;
    QLabel *ScaleUnitsLbl = nullptr;
    QCheckBox *DisplayCb = nullptr;
    QPushButton *OKBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CurrPageRbClick();
    QComboBox *ColorCmb() const;
    TRasterFormat fFormat;
    bool fShown = false;
};

// The dialog for the options' format; true on OK with the options written back.
bool ExecuteRasterOptions(TRasterExportOptions &options, QWidget *owner = nullptr);

// ---- HTML -----------------------------------------------------------------------------

// "HTML Export Options".
class THtmlOptionsFrm final : public QDialog {
    Q_OBJECT
public:
    explicit THtmlOptionsFrm(QWidget *owner = nullptr);
    ~THtmlOptionsFrm() override;
    void Fill(const THtmlExportOptions &options);
    void Read(THtmlExportOptions &options) const;

    TDNFileEdit *HtmlNameEd = nullptr;
    QCheckBox *DisplayCb = nullptr;
    QRadioButton *AllPagesRb = nullptr;
    QRadioButton *SelectPagesRb = nullptr;
    std::unique_ptr<TPageRangeRows> Pages;
    QComboBox *PngColorCmb = nullptr;
    QComboBox *PngCompressionCmb = nullptr;
    QSpinBox *DpiEd = nullptr;
    QPushButton *OKBtn = nullptr;
};

bool ExecuteHtmlOptions(THtmlExportOptions &options, QWidget *owner = nullptr);

// "The output file in use by another program.", shown when an export's target
// cannot be written; false then. The test leaves a file there as it was.
bool CheckOutputWritable(const QString &fileName);

} // namespace wm
