// "Choose Pattern" as callers create it, and as the keyword table asks it once the
// windowed program's registration call has been made.
#include "resources/key_list.h"
#include "resources/ui/choose_pattern_form.h"

#include "image_probes.h"
#include "pattern_dialogs_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace wm {
namespace {

// The number given to Merge is the marker the tests read back: it tells which of two clashing
// entries of one name survived.
class ChoosePattern : public test::TPatternDialogTest {
protected:
    // Adds name with pattern number to the list as a clash would (rpAsk).
    static void Merge(TKeyList &list, const QString &name, int number)
    {
        // The number has to be set before the hand-over: the pointer goes in by reference, so the
        // list may take the object and leave entry empty.
        auto entry = std::make_unique<TKeyPattern>(name);
        entry->Index = number;
        list.AddKeyWord(entry, TReplacePattern::rpAsk);
    }
    // There is no check for an absent name, so call it just for names merged earlier.
    static int NumberOf(const TKeyList &list, const QString &name) { return list.Items(list.IndexOfName(name))->Index; }

    // True when the picture holds more than its white background and border.
    static bool Drawn(QLabel *image)
    {
        const QImage picture = image->pixmap().toImage();
        // Two pixels are left out on each side so the frame isn't counted as ink; a picture 100
        // pixels wide is probed over the middle 96.
        return test::CountInk(picture, picture.rect().adjusted(2, 2, -2, -2)) > 0;
    }
};

TEST_F(ChoosePattern, CreatedBareItOffersBothValuesAndCancel)
{
    TfrmChoosePattern form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Choose Pattern"));
    EXPECT_EQ(form.pnlTitle->text(), QStringLiteral("Which pattern do you prefer?"));
    EXPECT_EQ(form.btnCurrent->text(), QStringLiteral("Use Current Database Value"));
    EXPECT_EQ(form.btnImported->text(), QStringLiteral("Replace With Imported Value"));
    EXPECT_EQ(form.btnCancel->toolTip(), QStringLiteral("Cancel the import"));
    EXPECT_EQ(form.cbForAll->text(), QStringLiteral("Do this for all cases where the keyword already exists."));
    EXPECT_FALSE(Drawn(form.imgCurrent)) << "white until a fill is shown";
    form.ShowPattern(MakePatternRec(1, 3.0, 0xFFFFFF, 0, 1), 1);
    EXPECT_TRUE(Drawn(form.imgCurrent));
    EXPECT_FALSE(Drawn(form.imgImported));
    form.SetKeywordName(QStringLiteral("Sand"));
    EXPECT_EQ(form.pnlKeyword->text(), QStringLiteral("Keyword: \"Sand\""));
    // The title is changed while "Sand" is still the name, and the next SetKeywordName must build
    // its caption from the stored title.
    form.SetKeywordTitle(QStringLiteral("Lithology"));
    form.SetKeywordName(QStringLiteral("Clay"));
    EXPECT_EQ(form.pnlKeyword->text(), QStringLiteral("Lithology: \"Clay\""));
    form.SetCaption(QStringLiteral("Which one?"));
    EXPECT_EQ(form.pnlTitle->text(), QStringLiteral("Which one?"));

    // Each button closes with its own result.
    struct Case {
        QPushButton *button;
        int result;
    } cases[] = {{form.btnCurrent, mrOk}, {form.btnImported, mrYes}, {form.btnCancel, mrCancel}};
    for (const Case &c : cases) {
        // The driver has to be in place before exec, which blocks until a button closes the form.
        test::DriveNextModal([&](QWidget *dialog) {
            ASSERT_EQ(dialog, &form);
            EXPECT_TRUE(form.pnlButton->isVisible());
            if (c.result == mrCancel)
                test::SaveScreenshot(&form, QStringLiteral("choose-pattern-bare"));
            QTest::mouseClick(c.button, Qt::LeftButton);
        });
        EXPECT_EQ(form.exec(), c.result);
    }
}

TEST_F(ChoosePattern, TheKeywordTableAsksItOnceRegisteredAndForAllSettlesLaterClashes)
{
    InstallPatternDialogs();
    TKeyList list;
    // Three different names cause no clash and open no dialog. Clay and Silt share number 2, so
    // equal numbers under different names don't count as a clash.
    Merge(list, QStringLiteral("Sand"), 1);
    Merge(list, QStringLiteral("Clay"), 2);
    Merge(list, QStringLiteral("Silt"), 2);

    int asked = 0;
    test::DriveNextModal(
        [&](QWidget *dialog) {
            ASSERT_NE(dialog, nullptr);
            ++asked;
            auto *form = qobject_cast<TfrmChoosePattern *>(dialog);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->pnlKeyword->text(), QStringLiteral("Keyword: \"Sand\""));
            EXPECT_EQ(form->btnCurrent->text(), QStringLiteral("Use Current Welmora value"));
            EXPECT_EQ(form->btnImported->text(), QStringLiteral("Use Imported value"));
            EXPECT_FALSE(form->pnlButton->isVisible()) << "no Cancel for the keyword table";
            EXPECT_FALSE(form->cbForAll->isChecked());
            EXPECT_TRUE(Drawn(form->imgCurrent));
            EXPECT_TRUE(Drawn(form->imgImported));
            test::SaveScreenshot(form, QStringLiteral("choose-pattern"));
            QTest::mouseClick(form->btnImported, Qt::LeftButton);
        });
    // "sand" meets the stored "Sand" because names are compared without regard to case. The call
    // returns after the click in the driver, so the checks below see the settled list.
    Merge(list, QStringLiteral("sand"), 4);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(NumberOf(list, QStringLiteral("Sand")), 4) << "the second button takes the imported fill";

    // Keep the current one, for all cases from now on.
    test::DriveNextModal([&](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        ++asked;
        auto *form = qobject_cast<TfrmChoosePattern *>(dialog);
        // The box must be ticked first, since the button after it closes the dialog.
        QTest::mouseClick(form->cbForAll, Qt::LeftButton);
        QTest::mouseClick(form->btnCurrent, Qt::LeftButton);
    });
    Merge(list, QStringLiteral("CLAY"), 5);
    EXPECT_EQ(NumberOf(list, QStringLiteral("Clay")), 2);
    EXPECT_EQ(asked, 2);
    // A later clash is not asked about.
    test::DriveNextModal([&](QWidget *dialog) { asked += dialog ? 1 : 0; }, QString(), 100);
    Merge(list, QStringLiteral("silt"), 5);
    // The wait of 300 outlasts the 100 given to the driver, whose callback writes to the local
    // asked and takes a null dialog as nothing shown.
    QTest::qWait(300);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(NumberOf(list, QStringLiteral("Silt")), 2);
    // Six merges leave three entries: a clash replaces or drops, and doesn't add a second entry.
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ChoosePattern, WithoutTheRegistrationTheCurrentEntryIsKeptUnasked)
{
    // InstallPatternDialogs isn't called here, and the result depends on that: with the dialog
    // registered, the second Merge would ask and wait for an answer.
    TKeyList list;
    Merge(list, QStringLiteral("Sand"), 1);
    int asked = 0;
    test::DriveNextModal([&](QWidget *dialog) { asked += dialog ? 1 : 0; }, QString(), 100);
    Merge(list, QStringLiteral("SAND"), 4);
    QTest::qWait(300);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(NumberOf(list, QStringLiteral("Sand")), 1);
}

} // namespace
} // namespace wm
