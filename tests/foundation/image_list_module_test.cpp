/*
 * Checks that the image list module can be reached between its create and free calls, starts with
 * empty lists and fits an added picture to the size of its list.
 */
#include "foundation/ui/image_list_module.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(ImageListModule, TwoEmptyListsOfTheirSizesAndImagesFitThem)
{
    CreateImageListModule();
    TImage_List_Module *m = ImageListModule();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Image_List.Size(), QSize(16, 16));
    EXPECT_EQ(m->Label_List.Size(), QSize(14, 60));
    EXPECT_EQ(m->Image_List.Count(), 0);
    QPixmap big(32, 40);
    big.fill(Qt::red);
    // Add returns the index of the new image, 0 in an empty list.
    EXPECT_EQ(m->Label_List.Add(big), 0);
    EXPECT_EQ(m->Label_List.Image(0).size(), QSize(14, 60));
    FreeImageListModule();
    EXPECT_EQ(ImageListModule(), nullptr);
}

} // namespace
} // namespace wm
