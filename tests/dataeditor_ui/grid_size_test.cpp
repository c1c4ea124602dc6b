// Real sizes: a 100,000-row point page in the view makes nothing per cell or row.
#include "grid_view_fixture.h"

#include "data/data_module.h"
#include "data/point_data.h"
#include "dataeditor/grid_loaders.h"
#include "dataeditor/ui/grid_cell_delegate.h"

#include <QScrollBar>
#include <QSignalSpy>

namespace wm::test {
namespace {

// Fills a point list with rows that can be predicted from their index: depth is i * 0.02 and value
// cycles through 40 to 136. For 100,000 rows the last one, i = 99999, holds 1999.98 and 129.0,
// since 99999 % 97 is 89.
TBaseDataList &pointTable(TWRDataModule &set, int rows)
{
    TBaseDataList &table = *set.AddNewList(QStringLiteral("GR"), QStringLiteral("Logs"), wrPoint);
    table.SetCapacity(rows);
    for (int i = 0; i < rows; ++i) {
        auto row = std::make_unique<TPointData>();
        row->Depth.USSetValue(QString::number(i * 0.02, 'f', 2));
        row->Value.USSetValue(QString::number(40 + i % 97, 'f', 1));
        table.AddData(std::move(row));
    }
    return table;
}

using GridSize = GridViewFixture;

TEST_F(GridSize, AHundredThousandRowPageMakesNoWidgetsAndLoadsInOneReset)
{
    const auto loader = NewLoader(wrPoint);
    ASSERT_NE(loader, nullptr);
    TWRDataModule small;
    loader->FillDataSheet(pointTable(small, 10), model());
    Show();
    grid->scrollToBottom();
    Grab();
    // The baseline is counted only after the small page has been shown, scrolled and painted, so
    // widgets that those steps create are already in it and the big page is compared on equal
    // terms.
    const qsizetype widgets = grid->findChildren<QWidget *>().size();

    TWRDataModule big;
    TBaseDataList &table = pointTable(big, 100000);
    // The spies must be connected before the load, or its signals would go unrecorded.
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&model(), &QAbstractItemModel::rowsInserted);
    loader->FillDataSheet(table, model());
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(inserts.size(), 0);
    // Title row 0 plus 100,000 data rows; the edit of grid row 100000 below relies on this.
    ASSERT_GE(model().RowCount(), 100001);

    grid->scrollToBottom();
    const QImage end = Grab();
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    EXPECT_EQ(grid->findChildren<QWidget *>().size(), widgets);
    EXPECT_TRUE(model().RaisedRowHeights().empty()) << "every row keeps the one default height";

    // A cell edit on the last page signals that cell alone and shows at once.
    grid->SetCurrentCell(1, 100000);
    // Drops anything recorded so far, so the count that follows belongs to the edit alone.
    changes.clear();
    model().SetEditText(1, 100000, QStringLiteral("123.5"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex(), At(1, 100000));
    EXPECT_NE(Grab(), end);
    EXPECT_EQ(grid->findChildren<QWidget *>().size(), widgets);
}

TEST_F(GridSize, FormattedTextIsMeasuredOnlyForThePaintedCells)
{
    {
        TBaseGridModel::TUpdate update(model());
        model().SetColCount(2);
        model().SetRowCount(100001);
        model().SetColTypes(1, ctFmtString);
        for (int row = 1; row < model().RowCount(); ++row)
            model().SetCells(1, row, QStringLiteral("<b>%1</b> m").arg(row));
    }
    Show();
    Grab();
    const auto *delegate = qobject_cast<TGridCellDelegate *>(grid->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Integer division drops a partly visible row, and the 2 allows for cut rows at both edges: a
    // 410-pixel viewport with 20-pixel rows gives 22.
    const int onScreen = grid->viewport()->height() / model().DefaultRowHeight() + 2;
    EXPECT_GT(delegate->MeasuredTexts(), 0);
    EXPECT_LE(delegate->MeasuredTexts(), onScreen);
    grid->scrollToBottom();
    Grab();
    // Twice the allowance covers the first screen and the last one, but not the rows scrolled past
    // between them.
    EXPECT_LE(delegate->MeasuredTexts(), 2 * onScreen);
    EXPECT_TRUE(model().RaisedRowHeights().empty());
}

} // namespace
} // namespace wm::test
