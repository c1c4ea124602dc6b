// LAS files through the import and the export with the wizards' own proposals, read
// back by our reader: units, values and nulls as the source has them, and no value
// where the source had none.
#include "data/data_module.h"
#include "data/header_texts.h"
#include "exchange/las/las_curve_units.h"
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
    TLASSection *section = nullptr;
    ASSERT_TRUE(reader.FindSection(QStringLiteral("Log"), 0, lasColumnData, section));
    TLASSection *definition = LASColumnDefinition(reader, section);
    TLasColList cols;
    for (int i = 0; i < definition->Count(); ++i)
        cols.push_back({true, i == 0 ? QStringLiteral("Depth") : definition->Items(i)->Name(), definition->Items(i)});
    reader.PrepToExtractData(section, cols, true);
    writer.ImportDataSection(wrPoint, cols);
    writer.Finish();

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

} // namespace
} // namespace wm
