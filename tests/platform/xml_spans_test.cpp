#include "platform/xml_spans.h"
#include "platform/xml_tree.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// The scan fed as a file's windows are: a window of window bytes at first, what
// the scan is done with dropped and a byte more each time it asks, so that its
// edges fall everywhere. The spans are given as offsets in the whole bytes.
TXmlChildScan::TStep scanInWindows(const QByteArray &file, qsizetype window, std::vector<TXmlSpan> &spans)
{
    spans.clear();
    TXmlChildScan scan;
    qsizetype base = 0;
    QByteArray bytes = file.left(window);
    for (;;) {
        TXmlSpan span;
        const TXmlChildScan::TStep step = scan.Next(bytes, base + bytes.size() == file.size(), span);
        if (step == TXmlChildScan::TStep::Element) {
            spans.push_back({base + span.Begin, base + span.End});
            continue;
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

} // namespace
} // namespace wm
