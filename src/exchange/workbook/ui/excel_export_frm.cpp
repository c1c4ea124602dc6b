/*
 * Exchanges data editor pages with Excel workbooks in both directions, each started from a menu
 * entry registered at the end. An export reads its last choices from the ini file, asks for new
 * ones in a modal dialog, turns the chosen pages into a sorted list of bores, asks for a path and
 * then builds and saves the workbook. An import reads the sheets into data sets and opens each as
 * a new page, with problems collected in a log the user may review. The dialog holds nothing but
 * radio choices; their positions are the codes that become the three export flags.
 */
#include "exchange/workbook/ui/excel_export_frm.h"

#include "data/data_module.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/workbook/xl_import_export.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/error_obj.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/ui/font_crud.h"
#include "foundation/ui/page_form.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "platform/xlsx_cell.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace wm {

namespace {

// ExportToExcel both reads and writes through these names, so a changed spelling makes it fall
// back to the defaults and forget the user's saved choices.
const QString kSection = QStringLiteral("EXPORT");
const QString kMultiLogs = QStringLiteral("XLS_MULTILOGS");
const QString kTemplate = QStringLiteral("XLS_AS_TEMPLATE");
const QString kDepth = QStringLiteral("XLS_AS_DEPTH");

// The caller's array must have room for items.size() pointers. The buttons share the group box as
// parent, which deletes them and makes Qt keep at most one checked, independently of the dialog's
// other group.
QGroupBox *radioGroup(QWidget *parent, const QString &title, const QStringList &items, QRadioButton **buttons)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    for (int i = 0; i < items.size(); ++i) {
        buttons[i] = new QRadioButton(items[i], group);
        layout->addWidget(buttons[i]);
    }
    layout->addStretch();
    return group;
}

// Gives the position of the first checked button, or -1 when none is checked, which is the state
// of a new group until a default is set.
int checkedIndex(const QRadioButton *const *buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

} // namespace

// ---- The dialog ----

TExcelExportFrm::TExcelExportFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExcelExportFrm"));
    setWindowTitle(QStringLiteral("Excel Export"));
    // Naming the flags in full replaces the defaults of QDialog, so only a title, a system menu
    // and a close button are asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The order of these captions is a contract: 0 and 1 are templates, 2 and 3 carry data, and 1
    // and 3 are the multiple forms. ShowExcelExportDlg and ExportGrbClick test these numbers, so a
    // new or moved item means changing both.
    ExportGrb = radioGroup(this, QStringLiteral("What to Export"),
                           {QStringLiteral("&Template Only (no data)"),
                            QStringLiteral("&Multiple Logs Template Only (no data)"), QStringLiteral("&Current Log"),
                            QStringLiteral("&All Open Logs")},
                           ExportItems.data());
    ExportGrb->setObjectName(QStringLiteral("ExportGrb"));
    ExportItems[2]->setChecked(true);
    DepthRG = radioGroup(this, QStringLiteral("Export Depth as"), {QStringLiteral("&Depth"), QStringLiteral("&Elevation")},
                         DepthItems.data());
    DepthRG->setObjectName(QStringLiteral("DepthRG"));
    DepthItems[0]->setChecked(true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), Panel1);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setToolTip(QStringLiteral("Save the current settings and continue."));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Close"), Panel1);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setToolTip(QStringLiteral("Cancel the current settings."));
    HelpBtn = new QPushButton(QStringLiteral("Help"), Panel1);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setToolTip(QStringLiteral("Help on these settings."));
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    groups->addWidget(ExportGrb, 3);
    groups->addWidget(DepthRG, 2);
    layout->addLayout(groups);
    layout->addWidget(Panel1);

    // Connected only now, because the handler uses DepthRG, which did not exist when the default
    // export item was checked. The handler takes no account of which button changed; it asks for
    // the current index again.
    for (QRadioButton *item : ExportItems)
        connect(item, &QRadioButton::toggled, this, [this] { ExportGrbClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("data_editor_export_excel")); });
}

int TExcelExportFrm::ExportIndex() const { return checkedIndex(ExportItems.data(), int(ExportItems.size())); }

void TExcelExportFrm::SetExportIndex(int index) { ExportItems.at(size_t(index))->setChecked(true); }

int TExcelExportFrm::DepthIndex() const { return checkedIndex(DepthItems.data(), int(DepthItems.size())); }

void TExcelExportFrm::SetDepthIndex(int index) { DepthItems.at(size_t(index))->setChecked(true); }

// The depth choice applies only to exports with data. Disabling the group keeps its checked
// button, so DepthIndex still answers for a template and the value is saved with the rest.
void TExcelExportFrm::ExportGrbClick()
{
    const int index = ExportIndex();
    DepthRG->setEnabled(index == 2 || index == 3);
}

// Brings the depth group in line with the selected item before the dialog appears, since the
// default set in the constructor reached no handler.
void TExcelExportFrm::showEvent(QShowEvent *event)
{
    ApplyFormStyle(this);
    ExportGrbClick();
    QDialog::showEvent(event);
}

// The three references are changed only on OK; any other way out returns false and leaves the
// caller's values as they were. Without a main form the dialog simply has no parent.
bool ShowExcelExportDlg(bool &templateOnly, bool &multiLogs, bool &depthOut)
{
    IPageShell *shell = Wr8MainFrm();
    TExcelExportFrm form(dynamic_cast<QWidget *>(shell));
    form.SetExportIndex(templateOnly ? 0 : 2);
    form.SetDepthIndex(depthOut ? 0 : 1);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Splits one position into two independent flags: 1 gives templateOnly and multiLogs both
    // true, 2 gives both false, and 3 gives multiLogs alone.
    const int index = form.ExportIndex();
    templateOnly = index == 0 || index == 1;
    multiLogs = index == 1 || index == 3;
    depthOut = form.DepthIndex() == 0;
    return true;
}

// ---- The export ----

namespace {

// Where the save dialog starts: beside the data file, else in the project folder.
QString proposedWorkbook(const TDataEditorFrm &editor)
{
    const QString dataFile = editor.GetFilename();
    if (!dataFile.isEmpty())
        return ChangeFileExtKeepingSpelling(dataFile, QStringLiteral(".xlsx"));
    return QDir(DNA->ProjectFolder).filePath(QStringLiteral("untitled.xlsx"));
}

} // namespace

void ExportToExcel(TDataEditorFrm &editor)
{
    TUSIniFile &ini = *DNA->WrINI;
    bool multiLogs = ini.ReadBool(kSection, kMultiLogs, false);
    bool templateOnly = ini.ReadBool(kSection, kTemplate, true);
    bool depthOut = ini.ReadBool(kSection, kDepth, true);
    if (!ShowExcelExportDlg(templateOnly, multiLogs, depthOut))
        return;
    // Stored as soon as the dialog is accepted, so the choices are remembered even if the user
    // then cancels the file dialog or the export fails.
    ini.WriteBool(kSection, kTemplate, templateOnly);
    ini.WriteBool(kSection, kDepth, depthOut);
    ini.WriteBool(kSection, kMultiLogs, multiLogs);

    // With a main form, its active editor replaces the one passed in, and active becomes null when
    // the form found is not a data editor. The argument counts only when there is no main form.
    IPageShell *shell = Wr8MainFrm();
    QList<TDataEditorFrm *> editors;
    TDataEditorFrm *active = &editor;
    if (shell) {
        TPage kind = TPage::pEditor;
        active = dynamic_cast<TDataEditorFrm *>(shell->FindActiveForm(&kind));
    }
    // Only a data export of all logs gathers every open editor. A multiple logs template takes the
    // single active page, like the two remaining choices.
    if (multiLogs && !templateOnly) {
        if (shell) {
            for (TPageForm *form : shell->FindAllForms(TPage::pEditor))
                if (auto *page = dynamic_cast<TDataEditorFrm *>(form))
                    editors << page;
        } else {
            editors << &editor;
        }
    } else if (active) {
        editors << active;
    }
    if (editors.isEmpty()) {
        AskUser(TMsgDlgType::mtCustom, QString(), QStringLiteral("Please choose an Editor to export to Excel"), mbOK);
        return;
    }

    // Each bore keeps a plain pointer to its page's model, so the pages must stay open until the
    // export is done. UniqueBoreName is given the bores added so far, which is why a bore is named
    // before it joins the list. In a multiple logs template the name is left unset.
    TBoreList list;
    try {
        for (TDataEditorFrm *page : editors) {
            auto bore = std::make_unique<TBore>();
            bore->PopulateBore(page->Model());
            if (!(multiLogs && templateOnly))
                bore->Name = UniqueBoreName(page->GetFilename(), list);
            bore->Index = &page->Model();
            list.Add(std::move(bore));
        }
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
        return;
    }
    list.Sort();

    TFileDialogRequest request;
    request.Title = QStringLiteral("Excel Export");
    request.Filter = QStringLiteral("Workbooks (*.xlsx);;All Files (*)");
    request.DefaultExt = QStringLiteral("xlsx");
    // active can be null here although editors is not empty, when all open logs are exported while
    // another kind of form is active; the argument then supplies the proposed name.
    const QFileInfo proposed(proposedWorkbook(active ? *active : editor));
    request.InitialFolder = proposed.path();
    request.FileName = proposed.fileName();
    const QString path = AskSaveFileName(request);
    if (path.isEmpty())
        return;

    // The workbook is made whole in memory and only then saved: an export that
    // ends early leaves no file that could pass for a whole one.
    try {
        TXLExport exporter(templateOnly, multiLogs, depthOut);
        {
            // The inner block ends the status operation before Save runs and before a failed save
            // shows its message, while the exporter lives on.
            TStatusOperation operation;
            IJobFeedback &feedback = StatusWindowFeedback();
            // Pages are summed over all bores, so progress is measured against the whole export:
            // bores of 3 and 2 pages give a total of 5.
            int total = 0;
            for (int i = 0; i < list.Count(); ++i)
                total += list.Items(i).Index->PageCount();
            int done = 0;
            exporter.AddSETUP(list);
            for (int i = 0; i < list.Count(); ++i)
                exporter.AddEditor(list.Items(i), feedback, done, total);
        }
        // A failed save is reported through the result as well as by exceptions; returning here
        // keeps DisplayWrittenFile from being called for a workbook that was not written.
        const TSaveResult saved = exporter.Save(path);
        if (!saved.Ok) {
            ErrorBox(QString(), saved.Error);
            return;
        }
    } catch (const EZaruroAbort &) {
        ShowCancelledMessage(QStringLiteral("The Excel export was cancelled; no workbook was written."));
        return;
    } catch (const EXlsxError &e) {
        ErrorBox(QString(), e.Message());
        return;
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
        return;
    }
    DisplayWrittenFile(path);
}

// ---- The import ----

void ImportFromExcel(const QString &fileName)
{
    TXLImport importer(fileName);
    const QString logPath = QDir(DNA->ProjectFolder).filePath(QStringLiteral("ImportError.log"));
    // There may be no status window, in which case the holder gets an empty first path. The
    // reporter is a reference into the holder, which therefore has to outlive its last use at the
    // end of the function.
    TZaruro *status = StatusWindow();
    TErrorObjHolder holder(status ? status->Error_File_Path : QString(), logPath);
    TErrorObj &reporter = holder.Reporter();
    reporter.ShowDisableMsgCbx = true;
    reporter.SetSuppressDlg(!DNA->ShowDataWarnings);
    reporter.SetMode(elmScreenAndFile);
    // The boreholes come as one: a Cancel while their pages are made takes back
    // those already opened.
    QList<TDataEditorFrm *> opened;
    TImportedSources sources;
    // Stays false when the read fails, there is no main form or something throws, and SayNumbered
    // is then skipped.
    bool whole = false;
    // Held past the catch: pages a Cancel closes never reach the tab bar.
    std::optional<TNewTabsHeld> tabs(std::in_place);
    try {
        const TStatusOperation operation;
        const bool read = importer.ImportSheets(StatusWindowFeedback());
        if (!read) {
            // The operation is still alive in this branch, so the status window is hidden
            // explicitly before the message box opens.
            HideStatusWindow();
            ErrorBox(QString(), importer.Error);
        } else if (IPageShell *shell = Wr8MainFrm()) {
            shell->CloseEmptyEditor();
            // Taken once the empty page has gone: its file is free again.
            sources = TImportedSources();
            // Ownership moves out of the list one data set at a time; if a page does not open, the
            // loop stops and the sets not yet moved are deleted with the list.
            for (std::unique_ptr<TWRDataModule> &dataSet : importer.TakeDataSets()) {
                // The name comes from a cell: as a file name it must not reach
                // into other folders when the page is saved.
                const QString source = sources.Take(dataSet->Name);
                // The source name is taken in a statement of its own because dataSet is null once
                // it has been moved into this call.
                TDataEditorFrm *page = OpenDataSetInNewPage(std::move(dataSet), source, true);
                if (!page)
                    break;
                opened << page;
            }
            whole = true;
        }
    } catch (const EZaruroAbort &) {
        CloseJobPages(opened);
        HideStatusWindow();
        ShowErrorMessage(QStringLiteral("User aborted."), 0);
    } catch (const EXlsxError &e) {
        ErrorBox(QString(), e.Message());
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
    } catch (...) {
        // Nothing of the import may reach the event loop.
        ErrorBox(QString(), CaughtExceptionMessage(NoMemoryToReadText(fileName)));
    }
    // Lets the tab bar catch up before the messages below, so the pages that remain have their
    // tabs while the user answers.
    tabs.reset();
    if (whole)
        sources.SayNumbered();
    if (reporter.ErrorCount > 0 && YesNoBox(QString(), QStringLiteral("Do you wish to review the log file?"))) {
        // The log is closed before another program is asked to open it, so that nothing is still
        // being written to it.
        reporter.CloseErrFile();
        ShellOpen(logPath);
    }
}

void RegisterExcelEntries()
{
    // The export works on an editor and needs no file beforehand, as ExportToExcel asks for the
    // path itself. The import is the reverse: its handler ignores the editor and uses the workbook
    // name, because the data goes into new pages.
    RegisterExchangeEntry({TExchangeMenu::Export, 10, QStringLiteral("miExcelExport"), QStringLiteral("Excel ..."),
                           TExchangeStep::Plain, QString(),
                           [](TDataEditorFrm &editor, const QString &) { ExportToExcel(editor); }});
    RegisterExchangeEntry({TExchangeMenu::Import, 50, QStringLiteral("cmdExcelOpen"),
                           QStringLiteral("Excel (Multi-sheet) ..."), TExchangeStep::AskWorkbook, QString(),
                           [](TDataEditorFrm &, const QString &fileName) { ImportFromExcel(fileName); }});
}

} // namespace wm
