#include "foundation/dn_html_parser.h"
#include "foundation/dn_html_render.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

constexpr TColor kRed = 0x0000FF;

// The RTF of a text parsed with the default font Arial at 15 pixels in colour.
QString rtfOf(const QString &html, TColor color = clBlack)
{
    THtmlParser parser;
    parser.DefaultFontName = QStringLiteral("Arial");
    parser.DefaultFontHeight = -15;
    parser.DefaultFontColor = color;
    parser.DefaultFontStyle = 0;
    parser.ParseHtml(html, 0, false);
    return parser.RichText();
}

const QString kArialHeader = QStringLiteral("{\\rtf1\\fbidis\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}");
const QString kBlackTable = QStringLiteral("\r\n{\\colortbl ;\\red0\\green0\\blue0;}\r\n");
// 15 pixels at the reference 96 pixels per inch: 22.5 half points, rounded up.
const QString kStart = QStringLiteral("\r\n\\viewkind4\\uc1\\pard\\cf1\\f0\\fs23");

TEST(RichText, WritesTheFontAndColourTablesTheSizeAndTheRuns)
{
    EXPECT_EQ(rtfOf(QStringLiteral("Hi<br>")), kArialHeader + kBlackTable + kStart + QStringLiteral("\\f0 Hi\\par }"));

    // Black comes from the leading paragraph break; each new colour goes to the front.
    EXPECT_EQ(rtfOf(QStringLiteral("Hi<br>"), kRed),
              kArialHeader + QStringLiteral("\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}\r\n")
                  + kStart + QStringLiteral("\\cf2 \\cf1\\f0 Hi\\par }"));

    // Nothing parsed: the header, Arial, no colour table, size 22.
    EXPECT_EQ(rtfOf(QString()),
              kArialHeader + QStringLiteral("\r\n\\viewkind4\\uc1\\pard\\cf1\\f0\\fs22}"));
}

TEST(RichText, WritesWhatChangesBetweenItems)
{
    const struct {
        const char *html;
        const char *items; // what follows the header
    } cases[] = {
        {"C:\\data\\{x}", "\\f0 C:\\\\data\\\\\\{x\\}"},
        {"\xe2\x82\xac \xc3\xa9 \xe4\xb8\x80", "\\f0 \\u8364? \xc3\xa9 \\u19968?"},
        // The paragraph breaks carry the text's font: no font word.
        {"<p align=center>a</p>b<br>", "\\qc a\\ql \\par \\par b\\par "},
        {"<b>x<i>y</i></b><u>z</u><del>s</del>", "\\b\\f0 x\\i y\\b0\\i0\\ul z\\ulnone\\strike s"},
        {"H<sub>2</sub>O x<sup>2</sup>", "\\f0 H\\sub 2\\nosupersub O x\\super 2"},
        // Red is colour 1, so the black leading break already changes the colour.
        {"a<span style='color:red'>r</span>b<br>", "\\cf2 \\f0 a\\cf1 r\\cf2 b\\par "},
    };
    for (const auto &c : cases) {
        const QString rtf = rtfOf(QString::fromUtf8(c.html));
        const qsizetype body = rtf.indexOf(kStart);
        ASSERT_GE(body, 0) << c.html;
        EXPECT_EQ(rtf.mid(body + kStart.size()), QString::fromUtf8(c.items) + u'}') << c.html;
    }
    // Red after black in the text: red is the first colour of the table.
    EXPECT_TRUE(rtfOf(QStringLiteral("a<span style='color:red'>r</span>b<br>"))
                    .contains(QStringLiteral("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}")));
}

TEST(RichText, UTextEscapesRtfCharactersAndWritesUnicodeEscapes)
{
    THtmlParser parser;
    parser.ParseHtml(QString::fromUtf8("{a\\b} \xc3\xbf\xc4\x80"), 0, false);
    ASSERT_EQ(parser.Doc().Count(), 2);
    EXPECT_EQ(parser.Doc().Items(1)->UText(), QString::fromUtf8("\\{a\\\\b\\} \xc3\xbf\\u256?"));
}

// Word wrap makes soft breaks; they write nothing, so the wrapped lines flow
// together again in the editor.
TEST(RichText, SoftBreaksOfAWrappedDocumentWriteNothing)
{
    THTMLRender render;
    THtmlParser &parser = render.Data();
    parser.DefaultFontName = QStringLiteral("Arial");
    parser.DefaultFontHeight = -15;
    const QString text = QStringLiteral("alpha beta gamma delta epsilon<br>");
    parser.ParseHtml(text, 0, false);
    const QString unwrapped = parser.RichText();
    parser.ParseHtml(text, 40, true);
    int softBreaks = 0;
    for (int i = 0; i < parser.Doc().Count(); ++i)
        softBreaks += parser.Doc().Items(i)->ItemType() == hitSoftBreak ? 1 : 0;
    ASSERT_GT(softBreaks, 2);
    EXPECT_EQ(parser.RichText(), unwrapped);
}

} // namespace
} // namespace wm
