/*
 * Drives the keyword selector window over a keyword file of eight entries and compares what the
 * user would see with what the form holds. Display fills the list from the file named in the
 * settings, mouse clicks choose a row, and the select button or a double click hands the name to
 * OnSelect, which the fixture collects in a string list. Messages and error windows go to a
 * scripted service, so the tests read them back instead of waiting for a user. A fake editor
 * runner covers the edit button, and the last test works without the fixture to check who owns the
 * shared selector.
 */
#include "resources/ui/key_select_form.h"

#include "foundation/dna.h"
#include "foundation/ui/page_form.h"
#include "foundation/zaruro.h"
#include "platform/shell_service.h"
#include "resources/pattern_list.h"
#include "resources/ui/keyword_editor_entry.h"

#include "image_probes.h"
#include "scoped_runner.h"
#include "test_page_shell.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace wm {
namespace {

// The fixture keyword file and the shipped pattern library as the settings' files;
// a fresh selector each test.
class KeySelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<test::ScopedSettings>([](TDNA &dna) {
            dna.SetWrKeyWords(test::FixturePath(QStringLiteral("keywords/selector.wrkey")));
            dna.SetWrPatterns(test::ResourcePath(QStringLiteral("Welmora8.DnPat")));
        });
        // A fatal failure here leaves SetUp early and gtest skips the test body, but TearDown
        // still runs. The form pointer is then still null, which reset accepts.
        ASSERT_TRUE(dir.isValid());
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
        form = std::make_unique<TfrmKeySelect>();
        form->OnSelect = [this](const QString &name) { selected << name; };
    }
    void TearDown() override
    {
        // The callback captures the fixture, so the form goes before the fixture's own members do.
        // The pattern list and the status window are freed after it, so the form never outlives
        // them.
        form.reset();
        FreeSystemPatternList();
        FreeStatusWindow();
    }
    // Sends a mouse event instead of calling the form's code, so the button must also be enabled
    // and connected for a test to pass.
    void clickSelect() { QTest::mouseClick(form->btnSelect, Qt::LeftButton); }
    // The row's rectangle in the list's viewport.
    QRect rowRect(int row) const { return form->lbKeywords->visualItemRect(form->lbKeywords->item(row)); }

    // Members are destroyed in reverse order, so the folder, declared first, is removed after the
    // form, the messages and the settings have gone.
    QTemporaryDir dir;
    std::unique_ptr<test::ScopedSettings> settings;
    test::ScopedScriptedMessages messages;
    std::unique_ptr<TfrmKeySelect> form;
    QStringList selected;
};

TEST_F(KeySelectorTest, AMissingKeywordFileIsReportedAndTheSelectorStaysHidden)
{
    (*settings)->SetWrKeyWords(QStringLiteral("/no/such/folder/keys.wrkey"));
    form->Display(QStringLiteral("Clay"));
    // The expected path is read back from the settings, so the comparison holds in whatever form
    // they store it.
    const QString path = (*settings)->StoredWrKeyWords();
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows.first().Kind, TMsgDlgType::mtError);
    EXPECT_EQ(messages->Windows.first().MemoText.trimmed(), QStringLiteral("Failed to load key word file: ") + path);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->lbKeywords->count(), 0);
}

TEST_F(KeySelectorTest, AFailedLoadLeavesTheTableAndTheListAsTheyWere)
{
    ASSERT_TRUE(form->LoadPkrKeys(test::FixturePath(QStringLiteral("keywords/selector.wrkey"))));
    EXPECT_FALSE(form->LoadPkrKeys(QStringLiteral("/no/such/keys.wrkey")));
    // The first bad path cannot be opened at all, while this file exists but has the wrong
    // content. Both failures must come before the loaded table is touched.
    EXPECT_FALSE(form->LoadPkrKeys(test::FixturePath(QStringLiteral("dunm.err")))) << "not a keyword file";
    EXPECT_EQ(form->Keys().Count(), 8);
    ASSERT_EQ(form->lbKeywords->count(), 8);
    EXPECT_EQ(form->lbKeywords->item(0)->text(), QStringLiteral("Basalt"));
}

TEST_F(KeySelectorTest, SelectHandsEachChosenKeywordOnAndTheSelectorStaysOpen)
{
    // An empty name leaves no row selected, and the first click on Select below depends on that.
    form->Display(QString());
    const QString path = test::FixturePath(QStringLiteral("keywords/selector.wrkey"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Keyword Selector - ") + path);
    ASSERT_TRUE(form->isVisible());
    ASSERT_EQ(form->lbKeywords->count(), 8);

    clickSelect();
    ASSERT_EQ(messages->Seen.size(), 1) << "nothing selected";
    EXPECT_EQ(messages->Seen.first().Text, QStringLiteral("No keyword has been selected."));
    EXPECT_EQ(messages->Seen.first().Buttons, TMsgDlgButtons(mbOK));
    EXPECT_TRUE(selected.isEmpty());

    // Item views take their mouse input on the viewport, and rowRect answers in the same
    // coordinates. Row 2 is Clay and row 5 is Sand.
    QTest::mouseClick(form->lbKeywords->viewport(), Qt::LeftButton, {}, rowRect(2).center());
    clickSelect();
    QTest::mouseClick(form->lbKeywords->viewport(), Qt::LeftButton, {}, rowRect(5).center());
    clickSelect();
    EXPECT_EQ(selected, QStringList({QStringLiteral("Clay"), QStringLiteral("Sand")}));
    EXPECT_TRUE(form->isVisible());

    // A double click selects as well.
    QTest::mouseClick(form->lbKeywords->viewport(), Qt::LeftButton, {}, rowRect(0).center());
    QTest::mouseDClick(form->lbKeywords->viewport(), Qt::LeftButton, {}, rowRect(0).center());
    // Two names were collected before, so 3 means that the plain click added nothing and the
    // double click added exactly one.
    EXPECT_EQ(selected.size(), 3);
    EXPECT_EQ(selected.last(), QStringLiteral("Basalt"));

    const TPatLegend legend = form->CurrentPattern();
    EXPECT_EQ(legend.Caption, QStringLiteral("Basalt"));
    EXPECT_EQ(legend.PatRec.Number, 36);
    EXPECT_TRUE(legend.Border);
    EXPECT_EQ(legend.Percent, 100);
}

TEST_F(KeySelectorTest, DisplaySelectsTheGivenKeywordOrNoneWhenTheTableLacksIt)
{
    // The lookup ignores case, and SelectedKeyword answers in the table's spelling, not in the
    // caller's.
    form->Display(QStringLiteral("gravel"));
    EXPECT_EQ(form->SelectedKeyword(), QStringLiteral("Gravel"));
    // Granite is not in the table. The selection left by the call before must be cleared, or
    // Select would hand on Gravel.
    form->Display(QStringLiteral("Granite"));
    EXPECT_EQ(form->SelectedKeyword(), QString());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(KeySelectorTest, FormSettings)
{
    EXPECT_TRUE(form->windowFlags() & Qt::Tool);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    form->Display(QStringLiteral("Clay"));
    EXPECT_GE(form->width(), 334);
    EXPECT_GE(form->height(), 260);
    EXPECT_GE(form->minimumWidth(), 334);
    EXPECT_EQ(form->minimumHeight(), 260);
    // A button narrower than its size hint would cut off its caption, and the hint depends on the
    // font in use.
    for (QPushButton *button : {form->btnKeyEdit, form->btnSelect, form->btnClose, form->btnHelp})
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    EXPECT_EQ(rowRect(1).height(), 24);
    EXPECT_EQ(form->lbKeywords->toolTip(), QStringLiteral("Double click or press Select"));
    EXPECT_EQ(form->btnKeyEdit->toolTip(), QStringLiteral("Open the keyword manager"));
    EXPECT_FALSE(form->btnKeyEdit->isEnabled()) << "no keyword editor stands behind the button";

    // The shell only records what it would open (WELMORA_NO_SHELL).
    TShellRecorder *shell = ShellRecorder();
    ASSERT_NE(shell, nullptr);
    // The recorder is shared, so old requests are dropped first and the count of 1 belongs to this
    // click alone.
    shell->Requests.clear();
    QTest::mouseClick(form->btnHelp, Qt::LeftButton);
    ASSERT_EQ(shell->Requests.size(), 1);
    EXPECT_TRUE(shell->Requests.first().Target.endsWith(QStringLiteral("data_editor_lith_selector.htm")));
    shell->Requests.clear();
    EXPECT_TRUE(form->isVisible());
    QTest::mouseClick(form->btnClose, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(KeySelectorTest, RowsCarryTheirSwatchAtTheRightEndAndAlternateInTheInfoColour)
{
    form->Display(QString());
    // Lets pending show and layout events run, so that the grab and the row rectangles describe
    // the same finished layout.
    QApplication::processEvents();
    const QImage grab = form->lbKeywords->viewport()->grab().toImage();
    const QRect first = rowRect(0);
    const QRect second = rowRect(1);
    const QRgb info = ToQColor(clInfoBk).rgb() & 0xFFFFFF;
    const QRgb base = form->lbKeywords->palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    // If both colours were equal, the checks for alternating rows would pass without proving
    // anything.
    ASSERT_NE(info, base);
    // Left of the swatch and clear of the name: the row's own background.
    const int x = first.right() - 2 * first.height() - 3;
    // With rows 24 high the swatch is 48 wide and begins at right - 47. The probe at right - 51 is
    // therefore 4 pixels to the left of it.
    EXPECT_TRUE(test::SameRgb(test::RgbAt(grab, x, first.center().y()), base));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(grab, x, second.center().y()), info));
    // The swatch: Basalt's fill (its background colour) fills a square pair at the
    // right end, inside the row.
    const QRect swatch(first.right() + 1 - 2 * first.height(), first.top(), 2 * first.height(), first.height());
    const QRgb basaltBackground = ToQColor(12495530).rgb() & 0xFFFFFF;
    // A quarter is enough because the pattern's lines cover part of the fill: for a swatch of 48
    // by 24 that is more than 288 of 1152 pixels.
    EXPECT_GT(test::CountColour(grab, basaltBackground, swatch), swatch.width() * swatch.height() / 4);
    EXPECT_EQ(test::CountColour(grab, basaltBackground, first.adjusted(0, 0, -swatch.width(), 0)), 0);

    // Selected only after the grab, so the highlight colour plays no part in the checks above.
    form->lbKeywords->setCurrentRow(3);
    test::SaveScreenshot(form.get(), QStringLiteral("keyword-selector"));
}

// An editor that answers as told and, when asked to, points the settings at
// another keyword file as a user's Open in the editor does.
class FakeKeywordEditor : public IKeywordEditorRunner {
public:
    bool HasDialog() const override { return true; }
    bool RunKeywordEditor(QWidget *owner, const QString &keyword, int index) override
    {
        openedOwner = owner;
        openedKeyword = keyword;
        openedIndex = index;
        // The switch does not depend on accept, so a cancelled run can still leave the settings on
        // another file.
        if (!switchTo.isEmpty())
            DNA->SetWrKeyWords(switchTo);
        return accept;
    }
    bool accept = false;
    QString switchTo;
    QWidget *openedOwner = nullptr;
    QString openedKeyword;
    // Neither a row number nor the usual -1 for no row, so an editor that was not called cannot
    // pass for one that was.
    int openedIndex = -2;
};

TEST_F(KeySelectorTest, TheKeywordEditorOpensOnTheSelectionAndTheListReloadsAfterwards)
{
    auto editor = std::make_shared<FakeKeywordEditor>();
    test::ScopedRunner<IKeywordEditorRunner> installed(SetKeywordEditorRunner, editor);
    form->Display(QStringLiteral("Sand"));
    // The form was built in SetUp, before the runner was installed, so the button's state cannot
    // be fixed at construction.
    ASSERT_TRUE(form->btnKeyEdit->isEnabled());

    // Another file chosen in the editor: the list is that file's, the keyword
    // chosen again by name.
    editor->switchTo = test::FixturePath(QStringLiteral("compile/three_keys.wrkey"));
    // accept is still false here, so it is the changed path alone that makes the form load again.
    QTest::mouseClick(form->btnKeyEdit, Qt::LeftButton);
    EXPECT_EQ(editor->openedOwner, form.get());
    EXPECT_EQ(editor->openedKeyword, QStringLiteral("Sand"));
    EXPECT_EQ(editor->openedIndex, 5);
    EXPECT_EQ(form->lbKeywords->count(), 3);
    EXPECT_EQ(form->SelectedKeyword(), QStringLiteral("Sand"));
    // Sand was row 5 of eight and is row 2 of three. Keeping the old index would point past the
    // end of the new list.
    EXPECT_EQ(form->lbKeywords->currentRow(), 2);

    // Cancelled on the same file: the list stays.
    editor->switchTo.clear();
    // Emptying the table by hand makes a reload visible: it stays at 0 without one and returns to
    // 3 with one.
    form->Keys().Clear();
    QTest::mouseClick(form->btnKeyEdit, Qt::LeftButton);
    EXPECT_EQ(form->Keys().Count(), 0) << "not loaded again";
    editor->accept = true;
    QTest::mouseClick(form->btnKeyEdit, Qt::LeftButton);
    EXPECT_EQ(form->Keys().Count(), 3) << "OK loads the file again";
}

TEST(KeySelector, OneSelectorServesTheRunOwnedByTheMainWindow)
{
    auto *shell = new test::EmptyPageShell;
    IPageShell *before = SetWr8MainFrm(shell);
    TfrmKeySelect *selector = KeySelector();
    EXPECT_EQ(selector, KeySelector());
    EXPECT_EQ(selector->parentWidget(), shell);
    EXPECT_TRUE(selector->isWindow());
    // The earlier main window is put back before the delete, so the global does not keep a pointer
    // to a destroyed shell.
    SetWr8MainFrm(before);
    delete shell; // takes the selector with it
    // A new object could land at the old address, so the test looks at the parent and does not
    // compare pointers. With no parent to own it, this selector is deleted by hand.
    TfrmKeySelect *again = KeySelector();
    EXPECT_EQ(again->parentWidget(), nullptr);
    delete again;
}

} // namespace
} // namespace wm
