#include "platform/xml_spans.h"
#include "platform/xml_tree.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// The scan fed as a file's windows are: a window of window bytes at first, what
// the scan is done with dropped and a byte more each time it asks, so that its
// edges fall everywhere. The spans are given as offsets in the whole bytes, as
// is where a bound was passed.
TXmlChildScan::TStep scanInWindows(const QByteArray &file, qsizetype window, std::vector<TXmlSpan> &spans,
                                   const TXmlScanBounds *bounds = nullptr, TXmlChildScan::TPassed *passed = nullptr)
{
    spans.clear();
    TXmlChildScan scan;
    scan.SetBounds(bounds);
    qsizetype base = 0;
    QByteArray bytes = file.left(window);
    for (;;) {
        TXmlSpan span;
        const TXmlChildScan::TStep step = scan.Next(bytes, base + bytes.size() == file.size(), span);
        if (step == TXmlChildScan::TStep::Element) {
            spans.push_back({base + span.Begin, base + span.End});
            continue;
        }
        if (step == TXmlChildScan::TStep::Bound && passed) {
            *passed = scan.Passed();
            passed->At += base;
        }
        if (step != TXmlChildScan::TStep::More)
            return step;
        const qsizetype done = scan.Done();
        bytes = file.mid(base + done, bytes.size() - done + 1);
        base += done;
        scan.Dropped(done);
    }
}

int elementsIn(const TXmlNode &node)
{
    int count = 0;
    for (const TXmlNode &c : node.children())
        count += c.type() == pugi::node_element ? 1 + elementsIn(c) : 0;
    return count;
}

// The elements a scan gives, parsed span by span, against the root's children of
// the whole parse: the same names and texts in the same order; and the same
// spans from the scan fed window by window, whatever the windows' edges.
TEST(XmlSpans, ChildElementsAreThoseOfTheWholeParse)
{
    const struct {
        const char *label;
        QByteArray bytes;
        int children;
    } cases[] = {
        {"the readable layout", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Root a=\"1\">\r\n\t<version>1</version>\r\n"
                                "\t<point>\r\n\t\t<name>A</name>\r\n\t</point>\r\n</Root>\r\n", 2},
        {"a byte-order mark, comments and instructions around the root",
         "\xEF\xBB\xBF<!-- made by hand --><?pi x?><Root><a>1</a><!-- between --><?pi y?><b/></Root><!-- end -->\n", 2},
        {"markup characters inside CDATA, comments and quoted attributes",
         "<Root><rowData><![CDATA[1<2\t</rowData>]]></rowData><c q=\"a>b/\" r='/>'><!-- </c> --></c></Root>", 2},
        {"an element nested in one of its own name, and self-closed ones",
         "<Root><g><g>x</g><g/><h /></g><e k=\"v\"/></Root>", 2},
        {"text beside the children and an end tag with space", "<Root>text<a>1</a >more<b>2</b\n></Root >", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray bytes = c.bytes;
        QByteArray root;
        std::vector<TXmlSpan> spans;
        ASSERT_TRUE(XmlChildSpans(bytes, root, spans));
        TXmlDocument whole;
        XmlLoadFromBytes(whole, c.bytes, QStringLiteral("x"));
        EXPECT_EQ(root, QByteArray(XmlRoot(whole).name()));
        ASSERT_EQ(int(spans.size()), c.children);
        TXmlNode expected = XmlRoot(whole).first_child();
        for (const TXmlSpan &span : spans) {
            while (expected && expected.type() != pugi::node_element)
                expected = expected.next_sibling();
            ASSERT_TRUE(expected);
            TXmlDocument part;
            ASSERT_TRUE(XmlLoadSpanInPlace(part, bytes, span));
            const TXmlNode got = XmlRoot(part);
            EXPECT_STREQ(got.name(), expected.name());
            EXPECT_EQ(XmlText(got), XmlText(expected));
            EXPECT_EQ(elementsIn(got), elementsIn(expected));
            expected = expected.next_sibling();
        }
        for (qsizetype window = 1; window <= c.bytes.size(); ++window) {
            std::vector<TXmlSpan> windowed;
            ASSERT_EQ(scanInWindows(c.bytes, window, windowed), TXmlChildScan::TStep::End) << window;
            ASSERT_EQ(windowed.size(), spans.size()) << window;
            for (size_t i = 0; i < spans.size(); ++i)
                EXPECT_TRUE(windowed[i].Begin == spans[i].Begin && windowed[i].End == spans[i].End) << window;
        }
    }
}

// What the scan cannot follow is left to the whole parse, which reads it or says
// what is wrong with it as it always did, however the bytes come in windows.
TEST(XmlSpans, WhatTheScanCannotFollowIsLeftToTheWholeParse)
{
    const struct {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"a document type", "<!DOCTYPE Root [<!ENTITY e \"x\">]><Root><a>&e;</a></Root>"},
        {"UTF-16", QByteArray("\xFF\xFE<\0R\0/\0>\0", 10)},
        {"a Latin-1 declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Root><a>\xE9</a></Root>"},
        {"an element closed by another name", "<Root><a><b></a></b></Root>"},
        {"an element left open", "<Root><a><b></b></Root>"},
        {"a root left open", "<Root><a/>"},
        {"text after the root", "<Root><a/></Root>tail"},
        {"a second root", "<Root><a/></Root><Root/>"},
        {"a root without children", "<Root>text</Root>"},
        {"an empty root", "<Root/>"},
        {"no root", "  "},
        {"a comment left open", "<Root><a/><!-- </Root>"},
        {"a CDATA left open", "<Root><a><![CDATA[x</a></Root>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray root = "kept";
        std::vector<TXmlSpan> spans{{1, 2}};
        EXPECT_FALSE(XmlChildSpans(c.bytes, root, spans));
        EXPECT_TRUE(spans.empty());
        for (const qsizetype window : {qsizetype(1), qsizetype(5), c.bytes.size()})
            EXPECT_EQ(scanInWindows(c.bytes, window, spans), TXmlChildScan::TStep::Cannot) << window;
    }
}

// What a parse of the whole refuses outside the elements the scan gives (in the
// declaration, the root's start tag, the text, comments and instructions between
// its children and after it) the scan leaves to it too, however the bytes come
// in windows; the children of an element are told apart only where its own
// start tag and the markup between them parse.
TEST(XmlSpans, WhatAParseRefusesOutsideTheElementsIsLeftToIt)
{
    const struct {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"a NUL between two children", QByteArray("<Root><a/>") + '\0' + "<b/></Root>"},
        {"a NUL in the declaration", QByteArray("<?xml vers") + '\0' + "ion=\"1.0\"?><Root><a/></Root>"},
        {"a NUL in a comment between two children", QByteArray("<Root><a/><!-- ") + '\0' + " --><b/></Root>"},
        {"a quote of the root's start tag turned into a \"<\"", "<Root a=\"x< b=\"y\"><a/></Root>"},
        {"an attribute without its value", "<Root a><a/></Root>"},
        {"two attributes without space between", "<Root a=\"1\"b=\"2\"><a/></Root>"},
        {"an instruction without a target between two children", "<Root><a/><? x?><b/></Root>"},
        {"an instruction without a target after the root", "<Root><a/></Root><?1?>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TXmlDocument whole;
        EXPECT_THROW(XmlLoadFromBytes(whole, c.bytes, QStringLiteral("x")), EXmlError);
        QByteArray root;
        std::vector<TXmlSpan> spans;
        EXPECT_FALSE(XmlChildSpans(c.bytes, root, spans));
        for (qsizetype window = 1; window <= c.bytes.size(); ++window)
            EXPECT_EQ(scanInWindows(c.bytes, window, spans), TXmlChildScan::TStep::Cannot) << window;
    }

    for (const QByteArray element : {QByteArray("<t a=\"1\"b=\"2\"><i/><i/></t>"), QByteArray("<t><i/><?\x01?><i/></t>")}) {
        SCOPED_TRACE(element.toStdString());
        QByteArray name;
        std::vector<TXmlSpan> children;
        EXPECT_FALSE(XmlElementChildSpans(element, {0, element.size()}, name, children));
        TXmlDocument whole;
        EXPECT_THROW(XmlLoadFromBytes(whole, element, QStringLiteral("x")), EXmlError);
    }
}

// The bounds a scan holds the elements to are passed where the scan passes
// them, whatever the windows: a line of an element whose text is cut into lines
// (its CDATA sections and its runs of text that are not blanks alone run on one
// into the other), the text of any other element (the blanks between its
// children are none of it), and the depth of an element. Where the text ends
// within the bound, the scan ends as it would without them.
TEST(XmlSpans, BoundsArePassedWhereTheScanPassesThem)
{
    TXmlScanBounds bounds;
    bounds.Depth = 3;
    bounds.Text = [](std::string_view name) {
        TXmlTextBound bound;
        if (name == "rows")
            bound.LineBytes = 8;
        else
            bound.TextBytes = 10;
        return bound;
    };
    using TKind = TXmlChildScan::TPassed::TKind;
    const struct {
        const char *label;
        QByteArray bytes;
        bool passes;
        TKind kind;
        const char *at; // where the line, text or element passed begins: its first bytes
    } cases[] = {
        {"lines of the bound's length, in text and CDATA",
         "<R><t><rows>\n12345678\n<![CDATA[1234]]><![CDATA[5678\r\n12345678]]></rows></t></R>", false, {}, ""},
        {"a line a byte longer", "<R><t><rows>\n1234<![CDATA[56789]]>\n</rows></t></R>", true, TKind::Line, "1234<"},
        {"a line run on over a blank text between two CDATA sections, which is none of it",
         "<R><t><rows><![CDATA[12345]]>\r\n<![CDATA[6789]]></rows></t></R>", true, TKind::Line, "12345]"},
        {"a line broken by a blank in a CDATA section",
         "<R><t><rows><![CDATA[12345]]><![CDATA[\r\n]]><![CDATA[6789]]></rows></t></R>", false, {}, ""},
        {"a line run on over a comment", "<R><t><rows>12345<!-- \n -->6789</rows></t></R>", true, TKind::Line,
         "12345<"},
        {"a line past the bound in a CDATA section the file ends in", "<R><t><rows>\n<![CDATA[123456789", true,
         TKind::Line, "123456789"},
        {"texts of the bound's length, around a child and blanks",
         "<R><t>12345<i/>\n\t  \n<i/>67890<![CDATA[]]></t></R>", false, {}, ""},
        {"a text a byte longer, in a CDATA section", "<R><t> 12345<i/><![CDATA[678901]]></t></R>", true,
         TKind::Text, " 12345"},
        {"a text past the bound that the file ends in", "<R><t><i>12345678901", true, TKind::Text, "12345678901"},
        {"elements as deep as the bound", "<R><a><b><c/><c>x</c></b></a></R>", false, {}, ""},
        {"an element a level deeper", "<R><a><b><c><d/></c></b></a></R>", true, TKind::Depth, "<d/>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        for (qsizetype window = 1; window <= c.bytes.size(); ++window) {
            std::vector<TXmlSpan> spans;
            TXmlChildScan::TPassed passed;
            const TXmlChildScan::TStep step = scanInWindows(c.bytes, window, spans, &bounds, &passed);
            if (!c.passes) {
                ASSERT_EQ(step, TXmlChildScan::TStep::End) << window;
                continue;
            }
            ASSERT_EQ(step, TXmlChildScan::TStep::Bound) << window;
            EXPECT_EQ(passed.Kind, c.kind) << window;
            EXPECT_EQ(passed.At, c.bytes.indexOf(c.at)) << window;
        }
    }
}

// The nodes of a document are counted in its bytes however they come in pieces:
// its elements, CDATA sections and comments, never a "<" inside them or inside
// an instruction, nor an end tag.
TEST(XmlSpans, NodesAreCountedWhateverThePieces)
{
    const struct {
        QByteArray bytes;
        qint64 nodes;
    } cases[] = {
        {"<R><a>1</a><b/><c x=\"1\" /></R>", 4},
        {"<?xml version=\"1.0\"?><!DOCTYPE R><R><!-- a <b> c --><![CDATA[<<x>>]]]]><![CDATA[>]]><?pi <c/>?>"
         "</R><!---->",
         5},
        {"<R><rowData><![CDATA[1\t<\r\n2\t<<<\r\n]]></rowData></R>", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        for (qsizetype piece = 1; piece <= c.bytes.size(); ++piece) {
            TXmlNodeCount count;
            for (qsizetype at = 0; at < c.bytes.size(); at += piece)
                count.Feed(QByteArrayView(c.bytes).sliced(at, std::min(piece, c.bytes.size() - at)), false);
            count.Feed(QByteArrayView(), true);
            EXPECT_EQ(count.Count(), c.nodes) << piece;
        }
    }
}

} // namespace
} // namespace wm
