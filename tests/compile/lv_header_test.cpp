/*
 * Exercises TLVHeader by building headers, turning them into bytes with TWRWriter and reading them
 * back with TWRReader, then comparing fields, library contents and stream positions. The free
 * helpers hold the in-memory buffers and the comparisons, and the LVHeaderTest fixture supplies
 * known settings, a temporary folder and a recorder for file dialogs. A header either owns its
 * symbol, pattern and keyword lists or borrows another header's through shared pointers, and many
 * tests turn on that difference. Library data comes from the stream when EmbedSysFiles is true,
 * and otherwise from the files named in the settings, so those files must be arranged before a
 * load without embedding.
 */
#include "compile/lv_header.h"

#include "compile/wr_reader_writer.h"
#include "foundation/dna.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"
#include "test_support.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace wm;

namespace {

// Spaces are stripped so that byte strings can be grouped by record. Adjacent literals join with
// nothing between them, so each piece has to hold whole two-digit bytes or the digits after it
// would pair up wrongly.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

QString fixture(const char *name) { return test::FixturePath(QStringLiteral("compile/") + QLatin1String(name)); }

// Runs a writing callback against a memory buffer and returns what arrived there. The writer is
// flushed and destroyed inside its own scope, before the buffer's data is taken, so bytes it might
// still hold cannot be missing from the result.
QByteArray written(const std::function<void(TWRWriter &)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWRWriter writer(buffer);
        write(writer);
        writer.Flush();
    }
    return buffer.data();
}

// Save's result is checked with EXPECT, not ASSERT, because the check sits in a helper: a failed
// save marks the test as failed, but the bytes written so far are still returned.
QByteArray saved(TLVHeader &header)
{
    return written([&](TWRWriter &w) { EXPECT_TRUE(header.Save(w)); });
}

// Loads the bytes; consumed tells how far the reader got.
bool loaded(TLVHeader &header, QByteArray bytes, qint64 *consumed = nullptr)
{
    // QBuffer works on the array it is pointed to, not on a copy. The by-value parameter gives it
    // an array that lives until the function returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWRReader reader(buffer);
    const bool ok = header.Load(reader);
    // Reached only when Load returns. If Load throws, the exception passes through and the
    // caller's consumed keeps its earlier value.
    if (consumed)
        *consumed = reader.Position();
    return ok;
}

// Pattern lists are compared through their serialised form, so two lists count as equal when
// SaveToStream produces the same bytes for both.
QByteArray patternBytes(TPatternList &list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(buffer);
    return buffer.data();
}

// Joins the fixed-size records with no count or header around them. That is also the layout of a
// symbol file, which is why tests can compare the result directly with the bytes of
// two_symbols.sym.
QByteArray symbolBytes(const TSymbolList &list)
{
    QByteArray bytes;
    for (int i = 0; i < list.Count(); ++i) {
        char record[kSymbolRecordSize];
        list.Items(i).ToBytes(record);
        bytes.append(record, kSymbolRecordSize);
    }
    return bytes;
}

void expectSameKeywords(const TKeyList &a, const TKeyList &b)
{
    // The fatal check guards the indexing below against lists of different length. It leaves this
    // helper only; the calling test carries on with its next statement.
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        const TKeyPattern &x = *a.Items(i);
        const TKeyPattern &y = *b.Items(i);
        EXPECT_EQ(x.Name, y.Name);
        EXPECT_EQ(x.Index, y.Index) << x.Name.toStdString();
        EXPECT_EQ(x.Density, y.Density) << x.Name.toStdString();
        EXPECT_EQ(x.Background, y.Background) << x.Name.toStdString();
        EXPECT_EQ(x.Foreground, y.Foreground) << x.Name.toStdString();
        EXPECT_EQ(x.PercentWidth, y.PercentWidth) << x.Name.toStdString();
        EXPECT_EQ(x.Border, y.Border) << x.Name.toStdString();
        EXPECT_EQ(x.LineWidth, y.LineWidth) << x.Name.toStdString();
    }
}

// Every field Save writes, other than EmbedSysFiles.
void expectSameStoredFields(const TLVHeader &a, const TLVHeader &b)
{
    // Floating-point fields are compared exactly, with no tolerance. The stream's ten-byte float
    // has a 64-bit significand, so a binary64 value passes through it unchanged. MacroCollar and
    // MacroElev are left out because a load resets them instead of restoring them.
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.PageStyle, b.PageStyle);
    EXPECT_EQ(a.marginX, b.marginX);
    EXPECT_EQ(a.marginY, b.marginY);
    EXPECT_EQ(a.PageWidth, b.PageWidth);
    EXPECT_EQ(a.PageHeight, b.PageHeight);
    EXPECT_EQ(a.YScale, b.YScale);
    EXPECT_EQ(a.XScale, b.XScale);
    EXPECT_EQ(a.UnitScalar, b.UnitScalar);
    EXPECT_EQ(a.Collar, b.Collar);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.TopDepth, b.TopDepth);
    EXPECT_EQ(a.BaseDepth, b.BaseDepth);
    EXPECT_EQ(a.CalcDepth, b.CalcDepth);
    EXPECT_EQ(a.Report, b.Report);
    EXPECT_EQ(a.FirstPageHeader, b.FirstPageHeader);
    EXPECT_EQ(a.FirstPageFooter, b.FirstPageFooter);
    EXPECT_EQ(a.MidPageHeader, b.MidPageHeader);
    EXPECT_EQ(a.MidPageFooter, b.MidPageFooter);
    EXPECT_EQ(a.LastPageHeader, b.LastPageHeader);
    EXPECT_EQ(a.LastPageFooter, b.LastPageFooter);
    EXPECT_EQ(a.Header1Ht, b.Header1Ht);
    EXPECT_EQ(a.Header2Ht, b.Header2Ht);
    EXPECT_EQ(a.Footer1Ht, b.Footer1Ht);
    EXPECT_EQ(a.Footer2Ht, b.Footer2Ht);
    EXPECT_EQ(a.HeaderMargin, b.HeaderMargin);
    EXPECT_EQ(a.BaseMargin, b.BaseMargin);
    EXPECT_EQ(a.EnableCustomPage, b.EnableCustomPage);
    EXPECT_EQ(a.CustomPageLength, b.CustomPageLength);
    EXPECT_EQ(a.DataSource, b.DataSource);
    EXPECT_EQ(a.StartPage, b.StartPage);
    EXPECT_EQ(a.PatternFactor, b.PatternFactor);
}

// A value in every field that differs from every default.
void fillDistinct(TLVHeader &h)
{
    // The integers are spread over several stored widths: 125 fits a signed byte, 375 and 8268
    // need two bytes, and 70000 does not fit in 16 bits at all. version and EmbedSysFiles are not
    // touched here, so tests that need other values set them separately.
    h.PageStyle = psCustom;
    h.marginX = 125;
    h.marginY = 375;
    h.PageWidth = 8268;
    h.PageHeight = 70000;
    h.YScale = 12.5;
    h.XScale = 0.75;
    // Has no exact binary form, so a loss of precision on the way through the stream would show up
    // in the exact comparison.
    h.UnitScalar = 1.0 / 2.54;
    h.Collar = 312.25;
    h.MacroCollar = 313.5;
    h.MacroElev = 311.0;
    h.X = 3456789.125;
    h.Y = -5678901.5;
    h.TopDepth = 2.5;
    h.BaseDepth = 187.75;
    h.CalcDepth = 150.5;
    h.Header1Ht = 2.25;
    h.Footer1Ht = 0.5;
    h.Header2Ht = 1.75;
    h.Footer2Ht = 0.25;
    h.HeaderMargin = 0.125;
    h.BaseMargin = 0.375;
    h.Report = true;
    h.PatternFactor = 1.5;
    h.FirstPageHeader = hHeader2;
    h.FirstPageFooter = fFooter1;
    h.MidPageHeader = hNone;
    h.MidPageFooter = fFooter2;
    h.LastPageHeader = hHeader1;
    h.LastPageFooter = fNone;
    // Lies above 32767, the largest signed 16-bit value, so storing it as a signed two-byte
    // integer would turn it negative.
    h.StartPage = 40000;
    h.EnableCustomPage = true;
    h.CustomPageLength = 25.0;
    // The non-ASCII letter makes the round trip depend on the text encoding and not just on the
    // length.
    h.DataSource = QStringLiteral("Bohrung Ä-17");
}

// Gives each test the same settings and an empty place for library files. Members are destroyed in
// reverse order, so the temporary folder outlives the settings that hold paths into it.
class LVHeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with paths in a
        // folder that could not be created.
        ASSERT_TRUE(dir.isValid());
        // No default library files to fall back on unless a test puts them there.
        settings->PrgData = dir.filePath(QStringLiteral("programdata/"));
        // Values that belong together differ from each other, such as 250 and 300 for the margins,
        // so a mix-up between two fields is noticed. The expected values in the Create test and
        // the golden bytes repeat these numbers and must be changed along with them.
        settings->MarginX = 250;
        settings->MarginY = 300;
        settings->PageWidth = 8500;
        settings->PageHeight = 11000;
        settings->ScaleY = 20.0;
        settings->ScaleX = 1.0;
        settings->HeaderMargin = 0.25;
        settings->BaseMargin = 0.5;
        settings->PlotReport = true;
        settings->PatternFactor = 2.0;
        settings->Page1Header = hHeader2;
        settings->Page1Footer = fNone;
        settings->PageMidHeader = hHeader1;
        settings->PageMidFooter = fFooter1;
        settings->PageNHeader = hNone;
        settings->PageNFooter = fFooter2;
        settings->EmbedSysFiles = false;
        // Done before and after each test, so that a system pattern list set up by one test is not
        // carried into the next, where the settings name other files.
        FreeSystemPatternList();
    }
    void TearDown() override
    {
        FreeSystemPatternList();
    }

    // The three fixture libraries as the settings' files.
    void useFixtureFiles() { test::UseFixtureLibraries(*settings); }
    // Settings files that do not exist, and no defaults beside them.
    void useMissingFiles()
    {
        // These names are never created in the temporary folder. Together with the empty program
        // data folder, this leaves a load without embedded libraries nothing to find on disk.
        settings->SetWrSymbols(dir.filePath(QStringLiteral("gone.sym")));
        settings->SetWrPatterns(dir.filePath(QStringLiteral("gone.DnPat")));
        settings->SetWrKeyWords(dir.filePath(QStringLiteral("gone.wrkey")));
    }
    // An owning header with the fixture libraries loaded from their files.
    std::unique_ptr<TLVHeader> headerWithFixtureLibraries()
    {
        auto header = std::make_unique<TLVHeader>(true);
        // EXPECT is needed because ASSERT can be used only in functions returning void. A fixture
        // file that fails to load is therefore reported, but the header is still handed back.
        EXPECT_TRUE(header->SymbolList->LoadFromFile(fixture("two_symbols.sym")));
        header->PatternList->LoadFromFile(fixture("two_patterns.DnPat"), false);
        EXPECT_TRUE(header->KeyWordList->LoadKeysFromFile(fixture("three_keys.wrkey")));
        return header;
    }

    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    test::ScopedSettings settings;
};

// ---- Create -------------------------------------------------------------------------

TEST_F(LVHeaderTest, CreateTakesTheSettingsAndTheFixedDefaults)
{
    // The constructor argument decides ownership: true gives a header with three empty lists of
    // its own, false gives one whose list pointers are null until Assign fills them. Margins, page
    // size, scales and header choices are expected from the settings, while values such as
    // BaseDepth 100 and CustomPageLength 50 are fixed.
    TLVHeader h(true);
    EXPECT_EQ(h.version, 8000);
    EXPECT_EQ(h.PageStyle, psPaged);
    EXPECT_EQ(h.marginX, 250);
    EXPECT_EQ(h.marginY, 300);
    EXPECT_EQ(h.PageWidth, 8500);
    EXPECT_EQ(h.PageHeight, 11000);
    EXPECT_EQ(h.YScale, 20.0);
    EXPECT_EQ(h.XScale, 1.0);
    EXPECT_EQ(h.UnitScalar, 1.0);
    EXPECT_EQ(h.Collar, 0.0);
    EXPECT_EQ(h.MacroCollar, 0.0);
    EXPECT_EQ(h.MacroElev, 0.0);
    EXPECT_EQ(h.X, 0.0);
    EXPECT_EQ(h.Y, 0.0);
    EXPECT_EQ(h.TopDepth, 0.0);
    EXPECT_EQ(h.BaseDepth, 100.0);
    EXPECT_EQ(h.CalcDepth, -999.0);
    EXPECT_EQ(h.Header1Ht, 1.0);
    EXPECT_EQ(h.Footer1Ht, 1.0);
    EXPECT_EQ(h.Header2Ht, 1.0);
    EXPECT_EQ(h.Footer2Ht, 1.0);
    EXPECT_EQ(h.HeaderMargin, 0.25);
    EXPECT_EQ(h.BaseMargin, 0.5);
    EXPECT_TRUE(h.Report);
    EXPECT_EQ(h.PatternFactor, 2.0);
    EXPECT_EQ(h.FirstPageHeader, hHeader2);
    EXPECT_EQ(h.FirstPageFooter, fNone);
    EXPECT_EQ(h.MidPageHeader, hHeader1);
    EXPECT_EQ(h.MidPageFooter, fFooter1);
    EXPECT_EQ(h.LastPageHeader, hNone);
    EXPECT_EQ(h.LastPageFooter, fFooter2);
    EXPECT_EQ(h.StartPage, 1);
    EXPECT_FALSE(h.EnableCustomPage);
    EXPECT_EQ(h.CustomPageLength, 50.0);
    EXPECT_TRUE(h.DataSource.isEmpty());
    EXPECT_FALSE(h.EmbedSysFiles);
    EXPECT_TRUE(h.OwnsSysFiles());
    // Fatal, because the next lines dereference the three pointers.
    ASSERT_TRUE(h.SymbolList && h.KeyWordList && h.PatternList);
    EXPECT_EQ(h.SymbolList->Count(), 0);
    EXPECT_EQ(h.KeyWordList->Count(), 0);
    EXPECT_EQ(h.PatternList->Count(), 0);

    // Changed between the two constructions to show that the setting is read when a header is
    // created.
    settings->EmbedSysFiles = true;
    TLVHeader borrower(false);
    EXPECT_TRUE(borrower.EmbedSysFiles);
    EXPECT_FALSE(borrower.OwnsSysFiles());
    EXPECT_FALSE(borrower.SymbolList || borrower.KeyWordList || borrower.PatternList);
}

// ---- Save ---------------------------------------------------------------------------

TEST_F(LVHeaderTest, CreatedHeaderSavesAsGoldenBytes)
{
    TLVHeader h(true);
    // Each value is a tag byte, a type byte and then the data, lowest byte first; a boolean is
    // held in the type byte itself, 08 or 09. Version 8000 is 0x1F40, hence 40 1F. Floats are
    // ten-byte extended values: for YScale 20 the last two bytes give exponent 0x4003, which is 4
    // above the bias 0x3FFF, and the significand starting with A0 is 1.25, so 1.25 times 16 gives
    // 20.
    const QByteArray expected = hex(
        "8A"                                     // wrHeader
        "8B 03 40 1F"                            // version 8000
        "8C 02 01"                               // psPaged
        "8D 03 FA 00"                            // marginX 250
        "8E 03 2C 01"                            // marginY 300
        "8F 03 34 21"                            // PageWidth 8500
        "90 03 F8 2A"                            // PageHeight 11000
        "92 05 00 00 00 00 00 00 00 A0 03 40"    // YScale 20, before XScale
        "91 05 00 00 00 00 00 00 00 80 FF 3F"    // XScale 1
        "B7 05 00 00 00 00 00 00 00 80 FF 3F"    // UnitScalar 1
        "93 05 00 00 00 00 00 00 00 00 00 00"    // Collar 0
        "C4 05 00 00 00 00 00 00 00 00 00 00"    // X
        "C5 05 00 00 00 00 00 00 00 00 00 00"    // Y
        "2B 05 00 00 00 00 00 00 00 00 00 00"    // TopDepth 0
        "2C 05 00 00 00 00 00 00 00 C8 05 40"    // BaseDepth 100
        "D6 05 00 00 00 00 00 00 C0 F9 08 C0"    // CalcDepth -999
        "94 09"                                  // Report
        "95 02 02"                               // hHeader2
        "96 02 00"                               // fNone
        "97 02 01"                               // hHeader1
        "98 02 01"                               // fFooter1
        "99 02 00"                               // hNone
        "9A 02 02"                               // fFooter2
        "9B 05 00 00 00 00 00 00 00 80 FF 3F"    // Header1Ht
        "9C 05 00 00 00 00 00 00 00 80 FF 3F"    // Header2Ht
        "9D 05 00 00 00 00 00 00 00 80 FF 3F"    // Footer1Ht
        "9E 05 00 00 00 00 00 00 00 80 FF 3F"    // Footer2Ht
        "9F 05 00 00 00 00 00 00 00 80 FD 3F"    // HeaderMargin 0.25
        "DD 05 00 00 00 00 00 00 00 80 FE 3F"    // BaseMargin 0.5
        "CC 08"                                  // EnableCustomPage
        "CD 05 00 00 00 00 00 00 00 C8 04 40"    // CustomPageLength 50
        "A6 12 00 00 00 00"                      // DataSource ""
        "B8 02 01"                               // StartPage 1
        "BB 05 00 00 00 00 00 00 00 80 00 40"    // PatternFactor 2
        "C6 08"                                  // EmbedSysFiles False: no libraries
        "0E");                                   // wrEnd
    // Compared as spaced hex text so that a mismatch prints readable bytes.
    EXPECT_EQ(saved(h).toHex(' '), expected.toHex(' '));
}

// ---- Load ---------------------------------------------------------------------------

TEST_F(LVHeaderTest, SaveAndLoadGiveEqualStoredFields)
{
    // The header is saved without its libraries, so Load goes to the settings for them. Without
    // these files it would end in an exception instead of returning true.
    useFixtureFiles();
    TLVHeader original(true);
    fillDistinct(original);
    const QByteArray bytes = saved(original);

    TLVHeader copy(true);
    // Set to non-zero values first, so the zeros expected further down prove that Load resets both
    // fields and does not merely leave the defaults of a new header in place.
    copy.MacroCollar = 9.0;
    copy.MacroElev = 8.0;
    qint64 consumed = 0;
    EXPECT_TRUE(loaded(copy, bytes, &consumed));
    // Load has to stop right after wrEnd, neither short of it nor beyond it, since in a larger
    // file other data can follow.
    EXPECT_EQ(consumed, bytes.size());
    expectSameStoredFields(original, copy);
    // The file does not hold them.
    EXPECT_EQ(copy.MacroCollar, 0.0);
    EXPECT_EQ(copy.MacroElev, 0.0);
    EXPECT_FALSE(copy.EmbedSysFiles);
}

TEST_F(LVHeaderTest, TagsInAnotherOrderLoadTheSame)
{
    std::unique_ptr<TLVHeader> original = headerWithFixtureLibraries();
    fillDistinct(*original);
    original->EmbedSysFiles = true;
    // Serves as the reference for the shuffled stream: the same header, loaded from the order in
    // which Save writes it.
    TLVHeader inOrder(true);
    ASSERT_TRUE(loaded(inOrder, saved(*original)));

    // The same header backwards, the libraries first (after wrEmbedded), floats
    // given as an integer and as a binary64, and bytes no header tag uses between.
    QByteArray lib[3];
    const QByteArray forward = saved(*original);
    {
        QByteArray copy = forward;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TWRReader reader(buffer);
        // Steps through the stream one byte at a time, values included, until a byte equals the
        // wrEmbedded tag, C6. This finds the right place only as long as no value stored earlier
        // contains that byte, which matters when the numbers in fillDistinct are changed.
        while (reader.ReadFlag() != quint8(TWRFlag::wrEmbedded)) {
        }
        ASSERT_TRUE(reader.ReadBoolean());
        for (QByteArray &l : lib) {
            // Skips the library's own tag. The libraries follow in the order in which Save writes
            // them, so lib[0] holds symbols, lib[1] patterns and lib[2] keywords.
            reader.ReadFlag();
            l = reader.ReadBytes(reader.ReadInt64());
        }
    }
    const TLVHeader &o = *original;
    const QByteArray shuffled = written([&](TWRWriter &w) {
        w.SaveFlag(TWRFlag::wrHeader);
        // Must come before the library tags. Until a true wrEmbedded has been read, Load does not
        // treat those tags as libraries and would run through their payloads as if they were tags.
        w.SaveBoolean(TWRFlag::wrEmbedded, true);
        w.SaveInt64(TWRFlag::wrKeywords, lib[2].size());
        w.WriteBytes(lib[2]);
        w.SaveInt64(TWRFlag::wrSymFile, lib[0].size());
        w.WriteBytes(lib[0]);
        w.SaveFlag(TWRFlag::wrStart);
        w.SaveInt64(TWRFlag::wrPatternFile, lib[1].size());
        w.WriteBytes(lib[1]);
        w.SaveFloat(TWRFlag::wrPatternFactor, o.PatternFactor);
        w.SaveInteger(TWRFlag::wrStartPage, o.StartPage);
        w.SaveString(TWRFlag::wrSource, o.DataSource);
        w.SaveFloat(TWRFlag::wrCustomPage, o.CustomPageLength);
        w.SaveBoolean(TWRFlag::wrEnableCustomPage, o.EnableCustomPage);
        w.SaveFloat(TWRFlag::wrBaseMargin, o.BaseMargin);
        w.SaveFloat(TWRFlag::wrHeaderMargin, o.HeaderMargin);
        w.SaveFloat(TWRFlag::wrFtr2Ht, o.Footer2Ht);
        w.SaveFloat(TWRFlag::wrFtr1Ht, o.Footer1Ht);
        w.SaveFloat(TWRFlag::wrHdr2Ht, o.Header2Ht);
        w.SaveFloat(TWRFlag::wrHdr1Ht, o.Header1Ht);
        w.SaveInteger(TWRFlag::wrPageNFtr, o.LastPageFooter);
        w.SaveInteger(TWRFlag::wrPageNHdr, o.LastPageHeader);
        w.SaveInteger(TWRFlag::wrPageMidFtr, o.MidPageFooter);
        w.SaveInteger(TWRFlag::wrPageMidHdr, o.MidPageHeader);
        w.SaveInteger(TWRFlag::wrPage1Ftr, o.FirstPageFooter);
        w.SaveInteger(TWRFlag::wrPage1Hdr, o.FirstPageHeader);
        w.SaveBoolean(TWRFlag::wrReport, o.Report);
        w.SaveFloat(TWRFlag::wrCalcDepth, o.CalcDepth);
        w.SaveFloat(TWRFlag::wrBase, o.BaseDepth);
        w.SaveFloat(TWRFlag::wrTop, o.TopDepth);
        w.SaveFloat(TWRFlag::wrNorthing, o.Y);
        w.SaveFloat(TWRFlag::wrEasting, o.X);
        w.SaveFloat(TWRFlag::wrCollar, o.Collar);
        w.SaveFloat(TWRFlag::wrUScalar, o.UnitScalar);
        // SaveFloat would write the ten-byte form, so the tag and the value are written separately
        // here. The array is a type byte followed by an eight-byte double, lowest byte first:
        // 0x3FE8 at the top means 1.5 times one half, which is 0.75. It has to stay equal to the
        // XScale in fillDistinct.
        w.SaveFlag(TWRFlag::wrXScale);
        const unsigned char asDouble[] = {vaDouble, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x3F}; // 0.75
        w.WriteBuffer(asDouble, sizeof asDouble);
        w.SaveInteger(TWRFlag::wrPageHeight, o.PageHeight);
        // A whole number under a float tag. The original YScale is 12.5, so the reference is set
        // to 12.0 before the comparison below.
        w.SaveInteger(TWRFlag::wrYScale, 12);
        w.SaveFlag(TWRFlag::wrLayer);
        w.SaveInteger(TWRFlag::wrPageWidth, o.PageWidth);
        w.SaveInteger(TWRFlag::wrMarginY, o.marginY);
        w.SaveInteger(TWRFlag::wrMarginX, o.marginX);
        w.SaveInteger(TWRFlag::wrPage, o.PageStyle);
        // Written last on purpose: Load may not insist on seeing the version first or give up
        // before the remaining tags have been read.
        w.SaveInteger(TWRFlag::wrVersion, o.version);
        w.SaveFlag(TWRFlag::wrEnd);
    });
    TLVHeader reordered(true);
    qint64 consumed = 0;
    ASSERT_TRUE(loaded(reordered, shuffled, &consumed));
    EXPECT_EQ(consumed, shuffled.size());
    inOrder.YScale = 12.0;
    expectSameStoredFields(inOrder, reordered);
    EXPECT_TRUE(reordered.EmbedSysFiles);
    EXPECT_EQ(symbolBytes(*reordered.SymbolList), symbolBytes(*inOrder.SymbolList));
    EXPECT_EQ(patternBytes(*reordered.PatternList), patternBytes(*inOrder.PatternList));
    expectSameKeywords(*reordered.KeyWordList, *inOrder.KeyWordList);
}

// The stream starts with a version tag, 8B, where the header tag 8A is required. Load answers with
// false instead of an exception and leaves the rest unread.
TEST_F(LVHeaderTest, NotAHeaderIsRefusedAfterOneByte)
{
    TLVHeader h(true);
    h.EmbedSysFiles = true;
    TLVHeader reference(true);
    qint64 consumed = 0;
    EXPECT_FALSE(loaded(h, hex("8B 03 40 1F 0E"), &consumed));
    EXPECT_EQ(consumed, 1);
    // Was set to true above, so Load clears it even when it refuses the stream. The other stored
    // fields still match those of a fresh header.
    EXPECT_FALSE(h.EmbedSysFiles);
    expectSameStoredFields(h, reference);
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
}

TEST_F(LVHeaderTest, OtherVersionLoadsEveryFieldAndIsRefused)
{
    // Real library files are supplied so that a missing file cannot raise an error in place of the
    // plain false expected for the version.
    useFixtureFiles();
    TLVHeader original(true);
    fillDistinct(original);
    original.version = 7000;
    TLVHeader copy(true);
    EXPECT_FALSE(loaded(copy, saved(original)));
    // A wrong version changes the return value only. The fields stay loaded, so a caller has to
    // look at the result and cannot judge by the header's contents.
    expectSameStoredFields(original, copy);
    EXPECT_EQ(copy.version, 7000);
}

TEST_F(LVHeaderTest, DamagedHeadersRaiseReaderErrors)
{
    struct Case {
        const char *name;
        const char *bytes;
        const char *message;
    };
    // The streams are cut or bent at one point each. FF as a one-byte integer is -1, which covers
    // the negative choices and counts. Type 13 is an eight-byte integer, here 4294967296, and FF
    // FF FF 7F is 2147483647. In the last case the count says 4 but only 01 02 0E, three bytes,
    // remain.
    const Case cases[] = {
        {"ends before wrEnd", "8A 8B 03 40 1F", SReadError},
        {"ends inside a value", "8A 8B 03 40", SReadError},
        {"boolean where an integer belongs", "8A 8B 09 0E", SInvalidPropertyValue},
        {"page style out of range", "8A 8C 02 04 0E", SInvalidPropertyValue},
        {"header choice out of range", "8A 95 02 03 0E", SInvalidPropertyValue},
        {"negative footer choice", "8A 9A 02 FF 0E", SInvalidPropertyValue},
        // Counts the file cannot hold are refused before anything is allocated.
        {"symbol count beyond the end", "8A C6 09 C7 13 00 00 00 00 00 01 00 00 00 0E", SReadError},
        {"pattern count of 2 GB", "8A C6 09 C8 04 FF FF FF 7F 0E", SReadError},
        {"negative keyword count", "8A C6 09 C9 02 FF 0E", SReadError},
        {"count one byte too long", "8A C6 09 C7 02 04 01 02 0E", SReadError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLVHeader h(true);
        // Keeping a reference to the old list also keeps its address in use, so a newly allocated
        // list could not land there and make the pointer comparison below pass by chance.
        const std::shared_ptr<TSymbolList> symbols = h.SymbolList;
        try {
            loaded(h, hex(c.bytes));
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test through the framework.
            ADD_FAILURE() << "no error";
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
        // An error in the middle of a load must leave the header with the symbol list it had
        // before.
        EXPECT_EQ(h.SymbolList, symbols);
    }
}

// ---- The libraries ------------------------------------------------------------------

TEST_F(LVHeaderTest, EmbeddedLibrariesAreFramedByTheirByteCounts)
{
    std::unique_ptr<TLVHeader> original = headerWithFixtureLibraries();
    original->EmbedSysFiles = true;
    QByteArray bytes = saved(*original);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWRReader reader(buffer);
    // The same byte-by-byte search for C6 as in the reordering test, so it relies on the default
    // values written before the tag not containing that byte.
    while (reader.ReadFlag() != quint8(TWRFlag::wrEmbedded)) {
    }
    ASSERT_TRUE(reader.ReadBoolean());
    const QByteArray symbolFile = test::ReadBytes(fixture("two_symbols.sym"));
    // Shows that the symbol file is nothing but two records, so its bytes can stand directly for
    // the expected embedded payload.
    ASSERT_EQ(symbolFile.size(), 2 * kSymbolRecordSize);
    {
        QBuffer keys;
        keys.open(QIODevice::WriteOnly);
        original->KeyWordList->SaveToStream(keys);
        // The expected payloads and the tags below are parallel arrays in the order Save writes.
        // Each count has to equal the size of its payload, because it is all that tells a reader
        // where the next tag begins.
        const QByteArray expected[3] = {symbolFile, patternBytes(*original->PatternList), keys.data()};
        const TWRFlag tags[3] = {TWRFlag::wrSymFile, TWRFlag::wrPatternFile, TWRFlag::wrKeywords};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(reader.ReadFlag(), quint8(tags[i]));
            const qint64 count = reader.ReadInt64();
            EXPECT_EQ(count, expected[i].size());
            EXPECT_EQ(reader.ReadBytes(count), expected[i]);
        }
    }
    EXPECT_EQ(reader.ReadFlag(), quint8(TWRFlag::wrEnd));
    EXPECT_TRUE(reader.AtEnd());
    // 404 bytes of symbols take a two-byte integer: C7 03 94 01.
    EXPECT_TRUE(bytes.contains(hex("C6 09 C7 03 94 01") + symbolFile.left(2)));
}

TEST_F(LVHeaderTest, EmbeddedLibrariesLoadWithoutTheSettingsFiles)
{
    std::unique_ptr<TLVHeader> original = headerWithFixtureLibraries();
    original->EmbedSysFiles = true;
    const QByteArray bytes = saved(*original);

    // Called after saving, so the libraries checked below can have come only from the stream.
    useMissingFiles();
    TLVHeader copy(true);
    ASSERT_TRUE(loaded(copy, bytes));
    EXPECT_TRUE(copy.EmbedSysFiles);
    EXPECT_EQ(copy.SymbolList->Count(), 2);
    EXPECT_EQ(symbolBytes(*copy.SymbolList), test::ReadBytes(fixture("two_symbols.sym")));
    // Item 0 is part of the count of 3. Only items 1 and 2 are required to be non-empty.
    EXPECT_EQ(copy.PatternList->Count(), 3);
    EXPECT_FALSE(copy.PatternList->Items(1)->Empty());
    EXPECT_FALSE(copy.PatternList->Items(2)->Empty());
    EXPECT_EQ(patternBytes(*copy.PatternList), patternBytes(*original->PatternList));
    EXPECT_EQ(copy.KeyWordList->Count(), 3);
    expectSameKeywords(*copy.KeyWordList, *original->KeyWordList);
    // Nothing was looked for on disk.
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
    // An embedded load must not alter the stored path, unlike the fallback to default files, which
    // replaces it.
    EXPECT_EQ(settings->StoredWrPatterns(), dir.filePath(QStringLiteral("gone.DnPat")));
}

TEST_F(LVHeaderTest, WithoutEmbeddingTheLibrariesComeFromTheSettingsFiles)
{
    std::unique_ptr<TLVHeader> original = headerWithFixtureLibraries();
    const QByteArray bytes = saved(*original);
    TLVHeader withoutLibraries(true);
    // With embedding off, loaded libraries leave no trace in the output: a header with three
    // filled lists and one with empty lists save the same bytes, ending in a false wrEmbedded and
    // wrEnd.
    EXPECT_EQ(bytes, saved(withoutLibraries));
    EXPECT_TRUE(bytes.endsWith(hex("C6 08 0E")));

    // The defaults in the program data folder stand in for stored paths that are gone.
    useMissingFiles();
    // Plain concatenation works because PrgData was set with a trailing slash. The three file
    // names used here are the ones the fallback looks for, so they have to match it exactly.
    const QString patterns = settings->PrgData + QStringLiteral("Welmora8.DnPat");
    test::WriteBytes(settings->PrgData + QStringLiteral("dn_sym.Sym"), test::ReadBytes(fixture("two_symbols.sym")));
    test::WriteBytes(patterns, test::ReadBytes(fixture("two_patterns.DnPat")));
    test::WriteBytes(settings->PrgData + QStringLiteral("Welmora8.wrkey"), test::ReadBytes(fixture("three_keys.wrkey")));

    TLVHeader copy(true);
    ASSERT_TRUE(loaded(copy, bytes));
    EXPECT_EQ(symbolBytes(*copy.SymbolList), test::ReadBytes(fixture("two_symbols.sym")));
    EXPECT_EQ(patternBytes(*copy.PatternList), patternBytes(*original->PatternList));
    expectSameKeywords(*copy.KeyWordList, *original->KeyWordList);
    EXPECT_EQ(copy.PatternList->Filename, patterns);
    EXPECT_EQ(GetPatternFileName(), patterns);
    // Finding the default file also updates the settings: the stored path no longer names
    // gone.DnPat but the file that was really used.
    EXPECT_EQ(settings->StoredWrPatterns(), patterns);
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
}

TEST_F(LVHeaderTest, MissingSettingsFilesAskTheServiceAndFailNamingTheFile)
{
    useMissingFiles();
    TLVHeader original(true);
    const QByteArray bytes = saved(original);

    TLVHeader copy(true);
    try {
        loaded(copy, bytes);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &e) {
        // The error names the default keyword file in the program data folder, not the missing
        // path that was stored in the settings.
        EXPECT_TRUE(e.Message().contains(settings->PrgData + QStringLiteral("Welmora8.wrkey"))) << e.what();
    }
    // Each getter asked for its file through the message service, which chose none.
    ASSERT_EQ(messages->FileDialogs.size(), 3);
    EXPECT_TRUE(messages->FileDialogs[0].Filter.contains(QStringLiteral("*.sym")));
    EXPECT_TRUE(messages->FileDialogs[1].Filter.contains(QStringLiteral("*.DnPat")));
    EXPECT_TRUE(messages->FileDialogs[2].Filter.contains(QStringLiteral("*.wrkey")));
}

TEST_F(LVHeaderTest, LibraryTagsBeforeATrueEmbeddedAreSkippedByteByByte)
{
    // The count's type byte, the count and the payload are read as tags of their
    // own: B8 02 07 inside the payload sets StartPage.
    struct Case {
        const char *name;
        const char *bytes;
    };
    // In the first stream C7, 02 and 03 are passed over one at a time, then B8 02 07 is taken as
    // StartPage 7 and C6 09 switches embedding on. The second shows that a false wrEmbedded does
    // not open the way for libraries and that a later true one still counts.
    const Case cases[] = {
        {"symbols first", "8A 8B 03 40 1F C7 02 03 B8 02 07 C6 09 0E"},
        {"patterns after a false wrEmbedded", "8A 8B 03 40 1F C6 08 C8 02 03 B8 02 07 C6 09 0E"},
        {"keywords first", "8A C9 02 03 B8 02 07 8B 03 40 1F C6 09 0E"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLVHeader h(true);
        const QByteArray bytes = hex(c.bytes);
        qint64 consumed = 0;
        EXPECT_TRUE(loaded(h, bytes, &consumed));
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_EQ(h.StartPage, 7);
        EXPECT_TRUE(h.EmbedSysFiles);
        // No library tag follows the true wrEmbedded, so the lists stay empty. Because embedding
        // is on, Load does not turn to the settings files either, and no dialog is recorded.
        EXPECT_EQ(h.SymbolList->Count(), 0);
        EXPECT_EQ(h.PatternList->Count(), 0);
        EXPECT_EQ(h.KeyWordList->Count(), 0);
    }
    EXPECT_TRUE(messages->FileDialogs.isEmpty());
}

TEST_F(LVHeaderTest, ForeignOrDamagedPatternPayloadFailsTheLoad)
{
    const struct {
        const char *what;
        QByteArray bytes;
        QString message; // a part of it; empty for any
    } cases[] = {
        {"foreign payload", hex("8A C6 09 C8 02 04 3C 3F 78 6D 0E"), {}},
        // Refused before the 4 GiB it claims are asked for.
        {"packed size of 4 GiB", test::ReadBytes(test::FixturePath(QStringLiteral("damaged/embedded_pattern_size.wrt8"))),
         QStringLiteral("The XML data in \"the pattern library stream\" cannot be read: its size fields are damaged.")},
    };
    // Starts from a header with filled libraries, so that losing or emptying them during a failed
    // load can be noticed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TLVHeader> h = headerWithFixtureLibraries();
        const std::shared_ptr<TPatternList> before = h->PatternList;
        try {
            loaded(*h, c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
        // Both checks are needed: the pointer shows that no other list was swapped in, and the
        // count shows that the existing one was not changed in place while the payload was being
        // read.
        EXPECT_EQ(h->PatternList, before);
        EXPECT_EQ(before->Count(), 3);
    }
}

// ---- Assign and shared libraries ------------------------------------------------------

TEST_F(LVHeaderTest, AssignCopiesTheListedFieldsAndSharesTheLibraries)
{
    std::unique_ptr<TLVHeader> lender = headerWithFixtureLibraries();
    fillDistinct(*lender);
    // Neither the default nor a version Load accepts, which shows that Assign copies the number as
    // it stands without judging it.
    lender->version = 7000;
    lender->EmbedSysFiles = true;

    auto borrower = std::make_unique<TLVHeader>(false);
    // These marker values differ from the lender's, so each field that Assign leaves alone can be
    // told from one it copies.
    borrower->MacroCollar = 1.0;
    borrower->MacroElev = 2.0;
    borrower->CalcDepth = 3.0;
    borrower->BaseMargin = 4.0;
    borrower->PatternFactor = 5.0;
    borrower->EmbedSysFiles = false;
    borrower->Assign(*lender);

    // Everything stored but the five kept fields matches.
    TLVHeader expected(true);
    // Repeats the lender's values and then puts back the markers of the kept fields that the
    // comparison covers. MacroCollar, MacroElev and EmbedSysFiles are outside that comparison and
    // are checked one by one.
    fillDistinct(expected);
    expected.version = 7000;
    expected.CalcDepth = 3.0;
    expected.BaseMargin = 4.0;
    expected.PatternFactor = 5.0;
    expectSameStoredFields(*borrower, expected);
    EXPECT_EQ(borrower->MacroCollar, 1.0);
    EXPECT_EQ(borrower->MacroElev, 2.0);
    EXPECT_FALSE(borrower->EmbedSysFiles);
    // Sharing the pointers does not change ownership. The flag given at construction still decides
    // whether the header may load libraries of its own.
    EXPECT_FALSE(borrower->OwnsSysFiles());
    EXPECT_EQ(borrower->SymbolList.get(), lender->SymbolList.get());
    EXPECT_EQ(borrower->KeyWordList.get(), lender->KeyWordList.get());
    EXPECT_EQ(borrower->PatternList.get(), lender->PatternList.get());

    // Freeing the borrower leaves the lender's libraries whole, and a borrower that
    // outlives its lender keeps them alive.
    borrower.reset();
    EXPECT_EQ(lender->SymbolList->Count(), 2);
    EXPECT_EQ(lender->PatternList->Count(), 3);
    EXPECT_EQ(lender->KeyWordList->Count(), 3);
    TLVHeader second(false);
    second.Assign(*lender);
    lender.reset();
    EXPECT_EQ(second.SymbolList->Count(), 2);
    EXPECT_EQ(second.PatternList->Count(), 3);
    // Looks up a name and not just a count, so the keyword entries must still be usable after the
    // lender is gone.
    EXPECT_GE(second.KeyWordList->IndexOfName(QStringLiteral("sand")), 0);
}

TEST_F(LVHeaderTest, LoadingNeverRewritesBorrowedLibraries)
{
    std::unique_ptr<TLVHeader> lender = headerWithFixtureLibraries();
    // Embeds three empty libraries. If Load filled the existing lists in place, reading this
    // stream would empty the lender's lists, which is what the counts at the end would reveal.
    TLVHeader empty(true);
    empty.EmbedSysFiles = true;
    const QByteArray emptyLibraries = saved(empty);

    // A header that does not own its libraries refuses to load any.
    TLVHeader borrower(false);
    borrower.Assign(*lender);
    EXPECT_THROW(loaded(borrower, emptyLibraries), Exception);

    // An owning header that took a lender's libraries loads new ones of its own.
    TLVHeader owner(true);
    owner.Assign(*lender);
    ASSERT_TRUE(loaded(owner, emptyLibraries));
    EXPECT_NE(owner.SymbolList, lender->SymbolList);
    EXPECT_EQ(owner.SymbolList->Count(), 0);
    EXPECT_EQ(lender->SymbolList->Count(), 2);
    EXPECT_EQ(lender->PatternList->Count(), 3);
    EXPECT_EQ(lender->KeyWordList->Count(), 3);
}

} // namespace
