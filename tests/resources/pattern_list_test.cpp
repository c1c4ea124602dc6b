/*
 * Exercises the pattern library from loading to drawing, with fixture files and damaged input
 * written to a temporary folder. The recurring check takes a snapshot of the library through its
 * own writer, runs an action, and compares snapshots, so a failed load or save must leave content
 * and name as they were. The later tests cover the one shared library, which is loaded on demand
 * from the configured path and reloaded when that path changes. That library outlives a single
 * test, so its fixture frees it before and after each one.
 */
#include "resources/pattern_list.h"

#include "foundation/dna.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "platform/canvas.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace wm {
namespace {

using test::FixturePath;
using test::ReadBytes;
using test::WriteBytes;

// The reason for the failure is appended straight after the carriage return, so the tests build
// the full message as this text plus the reason.
const QString kNotDnPat = QStringLiteral("Could not open the Pattern file, please ensure it is a 'DnPat' file. \r");

// One letter per graphic (Line, Poly, Circle, Rect), "-" for an empty pattern,
// patterns separated by blanks.
QString kinds(const TPatternList &list)
{
    // The value of gType is the position in the literal: 0 is L, 1 is C, 2 is R and 3 is P.
    // Renumbering the graphic kinds, or adding one, means changing the literal too, since 4 would
    // already pick its closing zero.
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) {
        QString letters;
        const TPatternLst *p = list.Items(i);
        for (int g = 0; g < p->Count(); ++g)
            letters += QLatin1Char("LCRP"[p->Items(g)->gType]);
        out << (letters.isEmpty() ? QStringLiteral("-") : letters);
    }
    return out.join(QLatin1Char(' '));
}

// The stored form of every pattern, for comparing libraries.
QByteArray storedForm(const TPatternList &list)
{
    // Goes through Save, so two libraries compare equal when they would be written alike. Neither
    // the file name nor object identity takes part; tests that care about those compare them
    // separately.
    TXmlDocument doc;
    TXmlNode root = doc.append_child("PATTERNS");
    for (int i = 0; i < list.Count(); ++i)
        list.Items(i)->Save(root.append_child("PATTERN"));
    return XmlWriteReadable(doc);
}

QByteArray patternsDoc(const QByteArray &children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<PATTERNS VERSION=\"1.0\">" + children + "</PATTERNS>";
}

const QByteArray kLineEl = "<LINE><LINEWIDTH>1</LINEWIDTH><VERTICES><V X=\"0\" Y=\"0\"/><V X=\"100\" Y=\"0\"/>"
                           "</VERTICES></LINE>";
const QByteArray kCircleEl = "<CIRCLE><VERTICES><V X=\"0\" Y=\"0\"/><V X=\"100\" Y=\"100\"/></VERTICES></CIRCLE>";

// Gives each test its own temporary folder, removed with the fixture, plus helpers that place
// files in it. Damaged or renamed copies are made there, so the fixtures themselves are never
// written to.
class PatternListTest : public ::testing::Test {
protected:
    QString write(const QByteArray &bytes, const QString &name)
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    QString copyFixture(const QString &fixture, const QString &name)
    {
        return write(ReadBytes(FixturePath(QStringLiteral("patterns/") + fixture)), name);
    }
    // A library loaded from the small fixture, as a user's library before an action.
    void loadSmall(TPatternList &list)
    {
        // A failing ASSERT only leaves this helper, not the test that called it. Passing false
        // keeps the load from changing the configured pattern file.
        ASSERT_EQ(list.LoadFromFile(FixturePath(QStringLiteral("patterns/small.DnPat")), false), 6);
    }

    QTemporaryDir dir;
};

TEST_F(PatternListTest, ReadsEveryGraphicKindOfTheSmallLibrary)
{
    TPatternList list;
    loadSmall(list);
    EXPECT_EQ(kinds(list), QStringLiteral("- L P - C R"));
    EXPECT_EQ(list.Filename, FixturePath(QStringLiteral("patterns/small.DnPat")));
    EXPECT_EQ(list.NonEmptyCount(), 4);
    EXPECT_EQ(list.LastNonEmptyIndex(), 5);

    // The extent belongs to the whole pattern, and the empty patterns 0 and 3 have an extent of
    // zero.
    const std::vector<QPoint> extents = {{0, 0}, {1500, 750}, {1500, 1500}, {0, 0}, {750, 750}, {1000, 500}};
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Items(i)->Size, extents[std::size_t(i)]) << i;

    // A fill style on a line and a smoothing flag on a circle are not theirs.
    auto *line = dynamic_cast<TPatLine *>(list.Items(1)->Items(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FillStyle, bsClear);
    EXPECT_FALSE(line->CatMull);
    auto *poly = dynamic_cast<TPatPoly *>(list.Items(2)->Items(0));
    ASSERT_NE(poly, nullptr);
    EXPECT_TRUE(poly->CatMull);
    EXPECT_EQ(poly->FillStyle, bsSolid);
    EXPECT_EQ(poly->VCount(), 3);
    EXPECT_EQ(list.Items(4)->Items(0)->VCount(), 2);
    EXPECT_EQ(list.Items(5)->Items(0)->LineWidth, 2);
}

TEST_F(PatternListTest, PatternsAreFoundByTheirIndexText)
{
    struct Case {
        const char *what;
        QByteArray children;
        QString kinds;
    };
    // The number of child elements sets how many patterns there are, then each index is looked up
    // as text. With indexes 0, 1 and 5 there are three elements, so "0", "1" and "2" are sought:
    // "2" is not found and gives an empty pattern, while "5" is never asked for.
    const std::vector<Case> cases = {
        {"indexes 0, 1 and 5: three patterns, the third empty, 5 not read",
         "<PATTERN PINDEX=\"0\">" + kLineEl + "</PATTERN><PATTERN PINDEX=\"1\">" + kCircleEl +
             "</PATTERN><PATTERN PINDEX=\"5\">" + kLineEl + "</PATTERN>",
         "L C -"},
        {"the first of two elements with one index counts",
         "<PATTERN PINDEX=\"1\">" + kLineEl + "</PATTERN><PATTERN PINDEX=\"1\">" + kCircleEl + "</PATTERN>", "- L"},
        {"\"01\" is not index 1",
         "<PATTERN PINDEX=\"0\"/><PATTERN PINDEX=\"01\">" + kLineEl + "</PATTERN>", "- -"},
        {"element names without case, other elements counted but not read",
         "<pattern PINDEX=\"1\">" + kCircleEl + "</pattern><NOTE PINDEX=\"0\">" + kLineEl + "</NOTE>", "- C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPatternList list;
        list.LoadFromFile(write(patternsDoc(c.children), QStringLiteral("index.DnPat")), false);
        EXPECT_EQ(kinds(list), c.kinds);
    }
}

// A failed load leaves the library, its patterns and its name exactly as they were,
// so the next save cannot write a partial library over the user's file.
TEST_F(PatternListTest, FailedLoadsRaiseTheFileMessageAndKeepTheLibrary)
{
    struct Case {
        const char *what;
        QString fixture; // empty: the bytes below
        QByteArray bytes;
        QString name;
        QString message;
    };
    const QByteArray notXml = "\x01\x02 this is no XML";
    // The extension picks the message, whatever its case. A .DnPat file gets the short text, a
    // .pat file the hint about the old style, and other names get the long text with the reason
    // appended. Hence bad_linewidth.xml appears twice, once as a.lib and once as a.DnPat, with
    // different messages.
    const std::vector<Case> cases = {
        {"one-vertex line", "one_vertex_line.xml", {}, "a.xml",
         kNotDnPat + "Unable to load pattern - error loading PATTERN"},
        {"ARC child", "arc_child.xml", {}, "a.xml", kNotDnPat + "Unable to load pattern - invalid name [ARC]"},
        {"fourth pattern with a non-integer line width", "bad_linewidth.xml", {}, "a.lib",
         kNotDnPat + "Unable to load pattern - '1.5' is not a valid integer value"},
        {"damaged .DnPat", "bad_linewidth.xml", {}, "a.DnPat", "Could not open the Pattern file"},
        {"damaged .DNPAT", "arc_child.xml", {}, "a.DNPAT", "Could not open the Pattern file"},
        {"no XML, .dnpat", {}, notXml, "b.dnpat", "Could not open the Pattern file"},
        {"old .pat", {}, notXml, "old.pat",
         "Could not open the Pattern file, this looks like the old style 'pat' file. "},
        {"old .PAT", {}, notXml, "old.PAT",
         "Could not open the Pattern file, this looks like the old style 'pat' file. "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPatternList list;
        loadSmall(list);
        const QByteArray before = storedForm(list);
        // Keeping the pointer as well as the stored form tells an untouched library from one that
        // was cleared and rebuilt with equal content.
        const TPatternLst *first = list.Items(1);
        const QString path = c.fixture.isEmpty() ? write(c.bytes, c.name) : copyFixture(c.fixture, c.name);
        try {
            list.LoadFromFile(path, false);
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(storedForm(list), before);
        EXPECT_EQ(list.Items(1), first);
        EXPECT_EQ(list.Filename, FixturePath(QStringLiteral("patterns/small.DnPat")));
        // Qt stacks override cursors for the whole application, so a wait cursor left behind by a
        // load that throws would stay on screen.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(PatternListTest, UnparsableFileOfAnotherExtensionAddsTheParserMessage)
{
    TPatternList list;
    try {
        list.LoadFromFile(write("<PATTERNS><PATTERN>", QStringLiteral("cut.txt")), false);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        // The parser's own wording is not pinned down. It is enough that something follows the
        // fixed text and that the file is named.
        ASSERT_TRUE(e.Message().startsWith(kNotDnPat));
        EXPECT_GT(e.Message().size(), kNotDnPat.size());
        EXPECT_TRUE(e.Message().contains(QStringLiteral("cut.txt"))) << e.Message().toStdString();
    }
}

TEST_F(PatternListTest, MissingFileLoadsNoPatternsAndKeepsItsName)
{
    TPatternList list;
    // Loading six patterns first shows that a missing file empties the library. Unlike a damaged
    // file it raises nothing: the count is 0 and the new name is taken over.
    loadSmall(list);
    const QString missing = dir.filePath(QStringLiteral("none.DnPat"));
    EXPECT_EQ(list.LoadFromFile(missing, false), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Filename, missing);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PatternListTest, SavedFileMatchesTheGoldenLayout)
{
    // Patterns 1 and 2 read from a loose form; the writer has one layout only.
    TXmlDocument source;
    // The input strays from the written layout on purpose: lower-case names, vertex elements
    // called a and b, line width after the vertices, and coordinates that are absent or not
    // numbers. All of it must load without an exception and come out in the golden form.
    XmlLoadFromBytes(source,
                     "<X>"
                     "<p1><line><vertices><a X=\"0\" Y=\"0\"/><b X=\"1500\" Y=\"750\"/></vertices>"
                     "<linewidth>2</linewidth></line></p1>"
                     "<p2><poly><linewidth>1</linewidth><fillstyle>0</fillstyle><catmull>7</catmull><vertices>"
                     "<v X=\"0\"/><v X=\"750\" Y=\"1500\"/><v X=\"1500\" Y=\"zero\"/></vertices></poly>"
                     "<circle><vertices><v/><v/></vertices></circle>"
                     "<rect><linewidth>3</linewidth><fillstyle>0</fillstyle><vertices><v X=\"100\" Y=\"200\"/>"
                     "<v X=\"300\" Y=\"400\"/></vertices></rect></p2>"
                     "</X>",
                     QStringLiteral("inline"));
    TPatternList list;
    // The argument is the highest index wanted, so 7 gives eight patterns. Only 1 and 2 are filled
    // below, and the rest are written as empty ones.
    list.PadPatterns(7);
    ASSERT_EQ(list.Count(), 8);
    list.Items(1)->Load(XmlFindChild(XmlRoot(source), "p1"));
    list.Items(2)->Load(XmlFindChild(XmlRoot(source), "p2"));

    const QString path = dir.filePath(QStringLiteral("golden.DnPat"));
    EXPECT_TRUE(list.SaveToFile(path));
    EXPECT_EQ(list.Filename, path);
    const QByteArray golden = ReadBytes(FixturePath(QStringLiteral("patterns/golden_3to7_empty.DnPat")));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(ReadBytes(path), golden);

    // What was written reads back into the same patterns and writes the same bytes.
    TPatternList again;
    EXPECT_EQ(again.LoadFromFile(path, false), 8);
    EXPECT_EQ(storedForm(again), storedForm(list));
    const QString second = dir.filePath(QStringLiteral("second.DnPat"));
    again.SaveToFile(second);
    // Comparing bytes after a second save shows that reading loses nothing the writer puts out,
    // and that repeated saves do not drift.
    EXPECT_EQ(ReadBytes(second), golden);
}

TEST_F(PatternListTest, FailedSaveLeavesTheOldFileWhole)
{
    TPatternList list;
    loadSmall(list);
    struct Case {
        const char *what;
        QString folder;
        QString name;
        std::optional<TSaveFault> fault;
    };
    // A name at the file system's limit leaves no room for the temporary file
    // beside it, which fails the write for real.
    const std::vector<Case> cases = {
        {"folder the user may not write into", dir.filePath(QStringLiteral("ro")), QStringLiteral("lib.DnPat"),
         TSaveFault::Open},
        {"no room for the temporary file", dir.filePath(QStringLiteral("long")),
         QString(249, QLatin1Char('p')) + QStringLiteral(".DnPat"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(c.folder));
        const QString path = c.folder + QLatin1Char('/') + c.name;
        const QByteArray old = "<?xml version=\"1.0\"?><PATTERNS VERSION=\"1.0\"><PATTERN PINDEX=\"0\"/></PATTERNS>";
        WriteBytes(path, old);
        ASSERT_EQ(ReadBytes(path), old);
        // The fault lives only around the save: it is set once the old file is in place and lifted
        // before the file is read back. The optional lets the second case run without one.
        std::optional<test::ScopedSaveFault> fault;
        if (c.fault)
            fault.emplace(*c.fault);
        try {
            list.SaveToFile(path);
            ADD_FAILURE() << "no exception";
        } catch (const EInOutError &e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        }
        fault.reset();
        EXPECT_EQ(ReadBytes(path), old);
        // A count of 1 means the failed save left no temporary file next to the old one.
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files).size(), 1);
        EXPECT_EQ(list.Filename, FixturePath(QStringLiteral("patterns/small.DnPat")));
    }
}

TEST_F(PatternListTest, StreamGivesBackTheSameLibraryWithoutAName)
{
    TPatternList list;
    loadSmall(list);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Foreign bytes before and after show that the library can sit inside a larger stream. Loading
    // starts at offset 4, just behind HEAD, and must consume exactly its own bytes, or whatever
    // follows would be misread.
    buffer.write("HEAD");
    EXPECT_TRUE(list.SaveToStream(buffer));
    buffer.write("TAIL");

    TPatternList copy;
    copy.Filename = QStringLiteral("old.DnPat");
    buffer.seek(4);
    EXPECT_EQ(copy.LoadFromStream(buffer), 6);
    // A stream has no file name, so the old one is cleared and not kept; otherwise a later save
    // could go to a file the content did not come from.
    EXPECT_EQ(copy.Filename, QString());
    EXPECT_EQ(kinds(copy), kinds(list));
    EXPECT_EQ(storedForm(copy), storedForm(list));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(copy.Items(i)->Size, list.Items(i)->Size) << i;
    // The reader stops where the library ends.
    EXPECT_EQ(buffer.read(4), QByteArray("TAIL"));
}

TEST_F(PatternListTest, DamagedStreamRaisesAndKeepsTheLibrary)
{
    TPatternList source;
    loadSmall(source);
    QBuffer whole;
    whole.open(QIODevice::ReadWrite);
    source.SaveToStream(whole);
    const QByteArray good = whole.data();

    // A well-formed stream whose fourth pattern cannot be read.
    TXmlDocument damaged;
    // This document is well formed and passes the binary writer, so the failure comes from reading
    // the patterns and not from decoding the stream.
    XmlLoadFromFile(damaged, FixturePath(QStringLiteral("patterns/bad_linewidth.xml")));
    QBuffer damagedBuffer;
    damagedBuffer.open(QIODevice::ReadWrite);
    XmlWriteBinary(damaged, damagedBuffer);

    struct Case {
        const char *what;
        QByteArray bytes;
        QString message; // empty: any clear message
    };
    // Only the damaged pattern has a fixed message, and it is the bare reason: the text about the
    // file that LoadFromFile puts in front is absent for streams. The other cases fail while
    // decoding, where any non-empty message will do.
    const std::vector<Case> cases = {
        {"empty", QByteArray(), {}},
        {"truncated", good.left(good.size() - 5), {}},
        {"header only", good.left(8), {}},
        {"foreign", QByteArray("PK\x03\x04 not a pattern library at all, just bytes"), {}},
        {"damaged pattern", damagedBuffer.data(), "Unable to load pattern - '1.5' is not a valid integer value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPatternList list;
        loadSmall(list);
        const QByteArray before = storedForm(list);
        QBuffer in;
        // QBuffer ignores setData once it is open, so the bytes go in first.
        in.setData(c.bytes);
        in.open(QIODevice::ReadOnly);
        try {
            list.LoadFromStream(in);
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            if (c.message.isEmpty())
                EXPECT_FALSE(e.Message().isEmpty());
            else
                EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(storedForm(list), before);
        EXPECT_EQ(list.Filename, FixturePath(QStringLiteral("patterns/small.DnPat")));
    }
}

TEST_F(PatternListTest, CopyPatternFromIsDeepAndRebuildsTheExtent)
{
    TPatternList source;
    loadSmall(source);
    TPatternList target;
    target.PadPatterns(3);
    ASSERT_EQ(target.Count(), 4);
    // A stale extent on the source is not carried over.
    source.Items(2)->Size = QPoint(9999, 9999);

    // The arguments are source library, source index and target index. The target slot must exist
    // already, which is why the list is padded to index 3 beforehand.
    target.CopyPatternFrom(source, 2, 3);
    TPatternLst *copy = target.Items(3);
    ASSERT_EQ(copy->Count(), 1);
    EXPECT_NE(copy->Items(0), source.Items(2)->Items(0));
    // The copied graphic must point to its new pattern. An Owner still naming the source pattern
    // would dangle once that library is gone.
    EXPECT_EQ(copy->Items(0)->Owner, copy);
    EXPECT_EQ(copy->Size, QPoint(1500, 1500));
    EXPECT_EQ(copy->Items(0)->VertexArray(), source.Items(2)->Items(0)->VertexArray());

    // Moving a vertex in the source afterwards proves that the vertex arrays are separate as well,
    // not just the graphic objects.
    source.Items(2)->Items(0)->SetVertices(0, QPoint(7, 7));
    EXPECT_EQ(copy->Items(0)->Vertices(0), QPoint(0, 0));

    // Onto a filled pattern of the same library: replaced, not added to.
    source.CopyPatternFrom(source, 4, 1);
    EXPECT_EQ(kinds(source), QStringLiteral("- C P - C R"));

    // The valid indexes are 0 to 5 in the source and 0 to 3 in the target, so 6, 4 and -1 each lie
    // just outside. Copying raises an exception here and does not pad the target.
    EXPECT_THROW(target.CopyPatternFrom(source, 6, 1), Exception);
    EXPECT_THROW(target.CopyPatternFrom(source, 1, 4), Exception);
    EXPECT_THROW(target.CopyPatternFrom(source, -1, 1), Exception);
}

TEST_F(PatternListTest, PadPatternsOnlyEverGrows)
{
    // Each list starts with three patterns from PadPatterns(2). Index 5 extends it to 6 and index
    // 3 to 4, while 2 and -1 are already covered and leave 3.
    const struct {
        int index;
        int count;
    } cases[] = {{5, 6}, {2, 3}, {3, 4}, {-1, 3}};
    for (const auto &c : cases) {
        TPatternList list;
        list.PadPatterns(2);
        list.PadPatterns(c.index);
        EXPECT_EQ(list.Count(), c.count) << c.index;
        EXPECT_EQ(list.NonEmptyCount(), 0);
        EXPECT_EQ(list.LastNonEmptyIndex(), -1);
    }
}

// ---- The shared library --------------------------------------------------------

class SharedPatternList : public PatternListTest {
protected:
    void SetUp() override
    {
        // A library left by an earlier test would otherwise be found already loaded, and the test
        // would not see a first load.
        FreeSystemPatternList();
        // No default library to fall back on.
        dna->PrgData = dir.filePath(QStringLiteral("programdata/"));
    }
    void TearDown() override
    {
        FreeSystemPatternList();
    }
    QByteArray sharedBytes()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Fetching the library follows the configured path, so this call may itself load a file,
        // or throw if that file is damaged.
        GetSystemPatternList().SaveToStream(buffer);
        return buffer.data();
    }

    test::ScopedScriptedMessages messages;
    test::ScopedSettings dna;
};

TEST_F(SharedPatternList, MissingFileIsReportedWithItsPath)
{
    SetPatternFileName(dir.filePath(QStringLiteral("gone.DnPat")));
    try {
        GetSystemPatternList();
        FAIL() << "no exception";
    } catch (const Exception &e) {
        // The path is read back from the settings and not taken from the string set above, so the
        // message is compared with the name the library really looked for.
        const QString path = GetPatternFileName();
        EXPECT_FALSE(path.isEmpty());
        EXPECT_EQ(e.Message(), QStringLiteral("Pattern file [%1] is missing.").arg(path));
    }
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas(painter);
    // Drawing fetches the shared library itself, so the same failure passes through it to the
    // caller. The canvas is a working one, which leaves the missing file as the cause.
    EXPECT_THROW(DrawPatternRect(canvas, Pattern_Rec(), 0, 0, 4, 4, false, false), Exception);
}

TEST_F(SharedPatternList, FollowsTheConfiguredPath)
{
    const QString a = copyFixture(QStringLiteral("small.DnPat"), QStringLiteral("a.DnPat"));
    const QString b = copyFixture(QStringLiteral("golden_3to7_empty.DnPat"), QStringLiteral("b.DnPat"));
    SetPatternFileName(a);
    TPatternList &shared = GetSystemPatternList();
    EXPECT_EQ(shared.Count(), 6);
    EXPECT_EQ(shared.Filename, a);
    const TPatternLst *first = shared.Items(1);
    EXPECT_EQ(GetSystemPatternList().Items(1), first); // not reloaded while the path stays

    SetPatternFileName(b);
    // A new path refills the same object, so references to the library stay good across the
    // switch. Pointers to its patterns, such as first, must not be used afterwards.
    EXPECT_EQ(&GetSystemPatternList(), &shared);
    EXPECT_EQ(shared.Count(), 8);
    EXPECT_EQ(shared.Filename, b);

    // Loading with UpdateFilename makes the file the configured one.
    TPatternList other;
    other.LoadFromFile(a, true);
    // The true passed above writes the path to the settings even though another list did the
    // loading. The shared library notices on its next use and goes from eight patterns back to
    // six.
    EXPECT_EQ(GetPatternFileName(), a);
    EXPECT_EQ(GetSystemPatternList().Count(), 6);

    // Freed at shut-down; the next use starts afresh.
    FreeSystemPatternList();
    // The reference shared is not touched after the library was freed; a fresh call is needed to
    // get the new one.
    EXPECT_EQ(GetSystemPatternList().Count(), 6);
}

TEST_F(SharedPatternList, DamagedNewFileLeavesTheSharedLibraryAsItWas)
{
    const QString a = copyFixture(QStringLiteral("small.DnPat"), QStringLiteral("a.DnPat"));
    const QString bad = copyFixture(QStringLiteral("bad_linewidth.xml"), QStringLiteral("bad.DnPat"));
    SetPatternFileName(a);
    // Taking the bytes here also loads the good file, so there is a library to lose when the
    // damaged one is tried.
    const QByteArray before = sharedBytes();
    TPatternList &shared = GetSystemPatternList();
    const TPatternLst *first = shared.Items(1);

    SetPatternFileName(bad);
    try {
        GetSystemPatternList();
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not open the Pattern file"));
    }
    // The settings now name the bad file while the library still holds the good one, under its own
    // name and with the same pattern objects.
    EXPECT_EQ(shared.Filename, a);
    EXPECT_EQ(shared.Count(), 6);
    EXPECT_EQ(shared.Items(1), first);
    // The path has to go back first, because sharedBytes fetches the library again and would
    // otherwise run into the bad file once more.
    SetPatternFileName(a);
    EXPECT_EQ(sharedBytes(), before);
}

TEST_F(SharedPatternList, DrawPatternRectFillsWithTheSharedLibrary)
{
    SetPatternFileName(copyFixture(QStringLiteral("small.DnPat"), QStringLiteral("a.DnPat")));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        // The inner block ends the painter before any pixel is read, so all drawing has reached
        // the image.
        QPainter painter(&image);
        TCanvas canvas(painter);
        // Pattern 1 of the library is one horizontal line across the middle of the tile.
        DrawPatternRect(canvas, MakePatternRec(1, 3.0, 0x00FF00, 0x0000FF, 1), 5, 5, 25, 25, false, true);
    }
    // Colours are stored with blue in the high byte, so 0x00FF00 is the green background and
    // 0x0000FF the red line. Pixel (6, 6) lies inside the rectangle but off the line, and (30, 30)
    // lies outside and keeps the grey.
    EXPECT_EQ(image.pixelColor(6, 6), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::gray));
    int red = 0;
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 25; ++x)
            red += image.pixelColor(x, y) == QColor(Qt::red);
    // Only some red is required among the 20 x 20 pixels, since the exact number depends on how
    // the tile is scaled and the line drawn.
    EXPECT_GT(red, 0);
}

} // namespace
} // namespace wm
