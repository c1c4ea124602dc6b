// "Fill Bar Setup", "Water Levels Setup" and "Outline" driven offscreen through
// their entries: the swatch box, the fill choices' enabling, the line sample that
// only answers while its line is drawn, names kept as typed or trimmed, and the
// edge checks.
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_simple_columns.h"
#include "design/ui/number_edit.h"
#include "designer/ui/fill_aquifer_outline_dlgs.h"
#include "answering_line_dialog.h"
#include "column_dialog_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace wm {
namespace {

// Runs the property dialogs of a fill column, an aquifer and an outline, changes their controls
// and checks what reaches the item. Run gives each dialog to a lambda and returns true when a
// change was applied. An item therefore has to stay as it was while the dialog is open or an entry
// is refused. The line type dialog is replaced by one with a prepared answer, so that no second
// window waits for input.
class FillAquiferOutlineDialogs : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        fill = MakeBody<TldFillColumn>();
        fill->EntName = QStringLiteral("ZONES");
        fill->Location = TRect{500, 0, 1500, 0};
        // The clear style makes the eighth swatch the starting choice, and the blue shows later
        // that applying other fields leaves the colour alone.
        fill->ldBrush = TldBrush{bsClear, clBlue};
        aquifer = MakeBody<TldAquifer>();
        aquifer->EntName = QStringLiteral("LEVELS");
        aquifer->Location = TRect{1500, 0, 2000, 0};
        // Fill and line both start switched off, so the tests can see the dependent controls
        // before and after they are turned on.
        aquifer->Fill = TWRFillType::ftNone;
        aquifer->LineToBase = false;
        outline = MakeBody<TldOutline>();
        outline->EntName = QStringLiteral("BOX");
        outline->Location = TRect{0, 0, 2000, 0};
    }
    static TFillSwatchBox *Swatches(QWidget *d) { return dynamic_cast<TFillSwatchBox *>(C<QWidget>(d, "PatternPB")); }

    // Declared before the runner because members are initialised in this order and the runner is
    // built from it. They are destroyed in reverse, so the runner goes first.
    std::shared_ptr<test::TAnsweringLineDialog> lines = std::make_shared<test::TAnsweringLineDialog>();
    test::ScopedRunner<ILineTypeDialogRunner> lineRunner{SetLineTypeDialogRunner, lines};
    TldFillColumn *fill = nullptr;
    TldAquifer *aquifer = nullptr;
    TldOutline *outline = nullptr;
};

TEST_F(FillAquiferOutlineDialogs, FillBarSwatchesFollowThePressAndAPressPastTheLastKeepsTheStyle)
{
    EXPECT_TRUE(Run(
        *fill,
        [&](QWidget *d) {
            TFillSwatchBox *box = Swatches(d);
            ASSERT_NE(box, nullptr);
            // Swatches are counted from 1.
            EXPECT_EQ(box->Selected, 8);
            // The eighth swatch is framed: the frame's top edge runs through y = 1.
            const QImage shown = box->grab().toImage();
            // Swatches are 28 pixels wide, so 7 * 28 + 15 = 211 lies in the middle of the eighth.
            // The first swatch, sampled at 15, must stay unframed.
            EXPECT_EQ(QColor(shown.pixel(7 * 28 + 15, 1)), QColor(Qt::black));
            EXPECT_EQ(QColor(shown.pixel(15, 1)), QColor(Qt::white));
            // Eight swatches end at 8 * 28 = 224, so 230 falls in a ninth place. The box reports
            // 9, but no style belongs to it and Apply keeps the old one.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(230, 10));
            EXPECT_EQ(box->Selected, 9);
            Apply(d);
        },
        QStringLiteral("fill-bar-setup")));
    EXPECT_EQ(fill->ldBrush.Style, bsClear);

    struct Press {
        int x;
        TBrushStyle style;
    };
    // Pixel 28 still belongs to the first swatch and 29 starts the second, while 200 falls in the
    // eighth, which spans 197 to 224. Each press starts from the style stored by the one before,
    // so each result is a real change.
    for (const Press &p : {Press{28, bsSolid}, Press{29, bsBDiagonal}, Press{200, bsClear}}) {
        EXPECT_TRUE(Run(*fill, [&](QWidget *d) {
            QTest::mouseClick(Swatches(d), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, 10));
            Apply(d);
        }));
        EXPECT_EQ(fill->ldBrush.Style, p.style) << p.x;
    }
}

TEST_F(FillAquiferOutlineDialogs, FillBarRefusesABlankNameAndCrossedEdgesAndStoresTheTrimmedName)
{
    EXPECT_FALSE(Run(*fill, [&](QWidget *d) {
        C<QLineEdit>(d, "NameEd")->setText(QStringLiteral("   "));
        Apply(d);
        // A proper name gets the second Apply past the name check, so that the edge check is the
        // one to refuse.
        C<QLineEdit>(d, "NameEd")->setText(QStringLiteral(" ZONE2 "));
        // The right edge is 1500 thousandths, which is 1.5, so the edges are equal here. Equal
        // edges are refused just like crossed ones.
        C<TNumberEdit>(d, "LeftEd")->setValue(1.5);
        Apply(d);
    }));
    EXPECT_EQ(StatusWarnings(), QStringList({QStringLiteral("The Entity Name can't be blank."),
                                             QStringLiteral("The left edge value cannot be greater than the right "
                                                            "edge value.")}));
    // The second attempt held a valid name, yet nothing is stored when another field is refused.
    EXPECT_EQ(fill->EntName, QStringLiteral("ZONES"));

    EXPECT_TRUE(Run(*fill, [&](QWidget *d) {
        C<QLineEdit>(d, "NameEd")->setText(QStringLiteral(" ZONE2 "));
        Check(d, "FrameCb", false);
        Apply(d);
    }));
    EXPECT_EQ(fill->EntName, QStringLiteral("ZONE2"));
    EXPECT_FALSE(fill->Border);
    EXPECT_EQ(fill->ldBrush.Color, TColor(clBlue));
}

TEST_F(FillAquiferOutlineDialogs, WaterLevelFillChoicesFollowFillBackgroundAndTheNameIsKeptAsTyped)
{
    EXPECT_TRUE(Run(
        *aquifer,
        [&](QWidget *d) {
            EXPECT_FALSE(C<QCheckBox>(d, "FillCb")->isChecked());
            EXPECT_FALSE(C<QWidget>(d, "SolidFillRb")->isEnabled());
            EXPECT_FALSE(C<QWidget>(d, "PatternFillRb")->isEnabled());
            Check(d, "FillCb", true);
            EXPECT_TRUE(C<QWidget>(d, "SolidFillRb")->isEnabled());
            EXPECT_TRUE(C<QWidget>(d, "FillColorBtn")->isEnabled());
            Press(d, "PatternFillRb");
            // The colour button belongs to the solid fill, so choosing the pattern switches it off
            // even though filling stays on.
            EXPECT_FALSE(C<QWidget>(d, "FillColorBtn")->isEnabled());
            C<QLineEdit>(d, "NameEd")->setText(QStringLiteral("  LEVELS 2 "));
            Apply(d);
        },
        QStringLiteral("water-levels-setup")));
    EXPECT_EQ(aquifer->Fill, TWRFillType::ftDunmarch);
    // The spaces stay, unlike in the fill bar and outline dialogs, which trim the name.
    EXPECT_EQ(aquifer->EntName, QStringLiteral("  LEVELS 2 "));

    struct Case {
        bool fillOn;
        bool solid;
        TWRFillType stored;
    };
    // In the second case the pattern choice is still marked when filling is turned off, and the
    // cleared check box wins: no fill is stored.
    for (const Case &c : {Case{true, true, TWRFillType::ftStock}, Case{false, false, TWRFillType::ftNone}}) {
        EXPECT_TRUE(Run(*aquifer, [&](QWidget *d) {
            EXPECT_TRUE(C<QRadioButton>(d, "PatternFillRb")->isChecked());
            Check(d, "FillCb", c.fillOn);
            if (c.solid)
                Press(d, "SolidFillRb");
            Apply(d);
        }));
        EXPECT_EQ(aquifer->Fill, c.stored);
        // Puts the pattern fill back so that the next pass also opens with the pattern choice
        // marked.
        aquifer->Fill = TWRFillType::ftDunmarch;
    }
}

TEST_F(FillAquiferOutlineDialogs, WaterLevelLineSampleAnswersOnlyWhileTheLineIsPlotted)
{
    lines->Answer = MakeLType(clRed, 3, psSolid, 0.0);
    EXPECT_TRUE(Run(*aquifer, [&](QWidget *d) {
        auto *sample = C<QWidget>(d, "LineImg");
        QTest::mouseClick(sample, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        // The sample ignores the press while the line is off. The same press after the box is
        // checked opens the line dialog exactly once.
        EXPECT_EQ(lines->Runs, 0);
        Check(d, "PlotLineCb", true);
        QTest::mouseClick(sample, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        EXPECT_EQ(lines->Runs, 1);
        EXPECT_FALSE(lines->WavyShown);
        EXPECT_EQ(aquifer->Pen.Color, TColor(clBlack)); // only Apply writes the pen
        Apply(d);
    }));
    EXPECT_TRUE(aquifer->LineToBase);
    EXPECT_EQ(aquifer->Pen.Color, TColor(clRed));
    EXPECT_EQ(aquifer->Pen.Width, 3);
}

TEST_F(FillAquiferOutlineDialogs, OutlineRefusesEqualEdgesWithAPlainWarning)
{
    EXPECT_FALSE(Run(*outline, [&](QWidget *d) {
        // The left edge is already 0, so this makes both edges equal, the smallest case that must
        // be refused.
        C<TNumberEdit>(d, "RightIe")->setValue(0.0);
        Apply(d);
    }));
    // This dialog gives its refusal as a plain warning, while the fill bar's refusals are read
    // from the status warnings.
    EXPECT_EQ(PlainWarnings(),
              QStringList{QStringLiteral("The left edge value cannot be greater than the right edge value.")});
    EXPECT_EQ(outline->Location.Right, 2000);

    EXPECT_TRUE(Run(
        *outline,
        [&](QWidget *d) {
            C<QLineEdit>(d, "NameEd")->setText(QStringLiteral(" FRAME "));
            Check(d, "FillCb", true);
            Apply(d);
        },
        QStringLiteral("outline")));
    EXPECT_EQ(outline->EntName, QStringLiteral("FRAME"));
    EXPECT_TRUE(outline->FillBG);
}

} // namespace
} // namespace wm
