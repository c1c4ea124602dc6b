#pragma once
// The data editor page: the borehole's "BH Info" header page and one typed grid
// page per table or group, on tabs down the left side, with the page's menus,
// grid pop-up menu, tool bar and status bar. The conversion work is the model's
// (TDataEditorModel); the page shows it and runs the grid edit actions and the
// keyboard protocol of the grids' undo.
#include "dataeditor/data_editor_page.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/ui/editor_commands.h"
#include "dataeditor/grid_buffer.h"
#include "foundation/ui/page_form.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QPointer>

#include <map>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace wm {

class TBaseGrid;
class TCommentsBox;
class TDataSetChange;

// The six grid edit actions: on an edit control each does the control's own
// operation, on a grid the block operation.
enum class TGridEditKind { Cut, Copy, Paste, SelectAll, Undo, Delete };

class TDataEditorFrm final : public TPageForm, public IDataEditorPage {
    Q_OBJECT
public:
    explicit TDataEditorFrm(QWidget *owner = nullptr);
    ~TDataEditorFrm() override;

    TDataEditorModel &Model() { return fModel; }
    const TDataEditorModel &Model() const { return fModel; }

    // ---- What other parts of the program use ----
    void LoadEditor();
    // The pages' making reports through feedback and hears its Cancel.
    void LoadEditor(IJobFeedback &feedback);
    void LoadEditor(TWRData kind);
    void SaveEditor() override;
    QString DataSource() const override { return fModel.DataSource(); }
    void SetDataSource(const QString &value) { fModel.SetDataSource(value); }
    QString GetFilename() const { return fModel.GetFilename(); }
    void SetModified(bool modified) override;
    void ClearEditor(bool freeData) { fModel.ClearEditor(freeData); showHeader(); }

    // ---- Files (data_editor_file_commands.cpp) ----
    void OpenDataFile(bool noDupe, const QString &aFilename, bool isTemplate) override;
    bool OpenWR7(const QString &aFilename) override;
    void OpenBhLog(const QString &bhName) override;
    TWRDataModule *DataSet() const override { return fModel.WrData.get(); }
    void ShowTemplate(std::unique_ptr<TWRDataModule> data) override;
    void ReloadPages() override;
    // The file commands; each answers whether the page's data was written.
    bool cmdFileSaveExecute();
    bool cmdFileSaveAsExecute();
    void cmdFileSaveAsTemplateExecute();
    // True only when the whole page went to the project.
    bool cmdSaveToDbExecute();
    // The table import of the "DBF ...", "Excel ..." and "Text ..." items, by
    // the item's name; any other name raises "Unknown Import Request".
    void miImportClick(const QString &itemName);
    // An Import or Export menu item: the page's part around the entry of that name.
    void RunExchange(const QString &itemName);
    // Said by an entry that rewrites the data set when it was cancelled and left
    // the data set as it was: its pages then stay as they are, not made again.
    void NoteDataSetUntouched() { fDataSetUntouched = true; }
    // Handed over by an entry that rewrote the data set in place: its change,
    // still open. The pages are then made again beside the ones shown, and the
    // change is kept only once they are whole; a Cancel while they are made
    // gives the data set back through it, keeps the pages shown and says
    // cancelText. Without a change the pages are made again to the end.
    void HoldDataSetChange(std::unique_ptr<TDataSetChange> change, const QString &cancelText);

    // The grid of the active page and its kind; null and wrBase on "BH Info".
    TBaseGrid *GetActiveGrid(TWRData &kind) const;
    // The grid view of a model page; null when it has none.
    TBaseGrid *PageGrid(int modelIndex) const;
    // The page's tab is current in the main window or, floating, it has the focus.
    bool IsActiveEditor() const;
    TGridBuffer &Buffer(TBaseGridModel &grid);

    // ---- The grid protocol ----
    void GridMouseDown(TBaseGrid &grid, int col, int row);
    void GridMouseUp(TBaseGrid &grid, int col, int row);
    void GridKeyDown(TBaseGrid &grid, int key, Qt::KeyboardModifiers modifiers);
    // fromEditor: the key went to the grid's in-place editor, whose own editing
    // keys (Ctrl+Z, Shift+Delete, Shift+Insert) are its own.
    void GridKeyUp(TBaseGrid &grid, int key, Qt::KeyboardModifiers modifiers, bool fromEditor = false);
    void miEditUndoClick();
    // Runs an edit action on the focused control.
    void RunEditAction(TGridEditKind kind);
    bool EditActionEnabled(TGridEditKind kind) const;

    // The keyword names the grids' pick lists offer, from the settings' keyword file.
    void RefreshPickLists() override;
    const QStringList &PickList() const { return fPickList; }

    // Enables and shows the commands for the active page.
    void UpdateCommands();
    void btnEditCommentsClick();

    // ---- Components ----
    QMenuBar *MenuBar = nullptr;
    QMenu *miFile = nullptr;
    QMenu *miEdit = nullptr;
    QMenu *miData = nullptr;
    QMenu *miLog = nullptr;
    QMenu *miRecent = nullptr;
    QMenu *miNewData = nullptr;
    QMenu *miImport = nullptr;
    QMenu *miExport = nullptr;
    QMenu *pmGridPopup = nullptr;
    QMenu *miCols = nullptr;
    QMenu *miRowsMenu = nullptr;
    QAction *miEditUndo = nullptr;
    QToolBar *DataToolBar = nullptr;
    QTabWidget *pcEdit = nullptr;
    QWidget *tsBhInfo = nullptr;
    QLineEdit *edtStart = nullptr;
    QLineEdit *edtEnd = nullptr;
    QLineEdit *edtEasting = nullptr;
    QLineEdit *edtNorthing = nullptr;
    QLineEdit *edtElevation = nullptr;
    QLineEdit *edtCollar = nullptr;
    QToolButton *btnEditComments = nullptr;
    QScrollArea *CmntsSb = nullptr;
    TCommentsBox *CmntsPb = nullptr;
    QLabel *lblModified = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanels[3] = {};
    // The commands by name (the table's and the six edit actions).
    QHash<QString, QAction *> Commands;
    QAction *EditAction(TGridEditKind kind) const { return fEditActions[int(kind)]; }

protected:
    // A page coming to the front (its tab chosen, its window shown) takes stock
    // of its commands: some are enabled only for the editor the user sees.
    void showEvent(QShowEvent *event) override;
    TSaveQuestion SaveQuestion() const override;
    void SaveModifications() override;
    void FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pages made again after an entry rewrote the data set, leaving a
    // modified page modified; modifiedBefore is the mark before the entry ran,
    // which a Cancel gives back with the data set.
    void reloadAfterExchange(bool modifiedBefore);
    // The pages saved into the data set before an entry of the menu runs; false
    // after a Cancel, which was said, with data set and pages as they were.
    bool saveBeforeExchange(TExchangeMenu menu);
    void buildActions();
    void buildMenus();
    void buildHeaderPage();
    QAction *command(const char *name) const;
    void showHeader();
    void headerEdited(THeaderField field, QLineEdit *edit);
    void pageAdded(int index);
    void pageRemoving(int index);
    void pageMoved(int from, int to);
    void tabMoved(int from, int to);
    void pcEditChange(int index);
    void modifiedChanged();
    void showRow(int row);
    TBaseGrid *focusedGrid() const;
    TBaseGrid *activeGrid() const;
    TGridRect selectionOf(const TBaseGrid &grid) const;
    void select(TBaseGrid &grid, const TGridRect &rect);
    void selectColumn(TBaseGrid &grid, int col);

    TDataEditorModel fModel;
    QStringList fPickList;
    std::map<const TBaseGridModel *, std::unique_ptr<TGridBuffer>> fBuffers;
    QAction *fEditActions[6] = {};
    int fKeyDown = 0;
    Qt::KeyboardModifiers fShiftDown;
    bool fUndoRanSinceKeyDown = false;
    bool fSyncingTabs = false;
    bool fDataSetUntouched = false;
    std::unique_ptr<TDataSetChange> fHeldChange;
    QString fHeldCancelText;
};

// Opens a data set a job made (an import, a read) in a new data editor page of
// the main window, with source as its data source, marked modified when asked.
// The source is a name the page has not written (SetNewDataSource), numbered
// from the data set's name should a file come under it before the first save.
// A Cancel while its pages are made closes the page again and throws
// EZaruroAbort. Null without a main window. The pages' making reports through
// feedback (the status window's when none is given).
TDataEditorFrm *OpenDataSetInNewPage(std::unique_ptr<TWRDataModule> data, const QString &source, bool modified);
TDataEditorFrm *OpenDataSetInNewPage(std::unique_ptr<TWRDataModule> data, const QString &source, bool modified,
                                     IJobFeedback &feedback);
// Closes pages a job opened and that it takes back (after a Cancel), without
// asking to save them.
void CloseJobPages(const QList<TDataEditorFrm *> &pages);

// The files the pages of an import are saved as: a data set's name made a file
// name in the project folder (ImportedDataSource), or, where a file of the folder
// already has that name, or an editor page saves there (one open before, or one
// the import opened: two ids may make one file name), the first free "name (n)":
// a page never saves over a file it was not read from, and two pages never save
// into one file. Names compare as the file names they make, letter case ignored.
// A page's first save numbers its name again through it when a file has come
// under the name since.
class TImportedSources {
public:
    // Takes the files of the project folder and of the editor pages open now.
    TImportedSources();
    // The same in another folder.
    explicit TImportedSources(const QString &folder);
    // The source of a new page for the data set of that name, taken.
    QString Take(const QString &name);
    // "name" -> file of each data set Take gave a numbered name, in order.
    QStringList Numbered() const { return fNumbered; }
    // Says the numbered names, when there are any: each in the import's log
    // (ErrorObj's file, else the run's) and in one box whatever the data
    // warnings, since they tell where the pages will be saved; a box of many
    // names shows the first of them and says how many more the log holds.
    void SayNumbered() const;

private:
    QString fFolder;
    QSet<QString> fTaken;
    QStringList fNumbered;
};

// The data editor's page factory, registered by RegisterDataEditor.
void RegisterDataEditorPage();
// The file commands' handlers, registered by RegisterDataEditor.
void RegisterDataEditorFileCommands();

// The error boxes of failed loads and saves: "Loading the file "<file>"
// failed." (or "Saving ..."), a line break and the message.
void ShowDataLoadFailure(const QString &fileName, const QString &message);
void ShowDataSaveFailure(const QString &fileName, const QString &message);

} // namespace wm
