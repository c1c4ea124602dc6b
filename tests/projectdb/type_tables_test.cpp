/*
 * Tests how the patterns of named types are reconciled between a project database and the keyword
 * file, and how type rows come into being. On reading, a type missing from the keyword file is
 * added with the database's pattern, and a differing one raises a question whose answer decides
 * which side wins. On writing, GetTypeId of a track table finds or inserts the row and can raise a
 * similar question about replacing the database's pattern. The fixture holds the shared state:
 * database, keyword file, scripted answers in question->Answers, and the record of what was asked
 * in question->Seen.
 */
#include "projectdb/type_tables.h"

#include "data/text_data.h"
#include "platform/db_connection.h"
#include "platform/file_saver.h"
#include "projectdb/db_base_data.h"

#include "borehole_db_fixture.h"

namespace wm {
namespace {

using test::BoreholeDb;

// This and kDbClay must equal the patterns the fixture's database holds for Sand and Clay. Writing
// kOtherFill to the keyword file for either name is what creates a conflict in the tests below.
const Pattern_Rec kDbSand = MakePatternRec(5, 2.0, 65535, 0, 1);
const Pattern_Rec kDbClay = MakePatternRec(7, 3.0, 8421504, 0, 1);
const Pattern_Rec kOtherFill = MakePatternRec(4, 3.0, 16777215, 0, 1);

// The keyword file's entry of name as the program reads it; the default pattern
// when it has none.
Pattern_Rec Entry(const QString &file, const QString &name, bool *found = nullptr)
{
    // The file is loaded anew on each call, so the result shows what the last read left on disk.
    TKeyList list;
    list.LoadKeysFromFile(file);
    const int at = list.IndexOfName(name);
    // A missing name and an entry holding the default pattern return the same value; only found
    // tells them apart.
    if (found)
        *found = at >= 0;
    return at < 0 ? DefaultPatternRec() : list.Items(at)->PatternRec();
}

TEST_F(BoreholeDb, AConflictAsksOnceAndTheLowerAnswerKeepsTheKeywordFileAsItWas)
{
    const QString folder = Project();
    // A second Sand row of BH-2 does not ask again.
    test::SeedRows(database, QStringLiteral("Lithology"),
                   {{{"BhId", 2}, {"LithTypeId", 1}, {"Depth1", 3.0}, {"Depth2", 4.0}}});
    // Taken after the set-up and just before the read, so the comparison at the end covers the
    // read alone.
    const QByteArray before = test::ReadBytes(keywordFile);
    ASSERT_TRUE(Read(folder, QStringLiteral("BH-2")));
    // Must stop the test on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(question->Seen.size(), 1);
    const TChoosePatternRequest &asked = question->Seen.first();
    EXPECT_EQ(asked.Caption, QStringLiteral("Choose which value to use for: \"Lithology\""));
    EXPECT_EQ(asked.Keyword, QStringLiteral("Sand"));
    EXPECT_EQ(asked.Upper, kDbSand);
    EXPECT_EQ(asked.Lower, kOtherFill);
    EXPECT_EQ(asked.LowerCaption, QStringLiteral("Use Current Welmora value"));
    EXPECT_FALSE(asked.ForAll);
    EXPECT_EQ(test::ReadBytes(keywordFile), before) << "nothing changed, nothing written";
}

TEST_F(BoreholeDb, TheUpperAnswerTakesTheDatabasePatternIntoTheKeywordFile)
{
    const QString folder = Project();
    // Each scripted answer is an outcome and the state of the do-this-for-all tick.
    question->Answers = {{TChoosePatternOutcome::Upper, false}};
    ASSERT_TRUE(Read(folder, QStringLiteral("BH-2")));
    EXPECT_EQ(Entry(keywordFile, QStringLiteral("Sand")), kDbSand);
    // Closing the question changes nothing.
    WriteKeywords({{QStringLiteral("Sand"), kOtherFill}});
    // The Upper answer had made both sides equal, so the conflict was written back first. These
    // bytes, conflict included, are what closing the question must preserve.
    const QByteArray before = test::ReadBytes(keywordFile);
    question->Answers = {{TChoosePatternOutcome::Closed, false}};
    ASSERT_TRUE(Read(folder, QStringLiteral("BH-2")));
    EXPECT_EQ(test::ReadBytes(keywordFile), before);
}

TEST_F(BoreholeDb, DoThisForAllSettlesTheTablesLaterConflictsWithoutAsking)
{
    const QString folder = Project();
    // Unattended answers keep the tick as it was shown: each conflict asks.
    WriteKeywords({{QStringLiteral("Clay"), kOtherFill}, {QStringLiteral("Sand"), kOtherFill}});
    ASSERT_TRUE(Read(folder, QStringLiteral("BH-1")));
    // BH-1 uses both Clay and Sand, and both conflict, hence two questions.
    EXPECT_EQ(question->Seen.size(), 2);

    // Seen keeps growing across reads, so it is emptied to count the next read's questions from
    // zero.
    question->Seen.clear();
    WriteKeywords({{QStringLiteral("Clay"), kOtherFill}, {QStringLiteral("Sand"), kOtherFill}});
    // One answer for two conflicts: with the tick set, Upper also settles the second. Seen stays
    // at 1, yet both entries end up with the database's pattern.
    question->Answers = {{TChoosePatternOutcome::Upper, true}};
    ASSERT_TRUE(Read(folder, QStringLiteral("BH-1")));
    EXPECT_EQ(question->Seen.size(), 1);
    EXPECT_EQ(Entry(keywordFile, QStringLiteral("Clay")), kDbClay);
    EXPECT_EQ(Entry(keywordFile, QStringLiteral("Sand")), kDbSand);
}

TEST_F(BoreholeDb, TypesUnknownToTheKeywordFileAreAddedWithTheDatabasePattern)
{
    const QString folder = Project();
    // Sand agrees with the database, so it raises no question; Clay and Steel are absent and have
    // to be added.
    WriteKeywords({{QStringLiteral("Sand"), kDbSand}});
    ASSERT_TRUE(Read(folder, QStringLiteral("BH-1")));
    EXPECT_TRUE(question->Seen.isEmpty());
    bool found = false;
    EXPECT_EQ(Entry(keywordFile, QStringLiteral("Clay"), &found), kDbClay);
    EXPECT_TRUE(found);
    // The returned pattern is ignored because only the presence of the entry matters here.
    Entry(keywordFile, QStringLiteral("Steel"), &found);
    EXPECT_TRUE(found) << "construction materials too";
}

TEST_F(BoreholeDb, AKeywordFileThatCannotBeWrittenIsReportedAndTheDataSetStillReturned)
{
    const QString folder = Project();
    // Clay is left out on purpose: the read then has an entry to add, which makes it save the file
    // and run into the fault below.
    WriteKeywords({{QStringLiteral("Sand"), kDbSand}});
    const QByteArray before = test::ReadBytes(keywordFile);
    {
        // The fault applies to the commit of this one path and ends with the block, before the
        // file is inspected.
        const test::ScopedSaveFault fault(TSaveFault::Commit, keywordFile);
        const auto data = Read(folder, QStringLiteral("BH-1"));
        EXPECT_TRUE(data);
    }
    // A failed commit must leave the earlier content whole, not a half-written file.
    EXPECT_EQ(test::ReadBytes(keywordFile), before);
    ASSERT_FALSE(messages->Seen.isEmpty());
    EXPECT_TRUE(messages->Seen.last().Text.contains(keywordFile)) << messages->Seen.last().Text.toStdString();
}

TEST_F(BoreholeDb, KeywordForPatternOfTheDefaultPatternIsTheEmptyKeyword)
{
    // Plain holds the default pattern, yet the lookup has to answer with the empty keyword and not
    // with Plain.
    WriteKeywords({{QStringLiteral("Plain"), DefaultPatternRec()}, {QStringLiteral("Sand"), kDbSand}});
    TTransferContext context;
    // Starts non-empty so that a lookup which never touched the keyword would fail the check.
    QString keyword = QStringLiteral("x");
    EXPECT_TRUE(context.KeywordForPattern(DefaultPatternRec(), keyword));
    EXPECT_TRUE(keyword.isEmpty());
    EXPECT_TRUE(context.KeywordForPattern(kDbSand, keyword));
    EXPECT_EQ(keyword, QStringLiteral("Sand"));
    EXPECT_FALSE(context.KeywordForPattern(kDbClay, keyword));
    Pattern_Rec pattern;
    // The lower-case spelling finds Sand, so this lookup ignores case.
    EXPECT_TRUE(context.PatternForKeyword(QStringLiteral("sand"), pattern));
    EXPECT_EQ(pattern, kDbSand);
    // The two lookups are not exact inverses: the default pattern gives the empty keyword, but the
    // empty keyword gives no pattern.
    EXPECT_FALSE(context.PatternForKeyword(QString(), pattern));
}

TEST_F(BoreholeDb, TypeRowsMadeOnDemandCarryTheKeyTheDatabaseGaveThem)
{
    const QString folder = Project();
    // Keys that do not follow the row count.
    test::ExecSql(database, {QStringLiteral("INSERT INTO \"PointType\" (\"PointTypeId\", \"Name\") VALUES (500, 'Sonic')")});
    TDBBaseData db(folder);
    ASSERT_TRUE(db.Conn);
    TTransferContext context;
    TDBTrackTbl track(context, *db.Conn, QStringLiteral("point"));
    EXPECT_EQ(track.TrackType(), TDataTrackType::dttPData);
    // The row is called Sonic, so the match ignores case and returns the existing key instead of
    // inserting a row.
    EXPECT_EQ(track.GetTypeId(QStringLiteral("SONIC")), 500);
    const int caliper = track.GetTypeId(QStringLiteral("Caliper"));
    // With 500 the highest key, the database hands out 501. A key worked out from the number of
    // rows would not match it.
    EXPECT_EQ(caliper, 501);
    EXPECT_EQ(track.GetTypeId(QStringLiteral("Caliper")), caliper);
    EXPECT_EQ(db.Conn->Select(QStringLiteral("SELECT {id Name} FROM {id PointType} WHERE {id PointTypeId} = 501"))
                  .Value(0, QStringLiteral("Name")),
              QStringLiteral("Caliper"));

    TDBLayerTbl lith(context, *db.Conn, QStringLiteral("Lithology"));
    const int gravel = lith.GetTypeId(QStringLiteral("Gravel"));
    const TDbRows row = db.Conn->Select(QStringLiteral("SELECT * FROM {id LithType} WHERE {id LithTypeId} = :id"),
                                        {{QStringLiteral("id"), gravel}});
    ASSERT_EQ(row.Rows.size(), 1);
    EXPECT_EQ(row.Value(0, QStringLiteral("Name")), QStringLiteral("Gravel"));
    // A new type's GValue is one more than the number of rows already present: 2 + 1 = 3.
    EXPECT_EQ(row.Value(0, QStringLiteral("GValue")).toDouble(), 3) << "two rows before it";
    EXPECT_EQ(row.Value(0, QStringLiteral("FillPercent")).toInt(), 100);
    EXPECT_EQ(row.Value(0, QStringLiteral("Density")).toDouble(), 1.0);
    EXPECT_EQ(row.Value(0, QStringLiteral("ShowInLegend")).toInt(), 1);
    // An empty name is stored as Undefined. Asking for that word afterwards has to return the same
    // key rather than add a second row.
    const int undefined = lith.GetTypeId(QString());
    EXPECT_GT(undefined, gravel);
    EXPECT_EQ(lith.GetTypeId(QStringLiteral("Undefined")), undefined);
}

TEST_F(BoreholeDb, WritingAConflictingPatternAsksAndTheLowerAnswerUpdatesTheTypeRow)
{
    const QString folder = Project();
    TDBBaseData db(folder);
    TTransferContext context;
    TDBLayerTbl lith(context, *db.Conn, QStringLiteral("Lithology"));
    question->Answers = {{TChoosePatternOutcome::Lower, false}};
    // The key stays 1 when the pattern is replaced, so layers that refer to this type keep their
    // reference.
    EXPECT_EQ(lith.GetTypeId(QStringLiteral("Sand")), 1);
    ASSERT_EQ(question->Seen.size(), 1);
    EXPECT_EQ(question->Seen.first().LowerCaption, QStringLiteral("Replace with the Welmora pattern"));
    const TDbRows row = db.Conn->Select(QStringLiteral("SELECT * FROM {id LithType} WHERE {id LithTypeId} = 1"));
    EXPECT_EQ(row.Value(0, QStringLiteral("PatternTypeId")).toInt(), kOtherFill.Number);
    // Nobody there to answer keeps the database's pattern.
    RegisterChoosePatternQuestion({});
    TDBLayerTbl again(context, *db.Conn, QStringLiteral("Lithology"));
    WriteKeywords({{QStringLiteral("Sand"), kDbSand}});
    // This context is made after the keywords changed. Sand is now kDbSand in the keyword file and
    // kOtherFill in the database, the first conflict turned round, and the database's side has to
    // stay.
    TTransferContext fresh;
    TDBLayerTbl unattended(fresh, *db.Conn, QStringLiteral("Lithology"));
    EXPECT_EQ(unattended.GetTypeId(QStringLiteral("Sand")), 1);
    EXPECT_EQ(db.Conn->Select(QStringLiteral("SELECT * FROM {id LithType} WHERE {id LithTypeId} = 1"))
                  .Value(0, QStringLiteral("PatternTypeId"))
                  .toInt(),
              kOtherFill.Number);
}

TEST_F(BoreholeDb, AMissingKeywordFileIsLookedForOnceARead)
{
    const QString folder = Project();
    // Removed after the project is set up, so the read itself is what finds the file gone.
    QFile::remove(keywordFile);
    const auto data = Read(folder, QStringLiteral("BH-1"));
    ASSERT_TRUE(data);
    // BH-1 brings several types, and a search for each of them would open several dialogs. Having
    // none at all also passes.
    EXPECT_LE(messages->FileDialogs.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(keywordFile)) << "nothing to save into";
}

} // namespace
} // namespace wm
