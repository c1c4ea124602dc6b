/*
 * Reads AGS 3 and AGS 4 text files group by group. ReadRow joins physical lines into rows, scanRow
 * cuts them into fields, and ReadBlock of the version's reader fills the current block.
 * GetAvailableBlocks runs through the file first: it takes the file's own definitions into the
 * dictionary and plans how repeated groups are read. After that FindBlock positions the reader and
 * MoveNext reads a whole plan, while without a listing both work straight from the rows. The state
 * they share is fLineIndex (the last line taken), fRowStart (the first line of the current row,
 * counted from 0), ReadData (off while only headings are wanted) and fQuiet (on during trial
 * readings).
 */
#include "exchange/ags/ags_reader.h"

#include "exchange/ags/ags_dictionary.h"
#include "foundation/dn_text.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "platform/format_settings.h"
#include "platform/input_bounds.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace wm {

namespace {

// The dictionary when one is open for the reader's version.
TdmAGS *openDictionary()
{
    // A null pointer and a dictionary with an empty database name both come back as null, so
    // callers have one test to make before they use it.
    return dmAGS && !dmAGS->Database().isEmpty() ? dmAGS : nullptr;
}

// The error object takes the message when there is one; the log is only the fallback, and with
// neither the message is dropped.
void report(TErrorSeverity severity, const QString &caption, const QString &msg)
{
    if (ErrorObj())
        ErrorObj()->ReportError(severity, caption, msg, 0);
    else if (Logger)
        Logger->Add(QStringLiteral("%1: %2 %3").arg(severity >= esError ? QStringLiteral("Error") : QStringLiteral("Warning"),
                                                   caption, msg));
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Whether the raw line has a blank at its end (or start) once control characters are off.
bool endsWithBlank(const QString &line)
{
    // A tab is below 0x20 as well, so isBlank is asked along with the code; otherwise the loop
    // would pass over a tab as a control character and the blank would be lost.
    qsizetype i = line.size();
    while (i > 0 && line.at(i - 1).unicode() < 0x20 && !isBlank(line.at(i - 1)))
        --i;
    return i > 0 && isBlank(line.at(i - 1));
}

bool beginsWithBlank(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).unicode() < 0x20 && !isBlank(line.at(i)))
        ++i;
    return i < line.size() && isBlank(line.at(i));
}

// One reading of a row; strayBeforeClose reads a doubled quote that a comma or the
// end follows as a quote of the value and the close. Without collect only whether
// the row ends open is told, which every row of a listing asks.
TAgsRowScan scanRow(const QString &row, bool strayBeforeClose, bool collect = true)
{
    // Traced on "a ""b"" c", 5 : the opening quote starts a value, each doubled quote adds one
    // quote, the quote before the comma closes, and the fields are a "b" c and 5. An empty row
    // still gives one empty field when collecting, which the callers that take the first field
    // rely on.
    TAgsRowScan scan;
    const qsizetype n = row.size();
    if (collect)
        scan.Fields.reserve(row.count(QLatin1Char(',')) + 1);
    // After a closing quote only blanks may stand before the comma or the end.
    const auto closesAt = [&row, n](qsizetype k) {
        // This test tells a closing quote from one that belongs to the value. In "3" pipe", the
        // quote after 3 is followed by p, so it stays in the value; the last one is followed by
        // the end, so it closes.
        while (k < n && isBlank(row.at(k)))
            ++k;
        return k >= n || row.at(k) == QLatin1Char(',');
    };
    qsizetype i = 0;
    while (true) {
        qsizetype j = i;
        while (j < n && isBlank(row.at(j)))
            ++j;
        TAgsField field;
        if (j < n && row.at(j) == QLatin1Char('"')) {
            QString text;
            bool closed = false;
            ++j;
            while (j < n) {
                const QChar c = row.at(j);
                if (c != QLatin1Char('"')) {
                    if (collect)
                        text += c;
                    ++j;
                    continue;
                }
                // A doubled quote is tested before a single one, so the pair counts as one
                // character of the value and is not taken for a close followed by a new quote.
                if (j + 1 < n && row.at(j + 1) == QLatin1Char('"')) {
                    if (collect)
                        text += c;
                    j += 2;
                    // Only the second reading comes here. For "a"" the pair is followed by the
                    // end, so the first quote joins the value, the second closes it, and the text
                    // is a" instead of a value left open.
                    if (strayBeforeClose && closesAt(j)) {
                        closed = true;
                        break;
                    }
                    continue;
                }
                ++j;
                if (closesAt(j)) {
                    closed = true;
                    break;
                }
                // A single quote in mid value is kept and counted, so the text is not cut short
                // and FinishBlock can tell the user how many were found.
                text += c;
                ++scan.StrayQuotes;
            }
            // One unclosed value marks the whole row, whatever the fields after it do. Since an
            // unclosed value runs to the end of the row, it is also the last one.
            scan.Open = scan.Open || !closed;
            // Without collecting, the text was not gathered, so the scan only steps to the next
            // comma and goes on. Leaving at the end of the row here matters, as the common exit
            // below is not reached.
            if (!collect) {
                while (j < n && row.at(j) != QLatin1Char(','))
                    ++j;
                if (j >= n)
                    break;
                i = j + 1;
                continue;
            }
            // The blanks at the edges are noted before the trim takes them off; the <CONT> rows of
            // AGS 3 need them to decide whether two parts join with a blank.
            field.LeadingBlank = !text.isEmpty() && isBlank(text.front());
            field.TrailingBlank = !text.isEmpty() && isBlank(text.back());
            field.Text = text.trimmed();
            while (j < n && isBlank(row.at(j)))
                ++j;
        } else {
            // An unquoted field runs to the next comma, and quotes inside it have no meaning; it
            // cannot leave the row open.
            qsizetype k = row.indexOf(QLatin1Char(','), j);
            if (k < 0)
                k = n;
            if (collect)
                field.Text = row.mid(j, k - j).trimmed();
            j = k;
        }
        if (collect)
            scan.Fields.append(std::move(field));
        if (j >= n)
            break;
        // j is at a comma: a field follows, empty when the row ends with it.
        i = j + 1;
    }
    return scan;
}

struct TSpecialGroup {
    const char *Name;
    const char *Title;
    int Version; // 0: both
};

// Groups that describe the file itself. listGroups reads them at once and does not offer them for
// import. A group limited to one version is an ordinary group in the other: CODE is special in AGS
// 3 only, TRAN and TYPE in AGS 4 only.
const TSpecialGroup SpecialGroups[] = {
    {"PROJ", "Project Information", 0},
    {"ABBR", "Abbreviation Definitions", 0},
    {"DICT", "User Defined Groups and Headings", 0},
    {"CODE", "Chemical Testing Codes", 3},
    {"UNIT", "Definition of Units", 0},
    {"FILE", "Associated Files", 0},
    {"TRAN", "Transmission Information", 4},
    {"TYPE", "Definition of Data Types", 4},
};

const TSpecialGroup *specialGroup(const QString &name, int version)
{
    for (const TSpecialGroup &g : SpecialGroups) {
        if ((g.Version == 0 || g.Version == version) && name.compare(QLatin1String(g.Name), Qt::CaseInsensitive) == 0)
            return &g;
    }
    return nullptr;
}

} // namespace

// ---- Rows --------------------------------------------------------------------------

TAgsRowScan ScanAgsRow(const QString &row)
{
    // The plain reading wins whenever it closes the row. The second reading is tried only when the
    // first ends open and a doubled quote could have been the close, and it is taken only if it
    // closes the row. So "say ""hi""" keeps its ordinary meaning.
    TAgsRowScan scan = scanRow(row, false);
    if (scan.Open && row.contains(QLatin1String("\"\""))) {
        TAgsRowScan second = scanRow(row, true);
        if (!second.Open) {
            ++second.StrayQuotes;
            return second;
        }
    }
    return scan;
}

namespace {

// Whether the row ends inside a quoted value, as ScanAgsRow reads it.
bool rowOpen(const QString &row)
{
    // A row without a quote cannot be open, so most of the cost is saved for plain lines. For the
    // rest both readings must end open, which keeps this answer equal to the Open that ScanAgsRow
    // would give.
    if (!row.contains(QLatin1Char('"')))
        return false;
    return scanRow(row, false, false).Open && (!row.contains(QLatin1String("\"\"")) || scanRow(row, true, false).Open);
}

} // namespace

QStringList SplitAgsRow(const QString &row)
{
    QStringList fields;
    // The reference to Fields keeps the temporary scan alive for the whole loop, so its texts can
    // be moved out instead of copied.
    for (TAgsField &field : ScanAgsRow(row).Fields)
        fields << std::move(field.Text);
    return fields;
}

// Gives 3, 4 or 0 for a file that is neither or cannot be opened. Lines before the first one that
// starts with a quote are passed over, and that line alone decides.
int AgsFileVersion(const QString &fileName)
{
    // The start of the file tells; a large file is not read whole twice. The first
    // few kilobytes nearly always hold the first quoted line and the line after it,
    // so the larger probe is read only when they do not.
    constexpr qint64 firstProbeBytes = 1 << 12;
    // The larger probe is 1 MB in total, not in addition: the second read asks only for what the
    // first 4 KB leave of it.
    constexpr qint64 probeBytes = 1 << 20;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QByteArray bytes = file.read(firstProbeBytes);
    for (;;) {
        const bool whole = file.atEnd();
        const QStringList lines = SplitLines(DecodeText(bytes));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = TrimControl(lines.at(i));
            if (line.size() < 2 || !line.startsWith(QLatin1Char('"')))
                continue;
            if (i == lines.size() - 1 && !whole && bytes.size() < probeBytes)
                break; // the line may go on past the probe
            // A header that is the last line of the whole file has nothing after it, so the file
            // counts as no AGS file. The same goes for a line under eight characters, which is the
            // length compared below.
            if ((whole && i == lines.size() - 1) || line.size() < 8)
                return 0;
            const QString head = line.left(8);
            if (head.startsWith(QLatin1String("\"**")))
                return 3;
            if (head.startsWith(QLatin1String("\"GROUP\""), Qt::CaseInsensitive))
                return 4;
            return 0;
        }
        if (whole || bytes.size() >= probeBytes)
            return 0;
        bytes += file.read(probeBytes - bytes.size());
    }
}

// A path that is no file gives null, while a file of neither version throws, so a caller can tell
// the two apart. The dictionary is switched to the same version as the reader, because headings
// and keys are later looked up in it.
std::unique_ptr<TAGSReader> CreateAGSReader(const QString &fileName, const QString &dictFolder)
{
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    const int version = AgsFileVersion(fileName);
    if (version == 0)
        throw Exception(QStringLiteral("The file is not an AGS file."));
    std::unique_ptr<TAGSReader> reader;
    if (version == 3)
        reader = std::make_unique<TAGS3Reader>();
    else
        reader = std::make_unique<TAGS4Reader>();
    reader->SetFilename(fileName);
    if (dmAGS)
        dmAGS->SetVersion(version, dictFolder);
    return reader;
}

// Takes the numbers from fixed places and does not look at the separators. With dd/mm/yyyy,
// 03/04/2021 gives 3 April 2021 at midnight, while 3/4/2021 fails because its first two characters
// are "3/". A failed number or an impossible day such as 31/02/2021 gives an invalid date, which
// the caller must test.
QDateTime FixDateTime(const QString &fmt, const QString &val)
{
    const auto part = [&val](int from, int count, bool &ok) {
        bool good = false;
        const int v = val.mid(from, count).trimmed().toInt(&good);
        ok = ok && good;
        return v;
    };
    bool ok = true;
    int y = 0, m = 0, d = 0;
    if (fmt == QLatin1String("dd/mm/yyyy")) {
        d = part(0, 2, ok);
        m = part(3, 2, ok);
        y = part(6, 4, ok);
    } else if (fmt == QLatin1String("mm/dd/yyyy")) {
        m = part(0, 2, ok);
        d = part(3, 2, ok);
        y = part(6, 4, ok);
    } else if (fmt.compare(QLatin1String("yyyymmdd"), Qt::CaseInsensitive) == 0) {
        y = part(0, 4, ok);
        m = part(4, 2, ok);
        d = part(6, 2, ok);
    } else {
        // A format other than the three above is not interpreted; the value is tried as a date in
        // the local form, with an invalid date as the result when that fails.
        return StrToDateTimeDefLocal(val, QDateTime());
    }
    const QDate date(y, m, d);
    if (!ok || !date.isValid())
        return QDateTime();
    return QDateTime(date, QTime(0, 0));
}

// ---- TInputBlockAgs ------------------------------------------------------------------

void TInputBlockAgs::Clear()
{
    // The base block knows nothing of the AGS lists, so they are emptied here too; a RowLines left
    // over would give the next group's rows the line numbers of the last one.
    TInputBlock::Clear();
    ColTypes.clear();
    ColDescs.clear();
    Group.clear();
    RowLines.clear();
}

// Looks up by Group and not by Name, since a repeated group that is listed apart has a Name such
// as GEOL (2), which the dictionary does not hold. SetFieldTable must come before FindField, as it
// chooses the group searched. A heading without a description shows its own title, so ColDescs has
// one entry per title.
void TInputBlockAgs::SetColDescs()
{
    ColDescs.clear();
    TdmAGS *dict = openDictionary();
    bool found = false;
    if (dict)
        dict->SetFieldTable(Group.isEmpty() ? Name : Group, found);
    for (const QString &title : ColTitles) {
        const TAgsHeading *h = found ? dict->FindField(title) : nullptr;
        ColDescs.append(h && !h->Desc.isEmpty() ? h->Desc : title);
    }
}

// ---- TAGSReader ----------------------------------------------------------------------

TAGSReader::TAGSReader() : TCustomASCIIReader(std::make_unique<TInputBlockAgs>()) {}

TAGSReader::~TAGSReader() = default;

// Each line is title=group, so the group stands on the right; titleOf searches in that direction.
// The location group differs between the versions and is asked of the reader.
void TAGSReader::InitBlocks()
{
    TCustomASCIIReader::InitBlocks();
    ExpectedBlocks << QStringLiteral("Lith Type=CNMT") << QStringLiteral("Location=") + LocationGroup()
                   << QStringLiteral("Lithology=GEOL") << QStringLiteral("Point=ICCT") << QStringLiteral("Aquifer=MONP");
}

// Gives each heading a unit, empty if the file has none, so that units can be read by column even
// when the units row is absent.
void TAGSReader::padUnits()
{
    while (fBlock->ColUnits.size() < fBlock->ColCount)
        fBlock->ColUnits.append(QString());
}

// Group starts and plans are line positions in the file, so they are worthless once it is opened
// again. They are emptied here and return with the next listing; until then groups are found by
// scanning.
void TAGSReader::OpenFile()
{
    TCustomASCIIReader::OpenFile();
    fFILE.clear();
    fPROJ.clear();
    fGroupStart.clear();
    fPlans.clear();
    fPendingPlan = -1;
}

// A plan chosen by an earlier FindBlock must not outlive a return to the top, or the next MoveNext
// would read that group instead of the first one.
void TAGSReader::FirstBlock()
{
    TCustomASCIIReader::FirstBlock();
    fPendingPlan = -1;
}

// Silent while planGroups tries a join, because the same rows are read again later and would be
// reported twice.
void TAGSReader::Report(int severity, const QString &caption, const QString &msg) const
{
    if (!fQuiet)
        report(TErrorSeverity(severity), caption, msg);
}

bool TAGSReader::ReadRow(QString &row)
{
    if (!ReadLine(row))
        return false;
    fRowStart = fLineIndex;
    if (!rowOpen(row))
        return true;
    // A quoted value over a line end, as spreadsheet exports write it: the lines
    // after it join with a line feed until the quote closes, but never a line that
    // begins a record of its own, so a stray quote cannot swallow the next row.
    QString joined = row;
    // The untrimmed line is fetched again because row has lost the blanks at its ends, and they
    // are needed to decide whether a blank belongs at the break.
    QString raw = ASCIIFile.Line(fLineIndex);
    int index = fLineIndex;
    bool closed = false;
    for (int k = 0; k < MaxJoinedLines && index + 1 < ASCIIFile.Count(); ++k) {
        const QString nextRaw = ASCIIFile.Line(index + 1);
        const QString next = TrimControl(nextRaw);
        // The test is made before the line is taken, so a row that begins here is left for the
        // next call. MaxJoinedLines bounds the search when no such row comes.
        if (BeginsRecord(next))
            break;
        ++index;
        // The trimming of each line would lose a blank at the break.
        if (endsWithBlank(raw) || beginsWithBlank(nextRaw))
            joined += QLatin1Char(' ');
        joined += QLatin1Char('\n') + next;
        // The size is checked after each line, so a quote that does not close cannot gather text
        // far past the row limit.
        if (joined.size() > kMaxLineBytes)
            throw EInputTooLong(CannotReadText(fFilename, QStringLiteral("the row at ") + LineTooLongText(fRowStart + 1)));
        raw = nextRaw;
        if (!rowOpen(joined)) {
            closed = true;
            break;
        }
    }
    row = joined;
    // The lines joined are used up even when the quote did not close; the warning below therefore
    // names the line where the row ended.
    fLineIndex = index;
    // Said once per row, though listing and reading both pass it.
    if (closed || fUnclosedReported.contains(fRowStart))
        return true;
    fUnclosedReported.insert(fRowStart);
    const QString where = index == fRowStart ? QStringLiteral("the row ends at that line")
                                             : QStringLiteral("the row ends at line %1").arg(index + 1);
    Report(esWarning, QStringLiteral("Unclosed Quote"),
           QStringLiteral("A quoted value of group '%1' at line %2 is not closed; %3.")
               .arg(fBlock->Name)
               .arg(fRowStart + 1)
               .arg(where));
    return true;
}

// The version's ReadBlock scans its rows through here, so the size limit and the count of stray
// quotes hold for both. A value cannot be longer than its row, so the fields are looked at only
// when the row itself is over the value limit. Strays are not counted while listing, since the
// real reading counts them.
TAgsRowScan TAGSReader::ScanRow(const QString &row)
{
    TAgsRowScan scan = ScanAgsRow(row);
    if (row.size() > kMaxValueChars)
        for (const TAgsField &field : scan.Fields)
            checkValue(field.Text, fRowStart);
    if (scan.StrayQuotes > 0 && ReadData) {
        fStrayQuotes += scan.StrayQuotes;
        fStrayRows.Add(fRowStart + 1);
    }
    return scan;
}

// The line comes in counted from 0 and is shown counted from 1.
void TAGSReader::checkValue(const QString &value, int line) const
{
    if (value.size() > kMaxValueChars)
        throw EInputTooLong(CannotReadText(fFilename, ValueTooLongText(QStringLiteral("line %1").arg(line + 1))));
}

void TAGSReader::TNamedRows::Add(int line)
{
    if (++Rows <= 5)
        Lines << line;
}

QString TAGSReader::TNamedRows::Text() const
{
    QStringList at;
    for (int line : Lines)
        at << QString::number(line);
    return QStringLiteral("line ") + at.join(QStringLiteral(", ")) + (Rows > Lines.size() ? QStringLiteral(", ...") : QString());
}

// Closes the reading of a group: pads the units, then turns the counts gathered row by row into
// one message per kind of damage. ReadBlock of both versions must end with it, or the counts would
// be charged to the next group.
void TAGSReader::FinishBlock()
{
    padUnits();
    // Rows without the headings that name their columns can go nowhere: said with
    // the group and its line, since a page of it offers nothing to map.
    if (fBlock->ColTitles.isEmpty() && fGroupDataRows > 0)
        reportNoHeadings();
    const int stray = fStrayQuotes;
    const TNamedRows strayRows = fStrayRows;
    // The counts are taken out and reset before the early return, so a quiet trial reading or an
    // already reported group leaves nothing behind for the next one.
    const TNamedRows longRows = std::exchange(fLongRows, {});
    const TNamedRows shortRows = std::exchange(fShortRows, {});
    const TNamedRows contRows = std::exchange(fContRows, {});
    const TNamedRows unknownRows = std::exchange(fUnknownRows, {});
    const TNamedRows unquotedRows = std::exchange(fUnquotedRows, {});
    const QString unknownRole = std::exchange(fUnknownRole, {});
    fStrayQuotes = 0;
    fStrayRows = {};
    if ((stray == 0 && longRows.Rows == 0 && shortRows.Rows == 0 && contRows.Rows == 0 && unknownRows.Rows == 0
         && unquotedRows.Rows == 0)
        || fQuiet)
        return;
    // Each occurrence of a group by its own line: a group given twice names the
    // damaged rows of both, and a group read again (each page, the viewer) is
    // not reported again.
    const QString said = QStringLiteral("repairs %1 %2").arg(fBlock->Name.toUpper()).arg(fGroupLine);
    if (fRepairsReported.contains(said))
        return;
    fRepairsReported.insert(said);
    if (stray > 0)
        Report(esWarning, QStringLiteral("Undoubled Quote"),
               QStringLiteral("%1 double quote(s) inside values of group '%2' are not doubled (%3); each is kept as a "
                              "character of its value.")
                   .arg(stray)
                   .arg(fBlock->Name, strayRows.Text()));
    // Rows of another width than the headings: how many, their lines, and what became of them.
    const auto mismatch = [this](const TNamedRows &rows, const char *held, const char *fate) {
        if (rows.Rows > 0)
            Report(esError, QStringLiteral("Column Mismatch"),
                   QStringLiteral("%1 row(s) of group '%2' hold %3 its %4 headings (%5); %6")
                       .arg(rows.Rows)
                       .arg(fBlock->Name, QLatin1String(held))
                       .arg(fBlock->ColCount)
                       .arg(rows.Text(), QLatin1String(fate)));
    };
    mismatch(longRows, "values past", "those values are not imported.");
    mismatch(shortRows, "fewer values than",
             "each is read from its first heading on and the headings after its last value are left empty.");
    if (contRows.Rows > 0)
        Report(esError, QStringLiteral("Column Mismatch"),
               QStringLiteral("%1 <CONT> row(s) of group '%2' hold another number of values than its %3 headings (%4); "
                              "each part is joined to the row above in the column it stands in, which may not be the "
                              "column it continues.")
                   .arg(contRows.Rows)
                   .arg(fBlock->Name)
                   .arg(fBlock->ColCount)
                   .arg(contRows.Text()));
    if (unquotedRows.Rows > 0)
        Report(esError, QStringLiteral("Damaged Row"),
               QStringLiteral("%1 line(s) of group '%2' do not begin with a double quote, as every row does (%3); "
                              "they are not imported.")
                   .arg(unquotedRows.Rows)
                   .arg(fBlock->Name, unquotedRows.Text()));
    if (unknownRows.Rows > 0)
        Report(esError, QStringLiteral("Data Descriptor"),
               QStringLiteral("%1 row(s) of group '%2' begin with none of GROUP, HEADING, UNIT, TYPE and DATA (%3; "
                              "the first begins with \"%4\"); they are not imported.")
                   .arg(unknownRows.Rows)
                   .arg(fBlock->Name, unknownRows.Text(), unknownRole));
}

// The number of titles is the width against which later rows, units and types are measured, so a
// headings row has to come before them to have its effect.
void TAGSReader::SetTitles(const QStringList &titles)
{
    fBlock->ColTitles = titles;
    fBlock->ColCount = static_cast<int>(titles.size());
    fBlock->SetLineWidth(fBlock->ColCount);
}

// A row of units or types, one per heading: a short row is padded, a long one
// reported once and kept.
QStringList TAGSReader::fitToHeadings(const QStringList &row, const QString &what)
{
    // Short lists are filled at the end: with 5 headings, 3 units become 3 units and 2 empty ones.
    // A longer list keeps its extra entries; they are only reported.
    QStringList list = row;
    while (list.size() < fBlock->ColCount)
        list.append(QString());
    // The listing's look at the headings leaves the report to the reading, and a
    // group read again (each page, the viewer) is not reported again.
    // A group without headings is said as such, not as "0 headings".
    if (list.size() > fBlock->ColCount && fBlock->ColCount > 0 && ReadData && firstMismatch(what))
        Report(esError, QStringLiteral("Column Mismatch"),
               QStringLiteral("%1 headings, %2 %3").arg(fBlock->ColCount).arg(list.size()).arg(what));
    return list;
}

void TAGSReader::StoreUnits(const QStringList &units) { fBlock->ColUnits = fitToHeadings(units, QStringLiteral("units")); }

// Keyed by the row's line, the group and the kind of row, so a units row and a types row of one
// group are each reported, but a second reading of either is not.
bool TAGSReader::firstMismatch(const QString &row)
{
    const QString key = QStringLiteral("%1 %2 %3").arg(fRowStart).arg(fBlock->Name, row);
    if (fMismatchReported.contains(key))
        return false;
    fMismatchReported.insert(key);
    return true;
}

void TAGSReader::StoreTypes(const QStringList &types)
{
    AgsBlock()->ColTypes = fitToHeadings(types, QStringLiteral("types"));
}

// Stores the row as it stands and notes its width. With 5 headings, 6 fields whose last is empty
// count as fitting, 6 with a value in the last count as too long, and 4 as too short.
void TAGSReader::StoreDataRow(const QStringList &fields)
{
    if (!ReadData)
        return;
    fBlock->AddRow(fields);
    // RowLines gets one entry for each row added, so entry r is the line of row r, counted from 1.
    // Rows must not be added to the block without it.
    AgsBlock()->RowLines.append(fRowStart + 1);
    // A trailing comma's empty field is no value.
    if (!fBlock->ColTitles.isEmpty() && fields.size() > fBlock->ColCount
        && std::any_of(fields.begin() + fBlock->ColCount, fields.end(), [](const QString &f) { return !f.isEmpty(); }))
        fLongRows.Add(fRowStart + 1);
    // Which value a short row lacks cannot be told, so its values stay where they
    // stand; the row is only reported.
    else if (!fBlock->ColTitles.isEmpty() && fields.size() < fBlock->ColCount)
        fShortRows.Add(fRowStart + 1);
}

// Only the first unknown descriptor is kept, as the example shown in the message; the other rows
// are counted and named by line.
void TAGSReader::SkipUnknownRow(const QString &role)
{
    if (!ReadData)
        return;
    if (fUnknownRows.Rows == 0)
        fUnknownRole = role;
    fUnknownRows.Add(fRowStart + 1);
}

// A part with more or fewer values than the headings may stand under the wrong column. It is still
// joined by takeRow; the note here only leads to the warning at the end of the group.
void TAGSReader::CheckContRow(const QStringList &fields)
{
    if (!ReadData || fBlock->ColTitles.isEmpty())
        return;
    // As in a data row, a trailing comma's empty field is no value.
    const bool longer = fields.size() > fBlock->ColCount
                        && std::any_of(fields.begin() + fBlock->ColCount, fields.end(),
                                       [](const QString &f) { return !f.isEmpty(); });
    if (longer || fields.size() < fBlock->ColCount)
        fContRows.Add(fRowStart + 1);
}

// Gives the next row of the current group and ends it at the next group header or at the end of
// the file. The header is put back with Rewind, so the next call that looks for a group finds it.
// A row that does not start with a quote is skipped and counted.
bool TAGSReader::ReadGroupRow(QString &row)
{
    QString name;
    while (ReadRow(row)) {
        if (IsGroupHeader(row, name)) {
            Rewind(fRowStart);
            return false;
        }
        if (row.startsWith(QLatin1Char('"')))
            return true;
        if (ReadData)
            fUnquotedRows.Add(fRowStart + 1);
    }
    return false;
}

// Must run before the first row of the group is read, while fRowStart still points at the header:
// that line names the group in messages and marks which reports have been made.
void TAGSReader::BeginGroup()
{
    fGroupLine = fRowStart;
    fGroupDataRows = 0;
    if (ReadData && Logger)
        Logger->Add(QStringLiteral("Reading '%1' data...").arg(fBlock->Title));
}

// Says once for each header line that the group has rows but no headings. A quiet reading returns
// before the key is noted, so it does not use up the report that the real reading should make.
void TAGSReader::reportNoHeadings()
{
    const QString key = QStringLiteral("no headings %1").arg(fGroupLine);
    if (fQuiet || fRepairsReported.contains(key))
        return;
    fRepairsReported.insert(key);
    const QString text = QStringLiteral("The group '%1' at line %2 has no %3 row: its %4 row(s) have no columns, and "
                                        "nothing of it can be imported.")
                             .arg(fBlock->Name)
                             .arg(fGroupLine + 1)
                             .arg(Version() == 3 ? QStringLiteral("headings (\"*\")") : QStringLiteral("HEADING"))
                             .arg(fGroupDataRows);
    GroupsWithoutHeadings.append({fBlock->Name, text});
    Report(esError, QStringLiteral("Missing Headings"), text);
}

// Searches the right side of the title=group lines and gives the left: GEOL gives Lithology. A
// group that is not among them has an empty title.
QString TAGSReader::titleOf(const QString &name) const
{
    for (const QString &line : ExpectedBlocks) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.mid(eq + 1).compare(name, Qt::CaseInsensitive) == 0)
            return line.left(eq);
    }
    return QString();
}

// Only sets the position; the group is read by the MoveNext that follows. Plans are tried first,
// by their listed name, so GEOL (2) finds the occurrence that was listed apart. On failure the
// reader stands at the end of the file.
bool TAGSReader::FindBlock(const QString &blockName)
{
    FirstBlock();
    for (int p = 0; p < fPlans.size(); ++p) {
        if (fPlans.at(p).Listed.compare(blockName, Qt::CaseInsensitive) == 0) {
            fPendingPlan = p;
            Rewind(fPlans.at(p).Parts.first().Start);
            return true;
        }
    }
    // The listing noted where each group starts, so a large file is not scanned
    // from the top for every group.
    const auto known = fGroupStart.constFind(blockName.toUpper());
    // This also serves groups that have no plan, such as PROJ, because the listing notes their
    // start before it treats them apart.
    if (known != fGroupStart.cend()) {
        Rewind(known.value());
        return true;
    }
    // Without a listing the file is searched from the top, and the first header with the name
    // wins.
    QString row;
    while (ReadRow(row)) {
        QString name;
        if (IsGroupHeader(row, name) && name.compare(blockName, Qt::CaseInsensitive) == 0) {
            Rewind(fRowStart);
            return true;
        }
    }
    return false;
}

// The start must be the line of a group header. The row is read again rather than passed in,
// because ReadBlock needs fRowStart and fLineIndex to stand at that header.
void TAGSReader::readAt(int start, const QString &title)
{
    Rewind(start);
    QString row;
    QString name;
    ReadRow(row);
    IsGroupHeader(row, name);
    fBlock->Name = name;
    fBlock->Title = title;
    AgsBlock()->Group = name;
    ReadBlock();
}

// Reads an occurrence into a block of its own and hands that block to the caller. The current
// block and the position are put back both on success and on an exception, so the reading in
// progress does not notice it.
std::unique_ptr<TInputBlockAgs> TAGSReader::readApart(int start, const QString &title)
{
    std::unique_ptr<TInputBlock> current = std::exchange(fBlock, std::make_unique<TInputBlockAgs>());
    const int line = fLineIndex;
    const auto restore = [&] {
        std::unique_ptr<TInputBlock> read = std::exchange(fBlock, std::move(current));
        fLineIndex = line;
        return std::unique_ptr<TInputBlockAgs>(static_cast<TInputBlockAgs *>(read.release()));
    };
    try {
        readAt(start, title);
    } catch (...) {
        restore();
        throw;
    }
    return restore();
}

// Builds one block from the occurrences of a plan. The first is read into the current block; the
// others are read apart and either joined by key, which widens the rows, or added below as more
// rows. The result of the join is not tested, since planGroups tried the same join before it
// accepted the part.
void TAGSReader::readPlan(const TGroupPlan &plan)
{
    const QString title = titleOf(plan.Listed);
    readAt(plan.Parts.first().Start, title);
    TInputBlockAgs &block = *AgsBlock();
    for (int k = 1; k < plan.Parts.size(); ++k) {
        const TOccurrence &part = plan.Parts.at(k);
        const std::unique_ptr<TInputBlockAgs> other = readApart(part.Start, title);
        if (part.Join) {
            JoinAgsBlocks(block, *other, plan.Keys, true);
        } else {
            for (int r = 0; r < other->LineCount(); ++r) {
                block.AddRow(other->Row(r));
                block.RowLines.append(other->RowLine(r));
            }
        }
    }
    // readAt named the block after the header, so the listed name is set at the end; Group keeps
    // the name from the file for the dictionary.
    block.Name = plan.Listed;
    block.Title = title;
    fLineIndex = plan.Parts.first().End;
}

bool TAGSReader::MoveNext()
{
    if (!TCustomASCIIReader::MoveNext())
        return false;
    try {
        return readNext();
    } catch (...) {
        // A group read part-way (a Cancel, a row past the bounds) is no group: a
        // later step that finds the block current must not take it as whole.
        fBlock->Clear();
        throw;
    }
}

// Reads the plan that FindBlock chose, or else the group at the next header. False means that no
// group is left.
bool TAGSReader::readNext()
{
    if (fPendingPlan >= 0) {
        const int plan = std::exchange(fPendingPlan, -1);
        readPlan(fPlans.at(plan));
        return true;
    }
    QString row;
    QString name;
    // Rows before the first group belong to none and are passed over.
    while (ReadRow(row)) {
        if (!IsGroupHeader(row, name))
            continue;
        const TGroupPlan *plan = nullptr;
        const TOccurrence *occurrence = nullptr;
        // Finds the plan that holds this header by its line, not by its name, since several plans
        // may share a group name. The pointers stay valid because fPlans is not changed in
        // between.
        for (const TGroupPlan &p : std::as_const(fPlans)) {
            for (const TOccurrence &o : p.Parts) {
                if (o.Start == fRowStart) {
                    plan = &p;
                    occurrence = &o;
                }
            }
        }
        if (occurrence && occurrence != &plan->Parts.first()) {
            // Read with the group's first occurrence.
            fLineIndex = occurrence->End;
            continue;
        }
        if (plan) {
            readPlan(*plan);
            return true;
        }
        // A header without a plan is read by itself. This is the case for the special groups and
        // when the file has not been listed.
        fBlock->Name = name;
        fBlock->Title = titleOf(name);
        AgsBlock()->Group = name;
        ReadBlock();
        return true;
    }
    return false;
}

QList<TAgsAbbr> TAGSReader::FileAbbrsOf(const QString &heading) const
{
    return FileAbbrs.value(heading.trimmed().toUpper());
}

namespace {

// The separator keeps the two names apart: without it, the group AB with heading C and the group A
// with heading BC would give the same key.
QString headingKey(const QString &group, const QString &heading)
{
    return group.trimmed().toUpper() + QChar(0x1F) + heading.trimmed().toUpper();
}

// A group or heading name as the headings rows give it: an AGS 3 file's definitions
// keep the "?" of a user-defined name, which its header and headings rows lose.
QString definedName(const QString &name, int version)
{
    const QString trimmed = name.trimmed();
    return version == 3 && trimmed.startsWith(QLatin1Char('?')) ? trimmed.mid(1) : trimmed;
}

} // namespace

QString TAGSReader::FileHeadingDesc(const QString &group, const QString &heading) const
{
    return fFileHeadingDescs.value(headingKey(group, heading));
}

// Uses the DICT group in the current block, so it must run before that block is cleared. The
// description column is found by its title, while the kind, group and heading are taken from the
// first three columns. The first description of a heading wins, and rows without one are passed
// over.
void TAGSReader::takeHeadingDescs()
{
    const TInputBlock &b = *fBlock;
    int descColumn = -1;
    for (int c = 0; c < b.ColTitles.size() && descColumn < 0; ++c) {
        if (b.ColTitles.at(c).trimmed().compare(QLatin1String("DICT_DESC"), Qt::CaseInsensitive) == 0)
            descColumn = c;
    }
    if (descColumn < 0)
        return;
    for (int r = 0; r < b.LineCount(); ++r) {
        const QString desc = b.Cell(r, descColumn).trimmed();
        if (b.Cell(r, 0).trimmed() != QLatin1String("HEADING") || desc.isEmpty())
            continue;
        const QString key = headingKey(definedName(b.Cell(r, 1), Version()), definedName(b.Cell(r, 2), Version()));
        if (!fFileHeadingDescs.contains(key))
            fFileHeadingDescs.insert(key, desc);
    }
}

// The header row was already taken by the caller; this reads the rows that follow it into an
// emptied block.
void TAGSReader::readSpecial(const QString &name, const QString &title)
{
    fBlock->Clear();
    fBlock->Name = name;
    fBlock->Title = title;
    ReadBlock();
}

// Only the first row of the group is used, written as title=value lines.
void TAGSReader::takeProject()
{
    const TInputBlock &b = *fBlock;
    if (b.LineCount() == 0)
        return;
    for (int c = 0; c < b.ColTitles.size(); ++c) {
        QString value = b.Cell(0, c);
        const QString unit = b.ColUnits.value(c);
        // A unit with yy somewhere after its first character is taken for a date format. In
        // dd/mm/yyyy it stands at place 6, so the value is rewritten in the user's format; a unit
        // that begins with the year gives place 0, and its value stays as written.
        if (unit.indexOf(QLatin1String("yy")) >= 1 && !value.isEmpty()) {
            // A date the unit does not fit stays as the file writes it.
            const QDateTime date = FixDateTime(unit, value);
            if (date.isValid())
                value = date.time() == QTime(0, 0) ? DateToStr(date.date(), LocalFormatSettings)
                                                    : DateTimeToStr(date, LocalFormatSettings);
        }
        fPROJ.append(b.ColTitles.at(c) + QLatin1Char('=') + value);
    }
}

// The base class prepares the lists and listGroups fills them. On a Cancel the pending additions
// are dropped and the half-read block is emptied before the exception goes on.
void TAGSReader::GetAvailableBlocks()
{
    TCustomASCIIReader::GetAvailableBlocks();
    TdmAGS *dict = openDictionary();
    if (dict)
        dict->CloseAbbrHdng();
    // The file's definitions go into the dictionary as one transaction; a Cancel
    // writes none of them.
    TAgsAdditions additions(dict);
    try {
        listGroups(dict);
    } catch (const EZaruroAbort &) {
        additions.Drop();
        fBlock->Clear();
        throw;
    }
}

// Goes once through the file. Special groups are read whole and their content is taken over at
// once; of the others only headings, units and types are read, with their place. The steps after
// the loop need the whole file: first the undefined groups go into the dictionary, then the plans
// are made, then the names and descriptions are listed.
void TAGSReader::listGroups(TdmAGS *dict)
{
    FileAbbrs.clear();
    fFileHeadingDescs.clear();
    // The file's abbreviations are kept here as well as in the dictionary, so FileAbbrsOf works
    // when no dictionary is open.
    const auto fileAbbr = [this](const QString &hdng, const QString &code, const QString &desc) {
        if (!code.isEmpty())
            FileAbbrs[hdng.toUpper()].append({code, desc});
    };
    // Minus one stands before the first line, so the next row read is the first of the file.
    fLineIndex = -1;
    QList<TAgsFileGroup> fileGroups;
    QList<QPair<QString, TOccurrence>> occurrences;
    fGroupStart.clear();
    fPlans.clear();
    fPendingPlan = -1;
    QString row;
    QString name;
    const auto cell = [this](int r, int c) { return fBlock->Cell(r, c).trimmed(); };
    while (ReadRow(row)) {
        if (!IsGroupHeader(row, name))
            continue;
        // Only the first occurrence is noted; later ones with the same name are handled by the
        // plans.
        if (!fGroupStart.contains(name.toUpper()))
            fGroupStart.insert(name.toUpper(), fRowStart);
        const TSpecialGroup *special = specialGroup(name, Version());
        if (special) {
            // The name from the table is used instead of the file's spelling, so the exact
            // comparisons below also hold for a header written as proj.
            readSpecial(QLatin1String(special->Name), QLatin1String(special->Title));
            const QString n = QLatin1String(special->Name);
            const int rows = fBlock->LineCount();
            if (n == QLatin1String("PROJ") || n == QLatin1String("TRAN")) {
                takeProject();
            } else if (n == QLatin1String("FILE")) {
                for (int r = 0; r < rows; ++r)
                    fFILE.append(cell(r, 0) + QLatin1Char('=') + cell(r, 1));
            } else if (n == QLatin1String("ABBR")) {
                for (int r = 0; r < rows; ++r) {
                    const QString hdng = definedName(cell(r, 0), Version());
                    fileAbbr(hdng, cell(r, 1), cell(r, 2));
                    if (dict && (!hdng.isEmpty() || !cell(r, 1).isEmpty()))
                        dict->InsertAbbr(hdng, cell(r, 1), cell(r, 2));
                }
            } else if (n == QLatin1String("CODE")) {
                for (int r = 0; r < rows; ++r) {
                    // Chemical codes are filed as abbreviations of the heading CNMT_TYPE, so later
                    // lookups treat them like the entries of an ABBR group.
                    fileAbbr(QStringLiteral("CNMT_TYPE"), cell(r, 0), cell(r, 1));
                    if (dict && !cell(r, 0).isEmpty())
                        dict->InsertAbbr(QStringLiteral("CNMT_TYPE"), cell(r, 0), cell(r, 1));
                }
            } else if (dict && n == QLatin1String("UNIT")) {
                for (int r = 0; r < rows; ++r) {
                    if (!cell(r, 0).isEmpty())
                        dict->InsertUnit(cell(r, 0), cell(r, 1));
                }
            } else if (dict && n == QLatin1String("TYPE")) {
                for (int r = 0; r < rows; ++r) {
                    if (!cell(r, 0).isEmpty())
                        dict->InsertType(cell(r, 0), cell(r, 1));
                }
            } else if (n == QLatin1String("DICT")) {
                // The descriptions are kept for the file even without a dictionary; only the
                // import of the definitions depends on one.
                takeHeadingDescs();
                if (dict)
                    dict->ImportDict(*fBlock, Version() == 3);
            }
            fBlock->Clear();
            continue;
        }
        // These two groups are not offered for import. Their rows are no headers, so the loop
        // passes over them.
        if (Version() == 4 && (name == QLatin1String("LBSG") || name == QLatin1String("STND")))
            continue;
        // The headings only, for the dictionary once the file's own definitions are in.
        TOccurrence occurrence;
        occurrence.Start = fRowStart;
        fBlock->Clear();
        fBlock->Name = name;
        // With ReadData off, the rows are not stored or counted as damaged. Each way out of the
        // reading below must put it back, or the groups read later would come out empty.
        const bool readData = ReadData;
        ReadData = false;
        try {
            ReadBlock();
        } catch (const EInputTooLong &) {
            ReadData = readData; // a file past the bounds is refused whole, at once
            throw;
        } catch (const EZaruroAbort &) {
            ReadData = readData; // the user's Cancel ends the listing, never one group
            throw;
        } catch (const Exception &) {
            // A group whose headings cannot be read is refused when it is read, not here.
        }
        ReadData = readData;
        // ReadBlock stops before the next header, so End is the last line of this group, and
        // setting fLineIndex to it makes the next row read the one that follows.
        occurrence.End = fLineIndex;
        occurrence.Headings = fBlock->ColTitles;
        occurrences.append({name, occurrence});
        fileGroups.append({name, fBlock->ColTitles, fBlock->ColUnits, AgsBlock()->ColTypes});
        fBlock->Clear();
    }
    if (dict) {
        // A group or heading the file uses that nothing defines comes from the file
        // itself, so a file is never refused for what the dictionary lacks.
        // One warning names every such group, not one box a group.
        QStringList taken;
        // This waits for the end of the loop because a DICT group may stand behind the groups it
        // defines. AddFileGroup comes first in the condition, so it runs for each group, even one
        // that was already named in a warning.
        for (const TAgsFileGroup &g : fileGroups) {
            if (dict->AddFileGroup(g) && !fFileGroupsReported.contains(g.Name, Qt::CaseInsensitive)) {
                fFileGroupsReported.append(g.Name);
                taken << QLatin1Char('\'') + g.Name + QLatin1Char('\'');
            }
        }
        if (!taken.isEmpty())
            Report(esWarning, QStringLiteral("AGS Dictionary"),
                   QStringLiteral("The %1 %2 %3 headings the AGS %4 dictionary does not define; they are taken from the file.")
                       .arg(taken.size() == 1 ? QStringLiteral("group") : QStringLiteral("groups"),
                            taken.join(QStringLiteral(", ")), taken.size() == 1 ? QStringLiteral("uses") : QStringLiteral("use"))
                       .arg(Version()));
    }
    // The plans come after the dictionary is filled, since joinKeys takes the key headings from
    // it.
    planGroups(occurrences);
    fLineIndex = -1;
    AvailableDescription.clear();
    for (const TGroupPlan &plan : std::as_const(fPlans)) {
        AvailableBlocks.append(plan.Listed);
        const TAgsGroup *g = dict ? dict->FindGroup(plan.Group) : nullptr;
        QString desc = g && !g->Desc.isEmpty() ? g->Desc : plan.Group;
        // Carries the number over to the description: for GEOL (2) the part after GEOL is " (2)",
        // which is added to the group's text.
        if (plan.Listed != plan.Group)
            desc += plan.Listed.mid(plan.Group.size());
        AvailableDescription.append(desc);
    }
    if (Logger) {
        Logger->Add(QStringLiteral("Info: Available AGS Blocks"));
        for (int i = 0; i < AvailableBlocks.size(); ++i)
            Logger->Add(QStringLiteral("  %1 - %2").arg(AvailableBlocks.at(i), AvailableDescription.at(i)));
        Logger->Add(QStringLiteral("Done getting available AGS blocks of data"));
    }
}

// Offers the borehole heading first, then the headings the dictionary marks as KEY, and keeps
// those that both occurrences have. Without a dictionary the borehole heading may be the only key,
// and a join then works only if no borehole has two rows. An empty list means that no join is
// possible.
QStringList TAGSReader::joinKeys(const QString &group, const TInputBlock &base, const TInputBlock &other) const
{
    QStringList candidates{BhRefName};
    if (TdmAGS *dict = openDictionary()) {
        bool found = false;
        dict->SetFieldTable(group, found);
        for (const TAgsHeading &h : found ? dict->Fields() : QList<TAgsHeading>()) {
            if (h.Status.contains(QLatin1String("KEY"), Qt::CaseInsensitive))
                candidates << h.Name;
        }
    }
    QStringList keys;
    for (const QString &key : std::as_const(candidates)) {
        if (!keys.contains(key, Qt::CaseInsensitive) && base.ColTitles.contains(key, Qt::CaseInsensitive)
            && other.ColTitles.contains(key, Qt::CaseInsensitive))
            keys << key;
    }
    return keys;
}

// Decides for each occurrence of a group whether its rows are added, joined by key or listed
// apart. Each is compared with the group's first occurrence. The trial join reads real rows, so a
// repeated group with other headings costs an extra reading of both sides.
void TAGSReader::planGroups(const QList<QPair<QString, TOccurrence>> &occurrences)
{
    // The order counts as well as the names, because rows that are added keep their values by
    // position.
    const auto sameHeadings = [](const QStringList &a, const QStringList &b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    };
    // Group name (upper case) -> its plan, and the plans listed apart after it.
    QHash<QString, int> first;
    QHash<QString, QList<int>> apart;
    for (const auto &[name, occurrence] : occurrences) {
        const QString key = name.toUpper();
        const auto found = first.constFind(key);
        if (found == first.cend()) {
            first.insert(key, int(fPlans.size()));
            fPlans.append({name, name, {occurrence}, {}});
            continue;
        }
        TGroupPlan &plan = fPlans[found.value()];
        if (sameHeadings(plan.Parts.first().Headings, occurrence.Headings)) {
            plan.Parts.append(occurrence);
            continue;
        }
        // Other headings: joined when every row finds its own row by the keys.
        bool joined = false;
        const bool readData = ReadData;
        // The join can be judged only by its rows, so data reading is switched on, and messages
        // off, for the trial.
        ReadData = true;
        fQuiet = true;
        try {
            const std::unique_ptr<TInputBlockAgs> other = readApart(occurrence.Start, QString());
            // readPlan writes to the current block, so the listing's own block is set aside. It
            // must be returned on an exception too, or the listing would go on with the trial's
            // block.
            std::unique_ptr<TInputBlock> current = std::exchange(fBlock, std::make_unique<TInputBlockAgs>());
            try {
                // Reads the plan with the parts accepted so far, so a third occurrence is tested
                // against the result of the first two.
                readPlan(plan);
            } catch (...) {
                fBlock = std::move(current);
                throw;
            }
            TInputBlockAgs &base = *AgsBlock();
            // A plan has one list of keys, used by readPlan for each of its joined parts. Once it
            // is chosen, a later occurrence must hold those same headings or it is listed apart.
            const QStringList keys = plan.Keys.isEmpty() ? joinKeys(plan.Group, base, *other) : plan.Keys;
            const bool keysHeld = std::all_of(keys.cbegin(), keys.cend(), [&other](const QString &k) {
                return other->ColTitles.contains(k, Qt::CaseInsensitive);
            });
            // The last argument asks for the test only; the join itself is made each time the plan
            // is read.
            if (!keys.isEmpty() && keysHeld && JoinAgsBlocks(base, *other, keys, false)) {
                plan.Keys = keys;
                TOccurrence part = occurrence;
                part.Join = true;
                plan.Parts.append(part);
                joined = true;
            }
            // This ends the life of the trial block that base refers to, so base must not be used
            // below it.
            fBlock = std::move(current);
        } catch (const EZaruroAbort &) {
            fQuiet = false;
            ReadData = readData;
            throw;
        } catch (const Exception &) {
            // A reading that fails here fails again, and is reported, when the group is read.
        }
        fQuiet = false;
        ReadData = readData;
        if (joined)
            continue;
        // Its place among the group's occurrences names it.
        QList<int> &listedApart = apart[key];
        listedApart << int(fPlans.size());
        // The name and the number are taken before the append, which may move the plans in memory
        // and leave the reference plan pointing at nothing.
        const QString group = plan.Group;
        // Gives the occurrence's place in the file among its group: with one part in the plan and
        // no other listed apart, the second occurrence is 1 + 1 = 2. If the second was joined and
        // the third is apart, it is 2 + 1 = 3.
        const int number = int(plan.Parts.size() + listedApart.size());
        fPlans.append({QStringLiteral("%1 (%2)").arg(group).arg(number), group, {occurrence}, {}});
    }
    // In file order, so each group's page stands where the file has it.
    std::stable_sort(fPlans.begin(), fPlans.end(), [](const TGroupPlan &a, const TGroupPlan &b) {
        return a.Parts.first().Start < b.Parts.first().Start;
    });
    for (const TGroupPlan &plan : std::as_const(fPlans)) {
        // Only the plan that carries the plain group name reports, and it speaks for the ones
        // listed apart, so a group gets one message.
        if (plan.Listed != plan.Group)
            continue;
        QList<const TGroupPlan *> others;
        for (const TGroupPlan &p : std::as_const(fPlans)) {
            if (&p != &plan && p.Group.compare(plan.Group, Qt::CaseInsensitive) == 0)
                others << &p;
        }
        // Said once, though a reader may be listed again.
        const QString said = QStringLiteral("repeated ") + plan.Group.toUpper();
        if ((plan.Parts.size() > 1 || !others.isEmpty()) && !fRepairsReported.contains(said)) {
            fRepairsReported.insert(said);
            reportRepeated(plan, others);
        }
    }
}

// The count covers the parts of the plan and the occurrences listed apart. Keys are named only for
// joined parts, as added rows do not use them.
void TAGSReader::reportRepeated(const TGroupPlan &first, const QList<const TGroupPlan *> &apart)
{
    QStringList said;
    int count = int(first.Parts.size());
    for (int k = 1; k < first.Parts.size(); ++k) {
        const TOccurrence &part = first.Parts.at(k);
        said << (part.Join ? QStringLiteral("the headings at line %1 are joined to its rows by %2")
                                 .arg(part.Start + 1)
                                 .arg(first.Keys.join(QStringLiteral(", ")))
                           : QStringLiteral("the rows at line %1 are added to it").arg(part.Start + 1));
    }
    for (const TGroupPlan *plan : apart) {
        ++count;
        said << QStringLiteral("the occurrence at line %1 has other headings that cannot be joined to its rows by "
                               "their keys and is read as '%2'")
                    .arg(plan->Parts.first().Start + 1)
                    .arg(plan->Listed);
    }
    Report(esWarning, QStringLiteral("Repeated Group"),
           QStringLiteral("The group '%1' occurs %2 times (first at line %3): %4.")
               .arg(first.Group)
               .arg(count)
               .arg(first.Parts.first().Start + 1)
               .arg(said.join(QStringLiteral("; "))));
}

// Joins the rows of other to those of base where the keys agree. Base HOLE_ID, GEOL_TOP, GEOL_DESC
// and other HOLE_ID, GEOL_TOP, GEOL_LEG, joined by the first two, give four columns. All tests
// come before the first change, so a false result leaves base as it was, and apply false only
// asks. Rows of base without a partner get empty values, but a row of other without one refuses
// the join.
bool JoinAgsBlocks(TInputBlockAgs &base, const TInputBlockAgs &other, const QStringList &keys, bool apply)
{
    if (keys.isEmpty())
        return false;
    const auto columnOf = [](const TInputBlock &b, const QString &title) {
        for (int c = 0; c < b.ColTitles.size(); ++c) {
            if (b.ColTitles.at(c).compare(title, Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    };
    QList<int> baseKeys;
    QList<int> otherKeys;
    for (const QString &key : keys) {
        baseKeys << columnOf(base, key);
        otherKeys << columnOf(other, key);
        if (baseKeys.last() < 0 || otherKeys.last() < 0)
            return false;
    }
    // The values are compared exactly, letter case included, so 1.0 and 1.00 are different keys.
    // The separator keeps neighbouring values from running together.
    const auto keyOf = [](const TInputBlock &b, int row, const QList<int> &columns) {
        QString key;
        for (int c : columns) {
            key += b.CellView(row, c);
            key += QChar(0x1F);
        }
        return key;
    };
    // Values past the headings would stand where the added headings go.
    for (int r = 0; r < base.LineCount(); ++r) {
        if (base.RowWidth(r) > base.ColCount)
            return false;
    }
    QHash<QString, int> rowOf;
    for (int r = 0; r < base.LineCount(); ++r) {
        const QString key = keyOf(base, r, baseKeys);
        // A key that occurs twice in base is marked -1, as it does not name one row. That refuses
        // the join only if a row of other asks for this key.
        rowOf.insert(key, rowOf.contains(key) ? -1 : r);
    }
    // Each heading of other: the base column it shares, or -1 when it is added.
    QList<int> shared;
    for (const QString &title : other.ColTitles)
        shared << columnOf(base, title);
    std::vector<int> match(std::size_t(other.LineCount()), -1);
    std::vector<bool> taken(std::size_t(base.LineCount()), false);
    for (int r = 0; r < other.LineCount(); ++r) {
        if (other.RowWidth(r) > other.ColCount)
            return false;
        const int row = rowOf.value(keyOf(other, r, otherKeys), -1);
        // Refuses a key that base lacks or holds twice, and a second row of other for the same
        // base row, which would have nowhere to go.
        if (row < 0 || taken[std::size_t(row)])
            return false;
        taken[std::size_t(row)] = true;
        match[std::size_t(r)] = row;
        for (int c = 0; c < shared.size(); ++c) {
            if (shared.at(c) < 0)
                continue;
            const QStringView mine = base.CellView(row, shared.at(c));
            const QStringView theirs = other.CellView(r, c);
            // Shared columns may differ only where one side is empty; that side is filled below.
            // Two different values would mean losing one, so the join is refused.
            if (!mine.isEmpty() && !theirs.isEmpty() && mine != theirs)
                return false;
        }
    }
    if (!apply)
        return true;
    // Turns the match round, from the row of other to the row of base, since the new rows are
    // built in the order of base.
    std::vector<int> otherRow(std::size_t(base.LineCount()), -1);
    for (int r = 0; r < other.LineCount(); ++r)
        otherRow[std::size_t(match[std::size_t(r)])] = r;
    const int width = base.ColCount;
    TInputBlockAgs joined;
    for (int r = 0; r < base.LineCount(); ++r) {
        // The row is filled to the width of base first, so the added values begin in the same
        // column in each row, in the order of other's headings. The titles below are added in that
        // order too.
        QStringList fields = base.Row(r);
        while (fields.size() < width)
            fields << QString();
        const int o = otherRow[std::size_t(r)];
        for (int c = 0; c < shared.size(); ++c) {
            const QString value = o < 0 ? QString() : other.Cell(o, c);
            if (shared.at(c) < 0)
                fields << value;
            else if (fields.at(shared.at(c)).isEmpty())
                fields[shared.at(c)] = value;
        }
        joined.AddRow(fields);
    }
    // The new rows have the number and order of the old ones, so line numbers noted for base still
    // fit them.
    base.SwapRows(joined);
    // Types are kept only if one side has them; AGS 3 blocks have none, and their list stays
    // empty. Units and types are first brought to the old width, so the added entries fall under
    // their own headings.
    const bool typed = !base.ColTypes.isEmpty() || !other.ColTypes.isEmpty();
    base.ColUnits.resize(width);
    if (typed)
        base.ColTypes.resize(width);
    for (int c = 0; c < shared.size(); ++c) {
        if (shared.at(c) >= 0)
            continue;
        base.ColTitles << other.ColTitles.at(c);
        base.ColUnits << other.ColUnits.value(c);
        if (typed)
            base.ColTypes << other.ColTypes.value(c);
    }
    base.ColCount = int(base.ColTitles.size());
    base.SetLineWidth(base.ColCount);
    return true;
}

// ---- AGS 3 -------------------------------------------------------------------------

TAGS3Reader::TAGS3Reader() { BhRefName = QStringLiteral("HOLE_ID"); }

// The name begins at place 3, after the quote and two stars: "**GEOL" gives GEOL and "**?XTRA"
// gives XTRA. If the closing quote is absent, the rest of the row is the name.
bool TAGS3Reader::IsGroupHeader(const QString &row, QString &name) const
{
    if (!row.startsWith(QLatin1String("\"**")))
        return false;
    const qsizetype end = row.indexOf(QLatin1Char('"'), 3);
    name = (end < 0 ? row.mid(3) : row.mid(3, end - 3)).trimmed();
    if (name.startsWith(QLatin1Char('?')))
        name = name.mid(1);
    return true;
}

// Each row of this version starts with a quote, so a line with one at its start ends the search
// for a closing quote in ReadRow.
bool TAGS3Reader::BeginsRecord(const QString &line) const { return line.startsWith(QLatin1Char('"')); }

// Puts the finished record in place of its first part by taking off the last row and adding the
// joined one. It must therefore run before another data row is stored, or it would replace the
// wrong one. RowLines stays as it is, since the row keeps its place.
void TAGS3Reader::storeContinued()
{
    if (!fContinuing)
        return;
    fContinuing = false;
    TInputBlock &b = *fBlock;
    b.SetLineCount(b.LineCount() - 1);
    b.AddRow(fContinued);
    fContinued.clear();
}

// Sorts a complete row by its first field: headings, units, continuation or data. A row that is
// not <CONT> first stores the record still being joined, before anything of its own is added.
void TAGS3Reader::takeRow(const QString &row)
{
    const TAgsRowScan scan = ScanRow(row);
    QStringList fields;
    for (const TAgsField &field : scan.Fields)
        fields << field.Text;
    if (fields.isEmpty())
        return;
    TInputBlock &b = *fBlock;
    const QString first = fields.first();
    const bool cont = first.compare(QLatin1String("<CONT>"), Qt::CaseInsensitive) == 0;
    if (!cont)
        storeContinued();
    // Only the first row with a star gives the headings; once they are set, a later value that
    // begins with a star is data.
    if (b.ColTitles.isEmpty() && first.startsWith(QLatin1Char('*'))) {
        for (QString &f : fields) {
            if (f.isEmpty())
                throw Exception(QStringLiteral("Column title was empty for block \"%1\".")
                                    .arg(b.Title.isEmpty() ? b.Name : b.Title));
            // The star comes off before the question mark, so *?GEOL_X becomes GEOL_X.
            if (f.startsWith(QLatin1Char('*')))
                f.remove(0, 1);
            if (f.startsWith(QLatin1Char('?')))
                f.remove(0, 1);
        }
        SetTitles(fields);
    } else if (first.compare(QLatin1String("<UNITS>"), Qt::CaseInsensitive) == 0) {
        // The mark <UNITS> stands in the place of the first heading's unit, so it is emptied to
        // keep the other units under their headings.
        fields[0].clear();
        StoreUnits(fields);
    } else if (cont) {
        if (!ReadData)
            return;
        if (b.LineCount() == 0) {
            Report(esWarning, QStringLiteral("AGS Continuation"),
                   QStringLiteral("A <CONT> row of group '%1' comes before its first data row (line %2); it is "
                                  "skipped.")
                       .arg(b.Name)
                       .arg(fRowStart + 1));
            return;
        }
        CheckContRow(fields);
        // The row continued is held apart until its last part has come and stored
        // then: a record of many <CONT> rows costs its characters once, not once a row.
        if (!fContinuing) {
            fContinued = b.Row(b.LineCount() - 1);
            fContinuing = true;
        }
        QStringList &joined = fContinued;
        // A part that is wider than the record widens it, so the loop below can reach each of its
        // columns.
        if (joined.size() < fields.size())
            joined.resize(fields.size());
        if (fTrailingBlank.size() < std::size_t(fields.size()))
            fTrailingBlank.resize(std::size_t(fields.size()), false);
        // The parts join as the file has them: with one blank where either side held
        // one inside its quotes, with none where neither did.
        for (int c = 1; c < fields.size(); ++c) {
            const TAgsField &part = scan.Fields.at(c);
            if (part.Text.isEmpty()) {
                // A part of blanks only still stands between its neighbours.
                if (part.LeadingBlank)
                    fTrailingBlank[std::size_t(c)] = true;
                continue;
            }
            // The parts "Stiff " and "clay" give Stiff clay because the first ended with a blank,
            // while "sand" and "stone" give sandstone. A blank is not added to a column that is
            // still empty.
            const bool blank = !joined.at(c).isEmpty() && (fTrailingBlank[std::size_t(c)] || part.LeadingBlank);
            if (blank)
                joined[c] += QLatin1Char(' ');
            joined[c] += part.Text;
            fTrailingBlank[std::size_t(c)] = part.TrailingBlank;
            // Each part may be within the limit while their sum is not, so the joined value is
            // checked after each addition.
            checkValue(joined.at(c), fRowStart);
        }
    } else {
        CountDataRow();
        // The notes on trailing blanks belong to the latest data row; they are replaced here so
        // that a <CONT> row does not see those of the record before.
        fTrailingBlank.assign(std::size_t(fields.size()), false);
        for (int c = 0; c < fields.size(); ++c)
            fTrailingBlank[std::size_t(c)] = scan.Fields.at(c).TrailingBlank;
        StoreDataRow(fields);
    }
}

// A row that ends with a comma goes on in the next one, so "*HOLE_ID","*GEOL_TOP", followed by
// "*GEOL_BASE" is taken as one row of three headings. The texts are put together before they are
// scanned.
void TAGS3Reader::ReadBlock()
{
    BeginGroup();
    fTrailingBlank.clear();
    fContinuing = false;
    fContinued.clear();
    QString row;
    QString held;
    while (ReadGroupRow(row)) {
        held += row;
        if (held.endsWith(QLatin1Char(','))) {
            if (held.size() > kMaxLineBytes)
                throw EInputTooLong(CannotReadText(fFilename, QStringLiteral("the row at ") + LineTooLongText(fRowStart + 1)));
            continue;
        }
        takeRow(held);
        held.clear();
    }
    // A row still waiting for its continuation when the group ends is kept.
    if (!held.isEmpty())
        takeRow(held);
    // The last record has no row after it to store it, so it is stored here, and before
    // FinishBlock closes the group.
    storeContinued();
    FinishBlock();
}

// ---- AGS 4 -------------------------------------------------------------------------

TAGS4Reader::TAGS4Reader() { BhRefName = QStringLiteral("LOCA_ID"); }

// The second field is the name, and it is empty when the row has none. Quotes left inside it are
// removed, so that the name can be matched with the groups known.
bool TAGS4Reader::IsGroupHeader(const QString &row, QString &name) const
{
    if (!row.startsWith(QLatin1String("\"GROUP\"")))
        return false;
    name = SplitAgsRow(row).value(1);
    name.remove(QLatin1Char('"'));
    return true;
}

// Stricter than in AGS 3: a line that starts with a quote counts as a row only when the first
// quoted text is one of the five descriptors. Other lines may belong to a value that spans lines,
// and ReadRow joins them.
bool TAGS4Reader::BeginsRecord(const QString &line) const
{
    static const QLatin1String roles[] = {QLatin1String("GROUP"), QLatin1String("HEADING"), QLatin1String("UNIT"),
                                          QLatin1String("TYPE"), QLatin1String("DATA")};
    if (!line.startsWith(QLatin1Char('"')))
        return false;
    const qsizetype end = line.indexOf(QLatin1Char('"'), 1);
    if (end < 0)
        return false;
    const QStringView role = QStringView(line).mid(1, end - 1);
    for (const QLatin1String &r : roles) {
        if (role.compare(r, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Each row names its role in its first field, which is taken off so that the values line up with
// the headings. Rows of a role that is not known are counted and not stored.
void TAGS4Reader::ReadBlock()
{
    BeginGroup();
    QString row;
    while (ReadGroupRow(row)) {
        // Listing wants the headings, units and types only.
        if (!ReadData && row.startsWith(QLatin1String("\"DATA\""), Qt::CaseInsensitive)) {
            CountDataRow();
            continue;
        }
        QStringList fields;
        for (TAgsField &field : ScanRow(row).Fields)
            fields << std::move(field.Text);
        // A scan gives at least one field, so there is a first one to take even from a damaged
        // row.
        const QString descriptor = fields.takeFirst();
        const QString role = descriptor.toUpper();
        if (role == QLatin1String("HEADING"))
            SetTitles(fields);
        else if (role == QLatin1String("UNIT"))
            StoreUnits(fields);
        else if (role == QLatin1String("TYPE"))
            StoreTypes(fields);
        else if (role == QLatin1String("DATA")) {
            CountDataRow();
            StoreDataRow(fields);
        }
        else
            // Read as data, a row that lost its descriptor would lose its first
            // value and put each other one under the heading before its own.
            SkipUnknownRow(descriptor);
    }
    // Types exist in this version only, so they are padded here; the units are padded for both
    // versions in FinishBlock.
    while (AgsBlock()->ColTypes.size() < fBlock->ColCount)
        AgsBlock()->ColTypes.append(QString());
    FinishBlock();
}

} // namespace wm
