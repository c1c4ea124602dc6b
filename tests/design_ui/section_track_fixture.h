#pragma once
// One section of a designer shown offscreen: settings in inches with a grid of a
// quarter inch, a 96 dpi screen, a clock that stands still between presses, a
// controller whose host snaps when told, and the section's scroll box in a window
// with the item list under it. Items are driven through their widgets with QTest.
#include "design/ld_controller.h"
#include "design/ld_host.h"
#include "design/ui/ld_item_list_view.h"
#include "design/ui/ld_item_widget.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "foundation/dna.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace wm::test {

class TSnapHost : public IDesignerHost {
public:
    bool Snap = false;
    bool SnapToGridDown() const override { return Snap; }
};

class TSectionTrackTest : public ::testing::Test {
protected:
    explicit TSectionTrackTest(TLocId section) : fSection(section) {}

    void SetUp() override
    {
        DNA->Inches = true;
        DNA->SnapGridSize = 250;
        SetScreenMetrics(&metrics);
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));

        controller = TldController::Create();
        controller->SetHost(&host);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        track = new TScrollTrack(*controller->Surface(fSection), controller.get(), window.get());
        track->SurfaceWidget()->resize(900, 220);
        track->setFixedHeight(240);
        layout->addWidget(track);
        list = new TldItemListView(controller->ListView, window.get());
        layout->addWidget(list);
        window->resize(960, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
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
    void Drag(TldBase *item, QPoint from, QPoint to)
    {
        Press(item, from);
        QTest::mouseMove(W(item), (from + to) / 2);
        QTest::mouseMove(W(item), to);
        QTest::mouseRelease(W(item), Qt::LeftButton, Qt::NoModifier, to);
    }

    TScreenMetrics metrics{1920, 1080, 96};
    ScopedSettings settings;
    std::unique_ptr<FakeClock> clock;
    TSnapHost host;
    std::unique_ptr<TldController> controller;
    std::unique_ptr<QWidget> window;
    TScrollTrack *track = nullptr;
    TldItemListView *list = nullptr;

private:
    TLocId fSection;
};

} // namespace wm::test
