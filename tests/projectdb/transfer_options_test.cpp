/*
 * Checks the transfer options without windows. The usual path is to set MstrList and the target
 * names in the grids' Items, call ReadDataSetOptions to fill the choices from the sheets, change
 * some choices, and call ConvertWrDataList, which renames, scales and drops sheets in the data set
 * itself. TTransferOptions borrows the data set, so the tests keep it alive and read the result
 * from it afterwards. Other tests cover template files, the summary text and new columns in the
 * database.
 */
#include "projectdb/opts_visitors.h"
#include "projectdb/transfer_options.h"
#include "projectdb/transfer_template.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "platform/db_connection.h"
#include "projectdb/db_base_data.h"
#include "terrafold_fixture.h"
#include "transfer_data_set.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace wm {
namespace {

using namespace test::transfer;

// Options read from the data set, with the targets a project would offer.
struct ReadOptions {
    // Items go in first because the two calls below tick a row when its name is among the targets
    // offered: "Driller" and "Gamma" match, "Rig Type" and "Density" do not.
    ReadOptions()
    {
        options.MstrList = data.get();
        options.ETGrd.Items = {OptsAddFieldItem, OptsNoneItem, QStringLiteral("Driller")};
        options.PDGrd.Items = {OptsAddTrackItem, OptsNoneItem, QStringLiteral("Gamma"), QStringLiteral("Resistivity")};
        options.FillEditTextGrid();
        options.ReadDataSetOptions();
    }
    // Declared before options, which points to it, and therefore destroyed after it.
    std::unique_ptr<TWRDataModule> data = makeDataSet();
    TTransferOptions options;
};

TEST(TransferOptions, ReadingADataSetFillsTheControlsAndPages)
{
    ReadOptions r;
    TTransferOptions &o = r.options;
    EXPECT_EQ(o.cbLith.Selection(), QStringLiteral("Lith"));
    EXPECT_EQ(o.cbStrat.Selection(), QStringLiteral("Strat"));
    EXPECT_TRUE(o.cbStrat.GroupVisible);
    EXPECT_EQ(o.clbSymbols.Items, (QStringList{"PS1", "PS2", "Sym"}));
    EXPECT_EQ(o.clbSymbols.Ticked, (QList<bool>{true, true, true}));
    EXPECT_FALSE(o.clbPatterns.GroupVisible);
    EXPECT_FALSE(o.DefaultPatternVisible);
    EXPECT_TRUE(o.SurveyPageVisible);
    EXPECT_TRUE(o.LithPageVisible);
    EXPECT_TRUE(o.SymbolsPageVisible);
    EXPECT_FALSE(o.cbAquifer.GroupVisible);
    EXPECT_EQ(o.cbAquifer.Items, QStringList{OptsNoneItem});

    // A track grid without sheets: one empty row, its page hidden.
    ASSERT_EQ(o.IDGrd.Rows.size(), 1u);
    EXPECT_TRUE(o.IDGrd.Rows[0].WrField.isEmpty());
    EXPECT_FALSE(o.IDGrd.PageVisible);
    ASSERT_EQ(o.PDGrd.Rows.size(), 2u);
    EXPECT_TRUE(o.PDGrd.PageVisible);
    EXPECT_TRUE(o.PDGrd.Rows[0].Ticked) << "a sheet named as a track is mapped to it";
    EXPECT_EQ(o.PDGrd.Rows[0].DnField, QStringLiteral("Gamma"));
    EXPECT_FALSE(o.PDGrd.Rows[1].Ticked);

    // Edit Text rows, the offered one ticked.
    ASSERT_EQ(o.ETGrd.Rows.size(), 2u);
    EXPECT_TRUE(o.ETGrd.Rows[0].Ticked);
    EXPECT_EQ(o.ETGrd.Rows[0].DnField, QStringLiteral("Driller"));
    EXPECT_FALSE(o.ETGrd.Rows[1].Ticked);

    // One sheet cannot be both lithology and stratigraphy.
    o.cbStrat.ItemIndex = 1;
    o.StratChanged();
    EXPECT_EQ(o.cbLith.ItemIndex, 0);
    // Assigning ItemIndex reconciles nothing by itself, so both boxes can be set to the same sheet
    // here; LithChanged then clears the other one.
    o.cbLith.ItemIndex = 1;
    o.cbStrat.ItemIndex = 1;
    o.LithChanged();
    EXPECT_EQ(o.cbStrat.ItemIndex, 0);
}

// The first lithology sheet goes to lithology and a second one to stratigraphy, so a lone sheet
// leaves cbStrat at 0. The survey and symbols pages stay hidden without sheets of their kinds.
TEST(TransferOptions, OneDataSetWithOneLithologySheetLeavesStratigraphyEmpty)
{
    TWRDataModule data;
    data.AddNewList(QStringLiteral("Only"), QString(), wrLithology);
    TTransferOptions o;
    o.MstrList = &data;
    o.ReadDataSetOptions();
    EXPECT_EQ(o.cbLith.Selection(), QStringLiteral("Only"));
    EXPECT_EQ(o.cbStrat.ItemIndex, 0);
    EXPECT_FALSE(o.SurveyPageVisible);
    EXPECT_FALSE(o.SymbolsPageVisible);
}

TEST(FieldSelector, ATargetServesOneRowAndTheAddEntryAsksTheHandler)
{
    ReadOptions r;
    TFieldSelectorModel &grid = r.options.PDGrd;
    // Targets are compared without regard to case: row 0 holds "Gamma", so it loses target and
    // tick, while row 1 stores the spelling it was handed.
    grid.SetRow(QStringLiteral("gamma"), 1, true);
    EXPECT_TRUE(grid.Rows[0].DnField.isEmpty()) << "the first row lost its target";
    EXPECT_FALSE(grid.Rows[0].Ticked);
    EXPECT_EQ(grid.Rows[1].DnField, QStringLiteral("gamma"));
    // The none entry is recognised in another case and wins over the true handed in as the tick.
    grid.SetRow(QStringLiteral("<NONE>"), 1, true);
    EXPECT_FALSE(grid.Rows[1].Ticked);
    EXPECT_TRUE(grid.Rows[1].DnField.isEmpty());

    // The add entry: the name reduced to identifier characters becomes a target.
    grid.Rows[1].WrField = QStringLiteral("Bulk density");
    // The space goes: "Bulk density" becomes the field Bulkdensity, joins the targets offered and
    // is noted in NewTracks with the original words as its caption.
    grid.SetRow(OptsAddTrackItem, 1, true);
    EXPECT_TRUE(grid.AddedField);
    EXPECT_EQ(grid.Rows[1].DnField, QStringLiteral("Bulkdensity"));
    EXPECT_TRUE(grid.Items.contains(QStringLiteral("Bulkdensity")));
    ASSERT_FALSE(r.options.NewTracks.isEmpty());
    EXPECT_EQ(r.options.NewTracks.last().FieldName, QStringLiteral("Bulkdensity"));
    EXPECT_EQ(r.options.NewTracks.last().Caption, QStringLiteral("Bulk density"));

    // A name the fields hold already (any case) is refused: the row has no target.
    TFieldSelectorModel &et = r.options.ETGrd;
    et.Rows[1].WrField = QStringLiteral("DRILLER");
    et.SetRow(OptsAddFieldItem, 1, true);
    EXPECT_TRUE(et.Rows[1].DnField.isEmpty());
    EXPECT_FALSE(et.Rows[1].Ticked);
    et.Rows[1].WrField = QStringLiteral("Rig Type");
    et.SetRow(OptsAddFieldItem, 1, true);
    EXPECT_EQ(et.Rows[1].DnField, QStringLiteral("RigType"));
    EXPECT_EQ(r.options.LocFields.size(), 2) << "Driller, then the new field";

    // Unticking the row drops its new field from the ones to add.
    et.SetTicked(1, false);
    // The target is written back after the untick, so the row still names the field; the missing
    // tick alone makes ClearUnusedLocFields drop it.
    et.Rows[1].DnField = QStringLiteral("RigType");
    r.options.ClearUnusedLocFields();
    EXPECT_EQ(r.options.LocFields.size(), 1);
}

// The options are asked by sheet name. A ticked row's target replaces the name, a ticked row
// without a target keeps it, an unticked row excludes the sheet, and a sheet with no row passes
// under its own name.
TEST(FieldSelector, CheckIncludeFieldAnswersByRowAndKind)
{
    TTransferOptions o;
    o.PDGrd.Rows = {{true, QStringLiteral("Gamma"), QStringLiteral("GR")},
                    {true, QStringLiteral("Density"), QString()},
                    {false, QStringLiteral("Caliper"), QStringLiteral("CAL")}};
    struct Case {
        TWRData kind;
        const char *name;
        bool included;
        const char *target;
    } cases[] = {
        {wrPoint, "  ", false, ""},          {wrPoint, "Porosity", true, "Porosity"}, {wrPoint, "gamma", true, "GR"},
        {wrPoint, "Density", true, "Density"}, {wrPoint, "Caliper", false, "CAL"},  {wrLithology, "Lith", true, "Lith"},
    };
    for (const Case &c : cases) {
        QString target;
        EXPECT_EQ(o.CheckIncludeField(c.kind, QString::fromLatin1(c.name), target), c.included) << c.name;
        // For the blank name nothing is expected of target. "Caliper" is excluded too, but its
        // target CAL is still reported and checked.
        if (c.included || *c.target) {
            EXPECT_EQ(target, QString::fromLatin1(c.target)) << c.name;
        }
    }
    // Here the grid is asked by target: "cal" meets the unticked row's CAL and is refused, while a
    // target that no row holds is let through.
    EXPECT_FALSE(o.PDGrd.CheckIncludeField(QStringLiteral("cal")));
    EXPECT_TRUE(o.PDGrd.CheckIncludeField(QStringLiteral("Unknown")));
}

TEST(ConvertWrDataList, DropsNamesAndScalesTheSheets)
{
    ReadOptions r;
    TTransferOptions &o = r.options;
    o.clbSymbols.Ticked[0] = false; // PS1
    // TopDepth 10 exceeds BaseDepth 0, which makes the depth factor negative: depths are
    // multiplied by -2, but elevation and collar by 2, giving 200 and 2.
    o.MultiplyDepths = true;
    o.DepthMult = 2;
    o.ConvertWrDataList(QStringLiteral("BH-7.rev"));
    TWRDataModule &d = *r.data;
    EXPECT_EQ(d.Name, QStringLiteral("BH-7.rev"));
    EXPECT_DOUBLE_EQ(d.Elevation, 200);
    EXPECT_DOUBLE_EQ(d.Collar, 2);
    EXPECT_DOUBLE_EQ(d.TopDepth, -20);
    EXPECT_DOUBLE_EQ(d.BaseDepth, 0);
    // 0 times -2 is minus zero in floating point, which EXPECT_DOUBLE_EQ accepts as 0, so the sign
    // bit is checked separately.
    EXPECT_FALSE(std::signbit(d.BaseDepth));

    QStringList kept;
    for (int i = 0; i < d.Count(); ++i)
        kept << d[i]->TableName + QLatin1Char('>') + d[i]->GroupName;
    // PS1 was unticked and "Density" has no target, so both are gone. The Edit Text sheet stays
    // with its empty name and group, hence the bare ">".
    EXPECT_EQ(kept, (QStringList{"Gamma>Gamma", "Lith>Lithology", "Strat>Stratigraphy", "Dips>Orientation",
                                 "PS2>Symbol", "Sym>Symbol", ">"}));
    EXPECT_DOUBLE_EQ(depthOf(d[0], 0), -10) << "depths multiplied by -2";
    EXPECT_DOUBLE_EQ(depthOf(d[3], 0), -6);
}

TEST(ConvertWrDataList, TheFactorFollowsTheDepthDirection)
{
    // The direction from top to base sets the sign for depths alone, while a ticked multiplier
    // acts on the elevation as well: the second row keeps 100, the last turns it into -100.
    struct Case {
        double top, base;
        bool multiply;
        double mult;
        double depth, elevation;
    } cases[] = {
        {0, 10, false, 1, 5, 100},    // factor exactly 1: untouched
        {10, 0, false, 1, -5, 100},   // top above base: -1, elevation unchanged
        {0, 10, true, 1.0, 5, 100},   // a ticked multiplier of 1 changes nothing
        {0, 10, true, -1, -5, -100},  // -1: every depth changes sign
    };
    for (const Case &c : cases) {
        auto data = makeDataSet();
        data->TopDepth = c.top;
        data->BaseDepth = c.base;
        TTransferOptions o;
        o.MstrList = data.get();
        // Without this target the Gamma sheet would be dropped and the lookup below would find
        // nothing.
        o.PDGrd.Items = {QStringLiteral("Gamma")};
        o.ReadDataSetOptions();
        o.MultiplyDepths = c.multiply;
        o.DepthMult = c.mult;
        o.ConvertWrDataList(QString());
        EXPECT_EQ(data->Name, QStringLiteral("BH-7.rev")) << "no name handed over keeps the data set's";
        EXPECT_DOUBLE_EQ(depthOf(data->FindDataList(QStringLiteral("Gamma"), TWRDataSet{wrPoint}), 0), c.depth)
            << c.top << " " << c.mult;
        EXPECT_DOUBLE_EQ(data->Elevation, c.elevation);
    }
}

// Some thousands of short curves held side by side as a LAS import leaves them,
// in two bundles with other sheets between; every seventh name is the one before
// it in lower case.
std::unique_ptr<TWRDataModule> manyBundledCurves()
{
    auto data = std::make_unique<TWRDataModule>();
    data->TopDepth = 0;
    data->BaseDepth = 10;
    const TPointDataList shape{QString(), QString()};
    auto depths = std::make_shared<const std::vector<double>>(std::vector<double>{1, 2, 3});
    int curve = 0;
    for (const QString &group : {QStringLiteral("Run 1"), QString()}) {
        const int bundle = data->OpenBundle(group, shape.Columns, depths, 3, 1500);
        for (int c = 0; c < 1500; ++c, ++curve) {
            // curve runs on through both bundles. Curve 10 gives 10 % 7 == 3 and is named c9, the
            // lower-case twin of curve 9's C9.
            const QString name = curve % 7 == 3 ? QStringLiteral("c%1").arg(curve - 1) : QStringLiteral("C%1").arg(curve);
            const int at = data->AddOpenCurve(bundle, name);
            for (int r = 0; r < 3; ++r)
                data->AppendToOpenCurve(at, r, curve + r * 0.25);
        }
        data->CloseBundle(bundle);
        auto interval = std::make_unique<TIntervalData>();
        interval->Top.SetValue(4, fkReal);
        interval->Base.SetValue(5, fkReal);
        // curve has already moved past the bundle here, so the two interval sheets are named
        // C11500 and C13000.
        data->AddList(QStringLiteral("C1%1").arg(curve), QString(), wrInterval)->AddData(std::move(interval));
    }
    return data;
}

// Every sheet's kind, name, group and readings.
QStringList listing(const TWRDataModule &data)
{
    QStringList lines;
    for (int i = 0; i < data.Count(); ++i) {
        // ReadTable hands a table to the callback whether the sheet is bundled or not, so the same
        // code lists both forms. Point rows add their depth, interval rows their top and base.
        data.ReadTable(i, [&](TBaseDataList &table) {
            QString line = QStringLiteral("%1 %2>%3:").arg(int(table.TableType())).arg(table.TableName, table.GroupName);
            table.ForEachRow([&](const TBaseData &row) {
                if (const auto *point = dynamic_cast<const TPointBaseData *>(&row))
                    line += QStringLiteral(" %1").arg(point->Depth.Value);
                else if (const auto *interval = dynamic_cast<const TLineData *>(&row))
                    line += QStringLiteral(" %1-%2").arg(interval->Top.Value).arg(interval->Base.Value);
            });
            lines << line;
        });
    }
    return lines;
}

QStringList gridRows(const TFieldSelectorModel &grid)
{
    QStringList rows;
    for (const TFieldSelectorRow &row : grid.Rows)
        rows << QStringLiteral("%1 %2>%3").arg(int(row.Ticked)).arg(row.WrField, row.DnField);
    return rows;
}

// Runs the same steps on bundled curves and on tables of their own, with the bool as array index,
// and compares grid rows, template and converted data. The two forms may differ in storage alone.
TEST(ConvertWrDataList, BundledCurvesGiveWhatTablesOfTheirOwnGive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList results[2];
    QStringList rows[2];
    QStringList readBack[2];
    for (const bool bundled : {true, false}) {
        std::unique_ptr<TWRDataModule> data = manyBundledCurves();
        if (!bundled)
            data->UnbundleAll();
        TTransferOptions o;
        o.MstrList = data.get();
        // The project knows every third curve's track, some in another case.
        for (int c = 0; c < 3000; c += 3)
            o.PDGrd.Items << (c % 2 ? QStringLiteral("C%1") : QStringLiteral("c%1")).arg(c);
        // Matches the first interval sheet, C11500, in another case; C13000 gets no target and is
        // dropped by the conversion.
        o.IDGrd.Items << QStringLiteral("c11500");
        o.ReadDataSetOptions();
        if (bundled) {
            int stillBundled = 0;
            for (int i = 0; i < data->Count(); ++i)
                stillBundled += data->IsBundled(i) ? 1 : 0;
            EXPECT_EQ(stillBundled, 3000) << "reading the options makes no table of a curve";
        }
        rows[bundled] = gridRows(o.PDGrd);
        // Unticks rows 1, 6, 11 and so on. The first SetRow below ticks row 6 again with
        // "Renamed", and the second gives that target to row 9, which leaves C6 without one.
        for (int row = 1; row < int(o.PDGrd.Rows.size()); row += 5)
            o.PDGrd.SetTicked(row, false);
        o.PDGrd.SetRow(QStringLiteral("Renamed"), 6, true);
        o.PDGrd.SetRow(QStringLiteral("Renamed"), 9, true);

        // A template of every row read back: one target a row, found by any case.
        const QString file = dir.filePath(QStringLiteral("many%1.xml").arg(int(bundled)));
        WriteTemplate(o, file);
        TTransferOptions fromFile;
        fromFile.MstrList = data.get();
        ASSERT_TRUE(ReadTemplate(fromFile, file));
        readBack[bundled] = gridRows(fromFile.PDGrd);

        o.MultiplyDepths = true;
        o.DepthMult = 2;
        o.ConvertWrDataList(QStringLiteral("BH-1"));
        results[bundled] = listing(*data);
    }
    EXPECT_EQ(rows[true], rows[false]);
    EXPECT_EQ(readBack[true], readBack[false]);
    EXPECT_EQ(results[true], results[false]);
    // Unticked, dropped; a target met twice serves the later row alone.
    // The twin of a name follows the first row of that name.
    EXPECT_TRUE(results[true].contains(QStringLiteral("3 C9>Renamed: 2 4 6")));
    // The twin has no target of its own choosing: it goes by the row of C9. Top 0 is less than
    // base 10, so the factor is plain 2 and depths 1, 2, 3 become 2, 4, 6.
    EXPECT_TRUE(results[true].contains(QStringLiteral("3 c9>Renamed: 2 4 6")));
    EXPECT_EQ(results[true].filter(QStringLiteral(" C6>"), Qt::CaseInsensitive).size(), 0);
    EXPECT_TRUE(results[true].contains(QStringLiteral("3 C12>C12: 2 4 6")));
    EXPECT_EQ(results[true].filter(QStringLiteral(" C2>"), Qt::CaseInsensitive).size(), 0) << "no track: dropped";
    EXPECT_TRUE(results[true].contains(QStringLiteral("4 C11500>C11500: 8-10")));
    EXPECT_EQ(results[true].filter(QStringLiteral("C13000")).size(), 0);
}

// The rows a template fills are those SetRow gives, row by row, whatever their number.
TEST(TransferTemplate, ManyRowsReadBackAsSetRowSetsThemOneByOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTransferOptions o;
    for (int r = 0; r < 2000; ++r) {
        // Row 4 is named t3, a twin of T3, so reading the template has to merge rows and not just
        // add them.
        const int row = o.PDGrd.AddRow(r % 9 == 4 ? QStringLiteral("t%1").arg(r - 1) : QStringLiteral("T%1").arg(r));
        // Written straight into the row, past SetRow, so that clashing targets reach the file: row
        // 19 has "Track 19" and row 39 has "TRACK 19".
        o.PDGrd.Rows[size_t(row)].DnField =
            r % 13 == 0 ? QStringLiteral("TRACK %1").arg(r / 2) : QStringLiteral("Track %1").arg(r);
        o.PDGrd.Rows[size_t(row)].Ticked = r % 4 != 1;
    }
    const QString file = dir.filePath(QStringLiteral("rows.xml"));
    WriteTemplate(o, file);

    TFieldSelectorModel expected(TDataTrackType::dttPData);
    for (const TFieldSelectorRow &item : o.PDGrd.Rows) {
        // FindRow gives a negative number for an unknown name. A repeated name is sent to the row
        // it already has, where the later item replaces the earlier one.
        int row = expected.FindRow(item.WrField);
        if (row < 0)
            row = expected.AddRow(item.WrField);
        expected.SetRow(item.DnField, row, item.Ticked);
    }
    expected.TrimRows();
    TTransferOptions read;
    ASSERT_TRUE(ReadTemplate(read, file));
    EXPECT_EQ(gridRows(read.PDGrd), gridRows(expected));
}

// Convention 90 turns a dip of 0 into -90 and 90 into 0 by subtracting 90, 180 reverses the sign,
// and 0 leaves the value as it is.
TEST(ConvertWrDataList, OrientationSheetsAllStayAndTheirDipsComeIntoTheSuitesConvention)
{
    struct Case {
        int convention;
        double dip, expected;
    } cases[] = {{90, 0, -90}, {90, 90, 0}, {180, 30, -30}, {0, 30, 30}};
    for (const Case &c : cases) {
        TWRDataModule data;
        addDip(data.AddNewList(QStringLiteral("Dips A"), QString(), wrOrientation), 1, c.dip);
        addDip(data.AddNewList(QStringLiteral("Dips B"), QString(), wrOrientation), 2, c.dip);
        TTransferOptions o;
        o.MstrList = &data;
        o.ReadDataSetOptions();
        o.NewInclination = c.convention;
        // The name contains a dot to show that ".5" is not cut off like a file extension.
        o.ConvertWrDataList(QStringLiteral("MW-1.5"));
        EXPECT_EQ(data.Name, QStringLiteral("MW-1.5"));
        ASSERT_EQ(data.Count(), 2) << "both sheets whatever the selection";
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(data[i]->GroupName, QStringLiteral("Orientation"));
            EXPECT_DOUBLE_EQ(dipOf(data[i], 0), c.expected) << c.convention << " " << c.dip;
        }
    }
}

TEST(TransferSummary, DescribesTheChoicesLineByLine)
{
    ReadOptions r;
    TTransferOptions &o = r.options;
    o.NewInclination = 90;
    // Rows without a tick leave no line: "Density" and "Rig Type" are missing here because they
    // found no target.
    const QStringList expected = {
        "Files to Import:",
        "",
        "Duplicate Borehole Handling: Create New",
        "Edit Text items will be Mapped to Optional Fields:",
        "  - \"Driller\" save to \"Driller\"",
        "",
        "Saving to Terrafold: Point Data",
        "  - \"Gamma\" save to \"Gamma\"",
        "",
        "Saving \"Lith\" to Terrafold \"Lithology\" table",
        "",
        "Saving \"Strat\" to Terrafold \"Stratigraphy\" table",
        "",
        "Saving \"Dips\" to Terrafold \"Orientation\" table",
        "  Inclination/Dip will be changed by new Dip = Dip - 90°",
        "",
        "Saving to Terrafold table \"Symbols\":",
        "  - PS1",
        "  - PS2",
        "  - Sym",
        "",
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    };
    EXPECT_EQ(TransferSummary(o), expected);

    // Every Edit Text row unticked: ignored, whatever the radio choice.
    for (TOptFieldMap map : {TOptFieldMap::ofmIgnore, TOptFieldMap::ofmComment, TOptFieldMap::ofmMap}) {
        o.FieldMap = map;
        for (TFieldSelectorRow &row : o.ETGrd.Rows)
            row.Ticked = false;
        EXPECT_EQ(TransferSummary(o).at(3), QStringLiteral("Edit Text items will be Ignored."));
    }
    // The arguments are the convention of the data and the one wanted. To check 90 to 180 by way
    // of 0: a dip of 30 becomes 30 - 90 = -60, and reversing the sign gives 60, which is 90 - 30.
    EXPECT_EQ(DipConversionText(180, 0), QStringLiteral("new Dip = -1 * Dip"));
    EXPECT_EQ(DipConversionText(0, 90), QStringLiteral("new Dip = Dip + 90°"));
    EXPECT_EQ(DipConversionText(90, 180), QStringLiteral("new Dip = 90° - Dip"));
    EXPECT_THROW(DipConversionText(45, 0), Exception);
}

// Goes from two noted fields to real columns, then through two ways AddFieldsToDB returns false:
// nothing left to add, and a table that refuses the change.
TEST(TransferOptions, AddFieldsToDBAddsTheNewLocationColumnsInOneTransaction)
{
    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    const QString folder = test::MakeTerrafoldProject(dir.path(), test::TProjectLayout());
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    TTransferOptions o;
    o.DB = &db;
    o.ETGrd.Items = {OptsAddFieldItem, OptsNoneItem};
    QString name = QStringLiteral("Contractor"), description = name;
    ASSERT_TRUE(o.AddLocationField(name, description));
    name = description = QStringLiteral("Rig Type");
    ASSERT_TRUE(o.AddLocationField(name, description));
    // The entry already there has to survive: the call appends a pair of caption and column for
    // both new fields, as in "Rig Type=RigType".
    QStringList flds{QStringLiteral("Longitude=dd_lon")};
    QStringList log;
    db.Conn->SetStatementLog(&log);
    EXPECT_TRUE(o.AddFieldsToDB(QStringLiteral("Location"), flds));
    db.Conn->SetStatementLog(nullptr);
    EXPECT_EQ(log.filter(QStringLiteral("ALTER TABLE")).size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(flds, (QStringList{"Longitude=dd_lon", "Contractor=Contractor", "Rig Type=RigType"}));
    // Counted because a loop that met neither column would check nothing and pass.
    int added = 0;
    for (const TDbColumn &column : db.Conn->Columns(QStringLiteral("Location"))) {
        if (column.Name == QLatin1String("Contractor") || column.Name == QLatin1String("RigType")) {
            EXPECT_EQ(column.TypeName, QStringLiteral("NVARCHAR (80)"));
            ++added;
        }
    }
    EXPECT_EQ(added, 2);
    EXPECT_FALSE(o.AddFieldsToDB(QStringLiteral("Location"), flds)) << "every column is there now";

    // A table that takes no columns: rolled back and reported to the job.
    db.Conn->Execute(QStringLiteral("CREATE VIEW LocationView AS SELECT BhId, Name FROM Location"));
    QTemporaryDir logs;
    {
        // The holder is in place while the call runs, so the failure is counted by its reporter.
        TErrorObjHolder holder(logs.filePath(QStringLiteral("err.tab")), logs.filePath(QStringLiteral("ImportError.log")));
        EXPECT_FALSE(o.AddFieldsToDB(QStringLiteral("LocationView"), flds));
        EXPECT_EQ(holder.Reporter().ErrorCount, 1);
    }
    EXPECT_FALSE(db.Conn->InTransaction());
    ASSERT_FALSE(messages->Seen.isEmpty());
    const TMessageRequest &shown = messages->Seen.last();
    EXPECT_TRUE((shown.Caption + shown.Title + shown.Text).contains(QStringLiteral("Error Adding Fields to 'LocationView'")))
        << (shown.Caption + shown.Text).toStdString();
}

} // namespace
} // namespace wm
