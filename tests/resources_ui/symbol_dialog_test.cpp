/*
 * Exercises the symbol dialog: its grid arithmetic, moving and importing ranges, saving, and the
 * calls that open it and return a choice. Records carry a mark, so a test can tell where each one
 * came from after a copy or a reload from disk. A callback for a modal window is registered before
 * the click or call that opens it, because that call returns only once the window has closed.
 * Answers to message boxes and file dialogs are queued ahead in the same way.
 */
#include "resources/ui/symbol_dialog.h"

#include "foundation/dna.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/zaruro.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/interval_symbol_selector_frame.h"
#include "resources/ui/pat_index_form.h"
#include "resources/ui/symbol_editor_form.h"
#include "resources/ui/symbol_entry.h"

#include "image_probes.h"
#include "shown_texts.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace wm {
namespace {

// Symbol n of the library is one segment whose first byte is n, so a record shows
// where it came from.
TSymbolList Library(int count, int mark = 0)
{
    TSymbolList library;
    for (int n = 0; n < count; ++n) {
        symbol_type s;
        s.total_segments = 1;
        // The mark is stored less 50 to fit a signed byte, from -50 to 49, and MarkOf adds the 50
        // back. Marks repeat after 100 records. With mark 0 the first 100 records carry their own
        // index, while Library(10, 60) carries 60 to 69.
        s.segment[0] = {qint8((n + mark) % 100 - 50), -5, 5, 5};
        library.Add(s);
    }
    return library;
}

int MarkOf(const symbol_type &s) { return s.segment[0].x1 + 50; }

// Gives a test a library file of 30 symbols, scoped settings, a status window and the symbol
// dialog as installed runner. The status window logs into the temporary folder, so TearDown frees
// it before the folder is destroyed with the members.
class SymbolDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("lib.sym"));
        Library(30).SaveToFile(file);
        settings = std::make_unique<test::ScopedSettings>();
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
        InstallSymbolDialog();
    }
    void TearDown() override
    {
        SetSymbolDialogRunner(nullptr);
        FreeStatusWindow();
    }
    std::unique_ptr<TSymbolDialog> Make()
    {
        auto dialog = std::make_unique<TSymbolDialog>();
        dialog->SymFile = file;
        dialog->LoadSymbolFile();
        return dialog;
    }
    // Message boxes come first and status window messages after them, so last() is the newest box
    // only while no status window message has been shown.
    QStringList Shown() { return test::ShownTexts(*messages); }
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<test::ScopedSettings> settings;
    test::ScopedScriptedMessages messages;
};

// Rows are 1000 divided by the columns and rounded down, so 9 columns give 111 rows. The form
// needs some margin: 10 pixels beyond seven cells of 36 keeps all seven, while 9 pixels beyond ten
// cells drops to nine. Even width 0 gives one column, which keeps that division valid.
TEST(SymbolGrid, ColumnsFollowThePageAndNeverFallBelowOne)
{
    const struct {
        int page, form, columns, rows;
    } cases[] = {
        {7 * 36 + 20, 7 * 36 + 10, 7, 142},   // 994 symbols in whole rows
        {10 * 36 + 20, 400, 10, 100},
        {10 * 36 + 20, 10 * 36 + 9, 9, 111},  // the form narrower than the cells: one fewer
        {30, 30, 1, 1000},                    // narrower than one cell
        {0, 0, 1, 1000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SymbolGridColumns(c.page, c.form), c.columns) << c.page << " " << c.form;
        EXPECT_EQ(SymbolGridRows(SymbolGridColumns(c.page, c.form)), c.rows);
    }
}

TEST(SymbolRanges, ARangeIsCopiedUpwardsAndOneReachingPastTheEndIsRefused)
{
    TSymbolList library = Library(30);
    QString error;
    ASSERT_TRUE(CopySymbolRange(library, library, 5, 7, 20, error));
    for (int n : {20, 21, 22})
        EXPECT_EQ(MarkOf(library.Items(n)), n - 15);
    for (int n : {5, 6, 7})
        EXPECT_EQ(MarkOf(library.Items(n)), n) << "the source stays";

    const TSymbolList other = Library(10, 60);
    // Both ends are inclusive and the last valid index is 29. Index 31 lies past it; 5 to 7 placed
    // at 28 would end at 30; 12 lies past the other library's last index, 9; and -1 lies before
    // the first.
    const struct {
        int from, to, dest;
        const TSymbolList *source;
    } refused[] = {{25, 31, 2, &library}, {5, 7, 28, &library}, {8, 12, 2, &other}, {-1, 2, 3, &library}};
    for (const auto &r : refused) {
        TSymbolList target = Library(30);
        error.clear();
        EXPECT_FALSE(CopySymbolRange(*r.source, target, r.from, r.to, r.dest, error));
        EXPECT_TRUE(error.contains(QString::number(r.from)) && error.contains(QString::number(r.to)))
            << error.toStdString();
        for (int n = 0; n < 30; ++n)
            ASSERT_EQ(MarkOf(target.Items(n)), n) << "nothing is copied";
    }
}

TEST_F(SymbolDialog, CellsNumberTheSymbolsRowByRow)
{
    auto dialog = Make();
    dialog->resize(10 * 36 + 200, 400);
    dialog->show();
    QTest::qWait(10);
    const int columns = dialog->Columns();
    ASSERT_GE(columns, 2);
    EXPECT_EQ(dialog->Rows(), 1000 / columns);
    // Symbols count from 1: row times columns, plus column, plus 1. With 10 columns, cell 9 of row
    // 0 is symbol 10 and cell 0 of row 1 is symbol 11.
    EXPECT_EQ(dialog->SymbolAt(columns - 1, 0), columns);
    EXPECT_EQ(dialog->SymbolAt(0, 1), columns + 1);
    EXPECT_TRUE(dialog->SelectCell(0, 1));
    EXPECT_EQ(dialog->CurrVectorSym, columns + 1);
    EXPECT_EQ(dialog->pnlSymbolNumber->text(), QString::number(columns + 1));
    EXPECT_EQ(dialog->grdVectorSym->currentIndex().row(), 1);

    // A window far narrower than its cells lays the grid out without fault.
    dialog->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // The minimum size has to go as well, since it could otherwise hold the window wider than the
    // 20 pixels asked for.
    dialog->setMinimumSize(1, 1);
    dialog->resize(20, 200);
    QTest::qWait(10);
    ASSERT_GE(dialog->Columns(), 1);
    EXPECT_LT(dialog->Columns(), columns);
    // The current symbol, columns + 1, has columns symbols before it, so its new row is that count
    // divided by the new columns: going from 10 columns to 3, symbol 11 moves to row 3.
    EXPECT_EQ(dialog->grdVectorSym->currentIndex().row(), columns / dialog->Columns());
}

TEST_F(SymbolDialog, MovingCopiesTheRangeAndAskedFirstEditSavesIt)
{
    auto dialog = Make();
    dialog->CurrVectorSym = 5;
    test::DriveNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TMoveRangeFrm *>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Move Symbols"));
        // isVisibleTo asks whether the field would show along with the form, so the answer does
        // not depend on the form being on screen. Import uses the same form and fills in this
        // field.
        EXPECT_FALSE(form->edtSrcName->isVisibleTo(form));
        EXPECT_EQ(form->edtFromStart->value(), 5);
        EXPECT_EQ(form->edtToStart->value(), 2);
        form->edtFromEnd->setValue(7);
        form->edtToStart->setValue(20);
        test::SaveScreenshot(form, QStringLiteral("move-symbols"));
        form->accept();
    });
    dialog->btnMoveClick();
    EXPECT_EQ(MarkOf(dialog->Sym->Items(21)), 6);
    EXPECT_EQ(MarkOf(dialog->Sym->Items(6)), 6);
    EXPECT_TRUE(dialog->Unsaved);
    TSymbolList onDisk;
    ASSERT_TRUE(onDisk.LoadFromFile(file));
    EXPECT_EQ(MarkOf(onDisk.Items(21)), 21) << "a move writes nothing";

    // Edit asks first; Cancel edits nothing.
    messages->Answers.append({mrCancel, false, -1});
    dialog->btnEditClick();
    EXPECT_TRUE(Shown().last().startsWith(QStringLiteral("The symbol table holds moved or imported symbols")));
    EXPECT_EQ(MarkOf(dialog->Sym->Items(21)), 6);

    // Yes saves the moves, then the editor opens on the file that holds them.
    messages->Answers.append({mrYes, false, -1});
    // No record has mark -1, so the check below fails if the editor never opens.
    int editedMark = -1;
    test::DriveNextModal([&](QWidget *modal) {
        auto *editor = qobject_cast<TSymbolEditorForm *>(modal);
        ASSERT_NE(editor, nullptr);
        editedMark = MarkOf(editor->sym.Items(21));
        editor->reject();
    });
    dialog->btnEditClick();
    EXPECT_EQ(editedMark, 6);
    EXPECT_FALSE(dialog->Unsaved);
    TSymbolList saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_EQ(MarkOf(saved.Items(21)), 6);
}

TEST_F(SymbolDialog, ARangePastTheEndIsRefusedWithAMessage)
{
    auto dialog = Make();
    // Symbols 28 and 29 placed at 29 would end at 30, one past the last index, so the form is
    // accepted but the copy is refused.
    dialog->CurrVectorSym = 28;
    test::DriveNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TMoveRangeFrm *>(modal);
        ASSERT_NE(form, nullptr);
        form->edtFromEnd->setValue(29);
        form->edtToStart->setValue(29);
        form->accept();
    });
    dialog->btnMoveClick();
    EXPECT_FALSE(dialog->Unsaved);
    EXPECT_TRUE(Shown().last().contains(QStringLiteral("28 to 29"))) << Shown().last().toStdString();
    EXPECT_EQ(MarkOf(dialog->Sym->Items(29)), 29);
}

TEST_F(SymbolDialog, ImportCopiesARangeOfAnotherLibrary)
{
    const QString other = dir.filePath(QStringLiteral("other.sym"));
    Library(10, 60).SaveToFile(other);
    auto dialog = Make();
    test::DriveNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TMoveRangeFrm *>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Import Symbols"));
        EXPECT_TRUE(form->edtSrcName->Text().isEmpty());
        form->edtSrcName->SetText(other);
        form->edtFromStart->setValue(2);
        form->edtFromEnd->setValue(4);
        form->edtToStart->setValue(10);
        form->accept();
    });
    dialog->miImportClick();
    // Marks in the other library start at 60, so its symbols 2 to 4 arrive at 10 to 12 with marks
    // 62 to 64.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(MarkOf(dialog->Sym->Items(10 + k)), 62 + k);
    EXPECT_TRUE(dialog->Unsaved);
}

TEST_F(SymbolDialog, AMissingLibraryIsReportedAndShowsAnEmptyGrid)
{
    // Built by hand, since Make would load the library that exists. The whole list of messages is
    // compared below, so exactly one may appear.
    auto dialog = std::make_unique<TSymbolDialog>();
    dialog->SymFile = dir.filePath(QStringLiteral("gone.sym"));
    dialog->LoadSymbolFile();
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Dunmarch symbol file [%1] doesn't exist.").arg(dialog->SymFile)}));
    EXPECT_EQ(dialog->Sym->Count(), 0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Symbol - gone.sym"));
}

TEST_F(SymbolDialog, SelectVectorSymbolReturnsTheFileNumberAndColourChosen)
{
    QString symFile = file;
    int index = 12;
    TColor color = clRed;
    test::DriveNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TSymbolDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->CurrVectorSym, 12);
        EXPECT_EQ(dialog->btnSymColor->Color(), clRed);
        EXPECT_FALSE(dialog->pcSymbols->tabBar()->isVisible());
        EXPECT_TRUE(dialog->pnlColor->isVisible());
        // Column 3 of the first row is symbol 4, which needs a grid at least four columns wide.
        dialog->SelectCell(3, 0);
        dialog->btnSymColor->SetColor(clBlue);
        dialog->btnOK->click();
    });
    EXPECT_EQ(SelectVectorSymbol(symFile, index, color, true), TDialogAnswer::Accepted);
    EXPECT_EQ(symFile, file);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(color, clBlue);
}

TEST_F(SymbolDialog, TheSymbolTableOpensOnSymbolOneInBlackWithTheIntervalPageAndExitIsOk)
{
    // The starter library the build generates, so the screenshot shows real symbols.
    QString symFile = QStringLiteral(WELMORA_BUILT_SYMBOL_LIBRARY);
    const QString starter = symFile;
    bool intervalPage = false;
    test::DriveNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TSymbolDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->CurrVectorSym, 1);
        EXPECT_EQ(dialog->btnSymColor->Color(), clBlack);
        EXPECT_FALSE(dialog->pnlColor->isVisible());
        EXPECT_EQ(dialog->pcSymbols->currentWidget(), dialog->tsVecSym);
        // The variable lives outside the callback and starts false, so the check after the call
        // also proves that the callback ran.
        intervalPage = dialog->Interval_Symbols != nullptr && dialog->pcSymbols->tabBar()->isVisible();
        EXPECT_FALSE(dialog->btnCancel->isVisible());
        EXPECT_EQ(dialog->btnOK->text(), QStringLiteral("Close"));
        QTest::qWait(10);
        test::SaveScreenshot(dialog, QStringLiteral("select-symbol-vector"));
        // Leaving through the menu counts as OK: the call answers Accepted although Cancel is
        // hidden.
        dialog->miExit->trigger();
    });
    EXPECT_EQ(ShowSymbolTable(symFile, true), TDialogAnswer::Accepted);
    EXPECT_EQ(symFile, starter);
    EXPECT_TRUE(intervalPage);

    // SelectSymbol on an interval symbol opens on the interval page.
    QString text = QStringLiteral("B/3/255/16777215/Y");
    test::DriveNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TSymbolDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->pcSymbols->currentWidget(), dialog->tsBmpSym);
        QTest::qWait(10);
        test::SaveScreenshot(dialog, QStringLiteral("select-symbol-interval"));
        // At the dialog's own size both colour buttons show whole.
        ASSERT_NE(dialog->Interval_Symbols, nullptr);
        for (TdnColorButton *colour : {dialog->Interval_Symbols->Foreground, dialog->Interval_Symbols->Background}) {
            EXPECT_GE(colour->width(), colour->sizeHint().width());
            // The button's rectangle is taken in the dialog's coordinates, as a button can have
            // its full width and still be cut off by the window's edge.
            const QRect shown(colour->mapTo(dialog, QPoint(0, 0)), colour->size());
            EXPECT_TRUE(dialog->rect().contains(shown));
        }
        dialog->accept();
    });
    EXPECT_EQ(SelectSymbol(symFile, text, {true, false, true}), TDialogAnswer::Accepted);
    EXPECT_EQ(text, QStringLiteral("B/3/255/16777215/Y"));
}

TEST_F(SymbolDialog, ThePrintableIndexSavesMakesTheFileTheSystemOneAndOpensTheSymbolIndex)
{
    auto dialog = Make();
    QString error;
    // Changes the table in memory without the Move form; record 9 now carries mark 1, which is
    // looked for in the file at the end.
    ASSERT_TRUE(CopySymbolRange(*dialog->Sym, *dialog->Sym, 1, 1, 9, error));
    messages->Answers.append({mrCancel, false, -1});
    dialog->btnPrintIndexClick();
    EXPECT_EQ(messages->Seen.last().Text, QStringLiteral("The preview function will save changes and make the current "
                                                         "file the system symbol file.\r\nDo you want to continue?"));
    // After Cancel the file must not have become the system one. After OK it has, and the index
    // form opens on it in symbol mode.
    EXPECT_NE(DNA->StoredWrSymbols(), file);

    messages->Answers.append({mrOk, false, -1});
    bool symbolMode = false;
    test::DriveNextModal([&](QWidget *modal) {
        auto *index = qobject_cast<TPatIndexFrm *>(modal);
        ASSERT_NE(index, nullptr);
        symbolMode = index->SymbolIndex && index->Filename == file;
        index->reject();
    });
    dialog->btnPrintIndexClick();
    EXPECT_TRUE(symbolMode);
    EXPECT_EQ(DNA->StoredWrSymbols(), file);
    TSymbolList saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_EQ(MarkOf(saved.Items(9)), 1);
}

TEST_F(SymbolDialog, SaveAsCopiesTheFileAndWritesTheTableThere)
{
    auto dialog = Make();
    const QString target = dir.filePath(QStringLiteral("copy.sym"));
    messages->FileAnswers.append({true, target});
    dialog->miSaveAsClick();
    EXPECT_EQ(messages->FileDialogs.last().Title, QStringLiteral("Save Vector Symbol File"));
    EXPECT_EQ(dialog->SymFile, target);
    // The table is unchanged since loading, so writing it over the copy must give the same bytes
    // as the source file.
    EXPECT_EQ(test::ReadBytes(target), test::ReadBytes(file));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Symbol - copy.sym"));
}

} // namespace
} // namespace wm
