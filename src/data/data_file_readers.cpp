// The reader-writer of each data kind. The rows of most kinds are read and written
// field by field from the fields their row class declares (data/data_fields.h).
#include "data/data_fields.h"
#include "data/data_file.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/packed_points.h"
#include "data/packed_texts.h"
#include "data/point_data.h"
#include "data/stored_text.h"
#include "foundation/dn_text.h"
#include "platform/clock.h"
#include "platform/input_bounds.h"
#include "platform/large_pages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <variant>

namespace wm {

namespace {

std::unique_ptr<TBaseData> newRow(TWRData kind)
{
    std::unique_ptr<TBaseData> row = NewDataRow(kind);
    if (!row)
        throw Exception(QStringLiteral("Unknown Data Type"));
    return row;
}

// A row about to be written is of the kind's row class.
void checkRow(TWRData kind, const TBaseData &row)
{
    if (!KindFields(kind).Holds(row))
        throw Exception(QStringLiteral("Unknown Data Type"));
}

// ---- One field as a child element of an item ----------------------------------------

QString storedText(const TDataField &field, const QString &text)
{
    return field.ColType == ctFile ? ReduceToProjectFolder(text) : text;
}

struct TElementReader {
    const TDataField &Field;
    const TXmlNode &Item;
    TBaseData &Row;

    void operator()(std::monostate) const {}
    void operator()(TCellRef ref) const { ref(Row) = TReadCustom::ReadCell(Field.Element, Item); }
    void operator()(TTextRef ref) const
    {
        ref(Row) = storedText(Field, TReadCustom::ReadString(Field.Element, Item));
    }
    void operator()(TIntegerRef ref) const { ref(Row) = TReadCustom::ReadInteger(Field.Element, Item, 0); }
    void operator()(TDateRef ref) const { ref(Row) = TReadCustom::ReadDate(Field.Element, Item, 0); }
    void operator()(TSymbolRef ref) const { ref(Row) = TReadCustom::ReadSymbol(Field.Element, Item); }
};

struct TElementWriter {
    const TDataField &Field;
    TXmlNode Item;
    const TBaseData &Row;

    void operator()(std::monostate) const {}
    void operator()(TCellRef ref) const { TReadCustom::WriteCell(Item, Field.Element, ValueIn(ref, Row)); }
    void operator()(TTextRef ref) const { TReadCustom::WriteString(Item, Field.Element, storedText(Field, ValueIn(ref, Row))); }
    void operator()(TIntegerRef ref) const { add(QString::number(ValueIn(ref, Row))); }
    void operator()(TDateRef ref) const { add(XmlDateTimeToStr(DaySerialToDateTime(ValueIn(ref, Row)))); }
    void operator()(TSymbolRef ref) const { add(ValueIn(ref, Row).AsString(QLatin1Char('/'))); }

private:
    void add(const QString &text) const { XmlAddText(Item, Field.Element, text); }
};

void readFields(TWRData kind, const TXmlNode &item, TBaseData &row)
{
    for (const TDataField *field : KindFields(kind).StoredOrder()) {
        if (field->Element)
            std::visit(TElementReader{*field, item, row}, field->Ref);
    }
}

// Appends an item element with the row's fields.
TXmlNode writeFields(TWRData kind, TXmlNode node, const TBaseData &row)
{
    TXmlNode item = XmlAddChild(node, "item");
    for (const TDataField *field : KindFields(kind).StoredOrder()) {
        if (field->Element)
            std::visit(TElementWriter{*field, item, row}, field->Ref);
    }
    return item;
}

// ---- Header ---------------------------------------------------------------------

class TReadBase : public TReadCustom {
public:
    TReadBase() { fType = wrBase; }
    void ReadItem(TBaseDataList &, const TXmlNode &) override {}
    void WriteItem(TXmlNode, const TBaseData &) override {}
    bool ReadData(const TXmlNode &node, TWRDataModule &list) override
    {
        if (const TXmlNode modified = XmlFindChild(node, "modified")) {
            QDateTime when;
            list.LastModified = XmlStrToDateTime(XmlText(modified), when) ? DateTimeToDaySerial(when)
                                                                          : DateTimeToDaySerial(NowLocal());
        }
        list.Easting = ReadFloat("easting", node, 0);
        list.Northing = ReadFloat("northing", node, 0);
        list.TopDepth = ReadFloat("startDepth", node, 0);
        list.BaseDepth = ReadFloat("endDepth", node, 0);
        list.Elevation = ReadFloat("elevation", node, 0);
        list.Collar = ReadFloat("collarElevation", node, list.Elevation);
        if (XmlFindChild(node, "comments"))
            list.Comments = ReadString("comments", node);
        return true;
    }
};

// ---- Item elements ------------------------------------------------------------------

// One item element per row, one child element per field.
class TReadItems : public TReadCustom {
public:
    // widths: the column widths the file holds; -1 for one per column.
    explicit TReadItems(TWRData kind, int widths = -1)
    {
        fType = kind;
        fColCnt = widths >= 0 ? widths : KindFields(kind).Count();
    }
    bool ReadsItemsApart() const override { return true; }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        std::unique_ptr<TBaseData> row = newRow(fType);
        readFields(fType, item, *row);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        checkRow(fType, row);
        writeFields(fType, node, row);
    }
};

// ---- Edit Text and Edit Note -------------------------------------------------------

// One element per group of rows.
class TReadText : public TReadItems {
public:
    explicit TReadText(TWRData kind) : TReadItems(kind) {}
    void ReadNames(const TXmlNode &node, QString &name, QString &group) override
    {
        name.clear();
        group.clear();
        fGroup = ReadString("group", node);
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        if (auto *texts = dynamic_cast<TEditList *>(&list)) {
            // Packed where the table allows: a file of many curves holds a unit row each.
            fRow.ResetValues();
            readFields(fType, item, fRow);
            texts->AppendText(fGroup, fRow.FieldName, fRow.Text, ++Indx);
            return;
        }
        auto row = std::make_unique<TEditData>();
        readFields(fType, item, *row);
        row->Group = fGroup;
        row->Order = ++Indx;
        list.AddData(std::move(row));
    }
    void WriteData(TXmlNode node, TBaseDataList &list) override;
    // A row of another class has no item, as WriteData passes it over.
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        if (dynamic_cast<const TEditData *>(&row))
            TReadItems::WriteItem(node, row);
    }

    QString fGroup;
    qint32 Indx = -1;

protected:
    bool WriteOwnElement(TXmlOut &out, const TXmlNode &element, int depth, const TBaseDataList &list) override
    {
        for (const TGroupMark &mark : fMarks)
            if (mark.Mark == element) {
                WriteItemsOf(out, depth, list, mark.From, mark.To);
                return true;
            }
        return false;
    }

private:
    // While streaming: where the rows from..to-1 of a group go.
    struct TGroupMark {
        TXmlNode Mark;
        int From = 0;
        int To = 0;
    };
    std::vector<TGroupMark> fMarks;
    TEditData fRow;
};

// Reaches the protected in-place sort of a table.
struct TRowSorter : TBaseDataList {
    static void Sort(TBaseDataList &list,
                     const std::function<bool(const TBaseData &, const TBaseData &)> &less)
    {
        (list.*(&TRowSorter::SortRows))(less);
    }
};

void TReadText::WriteData(TXmlNode node, TBaseDataList &list)
{
    // Groups by character codes, then display order; the identifier keeps equal
    // entries in one order so that saving twice gives the same bytes.
    auto *texts = dynamic_cast<TEditList *>(&list);
    if (texts)
        texts->SortByGroupAndOrder();
    else
        TRowSorter::Sort(list, [](const TBaseData &a, const TBaseData &b) {
        const auto *ea = dynamic_cast<const TEditData *>(&a);
        const auto *eb = dynamic_cast<const TEditData *>(&b);
        if (!ea || !eb)
            return ea != nullptr && eb == nullptr;
        if (const int c = QString::compare(ea->Group, eb->Group, Qt::CaseSensitive); c != 0)
            return c < 0;
        if (ea->Order != eb->Order)
            return ea->Order < eb->Order;
        return ea->xID < eb->xID;
    });
    // While streaming, each group's element holds a mark where its rows go: they
    // are written from the table one at a time (WriteOwnElement), so that the
    // units of 100,000 curves are never held as a document.
    fMarks.clear();
    TXmlNode element;
    QString openGroup;
    const auto close = [&](int end) {
        if (!element)
            return;
        if (fStreaming)
            fMarks.back().To = end;
        WriteColumnWidths(element, list, fColCnt);
    };
    const int count = list.Count();
    const TPackedTexts *packed = texts ? texts->PackedTexts() : nullptr;
    TEditData made;
    for (int i = 0; i < count; ++i) {
        const TEditData *row = nullptr;
        if (packed) {
            packed->ForEachRowIn(i, i + 1, [&made](const TBaseData &r) { made = static_cast<const TEditData &>(r); });
            row = &made;
        } else {
            row = dynamic_cast<const TEditData *>(list.GetData(i));
        }
        if (!row)
            continue;
        if (!element || !SameTextAZ(row->Group, openGroup)) {
            close(i);
            element = XmlAddChild(node, ElementName());
            WriteString(element, "group", row->Group);
            openGroup = row->Group;
            if (fStreaming)
                fMarks.push_back({XmlAddChild(element, "item"), i, i});
        }
        if (!fStreaming)
            WriteItem(element, *row);
    }
    close(count);
}

// ---- Tab-separated row lines -----------------------------------------------------

bool isBlankOrTab(QChar c) { return c == u' ' || c == u'\t'; }
bool isBlankOrTabByte(char c) { return c == ' ' || c == '\t'; }

// fn(line) for every line of the text that holds a row: CR LF, CR and LF each
// end a line; blanks at both ends are no part of it (a row may begin with an
// empty cell, so the tab in front of the next cell stays), and a line of blanks
// and tabs holds none.
template <typename View, typename IsBlankOrTab, typename Fn>
void forEachRowLine(View all, IsBlankOrTab blankOrTab, Fn &&fn)
{
    qsizetype at = 0;
    while (at <= all.size()) {
        qsizetype end = at;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        View line = all.sliced(at, end - at);
        at = end + ((end + 1 < all.size() && all[end] == u'\r' && all[end + 1] == u'\n') ? 2 : 1);
        while (!line.isEmpty() && line.front() == u' ')
            line = line.sliced(1);
        while (!line.isEmpty() && line.back() == u' ')
            line.chop(1);
        if (!std::all_of(line.begin(), line.end(), blankOrTab))
            fn(line);
    }
}

// The next tab-separated field of a line, cut off it.
QStringView cutField(QStringView &line)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const QStringView field = tab < 0 ? line : line.first(tab);
    line = tab < 0 ? QStringView() : line.sliced(tab + 1);
    return field;
}
QByteArrayView cutField(QByteArrayView &line)
{
    const void *tab = line.isEmpty() ? nullptr : std::memchr(line.data(), '\t', size_t(line.size()));
    if (!tab) {
        const QByteArrayView field = line;
        line = QByteArrayView();
        return field;
    }
    const qsizetype at = static_cast<const char *>(tab) - line.data();
    const QByteArrayView field = line.first(at);
    line = line.sliced(at + 1);
    return field;
}

// A cell of a plain line as TFloatValue::USSetValue reads it, a quoted field
// unquoted first.
TFloatValue plainCell(QStringView field)
{
    TFloatValue cell = EmptyFloatValue();
    if (field.size() > 1 && field.front() == u'"' && field.back() == u'"')
        cell.USSetValue(UnquotedField(field));
    else if (!field.isEmpty())
        cell.USSetValue(field.toString());
    return cell;
}

// The same for a field of ASCII bytes: the numbers a data file holds are read
// from their digits, without a text made for each unless the cell keeps one.
TFloatValue plainCell(QByteArrayView field)
{
    double number = 0;
    quint8 code = TCellForms::Imported;
    if (!TCellForms::ReadFixed(field.data(), field.size(), number, code))
        return plainCell(QStringView(QString::fromLatin1(field)));
    TFloatValue cell = EmptyFloatValue();
    cell.FloatKind = fkReal;
    cell.Decimals = TCellForms::Decimals(code);
    cell.Value = number;
    cell.Text = QString::fromLatin1(field);
    return cell;
}

// One column of a curve read packed, a field of ASCII bytes at a time. Given the
// column of the curve before, the cells are only compared with it while they
// match: the curves of one page of a log file hold the same depths, and a curve
// that matches to its end takes that column instead of room of its own.
template <typename Numbers>
class TPackedColumnReader {
public:
    TPackedColumnReader(size_t room, const std::vector<double> *like = nullptr, const TCellForms *likeForms = nullptr)
        : fRoom(room), fLike(like), fLikeForms(likeForms), fMatching(like != nullptr)
    {
        if (!fMatching)
            reserve();
    }

    void Add(QByteArrayView field)
    {
        double number = std::numeric_limits<double>::quiet_NaN();
        quint8 code = TCellForms::Imported;
        TFloatValue odd;
        if (!field.isEmpty() && !TCellForms::ReadFixed(field.data(), field.size(), number, code)) {
            odd = plainCell(field);
            number = odd.Value;
            code = TCellForms::Odd;
        }
        if (fMatching) {
            if (fMatched < fLike->size() && std::memcmp(&number, fLike->data() + fMatched, sizeof number) == 0
                && likeCode(fMatched) == code
                && (code != TCellForms::Odd || TCellForms::SameCell(odd, fLikeForms->OddCell(fMatched)))) {
                ++fMatched;
                return;
            }
            own();
        }
        fNumbers.push_back(number);
        if (code == TCellForms::Odd)
            fForms.AppendOdd(std::move(odd));
        else
            fForms.Append(code);
    }

    // The column read: the one given where every cell matched it to its end.
    bool SameAsLike() const { return fMatching && fMatched == fLike->size(); }
    Numbers TakeNumbers()
    {
        if (fMatching)
            own();
        // A copy to give back room is worth it only where much is left over.
        if (fNumbers.capacity() - fNumbers.size() > fNumbers.size() / 8)
            fNumbers.shrink_to_fit();
        return std::move(fNumbers);
    }
    TCellForms TakeForms()
    {
        if (fMatching)
            own();
        fForms.Trim();
        return std::move(fForms);
    }

private:
    quint8 likeCode(size_t index) const { return fLikeForms ? fLikeForms->Code(index) : TCellForms::Imported; }
    void reserve()
    {
        // Room of a large curve is taken at once, on large pages where it is
        // large enough: fresh memory faulted in 4 KiB at a time costs more than
        // reading the numbers (the values' room is taken so, TPackedValues).
        fNumbers.reserve(std::max(fRoom, fMatched));
        AdviseLargePages(fNumbers.data(), fNumbers.capacity() * sizeof(double));
        fForms.Reserve(std::max(fRoom, fMatched));
    }
    // The cells matched so far become the column's own.
    void own()
    {
        fMatching = false;
        reserve();
        fNumbers.assign(fLike->begin(), fLike->begin() + std::ptrdiff_t(fMatched));
        if (fLikeForms) {
            fForms = fLikeForms->Prefix(fMatched);
        } else {
            for (size_t i = 0; i < fMatched; ++i)
                fForms.Append(TCellForms::Imported);
        }
    }

    size_t fRoom;
    const std::vector<double> *fLike;
    const TCellForms *fLikeForms;
    bool fMatching;
    size_t fMatched = 0;
    Numbers fNumbers;
    TCellForms fForms;
};

// What a row block holds, found in one pass eight bytes at a time (a block may
// be tens of megabytes): about how many lines (the LFs, or the CRs where those
// are more, so that a CR LF counts once), whether every byte is ASCII, and where
// the first line longer than a value may be begins (-1 for none).
struct TBlockShape {
    qsizetype Lines = 1;
    bool Ascii = true;
    qsizetype FirstLongLine = -1;
};

TBlockShape blockShape(QByteArrayView text)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    constexpr quint64 kLow = 0x7F7F7F7F7F7F7F7Full;
    // The bytes of the word equal to c: the high bit of each that is, the bits
    // summed a bit a byte by one multiplication.
    const auto equal = [](quint64 word, uchar c) {
        const quint64 x = word ^ (kOnes * c);
        return ~(((x & kLow) + kLow) | x) & kHigh;
    };
    const auto count = [](quint64 bits) { return qsizetype(((bits >> 7) * kOnes) >> 56); };
    const char *const begin = text.data();
    const char *at = begin;
    const char *const end = at + text.size();
    qsizetype lf = 0, cr = 0;
    quint64 high = 0;
    TBlockShape shape;
    // Where the line being walked begins.
    qsizetype lineStart = 0;
    const auto lineEnds = [&](qsizetype breakAt) {
        if (shape.FirstLongLine < 0 && breakAt - lineStart > kMaxValueChars)
            shape.FirstLongLine = lineStart;
    };
    for (; end - at >= 8; at += 8) {
        quint64 word = 0;
        std::memcpy(&word, at, 8);
        const quint64 lfBits = equal(word, '\n');
        const quint64 crBits = equal(word, '\r');
        lf += count(lfBits);
        cr += count(crBits);
        high |= word;
        if (const quint64 breaks = lfBits | crBits) {
            const qsizetype base = at - begin;
            lineEnds(base + std::countr_zero(breaks) / 8);
            lineStart = base + (63 - std::countl_zero(breaks)) / 8 + 1;
        }
    }
    for (; at < end; ++at) {
        lf += *at == '\n';
        cr += *at == '\r';
        high |= uchar(*at);
        if (*at == '\n' || *at == '\r') {
            lineEnds(at - begin);
            lineStart = at - begin + 1;
        }
    }
    lineEnds(end - begin);
    shape.Lines = std::max(lf, cr) + 1;
    shape.Ascii = (high & kHigh) == 0;
    return shape;
}

// The lines of a row block from the first long one on, each within the line bound
// and each of its cells within the value bound: throws EDataFileBound at the
// first that is not, at (the place in the file of) where it begins.
void checkLongLines(QByteArrayView text, qsizetype from, const std::function<const char *(const char *)> &inFile)
{
    qsizetype at = from;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QByteArrayView line = text.sliced(at, end - at);
        if (line.size() > kMaxLineBytes)
            throw EDataFileBound(EDataFileBound::TKind::Line, inFile(line.data()));
        for (qsizetype cell = 0; line.size() > kMaxValueChars && cell < line.size();) {
            qsizetype tab = line.indexOf('\t', cell);
            if (tab < 0)
                tab = line.size();
            if (Utf8ValueTooLong(line.sliced(cell, tab - cell)))
                throw EDataFileBound(EDataFileBound::TKind::Value, inFile(line.data() + cell));
            cell = tab + 1;
        }
        at = end + 1;
    }
}

// The bytes a cell of a packed curve is written as into out (TReadCustom::CellText),
// where they are plain digits: their count (0 for an empty cell), or -1 where
// only the cell itself can tell.
int packedCellChars(const TCellForms *forms, size_t index, double number, char (&out)[TCellForms::TextRoom])
{
    const quint8 code = forms ? forms->Code(index) : TCellForms::Imported;
    if (code == TCellForms::Odd)
        return -1;
    const int decimals = code == TCellForms::Imported ? -1 : TCellForms::Decimals(code);
    if (code == TCellForms::Imported && std::isnan(number))
        return 0;
    if (decimals >= 0) {
        // A fixed count of decimals is written grouped, and with its point even
        // when there are none; a negative zero as the formatter writes it.
        const int n = number == 0 && std::signbit(number)
                          ? 0
                          : TCellForms::FixedChars(number, TCellForms::FixedCode(decimals, true), out);
        return n > 0 ? n : -1;
    }
    char16_t shortest[TFloatValue::ShortestRoom];
    const int n = TFloatValue::ShortestUSChars(number, shortest);
    for (int i = 0; i < n; ++i)
        out[i] = char(shortest[i]);
    return n > 0 ? n : -1;
}

// All rows in one "rowData" text, a line per row and a tab between cells, in
// column order. Only cells are held this way. Point Data tables read from a file
// keep their rows packed (data/packed_points.h), as an import makes them.
class TReadTabRows : public TReadCustom {
public:
    explicit TReadTabRows(TWRData kind)
    {
        fType = kind;
        fColCnt = KindFields(kind).Count();
    }
    void ReadItems(const TXmlNode &node, TBaseDataList &list) override;
    void ReadItem(TBaseDataList &list, const TXmlNode &) override
    {
        std::unique_ptr<TBaseData> row = newRow(fType);
        for (const TDataField &field : KindFields(fType)) {
            if (const TCellRef *cell = std::get_if<TCellRef>(&field.Ref))
                (*cell)(*row) = NextCell();
        }
        list.AddData(std::move(row));
    }
    void WriteItems(TXmlNode node, TBaseDataList &list) override
    {
        // The block is marked only when one of its cells is quoted, so that a file
        // with no such text keeps the bytes it always had.
        if (fStreaming) {
            // The rows go to the output from the table (WriteOwnElement).
            fBlock = XmlAddChild(node, "rowData");
            if (anyQuoted(list))
                XmlSetAttribute(fBlock, EscapedAttribute, QStringLiteral("1"));
            return;
        }
        bool quoted = false;
        QString text;
        list.ForEachRow([&](const TBaseData &row) { text += RowText(row, quoted) + QStringLiteral("\r\n"); });
        TXmlNode block = XmlAddCData(node, "rowData", text);
        if (quoted)
            XmlSetAttribute(block, EscapedAttribute, QStringLiteral("1"));
    }
    void WriteItem(TXmlNode, const TBaseData &) override {}

protected:
    bool WriteOwnElement(TXmlOut &out, const TXmlNode &element, int depth, const TBaseDataList &list) override
    {
        if (element != fBlock)
            return false;
        XmlWriteCData(out, element, depth, [&] { writeRows(out, list); });
        return true;
    }

private:
    QString RowText(const TBaseData &row, bool &quoted) const
    {
        checkRow(fType, row);
        std::vector<const TFloatValue *> values;
        for (const TDataField &field : KindFields(fType)) {
            if (const TCellRef *cell = std::get_if<TCellRef>(&field.Ref))
                values.push_back(&ValueIn(*cell, row));
        }
        QStringList cells;
        for (size_t i = 0; i < values.size(); ++i)
            cells << LineCellText(*values[i], i == 0, i + 1 == values.size(), quoted);
        QString line = cells.join(QLatin1Char('\t'));
        // A line of blanks and tabs is passed over on reading (files made by hand
        // hold such lines between rows), yet a row left empty is the user's row like
        // any other, as it is in the kinds stored as items: its first cell is
        // written as an empty quoted field, which reads back as an empty cell.
        if (std::all_of(line.begin(), line.end(), isBlankOrTab))
            line.prepend(QStringLiteral("\"\""));
        return line;
    }
    bool hasTextCell(const TBaseData &row) const
    {
        for (const TDataField &field : KindFields(fType)) {
            const TCellRef *cell = std::get_if<TCellRef>(&field.Ref);
            if (cell && ValueIn(*cell, row).FloatKind == fkString)
                return true;
        }
        return false;
    }
    // Whether a cell of the rows is written quoted.
    bool anyQuoted(const TBaseDataList &list) const;
    // The rows as the lines of the block.
    void writeRows(TXmlOut &out, const TBaseDataList &list) const;
    void readText(const QString &text, const TXmlNode &node, TBaseDataList &list);
    void readRows(QByteArrayView text, TBaseDataList &list) const;
    // A row of the cells of a plain line, cut off it from the left.
    template <typename View>
    void addPlainRow(View line, TBaseDataList &list) const
    {
        std::unique_ptr<TBaseData> row = newRow(fType);
        for (const TDataField &field : KindFields(fType)) {
            if (const TCellRef *cell = std::get_if<TCellRef>(&field.Ref))
                (*cell)(*row) = plainCell(cutField(line));
        }
        list.AddData(std::move(row));
    }
    // Reads the rows of a curve packed; false, having read nothing, where the
    // table takes no packed rows.
    bool readPacked(QByteArrayView text, qsizetype lines, TBaseDataList &list) const;
    static QString LineCellText(const TFloatValue &cell, bool first, bool last, bool &quoted);
    TFloatValue NextCell()
    {
        if (tempStr.isEmpty())
            return EmptyFloatValue();
        if (!fEscaped) {
            TFloatValue cell = EmptyFloatValue();
            cell.USSetValue(CutField(tempStr, QLatin1Char('\t')));
            return cell;
        }
        // Tabs and line breaks inside a quoted cell are escaped, so the cell ends
        // at the first tab as in any other line.
        const qsizetype tab = tempStr.indexOf(QLatin1Char('\t'));
        QString field = tab < 0 ? tempStr : tempStr.left(tab);
        const bool inQuotes = field.size() > 1 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'));
        QString text = CutField(tempStr, QLatin1Char('\t'));
        if (!inQuotes) {
            TFloatValue cell = EmptyFloatValue();
            cell.USSetValue(text);
            return cell;
        }
        return TextCell(UnescapeStoredText(text));
    }

    QString tempStr;
    bool fEscaped = false;
    TXmlNode fBlock;
};

// A text cell goes in quotes, its quotes doubled, where the line as it stands
// would not read back to it: text the reader would take out of its quotes or read
// as a number, text holding a tab, a line break or a character XML cannot hold, and
// blanks at the start or end of the line, which the reader strips. Inside the quotes
// it is escaped (data/stored_text.h). Any other text is written as it stands, as
// files have always held it.
QString TReadTabRows::LineCellText(const TFloatValue &cell, bool first, bool last, bool &quoted)
{
    const QString text = CellText(cell);
    if (cell.FloatKind != fkString)
        return text;
    const QChar quote = QLatin1Char('"');
    const bool edgeBlank = (first && text.startsWith(QLatin1Char(' '))) || (last && text.endsWith(QLatin1Char(' ')));
    const bool plain = !text.startsWith(quote) && !edgeBlank && !text.contains(QLatin1Char('\t'))
                       && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))
                       && TextCellReadsBack(text);
    if (plain || text.isEmpty())
        return text;
    quoted = true;
    QString doubled = EscapeStoredText(text);
    doubled.replace(quote, QStringLiteral("\"\""));
    return quote + doubled + quote;
}

bool TReadTabRows::anyQuoted(const TBaseDataList &list) const
{
    bool quoted = false;
    const TPackedPoints *packed = list.Packed();
    if (!packed) {
        for (const auto &row : list.Rows()) {
            if (hasTextCell(*row))
                RowText(*row, quoted);
            if (quoted)
                return true;
        }
        return false;
    }
    // Only a cell kept whole can be a text.
    const auto noneOdd = [](const TCellForms *forms) { return !forms || forms->OddCells().empty(); };
    if (noneOdd(packed->ValueForms()) && noneOdd(packed->DepthForms()))
        return false;
    packed->ForEachRowAt([&](size_t row, size_t position, double depth, double value) {
        const auto odd = [](const TCellForms *forms, size_t index) {
            return forms && forms->Code(index) == TCellForms::Odd;
        };
        if (!quoted && odd(packed->DepthForms(), position))
            LineCellText(packed->DepthCell(position, depth), true, false, quoted);
        if (!quoted && odd(packed->ValueForms(), row))
            LineCellText(packed->ValueCell(row, value), false, true, quoted);
    });
    return quoted;
}

void TReadTabRows::writeRows(TXmlOut &out, const TBaseDataList &list) const
{
    bool quoted = false;
    const auto writeLine = [&](const TBaseData &row) {
        XmlAppendCDataText(out, XmlTextBytes(RowText(row, quoted) + QStringLiteral("\r\n")));
    };
    const TPackedPoints *packed = list.Packed();
    if (!packed) {
        for (const auto &row : list.Rows())
            writeLine(*row);
        return;
    }
    // A packed row's line is made from its numbers; a row whose cells only
    // the cells can tell goes as any other row.
    TPointData made;
    char depthText[TCellForms::TextRoom];
    char valueText[TCellForms::TextRoom];
    packed->ForEachRowAt([&](size_t row, size_t position, double depth, double value) {
        const int depthLength = packedCellChars(packed->DepthForms(), position, depth, depthText);
        const int valueLength = packedCellChars(packed->ValueForms(), row, value, valueText);
        if (depthLength < 0 || valueLength < 0) {
            made.Depth = packed->DepthCell(position, depth);
            made.Value = packed->ValueCell(row, value);
            writeLine(made);
            return;
        }
        if (depthLength == 0 && valueLength == 0) {
            out.Append("\"\"\t\r\n", 5);
            return;
        }
        out.Append(depthText, depthLength);
        out.Append("\t", 1);
        out.Append(valueText, valueLength);
        out.Append("\r\n", 2);
    });
}

void TReadTabRows::ReadItems(const TXmlNode &node, TBaseDataList &list)
{
    const TXmlNode block = XmlFindChild(node, "rowData");
    // The rows are the block's text: an element inside it would be passed over
    // with the rows it holds, so the file is refused instead.
    for (const TXmlNode &child : block.children())
        if (child.type() == pugi::node_element)
            throw EDataFileBound(EDataFileBound::TKind::InRows, child.name());
    fEscaped = block && IsEscaped(block);
    QByteArray joined;
    const QByteArrayView text = fRowTextApart ? fRowText : block ? XmlTextView(block, joined) : QByteArrayView();
    const TBlockShape shape = blockShape(text);
    if (shape.FirstLongLine >= 0) {
        // Where the text lies in the file, the place itself; where it was joined
        // from pieces, the block's element.
        checkLongLines(text, shape.FirstLongLine,
                       [&](const char *at) { return joined.isEmpty() ? at : block.name(); });
    }
    const qsizetype lineCount = shape.Lines;
    const bool ascii = shape.Ascii;
    if (fEscaped || !ascii) {
        readText(XmlTextString(text), node, list);
        return;
    }
    if (readPacked(text, lineCount, list))
        return;
    // The lines counted are in the block, so the room is bounded by the file.
    list.SetCapacity(list.Count() + int(std::min<qsizetype>(lineCount, std::numeric_limits<int>::max() - list.Count())));
    readRows(text, list);
}

void TReadTabRows::readText(const QString &text, const TXmlNode &node, TBaseDataList &list)
{
    const QStringView all(text);
    qsizetype lineCount = 1;
    for (const QChar c : all)
        if (c == u'\n' || c == u'\r')
            ++lineCount;
    list.SetCapacity(list.Count() + int(std::min<qsizetype>(lineCount, std::numeric_limits<int>::max() - list.Count())));
    forEachRowLine(all, isBlankOrTab, [&](QStringView line) {
        if (fEscaped) {
            tempStr = line.toString();
            ReadItem(list, node);
            return;
        }
        addPlainRow(line, list);
    });
}

void TReadTabRows::readRows(QByteArrayView text, TBaseDataList &list) const
{
    forEachRowLine(text, isBlankOrTabByte, [&](QByteArrayView line) { addPlainRow(line, list); });
}

bool TReadTabRows::readPacked(QByteArrayView text, qsizetype lines, TBaseDataList &list) const
{
    auto *curve = dynamic_cast<TPointDataList *>(&list);
    if (fType != wrPoint || !curve || list.TableType() != wrPoint || list.Count() > 0 || list.IsPacked())
        return false;
    const size_t room = size_t(std::min<qsizetype>(lines, std::numeric_limits<int>::max()));
    const TPackedPoints *before = fPrevious && fPrevious->TableType() == wrPoint ? fPrevious->Packed() : nullptr;
    TPackedColumnReader<std::vector<double>> depths(room, before ? before->Depths().get() : nullptr,
                                                    before ? before->DepthForms() : nullptr);
    TPackedColumnReader<TPackedValues> values(room);
    forEachRowLine(text, isBlankOrTabByte, [&](QByteArrayView line) {
        depths.Add(cutField(line));
        values.Add(cutField(line));
    });
    std::shared_ptr<const std::vector<double>> column;
    std::shared_ptr<const TCellForms> columnForms;
    if (depths.SameAsLike()) {
        column = before->Depths();
        columnForms = before->SharedDepthForms();
    } else {
        column = std::make_shared<const std::vector<double>>(depths.TakeNumbers());
        columnForms = std::make_shared<const TCellForms>(depths.TakeForms());
    }
    return curve->TakePacked(
        std::make_unique<TPackedPoints>(std::move(column), std::move(columnForms), values.TakeNumbers(), values.TakeForms()));
}

// ---- Percentages ----------------------------------------------------------------------

class TReadPercentage : public TReadCustom {
public:
    TReadPercentage() { fType = wrPercentage; }
    void ReadItem(TBaseDataList &, const TXmlNode &) override {}
    void ReadItems(const TXmlNode &node, TBaseDataList &list) override;
    void WriteItem(TXmlNode, const TBaseData &) override {}
    void WriteItems(TXmlNode node, TBaseDataList &list) override;
};

void TReadPercentage::ReadItems(const TXmlNode &node, TBaseDataList &list)
{
    auto *table = dynamic_cast<TPercentDataList *>(&list);
    if (!table)
        return;
    // A second element of the same table brings its own columns: each of its
    // cells goes under the column of that name, and every row keeps one cell per
    // column.
    QStringList names;
    for (const TXmlNode &c : node.children()) {
        if (XmlNameIs(c, "colName"))
            names << XmlText(c);
    }
    const std::vector<int> target = table->MergeColumns(names);
    fColCnt = int(target.size());
    const int width = int(table->Fields.size());
    for (const TXmlNode &item : node.children()) {
        if (!XmlNameIs(item, "item"))
            continue;
        auto row = std::make_unique<TPercentData>();
        row->ResetValues();
        row->Values.Values.assign(size_t(width), EmptyFloatValue());
        readFields(fType, item, *row);
        size_t i = 0;
        for (const TXmlNode &v : item.children()) {
            if (!XmlNameIs(v, "values"))
                continue;
            if (i >= target.size())
                break;
            row->Values.Values[size_t(target[i])] = CellOf(v);
            ++i;
        }
        table->AddData(std::move(row));
    }
}

void TReadPercentage::WriteItems(TXmlNode node, TBaseDataList &list)
{
    auto *table = dynamic_cast<TPercentDataList *>(&list);
    if (!table)
        return;
    const int n = int(table->Fields.size());
    fColCnt = n - 1;
    for (const QString &name : table->Fields)
        XmlAddText(node, "colName", name);
    for (const auto &base : table->Rows()) {
        checkRow(fType, *base);
        const auto &r = static_cast<const TPercentData &>(*base);
        TXmlNode item = writeFields(fType, node, r);
        for (int i = 0; i < n; ++i) {
            const TFloatValue cell = size_t(i) < r.Values.Values.size() ? r.Values.Values[size_t(i)] : EmptyFloatValue();
            WriteCell(item, "values", cell);
        }
    }
}

} // namespace

std::unique_ptr<TReadCustom> NewDataReader(TWRData kind)
{
    switch (kind) {
    case wrBase:
        return std::make_unique<TReadBase>();
    case wrNote:
    case wrText:
        return std::make_unique<TReadText>(kind);
    case wrPoint:
    case wrInterval:
    case wrOrientation:
        return std::make_unique<TReadTabRows>(kind);
    case wrPercentage:
        return std::make_unique<TReadPercentage>();
    // Files of these kinds hold fewer column widths than the kind has columns.
    case wrLithology:
        return std::make_unique<TReadItems>(kind, 5);
    case wrInterbed:
        return std::make_unique<TReadItems>(kind, 3);
    case wrTmInterval:
    case wrWaterLevel:
    case wrWellConstruction:
    case wrIntervalText:
    case wrSymbol:
    case wrPtSymbol:
    case wrScales:
    case wrTadpole:
    case wrFracture:
    case wrFill:
    case wrHorzLine:
    case wrBitmap:
    case wrPointText:
    case wrVerticalText:
    case wrColorTable:
        return std::make_unique<TReadItems>(kind);
    }
    return nullptr;
}

} // namespace wm
