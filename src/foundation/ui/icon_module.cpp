#include "foundation/ui/icon_module.h"

#include <QString>

#include <memory>

// Resources of a static library must be registered by name before use.
static void initFoundationUiResources() { Q_INIT_RESOURCE(foundation_ui); }

namespace wm {

namespace {
std::unique_ptr<TIconModule> gIconModule;
}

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

TIconModule *IconModule() { return gIconModule.get(); }

void CreateIconModule()
{
    if (!gIconModule)
        gIconModule = std::make_unique<TIconModule>();
}

void FreeIconModule() { gIconModule.reset(); }

QIcon ModuleIcon(int index) { return gIconModule ? gIconModule->Icon(index) : QIcon(); }

} // namespace wm
