#include "dataeditor/data_editor_page.h"

#include "data/data_module.h"
#include "foundation/dna.h"

namespace wm {

namespace {

TTemplateBuilder &templateBuilder()
{
    static TTemplateBuilder builder;
    return builder;
}

} // namespace

TTemplateBuilder RegisterTemplateBuilder(TTemplateBuilder builder)
{
    TTemplateBuilder previous = std::move(templateBuilder());
    templateBuilder() = std::move(builder);
    return previous;
}

std::unique_ptr<TWRDataModule> BuildDataTemplate(const TldBaseList &design)
{
    if (templateBuilder())
        if (std::unique_ptr<TWRDataModule> data = templateBuilder()(design))
            return data;
    auto data = std::make_unique<TWRDataModule>();
    if (DNA) {
        data->TopDepth = DNA->StartDepth;
        data->BaseDepth = DNA->EndDepth;
    }
    return data;
}

} // namespace wm
