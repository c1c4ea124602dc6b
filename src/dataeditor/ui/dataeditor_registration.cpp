#include "dataeditor/ui/dataeditor_registration.h"

#include <QString>

static void initDataEditorUiResources() { Q_INIT_RESOURCE(dataeditor_ui); }

namespace wm {

void InitDataEditorResources()
{
    static const bool once = (initDataEditorUiResources(), true);
    Q_UNUSED(once);
}

void RegisterDataEditor() { InitDataEditorResources(); }

} // namespace wm
