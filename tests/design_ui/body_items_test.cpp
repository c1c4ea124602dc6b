// Body columns on the body surface shown offscreen: fixed top and height, moves and
// resizes sideways only, the horizontal resize cursor on every handle, snapping,
// one undo step per drag, the lock, and the hint and item list row.
#include "design/ld_body.h"
#include "design/ld_curve.h"
#include "design/ld_undo.h"
#include "designer_section_fixture.h"

#include <QHelpEvent>
#include <QToolTip>

#include <memory>

namespace wm {
namespace {

// A framed column with its name at the top.
class TTestColumn : public TldBody {
public:
    TTestColumn(TldBaseList *list, TldController *c, TLocId section)
        : TldBody(list, c, section)
    {
        ldID = ldCurve;
    }
    // Makes an empty column of this same class, with no name or place copied from the current one.
    // The caller owns the result.
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *c, TLocId section) const override
    {
        return std::make_unique<TTestColumn>(list, c, section);
    }
    QString ElementName() const override { return QStringLiteral("TESTCOL"); }

protected:
    void DrawColumn(TCanvas &canvas, const TRect &R) override
    {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = ToQColor(0xE0FFE0);
        canvas.Pen.Color = ToQColor(clBlack);
        canvas.Pen.Width = 1;
        canvas.Rectangle(R);
        // The brush is cleared after the rectangle is filled, so that the name is written over the
        // fill without a box of its own behind it.
        canvas.Brush.Style = bsClear;
        canvas.Font.Height = -12;
        canvas.TextAlign = taLeft | taTop;
        canvas.TextOut(R.Left + 4, R.Top + 3, EntName);
    }
    void DescribeChildren(TColumnChildren &children) override { children.Text("ENTNAME", EntName); }
};

// A named function because EXPECT_PRED2 needs something it can call with the two rectangles.
bool SameRect(const TRect &a, const TRect &b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

std::string Str(const TRect &r)
{
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", "
           + std::to_string(r.Bottom) + ")";
}

// The parentheses around TRect{...} are needed: braces do not keep the preprocessor from splitting
// macro arguments at commas. The argument actual appears twice in the expansion, so pass an
// expression without side effects.
#define EXPECT_RECT(actual, l, t, r, b) EXPECT_PRED2(SameRect, actual, (TRect{l, t, r, b})) << Str(actual)

// The body section of a designer: its scroll box, surface and the item list.
class BodyItemsTest : public test::TDesignerSectionTest {
protected:
    void SetUp() override { ShowSection(liBody, QSize(900, 220), 240, QSize(960, 500)); }

    // A column placed as the designer's insert tool places it.
    TTestColumn *Add(int left, int right, const QString &name = QString())
    {
        controller->SetCurrentSurface(controller->Body);
        auto item = std::make_unique<TTestColumn>(controller->OList.get(), controller.get(), liBody);
        // The plain pointer is taken before the move below, which leaves item empty. The list owns
        // the column from then on, so the pointer is good only as long as the list keeps it.
        TTestColumn *raw = item.get();
        raw->EntName = name;
        // Location is in thousandths of an inch and the surface shows 96 pixels to the inch, so
        // 1000 becomes 96 and 2000 becomes 192. The bottom of 10000 does not set the height on
        // screen: the tests find columns 200 pixels high.
        raw->Location = TRect{left, 0, right, 10000};
        raw->ResetBounds(raw->InchsToPixels(raw->Location));
        controller->OList->Add(std::move(item));
        raw->AddToEntList();
        return raw;
    }

    // Handle points in an item's client coordinates: local bounds (5, 5, w - 5, 195).
    static QPoint TopLeft(const TldBase *) { return {5, 5}; }
    static QPoint Left(const TldBase *) { return {5, 100}; }
    static QPoint BottomLeft(const TldBase *) { return {5, 195}; }
    // The points on the right depend on the present width, so they have to be asked for again
    // after a resize.
    static QPoint TopRight(const TldBase *i) { return {i->Width() - 5, 5}; }
    static QPoint Right(const TldBase *i) { return {i->Width() - 5, 100}; }
    static QPoint BottomRight(const TldBase *i) { return {i->Width() - 5, 195}; }
    static QPoint Centre(const TldBase *i) { return {i->Width() / 2, 100}; }
};

TEST_F(BodyItemsTest, DiagonalDragMovesTheColumnOnlySideways)
{
    TTestColumn *col = Add(1000, 2000); // 96 .. 192 pixels
    // The control is 5 pixels larger than the column on the left and right: 96 - 5 = 91, and 192 +
    // 5 = 197. A QRect built from two points includes its last pixel, hence 196 and a width of
    // 106.
    EXPECT_EQ(W(col)->geometry(), QRect(QPoint(91, 0), QPoint(196, 199)));

    const QPoint from = Centre(col);
    const QPoint to = from + QPoint(48, 60);
    // Press, move and release are separate steps here because the outline exists only while the
    // button is down and has to be read before the release.
    Press(col, from);
    QTest::mouseMove(W(col), to);
    // The outline follows sideways only.
    ASSERT_EQ(controller->Body->Outlines().size(), 1u);
    // Both edges go 48 pixels to the right, 96 to 144 and 192 to 240, while the 60 pixels
    // downwards leave 5 and 195 as they were.
    EXPECT_RECT(controller->Body->Outlines()[0].Rect, 144, 5, 240, 195);
    QTest::mouseRelease(W(col), Qt::LeftButton, Qt::NoModifier, to);

    EXPECT_TRUE(controller->Body->Outlines().empty());
    EXPECT_EQ(W(col)->geometry(), QRect(139, 0, 106, 200));
    EXPECT_EQ(col->Top(), 0);
    EXPECT_EQ(col->Height(), 200);
    // 48 pixels are half an inch, or 500 units: 1000 becomes 1500 and 2000 becomes 2500.
    EXPECT_EQ(col->Location.Left, 1500);
    EXPECT_EQ(col->Location.Right, 2500);
    EXPECT_EQ(controller->Undo->Count(), 1);
    EXPECT_EQ(list->RowAt(0)->text(3), QStringLiteral("1.50"));
    EXPECT_EQ(list->RowAt(0)->text(4), QString());
    EXPECT_EQ(list->RowAt(0)->text(5), QStringLiteral("2.50"));
}

TEST_F(BodyItemsTest, CornerHandlesResizeExactlyAsTheSideHandles)
{
    struct Case {
        const char *handle;
        QPoint (*at)(const TldBase *);
        int left, right; // design units after a drag by (+24, +30)
    } cases[] = {
        {"top-left", TopLeft, 1250, 2000},      {"left", Left, 1250, 2000},
        {"bottom-left", BottomLeft, 1250, 2000}, {"top-right", TopRight, 1000, 2250},
        {"right", Right, 1000, 2250},            {"bottom-right", BottomRight, 1000, 2250},
    };
    // The list is not emptied between passes, so six columns pile up at one place and each drag
    // adds its own undo step. The drag of 24 pixels is a quarter inch, so the pressed edge moves
    // by 250 units and the other edge stays.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.handle);
        TTestColumn *col = Add(1000, 2000);
        const QPoint from = k.at(col);
        Drag(col, from, from + QPoint(24, 30));
        col->SetLocation();
        EXPECT_EQ(col->Location.Left, k.left);
        EXPECT_EQ(col->Location.Right, k.right);
        EXPECT_EQ(col->Top(), 0);
        EXPECT_EQ(col->Height(), 200);
    }
    EXPECT_EQ(controller->Undo->Count(), 6);
}

TEST_F(BodyItemsTest, EveryHandleShowsTheHorizontalResizeCursor)
{
    TTestColumn *col = Add(1000, 3000);
    for (auto at : {TopLeft, Left, BottomLeft, TopRight, Right, BottomRight}) {
        const QPoint p = at(col);
        Hover(W(col), p);
        EXPECT_EQ(W(col)->cursor().shape(), Qt::SizeHorCursor) << p.x() << ", " << p.y();
    }
    // The middles of the top and bottom edges are no handles.
    for (const QPoint p : {Centre(col), QPoint(Centre(col).x(), 5), QPoint(Centre(col).x(), 195)}) {
        Hover(W(col), p);
        EXPECT_EQ(W(col)->cursor().shape(), Qt::DragMoveCursor) << p.x() << ", " << p.y();
    }
}

TEST_F(BodyItemsTest, MovingThreeSelectedColumnsIsOneUndoStep)
{
    TTestColumn *a = Add(1000, 2000, QStringLiteral("A"));
    TTestColumn *b = Add(2500, 3000, QStringLiteral("B"));
    TTestColumn *c = Add(4000, 6000, QStringLiteral("C"));
    Click(a, Centre(a));
    Click(b, Centre(b), Qt::ControlModifier);
    Click(c, Centre(c), Qt::ControlModifier);
    ASSERT_EQ(controller->SelectedCount(), 3);

    // Only b is dragged, but the whole selection follows by 48 pixels, or 500 units. The upward 20
    // pixels have no effect.
    Drag(b, Centre(b), Centre(b) + QPoint(48, -20));
    EXPECT_EQ(a->Location.Left, 1500);
    EXPECT_EQ(b->Location.Left, 3000);
    EXPECT_EQ(c->Location.Left, 4500);
    for (const TldBase *item : {a, b, c})
        EXPECT_EQ(W(item)->geometry().top(), 0);
    ASSERT_EQ(controller->Undo->Count(), 1);
    EXPECT_EQ(controller->Undo->Items(0)->Count(), 3);

    // After the undo the columns are read from OList and not through a, b and c, so the check does
    // not rely on those pointers still being good. It also covers the order of the list.
    controller->PopUndo();
    ASSERT_EQ(controller->OList->Count(), 3);
    QStringList places;
    for (TldBase *item : *controller->OList) {
        item->SetLocation();
        places << item->EntName + QLatin1Char(' ') + QString::number(item->Location.Left) + QLatin1Char(' ')
                      + QString::number(item->Location.Right) + QLatin1Char(' ') + QString::number(item->Top());
    }
    EXPECT_EQ(places, (QStringList{"A 1000 2000 0", "B 2500 3000 0", "C 4000 6000 0"}));
}

TEST_F(BodyItemsTest, SnappingPutsTheLeftEdgeOnTheGridAndKeepsTheWidth)
{
    host.Snap = true;
    TTestColumn *col = Add(1100, 2100); // 106 .. 202 pixels
    // Location is brought in line with the pixel bounds before the width is taken, because 1100
    // units are 105.6 pixels and were rounded to 106.
    col->SetLocation();
    const int width = col->Location.Right - col->Location.Left;
    // The left edge would land at 106 + 30 = 136. The nearest multiple of 24 pixels, a quarter
    // inch, is 144, which is 1500 units.
    Drag(col, Centre(col), Centre(col) + QPoint(30, 17));
    EXPECT_EQ(col->Location.Left % 250, 0);
    EXPECT_EQ(col->Location.Left, 1500);
    EXPECT_EQ(col->Location.Right - col->Location.Left, width);
    EXPECT_EQ(col->Top(), 0);

    // A resized edge goes to the grid line nearest to the mouse.
    Drag(col, Right(col), Right(col) + QPoint(40, 0)); // 240 + 40 pixels
    const TRect r = col->GetScreenBounds();
    EXPECT_EQ(r.Right, controller->SnapIt(280));
    EXPECT_EQ(r.Right, 288);
    EXPECT_EQ(r.Left, 144);
}

TEST_F(BodyItemsTest, EdgesDraggedPastEachOtherAreSwappedAndMayMeet)
{
    TTestColumn *col = Add(1000, 2000); // 96 .. 192 pixels
    // The left edge goes from 96 to 240, beyond the right edge at 192. The two change roles, so
    // the column runs from 192 to 240 and Left never exceeds Right.
    Drag(col, Left(col), Left(col) + QPoint(144, 0));
    EXPECT_RECT(col->GetScreenBounds(), 192, 5, 240, 195);
    col->SetLocation();
    EXPECT_EQ(col->Location.Left, 2000);
    EXPECT_EQ(col->Location.Right, 2500);

    // Both edges at one place: a column of no width.
    Drag(col, Left(col), Left(col) + QPoint(48, 0));
    col->SetLocation();
    EXPECT_EQ(col->Location.Left, 2500);
    EXPECT_EQ(col->Location.Right, 2500);
    // Only the two 5 pixel margins around the place at 240 remain, so the control is still 10
    // pixels wide and can be pressed although its column has no width.
    EXPECT_EQ(W(col)->geometry(), QRect(235, 0, 10, 200));
    EXPECT_EQ(controller->Undo->Count(), 2);
}

TEST_F(BodyItemsTest, NothingMovesOnALockedDesign)
{
    controller->Locked = true;
    TTestColumn *col = Add(1000, 2000);
    Hover(W(col), Left(col));
    EXPECT_EQ(col->Cursor(), crDefault);
    // Neither a move from the middle nor a resize from an edge may change the bounds, leave an
    // outline or record an undo step.
    Drag(col, Centre(col), Centre(col) + QPoint(48, 0));
    Drag(col, Right(col), Right(col) + QPoint(48, 0));
    EXPECT_EQ(W(col)->geometry(), QRect(91, 0, 106, 200));
    EXPECT_EQ(controller->Undo->Count(), 0);
    EXPECT_TRUE(controller->Body->Outlines().empty());
    EXPECT_EQ(controller->SelectedItems(), std::vector<TldBase *>{col}); // selection still works
}

TEST_F(BodyItemsTest, HintAndItemListShowTheTwoEdges)
{
    TTestColumn *col = Add(4000, 6000, QStringLiteral("GAMMA"));
    controller->OList->Inchs = true;
    // The event is sent straight to the control, so the test need not wait for the delay before a
    // tool tip. It carries the same point in client and in global coordinates.
    QHelpEvent help(QEvent::ToolTip, Centre(col), W(col)->mapToGlobal(Centre(col)));
    QCoreApplication::sendEvent(W(col), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral(" :GAMMA [4.00, 6.00]"));
    // The tip is one for the whole application, so it is hidden here lest it stay up into a later
    // test.
    QToolTip::hideText();

    QTreeWidgetItem *row = list->RowAt(0);
    EXPECT_EQ(row->text(0), QStringLiteral("GAMMA"));
    EXPECT_EQ(row->text(2), QStringLiteral("Log Body"));
    EXPECT_EQ(row->text(3), QStringLiteral("4.00"));
    EXPECT_EQ(row->text(4), QString());
    EXPECT_EQ(row->text(5), QStringLiteral("6.00"));
    EXPECT_EQ(row->text(6), QString());
}

} // namespace
} // namespace wm
