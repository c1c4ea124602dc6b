/*
 * Drives the log calibrator window on a scan painted afresh for each test and checks the depths
 * and pixel rows it hands back. The fixture's calibrator() opens the form with its depth and
 * clip-style questions replaced by callbacks, so a test supplies the answers up front and then
 * clicks rows or presses Enter. Those inputs move the form from the top step to the base step and,
 * for new clip points, through two more clicks. Tests of the real dialogs queue a DriveNextModal
 * callback first, because the call that opens a modal dialog does not return until it closes.
 */
#include "dataeditor/ui/log_calibrator.h"
#include "dataeditor/ui/raster_calibrator_hook.h"
#include "dataeditor/ui/data_editor_row_commands.h"
#include "dialog_controls.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCommandLinkButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace wm {
namespace {

using test::FindControl;

// A scan 200 pixels wide and 2000 high, white with dark lines at rows 100 and 1100
// and a wavy curve between the columns 60 and 180, as a scanned log shows one.
QString writeScan(const QTemporaryDir &dir)
{
    QImage scan(200, 2000, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter painter(&scan);
    // Each line is three pixels thick from row - 1, so its middle lies exactly on row 100 or 1100.
    for (int row : {100, 1100})
        painter.fillRect(0, row - 1, 200, 3, QColor(30, 30, 30));
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    QPointF last(120, 0);
    for (int row = 4; row < 2000; row += 4) {
        // The offset from column 120 is at most 50, so the curve stays within about 70 to 170 and
        // leaves the left edge white for the clicks at column 10 and the marker checks.
        const QPointF next(120 + 50 * std::sin(row / 37.0) * std::cos(row / 211.0), row);
        painter.drawLine(last, next);
        last = next;
    }
    painter.end();
    const QString path = dir.filePath(QStringLiteral("scan.png"));
    EXPECT_TRUE(scan.save(path));
    return path;
}

class LogCalibrator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a scan.
        ASSERT_TRUE(dir.isValid());
        scan = writeScan(dir);
    }
    // A calibrator on the scan at 100 %, its prompts answered from the lists:
    // each depth prompt takes the next depth (NaN cancels it), the clip question
    // the style given.
    std::unique_ptr<TLogCalForm> calibrator(std::vector<double> depths, TClipStyle style)
    {
        auto form = std::make_unique<TLogCalForm>();
        form->resize(600, 700);
        EXPECT_TRUE(form->LoadPicture(scan));
        // At 100 % one widget pixel is one scan row, so the y of a click is the row expected in
        // Points.
        form->SetZoom(100);
        form->Points.UpperDepth = 0;
        form->Points.LowerDepth = 0;
        // The callback lives on in the form after this function returns, so it shares ownership of
        // the queue; copies of the callback also draw from the same list.
        auto queue = std::make_shared<std::vector<double>>(std::move(depths));
        form->AskDepth = [queue, this](int, int, bool clip, double &depth) {
            // Recorded before the answer is chosen, so cancelled prompts count too.
            clips.push_back(clip);
            // A list that has run out answers like Cancel, so an unexpected extra prompt cannot
            // supply a depth.
            if (queue->empty())
                return false;
            const double next = queue->front();
            queue->erase(queue->begin());
            // The NaN has already been taken off the list, so the next prompt gets the entry after
            // it.
            if (std::isnan(next))
                return false;
            // A clip prompt uses up an entry but leaves depth alone, which is why lists for clip
            // points carry filler values.
            if (!clip)
                depth = next;
            return true;
        };
        form->AskClipStyle = [style, this] {
            ++clipQuestions;
            return style;
        };
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    static void click(TLogCalForm &form, int y)
    {
        // The form is 700 pixels high and the scan 2000 at full size, so the row is scrolled into
        // view before it is clicked. The y counts in pixels of the image as zoomed.
        form.WorkSpace->ensureVisible(10, y, 10, 10);
        const QPoint at(10, y);
        QTest::mouseClick(form.Image, Qt::LeftButton, {}, at);
    }

    QTemporaryDir dir;
    QString scan;
    std::vector<bool> clips;
    int clipQuestions = 0;
    test::ScopedScriptedMessages messages;
};

TEST_F(LogCalibrator, ClickedPointsAndTheClipStyleGiveTheRows)
{
    // Depths 10 and 20 at rows 100 and 1100 give 0.01 per row. Row 0 is then 10 - 1 = 9, row 2000
    // is 20 + 9 = 29 and row 1200 is 20 + 1 = 21. Without clipping the footer is the picture
    // height, 2000, one past the last row.
    struct Case {
        const char *name;
        TClipStyle style;
        std::vector<int> clicks;
        double upper, lower;
        int header, footer;
    } cases[] = {
        {"no clipping re-bases to the whole picture", csNoClip, {100, 1100}, 9, 29, 0, 2000},
        {"clip points re-base to them", csNewPts, {100, 1100, 0, 1200}, 9, 21, 0, 1200},
        {"clipping at the calibration points keeps them", csCurrPts, {100, 1100}, 10, 20, 100, 1100},
    };
    for (const Case &c : cases) {
        // The record belongs to the fixture and would otherwise carry over from the case before.
        clips.clear();
        // The last two zeros serve the clip prompts; the cases with two clicks leave them unused.
        auto form = calibrator({10, 20, 0, 0}, c.style);
        for (int y : c.clicks)
            click(*form, y);
        EXPECT_TRUE(form->ok) << c.name;
        EXPECT_FALSE(form->isVisible()) << c.name;
        EXPECT_DOUBLE_EQ(form->Points.UpperDepth, c.upper) << c.name;
        EXPECT_DOUBLE_EQ(form->Points.LowerDepth, c.lower) << c.name;
        EXPECT_EQ(form->Points.HeaderPixels, c.header) << c.name;
        EXPECT_EQ(form->Points.FooterPixels, c.footer) << c.name;
        if (c.style == csNewPts) {
            // Both calibration points are asked for before the two clip points.
            EXPECT_EQ(clips, (std::vector<bool>{false, false, true, true})) << c.name;
        }
    }
}

TEST_F(LogCalibrator, PromptsStepsEnterZoomAndRefusals)
{
    // The first Enter takes 10, the second meets the NaN and is cancelled, and the click at the
    // end takes 20.
    auto form = calibrator({10, NAN, 20}, csCurrPts);
    EXPECT_EQ(form->Prompt->text(), QStringLiteral("Click on point at top of log or press enter for top..."));
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(form->Points.HeaderPixels, 0);
    EXPECT_EQ(form->Prompt->text(), QStringLiteral("Click on point at base of log or press enter for bottom..."));

    // A base on the top point's row is refused before any prompt.
    click(*form, 0);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(form->current_mode, amBaseCal);
    EXPECT_EQ(clips.size(), 1u);

    // Cancel in the depth prompt keeps the step.
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(form->current_mode, amBaseCal);
    EXPECT_EQ(form->Points.FooterPixels, -1);

    form->SetZoom(50);
    EXPECT_EQ(form->Image->height(), 1000);
    // At 50 % a click at y 300 is scan row 300 * 2 = 600, so rows are stored in scan pixels
    // whatever the zoom.
    click(*form, 300);
    EXPECT_EQ(form->Points.FooterPixels, 600);
    EXPECT_TRUE(form->ok);
}

TEST_F(LogCalibrator, EnterInTheBaseStepTakesTheLastRow)
{
    auto form = calibrator({10, 20}, csCurrPts);
    click(*form, 100);
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(form->Points.HeaderPixels, 100);
    // The scan has rows 0 to 1999, so Enter gives the last real row and not the height of 2000.
    EXPECT_EQ(form->Points.FooterPixels, 1999);
}

TEST_F(LogCalibrator, TheWindowWithItsMarkers)
{
    auto form = calibrator({}, csCurrPts);
    // The points are set directly, without clicks or prompts, so the picture depends on the
    // drawing alone.
    form->Points.HeaderPixels = 100;
    form->Points.FooterPixels = 1100;
    form->Points.ClipTop = 50;
    form->SetZoom(50);
    form->Image->repaint();
    const QString shot = test::SaveScreenshot(form.get(), "raster-log-calibrator");
    ASSERT_FALSE(shot.isEmpty());
    const QImage image = form->Image->grab().toImage();
    EXPECT_EQ(image.size(), QSize(100, 1000));
    // Halving puts scan row 100 at 50, 1100 at 550 and the clip row 50 at 25. The first two also
    // lie on the scan's dark lines, so the markers have to be painted over the picture. Row 300
    // has neither and stays white.
    EXPECT_EQ(image.pixelColor(5, 50), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(5, 550), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(5, 25), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(5, 300), QColor(Qt::white));
}

TEST_F(LogCalibrator, EqualRowsPassedInStartWithoutMarkers)
{
    // The hook is emptied so that registration has to install the calibrator run below; the saved
    // one is put back at the end for other tests.
    const TRasterCalibrator saved = SetRasterCalibrator({});
    RegisterDataEditorTools();
    double top = 5, base = 6;
    // Top and base on the same row describe no calibration, so the form is expected to turn both
    // into -1, its value for a point not set.
    int header = 0, footer = 0;
    bool seen = false;
    // The callback clicks nothing, so the dialog ends as cancelled and the run returns false with
    // the depths unchanged.
    test::DriveNextModal([&](QWidget *dialog) {
        auto *form = dynamic_cast<TLogCalForm *>(dialog);
        ASSERT_TRUE(form);
        seen = true;
        EXPECT_EQ(form->Points.HeaderPixels, -1);
        EXPECT_EQ(form->Points.FooterPixels, -1);
        EXPECT_EQ(form->Points.UpperDepth, 5);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Raster Log Calibrator (") + scan + QLatin1Char(')'));
    });
    TRasterCalibration calibration{scan, top, base, header, footer, 16, 50};
    EXPECT_FALSE(RunRasterCalibrator(calibration));
    // Without this check the test could pass with no dialog opened, since the checks inside the
    // callback would not run.
    EXPECT_TRUE(seen);
    EXPECT_EQ(calibration.Top, 5);
    SetRasterCalibrator(saved);
}

TEST_F(LogCalibrator, AFileThatIsNoPictureIsRefused)
{
    const QString damaged = dir.filePath(QStringLiteral("damaged.png"));
    // The PNG signature of 8 bytes is followed by 20 bytes of text, hence the length 28. The file
    // looks like a PNG from its start but cannot be decoded.
    test::WriteBytes(damaged, QByteArray("\x89PNG\r\n\x1a\nnot really a picture", 28));
    const std::pair<QString, QString> files[] = {
        {damaged, QStringLiteral("damaged.png is not a valid bitmap image.")},
        {test::FixturePath(QStringLiteral("damaged/huge_lzw.tif")), QStringLiteral("huge_lzw.tif is not a valid bitmap image.")},
        {dir.filePath(QStringLiteral("missing.png")), QStringLiteral("missing.png is not a valid bitmap image.")},
    };
    for (const auto &[file, message] : files) {
        messages->Seen.clear();
        // Four different values, so that a refused file that overwrote or swapped one of them
        // would show.
        double top = 1, base = 2;
        int header = 3, footer = 4;
        EXPECT_FALSE(CalibrateRasterLog(file, top, base, header, footer, 16, 50)) << qPrintable(file);
        ASSERT_EQ(messages->Seen.size(), 1) << qPrintable(file);
        EXPECT_EQ(messages->Seen[0].Text, message);
        EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(top, 1);
        EXPECT_EQ(base, 2);
        EXPECT_EQ(header, 3);
        EXPECT_EQ(footer, 4);
    }
}

TEST_F(LogCalibrator, TheDepthPromptAndTheClipQuestion)
{
    double depth = 12.5;
    test::DriveNextModal(
        [](QWidget *dialog) {
            EXPECT_EQ(dialog->pos(), QPoint(40, 60));
            EXPECT_EQ(FindControl<QLabel>(dialog, "Label1")->text(), QStringLiteral("Depth:"));
            EXPECT_EQ(test::SpinText(dialog, "DepthEd"), QStringLiteral("12.5"));
            test::SaveScreenshot(dialog, "depth-prompt");
            test::TypeInto(dialog, "DepthEd", QStringLiteral("33.25"));
            test::ClickControl(dialog, "OkButton");
        });
    ASSERT_TRUE(GetStubDepth(40, 60, false, depth));
    EXPECT_EQ(depth, 33.25);

    test::DriveNextModal([](QWidget *dialog) {
        EXPECT_EQ(FindControl<QLabel>(dialog, "Label1")->text(), QStringLiteral("Clip Point"));
        EXPECT_FALSE(FindControl<QWidget>(dialog, "DepthEd")->isVisible());
    });
    // A clip point has no depth to enter, so the field is hidden and the 33.25 from the first
    // prompt must survive.
    EXPECT_FALSE(GetStubDepth(0, 0, true, depth));
    EXPECT_EQ(depth, 33.25);

    // The last entry has no button: closing the window without a choice counts as no clipping.
    const std::pair<const char *, TClipStyle> answers[] = {
        {"CurrPtsClipBtn", csCurrPts}, {"NewPtsClipBtn", csNewPts}, {"NoClipBtn", csNoClip}, {nullptr, csNoClip}};
    for (const auto &[button, style] : answers) {
        test::DriveNextModal(
            [button](QWidget *dialog) {
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Log Clipping Options"));
                EXPECT_EQ(FindControl<QLabel>(dialog, "lblTitle")->text(),
                          QStringLiteral("How would you like to clip your log?"));
                if (button)
                    test::ClickControl(dialog, button);
            },
            button ? QString() : QStringLiteral("log-clipping-options"));
        EXPECT_EQ(SelectClipStyle(), style) << (button ? button : "closed");
    }
}

} // namespace
} // namespace wm
