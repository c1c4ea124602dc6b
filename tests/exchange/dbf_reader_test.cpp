/*
 * Runs the dBase reader against tables on disk: the fixture generates them anew for each test, the
 * test patches bytes of the header, the field descriptors or the records, and the reader then
 * opens the result. Fields count from 0 and records from 1, in the patch helpers and in the reader
 * alike. A patch has to be written before Open, because its effect is looked for in the opened
 * table. Expected failures are judged by the text of their message.
 */
#include "exchange/dbase/dbf_reader.h"

#include "dbf_test_support.h"
#include "foundation/dn_text.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "recording_logger.h"

#include <QDate>

#include <gtest/gtest.h>

namespace wm {
namespace {

using test::DbfTables;

// Turns an expected failure into a text that can be compared. Only the Exception family is caught;
// anything else passes through and fails the test in the framework.
QString raised(const std::function<void()> &run)
{
    try {
        run();
    } catch (const Exception &e) {
        return e.Message();
    }
    // This text equals none of the expected messages and holds no path, so a call that wrongly
    // succeeds fails the check and shows why.
    return QStringLiteral("(nothing raised)");
}

class DbfReaderTest : public ::testing::Test {
protected:
    // Declared before the reader and so destroyed after it: the temporary folder is removed only
    // once the reader is gone.
    DbfTables tables;
    TDbfReader reader;

    // A failed assertion in SetUp is fatal, and the framework then skips the test body, so no test
    // runs on tables that were not made.
    void SetUp() override { WM_MAKE_DBF_TABLES(tables); }

    // The values table with its date and logical fields typed as such.
    void typedValues(const std::function<void(QByteArray &)> &patch = {})
    {
        // Reads what is on disk now, so a second call in one test builds on the patches of the
        // first.
        QByteArray b = tables.Bytes(QStringLiteral("values"));
        DbfTables::setType(b, 2, 'D');
        DbfTables::setType(b, 3, 'L');
        // The default argument is an empty function, and calling that would throw
        // std::bad_function_call.
        if (patch)
            patch(b);
        tables.Write(QStringLiteral("values"), b);
        reader.SetFilename(tables.Path(QStringLiteral("values")));
        reader.Open();
    }
};

TEST_F(DbfReaderTest, ValuesReadAsTheUserWouldTypeThemInEitherLocale)
{
    // Blanks the amount of record 2, which shapelib left as asterisks; that form has its own test
    // below.
    typedValues([](QByteArray &b) { DbfTables::setField(b, 2, 1, QByteArray()); });
    for (const char *locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        // The reader was opened once, before the loop, so the change from 12.5 to 12,5 shows that
        // AsString formats under the current locale and nothing is fixed at Open.
        test::ScopedLocale scoped{QLatin1String(locale)};
        reader.Go(1);
        EXPECT_EQ(reader.AsString(0), QStringLiteral("abc"));
        EXPECT_EQ(reader.AsString(1), QLatin1String(locale) == QLatin1String("de_DE") ? QStringLiteral("12,5")
                                                                                      : QStringLiteral("12.5"));
        EXPECT_EQ(reader.AsString(2), DateToStr(QDate(2024, 2, 29), LocalFormatSettings));
        EXPECT_EQ(reader.AsString(3), QStringLiteral("True"));
        EXPECT_EQ(reader.AsString(4), QStringLiteral("Müller"));
        reader.Go(2);
        EXPECT_EQ(reader.AsString(0), QStringLiteral("  lead")) << "leading blanks stay";
        EXPECT_EQ(reader.AsString(1), QString()) << "a blank number";
        EXPECT_EQ(reader.AsString(2), QString()) << "a blank date";
        reader.Go(3);
        // An impossible month reads as empty, whereas letters in a date raise an error, as a later
        // test expects.
        EXPECT_EQ(reader.AsString(2), QString()) << "month 13 is no date";
        EXPECT_EQ(reader.AsString(3), QStringLiteral("False"));
    }
    QString value;
    reader.Go(1);
    // The table names this field WHO, so the lookup has to ignore case.
    EXPECT_TRUE(reader.GetField(QStringLiteral("who"), value));
    EXPECT_EQ(value, QStringLiteral("Müller"));
    EXPECT_EQ(reader.Fields()[2].FieldTypeDesc(), QStringLiteral("Date"));
}

TEST_F(DbfReaderTest, NullNumbersOfAsterisksAndWindows1252TextRead)
{
    // shapelib marks a null number with asterisks; the Windows-1252 "ü" is one byte.
    typedValues([](QByteArray &b) { DbfTables::setField(b, 3, 4, QByteArray("M\xfcller")); });
    reader.Go(2);
    EXPECT_EQ(reader.AsString(1), QString());
    // The byte 0xFC cannot occur in UTF-8, so decoding as UTF-8 alone would lose the letter.
    reader.Go(3);
    EXPECT_EQ(reader.AsString(4), QStringLiteral("Müller"));
}

TEST_F(DbfReaderTest, LogicalsReadTrueFalseOrUnknown)
{
    QByteArray b = tables.Bytes(QStringLiteral("logic"));
    DbfTables::setType(b, 0, 'L');
    tables.Write(QStringLiteral("logic"), b);
    reader.SetFilename(tables.Path(QStringLiteral("logic")));
    reader.Open();
    // Unknown reads as an empty text and so stays distinct from False.
    const QStringList expected = {"True", "True", "True", "True", "False", "False", "False", "False", "", ""};
    QStringList seen;
    for (reader.First(); !reader.Eof(); reader.Next())
        seen << reader.AsString(0);
    EXPECT_EQ(seen, expected) << "T t Y y F f N n ? blank, each record visited once";
}

TEST_F(DbfReaderTest, DeletedRecordsAreStillReturned)
{
    // The flag is the first byte of a record, ahead of field 0, so setting it leaves the field
    // texts as they were.
    typedValues([](QByteArray &b) { DbfTables::setFlag(b, 2, '*'); });
    reader.Go(2);
    EXPECT_TRUE(reader.Deleted());
    EXPECT_EQ(reader.AsString(0), QStringLiteral("  lead"));
    reader.Go(1);
    EXPECT_FALSE(reader.Deleted());
}

TEST_F(DbfReaderTest, StructureErrorsAndAnEmptyTable)
{
    reader.SetFilename(tables.Path(QStringLiteral("empty")));
    reader.Open();
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.RecordCount(), 0u);
    EXPECT_EQ(reader.FieldCount(), 2);
    // Without records there is no current one, so even the deletion flag cannot be read.
    EXPECT_EQ(raised([&] { reader.Deleted(); }), QStringLiteral("Record out of range"));

    typedValues();
    EXPECT_EQ(raised([&] { reader.AsString(99); }), QStringLiteral("Field index out of range (99)."));
    QString value;
    EXPECT_EQ(raised([&] { reader.GetField(QStringLiteral("nope"), value); }), QStringLiteral("Unknown field name"));
    // The table has three records, so 4 is the first number past the end.
    EXPECT_EQ(raised([&] { reader.Go(4); }), QStringLiteral("Record out of range"));

    // A Visual FoxPro table and a dBase IV table with memos: the refusal says what
    // the file is.
    for (const int version : {0x30, 0x8B}) {
        QByteArray b = tables.Bytes(QStringLiteral("values"));
        // The message gives this byte in decimal: 0x30 appears as 48 and 0x8B as 139.
        b[0] = char(version);
        tables.Write(QStringLiteral("values"), b);
        reader.Close();
        EXPECT_EQ(raised([&] { reader.Open(); }),
                  QStringLiteral("Not a DBF file: \"%1\" (its version byte is %2; only dBase III tables, 3 or 131, are "
                                 "read)")
                      .arg(tables.Path(QStringLiteral("values")))
                      .arg(version));
        EXPECT_FALSE(reader.IsOpen());
    }
}

TEST_F(DbfReaderTest, DamagedHeadersAreRefusedNamingTheFile)
{
    const QByteArray good = tables.Bytes(QStringLiteral("values"));
    reader.SetFilename(tables.Path(QStringLiteral("values")));
    // Sizes are stored low byte first: \x40\x9c is 0x9C40, or 40,000, and \xff\x7f is 32,767. The
    // explicit lengths keep zero bytes that would otherwise end the literal. The last offset, 32 +
    // 128 + 16 = 176, is the width byte of field 4, raised to 255.
    const struct {
        const char *what;
        int offset;
        QByteArray bytes;
    } cases[] = {
        {"header size 20", 8, QByteArray("\x14\x00", 2)},
        {"header size past the file", 8, QByteArray("\xff\x7f", 2)},
        {"record size 40,000", 10, QByteArray("\x40\x9c", 2)},
        {"record size 0", 10, QByteArray("\x00\x00", 2)},
        {"a field past the record", 32 + 32 * 4 + 16, QByteArray("\xff", 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = good;
        b.replace(c.offset, c.bytes.size(), c.bytes);
        tables.Write(QStringLiteral("values"), b);
        // On the first pass the reader was never opened, and later its last Open has failed, so
        // Close must accept a reader that is not open.
        reader.Close();
        const QString message = raised([&] { reader.Open(); });
        EXPECT_TRUE(message.contains(tables.Path(QStringLiteral("values")))) << message.toStdString();
        EXPECT_FALSE(reader.IsOpen());
    }
}

// The language driver byte (29) names the code page; the bytes of each text are
// written here as that code page holds them.
TEST_F(DbfReaderTest, TextIsDecodedInTheCodePageOfTheLanguageDriver)
{
    // In the cp437 row the literal is split after \xE1 because the "e" that follows is a hex digit
    // and would be drawn into the escape. Without a code page UTF-8 comes first: C3 BC gives ü,
    // while a lone FC is invalid there and is read as Windows-1252.
    const struct {
        const char *what;
        quint8 driver;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"cp866, Russian MS-DOS", 0x65, "\x8F\xE0\xA8\xA2\xA5\xE2", QStringLiteral("Привет")},
        {"cp866, Russian OEM", 0x26, "\x8F\xE0\xA8\xA2\xA5\xE2", QStringLiteral("Привет")},
        {"cp1251, Russian Windows", 0xC9, "\xCF\xF0\xE8\xE2\xE5\xF2", QStringLiteral("Привет")},
        {"cp437, US MS-DOS", 0x01, "Gr\x94\xE1" "e \x9C", QStringLiteral("Größe £")},
        {"cp1252, Windows ANSI", 0x03, "M\xFCller \x80", QStringLiteral("Müller €")},
        {"cp850, International MS-DOS", 0x02, "S\x9Bren", QStringLiteral("Søren")},
        {"cp936, Chinese GBK", 0x4D, "\xC4\xE3\xBA\xC3", QStringLiteral("你好")},
        {"no code page: UTF-8", 0x00, "M\xC3\xBCller", QStringLiteral("Müller")},
        {"no code page: else Windows-1252", 0x00, "M\xFCller", QStringLiteral("Müller")},
        {"the writer's ANSI code page: as no code page", 0x57, "M\xC3\xBCller", QStringLiteral("Müller")},
    };
    const QByteArray good = tables.Bytes(QStringLiteral("values"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = good;
        b[29] = char(c.driver);
        // setField fills the cell with blanks and cuts a value longer than the field. The expected
        // texts have no blanks at the end, so the reader must drop the trailing ones.
        DbfTables::setField(b, 1, 4, c.bytes);
        tables.Write(QStringLiteral("values"), b);
        reader.SetFilename(tables.Path(QStringLiteral("values")));
        reader.Close();
        reader.Open();
        // There is no Go before this: Open leaves the reader on record 1.
        EXPECT_EQ(reader.AsString(4), c.expected);
        EXPECT_EQ(reader.Fields()[4].Name(), QStringLiteral("WHO"));
    }
}

// One cell that is no date or no number still fails, and says where it is.
TEST_F(DbfReaderTest, AnUnreadableCellNamesTheFileTheRecordAndTheField)
{
    const QString path = tables.Path(QStringLiteral("values"));
    const struct {
        const char *what;
        int field;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"a date with letters", 2, "2024AB01",
         QStringLiteral("'2024AB01' is not a valid date in the dBase table \"%1\", record 3, field \"WHEN\".")},
        {"a number with a decimal comma", 1, "12,5",
         QStringLiteral("'12,5' is not a valid floating point value in the dBase table \"%1\", record 3, field "
                        "\"AMOUNT\".")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reader.Close();
        // The table on disk keeps the first case's bad date while the second case runs; this does
        // not matter, as only c.field is read.
        typedValues([&](QByteArray &b) { DbfTables::setField(b, 3, c.field, c.bytes); });
        // Open and Go succeed despite the bad cell; the error comes only when AsString converts
        // it.
        reader.Go(3);
        EXPECT_EQ(raised([&] { reader.AsString(c.field); }), c.expected.arg(path));
        reader.Go(1);
        EXPECT_NO_THROW(reader.AsString(c.field)) << "the other records read";
    }
}

TEST_F(DbfReaderTest, RecordCountAndFieldsFollowWhatTheFileHolds)
{
    // A count beyond the file gives the complete records only, and says so.
    test::ScopedRecordingLogger logging;
    // Byte 4 is the lowest byte of the record count, so the count goes from 3 to 200 while the
    // records stay as they are. The logger has to be in place before this opens the table.
    typedValues([](QByteArray &b) { b[4] = char(200); });
    EXPECT_EQ(reader.RecordCount(), 3u);
    EXPECT_EQ(reader.DeclaredRecordCount(), 200u);
    EXPECT_TRUE(logging.Recorder.Lines.contains(
        QStringLiteral("The dBase table \"%1\" declares 200 records but holds 3 whole ones: the file was cut short, "
                       "and only the 3 are read.")
            .arg(tables.Path(QStringLiteral("values")))))
        << logging.Recorder.Lines.join(u'\n').toStdString();
    int visited = 0;
    for (reader.First(); !reader.Eof(); reader.Next())
        ++visited;
    EXPECT_EQ(visited, 3);

    // A header padded after its terminator gives its real fields only.
    QByteArray b = tables.Bytes(QStringLiteral("empty"));
    const int header = DbfTables::headerSize(b);
    // 64 bytes are the room of two more 32-byte descriptors, so a count taken from the header size
    // alone would give 4 fields.
    b.insert(header, QByteArray(64, '\0'));
    const int padded = header + 64;
    // The stored size must grow with the padding, low byte first, because it tells where the
    // records begin.
    b[8] = char(padded & 0xff);
    b[9] = char(padded >> 8);
    tables.Write(QStringLiteral("empty"), b);
    reader.SetFilename(tables.Path(QStringLiteral("empty")));
    reader.Open();
    EXPECT_EQ(reader.FieldCount(), 2);
}

} // namespace
} // namespace wm
