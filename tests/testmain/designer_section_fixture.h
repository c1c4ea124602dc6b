#pragma once
// One section of a designer shown offscreen: its scroll box and surface, the item
// list below it, a host whose snap button the test presses, settings in inches
// with a quarter-inch grid, a 96 dpi screen and a clock the presses step on, so
// that no two presses make a double click unless a test says so.
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ui/ld_item_list_view.h"
#include "design/ui/ld_item_widget.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "foundation/dna.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace wm::test {

// A rectangle as "left top right bottom", for comparing item locations.
inline std::string Edges(const TRect &r)
{
    return std::to_string(r.Left) + ' ' + std::to_string(r.Top) + ' ' + std::to_string(r.Right) + ' '
           + std::to_string(r.Bottom);
}

class TSnapHost : public IDesignerHost {
public:
    bool Snap = false;
    bool SnapToGridDown() const override { return Snap; }
};

class TDesignerSectionTest : public ::testing::Test {
protected:
    // Shows the section's scroll box with a surface of surfaceSize pixels.
    void ShowSection(TLocId section, QSize surfaceSize, int trackHeight, QSize windowSize)
    {
        DNA->Inches = true;
        DNA->SnapGridSize = 250;
        SetScreenMetrics(&metrics);
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));

        controller = TldController::Create();
        controller->SetHost(&host);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        track = new TScrollTrack(*controller->Surface(section), controller.get(), window.get());
        track->SurfaceWidget()->resize(surfaceSize);
        track->setFixedHeight(trackHeight);
        layout->addWidget(track);
        list = new TldItemListView(controller->ListView, window.get());
        layout->addWidget(list);
        window->resize(windowSize);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The designer's order: its controller goes before Qt destroys the widgets.
        controller.reset();
        window.reset();
        ClearPropertyDialogs();
        SetScreenMetrics(nullptr);
        clock.reset();
    }

    TSectionSurfaceWidget *Surface() const { return track->SurfaceWidget(); }
    TldItemWidget *W(const TldBase *item) const { return Surface()->ItemWidget(item); }

    // Presses a second apart, so no two make a double click.
    void Press(TldBase *item, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        clock->AdvanceMs(1000);
        QTest::mousePress(W(item), Qt::LeftButton, mods, at);
    }
    void Click(TldBase *item, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(item, at, mods);
        QTest::mouseRelease(W(item), Qt::LeftButton, mods, at);
    }
    // A drag of the left button from one client point of the item to another.
    void Drag(TldBase *item, QPoint from, QPoint to)
    {
        Press(item, from);
        QTest::mouseMove(W(item), (from + to) / 2);
        QTest::mouseMove(W(item), to);
        QTest::mouseRelease(W(item), Qt::LeftButton, Qt::NoModifier, to);
    }
    // A move without buttons (hovering).
    static void Hover(QWidget *w, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }

    TScreenMetrics metrics{1920, 1080, 96};
    ScopedSettings settings;
    std::unique_ptr<FakeClock> clock;
    TSnapHost host;
    std::unique_ptr<TldController> controller;
    std::unique_ptr<QWidget> window;
    TScrollTrack *track = nullptr;
    TldItemListView *list = nullptr;
};

} // namespace wm::test
