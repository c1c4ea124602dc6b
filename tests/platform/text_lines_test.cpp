#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace wm {
namespace {

QStringList allLines(const TTextLines &lines)
{
    QStringList out;
    for (int i = 0; i < lines.Count(); ++i)
        out << lines.Line(i);
    return out;
}

// The lines held as bytes split where the decoded text would, and each line's
// bytes and text leave its line break out.
TEST(TextLines, SplitsAtEveryLineEnd)
{
    const struct {
        QByteArray text;
        qsizetype from;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\rc\nd", 0, {"a", "b", "c", "d"}},
        {"a\r\n", 0, {"a"}},
        {"a\r\n\r\nb\n\n", 0, {"a", "", "b", ""}},
        {"\r", 0, {""}},
        {"", 0, {}},
        {"\xEF\xBB\xBF" "x\n\xC3\xA9", 3, {"x", QStringLiteral("\u00E9")}},
    };
    for (const auto &c : cases) {
        TTextLines lines;
        ASSERT_TRUE(lines.SetUtf8Text(c.text, c.from));
        EXPECT_EQ(allLines(lines), c.lines) << c.text.toHex().constData();
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(QString::fromUtf8(lines.Bytes(i)), c.lines[i]) << c.text.toHex().constData();
    }
    TTextLines lines;
    lines.SetLines({"x"});
    EXPECT_TRUE(lines.Bytes(1).isEmpty());
    EXPECT_TRUE(lines.Line(-1).isEmpty());
}

TEST(TextLines, LoadsEveryFormAFileComesIn)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"caf\xC3\xA9\r\nx", {QStringLiteral("caf\u00E9"), "x"}},
        {"caf\xE9\n\x80", {QStringLiteral("caf\u00E9"), QStringLiteral("\u20AC")}},
        {QByteArray("\xFF\xFE" "a\0\n\0b\0", 8), {"a", "b"}},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("lines.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        TTextLines lines;
        ASSERT_TRUE(lines.LoadFile(path));
        EXPECT_EQ(allLines(lines), c.lines) << c.bytes.toHex().constData();
    }
    TTextLines lines;
    QString error;
    EXPECT_FALSE(lines.LoadFile(dir.filePath(QStringLiteral("missing.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lines.Count(), 0);
}

} // namespace
} // namespace wm
