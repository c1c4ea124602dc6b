/*
 * Drives the data editor page as a user would, with keys, mouse, clipboard and menus, and checks
 * what reaches the grid model, the status panels, the message boxes and the window. A page
 * normally comes from openSample, which puts the sample borehole into the page's model before the
 * editor is built; showPage then brings one grid forward and focuses it, since typed keys go to
 * the widget in focus. Message boxes are answered from a script that also records them. The size
 * test builds its own borehole instead, and the last test saves pictures.
 */
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_buffer.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "foundation/dna.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "editor_window_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

namespace wm {
namespace {

// The helpers name a cell as column, then row, with columns counted from 0 and data rows from 1,
// as the model's Cells does.
class DataEditorPage : public test::EditorWindowFixture {
protected:

    // A page of the sample borehole, shown.
    TDataEditorFrm *openSample(bool undocked = false)
    {
        // CreatePage hands back the general form type; the cast holds because a pEditor page was
        // asked for.
        auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, undocked));
        std::unique_ptr<TWRDataModule> data;
        EXPECT_TRUE(LoadDataFile(test::ResourcePath("samples/BH-101.ldat8"), data));
        // The model takes ownership of the data and must have it before LoadEditor, which builds
        // the pages and grids from it.
        page->Model().WrData = std::move(data);
        page->LoadEditor();
        // The page gets a name in the temporary folder, so the captions and questions below speak
        // of BH-1 and not of the sample file that was read.
        page->SetDataSource(dir.filePath("BH-1.dat"));
        window->show();
        // Focus, cell rectangles and mouse positions only mean something once the window is really
        // on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return page;
    }
    // The page of that kind made current; its grid.
    TBaseGrid *showPage(TDataEditorFrm *page, TWRData kind)
    {
        // Pages are searched in order, so with several of one kind the first is taken.
        for (int i = 0; i < page->Model().PageCount(); ++i) {
            if (page->Model().Page(i).Kind == kind) {
                TBaseGrid *grid = page->PageGrid(i);
                // The tab widget holds the grid's parent, not the grid, so the parent is what has
                // to be made current.
                page->pcEdit->setCurrentWidget(grid->parentWidget());
                grid->setFocus();
                QApplication::processEvents();
                return grid;
            }
        }
        // This failure does not end the calling test, so callers that use the returned grid check
        // it for null first.
        ADD_FAILURE() << "no page of kind " << int(kind);
        return nullptr;
    }
    QPoint cellCenter(TBaseGrid *grid, int col, int row)
    {
        // The view counts rows from 0 and the callers from 1: cell row 3 is view row 2. Columns
        // are the same in both.
        return grid->visualRect(grid->Model().index(row - 1, col)).center();
    }
    // Selects the block between two corner cells by press, move and release. With both corners the
    // same it is a plain choice of one cell, as the paste test uses it.
    void dragBlock(TBaseGrid *grid, int col1, int row1, int col2, int row2)
    {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, col1, row1));
        // The move is built by hand so that it reports the left button as held; a move without it
        // would not extend the selection.
        QMouseEvent move(QEvent::MouseMove, cellCenter(grid, col2, row2), grid->viewport()->mapToGlobal(cellCenter(grid, col2, row2)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, col2, row2));
        QApplication::processEvents();
    }
    // Keys as the user types them: the first opens the cell's editor, which takes the rest.
    void type(TBaseGrid *grid, const QString &text)
    {
        // The target is looked up again for each character, because the first key opens an editor
        // that takes the focus. Of "12.5" the grid gets "1" and the editor gets "2.5". Characters
        // outside Latin-1 cannot be typed this way.
        for (QChar c : text) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
            QTest::keyClick(target, c.toLatin1());
        }
    }
    QString panel(TDataEditorFrm *page, int i) { return page->StatusPanels[i]->text(); }
};

// ---- The user road ----

TEST_F(DataEditorPage, TypingIntoAPointCellMarksThePageAndShowsTheRow)
{
    TDataEditorFrm *page = openSample();
    EXPECT_EQ(page->Caption(), "Data - BH-1");
    // The source was named BH-1.dat, yet the panel shows the name with the ldat8 extension.
    EXPECT_EQ(panel(page, 2), dir.filePath("BH-1.ldat8"));
    EXPECT_EQ(window->MainPc->tabText(window->MainPc->indexOf(page)), "Data - BH-1");
    // The modified panel has to start empty, or the "Modified" expected after typing would prove
    // nothing.
    EXPECT_EQ(panel(page, 1), "");
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    grid->SetCurrentCell(1, 3);
    type(grid, "12.5");
    // Return goes to the open editor, which has the focus by now, and commits its text to the
    // model.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->Model().Cells(1, 3), "12.5");
    EXPECT_EQ(panel(page, 1), "Modified");
    EXPECT_EQ(panel(page, 0), "Row = 3");
    EXPECT_TRUE(page->Modified());
}

TEST_F(DataEditorPage, CopyDeleteUndoCutPasteThroughKeysAndMouse)
{
    TDataEditorFrm *page = openSample();
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    TBaseGridModel &m = grid->Model();
    // The values are set through the model, so the test knows the exact text, comma and space
    // included, whatever the sample holds there.
    m.SetCells(0, 2, "1,234.50");
    m.SetCells(1, 2, "a b");
    m.SetCells(0, 3, "7");
    m.SetCells(1, 3, "8");
    dragBlock(grid, 0, 2, 1, 3);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Copy drops the thousands comma, so "1,234.50" leaves as "1234.50", while the space in "a b"
    // stays. Cells are parted by tabs and each row, the last one too, ends in a carriage return
    // and line feed.
    EXPECT_EQ(QApplication::clipboard()->text(), "1234.50\ta b\r\n7\t8\r\n");

    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(m.Cells(0, 2), "");
    EXPECT_EQ(m.Cells(1, 3), "");
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    // Undo restores the text as it was in the cell, comma included, and not the form the clipboard
    // carries.
    EXPECT_EQ(m.Cells(0, 2), "1,234.50");
    EXPECT_EQ(m.Cells(1, 2), "a b");
    EXPECT_EQ(m.Cells(1, 3), "8");

    // Cut here, paste further down, one Ctrl+Z: both places and the clipboard back.
    const QString below0 = m.Cells(0, 8), below1 = m.Cells(1, 9);
    // The two target cells were read before this, since the paste is about to overwrite them and
    // the undo is compared with what they held.
    dragBlock(grid, 0, 2, 1, 3);
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    const QString cut = QApplication::clipboard()->text();
    EXPECT_EQ(m.Cells(0, 2), "");
    // One cell is enough as the target: the 2 by 2 block spreads right and down from it, so
    // pasting at column 0, row 8 also reaches column 1, row 9.
    dragBlock(grid, 0, 8, 0, 8);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    // The pasted text is the clipboard's, so the comma is gone here although the cell it was cut
    // from had one.
    EXPECT_EQ(m.Cells(0, 8), "1234.50");
    // Overwriting the clipboard first makes the last check meaningful: the cut text can only be
    // there again if the undo put it back.
    QApplication::clipboard()->setText("other");
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m.Cells(0, 2), "1,234.50");
    EXPECT_EQ(m.Cells(0, 8), below0);
    EXPECT_EQ(m.Cells(1, 9), below1);
    EXPECT_EQ(QApplication::clipboard()->text(), cut);
}

TEST_F(DataEditorPage, WidePasteWarnsOnceAndEscapeTakesTypingBack)
{
    TDataEditorFrm *page = openSample();
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    test::ScopedScriptedMessages scripted;
    QStringList fields;
    // 250 fields starting at column 10 would run to column 259. Columns stop at 199, so 190 fields
    // fit and 60 are dropped.
    for (int i = 0; i < 250; ++i)
        fields << QString::number(i);
    QApplication::clipboard()->setText(fields.join('\t') + "\r\n");
    // The grid is made narrower than the paste, so the paste also has to add columns up to the
    // limit.
    grid->Model().SetColCount(12);
    grid->SetCurrentCell(10, 2);
    page->RunEditAction(TGridEditKind::Paste);
    EXPECT_EQ(grid->Model().Cells(10, 2), "0");
    // A column holds the field numbered 10 below it, so the last column, 199, holds 189.
    EXPECT_EQ(grid->Model().Cells(199, 2), "189");
    // One message stands for the whole paste, not one for each dropped field.
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Text, "This program can only read up to 200 data columns.");

    const QString before = grid->Model().Cells(0, 5);
    grid->SetCurrentCell(0, 5);
    type(grid, "999");
    // Escape is sent to the editor that the first 9 opened; the cell must keep its former text,
    // not a partly typed one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(grid->Model().Cells(0, 5), before);
}

// ---- Closing ----

TEST_F(DataEditorPage, MovingSelectingAndScrollingMarkNoPageAndCloseAsksNothing)
{
    TDataEditorFrm *page = openSample();
    // Makes a gesture from a key. The inner function copies the key and modifiers, because it runs
    // long after this call has returned.
    const auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](TBaseGrid *grid) { QTest::keyClick(grid, Qt::Key(k), m); };
    };
    // The gestures run in this order on the same grid, and some build on the one before: the
    // second Ctrl+End starts from the row the first one added.
    const struct {
        const char *Name;
        std::function<void(TBaseGrid *)> Run;
    } gestures[] = {
        {"a click into a cell",
         [this](TBaseGrid *grid) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, 0, 1));
         }},
        {"Ctrl+End", key(Qt::Key_End, Qt::ControlModifier)},
        {"Ctrl+End once more, now in the row it added", key(Qt::Key_End, Qt::ControlModifier)},
        {"Ctrl+Home", key(Qt::Key_Home, Qt::ControlModifier)},
        {"End", key(Qt::Key_End)},
        {"Home", key(Qt::Key_Home)},
        {"Page Down", key(Qt::Key_PageDown)},
        {"Page Up", key(Qt::Key_PageUp)},
        {"the arrows", [](TBaseGrid *grid) {
             for (int k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left})
                 QTest::keyClick(grid, Qt::Key(k));
         }},
        {"Down from the last row",
         [](TBaseGrid *grid) {
             // Ctrl+End comes first so that Down really starts in the last row, wherever the
             // gesture before it left the current cell.
             QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(grid, Qt::Key_Down);
         }},
        {"Tab", key(Qt::Key_Tab)},
        {"Shift+Ctrl+End selecting to the end", key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier)},
        {"a click on a title selecting the column",
         [](TBaseGrid *grid) {
             // The click goes to the header's viewport, 5 pixels into the first title and halfway
             // down, clear of the edge where a drag would resize the column.
             QHeaderView *titles = grid->horizontalHeader();
             QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                               QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
         }},
        {"a block dragged out", [this](TBaseGrid *grid) { dragBlock(grid, 0, 1, 1, 2); }},
        {"the wheel",
         [this](TBaseGrid *grid) {
             const QPoint at = cellCenter(grid, 0, 1);
             // A wheel notch is 120 units, so this turns three notches down and three back up.
             for (int delta : {-360, 360}) {
                 QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                                   Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(grid->viewport(), &wheel);
             }
         }},
    };
    // The first page of every kind the sample holds.
    QSet<int> kinds;
    for (int i = 0; i < page->Model().PageCount(); ++i) {
        // Pages of a kind already tried are skipped, which keeps the run short while each kind
        // still meets all the gestures.
        if (kinds.contains(page->Model().Page(i).Kind))
            continue;
        kinds.insert(page->Model().Page(i).Kind);
        SCOPED_TRACE(page->Model().Page(i).Caption.toStdString());
        TBaseGrid *grid = page->PageGrid(i);
        page->pcEdit->setCurrentWidget(grid->parentWidget());
        grid->setFocus();
        QApplication::processEvents();
        for (const auto &g : gestures) {
            SCOPED_TRACE(g.Name);
            g.Run(grid);
            // Updates that a gesture has queued must run before the checks, or a late change of
            // the flags would be missed or blamed on the next gesture.
            QApplication::processEvents();
            // The mark is checked in three places, since the grid's model, the page and the status
            // panel could each show a change the others do not.
            EXPECT_FALSE(grid->Model().Modified());
            EXPECT_FALSE(page->Modified());
            EXPECT_EQ(panel(page, 1).toStdString(), "");
            // Each gesture is judged by itself.
            grid->Model().SetModified(false);
            page->SetModified(false);
        }
    }
    // Guards against a sample with few pages, on which the loop would pass having tried almost
    // nothing.
    EXPECT_GT(kinds.size(), 10);

    test::ScopedScriptedMessages scripted;
    // Starts false, so a true afterwards can only have come from the query.
    bool canClose = false;
    page->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(scripted->Seen.isEmpty()) << "closing asks nothing";
}

// Differs from the header edit test in the name shown: with no edited page to point to, the
// question says "Data - BH-1" and no part such as ".BH Info".
TEST_F(DataEditorPage, CloseQuestionForAChangeNoDataPageHoldsNamesTheFileAlone)
{
    // As an import leaves a new data set: modified, no page or header edited.
    TDataEditorFrm *page = openSample();
    // Sets the page's own flag only; the grids and the header stay unmodified.
    page->SetModified(true);
    test::ScopedScriptedMessages scripted;
    scripted->Answers = {TMessageAnswer{mrCancel}};
    // Starts true, so the refusal has to come from the Cancel answer.
    bool canClose = true;
    page->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    ASSERT_EQ(scripted->Seen.size(), 1);
    EXPECT_EQ(scripted->Seen[0].Text,
              "The file \"Data - BH-1\" has been modified, would you like to save \"Data - BH-1\" before closing?");
}

TEST_F(DataEditorPage, CloseQuestionAfterAHeaderEdit)
{
    TDataEditorFrm *page = openSample();
    // The first tab is the borehole header, which holds the easting field; the data grids follow
    // it.
    page->pcEdit->setCurrentIndex(0);
    page->edtEasting->setFocus();
    QTest::keyClicks(page->edtEasting, "5");
    EXPECT_TRUE(page->Model().BhInfoModified());

    test::ScopedScriptedMessages scripted;
    // Yes, the failed save's error box, then Cancel.
    scripted->Answers = {TMessageAnswer{mrYes}, TMessageAnswer{mrOk}, TMessageAnswer{mrCancel}};
    bool canClose = true;
    {
        // The fault lasts for this block only. The save chosen with Yes fails at its commit step,
        // and the second query below runs without the fault.
        test::ScopedSaveFault fault(TSaveFault::Commit);
        page->FormCloseQuery(canClose);
    }
    EXPECT_FALSE(canClose) << "Yes without a successful save keeps the page";
    EXPECT_TRUE(page->Modified());
    // The page is still modified, so the question comes again and takes the Cancel that is left in
    // the script.
    page->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    // The three messages in order are the first question, the save failure and the second
    // question.
    ASSERT_EQ(scripted->Seen.size(), 3);
    EXPECT_EQ(scripted->Seen[1].Title, "Data Save Failure");
    EXPECT_EQ(scripted->Seen[0].Title, "Save Warning");
    EXPECT_EQ(scripted->Seen[0].Text,
              "The file \"Data - BH-1.BH Info\" has been modified, would you like to save \"Data - BH-1\" before closing?");
    // With a single page there is nothing for a No to All to apply to, so only three buttons are
    // offered.
    EXPECT_EQ(scripted->Seen[0].Buttons, mbYesNoCancel);

    // A second page brings No to All; No closes and keeps the bounds.
    window->CreatePage(TPage::pEditor, false);
    scripted->Answers = {TMessageAnswer{mrNo}};
    // The new page has come to the front, so the first one is shown again before it is closed.
    window->ShowForm(page);
    page->move(0, 0);
    // A real close this time, not just the query, so that storing the bounds and removing the page
    // are covered too.
    ASSERT_TRUE(page->close());
    EXPECT_EQ(scripted->Seen.last().Buttons, mbYesNoCancel | mbNoToAll);
    // The width is read before the pending deletes are run below; the page must not be touched
    // after that.
    EXPECT_EQ(DNA->DataEditorBounds.Right, page->width());
    // Deferred deletes are not run by themselves inside a test body, so they are flushed before
    // the editors are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->FindAllForms(TPage::pEditor).size(), 1);
}

// ---- Menus ----

TEST_F(DataEditorPage, MenusCommandsAndEditActions)
{
    // An import entry whose last member, the handler, is left empty.
    TExchangeEntry later{TExchangeMenu::Import, 100, QStringLiteral("miLaterImport"), QStringLiteral("Later ..."),
                         TExchangeStep::Plain, QString(), {}};
    // Registered before the page is opened, so that the page has a command for it.
    RegisterExchangeEntry(later);
    TDataEditorFrm *page = openSample();
    QStringList entries;
    // Separators are noted as "-", so one comparison covers the entries, their order and their
    // grouping.
    for (QAction *a : page->miNewData->actions()) {
        entries << (a->isSeparator() ? "-" : a->text());
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        }
    }
    EXPECT_EQ(entries, (QStringList{"Edit Note", "Edit Text", "Interval Text", "Point Text", "Vertical Text", "-",
                                    "Interval Data", "Point Data", "Time Data", "-", "Lithology", "Percent",
                                    "Interbed", "-", "Bitmap", "Fill Bar", "Fracture", "Point Symbol", "Symbol",
                                    "Tadpole", "Water Levels", "Construction", "-", "Horizontal Line",
                                    "Orientation", "Scale Table", "Color Table"}));

    const struct {
        TGridEditKind Kind;
        const char *Caption, *Tip;
    } edits[] = {{TGridEditKind::Cut, "Cu&t", "Cut"},         {TGridEditKind::Copy, "&Copy", "Copy"},
                 {TGridEditKind::Paste, "&Paste", "Paste"},   {TGridEditKind::Delete, "&Delete", "Delete"},
                 {TGridEditKind::SelectAll, "Select &All", "Select All"}, {TGridEditKind::Undo, "&Undo", "Undo"}};
    // A docked page's menu shows the window's hot key after a tab; the caption is before it.
    for (const auto &e : edits) {
        // Takes the text before the first tab; a text without a tab comes back whole, so this also
        // works when no hot key is shown.
        EXPECT_EQ(page->EditAction(e.Kind)->text().section(QLatin1Char('\t'), 0, 0), e.Caption);
        EXPECT_EQ(page->EditAction(e.Kind)->toolTip(), e.Tip);
    }
    EXPECT_EQ(page->EditAction(TGridEditKind::Cut)->statusTip(), "Cuts the selection and puts it on the Clipboard");

    // Columns hidden on entity pages, shown on grouped ones.
    showPage(page, wrText);
    // exec blocks until the menu closes, so the closing is queued first and runs in the menu's own
    // event loop. The menu has been opened for the current page by the time the visibility is
    // read.
    QTimer::singleShot(0, page->pmGridPopup, &QMenu::close);
    page->pmGridPopup->exec(QPoint(10, 10));
    EXPECT_FALSE(page->miCols->menuAction()->isVisible());
    showPage(page, wrPoint);
    QTimer::singleShot(0, page->pmGridPopup, &QMenu::close);
    page->pmGridPopup->exec(QPoint(10, 10));
    EXPECT_TRUE(page->miCols->menuAction()->isVisible());
    EXPECT_TRUE(page->Commands["cmdAddColumn"]->isVisible());

    // An import or export registered without a handler is there, disabled; its handler enables it.
    page->UpdateCommands();
    // The command exists under the entry's name but cannot be run yet.
    EXPECT_FALSE(page->Commands["miLaterImport"]->isEnabled());
    // The file, compile, row and page commands are the page's own.
    for (const char *name : {"cmdFileSave", "cmdFileOpen", "cmdFileSaveAs", "cmdNewFromDesign", "cmdBatchCompile",
                             "cmdRowsSort", "cmdColsStatistics", "cmdShowData", "cmdEditPageName",
                             "cmdDeleteDataPage", "cmdAddColumn", "cmdEditColumnHeaders"})
        EXPECT_TRUE(page->Commands[name]->isEnabled()) << name;
    EXPECT_TRUE(page->Commands["cmdClose"]->isEnabled());
    later.Run = [](TDataEditorFrm &, const QString &) {};
    // The same name is registered again, now with a handler; UpdateCommands then enables the
    // command on the page that is already open.
    RegisterExchangeEntry(later);
    page->UpdateCommands();
    EXPECT_TRUE(page->Commands["miLaterImport"]->isEnabled());
}

// ---- Real size ----

std::unique_ptr<TWRDataModule> bigBorehole(int rows)
{
    // Two point curves of the same group and the same depths, each with the given number of rows.
    auto data = std::make_unique<TWRDataModule>();
    for (const char *name : {"Gamma", "Density"}) {
        auto *curve = data->AddNewList(name, "Logs", wrPoint);
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_unique<TPointData>();
            // A step of 0.01 shown with two decimals gives each row its own depth text: row 250 is
            // at 2.50.
            row->Depth.SetValue(i * 0.01, fkReal);
            row->Depth.Decimals = 2;
            row->Value.SetValue(i, fkReal);
            curve->AddData(std::move(row));
        }
    }
    return data;
}

TEST_F(DataEditorPage, ABigPageHasNoMoreWidgetsThanASmallOne)
{
    // Opens a new page with that many rows and returns how many widgets sit below its grid, at any
    // depth.
    auto childrenFor = [this](int rows) {
        auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        page->Model().WrData = bigBorehole(rows);
        page->LoadEditor();
        window->show();
        TBaseGrid *grid = page->PageGrid(0);
        // Grid 0 is on tab 1, because the header takes tab 0. The tab must be current for the grid
        // to be laid out before counting.
        page->pcEdit->setCurrentIndex(1);
        QApplication::processEvents();
        // Both curves share one grid of three columns, so the count below covers the two together.
        EXPECT_EQ(grid->Model().ColCount(), 3);
        return int(grid->findChildren<QWidget *>().size());
    };
    const int small = childrenFor(10);
    const int big = childrenFor(100000);
    // Ten rows and a hundred thousand give the same count only if cells are painted and have no
    // widgets of their own.
    EXPECT_EQ(big, small);
}

// ---- Screenshots ----

TEST_F(DataEditorPage, Screenshots)
{
    TDataEditorFrm *page = openSample();
    TBaseGrid *grid = showPage(page, wrLithology);
    ASSERT_TRUE(grid);
    QApplication::processEvents();
    test::SaveScreenshot(window.get(), "data-editor");
    page->pcEdit->setCurrentIndex(0);
    QApplication::processEvents();
    test::SaveScreenshot(window.get(), "data-editor-bhinfo");

    // popup returns at once where exec would block, so both menus can be open for the picture. The
    // position is the lower left corner of the menu's title, where a click would open it.
    page->miData->popup(page->MenuBar->mapToGlobal(page->MenuBar->actionGeometry(page->miData->menuAction()).bottomLeft()));
    page->miNewData->popup(page->miData->mapToGlobal(page->miData->actionGeometry(page->miNewData->menuAction()).topRight()));
    QApplication::processEvents();
    // Gives the menus a moment to be shown and painted before the grab.
    QTest::qWait(50);
    test::SaveScreenshot(page->miNewData, "data-editor-new-page-menu");
    page->miNewData->close();
    page->miData->close();

    // The rest of the test looks at the page as a floating window, where its Dock action matters.
    window->UndockPage(page);
    QApplication::processEvents();
    QAction *dock = page->NamedAction("Dock");
    ASSERT_TRUE(dock);
    EXPECT_EQ(page->actions(), QList<QAction *>{dock}) << "the floating page's menu holds Dock alone";
    // The page with its menu open over it, as the user sees it after a right click.
    QMenu menu;
    // A menu of the test's own, filled with the page's actions. It only refers to them, so they
    // outlive it.
    menu.addActions(page->actions());
    menu.popup(page->mapToGlobal(QPoint(220, 120)));
    QApplication::processEvents();
    // The grab holds the page alone, since an open menu is a window of its own. It is therefore
    // painted on below, at the same offset of 220, 120.
    QImage picture = page->grab().toImage();
    {
        // The inner block ends the painter before the picture is saved; an image should not be
        // used while it is still painted on.
        QPainter painter(&picture);
        painter.drawPixmap(QPoint(220, 120), menu.grab());
    }
    menu.close();
    test::SaveReviewPicture(picture, "data-editor-floating.png");
    dock->trigger();
    EXPECT_TRUE(window->IsDocked(page));
}

} // namespace
} // namespace wm
