// "Bargraph Setup" and "Bargraph Value Setup" driven offscreen by their controls:
// the fill swatches, the logarithmic checks in their order, blank names, the
// colour table name, the alignment and the last used font.
#include "design/ld_histogram.h"
#include "designer/ui/histo_dlgs.h"
#include "foundation/dna.h"
#include "column_dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace wm {
namespace {

using test::ClickControl;
using test::FindControl;

// Drives the bar graph dialog and the bar graph value dialog through their controls and checks
// what reaches the items. SetUp makes one item for each, both named PERM, and a test passes one of
// them to Run with a lambda that finds controls by name, changes them and then applies or closes.
// Afterwards the item's fields and the recorded messages are compared, with errors and plain
// warnings read separately. Messages pile up in a shared list, so the tests that count them clear
// it before Run.
class BarGraphDialogs : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        histo = MakeBody<TldHistogram>();
        histo->EntName = QStringLiteral("PERM");
        histo->Location = TRect{500, 0, 1500, 0};
        // The swatch test depends on this style: clear opens as swatch 8, and a click that picks
        // no swatch must leave it in place.
        histo->ldBrush.Style = bsClear;
        values = MakeBody<TldHistText>();
        values->EntName = QStringLiteral("PERM");
        values->Location = TRect{1500, 0, 2500, 0};
        // The dialog shows 4 as left aligned, and Apply stores it as 0.
        values->Align = 4;
    }
    // Picks the error messages out of all those recorded. The logarithmic checks report errors
    // while the name, range and edge checks give warnings, so a test can tell which kind appeared.
    QStringList Errors()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            if (r.Type == TMsgDlgType::mtError)
                texts << r.Text;
        return texts;
    }

    TldHistogram *histo = nullptr;
    TldHistText *values = nullptr;
};

TEST_F(BarGraphDialogs, SwatchesShowTheStyleAndAClickPastTheEighthKeepsIt)
{
    EXPECT_TRUE(Run(*histo, [&](QWidget *d) {
        auto *box = dynamic_cast<THistFillBox *>(C<QWidget>(d, "HistFillPb"));
        // A failed ASSERT leaves just this lambda, so the Apply below would be skipped and Run's
        // result would fail as well.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->SelectedPat, 8);
        // SetUp gives no table name; the box offers the entity name instead, and Apply stores it.
        EXPECT_EQ(C<QComboBox>(d, "TableNameCmb")->currentText(), QStringLiteral("PERM"));
        Apply(d);
    }));
    EXPECT_EQ(histo->ldBrush.Style, bsClear);
    EXPECT_EQ(histo->TableName, QStringLiteral("PERM"));

    EXPECT_TRUE(Run(*histo, [&](QWidget *d) {
        C<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
        auto *box = dynamic_cast<THistFillBox *>(C<QWidget>(d, "HistFillPb"));
        // A fixed width makes the swatch borders predictable for the clicks below.
        box->setFixedWidth(84);
        // 84 / 8 = 10: the second swatch, then the pixels past the eighth.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(15, 5));
        // x = 15 falls in the pixels 10 to 19, the second swatch.
        EXPECT_EQ(box->SelectedPat, 2);
        // Eight swatches of 10 pixels end at 80, so x = 82 lies in the leftover strip and counts
        // as 9.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(82, 5));
        EXPECT_EQ(box->SelectedPat, 9);
        Apply(d);
    }));
    // The last click decides. Selection 9 stands for no style, so the item keeps the one it had,
    // not that of the swatch clicked before.
    EXPECT_EQ(histo->ldBrush.Style, bsClear);

    EXPECT_TRUE(Run(*histo, [&](QWidget *d) {
        auto *box = dynamic_cast<THistFillBox *>(C<QWidget>(d, "HistFillPb"));
        box->setFixedWidth(84);
        // The same click as before without the one past the end. It shows that a swatch click does
        // reach the item, so the unchanged style above is not just an ignored click.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(15, 5));
        Apply(d);
    }));
    EXPECT_EQ(histo->ldBrush.Style, bsBDiagonal);
}

TEST_F(BarGraphDialogs, ChecksComeInOrderWithTheirOwnBoxes)
{
    // Each row fills either error or warning. Early rows break later rules too, which is what
    // proves the order: the first has a blank name, a logarithmic minimum of 0 and left 1 > right
    // 0, yet the name alone may be reported. The second has minimum and maximum both 0 and must
    // complain about the minimum.
    struct Case {
        const char *what;
        QString name;
        bool log;
        double min, max;
        double left, right;
        QString error, warning;
    } const cases[] = {
        {"blank name first", QStringLiteral("   "), true, 0, 0, 1, 0, QString(),
         QStringLiteral("The Entity Name can't be blank.")},
        {"log minimum before maximum", QStringLiteral("PERM"), true, 0, 0, 1, 2,
         QStringLiteral("The Minimum Value must be greater than 0 with Logarithmic Scaling"), QString()},
        {"log maximum", QStringLiteral("PERM"), true, 1, 0, 1, 2,
         QStringLiteral("The Maximum Value must be greater than 0 with Logarithmic Scaling"), QString()},
        {"maximum not above minimum", QStringLiteral("PERM"), false, 5, 5, 1, 2, QString(),
         QStringLiteral("The maximum value must be greater than the minimum value.")},
        {"edges", QStringLiteral("PERM"), false, 0, 5, 2, 2, QString(),
         QStringLiteral("The left edge value cannot be greater than the right edge value.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages->Seen.clear();
        EXPECT_FALSE(Run(*histo, [&](QWidget *d) {
            C<QComboBox>(d, "NameCmb")->setEditText(c.name);
            C<QDoubleSpinBox>(d, "LeftIe")->setValue(c.left);
            C<QDoubleSpinBox>(d, "RightIe")->setValue(c.right);
            if (c.log)
                C<QCheckBox>(d, "LogarithmicCb")->setChecked(true);
            C<QDoubleSpinBox>(d, "MinValueRe")->setValue(c.min);
            C<QDoubleSpinBox>(d, "MaxValueRe")->setValue(c.max);
            Apply(d);
            // A refused Apply leaves the dialog open, so it has to be closed here.
            Close(d);
        }));
        // An empty text turns into an empty list, so the row also fails when a message of the
        // other kind turns up.
        EXPECT_EQ(Errors(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(PlainWarnings(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    }
    // The blank name and the ticked logarithmic box were both refused, so neither may have reached
    // the item: a failed check stops Apply before anything is written.
    EXPECT_EQ(histo->EntName, QStringLiteral("PERM"));
    EXPECT_TRUE(histo->linear);
}

TEST_F(BarGraphDialogs, ValuesDialogAlignmentBlankNameAndLastUsedFont)
{
    messages->Seen.clear();
    EXPECT_FALSE(Run(*values, [&](QWidget *d) {
        C<QComboBox>(d, "NameCmb")->setEditText(QStringLiteral("  "));
        Apply(d);
        Close(d);
    }));
    EXPECT_EQ(PlainWarnings(), QStringList{QStringLiteral("The Entity Name can't be blank.")});

    // The answer the font picker will give when Button1 is clicked, so it is set before Run.
    fonts->Answer = QFont(QStringLiteral("Liberation Serif"));
    fonts->Answer.setPointSize(13);
    EXPECT_TRUE(Run(
        *values,
        [&](QWidget *d) {
            EXPECT_TRUE(C<QRadioButton>(d, "LeftRb")->isChecked());
            // Automatic sizing disables the minimum value edit.
            Press(d, "AutoSizeCb");
            EXPECT_FALSE(C<QWidget>(d, "MinValEd")->isEnabled());
            ClickControl(d, "Button1");
            Apply(d);
        },
        QStringLiteral("bargraph-value-setup")));
    EXPECT_EQ(values->Align, 0);
    EXPECT_TRUE(values->AutoSize);
    EXPECT_EQ(values->Font.Name, QStringLiteral("Liberation Serif"));
    // Besides the item's own font, the choice is stored in DNA as the last used font and size.
    EXPECT_EQ(DNA->gLastFont, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(DNA->gLastSize, 13);
}

TEST_F(BarGraphDialogs, WithADataEditorOpenTheListsOfferItsIntervalGroupsAndTables)
{
    test::TDataSetShell shell;
    // The shell is a local object behind a global setting, so the previous one must be put back
    // before this function ends. The checks in between are EXPECTs, which carry on after a failure
    // and let the last line run.
    IPageShell *previous = SetWr8MainFrm(&shell);
    const QStringList groups{QStringLiteral("Assays"), QStringLiteral("Default"), QStringLiteral("Logs")};
    // With no group stored, the dialog has to choose one itself: the first in the list, Assays.
    histo->Group.clear();
    EXPECT_FALSE(Run(*histo, [&](QWidget *d) {
        EXPECT_EQ(Items(d, "GroupCmb"), groups);
        EXPECT_EQ(C<QComboBox>(d, "GroupCmb")->currentText(), QStringLiteral("Assays"));
        const QStringList names = Items(d, "NameCmb");
        EXPECT_TRUE(names.contains(QStringLiteral("RQD")));
        EXPECT_TRUE(names.contains(QStringLiteral("RECOVERY")));
        EXPECT_FALSE(names.contains(QStringLiteral("GAMMA")));
        EXPECT_EQ(Items(d, "TableNameCmb"), QStringList{QStringLiteral("GRADE COLOURS")});
        Close(d);
    }));
    // The value dialog must offer the same groups from the same shell.
    EXPECT_FALSE(Run(*values, [&](QWidget *d) {
        EXPECT_EQ(Items(d, "GroupCmb"), groups);
        Close(d);
    }));
    SetWr8MainFrm(previous);
}

TEST_F(BarGraphDialogs, ScreenshotsOfEveryPage)
{
    // Set on the item before Run, so the dialog opens with these settings.
    histo->ColorStyle = csVariable;
    histo->HorzGrid.plotted = true;
    EXPECT_FALSE(Run(*histo, [&](QWidget *d) {
        auto *pages = C<QTabWidget>(d, "PageControl");
        // In tab order: entry i names the screenshot of page i, so a new page needs a name here
        // and a higher loop limit.
        const char *names[] = {"bargraph-setup-page-main", "bargraph-setup-page-appearance",
                               "bargraph-setup-page-grids"};
        for (int i = 0; i < 3; ++i) {
            pages->setCurrentIndex(i);
            // An empty return counts as a screenshot that was not saved.
            EXPECT_FALSE(test::SaveScreenshot(d, QLatin1String(names[i])).isEmpty());
        }
        Close(d);
    }));
}

} // namespace
} // namespace wm
