// The main window's file openers: a file opened by its extension, the command
// line's file and the pages a start arranges, new data made from a design, the
// duplicate and empty-editor checks, the recent-file entries and file drops.
#include "dataeditor/data_editor_page.h"
#include "dataeditor/tmplt.h"
#include "app/ui/wr8_main_frm.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "design/ld_base_list.h"
#include "design/ld_designer_page.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "logview/batch_dialog_hook.h"
#include "logview/btc8_list.h"
#include "logview/text_commands.h"
#include "logview/ui/log_viewer_frm.h"
#include "platform/file_names.h"
#include "platform/job_gate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

namespace wm {

int DropOpenResult = IPageShell::orNothing;

namespace {

IDataEditorPage *asEditor(TPageForm *page) { return dynamic_cast<IDataEditorPage *>(page); }

// What an extension opens as, in the order the extensions are tried.
struct TOpenRow {
    const char *Extension;
    int Result;
};
constexpr TOpenRow kOpenRows[] = {
    {".LDFX8", IPageShell::orDesign}, {".ldat8", IPageShell::orDataFile}, {".dat", IPageShell::orOldDataFile},
    {".ldat8x", IPageShell::orTemplate}, {".WRT8", IPageShell::orLog},   {".BTC8", IPageShell::orBatch},
};

// The file's extension with its dot; empty when it has none.
QString extensionOf(const QString &fn)
{
    const QString name = ExtractFileName(fn);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : QString();
}

bool sameText(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The "-Project <folder>" switch names the project, not a file to open.
bool isProjectSwitch(const QString &argument)
{
    return (argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/'))) &&
           argument.mid(1).startsWith(QStringLiteral("Project"), Qt::CaseInsensitive) && !QFileInfo::exists(argument);
}

// The editor's data set rebuilt from its pages, with every pending edit. The
// rebuild alone changes nothing the user would have to save.
void commitEdits(TPageForm *page, IDataEditorPage *editor)
{
    const bool modified = page->Modified();
    editor->SaveEditor();
    if (!modified)
        page->SetModified(false);
}

// Sorted without regard to case, each name once.
QStringList sortedOnce(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList once;
    for (const QString &name : std::as_const(names))
        if (once.isEmpty() || once.last().compare(name, Qt::CaseInsensitive) != 0)
            once.append(name);
    return once;
}

} // namespace

// ---- Opening by extension ------------------------------------------------------------

int TWr8MainFrm::OpenAnyFile(const QString &fn)
{
    if (!IsExistingFile(fn))
        return orNothing;
    const QString ext = extensionOf(fn);
    for (const TOpenRow &row : kOpenRows) {
        if (!sameText(ext, row.Extension))
            continue;
        switch (row.Result) {
        case orDesign:
            OpenVertDesign(fn);
            break;
        case orDataFile:
        case orTemplate:
            OpenLogDataFile(fn, false);
            break;
        case orOldDataFile:
            OpenLogDataFile(fn, true);
            break;
        case orLog:
            OpenLogView(fn);
            break;
        case orBatch:
            OpenLogBatchFile(fn);
            break;
        default:
            break;
        }
        return row.Result;
    }
    return orNothing;
}

bool TWr8MainFrm::OpenVertDesign(const QString &fn)
{
    TPageForm *page = FindForm(TPage::pVertDesigner);
    if (!page)
        page = CreatePage(TPage::pVertDesigner, false);
    // Designs always open in the one designer page.
    auto *designer = dynamic_cast<IDesignerPage *>(page);
    return designer && designer->OpenLogDesign(fn);
}

void TWr8MainFrm::OpenLogView(const QString &fn)
{
    // A log that does not load has said why; no empty, untitled view stays for it.
    auto *viewer = dynamic_cast<TLogViewerFrm *>(CreatePage(TPage::pViewer, false));
    if (viewer && !viewer->LoadFromFile(fn))
        viewer->close();
}

TPageForm *TWr8MainFrm::OpenLogDataFile(const QString &fn, bool isWR7)
{
    if (!CheckForDuplicateDataFile(fn))
        return nullptr;
    CloseEmptyEditor();
    TPageForm *page = CreatePage(TPage::pEditor, false);
    IDataEditorPage *editor = asEditor(page);
    if (!editor)
        return page;
    if (isWR7) {
        // A file that did not convert has said why and leaves no page behind.
        if (!editor->OpenWR7(fn)) {
            page->close();
            return nullptr;
        }
    } else {
        editor->OpenDataFile(true, fn, sameText(extensionOf(fn), ".ldat8x"));
    }
    const int index = MainPc->indexOf(page);
    if (index >= 0)
        MainPc->setTabText(index, page->Caption());
    return page;
}

void TWr8MainFrm::OpenDbBorehole(const QString &bhName)
{
    if (!CheckForDuplicateDataFile(bhName))
        return;
    CloseEmptyEditor();
    TPageForm *page = CreatePage(TPage::pEditor, false);
    IDataEditorPage *editor = asEditor(page);
    if (!editor)
        return;
    try {
        editor->OpenBhLog(bhName);
    } catch (const std::exception &) {
        // The page has shown the failure; the empty page stays for the user.
    }
    const int index = MainPc->indexOf(page);
    if (index >= 0)
        MainPc->setTabText(index, page->Caption());
}

void TWr8MainFrm::OpenLogBatchFile(const QString &fn)
{
    TBtc8List list;
    if (!list.LoadFromFile(fn))
        return;
    if (const TBatchDialog dialog = BatchDialog())
        dialog(list);
}

// ---- Editors already open ------------------------------------------------------------

bool TWr8MainFrm::CheckForDuplicateDataFile(const QString &fn)
{
    for (TPageForm *page : FormOrder()) {
        const IDataEditorPage *editor = asEditor(page);
        if (!editor || page->Kind() != TPage::pEditor)
            continue;
        QString source = editor->DataSource();
        const qsizetype dollar = source.indexOf(QLatin1Char('$'));
        if (dollar >= 0)
            source = source.mid(dollar + 1);
        if (source.isEmpty() || source.compare(fn, Qt::CaseInsensitive) != 0)
            continue;
        return YesNoBox(QString(), QStringLiteral("This data file [%1] is already open. Do you want to continue?")
                                       .arg(ExtractFileName(source)));
    }
    return true;
}

void TWr8MainFrm::CloseEmptyEditor()
{
    const QList<TPageForm *> order = FormOrder();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        TPageForm *page = *it;
        const IDataEditorPage *editor = asEditor(page);
        if (!editor || page->Kind() != TPage::pEditor)
            continue;
        // A page a job reads into is still empty, but taken.
        if (!page->Modified() && editor->DataSource().isEmpty() && !editor->DataSet() && !page->JobWorksOn())
            page->close();
    }
}

// ---- New data from a design --------------------------------------------------------

void TWr8MainFrm::CreateNewDataFile_Execute()
{
    CloseEmptyEditor();
    const QString designFile = DNA ? DNA->DesignFile : QString();
    if (!designFile.isEmpty()) {
        const QString tmplt = ChangeFileExtKeepingSpelling(designFile, QStringLiteral(".ldat8x"));
        if (QFileInfo(tmplt).isFile() && OpenLogDataFile(tmplt, false))
            return;
    }

    TldBaseList *design = nullptr;
    std::unique_ptr<TldBaseList> loaded;
    if (auto *designer = dynamic_cast<IDesignerPage *>(FindForm(TPage::pVertDesigner)))
        design = designer->GetOList();
    if (!design) {
        loaded = std::make_unique<TldBaseList>();
        bool ok = false;
        try {
            ok = !designFile.isEmpty() && loaded->LoadFromXMLFile(designFile);
        } catch (const std::exception &) {
            ok = false;
        }
        if (!ok) {
            ShowErrorMessage(
                QStringLiteral("Unable to create new data file. Missing LogDesign [") + designFile + QStringLiteral("]."),
                0);
            return;
        }
        design = loaded.get();
    }
    std::unique_ptr<TWRDataModule> data = BuildDataTemplate(*design);
    loaded.reset();
    TPageForm *page = CreatePage(TPage::pEditor, false);
    if (IDataEditorPage *editor = asEditor(page))
        editor->ShowTemplate(std::move(data));
}

void TWr8MainFrm::UpdateTemplate(TPageForm *sender)
{
    IDataEditorPage *editor = asEditor(sender);
    auto *designer = dynamic_cast<IDesignerPage *>(FindForm(TPage::pVertDesigner));
    if (!editor || !designer || !designer->GetOList())
        return;
    const std::unique_ptr<TWRDataModule> tmplt = BuildDataTemplate(*designer->GetOList());
    // The pages are made again from the data set below: it first takes in what
    // was typed since it was last built, or those edits would be lost.
    commitEdits(sender, editor);
    TWRDataModule *data = editor->DataSet();
    if (!data)
        return;
    const bool changed = AddMissingFromTemplate(*data, *tmplt);
    if (!changed)
        return;
    editor->ReloadPages();
    sender->SetModified(true);
}

QStringList TWr8MainFrm::GetDataNames(int tableType)
{
    QStringList names;
    for (TPageForm *page : FindAllForms(TPage::pEditor)) {
        IDataEditorPage *editor = asEditor(page);
        if (!editor)
            continue;
        commitEdits(page, editor);
        if (const TWRDataModule *data = editor->DataSet())
            data->GetTableNames(TWRData(tableType), names);
    }
    return sortedOnce(names);
}

QStringList TWr8MainFrm::GetGroupNames(int tableType)
{
    QStringList names;
    for (TPageForm *page : FindAllForms(TPage::pEditor))
        if (const IDataEditorPage *editor = asEditor(page))
            if (const TWRDataModule *data = editor->DataSet())
                data->GetGroupNames(TWRData(tableType), names);
    return sortedOnce(names);
}

// ---- Recent files --------------------------------------------------------------------

void TWr8MainFrm::OpenRecentLogDataFile(int index)
{
    if (!DNA || !DNA->WrDatHistory || index < 0 || index >= DNA->WrDatHistory->Count())
        return;
    const QString fn = DNA->WrDatHistory->Strings(index);
    if (!QFileInfo(fn).isFile())
        return;
    OpenAnyFile(fn);
    DNA->WrDatHistory->NoteFile(fn);
}

void TWr8MainFrm::OpenRecentVertFile(int index)
{
    if (!DNA || !DNA->WrVertHistory || index < 0 || index >= DNA->WrVertHistory->Count())
        return;
    const QString fn = DNA->WrVertHistory->Strings(index);
    if (!QFileInfo(fn).isFile())
        return;
    OpenAnyFile(fn);
    DNA->WrVertHistory->NoteFile(fn);
}

// ---- The start's pages ---------------------------------------------------------------

bool TWr8MainFrm::HandleCommandLine()
{
    const QString first = CommandLine.value(0);
    const QString prefix = QStringLiteral("BATCH=");
    if (first.startsWith(prefix, Qt::CaseInsensitive)) {
        // The compiled logs open as viewer pages and stay open; the show
        // handler then goes on.
        RunCommandBatch(first.mid(prefix.size()));
        return ArrangeStartPages;
    }
    if (!ArrangeStartPages)
        return false;
    if (first.isEmpty() || isProjectSwitch(first))
        return true;
    if (first.compare(QStringLiteral("-Embedding"), Qt::CaseInsensitive) == 0) {
        if (DropOpenResult != orDataFile && DropOpenResult != orDesign && DropOpenResult != orLog)
            return true;
        ArrangeOpenedPages(DropOpenResult);
        return false;
    }
    // A batch file normally takes the batch road before any window; one that
    // reaches the window opens as a batch file like a dropped one.
    const int r = OpenAnyFile(first);
    if (r == orNothing)
        ShowErrorMessage(QStringLiteral("The file [") + ExtractFileName(first) +
                             QStringLiteral("] cannot be found or is of the wrong type."),
                         0);
    else
        ArrangeOpenedPages(r);
    StepTabs();
    return r == orNothing;
}

TPageForm *TWr8MainFrm::CreateStartDesigner()
{
    TPageForm *designer = CreatePage(TPage::pVertDesigner, false);
    // The designer's design is the one a compile uses: an empty untitled page
    // would compile to a grey log, so it shows the design the settings name.
    auto *page = dynamic_cast<IDesignerPage *>(designer);
    if (page && DNA && QFileInfo(DNA->DesignFile).isFile())
        page->OpenLogDesign(DNA->DesignFile);
    return designer;
}

TPageForm *TWr8MainFrm::CreateDesignerFirst()
{
    TPageForm *designer = CreateStartDesigner();
    const int index = MainPc->indexOf(designer);
    if (index > 0)
        MainPc->tabBar()->moveTab(index, 0);
    return designer;
}

void TWr8MainFrm::ArrangeOpenedPages(int r)
{
    switch (r) {
    case orDataFile:
    case orOldDataFile:
    case orTemplate:
        CreateDesignerFirst();
        MainPc->setCurrentIndex(MainPc->count() - 1);
        break;
    case orDesign:
        CreateNewDataFile_Execute();
        MainPc->setCurrentIndex(0);
        break;
    case orLog:
        CreateStartDesigner();
        CreateNewDataFile_Execute();
        if (MainPc->count() > 1)
            MainPc->tabBar()->moveTab(0, MainPc->count() - 1);
        MainPc->setCurrentIndex(0);
        MainPc->setCurrentIndex(MainPc->count() - 1);
        break;
    default:
        break;
    }
}

void TWr8MainFrm::StepTabs()
{
    const int count = MainPc->count();
    const int current = MainPc->currentIndex();
    if (count < 2 || current < 0)
        return;
    MainPc->setCurrentIndex((current + count - 1) % count);
    MainPc->setCurrentIndex(current);
}

void TWr8MainFrm::OpenDefaultPages()
{
    CreateStartDesigner();
    CreateNewDataFile_Execute();
    if (MainPc->count() > 0)
        MainPc->setCurrentIndex(MainPc->count() - 1);
}

void TWr8MainFrm::ArgumentForwarded(const QString &path)
{
    if (!path.isEmpty())
        if (TZaruro *status = StatusWindow())
            status->Log_Message(TMsgDlgType::mtInformation, QStringLiteral("A later start handed over: ") + path, 0);
    // Heard while a job runs, the request waits for its end: opened in the
    // middle of the job, it would close or replace the page the job reads into.
    RunWhenNoJob(this, [this, path] {
        BringToFront();
        if (!path.isEmpty())
            OpenAnyFile(path);
    });
}

// ---- Drops ---------------------------------------------------------------------------

namespace {

// The local files of a drop the window takes: none while a job runs. The
// window system refuses a drop on a window the job's modal status window
// blocks, and nothing could hold one for later, so a drop that reached the
// window in a job by another road is refused the same way.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls() || JobRunning())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

} // namespace

void TWr8MainFrm::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TWr8MainFrm::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TWr8MainFrm::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Nothing is said about a file that cannot be opened on this road. The
    // files wait their turn behind requests held for later.
    RunWhenNoJob(this, [this, files] {
        for (const QString &file : files)
            OpenAnyFile(file);
    });
}

} // namespace wm
