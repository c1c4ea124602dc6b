#include "foundation/ui/icon_module.h"

#include <QString>

// Resources of a static library must be registered by name before use.
static void initFoundationUiResources() { Q_INIT_RESOURCE(foundation_ui); }

namespace wm {

TIconModule::TIconModule()
{
    initFoundationUiResources();
    const struct {
        int Index;
        const char *File;
    } icons[] = {
        {VertDesignerIcon, ":/icons/pages/vertical-designer.svg"},
        {DataEditorIcon, ":/icons/pages/data-editor.svg"},
        {LogViewerIcon, ":/icons/pages/log-viewer.svg"},
    };
    for (const auto &icon : icons)
        fIcons.insert(icon.Index, QIcon(QString::fromLatin1(icon.File)));
}

} // namespace wm
