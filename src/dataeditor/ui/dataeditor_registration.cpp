#include "dataeditor/ui/dataeditor_registration.h"

#include "dataeditor/ui/data_editor_compile_commands.h"
#include "dataeditor/data_editor_page.h"
#include "data/data_module.h"
#include "dataeditor/tmplt.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/data_editor_row_commands.h"
#include "dataeditor/ui/data_editor_page_commands.h"
#include "dataeditor/ui/zvan_frm.h"
#include "foundation/ui/picture_hint.h"

#include <QString>
#include <QWidget>

static void initDataEditorUiResources() { Q_INIT_RESOURCE(dataeditor_ui); }

namespace wm {

void InitDataEditorResources()
{
    static const bool once = (initDataEditorUiResources(), true);
    Q_UNUSED(once);
}

void RegisterDataEditor()
{
    InitDataEditorResources();
    InstallPictureHints();
    RegisterDataEditorPage();
    RegisterDataEditorTools();
    // One count of compiled logs per data name for the whole run.
    CreateLogViewCounters();
    RegisterCompileCommands();
    RegisterDataEditorFileCommands();
    // New data files, and updates of open ones, take their tables from the design.
    RegisterTemplateBuilder([](const TldBaseList &design) { return DataSetFromDesign(design); });
    RegisterPageCommands();
    InstallCloudConnector();
}

} // namespace wm
