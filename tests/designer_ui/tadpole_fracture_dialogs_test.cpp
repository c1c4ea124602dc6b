// "Tadpole Options" and "Fracture Options" driven offscreen through their entries:
// sizes in display units, the dip grid always saved straight, the view direction
// shown and stored a quarter turn from the projection, and the checks.
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ui/number_edit.h"
#include "designer/ui/tadpole_fracture_dlgs.h"
#include "foundation/dna.h"
#include "column_dialog_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace wm {
namespace {

// Gives each test a tadpole column and a fracture column with known starting values. The tests
// drive one dialog at a time and then read the item's fields, so a value that differs from the one
// set here was written by the dialog.
class TadpoleFractureDialogs : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        tadpole = MakeBody<TldTadpole>();
        tadpole->EntName = QStringLiteral("DIPS");
        tadpole->Location = TRect{500, 0, 1500, 0};
        // The size is kept in inches: 0.5 shows as 0.5 * 2.54 = 1.27 when the display is in
        // centimetres.
        tadpole->Size = 0.5;
        tadpole->HorzGrid.plotted = true;
        tadpole->HorzGrid.maj = 10;
        // Starts as not straight, so that finding it true after Apply proves the dialog set it.
        tadpole->HorzGrid.linear = false;
        fracture = MakeBody<TldFracture>();
        fracture->EntName = QStringLiteral("FRACS");
        fracture->Location = TRect{1500, 0, 2500, 0};
        // The view direction shown for this is 45 - 90 = -45, which wraps to 315.
        fracture->ProjectedAzi = 45;
    }
    TldTadpole *tadpole = nullptr;
    TldFracture *fracture = nullptr;
};

TEST_F(TadpoleFractureDialogs, TadpoleSizeShowsInDisplayUnitsAndTheDipGridIsSavedStraight)
{
    DNA->Inches = false;
    // The radio buttons are pressed but nothing is applied, so the run reports no change. Each
    // button must enable its own group and disable the other.
    EXPECT_FALSE(Run(
        *tadpole,
        [&](QWidget *d) {
            EXPECT_DOUBLE_EQ(C<TNumberEdit>(d, "FixedSizeEd")->value(), 1.27);
            EXPECT_TRUE(C<QWidget>(d, "FixedGp")->isEnabled());
            EXPECT_FALSE(C<QWidget>(d, "ValueGp")->isEnabled());
            Press(d, "ValueBasedRb");
            EXPECT_FALSE(C<QWidget>(d, "FixedGp")->isEnabled());
            EXPECT_TRUE(C<QWidget>(d, "ValueGp")->isEnabled());
            Press(d, "FixedSizeRb");
        },
        QStringLiteral("tadpole-options-main")));
    EXPECT_TRUE(Run(
        *tadpole,
        [&](QWidget *d) {
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
            // 2.54 centimetres must come back as exactly 1 inch.
            C<TNumberEdit>(d, "FixedSizeEd")->setValue(2.54);
            Press(d, "CrossedCircleRb");
            Press(d, "ColumnColorRb");
            Apply(d);
        },
        QStringLiteral("tadpole-options-grid")));
    EXPECT_DOUBLE_EQ(tadpole->Size, 1.0);
    EXPECT_EQ(tadpole->Style, 2);
    EXPECT_TRUE(tadpole->ValueColor);
    // No control for this was touched: applying alone turns the grid straight, while its other
    // settings, plotted and the major step of 10, come through unchanged.
    EXPECT_TRUE(tadpole->HorzGrid.linear);
    EXPECT_TRUE(tadpole->HorzGrid.plotted);
    EXPECT_EQ(tadpole->HorzGrid.maj, 10);
}

TEST_F(TadpoleFractureDialogs, TadpoleRefusesABlankNameAndCrossedEdges)
{
    // A refused Apply leaves the dialog open, so both checks can be made in one run. The name is
    // made valid before the second Apply so that only the edges are at fault.
    EXPECT_FALSE(Run(*tadpole, [&](QWidget *d) {
        C<QLineEdit>(d, "NameEd")->setText(QStringLiteral(" "));
        Apply(d);
        C<QLineEdit>(d, "NameEd")->setText(QStringLiteral("X"));
        // The right edge is at 1500 thousandths, or 1.5 inches, so the two edges are equal here
        // and that is already refused.
        C<TNumberEdit>(d, "LeftIe")->setValue(1.5);
        Apply(d);
    }));
    EXPECT_EQ(StatusWarnings(), QStringList({QStringLiteral("The Entity Name can't be blank."),
                                             QStringLiteral("The left edge value cannot be greater than the right "
                                                            "edge value.")}));
    // The straight grid is written only by an Apply that passes the checks, so two refused ones
    // leave the flag as SetUp made it.
    EXPECT_FALSE(tadpole->HorzGrid.linear);
}

TEST_F(TadpoleFractureDialogs, FractureViewDirectionIsAQuarterTurnFromTheProjection)
{
    EXPECT_TRUE(Run(
        *fracture,
        [&](QWidget *d) {
            EXPECT_EQ(C<QSpinBox>(d, "ProjectedAziEd")->value(), 315);
            // The way back adds the quarter turn: 300 + 90 = 390, which wraps to 30.
            C<QSpinBox>(d, "ProjectedAziEd")->setValue(300);
            Apply(d);
        },
        QStringLiteral("fracture-options")));
    EXPECT_EQ(fracture->ProjectedAzi, 30);
}

TEST_F(TadpoleFractureDialogs, FractureChecksTheApertureRangeOnlyWhileWidthsComeFromIt)
{
    // One row for each run: the width mode, the name typed and the warnings expected. An empty
    // warning list also means that Apply must succeed.
    struct Case {
        const char *label;
        bool apertureBased;
        QString name;
        QStringList warnings;
    };
    const Case cases[] = {
        {"fixed width", false, QStringLiteral("F2"), {}},
        {"aperture based", true, QStringLiteral("F2"),
         {QStringLiteral("The maximum aperture must be greater than the minimum aperture.")}},
        {"blank name", false, QStringLiteral("  "), {QStringLiteral("The Entity Name can't be blank.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Warnings from the previous case would otherwise be counted again, and the first case
        // stores "F2", so the name has to be put back as well.
        messages->Windows.clear();
        fracture->EntName = QStringLiteral("FRACS");
        const bool applied = Run(*fracture, [&](QWidget *d) {
            C<QLineEdit>(d, "NameEd")->setText(c.name);
            // Minimum and maximum are equal in every case. That is refused when widths come from
            // the aperture, and passes without a warning when the width is fixed.
            C<TNumberEdit>(d, "MinApertureEd")->setValue(2.0);
            C<TNumberEdit>(d, "MaxApertureEd")->setValue(2.0);
            if (c.apertureBased)
                Press(d, "ApertureRb");
            // The two modes exclude each other: the line width can be edited only when it is
            // fixed, and the aperture range only when widths come from it.
            EXPECT_EQ(C<QWidget>(d, "LineWidthEd")->isEnabled(), !c.apertureBased);
            EXPECT_EQ(C<QWidget>(d, "MaxApertureEd")->isEnabled(), c.apertureBased);
            Apply(d);
        });
        EXPECT_EQ(applied, c.warnings.isEmpty());
        EXPECT_EQ(StatusWarnings(), c.warnings);
        // In the aperture case the name "F2" is valid by itself, yet it must not be stored,
        // because a refused Apply writes nothing.
        EXPECT_EQ(fracture->EntName, c.warnings.isEmpty() ? QStringLiteral("F2") : QStringLiteral("FRACS"));
    }
}

} // namespace
} // namespace wm
