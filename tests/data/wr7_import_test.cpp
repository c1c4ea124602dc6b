/*
 * Runs the import of tab-separated text files into a TWRDataModule and checks the tables that come
 * out, cell by cell. A file is either a fixture or a few lines that write() puts into the test's
 * temporary directory; import() then reads one that must succeed, and failureOf() returns the
 * message of one that must not. Results are fetched with table() by name and kind and compared
 * with cellIs(). The status window, message list and feedback are set up before each test, and
 * derived fixtures add one file with every command and one long enough to report progress.
 */
#include "data/wr7_import.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_text.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "allocation_probe.h"
#include "test_feedback.h"
#include "test_support.h"
#include "us_date_cases.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace wm {
namespace {

double serialOf(const QDate &date) { return double(DateToDaySerial(date)); }

// A cell as the test names it: a number, a text (prefix "t:") or empty ("").
::testing::AssertionResult cellIs(const TFloatValue &cell, const char *expected)
{
    const QString want = QString::fromUtf8(expected);
    if (want.isEmpty()) {
        // Only the kind is looked at; a value or text left over in an empty cell does not matter.
        if (cell.FloatKind == fkEmpty)
            return ::testing::AssertionSuccess();
    } else if (want.startsWith(QLatin1String("t:"))) {
        // The two characters of the prefix are cut off: "t:1,0" expects a text cell holding 1,0.
        // Without a prefix the same cell would have to be a number.
        if (cell.FloatKind == fkString && cell.Text == want.mid(2))
            return ::testing::AssertionSuccess();
    } else if (cell.FloatKind == fkReal && cell.Value == want.toDouble()
               && std::signbit(cell.Value) == std::signbit(want.toDouble())) {
        // A depth of 0 must not come out as -0, which is shown with its sign.
        return ::testing::AssertionSuccess();
    }
    // Reached from any of the three branches when its condition fails, so the message shows kind,
    // value and text together and a cell of the wrong kind can be recognised.
    return ::testing::AssertionFailure() << "cell kind " << int(cell.FloatKind) << " value " << cell.Value << " text \""
                                         << cell.Text.toStdString() << "\", expected \"" << expected << "\"";
}

// The members are built in the order written and destroyed in reverse, so the directory outlives
// the others. The one feedback serves every import of a test and keeps adding to its reports; a
// test that counts reports over several imports needs a feedback of its own.
class WR7ImportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    test::TTestFeedback feedback;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes files
        // without a directory.
        ASSERT_TRUE(dir.isValid());
        // Both paths lie in the temporary directory, so what is logged during a test disappears
        // with it.
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
    }
    void TearDown() override
    {
        // The global logger is cleared first: nothing that runs while the window is freed, or
        // after that, can log through a pointer left from this test.
        Logger = nullptr;
        FreeStatusWindow();
    }

    static QString fixture(const char *name) { return test::FixturePath(QStringLiteral("dat/") + QLatin1String(name)); }

    // A file of the lines given, tab-separated fields written as "|".
    QString write(const QString &name, const QStringList &lines)
    {
        // Loops write case after case under the same name, and each call replaces the file of the
        // case before.
        const QString path = dir.filePath(name);
        QString text;
        // The copy is needed because replace changes the string in place and the list is const.
        // Every line ends with a line feed, the last too, and since "|" becomes a tab a test
        // cannot put a real "|" into a file.
        for (const QString &line : lines)
            text += QString(line).replace(QLatin1Char('|'), QLatin1Char('\t')) + QLatin1Char('\n');
        test::WriteBytes(path, text.toUtf8());
        return path;
    }

    // Hands back the filled data set; the importer only works on it by reference and is gone on
    // return. EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns
    // a value, so a failed import still returns whatever was read.
    std::unique_ptr<TWRDataModule> import(const QString &file)
    {
        auto ds = std::make_unique<TWRDataModule>();
        TWR7Import importer(*ds, feedback);
        EXPECT_TRUE(importer.BuildDataLists(file)) << file.toStdString();
        return ds;
    }

    // The message the import raised; empty when it raised none.
    QString failureOf(const QString &file)
    {
        // The result of BuildDataLists is not looked at: a file that is merely missing returns
        // false without raising and would give the empty string here as well. Catching the common
        // base Exception covers date errors along with the import's own.
        TWRDataModule ds;
        TWR7Import importer(ds, feedback);
        try {
            importer.BuildDataLists(file);
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }

    // The kind is needed because a name alone is not unique: the file with every command fills
    // both a lithology and an interbed table called "Lithology". Null means either that no such
    // table exists or that it is of another class, so callers assert the pointer before using it.
    template <typename Table>
    static Table *table(const TWRDataModule &ds, const char *name, TWRData kind)
    {
        return dynamic_cast<Table *>(ds.FindDataList(QString::fromUtf8(name), TWRDataSet{kind}));
    }
};

// ---- The file as a whole --------------------------------------------------------------

TEST_F(WR7ImportTest, FilesThatCannotBeImportedSayWhy)
{
    // The folder carries the name of a data file, so it is refused for what it is and not for its
    // name.
    const QString folder = dir.filePath(QStringLiteral("folder.dat"));
    QDir().mkpath(folder);
    const struct {
        const char *label;
        QString file;
        QString message;
    } cases[] = {
        {"empty file", fixture("empty.dat"), QStringLiteral("The file is empty.")},
        {"setup in lower case", fixture("lower_setup.dat"), QStringLiteral("No SETUP: command was found.")},
        {"only comments", write(QStringLiteral("comments.dat"), {QStringLiteral(":SETUP:|0|10")}),
         QStringLiteral("No SETUP: command was found.")},
        {"a folder", folder, QStringLiteral("Unable to read the file \"%1\": it is not a file.").arg(folder)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(failureOf(c.file), c.message);
    }

    TWRDataModule ds;
    // A feedback of its own, since the fixture's has already been through the imports above and
    // could not show that nothing was reported.
    test::TTestFeedback untouched;
    TWR7Import importer(ds, untouched);
    // A file that does not exist is no error: the import returns false, adds no table and
    // announces no step.
    EXPECT_FALSE(importer.BuildDataLists(dir.filePath(QStringLiteral("nothere.dat"))));
    EXPECT_EQ(ds.Count(), 0);
    EXPECT_TRUE(untouched.Steps.isEmpty());
}

TEST_F(WR7ImportTest, SetupLineGivesTheHeaderAndTheDepthSign)
{
    const struct {
        const char *line;
        // The factor is -1 when the top as written is greater than the base, and both are then
        // multiplied by it. 100 and 0 become -100 and 0; -5 and -20 become 5 and 20, since -5 is
        // the greater. Fields that are missing or no number fall back to 0 for the top, 100 for
        // the base and 0 for the rest.
        double top, base, easting, northing, collar, factor;
    } cases[] = {
        {"SETUP:|100|0", -100, 0, 0, 0, 0, -1},
        {"SETUP:|0|50|512000.5|4100000.25|1,234.5", 0, 50, 512000.5, 4100000.25, 1234.5, 1},
        {"SETUP:|deep||x", 0, 100, 0, 0, 0, 1},
        {"SETUP:", 0, 100, 0, 0, 0, 1},
        {"SETUP:|-5|-20", 5, 20, 0, 0, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TWRDataModule ds;
        TWR7Import importer(ds, feedback);
        ASSERT_TRUE(importer.BuildDataLists(write(QStringLiteral("setup.dat"), {QString::fromUtf8(c.line)})));
        EXPECT_EQ(ds.TopDepth, c.top);
        EXPECT_EQ(ds.BaseDepth, c.base);
        // A depth of 0 stays 0, not -0, which would be shown with its sign.
        EXPECT_EQ(std::signbit(ds.BaseDepth), std::signbit(c.base));
        EXPECT_EQ(ds.Easting, c.easting);
        EXPECT_EQ(ds.Northing, c.northing);
        EXPECT_EQ(ds.Collar, c.collar);
        // The setup line has a single height field, and both the collar and the elevation take it.
        EXPECT_EQ(ds.Elevation, c.collar);
        EXPECT_EQ(importer.DepthFactor(), c.factor);
    }
    // The same header from a fixture: a file with nothing beyond its setup is a valid import that
    // yields no tables.
    auto ds = import(fixture("setup_only.dat"));
    EXPECT_EQ(ds->TopDepth, -100);
    EXPECT_EQ(ds->BaseDepth, 0);
    EXPECT_EQ(ds->Count(), 0);
}

// With the top below the base every depth read takes the sign -1; positions
// across the log, values and sizes keep theirs.
TEST_F(WR7ImportTest, ReversedSetupNegatesEveryDepthAndNothingElse)
{
    auto ds = import(fixture("reversed_depths.dat"));
    const auto *lith = table<TLithologyList>(*ds, "L", wrLithology);
    const auto *interbed = table<TInterbedDataList>(*ds, "L", wrInterbed);
    const auto *curve = table<TPointDataList>(*ds, "C", wrPoint);
    const auto *histogram = table<TIntervalDataList>(*ds, "H", wrInterval);
    const auto *symbol = table<TSymbolDataList>(*ds, "S", wrSymbol);
    const auto *orientation = table<TOrientationDataList>(*ds, "O", wrOrientation);
    const auto *line = table<TLineDataList>(*ds, "Z", wrHorzLine);
    const auto *text = table<TPointTextList>(*ds, "T", wrPointText);
    const auto *percent = table<TPercentDataList>(*ds, "P", wrPercentage);
    // Every pointer is checked at once, before the list of cells below reads row 0 of each table.
    ASSERT_TRUE(lith && interbed && curve && histogram && symbol && orientation && line && text && percent);

    const struct {
        const char *label;
        // A reference into the row itself, so the list holds no copies and is valid only while ds
        // lives.
        const TFloatValue &cell;
        const char *value;
    } cells[] = {
        {"lithology top", lith->GetData(0)->Top, "-10"},
        {"lithology base", lith->GetData(0)->Base, "-20"},
        {"interbed top", interbed->GetData(0)->Top, "-11"},
        {"curve depth", curve->GetData(0)->Depth, "-10"},
        {"curve value", curve->GetData(0)->Value, "1"},
        {"histogram top", histogram->GetData(0)->Top, "-10"},
        {"histogram base", histogram->GetData(0)->Base, "-20"},
        {"histogram value", histogram->GetData(0)->Value, "1"},
        {"symbol top", symbol->GetData(0)->Top, "-10"},
        {"symbol base", symbol->GetData(0)->Base, "-20"},
        {"symbol size", symbol->GetData(0)->Size, "1"},
        {"orientation depth", orientation->GetData(0)->Depth, "-10"},
        {"azimuth", orientation->GetData(0)->Azimuth, "90"},
        {"dip", orientation->GetData(0)->Dip, "45"},
        {"line left", line->GetData(0)->Top, "10"},
        {"line right", line->GetData(0)->Base, "20"},
        {"text depth", text->GetData(0)->Depth, "-10"},
        {"percent top", percent->GetData(0)->Top, "-10"},
        {"percent value", percent->GetData(0)->Values.Values.at(0), "5"},
    };
    for (const auto &c : cells)
        EXPECT_TRUE(cellIs(c.cell, c.value)) << c.label;
    EXPECT_EQ(dynamic_cast<const THorizLineData *>(line->GetData(0))->Line, QString());
}

// ---- Every command -------------------------------------------------------------------

class EveryCommand : public WR7ImportTest {
protected:
    // The base has to come first: the import needs the directory and status window that it
    // creates.
    void SetUp() override
    {
        WR7ImportTest::SetUp();
        // gtest makes a new fixture object for each test, so the file is read anew each time and a
        // test may change ds without affecting the others.
        ds = import(fixture("every_command.dat"));
    }
    // Destroyed with the fixture object, which is after TearDown has already freed the status
    // window.
    std::unique_ptr<TWRDataModule> ds;
};

TEST_F(EveryCommand, CommentsGiveTheLastModifiedDateAndTheComments)
{
    // The line giving the date is taken out of the comments: the text expected below does not
    // contain it.
    EXPECT_EQ(ds->LastModified, serialOf(QDate(1999, 12, 31)));
    // The comments above the SETUP: line are read once, though the search for
    // the header passes them too.
    EXPECT_EQ(ds->Comments, QStringLiteral("Written by hand: every command of the previous version once<br>"
                                           "Drilled by auger<br>End of file<br>"));
}

TEST_F(EveryCommand, HeaderTextsAndNotesTakeTheirGroupsAndOrder)
{
    const auto *texts = table<TEditList>(*ds, "", wrText);
    // Notes are fetched as TEditList, the class their own table inherits from, so that one loop
    // can walk both tables.
    const auto *notes = table<TEditList>(*ds, "", wrNote);
    ASSERT_TRUE(texts && notes);
    const struct {
        const TEditList *list;
        int index;
        const char *group, *field, *text;
        // The order counts on through the groups of a table and starts again at 0 for the other
        // table, so both run 0, 1.
        int order;
    } rows[] = {
        {texts, 0, "E-TEXT", "Client", "Forages Bélanger – Québec", 0},
        {texts, 1, "Site", "Location", "Hill 3, north slope", 1},
        {notes, 0, "N-TEXT", "Remarks", "first line<br> second line", 0},
        {notes, 1, "Site", "Access", "Gate code 4711", 1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.field);
        const TEditData *row = r.list->GetData(r.index);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Group, QString::fromUtf8(r.group));
        EXPECT_EQ(row->FieldName, QString::fromUtf8(r.field));
        EXPECT_EQ(row->Text, QString::fromUtf8(r.text));
        EXPECT_EQ(row->Order, r.order);
    }
    // The rows above are looked up by index and would not reveal an extra one; the counts do.
    EXPECT_EQ(texts->Count(), 2);
    EXPECT_EQ(notes->Count(), 2);
    // The width line after GROUP-END: belongs to the last header text table.
    EXPECT_EQ(notes->Columns, (QList<qint32>{90, 200, 60}));
    EXPECT_TRUE(texts->Columns.isEmpty());
}

TEST_F(EveryCommand, LithologyRowsSplitKeywordDescriptionAndContact)
{
    const auto *lith = table<TLithologyList>(*ds, "Lithology", wrLithology);
    ASSERT_NE(lith, nullptr);
    // Fatal, as GetData gives null past the end and the loop uses its result unchecked.
    ASSERT_EQ(lith->Count(), 3);
    const struct {
        const char *key, *description, *contact, *top, *base;
    } rows[] = {
        {"Sandstone", "", "SHARP", "10", "20"},
        {"Shale", "grey, fissile weathered", "", "20", "30"},
        // The contact runs to the next tab only.
        {"Grès", "", "", "30", "42.5"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].key);
        const TLithologyData *row = lith->GetData(i);
        EXPECT_EQ(row->Key, QString::fromUtf8(rows[i].key));
        // A description that runs over several lines is joined with a space here, while the notes
        // and the construction description keep a <br> between their lines.
        EXPECT_EQ(row->Description, QString::fromUtf8(rows[i].description));
        EXPECT_EQ(row->Contact, QString::fromUtf8(rows[i].contact));
        EXPECT_TRUE(cellIs(row->Top, rows[i].top));
        EXPECT_TRUE(cellIs(row->Base, rows[i].base));
    }
    EXPECT_EQ(lith->Columns, (QList<qint32>{80, 120, 9}));
    // A lithology table belongs to no group; compare the curve tables below, which are always
    // given one.
    EXPECT_EQ(lith->GroupName, QString());
}

TEST_F(EveryCommand, CurveAndHistogramBlocksMakeOneTablePerName)
{
    const struct {
        const char *name, *group;
        TWRData kind;
        QList<qint32> widths;
        // Laid out flat to serve both row classes: a point row takes two entries and an interval
        // row three, so the six of "Moisture" are two rows and the four of "Temperature" are two
        // as well.
        QList<const char *> cells;  // per row: depth or top and base, then value
    } tables[] = {
        {"Temperature", "Temperature", wrPoint, {80, 80}, {"0", "12.5", "10", "13"}},
        // The leading column of a new table is 80 wide whatever the block says.
        {"Gamma", "Gamma-Resistivity", wrPoint, {80, 100}, {"0", "45", "5", "60"}},
        {"Resistivity", "Gamma-Resistivity", wrPoint, {80, 110}, {"0", "120", "5", "1095"}},
        {"Moisture", "Moisture", wrInterval, {80, 80, 80}, {"0", "5", "12.5", "5", "10", "7.25"}},
        {"Sand", "Sand-Silt", wrInterval, {80, 80, 80}, {"0", "5", "40"}},
        {"Silt", "Sand-Silt", wrInterval, {80, 80, 80}, {"0", "5", "60"}},
    };
    for (const auto &t : tables) {
        SCOPED_TRACE(t.name);
        const TBaseDataList *list = ds->FindDataList(QString::fromUtf8(t.name), TWRDataSet{t.kind});
        ASSERT_NE(list, nullptr);
        // A block with one name uses it as the group too; a block with several joins them with
        // "-", and each of its tables gets that same group.
        EXPECT_EQ(list->GroupName, QString::fromUtf8(t.group));
        EXPECT_EQ(list->Columns, t.widths);
        QList<const TFloatValue *> cells;
        for (int i = 0; i < list->Count(); ++i) {
            // The row's class decides how many cells it adds. A row of neither class adds none,
            // which the size check after the loop then reports.
            if (const auto *p = dynamic_cast<const TPointData *>(list->GetData(i)))
                cells << &p->Depth << &p->Value;
            else if (const auto *h = dynamic_cast<const TIntervalData *>(list->GetData(i)))
                cells << &h->Top << &h->Base << &h->Value;
        }
        // Also keeps the loop below from indexing past the shorter of the two lists.
        ASSERT_EQ(cells.size(), t.cells.size());
        for (qsizetype i = 0; i < cells.size(); ++i)
            EXPECT_TRUE(cellIs(*cells[i], t.cells[i])) << "cell " << i;
    }
}

// Curve cells drop "," group separators; histogram cells are read as they stand,
// so a "," makes them text.
TEST_F(WR7ImportTest, HistogramCellsKeepTheirCommas)
{
    // The histogram row reads as top 1,0, base 2, then one value for each of the names A and B.
    // The curve row uses the same two texts, so the only difference between the results is the
    // block they stand in.
    auto ds = import(write(QStringLiteral("commas.dat"),
                           {QStringLiteral("SETUP:|0|10"), QStringLiteral("MULTIHISTOGRAM:|H"),
                            QStringLiteral("\"A\" \"B\""), QStringLiteral("1,0|2|1,5|2.5"), QStringLiteral("END-DATA:"),
                            QStringLiteral("CURVE:|C"), QStringLiteral("1,0|1,5"), QStringLiteral("END-DATA:")}));
    const auto *a = table<TIntervalDataList>(*ds, "A", wrInterval);
    const auto *b = table<TIntervalDataList>(*ds, "B", wrInterval);
    const auto *c = table<TPointDataList>(*ds, "C", wrPoint);
    ASSERT_TRUE(a && b && c);
    // Both the depth and the value stay texts, comma included; B's 2.5 in the same row is still a
    // number.
    EXPECT_TRUE(cellIs(a->GetData(0)->Top, "t:1,0"));
    EXPECT_TRUE(cellIs(a->GetData(0)->Value, "t:1,5"));
    EXPECT_TRUE(cellIs(b->GetData(0)->Value, "2.5"));
    // With the comma dropped as a group separator, 1,0 becomes 10 and 1,5 becomes 15.
    EXPECT_TRUE(cellIs(c->GetData(0)->Depth, "10"));
    EXPECT_TRUE(cellIs(c->GetData(0)->Value, "15"));
}

// Each table listed has exactly one row. The checks cast it to a reference, so a row of the wrong
// class throws std::bad_cast and fails the test instead of passing on a null pointer.
TEST_F(EveryCommand, EveryOtherBlockFillsItsRowClass)
{
    using TCheck = std::function<void(const TBaseData &)>;
    const struct {
        const char *name;
        TWRData kind;
        const char *group;
        TCheck check;
    } tables[] = {
        {"Lithology", wrInterbed, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const TInterbedData &>(r);
             // Found under the same name as the lithology table, so this also shows that the kind
             // keeps the two apart.
             EXPECT_EQ(row.Key, QStringLiteral("Coal"));
             EXPECT_TRUE(cellIs(row.Top, "12"));
             EXPECT_EQ(row.Munsell, QString());
         }},
        {"Photos", wrBitmap, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const TBitmapData &>(r);
             EXPECT_EQ(row.Filename, QStringLiteral("core box 1.jpg"));
             EXPECT_EQ(row.HeaderPixels, 0);
             EXPECT_EQ(row.FooterPixels, 0);
         }},
        // A colon inside a row is part of the row.
        {"Weathering", wrFill, "Weathering",
         [](const TBaseData &r) {
             EXPECT_EQ(dynamic_cast<const TFillData &>(r).Key, QStringLiteral("Zone: oxidised"));
         }},
        {"Markers", wrHorzLine, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const THorizLineData &>(r);
             EXPECT_TRUE(cellIs(row.Left(), "0"));
             EXPECT_TRUE(cellIs(row.Right(), "100"));
             EXPECT_EQ(row.Line, QStringLiteral("SOLID/1/0/0.000000"));
         }},
        {"Bedding", wrOrientation, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const TOrientationData &>(r);
             EXPECT_TRUE(cellIs(row.Depth, "15"));
             EXPECT_TRUE(cellIs(row.Azimuth, "120"));
             EXPECT_TRUE(cellIs(row.Dip, "35"));
         }},
        {"Composition", wrPercentage, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const TPercentData &>(r);
             // Inside a lambda this leaves only the check and not the whole test; that is enough
             // to keep the two lines below from reading cells that are not there.
             ASSERT_EQ(row.Values.Values.size(), 2u);
             EXPECT_TRUE(cellIs(row.Values.Values[0], "70"));
             EXPECT_TRUE(cellIs(row.Values.Values[1], "30"));
         }},
        // Written without a colon: the command is the text before the tab.
        {"Ranges", wrScales, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const TScaleData &>(r);
             EXPECT_TRUE(cellIs(row.Base, "50"));
             EXPECT_TRUE(cellIs(row.MinValue, "0"));
             EXPECT_TRUE(cellIs(row.MaxValue, "100"));
         }},
        {"Fossils", wrSymbol, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const TSymbolData &>(r);
             EXPECT_TRUE(cellIs(row.Top, "22"));
             EXPECT_EQ(row.Symbol.Number(), 12);
             EXPECT_EQ(row.Symbol.Color(), 255);
             EXPECT_TRUE(cellIs(row.Size, "1.5"));
             EXPECT_TRUE(cellIs(row.Base, "23"));
         }},
        {"Dips", wrTadpole, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const TTadpoleData &>(r);
             EXPECT_TRUE(cellIs(row.Depth, "16"));
             EXPECT_TRUE(cellIs(row.Azimuth, "210"));
             EXPECT_TRUE(cellIs(row.Dip, "40"));
             EXPECT_EQ(row.Color, 255);
             EXPECT_TRUE(cellIs(row.Value, "2.5"));
         }},
        {"Samples", wrPointText, "Samples",
         [](const TBaseData &r) {
             EXPECT_EQ(dynamic_cast<const TPointTextData &>(r).Text,
                       QStringLiteral("Sample S-1 taken<br>for grain size"));
         }},
        {"Formations", wrVerticalText, "",
         [](const TBaseData &r) {
             // Vertical texts have a table class of their own, but their rows are ordinary
             // interval text rows.
             EXPECT_EQ(dynamic_cast<const TIntervalTextData &>(r).Text, QStringLiteral("Glacial till"));
         }},
        {"Well", wrWellConstruction, "",
         [](const TBaseData &r) {
             const auto &row = dynamic_cast<const TWellConstructionData &>(r);
             EXPECT_TRUE(cellIs(row.OuterDiam, "150"));
             EXPECT_TRUE(cellIs(row.InnerDiam, "100"));
             EXPECT_EQ(row.Key, QStringLiteral("PVC"));
             EXPECT_TRUE(cellIs(row.Offset, "0"));
             // Texts become markup on import: a line break turns into <br> and a plain & into
             // &amp;.
             EXPECT_EQ(row.Description, QStringLiteral("Blank casing<br>sealed with bentonite &amp; sand"));
         }},
    };
    for (const auto &t : tables) {
        SCOPED_TRACE(t.name);
        const TBaseDataList *list = ds->FindDataList(QString::fromUtf8(t.name), TWRDataSet{t.kind});
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GroupName, QString::fromUtf8(t.group));
        // Fatal, because the next line dereferences the first row.
        ASSERT_EQ(list->Count(), 1);
        t.check(*list->GetData(0));
    }
    // The twelve tables listed here, the six of the curve and histogram blocks, the lithology
    // table, the header texts and the notes make 21. A new command in the fixture changes this
    // number.
    EXPECT_EQ(ds->Count(), 21);
}

TEST_F(EveryCommand, WindowsCodePageAndCrLfVariantReadsTheSame)
{
    auto other = import(fixture("every_command_1252.dat"));
    // Comparing the bytes both data sets would be saved as covers every table and cell at once.
    EXPECT_EQ(DataFileBytes(*other), DataFileBytes(*ds));
    // Equal bytes alone would also result if both files were decoded wrongly in the same way. The
    // dash in this text is not in Latin-1 but is in code page 1252, so it tells those two
    // encodings apart.
    EXPECT_EQ(table<TEditList>(*other, "", wrText)->GetData(0)->Text, QStringLiteral("Forages Bélanger – Québec"));
}

TEST_F(EveryCommand, ImportedDataSetSavesAsADataFileAndLoadsBackEqual)
{
    const QString file = dir.filePath(QStringLiteral("every_command.ldat8"));
    SaveDataFile(file, ds.get());
    std::unique_ptr<TWRDataModule> back;
    ASSERT_TRUE(LoadDataFile(file, back));
    // The set that was loaded must save to the same bytes as the one imported, so nothing the file
    // format holds is lost on the way.
    EXPECT_EQ(DataFileBytes(*back), DataFileBytes(*ds));
    // The interbeds share their name with the lithology table, so finding them shows that the kind
    // has survived saving and loading.
    const auto *interbeds = table<TInterbedDataList>(*back, "Lithology", wrInterbed);
    ASSERT_NE(interbeds, nullptr);
    ASSERT_EQ(interbeds->Count(), 1);
    EXPECT_EQ(interbeds->GetData(0)->Key, QStringLiteral("Coal"));
}

// ---- Mends ----------------------------------------------------------------------------

TEST_F(WR7ImportTest, PercentBlocksOfOneTableMergeTheirColumnsByName)
{
    auto ds = import(fixture("two_percent.dat"));
    // Blocks with the same table name feed one table instead of making a second.
    ASSERT_EQ(ds->Count(), 1);
    const auto *pct = table<TPercentDataList>(*ds, "P", wrPercentage);
    ASSERT_NE(pct, nullptr);
    EXPECT_EQ(pct->Fields, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Cells are matched to columns by name and not by position. A column that a row's own block
    // does not name stays empty in that row.
    const char *const rows[][3] = {{"10", "20", ""}, {"", "30", "40"}, {"", "50", ""}};
    ASSERT_EQ(pct->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto &cells = pct->GetData(i)->Values.Values;
        // Every row has a cell for each of the three columns, including the first, which has
        // nothing under C. Code that walks the cells by column relies on that.
        ASSERT_EQ(cells.size(), 3u) << "row " << i;
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(cellIs(cells[size_t(c)], rows[i][c])) << "row " << i << " column " << c;
    }
}

TEST_F(WR7ImportTest, ShortYearOfTheLastModifiedDateTakesTheCenturyOfTheClock)
{
    // The century of a two-digit year depends on the current date, so the clock is fixed to keep
    // the result the same whenever the test runs.
    test::FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    auto ds = import(fixture("short_year.dat"));
    EXPECT_EQ(ds->LastModified, serialOf(QDate(1999, 12, 31)));
}

TEST_F(WR7ImportTest, DatesReadAsEveryUsDateOfTheProgram)
{
    for (const test::TUsDateCase &c : test::kUsDateCases) {
        SCOPED_TRACE(c.Text);
        // Each case brings its own day. The clock has to be in place before ParseDate is called
        // and is put back at the end of the pass.
        test::FakeClock clock(c.Noon());
        EXPECT_EQ(TWR7Import::ParseDate(QString::fromLatin1(c.Text)), c.Date);
    }
}

TEST_F(WR7ImportTest, DatesOutsideTheCalendarGiveTodayOrFail)
{
    test::FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    const QDate today(2025, 3, 1);
    // Two kinds of bad date behave differently. A missing year, a month 13 or a day 32 is noticed
    // while the parts are read and gives today. 2/30/2001 has a month and day within range but is
    // no real day, and it raises an error, as does a year of 10000 or more.
    const struct {
        const char *text;
        QDate date;  // null: EConvertError
    } cases[] = {
        {"12/31/1999", {1999, 12, 31}},
        {"12/31/00", {2000, 12, 31}},
        {"7-4-1976", {1976, 7, 4}},
        {"12/31", today},
        {"", today},
        {"13/1/2000", today},
        {"1/32/2000", today},
        {"0/1/2000", today},
        {"1/1/0000", today},
        {"2/30/2001", {}},
        {"1/1/10000", {}},
        {"1/1/99999999999", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        if (c.date.isNull()) {
            try {
                TWR7Import::ParseDate(text);
                // Reached only if ParseDate returned a date for a text that should have raised an
                // error.
                ADD_FAILURE() << "no error";
            } catch (const EConvertError &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("\"%1\" is not a valid date.").arg(text));
            }
        } else {
            EXPECT_EQ(TWR7Import::ParseDate(text), c.date);
        }
    }
}

// ---- Decisions and damaged files ------------------------------------------------------

TEST_F(WR7ImportTest, NamesLinesGiveOneColumnPerQuotedName)
{
    // The names are trimmed, so " A " becomes A. The row 1, 2, 3, 4 gives depth 1, A the 2 and B
    // the 3; the 4 has no name and is dropped, as is the unclosed "C.
    auto ds = import(write(QStringLiteral("names.dat"),
                           {QStringLiteral("SETUP:|0|10"),
                            // Text after the last closing quote is no name.
                            QStringLiteral("MULTICURVE:|M"), QStringLiteral("\" A \"|\"B\"| trailing \"C"),
                            QStringLiteral("1|2|3|4"), QStringLiteral("END-DATA:"),
                            // Without a quoted name the block is passed over.
                            QStringLiteral("PERCENT:|Skipped"), QStringLiteral("Quartz|Feldspar"),
                            QStringLiteral("0|1|50|50"), QStringLiteral("END-DATA:"), QStringLiteral("<COL_WIDTH>|1|2"),
                            // A names line that is the block's end ends the block.
                            QStringLiteral("MULTIHISTOGRAM:|Empty"), QStringLiteral("END-DATA:"),
                            QStringLiteral("CURVE:|After"), QStringLiteral("5|6"), QStringLiteral("END-DATA:"),
                            // A file that ends before the names line has nothing more.
                            QStringLiteral("MULTICURVE:|Last")}));
    // Lists the tables in the order they were added, each with its group, so a table too many is
    // caught as well as one that is missing.
    QStringList names;
    for (int i = 0; i < ds->Count(); ++i)
        names << ds->Items(i)->TableName + QLatin1Char('/') + ds->Items(i)->GroupName;
    // Skipped, Empty and Last leave no table behind. After, which follows two of them, shows that
    // the reading picks up again at the next command.
    EXPECT_EQ(names, (QStringList{QStringLiteral("A/A-B"), QStringLiteral("B/A-B"), QStringLiteral("After/After")}));
    const auto *b = table<TPointDataList>(*ds, "B", wrPoint);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Count(), 1);
    EXPECT_TRUE(cellIs(b->GetData(0)->Value, "3"));
}

TEST_F(WR7ImportTest, WidthLinesAndWhatStandsInTheirPlace)
{
    // The first width line yields 80, 120, 7, since "x", "<y>" and the empty field are not whole
    // numbers and take no place. The second holds only 90 and replaces the first entry, which
    // leaves 90, 120, 7.
    auto ds = import(write(
        QStringLiteral("widths.dat"),
        {QStringLiteral("SETUP:|0|10"),
         // Only whole numbers count; a second block of the table replaces widths from the first on.
         QStringLiteral("FILLBAR:|F"), QStringLiteral("0|1|Sand"), QStringLiteral("END-DATA:"),
         QStringLiteral("<COL_WIDTH>|80|x|<y>||120|7"), QStringLiteral("FILLBAR:|F"), QStringLiteral("1|2|Clay"),
         QStringLiteral("END-DATA:"), QStringLiteral("<COL_WIDTH>|90"),
         // A command right after the block is read as a command; a comment before it once.
         QStringLiteral("VERT-TEXT:|V"), QStringLiteral("0|1|a"), QStringLiteral("END-DATA:"), QStringLiteral(":note"),
         QStringLiteral("VERT-TEXT:|W"), QStringLiteral("0|1|b"), QStringLiteral("END-DATA:"),
         // Any other line there is passed over.
         QStringLiteral("stray line"), QStringLiteral("VERT-TEXT:|X"), QStringLiteral("END-DATA:"),
         // GROUP-END: without a header text table still lets the next command be read.
         QStringLiteral("GROUP-END:"), QStringLiteral("CURVE:|G"), QStringLiteral("END-DATA:"),
         // Curve names longer than the group takes.
         QStringLiteral("MULTICURVE:|Long"), QStringLiteral("\"Natural Gamma\" \"Resistivity\""),
         QStringLiteral("END-DATA:")}));
    const auto *fill = table<TFillDataList>(*ds, "F", wrFill);
    ASSERT_NE(fill, nullptr);
    // Both blocks named F went into the one table, a row from each.
    EXPECT_EQ(fill->Count(), 2);
    EXPECT_EQ(fill->Columns, (QList<qint32>{90, 120, 7}));
    for (const char *name : {"V", "W", "X"})
        EXPECT_NE(table<TVerticalTextList>(*ds, name, wrVerticalText), nullptr) << name;
    // The comment stands where a width line was looked for and must still be kept, and only once.
    EXPECT_EQ(ds->Comments, QStringLiteral("note<br>"));
    EXPECT_NE(table<TPointDataList>(*ds, "G", wrPoint), nullptr);
    const TBaseDataList *gamma = table<TPointDataList>(*ds, "Natural Gamma", wrPoint);
    ASSERT_NE(gamma, nullptr);
    // The joined name would be "Natural Gamma-Resistivity"; the group keeps its first 20
    // characters: 13 of the first name, the dash and 6 of the second. The table's own name is not
    // shortened, as the lookup above shows.
    EXPECT_EQ(gamma->GroupName, QStringLiteral("Natural Gamma-Resist"));
}

TEST_F(WR7ImportTest, TextColumnAtTheEndOfTheFileKeepsWhatItGathered)
{
    // The file ends without a closing mark, and the row is still added. The "<" is escaped, and
    // the second line is trimmed and joined on with nothing between, which is how "b" and "and c"
    // come to read "band c".
    auto ds = import(write(QStringLiteral("text.dat"),
                           {QStringLiteral("SETUP:|0|10"), QStringLiteral("TEXT-COLUMN:|T"),
                            QStringLiteral("5|a < b"), QStringLiteral("  and c  ")}));
    const auto *text = table<TPointTextList>(*ds, "T", wrPointText);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->Count(), 1);
    EXPECT_EQ(text->GetData(0)->Text, QStringLiteral("a &lt; band c"));
}

// A file cut in half keeps what it holds, and a warning says so once, naming
// the command it ends inside and its last line.
TEST_F(WR7ImportTest, AFileEndingInsideACommandIsReadAndSaidToBeCut)
{
    // Builds the warning expected. %FILE% holds the place of the path, which is not known until
    // the case's file is written. Tabs of the last line appear as spaces in the message, so the
    // cases give it with spaces.
    const auto cut = [](const char *command, int commandLine, int lastLine, const char *lastText) {
        return QStringLiteral("The file \"%1\" is cut short: it ends inside the command \"%2\" of line %3, before its "
                              "\"END-DATA:\". Its last line, line %4, reads \"%5\". What it holds up to there is read.")
            .arg(QStringLiteral("%FILE%"), QLatin1String(command), QString::number(commandLine),
                 QString::number(lastLine), QLatin1String(lastText));
    };
    const struct {
        const char *label;
        QStringList lines;
        QString warning;  // empty: none
        // -1 leaves the tables unchecked, for the file that ends before its names line.
        int rows;         // of the first table
    } cases[] = {
        {"a whole file", {QStringLiteral("SETUP:|0|10"), QStringLiteral("CURVE:|GR"), QStringLiteral("1|2"),
                          QStringLiteral("END-DATA:")},
         QString(), 1},
        {"a curve command without values",
         {QStringLiteral("SETUP:|0|10"), QStringLiteral("CURVE:|GR")}, cut("CURVE:", 2, 2, "CURVE: GR"), 0},
        {"rows running to the end, blank lines after",
         {QStringLiteral("SETUP:|0|10"), QStringLiteral("LITH:|L"), QStringLiteral("0|1|Sand^"),
          QStringLiteral("1|2|Clay^"), QString(), QString()},
         cut("LITH:", 2, 4, "1 2 Clay^"), 2},
        {"a names line missing", {QStringLiteral("SETUP:|0|10"), QStringLiteral("MULTICURVE:")},
         cut("MULTICURVE:", 2, 2, "MULTICURVE:"), -1},
        {"percentages ending in a comment",
         {QStringLiteral("SETUP:|0|10"), QStringLiteral("PERCENT:|P"), QStringLiteral("\"A\" \"B\""),
          QStringLiteral("0|1|50|50"), QStringLiteral(":checked")},
         cut("PERCENT:", 2, 5, ":checked"), 1},
        {"a point text without its mark",
         {QStringLiteral("SETUP:|0|10"), QStringLiteral("TEXT-COLUMN:|T"), QStringLiteral("5|first"),
          QStringLiteral("second")},
         cut("TEXT-COLUMN:", 2, 4, "second"), 1},
        {"a block after a closed one", {QStringLiteral("SETUP:|0|10"), QStringLiteral("VERT-TEXT:|V"),
                                         QStringLiteral("0|1|a"), QStringLiteral("END-DATA:"),
                                         QStringLiteral("HISTOGRAM:|H"), QStringLiteral("0|1|7")},
         cut("HISTOGRAM:", 5, 6, "0 1 7"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The message list belongs to the fixture and collects over all cases; without clearing it
        // a case would also see the warnings of those before it.
        messages->Windows.clear();
        const QString file = write(QStringLiteral("cut.dat"), c.lines);
        auto ds = import(file);
        QStringList warnings;
        for (const TStatusWindowMessage &w : messages->Windows)
            warnings << w.MemoText.trimmed();
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        } else {
            // Fatal, since the two lines below read the first message.
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_EQ(messages->Windows[0].Kind, TMsgDlgType::mtWarning);
            // Replacing works on a copy, because replace alters the string it is called on and the
            // case is const.
            EXPECT_EQ(warnings[0], QString(c.warning).replace(QStringLiteral("%FILE%"), file));
        }
        if (c.rows >= 0) {
            // The warning does not replace the data: the rows read before the cut have to be
            // there.
            ASSERT_GT(ds->Count(), 0);
            EXPECT_EQ(ds->Items(0)->Count(), c.rows);
        }
    }
}

TEST_F(WR7ImportTest, EntriesCutShortFailNamingTheirLine)
{
    const struct {
        const char *label;
        QStringList lines;
        QString message;
    } cases[] = {
        {"header text on the last line", {QStringLiteral("SETUP:|0|1"), QStringLiteral("EDIT-TEXT:|Client")},
         QStringLiteral("Line 2: the header text \"Client\" has no text line.")},
        {"note without its end mark",
         {QStringLiteral("SETUP:|0|1"), QStringLiteral("NOTE-TEXT:|Remarks"), QStringLiteral("one"),
          QStringLiteral("two")},
         QStringLiteral("Line 2: the note \"Remarks\" ends before its \"^\".")},
        {"lithology description without its end mark",
         {QStringLiteral("SETUP:|0|1"), QStringLiteral("LITH:|L"), QStringLiteral("0|1|Shale"), QStringLiteral("grey"),
          QStringLiteral("END-DATA:")},
         QStringLiteral("Line 3: the description of \"Shale\" ends before its \"^\".")},
        {"a day that does not exist", {QStringLiteral(":Last Modified - 2/30/2001"), QStringLiteral("SETUP:|0|1")},
         QStringLiteral("\"2/30/2001\" is not a valid date.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(failureOf(write(QStringLiteral("short.dat"), c.lines)), c.message);
    }
}

// A names line of many names over rows that hold none of their cells would ask
// for a cell per name and row: the import stops with an error instead.
TEST_F(WR7ImportTest, NamesLinesAskingForCellsTheRowsDoNotHoldFail)
{
    // 20000 names. With the 2000 curve rows below that would be 40 million cells, although each
    // row holds nothing but a depth.
    const QString manyNames = QStringLiteral("\"x\"").repeated(20000);
    QStringList curve = {QStringLiteral("SETUP:|0|10"), QStringLiteral("MULTICURVE:|M"), manyNames};
    for (int i = 0; i < 2000; ++i)
        curve << QStringLiteral("1");
    QStringList percent = {QStringLiteral("SETUP:|0|10"), QStringLiteral("PERCENT:|P"), QStringLiteral("\"A\"")};
    for (int i = 0; i < 5000; ++i)
        percent << QStringLiteral("0|1|5");
    percent << QStringLiteral("END-DATA:") << QStringLiteral("PERCENT:|P") << manyNames << QStringLiteral("END-DATA:");
    const struct {
        const char *label;
        QStringList lines;
        QString message;
    } cases[] = {
        {"curves", curve, QStringLiteral("Line 2: the block names more columns than its rows hold.")},
        {"percentages over rows read before", percent,
         QStringLiteral("Line 5005: the block names more columns than its rows hold.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = write(QStringLiteral("many.dat"), c.lines);
        // Created after the file is written, so that only what the import itself allocates counts.
        test::TAllocationProbe probe;
        EXPECT_EQ(failureOf(file), c.message);
        // Where the probe is not available the error message alone is checked.
        if (test::TAllocationProbe::Available()) {
            // 32 shifted left by 20 is 32 MiB, or 33554432 bytes. One byte for each of the 40
            // million curve cells would already exceed it, so the check has to come before the
            // room is asked for.
            EXPECT_LT(probe.Largest(), std::size_t(32) << 20);
        }
    }
}

// ---- Progress and cancel -----------------------------------------------------------------

class LongImport : public WR7ImportTest {
protected:
    // More than twice the 4096 lines between two reports, so that an import gives several and can
    // be cancelled part of the way through.
    static constexpr int kRows = 10000;
    void SetUp() override
    {
        WR7ImportTest::SetUp();
        // Written as bytes and not through write(), which would build and convert a string for
        // each of the lines. Depths run from 0.00 to 99.99 and so stay inside the setup's 0 to
        // 100.
        QByteArray text = "SETUP:\t0\t100\nCURVE:\tGamma\n";
        for (int i = 0; i < kRows; ++i)
            text += QByteArray::number(i * 0.01, 'f', 2) + '\t' + QByteArray::number(i % 97) + '\n';
        text += "END-DATA:\n";
        file = dir.filePath(QStringLiteral("long.dat"));
        test::WriteBytes(file, text);
    }
    QString file;
};

TEST_F(LongImport, ReportsProgressAsItReadsAndAppendsIntoReservedRoom)
{
    auto ds = import(file);
    // The rows plus the SETUP:, CURVE: and END-DATA: lines, 10003 in all.
    const int lines = kRows + 3;
    // A report comes at the start and then every 4096 lines, always with the total. The next would
    // be due at 12288, past the end, so there are three and none for the finish.
    EXPECT_EQ(feedback.Reports, (QList<QPair<int, int>>{{0, lines}, {4096, lines}, {8192, lines}}));
    EXPECT_EQ(feedback.Steps, QStringList{QStringLiteral("Reading data from \"long.dat\" ...")});
    const TBaseDataList *gamma = table<TPointDataList>(*ds, "Gamma", wrPoint);
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->Count(), kRows);
    // Capacity equal to the count means that room for exactly the rows of the block was reserved
    // up front; a list that grows as it is filled would as a rule end with some to spare.
    EXPECT_EQ(gamma->Capacity(), kRows);
}

TEST_F(LongImport, CancelStopsTheImportWithOperationAborted)
{
    // From a test's feedback, after the second report.
    test::TTestFeedback stopping(2);
    TWRDataModule ds;
    TWR7Import importer(ds, stopping);
    // The inner handler checks the message and rethrows; without the rethrow EXPECT_THROW would
    // see no exception and fail.
    EXPECT_THROW(
        {
            try {
                importer.BuildDataLists(file);
            } catch (const EZaruroAbort &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Operation aborted"));
                throw;
            }
        },
        EZaruroAbort);
    // The import stopped at the report that asked for it: a third would mean that it read on after
    // the cancel.
    EXPECT_EQ(stopping.Reports.size(), 2);

    // From the status window's Cancel: the window closes and forgets the cancel.
    StatusWindow()->SetAborted(true);
    TWRDataModule other;
    // Without a feedback of its own the importer takes its progress and the cancel from the status
    // window.
    TWR7Import fromWindow(other);
    EXPECT_THROW(fromWindow.BuildDataLists(file), EZaruroAbort);
    // A cancel left standing would stop the next import as soon as it began.
    EXPECT_FALSE(StatusWindow()->GetAborted());
    EXPECT_FALSE(StatusWindow()->Visible());
}

} // namespace
} // namespace wm
