// The lithology builders: small data sets built through the data model, compiled
// with real design columns, and the records, lines and questions they give.
#include "compile/lithology_builders.h"

#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/wr_graphics.h"
#include "compile/wr_lithology.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "design/ld_base_list.h"
#include "design/ld_lithology.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "foundation/munsell_colors.h"
#include "foundation/zaruro.h"
#include "resources/pattern_list.h"
#include "builder_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

using namespace wm;
using namespace wm::test;

// GoogleTest finds this printer through the namespace of its argument. QString is a global type,
// so the function has to stand outside the unnamed namespace below; otherwise failed comparisons
// would not print the text in this readable form.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// ---- Data sets --------------------------------------------------------------------------

struct TRow {
    // Rows are written as brace lists, so the order of the fields matters: {0, 10, "SAND"} sets
    // the depths and the key and leaves the other texts empty. A depth given as nullopt becomes an
    // empty cell.
    std::optional<double> Top;
    std::optional<double> Base;
    const char *Key = "";
    const char *Munsell = "";
    const char *Contact = "";
    const char *Description = "";
};

// The kind tells a missing depth from a real depth of zero; the 0.0 stored with fkEmpty is just a
// filler.
void setDepth(TFloatValue &cell, const std::optional<double> &depth)
{
    if (depth)
        cell.SetValue(*depth, fkReal);
    else
        cell.SetValue(0.0, fkEmpty);
}

// Add returns the index that Items expects, so the caller gets the table as the module holds it
// and can go on filling it.
TBaseDataList &addTable(TWRDataModule &data, TWRData kind, const QString &name)
{
    return *data.Items(data.Add(NewDataList(kind, name, QString())));
}

void addLithology(TBaseDataList &table, const TRow &r)
{
    // The cast to a reference throws if the factory returns another class, which fails the test at
    // once instead of writing through a null pointer. All cells are filled before the row is moved
    // into the table.
    std::unique_ptr<TBaseData> row = NewDataRow(wrLithology);
    auto &lith = dynamic_cast<TLithologyData &>(*row);
    setDepth(lith.Top, r.Top);
    setDepth(lith.Base, r.Base);
    lith.Key = QString::fromUtf8(r.Key);
    lith.Munsell = QString::fromUtf8(r.Munsell);
    lith.Contact = QString::fromUtf8(r.Contact);
    lith.Description = QString::fromUtf8(r.Description);
    table.AddData(std::move(row));
}

void addInterbed(TBaseDataList &table, const TRow &r)
{
    // An interbed takes depths, key and notation from the row; a contact or description given in
    // the TRow is ignored here.
    std::unique_ptr<TBaseData> row = NewDataRow(wrInterbed);
    auto &bed = dynamic_cast<TInterbedData &>(*row);
    setDepth(bed.Top, r.Top);
    setDepth(bed.Base, r.Base);
    bed.Key = QString::fromUtf8(r.Key);
    bed.Munsell = QString::fromUtf8(r.Munsell);
    table.AddData(std::move(row));
}

// A missing value is entered as the text "n/a", so the cell is filled but holds no number. That
// differs from setDepth, which leaves a cell empty.
void addPoint(TBaseDataList &table, double depth, std::optional<double> value)
{
    std::unique_ptr<TBaseData> row = NewDataRow(table.TableType());
    auto &point = dynamic_cast<TPointData &>(*row);
    point.Depth.SetValue(depth, fkReal);
    if (value)
        point.Value.SetValue(*value, fkReal);
    else
        point.Value.SetAsText(QStringLiteral("n/a"));
    table.AddData(std::move(row));
}

// Two notations with colours of their own, as the colour-names file gives them.
constexpr TColor kRed = 0x0000FF;
// TColor keeps red in the lowest byte, so this is red 0x7F, green 0x80 and blue 0. In decimal it
// is 0x80 * 256 + 0x7F = 32895, the number written to the colour file in SetUp.
constexpr TColor kOlive = 0x00807F;
// The colour expected where a notation gives none: empty, unknown, or with the colour file gone.
constexpr TColor kWhite = 0xFFFFFF;

// ---- Fixture ----------------------------------------------------------------------------

class LithologyBuilders : public TBuilderTest {
protected:
    LithologyBuilders() : TBuilderTest({ldLith, ldLithDesc}, RegisterLithologyBuilders) {}

    void SetUp() override
    {
        TBuilderTest::SetUp();
        UseFixtureLibraries(*settings);
        // Ask for every inverted interval and every interval of no thickness.
        settings->HideSwapErrors = false;
        settings->AlwaysSwap = false;
        settings->HideZeroInterval = false;
        // The columns are separated by tabs; the first is the notation and the second the colour
        // as a decimal TColor. Here 255 is kRed and 32895 is kOlive, so these numbers and the
        // constants above have to change together.
        WriteBytes(settings->TrfData + QStringLiteral("Welmora/Color Names.Tab"),
                   "2.5YR 4/8\t255\t2\n10YR 5/3\t32895\t2\nN 5/\t8421504\t1\n");
        // The colour table stays in memory once it has been read. Dropping it makes the next
        // lookup read the file just written.
        FreeMunsell();
    }
    void TearDown() override
    {
        TBuilderTest::TearDown();
        // Without this the colours of this fixture would stay loaded for whatever test runs next
        // in the same process.
        FreeMunsell();
    }

    TldLithology &addPatternColumn(const QString &name) { return addColumn<TldLithology>(name); }
    TldDescription &addDescriptionColumn(const QString &name)
    {
        // The item is built by hand and given to the design, which owns it from then on. The
        // reference is taken before the move, because the pointer is null afterwards.
        auto item = std::make_unique<TldDescription>(&design, nullptr, liBody);
        item->EntName = name;
        item->Location = MakeRect(2000, 0, 4000, 200);
        TldDescription &added = *item;
        design.Add(std::move(item));
        return added;
    }
};

struct TRecord {
    QString Key;
    double Top;
    double Base;
};

std::vector<TRecord> patternRecords(const TWRLithologyPattern &column)
{
    std::vector<TRecord> out;
    for (int i = 0; i < LithCount(column.Data); ++i) {
        const TLith lith = ReadLith(column.Data, i);
        out.push_back({i < column.DText.size() ? column.DText[i] : QStringLiteral("<none>"), lith.Top, lith.Base});
    }
    return out;
}

// Turns the whole list into one line for failure messages, for example "SAND 0.000000-10.000000;
// ", so a wrong order can be seen at once.
std::string describe(const std::vector<TRecord> &records)
{
    std::string text;
    for (const TRecord &r : records)
        text += r.Key.toStdString() + " " + std::to_string(r.Top) + "-" + std::to_string(r.Base) + "; ";
    return text;
}

// ---- Interbeds --------------------------------------------------------------------------

struct TInterbedCase {
    // The name goes into SCOPED_TRACE and tells which case failed. Expected is in the order of the
    // column's records, which is not always the order of the tops.
    const char *Name;
    std::vector<TRow> Lithology;
    std::vector<TRow> Interbeds;
    std::vector<TRecord> Expected;
};

TEST_F(LithologyBuilders, InterbedsAreMergedIntoTheIntervalList)
{
    // A host is not cut: SAND 0-10 stays whole and SHALE 4-6 follows it as a record of its own.
    // Overlap decides the place, not the top alone: SOIL 0-2 ends above SAND 3-10 and comes first,
    // while SHALE 2-5 reaches into SAND and comes after it despite its higher top. In the inverted
    // case COAL 8-5 ends before the base of SILT 8-2, so a further SILT record covers the rest, 5
    // to 2.
    const std::vector<TInterbedCase> cases = {
        {"inside a host", {{0, 10, "SAND"}, {10, 20, "CLAY"}}, {{4, 6, "SHALE"}},
         {{"SAND", 0, 10}, {"SHALE", 4, 6}, {"CLAY", 10, 20}}},
        {"below every interval", {{0, 10, "SAND"}, {10, 20, "CLAY"}}, {{4, 6, "SHALE"}, {25, 30, "COAL"}},
         {{"SAND", 0, 10}, {"SHALE", 4, 6}, {"CLAY", 10, 20}, {"COAL", 25, 30}}},
        {"above the first interval", {{3, 10, "SAND"}}, {{0, 2, "SOIL"}}, {{"SOIL", 0, 2}, {"SAND", 3, 10}}},
        {"across the first top", {{3, 10, "SAND"}}, {{2, 5, "SHALE"}}, {{"SAND", 3, 10}, {"SHALE", 2, 5}}},
        // Sorted by top first; the second follows the first within the host.
        {"two in one host", {{0, 10, "SAND"}, {10, 20, "CLAY"}}, {{5, 6, "COAL"}, {2, 3, "SHALE"}},
         {{"SAND", 0, 10}, {"SHALE", 2, 3}, {"COAL", 5, 6}, {"CLAY", 10, 20}}},
        {"no lithology", {}, {{5, 6, "COAL"}, {2, 3, "SHALE"}}, {{"SHALE", 2, 3}, {"COAL", 5, 6}}},
        // An interbed is not checked: an inverted one is kept as it is and hosts a
        // later one that reaches below its base, whose lower part then follows.
        {"inverted host", {{0, 3, "SAND"}}, {{8, 2, "SILT"}, {8, 5, "COAL"}},
         {{"SAND", 0, 3}, {"SILT", 8, 2}, {"COAL", 8, 5}, {"SILT", 5, 2}}},
        // Rows without real depths leave nothing.
        {"incomplete rows", {{0, 10, "SAND"}, {std::nullopt, 12, "X"}, {12, std::nullopt, "Y"}},
         {{4, std::nullopt, "Z"}, {std::nullopt, 6, "Z"}}, {{"SAND", 0, 10}}},
    };
    for (const TInterbedCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one fixture. Tables and design items of the previous case have to go, or
        // its rows and column would be compiled again.
        data.ClearLists();
        design.Clear();
        TBaseDataList &lith = addTable(data, wrLithology, QStringLiteral("Lith"));
        for (const TRow &row : c.Lithology)
            addLithology(lith, row);
        // Cases without interbeds get no interbed table at all. Where there is one, "Lith", "lith"
        // and "LITH" name the lithology table, the interbed table and the column, so both lookups
        // must ignore case.
        if (!c.Interbeds.empty()) {
            TBaseDataList &beds = addTable(data, wrInterbed, QStringLiteral("lith"));
            for (const TRow &row : c.Interbeds)
                addInterbed(beds, row);
        }
        addPatternColumn(QStringLiteral("LITH"));
        const auto compiler = compile();
        ASSERT_EQ(compiler->WRList->Count(), 1);
        const auto &pattern = column<TWRLithologyPattern>(*compiler, 0);
        const std::vector<TRecord> got = patternRecords(pattern);
        // This has to stop the test on a mismatch, since the loop below uses the same index for
        // both lists.
        ASSERT_EQ(got.size(), c.Expected.size()) << describe(got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Key, c.Expected[i].Key) << describe(got);
            EXPECT_EQ(got[i].Top, c.Expected[i].Top) << describe(got);
            EXPECT_EQ(got[i].Base, c.Expected[i].Base) << describe(got);
        }
        // Data, DText and Contacts run in parallel: a record of TLithSize bytes, one key and one
        // contact for each entry, also for interbeds and for the lower part of a host.
        EXPECT_EQ(pattern.Data.size(), qsizetype(TLithSize * c.Expected.size()));
        EXPECT_EQ(pattern.DText.size(), qsizetype(c.Expected.size()));
        EXPECT_EQ(pattern.Contacts.size(), qsizetype(c.Expected.size()));
        // The fixture asks for questions about inverted intervals, yet the inverted SILT interbed
        // raises none, and neither do the rows without a depth.
        EXPECT_TRUE(messages_->Seen.isEmpty());
    }
}

TEST_F(LithologyBuilders, RecordsCarryColoursContactsAndTheDepthRange)
{
    TBaseDataList &lith = addTable(data, wrLithology, QStringLiteral("Lith"));
    // Given out of order: the column holds them by top.
    addLithology(lith, {10, 20, "CLAY", "10yr 5/3", "0/1/255/0"});
    // This notation is spelled as in the colour file, while CLAY above uses "10yr" in lower case
    // and must still find its colour.
    addLithology(lith, {0, 10, "SAND", "2.5YR 4/8", ""});
    // The notation is well formed but not in the file, so the record turns out white.
    addLithology(lith, {20, 30, "SILT", "7.5R 9/9", "2/1/0/2.5"});
    addLithology(lith, {30, 35, "TILL", "", ""});
    // The line break inside the contact has to vanish: "bad\r\ncontact" is compiled as
    // "badcontact".
    addLithology(lith, {35, 38, "GRAVEL", "N 5/", "bad\r\ncontact"});
    TBaseDataList &beds = addTable(data, wrInterbed, QStringLiteral("Lith"));
    // It lies above all intervals, so it becomes the first record and sets the top of the depth
    // range at -3.
    addInterbed(beds, {-3, -1, "SOIL", "2.5YR 4/8"});
    addInterbed(beds, {12, 13, "COAL", "nothing"});
    // The inverted host of the lower-part record.
    addInterbed(beds, {48, 40, "PEAT", "10YR 5/3"});
    // It has the same top as PEAT and was added after it, so PEAT comes first and is its host.
    // SHALE ends at 45 and PEAT at 40, which leaves a lower part from 45 to 40.
    addInterbed(beds, {48, 45, "SHALE", ""});
    addPatternColumn(QStringLiteral("Lith"));

    const auto compiler = compile();
    const auto &pattern = column<TWRLithologyPattern>(*compiler, 0);
    // Five intervals, four interbeds and the lower part of PEAT make ten records, so PEAT appears
    // twice.
    const QStringList keys = {"SOIL", "SAND", "CLAY", "COAL", "SILT", "TILL", "GRAVEL", "PEAT", "SHALE", "PEAT"};
    EXPECT_EQ(pattern.DText, keys);
    EXPECT_EQ(pattern.Contacts,
              QStringList({"", "", "0/1/255/0", "", "2/1/0/2.5", "", "badcontact", "", "", ""}));
    // The order is that of the keys above. Both PEAT records are olive, so the lower part takes
    // the colour of its host.
    const std::vector<TColor> colours = {kRed,   kRed,   kOlive, kWhite, kWhite,
                                         kWhite, kWhite, kOlive, kWhite, kOlive};
    ASSERT_EQ(LithCount(pattern.Data), int(colours.size()));
    for (int i = 0; i < LithCount(pattern.Data); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadLith(pattern.Data, i).Munsell, colours[std::size_t(i)]);
        // No byte of a record is left unset: Opt and the reserved bytes are zero.
        EXPECT_EQ(ReadLith(pattern.Data, i).Opt, 0.0);
        // The offset is counted from the start of record i; the four bytes from 28 on are compared
        // as raw bytes.
        EXPECT_EQ(pattern.Data.mid(i * TLithSize + 28, 4), QByteArray(4, '\0'));
    }
    // The lower part of the inverted host.
    EXPECT_EQ(ReadLith(pattern.Data, 9).Top, 45.0);
    // The lower part begins where SHALE ends and keeps PEAT's own base, so it is inverted like its
    // host.
    EXPECT_EQ(ReadLith(pattern.Data, 9).Base, 40.0);
    // Interbeds widen the depth range as intervals do.
    EXPECT_EQ(pattern.DataTop, -3.0);
    // The 48 is the top of the inverted PEAT and SHALE. A range built from the bases alone would
    // have ended at 45.
    EXPECT_EQ(pattern.DataBase, 48.0);
    EXPECT_TRUE(pattern.ProfileStream.isEmpty());
}

TEST_F(LithologyBuilders, AMissingColourTableGivesWhite)
{
    QFile::remove(settings->TrfData + QStringLiteral("Welmora/Color Names.Tab"));
    // SetUp has already cleared the table; repeating it after the removal makes sure that the
    // lookup depends on the missing file and not on colours in memory.
    FreeMunsell();
    addLithology(addTable(data, wrLithology, QStringLiteral("Lith")), {0, 10, "SAND", "2.5YR 4/8"});
    // Both notations have colours in the usual file, red and olive, so white can come only from
    // its absence. One row is an interval and the other an interbed, which covers both paths.
    addInterbed(addTable(data, wrInterbed, QStringLiteral("Lith")), {2, 3, "COAL", "10YR 5/3"});
    addPatternColumn(QStringLiteral("Lith"));
    const auto compiler = compile();
    const auto &pattern = column<TWRLithologyPattern>(*compiler, 0);
    ASSERT_EQ(LithCount(pattern.Data), 2);
    EXPECT_EQ(ReadLith(pattern.Data, 0).Munsell, kWhite);
    EXPECT_EQ(ReadLith(pattern.Data, 1).Munsell, kWhite);
    EXPECT_TRUE(messages_->Seen.isEmpty());
}

// ---- Settings and the profile --------------------------------------------------------------

TEST_F(LithologyBuilders, PatternColumnTakesItsSettingsAndTheProfile)
{
    addLithology(addTable(data, wrLithology, QStringLiteral("Lith")), {0, 10, "SAND"});
    TBaseDataList &gamma = addTable(data, wrPoint, QStringLiteral("Gamma"));
    // The depths are given as 7, 2, 5, 4, so the profile shows whether the points are sorted and
    // whether the one without a number is dropped.
    addPoint(gamma, 7, 70);
    addPoint(gamma, 2, 20);
    addPoint(gamma, 5, std::nullopt); // not a number: left out
    addPoint(gamma, 4, 40);
    TldLithology &item = addPatternColumn(QStringLiteral("Lith"));
    item.Location = MakeRect(1250, 0, 2750, 200);
    item.Border = false;
    item.ForceBaseline = true;
    item.Profile = true;
    // The case differs from the table's name on purpose: the lookup must still succeed, and the
    // compiled column keeps the name as the item has it.
    item.ProfileName = QStringLiteral("gamma");
    item.ProfileLeftVal = 10;
    item.ProfileRightVal = 90;
    item.ProfileLeft2Right = false;
    item.UseMunsell = true;
    // Off: the same table gives no profile.
    TldLithology &plain = addPatternColumn(QStringLiteral("Lith"));
    // The name alone must not be enough; with Profile left at its default the points are not
    // copied.
    plain.ProfileName = QStringLiteral("Gamma");

    const auto compiler = compile();
    ASSERT_EQ(compiler->WRList->Count(), 2);
    const auto &pattern = column<TWRLithologyPattern>(*compiler, 0);
    EXPECT_EQ(pattern.LocID, liBody);
    EXPECT_EQ(pattern.BoundRect().Left, 1250);
    EXPECT_EQ(pattern.BoundRect().Right, 2750);
    EXPECT_FALSE(pattern.Border);
    EXPECT_TRUE(pattern.ForceBaseline);
    EXPECT_TRUE(pattern.Profile);
    EXPECT_EQ(pattern.ProfileName, QStringLiteral("gamma"));
    EXPECT_EQ(pattern.ProfileLeftVal, 10.0);
    EXPECT_EQ(pattern.ProfileRightVal, 90.0);
    EXPECT_FALSE(pattern.ProfileLeft2Right);
    EXPECT_TRUE(pattern.UseMunsell);
    ASSERT_EQ(ProfilePointCount(pattern.ProfileStream), 3);
    // Depth and value of the points in order of depth; 5 is missing because its value was "n/a".
    const double expected[3][2] = {{2, 20}, {4, 40}, {7, 70}};
    for (int i = 0; i < 3; ++i) {
        double depth = 0, value = 0;
        ReadProfilePoint(pattern.ProfileStream, i, depth, value);
        EXPECT_EQ(depth, expected[i][0]);
        EXPECT_EQ(value, expected[i][1]);
    }

    // The second item set nothing but the profile name, so these are the defaults, and they differ
    // from what the first item asked for.
    const auto &without = column<TWRLithologyPattern>(*compiler, 1);
    EXPECT_TRUE(without.Border);
    EXPECT_FALSE(without.Profile);
    EXPECT_TRUE(without.ProfileLeft2Right);
    EXPECT_EQ(without.ProfileRightVal, 100.0);
    EXPECT_TRUE(without.ProfileStream.isEmpty());
}

TEST_F(LithologyBuilders, ColumnsWithoutTablesAreStillMade)
{
    // A table of another kind under the name is not taken.
    {
        // The table has a valid row from 1 to 2. If it were taken by name alone, the data and the
        // depth range checked below would no longer be empty.
        TBaseDataList &other = addTable(data, wrInterval, QStringLiteral("Lith"));
        std::unique_ptr<TBaseData> row = NewDataRow(wrInterval);
        auto &line = dynamic_cast<TLineData &>(*row);
        line.Top.SetValue(1.0, fkReal);
        line.Base.SetValue(2.0, fkReal);
        other.AddData(std::move(row));
    }
    TldLithology &pattern = addPatternColumn(QStringLiteral("Lith"));
    pattern.Profile = true;
    // The profile is switched on but no table has this name, so the stream stays empty and the
    // column is made all the same.
    pattern.ProfileName = QStringLiteral("Nowhere");
    addDescriptionColumn(QStringLiteral("Lith"));
    const auto compiler = compile();
    ASSERT_EQ(compiler->WRList->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        // Both classes derive from TWRBodyRect, so one loop can check the members they share.
        const auto &body = dynamic_cast<TWRBodyRect &>(*compiler->WRList->Items(i));
        EXPECT_TRUE(body.Data.isEmpty());
        EXPECT_TRUE(body.DText.isEmpty());
        EXPECT_EQ(body.DataTop, 1e27);
        EXPECT_EQ(body.DataBase, -1e27);
    }
    EXPECT_TRUE(column<TWRLithologyPattern>(*compiler, 0).ProfileStream.isEmpty());
    EXPECT_EQ(compiler->WRList->Items(0)->ClassName(), QStringLiteral("TWRLithologyPattern"));
    EXPECT_EQ(compiler->WRList->Items(1)->ClassName(), QStringLiteral("TWRLithologyDescription"));
}

TEST_F(LithologyBuilders, AnItemOfAnotherClassUnderTheKindStillGivesItsColumn)
{
    addLithology(addTable(data, wrLithology, QStringLiteral("Lith")), {0, 10, "SAND", "", "", "loose"});
    TldDescription &stray = addDescriptionColumn(QStringLiteral("Lith"));
    // The kind in ldID picks the builder, not the class of the item. Swapping the kinds of the two
    // items hands each builder a class it does not expect.
    stray.ldID = ldLith;
    stray.Location = MakeRect(1500, 0, 2500, 200);
    TldLithology &other = addPatternColumn(QStringLiteral("Lith"));
    other.ldID = ldLithDesc;
    const auto compiler = compile();
    ASSERT_EQ(compiler->WRList->Count(), 2);
    const auto &pattern = column<TWRLithologyPattern>(*compiler, 0);
    // The rectangle is still taken from the stray item, while Border and the lithology rows come
    // out as for an ordinary pattern column.
    EXPECT_EQ(pattern.BoundRect().Left, 1500);
    EXPECT_TRUE(pattern.Border);
    EXPECT_EQ(pattern.DText, QStringList{QStringLiteral("SAND")});
    const auto &desc = column<TWRLithologyDescription>(*compiler, 1);
    // A description column holds two texts per record, the key and then the description, so one
    // row gives two entries.
    EXPECT_EQ(desc.DText, QStringList({"SAND", "loose"}));
    EXPECT_TRUE(desc.PlotKeyword);
}

TEST_F(LithologyBuilders, DescriptionColumnTakesItsSettings)
{
    TldDescription &item = addDescriptionColumn(QStringLiteral("Lith"));
    item.Border = false;
    item.ForceBaseline = true;
    item.Font.Name = QStringLiteral("Courier New");
    item.Font.Height = -20;
    item.Font.Color = QColor(0x11, 0x22, 0x33);
    item.Font.Style = fsItalic;
    item.Alignment = 2;
    // A negative margin is raised to zero, as the check below shows; the second item proves that a
    // positive one, 0.25, passes unchanged.
    item.Margin = -0.1;
    item.AutoOffset = false;
    item.MoveUp = true;
    item.PlotKeyword = false;
    item.PlotKeywordColon = false;
    item.PlotDescription = false;
    item.DrawLines = false;
    item.PlotParens = true;
    item.Elevation = true;
    item.Thickness = true;
    item.UseThickPrefix = true;
    item.NewLine = true;
    item.IntTop = true;
    item.IntBase = true;
    item.IntPrefix = QStringLiteral("[");
    item.IntSeparator = QStringLiteral(" to ");
    item.IntPostfix = QStringLiteral("]");
    item.ThickPrefix = QStringLiteral("th");
    item.IntDecimals = 2;
    item.TrailingZeros = true;
    item.IntThousands = false;
    item.ExtendLine = true;
    item.KeyFontStyle = fsBold | fsUnderline;
    item.ShowDepth = true;
    item.DepthMacro = QStringLiteral("TD # m");
    TldDescription &wide = addDescriptionColumn(QStringLiteral("Lith"));
    wide.Margin = 0.25;

    const auto compiler = compile();
    const auto &desc = column<TWRLithologyDescription>(*compiler, 0);
    EXPECT_FALSE(desc.Border);
    EXPECT_TRUE(desc.ForceBaseline);
    EXPECT_EQ(desc.Font.Name, QStringLiteral("Courier New"));
    EXPECT_EQ(desc.Font.Height, -20);
    EXPECT_EQ(desc.Font.Color, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(desc.Font.Style, TFontStyles(fsItalic));
    EXPECT_EQ(desc.Alignment, 2u);
    EXPECT_EQ(desc.Margin, 0.0);
    EXPECT_FALSE(desc.AutoOffset);
    EXPECT_TRUE(desc.MoveUp);
    EXPECT_FALSE(desc.PlotKeyword);
    EXPECT_FALSE(desc.PlotKeywordColon);
    EXPECT_FALSE(desc.PlotDescription);
    EXPECT_FALSE(desc.DrawLines);
    EXPECT_TRUE(desc.PlotParens);
    EXPECT_TRUE(desc.Elevation);
    EXPECT_TRUE(desc.Thickness);
    EXPECT_TRUE(desc.UseThickPrefix);
    EXPECT_TRUE(desc.NewLine);
    EXPECT_TRUE(desc.IntTop);
    EXPECT_TRUE(desc.IntBase);
    EXPECT_EQ(desc.IntPrefix, QStringLiteral("["));
    EXPECT_EQ(desc.IntSeparator, QStringLiteral(" to "));
    EXPECT_EQ(desc.IntPostfix, QStringLiteral("]"));
    EXPECT_EQ(desc.ThickPrefix, QStringLiteral("th"));
    EXPECT_EQ(desc.IntDecimals, 2);
    EXPECT_TRUE(desc.TrailingZeros);
    EXPECT_FALSE(desc.IntThousands);
    EXPECT_TRUE(desc.ExtendLine);
    EXPECT_EQ(desc.KeyFontStyle, TFontStyles(fsBold | fsUnderline));
    EXPECT_TRUE(desc.ShowDepth);
    EXPECT_EQ(desc.DepthMacro, QStringLiteral("TD # m"));
    EXPECT_EQ(column<TWRLithologyDescription>(*compiler, 1).Margin, 0.25);
}

// ---- Descriptions -----------------------------------------------------------------------

TEST_F(LithologyBuilders, DescriptionRecordsAndPointNotes)
{
    TBaseDataList &lith = addTable(data, wrLithology, QStringLiteral("Lith"));
    // Of the two tags, <b> is known markup and is kept, while <note> is not and has its brackets
    // escaped, so that it appears as text.
    addLithology(lith, {10, 20, "CLAY", "10YR 5/3", "0/1/255/0", "stiff, <b>grey</b> <note>"});
    addLithology(lith, {0, 10, "SAND", "", "", ""});
    // Point notes: a top without a base.
    addLithology(lith, {5, std::nullopt, "", "", "", ""});             // nothing to say: no record
    addLithology(lith, {6, std::nullopt, "WATER", "", "", ""});        // keyword only
    addLithology(lith, {15, std::nullopt, "", "", "2/1/0/0", "seep"}); // description only
    addLithology(lith, {std::nullopt, 30, "X", "", "", "no top"});     // no top: nothing
    // The line break is removed without a space in its place, so the words meet: "line oneline
    // two".
    addLithology(lith, {20, 25, "SILT", "", "", "line one\r\nline two"});
    addDescriptionColumn(QStringLiteral("Lith"));

    const auto compiler = compile();
    const auto &desc = column<TWRLithologyDescription>(*compiler, 0);
    struct TExpected {
        double Top, Base;
        const char *Key, *Description, *Contact;
    };
    // Records follow the top, with point notes sorted in among the intervals: 6 falls between SAND
    // and CLAY, and 15 comes after CLAY although it lies within 10-20. A note has
    // CompiledMissingValue as its base.
    const TExpected expected[] = {
        {0, 10, "SAND", "", ""},
        {6, CompiledMissingValue, "WATER", "", ""},
        {10, 20, "CLAY", "stiff, <b>grey</b> &lt;note&gt;", "0/1/255/0"},
        {15, CompiledMissingValue, "", "seep", "2/1/0/0"},
        {20, 25, "SILT", "line oneline two", ""},
    };
    ASSERT_EQ(LithCount(desc.Data), int(std::size(expected)));
    EXPECT_EQ(desc.Data.size(), qsizetype(TLithSize * std::size(expected)));
    // Two texts per record but one contact, so record i has its key at 2 * i, its description at 2
    // * i + 1 and its contact at i.
    ASSERT_EQ(desc.DText.size(), qsizetype(2 * std::size(expected)));
    ASSERT_EQ(desc.Contacts.size(), qsizetype(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        SCOPED_TRACE(i);
        const TLith lith = ReadLith(desc.Data, i);
        EXPECT_EQ(lith.Top, expected[i].Top);
        EXPECT_EQ(lith.Base, expected[i].Base);
        // The 16 bytes after the depths carry nothing.
        EXPECT_EQ(desc.Data.mid(i * TLithSize + 16, 16), QByteArray(16, '\0'));
        EXPECT_EQ(desc.DText[2 * i], QString::fromUtf8(expected[i].Key));
        EXPECT_EQ(desc.DText[2 * i + 1], QString::fromUtf8(expected[i].Description));
        EXPECT_EQ(desc.Contacts[i], QString::fromUtf8(expected[i].Contact));
    }
    // Point notes widen the range by their top.
    EXPECT_EQ(desc.DataTop, 0.0);
    // The base comes from SILT. The row without a top ends at 30 and does not count, and the
    // missing base of a note must not enter the range either.
    EXPECT_EQ(desc.DataBase, 25.0);
    EXPECT_TRUE(messages_->Seen.isEmpty());
}

// ---- Interval questions -------------------------------------------------------------------

const QString kPatternQuestion =
    QStringLiteral("Lith (Lithology Pattern): the Top (42.50) is lower than the Base (40.00).\r\n"
                   "Do you want to plot this interval?");
// The two questions differ in the words in parentheses, which tell which column is asking. "Lower"
// means deeper here: a top at 42.50 lies below a base at 40.00.
const QString kDescriptionQuestion = QStringLiteral(
    "Lith (Lithology): the Top (42.50) is lower than the Base (40.00).\r\nDo you want to plot this interval?");

TEST_F(LithologyBuilders, InvertedIntervalsAreAskedForInEachColumn)
{
    TBaseDataList &lith = addTable(data, wrLithology, QStringLiteral("Lith"));
    // The rows are again out of order, and the order of the tops, 30, 42.5, 50, decides which
    // scripted answer meets which row.
    addLithology(lith, {42.5, 40, "SAND", "", "", "loose"});
    addLithology(lith, {50, 45, "CLAY", "", "", "soft"});
    addLithology(lith, {30, 30, "SILT", "", "", "thin"});
    addPatternColumn(QStringLiteral("Lith"));
    addDescriptionColumn(QStringLiteral("Lith"));
    addPatternColumn(QStringLiteral("Lith"));
    // The rows are read by top: SILT (no thickness), SAND, CLAY. Pattern column:
    // OK, Yes, No; description column: Yes to All for no thickness, Yes to All
    // for the inversions (CLAY is then swapped without asking); the second
    // pattern column asks afresh: OK, No to All.
    messages_->Answers << TMessageAnswer{mrOk, false} << TMessageAnswer{mrYes, false} << TMessageAnswer{mrNo, false}
                      << TMessageAnswer{mrYesToAll, false} << TMessageAnswer{mrYesToAll, false}
                      << TMessageAnswer{mrOk, false} << TMessageAnswer{mrNoToAll, false};

    const auto compiler = compile();
    // Three messages come from the first column, two from the description column and two from the
    // last. CLAY raises none in the last two, because an answer "to All" has settled it.
    ASSERT_EQ(messages_->Seen.size(), 7);
    EXPECT_EQ(messages_->Seen[0].Text,
              QStringLiteral("Lith (Lithology Pattern): the Top (30.00) is equal to the Base (30.00).\r\n"
                             "This interval will be skipped."));
    EXPECT_EQ(messages_->Seen[1].Text, kPatternQuestion);
    // An inverted interval offers a real choice, unlike the notice for one of no thickness, which
    // says that it will be skipped.
    EXPECT_EQ(messages_->Seen[1].Buttons, mbYes | mbNo | mbNoToAll | mbYesToAll);
    EXPECT_TRUE(messages_->Seen[2].Text.startsWith(QStringLiteral("Lith (Lithology Pattern): the Top (50.00)")));
    EXPECT_TRUE(messages_->Seen[3].Text.startsWith(QStringLiteral("Lith (Lithology): the Top (30.00) is equal")));
    EXPECT_EQ(messages_->Seen[4].Text, kDescriptionQuestion);
    // The question comes up again, so the Yes to All given in the description column did not carry
    // over to the next column.
    EXPECT_EQ(messages_->Seen[6].Text, kPatternQuestion);

    const auto &pattern = column<TWRLithologyPattern>(*compiler, 0);
    // SILT was skipped and CLAY refused, which leaves SAND, with its depths exchanged: 42.5-40 is
    // stored as 40-42.5.
    ASSERT_EQ(LithCount(pattern.Data), 1);
    EXPECT_EQ(ReadLith(pattern.Data, 0).Top, 40.0);
    EXPECT_EQ(ReadLith(pattern.Data, 0).Base, 42.5);
    EXPECT_EQ(pattern.DText, QStringList{QStringLiteral("SAND")});

    const auto &desc = column<TWRLithologyDescription>(*compiler, 1);
    // Yes to All for SILT still gives no record; the same answer for SAND swaps it, and CLAY then
    // follows without a question.
    ASSERT_EQ(LithCount(desc.Data), 2);
    EXPECT_EQ(ReadLith(desc.Data, 0).Top, 40.0);
    EXPECT_EQ(ReadLith(desc.Data, 0).Base, 42.5);
    EXPECT_EQ(ReadLith(desc.Data, 1).Top, 45.0);
    EXPECT_EQ(ReadLith(desc.Data, 1).Base, 50.0);
    EXPECT_EQ(desc.DText, QStringList({"SAND", "loose", "CLAY", "soft"}));
    // The range is taken after the swap and without SILT, otherwise it would start at 30.
    EXPECT_EQ(desc.DataTop, 40.0);
    EXPECT_EQ(desc.DataBase, 50.0);

    // No to All drops SAND and, without asking, CLAY as well; SILT has no thickness, so the column
    // ends up empty.
    EXPECT_EQ(LithCount(column<TWRLithologyPattern>(*compiler, 2).Data), 0);
}

} // namespace
