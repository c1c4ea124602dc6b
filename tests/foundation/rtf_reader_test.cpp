#include "foundation/rtf_reader.h"

#include "foundation/dn_html_parser.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QMap>

namespace wm {
namespace {

// The program's last used font is Arial in black; error boxes are recorded.
class RtfToHtml : public ::testing::Test {
protected:
    QString convert(const QString &rtf)
    {
        TRtfToHtml converter;
        converter.SetRtf(rtf);
        const QString html = converter.Html();
        lastError = converter.LastError();
        return html;
    }
    // A document with one font of the given character set around the body.
    QString convertBody(const QString &body, int charSet = 0)
    {
        return convert(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset%1 Arial;}}\\pard ").arg(charSet)
                       + body + u'}');
    }

    test::ScopedSettings settings{[](TDNA &s) {
        s.gLastFont = QStringLiteral("Arial");
        s.gLastColor = clBlack;
    }};
    test::ScopedScriptedMessages messages;
    QString lastError;
};

TEST_F(RtfToHtml, ConvertsTheWorkedExamples)
{
    EXPECT_EQ(convert(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue0;"
                                     "\\red255\\green0\\blue0;}\\pard\\cf1 A\\b B\\b0\\cf2 C\\par}")),
              QStringLiteral("A<b>B</b><span style=\"color:#FF0000\">C<br></span>"));
    // Without black among the colours from 1 on, the base colour is 1 (red): text in
    // colour 0, the #000000 that the ";" after "colortbl" appends, gets a span.
    EXPECT_EQ(convert(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                                     "\\pard\\cf0 A\\cf1 B}")),
              QStringLiteral("<span style=\"color:#000000\">A</span>B"));
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(RtfToHtml, WritesCharactersAndTags)
{
    const struct {
        const char *body;
        const char *html;
    } cases[] = {
        {"\\u8364?x", "\xe2\x82\xac" "x"},
        {"\\u-3913?x", "\xef\x82\xb7x"}, // 61623
        {"\\u8364\\'80", "\xe2\x82\xac'80"},
        {"\\'e9\\'9a\\'80", "\xc3\xa9\xc5\xa1\xe2\x82\xac"}, // code page 1252
        {"{\\*\\generator x}y", "y"},
        {"{\\info{\\title t}}", "t"},
        {"\\B x\\b0 y", "<b>x</b>y"},
        {"\\b a\\b0 b\\b c", "<b>a</b>b<b>c</b>"},
        {"\\b\\i a\\b0 b", "<b><i>a</b><i>b</i>"},
        {"\\ul u\\ulnone\\strike s\\strike0\\sub 2\\nosupersub\\super 3",
         "<u>u</u><del>s</del><sub>2</sub><sup>3</sup>"},
        {"\\plain\\b x\\plain y", "<b>x</b>y"},
        {"Sand & clay; moist", "Sand &amp; clay; moist"},
        {"a < b > c \"q\"", "a &lt; b &gt; c \"q\""},
        {"\\\\ \\{ \\} \\~ ~", "\\ { } &nbsp; ~"},
        {"a\\tab b\tc", "a&nbsp;&nbsp;&nbsp;&nbsp;b&nbsp;&nbsp;&nbsp;&nbsp;c"},
        {"a\\par\r\nb\\line c", "a<br>bc"},
        {"\\ldblquote x\\rdblquote", "\"x\""},
        {"{\\b bold} plain", "<b>bold</b> plain"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convertBody(QString::fromUtf8(c.body)), QString::fromUtf8(c.html)) << c.body;
    // Text after the outermost group is ignored; nothing is written before the
    // first of the words that start the text.
    EXPECT_EQ(convert(QStringLiteral("{\\rtf1 before\\pard x}after\r\n")), QStringLiteral("x"));
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(RtfToHtml, DecodesHexadecimalBytesByTheFontsCharacterSet)
{
    const struct {
        int charSet;
        const char *body;
        const char *html;
    } cases[] = {
        {0, "\\'e9", "\xc3\xa9"},
        {2, "\\'e9", "\xc3\xa9"},      // no code page: the character 233 itself
        {2, "\\'9a", "\xc2\x9a"},      // ... so 154 stays 154
        {2, "\\'80\\'99\\'a9", "&euro;&trade;&copy;"},
        {0, "\\'a2\\'a3\\'a5\\'ae", "&cent;&pound;&yen;&reg;"},
        {204, "\\'c0", "\xd0\x90"},    // code page 1251
        {238, "\\'8a", "\xc5\xa0"},    // 1250
        {128, "\\'82\\'a0x", "\xe3\x81\x82x"}, // 932: a lead byte waits for its second byte
        {134, "\\'c4\\'e3", "\xe4\xbd\xa0"},   // 936
        {255, "\\'41", "A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convertBody(QString::fromUtf8(c.body), c.charSet), QString::fromUtf8(c.html))
            << c.charSet << " " << c.body << " " << lastError.toStdString();
}

TEST_F(RtfToHtml, FontNumbersIndexTheFontTableByPosition)
{
    // Font 2 listed first: \f0 is the font listed first, Courier.
    EXPECT_EQ(convert(QStringLiteral("{\\rtf1{\\fonttbl{\\f2\\fcharset0 Courier;}{\\f0\\fcharset0 Arial;}}"
                                     "\\pard\\f0 x\\f1 y}")),
              QStringLiteral("<span style=\"font-family:'Courier'\">x</span>y"));
}

TEST_F(RtfToHtml, FailuresAreReportedAndGiveNoText)
{
    const struct {
        const char *rtf;
        const char *error;
    } cases[] = {
        {"{\\rtf1\\pard a}}", "Unmatched '}'"},
        {"}", "Unmatched '}'"},
        {"{\\rtf1\\pard a", "RTF ended during an open group."},
        {"{\\rtf1\\pard a\\", "End of stream reached while reading RTF"},
        {"{\\rtf1\\pard\\b99999999999 a}", "Invalid parameter \\b99999999999"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\'zz}", "Invalid hex character 'z' found in data."},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\cf5 x}",
         "List index out of bounds (5)"},
        {"{\\rtf1\\pard\\f3 x}", "List index out of bounds (3)"},
        {"{\\rtf1\\pard\\'e9}", "List index out of bounds (0)"}, // no font to decode the byte with
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset161 Greek;}}\\pard\\'aa}", "No character for the byte AA in code page 1253"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 Mincho;}}\\pard\\'82 x}",
         "The bytes end inside a character of code page 932"},
    };
    for (const auto &c : cases) {
        messages->Seen.clear();
        EXPECT_EQ(convert(QString::fromUtf8(c.rtf)), QString()) << c.rtf;
        EXPECT_EQ(lastError, QString::fromUtf8(c.error)) << c.rtf;
        ASSERT_EQ(messages->Seen.size(), 1) << c.rtf;
        EXPECT_EQ(messages->Seen.first().Text, QStringLiteral("Error parsing RTF: ") + QString::fromUtf8(c.error));
        EXPECT_EQ(messages->Seen.first().Type, TMsgDlgType::mtError);
    }
}

// The font-name collector is one for the program: a conversion that failed inside
// a font table leaves nothing for the next.
TEST_F(RtfToHtml, AFailureInsideTheFontTableLeavesNoNameBehind)
{
    EXPECT_EQ(convert(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Ari")), QString());
    EXPECT_EQ(convert(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Courier;}{\\f1 Arial;}}\\pard x}")),
              QStringLiteral("<span style=\"font-family:'Courier'\">x</span>"));
}

// A document as a word processor saved it: its words, bold and italic runs and
// colours come through; the paragraph, list and language words it adds are passed
// over.
TEST_F(RtfToHtml, ConvertsTheFileOfAnIndependentWriter)
{
    const QByteArray bytes = test::ReadBytes(test::FixturePath(QStringLiteral("rtf/independent_writer.rtf")));
    ASSERT_FALSE(bytes.isEmpty());
    const QString html = convert(QString::fromLatin1(bytes));
    ASSERT_TRUE(lastError.isEmpty()) << lastError.toStdString();
    EXPECT_TRUE(messages->Seen.isEmpty());

    THtmlParser parser;
    parser.ParseHtml(html, 0, false);
    QString plain;
    QStringList bold, italic;
    QMap<QString, TColor> colorOf;
    for (int i = 0; i < parser.Doc().Count(); ++i) {
        const TStrFormat &item = *parser.Doc().Items(i);
        if (item.ItemType() != hitChar) {
            plain += u'\n';
            continue;
        }
        plain += item.Text();
        if (item.FontStyle & fsBold)
            bold << item.Text();
        if (item.FontStyle & fsItalic)
            italic << item.Text();
        colorOf[item.Text().trimmed()] = item.FontColor;
    }
    EXPECT_EQ(plain, QString::fromUtf8(
                         "\nBorehole BH-7 log notes\nWeathered sandstone with red and blue bands.\n"
                         "Sand & clay; moist\nCore box 12: \xe2\x82\xac 40, caf\xc3\xa9, \xe2\x89\x88\xd0\x90\n"))
        << html.toStdString();
    EXPECT_EQ(bold, QStringList({"BH-7", "red"}));
    EXPECT_EQ(italic, QStringList({"Weathered"}));
    EXPECT_EQ(colorOf.value(QStringLiteral("red")), TColor(0x0000C0));
    EXPECT_EQ(colorOf.value(QStringLiteral("blue")), TColor(0xC07000));
    EXPECT_EQ(colorOf.value(QStringLiteral("bands.")), clBlack);
}

// Formatted text through the RTF writer and back draws the same runs.
TEST_F(RtfToHtml, TheWritersRtfComesBackAsTheSameRuns)
{
    const QString text = QString::fromUtf8("a <b>bold</b> <i>it</i> <span style='color:red'>red</span> R&amp;D "
                                           "C:\\data {x} &lt;5 \xe2\x82\xac\xc3\xa9 H<sub>2</sub>O<br>two<br>");
    THtmlParser parser;
    parser.ParseHtml(text, 0, false);
    const QString back = convert(parser.RichText());
    ASSERT_TRUE(lastError.isEmpty()) << lastError.toStdString();
    THtmlParser again;
    again.ParseHtml(back, 0, false);
    const auto runs = [](const THtmlParser &p) {
        QStringList out;
        for (int i = 0; i < p.Doc().Count(); ++i) {
            const TStrFormat &item = *p.Doc().Items(i);
            if (item.ItemType() == hitChar)
                out << QStringLiteral("%1|%2|%3|%4")
                           .arg(item.Text())
                           .arg(item.FontStyle)
                           .arg(item.FontColor)
                           .arg(item.SubScrpt);
            else if (i > 0)
                out << QStringLiteral("break");
        }
        return out;
    };
    EXPECT_EQ(runs(again), runs(parser)) << back.toStdString();
}

} // namespace
} // namespace wm
