/*
 * Keeps one replaceable template builder in a slot. BuildDataTemplate falls back to a data set of
 * its own when no builder is registered or the builder returns null, so its callers get one either
 * way.
 */
#include "dataeditor/data_editor_page.h"

#include "data/data_module.h"
#include "foundation/dna.h"
#include "platform/hook_slot.h"

namespace wm {

namespace {

using TTemplateBuilderSlot = THookSlot<TTemplateBuilder, struct TTemplateBuilderTag>;

} // namespace

TTemplateBuilder RegisterTemplateBuilder(TTemplateBuilder builder)
{
    return TTemplateBuilderSlot::Set(std::move(builder));
}

std::unique_ptr<TWRDataModule> BuildDataTemplate(const TldBaseList &design)
{
    if (const TTemplateBuilder &builder = TTemplateBuilderSlot::Get())
        if (std::unique_ptr<TWRDataModule> data = builder(design))
            return data;
    auto data = std::make_unique<TWRDataModule>();
    // Without settings the depths keep the data set's defaults.
    if (DNA) {
        data->TopDepth = DNA->StartDepth;
        data->BaseDepth = DNA->EndDepth;
    }
    return data;
}

} // namespace wm
