#include "platform/text_lines.h"

#include "platform/input_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>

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

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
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
        TTextLines lines;
        ASSERT_TRUE(lines.LoadFile(writeFile(dir, c.bytes)));
        EXPECT_EQ(allLines(lines), c.lines) << c.bytes.toHex().constData();
    }
    TTextLines lines;
    QString error;
    EXPECT_FALSE(lines.LoadFile(dir.filePath(QStringLiteral("missing.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lines.Count(), 0);
}

// A line longer than the bound is refused, naming its line and the bound, however
// its lines end; one of exactly the bound is read whole, in UTF-16 as well.
TEST(TextLines, ALineLongerThanTheBoundIsRefusedWithItsNumber)
{
    QTemporaryDir dir;
    const QByteArray atBound(kMaxLineBytes, 'x');
    const QByteArray pastBound(kMaxLineBytes + 1, 'x');
    QByteArray utf16("\xFF\xFE", 2);
    for (int i = 0; i < kMaxLineBytes; ++i)
        utf16.append("y\0", 2);
    utf16.append("\n\0z\0", 4);
    const struct {
        const char *Name;
        QByteArray Bytes;
        int Lines; // 0: refused
        const char *Says;
    } cases[] = {
        {"at the bound between LF lines", "a\n" + atBound + "\nb", 3, ""},
        {"at the bound at the end", "a\r\n" + atBound, 2, ""},
        {"past it between CR LF lines", "a\r\nb\r\n" + pastBound + "\r\nc", 0, "line 3 "},
        {"past it between CR lines", "a\rb\r" + pastBound + "\rc", 0, "line 3 "},
        {"past it at the end", "a\n" + pastBound, 0, "line 2 "},
        {"UTF-16 at the bound", utf16, 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTextLines lines;
        QString error;
        EXPECT_EQ(lines.LoadFile(writeFile(dir, c.Bytes), &error), c.Lines > 0) << error.toStdString();
        EXPECT_EQ(lines.Count(), c.Lines);
        if (c.Lines > 0) {
            qsizetype longest = 0;
            for (int i = 0; i < lines.Count(); ++i)
                longest = std::max(longest, lines.Line(i).size());
            EXPECT_EQ(longest, kMaxLineBytes);
        } else {
            EXPECT_TRUE(error.contains(QLatin1String(c.Says))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::number(kMaxLineBytes))) << error.toStdString();
        }
    }
    TTextLines lines;
    QString error;
    EXPECT_FALSE(lines.SetUtf8Text("a\n" + pastBound, 0, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("line 2 "))) << error.toStdString();
    EXPECT_EQ(lines.Count(), 0);
}

} // namespace
} // namespace wm
