/*
 * Exercises the readers that turn delimited text, xlsx workbooks and dBase tables into the same
 * kind of titled block. The usual path is SetFilename, an optional GetAvailableBlocks that lists
 * block names, an optional FindBlock or FirstBlock to choose the place, then MoveNext, which fills
 * the block that Current() returns. Problems a reader reports itself land in scripted message
 * boxes and are compared as text, while progress lines and the cancel flag go through a recording
 * logger. Input comes from fixtures, from files written into a temporary folder, and for one test
 * from a folder that may be absent on the machine.
 */
#include "exchange/text/column_block_readers.h"

#include "dbf_test_support.h"
#include "foundation/error_obj.h"
#include "platform/text_encoding.h"
#include "platform/xlsx_cell.h"
#include "platform/xlsx_reader.h"
#include "platform/xlsx_writer.h"
#include "recording_logger.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Members are destroyed in reverse order of declaration, so the error job ends while the scripted
// messages and the logger it may use are still in place. Keep job below them.
class BlockReaderTest : public ::testing::Test {
protected:
    test::ScopedScriptedMessages messages;
    test::ScopedRecordingLogger logging;
    TErrorObjHolder job{QString(), QString()};
    QTemporaryDir dir;

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes to a
        // folder that was not created.
        ASSERT_TRUE(dir.isValid());
        // In screen mode reports go to the message boxes, which are scripted here; reports() reads
        // them back from there.
        job.Reporter().SetMode(elmScreen);
    }

    QStringList reports() const
    {
        QStringList list;
        // The cast only lets this const helper go through the operator to Seen; nothing is
        // changed.
        for (const TMessageRequest &r : const_cast<test::ScopedScriptedMessages &>(messages)->Seen)
            list << r.Title + QStringLiteral(": ") + r.Text;
        return list;
    }

    static QString fixture(const char *name) { return test::FixturePath(QStringLiteral("import/") + QLatin1String(name)); }

    // Collects ColCount cells, so values past the last title do not show up here; use Cell or
    // RowWidth to see those.
    static QStringList row(const TInputBlock &b, int r)
    {
        QStringList cells;
        for (int c = 0; c < b.ColCount; ++c)
            cells << b.Cell(r, c);
        return cells;
    }
};

// ---- Text ----------------------------------------------------------------------------

TEST_F(BlockReaderTest, AFileWithoutTagsIsOneUntitledBlock)
{
    // Delim is left at its default, which splits this tab file.
    TASCIIReader reader;
    reader.SetFilename(fixture("tab.tab"));
    reader.GetAvailableBlocks();
    // An untagged file lists no blocks and yet has one to read, so an empty listing does not mean
    // an empty file.
    EXPECT_TRUE(reader.AvailableBlocks.isEmpty());
    ASSERT_TRUE(reader.MoveNext());
    const TInputBlock &b = *reader.Current();
    EXPECT_EQ(b.Name, QStringLiteral("untitled"));
    EXPECT_EQ(b.ColTitles, QStringList({"Depth", "Value", "Name"}));
    ASSERT_EQ(b.LineCount(), 3);
    EXPECT_EQ(row(b, 2), QStringList({"3.0", "4.5", "silt"}));
    EXPECT_FALSE(reader.MoveNext());
}

TEST_F(BlockReaderTest, TaggedBlocksAreListedReadAndAMismatchedTagReported)
{
    TASCIIReader reader;
    reader.Delim = QLatin1Char(',');
    reader.SetFilename(fixture("tagged.txt"));
    reader.GetAvailableBlocks();
    EXPECT_EQ(reader.AvailableBlocks, QStringList({"Lith", "Lith Data", "Water"}));
    // Positions run parallel to AvailableBlocks: the 6 beside "Lith Data" is the value FindBlockN
    // hands back in idx further down.
    EXPECT_EQ(reader.BlockPositions, QList<int>({0, 6, 10}));

    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reader.Current()->Name, QStringLiteral("Lith"));
    EXPECT_EQ(reader.Current()->ColTitles, QStringList({"Top", "Base", "Code"}));
    EXPECT_EQ(reader.Current()->LineCount(), 2);
    ASSERT_TRUE(reader.MoveNext());
    // The listing gives this name as "Lith Data" but the block read carries "LITH DATA", so names
    // must be compared ignoring case.
    EXPECT_EQ(reader.Current()->Name, QStringLiteral("LITH DATA"));
    // The listing has been through already, yet nothing is reported: the mismatched tag comes up
    // only when its own block is read.
    EXPECT_TRUE(reports().isEmpty());
    ASSERT_TRUE(reader.MoveNext()) << "a mismatched closing tag still ends the block";
    EXPECT_EQ(reader.Current()->LineCount(), 1);
    ASSERT_EQ(reports().size(), 1);
    // The doubled colon comes from reports(), which puts its own ": " after a title that already
    // ends in a colon.
    EXPECT_EQ(reports().at(0), QStringLiteral("ASCII Reader error::  unmatched closing tag: </Level>\r\n"
                                              " Looking for 'Water'"));
    EXPECT_FALSE(reader.MoveNext());
    EXPECT_TRUE(logging.Recorder.Lines.contains(QStringLiteral("Reading Lith data...")));

    // idx is both input and output: the search takes up after it, so -1 begins before the first
    // block. The reader has reached the end here, and finding a block moves it back.
    int idx = -1;
    ASSERT_TRUE(reader.FindBlockN(QStringLiteral("lith data"), idx));
    EXPECT_EQ(idx, 6);
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reader.Current()->ColTitles, QStringList({"Depth", "Text"}));
    // idx still holds 6 from the search above, so only blocks after that one are looked at.
    EXPECT_FALSE(reader.FindBlockN(QStringLiteral("lith data"), idx)) << "no later block of that name";
    // Back to -1, so that the refusal means the name is not listed at all, not merely that it does
    // not come later.
    idx = -1;
    EXPECT_FALSE(reader.FindBlockN(QStringLiteral("Unlisted"), idx));
    EXPECT_TRUE(reader.FindBlock(QStringLiteral("WATER")));
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reader.Current()->Name, QStringLiteral("Water"));
}

TEST_F(BlockReaderTest, LinesSplitIntoFields)
{
    // Empty fields count between commas, but a run of spaces is one delimiter, and a delimiter at
    // the end of the line adds no field. Quotes have meaning only when they enclose a whole field:
    // in the line with 12,5 the quote is never closed, so it stays as a character and the comma
    // splits; in "a" b text follows the closing quote, so both quotes are kept. A doubled quote
    // inside a quoted field gives one.
    const struct {
        const char *line;
        char delim;
        QStringList fields;
    } cases[] = {
        {"1,,2", ',', {"1", "", "2"}},
        {"1   2", ' ', {"1", "2"}},
        {"1,2,", ',', {"1", "2"}},
        {",a", ',', {"", "a"}},
        {"BH1,\"Smith, J\",12", ',', {"BH1", "Smith, J", "12"}},
        {"BH1,\"12,5", ',', {"BH1", "\"12", "5"}},
        {"\"He said \"\"hi\"\"\",3", ',', {"He said \"hi\"", "3"}},
        {"\"a\" b,c", ',', {"\"a\" b", "c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TInputBlock::SplitDataLine(QString::fromUtf8(c.line), QLatin1Char(c.delim)), c.fields);
    }
    TInputBlock b;
    b.AddDelimString(QStringLiteral("Depth,Value"), TInputBlock::dTitles, QLatin1Char(','));
    // Five fields under two titles: the extra ones are kept in the row and Cell still reaches
    // them, but they do not widen ColCount. Asking for a column beyond the fields gives an empty
    // string.
    b.AddDelimString(QStringLiteral("1,,2,3,4"), TInputBlock::dData, QLatin1Char(','));
    EXPECT_EQ(b.ColCount, 2) << "titles decide the column count";
    EXPECT_EQ(b.LineWidth(), 25);
    EXPECT_EQ(b.Cell(0, 4), QStringLiteral("4"));
    EXPECT_EQ(b.Cell(0, 20), QString());
}

// A title or unit left empty keeps its place, so every title stays over its own
// values; an empty title is named as a worksheet names it.
TEST_F(BlockReaderTest, TitlesAndUnitsKeepTheColumnsOfTheirValues)
{
    // The letter in a made-up title is the column's position, so an empty second title becomes
    // "Column B". In ";Depth;Value;" the leading delimiter makes an empty first column, while the
    // closing one adds none, which leaves three columns. Dropping the empty fields instead would
    // put "Value" over the values of its neighbour.
    const struct {
        const char *titles;
        const char *units;
        char delim;
        QStringList colTitles;
        QStringList colUnits;
    } cases[] = {
        {"Depth,,Value", "m,,g/l", ',', {"Depth", "Column B", "Value"}, {"m", "", "g/l"}},
        {";Depth;Value;", ";m;g/l;", ';', {"Column A", "Depth", "Value"}, {"", "m", "g/l"}},
        {"Depth\t\tValue", "m\t\tg/l", '\t', {"Depth", "Column B", "Value"}, {"m", "", "g/l"}},
        {"Depth   Value", "m   g/l", ' ', {"Depth", "Value"}, {"m", "g/l"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.titles);
        TInputBlock b;
        b.AddDelimString(QString::fromUtf8(c.titles), TInputBlock::dTitles, QLatin1Char(c.delim));
        b.AddDelimString(QString::fromUtf8(c.units), TInputBlock::dUnits, QLatin1Char(c.delim));
        EXPECT_EQ(b.ColTitles, c.colTitles);
        EXPECT_EQ(b.ColUnits, c.colUnits);
        EXPECT_EQ(b.ColCount, c.colTitles.size());
    }
}

TEST_F(BlockReaderTest, ATabLineWithAnEmptyFirstFieldKeepsIt)
{
    // Trimming the line before splitting it would remove the leading tab and shift "2.5" into the
    // first column.
    TASCIIReader reader;
    reader.SetFilename(fixture("leading_empty_tab.tab"));
    reader.GetAvailableBlocks();
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(row(*reader.Current(), 0), QStringList({"", "2.5", "sand"}));
}

TEST_F(BlockReaderTest, DelimiterTestLineEndsAndEncodings)
{
    TASCIIReader semicolon;
    semicolon.SetFilename(fixture("semicolon.txt"));
    // The delimiter passed in is a guess. False means that it does not fit the file, and the
    // variable then holds the one that was found.
    QChar delim = QLatin1Char('\t');
    EXPECT_FALSE(semicolon.TestDelimiter(delim));
    EXPECT_EQ(delim, QLatin1Char(';'));

    for (const char *name : {"lf.csv", "crlf.csv", "bom.csv"}) {
        SCOPED_TRACE(name);
        TASCIIReader reader;
        reader.Delim = QLatin1Char(',');
        // MoveNext is called without a listing first; it opens the file itself.
        reader.SetFilename(fixture(name));
        ASSERT_TRUE(reader.MoveNext());
        // A byte order mark left in place would stick to "Depth", and a carriage return to
        // "Value", so comparing both titles covers the start and the end of the line.
        EXPECT_EQ(reader.Current()->ColTitles, QStringList({"Depth", "Value"}));
        EXPECT_EQ(row(*reader.Current(), 1), QStringList({"2", "3.5"}));
    }
    // A degree sign in Windows-1252 is the single byte B0, which is not valid UTF-8 on its own;
    // the cell must still come out as one proper character.
    TASCIIReader cp1252;
    cp1252.Delim = QLatin1Char(',');
    cp1252.SetFilename(fixture("cp1252.csv"));
    ASSERT_TRUE(cp1252.MoveNext());
    EXPECT_EQ(cp1252.Current()->Cell(0, 1), QStringLiteral("45°"));
}

TEST_F(BlockReaderTest, CancelStopsReadingAndAnOverlongLineEndsTheBlock)
{
    TASCIIReader reader;
    reader.SetFilename(fixture("tab.tab"));
    // The flag is checked before the file is opened, so a cancelled read returns false and leaves
    // isFileOpen false.
    logging.Recorder.Aborted = true;
    EXPECT_FALSE(reader.MoveNext());
    EXPECT_FALSE(reader.isFileOpen) << "nothing was read";
    // The recorder is shared by the readers of this test; left set, the flag would stop the next
    // one too.
    logging.Recorder.Aborted = false;

    QStringList lines = {QStringLiteral("A,B"), QStringLiteral("1,2")};
    // MaxLineFields + 1 commas followed by text make MaxLineFields + 2 fields. The closing x
    // matters, because a trailing delimiter adds no field.
    lines << QStringLiteral(",").repeated(TInputBlock::MaxLineFields + 1) + QStringLiteral("x");
    lines << QStringLiteral("3,4");
    TASCIIReader wide;
    wide.Delim = QLatin1Char(',');
    // The file does not exist yet at this point; it is written below under the name the reader
    // holds, before MoveNext opens it.
    wide.SetFilename(dir.filePath(QStringLiteral("wide.csv")));
    test::WriteBytes(wide.Filename(), lines.join(QLatin1Char('\n')).toUtf8());
    ASSERT_TRUE(wide.MoveNext());
    // Only "1,2" is kept: the overlong third line ends the block, so the good line after it is not
    // read either. MoveNext still returns true for what came before.
    EXPECT_EQ(wide.Current()->LineCount(), 1);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().at(0).contains(QStringLiteral("Line 3 of \"%1\"").arg(wide.Filename())));
}

// Values past the last column title reach no column of an import: each block
// that has them says how many rows and where the first stands, once; an empty
// field past the titles, a file without titles and a listing of the fields say
// nothing.
TEST_F(BlockReaderTest, RowsLongerThanTheirTitlesAreReportedOncePerBlock)
{
    const QString file = dir.filePath(QStringLiteral("long rows.csv"));
    test::WriteBytes(file, "<Lith>\nTop,Base\n1,2\n3,4,sand\n5,6,\n7,8,9,10\n</Lith>\n<Water>\nDepth,Level\n1,2\n</Water>\n");
    TASCIIReader reader;
    reader.Delim = QLatin1Char(',');
    reader.SetFilename(file);
    reader.GetAvailableBlocks();
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reader.Current()->LineCount(), 4);
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reports(), QStringList({QStringLiteral("Values left out: Block \"Lith\" of \"%1\": 2 row(s) hold more "
                                                     "values than its 2 column titles; the values past the last title are "
                                                     "not imported (the first on line 4).")
                                          .arg(file)}));

    // Reading the block again says it again; without its rows, or without
    // titles, there is nothing to say.
    messages->Seen.clear();
    // Goes back to the start without reopening by name; the settings of the reader stay.
    reader.FirstBlock();
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reports().size(), 1);
    // Cleared once for both of the following passes: the check at the end of the test covers the
    // read without rows and the one without titles.
    messages->Seen.clear();
    reader.FirstBlock();
    reader.ReadData = false;
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reader.Current()->LineCount(), 0);
    reader.ReadData = true;
    // Set on the current block, and it holds for the next MoveNext. "Top,Base" then counts as
    // data, and the widest row, "7,8,9,10", gives the 4 columns.
    reader.Current()->hasColTitles = false;
    reader.FirstBlock();
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reader.Current()->ColCount, 4);
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(BlockReaderTest, RealAgsFilesSplitAsQuotedCommaText)
{
    // Every line of an AGS 4 file is quoted fields joined by commas, and text
    // values hold commas: each line must give one field per quoted value.
    const QDir real(QStringLiteral("/work/shared/data/ags-real"));
    const QStringList files = real.entryList({QStringLiteral("*.ags")}, QDir::Files);
    // The folder is not part of the fixtures, so its absence skips the test instead of failing it.
    if (files.isEmpty())
        GTEST_SKIP() << "no real AGS files on this machine";
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        TASCIIReader reader;
        reader.Delim = QLatin1Char(',');
        // Must be set before MoveNext: otherwise the first line would be taken as titles, and the
        // rows would no longer match the lines of the file one to one.
        reader.Current()->hasColTitles = false;
        reader.SetFilename(real.filePath(name));
        ASSERT_TRUE(reader.MoveNext());
        QString text;
        ASSERT_TRUE(ReadTextFile(real.filePath(name), text));
        QStringList lines;
        // Lines that are blank once trimmed make no row, so they are left out here as well. The
        // loop below pairs row r with line r and relies on this.
        for (const QString &line : SplitLines(text)) {
            if (!TrimControl(line).isEmpty())
                lines << TrimControl(line);
        }
        const TInputBlock &b = *reader.Current();
        ASSERT_EQ(b.LineCount(), lines.size());
        int checked = 0;
        for (int r = 0; r < b.LineCount(); ++r) {
            const QString &line = lines.at(r);
            // Only lines that start and end with a quote can be counted by their separators. For
            // example "LOCA","a, b","x" holds two quote-comma-quote separators and so three
            // fields; the comma inside the second value is not counted.
            if (!line.startsWith(QLatin1Char('"')) || !line.endsWith(QLatin1Char('"')))
                continue;
            EXPECT_EQ(b.RowWidth(r), line.count(QLatin1String("\",\"")) + 1) << line.toStdString();
            ++checked;
        }
        // Guards against passing on a file in which nearly every line was skipped.
        EXPECT_GT(checked, 10);
    }
}

// ---- Workbooks -------------------------------------------------------------------------

TEST_F(BlockReaderTest, WorksheetsBecomeBlocks)
{
    TXlsxWriter writer;
    const int lith = writer.AddSheet(QStringLiteral("LITHOLOGY DATA"));
    QList<TXlsxCell> titles;
    // 28 columns go past Z, so the lettering must continue with AA and AB. The titles of columns 2
    // and 28 are left empty to have them named by letter.
    for (int c = 1; c <= 28; ++c)
        titles << (c == 2 || c == 28 ? TXlsxCell() : TXlsxCell::Text(QStringLiteral("T%1").arg(c)));
    QList<TXlsxCell> values = {TXlsxCell::Number(12.5), TXlsxCell::Error(QStringLiteral("#N/A"))};
    values.resize(28);
    // A value under the empty last title keeps column 28 within the used range of the sheet.
    values[27] = TXlsxCell::Text(QStringLiteral("last"));
    writer.WriteRows(lith, 1, 1, {titles, values});
    const int late = writer.AddSheet(QStringLiteral("late start"));
    writer.WriteRows(late, 3, 3, {{TXlsxCell::Text(QStringLiteral("Depth"))}, {TXlsxCell::Number(1)}});
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(writer.Save(path).Ok);

    // Numbers become text in the user's locale, so 12.5 is expected with a decimal comma. The
    // locale has to be in force before the sheet is read.
    test::ScopedLocale german{QStringLiteral("de_DE")};
    TExcelReader reader;
    reader.SetFilename(path);
    reader.GetAvailableBlocks();
    EXPECT_EQ(reader.AvailableBlocks, QStringList({"Lithology Data", "Late Start"}));
    ASSERT_TRUE(reader.FindBlock(QStringLiteral("Lithology Data")));
    ASSERT_TRUE(reader.MoveNext());
    // b refers to the reader's current block, so all checks on it stand before the next MoveNext.
    const TInputBlock &b = *reader.Current();
    ASSERT_EQ(b.ColTitles.size(), 28);
    EXPECT_EQ(b.ColTitles.at(1), QStringLiteral("Column B"));
    EXPECT_EQ(b.ColTitles.at(27), QStringLiteral("Column AB"));
    EXPECT_EQ(b.Cell(0, 0), QStringLiteral("12,5"));
    EXPECT_EQ(b.Cell(0, 1), QString()) << "an error cell";
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reader.Current()->ColTitles, QStringList({"Depth"})) << "the used range starts at C3";
    EXPECT_EQ(reader.Current()->Cell(0, 0), QStringLiteral("1"));
    EXPECT_FALSE(reader.MoveNext());
}

TEST_F(BlockReaderTest, AWorkbookWrittenByLibreOffice)
{
    TExcelReader reader;
    reader.SetFilename(fixture("workbook.xlsx"));
    reader.GetAvailableBlocks();
    EXPECT_EQ(reader.AvailableBlocks, QStringList({"Lithology Data", "Readings"}));
    ASSERT_TRUE(reader.MoveNext());
    const TInputBlock &lith = *reader.Current();
    EXPECT_EQ(lith.ColTitles, QStringList({"Top", "Base", "Code", "Ratio"}));
    // The Ratio cell is empty in this row but still counts, so each row fills all four titles.
    EXPECT_EQ(row(lith, 0), QStringList({"0", "1.5", "SA", ""}));
    EXPECT_EQ(row(lith, 1), QStringList({"1.5", "3", "CL", "0.25"}));
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_EQ(reader.Current()->ColTitles, QStringList({"Depth", "Column B", "Value"}));

    // A sheet that went missing since the listing.
    reader.AvailableBlocks[0] = QStringLiteral("Gone");
    reader.FirstBlock();
    EXPECT_FALSE(reader.MoveNext());
    EXPECT_EQ(reports(), QStringList({"Error reading worksheet: 'Gone' not found."}));
}

// A sheet too large to read names the cells it really spans, not the end of the
// first part a read takes.
TEST_F(BlockReaderTest, ASheetTooLargeToReadNamesItsWholeSpan)
{
    TXlsxWriter writer;
    const int sheet = writer.AddSheet(QStringLiteral("Spread"));
    writer.WriteRows(sheet, 1, 1, {{TXlsxCell::Text(QStringLiteral("Depth"))}, {TXlsxCell::Number(1)}});
    // The second write puts one value in the last cell a sheet can have. Few cells are filled, but
    // the used range is 1048576 rows by 16384 columns, which is 17179869184 cells, and the refusal
    // goes by that span.
    writer.WriteRows(sheet, kXlsxMaxRows, kXlsxMaxColumns, {{TXlsxCell::Number(2)}});
    const QString path = dir.filePath(QStringLiteral("spread.xlsx"));
    ASSERT_TRUE(writer.Save(path).Ok);
    TExcelReader reader;
    reader.SetFilename(path);
    reader.GetAvailableBlocks();
    EXPECT_FALSE(reader.MoveNext());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().at(0).contains(QStringLiteral("spans 17179869184 cells from A1 to XFD1048576")))
        << reports().at(0).toStdString();
}

TEST_F(BlockReaderTest, RefusedAndMissingFiles)
{
    const QString legacy = dir.filePath(QStringLiteral("old.xls"));
    // Named like an old workbook but not an xlsx package. The listing throws, and the reader must
    // be left closed with no blocks listed.
    test::WriteBytes(legacy, QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + QByteArray(504, '\0'));
    TExcelReader excel;
    excel.SetFilename(legacy);
    EXPECT_THROW(excel.GetAvailableBlocks(), EXlsxError);
    EXPECT_TRUE(excel.AvailableBlocks.isEmpty());
    EXPECT_FALSE(excel.isFileOpen);

    // Quotes in the name show that the message doubles them. The file is never created.
    const QString missing = dir.filePath(QStringLiteral("no \"such\".csv"));
    TASCIIReader text;
    text.SetFilename(missing);
    // The missing file is reported first and EAbort thrown after that. The comparison below also
    // shows that the workbook error came only as an exception, since the list holds nothing from
    // it.
    EXPECT_THROW(text.MoveNext(), EAbort);
    QString quoted = missing;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    EXPECT_EQ(reports(), QStringList({QStringLiteral("Import error:  file does not exist \"%1\"").arg(quoted)}));
}

// ---- dBase -------------------------------------------------------------------------------

TEST_F(BlockReaderTest, ADbaseTableIsOneBlockWithoutItsDeletedRecords)
{
    test::DbfTables tables;
    WM_MAKE_DBF_TABLES(tables);
    QByteArray bytes = tables.Bytes(QStringLiteral("values"));
    // In dBase a deleted record stays in the file and is only marked with an asterisk, so the
    // reader has to skip it itself. The changed bytes are written back before the reader opens the
    // table.
    test::DbfTables::setFlag(bytes, 2, '*');
    tables.Write(QStringLiteral("values"), bytes);

    TDBFReadr reader;
    reader.SetFilename(tables.Path(QStringLiteral("values")));
    reader.GetAvailableBlocks();
    // The one block is listed as "Data" and not after the file, which is called values here.
    EXPECT_EQ(reader.AvailableBlocks, QStringList({"Data"}));
    EXPECT_TRUE(reader.FindBlock(QStringLiteral("DATA")));
    ASSERT_TRUE(reader.MoveNext());
    const TInputBlock &b = *reader.Current();
    EXPECT_EQ(b.Title, QStringLiteral("Data"));
    EXPECT_EQ(b.ColTitles, QStringList({"NAME", "AMOUNT", "WHEN", "FLAG", "WHO"}));
    ASSERT_EQ(b.LineCount(), 2);
    EXPECT_EQ(b.Cell(0, 0), QStringLiteral("abc"));
    EXPECT_EQ(b.Cell(1, 0), QStringLiteral("x"));

    TDBFReadr empty;
    empty.SetFilename(tables.Path(QStringLiteral("empty")));
    // A table without records still gives a block with its titles, so true from MoveNext does not
    // promise any rows.
    ASSERT_TRUE(empty.MoveNext());
    EXPECT_EQ(empty.Current()->ColTitles, QStringList({"NAME", "DEPTH"}));
    EXPECT_EQ(empty.Current()->LineCount(), 0);
}

} // namespace
} // namespace wm
