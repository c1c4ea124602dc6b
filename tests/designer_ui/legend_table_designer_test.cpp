// A pattern legend's row table changed in its dialog and closed without Apply,
// through the designer page's Edit Item: the design is marked modified, so the
// new rows are not lost on closing.
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_kinds.h"
#include "design/ld_legends.h"
#include "design/ld_registry.h"
#include "designer/designer_tools.h"
#include "designer/ui/designer_kinds.h"
#include "designer/ui/log_design_vert_frm.h"
#include "designer/ui/property_dlg.h"
#include "design_dialogs_fixture.h"
#include "test_support.h"

#include <QAction>
#include <QTableWidget>

namespace wm {
namespace {

// Drives property dialogs through a live designer page and checks the page's modified flag
// afterwards. SetUp registers the kinds, shows the page, and adds a pattern legend with two rows
// to the controller's list. The tests select one item, clear the flag, queue a handler for the
// next modal dialog and only then trigger Edit Item, since the handler has to work and close the
// dialog while the trigger is still running. The raw pointers c and legend are reached through the
// page, so they are for use only while the page lives.
class LegendTableInDesigner : public test::TDesignDialogTest {
protected:
    void SetUp() override
    {
        TDesignDialogTest::SetUp();
        test::UseFixtureLibraries(*DNA);
        RegisterDesignKinds();
        RegisterDesignerKinds();
        page = std::make_unique<TLogDesignVertFrm>();
        page->resize(1280, 860);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        c = page->Controller();
        page->Set_Designer(dHeader1);
        auto made = std::make_unique<TldPatternLegend>(c->OList.get(), c, liHeader1);
        // The raw pointer is taken before the move below hands the legend over to the list.
        legend = made.get();
        legend->SetPosition(TRect{20, 20, 220, 120});
        c->OList->Add(std::move(made));
        legend->AddToEntList();
        for (int i = 1; i <= 2; ++i) {
            TPatLegend row;
            row.PatRec.Number = i;
            row.Caption = QStringLiteral("Row %1").arg(i);
            legend->Table.push_back(row);
        }
    }
    void TearDown() override
    {
        // The page goes first, before the dialogs and kinds it was set up with are cleared.
        page.reset();
        ClearPropertyDialogs();
        ClearDesignKinds();
        RegisterDesignKinds();
        TDesignDialogTest::TearDown();
    }

    std::unique_ptr<TLogDesignVertFrm> page;
    TldController *c = nullptr;
    TldPatternLegend *legend = nullptr;
};

TEST_F(LegendTableInDesigner, TableEditsClosedWithoutApplyMarkTheDesignModified)
{
    const struct {
        const char *name;
        bool edit; // delete a row before closing
    } cases[] = {{"untouched", false}, {"a row deleted", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        c->DeselectAll();
        c->AddSelected(legend);
        // Cleared after the selection, so that only what the dialog does can set the flag.
        page->SetModified(false);
        page->UpdateEditActions();
        // Read anew for each case because both work on the same legend: untouched goes from 2 rows
        // to 2, then the deletion from 2 to 1.
        const std::size_t before = legend->Table.size();
        test::DriveNextModal([&](QWidget *d) {
            if (k.edit) {
                auto *grid = d->findChild<QTableWidget *>(QStringLiteral("PatTableGrd"));
                ASSERT_NE(grid, nullptr);
                // Delete_Action takes no row, so the current cell decides which one goes.
                grid->setCurrentCell(0, 1);
                d->findChild<QAction *>(QStringLiteral("Delete_Action"))->trigger();
            }
            test::ClickControl(d, "CloseBtn");
        });
        page->Edit_Entity_Action_->trigger();
        // The row is gone although Apply was never pressed: table edits reach the legend at once,
        // which is why closing has to mark the design.
        EXPECT_EQ(legend->Table.size(), k.edit ? before - 1 : before);
        EXPECT_EQ(page->Modified(), k.edit);
    }
}


// Every kind's dialog opened through Edit Item and closed untouched leaves the
// design unmodified: a dialog that writes its item while it loads would make the
// designer ask to save a design nobody changed.
TEST_F(LegendTableInDesigner, EveryKindsDialogClosedUntouchedLeavesTheDesignUnmodified)
{
    for (const TToolInfo &tool : Tools()) {
        if (!tool.Dialog)
            continue;
        SCOPED_TRACE(tool.Action);
        const TDesignKind *kind = DesignKindOf(tool.Kind);
        ASSERT_TRUE(kind && kind->Make);
        // The section is switched to suit the tool before its item is made: the body for body bar
        // tools, Header #1 for the others.
        page->Set_Designer(tool.BodyBar ? dBody : dHeader1);
        std::unique_ptr<TldBase> made = kind->Make(c->OList.get(), c, tool.BodyBar ? liBody : liHeader1);
        TldBase *item = made.get();
        item->SetPosition(TRect{20, 20, 220, 120});
        c->OList->Add(std::move(made));
        item->AddToEntList();
        c->DeselectAll();
        c->AddSelected(item);
        page->SetModified(false);
        page->UpdateEditActions();
        // Guards against an empty pass: if no dialog opened, the design would stay unmodified and
        // the last check would prove nothing.
        bool shown = false;
        test::DriveNextModal([&](QWidget *d) {
            shown = true;
            test::ClickControl(d, "CloseBtn");
        });
        page->Edit_Entity_Action_->trigger();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(page->Modified());
    }
}

} // namespace
} // namespace wm
