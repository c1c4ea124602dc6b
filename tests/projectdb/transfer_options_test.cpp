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
    ReadOptions()
    {
        options.MstrList = data.get();
        options.ETGrd.Items = {OptsAddFieldItem, OptsNoneItem, QStringLiteral("Driller")};
        options.PDGrd.Items = {OptsAddTrackItem, OptsNoneItem, QStringLiteral("Gamma"), QStringLiteral("Resistivity")};
        options.FillEditTextGrid();
        options.ReadDataSetOptions();
    }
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
    o.cbLith.ItemIndex = 1;
    o.cbStrat.ItemIndex = 1;
    o.LithChanged();
    EXPECT_EQ(o.cbStrat.ItemIndex, 0);
}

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
    grid.SetRow(QStringLiteral("gamma"), 1, true);
    EXPECT_TRUE(grid.Rows[0].DnField.isEmpty()) << "the first row lost its target";
    EXPECT_FALSE(grid.Rows[0].Ticked);
    EXPECT_EQ(grid.Rows[1].DnField, QStringLiteral("gamma"));
    grid.SetRow(QStringLiteral("<NONE>"), 1, true);
    EXPECT_FALSE(grid.Rows[1].Ticked);
    EXPECT_TRUE(grid.Rows[1].DnField.isEmpty());

    // The add entry: the name reduced to identifier characters becomes a target.
    grid.Rows[1].WrField = QStringLiteral("Bulk density");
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
    et.Rows[1].DnField = QStringLiteral("RigType");
    r.options.ClearUnusedLocFields();
    EXPECT_EQ(r.options.LocFields.size(), 1);
}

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
        if (c.included || *c.target) {
            EXPECT_EQ(target, QString::fromLatin1(c.target)) << c.name;
        }
    }
    EXPECT_FALSE(o.PDGrd.CheckIncludeField(QStringLiteral("cal")));
    EXPECT_TRUE(o.PDGrd.CheckIncludeField(QStringLiteral("Unknown")));
}

TEST(ConvertWrDataList, DropsNamesAndScalesTheSheets)
{
    ReadOptions r;
    TTransferOptions &o = r.options;
    o.clbSymbols.Ticked[0] = false; // PS1
    o.MultiplyDepths = true;
    o.DepthMult = 2;
    o.ConvertWrDataList(QStringLiteral("BH-7.rev"));
    TWRDataModule &d = *r.data;
    EXPECT_EQ(d.Name, QStringLiteral("BH-7.rev"));
    EXPECT_DOUBLE_EQ(d.Elevation, 200);
    EXPECT_DOUBLE_EQ(d.Collar, 2);
    EXPECT_DOUBLE_EQ(d.TopDepth, -20);
    EXPECT_DOUBLE_EQ(d.BaseDepth, 0);
    EXPECT_FALSE(std::signbit(d.BaseDepth));

    QStringList kept;
    for (int i = 0; i < d.Count(); ++i)
        kept << d[i]->TableName + QLatin1Char('>') + d[i]->GroupName;
    EXPECT_EQ(kept, (QStringList{"Gamma>Gamma", "Lith>Lithology", "Strat>Stratigraphy", "Dips>Orientation",
                                 "PS2>Symbol", "Sym>Symbol", ">"}));
    EXPECT_DOUBLE_EQ(depthOf(d[0], 0), -10) << "depths multiplied by -2";
    EXPECT_DOUBLE_EQ(depthOf(d[3], 0), -6);
}

TEST(ConvertWrDataList, TheFactorFollowsTheDepthDirection)
{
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
    EXPECT_EQ(DipConversionText(180, 0), QStringLiteral("new Dip = -1 * Dip"));
    EXPECT_EQ(DipConversionText(0, 90), QStringLiteral("new Dip = Dip + 90°"));
    EXPECT_EQ(DipConversionText(90, 180), QStringLiteral("new Dip = 90° - Dip"));
    EXPECT_THROW(DipConversionText(45, 0), Exception);
}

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
    QStringList flds{QStringLiteral("Longitude=dd_lon")};
    QStringList log;
    db.Conn->SetStatementLog(&log);
    EXPECT_TRUE(o.AddFieldsToDB(QStringLiteral("Location"), flds));
    db.Conn->SetStatementLog(nullptr);
    EXPECT_EQ(log.filter(QStringLiteral("ALTER TABLE")).size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(flds, (QStringList{"Longitude=dd_lon", "Contractor=Contractor", "Rig Type=RigType"}));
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
