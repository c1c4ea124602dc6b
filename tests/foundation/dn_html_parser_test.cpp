/*
 * Pins down how THtmlParser turns HTML into a flat list of text runs and breaks, how it measures
 * and wraps them, and how HtmlColorValue reads colours. The fixture owns a THTMLRender, whose
 * Data() is the parser under test, and gives it a measurer of fixed sizes so that expected widths
 * can be worked out by hand. A test calls parse(), which replaces the document, and then reads the
 * items through shape(), run() or doc(). Defaults, alignment, line spacing and gap belong to the
 * parser and outlast a parse, so tests set them back between steps.
 */
#include "foundation/dn_html_parser.h"
#include "foundation/dn_html_render.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "platform/screen_metrics.h"

#include <gtest/gtest.h>

#include <QColor>

namespace wm {
namespace {

// Every character 10 pixels wide; every font 12 up and 4 down.
class TFixedMeasurer final : public IHtmlMeasurer {
public:
    explicit TFixedMeasurer(int charWidth = 10) : charWidth_(charWidth) {}
    int TextWidth(const QString &, int, TFontStyles, const QString &text) override
    {
        // Counts UTF-16 code units, so a character outside the basic plane is two units and 20
        // pixels wide. Font and style are ignored.
        return int(text.size()) * charWidth_;
    }
    THtmlFontMetrics FontMetrics(const QString &, int, TFontStyles) override { return {16, 4}; }

private:
    int charWidth_;
};

// A colour that no tag in these tests asks for, so a run that has it can be told from one that was
// coloured.
constexpr TColor kDefaultColor = 0x123456;

class HtmlParserTest : public ::testing::Test {
protected:
    HtmlParserTest()
    {
        render.SetMeasurer(std::make_unique<TFixedMeasurer>());
        // A new parser takes its defaults from the last used font. Fixed values replace them so
        // that the results do not depend on stored settings.
        parser().DefaultFontName = QStringLiteral("Arial");
        parser().DefaultFontHeight = -13;
        parser().DefaultFontColor = kDefaultColor;
        parser().DefaultFontStyle = 0;
    }
    // The parser lives inside the renderer, which is how it gets at the measurer; a parser on its
    // own measures nothing.
    THtmlParser &parser() { return render.Data(); }
    const TDoc &doc() { return parser().Doc(); }
    void parse(const QString &html, int maxWidth = 0, bool wrap = false) { parser().ParseHtml(html, maxWidth, wrap); }

    // The document in a compact form: runs as their text, breaks as | (line),
    // ~ (soft) and ¶ (paragraph).
    QString shape()
    {
        QString out;
        for (int i = 0; i < doc().Count(); ++i) {
            const TStrFormat *item = doc().Items(i);
            switch (item->ItemType()) {
            case hitChar: out += QLatin1Char('[') + item->Text() + QLatin1Char(']'); break;
            case hitBreak: out += QLatin1Char('|'); break;
            case hitSoftBreak: out += QLatin1Char('~'); break;
            case hitPara: out += QChar(0xB6); break;
            }
        }
        return out;
    }
    // The text of all runs.
    QString runText()
    {
        QString out;
        for (int i = 0; i < doc().Count(); ++i)
            if (doc().Items(i)->ItemType() == hitChar)
                out += doc().Items(i)->Text();
        return out;
    }
    // Finds the first run whose text matches exactly, so the tests give each run they look up a
    // text of its own. A miss is recorded as a failure and the first item is returned, which lets
    // the caller go on.
    const TStrFormat *run(const QString &text)
    {
        for (int i = 0; i < doc().Count(); ++i)
            if (doc().Items(i)->ItemType() == hitChar && doc().Items(i)->Text() == text)
                return doc().Items(i);
        ADD_FAILURE() << "no run " << text.toStdString();
        return doc().Items(0);
    }
    // EConvertError is caught here too, as it derives from Exception. The fixed text for no error
    // makes a parse that wrongly succeeds show up in the comparison.
    QString errorOf(const QString &html)
    {
        try {
            parse(html);
        } catch (const Exception &e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    }

    THTMLRender render;
};

TEST_F(HtmlParserTest, DefaultFontIsTheLastUsedFontAtScreenResolution)
{
    QString name;
    int size = 0;
    TColor color = 0;
    TFontStyles style = 0;
    GetDefaultFont(name, size, color, style);
    THtmlParser fresh;
    EXPECT_EQ(fresh.DefaultFontName, name);
    // This is size * PixelsPerInch / 72 rounded to the nearest whole number, in integers. Size 8
    // at 96 pixels per inch gives (8 * 96 * 2 + 72) / 144 = 11, where the exact value is 10.67.
    // The sign is negative, as in the fixture's -13.
    EXPECT_EQ(fresh.DefaultFontHeight, -((size * ScreenMetrics().PixelsPerInch * 2 + 72) / 144));
    EXPECT_EQ(fresh.DefaultFontColor, color);
    EXPECT_EQ(fresh.DefaultFontBgColor, clNone);
    EXPECT_EQ(fresh.Alignment, 0u);
    EXPECT_EQ(fresh.LineGap(), 0);
    EXPECT_EQ(fresh.LineSpacing(), 0);
}

TEST_F(HtmlParserTest, DocumentShapes)
{
    // Text that is not empty starts with a paragraph break, even without a p tag, and a p at the
    // very start shares it. So "<p>a</p><p>b</p>" has four marks: the leading one, then one each
    // for the first </p>, the second <p> and the last </p>.
    const QString para = QString(QChar(0xB6));
    struct Case {
        const char *html;
        QString shape;
    } cases[] = {
        {"", QString()},
        {"a<br/>b", para + "[ab]"},          // br/ is no tag name
        {"a<br />b", para + "[a]|[b]"},
        {"a</br>b", para + "[a]|[b]"},      // a closing br breaks too
        {"a<title>b</title>c", para + "[abc]"},
        {"a\r\nb", para + "[ab]"},
        {"a<b></b>b", para + "[a][b]"},     // no empty runs
        {"<p>a</p><p>b</p>", para + "[a]" + para + para + "[b]" + para},
        {"a<div>b", para + "[a]" + para + "[b]"},
        {"x<B>y</STRONG>z", para + "[x][y][z]"},
        {"<html><head>t<b>u</b></head><body>v", para + "[tuv]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        parse(QString::fromUtf8(c.html));
        EXPECT_EQ(shape(), c.shape);
    }
    // A character 0 ends the text.
    parse(QString::fromUtf8("a\0b", 3));
    // The length 3 passed above puts the zero character inside the string; without it the text
    // would be just "a" and the case would prove nothing.
    EXPECT_EQ(shape(), para + "[a]");
}

TEST_F(HtmlParserTest, EmptyTextGivesEmptyDocumentOfSizeZero)
{
    // Something is parsed first, so that the empty document below shows the old items were
    // cleared.
    parse(QStringLiteral("<b>x</b>"));
    parse(QString());
    EXPECT_TRUE(doc().IsEmpty());
    EXPECT_EQ(parser().TextSize(), QSize(0, 0));
}

TEST_F(HtmlParserTest, HeadStateKeepsTextAndIgnoresOtherTags)
{
    parse(QStringLiteral("<html><head>t<b>u</b></head><body>v<b>w</b>"));
    // The ignored b inside the head does not even split the run: "t", "u" and the "v" of the body
    // end up in one item, which is why "tuv" can be looked up as a whole.
    EXPECT_EQ(runText(), QStringLiteral("tuvw"));
    EXPECT_EQ(run(QStringLiteral("tuv"))->FontStyle, 0u);
    EXPECT_EQ(run(QStringLiteral("w"))->FontStyle, TFontStyles(fsBold));
}

TEST_F(HtmlParserTest, ContainersRestoreAttributesTheyOpenedWith)
{
    // The b tags just switch bold on and off, while a span stores all attributes when it opens and
    // brings them back when it closes. So "y" has lost bold but is still red, and "z" is bold
    // again because bold was on when the span opened.
    parse(QStringLiteral("<b><span style='color:red'>x</b>y</span>z"));
    EXPECT_EQ(run(QStringLiteral("x"))->FontStyle, TFontStyles(fsBold));
    EXPECT_EQ(run(QStringLiteral("x"))->FontColor, clRed);
    EXPECT_EQ(run(QStringLiteral("y"))->FontStyle, 0u);
    EXPECT_EQ(run(QStringLiteral("y"))->FontColor, clRed);
    EXPECT_EQ(run(QStringLiteral("z"))->FontStyle, TFontStyles(fsBold));
    EXPECT_EQ(run(QStringLiteral("z"))->FontColor, kDefaultColor);

    // A closing tag with no entry of its name gives the defaults and keeps the
    // stack, so the span can still be closed.
    parse(QStringLiteral("<i><span color=red>x</font>y</span>z"));
    EXPECT_EQ(run(QStringLiteral("y"))->FontColor, kDefaultColor);
    EXPECT_EQ(run(QStringLiteral("y"))->FontStyle, 0u);
    EXPECT_EQ(run(QStringLiteral("z"))->FontStyle, TFontStyles(fsItalic));

    // Closing an outer container drops the inner ones.
    parse(QStringLiteral("<font color=red><span color=blue><sup>x</font>y"));
    EXPECT_TRUE(run(QStringLiteral("x"))->IsSuper());
    EXPECT_EQ(run(QStringLiteral("y"))->FontColor, kDefaultColor);
    // The sup is never closed. Its position goes away because the font entry brings back the
    // position along with the colour.
    EXPECT_EQ(run(QStringLiteral("y"))->SubScrpt, 0);
}

TEST_F(HtmlParserTest, StyleTagsAndPositions)
{
    parse(QStringLiteral("<b>b</b><strong>s</strong><i>i</i><em>e</em><u>u</u><ins>n</ins><del>d</del>"
                         "<sub>1</sub><sup>2</sup>x"));
    // A position of 0 is the normal line, 1 a subscript and 2 a superscript. The last run, "x",
    // shows that every tag before it has been undone.
    const struct {
        const char *text;
        TFontStyles style;
        int position;
    } expected[] = {{"b", fsBold, 0},      {"s", fsBold, 0},      {"i", fsItalic, 0}, {"e", fsItalic, 0},
                    {"u", fsUnderline, 0}, {"n", fsUnderline, 0}, {"d", fsStrikeOut, 0}, {"1", 0, 1},
                    {"2", 0, 2},           {"x", 0, 0}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.text);
        const TStrFormat *item = run(QString::fromLatin1(e.text));
        EXPECT_EQ(item->FontStyle, e.style);
        EXPECT_EQ(item->SubScrpt, e.position);
        EXPECT_EQ(item->FontName, QStringLiteral("Arial"));
        EXPECT_EQ(item->FontRef(), QStringLiteral("Arial"));
        EXPECT_EQ(item->FontHeight, -13);
        EXPECT_EQ(item->FontBgColor, clNone);
    }
}

TEST_F(HtmlParserTest, AttributesThatTakeEffect)
{
    // The runs keep the default colour wherever the attribute is not read. That includes the
    // unclosed rgb value in the last case, for which HtmlColorValue hands back the default it was
    // given.
    struct Case {
        const char *html;
        TColor color;
    } cases[] = {
        {"<font color=red>x", clRed},
        {"<font color='red'>x", clRed},
        {"<font color=\"red\">x", clRed},
        {"<font color=red class=a>x", clRed},
        {"<font class=a color=red>x", kDefaultColor},  // an unknown attribute ends the reading
        {"<font  color=red>x", kDefaultColor},         // two blanks before the name
        {"<font color =red>x", kDefaultColor},         // a blank before "="
        {"<font face='Arial' color='red'>x", clRed},
        {"<span style='font-family:Arial; color:#FF0000'>x", clRed},
        {"<span style=\"color:blue\">x", clBlue},
        {"<p color=red>x", clRed},
        {"<div style='color:red;'>x", clRed},
        {"<br color=red>x", kDefaultColor},            // only containers apply attributes
        {"<font color=rgb(1,2,3>x", kDefaultColor},    // ends before the third number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        parse(QString::fromUtf8(c.html));
        EXPECT_EQ(run(QStringLiteral("x"))->FontColor, c.color);
    }
}

TEST_F(HtmlParserTest, ParagraphAlignment)
{
    // 0 is left, 1 centre and 2 right; justify is not supported and counts as left.
    struct Case {
        const char *html;
        int alignment;
    } cases[] = {
        {"<p align=center>x", 1},
        {"<p style='text-align:center'>x", 1},
        {"<div align=right>x", 2},
        {"<p align=left>x", 0},
        {"<p align=justify>x", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        parse(QString::fromUtf8(c.html));
        ASSERT_GE(doc().Count(), 1);
        // The cast below is valid for break items only, so the type is checked first and a
        // mismatch ends the test.
        ASSERT_EQ(doc().Items(0)->ItemType(), hitPara);
        EXPECT_EQ(static_cast<const TBreakFormat *>(doc().Items(0))->Alignment(), c.alignment);
    }

    // A span ignores alignment; the leading paragraph break takes the parser's.
    parser().Alignment = 2;
    parse(QStringLiteral("<span align=center>x"));
    EXPECT_EQ(static_cast<const TBreakFormat *>(doc().Items(0))->Alignment(), 2);
    // The leading break comes from no tag and has no font of its own, hence the empty name and the
    // height 0.
    EXPECT_EQ(doc().Items(0)->FontName, QString());
    EXPECT_EQ(doc().Items(0)->FontHeight, 0);

    // A line break takes the alignment of the last break; a closing p ends left.
    parser().Alignment = 0;
    parse(QStringLiteral("<p align=center>a<br>b</p>c<br>d"));
    EXPECT_EQ(shape(), QString(QChar(0xB6)) + "[a]|[b]" + QChar(0xB6) + "[c]|[d]");
    // The cast is unchecked; the shape compared just above is what guarantees that items 2, 4 and
    // 6 are breaks.
    auto breakAt = [&](int i) { return static_cast<const TBreakFormat *>(doc().Items(i)); };
    EXPECT_EQ(breakAt(2)->Alignment(), 1);
    EXPECT_FALSE(breakAt(2)->IsParEnd());
    EXPECT_EQ(breakAt(4)->Alignment(), 0);
    EXPECT_TRUE(breakAt(4)->IsParEnd());
    EXPECT_EQ(breakAt(6)->Alignment(), 0);
}

TEST_F(HtmlParserTest, ColorValues)
{
    // TColor holds red in the lowest byte, so "#0000ff" becomes 0xFF0000. Parts of an rgb value
    // are cut to eight bits: 300 is 0x12C and leaves 0x2C. A missing ")" gives the default passed
    // in, here clNone, and no error.
    struct Case {
        const char *value;
        TColor color;
    } cases[] = {
        {"rgb(0,128,0)", 0x008000},  {"#00ff00", 0x00FF00},       {"chartreuse", 0x00FF7F},
        {"#0000ff", 0xFF0000},       {"rgb(300,0,1)", 0x01002C},  {"rgb(1,2,3", clNone},
        {"lightgrey", 0xD3D3D3},     {"CornflowerBlue", 0xED9564},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(HtmlColorValue(QString::fromLatin1(c.value), clNone), c.color);
    }
    for (const char *bad : {"aqua", "fuchsia", "grey", "#00gg00", "#fff", "rgbx", ""}) {
        SCOPED_TRACE(bad);
        try {
            HtmlColorValue(QString::fromLatin1(bad), clNone);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError &) {
            ADD_FAILURE() << "wrong exception";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid Color string"));
        }
    }
    // Blanks after the commas are not skipped, so the number cannot be read.
    EXPECT_THROW(HtmlColorValue(QStringLiteral("rgb(255, 0, 0)"), clNone), EConvertError);
}

TEST_F(HtmlParserTest, TheColorNamesHaveTheirStandardValues)
{
    const char *const names[] = {
        "snow", "floralwhite", "lavenderblush", "oldlace", "ivory", "cornsilk", "beige", "antiquewhite",
        "wheat", "aliceblue", "ghostwhite", "lavender", "seashell", "lightyellow", "papayawhip", "navajowhite",
        "moccasin", "burlywood", "azure", "mintcream", "honeydew", "linen", "lemonchiffon", "blanchedalmond",
        "bisque", "peachpuff", "tan", "yellow", "darkorange", "red", "darkred", "maroon", "indianred", "salmon",
        "coral", "gold", "tomato", "crimson", "brown", "chocolate", "sandybrown", "lightsalmon", "lightcoral",
        "orange", "orangered", "firebrick", "saddlebrown", "sienna", "peru", "darksalmon", "rosybrown",
        "palegoldenrod", "lightgoldenrodyellow", "olive", "forestgreen", "greenyellow", "chartreuse",
        "lightgreen", "aquamarine", "seagreen", "goldenrod", "khaki", "olivedrab", "green", "yellowgreen",
        "lawngreen", "palegreen", "mediumaquamarine", "mediumseagreen", "darkgoldenrod", "darkkhaki",
        "darkolivegreen", "darkgreen", "limegreen", "lime", "springgreen", "mediumspringgreen", "darkseagreen",
        "lightseagreen", "paleturquoise", "lightcyan", "lightblue", "lightskyblue", "cornflowerblue", "darkblue",
        "indigo", "mediumturquoise", "turquoise", "cyan", "powderblue", "skyblue", "royalblue", "mediumblue",
        "midnightblue", "darkturquoise", "cadetblue", "darkcyan", "teal", "deepskyblue", "dodgerblue", "blue",
        "navy", "darkviolet", "darkorchid", "magenta", "darkmagenta", "mediumvioletred", "palevioletred",
        "blueviolet", "mediumorchid", "mediumpurple", "purple", "deeppink", "lightpink", "violet", "orchid",
        "plum", "thistle", "hotpink", "pink", "lightsteelblue", "mediumslateblue", "lightslategray", "white",
        "lightgrey", "gray", "steelblue", "slateblue", "slategray", "whitesmoke", "silver", "dimgray",
        "mistyrose", "darkslateblue", "darkslategray", "gainsboro", "darkgray", "black"};
    // Guards the list itself: a name lost in an edit would otherwise go unnoticed, since the loop
    // would simply test one fewer.
    ASSERT_EQ(std::size(names), 138u);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        // Qt's named colours are the same standard (SVG/CSS) table.
        const QColor reference = QColor::fromString(QLatin1String(name));
        ASSERT_TRUE(reference.isValid());
        // The reference is packed in TColor's order, red lowest, and not in the order of Qt's own
        // rgb value, which has blue lowest.
        EXPECT_EQ(HtmlColorValue(QString::fromLatin1(name), clNone),
                  TColor(reference.red() | reference.green() << 8 | reference.blue() << 16));
    }
}

TEST_F(HtmlParserTest, Entities)
{
    // The ";" must come at most 7 characters after the "&". Names are read without regard to case.
    // 70000 is 0x11170, too large for one code unit, so it is expected as a surrogate pair.
    struct Case {
        const char *html;
        QString text;
    } cases[] = {
        {"a &amp b", "a &amp b"},          // no ";" follows
        {"a&amp;b", "a&b"},
        {"R&D;", "RD;"},                   // a one-letter name drops the "&" only
        {"x&foo;y", "xy"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&LT;&gt;&quot;&euro;&trade;", QString::fromUtf8("<>\"\u20AC\u2122")},
        {"&nbsp;&cent;&frac12;", QString::fromUtf8("\u00A0\u00A2\u00BD")},
        {"&;x", ";x"},
        {"&abcdefg;", "&abcdefg;"},        // ";" 8 characters on: not an entity
        {"&abcdef;x", "x"},                // 7 characters on: an unknown name
        {"a&#10;&#13;&#0;b", "ab"},       // ignored like the characters themselves
        {"&#70000;", QString::fromUcs4(U"\U00011170", 1)},
        {"&#xD800;", QString(QChar(0xFFFD))}, // a lone surrogate is no character
        {"&#-5;", QString(QChar(0xFFFD))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        parse(QString::fromUtf8(c.html));
        EXPECT_EQ(runText(), c.text);
    }
    // A number that cannot be read stops the parse with an error, unlike an unknown name, which is
    // dropped. The message quotes the digits without the "#".
    EXPECT_EQ(errorOf(QStringLiteral("&#6a;")), QStringLiteral("'6a' is not a valid integer value"));
    EXPECT_THROW(parse(QStringLiteral("&#xzz;")), EConvertError);
}

TEST_F(HtmlParserTest, ParseErrors)
{
    // A "<" in the text opens a tag whatever follows it, so "a < b" fails; text from outside has
    // to go through EscapeUnknownTags or TextToHtml first. A closing container is an underflow
    // when the stack is empty; with other entries open it gives the defaults instead.
    struct Case {
        const char *html;
        const char *message;
    } cases[] = {
        {"a < b", "Missing '>' to close tag"},
        {"a<b", "Missing '>' to close tag"},
        {"</span>", "Font Stack underflow error"},
        {"<p>a</p></div>", "Font Stack underflow error"},
        {"<font color=aqua>", "Invalid Color string"},
        {"<font color='rgb(255, 0, 0)'>", "'' is not a valid integer value"},
        {"<span style=>", "Parsing error for end of string"},
        {"<title x=  >", "Parsing error for end of string"}, // read even for unknown tags
        {"<span style='color:  ", "Missing '>' to close tag"},
        {"<span style=color:   >", "Parsing error for end of string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(errorOf(QString::fromUtf8(c.html)), QString::fromUtf8(c.message));
    }
}

TEST_F(HtmlParserTest, FailedParseKeepsWhatWasAddedUnmeasuredAndRecovers)
{
    EXPECT_EQ(errorOf(QStringLiteral("a<br>b<span x=>c")), QStringLiteral("Parsing error for end of string"));
    // Items go into the document as the reading gets to them. When the error comes, "b" is still
    // being collected and the leading paragraph break has not been put in yet, so neither shows.
    EXPECT_EQ(shape(), QStringLiteral("[a]|"));
    // Measuring comes after the whole text has been read, so a failed parse leaves the widths at
    // 0.
    EXPECT_EQ(doc().Items(0)->Width(), 0);
    // The next parse starts clean: no leftover run or stack entry.
    parse(QStringLiteral("<span>x</span>y<br>"));
    EXPECT_EQ(shape(), QString(QChar(0xB6)) + "[x][y]|");
    // An entry left over from an earlier parse would let this closing tag pass without an error.
    EXPECT_EQ(errorOf(QStringLiteral("</span>")), QStringLiteral("Font Stack underflow error"));
}

TEST_F(HtmlParserTest, WordWrap)
{
    const QString para = QString(QChar(0xB6));
    // A run is 10 pixels per character plus 1. At 55, "one tw" would be 61 wide, so the line
    // breaks after "one ". A blank at the end may stick out: at 75, "one two " is 81 wide and
    // still stays on its line.
    struct Case {
        const char *html;
        int width;
        QString shape;
    } cases[] = {
        {"alpha-beta", 70, para + "[alpha-]~[beta]"},            // "alpha-b" is 71 wide
        {"one two three", 75, para + "[one two ]~[three]"},
        {"one two three", 55, para + "[one ]~[two ]~[three]"},
        {"<br>abcdef", 35, para + "|[abc]~[def]"},                 // split where it overflows
        {"x<br>abcdef", 35, para + "[x]|[abc]~[def]"},
        // Before any break the whole word moves on, leaving an empty first line.
        {"abcdef<br>", 35, para + "~[abcd]~[ef]|"},
        {"ab<b>cdef</b>", 45, para + "[ab]~[cdef]"},               // the whole run moves
        {"<br>x&amp;y&amp;z", 25, para + "|[x&]~[y&]~[z]"},       // entities move like characters
        {"one two three", 1000, para + "[one two three]"},
        // A closing mark after a styled word never starts a line: the word moves with it.
        // "fine sand," is 100 wide: the comma overflows and takes "sand" along.
        {"fine <b>sand</b>, well sorted", 95, para + "[fine ]~[sand][, ]~[well ]~[sorted]"},
        {"fine <i>sand</i>, well sorted", 95, para + "[fine ]~[sand][, ]~[well ]~[sorted]"},
        {"fine <b>sand</b>, well sorted", 125, para + "[fine ][sand][, ]~[well sorted]"}, // the comma fits
        // The blank may lie in a run before the styled one; the words between move too.
        {"one <i>very</i><b>fine</b>; silt", 125, para + "[one ]~[very][fine][; ]~[silt]"},
        {"(fine <b>sand</b>) grey", 105, para + "[(fine ]~[sand][) grey]"},
        {"fine <b>sand</b>. Grey", 95, para + "[fine ]~[sand][. ]~[Grey]"},
        // No blank on the line to break at: the mark stays at the end of it.
        {"<br><b>sand</b>,x", 45, para + "|[sand][,]~[x]"},
        // Without such a mark the break falls where it did: the whole run moves.
        {"fine <b>sand</b> well sorted", 95, para + "[fine ][sand][ ]~[well ]~[sorted]"},
        {"fine <b>sand</b>y silt", 95, para + "[fine ][sand]~[y silt]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        parse(QString::fromUtf8(c.html), c.width, true);
        EXPECT_EQ(shape(), c.shape);
    }

    // Soft breaks take the alignment of the last break, or the parser's.
    parser().Alignment = 2;
    parse(QStringLiteral("aaa bbb<p align=center>ccc ddd"), 45, true);
    EXPECT_EQ(shape(), para + "[aaa ]~[bbb]" + para + "[ccc ]~[ddd]");
    // Item 2 is the soft break before the p, when no break has set an alignment yet, so it takes
    // the parser's 2. Item 6 follows the p and takes its 1.
    EXPECT_EQ(static_cast<const TBreakFormat *>(doc().Items(2))->Alignment(), 2);
    EXPECT_EQ(static_cast<const TBreakFormat *>(doc().Items(6))->Alignment(), 1);
}

TEST_F(HtmlParserTest, WrapKeepsSurrogatePairsWhole)
{
    // Six two-unit characters, 20 pixels each by the fixed measurer's count of
    // code units.
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QString::fromUcs4(U"\U0001F600", 1);
    // At 45, four units fit with 41 pixels and the fifth makes 51. That fifth unit is the first
    // half of the third character, so a cut that counted units alone could part the pair.
    parse(text + QStringLiteral("<br>"), 45, true);
    for (int i = 0; i < doc().Count(); ++i) {
        const QString &t = doc().Items(i)->Text();
        for (qsizetype k = 0; k < t.size(); ++k) {
            if (t[k].isHighSurrogate()) {
                EXPECT_TRUE(k + 1 < t.size() && t[k + 1].isLowSurrogate());
                // Steps over the second half of a pair already checked, so any low surrogate met
                // by the loop itself has lost its first half.
                ++k;
            } else {
                EXPECT_FALSE(t[k].isLowSurrogate());
            }
        }
    }
    // Keeping pairs whole must not be achieved by dropping characters.
    EXPECT_EQ(runText(), text);
}

TEST_F(HtmlParserTest, LineMeasures)
{
    // The last item is never measured.
    parse(QStringLiteral("Hello"));
    EXPECT_EQ(doc().Items(0)->Height(), 0);
    EXPECT_EQ(parser().TextSize(), QSize(0, 0));

    // The break that starts a line carries the measures of that line, so item 0 has the width 51
    // of "Hello" (5 * 10 + 1). The closing br starts a line with nothing after it and, being last,
    // stays unmeasured.
    parse(QStringLiteral("Hello<br>"));
    EXPECT_EQ(doc().Items(0)->Height(), 16);
    EXPECT_EQ(doc().Items(0)->Width(), 51);
    EXPECT_EQ(doc().Items(1)->Width(), 51);
    EXPECT_EQ(doc().Items(2)->Height(), 0);
    EXPECT_EQ(parser().TextSize(), QSize(51, 16));

    // Two runs on one line, an empty line, a wider third line.
    parse(QStringLiteral("ab<b>cd</b><br><br>abcdefg<br>"));
    // Each run adds its own extra pixel: 21 for "ab" and 21 for "cd" make 42. Below, the text is
    // as wide as its widest line, 71, and three lines of 16 make 48.
    EXPECT_EQ(doc().Items(0)->Width(), 42);
    EXPECT_EQ(doc().Items(3)->Height(), 16); // the empty line: the break's own font
    EXPECT_EQ(parser().TextSize(), QSize(71, 48));

    // Subscripts grow by a quarter, superscripts by two thirds.
    parse(QStringLiteral("a<sub>b</sub><br>a<sup>b</sup><br>"));
    // A quarter of 16 is 4, which gives 20; two thirds of 16, cut to 10, give 26. One lowered or
    // raised run is enough to make its whole line higher.
    EXPECT_EQ(doc().Items(0)->Height(), 20);
    EXPECT_EQ(doc().Items(3)->Height(), 26);
    EXPECT_EQ(parser().TextSize(), QSize(22, 46));
}

TEST_F(HtmlParserTest, LineSpacingAndGap)
{
    parser().SetLineSpacing(20);
    parse(QStringLiteral("<p>a</p><br><br>"));
    // Paragraph breaks take the spacing, and so does an empty line whose font
    // is lower.
    EXPECT_EQ(shape(), QString(QChar(0xB6)) + "[a]" + QChar(0xB6) + "||");
    EXPECT_EQ(doc().Items(0)->Height(), 20);
    EXPECT_EQ(doc().Items(2)->Height(), 20);
    EXPECT_EQ(doc().Items(3)->Height(), 20);

    // The spacing outlasts the parse, so it is cleared here; otherwise it would raise the lines
    // measured with the gap.
    parser().SetLineSpacing(0);
    parser().SetLineGap(3);
    parse(QStringLiteral("a<br>b<br>"));
    EXPECT_EQ(doc().Items(0)->Height(), 19);
    // The gap counts twice in the total: once inside the line height, 16 + 3 = 19, and once more
    // for each line.
    EXPECT_EQ(parser().TextSize().height(), 2 * (19 + 3));
}

TEST_F(HtmlParserTest, WidthsSaturateAtSixteenBits)
{
    // The run of 100 characters is 100001 pixels wide. Kept in 16 bits without a limit it would
    // wrap round to 34465, so both the run and its line have to stop at 65535.
    render.SetMeasurer(std::make_unique<TFixedMeasurer>(1000));
    parse(QString(100, QLatin1Char('w')) + QStringLiteral("<b>x</b><br>"));
    EXPECT_EQ(doc().Items(1)->Width(), 65535);
    EXPECT_EQ(doc().Items(0)->Width(), 65535);
    EXPECT_EQ(parser().TextSize().width(), 65535);
}

TEST_F(HtmlParserTest, WithoutRendererNothingIsMeasured)
{
    THtmlParser alone;
    alone.ParseHtml(QStringLiteral("Hello<br>world<br>"), 10, true);
    // Wrapping at 10 was asked for, yet no line is split, because widths are unknown without a
    // measurer. The five items are the leading paragraph break, two runs and two line breaks.
    EXPECT_EQ(alone.Doc().Count(), 5);
    EXPECT_EQ(alone.TextSize(), QSize(0, 0));
}

TEST_F(HtmlParserTest, DeeplyNestedContainersAreFreed)
{
    QString html;
    // None of these spans is closed, which is allowed: the text may end with entries still open.
    // With this many, freeing them by one nested call per entry could exhaust the call stack.
    for (int i = 0; i < 200000; ++i)
        html += QStringLiteral("<span>");
    html += QStringLiteral("x<br>");
    parse(html);
    EXPECT_EQ(runText(), QStringLiteral("x"));
}

} // namespace
} // namespace wm
