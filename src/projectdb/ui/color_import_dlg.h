#pragma once
// "Min/Max Color Table Import": copies a colour fill table of the current
// project's database into a colour table of a data editor page's data set.
#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace wm {

class TBaseDataList;
class TDBBaseData;
class TDataSetChange;
class TDataEditorFrm;
class TMTableMaker;
class TWRDataModule;

class TdlgColorImport : public QDialog {
    Q_OBJECT
public:
    explicit TdlgColorImport(QWidget *parent = nullptr);
    ~TdlgColorImport() override;

    QWidget *pnlButtons = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *cbxTables = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QToolButton *BackBtn = nullptr;
    QToolButton *NextBtn = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *pnlPage = nullptr;
    QCheckBox *cbClear = nullptr;

    // The data set to import into; set by the caller. It is as it was unless the
    // dialog ends with OK (a colour table it offered to add included).
    TWRDataModule *TheList = nullptr;
    // After OK: the import's change to TheList, still open, so that whoever makes
    // the pages again can give the data set back when that is cancelled. Not
    // taken, it is kept when the dialog goes.
    std::unique_ptr<TDataSetChange> TakeOpenChange();

    void BackBtnClick(QObject *sender);
    void btnOkClick();
    int ColorTblsIndex() const { return fColorTblsIndex; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    // Ends the dialog as cancelled once it is shown.
    void closeSoon();
    void showPage();

    std::unique_ptr<TDBBaseData> DB;
    std::unique_ptr<TMTableMaker> fTableMaker;
    std::unique_ptr<TDataSetChange> fChange;
    std::vector<TBaseDataList *> ColorTbls;
    int fColorTblsIndex = 0;
    bool fShown = false;
};

// The colour-table import of a data editor page; marks the page modified when
// the dialog ends with OK.
void RunColorImport(TDataEditorFrm &editor, const QString &argument);
// Registers it as the data editor's "Terrafold Color table ..." (start-up, tests).
void RegisterColorImportEntry();

} // namespace wm
