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

} // namespace
} // namespace wm
