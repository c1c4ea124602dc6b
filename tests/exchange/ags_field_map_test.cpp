// The AGS mapping pages and the import's steps without widgets: rows and offered
// columns, the moves, the field map they make, the pages of a file, the decimal
// separator, the summary, templates and the import of every page.
#include "exchange/ags/ags_field_map.h"
#include "exchange/ags/ags_import_session.h"

#include "ags_test_support.h"
#include "data/data_module.h"
#include "data/text_data.h"
#include "data/header_texts.h"
#include "exchange/ags/import_template.h"
#include "exchange/common/record_savers.h"
#include "foundation/zaruro.h"
#include "test_feedback.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cmath>

namespace wm {
namespace {

using test::AgsImportTest;
using test::BuiltAgsDictionaries;

// Runs the AGS import through its session object, without the wizard's widgets. Loading a file
// gives a page for each listed group; a test picks the kind of table for a page, pairs headings
// with the columns on offer, and imports. The import gathers its data sets in the session until
// TakeDataSets hands them over. The fixture's helpers find pages and rows by name, since their
// positions depend on the file. Tests that apply a template do so to another session with a fresh
// load, so that nothing mapped before can pass for the template's work.
class AgsFieldMapTest : public AgsImportTest {
protected:
    // Declared before the session, so it is made first and destroyed after it.
    TImportKeyListHolder keys;
    TAGSImportSession session;
    test::TTestFeedback feedback;

    // Drops the result, which tells whether the pages changed; tests that care about it call the
    // session directly.
    void load(const QString &path) { session.LoadFile(path, BuiltAgsDictionaries()); }

    // A reference has to be returned even when the group is missing, so the test is marked as
    // failed and goes on with the first page. The page belongs to the file now loaded: ask again
    // after loading another.
    TAGSFieldMap &page(const QString &group)
    {
        for (int i = 0; i < session.PageCount(); ++i) {
            if (session.Page(i).ImportTable() == group)
                return session.Page(i);
        }
        ADD_FAILURE() << "no page " << group.toStdString();
        return session.Page(0);
    }

    // Gives -1 for a heading without a row; the comparison is exact, including case.
    static int row(const TAGSFieldMap &map, const QString &heading)
    {
        for (int i = 0; i < map.Rows().size(); ++i) {
            if (map.Rows().at(i).Heading == heading)
                return i;
        }
        return -1;
    }

    // Names of the columns still on offer, in list order and with repeats kept, so that tests can
    // count how often a column is listed.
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
    // A page other than the location page has no kind until SetDnTable gives it one.
    EXPECT_EQ(geol.DnTable(), QString());

    // The same file again changes nothing; a file that is not AGS keeps no pages and
    // is said in an error window in the reader's words (the wizard's status window).
    EXPECT_FALSE(session.LoadFile(fixture(QStringLiteral("ags4_import.ags")), BuiltAgsDictionaries()));
    EXPECT_EQ(session.PageCount(), 4);
    // Plain words without any group, so the reader has to refuse the file.
    const QString text = writeAgs(QStringLiteral("not.ags"), QStringLiteral("just words\n"));
    CreateStatusWindow(QString(), dir.filePath(QStringLiteral("run.log")));
    // Emptied so that the check on reports() below sees nothing from the earlier loads.
    messages->Seen.clear();
    // True says that the pages changed, not that the file is usable: the four old pages are gone
    // and FileLoaded() is false.
    EXPECT_TRUE(session.LoadFile(text, BuiltAgsDictionaries()));
    FreeStatusWindow();
    EXPECT_EQ(session.PageCount(), 0);
    EXPECT_FALSE(session.FileLoaded());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('|').toStdString();
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows[0].Kind, TMsgDlgType::mtError);
    EXPECT_EQ(messages->Windows[0].MemoText.trimmed(), QStringLiteral("The file is not an AGS file."));

    // A file with only the location group gives one page.
    const QString only = writeAgs(QStringLiteral("only.ags"),
                                  QStringLiteral("\"GROUP\",\"LOCA\"\n\"HEADING\",\"LOCA_ID\",\"LOCA_NATE\"\n"
                                                 "\"UNIT\",\"\",\"m\"\n\"TYPE\",\"ID\",\"2DP\"\n"
                                                 "\"DATA\",\"BH1\",\"12,5\"\n"));
    // The easting in this file is written with a decimal comma, "12,5", which the import at the
    // end of the test depends on.
    load(only);
    EXPECT_EQ(pages(), QStringList{"LOCA"});
    // A comma typed while the thousands separator is a comma moves that to a point.
    session.Control().FmtSettings.ThousandSeparator = QLatin1Char(',');
    // Both separators would now be a comma, so the thousands separator has to give way and becomes
    // a point.
    EXPECT_EQ(session.SetDecimalSeparator(QStringLiteral(",")), QStringLiteral(","));
    EXPECT_EQ(session.Control().FmtSettings.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(session.SetDecimalSeparator(QString()), QStringLiteral(",")) << "an emptied box shows it again";
    session.Control().FmtSettings.ThousandSeparator = QLatin1Char('.');
    // The same clash the other way round: a decimal point pushes the thousands separator to a
    // comma.
    EXPECT_EQ(session.SetDecimalSeparator(QStringLiteral(".")), QStringLiteral("."));
    EXPECT_EQ(session.Control().FmtSettings.ThousandSeparator, QLatin1Char(','));
    // Back to the comma that the file uses; with it "12,5" is read as 12.5.
    session.SetDecimalSeparator(QStringLiteral(","));
    ASSERT_GE(row(session.Page(0), QStringLiteral("LOCA_NATE")), 0);
    // LOCA_ID gets no row, so LOCA_NATE is row 0. Nothing was assigned by hand.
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
    // Choosing the kind also matches columns to headings by name, which is why Top and Base are
    // already taken below without any Assign.
    geol.SetDnTable(QStringLiteral("Interval Data"));
    // The row positions are found once and used to the end of the test, because the moves change
    // the column of a row and not the order of the rows.
    const int top = row(geol, QStringLiteral("GEOL_TOP"));
    const int base = row(geol, QStringLiteral("GEOL_BASE"));
    const int desc = row(geol, QStringLiteral("GEOL_DESC"));
    const int leg = row(geol, QStringLiteral("GEOL_LEG"));
    EXPECT_EQ(geol.Rows().at(top).Column, QStringLiteral("Top"));
    EXPECT_EQ(geol.Rows().at(base).Column, QStringLiteral("Base"));
    // A column that can be used once leaves the list as soon as a row holds it.
    EXPECT_FALSE(available(geol).contains(QStringLiteral("Top")));
    EXPECT_FALSE(available(geol).contains(QStringLiteral("Base")));

    // The repeatable value column stays offered and takes two headings.
    const int value = geol.AvailableIndexOf(QStringLiteral("Value"));
    ASSERT_GE(value, 0);
    ASSERT_TRUE(geol.Available().at(value).Multiple);
    geol.Assign(desc, value);
    // The index is looked up again because an assignment may change the list and shift the
    // positions in it.
    geol.Assign(leg, geol.AvailableIndexOf(QStringLiteral("Value")));
    EXPECT_EQ(available(geol).count(QStringLiteral("Value")), 1);
    // Builds the table's field map from the rows, so it has to run after the moves and before
    // FieldMap is read. Each entry reads column=heading, and a repeatable column gives an entry
    // for each heading.
    EXPECT_TRUE(geol.UpdateFieldMap());
    EXPECT_EQ(geol.Table().FieldMap.filter(QStringLiteral("Value=")),
              (QStringList{"Value=GEOL_DESC", "Value=GEOL_LEG"}));
    // The borehole reference has no row on the page, yet the map carries it as its first entry.
    EXPECT_EQ(geol.Table().FieldMap.value(0), QStringLiteral("Borehole Reference=LOCA_ID"));

    // Removing returns a column once, also when it is there already.
    geol.ReturnRow(desc);
    // Value was on offer all along, so returning it from two rows must not list it two or three
    // times.
    geol.ReturnRow(leg);
    EXPECT_EQ(available(geol).count(QStringLiteral("Value")), 1);
    // Top was off the list while the row held it, so here the return really adds it.
    geol.ReturnRow(top);
    EXPECT_EQ(available(geol).count(QStringLiteral("Top")), 1);

    // A drop onto an occupied row sends that row's column back to the list.
    geol.Assign(top, geol.AvailableIndexOf(QStringLiteral("Top")));
    // Before the move the rows hold Top and Base. After it the second row holds Top, the first is
    // empty and Base is on offer again.
    geol.MoveRow(top, base);
    EXPECT_EQ(geol.Rows().at(base).Column, QStringLiteral("Top"));
    EXPECT_TRUE(geol.Rows().at(top).Column.isEmpty());
    EXPECT_TRUE(available(geol).contains(QStringLiteral("Base")));
    // A row dropped onto itself is emptied and its column goes back to the list, so this acts as a
    // removal and not as a move without effect.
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
    // Without an input file the summary is this one sentence, whatever the template name is.
    EXPECT_EQ(session.Summary(QString(), QStringLiteral("t.xml")), QStringLiteral("No Input file assigned"));
    const QString file = fixture(QStringLiteral("ags4_import.ags"));
    load(file);
    TAGSFieldMap &geol = page(QStringLiteral("GEOL"));
    geol.SetDnTable(QStringLiteral("Lithology"));
    // Lithology is the name of both the kind of table and one of its columns; this line means the
    // column.
    geol.Assign(row(geol, QStringLiteral("GEOL_LEG")), geol.AvailableIndexOf(QStringLiteral("Lithology")));
    // Top was matched by name; without it in the template a match on applying would show.
    geol.ReturnRow(row(geol, QStringLiteral("GEOL_TOP")));
    const QString summary = session.Summary(file, QStringLiteral("t.xml"));
    // The summary ends its lines with a carriage return and line feed, so splitting on a line feed
    // alone would leave a stray character on each line.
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
    // The flag decides whether the connection string is saved. The text goes in with a leading
    // space and quotes and has to come out in the XML exactly so.
    session.SaveAsTemplate(with, true, QStringLiteral(" \"") + file + QStringLiteral("\""));
    EXPECT_FALSE(QString::fromUtf8(test::ReadBytes(without)).contains(QStringLiteral("ConnectionString")));
    EXPECT_TRUE(QString::fromUtf8(test::ReadBytes(with))
                    .contains(QStringLiteral("<ConnectionString> \"") + file + QStringLiteral("\"</ConnectionString>")));

    // Applied to a fresh load: the kind and pairs come back without automatic matching.
    TAGSImportSession again;
    // A separate session, so that the kind and pairs found below can come from the template alone.
    again.LoadFile(file, BuiltAgsDictionaries());
    again.ApplyTemplate(OpenImportTemplate(without));
    // GEOL is the second page of this file, after LOCA.
    TAGSFieldMap &geol2 = again.Page(1);
    EXPECT_EQ(geol2.DnTable(), QStringLiteral("Lithology"));
    EXPECT_EQ(geol2.Rows().at(row(geol2, QStringLiteral("GEOL_LEG"))).Column, QStringLiteral("Lithology"));
    // Choosing Lithology by hand would have matched Top by name. The template has no pair for it,
    // so the row has to stay empty.
    EXPECT_TRUE(geol2.Rows().at(row(geol2, QStringLiteral("GEOL_TOP"))).Column.isEmpty()) << "no automatic matching";
    EXPECT_FALSE(available(geol2).contains(QStringLiteral("Lithology")));

    // A kind that is not listed leaves the kind and still applies the pairs.
    QByteArray odd = test::ReadBytes(without);
    // Changes the kind in the saved text to one that the program does not list.
    odd.replace("<DnTableName>Lithology</DnTableName>", "<DnTableName>Geology Log</DnTableName>");
    const QString oddPath = dir.filePath(QStringLiteral("odd.xml"));
    test::WriteBytes(oddPath, odd);
    TAGSFieldMap &ispt = again.Page(2);
    // Gives the page a kind beforehand, so there is something for the unknown kind to leave alone.
    ispt.SetDnTable(QStringLiteral("Point Data"));
    auto oddTemplate = OpenImportTemplate(oddPath);
    // The GEOL entry is turned into one for ISPT: first its table name, then its last pair, which
    // becomes ISPT_REP with Value. The edits go through to oddTemplate, which is applied below.
    TXMLTableType table = oddTemplate.Table().Item(oddTemplate.Table().IndexOf(QStringLiteral("GEOL")));
    table.SetTableName(QStringLiteral("ISPT"));
    table.Field().Item(table.Field().Count() - 1).SetImField(QStringLiteral("ISPT_REP"));
    table.Field().Item(table.Field().Count() - 1).SetDnField(QStringLiteral("Value"));
    again.ApplyTemplate(oddTemplate);
    // The kind set before the template was applied is still there, and the pair from the template
    // has been added to it.
    EXPECT_EQ(ispt.DnTable(), QStringLiteral("Point Data"));
    EXPECT_EQ(ispt.Rows().at(row(ispt, QStringLiteral("ISPT_REP"))).Column, QStringLiteral("Value"));
}

TEST_F(AgsFieldMapTest, ARepeatedGroupIsMappedOnItsPagesAndKeptInTemplates)
{
    // The joined HOLE: its second occurrence's headings are rows of the location page.
    load(fixture(QStringLiteral("repairs/ags3_hole_twice.ags")));
    EXPECT_EQ(pages(), (QStringList{"HOLE", "GEOL"}));
    TAGSFieldMap &hole = page(QStringLiteral("HOLE"));
    // This heading comes from the second occurrence of the group, so its row shows that the two
    // were joined.
    ASSERT_GE(row(hole, QStringLiteral("HOLE_INST")), 0);
    hole.Assign(row(hole, QStringLiteral("HOLE_INST")), hole.AvailableIndexOf(QStringLiteral("Edit Text")));
    ASSERT_TRUE(session.Import(feedback));
    const auto holes = session.TakeDataSets();
    ASSERT_EQ(holes.size(), 2u);
    // The cast gives null both when the list is missing and when it has another type, so the one
    // check below covers both.
    const auto *texts = dynamic_cast<TEditList *>(holes.at(1)->FindDataList(QString(), TWRDataSet{wrText}));
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->Count(), 1);
    // The text belongs to the second borehole, so the joined values have to land in the right data
    // set.
    EXPECT_EQ(texts->GetData(0)->Text, QStringLiteral("Standpipe"));

    // An occurrence read apart gets a page of its own, kept in a template under its
    // own name; a template without that name maps the other pages as before.
    const QString file = fixture(QStringLiteral("repairs/ags4_loca_twice.ags"));
    load(file);
    EXPECT_EQ(pages(), (QStringList{"LOCA", "LOCA (2)", "GEOL"}));
    // The second occurrence holds the same group, but a file has one location page and this one is
    // mapped like any other page.
    EXPECT_FALSE(page(QStringLiteral("LOCA (2)")).IsLocation());
    TAGSFieldMap &apart = page(QStringLiteral("LOCA (2)"));
    apart.SetDnTable(QStringLiteral("Interval Text"));
    // Makes sure that row 0, used by the next line, exists and is the only one.
    ASSERT_EQ(apart.Rows().size(), 1);
    apart.Assign(0, apart.AvailableIndexOf(QStringLiteral("Value")));
    // Fetched after the second load; the first file's pages are gone.
    TAGSFieldMap &geol = page(QStringLiteral("GEOL"));
    geol.SetDnTable(QStringLiteral("Lithology"));
    const QString saved = dir.filePath(QStringLiteral("apart.xml"));
    session.SaveAsTemplate(saved, false, file);
    EXPECT_TRUE(QString::fromUtf8(test::ReadBytes(saved)).contains(QStringLiteral("<TableName>LOCA (2)</TableName>")));

    TAGSImportSession again;
    again.LoadFile(file, BuiltAgsDictionaries());
    again.ApplyTemplate(OpenImportTemplate(saved));
    ASSERT_EQ(again.PageCount(), 3);
    // Both occurrences come from the group LOCA, so the page name with its number is what brings
    // the kind back to the right one.
    EXPECT_EQ(again.Page(1).DnTable(), QStringLiteral("Interval Text"));
    EXPECT_EQ(again.Page(1).Rows().at(0).Column, QStringLiteral("Value"));
    EXPECT_EQ(again.Page(2).DnTable(), QStringLiteral("Lithology"));

    QByteArray older = test::ReadBytes(saved);
    // Starts looking 40 bytes before the name, so that the first match is the tag that opens this
    // entry and not that of an earlier or later one.
    const qsizetype from = older.indexOf("<Table>", older.indexOf("<TableName>LOCA (2)") - 40);
    // 8 is the length of the closing tag, so the cut runs from the opening tag to the end of the
    // closing one and the rest stays well formed.
    older.remove(from, older.indexOf("</Table>", from) + 8 - from);
    // If the cut had missed the entry, the checks below would be testing the unchanged template.
    ASSERT_FALSE(older.contains("LOCA (2)"));
    const QString olderPath = dir.filePath(QStringLiteral("older.xml"));
    test::WriteBytes(olderPath, older);
    TAGSImportSession third;
    third.LoadFile(file, BuiltAgsDictionaries());
    third.ApplyTemplate(OpenImportTemplate(olderPath));
    // A page without an entry in the template stays without a kind.
    EXPECT_EQ(third.Page(1).DnTable(), QString());
    // GEOL is found by its name and not by its place: one entry before it is gone, yet it still
    // reaches the third page.
    EXPECT_EQ(third.Page(2).DnTable(), QStringLiteral("Lithology"));
}

TEST_F(AgsFieldMapTest, EveryRealFixtureLoadsWithTheLocationPageFirst)
{
    QStringList files = {QStringLiteral("ags3_project.ags"), QStringLiteral("ags4_project.ags"),
                         QStringLiteral("ags4_import.ags")};
    // A folder listing does not go into subfolders, so the inner folder is named as well. Qt's
    // name filters ignore case by default, so files ending in .AGS are found too.
    for (const QString &folder : {QStringLiteral("real"), QStringLiteral("real/AGS3")}) {
        for (const QString &name : QDir(fixture(folder)).entryList({QStringLiteral("*.ags")}, QDir::Files))
            files << folder + QLatin1Char('/') + name;
    }
    // Three files are named above, so at least six must come from the folders; a missing folder
    // would otherwise go unnoticed.
    EXPECT_GE(files.size(), 9);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        // A new session for each file, so that no page or data set carries over from the one
        // before.
        TAGSImportSession one;
        one.LoadFile(fixture(name), BuiltAgsDictionaries());
        ASSERT_GT(one.PageCount(), 0);
        EXPECT_TRUE(one.Page(0).IsLocation());
        EXPECT_EQ(int(one.Control().Reader->AvailableBlocks.size()), one.PageCount()) << "one page per listed group";
        EXPECT_FALSE(reports().join(QLatin1Char('\n')).contains(QStringLiteral("Error assigning table")));
        // The location group alone: one data set per location row.
        std::unique_ptr<TAGSReader> reader = open(fixture(name));
        // Reads the location group a second time, apart from the session, to get the expected
        // number of rows.
        const TInputBlockAgs *loc = read(*reader, one.Page(0).ImportTable());
        // No page was given a kind, so the location page is the one that imports.
        ASSERT_TRUE(one.Import(feedback));
        EXPECT_EQ(int(one.TakeDataSets().size()), loc->LineCount());
    }
}

TEST_F(AgsFieldMapTest, CancelDropsEveryDataSetAndTheNextImportStartsAfresh)
{
    load(fixture(QStringLiteral("ags4_import.ags")));
    // Feedback made with 0 stops the import at once, unlike the fixture's feedback, which lets it
    // run.
    test::TTestFeedback cancelled(0);
    EXPECT_FALSE(session.Import(cancelled));
    // A cancelled run must not leave some of the boreholes behind for the next caller.
    EXPECT_TRUE(session.TakeDataSets().empty());
    EXPECT_TRUE(session.Import(feedback));
    EXPECT_TRUE(session.Import(feedback)) << "a second run replaces the first";
    const auto sets = session.TakeDataSets();
    // Two full runs came before this, so six sets here would mean that the second added to the
    // first.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets.front()->Name, QStringLiteral("BH1"));
}

// The boreholes change owner once, every one of them, in the order of the file.
TEST_F(AgsFieldMapTest, TheDataSetsAreHandedOverWholeInTheirOrder)
{
    TAGSImportSession one;
    // Plain pointers kept to compare identity. They stay valid because the owner changes while the
    // objects stay where they are.
    std::vector<const TWRDataModule *> made;
    for (int i = 0; i < 7; ++i) {
        auto set = std::make_unique<TWRDataModule>();
        set->Name = QStringLiteral("BH%1").arg(i);
        // Taken before the move below, after which set is empty.
        made.push_back(set.get());
        one.Control().WrDataList.Add(std::move(set));
    }
    const std::vector<std::unique_ptr<TWRDataModule>> sets = one.TakeDataSets();
    ASSERT_EQ(sets.size(), made.size());
    for (size_t i = 0; i < sets.size(); ++i) {
        // The same address in the same place shows that the object itself was handed over and not
        // a copy of it.
        EXPECT_EQ(sets[i].get(), made[i]);
        EXPECT_EQ(sets[i]->Name, QStringLiteral("BH%1").arg(i));
    }
    EXPECT_TRUE(one.Control().WrDataList.IsEmpty());
    // The first call emptied the list, so asking again gives nothing, not an error or the same
    // sets twice.
    EXPECT_TRUE(one.TakeDataSets().empty());
}

TEST_F(AgsFieldMapTest, AGroupThatFailsLeavesTheOtherGroupsToImport)
{
    load(fixture(QStringLiteral("ags4_import.ags")));
    page(QStringLiteral("GEOL")).SetDnTable(QStringLiteral("Lithology"));
    // Point Data without a value column has no table to put its rows in.
    TAGSFieldMap &ispt = page(QStringLiteral("ISPT"));
    ispt.SetDnTable(QStringLiteral("Point Data"));
    // Removes what was matched by name when the kind was chosen, so that Depth is the one column
    // mapped.
    ispt.Clear();
    ispt.Assign(row(ispt, QStringLiteral("ISPT_TOP")), ispt.AvailableIndexOf(QStringLiteral("Depth")));
    // The import still counts as successful; the failure of one group is told in the reports.
    ASSERT_TRUE(session.Import(feedback));
    EXPECT_TRUE(reports().join(QLatin1Char('\n')).contains(QStringLiteral("Missing Value")));
    const auto sets = session.TakeDataSets();
    ASSERT_EQ(sets.size(), 3u);
    // GEOL came through although ISPT failed, and the next check shows that ISPT left no
    // half-filled list behind.
    EXPECT_NE(sets.front()->FindDataList(QStringLiteral("GEOL"), TWRDataSet{wrLithology}), nullptr);
    EXPECT_TRUE(sets.front()->FindDataLists(TWRDataSet{wrPoint}).empty());
}

// The real files of the team's sample folder through the whole import, GEOL as
// lithology: every borehole of the location group becomes a data set named by its
// key, every GEOL row lands in it, and sampled rows hold the file's values (read
// from the files by hand; descriptions compared up to a <CONT> join).
TEST_F(AgsFieldMapTest, RealFilesImportEveryBoreholeAndEveryGeolRowWithTheFilesValues)
{
    const QDir folder(QStringLiteral(WELMORA_AGS_SAMPLES));
    // The folder is set when the tests are built and may be absent, so the test is skipped there
    // instead of failing.
    if (QStringLiteral(WELMORA_AGS_SAMPLES).isEmpty() || !folder.exists())
        GTEST_SKIP() << "no folder of real AGS samples on this machine";
    struct TSample {
        const char *Hole;
        // The depths are kept as text the way the file writes them and turned into numbers when
        // they are compared.
        const char *Top;
        const char *Base;
        const char *Description; // the start of it
    };
    struct TCase {
        // Path below the sample folder, which is also the name shown when a check for this file
        // fails.
        const char *File;
        QStringList Holes;
        QList<int> GeolRows; // per hole, in the order of Holes
        std::vector<TSample> Samples;
    };
    // Names and counts stand in the order of each file. For the first one, five boreholes with 6
    // rows each make 30 GEOL rows.
    const TCase cases[] = {
        {"20-0090 - 2020-04-07 1249 - Final - 1.ags", {"BH01", "BH01A", "BH01B", "BH01C", "BH01D"}, {6, 6, 6, 6, 6},
         {{"BH01", "0.00", "0.10", "TOPSOIL"},
          {"BH01B", "0.70", "0.90", "MADE GROUND: Light grey sandy slightly clayey angular fine to coarse G"},
          {"BH01D", "1.20", "1.40", "Greyish brown sandy clayey angular fine to coarse GRAVEL with low cobb"}}},
        {"2370644 - 2020-07-10 1152 - Final - 1.ags",
         {"WS02", "BH01", "WS03", "BH04", "BH05", "BH06", "BH07", "BH02", "BH03"},
         {3, 5, 7, 4, 5, 5, 5, 7, 6},
         {{"WS02", "0.20", "1.57", "MADE GROUND: Black very gravelly fine to coarse SAND with occasional p"},
          {"BH05", "8.10", "8.40", "Extremely weak thinly laminated interbedded reddish brown and light gr"},
          {"BH03", "9.90", "11.80", "Red brown and grey muddy SILTSTONE. Recovered as very stiff to stiff c"}}},
        {"52-54 Southwark Street London.ags", {"15639076", "15639077"}, {6, 7},
         {{"15639076", "0.00", "0.20", "MADE GROUND: Concrete"},
          {"15639077", "10.00", "12.00", "Stiff dark blue grey slightly micaceous fissured silty CLAY with very "}}},
        {"AGS3/1-CO106833.007 - 2019-07-04 1120 - Final - 1.ags",
         {"R01", "R02", "R03", "TP101", "TP102", "TP103", "TP104", "TP105", "TP106"},
         {24, 31, 39, 4, 2, 2, 4, 4, 4},
         {{"R01", "0.00", "0.30", "Grass over dark brown gravelly slightly sandy clay with low cobble con"},
          {"R03", "15.00", "15.45", "Very weak black dull moderately weathered COAL. Poor recovery."},
          {"TP106", "1.20", "3.00", "Soft light brown, light grey, and brown slightly gravelly sandy CLAY. "}}},
        {"AGS3/A5133_1.ags", {"TP01A", "TP02A", "TP03A"}, {1, 2, 1},
         {{"TP01A", "0.000", "1.200", "Firm dark brown slightly sandy CLAY. Rare angular fine gravel of coal "},
          {"TP03A", "0.000", "1.200", "Firm brown slightly sandy CLAY. Rare angular fine gravel of red brick "}}},
        {"AGS3/F11661_F.AGS", {"BH1", "BH2"}, {14, 10},
         {{"BH1", "0.00", "0.30", "MADE GROUND: Grey/brown slightly silty gravelly sand. Gravel is of sub"},
          {"BH1", "13.10", "15.00", "Weak to moderately weak thinly bedded grey silty MUDSTONE. Moderately "},
          {"BH2", "16.20", "20.00", "Moderately weak to moderately strong thinly interlaminated, light grey"}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        TAGSImportSession run;
        ASSERT_TRUE(run.LoadFile(folder.filePath(QLatin1String(c.File)), BuiltAgsDictionaries()));
        // Searched by hand because the page() helper looks in the fixture's session, not in run.
        TAGSFieldMap *geol = nullptr;
        for (int i = 0; i < run.PageCount(); ++i) {
            if (run.Page(i).ImportTable() == QLatin1String("GEOL"))
                geol = &run.Page(i);
        }
        ASSERT_TRUE(geol);
        geol->SetDnTable(QStringLiteral("Lithology"));
        for (const auto &[column, heading] : {std::pair{"Top", "GEOL_TOP"}, std::pair{"Base", "GEOL_BASE"},
                                              std::pair{"Description", "GEOL_DESC"}}) {
            const int r = row(*geol, QLatin1String(heading));
            ASSERT_GE(r, 0) << heading;
            // A column already matched by name is no longer on offer, so looking up its index
            // would find nothing; it is assigned only when the row does not hold it yet.
            if (geol->Rows().at(r).Column != QLatin1String(column))
                geol->Assign(r, geol->AvailableIndexOf(QLatin1String(column)));
        }
        ASSERT_TRUE(run.Import(feedback));
        const auto sets = run.TakeDataSets();
        QStringList names;
        QList<int> rows;
        // These pointers lead into sets and are good for as long as it lives, which is to the end
        // of this pass.
        QHash<QString, const TLithologyList *> lists;
        for (const auto &set : sets) {
            names << set->Name;
            const auto *list = dynamic_cast<const TLithologyList *>(set->FindDataList("GEOL", TWRDataSet{wrLithology}));
            // A borehole without a list counts as 0 rows, which keeps the counts lined up with the
            // names.
            rows << (list ? list->Count() : 0);
            lists.insert(set->Name, list);
        }
        EXPECT_EQ(names, c.Holes);
        EXPECT_EQ(rows, c.GeolRows);
        for (const TSample &sample : c.Samples) {
            SCOPED_TRACE(sample.Top);
            const TLithologyList *list = lists.value(QLatin1String(sample.Hole));
            ASSERT_TRUE(list);
            const TLithologyData *found = nullptr;
            for (int i = 0; i < list->Count() && !found; ++i) {
                // Looks for the first row with a real number as its top, close enough to the
                // sample's; a top of another kind has no depth to compare. The loop ends at the
                // first match.
                if (list->GetData(i)->Top.FloatKind == fkReal && std::abs(list->GetData(i)->Top.Value - QString::fromLatin1(sample.Top).toDouble()) < 1e-9)
                    found = list->GetData(i);
            }
            // Fatal, because the lines below read through the pointer.
            ASSERT_TRUE(found);
            EXPECT_DOUBLE_EQ(found->Base.Value, QString::fromLatin1(sample.Base).toDouble());
            // Only the start is compared, since the table holds the first words of each
            // description.
            EXPECT_TRUE(found->Description.startsWith(QLatin1String(sample.Description)))
                << found->Description.toStdString();
        }
        // No report may mention a borehole, which would point to rows that did not find theirs.
        for (const QString &r : reports())
            EXPECT_FALSE(r.contains(QLatin1String("Borehole"))) << r.toStdString();
        // Emptied so that a message is put down to the file that caused it and not to the next
        // one.
        messages->Seen.clear();
    }
}

} // namespace
} // namespace wm
