/*
 * Tests the data editor's row and column tools at two levels. The dialog tests build small
 * in-memory grids, set the dialog's controls, press OK and compare the grid text, the recorded
 * messages and the settings left in DNA. The command tests open a real editor page in a main
 * window, select rows, run a command while a scripted callback answers its modal dialog, and then
 * read the grid back. A parameterised group repeats the undo scenarios through the menu action and
 * the keyboard. In the grids row 0 holds the column titles and data starts at row 1.
 */
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "dataeditor/grid_buffer.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/column_tool_dialogs.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/data_editor_row_commands.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/row_column_dialogs.h"
#include "design/ui/number_edit.h"
#include "dialog_controls.h"
#include "grid_columns.h"
#include "foundation/dna.h"
#include "foundation/ui/edit_text_dialog.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/text_editor_frame.h"
#include "foundation/zaruro.h"
#include "platform/shell_service.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace wm {
namespace {

using test::ClickControl;
using test::FindControl;

// ---- The dialogs alone ----

class ToolDialogs : public ::testing::Test {
protected:
    // The first string of each column is its title and the rest are its data rows, so {"Gamma",
    // "1.5", ""} gives a column called Gamma with two data rows. The column helper below returns
    // the data rows alone, without the title.
    static std::unique_ptr<TBaseGridModel> gridOf(const std::vector<QStringList> &columns)
    {
        return test::GridOfColumns(columns);
    }
    static QStringList column(const TBaseGridModel &grid, int col) { return test::GridColumn(grid, col); }

    // Expected cell texts such as "3.00" are written with the en_US decimal point, so the locale
    // has to be in force before a dialog parses or formats a number.
    test::ScopedLocale locale{QStringLiteral("en_US")};
    test::ScopedSettings settings;
    // Message boxes take their replies from Answers and leave their text, type and buttons in
    // Seen. Seen keeps growing within a test, which is why later checks look at index 1 or clear
    // the list first.
    test::ScopedScriptedMessages messages;
};

TEST_F(ToolDialogs, RowCountPersonalities)
{
    // One dialog serves four operations. Each row lists what must differ: the caption, whether the
    // start row is shown, and the wording of the labels.
    struct Case {
        TGridOp op;
        const char *caption;
        bool startShown;
        const char *startLabel;
        const char *countLabel;
        const char *screenshot;
    } cases[] = {
        {goAppend, "Append Rows to Grid", false, "Starting at Row:", "Number of Rows:", "rows-append-dialog"},
        {goInsert, "Insert Rows to Grid", true, "Before Row:", "Number of Rows:", "rows-insert-dialog"},
        {goDelete, "Delete Rows from Grid", true, "Starting at Row:", "Number of Rows:", "rows-delete-dialog"},
        {goGoTo, "Go To Grid Row", false, "Starting at Row:", "Go To Row", "rows-goto-dialog"},
    };
    for (const Case &c : cases) {
        // The values are passed in as the proposal. For Go To the count doubles as the highest row
        // that can be chosen, so the 7 here comes back as the spin box maximum below.
        int start = 3, count = 7;
        QString caption, startLabel, countLabel;
        bool startShown = true;
        int countMax = 0;
        // The driver has to be set up before the dialog is executed, because the call blocks until
        // the dialog closes. The callback only reads the controls into locals and presses no
        // button, so the call is expected to return false.
        test::DriveNextModal(
            [&](QWidget *dialog) {
                ASSERT_TRUE(dialog);
                caption = dialog->windowTitle();
                startShown = FindControl<QSpinBox>(dialog, "edtStartRow")->isVisible();
                startLabel = FindControl<QLabel>(dialog, "lblStartRow")->text();
                countLabel = FindControl<QLabel>(dialog, "lblRowCnt")->text();
                countMax = FindControl<QSpinBox>(dialog, "edtRowCnt")->maximum();
            },
            c.screenshot);
        EXPECT_FALSE(ExecuteRowsCntDlg(c.op, start, count)) << c.caption;
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(startShown, c.startShown) << c.caption;
        EXPECT_EQ(startLabel, c.startLabel) << c.caption;
        EXPECT_EQ(countLabel, c.countLabel) << c.caption;
        // Only Go To is bounded by the grid: its maximum is the count passed in, 7. The other
        // three operations allow up to 1,000,000 rows.
        EXPECT_EQ(countMax, c.op == goGoTo ? 7 : 1000000) << c.caption;
    }
}

TEST_F(ToolDialogs, GoToCannotBeEnteredBeyondTheLastRow)
{
    int start = 1, row = 12;
    test::DriveNextModal([](QWidget *dialog) {
        test::TypeInto(dialog, "edtRowCnt", QStringLiteral("99"));
        ClickControl(dialog, "OKBtn");
    });
    ASSERT_TRUE(ExecuteRowsCntDlg(goGoTo, start, row));
    // Checked as a bound and not as an exact row, because the entry of 99 may be cut down to the
    // limit or have its second digit refused. Either way the row must not pass 12.
    EXPECT_LE(row, 12);
}

TEST_F(ToolDialogs, ColumnMathAsksThenComputesAndKeepsItsSettings)
{
    // The data mixes the kinds of cell the calculation can meet: numbers, a blank and a text. The
    // Out column stays untouched, since the dialog is left on its proposal of writing back into
    // Gamma.
    auto grid = gridOf({{"Gamma", "1.5", "", "abc", "4"}, {"Out", "", "", "", ""}});
    TdlgColMath dialog(*grid, 0, true);
    dialog.show();
    test::SaveScreenshot(&dialog, "column-math-constant-dialog");
    dialog.cmbOp->setCurrentIndex(moMultiply);
    dialog.edtConstant->setValue(2);
    dialog.edtDecimals->setValue(1);

    // Cancelling the confirmation must leave both the dialog and the grid as they were, so that
    // the same dialog can be answered again with OK just below.
    messages->Answers = {TMessageAnswer{mrCancel}};
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(column(*grid, 0), (QStringList{"1.5", "", "abc", "4"}));

    messages->Answers = {TMessageAnswer{mrOk}};
    dialog.OKBtnClick();
    ASSERT_EQ(messages->Seen.size(), 2);
    // Index 1 is the second question; index 0 is the one that was cancelled.
    EXPECT_EQ(messages->Seen[1].Text,
              QStringLiteral("Multiply the column 'Gamma' by 2 and place the result in column 'Gamma'?"));
    EXPECT_EQ(messages->Seen[1].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(messages->Seen[1].Buttons, mbOKCancel);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Computed);
    // With one decimal, 1.5 times 2 gives "3.0" and 4 times 2 gives "8.0". The blank stays blank,
    // and "abc", which is no number, is overwritten with a blank because the output column is the
    // source column.
    EXPECT_EQ(column(*grid, 0), (QStringList{"3.0", "", "", "8.0"}));
    // An accepted calculation leaves its operator, decimals and constant in DNA, which is where
    // the next dialog takes its operator from, as the following test relies on.
    EXPECT_EQ(DNA->OperatorIndex, int(moMultiply));
    EXPECT_EQ(DNA->MathDecimals, 1);
    EXPECT_EQ(DNA->Constant, 2);
}

TEST_F(ToolDialogs, ColumnMathOfTwoColumnsProposesTheNextColumn)
{
    auto grid = gridOf({{"A", "1", "x"}, {"B", "2", "3"}, {"C", "", ""}});
    // Has to be set before the dialog is constructed, since the dialog picks up its operator from
    // DNA and the test never touches the operator box.
    DNA->OperatorIndex = moAdd;
    TdlgColMath dialog(*grid, 0, false);
    dialog.show();
    test::SaveScreenshot(&dialog, "column-math-column-dialog");
    // The dialog was opened for column 0, so the second operand proposed is the column after it.
    // The constant's edit has no part in this mode and stays hidden.
    EXPECT_EQ(dialog.cmbCol2->currentText(), QStringLiteral("B"));
    EXPECT_FALSE(dialog.edtConstant->isVisibleTo(&dialog));
    dialog.cmbColOut->setCurrentIndex(2);
    messages->Answers = {TMessageAnswer{mrOk}};
    dialog.OKBtnClick();
    EXPECT_EQ(messages->Seen[0].Text,
              QStringLiteral("Add column 'B' to the column 'A' and place the result in column 'C'?"));
    // Row 1 gives 1 + 2 = "3.00". Row 2 pairs "x" with 3, and a row with one non-numeric operand
    // yields a blank, not the other operand.
    EXPECT_EQ(column(*grid, 2), (QStringList{"3.00", ""}));

    // No row here has numbers in both columns, so even a confirmed calculation must report that
    // nothing was computed.
    auto none = gridOf({{"A", "x"}, {"B", "1"}});
    TdlgColMath nothing(*none, 0, false);
    messages->Answers = {TMessageAnswer{mrOk}};
    nothing.OKBtnClick();
    EXPECT_FALSE(nothing.Computed);
}

TEST_F(ToolDialogs, FillChecksItsValues)
{
    // An empty warning marks a case that must be accepted. Each refused case breaks one rule only:
    // the equal limits come with a valid interval of 1, and the bad intervals come with distinct
    // limits. A descending range such as 10 to 0 is valid with a positive interval.
    struct Case {
        const char *name;
        double start, end, interval;
        QString warning;
    } cases[] = {
        {"start equal to end", 5, 5, 1, QStringLiteral("The starting and ending values can't be equal.")},
        {"a negative interval", 0, 10, -5, QStringLiteral("The interval cannot be 0.")},
        {"a zero interval", 0, 10, 0, QStringLiteral("The interval cannot be 0.")},
        {"start above end is accepted", 10, 0, 2, QString()},
    };
    for (const Case &c : cases) {
        messages->Seen.clear();
        // A new dialog for each case, because result() keeps its last value and an earlier
        // acceptance would otherwise hide a later refusal.
        TdlgFillDepth dialog(QStringLiteral("Interval"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fill Interval Column"));
        dialog.edtStart->setValue(c.start);
        dialog.edtEnd->setValue(c.end);
        dialog.edtInterval->setValue(c.interval);
        dialog.OKBtnClick();
        if (c.warning.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
            EXPECT_TRUE(messages->Seen.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.name;
            ASSERT_EQ(messages->Seen.size(), 1) << c.name;
            EXPECT_EQ(messages->Seen[0].Text, c.warning) << c.name;
        }
    }
    // The series goes both ways: its values fill the dialog's edits, and after OK it carries the
    // typed ones. The callback checks the incoming interval of 5 before replacing it with 2.5 and
    // the end of 10 with 20.
    TFillSeries series{0, 10, 5, 0};
    test::DriveNextModal(
        [](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Fill Depth Column"));
            EXPECT_EQ(test::SpinText(dialog, "edtInterval"), QStringLiteral("5"));
            test::TypeInto(dialog, "edtInterval", QStringLiteral("2.5"));
            test::TypeInto(dialog, "edtEnd", QStringLiteral("20"));
            test::SaveScreenshot(dialog, "fill-depth-dialog");
            ClickControl(dialog, "OKBtn");
        });
    ASSERT_TRUE(ExecuteFillDepthDlg(series, QStringLiteral("Depth")));
    EXPECT_EQ(series.Interval, 2.5);
    EXPECT_EQ(series.End, 20);
}

TEST_F(ToolDialogs, FilterChecksItsLimitsAndKeepsThemForTheRun)
{
    auto grid = gridOf({{"V", "-1", "0", "1", "text"}});
    TdlgFilter dialog(*grid, 0);
    dialog.show();
    test::SaveScreenshot(&dialog, "filter-dialog");
    // A limit's edit opens only when its check box is ticked. With neither ticked, OK has nothing
    // to apply and warns.
    EXPECT_FALSE(dialog.edtLow->isEnabled());
    dialog.OKBtnClick();
    // value() returns a default entry when the list is too short, so a missing message fails the
    // comparison instead of indexing past the end.
    EXPECT_EQ(messages->Seen.value(0).Text, QStringLiteral("No filtering has been selected."));
    dialog.cbxLow->setChecked(true);
    dialog.cbxHigh->setChecked(true);
    EXPECT_TRUE(dialog.edtLow->isEnabled());
    // Equal limits are the boundary case: 2 and 2 must be refused, not only a low limit above the
    // high one.
    dialog.edtLow->setValue(2);
    dialog.edtHigh->setValue(2);
    dialog.OKBtnClick();
    EXPECT_EQ(messages->Seen.value(1).Text,
              QStringLiteral("The High-Pass/Low-Stop filter is greater or equal to the Low-Pass/High-Stop filter."));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.cbxHigh->setChecked(false);
    dialog.edtLow->setValue(0);
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With only the low limit of 0 active, -1 is blanked while 0 itself stays, so the limit is
    // inclusive. Text cells are not numbers and pass through unchanged.
    EXPECT_EQ(column(*grid, 0), (QStringList{"", "0", "1", "text"}));
    EXPECT_TRUE(DNA->FilterLow);
    EXPECT_FALSE(DNA->FilterHigh);
    // The high limit's value is kept even though its box was unticked before OK, so the check box
    // and the number are remembered separately.
    EXPECT_EQ(DNA->FilterHighValue, 2);
}

TEST_F(ToolDialogs, ResampleRefusesAZeroIntervalAndStaysOpen)
{
    // Depth 4 appears twice, with the values 1 and 2, to pin down how a duplicate depth is
    // handled.
    auto grid = gridOf({{"Depth", "4", "4", "5"}, {"Value", "1", "2", "3"}});
    TdlgResample dialog(*grid, wrPoint);
    dialog.show();
    test::SaveScreenshot(&dialog, "resample-dialog");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Resample Data"));
    // The interval starts at 0, which is itself invalid, so the user has to enter one before OK
    // can succeed. The refused attempt must leave the depth column as it was.
    EXPECT_EQ(dialog.edtInterval->value(), 0);
    EXPECT_TRUE(dialog.rbInterpolate->isChecked());
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(messages->Seen.value(0).Text, QStringLiteral("The interval cannot be 0."));
    EXPECT_EQ(column(*grid, 0), (QStringList{"4", "4", "5"}));
    dialog.edtInterval->setValue(0.5);
    dialog.rbClosest->setChecked(true);
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // One row is expected for the duplicated depth, carrying the value 1 of its first occurrence,
    // with a blank row after it. Both columns are written with two decimals.
    EXPECT_EQ(column(*grid, 0).mid(0, 2), (QStringList{"4.00", ""}));
    EXPECT_EQ(column(*grid, 1).mid(0, 2), (QStringList{"1.00", ""}));

    auto interval = gridOf({{"Top", "0"}, {"Base", "1"}});
    // The table kind decides whether the dialog works on top and base or on single depths. The
    // grid is the same in both checks, so its column titles do not settle it.
    EXPECT_TRUE(TdlgResample(*interval, wrVerticalText).isInterval);
    EXPECT_FALSE(TdlgResample(*interval, wrLithology).isInterval);
}

TEST_F(ToolDialogs, SmoothAndSort)
{
    auto grid = gridOf({{"Depth", "1", "2", "3", "4"}, {"V", "1", "2", "3", "4"}, {"Out", "", "", "", ""}});
    TdlgSmooth smooth(*grid, 1);
    smooth.show();
    test::SaveScreenshot(&smooth, "smooth-dialog");
    EXPECT_EQ(smooth.cmbFilter->currentText(), QStringLiteral("3"));
    EXPECT_EQ(smooth.cmbCol->currentText(), QStringLiteral("V"));
    smooth.cmbOut->setCurrentIndex(2);
    smooth.edtDecimals->setValue(1);
    smooth.OKBtnClick();
    EXPECT_TRUE(smooth.Smoothed);
    // The window is three rows and shrinks at the ends, where only two values exist: (1 + 2) / 2 =
    // 1.5 and (3 + 4) / 2 = 3.5. The inner rows average all three, for example (1 + 2 + 3) / 3 =
    // 2.0.
    EXPECT_EQ(column(*grid, 2), (QStringList{"1.5", "2.0", "3.0", "3.5"}));

    std::vector<TSortCol> keys;
    test::DriveNextModal(
        [](QWidget *dialog) {
            auto *order = FindControl<QComboBox>(dialog, "cbOrder");
            EXPECT_EQ(order->currentText(), QStringLiteral("Ascending"));
            order->setCurrentIndex(1);
            test::SaveScreenshot(dialog, "sort-dialog");
            ClickControl(dialog, "OKBtn");
        });
    ASSERT_TRUE(ExecuteSortDlg(*grid, 1, keys));
    ASSERT_EQ(keys.size(), 1u);
    // The column passed in is the proposed sort key. It is reported as numeric without the
    // callback setting anything, and only the order was changed, from Ascending to the second
    // entry.
    EXPECT_EQ(keys[0].ColIndex, 1);
    EXPECT_FALSE(keys[0].IsAscending);
    EXPECT_TRUE(keys[0].IsNumeric);
}

// ---- The commands on a page ----

class RowColumnCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateStatusWindow(QString(), test::TestOutputPath("row-column-commands.log"));
        // Puts an empty factory in place of the editor page's and keeps the previous one.
        // RegisterDataEditor then supplies the factory under test, and TearDown puts the kept one
        // back so that other tests in the process are unaffected.
        saved = RegisterPageFactory(TPage::pEditor, {});
        RegisterAppPages();
        RegisterDataEditor();
        CreateIconModule();
        window = std::make_unique<TWr8MainFrm>();
        window->resize(1000, 700);
        ASSERT_NE(ShellRecorder(), nullptr);
        // The recorder outlives a single test, so requests left by an earlier one must go before a
        // test counts its own.
        ShellRecorder()->Requests.clear();
    }
    void TearDown() override
    {
        // The statistics viewers are top-level windows that stay open after the command returns.
        // They are collected first and deleted afterwards, and a QPointer turns null if deleting
        // one viewer also destroys another, so nothing is deleted twice.
        QList<QPointer<TEditTextDialog>> viewers;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *viewer = qobject_cast<TEditTextDialog *>(w))
                viewers << viewer;
        for (const QPointer<TEditTextDialog> &viewer : viewers)
            delete viewer.data();
        window.reset();
        // Objects released with deleteLater are destroyed only when this event is delivered.
        // Flushing it here makes them go while the icon module and status window still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeIconModule();
        RegisterPageFactory(TPage::pEditor, saved);
        FreeStatusWindow();
    }

    // A page with one point table of rows depth i, value "v<i>", and one interval table.
    TDataEditorFrm *openPage(int rows)
    {
        QStringList values;
        for (int i = 1; i <= rows; ++i)
            values << QStringLiteral("v%1").arg(i);
        return openPage(values);
    }
    // The same with the point table's values given, at depths 1, 2, ...
    TDataEditorFrm *openPage(const QStringList &values)
    {
        // The cast relies on SetUp having registered the data editor as the factory for this page
        // kind.
        auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        auto data = std::make_unique<TWRDataModule>();
        data->Name = QStringLiteral("BH");
        auto *points = data->AddNewList(QStringLiteral("Gamma"), QStringLiteral("Logs"), wrPoint);
        for (int i = 1; i <= values.size(); ++i) {
            auto row = std::make_unique<TPointData>();
            // Depth i lands in grid row i, because row 0 is the title row. The tests use this to
            // read a row's origin straight from its depth.
            row->Depth.SetValue(QString::number(i));
            row->Value.SetValue(values.at(i - 1));
            points->AddData(std::move(row));
        }
        data->AddNewList(QStringLiteral("Moisture"), QStringLiteral("Lab"), wrInterval);
        // The data set has to be in the model before LoadEditor, which builds the grids from it.
        page->Model().WrData = std::move(data);
        page->LoadEditor();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return page;
    }
    TBaseGrid *showPage(TDataEditorFrm *page, TWRData kind)
    {
        // Pages are looked up by table kind, so the tests do not depend on the tab order. The
        // failure recorded at the end does not stop the test, which is why callers assert the
        // returned grid.
        for (int i = 0; i < page->Model().PageCount(); ++i)
            if (page->Model().Page(i).Kind == kind) {
                TBaseGrid *grid = page->PageGrid(i);
                page->pcEdit->setCurrentWidget(grid->parentWidget());
                QApplication::processEvents();
                return grid;
            }
        ADD_FAILURE() << "no page of kind " << int(kind);
        return nullptr;
    }
    static void selectRows(TBaseGrid *grid, int top, int bottom)
    {
        // Moving the current cell comes first, and the explicit selection then replaces whatever
        // that move selected. Grid rows count from 1 below the titles while the Qt model's rows
        // count from 0, hence the minus one: rows 3 to 4 become indexes 2 to 3.
        grid->SetCurrentCell(0, top);
        const QItemSelection rows(grid->Model().index(top - 1, 0), grid->Model().index(bottom - 1, 1));
        grid->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    }
    // Runs a command whose row-count dialog proposes (start, count) and answers it.
    static std::pair<int, int> proposedBy(const std::function<void()> &command, int answer = -1)
    {
        // Stays at -1, -1 if no dialog appears, a pair no real proposal can equal. A negative
        // answer means accepting the proposed count as it stands.
        std::pair<int, int> seen{-1, -1};
        test::DriveNextModal([&](QWidget *dialog) {
            seen = {FindControl<QSpinBox>(dialog, "edtStartRow")->value(),
                    FindControl<QSpinBox>(dialog, "edtRowCnt")->value()};
            if (answer >= 0)
                FindControl<QSpinBox>(dialog, "edtRowCnt")->setValue(answer);
            ClickControl(dialog, "OKBtn");
        });
        command();
        return seen;
    }

    QTemporaryDir dir;
    test::ScopedLocale locale{QStringLiteral("en_US")};
    test::ScopedSettings settings;
    TPageFactory saved;
    std::unique_ptr<TWr8MainFrm> window;
};

TEST_F(RowColumnCommands, AppendProposesFromTheSelectionAndMarksTheGrid)
{
    TDataEditorFrm *page = openPage(10);
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    grid->Model().SetModified(false);
    const int rows = grid->Model().RowCount();
    selectRows(grid, 4, 4);
    // A single selected row is not taken as a wish for one row: the proposal is then 50. Rows 3 to
    // 7 below are a real range and propose their own number, 5, which brings the total to 55.
    EXPECT_EQ(proposedBy([&] { cmdRowsAppendExecute(*page); }).second, 50);
    EXPECT_EQ(grid->Model().RowCount(), rows + 50);
    EXPECT_TRUE(grid->Model().Modified());
    selectRows(grid, 3, 7);
    EXPECT_EQ(proposedBy([&] { cmdRowsAppendExecute(*page); }).second, 5);
    EXPECT_EQ(grid->Model().RowCount(), rows + 55);
}

TEST_F(RowColumnCommands, InsertDeleteAndGoTo)
{
    TDataEditorFrm *page = openPage(10);
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    TBaseGridModel &model = grid->Model();
    model.SetModified(false);
    const int rows = model.RowCount();

    selectRows(grid, 3, 4);
    EXPECT_EQ(proposedBy([&] { cmdRowsInsertExecute(*page); }), std::make_pair(3, 2));
    EXPECT_TRUE(model.Modified());
    // Two rows are inserted before row 3. Depth 2 stays in row 2, rows 3 and 4 are blank, and the
    // old row 3 moves down to row 5.
    EXPECT_EQ(model.Cells(0, 2), QStringLiteral("2"));
    EXPECT_EQ(model.Cells(0, 3), QString());
    EXPECT_EQ(model.Cells(1, 4), QString());
    EXPECT_EQ(model.Cells(0, 5), QStringLiteral("3"));
    EXPECT_EQ(model.RowCount(), rows + 2);

    model.SetModified(false);
    // Rows 3 to 5 are the two blank rows and depth 3, so depth 4 moves up into row 3 and depth 10
    // ends in row 9.
    selectRows(grid, 3, 5);
    EXPECT_EQ(proposedBy([&] { cmdRowsDeleteExecute(*page); }), std::make_pair(3, 3));
    EXPECT_TRUE(model.Modified());
    EXPECT_EQ(model.RowCount(), rows + 2 - 3 + 1);  // one empty row left at the bottom
    EXPECT_EQ(model.Cells(0, 3), QStringLiteral("4"));
    EXPECT_EQ(model.Cells(0, 9), QStringLiteral("10"));
    EXPECT_EQ(model.Cells(0, 10), QString());
    // After a delete the current row is the one above the removed block, here 3 - 1 = 2.
    EXPECT_EQ(grid->Row(), 2);

    // Go To proposes the last row. RowCount includes the title row, so the last valid row number
    // is one less.
    EXPECT_EQ(proposedBy([&] { cmdRowsGoToExecute(*page); }), std::make_pair(1, model.RowCount() - 1));
    proposedBy([&] { cmdRowsGoToExecute(*page); }, 4);
    EXPECT_EQ(grid->Row(), 4);
}

// Undoing every edit after a row insert gives the grid back, not only the data:
// the inserted rows go again, the one typed into and the one left empty.
TEST_F(RowColumnCommands, UndoTakesInsertedRowsOutAgain)
{
    TDataEditorFrm *page = openPage(5);
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    TBaseGridModel &model = grid->Model();
    // Takes in the title row and every blank row, so comparing two of these lists also compares
    // the row counts and the positions of the blanks.
    const auto cells = [&model] {
        QStringList rows;
        for (int r = 0; r < model.RowCount(); ++r)
            rows << model.Cells(0, r) + QLatin1Char('|') + model.Cells(1, r);
        return rows;
    };
    const QStringList before = cells();

    selectRows(grid, 3, 4);
    proposedBy([&] { cmdRowsInsertExecute(*page); });
    ASSERT_EQ(model.RowCount(), before.size() + 2);
    TGridBuffer &buffer = page->Buffer(model);
    for (const int col : {0, 1}) {
        // Follows the order of real typing: the snapshot of the cell's old content, the key that
        // marks it as typed over, then the new text. Both cells of row 3 are edited, which adds
        // two undo steps to the insert.
        buffer.Snapshot({col, 3, col, 3});
        buffer.TypingKeyUp('2');
        model.SetEditText(col, 3, QStringLiteral("2.5"));
    }
    // There are three edits to undo, the insert and two cells, but six undos are run. The surplus
    // ones must find nothing left and must not change the grid.
    for (int undo = 0; undo < 6; ++undo)
        page->miEditUndoClick();
    EXPECT_EQ(cells(), before);
}

// ---- Undo after the row tools, through the page's own commands and keys ----

// The readings of the Undo roads: GR at depths 1 to 6.
const QStringList kReadings{"10", "500", "12", "13", "999", "14"};

using TRowTexts = std::vector<std::string>;

TRowTexts slice(const TRowTexts &rows, size_t from, size_t count)
{
    // Both ends are clamped to the vector's size, so a grid with too few rows gives a shorter
    // slice and a failed comparison instead of an iterator past the end.
    return TRowTexts(rows.begin() + qsizetype(std::min(from, rows.size())),
                     rows.begin() + qsizetype(std::min(from + count, rows.size())));
}

// Edit > Undo, or Ctrl+Z in the grid or with the focus on the page's tabs.
enum class TUndoBy { EditMenu, CtrlZ, CtrlZOnTheTabs };

class UndoAfterRowTools : public RowColumnCommands, public ::testing::WithParamInterface<TUndoBy> {
protected:
    static std::string rowText(const TBaseGridModel &model, int r)
    {
        return (model.Cells(0, r) + QLatin1Char('|') + model.Cells(1, r)).toStdString();
    }
    // The page's rows as "depth|value", blank rows included.
    static TRowTexts rowsOf(const TBaseGridModel &model)
    {
        TRowTexts rows;
        for (int r = 1; r < model.RowCount(); ++r)
            rows.push_back(rowText(model, r));
        return rows;
    }
    // The readings the page shows, in its order: every row holding a value.
    static TRowTexts readingsOf(const TBaseGridModel &model)
    {
        // Rows are picked by the value column alone, so a row with a depth but no value is not
        // listed. The sort test depends on this between its first and second undo.
        TRowTexts rows;
        for (int r = 1; r < model.RowCount(); ++r)
            if (!model.CellIsEmpty(1, r))
                rows.push_back(rowText(model, r));
        return rows;
    }
    static TRowTexts original()
    {
        TRowTexts rows;
        for (int i = 0; i < kReadings.size(); ++i)
            rows.push_back(std::to_string(i + 1) + '|' + kReadings.at(i).toStdString());
        return rows;
    }
    TBaseGrid *openReadings(TDataEditorFrm *&page)
    {
        page = openPage(kReadings);
        TBaseGrid *grid = showPage(page, wrPoint);
        if (grid)
            userBack(grid);
        return grid;
    }
    // The user back in the window after a dialog, the focus in the grid.
    void userBack(TBaseGrid *grid)
    {
        // Keyboard focus takes effect only in the active window, and closing a modal dialog can
        // leave another state behind. Without this the key events sent to the focus widget could
        // miss the grid.
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        QApplication::processEvents();
    }
    // A row command whose dialog proposes the selected rows, answered OK.
    void rowCommand(TBaseGrid *grid, int top, int bottom, const std::function<void()> &command)
    {
        selectRows(grid, top, bottom);
        ASSERT_EQ(proposedBy(command), std::make_pair(top, bottom - top + 1));
        userBack(grid);
    }
    // A click on the cell (the page takes its snapshot at the release), the
    // keys typed into its editor, and Return or nothing after them.
    static void typeInto(TBaseGrid *grid, int col, int row, const QString &text, bool commit = true)
    {
        // The cell's rectangle comes from the view, so the click goes through the same mouse path
        // as a user's. The row is shifted by one for the Qt model, as in selectRows.
        const QPoint at = grid->visualRect(grid->Model().index(row - 1, col)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        // The focus widget is asked for again at each key, because the first key can open the
        // cell's editor and move the focus from the grid into it. With commit off the editor is
        // left open for the caller to press Escape.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        if (commit)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    static void undo(TDataEditorFrm *page)
    {
        if (GetParam() == TUndoBy::EditMenu) {
            page->EditAction(TGridEditKind::Undo)->trigger();
        } else {
            // Plain Ctrl+Z goes to whatever holds the focus after the last step. The tabs variant
            // first moves the focus away from the grid, so the shortcut has to work for the page
            // as a whole.
            if (GetParam() == TUndoBy::CtrlZOnTheTabs)
                page->pcEdit->tabBar()->setFocus();
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        }
        QApplication::processEvents();
    }
    // The point table's rows the page's save makes, "depth|value".
    static TRowTexts saved(TDataEditorFrm *page)
    {
        page->SaveEditor();
        TRowTexts rows;
        const TWRDataModule &set = *page->DataSet();
        for (int t = 0; t < set.Count(); ++t)
            if (set.NameAt(t) == QLatin1String("Gamma"))
                set.ReadTable(t, [&](TBaseDataList &table) {
                    table.ForEachRow([&](const TBaseData &row) {
                        if (const auto *point = dynamic_cast<const TPointData *>(&row))
                            rows.push_back(point->Depth.AsText().toStdString() + '|' +
                                           point->Value.AsText().toStdString());
                    });
                });
        return rows;
    }
};

// Rows inserted, then rows above them deleted: the Undo takes out the rows it
// inserted, not the readings that came to stand where they were.
TEST_P(UndoAfterRowTools, AnInsertUndoneAfterADeleteAboveTakesOutItsOwnRows)
{
    TDataEditorFrm *page = nullptr;
    TBaseGrid *grid = openReadings(page);
    ASSERT_TRUE(grid);
    TBaseGridModel &model = grid->Model();
    // Traced through: the insert puts blanks in rows 4 and 5, and deleting rows 1 and 2 moves them
    // up to rows 2 and 3. Rows 4 and 5 now hold depths 4 and 5, so an undo working by the old row
    // numbers would remove those readings.
    rowCommand(grid, 4, 5, [&] { cmdRowsInsertExecute(*page); });
    rowCommand(grid, 1, 2, [&] { cmdRowsDeleteExecute(*page); });
    ASSERT_EQ(slice(rowsOf(model), 0, 3), (TRowTexts{"3|12", "|", "|"}));
    undo(page);
    // A single undo reaches the insert, and the deleted depths 1 and 2 stay deleted: the row
    // delete is not an undo step of its own.
    EXPECT_EQ(slice(rowsOf(model), 0, 4), (TRowTexts{"3|12", "4|13", "5|999", "6|14"}));
    EXPECT_EQ(readingsOf(model), slice(original(), 2, 4));
    EXPECT_EQ(saved(page), slice(original(), 2, 4));
}

// A row inserted and typed into, the page sorted: each Undo gives back the
// cells it took in that row, wherever the sort put it, and the last takes the
// row out; no reading typed into nothing changes.
TEST_P(UndoAfterRowTools, UndoesAfterASortFindTheirRowWhereTheSortPutIt)
{
    TDataEditorFrm *page = nullptr;
    TBaseGrid *grid = openReadings(page);
    ASSERT_TRUE(grid);
    TBaseGridModel &model = grid->Model();
    const int rows = model.RowCount();
    rowCommand(grid, 2, 2, [&] { cmdRowsInsertExecute(*page); });
    // Depth 9 is typed into row 2, out of order on purpose. The ascending sort must carry the row
    // past depth 6, away from the place where its two edits were recorded.
    typeInto(grid, 0, 2, "9");
    typeInto(grid, 1, 2, "99");
    ASSERT_EQ(slice(rowsOf(model), 0, 3), (TRowTexts{"1|10", "9|99", "2|500"}));
    grid->SetCurrentCell(0, 1);
    test::DriveNextModal([](QWidget *dialog) { ClickControl(dialog, "OKBtn"); });
    cmdRowsSortExecute(*page);
    userBack(grid);
    TRowTexts sorted = original();
    sorted.push_back("9|99");
    ASSERT_EQ(readingsOf(model), sorted);

    // The steps come back in reverse order: the value 99, the depth 9, then the inserted row.
    // After the first one the row has no value and drops out of the readings, so both early checks
    // expect the original list. The sort takes no step and is not reversed.
    undo(page);
    EXPECT_EQ(readingsOf(model), original());
    undo(page);
    EXPECT_EQ(readingsOf(model), original());
    undo(page);
    EXPECT_EQ(slice(rowsOf(model), 0, 7), (TRowTexts{"1|10", "2|500", "3|12", "4|13", "5|999", "6|14", "|"}));
    EXPECT_EQ(model.RowCount(), rows) << "the page's rows as it opened";
    EXPECT_EQ(saved(page), original());
}

// Typing into an inserted row taken back by Escape twice: a value typed over a
// reading afterwards is undone as a value, giving the reading back, and the
// inserted rows are taken out by the Undo after it.
TEST_P(UndoAfterRowTools, EscapeTwiceAfterTypingIntoAnInsertedRowLeavesTheInsertUndoable)
{
    TDataEditorFrm *page = nullptr;
    TBaseGrid *grid = openReadings(page);
    ASSERT_TRUE(grid);
    TBaseGridModel &model = grid->Model();
    rowCommand(grid, 4, 5, [&] { cmdRowsInsertExecute(*page); });
    typeInto(grid, 0, 4, "3.5", false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    // The insert moved depth 4 to row 6 and depth 5 to row 7, so the 77 typed next goes over the
    // reading 999. The abandoned 3.5 must leave no trace in row 4.
    ASSERT_EQ(slice(rowsOf(model), 3, 4), (TRowTexts{"|", "|", "4|13", "5|999"}));
    typeInto(grid, 1, 7, "77");
    ASSERT_EQ(rowText(model, 7), "5|77");

    // Exactly two undos are expected to suffice, one for the 77 and one for the insert. A leftover
    // step from the cancelled typing would use up the second and leave the blank rows in place.
    undo(page);
    EXPECT_EQ(slice(rowsOf(model), 0, 8), (TRowTexts{"1|10", "2|500", "3|12", "|", "|", "4|13", "5|999", "6|14"}));
    undo(page);
    EXPECT_EQ(slice(rowsOf(model), 0, 6), original());
    EXPECT_EQ(saved(page), original());
}

INSTANTIATE_TEST_SUITE_P(DataEditor, UndoAfterRowTools,
                         ::testing::Values(TUndoBy::EditMenu, TUndoBy::CtrlZ, TUndoBy::CtrlZOnTheTabs),
                         [](const ::testing::TestParamInfo<TUndoBy> &info) {
                             // The suffix becomes part of the test's name, which googletest
                             // requires to be unique and free of spaces. A further enum value
                             // needs its own case here, since the default already names the tabs
                             // variant.
                             switch (info.param) {
                             case TUndoBy::EditMenu:
                                 return std::string("EditMenu");
                             case TUndoBy::CtrlZ:
                                 return std::string("CtrlZ");
                             default:
                                 return std::string("CtrlZOnTheTabs");
                             }
                         });

TEST_F(RowColumnCommands, FillAnIntervalPageFromTheCurrentRow)
{
    TDataEditorFrm *page = openPage(3);
    page->edtStart->setText(QStringLiteral("0"));
    page->edtEnd->setText(QStringLiteral("10"));
    TBaseGrid *grid = showPage(page, wrInterval);
    ASSERT_TRUE(grid);
    // Filling starts at the current row, so row 1 is chosen to get the series from the top of the
    // empty interval table.
    grid->SetCurrentCell(0, 1);
    grid->Model().SetModified(false);
    test::DriveNextModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Fill Interval Column"));
        EXPECT_EQ(test::SpinText(dialog, "edtEnd"), QStringLiteral("10"));
        test::TypeInto(dialog, "edtInterval", QStringLiteral("3"));
        ClickControl(dialog, "OKBtn");
    });
    cmdColsFillExecute(*page);
    EXPECT_TRUE(grid->Model().Modified());
    QStringList tops, bases;
    for (int r = 1; r <= 5; ++r) {
        tops << grid->Model().Cells(0, r);
        bases << grid->Model().Cells(1, r);
    }
    // Each base is the next row's top, 3 apart. The rows are expected to run beyond the end of 10:
    // 9 to 12 covers it and 12 to 15 follows.
    EXPECT_EQ(tops, (QStringList{"0", "3", "6", "9", "12"}));
    EXPECT_EQ(bases, (QStringList{"3", "6", "9", "12", "15"}));
}

TEST_F(RowColumnCommands, FillProposesTheHeadersDepthsWithTheirThousandsSeparators)
{
    test::ScopedLocale locale(QStringLiteral("en_US"));
    TDataEditorFrm *page = openPage(3);
    page->edtStart->setText(QStringLiteral("1,000.5"));
    page->edtEnd->setText(QStringLiteral("1,200.25"));
    ASSERT_TRUE(showPage(page, wrPoint));
    QString start, end;
    // The header's texts carry en_US thousands separators, so "1,000.5" must be read as 1000.5 and
    // shown without the comma. The dialog is cancelled because only its proposals matter here.
    test::DriveNextModal([&](QWidget *dialog) {
        start = test::SpinText(dialog, "edtStart");
        end = test::SpinText(dialog, "edtEnd");
        ClickControl(dialog, "CancelBtn");
    });
    cmdColsFillExecute(*page);
    EXPECT_EQ(start, QStringLiteral("1000.5"));
    EXPECT_EQ(end, QStringLiteral("1200.25"));
}

TEST_F(RowColumnCommands, ARefusedFillLeavesTheGrid)
{
    test::ScopedScriptedMessages messages;
    TDataEditorFrm *page = openPage(3);
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    grid->Model().SetModified(false);
    const int rows = grid->Model().RowCount();
    test::DriveNextModal([](QWidget *dialog) {
        test::TypeInto(dialog, "edtStart", QStringLiteral("0"));
        test::TypeInto(dialog, "edtEnd", QStringLiteral("1000"));
        // A range of 1000 at a step of 0.000001 would need about 1,000,000,000 rows, far above the
        // limit of 1,000,000. The refusal has to come before the grid grows or is marked as
        // modified, which the checks below confirm.
        test::TypeInto(dialog, "edtInterval", QStringLiteral("0.000001"));
        ClickControl(dialog, "OKBtn");
    });
    cmdColsFillExecute(*page);
    EXPECT_EQ(grid->Model().RowCount(), rows);
    EXPECT_EQ(grid->Model().Cells(0, 1), QStringLiteral("1"));
    EXPECT_FALSE(grid->Model().Modified());
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_TRUE(messages->Seen[0].Text.contains(QStringLiteral("at most 1,000,000 rows")));
}

TEST_F(RowColumnCommands, SortDescendingByTheChosenColumn)
{
    TDataEditorFrm *page = openPage(4);
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    grid->SetCurrentCell(0, 1);
    grid->Model().SetModified(false);
    test::DriveNextModal([](QWidget *dialog) {
        FindControl<QComboBox>(dialog, "cbOrder")->setCurrentIndex(1);
        ClickControl(dialog, "OKBtn");
    });
    cmdRowsSortExecute(*page);
    QStringList depths;
    for (int r = 1; r <= 4; ++r)
        depths << grid->Model().Cells(0, r);
    EXPECT_EQ(depths, (QStringList{"4", "3", "2", "1"}));
    // The value "v4" has to arrive together with depth 4: the sort moves whole rows, not just the
    // key column.
    EXPECT_EQ(grid->Model().Cells(1, 1), QStringLiteral("v4"));
    EXPECT_TRUE(grid->Model().Modified());
}

TEST_F(RowColumnCommands, StatisticsShowInAViewerOrWarn)
{
    test::ScopedScriptedMessages messages;
    TDataEditorFrm *page = openPage(3);
    TBaseGrid *grid = showPage(page, wrPoint);
    ASSERT_TRUE(grid);
    // Replaces depth 2 with a text, leaving 1 and 3 as the only numbers. The statistics must skip
    // the text, hence two samples.
    grid->Model().SetCells(0, 2, QStringLiteral("x"));
    grid->SetCurrentCell(0, 1);
    cmdColsStatisticsExecute(*page);
    TEditTextDialog *viewer = nullptr;
    // The viewer is not modal and the command returns no handle to it, so it is found among the
    // visible top-level windows. TearDown deletes it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TEditTextDialog *>(w); d && d->isVisible())
            viewer = d;
    ASSERT_TRUE(viewer);
    const QString title = grid->Model().Cells(0, 0);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("'%1' Column Statistics").arg(title));
    const QString text = viewer->Editor->Memo->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Column Name = %1\nSamples = 2\nMinimum = 1.0000").arg(title)))
        << qPrintable(text);
    // For 1 and 3 the mean is 2 and the squared deviations add up to 2. Divided by n - 1 = 1, the
    // root is 1.4142, so this is the sample deviation; dividing by n would give 1.0000.
    EXPECT_TRUE(text.contains(QStringLiteral("Standard Deviation = 1.4142")));

    grid->SetCurrentCell(1, 1);  // "v1", "v2", "v3"
    cmdColsStatisticsExecute(*page);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("There were no numeric values found."));
}

TEST_F(RowColumnCommands, ListingFromThePage)
{
    TDataEditorFrm *page = openPage(2);
    ShowDataClick(*page);
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    // The listing is written to a file and handed to the shell service, whose recorder holds the
    // path as the request's target. The test reads the file from there and removes it at the end.
    const QString file = ShellRecorder()->Requests[0].Target;
    const QString text = QString::fromUtf8(test::ReadBytes(file));
    EXPECT_TRUE(text.contains(QStringLiteral("Type: Point Data -- Table Name: \"Gamma\", Group Name: \"Logs\"")));
    // The listing numbers its rows, so the first 2 is the row number and the second is the depth,
    // followed by the value.
    EXPECT_TRUE(text.contains(QStringLiteral("  2.          2       v2")));
    QFile::remove(file);
}

} // namespace
} // namespace wm
