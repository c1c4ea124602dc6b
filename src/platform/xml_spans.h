#pragma once
// The root's child elements of an XML document found in its bytes without building
// its tree, so that a large file can be parsed one element at a time: a tree of the
// whole of a file of 100,000 small tables costs three times the file.
#include <QByteArray>
#include <QByteArrayView>

#include <string_view>
#include <utility>
#include <vector>

namespace wm {

// Bytes [Begin, End) of a document's buffer.
struct TXmlSpan {
    qsizetype Begin = 0;
    qsizetype End = 0;
};

// The root's child elements found a window of a file's bytes at a time: the
// window begins at the file's start and may lose from its front what the scan
// is done with (Done, then Dropped) and gain bytes at its end; each Next goes on
// where the last stopped.
class TXmlChildScan {
public:
    enum class TStep {
        Element, // span holds the next child element
        More,    // the window ends before what comes next does: more bytes needed
        End,     // past the root and what may follow it, at the file's end
        Cannot,  // what XmlChildSpans does not follow
    };
    // The next step in bytes, the window; final when it runs to the file's end.
    TStep Next(const QByteArray &bytes, bool final, TXmlSpan &span);
    // The window's bytes before this are done with (none while the root's start
    // tag is not yet found).
    qsizetype Done() const { return fPos; }
    // Whether the window ended inside a child element, begun at Done().
    bool InElement() const { return fElement.Begin >= 0; }
    // The window lost its first count bytes.
    void Dropped(qsizetype count);
    // The root's name, once its start tag is found.
    const QByteArray &RootName() const { return fRoot; }

    // Scans instead the children of the element whose start tag is at begin, as
    // XmlElementChildSpans tells them apart: Cannot where it would give false,
    // End with span.End past the element's end tag.
    void Within(qsizetype begin);
    // The window was moved: the scan of the root's children goes on at pos, the
    // element it was in the middle of forgotten; passed: pos is just past an
    // element read another way.
    void GoOnAt(qsizetype pos, bool passed);

private:
    enum class TPart { Head, Children, Tail };
    TPart fPart = TPart::Head;
    qsizetype fPos = 0;
    QByteArray fRoot;
    qint64 fChildren = 0;
    bool fWithin = false;
    // The element the window ended in, as far as it was found.
    struct TOpenElement {
        qsizetype Begin = -1;      // its "<"; -1 for none
        qsizetype Resume = 0;      // the scan goes on from here
        qsizetype MarkupFrom = -1; // the end of the markup at Resume is searched from here
        std::vector<std::pair<qsizetype, qsizetype>> Open; // the names open: where, how long
    };
    TOpenElement fElement;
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

// How many of the bytes are byte.
qint64 XmlCountByte(QByteArrayView bytes, char byte);

// Whether the element at span is named name (ASCII letters folded).
bool XmlSpanNameIs(const QByteArray &bytes, TXmlSpan element, const char *name);

} // namespace wm
