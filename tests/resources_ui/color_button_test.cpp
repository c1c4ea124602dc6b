/*
 * Checks the colour button and SelectColor without a real dialog or screen. TFakeRunner is
 * installed as the shared runner, so a click on the button or its eyedropper ends up in the fake,
 * which records what it was shown, runs the test's hooks and answers. The tests then compare the
 * button's colour, its events and the bytes of the custom colour file. That file has one default
 * path, so the fixture removes it before and after a test.
 */
#include "resources/ui/dn_color_button.h"

#include "resources/dn_colors.h"
#include "resources/ui/capture_window.h"
#include "resources/ui/color_dialog_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace wm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Answers the colour dialog and the eyedropper as a test tells it, recording what
// it was shown.
class TFakeRunner final : public IColorDialogRunner {
public:
    bool Accept = false;
    TColor Answer = clBlack;
    std::function<void(QList<TColor> &)> EditCustom;
    QList<TScreenArea> Screens;
    std::function<int(TCaptureWindow &)> Capture;

    int DialogCalls = 0;
    TColor ShownColor = -1;
    QList<TColor> ShownCustom;
    std::function<void()> AtDialog;
    int CaptureCalls = 0;

    // The copies are taken before the hooks run, so ShownCustom is what the dialog was opened with
    // and not what EditCustom made of it. Edits to the custom colours go back even when Accept is
    // false; the colour itself changes only on acceptance.
    bool RunColorDialog(TColor &Color, QList<TColor> &customColors) override
    {
        ++DialogCalls;
        ShownColor = Color;
        ShownCustom = customColors;
        if (AtDialog)
            AtDialog();
        if (EditCustom)
            EditCustom(customColors);
        if (Accept)
            Color = Answer;
        return Accept;
    }
    QList<TScreenArea> GrabScreens() override { return Screens; }
    int RunCapture(TCaptureWindow &window) override
    {
        ++CaptureCalls;
        return Capture ? Capture(window) : int(QDialog::Rejected);
    }
};

class ColorButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runner is global state: the former one is kept and put back in TearDown, or later
        // tests would talk to this fixture's fake.
        previous_ = SetColorDialogRunner(runner_);
        QFile::remove(DefaultCustColorFile());
    }
    void TearDown() override
    {
        SetColorDialogRunner(previous_);
        QFile::remove(DefaultCustColorFile());
    }
    // The last line gets its line end too: {"a", "b"} becomes a, CR LF, b, CR LF.
    static QByteArray crLf(const QStringList &lines) { return (lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8(); }

    std::shared_ptr<TFakeRunner> runner_ = std::make_shared<TFakeRunner>();
    std::shared_ptr<IColorDialogRunner> previous_;
};

TEST_F(ColorButton, FirstClickCreatesThePresetFileBeforeTheDialogOpens)
{
    TdnColorButton button;
    button.resize(80, 20);
    EXPECT_EQ(button.Color(), clBlue);
    EXPECT_EQ(button.BackgroundColor(), clCream);
    const QString path = DefaultCustColorFile();
    ASSERT_FALSE(QFile::exists(path));
    QByteArray atDialog;
    // The file is read from inside the dialog call, which proves it was written before the dialog
    // opened and not on the way out.
    runner_->AtDialog = [&] { atDialog = ReadBytes(path); };
    // At 80 by 20 the eyedropper covers x 60 to 79, so (10, 10) falls on the colour.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(runner_->DialogCalls, 1);
    EXPECT_EQ(atDialog, crLf(PresetCustomColors()));
    EXPECT_EQ(runner_->ShownColor, clBlue);
    EXPECT_EQ(runner_->ShownCustom, CustomColorValues(PresetCustomColors()));
    EXPECT_EQ(button.GetCustColorFile(), path);
}

TEST_F(ColorButton, CancelKeepsTheColourButStillSavesEditedCustomColours)
{
    TdnColorButton button;
    QStringList events;
    button.OnChange = [&](TdnColorButton *sender) { events << "change"; EXPECT_EQ(sender, &button); };
    button.OnBeforeDisplay = [&](TdnColorButton *) { events << "before"; };
    button.OnAfterDisplay = [&](TdnColorButton *) { events << "after"; };
    runner_->AtDialog = [&] { events << "dialog"; };
    runner_->EditCustom = [](QList<TColor> &custom) { custom[3] = 0x123456; };
    runner_->Accept = false;
    runner_->Answer = clRed;

    button.Click();
    EXPECT_EQ(events, (QStringList{"before", "dialog", "after"}));
    EXPECT_EQ(button.Color(), clBlue);
    QStringList expected = PresetCustomColors();
    expected[3] = QStringLiteral("ColorD=123456");
    EXPECT_EQ(ReadBytes(DefaultCustColorFile()), crLf(expected));
    EXPECT_EQ(button.GetCustomColors(), expected);

    // The next button's dialog opens with what the file holds now.
    TdnColorButton other;
    other.Click();
    // EditCustom still runs for this button, but the shown list is copied before it, so the value
    // comes from the file.
    EXPECT_EQ(runner_->ShownCustom[3], 0x123456);
}

TEST_F(ColorButton, OkSetsTheColourAndOnChangeFiresOnlyForANewColour)
{
    TdnColorButton button;
    int changes = 0;
    button.OnChange = [&](TdnColorButton *) { ++changes; };
    runner_->Accept = true;
    runner_->Answer = clRed;
    button.Click();
    EXPECT_EQ(button.Color(), clRed);
    EXPECT_EQ(changes, 1);
    button.Click(); // the same colour chosen again
    EXPECT_EQ(changes, 1);
    // Setting a colour from code passes the same test as a choice in the dialog: red on red is
    // silent, lime raises the count to 2.
    button.SetColor(clRed);
    EXPECT_EQ(changes, 1);
    button.SetColor(clLime);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(button.Color(), clLime);
}

TEST_F(ColorButton, TheCallersListSeedsANewFileAndAnExistingFileWins)
{
    const QString path = DefaultCustColorFile();
    TdnColorButton seeded;
    seeded.GetCustomColors() = CustomColorLines({clRed, clLime});
    seeded.Click();
    EXPECT_EQ(runner_->ShownCustom.mid(0, 2), (QList<TColor>{clRed, clLime}));
    EXPECT_EQ(ReadBytes(path), crLf(CustomColorLines({clRed, clLime})));

    // A damaged file still opens the dialog; what cannot be read is white.
    WriteBytes(path, "ColorA=00FF00\r\nColorB=zz\r\n\r\n");
    TdnColorButton reader;
    reader.Click();
    EXPECT_EQ(runner_->ShownCustom[0], clLime);
    EXPECT_EQ(runner_->ShownCustom[1], clWhite);
    // Closing the dialog writes the list as it was shown, so the damaged line is replaced by a
    // white one.
    EXPECT_EQ(ReadBytes(path), crLf(CustomColorLines(runner_->ShownCustom)));
}

TEST_F(ColorButton, AFileThatCannotBeWrittenIsReportedAndTheDialogStillWorks)
{
    test::ScopedScriptedMessages messages;
    QTemporaryDir dir;
    // A plain file takes the name the path needs for its folder, so creating the folder fails
    // whatever the user's rights are.
    WriteBytes(dir.filePath(QStringLiteral("Dunmarch")), "a file, not a folder");
    const QString path = dir.filePath(QStringLiteral("Dunmarch/CustColor.Txt"));
    TdnColorButton button;
    button.SetCustColorFile(path);
    runner_->Accept = true;
    runner_->Answer = clYellow;
    button.Click();
    EXPECT_EQ(button.Color(), clYellow);
    // Once when the file should have been created, once after the dialog.
    ASSERT_EQ(messages->Seen.size(), 2);
    EXPECT_TRUE(messages->Seen[0].Text.contains(path)) << messages->Seen[0].Text.toStdString();
}

TEST_F(ColorButton, PaintsTheColourOrADisabledHatchWithASilverOutline)
{
    TdnColorButton button;
    button.resize(80, 24);
    button.SetColor(clRed);
    const QImage enabled = button.grab().toImage();
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    EXPECT_FALSE(test::SaveReviewPicture(enabled, QStringLiteral("color_button_enabled.png")).isEmpty());
    EXPECT_FALSE(test::SaveReviewPicture(disabled, QStringLiteral("color_button_disabled.png")).isEmpty());

    ASSERT_EQ(enabled.size(), QSize(80, 24));
    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0), silver = qRgb(192, 192, 192);
    // The colour field is 80 - 24 = 56 pixels wide beside the square eyedropper; the points lie on
    // its top row 0 and bottom row 23.
    for (const QPoint p : {QPoint(0, 0), QPoint(30, 0), QPoint(0, 23), QPoint(30, 23)})
        EXPECT_EQ(enabled.pixel(p), black) << p.x() << "," << p.y();
    EXPECT_EQ(enabled.pixel(10, 10), red);
    EXPECT_EQ(enabled.pixel(50, 12), red);

    for (const QPoint p : {QPoint(0, 0), QPoint(30, 0), QPoint(0, 23), QPoint(30, 23)})
        EXPECT_EQ(disabled.pixel(p), silver) << p.x() << "," << p.y();
    // Inside, the hatch leaves most of the panel's face showing.
    int hatch = 0, other = 0;
    // The loops cover the field inside its outline, 55 by 22 = 1210 pixels, and leave out the
    // eyedropper from x 56 on.
    for (int y = 1; y < 23; ++y)
        for (int x = 1; x < 56; ++x)
            (disabled.pixel(x, y) == red ? hatch : other)++;
    EXPECT_GT(hatch, 50);
    EXPECT_GT(other, hatch);
    // The hatch runs from lower left to upper right.
    int x = -1;
    for (int i = 1; i < 56 && x < 0; ++i)
        if (disabled.pixel(i, 12) == red)
            x = i;
    ASSERT_GT(x, 0);
    // y grows downwards, so the pixel one right and one up, and the one left and down, lie on the
    // same rising stroke.
    EXPECT_EQ(disabled.pixel(x + 1, 11), red);
    EXPECT_EQ(disabled.pixel(x - 1, 13), red);
}

TEST_F(ColorButton, TheEyedropperSitsSquareAtTheRightEdge)
{
    TdnColorButton button;
    EXPECT_TRUE(button.GetShowEyedrop());
    EXPECT_FALSE(button.SelectBtn->icon().isNull());
    // A hidden widget gets its resize events when shown.
    button.show();
    button.resize(100, 20);
    // The side equals the button's height and x is width minus height: 100 - 20 = 80.
    EXPECT_EQ(button.SelectBtn->geometry(), QRect(80, 0, 20, 20));
    button.resize(60, 30);
    EXPECT_EQ(button.SelectBtn->geometry(), QRect(30, 0, 30, 30));
    button.SetShowEyedrop(false);
    EXPECT_FALSE(button.GetShowEyedrop());
    // The size changes while the eyedropper is hidden; once shown it must sit at 90 - 25 = 65 and
    // not at the place of the old size.
    button.resize(90, 25);
    button.SetShowEyedrop(true);
    EXPECT_TRUE(button.GetShowEyedrop());
    EXPECT_EQ(button.SelectBtn->geometry(), QRect(65, 0, 25, 25));
}

// Two fake screens of one colour each, side by side.
QList<TScreenArea> twoScreens()
{
    // The second area starts at x 40, where the first ends, so together they span 70 by 20.
    QImage left(40, 20, QImage::Format_RGB32), right(30, 20, QImage::Format_RGB32);
    left.fill(QColor(10, 20, 30));
    right.fill(QColor(200, 150, 100));
    return {TScreenArea{QRect(0, 0, 40, 20), left}, TScreenArea{QRect(40, 0, 30, 20), right}};
}

TEST_F(ColorButton, TheEyedropperTakesTheClickedPixel)
{
    TdnColorButton button;
    int changes = 0;
    button.OnChange = [&](TdnColorButton *) { ++changes; };
    runner_->Screens = twoScreens();
    runner_->Capture = [](TCaptureWindow &window) {
        EXPECT_EQ(window.bmp.size(), QSize(70, 20));
        EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
        QTest::mouseClick(window.Img, Qt::LeftButton, {}, QPoint(50, 10));
        return window.result();
    };
    QTest::mouseClick(button.SelectBtn, Qt::LeftButton);
    EXPECT_EQ(runner_->CaptureCalls, 1);
    EXPECT_EQ(runner_->DialogCalls, 0);
    EXPECT_EQ(button.Color(), TColor(0x006496C8)); // red 200, green 150, blue 100
    EXPECT_EQ(changes, 1);
}

TEST_F(ColorButton, TheEyedropperKeepsTheColourWhenCancelledOrRefused)
{
    TdnColorButton button;
    button.SetColor(clTeal);
    runner_->Screens = twoScreens();
    // Three ways out without a pick: a letter key, Return, and the mouse leaving the picture. The
    // leave event goes to Img, not to the window.
    const std::function<void(TCaptureWindow &)> cancels[] = {
        [](TCaptureWindow &w) { QTest::keyClick(&w, Qt::Key_A); },
        [](TCaptureWindow &w) { QTest::keyClick(&w, Qt::Key_Return); },
        [](TCaptureWindow &w) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(w.Img, &leave);
        },
    };
    for (const auto &cancel : cancels) {
        runner_->Capture = [&](TCaptureWindow &window) {
            // A dialog starts with result 0, the same as Rejected. Setting -1 first keeps that
            // starting value from passing for a cancel.
            window.setResult(-1);
            cancel(window);
            return window.result();
        };
        button.EyedropperClick();
        EXPECT_EQ(button.Color(), clTeal);
    }
    EXPECT_EQ(runner_->CaptureCalls, 3);

    // A desktop that hands out no picture (some Wayland sessions) is said so.
    test::ScopedScriptedMessages messages;
    // One screen without a picture is enough to refuse, even though the other has one; the capture
    // count stays at 3.
    runner_->Screens[1].Picture = QImage();
    button.EyedropperClick();
    EXPECT_EQ(runner_->CaptureCalls, 3);
    EXPECT_EQ(button.Color(), clTeal);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(messages->Seen[0].Text.contains(QStringLiteral("colour is kept")));
}

TEST_F(ColorButton, SelectColorSavesOnlyOnOkAndNeverGivesANegativeColour)
{
    const QString path = DefaultCustColorFile();
    TColor color = clRed;
    runner_->Accept = false;
    runner_->EditCustom = [](QList<TColor> &custom) { custom[0] = 0x00ABCDEF; };
    EXPECT_FALSE(SelectColor(color));
    EXPECT_EQ(color, clRed);
    // Unlike a click on the button, a cancelled call leaves no file behind, although EditCustom
    // changed a colour.
    EXPECT_FALSE(QFile::exists(path));
    // Without a file every custom colour starts white.
    EXPECT_EQ(runner_->ShownCustom, QList<TColor>(kCustomColorCount, clWhite));

    const struct {
        // clBtnFace and 0x80000000 have the top bit set and are negative as a signed TColor; both
        // must come back as 0, while clNavy passes unchanged.
        TColor answer, expected;
    } cases[] = {{clNavy, clNavy}, {clBtnFace, 0}, {TColor(0x80000000u), 0}};
    for (const auto &c : cases) {
        QFile::remove(path);
        runner_->Accept = true;
        runner_->Answer = c.answer;
        color = clRed;
        EXPECT_TRUE(SelectColor(color));
        EXPECT_EQ(color, c.expected) << std::hex << c.answer;
        QStringList lines;
        ASSERT_TRUE(ReadCustomColorsFile(path, lines));
        EXPECT_EQ(lines.first(), "ColorA=ABCDEF");
    }
    // The file is read back on the next call.
    runner_->EditCustom = nullptr;
    SelectColor(color);
    EXPECT_EQ(runner_->ShownCustom.first(), 0x00ABCDEF);
}

} // namespace
} // namespace wm
