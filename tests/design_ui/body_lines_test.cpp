// The body lines on the body surface shown offscreen: the vertical line and the
// scale bar are moved wherever they are pressed, the horizontal line resizes from
// its two ends, and each shows its outline as a line.
#include "design/ld_body_lines.h"
#include "design/ld_undo.h"
#include "designer_section_fixture.h"

#include <cstdlib>
#include <memory>

namespace wm {
namespace {

class BodyLinesSurfaceTest : public test::TDesignerSectionTest {
protected:
    void SetUp() override { ShowSection(liBody, QSize(900, 220), 240, QSize(960, 500)); }

    template <typename Kind>
    Kind *Add(int left, int right)
    {
        controller->SetCurrentSurface(controller->Body);
        auto item = std::make_unique<Kind>(controller->OList.get(), controller.get(), liBody);
        Kind *raw = item.get();
        raw->Location = TRect{left, 0, right, 10000};
        raw->ResetBounds(raw->InchsToPixels(raw->Location));
        controller->OList->Add(std::move(item));
        raw->AddToEntList();
        return raw;
    }

    TldScalebar *AddBar(int xpos)
    {
        TldScalebar *bar = Add<TldScalebar>(0, 0);
        bar->Font.Name = QStringLiteral("Arial");
        bar->Font.Height = -16;
        bar->Xpos = xpos;
        bar->UpdateBounds();
        return bar;
    }

    // The six handles a body column has, and its middle: client points of the item.
    static std::vector<QPoint> Handles(const TldBase *i)
    {
        const int w = i->Width();
        return {{5, 5}, {5, 100}, {5, 195}, {w - 5, 5}, {w - 5, 100}, {w - 5, 195}, {w / 2, 100}};
    }
};

TEST_F(BodyLinesSurfaceTest, AVerticalLineOrAScaleBarPressedAnywhereIsMoved)
{
    for (std::size_t h = 0; h < 7; ++h) {
        SCOPED_TRACE(h);
        controller->OList->Clear();
        TldVertLine *line = Add<TldVertLine>(1000, 1250);
        TldScalebar *bar = AddBar(300);
        const int barWidth = bar->Width();

        const QPoint onLine = Handles(line)[h];
        Hover(W(line), onLine);
        EXPECT_EQ(W(line)->cursor().shape(), Qt::DragMoveCursor);
        Drag(line, onLine, onLine + QPoint(24, 30));
        line->SetLocation();
        EXPECT_EQ(line->Location.Left, 1250);
        EXPECT_EQ(line->Location.Right, 1500);

        const QPoint onBar = Handles(bar)[h];
        Hover(W(bar), onBar);
        EXPECT_EQ(W(bar)->cursor().shape(), Qt::DragMoveCursor);
        Drag(bar, onBar, onBar + QPoint(24, 30));
        EXPECT_EQ(bar->Xpos, 324);
        EXPECT_EQ(bar->Width(), barWidth);
        EXPECT_EQ(bar->Top(), 0);
        EXPECT_EQ(bar->Left() + bar->AxisClientX(), 324);
    }
}

TEST_F(BodyLinesSurfaceTest, AHorizontalLineResizesFromTheEndItIsPressedNear)
{
    struct Case {
        const char *where;
        QPoint (*at)(const TldBase *);
        int left, right; // design units after a drag by (+24, +30)
    } cases[] = {
        {"left end", [](const TldBase *) { return QPoint(5, 100); }, 1250, 2000},
        {"right end", [](const TldBase *i) { return QPoint(i->Width() - 5, 100); }, 1000, 2250},
        // The corners are no handles of a horizontal line: it moves.
        {"top-left corner", [](const TldBase *) { return QPoint(5, 5); }, 1250, 2250},
        {"middle", [](const TldBase *i) { return QPoint(i->Width() / 2, 100); }, 1250, 2250},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.where);
        controller->OList->Clear();
        TldHorzLine *line = Add<TldHorzLine>(1000, 2000);
        const QPoint from = k.at(line);
        Press(line, from);
        QTest::mouseMove(W(line), from + QPoint(24, 30));
        // The outline is a line at the item's middle height.
        ASSERT_EQ(controller->Body->Outlines().size(), 1u);
        const TOutline outline = controller->Body->Outlines()[0];
        EXPECT_EQ(outline.Shape, osLineUp);
        EXPECT_EQ(outline.Rect.Top, 100);
        EXPECT_EQ(outline.Rect.Bottom, 100);
        QTest::mouseRelease(W(line), Qt::LeftButton, Qt::NoModifier, from + QPoint(24, 30));
        line->SetLocation();
        EXPECT_EQ(line->Location.Left, k.left);
        EXPECT_EQ(line->Location.Right, k.right);
        EXPECT_EQ(line->Top(), 0);
        EXPECT_EQ(line->Height(), 200);
    }
}

TEST_F(BodyLinesSurfaceTest, AVerticalLineShowsItsOutlineAsALine)
{
    TldVertLine *line = Add<TldVertLine>(1000, 1000);
    Press(line, QPoint(5, 100));
    QTest::mouseMove(W(line), QPoint(29, 100));
    ASSERT_EQ(controller->Body->Outlines().size(), 1u);
    const TOutline outline = controller->Body->Outlines()[0];
    EXPECT_EQ(outline.Shape, osLineUp);
    EXPECT_EQ(outline.Rect.Left, 120);
    EXPECT_EQ(outline.Rect.Right, 120);
    QTest::mouseRelease(W(line), Qt::LeftButton, Qt::NoModifier, QPoint(29, 100));
    EXPECT_EQ(controller->Undo->Count(), 1);
}

TEST_F(BodyLinesSurfaceTest, ASnappedScaleBarPutsItsControlOnTheGridAndKeepsItsAxisInside)
{
    host.Snap = true;
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        controller->OList->Clear();
        controller->SetZoom(zoom);
        TldScalebar *bar = AddBar(110);
        bar->LblLocation = llBoth;
        bar->UpdateBounds();
        const int offset = bar->AxisClientX() - 5; // the axis inside the control
        const QPoint at(bar->Width() / 2, 100);
        Drag(bar, at, at + QPoint(30, 0));
        const TRect control = bar->GetScreenBounds();
        // The control's left edge on a quarter-inch line at the zoom, as near as an
        // axis in whole pixels at zoom 1 allows.
        const int grid = 24 * zoom;
        const int line = (control.Left + grid / 2) / grid * grid;
        EXPECT_LT(std::abs(control.Left - line), zoom) << control.Left;
        EXPECT_EQ(bar->Xpos, (line + offset) / zoom);
        EXPECT_EQ(bar->AxisClientX() - 5, offset);
        EXPECT_EQ(bar->Top(), 0);
    }
}

TEST_F(BodyLinesSurfaceTest, TheScaleBarHintAndItemListRowGiveItsAxis)
{
    AddBar(96)->UpdateEntList();
    controller->OList->Inchs = true;
    QTreeWidgetItem *row = list->RowAt(0);
    EXPECT_EQ(row->text(2), QStringLiteral("Log Body"));
    EXPECT_EQ(row->text(3), QStringLiteral("1.00"));
    EXPECT_EQ(row->text(4), QString());
    EXPECT_EQ(controller->OList->Items(0)->BuildHint(), QStringLiteral("Scalebar: [1.00]"));
}

} // namespace
} // namespace wm
