/*
 * Reads boreholes out of small generated projects and compares the resulting data module, cell by
 * cell, with what the project database holds. A test takes a project folder from the fixture,
 * changes the database file with SQL or seeded rows where it needs to, and then reads by borehole
 * name. List and At pick a sheet and a typed row out of the result. The fixture's settings and
 * collected message boxes are shared by the steps within a test, so a step that counts messages
 * depends on what was shown before it. The later tests call the loader or the service directly, to
 * see errors, cancelling and failed listings.
 */
#include "projectdb/db_loader.h"

#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/data_warnings.h"
#include "foundation/log_file.h"
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "projectdb/db_base_data.h"
#include "projectdb/projectdb_service.h"
#include "projectdb/sheet_descriptions.h"
#include "projectdb/sheet_readers.h"

#include "borehole_db_fixture.h"
#include "test_feedback.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace wm {
namespace {

using test::BoreholeDb;

// Kind and name must both match, because one table name can stand for different kinds: "Symbol" is
// asked for both as wrSymbol and as wrPtSymbol below. Case is ignored. The module keeps ownership
// of the list, and nullptr tells the caller that no such list was read.
TBaseDataList *List(const TWRDataModule &data, const QString &name, TWRData kind)
{
    for (int i = 0; i < data.Count(); ++i) {
        if (data[i]->TableType() == kind && data[i]->TableName.compare(name, Qt::CaseInsensitive) == 0)
            return data[i];
    }
    return nullptr;
}

// Counts lists, not rows, so a test can tell that tracks were merged or that no extra list came in
// beside the expected ones.
int CountOfKind(const TWRDataModule &data, TWRData kind)
{
    int n = 0;
    for (int i = 0; i < data.Count(); ++i)
        n += data[i]->TableType() == kind ? 1 : 0;
    return n;
}

// The Row type has to fit the kind the list was looked up with. The checks are EXPECT because
// GoogleTest's ASSERT macros return without a value and cannot be used in a function that returns
// a reference. The reference points into the list, so the data module must outlive it.
template <typename Row>
Row &At(TBaseDataList *list, int index)
{
    EXPECT_TRUE(list);
    Row *row = RowAs<Row>(*list, index);
    EXPECT_TRUE(row) << index;
    return *row;
}

// ---- Header and texts ---------------------------------------------------------------------

TEST_F(BoreholeDb, TheHeaderCommentsAndOptionalFieldsComeFromTheLocationRow)
{
    const auto data = Read(Project(), QStringLiteral("BH-1"));
    // ASSERT rather than EXPECT, since every line after this one goes through the pointer.
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Name, QStringLiteral("BH-1"));
    EXPECT_DOUBLE_EQ(data->Easting, 1000.5);
    EXPECT_DOUBLE_EQ(data->Northing, 2000.25);
    EXPECT_DOUBLE_EQ(data->Elevation, 100);
    // The collar lies 1.5 above the elevation of 100. The next test reaches the same 101.5 in a
    // project that keeps an offset instead.
    EXPECT_DOUBLE_EQ(data->Collar, 101.5);
    EXPECT_DOUBLE_EQ(data->TopDepth, 0);
    EXPECT_DOUBLE_EQ(data->BaseDepth, 50);
    // In the data module a line break is a tag followed by CR LF. The writer's tests show the pair
    // folding back into a single break, so changing this form here would also alter the round
    // trip.
    EXPECT_EQ(data->Comments, QStringLiteral("First line<br>\r\nSecond line"));

    // The list of edit texts has an empty name, so it is found by its kind alone.
    TBaseDataList *texts = List(*data, QString(), wrText);
    ASSERT_TRUE(texts);
    // dd_lon 0 adds nothing; the user's Driller column and dd_lat do, in field order.
    ASSERT_EQ(texts->Count(), 2);
    const auto &lat = At<TEditData>(texts, 0);
    EXPECT_EQ(lat.Group, QStringLiteral("Optional Fields"));
    EXPECT_EQ(lat.FieldName, QStringLiteral("Latitude"));
    EXPECT_EQ(lat.Text, QStringLiteral("51.2"));
    // Order is not the list index: the row at index 0 has order 1 and the row at index 1 has order
    // 2.
    EXPECT_EQ(lat.Order, 1);
    const auto &driller = At<TEditData>(texts, 1);
    EXPECT_EQ(driller.FieldName, QStringLiteral("Driller"));
    EXPECT_EQ(driller.Text, QStringLiteral("Acme Drilling"));
    EXPECT_EQ(driller.Order, 2);
    EXPECT_GT(data->LastModified, 40000);
}

// Covers the two sources of the collar in a project with an offset: 100 plus 1.5 for BH-1, and the
// bare elevation of 80 for a borehole that is seeded without naming any collar figure.
TEST_F(BoreholeDb, TheCollarComesFromTheOffsetOrTheElevationAndShortCommentsStay)
{
    test::TProjectLayout layout;
    layout.CollarOffset = true;
    const QString folder = Project(layout);
    EXPECT_DOUBLE_EQ(Read(folder, QStringLiteral("BH-1"))->Collar, 101.5) << "elevation + offset";

    test::TBoreholeSeed plain;
    plain.Name = QStringLiteral("BH-3");
    plain.Elevation = 80;
    plain.Comments = QStringLiteral("x");
    // The seeding has to follow Project(), which makes the database file that the row goes into.
    test::SeedBorehole(database, plain);
    const auto data = Read(folder, QStringLiteral("BH-3"));
    EXPECT_DOUBLE_EQ(data->Collar, 80);
    // A one-character comment has to come through whole, without a break added or a character
    // lost.
    EXPECT_EQ(data->Comments, QStringLiteral("x"));
    EXPECT_FALSE(List(*data, QString(), wrText)) << "no optional values, no Edit Text list";
}

// ---- Tracks ----------------------------------------------------------------------------------

TEST_F(BoreholeDb, TrackTablesGiveOneListPerTrackSizedToItsOwnRows)
{
    const auto data = Read(Project(), QStringLiteral("BH-1"));
    ASSERT_TRUE(data);
    EXPECT_EQ(CountOfKind(*data, wrPoint), 2);
    TBaseDataList *gamma = List(*data, QStringLiteral("Gamma"), wrPoint);
    TBaseDataList *resistivity = List(*data, QStringLiteral("Resistivity"), wrPoint);
    ASSERT_TRUE(gamma && resistivity);
    EXPECT_EQ(gamma->GroupName, QStringLiteral("Point Data"));
    ASSERT_EQ(gamma->Count(), 3);
    // Gamma has 3 rows and Resistivity 2, both from the same table. Room reserved from the whole
    // table's rows would show here as 5, so the exact capacities prove that each track is counted
    // by itself.
    EXPECT_EQ(gamma->Capacity(), 3);
    EXPECT_EQ(resistivity->Capacity(), 2);
    for (int i = 0; i < 3; ++i) {
        // Rows arrive in depth order: depths 1, 2, 3 with values 10, 20, 30.
        const auto &row = At<TPointData>(gamma, i);
        EXPECT_DOUBLE_EQ(row.Depth.Value, i + 1.0);
        EXPECT_DOUBLE_EQ(row.Value.Value, 10.0 * (i + 1));
        EXPECT_EQ(row.Value.FloatKind, fkReal);
        EXPECT_EQ(row.Value.Decimals, -1);
    }

    // Each case names a track, the kind it must be read as and its number of rows. The kind
    // matters twice: it selects the list, and its display name must be the list's group name.
    struct Case {
        const char *name;
        TWRData kind;
        int rows;
    } cases[] = {{"Porosity", wrInterval, 2}, {"Chloride", wrTmInterval, 1}, {"Note", wrPointText, 1},
                 {"Log", wrIntervalText, 1}};
    for (const Case &c : cases) {
        TBaseDataList *list = List(*data, QLatin1String(c.name), c.kind);
        ASSERT_TRUE(list) << c.name;
        EXPECT_EQ(list->Count(), c.rows) << c.name;
        EXPECT_EQ(list->GroupName, WRDataName(c.kind)) << c.name;
    }
    EXPECT_DOUBLE_EQ(At<TIntervalData>(List(*data, "Porosity", wrInterval), 0).Value.Value, 0.2);
    const auto &chloride = At<TTmIntervalData>(List(*data, "Chloride", wrTmInterval), 0);
    EXPECT_DOUBLE_EQ(chloride.Value.Value, 12);
    // The time of day must survive along with the date. Noon adds half a day, so this sample's OLE
    // date is 43952.5; a reader that kept the date alone would give 43952.
    EXPECT_DOUBLE_EQ(chloride.SampleDate, DateTimeToOleDate(QDateTime(QDate(2020, 5, 1), QTime(12, 0))));
    EXPECT_EQ(At<TPointTextData>(List(*data, "Note", wrPointText), 0).Text, QStringLiteral("water strike"));
    EXPECT_EQ(At<TIntervalTextData>(List(*data, "Log", wrIntervalText), 0).Text, QStringLiteral("sandy"));
}

// Track names are distinct rows in the type table even when they differ only in case, but the data
// module must hold them as one list.
TEST_F(BoreholeDb, NamesDifferingInCaseShareATrackAdjacentOrNot)
{
    const QString folder = Project();
    // In name order GAMMA, Gamma, Resistivity, gamma: the last joins the first list.
    QList<QVariantMap> rows;
    const int bh = 1;
    for (const char *name : {"GAMMA", "gamma"}) {
        // The id of the new type row is what ties the point to its track, so the type has to be
        // seeded before the point row can be built.
        const int type = test::SeedTypeRow(database, "PointType", "PointTypeId", QLatin1String(name));
        rows.append({{"BhId", bh}, {"PointTypeId", type}, {"Depth", 9.0}, {"Value", 1.0}});
    }
    test::SeedRows(database, QStringLiteral("Point"), rows);
    const auto data = Read(folder, QStringLiteral("BH-1"));
    // Still two lists, Gamma and Resistivity, although the type table now has four names with
    // points.
    EXPECT_EQ(CountOfKind(*data, wrPoint), 2);
    TBaseDataList *gamma = List(*data, QStringLiteral("gamma"), wrPoint);
    ASSERT_TRUE(gamma);
    // Three seeded Gamma rows plus one each from GAMMA and gamma make 5. The bound below is then 5
    // * 3 / 2, which is 7 in integer arithmetic.
    EXPECT_EQ(gamma->Count(), 5);
    // A list a later track joins grows its room by half, not by the rows alone.
    EXPECT_LE(gamma->Capacity(), 5 * 3 / 2);
}

// An older project layout must still give dated samples and the same order of strata as the
// current one.
TEST_F(BoreholeDb, AVersion16ProjectTakesDatesFromDateAndOrdersStrataByGValue)
{
    test::TProjectLayout layout;
    layout.Version = 16;
    const auto data = Read(Project(layout), QStringLiteral("BH-1"));
    ASSERT_TRUE(data);
    const auto &chloride = At<TTmIntervalData>(List(*data, "Chloride", wrTmInterval), 0);
    // OLE dates count days from 30 December 1899, and 40000 falls in July 2009. The bound
    // therefore tells a real sample date from an empty or zero one without fixing the exact day.
    EXPECT_GT(chloride.SampleDate, 40000);
    TBaseDataList *strat = List(*data, QStringLiteral("Stratigraphy"), wrLithology);
    ASSERT_TRUE(strat);
    EXPECT_EQ(At<TLithologyData>(strat, 0).Key, QStringLiteral("Lower"));
    EXPECT_EQ(At<TLithologyData>(strat, 1).Key, QStringLiteral("Upper"));
}

// ---- Layers and other kinds ------------------------------------------------------------

TEST_F(BoreholeDb, LayerTablesCarryKeywordsContactsAndTheirFixedListNames)
{
    const auto data = Read(Project(), QStringLiteral("BH-1"));
    ASSERT_TRUE(data);
    TBaseDataList *lith = List(*data, QStringLiteral("Lithology"), wrLithology);
    ASSERT_TRUE(lith);
    // Layer sheets have a fixed list name and no group, whereas the track sheets above are named
    // after their track and grouped by kind.
    EXPECT_TRUE(lith->GroupName.isEmpty());
    const auto &sand = At<TLithologyData>(lith, 0);
    EXPECT_EQ(sand.Key, QStringLiteral("Sand"));
    EXPECT_EQ(sand.Description, QStringLiteral("fine sand"));
    // The contact is a single text of four values parted by slashes. Where the line style is null
    // the whole text is empty, as the next row shows, rather than a row of slashes with gaps.
    EXPECT_EQ(sand.Contact, QStringLiteral("1/2/255/0.5"));
    EXPECT_TRUE(At<TLithologyData>(lith, 1).Contact.isEmpty()) << "a null line style";
    // Strata by G-value, against depth.
    TBaseDataList *strat = List(*data, QStringLiteral("Stratigraphy"), wrLithology);
    EXPECT_EQ(At<TLithologyData>(strat, 0).Key, QStringLiteral("Lower"));

    const auto &water = At<TWaterLevelData>(List(*data, QStringLiteral("Water Levels"), wrWaterLevel), 0);
    EXPECT_EQ(water.Key, QStringLiteral("Main"));
    // A date without a time is midnight, so this OLE date is a whole number.
    EXPECT_DOUBLE_EQ(water.SampleDate, DateTimeToOleDate(QDateTime(QDate(2021, 3, 4), QTime(0, 0))));
    const auto &steel = At<TWellConstructionData>(List(*data, QStringLiteral("Construction"), wrWellConstruction), 0);
    EXPECT_EQ(steel.Key, QStringLiteral("Steel"));
    EXPECT_DOUBLE_EQ(steel.InnerDiam.Value, 0.1);
    EXPECT_DOUBLE_EQ(steel.OuterDiam.Value, 0.15);
    EXPECT_EQ(steel.Description, QStringLiteral("casing"));

    // The Symbol table reads as point symbols, the dictionary's first kind for it.
    EXPECT_FALSE(List(*data, QStringLiteral("Symbol"), wrSymbol));
    const auto &symbol = At<TPtSymbolData>(List(*data, QStringLiteral("Symbol"), wrPtSymbol), 0);
    EXPECT_DOUBLE_EQ(symbol.Depth.Value, 3);
    EXPECT_EQ(symbol.Text, QStringLiteral("sample"));
    EXPECT_EQ(symbol.Symbol.Number(), 12);
    EXPECT_EQ(symbol.Symbol.Color(), TColor(255));

    EXPECT_DOUBLE_EQ(At<TOrientationData>(List(*data, "Orientation", wrOrientation), 0).Dip.Value, 30);
    const auto &vector = At<TTadpoleData>(List(*data, "Vector", wrTadpole), 0);
    EXPECT_EQ(vector.Color, TColor(65280));
    EXPECT_DOUBLE_EQ(vector.Value.Value, 7);
    const auto &fracture = At<TFractureData>(List(*data, "Fracture", wrFracture), 0);
    EXPECT_DOUBLE_EQ(fracture.Value.Value, 0.002);
    EXPECT_DOUBLE_EQ(fracture.Radius.Value, 1.5);
    EXPECT_EQ(fracture.Color, TColor(255));

    // A fill's keyword: the keyword of its pattern, none for the default pattern,
    // else its comment.
    TBaseDataList *fill = List(*data, QStringLiteral("Pattern"), wrFill);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->GroupName, QStringLiteral("Pattern"));
    EXPECT_EQ(At<TFillData>(fill, 0).Key, QStringLiteral("Clay"));
    EXPECT_TRUE(At<TFillData>(fill, 1).Key.isEmpty());
    EXPECT_EQ(At<TFillData>(fill, 2).Key, QStringLiteral("odd"));

    const auto &core = At<TBitmapData>(List(*data, QStringLiteral("Core"), wrBitmap), 0);
    EXPECT_EQ(core.Filename, QStringLiteral("core.png"));
    EXPECT_EQ(core.HeaderPixels, 10);
    EXPECT_EQ(core.FooterPixels, 20);
    // Images have no group although they are named after a type, unlike the fills above, whose
    // list carries a group.
    EXPECT_TRUE(List(*data, QStringLiteral("Core"), wrBitmap)->GroupName.isEmpty());
}

// Columns and type tables that a project lacks must cost only the values they would have held.
// Without line columns the contact is empty, and without a bitmap type the image list is called
// "Bitmap", not "Core" as in the full project.
TEST_F(BoreholeDb, WithoutLineColumnsOrBitmapTypesTheReadersStillRead)
{
    test::TProjectLayout layout;
    layout.LithLineColumns = false;
    layout.WithBitmapType = false;
    const auto data = Read(Project(layout), QStringLiteral("BH-1"));
    ASSERT_TRUE(data);
    EXPECT_TRUE(At<TLithologyData>(List(*data, "Lithology", wrLithology), 0).Contact.isEmpty());
    EXPECT_EQ(At<TBitmapData>(List(*data, "Bitmap", wrBitmap), 0).Filename, QStringLiteral("core.png"));
}

// An ordinary read turns the Symbol table into point symbols and so does not reach the wrSymbol
// reader. This test builds that reader by hand, with its own connection, context and settings.
TEST_F(BoreholeDb, TheIntervalSymbolReaderGivesTopsEmptyBasesAndTheSettingsSize)
{
    const QString folder = Project();
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    TTransferContext context;
    TLoaderSettings settings;
    settings.Default_Symbol_Size = 0.5;
    test::TTestFeedback feedback;
    settings.Feedback = &feedback;
    TDBSheetReader reader(settings, *db.Conn, context, wrSymbol);
    TWRDataModule data;
    // The 1 is the BhId of BH-1. The reader adds its list to the module it is given and returns no
    // list of its own.
    reader.ReadData(QStringLiteral("Symbol"), 1, data);
    const auto &row = At<TSymbolData>(List(data, QStringLiteral("Symbol"), wrSymbol), 0);
    EXPECT_DOUBLE_EQ(row.Top.Value, 3);
    // The table has one depth per symbol. It becomes the top, and the base stays empty instead of
    // repeating the 3.
    EXPECT_TRUE(row.Base.IsEmpty());
    // The size comes from Default_Symbol_Size set above, so a change to that setting changes this
    // expectation too.
    EXPECT_DOUBLE_EQ(row.Size.Value, 0.5);
    EXPECT_EQ(row.Symbol.Number(), 12);
    // Kinds without a reader of their own.
    for (TWRData kind : {wrBase, wrText, wrPercentage, wrHorzLine, wrColorTable, wrVerticalText})
        EXPECT_FALSE(SheetOf(kind)) << kind;
}

// A table without rows leaves no list at all, not an empty one, so callers must be ready for a
// missing list. A dictionary entry whose kind has no reader is passed over in the same way.
TEST_F(BoreholeDb, TablesWithoutRowsOrWithoutAReaderAddNoList)
{
    const QString folder = Project();
    // The dictionary maps a table to a kind the program does not read.
    TDbConnection dict(QStringLiteral("DriverId=SQLite;Database=") + settings->PrgData +
                       QStringLiteral("LocFields.sqlite"));
    dict.Execute(QStringLiteral("INSERT INTO {id ddTable} ({id TableName}, {id WelmoraType}) "
                                "VALUES ('tXYZ', 'wrPercentage')"));
    const auto data = Read(folder, QStringLiteral("BH-2"));
    ASSERT_TRUE(data);
    // BH-2 has point and lithology rows only.
    EXPECT_EQ(data->Count(), 2);
    // No message either: a table missing from the project is worth a warning only when its kind
    // could have been read.
    EXPECT_TRUE(messages->Seen.isEmpty());
}

// ---- Mended faults --------------------------------------------------------------------------

// A table the dictionary maps to a kind read here that the project lacks leaves
// its rows out of the borehole: the read says which, once, unless data warnings
// are off; a project older than the table misses nothing.
TEST_F(BoreholeDb, TablesTheProjectLacksAreNamedOnce)
{
    // Each case says which tables to drop from a project of the given version, and the lines the
    // warning must then list. An empty Said means that no message may appear.
    const struct {
        const char *Name;
        int Version;
        QStringList Dropped;
        QStringList Said;
        bool WarningsOn = true;
    } cases[] = {
        {"Point", 17, {"Point"}, {"\"Point\" (Point Data)"}},
        {"PointFracture", 17, {"Point", "Fracture"}, {"\"Fracture\" (Fracture)", "\"Point\" (Point Data)"}},
        {"WarningsOff", 17, {"Fracture"}, {}, false},
        {"Version14", 14, {}, {}},
        {"Whole", 17, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TProjectLayout layout;
        // The case name is also the project name, so each case drops its tables from a project of
        // its own.
        layout.Name = QLatin1String(c.Name);
        layout.Version = c.Version;
        const QString folder = Project(layout);
        for (const QString &table : c.Dropped)
            test::ExecSql(database, {QStringLiteral("DROP TABLE \"%1\"").arg(table)});
        // Has to be set before the read, which decides then whether to show the warning.
        settings->ShowDataWarnings = c.WarningsOn;
        // The fixture gathers messages over the whole test. Without this, a warning from one case
        // would count against the next.
        messages->Seen.clear();
        const auto data = Read(folder, QStringLiteral("BH-1"));
        ASSERT_TRUE(data);
        // Dropping Point costs the Gamma list, but the rest of the borehole is still read. In the
        // other cases Gamma must be there.
        EXPECT_EQ(List(*data, QStringLiteral("Gamma"), wrPoint) != nullptr, !c.Dropped.contains("Point"));
        if (c.Said.isEmpty()) {
            EXPECT_TRUE(messages->Seen.isEmpty()) << messages->Seen.value(0).Text.toStdString();
            continue;
        }
        // One box however many tables are missing. In the second case it lists Fracture before
        // Point, although Point was dropped first.
        ASSERT_EQ(messages->Seen.size(), 1);
        EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(messages->Seen[0].Text,
                  DataWarningsText(QStringLiteral("The borehole \"BH-1\" was read without the tables the Terrafold "
                                                  "project at \"%1/\" lacks:")
                                       .arg(folder),
                                   c.Said));
    }
}


// Null numbers must stay empty cells instead of turning into 0, and a number given as text must be
// read with a decimal point whatever the user's locale is.
TEST_F(BoreholeDb, NullNumbersGiveEmptyCellsAndTextNumbersIgnoreTheLocale)
{
    const QString folder = Project();
    // German writes the decimal comma and uses the point to group thousands, so a conversion that
    // followed the locale would not read "12.5" as 12.5.
    const test::ScopedLocale german(QStringLiteral("de_DE"));
    test::ExecSql(database, {QStringLiteral("UPDATE \"Lithology\" SET \"Depth2\" = '12.5' WHERE \"Depth2\" = 3")});
    const auto data = Read(folder, QStringLiteral("BH-2"));
    TBaseDataList *gamma = List(*data, QStringLiteral("Gamma"), wrPoint);
    ASSERT_TRUE(gamma);
    ASSERT_EQ(gamma->Count(), 2);
    // ORDER BY puts the null depth first.
    EXPECT_TRUE(At<TPointData>(gamma, 0).Depth.IsEmpty());
    EXPECT_DOUBLE_EQ(At<TPointData>(gamma, 0).Value.Value, 5);
    EXPECT_TRUE(At<TPointData>(gamma, 1).Value.IsEmpty());
    const auto &lith = At<TLithologyData>(List(*data, "Lithology", wrLithology), 0);
    EXPECT_TRUE(lith.Top.IsEmpty());
    EXPECT_TRUE(lith.Base.IsReal());
    EXPECT_DOUBLE_EQ(lith.Base.Value, 12.5);
}

// Gives a 2 by 2 image of one colour as PNG bytes, written straight into the array through the
// buffer. The tests compare files by these bytes, which works because encoding the same image
// again gives the same result.
QByteArray PngBytes(QRgb colour)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Two different images are both called core.png in different folders. With copying on, both must
// end up in the project folder without either replacing the other.
TEST_F(BoreholeDb, CopiedImagesNeverOverwriteAnotherFileOfTheirName)
{
    const QString folder = Project();
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    test::WriteBytes(a + QStringLiteral("/core.png"), PngBytes(qRgb(255, 0, 0)));
    test::WriteBytes(b + QStringLiteral("/core.png"), PngBytes(qRgb(0, 0, 255)));
    // Windows paths as the suite stores them.
    QString pathA = a + QStringLiteral("/core.png");
    QString pathB = b + QStringLiteral("/core.png");
    pathB.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Has no WHERE on purpose: the image row already in the project now points at folder a, and
    // the row added next points at folder b.
    test::ExecSql(database, {QStringLiteral("UPDATE \"Bitmap\" SET \"Filename\" = '%1'").arg(pathA)});
    test::SeedRows(database, QStringLiteral("Bitmap"),
                   {{{"BhId", 1}, {"BitmapTypeId", 1}, {"Depth1", 5.0}, {"Depth2", 9.0}, {"Filename", pathB}}});
    const auto copy = [](TLoaderSettings &s) { s.CopyFile = true; };

    // The first pass copies the files. The second finds both copies in place and must come to the
    // same two names, without making a third file.
    for (int pass = 0; pass < 2; ++pass) {
        const auto data = Read(folder, QStringLiteral("BH-1"), copy);
        TBaseDataList *core = List(*data, QStringLiteral("Core"), wrBitmap);
        ASSERT_TRUE(core);
        ASSERT_EQ(core->Count(), 2);
        EXPECT_EQ(At<TBitmapData>(core, 0).Filename, folder + QStringLiteral("/core.png")) << pass;
        EXPECT_EQ(At<TBitmapData>(core, 1).Filename, folder + QStringLiteral("/core_01.png")) << pass;
        // Comparing the contents, red for a and blue for b, shows that the names were not swapped
        // and that the second copy did not land on the first.
        EXPECT_EQ(test::ReadBytes(folder + QStringLiteral("/core.png")), PngBytes(qRgb(255, 0, 0)));
        EXPECT_EQ(test::ReadBytes(folder + QStringLiteral("/core_01.png")), PngBytes(qRgb(0, 0, 255)));
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/core_02.png"))) << "identical files are not copied again";

    // Without copying, a foreign folder stays.
    const auto data = Read(folder, QStringLiteral("BH-1"));
    EXPECT_EQ(At<TBitmapData>(List(*data, "Core", wrBitmap), 0).Filename, pathA);
}

TEST_F(BoreholeDb, ANameMissingFromLocationIsAnErrorAndNoDataSet)
{
    const QString folder = Project();
    // Kept for comparison, because a finished read may add new keywords to this file and a failed
    // one must not.
    const QString keys = QString::fromUtf8(test::ReadBytes(keywordFile));
    TDBLoader loader;
    TLoaderSettings s;
    // The loader is given the folder with its closing slash, and the error text quotes it in that
    // form.
    s.FileFldr = folder + QLatin1Char('/');
    s.BhName = QStringLiteral("BH-9");
    std::unique_ptr<TWRDataModule> data;
    try {
        loader.DB_Read(s, data);
        // Reached only if the read returned without throwing, which would be the failure this test
        // looks for.
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), BoreholeNotFoundText(QStringLiteral("BH-9"), s.FileFldr));
        EXPECT_TRUE(e.Message().contains(folder));
    }
    // The out parameter stays null after the error, so a caller cannot take a half-filled borehole
    // for a result.
    EXPECT_FALSE(data);
    EXPECT_EQ(QString::fromUtf8(test::ReadBytes(keywordFile)), keys);
}

// ---- Failures, progress and the service ----------------------------------------------------

TEST_F(BoreholeDb, CancelEndsTheReadWithNothingChanged)
{
    const QString folder = Project();
    // Counts i from 0 to 19999 and so adds 20000 points at depths 100 to 20099, enough rows for
    // the cancel to come while points are still being read.
    test::ExecSql(database, {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
                                            "INSERT INTO \"Point\" (\"BhId\", \"PointTypeId\", \"Depth\", \"Value\") "
                                            "SELECT 1, 1, 100 + i, 1.0 FROM n")});
    // Gravel is new to the keyword file: a finished read would add it.
    test::SeedRows(database, QStringLiteral("Lithology"),
                   {{{"BhId", 1}, {"LithTypeId", test::SeedTypeRow(database, "LithType", "LithTypeId", "Gravel")},
                     {"Depth1", 20.0}, {"Depth2", 30.0}}});
    // Both files are compared byte for byte afterwards, so even a rewrite with equivalent contents
    // would be noticed.
    const QByteArray keys = test::ReadBytes(keywordFile);
    const QByteArray db = test::ReadBytes(database);

    test::TTestFeedback feedback(1);
    TDBLoader loader;
    TLoaderSettings s;
    s.FileFldr = folder + QLatin1Char('/');
    s.BhName = QStringLiteral("BH-1");
    s.Feedback = &feedback;
    std::unique_ptr<TWRDataModule> data;
    // Cancelling reaches the caller as an exception of its own type, apart from ordinary errors,
    // and leaves the data pointer null.
    EXPECT_THROW(loader.DB_Read(s, data), EZaruroAbort);
    EXPECT_FALSE(data);
    ASSERT_FALSE(feedback.Reports.isEmpty());
    EXPECT_EQ(test::ReadBytes(keywordFile), keys);
    EXPECT_EQ(test::ReadBytes(database), db);
    EXPECT_TRUE(feedback.Steps.first().startsWith(QStringLiteral("Reading data for \"BH-1\" from Terrafold project at")));
    // Shows that the read had got as far as the point table, so the cancel did interrupt work and
    // was not just a refusal to start.
    EXPECT_TRUE(feedback.Steps.contains(QStringLiteral("  Adding data for \"Point Data\" from \"Point\" table ...")));
}

// The service is the boundary where exceptions end: each failure comes back as false with a text,
// and the module passed in stays without lists.
TEST_F(BoreholeDb, TheServiceReadsListsAndTurnsEveryFailureIntoItsReason)
{
    TProjectDbService service;
    const QString folder = Project();
    TWRDataModule data;
    QString error;
    ASSERT_TRUE(service.ReadBorehole(folder, QStringLiteral("BH-1"), data, &error)) << error.toStdString();
    EXPECT_EQ(data.Name, QStringLiteral("BH-1"));
    EXPECT_TRUE(List(data, QStringLiteral("Gamma"), wrPoint));
    EXPECT_EQ(service.ListBoreholes(folder), (QStringList{QStringLiteral("BH-1"), QStringLiteral("BH-2")}));

    TWRDataModule missing;
    EXPECT_FALSE(service.ReadBorehole(folder, QStringLiteral("BH-9"), missing, &error));
    // The service was given the folder without a closing slash, yet the reason shows one, because
    // the slash is added on the way to the loader.
    EXPECT_EQ(error, BoreholeNotFoundText(QStringLiteral("BH-9"), folder + QLatin1Char('/')));
    EXPECT_EQ(missing.Count(), 0);

    // A missing column: the database's own message, the status window hidden.
    test::ExecSql(database, {QStringLiteral("ALTER TABLE \"Interval\" DROP COLUMN \"Depth2\"")});
    TWRDataModule broken;
    // The status window is put up first, so that finding it hidden afterwards proves the failing
    // read took it down.
    StatusMessage(QStringLiteral("busy"));
    EXPECT_FALSE(service.ReadBorehole(folder, QStringLiteral("BH-1"), broken, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Depth2"))) << error.toStdString();
    EXPECT_FALSE(StatusWindow()->Visible());
    // Other tables of BH-1 could still be read, but none of their lists may reach the caller once
    // one table has failed.
    EXPECT_EQ(broken.Count(), 0);

    // No database: false, no data, no reason of its own, no box.
    test::TProjectLayout none;
    none.Name = QStringLiteral("Empty");
    none.WithDatabase = false;
    none.WithIni = false;
    const QString empty = test::MakeTerrafoldProject(dir.path(), none);
    TWRDataModule nothing;
    // A leftover text shows that the service clears the reason even when it has none to give.
    error = QStringLiteral("stale");
    EXPECT_FALSE(service.ReadBorehole(empty, QStringLiteral("BH-1"), nothing, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(service.ListBoreholes(empty).isEmpty());
    // Checked at the very end, so it covers all the calls above: the service leaves showing
    // messages to its caller.
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(BoreholeDb, AListingThatFailsIsLoggedOnceAndNeverShown)
{
    test::TProjectLayout layout;
    layout.Name = QStringLiteral("Broken");
    const QString folder = test::MakeTerrafoldProject(dir.path(), layout);
    // Overwrites the generated database with plain text, so the project still looks complete but
    // its database cannot be opened.
    test::WriteBytes(test::ProjectDatabaseFile(folder, layout), QByteArrayLiteral("this is not a database"));
    // The run's log of this test.
    TLogFile::ResetRunState();
    const TLogFile runLog(dir.filePath(QStringLiteral("listing.log")));
    QString problem;
    EXPECT_TRUE(LoadProjectBoreholes(folder, &problem).isEmpty());
    EXPECT_TRUE(problem.startsWith(QStringLiteral("Unable to open Terrafold database in \"%1\".\r").arg(folder)))
        << problem.toStdString();
    EXPECT_GT(problem.size(), folder.size() + 40) << "the database's own message follows";
    TProjectDbService service;
    // Stands for a tree that is refreshed repeatedly: each listing fails again and must come back
    // empty without a message box.
    for (int refresh = 0; refresh < 3; ++refresh)
        EXPECT_TRUE(service.ListBoreholes(folder).isEmpty());
    EXPECT_EQ(service.ListingProblem(folder), problem) << "the tree's hint";
    EXPECT_TRUE(messages->Seen.isEmpty());
    const QString log = QString::fromUtf8(test::ReadBytes(runLog.Path()));
    // One direct listing and three through the service have failed by now, yet the log holds a
    // single entry for them.
    EXPECT_EQ(log.count(QStringLiteral("Data Load Failure")), 1) << log.toStdString();
}

} // namespace
} // namespace wm
