/*
 * Checks the keyword list from its file format up to the operations on its entries. The first
 * tests write small files into a temporary folder, load them and compare fields, order and saved
 * bytes. The next group covers adding, replacing, extracting and deleting, with attention to who
 * owns an entry after each call and when Modified is set. The question asked on a name clash is
 * registered outside the list, so the test that registers one has to clear it again. The last test
 * compares the shipped starter list with a full table of its keywords.
 */
#include "resources/key_list.h"

#include "foundation/compare_az.h"
#include "foundation/exceptions.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace wm {
namespace {

using test::FixturePath;
using test::ReadBytes;
using test::ResourcePath;
using test::WriteBytes;

const QByteArray kBom("\xEF\xBB\xBF");

// googletest builds a new fixture object for each test, so each one starts with an empty list and
// its own temporary folder, which QTemporaryDir removes at the end.
class KeyListTest : public ::testing::Test {
protected:
    // A second call with the same name overwrites the first file, so a test that wants two files
    // side by side has to pass a name.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("keys.wrkey"))
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    // Loads a file holding a valid header and the given entry lines.
    TKeyList &loadLines(const QByteArray &lines)
    {
        // EXPECT does not stop the test, so after a failed load the caller goes on with an empty
        // list and its own checks fail too.
        EXPECT_TRUE(list.LoadKeysFromFile(write("<KEY2.0>\r\n" + lines)));
        return list;
    }
    static QStringList names(const TKeyList &keys)
    {
        QStringList result;
        keys.AssignNamesToList(result);
        return result;
    }

    QTemporaryDir dir;
    TKeyList list;
};

TEST_F(KeyListTest, HeaderDecidesWhetherTheFileIsRead)
{
    struct Case {
        QByteArray bytes;
        bool accepted;
    };
    // The header may have blanks around it, either letter case, a byte order mark before it and a
    // bare LF after it, and the last line needs no line end. A blank inside the brackets, another
    // version number or a missing header makes the load return false.
    const std::vector<Case> cases = {
        {" <key2.0> \r\nSand\t1\r\n", true},
        {"\t<KEY99>\r\nSand\t1\r\n", true},
        {kBom + "<KEY2.0>\nSand\t1", true},
        {"<KEY3.0>\r\nSand\t1\r\n", false},
        {"Sand\t1\r\n", false},
        {"<KEY 2.0>\r\nSand\t1\r\n", false},
        {"", false},
        {kBom, false},
    };
    for (const Case &c : cases) {
        TKeyList keys;
        // Both fields start with values that a successful load must change, so the refused cases
        // can show that CurrFile and Modified were left alone.
        keys.CurrFile = QStringLiteral("before");
        keys.Modified = true;
        const QString path = write(c.bytes);
        EXPECT_EQ(keys.LoadKeysFromFile(path), c.accepted) << c.bytes.constData();
        if (c.accepted) {
            EXPECT_EQ(keys.Count(), 1);
            EXPECT_EQ(keys.CurrFile, path);
            EXPECT_FALSE(keys.Modified);
        } else {
            EXPECT_EQ(keys.Count(), 0);
            EXPECT_EQ(keys.CurrFile, QStringLiteral("before"));
            EXPECT_TRUE(keys.Modified);
        }
    }
}

TEST_F(KeyListTest, RefusedFileEmptiesAListThatHeldEntries)
{
    loadLines("Sand\t1\r\n");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.LoadKeysFromFile(write("<KEY3.0>\r\nClay\t7\r\n", "v3.wrkey")));
    // A refused load does not bring the earlier entries back: the list is emptied although the
    // file's own Clay is not taken either.
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(KeyListTest, HeaderOnlyFileIsAnEmptyList)
{
    EXPECT_TRUE(list.LoadKeysFromFile(write("<KEY2.0>\r\n")));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(KeyListTest, MissingFileRaisesAfterEmptyingTheList)
{
    loadLines("Sand\t1\r\n");
    const QString missing = dir.filePath(QStringLiteral("missing.wrkey"));
    // A file that cannot be opened raises EInOutError, unlike a bad header, which only returns
    // false. The message has to name the path, and the old entries are gone by then.
    try {
        list.LoadKeysFromFile(missing);
        FAIL() << "no exception";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
    }
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(KeyListTest, EntryFieldsReadWithDefaultsAndRanges)
{
    // The expected values stand in the order of the fields in the file, separated there by
    // slashes: index, density, background, foreground, width, border, line width and GValue.
    struct Expect {
        const char *line;
        qint32 index;
        double density;
        TColor background;
        TColor foreground;
        qint32 percentWidth;
        bool border;
        qint32 lineWidth;
        double gValue;
    };
    // A missing or unreadable field takes its default, while a readable number out of range is
    // moved to the nearest limit. Density "0.05" becomes 0.1 and "25" becomes 10, but "1,5" and
    // "nan" give the default 3.0. Colours are held between 0 and 16777215. For the border, "n",
    // "0" and "x" mean false, and an empty field keeps the default true. Fields after the eighth
    // are ignored.
    const std::vector<Expect> cases = {
        {"Shale\t5", 5, 3.0, 16777215, 0, 100, true, 1, 1.0},
        {"Shale\t2/0.05", 2, 0.1, 16777215, 0, 100, true, 1, 1.0},
        {"Shale\t2/25", 2, 10.0, 16777215, 0, 100, true, 1, 1.0},
        {"Shale\t2/1,5", 2, 3.0, 16777215, 0, 100, true, 1, 1.0},
        {"Shale\t2/nan/-5/99999999", 2, 3.0, 0, 16777215, 100, true, 1, 1.0},
        {"Shale\tx/y/z/w/v", 1, 3.0, 16777215, 0, 100, true, 1, 1.0},
        {"Shale\t3/2.50/255/65280/80/n/2/0.25/extra/fields", 3, 2.5, 255, 65280, 80, false, 2, 0.25},
        {"Shale\t3/2/1/1/1/x", 3, 2.0, 1, 1, 1, false, 1, 1.0},
        {"Shale\t3/2/1/1/1/0/4", 3, 2.0, 1, 1, 1, false, 4, 1.0},
        {"Shale\t3/2/1/1/1//4", 3, 2.0, 1, 1, 1, true, 4, 1.0},
        {"Shale\t3/2/1/1/1/true/4", 3, 2.0, 1, 1, 1, true, 4, 1.0},
        {"Shale\t3/2/1/1/1/yes", 3, 2.0, 1, 1, 1, true, 1, 1.0},
    };
    for (const Expect &c : cases) {
        TKeyPattern k;
        k.SetPattern(QString::fromLatin1(c.line));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(k.Name, QStringLiteral("Shale"));
        EXPECT_EQ(k.Index, c.index);
        EXPECT_DOUBLE_EQ(k.Density, c.density);
        EXPECT_EQ(k.Background, c.background);
        EXPECT_EQ(k.Foreground, c.foreground);
        EXPECT_EQ(k.PercentWidth, c.percentWidth);
        EXPECT_EQ(k.Border, c.border);
        EXPECT_EQ(k.LineWidth, c.lineWidth);
        EXPECT_DOUBLE_EQ(k.GValue, c.gValue);
    }
}

TEST_F(KeyListTest, LinesWithoutAttributesAreSkippedAndNamesKeptWhole)
{
    // Only the last line makes an entry. The name ends at the tab, so the slash inside it does not
    // split it; blanks before the name are dropped and those after it are kept.
    loadLines("Shale\t\r\nno tab here\r\n\r\n  Sand / Gravel  \t14\r\n");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Name, QStringLiteral("Sand / Gravel  "));
    EXPECT_EQ(list.Items(0)->Index, 14);
}

TEST_F(KeyListTest, WriterFormIsFixedWhateverTheLocale)
{
    // German uses a decimal comma, so number formatting that followed the locale would write 3,00
    // and show up here. The file needs the point, since the reader does not accept "1,5" as a
    // density.
    test::ScopedLocale german(QStringLiteral("de_DE"));
    TKeyPattern sandstone(QStringLiteral("Sandstone"));
    EXPECT_EQ(sandstone.AsString(), QStringLiteral("1/3.00/16777215/0/100/Y/1/1.000000"));

    TKeyPattern odd(QStringLiteral("Odd"));
    // The writer brings the colours into range but not the density: 1234.5 is written in full,
    // although loading it again would limit it to 10.
    odd.Density = 1234.5;
    odd.Background = -7;
    odd.Foreground = 20000000;
    odd.Border = false;
    odd.GValue = -0.5;
    EXPECT_EQ(odd.AsString(), QStringLiteral("1/1234.50/0/16777215/100/N/1/-0.500000"));
    // The entry itself now holds what was written.
    EXPECT_EQ(odd.Background, 0);
    EXPECT_EQ(odd.Foreground, 16777215);
}

TEST_F(KeyListTest, SaveWritesBomHeaderAndCrLfAndLoadsBackToTheWrittenPrecision)
{
    // Zeta comes first in the file and second after loading, because loading sorts the entries.
    // Its density and GValue have more digits than the writer keeps.
    loadLines("Zeta\t9/2.347/100/200/50/N/3/0.1234567\r\nalpha\t2\r\n");
    list.Modified = true;
    const QString out = dir.filePath(QStringLiteral("out.wrkey"));
    list.SaveKeysToFile(out);
    EXPECT_FALSE(list.Modified);
    EXPECT_EQ(ReadBytes(out), kBom
                                  + "<KEY2.0>\r\n"
                                    "alpha\t2/3.00/16777215/0/100/Y/1/1.000000\r\n"
                                    "Zeta\t9/2.35/100/200/50/N/3/0.123457\r\n");

    TKeyList again;
    ASSERT_TRUE(again.LoadKeysFromFile(out));
    ASSERT_EQ(again.Count(), 2);
    // Density is written with 2 decimals and GValue with 6, so 2.347 comes back as 2.35 and
    // 0.1234567 as 0.123457.
    EXPECT_DOUBLE_EQ(again.Items(1)->Density, 2.35);
    EXPECT_DOUBLE_EQ(again.Items(1)->GValue, 0.123457);
    // The rounding happens once: saving the reloaded list has to give the same bytes again.
    const QByteArray first = ReadBytes(out);
    again.SaveKeysToFile(out);
    EXPECT_EQ(ReadBytes(out), first);
}

TEST_F(KeyListTest, StreamFormIsTheFileBytesReadFromThePositionToTheEnd)
{
    loadLines("Clay\t7/3.00/12632256/0/100/Y/1/1.000000\r\nL\xC3\xB6ss\t5\r\n");
    const QString out = dir.filePath(QStringLiteral("out.wrkey"));
    list.SaveKeysToFile(out);

    QByteArray container("PREFIX");
    QBuffer buffer(&container);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // The list is written behind 6 bytes of other data, which shows that saving starts at the
    // stream's current position and does not rewind.
    buffer.seek(6);
    list.Modified = true;
    list.SaveToStream(buffer);
    EXPECT_FALSE(list.Modified);
    EXPECT_EQ(container.mid(6), ReadBytes(out));
    EXPECT_TRUE(container.mid(6).startsWith(kBom));

    TKeyList fromStream;
    fromStream.CurrFile = QStringLiteral("old");
    // Saving left the position at the end of the data, so it has to go back to the list's first
    // byte before loading.
    buffer.seek(6);
    ASSERT_TRUE(fromStream.LoadFromStream(buffer));
    // A list read from a stream belongs to no file, so the old file name must be cleared.
    EXPECT_TRUE(fromStream.CurrFile.isEmpty());
    EXPECT_EQ(names(fromStream), names(list));
}

TEST_F(KeyListTest, OlderHeaderInEveryEncodingReadsAlike)
{
    // The same three keywords have to come out of each fixture. The letters è and ö are stored as
    // different bytes in UTF-8, UTF-16 and code page 1252, so a wrongly detected encoding shows up
    // in the names.
    for (const char *name : {"key99_utf8_bom.wrkey", "key99_utf16le_bom.wrkey", "key99_cp1252.wrkey"}) {
        SCOPED_TRACE(name);
        TKeyList keys;
        ASSERT_TRUE(keys.LoadKeysFromFile(FixturePath(QStringLiteral("keywords/") + QLatin1String(name))));
        EXPECT_EQ(names(keys), QStringList({QStringLiteral("Clay"), QStringLiteral("Grès"),
                                            QStringLiteral("Löss")}));
        const TKeyPattern *loess = keys.Items(2);
        EXPECT_EQ(loess->Index, 5);
        EXPECT_DOUBLE_EQ(loess->Density, 2.5);
        EXPECT_EQ(loess->Background, 12632256);
        EXPECT_EQ(loess->Foreground, 255);
        EXPECT_EQ(loess->PercentWidth, 80);
        EXPECT_FALSE(loess->Border);
        EXPECT_EQ(loess->LineWidth, 2);
        EXPECT_DOUBLE_EQ(loess->GValue, 0.5);
    }
}

TEST_F(KeyListTest, LoadSortsWithOnlyAToZFoldedAndKeepsDuplicates)
{
    // Lower-case letters fold up, so "ab" comes before "_x" (0x5F) and "Z"; "ä" is
    // not folded and sorts by its code, after every ASCII name.
    loadLines("\xC3\xA4\t1\r\n_x\t1\r\nZ\t1\r\nB\t1\r\nab\t1\r\nA\t1\r\nclay\t2\r\nClay\t3\r\n");
    // Positions 3 and 4 hold "clay" and "Clay", which compare equal. Their order is not fixed, so
    // the checks leave them out and the lookup below may return either one.
    EXPECT_EQ(names(list).mid(0, 3), QStringList({"A", "ab", "B"}));
    EXPECT_EQ(names(list).mid(5), QStringList({"Z", "_x", QStringLiteral("ä")}));
    EXPECT_EQ(list.Count(), 8);
    const int clay = list.IndexOfName(QStringLiteral("CLAY"));
    EXPECT_TRUE(clay == 3 || clay == 4);
    // The list holds "ä" but not "Ä", and since only A to Z are folded the lookup must not match
    // the two.
    EXPECT_EQ(list.IndexOfName(QStringLiteral("Ä")), -1);
}

TEST(CompareTextAZ, FoldsOnlyAToZAndPutsPrefixesFirst)
{
    EXPECT_EQ(CompareTextAZ(QStringLiteral("sand"), QStringLiteral("SAND")), 0);
    EXPECT_LT(CompareTextAZ(QStringLiteral("Sand"), QStringLiteral("sandstone")), 0);
    EXPECT_GT(CompareTextAZ(QStringLiteral("sandstone"), QStringLiteral("Sand")), 0);
    // Folding up turns "zz" into "ZZ", and Z (0x5A) sorts before the underscore (0x5F). Folding
    // down would give z (0x7A) and reverse the result.
    EXPECT_LT(CompareTextAZ(QStringLiteral("zz"), QStringLiteral("_")), 0);
    EXPECT_NE(CompareTextAZ(QStringLiteral("ä"), QStringLiteral("Ä")), 0);
    EXPECT_TRUE(SameTextAZ(QStringLiteral("Shale"), QStringLiteral("sHALE")));
    EXPECT_FALSE(SameTextAZ(QStringLiteral("Shale"), QStringLiteral("Shales")));
}

// ---- Operations ------------------------------------------------------------------

std::unique_ptr<TKeyPattern> key(const char *name, qint32 index = 1)
{
    auto entry = std::make_unique<TKeyPattern>(QString::fromUtf8(name));
    entry->Index = index;
    return entry;
}

TEST_F(KeyListTest, AddKeyWordInsertsInOrderAndSettlesClashes)
{
    loadLines("Clay\t7\r\nShale\t9\r\n");
    auto sand = key("sand", 1);
    // AddKeyWord() returns the position of the new entry or, on a clash, that of the entry already
    // there. "sand" goes between Clay and Shale at 1, which moves Shale to 2.
    EXPECT_EQ(list.AddKeyWord(sand, TReplacePattern::rpNo), 1);
    EXPECT_EQ(sand, nullptr);
    EXPECT_TRUE(list.Modified);
    EXPECT_EQ(names(list), QStringList({"Clay", "sand", "Shale"}));
    auto zinc = key("Zinc");
    EXPECT_EQ(list.AddKeyWord(zinc, TReplacePattern::rpNo), 3);

    list.Modified = false;
    auto shale = key("SHALE", 42);
    // Names clash without regard to case, so "SHALE" meets Shale at position 2. With rpNo nothing
    // changes, and Modified stays false.
    EXPECT_EQ(list.AddKeyWord(shale, TReplacePattern::rpNo), 2);
    ASSERT_NE(shale, nullptr); // not taken: still the caller's
    EXPECT_EQ(list.Items(2)->Index, 9);
    EXPECT_FALSE(list.Modified);

    // No question is registered here, so rpAsk acts like rpNo for this entry. AskToReplace stays
    // true, since nobody gave an answer that could be remembered.
    EXPECT_EQ(list.AddKeyWord(shale, TReplacePattern::rpAsk), 2);
    EXPECT_NE(shale, nullptr); // headless: the current entry stays
    EXPECT_EQ(list.Items(2)->Index, 9);
    EXPECT_TRUE(list.AskToReplace);
    EXPECT_FALSE(list.Modified);

    // The same entry is offered a third time and is now taken. It replaces the old one as a whole,
    // including the spelling of the name.
    EXPECT_EQ(list.AddKeyWord(shale, TReplacePattern::rpYes), 2);
    EXPECT_EQ(shale, nullptr); // the owning list destroyed the old entry
    EXPECT_EQ(list.Items(2)->Name, QStringLiteral("SHALE"));
    EXPECT_EQ(list.Items(2)->Index, 42);
    EXPECT_TRUE(list.Modified);
}

TEST_F(KeyListTest, AddKeyWordFromValuesTakesAWholeDensity)
{
    // This overload builds the entry itself from the single values. The density is passed as the
    // whole number 4 and is written as 4.00.
    EXPECT_EQ(list.AddKeyWord(QStringLiteral("Peat"), 29, 4, 255, 0, 50, false, 2, 0.5,
                              TReplacePattern::rpNo),
              0);
    // The caller has no pointer of its own here, so a refused entry is handed back through the
    // optional last argument; the returned position is that of the Peat already in the list.
    std::unique_ptr<TKeyPattern> back;
    EXPECT_EQ(list.AddKeyWord(QStringLiteral("peat"), 3, 5, 0, 0, 100, true, 1, 1.0,
                              TReplacePattern::rpNo, &back),
              0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name, QStringLiteral("peat"));
    TKeyPattern *peat = list.DataObject(0);
    ASSERT_NE(peat, nullptr);
    EXPECT_EQ(peat->AsString(), QStringLiteral("29/4.00/255/0/50/N/2/0.500000"));
}

TEST_F(KeyListTest, ExtractHandsTheEntryToTheCaller)
{
    TKeyList other;
    ASSERT_TRUE(other.LoadKeysFromFile(write("<KEY2.0>\r\nClay\t7\r\n")));
    TKeyPattern *loaded = other.Items(0);
    std::unique_ptr<TKeyPattern> taken = other.Extract(0);
    // The same address shows that the entry itself changed hands and was not copied.
    EXPECT_EQ(taken.get(), loaded);
    EXPECT_EQ(taken->Index, 7);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_TRUE(other.Modified);
    // With no entry left, position 0 is out of range and gives null.
    EXPECT_EQ(other.Extract(0), nullptr);
}

TEST_F(KeyListTest, MergingFromAnotherListMovesOrDiscardsEveryEntry)
{
    loadLines("Clay\t7\r\n");
    TKeyList incoming;
    ASSERT_TRUE(incoming.LoadKeysFromFile(write("<KEY2.0>\r\nclay\t1\r\nSilt\t5\r\n", "in.wrkey")));
    // Extract() removes an entry on each pass, so the loop ends when the source is empty. An entry
    // refused by the target still belongs to the local pointer and is destroyed at the end of the
    // pass.
    while (incoming.Count() > 0) {
        auto entry = incoming.Extract(0);
        list.AddKeyWord(entry, TReplacePattern::rpAsk);
    }
    EXPECT_EQ(names(list), QStringList({"Clay", "Silt"}));
    EXPECT_EQ(list.Items(0)->Index, 7);
}

// Stands in for the dialog: it logs each question as "name current>imported" with the two pattern
// numbers, then gives the next answer from its script. The log belongs to the test and has to
// outlive this object, and the script needs one answer for each question, because front() on an
// empty vector is undefined.
class ScriptedClashQuestion final : public IKeyClashQuestion {
public:
    explicit ScriptedClashQuestion(std::vector<QString> *log, std::vector<TKeyClashAnswer> answers)
        : log_(log), answers_(std::move(answers)) {}
    TKeyClashAnswer Ask(const QString &name, const Pattern_Rec &current,
                        const Pattern_Rec &imported) override
    {
        log_->push_back(QStringLiteral("%1 %2>%3").arg(name).arg(current.Number).arg(imported.Number));
        const TKeyClashAnswer answer = answers_.front();
        answers_.erase(answers_.begin());
        return answer;
    }

private:
    std::vector<QString> *log_;
    std::vector<TKeyClashAnswer> answers_;
};

TEST_F(KeyListTest, AskedClashFollowsTheAnswerAndRemembersItForAll)
{
    std::vector<QString> asked;
    int created = 0;
    // The factory captures local variables by reference, so it must not stay registered after this
    // test returns.
    RegisterKeyClashQuestion([&]() {
        ++created;
        // The first answer lets the new entry replace the old one and keeps asking; the second
        // keeps the old entry and settles later clashes the same way.
        return std::make_unique<ScriptedClashQuestion>(
            &asked, std::vector<TKeyClashAnswer>{{false, false}, {true, true}});
    });
    loadLines("Clay\t7\r\nSand\t1\r\nSilt\t5\r\n");

    auto clay = key("clay", 70);
    list.AddKeyWord(clay, TReplacePattern::rpAsk);
    EXPECT_EQ(clay, nullptr);
    // The first answer was followed for this clash only: Clay now has index 70, and AskToReplace
    // is still true.
    EXPECT_EQ(list.Items(0)->Index, 70);
    EXPECT_TRUE(list.AskToReplace);

    auto sand = key("SAND", 10);
    list.AddKeyWord(sand, TReplacePattern::rpAsk);
    EXPECT_NE(sand, nullptr);
    // Answering for all clears AskToReplace, and from then on the list decides without the
    // question object.
    EXPECT_FALSE(list.AskToReplace);

    auto silt = key("silt", 50); // settled by the remembered answer, not asked
    list.AddKeyWord(silt, TReplacePattern::rpAsk);
    EXPECT_NE(silt, nullptr);
    EXPECT_EQ(list.Items(2)->Index, 5);

    // Silt is missing from the log, and the list's own spelling of the name is shown, not that of
    // the new entry.
    EXPECT_EQ(asked, (std::vector<QString>{"Clay 7>70", "Sand 1>10"}));
    // One question object served both clashes. A second one would begin the script again and let
    // SAND replace the old entry.
    EXPECT_EQ(created, 1);
    // The registration is not tied to the list, so an empty factory is set to keep later tests
    // from being asked.
    RegisterKeyClashQuestion({});
}

TEST_F(KeyListTest, DeleteLookupAndListBoxCallbacks)
{
    loadLines("Clay\t7\r\nShale\t9\r\n");
    // Set explicitly so that the next check shows that deleting an unknown name does not mark the
    // list as changed.
    list.Modified = false;
    EXPECT_FALSE(list.DeleteKeyword(QStringLiteral("Sand")));
    EXPECT_FALSE(list.Modified);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("sHaLe")), 1);
    EXPECT_EQ(list.DataFind(QStringLiteral("CLAY")), 0);
    EXPECT_EQ(list.Data(1), QStringLiteral("Shale"));
    // Position 2 is one past the last entry and -1 is before the first; both give null.
    EXPECT_EQ(list.DataObject(2), nullptr);
    EXPECT_EQ(list.DataObject(-1), nullptr);
    EXPECT_TRUE(list.DeleteKeyword(QStringLiteral("clay")));
    EXPECT_TRUE(list.Modified);
    EXPECT_EQ(names(list), QStringList({"Shale"}));
}

TEST_F(KeyListTest, FailedSaveLeavesTheOldFileWhole)
{
    // The temporary file beside a target with a name this long cannot be created, so
    // the write fails before the target is touched, even for root.
    const QString target = dir.filePath(QString(250, QLatin1Char('k')));
    const QByteArray old = "<KEY2.0>\r\nOld\t1\r\n";
    WriteBytes(target, old);
    loadLines("Clay\t7\r\n");
    list.Modified = true;
    // The failed save must leave Modified set, since the changes are still unsaved.
    EXPECT_THROW(list.SaveKeysToFile(target), EInOutError);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_TRUE(list.Modified);

    // Here the folder itself does not exist; the message has to name the full target path so that
    // a user can tell which file failed.
    const QString noFolder = dir.filePath(QStringLiteral("none/keys.wrkey"));
    try {
        list.SaveKeysToFile(noFolder);
        FAIL() << "no exception";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.Message().contains(noFolder));
    }
}

// ---- The shipped starter list ----------------------------------------------------

TEST(StarterKeywords, ShippedListLoadsWithEveryEntry)
{
    const QString path = ResourcePath(QStringLiteral("Welmora8.wrkey"));
    EXPECT_TRUE(ReadBytes(path).startsWith(kBom + "<KEY2.0>\r\n"));
    TKeyList keys;
    ASSERT_TRUE(keys.LoadKeysFromFile(path));

    // Each keyword is listed with its pattern index. The index is not unique: Grout and Cement
    // share 45, Clay and Aquitard share 7.
    const std::vector<std::pair<const char *, int>> expected = {
        {"Sand", 1}, {"Fine Sand", 2}, {"Coarse Sand", 3}, {"Sandstone", 4}, {"Silt", 5},
        {"Siltstone", 6}, {"Clay", 7}, {"Claystone", 8}, {"Shale", 9}, {"Mudstone", 10},
        {"Sandy Clay", 11}, {"Clayey Sand", 12}, {"Silty Sand", 13}, {"Gravel", 14},
        {"Sandy Gravel", 15}, {"Conglomerate", 16}, {"Breccia", 17}, {"Till", 18},
        {"Boulders", 19}, {"Limestone", 20}, {"Dolomite", 21}, {"Dolomitic Limestone", 22},
        {"Chalk", 23}, {"Marl", 24}, {"Oolitic Limestone", 25}, {"Chert", 26}, {"Coal", 27},
        {"Lignite", 28}, {"Peat", 29}, {"Topsoil", 30}, {"Fill", 31}, {"Anhydrite", 32},
        {"Gypsum", 33}, {"Halite", 34}, {"Granite", 35}, {"Basalt", 36}, {"Tuff", 37},
        {"Igneous", 38}, {"Gneiss", 39}, {"Schist", 40}, {"Slate", 41}, {"Quartzite", 42},
        {"Metamorphic", 43}, {"Bentonite", 44}, {"Grout", 45}, {"Cement", 45},
        {"Gravel Pack", 46}, {"Sand Pack", 47}, {"Screen", 48}, {"Casing", 49},
        {"Aquifer", 50}, {"Aquitard", 7},
    };
    // The equal count, together with the lookup of each name below, shows that the file has no
    // further keywords.
    EXPECT_EQ(keys.Count(), int(expected.size()));
    for (const auto &[name, index] : expected) {
        const int at = keys.IndexOfName(QString::fromLatin1(name));
        // IndexOfName() returns -1 for an unknown name, so the test has to stop here before that
        // is used as a position.
        ASSERT_GE(at, 0) << name;
        const TKeyPattern *k = keys.Items(at);
        // The lookup ignores letter case, so the exact spelling is compared separately.
        EXPECT_EQ(k->Name, QString::fromLatin1(name));
        EXPECT_EQ(k->Index, index) << name;
        EXPECT_DOUBLE_EQ(k->Density, 3.0) << name;
        EXPECT_EQ(k->Foreground, 0) << name;
        EXPECT_EQ(k->PercentWidth, 100) << name;
        EXPECT_TRUE(k->Border) << name;
        EXPECT_EQ(k->LineWidth, 1) << name;
        EXPECT_DOUBLE_EQ(k->GValue, 1.0) << name;
    }
    for (int i = 0; i < keys.Count(); ++i) {
        EXPECT_FALSE(keys.Items(i)->Name.trimmed().isEmpty());
        if (i > 0) { // sorted and without duplicates
            EXPECT_LT(CompareTextAZ(keys.Items(i - 1)->Name, keys.Items(i)->Name), 0);
        }
    }
    // The backgrounds are decimal TColor values with red in the low byte: 10092543 is 0x99FFFF, a
    // light yellow, 12632256 is 0xC0C0C0, a grey, and 16764057 is 0xFFCC99, a light blue. Coal is
    // black.
    EXPECT_EQ(keys.Items(keys.IndexOfName(QStringLiteral("Sand")))->Background, 10092543);
    EXPECT_EQ(keys.Items(keys.IndexOfName(QStringLiteral("Clay")))->Background, 12632256);
    EXPECT_EQ(keys.Items(keys.IndexOfName(QStringLiteral("Limestone")))->Background, 16764057);
    EXPECT_EQ(keys.Items(keys.IndexOfName(QStringLiteral("Coal")))->Background, 0);

    // Written as the program writes it: loading and saving gives the same bytes.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.wrkey"));
    keys.SaveKeysToFile(copy);
    // This holds only while the shipped file keeps the writer's form: byte order mark, CR LF,
    // sorted names, and fixed decimals. An edit by hand that departs from it fails here.
    EXPECT_EQ(ReadBytes(copy), ReadBytes(path));
}

} // namespace
} // namespace wm
