// "Batch Compile" and "Batch Editor" driven offscreen by their controls: the grid
// and its rows, add, edit, delete, load, save and the close question on the list,
// the compile run with failing and cancelled entries, and the editor's proposals
// and checks.
#include "logview/sample_road_fixture.h"

#include "dialog_controls.h"
#include "foundation/ui/dn_file_edit.h"
#include "logview/btc8_list.h"
#include "logview/document_handover.h"
#include "logview/ui/batch_dialogs.h"
#include "platform/file_saver.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace wm::test {
namespace {

// The GUI hand-over as the batch road meets it: every compiled log becomes a
// document page; Cancel is pressed in the status window once cancelAfter logs
// were shown (0: never).
class TCountingHandover final : public ILogViewHandover {
public:
    // The inner hand-over makes the page first and the cancel is set afterwards, so the log that
    // triggers the cancel still counts as shown.
    ILogViewPage *DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked) override
    {
        ILogViewPage *page = inner.DisplayLog(std::move(log), caption, undocked);
        Captions << caption;
        // The caption is already appended here, so the size is at least 1 and a CancelAfter of 0
        // can never match. Testing for equality presses Cancel only at that one log: with
        // CancelAfter 1 it happens on the first page and not again on a second.
        if (Captions.size() == CancelAfter && StatusWindow())
            StatusWindow()->SetAborted(true);
        return page;
    }
    void UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log) override
    {
        inner.UpdateLog(view, std::move(log));
    }
    QStringList Captions;
    int CancelAfter = 0;

private:
    TDocumentHandover inner;
};

// Every line the status window's memo showed, as its view would see them.
class TMemoRecorder final : public IZaruroView {
public:
    // The window takes ownership of the view, so the test could not read a list held inside it.
    // The list is shared instead, and the test keeps its own pointer to look at after the run.
    TMemoRecorder(TZaruro &window, std::shared_ptr<QStringList> shown) : fWindow(window), fShown(std::move(shown)) {}
    void Sync() override
    {
        // Each Sync reads the whole memo again, so lines already recorded are skipped. Lines are
        // only added here, so one that later leaves the memo stays recorded; a text shown twice is
        // kept once.
        for (const QString &line : fWindow.MemoLines())
            if (!fShown->contains(line))
                fShown->append(line);
    }

private:
    // Held by reference: the window has to outlive this view, which it does as the view's owner.
    TZaruro &fWindow;
    std::shared_ptr<QStringList> fShown;
};

// Fixture for all the tests below. It puts a counting hand-over in place of the current one and
// fills the test folder with one sample borehole and one sample design, so that entries, file
// answers and outputs all live in that folder. The message fake inherited from the base answers
// the dialogs and records them.
class BatchDialogs : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
        // Setting a hand-over returns the one it replaces. It is kept for TearDown, because the
        // hand-over is global and would otherwise stay in place for later tests.
        savedHandover = SetLogViewHandover(handover);
        for (const char *sample : {"BH-101.ldat8", "sample-log.ldfx8"})
            WriteBytes(Path(QString::fromLatin1(sample)),
                       ReadBytes(ResourcePath(QStringLiteral("samples/") + QString::fromLatin1(sample))));
    }
    void TearDown() override
    {
        // Restored before the base class tears down, the reverse of the order in SetUp.
        SetLogViewHandover(savedHandover);
        TSampleRoad::TearDown();
    }

    QString Path(const QString &name) const { return dir.filePath(name); }

    // An entry that passes the editor's checks: the sample borehole and design,
    // the log saved beside them.
    std::unique_ptr<TBtc8Rec> Entry(const QString &log = QStringLiteral("first.WRT8")) const
    {
        auto entry = std::make_unique<TBtc8Rec>(Path(QStringLiteral("BH-101.ldat8")));
        entry->DesignName = Path(QStringLiteral("sample-log.ldfx8"));
        entry->StartDepth = 0;
        entry->TotalDepth = 45;
        entry->Scale = 10;
        entry->LogName = Path(log);
        // Saving is the only action, so a plain entry needs a log name but no PDF name. The
        // resolution is not set here and keeps the record's own default; tests that need it read
        // it back from the entry.
        entry->Actions = BatchActionBit(baSave);
        entry->PdfName.clear();
        entry->PdfDisplay = false;
        return entry;
    }

    // Puts a batch fixture into the test folder under its bare file name and returns the new path,
    // so that a test can save over the file without touching the fixture.
    QString Copy(const QString &fixture)
    {
        const QString target = Path(QFileInfo(fixture).fileName());
        WriteBytes(target, ReadBytes(FixturePath(QStringLiteral("batch/")) + fixture));
        return target;
    }

    // Collects the warnings that went to message windows, in order and trimmed. Plain message
    // boxes such as "Nothing to delete." are recorded in messages->Seen instead and do not appear
    // here.
    QStringList Warnings()
    {
        QStringList texts;
        for (const TStatusWindowMessage &w : messages->Windows)
            if (w.Kind == TMsgDlgType::mtWarning)
                texts << w.MemoText.trimmed();
        return texts;
    }

    // The grid's rows, cells joined by "|".
    static QStringList Rows(const TBatchFrm &form)
    {
        QStringList rows;
        for (int r = 0; r < form.BatchGrd->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < form.BatchGrd->columnCount(); ++c)
                cells << (form.BatchGrd->item(r, c) ? form.BatchGrd->item(r, c)->text() : QString());
            // A cell without an item counts as empty text, so the row keeps its full number of
            // separators: 14 columns always give 13 bars.
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Sends a real mouse click instead of calling the slot, so a disabled button does not react,
    // just as for a user.
    static void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Answers the next file dialog with path.
    void AnswerFile(const QString &path) { messages->FileAnswers.append({true, path}); }
    // Answers the next message box with the modal result.
    void answer(int result)
    {
        // The answer has to be queued before the click that opens the box, because that click
        // returns only after the box has been answered.
        TMessageAnswer a;
        a.ModalResult = result;
        messages->Answers.append(a);
    }
    // Clicks the browse button of a file edit.
    static void clickButton(TDNFileEdit *edit) { QTest::mouseClick(edit->Button, Qt::LeftButton); }

    // A new fixture object is built for every test, so the captions start empty and CancelAfter
    // starts at 0 each time.
    std::shared_ptr<TCountingHandover> handover = std::make_shared<TCountingHandover>();
    std::shared_ptr<ILogViewHandover> savedHandover;
};

// ---- Batch Compile: the grid ----

TEST_F(BatchDialogs, GridTitlesAndRowTexts)
{
    // Declared before the form, here and in the other tests: the form works on this very list, so
    // the list must be destroyed after it.
    TBtc8List list;
    list.Add(Entry());
    auto second = Entry(QStringLiteral("logs/second.WRT8"));
    second->StartDepth = 12.5;
    // A value that tells number formats apart: the usual six significant digits would print 1e+06,
    // while the grid has to show 1000000.
    second->TotalDepth = 1e6;
    second->Scale = 0.25;
    second->PageStyle = psContinuous;
    second->Report = true;
    second->Actions = BatchActionBit(baPrint) | BatchActionBit(baPdf);
    second->PdfName = Path(QStringLiteral("out/second.pdf"));
    second->DpiOut = 600;
    second->PdfDisplay = true;
    list.Add(std::move(second));
    list.Add(Entry(QStringLiteral("third.WRT8")));

    TBatchFrm form(list);
    // The form is built directly and not through ShowBatchCompile, so the test fills the grid and
    // sets the caption itself. The list was not loaded from a file, and the title therefore
    // carries no " - file" ending.
    form.FillGrid();
    form.SetBatchCaption(list.Filename);
    EXPECT_EQ(form.windowTitle(), "Batch Compile");
    QStringList titles;
    for (int c = 0; c < form.BatchGrd->columnCount(); ++c)
        titles << form.BatchGrd->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titles, QStringList({"Data File", "Top", "Bottom", "LogDesign File", "Scale", "Continuous", "Title Page",
                                   "Print", "Save", "Log Name", "Pdf", "Pfd File", "Dpi", "Pdf Display"}));
    // Read against the titles: the four flags after the scale are Continuous, Title Page, Print
    // and Save, then come the log name (%1), Pdf, an empty PDF name, the resolution (%2) and Pdf
    // Display. File columns show the bare name without its folder, so "logs/second.WRT8" appears
    // as "second.WRT8".
    const QString plain =
        QStringLiteral("BH-101.ldat8|0|45|sample-log.ldfx8|10|False|False|False|True|%1|False||%2|False");
    const QString dpi = QString::number(list.Items(0).DpiOut);
    // Joined into one string so that a failure prints the grids line by line.
    EXPECT_EQ(Rows(form).join(QLatin1Char('\n')).toStdString(),
              QStringList({plain.arg("first.WRT8", dpi),
                           "BH-101.ldat8|12.5|1000000|sample-log.ldfx8|0.25|True|True|True|False|second.WRT8|"
                           "True|second.pdf|600|True",
                           plain.arg("third.WRT8", dpi)})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // Every column is at least as wide as its longest text.
    const QFontMetrics metrics(form.BatchGrd->font());
    // Row 1 is measured because it has the longer depths, scale and log name. The loop stops one
    // short and leaves the last column's width unchecked.
    for (int c = 0; c + 1 < form.BatchGrd->columnCount(); ++c)
        EXPECT_GE(form.BatchGrd->columnWidth(c), metrics.horizontalAdvance(form.BatchGrd->item(1, c)->text()))
            << titles[c].toStdString();
    // After filling, the last entry is the current row: index 2 of three.
    EXPECT_EQ(form.BatchGrd->currentRow(), 2);
    form.show();
    SaveScreenshot(&form, QStringLiteral("batch-compile-grid"));
}

TEST_F(BatchDialogs, LoadedListShowsItsFileYetTheFirstSaveAsksForAName)
{
    const QString file = Copy(QStringLiteral("round_trip.btc8"));
    TBtc8List list;
    ASSERT_TRUE(list.LoadFromFile(file));
    const QString target = Path(QStringLiteral("copy.btc8"));
    bool seen = false;
    // The driver has to be registered before ShowBatchCompile, which blocks until the dialog
    // closes. An ASSERT inside the lambda leaves only the lambda, so the flag "seen" is what
    // proves that the dialog came up and had the expected type.
    DriveNextModal([&](QWidget *dialog) {
        auto *form = qobject_cast<TBatchFrm *>(dialog);
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Batch Compile - ") + file);
        EXPECT_EQ(form->BatchGrd->rowCount(), 2);
        // The list knows its file, but the form's own FileName is not set by a list loaded
        // beforehand, so Save opens the dialog. Compare the load through LoadBtn further down,
        // after which Save asks nothing.
        AnswerFile(target);
        Click(form->SaveBtn);
        ASSERT_EQ(messages->FileDialogs.size(), 1);
        const TFileDialogRequest &request = messages->FileDialogs[0];
        EXPECT_TRUE(request.SaveDialog);
        EXPECT_TRUE(request.OverwritePrompt);
        EXPECT_EQ(request.Filter, "Welmora 8 Batch File (*.btc8);;All Files (*)");
        EXPECT_EQ(request.DefaultExt, "btc8");
        EXPECT_EQ(form->FileName, target);
        EXPECT_FALSE(form->Modified);
        // Saving under a new name changes FileName but not the title, which still shows the file
        // the list was loaded from.
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Batch Compile - ") + file);
    });
    ShowBatchCompile(list);
    EXPECT_TRUE(seen);
    // Loading and saving without an edit must reproduce the file byte for byte.
    EXPECT_EQ(ReadBytes(target), ReadBytes(file));
}

TEST_F(BatchDialogs, DeletingTheOnlyEntryLeavesAnEmptyRowThenEditAdds)
{
    TBtc8List list;
    list.Add(Entry());
    TBatchFrm form(list);
    form.FillGrid();
    form.show();

    // "No" comes first to show that the question alone changes neither the list nor Modified. Its
    // box stays in messages->Seen, which is why the next count is 2.
    answer(mrNo);
    Click(form.DeleteBtn);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(form.Modified);

    answer(mrYes);
    Click(form.DeleteBtn);
    ASSERT_EQ(messages->Seen.size(), 2);
    EXPECT_EQ(messages->Seen[1].Text, "Are you sure you want to delete the selected row?");
    EXPECT_EQ(messages->Seen[1].Buttons, mbYesNo);
    EXPECT_EQ(list.GetCount(), 0);
    // The grid keeps one row of 14 empty cells when the list is empty. Row count and entry count
    // therefore differ in this state, and code that goes from a row to an entry must check the
    // list first.
    EXPECT_EQ(Rows(form), QStringList({QString(13, QLatin1Char('|'))}));
    EXPECT_TRUE(form.Modified);
    EXPECT_FALSE(form.EditBtn->isEnabled());

    // Without an entry there is no question, only a warning, even though the empty row is still
    // there to be selected.
    Click(form.DeleteBtn);
    ASSERT_EQ(messages->Seen.size(), 3);
    EXPECT_EQ(messages->Seen[2].Text, "Nothing to delete.");
    EXPECT_EQ(messages->Seen[2].Type, TMsgDlgType::mtWarning);

    // Edit with no entry behind the row adds one: the editor starts from the
    // settings and takes a data file and a design chosen with the buttons.
    bool edited = false;
    DriveNextModal([&](QWidget *dialog) {
        auto *editor = qobject_cast<TBatEditFrm *>(dialog);
        ASSERT_NE(editor, nullptr);
        edited = true;
        AnswerFile(Path(QStringLiteral("BH-101.ldat8")));
        clickButton(editor->DataEd);
        AnswerFile(Path(QStringLiteral("sample-log.ldfx8")));
        clickButton(editor->LdfxEd);
        // Only the bottom depth is typed. The top depth and the scale come from the settings and
        // must already pass the editor's checks for OK to close the dialog.
        TypeInto(editor, "BottomDepthRe", QStringLiteral("45"));
        Click(editor->OKBtn);
    });
    // The position is in viewport coordinates, and the mouse events go to the viewport, since that
    // is the widget of an item view that receives them.
    const QPoint cell = form.BatchGrd->visualRect(form.BatchGrd->model()->index(0, 0)).center();
    // The single click is needed first: the view accepts a double click only on the cell it last
    // saw pressed. The double click opens the editor although EditBtn is disabled.
    QTest::mouseClick(form.BatchGrd->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(form.BatchGrd->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_TRUE(edited);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Items(0).DataName, Path(QStringLiteral("BH-101.ldat8")));
    // Nobody typed this name; the editor proposed it from the chosen data file by swapping the
    // extension.
    EXPECT_EQ(list.Items(0).LogName, Path(QStringLiteral("BH-101.WRT8")));
    EXPECT_EQ(form.BatchGrd->rowCount(), 1);
    EXPECT_TRUE(Rows(form)[0].startsWith(QStringLiteral("BH-101.ldat8|")));
    EXPECT_TRUE(form.EditBtn->isEnabled());
}

TEST_F(BatchDialogs, EditRewritesTheSelectedRowAndCancelChangesNothing)
{
    TBtc8List list;
    list.Add(Entry());
    list.Add(Entry(QStringLiteral("second.WRT8")));
    TBatchFrm form(list);
    form.FillGrid();
    form.show();
    form.BatchGrd->selectRow(1);

    // The same value is typed twice, first left with Cancel and then with OK, so the closing
    // button alone makes the difference between scale 10 and scale 20.
    DriveNextModal([&](QWidget *dialog) {
        TypeInto(dialog, "ScaleRE", QStringLiteral("20"));
        Click(FindControl<QPushButton>(dialog, "CancelBtn"));
    });
    Click(form.EditBtn);
    EXPECT_EQ(list.Items(1).Scale, 10);
    EXPECT_FALSE(form.Modified);

    DriveNextModal([&](QWidget *dialog) {
        TypeInto(dialog, "ScaleRE", QStringLiteral("20"));
        Click(FindControl<QPushButton>(dialog, "OKBtn"));
    });
    Click(form.EditBtn);
    EXPECT_EQ(list.Items(0).Scale, 10);
    EXPECT_EQ(list.Items(1).Scale, 20);
    // Column 4, counted from 0, is Scale. The grid has to be refreshed along with the list.
    EXPECT_EQ(form.BatchGrd->item(1, 4)->text(), "20");
    EXPECT_TRUE(form.Modified);
}

// ---- Load, save and the close question ----

TEST_F(BatchDialogs, AFailedLoadLeavesListGridAndFileAsTheyWere)
{
    const QString a = Copy(QStringLiteral("round_trip.btc8"));
    const QString b = Copy(QStringLiteral("bad_second_depth.btc8"));
    // Taken before anything is loaded, to compare with the file after the final save.
    const QByteArray bytesOfA = ReadBytes(a);
    TBtc8List list;
    TBatchFrm form(list);
    form.FillGrid();
    form.show();

    AnswerFile(a);
    Click(form.LoadBtn);
    // value(0) returns a default request if no dialog was opened, so a missing dialog fails the
    // check instead of reading past the end.
    EXPECT_TRUE(messages->FileDialogs.value(0).MustExist);
    ASSERT_EQ(list.GetCount(), 2);
    const QStringList rowsOfA = Rows(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Batch Compile - ") + a);
    EXPECT_EQ(form.FileName, a);

    AnswerFile(b);
    Click(form.LoadBtn);
    // The second file is refused, so nothing of it may reach the form: count, file name, rows,
    // title and Modified all have to be those of the first load. A list that was cleared or partly
    // filled before the error would show up here.
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Filename, a);
    EXPECT_EQ(Rows(form), rowsOfA);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Batch Compile - ") + a);
    EXPECT_EQ(form.FileName, a);
    EXPECT_FALSE(form.Modified);

    Click(form.SaveBtn);
    // The two dialogs counted are the two loads. FileName was set by the successful load and
    // survived the failed one, so Save writes back to the first file.
    EXPECT_EQ(messages->FileDialogs.size(), 2); // Save went to the file, asking nothing
    EXPECT_EQ(ReadBytes(a), bytesOfA);
}

struct TCloseCase {
    const char *title;
    int answer;
    bool staysOpen;
    // Whether the file holds the change after the first answer. This is separate from staysOpen,
    // since "Yes" saves and still leaves the form open.
    bool saved;
};

class BatchCloseQuestion : public BatchDialogs, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(BatchCloseQuestion, AnswerDecides)
{
    const TCloseCase &c = GetParam();
    const QString file = Copy(QStringLiteral("round_trip.btc8"));
    TBtc8List list;
    TBatchFrm form(list);
    form.show();
    AnswerFile(file);
    Click(form.LoadBtn);
    // Deleting one of the two loaded entries is the unsaved change that makes the form ask on
    // closing.
    answer(mrYes);
    Click(form.DeleteBtn);
    ASSERT_TRUE(form.Modified);
    // Drops the delete question, so that the counts below cover the close questions only.
    messages->Seen.clear();

    answer(c.answer);
    Click(form.CancelBtn);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text, "Do you want to save changes to the current batch settings?");
    EXPECT_EQ(messages->Seen[0].Buttons, mbYesNoCancel);
    EXPECT_EQ(form.isVisible(), c.staysOpen);
    TBtc8List reread;
    ASSERT_TRUE(reread.LoadFromFile(file));
    // The file is read back into a fresh list: 1 entry if the deletion was saved, 2 if the file is
    // untouched.
    EXPECT_EQ(reread.GetCount(), c.saved ? 1 : 2);
    if (!c.staysOpen)
        return;
    // Saved or not, the next close asks again only while changes are unsaved.
    answer(mrNo);
    // After "Yes" nothing is unsaved, so the form closes without a question and the count stays at
    // 1, leaving the queued answer unused. After "Cancel" the change is still pending: the
    // question comes again, the queued "No" closes the form and the count reaches 2.
    Click(form.CancelBtn);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messages->Seen.size(), c.saved ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, BatchCloseQuestion,
                         ::testing::Values(TCloseCase{"YesSavesAndStays", mrYes, true, true},
                                           TCloseCase{"NoClosesWithoutSaving", mrNo, false, false},
                                           TCloseCase{"CancelStays", mrCancel, true, false}),
                         [](const ::testing::TestParamInfo<TCloseCase> &info) { return info.param.title; });

// ---- Compile Logs ----

TEST_F(BatchDialogs, CompileLogsOnAnEmptyListWarns)
{
    TBtc8List list;
    TBatchFrm form(list);
    form.FillGrid();
    Click(form.OKBtn);
    EXPECT_EQ(Warnings(), QStringList({"There are no batch items to compile."}));
    // The run stops at the warning, before any log is compiled or handed over.
    EXPECT_TRUE(handover->Captions.isEmpty());
}

struct TRunCase {
    const char *title;
    // Spoils the second of three good entries.
    std::function<void(TBtc8Rec &second, const QString &folder)> spoil;
    // Makes the commit of second.WRT8 fail. The log itself is compiled by then, so its page still
    // appears and only the file is absent.
    bool secondSaveFails;
    int cancelAfter;
    // Pages handed over, counted apart from the files in "logs": a failed save gives 3 pages but 2
    // files, a missing design gives 2 of each.
    int pages;
    QStringList logs;
    // The entries the run began, as the status window counted them.
    int begun;
};

class BatchRun : public BatchDialogs, public ::testing::WithParamInterface<TRunCase> {};

TEST_P(BatchRun, EveryEntryRunsUntilCancelled)
{
    const TRunCase &c = GetParam();
    TBtc8List list;
    for (const char *log : {"first.WRT8", "second.WRT8", "third.WRT8"})
        list.Add(Entry(QString::fromLatin1(log)));
    if (c.spoil)
        c.spoil(list.Items(1), dir.path() + QLatin1Char('/'));
    handover->CancelAfter = c.cancelAfter;
    // Held by pointer so that only the cases asking for it arm the fault, which then stays armed
    // until the end of the test, past the whole run.
    std::unique_ptr<ScopedSaveFault> fault;
    if (c.secondSaveFails)
        fault = std::make_unique<ScopedSaveFault>(TSaveFault::Commit, Path(QStringLiteral("second.WRT8")));

    ASSERT_NE(StatusWindow(), nullptr);
    auto shown = std::make_shared<QStringList>();
    // Has to be in place before the run starts, or the first progress lines could be missed.
    StatusWindow()->SetView(std::make_unique<TMemoRecorder>(*StatusWindow(), shown));

    TBatchFrm form(list);
    form.FillGrid();
    form.show();
    Click(form.OKBtn);
    // A finished, partly failed or cancelled run leaves the form open.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(handover->Captions.size(), c.pages);
    QStringList written;
    for (const char *log : {"first.WRT8", "second.WRT8", "third.WRT8"})
        if (QFileInfo::exists(Path(QString::fromLatin1(log))))
            written << QString::fromLatin1(log);
    EXPECT_EQ(written, c.logs);
    // Checks both directions: entries up to "begun" must have been announced and later ones must
    // not. With begun 1, "Batch entry 1 of 3" is expected and the lines for 2 and 3 must be
    // absent.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(shown->contains(QStringLiteral("Batch entry %1 of 3").arg(k)), k <= c.begun) << k;
    // A Cancel ends this run only, not the next job.
    EXPECT_FALSE(StatusWindowFeedback().Cancelled());
}

// A failure in the second entry, whether in its design or its output, does not stop the run: the
// third is still begun and written. Only a cancel does; set while the first page is shown, it
// still lets first.WRT8 be saved, but the second entry is never begun.
INSTANTIATE_TEST_SUITE_P(
    Entries, BatchRun,
    ::testing::Values(TRunCase{"AllCompile", nullptr, false, 0, 3, {"first.WRT8", "second.WRT8", "third.WRT8"}, 3},
                      TRunCase{
                          "SecondDesignMissing",
                          [](TBtc8Rec &second, const QString &folder) { second.DesignName = folder + "missing.ldfx8"; },
                          false,
                          0,
                          2,
                          {"first.WRT8", "third.WRT8"},
                          3},
                      TRunCase{"SecondOutputFails", nullptr, true, 0, 3, {"first.WRT8", "third.WRT8"}, 3},
                      TRunCase{"CancelAfterTheFirst", nullptr, false, 1, 1, {"first.WRT8"}, 1}),
    [](const ::testing::TestParamInfo<TRunCase> &info) { return info.param.title; });

// ---- Batch Editor ----

TEST_F(BatchDialogs, ChoosingADataFileProposesTheOutputsBesideIt)
{
    TBtc8Rec entry;
    bool seen = false;
    DriveNextModal(
        [&](QWidget *dialog) {
            auto *editor = qobject_cast<TBatEditFrm *>(dialog);
            ASSERT_NE(editor, nullptr);
            seen = true;
            EXPECT_EQ(editor->windowTitle(), "Batch Editor");
            EXPECT_FALSE(editor->DataEd->Edit->isEnabled()); // chosen with the button only
            AnswerFile(Path(QStringLiteral("nothere.ldat8")));
            clickButton(editor->DataEd);
            // The edit is disabled, so its text is painted from the Disabled colour group, and
            // that is the group to check. A missing file turns the name red and proposes no
            // outputs.
            EXPECT_EQ(editor->DataEd->Edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::red));
            EXPECT_FALSE(editor->OutputCb->isChecked());

            AnswerFile(Path(QStringLiteral("BH-101.ldat8")));
            clickButton(editor->DataEd);
            EXPECT_EQ(editor->DataEd->Edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 128));
            EXPECT_EQ(editor->DataEd->toolTip(), editor->DataEd->Edit->text());
            // The proposals keep the folder and base name of the data file and change only the
            // extension: BH-101.ldat8 gives BH-101.pdf and BH-101.WRT8. The log output is ticked
            // along with them.
            EXPECT_EQ(editor->PdfEd->Filename(), Path(QStringLiteral("BH-101.pdf")));
            EXPECT_EQ(editor->WrtEd->Filename(), Path(QStringLiteral("BH-101.WRT8")));
            EXPECT_TRUE(editor->OutputCb->isChecked());
            EXPECT_TRUE(editor->WrtEd->isEnabled());
            ASSERT_EQ(messages->FileDialogs.size(), 2);
            EXPECT_EQ(messages->FileDialogs[0].Filter, "Data Files (*.ldat8)");
            EXPECT_TRUE(messages->FileDialogs[0].MustExist);
            SaveScreenshot(editor, QStringLiteral("batch-editor"));
        },
        QString());
    EXPECT_FALSE(ExecuteBatchEdit(entry));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(entry.DataName.isEmpty()); // Cancel writes nothing
}

TEST_F(BatchDialogs, AnUnlistedResolutionShows300AndOkStoresIt)
{
    auto entry = Entry();
    // 200 is not among the five resolutions offered. The box falls back to 300 and not to the 96
    // in the settings, and OK then writes 300 to both the entry and the settings.
    entry->DpiOut = 200;
    entry->Actions |= BatchActionBit(baPdf) | BatchActionBit(baHtml);
    // Needed because the PDF action is on: without a name the editor would refuse OK.
    entry->PdfName = Path(QStringLiteral("x.pdf"));
    settings->PdfDpi = 96;
    DriveNextModal([&](QWidget *dialog) {
        auto *dpi = FindControl<QComboBox>(dialog, "PdfDpiCmb");
        ASSERT_NE(dpi, nullptr);
        EXPECT_EQ(dpi->currentText(), "300");
        EXPECT_EQ(dpi->count(), 5);
        EXPECT_EQ(dpi->itemText(4), "1200");
        Click(FindControl<QPushButton>(dialog, "OKBtn"));
    });
    EXPECT_TRUE(ExecuteBatchEdit(*entry));
    EXPECT_EQ(entry->DpiOut, 300);
    EXPECT_EQ(settings->PdfDpi, 300);
    // The actions the editor does not show stay.
    EXPECT_TRUE(HasBatchAction(entry->Actions, baHtml));
    EXPECT_TRUE(HasBatchAction(entry->Actions, baPdf));
    EXPECT_TRUE(HasBatchAction(entry->Actions, baSave));
}

TEST_F(BatchDialogs, NamesOfALoadedEntryResolveInItsFolderAndStayRelative)
{
    WriteBytes(Path(QStringLiteral("designs/sample-log.ldfx8")), ReadBytes(Path(QStringLiteral("sample-log.ldfx8"))));
    TBtc8Rec entry(QStringLiteral("BH-101.ldat8"));
    // The relative names below are looked up from this folder, which ends with a slash. If they
    // were resolved against the working directory instead, the file checks would refuse OK with a
    // warning.
    entry.BaseFolder = dir.path() + QLatin1Char('/');
    entry.DesignName = QStringLiteral("designs/sample-log.ldfx8");
    entry.LogName = QStringLiteral("logs/BH-101.WRT8");
    entry.StartDepth = 0;
    entry.TotalDepth = 45;
    entry.Scale = 10;
    entry.Actions = BatchActionBit(baSave);
    DriveNextModal([&](QWidget *dialog) {
        EXPECT_EQ(FindControl<TDNFileEdit>(dialog, "DataEd")->Edit->text(), "BH-101.ldat8");
        Click(FindControl<QPushButton>(dialog, "OKBtn"));
    });
    EXPECT_TRUE(ExecuteBatchEdit(entry));
    EXPECT_TRUE(Warnings().isEmpty()) << Warnings().join(QLatin1Char('\n')).toStdString();
    // Resolving is for the checks only. OK must store the names as they were, or a batch file
    // would become tied to one folder.
    EXPECT_EQ(entry.DataName, "BH-101.ldat8");
    EXPECT_EQ(entry.DesignName, "designs/sample-log.ldfx8");
    EXPECT_EQ(entry.LogName, "logs/BH-101.WRT8");
}

struct TCheckCase {
    const char *title;
    std::function<void(TBtc8Rec &entry, const QString &folder)> spoil;
    // Worked on the dialog before OK.
    std::function<void(TBatEditFrm &editor)> drive;
    QString warning;
    // Object name of the control that must have the focus after the refusal, so that the user
    // lands on the field to correct.
    const char *focus;
};

class BatchEditorChecks : public BatchDialogs, public ::testing::WithParamInterface<TCheckCase> {};

TEST_P(BatchEditorChecks, OkRefusesWithTheFirstFailedCheck)
{
    const TCheckCase &c = GetParam();
    auto entry = Entry();
    const QString folder = dir.path() + QLatin1Char('/');
    c.spoil(*entry, folder);
    // Taken after spoiling, because one case sets the scale to 0 itself. The refused dialog has to
    // leave the entry at this value.
    const double scaleBefore = entry->Scale;
    bool seen = false;
    DriveNextModal([&](QWidget *dialog) {
        auto *editor = qobject_cast<TBatEditFrm *>(dialog);
        ASSERT_NE(editor, nullptr);
        seen = true;
        if (c.drive)
            c.drive(*editor);
        Click(editor->OKBtn);
        EXPECT_TRUE(editor->isVisible());
        QString warning = c.warning;
        warning.replace(QStringLiteral("<dir>"), folder);
        // Exactly one warning: the checks stop at the first failure, even where a case breaks two
        // of them.
        EXPECT_EQ(Warnings(), QStringList{warning});
        QWidget *focused = editor->focusWidget();
        QWidget *expected = editor->findChild<QWidget *>(QLatin1String(c.focus));
        ASSERT_NE(expected, nullptr);
        // A file edit is made of several widgets, so the focus may sit on a child of the named
        // control.
        EXPECT_TRUE(focused == expected || expected->isAncestorOf(focused))
            << (focused ? focused->objectName().toStdString() : "none");
    });
    EXPECT_FALSE(ExecuteBatchEdit(*entry));
    EXPECT_TRUE(seen);
    EXPECT_EQ(entry->Scale, scaleBefore);
}

INSTANTIATE_TEST_SUITE_P(
    InOrder, BatchEditorChecks,
    ::testing::Values(
        TCheckCase{"ScaleZeroBeforeAMissingFile",
                   [](TBtc8Rec &e, const QString &f) {
                       // Two faults at once show the order of the checks: the scale is refused
                       // before the missing data file is looked at. The next case does the same
                       // for the data file and the design.
                       e.Scale = 0;
                       e.DataName = f + "nothere.ldat8";
                   },
                   nullptr, "The scale must be greater than 0.", "ScaleRE"},
        TCheckCase{"DataFileMissing",
                   [](TBtc8Rec &e, const QString &f) {
                       e.DataName = f + "nothere.ldat8";
                       e.DesignName = f + "nothere.ldfx8";
                   },
                   nullptr, "The data file [<dir>nothere.ldat8] does not exist.", "DataEd"},
        TCheckCase{"DesignFileMissing", [](TBtc8Rec &e, const QString &f) { e.DesignName = f + "nothere.ldfx8"; },
                   nullptr, "The format file [<dir>nothere.ldfx8] does not exist.", "LdfxEd"},
        TCheckCase{"DepthsReversed",
                   [](TBtc8Rec &e, const QString &) {
                       // Equal depths are refused too, as the end has to lie strictly below the
                       // start. With no action set the output check would fail as well, which
                       // shows that the depths are checked first.
                       e.StartDepth = 45;
                       e.TotalDepth = 45;
                       e.Actions = 0;
                   },
                   nullptr, "The end depth must be greater than the start depth.", "TopDepthRE"},
        TCheckCase{"NoOutput",
                   [](TBtc8Rec &e, const QString &) {
                       e.Actions = 0;
                       e.LogName.clear();
                   },
                   nullptr, "No output has been selected. Nothing will be printed or saved.", "PrintCb"},
        TCheckCase{"LogTickedWithoutName",
                   [](TBtc8Rec &e, const QString &) {
                       e.LogName.clear();
                       // Printing is on so that the "No output" check passes. The click then ticks
                       // the log output while its name is still empty.
                       e.Actions = BatchActionBit(baPrint);
                   },
                   [](TBatEditFrm &editor) { QTest::mouseClick(editor.OutputCb, Qt::LeftButton); },
                   "\"Save as Log file (WRT8)\" is ticked but no log file is named.", "WrtEd"},
        TCheckCase{"PdfTickedWithoutName",
                   [](TBtc8Rec &e, const QString &) { e.Actions = BatchActionBit(baPdf) | BatchActionBit(baSave); },
                   nullptr, "\"Export PDF\" is ticked but no PDF file is named.", "PdfEd"}),
    [](const ::testing::TestParamInfo<TCheckCase> &info) { return info.param.title; });

} // namespace
} // namespace wm::test
