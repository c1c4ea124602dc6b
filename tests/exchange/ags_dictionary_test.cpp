// The AGS dictionary module over the built dictionaries, and the built dictionaries
// themselves: sound databases holding every group of their edition.
#include "ags_test_support.h"

#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "platform/db_connection.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>

#include <thread>

namespace wm {
namespace {

using test::AgsImportTest;

// Tests the dictionary module against the built AGS dictionaries, then the built database files by
// plain SQL. The fixture opens edition 4 in the shared dmAGS before each of its tests, which look
// up and add definitions, reopen the copy and compare what is still there. Uncommitted additions
// have to vanish on reopening or rollback, while committed ones have to reach other modules on the
// same copy. The reader test works without the fixture and gives each of two threads a module of
// its own. The parameterised test at the end opens each database directly and leaves the module
// out.
class AgsDictionaryTest : public AgsImportTest {
protected:
    void SetUp() override
    {
        AgsImportTest::SetUp();
        dmAGS->SetVersion(4, test::BuiltAgsDictionaries());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // dictionary that did not open.
        ASSERT_EQ(dmAGS->AgsVersion, 4);
    }
};

TEST_F(AgsDictionaryTest, PickListsAndAbbreviations)
{
    // The question also selects: Abbrs() below gives the codes of the heading last asked about, so
    // it has to be called after this.
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("loca_type"))) << "found ignoring case";
    const QList<TAgsAbbr> &codes = dmAGS->Abbrs();
    // At least four codes give the loop three neighbouring pairs to compare; an empty list would
    // pass without a single check. The strict comparison also rules out a code listed twice.
    ASSERT_GT(codes.size(), 3);
    for (int i = 1; i < codes.size(); ++i)
        EXPECT_LT(codes.at(i - 1).Code, codes.at(i).Code) << "ordered by code";

    EXPECT_FALSE(dmAGS->IsFieldPickList(QStringLiteral("LOCA_GL")));
    EXPECT_FALSE(dmAGS->AbbrOpen());

    // The same heading and code go in twice with different descriptions; the second insert must
    // neither add a row nor overwrite the first.
    dmAGS->InsertAbbr(QStringLiteral("LOCA_XTYP"), QStringLiteral("Q1"), QStringLiteral("first"));
    dmAGS->InsertAbbr(QStringLiteral("LOCA_XTYP"), QStringLiteral("Q1"), QStringLiteral("second"));
    dmAGS->CloseAbbrHdng();
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("LOCA_XTYP")));
    ASSERT_EQ(dmAGS->Abbrs().size(), 1);
    EXPECT_EQ(dmAGS->Abbrs().first().Desc, QStringLiteral("first")) << "an existing code keeps its description";
}

TEST_F(AgsDictionaryTest, GroupsVersionsAndMissingDictionaries)
{
    // EXPECT_THROW does not hand over the exception, so the call is repeated in a try block to
    // read its message. If the call stopped throwing, this line would fail, not the try block.
    EXPECT_THROW(dmAGS->SetFieldTable(QStringLiteral("ZZZZ")), Exception);
    try {
        dmAGS->SetFieldTable(QStringLiteral("ZZZZ"));
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The group \"ZZZZ\" was not found"));
    }
    // LOCA is selected first so that there are headings to keep when the next selection fails.
    dmAGS->SetFieldTable(QStringLiteral("LOCA"));
    // Starts as true, so the false checked below can come from nothing but the call. This form
    // reports an unknown group through the flag instead of throwing.
    bool found = true;
    dmAGS->SetFieldTable(QStringLiteral("ZZZZ"), found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(dmAGS->FindField(QStringLiteral("LOCA_NATE"))) << "the headings stay as they were";

    try {
        dmAGS->SetVersion(5, test::BuiltAgsDictionaries());
        ADD_FAILURE() << "version 5 accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid AGS version requested. (5)"));
    }
    // A refused version number is told by the exception alone and leaves no report.
    EXPECT_TRUE(reports().isEmpty());

    // A missing dictionary is handled differently from a bad version number: no exception, but
    // AgsVersion becomes -1 and one report is made. Callers therefore have to check AgsVersion, as
    // readWhole does.
    dmAGS->SetVersion(3, dir.path() + QStringLiteral("/nowhere/"));
    EXPECT_EQ(dmAGS->AgsVersion, -1);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().startsWith(QStringLiteral("AGS Version: "))) << reports().first().toStdString();
}

// A file after file of one version keeps the copy open; what a file added and did
// not commit is gone for the next one, what it committed stays.
TEST_F(AgsDictionaryTest, SetVersionOfTheOpenCopyKeepsOnlyWhatWasCommitted)
{
    const QString copy = dmAGS->Database();
    dmAGS->BeginAdditions();
    // Still uncommitted when SetVersion is called, as EndAdditions has not run yet.
    dmAGS->InsertAbbr(QStringLiteral("LOCA_XTYP"), QStringLiteral("Q1"), QStringLiteral("dropped"));
    dmAGS->SetVersion(4, test::BuiltAgsDictionaries());
    EXPECT_EQ(dmAGS->Database(), copy);
    EXPECT_FALSE(dmAGS->IsFieldPickList(QStringLiteral("LOCA_XTYP"))) << "the uncommitted code is gone";
    // Pairs with BeginAdditions above, after the reopening has dropped the code. The single code
    // Q2 found at the end shows that this late call does not bring Q1 back.
    dmAGS->EndAdditions();

    {
        // The additions are committed when this object goes out of scope, so the block has to end
        // before SetVersion is called again.
        TAgsAdditions additions(dmAGS);
        dmAGS->InsertAbbr(QStringLiteral("LOCA_XTYP"), QStringLiteral("Q2"), QStringLiteral("kept"));
    }
    dmAGS->SetVersion(4, test::BuiltAgsDictionaries());
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("LOCA_XTYP")));
    ASSERT_EQ(dmAGS->Abbrs().size(), 1);
    EXPECT_EQ(dmAGS->Abbrs().first().Code, QStringLiteral("Q2"));
}

// The lists (groups, units, types, headings, headings with codes) are read once for
// many files of one version, yet hold what the copy holds: what a file committed,
// what another connection committed since, and nothing of what was rolled back.
TEST_F(AgsDictionaryTest, TheListsAreReadOnceForManyFilesAndFollowTheCopy)
{
    QStringList statements;
    // Returns the previous log, which is put back after the loop so that later statements do not
    // go into this list.
    QStringList *const savedLog = SetDbStatementLogForTesting(&statements);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(open(fixture(QStringLiteral("ags4_project.ags"))));
    SetDbStatementLogForTesting(savedLog);
    // Ten files are opened but the group list is read once. SetUp had called SetVersion before the
    // log was installed, so the read counted here happens within the loop.
    EXPECT_EQ(statements.filter(QStringLiteral("FROM \"GRP\" ORDER BY")).size(), 1);
    EXPECT_EQ(statements.filter(QStringLiteral("FROM \"UNIT\" ORDER BY")).size(), 1);
    EXPECT_TRUE(dmAGS->FindGroup(QStringLiteral("QFAC"))) << "the file's own group, committed";

    // Another connection (a window, a batch run) adds a group, a unit and a code.
    {
        TdmAGS other;
        other.SetVersion(4, test::BuiltAgsDictionaries());
        // Declared after other and so destroyed before it: the commit happens while the second
        // module still exists.
        TAgsAdditions additions(&other);
        // Units are matched to headings by position: LOCA_ID gets the empty one and QOTH_X gets
        // blows/3mm. The last list, for the types, may be left empty.
        other.AddFileGroup({QStringLiteral("QOTH"), {QStringLiteral("LOCA_ID"), QStringLiteral("QOTH_X")},
                            {QString(), QStringLiteral("blows/3mm")}, {}});
        other.InsertAbbr(QStringLiteral("QOTH_X"), QStringLiteral("Z1"), QStringLiteral("zed"));
    }
    // Opening a file again is the point at which dmAGS has to notice what the other connection
    // committed.
    ASSERT_TRUE(open(fixture(QStringLiteral("ags4_project.ags"))));
    EXPECT_TRUE(dmAGS->FindGroup(QStringLiteral("QOTH")));
    EXPECT_GE(dmAGS->UnitIdOf(QStringLiteral("blows/3mm")), 0);
    EXPECT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("QOTH_X")));

    // What a file added and then rolled back is in no list.
    dmAGS->SetFieldTable(QStringLiteral("LOCA"));
    dmAGS->BeginAdditions();
    // A new group, heading, unit and type in one call, so that one rollback can be checked against
    // each list.
    dmAGS->AddFileGroup({QStringLiteral("QGONE"), {QStringLiteral("LOCA_ID"), QStringLiteral("QGONE_X")},
                         {QString(), QStringLiteral("furlong")}, {QString(), QStringLiteral("XG")}});
    // LOCA already exists, so this adds a heading to a group that outlives the rollback; its
    // heading list has to shrink back too.
    dmAGS->AddFileGroup({QStringLiteral("LOCA"), {QStringLiteral("LOCA_ID"), QStringLiteral("LOCA_XGONE")}, {}, {}});
    dmAGS->InsertAbbr(QStringLiteral("QGONE_X"), QStringLiteral("G1"), QStringLiteral("gone"));
    // Within the additions the new definitions are already visible, which shows that the checks
    // after the rollback test a real removal.
    EXPECT_TRUE(dmAGS->FindGroup(QStringLiteral("QGONE")));
    EXPECT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("QGONE_X")));
    dmAGS->RollbackAdditions();
    EXPECT_FALSE(dmAGS->FindGroup(QStringLiteral("QGONE")));
    // -1 is the answer for a unit or type that is not found; the one found earlier gave 0 or more.
    EXPECT_EQ(dmAGS->UnitIdOf(QStringLiteral("furlong")), -1);
    EXPECT_EQ(dmAGS->TypeIdOf(QStringLiteral("XG")), -1);
    EXPECT_FALSE(dmAGS->IsFieldPickList(QStringLiteral("QGONE_X")));
    // Selected again so that the headings searched below are those of LOCA after the rollback.
    dmAGS->SetFieldTable(QStringLiteral("LOCA"));
    EXPECT_FALSE(dmAGS->FindField(QStringLiteral("LOCA_XGONE")));
    EXPECT_TRUE(dmAGS->FindField(QStringLiteral("LOCA_NATE")));
    EXPECT_TRUE(dmAGS->FindGroup(QStringLiteral("QOTH"))) << "what was committed stays";
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// ---- Readers at once ---------------------------------------------------------------------

QByteArray sha(const QString &path) { return QCryptographicHash::hash(test::ReadBytes(path), QCryptographicHash::Sha256); }

// The data rows of every group of a file, read as the import reads it with a
// dictionary module of its own; what failed goes to problems.
int readWhole(const QString &path, QStringList &problems)
{
    // Has to exist before the reader is made, and outlives it because the reader belongs to the
    // try block.
    TdmAGSHolder dictionary;
    try {
        const std::unique_ptr<TAGSReader> reader = CreateAGSReader(path, test::BuiltAgsDictionaries());
        // A dictionary that does not open throws nothing and leaves a negative AgsVersion, so the
        // catch below would miss it.
        if (!reader || dmAGS->AgsVersion < 0) {
            problems << QStringLiteral("%1: the dictionary did not open").arg(path);
            return -1;
        }
        // Fills AvailableBlocks, which the loop walks.
        reader->GetAvailableBlocks();
        int rows = 0;
        for (const QString &group : reader->AvailableBlocks) {
            // A group that cannot be found or loaded adds no rows and no problem, so it shows up
            // as a lower total than in the other reads.
            if (reader->FindBlock(group) && reader->MoveNext())
                rows += reader->Current()->LineCount();
        }
        return rows;
    } catch (const std::exception &e) {
        // An exception leaving a thread's function would end the whole program, so it is turned
        // into text here and checked after the join.
        problems << QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()));
    }
    return -1;
}

// Two imports of one user at once (two windows, a window and a batch run) share
// the dictionary's working copy: on two threads, each with its module, two files
// that add definitions of their own are read twenty times over, the first time
// while the copy is still to be made.
TEST(AgsDictionaryReaders, TwoReadersAtOnceEachReadTheirFileWhole)
{
    const test::ScopedLocalAppData localAppData;
    ILogger *const savedLogger = Logger;
    Logger = nullptr; // the status window is the interface thread's
    const QString real = test::FixturePath(QStringLiteral("ags/real/"));
    const QString files[2] = {real + QStringLiteral("20-0090 - 2020-04-07 1249 - Final - 1.ags"),
                              real + QStringLiteral("2370644 - 2020-07-10 1152 - Final - 1.ags")};
    const QString shipped = test::BuiltAgsDictionaries() + QStringLiteral("AGS4DD.sdb");
    const QByteArray shippedBefore = sha(shipped);
    // Without a working copy at the start, both threads meet the moment when it is made.
    ASSERT_FALSE(QFileInfo::exists(TdmAGS::WorkingCopyPath(4, shipped)));

    // Each thread writes to the elements of its own index and the results are read after both
    // joins, so no lock is needed.
    QStringList problems[2];
    int rows[2][20] = {};
    const auto run = [&](int which) {
        for (int i = 0; i < 20; ++i)
            rows[which][i] = readWhole(files[which], problems[which]);
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    Logger = savedLogger;

    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(files[which].toStdString());
        EXPECT_TRUE(problems[which].isEmpty()) << problems[which].join('\n').toStdString();
        // A failed read gives -1, so this bound catches a failing first read; the loop then holds
        // the other nineteen to the same total.
        EXPECT_GT(rows[which][0], 50);
        for (int i = 1; i < 20; ++i)
            EXPECT_EQ(rows[which][i], rows[which][0]) << "read " << i;
    }
    // Both files add definitions, and these must end up in the working copy and leave the shipped
    // file byte for byte as it was.
    EXPECT_EQ(sha(shipped), shippedBefore);
}

// ---- The built dictionaries --------------------------------------------------------------

struct TBuiltCase {
    // Name within the folder of built dictionaries; its first four characters, AGS3 or AGS4, also
    // name the test.
    const char *file;
    QStringList groups; // groups the dictionary must hold, with a description
};

class BuiltAgsDictionaryTest : public ::testing::TestWithParam<TBuiltCase> {};

TEST_P(BuiltAgsDictionaryTest, IsSoundAndHoldsItsEdition)
{
    TDbConnection db(QStringLiteral("DriverId=SQLite;Database=%1%2").arg(test::BuiltAgsDictionaries(), QLatin1String(GetParam().file)));
    // SQLite answers a sound database with the single row "ok" and a damaged one with rows
    // describing the problems.
    EXPECT_EQ(db.Select(QStringLiteral("PRAGMA integrity_check")).Rows, QList<QStringList>({{"ok"}}));
    const TDbRows groups = db.Select(QStringLiteral("SELECT DICT_GRP, DICT_DESC FROM GRP"));
    QSet<QString> names;
    for (const QStringList &g : groups.Rows) {
        // Compared in upper case, so two groups differing in case alone count as duplicates.
        EXPECT_FALSE(names.contains(g.at(0).toUpper())) << "twice: " << g.at(0).toStdString();
        names.insert(g.at(0).toUpper());
    }
    for (const QString &name : GetParam().groups) {
        // The subquery counts the headings linked to the group, so one row gives both the
        // description and the number of headings.
        const TDbRows row = db.Select(QStringLiteral("SELECT DICT_DESC, (SELECT COUNT(*) FROM HDNG WHERE HDNG.GRPID = GRP.GRPID) "
                                                     "FROM GRP WHERE DICT_GRP = :g"),
                                      {{QStringLiteral("g"), name}});
        // Fatal, because the next lines take the first row, which an unknown group would not have.
        ASSERT_EQ(row.Rows.size(), 1) << name.toStdString();
        EXPECT_FALSE(row.Rows.first().at(0).isEmpty()) << name.toStdString();
        EXPECT_GT(row.Rows.first().at(1).toInt(), 0) << name.toStdString() << " has headings";
    }
    const auto count = [&db](const char *sql) { return db.Select(QLatin1String(sql)).Rows.first().first().toInt(); };
    // Counts the headings that occur more than once within a group, ignoring case; the same
    // heading in two groups is allowed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT GRPID, UPPER(DICT_HDNG) FROM HDNG GROUP BY 1, 2 HAVING COUNT(*) > 1)"), 0);
    // A heading may have no unit, but one it names has to exist. The next check holds the data
    // types to the same rule.
    EXPECT_EQ(count("SELECT COUNT(*) FROM HDNG WHERE UNITID IS NOT NULL AND UNITID NOT IN (SELECT UnitId FROM UNIT)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HDNG WHERE DTYPID IS NOT NULL AND DTYPID NOT IN (SELECT DtypId FROM DTYP)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HDNG WHERE GRPID NOT IN (SELECT GRPID FROM GRP)"), 0);
    // Counts cannot be negative, so a sum of 0 means that both tables have no row with a Temp
    // other than 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GRP WHERE Temp <> 0") + count("SELECT COUNT(*) FROM HDNG WHERE Temp <> 0"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM ABBR"), 0);
}

// Test names may hold letters, digits and underscores, so the full file name with its dot would be
// refused; the first four characters are valid and differ between the two cases.
INSTANTIATE_TEST_SUITE_P(
    Editions, BuiltAgsDictionaryTest,
    ::testing::Values(
        TBuiltCase{"AGS3DD.sdb",
                   {"PROJ", "ABBR", "CODE", "UNIT", "DICT", "HOLE", "GEOL", "SAMP", "ISPT", "CORE", "DETL", "CNMT",
                    "PTIM", "HDPH", "IPRM", "MOND", "WSTG", "ROCK", "CLSS", "GRAD", "CONG", "CBRG", "TRIG", "STCN",
                    "FRAC", "WETH"}},
        TBuiltCase{"AGS4DD.sdb",
                   {"PROJ", "TRAN", "ABBR", "DICT", "FILE", "TYPE", "UNIT", "LOCA", "GEOL", "SAMP", "ISPT", "ERES",
                    "CORE", "DETL", "MOND", "MONG", "LBSG", "STND", "SCPT", "WSTG", "WSTD", "HDPH", "ICBR", "RUCS"}}),
    [](const ::testing::TestParamInfo<TBuiltCase> &info) { return std::string(info.param.file).substr(0, 4); });

} // namespace
} // namespace wm
