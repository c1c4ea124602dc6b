// The AGS mapping pages and the import's steps without widgets: rows and offered
// columns, the moves, the field map they make, the pages of a file, the decimal
// separator, the summary, templates and the import of every page.
#include "exchange/ags_field_map.h"
#include "exchange/ags_import_session.h"

#include "ags_test_support.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "exchange/import_template.h"
#include "exchange/record_savers.h"
#include "test_feedback.h"

#include <QDir>
#include <QFile>

namespace wm {
namespace {

using test::AgsImportTest;
using test::BuiltAgsDictionaries;

class AgsFieldMapTest : public AgsImportTest {
protected:
    TImportKeyListHolder keys;
    TAGSImportSession session;
    test::TTestFeedback feedback;

    void load(const QString &path) { session.LoadFile(path, BuiltAgsDictionaries()); }

    TAGSFieldMap &page(const QString &group)
    {
        for (int i = 0; i < session.PageCount(); ++i) {
            if (session.Page(i).ImportTable() == group)
                return session.Page(i);
        }
        ADD_FAILURE() << "no page " << group.toStdString();
        return session.Page(0);
    }

    static int row(const TAGSFieldMap &map, const QString &heading)
    {
        for (int i = 0; i < map.Rows().size(); ++i) {
            if (map.Rows().at(i).Heading == heading)
                return i;
        }
        return -1;
    }

    static QStringList available(const TAGSFieldMap &map)
    {
        QStringList names;
        for (const TDnTableField &f : map.Available())
            names << f.Name;
        return names;
    }

    QStringList pages() const
    {
        QStringList names;
        for (int i = 0; i < session.PageCount(); ++i)
            names << session.Page(i).ImportTable();
        return names;
    }
};

TEST_F(AgsFieldMapTest, PagesFollowTheFileWithTheLocationGroupFirst)
{
    load(fixture(QStringLiteral("ags4_import.ags")));
    EXPECT_EQ(pages(), (QStringList{"LOCA", "GEOL", "ISPT", "ERES"}));
    EXPECT_TRUE(session.Page(0).IsLocation());
    EXPECT_EQ(session.Page(0).DnTable(), QStringLiteral("BH Info"));
    // The borehole reference is the first heading and gets no row.
    const TAGSFieldMap &geol = page(QStringLiteral("GEOL"));
    ASSERT_EQ(geol.Rows().size(), 4);
    EXPECT_EQ(geol.Rows().at(0).Heading, QStringLiteral("GEOL_TOP"));
    EXPECT_FALSE(geol.Rows().at(0).Description.isEmpty());
    EXPECT_EQ(geol.DnTable(), QString());

    // The same file again changes nothing; a file that is not AGS reports and keeps no pages.
    EXPECT_FALSE(session.LoadFile(fixture(QStringLiteral("ags4_import.ags")), BuiltAgsDictionaries()));
    EXPECT_EQ(session.PageCount(), 4);
    const QString text = writeAgs(QStringLiteral("not.ags"), QStringLiteral("just words\n"));
    EXPECT_TRUE(session.LoadFile(text, BuiltAgsDictionaries()));
    EXPECT_EQ(session.PageCount(), 0);
    EXPECT_FALSE(session.FileLoaded());
    ASSERT_FALSE(reports().isEmpty());
    EXPECT_EQ(reports().last(), QStringLiteral("Error assigning table: The file is not an AGS file."));

    // A file with only the location group gives one page.
    const QString only = writeAgs(QStringLiteral("only.ags"),
                                  QStringLiteral("\"GROUP\",\"LOCA\"\n\"HEADING\",\"LOCA_ID\",\"LOCA_NATE\"\n"
                                                 "\"UNIT\",\"\",\"m\"\n\"TYPE\",\"ID\",\"2DP\"\n"
                                                 "\"DATA\",\"BH1\",\"12,5\"\n"));
    load(only);
    EXPECT_EQ(pages(), QStringList{"LOCA"});
    // A comma typed while the thousands separator is a comma moves that to a point.
    session.Control().FmtSettings.ThousandSeparator = QLatin1Char(',');
    EXPECT_EQ(session.SetDecimalSeparator(QStringLiteral(",")), QStringLiteral(","));
    EXPECT_EQ(session.Control().FmtSettings.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(session.SetDecimalSeparator(QString()), QStringLiteral(",")) << "an emptied box shows it again";
    session.Control().FmtSettings.ThousandSeparator = QLatin1Char('.');
    EXPECT_EQ(session.SetDecimalSeparator(QStringLiteral(".")), QStringLiteral("."));
    EXPECT_EQ(session.Control().FmtSettings.ThousandSeparator, QLatin1Char(','));
    session.SetDecimalSeparator(QStringLiteral(","));
    ASSERT_GE(row(session.Page(0), QStringLiteral("LOCA_NATE")), 0);
    EXPECT_EQ(session.Page(0).Rows().at(0).Column, QStringLiteral("Easting")) << "matched by name";
    ASSERT_TRUE(session.Import(feedback));
    const auto sets = session.TakeDataSets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_DOUBLE_EQ(sets.front()->Easting, 12.5);
}

TEST_F(AgsFieldMapTest, MovesKeepTheListAndTheFieldMapInStep)
{
    load(fixture(QStringLiteral("ags4_import.ags")));
    TAGSFieldMap &geol = page(QStringLiteral("GEOL"));
    geol.SetDnTable(QStringLiteral("Interval Data"));
    const int top = row(geol, QStringLiteral("GEOL_TOP"));
    const int base = row(geol, QStringLiteral("GEOL_BASE"));
    const int desc = row(geol, QStringLiteral("GEOL_DESC"));
    const int leg = row(geol, QStringLiteral("GEOL_LEG"));
    EXPECT_EQ(geol.Rows().at(top).Column, QStringLiteral("Top"));
    EXPECT_EQ(geol.Rows().at(base).Column, QStringLiteral("Base"));
    EXPECT_FALSE(available(geol).contains(QStringLiteral("Top")));
    EXPECT_FALSE(available(geol).contains(QStringLiteral("Base")));

    // The repeatable value column stays offered and takes two headings.
    const int value = geol.AvailableIndexOf(QStringLiteral("Value"));
    ASSERT_GE(value, 0);
    ASSERT_TRUE(geol.Available().at(value).Multiple);
    geol.Assign(desc, value);
    geol.Assign(leg, geol.AvailableIndexOf(QStringLiteral("Value")));
    EXPECT_EQ(available(geol).count(QStringLiteral("Value")), 1);
    EXPECT_TRUE(geol.UpdateFieldMap());
    EXPECT_EQ(geol.Table().FieldMap.filter(QStringLiteral("Value=")),
              (QStringList{"Value=GEOL_DESC", "Value=GEOL_LEG"}));
    EXPECT_EQ(geol.Table().FieldMap.value(0), QStringLiteral("Borehole Reference=LOCA_ID"));

    // Removing returns a column once, also when it is there already.
    geol.ReturnRow(desc);
    geol.ReturnRow(leg);
    EXPECT_EQ(available(geol).count(QStringLiteral("Value")), 1);
    geol.ReturnRow(top);
    EXPECT_EQ(available(geol).count(QStringLiteral("Top")), 1);

    // A drop onto an occupied row sends that row's column back to the list.
    geol.Assign(top, geol.AvailableIndexOf(QStringLiteral("Top")));
    geol.MoveRow(top, base);
    EXPECT_EQ(geol.Rows().at(base).Column, QStringLiteral("Top"));
    EXPECT_TRUE(geol.Rows().at(top).Column.isEmpty());
    EXPECT_TRUE(available(geol).contains(QStringLiteral("Base")));
    geol.MoveRow(base, base);
    EXPECT_TRUE(geol.Rows().at(base).Column.isEmpty());
    EXPECT_TRUE(available(geol).contains(QStringLiteral("Top")));

    // Nothing mapped: the summary says so and the page imports nothing; the location page always imports.
    geol.Clear();
    EXPECT_FALSE(geol.ImportData(feedback));
    EXPECT_TRUE(geol.GetSummary(QStringLiteral("Geology")).endsWith(QStringLiteral("\r\nNothing mapped")));
    EXPECT_TRUE(session.Page(0).ImportData(feedback));
}

TEST_F(AgsFieldMapTest, SummaryAndTemplatesRoundTrip)
{
    EXPECT_EQ(session.Summary(QString(), QStringLiteral("t.xml")), QStringLiteral("No Input file assigned"));
    const QString file = fixture(QStringLiteral("ags4_import.ags"));
    load(file);
    TAGSFieldMap &geol = page(QStringLiteral("GEOL"));
    geol.SetDnTable(QStringLiteral("Lithology"));
    geol.Assign(row(geol, QStringLiteral("GEOL_LEG")), geol.AvailableIndexOf(QStringLiteral("Lithology")));
    // Top was matched by name; without it in the template a match on applying would show.
    geol.ReturnRow(row(geol, QStringLiteral("GEOL_TOP")));
    const QString summary = session.Summary(file, QStringLiteral("t.xml"));
    const QStringList lines = summary.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("Input file name: \"%1\"").arg(file));
    EXPECT_EQ(lines.value(1), QStringLiteral("Template file name: \"t.xml\""));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Import Table: GEOL ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Welmora Table: Lithology")));
    EXPECT_TRUE(lines.contains(QStringLiteral("    Lithology=GEOL_LEG")));
    EXPECT_FALSE(summary.contains(QStringLiteral("ISPT"))) << "a page without a kind says nothing";

    const QString without = dir.filePath(QStringLiteral("without.xml"));
    const QString with = dir.filePath(QStringLiteral("with.xml"));
    session.SaveAsTemplate(without, false, file);
    session.SaveAsTemplate(with, true, QStringLiteral(" \"") + file + QStringLiteral("\""));
    EXPECT_FALSE(QString::fromUtf8(test::ReadBytes(without)).contains(QStringLiteral("ConnectionString")));
    EXPECT_TRUE(QString::fromUtf8(test::ReadBytes(with))
                    .contains(QStringLiteral("<ConnectionString> \"") + file + QStringLiteral("\"</ConnectionString>")));

    // Applied to a fresh load: the kind and pairs come back without automatic matching.
    TAGSImportSession again;
    again.LoadFile(file, BuiltAgsDictionaries());
    again.ApplyTemplate(OpenImportTemplate(without));
    TAGSFieldMap &geol2 = again.Page(1);
    EXPECT_EQ(geol2.DnTable(), QStringLiteral("Lithology"));
    EXPECT_EQ(geol2.Rows().at(row(geol2, QStringLiteral("GEOL_LEG"))).Column, QStringLiteral("Lithology"));
    EXPECT_TRUE(geol2.Rows().at(row(geol2, QStringLiteral("GEOL_TOP"))).Column.isEmpty()) << "no automatic matching";
    EXPECT_FALSE(available(geol2).contains(QStringLiteral("Lithology")));

    // A kind that is not listed leaves the kind and still applies the pairs.
    QByteArray odd = test::ReadBytes(without);
    odd.replace("<DnTableName>Lithology</DnTableName>", "<DnTableName>Geology Log</DnTableName>");
    const QString oddPath = dir.filePath(QStringLiteral("odd.xml"));
    test::WriteBytes(oddPath, odd);
    TAGSFieldMap &ispt = again.Page(2);
    ispt.SetDnTable(QStringLiteral("Point Data"));
    auto oddTemplate = OpenImportTemplate(oddPath);
    TXMLTableType table = oddTemplate.Table().Item(oddTemplate.Table().IndexOf(QStringLiteral("GEOL")));
    table.SetTableName(QStringLiteral("ISPT"));
    table.Field().Item(table.Field().Count() - 1).SetImField(QStringLiteral("ISPT_REP"));
    table.Field().Item(table.Field().Count() - 1).SetDnField(QStringLiteral("Value"));
    again.ApplyTemplate(oddTemplate);
    EXPECT_EQ(ispt.DnTable(), QStringLiteral("Point Data"));
    EXPECT_EQ(ispt.Rows().at(row(ispt, QStringLiteral("ISPT_REP"))).Column, QStringLiteral("Value"));
}

TEST_F(AgsFieldMapTest, ARepeatedGroupIsMappedOnItsPagesAndKeptInTemplates)
{
    // The joined HOLE: its second occurrence's headings are rows of the location page.
    load(fixture(QStringLiteral("repairs/ags3_hole_twice.ags")));
    EXPECT_EQ(pages(), (QStringList{"HOLE", "GEOL"}));
    TAGSFieldMap &hole = page(QStringLiteral("HOLE"));
    ASSERT_GE(row(hole, QStringLiteral("HOLE_INST")), 0);
    hole.Assign(row(hole, QStringLiteral("HOLE_INST")), hole.AvailableIndexOf(QStringLiteral("Edit Text")));
    ASSERT_TRUE(session.Import(feedback));
    const auto holes = session.TakeDataSets();
    ASSERT_EQ(holes.size(), 2u);
    const auto *texts = dynamic_cast<TEditList *>(holes.at(1)->FindDataList(QString(), TWRDataSet{wrText}));
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->Count(), 1);
    EXPECT_EQ(texts->GetData(0)->Text, QStringLiteral("Standpipe"));

    // An occurrence read apart gets a page of its own, kept in a template under its
    // own name; a template without that name maps the other pages as before.
    const QString file = fixture(QStringLiteral("repairs/ags4_loca_twice.ags"));
    load(file);
    EXPECT_EQ(pages(), (QStringList{"LOCA", "LOCA (2)", "GEOL"}));
    EXPECT_FALSE(page(QStringLiteral("LOCA (2)")).IsLocation());
    TAGSFieldMap &apart = page(QStringLiteral("LOCA (2)"));
    apart.SetDnTable(QStringLiteral("Interval Text"));
    ASSERT_EQ(apart.Rows().size(), 1);
    apart.Assign(0, apart.AvailableIndexOf(QStringLiteral("Value")));
    TAGSFieldMap &geol = page(QStringLiteral("GEOL"));
    geol.SetDnTable(QStringLiteral("Lithology"));
    const QString saved = dir.filePath(QStringLiteral("apart.xml"));
    session.SaveAsTemplate(saved, false, file);
    EXPECT_TRUE(QString::fromUtf8(test::ReadBytes(saved)).contains(QStringLiteral("<TableName>LOCA (2)</TableName>")));

    TAGSImportSession again;
    again.LoadFile(file, BuiltAgsDictionaries());
    again.ApplyTemplate(OpenImportTemplate(saved));
    ASSERT_EQ(again.PageCount(), 3);
    EXPECT_EQ(again.Page(1).DnTable(), QStringLiteral("Interval Text"));
    EXPECT_EQ(again.Page(1).Rows().at(0).Column, QStringLiteral("Value"));
    EXPECT_EQ(again.Page(2).DnTable(), QStringLiteral("Lithology"));

    QByteArray older = test::ReadBytes(saved);
    const qsizetype from = older.indexOf("<Table>", older.indexOf("<TableName>LOCA (2)") - 40);
    older.remove(from, older.indexOf("</Table>", from) + 8 - from);
    ASSERT_FALSE(older.contains("LOCA (2)"));
    const QString olderPath = dir.filePath(QStringLiteral("older.xml"));
    test::WriteBytes(olderPath, older);
    TAGSImportSession third;
    third.LoadFile(file, BuiltAgsDictionaries());
    third.ApplyTemplate(OpenImportTemplate(olderPath));
    EXPECT_EQ(third.Page(1).DnTable(), QString());
    EXPECT_EQ(third.Page(2).DnTable(), QStringLiteral("Lithology"));
}

TEST_F(AgsFieldMapTest, EveryRealFixtureLoadsWithTheLocationPageFirst)
{
    QStringList files = {QStringLiteral("ags3_project.ags"), QStringLiteral("ags4_project.ags"),
                         QStringLiteral("ags4_import.ags")};
    for (const QString folder : {QStringLiteral("real"), QStringLiteral("real/AGS3")}) {
        for (const QString &name : QDir(fixture(folder)).entryList({QStringLiteral("*.ags")}, QDir::Files))
            files << folder + QLatin1Char('/') + name;
    }
    EXPECT_GE(files.size(), 9);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        TAGSImportSession one;
        one.LoadFile(fixture(name), BuiltAgsDictionaries());
        ASSERT_GT(one.PageCount(), 0);
        EXPECT_TRUE(one.Page(0).IsLocation());
        EXPECT_EQ(int(one.Control().Reader->AvailableBlocks.size()), one.PageCount()) << "one page per listed group";
        EXPECT_FALSE(reports().join(QLatin1Char('\n')).contains(QStringLiteral("Error assigning table")));
        // The location group alone: one data set per location row.
        std::unique_ptr<TAGSReader> reader = open(fixture(name));
        const TInputBlockAgs *loc = read(*reader, one.Page(0).ImportTable());
        ASSERT_TRUE(one.Import(feedback));
        EXPECT_EQ(int(one.TakeDataSets().size()), loc->LineCount());
    }
}

TEST_F(AgsFieldMapTest, CancelDropsEveryDataSetAndTheNextImportStartsAfresh)
{
    load(fixture(QStringLiteral("ags4_import.ags")));
    test::TTestFeedback cancelled(0);
    EXPECT_FALSE(session.Import(cancelled));
    EXPECT_TRUE(session.TakeDataSets().empty());
    EXPECT_TRUE(session.Import(feedback));
    EXPECT_TRUE(session.Import(feedback)) << "a second run replaces the first";
    const auto sets = session.TakeDataSets();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets.front()->Name, QStringLiteral("BH1"));
}

TEST_F(AgsFieldMapTest, AGroupThatFailsLeavesTheOtherGroupsToImport)
{
    load(fixture(QStringLiteral("ags4_import.ags")));
    page(QStringLiteral("GEOL")).SetDnTable(QStringLiteral("Lithology"));
    // Point Data without a value column has no table to put its rows in.
    TAGSFieldMap &ispt = page(QStringLiteral("ISPT"));
    ispt.SetDnTable(QStringLiteral("Point Data"));
    ispt.Clear();
    ispt.Assign(row(ispt, QStringLiteral("ISPT_TOP")), ispt.AvailableIndexOf(QStringLiteral("Depth")));
    ASSERT_TRUE(session.Import(feedback));
    EXPECT_TRUE(reports().join(QLatin1Char('\n')).contains(QStringLiteral("Missing Value")));
    const auto sets = session.TakeDataSets();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_NE(sets.front()->FindDataList(QStringLiteral("GEOL"), TWRDataSet{wrLithology}), nullptr);
    EXPECT_TRUE(sets.front()->FindDataLists(TWRDataSet{wrPoint}).empty());
}

} // namespace
} // namespace wm
