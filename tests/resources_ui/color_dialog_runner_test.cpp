/*
 * Runs the Qt colour dialog runner against a real QColorDialog and the platform's screens. A timer
 * queued beforehand finds the modal dialog once its event loop runs, changes it and closes it; the
 * test then checks which values came back through the two reference arguments.
 */
#include "resources/ui/color_dialog_runner.h"

#include "resources/dn_colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace wm {
namespace {

// Answers the next modal colour dialog once the event loop runs.
void answerDialog(std::function<void(QColorDialog &)> answer)
{
    // The timer has to be started before RunColorDialog, which blocks; it then fires inside the
    // dialog's loop. The callback is copied because this function has returned by then.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST(QtColorDialogRunner, HandsTheCustomColoursToTheDialogAndBack)
{
    TQtColorDialogRunner runner;
    QList<TColor> custom = CustomColorValues(PresetCustomColors());
    custom[9] = 0x00102030;
    TColor color = clNavy;
    QColor opened;
    answerDialog([&](QColorDialog &dialog) {
        opened = dialog.currentColor();
        EXPECT_EQ(FromQColor(QColorDialog::customColor(9)), 0x00102030);
        QColorDialog::setCustomColor(15, QColor(1, 2, 3));
        dialog.setCurrentColor(QColor(255, 128, 0));
        dialog.accept();
    });
    EXPECT_TRUE(runner.RunColorDialog(color, custom));
    EXPECT_EQ(FromQColor(opened), clNavy);
    // TColor keeps red in the lowest byte: 255, 128, 0 gives FF, 80, 00 from the low end up.
    EXPECT_EQ(color, TColor(0x000080FF));
    ASSERT_EQ(custom.size(), kCustomColorCount);
    EXPECT_EQ(custom[15], TColor(0x00030201));
    EXPECT_EQ(custom[9], 0x00102030);

    answerDialog([](QColorDialog &dialog) {
        QColorDialog::setCustomColor(0, QColor(9, 9, 9));
        dialog.setCurrentColor(Qt::green);
        dialog.reject();
    });
    EXPECT_FALSE(runner.RunColorDialog(color, custom));
    EXPECT_EQ(color, TColor(0x000080FF));
    // A rejected dialog still hands back edited custom colours.
    EXPECT_EQ(custom[0], TColor(0x00090909));
}

TEST(QtColorDialogRunner, GrabsEveryScreensWorkArea)
{
    const QList<TScreenArea> areas = TQtColorDialogRunner().GrabScreens();
    ASSERT_EQ(areas.size(), QGuiApplication::screens().size());
    for (int i = 0; i < areas.size(); ++i) {
        EXPECT_EQ(areas[i].WorkArea, QGuiApplication::screens()[i]->availableGeometry());
        // A platform may refuse the picture; one it gives covers the work area.
        if (!areas[i].Picture.isNull()) {
            // The picture is in device pixels: at ratio 2, 3840 by 2160 covers a work area of 1920
            // by 1080.
            EXPECT_EQ(areas[i].Picture.size() / areas[i].Picture.devicePixelRatio(), areas[i].WorkArea.size());
        }
    }
}

} // namespace
} // namespace wm
