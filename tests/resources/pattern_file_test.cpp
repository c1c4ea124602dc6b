/*
 * Checks how fixed-size binary pattern records turn into drawable patterns and how whole files and
 * ranges of patterns are imported into a list. The first two tests work in memory on records built
 * from short segment lists or raw bytes. The others share a fixture with a temporary folder,
 * captured message windows and a small list of three patterns, whose contents show whether an
 * import replaced, extended or left it alone. Files are written byte by byte or saved from a list,
 * imported, then compared with what is in memory and on disk.
 */
#include "resources/pattern_file.h"

#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "resources/pattern_list.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace wm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

struct Seg {
    int x1, y1, x2, y2;
};

// Coordinates are narrowed to signed bytes, so they must lie within -128 to 127. The index k is
// not checked against the segment array, so the list must stay within the 50 segments a record can
// hold.
pattern_type record(std::initializer_list<Seg> segments)
{
    pattern_type r;
    int k = 0;
    for (const Seg &s : segments)
        r.segment[k++] = {qint8(s.x1), qint8(s.y1), qint8(s.x2), qint8(s.y2)};
    r.total_segments = quint16(k);
    return r;
}

// An old file of count records; record n of records at n.
QByteArray oldFile(int count, const QList<QPair<int, pattern_type>> &records = {})
{
    // Zero bytes make every record empty, since its segment count reads as 0; only the listed
    // records are then overwritten. Each n must be below count, and the replacement must be
    // exactly one record long, or the file size and all later records would shift.
    QByteArray bytes(qsizetype(count) * kOldPatternRecordSize, '\0');
    for (const auto &[n, r] : records)
        bytes.replace(qsizetype(n) * kOldPatternRecordSize, kOldPatternRecordSize, r.ToBytes());
    return bytes;
}

// Flattens the points into text such as "(0,0) (1000,500)", so a whole pattern can be compared as
// one list of strings, with order and count included.
QString vertices(const TBaseGraphic &g)
{
    QStringList out;
    for (int i = 0; i < g.VCount(); ++i)
        out << QStringLiteral("(%1,%2)").arg(g.Vertices(i).x()).arg(g.Vertices(i).y());
    return out.join(QLatin1Char(' '));
}

TEST(OldPatternRecord, SegmentsBecomeGraphicsInTheDesignersSpace)
{
    // The dot has equal end points, so it becomes a filled circle instead of a line: (3,4) scales
    // by 100 to (300,400), and 10 units either way give (290,410) and (310,390), larger Y first.
    struct Case {
        const char *what;
        pattern_type rec;
        QStringList expected; // kind letter and vertices per graphic
    } cases[] = {
        {"one segment", record({{0, 0, 10, 5}}), {"L (0,0) (1000,500)"}},
        // X from -5 to 20 (range 25): shifted by 5, scaled by 15/25; Y only x100.
        {"wide X", record({{-5, 0, 20, 10}, {0, 0, 10, 0}}), {"L (0,0) (1500,1000)", "L (300,0) (900,0)"}},
        // Y range 30 with X range 10: only Y scaled by 15/30.
        {"tall Y", record({{0, 0, 10, 30}}), {"L (0,0) (1000,1500)"}},
        {"dot", record({{3, 4, 3, 4}}), {"C (290,410) (310,390)"}},
        {"empty", record({}), {}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TPatternLst> p = PatternFromRecord(c.rec);
        QStringList got;
        for (int i = 0; i < p->Count(); ++i) {
            const TBaseGraphic &g = *p->Items(i);
            got << QStringLiteral("%1 %2").arg(g.gType == gxCircle ? "C" : "L", vertices(g));
            if (g.gType == gxCircle)
                EXPECT_EQ(g.FillStyle, bsSolid) << c.what;
            else
                EXPECT_EQ(g.LineWidth, 1) << c.what;
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(OldPatternRecord, ReadsFieldByFieldLittleEndianAndClampsTheSegmentCount)
{
    QByteArray bytes(kOldPatternRecordSize, '\0');
    bytes[0] = char(200); // 200 segments claimed
    bytes[2] = char(0x34);
    bytes[3] = char(0x12);
    bytes[6] = char(-3);
    bytes[6 + 4 * 49 + 3] = char(7);
    const pattern_type r = pattern_type::FromBytes(bytes.constData(), int(bytes.size()));
    EXPECT_EQ(r.total_segments, 200);
    // The claimed 200 stays in total_segments, which lets ToBytes give back the same bytes; only
    // SegmentCount limits it to 50. Loops over segments must therefore use SegmentCount.
    EXPECT_EQ(r.SegmentCount(), 50);
    EXPECT_EQ(r.width, 0x1234);
    EXPECT_EQ(r.segment[0].x1, -3);
    EXPECT_EQ(r.segment[49].y2, 7);
    EXPECT_EQ(r.ToBytes(), bytes);
    // Segments 1 to 48 are all zeros yet still count as dots, so 50 graphics come out.
    EXPECT_EQ(PatternFromRecord(r)->Count(), 50);
    // Fewer bytes than a record: the rest reads as 0.
    const pattern_type cut = pattern_type::FromBytes(bytes.constData(), 3);
    EXPECT_EQ(cut.total_segments, 200);
    // Three bytes cover the count and only the low byte of width, so 0x1234 shrinks to 0x34.
    EXPECT_EQ(cut.width, 0x34);
    EXPECT_EQ(cut.segment[0].x1, 0);
}

class OldPatternFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        // The argument is the highest index wanted, not a count: 2 gives patterns 0, 1 and 2,
        // which is why later checks expect a count of 3.
        library.PadPatterns(2);
        library.Items(1)->Add(std::make_unique<TPatLine>(library.Items(1)));
        library.Items(1)->Items(0)->AddPoint({0, 0});
        library.Items(1)->Items(0)->AddPoint({100, 100});
        library.Filename = dir.filePath(QStringLiteral("mine.DnPat"));
    }
    // Runs before the fixture's members are destroyed, so the status window is gone before the
    // temporary folder holding its two paths is removed.
    void TearDown() override { FreeStatusWindow(); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    TPatternList library;
};

TEST_F(OldPatternFile, AShortFileIsExtendedOnDiskAndImportsAll1001Patterns)
{
    const QString file = path(QStringLiteral("old.pat"));
    WriteBytes(file, oldFile(500, {{3, record({{0, 0, 10, 5}})}}));
    ASSERT_TRUE(library.ImportPatternFile(file));
    // The import replaces the three patterns already there rather than adding to them, which would
    // give 1004. Numbers run from 0 to 1000, hence 1001 records although the message speaks of a
    // maximum of 1000.
    EXPECT_EQ(library.Count(), 1001);
    EXPECT_TRUE(library.Items(0)->Empty());
    EXPECT_EQ(library.Items(3)->Count(), 1);
    EXPECT_TRUE(library.Items(1000)->Empty());
    EXPECT_TRUE(library.Filename.isEmpty()) << "the import needs a name of its own before it is saved";
    EXPECT_EQ(QFileInfo(file).size(), 1001 * kOldPatternRecordSize);
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows[0].MemoText.trimmed(),
              QStringLiteral("Your pattern library size has been automatically expanded from 500 maximum records "
                             "to the new maximum of 1000 records.  File Name = ") +
                  file);
}

TEST_F(OldPatternFile, FilesThatAreNotExtendedAreReadAsTheyAre)
{
    struct Case {
        const char *what;
        int records;
        bool saveFault;
    } cases[] = {
        {"exactly 1000 records: record 1000 lies past the end", 1000, false},
        {"a file that cannot be written", 500, true},
        {"a complete file", 1001, false},
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("case.pat"));
        // The last record of each file carries one segment, so finding it at index 999, 499 or
        // 1000 proves the file was read to its end.
        const QByteArray bytes = oldFile(c.records, {{c.records - 1, record({{1, 1, 2, 2}})}});
        WriteBytes(file, bytes);
        messages->Windows.clear();
        TPatternList imported;
        {
            // The optional lets the fault exist for one case only, and the inner block ends it
            // before the file is read back and before the next case writes its own.
            std::optional<test::ScopedSaveFault> fault;
            if (c.saveFault)
                fault.emplace(TSaveFault::Open);
            ASSERT_TRUE(imported.ImportPatternFile(file)) << c.what;
        }
        EXPECT_EQ(imported.Count(), 1001) << c.what;
        EXPECT_EQ(imported.Items(c.records - 1)->Count(), 1) << c.what;
        EXPECT_TRUE(imported.Items(1000)->Empty() || c.records == 1001) << c.what;
        EXPECT_EQ(ReadBytes(file), bytes) << c.what << ": the file is left byte for byte";
        EXPECT_TRUE(messages->Windows.isEmpty()) << c.what << ": no expansion message";
    }
}

TEST_F(OldPatternFile, AFailedImportLeavesTheLibraryAndItsNameAsTheyWere)
{
    const QString before = library.Filename;
    // A missing file answers False; the file object alone raises Error 1034.
    const QString missing = path(QStringLiteral("missing.pat"));
    EXPECT_FALSE(library.ImportPatternFile(missing));
    try {
        TPatternFile file(missing);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error 1034, Loading Pattern File \"") + missing + "\"");
    }
    // A file cut inside a record is refused whole, before anything is replaced.
    const QString cut = path(QStringLiteral("cut.pat"));
    // Leaves 299 whole records and part of the 300th, so the size is no multiple of the record
    // size.
    WriteBytes(cut, oldFile(300).left(300 * kOldPatternRecordSize - 50));
    EXPECT_THROW(library.ImportPatternFile(cut), Exception);
    EXPECT_EQ(ReadBytes(cut).size(), 300 * kOldPatternRecordSize - 50) << "a damaged file is not extended";
    EXPECT_EQ(library.Count(), 3);
    EXPECT_EQ(library.Items(1)->Count(), 1);
    EXPECT_EQ(library.Filename, before);
}

TEST_F(OldPatternFile, RangeImportCopiesIntoPaddedPlaces)
{
    TPatternList source;
    source.PadPatterns(9);
    // Pattern i gets i lines, so the line count alone tells which source pattern arrived where.
    for (int i = 5; i <= 7; ++i)
        for (int k = 0; k < i; ++k) {
            source.Items(i)->Add(std::make_unique<TPatLine>(source.Items(i)));
            source.Items(i)->Items(k)->AddPoint({k, 0});
            source.Items(i)->Items(k)->AddPoint({k, 100});
        }
    const QString sourceFile = path(QStringLiteral("source.DnPat"));
    source.SaveToFile(sourceFile);
    TPatternList target;
    target.PadPatterns(49);
    // Copies patterns 5 to 7 to 100 to 102. The target ends at 49, so 50 to 99 must be filled with
    // empty patterns first, giving 103 in all.
    ImportPatternRange(target, 5, 7, 100, sourceFile);
    ASSERT_EQ(target.Count(), 103);
    for (int i = 50; i < 100; ++i)
        EXPECT_TRUE(target.Items(i)->Empty()) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(target.Items(100 + i)->Count(), 5 + i);
}

TEST_F(OldPatternFile, RangeImportRefusesBadNumbersAndForeignFilesBeforeTouchingAnything)
{
    const QString sourceFile = path(QStringLiteral("source.DnPat"));
    library.SaveToFile(sourceFile);
    const QString other = path(QStringLiteral("source.txt"));
    WriteBytes(other, "x");
    // The first five rows name a valid source, so only the numbers can cause the refusal. In the
    // fifth, each number is within 1000, but 500 patterns placed from 900 would end at 1399.
    struct Case {
        int from, to, insertAt;
        QString source;
        QString message;
    } cases[] = {
        {-1, 3, 1, sourceFile, QStringLiteral("Pattern numbers cannot be below 0.")},
        {1, 3, -4, sourceFile, QStringLiteral("Pattern numbers cannot be below 0.")},
        {5, 4, 1, sourceFile, QStringLiteral("\"To:\" cannot be below \"From:\".")},
        {1, 2000000000, 1, sourceFile, QStringLiteral("Pattern numbers cannot be above 1000.")},
        {1, 500, 900, sourceFile, QStringLiteral("Pattern numbers cannot be above 1000.")},
        {1, 3, 1, other, QStringLiteral("Invalid pattern file - ") + other},
    };
    for (const Case &c : cases) {
        try {
            ImportPatternRange(library, c.from, c.to, c.insertAt, c.source);
            ADD_FAILURE() << c.from << " " << c.to << " " << c.insertAt;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Checked after each row because all rows share one list; padding done before a refusal
        // would show here as a larger count.
        EXPECT_EQ(library.Count(), 3);
    }
}

} // namespace
} // namespace wm
