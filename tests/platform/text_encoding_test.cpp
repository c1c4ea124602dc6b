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

TEST(TextEncoding, SplitsLinesAtEveryLineEnd)
{
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\n")), (QStringList{"a"}));
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\n\r\nb")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(SplitLines(QString()).isEmpty());
}

} // namespace
} // namespace wm
