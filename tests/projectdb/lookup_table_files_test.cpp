// Lookup tables as tab files and copies between databases: the line forms, the
// polyline form, numbers in either notation, composite columns, failed reads and
// saves that leave the table and the file as they were, and copies in one
// transaction.
#include "projectdb/lookup_table_files.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_records.h"
#include "foundation/exceptions.h"
#include "lookup_fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace wm {
namespace {

using M = TMTableType;

// Table objects here are read from tab files in the fixture's temporary folder. GoogleTest builds
// a new fixture for every test, so file names can repeat between tests without one test seeing
// another's files.
class LookupFiles : public test::LookupTest {
protected:
    // The bytes are given as they should stand in the file, so a test chooses its own line ends,
    // its missing last line end or its code page.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        test::WriteBytes(path, bytes);
        return path;
    }
    // A table of the kind read from a tab file.
    static std::unique_ptr<TCustomMiscTable> fromFile(TMTableType type, const QString &path)
    {
        auto table = TMTableMaker::CreateTable(type);
        // The null connection makes the name a file path instead of a registered table. The
        // definition has to be loaded before Open, which then brings in the rows.
        table->LoadTableDefinition(path, nullptr);
        table->Open();
        return table;
    }
    // Collects one field over the whole table by position, so no First and Next loop is needed.
    // Values come in the data set's own order, which lets a test check order and content in one
    // comparison.
    static QList<QVariant> column(TCustomMiscTable &table, const QString &field)
    {
        QList<QVariant> values;
        for (int p = 0; p < table.DataSet()->RecordCount(); ++p)
            values << table.DataSet()->ValueAt(p, field);
        return values;
    }
    QString memo() const { return StatusWindow()->MemoText(); }
};

TEST_F(LookupFiles, ColourFillLinesInTabsOrBlanks)
{
    // One row in four spellings: tabs, single blanks, runs of blanks with a leading one and no
    // line end, and a quoted first value with a lower-case true and a bare newline. All four must
    // load alike.
    const QByteArray lines[] = {"0\t10\t255\tTrue\r\n", "0 10 255 True\r\n", "  0   10 255  True", "\"0\"\t10\t255\ttrue\n"};
    for (const QByteArray &line : lines) {
        SCOPED_TRACE(line.toStdString());
        auto table = fromFile(M::mttMinMaxColor, file("fill.tab", line));
        TLookupDataSet &ds = *table->DataSet();
        ASSERT_EQ(ds.RecordCount(), 1);
        // Value reads the current row, so the cursor is put on the first row before the checks.
        ds.First();
        // The line holds four values and none of them is SortOrder. The table numbers the lines
        // itself from 0, so 0, 10, 255 and True go to MinValue, MaxValue, Color and ShowLabel.
        EXPECT_EQ(ds.Value("SortOrder").toDouble(), 0);
        EXPECT_EQ(ds.Value("MinValue").toDouble(), 0);
        EXPECT_EQ(ds.Value("MaxValue").toDouble(), 10);
        EXPECT_EQ(ds.Value("Color").toInt(), 255);
        EXPECT_TRUE(ds.Value("ShowLabel").toBool());
        EXPECT_EQ(ds.Value("id").toInt(), 1) << "the key of a file table is numbered on insert";
    }
}

TEST_F(LookupFiles, PolylinesBecomePairsAndCommentsAreSkipped)
{
    // The first polyline has three points and an end mark. The second also has three, with a
    // comment line between them and no end mark before the file stops.
    const QString path = file("lines.tab", ":made by hand\r\nPOLYLINE\r\n1\t1\r\n2\t2\r\n3\t3\r\nEND-POLYLINE:\r\n"
                                           "POLYLINE\r\n10\t10\r\n11\t12\r\n: a note\r\n12\t14\r\n");
    auto table = fromFile(M::mttXyPair, path);
    // Three points give two pairs, so the two polylines give four rows: 1 to 2, 2 to 3, 10 to 11
    // and 11 to 12 in X. No row joins 3 to 10, and SortOrder runs on from 1 to 4 across both
    // lines.
    EXPECT_EQ(column(*table, "SortOrder"), (QList<QVariant>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(column(*table, "X1"), (QList<QVariant>{1.0, 2.0, 10.0, 11.0}));
    EXPECT_EQ(column(*table, "Y2"), (QList<QVariant>{2.0, 3.0, 12.0, 14.0}));
    // The fault kind takes the same polyline form and must split it into as many pairs.
    auto faults = fromFile(M::mttFaults, path);
    EXPECT_EQ(faults->DataSet()->RecordCount(), 4);
}

TEST_F(LookupFiles, UnreadableNumbersAreCountedAndStoredAsZero)
{
    // The x stands where MinValue is expected. The row is kept with 0 in that field, and the good
    // line after it still loads with its own 1.
    auto table = fromFile(M::mttMinMaxColor, file("bad.tab", "x\t10\t255\tTrue\r\n1\t2\t3\tFalse\r\n"));
    EXPECT_EQ(column(*table, "MinValue"), (QList<QVariant>{0.0, 1.0}));
    // Each bad value is named in the status memo, while the user gets a single closing window with
    // the count, of the information kind and not an error.
    EXPECT_TRUE(memo().contains("Problem parsing \"x\" into the field MinValue.")) << memo().toStdString();
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows[0].Kind, TMsgDlgType::mtInformation);
    EXPECT_TRUE(messages->Windows[0].MemoText.contains("There were 1 parsing errors."));
}

TEST_F(LookupFiles, NumbersReadInEitherNotationUnderAnyLocale)
{
    // Point and comma both serve as decimal sign, whatever the locale: under de_DE both 1.5 and
    // 1,5 must give 1.5. An exponent, a plus sign and a missing leading zero are accepted as well.
    struct Case {
        const char *locale;
        const char *text;
        double value;
        bool ok;
    } cases[] = {{"en_US", "1.5", 1.5, true},    {"de_DE", "1.5", 1.5, true},  {"de_DE", "1,5", 1.5, true},
                 {"en_US", "-2e-3", -0.002, true}, {"de_DE", "+.25", 0.25, true}, {"en_US", "abc", 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        test::ScopedLocale locale(QLatin1String(c.locale));
        double value = 0;
        EXPECT_EQ(ReadTabFloat(QLatin1String(c.text), value), c.ok);
        // After a refused text the value is left unchecked, so callers should go by the returned
        // flag.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    // Writing uses a decimal point and no thousands separator even under a German locale, so a
    // saved file does not depend on the machine that wrote it.
    test::ScopedLocale german(QStringLiteral("de_DE"));
    EXPECT_EQ(TabFloatText(1234.5), "1234.5");
}

TEST_F(LookupFiles, CompositeColumnsAndMemosSurviveASaveAndALoad)
{
    // Kinds with a symbol, a line, a pattern and a memo, made in memory.
    struct Case {
        TMTableType type;
        // Just the fields named here are set and compared. PointStream contains line breaks,
        // although a line break also ends a row in a tab file, so its text must come back whole
        // and still count as one record.
        QVariantMap values;
    } cases[] = {
        {M::mttSymbolIndex, {{"SymbolTypeId", 12}, {"Color", 255}, {"Caption", "Well"}}},
        {M::mttLineStyleIndex, {{"LineStyle", 2}, {"LineWidth", 3}, {"LineColor", 65280}, {"Caption", "Fault"}}},
        {M::mttPatternIndex,
         {{"PatternTypeId", 7}, {"PatternSize", 2.5}, {"PatternThick", 2}, {"Background", 16777215},
          {"Foreground", 255}, {"Caption", "Sand"}}},
        {M::mttLandGrid,
         {{"Meridian", 4}, {"Range", "12W"}, {"Township", "3N"}, {"Section", 8}, {"SWLongitude", -110.25},
          {"PointStream", "1,2\r\n3,4\r\n5,6"}}},
        {M::mttWellStatus, {{"Term", "Dry"}, {"SymbolTypeId", 3}, {"Color", 128}, {"Comments", "plugged"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(TableTypeEnumName(c.type).toStdString());
        auto table = TMTableMaker::CreateTable(c.type);
        // No file of this name exists and Open is not called. Loading the definition alone has to
        // give a data set that accepts new rows.
        table->LoadTableDefinition(dir.filePath("new.tab"), nullptr);
        TLookupDataSet &ds = *table->DataSet();
        ds.Insert();
        // The map hands out its fields sorted by name, not in column order, so setting them must
        // not depend on the order of the columns.
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            ds.SetValue(it.key(), it.value());
        ASSERT_TRUE(ds.Post());
        const QString path = dir.filePath("round.tab");
        ASSERT_TRUE(table->SaveAsTab(path, QLatin1Char('\t')));
        auto back = fromFile(c.type, path);
        ASSERT_EQ(back->DataSet()->RecordCount(), 1);
        // Both sides are compared as text, because a value read from the file may have another
        // variant type than the one set above.
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            EXPECT_EQ(back->DataSet()->ValueAt(0, it.key()).toString(), it.value().toString()) << it.key().toStdString();
        EXPECT_TRUE(test::ReadBytes(path).endsWith("\r\n"));
    }
}

TEST_F(LookupFiles, DatabaseTableThroughATabFileUnderAnotherLocale)
{
    const QString db = project();
    const int id = registerTable(db, M::mttMinMaxColor, "Fill");
    // The SortOrder values 5, 7 and 9 have gaps so that renumbering shows. The numbers cover a
    // fraction, a small exponent, a negative value and a NULL, and the last row leaves ShowLabel
    // out.
    seed(db, M::mttMinMaxColor, id,
         {{{"SortOrder", 5}, {"MinValue", 0.1}, {"MaxValue", 1234.5}, {"Color", 255}, {"ShowLabel", 1}},
          {{"SortOrder", 7}, {"MinValue", 1234.5}, {"MaxValue", 1e-7}, {"Color", 0}, {"ShowLabel", 0}},
          {{"SortOrder", 9}, {"MinValue", -3}, {"MaxValue", QVariant()}, {"Color", 7}}});
    TDbConnection conn(test::SqliteText(db));
    auto table = open(conn, M::mttMinMaxColor, "Fill");
    const QString path = dir.filePath("fill.tab");
    {
        // The US locale ends with this block, before the German one starts, so the file is written
        // under one notation and read under the other.
        test::ScopedLocale us(QStringLiteral("en_US"));
        ASSERT_TRUE(table->SaveAsTab(path, QLatin1Char('\t')));
    }
    test::ScopedLocale german(QStringLiteral("de_DE"));
    // The name Copy is not registered yet. Opening it registers an empty table, which the tab file
    // then fills.
    auto copy = open(conn, M::mttMinMaxColor, "Copy");
    copy->Loader()->LoadFromTab(path, QLatin1Char('\t'));
    for (const char *field : {"MinValue", "MaxValue", "Color", "ShowLabel"})
        EXPECT_EQ(column(*copy, field), column(*table, field)) << field;
    EXPECT_EQ(column(*copy, "SortOrder"), (QList<QVariant>{0.0, 1.0, 2.0})) << "renumbered";
    // The count goes through a connection of its own, so it sees what is in the database and not
    // merely what the table object holds in memory.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tMinMaxColor WHERE ProjectTablesId = " +
                            QString::number(copy->ProjectTablesId())),
              3)
        << "written into the database table";
}

TEST_F(LookupFiles, FailedReadsLeaveTheRows)
{
    auto table = fromFile(M::mttMinMaxColor, file("fill.tab", "0\t10\t255\tTrue\r\n5\t15\t7\tFalse\r\n"));
    const QString missing = dir.filePath("missing.tab");
    try {
        // A missing file raises an exception, and the two rows loaded before must still be there
        // afterwards.
        table->Loader()->LoadFromTab(missing, QLatin1Char('\t'));
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "The file does not exist \r\n" + missing);
    }
    EXPECT_EQ(table->DataSet()->RecordCount(), 2);

    // A polyline file does not fit a colour fill table. This refusal comes as a message window
    // instead of an exception, and again the two rows stay.
    table->Loader()->LoadFromTab(file("poly.tab", "POLYLINE\r\n1\t1\r\n2\t2\r\n"), QLatin1Char('\t'));
    EXPECT_EQ(table->DataSet()->RecordCount(), 2);
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_TRUE(messages->Windows[0].MemoText.contains(
        "\"Polyline:\" style files can only be imported into XY Pair Tables."));
}

TEST_F(LookupFiles, AFailedSaveLeavesTheEarlierFile)
{
    auto table = fromFile(M::mttMinMaxColor, file("fill.tab", "0\t10\t255\tTrue\r\n"));
    const QString target = file("kept.tab", "earlier\r\n");
    {
        // The fault makes the save fail at its commit step and is lifted at the end of the block.
        // SaveAsTab reports the failure by returning false and does not throw.
        test::ScopedSaveFault fault(TSaveFault::Commit);
        EXPECT_FALSE(table->SaveAsTab(target, QLatin1Char('\t')));
    }
    EXPECT_EQ(test::ReadBytes(target), "earlier\r\n");
    ASSERT_EQ(messages->Windows.size(), 1);
    const QString text = messages->Windows[0].MemoText;
    EXPECT_TRUE(text.contains("Could not save \"" + target + "\" as a tab file.")) << text.toStdString();
    // Runs of line breaks are split as one, so the parts are the lines of the message: the table's
    // own text first, then the reason from the save, then the current folder.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    ASSERT_GE(parts.size(), 3) << text.toStdString();
    EXPECT_TRUE(parts[1].contains(target)) << "the save's reason names the file: " << parts[1].toStdString();
    EXPECT_TRUE(parts[2].startsWith("Current folder is: "));
}

TEST_F(LookupFiles, FileOnlyKindsAndBareNames)
{
    // The texts are indexed by kind, starting at mttColorName, and must follow the order of the
    // enum up to mttWellStatus. A kind added in that range needs a text here, or the loop reads
    // past the array.
    const QByteArray lines[] = {"Blue\t16711680\t0\r\nRed\t255\t0\r\n", "Clay\t1.8\r\nSand\t2.65\r\n",
                                "1\t2\t3\t0/1/0\t1\t0\tRoad\r\n4\t5\t6\t1/2/255\t2\t255\tRail\r\n",
                                "4\t12W\t3N\t8\t1\t2\t3\t4\t5\t6\t7\t8\t12\t3\t640\t2\ta b\r\n"
                                "4\t12W\t3N\t9\t1\t2\t3\t4\t5\t6\t7\t8\t12\t3\t640\t2\tc\r\n",
                                "Dry\t3/128\t128\tplugged\r\nGas\t4/0\t0\tflowing\r\n"};
    for (int k = int(M::mttColorName); k <= int(M::mttWellStatus); ++k) {
        const auto type = TMTableType(k);
        SCOPED_TRACE(TableTypeEnumName(type).toStdString());
        const QByteArray text = lines[k - int(M::mttColorName)];
        auto table = fromFile(type, file("only.tab", text));
        EXPECT_EQ(column(*table, "id"), (QList<QVariant>{1LL, 2LL}));
        const QString saved = dir.filePath("saved.tab");
        ASSERT_TRUE(table->SaveAsTab(saved, QLatin1Char('\t')));
        // The saved bytes must equal the input exactly. In the well status text, 3/128 joins
        // symbol and colour in the symbol column, and the hidden Color column still writes its own
        // 128 after it.
        EXPECT_EQ(test::ReadBytes(saved), text);
    }

    auto bare = TMTableMaker::CreateTable(M::mttColorName);
    bare->LoadTableDefinition("bare.tab", nullptr);
    bare->DataSet()->Insert();
    bare->DataSet()->SetValue("Caption", "Teal");
    ASSERT_TRUE(bare->DataSet()->Post());
    // The name has no folder, so saving puts the file in the temporary folder, and the table's
    // source name becomes that full path.
    bare->Save();
    const QString inTemp = QDir(GetTempFolder()).filePath("bare.tab");
    EXPECT_EQ(bare->SourceTableName(), inTemp);
    // Fields never set are written as empty text between the tabs, not as 0.
    EXPECT_EQ(test::ReadBytes(inTemp), "Teal\t\t\r\n");
}

TEST_F(LookupFiles, WindowsCodePageFilesLoad)
{
    // The bytes e9 and bd are é and ½ in Windows-1252. Here they are not valid UTF-8, so the
    // reader has to fall back to the code page.
    auto table = fromFile(M::mttColorIndex, file("legacy.tab", "255\tCaf\xe9 \xbd\r\n"));
    EXPECT_EQ(table->DataSet()->ValueAt(0, "Caption").toString(), QString::fromUtf8("Café ½"));
}

TEST_F(LookupFiles, CopiesReplaceTheTargetInOneTransaction)
{
    const QString db = project();
    const int id = registerTable(db, M::mttMinMaxColor, "Fill");
    seed(db, M::mttMinMaxColor, id,
         {{{"SortOrder", 10}, {"MinValue", 1}, {"Color", 1}},
          {{"SortOrder", 20}, {"MinValue", 2}, {"Color", 2}},
          {{"SortOrder", 30}, {"MinValue", 3}, {"Color", 3}}});
    TDbConnection conn(test::SqliteText(db));
    auto table = open(conn, M::mttMinMaxColor, "Fill");
    try {
        // The name differs from the source in case alone and the connection is the same, so this
        // counts as the table itself and must be refused before its rows are replaced.
        table->SaveAsTable("FILL", &conn);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Table cannot overwrite itself.");
    }
    try {
        table->SaveAsTable("Other", nullptr);
        ADD_FAILURE();
    } catch (const EDbError &e) {
        EXPECT_EQ(e.Message(), "No database connected.");
    }

    const QString other = project("Other");
    const int target = registerTable(other, M::mttMinMaxColor, "Fill");
    // This row must be gone after the copy, since a copy replaces the target's rows and does not
    // add to them.
    seed(other, M::mttMinMaxColor, target, {{{"SortOrder", 1}, {"MinValue", 99}}});
    TDbConnection otherConn(test::SqliteText(other));
    table->SaveAsTable("Fill", &otherConn);
    auto copy = open(otherConn, M::mttMinMaxColor, "Fill");
    EXPECT_EQ(column(*copy, "MinValue"), (QList<QVariant>{1.0, 2.0, 3.0}));
    // The source orders 10, 20 and 30 become 1, 2 and 3. A copy to a database counts from 1, while
    // plain lines read from a tab file count from 0.
    EXPECT_EQ(column(*copy, "SortOrder"), (QList<QVariant>{1.0, 2.0, 3.0}));
    EXPECT_EQ(column(*copy, "Color"), (QList<QVariant>{1LL, 2LL, 3LL}));

    // Refused half-way: the target keeps what it held.
    test::ExecSql(other, QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON tMinMaxColor WHEN NEW.MinValue = 3 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    // The source now has four rows and is opened again to pick up the new one. The trigger refuses
    // the third, when the old rows have been cleared and two new ones are in.
    seed(db, M::mttMinMaxColor, id, {{{"SortOrder", 40}, {"MinValue", 4}}});
    auto bigger = open(conn, M::mttMinMaxColor, "Fill");
    EXPECT_THROW(bigger->SaveAsTable("Fill", &otherConn), EDbError);
    EXPECT_EQ(count(other, "SELECT COUNT(*) FROM tMinMaxColor"), 3);
    // The sum tells the old rows from a partial copy: 1 + 2 + 3 is 6, while the two rows accepted
    // before the trigger would give 3.
    EXPECT_EQ(count(other, "SELECT SUM(MinValue) FROM tMinMaxColor"), 6);

    // A target table without a declared column: refused before anything goes.
    const QString narrow = project("Narrow");
    // The rebuilt table lacks ShowLabel, which the kind declares. The row seeded below must
    // outlive the refused copy.
    test::ExecSql(narrow, QStringList{"DROP TABLE \"tMinMaxColor\"",
                           "CREATE TABLE \"tMinMaxColor\" (id INTEGER PRIMARY KEY, ProjectTablesId INTEGER, "
                           "SortOrder REAL, MinValue REAL, MaxValue REAL, Color INTEGER)"});
    const int nid = registerTable(narrow, M::mttMinMaxColor, "Fill");
    seed(narrow, M::mttMinMaxColor, nid, {{{"SortOrder", 1}, {"MinValue", 5}}});
    TDbConnection narrowConn(test::SqliteText(narrow));
    EXPECT_THROW(table->SaveAsTable("Fill", &narrowConn), EDbError);
    EXPECT_EQ(count(narrow, "SELECT COUNT(*) FROM tMinMaxColor"), 1);
}

} // namespace
} // namespace wm
