/*
 * Holds the forms' shared image lists in one object that exists between CreateImageListModule and
 * FreeImageListModule; outside that span ImageListModule gives null.
 */
#include "foundation/ui/image_list_module.h"

#include <memory>

namespace wm {

namespace {
std::unique_ptr<TImage_List_Module> &module()
{
    static std::unique_ptr<TImage_List_Module> m;
    return m;
}
} // namespace

int TImageList::Add(const QPixmap &image)
{
    // Proportions are not kept: in a 16 by 16 list a 32 by 16 image is squeezed to half its width.
    fImages << (image.size() == fSize ? image : image.scaled(fSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

TImage_List_Module *ImageListModule() { return module().get(); }

void CreateImageListModule()
{
    if (!module())
        module() = std::make_unique<TImage_List_Module>();
}

void FreeImageListModule() { module().reset(); }

} // namespace wm
