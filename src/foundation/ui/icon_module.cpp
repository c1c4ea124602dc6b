/*
 * Maps fixed icon numbers to icons loaded from SVG resources and keeps one such map for the whole
 * program. CreateIconModule fills it, ModuleIcon and IconModule read it, and FreeIconModule drops
 * it. Before the first call and after the last, lookups give a null icon or a null pointer instead
 * of failing.
 */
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
    // The helper stands outside namespace wm because Q_INIT_RESOURCE does not link when used
    // inside a namespace.
    initFoundationUiResources();
    // The numbers 75 and 68 to 72 are also named in the class (BhInfoIcon, CutIcon to DeleteIcon),
    // so a change to one must be made in both places.
    const struct {
        int Index;
        const char *File;
    } icons[] = {
        {VertDesignerIcon, ":/icons/pages/vertical-designer.svg"},
        {DataEditorIcon, ":/icons/pages/data-editor.svg"},
        {LogViewerIcon, ":/icons/pages/log-viewer.svg"},
        {29, ":/icons/data/kind-edit-note.svg"},
        {27, ":/icons/data/kind-edit-text.svg"},
        {5, ":/icons/data/kind-point.svg"},
        {8, ":/icons/data/kind-interval.svg"},
        {80, ":/icons/data/kind-time.svg"},
        {2, ":/icons/data/kind-lithology.svg"},
        {79, ":/icons/data/kind-water.svg"},
        {15, ":/icons/data/kind-construction.svg"},
        {19, ":/icons/data/kind-interval-text.svg"},
        {88, ":/icons/data/kind-symbol.svg"},
        {12, ":/icons/data/kind-point-symbol.svg"},
        {7, ":/icons/data/kind-percent.svg"},
        {4, ":/icons/data/kind-orientation.svg"},
        {62, ":/icons/data/kind-scales.svg"},
        {63, ":/icons/data/kind-tadpole.svg"},
        {87, ":/icons/data/kind-fracture.svg"},
        {13, ":/icons/data/kind-fill.svg"},
        {16, ":/icons/data/kind-horizontal-line.svg"},
        {14, ":/icons/data/kind-bitmap.svg"},
        {10, ":/icons/data/kind-point-text.svg"},
        {61, ":/icons/data/kind-interbed.svg"},
        {11, ":/icons/data/kind-vertical-text.svg"},
        {90, ":/icons/data/kind-color-table.svg"},
        {75, ":/icons/data/bh-info.svg"},
        {68, ":/icons/data/edit-cut.svg"},
        {69, ":/icons/data/edit-copy.svg"},
        {70, ":/icons/data/edit-paste.svg"},
        {71, ":/icons/data/edit-undo.svg"},
        {72, ":/icons/data/edit-delete.svg"},
    };
    // Inserting replaces, so if an index stood twice in the table the later file would win.
    for (const auto &icon : icons)
        fIcons.insert(icon.Index, QIcon(QString::fromLatin1(icon.File)));
}

TIconModule *IconModule() { return gIconModule.get(); }

void CreateIconModule()
{
    // A repeated call keeps the existing list, so pointers already taken from IconModule stay
    // valid.
    if (!gIconModule)
        gIconModule = std::make_unique<TIconModule>();
}

void FreeIconModule() { gIconModule.reset(); }

QIcon ModuleIcon(int index) { return gIconModule ? gIconModule->Icon(index) : QIcon(); }

} // namespace wm
