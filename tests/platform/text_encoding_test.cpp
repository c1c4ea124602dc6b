#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(TextEncoding, DecodesByMarkThenUtf8ThenWindows1252)
{
    EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9")), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(DecodeText(QByteArray("\xFF\xFE" "a\0b\0", 6)), QStringLiteral("ab"));
    EXPECT_EQ(DecodeText(QByteArray("\xFE\xFF" "\0a\0b", 6)), QStringLiteral("ab"));
    EXPECT_EQ(DecodeText(QByteArray("caf\xC3\xA9")), QStringLiteral("caf\u00E9"));
    // Not valid UTF-8: a Windows user's file.
    EXPECT_EQ(DecodeText(QByteArray("caf\xE9 \x80 \x93")), QStringLiteral("caf\u00E9 \u20AC \u201C"));
}

// Every code page the RTF reader and the dBase reader meet converts here, a
// character each.
TEST(TextEncoding, DecodesEveryListedCodePage)
{
    const struct {
        int codePage;
        QByteArray bytes;
        char16_t expected;
    } cases[] = {
        {874, "\xA1", 0x0E01},        // Thai ko kai
        {932, "\x82\xA0", 0x3042},    // hiragana a
        {936, "\xC4\xE3", 0x4F60},    // ni
        {949, "\xB0\xA1", 0xAC00},    // ga
        {950, "\xA4\x40", 0x4E00},    // yi
        {1250, "\x8A", 0x0160},       // S caron
        {1251, "\xC0", 0x0410},       // Cyrillic A
        {1252, "\x80", 0x20AC},       // euro
        {1252, "\x81", 0x0081},       // unassigned: itself
        {1253, "\xC1", 0x0391},       // Alpha
        {1254, "\xD0", 0x011E},       // G breve
        {1255, "\xE0", 0x05D0},       // alef
        {1256, "\xC7", 0x0627},       // alef
        {1257, "\xC0", 0x0104},       // A ogonek
        {437, "\x94", 0x00F6},        // o umlaut
        {850, "\x9B", 0x00F8},        // o slash
        {866, "\x8F", 0x041F},        // Cyrillic Pe
        {10000, "\x8A", 0x00E4},      // a umlaut
    };
    for (const auto &c : cases) {
        QString text;
        QString error;
        EXPECT_TRUE(DecodeCodePage(c.codePage, c.bytes, text, nullptr, &error))
            << c.codePage << " " << error.toStdString();
        EXPECT_EQ(text, QString(QChar(c.expected))) << c.codePage;
    }

    // A lead byte alone ends inside a character; a byte without a character, and a
    // code page not listed, fail with a reason.
    QString text;
    QString error;
    bool incomplete = false;
    EXPECT_FALSE(DecodeCodePage(932, "\x82", text, &incomplete, &error));
    EXPECT_TRUE(incomplete);
    EXPECT_FALSE(DecodeCodePage(1253, "\xAA", text, &incomplete, &error));
    EXPECT_FALSE(incomplete);
    EXPECT_EQ(error, QStringLiteral("No character for the byte AA in code page 1253"));
    EXPECT_FALSE(DecodeCodePage(20127, "a", text, &incomplete, &error));
    EXPECT_EQ(error, QStringLiteral("The code page 20127 is not supported"));
}

TEST(TextEncoding, SplitsLinesAtEveryLineEnd)
{
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\n")), (QStringList{"a"}));
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\n\r\nb")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(SplitLines(QString()).isEmpty());
}

TEST(TextEncoding, TellsValidUtf8AndUnmarkedUtf16)
{
    const struct {
        QByteArray bytes;
        bool utf8;
        bool utf16;
    } cases[] = {
        {QByteArray("plain ascii longer than a word"), true, false},
        {QByteArray("abcdefgh\xC3\xA9" "abcdefgh"), true, false},
        {QByteArray("abcdefghij\xC3"), false, false},
        // A sequence cut by a line break is no character.
        {QByteArray("ab\xC3\n\xA9"), false, false},
        {QByteArray("a\0b\0c\0", 6), true, true},
        {QByteArray("\0a\0b\0c", 6), true, true},
        {QByteArray("a\0b\x01", 4), true, false},
        {QByteArray(4, '\0'), true, false},
        {QByteArray("ab"), true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8) << c.bytes.toHex().constData();
        EXPECT_EQ(LooksLikeUtf16(c.bytes), c.utf16) << c.bytes.toHex().constData();
    }
}

TEST(TextEncoding, GivesEveryFormAsUtf8)
{
    const struct {
        QByteArray bytes;
        QByteArray utf8;
        qsizetype start;
    } cases[] = {
        {QByteArray("caf\xC3\xA9"), QByteArray("caf\xC3\xA9"), 0},
        {QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"), QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"), 3},
        {QByteArray("caf\xE9 \x80"), QByteArray("caf\xC3\xA9 \xE2\x82\xAC"), 0},
        {QByteArray("\xFF\xFE" "a\0\xE9\0", 6), QByteArray("a\xC3\xA9"), 0},
        {QByteArray("\xFE\xFF" "\0a\0\xE9", 6), QByteArray("a\xC3\xA9"), 0},
        // A mark with bytes that are no UTF-8 after it: the bad byte is replaced.
        {QByteArray("\xEF\xBB\xBF" "a\xFF"), QByteArray("a\xEF\xBF\xBD"), 0},
    };
    for (const auto &c : cases) {
        qsizetype start = -1;
        EXPECT_EQ(TextAsUtf8(c.bytes, start), c.utf8) << c.bytes.toHex().constData();
        EXPECT_EQ(start, c.start) << c.bytes.toHex().constData();
    }
}

// UTF-16 is converted a megabyte at a time: a character whose two halves fall
// into two pieces comes out whole.
TEST(TextEncoding, KeepsASurrogatePairSplitBetweenPieces)
{
    const qsizetype piece = qsizetype(1) << 20;
    QByteArray bytes("\xFF\xFE");
    for (qsizetype i = 2; i < piece; i += 2)
        bytes.append("a\0", 2);
    // U+1F600 as UTF-16LE: D83D DE00, the first half the last unit of a piece.
    bytes.append("\x3D\xD8\x00\xDE", 4);
    qsizetype start = -1;
    const QByteArray utf8 = TextAsUtf8(bytes, start);
    EXPECT_EQ(utf8.size(), piece / 2 - 1 + 4);
    EXPECT_TRUE(utf8.endsWith("a\xF0\x9F\x98\x80"));
}

} // namespace
} // namespace wm
