/*
 * Collects typed cells sheet by sheet in memory and turns them into a complete .xlsx package, as
 * bytes or as a saved file. A sheet is added first, and the index it gets is what later calls use
 * to put cells and text columns on it; these calls check and store, and no XML exists until the
 * package is asked for. Then the cells are sorted and rendered while one string table, common to
 * the whole workbook, fills up, so that table can be written out only after the last sheet. The
 * finished parts are zipped in memory with libzip. Part names, relationship ids and style numbers
 * recur in several functions and must agree.
 */
#include "platform/xlsx_writer.h"

#include <QHash>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <charconv>
#include <cmath>
#include <numeric>

namespace wm {

namespace {

const char *const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used in two ways: as the r: namespace of the workbook and sheet XML, and as the prefix of
// relationship types, which append "/worksheet", "/styles" and the like. It therefore has no
// trailing slash.
const char *const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *const kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char *const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Cell styles of styles.xml, by index.
enum TStyle { sGeneral = 0, sDate = 1, sDateTime = 2, sText = 3 };

// The largest serial the 1900 count reaches: 31 December 9999.
constexpr double kLastSerial = 2958466.0;

// The characters XML 1.0 allows. Callers pass single UTF-16 units, for which surrogate halves are
// rejected here, so they have to deal with surrogates themselves.
bool xmlCanHold(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Both letter cases count, so a text holding "_x000d_" is guarded as well as one holding
// "_x000D_", although appendEscape writes upper case.
bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

void appendEscape(QByteArray &out, uint unit)
{
    // The mask keeps the number to four digits, so the result has seven characters and the
    // terminator fits easily: unit 1 becomes "_x0001_".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "_x%04X_", unit & 0xFFFF);
    out += buffer;
}

// Cell text as XML: the markup characters as entities, a carriage return as a
// character reference (a bare one would read back as a line feed), what XML cannot
// hold as "_xHHHH_", and an "_x" that would read as such an escape as "_x005F_x".
void appendCellText(QByteArray &out, const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A surrogate pair is converted as one character, since its halves have no UTF-8 form of
        // their own. A half without its partner falls through to the escape below.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += QStringView(text).mid(i, 2).toUtf8();
            ++i;
            continue;
        }
        // Each continue here goes on with the next character of the loop, not just past the
        // switch, so a replaced character is not written a second time below.
        switch (u) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '\r': out += "&#13;"; continue;
        default: break;
        }
        // Only the underscore is replaced; the rest of the sequence follows in the next rounds.
        // The text "_x0041_" is written as "_x005F_x0041_", which reads back as the original seven
        // characters instead of as "A". The test i + 6 < n keeps the look-ahead inside the text.
        if (u == '_' && i + 6 < n && text.at(i + 1) == u'x' && isHex(text.at(i + 2)) && isHex(text.at(i + 3))
            && isHex(text.at(i + 4)) && isHex(text.at(i + 5)) && text.at(i + 6) == u'_') {
            out += "_x005F_";
            continue;
        }
        // Reached by control characters other than tab, line feed and carriage return, by U+FFFE
        // and U+FFFF, and by unpaired surrogates.
        if (c.isSurrogate() || !xmlCanHold(u)) {
            appendEscape(out, u);
            continue;
        }
        if (u < 0x80)
            out += char(u);
        else
            out += QStringView(&c, 1).toUtf8();
    }
}

// Attribute text: markup and quotes as entities; characters XML cannot hold are
// refused before they get here (sheet names).
QByteArray attributeText(const QString &text)
{
    QByteArray out;
    // Going byte by byte is sound because UTF-8 uses only bytes from 0x80 up inside a multi-byte
    // character, so none of them can match a markup character.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// The shortest digits that read back as the same double, in invariant notation.
void appendNumber(QByteArray &out, double value)
{
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room and ec is not looked at. Infinities and NaN would come out as words; WriteRows
    // refuses them beforehand.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end - buffer);
}

void appendInt(QByteArray &out, qint64 value)
{
    // Room for the longest 64-bit value, 19 digits and a sign.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end - buffer);
}

void appendCellName(QByteArray &out, int row, int column)
{
    // Column letters count from 1 without a zero digit, hence the column - 1 in both steps. They
    // come out last letter first: column 28 gives 'B', then 'A', and is written as "AB"; column 26
    // gives just 'Z'.
    char letters[4];
    int n = 0;
    while (column > 0 && n < 4) {
        letters[n++] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    while (n > 0)
        out += letters[--n];
    appendInt(out, row);
}

// The program's day serial as the 1900 count of the workbook, which holds a
// 29 February 1900 that never was: days before 1 March 1900 count one less.
double workbookSerial(double daySerial) { return daySerial >= 61 ? daySerial : daySerial - 1; }

QString cellPlace(const QString &sheet, int row, int column)
{
    return QStringLiteral("cell %1 of the sheet \"%2\"").arg(XlsxCellName(row, column), sheet);
}

// Drops an archive without writing it, for the paths that leave before zip_close has succeeded. A
// successful zip_close frees the archive itself, so the pointer must be released then.
struct TArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

} // namespace

// Returns the first problem found as a complete sentence for the user, or an empty string when the
// name can be used. The length is counted in UTF-16 units, and names that differ only in case
// count as the same.
QString XlsxSheetNameProblem(const QString &name, const QList<QString> &existing)
{
    if (name.isEmpty())
        return QStringLiteral("A sheet name cannot be empty.");
    if (name.size() > kXlsxMaxSheetName)
        return QStringLiteral("The sheet name \"%1\" is longer than %2 characters.").arg(name).arg(kXlsxMaxSheetName);
    for (const QChar c : name) {
        if (QStringView(u"*/:?[\\]").contains(c))
            return QStringLiteral("The sheet name \"%1\" holds \"%2\"; a sheet name cannot hold any of * / : ? [ \\ ].")
                .arg(name, c);
        // Surrogate halves are passed over because xmlCanHold would reject them one by one, and
        // with them every character beyond U+FFFF. Tab and line breaks are allowed in XML but
        // refused here by the test against 0x20.
        if (!c.isSurrogate() && (c.unicode() < 0x20 || !xmlCanHold(c.unicode())))
            return QStringLiteral("The sheet name \"%1\" holds a control character.").arg(name);
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("The sheet name \"%1\" starts or ends with an apostrophe.").arg(name);
    for (const QString &other : existing)
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("The workbook already has a sheet named \"%1\".").arg(other);
    return QString();
}

// Returns a 0-based index, unlike the 1-based rows and columns of the other calls. The order of
// calls is the order of the sheets in the workbook, and index 0 becomes sheet1.xml. A refused name
// throws before anything is added.
int TXlsxWriter::AddSheet(const QString &name)
{
    QList<QString> names;
    for (const TSheet &sheet : sheets_)
        names << sheet.Name;
    const QString problem = XlsxSheetNameProblem(name, names);
    if (!problem.isEmpty())
        throw EXlsxError(problem);
    sheets_.push_back(TSheet{name, {}, {}});
    return int(sheets_.size()) - 1;
}

// Gives the 0-based index that WriteRows takes, or -1. It compares names the way AddSheet checks
// for duplicates, so at most one sheet can match.
int TXlsxWriter::FindSheet(const QString &name) const
{
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Adds a block whose top left cell is at the 1-based row and column; the rows may differ in
// length. Cells are appended even where the sheet already has some, and CellOrder settles which
// one counts. An index that belongs to no sheet, negative ones included, makes at() throw
// std::out_of_range rather than EXlsxError.
void TXlsxWriter::WriteRows(int sheetIndex, int row, int column, const QList<QList<TXlsxCell>> &rows)
{
    TSheet &sheet = sheets_.at(std::size_t(sheetIndex));
    if (rows.isEmpty())
        return;
    qsizetype width = 0;
    for (const QList<TXlsxCell> &values : rows)
        width = std::max(width, values.size());
    // The sums are made in 64 bits so that a huge start position cannot overflow and slip through.
    // The -1 turns a count into the last position used: two rows starting on the last row end one
    // too far. A block of empty rows counts as one column wide, so its start must still lie on the
    // sheet.
    if (row < 1 || column < 1 || qint64(row) + rows.size() - 1 > kXlsxMaxRows
        || qint64(column) + std::max<qsizetype>(width, 1) - 1 > kXlsxMaxColumns)
        throw EXlsxError(QStringLiteral("A block of %1 rows and %2 columns at row %3, column %4 does not fit on the "
                                        "sheet \"%5\", which ends at row %6 and column %7.")
                             .arg(rows.size())
                             .arg(width)
                             .arg(row)
                             .arg(column)
                             .arg(sheet.Name)
                             .arg(kXlsxMaxRows)
                             .arg(kXlsxMaxColumns));
    // Everything is checked before any cell is kept.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const TXlsxCell &cell = rows[r][c];
            const int cellRow = row + int(r);
            const int cellColumn = column + int(c);
            switch (cell.Kind()) {
            case TXlsxCellKind::Text:
            case TXlsxCellKind::Error:
                if (cell.AsText().size() > kXlsxMaxTextLength)
                    throw EXlsxError(QStringLiteral("The text in %1 has %2 characters; a cell holds at most %3.")
                                         .arg(cellPlace(sheet.Name, cellRow, cellColumn))
                                         .arg(cell.AsText().size())
                                         .arg(kXlsxMaxTextLength));
                break;
            case TXlsxCellKind::Number:
                if (!std::isfinite(cell.AsNumber()))
                    throw EXlsxError(QStringLiteral("The number in %1 is not finite.")
                                         .arg(cellPlace(sheet.Name, cellRow, cellColumn)));
                break;
            case TXlsxCellKind::DateTime:
                // The upper bound is exclusive: 2958465.75, the evening of 31 December 9999,
                // passes and 2958466 does not.
                if (!std::isfinite(cell.AsNumber()) || cell.AsNumber() < 1 || cell.AsNumber() >= kLastSerial)
                    throw EXlsxError(QStringLiteral("The date in %1 lies outside the years 1900 to 9999 that a "
                                                    "workbook can hold.")
                                         .arg(cellPlace(sheet.Name, cellRow, cellColumn)));
                break;
            default:
                break;
            }
        }
    }
    // Empty cells are kept too, as one written over an earlier value has to blank it.
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            sheet.Cells.push_back({row + int(r), column + int(c), rows[r][c]});
}

void TXlsxWriter::SetTextColumn(int sheetIndex, int column)
{
    TSheet &sheet = sheets_.at(std::size_t(sheetIndex));
    if (column < 1 || column > kXlsxMaxColumns)
        throw EXlsxError(QStringLiteral("The sheet \"%1\" has no column %2.").arg(sheet.Name).arg(column));
    // Keeps the list ascending and without duplicates. SheetXml relies on both, for its binary
    // search and for joining neighbouring columns into one range.
    const auto at = std::lower_bound(sheet.TextColumns.begin(), sheet.TextColumns.end(), column);
    if (at == sheet.TextColumns.end() || *at != column)
        sheet.TextColumns.insert(at, column);
}

// The workbook's shared strings: each text once, in the order first used.
class TXlsxWriter::TStringTable {
public:
    // Returns the position of the text in strings_, which is what a cell stores in place of the
    // text. Writing "a", "b", "a" gives 0, 1, 0 and leaves three uses of two strings.
    int Index(const QString &text)
    {
        ++uses_;
        const auto found = index_.constFind(text);
        if (found != index_.constEnd())
            return *found;
        const int index = int(strings_.size());
        index_.insert(text, index);
        strings_ << text;
        return index;
    }

    // Call this after the last Index call, since the counts and the list are written as they stand
    // at that moment.
    QByteArray Xml() const
    {
        QByteArray shared;
        shared += kDeclaration;
        shared += "<sst xmlns=\"";
        shared += kMainNs;
        shared += "\" count=\"";
        appendInt(shared, uses_);
        shared += "\" uniqueCount=\"";
        appendInt(shared, strings_.size());
        shared += "\">";
        for (const QString &text : strings_) {
            // Without xml:space="preserve" a reading program may drop blanks at the start or end
            // of a text.
            const bool blankEdge = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
            shared += blankEdge ? "<si><t xml:space=\"preserve\">" : "<si><t>";
            appendCellText(shared, text);
            shared += "</t></si>";
        }
        shared += "</sst>";
        return shared;
    }

private:
    // Maps a text to its position in strings_; the two grow together.
    QHash<QString, int> index_;
    QList<QString> strings_;
    // Counts repeated texts too; it becomes the count attribute, while the size of strings_
    // becomes uniqueCount.
    qint64 uses_ = 0;
};

namespace {

// Declares the content type of each part. The part names must match the archive entries that
// PackageBytes adds, with a leading slash here and none there.
QByteArray contentTypesXml(int sheetCount)
{
    QByteArray types;
    types += kDeclaration;
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (int i = 1; i <= sheetCount; ++i)
        types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                     .arg(i)
                     .toLatin1();
    types += "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/xl/sharedStrings.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
             "</Types>";
    return types;
}

// The entry point of the package: a reader follows this relationship to find the workbook part.
QByteArray rootRelsXml()
{
    QByteArray rootRels;
    rootRels += kDeclaration;
    rootRels += QByteArray("<Relationships xmlns=\"") + kPackageRelNs
                + "\"><Relationship Id=\"rId1\" Type=\"" + kRelNs
                + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    return rootRels;
}

// Lists the sheets in tab order. Sheet i gets the relationship id "rId" followed by i + 1, which
// workbookRelsXml must resolve to the same sheet's part.
QByteArray workbookXml(const QList<QString> &sheetNames)
{
    QByteArray workbook;
    workbook += kDeclaration;
    workbook += QByteArray("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs
                + "\"><bookViews><workbookView/></bookViews><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i) {
        workbook += "<sheet name=\"" + attributeText(sheetNames[i]) + "\" sheetId=\"";
        appendInt(workbook, i + 1);
        workbook += "\" r:id=\"rId";
        appendInt(workbook, i + 1);
        workbook += "\"/>";
    }
    workbook += "</sheets></workbook>";
    return workbook;
}

// Ids 1 to n belong to the sheets, and styles and shared strings take the next two: with three
// sheets they are rId4 and rId5. Targets are relative to the xl folder.
QByteArray workbookRelsXml(int sheetCount)
{
    QByteArray workbookRels;
    workbookRels += kDeclaration;
    workbookRels += QByteArray("<Relationships xmlns=\"") + kPackageRelNs + "\">";
    for (int i = 1; i <= sheetCount; ++i)
        workbookRels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                            .arg(i)
                            .arg(QLatin1String(kRelNs))
                            .toLatin1();
    workbookRels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/styles\" Target=\"styles.xml\"/>"
                                   "<Relationship Id=\"rId%3\" Type=\"%2/sharedStrings\" Target=\"sharedStrings.xml\"/>")
                        .arg(sheetCount + 1)
                        .arg(QLatin1String(kRelNs))
                        .arg(sheetCount + 2)
                        .toLatin1();
    workbookRels += "</Relationships>";
    return workbookRels;
}

// The position of an xf in cellXfs is the number a cell's s attribute refers to, so the four
// entries must stay in the order of TStyle: general, date (built-in format 14), date with time
// (the custom format 164 defined above them) and text (built-in format 49). A new style belongs at
// the end, with the count raised.
QByteArray stylesXml()
{
    QByteArray styles;
    styles += kDeclaration;
    styles += QByteArray("<styleSheet xmlns=\"") + kMainNs + "\">"
              "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\\ hh:mm:ss\"/></numFmts>"
              "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
              "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
              "<cellXfs count=\"4\">"
              "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
              "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
              "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
              "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
              "</cellXfs>"
              "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "</styleSheet>";
    return styles;
}

[[noreturn]] void failPackage(const QString &what)
{
    throw EXlsxError(QStringLiteral("The workbook could not be put together: %1").arg(what));
}

// Reads the finished archive out of its memory source, which it frees.
QByteArray takeArchiveBytes(zip_source_t *buffer)
{
    // failPackage does not return, so each failing path has to close and free the source before
    // calling it.
    if (zip_source_open(buffer) != 0) {
        zip_source_free(buffer);
        failPackage(QStringLiteral("the archive cannot be read back."));
    }
    QByteArray result;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size merely saves reallocations; the loop below finds the real end by itself.
    if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        result.reserve(qsizetype(stat.size));
    char chunk[64 * 1024];
    for (;;) {
        // A negative result is an error and 0 is the end of the data; anything else is the number
        // of bytes placed in chunk.
        const zip_int64_t got = zip_source_read(buffer, chunk, sizeof chunk);
        if (got < 0) {
            zip_source_close(buffer);
            zip_source_free(buffer);
            failPackage(QStringLiteral("the archive cannot be read back."));
        }
        if (got == 0)
            break;
        result.append(chunk, qsizetype(got));
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    return result;
}

using TPackageEntries = std::vector<std::pair<QByteArray, const QByteArray *>>;

// The entries as a zip archive in memory, deflated, each with a fixed time: one
// workbook, one byte sequence.
QByteArray zipPackage(const TPackageEntries &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty memory source that libzip grows as it writes the archive into it.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        zip_error_fini(&error);
        failPackage(QStringLiteral("no memory for the archive."));
    }
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        // The message is copied before zip_error_fini, which may free the text it comes from.
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_source_free(buffer);
        failPackage(why);
    }
    zip_error_fini(&error);
    // The opened archive has taken over the source and gives up its reference when closed or
    // discarded. This extra reference keeps the finished bytes alive for takeArchiveBytes.
    zip_source_keep(buffer);
    std::unique_ptr<zip_t, TArchiveCloser> open(archive);
    // 1 January 2000, noon, in the archive's own date form.
    const zip_uint16_t dosTime = zip_uint16_t(12 << 11);
    // The year since 1980 starts at bit 9, the month at bit 5 and the day at bit 0: 20 * 512 + 32
    // + 1 = 10273. The time above has its hour from bit 11.
    const zip_uint16_t dosDate = zip_uint16_t(((2000 - 1980) << 9) | (1 << 5) | 1);
    QString problem;
    for (const auto &[name, bytes] : entries) {
        // The last argument 0 means that libzip neither copies nor frees the data. It is read only
        // in zip_close, so the byte arrays must live and stay unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, 0) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // belongs to this function.
            if (source)
                zip_source_free(source);
            problem = QString::fromLocal8Bit(zip_strerror(archive));
            break;
        }
        if (zip_file_set_dostime(archive, zip_uint64_t(index), dosTime, dosDate, 0) != 0
            || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0) {
            problem = QString::fromLocal8Bit(zip_strerror(archive));
            break;
        }
    }
    // The compressing and writing happen in zip_close. If it succeeds the archive is gone and the
    // pointer is released so that it is not discarded again; if it fails the archive still exists
    // and is discarded below.
    if (problem.isEmpty() && zip_close(archive) != 0)
        problem = QString::fromLocal8Bit(zip_strerror(archive));
    else if (problem.isEmpty())
        (void)open.release();
    if (!problem.isEmpty()) {
        // The archive goes first, as it still uses the buffer; then the reference kept above is
        // given back. The message was already copied into problem.
        open.reset();
        zip_source_free(buffer);
        failPackage(problem);
    }
    return takeArchiveBytes(buffer);
}

} // namespace

// Cells in row order; of two written at one place, the later one counts; empty
// ones are left out.
std::vector<std::uint32_t> TXlsxWriter::CellOrder(const TSheet &sheet)
{
    // Sorts indexes instead of the cells themselves, which leaves the sheet unchanged and avoids
    // moving cell values.
    std::vector<std::uint32_t> order(sheet.Cells.size());
    std::iota(order.begin(), order.end(), 0u);
    // The sort must be stable: cells at the same position then stay in the order they were
    // written, and the last of them is the newest.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const TStored &x = sheet.Cells[a];
        const TStored &y = sheet.Cells[b];
        return x.Row < y.Row || (x.Row == y.Row && x.Column < y.Column);
    });
    std::vector<std::uint32_t> cells;
    cells.reserve(order.size());
    for (const std::uint32_t i : order) {
        // Equal positions are now neighbours, so each later one replaces the one before. If B2 was
        // written as "x" and then as "y", only the index of "y" remains.
        if (!cells.empty() && sheet.Cells[cells.back()].Row == sheet.Cells[i].Row
            && sheet.Cells[cells.back()].Column == sheet.Cells[i].Column)
            cells.back() = i;
        else
            cells.push_back(i);
    }
    // Empty cells may go only after the duplicates are settled. Removed earlier, an empty cell
    // written over a value would let the old value come back.
    cells.erase(std::remove_if(cells.begin(), cells.end(), [&](std::uint32_t i) { return sheet.Cells[i].Value.IsEmpty(); }),
                cells.end());
    return cells;
}

// Writes one c element. In a text column the cell has to carry the text style itself, because a
// column's style does not apply to cells that are stored. Dates are the exception and keep their
// date style, without which they would show as plain numbers.
void TXlsxWriter::AppendCell(QByteArray &xml, const TStored &stored, bool textColumn, TStringTable &strings)
{
    xml += "<c r=\"";
    appendCellName(xml, stored.Row, stored.Column);
    xml += '"';
    const TXlsxCell &cell = stored.Value;
    switch (cell.Kind()) {
    case TXlsxCellKind::Number:
        if (textColumn)
            xml += " s=\"3\"";
        xml += "><v>";
        appendNumber(xml, cell.AsNumber());
        xml += "</v></c>";
        break;
    case TXlsxCellKind::Text:
        xml += textColumn ? " s=\"3\" t=\"s\"><v>" : " t=\"s\"><v>";
        // The cell holds the number of the string, not the text; asking for it also adds a new
        // text to the table.
        appendInt(xml, strings.Index(cell.AsText()));
        xml += "</v></c>";
        break;
    case TXlsxCellKind::Boolean:
        xml += textColumn ? " s=\"3\" t=\"b\"><v>" : " t=\"b\"><v>";
        xml += cell.AsBoolean() ? '1' : '0';
        xml += "</v></c>";
        break;
    case TXlsxCellKind::DateTime: {
        const double serial = cell.AsNumber();
        // A serial without a fraction gets the date style and one with a fraction the style that
        // shows the time: 36526 is a date, 36526.5 the same day at noon.
        xml += serial == std::floor(serial) ? " s=\"1\"><v>" : " s=\"2\"><v>";
        // The style is chosen from the unshifted serial, but a shift by a whole day would not
        // change the choice. 60 is written as 59 and 61 stays 61, so no real day lands on the
        // workbook's 60, the day that never was.
        appendNumber(xml, workbookSerial(serial));
        xml += "</v></c>";
        break;
    }
    case TXlsxCellKind::Error:
        // Error texts stand in the cell itself and do not go through the string table.
        xml += textColumn ? " s=\"3\" t=\"e\"><v>" : " t=\"e\"><v>";
        appendCellText(xml, cell.AsText());
        xml += "</v></c>";
        break;
    // CellOrder has already left these out. One that got here would leave the c tag opened above
    // unfinished.
    case TXlsxCellKind::Empty:
        break;
    }
}

// Renders one worksheet and adds its texts to the common table. The file format fixes the order of
// the elements: dimension, then cols, then sheetData.
QByteArray TXlsxWriter::SheetXml(const TSheet &sheet, TStringTable &strings)
{
    const std::vector<std::uint32_t> cells = CellOrder(sheet);
    QByteArray xml;
    xml.reserve(qsizetype(cells.size()) * 32 + 512);
    xml += kDeclaration;
    xml += "<worksheet xmlns=\"";
    xml += kMainNs;
    xml += "\" xmlns:r=\"";
    xml += kRelNs;
    xml += "\">";
    if (!cells.empty()) {
        // The start values are the wrong way round on purpose, so the first cell sets both.
        // Columns need this scan, while the first and last row follow from the sort order.
        int firstColumn = kXlsxMaxColumns;
        int lastColumn = 1;
        for (const std::uint32_t i : cells) {
            firstColumn = std::min(firstColumn, sheet.Cells[i].Column);
            lastColumn = std::max(lastColumn, sheet.Cells[i].Column);
        }
        xml += "<dimension ref=\"";
        xml += XlsxCellName(sheet.Cells[cells.front()].Row, firstColumn).toLatin1();
        xml += ':';
        xml += XlsxCellName(sheet.Cells[cells.back()].Row, lastColumn).toLatin1();
        xml += "\"/>";
    } else {
        xml += "<dimension ref=\"A1\"/>";
    }
    if (!sheet.TextColumns.empty()) {
        xml += "<cols>";
        // Joins runs of neighbouring columns into one col element: 2, 3, 4, 7 become 2 to 4 and 7
        // to 7. The column style is what gives the text format to cells that hold nothing yet.
        for (std::size_t i = 0; i < sheet.TextColumns.size();) {
            std::size_t j = i;
            while (j + 1 < sheet.TextColumns.size() && sheet.TextColumns[j + 1] == sheet.TextColumns[j] + 1)
                ++j;
            xml += "<col min=\"";
            appendInt(xml, sheet.TextColumns[i]);
            xml += "\" max=\"";
            appendInt(xml, sheet.TextColumns[j]);
            xml += "\" width=\"9.140625\" style=\"";
            appendInt(xml, sText);
            xml += "\"/>";
            i = j + 1;
        }
        xml += "</cols>";
    }
    xml += "<sheetData>";
    // 0 means that no row element is open, which cannot clash with a real row because rows start
    // at 1.
    int openRow = 0;
    for (const std::uint32_t i : cells) {
        const TStored &stored = sheet.Cells[i];
        // The cells are sorted by row, so a new row number means the row before is complete; rows
        // without cells get no element.
        if (stored.Row != openRow) {
            if (openRow)
                xml += "</row>";
            xml += "<row r=\"";
            appendInt(xml, stored.Row);
            xml += "\">";
            openRow = stored.Row;
        }
        const bool textColumn = std::binary_search(sheet.TextColumns.begin(), sheet.TextColumns.end(), stored.Column);
        AppendCell(xml, stored, textColumn, strings);
    }
    if (openRow)
        xml += "</row>";
    xml += "</sheetData></worksheet>";
    return xml;
}

// Builds the whole package from the sheets without changing them, so it can be called again after
// more cells were added. It throws when there is no sheet, since a workbook must have one.
QByteArray TXlsxWriter::PackageBytes() const
{
    if (sheets_.empty())
        throw EXlsxError(QStringLiteral("A workbook needs at least one sheet."));

    TStringTable strings;
    std::vector<QByteArray> sheetParts;
    sheetParts.reserve(sheets_.size());
    QList<QString> names;
    for (const TSheet &sheet : sheets_) {
        // The sheets are rendered in order, and this fills strings; strings.Xml() further down
        // depends on all of them being done.
        sheetParts.push_back(SheetXml(sheet, strings));
        names << sheet.Name;
    }
    const int n = int(sheets_.size());
    const QByteArray types = contentTypesXml(n);
    const QByteArray rootRels = rootRelsXml();
    const QByteArray workbook = workbookXml(names);
    const QByteArray workbookRels = workbookRelsXml(n);
    const QByteArray styles = stylesXml();
    const QByteArray shared = strings.Xml();

    // Fixed entry order: one workbook, one byte sequence.
    TPackageEntries entries;
    // The entries hold pointers to the byte arrays above, which therefore have to outlive the
    // zipPackage call.
    entries.emplace_back("[Content_Types].xml", &types);
    entries.emplace_back("_rels/.rels", &rootRels);
    entries.emplace_back("xl/workbook.xml", &workbook);
    entries.emplace_back("xl/_rels/workbook.xml.rels", &workbookRels);
    entries.emplace_back("xl/styles.xml", &styles);
    // The addresses are taken after sheetParts has reached its full size, as a later push_back
    // could move its elements. The numbers in the names start at 1 to match the content types and
    // the relationships.
    for (int i = 0; i < n; ++i)
        entries.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1).toLatin1(), &sheetParts[std::size_t(i)]);
    entries.emplace_back("xl/sharedStrings.xml", &shared);
    return zipPackage(entries);
}

// The package is built completely before SaveFileBytes is called, so an error in building it is
// thrown before the file is touched.
TSaveResult TXlsxWriter::Save(const QString &fileName) const
{
    return SaveFileBytes(fileName, PackageBytes());
}

} // namespace wm
