// "Crossplot Curves Options" and "Fill Style + Color" driven offscreen: names kept
// as typed, the value grid on curve 1's scale, the scaling buttons and their
// Truncate boxes, the fills picked in the fill style dialog and how it draws them.
#include "design/ld_curve.h"
#include "designer/ui/column_dlg_parts.h"
#include "designer/ui/cross_fill_dlgs.h"
#include "column_dialog_fixture.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace wm {
namespace {

using test::ClickControl;
using test::FindControl;

// Drives the crossplot dialog on a column with two named curves, and the fill style dialog both
// from within it and on its own. Run's callback works the controls, and the tests then read the
// curves, the grid and the brushes back from cross. Refusals are looked for in the status window,
// not among the plain warnings. The fill tests also read single pixels of the drawn samples.
class CrossPlotDialog : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        cross = MakeBody<TldCrossFill>();
        cross->Location = TRect{500, 0, 2000, 0};
        cross->Curve1.EntName = QStringLiteral("NPHI");
        cross->Curve2.EntName = QStringLiteral("RHOB");
        // A range above zero, as a logarithmic scale needs; 1 to 1000 spans three decades.
        cross->Curve1.MinVal = 1;
        cross->Curve1.MaxVal = 1000;
        cross->HorzGrid.plotted = true;
    }

    TldCrossFill *cross = nullptr;
};

TEST_F(CrossPlotDialog, NamesAsTypedGridOnCurveOnesScaleAndScalingButtons)
{
    // Neither manual nor automatic, so both buttons of curve 1 open unchecked and its Truncate box
    // is disabled. Apply then stores automatic.
    cross->Curve1.ScaleStyle = TScaleStyle(2);
    EXPECT_TRUE(Run(*cross, [&](QWidget *d) {
        EXPECT_FALSE(C<QRadioButton>(d, "Manual1Rb")->isChecked());
        EXPECT_FALSE(C<QRadioButton>(d, "Automatic1Rb")->isChecked());
        EXPECT_FALSE(C<QWidget>(d, "Truncate1Cb")->isEnabled());
        EXPECT_TRUE(C<QRadioButton>(d, "Manual2Rb")->isChecked());
        EXPECT_TRUE(C<QWidget>(d, "Truncate2Cb")->isEnabled());
        // Truncating goes with manual scaling only, so the box follows the two buttons back and
        // forth.
        Press(d, "Automatic2Rb");
        EXPECT_FALSE(C<QWidget>(d, "Truncate2Cb")->isEnabled());
        Press(d, "Manual2Rb");
        EXPECT_TRUE(C<QWidget>(d, "Truncate2Cb")->isEnabled());

        // Two spaces count as a name and are stored untrimmed, whereas an empty name is refused.
        C<QComboBox>(d, "CrvName2")->setEditText(QStringLiteral("  "));
        // The value grid follows curve 1: its logarithmic switch also makes the grid logarithmic
        // and turns off the value steps, while curve 2 stays linear.
        Press(d, "Log1Cb");
        EXPECT_FALSE(OwnEnabled(d, "MajValueEd"));
        EXPECT_FALSE(OwnEnabled(d, "MinValueEd"));
        // Asks for the control's own hidden flag, since on a tab page that is not in front a
        // control is never visible anyway.
        EXPECT_FALSE(C<QWidget>(d, "CyclesSb1")->isHidden());
        EXPECT_TRUE(C<QWidget>(d, "CyclesSb2")->isHidden());
        Apply(d);
    }));
    EXPECT_TRUE(StatusWarnings().isEmpty());
    EXPECT_EQ(cross->Curve2.EntName, QStringLiteral("  "));
    EXPECT_EQ(cross->Curve1.ScaleStyle, ssAutomatic);
    EXPECT_FALSE(cross->Curve1.Linear);
    EXPECT_TRUE(cross->Curve2.Linear);
    EXPECT_FALSE(cross->HorzGrid.linear);
}

// Equal limits are refused as well as reversed ones: the right edge 0.5 meets the left edge at
// 500, and the maximum 1 meets the minimum 1.
TEST_F(CrossPlotDialog, ChecksGoToTheStatusWindow)
{
    struct Case {
        const char *what;
        const char *edit;
        double value;
        QString warning;
    } const cases[] = {
        {"edges", "RightIe", 0.5, QStringLiteral("The left edge value cannot be greater than the right edge value.")},
        {"curve 1 range", "MaxValueRe1", 1, QStringLiteral("The maximum value must be greater than the minimum value.")},
        {"curve 2 range", "MaxValueRE2", 0, QStringLiteral("The maximum value must be greater than the minimum value.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The warnings are compared as a whole list, so those of the previous case have to go
        // first.
        messages->Windows.clear();
        EXPECT_FALSE(Run(*cross, [&](QWidget *d) {
            C<QDoubleSpinBox>(d, c.edit)->setValue(c.value);
            Apply(d);
            // A refused Apply leaves the dialog open, so it is closed here, and Run reports that
            // nothing was applied.
            Close(d);
        }));
        EXPECT_EQ(StatusWarnings(), QStringList{c.warning});
    }
    messages->Windows.clear();
    EXPECT_FALSE(Run(*cross, [&](QWidget *d) {
        C<QComboBox>(d, "CrvName1")->setEditText(QString());
        Apply(d);
        Close(d);
    }));
    EXPECT_EQ(StatusWarnings(), QStringList{QStringLiteral("The Entity Name can't be blank.")});
    EXPECT_EQ(cross->Curve1.EntName, QStringLiteral("NPHI"));
}

TEST_F(CrossPlotDialog, AFillPickedAsClearIsStoredClear)
{
    cross->Curve1.Brush = TldBrush{bsSolid, 0x0000FF};
    EXPECT_TRUE(Run(*cross, [&](QWidget *d) {
        // Prepared before PickFill, which opens the fill dialog and waits for it.
        test::DriveNextModal(
            [](QWidget *f) {
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(f->windowTitle(), QStringLiteral("Fill Style + Color"));
                auto *list = C<QListWidget>(f, "PatternList");
                EXPECT_EQ(list->count(), 8);
                EXPECT_EQ(list->currentRow(), 0);
                // Row 0 is the solid fill the curve came with and row 1 is clear.
                list->setCurrentRow(1);
                // Grabbed before OK closes it.
                test::SaveScreenshot(f, QStringLiteral("fill-style-color"));
                ClickControl(f, "OKBtn");
            });
        // Index 0 is the first curve, whose sample is PatternImg1.
        dynamic_cast<TCrossFillFrm *>(d)->PickFill(0);
        // The sample is white inside, framed in the colour.
        const QImage &image = C<TSamplePanel>(d, "PatternImg1")->Image;
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
        // The stored colour has red in its lowest byte, so 0x0000FF is drawn as 255, 0, 0.
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), QColor(255, 0, 0));
        Apply(d);
    }));
    EXPECT_EQ(cross->Curve1.Brush.Style, bsClear);
    // Clear changes only the style; the colour is kept for the frame.
    EXPECT_EQ(cross->Curve1.Brush.Color, TColor(0x0000FF));
}

TEST_F(CrossPlotDialog, TheFillStyleListOutlinesWhiteInBlackAndFramesTheSelectionBlue)
{
    // White with entry 6 selected, so entry 0 serves as the unselected one to compare with.
    TFillStyleFrm form(0xFFFFFF, 6, nullptr);
    form.show();
    // The viewport is grabbed rather than the whole list because visualItemRect answers in
    // viewport coordinates, which then fit the picture directly.
    const QImage grabbed = form.PatternList->viewport()->grab().toImage();
    const QRect selected = form.PatternList->visualItemRect(form.PatternList->item(6));
    const QRect other = form.PatternList->visualItemRect(form.PatternList->item(0));
    test::SaveReviewPicture(grabbed, QStringLiteral("fill-style-list-white.png"));
    // Selection frame: blue on the selected entry, white on the others.
    EXPECT_EQ(grabbed.pixelColor(selected.left() + 1, selected.center().y()), QColor(Qt::blue));
    EXPECT_EQ(grabbed.pixelColor(other.left() + 1, other.center().y()), QColor(Qt::white));
    // The outline of a white fill is black, 4 pixels in.
    EXPECT_EQ(grabbed.pixelColor(other.left() + 4, other.center().y()), QColor(Qt::black));
}

TEST_F(CrossPlotDialog, ScreenshotsOfEveryPage)
{
    // Two different hatches and colours, so that the pictures show which fill belongs to which
    // curve.
    cross->Curve1.Brush = TldBrush{bsFDiagonal, 0x0000FF};
    cross->Curve2.Brush = TldBrush{bsHorizontal, 0x008000};
    EXPECT_FALSE(Run(*cross, [&](QWidget *d) {
        auto *pages = C<QTabWidget>(d, "PageControl");
        const char *names[] = {"crossplot-options-page-main", "crossplot-options-page-curve1",
                               "crossplot-options-page-curve2", "crossplot-options-page-grid"};
        // The names follow the order of the tabs, so a page moved in the dialog must be moved in
        // the array too.
        for (int i = 0; i < 4; ++i) {
            pages->setCurrentIndex(i);
            EXPECT_FALSE(test::SaveScreenshot(d, QLatin1String(names[i])).isEmpty());
        }
        Close(d);
    }));
}

} // namespace
} // namespace wm
