/*
 * Checks the window that joins the pictures of the screens into one and lets the user pick a
 * colour from it. The tests pass in made-up screen areas and pictures instead of the real desktop,
 * so positions and colours are known in advance. They follow the path from the bounding rectangle,
 * through the joined and framed picture, to the click that sets Color and the dialog result. The
 * eyedropper cursor is checked on its own.
 */
#include "resources/ui/capture_window.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace wm {
namespace {

TEST(CaptureBounds, SpansTheUnionOfTheWorkAreas)
{
    // Areas above or left of the first have negative origins. For "second above" the union runs
    // from -1080 to 1040, so it is 2120 high and includes the 40 empty rows between the areas. No
    // areas give a null rectangle.
    const struct {
        const char *name;
        QList<QRect> areas;
        QRect bounds;
    } cases[] = {
        {"side by side", {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1920, 1040)}, QRect(0, 0, 3840, 1040)},
        {"second above", {QRect(0, 0, 1920, 1040), QRect(0, -1080, 1920, 1040)}, QRect(0, -1080, 1920, 2120)},
        {"second left", {QRect(0, 0, 1920, 1040), QRect(-1280, 200, 1280, 984)}, QRect(-1280, 0, 3200, 1184)},
        {"one screen", {QRect(0, 0, 1920, 1040)}, QRect(0, 0, 1920, 1040)},
        {"no screen", {}, QRect()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CaptureBounds(c.areas), c.bounds) << c.name;
}

QImage filled(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

TEST(CaptureWindow, LaysTheScreensOutAsTheyLieInARedFrame)
{
    // The second screen above and to the right of the first, each work area copied
    // to its own place and height.
    const QColor a(10, 20, 30), b(40, 160, 80);
    // Picture positions are desktop positions minus minXY. With a top of -30 the first screen
    // starts at row 30 and the second at row 0; the size is 60 + 50 = 110 by 40 + 30 = 70.
    TCaptureWindow window;
    ASSERT_TRUE(window.CaptureDesktop({TScreenArea{QRect(0, 0, 60, 40), filled(60, 40, a)},
                                       TScreenArea{QRect(60, -30, 50, 20), filled(50, 20, b)}}));
    EXPECT_FALSE(test::SaveReviewPicture(window.bmp, QStringLiteral("capture_layout.png")).isEmpty());
    ASSERT_EQ(window.bmp.size(), QSize(110, 70));
    EXPECT_EQ(window.minXY, QPoint(0, -30));
    // maxXY lies one past the last pixel, unlike QRect::right() and bottom(), so maxXY minus minXY
    // is the size.
    EXPECT_EQ(window.maxXY, QPoint(110, 40));
    EXPECT_EQ(window.pos(), QPoint(0, -30));
    EXPECT_EQ(window.size(), QSize(110, 70));
    EXPECT_EQ(window.Img->geometry(), QRect(0, 0, 110, 70));

    EXPECT_EQ(window.bmp.pixelColor(30, 50), a);  // first screen, 30 rows down
    // The last column of the first screen, in row 64, just above the bottom frame that fills rows
    // 65 to 69.
    EXPECT_EQ(window.bmp.pixelColor(59, 69 - 5), a);
    EXPECT_EQ(window.bmp.pixelColor(85, 10), b);  // second screen
    EXPECT_EQ(window.bmp.pixelColor(85, 19), b);
    EXPECT_EQ(window.bmp.pixelColor(85, 25), Qt::black); // below the second, beside the first
    // The 5-pixel red frame lies inside the picture's edges.
    for (const QPoint p : {QPoint(0, 0), QPoint(4, 35), QPoint(109, 69), QPoint(55, 65), QPoint(105, 10)})
        EXPECT_EQ(window.bmp.pixelColor(p), QColor(255, 0, 0)) << p.x() << "," << p.y();
    // The frame covers columns 0 to 4, so column 5 is the first to show the screen again.
    EXPECT_EQ(window.bmp.pixelColor(5, 35), a);
}

TEST(CaptureWindow, RefusesWithoutAScreenOrAPicture)
{
    TCaptureWindow window;
    EXPECT_FALSE(window.CaptureDesktop({}));
    EXPECT_FALSE(window.CaptureDesktop({TScreenArea{QRect(0, 0, 60, 40), QImage()}}));
    // A refused capture leaves no half-built picture behind.
    EXPECT_TRUE(window.bmp.isNull());
}

TEST(CaptureWindow, AClickPicksThePixelAndAnythingElseCancels)
{
    TCaptureWindow window;
    QImage picture = filled(60, 40, QColor(0, 0, 200));
    // A single odd pixel, clear of the 5-pixel frame, so being off by one in either direction
    // would pick another colour.
    picture.setPixelColor(20, 15, QColor(1, 2, 3));
    ASSERT_TRUE(window.CaptureDesktop({TScreenArea{QRect(0, 0, 60, 40), picture}}));

    QTest::mouseClick(window.Img, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Red 1 goes into the lowest byte and blue 3 into the third, which gives 0x030201.
    EXPECT_EQ(window.Color, TColor(0x030201));

    // Released outside the picture after a press inside it.
    window.setResult(-1);
    // The picture is 60 wide, so x = 70 is outside it.
    QTest::mouseRelease(window.Img, Qt::LeftButton, {}, QPoint(70, 15));
    EXPECT_EQ(window.result(), QDialog::Rejected);

    window.setResult(-1);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);

    window.setResult(-1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.Img, &leave);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Cancelling keeps the colour picked earlier, so callers must look at the result before they
    // use Color.
    EXPECT_EQ(window.Color, TColor(0x030201));
}

TEST(CaptureWindow, TheCursorIsThePipetteWithItsTipAsHotSpot)
{
    const QCursor cursor = EyedropCursor();
    const QPixmap picture = cursor.pixmap();
    ASSERT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(cursor.hotSpot(), QPoint(0, 31));
    // The tip is drawn at the hot spot.
    EXPECT_NE(qAlpha(picture.toImage().pixel(0, 31)), 0);
    // The opposite corner is transparent, so the tip check can't be passed by a fully opaque
    // square.
    EXPECT_EQ(qAlpha(picture.toImage().pixel(31, 31)), 0);
}

} // namespace
} // namespace wm
