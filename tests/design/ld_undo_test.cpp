/*
 * Drives undo and redo through a real controller, for moves, deletions, property changes and
 * reordering. A test places boxes on a section and changes them by mouse events or controller
 * calls, which put steps on the Undo stack. PopUndo reverts the newest step and moves it to Redo,
 * and PopRedo takes it back. The outcome is read from the item list, the list view rows, the
 * section's controls and the items' locations. The fixture fixes units, pixels per inch and clock
 * first, because the expected numbers depend on them.
 */
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_header_shapes.h"
#include "design/ld_host.h"
#include "design/ld_simple_columns.h"
#include "design/ld_undo.h"
#include "foundation/dna.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wm;

namespace {

// A test kind: a box with a name and one setting, written to and read from its
// element like every kind.
class TUndoBox : public TldBase {
public:
    TUndoBox(TldBaseList *list, TldController *controller, TLocId section) : TldBase(list, controller, section)
    {
        // The kind follows from the section. Dialogs are registered by kind, so one for ldHeadRect
        // serves the boxes outside the body.
        ldID = section == liBody ? ldFillCol : ldHeadRect;
    }
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *controller, TLocId section) const override
    {
        // Neither name nor setting is copied from this object. A new box starts blank and gets
        // them when its element is read.
        return std::make_unique<TUndoBox>(list, controller, section);
    }
    QString ElementName() const override { return QStringLiteral("UNDOBOX"); }
    void Draw(TCanvas &, const TRect &) override {}
    bool SaveToXML(TXmlNode Node) override
    {
        // The child names written here must match those LoadFromXML looks for, or a restored box
        // would lose its name or setting.
        return SaveItemElement(Node, [this](TXmlNode n) {
            XmlAddText(n, "NAME", EntName);
            XmlAddText(n, "SETTING", QString::number(Setting));
        });
    }
    bool LoadFromXML(const TXmlNode &Node) override
    {
        bool located = false;
        for (const TXmlNode &c : Node.children()) {
            // A location child is consumed here and doesn't reach the name tests below.
            if (c.type() != pugi::node_element || ReadLocationChild(c, located))
                continue;
            if (XmlNameIs(c, "NAME"))
                EntName = XmlText(c);
            else if (XmlNameIs(c, "SETTING"))
                Setting = XmlText(c).toInt();
        }
        // Without a location the load counts as failed, even if name and setting were read.
        return located;
    }
    int Setting = 0;
};

// Settings, 96 pixels per inch, a fake clock (so that presses are never double
// clicks) and a designer's controller.
class UndoTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so settings and clock exist before
    // the controller and outlast it.
    test::ScopedSettings settings;
    test::FakeClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 0))};
    std::unique_ptr<TldController> c = TldController::Create();

    void SetUp() override
    {
        DNA->Inches = true;
        TScreenMetrics metrics;
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
    }
    void TearDown() override
    {
        // The controller goes first, while the screen metrics are still set. Dialog registrations
        // are not part of it and must be cleared separately, or a later test would find them.
        c.reset();
        SetScreenMetrics(nullptr);
        ClearPropertyDialogs();
    }

    // Makes the section current, sizes the box from its location in mils and gives it a place in
    // the list and a row. This records no undo step. The list owns the box, so the returned
    // pointer is good only until the box is deleted.
    TUndoBox *Place(TLocId section, const TRect &location, const QString &name)
    {
        c->SetCurrentSurface(c->Surface(section));
        auto item = std::make_unique<TUndoBox>(c->OList.get(), c.get(), section);
        TUndoBox *box = item.get();
        box->EntName = name;
        box->Location = location;
        box->ResetBounds(box->InchsToPixels(location));
        c->OList->Add(std::move(item));
        box->AddToEntList();
        return box;
    }

    // A drag of the item's middle by dx pixels.
    void DragRight(TldBase *item, int dx)
    {
        clock.AdvanceMs(5000);
        // Move and release are sent for the same point, so the release adds no distance and the
        // drag is dx pixels in total.
        const int x = item->Width() / 2, y = item->Height() / 2;
        item->MouseDown(mbLeft, 0, x, y);
        item->MouseMove(0, x + dx, y);
        item->MouseUp(mbLeft, 0, x + dx, y);
    }

    QStringList Names() const
    {
        QStringList names;
        for (TldBase *item : *c->OList)
            names << item->EntName;
        return names;
    }
    TldBase *Named(const QString &name) const
    {
        // Returns the first match, and callers use the result without a null check, so names
        // within a test must be unique and present.
        for (TldBase *item : *c->OList)
            if (item->EntName == name)
                return item;
        return nullptr;
    }
    QStringList RowCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < c->ListView->Count(); ++i)
            captions << c->ListView->Row(i).Caption;
        return captions;
    }
};

// ---- Moves ----------------------------------------------------------------------------------------

TEST_F(UndoTest, ElevenMovesKeepTenStepsAndRedoMovesAgain)
{
    TUndoBox *box = Place(liHeader1, {0, 0, 1000, 500}, QStringLiteral("A"));
    for (int i = 0; i < 11; ++i)
        DragRight(box, 96); // one inch each
    // Eleven drags of 96 pixels at 96 pixels per inch make 11 inches, or 11000 mils. The stack
    // stops at ten steps.
    ASSERT_EQ(box->Location.Left, 11000);
    ASSERT_EQ(c->Undo->Count(), 10);

    for (int i = 0; i < 11; ++i)
        c->PopUndo();
    // The first move's step was dropped; the eleventh undo finds nothing.
    EXPECT_EQ(box->Location.Left, 1000);
    EXPECT_EQ(box->Location.Right, 2000);
    EXPECT_EQ(c->Undo->Count(), 0);
    EXPECT_EQ(c->Redo->Count(), 10);
    EXPECT_EQ(c->ListView->Row(0).SubItems.value(2), QStringLiteral("1.00")); // the row follows

    c->PopRedo();
    EXPECT_EQ(box->Location.Left, 2000);
    EXPECT_EQ(c->Undo->Count(), 1);
    EXPECT_EQ(c->Redo->Count(), 9);

    // A new change after an undo leaves the redo steps where they are.
    DragRight(box, 48);
    // 48 pixels are 500 mils, so 2000 becomes 2500.
    EXPECT_EQ(box->Location.Left, 2500);
    EXPECT_EQ(c->Undo->Count(), 2);
    EXPECT_EQ(c->Redo->Count(), 9);
    c->PopRedo();
    // Redo restores the place stored in the step, not a distance: adding one inch to 2500 would
    // have given 3500.
    EXPECT_EQ(box->Location.Left, 3000);
}

TEST_F(UndoTest, UndoPlacesTheItemByItsLocationAfterScrolling)
{
    TUndoBox *box = Place(liBody, {1000, 0, 2000, 2000}, QStringLiteral("A"));
    DragRight(box, 96);
    ASSERT_EQ(box->Location.Left, 2000);

    // Scrolls after the move was recorded, so a step that put back old window pixels would land
    // the box in the wrong place.
    c->Body->SetScrollPosition(QPoint(48, 192));
    c->PopUndo();
    EXPECT_EQ(box->Location.Left, 1000);
    EXPECT_EQ(box->Location.Top, 0);
    const TRect screen = box->GetScreenBounds();
    // 1000 mils are 96 pixels. The scroll offsets of 48 and 192 must not show up in these bounds.
    EXPECT_EQ(screen.Left, 96);
    EXPECT_EQ(screen.Top, 0);
    box->SetLocation(); // a refresh keeps it where it is
    EXPECT_EQ(box->Location.Left, 1000);
    EXPECT_EQ(box->Location.Top, 0);

    c->PopRedo();
    EXPECT_EQ(box->Location.Left, 2000);
    EXPECT_EQ(box->GetScreenBounds().Left, 192);
}

// ---- Deletions ------------------------------------------------------------------------------------

TEST_F(UndoTest, UndoOfADeletionBringsTheItemsBackAtTheEndAndOnTop)
{
    TUndoBox *a = Place(liHeader1, {0, 0, 1000, 500}, QStringLiteral("A"));
    TUndoBox *b = Place(liHeader1, {1000, 0, 2000, 500}, QStringLiteral("B"));
    TUndoBox *d = Place(liHeader1, {2000, 0, 3000, 500}, QStringLiteral("D"));
    TUndoBox *e = Place(liHeader1, {3000, 0, 4000, 500}, QStringLiteral("E"));
    b->Setting = 7;
    // Serials are read now because b and d are gone after the deletion and their pointers may no
    // longer be used.
    const TItemSerial oldB = b->Serial(), oldD = d->Serial();

    // This rectangle selects all four boxes. Taking A and E out leaves B and D, which stand in the
    // middle of the list, so their return at the end is visible.
    c->Select(c->Header1, {-1, 0, 0, 0});
    c->RemoveSelected(a);
    c->RemoveSelected(e);
    c->DeleteSelected();
    ASSERT_EQ(Names(), (QStringList{"A", "E"}));

    c->SetCurrentSurface(c->Footer1); // undo goes back to the items' section
    c->PopUndo();
    EXPECT_EQ(Names(), (QStringList{"A", "E", "B", "D"}));
    EXPECT_EQ(RowCaptions(), (QStringList{"A", "E", "B", "D"}));
    EXPECT_EQ(c->CurrentSurface(), c->Header1);
    // Looked up by name, since undo creates new objects.
    TldBase *newB = Named(QStringLiteral("B"));
    TldBase *newD = Named(QStringLiteral("D"));
    EXPECT_NE(newB->Serial(), oldB); // new items
    EXPECT_NE(newD->Serial(), oldD);
    // The setting survives because it travels through the box's saved element.
    EXPECT_EQ(static_cast<TUndoBox *>(newB)->Setting, 7);
    EXPECT_EQ(newB->Location.Left, 1000);
    EXPECT_EQ(newB->GetScreenBounds().Left, 96);
    EXPECT_EQ(newB->LocID, liHeader1);
    // A and E are still the same objects, with the restored boxes above them in their former
    // relative order.
    EXPECT_EQ(c->Header1->Controls(), (std::vector<TldBase *>{a, e, newB, newD}));
    EXPECT_EQ(c->SelectedCount(), 0);

    // Redo deletes them again; undo once more brings them back once more.
    c->PopRedo();
    EXPECT_EQ(Names(), (QStringList{"A", "E"}));
    EXPECT_EQ(c->ListView->Count(), 2);
    c->PopUndo();
    EXPECT_EQ(Names(), (QStringList{"A", "E", "B", "D"}));
    // Counts the section's components after a second restore, so copies left behind by the first
    // would be noticed.
    EXPECT_EQ(c->Header1->Components().size(), 4u);
}

TEST_F(UndoTest, AChangeOfAnItemThatWasDeletedAndRestoredCannotBeUndone)
{
    TUndoBox *a = Place(liHeader1, {0, 0, 1000, 500}, QStringLiteral("Old"));
    // Plays the part of the user: it edits both fields, and returning true accepts the change,
    // which makes ModifyProperties record a step.
    RegisterPropertyDialog(ldHeadRect, [](TldBase &item) {
        item.EntName = QStringLiteral("New");
        static_cast<TUndoBox &>(item).Setting = 3;
        return true;
    });

    // While the item lives, the change comes and goes.
    ASSERT_TRUE(c->ModifyProperties(a));
    c->PopUndo();
    EXPECT_EQ(a->EntName, QStringLiteral("Old"));
    EXPECT_EQ(a->Setting, 0);
    EXPECT_EQ(c->ListView->Row(0).Caption, QStringLiteral("Old"));
    c->PopRedo();
    EXPECT_EQ(a->EntName, QStringLiteral("New"));
    EXPECT_EQ(a->Setting, 3);

    // Changed, deleted, the deletion undone: the restored item is another item.
    c->Undo->ClearAll();
    c->Redo->ClearAll();
    a->EntName = QStringLiteral("Old");
    a->Setting = 0;
    ASSERT_TRUE(c->ModifyProperties(a));
    c->Select(c->Header1, {-1, 0, 0, 0});
    c->DeleteSelected();
    // A new item may well be given the freed item's address.
    Place(liHeader1, {5000, 0, 6000, 500}, QStringLiteral("Other"));
    // The newest step is the deletion. The box returns behind "Other" and still bears the name the
    // dialog gave it.
    c->PopUndo();
    ASSERT_EQ(Names(), (QStringList{"Other", "New"}));

    // This step belongs to the deleted object. It must touch neither the restored box nor "Other",
    // even if that one now sits at the old address.
    c->PopUndo();
    EXPECT_EQ(Names(), (QStringList{"Other", "New"}));
    EXPECT_EQ(static_cast<TUndoBox *>(Named(QStringLiteral("New")))->Setting, 3);
    EXPECT_EQ(Named(QStringLiteral("Other"))->Location.Left, 5000);
    ASSERT_EQ(c->Redo->Count(), 2);
    // Index 0 is the step moved last: the deletion went over first, then the change.
    EXPECT_EQ(c->Redo->Items(0)->UndoAction, uModify); // moved over, empty
    EXPECT_EQ(c->Redo->Items(0)->Count(), 0);
    EXPECT_EQ(c->Undo->Count(), 0);
}

// ---- Reordering -----------------------------------------------------------------------------------

TEST_F(UndoTest, UndoOfAReorderingRestoresTheFormerListOrder)
{
    // Selected items move as a group in the order they were selected. Sending D and then B to the
    // back gives D, B, A, C, not B, D, A, C.
    struct Case {
        const char *label;
        bool toFront;
        QStringList select;
        QStringList after;
    } cases[] = {
        {"bring one to front", true, {"B"}, {"A", "C", "D", "B"}},
        {"bring two to front", true, {"A", "C"}, {"B", "D", "A", "C"}},
        {"send two to back", false, {"C", "D"}, {"C", "D", "A", "B"}},
        {"send two to back, reversed", false, {"D", "B"}, {"D", "B", "A", "C"}},
    };
    const QStringList before{"A", "B", "C", "D"};
    for (const Case &k : cases) {
        // A fresh controller for each case, so boxes and steps of the previous one don't mix in.
        c = TldController::Create();
        for (int i = 0; i < before.size(); ++i)
            Place(liFooter1, {1000 * i, 0, 1000 * i + 500, 500}, before[i]);
        c->SetCurrentSurface(c->Footer1);
        // Added one by one because the selection order decides the result.
        for (const QString &name : k.select)
            c->AddSelected(Named(name));
        if (k.toFront)
            c->BringToFront(c->Footer1);
        else
            c->SendToBack(c->Footer1);
        ASSERT_EQ(Names(), k.after) << k.label;

        c->PopUndo();
        EXPECT_EQ(Names(), before) << k.label;
        EXPECT_EQ(c->Footer1->Components().size(), 4u) << k.label; // the same items
        c->PopRedo();
        EXPECT_EQ(Names(), k.after) << k.label;
        // The second undo shows that a step still holds the former order after a full round
        // through both stacks.
        c->PopUndo();
        EXPECT_EQ(Names(), before) << k.label;
    }
}

TEST_F(UndoTest, UndoOfBringToFrontTakesTheItemBackDown)
{
    // Both boxes cover the same rectangle, so only the order of the controls tells which is on
    // top. The last one is the topmost.
    TUndoBox *a = Place(liHeader2, {0, 0, 1000, 500}, QStringLiteral("A"));
    TUndoBox *b = Place(liHeader2, {0, 0, 1000, 500}, QStringLiteral("B"));
    c->SetCurrentSurface(c->Header2);
    c->AddSelected(a);
    c->BringToFront(c->Header2);
    ASSERT_EQ(c->Header2->Controls(), (std::vector<TldBase *>{b, a}));
    c->PopUndo();
    EXPECT_EQ(c->Header2->Controls(), (std::vector<TldBase *>{a, b}));
    c->PopRedo();
    EXPECT_EQ(c->Header2->Controls(), (std::vector<TldBase *>{b, a}));
}

TEST_F(UndoTest, EmptyStacksAndEmptyControllersDoNothing)
{
    c->PopUndo();
    c->PopRedo();
    EXPECT_EQ(c->Undo->Count(), 0);
    EXPECT_EQ(c->Redo->Count(), 0);

    // The loader's controller has no list: a step has nothing to act on.
    std::unique_ptr<TldController> empty = TldController::CreateEmpty();
    // Belongs to no list or controller and serves just as the source for the undo items.
    TUndoBox loose(nullptr, nullptr, liBody);
    for (TUndoAction action : {uDelete, uModify, uAdd, uIndex}) {
        auto step = std::make_unique<TUndo>(action);
        step->Add(std::make_unique<TUndoItem>(loose));
        empty->PushUndo(std::move(step));
        empty->PopUndo();
        // The step changes stacks even though nothing could be done, but its items are dropped on
        // the way.
        ASSERT_EQ(empty->Redo->Count(), 1);
        EXPECT_EQ(empty->Redo->Items(0)->Count(), 0);
        // Emptied for the next action, so the count of one holds in each round.
        empty->Redo->ClearAll();
    }
}

} // namespace
