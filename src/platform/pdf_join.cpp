/*
 * Joins separately made PDF documents into one file by copying their objects under new numbers.
 * TPdfReader finds the objects of a document through its cross-reference table, renumbered()
 * rewrites the references in an object, and TPdfJoiner writes the result and notes where each
 * object starts. Add is called once per document, in page order, and Finish once at the end to
 * write the page tree and the table. Objects 1, 2 and 3 of the output are fixed as information,
 * catalog and page tree; carried objects are numbered from next_. The first error sticks: later
 * Adds are refused and Finish reports failure.
 */
#include "platform/pdf_join.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace wm {

namespace {

bool isWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}
// The end of the data counts as the end of a token, so a number or an R that closes a cut-out
// slice is still recognised.
bool endsToken(const QByteArray &d, qsizetype p) { return p >= d.size() || isWhite(d[p]) || isDelimiter(d[p]); }

// A document read as far as joining needs: where each object starts and what the
// trailer names.
class TPdfReader {
public:
    // Holds a reference to the bytes, not a copy, so the array has to outlive the reader.
    explicit TPdfReader(const QByteArray &d) : d_(d) {}

    QString Error;
    std::map<int, qint64> Offsets; // objects in use, by number
    int Root = 0;
    int Info = 0;

    // Follows startxref to a plain-text table, reads its sections up to the trailer and takes
    // /Root and /Info from there. A document whose startxref leads to anything but the word xref
    // is refused.
    bool ReadTable()
    {
        // Searched from the end, because the startxref that counts is the last one and the word
        // could also occur inside a stream.
        const qsizetype mark = d_.lastIndexOf("startxref");
        if (mark < 0) return fail(QStringLiteral("no cross-reference table"));
        qsizetype p = mark + 9;
        const std::optional<qint64> table = integer(p);
        if (!table || *table < 0 || *table >= d_.size() || d_.mid(*table, 4) != "xref")
            return fail(QStringLiteral("no cross-reference table where the file says"));
        p = *table + 4;
        for (;;) {
            p = skipWhite(p);
            if (d_.mid(p, 7) == "trailer") break;
            const std::optional<qint64> first = integer(p), count = integer(p);
            // The claimed count is held against the file's size before the loop runs on it: a file
            // of 9000 bytes may announce at most 500 entries in a section.
            if (!first || !count || *first < 0 || *count < 0 || *count > d_.size() / 18)
                return fail(QStringLiteral("a damaged cross-reference table"));
            for (qint64 i = 0; i < *count; ++i) {
                const std::optional<qint64> offset = integer(p), generation = integer(p);
                p = skipWhite(p);
                if (!offset || !generation || p >= d_.size() || (d_[p] != 'n' && d_[p] != 'f'))
                    return fail(QStringLiteral("a damaged cross-reference table"));
                if (d_[p] == 'n') {
                    // The limit on the number keeps the cast to int below in range. Free entries,
                    // marked f, are passed over and never reach Offsets, so a reference to one
                    // counts as missing.
                    if (*offset <= 0 || *offset >= d_.size() || *first + i > 8'000'000)
                        return fail(QStringLiteral("an object outside the file"));
                    Offsets[int(*first + i)] = *offset;
                }
                ++p;
            }
        }
        p = skipWhite(p + 7);
        const qsizetype end = dictionaryEnd(p);
        if (end < 0) return fail(QStringLiteral("a damaged trailer"));
        const QByteArray trailer = d_.mid(p, end - p);
        Root = referenceIn(trailer, "/Root");
        Info = referenceIn(trailer, "/Info");
        // /Info may be absent and stays 0, but without a catalog there is no way to the pages.
        if (Root <= 0 || !Offsets.count(Root)) return fail(QStringLiteral("no catalog"));
        return true;
    }

    // One object: its body (between "obj" and "endobj"), and for a stream where its
    // dictionary ends; the stream's bytes lie between there and the body's end.
    struct TObject {
        qsizetype Body = 0;
        qsizetype DictionaryEnd = -1; // -1: no stream
        qsizetype End = 0;            // where "endobj" starts
    };

    // Finds the extent of an object and checks on the way that the table told the truth: the
    // header at the offset must carry the number asked for. On nullopt, Error holds a reason.
    std::optional<TObject> Object(int number)
    {
        const auto at = Offsets.find(number);
        if (at == Offsets.end()) {
            fail(QStringLiteral("a reference to object %1, which it does not hold").arg(number));
            return std::nullopt;
        }
        qsizetype p = at->second;
        const std::optional<qint64> n = integer(p), generation = integer(p);
        p = skipWhite(p);
        if (!n || *n != number || !generation || d_.mid(p, 3) != "obj") {
            fail(QStringLiteral("object %1 is not where the table says").arg(number));
            return std::nullopt;
        }
        TObject o;
        o.Body = p + 3;
        p = skipWhite(o.Body);
        if (d_.mid(p, 2) == "<<") {
            const qsizetype dictEnd = dictionaryEnd(p);
            if (dictEnd < 0) {
                fail(QStringLiteral("object %1 has a damaged dictionary").arg(number));
                return std::nullopt;
            }
            qsizetype s = skipWhite(dictEnd);
            if (d_.mid(s, 6) == "stream") {
                s += 6;
                // The line break after the keyword, CR LF or LF, does not belong to the data, so
                // /Length counts from behind it.
                if (s < d_.size() && d_[s] == '\r') ++s;
                if (s < d_.size() && d_[s] == '\n') ++s;
                const std::optional<qint64> length = streamLength(d_.mid(p, dictEnd - p));
                // Compared by subtraction, so that a huge length cannot overflow a sum with s.
                if (!length || *length < 0 || *length > d_.size() - s) {
                    fail(QStringLiteral("object %1 has a stream of no readable length").arg(number));
                    return std::nullopt;
                }
                s = skipWhite(s + *length);
                // A stream's end is found by its length and then confirmed by the keyword.
                // Searching for the keyword instead could stop inside binary data that happens to
                // contain it.
                if (d_.mid(s, 9) != "endstream") {
                    fail(QStringLiteral("object %1 has a stream that does not end where its length says").arg(number));
                    return std::nullopt;
                }
                o.DictionaryEnd = dictEnd;
                o.End = skipWhite(s + 9);
                if (d_.mid(o.End, 6) != "endobj") {
                    fail(QStringLiteral("object %1 does not end").arg(number));
                    return std::nullopt;
                }
                return o;
            }
        }
        // Not a stream: the body ends at the first "endobj" outside a string.
        for (qsizetype q = o.Body; q < d_.size();) {
            // Strings are jumped over whole, so that a text such as (endobj) does not cut the
            // object short.
            if (d_[q] == '(') {
                q = stringEnd(q);
                if (q < 0) break;
            } else if (d_[q] == 'e' && d_.mid(q, 6) == "endobj") {
                o.End = q;
                return o;
            } else {
                ++q;
            }
        }
        fail(QStringLiteral("object %1 does not end").arg(number));
        return std::nullopt;
    }

    // The body of a dictionary object, for looking up its keys.
    QByteArray Dictionary(int number)
    {
        // Returns the bytes from << to its matching >>, or an empty array with Error set. Lookups
        // in an empty result find nothing, so callers may test the key they need and then report
        // Error.
        const std::optional<TObject> o = Object(number);
        if (!o) return {};
        const qsizetype p = skipWhite(o->Body);
        const qsizetype end = d_.mid(p, 2) == "<<" ? dictionaryEnd(p) : -1;
        if (end < 0) {
            fail(QStringLiteral("object %1 is not a dictionary").arg(number));
            return {};
        }
        return d_.mid(p, end - p);
    }

    // The number of the object key refers to in a dictionary; 0 when it names none.
    static int referenceIn(const QByteArray &dictionary, const char *key)
    {
        const QByteArray k(key);
        for (qsizetype at = dictionary.indexOf(k); at >= 0; at = dictionary.indexOf(k, at + 1)) {
            qsizetype p = at + k.size();
            // Passes over longer names that begin with the key, as /Length1 does for /Length, and
            // over places where another name follows at once, as in /Type/Pages/Count, where
            // /Pages is a value and not a key.
            if (!endsToken(dictionary, p) || dictionary[p] == '/') continue;
            TPdfReader r(dictionary);
            const std::optional<qint64> n = r.integer(p), generation = r.integer(p);
            p = r.skipWhite(p);
            // "/Info 5 0 R" gives 5. "/Length 120 /Filter" gives 0, because no generation follows
            // the 120, and streamLength then reads the number itself.
            if (n && generation && p < dictionary.size() && dictionary[p] == 'R' && endsToken(dictionary, p + 1))
                return int(*n);
            return 0;
        }
        return 0;
    }

    // The objects an array of references names, in order: "[ 4 0 R 9 0 R ]".
    static std::optional<std::vector<int>> ReferencesIn(const QByteArray &array)
    {
        std::vector<int> numbers;
        TPdfReader r(array);
        qsizetype p = r.skipWhite(0);
        // Anything but references between the brackets gives nullopt, while "[ ]" gives an empty
        // list; Add refuses both.
        if (p >= array.size() || array[p] != '[') return std::nullopt;
        ++p;
        for (;;) {
            p = r.skipWhite(p);
            if (p < array.size() && array[p] == ']') return numbers;
            const std::optional<qint64> n = r.integer(p), generation = r.integer(p);
            p = r.skipWhite(p);
            if (!n || !generation || p >= array.size() || array[p] != 'R') return std::nullopt;
            numbers.push_back(int(*n));
            ++p;
        }
    }

    qsizetype skipWhite(qsizetype p) const
    {
        while (p < d_.size() && isWhite(d_[p])) ++p;
        return p;
    }
    // A non-negative integer after white space; p moves past it.
    std::optional<qint64> integer(qsizetype &p) const
    {
        // White space is skipped in the caller's p even when no number follows, and digits already
        // read stay passed as well.
        p = skipWhite(p);
        qint64 value = 0;
        const qsizetype start = p;
        while (p < d_.size() && d_[p] >= '0' && d_[p] <= '9' && p - start < 15) value = value * 10 + (d_[p++] - '0');
        // Fifteen digits fit a qint64 with room to spare; a sixteenth is left unread and, being no
        // token end, makes the number invalid. "1.5" fails in the same way at its point, and so
        // does a sign at the start.
        if (p == start || !endsToken(d_, p)) return std::nullopt;
        return value;
    }
    // Where the string opening at p ends (after its ')'); -1 when it does not.
    qsizetype stringEnd(qsizetype p) const
    {
        // p must stand on the opening parenthesis. Parentheses may nest, and a backslash takes the
        // next character out of the count: "(a(b)c)" ends at 7, and "\)" closes nothing.
        int depth = 0;
        for (; p < d_.size(); ++p) {
            const char c = d_[p];
            if (c == '\\') {
                ++p;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return p + 1;
            }
        }
        return -1;
    }
    // Where the dictionary opening at p ends (after its ">>"); -1 when it does not.
    qsizetype dictionaryEnd(qsizetype p) const
    {
        int depth = 0;
        while (p < d_.size()) {
            const char c = d_[p];
            const char next = p + 1 < d_.size() ? d_[p + 1] : '\0';
            if (c == '(') {
                p = stringEnd(p);
                if (p < 0) return -1;
            } else if (c == '<' && next == '<') {
                ++depth;
                p += 2;
            } else if (c == '>' && next == '>') {
                p += 2;
                if (--depth == 0) return p;
            } else if (c == '<') {
                // A hexadecimal string is skipped up to its own bracket. In "<</ID <AB>>>" the
                // first > belongs to the string; taken as half of a pair, it would end the
                // dictionary one byte early.
                p = d_.indexOf('>', p);
                if (p < 0) return -1;
                ++p;
            } else {
                ++p;
            }
        }
        return -1;
    }

private:
    bool fail(const QString &reason)
    {
        // The first reason is kept, as it lies nearest the cause; callers further out may fail
        // again because of it.
        if (Error.isEmpty()) Error = reason;
        return false;
    }
    // A stream's /Length: a number, or a reference to an object holding one.
    std::optional<qint64> streamLength(const QByteArray &dictionary)
    {
        // 0 from referenceIn means that the length is written directly in the dictionary, which is
        // read further down.
        if (const int ref = referenceIn(dictionary, "/Length"); ref > 0) {
            // Read as a bare number: a length that named a stream would send the
            // reading round in a circle.
            const auto at = Offsets.find(ref);
            if (at == Offsets.end()) return std::nullopt;
            qsizetype p = at->second;
            const std::optional<qint64> n = integer(p), generation = integer(p);
            p = skipWhite(p);
            if (!n || *n != ref || !generation || d_.mid(p, 3) != "obj") return std::nullopt;
            p += 3;
            return integer(p);
        }
        const qsizetype at = dictionary.indexOf("/Length");
        if (at < 0) return std::nullopt;
        TPdfReader r(dictionary);
        qsizetype p = at + 7;
        return r.integer(p);
    }

    const QByteArray &d_;
};

// The bytes from..to of d with every reference "n g R" outside strings numbered
// anew by map; false with bad set to a number the map does not hold.
bool renumbered(const QByteArray &d, qsizetype from, qsizetype to, const QHash<int, int> &map, QByteArray &out,
                int &bad)
{
    // Copies token by token and appends to out. On false, out holds a partial result to be thrown
    // away, and bad keeps the caller's value if the cause was a string that does not close.
    TPdfReader r(d);
    qsizetype p = from;
    while (p < to) {
        const char c = d[p];
        if (c == '(') {
            // The -1 of an unclosed string survives std::min, so the next line catches it.
            const qsizetype end = std::min(r.stringEnd(p), to);
            if (end < 0) return false;
            out.append(d.constData() + p, end - p);
            p = end;
            continue;
        }
        // Digits inside a name are no number: in "/Im5 7 0 R" the 5 is copied as it is and the 7
        // is taken as the reference.
        const bool startsToken = p == from || isWhite(d[p - 1]) || isDelimiter(d[p - 1]);
        if (c >= '0' && c <= '9' && startsToken) {
            qsizetype q = p;
            const std::optional<qint64> n = r.integer(q);
            qsizetype g = q;
            const std::optional<qint64> generation = n ? r.integer(g) : std::nullopt;
            const qsizetype rAt = generation ? r.skipWhite(g) : -1;
            if (generation && rAt < to && d[rAt] == 'R' && endsToken(d, rAt + 1)) {
                const auto mapped = map.constFind(int(*n));
                if (mapped == map.cend()) {
                    bad = int(*n);
                    return false;
                }
                // Only the object number changes; the bytes behind it up to the R are copied. With
                // 12 mapped to 40, "12 0 R" becomes "40 0 R".
                out += QByteArray::number(*mapped);
                out.append(d.constData() + q, rAt + 1 - q);
                p = rAt + 1;
                continue;
            }
            // A plain number.
            const qsizetype end = std::max(q, p + 1);
            out.append(d.constData() + p, std::min(end, to) - p);
            p = std::min(end, to);
            continue;
        }
        out += c;
        ++p;
    }
    return true;
}

} // namespace

bool TPdfJoiner::fail(const QString &reason)
{
    if (error_.isEmpty()) error_ = reason;
    return false;
}

bool TPdfJoiner::write(const QByteArray &bytes)
{
    // A short write counts as failure. written_ must match the output byte for byte, because the
    // offsets in the final table are taken from it.
    if (out_.write(bytes) != bytes.size()) return fail(QStringLiteral("the joined file could not be written"));
    written_ += bytes.size();
    return true;
}

bool TPdfJoiner::startObject(int number)
{
    // Slots opened by the resize hold 0, which means not written yet. No real object starts at 0,
    // as the header comes first, and Finish relies on that.
    if (offsets_.size() <= number) offsets_.resize(number + 1, 0);
    offsets_[number] = written_;
    return write(QByteArray::number(number) + " 0 obj");
}

// Checks the document's structure before writing any of it. A refusal further on, while objects
// are copied, leaves part of a document in the output; the kept error then stops Finish from
// completing the file.
bool TPdfJoiner::Add(const QByteArray &pdf)
{
    if (!error_.isEmpty() || finished_) return false;
    const auto refuse = [&](const QString &reason) {
        return fail(QStringLiteral("A page made apart cannot be joined: %1.").arg(reason));
    };
    TPdfReader reader(pdf);
    if (!reader.ReadTable()) return refuse(reader.Error);

    const QByteArray catalog = reader.Dictionary(reader.Root);
    const int pagesNumber = TPdfReader::referenceIn(catalog, "/Pages");
    if (pagesNumber <= 0) return refuse(reader.Error.isEmpty() ? QStringLiteral("no page tree") : reader.Error);
    // Nothing of the catalog but its page tree is carried over, so nothing else may be in it.
    QByteArray rest = catalog;
    // Strikes out what a plain catalog consists of and looks at the remainder. "<< /Type /Catalog
    // /Pages 2 0 R >>" shrinks to "<<>>", while an added /Outlines entry would be left over and
    // refuse the document.
    rest.replace("/Type", "").replace("/Catalog", "").replace("/Pages", "");
    rest.replace(QByteArray::number(pagesNumber) + " 0 R", "");
    if (rest.simplified().replace(" ", "") != "<<>>") return refuse(QStringLiteral("its catalog holds more than pages"));

    const QByteArray tree = reader.Dictionary(pagesNumber);
    const qsizetype kidsAt = tree.indexOf("/Kids");
    // The slice runs from behind /Kids up to and including the closing bracket, which ReferencesIn
    // needs to see.
    const std::optional<std::vector<int>> kids =
        kidsAt >= 0 ? TPdfReader::ReferencesIn(tree.mid(kidsAt + 5, tree.indexOf(']', kidsAt) - kidsAt - 4))
                    : std::nullopt;
    if (!kids || kids->empty()) return refuse(QStringLiteral("no pages"));
    for (int kid : *kids) {
        const QByteArray page = reader.Dictionary(kid);
        const qsizetype type = page.indexOf("/Type");
        const qsizetype value = type >= 0 ? TPdfReader(page).skipWhite(type + 5) : -1;
        // The token check tells /Page from /Pages. A nested tree node among the kids would be
        // counted as one page by Finish, which takes /Count from the number of kids.
        if (value < 0 || page.mid(value, 5) != "/Page" || !endsToken(page, value + 5))
            return refuse(reader.Error.isEmpty() ? QStringLiteral("a page tree of more than one level") : reader.Error);
    }

    if (!started_) {
        started_ = true;
        // What lies before the lowest object offset is the file header, and it becomes the header
        // of the joined file.
        qint64 firstObject = pdf.size();
        for (const auto &[number, offset] : reader.Offsets) firstObject = std::min(firstObject, offset);
        if (!pdf.startsWith("%PDF-")) return refuse(QStringLiteral("no PDF header"));
        if (!write(pdf.left(firstObject))) return false;
        // The document's information: the first page's, which references nothing.
        QByteArray info = "\n<<\n>>\n";
        if (reader.Info > 0) {
            const std::optional<TPdfReader::TObject> o = reader.Object(reader.Info);
            if (!o) return refuse(reader.Error);
            info.clear();
            int bad = 0;
            // The empty map makes any reference fail, so the information is accepted only if it
            // stands alone and can be written before the other objects have numbers.
            if (!renumbered(pdf, o->Body, o->End, {}, info, bad))
                return refuse(QStringLiteral("its document information refers to other objects"));
        }
        if (!startObject(1) || !write(info + "endobj\n")) return false;
        // The catalog can name object 3 already, though the page tree is written by Finish, when
        // all the kids are known.
        if (!startObject(2) || !write("\n<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n")) return false;
    }

    // Every object but the catalog, the page tree and the information gets the next
    // free number; the pages hang from the joined tree.
    QHash<int, int> map;
    // Points the /Parent of each page at the joined tree. The old catalog and information get no
    // entry, so an object that refers to either is refused below.
    map.insert(pagesNumber, 3);
    std::vector<std::pair<qint64, int>> order;
    for (const auto &[number, offset] : reader.Offsets) {
        if (number == reader.Root || number == pagesNumber || number == reader.Info) continue;
        // The map has to be complete before the first object is written, since references may
        // point forward. With next_ at 10, catalog 1, tree 2, page 3 and content 4, the page
        // becomes 10 and the content 11.
        map.insert(number, next_++);
        order.emplace_back(offset, number);
    }
    // Numbers follow the old numbering, but the objects are written in the order they have in the
    // source file.
    std::sort(order.begin(), order.end());
    for (const auto &[offset, number] : order) {
        const std::optional<TPdfReader::TObject> o = reader.Object(number);
        if (!o) return refuse(reader.Error);
        QByteArray bytes;
        int bad = 0;
        // References are rewritten up to here: the dictionary of a stream, or the whole body of
        // another object.
        const qsizetype headEnd = o->DictionaryEnd >= 0 ? o->DictionaryEnd : o->End;
        if (!renumbered(pdf, o->Body, headEnd, map, bytes, bad))
            return refuse(QStringLiteral("object %1 refers to object %2, which cannot be carried over").arg(number).arg(bad));
        // A stream's bytes go over as they are.
        bytes.append(pdf.constData() + headEnd, o->End - headEnd);
        if (!startObject(map.value(number)) || !write(bytes + "endobj\n")) return false;
    }
    for (int kid : *kids) kids_ << map.value(kid);
    return true;
}

bool TPdfJoiner::Finish()
{
    // A second call writes nothing and repeats the outcome of the first.
    if (finished_) return error_.isEmpty();
    finished_ = true;
    if (!error_.isEmpty()) return false;
    if (kids_.isEmpty()) return fail(QStringLiteral("No page was printed."));
    QByteArray tree = "\n<<\n/Type /Pages\n/Kids [";
    for (int kid : std::as_const(kids_)) tree += ' ' + QByteArray::number(kid) + " 0 R";
    tree += " ]\n/Count " + QByteArray::number(kids_.size()) + "\n>>\nendobj\n";
    if (!startObject(3) || !write(tree)) return false;
    // Taken before the table is written, as startxref has to give the position where it begins.
    const qint64 table = written_;
    const int size = next_;
    offsets_.resize(size, 0);
    QByteArray xref = "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        // A number handed out but never written would leave an entry pointing at the start of the
        // file.
        if (offsets_[n] == 0) return fail(QStringLiteral("Object %1 of the joined file was never written.").arg(n));
        // Entries have a fixed length of 20 bytes, for which the blank before the line break is
        // needed: 1234 becomes "0000001234 00000 n " and the break.
        xref += QByteArray::number(offsets_[n]).rightJustified(10, '0') + " 00000 n \n";
    }
    xref += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n" +
            QByteArray::number(table) + "\n%%EOF\n";
    return write(xref);
}

} // namespace wm
