/*
 * Feeds text records, lists of "key=value" lines, to the import savers and checks the rows that
 * they append to data lists. The main table runs one record through the saver of each data kind
 * and compares a text form of the resulting row, so cells, dates and untouched columns are checked
 * in one string. The remaining tests look closer at number parsing, dates, keyword collection and
 * row numbering. Keyword columns work on a shared current key list, which exists only while a
 * holder object is alive; the fixture owns one for each of its tests, and the tests without the
 * fixture check what happens when there is none.
 */
#include "exchange/common/record_savers.h"

#include "data/data_file.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "resources/key_list.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <typeinfo>

using namespace wm;

namespace {

// ---- A row as text, so one table can state what every kind's row must hold ------

QString cell(const TFloatValue &c)
{
    // Each kind of cell has a companion number that must agree with it: NaN for an empty cell,
    // infinity for a text cell. A mismatch adds "?" to the output, so an expected "-" or "'n/a'"
    // checks the hidden number as well as the kind.
    switch (c.FloatKind) {
    case fkEmpty:
        return std::isnan(c.Value) ? QStringLiteral("-") : QStringLiteral("-?");
    case fkString:
        return QLatin1Char('\'') + c.Text + QLatin1Char('\'') + (std::isinf(c.Value) ? "" : "?");
    case fkBelowDetection:
        return QStringLiteral("<");
    case fkReal:
        break;
    }
    // A count of decimals other than "as it is" would cut the number when shown or saved.
    QString s = QString::number(c.Value, 'g', 15);
    // An unrounded 3.25 prints as "3.25", while a zero cell with no decimals prints as "0/d0". An
    // expected text without the suffix therefore also states that Decimals is -1.
    if (c.Decimals != -1)
        s += QStringLiteral("/d%1").arg(c.Decimals);
    return s;
}

// Serial 0 counts as "no date" here and is not shown as a calendar day, so a row whose date was
// never filled is easy to tell from a dated one.
QString date(double serial)
{
    return serial == 0 ? QStringLiteral("none")
                       : DaySerialToDateTime(serial).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString symbol(const TSymbolRec &s)
{
    return QStringLiteral("sym(%1,%2,%3)").arg(s.Bitmapped).arg(s.Index).arg(s.Foreground);
}

// Compares the dynamic type exactly, where dynamic_cast would also accept a subclass. Because of
// that the order of the tests in describe does not matter, and a saver that appends a row of a
// related but wrong class is caught. The static_cast is sound since the types have just been found
// equal.
template <typename Row>
const Row *exactly(const TBaseData &row)
{
    return typeid(row) == typeid(Row) ? static_cast<const Row *>(&row) : nullptr;
}

QString join(const QStringList &parts) { return parts.join(QLatin1Char(';')); }

// The order of a header text is checked on its own: the table compares with fresh rows.
QString describe(const TBaseData &row)
{
    // Fields are joined by ";" in a fixed order, and the expected texts in kKindCases must follow
    // it. When a row class gains a field that savers fill, add it both here and in the table, or
    // it goes unchecked.
    if (auto *r = exactly<TEditData>(row))
        return "Edit{" + join({r->Group, r->FieldName, r->Text}) + "}";
    if (auto *r = exactly<TPointData>(row))
        return "Point{" + join({cell(r->Depth), cell(r->Value)}) + "}";
    if (auto *r = exactly<TIntervalData>(row))
        return "Interval{" + join({cell(r->Top), cell(r->Base), cell(r->Value)}) + "}";
    if (auto *r = exactly<TTmIntervalData>(row))
        return "TmInterval{" + join({cell(r->Top), cell(r->Base), date(r->SampleDate), cell(r->Value)}) + "}";
    if (auto *r = exactly<TLithologyData>(row))
        return "Lithology{" + join({cell(r->Top), cell(r->Base), r->Key, r->Contact, r->Description, r->Munsell}) + "}";
    if (auto *r = exactly<TWaterLevelData>(row))
        return "WaterLevel{" + join({cell(r->Top), cell(r->Base), r->Key, date(r->SampleDate)}) + "}";
    if (auto *r = exactly<TWellConstructionData>(row))
        return "Construction{" + join({cell(r->Top), cell(r->Base), cell(r->OuterDiam), cell(r->InnerDiam), r->Key,
                                       cell(r->Offset), r->Description}) + "}";
    if (auto *r = exactly<TIntervalTextData>(row))
        return "IntervalText{" + join({cell(r->Top), cell(r->Base), r->Text}) + "}";
    if (auto *r = exactly<TSymbolData>(row))
        return "Symbol{" + join({cell(r->Top), cell(r->Base), symbol(r->Symbol), cell(r->Size)}) + "}";
    if (auto *r = exactly<TPtSymbolData>(row))
        return "PtSymbol{" + join({cell(r->Depth), symbol(r->Symbol), r->Text}) + "}";
    // The number of values belongs to the row, so the text grows with it: a row with two values
    // gives four parts, top and base first.
    if (auto *r = exactly<TPercentData>(row)) {
        QStringList parts = {cell(r->Top), cell(r->Base)};
        for (const TFloatValue &v : r->Values.Values)
            parts << cell(v);
        return "Percent{" + join(parts) + "}";
    }
    if (auto *r = exactly<TOrientationData>(row))
        return "Orientation{" + join({cell(r->Depth), cell(r->Azimuth), cell(r->Dip), cell(r->Value)}) + "}";
    if (auto *r = exactly<TScaleData>(row))
        return "Scale{" + join({cell(r->Top), cell(r->Base), cell(r->MinValue), cell(r->MaxValue)}) + "}";
    if (auto *r = exactly<TTadpoleData>(row))
        return "Tadpole{" + join({cell(r->Depth), cell(r->Azimuth), cell(r->Dip), QString::number(r->Color),
                                  cell(r->Value)}) + "}";
    if (auto *r = exactly<TFractureData>(row))
        return "Fracture{" + join({cell(r->Depth), cell(r->Azimuth), cell(r->Dip), QString::number(r->Color),
                                   cell(r->Aperture()), cell(r->Radius)}) + "}";
    if (auto *r = exactly<TFillData>(row))
        return "Fill{" + join({cell(r->Top), cell(r->Base), r->Key}) + "}";
    if (auto *r = exactly<THorizLineData>(row))
        return "HorzLine{" + join({cell(r->Left()), cell(r->Right()), r->Line}) + "}";
    if (auto *r = exactly<TBitmapData>(row))
        return "Bitmap{" + join({cell(r->Top), cell(r->Base), QString::number(r->HeaderPixels),
                                 QString::number(r->FooterPixels), r->Filename}) + "}";
    if (auto *r = exactly<TPointTextData>(row))
        return "PointText{" + join({cell(r->Depth), r->Text}) + "}";
    if (auto *r = exactly<TInterbedData>(row))
        return "Interbed{" + join({cell(r->Top), cell(r->Base), r->Key, r->Munsell}) + "}";
    if (auto *r = exactly<TColorData>(row))
        return "Color{" + join({cell(r->MinValue()), cell(r->MaxValue()), QString::number(r->Color)}) + "}";
    return QStringLiteral("unknown row class");
}

// A row as the data model makes it, for the records that fill nothing.
QString describeFresh(TWRData kind)
{
    // Percentage rows need a count of values. Two matches the rows that the list from listOf
    // produces, as the expected text with its two "0/d0" cells shows.
    if (kind == wrPercentage)
        return describe(TPercentData(2));
    return describe(*NewDataRow(kind));
}

std::unique_ptr<TBaseDataList> listOf(TWRData kind)
{
    // The base kind has no row to expect, but its saver still needs a list to be called with. An
    // edit list serves, and the test then checks that it stays empty.
    if (kind == wrBase)
        return std::make_unique<TEditList>(QString(), QString());
    return NewDataList(kind, QStringLiteral("T"), QStringLiteral("G"));
}

// Swaps the roles of comma and point compared with the US settings, so that "3,14159" is a number
// and "3.14" is not.
TFormatSettings commaFormat()
{
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    fs.ThousandSeparator = QLatin1Char('.');
    return fs;
}

// One record and the row it must give. Expected is compared with the output of describe, so it
// pins the columns that must stay at their defaults as well as the filled ones.
struct KindCase {
    TWRData Kind;
    QStringList Record;
    const char *Expected;  // the row, or nullptr for no row
};

// Keys in other letter case, a line without "=", columns the savers leave alone.
const KindCase kKindCases[] = {
    {wrBase, {"Depth=1", "Value=2"}, nullptr},
    {wrNote, {"name=Well", "TEXT=Field note", "Group=G1"}, "Edit{;Well;Field note}"},
    {wrText, {"NAME=Company", "text=Acme=Drilling"}, "Edit{;Company;Acme=Drilling}"},
    {wrPoint, {"depth=12.5", "VALUE=3.25"}, "Point{12.5;3.25}"},
    {wrInterval, {"top=1.5", "BASE=2.5", "value=-7"}, "Interval{1.5;2.5;-7}"},
    {wrTmInterval, {"Top=1", "Base=2", "sample date=2019-05-13T06:30:00", "Value=4"},
     "TmInterval{1;2;2019-05-13T06:30:00;4}"},
    {wrLithology,
     {"Top=0", "Base=3.5", "lithology=Clay", "Description=Stiff <b>clay</b>", "Contact=1/2/0/0",
      "Munsell Color=10YR 5/4"},
     "Lithology{0;3.5;Clay;;Stiff <b>clay</b>;}"},
    {wrWaterLevel, {"Top=4.2", "Base=4.2", "aquifer name=Sand", "Sample Date=2021-11-02"},
     "WaterLevel{4.2;4.2;Sand;2021-11-02T00:00:00}"},
    {wrWellConstruction,
     {"Top=0", "Base=30", "outer dia=0.2", "Inner Dia=0.15", "MATERIAL=Steel", "Offset=0.25", "description=Casing"},
     "Construction{0;30;0.2;0.15;Steel;0.25;Casing}"},
    {wrIntervalText, {"top=1", "base=2", "value=Grey sand"}, "IntervalText{1;2;Grey sand}"},
    {wrSymbol, {"Top=1", "Base=2", "size=1.5", "Symbol=3/255"}, "Symbol{1;2;sym(0,14,0);1.5}"},
    {wrPtSymbol, {"depth=3", "description=Fossil", "Symbol=3/255"}, "PtSymbol{3;sym(0,14,0);Fossil}"},
    {wrPercentage, {"Top=1", "Base=2", "Limestone=40", "Shale=60"}, "Percent{1;2;0/d0;0/d0}"},
    {wrOrientation, {"Depth=5", "azimuth=120", "DIP=35", "Value=9"}, "Orientation{5;120;35;-}"},
    {wrScales, {"Top=0", "Base=100", "min value=0", "MAX VALUE=150"}, "Scale{0;100;0;150}"},
    {wrTadpole, {"Depth=7", "Azimuth=200", "Dip=15", "color=255", "Value=2.5"}, "Tadpole{7;200;15;255;2.5}"},
    {wrFracture,
     {"Depth=8", "dip direction=90", "DIP ANGLE=60", "Azimuth=5", "Dip=6", "Color=65280", "aperture=0.002",
      "Radius=1.5"},
     "Fracture{8;90;60;65280;0.002;1.5}"},
    {wrFill, {"Top=1", "Base=2", "fill=Gravel"}, "Fill{1;2;Gravel}"},
    {wrHorzLine, {"left=10", "Right=90", "Line=0/1/0/0"}, "HorzLine{10;90;}"},
    {wrBitmap, {"Top=1", "Base=9", "header=12", "FOOTER=8", "filename=core.png"}, "Bitmap{1;9;12;8;core.png}"},
    {wrPointText, {"Depth=4", "value=Note here"}, "PointText{4;Note here}"},
    {wrInterbed, {"Top=1", "Base=1.2", "Lithology=Sand", "Munsell Color=5Y 6/2"}, "Interbed{1;1.2;Sand;}"},
    {wrVerticalText, {"Top=0", "Base=5", "Value=Formation A"}, "IntervalText{0;5;Formation A}"},
    {wrColorTable, {"min value=0", "max value=10", "color=16711680"}, "Color{0;10;16711680}"},
};

// The test framework builds a new fixture object for each test, so keywords added to the list by
// one test are not seen by the next.
class RecordSavers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on with a
        // list that failed to load.
        ASSERT_TRUE(keys.List().LoadKeysFromFile(test::FixturePath("las/savers_keywords.wrkey")));
    }

    // Constructing the holder makes its list the one that ImportKeyList returns, and savers find
    // it there without being passed it. As a member it lives through the whole test body.
    TImportKeyListHolder keys;
};

// Runs each table entry twice through the same saver and list: first with the full record, then
// with one that has no known key. The second row must equal a fresh one, which shows that no
// values carry over from the first record.
TEST_F(RecordSavers, EveryKindFillsItsColumnsFromOneRecord)
{
    // Fails the build when a data kind is added without a table entry. The check inside the loop
    // then makes sure that the entries are also in the right order, since the index doubles as the
    // kind.
    static_assert(std::size(kKindCases) == WRDataCount);
    for (int i = 0; i < WRDataCount; ++i) {
        const KindCase &c = kKindCases[i];
        ASSERT_EQ(int(c.Kind), i) << "the table follows the kind order";
        SCOPED_TRACE(WRDataName(c.Kind).toStdString());

        // The first key given once more before the record: the later line wins.
        QStringList record = c.Record;
        // Takes the key of the first line, letter case included, and gives it a false value. For
        // "top=1.5" the record starts with "top=999", and the expected 1.5 holds only if the later
        // line overwrites it.
        record.prepend(c.Record.first().section(QLatin1Char('='), 0, 0) + QStringLiteral("=999"));
        record << QStringLiteral("a line without an equals sign") << QStringLiteral("Unknown Key=1");

        auto saver = SaveClasses[size_t(c.Kind)]();
        // A new saver starts with -1, meaning that numbers are kept unrounded; the expected texts
        // of the table depend on this.
        EXPECT_EQ(saver->DecimalPlcs, -1);
        auto list = listOf(c.Kind);
        saver->WriteData(record, *list, USFormatSettings);
        if (!c.Expected) {
            EXPECT_EQ(list->Count(), 0);
            continue;
        }
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(describe(*list->GetData(0)).toStdString(), c.Expected);

        // A record without any known key still appends a row, as the model makes it.
        saver->WriteData({QStringLiteral("no equals sign"), QStringLiteral("Nothing=5")}, *list, USFormatSettings);
        ASSERT_EQ(list->Count(), 2);
        EXPECT_EQ(describe(*list->GetData(1)), describeFresh(c.Kind));
    }
    // Clay, Sand, Steel and the other keywords in the table must be present in the loaded file.
    // Use a new keyword in the table and this check fails until the fixture file has it too.
    EXPECT_FALSE(keys.List().Modified) << "every keyword of the table is in the list";
}

// Three outcomes are told apart: a number, an empty cell and a text cell. Blanks alone count as
// empty, an exponent is accepted, and a thousands separator turns the value into text: "1,234.5"
// stays text under US settings. Text that does not parse is kept as written, whatever the number
// of decimals.
TEST_F(RecordSavers, NumbersKeepEmptyAndTextValuesAndRoundOnlyNumbers)
{
    struct Case {
        TFormatSettings Format;
        qint32 Decimals;
        const char *Text;
        const char *Cell;
    };
    const Case cases[] = {
        {USFormatSettings, -1, "3.14159", "3.14159"},
        {commaFormat(), 2, "3,14159", "3.14"},
        {commaFormat(), -1, "3,14159", "3.14159"},
        {commaFormat(), -1, "3.14", "'3.14'"},
        {USFormatSettings, 0, "7.6", "8"},
        {USFormatSettings, 2, "-1e3", "-1000"},
        {USFormatSettings, 2, "", "-"},
        {USFormatSettings, -1, "   ", "-"},
        {USFormatSettings, 2, "n/a", "'n/a'"},
        {USFormatSettings, -1, "1,234.5", "'1,234.5'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        TSavePoint saver;
        // Rounding changes the stored value and not its display setting: 3.14159 with 2 places
        // becomes 3.14, and 7.6 with 0 places becomes 8, both with Decimals still -1, as the
        // missing "/d" suffix shows.
        saver.DecimalPlcs = c.Decimals;
        TPointDataList list(QStringLiteral("T"), QString());
        saver.WriteData({QStringLiteral("Depth=1"), QStringLiteral("Value=") + c.Text}, list, c.Format);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(cell(list.GetData(0)->Value).toStdString(), c.Cell);
    }

    // A later empty value empties the cell an earlier number filled; a default cell
    // (Offset: 0 with no decimals) takes a number with its decimals.
    TSaveWellConstruction construction;
    TWellConstructionList wells(QStringLiteral("W"), QString());
    // Keys match without regard to letter case, so "Top" and "top" address the same cell and the
    // second line clears it.
    construction.WriteData({"Top=1", "top=", "Offset=2.75"}, wells, USFormatSettings);
    EXPECT_EQ(cell(wells.GetData(0)->Top), "-");
    EXPECT_EQ(cell(wells.GetData(0)->Offset), "2.75");
    // Checks the text form separately, because a cell left at no decimals could hold 2.75 and
    // still lose the fraction when written out.
    EXPECT_EQ(wells.GetData(0)->Offset.AsUSText(), "2.75");
}

// Whole-number columns have no empty or text state to fall back on, so anything that does not
// parse becomes 0 without an error. "12.5" gives 0 and not 12: there is no truncation. A leading
// blank is tolerated, as " 255" shows.
TEST_F(RecordSavers, WholeNumbersThatAreNotNumbersGiveZero)
{
    TSaveBitmap bitmap;
    TBitmapDataList bitmaps(QStringLiteral("B"), QString());
    bitmap.WriteData({"Header=12.5", "Footer=", "Top=1"}, bitmaps, USFormatSettings);
    EXPECT_EQ(bitmaps.GetData(0)->HeaderPixels, 0);
    EXPECT_EQ(bitmaps.GetData(0)->FooterPixels, 0);

    TSaveColorTable colors;
    TColorDataList table(QStringLiteral("C"), QString());
    colors.WriteData({"Color=red", "Min Value=1"}, table, USFormatSettings);
    colors.WriteData({"Color= 255"}, table, USFormatSettings);
    EXPECT_EQ(table.GetData(0)->Color, 0);
    EXPECT_EQ(table.GetData(1)->Color, 255);
}

// Dates are stored as day serials with the time as a fraction of a day. A time without an offset
// is taken as UTC, and one with an offset is converted: 08:00 at +02:00 and 01:00 at -05:00 are
// both 06:00 UTC, which is a quarter of a day, or 0.25.
TEST_F(RecordSavers, SampleDatesAreIso8601InUtc)
{
    const double may13 = DateToDaySerial(QDate(2019, 5, 13));
    // Ties the helper to a fixed number first, so that the expected serials below do not rest on
    // the conversion alone.
    ASSERT_EQ(may13, 43598);
    struct Case {
        const char *Text;
        double Serial;
    };
    const Case cases[] = {
        {"2019-05-13", may13},
        {"2019-05-13T06:00:00", may13 + 0.25},
        {"2019-05-13T06:00:00Z", may13 + 0.25},
        {"2019-05-13T08:00:00+02:00", may13 + 0.25},
        {"2019-05-13T01:00:00-05:00", may13 + 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        TSaveTmInterval saver;
        TTmIntervalDataList list(QStringLiteral("T"), QString());
        saver.WriteData({"Top=1", QStringLiteral("Sample Date=") + c.Text}, list, USFormatSettings);
        ASSERT_EQ(list.Count(), 1);
        // The tolerance is in days; 1e-9 of a day is less than a tenth of a millisecond.
        EXPECT_NEAR(list.GetData(0)->SampleDate, c.Serial, 1e-9);
    }

    // A blank date is no date either: a row dated 0 would stand on 30 December 1899.
    for (const char *bad : {"13/05/2019", "2019-5-13", "yesterday", "20190513", "", "   "}) {
        SCOPED_TRACE(bad);
        for (TWRData kind : {wrTmInterval, wrWaterLevel}) {
            auto saver = SaveClasses[kind]();
            auto list = listOf(kind);
            try {
                saver->WriteData({"Top=1", QStringLiteral("Sample Date=") + bad}, *list, USFormatSettings);
                // Records the failure without leaving the loop, so the row count and the remaining
                // texts are still checked.
                ADD_FAILURE() << "no error";
            } catch (const EConvertError &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid ISO 8601 date").arg(bad));
            }
            // "Top=1" comes before the bad date, yet no half-filled row may remain: a record that
            // raises adds nothing to the list.
            EXPECT_EQ(list->Count(), 0);
        }
    }
}

TEST_F(RecordSavers, SampleDatesDoNotDependOnTheMachinesZone)
{
    // 02:30 on that day does not exist in Central Europe (clocks jump from 2 to 3).
    const QByteArray saved = qgetenv("TZ");
    // The zone is set for the whole process, and tzset makes the C library read it again. Without
    // that call the old zone could stay in effect and the test would prove nothing.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    TSaveWaterLevel saver;
    TWaterLevelDataList list(QStringLiteral("W"), QString());
    saver.WriteData({"Sample Date=2019-03-31T02:30:00"}, list, USFormatSettings);
    saver.WriteData({"Sample Date=2019-07-01T12:00:00"}, list, USFormatSettings);
    // Puts the zone back before the assertions, since a failed ASSERT leaves the function at once
    // and later tests would run in the wrong zone. A null value means that the variable was not
    // set at all, which differs from being set to an empty text.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(date(list.GetData(0)->SampleDate), "2019-03-31T02:30:00");
    // Berlin is two hours ahead of UTC in July, so reading the text as local time would give 10:00
    // here.
    EXPECT_EQ(date(list.GetData(1)->SampleDate), "2019-07-01T12:00:00");
}

// Follows a keyword from a record into the key list and on to the file. Lookup ignores letter
// case, so "Siltstone" and "SILTSTONE" make one entry, which keeps the spelling seen first.
TEST_F(RecordSavers, NewKeywordsAreAddedOnceWithDefaults)
{
    TKeyList &list = keys.List();
    ASSERT_EQ(ImportKeyList(), &list);
    const int before = list.Count();

    TSaveLithology lithology;
    TLithologyList rows(QStringLiteral("L"), QString());
    lithology.WriteData({"Lithology=clay"}, rows, USFormatSettings);  // "Clay" is known
    EXPECT_FALSE(list.Modified);
    lithology.WriteData({"Lithology=Siltstone"}, rows, USFormatSettings);
    lithology.WriteData({"Lithology=SILTSTONE"}, rows, USFormatSettings);
    EXPECT_TRUE(list.Modified);
    ASSERT_EQ(list.Count(), before + 1);
    const int at = list.IndexOfName(QStringLiteral("siltstone"));
    ASSERT_GE(at, 0);
    // The reference points to an entry held by the list, so it is used up before the loop below
    // adds more keywords.
    const TKeyPattern &added = *list.Items(at);
    EXPECT_EQ(added.Name, "Siltstone");
    EXPECT_EQ(added.Index, 1);
    EXPECT_EQ(added.Density, 3.0);
    EXPECT_EQ(added.Background, 16777215);
    EXPECT_EQ(added.Foreground, 0);
    EXPECT_EQ(rows.GetData(2)->Key, "SILTSTONE") << "the row keeps the text as given";

    // Every keyword column extends the list.
    const std::pair<TWRData, const char *> keywordColumns[] = {
        {wrWaterLevel, "Aquifer Name=Lower Aquifer"},
        {wrWellConstruction, "Material=Bentonite"},
        {wrFill, "Fill=Peat"},
        {wrInterbed, "Lithology=Marl"},
    };
    for (const auto &[kind, line] : keywordColumns) {
        auto saver = SaveClasses[kind]();
        auto target = listOf(kind);
        saver->WriteData({QString::fromLatin1(line)}, *target, USFormatSettings);
        EXPECT_GE(list.IndexOfName(QString::fromLatin1(line).section(QLatin1Char('='), 1)), 0) << line;
    }
    // Siltstone and the four keywords from the loop make five; each was new and was added once.
    EXPECT_EQ(list.Count(), before + 5);

    // Written back to the file it came from.
    QTemporaryDir dir;
    // Works on a temporary copy, because the last step writes to the file that the list was loaded
    // from and the shared fixture must stay as it is.
    const QString copy = dir.filePath(QStringLiteral("keys.wrkey"));
    ASSERT_TRUE(QFile::copy(test::FixturePath("las/savers_keywords.wrkey"), copy));
    // Loading replaces the contents of the list, including the five keywords added above.
    // Siltstone is therefore new again, and the saved file ends with before + 1 entries.
    ASSERT_TRUE(list.LoadKeysFromFile(copy));
    lithology.WriteData({"Lithology=Siltstone"}, rows, USFormatSettings);
    // Saving has two steps: TakeSave hands over the pending change together with its file name and
    // leaves nothing pending, and only Write touches the file. A caller that drops the returned
    // object leaves the file unchanged.
    const TKeyFileSave save = keys.TakeSave();
    EXPECT_EQ(save.File, copy);
    EXPECT_TRUE(keys.TakeSave().IsEmpty()) << "nothing new since";
    EXPECT_EQ(test::ReadBytes(copy), test::ReadBytes(test::FixturePath("las/savers_keywords.wrkey")))
        << "written only when the import's data is kept";
    save.Write();
    // A separate list reads the file back, so the result reflects what is on disk and not what the
    // first list holds in memory.
    TKeyList reloaded;
    ASSERT_TRUE(reloaded.LoadKeysFromFile(copy));
    EXPECT_GE(reloaded.IndexOfName(QStringLiteral("Siltstone")), 0);
    EXPECT_EQ(reloaded.Count(), before + 1);
}

// Does without the fixture, whose own holder would make the first check fail. Holders nest: the
// end of the inner one brings back the outer list, and the end of the outer one leaves none.
TEST(RecordSaversKeyList, HolderClearsTheListOnEveryPath)
{
    EXPECT_EQ(ImportKeyList(), nullptr);
    try {
        TImportKeyListHolder outer;
        EXPECT_EQ(ImportKeyList(), &outer.List());
        {
            TImportKeyListHolder inner;
            EXPECT_EQ(ImportKeyList(), &inner.List());
        }
        EXPECT_EQ(ImportKeyList(), &outer.List());
        TSaveTmInterval saver;
        TTmIntervalDataList list(QStringLiteral("T"), QString());
        // The bad date raises while the outer holder is still alive. Leaving the try block
        // destroys the holder during unwinding, which is what the null check after the handler
        // relies on.
        saver.WriteData({"Sample Date=13/05/2019"}, list, USFormatSettings);
        FAIL() << "the date should have raised";
    } catch (const EConvertError &) {
    }
    EXPECT_EQ(ImportKeyList(), nullptr);

    // Outside an import a keyword column is filled and nothing else happens.
    TSaveFill saver;
    TFillDataList fills(QStringLiteral("F"), QString());
    saver.WriteData({"Fill=Peat"}, fills, USFormatSettings);
    EXPECT_EQ(fills.GetData(0)->Key, "Peat");
}

// The running number belongs to the saver and not to the list, so one saver must be kept for a
// whole sequence of records. Creating a new one for each record would number every row 1.
TEST(RecordSaversText, OneSaverNumbersItsRowsFromOne)
{
    TSaveText saver;
    // Braces are needed here: with parentheses, two QString() arguments would be read as the
    // declaration of a function named list.
    TEditList list{QString(), QString()};
    for (const char *name : {"WELL", "COMP", "FLD"})
        saver.WriteData({QStringLiteral("Name=") + name, "Text=x"}, list, USFormatSettings);
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetData(i)->Order, i + 1);
        EXPECT_TRUE(list.GetData(i)->Group.isEmpty());
    }
    EXPECT_EQ(list.GetData(2)->FieldName, "FLD");

    // Notes number the same way, each saver from one.
    TSaveNote notes;
    TNoteList noteList{QString(), QString()};
    notes.WriteData({"Text=first note"}, noteList, USFormatSettings);
    EXPECT_EQ(noteList.GetData(0)->Order, 1);
}

} // namespace
