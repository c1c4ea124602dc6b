/*
 * Checks that painter calls captured on a recording device and played back later give exactly the
 * pixels of the same calls made directly. Each case is a function run twice: once on a painter
 * over an image, once on a recording device in a worker thread whose result is then played onto a
 * second image. Both images start out identical, so a plain comparison decides.
 */
#include "platform/paint_record.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace wm {
namespace {

QImage blank()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.setDotsPerMeterX(11811); // 300 dpi, as a printer
    image.setDotsPerMeterY(11811);
    image.fill(Qt::white);
    return image;
}

// Played onto a painter that was left with another pen, brush and font and is
// moved, the recording draws what the same calls draw straight onto a painter
// moved alike. Recorded on a thread of its own, as the printer's pages are.
TEST(PaintRecord, PlayedCallsDrawWhatTheyDrawDirectly)
{
    // The single blue pixel sits off centre in the tile, so a brush origin that got lost in the
    // recording moves visible pixels.
    QImage texture(4, 4, QImage::Format_RGB32);
    texture.fill(Qt::yellow);
    texture.setPixel(1, 1, qRgb(0, 0, 255));
    QImage photo(10, 6, QImage::Format_RGB32);
    // Each pixel gets its own colour, at most 225 red and 200 green, so a wrong source rectangle
    // or scale cannot go unnoticed.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(25 * x, 40 * y, 128));

    struct Case {
        const char *what;
        std::function<void(QPainter &)> draw;
    };
    const Case cases[] = {
        {"rectangles, lines, polygons, ellipses and points",
         [](QPainter &p) {
             p.fillRect(QRect(2, 2, 30, 10), QColor(200, 30, 30));
             p.setPen(QPen(Qt::darkGreen, 3));
             p.drawRect(QRectF(40.5, 2.5, 20, 12));
             p.drawLine(QPoint(0, 30), QPoint(119, 45));
             const QPoint zig[] = {{5, 70}, {20, 50}, {35, 70}, {50, 50}};
             p.drawPolyline(zig, 4);
             p.setBrush(Qt::cyan);
             // The outline crosses itself, so the fill rule matters: with odd-even filling the
             // middle of the star stays empty.
             const QPointF star[] = {{70, 70}, {80, 40}, {90, 70}, {65, 52}, {95, 52}};
             p.drawPolygon(star, 5, Qt::OddEvenFill);
             p.drawConvexPolygon(zig, 3);
             p.drawEllipse(QRect(95, 5, 20, 14));
             const QPoint dots[] = {{100, 60}, {104, 60}, {108, 60}};
             p.drawPoints(dots, 3);
         }},
        {"text underlined in a see-through colour, turned",
         [](QPainter &p) {
             p.setRenderHint(QPainter::TextAntialiasing, true);
             QFont font(QStringLiteral("Liberation Sans"));
             font.setPixelSize(18);
             font.setUnderline(true);
             p.setFont(font);
             p.setPen(QColor(0, 0, 255, 128));
             p.drawText(QPoint(4, 24), QStringLiteral("Sandstone"));
             p.translate(60, 70);
             p.rotate(-90);
             // The same font object is changed after it was used, so the first text must keep the
             // underline it was recorded with.
             font.setUnderline(false);
             font.setStrikeOut(true);
             p.setFont(font);
             p.drawText(QPoint(0, 0), QStringLiteral("Clay"));
         }},
        {"clips intersected, saved and given up",
         [](QPainter &p) {
             p.setClipRect(QRect(10, 10, 60, 50));
             p.save();
             p.translate(20, 0);
             // The translation makes this region x 20 to 99, y 20 to 39 in the case's own
             // coordinates. Cut with the first clip, x 10 to 69 and y 10 to 59, it leaves x 20 to
             // 69, y 20 to 39 for the magenta fill.
             p.setClipRegion(QRegion(QRect(0, 20, 80, 20)), Qt::IntersectClip);
             p.fillRect(QRect(-50, -50, 300, 300), Qt::magenta);
             p.restore();
             p.fillRect(QRect(0, 0, 40, 40), QColor(0, 128, 0));
             QPainterPath round;
             round.addEllipse(QRectF(70, 10, 40, 40));
             // The ellipse begins at x 70, where the first clip ends, so intersecting instead of
             // replacing would leave no blue at all.
             p.setClipPath(round, Qt::ReplaceClip);
             p.fillRect(QRect(60, 0, 60, 80), Qt::blue);
             p.setClipping(false);
             p.fillRect(QRect(0, 70, 120, 4), Qt::black);
         }},
        {"images and pattern brushes",
         [&](QPainter &p) {
             p.setBrushOrigin(3, 1);
             p.fillRect(QRect(0, 0, 50, 40), QBrush(texture));
             p.drawImage(QRectF(55, 5, 40, 24), photo, QRectF(2, 1, 6, 4));
             p.setOpacity(0.5);
             p.drawImage(QPoint(60, 50), photo);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage direct = blank();
        {
            QPainter p(&direct);
            p.translate(3, 2);
            c.draw(p);
        }
        QImage played = blank();
        TPaintRecording recording;
        std::thread worker([&] {
            TRecordingDevice device(TDeviceMetrics::Of(played));
            QPainter p(&device);
            c.draw(p);
            // The painter has to finish before the recording is taken; left to its destructor, it
            // would end only after Take.
            p.end();
            recording = device.Take();
        });
        // The worker writes to recording by reference, so it may be read only after the join.
        worker.join();
        ASSERT_FALSE(recording.IsEmpty());
        {
            QPainter p(&played);
            p.setPen(QPen(Qt::red, 7));
            p.setBrush(Qt::red);
            p.setFont(QFont(QStringLiteral("Liberation Serif"), 30));
            p.translate(3, 2);
            recording.PlayOn(p);
            // The painter's own state is back afterwards.
            EXPECT_EQ(p.pen().color(), QColor(Qt::red));
            EXPECT_EQ(p.transform(), QTransform::fromTranslate(3, 2));
        }
        // Guards the next check: a case that draws nothing would make two blank images compare
        // equal.
        EXPECT_NE(direct, blank());
        EXPECT_EQ(played, direct);
    }
}

} // namespace
} // namespace wm
