/*
 * Exercises two ways of holding a file's lines: TTextLines, which has the whole text as UTF-8
 * bytes, and TPagedTextLines, which reads through a window of a given size. The first tests fix
 * line splitting, encodings and the length bound by worked cases. The first paged test then takes
 * the lines TTextLines gives for the same file, through wholeLines, as its expected result, so it
 * relies on the tests before it. A refused load is expected to leave no lines in either.
 */
#include "platform/text_lines.h"

#include "platform/paged_text_lines.h"
#include "platform/text_encoding.h"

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

// Each call writes the same name and truncates it, so a path from an earlier call now leads to the
// new bytes. The file closes when the function returns, which puts the buffered bytes on disk
// before the caller loads them.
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
    // A line end closes a line and does not open another: "a\r\n" is one line, while
    // "a\r\n\r\nb\n\n" is four, a, empty, b and empty. The start of 3 in the last case steps over
    // the UTF-8 mark, which would otherwise become part of the first line.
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
    // One line has the index 0 alone, so 1 and -1 lie just outside on either side; both give an
    // empty result.
    lines.SetLines({"x"});
    EXPECT_TRUE(lines.Bytes(1).isEmpty());
    EXPECT_TRUE(lines.Line(-1).isEmpty());
}

TEST(TextLines, LoadsEveryFormAFileComesIn)
{
    QTemporaryDir dir;
    // The UTF-16 bytes need their length given, 2 for the mark and 6 for three units, because a
    // plain C string would end at the first zero byte.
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
    // Twice the bound in raw bytes, but one byte a character as UTF-8, so this line is within the
    // bound only if the UTF-8 size is what counts.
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
            // Each case that is read holds one line of exactly the bound, so a shorter longest
            // line would mean it was cut or split.
            EXPECT_EQ(longest, kMaxLineBytes);
        } else {
            EXPECT_TRUE(error.contains(QLatin1String(c.Says))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::number(kMaxLineBytes))) << error.toStdString();
        }
    }
    TTextLines lines;
    QString error;
    // Given text and no file, the message begins with the line number; after LoadFile the test
    // above asks only that it contains it.
    EXPECT_FALSE(lines.SetUtf8Text("a\n" + pastBound, 0, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("line 2 "))) << error.toStdString();
    EXPECT_EQ(lines.Count(), 0);
}


// The lines as the whole file gives them: its text as UTF-8, split.
QList<QByteArray> wholeLines(const QString &path)
{
    QByteArray raw;
    EXPECT_TRUE(ReadFileBytes(path, raw, nullptr, kMaxLineBytes));
    qsizetype from = 0;
    TTextLines lines;
    // Converting sets from, so it has to be a statement of its own: inside the call below, from
    // could be read before it was set.
    QByteArray text = TextAsUtf8(std::move(raw), from);
    EXPECT_TRUE(lines.SetUtf8Text(std::move(text), from));
    QList<QByteArray> out;
    for (int i = 0; i < lines.Count(); ++i)
        out << lines.Bytes(i).toByteArray();
    return out;
}

// A window of the file at a time gives each line as the whole file does, in every
// encoding and line end, whatever the window cuts (a CR LF, a character of several
// bytes, a line longer than the window), read forward, backward and held.
TEST(PagedTextLines, GiveTheLinesOfTheWholeFileWhateverTheWindow)
{
    QTemporaryDir dir;
    const auto text = [](const QByteArray &high, const char *mark = "") {
        QByteArray bytes(mark);
        const char *const ends[] = {"\n", "\r\n", "\r", "\r\n"};
        for (int i = 0; i < 90; ++i) {
            QByteArray line(i % 41, char('a' + i % 26));
            if (i % 5 == 0)
                line.prepend(" \t ");
            if (i % 3 == 0)
                line.insert(i % 7 < line.size() ? i % 7 : line.size(), high);
            bytes += line + (i == 89 ? "" : ends[i % 4]);
        }
        return bytes;
    };
    const QString utf16Text = QStringLiteral("one\r\ntwo \u20AC\nthree ").repeated(20);
    // The units are copied in the machine's own byte order under a little-endian mark, so the two
    // agree on little-endian machines.
    const QByteArray utf16 = QByteArray("\xFF\xFE")
                             + QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    // The shape cut inside its last character is valid UTF-8 up to its last two bytes, so its
    // encoding cannot be told from the beginning of the file.
    const struct {
        const char *name;
        QByteArray bytes;
    } shapes[] = {
        {"UTF-8", text("\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E")},
        {"UTF-8 with its mark", text("\xC3\xA9\xE2\x82\xAC", "\xEF\xBB\xBF")},
        {"Windows-1252", text("\xE9\x80\x81\x9F\xFF")},
        {"a mark over bytes that are no UTF-8", text("\xE9", "\xEF\xBB\xBF")},
        {"UTF-8 cut inside its last character", text("\xC3\xA9") + "\xE2\x82"},
        {"a line longer than the window", text("\xC3\xA9") + "\n" + QByteArray(500, 'x') + "\r\nend"},
        {"UTF-16", utf16},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        const QByteArray &bytes = shape.bytes;
        const QString path = writeFile(dir, bytes);
        const QList<QByteArray> whole = wholeLines(path);
        // Guards the comparisons below: with no lines on either side they would pass without
        // testing anything.
        ASSERT_GT(whole.size(), 2);
        for (const qsizetype window : {qsizetype(16), qsizetype(100), TPagedTextLines::kDefaultWindowBytes}) {
            SCOPED_TRACE(window);
            TPagedTextLines lines(window);
            lines.SetMarker('c');
            QString error;
            ASSERT_TRUE(lines.LoadFile(path, &error)) << error.toStdString();
            // With the default window every shape is expected to be held whole. With windows of 16
            // and 100 bytes that is so for UTF-16 and for the mark over bytes that are no UTF-8,
            // and the others are paged.
            EXPECT_EQ(lines.HeldWhole(), window == TPagedTextLines::kDefaultWindowBytes
                                             || QLatin1String(shape.name) == QLatin1String("UTF-16")
                                             || QLatin1String(shape.name).startsWith(QLatin1String("a mark")));
            // The head is the raw beginning of the file, its mark included, and is longer than the
            // two small windows.
            EXPECT_EQ(lines.Head(), bytes.left(256));
            ASSERT_EQ(lines.Count(), whole.size());
            // The lines that begin with the marker after their blanks, each found from the line after the last.
            int marked = -1;
            for (int i = 0; i < lines.Count(); ++i) {
                if (QByteArrayView(whole[i]).trimmed().startsWith('c')) {
                    EXPECT_EQ(lines.NextMarked(marked + 1), i);
                    marked = i;
                }
            }
            EXPECT_EQ(lines.NextMarked(marked + 1), lines.Count());
            QByteArrayView view;
            for (int i = 0; i < lines.Count(); ++i) {
                ASSERT_TRUE(lines.Bytes(i, view, &error)) << error.toStdString();
                EXPECT_EQ(view, whole[i]) << "line " << i;
            }
            // Going backward asks for bytes before those just read, so the window has to move
            // against the order of the file.
            for (int i = lines.Count() - 1; i >= 0; --i) {
                ASSERT_TRUE(lines.Bytes(i, view));
                EXPECT_EQ(view, whole[i]) << "line " << i << " read backward";
            }
            // Between BeginHold and EndHold a view must stay readable although later calls move
            // the window; first is compared only after the last line was read.
            lines.BeginHold();
            QByteArrayView first;
            ASSERT_TRUE(lines.Bytes(0, first));
            for (int i = 1; i < lines.Count(); ++i)
                ASSERT_TRUE(lines.Bytes(i, view));
            EXPECT_EQ(first, whole[0]) << "held while the window moved on";
            lines.EndHold();
            // The index just past the last line is no error: the call succeeds and gives an empty
            // view.
            EXPECT_TRUE(lines.Bytes(lines.Count(), view));
            EXPECT_TRUE(view.isEmpty());
        }
    }
}

// A line past the bound is refused with its number as the whole reading refuses
// it, a Windows-1252 line by the size its text takes as UTF-8.
TEST(PagedTextLines, ALineLongerThanTheBoundIsRefusedWithItsNumber)
{
    QTemporaryDir dir;
    const QByteArray pastBound(kMaxLineBytes + 1, 'x');
    // Each of these bytes becomes two in UTF-8, so half the bound plus one goes past it although
    // the raw line is far shorter. The last case takes one byte less and is read.
    const QByteArray wideWhenUtf8(kMaxLineBytes / 2 + 1, '\xE9');
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says; // empty: read
    } cases[] = {
        {"past it between CR LF lines", "a\r\nb\r\n" + pastBound + "\r\nc", "line 3 "},
        {"past it at the end", "a\n" + pastBound, "line 2 "},
        {"Windows-1252 past it once UTF-8", "a\n" + wideWhenUtf8 + "\nb", "line 2 "},
        {"Windows-1252 within it", "a\n" + wideWhenUtf8.left(kMaxLineBytes / 2) + "\nb", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPagedTextLines lines(1 << 16);
        QString error;
        const bool read = lines.LoadFile(writeFile(dir, c.bytes), &error);
        EXPECT_EQ(read, !*c.says) << error.toStdString();
        if (!read) {
            EXPECT_TRUE(error.startsWith(QLatin1String(c.says))) << error.toStdString();
        }
        EXPECT_EQ(lines.Count(), read ? 3 : 0);
    }
}

} // namespace
} // namespace wm
