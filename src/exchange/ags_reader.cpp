/*
 * Reads AGS 3 and AGS 4 files group by group into one shared block, fBlock. CreateAGSReader probes
 * the version and picks the reader; the two readers differ in how they recognise a group header
 * and take a group's rows apart. GetAvailableBlocks passes once through the file, feeds its
 * definition groups to the open dictionary, lists the other groups and notes where each starts.
 * FindBlock goes back to such a start, and MoveNext then reads the group found there. They share
 * the line cursor fLineIndex, -1 before the first line, and ReadData, which is off while only
 * headings are wanted.
 */
#include "exchange/ags_reader.h"

#include "exchange/ags_dictionary.h"
#include "foundation/dn_text.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "platform/format_settings.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QFileInfo>

namespace wm {

namespace {

// The dictionary when one is open for the reader's version.
TdmAGS *openDictionary()
{
    // A dictionary object without a database counts as none, so callers need a single null test
    // before they use it.
    return dmAGS && !dmAGS->Database().isEmpty() ? dmAGS : nullptr;
}

// The error reporter is preferred and the log is the fallback; with neither present the message is
// dropped.
void report(TErrorSeverity severity, const QString &caption, const QString &msg)
{
    if (ErrorObj())
        ErrorObj()->ReportError(severity, caption, msg, 0);
    else if (Logger)
        Logger->Add(QStringLiteral("%1: %2 %3").arg(severity >= esError ? QStringLiteral("Error") : QStringLiteral("Warning"),
                                                   caption, msg));
}

// An odd number of quotes means the text ends inside a quoted value. A doubled quote adds two and
// leaves the parity alone: "a ""b"" c without its last quote has five, so it is open.
bool quoteOpen(const QString &text)
{
    return text.count(QLatin1Char('"')) % 2 != 0;
}

struct TSpecialGroup {
    const char *Name;
    const char *Title;
    // A group bound to one version is an ordinary, listed group in the other: TRAN in an AGS 3
    // file is offered like any data group.
    int Version; // 0: both
};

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

QStringList SplitAgsRow(const QString &row)
{
    // Splits at commas outside quotes and drops the enclosing quotes, so "DATA","6"" pipe",2 gives
    // DATA, 6" pipe and 2. Fields are trimmed, blanks inside the quotes included. An empty row
    // still gives one empty field, so callers may take the first without a test.
    QStringList fields;
    QString field;
    bool inQuote = false;
    const qsizetype n = row.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = row.at(i);
        if (c == QLatin1Char('"')) {
            // The doubled quote counts only inside a value. In an empty value "" the first quote
            // opens and the second closes, as a comma or the row's end follows it.
            if (inQuote && i + 1 < n && row.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                inQuote = !inQuote;
            }
        } else if (c == QLatin1Char(',') && !inQuote) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field.trimmed());
    return fields;
}

// Gives 3 or 4 from the first line that starts with a quote, and 0 when the file cannot be opened,
// has no such line or starts with anything else.
int AgsFileVersion(const QString &fileName)
{
    // The start of the file tells; a large file is not read whole twice.
    constexpr qint64 probeBytes = 1 << 20;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.read(probeBytes);
    // Tells whether the probe reached the end of the file; otherwise its last line may be cut
    // short and says nothing about what follows.
    const bool whole = file.atEnd();
    const QStringList lines = SplitLines(DecodeText(bytes));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = TrimControl(lines.at(i));
        if (line.size() < 2 || !line.startsWith(QLatin1Char('"')))
            continue;
        // A header that is the file's last line has no group behind it and is refused. Eight
        // characters are the length of "GROUP" with its quotes, the longest mark compared below.
        if ((whole && i == lines.size() - 1) || line.size() < 8)
            return 0;
        const QString head = line.left(8);
        if (head.startsWith(QLatin1String("\"**")))
            return 3;
        if (head.startsWith(QLatin1String("\"GROUP\""), Qt::CaseInsensitive))
            return 4;
        return 0;
    }
    return 0;
}

// Returns null when the name is no file and throws when the file is of neither version, so a
// caller has to handle both. The shared dictionary is switched to the file's version here, before
// any listing adds definitions to it.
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

// Converts a date by fixed character positions and returns an invalid QDateTime when it does not
// fit. With dd/mm/yyyy, 05/03/2021 is 5 March 2021, while 5/3/2021 fails because its first two
// characters are "5/". Text after the ten characters is ignored. Any format not named here goes to
// the general local conversion.
QDateTime FixDateTime(const QString &fmt, const QString &val)
{
    const auto part = [&val](int from, int count, bool &ok) {
        bool good = false;
        const int v = val.mid(from, count).trimmed().toInt(&good);
        // One bad part keeps ok false, whatever the later parts give.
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
        return StrToDateTimeDefLocal(val, QDateTime());
    }
    const QDate date(y, m, d);
    // Digits alone are not enough: 31/02/2021 parses as three numbers but is no calendar date.
    if (!ok || !date.isValid())
        return QDateTime();
    return QDateTime(date, QTime(0, 0));
}

// ---- TInputBlockAgs ------------------------------------------------------------------

void TInputBlockAgs::Clear()
{
    // The base clears what it knows; types and descriptions run parallel to the headings and would
    // otherwise describe the columns of the group before.
    TInputBlock::Clear();
    ColTypes.clear();
    ColDescs.clear();
}

void TInputBlockAgs::SetColDescs()
{
    // Adds exactly one description per heading, in the order of ColTitles. The heading's own name
    // stands in when there is no dictionary, the group is unknown or the description is empty.
    ColDescs.clear();
    TdmAGS *dict = openDictionary();
    bool found = false;
    if (dict)
        dict->SetFieldTable(Name, found);
    for (const QString &title : ColTitles) {
        const TAgsHeading *h = found ? dict->FindField(title) : nullptr;
        ColDescs.append(h && !h->Desc.isEmpty() ? h->Desc : title);
    }
}

// ---- TAGSReader ----------------------------------------------------------------------

TAGSReader::TAGSReader() : TCustomASCIIReader(std::make_unique<TInputBlockAgs>()) {}

TAGSReader::~TAGSReader() = default;

void TAGSReader::InitBlocks()
{
    // Each entry is a block title, an equals sign and a group name; MoveNext looks up the name on
    // the right to find the title on the left.
    TCustomASCIIReader::InitBlocks();
    ExpectedBlocks << QStringLiteral("Lith Type=CNMT") << QStringLiteral("Location=") + LocationGroup()
                   << QStringLiteral("Lithology=GEOL") << QStringLiteral("Point=ICCT") << QStringLiteral("Aquifer=MONP");
}

void TAGSReader::padUnits()
{
    // A group with few or no units still gets an entry per column, so ColUnits can be indexed like
    // the headings.
    while (fBlock->ColUnits.size() < fBlock->ColCount)
        fBlock->ColUnits.append(QString());
}

void TAGSReader::OpenFile()
{
    TCustomASCIIReader::OpenFile();
    // The listing appends to the file and project lists, and the group starts are line numbers of
    // one file, so nothing of a file opened earlier may stay.
    fFILE.clear();
    fPROJ.clear();
    fGroupStart.clear();
}

// Gives the next logical row, which may span several lines. Afterwards fRowStart is its first line
// and fLineIndex its last; whoever wants the row read again must rewind to fRowStart.
bool TAGSReader::ReadRow(QString &row)
{
    if (!ReadLine(row))
        return false;
    fRowStart = fLineIndex;
    if (!quoteOpen(row))
        return true;
    // A quoted value over a line end, as spreadsheet exports write it: the lines
    // after it join with a line feed until the quote closes.
    QString joined = row;
    // The search uses its own index and a copy of the text. If the quote does not close, row and
    // fLineIndex are unchanged and the following lines are read as rows of their own.
    int index = fLineIndex;
    for (int k = 0; k < MaxJoinedLines && index + 1 < ASCIIFile.size(); ++k) {
        ++index;
        const QString next = TrimControl(ASCIIFile.at(index));
        QString name;
        // A group header ends the search, so an unclosed quote cannot swallow the next group.
        if (IsGroupHeader(next, name))
            break;
        joined += QLatin1Char('\n') + next;
        // An odd number of quotes in the added line closes the value: after "DATA","a with three
        // quotes, the line b","c" has three as well and completes the row.
        if (quoteOpen(next)) {
            row = joined;
            fLineIndex = index;
            return true;
        }
    }
    // Said once per row, though listing and reading both pass it.
    if (fUnclosedReported.contains(fRowStart))
        return true;
    fUnclosedReported.insert(fRowStart);
    report(esWarning, QStringLiteral("Unclosed Quote"),
           QStringLiteral("A quoted value of group '%1' at line %2 is not closed; the row ends at that line.")
               .arg(fBlock->Name)
               .arg(fRowStart + 1));
    return true;
}

// Has to come before units and types are stored, because both are padded to and compared with the
// ColCount set here.
void TAGSReader::SetTitles(const QStringList &titles)
{
    fBlock->ColTitles = titles;
    fBlock->ColCount = static_cast<int>(titles.size());
    fBlock->SetLineWidth(fBlock->ColCount);
}

// Missing units are filled with empty ones silently. Surplus units are an error but stay in the
// list: 3 headings with 5 units report "3 headings, 5 units" and keep all five.
void TAGSReader::StoreUnits(const QStringList &units)
{
    QStringList list = units;
    while (list.size() < fBlock->ColCount)
        list.append(QString());
    // The listing's look at the headings leaves the report to the reading, and a
    // group read again (each page, the viewer) is not reported again.
    if (list.size() > fBlock->ColCount && ReadData && firstMismatch(QStringLiteral("units")))
        report(esError, QStringLiteral("Column Mismatch"),
               QStringLiteral("%1 headings, %2 units").arg(fBlock->ColCount).arg(list.size()));
    fBlock->ColUnits = list;
}

// Testing also records the key, made of row, group and kind of row. Callers therefore ask it last,
// after ReadData, or the listing would use up the one report meant for the reading.
bool TAGSReader::firstMismatch(const QString &row)
{
    const QString key = QStringLiteral("%1 %2 %3").arg(fRowStart).arg(fBlock->Name, row);
    if (fMismatchReported.contains(key))
        return false;
    fMismatchReported.insert(key);
    return true;
}

// Same padding and reporting as for units, but the types live in the AGS block, as the general
// block has no place for them.
void TAGSReader::StoreTypes(const QStringList &types)
{
    QStringList list = types;
    while (list.size() < fBlock->ColCount)
        list.append(QString());
    if (list.size() > fBlock->ColCount && ReadData && firstMismatch(QStringLiteral("types")))
        report(esError, QStringLiteral("Column Mismatch"),
               QStringLiteral("%1 headings, %2 types").arg(fBlock->ColCount).arg(list.size()));
    AgsBlock()->ColTypes = list;
}

void TAGSReader::StoreDataRow(const QStringList &fields)
{
    if (ReadData)
        fBlock->AddRow(fields);
}

void TAGSReader::LogReading()
{
    if (ReadData && Logger)
        Logger->Add(QStringLiteral("Reading '%1' data...").arg(fBlock->Title));
}

// On success the group's header is the next row to be read, so MoveNext has to follow to load the
// group. Names match in any case.
bool TAGSReader::FindBlock(const QString &blockName)
{
    FirstBlock();
    // The listing noted where each group starts, so a large file is not scanned
    // from the top for every group.
    const auto known = fGroupStart.constFind(blockName.toUpper());
    if (known != fGroupStart.cend()) {
        Rewind(known.value());
        return true;
    }
    // Reached when the listing has not noted the group; the scan stops at its first header and
    // steps back onto it.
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

// Loads the next group into fBlock, definition groups such as PROJ included, and returns false
// when no header is left.
bool TAGSReader::MoveNext()
{
    if (!TCustomASCIIReader::MoveNext())
        return false;
    QString row;
    QString name;
    // Rows before the first group belong to none and are passed over.
    while (ReadRow(row)) {
        if (!IsGroupHeader(row, name))
            continue;
        fBlock->Name = name;
        for (const QString &line : ExpectedBlocks) {
            // For "Lithology=GEOL" eq is 9: the text from 10 on is compared with the group name,
            // and the 9 characters before become the title. A group without an entry gets no title
            // here.
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0 && line.mid(eq + 1).compare(name, Qt::CaseInsensitive) == 0) {
                fBlock->Title = line.left(eq);
                break;
            }
        }
        ReadBlock();
        return true;
    }
    return false;
}

// The caller has already consumed the header, so the block is named by hand and ReadBlock goes on
// with the row after it.
void TAGSReader::readSpecial(const QString &name, const QString &title)
{
    fBlock->Clear();
    fBlock->Name = name;
    fBlock->Title = title;
    ReadBlock();
}

// Turns the first data row into heading=value entries; further rows are not used.
void TAGSReader::takeProject()
{
    const TInputBlock &b = *fBlock;
    if (b.LineCount() == 0)
        return;
    for (int c = 0; c < b.ColTitles.size(); ++c) {
        QString value = b.Cell(0, c);
        const QString unit = b.ColUnits.value(c);
        // The year must not come first: in dd/mm/yyyy "yy" is found at 6 and the value is
        // converted to the local format, while yyyy-mm-dd gives 0 and stays as written.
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

// Definition groups are consumed on the way, and the headings of the others are collected in
// fileGroups. These are compared with the dictionary only after the pass, since a DICT group may
// come after the groups it defines.
void TAGSReader::GetAvailableBlocks()
{
    TCustomASCIIReader::GetAvailableBlocks();
    TdmAGS *dict = openDictionary();
    if (dict)
        dict->CloseAbbrHdng();
    // The file's definitions go into the dictionary as one transaction.
    TAgsAdditions additions(dict);
    fLineIndex = -1;
    QList<TAgsFileGroup> fileGroups;
    fGroupStart.clear();
    QString row;
    QString name;
    const auto cell = [this](int r, int c) { return fBlock->Cell(r, c).trimmed(); };
    while (ReadRow(row)) {
        if (!IsGroupHeader(row, name))
            continue;
        // A group that occurs twice keeps its first start, which is where FindBlock goes.
        if (!fGroupStart.contains(name.toUpper()))
            fGroupStart.insert(name.toUpper(), fRowStart);
        const TSpecialGroup *special = specialGroup(name, Version());
        if (special) {
            readSpecial(QLatin1String(special->Name), QLatin1String(special->Title));
            // The name comes from the table, not from the file, so the exact comparisons below
            // hold for any spelling in upper or lower case.
            const QString n = QLatin1String(special->Name);
            const int rows = fBlock->LineCount();
            // Project and file entries are collected even without a dictionary; the other
            // definition groups are then read and dropped.
            if (n == QLatin1String("PROJ") || n == QLatin1String("TRAN")) {
                takeProject();
            } else if (n == QLatin1String("FILE")) {
                for (int r = 0; r < rows; ++r)
                    fFILE.append(cell(r, 0) + QLatin1Char('=') + cell(r, 1));
            } else if (dict && n == QLatin1String("ABBR")) {
                for (int r = 0; r < rows; ++r) {
                    if (!cell(r, 0).isEmpty() || !cell(r, 1).isEmpty())
                        dict->InsertAbbr(cell(r, 0), cell(r, 1), cell(r, 2));
                }
            } else if (dict && n == QLatin1String("CODE")) {
                for (int r = 0; r < rows; ++r) {
                    // AGS 3 keeps its chemical test codes in a group of their own; they are stored
                    // as abbreviations of the heading CNMT_TYPE.
                    if (!cell(r, 0).isEmpty())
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
            } else if (dict && n == QLatin1String("DICT")) {
                dict->ImportDict(*fBlock, Version() == 3);
            }
            fBlock->Clear();
            continue;
        }
        // These two are not listed, but their start is noted above, so FindBlock still reaches
        // them. Their rows are passed over as the loop looks for the next header.
        if (Version() == 4 && (name == QLatin1String("LBSG") || name == QLatin1String("STND")))
            continue;
        AvailableBlocks.append(name);
        // The headings only, for the dictionary once the file's own definitions are in.
        fBlock->Clear();
        fBlock->Name = name;
        // The switch is put back after the group, also when its headings throw, because a
        // definition group further down needs its data rows stored.
        const bool readData = ReadData;
        ReadData = false;
        try {
            ReadBlock();
        } catch (const Exception &) {
            // A group whose headings cannot be read is refused when it is read, not here.
        }
        ReadData = readData;
        fileGroups.append({name, fBlock->ColTitles, fBlock->ColUnits, AgsBlock()->ColTypes});
        fBlock->Clear();
    }
    if (dict) {
        // A group or heading the file uses that nothing defines comes from the file
        // itself, so a file is never refused for what the dictionary lacks.
        // One warning names every such group, not one box a group.
        QStringList taken;
        for (const TAgsFileGroup &g : fileGroups) {
            // AddFileGroup comes first in the test because it must run for every group on every
            // listing; the second part only limits the warning to groups not yet named.
            if (dict->AddFileGroup(g) && !fFileGroupsReported.contains(g.Name, Qt::CaseInsensitive)) {
                fFileGroupsReported.append(g.Name);
                taken << QLatin1Char('\'') + g.Name + QLatin1Char('\'');
            }
        }
        if (!taken.isEmpty())
            report(esWarning, QStringLiteral("AGS Dictionary"),
                   QStringLiteral("The %1 %2 %3 headings the AGS %4 dictionary does not define; they are taken from the file.")
                       .arg(taken.size() == 1 ? QStringLiteral("group") : QStringLiteral("groups"),
                            taken.join(QStringLiteral(", ")), taken.size() == 1 ? QStringLiteral("uses") : QStringLiteral("use"))
                       .arg(Version()));
    }
    // Leaves the cursor before the first line, so reading after the listing starts at the top.
    fLineIndex = -1;
    AvailableDescription.clear();
    for (const QString &group : AvailableBlocks) {
        const TAgsGroup *g = dict ? dict->FindGroup(group) : nullptr;
        // One description per listed group, in the same order; the log below and other users index
        // both lists together.
        AvailableDescription.append(g && !g->Desc.isEmpty() ? g->Desc : group);
    }
    if (Logger) {
        Logger->Add(QStringLiteral("Info: Available AGS Blocks"));
        for (int i = 0; i < AvailableBlocks.size(); ++i)
            Logger->Add(QStringLiteral("  %1 - %2").arg(AvailableBlocks.at(i), AvailableDescription.at(i)));
        Logger->Add(QStringLiteral("Done getting available AGS blocks of data"));
    }
}

// ---- AGS 3 -------------------------------------------------------------------------

TAGS3Reader::TAGS3Reader() { BhRefName = QStringLiteral("HOLE_ID"); }

// The name runs from the third character to the next quote, or to the line's end if there is none:
// "**PROJ" gives PROJ and "**?XTRA" gives XTRA. Headings carry a single star and do not match.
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

// The first field decides what the row is: headings, units, a continuation or data. Unlike in AGS
// 4, that field is also the first column.
void TAGS3Reader::takeRow(const QString &row)
{
    QStringList fields = SplitAgsRow(row);
    if (fields.isEmpty())
        return;
    TInputBlock &b = *fBlock;
    const QString first = fields.first();
    // Only a group's first starred row sets the headings; after that a first value beginning with
    // a star is data.
    if (b.ColTitles.isEmpty() && first.startsWith(QLatin1Char('*'))) {
        for (QString &f : fields) {
            if (f.isEmpty())
                throw Exception(QStringLiteral("Column title was empty for block \"%1\".")
                                    .arg(b.Title.isEmpty() ? b.Name : b.Title));
            if (f.startsWith(QLatin1Char('*')))
                f.remove(0, 1);
            if (f.startsWith(QLatin1Char('?')))
                f.remove(0, 1);
        }
        SetTitles(fields);
    } else if (first.compare(QLatin1String("<UNITS>"), Qt::CaseInsensitive) == 0) {
        // The marker <UNITS> stands in the first column's place. It is emptied, not removed, so
        // the other units stay under their headings.
        fields[0].clear();
        StoreUnits(fields);
    } else if (first.compare(QLatin1String("<CONT>"), Qt::CaseInsensitive) == 0) {
        // While listing there are no data rows to continue, and the warning below would be wrong.
        if (!ReadData)
            return;
        if (b.LineCount() == 0) {
            report(esWarning, QStringLiteral("AGS Continuation"),
                   QStringLiteral("A <CONT> row of group '%1' comes before its first data row; it is skipped.")
                       .arg(b.Name));
            return;
        }
        const int last = b.LineCount() - 1;
        // Column 0 holds the marker, so joining starts at 1. Text is appended without a separator
        // and empty fields change nothing: "grav" in column 2 followed by <CONT>,,el becomes
        // "gravel".
        for (int c = 1; c < fields.size(); ++c) {
            if (!fields.at(c).isEmpty())
                b.SetCell(last, c, b.Cell(last, c) + fields.at(c));
        }
    } else {
        StoreDataRow(fields);
    }
}

// Reads up to the next header or the end of the file. A row ending in a comma goes on in the next
// one: "*HOLE_ID","*HOLE_TYPE", followed by "*HOLE_GL" makes one row of three headings.
void TAGS3Reader::ReadBlock()
{
    LogReading();
    QString row;
    QString name;
    QString held;
    while (ReadRow(row)) {
        if (IsGroupHeader(row, name)) {
            // The header belongs to the next group; without the step back the caller's loop would
            // miss that group.
            Rewind(fRowStart);
            break;
        }
        if (!row.startsWith(QLatin1Char('"')))
            continue;
        const QString complete = held + row;
        if (complete.endsWith(QLatin1Char(','))) {
            held = complete;
            continue;
        }
        held.clear();
        takeRow(complete);
    }
    // A row still waiting for its continuation when the group ends is kept.
    if (!held.isEmpty())
        takeRow(held);
    padUnits();
}

// ---- AGS 4 -------------------------------------------------------------------------

TAGS4Reader::TAGS4Reader() { BhRefName = QStringLiteral("LOCA_ID"); }

// The second field is the name, so "GROUP","LOCA" gives LOCA. A header without a second field is
// still a header, with an empty name.
bool TAGS4Reader::IsGroupHeader(const QString &row, QString &name) const
{
    if (!row.startsWith(QLatin1String("\"GROUP\"")))
        return false;
    name = SplitAgsRow(row).value(1);
    name.remove(QLatin1Char('"'));
    return true;
}

// Each row names its role in the first field, so unlike in AGS 3 no row is held back for a
// continuation.
void TAGS4Reader::ReadBlock()
{
    LogReading();
    QString row;
    QString name;
    while (ReadRow(row)) {
        if (IsGroupHeader(row, name)) {
            Rewind(fRowStart);
            break;
        }
        if (!row.startsWith(QLatin1Char('"')))
            continue;
        // Listing wants the headings, units and types only.
        if (!ReadData && row.startsWith(QLatin1String("\"DATA\""), Qt::CaseInsensitive))
            continue;
        QStringList fields = SplitAgsRow(row);
        // With the role taken off, the first remaining field belongs to the first heading. A role
        // other than the three tested below is stored as data.
        const QString role = fields.takeFirst().toUpper();
        if (role == QLatin1String("HEADING"))
            SetTitles(fields);
        else if (role == QLatin1String("UNIT"))
            StoreUnits(fields);
        else if (role == QLatin1String("TYPE"))
            StoreTypes(fields);
        else
            StoreDataRow(fields);
    }
    padUnits();
    // Types are padded here like the units, for groups that have no TYPE row.
    while (AgsBlock()->ColTypes.size() < fBlock->ColCount)
        AgsBlock()->ColTypes.append(QString());
}

} // namespace wm
