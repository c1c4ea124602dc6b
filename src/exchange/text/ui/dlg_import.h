#pragma once
// The "Import" wizard: copies the columns of a delimited text file, an .xlsx
// worksheet or a dBase table into one data page of a data editor, the user
// mapping each source field to a column of the page.
#include "foundation/error_obj.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace wm {

class TBaseGridModel;
class TCustomReader;
class TDataEditorFrm;
class TDNFileEdit;
class TDnWizardHeader;

class TdlgImport : public QDialog {
    Q_OBJECT
public:
    // The editor whose pages are the destinations; it outlives the dialog.
    explicit TdlgImport(TDataEditorFrm *editor, QWidget *parent = nullptr);
    ~TdlgImport() override;

    // "dbf", "excel" or "text" (ignoring case); any other leaves no reader.
    void SetReader(const QString &readerType);
    TCustomReader *Reader() const { return fReader.get(); }
    // Whether the chosen source was read whole; a source that failed to load
    // leaves nothing to import (and Next and Finish disabled).
    bool SourceLoaded() const { return fLoaded; }
    // Copies the current block into grid; false, with the reason shown, when the
    // first column has no field or the block does not fit, and without a word
    // when no source is loaded.
    bool ImportToGrid(TBaseGridModel &grid);
    // Reads the next block and lists its fields; false when no block was read (a
    // worksheet that could not be read has said why).
    bool LoadFieldList();
    void UpdateCtrls();

    // The handlers, public for the tests that drive the dialog.
    void BackBtnClick(bool forward);
    void edtFileNameChange();
    void cbxDelimiterChange();
    // The text filter at index (1-based, as the file dialog counts) and its extension.
    void chooseTextFilter(int index);
    void cbxWorksheetChange();
    void btnNextClick();
    void btnBackClick();
    void btnViewClick();
    // Maps the source field of grdCurve's data row to a destination title; " none"
    // or an empty title clears it. A title is mapped to one field at most.
    void MapField(int row, const QString &title);
    // The log of this import, "ImportError.log" in the project folder.
    QString LogFileName() const { return fLogFile; }

    QString Help_Page;

    TDnWizardHeader *WizardHeader = nullptr;
    QStackedWidget *pcWizard = nullptr;
    QWidget *tsFile = nullptr;
    QWidget *tsFields = nullptr;
    TDNFileEdit *edtFilename = nullptr;
    QLabel *pnlPage = nullptr;
    QToolButton *BackBtn = nullptr;
    QToolButton *NextBtn = nullptr;
    QSpinBox *edtStartRow = nullptr;
    QStackedWidget *pcImportType = nullptr;
    QWidget *tsText = nullptr;
    QWidget *tsDBF = nullptr;
    QWidget *tsExcel = nullptr;
    QCheckBox *cbColTitlesTxt = nullptr;
    QSpinBox *edtSkipLinesTxt = nullptr;
    QComboBox *cbxDelimiter = nullptr;
    QPushButton *btnViewText = nullptr;
    QTableWidget *grdDBFStruct = nullptr;
    QPushButton *btnViewDBF = nullptr;
    QCheckBox *cbColTitlesXls = nullptr;
    QSpinBox *edtSkipLinesXls = nullptr;
    QComboBox *cbxWorksheet = nullptr;
    QPushButton *btnViewExcel = nullptr;
    QTableWidget *grdCurve = nullptr;
    QComboBox *cbxCurFields = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnFinish = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class TKind { None, Text, Excel, Dbf };
    QWidget *makeFilePage();
    QWidget *makeFieldsPage();
    void readSource(const QString &fileName);
    // One read of the source as a job the user waits for: a Cancel pressed at any
    // moment of it, or a failure, leaves nothing loaded (readFailed says which).
    template <typename TRead>
    void runRead(TRead &&read);
    // In a handler of a failed read: the source dropped and the reader's message shown.
    void readFailed();
    // A worksheet that could not be read leaves nothing loaded (and is said); the
    // workbook stays open, so that another of its worksheets can be chosen.
    void worksheetRead(bool read);
    void dropSource();
    // Tries a delimiter on the text source and keeps it or the reader's candidate.
    void applyDelimiter(QChar tried);
    void fillDestinationList();
    void placeFieldList();
    bool fileExists() const;
    void showError(const QString &message);

    TDataEditorFrm *PC;
    std::unique_ptr<TCustomReader> fReader;
    TKind fKind = TKind::None;
    QString fLogFile;
    std::unique_ptr<TErrorObjHolder> fErrors;
    bool fShown = false;
    bool fLoaded = false;
};

// The table import of a data editor page: the wizard for the reader "dbf",
// "excel" or "text", shown modally.
void RunTableImport(TDataEditorFrm &editor, const QString &readerType);
// Registers "DBF ...", "Excel ..." and "Text ..." in the data editor's Import menu.
void RegisterTableImportEntries();

} // namespace wm
