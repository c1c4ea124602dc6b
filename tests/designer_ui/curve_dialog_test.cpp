// "Curve Column Setup" and "Curve Symbol" driven offscreen by their controls: what
// loads, what Apply checks and stores, the enabling rules, the logarithmic scale,
// the marker dialog and the shared fill style sample.
#include "design/ld_curve.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "platform/shell_service.h"
#include "designer/ui/column_dlg_parts.h"
#include "designer/ui/curve_dlg.h"
#include "image_probes.h"
#include "column_dialog_fixture.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace wm {
namespace {

using test::ClickControl;
using test::FindControl;

// Drives the dialog on one curve with known values. A test hands Run a function that edits
// controls by name and presses Apply or Close, then reads the curve. Run is expected to be true
// once an Apply has stored and false after a refused Apply or a plain Close, so its result is
// checked as well.
class CurveDialog : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        curve = MakeBody<TldCurve>();
        curve->EntName = QStringLiteral("GAMMA");
        curve->Location = TRect{500, 0, 1500, 0};
        curve->MinVal = 0;
        curve->MaxVal = 150;
        // A size of 0 is loaded as 2: the label reads "Size = 2%" and Apply stores 2.
        curve->Symbol_size = 0;
        // min counts the minor divisions of the whole scale, while the dialog asks for them per
        // major division: 20 / 4 shows as 5, and Apply stores 4 * 5 = 20 again.
        curve->HorzGrid.maj = 4;
        curve->HorzGrid.min = 20;
        curve->HorzGrid.plotted = true;
        // The legend starts switched on, so a zero depth interval is refused and one press on
        // LegendCb switches it off.
        curve->Legend.enabled = true;
    }
    // isEnabled is also false when a parent is disabled, so this tells whether the user can reach
    // the control. OwnEnabled is used where the control's own switch matters.
    static bool Enabled(QWidget *d, const char *name) { return C<QWidget>(d, name)->isEnabled(); }
    // Puts one bad edit through Apply and expects the given page in front, Run to end false and
    // the given warning to be the single one shown. The curve is not reset between calls, so a
    // caller can check afterwards that no refused value reached it.
    void Refuses(const std::function<void(QWidget *)> &edit, const QString &warning, int page)
    {
        // One test calls this several times; warnings of an earlier call would otherwise be in the
        // list compared below.
        messages->Seen.clear();
        EXPECT_FALSE(Run(*curve, [&](QWidget *d) {
            edit(d);
            Apply(d);
            // Read before Close, while the dialog still shows the page Apply sent the user to.
            EXPECT_EQ(C<QTabWidget>(d, "PageControl")->currentIndex(), page);
            Close(d);
        }));
        EXPECT_EQ(PlainWarnings(), QStringList{warning});
    }

    // Set in SetUp. googletest makes a new fixture for each test, so one test's edits do not reach
    // the next through it. This class does not delete it.
    TldCurve *curve = nullptr;
};

// A round trip in which values left unset by SetUp get their defaults on loading and Apply writes
// those defaults to the item. The name typed after Apply must not arrive.
TEST_F(CurveDialog, LoadsGroupSymbolScaleNameAndGridAndStoresThemBack)
{
    EXPECT_TRUE(Run(
        *curve,
        [&](QWidget *d) {
            // SetUp leaves the group empty; without a data editor to offer groups it falls back to
            // "Default".
            EXPECT_EQ(C<QComboBox>(d, "GroupCmb")->currentText(), QStringLiteral("Default"));
            EXPECT_EQ(C<QLabel>(d, "SymSizeLbl")->text(), QStringLiteral("Size = 2%"));
            // The scale name is empty in the item, so the entity name is shown in its place, and
            // Apply stores it as the scale name.
            EXPECT_EQ(C<QComboBox>(d, "ScaleNameCmb")->currentText(), QStringLiteral("GAMMA"));
            EXPECT_EQ(C<QSpinBox>(d, "MajValueEd")->value(), 4);
            EXPECT_EQ(C<QSpinBox>(d, "MinValueEd")->value(), 5);
            EXPECT_EQ(C<QTabWidget>(d, "PageControl")->currentIndex(), 0);
            Apply(d);
            // After Apply, more edits that Close throws away.
            C<QComboBox>(d, "NameEd")->setEditText(QStringLiteral("NOT APPLIED"));
        },
        QStringLiteral("curve-column-setup-main")));
    EXPECT_EQ(curve->EntName, QStringLiteral("GAMMA"));
    EXPECT_EQ(curve->Group, QStringLiteral("Default"));
    EXPECT_EQ(curve->ScaleName, QStringLiteral("GAMMA"));
    EXPECT_EQ(curve->Symbol_size, 2);
    EXPECT_EQ(curve->HorzGrid.maj, 4);
    EXPECT_EQ(curve->HorzGrid.min, 20);
    // The edges go through their spin boxes and have to come back exact, not merely close.
    EXPECT_EQ(curve->Location.Left, 500);
    EXPECT_EQ(curve->Location.Right, 1500);
}

TEST_F(CurveDialog, WithADataEditorOpenTheListsOfferItsGroupsAndTables)
{
    test::TDataSetShell shell;
    // The main shell is global and this one lives on the stack, so the previous pointer is kept
    // and put back at the end. Otherwise later tests would be left with a pointer to a destroyed
    // object.
    IPageShell *previous = SetWr8MainFrm(&shell);
    EXPECT_TRUE(Run(*curve, [&](QWidget *d) {
        // The empty group opens on the first of the data editor's groups and "Default".
        EXPECT_EQ(Items(d, "GroupCmb"),
                  (QStringList{QStringLiteral("Assays"), QStringLiteral("Default"), QStringLiteral("Logs")}));
        EXPECT_EQ(C<QComboBox>(d, "GroupCmb")->currentText(), QStringLiteral("Assays"));
        // The design's own curve and the point tables, each once.
        const QStringList names = Items(d, "NameEd");
        // Counted rather than just looked for, so that a duplicate fails.
        EXPECT_EQ(names.count(QStringLiteral("GAMMA")), 1);
        EXPECT_TRUE(names.contains(QStringLiteral("RESISTIVITY")));
        EXPECT_TRUE(names.contains(QStringLiteral("CU_PPM")));
        EXPECT_FALSE(names.contains(QStringLiteral("RQD")));
        // The whole list is compared, so the curve's own name must not be added to the scale names
        // here.
        EXPECT_EQ(Items(d, "ScaleNameCmb"), QStringList{QStringLiteral("GAMMA SCALE")});
        EXPECT_EQ(Items(d, "TableNameCmb"), QStringList{QStringLiteral("GRADE COLOURS")});
        Apply(d);
        Close(d);
    }));
    SetWr8MainFrm(previous);
    // The preselected group is stored by Apply although the user never touched the list.
    EXPECT_EQ(curve->Group, QStringLiteral("Assays"));
}

TEST_F(CurveDialog, CloseAloneKeepsTheItem)
{
    EXPECT_FALSE(Run(*curve, [&](QWidget *d) {
        C<QComboBox>(d, "NameEd")->setEditText(QStringLiteral("OTHER"));
        C<QDoubleSpinBox>(d, "MaxValueRe")->setValue(999);
        Close(d);
    }));
    EXPECT_EQ(curve->EntName, QStringLiteral("GAMMA"));
    EXPECT_EQ(curve->MaxVal, 150);
    EXPECT_TRUE(curve->ScaleName.isEmpty());
}

// The four refusals share one curve, which must still hold its SetUp values after them. A fifth
// run then shows that the interval check depends on the legend being on.
TEST_F(CurveDialog, RefusesBadEdgesValuesNameAndLegendInterval)
{
    // Spaces alone count as blank.
    Refuses([](QWidget *d) { C<QComboBox>(d, "NameEd")->setEditText(QStringLiteral("   ")); },
            QStringLiteral("The Entity Name can't be blank."), 0);
    Refuses(
        [](QWidget *d) {
            // Leaves the first page on purpose, since Apply has to bring page 0 back to the front
            // to show the edges.
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(2);
            // Equal edges are refused too, although the message speaks of "greater": a column
            // needs some width.
            C<QDoubleSpinBox>(d, "RightIe")->setValue(C<QDoubleSpinBox>(d, "LeftIe")->value());
        },
        QStringLiteral("The left edge value cannot be greater than the right edge value."), 0);
    // The minimum is 0 from SetUp, so a maximum of 0 is an empty range, and equality is refused.
    Refuses([](QWidget *d) { C<QDoubleSpinBox>(d, "MaxValueRe")->setValue(0); },
            QStringLiteral("The maximum value must be greater than the minimum value."), 0);
    // The dialog opens on page 0, so the expected 3 shows that Apply jumped to the legend page.
    Refuses([](QWidget *d) { C<QDoubleSpinBox>(d, "DepthEd")->setValue(0); },
            QStringLiteral("The Depth Interval must be greater than 0."), 3);
    EXPECT_EQ(curve->Location.Right, 1500);
    EXPECT_EQ(curve->MaxVal, 150);

    // Without legends the interval is not looked at; a negative one is kept positive.
    messages->Seen.clear();
    EXPECT_TRUE(Run(*curve, [&](QWidget *d) {
        C<QDoubleSpinBox>(d, "DepthEd")->setValue(0);
        // Switches the legend off, after which the 0 is accepted and stored as typed.
        Press(d, "LegendCb");
        Apply(d);
    }));
    EXPECT_TRUE(PlainWarnings().isEmpty());
    EXPECT_FALSE(curve->Legend.enabled);
    EXPECT_EQ(curve->Legend.depth_interval, 0);
}

// Of the wrap choices, wrTwoXRb and wrTenXRb need a line or block style. Pressing another style
// disables both and moves the mark to wrNoneRb, while wrTruncRb is not touched and survives the
// change to stLineSymRb.
TEST_F(CurveDialog, OnlyLineAndBlockWrap)
{
    // style button clicked, wrap checked before, wrap checked after
    struct Case {
        const char *style, *wrapBefore, *wrapAfter;
        bool wrapsEnabled;
    } const cases[] = {
        {"stSymbolRb", "wrTwoXRb", "wrNoneRb", false}, {"stFilledRb", "wrTenXRb", "wrNoneRb", false},
        {"stLineSymRb", "wrTruncRb", "wrTruncRb", false}, {"stBlockRb", "wrTenXRb", "wrTenXRb", true},
        {"stLineRb", "wrTwoXRb", "wrTwoXRb", true},
    };
    // The rows share the curve, so each dialog opens on what the row before stored. The order
    // counts for the checks after the loop, which see the last row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_TRUE(Run(*curve, [&](QWidget *d) {
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
            // The wrap is set before the style, so that pressing the style has something to undo
            // or to keep.
            Check(d, c.wrapBefore, true);
            Press(d, c.style);
            EXPECT_TRUE(C<QRadioButton>(d, c.wrapAfter)->isChecked());
            EXPECT_EQ(Enabled(d, "wrTwoXRb"), c.wrapsEnabled);
            EXPECT_EQ(Enabled(d, "wrTenXRb"), c.wrapsEnabled);
            Apply(d);
            // Asked again because Apply must not alter the choice either.
            EXPECT_TRUE(C<QRadioButton>(d, c.wrapAfter)->isChecked());
        }));
    }
    // Left by the last row: stLineRb is stored as 0 and wrTwoXRb as 2.
    EXPECT_EQ(curve->Style, 0);
    EXPECT_EQ(curve->WrapStyle, 2);
}

// The value grid opens MajValueCb unless the scale is logarithmic, the depth grid opens DepthGb,
// and either grid opens GridOnTopCb. The style alone decides on the fill colour, symbol and fill
// type. In the stSymbolRb row both grids are off, so the major value box stays closed although its
// check box is set.
TEST_F(CurveDialog, EnablingFollowsStyleGridsLegendAndTrueDepth)
{
    struct Case {
        const char *style;
        // These four are set before the style is pressed; the fields after them are the expected
        // results.
        bool valueGrid, majValue, depthGrid, log;
        bool fillColor, symbol, fillType, majValueGb, majValueCb, gridOnTop, depthGb, bgHidden;
    } const cases[] = {
        {"stLineRb", true, true, false, false, false, false, false, true, true, true, false, false},
        {"stLineSymRb", true, false, true, false, false, true, false, false, true, true, true, false},
        {"stSymbolRb", false, true, false, false, false, true, false, false, false, false, false, false},
        {"stBlockRb", true, true, true, true, false, false, false, true, false, true, true, false},
        {"stFilledRb", true, true, false, false, true, false, true, true, true, true, false, false},
        {"stFilledSymRb", false, false, true, false, true, true, true, false, false, true, true, false},
        {"stBGFillSym", true, false, false, false, false, false, true, false, true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        // These runs end with Close, so unlike the wrap test every row starts from the curve SetUp
        // made.
        EXPECT_FALSE(Run(*curve, [&](QWidget *d) {
            Check(d, "ValueGridCB", c.valueGrid);
            Check(d, "MajValueCb", c.majValue);
            Check(d, "DepthGridCb", c.depthGrid);
            Check(d, "LogarithmicCb", c.log);
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
            Press(d, c.style);
            EXPECT_EQ(Enabled(d, "FillColorBtn"), c.fillColor);
            EXPECT_EQ(Enabled(d, "SymbolPnl"), c.symbol);
            EXPECT_EQ(Enabled(d, "SymbolImg"), c.symbol);
            EXPECT_EQ(Enabled(d, "FillTypeGb"), c.fillType);
            // A logarithmic scale ticks the major divisions, so its box follows the grid alone.
            EXPECT_EQ(Enabled(d, "MajValueGb"), c.majValueGb || (c.log && c.valueGrid));
            EXPECT_EQ(Enabled(d, "MajValueCb"), c.majValueCb);
            // The edit's own switch: its box may be off around it.
            EXPECT_EQ(OwnEnabled(d, "MajValueEd"), !c.log);
            EXPECT_EQ(Enabled(d, "GridOnTopCb"), c.gridOnTop);
            EXPECT_EQ(Enabled(d, "DepthGb"), c.depthGb);
            // isHidden reports the widget's own hiding and not that another tab is in front, so it
            // can be read whichever page is current.
            EXPECT_EQ(C<QWidget>(d, "VertCb")->isHidden(), c.bgHidden);
            EXPECT_FALSE(Enabled(d, "RoundingGb"));
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(0);
            Press(d, "TrueDepthCb");
            EXPECT_TRUE(Enabled(d, "RoundingGb"));
            EXPECT_TRUE(Enabled(d, "VertDipRb"));
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(3);
            Press(d, "LegendCb");
            EXPECT_FALSE(Enabled(d, "IntervalGB"));
            EXPECT_FALSE(Enabled(d, "LabelGB"));
            Close(d);
        }));
    }
}

// On a logarithmic scale the maximum is the minimum times a whole power of ten. From 0.5 to 800 is
// log10(1600), about 3.2 decades, kept as 3, so the maximum drops to 0.5 * 1000 = 500.
TEST_F(CurveDialog, LogarithmicScaleKeepsWholeDecadesAndSavesTheGridLogarithmic)
{
    curve->MinVal = 0.5;
    curve->MaxVal = 800;
    EXPECT_TRUE(Run(*curve, [&](QWidget *d) {
        EXPECT_TRUE(C<QWidget>(d, "CyclesSb")->isHidden());
        Press(d, "LogarithmicCb");
        EXPECT_DOUBLE_EQ(C<QDoubleSpinBox>(d, "MaxValueRe")->value(), 500);
        // The maximum now follows from the minimum and the decades, so it cannot be typed;
        // CyclesSb appears as the way to change it.
        EXPECT_TRUE(C<QDoubleSpinBox>(d, "MaxValueRe")->isReadOnly());
        EXPECT_FALSE(C<QWidget>(d, "CyclesSb")->isHidden());
        EXPECT_TRUE(C<QCheckBox>(d, "MinValueCb")->isChecked());
        // A new minimum rounds the decades up to the maximum again: 500 / 2 is 2.4 decades.
        C<QDoubleSpinBox>(d, "MinValueRE")->setValue(2);
        EXPECT_DOUBLE_EQ(C<QDoubleSpinBox>(d, "MaxValueRe")->value(), 200);
        // The arrows move the maximum a decade.
        C<QSpinBox>(d, "CyclesSb")->stepUp();
        // One step takes 2 decades to 3: 2 * 1000 = 2000.
        EXPECT_DOUBLE_EQ(C<QDoubleSpinBox>(d, "MaxValueRe")->value(), 2000);
        Apply(d);
    }));
    EXPECT_FALSE(curve->Linear);
    // The grid has a flag of its own, which has to change together with the curve's.
    EXPECT_FALSE(curve->HorzGrid.linear);
    EXPECT_DOUBLE_EQ(curve->MinVal, 2);
    EXPECT_DOUBLE_EQ(curve->MaxVal, 2000);

    // The run above stored a logarithmic scale. Without this reset the press below would switch it
    // off instead of on.
    curve->Linear = true;
    // A negative number has no logarithm, so the minimum becomes 1. From 1 to 1000 is exactly 3
    // decades and the maximum stays.
    curve->MinVal = -2;
    curve->MaxVal = 1000;
    EXPECT_FALSE(Run(*curve, [&](QWidget *d) {
        Press(d, "LogarithmicCb");
        EXPECT_DOUBLE_EQ(C<QDoubleSpinBox>(d, "MinValueRE")->value(), 1);
        EXPECT_DOUBLE_EQ(C<QDoubleSpinBox>(d, "MaxValueRe")->value(), 1000);
        Close(d);
    }));
}

// The size travels in two steps: OK hands 300 to the panel, and Apply limits it for the item. The
// second half calls the marker dialog directly to see what Cancel leaves behind.
TEST_F(CurveDialog, TheSymbolDialogListsTheMarkersAndASizeAboveAByteIsKeptAt255)
{
    EXPECT_TRUE(Run(*curve, [&](QWidget *d) {
        // Must be arranged before the click, because the modal dialog blocks there until it is
        // closed. The function runs while it is open and has to close it.
        test::DriveNextModal(
            [](QWidget *s) {
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->windowTitle(), QStringLiteral("Curve Symbol"));
                auto *list = C<QListWidget>(s, "SymbolCmb");
                // The loop below reads 13 rows by index, so a wrong count has to stop here. ASSERT
                // leaves this function, not the whole test.
                ASSERT_EQ(list->count(), 13);
                for (int i = 0; i < 13; ++i) {
                    EXPECT_EQ(list->item(i)->text(), CurveSymbolNames()[i]);
                    // Row number and marker value are the same, which lets the test use the enum
                    // values as rows.
                    EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), i);
                }
                EXPECT_EQ(list->currentRow(), int(csSqSolid));
                const std::pair<const char *, int> presets[] = {{"SmallRb", 5}, {"MediumRb", 10}, {"LargeRb", 15}};
                for (const auto &[name, size] : presets) {
                    C<QAbstractButton>(s, name)->click();
                    EXPECT_EQ(C<QSpinBox>(s, "OtherEd")->value(), size) << name;
                }
                // 7 is none of the presets 5, 10 and 15, so typing it moves the mark from LargeRb,
                // clicked last, to OtherRb.
                C<QSpinBox>(s, "OtherEd")->setValue(7);
                EXPECT_TRUE(C<QRadioButton>(s, "OtherRb")->isChecked());
                C<QSpinBox>(s, "OtherEd")->setValue(300);
                list->setCurrentRow(int(csTriCross));
                C<TdnColorButton>(s, "SymbolColorBtn")->SetColor(0x00FF00);
                // The rows show their markers in the new colour.
                const QImage marker = list->item(int(csSqSolid))->icon().pixmap(list->iconSize()).toImage();
                // The row sampled is not the selected csTriCross, so the new colour must reach
                // more than the current row.
                EXPECT_EQ(marker.pixelColor(8, 8), QColor(0, 255, 0));
                // Grabbed before OK closes it.
                test::SaveScreenshot(s, QStringLiteral("curve-symbol"));
                ClickControl(s, "OKBtn");
            });
        // The panel's size label opens the dialog as the sample does, once a style shows symbols.
        C<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
        Press(d, "stSymbolRb");
        EXPECT_TRUE(C<QWidget>(d, "SymbolImg")->isEnabled());
        QTest::mouseClick(C<QLabel>(d, "SymSizeLbl"), Qt::LeftButton);
        EXPECT_EQ(C<QLabel>(d, "SymSizeLbl")->text(), QStringLiteral("Size = 300%"));
        Apply(d);
    }));
    EXPECT_EQ(curve->Symbol_num, csTriCross);
    EXPECT_EQ(curve->Symbol_color, TColor(0x00FF00));
    // 300 does not fit in a byte; cut to its low eight bits it would become 44, so it is limited
    // to 255 instead.
    EXPECT_EQ(curve->Symbol_size, 255);

    // Cancel changes nothing but still hands back the custom colours.
    DNA->CustomColors->Clear();
    // The colours are kept in the global DNA; the list is emptied first so that the button must
    // show exactly this line.
    DNA->CustomColors->Add(QStringLiteral("ColorA=FF00FF"));
    TCurveSymbol symbol = csCirSolid;
    TColor color = 0x0000FF;
    int size = 12;
    test::DriveNextModal([](QWidget *s) {
        auto *button = C<TdnColorButton>(s, "SymbolColorBtn");
        EXPECT_EQ(button->GetCustomColors(), QStringList{QStringLiteral("ColorA=FF00FF")});
        // GetCustomColors gives access to the button's own list, so the assignment replaces it.
        // The last check expects the new list in DNA despite Cancel.
        button->GetCustomColors() = QStringList{QStringLiteral("ColorA=00FF00")};
        // Help comes first, as Cancel closes the dialog.
        ClickControl(s, "HelpBtn");
        ClickControl(s, "CancelBtn");
    });
    TShellRecorder *shell = ShellRecorder();
    ASSERT_NE(shell, nullptr);
    // Emptied so that the count after the call covers this dialog's help request alone.
    shell->Requests.clear();
    EXPECT_FALSE(ExecuteCurveSymbolDlg(nullptr, symbol, color, size));
    // Its help is the curve column's.
    ASSERT_EQ(shell->Requests.size(), 1);
    EXPECT_TRUE(shell->Requests[0].Target.endsWith(QLatin1String("/log_designer_body_curve.htm")));
    shell->Requests.clear();
    EXPECT_EQ(symbol, csCirSolid);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(DNA->CustomColors->Lines(), QStringList{QStringLiteral("ColorA=00FF00")});
}

TEST_F(CurveDialog, ScreenshotsOfEveryPage)
{
    curve->Style = 4;
    curve->ColorStyle = csVariable;
    curve->VertGrid.plotted = true;
    EXPECT_FALSE(Run(*curve, [&](QWidget *d) {
        auto *pages = C<QTabWidget>(d, "PageControl");
        // The names follow the tab order, which also explains the page numbers in the other tests:
        // 0 main, 1 appearance, 2 grid, 3 legend.
        const char *names[] = {"curve-column-setup-page-main", "curve-column-setup-page-appearance",
                               "curve-column-setup-page-grid", "curve-column-setup-page-legend"};
        for (int i = 0; i < 4; ++i) {
            pages->setCurrentIndex(i);
            EXPECT_FALSE(test::SaveScreenshot(d, QLatin1String(names[i])).isEmpty());
        }
        Close(d);
    }));
}

// Paints straight into an image without a dialog. Style 0 fills with the colour and style 1 leaves
// the inside white. The frame takes the colour, except that white gets a black one, as white
// around white could not be seen.
TEST(FillStyleSample, ClearIsWhiteFramedAndWhiteIsOutlinedInBlack)
{
    struct Case {
        int style;
        // Red is in the low byte: 0x0000FF comes out as QColor(255, 0, 0).
        TColor color;
        QColor inside, frame;
    } const cases[] = {
        {0, 0x0000FF, QColor(255, 0, 0), QColor(255, 0, 0)},
        {1, 0x0000FF, QColor(Qt::white), QColor(255, 0, 0)},
        {1, 0xFFFFFF, QColor(Qt::white), QColor(Qt::black)},
        {0, 0xFFFFFF, QColor(Qt::white), QColor(Qt::black)},
    };
    for (const Case &c : cases) {
        QImage image(40, 20, QImage::Format_RGB32);
        // Green is not among the expected colours, so a pixel the sample leaves unpainted fails.
        image.fill(Qt::green);
        {
            // The block ends the painter before the image is read.
            QPainter painter(&image);
            TCanvas canvas(painter);
            DrawFillStyleSample(canvas, TRect{0, 0, 40, 20}, c.color, c.style);
        }
        EXPECT_EQ(image.pixelColor(20, 10), c.inside) << c.style;
        EXPECT_EQ(image.pixelColor(0, 10), c.frame) << c.style;
        EXPECT_EQ(image.pixelColor(20, 0), c.frame) << c.style;
    }
    // A hatch leaves white between its lines and draws some in the colour.
    QImage hatch(40, 20, QImage::Format_RGB32);
    {
        QPainter painter(&hatch);
        TCanvas canvas(painter);
        DrawFillStyleSample(canvas, TRect{0, 0, 40, 20}, 0x0000FF, 2);
    }
    int white = 0, red = 0;
    // Rows 2 to 17 stay clear of the frame at the top and bottom, whose red would otherwise count
    // as hatch lines.
    for (int y = 2; y < 18; ++y) {
        white += hatch.pixelColor(20, y) == QColor(Qt::white);
        red += hatch.pixelColor(20, y) == QColor(255, 0, 0);
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(red, 0);
}

} // namespace
} // namespace wm
