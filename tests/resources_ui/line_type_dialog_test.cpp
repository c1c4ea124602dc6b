/*
 * Opens the line properties dialog through its entry functions and checks the grid of five styles
 * by five widths by its pixels, then the line or pen that comes back. An entry returns only once
 * its dialog is closed, so drive first arms a callback that clicks in the open dialog and ends it
 * with OK or Cancel. The frame colour of a sample tells its state, which lets the tests follow a
 * choice without asking the dialog. The last test builds the dialog directly, to see which samples
 * are enabled when no entry has allowed widths.
 */
#include "resources/ui/line_type_dialog.h"
#include "resources/ui/dn_color_button.h"

#include "image_probes.h"
#include "scoped_runner.h"
#include "test_support.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace wm
{
namespace
{

// Frame colours by state: red for the chosen sample, black for the other enabled ones, silver for
// disabled ones. The values are plain RGB without alpha.
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kSilver = 0xC0C0C0;

// The real dialog behind the entries for one test.
class LineTypeDialogTest : public ::testing::Test
{
protected:
    test::ScopedRunner<ILineTypeDialogRunner> installed{SetLineTypeDialogRunner,
                                                        std::make_shared<TLineTypeDialogRunner>()};

    // Runs an entry while work drives its dialog.
    template <class Entry> TDialogAnswer drive(Entry entry, std::function<void(TLineTypeDialog *)> work)
    {
        bool seen = false;
        // Has to be armed before entry() is called, because that call does not return while the
        // dialog is open. For the same reason work must close the dialog itself.
        test::DriveNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TLineTypeDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            work(dialog);
        });
        const TDialogAnswer answer = entry();
        // Fails when an entry answers without opening a dialog, or when the modal was of another
        // type and work did not run.
        EXPECT_TRUE(seen);
        return answer;
    }
};

QRgb framePixel(const TLineSampleImage *sample)
{
    // Column 0 lies on the left edge, so this reads the frame and not the face or the line.
    return test::RgbAt(sample->Picture, 0, 5);
}

TEST_F(LineTypeDialogTest, OpensOnTheLineWithItsSampleFramedInRed)
{
    LType line = MakeLType(clBlue, 3, psDash, 0);
    const TDialogAnswer answer =
        drive([&] { return SelectLineType(line, true); },
              [](TLineTypeDialog *dialog) {
                  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Line Properties ..."));
                  for (int s = 0; s < 5; ++s)
                      for (int w = 1; w <= 5; ++w) {
                          const TLineSampleImage *sample = dialog->Sample(s, w);
                          // s is the pen style as a number and w the width counted from 1. Dash is
                          // style 1, so of the 25 samples only Sample(1, 3) may be red.
                          const bool chosen = s == psDash && w == 3;
                          EXPECT_TRUE(test::SameRgb(framePixel(sample), chosen ? kRed : kBlack))
                              << sample->objectName().toStdString();
                          EXPECT_TRUE(sample->isEnabled());
                      }
                  // A 5-pixel frame: red still 4 pixels in.
                  EXPECT_TRUE(test::SameRgb(test::RgbAt(dialog->Sample(1, 3)->Picture, 4, 5), kRed));
                  EXPECT_EQ(dialog->Sample(1, 3)->objectName(), QStringLiteral("dash_03"));
                  EXPECT_EQ(dialog->Sample(4, 2)->toolTip(), QStringLiteral("Dash-Dot-Dot Line Style - 2 Pixels Wide"));
                  // A click picks a sample; OK takes it.
                  QTest::mouseClick(dialog->Sample(psDot, 5), Qt::LeftButton);
                  // The red frame moves at the click and not only at OK: dot 5 gains it and dash 3
                  // falls back to black.
                  EXPECT_TRUE(test::SameRgb(framePixel(dialog->Sample(psDot, 5)), kRed));
                  EXPECT_TRUE(test::SameRgb(framePixel(dialog->Sample(psDash, 3)), kBlack));
                  EXPECT_FALSE(test::SaveScreenshot(dialog, QStringLiteral("line-dialog")).isEmpty());
                  dialog->OkButton->click();
              });
    EXPECT_EQ(answer, TDialogAnswer::Accepted);
    EXPECT_EQ(line.Style, psDot);
    EXPECT_EQ(line.Width, 5);
    // The click decided style and width only. The colour passes through the dialog as it came in.
    EXPECT_EQ(line.Color, clBlue);
    EXPECT_EQ(line.WavAmp, 0.0);
}

TEST_F(LineTypeDialogTest, WavyLineMakesEverySampleWavyAndGivesExactly1Point2)
{
    LType line = MakeLType(clBlack, 2, psSolid, 0);
    const TDialogAnswer answer =
        drive([&] { return SelectLineType(line, true); },
              [](TLineTypeDialog *dialog) {
                  EXPECT_TRUE(dialog->WavyLineCb->isVisible());
                  // QImage shares its pixels until one side is changed, so these copies keep the
                  // straight lines when the dialog draws its samples again.
                  QList<QImage> straight;
                  for (int s = 0; s < 5; ++s)
                      for (int w = 1; w <= 5; ++w)
                          straight << dialog->Sample(s, w)->Picture;
                  dialog->WavyLineCb->click();
                  // Runs through the saved pictures in the order they were stored, style by style
                  // and width by width.
                  int i = 0;
                  for (int s = 0; s < 5; ++s)
                      for (int w = 1; w <= 5; ++w)
                          EXPECT_FALSE(test::ImageDifferences(straight.at(i++), dialog->Sample(s, w)->Picture).empty())
                              << s << "/" << w;
                  EXPECT_FALSE(test::SaveScreenshot(dialog, QStringLiteral("line-dialog-wavy")).isEmpty());
                  dialog->OkButton->click();
              });
    EXPECT_EQ(answer, TDialogAnswer::Accepted);
    // An exact comparison of doubles. A value that had passed through a float would read about
    // 1.20000005 and fail.
    EXPECT_EQ(line.WavAmp, 1.2);
}

TEST_F(LineTypeDialogTest, WithoutTheWavyBoxTheLineComesBackStraight)
{
    // Starts with a wave of 2.0, so the 0.0 at the end is the entry's doing and not the initial
    // value.
    LType line = MakeLType(clRed, 1, psSolid, 2.0);
    drive([&] { return SelectLineType(line, false); },
          [](TLineTypeDialog *dialog) {
              EXPECT_FALSE(dialog->WavyLineCb->isVisible());
              dialog->OkButton->click();
          });
    EXPECT_EQ(line.WavAmp, 0.0);

    // Cancel leaves the line alone.
    LType kept = MakeLType(clRed, 4, psDot, 1.2);
    const LType before = kept;
    EXPECT_EQ(drive([&] { return SelectLineType(kept, true); },
                    [](TLineTypeDialog *dialog) {
                        // Picks another style and width first, so that Cancel has a change to
                        // throw away.
                        QTest::mouseClick(dialog->Sample(0, 1), Qt::LeftButton);
                        dialog->CancelButton->click();
                    }),
              TDialogAnswer::Cancelled);
    EXPECT_EQ(kept.AsString(), before.AsString());
}

TEST_F(LineTypeDialogTest, PenStyleShowsWidthZeroAsOneAndKeepsTheWave)
{
    TldPen pen;
    pen.MakePen(psDashDot, clGreen, 0, 0.8);
    // Filled with black beforehand, so the white face found at the end must have been painted by
    // the entry.
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    const TDialogAnswer answer = drive([&] { return SelectPenStyle(pen, image); },
                                       [](TLineTypeDialog *dialog) {
                                           // The grid has no column for width 0, so the pen opens
                                           // on column 1. OK then writes that 1 back into the pen.
                                           EXPECT_EQ(dialog->Line_Width, 1);
                                           EXPECT_TRUE(test::SameRgb(framePixel(dialog->Sample(psDashDot, 1)), kRed));
                                           for (int w = 2; w <= 5; ++w)
                                               EXPECT_TRUE(dialog->Sample(psDashDot, w)->isEnabled()) << w;
                                           dialog->OkButton->click();
                                       });
    EXPECT_EQ(answer, TDialogAnswer::Accepted);
    EXPECT_EQ(pen.Width, 1);
    EXPECT_EQ(pen.Style, psDashDot);
    // The pen keeps its own amplitude of 0.8, where the wavy box of the line entry gives 1.2.
    EXPECT_EQ(pen.WaveAmp, 0.8);
    // The image now shows the pen's sample: a white face inside a black frame.
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 0, 10), kBlack));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 5, 3), test::kProbeWhite));
}

TEST(LineTypeDialogSamples, WithoutWidthsOnlyTheFirstColumnIsEnabled)
{
    TLineTypeDialog dialog;
    dialog.ColorButton->SetColor(clBlue);
    dialog.DrawLines();
    // The disabled face follows the palette, so it is looked up here and not written as a fixed
    // colour.
    const QRgb face = QGuiApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    for (int s = 0; s < 5; ++s)
        for (int w = 1; w <= 5; ++w) {
            const TLineSampleImage *sample = dialog.Sample(s, w);
            EXPECT_EQ(sample->isEnabled(), w == 1);
            // The first column is enabled and so does not wear the disabled colours checked below.
            if (w == 1 || (s == 0 && w == 1))
                continue;
            SCOPED_TRACE(sample->objectName().toStdString());
            EXPECT_TRUE(test::SameRgb(framePixel(sample), kSilver));
            EXPECT_TRUE(test::SameRgb(test::RgbAt(sample->Picture, 5, 3), face));
            // The line in grey, not in the button's blue.
            EXPECT_EQ(test::CountColour(sample->Picture, 0x0000FF), 0);
        }
    // Solid, 3 wide, disabled: grey through the middle.
    EXPECT_TRUE(test::SameRgb(test::RgbAt(dialog.Sample(0, 3)->Picture, 54, 15), 0x808080));
    // A disabled sample takes no click.
    QTest::mouseClick(dialog.Sample(0, 4), Qt::LeftButton);
    // The click was on width 4. Still finding 1 shows that it was ignored.
    EXPECT_EQ(dialog.Line_Width, 1);
}

} // namespace
} // namespace wm
