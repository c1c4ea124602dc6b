#include "exchange/las/las_reader.h"

#include "data/data_file.h"
#include "foundation/dn_format.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "foundation/message_service.h"
#include "foundation/us_dates.h"
#include "foundation/us_numbers.h"
#include "foundation/zaruro.h"
#include "platform/format_settings.h"
#include "platform/input_bounds.h"
#include "platform/text_encoding.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace wm {

namespace {

constexpr double kNullTolerance = 1e-4;
// Lines of a file parsed between two questions whether the user cancelled.
constexpr int kLinesPerPoll = 1 << 14;
// The characters of a refused line its message shows; a UTF-8 character is at
// most four bytes.
constexpr qsizetype kShownChars = 200;

bool sameValue(double a, double b) { return std::fabs(a - b) <= kNullTolerance; }

// Splits a parameter's value at the delimiter; a part in double quotes may hold the
// delimiter and keeps its quotes; empty parts are kept.
QStringList splitQuoted(const QString &text, QChar delimiter)
{
    QStringList parts;
    if (text.isEmpty())
        return parts;
    QString part;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == delimiter && !quoted) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

// NAME[n]: the name before the bracket and, when above 0, the number between.
void splitIndex(const QString &text, QString &name, unsigned &index)
{
    name = text;
    if (text.size() <= 2)
        return;
    const qsizetype open = text.indexOf(QLatin1Char('['));
    if (open <= 0)
        return;
    const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0)
        return;
    name = text.left(open).trimmed();
    qint32 number = 0;
    if (!TryStrToInt(text.mid(open + 1, close - open - 1), number))
        number = 0;
    if (number > 0)
        index = unsigned(number);
}

// The line's bytes when they are plain ASCII (each byte a character of its text),
// else null.
const char *asciiLine(const char *begin, const char *end)
{
    for (const char *p = begin; p < end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return nullptr;
    return begin;
}

QString indexedName(const QString &name, unsigned index)
{
    return index == 0 ? name : QStringLiteral("%1[%2]").arg(name).arg(index);
}

} // namespace

// ---- Model ------------------------------------------------------------------

QString TLASAssoc::AssocName() const { return indexedName(Name, Index); }

QString TLASVar::VarName() const { return indexedName(Name(), Index); }

bool TLASSection::FindVar(const QString &name, unsigned index, TLASVar *&var) const
{
    for (const TLASVar &v : fVars) {
        if (v.Index == index && v.NameIs(QStringView(name))) {
            var = const_cast<TLASVar *>(&v);
            return true;
        }
    }
    var = nullptr;
    return false;
}

QString TLASSection::SectionName() const { return indexedName(Title, Index); }

void TLASMinMax::UpdateMinMax(double value)
{
    if (value < Min)
        Min = value;
    if (value > Max)
        Max = value;
}

namespace {

QString boundText(double value, TLASFormat itemType)
{
    switch (itemType) {
    case lasUnkn:
        return QString();
    case lasInt: {
        const double whole = std::trunc(value);
        if (std::fabs(whole) < 9.2e18)
            return QString::number(qint64(whole));
        return ShortestNumberText(whole, LocalFormatSettings.DecimalSeparator);
    }
    case lasExpon:
        return FormatLocal(QStringLiteral("%.3e"), {value});
    case lasDate:
        // Beyond the calendar the bound can only be shown as a number.
        if (std::fabs(value) < 2.9e6)
            return DateTimeToStr(DaySerialToDateTime(value), LocalFormatSettings);
        return ShortestNumberText(value, LocalFormatSettings.DecimalSeparator);
    case lasFloat:
    case lasString:
    case lasDMS:
        break;
    }
    return ShortestNumberText(value, LocalFormatSettings.DecimalSeparator);
}

} // namespace

QString TLASMinMax::MinAsString(TLASFormat itemType) const { return boundText(Min, itemType); }

QString TLASMinMax::MaxAsString(TLASFormat itemType) const { return boundText(Max, itemType); }

// ---- Reader: the file -------------------------------------------------------

TLASReader::TLASReader(qsizetype windowBytes) : fLines(windowBytes)
{
    // The titles, where a data section ends.
    fLines.SetMarker('~');
}

TLASReader::~TLASReader() = default;

void TLASReader::SetFileCntr(int value)
{
    fFileCntr = std::clamp(value, -1, FileLineCount());
    fLineCntr = 0;
    ClearRowCounts();
}

void TLASReader::ResetForFile()
{
    // A reader serves one file; what the previous file set must not leak into the next.
    DataLine.clear();
    Sections.clear();
    fWideLines.Clear();
    fAsciiLines.Clear();
    Other.clear();
    fPrepared = nullptr;
    fCounted = nullptr;
    fRowCount = -1;
    fReported.clear();
    DataWarnings.clear();
    fLines.Clear();
    fFileCntr = -1;
    fLineCntr = 0;
    fDelimiter = QLatin1Char(' ');
    fVersion = lasv20;
    fVersionSeen = false;
    fLooksUtf16 = false;
    fWrap = false;
    SectionTitle.clear();
    WellName.clear();
    StartVal = StopVal = StepVal = 0;
    NullVal = -999.25;
    DepthUnit = tuFeet;
}

void TLASReader::LoadFile(const QString &fileName)
{
    QString problem;
    // A line past the bound is refused while the file is read, before a gigabyte
    // of it is held.
    // Counting the lines of a large file is most of its parse: the gauge moves and
    // a Cancel stops it.
    const auto progress = [](qint64 done, qint64 total) {
        if (!Logger)
            return;
        Logger->Percent(double(done), double(total));
        if (Logger->GetAborted())
            throw EZaruroAbort(OperationAbortedText());
    };
    if (!fLines.LoadFile(fileName, &problem, progress))
        throw EInOutError(CannotReadText(fileName, problem));
    fLooksUtf16 = DetectBom(fLines.Head()) == TBom::None && LooksLikeUtf16(fLines.Head());
    Filename = fileName;
    fFileCntr = -1;
}

bool TLASReader::ReadRawBytes(const char *&begin, const char *&end)
{
    const int count = FileLineCount();
    if (fFileCntr + 1 >= count) {
        fFileCntr = count;
        begin = end = nullptr;
        return false;
    }
    ++fFileCntr;
    QByteArrayView line;
    QString problem;
    // The file read again where the line lies outside the window: it may have
    // changed since it was parsed.
    if (!fLines.Bytes(fFileCntr, line, &problem))
        throw EInOutError(problem);
    begin = line.data();
    end = begin + line.size();
    TrimBlankBytes(begin, end);
    return true;
}

QString TLASReader::LineText(const char *begin, const char *end) const
{
    QString line = QString::fromUtf8(begin, end - begin);
    if (fDelimiter == QLatin1Char(' '))
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return line;
}

// ---- Reader: parsing ----------------------------------------------------------

bool TLASReader::ParseFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        ErrorBox(QString(), QStringLiteral("File not found") + QStringLiteral("\r\n  ") + fileName);
        return false;
    }
    ResetForFile();
    QString line;
    QString problem;
    try {
        LoadFile(fileName);
        TLASSection *current = nullptr;
        TLASSectionType currentType = lasUnknown;
        bool unknownSection = false;
        const char *b = nullptr;
        const char *e = nullptr;
        bool anyText = false;
        // The other information is one text in the end (the borehole's comments):
        // its lines are kept up to the bound on such a text, and the rest left out.
        qsizetype otherChars = 0;
        bool otherCut = false;
        const auto keepOther = [&](const QString &text) {
            if (otherCut)
                return;
            if (otherChars + text.size() > kMaxTextChars) {
                otherCut = true;
                WarnOfData(QStringLiteral(", line %1: ").arg(fFileCntr + 1)
                           + TextCutText(QStringLiteral("the other information")));
                return;
            }
            otherChars += text.size();
            Other << text;
        };
        int nextPoll = kLinesPerPoll - 1;
        while (ReadRawBytes(b, e)) {
            // A file of millions of lines takes a while even when only its header
            // is parsed: the gauge moves and a Cancel stops it.
            if (fFileCntr >= nextPoll) {
                nextPoll = fFileCntr + kLinesPerPoll;
                if (Logger) {
                    Logger->Percent(fFileCntr + 1, FileLineCount());
                    if (Logger->GetAborted())
                        throw EZaruroAbort(OperationAbortedText());
                }
            }
            anyText = anyText || b != e;
            if (b == e || *b == '#')
                continue;
            if (*b != '~' && currentType == lasColumnData) {
                // Rows are read when a section is prepared: its lines up to the next
                // title are passed over unread.
                fFileCntr = std::min(fLines.NextMarked(fFileCntr + 1), nextPoll) - 1;
                continue;
            }
            if (*b != '~' && currentType == lasUnknown && !unknownSection)
                continue; // lines before the first title are no part of any section
            if (*b != '~' && otherCut && (currentType == lasOther || currentType == lasUnknown))
                continue; // left out whole, never made a text
            // A title, or a line kept whole with the other information, is one value:
            // past the bound it is refused before a text of it is made.
            if ((*b == '~' || currentType == lasOther || currentType == lasUnknown)
                && Utf8ValueTooLong(QByteArrayView(b, e - b))) {
                line = LineText(b, b + std::min<qsizetype>(e - b, 4 * kShownChars));
                throw Exception(ValueTooLongText(QStringLiteral("line %1").arg(fFileCntr + 1)));
            }
            line = LineText(b, e);
            if (*b == '~') {
                TTitle title = ParseSectionTitle(line);
                currentType = title.Type;
                unknownSection = title.Type == lasUnknown;
                if (unknownSection) {
                    // A section of another program's own: its lines are kept with the
                    // other information under their title, never read as curves or
                    // parameters of the section before it.
                    Warn(QStringLiteral(", line %1: the section \"%2\" is not a LAS section; its lines are kept "
                                        "with the other information")
                             .arg(fFileCntr + 1)
                             .arg(line));
                    keepOther(line);
                    continue;
                }
                if (title.Type == lasVersion || title.Type == lasOther)
                    continue;
                TLASSection *found = nullptr;
                if (FindSection(title.Title, title.Index, title.Type, found)) {
                    current = found;
                    continue;
                }
                auto section = std::make_unique<TLASSection>();
                section->Title = title.Title;
                section->Index = title.Index;
                section->SectionType = title.Type;
                section->FilePtr = unsigned(fFileCntr);
                if (title.Type == lasColumnData)
                    section->Assoc = std::move(title.Assoc);
                current = section.get();
                Sections.push_back(std::move(section));
                continue;
            }
            switch (currentType) {
            case lasOther:
            case lasUnknown:
                keepOther(line);
                break;
            case lasVersion:
                ParseVersionLine(line, HeaderLineText(line, b, e));
                break;
            default:
                ParseVarLine(current, line, HeaderLineText(line, b, e));
                break;
            }
        }
        line.clear();
        // The window of the file's end is of no use to the wizard's pages.
        fLines.ReleaseWindow();
        AddEmptyDataSections();
        if (!fVersionSeen && Sections.size() > 2) {
            // Without a VERS line the well lines themselves tell the two header forms apart.
            if (WellLinesAreLas12())
                fVersion = lasv12;
            Warn(QStringLiteral(": the file has no VERS line; it is read as LAS %1, the form its well lines have")
                     .arg(fVersion == lasv12 ? QStringLiteral("1.2") : QStringLiteral("2.0")));
        }
        if (fVersion == lasv12)
            SwapWellValues();
        ReadWellInfo();
        if (Sections.size() > 2)
            return true;
        // A refusal names the file and why, as a damaged line does.
        QString reason = anyText ? MissingSectionsText() : QStringLiteral("The file is empty.");
        if (fLooksUtf16)
            reason += QStringLiteral(" It looks like UTF-16 text without a byte-order mark; save it as UTF-8 or "
                                     "with a byte-order mark.");
        ErrorBox(QString(), QStringLiteral("Error Reading File \"") + ExtractFileName(fileName) + QStringLiteral("\"\r")
                                + reason);
        return false;
    } catch (const EZaruroAbort &) {
        throw; // the caller says the Cancel
    } catch (const EInOutError &ex) {
        // The file itself failed (unreadable, or changed under the parse): no line is to blame.
        ErrorBox(QString(), QStringLiteral("Error Reading File \"") + ExtractFileName(fileName) + QStringLiteral("\"\r")
                                + ex.Message());
        return false;
    } catch (const Exception &ex) {
        problem = ex.Message();
    } catch (const std::exception &ex) {
        problem = QString::fromLocal8Bit(ex.what());
    }
    // A file refused before its first line, or after its last, names no line; a
    // long line is shown by its start. Lines count from 1, as an editor shows them.
    if (fFileCntr < 0 || fFileCntr >= FileLineCount()) {
        ErrorBox(QString(), QStringLiteral("Error Reading File \"") + ExtractFileName(fileName) + QStringLiteral("\"\r")
                                + problem);
        return false;
    }
    if (line.size() > kShownChars)
        line = line.left(kShownChars) + QStringLiteral("...");
    ErrorBox(QString(), QStringLiteral("Error Reading File \"") + ExtractFileName(fileName)
                            + QStringLiteral("\", line no.: ") + QString::number(fFileCntr + 1) + QLatin1Char('\r')
                            + line + QLatin1Char('\r') + problem);
    return false;
}

void TLASReader::AddEmptyDataSections()
{
    // A definition no data section reads through: its curves with no rows (a
    // header-only file), after the sections the file has.
    std::vector<const TLASSection *> defined;
    for (const auto &section : Sections) {
        if (section->SectionType != lasColumnData)
            continue;
        TLASSection *definition = nullptr;
        if (section->Assoc && !section->Assoc->Name.isEmpty())
            FindSection(section->Assoc->Name, section->Assoc->Index, lasColumnDef, definition);
        else
            FindSection(section->Title, section->Index, lasColumnDef, definition);
        defined.push_back(definition);
    }
    const size_t count = Sections.size();
    for (size_t i = 0; i < count; ++i) {
        const TLASSection &definition = *Sections[i];
        if (definition.SectionType != lasColumnDef || definition.Count() == 0
            || std::find(defined.begin(), defined.end(), &definition) != defined.end())
            continue;
        auto data = std::make_unique<TLASSection>();
        data->Title = definition.Title;
        data->Index = definition.Index;
        data->SectionType = lasColumnData;
        // Past the last line: reading its rows meets the end of the file at once.
        data->FilePtr = unsigned(FileLineCount());
        WarnOfData(QStringLiteral(": the curves of %1 have no data section; they are read with no rows")
                 .arg(definition.SectionName()));
        Sections.push_back(std::move(data));
    }
}

QString TLASReader::MissingSectionsText() const
{
    if (Sections.empty())
        return QStringLiteral("The file holds no LAS section.");
    const struct {
        TLASSectionType Type;
        const char *Name;
    } needed[] = {{lasWellInfo, "well information (~W)"}, {lasColumnDef, "curve information (~C)"},
                  {lasColumnData, "data (~A)"}};
    QStringList missing;
    for (const auto &n : needed)
        if (std::none_of(Sections.begin(), Sections.end(), [&n](const auto &s) { return s->SectionType == n.Type; }))
            missing << QString::fromLatin1(n.Name);
    if (missing.isEmpty())
        return QStringLiteral("The file holds too few LAS sections.");
    return QStringLiteral("The file has no %1 section.").arg(missing.join(QStringLiteral(" and no ")));
}

bool TLASReader::FindSection(const QString &sectionName, unsigned index, TLASSectionType sectType,
                             TLASSection *&section) const
{
    for (const auto &s : Sections) {
        if (s->Index == index && s->SectionType == sectType
            && s->Title.compare(sectionName, Qt::CaseInsensitive) == 0) {
            section = s.get();
            return true;
        }
    }
    section = nullptr;
    return false;
}

TLASReader::TTitle TLASReader::ParseSectionTitle(const QString &line) const
{
    TTitle result;
    QString word;
    TLASSectionType type = lasUnknown;
    QString title;
    unsigned sectionIndex = 0;
    std::unique_ptr<TLASAssoc> assoc;
    TLASSectionType asideType = lasUnknown;
    QString asideTitle;
    bool stop = false;
    const bool firstLetters = fVersion < lasv30;

    auto classify = [&] {
        if (word.isEmpty() || type != lasUnknown)
            return;
        const QChar first = word.at(0).toUpper();
        auto is = [&](const char *name) { return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        auto letter = [&](char c) { return firstLetters && first == QLatin1Char(c); };
        if (is("Parameter") || letter('P')) {
            type = lasParameter;
            if (title.isEmpty())
                title = QStringLiteral("Log");
        } else if (is("Definition")) {
            type = lasColumnDef;
        } else if (is("Other") || letter('O')) {
            type = lasOther;
        } else if (is("Curve") || letter('C')) {
            type = lasColumnDef;
            title = QStringLiteral("Log");
        } else if (is("Data")) {
            type = lasColumnData;
        } else if (is("Ascii") || letter('A')) {
            type = lasColumnData;
            title = QStringLiteral("Log");
        } else if (is("Well") || letter('W')) {
            type = lasWellInfo;
            title = QStringLiteral("Well");
        } else if (is("Version") || letter('V')) {
            type = lasVersion;
            title = QStringLiteral("Version");
        } else {
            title += word;
        }
        word.clear();
        if (firstLetters)
            stop = true; // only the first word counts before version 3.0
    };

    const qsizetype n = line.size();
    qsizetype i = 1;
    while (i < n && !stop) {
        const QChar c = line.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('_')) {
            classify();
            ++i;
        } else if (c == QLatin1Char('[')) {
            classify();
            qsizetype p = i + 1;
            QString indexText;
            if (p < n) {
                indexText += line.at(p);
                while (p + 1 < n - 1 && line.at(p + 1) != QLatin1Char(']')) {
                    ++p;
                    indexText += line.at(p);
                }
            }
            qint32 number = 0;
            if (!TryStrToInt(indexText, number) || number < 0)
                throw Exception(QStringLiteral("Unterminated index value \r\n") + line);
            if (assoc)
                assoc->Index = unsigned(number);
            if (sectionIndex == 0)
                sectionIndex = unsigned(number);
            else if (sectionIndex != unsigned(number))
                throw Exception(QStringLiteral("Data and definition indexes do not agree\r\n") + line);
            word.clear();
            i = p + 2;
        } else if (c == QLatin1Char('|')) {
            classify();
            asideType = type;
            asideTitle = title;
            title.clear();
            type = lasUnknown;
            assoc = std::make_unique<TLASAssoc>();
            ++i;
        } else {
            word += c;
            ++i;
        }
    }
    classify();

    result.Index = sectionIndex;
    if (assoc) {
        assoc->Name = title.compare(QLatin1String("Curve"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Log") : title;
        result.Type = asideType;
        result.Title = asideTitle;
        result.Assoc = std::move(assoc);
    } else {
        result.Type = type;
        result.Title = title;
    }
    return result;
}

TLASFormat TLASReader::ParseFormatCode(const QString &code)
{
    if (code.isEmpty())
        return lasFloat;
    const QString c = code.toLower();
    switch (c.at(0).unicode()) {
    case 'e':
        return lasExpon;
    case 'f':
        return lasFloat;
    case 'i':
        return lasInt;
    case 's':
        return lasString;
    case 'd':
        if (c == QLatin1String("d"))
            return lasDate;
        break;
    default:
        break;
    }
    if (c.contains(QLatin1Char('-')) || c.contains(QLatin1Char('/')))
        return lasDate;
    if (c.contains(QChar(0x00B0)))
        return lasDMS;
    return lasFloat;
}

void TLASReader::ParseChannels(const QString &text, TLASVar &var) const
{
    QString spacing;
    QString units;
    for (const QString &definition : text.split(QLatin1Char(';'))) {
        qsizetype i = 0;
        while (i < definition.size() && definition.at(i) >= QLatin1Char('0') && definition.at(i) <= QLatin1Char('9'))
            ++i;
        spacing += definition.left(i);
        units += definition.mid(i);
        if (!spacing.isEmpty()) {
            TLASChannel channel;
            channel.Spacing = spacing.toInt(); // 0 when out of range
            channel.Units = units;
            var.AddChannel(channel);
            spacing.clear();
            units.clear();
        }
    }
}

namespace {

// The characters from to to of line without white space around them, as
// QString::trimmed leaves them.
void trimSpan(const QString &line, qsizetype &from, qsizetype &to)
{
    while (from < to && line.at(from).isSpace())
        ++from;
    while (to > from && line.at(to - 1).isSpace())
        --to;
}

} // namespace

TLASReader::TLineText TLASReader::HeaderLineText(const QString &line, const char *begin, const char *end)
{
    TLineText text;
    if (asciiLine(begin, end)) {
        text.Ascii = fAsciiLines.Copy(begin, end);
        return text;
    }
    if (line.size() > 0xFFFF)
        return text;
    text.Wide = fWideLines.Copy(line.constBegin(), line.constEnd());
    return text;
}

TLASVar TLASReader::ParseHeaderLine(const QString &line, TLASSectionType sectType, TLineText text) const
{
    const char *ascii = text.Ascii;
    const QChar *wide = text.Wide;
    auto fail = [&line]() -> void { throw Exception(QStringLiteral("Could not parse line:\r\n  ") + line); };
    TLASVar var;
    const qsizetype n = line.size();
    // A part of the line, trimmed; its length.
    const auto set = [&](TLASVar::TPart part, qsizetype from, qsizetype to) {
        trimSpan(line, from, to);
        var.SetPart(part, line, from, to - from, ascii, wide);
        return to - from;
    };

    qsizetype dot = line.indexOf(QLatin1Char('.'));
    if (dot < 0)
        fail();
    qsizetype nameFrom = 0;
    {
        // A mnemonic written after a leading period (".ILM .OHMM : ..."), its own
        // period after it, is the name: a curve of no name could be neither seen
        // nor chosen.
        qsizetype from = 0;
        qsizetype to = dot;
        trimSpan(line, from, to);
        const qsizetype second = line.indexOf(QLatin1Char('.'), dot + 1);
        const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
        if (from == to && dot + 1 < n && line.at(dot + 1).isLetter() && second > dot
            && (colon < 0 || second < colon)) {
            qsizetype wordFrom = dot + 1;
            qsizetype wordTo = second;
            trimSpan(line, wordFrom, wordTo);
            if (!QStringView(line).mid(wordFrom, wordTo - wordFrom).contains(QLatin1Char(' '))) {
                nameFrom = dot + 1;
                dot = second;
            }
        }
    }
    {
        // NAME[n]: the name before the bracket and, when above 0, the number between.
        qsizetype from = nameFrom;
        qsizetype to = dot;
        trimSpan(line, from, to);
        qsizetype nameTo = to;
        if (to - from > 2) {
            const qsizetype open = line.indexOf(QLatin1Char('['), from);
            const qsizetype close = open > from && open < to ? line.indexOf(QLatin1Char(']'), open + 1) : -1;
            if (close >= 0 && close < to) {
                nameTo = open;
                qint32 number = 0;
                if (TryStrToInt(line.mid(open + 1, close - open - 1), number) && number > 0)
                    var.Index = unsigned(number);
            }
        }
        set(TLASVar::pName, from, nameTo);
    }

    const qsizetype lastColon = line.lastIndexOf(QLatin1Char(':'));
    qsizetype pos = dot + 1;
    if (pos >= n || line.at(pos) != QLatin1Char(' ')) {
        // The unit ends at the first blank or at the value's colon, whichever comes
        // first, so that 'VERS.2.0:' and 'DEPT.M: depth' keep what they say.
        const qsizetype blank = line.indexOf(QLatin1Char(' '), pos);
        qsizetype unitEnd = blank;
        if (lastColon >= pos && (blank < 0 || lastColon < blank))
            unitEnd = lastColon;
        if (unitEnd < 0)
            fail();
        set(TLASVar::pUnits, pos, unitEnd);
        pos = unitEnd == blank ? blank + 1 : unitEnd;
    }

    if (lastColon < 0)
        fail();
    {
        qsizetype from = pos;
        qsizetype to = std::max(lastColon, pos);
        trimSpan(line, from, to);
        QStringList parts;
        if (sectType == lasParameter)
            parts = splitQuoted(line.mid(from, to - from), fDelimiter);
        // One part is the whole value text, as a line without a value has.
        if (parts.size() > 1)
            var.SetValue(parts);
        else
            var.SetPart(TLASVar::pValue, line, from, to - from, ascii, wide);
    }
    pos = lastColon + 1;

    bool noDesc = true;
    const qsizetype brace = line.indexOf(QLatin1Char('{'), pos);
    if (brace >= 0) {
        noDesc = set(TLASVar::pDesc, pos, std::max(pos, brace - 1)) == 0;
        const qsizetype closing = line.indexOf(QLatin1Char('}'), brace + 1);
        if (closing < 0)
            fail();
        qsizetype from = brace + 1;
        qsizetype to = closing;
        trimSpan(line, from, to);
        if (from < to && line.at(from) == QLatin1Char('A')) {
            ++from;
            const qsizetype semicolon = line.indexOf(QLatin1Char(';'), from);
            if (semicolon >= 0 && semicolon < to) {
                set(TLASVar::pFormat, from, semicolon);
                ParseChannels(line.mid(semicolon + 1, to - semicolon - 1), var);
            } else {
                set(TLASVar::pFormat, from, from);
                ParseChannels(line.mid(from, to - from), var);
            }
        } else {
            set(TLASVar::pFormat, from, to);
        }
        var.FormatType = ParseFormatCode(var.Format());
        pos = closing + 1;
    } else if (sectType == lasColumnDef) {
        var.FormatType = lasFloat;
    } else {
        // Classified by the files' number form, whatever the user's locale.
        double number = 0;
        var.FormatType = ReadUsNumber(var.FirstValue(), number) ? lasFloat : lasString;
    }

    const qsizetype bar = line.indexOf(QLatin1Char('|'), pos);
    if (bar >= 0) {
        if (noDesc)
            set(TLASVar::pDesc, pos, std::max(pos, bar - 1));
        for (const QString &part : line.mid(bar + 1).trimmed().split(fDelimiter)) {
            if (part.trimmed().isEmpty())
                continue;
            TLASAssoc assoc;
            splitIndex(part, assoc.Name, assoc.Index);
            var.AddAssoc(assoc);
        }
    } else if (noDesc) {
        set(TLASVar::pDesc, pos, n);
    }
    // Only a line longer than the bound can hold a part longer than it.
    if (n > kMaxValueChars) {
        QStringList parts = var.Value();
        parts << var.Name() << var.Units() << var.Desc();
        for (const QString &part : std::as_const(parts))
            if (part.size() > kMaxValueChars)
                throw Exception(ValueTooLongText(QStringLiteral("line %1").arg(fFileCntr + 1)));
    }
    return var;
}

void TLASReader::ParseVersionLine(const QString &line, TLineText text)
{
    TLASVar var = ParseHeaderLine(line, lasParameter, text);
    const QString test = var.Units() + var.FirstValue();
    if (var.NameIs(QLatin1StringView("VERS"))) {
        fVersionSeen = true;
        double number = 0;
        if (!ReadUsNumber(test, number))
            number = 0;
        if (std::fabs(number - 1.2) <= 0.001)
            fVersion = lasv12;
        else if (std::fabs(number - 2.0) <= 0.001)
            fVersion = lasv20;
        else if (std::fabs(number - 2.1) <= 0.001)
            fVersion = lasv21;
        else if (std::fabs(number - 3.0) <= 0.001)
            fVersion = lasv30;
        else
            throw Exception(QStringLiteral("Unknown LAS file version (%1)").arg(test));
    } else if (var.NameIs(QLatin1StringView("WRAP"))) {
        fWrap = IsTrueText(test);
    } else if (var.NameIs(QLatin1StringView("DLM"))) {
        const QString dlm = test.trimmed();
        if (dlm.compare(QLatin1String("SPACE"), Qt::CaseInsensitive) == 0)
            fDelimiter = QLatin1Char(' ');
        else if (dlm.compare(QLatin1String("COMMA"), Qt::CaseInsensitive) == 0)
            fDelimiter = QLatin1Char(',');
        else if (dlm.compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
            fDelimiter = QLatin1Char('\t');
    } else {
        TLASSection *well = WellSection();
        if (!well) {
            auto section = std::make_unique<TLASSection>();
            section->Title = QStringLiteral("Well");
            section->SectionType = lasWellInfo;
            section->FilePtr = unsigned(std::max(fFileCntr, 0));
            well = section.get();
            Sections.push_back(std::move(section));
        }
        well->Add(std::move(var));
    }
}

void TLASReader::ParseVarLine(TLASSection *section, const QString &line, TLineText text)
{
    if (!section)
        return;
    TLASVar var = ParseHeaderLine(line, section->SectionType, text);
    if (section->SectionType == lasColumnDef && var.Name().isEmpty())
        nameUnnamedCurve(*section, var);
    if (section->Title.compare(QLatin1String("Well"), Qt::CaseInsensitive) == 0) {
        if (var.NameIs(QLatin1StringView("DATE")))
            var.FormatType = lasDate;
        else if ((var.NameIs(QLatin1StringView("LATI")) || var.NameIs(QLatin1StringView("LONG")))
                 && var.FormatType == lasString)
            var.FormatType = lasDMS;
    }
    section->Add(std::move(var));
}

void TLASReader::nameUnnamedCurve(const TLASSection &section, TLASVar &var)
{
    // Named after its column; a name a line before already gives is numbered.
    const int column = section.Count() + 1;
    QString name = QStringLiteral("Curve %1").arg(column);
    TLASVar *taken = nullptr;
    for (int n = 2; section.FindVar(name, 0, taken); ++n)
        name = QStringLiteral("Curve %1 (%2)").arg(column).arg(n);
    var.SetName(name);
    WarnOfData(QStringLiteral(", line %1: the curve line of column %2 has no mnemonic; the curve is named \"%3\".")
                   .arg(fFileCntr + 1)
                   .arg(column)
                   .arg(name));
}

TLASSection *TLASReader::WellSection() const
{
    TLASSection *well = nullptr;
    FindSection(QStringLiteral("Well"), 0, lasWellInfo, well);
    return well;
}

bool TLASReader::WellLinesAreLas12() const
{
    // The standard well items name themselves in their description; whichever side
    // of the colon holds that name is the description.
    static const struct {
        const char *Name;
        std::initializer_list<const char *> Descriptions;
    } items[] = {
        {"WELL", {"WELL", "WELL NAME"}},
        {"COMP", {"COMPANY"}},
        {"FLD", {"FIELD"}},
        {"LOC", {"LOCATION"}},
        {"PROV", {"PROVINCE"}},
        {"CNTY", {"COUNTY"}},
        {"STAT", {"STATE"}},
        {"CTRY", {"COUNTRY"}},
        {"SRVC", {"SERVICE COMPANY"}},
        {"DATE", {"DATE", "LOG DATE"}},
        {"UWI", {"UNIQUE WELL ID", "UNIQUE WELL IDENTIFIER"}},
        {"API", {"API NUMBER"}},
    };
    const TLASSection *well = WellSection();
    if (!well)
        return false;
    int before = 0;
    int after = 0;
    for (int i = 0; i < well->Count(); ++i) {
        const TLASVar *var = well->Items(i);
        for (const auto &item : items) {
            if (!var->NameIs(QLatin1StringView(item.Name)))
                continue;
            auto names = [&item](const QString &text) {
                const QString t = text.simplified();
                return std::any_of(item.Descriptions.begin(), item.Descriptions.end(), [&t](const char *d) {
                    return t.compare(QLatin1String(d), Qt::CaseInsensitive) == 0;
                });
            };
            const bool valueSide = names(var->FirstValue());
            const bool descriptionSide = names(var->Desc());
            before += valueSide && !descriptionSide;
            after += descriptionSide && !valueSide;
        }
    }
    return before > after;
}

void TLASReader::SwapWellValues()
{
    // In 1.2 files a well line reads MNEM.UNIT DESCRIPTION: VALUE.
    TLASSection *well = WellSection();
    if (!well)
        return;
    for (int i = 0; i < well->Count(); ++i) {
        TLASVar *var = well->Items(i);
        bool depthItem = false;
        for (const char *kept : {"STRT", "STOP", "STEP", "NULL"})
            depthItem = depthItem || var->NameIs(QLatin1StringView(kept));
        if (!depthItem) {
            const QString desc = var->Desc();
            var->SetDesc(var->FirstValue());
            var->SetFirstValue(desc);
        }
    }
}

void TLASReader::ReadWellInfo()
{
    TLASSection *well = WellSection();
    if (!well)
        return;
    for (int i = 0; i < well->Count(); ++i) {
        const TLASVar *var = well->Items(i);
        auto named = [var](const char *name) { return var->NameIs(QLatin1StringView(name)); };
        double number = 0;
        const QString value = var->FirstValue();
        const bool isNumber = ReadUsNumber(value, number);
        if (!isNumber && !value.trimmed().isEmpty()
            && (named("STRT") || named("STOP") || named("STEP") || named("NULL")))
            WarnOfData(QStringLiteral(": the well item %1 holds \"%2\", which is not a number; it is not used")
                     .arg(var->Name(), value));
        if (named("STRT")) {
            if (isNumber)
                StartVal = number;
            const QString units = var->Units();
            const QChar unit = units.isEmpty() ? QChar() : units.at(0).toUpper();
            DepthUnit = unit == QLatin1Char('F') ? tuFeet : unit == QLatin1Char('M') ? tuMeters : tuUnknown;
        } else if (named("STOP")) {
            if (isNumber)
                StopVal = number;
        } else if (named("STEP")) {
            if (isNumber)
                StepVal = number;
        } else if (named("NULL")) {
            if (isNumber)
                NullVal = number;
        } else if (named("WELL")) {
            WellName = value;
        }
    }
}

// ---- Reader: rows -------------------------------------------------------------

bool TLASReader::Prepare(TLASSection *dataSection)
{
    DataLine.clear();
    SectionTitle.clear();
    fPrepared = nullptr;
    if (!dataSection || dataSection->SectionType != lasColumnData)
        return false;
    fFileCntr = int(dataSection->FilePtr);
    fLineCntr = 0;
    ClearRowCounts();
    fPrepared = dataSection;
    return true;
}

void TLASReader::PrepToExtractData(TLASSection *dataSection, const QString &title)
{
    if (!Prepare(dataSection))
        return;
    TLASSection *definition = nullptr;
    if (dataSection->Assoc && !dataSection->Assoc->Name.isEmpty())
        FindSection(dataSection->Assoc->Name, dataSection->Assoc->Index, lasColumnDef, definition);
    else
        FindSection(dataSection->Title, 0, lasColumnDef, definition);
    if (!definition)
        return;
    SectionTitle = title.isEmpty() ? definition->Title : title;
    DataLine.reserve(size_t(definition->Count()));
    for (int i = 0; i < definition->Count(); ++i)
        DataLine.Add(definition->Items(i)->FormatType);
}

void TLASReader::PrepToExtractData(TLASSection *dataSection, const TLasColList &cols, [[maybe_unused]] bool isTrackTable)
{
    if (!Prepare(dataSection))
        return;
    SectionTitle = dataSection->Title;
    DataLine.reserve(cols.size());
    // The columns' table names are the caller's list (cols), which the writer reads.
    for (const TLasCol &col : cols)
        DataLine.Add(col.LVar ? col.LVar->FormatType : lasFloat);
}

bool TLASReader::ReadDataText(const char *&begin, const char *&end)
{
    while (ReadRawBytes(begin, end)) {
        if (begin == end || *begin == '#')
            continue;
        if (*begin == '~') {
            // Stay before the next section, so reading on keeps giving the end.
            --fFileCntr;
            return false;
        }
        return true;
    }
    return false;
}

namespace {

// An error of a data row that already names the file and the line.
class ELASRowError : public Exception {
public:
    using Exception::Exception;
};

} // namespace

QString TLASReader::RowPlace(int line) const
{
    return QStringLiteral("\"") + ExtractFileName(Filename) + QStringLiteral("\", line ") + QString::number(line + 1)
           + QStringLiteral(": ");
}

bool TLASReader::ReadDataLine(bool countOnly)
{
    // Whatever a row cannot give (a conversion of its text included) is reported
    // with the file and the line it stands on.
    try {
        // A row without a number for its depth is passed over (the count of the
        // rows takes it in: it only sizes). A Cancel while many are passed over
        // ends the rows here, which the caller asks about.
        for (int passed = 1;; ++passed) {
            if (!ReadDataRow(countOnly))
                return false;
            if (countOnly || fDepthIsNumber || DataLine.empty())
                return true;
            if (passed % kLinesPerPoll == 0 && Logger && Logger->GetAborted())
                return false;
        }
    } catch (const ELASRowError &) {
        throw;
    } catch (const EInOutError &) {
        throw; // names the file and says what became of it
    } catch (const Exception &e) {
        throw ELASRowError(RowPlace(fFileCntr) + e.Message());
    }
}

namespace {

// The value a data row is gathering: a run of the line's bytes while it is one;
// pieces that do not join up (a quoted value holding a tab, a value wrapped onto
// the next line) are copied into copy.
class TPendingValue {
public:
    explicit TPendingValue(std::string &copy) : fCopy(copy) {}

    bool Empty() const { return !fBegin && !fCopied; }
    void Append(const char *from, const char *to)
    {
        if (fCopied) {
            fCopy.append(from, to);
        } else if (!fBegin) {
            fBegin = from;
            fEnd = to;
        } else if (from == fEnd) {
            fEnd = to;
        } else {
            fCopy.assign(fBegin, fEnd);
            fCopy.append(from, to);
            fCopied = true;
        }
    }
    // at: where the scan stands, the value's place while it is empty.
    void AppendChar(char c, const char *at)
    {
        if (!fCopied) {
            fCopy.assign(fBegin ? fBegin : at, fBegin ? fEnd : at);
            fCopied = true;
        }
        fCopy.push_back(c);
    }
    // The value's bytes without blanks around them; empty at at when nothing was gathered.
    void Value(const char *at, const char *&begin, const char *&end) const
    {
        begin = fCopied ? fCopy.data() : fBegin ? fBegin : at;
        end = fCopied ? begin + fCopy.size() : fBegin ? fEnd : at;
        TrimBlankBytes(begin, end);
    }
    void Clear()
    {
        fBegin = fEnd = nullptr;
        fCopied = false;
    }

private:
    std::string &fCopy;
    const char *fBegin = nullptr;
    const char *fEnd = nullptr;
    bool fCopied = false;
};

} // namespace

bool TLASReader::ReadDataRow(bool countOnly)
{
    if (!fPrepared)
        return false;
    // The values gathered keep pieces of the row's earlier lines (a wrapped row,
    // a quoted value): the windows they lie in stay until the row is read.
    fLines.BeginHold();
    const auto endHold = qScopeGuard([this] { fLines.EndHold(); });
    const char *p = nullptr;
    const char *e = nullptr;
    if (!ReadDataText(p, e)) {
        if (!countOnly)
            EndOfSection();
        return false;
    }
    const int rowLine = fFileCntr;
    const int count = int(DataLine.size());
    const int last = count - 1;
    const char delimiter = fDelimiter.unicode() < 0x80 ? char(fDelimiter.unicode()) : '\0';
    // A tab reads as a blank while values are separated by blanks.
    const bool blankDelimited = delimiter == ' ';
    auto isDelimiter = [&](char c) { return c == delimiter || (blankDelimited && c == '\t'); };

    TPendingValue pending(fTokenCopy);
    int next = 0;
    int firstBad = -1; // the first value that is no value of its column
    auto checkValueLength = [&](const char *b, const char *f) {
        if (Utf8ValueTooLong(QByteArrayView(b, f - b)))
            throw ELASRowError(RowPlace(fFileCntr) + ValueTooLongText(QStringLiteral("column %1").arg(next + 1)));
    };
    // Stores the value of the column next; the depth (the first value) must be a
    // number, given in a number column or a text one.
    auto storeValue = [&](const char *b, const char *f) {
        checkValueLength(b, f);
        const TLASDataItem item = DataLine[size_t(next)];
        const bool read = item.StoreText(b, f);
        if (!read && firstBad < 0)
            firstBad = next;
        if (next == 0) {
            double number = 0;
            fDepthIsNumber = read && b != f && (item.ItemType() != lasString || ReadUsNumber(b, f, number));
        }
    };
    auto store = [&] {
        if (!countOnly) {
            if (next >= count)
                throw ELASRowError(RowPlace(fFileCntr) + QStringLiteral("Too many values in the data row"));
            const char *b = nullptr;
            const char *f = nullptr;
            pending.Value(p, b, f);
            storeValue(b, f);
        }
        ++next;
        pending.Clear();
    };
    // A row without its depth is no row of the section: what else it holds is not
    // counted either.
    auto depthGiven = [&] {
        if (countOnly || fDepthIsNumber || count == 0)
            return true;
        NoteNoDepth(rowLine);
        return false;
    };
    fDepthIsNumber = false;

    int state = 1; // 0 between values, 1 inside a value, 2 inside a quoted value
    for (;;) {
        if (p == e) {
            if (next == last) {
                store();
                if (depthGiven() && firstBad >= 0)
                    NoteNotNumbers(firstBad);
                return true;
            }
            if (!fWrap) {
                const bool valueOpen = state != 0;
                if (valueOpen && next < last)
                    store();
                if (depthGiven() && !countOnly)
                    EndUnwrappedRow(next, firstBad, valueOpen);
                return true;
            }
            if (!ReadDataText(p, e)) {
                if (countOnly)
                    return false;
                throw ELASRowError(RowPlace(rowLine)
                                   + QStringLiteral("Unexpected end-of-line: the wrapped data row ends after %1 of "
                                                    "its %2 values")
                                         .arg(next + (state != 0 ? 1 : 0))
                                         .arg(count));
            }
            store();
            state = 0;
            continue;
        }
        const char c = *p;
        if (state == 0) {
            if (c == ' ' || (blankDelimited && c == '\t'))
                ++p;
            else
                state = 1;
        } else if (state == 1) {
            if (isDelimiter(c)) {
                store();
                state = 0;
                ++p;
            } else if (c == '"') {
                state = 2;
                ++p;
            } else {
                const char *q = p + 1;
                while (q < e && !isDelimiter(*q) && *q != '"')
                    ++q;
                if (pending.Empty() && q < e && *q != '"' && !countOnly && next < count) {
                    // The usual case: a whole value and its delimiter, stored
                    // straight from the line.
                    const char *f = q;
                    TrimBlankBytes(p, f);
                    storeValue(p, f);
                    ++next;
                    state = 0;
                    p = q + 1;
                    continue;
                }
                pending.Append(p, q);
                p = q;
            }
        } else if (c == '"') {
            store();
            state = 0;
            ++p;
            if (p != e)
                ++p; // the delimiter after the closing quote
        } else if (blankDelimited && c == '\t') {
            pending.AppendChar(' ', p);
            ++p;
        } else {
            const char *q = p + 1;
            while (q < e && *q != '"' && !(blankDelimited && *q == '\t'))
                ++q;
            pending.Append(p, q);
            p = q;
        }
    }
}

void TLASReader::EndUnwrappedRow(int given, int firstBad, bool valueOpen)
{
    // A short row: what it gives is kept and the rest is null, never the values of
    // the row before. One value too many is dropped. When the count is off and a
    // value is no number (two values run together, a word between numbers), the
    // values after it cannot be matched to their curves and none of them is kept.
    const int count = int(DataLine.size());
    if (given < count) {
        if (firstBad >= 0) {
            DropUnattributed(firstBad);
        } else {
            for (int i = given; i < count; ++i)
                DataLine[size_t(i)]->StoreNull();
            ++fShortRows;
        }
    } else if (valueOpen) {
        if (firstBad >= 0)
            DropUnattributed(firstBad);
        else
            ++fLongRows;
    } else if (firstBad >= 0) {
        NoteNotNumbers(firstBad);
    }
}

void TLASReader::Warn(const QString &text) const
{
    if (Logger)
        Logger->Add(QStringLiteral("Warning: \"") + ExtractFileName(Filename) + QStringLiteral("\"") + text);
}

void TLASReader::WarnOfData(const QString &text)
{
    Warn(text);
    // The log's text goes on after the file's name with ": " or ", "; the list is
    // of one file.
    const QString item = text.mid(2);
    if (!DataWarnings.contains(item))
        DataWarnings << item;
}

void TLASReader::DropUnattributed(int firstBad)
{
    for (size_t i = size_t(firstBad); i < DataLine.size(); ++i)
        DataLine[i]->StoreNull();
    ++fUnattributedRows;
    // Each line is named on the first pass over a section; a file damaged
    // throughout is summed up rather than listed line by line.
    constexpr int kLinesNamed = 20;
    if (fPrepared && !fReported.contains(fPrepared->FilePtr) && fUnattributedRows <= kLinesNamed)
        Warn(QStringLiteral(", line %1: value %2 is not a number and the line does not give one value per curve; "
                            "the values from it on read as missing")
                 .arg(fFileCntr + 1)
                 .arg(firstBad + 1));
}

void TLASReader::EndOfSection()
{
    if ((fShortRows > 0 || fLongRows > 0 || fUnattributedRows > 0 || fNotNumberRows > 0 || fNoDepthRows > 0
         || fBeyondCalendar > 0)
        && fPrepared
        && !fReported.contains(fPrepared->FilePtr)) {
        fReported.insert(fPrepared->FilePtr);
        QStringList counts;
        if (fShortRows > 0)
            counts << QString::number(fShortRows)
                          + QStringLiteral(" row(s) with fewer values than columns (the missing values read as "
                                           "null)");
        if (fLongRows > 0)
            counts << QString::number(fLongRows)
                          + QStringLiteral(" row(s) with more values than columns (the extra value dropped)");
        if (fUnattributedRows > 0)
            counts << QString::number(fUnattributedRows)
                          + QStringLiteral(" line(s) whose values could not be matched to their curves (read as "
                                           "missing from the first value that is not a number)");
        if (fNoDepthRows > 0) {
            QStringList lines;
            for (const int line : std::as_const(fNoDepthLines))
                lines << QString::number(line + 1);
            counts << QString::number(fNoDepthRows)
                          + QStringLiteral(" row(s) whose depth is not a number, left out (line ")
                          + lines.join(QStringLiteral(", "))
                          + (fNoDepthRows > fNoDepthLines.size() ? QStringLiteral(", ...") : QString())
                          + QLatin1Char(')');
        }
        if (fNotNumberRows > 0)
            counts << QString::number(fNotNumberRows)
                          + QStringLiteral(" row(s) with a value that is not a number of its curve, read as null "
                                           "(the first: ")
                          + fFirstNotNumber + QLatin1Char(')');
        if (fBeyondCalendar > 0)
            counts << QString::number(fBeyondCalendar)
                          + QStringLiteral(" date value(s) that no calendar holds, read as null (the first: ")
                          + fFirstBeyondCalendar + QLatin1Char(')');
        WarnOfData(QStringLiteral(", section ") + fPrepared->SectionName() + QStringLiteral(": ")
                   + counts.join(QStringLiteral("; ")));
    }
    ClearRowCounts();
}

void TLASReader::ClearRowCounts()
{
    fShortRows = 0;
    fLongRows = 0;
    fUnattributedRows = 0;
    fNotNumberRows = 0;
    fFirstNotNumber.clear();
    fNoDepthRows = 0;
    fNoDepthLines.clear();
    fBeyondCalendar = 0;
    fFirstBeyondCalendar.clear();
}

void TLASReader::NoteDateBeyondCalendar(int item)
{
    if (fBeyondCalendar++ == 0)
        fFirstBeyondCalendar = QStringLiteral("value %1 on line %2").arg(item + 1).arg(fFileCntr + 1);
}

void TLASReader::NoteNotNumbers(int firstBad)
{
    // A decimal comma or a word in a number column reads as null like the file's
    // own null, but unlike it the reading is lost: the warning says so.
    if (fNotNumberRows++ == 0)
        fFirstNotNumber = QStringLiteral("value %1 on line %2").arg(firstBad + 1).arg(fFileCntr + 1);
}

void TLASReader::NoteNoDepth(int line)
{
    constexpr qsizetype kLinesNamed = 5;
    if (fNoDepthRows++ < kLinesNamed)
        fNoDepthLines << line;
}

bool TLASReader::NextLine()
{
    const bool result = ReadDataLine(false);
    if (result)
        ++fLineCntr;
    return result;
}

int TLASReader::CountRows()
{
    if (!fPrepared)
        return 0;
    if (fCounted != fPrepared || fCountedWidth != DataLine.size()) {
        const int savedFile = fFileCntr;
        const int savedLine = fLineCntr;
        fFileCntr = int(fPrepared->FilePtr);
        int rows = 0;
        while (ReadDataLine(true))
            ++rows;
        fRowCount = rows;
        fCounted = fPrepared;
        fCountedWidth = DataLine.size();
        fFileCntr = savedFile;
        fLineCntr = savedLine;
    }
    return fRowCount;
}

int TLASReader::LineCount()
{
    // STEP 0 marks uneven sampling: the rows themselves say how many there are.
    if (StepVal != 0) {
        const double quotient = (StopVal - StartVal) / StepVal;
        if (std::isfinite(quotient)) {
            const double lines = std::trunc(quotient) + 1;
            if (lines >= double(INT_MIN) && lines <= double(INT_MAX))
                return int(lines);
        }
    }
    return CountRows();
}

void TLASReader::GetMinMaxVals(TLASSection *section, bool ignoreNulls, std::vector<TLASMinMax> &minMaxVals)
{
    PrepToExtractData(section, QString());
    minMaxVals.assign(DataLine.size(), TLASMinMax());
    while (ReadDataLine(false)) {
        for (size_t i = 0; i < DataLine.size(); ++i) {
            double value = 0;
            if (!DataLine[i]->NumericValue(value))
                continue;
            if (ignoreNulls && sameValue(value, NullVal))
                continue;
            minMaxVals[i].UpdateMinMax(value);
        }
    }
}

bool TLASReader::CheckDecimation() const
{
    // An interval below 1 (from an old template) keeps every row.
    const int interval = std::max(DecimateInterval, 1);
    return (fLineCntr - 1) % interval == 0;
}

bool TLASReader::CheckFilter(double depth) const
{
    if (FilterDepths && (depth < FilterMin || depth > FilterMax))
        return false;
    return CheckDecimation();
}

bool TLASReader::CheckForNull(double &value) const
{
    if (ConvertNullVals && sameValue(value, NullVal)) {
        if (sameValue(NullConversion, NullVal))
            return false;
        value = NullConversion;
    }
    return true;
}

} // namespace wm
