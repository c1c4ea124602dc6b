// Header lines and pictures on a header surface shown offscreen: a line answers
// the mouse by its two ends and keeps its direction, a picture keeps its image's
// proportions while it is resized.
#include "design/ld_header_shapes.h"
#include "design/ld_undo.h"
#include "designer_section_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace wm {
namespace {

using test::Edges;

// The first header of a designer: its scroll box, surface and the item list.
class HeaderShapesUiTest : public test::TDesignerSectionTest {
protected:
    void SetUp() override { ShowSection(liHeader1, QSize(820, 420), 440, QSize(900, 700)); }

    template <typename Kind>
    Kind *Add(const TRect &location)
    {
        controller->SetCurrentSurface(controller->Header1);
        auto item = std::make_unique<Kind>(controller->OList.get(), controller.get(), liHeader1);
        Kind *raw = item.get();
        raw->Location = location;
        raw->ResetBounds(raw->InchsToPixels(location));
        controller->OList->Add(std::move(item));
        raw->AddToEntList();
        return raw;
    }
    TldLine *AddLine(int ax, int ay, int bx, int by)
    {
        TldLine *line = Add<TldLine>(TRect{});
        line->SetLine(ax, ay, bx, by);
        return line;
    }

    // Corners of an item's local bounds, in its client coordinates.
    static QPoint TopLeftOf(const TldBase *i) { return {i->GetLocalBounds().Left, i->GetLocalBounds().Top}; }
    static QPoint BottomRightOf(const TldBase *i)
    {
        return {i->GetLocalBounds().Right, i->GetLocalBounds().Bottom};
    }
    static QPoint CentreOf(const TldBase *i)
    {
        const TRect b = i->GetLocalBounds();
        return {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
    }
    static std::string Ends(TldLine *line)
    {
        line->SetLocation();
        return Edges(line->Location) + (line->TopLeft ? " falling" : " rising");
    }
};

TEST_F(HeaderShapesUiTest, OnlyTheTwoEndsOfALineAreHandles)
{
    struct Case {
        const char *what;
        QPoint offset; // of the press from the upper-left end
        const char *after; // the ends after a drag by (24, 24)
    } cases[] = {
        {"at the end", {0, 0}, "1250 750 3000 1500 falling"},
        {"5 pixels away", {3, 4}, "1250 750 3000 1500 falling"},
        {"6 pixels away", {6, 0}, "1250 750 3250 1750 falling"}, // the whole line moves
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TldLine *line = AddLine(1000, 500, 3000, 1500); // 96, 48 to 288, 144 pixels
        const QPoint from = TopLeftOf(line) + k.offset;
        Drag(line, from, from + QPoint(24, 24));
        EXPECT_EQ(Ends(line), std::string(k.after));
        EXPECT_TRUE(controller->Header1->Outlines().empty());
    }

    // The ends show the four-way cursor, the rest of the line the drag cursor; the
    // other two corners of its box are nothing special.
    TldLine *line = AddLine(1000, 1500, 3000, 500); // rising
    const TRect b = line->GetLocalBounds();
    struct Hovered {
        QPoint at;
        Qt::CursorShape shape;
    } hovers[] = {{{b.Left, b.Bottom}, Qt::SizeAllCursor},
                  {{b.Right, b.Top}, Qt::SizeAllCursor},
                  {{b.Left, b.Top}, Qt::DragMoveCursor},
                  {{b.Right, b.Bottom}, Qt::DragMoveCursor},
                  {CentreOf(line), Qt::DragMoveCursor}};
    for (const Hovered &h : hovers) {
        Hover(W(line), h.at);
        EXPECT_EQ(W(line)->cursor().shape(), h.shape) << h.at.x() << ", " << h.at.y();
    }
}

TEST_F(HeaderShapesUiTest, DraggingAnEndPastTheOtherTurnsOrSwapsTheEnds)
{
    struct Case {
        const char *what;
        QPoint by; // drag of the upper-left end of a falling line from 96, 48 to 288, 144
        const char *after;
        TOutlineShape outline; // shown while dragging
    } cases[] = {
        {"below the lower end", {48, 144}, "1500 2000 3000 1500 rising", osLineDown},
        {"past it sideways", {240, 0}, "3000 1500 3500 500 rising", osLineDown},
        {"past it both ways", {240, 144}, "3000 1500 3500 2000 falling", osLineDown},
        {"towards it", {48, 24}, "1500 750 3000 1500 falling", osLineDown},
    };
    std::vector<TldLine *> lines;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TldLine *line = AddLine(1000, 500, 3000, 1500);
        lines.push_back(line);
        const QPoint from = TopLeftOf(line);
        Press(line, from);
        QTest::mouseMove(W(line), from + k.by);
        ASSERT_EQ(controller->Header1->Outlines().size(), 1u);
        EXPECT_EQ(controller->Header1->Outlines()[0].Shape, k.outline);
        QTest::mouseRelease(W(line), Qt::LeftButton, Qt::NoModifier, from + k.by);
        EXPECT_EQ(Ends(line), std::string(k.after));
    }
    EXPECT_EQ(controller->Undo->Count(), 4);
    // Undone, each is the falling line it was; redone, it turns again.
    for (int i = 0; i < 4; ++i)
        controller->PopUndo();
    for (TldLine *line : lines)
        EXPECT_EQ(Ends(line), "1000 500 3000 1500 falling");
    controller->PopRedo();
    EXPECT_EQ(Ends(lines[0]), cases[0].after);

    // A rising line shows its drag outline as the rising diagonal.
    TldLine *rising = AddLine(1000, 1500, 3000, 500);
    const QPoint lowerEnd(rising->GetLocalBounds().Left, rising->GetLocalBounds().Bottom);
    Press(rising, lowerEnd);
    QTest::mouseMove(W(rising), lowerEnd + QPoint(0, 24));
    ASSERT_EQ(controller->Header1->Outlines().size(), 1u);
    EXPECT_EQ(controller->Header1->Outlines()[0].Shape, osLineUp);
    QTest::mouseRelease(W(rising), Qt::LeftButton, Qt::NoModifier, lowerEnd + QPoint(0, 24));
    EXPECT_EQ(Ends(rising), "1000 1750 3000 500 rising");
}

TEST_F(HeaderShapesUiTest, ASnappedMoveKeepsTheLinesDirection)
{
    host.Snap = true;
    struct Case {
        const char *what;
        int ax, ay, bx, by;
        const char *after; // both ends moved by the snapped offset (250, 250)
    } cases[] = {
        {"rising", 1000, 1500, 3000, 500, "1250 1750 3250 750 rising"},
        {"falling", 1000, 500, 3000, 1500, "1250 750 3250 1750 falling"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TldLine *line = AddLine(k.ax, k.ay, k.bx, k.by);
        controller->DeselectAll();
        Drag(line, CentreOf(line), CentreOf(line) + QPoint(30, 17));
        EXPECT_EQ(Ends(line), std::string(k.after));
    }
}

TEST_F(HeaderShapesUiTest, APictureWithoutStretchKeepsItsImagesProportions)
{
    host.Snap = true;
    auto image = std::make_unique<TBitmapGraphic>();
    QImage pixels(200, 100, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    image->SetPixels(pixels);
    TldPicture *picture = Add<TldPicture>(TRect{1000, 500, 3000, 1500}); // 96, 48 to 288, 144 pixels
    picture->SetPicture(std::move(image));
    ASSERT_EQ(picture->WHAspectRatio, 2.0);

    // Widened to 300 pixels: 150 high, and nothing snaps, also while dragging.
    const QPoint from = BottomRightOf(picture);
    Press(picture, from);
    QTest::mouseMove(W(picture), from + QPoint(108, 10));
    ASSERT_EQ(controller->Header1->Outlines().size(), 1u);
    EXPECT_EQ(Edges(controller->Header1->Outlines()[0].Rect), "96 48 396 198");
    QTest::mouseRelease(W(picture), Qt::LeftButton, Qt::NoModifier, from + QPoint(108, 10));
    EXPECT_EQ(Edges(picture->GetScreenBounds()), "96 48 396 198");

    // With Stretch, and without an image (its ratio 0 is never divided by), the
    // outline follows the mouse and snaps like any item's.
    const std::string snapped = Edges(
        TRect{96, 48, controller->SnapIt(288 + 108), controller->SnapIt(144 + 10)});
    TldPicture *stretched = Add<TldPicture>(TRect{1000, 500, 3000, 1500});
    auto copy = std::make_unique<TBitmapGraphic>();
    copy->SetPixels(pixels);
    stretched->SetPicture(std::move(copy));
    stretched->Stretch = true;
    TldPicture *empty = Add<TldPicture>(TRect{1000, 500, 3000, 1500});
    for (TldPicture *p : {stretched, empty}) {
        controller->DeselectAll();
        Drag(p, BottomRightOf(p), BottomRightOf(p) + QPoint(108, 10));
        EXPECT_EQ(Edges(p->GetScreenBounds()), snapped);
    }
    EXPECT_EQ(empty->WHAspectRatio, 0.0);
}

} // namespace
} // namespace wm
