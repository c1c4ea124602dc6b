// The LAS export wizard's steps without a window: proposals from the data set, the
// well grid and its fields, the Finish checks, the settings, the column list and
// the mnemonic files.
#include "exchange/las/las_export_options.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/point_data.h"
#include "foundation/us_ini_file.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

QString fixture(const char *name) { return test::FixturePath(QStringLiteral("las/") + QLatin1String(name)); }

// Gives the first row with exactly this mnemonic, case included, or null. The pointer goes into
// the passed vector and is valid until that vector changes.
const TLASHeaderRow *rowOf(const std::vector<TLASHeaderRow> &rows, const char *mnemonic)
{
    for (const TLASHeaderRow &row : rows)
        if (row.Mnemonic == QLatin1String(mnemonic))
            return &row;
    return nullptr;
}

// Counts back from the end to the last row that is filled; a list of empty rows gives its full
// size.
int emptyRowsBelow(const std::vector<TLASHeaderRow> &rows)
{
    int count = 0;
    for (auto it = rows.rbegin(); it != rows.rend() && it->IsEmpty(); ++it)
        ++count;
    return count;
}

// Each entry stands for a case of the proposals: a header text with markup, two texts close to the
// well mnemonic COMP, a text with no content, a table that gives one curve, one that gives none
// and one that gives several. The orientation table is optional because its presence switches part
// of the options on.
std::unique_ptr<TWRDataModule> dataSet(bool withOrientation)
{
    auto data = std::make_unique<TWRDataModule>();
    data->TopDepth = 2;
    data->BaseDepth = 12.5;
    TBaseDataList *texts = data->AddNewList(QString(), QString(), wrText);
    texts->AddData(std::make_unique<TEditData>(QString(), "Well", "Quillan<br>Creek", 0));
    texts->AddData(std::make_unique<TEditData>(QString(), "Company", "Marlowe", 1));
    texts->AddData(std::make_unique<TEditData>(QString(), "comp", "Marlowe Drilling", 2));
    texts->AddData(std::make_unique<TEditData>(QString(), "Empty", "", 3));
    data->AddNewList("GR", "Point Data", wrPoint);
    data->AddNewList("Litho", "Lithology", wrLithology);
    data->AddNewList("FRAC", "Fracture", wrFracture);
    if (withOrientation)
        data->AddNewList("Survey", "Orientation", wrOrientation);
    return data;
}

// The job hands out its columns one at a time by index, so they are copied here into a list that
// the tests can compare and loop over.
std::vector<TDataRec> columnsOf(const TLASExportJob &job)
{
    std::vector<TDataRec> columns;
    for (int c = 0; c < job.Count(); ++c)
        columns.push_back(job.Column(c));
    return columns;
}

// The preset well rows must be there before LoadCurves, which puts a header text whose name is a
// well mnemonic into its row and makes a parameter of the others.
TLASExportOptions loaded(const TWRDataModule &data)
{
    TLASExportOptions options;
    options.WellInfo = PresetWellRows();
    LoadCurves(options, data);
    options.FileName = QStringLiteral("/tmp/out.las");
    return options;
}

TEST(LasExportOptions, ProposalsFromTheDataSet)
{
    const auto data = dataSet(false);
    TLASExportOptions options = loaded(*data);
    EXPECT_EQ(options.StartText, QStringLiteral("2"));
    EXPECT_EQ(options.StopText, QStringLiteral("12.5"));
    EXPECT_EQ(rowOf(options.WellInfo, "WELL")->Data, QStringLiteral("Quillan Creek"));
    // "comp" matches the well mnemonic COMP in spite of its case, while "Company" matches none and
    // becomes the parameter COMPANY, with its own name as description.
    EXPECT_EQ(rowOf(options.WellInfo, "COMP")->Data, QStringLiteral("Marlowe Drilling")) << "COMP is a well row";
    ASSERT_NE(rowOf(options.Parameters, "COMPANY"), nullptr);
    EXPECT_EQ(rowOf(options.Parameters, "COMPANY")->Data, QStringLiteral("Marlowe"));
    EXPECT_EQ(rowOf(options.Parameters, "COMPANY")->Description, QStringLiteral("Company"));
    EXPECT_EQ(rowOf(options.Parameters, "EMPTY"), nullptr) << "an empty text is no parameter";
    EXPECT_EQ(emptyRowsBelow(options.Parameters), LASSpareRows);

    QStringList names;
    const TLASCurveTexts texts(options.Source);
    for (const TLASCurveRow &row : options.Curves)
        names << texts.Name(row) + QLatin1Char('/') + texts.Group(row);
    // The point table gives one column and the fracture table five, each named after the table and
    // a field and grouped under "FRAC_". The lithology table gives none.
    EXPECT_EQ(names, QStringList({"GR/Point Data", "FRAC_Azimuth/FRAC_", "FRAC_Dip/FRAC_", "FRAC_Color/FRAC_",
                                  "FRAC_Radius/FRAC_", "FRAC_Aperture/FRAC_"}));
    EXPECT_FALSE(options.OrientationEnabled);
    for (const TDataRec &curve : columnsOf(BuildLASExport(options)))
        EXPECT_NE(curve.WRData, wrOrientation);

    const auto oriented = dataSet(true);
    options = loaded(*oriented);
    EXPECT_TRUE(options.OrientationEnabled);
    EXPECT_TRUE(options.IncludeOrientation);
    EXPECT_EQ(options.OrientationTable, QStringLiteral("Survey"));
    const std::vector<TDataRec> columns = columnsOf(BuildLASExport(options));
    // The size is asserted first because the index size() - 2 below would wrap around on a shorter
    // list.
    ASSERT_GE(columns.size(), 3u);
    EXPECT_EQ(columns.back().Name, QStringLiteral("Dip"));
    EXPECT_EQ(columns[columns.size() - 2].Name, QStringLiteral("Azimuth"));
    EXPECT_EQ(columns.back().Group, QStringLiteral("Survey"));
}

TEST(LasExportOptions, ColumnListAndHeaderItems)
{
    const auto data = dataSet(false);
    TLASExportOptions options = loaded(*data);
    options.ColumnWidth = 12;
    // "x", "0" and "-3" are no usable widths and fall back to the common 12, and " 8 " is read
    // without its blanks. The depth column, which has no entry here, takes 12 as well, so the
    // expected list starts with four twelves.
    const char *widths[] = {"x", "0", "-3", "15", "", " 8 "};
    for (size_t i = 0; i < options.Curves.size(); ++i)
        options.Curves[i].SetFixedWidth(QLatin1String(widths[i]));
    options.Curves[4].SetEnabled(false);
    // Row 0 holds COMPANY from the data set, and rows 1 and 2 were spare. STRT is already a well
    // item, so the job must leave this second one out.
    options.Parameters[1] = {"STRT", "", "99", "duplicate of a well row"};
    options.Parameters[2] = {"BHT", "DEGC", "61.5", "Bottom hole temperature"};

    const TLASExportJob job = BuildLASExport(options);
    std::vector<int> got;
    for (const TDataRec &curve : columnsOf(job))
        got.push_back(curve.ColWidth);
    EXPECT_EQ(got, std::vector<int>({12, 12, 12, 12, 15, 8})) << "the unselected fifth column is left out";
    EXPECT_EQ(job.Column(0).Name, QStringLiteral("Depth"));
    EXPECT_EQ(options.Curves.size(), 6u) << "the options keep their columns";

    int strt = 0;
    QStringList parameters;
    for (const TMNEMRec &item : job.Info) {
        strt += item.Mnemonic == QLatin1String("STRT");
        if (item.Section == QLatin1Char('P'))
            parameters << item.Mnemonic;
    }
    EXPECT_EQ(strt, 1) << "a parameter with a well mnemonic is written once";
    EXPECT_EQ(parameters, QStringList({"COMPANY", "BHT"}));
    EXPECT_EQ(job.CurveLine(0).Mnemonic, QStringLiteral("DEPTH"));
    EXPECT_EQ(job.CurveLine(0).Units, QStringLiteral("FT"));

    options.FixedColumnWidth = false;
    // Without fixed widths each column, the depth included, carries -1 instead of a number of
    // characters, whatever width its row was given.
    for (const TDataRec &curve : columnsOf(BuildLASExport(options)))
        EXPECT_EQ(curve.ColWidth, -1);
}

TEST(LasExportOptions, WellDepthRowsAndAddedFields)
{
    TLASExportOptions options;
    options.WellInfo = PresetWellRows();
    // The first 15 rows carry mnemonics and the last five are empty, which is why added fields are
    // looked for from row 15 on.
    ASSERT_EQ(options.WellInfo.size(), 20u);
    options.StartText = "0";
    options.StopText = "10.5";
    options.StepText = "-1";
    options.DepthUnits = TLASDepthUnits::Other;
    options.OtherUnits = " FATH ";
    options.PositiveDepth = false;
    // The step loses its sign in the options and gets it back in the well row, since PositiveDepth
    // is off and negates all three depths, zero included. STOP is the last step reached and not
    // the text entered: from 0 by 1, a stop of 10.5 gives 10.
    UpdateWellDepths(options);
    EXPECT_EQ(options.StepText, QStringLiteral("1"));
    const std::pair<const char *, const char *> expected[] = {
        {"-0.0000", "FATH"}, {"-10.0000", "FATH"}, {"-1.0000", "FATH"}, {"-999.25", ""}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(options.WellInfo[size_t(r)].Data, QLatin1String(expected[r].first)) << r;
        EXPECT_EQ(options.WellInfo[size_t(r)].Units, QLatin1String(expected[r].second)) << r;
    }

    AddLASFields(options.WellInfo, TLASFieldSet::Canada);
    const size_t afterCanada = options.WellInfo.size();
    // Fields whose mnemonics are already there are not added again, so choosing the same set twice
    // leaves the rows as they are.
    AddLASFields(options.WellInfo, TLASFieldSet::Canada);
    EXPECT_EQ(options.WellInfo.size(), afterCanada);
    EXPECT_EQ(options.WellInfo[15].Mnemonic, QStringLiteral("PROV"));
    EXPECT_EQ(options.WellInfo[16].Mnemonic, QStringLiteral("LIC"));
    AddLASFields(options.WellInfo, TLASFieldSet::LatLong);
    AddLASFields(options.WellInfo, TLASFieldSet::XY);
    QStringList added;
    for (size_t i = 15; i < options.WellInfo.size(); ++i)
        if (!options.WellInfo[i].IsEmpty())
            added << options.WellInfo[i].Mnemonic;
    EXPECT_EQ(added, QStringList({"PROV", "LIC", "LATI", "LONG", "GDAT", "X", "Y", "HZCS"}));
    // Filling spare rows must not use them up: the list is extended until the usual number of
    // empty rows stands at its end.
    EXPECT_EQ(emptyRowsBelow(options.WellInfo), LASSpareRows);
}

TEST(LasExportOptions, FinishChecks)
{
    // Each row changes one or two entries of a valid set. A blank file name counts as none, a
    // start above the stop and a negative start are refused as ranges, and 0 to 1000 by 0.00001 is
    // refused too, as it would need 100 million steps. The page is compared only when the check
    // fails.
    struct TCase {
        const char *start;
        const char *stop;
        const char *step;
        const char *file;
        bool otherUnits;
        const char *null;
        TLASCheck check;
        int page;
    } cases[] = {
        {"0", "10", "1", "a.las", false, "-999.25", TLASCheck::Ok, 0},
        {"x", "10", "1", "a.las", false, "-999.25", TLASCheck::InvalidDepth, 1},
        {"0", "10", "", "a.las", false, "-999.25", TLASCheck::InvalidDepth, 1},
        {"0", "10", "1", " ", false, "-999.25", TLASCheck::NoFileName, 0},
        {"0", "10", "1", "a.las", true, "-999.25", TLASCheck::NoUnits, 1},
        {"5", "5", "1", "a.las", false, "-999.25", TLASCheck::InvalidRange, 1},
        {"0", "10", "0", "a.las", false, "-999.25", TLASCheck::InvalidRange, 1},
        {"-1", "10", "1", "a.las", false, "-999.25", TLASCheck::InvalidRange, 1},
        {"10", "0", "1", "a.las", false, "-999.25", TLASCheck::InvalidRange, 1},
        {"0", "1000", "0.00001", "a.las", false, "-999.25", TLASCheck::InvalidRange, 1},
        {"0", "10", "1", "a.las", false, "", TLASCheck::InvalidNull, 1},
        {"0", "10", "1", "a.las", false, "n a", TLASCheck::InvalidNull, 1},
        {"0", "10", "1", "a.las", false, "-999,25", TLASCheck::InvalidNull, 1},
        {"0", "10", "1", "a.las", false, "-9999", TLASCheck::Ok, 0},
    };
    // The number of the check is the index into these texts, so they must stand in the order of
    // the TLASCheck values.
    const char *messages[] = {"",
                              "Invalid Start or Stop depth.",
                              "Enter a name for your LAS file.",
                              "Enter your depth units.",
                              "Enter a valid starting and stopping depth and step interval.",
                              "Enter a number for the null value."};
    for (const TCase &c : cases) {
        TLASExportOptions options;
        options.StartText = QLatin1String(c.start);
        options.StopText = QLatin1String(c.stop);
        options.StepText = QLatin1String(c.step);
        options.FileName = QLatin1String(c.file);
        // OtherUnits is left as it is by default, so choosing Other here means that no unit has
        // been entered.
        options.DepthUnits = c.otherUnits ? TLASDepthUnits::Other : TLASDepthUnits::Meters;
        options.NullText = QLatin1String(c.null);
        const TLASCheckResult result = CheckLASFinish(options);
        EXPECT_EQ(result.Check, c.check) << c.start << " " << c.stop << " " << c.step << " '" << c.null << "'";
        EXPECT_EQ(result.Message, QLatin1String(messages[int(c.check)])) << c.start;
        if (c.check != TLASCheck::Ok) {
            EXPECT_EQ(result.Page, c.page) << c.start;
        }
    }
}

TEST(LasExportOptions, SettingsRoundTrip)
{
    QTemporaryDir dir;
    TUSIniFile ini(dir.filePath("w.ini"));
    TLASExportOptions defaults;
    // Nothing has been written to this file yet, so the read must leave the default values.
    ReadLASSettings(defaults, ini);
    EXPECT_EQ(defaults.DepthUnits, TLASDepthUnits::Feet);
    EXPECT_EQ(defaults.StepText, QStringLiteral("1"));
    EXPECT_EQ(defaults.ColumnWidth, 10);
    EXPECT_EQ(defaults.NullText, QStringLiteral("-999.25"));

    // The four settings whose defaults are checked above get different values here, so one that is
    // not saved, or not read back, shows.
    TLASExportOptions options;
    options.DepthUnits = TLASDepthUnits::Meters;
    options.Windows = false;
    options.ClosestPt = false;
    options.PositiveDepth = false;
    options.StepText = "0.25";
    options.FixedColumnWidth = false;
    options.ColumnWidth = 14;
    options.NullText = "-9999";
    options.DepthDec = 2;
    options.DataDec = 3;
    WriteLASSettings(options, ini);
    // One key for each of the ten settings assigned above; a setting added to the options later
    // changes this number.
    EXPECT_EQ(ini.ReadSection("LAS").size(), 10);
    TLASExportOptions back;
    ReadLASSettings(back, ini);
    EXPECT_EQ(back.DepthUnits, TLASDepthUnits::Meters);
    EXPECT_FALSE(back.Windows);
    EXPECT_FALSE(back.ClosestPt);
    EXPECT_FALSE(back.PositiveDepth);
    EXPECT_EQ(back.StepText, QStringLiteral("0.25"));
    EXPECT_FALSE(back.FixedColumnWidth);
    EXPECT_EQ(back.ColumnWidth, 14);
    EXPECT_EQ(back.NullText, QStringLiteral("-9999"));
    EXPECT_EQ(back.DepthDec, 2);
    EXPECT_EQ(back.DataDec, 3);
}

TEST(LasMnemonicCsv, SavedAsStrictCommaText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("well.csv");
    std::vector<TLASHeaderRow> rows = {{"WELL", "", "Quillan \"North\", 4-17", "Well Name"},
                                       {"  ", "X", "left out", ""},
                                       {"LOC", "", "Lot 4", "Location"}};
    ASSERT_TRUE(SaveMnemonicCsv(path, rows).Ok);
    // Only the text with a comma and quotes is put in quotes, with its inner quotes doubled. The
    // row whose mnemonic is blank is left out although its other cells are filled, and lines end
    // in CR LF.
    EXPECT_EQ(test::ReadBytes(path), QByteArray("WELL,,\"Quillan \"\"North\"\", 4-17\",Well Name\r\nLOC,,Lot 4,Location\r\n"));

    std::vector<TLASHeaderRow> back;
    QString error;
    ASSERT_TRUE(LoadMnemonicCsv(path, back, error));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Data, QStringLiteral("Quillan \"North\", 4-17"));
    EXPECT_EQ(back[0].Description, QStringLiteral("Well Name"));

    EXPECT_FALSE(LoadMnemonicCsv(dir.filePath("missing.csv"), back, error));
    EXPECT_TRUE(error.contains(QLatin1String("missing.csv"))) << error.toStdString();
}

TEST(LasMnemonicCsv, LoadedIntoTheWellGrid)
{
    std::vector<TLASHeaderRow> lines;
    QString error;
    ASSERT_TRUE(LoadMnemonicCsv(fixture("mnemonics_short.csv"), lines, error)) << error.toStdString();
    // A line with fewer than four fields is accepted, and the fields it lacks come back as empty
    // texts.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Mnemonic, QStringLiteral("STRT"));
    EXPECT_TRUE(lines[0].Data.isEmpty());
    EXPECT_TRUE(lines[0].Description.isEmpty());
    EXPECT_EQ(lines[1].Data, QStringLiteral("Lot 4, Range 7"));

    // The same list is passed again: loading replaces its rows, so index 0 is the first row of
    // this file and not of the one before.
    ASSERT_TRUE(LoadMnemonicCsv(fixture("mnemonics_quoted.csv"), lines, error));
    EXPECT_EQ(lines[0].Data, QStringLiteral("Quillan \"North\", 4-17"));
    EXPECT_EQ(lines[1].Description, QStringLiteral("Operator, field"));

    ASSERT_TRUE(LoadMnemonicCsv(fixture("mnemonics_cp1252.csv"), lines, error));
    EXPECT_EQ(lines[0].Units, QStringLiteral("\u00B0"));
    EXPECT_EQ(lines[1].Units, QStringLiteral("\u00B0C"));

    TLASExportOptions options;
    options.WellInfo = PresetWellRows();
    options.StartText = "1";
    options.StopText = "5";
    options.StepText = "1";
    std::vector<TLASHeaderRow> file = {{"strt", "M", "77", "Top of log"},
                                       {"BHT", "DEGC", "61.5", "Bottom hole temperature"},
                                       {"OPER", "", "Marlowe", "Operator"}};
    // "strt" finds the STRT row without regard to case and overwrites it, while the two unknown
    // mnemonics take the first empty rows, 15 and 16, in file order.
    MergeMnemonicRows(options.WellInfo, file);
    EXPECT_EQ(options.WellInfo[0].Units, QStringLiteral("M"));
    EXPECT_EQ(options.WellInfo[0].Data, QStringLiteral("77"));
    EXPECT_EQ(options.WellInfo[15].Mnemonic, QStringLiteral("BHT")) << "the first empty row";
    EXPECT_EQ(options.WellInfo[16].Mnemonic, QStringLiteral("OPER"));
    EXPECT_EQ(emptyRowsBelow(options.WellInfo), LASSpareRows);
    // The next page change refills the depth rows; the loaded description stays.
    UpdateWellDepths(options);
    // Units and depth come from the options again, so the M and the 77 of the loaded file last
    // only until this call.
    EXPECT_EQ(options.WellInfo[0].Units, QStringLiteral("FT"));
    EXPECT_EQ(options.WellInfo[0].Data, QStringLiteral("1.0000"));
    EXPECT_EQ(options.WellInfo[0].Description, QStringLiteral("Top of log"));
}

} // namespace
} // namespace wm
