#include "data/data_file.h"

#include "data/data_fields.h"
#include "data/header_texts.h"
#include "data/packed_texts.h"
#include "data/stored_text.h"

#include "foundation/dn_backup.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/exception_message.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/file_names.h"
#include "platform/file_saver.h"
#include "platform/input_bounds.h"
#include "platform/known_folders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace wm {

namespace {

const QDate kSerialZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

const QString kLoadFailure = QStringLiteral("Data Load Failure");

bool hasFolderPart(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
           name.contains(QLatin1Char(':'));
}

QString withSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString projectFolder() { return DNA ? DNA->ProjectFolder : QString(); }

// Tags a data file may hold (its "<" counted before it is parsed, each at most
// one node of the document) and table elements a data set read from one may
// hold: a borehole of 100,000 curves has about 1,400,000 tags and 100,000 tables.
// Past them a file is refused before its document or tables take gigabytes.
constexpr qint64 kMaxDataFileTags = 16'000'000;
constexpr qint64 kMaxDataFileTables = 1'000'000;
qint64 gMaxTags = kMaxDataFileTags;
qint64 gMaxTables = kMaxDataFileTables;
// Levels an element may lie below the root: a data file's fields lie three
// below it. A file nested deeper is damaged or no data file, and whatever lies
// that deep no reader would look for.
constexpr int kMaxDataFileDepth = 64;
// Bytes a character takes at most in UTF-8: a text of more bytes than that many
// times its bound in characters is past it, whatever its characters.
constexpr qsizetype kMostCharBytes = 4;

// Where at lies in bytes, or -1 when it lies elsewhere (a document the XML
// layer converted from another encoding).
qint64 byteOffset(const QByteArray &bytes, const char *at)
{
    if (at < bytes.constData() || at > bytes.constData() + bytes.size())
        return -1;
    return qint64(at - bytes.constData());
}

// The line of the file a byte lies on, from 1; 0 when it is not among the file's
// bytes (a document the XML layer converted from another encoding).
qint64 lineAt(const QByteArray &bytes, const char *at)
{
    if (byteOffset(bytes, at) < 0)
        return 0;
    return 1 + qint64(std::count(bytes.constData(), at, '\n'));
}

// Characters of UTF-8 bytes: every byte but a continuation byte starts one.
qint64 utf8Chars(const char *text, size_t size)
{
    qint64 chars = 0;
    for (size_t i = 0; i < size; ++i)
        chars += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return chars;
}

// The most characters the text of an element may hold: the comments, which an
// import gathers from many lines, as much as such a text; any other a value.
qsizetype valueBound(const TXmlNode &element)
{
    return XmlNameIs(element, "comments") ? kMaxTextChars : kMaxValueChars;
}

// Throws EDataFileBound at the first line of a row block's text longer than a
// line may be, wherever the block stands.
void holdLinesToBound(const TXmlNode &rowData)
{
    const char *lineBegin = nullptr;
    qsizetype line = 0;
    const auto pass = [&](const char *text) {
        for (const char *at = text; *at; ++at) {
            if (*at == '\n' || *at == '\r') {
                line = 0;
                lineBegin = nullptr;
                continue;
            }
            if (!lineBegin)
                lineBegin = at;
            if (++line > kMaxLineBytes)
                throw EDataFileBound(EDataFileBound::TKind::Line, lineBegin);
        }
    };
    // The first text of an element parsed in place is its value.
    pass(rowData.value());
    for (const TXmlNode &c : rowData.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            pass(c.value());
}

// Every element's text within its bound, but the row blocks, whose reader bounds
// their lines and cells: throws EDataFileBound at the first that is not. Over
// the whole document, from its root, also every element within the depth a data
// file holds and every row block's lines within their bound, as the scan of a
// file's windows holds them.
class TValueBounds final : public pugi::xml_tree_walker {
public:
    explicit TValueBounds(bool whole = false) : fWhole(whole) {}

    bool for_each(pugi::xml_node &node) override
    {
        if (node.type() != pugi::node_element)
            return true;
        // The root's children lie a level below it, at the walk's depth 0.
        if (fWhole && depth() + 1 > kMaxDataFileDepth)
            throw EDataFileBound(EDataFileBound::TKind::Depth, node.name());
        if (XmlNameIs(node, "rowData")) {
            if (fWhole)
                holdLinesToBound(node);
            return true;
        }
        // The first text of an element parsed in place is its value.
        size_t bytes = std::strlen(node.value());
        const char *first = bytes > 0 ? node.value() : nullptr;
        for (const TXmlNode &c : node.children()) {
            if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata)
                continue;
            bytes += std::strlen(c.value());
            first = first ? first : c.value();
        }
        const qsizetype most = valueBound(node);
        if (bytes <= size_t(most))
            return true;
        qint64 chars = utf8Chars(node.value(), std::strlen(node.value()));
        for (const TXmlNode &c : node.children())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                chars += utf8Chars(c.value(), std::strlen(c.value()));
        if (chars > most)
            throw EDataFileBound(EDataFileBound::TKind::Value, first, most);
        return true;
    }

private:
    bool fWhole;
};

// Holds the values of a tree parsed from bytes of a file to their bounds. A text
// is never longer than the bytes it came from: a tree of fewer bytes than the
// least bound (most elements of a file, each a curve) needs no walk.
void holdToBounds(TXmlDocument &tree, qsizetype bytes)
{
    if (bytes <= std::min(kMaxValueChars, kMaxTextChars))
        return;
    TValueBounds bounds;
    tree.traverse(bounds);
}

// The message of a file refused for a line or value past its bound, at line
// (0 where it is not known).
QString boundText(const QString &path, qint64 line, const EDataFileBound &bound)
{
    if (bound.Kind == EDataFileBound::TKind::Depth)
        return CannotReadText(path, QStringLiteral("the element at %1 lies more than %2 levels deep, the most a data "
                                                   "file may hold.")
                                        .arg(line > 0 ? QStringLiteral("line %1").arg(line)
                                                      : QStringLiteral("a place of the file"))
                                        .arg(kMaxDataFileDepth));
    if (bound.Kind == EDataFileBound::TKind::InRows)
        return CannotReadText(path, QStringLiteral("the element at %1 stands inside a row block, which holds rows only.")
                                        .arg(line > 0 ? QStringLiteral("line %1").arg(line)
                                                      : QStringLiteral("a place of the file")));
    if (line <= 0)
        return CannotReadText(path, ValueTooLongText(QStringLiteral("an element of the file"), bound.Most));
    if (bound.Kind == EDataFileBound::TKind::Line)
        return CannotReadText(path, LineTooLongText(line));
    return CannotReadText(path, ValueTooLongText(QStringLiteral("line %1").arg(line), bound.Most));
}

// The fewest digits that read back as the number, in the exponent notation of the
// shortest form (1.7976931348623157E308).
QString roundTripText(double value)
{
    char buffer[48];
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const QString text = QString::fromLatin1(buffer, end - buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    QString digits = text.mid(e + 2);
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    return text.left(e) + QLatin1Char('E') + (text.at(e + 1) == QLatin1Char('-') ? QStringLiteral("-") : QString()) + digits;
}

} // namespace

// ---- Helpers ----------------------------------------------------------------------

QDateTime DaySerialToDateTime(double serial)
{
    if (!std::isfinite(serial))
        serial = 0;
    // Past the days a date can count (and a whole number can hold) it names no date.
    constexpr double kMostDays = 1e11;
    if (std::fabs(serial) > kMostDays)
        return QDateTime();
    const double whole = std::trunc(serial);
    qint64 ms = qint64(std::llround(std::fabs(serial - whole) * double(kMsPerDay)));
    qint64 days = qint64(whole);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += serial < 0 ? -1 : 1;
    }
    return QDateTime(kSerialZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double DateTimeToDaySerial(const QDateTime &value)
{
    const qint64 days = kSerialZero.daysTo(value.date());
    const double frac = double(value.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QString ReduceToProjectFolder(const QString &fileName)
{
    if (!hasFolderPart(fileName))
        return fileName;
    const QString slashed = withSlashes(fileName);
    const qsizetype cut = qMax(slashed.lastIndexOf(QLatin1Char('/')), slashed.lastIndexOf(QLatin1Char(':')));
    QString folder = withSlashes(projectFolder());
    if (folder.isEmpty())
        return fileName;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (slashed.left(cut + 1).compare(folder, Qt::CaseInsensitive) == 0)
        return fileName.mid(cut + 1);
    return fileName;
}

// ---- TReadCustom --------------------------------------------------------------------

void TReadCustom::ReadItems(const TXmlNode &node, TBaseDataList &list)
{
    for (const TXmlNode &c : node.children())
        if (XmlNameIs(c, "item"))
            ReadItem(list, c);
}

void TReadCustom::WriteItems(TXmlNode node, TBaseDataList &list)
{
    // While streaming, the element holds a mark where its items go: they are
    // written from the table one at a time (WriteOwnElement), so a table of many
    // rows is never held as a document.
    if (fStreaming) {
        fItemsMark = XmlAddChild(node, "item");
        return;
    }
    for (const auto &row : list.Rows())
        WriteItem(node, *row);
}

void TReadCustom::ReadNames(const TXmlNode &node, QString &name, QString &group)
{
    name = ReadString("name", node);
    group = GroupedKinds.Contains(fType) ? ReadString("group", node) : QString();
}

bool TReadCustom::ReadData(const TXmlNode &node, TWRDataModule &list)
{
    bool given = false;
    return ReadDataInBatches(node, [&] { return std::exchange(given, true) ? TXmlNode() : node; }, list);
}

bool TReadCustom::ReadDataInBatches(const TXmlNode &node, const std::function<TXmlNode()> &nextItems,
                                    TWRDataModule &list)
{
    QString name, group;
    ReadNames(node, name, group);
    // The tables of a file mostly come in runs of one group (a page of curves):
    // a new table shares its group's text with the table before it.
    const int before = list.Count();
    if (before > 0) {
        // The group's text of the table before is shared, not held again.
        if (const QString previous = list.GroupAt(before - 1); previous == group)
            group = previous;
    }
    TBaseDataList *table = list.AddNewList(name, group, fType);
    if (!table)
        return false;
    const int count = list.Count();
    fPrevious = count > 1 && list.Items(count - 1) == table && !list.IsBundled(count - 2) ? list.Items(count - 2) : nullptr;
    for (TXmlNode items = nextItems(); items; items = nextItems())
        ReadItems(items, *table);
    ReadColumnWidths(node, *table, fColCnt);
    return true;
}

void TReadCustom::WriteData(TXmlNode node, TBaseDataList &list)
{
    TXmlNode element = XmlAddChild(node, ElementName());
    WriteString(element, "name", list.TableName);
    if (GroupedKinds.Contains(fType))
        WriteString(element, "group", list.GroupName);
    WriteItems(element, list);
    WriteColumnWidths(element, list, fColCnt);
}

void TReadCustom::StreamData(TXmlOut &out, TBaseDataList &list, TXmlDocument &scratch)
{
    scratch.reset();
    const TXmlNode holder = scratch.append_child("table");
    fStreaming = true;
    WriteData(holder, list);
    fStreaming = false;
    const TXmlReplace own = [&](const TXmlNode &element, int depth) {
        return WriteOwnElement(out, element, depth, list);
    };
    for (const TXmlNode &element : holder.children())
        XmlWriteElement(out, element, 1, own);
}

bool TReadCustom::WriteOwnElement(TXmlOut &out, const TXmlNode &element, int depth, const TBaseDataList &list)
{
    if (!fItemsMark || element != fItemsMark)
        return false;
    WriteItemsOf(out, depth, list, 0, list.Count());
    return true;
}

namespace {

// The elements a header text row is written as where they are its field name
// and its text alone, in the order they are written; empty for a kind whose
// items hold anything else.
std::vector<std::pair<const char *, bool>> plainTextElements(TWRData kind)
{
    TEditData probe;
    probe.FieldName = QStringLiteral("F");
    probe.Text = QStringLiteral("T");
    std::vector<std::pair<const char *, bool>> elements; // the element, and whether it holds the text
    for (const TDataField *field : KindFields(kind).StoredOrder()) {
        if (!field->Element)
            continue;
        const auto *text = std::get_if<TTextRef>(&field->Ref);
        if (!text || field->ColType == ctFile)
            return {};
        const QString &value = ValueIn(*text, probe);
        if (value != QLatin1String("F") && value != QLatin1String("T"))
            return {};
        elements.emplace_back(field->Element, value == QLatin1String("T"));
    }
    return elements.size() == 2 ? elements : decltype(elements)();
}

// Whether the text goes into the file as it is: printable ASCII with nothing to
// escape.
bool plainAscii(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E || u == u'&' || u == u'<' || u == u'>')
            return false;
    }
    return true;
}

void appendAscii(TXmlOut &out, QStringView text)
{
    char buffer[256];
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype n = std::min<qsizetype>(text.size() - at, qsizetype(sizeof buffer));
        for (qsizetype i = 0; i < n; ++i)
            buffer[i] = char(text[at + i].unicode());
        out.Append(buffer, n);
        at += n;
    }
}

// Writes a header text row of plain texts as its item element would be
// written; false, and nothing written, for a row that needs the general road.
bool writePlainItem(TXmlOut &out, int depth, const std::vector<std::pair<const char *, bool>> &elements,
                    QStringView field, QStringView text)
{
    if (elements.empty() || !plainAscii(field) || !plainAscii(text))
        return false;
    out.Indent(depth);
    out.Append("<item>\r\n", 8);
    for (const auto &[element, holdsText] : elements) {
        const QStringView value = holdsText ? text : field;
        const qsizetype name = qsizetype(std::strlen(element));
        out.Indent(depth + 1);
        out.Append("<", 1);
        out.Append(element, name);
        if (value.isEmpty()) {
            out.Append("/>\r\n", 4);
            continue;
        }
        out.Append(">", 1);
        appendAscii(out, value);
        out.Append("</", 2);
        out.Append(element, name);
        out.Append(">\r\n", 3);
    }
    out.Indent(depth);
    out.Append("</item>\r\n", 9);
    return true;
}

} // namespace

void TReadCustom::WriteItemsOf(TXmlOut &out, int depth, const TBaseDataList &list, int from, int to)
{
    TXmlDocument scratch;
    TXmlNode holder = scratch.append_child("items");
    const auto write = [&](const TBaseData &row) {
        WriteItem(holder, row);
        for (TXmlNode item = holder.first_child(); item; item = holder.first_child()) {
            XmlWriteElement(out, item, depth);
            holder.remove_child(item);
        }
    };
    // Rows held packed are written as they lie: most of them (the unit rows of
    // many curves) straight out, the others through a row made for each.
    if (const auto *texts = dynamic_cast<const TEditList *>(&list); texts && texts->PackedTexts()) {
        const TPackedTexts &packed = *texts->PackedTexts();
        const auto elements = plainTextElements(fType);
        for (int i = std::max(from, 0); i < std::min(to, packed.Count()); ++i) {
            if (!writePlainItem(out, depth, elements, packed.Field(i), packed.Text(i)))
                packed.ForEachRowIn(i, i + 1, write);
        }
        return;
    }
    const auto &rows = list.Rows();
    for (int i = from; i < to; ++i)
        write(*rows[size_t(i)]);
}

void TReadCustom::ReadColumnWidths(const TXmlNode &node, TBaseDataList &list, int count)
{
    if (!list.Columns.isEmpty())
        return;
    std::vector<qint32> widths;
    for (const TXmlNode &c : node.children()) {
        if (!XmlNameIs(c, "columnWidth"))
            continue;
        if (int(widths.size()) >= count)
            break;
        qint32 w = 0;
        if (!TryStrToInt(XmlText(c).trimmed(), w))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(XmlText(c)));
        widths.push_back(w);
    }
    widths.resize(size_t(std::max(count, 0)), 80);
    // The widths of the table read before, where they are the same, are shared
    // with it instead of held again.
    if (fPrevious && std::equal(widths.begin(), widths.end(), fPrevious->Columns.begin(), fPrevious->Columns.end())) {
        list.Columns = fPrevious->Columns;
        return;
    }
    for (const qint32 w : widths)
        list.AddColumn(w);
}

void TReadCustom::WriteColumnWidths(TXmlNode node, const TBaseDataList &list, int count)
{
    for (int i = 0; i < count; ++i)
        XmlAddText(node, "columnWidth", QString::number(i < list.Columns.size() ? list.Columns.at(i) : 80));
}

bool TReadCustom::IsEscaped(const TXmlNode &element)
{
    return !XmlAttribute(element, EscapedAttribute).isEmpty();
}

QString TReadCustom::ReadString(const char *name, const TXmlNode &node, const QString &def)
{
    const TXmlNode child = XmlFindChild(node, name);
    if (!child)
        return def;
    return IsEscaped(child) ? UnescapeStoredText(XmlText(child)) : XmlText(child);
}

void TReadCustom::WriteString(TXmlNode node, const char *name, const QString &text)
{
    if (!HoldsNonXmlChars(text)) {
        XmlAddText(node, name, text);
        return;
    }
    XmlSetAttribute(XmlAddText(node, name, EscapeStoredText(text)), EscapedAttribute, QStringLiteral("1"));
}

double TReadCustom::ReadFloat(const char *name, const TXmlNode &node, double def)
{
    const TXmlNode child = XmlFindChild(node, name);
    double value = 0;
    return child && XmlStrToFloat(XmlText(child), value) ? value : def;
}

qint32 TReadCustom::ReadInteger(const char *name, const TXmlNode &node, qint32 def)
{
    const TXmlNode child = XmlFindChild(node, name);
    if (!child)
        return def;
    const QString text = XmlText(child);
    qint32 value = 0;
    if (!TryStrToInt(text.trimmed(), value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double TReadCustom::ReadDate(const char *name, const TXmlNode &node, double def)
{
    const TXmlNode child = XmlFindChild(node, name);
    if (!child)
        return def;
    const QString text = XmlText(child);
    QDateTime value;
    if (!XmlStrToDateTime(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return DateTimeToDaySerial(value);
}

TSymbolRec TReadCustom::ReadSymbol(const char *name, const TXmlNode &node)
{
    TSymbolRec symbol;
    const TXmlNode child = XmlFindChild(node, name);
    if (child)
        symbol.SetSymbol(XmlText(child), QLatin1Char('/'));
    else
        symbol.SetToDefault();
    return symbol;
}

TFloatValue TReadCustom::ReadCell(const char *name, const TXmlNode &node)
{
    const TXmlNode child = XmlFindChild(node, name);
    return child ? CellOf(child) : EmptyFloatValue();
}

TFloatValue TReadCustom::CellOf(const TXmlNode &element)
{
    if (IsEscaped(element))
        return TextCell(UnescapeStoredText(XmlText(element)));
    TFloatValue cell = EmptyFloatValue();
    cell.USSetValue(XmlText(element));
    return cell;
}

TFloatValue TReadCustom::TextCell(const QString &text)
{
    TFloatValue cell = EmptyFloatValue();
    cell.USSetValue(text);
    if (cell.FloatKind == fkReal) {
        cell.FloatKind = fkString;
        cell.Value = std::numeric_limits<double>::infinity();
    }
    return cell;
}

bool TReadCustom::TextCellReadsBack(const QString &text)
{
    if (HoldsNonXmlChars(text))
        return false;
    TFloatValue read = EmptyFloatValue();
    read.USSetValue(text);
    return read.FloatKind == fkString;
}

void TReadCustom::WriteCell(TXmlNode node, const char *name, const TFloatValue &cell)
{
    // A text the reader would take for a number ("1,5" without its thousands
    // separator) or would lose characters of is marked as text and escaped.
    if (cell.FloatKind != fkString || cell.Text.isEmpty() || TextCellReadsBack(cell.Text)) {
        XmlAddText(node, name, CellText(cell));
        return;
    }
    XmlSetAttribute(XmlAddText(node, name, EscapeStoredText(cell.Text)), EscapedAttribute, QStringLiteral("1"));
}

QString TReadCustom::CellText(const TFloatValue &cell)
{
    QString text = cell.AsUSText();
    // Within a rounding of the largest double the fifteen digits of the shortest
    // form lie past it and would read back as text: such a number is written with
    // as many digits as give it back.
    bool readsBack = true;
    if (cell.FloatKind == fkReal && cell.Decimals < 0 && std::isfinite(cell.Value) && std::fabs(cell.Value) > 1e308)
        text.toDouble(&readsBack);
    if (!readsBack)
        return roundTripText(cell.Value);
    // A number with no decimals written as "3,599" would come back in the shortest
    // form ("3599"); the point it was typed with keeps its count of decimals at none.
    if (cell.FloatKind == fkReal && cell.Decimals == 0 && std::isfinite(cell.Value))
        text += QLatin1Char('.');
    return text;
}

// ---- Loading -----------------------------------------------------------------------

namespace {

// A span of a file read by children that is not well-formed: the file is read
// again whole, so that it is refused as a whole parse refuses it.
struct EReadWhole {};
// The bytes of a file read by windows hold more nodes than a data file may.
struct ETooManyNodes {};

// An element of at least so many bytes whose reader takes its items apart is
// read a batch of items at a time, each batch of about kItemBatchBytes: the Curve
// Units of 100,000 curves are one element of 8 MB, a tree of 20 MB.
constexpr qsizetype kItemsApartBytes = qsizetype(1) << 20;
constexpr qsizetype kItemBatchBytes = qsizetype(256) << 10;
// An element of at least so many bytes has its row block read where it lies,
// apart from the parse of the rest of it (at most so many bytes).
constexpr qsizetype kRowsApartBytes = qsizetype(64) << 10;
constexpr qsizetype kRowsShellBytes = qsizetype(64) << 10;

// The bytes a file is read through where its elements can be told apart: each
// element is read from them before the next is found. A few megabytes, against
// a file that holds the data set's values two or three times over.
constexpr qsizetype kWindowBytes = qsizetype(2) << 20;
qsizetype gWindowBytes = kWindowBytes;
// Whether every file is parsed whole, as one the windows cannot follow is.
bool gReadWhole = false;

// Called between two reads of a file's bytes, where the Cancel is asked.
std::function<void()> gBetweenReads;

bool readCancelled()
{
    if (gBetweenReads)
        gBetweenReads();
    return StatusWindowFeedback().Cancelled();
}

// The bound the windows' scan found passed, as the refusal of the file a reader
// throws: a text's bound is kept in its characters.
EDataFileBound PassedBound(const TXmlFileWindows &windows)
{
    const TXmlChildScan::TPassed &passed = windows.Passed();
    const char *at = windows.Bytes().constData() + passed.At;
    switch (passed.Kind) {
    case TXmlChildScan::TPassed::TKind::Line:
        return EDataFileBound(EDataFileBound::TKind::Line, at);
    case TXmlChildScan::TPassed::TKind::Depth:
        return EDataFileBound(EDataFileBound::TKind::Depth, at);
    case TXmlChildScan::TPassed::TKind::Text:
        break;
    }
    return EDataFileBound(EDataFileBound::TKind::Value, at, passed.Most / kMostCharBytes);
}

// The bounds the scan of a data file's windows holds its elements to: a row
// block's lines to the line bound, any other element's text to its value bound
// in bytes (a text of more bytes than its bound can hold in characters; one
// below that the parse of its element measures), every element to the depth a
// data file holds. The parse of a whole file holds its tree to the same.
TXmlScanBounds dataFileScanBounds()
{
    TXmlScanBounds bounds;
    bounds.Depth = kMaxDataFileDepth;
    bounds.Text = [](std::string_view name) {
        TXmlTextBound bound;
        if (XmlNameIs(name, "rowData"))
            bound.LineBytes = kMaxLineBytes;
        else
            bound.TextBytes = kMostCharBytes * (XmlNameIs(name, "comments") ? kMaxTextChars : kMaxValueChars);
        return bound;
    };
    return bounds;
}

// The root's child nodes of a data file, in order, from its whole tree or an
// element at a time from its windows (TXmlFileWindows). A node given is freed
// by Release or by the next call of Next.
class TChildNodes {
public:
    // itemsApart: whether the element at a span of the bytes may have its items
    // read a batch at a time.
    using TItemsApart = std::function<bool(const QByteArray &bytes, TXmlSpan span)>;

    TChildNodes(TXmlFileDocument &whole, TItemsApart itemsApart) : fWhole(&whole), fItemsApart(std::move(itemsApart))
    {
        fNext = XmlRoot(whole.Doc).first_child();
    }
    // first: the first element the windows gave.
    TChildNodes(TXmlFileWindows &windows, TXmlSpan first, TItemsApart itemsApart)
        : fWindows(&windows), fItemsApart(std::move(itemsApart)), fFirst(first)
    {
    }

    bool Windowed() const { return fWindows != nullptr; }
    // The root of the whole tree.
    TXmlNode Root() const { return XmlRoot(fWhole->Doc); }
    const char *RootName() const { return fWindows ? fWindows->RootName().constData() : XmlRoot(fWhole->Doc).name(); }

    // The text of the file's first version element; null when there is none.
    // Read from windows it must be the first element (the file is read whole
    // otherwise: throws EReadWhole), read from a copy of its span, which is
    // parsed in place later.
    std::optional<QString> Version() const
    {
        if (!fWindows) {
            const TXmlNode versionNode = XmlFindChild(XmlRoot(fWhole->Doc), "version");
            return versionNode ? std::optional<QString>(XmlText(versionNode)) : std::nullopt;
        }
        const QByteArray &bytes = fWindows->Bytes();
        if (!XmlSpanNameIs(bytes, fFirst, "version"))
            throw EReadWhole();
        TXmlDocument doc;
        try {
            XmlLoadFromBytes(doc, bytes.sliced(fFirst.Begin, fFirst.End - fFirst.Begin), QString());
        } catch (const EXmlError &) {
            throw EReadWhole();
        }
        return XmlText(XmlRoot(doc));
    }

    // The next node; null past the last. Read from windows, an element is held
    // to its bounds (TValueBounds) before it is given; one that is not
    // well-formed, or a file the windows' scan cannot follow further, throws
    // EReadWhole, a Cancel while bytes are read EZaruroAbort. A large element
    // whose items may be read apart comes as a shell of its other children
    // (InBatches), its items from NextItems.
    TXmlNode Next()
    {
        if (!fWindows) {
            fGiven = fNext;
            if (fNext)
                fNext = fNext.next_sibling();
            return fGiven;
        }
        Release();
        TXmlSpan span = fFirst;
        if (span.Begin >= 0) {
            fFirst = TXmlSpan{-1, -1};
        } else {
            // An element of items too long for the window is read a batch of
            // items at a time as they come, so that the window stays small.
            TXmlFileWindows::TStep step = fWindows->Next(span, cancelled, kItemsApartBytes);
            if (step == TXmlFileWindows::TStep::Long) {
                if (fItemsApart(fWindows->Bytes(), span) && itemsAsTheyCome(span))
                    return fSpan.document_element();
                step = fWindows->Next(span, cancelled);
            }
            switch (step) {
            case TXmlFileWindows::TStep::Element:
                break;
            case TXmlFileWindows::TStep::End:
                return TXmlNode();
            case TXmlFileWindows::TStep::Cannot:
            case TXmlFileWindows::TStep::Long:
                throw EReadWhole();
            case TXmlFileWindows::TStep::Cancelled:
                throw EZaruroAbort(OperationAbortedText());
            case TXmlFileWindows::TStep::Bound:
                throw PassedBound(*fWindows);
            case TXmlFileWindows::TStep::Nodes:
                throw ETooManyNodes();
            }
        }
        QByteArray &bytes = fWindows->Bytes();
        fNameAt = bytes.constData() + span.Begin + 1;
        if (span.End - span.Begin >= kItemsApartBytes && fItemsApart(bytes, span) && shellOf(bytes, span))
            return fSpan.document_element();
        if (span.End - span.Begin >= kRowsApartBytes && rowsApart(bytes, span))
            return fSpan.document_element();
        if (!XmlLoadSpanInPlace(fSpan, bytes, span))
            throw EReadWhole();
        holdToBounds(fSpan, span.End - span.Begin);
        return fSpan.document_element();
    }
    bool InBatches() const { return fInBatches; }
    // The text of the row block of the node given where it was read apart from
    // its tree (rowsApart); null otherwise.
    std::optional<QByteArrayView> RowText() const { return fRowText; }
    // The next batch of the items of the node given in batches, as the children of
    // the node given; null past the last.
    TXmlNode NextItems()
    {
        fBatch.reset();
        if (fAsTheyCome)
            return itemsComing();
        if (fBatchAt >= fBatches.size())
            return TXmlNode();
        const TXmlSpan batch = fBatches[fBatchAt++];
        if (!XmlLoadSpanInPlace(fBatch, fWindows->Bytes(), batch, true))
            throw EReadWhole();
        holdToBounds(fBatch, batch.End - batch.Begin);
        return fBatch;
    }
    // Where the name of the node last given lies in the file's bytes.
    const char *NameAt(const TXmlNode &node) const { return fWindows ? fNameAt : node.name(); }
    // The line of the file a byte of the node last given lies on; 0 when it is
    // not among the file's bytes (a document the XML layer converted from
    // another encoding).
    qint64 LineAt(const char *at) const { return fWindows ? fWindows->LineAt(at) : lineAt(fWhole->Bytes, at); }
    // The share of the file, in thousandths, before a byte of the node last
    // given; -1 for one elsewhere.
    int PermilleAt(const char *at) const
    {
        const qint64 offset = fWindows ? fWindows->FileOffset(at) : byteOffset(fWhole->Bytes, at);
        const qint64 size = fWindows ? fWindows->FileSize() : fWhole->Bytes.size();
        return offset < 0 ? -1 : int(std::min<qint64>(offset * 1000 / std::max<qint64>(1, size), 1000));
    }
    // Frees the node last given: a file of many tables is then never held as a
    // whole tree beside the whole data set.
    void Release()
    {
        if (fWindows) {
            fSpan.reset();
            fRowText.reset();
            fBatch.reset();
            fBatches.clear();
            fBatchAt = 0;
            fInBatches = false;
            // The root's children go on after the element, however many of its
            // items were taken.
            if (fAsTheyCome)
                fWindows->GoOnAt(fElementEnd, true);
            fAsTheyCome = false;
        } else if (fGiven) {
            XmlRoot(fWhole->Doc).remove_child(fGiven);
        }
        fGiven = TXmlNode();
    }

private:
    static bool cancelled() { return readCancelled(); }

    // The element whose start the windows hold at span (Long) read as shellOf
    // reads it, without the window holding it whole: a first pass through it
    // tells its children apart and notes those that are no items, which make
    // fSpan's shell each read on its own; its items then come a batch at a time
    // from a second pass (itemsComing). False, and the windows back at its
    // start, where its children cannot be told apart.
    bool itemsAsTheyCome(TXmlSpan span)
    {
        const QByteArray &bytes = fWindows->Bytes();
        const qint64 start = fWindows->FileOffset(bytes.constData() + span.Begin);
        std::vector<std::pair<qint64, qsizetype>> others;
        fWindows->Children(start);
        for (;;) {
            TXmlSpan child;
            const TXmlFileWindows::TStep step = fWindows->NextChild(child, cancelled);
            if (step == TXmlFileWindows::TStep::Cancelled)
                throw EZaruroAbort(OperationAbortedText());
            if (step == TXmlFileWindows::TStep::Bound)
                throw PassedBound(*fWindows);
            if (step == TXmlFileWindows::TStep::Nodes)
                throw ETooManyNodes();
            if (step == TXmlFileWindows::TStep::Cannot) {
                fWindows->GoOnAt(start, false);
                return false;
            }
            if (step == TXmlFileWindows::TStep::End) {
                fElementEnd = fWindows->FileOffset(fWindows->Bytes().constData() + child.End);
                break;
            }
            if (!XmlSpanNameIs(fWindows->Bytes(), child, "item"))
                others.emplace_back(fWindows->FileOffset(fWindows->Bytes().constData() + child.Begin),
                                    child.End - child.Begin);
        }
        TXmlNode shell = fSpan.append_child(fWindows->ParentName().constData());
        for (const auto &[at, size] : others) {
            const TXmlSpan child = fWindows->Load(at, size);
            TXmlDocument part;
            if (!XmlLoadSpanInPlace(part, fWindows->Bytes(), child))
                throw EReadWhole();
            holdToBounds(part, child.End - child.Begin);
            shell.append_copy(part.document_element());
        }
        // The windows at the element again, its name where NameAt finds it.
        fWindows->Children(start);
        fAsTheyCome = true;
        fInBatches = true;
        fItemsEnded = false;
        fPending = nextChild(start);
        fNameAt = fWindows->Bytes().constData() + fWindows->WindowAt(start) + 1;
        return true;
    }

    // The next child of the element read as they come, the bytes from keepFrom
    // on kept; an empty span past the last.
    TXmlSpan nextChild(qint64 keepFrom)
    {
        TXmlSpan child;
        switch (fWindows->NextChild(child, cancelled, keepFrom)) {
        case TXmlFileWindows::TStep::Element:
            return child;
        case TXmlFileWindows::TStep::End:
            return TXmlSpan{child.End, child.End};
        case TXmlFileWindows::TStep::Cancelled:
            throw EZaruroAbort(OperationAbortedText());
        case TXmlFileWindows::TStep::Bound:
            throw PassedBound(*fWindows);
        case TXmlFileWindows::TStep::Nodes:
            throw ETooManyNodes();
        default:
            // The first pass told them apart: the file changed since.
            throw EReadWhole();
        }
    }

    // The next run of items of the element read as they come, cut as shellOf
    // cuts them; null past the last.
    TXmlNode itemsComing()
    {
        // The run as a file offset and a size: the window may let go of the
        // bytes before it while the next child is found.
        qint64 runAt = -1;
        qsizetype runSize = 0;
        while (!fItemsEnded) {
            const TXmlSpan child = fPending.Begin >= 0 ? fPending : nextChild(runAt);
            fPending = TXmlSpan{-1, -1};
            if (child.End == child.Begin) {
                fItemsEnded = true;
                break;
            }
            const QByteArray &bytes = fWindows->Bytes();
            if (!XmlSpanNameIs(bytes, child, "item")) {
                if (runAt >= 0)
                    break;
                continue;
            }
            if (runAt < 0) {
                runAt = fWindows->FileOffset(bytes.constData() + child.Begin);
            } else if (child.End - fWindows->WindowAt(runAt) > kItemBatchBytes) {
                fPending = child;
                break;
            }
            runSize = child.End - fWindows->WindowAt(runAt);
        }
        if (runAt < 0)
            return TXmlNode();
        const TXmlSpan run{fWindows->WindowAt(runAt), fWindows->WindowAt(runAt) + runSize};
        if (!XmlLoadSpanInPlace(fBatch, fWindows->Bytes(), run, true))
            throw EReadWhole();
        holdToBounds(fBatch, run.End - run.Begin);
        return fBatch;
    }

    // Makes fSpan the element but the text of its row block, where that is one
    // CDATA section (as files are written), parsed from a copy of the rest, and
    // fRowText the section's text where it lies: the parse then does not pass
    // over a block of tens of megabytes before its reader does. False, and
    // nothing made, for any other element or a shell of more than a few kilobytes
    // (a value past its bound is told at its line in the window).
    bool rowsApart(const QByteArray &bytes, TXmlSpan span)
    {
        QByteArray name;
        std::vector<TXmlSpan> children;
        if (!XmlElementChildSpans(bytes, span, name, children))
            return false;
        const auto block = std::find_if(children.begin(), children.end(), [&bytes](const TXmlSpan &child) {
            return XmlSpanNameIs(bytes, child, "rowData");
        });
        TXmlSpan text;
        if (block == children.end() || !XmlSingleCDataSpan(bytes, *block, text)
            || (text.Begin - span.Begin) + (span.End - text.End) > kRowsShellBytes)
            return false;
        // A NUL ends a parse of the section; the parse would refuse the element.
        if (std::memchr(bytes.constData() + text.Begin, 0, size_t(text.End - text.Begin)))
            throw EReadWhole();
        fShellBytes = bytes.sliced(span.Begin, text.Begin - span.Begin) + bytes.sliced(text.End, span.End - text.End);
        if (!XmlLoadSpanInPlace(fSpan, fShellBytes, TXmlSpan{0, fShellBytes.size()}))
            throw EReadWhole();
        fRowText = QByteArrayView(bytes.constData() + text.Begin, text.End - text.Begin);
        return true;
    }

    // Makes fSpan a shell of the element's children other than its items, each
    // parsed on its own and held to its bounds, and fBatches the spans of runs of
    // its items; false, and nothing made, where its children cannot be told apart.
    bool shellOf(QByteArray &bytes, TXmlSpan span)
    {
        QByteArray name;
        std::vector<TXmlSpan> children;
        if (!XmlElementChildSpans(bytes, span, name, children))
            return false;
        TXmlNode shell = fSpan.append_child(name.constData());
        TXmlSpan run{-1, -1};
        const auto endRun = [&] {
            if (run.Begin >= 0)
                fBatches.push_back(run);
            run = TXmlSpan{-1, -1};
        };
        for (const TXmlSpan &child : children) {
            if (XmlSpanNameIs(bytes, child, "item")) {
                if (run.Begin >= 0 && child.End - run.Begin > kItemBatchBytes)
                    endRun();
                if (run.Begin < 0)
                    run.Begin = child.Begin;
                run.End = child.End;
                continue;
            }
            endRun();
            TXmlDocument part;
            if (!XmlLoadSpanInPlace(part, bytes, child))
                throw EReadWhole();
            holdToBounds(part, child.End - child.Begin);
            shell.append_copy(part.document_element());
        }
        endRun();
        fInBatches = true;
        return true;
    }

    TXmlFileDocument *fWhole = nullptr;
    TXmlFileWindows *fWindows = nullptr;
    TItemsApart fItemsApart;
    TXmlSpan fFirst{-1, -1};
    TXmlNode fNext;
    TXmlNode fGiven;
    TXmlDocument fSpan;
    // The bytes of the element read apart from its row block, and that block's text.
    QByteArray fShellBytes;
    std::optional<QByteArrayView> fRowText;
    const char *fNameAt = nullptr;
    bool fInBatches = false;
    std::vector<TXmlSpan> fBatches;
    size_t fBatchAt = 0;
    TXmlDocument fBatch;
    // An element's items read as they come: the child found and not yet taken
    // (an empty span for the element's end), whether its end was met, and the
    // file offset past it.
    bool fAsTheyCome = false;
    TXmlSpan fPending{-1, -1};
    bool fItemsEnded = false;
    qint64 fElementEnd = 0;
};

// The data set of the file whose root's children nodes gives; null, having said
// why, when the file is refused (a line or value past its bound among them).
// Throws EReadWhole for a file read from windows that is to be read whole.
std::unique_ptr<TWRDataModule> readParsedFile(const QString &path, TChildNodes &nodes)
{
    auto data = std::make_unique<TWRDataModule>();
    data->Name = path;

    if (qstrcmp(nodes.RootName(), "WelmoraData") != 0) {
        ErrorBox(kLoadFailure,
                QStringLiteral("The file \"%1\" is not in the correct format (WelmoraData).").arg(path));
        return nullptr;
    }

    double version = 0;
    const std::optional<QString> versionValue = nodes.Version();
    if (!versionValue || !XmlStrToFloat(*versionValue, version) || version < 1) {
        if (!versionValue || !XmlStrToFloat(*versionValue, version))
            version = 0;
        ErrorBox(kLoadFailure,
                FormatLocal(QStringLiteral("The file \"%s\" is not the correct version (required:%f actual:%f)."),
                            {TFmtArg(path), TFmtArg(1.0), TFmtArg(version)}));
        return nullptr;
    }
    StatusMessageFmt(QStringLiteral(" WR Data file version is %f ..."), version);

    // Read from windows, a span that is not well-formed refuses the file only
    // when it is reached: the warnings of elements no reader knows wait until the
    // read ends otherwise, so that such a file is refused before any of them is
    // shown, as a whole parse refuses it.
    QStringList unknown;
    const auto warnOfUnknown = [&unknown] {
        for (const QString &name : std::as_const(unknown))
            AskUser(TMsgDlgType::mtWarning, kLoadFailure, QStringLiteral("No reader found for node \"%1\"").arg(name),
                    mbOK);
        unknown.clear();
    };
    try {
        // Every value within its bound before any is read, so that a damaged file
        // is refused before a gigabyte value is taken in; read from windows, each
        // element before it is read.
        if (!nodes.Windowed()) {
            TValueBounds bounds(true);
            TXmlNode root = nodes.Root();
            root.traverse(bounds);
        }

        // A file of many tables: each is found or added by a hash probe.
        TDataListIndex index(*data);
        // Each line costs a log entry and a repaint: a file of 100,000 curves would
        // spend most of its load on them. The line is shown again for another kind,
        // or a tenth of a second after the last, which keeps the window painted.
        int shownKind = -1;
        QElapsedTimer sinceShown;
        qint64 tables = 0;
        IJobFeedback &feedback = StatusWindowFeedback();
        // An element read goes from the document, so that a file of many tables is
        // not held as a whole document beside the whole data set.
        for (TXmlNode node = nodes.Next(); node; nodes.Release(), node = nodes.Next()) {
            if (node.type() != pugi::node_element || XmlNameIs(node, "version"))
                continue;
            try {
                if (feedback.Cancelled())
                    throw EZaruroAbort(OperationAbortedText());
                int kind = -1;
                for (int k = 0; k < WRDataCount; ++k)
                    if (XmlNameIs(node, WRDataElementNames[size_t(k)])) {
                        kind = k;
                        break;
                    }
                if (kind < 0) {
                    unknown << XmlName(node);
                    if (!nodes.Windowed())
                        warnOfUnknown();
                    continue;
                }
                if (kind != wrBase && ++tables > gMaxTables) {
                    warnOfUnknown();
                    ErrorBox(kLoadFailure,
                            CannotReadText(path, QStringLiteral("the table at line %1 is one more than the %2 a data set "
                                                                "may hold.")
                                                     .arg(nodes.LineAt(nodes.NameAt(node)))
                                                     .arg(gMaxTables)));
                    return nullptr;
                }
                if (kind != shownKind || sinceShown.hasExpired(100)) {
                    StatusMessageFmt(QStringLiteral("  Adding data for \"%s\" ..."), WRDataName(TWRData(kind)));
                    // The gauge moves with the share of the file read, so a file of many
                    // tables does not stand at 0 % while its lines scroll by.
                    const int permille = nodes.PermilleAt(nodes.NameAt(node));
                    if (permille >= 0)
                        feedback.Progress(permille, 1000);
                    shownKind = kind;
                    sinceShown.start();
                }
                const int tablesBefore = data->Count();
                std::unique_ptr<TReadCustom> reader = NewDataReader(TWRData(kind));
                if (const std::optional<QByteArrayView> rows = nodes.RowText())
                    reader->SetRowText(*rows);
                if (nodes.InBatches())
                    reader->ReadDataInBatches(node, [&nodes] { return nodes.NextItems(); }, *data);
                else
                    reader->ReadData(node, *data);
                // A short curve goes beside the ones before it instead of holding a
                // table object of its own: a file of 100,000 of them would otherwise
                // cost twenty times its readings. A curve whose rows joined a table
                // of its name read before stays a table: bundled again after every
                // join, its rows were copied once a join.
                if (kind == wrPoint && data->Count() > tablesBefore)
                    data->BundleLast();
            } catch (const EReadWhole &) {
                throw;
            } catch (const ETooManyNodes &) {
                throw;
            } catch (const EXmlError &) {
                // The file changed while it was read: none of it counts.
                throw;
            } catch (...) {
                warnOfUnknown();
                throw;
            }
        }
    } catch (const EDataFileBound &bound) {
        // Told while the bytes it points into are those of the element read.
        ErrorBox(kLoadFailure, boundText(path, nodes.LineAt(bound.At), bound));
        return nullptr;
    }
    warnOfUnknown();
    data->TrimPacked();
    return data;
}

// The kind of the element at a span of bytes, -1 for none.
int kindAt(const QByteArray &bytes, TXmlSpan span)
{
    for (int k = 0; k < WRDataCount; ++k)
        if (XmlSpanNameIs(bytes, span, WRDataElementNames[size_t(k)]))
            return k;
    return -1;
}

bool itemsApart(const QByteArray &bytes, TXmlSpan span)
{
    const int kind = kindAt(bytes, span);
    const std::unique_ptr<TReadCustom> reader = kind >= 0 ? NewDataReader(TWRData(kind)) : nullptr;
    return reader && reader->ReadsItemsApart();
}

// The data set of the file at path; null, having said why, when the file is
// refused. A file is read from windows of its bytes, an element at a time,
// where its elements can be told apart in them; else, or where a span is not
// well-formed, it is read again whole, which refuses a damaged file as it
// always did.
std::unique_ptr<TWRDataModule> readDataFile(const QString &path)
{
    StatusMessageFmt(QStringLiteral("Reading data from \"%s\" ..."), QFileInfo(path).fileName());
    // The file as opened here is what every later read of it must find, or the
    // read would take a file rewritten meanwhile as a mix of two.
    std::optional<TXmlFileWindows> windows;
    // A file of more nodes than any data set has is refused before they take
    // room: counted as the windows read the bytes, and before a parse of the
    // whole in a pass over them, not a parse.
    const auto tooMany = [&path] {
        return EXmlError(CannotReadText(
            path, QStringLiteral("it holds more than %1 elements, the most a data file may hold.").arg(gMaxTags)));
    };
    try {
        windows.emplace(path, gWindowBytes);
        windows->SetBounds(dataFileScanBounds());
        windows->SetMostNodes(gMaxTags);
        TXmlSpan first;
        switch (gReadWhole ? TXmlFileWindows::TStep::Cannot : windows->Next(first, readCancelled)) {
        case TXmlFileWindows::TStep::Cancelled:
            throw EZaruroAbort(OperationAbortedText());
        case TXmlFileWindows::TStep::Nodes:
            throw tooMany();
        case TXmlFileWindows::TStep::Bound: {
            const EDataFileBound bound = PassedBound(*windows);
            ErrorBox(kLoadFailure, boundText(path, windows->LineAt(bound.At), bound));
            return nullptr;
        }
        case TXmlFileWindows::TStep::Element:
            try {
                TChildNodes nodes(*windows, first, itemsApart);
                return readParsedFile(path, nodes);
            } catch (const EReadWhole &) {
            } catch (const ETooManyNodes &) {
                throw tooMany();
            }
            break;
        default:
            break;
        }
        const qint64 nodes = windows->CountNodes(readCancelled);
        if (nodes < 0)
            throw EZaruroAbort(OperationAbortedText());
        if (nodes > gMaxTags)
            throw tooMany();
    } catch (const EXmlError &e) {
        // A damaged file is refused like a file of the wrong format, naming it.
        ErrorBox(kLoadFailure, QString::fromStdString(e.what()));
        return nullptr;
    }

    // The file's bytes hold the document's texts (so the file is in memory once)
    // and outlive it; a large file's parse hears the job's Cancel as it goes.
    std::shared_ptr<TXmlFileDocument> parse;
    try {
        parse = XmlLoadFromFileHearing(path, readCancelled, {}, qint64(4) << 20, &windows->Stamp());
        if (!parse)
            throw EZaruroAbort(OperationAbortedText());
    } catch (const EXmlError &e) {
        ErrorBox(kLoadFailure, QString::fromStdString(e.what()));
        return nullptr;
    }
    TChildNodes nodes(*parse, itemsApart);
    return readParsedFile(path, nodes);
}

} // namespace

void SetDataFileCountBoundsForTesting(qint64 tags, qint64 tables)
{
    gMaxTags = tags > 0 ? tags : kMaxDataFileTags;
    gMaxTables = tables > 0 ? tables : kMaxDataFileTables;
}

void SetDataFileWindowForTesting(qsizetype bytes) { gWindowBytes = bytes > 0 ? bytes : kWindowBytes; }

void SetDataFileReadWholeForTesting(bool whole) { gReadWhole = whole; }

void SetDataFileBetweenReadsForTesting(std::function<void()> hook) { gBetweenReads = std::move(hook); }

bool LoadDataFile(const QString &fileName, std::unique_ptr<TWRDataModule> &dataSet)
{
    dataSet.reset();
    QString path = fileName;
    if (!hasFolderPart(fileName)) {
        QString folder = projectFolder();
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        path = folder + fileName;
    }
    if (!IsExistingFile(path)) {
        ErrorBox(kLoadFailure, QStringLiteral("Unable to locate file \"%1\".").arg(path));
        return false;
    }

    // Hidden when the load ends, however it ends; inside a job the user waits
    // for, the job's end hides it, and a Cancel pressed meanwhile is still heard.
    const THideStatusWhenIdle hideStatus;
    try {
        std::unique_ptr<TWRDataModule> data = readDataFile(path);
        if (!data)
            return false;
        dataSet = std::move(data);
        return true;
    } catch (const std::bad_alloc &) {
        // What was read so far is freed on the way here; the open data stays as it was.
        ErrorBox(kLoadFailure, NoMemoryToReadText(path));
    }
    return false;
}

// ---- Saving --------------------------------------------------------------------------

namespace {

// The root element with its attributes, the version and the header: all of the
// document but the tables.
TXmlNode buildRootAndHeader(const TWRDataModule &dataSet, TXmlDocument &doc)
{
    doc.reset();
    TXmlNode root = doc.append_child("WelmoraData");
    XmlSetAttribute(root, "xmlns:xsi", QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    XmlSetAttribute(root, "xsi:noNamespaceSchemaLocation", QStringLiteral("Welmora8.xsd"));
    XmlAddText(root, "version", XmlHeaderFloat(1));

    TXmlNode header = XmlAddChild(root, "header");
    XmlAddText(header, "modified", XmlDateTimeToStr(DaySerialToDateTime(dataSet.LastModified)));
    XmlAddText(header, "easting", XmlFixed9(dataSet.Easting));
    XmlAddText(header, "northing", XmlFixed9(dataSet.Northing));
    XmlAddText(header, "elevation", XmlHeaderFloat(dataSet.Elevation));
    XmlAddText(header, "collarElevation", XmlHeaderFloat(dataSet.Collar));
    XmlAddText(header, "startDepth", XmlHeaderFloat(dataSet.TopDepth));
    XmlAddText(header, "endDepth", XmlHeaderFloat(dataSet.BaseDepth));
    TReadCustom::WriteString(header, "comments", dataSet.Comments);
    return root;
}

// fn(writer, table) for every table of the data set in order.
template <typename Fn>
void forEachTableWriter(const TWRDataModule &dataSet, Fn &&fn)
{
    for (int i = 0; i < dataSet.Count(); ++i) {
        // A bundled curve is written from a table made for it alone, so that
        // a save leaves the bundle as it was.
        dataSet.ReadTable(i, [&fn](TBaseDataList &table) {
            std::unique_ptr<TReadCustom> writer = NewDataReader(table.TableType());
            if (writer && table.TableType() != wrBase)
                fn(*writer, table);
        });
    }
}

} // namespace

void BuildDataDocument(const TWRDataModule &dataSet, TXmlDocument &doc)
{
    TXmlNode root = buildRootAndHeader(dataSet, doc);
    forEachTableWriter(dataSet, [&](TReadCustom &writer, TBaseDataList &table) { writer.WriteData(root, table); });
}

QByteArray DataFileBytes(const TWRDataModule &dataSet)
{
    TXmlDocument doc;
    BuildDataDocument(dataSet, doc);
    return XmlWriteReadable(doc);
}

void WriteDataFile(const TWRDataModule &dataSet, TXmlOut &out)
{
    TXmlDocument doc;
    const TXmlNode root = buildRootAndHeader(dataSet, doc);
    out.Append(XmlReadableDeclaration, qsizetype(sizeof XmlReadableDeclaration - 1));
    XmlWriteOpen(out, root, 0);
    for (const TXmlNode &element : root.children())
        XmlWriteElement(out, element, 1);
    TXmlDocument scratch;
    forEachTableWriter(dataSet, [&](TReadCustom &writer, TBaseDataList &table) {
        if (!out.Failed())
            writer.StreamData(out, table, scratch);
    });
    XmlWriteClose(out, root, 0);
}

QString ImportedDataSource(const QString &projectFolder, const QString &value)
{
    const QString name = SafeFileName(value) + QStringLiteral(".ldat8");
    return projectFolder.isEmpty() ? name : IncludeTrailingPathDelimiter(projectFolder) + name;
}

namespace {

// The bytes of a save as its progress, against the size of the file it
// replaces or, for a new file, a guess from the rows; Cancel is asked every
// megabyte.
class TWriteProgress {
public:
    TWriteProgress(IJobFeedback &feedback, const QString &fileName, const TWRDataModule &dataSet)
        : fFeedback(feedback)
    {
        qint64 rows = 0;
        for (int i = 0; i < dataSet.Count(); ++i)
            rows += dataSet.RowsAt(i) + 1;
        fTotal = std::max({QFileInfo(fileName).size(), rows * 24, qint64(1)});
        fFeedback.Step(QStringLiteral("Writing data to \"%1\" ...").arg(QFileInfo(fileName).fileName()));
    }
    // False once Cancel was pressed.
    bool Wrote(qint64 bytes)
    {
        fWritten += bytes;
        if (fWritten < fNextAsk)
            return true;
        fNextAsk = fWritten + kAskEvery;
        fFeedback.Progress(int(std::min(fWritten, fTotal - 1) * 1000 / fTotal), 1000);
        fCancelled = fFeedback.Cancelled();
        return !fCancelled;
    }
    bool Cancelled() const { return fCancelled; }

private:
    static constexpr qint64 kAskEvery = 1 << 20;
    IJobFeedback &fFeedback;
    qint64 fTotal = 0;
    qint64 fWritten = 0;
    qint64 fNextAsk = 0;
    bool fCancelled = false;
};

} // namespace

void SaveDataFile(const QString &fileName, const TWRDataModule *dataSet, IJobFeedback &feedback, TSaveMode mode)
{
    if (!dataSet) {
        ErrorBox(QStringLiteral("No data"), QStringLiteral("The Welmora data is missing"));
        return;
    }
    // The old file is replaced only once the new one is complete; a writer that
    // throws, or a Cancel, on the way leaves it as it was, and the backup is
    // made only of a file that is replaced.
    TFileSaver saver(fileName, mode);
    if (saver.Open()) {
        TWriteProgress progress(feedback, fileName, *dataSet);
        TXmlOut out([&](const QByteArray &bytes) { return saver.Write(bytes) && progress.Wrote(bytes.size()); });
        WriteDataFile(*dataSet, out);
        // The last bytes go with Flush, which may meet the Cancel too.
        const bool written = out.Flush();
        if (progress.Cancelled())
            throw EZaruroAbort(OperationAbortedText());
        if (written) {
            if (mode == TSaveMode::Replace)
                BackupFile(fileName);
            saver.Commit();
        }
    }
    const TSaveResult &saved = saver.Result();
    if (!saved.Ok && mode == TSaveMode::NewOnly && FileNameTaken(fileName))
        throw EDataFileTaken(QStringLiteral("The file \"%1\" exists already.").arg(fileName));
    if (!saved.Ok && saved.FailedStep == TSaveStep::Open)
        throw EInOutError(QStringLiteral("Unable to create file \"%1\": %2").arg(fileName, saved.Reason));
    if (!saved.Ok)
        throw EInOutError(QStringLiteral("Unable to write file \"%1\": %2").arg(fileName, saved.Reason));
}

} // namespace wm
