// Data templates made from designs built in code: which tables each design
// column asks for, how columns of one name share a table, the header texts the
// design brings, the widths a template page starts with, and the data set's
// header.
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/grid_loaders.h"
#include "dataeditor/tmplt.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_kinds.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace wm {
namespace {

// An item of a design kind that has no class of its own here.
class TKindOnly final : public TldBase {
public:
    // The kind is set in the body because the base constructor takes only the list, the controller
    // and the location. With no list and no controller, the item stands alone.
    explicit TKindOnly(DesignType kind) : TldBase(nullptr, nullptr, liBody) { ldID = kind; }
    // Copies only the kind. The list, controller and location passed in are ignored, and the new
    // item starts without this one's name or group.
    std::unique_ptr<TldBase> NewItem(TldBaseList *, TldController *, TLocId) const override
    {
        return std::make_unique<TKindOnly>(ldID);
    }
    void Draw(TCanvas &, const TRect &) override {}
    bool LoadFromXML(const TXmlNode &) override { return false; }
};

// A design being built: every item detached from any designer.
class TDesign {
public:
    // Builds the item detached, names it and hands it to the list, which then owns it. The
    // reference is taken before the move because the pointer is given away there. Callers use it
    // to set further fields before the design is processed, and it must not outlive the design.
    template <class Kind>
    Kind &add(const QString &name = QString(), const QString &group = QString())
    {
        auto item = std::make_unique<Kind>(nullptr, nullptr, liBody);
        Kind &raw = *item;
        raw.EntName = name;
        raw.Group = group;
        list.Add(std::move(item));
        return raw;
    }
    // Does what add does for a kind that has only its number here. It takes no group, so the
    // item's group stays as the base class leaves it.
    TldBase &kind(DesignType kind, const QString &name)
    {
        auto item = std::make_unique<TKindOnly>(kind);
        item->EntName = name;
        TldBase &raw = *item;
        list.Add(std::move(item));
        return raw;
    }
    TldBaseList list;
};

// One line per table ("Point Data GR /Logs"), then its header-text entries
// ("  group|name|text") or its percentage names ("  Limestone,...").
QStringList describe(const TWRDataModule &data)
{
    // Lines follow the order of the tables and, within a table, the order of the rows. A
    // comparison with describe therefore also checks the order in which tables were made.
    QStringList lines;
    for (int i = 0; i < data.Count(); ++i) {
        const TBaseDataList &table = *data.Items(i);
        lines << WRDataName(table.TableType()) + QLatin1Char(' ') + table.TableName + QStringLiteral(" /") +
                     table.GroupName;
        for (const auto &row : table.Rows()) {
            // The cast picks out the header entries, so rows of other tables print nothing. The
            // last field is the entry's order, as in "  Project|Client|ACME|0".
            if (const auto *entry = dynamic_cast<const TEditData *>(row.get()))
                lines << QStringLiteral("  %1|%2|%3|%4")
                             .arg(entry->Group, entry->FieldName, entry->Text)
                             .arg(entry->Order);
        }
        // The names belong to the table and not to its rows, so they are printed even when the
        // table has no rows, as in a fresh template.
        if (const auto *percent = dynamic_cast<const TPercentDataList *>(&table))
            lines << QStringLiteral("  ") + percent->Fields.join(QLatin1Char(','));
    }
    return lines;
}

// Sets a start and end depth that differ from zero and from each other, so a header that missed
// them or swapped them would show. Both numbers have exact binary forms, which is why the tests
// can compare them with plain equality.
class TmpltTest : public ::testing::Test {
protected:
    test::ScopedSettings settings{[](TDNA &s) {
        s.StartDepth = 12.5;
        s.EndDepth = 340;
    }};
};

// One design and the tables expected from it. The title becomes part of the test's name, so it
// must be unique and made of letters and digits. The tables are written as describe prints them,
// in the order in which they are made.
struct TDesignCase {
    const char *title;
    std::function<void(TDesign &)> build;
    QStringList tables;
};

// Joins the depth settings of the fixture with the design cases. A fixture is built for each case,
// so no case sees another one's settings object.
class TemplateTables : public TmpltTest, public ::testing::WithParamInterface<TDesignCase> {};

TEST_P(TemplateTables, DesignGivesTheseTables)
{
    TDesign design;
    GetParam().build(design);
    // The caller owns the result. The check for null must stop the test, because the lines below
    // it dereference the pointer.
    std::unique_ptr<TWRDataModule> data = DataSetFromDesign(design.list);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(describe(*data), GetParam().tables);
    EXPECT_EQ(data->TopDepth, 12.5);
    EXPECT_EQ(data->BaseDepth, 340);
}

// Two columns of one name share the table "GR", yet the second is still looked at for its colours:
// its table style asks for "GRColors". The result is one point table and one colour table.
void twoGammaCurves(TDesign &d)
{
    d.add<TldCurve>("GR", "Logs");
    auto &second = d.add<TldCurve>("GR", "Logs");
    second.ColorStyle = csTable;
    second.TableName = "GRColors";
}

// The column's own name and group, "Cross" and "Own", must not turn up in the result. Its data
// comes from the two curves inside it, each with its own name and group.
void crossPlot(TDesign &d)
{
    auto &cross = d.add<TldCrossFill>("Cross", "Own");
    cross.Curve1.EntName = "Res_1";
    cross.Curve1.Group = "Deep";
    cross.Curve2.EntName = "Res_2";
    cross.Curve2.Group = "Shallow";
}

// Names are compared without regard to case and the first one wins: "CLIENT" adds nothing, so
// group "Project" and text "ACME" stay. The note "client" is still added because notes have a
// table of their own, and its markup is kept as written.
void editTextsOfOneName(TDesign &d)
{
    d.add<TldEditText>("Client", "Project").Text = "ACME";
    d.add<TldEditText>("CLIENT", "Site").Text = "Other";
    d.add<TldEditNote>("client", "Notes").Text = "A <b>note</b>";
}

// The two kinds treat a missing group differently: the text is filed under "Edit-Text", while the
// note keeps an empty group.
void ungroupedEntries(TDesign &d)
{
    d.add<TldEditText>("Driller").Text = "Jo";
    d.add<TldEditNote>("Remarks").Text = "Dry";
}

// The two arrays are matched by index. The depth and elevation bars ask for no table; the survey
// bar and both TVD bars each get an orientation table of their own name.
void scaleBars(TDesign &d)
{
    const TScaleBarType styles[] = {sbDepth, sbElevation, sbSurvey, sbTVD, sbTVDabs};
    const char *names[] = {"Depth", "Elev", "Survey", "TVD", "TVDabs"};
    for (int i = 0; i < 5; ++i)
        d.add<TldScalebar>(names[i]).ScaleStyle = styles[i];
}

// A table name counts only together with the style that uses it. "Recovery" carries the name
// "Unused" without the table colour style, and a table scale style without a scale name, so it
// asks for its interval table and nothing more.
void curveAndBarTables(TDesign &d)
{
    auto &curve = d.add<TldCurve>("Density", "Logs");
    curve.ColorStyle = csTable;
    curve.TableName = "DenColors";
    curve.ScaleStyle = ssTable;
    curve.ScaleName = "DenScale";
    auto &bars = d.add<TldHistogram>("Blows", "SPT");
    bars.ColorStyle = csTable;
    bars.TableName = "BlowColors";
    auto &plain = d.add<TldHistogram>("Recovery", "Core");
    plain.TableName = "Unused";
    plain.ScaleStyle = ssTable;
}

// The names differ only in case, so the second column finds the first one's table. That table
// keeps the spelling "Mix" and holds the five starting names once, not twice.
void twoPercentColumns(TDesign &d)
{
    d.add<TldPatternPercent>("Mix");
    d.add<TldPatternPercent>("MIX");
}

// Some groups are given on purpose where the table does not keep them: "Geo" is dropped for the
// lithology, while "SPT", "Fills", "Notes", "Strat" and "Lab" reach their tables. Lithology and
// description columns both ask for a lithology table.
void everySimpleColumn(TDesign &d)
{
    d.add<TldLithology>("Lith", "Geo");
    d.add<TldDescription>("Desc");
    d.add<TldHistText>("Values", "SPT");
    d.add<TldFillColumn>("Fill", "Fills");
    d.add<TldTextColumn>("Comments", "Notes");
    d.add<TldSymbolColumn>("Symbols");
    d.add<TldRasterColumn>("Core");
    d.add<TldWellColumn>("Well");
    d.add<TldVerticalText>("Units", "Strat");
    d.add<TldHorzLine>("Marks");
    d.add<TldTadpole>("Dips");
    d.add<TldIntervalText>("Samples", "Lab");
    d.kind(ldUserScale, "Scale");
    d.add<TldAquifer>("Water");
    d.add<TldFracture>("Cracks");
}

// All these items have names, so an empty result shows that the kind decides and not the name. The
// second half needs only a kind number, which is why it goes through kind().
void noDataColumns(TDesign &d)
{
    d.add<TldStaticText>("Title");
    d.add<TldStaticNote>("Note");
    d.add<TldLine>("Line");
    d.add<TldVertLine>("Edge");
    for (DesignType kind : {ldMultiCurve, ldMultiHist, ldInterbed, ldColorTable, ldOutline, ldHLegend})
        d.kind(kind, "Other");
}

// The expected tables stand in the order in which the design first asks for them, a colour or
// scale table right after the column that needs it. The closing lambda turns the title into the
// test's name.
INSTANTIATE_TEST_SUITE_P(
    Designs, TemplateTables,
    ::testing::Values(
        TDesignCase{"TwoGammaCurves", twoGammaCurves, {"Point Data GR /Logs", "Color Table GRColors /"}},
        TDesignCase{"CrossPlotNamesItsCurves", crossPlot, {"Point Data Res_1 /Deep", "Point Data Res_2 /Shallow"}},
        TDesignCase{"EditTextsOfOneNameGiveOneEntry",
                    editTextsOfOneName,
                    {"Edit Text  /", "  Project|Client|ACME|0", "Edit Note  /", "  Notes|client|A <b>note</b>|0"}},
        TDesignCase{"UngroupedEntries",
                    ungroupedEntries,
                    {"Edit Text  /", "  Edit-Text|Driller|Jo|0", "Edit Note  /", "  |Remarks|Dry|0"}},
        TDesignCase{"OnlyPathScaleBarsReadASurvey",
                    scaleBars,
                    {"Orientation Survey /", "Orientation TVD /", "Orientation TVDabs /"}},
        TDesignCase{"ColourAndScaleTables",
                    curveAndBarTables,
                    {"Point Data Density /Logs", "Color Table DenColors /", "Scale Table DenScale /",
                     "Interval Data Blows /SPT", "Color Table BlowColors /", "Interval Data Recovery /Core"}},
        TDesignCase{"PercentColumnsShareOneTable",
                    twoPercentColumns,
                    {"Percent Mix /", "  Limestone,Dolomite,Sand,Silt,Shale"}},
        TDesignCase{"EverySimpleColumn",
                    everySimpleColumn,
                    {"Lithology Lith /", "Lithology Desc /", "Interval Data Values /SPT", "Fill Bar Fill /Fills",
                     "Point Text Comments /Notes", "Symbol Symbols /", "Bitmap Core /", "Construction Well /",
                     "Vertical Text Units /Strat", "Horizontal Line Marks /", "Tadpole Dips /",
                     "Interval Text Samples /Lab", "Scale Table Scale /", "Water Levels Water /", "Fracture Cracks /"}},
        TDesignCase{"NoDataColumns", noDataColumns, {}}),
    [](const ::testing::TestParamInfo<TDesignCase> &info) { return info.param.title; });

// ---- The builder ----

TEST_F(TmpltTest, NewDataSetHeaderHasTheSettingsDepthsAndNow)
{
    // The clock is fixed before the builder is made, so the time stamp is the same whenever the
    // builder reads it.
    const QDateTime now(QDate(2026, 3, 14), QTime(15, 9, 26));
    test::FakeClock clock(now);
    TTmplt builder;
    // BigMama only lends the data set. The builder keeps it until TakeBigMama, so this reference
    // must not be used after the builder is gone.
    const TWRDataModule &data = *builder.BigMama();
    EXPECT_EQ(data.Count(), 0);
    EXPECT_EQ(data.TopDepth, 12.5);
    EXPECT_EQ(data.BaseDepth, 340);
    EXPECT_EQ(data.Easting, 0);
    EXPECT_EQ(data.Northing, 0);
    EXPECT_EQ(data.Elevation, 0);
    EXPECT_EQ(data.Collar, 0);
    EXPECT_DOUBLE_EQ(data.LastModified, DateTimeToDaySerial(now));
}

// The second pass finds "client" already there and leaves "ACME" in place of "Later", but adds
// "SP" at the end. The third pass repeats the first design and finds nothing to add. That leaves
// three tables: GR, the texts and SP.
TEST_F(TmpltTest, ProcessAgainAddsButNeverRemovesAndTakenBuilderRefuses)
{
    TDesign first;
    first.add<TldCurve>("GR", "Logs");
    first.add<TldEditText>("Client").Text = "ACME";
    TDesign second;
    second.add<TldCurve>("SP", "Logs");
    second.add<TldEditText>("client").Text = "Later";

    TTmplt builder;
    builder.Process(first.list);
    builder.Process(second.list);
    builder.Process(first.list);
    EXPECT_EQ(describe(*builder.BigMama()),
              QStringList({"Point Data GR /Logs", "Edit Text  /", "  Edit-Text|Client|ACME|0", "Point Data SP /Logs"}));

    // Ownership moves to the caller, and the builder is left with a null data set. Process then
    // throws instead of starting a new one, and the set already taken keeps its three tables.
    std::unique_ptr<TWRDataModule> taken = builder.TakeBigMama();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(builder.BigMama(), nullptr);
    EXPECT_THROW(builder.Process(first.list), Exception);
    EXPECT_EQ(taken->Count(), 3);
}

TEST_F(TmpltTest, UngroupedEntriesShowOnTheirKindsPages)
{
    TDesign design;
    ungroupedEntries(design);
    TDataEditorModel editor;
    editor.WrData = DataSetFromDesign(design.list);
    editor.LoadEditor(NoJobFeedback());
    // The text's page carries the group it was given, "Edit-Text". The note has no group, so its
    // page is found under the name of its kind, "Edit Note".
    const int text = editor.FindDataPage("Edit-Text", wrText);
    const int note = editor.FindDataPage("Edit Note", wrNote);
    ASSERT_GE(text, 0);
    ASSERT_GE(note, 0);
    // Cells takes the column first and then the row. Row 0 is the heading, so the first entry
    // stands in row 1, with its name in column 0 and its text in column 1.
    EXPECT_EQ(editor.Grid(text).Cells(0, 1), "Driller");
    EXPECT_EQ(editor.Grid(text).Cells(1, 1), "Jo");
    EXPECT_EQ(editor.Grid(note).Cells(0, 1), "Remarks");
}

// After a LAS import the data set holds a unit row per curve, one named "Depth";
// the design's own "Depth" text is still missing and is added, so the header
// shows the design's text, not the unit. A unit row the data set lacks is added
// whatever texts share its name, and what the data set holds stays as it is.
TEST_F(TmpltTest, UpdateFromTheDesignAddsTheTextsAUnitRowOfTheSameNameDoesNotHold)
{
    TDesign design;
    design.add<TldCurve>("GR", "Logs");
    design.add<TldEditText>("Depth").Text = "Total depth";
    design.add<TldEditText>("Client").Text = "ACME";
    // Header texts live in a table without a name, so the lookup below passes an empty name and
    // finds the table by its kind alone.
    const std::unique_ptr<TWRDataModule> tmplt = DataSetFromDesign(design.list);
    auto *tmpltTexts = static_cast<TEditList *>(tmplt->FindDataList(QString(), TWRDataSet{wrText}));
    ASSERT_NE(tmpltTexts, nullptr);
    // Gives the template a unit row whose name the data set holds only as a text. It must be added
    // all the same, since a text and a unit row of one name do not stand for each other.
    tmpltTexts->AddData(std::make_unique<TEditData>(QLatin1String(CurveUnitsGroup), "Client", "FT", 0));

    TWRDataModule data;
    auto *texts = static_cast<TEditList *>(data.AddNewList(QString(), QString(), wrText));
    texts->AddData(std::make_unique<TEditData>(QLatin1String(CurveUnitsGroup), "Depth", "M", 1));
    texts->AddData(std::make_unique<TEditData>(QLatin1String(CurveUnitsGroup), "GR", "GAPI", 2));
    texts->AddData(std::make_unique<TEditData>("Edit-Text", "client", "Own", 3));

    // The result tells whether anything was added. The rows already there keep their place, order
    // and text, so "client" stays "Own" and does not become "ACME". New rows follow with order 0,
    // and the missing table GR comes last.
    EXPECT_TRUE(AddMissingFromTemplate(data, *tmplt));
    EXPECT_EQ(describe(data), QStringList({"Edit Text  /", "  Curve Units|Depth|M|1", "  Curve Units|GR|GAPI|2",
                                           "  Edit-Text|client|Own|3", "  Edit-Text|Depth|Total depth|0",
                                           "  Curve Units|Client|FT|0", "Point Data GR /Logs"}));
    EXPECT_EQ(texts->FindShownText("Depth"), "Total depth");
    // Nothing missing any more: nothing changes.
    EXPECT_FALSE(AddMissingFromTemplate(data, *tmplt));

    // A template saved from the editor's pages gives no unit row the design's text.
    TDataEditorModel editor;
    editor.WrData = std::make_unique<TWRDataModule>();
    auto *shown = static_cast<TEditList *>(editor.WrData->AddNewList(QString(), QString(), wrText));
    shown->AddData(std::make_unique<TEditData>(QLatin1String(CurveUnitsGroup), "Depth", "M", 1));
    shown->AddData(std::make_unique<TEditData>("Edit-Text", "Depth", "", 2));
    editor.LoadEditor(NoJobFeedback());
    // The design supplies the text for the entry "Depth", whose own text is empty. The unit row
    // loses its "M" and stays blank: a template keeps the row but not the unit, and must not take
    // "Total depth" for it.
    const std::unique_ptr<TWRDataModule> saved = editor.BuildTemplateDataSet(&design.list);
    EXPECT_EQ(describe(*saved), QStringList({"Edit Text  /", "  Curve Units|Depth||1", "  Edit-Text|Depth|Total depth|1"}));
}

// ---- The widths a template page starts with ----

struct TWidthCase {
    // What a loader should give a new table: one width for each column, and whether the group
    // handed in is stored on the table.
    TWRData kind;
    QList<qint32> widths;
    bool keepsGroup;
};

TEST(TemplateFromDesign, EveryLoaderStartsItsTableWithItsWidths)
{
    const TWidthCase cases[] = {
        {wrNote, {80, 400}, false},
        {wrText, {80, 400}, false},
        {wrPoint, {80, 80}, true},
        {wrInterval, {80, 80, 80}, true},
        {wrTmInterval, {80, 80, 80, 80}, true},
        {wrLithology, {80, 80, 80, 80, 400}, false},
        {wrWaterLevel, {80, 80, 80, 80}, false},
        {wrWellConstruction, {80, 80, 80, 80, 80, 80, 80}, false},
        {wrIntervalText, {80, 80, 400}, true},
        {wrSymbol, {80, 80, 80, 80}, false},
        {wrPtSymbol, {80, 80, 100}, false},
        {wrPercentage, {80, 80, 80, 80, 80, 80, 80}, false},
        {wrOrientation, {80, 80, 80}, false},
        {wrScales, {80, 80, 80}, false},
        {wrTadpole, {80, 80, 80, 80, 80}, false},
        {wrFracture, {80, 80, 80, 80, 80, 80}, false},
        {wrFill, {80, 80, 400}, true},
        {wrHorzLine, {80, 80, 80}, false},
        {wrBitmap, {80, 80}, false},
        {wrPointText, {80, 240}, true},
        {wrInterbed, {80, 80, 80, 80}, false},
        {wrVerticalText, {80, 80, 400}, true},
        {wrColorTable, {80, 80, 80}, false},
    };
    // A fresh data set for each kind makes sure that table 0 is the one this loader has just made
    // and not one shared with an earlier case.
    for (const TWidthCase &c : cases) {
        SCOPED_TRACE(WRDataName(c.kind).toStdString());
        TWRDataModule data;
        NewLoader(c.kind)->TemplateFromDesign("Name", "Group", "Text", data);
        ASSERT_EQ(data.Count(), 1);
        const TBaseDataList &table = *data.Items(0);
        EXPECT_EQ(table.TableType(), c.kind);
        EXPECT_EQ(table.Columns, c.widths);
        // Texts and notes go as a row into a table without a name, so that table has one row. For
        // the other kinds the name belongs to the table itself, which starts empty.
        const bool entity = c.kind == wrText || c.kind == wrNote;
        EXPECT_EQ(table.TableName, entity ? QString() : QStringLiteral("Name"));
        EXPECT_EQ(table.GroupName, c.keepsGroup ? QStringLiteral("Group") : QString());
        EXPECT_EQ(table.Count(), entity ? 1 : 0);
    }
}

// A second request for an existing table only fills what is missing. The loader's widths are 80,
// 80 and 400: 120 and 90 are wider and stay, and the absent third column gets 400. The group stays
// "Lab", and the one percent name "Clay" keeps the five starting names out.
TEST(TemplateFromDesign, SharedTableKeepsItsWiderWidthsAndItsPercentNames)
{
    TWRDataModule data;
    auto *text = data.AddNewList("Samples", "Lab", wrIntervalText);
    text->Columns = {120, 90};
    auto *percent = static_cast<TPercentDataList *>(data.AddNewList("Mix", QString(), wrPercentage));
    percent->AddCol("Clay");

    NewLoader(wrIntervalText)->TemplateFromDesign("Samples", "Other", QString(), data);
    NewLoader(wrPercentage)->TemplateFromDesign("Mix", QString(), QString(), data);

    ASSERT_EQ(data.Count(), 2);
    EXPECT_EQ(text->Columns, QList<qint32>({120, 90, 400}));
    EXPECT_EQ(text->GroupName, "Lab");
    EXPECT_EQ(percent->Fields, QStringList({"Clay"}));
}

} // namespace
} // namespace wm
