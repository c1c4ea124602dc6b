#pragma once
// A small tree layer over pugixml shared by every XML file of the program: child
// lookup without regard to case, the readable writer layout and the number, Boolean
// and date-time text forms the files use.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

class QFile;
class QIODevice;

#include "platform/file_stamp.h"
#include "platform/xml_spans.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

// A document that is not well-formed, or one that cannot be read or written.
class EXmlError : public std::runtime_error {
public:
    explicit EXmlError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

using TXmlDocument = pugi::xml_document;
using TXmlNode = pugi::xml_node;

// ---- Reading -------------------------------------------------------------------

// Parses bytes; line ends inside text and CDATA are kept as they stand. Throws
// EXmlError naming sourceName, the problem and its byte offset.
void XmlLoadFromBytes(TXmlDocument &doc, const QByteArray &bytes, const QString &sourceName);
// Reads the file whole and parses it; throws EXmlError when it cannot be read.
void XmlLoadFromFile(TXmlDocument &doc, const QString &fileName);
// The same, parsed where it lies in bytes, which hold the file and must outlive
// the document: a large file is then in memory once, not twice.
// beforeParse, when given, sees the bytes first and may refuse them by throwing.
// With a stamp, the file read must still be the file stamped (throws EXmlError
// saying it changed otherwise).
void XmlLoadFromFileInPlace(TXmlDocument &doc, QByteArray &bytes, const QString &fileName,
                            const std::function<void(const QByteArray &)> &beforeParse = {},
                            const TFileStamp *stamp = nullptr);

// A document parsed where it lies in the file's bytes, kept with them.
struct TXmlFileDocument {
    QByteArray Bytes; // declared first: it outlives the document
    TXmlDocument Doc;
};
// XmlLoadFromFileInPlace for a job that must hear its Cancel: a file of
// apartBytes or more is parsed on a thread of its own (the parser cannot stop
// part-way) while cancelled() is asked every 20 ms on this one. A Cancel gives
// null at once and leaves the parse to end by itself, its memory going with it.
// beforeParse and stamp are as for XmlLoadFromFileInPlace (asked on the parse's
// thread). Throws EXmlError as XmlLoadFromFileInPlace does.
std::shared_ptr<TXmlFileDocument> XmlLoadFromFileHearing(const QString &fileName, const std::function<bool()> &cancelled,
                                                         const std::function<void(const QByteArray &)> &beforeParse = {},
                                                         qint64 apartBytes = 4 << 20,
                                                         const TFileStamp *stamp = nullptr);

// The root's child elements of a file read through a window of its bytes
// (TXmlChildScan), so that a large file is never in memory whole: each element
// lies whole in the window when it is given (an element longer than the window
// grows it), and the bytes before it are let go. Each element is then parsed on
// its own (XmlLoadSpanInPlace on Bytes). Every read checks that the file read,
// and the file its name names, are still the one opened (Stamp): where they are
// not, it throws EXmlError saying the file changed.
class TXmlFileWindows {
public:
    enum class TStep {
        Element,   // span holds the next child element in Bytes
        End,       // past the last
        Cannot,    // the scan cannot follow the file: it is to be parsed whole
        Cancelled, // cancelled() said so while bytes were read
        Long,      // span holds the start of an element of longBytes or more whose end is not in the window
        Bound,     // a bound of SetBounds passed (Passed()); span.Begin is where in Bytes
        Nodes,     // the file read so far holds more nodes than SetMostNodes allows
    };
    // Throws EXmlError when the file cannot be opened.
    TXmlFileWindows(const QString &fileName, qsizetype windowBytes);
    ~TXmlFileWindows();
    // The file as opened.
    const TFileStamp &Stamp() const { return fStamp; }
    // The bounds the scans hold the elements to from now on.
    void SetBounds(TXmlScanBounds bounds);
    // The bound passed, after Bound.
    const TXmlChildScan::TPassed &Passed() const { return fPassed; }
    // The most nodes a parse of the file may make (TXmlNodeCount): the nodes of
    // the bytes read are counted as they are first read, and past the most the
    // steps end (Nodes) before an element of them is given; 0 for no bound.
    void SetMostNodes(qint64 most) { fMostNodes = most; }
    // The nodes of the whole file, counted in a pass over it a megabyte at a
    // time before a parse of it whole; -1 when cancelled() said so between two
    // reads.
    qint64 CountNodes(const std::function<bool()> &cancelled);
    // The next element; the span given before, and every pointer into it, is
    // gone. Throws EXmlError when the file cannot be read. With longBytes, an
    // element that long is told (Long) before the window grows to hold it: the
    // caller may read its children instead (Children), or ask again without
    // longBytes to have it whole.
    TStep Next(TXmlSpan &span, const std::function<bool()> &cancelled, qsizetype longBytes = -1);

    // The child elements of the element whose start tag is at the file offset,
    // read through the window from there (the scan of the root's children waits
    // meanwhile): Element for each, End (span.End past its end tag) after the
    // last, Cannot where XmlElementChildSpans would not tell them apart. The
    // window keeps its bytes from the file offset keepFrom on (-1: none kept
    // but what the scan needs); other spans given before are gone. After End or
    // Cannot, GoOnAt takes the root's children up again.
    void Children(qint64 offset);
    TStep NextChild(TXmlSpan &span, const std::function<bool()> &cancelled, qint64 keepFrom = -1);
    // The name of the element whose children Children reads, once found.
    const QByteArray &ParentName() const { return fChildScan.RootName(); }
    // The root's children scanned again from the file offset: from an element's
    // start tag, or (passed) just past an element read another way.
    void GoOnAt(qint64 offset, bool passed);
    // The file's bytes [offset, offset + size) alone in the window, as the span
    // given; the scans wait for GoOnAt or Children. Throws EXmlError when they
    // cannot all be read.
    TXmlSpan Load(qint64 offset, qsizetype size);
    // Where a byte at the file offset lies in the window.
    qsizetype WindowAt(qint64 offset) const { return qsizetype(offset - fBase); }
    // The window; the span given lies in it.
    QByteArray &Bytes() { return fBytes; }
    const QByteArray &Bytes() const { return fBytes; }
    const QByteArray &RootName() const { return fScan.RootName(); }
    // The file's size when it was opened.
    qint64 FileSize() const { return fFileSize; }
    // Where a byte of the window lies in the file; -1 for one elsewhere.
    qint64 FileOffset(const char *at) const;
    // The line of the file a byte of the window lies on, from 1; 0 for one
    // elsewhere or when the file cannot be read again to count them.
    qint64 LineAt(const char *at) const;

private:
    // Throws EXmlError when the file is no longer the one opened.
    void checkSame() const;
    // Bytes at the window's end, after dropping what the scan is done with;
    // false when cancelled.
    bool readMore(TXmlChildScan &scan, const std::function<bool()> &cancelled, qint64 keepFrom = -1);
    // Next or NextChild: the next step of scan, bytes read as it needs them.
    TStep scanOn(TXmlChildScan &scan, TXmlSpan &span, const std::function<bool()> &cancelled, qsizetype longBytes,
                 qint64 keepFrom);
    // An empty window at the file offset.
    void moveTo(qint64 offset);

    std::unique_ptr<QFile> fFile;
    QString fFileName;
    QByteArray fNativeName; // the name the system knows the file by
    qsizetype fWindow;
    qint64 fFileSize = 0;
    TFileStamp fStamp;
    TXmlScanBounds fBounds;
    TXmlChildScan::TPassed fPassed;
    qint64 fMostNodes = 0;
    TXmlNodeCount fNodes;
    qint64 fCountedTo = 0; // the file's bytes before this were counted
    QByteArray fBytes;
    bool fEnded = false;     // every byte of the file is in or before the window
    qint64 fBase = 0;        // the file offset of the window's first byte
    TXmlChildScan fScan;
    TXmlChildScan fChildScan; // the children of one element (Children)
};

// Parses one span of bytes, an element, in place as a document of its own, with
// the options of XmlLoadFromFileInPlace; false where it is not well-formed. A
// fragment may hold several elements side by side.
bool XmlLoadSpanInPlace(TXmlDocument &doc, QByteArray &bytes, TXmlSpan span, bool fragment = false);

// The document's root element (null when there is none).
TXmlNode XmlRoot(const TXmlDocument &doc);

// Element names compared with the ASCII letters folded.
bool XmlNameIs(const TXmlNode &node, const char *name);
bool XmlNameIs(std::string_view text, const char *name);
// The first child element whose name matches without regard to case; null when none.
TXmlNode XmlFindChild(const TXmlNode &node, const char *name);
// The element's name and text as QString. The text is the concatenation of its
// text and CDATA children.
QString XmlName(const TXmlNode &node);
QString XmlText(const TXmlNode &node);
// The same text as the UTF-8 bytes the tree holds: its one text or CDATA child
// where it lies, or its pieces joined into joined. Valid while both live.
QByteArrayView XmlTextView(const TXmlNode &node, QByteArray &joined);
// UTF-8 bytes of the tree as text. A byte-order mark at their start is the
// character it is (U+FEFF), part of a value like any other, and is kept.
QString XmlTextString(QByteArrayView utf8);
// The text of the first matching child; def when there is none.
QString XmlChildText(const TXmlNode &node, const char *name, const QString &def = QString());
// An attribute by its exact name; def when missing.
QString XmlAttribute(const TXmlNode &node, const char *name, const QString &def = QString());

// ---- Building --------------------------------------------------------------------

// The UTF-8 form in which text goes into the tree. XML 1.0 cannot hold the control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF or a
// surrogate without its partner, and the tree would end the text at a NUL: each
// such character is dropped on its own, so the text around it is kept and the
// saved file stays well-formed. Dropping, rather than an escape the reader undoes,
// leaves the meaning of every existing file as it was.
QByteArray XmlTextBytes(const QString &text);

// Adds a child element (with text, when not null).
TXmlNode XmlAddChild(TXmlNode node, const char *name);
TXmlNode XmlAddText(TXmlNode node, const char *name, const QString &text);
// Adds a child element holding one CDATA section with text as it stands.
TXmlNode XmlAddCData(TXmlNode node, const char *name, const QString &text);
void XmlSetAttribute(TXmlNode node, const char *name, const QString &value);

// ---- Writing --------------------------------------------------------------------

// The readable layout: the declaration (version "1.0", encoding "utf-8"), one
// element per line, one tab per level, CR LF after every line. An element holding
// only text or CDATA stays on its line; CDATA is written as it stands (a "]]>" in
// it split over two sections); an element without content is written "<name/>".
// Characters XML 1.0 cannot hold, and bytes that are no UTF-8, are left out of text,
// CDATA, attributes and comments, whichever way they came into the tree.
QByteArray XmlWriteReadable(const TXmlDocument &doc);

// The first line of the readable layout.
inline constexpr char XmlReadableDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// The readable layout on its way out: bytes gathered and handed to the sink a
// megabyte at a time, so that a document of any size is written piece by piece
// without being held whole; without a sink they are kept (Bytes).
class TXmlOut {
public:
    // Takes bytes on; false when it cannot, which fails this output for good.
    using TSink = std::function<bool(const QByteArray &bytes)>;
    explicit TXmlOut(TSink sink = {});

    void Append(const char *data, qsizetype size);
    void Append(const QByteArray &bytes) { Append(bytes.constData(), bytes.size()); }
    // Tabs for the level.
    void Indent(int depth);
    // Hands what is gathered to the sink; false once the sink failed.
    bool Flush();
    bool Failed() const { return fFailed; }
    // What is gathered and not yet handed on.
    QByteArray Bytes() const { return QByteArray(fBuffer.data(), qsizetype(fBuffer.size())); }

private:
    std::string fBuffer;  // takes a few bytes at a time at the cost of a copy
    TSink fSink;
    bool fFailed = false;
};

// An element below which a writer may write some elements its own way: called
// for the element and every element inside it before it is written; true when
// it wrote that element (at that depth, in the readable layout) itself.
using TXmlReplace = std::function<bool(const TXmlNode &element, int depth)>;
// The element, at depth, in the readable layout.
void XmlWriteElement(TXmlOut &out, const TXmlNode &element, int depth, const TXmlReplace &replace = {});
// The start and end lines of an element holding elements.
void XmlWriteOpen(TXmlOut &out, const TXmlNode &element, int depth);
void XmlWriteClose(TXmlOut &out, const TXmlNode &element, int depth);
// An element (its name and attributes; its content is not looked at) holding one
// CDATA section whose text body appends through XmlAppendCDataText, on its line.
void XmlWriteCData(TXmlOut &out, const TXmlNode &element, int depth, const std::function<void()> &body);
// Text inside a CDATA section as the layout writes it: what XML cannot hold left
// out and a "]]>" split over two sections. A "]]>" across two calls is not seen.
void XmlAppendCDataText(TXmlOut &out, const QByteArray &utf8);
// Text and attribute escaping of the writer (&, <, >, and " in attributes), with
// what XML 1.0 cannot hold left out.
QByteArray XmlEscape(const QByteArray &utf8, bool attribute);

// ---- Compact binary form --------------------------------------------------------

// One document as "WMXB", the format version (1) and the byte counts of the UTF-8
// XML and of its deflated form (32-bit little-endian each), then the zlib stream of
// the XML without indentation. Throws EXmlError when the device cannot be written.
void XmlWriteBinary(const TXmlDocument &doc, QIODevice &out);
// Reads one document written by XmlWriteBinary at the device's position and leaves
// the position just after it. Throws EXmlError naming sourceName when the magic,
// the version or a byte count does not fit the bytes present, or the data does not
// inflate or parse; doc is then left as it was.
void XmlReadBinary(TXmlDocument &doc, QIODevice &in, const QString &sourceName);

// ---- Text forms ----------------------------------------------------------------

// Rounded to `digits` significant digits, "." as decimal point, no group separator,
// trailing zeros dropped, no zero before the point below 1 (".5", "-.25"), exponent
// form with "E" for magnitudes below 0.01 or of 10^10 and more ("1.234E-3").
QString XmlFloatToStr(double value, int digits);
// The 8-digit form of header numbers.
inline QString XmlHeaderFloat(double value) { return XmlFloatToStr(value, 8); }
// The 6-digit form of property values.
inline QString XmlFloat6(double value) { return XmlFloatToStr(value, 6); }
// Fixed notation with 9 decimals ("512345.678900000").
QString XmlFixed9(double value);
// A decimal-point number, exponent accepted, no group separator, blanks around
// allowed; false when the text is not one.
bool XmlStrToFloat(const QString &text, double &value);

QString XmlBoolToStr(bool value);
// "true" and "1" (any case) are true; anything else false.
bool XmlStrToBool(const QString &text, bool def = false);

// yyyy-mm-ddThh:nn:ssZ from the date-time as held; the Z is always written.
QString XmlDateTimeToStr(const QDateTime &value);
// Year, month and day from their fixed positions; hour and minute (and seconds and
// milliseconds, 0 when not numbers) when the text is longer than 16 characters;
// anything after them, such as a zone, is ignored. False when the date or the hour
// and minute cannot be read.
bool XmlStrToDateTime(const QString &text, QDateTime &value);

} // namespace wm
