#pragma once
// A shown typed grid with helpers to reach its cells by the grid's coordinates
// (row 0 the titles) and to look at what it draws.
#include "dataeditor/ui/base_grid.h"
#include "foundation/munsell_colors.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>
#include <vector>

namespace wm::test {

class GridViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<ScopedSettings>([](TDNA &dna) { UseFixtureLibraries(dna); });
        // The shipped Munsell table where the program looks for it.
        QDir().mkpath(QFileInfo(MunsellTablePath()).absolutePath());
        QFile::remove(MunsellTablePath());
        QFile::copy(ResourcePath(QStringLiteral("Color Names.Tab")), MunsellTablePath());
        FreeMunsell();
        grid = std::make_unique<TBaseGrid>();
        grid->resize(760, 420);
    }
    void TearDown() override
    {
        grid.reset();
        FreeMunsell();
        settings.reset();
    }

    TBaseGridModel &model() { return grid->Model(); }

    // Titles and types, then rows of cells (grid row 1 on).
    void Layout(const std::vector<std::pair<QString, TColType>> &columns, int rows)
    {
        TBaseGridModel::TUpdate update(model());
        model().SetColCount(int(columns.size()));
        model().SetRowCount(rows + 1);
        model().SetDefaultColWidth(90);
        for (int c = 0; c < int(columns.size()); ++c) {
            model().SetCells(c, 0, columns[size_t(c)].first);
            model().SetColTypes(c, columns[size_t(c)].second);
        }
    }

    void Show()
    {
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->setFocus();
        QApplication::processEvents();
    }

    QModelIndex At(int col, int row) const { return grid->Model().index(row - TBaseGridModel::FixedRows, col); }
    QRect CellRect(int col, int row) const { return grid->visualRect(At(col, row)); }
    QPoint CellCenter(int col, int row) const { return CellRect(col, row).center(); }

    void Click(int col, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(col, row));
    }
    // As a mouse sends it: press, release, double click, release.
    void DoubleClick(int col, int row)
    {
        const QPoint at = CellCenter(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The cells as drawn now, in viewport coordinates; selection and focus left
    // on a cell far from the probes when away is given.
    QImage Grab()
    {
        QApplication::processEvents();
        return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<ScopedSettings> settings;
    std::unique_ptr<TBaseGrid> grid;
};

} // namespace wm::test
