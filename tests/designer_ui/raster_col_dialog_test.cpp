// "Bitmap Column Setup" driven offscreen through its entry: the clip box follows
// the aspect choice and keeps its setting, equal edges are refused, and the
// custom colours reach the settings only through Apply.
#include "design/ld_raster_well_tadpole.h"
#include "design/ui/number_edit.h"
#include "designer/ui/raster_col_dlg.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "resources/ui/dn_color_button.h"
#include "column_dialog_fixture.h"

#include <QCheckBox>

namespace wm {
namespace {

// Checks what "Bitmap Column Setup" writes to a raster column and to the shared colour settings.
// Each test opens the dialog twice on the same column, so the second opening starts from whatever
// the first one left stored. That is what links the steps: a successful Apply changes the next
// starting state, and a refused one must not.
class RasterColumnDialog : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        raster = MakeBody<TldRasterColumn>();
        raster->EntName = QStringLiteral("CORE PHOTOS");
        raster->Location = TRect{500, 0, 2500, 0};
        raster->Stretch = true;
        raster->ClipWidth = false;
    }
    TldRasterColumn *raster = nullptr;
};

TEST_F(RasterColumnDialog, ClipFollowsKeepAspectRatioAndIsSavedEitherWay)
{
    EXPECT_TRUE(Run(*raster, [&](QWidget *d) {
        // Clipping is disabled while the column stretches, yet the tick made on the next line is
        // still stored by Apply.
        EXPECT_FALSE(C<QWidget>(d, "ClipCb")->isEnabled());
        Check(d, "ClipCb", true);
        Apply(d);
    }));
    EXPECT_TRUE(raster->Stretch);
    EXPECT_TRUE(raster->ClipWidth);

    EXPECT_TRUE(Run(
        *raster,
        [&](QWidget *d) {
            // The column still stretches from the first round, so choosing the aspect ratio is
            // what enables the box.
            Press(d, "AspectRatioRb");
            EXPECT_TRUE(C<QWidget>(d, "ClipCb")->isEnabled());
            Check(d, "ClipCb", false);
            Apply(d);
        },
        QStringLiteral("bitmap-column-setup")));
    EXPECT_FALSE(raster->Stretch);
    EXPECT_FALSE(raster->ClipWidth);
}

TEST_F(RasterColumnDialog, EqualEdgesAreRefusedAndCustomColoursWaitForApply)
{
    DNA->CustomColors->Clear();
    DNA->CustomColors->Add(QStringLiteral("ColorA=FFFFFF"));
    EXPECT_FALSE(Run(*raster, [&](QWidget *d) {
        auto *button = C<TdnColorButton>(d, "BorderColorBtn");
        // This fills the button's own list; the check below shows that the settings still hold
        // FFFFFF while the dialog is open.
        button->GetCustomColors() = QStringList{QStringLiteral("ColorA=123456")};
        button->SetColor(0x123456);
        EXPECT_EQ(DNA->CustomColors->Lines(), QStringList{QStringLiteral("ColorA=FFFFFF")});
        // Right is made equal to left, the closest pair that is still refused.
        C<TNumberEdit>(d, "RightEd")->setValue(C<TNumberEdit>(d, "LeftEd")->value());
        Apply(d);
    }));
    EXPECT_EQ(StatusWarnings(),
              QStringList{QStringLiteral("The left edge value cannot be greater than the right edge value.")});
    // The refusal holds back everything: neither the colours nor the right edge of 2500 have
    // changed.
    EXPECT_EQ(DNA->CustomColors->Lines(), QStringList{QStringLiteral("ColorA=FFFFFF")});
    EXPECT_EQ(raster->Location.Right, 2500);

    // Reopened from the stored edges, which are valid, so the same colour change now gets through.
    EXPECT_TRUE(Run(*raster, [&](QWidget *d) {
        auto *button = C<TdnColorButton>(d, "BorderColorBtn");
        button->GetCustomColors() = QStringList{QStringLiteral("ColorA=123456")};
        Apply(d);
    }));
    EXPECT_EQ(DNA->CustomColors->Lines(), QStringList{QStringLiteral("ColorA=123456")});
}

} // namespace
} // namespace wm
