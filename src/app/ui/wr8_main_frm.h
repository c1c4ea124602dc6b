#pragma once
// The program's one main window: the tool bar, the project panel and the page
// host in which every working page lives, docked as a tab or floating.
#include "data/data_defs.h"
#include "foundation/ui/page_form.h"

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QKeySequence;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;

namespace wm {

class TDirMon;
class TUrlGrabber;

// The result of the last file the automation drop target opened (TOpenResult);
// no such drop target exists here, so it keeps its start value, orNothing, and
// an automation start ("-Embedding") opens the default pages.
extern int DropOpenResult;

class TWr8MainFrm final : public QMainWindow, public IPageShell {
    Q_OBJECT
public:
    // Installs itself as the pages' shell (Wr8MainFrm()) for its lifetime.
    explicit TWr8MainFrm(QWidget *parent = nullptr);
    ~TWr8MainFrm() override;

    // ---- IPageShell -------------------------------------------------------
    TPageForm *CreatePage(TPage page, bool undocked) override;
    TPageForm *FindForm(TPage formType) const override;
    QList<TPageForm *> FindAllForms(TPage formType) const override;
    TPageForm *FindActiveForm(TPage *formType) const override;
    void ShowForm(TPageForm *form) override;
    int WindowCount() const override;
    bool CloseNoSave() const override { return fCloseNoSave; }
    void SetCloseNoSave(bool value) override { fCloseNoSave = value; }
    void CloseAll(TPage page, bool query) override;
    void RemoveEditor(TPageForm *editor) override;
    void RemoveLogView(TPageForm *logView) override;
    // Every viewer's mass-export file in the project folder can be written
    // (tested without changing a file there); the first that cannot, or no
    // viewer at all, is reported.
    bool CheckOpenedPDF() override;
    void CreateAllViewPDF() override;

    // ---- File openers (wr8_openers.cpp) ------------------------------------------
    int OpenAnyFile(const QString &fn) override;
    void CloseEmptyEditor() override;
    bool CheckForDuplicateDataFile(const QString &fn) override;
    void CreateNewDataFile_Execute() override;
    void UpdateTemplate(TPageForm *sender) override;
    // A new data editor showing the file (isWR7: a previous-version file,
    // converted); null when the user declined opening it twice or the
    // previous-version file did not convert.
    TPageForm *OpenLogDataFile(const QString &fn, bool isWR7);
    // Runs a batch file's dialog once its list loads.
    void OpenLogBatchFile(const QString &fn);
    // The table or group names of a kind over every data editor, sorted, each
    // once (letter case ignored). The table names take in every pending edit.
    QStringList GetDataNames(int tableType) override;
    QStringList GetGroupNames(int tableType) override;
    // Entry index of the recent data files or designs: opens it when it still
    // exists and moves it to the top of its list.
    void OpenRecentLogDataFile(int index);
    void OpenRecentVertFile(int index);

    // ---- Page host --------------------------------------------------------
    // Every page, front first: a new page enters at the front, and a page moves
    // there when its tab becomes current or its free window becomes active.
    QList<TPageForm *> FormOrder() const;
    // Takes a docked page out of its tab into a free window of its size.
    void UndockPage(TPageForm *page);
    // Puts a free page back into a tab.
    void DockPage(TPageForm *page);
    bool IsDocked(const TPageForm *page) const override;

    // ---- Properties -------------------------------------------------------
    QString ProjectFolder() const { return fProjectFolder; }
    void SetProjectFolder(const QString &folder);
    bool MonitorFolder() const { return fMonitorFolder; }
    // Off stops and frees the monitor; on starts one on an existing project
    // folder (an error starting it reaches the caller).
    void SetMonitorFolder(bool value);
    // As SetMonitorFolder, but a monitor that cannot start is reported as the
    // show handler reports it and left off; false then.
    bool SwitchMonitorFolder(bool value);
    bool HideProjectManager() const { return fHideProjectManager; }
    void SetHideProjectManager(bool value);

    // ---- Project tree -----------------------------------------------------
    // Refills the file sections (and the boreholes) from a folder.
    void UpdateProjectMngr(const QString &folder) override;
    void HoldNewTabs(bool hold) override;
    // The three system-file nodes show the paths in use.
    void UpdateSystemFiles();
    // Offers the folder's own keyword and pattern files when they differ from
    // the ones in use.
    void CheckProjectSystemFiles(const QString &folder);
    void SetFormCaption();
    // The tree's pop-up commands.
    void DeleteMnuClick();
    void RenameMnuClick();
    void RefreshMnuClick();
    // The monitor's handlers: a change to a file the tree lists refreshes it
    // once the burst of changes it belongs to is over.
    void FileCreated(TDirMon *sender, const QString &fileName);
    void FileDeleted(TDirMon *sender, const QString &fileName);
    void FileRenamed(TDirMon *sender, const QString &fromFileName, const QString &toFileName);
    void FolderOverflowed(TDirMon *sender);
    // How often the tree was refilled, for the tests of the monitor's bursts.
    int TreeRefreshCount() const { return fTreeRefreshes; }

    // ---- Commands (wr8_commands.cpp) -----------------------------------------
    // Runs the hot key of that name ("Ctrl_C", ...) on the active page.
    void RunHotKey(const QString &keyName);
    // The Windows menu's list: rebuilt from the pages each time it opens.
    void WindowsPopupMenuPopup();
    void WindowMenuClick(int index);

    // The command line the show handler reads (without the program), and
    // whether the show handler arranges the start's pages from it: the file it
    // names, or the default pages (the designer with the last design and a data
    // file made for it). The main block sets both for the program's window; a
    // window made otherwise opens no page of its own.
    QStringList CommandLine;
    bool ArrangeStartPages = false;

    // A later start of the program handed over its first argument (empty when
    // it had none): the window comes to the front and opens the file, once no
    // job runs.
    void ArgumentForwarded(const QString &path);
    // Restores, raises and activates the window for a later start.
    void BringToFront();

    // ---- Update check and downloads (wr8_update.cpp) --------------------------
    // The update checker, made on first use.
    TUrlGrabber *Grabber();
    void RunUpdateCheck(bool aRunSilent, bool aSuppress);
    void FoundNewerVersion(TUrlGrabber &sender, bool &aContinue, const QString &downDir);
    void Download_Welmora_Help(const QString &helpFolder);
    // A finished download the user wants opened: installed, unpacked or opened.
    void DownloadHandOver(const QString &path);

    // ---- Components -------------------------------------------------------
    QToolBar *ProjMngrTb = nullptr;
    QToolButton *ProjectBtn = nullptr;
    QComboBox *ProjFolderCmb = nullptr;
    QToolButton *OptionsBtn = nullptr;
    QToolButton *WindowsBtn = nullptr;
    QToolButton *HelpBtn = nullptr;
    QMenu *ProjectPopupMenu = nullptr;
    QMenu *OptionsPopupMenu = nullptr;
    QMenu *WindowsPopupMenu = nullptr;
    QMenu *HelpPopupMenu = nullptr;
    QMenu *ProjMngrPopup = nullptr;
    QSplitter *ElSplitter1 = nullptr;
    QWidget *ProjMngrPnl = nullptr;
    QTreeWidget *ProjectTree = nullptr;
    QTabWidget *MainPc = nullptr;
    QTreeWidgetItem *DataFilesSection = nullptr;
    QTreeWidgetItem *BHSection = nullptr;
    QTreeWidgetItem *DataTmpltSection = nullptr;
    QTreeWidgetItem *WR7Section = nullptr;
    QTreeWidgetItem *Btc8Section = nullptr;
    QTreeWidgetItem *LDSection = nullptr;
    QTreeWidgetItem *LogSection = nullptr;
    QTreeWidgetItem *SystemSection = nullptr;
    QTreeWidgetItem *KeywordNode = nullptr;
    QTreeWidgetItem *PatternNode = nullptr;
    QTreeWidgetItem *SymbolNode = nullptr;
    QAction *PMOpenMnu = nullptr;
    QAction *CompileAllSelectedMnu = nullptr;
    QAction *DeleteMnu = nullptr;
    QAction *RenameMnu = nullptr;
    QAction *RefreshMnu = nullptr;
    // The window-wide hot keys, one per row of the hot-key table, by name.
    QList<QAction *> alHotKeys;
    QAction *alHelp = nullptr;
    QAction *New_Editor_Action_ = nullptr;
    QAction *New_Ed_Template_Action_ = nullptr;
    QAction *New_From_LDF_Action_ = nullptr;
    QAction *New_LogView_Action_ = nullptr;
    QAction *New_LV_Window_Action_ = nullptr;
    QAction *LastWindowMnu = nullptr;
    // The project-folder monitor while "Monitor Project Folder" is on.
    TDirMon *DirMon = nullptr;
    // The Windows menu's entries: each page's caption with its page.
    QList<QPair<QString, QPointer<TPageForm>>> WinList;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Local files dropped on the window open one after the other; any other
    // drop is refused.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool &canClose);
    void FormClose();
    void FormDestroy();

    // The steps of the show handler that other parts of the shell fill.
    void SetMainCaption();
    void StartUpdateCheck();
    void RestorePlacement();
    // The command line's first argument: a text command batch, or (while
    // ArrangeStartPages) the file to open with its page arrangement. True when
    // the default pages follow.
    bool HandleCommandLine();
    void StartFolderMonitor();
    void MonitorFailed(const QString &reason);
    void OpenDefaultPages();
    // The page arrangement after the command line's file opened (r: what
    // OpenAnyFile answered), and the step back and forth that runs the
    // page-change handling for the tab that ends up active.
    void ArrangeOpenedPages(int r);
    void StepTabs();
    TPageForm *CreateDesignerFirst();
    // A designer page showing the settings' design when that file exists.
    TPageForm *CreateStartDesigner();

    // The private openers.
    bool OpenVertDesign(const QString &fn);
    void OpenLogView(const QString &fn);
    void OpenDbBorehole(const QString &bhName);

    void BuildToolBar();
    void DockIntoTab(TPageForm *page);
    // A docked page's own shortcuts that are also the window's hot keys would
    // give one key two owners; the hot key runs the page's action instead, so
    // they act only while the page floats.
    static void SuspendPageShortcuts(TPageForm *page, bool suspend);
    static bool IsWindowHotKey(const QKeySequence &key);
    void StyleTab(int index, TPageForm *page);
    void MoveToFront(TPageForm *page);
    void ForgetPage(TPageForm *page);
    // Takes a page out of the host and frees it once control returns to the
    // event loop, so a page may ask for its own removal from its handlers.
    void RemovePage(TPageForm *page);
    // Closes the pages together, nothing asked between them: off the screen,
    // from the rightmost tab, with the tab widget's current tab moved first
    // to the far left, so that no tab removed moves it.
    void closeTogether(QList<QPointer<TPageForm>> pages, const std::function<void(TPageForm &)> &close);
    void MainPcChange(int index);
    void MainPcCloseQuery(int index);
    void ShowTabMenu(const QPoint &at);

    // Project tree (wr8_project_tree.cpp).
    void BuildProjectTree();
    void StoreProjectTreeFlags();
    void ProjFolderCmbActivated(int index);
    void ProjMngrPopupPopup();
    void OpenTreeItem(QTreeWidgetItem *item);
    void ProjectTreeDblClick(QTreeWidgetItem *item);
    void FillProjFolderCmb();
    // Creates, wires and starts the monitor on the project folder; throws what
    // starting it throws, leaving no monitor.
    void CreateDirMon();
    void FreeDirMon();
    // Commands (wr8_commands.cpp).
    void BuildCommands();
    void EditFromTmpltMnuClick();
    // The system-file editors of the Options menu and the tree's system-file
    // nodes; each refreshes the nodes after a change.
    void KeywordEditorMnuClick();
    // The tree's "Compile Selected Data Files": the selected data files, older
    // data files and boreholes in selection order, with one design; an item that
    // cannot be read is reported and the others still compile.
    void CompileAllSelectedMnuClick();
    void PatternEditorMnuClick();
    void SymbolEditorMnuClick();
    // Gathers a burst of monitor events into one refresh.
    void ScheduleTreeRefresh();
    QTimer *fTreeRefreshTimer = nullptr;
    int fTreeRefreshes = 0;

    QList<QPointer<TPageForm>> fForms;
    QString fProjectFolder;
    bool fMonitorFolder = true;
    bool fHideProjectManager = false;
    bool fCloseNoSave = false;
    bool fShown = false;
    int PgCnt = 0;
    // The page on the front tab; the others rest (TPageForm::SetResting).
    QPointer<TPageForm> fShownPage;
    // New pages waiting off the tab bar while a job holds them (HoldNewTabs).
    int fTabsHeld = 0;
    QList<QPointer<TPageForm>> fHeldTabs;
    // Closed pages on their way out that no widget owns.
    QList<QPointer<TPageForm>> fUnparented;
    int PgIdx = -1;
    IPageShell *fPreviousShell = nullptr;
    TUrlGrabber *fGrabber = nullptr;
};

} // namespace wm
