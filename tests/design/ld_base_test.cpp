/*
 * Exercises design items, their controller, lists, surfaces and undo stack through a small item
 * kind whose saving can be made to fail. The fixture fixes the resolution at 96 pixels per inch
 * and the grid at 125 thousandths of an inch, so expected rectangles can be worked out by hand:
 * 1250 becomes 1250 * 96 / 1000 = 120 pixels. Items are placed on a section's surface, then driven
 * with mouse events in their own coordinates. The checks read the results back from locations,
 * screen bounds, outlines, undo steps and a host that records its calls.
 */
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_header_shapes.h"
#include "design/ld_host.h"
#include "design/ld_undo.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wm;

namespace {

// A test kind: a filled box with a name, a group and one number. It can act as a
// text item (anchor point and snapping step of texts) and fail while saving.
class TBox : public TldBase {
public:
    // Passing list and controller as null builds a loose item, which several tests use to work
    // without a surface.
    TBox(TldBaseList *list, TldController *controller, TLocId section, DesignType kind = ldHeadRect)
        : TldBase(list, controller, section)
    {
        // ldID comes from the base class, so it can't go in the initializer list and is set once
        // the base is built.
        ldID = kind;
    }
    // Carries over the kind and Text, which the field writer in SaveToXML leaves out. EntName,
    // Group and Setting stay at their defaults here, so a full copy has to fill them afterwards,
    // as Assign does in the tests below.
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *controller, TLocId section) const override
    {
        auto copy = std::make_unique<TBox>(list, controller, section, ldID);
        copy->Text = Text;
        return copy;
    }
    QString ElementName() const override { return QStringLiteral("TESTITEM"); }
    void Draw(TCanvas &canvas, const TRect &R) override
    {
        canvas.Brush.Color = ToQColor(Background);
        canvas.FillRect(R);
    }
    bool SaveToXML(TXmlNode Node) override
    {
        // The helper runs the callback to write the item's own fields. An exception thrown inside
        // passes back through the helper, which is how the saving test sees the element name added
        // to the message.
        return SaveItemElement(Node, [this](TXmlNode n) {
            XmlAddText(n, "NAME", EntName);
            XmlAddText(n, "GROUP", Group);
            XmlAddText(n, "SETTING", QString::number(Setting));
            // Thrown after the fields are written, so the failure happens in the middle of saving
            // an element.
            if (FailSave)
                throw Exception(QStringLiteral("disk full"));
        });
    }
    // Fields without a matching child keep their old values, and a SETTING that is not a number
    // becomes 0. The result tells only whether a location was found: an element with just a name
    // still sets EntName but returns false.
    bool LoadFromXML(const TXmlNode &Node) override
    {
        bool located = false;
        for (const TXmlNode &c : Node.children()) {
            // A location child is consumed by ReadLocationChild, which also sets located, so it
            // must not go on to the name tests below.
            if (c.type() != pugi::node_element || ReadLocationChild(c, located))
                continue;
            if (XmlNameIs(c, "NAME"))
                EntName = XmlText(c);
            else if (XmlNameIs(c, "GROUP"))
                Group = XmlText(c);
            else if (XmlNameIs(c, "SETTING"))
                Setting = XmlText(c).toInt();
        }
        return located;
    }
    bool IsTextItem() const override { return Text; }
    // Counts calls instead of measuring, so Location stays as the drag left it and a test can
    // check that the text path was taken.
    void UpdateLocation() override { ++LocationUpdates; }
    QPoint GetLocalPoint() const override { return LocPt; }
    void SetLocalPoint(const QPoint &P) override { LocPt = P; }

    int Setting = 0;
    bool FailSave = false;
    bool Text = false;
    int LocationUpdates = 0;
    QPoint LocPt;
};

// Serializes the item below a fresh root element. Comparing the resulting bytes compares whatever
// the item saves, including the location, without listing the fields.
QByteArray ElementOf(TldBase &item)
{
    TXmlDocument doc;
    item.SaveToXML(doc.append_child("root"));
    return XmlWriteReadable(doc);
}

// Stands in for the designer window. Snap is the switch the tests use to turn grid snapping on,
// and the lists keep the reported points in call order, so both the number of events and their
// coordinates can be checked.
class TRecordingHost : public IDesignerHost {
public:
    bool Snap = false;
    int MouseDone = 0;
    QList<QPoint> Status, Downs, Moves, Ups;
    bool SnapToGridDown() const override { return Snap; }
    void OnMouseDone(bool) override { ++MouseDone; }
    void OnStatusUpdate(const QPoint &xy) override { Status << xy; }
    void SurfaceMouseDown(TSectionSurface &, TMouseButton, TShiftState, const QPoint &p) override { Downs << p; }
    void SurfaceMouseMove(TSectionSurface &, TShiftState, const QPoint &p) override { Moves << p; }
    void SurfaceMouseUp(TSectionSurface &, TMouseButton, TShiftState, const QPoint &p) override { Ups << p; }
};

bool SameRect(const TRect &a, const TRect &b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Gives failure messages readable numbers, since the predicate check alone would not show the
// coordinates by name.
std::string Str(const TRect &r)
{
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", "
           + std::to_string(r.Bottom) + ")";
}

// The parentheses around TRect{...} keep its commas from being read as macro argument separators.
// The actual expression is evaluated a second time when the check fails, so it should have no side
// effects.
#define EXPECT_RECT(actual, l, t, r, b) EXPECT_PRED2(SameRect, actual, (TRect{l, t, r, b})) << Str(actual)

// Settings, 96 pixels per inch, a fake clock and a designer's controller with a
// recording host.
class DesignItemTest : public ::testing::Test {
protected:
    test::ScopedSettings settings;
    test::FakeClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 0))};
    std::unique_ptr<TldController> c = TldController::Create();
    TRecordingHost host;

    void SetUp() override
    {
        DNA->SnapGridSize = 125; // 12 pixels at 96 pixels per inch
        DNA->Inches = true;
        TScreenMetrics metrics;
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        // The controller gets a plain pointer to a fixture member. TearDown destroys the
        // controller first, while the host still exists.
        c->SetHost(&host);
    }
    void TearDown() override
    {
        c.reset();
        SetScreenMetrics(nullptr);
        // Dialog callbacks in the tests capture local counters by reference. Clearing the registry
        // keeps a callback from being called in a later test, after its counter is gone.
        ClearPropertyDialogs();
    }

    // Puts an item on a section the way a finished insert would look: on the surface, in the list
    // and with a row in the list view. The list takes ownership, so the returned pointer is valid
    // only until the item is deleted through the list or the controller goes away.
    TBox *Place(TLocId section, const TRect &location, const QString &name = QString())
    {
        c->SetCurrentSurface(c->Surface(section));
        auto item = std::make_unique<TBox>(c->OList.get(), c.get(), section);
        // Taken before the move below, which leaves the unique_ptr empty.
        TBox *box = item.get();
        box->EntName = name;
        box->Location = location;
        box->ResetBounds(box->InchsToPixels(location));
        c->OList->Add(std::move(item));
        box->AddToEntList();
        return box;
    }

    // A press far enough from the last one not to be a double click.
    void Down(TldBase *item, int x, int y, TShiftState shift = 0, TMouseButton button = mbLeft)
    {
        // The clock is fake, so time passes only through calls like this one. Tests about double
        // presses must call MouseDown directly to control the gap themselves.
        clock.AdvanceMs(5000);
        item->MouseDown(button, shift, x, y);
    }
    void Click(TldBase *item, int x, int y, TShiftState shift = 0)
    {
        Down(item, x, y, shift);
        item->MouseUp(mbLeft, shift, x, y);
    }
    // Both points are in the item's own coordinates. For a 96 by 48 pixel item the local bounds
    // are (5, 5, 101, 53), so (53, 29) is the middle and starts a move, while (5, 5) is a corner
    // and starts a resize.
    void Drag(TldBase *item, QPoint from, QPoint to)
    {
        Down(item, from.x(), from.y());
        item->MouseMove(0, to.x(), to.y());
        item->MouseUp(mbLeft, 0, to.x(), to.y());
    }
};

// ---- Snapping ---------------------------------------------------------------------------------

TEST(SnapItTest, RoundsToTheGridWithHalvesToEven)
{
    // The pixel step is grid * ppi * zoom / 1000, here 125 * 96 / 1000 = 12. So 7 / 12 = 0.58
    // rounds to 1 step, or 12 pixels, and 5 / 12 = 0.42 rounds to 0. With a grid of 100, 20 / 9.6
    // rounds to 2 steps, and 19.2 becomes 19. A zero in grid, zoom or ppi would give a step of 0,
    // so the value must come back unchanged rather than be divided by it.
    struct Case {
        int c, ppi, zoom, grid, expected;
    } cases[] = {
        {0, 96, 1, 125, 0},    {5, 96, 1, 125, 0},     {7, 96, 1, 125, 12},  {18, 96, 1, 125, 24}, // 1.5 -> 2
        {30, 96, 1, 125, 24},  // 2.5 -> 2
        {-7, 96, 1, 125, -12}, {13, 96, 2, 125, 24},   // zoom 2: 24-pixel steps
        {20, 96, 1, 100, 19},  // 9.6-pixel steps: the product is rounded too
        {37, 96, 1, 0, 37},    {37, 96, 0, 125, 37},   {37, 0, 1, 125, 37}, // no grid: unchanged
    };
    for (const Case &k : cases)
        EXPECT_EQ(SnapIt(k.c, k.ppi, k.zoom, k.grid), k.expected)
            << k.c << " ppi " << k.ppi << " zoom " << k.zoom << " grid " << k.grid;
}

// ---- Geometry -------------------------------------------------------------------------------

TEST_F(DesignItemTest, ControlBoundsFollowLocationZoomAndScroll)
{
    // The control is 5 pixels larger than the item on each side, which leaves room for the
    // handles. The item covers (120, 120, 216, 168), so the control covers (115, 115, 221, 173)
    // and the item starts at (5, 5) inside it.
    TBox *box = Place(liHeader1, {1250, 1250, 2250, 1750});
    EXPECT_RECT(box->BoundsRect(), 115, 115, 221, 173);
    EXPECT_RECT(box->GetLocalBounds(), 5, 5, 101, 53);
    EXPECT_RECT(box->GetScreenBounds(), 120, 120, 216, 168);

    // Scrolling moves the control in its scroll box; surface coordinates stay.
    c->Header1->SetScrollPosition(QPoint(0, 24));
    EXPECT_RECT(box->BoundsRect(), 115, 91, 221, 149);
    EXPECT_RECT(box->GetScreenBounds(), 120, 120, 216, 168);
    // GetXOR gives the rectangle as scrolled, 120 - 24 = 96 at the top. UnScrolledInsideBounds
    // adds iVertPos back, which is why that field is set to the same 24 first.
    EXPECT_RECT(box->GetXOR(), 120, 96, 216, 144);
    c->Header1->iVertPos = 24;
    EXPECT_RECT(box->UnScrolledInsideBounds(), 120, 120, 216, 144 + 24);
    // Works the location out again from the control's bounds. If the scroll offset were not taken
    // back out, the top would come out as 1000 instead of 1250, and saving a scrolled design would
    // shift its items.
    box->SetLocation();
    EXPECT_RECT(box->Location, 1250, 1250, 2250, 1750);

    // Zoom scales pixels but must not touch the stored location: 1250 shows at 240 pixels, and
    // reading it back divides by the zoom again.
    c->SetZoom(2);
    EXPECT_RECT(box->GetScreenBounds(), 240, 240, 432, 336);
    box->SetLocation();
    EXPECT_RECT(box->Location, 1250, 1250, 2250, 1750);

    // An outline drawn upwards is placed with top and bottom exchanged; left and
    // right keep their order.
    c->SetZoom(1);
    box->ResetBounds({50, 80, 20, 40});
    EXPECT_RECT(box->GetScreenBounds(), 50, 40, 20, 80);
}

TEST_F(DesignItemTest, ItemWithoutSurfaceKeepsItsLocation)
{
    TBox loose(nullptr, nullptr, liBody);
    EXPECT_EQ(loose.Controller, nullptr);
    EXPECT_EQ(loose.Surface, nullptr);
    EXPECT_TRUE(loose.WR8);
    loose.Location = {1001, 2003, 3005, 4007}; // not whole pixels
    loose.ResetBounds(loose.InchsToPixels(loose.Location));
    // On a surface this would round to whole pixels: 1001 is 96.096 pixels, which reads back as
    // 1000. Without a surface the location has to stay exact, or copies would drift from their
    // originals.
    loose.SetLocation();
    EXPECT_RECT(loose.Location, 1001, 2003, 3005, 4007);
    EXPECT_TRUE(ElementOf(loose).contains("LEFT=\"1001\" TOP=\"2003\" RIGHT=\"3005\" BOTTOM=\"4007\""));

    // The loader's controller has no surfaces: its items are built without one.
    auto empty = TldController::CreateEmpty();
    TBox built(nullptr, empty.get(), liBody);
    EXPECT_EQ(built.Controller, nullptr);
    EXPECT_EQ(empty->Surface(liBody), nullptr);
}

// Undo records refer to items by serial. A new item may land at the memory address of a destroyed
// one, but its serial is higher, so an old record can't match it by mistake.
TEST_F(DesignItemTest, SerialsAreNeverReused)
{
    TItemSerial first;
    {
        TBox a(nullptr, nullptr, liBody);
        first = a.Serial();
    }
    TBox b(nullptr, nullptr, liBody);
    TBox d(nullptr, nullptr, liBody);
    EXPECT_GT(b.Serial(), first);
    EXPECT_GT(d.Serial(), b.Serial());
}

// ---- Handles and cursors -----------------------------------------------------------------------

TEST_F(DesignItemTest, HandleHitTestPrefersCorners)
{
    // A handle is hit within 5 pixels, measured as a squared distance of at most 25: (9, 8) is 4
    // and 3 away from the corner, giving 16 + 9 = 25. A point near no handle, even one outside the
    // item, gives gMove.
    TBox *box = Place(liHeader1, {1250, 1250, 2250, 1750}); // local bounds (5, 5, 101, 53)
    struct Case {
        int x, y;
        TGrabber handle;
    } cases[] = {
        {5, 5, gTopLeft},      {9, 8, gTopLeft},  // squared distance 25
        {10, 5, gTopLeft},     {11, 5, gMove},    // 36: outside
        {101, 5, gTopRight},   {101, 53, gBottomRight}, {5, 53, gBottomLeft},
        {5, 29, gLeft},        {53, 5, gTop},     {101, 29, gRight}, {53, 53, gBottom},
        {53, 29, gMove},       {200, 200, gMove},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(box->SetGrabber(k.x, k.y), k.handle) << k.x << ", " << k.y;
        EXPECT_EQ(box->GrabHandle, k.handle);
    }

    // On a tiny item the top middle is closer, but the corner is tested first.
    box->SetBounds(0, 0, 16, 16); // local bounds (5, 5, 11, 11), middles at 8
    // The point (7, 5) is 2 pixels from the corner and 1 from the top middle, so the result
    // depends on the order of the tests and not on the nearest handle.
    EXPECT_EQ(box->SetGrabber(7, 5), gTopLeft);
}

TEST_F(DesignItemTest, CursorFollowsTheHandleUnlessAnInsertToolIsActive)
{
    TBox *box = Place(liHeader1, {1250, 1250, 2250, 1750});
    struct Case {
        int x, y;
        TCursor cursor;
    } cases[] = {{53, 29, crDrag},     {5, 29, crSizeWE},    {101, 29, crSizeWE}, {53, 5, crSizeNS},
                 {53, 53, crSizeNS},   {5, 5, crSizeNWSE},   {101, 53, crSizeNWSE}, {101, 5, crSizeNESW},
                 {5, 53, crSizeNESW}};
    for (const Case &k : cases)
        EXPECT_EQ(box->GetGrabCursor(k.y, k.x, crCross), k.cursor) << k.x << ", " << k.y;

    // With an insert tool chosen the item shows the cursor passed in, or the surface's cursor on a
    // mouse move, even over a handle, because a press there starts a new item.
    c->DesignState = ldHeadRect;
    EXPECT_EQ(box->GetGrabCursor(5, 5, crCross), crCross);
    c->Header1->SetCursor(crCross);
    box->MouseMove(0, 5, 5);
    EXPECT_EQ(box->Cursor(), crCross);
    box->DoMouseLeave();
    EXPECT_EQ(box->Cursor(), crDefault);
}

// ---- XML, copies and reports ---------------------------------------------------------------------

TEST_F(DesignItemTest, AssignGivesAnIdenticalElement)
{
    TBox *box = Place(liHeader2, {250, 500, 1250, 1000}, QStringLiteral("Well"));
    box->Group = QStringLiteral("Main");
    box->Setting = 42;
    box->Name = QStringLiteral("Box1");

    // The copy has no list, controller or surface, yet must save the same bytes and have the same
    // bounds. Its serial still has to differ, since it is another item.
    TBox copy(nullptr, nullptr, liHeader2);
    copy.Assign(*box);
    EXPECT_EQ(ElementOf(copy), ElementOf(*box));
    EXPECT_EQ(copy.Name, QStringLiteral("Box1"));
    EXPECT_RECT(copy.BoundsRect(), box->BoundsRect().Left, box->BoundsRect().Top, box->BoundsRect().Right,
                box->BoundsRect().Bottom);
    EXPECT_NE(copy.Serial(), box->Serial());
    EXPECT_TRUE(ElementOf(copy).contains("<SETTING>42</SETTING>"));
}

TEST_F(DesignItemTest, LoadingNeedsTheLocation)
{
    TXmlDocument doc;
    // The lower-case name and location tags check that element names match without regard to case.
    // The second element has no location.
    XmlLoadFromBytes(doc,
                     "<R><TESTITEM><name>A</name><location LEFT=\"125\" TOP=\"250\" RIGHT=\"1125\" BOTTOM=\"750\" "
                     "LOCID=\"2\"/></TESTITEM><TESTITEM><NAME>B</NAME></TESTITEM></R>",
                     QStringLiteral("inline"));
    const TXmlNode first = doc.first_child().first_child();
    TBox *box = Place(liHeader1, {0, 0, 0, 0});
    EXPECT_TRUE(box->LoadFromXML(first));
    EXPECT_EQ(box->EntName, QStringLiteral("A"));
    // The item was placed on another section; LOCID in the element overrides that. The bounds
    // follow the loaded location too: 1125 * 96 / 1000 = 108.
    EXPECT_EQ(box->LocID, liHeader2);
    EXPECT_RECT(box->GetScreenBounds(), 12, 24, 108, 72);

    TBox other(nullptr, nullptr, liBody);
    EXPECT_FALSE(other.LoadFromXML(first.next_sibling()));
}

TEST_F(DesignItemTest, SavingFailureNamesTheElement)
{
    TBox *box = Place(liBody, {0, 0, 1000, 1000});
    box->FailSave = true;
    TXmlDocument doc;
    try {
        box->SaveToXML(doc.append_child("root"));
        FAIL() << "no exception";
    } catch (const Exception &e) {
        // The saving helper keeps the original message and adds the element's name, so a user can
        // tell which item failed.
        EXPECT_EQ(e.Message(), QStringLiteral("disk full: saving TESTITEM"));
    }
}

TEST_F(DesignItemTest, ListRowAndHintReportTheLocation)
{
    TBox *box = Place(liFooter1, {250, 500, 1250, 1750}, QStringLiteral("Logo"));
    ASSERT_EQ(c->ListView->Count(), 1);
    const TldListRow &row = c->ListView->Row(0);
    EXPECT_EQ(row.Data, box);
    EXPECT_EQ(row.Caption, QStringLiteral("Logo"));
    EXPECT_EQ(row.SubItems, (QStringList{QStringLiteral("Header Rectangle"), QStringLiteral("Footer 1"),
                                          QStringLiteral("0.25"), QStringLiteral("0.50"), QStringLiteral("1.25"),
                                          QStringLiteral("1.75")}));

    // Whole inches, halves to the even neighbour; centimetres when the list says so.
    c->OList->Inchs = true;
    // 0.25 and 0.50 round to 0, 1.25 to 1 and 1.75 to 2. The rounding comes before the unit
    // change, so the centimetre values are whole inches times 2.54, such as 2 * 2.54 = 5.08.
    EXPECT_EQ(box->BuildHint(), QStringLiteral("[: 0.00, 0.00, 1.00, 2.00]"));
    c->OList->Inchs = false;
    EXPECT_EQ(box->BuildHint(), QStringLiteral("[: 0.00, 0.00, 2.54, 5.08]"));

    // The row follows a move; destroying the item removes it.
    box->OffsetPosition(QPoint(96, 0));
    box->UpdateEntList();
    EXPECT_EQ(c->ListView->Row(0).SubItems.value(2), QStringLiteral("1.25"));
    c->OList->DeleteBaseItem(box);
    EXPECT_EQ(c->ListView->Count(), 0);
}

TEST_F(DesignItemTest, PropertyDialogComesFromTheRegistry)
{
    TBox *box = Place(liHeader1, {0, 0, 1000, 1000});
    EXPECT_FALSE(box->ModifyProperties());
    int calls = 0;
    RegisterPropertyDialog(ldHeadRect, [&calls](TldBase &item) {
        ++calls;
        item.EntName = QStringLiteral("changed");
        return true;
    });
    EXPECT_TRUE(HasPropertyDialog(ldHeadRect));
    EXPECT_TRUE(box->ModifyProperties());
    EXPECT_EQ(box->EntName, QStringLiteral("changed"));
    // Registering an empty callback removes the dialog for that kind, so ModifyProperties is false
    // again and the call count stays at 1.
    RegisterPropertyDialog(ldHeadRect, {});
    EXPECT_FALSE(box->ModifyProperties());
    EXPECT_EQ(calls, 1);
}

// ---- Undo records ----------------------------------------------------------------------------------

TEST_F(DesignItemTest, UndoItemHoldsADetachedCopy)
{
    TBox *box = Place(liHeader1, {250, 500, 1250, 1000}, QStringLiteral("A"));
    box->Setting = 7;
    // The record keeps a copy with no ties to list, controller or surface, so it can outlive the
    // item. Address holds the serial of the original, not of the copy, and FindItem uses it to get
    // back to the live item. Index is -1 until a position is given.
    TUndoItem record(*box);
    auto *copy = dynamic_cast<TBox *>(record.Item.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Controller, nullptr);
    EXPECT_EQ(copy->ParentList, nullptr);
    EXPECT_EQ(copy->Surface, nullptr);
    EXPECT_EQ(copy->LocID, liHeader1);
    EXPECT_EQ(copy->Setting, 7);
    EXPECT_EQ(record.Address, box->Serial());
    EXPECT_EQ(record.Index, -1);
    EXPECT_EQ(c->FindItem(record.Address), box);

    // The copy does not follow later changes of the item.
    box->Setting = 8;
    box->OffsetPosition(QPoint(12, 0));
    // Brings the original's Location in line with its moved bounds, so the check below proves that
    // the copy did not share it.
    box->SetLocation();
    EXPECT_EQ(copy->Setting, 7);
    EXPECT_RECT(copy->Location, 250, 500, 1250, 1000);

    TUndo step(uIndex);
    step.AddIndex(std::make_unique<TUndoItem>(*box), 3);
    EXPECT_EQ(step.ItemList.at(0)->Index, 3);

    // Once the item is gone its serial finds nothing.
    const TItemSerial serial = box->Serial();
    c->OList->DeleteBaseItem(box);
    EXPECT_EQ(c->FindItem(serial), nullptr);
}

// Eleven pushes exceed the limit by one. The action i % 4 marks each step, so the order can be
// checked: Items(0) is step 10 with action 2, Items(9) is step 1 with action 1. Pop on an empty
// stack returns null.
TEST(UndoActionsTest, KeepsTheTenNewestSteps)
{
    TUndoActions stack;
    for (int i = 0; i < 11; ++i) {
        auto step = std::make_unique<TUndo>(TUndoAction(i % 4));
        stack.Push(std::move(step));
    }
    EXPECT_EQ(stack.Count(), 10);
    // Newest first: step 10 down to step 1; step 0 was dropped.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(stack.Items(k)->UndoAction, TUndoAction((10 - k) % 4)) << k;

    // Ownership passes to the caller, and the count drops by one.
    std::unique_ptr<TUndo> newest = stack.Pop();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->UndoAction, TUndoAction(10 % 4));
    EXPECT_EQ(stack.Count(), 9);
    stack.ClearAll();
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(stack.Pop(), nullptr);
}

// ---- Mouse ----------------------------------------------------------------------------------------------

TEST_F(DesignItemTest, ClickWithoutMovementSelectsAndBringsToFront)
{
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750}, QStringLiteral("A"));
    TBox *b = Place(liHeader1, {1500, 1500, 2500, 2000}, QStringLiteral("B"));
    // The last control in the vector is the front one, so bringing an item to the front moves it
    // to the end.
    ASSERT_EQ(c->Header1->Controls(), (std::vector<TldBase *>{a, b}));

    Click(a, 53, 29);
    EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{a});
    EXPECT_EQ(c->Header1->Controls(), (std::vector<TldBase *>{b, a}));
    EXPECT_EQ(c->OList->Entries(), (std::vector<TldBase *>{a, b})); // the list order stays
    EXPECT_EQ(c->ListView->ItemIndex(), 0);
    // A press and release at the same point must leave no undo step and no change in the location,
    // or a plain selection would fill the stack.
    EXPECT_EQ(c->Undo->Count(), 0);
    EXPECT_RECT(a->Location, 1250, 1250, 2250, 1750);
    EXPECT_TRUE(c->Header1->Outlines().empty());
    EXPECT_EQ(host.MouseDone, 1);
}

TEST_F(DesignItemTest, CtrlClickTogglesButNeverEmptiesTheSelection)
{
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750});
    TBox *b = Place(liHeader1, {2500, 1250, 3500, 1750});
    Click(a, 53, 29);
    // Ctrl on the sole selected item would leave nothing selected, so it has no effect. Once b is
    // selected as well, the same click takes a out.
    Click(a, 53, 29, ssCtrl);
    EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{a}); // the only one stays

    Click(b, 53, 29, ssCtrl);
    EXPECT_EQ(c->SelectedItems(), (std::vector<TldBase *>{a, b}));
    Click(a, 53, 29, ssCtrl);
    EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{b});
    EXPECT_FALSE(c->ListView->Row(0).Selected);
}

TEST_F(DesignItemTest, DraggingTwoItemsIsOneUndoStep)
{
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750});
    TBox *b = Place(liHeader1, {2500, 1250, 3500, 1750});
    Click(a, 53, 29);
    Click(b, 53, 29, ssCtrl);

    // A plain press on an item that is already selected keeps the whole selection, so both items
    // get an outline and move together.
    Down(a, 53, 29);
    EXPECT_EQ(c->Header1->Outlines().size(), 2u);
    a->MouseMove(0, 53 + 12, 29 + 24);
    ASSERT_EQ(c->Header1->Outlines().size(), 2u);
    // During the drag the outline shows the target: 120 + 12 = 132 and 120 + 24 = 144. The size
    // stays 96 by 48.
    EXPECT_RECT(c->Header1->Outlines()[0].Rect, 132, 144, 228, 192);
    a->MouseUp(mbLeft, 0, 53 + 12, 29 + 24);

    EXPECT_TRUE(c->Header1->Outlines().empty());
    ASSERT_EQ(c->Undo->Count(), 1);
    const TUndo *step = c->Undo->Items(0);
    EXPECT_EQ(step->UndoAction, uModify);
    ASSERT_EQ(step->Count(), 2);
    EXPECT_EQ(step->ItemList[0]->Address, a->Serial());
    EXPECT_EQ(step->ItemList[1]->Address, b->Serial());
    // The step stores the locations from before the move, which is what an undo has to restore.
    // The items themselves moved by 12 pixels = 125 and 24 pixels = 250.
    EXPECT_RECT(step->ItemList[0]->Item->Location, 1250, 1250, 2250, 1750);
    EXPECT_RECT(a->Location, 1375, 1500, 2375, 2000);
    EXPECT_RECT(b->Location, 2625, 1500, 3625, 2000);
    EXPECT_EQ(c->ListView->Row(1).SubItems.value(3), QStringLiteral("1.50"));
}

TEST_F(DesignItemTest, HoveringDuringADragKeepsTheHandle)
{
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750});
    Down(a, 53, 29);
    // The cursor is chosen afresh from the pointer's position, but GrabHandle was fixed by the
    // press. If the move changed it, the drag would turn into a resize halfway through.
    a->MouseMove(0, 5, 5); // over the top-left handle
    EXPECT_EQ(a->Cursor(), crSizeNWSE);
    EXPECT_EQ(a->GrabHandle, gMove);
    a->MouseUp(mbLeft, 0, 5, 5);
    EXPECT_RECT(a->GetScreenBounds(), 120 - 48, 120 - 24, 216 - 48, 168 - 24); // moved, not resized
    EXPECT_EQ(a->Cursor(), crDefault);
}

TEST_F(DesignItemTest, ResizeSnapsEveryEdgeToTheGrid)
{
    host.Snap = true;
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750}); // screen (120, 120, 216, 168)
    Down(a, 5, 5);
    EXPECT_EQ(a->GrabHandle, gTopLeft);
    a->MouseMove(0, 5 + 7, 5 + 9);
    ASSERT_EQ(c->Header1->Outlines().size(), 1u);
    // The dragged corner would be at (127, 129). 127 / 12 = 10.58 and 129 / 12 = 10.75 both round
    // to 11 steps, or 132. The other two edges are already multiples of 12.
    EXPECT_RECT(c->Header1->Outlines()[0].Rect, 132, 132, 216, 168);
    a->MouseUp(mbLeft, 0, 5 + 7, 5 + 9);

    const TRect r = a->GetScreenBounds();
    EXPECT_RECT(r, 132, 132, 216, 168);
    for (int edge : {r.Left, r.Top, r.Right, r.Bottom})
        EXPECT_EQ(c->SnapIt(edge), edge);
    EXPECT_RECT(a->Location, 1375, 1375, 2250, 1750);
    EXPECT_EQ(c->Undo->Count(), 1);
    EXPECT_TRUE(c->Header1->Outlines().empty());
}

TEST_F(DesignItemTest, ResizeWithoutAGridDoesNotSnap)
{
    host.Snap = true;
    // The host still asks for snapping, but a grid of 0 gives no step, so the corner lands exactly
    // at (120 + 7, 120 + 9).
    DNA->SnapGridSize = 0;
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750});
    Down(a, 5, 5);
    a->MouseMove(0, 5 + 7, 5 + 9);
    a->MouseUp(mbLeft, 0, 5 + 7, 5 + 9);
    EXPECT_RECT(a->GetScreenBounds(), 127, 129, 216, 168);
}

TEST_F(DesignItemTest, MoveSnapsTheLocationToTheGrid)
{
    host.Snap = true;
    TBox *header = Place(liHeader1, {1250, 1250, 2250, 1750});
    Drag(header, {53, 29}, {53 + 7, 29 + 9});
    // A move snaps the top-left corner and keeps the size. 7 pixels are about 73, so the left edge
    // at 1323 goes to 11 * 125 = 1375, and the right edge follows 1000 further on.
    EXPECT_RECT(header->Location, 1375, 1375, 2375, 1875);
    EXPECT_RECT(header->GetScreenBounds(), 132, 132, 228, 180);

    // Body columns snap horizontally only.
    TBox *column = Place(liBody, {1250, 0, 2250, 10000});
    Drag(column, {53, 29}, {53 + 7, 29 + 9});
    // The left edge snaps to 1375 as before. Vertically the 9 pixels are kept as they are: 9 *
    // 1000 / 96 = 93.75, stored as 94.
    EXPECT_RECT(column->Location, 1375, 94, 2375, 10094);
}

TEST_F(DesignItemTest, MoveWithAGridStepOfZeroDoesNotSnap)
{
    host.Snap = true;
    // A text's step is the grid at every zoom: 0 here.
    DNA->SnapGridSize = 0;
    c->SetZoom(2);
    TBox *text = Place(liHeader1, {1250, 1250, 2250, 1750});
    text->Text = true;
    // Matches the item's corner at zoom 2, 1250 * 96 * 2 / 1000 = 240. With no step to snap by,
    // the anchor has to stay there while the bounds move by the full 7 and 9 pixels.
    text->LocPt = QPoint(240, 240);
    Drag(text, {53, 29}, {53 + 7, 29 + 9});
    EXPECT_EQ(text->LocPt, QPoint(240, 240));
    EXPECT_RECT(text->GetScreenBounds(), 247, 249, 439, 345);
    EXPECT_EQ(c->Undo->Count(), 1);

    // Any other item with a grid of 0.
    TBox *box = Place(liHeader1, {2500, 1250, 3500, 1750});
    Drag(box, {53, 29}, {53 + 7, 29 + 9});
    EXPECT_RECT(box->GetScreenBounds(), 480 + 7, 240 + 9, 672 + 7, 336 + 9);
}

TEST_F(DesignItemTest, TextItemSnapsByItsAnchorPoint)
{
    host.Snap = true;
    TBox *text = Place(liHeader1, {1250, 1250, 2250, 1750});
    text->Text = true;
    Drag(text, {53, 29}, {53 + 7, 29 + 9});
    // The text measured itself (its Location stayed on the grid here) and its
    // anchor went to the grid point in pixels.
    EXPECT_EQ(text->LocationUpdates, 1);
    // The anchor started at (0, 0), so the drag itself set it: 1250 is 10 grid steps, and 10 * 12
    // = 120 pixels.
    EXPECT_EQ(text->LocPt, QPoint(120, 120));
}

TEST_F(DesignItemTest, PressesSetThePopupPoint)
{
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750});
    c->Header1->SetScrollPosition(QPoint(0, 24));
    Down(a, 53, 29, 0, mbRight);
    // The popup point is in surface coordinates: control origin plus local point plus scroll
    // offset, so 115 + 53 = 168 and 91 + 29 + 24 = 144. A right press neither selects the item nor
    // starts a drag.
    EXPECT_EQ(c->XY, QPoint(115 + 53, 91 + 29 + 24));
    EXPECT_FALSE(a->LeftMBDown);
    EXPECT_EQ(c->SelectedCount(), 0);
    a->MouseUp(mbRight, 0, 53, 29);

    for (TMouseButton button : {mbLeft, mbMiddle}) {
        Down(a, 53, 29, 0, button);
        // The other buttons put the point off the surface, so a position from an earlier right
        // press does not linger.
        EXPECT_EQ(c->XY, QPoint(-100, -100));
        a->MouseUp(button, 0, 53, 29);
    }
}

TEST_F(DesignItemTest, LockedDesignIgnoresMovesButSelects)
{
    c->Locked = true;
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750});
    // One drag tries to move and the other to resize, since both paths have to respect the lock.
    // Neither may leave an outline, an undo step or a status report.
    Drag(a, {53, 29}, {53 + 24, 29 + 24});
    Drag(a, {5, 5}, {5 + 24, 5 + 24});
    EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{a});
    EXPECT_RECT(a->GetScreenBounds(), 120, 120, 216, 168);
    EXPECT_EQ(c->Undo->Count(), 0);
    EXPECT_TRUE(c->Header1->Outlines().empty());
    EXPECT_TRUE(host.Status.isEmpty());
}

TEST_F(DesignItemTest, InsertToolHandsTheMouseToTheSurface)
{
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750});
    c->DesignState = ldHeadRect;
    // The press is turned into surface coordinates, 115 + 10 = 125, and starts an empty rectangle
    // there. The moves and the release are passed on in the same way, so the item under the
    // pointer is neither selected nor changed.
    Down(a, 10, 10);
    EXPECT_TRUE(c->Drawing);
    EXPECT_RECT(c->rXOR, 125, 125, 125, 125);
    a->MouseMove(0, 20, 30);
    a->MouseUp(mbLeft, 0, 20, 30);
    EXPECT_FALSE(c->Drawing);
    EXPECT_EQ(host.Downs, QList<QPoint>{QPoint(125, 125)});
    EXPECT_EQ(host.Moves, QList<QPoint>{QPoint(135, 145)});
    EXPECT_EQ(host.Ups, QList<QPoint>{QPoint(135, 145)});
    EXPECT_EQ(host.MouseDone, 1);
    EXPECT_EQ(c->SelectedCount(), 0);
    EXPECT_EQ(c->Undo->Count(), 0);
}

TEST_F(DesignItemTest, DoublePressOpensTheDialog)
{
    int opened = 0;
    RegisterPropertyDialog(ldHeadRect, [&opened](TldBase &) {
        ++opened;
        return false;
    });
    TBox *a = Place(liHeader1, {1250, 1250, 2250, 1750});

    Click(a, 53, 29);
    // One millisecond past the limit counts as two single presses. The next press comes exactly at
    // the limit and still counts as a double press, so the limit is inclusive.
    clock.AdvanceMs(TldController::DoubleClickTime() + 1);
    a->MouseDown(mbLeft, 0, 53, 29);
    a->MouseUp(mbLeft, 0, 53, 29);
    EXPECT_EQ(opened, 0);

    clock.AdvanceMs(TldController::DoubleClickTime());
    a->MouseDown(mbLeft, 0, 53, 29);
    EXPECT_EQ(opened, 1);
    // The dialog takes over the press. LeftMBDown has to be off afterwards, so the release that
    // follows does not finish a drag.
    EXPECT_FALSE(a->LeftMBDown);
    EXPECT_FALSE(c->DialogOpen);
    EXPECT_EQ(c->Undo->Count(), 1); // the dialog's step, though it was cancelled
    a->MouseUp(mbLeft, 0, 53, 29);
}

} // namespace
