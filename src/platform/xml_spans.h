#pragma once
// The root's child elements of an XML document found in its bytes without building
// its tree, so that a large file can be parsed one element at a time: a tree of the
// whole of a file of 100,000 small tables costs three times the file.
#include <QByteArray>

#include <vector>

namespace wm {

// Bytes [Begin, End) of a document's buffer.
struct TXmlSpan {
    qsizetype Begin = 0;
    qsizetype End = 0;
};

// The spans of the root element's child elements, in order, and the root's name.
// False, and nothing given, where the bytes hold what the scan does not follow: an
// encoding other than UTF-8, a document type, a tag left open or closed by another
// name, anything but comments and instructions after the root, a root without
// children. The scan finds the elements only; whether each is well-formed is
// for the parser of its span to say.
bool XmlChildSpans(const QByteArray &bytes, QByteArray &rootName, std::vector<TXmlSpan> &spans);

// The spans of the child elements of the element at span, in order, and its name.
// False, and nothing given, unless the element holds child elements with nothing
// but space, comments and instructions between them (no text of its own), all
// closed where the scan expects them.
bool XmlElementChildSpans(const QByteArray &bytes, TXmlSpan element, QByteArray &name, std::vector<TXmlSpan> &children);

// Whether the element at span is named name (ASCII letters folded).
bool XmlSpanNameIs(const QByteArray &bytes, TXmlSpan element, const char *name);

} // namespace wm
