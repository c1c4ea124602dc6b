/*
 * Tests the keyword editor through its click handlers and controls: adding, copying, renaming,
 * deleting, searching, changing patterns, and opening, saving, importing and exporting files. The
 * tests start from the fixture's keyword file, which holds Clay, Sand, Sandstone and Shale at
 * positions 0 to 3. Answers to questions, input boxes and file dialogs are queued before the
 * action that asks for them, and what was asked is read afterwards from the recorded messages.
 * Three things are checked again and again: the list in name order, the Modified flag and the path
 * of the current keyword file in the settings.
 */
#include "resources/ui/key_edit_dlg.h"

#include "platform/shell_service.h"
#include "resources/ui/keyword_editor_entry.h"
#include "resources/ui/pat_picker_form.h"

#include "image_probes.h"
#include "keyword_editor_fixture.h"
#include "scoped_runner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace wm {
namespace {

using KeywordEditor = test::KeywordEditorFixture;

// The pattern picker answering with one fill.
class FakePicker : public IPatternPickerRunner {
public:
    // Acts like a user who picks the prepared fill and confirms, whatever fill was passed in.
    bool RunPatternPicker(Pattern_Rec &fill, bool) override
    {
        fill = answer;
        return true;
    }
    Pattern_Rec answer;
};

TEST_F(KeywordEditor, OpensOnTheSystemFileWithTheFirstKeywordShown)
{
    TKeyEditDlg &dlg = Open();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Keyword/Attribute Editor - ") + keyFile);
    EXPECT_EQ(dlg.CurrentIndex(), 0);
    EXPECT_EQ(dlg.lblPat->text(), QStringLiteral("Index: 3, Density: 2.0"));
    EXPECT_FALSE(dlg.Modified);
    EXPECT_EQ(dlg.lbKeywords->model()->rowCount(), 4);
    // findChild searches by object name, so the widgets must keep these names as well as their
    // members.
    for (const char *name : {"lbKeywords", "edtSearch", "imgPattern", "lblPat", "edtFill", "BorderCb", "btnAdd",
                             "btnCopy", "btnEdit", "btnDelete", "btnPattern", "btnFile", "btnHelp", "btnOk",
                             "btnCancel"})
        EXPECT_NE(dlg.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
}

TEST_F(KeywordEditor, AMissingSystemFileIsReportedAndTheEditorDoesNotOpen)
{
    (*settings)->SetWrKeyWords(dir.filePath(QStringLiteral("none.wrkey")));
    // Created directly, because loading is expected to fail here.
    TKeyEditDlg dlg;
    EXPECT_FALSE(dlg.LoadSystemKeys());
    // The settings fall back on the default file, which is not there either.
    ASSERT_FALSE(Shown().isEmpty());
    EXPECT_TRUE(Shown().last().startsWith(QStringLiteral("Unable to load keyword file: ")))
        << Shown().last().toStdString();
}

TEST_F(KeywordEditor, AddRefusesTakenAndEmptyNamesAndAddsInNameOrder)
{
    TKeyEditDlg &dlg = Open();
    // The name is compared without regard to case, so "sand" clashes with Sand. Blanks at both
    // ends are dropped: three spaces count as no name, and " Gravel " is stored as Gravel.
    struct Case {
        QString typed;
        QString warning; // empty: added
    } cases[] = {
        {"sand", "\"sand\" already exists."},
        {"   ", "A keyword needs a name."},
        {"", "A keyword needs a name."},
        {" Gravel ", ""},
    };
    for (const Case &c : cases) {
        // Cleared in each round, so that the warning counted below belongs to this case.
        messages->Seen.clear();
        AnswerInput(c.typed);
        dlg.btnAddClick();
        ASSERT_FALSE(messages->InputBoxes.isEmpty());
        EXPECT_EQ(messages->InputBoxes.last().Caption, QStringLiteral("New Keyword"));
        EXPECT_EQ(messages->InputBoxes.last().Prompt, QStringLiteral("Enter a new keyword"));
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(messages->Seen.isEmpty());
        } else {
            ASSERT_EQ(messages->Seen.size(), 1) << c.typed.toStdString();
            EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtWarning);
            EXPECT_EQ(messages->Seen[0].Text, c.warning);
        }
    }
    EXPECT_EQ(Names(), (QStringList{"Clay", "Gravel", "Sand", "Sandstone", "Shale"}));
    // The new entry becomes the current one at its place in name order, not at the end.
    EXPECT_EQ(dlg.CurrentKey()->Name, QStringLiteral("Gravel"));
    EXPECT_TRUE(dlg.Modified);
}

TEST_F(KeywordEditor, CopyTakesEveryAttributeAndNeedsASelection)
{
    TKeyEditDlg &dlg = Open();
    // The input box must offer this name as its default text, and the copy must take over index
    // and background from it.
    dlg.SelectIndex(3); // Shale
    AnswerInput(QStringLiteral("Mudstone"));
    dlg.btnCopyClick();
    EXPECT_EQ(messages->InputBoxes.last().Default, QStringLiteral("Shale"));
    const TKeyPattern *copy = dlg.Keys().Items(dlg.Keys().IndexOfName(QStringLiteral("Mudstone")));
    EXPECT_EQ(copy->Index, 8);
    EXPECT_EQ(copy->Background, 8421504);
    // Compares addresses: the selection must be the list's own new entry, not another one with
    // equal values.
    EXPECT_EQ(dlg.CurrentKey(), copy);

    // An empty list leaves nothing to copy or delete.
    const QString empty = WriteKeyFile(QStringLiteral("empty.wrkey"), {});
    (*settings)->SetWrKeyWords(empty);
    // A keyword file without entries still loads successfully; it just leaves no selection.
    ASSERT_TRUE(dlg.LoadSystemKeys());
    EXPECT_EQ(dlg.CurrentKey(), nullptr);
    EXPECT_FALSE(dlg.btnCopy->isEnabled());
    EXPECT_FALSE(dlg.btnDelete->isEnabled());
    EXPECT_EQ(dlg.lblPat->text(), QStringLiteral("Index: nil, Density: nil"));
    // The handlers are called directly, past the disabled buttons. An unchanged count shows that
    // copying returned before asking for a name.
    const int asked = int(messages->InputBoxes.size());
    dlg.btnCopyClick();
    dlg.btnDeleteClick();
    EXPECT_EQ(messages->InputBoxes.size(), asked);
    EXPECT_EQ(dlg.Keys().Count(), 0);
}

TEST_F(KeywordEditor, RenameAcceptsAChangeOfCaseAndRefusesAnotherEntrysName)
{
    TKeyEditDlg &dlg = Open();
    dlg.SelectIndex(1); // Sand
    // Ignoring case, this equals the entry's own name, which is no clash. "clay" below belongs to
    // another entry and is refused, leaving the earlier rename in place.
    AnswerInput(QStringLiteral("SAND"));
    dlg.btnEditClick();
    EXPECT_EQ(messages->InputBoxes.last().Caption, QStringLiteral("Edit Keyword"));
    EXPECT_EQ(dlg.Keys().Items(1)->Name, QStringLiteral("SAND"));
    EXPECT_TRUE(dlg.Modified);

    AnswerInput(QStringLiteral("clay"));
    dlg.btnEditClick();
    EXPECT_EQ(Shown().last(), QStringLiteral("\"clay\" already exists."));
    EXPECT_EQ(dlg.Keys().Items(1)->Name, QStringLiteral("SAND"));
}

TEST_F(KeywordEditor, DeleteAsksAndTheLastKeywordsDeletionSelectsTheFirst)
{
    TKeyEditDlg &dlg = Open();
    dlg.SelectIndex(3);
    // The answer is queued before the click because the handler asks and waits for it.
    Answer(mrCancel);
    dlg.btnDeleteClick();
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Title, QStringLiteral("Confirm Deletion"));
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("Delete the keyword \"Shale\"?"));
    EXPECT_EQ(dlg.Keys().Count(), 4);

    Answer(mrOk);
    dlg.btnDeleteClick();
    EXPECT_EQ(Names(), (QStringList{"Clay", "Sand", "Sandstone"}));
    // Position 3 no longer exists among three keywords, so the selection goes to the first and not
    // to the new last one.
    EXPECT_EQ(dlg.CurrentIndex(), 0);

    dlg.SelectIndex(1);
    Answer(mrOk);
    // The key must take the same path as the button, including the question. Position 1 still
    // exists after Sand is gone, and Sandstone has moved into it.
    QTest::keyClick(dlg.lbKeywords, Qt::Key_Delete);
    EXPECT_EQ(Names(), (QStringList{"Clay", "Sandstone"}));
    EXPECT_EQ(dlg.CurrentIndex(), 1) << "the same position again";
}

TEST_F(KeywordEditor, TypingAKeywordsFullNameSelectsIt)
{
    TKeyEditDlg &dlg = Open();
    const struct {
        const char *typed;
        const char *selected;
    } cases[] = {{"Sand", "Sand"}, {"Sands", "Sandstone"}, {"sh", "Shale"}, {"b", "Clay"}};
    // The result is the first name that does not sort before the typed text, ignoring case.
    // "Sands" comes after Sand, so Sandstone is next; "b" comes before every name, so the
    // selection moves from Shale back to Clay.
    for (const auto &c : cases) {
        dlg.edtSearch->clear();
        QTest::keyClicks(dlg.edtSearch, QString::fromLatin1(c.typed));
        ASSERT_NE(dlg.CurrentKey(), nullptr);
        EXPECT_EQ(dlg.CurrentKey()->Name, QString::fromLatin1(c.selected)) << c.typed;
    }
    // Past every name the selection stays where it was.
    dlg.edtSearch->setText(QStringLiteral("Sh"));
    // The loop ended on Clay, so setting "Sh" has already moved the selection to Shale. "Shz"
    // sorts after every name and finds nothing.
    QTest::keyClicks(dlg.edtSearch, QStringLiteral("z"));
    EXPECT_EQ(dlg.CurrentKey()->Name, QStringLiteral("Shale"));
}

TEST_F(KeywordEditor, APickedDensityAboveTheFilesRangeIsStoredAndShownAsTen)
{
    TKeyEditDlg &dlg = Open();
    auto picker = std::make_shared<FakePicker>();
    // A density of 25.0 is above the limit of 10.0.
    picker->answer = MakePatternRec(12, 25.0, 0xFFFFFF, 0xFF, 1);
    // The fake picker is installed before the pattern button is pressed and stays in place until
    // the end of the test.
    test::ScopedRunner<IPatternPickerRunner> installed(SetPatternPickerRunner, picker);
    dlg.SelectIndex(1);
    dlg.btnPatternClick();
    EXPECT_EQ(dlg.CurrentKey()->Index, 12);
    // The limit applies to the stored keyword, not just to the label.
    EXPECT_DOUBLE_EQ(dlg.CurrentKey()->Density, 10.0);
    EXPECT_EQ(dlg.lblPat->text(), QStringLiteral("Index: 12, Density: 10.0"));
    EXPECT_TRUE(dlg.Modified);
}

TEST_F(KeywordEditor, FillWidthAndBorderChangeTheSelectedKeyword)
{
    TKeyEditDlg &dlg = Open();
    dlg.SelectIndex(2); // Sandstone, no border
    EXPECT_FALSE(dlg.BorderCb->isChecked());
    // Selecting a keyword fills the fill and border controls. That must not count as an edit, or
    // merely browsing the list would lead to a save question on closing.
    EXPECT_FALSE(dlg.Modified) << "showing a keyword changes nothing";
    dlg.edtFill->setValue(40);
    // A real click, so the change goes through the box's own signal as it does for a user.
    QTest::mouseClick(dlg.BorderCb, Qt::LeftButton);
    EXPECT_EQ(dlg.Keys().Items(2)->PercentWidth, 40);
    EXPECT_TRUE(dlg.Keys().Items(2)->Border);
    EXPECT_TRUE(dlg.Modified);
}

TEST_F(KeywordEditor, ClosingWithChangesAsksAndCancelKeepsTheEditorOpen)
{
    TKeyEditDlg &dlg = Open();
    AnswerInput(QStringLiteral("Gravel"));
    // The added keyword sets the modified state, without which closing would not ask.
    dlg.btnAddClick();
    // Shown first, since the checks below use visibility to tell whether the editor was closed.
    dlg.show();
    Answer(mrCancel);
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Shown().last(), QStringLiteral("Save modifications to the current Keyword file?"));
    EXPECT_EQ(messages->Seen.last().Buttons, mbYesNoCancel);

    Answer(mrYes);
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
    // Read back from the disk into a separate list, which proves that Yes saved before closing.
    TKeyList saved;
    ASSERT_TRUE(saved.LoadKeysFromFile(keyFile));
    EXPECT_GE(saved.IndexOfName(QStringLiteral("Gravel")), 0);
}

TEST_F(KeywordEditor, SavingUnderAnotherExtensionOffersTheStandardOne)
{
    // Yes changes x.txt to x.wrkey, No keeps the typed name. Just one of the two files may exist
    // afterwards.
    const struct {
        int answer;
        const char *written;
        const char *absent;
    } cases[] = {{mrYes, "x.wrkey", "x.txt"}, {mrNo, "x.txt", "x.wrkey"}};
    for (const auto &c : cases) {
        TKeyEditDlg &dlg = Open();
        // Both files are removed, because one left by the round before would spoil the check for
        // the absent name.
        QFile::remove(dir.filePath(QStringLiteral("x.wrkey")));
        QFile::remove(dir.filePath(QStringLiteral("x.txt")));
        // Two answers are needed: the file dialog takes this one, and the question about the
        // extension takes the next.
        AnswerFile(dir.filePath(QStringLiteral("x.txt")));
        Answer(c.answer);
        dlg.miSaveAsClick();
        EXPECT_EQ(messages->Seen.last().Text,
                  QStringLiteral("Would you like to change the file extension to the standard for Welmora (*.wrkey)?"));
        EXPECT_EQ(messages->FileDialogs.last().Title, QStringLiteral("Save Keyword File As"));
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(c.written)))) << c.written;
        EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(c.absent)))) << c.absent;
        // The file just saved becomes the current keyword file, under whichever name was chosen.
        // The line after this one sets the path back for the next round.
        EXPECT_EQ(DNA->GetWrKeyWords(), dir.filePath(QLatin1String(c.written)));
        (*settings)->SetWrKeyWords(keyFile);
    }
}

TEST_F(KeywordEditor, ViewAsTextWritesTheListingAndOpensIt)
{
    TKeyEditDlg &dlg = Open();
    TShellRecorder *shell = ShellRecorder();
    ASSERT_NE(shell, nullptr);
    // Requests from before must not count, since exactly one is expected below.
    shell->Requests.clear();
    const QString listing = dir.filePath(QStringLiteral("Keyword.txt"));
    AnswerFile(listing);
    dlg.miViewAsTextClick();
    const TFileDialogRequest &asked = messages->FileDialogs.last();
    EXPECT_EQ(asked.Title, QStringLiteral("Export Keyword File"));
    EXPECT_EQ(asked.FileName, QStringLiteral("Keyword.txt"));
    const QByteArray bytes = test::ReadBytes(listing);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the byte-order mark, then splits at the line ends the listing uses.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Welmora KeyWord List"));
    EXPECT_EQ(lines.value(4), QStringLiteral("Clay\t3\t2.00\t100\tTrue\t000000\tFFFFFF"));
    EXPECT_EQ(lines.value(5), QStringLiteral("Sand\t5\t3.00\t100\tTrue\t000000\t00FFFF"));
    ASSERT_EQ(shell->Requests.size(), 1);
    EXPECT_EQ(shell->Requests[0].Target, listing);
}

TEST_F(KeywordEditor, AppendingAFileThatIsNoKeywordFileSaysSoAndChangesNothing)
{
    TKeyEditDlg &dlg = Open();
    const QString notKeys = dir.filePath(QStringLiteral("notes.txt"));
    test::WriteBytes(notKeys, "just some notes\r\n");
    AnswerFile(notKeys);
    dlg.miAppendClick();
    // Looks for the message anywhere among those shown, so others may appear around it.
    EXPECT_TRUE(Shown().contains(QStringLiteral("Unable to load keyword file: ") + notKeys));
    EXPECT_EQ(Names(), (QStringList{"Clay", "Sand", "Sandstone", "Shale"}));
    EXPECT_FALSE(dlg.Modified);

    const QString more = WriteKeyFile(QStringLiteral("more.wrkey"), {"Gravel\t9/3.00/0/0/100/Y/1/1.0"});
    AnswerFile(more);
    dlg.miAppendClick();
    EXPECT_EQ(Names(), (QStringList{"Clay", "Gravel", "Sand", "Sandstone", "Shale"}));
    // The failed attempt left the flag clear, so it is this append that sets it.
    EXPECT_TRUE(dlg.Modified);
}

TEST_F(KeywordEditor, OpeningAFileThatIsNoKeywordFileReloadsThePreviousOne)
{
    TKeyEditDlg &dlg = Open();
    const QString notKeys = dir.filePath(QStringLiteral("notes.wrkey"));
    // The header line is present but the entry is not a valid one, so a header alone must not be
    // enough to accept the file.
    test::WriteBytes(notKeys, "<KEY3.0>\r\nx\ty\r\n");
    AnswerFile(notKeys);
    dlg.miOpenClick();
    EXPECT_EQ(messages->FileDialogs.last().Title, QStringLiteral("Open a Keyword File"));
    EXPECT_TRUE(Shown().contains(QStringLiteral("Unable to load keyword file: ") + notKeys));
    // The path must go back to the former file together with its keywords; otherwise a later save
    // would go to the rejected file.
    EXPECT_EQ(DNA->GetWrKeyWords(), keyFile);
    EXPECT_EQ(Names(), (QStringList{"Clay", "Sand", "Sandstone", "Shale"}));
}

TEST_F(KeywordEditor, AWelmora7ImportAsksTheNameClashOnceAndSavesUnderTheNewName)
{
    // Counts the questions and gives a fixed answer. The counter belongs to the test and is held
    // by reference, because the factory below makes a new object whenever it is called.
    class CountingQuestion : public IKeyClashQuestion {
    public:
        explicit CountingQuestion(int &asked) : fAsked(asked) {}
        TKeyClashAnswer Ask(const QString &, const Pattern_Rec &, const Pattern_Rec &) override
        {
            ++fAsked;
            return {false, false};
        }

    private:
        int &fAsked;
    };
    int asked = 0;
    // The factory refers to a local variable of this test, so it must be unregistered before the
    // test ends, which is done right after the import.
    RegisterKeyClashQuestion([&asked] { return std::make_unique<CountingQuestion>(asked); });
    TKeyEditDlg &dlg = Open();
    const QString old = dir.filePath(QStringLiteral("old.key"));
    // Limestone appears twice within the imported file, with index 4 and index 7. The clash
    // therefore arises inside the import and not with the list that is open.
    test::WriteBytes(old, "<KEY99>\r\nLimestone\t4/3.00/0/0/100/Y/1/1.0\r\nLimestone\t7/3.00/0/0/100/Y/1/1.0\r\n"
                          "Coal\t2/3.00/0/0/100/Y/1/1.0\r\n");
    const QString target = dir.filePath(QStringLiteral("old.wrkey"));
    // The file answers are used up in order: the first for the file to import, the second for the
    // name to save under.
    AnswerFile(old);
    AnswerFile(target);
    dlg.miImpWelmora7Click();
    RegisterKeyClashQuestion({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(messages->FileDialogs[0].Title, QStringLiteral("Import a Welmora7 Keyword File"));
    EXPECT_EQ(messages->FileDialogs[1].Title, QStringLiteral("Save the Imported File As"));
    EXPECT_TRUE(messages->FileDialogs[1].FileName.endsWith(QStringLiteral("/old.wrkey")));
    EXPECT_EQ(Names(), (QStringList{"Coal", "Limestone"}));
    EXPECT_EQ(dlg.Keys().Items(1)->Index, 7) << "the imported value was chosen";
    EXPECT_EQ(DNA->GetWrKeyWords(), target);
    TKeyList saved;
    ASSERT_TRUE(saved.LoadKeysFromFile(target));
    EXPECT_EQ(saved.Count(), 2);
    // The import has already been saved under the new name, so nothing is left to save.
    EXPECT_FALSE(dlg.Modified);
}

TEST_F(KeywordEditor, TheSelectorsEntryOpensTheEditorOnItsKeywordWithHelpInCancelsPlace)
{
    // Registers the editor as the runner that ManageKeywords calls; without it there would be no
    // editor to open.
    InstallKeywordEditor();
    QString title;
    // Both start as the opposite of what is expected, so the checks fail if the driver never ran.
    bool cancelShown = true, helpShown = false;
    QString selected;
    test::DriveNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<TKeyEditDlg *>(modal);
            ASSERT_NE(dlg, nullptr);
            title = dlg->windowTitle();
            cancelShown = dlg->btnCancel->isVisible();
            helpShown = dlg->btnHelp->isVisible();
            selected = dlg->CurrentKey() ? dlg->CurrentKey()->Name : QString();
            EXPECT_EQ(dlg->edtSearch->text(), QStringLiteral("Sandstone"));
            // Closes the dialog with acceptance, which ManageKeywords must pass on as Accepted.
            dlg->accept();
        });
    EXPECT_TRUE(KeywordEditorAvailable());
    EXPECT_EQ(ManageKeywords(nullptr, QStringLiteral("Sandstone"), 2), TDialogAnswer::Accepted);
    // The runner is global, so it is removed again to keep later tests independent of this one.
    SetKeywordEditorRunner(nullptr);
    EXPECT_EQ(title, QStringLiteral("Keyword/Attribute Editor - ") + keyFile);
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(selected, QStringLiteral("Sandstone"));
}

TEST_F(KeywordEditor, ScreenshotOnTheStarterKeywords)
{
    (*settings)->SetWrKeyWords(test::ResourcePath(QStringLiteral("Welmora8.wrkey")));
    TKeyEditDlg &dlg = Open();
    // Takes the sixth keyword, or the last one if the file holds fewer.
    dlg.SelectIndex(std::min(5, dlg.Keys().Count() - 1));
    dlg.LoadKey();
    dlg.show();
    // Gives the window time to paint before the picture is taken.
    QTest::qWait(20);
    const QString shot = test::SaveScreenshot(&dlg, QStringLiteral("manage-keywords-starter"));
    EXPECT_FALSE(shot.isEmpty());
    // The preview shows the selected keyword's pattern, not an empty square.
    const QImage preview = dlg.imgPattern->pixmap().toImage();
    // A blank preview would have as many white pixels as its area, so one pixel of another colour
    // is enough to pass.
    EXPECT_LT(test::CountColour(preview, 0xFFFFFF), preview.width() * preview.height());
    // Leaves the editor unmodified, so that closing it does not bring up the save question.
    dlg.Modified = false;
}

} // namespace
} // namespace wm
