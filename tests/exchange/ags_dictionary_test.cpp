// The AGS dictionary module over the built dictionaries, and the built dictionaries
// themselves: sound databases holding every group of their edition.
#include "ags_test_support.h"

#include "foundation/exceptions.h"
#include "platform/db_connection.h"

#include <QSet>

namespace wm {
namespace {

using test::AgsImportTest;

class AgsDictionaryTest : public AgsImportTest {
protected:
    void SetUp() override
    {
        AgsImportTest::SetUp();
        dmAGS->SetVersion(4, test::BuiltAgsDictionaries());
        ASSERT_EQ(dmAGS->AgsVersion, 4);
    }
};

TEST_F(AgsDictionaryTest, PickListsAndAbbreviations)
{
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("loca_type"))) << "found ignoring case";
    const QList<TAgsAbbr> &codes = dmAGS->Abbrs();
    ASSERT_GT(codes.size(), 3);
    for (int i = 1; i < codes.size(); ++i)
        EXPECT_LT(codes.at(i - 1).Code, codes.at(i).Code) << "ordered by code";

    EXPECT_FALSE(dmAGS->IsFieldPickList(QStringLiteral("LOCA_GL")));
    EXPECT_FALSE(dmAGS->AbbrOpen());

    dmAGS->InsertAbbr(QStringLiteral("LOCA_XTYP"), QStringLiteral("Q1"), QStringLiteral("first"));
    dmAGS->InsertAbbr(QStringLiteral("LOCA_XTYP"), QStringLiteral("Q1"), QStringLiteral("second"));
    dmAGS->CloseAbbrHdng();
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("LOCA_XTYP")));
    ASSERT_EQ(dmAGS->Abbrs().size(), 1);
    EXPECT_EQ(dmAGS->Abbrs().first().Desc, QStringLiteral("first")) << "an existing code keeps its description";
}

TEST_F(AgsDictionaryTest, GroupsVersionsAndMissingDictionaries)
{
    EXPECT_THROW(dmAGS->SetFieldTable(QStringLiteral("ZZZZ")), Exception);
    try {
        dmAGS->SetFieldTable(QStringLiteral("ZZZZ"));
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The group \"ZZZZ\" was not found"));
    }
    dmAGS->SetFieldTable(QStringLiteral("LOCA"));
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
    EXPECT_TRUE(reports().isEmpty());

    dmAGS->SetVersion(3, dir.path() + QStringLiteral("/nowhere/"));
    EXPECT_EQ(dmAGS->AgsVersion, -1);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().startsWith(QStringLiteral("AGS Version: "))) << reports().first().toStdString();
}

// ---- The built dictionaries --------------------------------------------------------------

struct TBuiltCase {
    const char *file;
    QStringList groups; // groups the dictionary must hold, with a description
};

class BuiltAgsDictionaryTest : public ::testing::TestWithParam<TBuiltCase> {};

TEST_P(BuiltAgsDictionaryTest, IsSoundAndHoldsItsEdition)
{
    TDbConnection db(QStringLiteral("DriverId=SQLite;Database=%1%2").arg(test::BuiltAgsDictionaries(), QLatin1String(GetParam().file)));
    EXPECT_EQ(db.Select(QStringLiteral("PRAGMA integrity_check")).Rows, QList<QStringList>({{"ok"}}));
    const TDbRows groups = db.Select(QStringLiteral("SELECT DICT_GRP, DICT_DESC FROM GRP"));
    QSet<QString> names;
    for (const QStringList &g : groups.Rows) {
        EXPECT_FALSE(names.contains(g.at(0).toUpper())) << "twice: " << g.at(0).toStdString();
        names.insert(g.at(0).toUpper());
    }
    for (const QString &name : GetParam().groups) {
        const TDbRows row = db.Select(QStringLiteral("SELECT DICT_DESC, (SELECT COUNT(*) FROM HDNG WHERE HDNG.GRPID = GRP.GRPID) "
                                                     "FROM GRP WHERE DICT_GRP = :g"),
                                      {{QStringLiteral("g"), name}});
        ASSERT_EQ(row.Rows.size(), 1) << name.toStdString();
        EXPECT_FALSE(row.Rows.first().at(0).isEmpty()) << name.toStdString();
        EXPECT_GT(row.Rows.first().at(1).toInt(), 0) << name.toStdString() << " has headings";
    }
    const auto count = [&db](const char *sql) { return db.Select(QLatin1String(sql)).Rows.first().first().toInt(); };
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT GRPID, UPPER(DICT_HDNG) FROM HDNG GROUP BY 1, 2 HAVING COUNT(*) > 1)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HDNG WHERE UNITID IS NOT NULL AND UNITID NOT IN (SELECT UnitId FROM UNIT)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HDNG WHERE DTYPID IS NOT NULL AND DTYPID NOT IN (SELECT DtypId FROM DTYP)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HDNG WHERE GRPID NOT IN (SELECT GRPID FROM GRP)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GRP WHERE Temp <> 0") + count("SELECT COUNT(*) FROM HDNG WHERE Temp <> 0"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM ABBR"), 0);
}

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
