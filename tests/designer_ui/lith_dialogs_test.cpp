// "Lith Column Setup" and "Description Column Setup" driven offscreen: the profile
// order, the checks and their pages, names joining the list, the options tree and
// what Apply makes of it.
#include "design/ld_lithology.h"
#include "designer/ui/lith_dlgs.h"
#include "foundation/message_service.h"
#include "column_dialog_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace wm {
namespace {

using test::FindControl;

// Works the setup dialogs of a lithology column and a description column, both made afresh on the
// body for each test. A test changes the stored fields, opens the dialog with Run, edits and
// presses Apply inside the callback, then compares the fields and the recorded warnings. Run is
// expected to answer true where an Apply went through and false where the dialog was only closed
// or each Apply was refused. Warnings pile up in the message recorder, so tests that count them
// clear it first.
class LithologyDialogs : public test::TColumnDialogTest {
protected:
    void SetUp() override
    {
        TColumnDialogTest::SetUp();
        lith = MakeBody<TldLithology>();
        lith->EntName = QStringLiteral("LITH");
        // Edges are stored in thousandths of what the edge boxes show, so a left edge of 500 reads
        // 0.5.
        lith->Location = TRect{500, 0, 1500, 0};
        desc = MakeBody<TldDescription>();
        desc->EntName = QStringLiteral("LITH");
        desc->Location = TRect{1500, 0, 3000, 0};
    }
    // Reaches the option items and SetTicked, which the plain QWidget handed to the callback does
    // not offer.
    static TDescSetupDlg *Desc(QWidget *d) { return dynamic_cast<TDescSetupDlg *>(d); }

    TldLithology *lith = nullptr;
    TldDescription *desc = nullptr;
};

TEST_F(LithologyDialogs, TheProfileOpensInOrderAndKeepsItsStoredOrder)
{
    // A profile stored as 100 to 0 still opens with 0 in the minimum box and 100 in the maximum
    // box; the reversal is carried by the radio button alone.
    struct Case {
        double left, right;
        const char *down;
    } const cases[] = {{0, 100, "Lo2HiBtn"}, {100, 0, "Hi2LoBtn"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.down);
        lith->ProfileLeftVal = c.left;
        lith->ProfileRightVal = c.right;
        EXPECT_TRUE(Run(*lith, [&](QWidget *d) {
            EXPECT_DOUBLE_EQ(C<QDoubleSpinBox>(d, "MinValueRE")->value(), 0);
            EXPECT_DOUBLE_EQ(C<QDoubleSpinBox>(d, "MaxValueRe")->value(), 100);
            EXPECT_TRUE(C<QRadioButton>(d, c.down)->isChecked());
            Apply(d);
        }));
        // Apply has to turn the sorted pair back by the radio button: for the second case minimum
        // 0 and maximum 100 become left 100 and right 0 again.
        EXPECT_DOUBLE_EQ(lith->ProfileLeftVal, c.left);
        EXPECT_DOUBLE_EQ(lith->ProfileRightVal, c.right);
    }
}

TEST_F(LithologyDialogs, LithologyChecksAndTheirPages)
{
    // The profile is on and named, so that the checks of the second page run and each case breaks
    // just one rule.
    lith->Profile = true;
    lith->ProfileName = QStringLiteral("GR");
    // The page is the tab expected in front after the refusal. The equal edges case sets the right
    // box to 0.5, which meets the stored left edge of 500; equality is refused even though the
    // message speaks only of greater.
    struct Case {
        const char *what;
        std::function<void(QWidget *)> edit;
        QString warning;
        int page;
    } const cases[] = {
        {"blank name", [](QWidget *d) { C<QComboBox>(d, "EntNamesCmb")->setEditText(QStringLiteral(" ")); },
         QStringLiteral("The Entity Name can't be blank."), 0},
        {"equal edges", [](QWidget *d) { C<QDoubleSpinBox>(d, "RightEd")->setValue(0.5); },
         QStringLiteral("The left edge value cannot be greater than the right edge value."), 0},
        {"no curve name", [](QWidget *d) { C<QLineEdit>(d, "CurveNameEd")->clear(); },
         QStringLiteral("The Curve Entity Name can't be blank."), 1},
        {"equal profile values", [](QWidget *d) { C<QDoubleSpinBox>(d, "MaxValueRe")->setValue(0); },
         QStringLiteral("The maximum value be greater then the minimum value."), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the warnings of earlier cases would still be in the list compared below.
        messages->Windows.clear();
        EXPECT_FALSE(Run(*lith, [&](QWidget *d) {
            // Starts on the other tab, so that the page check passes only if the refused Apply
            // brought the faulty page forward.
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(c.page == 0 ? 1 : 0);
            c.edit(d);
            Apply(d);
            EXPECT_EQ(C<QTabWidget>(d, "PageControl")->currentIndex(), c.page);
            Close(d);
        }));
        EXPECT_EQ(StatusWarnings(), QStringList{c.warning});
    }
    // With the profile off its values are not looked at but still written.
    EXPECT_TRUE(Run(*lith, [&](QWidget *d) {
        // A click toggles the box, so it switches the profile off only because Profile was set to
        // true above.
        C<QAbstractButton>(d, "ProfileCb")->click();
        C<QDoubleSpinBox>(d, "MaxValueRe")->setValue(0);
        Apply(d);
    }));
    EXPECT_FALSE(lith->Profile);
    // The same 0 that was refused with the profile on has now been stored.
    EXPECT_DOUBLE_EQ(lith->ProfileRightVal, 0);
}

TEST_F(LithologyDialogs, ALeftEdgeBelowZeroIsRefused)
{
    // A stored negative edge opens as it is, not as 0, and is refused as typed.
    lith->Location.Left = -500;
    messages->Windows.clear();
    EXPECT_FALSE(Run(*lith, [&](QWidget *d) {
        EXPECT_DOUBLE_EQ(C<QDoubleSpinBox>(d, "LeftEd")->value(), -0.5);
        Apply(d);
        // Typed instead of set by value, so the box must also let a minus sign through from the
        // keyboard.
        test::TypeInto(d, "LeftEd", QStringLiteral("-0.25"));
        Apply(d);
        Close(d);
    }));
    // One warning for each Apply: the first for the stored -0.5, the second for the typed -0.25.
    EXPECT_EQ(StatusWarnings(), QStringList(2, QStringLiteral("The left edge must be greater than 0.")));
    EXPECT_EQ(lith->Location.Left, -500);
}

TEST_F(LithologyDialogs, ATypedNameJoinsTheListWhenTheBoxIsLeft)
{
    // A profile filled in, for the screenshots.
    lith->Profile = true;
    lith->ProfileName = QStringLiteral("GAMMA");
    lith->ProfileLeftVal = 150;
    lith->ProfileRightVal = 0;
    EXPECT_FALSE(Run(
        *lith,
        [&](QWidget *d) {
            auto *names = C<QComboBox>(d, "EntNamesCmb");
            names->lineEdit()->setFocus();
            names->setEditText(QStringLiteral("SHALE"));
            // Qt emits this signal on Return or when the focus leaves, not on setEditText, so the
            // test emits it itself to stand for leaving the box.
            emit names->lineEdit()->editingFinished();
            // findText answers -1 for a missing entry, so 0 or more means the name has joined the
            // list.
            EXPECT_GE(names->findText(QStringLiteral("SHALE")), 0);
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
            test::SaveScreenshot(d, QStringLiteral("lith-column-setup-page-profile"));
            C<QTabWidget>(d, "PageControl")->setCurrentIndex(0);
            test::SaveScreenshot(d, QStringLiteral("lith-column-setup-page-main"));
            Close(d);
        }));
}

TEST_F(LithologyDialogs, DescriptionTreeCaptionsAndEnabling)
{
    EXPECT_FALSE(Run(*desc, [&](QWidget *d) {
        auto *tree = C<QTreeWidget>(d, "TextOpsTree");
        QStringList captions;
        // The iterator visits a parent before its children, which gives the captions from top to
        // bottom as one flat list.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            captions << (*it)->text(0);
        EXPECT_EQ(captions, DescriptionOptionCaptions());
        // Asserted, not just expected, because the next line indexes the list.
        ASSERT_EQ(captions.size(), 22);
        EXPECT_EQ(captions[19], QStringLiteral("Force  Column Top + Base Line"));
        TDescSetupDlg *dlg = Desc(d);
        // An item with no check state data draws no check box, so an invalid value here means that
        // the headings cannot be ticked.
        for (auto heading : {TDescSetupDlg::toInterval, TDescSetupDlg::toAppearance, TDescSetupDlg::toLines})
            EXPECT_FALSE(dlg->Options[heading]->data(0, Qt::CheckStateRole).isValid()) << heading;
        // Ticked and then unticked, to show that the base line option follows the outline both
        // ways and not just in its opening state.
        dlg->SetTicked(TDescSetupDlg::toOutline, true);
        EXPECT_FALSE(dlg->Options[TDescSetupDlg::toForceBase]->isDisabled());
        dlg->SetTicked(TDescSetupDlg::toOutline, false);
        EXPECT_TRUE(dlg->Options[TDescSetupDlg::toForceBase]->isDisabled());
        test::SaveScreenshot(d, QStringLiteral("description-column-setup"));
        Close(d);
    }));
}

TEST_F(LithologyDialogs, DescriptionApplyNewLineStyleAndAlignment)
{
    // An alignment of 3 opens as centred and is written back as 1, so Apply normalises the stored
    // number even when nobody touches the buttons.
    desc->Alignment = 3;
    // Of the two styles only bold survives Apply; strike-out is dropped.
    desc->KeyFontStyle = fsBold | fsStrikeOut;
    desc->NewLine = true;
    EXPECT_TRUE(Run(*desc, [&](QWidget *d) {
        EXPECT_TRUE(C<QRadioButton>(d, "HCenterRb")->isChecked());
        // With the description unticked, Apply also stores NewLine as false, although it was true
        // on opening.
        Desc(d)->SetTicked(TDescSetupDlg::toDescription, false);
        Apply(d);
    }));
    EXPECT_EQ(desc->Alignment, 1);
    EXPECT_EQ(desc->KeyFontStyle, TFontStyles(fsBold));
    EXPECT_FALSE(desc->NewLine);
    EXPECT_FALSE(desc->PlotDescription);
}

TEST_F(LithologyDialogs, NothingToShowAsksAndNoGoesBackToTheTree)
{
    // Queued before the dialog opens, because Apply asks its question while Run is still going on.
    messages->WindowAnswers << mrNo;
    EXPECT_FALSE(Run(*desc, [&](QWidget *d) {
        TDescSetupDlg *dlg = Desc(d);
        for (auto option : {TDescSetupDlg::toDescription, TDescSetupDlg::toKeyword, TDescSetupDlg::toTop,
                            TDescSetupDlg::toBase})
            dlg->SetTicked(option, false);
        Apply(d);
        // Answering No leaves the dialog open with the top option current, ready for the user to
        // tick something.
        EXPECT_EQ(dlg->TextOpsTree->currentItem(), dlg->Options[TDescSetupDlg::toTop]);
        // focusWidget names the child that holds the focus within the dialog, so the check does
        // not depend on the window being active.
        EXPECT_EQ(d->focusWidget(), dlg->TextOpsTree);
        Close(d);
    }));
    ASSERT_FALSE(messages->Windows.isEmpty());
    // The status window keeps the two lines with its own line break.
    QString shown = messages->Windows.last().MemoText.trimmed();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(shown, QStringLiteral("Neither the keyword or the description will be displayed.\nDo you want to continue?"));
    // The unticked description was not written, since No stops the Apply.
    EXPECT_TRUE(desc->PlotDescription);
}

} // namespace
} // namespace wm
