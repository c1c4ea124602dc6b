#pragma once
// The two dialogs of batch files: "Batch Compile" shows a batch list as a grid,
// adds, edits and deletes its entries, loads and saves *.btc8 files and compiles
// every entry; "Batch Editor" edits one entry and checks it before it is taken.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QTableWidget;

namespace wm {

class TBtc8List;
class TBtc8Rec;
class TDNFileEdit;
class TPageSectionsPanel;

// Shows "Batch Compile" modally on the list, which stays the caller's; entries
// added in the dialog belong to the list.
void ShowBatchCompile(TBtc8List &list);
// Shows "Batch Editor" on the entry; only OK writes into it (true).
bool ExecuteBatchEdit(TBtc8Rec &entry, QWidget *owner = nullptr);

// "Batch Compile".
class TBatchFrm final : public QDialog {
    Q_OBJECT
public:
    // The grid's titles, in column order.
    static const QStringList &ColumnTitles();

    TBatchFrm(TBtc8List &list, QWidget *owner = nullptr);

    // One row per entry (at least one row), each written by ShowBatchRow.
    void FillGrid();
    // Writes entry index into grid row index, widening its columns to their
    // text, and selects the row.
    void ShowBatchRow(int index);
    // "Batch Compile", and " - " and the name when there is one.
    void SetBatchCaption(const QString &name);

    void LoadBtnClick();
    void SaveBtnClick();
    void SaveAsBtnClick();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    // Compiles every entry in order, each into a viewer of its own, until the
    // status window's Cancel; the dialog stays open.
    void OKBtnClick();

    // Closing with unsaved changes asks first.
    void reject() override;

    TBtc8List &BatList;
    // The file Save writes to; empty until a load or a Save As names one.
    QString FileName;
    bool Modified = false;

    QTableWidget *BatchGrd = nullptr;
    QPushButton *LoadBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *SaveAsBtn = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateButtons();
    // The grid's data rows stand for the entries one to one.
    bool rowsMatchEntries() const;
    void setCell(int row, int column, const QString &text);
    void saveTo(const QString &fileName);
};

// "Batch Editor".
class TBatEditFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TBatEditFrm(QWidget *owner = nullptr);

    void SetData(const TBtc8Rec &entry);
    // Writes the controls into the entry; the other actions stay as they were.
    void GetData(TBtc8Rec &entry) const;

    // The checks of OK; a failure warns, focuses its control and keeps the dialog.
    void accept() override;

    TDNFileEdit *DataEd = nullptr;
    QDoubleSpinBox *TopDepthRE = nullptr;
    QDoubleSpinBox *BottomDepthRe = nullptr;
    TDNFileEdit *LdfxEd = nullptr;
    QDoubleSpinBox *ScaleRE = nullptr;
    QCheckBox *ContinuousCb = nullptr;
    QCheckBox *ReportCb = nullptr;
    TPageSectionsPanel *SectionsPnl = nullptr;
    QCheckBox *PrintCb = nullptr;
    QCheckBox *OutputCb = nullptr;
    TDNFileEdit *WrtEd = nullptr;
    QCheckBox *PdfCb = nullptr;
    TDNFileEdit *PdfEd = nullptr;
    QComboBox *PdfDpiCmb = nullptr;
    QCheckBox *PdfDisplayCb = nullptr;
    QPushButton *OKBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PdfCbClick();
    void OutputCbClick();
    void FileEdChange(TDNFileEdit *edit);
};

} // namespace wm
