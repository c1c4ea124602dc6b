// Mouse editing, drawing order, outlines, cursors and the item list on section
// surfaces shown offscreen: a designer stand-in with the six sections and two
// test-only item kinds.
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_registry.h"
#include "design/ui/ld_item_list_view.h"
#include "design/ui/ld_item_widget.h"
#include "design/ui/outline_overlay.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "foundation/dna.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace wm {
namespace {

// ---- Test kinds ----------------------------------------------------------------------

// A filled, framed box with its name inside; the header kind stands as a header
// rectangle, the column kind as a curve column.
class TTestItem : public TldBase {
public:
    // The element name is kept as a pointer, so the caller has to pass text that outlives the
    // item, as the constants below do.
    TTestItem(TldBaseList *list, TldController *c, TLocId section, DesignType kind, const char *element)
        : TldBase(list, c, section)
        , element_(element)
    {
        ldID = kind;
        FillBG = true;
        Background = 0xE0E0FF;
    }
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *c, TLocId section) const override
    {
        // The new item gets the same kind and element name but starts with the constructor's
        // colours and no name or location from this one.
        return std::make_unique<TTestItem>(list, c, section, ldID, element_);
    }
    QString ElementName() const override { return QString::fromLatin1(element_); }
    // Sets every pen, brush and font property it depends on, since the canvas may still carry
    // those of an earlier item. The brush is cleared between the box and the name so that the text
    // is not drawn with the box's fill.
    void Draw(TCanvas &canvas, const TRect &R) override
    {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = ToQColor(Background);
        canvas.Pen.Color = ToQColor(Foreground);
        canvas.Pen.Width = 1;
        canvas.Rectangle(R);
        canvas.Brush.Style = bsClear;
        canvas.Font.Height = -12;
        canvas.TextAlign = taLeft | taTop;
        canvas.TextOut(R.Left + 4, R.Top + 3, EntName);
    }
    // SaveItemElement makes the element and calls back to add the item's own children. The colour
    // is written as a decimal number, the form LoadFromXML reads back with toUInt.
    bool SaveToXML(TXmlNode node) override
    {
        return SaveItemElement(node, [this](TXmlNode e) {
            XmlAddText(e, "NAME", EntName);
            XmlAddText(e, "BG", QString::number(Background));
        });
    }
    // Returns whether a location was found, so an element without one is reported as not loaded
    // even if its name and colour were read. Children with other names are skipped, and a BG that
    // is not a number gives colour 0.
    bool LoadFromXML(const TXmlNode &node) override
    {
        bool located = false;
        for (TXmlNode child = node.first_child(); child; child = child.next_sibling()) {
            if (ReadLocationChild(child, located))
                continue;
            if (XmlNameIs(child, "NAME"))
                EntName = XmlText(child);
            else if (XmlNameIs(child, "BG"))
                Background = TColor(XmlText(child).toUInt());
        }
        return located;
    }

private:
    const char *element_;
};

// These names are the registry keys used by SetUp and Add, and also the tags in the XML of the
// loading test, so a change has to be made in all of these places.
constexpr const char *BoxElement = "TESTBOX";
constexpr const char *ColumnElement = "TESTCOLUMN";
// The property dialog in the double-click test is registered under this kind, which has to equal
// the items' ldID.
constexpr DesignType BoxKind = ldHeadRect;

// The designer window as the items see it: the snap button and the notices.
class TTestHost : public IDesignerHost {
public:
    // Off by default, so drags end exactly where the mouse does unless a test turns it on.
    bool Snap = false;
    int MouseDone = 0;
    int StatusUpdates = 0;
    // The points arrive in the order of the calls, already in surface coordinates, and are kept
    // for the insert tool test.
    std::vector<QPoint> SurfaceDowns, SurfaceMoves, SurfaceUps;

    bool SnapToGridDown() const override { return Snap; }
    void OnMouseDone(bool) override { ++MouseDone; }
    void OnStatusUpdate(const QPoint &) override { ++StatusUpdates; }
    void SurfaceMouseDown(TSectionSurface &, TMouseButton, TShiftState, const QPoint &p) override
    {
        SurfaceDowns.push_back(p);
    }
    void SurfaceMouseMove(TSectionSurface &, TShiftState, const QPoint &p) override { SurfaceMoves.push_back(p); }
    void SurfaceMouseUp(TSectionSurface &, TMouseButton, TShiftState, const QPoint &p) override
    {
        SurfaceUps.push_back(p);
    }
};

// Serves for both units: locations in thousandths of an inch and outlines in pixels.
TRect R(int l, int t, int r, int b) { return TRect{l, t, r, b}; }

// A QRect built from a width has its right() one less than Right: an edge at 288 gives right()
// 287. The expected rectangles written with two QPoints in the tests below therefore look one
// pixel short at the right and bottom.
QRect ToQRect(const TRect &r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// ---- Fixture ------------------------------------------------------------------------------

class SectionSurfaceTest : public ::testing::Test {
protected:
    // Builds a small designer: the shared settings and the kinds come first, then the controller,
    // then one scroll box per section and the item list bound to the controller's model.
    void SetUp() override
    {
        // A quarter of an inch, which is 24 pixels at the 96 dpi set through the metrics below.
        DNA->SnapGridSize = 250;
        // Fixed metrics make the pixel positions in the tests independent of the machine's real
        // screen.
        SetScreenMetrics(&metrics);
        // Time advances only through AdvanceMs, so the double-click tests do not depend on how
        // fast they run.
        clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));

        RegisterDesignKind(QString::fromLatin1(BoxElement), [](TldBaseList *l, TldController *c, TLocId s) {
            return std::unique_ptr<TldBase>(new TTestItem(l, c, s, BoxKind, BoxElement));
        });
        RegisterDesignKind(QString::fromLatin1(ColumnElement), [](TldBaseList *l, TldController *c, TLocId s) {
            return std::unique_ptr<TldBase>(new TTestItem(l, c, s, ldCurve, ColumnElement));
        });

        controller = TldController::Create();
        // The controller calls back into host, which is a member declared before it and so
        // outlives it.
        controller->SetHost(&host);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        for (int s = 0; s < LocIdCount; ++s) {
            // The window is the parent and deletes the scroll boxes; the array beside it holds
            // plain pointers.
            auto *track = new TScrollTrack(*controller->Surface(TLocId(s)), controller.get(), window.get());
            track->SurfaceWidget()->resize(820, 420);
            track->setFixedHeight(s == liHeader1 ? 240 : 110);
            track->SurfaceWidget()->SetPopup(&popup);
            layout->addWidget(track);
            tracks[std::size_t(s)] = track;
        }
        list = new TldItemListView(controller->ListView, window.get());
        layout->addWidget(list);
        window->resize(700, 1100);
        window->show();
        // Stacking and OverlayOnTop count visible widgets only, so the window has to be shown
        // before a test looks at them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The registries and the screen metrics are shared by the whole process, so they are emptied
    // here. The metrics pointer has to be dropped before the member it points to is destroyed with
    // the fixture.
    void TearDown() override
    {
        // The designer's order: its controller goes before Qt destroys the widgets.
        controller.reset();
        window.reset();
        ClearDesignKinds();
        ClearPropertyDialogs();
        SetScreenMetrics(nullptr);
        clock.reset();
    }

    // An item of a test kind placed as the designer's insert tool places it.
    TldBase *Add(const char *element, TLocId section, const TRect &location, const QString &name = QString())
    {
        controller->SetCurrentSurface(controller->Surface(section));
        // The factory found is called at once without a check, so the element must have been
        // registered in SetUp.
        std::unique_ptr<TldBase> item = FindDesignKind(QString::fromLatin1(element))(controller->OList.get(),
                                                                                  controller.get(), section);
        item->EntName = name;
        item->Location = location;
        // Location is in thousandths of an inch and the control's bounds are in pixels, so both
        // have to be set for the item to appear where its location says.
        item->ResetBounds(item->InchsToPixels(location));
        // The pointer is taken before the item is moved into the list, which owns it from then on.
        TldBase *raw = item.get();
        controller->OList->Add(std::move(item));
        raw->AddToEntList();
        return raw;
    }

    TScrollTrack *Track(TLocId s) const { return tracks[std::size_t(s)]; }
    // An item's widget is found through its section: LocID picks the scroll box, that gives the
    // surface, and the surface knows the widget.
    TSectionSurfaceWidget *SurfaceOf(const TldBase *item) const { return Track(item->LocID)->SurfaceWidget(); }
    TldItemWidget *W(const TldBase *item) const { return SurfaceOf(item)->ItemWidget(item); }

    // Each press comes a second after the last, so no two make a double click
    // unless a test says so.
    void Press(TldBase *item, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier, int msAfterLast = 1000)
    {
        // The clock moves before the press, so msAfterLast is the time since the previous press as
        // the double-click check measures it.
        clock->AdvanceMs(msAfterLast);
        QTest::mousePress(W(item), button, mods, at);
    }
    void Release(TldBase *item, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseRelease(W(item), button, mods, at);
    }
    void Click(TldBase *item, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier, int msAfterLast = 1000)
    {
        Press(item, at, Qt::LeftButton, mods, msAfterLast);
        Release(item, at, Qt::LeftButton, mods);
    }
    // A drag of the left button from one client point of the item to another.
    void Drag(TldBase *item, QPoint from, QPoint to)
    {
        Press(item, from);
        // Two moves are sent, so the outline is first drawn and then carried further, as in a real
        // drag. The halfway point has no effect on where the item ends.
        QTest::mouseMove(W(item), (from + to) / 2);
        QTest::mouseMove(W(item), to);
        Release(item, to);
    }
    // A move without buttons (hovering).
    static void Hover(QWidget *w, QPoint at)
    {
        // The event is built by hand with no button pressed and sent directly, so the cursor can
        // be read as soon as this returns.
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    // The centre of the item's local bounds, in client coordinates.
    static QPoint Centre(const TldBase *item)
    {
        const TRect b = item->GetLocalBounds();
        return QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }
    static QPoint TopLeft(const TldBase *item)
    {
        // This is the corner of the item's box and not of its widget: the widget is larger by the
        // grab radius on all sides.
        const TRect b = item->GetLocalBounds();
        return QPoint(b.Left, b.Top);
    }
    // The item widgets of a surface in sibling (stacking) order, lowest first.
    static std::vector<TldBase *> Stacking(const TSectionSurfaceWidget *surface)
    {
        // Qt keeps child widgets in stacking order, lowest first, and raise() moves a widget to
        // the end. Children that are not item widgets, such as the overlay, are left out, as are
        // hidden ones.
        std::vector<TldBase *> order;
        for (QObject *child : surface->children())
            if (auto *w = qobject_cast<QWidget *>(child))
                if (auto *iw = dynamic_cast<TldItemWidget *>(w); iw && iw->Item() && iw->isVisible())
                    order.push_back(iw->Item());
        return order;
    }
    bool OverlayOnTop(const TSectionSurfaceWidget *surface) const
    {
        QWidget *last = nullptr;
        for (QObject *child : surface->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && w->isVisible())
                last = w;
        // The last visible child widget is the topmost one, and outlines can be seen over the
        // items only while that is the overlay.
        return last == surface->Overlay();
    }

    TScreenMetrics metrics{1920, 1080, 96};
    test::ScopedSettings settings;
    std::unique_ptr<test::FakeClock> clock;
    TTestHost host;
    QMenu popup;
    std::unique_ptr<TldController> controller;
    std::unique_ptr<QWidget> window;
    // Owned by the window, so these pointers must not be used once a test has reset it.
    std::array<TScrollTrack *, LocIdCount> tracks{};
    TldItemListView *list = nullptr;
};

// ---- Presentation -----------------------------------------------------------------------

TEST_F(SectionSurfaceTest, ScrollBoxesCarryTheSectionAndItemWidgetsSitOnTheControlBounds)
{
    for (int s = 0; s < LocIdCount; ++s) {
        EXPECT_EQ(Track(TLocId(s))->Tag(), s);
        EXPECT_EQ(Track(TLocId(s))->Surface(), controller->Surface(TLocId(s)));
    }
    EXPECT_EQ(Track(liBody)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(Track(liHeader2)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // 1000 design units are 96 pixels; the control is grown by the grab radius 5.
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 500, 3000, 1500), QStringLiteral("A"));
    ASSERT_NE(W(a), nullptr);
    // 96 - 5 = 91 and 48 - 5 = 43; at the far corner 288 + 5 = 293 and 144 + 5 = 149, each one
    // less because a QRect includes its last pixel.
    EXPECT_EQ(W(a)->geometry(), QRect(QPoint(91, 43), QPoint(292, 148)));
    EXPECT_EQ(W(a)->parentWidget(), SurfaceOf(a));
    EXPECT_TRUE(OverlayOnTop(SurfaceOf(a)));

    // The hint of an item is its own.
    QHelpEvent help(QEvent::ToolTip, Centre(a), W(a)->mapToGlobal(Centre(a)));
    // Sent straight to the widget, so the test does not wait for the tooltip delay.
    QCoreApplication::sendEvent(W(a), &help);
    EXPECT_EQ(QToolTip::text(), a->BuildHint());
    QToolTip::hideText();
}

TEST_F(SectionSurfaceTest, ALoadedDesignAppearsOnTheSurfacesInItsDrawingOrder)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<LDFX>
  <LDFX_HEADER><ID>8.0</ID><PAGEHEIGHT>10050</PAGEHEIGHT><PAGEWIDTH>8000</PAGEWIDTH></LDFX_HEADER>
  <HEADER_1>
    <TESTBOX><LOCATION LEFT="1000" TOP="500" RIGHT="3000" BOTTOM="1500" LOCID="1"/><NAME>first</NAME></TESTBOX>
    <TESTBOX><LOCATION LEFT="2000" TOP="1000" RIGHT="4000" BOTTOM="2000" LOCID="1"/><NAME>second</NAME></TESTBOX>
  </HEADER_1>
  <BODY>
    <TESTCOLUMN><LOCATION LEFT="500" TOP="0" RIGHT="1500" BOTTOM="2000" LOCID="0"/><NAME>col</NAME></TESTCOLUMN>
  </BODY>
</LDFX>)";
    TXmlDocument doc;
    XmlLoadFromBytes(doc, xml, QStringLiteral("surface.ldfx8"));
    ASSERT_TRUE(controller->OList->LoadFromXml(doc, controller.get()));
    // Items are numbered in document order, the two header boxes before the body column.
    ASSERT_EQ(controller->OList->Count(), 3);
    TldBase *first = controller->OList->Items(0);
    TldBase *second = controller->OList->Items(1);
    TldBase *col = controller->OList->Items(2);
    EXPECT_EQ(W(first)->geometry(), QRect(QPoint(91, 43), QPoint(292, 148)));
    // The two boxes overlap, so their order decides which covers the other: the later one in the
    // document lies on top.
    EXPECT_EQ(Stacking(SurfaceOf(first)), (std::vector<TldBase *>{first, second}));
    EXPECT_EQ(Stacking(Track(liBody)->SurfaceWidget()), (std::vector<TldBase *>{col}));
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->RowAt(1)->text(0), QStringLiteral("second"));
}

TEST_F(SectionSurfaceTest, ScrollingKeepsSurfacePositionsAndTracksTheScrollBars)
{
    TScrollTrack *track = Track(liHeader2);
    TldBase *a = Add(BoxElement, liHeader2, R(1000, 1000, 2000, 2000));
    const QRect before = W(a)->geometry();
    track->SetVertPos(60);
    track->horizontalScrollBar()->setValue(25);
    TSectionSurface *s = controller->Surface(liHeader2);
    // The bar may limit the 60 asked for, so the surface is compared with the bar's real value,
    // and the check for a position above 0 makes sure that it scrolled at all.
    EXPECT_EQ(s->iVertPos, track->verticalScrollBar()->value());
    EXPECT_EQ(s->iHorizpos, 25);
    EXPECT_EQ(s->ScrollPosition(), QPoint(25, s->iVertPos));
    ASSERT_GT(s->iVertPos, 0);
    EXPECT_EQ(s->ClientSize, track->viewport()->size());
    // The box moves its children: control bounds follow the scroll, the widget on
    // the surface stays, and the stored location does not change.
    EXPECT_EQ(a->Left(), 91 - 25);
    EXPECT_EQ(W(a)->geometry(), before);
    // Works the location out again from the scrolled control. The scroll offset has to be added
    // back: 66 + 5 + 25 = 96 pixels, which is 1000 units; without it the item would drift by the
    // scrolled distance.
    a->SetLocation();
    EXPECT_EQ(a->Location.Left, 1000);
    EXPECT_EQ(a->Location.Top, 1000);

    // A right press gives the controller the point in the surface's coordinates.
    const QPoint at(30, 20);
    Press(a, at, Qt::RightButton);
    Release(a, at, Qt::RightButton);
    EXPECT_EQ(controller->XY, W(a)->mapTo(SurfaceOf(a), at));
}

TEST_F(SectionSurfaceTest, OutlinesArePaintedNavyTwoPixelsWideWithoutFill)
{
    // The item only provides the surface. It starts at 288, 192 pixels, clear of the outline drawn
    // below.
    TSectionSurfaceWidget *surface = SurfaceOf(Add(BoxElement, liHeader1, R(3000, 2000, 4000, 3000)));
    controller->rXOR = R(40, 30, 140, 90);
    // Drawing works as a toggle on the current rXOR, so the second call has to see the same
    // rectangle to remove the outline.
    controller->DrawXORRect();
    QImage shot = surface->grab().toImage();
    const QColor navy(0, 0, 128);
    EXPECT_EQ(shot.pixelColor(40, 60), navy);
    EXPECT_EQ(shot.pixelColor(41, 60), navy);
    EXPECT_EQ(shot.pixelColor(90, 30), navy);
    EXPECT_EQ(shot.pixelColor(90, 60), QColor(Qt::white)); // no fill
    EXPECT_EQ(shot.pixelColor(43, 60), QColor(Qt::white));
    // Drawing it again removes it.
    controller->DrawXORRect();
    shot = surface->grab().toImage();
    EXPECT_EQ(shot.pixelColor(40, 60), QColor(Qt::white));
}

// ---- Mouse ---------------------------------------------------------------------------------

TEST_F(SectionSurfaceTest, PressNearACornerPicksTheCornerHandle)
{
    // A small item: its top-left corner and the middle of its top edge lie 5 pixels
    // apart, so a press between them is close enough to both.
    TldBase *small = Add(BoxElement, liHeader1, R(1000, 1000, 1104, 1104));
    // 104 units are 10 pixels, which puts the middle of the top edge at 5. A press at 3 is then in
    // reach of both handles, and the corner has to win although the middle is nearer.
    ASSERT_EQ(small->GetLocalBounds().Right - small->GetLocalBounds().Left, 10);
    TldBase *big = Add(BoxElement, liHeader1, R(3000, 1000, 5000, 2000));
    const QPoint tl = TopLeft(big);
    // A handle is hit when the squared distance is at most 25, that is 5 pixels: (3, 4) gives 9 +
    // 16 = 25 and hits, while (4, 4) gives 32 and falls through to a move.
    struct Case {
        TldBase *item;
        QPoint at;
        TGrabber handle;
        Qt::CursorShape cursor;
    } cases[] = {
        {small, TopLeft(small) + QPoint(3, 0), gTopLeft, Qt::SizeFDiagCursor}, // the middle is 2 away
        {big, tl + QPoint(3, 4), gTopLeft, Qt::SizeFDiagCursor},                // 25: still the corner
        {big, tl + QPoint(4, 4), gMove, Qt::DragMoveCursor},                    // 32: inside
        {big, QPoint(big->GetLocalBounds().Right - 2, tl.y() + 1), gTopRight, Qt::SizeBDiagCursor},
        {big, QPoint(tl.x(), Centre(big).y() + 3), gLeft, Qt::SizeHorCursor},
        {big, QPoint(Centre(big).x(), big->GetLocalBounds().Bottom), gBottom, Qt::SizeVerCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x() << "," << c.at.y());
        // Hovering comes before the press, because the cursor has to announce the handle that the
        // press will then take.
        Hover(W(c.item), c.at);
        EXPECT_EQ(W(c.item)->cursor().shape(), c.cursor);
        Press(c.item, c.at);
        EXPECT_EQ(c.item->GrabHandle, c.handle);
        Release(c.item, c.at);
    }
    // None of the presses moved the mouse, so even those on a resize handle must leave no undo
    // step.
    EXPECT_EQ(controller->Undo->Count(), 0);
}

TEST_F(SectionSurfaceTest, ClickWithoutMovementBringsAnUnselectedItemToFrontAndRecordsNothing)
{
    TldBase *lower = Add(BoxElement, liHeader1, R(1000, 1000, 3000, 2000), QStringLiteral("lower"));
    TldBase *upper = Add(BoxElement, liHeader1, R(2000, 1500, 4000, 2500), QStringLiteral("upper"));
    TSectionSurfaceWidget *surface = SurfaceOf(lower);
    EXPECT_EQ(Stacking(surface), (std::vector<TldBase *>{lower, upper}));
    const TRect bounds = lower->BoundsRect();
    // Compared as a difference, so notices sent while the items were added do not matter.
    const int doneBefore = host.MouseDone;

    Click(lower, Centre(lower));

    EXPECT_EQ(controller->Undo->Count(), 0);
    EXPECT_EQ(lower->BoundsRect().Left, bounds.Left);
    EXPECT_EQ(lower->BoundsRect().Top, bounds.Top);
    EXPECT_EQ(lower->Location.Left, 1000);
    EXPECT_TRUE(controller->IsSelected(lower));
    // The back of Controls() is the topmost item. The model's order and the widgets' order are
    // kept separately, so both are checked.
    EXPECT_EQ(controller->Surface(liHeader1)->Controls().back(), lower);
    EXPECT_EQ(Stacking(surface), (std::vector<TldBase *>{upper, lower}));
    EXPECT_TRUE(OverlayOnTop(surface));
    EXPECT_EQ(host.MouseDone, doneBefore + 1);
    // The selected item's row is the list's current row.
    EXPECT_EQ(TldItemListView::ItemOf(list->currentItem()), lower);
    EXPECT_TRUE(list->currentItem()->isSelected());

    // The controller's reordering shows the same way.
    controller->SendToBack(controller->Surface(liHeader1));
    EXPECT_EQ(Stacking(surface), (std::vector<TldBase *>{lower, upper}));
    // A rectangle with Left -1 encloses nothing, yet later tests rely on this same call to select
    // the surface's items, so it acts as a request for all of them and not as an area.
    controller->Select(controller->Surface(liHeader1), R(-1, 0, 0, 0));
    controller->BringToFront(controller->Surface(liHeader1));
    // The expected order is taken from the model, since the point here is that the widgets agree
    // with it.
    EXPECT_EQ(Stacking(surface), controller->Surface(liHeader1)->Controls());
    EXPECT_TRUE(OverlayOnTop(surface));
}

TEST_F(SectionSurfaceTest, CtrlClickKeepsTheOnlySelectedItemAndDeselectsOneOfSeveral)
{
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 1000, 2000, 2000), QStringLiteral("A"));
    TldBase *b = Add(BoxElement, liHeader1, R(3000, 1000, 4000, 2000), QStringLiteral("B"));

    Click(a, Centre(a));
    Click(a, Centre(a), Qt::ControlModifier);
    // Ctrl would normally take a selected item out of the selection, but the last one left stays
    // selected.
    EXPECT_EQ(controller->SelectedItems(), (std::vector<TldBase *>{a}));

    Click(b, Centre(b), Qt::ControlModifier);
    EXPECT_EQ(controller->SelectedItems(), (std::vector<TldBase *>{a, b}));
    Click(b, Centre(b), Qt::ControlModifier);
    EXPECT_EQ(controller->SelectedItems(), (std::vector<TldBase *>{a}));
    // FindInListView turns the item into its row number, and the row in the widget has to lose its
    // selection along with the model.
    EXPECT_FALSE(list->RowAt(controller->FindInListView(b))->isSelected());
    EXPECT_TRUE(list->RowAt(controller->FindInListView(a))->isSelected());
    EXPECT_EQ(controller->Undo->Count(), 0);
}

TEST_F(SectionSurfaceTest, DraggingTwoSelectedItemsIsOneUndoStepHoldingBoth)
{
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 1000, 2000, 2000), QStringLiteral("A"));
    TldBase *b = Add(BoxElement, liHeader1, R(3000, 1000, 4000, 2000), QStringLiteral("B"));
    Click(a, Centre(a));
    Click(b, Centre(b), Qt::ControlModifier);
    const QRect wa = W(a)->geometry(), wb = W(b)->geometry();

    // A plain press on an item that is already selected keeps the whole selection; if it selected
    // this item alone, the drag would leave b behind.
    Press(a, Centre(a));
    QTest::mouseMove(W(a), Centre(a) + QPoint(20, 10));
    // While dragging, both outlines follow the mouse; the items stay.
    const auto &outlines = controller->Surface(liHeader1)->Outlines();
    ASSERT_EQ(outlines.size(), 2u);
    // The outline follows the item's box, so the 5 pixel grab margin is taken off the widget's
    // geometry before it is shifted.
    EXPECT_EQ(ToQRect(outlines[0].Rect), wa.adjusted(5, 5, -5, -5).translated(20, 10));
    EXPECT_EQ(ToQRect(outlines[1].Rect), wb.adjusted(5, 5, -5, -5).translated(20, 10));
    EXPECT_EQ(W(a)->geometry(), wa);
    // Offsets count from the press and not from the previous move, so the items end 24 and 12
    // pixels away, not 44 and 22.
    QTest::mouseMove(W(a), Centre(a) + QPoint(24, 12));
    Release(a, Centre(a) + QPoint(24, 12));

    ASSERT_EQ(controller->Undo->Count(), 1);
    const TUndo *step = controller->Undo->Items(0);
    EXPECT_EQ(step->UndoAction, uModify);
    ASSERT_EQ(step->Count(), 2);
    // A record names its live item by serial number and holds a separate copy in Item, which is
    // why the copy still shows the old location after the move.
    EXPECT_EQ(step->ItemList[0]->Address, a->Serial());
    EXPECT_EQ(step->ItemList[1]->Address, b->Serial());
    // The records hold the places before the move.
    EXPECT_EQ(step->ItemList[0]->Item->Location.Left, 1000);
    EXPECT_EQ(W(a)->geometry(), wa.translated(24, 12));
    EXPECT_EQ(W(b)->geometry(), wb.translated(24, 12));
    EXPECT_TRUE(controller->Surface(liHeader1)->Outlines().empty());
    // 24 pixels are 250 design units; the rows show the new places.
    EXPECT_EQ(a->Location.Left, 1250);
    EXPECT_EQ(b->Location.Left, 3250);
    // Column 3 is the left edge in inches with two decimals, so 3250 units show as 3.25.
    EXPECT_EQ(list->RowAt(controller->FindInListView(b))->text(3), QStringLiteral("3.25"));
}

TEST_F(SectionSurfaceTest, TopLeftResizeWithSnappingEndsOnGridLinesAndAGridOfZeroDoesNotSnap)
{
    host.Snap = true;
    // Right and bottom (298, 197 pixels) lie off the quarter-inch grid of 24 pixels.
    const TRect start = R(1000, 1000, 3100, 2050);
    TldBase *a = Add(BoxElement, liHeader1, start);
    ASSERT_EQ(a->GetScreenBounds().Right, 298);
    // The corner goes to 113, 111 and snaps to 120, 120. The two edges that were not dragged snap
    // as well: 298 goes to 288 and 197 to 192.
    Drag(a, TopLeft(a), TopLeft(a) + QPoint(17, 15));
    const TRect snapped = a->GetScreenBounds();
    // A position is on the grid when snapping it again does not change it.
    for (int edge : {snapped.Left, snapped.Top, snapped.Right, snapped.Bottom})
        EXPECT_EQ(controller->SnapIt(edge), edge) << edge;
    EXPECT_EQ(ToQRect(snapped), QRect(QPoint(120, 120), QPoint(287, 191)));
    EXPECT_EQ(W(a)->geometry(), ToQRect(snapped).adjusted(-5, -5, 5, 5));
    EXPECT_EQ(controller->Undo->Count(), 1);

    // No grid: the outline and the result are where the mouse put them.
    DNA->SnapGridSize = 0;
    // host.Snap is still on, so it is the grid size of 0 alone that stops the snapping, and a
    // division by it must not happen.
    TldBase *b = Add(BoxElement, liHeader1, start);
    Drag(b, TopLeft(b), TopLeft(b) + QPoint(17, 15));
    // 96 + 17 = 113 and 96 + 15 = 111, while the right and bottom edges stay at 298 and 197.
    EXPECT_EQ(ToQRect(b->GetScreenBounds()), QRect(QPoint(113, 111), QPoint(297, 196)));
    // A move with snapping on and no grid moves by the mouse's distance.
    Click(b, Centre(b)); // selects b alone
    Drag(b, Centre(b), Centre(b) + QPoint(7, 3));
    // The 7, 3 offset applies to all four edges: 113 becomes 120 and 298 becomes 305, so the size
    // is unchanged.
    EXPECT_EQ(ToQRect(b->GetScreenBounds()), QRect(QPoint(120, 114), QPoint(304, 199)));
    // Two resizes and one move; the click between them leaves no step.
    EXPECT_EQ(controller->Undo->Count(), 3);
}

TEST_F(SectionSurfaceTest, RightPressSetsTheChooseItemPointAndOtherButtonsClearIt)
{
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 1000, 3000, 2000));
    const QPoint at(40, 30);
    const QPoint surfacePoint = W(a)->mapTo(SurfaceOf(a), at);
    // The buttons alternate so that each clearing follows a point that was really set. The point
    // -100, -100 lies off the surface and stands for no point.
    struct Case {
        Qt::MouseButton button;
        QPoint xy;
    } cases[] = {
        {Qt::RightButton, surfacePoint},
        {Qt::LeftButton, QPoint(-100, -100)},
        {Qt::RightButton, surfacePoint},
        {Qt::MiddleButton, QPoint(-100, -100)},
    };
    for (const Case &c : cases) {
        Press(a, at, c.button);
        EXPECT_EQ(controller->XY, c.xy) << int(c.button);
        Release(a, at, c.button);
    }

    // A right press alone selects nothing; the item's menu is the surface's popup.
    controller->DeselectAll();
    // The left press in the loop selected the item, so the selection was emptied first; otherwise
    // a count of 0 could not be expected below.
    Press(a, at, Qt::RightButton);
    Release(a, at, Qt::RightButton);
    EXPECT_EQ(controller->SelectedCount(), 0);
    // The menu request is sent as its own event, so the test does not rely on the right press
    // producing one.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, W(a)->mapToGlobal(at));
    QCoreApplication::sendEvent(W(a), &menuEvent);
    EXPECT_TRUE(popup.isVisible());
    popup.hide();
}

TEST_F(SectionSurfaceTest, LockedDesignIgnoresMovesAndResizesButStillSelects)
{
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 1000, 3000, 2000));
    controller->Locked = true;
    const QRect before = W(a)->geometry();
    // One drag starts in the middle and would move the item, the next starts on the corner and
    // would resize it, so both kinds of change are tried against the lock.
    Drag(a, Centre(a), Centre(a) + QPoint(30, 20));
    Drag(a, TopLeft(a), TopLeft(a) + QPoint(-10, -10));
    EXPECT_EQ(W(a)->geometry(), before);
    EXPECT_EQ(a->Location.Left, 1000);
    EXPECT_EQ(a->Location.Top, 1000);
    EXPECT_EQ(controller->Undo->Count(), 0);
    EXPECT_TRUE(controller->Surface(liHeader1)->Outlines().empty());
    EXPECT_TRUE(controller->IsSelected(a));
}

TEST_F(SectionSurfaceTest, InsertToolKeepsTheSurfaceCursorAndHandsTheMouseToTheDesigner)
{
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 1000, 3000, 2000));
    TSectionSurfaceWidget *surface = SurfaceOf(a);

    Hover(W(a), Centre(a));
    EXPECT_EQ(W(a)->cursor().shape(), Qt::DragMoveCursor);

    // With an insert tool chosen, the mouse belongs to the new item being drawn, so existing items
    // must neither react nor show their own cursors.
    controller->DesignState = ldStatText;
    controller->SetHeaderFooterCursor(crCross);
    EXPECT_EQ(surface->cursor().shape(), Qt::CrossCursor);
    // The cross is set for the header and footer sections only, so the body surface keeps its
    // arrow.
    EXPECT_EQ(Track(liBody)->SurfaceWidget()->cursor().shape(), Qt::ArrowCursor);
    // Without the tool these two points would show different cursors, a move and a resize one; now
    // both have to match the surface.
    for (QPoint at : {Centre(a), TopLeft(a)}) {
        Hover(W(a), at);
        EXPECT_EQ(W(a)->cursor().shape(), surface->cursor().shape());
    }

    // The designer draws the new item from the item's events, in surface coordinates.
    const QPoint from = Centre(a), to = Centre(a) + QPoint(30, 12);
    Press(a, from);
    QTest::mouseMove(W(a), to);
    Release(a, to);
    ASSERT_EQ(host.SurfaceDowns.size(), 1u);
    // The item's widget gets the press in its own coordinates and has to convert it, or the new
    // item would be drawn shifted by the widget's position.
    EXPECT_EQ(host.SurfaceDowns[0], W(a)->mapTo(surface, from));
    ASSERT_FALSE(host.SurfaceMoves.empty());
    EXPECT_EQ(host.SurfaceMoves.back(), W(a)->mapTo(surface, to));
    ASSERT_EQ(host.SurfaceUps.size(), 1u);
    EXPECT_EQ(host.SurfaceUps[0], W(a)->mapTo(surface, to));
    EXPECT_FALSE(controller->Drawing);
    // The item under the mouse only passed the events on, so it is not selected and no undo step
    // appears.
    EXPECT_EQ(controller->SelectedCount(), 0);
    EXPECT_EQ(controller->Undo->Count(), 0);
    // After the release the item shows the default cursor: the surface's again.
    EXPECT_FALSE(W(a)->testAttribute(Qt::WA_SetCursor));

    // The surface's own presses go to the designer too.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
    // The earlier press was the first entry, and this one lands on empty surface well to the right
    // of the item.
    ASSERT_EQ(host.SurfaceDowns.size(), 2u);
    EXPECT_EQ(host.SurfaceDowns[1], QPoint(600, 300));
}

TEST_F(SectionSurfaceTest, TwoPressesWithinTheDoubleClickTimeOpenTheRegisteredDialog)
{
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 1000, 3000, 2000));
    int opened = 0;
    // The handler runs while the dialog counts as open and returns false, which stands for Cancel.
    RegisterPropertyDialog(BoxKind, [&](TldBase &item) {
        EXPECT_EQ(&item, a);
        EXPECT_TRUE(controller->DialogOpen);
        ++opened;
        return false;
    });
    const int interval = TldController::DoubleClickTime();
    // Guards the timing below: half the interval has to be clearly above 0 and clearly inside it.
    ASSERT_GT(interval, 50);

    Click(a, Centre(a));
    // One millisecond beyond the limit, so the two clicks stay separate.
    Click(a, Centre(a), Qt::NoModifier, interval + 1);
    EXPECT_EQ(opened, 0);

    // This press pairs with the one just before it, which itself had come too late to pair with
    // the first.
    Click(a, Centre(a), Qt::NoModifier, interval / 2);
    EXPECT_EQ(opened, 1);
    // The cancelled dialog still leaves its step.
    EXPECT_EQ(controller->Undo->Count(), 1);
    EXPECT_FALSE(controller->DialogOpen);

    // Qt's own double-click event is a press like the others.
    Click(a, Centre(a));
    // mouseDClick does not go through the Press helper, so the clock has to be moved by hand to
    // fall inside the interval.
    clock->AdvanceMs(interval / 2);
    QTest::mouseDClick(W(a), Qt::LeftButton, Qt::NoModifier, Centre(a));
    Release(a, Centre(a));
    EXPECT_EQ(opened, 2);
}

// ---- Item list ------------------------------------------------------------------------------

TEST_F(SectionSurfaceTest, ItemListRowsAreBoundToTheirItemsAndFollowTheModel)
{
    // The columns are name, kind, section, then left, top, right and bottom in inches.
    ASSERT_EQ(list->columnCount(), 7);
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 500, 3000, 1500), QStringLiteral("Box A"));
    TldBase *c = Add(ColumnElement, liBody, R(500, 0, 1500, 2000), QStringLiteral("Gamma"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QTreeWidgetItem *rowA = list->RowAt(0);
    EXPECT_EQ(TldItemListView::ItemOf(rowA), a);
    EXPECT_EQ(TldItemListView::ItemOf(list->RowAt(1)), c);
    const QStringList expected{QStringLiteral("Box A"), QStringLiteral("Header Rectangle"), QStringLiteral("Header 1"),
                               QStringLiteral("1.00"),  QStringLiteral("0.50"),             QStringLiteral("3.00"),
                               QStringLiteral("1.50")};
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(rowA->text(col), expected[col]) << col;
    EXPECT_EQ(list->RowAt(1)->text(2), QStringLiteral("Log Body"));

    // A sorted widget still keeps each row with its item.
    list->setSortingEnabled(true);
    // Sorted downwards by name the widget shows Gamma, Box B, Box A, while RowAt goes by the
    // model's row: the new Box B is the third item added and so is row 2, wherever it is
    // displayed.
    list->sortByColumn(0, Qt::DescendingOrder);
    TldBase *b = Add(BoxElement, liHeader1, R(4000, 500, 5000, 1500), QStringLiteral("Box B"));
    EXPECT_EQ(TldItemListView::ItemOf(list->RowAt(2)), b);
    EXPECT_EQ(list->RowAt(2)->text(0), QStringLiteral("Box B"));

    // Selecting a row in the widget marks it in the model; the model's selection shows.
    list->RowAt(2)->setSelected(true);
    // The selection goes both ways: here from the widget to the model, and in the lines after it
    // from the model to the widget.
    EXPECT_TRUE(controller->ListView->Row(2).Selected);
    controller->Select(controller->Surface(liHeader1), R(-1, 0, 0, 0));
    EXPECT_TRUE(rowA->isSelected());
    controller->DeselectAll();
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // Deleting removes the item's widget and its row; the others keep theirs.
    Click(a, Centre(a));
    // Looked up before the deletion, because SurfaceOf reads the item and the item is gone
    // afterwards.
    TSectionSurfaceWidget *surface = SurfaceOf(a);
    controller->DeleteSelected();
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // The rows after the deleted one move up, so the column is now row 0 and Box B row 1.
    EXPECT_EQ(TldItemListView::ItemOf(list->RowAt(0)), c);
    EXPECT_EQ(TldItemListView::ItemOf(list->RowAt(1)), b);
    EXPECT_EQ(Stacking(surface), (std::vector<TldBase *>{b}));
}

TEST_F(SectionSurfaceTest, WidgetsGoneBeforeTheModelLeaveItWorking)
{
    TldBase *a = Add(BoxElement, liHeader1, R(1000, 1000, 3000, 2000));
    // The reverse of TearDown's order: the widgets go first, and the model calls that follow must
    // not reach for them. TearDown's own reset of the window then has nothing left to do.
    window.reset();
    controller->SetCurrentSurface(controller->Surface(liHeader1));
    controller->Select(controller->Surface(liHeader1), R(-1, 0, 0, 0));
    controller->BringToFront(controller->Surface(liHeader1));
    a->Invalidate();
    // The item is not used after this line, since deleting the selection destroys it.
    controller->DeleteSelected();
    EXPECT_EQ(controller->OList->Count(), 0);
    EXPECT_EQ(controller->ListView->Count(), 0);
}

// ---- Picture for review ----------------------------------------------------------------------

TEST_F(SectionSurfaceTest, RendersASurfaceWithItemsHandlesAndADragOutline)
{
    TldBase *a = Add(BoxElement, liHeader1, R(500, 250, 2500, 1250), QStringLiteral("Box A"));
    TldBase *b = Add(BoxElement, liHeader1, R(2000, 1000, 4500, 2000), QStringLiteral("Box B"));
    // This box is left unselected and has its own colour, so the picture shows an item without
    // handles, and its centre can be checked for that colour.
    b->Background = 0xC0FFC0;
    TldBase *c = Add(BoxElement, liHeader1, R(5000, 500, 7000, 1750), QStringLiteral("Box C"));
    c->Background = 0xFFE0C0;
    Click(a, Centre(a));
    Click(c, Centre(c), Qt::ControlModifier);
    // Halfway through a drag of both selected items.
    Press(c, Centre(c));
    // The button stays down until the picture has been taken, because releasing it would move the
    // items and remove the outlines.
    QTest::mouseMove(W(c), Centre(c) + QPoint(-30, 60));

    TSectionSurfaceWidget *surface = SurfaceOf(a);
    const QImage shot = surface->grab(QRect(0, 0, 720, 240)).toImage();

    // Handles of the selected items are blue, the outlines navy, the items stay.
    EXPECT_EQ(shot.pixelColor(W(a)->mapTo(surface, TopLeft(a))), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(W(b)->mapTo(surface, Centre(b))), QColor(0xC0, 0xFF, 0xC0));
    const TRect outline = a->GetXOR();
    // The outline is a's box shifted by the drag of -30, 60. The extra 20 pixels downwards pick a
    // point on its left edge away from the corner.
    EXPECT_EQ(shot.pixelColor(outline.Left - 30, outline.Top + 60 + 20), QColor(0, 0, 128));
    // Finishes the drag, so the fixture is not torn down with the button still pressed.
    Release(c, Centre(c) + QPoint(-30, 60));

    // The picture goes to the folder named by this variable, or to the temporary folder if it is
    // unset or empty.
    QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    // The file name is fixed, so a new run replaces the picture of the last one.
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("design_section_surface.png"))));
}

} // namespace
} // namespace wm
