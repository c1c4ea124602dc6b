/*
 * Checks how transfer options survive a trip through an XML template file. One test fills an
 * options object, writes it with WriteTemplate, inspects the file itself and reads it back into a
 * fresh object with ReadTemplate. The others feed ReadTemplate prepared XML: absent or odd
 * elements, a foreign root element, and a stored fixture in another layout. Files written by the
 * tests live in a temporary folder that goes away with the test.
 */
#include "projectdb/transfer_options.h"
#include "projectdb/transfer_template.h"

#include "platform/xml_tree.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace wm {
namespace {

// Choices unlike every default.
void fill(TTransferOptions &o)
{
    // Number and colour end up joined in the file as 7/255, which the first test checks byte for
    // byte.
    o.Symbol.Number() = 7;
    o.Symbol.Color() = 255;
    o.Pattern = MakePatternRec(12, 2.5, 0x00FF00, 0x0000FF, 2);
    o.ReplaceOpts = TLocReplaceOpts::lroSkip;
    o.FieldMap = TOptFieldMap::ofmComment;
    // Each row is tick, WrField, DnField. Ticked rows without a target are included because a
    // reader that inferred the tick from the target would lose them.
    o.ETGrd.Rows = {{true, QStringLiteral("Driller"), QStringLiteral("Driller")},
                    {false, QStringLiteral("Rig Type"), QString()},
                    {true, QStringLiteral("Permit"), QString()},
                    {true, QStringLiteral("Crew"), QString()}};
    o.MultiplyDepths = true;
    // A factor of 1 reads back as no multiplication, as the next test shows, so another value is
    // needed for the flag to survive.
    o.DepthMult = 0.3048;
    o.NewInclination = 180;
    o.PDGrd.Rows = {{true, QStringLiteral("Gamma"), QStringLiteral("GR")},
                    {false, QStringLiteral("Density"), QString()},
                    {true, QStringLiteral("Sonic"), QStringLiteral("DT")}};
    o.cbLith.Items = {OptsNoneItem, QStringLiteral("Logged"), QStringLiteral("Units"), QStringLiteral("Field log")};
    // The index counts the none entry as 0, so 3 selects Field log, a name with a space in it.
    o.cbLith.ItemIndex = 3;
    o.cbLith.GroupVisible = true;
    o.ShowStratigraphy(QStringLiteral("Units"), true);
    o.cbAquifer.Items = {OptsNoneItem, QStringLiteral("Levels")};
    o.cbAquifer.ItemIndex = 0; // "<none>": no attribute
    o.clbSymbols.SetItems({QStringLiteral("PS1"), QStringLiteral("PS 2"), QStringLiteral("Sym")});
}

// Gives the root's direct children only, as a list, so one comparison covers both which elements
// exist and their order. Deeper elements are not seen.
QStringList childNames(const QString &file)
{
    TXmlDocument doc;
    XmlLoadFromFile(doc, file);
    QStringList names;
    for (const TXmlNode &child : XmlRoot(doc).children())
        names << XmlName(child);
    return names;
}

TEST(TransferTemplate, WrittenChoicesReadBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(DefaultTemplateName);
    {
        // The filled object ends with this block, so the values checked on r cannot come from o.
        TTransferOptions o;
        fill(o);
        WriteTemplate(o, file);
    }
    EXPECT_EQ(childNames(file), (QStringList{"DefaultSymbol", "DefaultPattern", "DuplicateBoreholeHandling",
                                            "OptionalFields", "DepthMultiplier", "Inclination", "PData", "lithology",
                                            "waterLevel", "symbol"}));
    // Compared as raw bytes because parsing would hide the layout: CRLF line ends and one more tab
    // per level.
    EXPECT_TRUE(test::ReadBytes(file).contains("\r\n\t<DefaultSymbol>\r\n\t\t<Symbol>7/255</Symbol>"));
    // A second, independent parser must accept the file. The call returns the exit code, or a
    // negative number when the program cannot be run, so the test needs xmllint on the machine.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);

    TTransferOptions r;
    ASSERT_TRUE(ReadTemplate(r, file));
    EXPECT_EQ(r.Symbol.Number(), 7);
    EXPECT_EQ(r.Symbol.Color(), TColor(255));
    EXPECT_TRUE(r.Pattern == MakePatternRec(12, 2.5, 0x00FF00, 0x0000FF, 2));
    EXPECT_EQ(r.ReplaceOpts, TLocReplaceOpts::lroSkip);
    EXPECT_EQ(r.FieldMap, TOptFieldMap::ofmComment);
    ASSERT_EQ(r.ETGrd.Rows.size(), 4u);
    EXPECT_TRUE(r.ETGrd.Rows[0].Ticked);
    EXPECT_EQ(r.ETGrd.Rows[1].WrField, QStringLiteral("Rig Type"));
    EXPECT_FALSE(r.ETGrd.Rows[1].Ticked);
    EXPECT_TRUE(r.ETGrd.Rows[2].Ticked && r.ETGrd.Rows[3].Ticked) << "rows without target keep their ticks";
    EXPECT_TRUE(r.MultiplyDepths);
    EXPECT_DOUBLE_EQ(r.DepthMult, 0.3048);
    EXPECT_EQ(r.NewInclination, 180);
    ASSERT_EQ(r.PDGrd.Rows.size(), 3u);
    EXPECT_EQ(r.PDGrd.Rows[2].WrField, QStringLiteral("Sonic"));
    EXPECT_EQ(r.PDGrd.Rows[2].DnField, QStringLiteral("DT"));
    EXPECT_FALSE(r.PDGrd.Rows[1].Ticked);
    EXPECT_TRUE(r.PDGrd.PageVisible);
    EXPECT_EQ(r.cbLith.Items, (QStringList{"<none>", "Logged", "Units", "Field log"}));
    EXPECT_EQ(r.cbLith.Selection(), QStringLiteral("Field log"));
    EXPECT_EQ(r.cbStrat.Selection(), QStringLiteral("Units"));
    // The list of items comes back even though its none entry was the one chosen.
    EXPECT_EQ(r.cbAquifer.Items, (QStringList{"<none>", "Levels"}));
    EXPECT_EQ(r.clbSymbols.Items, (QStringList{"PS1", "PS 2", "Sym"}));
    EXPECT_FALSE(r.IDGrd.PageVisible);
    EXPECT_TRUE(r.LithPageVisible);
    EXPECT_TRUE(r.SymbolsPageVisible);
}

TEST(TransferTemplate, MissingAndOddElements)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xml"));
    // Each body is read over preset options. No element keeps the preset, the unknown action Skipp
    // gives Update, an element without an action gives Create, and a multiplier of 1 switches
    // multiplying off.
    struct Case {
        const char *body;
        TLocReplaceOpts replace;
        bool multiply;
    } cases[] = {
        {"", TLocReplaceOpts::lroReplace, true}, // nothing there: both kept
        {"<DuplicateBoreholeHandling><Action>Skipp</Action></DuplicateBoreholeHandling>", TLocReplaceOpts::lroUpdate, true},
        {"<DuplicateBoreholeHandling/>", TLocReplaceOpts::lroCreate, true},
        {"<DepthMultiplier>1</DepthMultiplier>", TLocReplaceOpts::lroReplace, false},
    };
    for (const Case &c : cases) {
        test::WriteBytes(file, QByteArray("<TerrafoldOptions>") + c.body + "</TerrafoldOptions>");
        TTransferOptions o;
        // Differs from Create, which a new object holds, so a kept value can be told from a reset
        // one.
        o.ReplaceOpts = TLocReplaceOpts::lroReplace;
        o.MultiplyDepths = true;
        o.DepthMult = 3;
        ASSERT_TRUE(ReadTemplate(o, file)) << c.body;
        EXPECT_EQ(o.ReplaceOpts, c.replace) << c.body;
        EXPECT_EQ(o.MultiplyDepths, c.multiply) << c.body;
    }
}

TEST(TransferTemplate, AnotherRootIsRefusedAndChangesNothing)
{
    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    const QString file = dir.filePath(QStringLiteral("other.xml"));
    // The body carries a valid action of Skip, so a reader that went on past the wrong root would
    // change ReplaceOpts and be caught.
    test::WriteBytes(file, "<LAS_TEMPLATE><DuplicateBoreholeHandling><Action>Skip</Action></DuplicateBoreholeHandling></LAS_TEMPLATE>");
    TTransferOptions o;
    EXPECT_FALSE(ReadTemplate(o, file));
    EXPECT_EQ(o.ReplaceOpts, TLocReplaceOpts::lroCreate);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Caption, QStringLiteral("Data Load Failure"));
    EXPECT_EQ(messages->Seen[0].Text,
              QStringLiteral("The file \"%1\" is not in the correct format (TerrafoldOptions).").arg(file));
}

TEST(TransferTemplate, AHandWrittenTemplateInTheOlderSheetListFormReads)
{
    TTransferOptions o;
    // The expected values below are the fixture's content, so the two have to be changed together.
    ASSERT_TRUE(ReadTemplate(o, test::FixturePath(QStringLiteral("projectdb/old_terrafold_options.xml"))));
    EXPECT_EQ(o.ReplaceOpts, TLocReplaceOpts::lroReplace);
    EXPECT_EQ(o.NewInclination, 90);
    EXPECT_EQ(o.cbLith.Selection(), QStringLiteral("Logged"));
    EXPECT_EQ(o.cbStrat.Selection(), QStringLiteral("Units"));
    EXPECT_EQ(o.clbSymbols.Items, (QStringList{"Casing", "Samples"}));
    ASSERT_EQ(o.PDGrd.Rows.size(), 3u) << "three items fill three rows in order";
    EXPECT_EQ(o.PDGrd.Rows[0].DnField, QStringLiteral("GR"));
    EXPECT_EQ(o.PDGrd.Rows[1].WrField, QStringLiteral("Density"));
    EXPECT_TRUE(o.PDGrd.Rows[2].Ticked);
    EXPECT_EQ(o.ETGrd.Rows.size(), 1u) << "no OptionalFields: the Edit Text rows stay";
}

} // namespace
} // namespace wm
