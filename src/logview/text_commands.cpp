/*
 * Runs a command file without user input: it reads the lines, loads the data, compiles the log and
 * writes the outputs asked for. RunCommandBatch drives it: ParseBatchFile turns each line into
 * fields and flags of TCommands, ProcessCommands checks them and copies them to the shared
 * settings object DNA, CommpileAndFinish builds the log document, and WriteOutputs saves, prints
 * or exports it. Lines take effect in file order, so a PROJECT= line changes only the bare names
 * that follow it. Errors and warnings gather along the way, and WriteReport puts them in one text
 * file at the end.
 */
#include "logview/text_commands.h"

#include "compile/data_compile.h"
#include "compile/log_view_handover.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "data/project_db_service.h"
#include "data/wr7_import.h"
#include "design/compile_design.h"
#include "design/ld_base_list.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/us_dates.h"
#include "foundation/us_numbers.h"
#include "foundation/zaruro.h"
#include "logview/batch_inputs.h"
#include "logview/document_handover.h"
#include "logview/html_export.h"
#include "logview/log_document.h"
#include "logview/log_print.h"
#include "logview/pdf_export.h"
#include "platform/file_saver.h"
#include "platform/file_names.h"
#include "platform/format_settings.h"
#include "platform/hook_slot.h"
#include "platform/xml_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

namespace wm {

namespace {

using TOpenDesignerSlot = THookSlot<TOpenDesignerHook, struct TOpenDesignerTag>;

// Stands before each error and under the WARNINGS and ERRORS headings of the report.
const QString kErrorLine(83, QLatin1Char('='));

// The keys in the order they are tried; the first prefix that matches takes the line.
enum TKey {
    // Each value is also the index of its row in kKeys and in kCommandFields, so a new key goes in
    // at the same place in all three. kKeyCount is both the number of keys and the answer for a
    // line that has none.
    kProject, kDataFile, kFormatFile, kDebug, kScale, kContinuous, kInches, kUseCollar, kMargin, kTop,
    kBottom, kP1Hdr, kPHdr, kPNHdr, kP1Ftr, kPFtr, kPNFtr, kDateType, kUseTime, kDate, kDateStart,
    kDateEnd, kDisplay, kSaveFile, kHtmlFile, kHtmlDisplay, kPrint, kDpi, kXMargin, kYMargin, kBitmap,
    kBmpFormat, kJpeg, kJpegFormat, kPng, kTiff, kTiffFormat, kPdf, kClose, kKeyCount
};

// Keys that end in "=" keep similar names apart: "DATE=" does not match a DATE_START= line. Those
// without it match any longer word too, so a line "PRINTER" sets the PRINT switch.
const char *const kKeys[kKeyCount] = {
    "PROJECT=", "DATAFILE=", "FORMATFILE=", "DEBUG=", "SCALE=", "CONTINUOUS=", "INCHES=", "USECOLLAR",
    "MARGIN=", "TOP=", "BOTTOM=", "P1_HDR=", "P_HDR=", "PN_HDR=", "P1_FTR=", "P_FTR=", "PN_FTR=",
    "DATE_TYPE=", "USE_TIME=", "DATE=", "DATE_START=", "DATE_END=", "DISPLAY", "SAVEFILE=", "HTMLFILE=",
    "HTMLDISPLAY", "PRINT", "DPI=", "X_MARGIN", "Y_MARGIN", "BITMAP=", "BMPFORMAT=", "JPEG=", "JPEGFORMAT=",
    "PNG=", "TIFF=", "TIFFFORMAT=", "PDF=", "CLOSE"};

// The key a command line starts with (any case); kKeyCount for none.
int commandKey(const QString &line)
{
    // Scans from the first key on and stops at the first prefix that fits; "pdf=log.pdf" passes
    // all the rows before kPdf. A line starting with ":" fits no key.
    int key = 0;
    while (key < kKeyCount && !line.startsWith(QLatin1String(kKeys[key]), Qt::CaseInsensitive))
        ++key;
    return key;
}

// The command file's lines, trimmed; a last line break ends the last line and
// starts none.
QStringList commandLines(QByteArray bytes)
{
    // The byte order mark some editors put in front is cut off here, so that the first line begins
    // with its key.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Blank lines in the middle stay in the list, because HandleLine derives the line number of
    // its message from the index. An empty file splits into one empty string, which is then
    // removed, leaving no lines.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Trimming also takes the carriage return that a Windows line end leaves after the split.
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}


// Enclosing double quotes removed, a doubled quote inside read as one; a text
// whose quotes do not close stays as it was.
QString dequoted(const QString &text)
{
    // A text that does not begin with a quote is returned whole, even if quotes come later in it.
    if (text.size() < 2 || text.front() != QLatin1Char('"'))
        return text;
    QString result;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('"')) {
            result += c;
            continue;
        }
        // Two quotes in a row give one and do not close the text: "a ""b"" c" reads as a "b" c.
        // The extra step of i skips the second quote of the pair.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            result += c;
            ++i;
            continue;
        }
        // The first single quote closes the text, and what follows it on the line is dropped.
        return result;
    }
    return text;
}

// The value's first character says yes; empty is no answer at all.
bool readYesNo(const QString &value, bool &answer)
{
    // On false the caller's answer is untouched, which lets ReadOtherCommand keep the earlier page
    // style for an empty value.
    if (value.isEmpty())
        return false;
    const QChar c = value.front();
    // T or Y in either case is yes, and any other first character is no: "True" gives true, while
    // "F", "0" and "1" give false.
    answer = c == QLatin1Char('T') || c == QLatin1Char('Y') || c == QLatin1Char('t') || c == QLatin1Char('y');
    return true;
}

bool readInteger(const QString &value, int &result)
{
    // Parsed into a local first, so a text that is no whole number leaves result as the caller had
    // it.
    qint32 v = 0;
    if (!TryStrToInt(value, v))
        return false;
    result = v;
    return true;
}

// month/day/year, optionally with the time of day; a filter date needs its day.
bool readUsDate(const QString &value, double &serial)
{
    // A text that parses but carries no date is refused as well; serial is written only on
    // success.
    TUsDateTime read;
    if (!ReadUsDateTime(value, read) || !read.HasDate)
        return false;
    serial = DateTimeToDaySerial(read.DateTime());
    return true;
}

QString usDateTime(double serial)
{
    // The whole part of the serial is the day and the rest the time of day: a fraction of 0.75
    // gives 64,800,000 ms, which is 18:00. Floor rather than truncation keeps the fraction from
    // going negative for serials below zero.
    const double days = std::floor(serial);
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    const QDateTime value(DaySerialToDate(int(days)), QTime(0, 0).addMSecs(int(ms % 86400000)));
    return DateTimeToStr(value, USFormatSettings);
}

// Six decimals for the depths in the top and bottom message: 12.5 becomes "12.500000".
QString fixed6(double value) { return QString::number(value, 'f', 6); }

// The report shows true as -1 and false as 0.
QString boolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// The command file's name with ".err.txt" in place of its extension.
QString defaultReportName(const QString &batchFile)
{
    // Only the last extension is replaced, the extra 1 being its dot: "run.v2.txt" gives
    // "run.v2.err.txt", and "run" gives "run.err.txt". The path is made absolute, so a later
    // change of the current folder does not move the report.
    const QString full = QFileInfo(batchFile).absoluteFilePath();
    const QString suffix = QFileInfo(batchFile).suffix();
    return (suffix.isEmpty() ? full : full.left(full.size() - suffix.size() - 1)) + QStringLiteral(".err.txt");
}

// A depth read into a Single, widened as it was typed (-1e30 stays -1e30, not
// -1.00000001504747e30), so every message names the depth the file gives.
double typedDepth(float value)
{
    // Goes through the shortest decimal text that reads back as the same float, then parses that
    // text as a double. A typed 0.1 becomes the double 0.1, where plain widening would give about
    // 0.10000000149.
    char text[32];
    // to_chars writes no terminating zero, so the end pointer is what bounds the text for
    // from_chars.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    // Starts as the plain widened value, which from_chars leaves in place if it cannot parse.
    double depth = value;
    std::from_chars(text, end, depth);
    return depth;
}

// Only regular files: a pipe or a device would block a run nobody watches.
bool isFile(const QString &name)
{
    return IsExistingFile(name);
}

} // namespace

// CommpileAndFinish calls this hook with the template's name to obtain a design. When no hook is
// set, or it returns null, the design is loaded from its file instead.
TOpenDesignerHook SetOpenDesignerHook(TOpenDesignerHook hook)
{
    return TOpenDesignerSlot::Set(std::move(hook));
}

// The fields start from the current settings, so that ProcessCommands can later copy headers and
// footers back without asking which were given: one that no line changed writes back the value it
// came with.
TCommands::TCommands(const QString &batchFile)
    : BatchName(batchFile)
{
    // Ends in a slash because FixPath simply puts the name behind it.
    ProjectPath = QFileInfo(batchFile).absolutePath() + QLatin1Char('/');
    // arguments() needs an application object. The text serves only for the heading of the report.
    if (QCoreApplication::instance())
        CommandLine = QCoreApplication::arguments().join(QLatin1Char(' '));
    if (DNA) {
        UseCollar = DNA->UseCollar;
        HdrP1 = DNA->Page1Header;
        HdrP2 = DNA->PageMidHeader;
        HdrPN = DNA->PageNHeader;
        FtrP1 = DNA->Page1Footer;
        FtrP2 = DNA->PageMidFooter;
        FtrPN = DNA->PageNFooter;
        DateType = DNA->DateFilterType;
        UseTime = DNA->UseTime;
        Date = DNA->ExactDate;
        StartDate = DNA->StartDate;
        EndDate = DNA->EndDate;
        bContinuous = DNA->PageStyle == psContinuous;
        iDPI = DNA->ExportDpi;
        iXMargin = DNA->ExportXMargin;
        iYMargin = DNA->ExportYMargin;
    }
    // Holds until a DEBUG= line names another file.
    DebugName = defaultReportName(batchFile);
}

// A last chance for the report if nobody called WriteReport; after a call the flag in there makes
// this do nothing. Exceptions are caught because one leaving a destructor would end the program.
TCommands::~TCommands()
{
    try {
        WriteReport();
    } catch (const std::exception &e) {
        LogMessage(QString::fromStdString(e.what()));
    }
}

// Each error enters the report behind its own separator line. In a headless run the text is also
// written out at once, with "ERROR: " put in front only where the caller has not done so, as for
// the missing format file.
void TCommands::AddError(const QString &text)
{
    errors << kErrorLine << text;
    // Whoever started the batch learns why it failed without opening the report.
    if (Messages().IsHeadless())
        WriteBatchLine(text.startsWith(QLatin1String("ERROR: ")) ? text : QStringLiteral("ERROR: ") + text);
}

// Needs every line parsed first, since the data or design file may be named after the outputs, and
// must run before anything is written. Only the clashing output loses its flag; the others are
// still made.
void TCommands::RefuseOutputsOverInputs()
{
    // With no usable FORMATFILE= line the design comes from the settings, so that file is the one
    // to protect.
    const QList<TBatchInput> inputs = {
        {QStringLiteral("command file"), BatchName},
        {QStringLiteral("data file"), FileName},
        {QStringLiteral("design file"), bTemplate || !DNA ? Template : DNA->DesignFile},
    };
    // An output that was not asked for is not compared, so its leftover name cannot raise an
    // error. A non-empty clash text means refusal.
    const auto refuse = [&](bool &wanted, const QString &fileName) {
        const QString clash = wanted ? OutputClash(fileName, inputs) : QString();
        if (clash.isEmpty())
            return;
        AddError(QStringLiteral("ERROR: ") + clash);
        wanted = false;
    };
    refuse(bWRTName, WRTName);
    refuse(bXPdf, XPdf);
    refuse(bHTMLName, HTMLName);
    refuse(bXBmp, XBmp);
    refuse(bXJpg, XJpg);
    refuse(bXPng, XPng);
    refuse(bXTiff, XTiff);
    // The report goes where it goes without a DEBUG line, or nowhere.
    bool report = true;
    // The report has no flag of its own, so a local one lets it go through the same check. If the
    // default name clashes too, the name is emptied, and WriteReport then writes no file.
    refuse(report, DebugName);
    if (!report) {
        DebugName = defaultReportName(BatchName);
        if (!OutputClash(DebugName, inputs).isEmpty())
            DebugName.clear();
    }
}

// Shows the message and records that parsing had an error, but does not stop it: the following
// lines are still read. Nothing goes into the report from here, so callers whose error belongs
// there add it themselves.
void TCommands::ParseMessage(const QString &text)
{
    fParseErrors = true;
    ErrorBox(QString(), text);
}

QString TCommands::FixPath(const QString &name) const
{
    // Only a bare name goes into the project folder: with ProjectPath "C:/jobs/", "log.pdf"
    // becomes "C:/jobs/log.pdf". A name holding a slash, backslash or colon already says where it
    // lies and gets no folder in front.
    QString result = name;
    if (!result.contains(QLatin1Char('\\')) && !result.contains(QLatin1Char('/')) && !result.contains(QLatin1Char(':')))
        result = ProjectPath + result;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result.trimmed();
}

bool TCommands::TestFileCreate(const QString &fileName)
{
    // Zero means the file can be written; any other code goes into the report as the IO error.
    // Done while parsing, so a bad output name is known before data is loaded.
    const int code = TestFileWritable(fileName);
    if (code == 0)
        return true;
    AddError(QStringLiteral("ERROR: Unable to create file [%1], IO Error %2.").arg(fileName).arg(code));
    return false;
}

TColorDepth TCommands::GetFormat(int value)
{
    // Any number other than 0 and 1, negative ones included, means true colour.
    switch (value) {
    case 0:
        return TColorDepth::cdBW;
    case 1:
        return TColorDepth::cdGray;
    default:
        return TColorDepth::cdTrue;
    }
}

QString TCommands::ImageFormatToStr(TColorDepth format)
{
    // True colour leaves the switch and shares the final return with any value outside the
    // enumeration.
    switch (format) {
    case TColorDepth::cdGray:
        return QStringLiteral("Gray Scale");
    case TColorDepth::cdBW:
        return QStringLiteral("Black/White");
    case TColorDepth::cdTrue:
        break;
    }
    return QStringLiteral("True Color");
}

// Returns true on each path, also when the file cannot be read, so RunCommandBatch goes on to
// ProcessCommands in that case too.
bool TCommands::ParseBatchFile()
{
    QFile file(BatchName);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString text = QStringLiteral("Unable to read the batch file [%1]: %2").arg(BatchName, file.errorString());
        AddError(QStringLiteral("ERROR: ") + text);
        ParseMessage(text);
        return true;
    }
    const QStringList lines = commandLines(file.readAll());
    for (int i = 0; i < lines.size(); ++i)
        HandleLine(lines[i], i);
    // Settled after the last line because HTMLDISPLAY may stand before or after HTMLFILE=. Showing
    // the page means nothing when no HTML file is to be written.
    bHTMLDisplay = bHTMLDisplay && bHTMLName;
    return true;
}

bool TCommands::OutputName(const QString &value, QString &name)
{
    // The name is stored even if the test fails; it is the returned flag that decides whether the
    // output is made. A second line for the same output that cannot be written therefore also
    // takes back the first.
    name = FixPath(dequoted(value.trimmed()));
    if (TestFileCreate(name))
        return true;
    ParseMessage(QStringLiteral("Can't create the output file: ") + name);
    return false;
}

void TCommands::HandleLine(const QString &line, int index)
{
    // Blank lines and lines starting with a colon are comments. The line is already trimmed, so an
    // indented colon counts too.
    if (line.isEmpty() || line.front() == QLatin1Char(':'))
        return;
    const int key = commandKey(line);
    if (key == kKeyCount) {
        // Counted from 1, as an editor shows the file's lines.
        ParseMessage(QStringLiteral("Invalid command on line %1: %2").arg(index + 1).arg(line));
        return;
    }
    // Everything behind the key, with any blanks after "=" still in front. Switches such as PRINT
    // ignore it.
    const QString value = line.mid(qsizetype(qstrlen(kKeys[key])));
    ReadCommand(key, value);
}

namespace {

// A header, footer or date-filter choice: 0, 1 or 2; another whole number keeps
// the field as it was and still counts as read.
template <typename Choice>
    requires std::is_enum_v<Choice>
bool readSettingValue(const QString &value, Choice &field)
{
    // "3" leaves the field alone and returns true, so ReadCommand writes the old choice to the
    // settings once more. "x" returns false, and the settings are not touched.
    int v = 0;
    if (!readInteger(value.trimmed(), v))
        return false;
    if (v >= 0 && v <= 2)
        field = Choice(v);
    return true;
}
// Together with the template above and the date overload below, this lets one branch of
// ReadCommand serve all log settings: the type of the field picks the reader.
bool readSettingValue(const QString &value, bool &field) { return readYesNo(value, field); }
bool readSettingValue(const QString &value, double &field) { return readUsDate(value, field); }

TColorDepth colorDepth(const QString &value)
{
    // A text that is no number counts as 2, which GetFormat takes as true colour.
    int number = 0;
    return TCommands::GetFormat(readInteger(value, number) ? number : 2);
}

// What a command line sets. Most commands set one field the same way as others
// of their kind; the odd ones (TOther) are read by ReadOtherCommand.
struct TOther {};
// Given at all is all there is to it.
struct TSwitch {
    // A pointer to a member rather than to a value, so the table can be one constant that works
    // for any TCommands object.
    bool TCommands::*Given;
};
// An output file, given when it can be written.
struct TOutputName {
    QString TCommands::*Name;
    bool TCommands::*Given;
};
// A number as typed in en-US; anything else is a message and leaves both as they were.
struct TFloatField {
    // Single precision: typedDepth later undoes the widening error for the top and bottom depths.
    float TCommands::*Field;
    bool TCommands::*Given;
};
// Given only when the value answers yes or no.
struct TYesNo {
    bool TCommands::*Field;
    bool TCommands::*Given;
};
// A whole number; anything else leaves the field as it was.
struct TIntegerValue {
    int TCommands::*Field;
};
// Has no flag of its own: BMPFORMAT= without BITMAP= sets the depth but makes no file.
struct TColorDepthValue {
    TColorDepth TCommands::*Field;
};
// A log setting: given whatever the value, and the settings object takes what was read.
template <typename T>
struct TLogSetting {
    T TCommands::*Field;
    bool TCommands::*Given;
    // The same type as the field, because a value that was read is assigned straight across,
    // already while the file is parsed.
    T TDNA::*Setting;
};

using TCommandField = std::variant<TOther, TSwitch, TOutputName, TFloatField, TYesNo, TIntegerValue, TColorDepthValue,
                                   TLogSetting<bool>, TLogSetting<double>, TLogSetting<THeaderType>,
                                   TLogSetting<TFooterType>, TLogSetting<TFilterType>>;

using C = TCommands;
// In the order of TKey.
const TCommandField kCommandFields[] = {
    TOther{}, // PROJECT=
    TOther{}, // DATAFILE=
    TOther{}, // FORMATFILE=
    TOther{}, // DEBUG=
    TFloatField{&C::Scale, &C::bScale},
    TOther{}, // CONTINUOUS=
    TYesNo{&C::Inches, &C::bInches},
    TYesNo{&C::UseCollar, &C::bUseCollar},
    TFloatField{&C::Margin, &C::bMargin},
    TFloatField{&C::TopD, &C::bTop},
    TFloatField{&C::BottomD, &C::bBottom},
    TLogSetting<THeaderType>{&C::HdrP1, &C::bHdrP1, &TDNA::Page1Header},
    TLogSetting<THeaderType>{&C::HdrP2, &C::bHdrP2, &TDNA::PageMidHeader},
    TLogSetting<THeaderType>{&C::HdrPN, &C::bHdrPN, &TDNA::PageNHeader},
    TLogSetting<TFooterType>{&C::FtrP1, &C::bFtrP1, &TDNA::Page1Footer},
    TLogSetting<TFooterType>{&C::FtrP2, &C::bFtrP2, &TDNA::PageMidFooter},
    TLogSetting<TFooterType>{&C::FtrPN, &C::bFtrPN, &TDNA::PageNFooter},
    TLogSetting<TFilterType>{&C::DateType, &C::bDateType, &TDNA::DateFilterType},
    TLogSetting<bool>{&C::UseTime, &C::bTime, &TDNA::UseTime},
    TLogSetting<double>{&C::Date, &C::bDate, &TDNA::ExactDate},
    TLogSetting<double>{&C::StartDate, &C::bStartDate, &TDNA::StartDate},
    TLogSetting<double>{&C::EndDate, &C::bEndDate, &TDNA::EndDate},
    TSwitch{&C::bDisplay},
    TOutputName{&C::WRTName, &C::bWRTName},
    TOutputName{&C::HTMLName, &C::bHTMLName},
    TSwitch{&C::bHTMLDisplay},
    TSwitch{&C::bPrint},
    TIntegerValue{&C::iDPI},
    TIntegerValue{&C::iXMargin},
    TIntegerValue{&C::iYMargin},
    TOutputName{&C::XBmp, &C::bXBmp},
    TColorDepthValue{&C::XBmpPF},
    TOutputName{&C::XJpg, &C::bXJpg},
    TColorDepthValue{&C::XJpgFormat},
    TOutputName{&C::XPng, &C::bXPng},
    TOutputName{&C::XTiff, &C::bXTiff},
    TOther{}, // TIFFFORMAT=
    TOutputName{&C::XPdf, &C::bXPdf},
    TSwitch{&C::DoClose},
};
// Catches a missing or extra row but not a wrong order: two swapped rows of the same kind compile
// and set each other's fields, so compare with TKey after an edit.
static_assert(std::size(kCommandFields) == kKeyCount);

// Joins several lambdas into one object whose call operators overload each other, so std::visit
// picks the branch by the type of the table row.
template <typename... Readers>
struct TOverloaded : Readers... {
    using Readers::operator()...;
};
// clang 14, which builds the fuzz harnesses, deduces no aggregate's arguments by itself.
template <typename... Readers>
TOverloaded(Readers...) -> TOverloaded<Readers...>;

} // namespace

void TCommands::ReadFloat(const QString &value, float &field, bool &flag)
{
    // As typed in en-US: "1,5" is no number here, not fifteen.
    double v = 0;
    // The range is checked before the conversion, because a double beyond the float range has no
    // defined result as a float: 1e39 is refused here. Infinity and NaN are refused as well.
    if (TryStrToFloatFmt(value.trimmed(), v, USFormatSettings) && std::isfinite(v)
        && std::abs(v) <= double(std::numeric_limits<float>::max())) {
        field = float(v);
        flag = true;
    } else {
        // Field and flag stay as they were, so an earlier valid line of the same key remains in
        // force.
        ParseMessage(QStringLiteral("Invalid floating point value: ") + value);
    }
}

void TCommands::ReadCommand(int key, const QString &value)
{
    // The key must be below kKeyCount, which HandleLine has checked. The lambdas with a named type
    // match exactly and win over the generic one, which is left with the TLogSetting rows.
    std::visit(TOverloaded{
                   [&](TOther) { ReadOtherCommand(key, value); },
                   [&](TSwitch f) { this->*f.Given = true; },
                   [&](TOutputName f) { this->*f.Given = OutputName(value, this->*f.Name); },
                   [&](TFloatField f) { ReadFloat(value, this->*f.Field, this->*f.Given); },
                   [&](TYesNo f) { this->*f.Given = readYesNo(value, this->*f.Field); },
                   [&](TIntegerValue f) { readInteger(value, this->*f.Field); },
                   [&](TColorDepthValue f) { this->*f.Field = colorDepth(value); },
                   [&](auto f) {
                       // The flag is set before the value is read. A DATE= line with an unreadable
                       // date is thus still listed in the report, with the date the field already
                       // had, while DNA keeps its own.
                       this->*f.Given = true;
                       if (readSettingValue(value, this->*f.Field))
                           DNA->*f.Setting = this->*f.Field;
                   },
               },
               kCommandFields[key]);
}

void TCommands::ReadOtherCommand(int key, const QString &value)
{
    // Works out the name only when called, with the ProjectPath that the lines before this one
    // have left.
    const auto name = [&] { return FixPath(dequoted(value.trimmed())); };
    switch (TKey(key)) {
    case kProject: {
        // Does not use FixPath, since a folder is placed relative to the command file and not to
        // an earlier PROJECT= folder. With the command file in C:/jobs, PROJECT=site1 gives
        // C:/jobs/site1/.
        QString path = dequoted(value.trimmed());
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A relative folder lies beside the command file, as bare names do.
        if (QFileInfo(path).isRelative())
            path = QFileInfo(BatchName).absoluteDir().filePath(path);
        // FixPath joins folder and name without adding a separator.
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        ProjectPath = path;
        break;
    }
    case kDataFile:
        FileName = name();
        // A name without an extension is a borehole of the project database,
        // which is never a file of that name: the database says whether it is there.
        bFileName = QFileInfo(FileName).suffix().isEmpty() || isFile(FileName);
        if (!bFileName)
            ParseMessage(QStringLiteral("Data file does not exist: ") + FileName);
        break;
    case kFormatFile:
        Template = name();
        // ProcessCommands stops the run if the last FORMATFILE= line named a missing file. A later
        // line with an existing file clears the mark again.
        bTemplate = isFile(Template);
        fMissingTemplate = !bTemplate;
        if (!bTemplate) {
            ParseMessage(QStringLiteral("Format file does not exist: ") + Template);
        }
        break;
    case kDebug:
        DebugName = name();
        // Makes WriteReport write the file even when there are no errors or warnings.
        DebugMode = true;
        break;
    case kContinuous: {
        bool yes = false;
        if (readYesNo(value, yes))
            bContinuous = yes;
        // Written even when the value gave no answer; the settings then receive the style the
        // field already had.
        DNA->PageStyle = bContinuous ? psContinuous : psPaged;
        break;
    }
    case kTiffFormat:
        XTiffFormat = colorDepth(value);
        // The compression follows from the depth and has no command of its own. Group 3 codes only
        // black and white pixels, so it must not be paired with the other two depths.
        XTiffCompression = XTiffFormat == TColorDepth::cdGray ? TTiffCompression::tcPackbits
                           : XTiffFormat == TColorDepth::cdBW ? TTiffCompression::tcGroup3_1d
                                                               : TTiffCompression::tcLZW;
        break;
    default:
        break;
    }
}

void TCommands::OutputResults()
{
    // Lists first what the commands gave, then the defaults used for the rest. It has to run
    // before ProcessCommands changes the settings, or the second part would show the commands'
    // values as defaults.
    output << QStringLiteral("Batch File = ") + CommandLine;
    // 13 is the length of "Batch File = ", so the rule is as long as the line above it.
    output << QString(13 + CommandLine.size(), QLatin1Char('-'));
    output << QStringLiteral("Data Filename   =  ") + FileName;
    if (bTemplate)
        output << QStringLiteral("Format Filename  =  ") + Template;
    if (bTop)
        output << QStringLiteral("Top Depth        =  ") + ShortestNumberText(TopD);
    if (bBottom)
        output << QStringLiteral("Bottom Depth     =  ") + ShortestNumberText(BottomD);
    if (bScale)
        output << QStringLiteral("Scale            =  ") + ShortestNumberText(Scale);
    if (bInches)
        output << QStringLiteral("Inches           =  ") + boolText(Inches);
    output << (bContinuous ? QStringLiteral("Page Style       =  Continuous") : QStringLiteral("Page Style       =  Page Breaks"));
    // Headers, footers and the date filter type appear as the number of the choice, the same 0 to
    // 2 that the command file uses.
    const auto ordinal = [this](bool given, const char *label, int value) {
        if (given)
            output << QLatin1String(label) + QString::number(value);
    };
    ordinal(bHdrP1, "Header Page 1    =  ", HdrP1);
    ordinal(bHdrP2, "Header Mid-Pages =  ", HdrP2);
    ordinal(bHdrPN, "Header Last-Page =  ", HdrPN);
    ordinal(bFtrP1, "Footer Page 1    =  ", FtrP1);
    ordinal(bFtrP2, "Footer Mid-Pages =  ", FtrP2);
    ordinal(bFtrPN, "Footer Last-Page =  ", FtrPN);
    ordinal(bDateType, "Date Filter Type =  ", DateType);
    if (bDate)
        output << QStringLiteral("Exact Date       =  ") + usDateTime(Date);
    if (bTime)
        output << QStringLiteral("Use Time         =  ") + boolText(UseTime);
    if (bStartDate)
        output << QStringLiteral("Start Date       =  ") + usDateTime(StartDate);
    if (bEndDate)
        output << QStringLiteral("End Date         =  ") + usDateTime(EndDate);
    if (bMargin)
        output << QStringLiteral("Header Margin    =  ") + QString::number(double(Margin), 'f', 2);
    if (bWRTName)
        output << QStringLiteral("WRT Name         =  ") + WRTName;
    if (bHTMLName)
        output << QStringLiteral("HTML Name        =  ") + HTMLName;
    if (bDisplay)
        output << QStringLiteral("DISPLAY");
    if (bPrint)
        output << QStringLiteral("PRINT");
    if (bXPdf)
        output << QStringLiteral("PDF Name        =  ") + XPdf;
    if (bXBmp)
        output << QStringLiteral("BMP Name        =  ") + XBmp << QStringLiteral("  Format = ") + ImageFormatToStr(XBmpPF);
    if (bXJpg)
        output << QStringLiteral("JPG Name        =  ") + XJpg
               << QStringLiteral("  Format        =  ") + ImageFormatToStr(XJpgFormat);
    if (bXPng)
        output << QStringLiteral("PNG Name        =  ") + XPng;
    if (bXTiff)
        output << QStringLiteral("Tiff Name       =  ") + XTiff
               << QStringLiteral("  Pixel Format  =  ") + ImageFormatToStr(XTiffFormat);
    output << QString() << QStringLiteral("Welmora Default Settings Used") << QString(29, QLatin1Char('-'));
    // Without a settings object there are no defaults to list, and the report ends with the
    // heading.
    if (!DNA)
        return;
    // From here each test is the reverse of one above, so a value appears either as given or as a
    // default, not as both.
    if (!bTemplate)
        output << QStringLiteral("Format File     - ") + DNA->DesignFile;
    if (!bScale)
        output << QStringLiteral("Scale           - ") + ShortestNumberText(DNA->ScaleY);
    if (!bMargin)
        output << QStringLiteral("Header Margin   - ") + ShortestNumberText(DNA->HeaderMargin);
    if (!bInches)
        output << (DNA->Inches ? QStringLiteral("Units           - Inches") : QStringLiteral("Units           - Centimeters"));
}

bool TCommands::LoadData()
{
    // The extension, in any case, chooses the reader: ldat8, dat, or none for a borehole in the
    // project database. Anything else fails with a reason.
    const QString ext = QFileInfo(FileName).suffix();
    bool loaded = false;
    QString reason;
    {
        // The loaders show why they fail; the report gives it too.
        TScopedErrorCollector shown;
        try {
            if (ext.compare(QLatin1String("ldat8"), Qt::CaseInsensitive) == 0) {
                loaded = LoadDataFile(FileName, Data);
            } else if (ext.compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0) {
                // The importer fills the module it is given by reference, so the module has to
                // exist before it.
                Data = std::make_unique<TWRDataModule>();
                TWR7Import importer(*Data);
                loaded = importer.BuildDataLists(FileName);
                if (!loaded)
                    reason = QStringLiteral("the file does not exist.");
            } else if (ext.isEmpty()) {
                Data = std::make_unique<TWRDataModule>();
                const QFileInfo info(FileName);
                QString folder = info.path();
                // A path such as C:/jobs/B-12 means borehole B-12 in folder C:/jobs. The settings'
                // project folder is used only for a name without any slash.
                if (!FileName.contains(QLatin1Char('/')) && DNA)
                    folder = DNA->ProjectFolder;
                loaded = ProjectDb().ReadBorehole(folder, info.fileName(), *Data, &reason);
            } else {
                reason = QStringLiteral("it is not a data file (.ldat8).");
            }
        } catch (const Exception &e) {
            LogMessage(e.Message());
            reason = e.Message();
            loaded = false;
        }
        // Has to stand inside this block, while the collector still exists. A reason given by a
        // reader comes first; the collected messages only fill in when there is none.
        if (reason.isEmpty())
            reason = shown.Texts().join(QLatin1Char(' '));
    }
    if (loaded && Data)
        return true;
    // Drops a half-filled module, so that nothing later takes it for loaded data.
    Data.reset();
    AddError(QStringLiteral("ERROR: Failed to load: [") + FileName + QLatin1Char(']')
             + (reason.isEmpty() ? QString() : QStringLiteral(" - ") + reason));
    return false;
}

bool TCommands::ProcessCommands()
{
    // Each early return below leaves the run marked as failed.
    fResult = false;
    // The order matters: the listing shows the outputs as they were asked for, and the clash check
    // then clears the flags of those it refuses.
    OutputResults();
    RefuseOutputsOverInputs();
    if (!bFileName) {
        AddError(QStringLiteral("ERROR: Missing Data filename or Borehole name."));
        return false;
    }
    // A log made with another design than the one named would be a wrong log.
    if (fMissingTemplate) {
        AddError(QStringLiteral("Format file does not exist: ") + Template);
        return false;
    }
    // Refused before anything is read or drawn: a sheet at such a resolution
    // would take more memory than the machine has.
    if (bHTMLName || bXBmp || bXJpg || bXPng || bXTiff) {
        // PDF, print and WRT outputs are not tested, as the calls that make them are not given
        // this resolution.
        if (const QString refusal = DpiRefusal(iDPI); !refusal.isEmpty()) {
            AddError(QStringLiteral("ERROR: DPI=%1: ").arg(iDPI) + refusal);
            return false;
        }
    }
    TDNA &settings = *DNA;
    // Scale and margin are kept in the unit INCHES= names; the compiler converts them.
    if (bScale)
        settings.ScaleY = Scale;
    if (bMargin)
        settings.HeaderMargin = Margin;
    if (bInches)
        settings.Inches = Inches;
    if (bTemplate)
        settings.DesignFile = Template;
    // Copied without testing the flags, because the constructor filled these fields from the same
    // settings.
    settings.Page1Header = HdrP1;
    settings.PageMidHeader = HdrP2;
    settings.PageNHeader = HdrPN;
    settings.Page1Footer = FtrP1;
    settings.PageMidFooter = FtrP2;
    settings.PageNFooter = FtrPN;

    if (!LoadData())
        return false;

    if (bUseCollar)
        settings.UseCollar = UseCollar;
    // Must follow LoadData: a depth that was not given comes from the data just loaded.
    settings.StartDepth = bTop ? typedDepth(TopD) : Data->TopDepth;
    settings.EndDepth = bBottom ? typedDepth(BottomD) : Data->BaseDepth;
    // Depth grows downwards, so the top must be the smaller number. TOP=50 with BOTTOM=20 is
    // refused, and so are two equal depths, which leave nothing to draw.
    if (settings.StartDepth >= settings.EndDepth) {
        Data.reset();
        AddError(QStringLiteral("ERROR: The Boring Top Depth [%1] is lower than the Bottom Depth [%2].")
                     .arg(fixed6(settings.StartDepth), fixed6(settings.EndDepth)));
        return false;
    }
    fResult = CommpileAndFinish();
    return fResult;
}

bool TCommands::CommpileAndFinish()
{
    // A file that asks for no output still succeeds, its data having been loaded and its depths
    // checked, but nothing is compiled.
    if (!(bWRTName || bHTMLName || bPrint || bDisplay || bXBmp || bXJpg || bXPng || bXTiff || bXPdf))
        return true;
    if (!Data) {
        AddError(QStringLiteral("ERROR: Missing Data filename or Borehole name."));
        return false;
    }

    // Points either to the hook's design, which is not deleted here, or to ownDesign, which lives
    // until the end of the method.
    TldBaseList *design = nullptr;
    std::unique_ptr<TldBaseList> ownDesign;
    if (const TOpenDesignerHook &openDesigner = TOpenDesignerSlot::Get(); openDesigner && !Template.isEmpty())
        design = openDesigner(Template);
    if (!design) {
        const QString designFile = DNA->DesignFile;
        ownDesign = std::make_unique<TldBaseList>();
        QString reason;
        // Two handlers because XML errors are caught as a type of their own; both end in the same
        // message with the reason.
        try {
            if (!isFile(designFile))
                reason = QStringLiteral("the file does not exist.");
            else if (!ownDesign->LoadFromXMLFile(designFile))
                reason = QStringLiteral("the design could not be read.");
        } catch (const Exception &e) {
            reason = e.Message();
        } catch (const EXmlError &e) {
            reason = e.Message();
        }
        if (!reason.isEmpty()) {
            LogMessage(reason);
            AddError(QStringLiteral("ERROR: Failed to load: [") + designFile + QStringLiteral("] - ") + reason);
            return false;
        }
        design = ownDesign.get();
    }
    // A skipped item does not stop the run, but the warning makes WriteReport write the report
    // even without an error.
    for (const QString &name : std::as_const(design->Unidentified))
        warnings << QStringLiteral("WARNING: Unidentified item [") + name + QStringLiteral("] was skipped.");
    // A log without a column would be written as if it were the log asked for.
    if (design->LostEveryColumn()) {
        AddError(QStringLiteral("ERROR: The design [%1] holds no column the program knows (skipped: %2); no log is made.")
                     .arg(DNA->DesignFile, design->Unidentified.join(QStringLiteral(", "))));
        return false;
    }
    if (const QString empty = EmptyDesignFailure(*design, ownDesign ? DNA->DesignFile : Template); !empty.isEmpty()) {
        AddError(QStringLiteral("ERROR: ") + empty);
        return false;
    }

    // The compiler receives the address of this filter, so it is declared first and outlives it.
    TTimeDateFilter filter(DNA);
    ILogViewPage *page = nullptr;
    // Declared outside the try block, since doc may point into it and is used long after the
    // compiler is gone.
    std::unique_ptr<TLogDocument> ownDocument;
    TLogDocument *doc = nullptr;
    try {
        TWRCompiler compiler(*Data, *design, FileName, &filter);
        if (!compiler.Process(StatusWindowFeedback())) {
            AddError(QStringLiteral("ERROR: Failed to compile: [") + FileName + QLatin1Char(']'));
            return false;
        }
        page = compiler.DisplayFromList();
        // The page either shows a document itself, or the hand-over holds the compiled log, which
        // is then taken into a document owned here. If neither applies, doc stays null and the run
        // fails below.
        if (auto *view = dynamic_cast<IDocumentView *>(page)) {
            doc = view->ViewDocument();
        } else if (auto *holder = dynamic_cast<TLogViewHolder *>(&LogViewHandover())) {
            // Without a document hand-over the log is written from a document of our own.
            std::unique_ptr<TWRBaseList> log = holder->TakeLog(page);
            if (log) {
                ownDocument = std::make_unique<TLogDocument>();
                ownDocument->LoadFromList(log);
                ownDocument->fTabFileName = compiler.fTabFileName;
                doc = ownDocument.get();
            }
        }
    } catch (const std::exception &e) {
        AddError(QStringLiteral("ERROR: ") + ExceptionMessage(e));
        return false;
    }
    if (!doc) {
        AddError(QStringLiteral("ERROR: Failed to compile: [") + FileName + QLatin1Char(']'));
        return false;
    }

    // A log that cannot be paged has said why as its paging failed; the report
    // keeps that message, and the run does not say it a second time.
    if (const QString layout = doc->LayoutError(); !layout.isEmpty()) {
        errors << kErrorLine << QStringLiteral("ERROR: ") + layout;
        return false;
    }
    const bool written = WriteOutputs(*doc);
    // The outputs are written; nothing is left for a close to ask about.
    doc->SetModified(false);
    if (auto *handover = dynamic_cast<TDocumentHandover *>(&LogViewHandover()))
        handover->Release(page);
    Data.reset();
    return written;
}

bool TCommands::WriteOutputs(TLogDocument &doc)
{
    bool ok = true;
    // Runs each output in its own try block: a PDF that fails is reported and marks the result,
    // and the raster and HTML files are still attempted.
    const auto step = [&](const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &e) {
            AddError(QStringLiteral("ERROR: ") + ExceptionMessage(e));
            ok = false;
        }
    };
    if (bWRTName)
        step([&] {
            // A false return becomes an exception, so that it reaches the report through the same
            // handler as the other failures.
            if (!doc.SaveFile(WRTName))
                throw Exception(QStringLiteral("Unable to save [") + WRTName + QLatin1Char(']'));
        });
    if (bXPdf)
        step([&] { CreatePdfMass(doc, XPdf); });
    if (bPrint)
        step([&] {
            if (!PrintLog(doc, false))
                throw Exception(QStringLiteral("Unable to print [") + doc.Caption() + QLatin1Char(']'));
        });
    if (bXJpg || bXBmp || bXTiff || bXPng)
        step([&] {
            // WriteRasters has already reported each failed format, so only the result is marked
            // here.
            if (!WriteRasters(doc))
                ok = false;
        });
    if (bHTMLName)
        step([&] {
            // The page count read in the next statement depends on a finished layout.
            doc.RequireLayout();
            ExportHtml(doc, HTMLName, iDPI, 0, 0, TColorDepth::cdTrue, 1, doc.GetPageCount(), 1, bHTMLDisplay);
        });
    return ok;
}

bool TCommands::WriteRasters(TLogDocument &doc)
{
    doc.RequireLayout();
    bool ok = true;
    // Each format draws the log again, a band at a time: one image of a long log
    // would not fit in memory.
    const auto write = [&](const QString &fileName, TRasterFormat format, TColorDepth depth, int option) {
        // Filled anew for each format; only the format, the depth and the option differ between
        // the calls.
        TRasterExportOptions o;
        o.Format = format;
        o.Dpi = iDPI;
        o.PatDensity = DNA->ExportPatDensity;
        o.XMargin = iXMargin;
        o.YMargin = iYMargin;
        // Raster files hold the log as one continuous sheet, whatever CONTINUOUS= says, hence a
        // single file for each name.
        o.OnePage = true;
        o.OnePageScale = DNA->OnePageScale;
        o.OnePageHeader = DNA->OnePageHeader;
        o.OnePageFooter = DNA->OnePageFooter;
        o.Color = depth;
        o.Option = option;
        const TOutputResult result = WriteRaster(doc, fileName, o, StatusWindowFeedback());
        if (result.Ok())
            return;
        // A cancelled export gets the standard text for it, and a failure without a text gets the
        // general one naming the file. Either way the next format is still tried.
        const QString text = result.Status == TOutputStatus::Cancelled ? OperationAbortedText() : result.Text;
        AddError(QStringLiteral("ERROR: ") +
                 (text.isEmpty() ? QStringLiteral("Unable to write [") + fileName + QLatin1Char(']') : text));
        ok = false;
    };
    // The last argument means something different for each format: the default quality for JPEG,
    // the compression for TIFF and PNG, and a plain 0 for BMP.
    if (bXJpg)
        write(XJpg, TRasterFormat::rfJpeg, XJpgFormat, TImageEncodeOptions().JpegQuality);
    if (bXBmp)
        write(XBmp, TRasterFormat::rfBmp, XBmpPF, 0);
    if (bXTiff)
        write(XTiff, TRasterFormat::rfTiff, XTiffFormat, int(XTiffCompression));
    if (bXPng)
        write(XPng, TRasterFormat::rfPng, TColorDepth::cdTrue, int(XPngCompression));
    return ok;
}

void TCommands::WriteReport()
{
    // Runs once: the sections below are appended to the output list, and a second pass would
    // repeat them. The flag is set before the saving, so a failed write is not tried again by the
    // destructor.
    if (fReportWritten)
        return;
    fReportWritten = true;
    if (!warnings.isEmpty())
        output << QString() << QStringLiteral("WARNINGS") << kErrorLine << warnings;
    // A run without errors or warnings leaves no file unless a DEBUG= line asked for one.
    if (!errors.isEmpty())
        output << QString() << QStringLiteral("ERRORS") << kErrorLine << errors;
    else if (!DebugMode && warnings.isEmpty())
        return;
    // Refused for naming a file the run reads; the errors went to standard error.
    if (DebugName.isEmpty())
        return;
    QByteArray bytes = output.join(QLatin1Char('\n')).toUtf8();
    bytes += '\n';
    // Only a report that was really saved is opened below; a failure is shown as a message, as
    // there is no report left to hold it.
    const TSaveResult saved = SaveFileBytes(DebugName, bytes);
    if (!saved.Ok) {
        ShowErrorMessage(QStringLiteral("Unable to write the report [%1]: %2").arg(DebugName, saved.Reason), 0);
        return;
    }
    ShellOpen(DebugName);
}

bool CommandFileCloses(const QString &fileName)
{
    // Looks for CLOSE without running any command. It uses the same line splitting and key search
    // as the run, so both agree on what such a line is. An unreadable file counts as no.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = commandLines(file.readAll());
    return std::any_of(lines.begin(), lines.end(), [](const QString &line) { return commandKey(line) == kClose; });
}

bool RunCommandBatch(const QString &argument, bool *closeRequested)
{
    // Cleared first, so the caller gets a defined answer even when the file is missing. The
    // pointer may be null.
    if (closeRequested)
        *closeRequested = false;
    if (!isFile(argument)) {
        ShowErrorMessage(QStringLiteral("The batch file [") + argument + QStringLiteral("] cannot be found."), 0);
        return false;
    }
    TCommands commands(argument);
    if (commands.ParseBatchFile())
        commands.ProcessCommands();
    // Written here and not left to the destructor, so the report is finished before the caller
    // gets the results and perhaps closes the program.
    commands.WriteReport();
    if (closeRequested)
        *closeRequested = commands.DoClose;
    return commands.Succeeded();
}

} // namespace wm
