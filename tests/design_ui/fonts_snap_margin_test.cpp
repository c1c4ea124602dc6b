// The change fonts dialog with a font dialog answered without a window, and the
// alignment snap margin dialog.
#include "design/ui/fonts_frm.h"
#include "design/ui/snap_margin_frm.h"
#include "answering_dialogs.h"
#include "design_dialogs_fixture.h"
#include "foundation/color_names.h"
#include "resources/ui/dn_color_button.h"
#include "foundation/ui/font_color_runners.h"
#include "resources/xml_props.h"

#include <QLabel>

#include <memory>

namespace wm {
namespace {

// Runs the change fonts and snap margin dialogs and answers them from code. A callback is given to
// DriveNextModal first, and the Execute call then opens the dialog and returns once the callback
// has closed it, so the two must stay in that order. The font dialog behind the font button is
// replaced by a runner that gives a prepared font and colour, or acts as if cancelled. The fixture
// installs this runner and puts the former one back afterwards.
class FontsDialogTest : public test::TDesignDialogTest {
protected:
    void SetUp() override
    {
        test::TDesignDialogTest::SetUp();
        runner = std::make_shared<test::TAnsweringFontDialog>();
        // The answer differs from the starting font in name, size, style and colour, so a value
        // that was not taken over shows up in the checks.
        runner->Answer = QFont(QStringLiteral("Liberation Serif"));
        runner->Answer.setPointSize(14);
        runner->Answer.setBold(true);
        runner->Answer.setUnderline(true);
        runner->AnswerColor = QColor(0xC0, 0x10, 0x20);
        // The runner is shared by the whole program, so the former one is kept for TearDown. The
        // test holds its own pointer too, to change Accept and read Shown later.
        saved = SetFontDialogRunner(runner);
        font.Name = QStringLiteral("Liberation Sans");
        SetFontPointSize(font, 10);
        font.Style = fsItalic;
        font.Color = QColor(0, 0x80, 0);
        font.Orientation = 900;
    }
    void TearDown() override
    {
        SetFontDialogRunner(saved);
        test::TDesignDialogTest::TearDown();
    }

    std::shared_ptr<test::TAnsweringFontDialog> runner;
    std::shared_ptr<IFontDialogRunner> saved;
    TCanvasFont font;
};

TEST_F(FontsDialogTest, OkTakesTheChosenFontAndColour)
{
    test::DriveNextModal([&](QWidget *dialog) {
        // A failed ASSERT leaves only this callback, not the test around it.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Change Fonts");
        auto *color = Find<TdnColorButton>(dialog, "FontColorBtn");
        EXPECT_EQ(ToQColor(color->Color()), QColor(0, 0x80, 0)) << "the button starts from the font's colour";
        Click(dialog, "FontBtn");
        EXPECT_EQ(runner->Shown.family(), "Liberation Sans");
        EXPECT_EQ(runner->Shown.pointSize(), 10);
        EXPECT_TRUE(runner->Shown.italic());
        EXPECT_EQ(ToQColor(color->Color()), runner->AnswerColor);
        test::SaveScreenshot(dialog, QStringLiteral("change-fonts"));
        Click(dialog, "OKBtn");
    });
    EXPECT_TRUE(ExecuteFontChange(font));
    EXPECT_EQ(font.Name, "Liberation Serif");
    EXPECT_EQ(FontPointSize(font), 14);
    // The style is replaced and not merged: the italic the font began with is gone.
    EXPECT_EQ(font.Style, unsigned(fsBold | fsUnderline));
    EXPECT_EQ(font.Color, runner->AnswerColor);
    EXPECT_EQ(font.Orientation, 900) << "what the dialog does not show stays";
}

TEST_F(FontsDialogTest, AColourChosenOnTheButtonAloneIsTaken)
{
    // The dialog is not run here. Setting the button's colour must reach the dialog's Font at
    // once, without OK.
    TFontsFrm dialog(font);
    dialog.FontColorBtn->SetColor(FromQColor(QColor(0x10, 0x20, 0x30)));
    EXPECT_EQ(dialog.Font.Color, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(dialog.Font.Name, "Liberation Sans");
}

TEST_F(FontsDialogTest, CloseOrACancelledFontDialogLeavesTheFont)
{
    const TCanvasFont before = font;
    // Cancelling the inner font dialog does not cancel the outer one: OK still returns true, with
    // the font as it was.
    runner->Accept = false;
    test::DriveNextModal([&](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        Click(dialog, "FontBtn");
        Click(dialog, "OKBtn");
    });
    EXPECT_TRUE(ExecuteFontChange(font));
    EXPECT_EQ(font.Name, before.Name);
    EXPECT_EQ(font.Height, before.Height);
    EXPECT_EQ(font.Color, before.Color);

    // Now the inner dialog is accepted and the outer one closed. The chosen font must not reach
    // the caller's font, and the result is false.
    runner->Accept = true;
    test::DriveNextModal([&](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        Click(dialog, "FontBtn");
        Click(dialog, "CloseBtn");
    });
    EXPECT_FALSE(ExecuteFontChange(font));
    EXPECT_EQ(font.Name, before.Name);
    EXPECT_EQ(font.Style, before.Style);
    EXPECT_EQ(font.Color, before.Color);
}

class SnapMarginTest : public test::TDesignDialogTest {};

TEST_F(SnapMarginTest, OkGivesTheEditedValueAndCancelTheOneGiven)
{
    test::DriveNextModal([](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Alignment Snap Margin");
        EXPECT_EQ(TextOf(dialog, "SnapMarginEd"), "0.125");
        EXPECT_EQ(Find<QLabel>(dialog, "UnitsLbl")->text(), "In");
        test::SaveScreenshot(dialog, QStringLiteral("snap-margin"));
        Type(dialog, "SnapMarginEd", "0.3");
        Click(dialog, "OKBtn");
    });
    EXPECT_DOUBLE_EQ(ExecuteSnapMargin(0.125, QStringLiteral("In")), 0.3);

    test::DriveNextModal([](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        Type(dialog, "SnapMarginEd", "2");
        Click(dialog, "CancelBtn");
    });
    // Cancel returns the 0.32 passed in, not the 2 typed before it.
    EXPECT_DOUBLE_EQ(ExecuteSnapMargin(0.32, QStringLiteral("Cm")), 0.32);

    // The edit takes no negative number.
    test::DriveNextModal([](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        Type(dialog, "SnapMarginEd", "-1");
        Click(dialog, "OKBtn");
    });
    // Only the sign is checked, so the test does not settle what the edit makes of the typed text.
    EXPECT_GE(ExecuteSnapMargin(0.5, QStringLiteral("In")), 0);
}

} // namespace
} // namespace wm
