/*
 * Tests the log settings dialog: the checks that keep it open, the depth labels and scale
 * calculators, what OK and Cancel write, and how a different design file is loaded. Some tests
 * build the form directly and read its widgets; others call ShowLogSettings, for which a handler
 * must be registered beforehand because the call returns only once the dialog closes. Both ways
 * work on the fixture's design list and global settings, so a test can tell what the dialog
 * changed. Designs are told apart by their item counts.
 */
#include "viewer_fixture.h"

#include "data/date_filter.h"
#include "design/ld_base_list.h"
#include "foundation/dn_text.h"
#include "foundation/ui/dn_file_edit.h"
#include "logview/ui/log_setting_frm.h"
#include "logview/ui/option_panels.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace wm::test {
namespace {

// Holds two sample designs: the first is loaded and named in the settings, the second serves as
// the other design a user may pick.
class LogSettings : public TViewerFixture {
protected:
    void SetUp() override
    {
        TViewerFixture::SetUp();
        sample = ResourcePath(QStringLiteral("samples/sample-log.ldfx8"));
        second = ResourcePath(QStringLiteral("samples/sample-well.ldfx8"));
        settings->DesignFile = sample;
        // The settings name the same file that is loaded here, so a form starts out with matching
        // name and list. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(design.LoadFromXMLFile(sample));
    }
    // The defaults describe a valid log: depths 0 to 45 with data over the same range. The form is
    // given the fixture's own design and filter, which outlive it.
    std::unique_ptr<TLogSettingFrm> Form(double kb = 0, double td = 45, double minDepth = 0, double maxDepth = 45)
    {
        return std::make_unique<TLogSettingFrm>(kb, td, minDepth, maxDepth, design, &dateFilter);
    }
    QString sample;
    QString second;
    TldBaseList design;
    TTimeDateFilter dateFilter{nullptr};
};

TEST_F(LogSettings, TheProcessChecksKeepTheDialogOpen)
{
    struct Case {
        const char *what;
        QString designFile;
        double start;
        double end;
        double scale;
        QString error;
    };
    // Each row breaks one rule and keeps the other values valid, so the expected message can have
    // one cause only.
    const Case cases[] = {
        {"missing design", QStringLiteral("/no/such/design.ldfx8"), 0, 45, 4, QStringLiteral("Missing Log Design file.")},
        {"end equal to start", QString(), 10, 10, 4,
         QStringLiteral("The End Depth must be greater than the Start Depth.")},
        {"scale of 0", QString(), 0, 45, 0, QStringLiteral("The Scale must be greater than 0.")},
    };
    for (const Case &c : cases) {
        // A new form for each row, so no value or result carries over from the row before.
        auto form = Form();
        // An empty name leaves the design the form took from the settings.
        if (!c.designFile.isEmpty())
            form->LdfxEd->SetFilename(c.designFile);
        form->StartDepthEd->setValue(c.start);
        form->EndDepthEd->setValue(c.end);
        form->ScaleEd->setValue(c.scale);
        // Cleared after the fields are filled, so just the messages of accept() are counted.
        messages->Windows.clear();
        form->accept();
        EXPECT_NE(form->result(), QDialog::Accepted) << c.what;
        EXPECT_TRUE(Shown(c.error)) << c.what;
        // Holds for the second row alone, with 10 and 10: the cursor is put in the box the user
        // has to correct.
        if (c.end == c.start) {
            EXPECT_EQ(form->focusWidget(), form->EndDepthEd) << c.what;
        }
    }
    // The counterpart of the rows above: a form left as it opened passes the checks and closes.
    auto form = Form();
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(LogSettings, TheDepthLabelsShowNineDecimalsOnlyWithDataDepths)
{
    auto form = Form(0, 45, 1.5, 44.25);
    EXPECT_EQ(form->MinDepthLbl->text(), QStringLiteral("Minimum Depth: ") + FloatToStrDec(1.5, 9));
    EXPECT_EQ(form->MaxDepthLbl->text(), QStringLiteral("Maximum Depth: ") + FloatToStrDec(44.25, 9));
    // The button copies the lowest data depth into the start box.
    QTest::mouseClick(form->MinDepthBtn, Qt::LeftButton);
    EXPECT_EQ(form->StartDepthEd->value(), 1.5);

    // Equal lowest and highest depths mean there is no data range to offer, so labels and buttons
    // are hidden.
    auto none = Form(0, 45, 3, 3);
    // isHidden tells whether a widget was hidden itself. The form is not shown here, so isVisible
    // would be false for these widgets in either case.
    for (QWidget *w : std::initializer_list<QWidget *>{none->MinDepthLbl, none->MaxDepthLbl, none->MinDepthBtn,
                                                       none->MaxDepthBtn})
        EXPECT_TRUE(w->isHidden());
}

TEST_F(LogSettings, InBatchModeTheDepthsAreNeitherReadNorWritten)
{
    // The settings hold 7 and 8 and the variables below 1 and 2, all different from the 30 typed
    // later, so a write to any of them would show.
    settings->StartDepth = 7;
    settings->EndDepth = 8;
    double kb = 1;
    double td = 2;
    DriveNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TLogSettingFrm *>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->DepthPnl->isHidden());
        EXPECT_FALSE(form->CalcScaleGb->isEnabled());
        // Typed into the hidden panel; in batch mode the value must be dropped although the dialog
        // is accepted.
        form->StartDepthEd->setValue(30);
        form->accept();
    });
    EXPECT_TRUE(ShowLogSettings(kb, td, 0, 45, design, &dateFilter, true));
    EXPECT_EQ(kb, 1);
    EXPECT_EQ(td, 2);
    EXPECT_EQ(settings->StartDepth, 7);
    EXPECT_EQ(settings->EndDepth, 8);
}

TEST_F(LogSettings, TheCalculatorsRefuseAPageWithoutRoomOrNoDepth)
{
    struct Case {
        const char *what;
        double margin;
        double bottom;
        double unitsPerPage;
        bool warned;
    };
    // Letter pages: 11 inches high, no header or footer chosen below.
    const Case cases[] = {
        {"margins that fill the page", 0, 11, 20, true},
        {"no units per page", 0, 0, 0, true},
        {"room and depth", 0, 1, 20, false},
    };
    for (const Case &c : cases) {
        auto form = Form();
        // Index 0 chooses no header and no footer, so the margins alone reduce the room on the
        // page.
        form->PageStyle->SectionsPnl->Header(TPageSectionsPanel::First)->setCurrentIndex(0);
        form->PageStyle->SectionsPnl->Footer(TPageSectionsPanel::First)->setCurrentIndex(0);
        form->MarginEd->setValue(c.margin);
        form->PageBottomMarginEd->setValue(c.bottom);
        form->UnitsPerPageEd->setValue(c.unitsPerPage);
        // A marker value: it must still be there after a refusal, and be replaced when the
        // calculation succeeds.
        form->ScaleEd->setValue(3.25);
        messages->Windows.clear();
        // The scale is the units per page divided by the room left. In the last row that is 11 - 0
        // - 1 = 10 inches, and 20 / 10 = 2.0. In the first row 11 - 0 - 11 leaves no room, so it
        // warns.
        form->CalcUperPageBtnClick(true);
        const bool warned = !messages->Windows.isEmpty()
                            && messages->Windows.last().MemoText.contains(
                                QStringLiteral("The page isn't large enough for the current Design."));
        EXPECT_EQ(warned, c.warned) << c.what;
        if (c.warned)
            EXPECT_EQ(form->ScaleEd->value(), 3.25) << c.what;
        else
            EXPECT_NEAR(form->ScaleEd->value(), 2.0, 1e-6) << c.what;
    }
    double scale = 0;
    // The same rule without the form: 11 - 5 - 6 leaves 0 inches, which is refused before anything
    // is divided by it.
    EXPECT_FALSE(FitScale(TScaleFit{11, 5, 6, 0, 10}, scale));
    // There is room for the full 11 inches, but 0 units would give a scale of 0, which the dialog
    // does not accept either.
    EXPECT_FALSE(FitScale(TScaleFit{11, 0, 0, 0, 0}, scale));
    // 11 - 0.5 - 0.5 leaves 10 inches, and 20 units over them give 2.0.
    EXPECT_TRUE(FitScale(TScaleFit{11, 0.5, 0.5, 0, 20}, scale));
    EXPECT_NEAR(scale, 2.0, 1e-6);
}

TEST_F(LogSettings, OkWritesEverySettingAndCancelNone)
{
    const auto drive = [](bool ok) {
        // ok is captured by value because the handler runs later, inside ShowLogSettings, when the
        // call to drive has already returned.
        DriveNextModal([ok](QWidget *modal) {
            auto *f = qobject_cast<TLogSettingFrm *>(modal);
            ASSERT_NE(f, nullptr);
            f->StartDepthEd->setValue(5);
            f->EndDepthEd->setValue(40);
            f->ScaleEd->setValue(6.5);
            f->UnitsCmb->setCurrentIndex(1);
            f->PageStyle->PageCmb->setCurrentIndex(1);
            f->PageStyle->TitleCb->setChecked(true);
            f->PageStyle->SectionsPnl->Header(TPageSectionsPanel::First)->setCurrentIndex(2);
            f->PageStyle->SectionsPnl->Footer(TPageSectionsPanel::Last)->setCurrentIndex(2);
            f->MarginEd->setValue(0.5);
            f->PageBottomMarginEd->setValue(0.75);
            f->EmbedCb->setChecked(false);
            f->StartPageEd->setValue(3);
            f->SeparateCb->setChecked(true);
            f->PatternFactorEd->setValue(1.5);
            f->CollarCb->setChecked(true);
            f->UnitsPerPageEd->setValue(12);
            f->HideSwapCb->setChecked(true);
            f->IgnoreRb->setChecked(true);
            f->HideEqualCb->setChecked(true);
            if (ok)
                f->accept();
            else
                f->reject();
        });
    };
    // Both start as true because the handler turns them off; had they been false already, the
    // checks after OK would prove nothing.
    settings->EmbedSysFiles = true;
    settings->AlwaysSwap = true;
    const double scale = settings->ScaleY;
    double kb = 0;
    double td = 45;
    // Cancel goes first, while the settings still have their starting values; the same edits are
    // then repeated with OK.
    drive(false);
    EXPECT_FALSE(ShowLogSettings(kb, td, 0, 45, design, &dateFilter, false));
    EXPECT_EQ(settings->ScaleY, scale);
    EXPECT_TRUE(settings->Inches);
    EXPECT_TRUE(settings->EmbedSysFiles);
    EXPECT_EQ(td, 45);

    // A handler answers one dialog, so it is registered again for the second.
    drive(true);
    ASSERT_TRUE(ShowLogSettings(kb, td, 0, 45, design, &dateFilter, false));
    // On OK the start and end depths come back through the two reference arguments as well as in
    // the settings.
    EXPECT_EQ(kb, 5);
    EXPECT_EQ(td, 40);
    EXPECT_EQ(settings->StartDepth, 5);
    EXPECT_EQ(settings->EndDepth, 40);
    EXPECT_EQ(settings->ScaleY, 6.5);
    // The second entry of the units box is centimetres, so Inches turns false.
    EXPECT_FALSE(settings->Inches);
    EXPECT_EQ(settings->PageStyle, psContinuous);
    EXPECT_TRUE(settings->PlotReport);
    // The header chosen for the first page is stored as Page1Header, and the footer chosen for the
    // last page as PageNFooter.
    EXPECT_EQ(settings->Page1Header, hHeader2);
    EXPECT_EQ(settings->PageNFooter, fFooter2);
    EXPECT_EQ(settings->HeaderMargin, 0.5);
    EXPECT_EQ(settings->BaseMargin, 0.75);
    EXPECT_FALSE(settings->EmbedSysFiles);
    EXPECT_EQ(settings->StartingPage, 3);
    EXPECT_TRUE(settings->SeparateLogView);
    EXPECT_EQ(settings->PatternFactor, 1.5);
    EXPECT_TRUE(settings->UseCollar);
    EXPECT_EQ(settings->UnitsPerPage, 12);
    EXPECT_TRUE(settings->HideSwapErrors);
    // Choosing to ignore swapped depths clears AlwaysSwap, which was set to true above.
    EXPECT_FALSE(settings->AlwaysSwap);
    EXPECT_TRUE(settings->HideZeroInterval);
    // The design box was not touched, so OK must write back the same file name.
    EXPECT_EQ(settings->DesignFile, sample);
}

TEST_F(LogSettings, AnotherDesignNeverChangesTheListHandedIn)
{
    const int items = design.Count();
    // Loaded separately, to know how many items the form should report for the second file.
    TldBaseList other;
    ASSERT_TRUE(other.LoadFromXMLFile(second));

    // Cancel must come first: its branch expects the settings to name the sample still, and the OK
    // round changes that name for good.
    for (bool ok : {false, true}) {
        DriveNextModal([&](QWidget *modal) {
            auto *f = qobject_cast<TLogSettingFrm *>(modal);
            ASSERT_NE(f, nullptr);
            f->LdfxEd->SetFilename(second);
            f->LdfxEd->SetFilename(second); // chosen twice: still one list of its own
            EXPECT_EQ(f->Design().Count(), other.Count());
            if (ok)
                f->accept();
            else
                f->reject();
        });
        double kb = 0;
        double td = 45;
        // On OK the newly read list is handed over here and the caller owns it. After Cancel it
        // stays null, and the form's list is gone with the form.
        std::unique_ptr<TldBaseList> loaded;
        EXPECT_EQ(ShowLogSettings(kb, td, 0, 45, design, &dateFilter, false, &loaded), ok);
        EXPECT_EQ(design.Count(), items) << "the list handed in is untouched";
        if (ok) {
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->Count(), other.Count());
            EXPECT_EQ(settings->DesignFile, second);
        } else {
            EXPECT_EQ(loaded, nullptr);
            EXPECT_EQ(settings->DesignFile, sample);
        }
    }
}

// A design typed key by key is read once the user names it, not while typed:
// the text before its extension, completed by the box, names the same file.
TEST_F(LogSettings, ADesignTypedKeyByKeyIsReadOnceNamed)
{
    TldBaseList other;
    ASSERT_TRUE(other.LoadFromXMLFile(second));
    // The counts are the test's only way to tell which design is loaded, so the test would be
    // worthless if they were equal.
    ASSERT_NE(other.Count(), design.Count());
    QTemporaryDir folder;
    const QString typed = folder.filePath(QStringLiteral("typed.LDFX8"));
    // The bytes of the second design under a new name, so that reading the typed path gives that
    // design's count.
    WriteBytes(typed, ReadBytes(second));
    auto form = Form();
    form->LdfxEd->Edit->clear();
    // Drops the 6 characters of ".LDFX8", so what is typed ends in "typed". With the extension
    // completed that would already name an existing file, and must still not be read.
    QTest::keyClicks(form->LdfxEd->Edit, typed.chopped(6));
    EXPECT_EQ(form->Design().Count(), design.Count()) << "nothing is read while the name is typed";
    QTest::keyClicks(form->LdfxEd->Edit, QStringLiteral(".LDFX8"));
    EXPECT_EQ(form->Design().Count(), design.Count());
    // Process (or leaving the box) names it.
    form->LdfxEd->Confirm();
    EXPECT_EQ(form->Design().Count(), other.Count()) << "read once the user names it";
    // Were it read again, it would now be the other design.
    WriteBytes(typed, ReadBytes(sample));
    // The file now holds the first design. A count that stays at the second's shows that
    // confirming an unchanged name does not read it again.
    form->LdfxEd->Confirm();
    EXPECT_EQ(form->Design().Count(), other.Count()) << "the same design is not read again";
    EXPECT_TRUE(form->DesignFailure().isEmpty());
    // Takes the list out of the form, so the caller owns it from here on.
    std::unique_ptr<TldBaseList> loaded = form->TakeLoadedDesign();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Count(), other.Count());
}

TEST_F(LogSettings, Screenshot)
{
    DriveNextModal([](QWidget *modal) {
        auto *f = qobject_cast<TLogSettingFrm *>(modal);
        ASSERT_NE(f, nullptr);
        f->MoreCb->setChecked(true);
        // The text of the box changes with its state: once the further options are open it offers
        // to close them.
        EXPECT_EQ(f->MoreCb->text(), QStringLiteral("Less"));
        // Lets the layout settle after the form has grown; the positions measured below would
        // otherwise be the old ones.
        QCoreApplication::processEvents();
        // The middle pages' choices stand in the same columns as the first
        // and last pages', with nothing framing them.
        const auto left = [f](QWidget *w) { return w->mapTo(f, QPoint(0, 0)).x(); };
        const TPageSectionsPanel &sections = *f->PageStyle->SectionsPnl;
        EXPECT_EQ(left(sections.Header(TPageSectionsPanel::Middle)), left(sections.Header(TPageSectionsPanel::First)));
        EXPECT_EQ(left(sections.Footer(TPageSectionsPanel::Middle)), left(sections.Footer(TPageSectionsPanel::Last)));
        EXPECT_EQ(sections.Header(TPageSectionsPanel::Middle)->width(), sections.Header(TPageSectionsPanel::First)->width());
        // A label narrower than its size hint would cut its text.
        for (QLabel *label : {f->MinDepthLbl, f->MaxDepthLbl})
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }, QStringLiteral("log-settings"));
    double kb = 0;
    double td = 45;
    // The depths have nine decimals, the number the labels show, so the labels are tested with
    // long texts. The result is not checked, as the test is about the layout and the picture.
    ShowLogSettings(kb, td, 0.123456789, 44.987654321, design, &dateFilter, false);
}

} // namespace
} // namespace wm::test
