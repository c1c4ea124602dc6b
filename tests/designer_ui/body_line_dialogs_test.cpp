// The property dialogs of the vertical body line, the horizontal lines and the
// scale bar driven offscreen: what Apply refuses, what it stores, and how the
// scale bar's stored ticks, angle and position open and save.
#include "design/ld_body_lines.h"
#include "designer/ui/body_line_dlgs.h"
#include "foundation/dna.h"
#include "property_dialog_fixture.h"
#include "answering_line_dialog.h"
#include "resources/ui/line_type_entry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace wm {
namespace {

using test::FindControl;
using test::TAnsweringLineDialog;

// Opens the property dialogs of three body items through Run, whose callback types into and clicks
// the live dialog, and then compares the item's fields with what Apply should have stored. SetUp
// gives each test a fresh vert, horz and bar, so a test may change them freely. A refusal shows as
// a false result from Run, a plain warning and fields left as they were. The line type picker is
// answered by the object in lines, which also records what it was asked. Tests that go through
// several cases put the item's fields back before each one.
class BodyLineDialogs : public test::TPropertyDialogTest {
protected:
    void SetUp() override
    {
        TPropertyDialogTest::SetUp();
        controller->SetCurrentSurface(controller->Surface(liBody));
        vert = MakeBody<TldVertLine>();
        vert->Location = TRect{1000, 0, 1000, 5000};
        // Not zero, so that a test can tell an amplitude that was kept from one that was cleared.
        vert->ldPen.WaveAmp = 0.5;
        horz = MakeBody<TldHorzLine>();
        horz->EntName = QStringLiteral("Tops");
        // Edges are held in thousandths of the unit shown, so this line opens with 0.5 on the left
        // and 2.5 on the right.
        horz->Location = TRect{500, 0, 2500, 200};
        horz->Interval = 25;
        bar = MakeBody<TldScalebar>();
        // The position counts 96 to the inch, so 192 opens as 2 inches.
        bar->Xpos = 192;
        // Tick lengths are hundredths of an inch with the side in the sign: negative to the left,
        // positive to the right, zero for no tick on that side.
        bar->MajTickLeft = -10;
        bar->MajTickRight = 10;
        bar->MinTickLeft = 0;
        bar->MinTickRight = 5;
        bar->MajTickInc = 100;
        // Deliberately not an angle the dialog saves: it opens as LblUpRb and comes back as 90.
        bar->LblAngle = 45;
    }
    // The plain pointer is taken before the move because made is empty afterwards. The list owns
    // the item, so the result must not be deleted.
    template <typename T>
    T *MakeBody()
    {
        auto made = std::make_unique<T>(controller->OList.get(), controller.get(), liBody);
        T *item = made.get();
        controller->OList->Add(std::move(made));
        return item;
    }
    // Replaces the text by key events, so that the value passes through the edit's own input
    // handling. The old text is selected and deleted first, otherwise the keys would add to it.
    // Spaces at the ends are typed as given.
    static void SetText(QWidget *d, const char *name, const QString &value)
    {
        auto *e = FindControl<QLineEdit>(d, name);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, value);
    }
    // A click toggles a check box rather than setting it, so the result depends on the state
    // before, and Qt ignores a click on a disabled button.
    static void Tick(QWidget *d, const char *name) { FindControl<QAbstractButton>(d, name)->click(); }
    static bool Checked(QWidget *d, const char *name) { return FindControl<QAbstractButton>(d, name)->isChecked(); }

    std::shared_ptr<TAnsweringLineDialog> lines = std::make_shared<TAnsweringLineDialog>();
    // Its initialiser reads lines, so lines must stay declared above it: members are initialised
    // in the order of declaration.
    test::ScopedRunner<ILineTypeDialogRunner> lineRunner{SetLineTypeDialogRunner, lines};
    TldVertLine *vert = nullptr;
    TldHorzLine *horz = nullptr;
    TldScalebar *bar = nullptr;
};

// The dialog has a single X for a line that stores two edges, so Apply must write both: 2.5 typed
// gives Left and Right 2500.
TEST_F(BodyLineDialogs, VerticalLineStoresOneXAndThePickedPenWithoutWave)
{
    EXPECT_TRUE(Run(
        *vert,
        [&](QWidget *d) {
            EXPECT_EQ(TextOf(d, "XEd"), QStringLiteral("1"));
            Type(d, "XEd", QStringLiteral("2.5"));
            Click(d, "LineBtn");
            Tick(d, "IgnoreHMrgnCb");
            Apply(d);
        },
        QStringLiteral("log-body-line-setup")));
    EXPECT_EQ(vert->Location.Left, 2500);
    EXPECT_EQ(vert->Location.Right, 2500);
    EXPECT_EQ(lines->Runs, 1);
    EXPECT_FALSE(lines->WavyShown);
    // The lowest byte of a TColor is red, so this is pure red.
    EXPECT_EQ(vert->ldPen.Color, TColor(0x0000FF));
    EXPECT_EQ(vert->ldPen.Width, 3);
    EXPECT_EQ(vert->ldPen.Style, psDash);
    EXPECT_DOUBLE_EQ(vert->ldPen.WaveAmp, 0.5); // the picker offered no wave: kept
    EXPECT_TRUE(vert->IgnoreMargins);
}

// A refused Apply must leave the item untouched, and an accepted one must store the converted
// values. The sign of the interval matters only while the automatic interval is on.
TEST_F(BodyLineDialogs, HorizontalLineRefusesBadIntervalsAndEdges)
{
    const struct {
        const char *name;
        bool autoInterval;
        const char *interval;
        const char *left;
        const char *warning; // nullptr: accepted
        // Read only for accepted rows; the zeros in the refused rows are fillers.
        double stored;
    } cases[] = {
        {"auto, zero", true, "0", "0.5", "The interval must be greater than 0.", 0},
        {"auto, negative", true, "-5", "0.5", "The interval must be greater than 0.", 0},
        {"auto, positive", true, "12.5", "0.5", nullptr, 12.5},
        {"not auto, negative stored positive", false, "-7.25", "0.5", nullptr, 7.25},
        {"equal edges", false, "10", "2.5", "The left edge value cannot be greater than the right edge value.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted case writes to the item, so it is put back each time. Without this the last
        // case would find 7.25 where a refusal has to leave 25.
        horz->Interval = 25;
        horz->Location = TRect{500, 0, 2500, 200};
        // Otherwise the warnings of earlier cases would still be in the list that is compared as a
        // whole below.
        messages->Seen.clear();
        const bool applied = Run(*horz, [&](QWidget *d) {
            // The interval is typed while its group is on, as a user would.
            FindControl<QGroupBox>(d, "AutoIntervalGb")->setChecked(true);
            Type(d, "IntervalEd", QString::fromLatin1(c.interval));
            // Unchecking a group box disables the controls in it, so this has to follow the
            // typing; the text already typed stays in the edit.
            FindControl<QGroupBox>(d, "AutoIntervalGb")->setChecked(c.autoInterval);
            // The right edge stays at 2.5, so the row that types 2.5 here makes both edges equal.
            // That is refused too, although the warning speaks only of a greater left edge.
            Type(d, "LeftIe", QString::fromLatin1(c.left));
            // The spaces show that the name is trimmed before it is stored.
            SetText(d, "NameEd", QStringLiteral("  Casing  "));
            Apply(d);
        });
        if (c.warning) {
            EXPECT_FALSE(applied);
            EXPECT_EQ(PlainWarnings(), QStringList{QString::fromLatin1(c.warning)});
            EXPECT_EQ(horz->Location.Left, 500);
            EXPECT_DOUBLE_EQ(horz->Interval, 25);
        } else {
            EXPECT_TRUE(applied);
            EXPECT_TRUE(PlainWarnings().isEmpty());
            // With the automatic interval off, -7.25 is stored without its sign as 7.25, while -5
            // with it on is refused.
            EXPECT_DOUBLE_EQ(horz->Interval, c.stored);
            EXPECT_EQ(horz->AutoInterval, c.autoInterval);
            EXPECT_EQ(horz->EntName, QStringLiteral("Casing"));
        }
        // This dialog reports its refusals as plain warnings, so the status window stays empty in
        // both outcomes.
        EXPECT_TRUE(StatusWarnings().isEmpty());
    }
}

// The counterpart of the vertical line: here the picker is asked to show the wavy style, and the
// amplitude it brings is stored with the pen.
TEST_F(BodyLineDialogs, HorizontalLinePickerOffersTheWave)
{
    horz->UseDepth = false;
    horz->AutoInterval = true;
    EXPECT_TRUE(Run(
        *horz,
        [&](QWidget *d) {
            EXPECT_TRUE(Checked(d, "UseElevRb"));
            Click(d, "LineBtn");
            Tick(d, "UseDepthRb");
            Apply(d);
        },
        QStringLiteral("horizontal-body-line")));
    EXPECT_TRUE(lines->WavyShown);
    EXPECT_DOUBLE_EQ(horz->ldPen.WaveAmp, kWavyLineAmplitude);
    EXPECT_TRUE(horz->UseDepth);
}

// The stored numbers are the same in both passes and only the unit shown differs: 10 hundredths of
// an inch read 0.1 or 0.254, and the position 192 reads 2 or 5.08.
TEST_F(BodyLineDialogs, ScaleBarTicksAngleAndPositionOpenAndSave)
{
    for (const bool inches : {true, false}) {
        SCOPED_TRACE(inches ? "inches" : "centimetres");
        DNA->Inches = inches;
        // The first pass saves the minor tick on the left and the angle as 90, so the starting
        // values are needed again for the second.
        bar->MajTickLeft = -10;
        bar->MajTickRight = 10;
        bar->MinTickLeft = 0;
        bar->MinTickRight = 5;
        bar->LblAngle = 45;
        EXPECT_TRUE(Run(
            *bar,
            [&](QWidget *d) {
                EXPECT_EQ(FindControl<QTabWidget>(d, "Pages")->currentIndex(), 0);
                // The radio buttons are derived from the two lengths: both sides set opens as
                // both, while 0 and 5 for the minor tick open as right only.
                EXPECT_TRUE(Checked(d, "MajBothRb"));
                EXPECT_EQ(TextOf(d, "MajorTickSize"), inches ? QStringLiteral("0.1") : QStringLiteral("0.254"));
                EXPECT_TRUE(Checked(d, "MinRightRb"));
                EXPECT_TRUE(Checked(d, "LblUpRb"));
                EXPECT_EQ(TextOf(d, "PositionIe"), inches ? QStringLiteral("2") : QStringLiteral("5.08"));
                if (inches) {
                    test::SaveScreenshot(d, QStringLiteral("scale-bar-options-main"));
                    FindControl<QTabWidget>(d, "Pages")->setCurrentIndex(1);
                    test::SaveScreenshot(d, QStringLiteral("scale-bar-options-labels"));
                }
                // Both at 0.10 inch, typed in the unit shown.
                FindControl<QTabWidget>(d, "Pages")->setCurrentIndex(2);
                Type(d, "MajorTickSize", inches ? QStringLiteral("0.1") : QStringLiteral("0.254"));
                // Only the side changes. The minor length stays 5, so it moves from the right as 5
                // to the left as -5 and the right becomes 0.
                Tick(d, "MinLeftRb");
                Apply(d);
            },
            inches ? QStringLiteral("scale-bar-options-ticks") : QString()));
        // Compared with a tolerance because 0.254 centimetres converted back to hundredths of an
        // inch need not give exactly 10 in floating point.
        EXPECT_NEAR(bar->MajTickLeft, -10, 1e-9);
        EXPECT_NEAR(bar->MajTickRight, 10, 1e-9);
        EXPECT_NEAR(bar->MinTickLeft, -5, 1e-9);
        EXPECT_DOUBLE_EQ(bar->MinTickRight, 0);
        EXPECT_EQ(bar->LblAngle, 90);
        // Shown but not edited, so it must survive the way through the unit: 5.08 / 2.54 * 96 is
        // 192 again.
        EXPECT_EQ(bar->Xpos, 192);
    }
}

// A blank name is refused only for the survey style, and the major increment may not need more
// decimals than the labels show. 0.25 needs two, while 0.50 counts as 0.5 and needs one.
TEST_F(BodyLineDialogs, ScaleBarChecksSurveyNameThenDecimals)
{
    const struct {
        const char *name;
        const char *style;
        const char *entName;
        const char *increment;
        int decimals;
        const char *warning; // nullptr: accepted
        // The tab in front after a refusal, compared only for rows with a warning.
        int page;
    } cases[] = {
        {"survey without a name", "SurveyRb", "  ", "100", 0,
         "If the Survey Elevation style is selected then entity name can't be blank.", 0},
        {"depth without a name", "DepthRb", "", "100", 0, nullptr, 0},
        {"survey with a name", "SurveyRb", "Survey", "100", 0, nullptr, 0},
        {"increment finer than the labels", "DepthRb", "", "0.25", 1,
         "The major tick and label interval requires at least 2 decimal places.", 1},
        {"increment as fine as the labels", "DepthRb", "", "0.25", 2, nullptr, 0},
        {"trailing zero not counted", "DepthRb", "", "0.50", 1, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->Seen.clear();
        bar->MajTickInc = 100;
        // None of the rows stores this style, so a refused Apply that still wrote the style would
        // be noticed.
        bar->ScaleStyle = sbElevation;
        // Matches no tab, so a callback that never got to the end cannot pass for page 0.
        int page = -1;
        const bool applied = Run(*bar, [&](QWidget *d) {
            Tick(d, c.style);
            auto *name = FindControl<QComboBox>(d, "NameEd");
            // Set by code rather than by keys, which also works in the depth style, where the name
            // box is disabled.
            name->setEditText(QString::fromLatin1(c.entName));
            FindControl<QSpinBox>(d, "DecimalsEd")->setValue(c.decimals);
            Type(d, "MajorInc", QString::fromLatin1(c.increment));
            Apply(d);
            // Read inside the callback, while the dialog is certain to exist.
            page = FindControl<QTabWidget>(d, "Pages")->currentIndex();
        });
        if (c.warning) {
            EXPECT_FALSE(applied);
            EXPECT_EQ(PlainWarnings(), QStringList{QString::fromLatin1(c.warning)});
            EXPECT_EQ(page, c.page);
            EXPECT_EQ(bar->ScaleStyle, sbElevation);
            EXPECT_DOUBLE_EQ(bar->MajTickInc, 100);
        } else {
            EXPECT_TRUE(applied);
            EXPECT_TRUE(PlainWarnings().isEmpty());
            EXPECT_DOUBLE_EQ(bar->MajTickInc, QString::fromLatin1(c.increment).toDouble());
        }
    }
}

// The survey controls and the conversion controls exclude each other: a survey style enables the
// name and type and disables the conversion, even with Convert stored as on, and the depth style
// does the reverse.
TEST_F(BodyLineDialogs, ScaleBarSurveyAndConversionControlsFollowTheChoices)
{
    bar->ScaleStyle = sbTVD;
    bar->EntName = QStringLiteral("Survey");
    bar->Convert = true;
    bar->ConvertIndex = 7; // none of the three: saved as custom
    EXPECT_TRUE(Run(*bar, [&](QWidget *d) {
        EXPECT_TRUE(Checked(d, "SurveyRb"));
        EXPECT_EQ(FindControl<QComboBox>(d, "SurveyTypeCmb")->currentIndex(), 1);
        EXPECT_TRUE(FindControl<QWidget>(d, "NameEd")->isEnabled());
        EXPECT_FALSE(FindControl<QWidget>(d, "ConvertCb")->isEnabled());
        EXPECT_FALSE(FindControl<QWidget>(d, "Ft2MRb")->isEnabled());
        Tick(d, "DepthRb");
        EXPECT_FALSE(FindControl<QWidget>(d, "NameEd")->isEnabled());
        EXPECT_FALSE(FindControl<QWidget>(d, "SurveyTypeCmb")->isEnabled());
        EXPECT_TRUE(FindControl<QWidget>(d, "ConvertCb")->isEnabled());
        EXPECT_TRUE(FindControl<QWidget>(d, "M2FtRb")->isEnabled());
        EXPECT_FALSE(FindControl<QWidget>(d, "CustomEd")->isEnabled());
        Tick(d, "CustomRb");
        EXPECT_TRUE(FindControl<QWidget>(d, "CustomEd")->isEnabled());
        // The labels start out plotted, so this click turns them off, and the appearance and
        // position boxes go with them.
        Tick(d, "PlotLabelsCb");
        EXPECT_FALSE(FindControl<QWidget>(d, "AppearanceGb")->isEnabled());
        EXPECT_FALSE(FindControl<QWidget>(d, "PositionGb")->isEnabled());
        Apply(d);
    }));
    EXPECT_EQ(bar->ScaleStyle, sbDepth);
    // Custom is stored as 3, so the 7 the bar was opened with does not come back.
    EXPECT_EQ(bar->ConvertIndex, 3);
    EXPECT_FALSE(bar->PlotLabels);
}

} // namespace
} // namespace wm
