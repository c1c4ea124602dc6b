// Workbooks read from hand-made packages and from our own writer, and the files
// and values both refuse.
#include "platform/xlsx_reader.h"
#include "platform/input_bounds.h"
#include "platform/xlsx_writer.h"

#include "test_support.h"
#include "tools/xlsx_probe/xlsx_listing.h"
#include "zip_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <cmath>
#include <limits>

namespace wm {
namespace {

using TParts = QList<std::pair<QString, QString>>; // archive entry, fixture file

// A fixture that cannot be read is noticed in packageEntries, which expects bytes for each part.
QByteArray fixturePart(const QString &file) { return test::ReadBytes(test::FixturePath(QStringLiteral("xlsx/parts/") + file)); }

// The archive on disk is a stopover: each call uses the same name in dir, and the bytes returned
// no longer depend on the file, so one test can build several packages in one directory.
QByteArray zipBytes(const QTemporaryDir &dir, const QList<test::TZipFixtureEntry> &entries)
{
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    EXPECT_TRUE(test::MakeZip(path, entries));
    return test::ReadBytes(path);
}

// Pairs each archive entry with the bytes of its fixture, in the order given. An empty fixture is
// reported by its own name here, as it would otherwise show up later as a puzzling refusal by the
// reader.
QList<test::TZipFixtureEntry> packageEntries(const TParts &parts)
{
    QList<test::TZipFixtureEntry> entries;
    for (const auto &[entry, file] : parts) {
        const QByteArray bytes = fixturePart(file);
        EXPECT_FALSE(bytes.isEmpty()) << file.toStdString();
        entries << test::TZipFixtureEntry{entry, bytes};
    }
    return entries;
}

// The usual package around one sheet part.
TParts withSheet(const QString &sheetFile)
{
    return {{QStringLiteral("[Content_Types].xml"), QStringLiteral("content_types.xml")},
            {QStringLiteral("_rels/.rels"), QStringLiteral("package.rels")},
            {QStringLiteral("xl/workbook.xml"), QStringLiteral("workbook.xml")},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("workbook.rels")},
            {QStringLiteral("xl/styles.xml"), QStringLiteral("styles.xml")},
            {QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("shared_strings.xml")},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheetFile}};
}

// Works on its own copy of the list, so calls can be nested. An entry that is not in the list
// changes nothing and gives no sign of it, so the name has to match the one in withSheet exactly.
TParts replaced(TParts parts, const QString &entry, const QString &file)
{
    for (auto &part : parts)
        if (part.first == entry)
            part.second = file;
    return parts;
}

// Like replaced, this changes a copy and passes over a name it does not find; a misspelt entry
// would leave the part in the package and the case would test something else.
TParts without(TParts parts, const QString &entry)
{
    parts.removeIf([&](const auto &part) { return part.first == entry; });
    return parts;
}

// Positions count from 1 without gaps over the sheets the reader lists. In the chart sheet case
// below, the two worksheets are therefore 1 and 2, although a chart sheet stands between them. A
// refusal passes through as EXlsxError, to be caught by the caller.
QString listing(const QByteArray &bytes)
{
    TXlsxReader reader;
    reader.OpenBytes(bytes, QStringLiteral("made.xlsx"));
    for (int i = 0; i < reader.Sheets().size(); ++i)
        EXPECT_EQ(reader.Sheets()[i].Position, i + 1);
    return test::XlsxListing(reader);
}

// What other writers put in a package: prefixes, inline and rich strings, escapes,
// missing references, absolute targets, chart sheets and both date counts.
TEST(XlsxReader, ReadsHandMadePackagesOfOtherWriters)
{
    QTemporaryDir dir;
    const QString ws1 = QStringLiteral("xl/worksheets/sheet1.xml");
    // Expected has a line for each sheet, with its name and used range, and then one for each
    // value: the cell, a letter for its kind (s text, n number, d date, e error, b Boolean) and
    // the value. "C4 n 3" is the number 3 in C4. Cells without a value get no line, so the listing
    // also shows that nothing extra was read.
    const struct {
        const char *Name;
        TParts Parts;
        const char *Expected;
    } cases[] = {
        {"shared, rich, inline and formula strings", withSheet(QStringLiteral("sheet_strings.xml")),
         "sheet Data A1:F1\nA1 s alpha\nB1 s Bold text\nC1 s line\\rend & more\nD1 s in line\nE1 s from formula\n"
         "F1 s _x0041_\n"},
        {"cells and rows without a reference, no dimension", withSheet(QStringLiteral("sheet_no_refs.xml")),
         "sheet Data A1:D5\nA1 n 1\nB1 n 2\nC4 n 3\nD4 n 4\nA5 s five\n"},
        {"date styles, the 1900 count, errors, Booleans and cached results", withSheet(QStringLiteral("sheet_serials.xml")),
         "sheet Data A1:C4\nA1 d 1900-02-28T00:00:00\nB1 d 1900-02-28T00:00:00\nC1 d 1900-03-01T00:00:00\n"
         "A2 d 2023-03-15T12:00:00\nB2 n 1.5\nC2 n 2\nA3 d 2024-02-29T06:30:00\nB3 e #DIV/0!\nC3 b TRUE\n"
         "A4 d 2023-03-15T12:00:00\nC4 n 5\n"},
        {"absolute sheet target, no shared strings and no styles",
         replaced(without(without(withSheet(QStringLiteral("sheet_plain.xml")), QStringLiteral("xl/styles.xml")),
                          QStringLiteral("xl/sharedStrings.xml")),
                  QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("workbook_absolute.rels")),
         "sheet Data C3:D3\nC3 n -3.25\nD3 s x\n"},
        {"every element prefixed",
         {{QStringLiteral("_rels/.rels"), QStringLiteral("prefixed_package.rels")},
          {QStringLiteral("xl/workbook.xml"), QStringLiteral("prefixed_workbook.xml")},
          {QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("prefixed_workbook.rels")},
          {QStringLiteral("xl/styles.xml"), QStringLiteral("prefixed_styles.xml")},
          {QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("prefixed_shared_strings.xml")},
          {ws1, QStringLiteral("prefixed_sheet.xml")}},
         "sheet Prefixed A1:C2\nA1 s one\nB1 s two\nA2 d 1900-03-01T00:00:00\nC2 s three\n"},
        {"a chart sheet between two worksheets, the second hidden",
         replaced(replaced(withSheet(QStringLiteral("sheet_plain.xml")), QStringLiteral("xl/workbook.xml"),
                           QStringLiteral("workbook_chart.xml")),
                  QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("workbook_chart.rels"))
             + TParts{{QStringLiteral("xl/chartsheets/sheet1.xml"), QStringLiteral("chartsheet.xml")},
                      {QStringLiteral("xl/worksheets/sheet2.xml"), QStringLiteral("sheet_second.xml")}},
         "sheet First C3:D3\nC3 n -3.25\nD3 s x\nsheet Second (hidden) empty\n"},
        {"the 1904 count", replaced(withSheet(QStringLiteral("sheet_1904.xml")), QStringLiteral("xl/workbook.xml"),
                                    QStringLiteral("workbook_1904.xml")),
         "sheet Mac A1:C1\nA1 d 1904-01-01T00:00:00\nB1 d 1904-01-02T06:00:00\nC1 n 1.25\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Caught inside the loop, so a package that is refused fails its own case and the cases
        // after it still run.
        try {
            EXPECT_EQ(listing(zipBytes(dir, packageEntries(c.Parts))).toStdString(), std::string(c.Expected));
        } catch (const EXlsxError &e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    }
}

// Workbooks LibreOffice Calc wrote from our flat ODS files (the fixtures' README
// holds the command): its shared strings with rich runs, its custom date codes,
// Booleans, cached formula results and errors, a merged cell, a hidden sheet, a sheet
// without values and one starting at C3, against listings written from the ODS.
TEST(XlsxReader, ReadsWorkbooksLibreOfficeWrote)
{
    for (const char *name : {"calc_book"}) {
        SCOPED_TRACE(name);
        const QString base = test::FixturePath(QStringLiteral("xlsx/libreoffice/") + QLatin1String(name));
        TXlsxReader reader;
        try {
            reader.Open(base + QStringLiteral(".xlsx"));
            // The whole listing is compared as one text, so a missing cell, an extra one or a
            // changed order of cells fails as well as a wrong value.
            EXPECT_EQ(test::XlsxListing(reader).toStdString(),
                      test::ReadBytes(base + QStringLiteral(".listing")).toStdString());
        } catch (const EXlsxError &e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    }
}

// Compares three views of a sheet: UsedRows begins at the top left cell of the used range,
// RowsFromA1 at A1 whatever the range, and FirstRow is the top row of the range. The first sheet
// begins at A1, the second at C3, where the first two views differ.
TEST(XlsxReader, UsedRangeAndBlocksOfASheetStartingAtC3)
{
    QTemporaryDir dir;
    TXlsxReader reader;
    reader.OpenBytes(zipBytes(dir, packageEntries(withSheet(QStringLiteral("sheet_no_refs.xml")))), QStringLiteral("x.xlsx"));
    // The sheet is named "Data", so finding it as "DATA" shows that case does not count. The
    // result is a position from 1, as ReadSheet takes it.
    ASSERT_EQ(reader.FindSheet(QStringLiteral("DATA")), 1);
    const TXlsxSheet sheet = reader.ReadSheet(1);
    EXPECT_EQ(sheet.UsedRange().RowCount(), 5);
    EXPECT_EQ(sheet.UsedRange().ColumnCount(), 4);
    // The lists count from 0 at the corner of the range, here A1, so rows[3][3] is D4. Rows are
    // filled up to the width of the range: the first holds A1 and B1 and gets two empty cells to
    // reach four columns.
    const QList<TXlsxRow> rows = sheet.UsedRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[1][0].IsEmpty());     // row 2 holds nothing
    EXPECT_EQ(rows[3][3], TXlsxCell::Number(4));
    EXPECT_EQ(sheet.FirstRow(), (TXlsxRow{TXlsxCell::Number(1), TXlsxCell::Number(2), {}, {}}));

    // The same reader takes a second workbook, whose sheet 1 now answers to ReadSheet(1).
    reader.OpenBytes(zipBytes(dir, packageEntries(withSheet(QStringLiteral("sheet_plain.xml")))), QStringLiteral("x.xlsx"));
    const TXlsxSheet c3 = reader.ReadSheet(1);
    EXPECT_EQ(c3.UsedRange().FirstRow, 3);
    EXPECT_EQ(c3.UsedRange().FirstColumn, 3);
    EXPECT_EQ(c3.UsedRows(), (QList<TXlsxRow>{{TXlsxCell::Number(-3.25), TXlsxCell::Text(QStringLiteral("x"))}}));
    // Counted from A1, the values of C3 and D3 need two empty rows above and two empty cells in
    // front: three rows, the last of four cells, with C3 at [2][2]. UsedRows gave the same values
    // as one row of two.
    const QList<TXlsxRow> fromA1 = c3.RowsFromA1();
    ASSERT_EQ(fromA1.size(), 3);
    EXPECT_EQ(fromA1[2].size(), 4);
    EXPECT_EQ(fromA1[2][2], TXlsxCell::Number(-3.25));
    EXPECT_TRUE(fromA1[0][0].IsEmpty());
}

// Sets the declared uncompressed size of one entry, in its local header and in the
// central directory, leaving the data as it is.
void declareSize(QByteArray &zip, const QByteArray &name, quint32 size)
{
    // Writes the size with its lowest byte first, as zip headers store numbers: 0xF0000000 becomes
    // 00 00 00 F0.
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    // An entry's name follows the 30 fixed bytes of its local header and the 46 of its central
    // directory record, so the signature is looked for that far in front of each match. The
    // uncompressed size is at offset 22 in the first and 24 in the second. A match without a
    // signature before it is other data and is left alone.
    for (qsizetype at = 0; (at = zip.indexOf(name, at)) >= 0; at += name.size()) {
        if (at >= 30 && zip.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4))
            put(at - 30 + 22);
        else if (at >= 46 && zip.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4))
            put(at - 46 + 24);
    }
}

// The fixture's sheet part is taken out before the given one is added, as the archive would
// otherwise be asked to hold two entries of one name. The other parts stay the usual ones, so a
// refusal can be traced to the sheet.
QByteArray sheetPackage(const QTemporaryDir &dir, const QByteArray &sheetXml)
{
    QList<test::TZipFixtureEntry> entries = packageEntries(without(withSheet(QStringLiteral("sheet_plain.xml")),
                                                                   QStringLiteral("xl/worksheets/sheet1.xml")));
    entries << test::TZipFixtureEntry{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml};
    return zipBytes(dir, entries);
}

// A sheet is inflated a megabyte at a time: a text, a comment and a tag longer than
// that, and tags cut at every place by a chunk's end, read as in a small part.
TEST(XlsxReader, TokensLongerThanAChunkAndCutByItsEndRead)
{
    QTemporaryDir dir;
    // Longer than a chunk in bytes, within the most characters a value may hold.
    const QString longText(700'000, QChar(0xE9));
    // XML allows no double hyphen inside a comment, so each pair becomes a hyphen and a blank.
    // That keeps the length of 1,200,000 bytes, and the comment still spans more than a chunk.
    QByteArray xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                     "<!-- " + QByteArray(1'200'000, '-').replace("--", "- ") + " -->"
                     "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + longText.toUtf8() + "</t></is></c></row>";
    // Rows of one shape, so their tags fall on every offset of the chunk boundaries.
    for (int r = 2; r <= 120'000; ++r)
        xml += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"B" + QByteArray::number(r) + "\"><v>" +
               QByteArray::number(r % 97) + "</v></c></row>";
    xml += "</sheetData></worksheet>";
    TXlsxReader reader;
    reader.OpenBytes(sheetPackage(dir, xml), QStringLiteral("long.xlsx"));
    const TXlsxSheet sheet = reader.ReadSheet(1);
    EXPECT_EQ(sheet.Cell(1, 1), TXlsxCell::Text(longText));
    // A1 and one cell in each of the rows 2 to 120,000: 1 + 119,999 values. A tag lost or read
    // twice at the end of a chunk would change the count, even in a row that is not sampled below.
    EXPECT_EQ(sheet.ValueCount(), 120'000);
    // Rows from the beginning, the middle and the end stand for the rest; row 65,537, for one,
    // must hold 65,537 % 97 = 62.
    for (int r : {2, 5000, 65'537, 119'999, 120'000})
        EXPECT_EQ(sheet.Cell(r, 2), TXlsxCell::Number(r % 97)) << r;
}

// A package of the usual parts with its shared strings and its sheet given.
QByteArray bookPackage(const QTemporaryDir &dir, const QByteArray &sharedXml, const QByteArray &sheetXml)
{
    // Both parts are taken out first so that the given ones do not stand beside a second entry of
    // the same name.
    QList<test::TZipFixtureEntry> entries = packageEntries(
        without(without(withSheet(QStringLiteral("sheet_plain.xml")), QStringLiteral("xl/worksheets/sheet1.xml")),
                QStringLiteral("xl/sharedStrings.xml")));
    entries << test::TZipFixtureEntry{QStringLiteral("xl/sharedStrings.xml"), sharedXml}
            << test::TZipFixtureEntry{QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml};
    return zipBytes(dir, entries);
}

// A value past the most characters one may hold is refused where a cell shows it,
// naming the cell and the bound; a string no cell shows costs nothing. Texts of
// exactly the bound, their entities and line ends cut by every chunk's end, read whole.
TEST(XlsxReader, ValuesPastTheBoundAreRefusedNamingTheirCell)
{
    QTemporaryDir dir;
    const QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray tail = "</sheetData></worksheet>";
    const QByteArray past(kMaxValueChars + 1, 'p');
    // Two runs of this length and one more character make the bound plus one. Neither run is too
    // long by itself, so the bound has to be applied to the joined text.
    const QByteArray half(kMaxValueChars / 2, 'h');
    // Cells refer to these strings by their index from 0: 0 is the short one, 1 is too long in one
    // piece and 2 is too long once its runs are joined. The table is the same in each case,
    // including the one that must be read.
    const QByteArray strings = sst + "<si><t>short</t></si><si><t>" + past + "</t></si><si><r><t>" + half +
                               "</t></r><r><t>" + half + "h</t></r></si></sst>";
    const struct {
        const char *Name;
        QByteArray Sheet;
        const char *Cell; // empty: read
    } cases[] = {
        {"a shared string", head + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>1</v></c></row>" + tail,
         "cell B2 of the worksheet \"Data\""},
        {"rich runs together", head + "<row r=\"3\"><c r=\"C3\" t=\"s\"><v>2</v></c></row>" + tail, "cell C3"},
        {"an inline string", head + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + past + "</t></is></c></row>" + tail,
         "cell A1"},
        {"a formula's text", head + "<row r=\"4\"><c r=\"D4\" t=\"str\"><f>A1</f><v>" + past + "</v></c></row>" + tail,
         "cell D4"},
        {"a string no cell shows", head + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + tail, ""},
    };
    // Opening and reading share one try block, so a refusal may come from either. What is tested
    // is that it comes, and that it names the file, the cell and the bound.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(QStringLiteral("Long Values.xlsx"));
        test::WriteBytes(path, bookPackage(dir, strings, c.Sheet));
        TXlsxReader reader;
        try {
            reader.Open(path);
            const TXlsxSheet sheet = reader.ReadSheet(1);
            // Reached when nothing was refused, which is right for the last case alone, where Cell
            // is empty.
            EXPECT_STREQ(c.Cell, "") << "not refused";
            EXPECT_EQ(sheet.Cell(1, 1), TXlsxCell::Text(QStringLiteral("short")));
        } catch (const EXlsxError &e) {
            // Cut to 400 characters, so a message that carried the long value could not flood the
            // test output.
            const std::string said = e.Message().left(400).toStdString();
            // Stops here if the case meant to be read was refused; the checks below would say
            // nothing useful about it.
            ASSERT_STRNE(c.Cell, "") << said;
            EXPECT_TRUE(e.Message().contains(path)) << said;
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Cell))) << said;
            EXPECT_TRUE(e.Message().contains(QString::number(kMaxValueChars))) << said;
        }
    }

    // Nine bytes a pattern and four characters: the chunk's ends fall on every byte
    // of it across the strings, each of exactly the bound.
    QByteArray pattern;
    QString expected;
    // The entity gives one character and XML reading turns CR LF into a single line feed, so
    // "ab&amp;\r\n" becomes "ab&\n". A quarter of the bound in repeats then gives a value of
    // exactly the bound.
    for (qsizetype i = 0; i < kMaxValueChars / 4; ++i) {
        pattern += "ab&amp;\r\n";
        expected += QStringLiteral("ab&\n");
    }
    QByteArray atBound = sst;
    QByteArray sheetXml = head + "<row r=\"1\">";
    // Five shared strings with the same text, shown by A1 to E1 through the indexes 0 to 4. F1
    // gets the text inline, so both ways a string is stored meet the bound.
    for (int i = 0; i < 5; ++i) {
        atBound += "<si><t>" + pattern + "</t></si>";
        sheetXml += "<c r=\"" + QByteArray(1, char('A' + i)) + "1\" t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
    }
    atBound += "</sst>";
    sheetXml += "<c r=\"F1\" t=\"inlineStr\"><is><t>" + pattern + "</t></is></c></row>" + tail;
    TXlsxReader reader;
    reader.OpenBytes(bookPackage(dir, atBound, sheetXml), QStringLiteral("at-bound.xlsx"));
    const TXlsxSheet sheet = reader.ReadSheet(1);
    // Holds because the bound divides by 4. With another bound the texts would fall short of it,
    // and the test would no longer touch the limit.
    ASSERT_EQ(expected.size(), kMaxValueChars);
    // Compared as a plain truth value, so that a failure prints the column and not two texts of
    // the full length.
    for (int column = 1; column <= 6; ++column)
        EXPECT_TRUE(sheet.Cell(1, column) == TXlsxCell::Text(expected)) << column;
}

// Damaged files and files that are no workbook: each refused with a message that
// names the file, and the workbook open before stays open.
TEST(XlsxReader, RefusesDamagedFilesNamingThem)
{
    QTemporaryDir dir;
    const QByteArray good = zipBytes(dir, packageEntries(withSheet(QStringLiteral("sheet_plain.xml"))));
    // Only the declared size changes, to 3840 MiB; the compressed data stays that of the small
    // sheet. The refusal thus has to rest on what the headers say.
    QByteArray huge = good;
    declareSize(huge, "xl/worksheets/sheet1.xml", 0xF0000000u);
    const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray tail = "</sheetData></worksheet>";
    QByteArray legacy("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    legacy += QByteArray(504, '\0');

    // The limits are missed by one. XFE is column 24 * 676 + 6 * 26 + 5 = 16385, while XFD, the
    // last, is 16384; row 1048577 follows the last row, 1048576. The row number is tried twice, in
    // a cell reference and on a row without cells, since either can carry it.
    const struct {
        const char *Name;
        QByteArray Bytes;
        const char *Says;
    } cases[] = {
        {"a legacy .xls file", legacy, "legacy Excel workbook (.xls)"},
        {"a text file", "Depth,Gamma\n1.0,45\n", "is no zip archive"},
        {"an archive cut in the middle", good.left(good.size() / 2), "is no zip archive"},
        {"a zip without a workbook",
         zipBytes(dir, {{QStringLiteral("readme.txt"), "nothing"}, {QStringLiteral("_rels/.rels"), fixturePart(QStringLiteral("package.rels"))}}),
         "holds no workbook"},
        {"a shared string past the table", sheetPackage(dir, head + "<row><c t=\"s\"><v>4</v></c></row>" + tail),
         "shared string 4"},
        {"a column past XFD", sheetPackage(dir, head + "<row><c r=\"XFE1\"><v>1</v></c></row>" + tail), "\"XFE1\""},
        {"a row past the last", sheetPackage(dir, head + "<row><c r=\"A1048577\"><v>1</v></c></row>" + tail),
         "\"A1048577\""},
        {"a row number past the last", sheetPackage(dir, head + "<row r=\"1048577\"/>" + tail), "row number"},
        {"a number that is none", sheetPackage(dir, head + "<row><c><v>1,5</v></c></row>" + tail), "no number"},
        {"a sheet that is not well-formed", sheetPackage(dir, head + "<row><c><v>1</c></row>" + tail),
         "xl/worksheets/sheet1.xml"},
        {"a sheet cut short", sheetPackage(dir, head + "<row><c><v>1</v>"), "ends inside"},
        {"a huge declared size", huge, "more than the 512 MiB"},
        {"a relationship to no entry",
         zipBytes(dir, packageEntries(without(withSheet(QStringLiteral("sheet_plain.xml")), QStringLiteral("xl/worksheets/sheet1.xml")))),
         "names no part"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsxReader reader;
        // A good workbook is opened first, so that there is something to lose when the bad one is
        // refused.
        reader.OpenBytes(good, QStringLiteral("good.xlsx"));
        const QString path = dir.filePath(QStringLiteral("Bad Book.xlsx"));
        test::WriteBytes(path, c.Bytes);
        try {
            // Damage to the container shows when the file is opened, damage inside a sheet may
            // show only when that sheet is read. Both are done here, so the case need not say
            // which step refuses.
            reader.Open(path);
            for (const TXlsxSheetInfo &sheet : reader.Sheets())
                (void)reader.ReadSheet(sheet.Position);
            ADD_FAILURE() << "not refused";
        } catch (const EXlsxError &e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Says))) << e.Message().toStdString();
        }
        // If Open refused the file, the reader still has the good workbook, which must also still
        // be readable. If the refusal came from ReadSheet, the reader has already moved on to the
        // bad file and this check does not apply.
        if (reader.FileName() == QStringLiteral("good.xlsx")) {
            ASSERT_EQ(reader.Sheets().size(), 1);
            EXPECT_EQ(reader.ReadSheet(1).Cell(3, 3), TXlsxCell::Number(-3.25));
        }
    }
}

// ---- Writing ---------------------------------------------------------------------

QString entryText(const QByteArray &zip, const char *name)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from the caller's bytes, which
    // therefore have to last until the archive is discarded.
    zip_source_t *source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    QByteArray bytes;
    if (zip_file_t *file = archive ? zip_fopen(archive, name, 0) : nullptr) {
        char buffer[4096];
        // zip_fread gives 0 at the end and a negative number on failure, and either ends the loop.
        for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, qsizetype(n));
        zip_fclose(file);
    }
    // An opened archive owns its source, and zip_discard frees both without writing. If opening
    // failed, the source still belongs to this function and has to be freed by itself; doing both
    // would free it twice.
    if (archive)
        zip_discard(archive);
    else
        zip_source_free(source);
    zip_error_fini(&error);
    return QString::fromUtf8(bytes);
}

TEST(XlsxWriter, EveryCellKindReadsBackAsWritten)
{
    QTemporaryDir dir;
    // Values that are easily changed on the way. 0.1 + 0.2 needs 17 digits to come back as the
    // same double. "_x0041_" looks like the format's own escape and would read as "A" if it were
    // written plainly. XML reading would turn CR LF into LF, XML 1.0 has no place for the control
    // character, and half a surrogate pair has no UTF-8 form, so these need escaping. An empty
    // text must also stay different from an empty cell.
    const QList<TXlsxRow> values = {
        {TXlsxCell::Number(0.1), TXlsxCell::Number(1e-7), TXlsxCell::Number(12345678.9), TXlsxCell::Number(-3.25),
         TXlsxCell::Number(0.1 + 0.2), TXlsxCell::Number(1e300), TXlsxCell::Number(-0.0)},
        {TXlsxCell::Text(QStringLiteral("a, \"quoted\" text")), TXlsxCell::Text(QStringLiteral("  leading and trailing ")),
         TXlsxCell::Text(QStringLiteral("line\nfeed\tand tab")), TXlsxCell::Text(QStringLiteral("_x0041_ stays")),
         TXlsxCell::Text(QStringLiteral("cr\r\nend")), TXlsxCell::Text(QStringLiteral("ctl\x01 & <tag>")),
         TXlsxCell::Text(QString::fromUtf8("Grès 😀 ü"))},
        {TXlsxCell::Boolean(true), {}, TXlsxCell::Boolean(false), TXlsxCell::Error(QStringLiteral("#N/A")),
         TXlsxCell::Text(QString()), TXlsxCell::Text(QString(QChar(0xD800)) + QStringLiteral("lone"))},
        {TXlsxCell::DateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 30, 250))),
         TXlsxCell::DateTime(QDateTime(QDate(1900, 2, 28), QTime(0, 0))),
         TXlsxCell::DateTime(QDateTime(QDate(1900, 3, 1), QTime(6, 0))),
         TXlsxCell::DateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)))},
    };
    TXlsxWriter writer;
    // AddSheet gives an index from 0, while the reader counts positions from 1: curves is 1 here
    // and is read below with ReadSheet(2).
    const int setup = writer.AddSheet(QStringLiteral("SETUPGRD"));
    const int curves = writer.AddSheet(QStringLiteral("CRV_Gamma Ray"));
    writer.AddSheet(QStringLiteral("LTH_Lithology"));
    writer.WriteRows(curves, 2, 3, values);
    // Columns 2 and 3 lie side by side and 5 stands alone, which gives two column ranges in the
    // sheet's XML below.
    writer.SetTextColumn(setup, 2);
    writer.SetTextColumn(setup, 3);
    writer.SetTextColumn(setup, 5);
    // Both texts could be mistaken for something else: "007" for the number 7 and "=SUM(A1)" for a
    // formula. They have to come back as the text they are.
    writer.WriteRows(setup, 1, 1, {{TXlsxCell::Number(1), TXlsxCell::Text(QStringLiteral("007")),
                                    TXlsxCell::Text(QStringLiteral("=SUM(A1)"))}});
    writer.WriteRows(setup, 1, 1, {{TXlsxCell::Number(2)}}); // a later write wins

    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(writer.Save(path).Ok);
    TXlsxReader reader;
    reader.Open(path);
    ASSERT_EQ(reader.Sheets().size(), 3);
    EXPECT_EQ(reader.Sheets()[1].Name, QStringLiteral("CRV_Gamma Ray"));
    EXPECT_EQ(reader.Sheets()[2].Name, QStringLiteral("LTH_Lithology"));
    const TXlsxSheet sheet = reader.ReadSheet(2);
    for (int r = 0; r < values.size(); ++r)
        for (int c = 0; c < values[r].size(); ++c) {
            const TXlsxCell expected = values[r][c].Kind() == TXlsxCellKind::Text && values[r][c].AsText().isEmpty()
                                           ? TXlsxCell::Text(QString())
                                           : values[r][c];
            // The block was written with its corner at row 2, column 3, so values[r][c] is
            // expected that much further down and to the right; values[0][0] is in C2.
            EXPECT_EQ(sheet.Cell(2 + r, 3 + c), expected) << XlsxCellName(2 + r, 3 + c).toStdString() << " "
                                                          << test::XlsxListingCell(sheet.Cell(2 + r, 3 + c)).toStdString();
        }
    EXPECT_EQ(sheet.UsedRange().FirstRow, 2);
    EXPECT_EQ(sheet.UsedRange().FirstColumn, 3);
    // Read as a date by itself, since it lies next to the 29 February 1900 that the 1900 count has
    // and the calendar has not: 28 February is serial 59 and 1 March is 61. A reader or writer
    // that skipped the extra day on the wrong side would be off by one here.
    EXPECT_EQ(sheet.Cell(5, 4).AsDateTime(), QDateTime(QDate(1900, 2, 28), QTime(0, 0)));

    const TXlsxSheet first = reader.ReadSheet(1);
    // The second write replaced A1 alone; B1 and C1 still hold what the first one put there.
    EXPECT_EQ(first.Cell(1, 1), TXlsxCell::Number(2));
    EXPECT_EQ(first.Cell(1, 2), TXlsxCell::Text(QStringLiteral("007")));
    EXPECT_EQ(first.Cell(1, 3), TXlsxCell::Text(QStringLiteral("=SUM(A1)")));
    // A sheet that was added but not written to is still in the workbook and has an empty used
    // range.
    EXPECT_TRUE(reader.ReadSheet(3).UsedRange().IsEmpty());

    // Text columns: the column styles and each cell written in them.
    const QString setupXml = entryText(test::ReadBytes(path), "xl/worksheets/sheet1.xml");
    // Neighbouring text columns share one col element, 2 to 3, and column 5 gets its own.
    EXPECT_TRUE(setupXml.contains(QStringLiteral("<col min=\"2\" max=\"3\" width=\"9.140625\" style=\"3\"/>"
                                                 "<col min=\"5\" max=\"5\" width=\"9.140625\" style=\"3\"/>")));
    EXPECT_TRUE(setupXml.contains(QStringLiteral("<c r=\"B1\" s=\"3\" t=\"s\">")));
    EXPECT_FALSE(setupXml.contains(QStringLiteral("<f>")));
    // 49 is the number of the built-in text format, so the cells stay text when they are edited in
    // a spreadsheet program.
    EXPECT_TRUE(entryText(test::ReadBytes(path), "xl/styles.xml").contains(QStringLiteral("numFmtId=\"49\"")));
}

TEST(XlsxWriter, SameWorkbookGivesSameBytesAndAFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    TXlsxWriter writer;
    const int sheet = writer.AddSheet(QStringLiteral("Data"));
    writer.WriteRows(sheet, 1, 1, {{TXlsxCell::Text(QStringLiteral("b")), TXlsxCell::Number(1)},
                                   {TXlsxCell::Text(QStringLiteral("a")), TXlsxCell::Text(QStringLiteral("b"))}});
    // Kept for the end of the test as well: the save that follows the failed one must put these
    // same bytes into the file.
    const QByteArray once = writer.PackageBytes();
    EXPECT_EQ(writer.PackageBytes(), once);

    const QString path = dir.filePath(QStringLiteral("old.xlsx"));
    test::WriteBytes(path, "the old workbook");
    {
        // The fault lasts to the end of this block. The save after it runs without the fault and
        // has to succeed with the same writer, so a failed save must not use up or change the
        // workbook.
        test::ScopedSaveFault fault(TSaveFault::Write);
        const TSaveResult result = writer.Save(path);
        EXPECT_FALSE(result.Ok);
        EXPECT_TRUE(result.Error.contains(path)) << result.Error.toStdString();
    }
    EXPECT_EQ(test::ReadBytes(path), QByteArray("the old workbook"));
    ASSERT_TRUE(writer.Save(path).Ok);
    EXPECT_EQ(test::ReadBytes(path), once);
}

TEST(XlsxWriter, HundredThousandRowsRoundTrip)
{
    QTemporaryDir dir;
    TXlsxWriter writer;
    // A million cells: ten columns in each of 100,000 rows. The texts repeat after 2,000 rows, so
    // each one is shared by 50 cells, while the numbers vary.
    const int sheet = writer.AddSheet(QStringLiteral("CRV_Big"));
    QList<TXlsxRow> rows;
    rows.reserve(100000);
    for (int r = 0; r < 100000; ++r) {
        TXlsxRow row;
        row << TXlsxCell::Number(r * 0.1) << TXlsxCell::Text(QStringLiteral("L%1").arg(r % 2000));
        for (int c = 2; c < 10; ++c)
            row << TXlsxCell::Number(std::sin(r + c) * 100.0);
        rows << row;
    }
    writer.WriteRows(sheet, 2, 1, rows);
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    ASSERT_TRUE(writer.Save(path).Ok);
    TXlsxReader reader;
    reader.Open(path);
    const TXlsxSheet back = reader.ReadSheet(1);
    EXPECT_EQ(back.UsedRange().RowCount(), 100000);
    EXPECT_EQ(back.UsedRange().ColumnCount(), 10);
    // The used range begins at row 2, where the block was written, so the rows come back without
    // the empty first row and can be compared directly. The numbers have to agree as doubles, not
    // just in rounded form.
    EXPECT_EQ(back.UsedRows(), rows);
}

TEST(XlsxWriter, RefusesWhatAWorkbookCannotHoldAndKeepsNothingOfIt)
{
    TXlsxWriter writer;
    const int setup = writer.AddSheet(QStringLiteral("SETUPGRD"));
    // 32 characters is one more than a sheet name may have, and the 31 tried after the loop are
    // accepted. The last name differs from the sheet already there in case alone, and the message
    // has to quote that sheet as it was spelled when added.
    const struct {
        QString Name;
        const char *Says;
    } names[] = {
        {QString(32, QLatin1Char('n')), "longer than 31 characters"},
        {QStringLiteral("a/b"), "cannot hold any of"},
        {QString(), "cannot be empty"},
        {QStringLiteral("'x"), "apostrophe"},
        {QStringLiteral("x'"), "apostrophe"},
        {QStringLiteral("setupgrd"), "already has a sheet named \"SETUPGRD\""},
    };
    for (const auto &c : names) {
        SCOPED_TRACE(c.Name.toStdString());
        try {
            writer.AddSheet(c.Name);
            ADD_FAILURE() << "not refused";
        } catch (const EXlsxError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Says))) << e.Message().toStdString();
        }
    }
    // The refused names left no sheet behind, so the next one added gets the index 1.
    EXPECT_EQ(writer.SheetCount(), 1);
    EXPECT_EQ(writer.AddSheet(QString(31, QLatin1Char('n'))), 1);

    // 32768 characters is one past the 32767 a cell may hold, and the longest allowed text is
    // written after the loop. The messages name cell B3 because the block starts at A2 and the bad
    // cell is the second in its second row.
    const struct {
        TXlsxCell Bad;
        const char *Says;
    } cells[] = {
        {TXlsxCell::Text(QString(32768, QLatin1Char('t'))), "The text in cell B3 of the sheet \"SETUPGRD\" has 32768 characters"},
        {TXlsxCell::Number(std::numeric_limits<double>::quiet_NaN()), "The number in cell B3 of the sheet \"SETUPGRD\" is not finite"},
        {TXlsxCell::Number(std::numeric_limits<double>::infinity()), "is not finite"},
        {TXlsxCell::DateTime(QDateTime(QDate(1899, 12, 1), QTime(0, 0))), "outside the years 1900 to 9999"},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(c.Says);
        try {
            // A2 and A3 get good numbers ahead of the bad cell. A writer that stored cells as it
            // went would keep them after the refusal, so the block has to be checked as a whole
            // before it is taken.
            writer.WriteRows(setup, 2, 1, {{TXlsxCell::Number(1)}, {TXlsxCell::Number(2), c.Bad}});
            ADD_FAILURE() << "not refused";
        } catch (const EXlsxError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Says))) << e.Message().toStdString();
        }
    }
    EXPECT_NO_THROW(writer.WriteRows(setup, 1, 1, {{TXlsxCell::Text(QString(32767, QLatin1Char('t')))}}));
    TXlsxReader reader;
    // Reading the package back shows what the writer really kept, after ten refusals on the same
    // object.
    reader.OpenBytes(writer.PackageBytes(), QStringLiteral("w.xlsx"));
    const TXlsxSheet back = reader.ReadSheet(1);
    EXPECT_EQ(back.ValueCount(), 1); // nothing of the refused blocks
    EXPECT_EQ(back.Cell(1, 1).AsText().size(), 32767);
}

} // namespace
} // namespace wm
