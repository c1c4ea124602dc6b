#pragma once
// The root's child elements of an XML document found in its bytes without building
// its tree, so that a large file can be parsed one element at a time: a tree of the
// whole of a file of 100,000 small tables costs three times the file.
#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace wm {

// Bytes [Begin, End) of a document's buffer.
struct TXmlSpan {
    qsizetype Begin = 0;
    qsizetype End = 0;
};

// How much text an element may hold, by its name: each line of it (where its text
// is cut into lines) or all of it; 0 for no bound.
struct TXmlTextBound {
    qsizetype LineBytes = 0;
    qsizetype TextBytes = 0;
};

// The bounds a scan holds the elements it passes through to, so that a file past
// them is refused where the scan passes them, never after an element that long
// or that deep has been taken in whole. The text counted is what a parse keeps
// of it: its CDATA sections, and its runs of text that are not blanks alone.
struct TXmlScanBounds {
    // The most levels an element may lie below the root (its children lie 1
    // below it); 0 for no bound.
    int Depth = 0;
    // The bound of an element's text; none where not given.
    std::function<TXmlTextBound(std::string_view name)> Text;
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
        Cannot,  // what XmlChildSpans does not follow, or what a parse refuses
        Bound,   // a bound of SetBounds passed: Passed() tells which, and where
    };
    // A bound passed: a line of an element's text, its text, or its depth, and
    // the window's byte where that line, that text or that element begins.
    struct TPassed {
        enum class TKind { Line, Text, Depth };
        TKind Kind = TKind::Line;
        qsizetype At = 0;
        qsizetype Most = 0; // the bound: bytes of a line or text, levels
    };
    // The bounds held from now on (none: null); bounds must outlive the scan.
    void SetBounds(const TXmlScanBounds *bounds) { fBounds = bounds; }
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
    // The bound passed, after Bound.
    const TPassed &Passed() const { return fPassed; }

    // Scans instead the children of the element whose start tag is at begin, as
    // XmlElementChildSpans tells them apart: Cannot where it would give false,
    // End with span.End past the element's end tag. The bounds stay; the
    // element lies depth levels below the root.
    void Within(qsizetype begin, int depth = 1);
    // The window was moved: the scan of the root's children goes on at pos, the
    // element it was in the middle of forgotten; passed: pos is just past an
    // element read another way.
    void GoOnAt(qsizetype pos, bool passed);

private:
    enum class TPart { Head, Children, Tail };
    // An element open inside the child being found: where its name lies and
    // how long it is, and what of its text was passed over so far.
    struct TOpenName {
        qsizetype At = 0;
        qsizetype Length = 0;
        TXmlTextBound Bound;
        qsizetype Text = 0;       // bytes of its text
        qsizetype FirstText = -1; // where its text begins
        qsizetype Line = 0;       // bytes of its text's last line so far
        qsizetype LineBegin = -1; // where that line begins
    };
    // A run of text between two tags, passed over as far as the window goes.
    struct TTextRun {
        qsizetype From = -1; // where it begins, while it is blanks alone so far
        bool Kept = false;   // it holds more than blanks, and goes on
    };
    // Opens the element whose start tag is at tagAt and whose name is name (in
    // bytes; empty: the tag closes it too); false, Passed set, where it lies too
    // deep.
    bool open(const QByteArray &bytes, std::string_view name, qsizetype tagAt, bool empty);
    // Passes over the bytes [from, to) of the text of the element open last: a
    // CDATA section's, or a run of text's (complete: up to the next tag). False,
    // Passed set, where a bound is passed.
    bool passText(const QByteArray &bytes, qsizetype from, qsizetype to, bool cdata, bool complete);

    TPart fPart = TPart::Head;
    qsizetype fPos = 0;
    QByteArray fRoot;
    qint64 fChildren = 0;
    bool fWithin = false;
    int fDepth = 0; // levels below the root of the children scanned
    const TXmlScanBounds *fBounds = nullptr;
    TPassed fPassed;
    // The element the window ended in, as far as it was found.
    struct TOpenElement {
        qsizetype Begin = -1;      // its "<"; -1 for none
        qsizetype Resume = 0;      // the scan goes on from here
        qsizetype MarkupFrom = -1; // the end of the markup at Resume is searched from here
        std::vector<TOpenName> Open; // the elements open, from the child found on
        TTextRun Run;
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

// The nodes a parse of a document makes, counted in its bytes as they come
// without a parse: its elements, CDATA sections and comments (each begins with
// a "<" outside a CDATA section, comment or instruction). The "<" inside those
// and the end tags make no node.
class TXmlNodeCount {
public:
    // Counts in the next bytes of the document; final: no bytes follow. The last
    // few bytes may wait for the next ones to be told.
    void Feed(QByteArrayView bytes, bool final);
    qint64 Count() const { return fCount; }

private:
    // Counts in bytes; the count of bytes taken, fewer than given where the
    // last ones may begin a construct the next bytes tell.
    qsizetype feed(QByteArrayView bytes, bool final);

    enum class TIn { Text, CData, Comment, Instruction };
    TIn fIn = TIn::Text;
    qint64 fCount = 0;
    QByteArray fPending; // bytes not yet told, a few at most
};

// Whether prefix, piece and suffix joined parse as the whole parse of a document
// (XmlLoadFromBytes) parses them: what the scan passes over outside the elements
// it gives (what precedes the root, with its start tag; comments, instructions
// and CDATA sections between the elements) is checked so, wrapped as a document.
bool XmlPieceParses(std::string_view prefix, std::string_view piece, std::string_view suffix);

// The text of the element at span where its content is one CDATA section with
// nothing but space around it: the section's text, between its "<![CDATA[" and
// its "]]>"; false for any other content.
bool XmlSingleCDataSpan(const QByteArray &bytes, TXmlSpan element, TXmlSpan &text);

// Whether the element at span is named name (ASCII letters folded).
bool XmlSpanNameIs(const QByteArray &bytes, TXmlSpan element, const char *name);

} // namespace wm
