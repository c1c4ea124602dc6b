// The designer page's drawing tools and edit commands on an offscreen page at 96
// pixels per inch, with test dialogs for the kinds that open one: gestures per
// tool, default names, undo of a created or refused item, snapping, the snap size
// box, the dot grid, the nudge, Edit Item, align, spacing, snap side by side,
// the Align menu's state and the font change.
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_registry.h"
#include "design/ld_text_columns.h"
#include "design/ld_undo.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "design/ui/ld_item_list_view.h"
#include "design/ui/ld_item_widget.h"
#include "designer/ui/designer_kinds.h"
#include "designer/ui/log_design_vert_frm.h"
#include "designer/ui/property_dlg.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "answering_dialogs.h"
#include "design_dialogs_fixture.h"
#include "designer_section_fixture.h"
#include "scoped_runner.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <vector>

namespace wm {
namespace {

// Drives the log designer page through simulated mouse and keyboard input and checks the results
// in the controller's item list, selection, undo list and modified flag. A gesture made with Draw
// goes through the page's own tool actions, so the new item and its dialog come from the
// registries filled in SetUp. Box and TextAt skip the gesture and put ready items straight on
// Header #1 for the tests of editing commands. The design settings and both registries are shared
// beyond one test, so SetUp sets the snapping values and TearDown restores the kinds.
class DrawingTools : public test::TDesignDialogTest {
protected:
    void SetUp() override
    {
        TDesignDialogTest::SetUp();
        // The grid size is in thousandths of an inch: 250 is 0.25 inch, or 24 pixels at 96 pixels
        // per inch. Most expected positions in the snapping and nudging tests rest on this number.
        DNA->SnapGridSize = 250;
        DNA->SnapEnabled = false;
        DNA->SnapGridVisible = false;
        DNA->SnapMargin = 0;
        RegisterDesignKinds();
        // This comes before the test dialogs below, which are registered for some of the same
        // kinds and have to take the place of the designer's own modal ones.
        RegisterDesignerKinds();
        page = std::make_unique<TLogDesignVertFrm>();
        page->resize(1280, 860);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        c = page->Controller();
        // The test dialogs: the first three kinds accept, the text column refuses.
        for (DesignType kind : {ldCurve, ldCrossFill, ldHeadRect, ldFracture, ldStatText})
            RegisterPropertyDialog(kind, [this](TldBase &item) {
                // Items are recorded as bare pointers. The tests only count or compare them,
                // because an item whose dialog refuses does not stay in the list.
                opened.push_back(&item);
                return true;
            });
        RegisterPropertyDialog(ldTextCol, [this](TldBase &item) {
            opened.push_back(&item);
            return false;
        });
    }
    void TearDown() override
    {
        // The page goes first, while the kinds and dialogs it works with are still registered. The
        // dialogs must be cleared too, since their lambdas capture this fixture and would outlive
        // it.
        page.reset();
        ClearPropertyDialogs();
        ClearDesignKinds();
        // Clearing and registering again gives the next test the full set of kinds, even after a
        // test has replaced a factory with an empty one.
        RegisterDesignKinds();
        TDesignDialogTest::TearDown();
    }

    TSectionSurfaceWidget *Surface(TDesigner d) const { return page->Part[d].Scroll_Box->SurfaceWidget(); }
    // A drag with the tool from one surface point to another (a click when equal).
    void Draw(TDesignTool tool, TDesigner d, QPoint from, QPoint to)
    {
        // The section is made active before the tool is chosen, so the tool is picked for the
        // section that receives the gesture.
        if (page->Active_Designer() != d)
            page->Set_Designer(d);
        page->ToolActions[tool]->trigger();
        TSectionSurfaceWidget *s = Surface(d);
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, from);
        // Equal points send no move at all, which is what makes the gesture a click with a default
        // size. A real drag passes through the midpoint before it reaches the end.
        if (to != from) {
            QTest::mouseMove(s, (from + to) / 2);
            QTest::mouseMove(s, to);
        }
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, to);
    }
    // New items go to the end of the list, so this is the newest one. It is null on an empty list,
    // so a caller that dereferences it must know that an item was made.
    TldBase *Last() const { return c->OList->Count() ? c->OList->Items(c->OList->Count() - 1) : nullptr; }
    // A header rectangle on Header #1 with its inside at the given pixels.
    TldBase *Box(int left, int top, int right, int bottom)
    {
        page->Set_Designer(dHeader1);
        auto made = std::make_unique<TldRectangle>(c->OList.get(), c, liHeader1);
        // The plain pointer is taken before the list receives the unique_ptr, and it stays usable
        // for as long as the list holds the item.
        TldRectangle *item = made.get();
        item->SetPosition(TRect{left, top, right, bottom});
        c->OList->Add(std::move(made));
        item->AddToEntList();
        return item;
    }
    TldStaticText *TextAt(QPoint anchor)
    {
        page->Set_Designer(dHeader1);
        auto made = std::make_unique<TldStaticText>(c->OList.get(), c, liHeader1);
        TldStaticText *item = made.get();
        item->LocPt = anchor;
        // The bounds are worked out from the anchor before the item is listed, so later hit tests
        // and alignments start from the right rectangle.
        item->UpdateBounds();
        c->OList->Add(std::move(made));
        item->AddToEntList();
        return item;
    }
    // The order matters to the callers: aligning takes the first item as its reference, and Edit
    // Item keeps the last two.
    void SelectInOrder(const std::vector<TldBase *> &items)
    {
        c->DeselectAll();
        for (TldBase *item : items)
            c->AddSelected(item);
    }

    std::unique_ptr<TLogDesignVertFrm> page;
    // Borrowed from the page in SetUp, so it must not be used once TearDown has reset the page.
    TldController *c = nullptr;
    std::vector<TldBase *> opened;
};

TEST_F(DrawingTools, EachToolMakesItsBandAndTheSelectToolComesBack)
{
    // Bands read left, top, right, bottom in pixels. A rectangle click at 10, 20 adds 192 by 96
    // pixels and ends at 202, 116. A body column ignores the vertical part of the drag and runs
    // from 4 to 200, and a leftward drag from 400 to 330 is turned round so that left stays below
    // right.
    struct Case {
        const char *what;
        TDesignTool tool;
        TDesigner section;
        QPoint from, to;
        const char *band; // the item is made on it
        bool dialog;
    } cases[] = {
        {"rectangle click on Header #1: 2 by 1 inch, no dialog", ldHeadRect, dHeader1, {10, 20}, {10, 20},
         "10 20 202 116", false},
        {"curve click on the body: 2 inch column from 4 to 200", ldCurve, dBody, {50, 120}, {50, 120},
         "50 4 242 200", true},
        {"curve dragged upwards", ldCurve, dBody, {300, 150}, {340, 10}, "300 4 340 200", true},
        {"column dragged leftwards starts at the release", ldFracture, dBody, {400, 100}, {330, 100},
         "330 4 400 200", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one page and the items pile up, so the counts are compared with those
        // before each gesture and not with fixed numbers.
        const int items = c->OList->Count();
        const int rows = page->EntList->topLevelItemCount();
        opened.clear();
        page->SetModified(false);
        Draw(k.tool, k.section, k.from, k.to);
        ASSERT_EQ(c->OList->Count(), items + 1);
        EXPECT_EQ(page->EntList->topLevelItemCount(), rows + 1);
        EXPECT_EQ(test::Edges(c->rXOR), k.band);
        // The band is still readable after the release, so the finished item can be held against
        // the exact rectangle that was drawn.
        EXPECT_EQ(Last()->InsideBounds().Left, c->rXOR.Left);
        EXPECT_EQ(Last()->InsideBounds().Right, c->rXOR.Right);
        EXPECT_EQ(opened.size(), k.dialog ? 1u : 0u);
        EXPECT_TRUE(page->Modified());
        EXPECT_EQ(page->DrawMode(), dtSelect);
        EXPECT_TRUE(page->BodySelectionBtn->isChecked());
        // The new item must be the only one selected, although the case before left its own item
        // selected.
        EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{Last()});
    }
}

TEST_F(DrawingTools, LinesLieWhereTheirToolsPutThemAndBodyToolsShowTheCross)
{
    // SetUp gives this kind no test dialog, so an accepting one is registered here; otherwise the
    // designer's own dialog would open and wait for input.
    RegisterPropertyDialog(ldBodyLine, [](TldBase &) { return true; });
    Draw(ldBodyLine, dBody, {40, 60}, {75, 150});
    ASSERT_EQ(c->OList->Count(), 1);
    // A vertical line has equal left and right edges. It lands at the release's 75 and not at the
    // press's 40, and takes the full column height whatever the drag's height.
    EXPECT_EQ(test::Edges(c->rXOR), "75 4 75 200");
    RegisterPropertyDialog(ldHorzLine, [](TldBase &) { return true; });
    Draw(ldHorzLine, dBody, {30, 10}, {130, 170});
    ASSERT_EQ(c->OList->Count(), 2);
    // The drag sets only the two ends, 30 and 130. The height of 98 is neither the press's 10 nor
    // the release's 170; it is half of the 196 pixels between 4 and 200.
    EXPECT_EQ(test::Edges(c->rXOR), "30 98 130 98");

    page->ToolActions[ldFracture]->trigger();
    // The cursor is kept twice, as the surface's own value and as the Qt widget's shape, and the
    // two have to agree.
    EXPECT_EQ(c->Surface(liBody)->Cursor(), crCross);
    EXPECT_EQ(Surface(dBody)->cursor().shape(), Qt::CrossCursor);
    page->Select_Arrow_Action_->trigger();
    EXPECT_EQ(page->DrawMode(), dtSelect);
    EXPECT_EQ(c->Surface(liBody)->Cursor(), crDefault);

    // The pointer in display units, and the lock.
    QTest::mouseMove(Surface(dBody), {144, 48});
    // At 96 pixels per inch, 144 pixels are 1.50 inches and 48 pixels are 0.50.
    EXPECT_EQ(page->CoordPanel->text(), QStringLiteral("1.50, 0.50"));
    // Drawing the lines has already marked the page modified, so the flag is cleared to show that
    // the lock alone sets it.
    page->SetModified(false);
    QTest::mouseClick(page->LockBtn, Qt::LeftButton);
    EXPECT_TRUE(c->Locked);
    EXPECT_TRUE(page->Modified());
}

TEST_F(DrawingTools, DefaultNamesCountTheNewItem)
{
    Draw(ldCurve, dBody, {50, 50}, {50, 50});
    // The number is one more than the count of items of every kind, the new one included: the
    // first item gets 2. The cross plot below is the third item and so gets 4, although it is the
    // first of its kind.
    EXPECT_EQ(Last()->EntName, QStringLiteral("Curve2"));
    Draw(ldHeadRect, dHeader1, {10, 10}, {10, 10});
    Draw(ldCrossFill, dBody, {300, 50}, {300, 50});
    auto *cross = dynamic_cast<TldCrossFill *>(Last());
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->EntName, QStringLiteral("CrossPlot4"));
    // The two curves of a cross plot take their names from the item's own name, so they carry the
    // same number.
    EXPECT_EQ(cross->CurveNames(), (QStringList{QStringLiteral("CrossPlot4_1"), QStringLiteral("CrossPlot4_2")}));
}

TEST_F(DrawingTools, ARefusedItemLeavesListSelectionAndUndoAsTheyWere)
{
    Draw(ldCurve, dBody, {50, 50}, {50, 50});
    TldBase *curve = Last();
    ASSERT_EQ(c->Undo->Count(), 1);
    EXPECT_EQ(c->Undo->Items(0)->UndoAction, uAdd);
    const int rows = page->EntList->topLevelItemCount();
    // The accepted curve set the flag, so it is cleared here; otherwise the check below could not
    // tell whether the refused item had set it again.
    page->SetModified(false);
    Draw(ldTextCol, dBody, {300, 50}, {300, 50});
    // Two in total, one for the curve and one for the text column, which proves that the refusal
    // came from the dialog and not from a gesture that made nothing.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(c->OList->Count(), 1);
    EXPECT_EQ(page->EntList->topLevelItemCount(), rows);
    EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{curve});
    // A refused item must leave no add step behind, or the next undo would act on an item that is
    // no longer listed instead of on the curve.
    EXPECT_EQ(c->Undo->Count(), 1);
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(page->DrawMode(), dtSelect);
    // One undo takes the curve back: the add step was the newest.
    page->Edit_Undo_Action->trigger();
    EXPECT_EQ(c->OList->Count(), 0);
    EXPECT_EQ(c->Undo->Count(), 0);
}

TEST_F(DrawingTools, AKindThatCannotBeMadeRaisesAndAddsNothing)
{
    // An empty factory keeps the tool usable but makes its kind impossible to build.
    RegisterDesignKind(DesignTypeElement(ldFracture), {});
    Draw(ldFracture, dBody, {50, 50}, {50, 50});
    EXPECT_EQ(c->OList->Count(), 0);
    EXPECT_EQ(page->EntList->topLevelItemCount(), 0);
    // Through the mouse the error ends up in a message window. The direct call further down lets
    // the exception reach the caller, so both routes are covered.
    ASSERT_FALSE(messages->Windows.isEmpty());
    EXPECT_TRUE(messages->Windows.back().MemoText.contains(QStringLiteral("Undefined CreateNewEntity Error")));
    // The tool is chosen again so that the direct call has a kind to make. Even when it throws,
    // the page must fall back to the select tool.
    page->ToolActions[ldFracture]->trigger();
    EXPECT_THROW(page->CreateNewEntity(), Exception);
    EXPECT_EQ(page->DrawMode(), dtSelect);
}

TEST_F(DrawingTools, ADragEndsOnTheSnapLinesOfTheZoom)
{
    page->SnapEnabledAction->setChecked(true);
    struct Case {
        bool zoomed;
        // Edges go to the nearest grid line. At normal size the lines are 24 pixels apart, so 30
        // goes to 24 and 100 to 96. Zoomed they are 48 apart, so 30 goes up to 48 and 100 goes to
        // 96.
        const char *band;
    } cases[] = {{false, "24 4 96 200"}, {true, "48 4 96 200"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.band);
        page->ZoomBtn->setChecked(k.zoomed);
        // Setting a Qt button's checked state in code emits no clicked signal, so the handler is
        // called by hand after the state is set.
        page->ZoomBtnClick();
        Draw(ldCurve, dBody, {30, 50}, {100, 60});
        EXPECT_EQ(test::Edges(c->rXOR), k.band);
        EXPECT_EQ(Last()->InsideBounds().Left, c->rXOR.Left);
    }
}

TEST_F(DrawingTools, TheSnapSizeBoxShowsAndStoresTheGridInDisplayUnits)
{
    // Exact comparison works here because 0.25, 0.0625 and 5.0 have exact binary forms. The metric
    // value below has none and is compared with a tolerance.
    EXPECT_EQ(page->SnapSizeEd->value(), 0.25);
    EXPECT_EQ(page->SnapSizeEd->singleStep(), 0.0625);
    EXPECT_EQ(page->SnapSizeEd->maximum(), 5.0);
    page->UnitsMnuClick(false);
    // A quarter inch is 0.25 times 2.54, or 0.635 centimetres. Only the display changes with the
    // units.
    EXPECT_DOUBLE_EQ(page->SnapSizeEd->value(), 0.635);
    page->UnitsMnuClick(true);
    // The stored size is moved away from 250 first, and the units call reloads the box from it.
    // Without this the typed 0.25 would equal the old value and prove nothing.
    DNA->SnapGridSize = 125;
    page->UnitsMnuClick(true);
    page->SnapSizeEd->selectAll();
    QTest::keyClick(page->SnapSizeEd, Qt::Key_Delete);
    QTest::keyClicks(page->SnapSizeEd, QStringLiteral("0.25"));
    // No Enter key or change of focus comes first, so the box has to store its value while the
    // user types.
    EXPECT_EQ(DNA->SnapGridSize, 250);
}

TEST_F(DrawingTools, TheDotGridMarksTheActiveSurfaceAtTheZoomAndNothingWhenTooFine)
{
    page->Set_Designer(dHeader1);
    page->SnapGridVisibleAction->setChecked(true);
    // Each call grabs the surface afresh, so a check sees the current zoom and grid and not an
    // earlier picture.
    const auto red = [&](QPoint at) { return Surface(dHeader1)->grab().toImage().pixelColor(at) == QColor(Qt::red); };
    EXPECT_TRUE(red({24, 24}));
    EXPECT_TRUE(red({48, 72}));
    EXPECT_FALSE(red({25, 24}));
    test::SaveScreenshot(page.get(), QStringLiteral("designer-dot-grid-zoom-1"));
    page->ZoomBtn->setChecked(true);
    page->ZoomBtnClick();
    // Zooming doubles the spacing from 24 to 48 pixels, so the old first dot has to vanish and not
    // just gain a neighbour.
    EXPECT_FALSE(red({24, 24}));
    EXPECT_TRUE(red({48, 48}));
    // A rubber band being dragged with the rectangle tool.
    page->ToolActions[ldHeadRect]->trigger();
    // The button stays down until after the screenshot, so the picture shows the band in the
    // middle of a drag.
    QTest::mousePress(Surface(dHeader1), Qt::LeftButton, Qt::NoModifier, {100, 30});
    QTest::mouseMove(Surface(dHeader1), {300, 120});
    test::SaveScreenshot(page.get(), QStringLiteral("designer-rubber-band-zoom-2"));
    QTest::mouseRelease(Surface(dHeader1), Qt::LeftButton, Qt::NoModifier, {300, 120});
    page->ZoomBtn->setChecked(false);
    page->ZoomBtnClick();
    page->SnapSizeEd->setValue(0.01);
    EXPECT_EQ(DNA->SnapGridSize, 10);
    // A size of 0.01 inch is 0.96 pixel at normal zoom. Dots less than a pixel apart would fill
    // the surface, so none are drawn.
    EXPECT_FALSE(red({0, 0}) || red({1, 1}) || red({24, 24}));
}

TEST_F(DrawingTools, ArrowKeysNudgeByPixelOrGridStepTimesTheZoom)
{
    TldBase *box = Box(100, 50, 200, 100);
    struct Case {
        const char *what;
        TDesigner section;
        bool zoomed, locked;
        int key;
        Qt::KeyboardModifiers mods;
        QPoint moved;
    } cases[] = {
        {"ctrl right on a header", dHeader1, false, false, Qt::Key_Right, Qt::ControlModifier, {24, 0}},
        {"left at zoom 2", dHeader1, true, false, Qt::Key_Left, Qt::NoModifier, {-2, 0}},
        {"down on a header", dHeader1, false, false, Qt::Key_Down, Qt::NoModifier, {0, 1}},
        {"locked", dHeader1, false, true, Qt::Key_Right, Qt::NoModifier, {0, 0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        page->Set_Designer(k.section);
        page->ZoomBtn->setChecked(k.zoomed);
        page->ZoomBtnClick();
        c->Locked = k.locked;
        SelectInOrder({box});
        page->SetModified(false);
        // Taken after the zoom change, which itself shifts pixel positions, so the difference
        // holds only what the key did.
        const QPoint before(box->Left(), box->Top());
        QTest::keyClick(page.get(), Qt::Key(k.key), k.mods);
        EXPECT_EQ(QPoint(box->Left(), box->Top()) - before, k.moved);
        // A move from the keyboard is kept like a mouse move: closing asks first.
        EXPECT_EQ(page->Modified(), !k.moved.isNull());
    }
    // The last case leaves the design locked, which would block the moves that follow.
    c->Locked = false;
    page->ZoomBtn->setChecked(false);
    page->ZoomBtnClick();
    page->Set_Designer(dBody);
    Draw(ldCurve, dBody, {50, 50}, {50, 50});
    TldBase *curve = Last();
    const QPoint before(curve->Left(), curve->Top());
    for (int key : {Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(page.get(), Qt::Key(key));
    // A body column fills the height of its section, so up and down must leave it alone while
    // sideways moves still work.
    EXPECT_EQ(QPoint(curve->Left(), curve->Top()), before);
    QTest::keyClick(page.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(curve->Left(), before.x() + 24);
}

TEST_F(DrawingTools, ArrowKeysReachTheSelectionFromTheSectionTheUserClicked)
{
    // A narrow page, so the sections have room to scroll sideways.
    page->resize(520, 860);
    // Qt reports a focus widget only for the active window, so the page is activated and pending
    // events are handled before focus is checked.
    QApplication::setActiveWindow(page.get());
    QCoreApplication::processEvents();
    TldBase *box = Box(100, 50, 200, 100);
    TScrollTrack *header = page->Part[dHeader1].Scroll_Box;
    TScrollTrack *body = page->Part[dBody].Scroll_Box;
    // A click on the item gives its section's scroll box the focus, as in the
    // real window; the keys go where the focus is.
    QWidget *widget = Surface(dHeader1)->ItemWidget(box);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    ASSERT_TRUE(c->IsSelected(box));
    EXPECT_EQ(QApplication::focusWidget(), header);
    page->SetModified(false);
    const QPoint before(box->Left(), box->Top());
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(header, Qt::Key(key));
    EXPECT_EQ(QPoint(box->Left(), box->Top()) - before, QPoint(2, 1)) << "the item moved";
    // The scroll box holds the focus and also scrolls on arrow keys, so a nudge must use up the
    // key and leave the view at 0.
    EXPECT_EQ(header->HorizPos(), 0) << "and not the view";
    EXPECT_TRUE(page->Modified());
    c->Locked = true;
    QTest::keyClick(header, Qt::Key_Right);
    EXPECT_EQ(QPoint(box->Left(), box->Top()) - before, QPoint(2, 1)) << "a locked design stays";
    // With a selection in a locked design the key does nothing at all; it must not fall through to
    // scrolling.
    EXPECT_EQ(header->HorizPos(), 0);
    c->Locked = false;

    // Without a selection the keys scroll, every section together.
    c->DeselectAll();
    // Scrolling can only be seen if the section is wider than its view, which the narrow page
    // provides.
    ASSERT_GT(header->horizontalScrollBar()->maximum(), 0);
    QTest::keyClick(header, Qt::Key_Right);
    EXPECT_GT(header->HorizPos(), 0);
    EXPECT_EQ(body->HorizPos(), header->HorizPos()) << "the body in line with the header";
    EXPECT_EQ(page->HorzBar->value(), header->HorizPos());
}

TEST_F(DrawingTools, EditItemKeepsTheTwoNewestAndOpensTheThird)
{
    std::vector<TldBase *> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(Box(10 + 60 * i, 10, 50 + 60 * i, 40));
    SelectInOrder(boxes);
    page->SetModified(false);
    // Triggering a disabled QAction does nothing, so the actions are brought up to date with the
    // selection first.
    page->UpdateEditActions();
    page->Edit_Entity_Action_->trigger();
    EXPECT_EQ(c->SelectedItems(), (std::vector<TldBase *>{boxes[2], boxes[3]}));
    // Two items stay selected but only one dialog opens, for the one chosen earlier of the two.
    EXPECT_EQ(opened, std::vector<TldBase *>{boxes[2]});
    EXPECT_TRUE(page->Modified());
}

TEST_F(DrawingTools, AlignEdgesBoxesAndTextsAndTheAlignMenuState)
{
    TldBase *reference = Box(100, 100, 300, 200);
    TldBase *other = Box(10, 10, 50, 40);
    TldStaticText *text = TextAt({20, 300});
    SelectInOrder({reference, other, text});
    page->UpdateAlignState();
    EXPECT_TRUE(page->AlignActions[2]->isEnabled());
    page->AlignActions[2]->trigger();
    // The first item selected stays put and the others move to its right edge.
    EXPECT_EQ(other->BoundsRect().Right, reference->BoundsRect().Right);
    // Box sets only the pixel position, so the location in thousandths of an inch is computed
    // before it is read. A right edge of 3125 would give 3125 * 96 / 1000 = 300 pixels.
    reference->SetLocation();
    EXPECT_EQ(text->LocPt.x(), MulDiv(reference->Location.Right, 96, 1000));
    EXPECT_EQ(text->LocPt.y(), 300);
    EXPECT_TRUE(page->Modified());

    // The same text now comes first and so becomes the reference, and the last two edge actions go
    // off.
    SelectInOrder({text, reference});
    page->UpdateAlignState();
    EXPECT_TRUE(page->AlignActions[0]->isEnabled());
    EXPECT_TRUE(page->AlignActions[1]->isEnabled());
    EXPECT_FALSE(page->AlignActions[2]->isEnabled());
    EXPECT_FALSE(page->AlignActions[3]->isEnabled());
    c->DeselectAll();
    page->UpdateAlignState();
    for (int tag = 0; tag < 4; ++tag)
        EXPECT_FALSE(page->AlignActions[std::size_t(tag)]->isEnabled());
}

TEST_F(DrawingTools, SpacingAndSnapSideBySideMoveInOneUndoStep)
{
    TldBase *a = Box(0, 10, 30, 40);
    TldBase *b = Box(10, 60, 30, 90);
    TldBase *d = Box(100, 110, 130, 140);
    const auto lefts = [&] { return std::vector<int>{a->Left(), b->Left(), d->Left()}; };
    const std::vector<int> before = lefts();
    // The rightmost item is selected first on purpose: the outer items are found by position, not
    // by order of selection.
    SelectInOrder({d, a, b});
    page->SetModified(false);
    page->AlignActions[4]->trigger();
    // Left edges are spaced evenly, not the gaps. With lefts 100 pixels apart at the ends, the
    // middle item goes from 10 to 50, leaving gaps of 20 and 30.
    EXPECT_EQ(b->Left(), before[0] + (before[2] - before[0]) / 2);
    EXPECT_EQ(a->Left(), before[0]);
    EXPECT_EQ(d->Left(), before[2]);
    EXPECT_TRUE(page->Modified());
    page->Edit_Undo_Action->trigger();
    EXPECT_EQ(lefts(), before);

    SelectInOrder({a, b, d});
    page->AlignActions[6]->trigger();
    // Neighbouring bounds overlap by twice the grab size instead of just meeting. The last item is
    // measured from the middle one's new place, so the moves build on each other.
    EXPECT_EQ(b->Left(), a->BoundsRect().Right - 2 * GrabSize().fGSize);
    EXPECT_EQ(d->Left(), b->BoundsRect().Right - 2 * GrabSize().fGSize);

    page->UpdateEditActions();
    EXPECT_TRUE(page->AlignActions[5]->isEnabled());
    EXPECT_TRUE(page->AlignActions[7]->isEnabled());
    // Each pass breaks one condition: first a zoomed header, then the body at normal zoom. Either
    // one is enough to switch both actions off.
    for (bool zoomed : {true, false}) {
        page->ZoomBtn->setChecked(zoomed);
        page->ZoomBtnClick();
        page->Set_Designer(zoomed ? dHeader1 : dBody);
        page->UpdateEditActions();
        EXPECT_FALSE(page->AlignActions[5]->isEnabled()) << zoomed;
        EXPECT_FALSE(page->AlignActions[7]->isEnabled()) << zoomed;
    }
}

TEST_F(DrawingTools, ChangeSelectedFontsWithOneItemChangesOnlyIt)
{
    auto fonts = std::make_shared<test::TAnsweringFontDialog>();
    fonts->Answer = QFont(QStringLiteral("Liberation Serif"));
    fonts->Answer.setPointSize(20);
    test::ScopedRunner<IFontDialogRunner> runner(SetFontDialogRunner, fonts);
    TldStaticText *one = TextAt({20, 20});
    TldStaticText *two = TextAt({20, 80});
    const QString otherFont = two->Font.Name;
    SelectInOrder({one});
    // This is set up before the trigger, because the trigger does not return until the modal
    // dialog closes. A failed assertion in here leaves only the lambda, not the test.
    test::DriveNextModal([](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        test::ClickControl(dialog, "FontBtn");
        test::ClickControl(dialog, "OKBtn");
    });
    page->SetModified(false);
    // The idle update may not have seen the selection yet.
    page->UpdateEditActions();
    page->Edit_Change_Fonts_->trigger();
    EXPECT_EQ(one->Font.Name, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(two->Font.Name, otherFont);
    EXPECT_TRUE(page->Modified());
}

TEST_F(DrawingTools, ThePopupMenuListsTheItemsUnderThePointer)
{
    TldBase *a = Box(100, 20, 300, 120);
    TldBase *b = Box(150, 40, 350, 140);
    a->EntName = QStringLiteral("First");
    b->EntName = QStringLiteral("Second");
    // The menu is built from this stored point. The boxes overlap from 150 to 300 across and 40 to
    // 120 down, so 200, 60 lies in both.
    c->XY = QPoint(200, 60);
    page->BuildSelectAndEdit();
    const QList<QAction *> entries = page->SelectAndEditMenu->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("First")));
    opened.clear();
    entries[1]->trigger();
    EXPECT_EQ(opened, std::vector<TldBase *>{b});
    c->XY = QPoint(-100, -100);
    page->BuildSelectAndEdit();
    // Building again replaces the old entries, and with nothing under the point the submenu is
    // also disabled.
    EXPECT_TRUE(page->SelectAndEditMenu->actions().isEmpty());
    EXPECT_FALSE(page->SelectAndEditMenu->isEnabled());

    c->XY = QPoint(200, 60);
    page->ldPopupMenu->popup(page->mapToGlobal(QPoint(400, 300)));
    // popup returns at once, unlike exec, so the wait gives the menu time to be shown before its
    // picture is taken.
    QTest::qWait(50);
    page->SelectAndEditMenu->popup(page->ldPopupMenu->geometry().topRight());
    QTest::qWait(50);
    test::SaveScreenshot(page->ldPopupMenu, QStringLiteral("designer-popup-menu"));
    test::SaveScreenshot(page->SelectAndEditMenu, QStringLiteral("designer-popup-select-and-edit"));
    page->SelectAndEditMenu->close();
    page->ldPopupMenu->close();
}

TEST_F(DrawingTools, TheToolBarsHoldTheToolsInOrderWithSelectDown)
{
    const auto captions = [](QToolBar *bar) {
        QStringList texts;
        for (QToolButton *b : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (b->objectName() != QLatin1String("qt_toolbar_ext_button"))
                texts << b->text();
        return texts;
    };
    const QStringList header = captions(page->Header_Tool_Bar);
    ASSERT_EQ(header.size(), 17);
    EXPECT_EQ(header.mid(0, 4), (QStringList{QStringLiteral("Select"), QStringLiteral("---------------"),
                                            QStringLiteral("Static Text"), QStringLiteral("Static Note")}));
    EXPECT_EQ(header.last(), QStringLiteral("Rectangle"));
    const QStringList body = captions(page->Body_Tool_Bar);
    ASSERT_EQ(body.size(), 28);
    EXPECT_EQ(body[2], QStringLiteral("Scale Bar"));
    EXPECT_EQ(body.last(), QStringLiteral("Column Outline"));
    EXPECT_TRUE(page->HeaderSelectionBtn->isChecked());
    EXPECT_TRUE(page->BodySelectionBtn->isChecked());
    page->Set_Designer(dBody);
    QToolButton *curve = page->Body_Tool_Bar->findChild<QToolButton *>(QStringLiteral("Body_Tool_Bar_Body_Curve_Action"));
    ASSERT_NE(curve, nullptr);
    QTest::mouseClick(curve, Qt::LeftButton);
    EXPECT_EQ(page->DrawMode(), ldCurve);
    EXPECT_EQ(c->DesignState, ldCurve);
    EXPECT_FALSE(page->BodySelectionBtn->isChecked());
    test::SaveScreenshot(page.get(), QStringLiteral("designer-body-tool-bar"));
    // A tool chosen by its action shows on its bar as well.
    page->ToolActions[ldFracture]->trigger();
    EXPECT_TRUE(page->ToolButtons[ldFracture]->isChecked());
    EXPECT_FALSE(curve->isChecked());
    // Turning to another tool page drops the chosen tool, so a body tool can't stay active behind
    // the header's bar.
    page->ToolPages->setCurrentIndex(0);
    EXPECT_EQ(page->DrawMode(), dtSelect);
    EXPECT_TRUE(page->BodySelectionBtn->isChecked());
}

} // namespace
} // namespace wm
