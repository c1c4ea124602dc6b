#include "resources/line_samples.h"

#include "image_probes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace wm {
namespace {

constexpr int kW = 109;
constexpr int kH = 30;
constexpr int kMid = kH / 2;

// A sample drawn on a black picture a little larger than its rectangle, so that
// what the sample leaves alone stays black.
QImage drawSample(const LType &line, int y1, int y2, bool selected, bool enabled)
{
    QImage image(kW + 4, kH + 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    TCanvas canvas(painter);
    DrawLineTypeSample(canvas, line, 0, y1, kW, y2, selected, enabled);
    painter.end();
    return image;
}

bool reddish(QRgb c) { return qRed(c) > 160 && qGreen(c) < 110 && qBlue(c) < 110; }

TEST(DrawLineTypeSample, FrameAndFaceFollowTheSelectedAndEnabledStates)
{
    const LType line = MakeLType(clBlue, 1, psSolid, 0);
    const QRgb face = QGuiApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    struct Case {
        bool selected;
        bool enabled;
        QRgb frame;
        int frameWidth;
        QRgb face;
    } cases[] = {
        {true, true, 0xFF0000, 5, test::kProbeWhite},
        {true, false, 0xFF0000, 5, test::kProbeWhite},
        {false, true, 0x000000, 1, test::kProbeWhite},
        {false, false, 0xC0C0C0, 1, face},
    };
    for (const Case &c : cases) {
        const QImage image = drawSample(line, 0, kH, c.selected, c.enabled);
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " enabled " << c.enabled);
        // The frame covers its width on every side, right and bottom edges left out.
        for (int i = 0; i < c.frameWidth; ++i) {
            EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 20, i), c.frame));
            EXPECT_TRUE(test::SameRgb(test::RgbAt(image, i, 8), c.frame));
            EXPECT_TRUE(test::SameRgb(test::RgbAt(image, kW - 1 - i, 8), c.frame));
            EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 20, kH - 1 - i), c.frame));
        }
        EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 20, c.frameWidth + 1), c.face));
        EXPECT_TRUE(test::SameRgb(test::RgbAt(image, kW, 8), 0x000000)) << "nothing beyond the rectangle";
        // The line through the middle: blue when enabled, grey when not.
        const QRgb middle = test::RgbAt(image, kW / 2, kMid);
        EXPECT_TRUE(test::SameRgb(middle, c.enabled ? 0x0000FF : 0x808080)) << std::hex << middle;
    }
}

TEST(DrawLineTypeSample, TheLineStaysInsideTheFrame)
{
    const QImage image = drawSample(MakeLType(clRed, 5, psSolid, 0), 0, kH, true, true);
    // The 5-pixel frame is red too: the line ends where the frame starts, so the
    // face between frame and line stays white above and below the line.
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, kW / 2, 7), test::kProbeWhite));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, kW / 2, kH - 8), test::kProbeWhite));
    EXPECT_EQ(test::CountPixels(image, QRect(kW, 0, 4, kH + 4), reddish), 0);
}

TEST(DrawLineTypeSample, DashedLinesHaveGapsAndWavyLinesLeaveTheMiddleRow)
{
    const QImage dashed = drawSample(MakeLType(clRed, 3, psDash, 0), 0, kH, false, true);
    const QRect row(2, kMid, kW - 4, 1);
    const int red = test::CountPixels(dashed, row, reddish);
    EXPECT_GT(red, 20);
    EXPECT_LT(red, kW - 10) << "a dashed line has gaps";

    const QImage straight = drawSample(MakeLType(clRed, 1, psSolid, 0), 0, kH, false, true);
    const QImage wavy = drawSample(MakeLType(clRed, 1, psSolid, 1.2), 0, kH, false, true);
    // A wave of amplitude 1.2 swings about a pixel and a quarter either way.
    const auto offMiddle = [](const QImage &image) {
        const auto inked = [](QRgb c) { return qGreen(c) < 200; };
        return test::CountPixels(image, QRect(2, kMid - 1, kW - 4, 1), inked)
               + test::CountPixels(image, QRect(2, kMid + 1, kW - 4, 1), inked);
    };
    EXPECT_EQ(offMiddle(straight), 0);
    EXPECT_GT(offMiddle(wavy), 5);
}

TEST(DrawLineTypeSample, TheTwoYValuesMayComeInEitherOrder)
{
    const LType line = MakeLType(clRed, 2, psDashDot, 1.2);
    EXPECT_EQ(drawSample(line, 40, 10, false, true), drawSample(line, 10, 40, false, true));
}

TEST(DrawLineTypeImage, DrawsTheEnabledSampleOverTheWholeImage)
{
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    DrawLineTypeImage(image, MakeLType(clRed, 1, psSolid, 0));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 0, 0), 0x000000)) << "the black frame";
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 59, 19), 0x000000));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 5, 4), test::kProbeWhite));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 30, 10), 0xFF0000));

    QImage none;
    DrawLineTypeImage(none, MakeLType(clRed, 1, psSolid, 0));
    EXPECT_TRUE(none.isNull());
}

} // namespace
} // namespace wm
