#pragma once
// The wizard "Import from AGS Data File": the file and its decimal separator, the
// project groups and the project notes, one mapping page per AGS group (the
// location group first), templates, a summary and the import. While it is open it
// holds the import's error reporter, keyword list and AGS dictionary.
#include "exchange/ags/ags_dictionary.h"
#include "exchange/common/record_savers.h"
#include "foundation/error_obj.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace wm {

class TAGSImportSession;
class TDataEditorFrm;
class TDNFileEdit;
class TfrAGSFieldMap;
class TfrmAGSDataViewer;
class TInputBlockAgs;
class TWRDataModule;

class TdlgImportAGS : public QDialog {
public:
    explicit TdlgImportAGS(QWidget *owner = nullptr);
    // Frees the pages, the reader and any data sets not handed over.
    ~TdlgImportAGS() override;
    // Writes the keyword list back when the savers of the import handed over
    // added to it (a failure is shown): once its boreholes are the user's.
    void SaveKeywords();

    TAGSImportSession &Session() const { return *fSession; }
    // The group pages between Source and Summary/Import.
    QList<TfrAGSFieldMap *> FieldMapPages() const;

    // The file box's file loaded, the pages made anew (nothing when it is loaded),
    // as a job with its window and Cancel; a Cancel leaves nothing loaded and is
    // said. A name of no file is said and changes nothing.
    void edtFilenameDialogExecute();
    void edtTemplateFileDialogExecute();
    void edtDecimalSeparatorChange();
    void OpenFromTemplate(const QString &fileName);
    void SaveAsTemplate(const QString &fileName);
    void btnSaveTemplateClick();
    void ViewGroup(const QString &group, bool vertical);
    void btnNextClick();
    void btnImportClick();
    void UpdateButtons();
    // The data sets of the import, handed over.
    std::vector<std::unique_ptr<TWRDataModule>> TakeDataSets();

    QTabWidget *pcWizard = nullptr;
    QWidget *tsSource = nullptr;
    QWidget *tsSummary = nullptr;
    QLabel *lblImportFile = nullptr;
    TDNFileEdit *edtFilename = nullptr;
    QCheckBox *cbxIncludeSource = nullptr;
    QWidget *pnlProjectTables = nullptr;
    QPushButton *btnViewPROJ = nullptr;
    QPushButton *btnViewFILE = nullptr;
    QPushButton *btnViewTRAN = nullptr;
    QWidget *pnlFormat = nullptr;
    QGroupBox *grpNumericFormat = nullptr;
    QLineEdit *edtDecimalSeparator = nullptr;
    QWidget *pnlTemplate = nullptr;
    TDNFileEdit *edtTemplateFile = nullptr;
    QPushButton *btnSaveTemplate = nullptr;
    QPlainTextEdit *memSummary = nullptr;
    QToolButton *btnNext = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHelp = nullptr;
    QMenu *PopupMenu1 = nullptr;
    // The modeless viewer of "View Table Data"; cleared when it goes.
    QPointer<TfrmAGSDataViewer> fAGSViewer;

    // Closing without Import after a file was loaded asks first.
    void done(int result) override;

private:
    // The file, its project tables, its number format and the template.
    void buildSourcePage();
    // Next with its menu, Import, Close and Help.
    QWidget *buildButtonPanel();
    void removeGroupPages();
    void addFieldMapPage(int index);
    void rebuildMenu();
    void showAGSViewer(const QString &title, TInputBlockAgs *block);

    // Declared first so they go last: the readers and tables use them to the end.
    TErrorObjHolder fErrors;
    TImportKeyListHolder fKeys;
    TdmAGSHolder fDictionary;
    std::unique_ptr<TAGSImportSession> fSession;
};

// The data editor's "AGS ..." command: the wizard, then every borehole imported in
// a new data editor page with the project notes as its comments.
void ImportAGSFile(TDataEditorFrm &editor, const QString &argument);
// Registers "AGS ..." in the data editor's Import menu.
void RegisterAGSEntries();

} // namespace wm
