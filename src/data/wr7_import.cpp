/*
 * Reads a tab-separated well log text file into the tables of a TWRDataModule. BuildDataLists
 * loads the file into fLines, takes the depth range and the sign of depths from the SETUP: line,
 * then starts again at the top and hands command lines to block readers through Dispatch. The
 * readers share one cursor: fCurrLine is the line and fStart the character in it, moved by
 * NextLine and NextField. A block reader leaves fCurrLine on the last line it used up, because
 * ReadLines begins each round with NextLine. Comment lines are gathered in fComments on the way
 * and applied last.
 */
#include "data/wr7_import.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/us_dates.h"
#include "foundation/zaruro.h"
#include "platform/clock.h"
#include "platform/format_settings.h"
#include "platform/text_encoding.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <vector>

namespace wm {

// The commands that open a block or set the header texts.
enum class TWR7Import::TBlock {
    Group,
    GroupEnd,
    EditText,
    NoteText,
    Lith,
    Interbed,
    Curve,
    MultiCurve,
    Histogram,
    MultiHistogram,
    Bitmap,
    FillBar,
    HorzLine,
    Orientation,
    Percent,
    ScaleTable,
    SymbolColumn,
    Tadpole,
    TextColumn,
    VertText,
    WellColumn
};

namespace {

using TBlock = TWR7Import::TBlock;

struct TCommandEntry {
    const char *Name;
    TBlock Block;
    // Used by ReadTableBlock only; the readers of curves, percentages and header texts name the
    // table kind themselves.
    TWRData Kind;
    bool GroupIsName;  // the table's group is its name
};

// The order is free, since findCommand compares whole names, so GROUP: cannot match GROUP-END:. A
// block must stand here only once, because ReadTableBlock looks its entry up again by Block.
const TCommandEntry kCommands[] = {
    {"GROUP:", TBlock::Group, wrBase, false},
    {"GROUP-END:", TBlock::GroupEnd, wrBase, false},
    {"EDIT-TEXT:", TBlock::EditText, wrText, false},
    {"NOTE-TEXT:", TBlock::NoteText, wrNote, false},
    {"LITH:", TBlock::Lith, wrLithology, false},
    {"INTERBED:", TBlock::Interbed, wrInterbed, false},
    {"CURVE:", TBlock::Curve, wrPoint, false},
    {"MULTICURVE:", TBlock::MultiCurve, wrPoint, false},
    {"HISTOGRAM:", TBlock::Histogram, wrInterval, false},
    {"MULTIHISTOGRAM:", TBlock::MultiHistogram, wrInterval, false},
    {"BITMAP:", TBlock::Bitmap, wrBitmap, false},
    {"FILLBAR:", TBlock::FillBar, wrFill, true},
    {"HORZ-LINE:", TBlock::HorzLine, wrHorzLine, false},
    {"ORIENTATION:", TBlock::Orientation, wrOrientation, false},
    {"PERCENT:", TBlock::Percent, wrPercentage, false},
    {"SCALE-TABLE:", TBlock::ScaleTable, wrScales, false},
    {"SYMBOL-COLUMN:", TBlock::SymbolColumn, wrSymbol, false},
    {"TADPOLE:", TBlock::Tadpole, wrTadpole, false},
    {"TEXT-COLUMN:", TBlock::TextColumn, wrPointText, true},
    {"VERT-TEXT:", TBlock::VertText, wrVerticalText, false},
    {"WELL-COLUMN:", TBlock::WellColumn, wrWellConstruction, false},
};

// Lines between progress reports: often enough for a gauge that moves and a
// Cancel that answers at once, seldom enough to cost nothing.
constexpr qsizetype kProgressLines = 4096;
// A group made of joined curve names is cut to this length.
constexpr qsizetype kGroupLength = 20;
// Given to the leading depth columns of curve tables and to value columns for which the file holds
// no width.
constexpr qint32 kDefaultWidth = 80;
// Curve and percentage blocks make one cell per name and row, and a row may
// leave its cells out: the cells they may make are bounded by what the file
// holds (a cell written takes at least one character), with room to spare for
// files that leave some out, so that a long names line over many short rows
// gets an error rather than an allocation without end.
constexpr qint64 kCellsPerCharacter = 4;
constexpr qint64 kCellAllowance = 250000;

const QLatin1String kLastModified("Last Modified - ");
const QLatin1String kColWidthTag("<COL_WIDTH>");

// The command of a line: the text up to and including its first colon (not
// the first character), or, in a line without a colon that holds a tab and
// whose capitals contain "SCALE-TABLE", the text before the first tab with
// the colon understood. Empty for a line without a command.
struct TCommandLine {
    // A view into the line passed to commandOf, not a copy: that string must outlive the command
    // and stay unchanged.
    QStringView Name;
    bool ColonImplied = false;
    qsizetype FieldStart = 0;  // two characters after the colon, or after the tab

    // Name alone does not decide: a line that starts with a tab and contains SCALE-TABLE gives an
    // empty Name but still counts as a command.
    bool IsEmpty() const { return Name.isEmpty() && !ColonImplied; }
    // command ends with its colon; letter case is ignored.
    bool Is(QLatin1String command) const
    {
        if (IsEmpty())
            return false;
        // Without a written colon the expected name loses its own last character, so
        // "SCALE-TABLE:" is compared as "SCALE-TABLE".
        return ColonImplied ? Name.compare(command.chopped(1), Qt::CaseInsensitive) == 0
                            : Name.compare(command, Qt::CaseInsensitive) == 0;
    }
    QString Text() const
    {
        // The colon is put back so that fLastCommand and the messages show one form, whichever way
        // the line was written.
        return ColonImplied ? Name.toString() + QLatin1Char(':') : Name.toString();
    }
};

// In "LITH:", tab, "Log" the colon is at 4, so Name is "LITH:" and FieldStart is 6, the "L" of
// "Log". Text of any sort before a colon counts as a command, so a data row with a colon in it
// looks like one too; inside a block the readers therefore test only for END-DATA:. FieldStart may
// lie past the end of the line, which NextField and RestOfLine read as empty.
TCommandLine commandOf(const QString &line)
{
    TCommandLine command;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        command.Name = QStringView(line).left(colon + 1);
        command.FieldStart = colon + 2;
    } else if (colon < 0) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0 && line.contains(QLatin1String("SCALE-TABLE"), Qt::CaseInsensitive)) {
            command.Name = QStringView(line).left(tab);
            command.ColonImplied = true;
            command.FieldStart = tab + 1;
        }
    }
    return command;
}

const TCommandEntry *findCommand(const TCommandLine &command)
{
    for (const TCommandEntry &entry : kCommands) {
        if (command.Is(QLatin1String(entry.Name)))
            return &entry;
    }
    // Lines without a command end here too, as Is is false for them. ReadLines passes over an
    // unknown command without an error.
    return nullptr;
}

// Takes in tabs and control characters but not wider blanks such as the no-break space, which
// QString::trimmed would also remove.
bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

QString trimmedLeft(const QString &text)
{
    qsizetype from = 0;
    while (from < text.size() && isBlankOrControl(text.at(from)))
        ++from;
    return text.mid(from);
}

QString trimmedRight(const QString &text)
{
    qsizetype to = text.size();
    while (to > 0 && isBlankOrControl(text.at(to - 1)))
        --to;
    return text.left(to);
}

QString trimmedBoth(const QString &text) { return trimmedLeft(trimmedRight(text)); }

// Each text between a pair of double quotes, trimmed, in order; whatever
// follows the last closing quote is no name.
QStringList readQuotedNames(const QString &line)
{
    // A pair of quotes with nothing between them still gives a name, an empty one, so that the
    // names stay in step with the cells of the rows. An opening quote without a partner ends the
    // search.
    QStringList names;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = line.indexOf(QLatin1Char('"'), from);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            break;
        names << line.mid(open + 1, close - open - 1).trimmed();
        from = close + 1;
    }
    return names;
}

// Room for more rows, growing at least twofold, so that many small blocks of
// one table still append in linear time.
void reserveRows(TBaseDataList &table, qsizetype more)
{
    // With 100 rows in a capacity of 100 and 10 more to come, need is 110 and the capacity becomes
    // 200. A need beyond the range of int reserves nothing.
    const qsizetype need = table.Count() + more;
    if (need > table.Capacity() && need <= std::numeric_limits<int>::max())
        table.SetCapacity(int(std::min<qsizetype>(std::max<qsizetype>(need, 2 * qsizetype(table.Capacity())),
                                                  std::numeric_limits<int>::max())));
}

TFloatValue usCell(const QString &text)
{
    TFloatValue cell = EmptyFloatValue();
    cell.USSetValue(text);
    return cell;
}

// The run of decimal digits at position; def when there is none. A run too long
// for a 32-bit integer makes the date unreadable.
qint32 digitRun(const QString &text, qsizetype &position, qint32 def, int &digits)
{
    // Leaves position on the first character that is no digit, and digits at 0 when def is
    // returned. The limit is tested after each digit, so the 64-bit value cannot overflow before
    // the error is raised.
    digits = 0;
    qint64 value = 0;
    while (position < text.size() && text.at(position) >= QLatin1Char('0') && text.at(position) <= QLatin1Char('9')) {
        value = value * 10 + (text.at(position).unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            throw EConvertError(QStringLiteral("\"%1\" is not a valid date.").arg(text));
        ++digits;
        ++position;
    }
    return digits == 0 ? def : qint32(value);
}

template <typename Table>
Table &tableAs(TBaseDataList *table)
{
    // A null table fails the cast as well, so both a missing table and one of another type end in
    // the exception.
    auto *typed = dynamic_cast<Table *>(table);
    if (!typed)
        throw Exception(QStringLiteral("Unknown Data Type"));
    return *typed;
}

} // namespace

TWR7Import::TWR7Import(TWRDataModule &dataModule) : TWR7Import(dataModule, StatusWindowFeedback()) {}

TWR7Import::TWR7Import(TWRDataModule &dataModule, IJobFeedback &feedback)
    : fDataModule(dataModule), fFeedback(feedback)
{
}

bool TWR7Import::BuildDataLists(const QString &fn)
{
    // A missing file gives false, while a file that exists but cannot be read, or holds no lines,
    // raises an exception; callers must expect both.
    const QFileInfo info(fn);
    if (!info.exists())
        return false;
    // Hidden when the import ends, however it ends (which also clears a Cancel,
    // so the next job starts afresh); inside a job the user waits for, at its end.
    const THideStatusWhenIdle hideStatus;
    fFeedback.Step(QStringLiteral("Reading data from \"%1\" ...").arg(info.fileName()));
    QString text;
    QString error;
    if (!info.isFile() || !ReadTextFile(fn, text, &error))
        throw EInOutError(QStringLiteral("Unable to read the file \"%1\": %2")
                              .arg(fn, error.isEmpty() ? QStringLiteral("it is not a file.") : error));
    // Must be worked out before text is cleared. A file of 1,000 characters may make 4 * 1,000 +
    // 250,000 = 254,000 cells.
    fCellBudget = kCellsPerCharacter * text.size() + kCellAllowance;
    fLines = SplitLines(text);
    text.clear();
    if (fLines.isEmpty())
        throw Exception(QStringLiteral("The file is empty."));

    // Has to run before the tables are read, since DepthField needs the factor set here, and
    // SETUP: need not be the first line.
    ReadHeader();

    // One before the first line, as NextLine steps forward before it looks.
    fCurrLine = -1;
    // The search for SETUP: has already gathered the comments above it; without this they would be
    // applied twice.
    fComments.clear();
    fGroup = QStringLiteral("E-TEXT");
    fEditOrder = 0;
    fNoteOrder = 0;
    fLastHeaderTexts = nullptr;
    fLastCommand.clear();
    fReporting = true;
    fNextReport = 0;
    fCutInside = -1;
    ReadLines();
    // Comes after the whole file is read, so an unreadable "Last Modified" date raises its error
    // when the tables are already filled.
    ApplyComments();
    if (fCutInside >= 0)
        ShowWarningMessage(CutShortText(fn), 0);
    return true;
}

void TWR7Import::EndedInside(qsizetype commandLine)
{
    // The first call wins, so the warning names the block in which the file ran out. The index is
    // zero-based; -1 means that the file is not cut short.
    if (fCutInside < 0)
        fCutInside = commandLine;
}

QString TWR7Import::CutShortText(const QString &fn) const
{
    qsizetype last = fLines.size() - 1;
    while (last > 0 && fLines.at(last).trimmed().isEmpty())
        --last;
    QString lastText = fLines.at(last);
    lastText.replace(QLatin1Char('\t'), QLatin1Char(' '));
    constexpr qsizetype kShown = 80;
    if (lastText.size() > kShown)
        lastText = lastText.left(kShown) + QStringLiteral("...");
    // The texts go into one arg call because it fills the places in a single pass: a "%2" in the
    // file name or in the quoted line stays as it is.
    return QStringLiteral("The file \"%1\" is cut short: it ends inside the command \"%2\" of line %3, before its "
                          "\"END-DATA:\". Its last line, line %4, reads \"%5\". What it holds up to there is read.")
        .arg(fn, commandOf(fLines.at(fCutInside)).Text(), QString::number(fCutInside + 1), QString::number(last + 1),
             lastText);
}

QDate TWR7Import::ParseDate(const QString &text)
{
    // Reads month, day and year with one character of any kind between them: "3/15/2004" gives 3,
    // 15 and 2004. A missing day counts as 1, a missing month or year as 0. position may run past
    // the end, where digitRun finds no digits.
    qsizetype at = 0;
    int digits = 0;
    const qint32 month = digitRun(text, at, 0, digits);
    ++at;
    const qint32 day = digitRun(text, at, 1, digits);
    ++at;
    qint32 year = digitRun(text, at, 0, digits);
    // A short year is read as every other date of the program reads it.
    if (digits == 1 || digits == 2)
        year = FullYearOf(year);
    // Parts that are missing or out of range give today's date instead of an error, as for an
    // empty text or "13/1/2004".
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > 31)
        return NowLocal().date();
    const QDate date(year, month, day);
    // Catches days that the month does not have: "2/30/2004" passes the ranges above but raises an
    // error here.
    if (!date.isValid() || year > 9999)
        throw EConvertError(QStringLiteral("\"%1\" is not a valid date.").arg(text));
    return date;
}

// ---- Lines and fields ------------------------------------------------------------

bool TWR7Import::NextLine()
{
    // Moves to the next line that is neither empty nor a comment, and puts the field cursor at its
    // start. Past the end fCurrLine stays at count, so further calls keep returning false.
    const qsizetype count = fLines.size();
    fCurrLine = std::min(fCurrLine + 1, count);
    while (fCurrLine < count) {
        const QString &line = fLines.at(fCurrLine);
        if (!line.isEmpty() && line.front() != QLatin1Char(':'))
            break;
        // Comment lines inside a block are gathered as well, without their leading colon. A line
        // put back by ReadColWidths does not gather them twice, as the cursor moves back by just
        // one line.
        if (!line.isEmpty())
            fComments << line.mid(1);
        ++fCurrLine;
    }
    fStart = 0;
    if (fCurrLine >= count)
        return false;
    // Cancel is noticed here, so EZaruroAbort can leave a block reader halfway; rows added before
    // that are not taken back.
    if (fReporting && fCurrLine >= fNextReport) {
        fNextReport = fCurrLine + kProgressLines;
        ReportProgress();
    }
    return true;
}

QString TWR7Import::NextField()
{
    // Returns the text up to the next tab, untrimmed, and steps over the tab. A line "5", tab,
    // "10" gives "5", "10" and then empty strings, so short rows need no check by the callers.
    const QString &line = Line();
    if (fStart >= line.size()) {
        fStart = line.size() + 1;
        return QString();
    }
    qsizetype tab = line.indexOf(QLatin1Char('\t'), fStart);
    if (tab < 0)
        tab = line.size();
    const QString field = line.mid(fStart, tab - fStart);
    fStart = tab + 1;
    return field;
}

QString TWR7Import::RestOfLine()
{
    // Tabs inside the rest are kept, and fStart is not moved, so a second call gives the same
    // text.
    const QString &line = Line();
    return fStart >= line.size() ? QString() : trimmedBoth(line.mid(fStart));
}

// Asks about the current line, so NextLine must have returned true first.
bool TWR7Import::AtEndData() const { return commandOf(Line()).Is(QLatin1String("END-DATA:")); }

void TWR7Import::ReportProgress()
{
    const qsizetype total = fLines.size();
    // The gauge takes ints; a file of more lines than that is shown in thousands.
    const qsizetype scale = total > std::numeric_limits<int>::max() ? 1000 : 1;
    fFeedback.Progress(int(fCurrLine / scale), int(total / scale));
    if (fFeedback.Cancelled())
        throw EZaruroAbort(OperationAbortedText());
}

void TWR7Import::Fail(qsizetype line, const QString &what) const
{
    // Takes a zero-based line and shows it counted from 1.
    throw Exception(QStringLiteral("Line %1: %2").arg(line + 1).arg(what));
}

void TWR7Import::SpendCells(qint64 cells, qsizetype line)
{
    // Compares before it subtracts, so the budget does not go below zero. Callers spend before
    // they make the cells, which stops an oversized block before its memory is taken.
    if (cells > fCellBudget)
        Fail(line, QStringLiteral("the block names more columns than its rows hold."));
    fCellBudget -= cells;
}

void TWR7Import::ScaleDepth(TFloatValue &cell) const
{
    // Adding zero keeps a depth of 0 from turning into -0, which would be shown.
    if (cell.FloatKind == fkReal)
        cell.Value = cell.Value * fDepthFactor + 0.0;
}

TFloatValue TWR7Import::DepthField()
{
    TFloatValue cell = usCell(NextField());
    ScaleDepth(cell);
    return cell;
}

// ---- The file ---------------------------------------------------------------------

void TWR7Import::ReadHeader()
{
    // Lines before SETUP: are passed over here, whatever they hold; ReadLines reads them in the
    // second pass.
    TCommandLine setup;
    while (NextLine()) {
        setup = commandOf(Line());
        // Found only as written: in capitals.
        if (!setup.ColonImplied && setup.Name == QLatin1String("SETUP:"))
            break;
    }
    if (fCurrLine >= fLines.size())
        throw Exception(QStringLiteral("No SETUP: command was found."));
    // NextLine has set fStart to 0, so the cursor must be moved past the command before the first
    // field is read.
    fStart = setup.FieldStart;
    const auto number = [this](double def) { return StrToFloatDefFmt(NextField(), USFormatSettings, def); };
    // The calls stand in separate statements because each moves the cursor: their order is the
    // order of the fields in the file. A field that is missing or no number takes the default, so
    // a bare SETUP: gives depths 0 to 100.
    const double top = number(0);
    const double base = number(100);
    const double easting = number(0);
    const double northing = number(0);
    const double collar = number(0);
    // Depths grow downwards in the module. A log from 500 down to 200 has top > base, gets the
    // factor -1 and is stored as -500 to -200; DepthField turns the depths of the rows in the same
    // way.
    fDepthFactor = top > base ? -1 : 1;
    fDataModule.TopDepth = top * fDepthFactor + 0.0;
    fDataModule.BaseDepth = base * fDepthFactor + 0.0;
    fDataModule.Easting = easting;
    fDataModule.Northing = northing;
    fDataModule.Collar = collar;
    fDataModule.Elevation = collar;
}

void TWR7Import::ReadLines()
{
    while (NextLine()) {
        const TCommandLine command = commandOf(Line());
        if (!command.IsEmpty() && !command.Is(QLatin1String("SETUP:"))) {
            // Set for unknown commands too, so that a width line after one of them is not taken
            // for the columns of the last header texts.
            fLastCommand = command.Text();
            fStart = command.FieldStart;
            if (const TCommandEntry *entry = findCommand(command))
                Dispatch(entry->Block);
            continue;
        }
        const bool afterHeaderText = fLastCommand.compare(QLatin1String("EDIT-TEXT:"), Qt::CaseInsensitive) == 0
                                     || fLastCommand.compare(QLatin1String("NOTE-TEXT:"), Qt::CaseInsensitive) == 0;
        if (afterHeaderText && fLastHeaderTexts && Line().contains(kColWidthTag))
            ReadColWidths(&fLastHeaderTexts->Columns);
    }
}

void TWR7Import::Dispatch(TBlock block)
{
    switch (block) {
    case TBlock::Group:
        // Stays in force until the next GROUP: line; GROUP-END: does not reset it.
        fGroup = RestOfLine();
        return;
    case TBlock::GroupEnd:
        // Without a header text table the line is still looked at, so that a
        // command standing there is read.
        if (NextLine())
            ReadColWidths(fLastHeaderTexts ? &fLastHeaderTexts->Columns : nullptr);
        return;
    case TBlock::EditText:
        ReadEditText();
        return;
    case TBlock::NoteText:
        ReadNoteText();
        return;
    case TBlock::Curve:
    case TBlock::MultiCurve:
    case TBlock::Histogram:
    case TBlock::MultiHistogram:
        ReadCurveBlock(block);
        return;
    case TBlock::Percent:
        // The name is read here, while the cursor is still on the command line; the reader moves
        // on to the names line at once.
        ReadPercentBlock(NextField());
        return;
    default:
        ReadTableBlock(block);
        return;
    }
}

void TWR7Import::ReadEditText()
{
    auto &table = tableAs<TEditList>(fDataModule.AddNewList(QString(), fGroup, wrText));
    const QString field = NextField();
    // The text line is taken by its position and not through NextLine, so an empty text, or one
    // that starts with a colon, is kept as the text of this field.
    if (fCurrLine + 1 >= fLines.size())
        Fail(fCurrLine, QStringLiteral("the header text \"%1\" has no text line.").arg(field));
    ++fCurrLine;
    // The order number runs on over all groups of the file. Notes have a counter of their own.
    table.AddData(std::make_unique<TEditData>(fGroup, field, Line(), fEditOrder++));
    fLastHeaderTexts = &table;
}

void TWR7Import::ReadNoteText()
{
    // Notes under the starting group get a group of their own, so they are not filed with the edit
    // texts; a group set by GROUP: is kept.
    const QString group =
        fGroup.compare(QLatin1String("E-TEXT"), Qt::CaseInsensitive) == 0 ? QStringLiteral("N-TEXT") : fGroup;
    auto &table = tableAs<TEditList>(fDataModule.AddNewList(QString(), group, wrNote));
    const QString field = NextField();
    const qsizetype first = fCurrLine;
    // Steps line by line without NextLine, so empty lines and lines with a leading colon belong to
    // the note. A note without its end mark raises an error that names the line of the command.
    const auto nextTextLine = [&]() -> const QString & {
        if (fCurrLine + 1 >= fLines.size())
            Fail(first, QStringLiteral("the note \"%1\" ends before its \"%2\".").arg(field, DescTerm));
        ++fCurrLine;
        return Line();
    };
    QString text = nextTextLine();
    while (!text.endsWith(DescTerm))
        text += QStringLiteral("/* ") + nextTextLine();
    text = TextToHtml(text);
    text.remove(text.indexOf(DescTerm), DescTerm.size());
    table.AddData(std::make_unique<TEditData>(group, field, text, fNoteOrder++));
    fLastHeaderTexts = &table;
}

void TWR7Import::ReadTableBlock(TBlock block)
{
    // Always finds an entry, because Dispatch passes on a block that came from the same table.
    const auto entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [block](const TCommandEntry &e) { return e.Block == block; });
    const QString name = NextField();
    const qsizetype blockLine = fCurrLine;
    TBaseDataList *table = fDataModule.AddNewList(name, entry->GroupIsName ? name : QString(), entry->Kind);
    while (NextLine() && !AtEndData())
        ReadRow(block, *table);
    // The rows ended because the file did, not at END-DATA:. The rows read so far stay in the
    // table and the user is warned at the end.
    if (!atLine())
        EndedInside(blockLine);
    if (NextLine())
        ReadColWidths(&table->Columns);
}

template <typename Row>
void TWR7Import::AddTextInterval(TBaseDataList &table, QString Row::*text)
{
    // The text member is passed as a pointer, so tables that differ only in the row type and the
    // field for the text share this reader.
    auto row = std::make_unique<Row>();
    row->Top = DepthField();
    row->Base = DepthField();
    (*row).*text = RestOfLine();
    table.AddData(std::move(row));
}

void TWR7Import::ReadRow(TBlock block, TBaseDataList &table)
{
    // In the cases below the order of the statements is the order of the columns in the file,
    // since every NextField moves the cursor.
    switch (block) {
    case TBlock::Lith: {
        auto row = std::make_unique<TLithologyData>();
        row->Top = DepthField();
        row->Base = DepthField();
        const QString rest = RestOfLine();
        qsizetype mark = rest.indexOf(DescTerm);
        QString afterMark;
        if (mark >= 0) {
            // With the end mark on the row itself the keyword stands before it and the row has no
            // description.
            row->Key = rest.left(mark);
            afterMark = rest.mid(mark + DescTerm.size());
        } else {
            // Without the mark the whole rest is the keyword, and the description runs over the
            // next lines up to the mark. Lines are joined with a blank; the one put before the
            // first line is trimmed off below. NextLine leaves out empty and comment lines here.
            row->Key = rest;
            const qsizetype first = fCurrLine;
            QString description;
            for (;;) {
                if (!NextLine()) {
                    Fail(first,
                         QStringLiteral("the description of \"%1\" ends before its \"%2\".").arg(rest, DescTerm));
                }
                const QString &line = Line();
                mark = line.indexOf(DescTerm);
                description += QLatin1Char(' ') + (mark < 0 ? line : line.left(mark));
                if (mark >= 0) {
                    afterMark = line.mid(mark + DescTerm.size());
                    break;
                }
            }
            row->Description = TextToHtml(trimmedLeft(description));
        }
        // The contact is what stands between the mark and the next tab; when that is empty, the
        // row keeps the value it was made with.
        const qsizetype tab = afterMark.indexOf(QLatin1Char('\t'));
        const QString contact = tab < 0 ? afterMark : afterMark.left(tab);
        if (!contact.isEmpty())
            row->Contact = contact;
        table.AddData(std::move(row));
        return;
    }
    case TBlock::Interbed:
        AddTextInterval<TInterbedData>(table, &TInterbedData::Key);
        return;
    case TBlock::Bitmap:
        AddTextInterval<TBitmapData>(table, &TBitmapData::Filename);
        return;
    case TBlock::FillBar:
        AddTextInterval<TFillData>(table, &TFillData::Key);
        return;
    case TBlock::HorzLine: {
        auto row = std::make_unique<THorizLineData>();
        row->Left() = usCell(NextField());
        row->Right() = usCell(NextField());
        const QString line = NextField();
        if (!line.isEmpty())
            row->Line = line;
        table.AddData(std::move(row));
        return;
    }
    case TBlock::Orientation: {
        auto row = std::make_unique<TOrientationData>();
        row->Depth = DepthField();
        row->Azimuth = usCell(NextField());
        // The last cell is taken with RestOfLine, which trims it, while NextField hands a field
        // over as written.
        row->Dip = usCell(RestOfLine());
        table.AddData(std::move(row));
        return;
    }
    case TBlock::ScaleTable: {
        auto row = std::make_unique<TScaleData>();
        row->Top = DepthField();
        row->Base = DepthField();
        row->MinValue = usCell(NextField());
        row->MaxValue = usCell(RestOfLine());
        table.AddData(std::move(row));
        return;
    }
    case TBlock::SymbolColumn: {
        auto row = std::make_unique<TSymbolData>();
        row->Top = DepthField();
        row->Symbol.SetSymbol(NextField(), QLatin1Char('\\'));
        row->Size = usCell(NextField());
        // The base stands last in the file, after symbol and size, and so cannot be read next to
        // the top.
        row->Base = DepthField();
        table.AddData(std::move(row));
        return;
    }
    case TBlock::Tadpole: {
        auto row = std::make_unique<TTadpoleData>();
        row->Depth = DepthField();
        row->Azimuth = usCell(NextField());
        row->Dip = usCell(NextField());
        row->Color = StrToIntDef(NextField(), 0);
        row->Value = usCell(RestOfLine());
        table.AddData(std::move(row));
        return;
    }
    case TBlock::TextColumn: {
        auto row = std::make_unique<TPointTextData>();
        row->Depth = DepthField();
        QString text = RestOfLine();
        // Continuation lines are trimmed and joined without a blank: "Sand" and "stone" become
        // "Sandstone". Unlike a lithology description, a text whose mark is missing at the end of
        // the file is kept, and ReadTableBlock then notes the cut.
        while (!text.contains(DescTerm) && NextLine())
            text += trimmedBoth(Line());
        const qsizetype mark = text.indexOf(DescTerm);
        if (mark >= 0)
            text.remove(mark, DescTerm.size());
        row->Text = TextToHtml(text);
        table.AddData(std::move(row));
        return;
    }
    case TBlock::VertText:
        AddTextInterval<TIntervalTextData>(table, &TIntervalTextData::Text);
        return;
    case TBlock::WellColumn: {
        auto row = std::make_unique<TWellConstructionData>();
        row->Top = DepthField();
        row->Base = DepthField();
        // The file gives the outer diameter before the inner one, the reverse of their order in
        // the row type. Both are read without the depth factor.
        row->OuterDiam = usCell(NextField());
        row->InnerDiam = usCell(NextField());
        row->Key = NextField();
        row->Offset = usCell(NextField());
        row->Description = TextToHtml(RestOfLine());
        table.AddData(std::move(row));
        return;
    }
    default:
        // Reached by no block that Dispatch sends here; groups, header texts, curves and
        // percentages have their own readers.
        return;
    }
}

void TWR7Import::ReadPercentBlock(const QString &name)
{
    const qsizetype blockLine = fCurrLine;
    if (!NextLine()) {
        EndedInside(blockLine);
        return;
    }
    const QStringList names = readQuotedNames(Line());
    if (names.isEmpty()) {
        SkipBlock(blockLine);
        return;
    }
    auto &table = tableAs<TPercentDataList>(fDataModule.AddNewList(name, QString(), wrPercentage));
    // A second block of the table brings its own names: its cells go under the
    // columns of those names, and every row keeps one cell per column.
    SpendCells(qint64(names.size()) * table.Count(), blockLine);
    // Holds the column for each name, in the order of the names line, so the cells of a row can be
    // read straight through. With target 1, 2 in a table of three columns, the cells 30 and 70 go
    // to columns 1 and 2, and column 0 stays empty.
    const std::vector<int> target = table.MergeColumns(names);
    while (NextLine() && !AtEndData()) {
        // Charged by the full width of the table, not by the names of this block, because the row
        // below is made that wide.
        SpendCells(table.Fields.size(), blockLine);
        auto row = std::make_unique<TPercentData>();
        row->Top = DepthField();
        row->Base = DepthField();
        row->Values.Values.assign(size_t(table.Fields.size()), EmptyFloatValue());
        for (const int column : target)
            row->Values.Values[size_t(column)].USSetValue(NextField());
        table.AddData(std::move(row));
    }
    if (!atLine())
        EndedInside(blockLine);
    if (NextLine())
        ReadColWidths(&table.Columns);
}

void TWR7Import::ReadCurveBlock(TBlock block)
{
    // One block becomes one table per name, each with the shared depths and its own values. The
    // rows are buffered first because the column widths stand after END-DATA:, and the tables are
    // filled one after the other.
    const bool histogram = block == TBlock::Histogram || block == TBlock::MultiHistogram;
    const qsizetype leading = histogram ? 2 : 1;
    const qsizetype blockLine = fCurrLine;
    QStringList names;
    if (block == TBlock::MultiCurve || block == TBlock::MultiHistogram) {
        if (!NextLine()) {
            EndedInside(blockLine);
            return;
        }
        names = readQuotedNames(Line());
        if (names.isEmpty()) {
            SkipBlock(blockLine);
            return;
        }
    } else {
        names << NextField();
    }

    // The cells of every row, row after row: leading cells, then one per name.
    const qsizetype width = leading + names.size();
    std::vector<TFloatValue> cells;
    qsizetype rows = 0;
    while (NextLine() && !AtEndData()) {
        SpendCells(width, blockLine);
        for (qsizetype c = 0; c < width; ++c) {
            TFloatValue cell = EmptyFloatValue();
            if (histogram)
                cell.SetAsText(NextField());
            else
                cell.USSetValue(NextField());
            // Only the leading cells are depths; the values must keep their sign.
            if (c < leading)
                ScaleDepth(cell);
            cells.push_back(std::move(cell));
        }
        ++rows;
    }
    if (!atLine())
        EndedInside(blockLine);
    QList<qint32> widths;
    if (NextLine())
        ReadColWidths(&widths);
    // Fills up missing widths so that the access by leading + i below stays in range. For a curve
    // block with two names, a width line holding only 60 gives 60, 80, 80.
    while (widths.size() < width)
        widths.append(kDefaultWidth);

    // The curves of one block share a group: "GR" and "SP" give "GR-SP".
    const QString group = names.join(QLatin1Char('-')).left(kGroupLength);
    for (qsizetype i = 0; i < names.size(); ++i) {
        TBaseDataList *table = fDataModule.AddNewList(names.at(i), group, histogram ? wrInterval : wrPoint);
        // A table without columns gets its depth columns first, so that the value column stands
        // after them.
        if (table->Columns.isEmpty()) {
            for (qsizetype c = 0; c < leading; ++c)
                table->AddColumn(kDefaultWidth);
        }
        table->AddColumn(widths.at(leading + i));
        reserveRows(*table, rows);
        for (qsizetype r = 0; r < rows; ++r) {
            // Row r starts at r * width. With two leading cells and three names the width is 5, so
            // the value of name 1 in row 2 is cell 10 + 2 + 1 = 13.
            const TFloatValue *row = cells.data() + r * width;
            if (histogram) {
                auto interval = std::make_unique<TIntervalData>();
                interval->Top = row[0];
                interval->Base = row[1];
                interval->Value = row[leading + i];
                table->AddData(std::move(interval));
            } else {
                auto point = std::make_unique<TPointData>();
                point->Depth = row[0];
                point->Value = row[leading + i];
                table->AddData(std::move(point));
            }
        }
    }
}

void TWR7Import::SkipBlock(qsizetype blockLine)
{
    // The line that held no names may itself be END-DATA:. Moving on without this test would
    // swallow the next block.
    if (!AtEndData()) {
        while (NextLine() && !AtEndData()) {
        }
    }
    if (!atLine())
        EndedInside(blockLine);
    if (NextLine())
        ReadColWidths(nullptr);
}

void TWR7Import::ReadColWidths(QList<qint32> *widths)
{
    // Looks at the line after a block. A line that is neither a width line nor a command is passed
    // over.
    const QString &line = Line();
    if (line.startsWith(QLatin1Char('<'))) {
        const qsizetype close = line.indexOf(QLatin1Char('>'));
        if (close < 0)
            return;
        // Skips the bracket and the tab after it. In "<COL_WIDTH>", tab, "80" the bracket is at
        // 10, so reading starts at 12.
        fStart = close + 2;
        qsizetype position = 0;
        while (fStart < line.size()) {
            const QString field = NextField();
            qint32 width = 0;
            // Fields that are empty, tags or no numbers do not count as positions: 80, an empty
            // field and 120 set the first and the second width.
            if (field.isEmpty() || field.startsWith(QLatin1Char('<')) || !TryStrToInt(field, width))
                continue;
            // Null means that no table wants the widths; the line is still used up.
            if (widths) {
                if (position < widths->size())
                    (*widths)[position] = width;
                else
                    widths->append(width);
            }
            ++position;
        }
        return;
    }
    // A command line where the widths could have been is read as such next; a
    // SCALE-TABLE line, which can come without its colon, too.
    if (!commandOf(line).IsEmpty())
        --fCurrLine;
}

void TWR7Import::ApplyComments()
{
    for (const QString &comment : std::as_const(fComments)) {
        // The mark may stand anywhere in the comment, and what follows it is the date. With
        // several such comments the last one decides; they are not added to Comments.
        const qsizetype at = comment.indexOf(kLastModified);
        if (at >= 0)
            fDataModule.LastModified = DateToDaySerial(ParseDate(trimmedBoth(comment.mid(at + kLastModified.size()))));
        else
            fDataModule.Comments += comment + QStringLiteral("<br>");
    }
}

} // namespace wm
