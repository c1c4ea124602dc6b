// The data editor's File menu: the openers the main window uses, New, Open,
// Save, Save As, the template commands, the project database and the page's
// part around the import and export entries.
#include "dataeditor/ui/data_editor_frm.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/data_set_change.h"
#include "data/project_db_service.h"
#include "data/wr7_import.h"
#include "design/ld_designer_page.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/error_obj.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/history_list.h"
#include "foundation/job_feedback.h"
#include "foundation/log_file.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/file_names.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace wm {

namespace {

const QString kUntitled = QStringLiteral("untitled");
const QString kDataFilter = QStringLiteral("Data Files (*.ldat8);;All Files (*)");
const QString kTemplateFilter = QStringLiteral("Template Files(*.ldat8x);;All Files (*)");

bool hasFolder(const QString &path) { return FileNameStart(path) > 0; }

QString noMemoryForPagesText() { return QStringLiteral("There is not enough memory to make the pages."); }

QString projectFolder() { return DNA ? DNA->ProjectFolder : QString(); }

// The project folder as a database source names it: without its last delimiter.
QString projectFolderBare()
{
    QString folder = projectFolder();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

void noteRecent(const QString &fileName)
{
    if (DNA && DNA->WrDatHistory)
        DNA->WrDatHistory->NoteFile(fileName);
}

// The name a file-backed data set is written to the project database under:
// the file name without folder and without a data-file extension.
QString boreholeNameOf(const QString &source)
{
    QString name = ExtractFileName(source);
    for (const char *ext : {".ldat8x", ".ldat8", ".dat"}) {
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive) && name.size() > int(qstrlen(ext))) {
            name.chop(int(qstrlen(ext)));
            break;
        }
    }
    return name;
}

// An open dialog starts in the project folder and takes only a file that
// exists; a save dialog asks before replacing one.
TFileDialogRequest fileRequest(const QString &title, const QString &filter, const QString &defaultExt, bool save)
{
    TFileDialogRequest request;
    request.Title = title;
    request.Filter = filter;
    request.DefaultExt = defaultExt;
    request.FilterIndex = 1;
    request.SaveDialog = save;
    request.OverwritePrompt = save;
    request.MustExist = !save;
    if (!save)
        request.InitialFolder = projectFolder();
    return request;
}

// A file whose extension is not the expected one opens only when the user says so.
bool extensionAccepted(const QString &fileName, const QString &expected, const QString &question)
{
    const QString name = ExtractFileName(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    if (ext.compare(expected, Qt::CaseInsensitive) == 0)
        return true;
    return AskUser(TMsgDlgType::mtWarning, QString(), question.arg(fileName, expected), mbYesNo) == mrYes;
}

// The page that takes a file chosen in this page: a new one from the main window.
TDataEditorFrm *newEditorPage(TDataEditorFrm &asking)
{
    IPageShell *shell = Wr8MainFrm();
    if (!shell)
        return &asking;
    return dynamic_cast<TDataEditorFrm *>(shell->CreatePage(TPage::pEditor, false));
}

IDesignerPage *openDesigner()
{
    IPageShell *shell = Wr8MainFrm();
    return shell ? dynamic_cast<IDesignerPage *>(shell->FindForm(TPage::pVertDesigner)) : nullptr;
}

void openFileCommand(TDataEditorFrm &page, const QString &title, const QString &filter, const QString &defaultExt,
                     const QString &expected, const QString &question, bool isTemplate, bool wr7)
{
    TFileDialogRequest request = fileRequest(title, filter, defaultExt, false);
    if (isTemplate)
        request.FileName = kUntitled;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted || !extensionAccepted(answer.Path, expected, question))
        return;
    TDataEditorFrm *target = newEditorPage(page);
    if (!target)
        return;
    if (!wr7) {
        target->OpenDataFile(false, answer.Path, isTemplate);
        return;
    }
    // The page made for a file that did not convert goes with it.
    if (!target->OpenWR7(answer.Path) && target != &page)
        target->close();
}

} // namespace

void ShowDataLoadFailure(const QString &fileName, const QString &message)
{
    ErrorBox(QStringLiteral("Data Load Failure"),
             QStringLiteral("Loading the file \"") + fileName + QStringLiteral("\" failed.\r\n") + message);
}

void ShowDataSaveFailure(const QString &fileName, const QString &message)
{
    ErrorBox(QStringLiteral("Data Save Failure"),
             QStringLiteral("Saving the file \"") + fileName + QStringLiteral("\" failed.\r\n") + message);
}

namespace {


// What a Cancel while a page's data set is read or converted leaves: an empty,
// untitled page, the file as it was.
void showOpenCancelled(const QString &source)
{
    ShowCancelledMessage(QStringLiteral("Opening \"") + ExtractFileName(source)
                         + QStringLiteral("\" was cancelled; nothing of it was opened."));
}

void showSaveCancelled(const QString &target)
{
    ShowCancelledMessage(QStringLiteral("Saving \"") + ExtractFileName(target)
                         + QStringLiteral("\" was cancelled; nothing was written and the page keeps its changes."));
}

} // namespace

// ---- Openers ----

void TDataEditorFrm::OpenDataFile(bool noDupe, const QString &aFilename, bool isTemplate)
{
    // What a job builds in the page is not replaced under it.
    if (JobWorksOn())
        return;
    // From its first question until the pages are made the page is empty but
    // taken: nothing closes it.
    const TPageJob onPage(*this);
    if (!noDupe)
        if (IPageShell *shell = Wr8MainFrm(); shell && !shell->CheckForDuplicateDataFile(aFilename))
            return;
    ClearEditor(true);
    // A job the user waits for: its window hears Cancel and is gone before
    // anything is said.
    const TStatusOperation job;
    try {
        std::unique_ptr<TWRDataModule> data;
        if (!LoadDataFile(aFilename, data))
            return;
        // A Cancel pressed while the file was read.
        if (StatusWindowFeedback().Cancelled())
            throw EZaruroAbort(OperationAbortedText());
        fModel.WrData = std::move(data);
        LoadEditor();
        if (isTemplate) {
            SetDataSource(kUntitled);
            fModel.fTitle.clear();
        } else {
            SetDataSource(aFilename);
            fModel.fTitle = aFilename;
        }
        noteRecent(aFilename);
    } catch (const EZaruroAbort &) {
        ClearEditor(true);
        showOpenCancelled(aFilename);
    } catch (const std::exception &e) {
        // Whatever was read goes: the page is left empty and untitled.
        ClearEditor(true);
        HideStatusWindow();
        ShowDataLoadFailure(aFilename, ExceptionMessage(e));
    }
}

bool TDataEditorFrm::OpenWR7(const QString &aFilename)
{
    if (JobWorksOn())
        return false;
    const TPageJob onPage(*this);
    ClearEditor(true);
    auto data = std::make_unique<TWRDataModule>();
    const TStatusOperation job;
    try {
        TWR7Import import(*data);
        if (!import.BuildDataLists(aFilename))
            return false;
        fModel.WrData = std::move(data);
        LoadEditor();
        SetModified(true);
        // The source names the ".ldat8" file beside it, where Save writes: a
        // file the page has not written.
        fModel.SetNewDataSource(aFilename, QFileInfo(aFilename).completeBaseName());
        noteRecent(aFilename);
    } catch (const EZaruroAbort &) {
        ClearEditor(true);
        showOpenCancelled(aFilename);
        return false;
    } catch (const std::exception &e) {
        ClearEditor(true);
        HideStatusWindow();
        ShowDataLoadFailure(aFilename, ExceptionMessage(e));
        return false;
    }
    HideStatusWindow();
    if (ConfirmMessage(QStringLiteral("This file has been converted to a Welmora format. Do you want to save it now?"),
                       0))
        cmdFileSaveExecute();
    return true;
}

void TDataEditorFrm::OpenBhLog(const QString &bhName)
{
    if (JobWorksOn())
        return;
    const TPageJob onPage(*this);
    if (IPageShell *shell = Wr8MainFrm(); shell && !shell->CheckForDuplicateDataFile(bhName))
        return;
    const QString folder = projectFolderBare();
    // The borehole is read whole into a data set of its own: a read that fails
    // leaves the page as it was.
    auto data = std::make_unique<TWRDataModule>();
    // The keywords the read met are the user's once its pages are made.
    std::function<void()> whenKept;
    const TStatusOperation job;
    try {
        QString error;
        if (!ProjectDb().ReadBorehole(folder, bhName, *data, &error, &whenKept)) {
            if (!error.isEmpty())
                ShowDataLoadFailure(bhName, error);
            return;
        }
    } catch (const EZaruroAbort &) {
        showOpenCancelled(bhName);
        return;
    } catch (const std::exception &e) {
        ShowDataLoadFailure(bhName, ExceptionMessage(e));
        throw;
    }
    try {
        ClearEditor(true);
        fModel.WrData = std::move(data);
        LoadEditor();
        SetDataSource(folder + QLatin1Char('$') + bhName);
        if (whenKept)
            whenKept();
    } catch (const EZaruroAbort &) {
        ClearEditor(true);
        showOpenCancelled(bhName);
    } catch (const std::exception &e) {
        ClearEditor(true);
        HideStatusWindow();
        ShowDataLoadFailure(bhName, ExceptionMessage(e));
        throw;
    }
}

void TDataEditorFrm::ShowTemplate(std::unique_ptr<TWRDataModule> data)
{
    if (JobWorksOn())
        return;
    ClearEditor(true);
    if (!data)
        return;
    fModel.WrData = std::move(data);
    try {
        LoadEditor();
    } catch (...) {
        ClearEditor(true);
        throw;
    }
    fModel.WrData.reset();
    SetDataSource(kUntitled);
    fModel.fTitle.clear();
    SetModified(false);
}

void TDataEditorFrm::ReloadPages()
{
    if (!fModel.WrData) {
        ClearEditor(false);
        return;
    }
    // The data set already holds what the pages are made for: once begun, the
    // pages are made to the end, or they would show less than the data set
    // holds and the next save would lose the rest.
    const TStatusOperation job;
    TRunToEndFeedback feedback(StatusWindowFeedback());
    fModel.ReloadPages(feedback);
    showHeader();
}

void TDataEditorFrm::HoldDataSetChange(std::unique_ptr<TDataSetChange> change, const QString &cancelText)
{
    fHeldChange = std::move(change);
    fHeldCancelText = cancelText;
}

void TDataEditorFrm::reloadAfterExchange(bool modifiedBefore)
{
    const std::unique_ptr<TDataSetChange> change = std::move(fHeldChange);
    const QString cancelText = std::move(fHeldCancelText);
    fHeldCancelText.clear();
    // The reload ends unmodified; a page the handler marked modified (an import
    // into its data set) has to stay so, or the import could be lost unsaved.
    const bool modified = Modified();
    // A page too large to make, or memory run out while the pages are made, is
    // said, never left to the program's error report; the pages shown stay.
    bool failed = false;
    QString failure;
    if (!change) {
        try {
            ReloadPages();
        } catch (...) {
            failed = true;
            failure = CaughtExceptionMessage(noMemoryForPagesText());
        }
    } else if (!fModel.WrData) {
        change->Rollback();
        SetModified(modifiedBefore);
        return;
    } else {
        {
            const TStatusOperation job;
            try {
                fModel.ReloadPages(StatusWindowFeedback());
            } catch (const EZaruroAbort &) {
                // The pages shown are the data set as it was before the entry ran.
                change->Rollback();
                SetModified(modifiedBefore);
                showHeader();
                ShowCancelledMessage(cancelText);
                return;
            } catch (...) {
                failed = true;
                failure = CaughtExceptionMessage(noMemoryForPagesText());
            }
        }
        if (failed) {
            // The data set goes back with the pages: nothing of the entry is kept.
            change->Rollback();
            SetModified(modifiedBefore);
            showHeader();
            HideStatusWindow();
            ShowErrorMessage(failure + QStringLiteral("\r\n\r\nNothing of it was kept: the page holds what it held."),
                             0);
            return;
        }
        change->Commit();
        showHeader();
    }
    if (modified)
        SetModified(true);
    if (failed) {
        HideStatusWindow();
        ShowErrorMessage(failure, 0);
    }
}

bool TDataEditorFrm::saveBeforeExchange(TExchangeMenu menu)
{
    const TStatusOperation job;
    try {
        SaveEditor();
    } catch (const EZaruroAbort &) {
        // A cancelled save leaves the pages with their edits; the next command
        // that reads the data set saves them again.
        ShowCancelledMessage(menu == TExchangeMenu::Import
                                 ? QStringLiteral("The import was cancelled; nothing was imported.")
                                 : QStringLiteral("The export was cancelled; nothing was exported."));
        return false;
    }
    return true;
}

TDataEditorFrm *OpenDataSetInNewPage(std::unique_ptr<TWRDataModule> data, const QString &source, bool modified)
{
    return OpenDataSetInNewPage(std::move(data), source, modified, StatusWindowFeedback());
}

TDataEditorFrm *OpenDataSetInNewPage(std::unique_ptr<TWRDataModule> data, const QString &source, bool modified,
                                     IJobFeedback &feedback)
{
    IPageShell *shell = Wr8MainFrm();
    auto *page = shell ? dynamic_cast<TDataEditorFrm *>(shell->CreatePage(TPage::pEditor, false)) : nullptr;
    if (!page)
        return nullptr;
    const QString name = data ? data->Name : QString();
    page->Model().WrData = std::move(data);
    page->Model().SetNewDataSource(source, name);
    try {
        page->LoadEditor(feedback);
    } catch (const EZaruroAbort &) {
        // The page would show nothing of its data set, and save nothing of it.
        CloseJobPages({page});
        throw;
    } catch (...) {
        // A page too large to make, or memory run out: said here, the page gone,
        // and never left to the program's error report.
        const QString failure = CaughtExceptionMessage(noMemoryForPagesText());
        CloseJobPages({page});
        HideStatusWindow();
        ShowErrorMessage(QStringLiteral("\"%1\" could not be opened in a new page.\r\n\r\n%2").arg(name, failure), 0);
        return nullptr;
    }
    if (modified)
        page->SetModified(true);
    return page;
}

namespace {

// A file name as TImportedSources compares it.
QString sourceKey(const QString &source) { return QDir::cleanPath(source).toCaseFolded(); }

const QString kNumberedCaption = QStringLiteral("Numbered File Name");
// The numbered names a box shows before it says how many more there are.
constexpr int kNumberedNamesShown = 10;

// The import's own log while it writes one to a file, else the run's.
bool importLogged() { return ErrorObj() && (ErrorObj()->Mode() & elmFile) != 0; }

void logNumbered(const QString &msg)
{
    try {
        if (importLogged())
            ErrorObj()->LogError(esInformation, kNumberedCaption, msg);
        else if (TZaruro *window = StatusWindow())
            window->Log_Message(QStringLiteral("INFO: ") + msg);
    } catch (const Exception &) {
        // A log that cannot be written takes nothing from the box.
    }
}

// The log logNumbered writes to, quoted, as a box names it; empty when none.
QString numberedLog()
{
    const QString path =
        importLogged() ? ErrorObj()->ErrFilename() : StatusWindow() ? TLogFile::RunLogPath() : QString();
    return path.isEmpty() ? QString() : QLatin1Char('"') + path + QLatin1Char('"');
}

// A page's first save met a file under the name it was given: the file stays,
// the page went to the numbered name.
void sayNumberedAtSave(const QString &name, const QString &given, const QString &written)
{
    logNumbered(QStringLiteral("\"%1\" -> %2: a file came under the name %3 after the page was given it; the page "
                               "is saved under the numbered name.")
                    .arg(name, ExtractFileName(written), ExtractFileName(given)));
    AskUser(TMsgDlgType::mtInformation, kNumberedCaption,
            QStringLiteral("A file \"%1\" has come into the folder since the page was given that name; no file is "
                           "replaced: the page is saved as \"%2\".")
                .arg(ExtractFileName(given), ExtractFileName(written)),
            mbOK);
}

} // namespace

TImportedSources::TImportedSources() : TImportedSources(projectFolder()) {}

TImportedSources::TImportedSources(const QString &folder) : fFolder(folder)
{
    // A file of the folder is taken whatever made it: an earlier import saved,
    // a file copied in by hand, a folder of that name.
    if (!fFolder.isEmpty()) {
        const QDir folder(fFolder);
        for (const QString &entry :
             folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            fTaken.insert(sourceKey(folder.filePath(entry)));
    }
    if (IPageShell *shell = Wr8MainFrm()) {
        for (TPageForm *form : shell->FindAllForms(TPage::pEditor)) {
            if (const auto *page = dynamic_cast<const IDataEditorPage *>(form); page && !page->DataSource().isEmpty())
                fTaken.insert(sourceKey(page->DataSource()));
        }
    }
}

QString TImportedSources::Take(const QString &name)
{
    QString source = ImportedDataSource(fFolder, name);
    bool numbered = false;
    for (int n = 2; fTaken.contains(sourceKey(source)); ++n) {
        source = ImportedDataSource(fFolder, QStringLiteral("%1 (%2)").arg(name).arg(n));
        numbered = true;
    }
    fTaken.insert(sourceKey(source));
    if (numbered)
        fNumbered << QStringLiteral("\"%1\" -> %2").arg(name, ExtractFileName(source));
    return source;
}

void TImportedSources::SayNumbered() const
{
    if (fNumbered.isEmpty())
        return;
    for (const QString &line : fNumbered)
        logNumbered(QStringLiteral("%1: a file of the project folder or an open page has the name; the page "
                                   "is saved under the numbered name.")
                        .arg(line));
    // The box stays on the screen however many boreholes a file holds; the log
    // has every name.
    QStringList shown = fNumbered.mid(0, kNumberedNamesShown);
    if (fNumbered.size() > kNumberedNamesShown) {
        const QString log = numberedLog();
        shown << QStringLiteral("and %1 more").arg(fNumbered.size() - kNumberedNamesShown)
                     + (log.isEmpty() ? QStringLiteral(".") : QStringLiteral(", every one named in %1.").arg(log));
    }
    AskUser(TMsgDlgType::mtInformation, kNumberedCaption,
            QStringLiteral("These pages are saved under numbered names, since a file of the project folder or an open "
                           "page has the name already; no file is replaced:\n%1")
                .arg(shown.join(QLatin1Char('\n'))),
            mbOK);
}

void CloseJobPages(const QList<TDataEditorFrm *> &pages)
{
    for (TDataEditorFrm *page : pages) {
        page->ClearEditor(true);
        page->close();
    }
}

// ---- Saving ----

bool TDataEditorFrm::cmdFileSaveExecute()
{
    const QString source = DataSource();
    if (source.isEmpty() || !hasFolder(source))
        return cmdFileSaveAsExecute();
    if (fModel.GetSourceKind() == 1)
        return cmdSaveToDbExecute();
    const QString given = GetFilename();
    QString target = given;
    // A name the page has not written yet (an import's, a conversion's) gets
    // only a new file: one that came under it after the page was given it (a
    // second program's import, a copy, a download) is the user's and stays, and
    // the page takes the next free numbered name instead.
    const bool fresh = fModel.SourceUnwritten();
    const QString name = fModel.UnwrittenName();
    std::optional<TImportedSources> names;
    const TStatusOperation job;
    try {
        // The pages' save and the write are one step for the user: the window
        // stays, with its Cancel, from the first page to the last byte.
        fModel.SaveEditor();
        for (;;) {
            if (fresh && FileNameTaken(target)) {
                if (!names)
                    names.emplace(QFileInfo(target).path());
                target = names->Take(name);
                continue;
            }
            try {
                SaveDataFile(target, fModel.WrData.get(), StatusWindowFeedback(),
                             fresh ? TSaveMode::NewOnly : TSaveMode::Replace);
                break;
            } catch (const EDataFileTaken &) {
                // Taken while the file was written: the next free name.
            }
        }
    } catch (const EZaruroAbort &) {
        showSaveCancelled(target);
        return false;
    } catch (const std::exception &e) {
        HideStatusWindow();
        ShowDataSaveFailure(target, ExceptionMessage(e));
        return false;
    }
    // The page wrote its file: from now on Save replaces it.
    if (fresh)
        SetDataSource(target);
    SetModified(false);
    noteRecent(target);
    if (target != given)
        sayNumberedAtSave(name, given, target);
    return true;
}

bool TDataEditorFrm::cmdFileSaveAsExecute()
{
    TFileDialogRequest request = fileRequest(QStringLiteral("Save As"), kDataFilter, QStringLiteral("ldat8"), true);
    const QString current = GetFilename();
    request.FileName = ExtractFileName(current);
    if (hasFolder(current))
        request.InitialFolder = projectFolder();
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return false;
    if (answer.Path.isEmpty()) {
        ShowDataSaveFailure(kUntitled, QStringLiteral("The file must have a name"));
        return false;
    }
    const TStatusOperation job;
    try {
        fModel.SaveEditor();
        SaveDataFile(answer.Path, fModel.WrData.get(), StatusWindowFeedback());
    } catch (const EZaruroAbort &) {
        showSaveCancelled(answer.Path);
        return false;
    } catch (const std::exception &e) {
        HideStatusWindow();
        ShowDataSaveFailure(answer.Path, ExceptionMessage(e));
        return false;
    }
    SetDataSource(answer.Path);
    SetModified(false);
    noteRecent(answer.Path);
    return true;
}

void TDataEditorFrm::cmdFileSaveAsTemplateExecute()
{
    TFileDialogRequest request =
        fileRequest(QStringLiteral("Save As Template"), kTemplateFilter, QStringLiteral("ldat8x"), true);
    const QString design = DNA ? DNA->DesignFile : QString();
    if (!design.isEmpty()) {
        const QString name = ExtractFileName(design);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        request.FileName = (dot > 0 ? name.left(dot) : name) + QStringLiteral(".ldat8x");
    }
    if (hasFolder(design))
        request.InitialFolder = projectFolder();
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    if (answer.Path.isEmpty()) {
        ShowDataSaveFailure(kUntitled, QStringLiteral("The template file must have a name"));
        return;
    }
    try {
        IDesignerPage *designer = openDesigner();
        const std::unique_ptr<TWRDataModule> tmplt =
            fModel.BuildTemplateDataSet(designer ? designer->GetOList() : nullptr);
        SaveDataFile(answer.Path, tmplt.get());
    } catch (const std::exception &e) {
        ShowDataSaveFailure(answer.Path, ExceptionMessage(e));
    }
}

bool TDataEditorFrm::cmdSaveToDbExecute()
{
    const QString source = DataSource();
    if (source.isEmpty()) {
        AskUser(TMsgDlgType::mtCustom, QString(), QStringLiteral("You cannot save 'Data - untitled'"), mbOK);
        return false;
    }
    QString bhName;
    if (fModel.GetSourceKind() == 1) {
        bhName = source.mid(source.indexOf(QLatin1Char('$')) + 1).left(99);
    } else {
        if (!hasFolder(source))
            return false;
        bhName = boreholeNameOf(source);
    }
    bool written = false;
    bool whole = false;
    QString writtenName = bhName;
    const TStatusOperation job;
    try {
        SaveEditor();
        const TDbWriteResult result = ProjectDb().WriteDataSet(projectFolderBare(), bhName, *fModel.WrData);
        // A failure the writer already reported carries no text: no second box.
        if (result.Kind == TDbWriteResult::Failed && !result.Message.isEmpty())
            ShowDataSaveFailure(source, result.Message);
        written = result.written();
        whole = written && result.LeftOut.isEmpty();
        if (written && !result.Name.isEmpty())
            writtenName = result.Name;
    } catch (const EZaruroAbort &) {
        // The pages' save was cancelled: nothing went to the project.
        ShowCancelledMessage(QStringLiteral("Saving \"") + bhName
                             + QStringLiteral("\" to the Terrafold project was cancelled; nothing was written."));
    } catch (const std::exception &e) {
        ShowDataSaveFailure(source, ExceptionMessage(e));
    }
    // Only a borehole that was written whole changes where the page saves to,
    // and under the name it was written as (Create New writes BH-1 as BH-1_01):
    // a cancelled or failed transfer, or one that left sheets out (their data is
    // nowhere else), leaves the page where it was with its edits to save.
    if (written) {
        if (IPageShell *shell = Wr8MainFrm())
            shell->UpdateProjectMngr(projectFolder());
    }
    if (whole) {
        SetDataSource(projectFolderBare() + QLatin1Char('$') + writtenName);
        SetModified(false);
    }
    // The transfer converted the data set in place: whatever the outcome, the
    // next SaveEditor builds it afresh from the pages.
    fModel.FreeDataSet();
    update();
    return whole;
}

// ---- Imports and exports ----

void TDataEditorFrm::miImportClick(const QString &itemName)
{
    const THideStatusWhenIdle hideAtEnd;
    if (fModel.PageCount() == 0) {
        ShowWarningMessage(QStringLiteral("The data will be imported to an existing Data page, please add one "
                                          "first.\r\n\r\nFor instance use the Menu items 'Data' | 'New Data Page' | "
                                          "'Point Data'"),
                           0);
        return;
    }
    const TExchangeEntry *entry = FindExchangeEntry(itemName);
    if (!entry || entry->Step != TExchangeStep::IntoActivePage)
        throw Exception(QStringLiteral("Unknown Import Request"));
    // The save may reach other parts of the program; the entry is copied first.
    const TExchangeEntry import = *entry;
    if (!saveBeforeExchange(TExchangeMenu::Import))
        return;
    if (import.Run)
        import.Run(*this, import.Argument);
    update();
}

void TDataEditorFrm::RunExchange(const QString &itemName)
{
    const TExchangeEntry *found = FindExchangeEntry(itemName);
    if (!found)
        return;
    const TExchangeEntry entry = *found;
    const TExchangeHandler &run = entry.Run;
    const QString &argument = entry.Argument;
    // The entry's jobs (the pages' save before it, its own import or export,
    // the pages made again after it) are each a job the user waits for, whose
    // status window is modal, hears its Cancel and goes with it; between them
    // the user works in the entry's dialogs. Nothing of them stays on screen.
    const THideStatusWhenIdle hideAtEnd;
    switch (entry.Step) {
    case TExchangeStep::IntoActivePage:
        miImportClick(itemName);
        return;
    case TExchangeStep::AskWorkbook: {
        TFileDialogRequest request =
            fileRequest(QString(), QStringLiteral("Excel Files (*.xls *.xlsx);;All Files (*)"), QString(), false);
        request.FileName = kUntitled;
        const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
        // The import closes an empty editor, this one included, before it opens
        // its pages; the page is not touched afterwards.
        if (answer.Accepted && run)
            run(*this, answer.Path);
        return;
    }
    case TExchangeStep::RewritesDataSet: {
        // The wizard writes into the data set; the pages are made from it again
        // afterwards, also when it failed, but not when it was cancelled: nothing
        // changed then.
        const bool modified = Modified();
        if (!saveBeforeExchange(entry.Menu))
            return;
        fDataSetUntouched = false;
        fHeldChange.reset();
        try {
            if (run)
                run(*this, argument);
        } catch (const EZaruroAbort &) {
            // A Cancel the entry did not say itself: what it changed goes back
            // where it can, and the pages show the data set either way.
            if (fHeldChange) {
                fHeldChange.reset();
                SetModified(modified);
            } else if (!fDataSetUntouched) {
                reloadAfterExchange(modified);
            }
            ShowCancelledMessage(QStringLiteral("The import was cancelled."));
            return;
        } catch (...) {
            reloadAfterExchange(modified);
            throw;
        }
        if (!fDataSetUntouched)
            reloadAfterExchange(modified);
        else if (fHeldChange)
            fHeldChange.reset();
        break;
    }
    case TExchangeStep::SavesFirst:
        if (!saveBeforeExchange(entry.Menu))
            return;
        if (run)
            run(*this, argument);
        break;
    case TExchangeStep::Plain:
        if (run)
            run(*this, argument);
        break;
    }
    update();
}

// ---- Registration ----

void RegisterDataEditorFileCommands()
{
    const auto reg = [](const char *name, TEditorHandler handler) {
        RegisterEditorCommand(QString::fromLatin1(name), std::move(handler));
    };
    reg("cmdNewEditor", [](TDataEditorFrm &) {
        if (IPageShell *shell = Wr8MainFrm())
            shell->CreatePage(TPage::pEditor, false);
    });
    reg("cmdFileOpen", [](TDataEditorFrm &page) {
        openFileCommand(page, QStringLiteral("Open a Welmora8 Data File"), kDataFilter, QString(),
                        QStringLiteral(".ldat8"),
                        QStringLiteral("The file '%1' does not have the correct file WR8 extension '%2', try to open "
                                       "it anyway?"),
                        false, false);
    });
    reg("cmdTemplateOpen", [](TDataEditorFrm &page) {
        openFileCommand(page, QStringLiteral("New from a Template"), kTemplateFilter, QStringLiteral("ldat8x"),
                        QStringLiteral(".ldat8x"),
                        QStringLiteral("The file '%1' does not have the correct file WR8 template extension '%2', try "
                                       "to open it anyway?"),
                        true, false);
    });
    RegisterExchangeEntry({TExchangeMenu::Import, 70, QStringLiteral("cmdWr7FileOpen"),
                           QStringLiteral("Welmora7 dat file ..."), TExchangeStep::Plain, QString(),
                           [](TDataEditorFrm &page, const QString &) {
                               openFileCommand(page, QStringLiteral("Open a Welmora7 Data File"),
                                               QStringLiteral("Wr7 Data Files (*.dat);;All Files (*)"),
                                               QStringLiteral("dat"), QStringLiteral(".dat"),
                                               QStringLiteral("The file '%1' does not have the correct file WR7 "
                                                              "extension '%2', try to open it anyway?"),
                                               false, true);
                           }});
    reg("cmdNewFromDesign", [](TDataEditorFrm &) {
        if (IPageShell *shell = Wr8MainFrm())
            shell->CreateNewDataFile_Execute();
    });
    reg("cmdFileSave", [](TDataEditorFrm &page) { page.cmdFileSaveExecute(); });
    reg("cmdFileSaveAs", [](TDataEditorFrm &page) { page.cmdFileSaveAsExecute(); });
    reg("cmdFileSaveAsTemplate", [](TDataEditorFrm &page) { page.cmdFileSaveAsTemplateExecute(); });
    reg("cmdSaveToDb", [](TDataEditorFrm &page) { page.cmdSaveToDbExecute(); });
    reg("cmdPageSetup", [](TDataEditorFrm &) {
        IPageShell *shell = Wr8MainFrm();
        TPageForm *designer = shell ? shell->FindForm(TPage::pVertDesigner) : nullptr;
        if (QAction *setup = designer ? designer->NamedAction(QStringLiteral("File_Page_Setup_Action_")) : nullptr)
            setup->trigger();
    });
}

} // namespace wm
