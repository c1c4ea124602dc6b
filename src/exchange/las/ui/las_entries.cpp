#include "exchange/las/ui/las_entries.h"

#include "data/data_module.h"
#include "data/data_set_change.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/common/record_savers.h"
#include "exchange/las/ui/las_export_frm.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "foundation/ui/page_form.h"
#include "foundation/zaruro.h"

namespace wm {

void RunLASImport(TDataEditorFrm &editor, const QString &)
{
    IPageShell *shell = Wr8MainFrm();
    TLASWrImport3Dlg wizard(&editor);
    wizard.TheList = editor.DataSet();
    // Without a main window no page could take a new data set.
    wizard.SetNewEditorAllowed(shell != nullptr);
    if (wizard.exec() != QDialog::Accepted) {
        editor.NoteDataSetUntouched();
        return;
    }
    const QString cancelled = LASImportCancelledText(wizard.Reader() ? wizard.Reader()->Filename : QString());
    if (std::unique_ptr<TWRDataModule> fresh = wizard.TakeNewDataSet()) {
        // The page the import started from holds what it held: nothing to save there.
        editor.NoteDataSetUntouched();
        // The WELL value names the data set; its file name is made safe.
        TImportedSources sources;
        const QString source = sources.Take(fresh->Name);
        const TKeyFileSave keywords = wizard.TakeKeywordSave();
        bool opened = false;
        {
            const TStatusOperation job;
            try {
                opened = OpenDataSetInNewPage(std::move(fresh), source, true) != nullptr;
                if (opened)
                    WriteImportKeywords(keywords);
            } catch (const EZaruroAbort &) {
                ShowCancelledMessage(cancelled);
            }
        }
        if (opened)
            sources.SayNumbered();
        return;
    }
    editor.HoldDataSetChange(wizard.TakeOpenChange(), cancelled);
    editor.SetModified(true);
}

void RegisterLASEntries()
{
    // The wizard writes into the page's data set.
    RegisterExchangeEntry({TExchangeMenu::Import, 60, QStringLiteral("miLASImport"), QStringLiteral("LAS ..."),
                           TExchangeStep::RewritesDataSet, QString(), RunLASImport});
    RegisterExchangeEntry({TExchangeMenu::Export, 20, QStringLiteral("miLASExport"), QStringLiteral("LAS ..."),
                           TExchangeStep::SavesFirst, QString(), RunLASExportWizard});
}

} // namespace wm
