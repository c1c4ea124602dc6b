// The shared symbol / pattern percent dialog and "Construction Setup" driven
// offscreen through their entries: the caption and table list by the column's
// kind, the edge checks, the margin in display units, the split caption, the
// diameter check and the base line box that follows the border.
#include "data/data_defs.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ui/number_edit.h"
#include "designer/ui/sym_well_dlgs.h"
#include "foundation/dna.h"
#include "resources/ui/line_type_entry.h"
#include "answering_line_dialog.h"
#include "column_dialog_fixture.h"
#include "test_page_shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSlider>
#include <QTest>
#include <QTabWidget>

namespace wm {
namespace {

// Open data editors holding one table of each kind, named after the kind.
class TTableShell : public test::EmptyPageShell {
public:
    // A different name for each kind lets a test tell from a combo box which kind the dialog asked
    // for.
    QStringList GetDataNames(int dataKind) override { return {QStringLiteral("TABLE-%1").arg(dataKind)}; }
};

// Has to build the name exactly as GetDataNames does, since the tests look it up by its full text.
QString TableOf(int kind) { return QStringLiteral("TABLE-%1").arg(kind); }

// Puts a table shell in place of the main frame and an answering line dialog in place of the real
// one, then makes a well column with known values. The earlier shell is kept and restored in
// TearDown, because the replacement is a member and dies with the fixture.
class SymWellDialogs : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        previousShell = SetWr8MainFrm(&shell);
        well = MakeBody<TldWellColumn>();
        well->EntName = QStringLiteral("WELL");
        well->Location = TRect{500, 0, 1500, 0};
        // Stored in inches, so it shows as 1.27 when the display is in centimetres.
        well->Margin = 0.5;
        well->ForceBaseLine = true;
    }
    void TearDown() override
    {
        SetWr8MainFrm(previousShell);
        TColumnDialogTest::TearDown();
    }
    static void Page(QWidget *d, int index) { C<QTabWidget>(d, "PageControl")->setCurrentIndex(index); }

    TTableShell shell;
    IPageShell *previousShell = nullptr;
    std::shared_ptr<test::TAnsweringLineDialog> lines = std::make_shared<test::TAnsweringLineDialog>();
    // Declared after lines because members are initialised in order of declaration and this one
    // takes lines as its argument.
    test::ScopedRunner<ILineTypeDialogRunner> lineRunner{SetLineTypeDialogRunner, lines};
    TldWellColumn *well = nullptr;
};

TEST_F(SymWellDialogs, SharedDialogTakesCaptionAndTablesFromTheColumnKind)
{
    // Each case names the table kind its list must hold and the one it must not; the two cases
    // swap them, so a dialog that listed both kinds would fail.
    struct Case {
        const char *label;
        bool percent;
        const char *caption;
        int listed;
        int notListed;
    };
    const Case cases[] = {
        {"pattern percent", true, "Percent Column Setup", wrPercentage, wrSymbol},
        {"symbol", false, "Symbol Column Setup", wrSymbol, wrPercentage},
    };
    for (const Case &c : cases) {
        // The casts give both branches the common base type that the conditional expression needs.
        TldFramedColumn *column = c.percent ? static_cast<TldFramedColumn *>(MakeBody<TldPatternPercent>())
                                            : static_cast<TldFramedColumn *>(MakeBody<TldSymbolColumn>());
        column->EntName = QStringLiteral("OWN");
        column->Location = TRect{1000, 0, 2000, 0};
        EXPECT_TRUE(Run(
            *column,
            [&](QWidget *d) {
                EXPECT_EQ(d->windowTitle(), QLatin1String(c.caption));
                auto *names = C<QComboBox>(d, "EntNameEd");
                EXPECT_GE(names->findText(TableOf(c.listed)), 0) << c.label;
                EXPECT_LT(names->findText(TableOf(c.notListed)), 0) << c.label;
                EXPECT_EQ(names->currentText(), QStringLiteral("OWN"));
                // A typed negative left edge is refused; 0 itself passes.
                names->setEditText(QStringLiteral(" NEW "));
                test::TypeInto(d, "LeftEd", QStringLiteral("-1"));
                messages->Windows.clear();
                Apply(d);
                EXPECT_EQ(StatusWarnings(), QStringList{QStringLiteral("The left edge must be greater than 0.")}) << c.label;
                // The refused Apply wrote nothing, so the left edge is still 1000.
                EXPECT_EQ(column->Location.Left, 1000) << c.label;
                // Cleared again so that the check after the loop sees only what came after the
                // last refusal.
                messages->Windows.clear();
                // The limit itself is accepted, although the warning text asks for more than 0.
                test::TypeInto(d, "LeftEd", QStringLiteral("0"));
                Check(d, "FrameCb", false);
                Apply(d);
            },
            c.percent ? QStringLiteral("percent-column-setup") : QStringLiteral("symbol-column-setup")));
        EXPECT_EQ(column->Location.Left, 0) << c.label;
        // The name was entered as " NEW ", so Apply trims the blanks around it.
        EXPECT_EQ(column->EntName, QStringLiteral("NEW"));
        EXPECT_FALSE(column->Border);
    }
    EXPECT_TRUE(StatusWarnings().isEmpty());
}

TEST_F(SymWellDialogs, SharedDialogRefusesABlankNameAndCrossedEdges)
{
    auto *column = MakeBody<TldSymbolColumn>();
    column->EntName = QStringLiteral("SYM");
    column->Location = TRect{1000, 0, 2000, 0};
    EXPECT_FALSE(Run(*column, [&](QWidget *d) {
        C<QComboBox>(d, "EntNameEd")->setEditText(QStringLiteral("  "));
        Apply(d);
        C<QComboBox>(d, "EntNameEd")->setEditText(QStringLiteral("X"));
        // The left edge of 1000 shows as 1.0, so this makes the edges equal, which is refused with
        // the same message as crossed ones.
        C<TNumberEdit>(d, "RightEd")->setValue(1.0);
        Apply(d);
    }));
    EXPECT_EQ(StatusWarnings(), QStringList({QStringLiteral("The Entity Name can't be blank."),
                                             QStringLiteral("The left edge value cannot be greater than the right "
                                                            "edge value.")}));
    // By the second Apply the name X was valid, but the faulty edges kept it from being stored
    // too.
    EXPECT_EQ(column->EntName, QStringLiteral("SYM"));
}

TEST_F(SymWellDialogs, ConstructionMarginShowsInDisplayUnitsAndTheSplitNamesBothShares)
{
    // Switches the display to centimetres while the margin stays stored in inches: 0.5 shows as
    // 1.27, and 2.54 entered is stored as 1.0.
    DNA->Inches = false;
    EXPECT_TRUE(Run(
        *well,
        [&](QWidget *d) {
            // Index 0 means that the construction table is the first entry, not just somewhere in
            // the list.
            EXPECT_EQ(C<QComboBox>(d, "ColNameEd")->findText(TableOf(wrWellConstruction)), 0);
            EXPECT_DOUBLE_EQ(C<TNumberEdit>(d, "MarginEd")->value(), 1.27);
            C<TNumberEdit>(d, "MarginEd")->setValue(2.54);
            Page(d, 1);
            // The title is plain on opening and takes on the numbers once the slider moves: 30 for
            // the diagram leaves 70 for the caption.
            EXPECT_EQ(C<QGroupBox>(d, "SplitGb")->title(), QStringLiteral("Diagram/Caption Split"));
            C<QSlider>(d, "SplitTb")->setValue(30);
            EXPECT_EQ(C<QGroupBox>(d, "SplitGb")->title(), QStringLiteral(" Diagram (30)/Caption (70)"));
            Apply(d);
        },
        QStringLiteral("construction-setup-captions")));
    EXPECT_DOUBLE_EQ(well->Margin, 1.0);
    EXPECT_EQ(well->Split, 30);
}

TEST_F(SymWellDialogs, ConstructionRefusesAZeroDiameterButTakesAZeroMargin)
{
    EXPECT_TRUE(Run(*well, [&](QWidget *d) {
        C<TNumberEdit>(d, "WidthEd")->setValue(0.0);
        C<TNumberEdit>(d, "MarginEd")->setValue(0.0);
        Apply(d);
        // The margin of 0 is acceptable in itself, but the zero diameter holds back the whole
        // Apply, so the stored 0.5 remains.
        EXPECT_EQ(well->Margin, 0.5);
        C<TNumberEdit>(d, "WidthEd")->setValue(8.0);
        Apply(d);
    }));
    // A single warning for two zeros shows that the margin raised none, in either Apply.
    EXPECT_EQ(StatusWarnings(), QStringList{QStringLiteral("The diagram width must be greater than 0.")});
    EXPECT_EQ(well->Diameter, 8.0);
    EXPECT_EQ(well->Margin, 0.0);
}

TEST_F(SymWellDialogs, BorderOffDisablesTheBaseLineBoxAndKeepsItsState)
{
    // Both are off, so the font button and the line sample start disabled and each can be seen to
    // follow its own box.
    well->PlotText = false;
    well->PlotLeaders = false;
    lines->Answer = MakeLType(clRed, 3, psSolid, 0.0);
    EXPECT_TRUE(Run(
        *well,
        [&](QWidget *d) {
            EXPECT_EQ(C<QTabWidget>(d, "PageControl")->currentIndex(), 0);
            EXPECT_TRUE(C<QWidget>(d, "ForceBaselineCb")->isEnabled());
            Check(d, "FrameCb", false);
            EXPECT_FALSE(C<QWidget>(d, "ForceBaselineCb")->isEnabled());
            EXPECT_FALSE(C<QWidget>(d, "FontBtn")->isEnabled());
            EXPECT_FALSE(C<QWidget>(d, "LineImg")->isEnabled());
            // Labels enable the font button only; the line sample waits for the leader lines.
            Check(d, "LabelsCb", true);
            EXPECT_TRUE(C<QWidget>(d, "FontBtn")->isEnabled());
            EXPECT_FALSE(C<QWidget>(d, "LineImg")->isEnabled());
            // The leader line panel answers a click, beside its sample too, only
            // while leader lines are plotted.
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
            auto *panel = C<QWidget>(d, "LinePnl");
            // Two pixels in from the right and top edges of the panel, away from the line sample.
            const QPoint beside(panel->width() - 2, 2);
            QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, beside);
            EXPECT_EQ(lines->Runs, 0);
            Check(d, "LeaderLinesCb", true);
            EXPECT_TRUE(C<QWidget>(d, "LineImg")->isEnabled());
            // No child lies under this point, so the click that follows tests the panel's own
            // handling and not that of the sample inside it.
            ASSERT_EQ(panel->childAt(beside), nullptr);
            QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, beside);
            // The count rises from 0 to 1, so the earlier click with leader lines off opened
            // nothing.
            EXPECT_EQ(lines->Runs, 1);
            EXPECT_FALSE(lines->WavyShown);
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(0);
            Apply(d);
        },
        QStringLiteral("construction-setup-main")));
    EXPECT_FALSE(well->Border);
    // The base line box was disabled, not unticked, when the border went off, so its stored value
    // is still true.
    EXPECT_TRUE(well->ForceBaseLine);
    EXPECT_TRUE(well->PlotText);
    EXPECT_TRUE(well->PlotLeaders);
    // The colour and width come from the answer set before the dialog opened, which shows that the
    // chosen line reaches the column through Apply.
    EXPECT_EQ(well->Leaders.Color, TColor(clRed));
    EXPECT_EQ(well->Leaders.Width, 3);
}

} // namespace
} // namespace wm
