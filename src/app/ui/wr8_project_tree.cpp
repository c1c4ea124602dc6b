// The main window's project panel: the tree of the project folder, the folder
// drop-down, the tree's pop-up commands and the folder monitor behind them.
#include "app/ui/project_folder.h"
#include "app/ui/wr8_main_frm.h"

#include "data/project_db_service.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/dna_resources.h"
#include "foundation/history_list.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/dir_mon.h"
#include "platform/job_gate.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

namespace wm {

namespace {

// Long enough to take in what one save or copy of many files does at once,
// short enough that the tree seems to follow at once.
constexpr int kRefreshGatherMs = 150;

// An empty folder stays empty instead of becoming "/", which would point at the root of the drive.
// "D:/Jobs" gives "D:/Jobs/", while "D:/" is returned as it is. With an empty folder the joined
// path is only the bare name, so callers test fProjectFolder for empty before they trust the
// result.
QString WithSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Gives one folder a single spelling: forward slashes, no "." or ".." steps and no slash at the
// end, except for a root. On Windows "D:\Jobs\Site7\" becomes "D:/Jobs/Site7". The folder
// drop-down finds the current folder by comparing text, so SetProjectFolder stores only this form.
QString CleanFolder(const QString &folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

// The parent owns the new item. It is attached by the constructor, before setExpanded, because the
// expanded state is kept by the view and an item outside a tree has none.
QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &caption, bool expanded)
{
    auto *item = new QTreeWidgetItem(parent, QStringList{caption});
    // Roots and sections only group; the files, boreholes and system files are
    // what commands act on.
    item->setFlags(Qt::ItemIsEnabled);
    item->setExpanded(expanded);
    return item;
}

// Ties a section node to the extension listed under it. The node is a pointer to member because
// the nodes belong to a window and do not exist until BuildProjectTree has run, while this table
// is constant. The borehole section has no row, since its names come from the project database and
// not from files.
struct TSectionExtension {
    QTreeWidgetItem *TWr8MainFrm::*Section;
    const char *Extension;
};
// The file sections in their fill order, with their extensions.
const TSectionExtension kFileSections[] = {
    {&TWr8MainFrm::DataFilesSection, ".ldat8"}, {&TWr8MainFrm::DataTmpltSection, ".ldat8x"},
    {&TWr8MainFrm::Btc8Section, ".BTC8"},       {&TWr8MainFrm::WR7Section, ".dat"},
    {&TWr8MainFrm::LDSection, ".LDFX8"},         {&TWr8MainFrm::LogSection, ".WRT8"},
};

} // namespace

// ---- Building ---------------------------------------------------------------------

void TWr8MainFrm::BuildProjectTree()
{
    // Several rows can be chosen for Open, Compile and Delete. Headings lose the selectable flag
    // further down, so a selection holds only rows below them.
    ProjectTree->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Without DNA there are no stored flags, and the sections that depend on them start collapsed.
    const bool flags = DNA != nullptr;
    auto *dataRoot = new QTreeWidgetItem(ProjectTree, QStringList{QStringLiteral("Data Files")});
    dataRoot->setFlags(Qt::ItemIsEnabled);
    DataFilesSection = AddNode(dataRoot, QStringLiteral("Data files (.ldat8)"), flags && DNA->DataOpen);
    // This caption is also a key: ProjMngrPopupPopup and OpenTreeItem recognise a borehole by
    // comparing its parent's text with it. Change it in all three places or boreholes can no
    // longer be opened or compiled from the tree.
    BHSection = AddNode(dataRoot, QStringLiteral("Terrafold Boreholes"), flags && DNA->TfldOpen);
    DataTmpltSection = AddNode(dataRoot, QStringLiteral("Data Templates (.ldat8x)"), flags && DNA->DataTmpltOpen);
    WR7Section = AddNode(dataRoot, QStringLiteral("Welmora 7 Data Files (.dat)"), flags && DNA->Data7Open);
    Btc8Section = AddNode(dataRoot, QStringLiteral("Batch Files (.btc8)"), flags && DNA->BtcOpen);
    dataRoot->setExpanded(true);
    // Top-level nodes hang on the tree widget itself, so AddNode, which needs a parent item,
    // cannot make them.
    LDSection = new QTreeWidgetItem(ProjectTree, QStringList{QStringLiteral("Log Designs")});
    LDSection->setFlags(Qt::ItemIsEnabled);
    LDSection->setExpanded(flags && DNA->TemplatesOpen);
    LogSection = new QTreeWidgetItem(ProjectTree, QStringList{QStringLiteral("Compiled Logs")});
    LogSection->setFlags(Qt::ItemIsEnabled);
    LogSection->setExpanded(flags && DNA->LogsOpen);
    SystemSection = new QTreeWidgetItem(ProjectTree, QStringList{QStringLiteral("System Files")});
    SystemSection->setFlags(Qt::ItemIsEnabled);
    // These three keep the default flags, unlike the headings, so they can be selected and opened.
    // They have no text until UpdateSystemFiles writes it.
    KeywordNode = new QTreeWidgetItem(SystemSection);
    PatternNode = new QTreeWidgetItem(SystemSection);
    SymbolNode = new QTreeWidgetItem(SystemSection);
    SystemSection->setExpanded(true);
    // Has to follow the creation of the nodes, since UpdateSystemFiles does nothing while
    // KeywordNode is null.
    UpdateSystemFiles();

    PMOpenMnu = ProjMngrPopup->addAction(QStringLiteral("Open Selected Files"));
    PMOpenMnu->setObjectName(QStringLiteral("PMOpenMnu"));
    CompileAllSelectedMnu = ProjMngrPopup->addAction(QStringLiteral("Compile Selected Data Files"));
    CompileAllSelectedMnu->setObjectName(QStringLiteral("CompileAllSelectedMnu"));
    ProjMngrPopup->addSeparator();
    DeleteMnu = ProjMngrPopup->addAction(QStringLiteral("Delete"));
    DeleteMnu->setObjectName(QStringLiteral("DeleteMnu"));
    // Shown in the menu; the window's Del hot key runs it while the tree has
    // the focus, so the key never has two owners.
    DeleteMnu->setShortcut(QKeySequence::Delete);
    DeleteMnu->setShortcutContext(Qt::WidgetShortcut);
    RenameMnu = ProjMngrPopup->addAction(QStringLiteral("Rename"));
    RenameMnu->setObjectName(QStringLiteral("RenameMnu"));
    ProjMngrPopup->addSeparator();
    RefreshMnu = ProjMngrPopup->addAction(QStringLiteral("Refresh"));
    RefreshMnu->setObjectName(QStringLiteral("RefreshMnu"));
    connect(CompileAllSelectedMnu, &QAction::triggered, this, &TWr8MainFrm::CompileAllSelectedMnuClick);
    connect(PMOpenMnu, &QAction::triggered, this, [this] {
        for (QTreeWidgetItem *item : ProjectTree->selectedItems())
            OpenTreeItem(item);
    });
    connect(DeleteMnu, &QAction::triggered, this, &TWr8MainFrm::DeleteMnuClick);
    connect(RenameMnu, &QAction::triggered, this, &TWr8MainFrm::RenameMnuClick);
    connect(RefreshMnu, &QAction::triggered, this, &TWr8MainFrm::RefreshMnuClick);
    // The commands are enabled or disabled just before the menu appears, so they match the
    // selection of that moment.
    connect(ProjMngrPopup, &QMenu::aboutToShow, this, &TWr8MainFrm::ProjMngrPopupPopup);
    ProjectTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, not those of the whole widget, so it has to be
    // mapped through the viewport.
    connect(ProjectTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ProjMngrPopup->popup(ProjectTree->viewport()->mapToGlobal(at)); });
    connect(ProjectTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ProjectTreeDblClick(item); });
    // activated comes only from a choice by the user. The setCurrentIndex call in
    // FillProjFolderCmb therefore cannot start another change of folder.
    connect(ProjFolderCmb, &QComboBox::activated, this, &TWr8MainFrm::ProjFolderCmbActivated);

    // Gathers the monitor's reports: the first one starts the timer, later ones fall into the same
    // wait, and the tree is rebuilt once when it ends.
    fTreeRefreshTimer = new QTimer(this);
    fTreeRefreshTimer->setSingleShot(true);
    fTreeRefreshTimer->setInterval(kRefreshGatherMs);
    // A refresh that comes while a job runs waits for its end, once however
    // often it was asked.
    connect(fTreeRefreshTimer, &QTimer::timeout, this, [this] {
        // The folder is read when the refresh runs, not when it was asked for, so a change of
        // project during the wait lists the new folder.
        RunWhenNoJob(
            this, [this] { UpdateProjectMngr(DNA ? DNA->ProjectFolder : fProjectFolder); }, &fTreeRefreshTimer);
    });
}

// The counterpart of the flags read in BuildProjectTree; a new section with a stored state needs a
// line in both. The nodes are used without a test, so the tree must have been built. The "Data
// Files" and "System Files" roots are not stored, as they are expanded at each build.
void TWr8MainFrm::StoreProjectTreeFlags()
{
    if (!DNA)
        return;
    DNA->DataOpen = DataFilesSection->isExpanded();
    DNA->TfldOpen = BHSection->isExpanded();
    DNA->DataTmpltOpen = DataTmpltSection->isExpanded();
    DNA->Data7Open = WR7Section->isExpanded();
    DNA->BtcOpen = Btc8Section->isExpanded();
    DNA->TemplatesOpen = LDSection->isExpanded();
    DNA->LogsOpen = LogSection->isExpanded();
}

void TWr8MainFrm::SetFormCaption()
{
    setWindowTitle(MainFormCaption(DNA ? DNA->AppTitle : QStringLiteral("Welmora"),
                                   DNA ? DNA->GetRevisionStr() : QString()));
}

// ---- Project folder ---------------------------------------------------------------

void TWr8MainFrm::SetProjectFolder(const QString &folder)
{
    // An existing folder is taken directly. Anything else, such as an empty string, a folder that
    // is gone or the "Browse..." entry, leads to the folder browser.
    QString chosen;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        chosen = CleanFolder(folder);
    } else {
        // The browser starts in the current project folder, or in its parent if that folder no
        // longer exists: with "D:/Jobs/Site7" deleted it starts in "D:/Jobs".
        QString start = DNA ? QFileInfo(CleanFolder(DNA->ProjectFolder)).absolutePath() : QString();
        if (DNA && QFileInfo(DNA->ProjectFolder).isDir())
            start = CleanFolder(DNA->ProjectFolder);
        // start goes in as the first folder to show and comes back as the chosen one. On cancel
        // nothing has been changed yet, but the drop-down may still show "Browse...", so it is
        // filled again to return to the current folder.
        if (!SelectFolder(QStringLiteral("Select a Project Folder"), start, true, true)) {
            FillProjFolderCmb();
            return;
        }
        chosen = CleanFolder(start);
    }
    if (DNA)
        DNA->ProjectFolder = chosen;
    // DirMon is null while monitoring is off. A running monitor is moved to the new folder and
    // keeps its handlers.
    if (DirMon)
        DirMon->SetPath(chosen);
    // Must be set before the drop-down is filled, which reads this field. The history is noted
    // first for the same reason, so that the new folder is already among its lines.
    fProjectFolder = chosen;
    if (DNA && DNA->WrProjHistory)
        DNA->WrProjHistory->NoteFile(chosen);
    FillProjFolderCmb();
    CheckProjectSystemFiles(chosen);
    UpdateProjectMngr(chosen);
}

// Rebuilds the list from the history, with the current folder put in front if the history lacks it
// and "Browse..." at the end.
void TWr8MainFrm::FillProjFolderCmb()
{
    // Clearing and filling move the current index several times; blocking the signals keeps
    // listeners from seeing these passing states.
    const QSignalBlocker quiet(ProjFolderCmb);
    ProjFolderCmb->clear();
    QStringList folders;
    if (DNA && DNA->WrProjHistory)
        folders = DNA->WrProjHistory->Lines();
    if (!fProjectFolder.isEmpty() && !folders.contains(fProjectFolder, Qt::CaseInsensitive))
        folders.prepend(fProjectFolder);
    ProjFolderCmb->addItems(folders);
    ProjFolderCmb->addItem(QStringLiteral("Browse..."));
    const int current = int(folders.indexOf(fProjectFolder));
    // Filling an empty combo box selects its first entry by itself. Without a project folder the
    // index is -1, which clears that selection so that no folder seems to be open.
    ProjFolderCmb->setCurrentIndex(current >= 0 ? current : -1);
    ProjFolderCmb->setToolTip(fProjectFolder);
}

// The entry's text is handed on as the folder. An entry without text only restores the list,
// because an empty folder would open the browser.
void TWr8MainFrm::ProjFolderCmbActivated(int index)
{
    const QString text = ProjFolderCmb->itemText(index);
    if (text.isEmpty()) {
        FillProjFolderCmb();
        return;
    }
    // "Browse..." is no folder, so the folder browser opens.
    SetProjectFolder(text);
}

// Offers the keyword and pattern files found for the folder. An empty member of the result means
// there is nothing to offer of that kind. If both are there, one question covers both, and a "no"
// leaves both settings as they were.
void TWr8MainFrm::CheckProjectSystemFiles(const QString &folder)
{
    if (!DNA)
        return;
    const TProjectSystemFiles offered = OfferedSystemFiles(folder, DNA->StoredWrKeyWords(), DNA->StoredWrPatterns());
    // The question shows only the file name; the settings get the path as it was offered.
    const auto quoted = [](const QString &path) {
        return QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
    };
    if (!offered.Keywords.isEmpty() && !offered.Patterns.isEmpty()) {
        if (YesNoBox(QStringLiteral("Welmora Keyword/Pattern File"),
                     QStringLiteral("This project contains a Keyword and Pattern file.\rWould you like to use these "
                                    "files: \r  ") +
                         quoted(offered.Keywords) + QStringLiteral(" and\r  ") + quoted(offered.Patterns))) {
            DNA->SetWrKeyWords(offered.Keywords);
            DNA->SetWrPatterns(offered.Patterns);
        }
    } else if (!offered.Keywords.isEmpty()) {
        if (YesNoBox(QStringLiteral("Welmora Keyword File"),
                     QStringLiteral("This project contains a Keyword file.\rWould you like to use this file: ") +
                         quoted(offered.Keywords)))
            DNA->SetWrKeyWords(offered.Keywords);
    } else if (!offered.Patterns.isEmpty()) {
        if (YesNoBox(QStringLiteral("Welmora Pattern File"),
                     QStringLiteral("This project contains a Pattern file.\rWould you like to use this file: ") +
                         quoted(offered.Patterns)))
            DNA->SetWrPatterns(offered.Patterns);
    }
    // Runs after a refusal too, so the nodes show the files in force whatever the answer was.
    UpdateSystemFiles();
}

// Rewrites the three system nodes in place. They are created together, so testing one of them is
// enough to tell whether the tree has been built.
void TWr8MainFrm::UpdateSystemFiles()
{
    if (!KeywordNode)
        return;
    // The files the editors will open, from the start; a refresh of the tree
    // never asks for a missing file.
    const QString keywords = DNA ? KeyWordsFileToOpen(*DNA) : QString();
    const QString patterns = DNA ? PatternsFileToOpen(*DNA) : QString();
    const QString symbols = DNA ? SymbolsFileToOpen(*DNA) : QString();
    KeywordNode->setText(0, QStringLiteral("Keywords - ") + keywords);
    KeywordNode->setToolTip(0, keywords);
    PatternNode->setText(0, QStringLiteral("Patterns - ") + patterns);
    PatternNode->setToolTip(0, patterns);
    SymbolNode->setText(0, QStringLiteral("Symbols - ") + symbols);
    SymbolNode->setToolTip(0, symbols);
}

// Throws away the rows below the file and borehole sections and lists them anew; the section nodes
// themselves stay. Every pointer to a row is dead afterwards, and the selection of those rows is
// lost, so no caller may keep such a pointer across a call.
void TWr8MainFrm::UpdateProjectMngr(const QString &folder)
{
    ++fTreeRefreshes;
    // Keeps the half-filled tree from being painted. Any new way out of this method has to switch
    // updates on again, or the panel stays frozen.
    ProjectTree->setUpdatesEnabled(false);
    for (const TSectionExtension &section : kFileSections) {
        QTreeWidgetItem *node = this->*section.Section;
        // takeChildren hands the rows over to the caller, which then has to delete them.
        qDeleteAll(node->takeChildren());
        QList<QTreeWidgetItem *> children;
        const QStringList names = ProjectEntries(folder, QString::fromLatin1(section.Extension));
        children.reserve(names.size());
        for (const QString &name : names) {
            // Rows are made without a parent and added together below, so the tree handles one
            // insertion per section instead of one per file. addChildren takes ownership.
            auto *child = new QTreeWidgetItem(QStringList{name});
            // A design's hint is its preview picture; the application's hint
            // rule decides whether it shows as the picture, as text or at all.
            if (name.contains(QStringLiteral(".LDFX8"), Qt::CaseInsensitive))
                child->setToolTip(0, DesignPreviewPath(folder, name));
            children.append(child);
        }
        node->addChildren(children);
    }
    // The boreholes of the folder's project database; without a database the
    // section stays empty.
    qDeleteAll(BHSection->takeChildren());
    // The database is not asked without a folder; the section has already been emptied above.
    if (!folder.isEmpty()) {
        QList<QTreeWidgetItem *> boreholes;
        for (const QString &name : ProjectDb().ListBoreholes(folder))
            boreholes.append(new QTreeWidgetItem(QStringList{name}));
        BHSection->addChildren(boreholes);
    }
    // A listing that failed says why in the section's hint.
    BHSection->setToolTip(0, folder.isEmpty() ? QString() : ProjectDb().ListingProblem(folder));
    ProjectTree->setUpdatesEnabled(true);
}

// ---- Tree commands ----------------------------------------------------------------

void TWr8MainFrm::ProjMngrPopupPopup()
{
    const QList<QTreeWidgetItem *> selected = ProjectTree->selectedItems();
    const auto designs = std::count_if(selected.cbegin(), selected.cend(), [](const QTreeWidgetItem *item) {
        return item->text(0).toUpper().contains(QStringLiteral(".LDFX8"));
    });
    // A single row can be opened whatever it is, several only with fewer than two designs among
    // them. Three .ldat8 files and one .LDFX8 can be opened together, two .LDFX8 files cannot.
    PMOpenMnu->setEnabled(!selected.isEmpty() && (selected.size() == 1 || designs < 2));
    // One data row is enough to enable compiling, even if other kinds are selected with it.
    // Boreholes have no extension to go by, so they are recognised by their section's caption.
    const bool data = std::any_of(selected.cbegin(), selected.cend(), [](const QTreeWidgetItem *item) {
        const QString lower = item->text(0).toLower();
        return lower.contains(QStringLiteral(".ldat8")) || lower.contains(QStringLiteral(".dat")) ||
               (item->parent() &&
                item->parent()->text(0).compare(QStringLiteral("Terrafold Boreholes"), Qt::CaseInsensitive) == 0);
    });
    CompileAllSelectedMnu->setEnabled(data);
    // These stay enabled for any selection, since their handlers pass over rows that are not files
    // in the project folder.
    DeleteMnu->setEnabled(true);
    RenameMnu->setEnabled(true);
    RefreshMnu->setEnabled(true);
}

// Headings cannot be selected, so a double click on one opens nothing and only has the tree's own
// effect.
void TWr8MainFrm::ProjectTreeDblClick(QTreeWidgetItem *item)
{
    if (item && item->isSelected())
        OpenTreeItem(item);
}

// Decides by what the row turns out to be: first a file in the project folder, then one of the
// three system nodes, then a borehole. A listed file that has since vanished matches none of these
// and is passed over silently.
void TWr8MainFrm::OpenTreeItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString path = WithSlash(fProjectFolder) + item->text(0);
    if (!fProjectFolder.isEmpty() && QFileInfo(path).isFile()) {
        // The tree names what it lists by extension, so another kind of file
        // is said to be unknown here, unlike a drop.
        if (OpenAnyFile(path) == orNothing) {
            const QString name = item->text(0);
            // Only the last dot counts: "Site.v2.xyz" is reported as ".xyz", and a name without a
            // dot gives an empty extension.
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            ShowWarningMessage(QStringLiteral("Unknown file type: ") + (dot >= 0 ? name.mid(dot) : QString()), 0);
        }
    } else if (item == KeywordNode) {
        KeywordEditorMnuClick();
    } else if (item == PatternNode) {
        PatternEditorMnuClick();
    } else if (item == SymbolNode) {
        SymbolEditorMnuClick();
    } else if (item->parent() && item->parent()->text(0) == QStringLiteral("Terrafold Boreholes")) {
        OpenDbBorehole(item->text(0));
    }
    // The focus leaves the tree for the current page, even if nothing was opened. Without any page
    // there is no widget to take it.
    if (QWidget *sheet = MainPc->currentWidget())
        sheet->setFocus();
}

// Deletes the selected files after one question for all of them. Rows that are not files, such as
// boreholes and system nodes, are left out and not counted. The rows themselves are not touched
// here; they go when the tree is next refreshed.
void TWr8MainFrm::DeleteMnuClick()
{
    const QString folder = WithSlash(fProjectFolder);
    // Paths are collected instead of items, so a refresh of the tree before the loop below cannot
    // leave it with deleted rows.
    QStringList files;
    for (const QTreeWidgetItem *item : ProjectTree->selectedItems()) {
        const QString path = folder + item->text(0);
        if (!fProjectFolder.isEmpty() && QFileInfo(path).isFile())
            files.append(path);
    }
    if (files.isEmpty())
        return;
    // One file gives "the 1 selected file?", three give "the 3 selected files?".
    const QString text = QStringLiteral("Do you want to delete the %1 selected file%2?")
                             .arg(files.size())
                             .arg(files.size() >= 2 ? QStringLiteral("s") : QString());
    if (!YesNoBox(QString(), text))
        return;
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        // A file that cannot be removed is reported, and the loop goes on with the rest.
        if (!file.remove())
            ShowErrorMessage(QStringLiteral("Cannot delete \"%1\": %2").arg(path, file.errorString()), 0);
    }
}

// Works on the current row, not on the whole selection, and only if it is a file in the project
// folder. As with Delete, the tree shows the new name only after its next refresh.
void TWr8MainFrm::RenameMnuClick()
{
    QTreeWidgetItem *item = ProjectTree->currentItem();
    if (!item || fProjectFolder.isEmpty())
        return;
    // The name and path are copied before the dialog opens and the item is not used again, so a
    // refresh meanwhile does no harm.
    const QString oldName = item->text(0);
    const QString oldPath = WithSlash(fProjectFolder) + oldName;
    if (!QFileInfo(oldPath).isFile())
        return;
    bool accepted = false;
    const QString newName = QInputDialog::getText(this, QStringLiteral("Rename File"), QStringLiteral("New file name:"),
                                                  QLineEdit::Normal, oldName, &accepted);
    if (!accepted || newName == oldName)
        return;
    // An empty refusal means the name is acceptable. This comes before the question about the
    // extension, so nobody confirms a name that is then turned down.
    const QString refusal = RenameRefusal(fProjectFolder, oldName, newName);
    if (!refusal.isEmpty()) {
        ShowErrorMessage(refusal, 0);
        return;
    }
    if (ExtensionChanged(oldName, newName) &&
        !YesNoBox(QString(),
                  QStringLiteral("The file extension has changed. Are you sure you want to rename this file?")))
        return;
    // QFile::rename never replaces a file that appeared meanwhile.
    QFile file(oldPath);
    if (!file.rename(WithSlash(fProjectFolder) + newName))
        ShowErrorMessage(
            QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(oldName, newName, file.errorString()), 0);
}

// Rebuilds at once, without the gathering timer and without waiting for a running job.
void TWr8MainFrm::RefreshMnuClick() { UpdateProjectMngr(fProjectFolder); }

// ---- Folder monitor ---------------------------------------------------------------

void TWr8MainFrm::CreateDirMon()
{
    // Call this only while DirMon is null, because the pointer is overwritten without freeing an
    // earlier monitor. OnModified is left unset: new contents do not change the names the tree
    // lists.
    auto *monitor = new TDirMon(this);
    monitor->OnCreated = [this](TDirMon *sender, const QString &name) { FileCreated(sender, name); };
    monitor->OnDeleted = [this](TDirMon *sender, const QString &name) { FileDeleted(sender, name); };
    monitor->OnRenamed = [this](TDirMon *sender, const QString &from, const QString &to) {
        FileRenamed(sender, from, to);
    };
    // Records the kernel had to drop leave the tree unknown: look again at all of it.
    monitor->OnOverflow = [this](TDirMon *sender) { FolderOverflowed(sender); };
    // The path and all handlers are in place before the monitor is switched on, so its first
    // report already finds them.
    monitor->SetPath(DNA ? DNA->ProjectFolder : fProjectFolder);
    try {
        monitor->SetActive(true);
    } catch (...) {
        // DirMon is assigned only after a successful start. On failure the half-made monitor is
        // deleted, the field keeps its value, and the callers turn the error into a message.
        delete monitor;
        throw;
    }
    DirMon = monitor;
}

// Can be called again without harm once the monitor is gone. It stops the monitor first, then
// clears the handlers so that nothing reaches the window during deletion, and sets the pointer to
// null because the other methods use it to tell whether a monitor exists.
void TWr8MainFrm::FreeDirMon()
{
    if (!DirMon)
        return;
    DirMon->SetActive(false);
    DirMon->OnCreated = nullptr;
    DirMon->OnDeleted = nullptr;
    DirMon->OnModified = nullptr;
    DirMon->OnRenamed = nullptr;
    DirMon->OnOverflow = nullptr;
    delete DirMon;
    DirMon = nullptr;
}

// Starts the monitor without looking at fMonitorFolder, so that decision is the caller's. Only
// EDirMonError becomes a message; other exceptions pass through.
void TWr8MainFrm::StartFolderMonitor()
{
    try {
        CreateDirMon();
    } catch (const EDirMonError &error) {
        MonitorFailed(QString::fromLocal8Bit(error.what()));
    }
}

// Returns false if the monitor could not start, so the caller can put its own display right. By
// then the flag is off again: SetMonitorFolder(true) sets it, CreateDirMon throws, and
// MonitorFailed clears it.
bool TWr8MainFrm::SwitchMonitorFolder(bool value)
{
    try {
        SetMonitorFolder(value);
        return true;
    } catch (const EDirMonError &error) {
        MonitorFailed(QString::fromLocal8Bit(error.what()));
        return false;
    }
}

void TWr8MainFrm::MonitorFailed(const QString &reason)
{
    ShowErrorMessage(QStringLiteral("Cannot monitor the Project folder \"") + fProjectFolder + QStringLiteral("\"\r\n") +
                         reason,
                     0);
    // Saved off at close, so the next start does not fail the same way.
    fMonitorFolder = false;
}

// May throw EDirMonError with the flag already set to true; SwitchMonitorFolder is the variant
// that handles this. Without an existing project folder the flag is set but no monitor is created.
void TWr8MainFrm::SetMonitorFolder(bool value)
{
    if (value == fMonitorFolder)
        return;
    fMonitorFolder = value;
    if (!value)
        FreeDirMon();
    else if (!DirMon && !fProjectFolder.isEmpty() && QFileInfo(fProjectFolder).isDir())
        CreateDirMon();
}

// Reports at 0, 60 and 140 ms lead to one timeout at about 150 ms; a report at 170 ms starts a new
// wait that ends near 320 ms.
void TWr8MainFrm::ScheduleTreeRefresh()
{
    // A running gather is not restarted: a steady stream of changes still
    // refreshes the tree every moment.
    if (!fTreeRefreshTimer->isActive())
        fTreeRefreshTimer->start();
}

// Files whose extension does not matter to the tree are dropped here, so they cost no rebuild.
void TWr8MainFrm::FileCreated(TDirMon *, const QString &fileName)
{
    if (ExtensionRefreshesTree(fileName))
        ScheduleTreeRefresh();
}

void TWr8MainFrm::FileDeleted(TDirMon *, const QString &fileName)
{
    if (ExtensionRefreshesTree(fileName))
        ScheduleTreeRefresh();
}

// Either name is enough, because a rename can bring a file into a section as well as take it out
// of one.
void TWr8MainFrm::FileRenamed(TDirMon *, const QString &fromFileName, const QString &toFileName)
{
    if (ExtensionRefreshesTree(fromFileName) || ExtensionRefreshesTree(toFileName))
        ScheduleTreeRefresh();
}

// There is no file name to filter by here, so a refresh is always asked for, through the same
// timer as the other reports.
void TWr8MainFrm::FolderOverflowed(TDirMon *) { ScheduleTreeRefresh(); }

} // namespace wm
