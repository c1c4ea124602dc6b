// LAS files through the import and the export with the wizards' own proposals, read
// back by our reader: units, values and nulls as the source has them, and no value
// where the source had none.
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "exchange/las/las_curve_units.h"
#include "exchange/las/las_export.h"
#include "foundation/dn_math.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "test_support.h"
#include "tools/las_probe/las_round_trip.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

QString fixture(const char *name) { return test::FixturePath(QStringLiteral("las/") + QLatin1String(name)); }

struct TListing {
    QString Null;
    QStringList Units;             // per curve, the depth first
    QMap<QString, QStringList> Rows; // the values after the depth, by depth
};

TListing parse(const QStringList &lines)
{
    TListing listing;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields[0] == QLatin1String("NULL"))
            listing.Null = fields.value(1);
        else if (fields[0] == QLatin1String("CURVE"))
            listing.Units << fields.value(2);
        else if (fields.size() > 1)
            listing.Rows.insert(fields[1], fields.mid(2));
    }
    return listing;
}

TEST(LasRoundTrip, UnitsValuesAndNullsComeBackAsTheSourceHasThem)
{
    struct Case {
        const char *file;
        const char *what;
    };
    const Case cases[] = {
        {"las20_basic.las", "units and a single null between readings"},
        {"las12_wrapped.las", "wrapped rows whose depths go up"},
        {"las20_null_run.las", "a run of nulls and a measured -999.25"},
        {"las20_descending.las", "depths going up, a null at the last step"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = dir.filePath(QLatin1String(c.file));
        TWRDataModule data;
        ASSERT_EQ(test::LasRoundTrip(fixture(c.file), target, data), QString());
        EXPECT_LE(data.TopDepth, data.BaseDepth);

        const TListing source = parse(test::LasListing(fixture(c.file)));
        const TListing exported = parse(test::LasListing(target));
        ASSERT_FALSE(source.Rows.isEmpty());
        EXPECT_EQ(exported.Units, source.Units);
        // The export's null value is no reading of the file.
        for (const QStringList &values : exported.Rows)
            EXPECT_FALSE(values.contains(exported.Null));
        for (auto it = source.Rows.cbegin(); it != source.Rows.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(exported.Rows.contains(it.key()));
            EXPECT_EQ(exported.Rows.value(it.key()), it.value());
        }
    }
}

// The section "Log" of a parsed file as Point Data, every curve ticked under its
// name.
void importLog(TLASReader &reader, TLASWriter &writer)
{
    TLASSection *section = nullptr;
    ASSERT_TRUE(reader.FindSection(QStringLiteral("Log"), 0, lasColumnData, section));
    TLASSection *definition = LASColumnDefinition(reader, section);
    TLasColList cols;
    for (int i = 0; i < definition->Count(); ++i)
        cols.push_back({true, i == 0 ? QStringLiteral("Depth") : definition->Items(i)->Name(), definition->Items(i)});
    reader.PrepToExtractData(section, cols, true);
    writer.ImportDataSection(wrPoint, cols);
    writer.Finish();
}

TEST(LasRoundTrip, UnitsStayWithTheDataSetAndDroppedNullsAreCounted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TWRDataModule data;
    TLASReader reader;
    ASSERT_TRUE(reader.ParseFile(fixture("las20_null_run.las")));
    reader.ConvertNullVals = true;
    reader.NullConversion = reader.NullVal;
    SetLASBoreholeDepths(data, reader);
    TLASWriter writer(reader, data, NoJobFeedback());
    importLog(reader, writer);

    const auto units = CurveUnits(data);
    EXPECT_EQ(units.value(QStringLiteral("DEPTH")), QStringLiteral("M"));
    EXPECT_EQ(units.value(QStringLiteral("GR")), QStringLiteral("GAPI"));
    EXPECT_EQ(units.value(QStringLiteral("RHOB")), QStringLiteral("G/CM3"));
    ASSERT_EQ(writer.DroppedNulls().size(), 2u);
    EXPECT_EQ(writer.DroppedNulls()[0].Table, QStringLiteral("GR"));
    EXPECT_EQ(writer.DroppedNulls()[0].Count, 7);
    EXPECT_EQ(writer.DroppedNulls()[1].Count, 1);

    // The proposals: the units go back to their curves, not into the parameters,
    // and the null value is one no reading is (RHOB holds -999.25).
    TLASExportOptions options;
    options.WellInfo = PresetWellRows();
    LoadCurves(options, data);
    ASSERT_EQ(options.Curves.size(), 2u);
    const TLASCurveTexts texts(options.Source);
    EXPECT_EQ(texts.Units(options.Curves[0]), QStringLiteral("GAPI"));
    EXPECT_EQ(texts.Units(options.Curves[1]), QStringLiteral("G/CM3"));
    EXPECT_EQ(options.DepthUnits, TLASDepthUnits::Meters);
    EXPECT_EQ(options.NullText, QStringLiteral("-9999.25"));
    for (const TLASHeaderRow &row : options.Parameters)
        EXPECT_TRUE(row.IsEmpty()) << row.Mnemonic.toStdString();

    // A null value typed over the proposal that a reading would be written as is
    // refused before anything is written.
    options.NullText = QStringLiteral("-999.25");
    options.FileName = dir.filePath(QStringLiteral("clash.las"));
    options.StepText = QStringLiteral("0.5");
    ASSERT_EQ(CheckLASFinish(options).Check, TLASCheck::Ok);
    try {
        RunLASExport(options, data, NoJobFeedback());
        ADD_FAILURE() << "a reading equal to the null value was written";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("RHOB"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(options.FileName));
}

// A curve A of rows rows a step of 0.1 apart from 1000.0, its readings 10, 11,
// ... but NULL at the rows nulls, imported with the NULL readings left out, its
// curve held side by side with other short curves (bundled) or made a table of
// its own, as a reader of its rows makes it.
std::unique_ptr<TWRDataModule> sparseImport(const QString &folder, int rows, const QList<int> &nulls, bool bundled)
{
    QString text = QStringLiteral("~VERSION INFORMATION\n VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
                                  " WRAP. NO : ONE LINE PER DEPTH STEP\n~WELL INFORMATION\n"
                                  " STRT.M 1000.0 : START DEPTH\n STOP.M %1 : STOP DEPTH\n STEP.M 0.1 : STEP\n"
                                  " NULL. -999.25 : NULL VALUE\n~CURVE INFORMATION\n DEPT.M : DEPTH\n"
                                  " A   .OHMM : A\n~A\n")
                       .arg(1000.0 + (rows - 1) * 0.1, 0, 'f', 1);
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("%1 %2\n").arg(1000.0 + i * 0.1, 0, 'f', 1).arg(nulls.contains(i) ? -999.25 : 10.0 + i);
    const QString file = folder + QStringLiteral("/sparse.las");
    test::WriteBytes(file, text.toUtf8());
    auto data = std::make_unique<TWRDataModule>();
    TLASReader reader;
    EXPECT_TRUE(reader.ParseFile(file));
    reader.ConvertNullVals = true;
    reader.NullConversion = reader.NullVal;
    TLASWriter writer(reader, *data, NoJobFeedback());
    importLog(reader, writer);
    if (!bundled)
        for (int t = 0; t < data->Count(); ++t)
            data->Items(t);
    return data;
}

// The readings a LAS file gives as NULL come back as the null value from an export
// at the file's own step, however few readings the curve is left with (two 0.2
// apart, or every other one), as a curve of a bundle or a table, with either
// resampling, and so again once the import is saved as a data file and read
// back: none takes the next reading's value.
TEST(LasRoundTrip, TheNullsOfSparseCurvesAreExportedAsNulls)
{
    const struct {
        int Rows;
        QList<int> Nulls;
    } cases[] = {
        {2, {0}},  {3, {1}},     {4, {1}},        {4, {2}},        {5, {1, 3}},
        {7, {1, 3, 5}}, {9, {2, 3, 4}}, {10, {1, 4, 7}}, {12, {5}},       {12, {0, 6, 10}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("sparse.ldat8"));
    for (const auto &c : cases) {
        for (const bool bundled : {true, false}) {
            const std::unique_ptr<TWRDataModule> imported = sparseImport(dir.path(), c.Rows, c.Nulls, bundled);
            ASSERT_EQ(imported->Count(), 2) << "the curve and the units";
            const int slot = imported->KindAt(0) == wrPoint ? 0 : 1;
            ASSERT_EQ(imported->NameViewAt(slot), QLatin1String("A"));
            EXPECT_EQ(imported->IsBundled(slot), bundled);
            SaveDataFile(file, imported.get());
            // Read as the program reads it, through the status window.
            std::unique_ptr<TWRDataModule> reopened;
            ILogger *logger = Logger;
            CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
            const bool loaded = LoadDataFile(file, reopened);
            FreeStatusWindow();
            Logger = logger;
            ASSERT_TRUE(loaded);
            std::vector<TDataRec> curves(2);
            curves[0].Name = QStringLiteral("Depth");
            curves[1].WRData = wrPoint;
            curves[1].Name = QStringLiteral("A");
            curves[1].Group = imported->GroupAt(slot);
            for (const TWRDataModule *data : {imported.get(), reopened.get()}) {
                for (const bool closest : {true, false}) {
                    SCOPED_TRACE(QStringLiteral("%1 rows, %2, %3%4")
                                     .arg(c.Rows)
                                     .arg(bundled ? "bundled" : "a table", closest ? "closest" : "weighted",
                                          data == reopened.get() ? ", reopened" : "")
                                     .toStdString());
                    TLASExport writer(QString(), 4, 4);
                    writer.InitData(1000.0, 1000.0 + (c.Rows - 1) * 0.1, 0.1, QStringLiteral("-999.25"), true, true,
                                    QStringLiteral("M"), 2);
                    ASSERT_EQ(writer.OutRowCnt, c.Rows);
                    const std::vector<double> a = writer.DataBlock(*data, curves, closest).at(1);
                    for (int i = 0; i < c.Rows; ++i) {
                        if (c.Nulls.contains(i))
                            EXPECT_EQ(a[size_t(i)], MissingValue) << "row " << i;
                        else
                            EXPECT_NEAR(a[size_t(i)], 10.0 + i, 1e-9) << "row " << i;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace wm
