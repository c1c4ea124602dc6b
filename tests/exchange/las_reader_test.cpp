// The LAS reader: sections and header variables of versions 1.2 to 3.0, the rows of
// a data section with the import's row and null tests, the messages for damaged files
// and the three text encodings.
#include "exchange/las/las_reader.h"

#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "recording_logger.h"
#include "test_support.h"
#include "us_date_cases.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include <optional>

namespace wm {
namespace {

using test::TRecordingLogger;

// Googletest makes a new object of this class for each test, so reader state, messages and log
// lines do not pass from one test to the next. The members are destroyed in reverse order: the
// reader goes before the folder its files lie in, and the logger outlives them both.
class LasReaderTest : public ::testing::Test {
protected:
    test::ScopedScriptedMessages messages;
    TRecordingLogger logger;
    ILogger *savedLogger = nullptr;
    QTemporaryDir dir;
    TLASReader reader;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedLogger = Logger;
        // The global Logger points at the recording one for the length of the test, so that tests
        // can count and search what the reader logs. It has to be in place before a file is
        // parsed.
        Logger = &logger;
    }
    // The global pointer must be put back before the fixture is destroyed, or it would be left
    // pointing at the dead recording logger.
    void TearDown() override { Logger = savedLogger; }

    static QString fixture(const char *name) { return test::FixturePath(QStringLiteral("las/") + QLatin1String(name)); }

    QString writeLas(const QString &name, const QString &text)
    {
        // The text is written as UTF-8 without a byte-order mark. Tests of other encodings or line
        // ends therefore write their bytes themselves or use a stored file. The full path comes
        // back, ready for ParseFile.
        const QString path = dir.filePath(name);
        test::WriteBytes(path, text.toUtf8());
        return path;
    }

    TLASSection *section(const char *title, unsigned index, TLASSectionType type)
    {
        // The title alone does not name a section: "Log" can be a definition, a parameter or a
        // data section, so the type and index are asked for as well. A section that is not found
        // fails the test without ending it, and null is returned.
        TLASSection *found = nullptr;
        EXPECT_TRUE(reader.FindSection(QLatin1String(title), index, type, found)) << title;
        return found;
    }

    TLASVar *var(TLASSection *s, const char *name, unsigned index = 0)
    {
        TLASVar *found = nullptr;
        // A null section is passed over, so the failure already noted by section() is not followed
        // by a crash here.
        if (s) {
            EXPECT_TRUE(s->FindVar(QLatin1String(name), index, found)) << name;
        }
        return found;
    }

    // Every remaining row of the prepared section as the items' values.
    static QList<QVariantList> rowsOf(TLASReader &r)
    {
        QList<QVariantList> rows;
        while (r.NextLine()) {
            QVariantList row;
            // DataLine holds just the row last read, so its values are copied out before the next
            // call of NextLine. An exception raised by a row passes through to the caller, and the
            // rows gathered so far are lost.
            for (const auto &item : r.DataLine)
                row << item->Value();
            rows << row;
        }
        return rows;
    }
    // Reading starts where the reader stands, not at the top of the section: after one NextLine in
    // a section of four rows, this returns three.
    QList<QVariantList> readRows() { return rowsOf(reader); }

    static QVariantList doubles(std::initializer_list<double> values)
    {
        // Whole numbers in the list become doubles, so {10, 11, 12} compares with a row of three
        // float columns. Rows with text, dates or whole-number columns are mostly compared value
        // by value instead.
        QVariantList row;
        for (double v : values)
            row << v;
        return row;
    }
};

TEST_F(LasReaderTest, Las20FileGivesItsSectionsWellItemsAndRows)
{
    const QString file = fixture("las20_basic.las");
    ASSERT_TRUE(reader.ParseFile(file));
    EXPECT_TRUE(messages->Seen.isEmpty());
    EXPECT_EQ(reader.Version(), lasv20);
    EXPECT_FALSE(reader.Wrap());

    ASSERT_EQ(reader.Sections.size(), 4u);
    // The sections in file order. The three "Log" entries share title and index 0 and differ only
    // in their type. The version lines do not appear as a section: what they say is found in
    // Version() and Wrap().
    const std::pair<const char *, TLASSectionType> expected[] = {
        {"Well", lasWellInfo}, {"Log", lasColumnDef}, {"Log", lasParameter}, {"Log", lasColumnData}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(reader.Sections[i]->Title, QLatin1String(expected[i].first));
        EXPECT_EQ(reader.Sections[i]->SectionType, expected[i].second);
        EXPECT_EQ(reader.Sections[i]->Index, 0u);
    }
    EXPECT_EQ(reader.StartVal, 1200.0);
    EXPECT_EQ(reader.StopVal, 1201.0);
    EXPECT_EQ(reader.StepVal, 0.25);
    EXPECT_EQ(reader.NullVal, -999.25);
    EXPECT_EQ(reader.DepthUnit, tuMeters);
    EXPECT_EQ(reader.WellName, QStringLiteral("QUILLAN CREEK 4-17"));
    // The lines under a title the reader does not know are kept with the other
    // information, under their title.
    EXPECT_EQ(reader.Other, QStringList({QStringLiteral("~TOPS"),
                                         QStringLiteral("TOP1.M          1200.3000                : SAND TOP"),
                                         QStringLiteral("Logs run in two passes; the second pass was used below 1200.5 m."),
                                         QStringLiteral("Depths corrected to the driller's tally.")}));

    TLASSection *well = reader.Sections[0].get();
    ASSERT_EQ(well->Count(), 11);
    EXPECT_EQ(var(well, "DATE")->FormatType, lasDate);
    EXPECT_EQ(var(well, "COMP")->Value(), QStringList{QStringLiteral("MARLOWE DRILLING CO")});
    EXPECT_EQ(var(well, "COMP")->Desc(), QStringLiteral("COMPANY"));
    EXPECT_EQ(var(well, "COMP")->FormatType, lasString);
    EXPECT_EQ(var(well, "FLD")->FirstValue(), QStringLiteral("TEALBROOK"));
    const TLASVar *gr = var(reader.Sections[1].get(), "GR");
    EXPECT_EQ(gr->Units(), QStringLiteral("GAPI"));
    // The blanks inside the value do not split it, and the two blanks in the description below are
    // kept. The kind is that of the column, so it is lasFloat although this text is not one
    // number.
    EXPECT_EQ(gr->FirstValue(), QStringLiteral("45 310 01 00"));
    EXPECT_EQ(gr->Desc(), QStringLiteral("2  GAMMA RAY"));
    EXPECT_EQ(gr->FormatType, lasFloat);
    EXPECT_EQ(var(reader.Sections[2].get(), "BHT")->FirstValue(), QStringLiteral("61.5000"));
    // ... and never join the section before it.
    TLASVar *top = nullptr;
    EXPECT_FALSE(reader.Sections[2]->FindVar(QStringLiteral("TOP1"), 0, top));

    TLASSection *data = reader.Sections[3].get();
    // FilePtr is a line index that starts at zero and points at the section's title line, not at
    // its first row. Splitting the raw file at its line ends and looking up that index proves
    // both.
    const QList<QByteArray> lines = test::ReadBytes(file).split('\n');
    ASSERT_LT(data->FilePtr, unsigned(lines.size()));
    EXPECT_TRUE(lines[int(data->FilePtr)].startsWith("~A"));

    // Preparing a section sets the block title, one item for each column and the row count, so it
    // comes before these are asked for. The header gives (1201.0 - 1200.0) / 0.25 + 1 = 5 rows,
    // which agrees with the five rows read.
    reader.PrepToExtractData(data, QString());
    EXPECT_EQ(reader.BlockTitle(), QStringLiteral("Log"));
    ASSERT_EQ(reader.DataLine.size(), 5u);
    EXPECT_EQ(reader.LineCount(), 5);
    const QList<QVariantList> rows = readRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], doubles({1200.0, 45.21, 290.5, 2450.0, 0.215}));
    EXPECT_EQ(rows[2], doubles({1200.5, -999.25, 285.75, 2470.25, 0.1995}));
    EXPECT_EQ(rows[4], doubles({1201.0, 50.99, 286.25, 2459.75, 0.2104}));
    // After the last row the items still hold its values, so the text form can be checked without
    // reading again.
    EXPECT_EQ(reader.DataLine[4]->AsString(), QStringLiteral("0.2104"));
    EXPECT_FALSE(reader.NextLine()) << "the end of a section stays the end";
    // Only the unknown section was worth a word.
    ASSERT_EQ(logger.Lines.size(), 1);
    EXPECT_TRUE(logger.Lines[0].contains(QStringLiteral("the section \"~TOPS\" is not a LAS section")));

    std::vector<TLASMinMax> bounds;
    // With true, null values stay out of the bounds: the gamma column holds -999.25 at depth
    // 1200.5, yet its minimum is 45.21. With false, the null counts like any other number and
    // becomes the minimum. The pass over the rows works although the reader already stands at the
    // end of the section.
    reader.GetMinMaxVals(data, true, bounds);
    ASSERT_EQ(bounds.size(), 5u);
    EXPECT_EQ(bounds[0].Min, 1200.0);
    EXPECT_EQ(bounds[0].Max, 1201.0);
    EXPECT_EQ(bounds[1].Min, 45.21);
    EXPECT_EQ(bounds[1].Max, 52.04);
    EXPECT_EQ(bounds[1].MinAsString(lasFloat), QStringLiteral("45.21"));
    reader.GetMinMaxVals(data, false, bounds);
    EXPECT_EQ(bounds[1].Min, -999.25);

    // The import's own column list: an item per entry, included or not, of its variable's kind.
    TLasColList cols;
    for (int i = 0; i < reader.Sections[1]->Count(); ++i)
        cols.push_back({i == 1, QStringLiteral("Gamma %1").arg(i), reader.Sections[1]->Items(i)});
    reader.PrepToExtractData(data, cols, true);
    ASSERT_EQ(reader.DataLine.size(), 5u);
    EXPECT_EQ(reader.DataLine[2]->ItemType(), lasFloat);
    // Indx is the place among all the entries, with those left out counted too: only entry 1 is
    // included, yet the fourth item carries 3. An index into the column list therefore stays right
    // whatever is chosen.
    EXPECT_EQ(reader.DataLine[3]->Indx, 3);
    ASSERT_TRUE(reader.NextLine());
    // Preparing the section again goes back to its first row, although the earlier reading had
    // reached the end.
    EXPECT_EQ(reader.DataLine[0]->Value().toDouble(), 1200.0);
}

TEST_F(LasReaderTest, WrappedLas12RowsSpanSeveralLines)
{
    ASSERT_TRUE(reader.ParseFile(fixture("las12_wrapped.las")));
    EXPECT_EQ(reader.Version(), lasv12);
    EXPECT_TRUE(reader.Wrap());
    TLASSection *well = section("Well", 0, lasWellInfo);
    // In LAS 1.2 a text item of the well section has its description before the colon and its
    // value after it, while STRT, STOP, STEP and NULL have the value first. COMP and STRT together
    // check that the reader swaps the one kind and not the other.
    EXPECT_EQ(var(well, "COMP")->FirstValue(), QStringLiteral("BRAMBLE HILL ENERGY"));
    EXPECT_EQ(var(well, "COMP")->Desc(), QStringLiteral("COMPANY"));
    EXPECT_EQ(var(well, "SRVC")->FirstValue(), QStringLiteral("PELLWORTH WIRELINE"));
    EXPECT_EQ(var(well, "STRT")->FirstValue(), QStringLiteral("910.000"));
    EXPECT_EQ(var(well, "STRT")->Units(), QStringLiteral("FT"));
    EXPECT_EQ(reader.StartVal, 910.0);
    // A negative step means depths that fall: 910.0, 909.75, 909.5. The count of three below shows
    // that the sign is taken into account.
    EXPECT_EQ(reader.StepVal, -0.25);
    EXPECT_EQ(reader.DepthUnit, tuFeet);
    EXPECT_EQ(reader.WellName, QStringLiteral("TORVALE 6"));

    TLASSection *data = section("Log", 0, lasColumnData);
    reader.PrepToExtractData(data, QString());
    ASSERT_EQ(reader.DataLine.size(), 7u);
    EXPECT_EQ(reader.LineCount(), 3);
    const QList<QVariantList> rows = readRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], doubles({910.0, 12.345, 11.876, 10.111, -42.5, 88.25, 215.9}));
    EXPECT_EQ(rows[1], doubles({909.75, 13.001, 12.404, 9.87, -41.75, 90.125, 216.0}));
    // The last value stands alone on a line of one character.
    EXPECT_EQ(rows[2], doubles({909.5, 14.11, 13.25, 9.5, -40.0, 91.5, 5.0}));
    EXPECT_TRUE(logger.Lines.isEmpty());

    // A reader of its own takes the damaged file, so the log and state checked above are not mixed
    // with it. Two whole rows come first: the error is raised when the cut row is reached, not
    // when the file is parsed or the section prepared.
    TLASReader cut;
    ASSERT_TRUE(cut.ParseFile(fixture("las12_wrapped_cut.las")));
    TLASSection *cutData = nullptr;
    ASSERT_TRUE(cut.FindSection(QStringLiteral("Log"), 0, lasColumnData, cutData));
    cut.PrepToExtractData(cutData, QString());
    EXPECT_TRUE(cut.NextLine());
    EXPECT_TRUE(cut.NextLine());
    try {
        cut.NextLine();
        // FAIL leaves the test by returning, so it does not land in the catch below. The same form
        // is used wherever an exception is expected.
        FAIL() << "a row cut by the end of the file must not pass";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("\"las12_wrapped_cut.las\", line ")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Unexpected end-of-line"))) << e.Message().toStdString();
    }
}

// Every error a data row raises names the file and the line it stands on.
TEST_F(LasReaderTest, RowErrorsNameTheFileAndTheLine)
{
    const struct {
        const char *what;
        const char *rows;
        bool wrap;
        const char *line;
        const char *problem;
    } cases[] = {
        {"a wrapped row cut by the end of the file", "10 11 12\n13 14\n", true, "line 15: ", "Unexpected end-of-line"},
        {"too many values", "10 11 12\n1 2 3 4 5\n", false, "line 15: ", "Too many values in the data row"},
        {"text in a whole-number column", "10 11 12\n1 x 3\n", false, "line 15: ", "'x' is not a valid integer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QStringLiteral("~V\nVERS. 2.0 :\nWRAP. %1 :\n~W\nSTRT.M 10 :\nSTOP.M 12 :\nSTEP.M 1 :\n"
                                            "NULL. -999.25 :\n~C\nDEPT.M :\nA .X : {I}\nB .X :\n~A\n")
                                 .arg(c.wrap ? QStringLiteral("YES") : QStringLiteral("NO"))
                             + QLatin1String(c.rows);
        TLASReader r;
        ASSERT_TRUE(r.ParseFile(writeLas(QStringLiteral("rows.las"), text)));
        TLASSection *data = nullptr;
        ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnData, data));
        r.PrepToExtractData(data, QString());
        try {
            // The empty loop reads on until a row throws. The first row of every case is good, so
            // the error has to come from a later call.
            while (r.NextLine()) {
            }
            // ADD_FAILURE notes the failure and goes on, so the remaining cases are still tried.
            ADD_FAILURE() << "the row was read";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("\"rows.las\", ") + QLatin1String(c.line)))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.problem))) << e.Message().toStdString();
        }
    }
}

// A header without a data section: its curves with no rows, and a warning.
TEST_F(LasReaderTest, HeaderOnlyFileReadsItsCurvesWithNoRows)
{
    ASSERT_TRUE(reader.ParseFile(fixture("las20_header_only.las")));
    EXPECT_TRUE(messages->Seen.isEmpty());
    // The file has no data section, yet one is found under the title of the curves. Callers can
    // therefore prepare it as they would any other: it has an item for each of the three curves,
    // and the first NextLine returns false.
    TLASSection *data = section("Log", 0, lasColumnData);
    ASSERT_NE(data, nullptr);
    TLASSection *definition = section("Log", 0, lasColumnDef);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->Count(), 3);
    EXPECT_EQ(definition->Items(1)->Name(), QStringLiteral("GR"));
    EXPECT_EQ(definition->Items(1)->Units(), QStringLiteral("GAPI"));
    reader.PrepToExtractData(data, QString());
    EXPECT_EQ(reader.DataLine.size(), 3u);
    EXPECT_FALSE(reader.NextLine());
    ASSERT_EQ(logger.Lines.size(), 1);
    EXPECT_TRUE(logger.Lines[0].contains(QStringLiteral("\"las20_header_only.las\": the curves of Log have no data "
                                                        "section; they are read with no rows")))
        << logger.Lines[0].toStdString();
}

TEST_F(LasReaderTest, CommaDelimitedLas30WithLogAndCoreData)
{
    ASSERT_TRUE(reader.ParseFile(fixture("las30_comma.las")));
    EXPECT_TRUE(messages->Seen.isEmpty());
    EXPECT_EQ(reader.Version(), lasv30);
    EXPECT_EQ(reader.Delimiter(), QLatin1Char(','));

    // assoc is the title of the section that a data section names after the bar in its own title
    // line, or null where there is none. assocIndex is looked at only if there is one.
    struct TExpected {
        const char *title;
        unsigned index;
        TLASSectionType type;
        const char *assoc;
        unsigned assocIndex;
    };
    // In a 3.0 file a data section is tied to its definition by title and index: Core data 1 goes
    // with Core definition 1. The parameters come before the definition here, so the order of
    // sections may not be taken for granted.
    const TExpected expected[] = {{"Well", 0, lasWellInfo, nullptr, 0},  {"Log", 0, lasParameter, nullptr, 0},
                                  {"Log", 0, lasColumnDef, nullptr, 0},  {"Log", 0, lasColumnData, "Log", 0},
                                  {"Core", 1, lasColumnDef, nullptr, 0}, {"Core", 1, lasColumnData, "Core", 1}};
    ASSERT_EQ(reader.Sections.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TLASSection &s = *reader.Sections[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.Title, QLatin1String(expected[i].title));
        EXPECT_EQ(s.Index, expected[i].index);
        EXPECT_EQ(s.SectionType, expected[i].type);
        // Checked both ways before use: an association that should not exist fails just as a
        // lacking one does.
        ASSERT_EQ(bool(s.Assoc), expected[i].assoc != nullptr);
        if (s.Assoc) {
            EXPECT_EQ(s.Assoc->Name, QLatin1String(expected[i].assoc));
            EXPECT_EQ(s.Assoc->Index, expected[i].assocIndex);
        }
    }
    EXPECT_EQ(reader.Sections[5]->SectionName(), QStringLiteral("Core[1]"));
    EXPECT_EQ(var(reader.Sections[0].get(), "LATI")->FormatType, lasDMS);

    // Format codes of the parameters.
    TLASSection *params = reader.Sections[1].get();
    // The kind comes from the format code in braces. CHAN is the odd one: its braces describe a
    // channel, so its Format() is empty, its kind is lasFloat, and the spacing of 10 is found in
    // Channel().
    const std::pair<const char *, TLASFormat> formats[] = {{"RUN", lasInt},    {"BS", lasFloat},   {"RDAT", lasDate},
                                                           {"TDAT", lasDate},  {"SVCO", lasString}, {"CHAN", lasFloat},
                                                           {"PEXP", lasExpon}, {"SLAT", lasDMS}};
    for (const auto &[name, format] : formats)
        EXPECT_EQ(var(params, name)->FormatType, format) << name;
    EXPECT_EQ(var(params, "BS")->Format(), QStringLiteral("F10.4"));
    EXPECT_EQ(var(params, "BS")->Desc(), QStringLiteral("Bit size"));
    const TLASVar *chan = var(params, "CHAN");
    EXPECT_TRUE(chan->Format().isEmpty());
    ASSERT_EQ(chan->Channel().size(), 1);
    EXPECT_EQ(chan->Channel()[0].Spacing, 10);
    EXPECT_EQ(chan->Value(), QStringList({QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5")}));
    // Values() joins the several values of one variable with the given separator, where Value()
    // gives them as a list.
    EXPECT_EQ(chan->Values(QLatin1Char(';')), QStringLiteral("0.5;0.5;0.5"));

    // An empty value between two delimiters reads as the null value.
    reader.PrepToExtractData(reader.Sections[3].get(), QString());
    EXPECT_EQ(reader.DataLine[2]->ItemType(), lasExpon);
    QList<QVariantList> rows = readRows();
    ASSERT_EQ(rows.size(), 3);
    // An empty cell keeps its place: the value after it stays in the third column and does not
    // move up into the second.
    EXPECT_EQ(rows[1], doubles({1.0, -999.25, 3.0}));
    EXPECT_EQ(rows[2], doubles({502.0, 61.25, 2.55}));

    reader.PrepToExtractData(reader.Sections[5].get(), QString());
    EXPECT_EQ(reader.BlockTitle(), QStringLiteral("Core"));
    // The items follow the columns in order, each with the kind from its definition. This decides
    // the type of Value(): a double for float, date and degree columns, text for strings and an
    // integer for whole numbers.
    const TLASFormat itemTypes[] = {lasFloat, lasString, lasFloat, lasInt, lasDate, lasDMS};
    ASSERT_EQ(reader.DataLine.size(), std::size(itemTypes));
    for (size_t i = 0; i < std::size(itemTypes); ++i)
        EXPECT_EQ(reader.DataLine[i]->ItemType(), itemTypes[i]) << i;
    rows = readRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toDouble(), 1.0);
    // The comma belongs to the value and does not split it, although the comma is also the
    // delimiter of this file.
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("a,b"));
    EXPECT_EQ(rows[0][2].toDouble(), 3.0);
    EXPECT_EQ(rows[0][3].toInt(), 12);
    // A date is held as a day serial: the whole part counts days and the fraction is the time of
    // day.
    EXPECT_EQ(rows[0][4].toDouble(), double(DateToDaySerial(QDate(2019, 5, 13))));
    // Degrees, minutes and seconds become decimal degrees: 45 + 30/60 + 15/3600 is about
    // 45.504167. The small tolerance allows for rounding in the two divisions.
    EXPECT_NEAR(rows[0][5].toDouble(), 45.0 + 30.0 / 60 + 15.0 / 3600, 1e-12);
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("Shaly sand, fine"));
    EXPECT_EQ(reader.DataLine[4]->AsString(), QStringLiteral("5/14/2019"));

    // String columns are not scanned for their bounds.
    std::vector<TLASMinMax> bounds;
    reader.GetMinMaxVals(reader.Sections[5].get(), true, bounds);
    ASSERT_EQ(bounds.size(), 6u);
    EXPECT_EQ(bounds[0].Max, 2.5);
    // 1e300 and -1e300 are the starting values, which the first number seen would replace. A
    // minimum above the maximum therefore means that nothing was measured in that column.
    EXPECT_EQ(bounds[1].Min, 1e300);
    EXPECT_EQ(bounds[1].Max, -1e300);
    EXPECT_EQ(bounds[3].Min, 7.0);
    EXPECT_EQ(bounds[3].MaxAsString(lasInt), QStringLiteral("12"));
    // The bounds are plain doubles, so the caller gives the kind when asking for text. The same
    // number would read as a day serial under lasFloat.
    EXPECT_EQ(bounds[4].MinAsString(lasDate), QStringLiteral("5/13/2019"));
}

// Each case is one row of a comma-delimited file read under the case's clock.
TEST_F(LasReaderTest, DateColumnsTakeTheirShortYearsFromTheClock)
{
    // Writes a file of one row, "1,<cell>", and returns what the date column makes of the cell. A
    // wrong number of rows or columns gives NaN, which equals nothing, so the caller's comparison
    // fails without indexing past the end.
    const auto dated = [this](const char *cell) {
        const QString file = writeLas(QStringLiteral("dated.las"),
                                      QStringLiteral("~Version\nVERS. 3.0 :\nWRAP. NO :\nDLM . COMMA :\n~Well\n"
                                                     "NULL. -999.25 :\n~Log_Definition\nDEPT.M : Depth {F}\n"
                                                     "SDAT. : Sample date {mm/dd/yyyy}\n~Log_Data | Log_Definition\n1,")
                                          + QLatin1String(cell) + QLatin1Char('\n'));
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a double.
        EXPECT_TRUE(reader.ParseFile(file));
        reader.PrepToExtractData(section("Log", 0, lasColumnData), QString());
        const QList<QVariantList> rows = readRows();
        return rows.size() == 1 && rows[0].size() == 2 ? rows[0][1].toDouble() : std::nan("");
    };
    for (const test::TUsDateCase &c : test::kUsDateCases) {
        SCOPED_TRACE(c.Text);
        // The clock is set before the file is read and lasts to the end of the loop body. A year
        // of two digits is placed by the current date, so without a set clock the expected serials
        // would change as time passes.
        test::FakeClock clock(c.Noon());
        EXPECT_DOUBLE_EQ(dated(c.Text), c.Serial());
    }
    // Forms the other readers do not take: a time alone is on day zero, a date
    // without its year is in the clock's year.
    test::FakeClock clock(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    // 6:00 PM is 18 of 24 hours, which is 0.75 of a day. In the later case 6:00:00.5 gives 0.25
    // for the hours and 0.5 / 86400 for the half second.
    EXPECT_DOUBLE_EQ(dated("6:00 PM"), 0.75);
    EXPECT_DOUBLE_EQ(dated("6/1"), double(DateToDaySerial(QDate(2024, 6, 1))));
    EXPECT_DOUBLE_EQ(dated("6/1/99 6:00:00.5"), double(DateToDaySerial(QDate(1999, 6, 1))) + 0.25 + 0.5 / 86400);
    // The first number is the month, as the column's format says. A month of 13 makes the cell
    // null; day and month are not exchanged to rescue it.
    EXPECT_EQ(dated("13/1/99"), -999.25);
}

// Each case is one header line in a small file of its own, parsed whole; the
// section titles are spelt out so that they read alike in every version.
TEST_F(LasReaderTest, HeaderLines)
{
    // Fields left out of a case expect the defaults, so a case also checks that nothing else was
    // found in the line. A version in a case limits the check to the version, and a depth unit
    // adds a check of the start depth.
    struct TCase {
        char section; // V: replaces the VERS line; W, C, P: the one line of that section
        const char *line;
        const char *name = "";
        const char *units = "";
        const char *value = "";
        const char *desc = "";
        unsigned index = 0;
        TLASFormat format = lasFloat;
        const char *assoc = "";
        std::optional<TLASVersion> version = std::nullopt;
        std::optional<TUnits> depthUnit = std::nullopt;
    };
    // The first period after the name ends it, and the unit runs on to the next blank: "A.B.M 5"
    // is A in units of "B.M". The colon in "12:30" does not end the value. "61,5" is text, not a
    // number. A quoted text with blanks is one value and keeps its quotes. Braces at the end of
    // the description are the format and what follows the bar are associations; neither stays in
    // the description.
    const TCase cases[] = {
        {'P', "A.B.M 5 : x", "A", "B.M", "5", "x"},
        {'P', "TIME. 12:30 : start time", "TIME", "", "12:30", "start time", 0, lasString},
        {'C', "DEPT.M : Depth{F}", "DEPT", "M", "", "Dept"},
        {'C', "DEPT .M : Depth {F10.4}", "DEPT", "M", "", "Depth"},
        {'C', "DEPT.M : depth", "DEPT", "M", "", "depth"},
        {'C', "DEPT.M: depth", "DEPT", "M", "", "depth"},
        // A mnemonic after a leading period is the name; a curve line of a period
        // alone before a unit is named after its column.
        {'C', ".ILM .OHMM : medium resistivity", "ILM", "OHMM", "", "medium resistivity"},
        {'C', " .ILM.OHMM 7 : medium", "ILM", "OHMM", "7", "medium"},
        {'C', ".M : depth", "Curve 1", "M", "", "depth"},
        {'P', "NAME[2].M 5 : x", "NAME", "M", "5", "x", 2},
        {'P', "BHT .DEGC 61.5 : temperature", "BHT", "DEGC", "61.5", "temperature"},
        {'P', "BHT2.DEGC 61,5 : temperature", "BHT2", "DEGC", "61,5", "temperature", 0, lasString},
        {'P', "LIST. \"a b\" c : list", "LIST", "", "\"a b\"|c", "list", 0, lasString},
        {'P', "ONE. \"a b\" : quoted", "ONE", "", "\"a b\"", "quoted", 0, lasString},
        {'C', "GR\t.GAPI\t:\tgamma\tray", "GR", "GAPI", "", "gamma ray"},
        {'C', "TEMP.\u00B0C  : Temp\u00E9rature\tdu fond", "TEMP", "\u00B0C", "", "Temp\u00E9rature du fond"},
        {'C', "GR.GAPI 45 310 01 00 : 2  GAMMA RAY {F8.2} | Log", "GR", "GAPI", "45 310 01 00", "2  GAMMA RAY", 0,
         lasFloat, "Log"},
        {'P', "PAR .M 5 : depth of x | Log[2] Core", "PAR", "M", "5", "depth of x", 0, lasFloat, "Log[2],Core"},
        {'W', "STRT.M 100.0 : start", "STRT", "M", "100.0", "start", 0, lasFloat, "", std::nullopt, tuMeters},
        {'W', "STRT. 100.0 : start", "STRT", "", "100.0", "start", 0, lasFloat, "", std::nullopt, tuUnknown},
        {'V', "VERS. 1.2 :", "", "", "", "", 0, lasFloat, "", lasv12},
        {'V', "VERS. 2.00 :", "", "", "", "", 0, lasFloat, "", lasv20},
        {'V', "VERS.2.0:", "", "", "", "", 0, lasFloat, "", lasv20},
        {'V', "VERS. 2.1 :", "", "", "", "", 0, lasFloat, "", lasv21},
        {'V', "VERS. 3.0 :", "", "", "", "", 0, lasFloat, "", lasv30},
    };
    // The locale argument is only a label for failures; the locale itself is set outside. The
    // lambda returns nothing, so ASSERT may be used in it, but a failed one ends this run alone
    // and the next run still takes place.
    auto run = [&](const char *locale) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.line);
            const QString line = QString::fromUtf8(c.line);
            // A version case replaces the VERS line. All the others are read as 2.0, in which the
            // value stands before the colon in well lines too.
            QString text = QStringLiteral("~Version\n") + (c.section == 'V' ? line : QStringLiteral("VERS. 2.0 :"))
                           + QStringLiteral("\nWRAP. NO :\n~Well\n");
            // The sections are written in a fixed order, and the case's line goes into the one it
            // names. The "~Well" title is already in the text, so W adds its line alone. The curve
            // and parameter titles are always written, and stay without lines if the case is for
            // another section.
            for (const char s : {'W', 'C', 'P'}) {
                if (s == 'C')
                    text += QStringLiteral("~Curve\n");
                if (s == 'P')
                    text += QStringLiteral("~Parameter\n");
                if (c.section == s)
                    text += line + QLatin1Char('\n');
            }
            text += QStringLiteral("~Ascii\n1\n");
            TLASReader r;
            ASSERT_TRUE(r.ParseFile(writeLas(QStringLiteral("header.las"), text)));
            ASSERT_TRUE(messages->Seen.isEmpty()) << messages->Seen.first().Text.toStdString();
            if (c.version) {
                EXPECT_EQ(r.Version(), *c.version);
                // A version case puts no line into the later sections, so the single variable
                // checked below would not exist.
                continue;
            }
            const TLASSectionType type = c.section == 'W' ? lasWellInfo : c.section == 'C' ? lasColumnDef : lasParameter;
            TLASSection *s = nullptr;
            ASSERT_TRUE(r.FindSection(QLatin1String(c.section == 'W' ? "Well" : "Log"), 0, type, s));
            // This has to hold before Items(0) is used. It also shows that the line was neither
            // dropped nor split into two variables.
            ASSERT_EQ(s->Count(), 1);
            const TLASVar &v = *s->Items(0);
            EXPECT_EQ(v.Name(), QLatin1String(c.name));
            // The degree sign and accented letters take two bytes in UTF-8. fromUtf8 reads them as
            // one character, where QLatin1String would make two of them.
            EXPECT_EQ(v.Units(), QString::fromUtf8(c.units));
            // The bar shows where one value ends: the line with "a b" and c gives two values, and
            // a value with blanks that is not quoted stays one.
            EXPECT_EQ(v.Value().join(QLatin1Char('|')), QString::fromUtf8(c.value));
            EXPECT_EQ(v.Desc(), QString::fromUtf8(c.desc));
            EXPECT_EQ(v.Index, c.index);
            EXPECT_EQ(v.FormatType, c.format);
            QStringList assoc;
            for (const TLASAssoc &a : v.Assoc())
                assoc << a.AssocName();
            EXPECT_EQ(assoc.join(QLatin1Char(',')), QLatin1String(c.assoc));
            if (c.depthUnit) {
                EXPECT_EQ(r.DepthUnit, *c.depthUnit);
                // The start depth is read even when the line has no unit and the depth unit is
                // therefore unknown.
                EXPECT_EQ(r.StartVal, 100.0);
            }
        }
    };
    run("en_US");
    // German writes the decimal separator as a comma. Under it "61.5" must still be a number and
    // "61,5" still text, so the same cases must pass unchanged. The locale lasts to the end of the
    // test, which is why this run comes second.
    test::ScopedLocale german(QStringLiteral("de_DE"));
    run("de_DE");
}

// A curve line without a mnemonic is named after its column, a name the wizard
// shows and a table takes, and the import's log says so with the line.
TEST_F(LasReaderTest, CurveLinesWithoutAMnemonicAreNamedAfterTheirColumn)
{
    const QString text = QStringLiteral("~Version\nVERS. 2.0 :\nWRAP. NO :\n~Well\nNULL. -999.25 :\n~Curve\n"
                                        "DEPT.M : depth\n .OHMM : 5 RXO RESISTIVITY\nCurve 4.X : named so\n"
                                        " .OHMM : 6 RXO\n~A\n1 2 3 4\n");
    TLASReader r;
    ASSERT_TRUE(r.ParseFile(writeLas(QStringLiteral("nameless.las"), text)));
    TLASSection *curves = nullptr;
    ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnDef, curves));
    QStringList names;
    for (int i = 0; i < curves->Count(); ++i)
        names << curves->Items(i)->Name();
    EXPECT_EQ(names, QStringList({"DEPT", "Curve 2", "Curve 4", "Curve 4 (2)"}));
    EXPECT_EQ(curves->Items(1)->Units(), QStringLiteral("OHMM"));
    EXPECT_EQ(r.DataWarnings,
              QStringList({"line 8: the curve line of column 2 has no mnemonic; the curve is named \"Curve 2\".",
                           "line 10: the curve line of column 4 has no mnemonic; the curve is named \"Curve 4 (2)\"."}));
}

// The header's texts are read from the file's lines when asked for: texts set
// afterwards, lines too long to be read so, and a second file read by the same
// reader each give their own texts and leave the others as the file has them.
TEST_F(LasReaderTest, HeaderTextsReadBackAsSetAndAsTheFileHasThem)
{
    // The line with this description stands between shorter ones, so the CAL line after it shows
    // that a very long line does not upset the place of the next. CAL also holds two-byte
    // characters, for which counting bytes and counting characters give different positions.
    const QString longDesc(70000, QLatin1Char('d'));
    const QString first = QStringLiteral("~Version\nVERS. 2.0 :\nWRAP. NO :\n~Well\nNULL. -999.25 :\n~Curve\n"
                                         "DEPT.M : depth\nGR.GAPI : gamma\nRES.OHMM : resistivity\nSP.MV : ")
                          + longDesc + QStringLiteral("\nCAL.\u00B5m : caliper \u00E9\n~Ascii\n1 2 3 4 5\n");
    ASSERT_TRUE(reader.ParseFile(writeLas(QStringLiteral("first.las"), first)));
    TLASSection *curves = nullptr;
    ASSERT_TRUE(reader.FindSection(QStringLiteral("Log"), 0, lasColumnDef, curves));
    ASSERT_EQ(curves->Count(), 5);
    EXPECT_EQ(curves->Items(3)->Desc(), longDesc);
    EXPECT_EQ(curves->Items(4)->Units(), QStringLiteral("\u00B5m"));
    EXPECT_EQ(curves->Items(4)->Desc(), QStringLiteral("caliper \u00E9"));

    // Name, unit and value are set and the description is not. The checks below expect the three
    // new texts beside the "gamma" of the file, and the neighbour RES as it was.
    TLASVar &gr = *curves->Items(1);
    gr.SetName(QStringLiteral("GR (1)"));
    gr.SetUnits(QStringLiteral("API"));
    gr.SetFirstValue(QStringLiteral("7"));
    EXPECT_EQ(gr.Name(), QStringLiteral("GR (1)"));
    // NameIs ignores case and compares with the name as set, not with the GR in the file. FindVar
    // below ignores case as well.
    EXPECT_TRUE(gr.NameIs(QStringView(u"gr (1)")));
    EXPECT_EQ(gr.Units(), QStringLiteral("API"));
    EXPECT_EQ(gr.Value(), QStringList{QStringLiteral("7")});
    EXPECT_EQ(gr.Desc(), QStringLiteral("gamma"));
    EXPECT_EQ(curves->Items(2)->Name(), QStringLiteral("RES"));
    EXPECT_EQ(curves->Items(2)->Units(), QStringLiteral("OHMM"));
    TLASVar *found = nullptr;
    EXPECT_TRUE(curves->FindVar(QStringLiteral("res"), 0, found));
    // FindVar hands out the section's own variable, not a copy, so a change made through the
    // pointer is seen by all who use the section.
    EXPECT_EQ(found, curves->Items(2));

    const QString second = QStringLiteral("~Version\nVERS. 2.0 :\nWRAP. NO :\n~Well\nNULL. -999.25 :\n~Curve\n"
                                          "DEPTH.FT : measured depth\nNPHI.V/V : neutron\n~Ascii\n1 2\n");
    ASSERT_TRUE(reader.ParseFile(writeLas(QStringLiteral("second.las"), second)));
    // The second parse replaces the reader's sections, so the pointer is looked up again. The
    // earlier one, and the reference to the gamma curve, belong to the first file and must not be
    // used from here on.
    ASSERT_TRUE(reader.FindSection(QStringLiteral("Log"), 0, lasColumnDef, curves));
    ASSERT_EQ(curves->Count(), 2);
    EXPECT_EQ(curves->Items(1)->VarName(), QStringLiteral("NPHI"));
    EXPECT_EQ(curves->Items(1)->Units(), QStringLiteral("V/V"));
    EXPECT_EQ(curves->Items(0)->Desc(), QStringLiteral("measured depth"));
}

TEST_F(LasReaderTest, DamagedFilesAreRefusedWithTheirLineAndProblem)
{
    const QString missing = dir.filePath(QStringLiteral("nowhere.las"));
    // A missing file gives a message and a false result, not an exception. This message names the
    // full path, while those for damaged files below give the file name only.
    EXPECT_FALSE(reader.ParseFile(missing));
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("File not found\r\n  ") + missing);

    // sectionsKept is the number of sections still in the reader after the refusal. What was built
    // before the faulty line is not removed, so a caller has to go by the result of ParseFile and
    // not by whether sections exist.
    struct TCase {
        const char *file;
        QString message;
        size_t sectionsKept;
    };
    const TCase cases[] = {
        {"bad-version.las",
         QStringLiteral("Error Reading File \"bad-version.las\", line no.: 2\r"
                        "VERS.   4.0 : A version the reader does not know\rUnknown LAS file version (4.0)"),
         0},
        {"bad-index.las",
         QStringLiteral("Error Reading File \"bad-index.las\", line no.: 8\r~Log_Data[1] | Log_Definition[2]\r"
                        "Data and definition indexes do not agree\r\n~Log_Data[1] | Log_Definition[2]"),
         2},
        {"no-colon.las",
         QStringLiteral("Error Reading File \"no-colon.las\", line no.: 6\rWELL.   HARLOW FEN 2  WELL NAME\r"
                        "Could not parse line:\r\n  WELL.   HARLOW FEN 2  WELL NAME"),
         1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.file);
        // Seen gathers messages until it is cleared, so without this the count of one would fail
        // from the first case on.
        messages->Seen.clear();
        TLASReader r;
        EXPECT_FALSE(r.ParseFile(fixture(c.file)));
        ASSERT_EQ(messages->Seen.size(), 1);
        EXPECT_EQ(messages->Seen[0].Text, c.message);
        EXPECT_EQ(r.Sections.size(), c.sectionsKept);
    }
}

TEST_F(LasReaderTest, FilesWithoutTheSectionsOfALasFileAreRefusedNamingFileAndReason)
{
    // These faults belong to the file as a whole, so the message has no line number or line text,
    // only the file name and the reason. The last case adds a hint at the likely encoding to the
    // reason given for random bytes.
    const struct {
        const char *file;
        const char *reason;
    } cases[] = {
        {"empty.las", "The file is empty."},
        {"random-bytes.las", "The file holds no LAS section."},
        {"two-sections.las", "The file has no curve information (~C) section."},
        {"utf16-no-bom.las", "The file holds no LAS section. It looks like UTF-16 text without a byte-order mark; "
                             "save it as UTF-8 or with a byte-order mark."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        messages->Seen.clear();
        TLASReader r;
        EXPECT_FALSE(r.ParseFile(fixture(c.file)));
        ASSERT_EQ(messages->Seen.size(), 1);
        EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(messages->Seen[0].Text,
                  QStringLiteral("Error Reading File \"%1\"\r%2").arg(QLatin1String(c.file), QLatin1String(c.reason)));
    }
}

constexpr const char *kThreeColumns = "~V\nVERS. 2.0 :\nWRAP. NO :\n~W\nSTRT.M 10 :\nSTOP.M 12 :\nSTEP.M 1 :\n"
                                      "NULL. -999.25 :\n~C\nDEPT.M :\nA .X :\nB .X :\n~A\n";

TEST_F(LasReaderTest, ShortAndLongRowsWithoutWrap)
{
    // One row each of the right length, one value short, split by tabs, and one value long. Blanks
    // and tabs both separate values. A single extra value is dropped, but two extra ones, as in
    // the last part of this test, raise an exception.
    const QString file = writeLas(QStringLiteral("short-rows.las"),
                                  QString::fromLatin1(kThreeColumns) + QStringLiteral("10 11 12\n1 2\n20\t21\t22\n1 2 3 4\n"));
    ASSERT_TRUE(reader.ParseFile(file));
    TLASSection *data = section("Log", 0, lasColumnData);
    reader.PrepToExtractData(data, QString());
    const QList<QVariantList> rows = readRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], doubles({10, 11, 12}));
    // Never the values of the row before: what is missing is null.
    EXPECT_EQ(rows[1], doubles({1, 2, -999.25}));
    EXPECT_EQ(rows[2], doubles({20, 21, 22}));
    EXPECT_EQ(rows[3], doubles({1, 2, 3}));

    // The short and the long row share one warning for the section, so a file with thousands of
    // such rows does not fill the log.
    ASSERT_EQ(logger.Lines.size(), 1);
    const QString &warning = logger.Lines[0];
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Warning:")));
    EXPECT_TRUE(warning.contains(QStringLiteral("\"short-rows.las\", section Log")));
    EXPECT_TRUE(warning.contains(QStringLiteral(": 1 row(s) with fewer values")));
    EXPECT_TRUE(warning.contains(QStringLiteral("; 1 row(s) with more values")));
    // Reading the section again reports nothing new.
    reader.SetFileCntr(int(data->FilePtr));
    EXPECT_EQ(readRows().size(), 4);
    EXPECT_EQ(logger.Lines.size(), 1);

    // Text and whole-number columns take their own null.
    const QString typed = writeLas(QStringLiteral("typed.las"),
                                   QStringLiteral("~V\nVERS. 2.0 :\n~W\nNULL. -999.25 :\n~C\nDEPT.M :\n"
                                                  "NAME. : name {S}\nCNT . : count {I4}\n~A\n4 abc 7\n5\n"));
    TLASReader r;
    ASSERT_TRUE(r.ParseFile(typed));
    TLASSection *typedData = nullptr;
    ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnData, typedData));
    r.PrepToExtractData(typedData, QString());
    ASSERT_TRUE(r.NextLine());
    EXPECT_EQ(r.DataLine[1]->Value().toString(), QStringLiteral("abc"));
    ASSERT_TRUE(r.NextLine());
    EXPECT_EQ(r.DataLine[0]->Value().toDouble(), 5.0);
    EXPECT_EQ(r.DataLine[1]->Value().toString(), QString());
    // A whole-number column cannot hold -999.25, so the null value is cut to -999. The text column
    // above gives an empty text for its lacking value.
    EXPECT_EQ(r.DataLine[2]->Value().toInt(), -999);

    const QString tooLong = writeLas(QStringLiteral("too-long.las"),
                                     QString::fromLatin1(kThreeColumns) + QStringLiteral("1 2 3 4 5\n"));
    // The same reader parses another file, so the data section is looked up and prepared again
    // before a row is read.
    ASSERT_TRUE(r.ParseFile(tooLong));
    ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnData, typedData));
    r.PrepToExtractData(typedData, QString());
    EXPECT_THROW(r.NextLine(), Exception);
}

// The warning of a section names what was changed, and only that: a count of
// none is no news. A date column given a number no calendar day has reads it as
// null and says so, as it does for text that is no date.
TEST_F(LasReaderTest, SectionWarningsCountOnlyWhatHappenedAndDatesNoCalendarHolds)
{
    const QString dated = QStringLiteral("~Version\nVERS. 3.0 :\nWRAP. NO :\nDLM . COMMA :\n~Well\nNULL. -999.25 :\n"
                                         "~Log_Definition\nDEPT.M : Depth {F}\nSDAT. : Sample date {mm/dd/yyyy}\n"
                                         "~Log_Data | Log_Definition\n");
    constexpr double N = -999.25;
    // In the date case 1e30 and -1e19 are out of range and become null. The other three stay:
    // 43600 is an ordinary day, 2958465.5 is noon on the last day of the year 9999, and -693593 is
    // the first day of the year 1.
    const struct {
        const char *name;
        QString text;
        QList<QVariantList> rows;
        QStringList warnings; // the section's one warning, after the file's name
    } cases[] = {
        {"short rows only", QString::fromLatin1(kThreeColumns) + QStringLiteral("10 11 12\n1 2\n"),
         {doubles({10, 11, 12}), doubles({1, 2, N})},
         {"section Log: 1 row(s) with fewer values than columns (the missing values read as null)"}},
        {"long rows only", QString::fromLatin1(kThreeColumns) + QStringLiteral("10 11 12 13\n"),
         {doubles({10, 11, 12})},
         {"section Log: 1 row(s) with more values than columns (the extra value dropped)"}},
        {"dates no calendar holds", dated + QStringLiteral("1,1e30\n2,43600\n3,-1e19\n4,2958465.5\n5,-693593\n"),
         {doubles({1, N}), doubles({2, 43600}), doubles({3, N}), doubles({4, 2958465.5}), doubles({5, -693593})},
         {"section Log: 2 date value(s) that no calendar holds, read as null (the first: value 2 on line 11)"}},
        // A row has no place without its depth: it is left out, whatever else it
        // holds, and not counted as a row of values read as null.
        {"depths that are not numbers", QString::fromLatin1(kThreeColumns) + QStringLiteral("10 11 12\nabc 1 2\n12 13 14\n1,5 x 6\n"),
         {doubles({10, 11, 12}), doubles({12, 13, 14})},
         {"section Log: 2 row(s) whose depth is not a number, left out (line 15, 17)"}},
        {"a depth column of text",
         QStringLiteral("~V\nVERS. 2.0 :\n~W\nNULL. -999.25 :\n~C\nDEPT.M : depth {S}\nA .X :\n~A\nabc 1\n5 2\n"),
         {QVariantList{QStringLiteral("5"), 2.0}},
         {"section Log: 1 row(s) whose depth is not a number, left out (line 9)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logger.Lines.clear();
        TLASReader r;
        ASSERT_TRUE(r.ParseFile(writeLas(QStringLiteral("w.las"), c.text)));
        TLASSection *data = nullptr;
        ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnData, data));
        r.PrepToExtractData(data, QString());
        EXPECT_EQ(rowsOf(r), c.rows);
        // The whole list is compared, so a second warning, or a count of zero added to the first,
        // fails the case.
        EXPECT_EQ(r.DataWarnings, c.warnings);
    }
}

// Files written by other programs: values never move to another curve, a section the
// reader does not know never becomes curves, a missing VERS line is told apart by
// the well lines, and every such repair is named in a warning.
TEST_F(LasReaderTest, FilesFromOtherProgramsKeepEveryValueUnderItsCurve)
{
    const QString well20 = QStringLiteral("~W\nSTRT.M 10 :\nSTOP.M 12 :\nSTEP.M 1 :\nNULL. -999.25 :\n"
                                          "WELL. HARLOW 3 : WELL\n");
    const QString fourCurves = QStringLiteral("~C\nDEPT.M :\nA .X :\nB .X :\nC .X :\n");
    const QString head = QStringLiteral("~V\nVERS. 2.0 :\nWRAP. NO :\n") + well20;
    constexpr double N = -999.25;
    // A word in a row with one value per curve becomes null in its own place. If the count is
    // wrong as well, nobody can tell which curve the rest belongs to, so the values from the word
    // on are null: "11 5.120104220.377 4" has three values for four curves and keeps only its
    // depth, and "10 1 n/a 3 4" keeps 10 and 1. A short row without a word keeps what it has.
    const struct {
        const char *name;
        QString text;
        QStringList curves;
        QList<QVariantList> rows;
        TLASVersion version;
        const char *wellName;
        QStringList other;
        QStringList warnings; // each one found in one logged line, in this order
    } cases[] = {
        {"two values run together", // on the file's 17th line
         head + fourCurves + QStringLiteral("~A\n10 1 2 3\n11 5.120104220.377 4\n12 1 2 3\n"),
         {"DEPT", "A", "B", "C"},
         {doubles({10, 1, 2, 3}), doubles({11, N, N, N}), doubles({12, 1, 2, 3})},
         lasv20, "HARLOW 3", {},
         {"\"f.las\", line 17: value 2 is not a number",
          "section Log: 1 line(s) whose values could not be matched"}},
        {"a word among too many values",
         head + fourCurves + QStringLiteral("~A\n10 1 n/a 3 4\n"),
         {"DEPT", "A", "B", "C"}, {doubles({10, 1, N, N})}, lasv20, "HARLOW 3", {},
         {"line 16: value 3 is not a number"}},
        {"a word with one value per curve stays in its place",
         head + fourCurves + QStringLiteral("~A\n10 1 n/a 3\n11 1 2\n"),
         {"DEPT", "A", "B", "C"}, {doubles({10, 1, N, 3}), doubles({11, 1, 2, N})}, lasv20, "HARLOW 3", {},
         {"section Log: 1 row(s) with fewer values"}},
        {"a decimal comma in a number column and in a well item",
         QStringLiteral("~V\nVERS. 2.0 :\nWRAP. NO :\n~W\nSTRT.M 10,0 :\nSTOP.M 12 :\nSTEP.M 1 :\n"
                        "NULL. -999.25 :\nWELL. HARLOW 3 : WELL\n")
             + fourCurves + QStringLiteral("~A\n10 1,5 2 3\n11 1 2 3\n12 1 2 nan\n"),
         {"DEPT", "A", "B", "C"},
         {doubles({10, N, 2, 3}), doubles({11, 1, 2, 3}), doubles({12, 1, 2, N})}, lasv20, "HARLOW 3", {},
         {": the well item STRT holds \"10,0\", which is not a number",
          "section Log: 2 row(s) with a value that is not a number of its curve, read as null (the first: value 2 "
          "on line 16)"}},
        {"an unknown section right after the curves",
         head + QStringLiteral("~C\nDEPT.M :\nA .X :\n~Tops\nTOP1. 10.5 : sand\nno header grammar here\n"
                               "~A\n10 1\n"),
         {"DEPT", "A"}, {doubles({10, 1})}, lasv20, "HARLOW 3",
         {"~Tops", "TOP1. 10.5 : sand", "no header grammar here"},
         {"line 13: the section \"~Tops\" is not a LAS section"}},
        {"no VERS line, 1.2 well lines",
         QStringLiteral("~V\nWRAP. NO :\n~W\nSTRT.M 10 :\nSTOP.M 10 :\nSTEP.M 1 :\nWELL. WELL : HARLOW 3\n"
                        "COMP. COMPANY : ANY OIL\n~C\nDEPT.M :\n~A\n10\n"),
         {"DEPT"}, {doubles({10})}, lasv12, "HARLOW 3", {},
         {": the file has no VERS line; it is read as LAS 1.2"}},
        {"no VERS line, 2.0 well lines",
         QStringLiteral("~W\nSTRT.M 10 :\nSTOP.M 10 :\nSTEP.M 1 :\nWELL. HARLOW 3 : WELL\n~C\nDEPT.M :\n~A\n10\n"),
         {"DEPT"}, {doubles({10})}, lasv20, "HARLOW 3", {},
         {": the file has no VERS line; it is read as LAS 2.0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logger.Lines.clear();
        messages->Seen.clear();
        TLASReader r;
        const QString file = writeLas(QStringLiteral("f.las"), c.text);
        ASSERT_TRUE(r.ParseFile(file));
        EXPECT_TRUE(messages->Seen.isEmpty());
        EXPECT_EQ(r.Version(), c.version);
        EXPECT_EQ(r.WellName, QLatin1String(c.wellName));
        EXPECT_EQ(r.Other, c.other);
        TLASSection *definition = nullptr;
        ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnDef, definition));
        QStringList curves;
        for (int i = 0; i < definition->Count(); ++i)
            curves << definition->Items(i)->Name();
        EXPECT_EQ(curves, c.curves);
        TLASSection *data = nullptr;
        ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnData, data));
        r.PrepToExtractData(data, QString());
        EXPECT_EQ(rowsOf(r), c.rows);
        // The expected texts are looked for in order, and other log lines may stand between them.
        // The position is not moved on after a match, so two texts may be found in the same line.
        qsizetype at = 0;
        for (const QString &w : c.warnings) {
            while (at < logger.Lines.size() && !logger.Lines[at].contains(w))
                ++at;
            EXPECT_LT(at, logger.Lines.size()) << w.toStdString() << "\n" << logger.Lines.join('\n').toStdString();
        }
    }
}

TEST_F(LasReaderTest, OneCharacterLinesAreRowsAndStepZeroCountsThem)
{
    // The data hold four rows, a blank line and a comment line. The step of zero means that the
    // row count cannot be worked out from start, stop and step.
    const QString file = writeLas(QStringLiteral("uneven.las"),
                                  QStringLiteral("~V\nVERS. 2.0 :\nWRAP. NO :\n~W\nSTRT.M 1 :\nSTOP.M 7 :\nSTEP.M 0 :\n"
                                                 "~C\nDEPT.M :\n~A\n1\n2\n\n# note\n4\n7\n"));
    ASSERT_TRUE(reader.ParseFile(file));
    EXPECT_EQ(reader.LineCount(), 0) << "no section prepared";
    TLASSection *data = section("Log", 0, lasColumnData);
    reader.PrepToExtractData(data, QString());
    // One row is read before counting, which shows that the count covers the section from its top:
    // it is 4 and not 3. The blank line and the comment are left out.
    ASSERT_TRUE(reader.NextLine());
    EXPECT_EQ(reader.LineCount(), 4);
    // Counting does not move the reader.
    const QList<QVariantList> rows = readRows();
    ASSERT_EQ(rows.size(), 3);
    // The row with 1 was read above, so the next is 2. Had the count moved the reader, this would
    // be another row or none.
    EXPECT_EQ(rows[0], doubles({2}));
    EXPECT_EQ(rows[2], doubles({7}));
    EXPECT_EQ(reader.LineCount(), 4);
}

TEST_F(LasReaderTest, EachDataSectionCountsItsOwnRows)
{
    // The count of a section is kept while it is read again, never given for another.
    const QString file = writeLas(QStringLiteral("two_sections.las"),
                                  QStringLiteral("~Version\nVERS. 3.0 :\nWRAP. NO :\nDLM. COMMA :\n~Well\nSTRT.M 1 :\n"
                                                 "STOP.M 9 :\nSTEP.M 0 :\n~Log_Definition\nDEPT.M :\nGR.API :\n"
                                                 "~Log_Data | Log_Definition\n1,10\n2,20\n3,30\n"
                                                 "~Core_Definition\nCDEP.M :\n~Core_Data | Core_Definition\n5\n9\n"));
    ASSERT_TRUE(reader.ParseFile(file));
    TLASSection *log = section("Log", 0, lasColumnData);
    TLASSection *core = section("Core", 0, lasColumnData);
    ASSERT_TRUE(log && core);
    // The order visits a section again after another one and also twice running. A count kept
    // without its section would give Core the 3 of Log, or the other way round.
    for (const auto &[data, rows] : {std::pair{log, 3}, {core, 2}, {log, 3}, {log, 3}, {core, 2}}) {
        reader.PrepToExtractData(data, QString());
        EXPECT_EQ(reader.LineCount(), rows) << data->SectionName().toStdString();
    }
    // Core was prepared last, so its two rows are read, and asking for the count has not used them
    // up.
    EXPECT_EQ(readRows().size(), 2);
}

TEST_F(LasReaderTest, DecimationFilterAndRewind)
{
    QString text = QString::fromLatin1(kThreeColumns);
    for (int depth = 1; depth <= 12; ++depth)
        text += QStringLiteral("%1 0 0\n").arg(depth);
    ASSERT_TRUE(reader.ParseFile(writeLas(QStringLiteral("twelve.las"), text)));
    TLASSection *data = section("Log", 0, lasColumnData);

    // Rewinds to the section's start, reads all its rows and returns the depths that pass. The
    // flag chooses which test is asked: the depth filter or the decimation alone.
    auto passing = [&](bool filter) {
        reader.SetFileCntr(int(data->FilePtr));
        QList<double> kept;
        while (reader.NextLine()) {
            const double depth = reader.DataLine[0]->Value().toDouble();
            if (filter ? reader.CheckFilter(depth) : reader.CheckDecimation())
                kept << depth;
        }
        return kept;
    };
    reader.PrepToExtractData(data, QString());
    reader.DecimateInterval = 5;
    // With an interval of 5 the first row is kept, and then every fifth after it: 1, 6 and 11.
    EXPECT_EQ(passing(false), QList<double>({1, 6, 11}));
    // Rewinding starts the decimation again with the first row.
    EXPECT_EQ(passing(false), QList<double>({1, 6, 11}));
    reader.FilterDepths = true;
    reader.FilterMin = 3;
    reader.FilterMax = 8;
    // CheckFilter applies the decimation as well as the range. The decimation counts from the
    // first row of the section, so of 1, 6 and 11 only 6 lies between 3 and 8. Counting from the
    // first row in range would have kept 3 and 8.
    EXPECT_EQ(passing(true), QList<double>({6}));
    reader.FilterDepths = false;
    // An interval of zero turns the decimation off, and all 12 rows pass.
    reader.DecimateInterval = 0;
    EXPECT_EQ(passing(false).size(), 12);
}

TEST_F(LasReaderTest, NullConversionAndRounding)
{
    double value = -999.25;
    // CheckForNull may change the value it is given. With conversion off it leaves a null as it is
    // and returns true.
    EXPECT_TRUE(reader.CheckForNull(value));
    EXPECT_EQ(value, -999.25) << "conversion off";
    reader.ConvertNullVals = true;
    reader.NullConversion = 0;
    EXPECT_TRUE(reader.CheckForNull(value));
    EXPECT_EQ(value, 0.0);
    // The comparison with the null value has a tolerance: -999.25004 differs from it by 0.00004
    // and is still converted to 0.
    value = -999.25004;
    EXPECT_TRUE(reader.CheckForNull(value));
    EXPECT_EQ(value, 0.0);
    value = 12.5;
    EXPECT_TRUE(reader.CheckForNull(value));
    EXPECT_EQ(value, 12.5);
    reader.NullConversion = -999.25;
    value = -999.25;
    // When nulls are converted to the null value itself, the result is still a null, and this is
    // reported with false. An ordinary number such as 12.5 returns true and is not changed.
    EXPECT_FALSE(reader.CheckForNull(value));

    TLASDataLine line(&reader);
    line.Add(lasFloat);
    line.Add(lasInt);
    const TLASDataItem item = line[0];
    // In a float item a text that is no number becomes the null value. The whole-number item at
    // the end of the test throws for "1.5" instead.
    item.SetAsString(QStringLiteral("n/a"));
    EXPECT_EQ(item.AsFloat(), -999.25);
    item.SetAsString(QStringLiteral(" 0.30000000000000004 "));
    // The blanks around the text are removed and all 17 digits stay, so the text gives back the
    // same double.
    EXPECT_EQ(item.AsString(), QStringLiteral("0.30000000000000004"));
    item.SetValue(3.14159);
    EXPECT_EQ(item.AsFloat(), 3.14159);
    // Until this is set, values are kept unrounded. With 2 places 3.14159 becomes 3.14, both as a
    // number and as text.
    reader.DecimalPlcs = 2;
    item.SetValue(3.14159);
    EXPECT_EQ(item.AsFloat(), 3.14);
    EXPECT_EQ(item.AsString(), QStringLiteral("3.14"));
    // This item refuses a value passed as a variant even though the variant holds a double. Float
    // items are set with SetValue or SetAsString.
    EXPECT_THROW(item.SetValueVariant(QVariant(1.0)), Exception);
    EXPECT_THROW(line[1]->SetAsString(QStringLiteral("1.5")), EConvertError);
}

TEST_F(LasReaderTest, DegreeSignInEveryEncoding)
{
    // The three files must give the same texts and numbers. The degree sign is one byte in
    // Windows-1252 and two in UTF-8 and in UTF-16, so a wrong guess at the encoding would break
    // the format code and with it the kind of the column.
    for (const char *name : {"dms-utf8.las", "dms-utf16le.las", "dms-cp1252.las"}) {
        SCOPED_TRACE(name);
        TLASReader r;
        ASSERT_TRUE(r.ParseFile(fixture(name)));
        TLASSection *params = nullptr;
        ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasParameter, params));
        TLASVar *slat = nullptr;
        ASSERT_TRUE(params->FindVar(QStringLiteral("SLAT"), 0, slat));
        EXPECT_EQ(slat->FormatType, lasDMS);
        EXPECT_EQ(slat->Format(), QStringLiteral("DD°MM'SS"));
        EXPECT_EQ(slat->FirstValue(), QStringLiteral("45°30'15"));
        // Letters outside the degree notation are checked too, as a reader that treated only the
        // degree sign specially would pass the checks above.
        EXPECT_EQ(r.WellName, QStringLiteral("ÆBLEHØJ 3"));
        TLASSection *data = nullptr;
        ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnData, data));
        r.PrepToExtractData(data, QString());
        ASSERT_EQ(r.DataLine.size(), 2u);
        EXPECT_EQ(r.DataLine[1]->ItemType(), lasDMS);
        ASSERT_TRUE(r.NextLine());
        EXPECT_EQ(r.DataLine[1]->Value().toDouble(), 120.5);
        ASSERT_TRUE(r.NextLine());
        EXPECT_EQ(r.DataLine[1]->Value().toDouble(), 121.25);
        EXPECT_FALSE(r.NextLine());
    }
}


// What a reader makes of a file, step by step: the parse, every section and
// variable, each data section's bounds and rows read twice (the second time after
// a rewind), with every warning, message and row error on the way.
QStringList readingOf(const QString &path, qsizetype windowBytes, TRecordingLogger &logger,
                      test::ScopedScriptedMessages &messages)
{
    // The logger and the messages are shared by all readings, so they are emptied first. Otherwise
    // the lines of an earlier file would be part of this one's result.
    logger.Lines.clear();
    messages->Seen.clear();
    TLASReader r(windowBytes);
    QStringList out;
    // A refused file is not left at that: the sections it kept and the message it gave are listed
    // too, so damaged files can be compared like good ones.
    out << QStringLiteral("parsed %1").arg(r.ParseFile(path));
    for (const auto &s : r.Sections) {
        out << QStringLiteral("section %1 %2 at %3").arg(s->SectionName()).arg(int(s->SectionType)).arg(s->FilePtr);
        for (int i = 0; i < s->Count(); ++i) {
            const TLASVar *v = s->Items(i);
            out << QStringList{v->VarName(), v->Units(), v->Values(QLatin1Char('|')), v->Desc(), v->Format()}.join(
                QLatin1Char('/'));
        }
    }
    out << r.Other;
    for (const auto &s : r.Sections) {
        if (s->SectionType != lasColumnData)
            continue;
        // An error ends the work on its section, but the lines written up to then stay in the list
        // with the error after them. The place where a reading stops is therefore compared as
        // well, and the next section is still read.
        try {
            std::vector<TLASMinMax> bounds;
            r.GetMinMaxVals(s.get(), true, bounds);
            for (const TLASMinMax &b : bounds)
                out << QStringLiteral("bounds %1 %2").arg(b.Min).arg(b.Max);
            // Preparing the section again rewinds it. A reader that has moved its window on must
            // go back for this, and the second pass must give the same rows as the first.
            for (int pass = 0; pass < 2; ++pass) {
                r.PrepToExtractData(s.get(), QString());
                out << QStringLiteral("rows %1").arg(r.LineCount());
                while (r.NextLine()) {
                    QStringList row;
                    for (const auto &item : r.DataLine)
                        row << item->AsString();
                    out << row.join(QLatin1Char('|'));
                }
            }
        } catch (const Exception &e) {
            out << QStringLiteral("error ") + e.Message();
        }
    }
    out << r.DataWarnings << logger.Lines;
    for (const auto &m : messages->Seen)
        out << QStringLiteral("message ") + m.Text;
    return out;
}

// A reader that holds a window of the file at a time reads every file as the one
// that holds it whole: rows that run over lines and windows, quoted values, the
// three encodings and line ends, warnings naming their lines, and every LAS file
// of the suite.
TEST_F(LasReaderTest, AWindowOfTheFileReadsAsTheWholeFile)
{
    // A 1.2 file of wrapped rows: a value ends each line with no delimiter after
    // it, so the row's value waits on the next line, often in the next window.
    QByteArray wrapped = "~VERSION\r\nVERS. 1.2 : one\r\nWRAP. YES : many lines\r\n~WELL\r\n"
                         "STRT.M 100 : START\r\nSTOP.M 140 : STOP\r\nSTEP.M 0.5 : STEP\r\nNULL. -999.25 : NULL\r\n"
                         "~CURVE\r\nDEPT.M : depth\r\n";
    for (int c = 1; c <= 12; ++c)
        wrapped += QByteArray("C") + QByteArray::number(c) + ".OHMM : curve\r\n";
    wrapped += "~A\r\n";
    // A row holds 13 values over four lines: the depth alone, then 1.1 to 5.5, 6.6 to 10.10, and
    // 11.11 and 12.12 in the first row. The values differ within a row, so one that is lost or
    // taken twice shifts those after it and is noticed.
    for (int row = 0; row < 60; ++row) {
        wrapped += QByteArray::number(100 + row * 0.5) + "\r\n";
        for (int c = 1; c <= 12; ++c)
            wrapped += QByteArray::number(row * 13 + c) + '.' + QByteArray::number(c) + (c % 5 == 0 ? "\r\n" : " ");
        wrapped += "\r\n";
    }
    // A 3.0 file, comma-delimited, of Windows-1252 text: quoted values hold the
    // delimiter, a word is no number, a row is short and one too long.
    QByteArray quoted = "~Version\nVERS. 3.0 : three\nWRAP. NO : one line\nDLM. COMMA : commas\n~Well\n"
                        "STRT.M 0 : start\nSTOP.M 0 : stop\nSTEP.M 0 : uneven\nNULL. -999.25 : null\n"
                        "LOC. Caf\xE9 du Nord : location\n~Log_Definition\nDEPT.M : depth\nNAME. : name {S}\n"
                        "GR.API : gamma\n~Log_Data | Log_Definition\n";
    for (int row = 0; row < 80; ++row) {
        // Every third name is quoted and holds a comma and two characters above 127, which are one
        // byte each here. The word "high" comes in rows 5, 22, 39, 56 and 73, so it never falls
        // together with the short row 40 or the long row 41.
        QByteArray name = row % 3 == 0 ? "\"Caf\xE9, " + QByteArray::number(row) + " \x80\"" : "plain" + QByteArray::number(row);
        QByteArray gamma = row % 17 == 5 ? "high" : QByteArray::number(row * 1.25);
        QByteArray line = QByteArray::number(row) + ',' + name + ',' + gamma;
        if (row == 40)
            line = QByteArray::number(row) + ",short";
        if (row == 41)
            line += ",9";
        // A comment line goes before each row, so row numbers and line numbers run apart, and the
        // lines named in warnings have to be counted in the file and not among the rows.
        quoted += "# comment " + QByteArray::number(row) + "\n" + line + "\n";
    }
    // Lines ended by CR alone, UTF-8 with its mark and characters of many bytes.
    QByteArray carriage = "\xEF\xBB\xBF~V\rVERS. 2.0 :\rWRAP. NO :\r~W\rSTRT.M 1 :\rSTOP.M 50 :\rSTEP.M 1 :\r"
                          "NULL. -999.25 :\rCOMP. \xE2\x82\xAC\xF0\x9D\x84\x9E Z\xC3\xBCrich : company\r~C\rDEPT.M :\r"
                          "A.\xC2\xB0 : angle\rB.M :\r~A\r";
    // Two blanks and a tab separate the values, and the header above has characters of two, three
    // and four bytes. A small window can end inside such a character or between two separators.
    for (int row = 1; row <= 50; ++row)
        carriage += QByteArray::number(row) + "  " + QByteArray::number(row * 2.5) + "\t-999.25\r";

    const struct {
        const char *name;
        QByteArray bytes;
    } shapes[] = {{"wrapped.las", wrapped}, {"quoted.las", quoted}, {"carriage.las", carriage}};
    QStringList paths;
    for (const auto &shape : shapes) {
        paths << dir.filePath(QLatin1String(shape.name));
        test::WriteBytes(paths.back(), shape.bytes);
    }
    // Every LAS file in the folder is taken, damaged ones included, so a file added there is
    // tested without a change here.
    for (const QString &name : QDir(test::FixturePath(QStringLiteral("las"))).entryList({QStringLiteral("*.las")}))
        paths << fixture(name.toUtf8().constData());
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QStringList whole = readingOf(path, TPagedTextLines::kDefaultWindowBytes, logger, messages);
        // A list of one line would say only whether the parse succeeded. The check makes sure
        // there is something to compare.
        ASSERT_GT(whole.size(), 1);
        // 48 bytes are fewer than some lines of these files have, so a line can spread over
        // several windows. 300 bytes hold several lines and put the edges at other places.
        for (const qsizetype window : {48, 300}) {
            SCOPED_TRACE(window);
            EXPECT_EQ(readingOf(path, window, logger, messages), whole);
        }
    }
}

// A file rewritten while the wizard is open is named and refused when a pass
// over its rows meets the change, never read as rows of another file; an import
// through a change leaves the data set as it was.
TEST_F(LasReaderTest, AFileChangedAfterItsParseIsRefusedNamingIt)
{
    QByteArray bytes = "~V\nVERS. 2.0 :\nWRAP. NO :\n~W\nSTRT.M 0 :\nSTOP.M 99 :\nSTEP.M 1 :\nNULL. -999.25 :\n"
                       "~C\nDEPT.M :\nGR.API :\n~A\n";
    // The second value is three times the depth, so the rows run from "0 0" to "99 297", and 297
    // is the maximum expected before the change.
    for (int row = 0; row < 100; ++row)
        bytes += QByteArray::number(row) + ' ' + QByteArray::number(row * 3) + '\n';
    const QString path = dir.filePath(QStringLiteral("moving.las"));
    const QString changed = QStringLiteral("The file \"moving.las\" changed while it was read; open it again.");
    // Each change is kept as a function, because it must happen after the parse and a first good
    // pass, not when the table is built.
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"truncated", [&] { test::WriteBytes(path, bytes.left(bytes.size() / 2)); }},
        {"grown", [&] { test::WriteBytes(path, bytes + "100 300\n"); }},
        {"rewritten in place, same size",
         [&] {
             QByteArray other = bytes;
             // "50 999" is as long as "50 150", so the size of the file does not show this change.
             other.replace("50 150", "50 999");
             test::WriteBytes(path, other);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // The time is set 5 seconds ahead so that it surely differs from the one at the
             // parse. Writing quickly on a file system with coarse times could otherwise leave the
             // same time.
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
         }},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(path)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has altered or removed the file, so the original is written again for
        // each one.
        test::WriteBytes(path, bytes);
        // The file is far larger than the 64-byte window, so the second pass cannot be served from
        // memory and has to go back to the changed file.
        TLASReader r(64);
        ASSERT_TRUE(r.ParseFile(path));
        TLASSection *data = nullptr;
        ASSERT_TRUE(r.FindSection(QStringLiteral("Log"), 0, lasColumnData, data));
        std::vector<TLASMinMax> bounds;
        // This pass over the unchanged file must succeed. It shows that the refusal below comes
        // from the change and not from reading the rows a second time.
        r.GetMinMaxVals(data, true, bounds);
        ASSERT_EQ(bounds.size(), 2u);
        EXPECT_EQ(bounds[1].Max, 297.0);
        c.change();
        try {
            r.GetMinMaxVals(data, true, bounds);
            FAIL() << "a changed file must not be read";
        } catch (const EInOutError &e) {
            EXPECT_EQ(e.Message(), changed);
        }
    }
}

} // namespace
} // namespace wm
