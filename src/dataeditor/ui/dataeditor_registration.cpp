#include "dataeditor/ui/dataeditor_registration.h"

#include "dataeditor/ui/data_editor_frm.h"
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
    InstallCloudConnector();
}

} // namespace wm
