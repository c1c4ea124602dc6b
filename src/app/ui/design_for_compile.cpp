#include "app/ui/design_for_compile.h"

#include "design/ld_base_list.h"
#include "design/ld_designer_page.h"
#include "foundation/ui/page_form.h"

namespace wm {

TCompileDesign DesignForCompile()
{
    IPageShell *shell = Wr8MainFrm();
    auto *designer = shell ? dynamic_cast<IDesignerPage *>(shell->FindForm(TPage::pVertDesigner)) : nullptr;
    TldBaseList *list = designer ? designer->GetOList() : nullptr;
    if (!list)
        return LoadSettingsDesign();
    // The compile measures from the sections' origin and with the heights the
    // sections have now, not the ones last saved.
    designer->ResetScrollBars();
    list->UpdateHeaderFooter();
    return TCompileDesign::Borrow(*list, designer->DesignFileName());
}

void RegisterDesignForCompile() { SetCompileDesignSource(DesignForCompile); }

} // namespace wm
