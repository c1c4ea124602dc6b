// The LAS section page: its grids, the kind choice with its key columns and pick
// lists, what can be selected, and the min/max scan.
#include "data/data_file.h"
#include "dataeditor/ui/grid_cell_editor.h"
#include "data/data_module.h"
#include "exchange/las/las_section_writer.h"
#include "exchange/common/ui/dn_string_grid.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "foundation/zaruro.h"
#include "test_support.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Fixture for the tests of the curve page. load hands out pointers into reader, and the tests pass
// them on to frame, so frame is declared after reader and destroyed before it.
class LasCurveFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateStatusWindow(dir.filePath("none.err"), dir.filePath("log.txt"));
    }
    void TearDown() override { FreeStatusWindow(); }

    // Parses the fixture into the shared reader and returns its nth column data section, counted
    // from 0. The reader owns the section, so the pointer is for use until the next parse.
    TLASSection *load(const char *file, int nth = 0)
    {
        // An ASSERT cannot stand here, since it needs a function that returns void. A failed parse
        // is recorded and the search still runs.
        EXPECT_TRUE(reader.ParseFile(test::FixturePath(QStringLiteral("las/") + QLatin1String(file))));
        for (const auto &s : reader.Sections) {
            // The && counts nth down at column data sections alone: with nth 2, two of them are
            // passed over and the third is returned.
            if (s->SectionType == lasColumnData && nth-- == 0)
                return s.get();
        }
        return nullptr;
    }
    QStringList column(TDnStringGrid *grid, int col)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->Cell(col, r);
        return out;
    }
    // An editor can exist as a hidden child of the grid, so being found is not enough; it has to
    // be visible too.
    static bool editorShown(TDnStringGrid *grid)
    {
        const auto *editor = grid->findChild<TGridCellEditor *>();
        return editor && editor->isVisible();
    }
    // Writes the ticks as one digit for each column in list order, so "1101" means that the third
    // column alone is left out.
    static QString includes(const TLasColList &list)
    {
        QString out;
        for (const TLasCol &c : list)
            out += c.Include ? '1' : '0';
        return out;
    }

    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    TLASReader reader;
    TfrLasCurve frame;
};

TEST_F(LasCurveFrame, FillsBothGridsInTheCompactAndFullView)
{
    TLASSection *log = load("las20_params.las");
    // The last argument picks the view: false gives the compact one, five parameter columns here,
    // and true the full one, where "Code" stands in column 3.
    frame.SetDataSection(log, &reader, false);
    EXPECT_EQ(frame.lblSectionName->text(), "Log/Curve Information");
    EXPECT_EQ(frame.grdParam->columnCount(), 5);
    EXPECT_EQ(frame.grdParam->HeaderText(4), "Data Field Name");
    EXPECT_EQ(column(frame.grdParam, frame.ParamCols.Value), QStringList({"58.0", "59.5", "1", "216.0", "WATER"}));
    EXPECT_EQ(includes(frame.Params), "00000") << "no parameter selected";
    EXPECT_EQ(includes(frame.DataCols), "10") << "the depth column only";
    EXPECT_TRUE(frame.ParamsShown());

    // The same section is set again on the same frame, so this also checks that the grids are
    // rebuilt when the view changes.
    frame.SetDataSection(log, &reader, true);
    EXPECT_EQ(frame.grdColDef->columnCount(), 6);
    EXPECT_EQ(frame.grdColDef->HeaderText(3), "Code");
    // Two parameters are called BHT, and the suffix on the second keeps their rows apart.
    EXPECT_EQ(column(frame.grdParam, 1), QStringList({"BHT", "BHT (1)", "RUN[1]", "BS", "MUD"}));

    // A section without parameters hides their tab.
    frame.SetDataSection(load("las20_window.las"), &reader, false);
    EXPECT_FALSE(frame.ParamsShown());
}

TEST_F(LasCurveFrame, LithologyTakesTopAndBaseAndOffersItsColumnsAsPickList)
{
    frame.SetDataSection(load("las20_lithology.las"), &reader, false);
    frame.SetTableName("Lithology");
    EXPECT_EQ(frame.Table(), wrLithology);
    const QStringList fields = column(frame.grdColDef, frame.ColDefCols.Field);
    // The first two rows take the kind's own field names whatever the file calls them. The other
    // rows stay unnamed and unticked until the user picks a field.
    EXPECT_EQ(fields, QStringList({"Top", "Base", "", ""}));
    EXPECT_EQ(includes(frame.DataCols), "1100");
    EXPECT_EQ(frame.grdColDef->EditStyleOf(frame.ColDefCols.Field, 3), esPickList);

    QStringList items;
    // Calls the grid's handler directly, as opening the list would. It has a side effect besides
    // filling items: the row asked for is ticked, which turns "1100" into "1101".
    frame.grdColDef->OnGetPickListItems(frame.ColDefCols.Field, 3, items);
    EXPECT_EQ(items.value(0), "Base") << "the kind's columns from the second on";
    EXPECT_TRUE(items.contains("Lithology")) << items.join(',').toStdString();
    EXPECT_EQ(includes(frame.DataCols), "1101") << "opening the list includes the row";

    frame.SetTableName("Point Data");
    // Going back to a kind without top and base brings the names of the file's curves back and
    // takes the pick list away.
    EXPECT_EQ(column(frame.grdColDef, frame.ColDefCols.Field), QStringList({"Depth", "TOP", "BASE", "LITH"}));
    EXPECT_EQ(frame.grdColDef->EditStyleOf(frame.ColDefCols.Field, 3), esSimple);
}

TEST_F(LasCurveFrame, TheDepthColumnCannotBeDeselected)
{
    frame.SetDataSection(load("las20_basic.las"), &reader, false);
    // The page has to be shown so that the cells have the places the clicks below are aimed at.
    frame.show();
    TDnStringGrid *grid = frame.grdColDef;
    // CellRect and Cell take the column first and then the row, while setCurrentCell takes the row
    // first. Swapped arguments would still compile.
    const QRect depthCheck = grid->CellRect(0, 0);
    // Item views get their mouse events through the viewport, so clicks go there and keys go to
    // the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, depthCheck.center());
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Space);
    // The third way to clear the tick after the click and the space key. The button may clear the
    // other rows, but the depth row has to keep its 1.
    frame.btnColNone->click();
    EXPECT_EQ(includes(frame.DataCols), "10000");

    // Rows below it toggle by click and by key; Tab is no toggle.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 1).center());
    grid->setCurrentCell(2, 0);
    QTest::keyClick(grid, Qt::Key_X);
    QTest::keyClick(grid, Qt::Key_Tab);
    // The click ticked row 1 and X ticked row 2. Had Tab toggled as well, a digit would differ,
    // such as "11000" if it acted on row 2 again.
    EXPECT_EQ(includes(frame.DataCols), "11100");
    frame.btnColAll->click();
    EXPECT_EQ(includes(frame.DataCols), "11111");

    // Nor does its row take the current cell: a click, a double click, an arrow
    // key or the code leave the cell where it was and open no editor.
    grid->setCurrentCell(1, frame.ColDefCols.Field);
    // The current cell now stands in row 1, directly below the depth row, so the Up key would
    // reach row 0 if nothing held it back.
    const QPoint depthField = grid->CellRect(frame.ColDefCols.Field, 0).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, depthField);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, depthField);
    QTest::keyClick(grid, Qt::Key_Up);
    grid->setCurrentCell(0, 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), frame.ColDefCols.Field);
    EXPECT_FALSE(editorShown(grid)) << "no editor opened on the depth row";
    // The parameter grid shares none of this restriction: its row 0 is an ordinary row, so its
    // cell must carry the editable flag.
    EXPECT_EQ(frame.grdParam->model()->flags(frame.grdParam->model()->index(0, 1)) & Qt::ItemIsEditable,
              Qt::ItemIsEditable)
        << "every parameter row is selected and edited";
}

TEST_F(LasCurveFrame, ATopAndBaseKindIsRefusedForOneColumn)
{
    frame.SetDataSection(load("las20_onecol.las"), &reader, false);
    // This kind is accepted for a single column without a message, so the one message counted
    // below comes from the next call.
    frame.SetTableName("Point Data");
    frame.SetTableName("Lithology");
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_TRUE(messages->Seen[0].Text.contains("top and a base")) << messages->Seen[0].Text.toStdString();
    // The refusal does not fall back to Point Data: the kind is cleared to wrBase and the box is
    // emptied, while the depth column stays ticked.
    EXPECT_EQ(frame.Table(), wrBase);
    EXPECT_EQ(frame.cbxTables->currentText(), "");
    EXPECT_EQ(includes(frame.DataCols), "1");
}

TEST_F(LasCurveFrame, MinMaxScanLeavesTextColumnsEmpty)
{
    // The 2 asks for the third column data section of the file. Its rows 0 and 1 hold numbers and
    // its row 2 holds text.
    frame.SetDataSection(load("las30_sections.las", 2), &reader, true);
    frame.btnScan->click();
    // Min is used as a column index from here on, so a negative value has to end the test. The
    // maximum stands in the next column, Min + 1.
    ASSERT_GE(frame.ColDefCols.Min, 0);
    EXPECT_EQ(frame.grdColDef->HeaderText(frame.ColDefCols.Min), "Min");
    EXPECT_FALSE(frame.grdColDef->Cell(frame.ColDefCols.Min, 0).isEmpty());
    EXPECT_FALSE(frame.grdColDef->Cell(frame.ColDefCols.Min + 1, 1).isEmpty());
    EXPECT_EQ(frame.grdColDef->Cell(frame.ColDefCols.Min, 2), "");
    EXPECT_EQ(frame.grdColDef->Cell(frame.ColDefCols.Min + 1, 2), "");
    const int columns = frame.grdColDef->columnCount();
    frame.btnScan->click();
    EXPECT_EQ(frame.grdColDef->columnCount(), columns) << "the columns are added once";
}

// A page of thousands of curves shows them without a text of each kept: a name
// typed far down and a curve unticked still reach the import, which gives what
// the same choices give the writer directly.
TEST_F(LasCurveFrame, ManyCurvesImportAsChosen)
{
    // Row 0 is the depth, so the row number of a curve equals the number in its name: row 4000 is
    // C4000 and the grid has 5001 rows.
    constexpr int kCurves = 5000;
    constexpr int kTyped = 4000;
    constexpr int kUnticked = 2;
    const QString path = dir.filePath("many.las");
    {
        QByteArray text = "~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n~WELL INFORMATION\n"
                          " STRT.M 1000.0 :\n STOP.M 1000.2 :\n STEP.M 0.1 :\n NULL. -999.25 :\n"
                          "~CURVE INFORMATION\n DEPT.M : Depth\n";
        // Both %1 markers are replaced by the first arg and %2 by the second: curve 8 becomes
        // "C8.U1 : Curve 8".
        for (int c = 1; c <= kCurves; ++c)
            text += QStringLiteral(" C%1.U%2 : Curve %1\n").arg(c).arg(c % 7).toLatin1();
        text += "~A\n";
        for (int r = 0; r < 3; ++r) {
            text += QByteArray::number(1000 + r * 0.1, 'f', 1);
            // Each reading can be told by its curve and row: curve 7 holds 7.00, 7.25 and 7.50 at
            // the three depths.
            for (int c = 1; c <= kCurves; ++c)
                text += ' ' + QByteArray::number(c + r * 0.25, 'f', 2);
            text += '\n';
        }
        // The file closes at the end of this block, so its bytes are written out before the reader
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    const auto logOf = [](TLASReader &from) {
        TLASSection *section = nullptr;
        from.FindSection(QStringLiteral("Log"), 0, lasColumnData, section);
        return section;
    };
    ASSERT_TRUE(reader.ParseFile(path));
    TLASSection *log = logOf(reader);
    ASSERT_NE(log, nullptr);
    frame.resize(800, 600);
    frame.SetDataSection(log, &reader, false);
    frame.SetupTable("Point Data");
    frame.show();
    TDnStringGrid *grid = frame.grdColDef;
    ASSERT_EQ(grid->rowCount(), kCurves + 1);
    EXPECT_EQ(grid->Cell(frame.ColDefCols.Field, kCurves), QStringLiteral("C%1").arg(kCurves));
    EXPECT_EQ(grid->Cell(frame.ColDefCols.Desc, kCurves), QStringLiteral("Curve %1").arg(kCurves));

    frame.btnColAll->click();
    // After All has ticked the rows, one click unticks this one. Row 2 is near the top and needs
    // no scrolling to be clicked.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, kUnticked).center());
    const QModelIndex typed = grid->model()->index(kTyped, frame.ColDefCols.Field);
    grid->setCurrentCell(kTyped, frame.ColDefCols.Field);
    grid->scrollTo(typed);
    grid->edit(typed);
    auto *editor = grid->findChild<TGridCellEditor *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Typed");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits what was typed once the events queued by the key ran.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->Cell(frame.ColDefCols.Field, kTyped), "Typed");

    TWRDataModule data;
    {
        // The writer works on reader and data by reference. Finish is called and the writer
        // destroyed before data is looked at.
        TLASWriter writer(reader, data);
        frame.ImportDataSection(data, writer);
        writer.Finish();
    }
    EXPECT_NE(data.FindDataList("Typed", TWRDataSet{wrPoint}), nullptr);
    EXPECT_EQ(data.FindDataList(QStringLiteral("C%1").arg(kTyped), TWRDataSet{wrPoint}), nullptr);
    EXPECT_EQ(data.FindDataList(QStringLiteral("C%1").arg(kUnticked), TWRDataSet{wrPoint}), nullptr);

    // The comparison run parses the file into a reader of its own, so nothing the page did to the
    // first reader can carry over.
    TLASReader direct;
    ASSERT_TRUE(direct.ParseFile(path));
    TLASSection *directLog = logOf(direct);
    TLASSection *definition = LASColumnDefinition(direct, directLog);
    ASSERT_NE(definition, nullptr);
    TLasColList cols;
    for (int i = 0; i < definition->Count(); ++i) {
        // Repeats the choices made on the page: row 0 is called "Depth", row 4000 "Typed", the
        // others keep their file names, and row 2 is left out.
        const QString name = i == 0 ? QStringLiteral("Depth") : i == kTyped ? QStringLiteral("Typed")
                                                                            : definition->Items(i)->VarName();
        cols.push_back({i != kUnticked, name, definition->Items(i)});
    }
    direct.PrepToExtractData(directLog, cols, true);
    TWRDataModule expected;
    {
        TLASWriter writer(direct, expected);
        writer.ImportDataSection(wrPoint, cols);
        writer.Finish();
    }
    // Comparing the bytes of both data sets covers names, values and order at once, for the
    // thousands of curves not looked up above.
    EXPECT_EQ(DataFileBytes(data), DataFileBytes(expected));
}

} // namespace
} // namespace wm
