#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_parser.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

struct TConvertCase {
    const char *Input;
    const char *Expected;
};

void PrintTo(const TConvertCase &c, std::ostream *os) { *os << '"' << c.Input << '"'; }

class EscapeUnknownTagsTest : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(EscapeUnknownTagsTest, KeepsKnownTagsAndEscapesTheRest)
{
    EXPECT_EQ(EscapeUnknownTags(QString::fromUtf8(GetParam().Input)), QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeUnknownTagsTest,
    ::testing::Values(TConvertCase{"<b>word</b>", "<b>word</b>"},
                      TConvertCase{"<note>", "&lt;note&gt;"},
                      TConvertCase{"a<b", "a&lt;b"},
                      TConvertCase{"2 > 1", "2 &gt; 1"},
                      TConvertCase{"<br/>", "&lt;br/&gt;"},
                      TConvertCase{"<p align=center>x</p>", "<p align=center>x</p>"},
                      // Names compare without regard to case; the closing slash is not part of the name.
                      TConvertCase{"<STRONG>x</Strong><INS>y</ins>", "<STRONG>x</Strong><INS>y</ins>"},
                      // The name ends at white space of any kind.
                      TConvertCase{"<font\tcolor=red>x</font>", "<font\tcolor=red>x</font>"},
                      // A candidate runs to the first ">", so an inner "<" goes with it.
                      TConvertCase{"<x<b>y", "&lt;x&lt;b&gt;y"},
                      TConvertCase{"<>", "&lt;&gt;"},
                      TConvertCase{"</>", "&lt;/&gt;"},
                      // Entities the parser knows stay; any other ampersand is escaped, so
                      // that the parser does not take it and the text up to a ";" away.
                      TConvertCase{"A & B &amp; <5%", "A &amp; B &amp; &lt;5%"},
                      TConvertCase{"&amp; &lt; &#65; &#x42; &EURO; &frac14;",
                                   "&amp; &lt; &#65; &#x42; &EURO; &frac14;"},
                      TConvertCase{"R&D", "R&amp;D"},
                      TConvertCase{"Sand & clay; moist", "Sand &amp; clay; moist"},
                      TConvertCase{"&foo; &#; &#x; &#1a; &#xG1; &",
                                   "&amp;foo; &amp;#; &amp;#x; &amp;#1a; &amp;#xG1; &amp;"},
                      TConvertCase{"<note a&b>", "&lt;note a&amp;b&gt;"},
                      TConvertCase{"<span style=\"a&b\">x</span>", "<span style=\"a&b\">x</span>"},
                      TConvertCase{"", ""},
                      // A lone "<" reaches to the next ">", swallowing the tag after it.
                      TConvertCase{"sand < 2 mm, <i>grey</i> > silt", "sand &lt; 2 mm, &lt;i&gt;grey</i> &gt; silt"},
                      TConvertCase{"Kies \xc3\xa4<\xc3\xb6>", "Kies \xc3\xa4&lt;\xc3\xb6&gt;"}));

// Text from a data table, once escaped, always parses: no unknown tag survives and
// no "<" is left without its ">".
TEST(EscapeUnknownTags, EscapedTextAlwaysParses)
{
    THtmlParser parser;
    for (const char *raw : {"grain size <2 mm <3 mm>", "<<<>", "a <note <b>bold</b>", "x > y < z", "<x<b>y</b>"}) {
        const QString escaped = EscapeUnknownTags(QString::fromUtf8(raw));
        EXPECT_NO_THROW(parser.ParseHtml(escaped, 0, false)) << raw << " -> " << escaped.toStdString();
    }
    EXPECT_EQ(EscapeUnknownTags(QStringLiteral("grain size <2 mm <3 mm>")),
              QStringLiteral("grain size &lt;2 mm &lt;3 mm&gt;"));
}

class HtmlToPlainTextTest : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(HtmlToPlainTextTest, LeavesOutTagsAndDecodesTheThreeEntities)
{
    EXPECT_EQ(HtmlToPlainText(QString::fromUtf8(GetParam().Input)), QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlToPlainTextTest,
    ::testing::Values(TConvertCase{"a &lt;b&gt; <i>c</i> &amp; d", "a <b> c & d"},
                      TConvertCase{"<font color=\"#FF0000\">red</font><br>", "red"},
                      // Decoded once: an escaped entity comes out as the entity.
                      TConvertCase{"&amp;lt; &amp;amp;", "&lt; &amp;"},
                      // Other entities and a lone ampersand stay text; the three known
                      // names need no ";" and take any letter case.
                      TConvertCase{"&nbsp; & &gt", "&nbsp; & >"},
                      TConvertCase{"<b>x</b> &lt;y", "x <y"},
                      TConvertCase{"a &AMP; b &Lt c", "a & b < c"},
                      TConvertCase{"a &amp; b", "a & b"},
                      // A "<" with no ">" after it drops the rest; an unknown tag goes like a known one.
                      TConvertCase{"1<2", "1"},
                      TConvertCase{"x<note>y", "xy"},
                      TConvertCase{"\xc3\xa4<b>\xc3\xb6</b>", "\xc3\xa4\xc3\xb6"},
                      TConvertCase{"", ""}));

// What escaping keeps of data text comes back whole.
TEST(HtmlToPlainText, UndoesEscapeUnknownTags)
{
    for (const char *raw : {"grain size <2 mm <3 mm>", "x > y < z", "a <note> b", "R&D", "Sand & clay; moist"}) {
        const QString text = QString::fromUtf8(raw);
        EXPECT_EQ(HtmlToPlainText(EscapeUnknownTags(text)), text) << raw;
    }
}

class TextToHtmlTest : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(TextToHtmlTest, EscapesAndTurnsTheOldBreakMarkIntoBreaks)
{
    EXPECT_EQ(TextToHtml(QString::fromUtf8(GetParam().Input)), QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToHtmlTest,
                         ::testing::Values(TConvertCase{"a/*b  ", "a<br>b"},
                                           TConvertCase{"x < y & z", "x &lt; y &amp; z"},
                                           TConvertCase{"   ", ""},
                                           TConvertCase{"", ""},
                                           TConvertCase{"a > b\t\r\n", "a &gt; b"},
                                           TConvertCase{"/*/*", "<br><br>"},
                                           TConvertCase{"a/ *b*/", "a/ *b*/"},
                                           TConvertCase{"  lead", "  lead"},
                                           TConvertCase{"&amp;", "&amp;amp;"},
                                           TConvertCase{"\xe2\x82\xac 5", "\xe2\x82\xac 5"}));

// Plain text made formatted draws every character it holds: through the parser it
// comes back whole, and so through HtmlToPlainText.
TEST(TextToHtml, ThePlainTextComesBackThroughTheParser)
{
    THtmlParser parser;
    for (const char *raw : {"Sand & clay; moist", "x < y & z", "R&D; AT&T", "&#65; &amp; &lt;", "a&b;c&d;"}) {
        const QString text = QString::fromUtf8(raw);
        const QString html = TextToHtml(text);
        EXPECT_EQ(HtmlToPlainText(html), text) << raw;
        parser.ParseHtml(html, 0, false);
        QString drawn;
        for (int i = 0; i < parser.Doc().Count(); ++i)
            drawn += parser.Doc().Items(i)->Text();
        EXPECT_EQ(drawn, text) << raw << " -> " << html.toStdString();
    }
    // Without the escape the parser would take "& clay;" for an entity and drop it.
    parser.ParseHtml(QStringLiteral("Sand & clay; moist"), 0, false);
    EXPECT_EQ(parser.Doc().Items(1)->Text(), QStringLiteral("Sand  moist"));
}

class AppendBreakTagTest : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(AppendBreakTagTest, EndsTheTextWithOneBreak)
{
    EXPECT_EQ(AppendBreakTag(QString::fromUtf8(GetParam().Input)), QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendBreakTagTest,
                         ::testing::Values(TConvertCase{"abc", "abc<br>"},
                                           TConvertCase{"abc<br>", "abc<br>"},
                                           TConvertCase{"abc<BR>", "abc<BR>"},
                                           TConvertCase{"a<br>b<BR>", "a<br>b<BR><br>"},
                                           TConvertCase{"abc<BR>x", "abc<BR>x"},
                                           TConvertCase{"abc<br>x", "abc<br>x<br>"},
                                           TConvertCase{"a<Br>", "a<Br>"},
                                           TConvertCase{"<br>", "<br><br>"},
                                           TConvertCase{"<BR>", "<BR><br>"},
                                           TConvertCase{"", "<br>"},
                                           TConvertCase{"x<br>", "x<br>"},
                                           TConvertCase{"<br>x", "<br>x<br>"},
                                           TConvertCase{"abc<br>xy", "abc<br>xy<br>"}));

} // namespace
} // namespace wm
