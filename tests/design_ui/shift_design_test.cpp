// The shift dialog on a designer's controller without a page: distances typed in
// the display units move the items by that much at zoom 1 and at zoom 2.
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "design/ld_header_shapes.h"
#include "design/ui/number_edit.h"
#include "design/ui/shift_design_frm.h"
#include "design_dialogs_fixture.h"
#include "designer_section_fixture.h"
#include "foundation/dna.h"

#include <QPointer>
#include <QPushButton>

#include <string>

namespace wm {
namespace {

using test::Edges;

// Drives the shift dialog through its own editors and buttons and checks where the items end up
// and how many undo steps were recorded. A test puts items on a section with Add, opens the dialog
// with Open, then types and clicks through Apply or presses the dead space button. At reads the
// result back in thousandths of an inch, whatever the zoom or display unit. The dialog works on
// the controller by reference, so it has to be gone before the controller is.
class ShiftDesignTest : public test::TDesignDialogTest {
protected:
    void SetUp() override
    {
        test::TDesignDialogTest::SetUp();
        controller = TldController::Create();
    }
    void TearDown() override
    {
        // A test may have closed the dialog already, in which case the pointer can be null here.
        if (form)
            form->close();
        // No event loop runs at this point, so a pending deferred delete has to be delivered by
        // hand while the controller still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller.reset();
        test::TDesignDialogTest::TearDown();
    }

    // Makes the section current, gives the item its place both in thousandths and in pixels, and
    // hands ownership to the controller's list. The returned pointer is only borrowed and must not
    // be used after ClearAll.
    template <typename Kind>
    Kind *Add(TLocId section, const TRect &location)
    {
        controller->SetCurrentSurface(controller->Surface(section));
        auto item = std::make_unique<Kind>(controller->OList.get(), controller.get(), section);
        Kind *raw = item.get();
        raw->Location = location;
        raw->ResetBounds(raw->InchsToPixels(location));
        controller->OList->Add(std::move(item));
        raw->AddToEntList();
        return raw;
    }
    // Where the item stands now, in thousandths of an inch.
    static std::string At(TldBase *item)
    {
        // Refreshes Location first, since the stored value need not reflect a move yet.
        item->SetLocation();
        return Edges(item->Location);
    }
    void Open(TLocId pane, bool selected)
    {
        form = ExecuteShiftDesign(pane, selected, *controller);
        ASSERT_TRUE(form);
    }
    void Apply(double horizontally, double vertically)
    {
        form->HorzEd->setValue(horizontally);
        form->VertEd->setValue(vertically);
        QTest::mouseClick(form->ApplyBtn, Qt::LeftButton);
    }

    std::unique_ptr<TldController> controller;
    // Turns null by itself when the dialog is deleted, which TearDown and the closing test rely
    // on.
    QPointer<TShiftDesignFrm> form;
};

// One inch right and one up turns 1000 1500 2000 2500 into 2000 500 3000 1500. The centimetre case
// types 2.54 and expects the same edges.
TEST_F(ShiftDesignTest, TypedDistancesMoveTheItemsByThatMuchAtEitherZoom)
{
    struct Case {
        const char *what;
        int zoom;
        bool inches;
        double right, down; // in display units
        bool selected;
    } cases[] = {
        {"zoom 1, inches, all", 1, true, 1, -1, false},
        {"zoom 2, inches, all", 2, true, 1, -1, false},
        {"zoom 1, inches, selected", 1, true, 1, -1, true},
        {"zoom 2, inches, selected", 2, true, 1, -1, true},
        {"zoom 2, centimetres, all", 2, false, 2.54, -2.54, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        DNA->Inches = k.inches;
        controller->ClearAll();
        // The case before may have left zoom 2; items are added at zoom 1 in each case, and only
        // then is the zoom under test set.
        controller->SetZoom(1);
        TldRectangle *a = Add<TldRectangle>(liHeader1, TRect{1000, 1500, 2000, 2500});
        TldRectangle *b = Add<TldRectangle>(liHeader1, TRect{3000, 1250, 4000, 1875});
        TldRectangle *other = Add<TldRectangle>(liHeader2, TRect{500, 500, 1500, 1500});
        controller->SetZoom(k.zoom);
        // The last Add left the second header current, so the first is restored before selecting
        // in it.
        controller->SetCurrentSurface(controller->Header1);
        controller->AddSelected(a);
        // Counted after the setup, so that the difference below comes from the dialog alone.
        const int steps = controller->Undo->Count();
        Open(liHeader1, k.selected);
        Apply(k.right, k.down);
        EXPECT_EQ(At(a), "2000 500 3000 1500");
        // Moves only when the whole section is shifted: 3000 + 1000 = 4000 and 1250 - 1000 = 250.
        EXPECT_EQ(At(b), k.selected ? "3000 1250 4000 1875" : "4000 250 5000 875");
        EXPECT_EQ(At(other), "500 500 1500 1500");
        // One step covers the whole shift, even when two rectangles moved.
        EXPECT_EQ(controller->Undo->Count(), steps + 1);
        EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
        // TearDown closes only the dialog opened last, so each round closes its own.
        form->close();
    }
}

TEST_F(ShiftDesignTest, NoDistanceDoesNothing)
{
    TldRectangle *a = Add<TldRectangle>(liHeader1, TRect{1000, 1500, 2000, 2500});
    Open(liHeader1, false);
    Apply(0, 0);
    EXPECT_EQ(At(a), "1000 1500 2000 2500");
    EXPECT_EQ(controller->Undo->Count(), 0);
    // Less than half a pixel is no distance either.
    Apply(0.004, -0.004);
    // At 96 pixels to the inch, 0.004 inch is 0.384 of a pixel, which rounds to nothing.
    EXPECT_EQ(controller->Undo->Count(), 0);
}

TEST_F(ShiftDesignTest, TheBodysDialogHasNoVerticalPart)
{
    TldVertLine *line = Add<TldVertLine>(liBody, TRect{1000, 0, 1000, 6000});
    // Takes the starting edges the same way as the later reading, so the two can be compared.
    line->SetLocation();
    const TRect before = line->Location;
    Open(liBody, false);
    // A child of a hidden window never counts as visible, so without this the two checks below
    // would prove nothing.
    form->show();
    EXPECT_FALSE(form->VertPnl->isVisible());
    EXPECT_FALSE(form->DeadSpaceBtn->isVisible());
    const int bodyHeight = form->height();
    Apply(0.5, 1); // the vertical distance cannot be seen and is not used
    line->SetLocation();
    EXPECT_EQ(line->Location.Left, before.Left + 500);
    EXPECT_EQ(line->Location.Top, before.Top);
    form->close();

    // A header's dialog has both parts and is taller.
    Open(liHeader1, false);
    EXPECT_TRUE(form->VertPnl->isVisible());
    EXPECT_TRUE(form->DeadSpaceBtn->isVisible());
    EXPECT_GT(form->height(), bodyHeight);
    EXPECT_FALSE(test::SaveScreenshot(form, QStringLiteral("shift-design")).isEmpty());
}

// The highest top edge is 500, so everything moves up by 500: the lower item goes from 1500 to
// 1000 and keeps its distance.
TEST_F(ShiftDesignTest, EliminatingDeadSpaceMovesTheHighestItemToTheTop)
{
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        controller->ClearAll();
        controller->SetZoom(1);
        TldRectangle *high = Add<TldRectangle>(liFooter1, TRect{1000, 500, 2000, 875});
        TldRectangle *low = Add<TldRectangle>(liFooter1, TRect{3000, 1500, 4000, 2500});
        controller->SetZoom(zoom);
        Open(liFooter1, false);
        QTest::mouseClick(form->DeadSpaceBtn, Qt::LeftButton);
        EXPECT_EQ(At(high), "1000 0 2000 375");
        EXPECT_EQ(At(low), "3000 1000 4000 2000");
        EXPECT_EQ(controller->MinimumHeaderFooterYCoord(liFooter1), 0);
        // At the top already: nothing more to take away.
        const int steps = controller->Undo->Count();
        QTest::mouseClick(form->DeadSpaceBtn, Qt::LeftButton);
        EXPECT_EQ(controller->Undo->Count(), steps);
        form->close();
    }
}

// Two controllers each have a dialog on the same section, which shows that closing goes by
// controller and not by section.
TEST_F(ShiftDesignTest, TheDialogsOfAClosingDesignerClose)
{
    Open(liHeader2, false);
    auto other = TldController::Create();
    QPointer<TShiftDesignFrm> otherForm = ExecuteShiftDesign(liHeader2, false, *other);
    CloseShiftDesign(*controller);
    // Delivers the deferred delete, so that the pointer can be seen to turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    ASSERT_FALSE(otherForm.isNull());
    EXPECT_TRUE(otherForm->isVisible());
    otherForm->close();
    // TearDown knows nothing of this second dialog, so it is removed here, before its controller
    // goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace wm
