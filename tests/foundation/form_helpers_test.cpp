#include "foundation/ui/form_helpers.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace wm {
namespace {

struct FitCase {
    const char *Name;
    QRect Form, Desktop, Expected;
};

class FitFormToDesktopCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitFormToDesktopCases, FitsTheFormIntoTheDesktop)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(FitFormToDesktop(c.Form, c.Desktop), c.Expected) << c.Name;
}

const QRect kFullHd(0, 0, 1920, 1080);
// A second screen left of and above the primary one.
const QRect kTwoScreens = QRect(-1280, -200, 1280, 1024).united(kFullHd);

INSTANTIATE_TEST_SUITE_P(
    Table, FitFormToDesktopCases,
    ::testing::Values(FitCase{"inside stays", QRect(100, 50, 800, 600), kFullHd, QRect(100, 50, 800, 600)},
                      FitCase{"touching every edge stays", kFullHd, kFullHd, kFullHd},
                      FitCase{"too far right moves in", QRect(1500, 50, 800, 600), kFullHd, QRect(1120, 50, 800, 600)},
                      FitCase{"too far down moves up", QRect(10, 900, 800, 600), kFullHd, QRect(10, 480, 800, 600)},
                      FitCase{"left of the desktop moves right", QRect(-300, 10, 800, 600), kFullHd,
                              QRect(0, 10, 800, 600)},
                      FitCase{"above the desktop moves down", QRect(10, -40, 800, 600), kFullHd,
                              QRect(10, 0, 800, 600)},
                      FitCase{"wider than the desktop shrinks to it", QRect(300, 10, 2500, 600), kFullHd,
                              QRect(0, 10, 1920, 600)},
                      FitCase{"larger both ways becomes the desktop", QRect(-50, -50, 4000, 3000), kFullHd, kFullHd},
                      FitCase{"far off gives a window at the corner", QRect(100000, 100000, 800, 600), kFullHd,
                              QRect(1120, 480, 800, 600)},
                      FitCase{"negative origin desktop keeps a window on the left screen",
                              QRect(-1000, -150, 800, 600), kTwoScreens, QRect(-1000, -150, 800, 600)},
                      FitCase{"negative origin desktop pulls a window in from its left edge",
                              QRect(-2000, -500, 800, 600), kTwoScreens, QRect(-1280, -200, 800, 600)},
                      FitCase{"two screens side by side let a window span both",
                              QRect(1500, 100, 1000, 600), QRect(0, 0, 3840, 1080), QRect(1500, 100, 1000, 600)},
                      FitCase{"beyond the right screen of two moves to its edge", QRect(3500, 100, 1000, 600),
                              QRect(0, 0, 3840, 1080), QRect(2840, 100, 1000, 600)},
                      FitCase{"an empty desktop leaves the form alone", QRect(5000, 5000, 800, 600), QRect(),
                              QRect(5000, 5000, 800, 600)}));

TEST(FitFormToDesktopWidget, KeepsAWindowInsideTheScreensWorkArea)
{
    const QRect desktop = DesktopWorkArea();
    ASSERT_FALSE(desktop.isEmpty());
    QWidget window;
    window.setGeometry(desktop.right() - 50, desktop.top() + 10, desktop.width() / 2, desktop.height() * 2);
    FitFormToDesktop(&window);
    EXPECT_TRUE(desktop.contains(window.frameGeometry())) << "window at " << window.frameGeometry().x() << ","
                                                          << window.frameGeometry().y();
    EXPECT_EQ(window.frameGeometry().height(), desktop.height());
    EXPECT_EQ(window.frameGeometry().width(), desktop.width() / 2);
    FitFormToDesktop(nullptr); // no window, nothing to do
}

} // namespace
} // namespace wm
