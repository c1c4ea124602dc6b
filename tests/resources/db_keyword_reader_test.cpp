/*
 * Tests a reader that turns the type tables of a SQLite project database into the lines of a
 * keyword file. Each test builds a small project, connects to it and calls ReadKeys for a layer
 * kind, which appends a line per row to Lines and returns how many it added. Lines holds its
 * header from the start and keeps growing over calls on the same reader.
 */
#include "resources/db_keyword_reader.h"
#include "resources/key_list.h"

#include "foundation/exceptions.h"
#include "terrafold_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace wm {
namespace {

// The path must match where MakeTerrafoldProject puts the database, which is why callers pass
// layout.Name.
QString ConnectionOf(const QString &folder, const QString &name)
{
    return QStringLiteral("DriverId=SQLite;Database=%1/%2.sqlite;LockingMode=Normal").arg(folder, name);
}

TEST(DbKeyWordReader, EachRowGivesOneKeywordLineInNameOrder)
{
    QTemporaryDir dir;
    test::TProjectLayout layout;
    // Sandstone comes first so that name order cannot be mistaken for insertion order. The numbers
    // are index, density, background, foreground, percent width, line width and GValue.
    layout.Lith = {{"Sandstone", 12, 2.5, 65535, 255, 80, 2, 1.5}, {"Clay", 3, 4.0, 16777215, 0, 100, 1, 0.25}};
    const QString folder = test::MakeTerrafoldProject(dir.path(), layout);

    TDBKeyWordReader reader(ConnectionOf(folder, layout.Name));
    EXPECT_EQ(reader.ReadKeys(TLayerTrackType::lttLith), 2);
    ASSERT_EQ(reader.Lines.size(), 3);
    EXPECT_EQ(reader.Lines[0], QStringLiteral("<KEY2.0>"));
    // The density 4.0 is written as 4. The Y is not a layout value; it loads back as Border.
    EXPECT_EQ(reader.Lines[1], QStringLiteral("Clay\t3/4/16777215/0/100/Y/1/0.25"));
    EXPECT_EQ(reader.Lines[2], QStringLiteral("Sandstone\t12/2.5/65535/255/80/Y/2/1.5"));

    // Saved as text, the lines are a keyword file with one entry per row.
    const QString file = dir.filePath(QStringLiteral("db.wrkey"));
    test::WriteBytes(file, reader.Text().toUtf8());
    TKeyList keys;
    ASSERT_TRUE(keys.LoadKeysFromFile(file));
    ASSERT_EQ(keys.Count(), 2);
    const TKeyPattern &sandstone = *keys.Items(1);
    EXPECT_EQ(sandstone.Name, QStringLiteral("Sandstone"));
    EXPECT_EQ(sandstone.Index, 12);
    EXPECT_DOUBLE_EQ(sandstone.Density, 2.5);
    EXPECT_EQ(sandstone.Background, 65535);
    EXPECT_EQ(sandstone.Foreground, 255);
    EXPECT_EQ(sandstone.PercentWidth, 80);
    EXPECT_TRUE(sandstone.Border);
    EXPECT_EQ(sandstone.LineWidth, 2);
    EXPECT_DOUBLE_EQ(sandstone.GValue, 1.5);
}

TEST(DbKeyWordReader, TheGValueColumnIsTheOneTheCallerNamesAndAnEmptyTableAddsNothing)
{
    QTemporaryDir dir;
    test::TProjectLayout layout;
    layout.Version = 16;
    layout.GValueColumn = QStringLiteral("G-Value");
    layout.Strat = {{"Upper", 5, 3.0, 0, 0, 100, 1, 2.75}};
    const QString folder = test::MakeTerrafoldProject(dir.path(), layout);

    TDBKeyWordReader reader(ConnectionOf(folder, layout.Name));
    // Has to be set before ReadKeys and match the column name given to the layout above.
    reader.GValue = QStringLiteral("G-Value");
    EXPECT_EQ(reader.ReadKeys(TLayerTrackType::lttLith), 0);
    EXPECT_EQ(reader.ReadKeys(TLayerTrackType::lttWellConst), 0);
    EXPECT_EQ(reader.ReadKeys(TLayerTrackType::lttStrat), 1);
    // Three calls leave a single header, and the two empty tables leave no trace.
    EXPECT_EQ(reader.Lines, (QStringList{"<KEY2.0>", "Upper\t5/3/0/0/100/Y/1/2.75"}));
}

TEST(DbKeyWordReader, KindsWithoutATableAndMissingTablesRaise)
{
    QTemporaryDir dir;
    test::TProjectLayout layout;
    layout.Version = 14; // no aquifer table yet
    const QString folder = test::MakeTerrafoldProject(dir.path(), layout);
    TDBKeyWordReader reader(ConnectionOf(folder, layout.Name));
    for (TLayerTrackType type :
         {TLayerTrackType::lttUnknown, TLayerTrackType::lttBitmap, TLayerTrackType::lttHydroStrat}) {
        // Caught by hand because EXPECT_THROW cannot look at the message, which must contain the
        // number of the refused kind.
        try {
            reader.ReadKeys(type);
            ADD_FAILURE() << int(type);
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QString::number(int(type)))) << e.Message().toStdString();
        }
    }
    // This kind does have a table, but not in a version 14 project, so the error is the database's
    // own.
    EXPECT_THROW(reader.ReadKeys(TLayerTrackType::lttAquifer), EDbError);
    // Only the header is left: failed calls add no lines.
    EXPECT_EQ(reader.Lines.size(), 1);
}

} // namespace
} // namespace wm
