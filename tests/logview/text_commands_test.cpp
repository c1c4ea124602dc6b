/*
 * Drives the batch command reader from small command files in a scratch folder and checks what it
 * leaves behind: parsed fields, changed settings, messages, the error report and the output files.
 * Some tests call TCommands directly to see the parse alone, others go through RunCommandBatch,
 * which parses, compiles the log, hands it over and writes the outputs. The fixture swaps the
 * document hand-over for a counting one, so a test can tell whether a log was made and with what
 * scale and object count. Settings, recorded messages and the hand-over counters are shared by the
 * cases of one test, so loops clear what they are about to compare.
 */
#include "logview/text_commands.h"

#include "compile/log_view_handover.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/project_db_service.h"
#include "one_borehole_db.h"
#include "projectdb/db_loader.h"
#include "projectdb/projectdb_service.h"
#include "terrafold_fixture.h"
#include "foundation/dn_text.h"
#include "logview/document_handover.h"
#include "logview/log_page_renderer.h"
#include "platform/shell_service.h"
#include "sample_one_page.h"
#include "sample_road_fixture.h"
#include "us_date_cases.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace wm::test {
namespace {

// The report sets this rule on the line directly above an error, and TCommands::errors holds it as
// an entry of its own before the text. Tests therefore look at the line before the message, and
// one error counts as two entries.
const QString kErrorLine(83, QLatin1Char('='));

// Sees each compiled log on its way to the document hand-over.
class TWatchingHandover final : public ILogViewHandover {
public:
    ILogViewPage *DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked) override
    {
        ++Logs;
        // Scale and count have to be read here, before the log is moved into the inner hand-over;
        // afterwards the pointer is empty.
        YScale = log->Header->YScale;
        Objects = log->Count();
        return inner.DisplayLog(std::move(log), caption, undocked);
    }
    // Passed on without counting, so Logs tells how many logs were displayed, not how often one
    // was refreshed.
    void UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log) override
    {
        inner.UpdateLog(view, std::move(log));
    }
    TDocumentHandover inner;
    int Logs = 0;
    double YScale = 0;
    // Starts at -1, not 0, so that "no log came by" differs from a log without objects.
    int Objects = -1;
};

// Gives each test a work folder with its own copies of the sample data file and design, so command
// files can use bare names and a test may overwrite the samples.
class TextCommands : public TSampleRoad {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the lines below use the inherited folder and
        // settings.
        TSampleRoad::SetUp();
        work = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        for (const char *name : {"BH-101.ldat8", "sample-log.ldfx8"})
            QFile::copy(ResourcePath(QStringLiteral("samples/") + QLatin1String(name)), In(QLatin1String(name)));
        settings->PdfDpi = 72;
        settings->ExportDpi = 96;
        // The previous hand-over is kept so that TearDown can put it back; without that, later
        // tests would go on counting into this object.
        saved = SetLogViewHandover(handover);
        if (ShellRecorder())
            ShellRecorder()->Requests.clear();
    }
    void TearDown() override
    {
        SetLogViewHandover(saved);
        TSampleRoad::TearDown();
    }
    QString In(const QString &name) const { return work + QLatin1Char('/') + name; }
    // Writes the command file and returns its path. The default name stays the same, so a second
    // call replaces the first file, and the error report for it is commands.err.txt in the same
    // folder. A test that loops over cases must remove that report or look for text that differs
    // per case.
    QString Commands(const QString &text, const QString &name = QStringLiteral("commands.txt"))
    {
        WriteBytes(In(name), text.toUtf8());
        return In(name);
    }
    // Collects the message requests seen so far. Status window texts are recorded apart from
    // these, in messages->Windows, so a test has to look in the right one of the two.
    QStringList MessageTexts()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            texts << r.Text;
        return texts;
    }
    // Splits at the line feed alone: a carriage return would stay on the line and make a
    // whole-line comparison fail. Searching the list finds complete lines, not parts of them.
    static QStringList ReportLines(const QString &fileName)
    {
        return QString::fromUtf8(ReadBytes(fileName)).split(QLatin1Char('\n'));
    }

    QString work;
    std::shared_ptr<TWatchingHandover> handover = std::make_shared<TWatchingHandover>();
    std::shared_ptr<ILogViewHandover> saved;
};

TEST_F(TextCommands, ParserReadsEachCommandAsItsKeySays)
{
    // These starting values differ from what the cases ask for, so a field that was left alone can
    // be told from one that was set: the margin is 100 against 250, the header hHeader1 against
    // hHeader2.
    settings->ExportXMargin = 100;
    settings->Page1Header = hHeader1;
    struct Case {
        const char *lines;
        std::function<void(const TCommands &, const QStringList &messages)> check;
    };
    // This folder is never created, so a design looked for in it is bound to be missing.
    const QString other = dir.filePath(QStringLiteral("other"));
    // For some keys the value follows without an equals sign: X_MARGIN250 gives 250, while
    // X_MARGIN=250 leaves the 100 from the settings and raises no message. USECOLLAR behaves
    // alike: with "=" the flag bUseCollar is set but the value stays false.
    const Case cases[] = {
        {"USECOLLAR=YES", [](const TCommands &c, const QStringList &) { EXPECT_TRUE(c.bUseCollar); EXPECT_FALSE(c.UseCollar); }},
        {"USECOLLARYES", [](const TCommands &c, const QStringList &) { EXPECT_TRUE(c.UseCollar); }},
        {"X_MARGIN=250", [](const TCommands &c, const QStringList &m) { EXPECT_EQ(c.iXMargin, 100); EXPECT_TRUE(m.isEmpty()); }},
        {"X_MARGIN250\nY_MARGIN75", [](const TCommands &c, const QStringList &) { EXPECT_EQ(c.iXMargin, 250); EXPECT_EQ(c.iYMargin, 75); }},
        {"PRINTER\nDISPLAYED", [](const TCommands &c, const QStringList &m) {
             EXPECT_TRUE(c.bPrint);
             EXPECT_TRUE(c.bDisplay);
             EXPECT_TRUE(m.isEmpty());
         }},
        {"TIFFFORMAT=abc", [](const TCommands &c, const QStringList &) {
             // The compression follows from the colour depth: an unreadable value gives true
             // colour with LZW, 1 gives gray with PackBits, and 0 gives the fax coding Group 3, as
             // the next two cases show.
             EXPECT_EQ(c.XTiffFormat, TColorDepth::cdTrue);
             EXPECT_EQ(c.XTiffCompression, TTiffCompression::tcLZW);
         }},
        {"TIFFFORMAT=1\nBMPFORMAT=0", [](const TCommands &c, const QStringList &) {
             EXPECT_EQ(c.XTiffFormat, TColorDepth::cdGray);
             EXPECT_EQ(c.XTiffCompression, TTiffCompression::tcPackbits);
             EXPECT_EQ(c.XBmpPF, TColorDepth::cdBW);
         }},
        {"TIFFFORMAT=0", [](const TCommands &c, const QStringList &) {
             EXPECT_EQ(c.XTiffCompression, TTiffCompression::tcGroup3_1d);
         }},
        {"SCALE=abc", [](const TCommands &c, const QStringList &m) {
             // A value that cannot be read leaves the flag off and raises a message, but
             // ParseBatchFile still returns true.
             EXPECT_FALSE(c.bScale);
             EXPECT_EQ(m, QStringList{QStringLiteral("Invalid floating point value: abc")});
         }},
        {"SCALE=1,5", [](const TCommands &c, const QStringList &m) {
             EXPECT_FALSE(c.bScale); // a decimal comma is no number in a command file, not fifteen
             EXPECT_EQ(m, QStringList{QStringLiteral("Invalid floating point value: 1,5")});
         }},
        {"scale=12.5\ninches=n\nINCHES=", [](const TCommands &c, const QStringList &) {
             // Keys and values are read in either case, as "scale" and "n" show.
             EXPECT_TRUE(c.bScale);
             EXPECT_FLOAT_EQ(c.Scale, 12.5f);
             EXPECT_FALSE(c.bInches); // an empty value takes the earlier one back
             EXPECT_FALSE(c.Inches);
         }},
        {"P1_HDR=2\nP_HDR=7\nPN_HDR=x", [this](const TCommands &c, const QStringList &) {
             // The parser writes to the settings as well as to its own field, so merely parsing a
             // file already changes what later code sees.
             EXPECT_EQ(c.HdrP1, hHeader2);
             EXPECT_EQ(settings->Page1Header, hHeader2);
             EXPECT_TRUE(c.bHdrP2);
             EXPECT_EQ(c.HdrP2, settings->PageMidHeader); // 7 keeps the field, the setting takes it
         }},
        {"CONTINUOUS=Yes", [this](const TCommands &c, const QStringList &) {
             EXPECT_TRUE(c.bContinuous);
             EXPECT_EQ(settings->PageStyle, psContinuous);
         }},
        {"DATE=6/1/2020\nDATE_END=12/31/2020", [this](const TCommands &c, const QStringList &) {
             EXPECT_TRUE(c.bDate);
             // Dates are read as month, day, year, and kept as a day serial in both the command
             // and the settings.
             EXPECT_EQ(c.Date, DateToDaySerial(QDate(2020, 6, 1)));
             EXPECT_EQ(settings->ExactDate, c.Date);
             EXPECT_TRUE(c.bEndDate);
             EXPECT_EQ(c.EndDate, DateToDaySerial(QDate(2020, 12, 31)));
             EXPECT_EQ(settings->EndDate, c.EndDate);
         }},
        {"DATAFILE=\"BH-101.ldat8\"\nPROJECT=OTHER\nFORMATFILE=sample-log.ldfx8",
         [&](const TCommands &c, const QStringList &m) {
             // Order matters in this file: the data file is named before PROJECT and is found in
             // the command file's folder, while the design named after it is looked for in the new
             // folder. The quotes around the name are dropped.
             EXPECT_TRUE(c.bFileName);
             EXPECT_EQ(c.FileName, In(QStringLiteral("BH-101.ldat8")));
             EXPECT_EQ(c.Template, other + QStringLiteral("/sample-log.ldfx8"));
             // Template keeps the full path that was tried even though the file is missing;
             // bTemplate is what tells whether it can be used.
             EXPECT_FALSE(c.bTemplate);
             EXPECT_EQ(m, QStringList{QStringLiteral("Format file does not exist: ") + c.Template});
         }},
    };
    // The settings are not reset between cases, so a new case has to allow for what the earlier
    // ones wrote. The margin cases, for instance, count on ExportXMargin still being 100.
    for (const Case &test : cases) {
        SCOPED_TRACE(test.lines);
        // Cleared so that the texts passed to the check come from this case alone.
        messages->Seen.clear();
        QString text = QString::fromLatin1(test.lines);
        text.replace(QStringLiteral("OTHER"), other);
        TCommands commands(Commands(text));
        EXPECT_TRUE(commands.ParseBatchFile());
        test.check(commands, MessageTexts());
    }
}

TEST_F(TextCommands, FilterDatesTakeTheirShortYearsFromTheClock)
{
    for (const TUsDateCase &c : kUsDateCases) {
        SCOPED_TRACE(c.Text);
        // The clock has to be set before the parse, because the century given to a two-digit year
        // depends on today's date. It goes out of scope with the case, so the next one starts from
        // its own day.
        FakeClock clock(c.Noon());
        TCommands commands(Commands(QStringLiteral("DATE=") + QLatin1String(c.Text)));
        EXPECT_TRUE(commands.ParseBatchFile());
        EXPECT_DOUBLE_EQ(commands.Date, c.Serial());
        EXPECT_DOUBLE_EQ(settings->ExactDate, c.Serial());
    }
    // A time of day alone gives no day to filter on: the setting stays.
    settings->ExactDate = 7;
    TCommands timeOnly(Commands(QStringLiteral("DATE=10:30")));
    EXPECT_TRUE(timeOnly.ParseBatchFile());
    // The key counts as given although no day came of it, so bDate alone does not prove that the
    // exact date in the settings was changed.
    EXPECT_TRUE(timeOnly.bDate);
    EXPECT_EQ(settings->ExactDate, 7);
}

// Rows sampled in 1999 and in 2099 under a 1999 filter typed the short way: the
// filter the run makes from the settings keeps the 1999 rows only.
TEST_F(TextCommands, ShortYearDateFilterSelectsThatCenturysRows)
{
    // Seen from 2024, the year 99 has to become 1999, not 2099.
    FakeClock clock(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    TCommands commands(Commands(QStringLiteral("DATE_TYPE=1\nDATE=6/1/99\n")));
    EXPECT_TRUE(commands.ParseBatchFile());
    // Made after the parse, since it is the parser that puts the date into the settings the filter
    // is built from.
    const TTimeDateFilter filter(settings.get());
    // The filter takes the whole day: 1 June 1999 is serial 36312, and 16:45 on it is about
    // 36312.698, still selected, while midnight of the next day, 36313, is not. The rows a century
    // to either side show that the year counts too.
    const struct {
        QDateTime sampled;
        bool selected;
    } rows[] = {
        {{{1999, 6, 1}, {0, 0}}, true},   {{{1999, 6, 1}, {16, 45}}, true}, {{{2099, 6, 1}, {0, 0}}, false},
        {{{1999, 6, 2}, {0, 0}}, false},  {{{1899, 6, 1}, {0, 0}}, false},
    };
    for (const auto &row : rows) {
        // Whole days since 30 December 1899 plus the part of the day gone by. The 1899 row lies
        // before that start and gives -212, so the filter is also tried with a negative serial.
        const double serial = QDate(1899, 12, 30).daysTo(row.sampled.date()) + row.sampled.time().msecsSinceStartOfDay() / 86400000.0;
        EXPECT_EQ(filter.DateWithinRange(serial), row.selected) << row.sampled.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(TextCommands, CommentsAndEmptyLinesCountInTheLineNumberOfAnError)
{
    // The unknown command has number 4 when the lines before it that hold no command are counted
    // as well, which is the number an editor shows.
    TCommands commands(FixturePath(QStringLiteral("batch/line_numbers.txt")));
    EXPECT_TRUE(commands.ParseBatchFile());
    EXPECT_TRUE(commands.bDisplay); // the byte order mark and CR LF are read past
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Invalid command on line 4: FOO=1")});
    // An unknown command does not make ParseBatchFile return false; it shows in Succeeded. A
    // caller has to ask both before it calls a run good.
    EXPECT_FALSE(commands.Succeeded());
}

TEST_F(TextCommands, OutputNamesAreTestedWithoutEmptyingAFile)
{
    // No command file is written here: the test calls TestFileCreate directly and never parses.
    TCommands commands(In(QStringLiteral("commands.txt")));
    const QString existing = In(QStringLiteral("old.pdf"));
    WriteBytes(existing, "previous output");
    const QString fresh = In(QStringLiteral("fresh.png"));
    const QString nowhere = dir.filePath(QStringLiteral("missing-folder/x.png"));

    EXPECT_TRUE(commands.TestFileCreate(existing));
    EXPECT_EQ(ReadBytes(existing), QByteArray("previous output"));
    // The trial must not leave an empty file behind when the name is new, just as it must not cut
    // an existing one to nothing.
    EXPECT_TRUE(commands.TestFileCreate(fresh));
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_TRUE(commands.errors.isEmpty());

    // The folder does not exist, so the file cannot be created. The failure is added to errors as
    // two entries, the rule and then the text.
    EXPECT_FALSE(commands.TestFileCreate(nowhere));
    EXPECT_EQ(commands.errors,
              (QStringList{kErrorLine, QStringLiteral("ERROR: Unable to create file [%1], IO Error 2.").arg(nowhere)}));

    // A pipe is refused at once: opening it would wait for a reader nobody runs.
    const QString pipe = In(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The errors pile up over calls; emptied here so that the two counted below, rule and text,
    // belong to the pipe.
    commands.errors.clear();
    EXPECT_FALSE(commands.TestFileCreate(pipe));
    EXPECT_EQ(commands.errors.size(), 2);

    // Through the parser: the message names the file and the output is dropped.
    TCommands parsed(Commands(QStringLiteral("HTMLFILE=") + nowhere + QStringLiteral("\nSAVEFILE=BH-101.ldat8\n")));
    parsed.ParseBatchFile();
    EXPECT_FALSE(parsed.bHTMLName);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Can't create the output file: ") + nowhere});
    // An existing file is accepted as an output by the parse, and trying it leaves its bytes as
    // they were. No DATAFILE line makes it an input here; that case is tested in
    // OutputsNamingAFileTheRunReadsAreRefused.
    EXPECT_TRUE(parsed.bWRTName);
    EXPECT_EQ(ReadBytes(In(QStringLiteral("BH-101.ldat8"))),
              ReadBytes(ResourcePath(QStringLiteral("samples/BH-101.ldat8"))));
}

TEST_F(TextCommands, FixPathPutsBareNamesInTheProjectFolder)
{
    TCommands commands(In(QStringLiteral("commands.txt")));
    // A bare name is put in the project folder, which here is the folder of the command file. As
    // soon as the name has a folder part it is kept, with backslashes turned into slashes:
    // "sub\log.pdf" becomes "sub/log.pdf" and stays relative. A path with a drive letter is
    // treated in the same way.
    const struct {
        const char *name;
        QString expected;
    } cases[] = {
        {"log.pdf", In(QStringLiteral("log.pdf"))},
        {"sub\\log.pdf", QStringLiteral("sub/log.pdf")},
        {"/tmp/log.pdf", QStringLiteral("/tmp/log.pdf")},
        {"C:\\logs\\log.pdf", QStringLiteral("C:/logs/log.pdf")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commands.FixPath(QLatin1String(c.name)), c.expected) << c.name;
}

TEST_F(TextCommands, MissingBatchFileIsReportedAndFails)
{
    // Starts as true so that the check below proves the call writes false even when it fails
    // before reading a command.
    bool close = true;
    EXPECT_FALSE(RunCommandBatch(QStringLiteral("nothere.txt"), &close));
    EXPECT_FALSE(close);
    // A missing command file is told in a status window. The assertion stops the test before the
    // first entry is taken from an empty list.
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows[0].MemoText.trimmed(), QStringLiteral("The batch file [nothere.txt] cannot be found."));
}

TEST_F(TextCommands, MissingDataFileLeavesOutputsAloneAndStillHonoursClose)
{
    const QString pdf = In(QStringLiteral("BH-101.pdf"));
    // Known bytes stand where the output would go, so the test can see that a failed run neither
    // empties nor replaces an earlier file.
    WriteBytes(pdf, "%PDF earlier output");
    bool close = false;
    EXPECT_FALSE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=nothere.ldat8\nPDF=BH-101.pdf\nCLOSE\n")), &close));
    // CLOSE is still reported to the caller, although the run returns false for the missing data
    // file.
    EXPECT_TRUE(close);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Data file does not exist: ") + In(QStringLiteral("nothere.ldat8"))});
    EXPECT_EQ(ReadBytes(pdf), QByteArray("%PDF earlier output"));
    EXPECT_EQ(handover->Logs, 0);

    // The report takes the command file's name with .err.txt in place of .txt.
    const QString report = In(QStringLiteral("commands.err.txt"));
    const QStringList lines = ReportLines(report);
    const qsizetype at = lines.indexOf(QStringLiteral("ERROR: Missing Data filename or Borehole name."));
    // The check is for more than 0, not for 0 or more: indexOf gives -1 when the line is missing,
    // and the next line needs one before it.
    ASSERT_GT(at, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[at - 1], kErrorLine);
    EXPECT_TRUE(lines.contains(QStringLiteral("ERRORS")));
    ASSERT_NE(ShellRecorder(), nullptr);
    // The run asks the shell to open the report once, by its full path.
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, report);
}

TEST_F(TextCommands, FailedRunsCompileNothingAndReportWhy)
{
    // Serves two ends: it is the design for the cases that name none, and a failed run must leave
    // this setting as it was.
    settings->DesignFile = In(QStringLiteral("sample-log.ldfx8"));
    WriteBytes(In(QStringLiteral("notes.txt")), "not a data file");
    // Each case stops at a different point: the design file, the depth range, the data file's
    // kind, or the import of an old .dat file. In the second, top 50 lies below bottom 10, since
    // depth grows downwards; the message prints both with six decimals.
    const struct {
        const char *lines;
        QString error;
    } cases[] = {
        {"DATAFILE=BH-101.ldat8\nFORMATFILE=missing.ldfx8\n",
         QStringLiteral("Format file does not exist: ") + In(QStringLiteral("missing.ldfx8"))},
        {"DATAFILE=BH-101.ldat8\nTOP=50\nBOTTOM=10\n",
         QStringLiteral("ERROR: The Boring Top Depth [50.000000] is lower than the Bottom Depth [10.000000].")},
        {"DATAFILE=notes.txt\n", QStringLiteral("ERROR: Failed to load: [") + In(QStringLiteral("notes.txt"))
                                     + QStringLiteral("] - it is not a data file (.ldat8).")},
        {"DATAFILE=old.dat\n", QStringLiteral("ERROR: Failed to load: [") + In(QStringLiteral("old.dat"))
                                   + QStringLiteral("] - No SETUP: command was found.")},
    };
    QFile::copy(FixturePath(QStringLiteral("dat/lower_setup.dat")), In(QStringLiteral("old.dat")));
    const QString pdf = In(QStringLiteral("BH-101.pdf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        WriteBytes(pdf, "%PDF earlier output");
        // Removed so that a message from the case before cannot pass for this one's.
        QFile::remove(In(QStringLiteral("commands.err.txt")));
        // The same PDF line is added to every case, so that each has an output it must not touch.
        EXPECT_FALSE(RunCommandBatch(Commands(QLatin1String(c.lines) + QStringLiteral("PDF=BH-101.pdf\n"))));
        EXPECT_EQ(handover->Logs, 0);
        EXPECT_EQ(ReadBytes(pdf), QByteArray("%PDF earlier output"));
        EXPECT_EQ(settings->DesignFile, In(QStringLiteral("sample-log.ldfx8")));
        const QStringList lines = ReportLines(In(QStringLiteral("commands.err.txt")));
        const qsizetype at = lines.indexOf(c.error);
        ASSERT_GT(at, 0) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines[at - 1], kErrorLine);
    }
}

TEST_F(TextCommands, EveryFailureOfABatchSaysWhyOnStandardErrorAndInTheReport)
{
    // With this set, the errors are expected on standard error as well as in the report.
    messages->Headless = true;
    // This text is 15 bytes long. Used as a design it is read to its end without finding an
    // element, hence "at byte 15" in the message expected below.
    WriteBytes(In(QStringLiteral("notes.txt")), "not a data file");
    // A design under the data file's extension: it gets past the check of the name, so the refusal
    // has to come from the content.
    QFile::copy(In(QStringLiteral("sample-log.ldfx8")), In(QStringLiteral("design.ldat8")));
    const QString data = In(QStringLiteral("BH-101.ldat8"));
    const QString notes = In(QStringLiteral("notes.txt"));
    const QString designAsData = In(QStringLiteral("design.ldat8"));
    // The messages repeat %1, and a single arg call fills every place where it stands, so the path
    // is given once.
    const struct {
        const char *label;
        QString lines;
        QString error;
    } cases[] = {
        {"empty command file", QString(), QStringLiteral("ERROR: Missing Data filename or Borehole name.")},
        {"data file as the design", QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=BH-101.ldat8\nPDF=out.pdf\n"),
         QStringLiteral("ERROR: Failed to load: [%1] - %1 is not a Log Design File.").arg(data)},
        {"design that is no XML", QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=notes.txt\nPDF=out.pdf\n"),
         QStringLiteral("ERROR: Failed to load: [%1] - The file \"%1\" is not well-formed XML: "
                        "No document element found (at byte 15).").arg(notes)},
        {"design as the data file", QStringLiteral("DATAFILE=design.ldat8\nPDF=out.pdf\n"),
         QStringLiteral("ERROR: Failed to load: [%1] - The file \"%1\" is not in the correct format (WelmoraData).")
             .arg(designAsData)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(In(QStringLiteral("commands.err.txt")));
        ::testing::internal::CaptureStderr();
        const bool ok = RunCommandBatch(Commands(c.lines));
        // Taken straight after the run, which also ends the capture, so that failures reported by
        // the checks below reach the real standard error.
        const QString standardError = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_FALSE(ok);
        // The text is split first so that the error has to be a complete line, not a part of one.
        EXPECT_TRUE(standardError.split(QLatin1Char('\n')).contains(c.error)) << standardError.toStdString();
        EXPECT_TRUE(ReportLines(In(QStringLiteral("commands.err.txt"))).contains(c.error));
        EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("out.pdf"))));
    }
}

// A one-page image too large for its format fails the run and names the file
// and the size.
TEST_F(TextCommands, AOnePageJpegTooTallFailsTheRunAndSaysWhy)
{
    messages->Headless = true;
    settings->PdfAutoDisplay = false;
    // At 0.01 per inch one unit of depth takes 100 inches, which is 3000 pixels at 30 dpi. About
    // 22 units are enough to pass the JPEG limit of 65,500 pixels, and the sample hole goes deeper
    // than that.
    settings->OnePageScale = 0.01;
    const QString jpeg = In(QStringLiteral("tall.jpg"));
    ::testing::internal::CaptureStderr();
    const bool ok = RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\n"
                                                            "DPI=30\nJPEG=tall.jpg\n")));
    const QString standardError = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_FALSE(ok);
    const QStringList report = ReportLines(In(QStringLiteral("commands.err.txt")));
    // Matches the start of the line, with the file name, and the limit somewhere after it, leaving
    // the wording between them open.
    const auto refusal = std::find_if(report.begin(), report.end(), [&](const QString &line) {
        return line.startsWith(QStringLiteral("ERROR: Cannot write file \"%1\".").arg(jpeg)) &&
               line.contains(QStringLiteral("65,500"));
    });
    EXPECT_NE(refusal, report.end()) << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(standardError.contains(jpeg)) << standardError.toStdString();
    // The refused image must not leave a partial or empty file.
    EXPECT_FALSE(QFileInfo::exists(jpeg));
}

TEST_F(TextCommands, UnknownDesignItemsAreSkippedEachWithAWarningAndNoBlankLogIsMade)
{
    messages->Headless = true;
    // The same columns without the unknown element make the log to expect.
    QByteArray known = ReadBytes(FixturePath(QStringLiteral("batch/unknown_first.ldfx8")));
    const qsizetype from = known.indexOf("\t\t<SEISMIC_TRACE>");
    const QByteArray end("</SEISMIC_TRACE>\r\n");
    ASSERT_GT(from, 0);
    // Cuts from the tabs before the opening tag through the line end after the closing one. With
    // the element at 100 and its closing tag at 250, the count is 250 + 18 - 100 = 168 bytes.
    known.remove(from, known.indexOf(end) + end.size() - from);
    WriteBytes(In(QStringLiteral("known.ldfx8")), known);
    ASSERT_TRUE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=known.ldfx8\nDISPLAY\n"))));
    // The number of objects in the log without the unknown element is the measure for the run that
    // has to skip it.
    const int columns = handover->Objects;
    ASSERT_GT(columns, 0);

    const QString skipped = QStringLiteral("Unidentified item [SEISMIC_TRACE] was skipped.");
    const struct {
        const char *design;
        bool made;
        int objects;
        QString error;
    } cases[] = {
        {"unknown_first.ldfx8", true, columns, QString()},
        {"unknown_only.ldfx8", false, -1,
         QStringLiteral("ERROR: The design [%1] holds no column the program knows (skipped: SEISMIC_TRACE); "
                        "no log is made.")
             .arg(In(QStringLiteral("unknown_only.ldfx8")))},
    };
    const QString log = In(QStringLiteral("unknown.WRT8"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.design);
        QFile::copy(FixturePath(QStringLiteral("batch/") + QLatin1String(c.design)), In(QLatin1String(c.design)));
        QFile::remove(log);
        QFile::remove(In(QStringLiteral("commands.err.txt")));
        // The hand-over keeps the count of the last log, so it is set back to -1; a design that
        // makes no log must leave it there.
        handover->Objects = -1;
        messages->Windows.clear();
        EXPECT_EQ(RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=%1\nSAVEFILE=unknown.WRT8\n")
                                               .arg(QLatin1String(c.design)))),
                  c.made);
        EXPECT_EQ(handover->Objects, c.objects);
        // QFileInfo gives size 0 for a missing file, so this one line covers both "written" and
        // "not written".
        EXPECT_EQ(QFileInfo(log).size() > 0, c.made);
        // Warned about once, as the design is read, and named in the report.
        QStringList warnings;
        for (const TStatusWindowMessage &m : messages->Windows)
            if (m.MemoText.contains(QStringLiteral("SEISMIC_TRACE")))
                warnings << m.MemoText.trimmed();
        EXPECT_EQ(warnings, QStringList{skipped});
        const QStringList report = ReportLines(In(QStringLiteral("commands.err.txt")));
        EXPECT_TRUE(report.contains(QStringLiteral("WARNING: ") + skipped)) << report.join(QLatin1Char('\n')).toStdString();
        // A run that succeeds with a warning still writes a report. The heading ERRORS, not the
        // report's existence, is what tells failure from warning.
        EXPECT_EQ(report.contains(QStringLiteral("ERRORS")), !c.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(report.contains(c.error)) << report.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(TextCommands, OutputsNamingAFileTheRunReadsAreRefused)
{
    const QString data = In(QStringLiteral("BH-101.ldat8"));
    const QString design = In(QStringLiteral("sample-log.ldfx8"));
    const QString commands = In(QStringLiteral("commands.txt"));
    const QString report = In(QStringLiteral("commands.err.txt"));
    // A link and a path through "sub/.." reach the data file under other names, so comparing the
    // names as text would miss them.
    ASSERT_TRUE(QFile::link(data, In(QStringLiteral("link.ldat8"))));
    // The folder has to exist, or "sub/.." could not be followed on disk.
    ASSERT_TRUE(QDir().mkpath(In(QStringLiteral("sub"))));
    // The first path is the output as the command file names it, the last one the input it turns
    // out to be; for the link and the "sub/.." case the two differ.
    const QString refusal = QStringLiteral("ERROR: The output file [%1] is the %2 [%3] of this run; it is not written.");
    const struct {
        const char *line;
        QString error;
    } cases[] = {
        {"PDF=BH-101.ldat8", refusal.arg(data, QStringLiteral("data file"), data)},
        {"SAVEFILE=sample-log.ldfx8", refusal.arg(design, QStringLiteral("design file"), design)},
        {"PNG=commands.txt", refusal.arg(commands, QStringLiteral("command file"), commands)},
        {"PDF=link.ldat8", refusal.arg(In(QStringLiteral("link.ldat8")), QStringLiteral("data file"), data)},
        {"TIFF=WORK/sub/../BH-101.ldat8",
         refusal.arg(In(QStringLiteral("sub/../BH-101.ldat8")), QStringLiteral("data file"), data)},
        // The report goes where it would go without the DEBUG line.
        {"DEBUG=BH-101.ldat8", refusal.arg(data, QStringLiteral("data file"), data)},
    };
    // Read before the first run, so that damage done by any case shows in all comparisons after
    // it.
    const QByteArray dataBytes = ReadBytes(data);
    const QByteArray designBytes = ReadBytes(design);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        QFile::remove(report);
        const QString text = QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\n")
                             + QString::fromLatin1(c.line).replace(QStringLiteral("WORK"), work) + QLatin1Char('\n');
        EXPECT_FALSE(RunCommandBatch(Commands(text)));
        EXPECT_EQ(ReadBytes(data), dataBytes);
        EXPECT_EQ(ReadBytes(design), designBytes);
        // The command file is an input too: PNG=commands.txt must leave its text as it was
        // written.
        EXPECT_EQ(ReadBytes(commands), text.toUtf8());
        const QStringList lines = ReportLines(report);
        EXPECT_TRUE(lines.contains(c.error)) << lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(TextCommands, DepthRangeBeyondAnyPagingFailsTheRunAndKeepsEarlierOutputs)
{
    // Each range is named once, by the top and the bottom the file gives.
    const struct {
        const char *fixture;
        QString message;
    } cases[] = {
        {"deep_bottom", QStringLiteral("ERROR: The log from 0 to 10000000000 would need about ")},
        {"far_top", QStringLiteral("ERROR: The log from -1E+030 to 45 would need about ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString name = QString::fromLatin1(c.fixture);
        const QString pdf = In(QStringLiteral("BH-101.pdf"));
        const QString png = In(QStringLiteral("BH-101.png"));
        WriteBytes(pdf, "%PDF earlier output");
        const QString commands = In(name + QStringLiteral(".txt"));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("damaged/") + name + QStringLiteral(".txt")), commands));
        bool close = false;
        // The counter is not reset in this loop, so the check compares with its value before the
        // run.
        const int logsBefore = handover->Logs;
        EXPECT_FALSE(RunCommandBatch(commands, &close));
        EXPECT_TRUE(close);
        // Unlike the runs that fail while loading, this one compiles its log and hands it over;
        // the range is refused after that, before an output is written.
        EXPECT_EQ(handover->Logs, logsBefore + 1);
        EXPECT_EQ(ReadBytes(pdf), QByteArray("%PDF earlier output"));
        EXPECT_FALSE(QFileInfo::exists(png));

        const QStringList lines = ReportLines(In(name + QStringLiteral(".err.txt")));
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(c.message); });
        ASSERT_NE(at, lines.end()) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(*(at - 1), kErrorLine);
        // Counts the lines, because finding the message once would not show that it was repeated.
        const auto said = std::count_if(lines.begin(), lines.end(),
                                        [](const QString &l) { return l.contains(QStringLiteral("would need about")); });
        EXPECT_EQ(said, 1) << lines.join(QLatin1Char('\n')).toStdString();
    }
}

// A resolution beyond the range ends the run before anything is read or drawn.
TEST_F(TextCommands, ResolutionOutsideItsRangeFailsTheRunBeforeDrawing)
{
    // 0 and 1201 lie just outside the range of 1 to 1200; the other two are far out and negative.
    for (const char *dpi : {"100000", "0", "-3", "1201"}) {
        SCOPED_TRACE(dpi);
        const QString png = In(QStringLiteral("BH-101.png"));
        const QString commands = In(QStringLiteral("huge_dpi.txt"));
        QFile::remove(commands);
        WriteBytes(commands, QByteArray("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\nDPI=") + dpi
                                 + "\nPNG=BH-101.png\nCLOSE\n");
        EXPECT_FALSE(RunCommandBatch(commands));
        EXPECT_FALSE(QFileInfo::exists(png));
        const QString message = QStringLiteral("ERROR: DPI=%1: The resolution of %1 pixels per inch is outside the "
                                               "range 1 to 1200.")
                                    .arg(QLatin1String(dpi));
        // The old report is not removed between cases, but the message holds the case's own
        // number, so text left from the case before cannot match.
        const QStringList lines = ReportLines(In(QStringLiteral("huge_dpi.err.txt")));
        EXPECT_TRUE(lines.contains(message)) << lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(TextCommands, ScaleAndMarginStayInTheUnitInchesNames)
{
    // The case without a MARGIN line has to keep this value unconverted, although the run uses
    // INCHES=N.
    settings->HeaderMargin = 0.5;
    const struct {
        const char *extra;
        double margin;
    } cases[] = {{"", 0.5}, {"MARGIN=1\n", 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        // Set back so that the count of 1 below stands for this case's run.
        handover->Logs = 0;
        EXPECT_TRUE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\n"
                                                            "SCALE=10\nINCHES=N\nDISPLAY\n")
                                             + QLatin1String(c.extra))));
        ASSERT_EQ(handover->Logs, 1);
        EXPECT_DOUBLE_EQ(settings->ScaleY, 10.0);
        EXPECT_FALSE(settings->Inches);
        // The setting keeps the 10 as typed, per centimetre, while the compiled log holds the
        // scale per inch: 10 * 2.54 = 25.4.
        EXPECT_NEAR(handover->YScale, 25.4, 1e-9);
        EXPECT_DOUBLE_EQ(settings->HeaderMargin, c.margin);
    }
}

TEST_F(TextCommands, OutputsAreWrittenAndTheRunEndsClean)
{
    const QString wrt = In(QStringLiteral("BH-101.WRT8"));
    const QString pdf = In(QStringLiteral("BH-101.pdf"));
    const QString png = In(QStringLiteral("BH-101.png"));
    WriteBytes(pdf, "%PDF earlier output");
    settings->PdfAutoDisplay = false;
    bool close = false;
    EXPECT_TRUE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\n"
                                                        "SAVEFILE=BH-101.WRT8\nPDF=BH-101.pdf\nPNG=BH-101.png\n"
                                                        "DPI=96\nCLOSE\n")),
                                &close))
        << MessageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(close);
    EXPECT_GT(QFileInfo(wrt).size(), 0);
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF-"));
    // The earlier text is 19 bytes long and has no hyphen after "%PDF", so these two checks
    // together prove that the file was replaced.
    EXPECT_GT(ReadBytes(pdf).size(), 100);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // PNG stores the resolution in whole pixels per metre. 96 dpi becomes about 3780, and 3780 *
    // 0.0254 = 96.01, so the value has to be rounded before it is compared.
    EXPECT_EQ(qRound(image.dotsPerMeterX() * 0.0254), 96);
    EXPECT_GT(image.height(), image.width()); // the whole log on one tall page
    // No error and no debug report: nothing written, nothing opened.
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("commands.err.txt"))));
    ASSERT_NE(ShellRecorder(), nullptr);
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty());
    // A run that succeeds stores its design in the settings; the failed runs above leave that
    // setting alone.
    EXPECT_EQ(settings->DesignFile, In(QStringLiteral("sample-log.ldfx8")));
}

// The whole log as one image at the log's own scale: the descriptions pushed below
// the end of the hole are written whole, the total depth under them, then the footer.
TEST_F(TextCommands, AWholeLogPngWritesEveryDescriptionAboveTheFooter)
{
    settings->PdfAutoDisplay = false;
    // The log's own pages end with the first footer, as the program's default pages do.
    settings->PageNFooter = fFooter1;
    // The same choice goes into the settings for the run and into the check at the end. If the two
    // differ, the check looks for the texts in the wrong places.
    const TOnePageChoice choice{.Header = 1, .Footer = 1, .Scale = 10.0, .Dpi = 96,
                                .XMargin = settings->ExportXMargin, .YMargin = settings->ExportYMargin};
    settings->OnePageScale = choice.Scale;
    settings->OnePageHeader = choice.Header;
    settings->OnePageFooter = choice.Footer;
    ASSERT_TRUE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\n"
                                                        "PNG=BH-101.png\nDPI=96\nCLOSE\n"))))
        << MessageTexts().join(QLatin1Char('\n')).toStdString();
    const QImage image(In(QStringLiteral("BH-101.png")));
    const QString review = TestOutputPath(QStringLiteral("one-page/BH-101-sample-log-10-m-per-inch.png"));
    EXPECT_TRUE(image.save(review));
    std::printf("the one-page image: %s\n", qPrintable(review));
    // The log is compiled a second time in the test, apart from the batch, to know which
    // descriptions the image has to show.
    const std::unique_ptr<TWRCompiler> compiler = CompileSample();
    ASSERT_TRUE(compiler);
    TLogDocument doc;
    doc.LoadFromList(compiler->WRList);
    // Nine descriptions and the note of the water strike.
    EXPECT_EQ(ExpectEveryDescriptionAboveTheFooter(image, doc, choice), 10);
}

// A description moved up lies where every page break of the log puts it: a
// thin clay of fifty-four lines pushes the texts below it past the last page,
// and the batch's warning names the first of them, as the pages lay it out.
TEST_F(TextCommands, TextsPushedPastTheLastPageAreNamedInAWarning)
{
    settings->PdfAutoDisplay = false;
    UseProgramPages();
    std::unique_ptr<TWRDataModule> data;
    // The sample copy is loaded, changed and saved under its own name before the run, so the batch
    // reads the long clay text from the file like any other data.
    ASSERT_TRUE(LoadDataFile(In(QStringLiteral("BH-101.ldat8")), data));
    ThinClayOfManyLines(*data, 54);
    SaveDataFile(In(QStringLiteral("BH-101.ldat8")), data.get());
    QString design = QString::fromUtf8(ReadBytes(In(QStringLiteral("sample-log.ldfx8"))));
    // Replacing a text that is not there does nothing and says nothing. The assertion makes the
    // test stop if the sample design changes, instead of passing or failing for another reason.
    ASSERT_TRUE(design.contains(QStringLiteral("<MOVE>false</MOVE>")));
    design.replace(QStringLiteral("<MOVE>false</MOVE>"), QStringLiteral("<MOVE>true</MOVE>"));
    // Short pages: a body of half an inch below the header.
    ASSERT_TRUE(design.contains(QStringLiteral("<PAGEHEIGHT>11000</PAGEHEIGHT>")));
    // Page heights are in thousandths of an inch: 4100 is a page of 4.1 inches in place of 11.
    design.replace(QStringLiteral("<PAGEHEIGHT>11000</PAGEHEIGHT>"), QStringLiteral("<PAGEHEIGHT>4100</PAGEHEIGHT>"));
    WriteBytes(In(QStringLiteral("sample-log.ldfx8")), design.toUtf8());
    // The PDF's resolution decides how the lines wrap: at 96 dpi the last
    // page cannot hold the Shale and Limestone texts; at 300 dpi it holds
    // the Shale text whole, and the warning names the Limestone text.
    const struct {
        int dpi;
        const char *cutFrom;
    } cases[] = {{96, "(30.0,35.0) Shale: Shale line gq"}, {300, "(35.0,45.0) Limestone: Limestone line gq"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dpi);
        settings->PdfDpi = c.dpi;
        // Emptied per resolution, since exactly one warning is expected from each run.
        messages->Windows.clear();
        ASSERT_TRUE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\n"
                                                            "SCALE=5\nPDF=BH-101.pdf\nCLOSE\n"))))
            << MessageTexts().join(QLatin1Char('\n')).toStdString();
        QStringList warnings;
        for (const TStatusWindowMessage &window : messages->Windows)
            if (window.MemoText.contains(QStringLiteral("run on past the bottom of the last page")))
                warnings << window.MemoText;
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.front().contains(QStringLiteral("from \"%1\" on").arg(QLatin1String(c.cutFrom))))
            << warnings.front().toStdString();
    }
}

// The sample well design on a page of 1.9 inches holds a body of a few lines:
// over part of the hole the well column's descriptions run on past the last
// page's body and the warning names the column and the first of them; the log
// saved by the batch and read back, which keeps no column names, names the
// column by the heading over it.
TEST_F(TextCommands, TheWellColumnsTextsCutOnAShortPageAreNamedAlsoInTheLogReadBack)
{
    settings->PdfAutoDisplay = false;
    settings->PdfDpi = 300;
    UseProgramPages();
    QFile::copy(ResourcePath(QStringLiteral("samples/sample-well.ldfx8")), In(QStringLiteral("sample-well.ldfx8")));
    QString design = QString::fromUtf8(ReadBytes(In(QStringLiteral("sample-well.ldfx8"))));
    ASSERT_TRUE(design.contains(QStringLiteral("<PAGEHEIGHT>17000</PAGEHEIGHT>")));
    design.replace(QStringLiteral("<PAGEHEIGHT>17000</PAGEHEIGHT>"), QStringLiteral("<PAGEHEIGHT>1900</PAGEHEIGHT>"));
    WriteBytes(In(QStringLiteral("sample-well.ldfx8")), design.toUtf8());
    // Builds the whole sentence, because the column's name differs between the batch's warning and
    // the one for the log read back, while the rest must be the same.
    const auto wellWarning = [](const QString &name, const char *from) {
        return QStringLiteral("The texts of the well column \"%1\" run on past the bottom of the last page and are "
                              "cut off there, from \"%2\" on.")
            .arg(name, QLatin1String(from));
    };
    // Joins all status window texts since the last clearing, so a check does not depend on which
    // window holds the warning.
    const auto warnings = [&] {
        QString all;
        for (const TStatusWindowMessage &window : messages->Windows)
            all += window.MemoText;
        return all;
    };
    // At 10 per inch these ranges take 0.05, 0.1 and 0.2 inches of paper, far less than the
    // descriptions need, so the texts are pushed down beyond their depths.
    const struct {
        const char *top, *base, *from;
    } cases[] = {{"4.5", "5", "Steel surface casing, 150 mm"},
                 {"11", "12", "Slotted PVC screen, 0.5 mm slots"},
                 {"2", "4", "Steel surface casing, 150 mm"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " to " << c.base << " m");
        messages->Windows.clear();
        ASSERT_TRUE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-well.ldfx8\n"
                                                            "SCALE=10\nINCHES=Y\nTOP=%1\nBOTTOM=%2\nCONTINUOUS=N\n"
                                                            "SAVEFILE=BH-101.WRT8\nPDF=BH-101.pdf\nCLOSE\n")
                                                 .arg(QLatin1String(c.top), QLatin1String(c.base)))))
            << MessageTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(warnings().contains(wellWarning(QStringLiteral("Construction"), c.from)))
            << warnings().toStdString();

        auto log = std::make_unique<TWRBaseList>();
        ASSERT_TRUE(log->LoadFromFile(In(QStringLiteral("BH-101.WRT8"))));
        // The renderer takes over the log, so the local pointer must not be used after this line.
        TLogPageRenderer reopened(std::move(log));
        // Cleared so that the next check sees what the reopened log says and not the batch's own
        // warning.
        messages->Windows.clear();
        // The same resolution as in the batch's PDF, because it decides how lines wrap and so
        // which text is the first to be cut.
        reopened.WarnOfTextsCutAtTheEnd(settings->PdfDpi);
        EXPECT_TRUE(warnings().contains(wellWarning(QStringLiteral("Well construction"), c.from)))
            << warnings().toStdString();
    }
}

TEST_F(TextCommands, DataFileOfThePreviousVersionIsImportedAndCompiled)
{
    QFile::copy(FixturePath(QStringLiteral("dat/every_command.dat")), In(QStringLiteral("old.dat")));
    EXPECT_TRUE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=old.dat\nFORMATFILE=sample-log.ldfx8\n"
                                                        "SAVEFILE=old.WRT8\n"))))
        << MessageTexts().join(QLatin1Char('\n')).toStdString();
    // The command file has no DISPLAY line, yet the log is counted: a compiled log goes through
    // the hand-over even when it is just saved.
    EXPECT_EQ(handover->Logs, 1);
    EXPECT_GT(handover->Objects, 0);
    EXPECT_GT(QFileInfo(In(QStringLiteral("old.WRT8"))).size(), 0);
    // The depth range is the imported header's.
    EXPECT_EQ(settings->StartDepth, 0);
    EXPECT_EQ(settings->EndDepth, 50);
}

TEST_F(TextCommands, ABoreholeNameIsReadThroughTheProjectDatabase)
{
    const QString commands = Commands(QStringLiteral("DATAFILE=BH7\nFORMATFILE=sample-log.ldfx8\nSAVEFILE=bh7.WRT8\n"));
    // Without a database the run fails and says why.
    EXPECT_FALSE(RunCommandBatch(commands));
    const QStringList lines = ReportLines(In(QStringLiteral("commands.err.txt")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ERROR: Failed to load: [") + In(QStringLiteral("BH7")) + QStringLiteral("] - ")
                               + NoProjectDbMessage()))
        << lines.join(QLatin1Char('\n')).toStdString();

    TOneBoreholeDb db;
    db.File = In(QStringLiteral("BH-101.ldat8"));
    // Registering returns the service that was there before. It is put back right after the run,
    // before the checks, because db is a local object and the registered pointer must not outlive
    // it.
    IProjectDbService *const before = RegisterProjectDb(&db);
    const bool ran = RunCommandBatch(commands);
    RegisterProjectDb(before);
    EXPECT_TRUE(ran) << MessageTexts().join(QLatin1Char('\n')).toStdString();
    // The borehole is asked for once, under the folder, a "$" and the name. The run without a
    // database never reached this object.
    EXPECT_EQ(db.Reads, QStringList{work + QStringLiteral("$BH7")});
    // One log over both runs: the failed first run handed none over.
    EXPECT_EQ(handover->Logs, 1);
    EXPECT_GT(QFileInfo(In(QStringLiteral("bh7.WRT8"))).size(), 0);
}

TEST_F(TextCommands, DebugReportMatchesTheGolden)
{
    // The settings as a first run has them.
    TDNA fresh{QStringList()};
    // The report is compared with a stored text, so settings the fixture may have changed are set
    // to the defaults of a new settings object.
    settings->PageStyle = fresh.PageStyle;
    settings->HeaderMargin = fresh.HeaderMargin;
    settings->Inches = fresh.Inches;
    settings->PdfAutoDisplay = false;
    const QString fileName = In(QStringLiteral("report_commands.txt"));
    QFile::copy(FixturePath(QStringLiteral("batch/report_commands.txt")), fileName);
    {
        // The steps are called one by one so that CommandLine can be set before them; the parse
        // has to come before the processing. The block ends the object before its report is read.
        TCommands commands(fileName);
        commands.CommandLine = QStringLiteral("welmora BATCH=report_commands.txt");
        ASSERT_TRUE(commands.ParseBatchFile());
        EXPECT_TRUE(commands.ProcessCommands());
        EXPECT_TRUE(commands.Succeeded());
    }
    EXPECT_FALSE(QImage(In(QStringLiteral("BH-101.png"))).isNull());
    EXPECT_TRUE(ReadBytes(In(QStringLiteral("BH-101.pdf"))).startsWith("%PDF-"));
    QString golden = QString::fromUtf8(ReadBytes(FixturePath(QStringLiteral("batch/report.golden"))));
    // The work folder differs from run to run, so the stored text holds a mark that is replaced
    // with the real path.
    golden.replace(QStringLiteral("{DIR}"), work);
    EXPECT_EQ(QString::fromUtf8(ReadBytes(In(QStringLiteral("BH-101-report.txt")))), golden);
    ASSERT_NE(ShellRecorder(), nullptr);
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    // The debug report is opened although the run had no error, and under the name given for it,
    // not as an .err.txt file.
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, In(QStringLiteral("BH-101-report.txt")));
}

TEST_F(TextCommands, ADataFileWithoutExtensionIsABoreholeOfTheProjectDatabase)
{
    QDir().mkpath(settings->PrgData);
    // The folder and the file name are joined without a slash, so PrgData has to end with one.
    QFile::copy(QStringLiteral(WELMORA_BUILT_LOCFIELDS), settings->PrgData + QStringLiteral("LocFields.sqlite"));
    // The read takes the project's fills into the keyword file: a copy of its own.
    const QString keywords = In(QStringLiteral("keys.wrkey"));
    QFile::copy(settings->GetWrKeyWords(), keywords);
    settings->SetWrKeyWords(keywords);
    const TProjectLayout layout;
    // The one layout is used to make the project, to find its database file and to fill it; the
    // three have to agree.
    const QString project = MakeTerrafoldProject(work, layout);
    SeedBoreholeOne(ProjectDatabaseFile(project, layout), layout);
    settings->ProjectFolder = project;
    // The command files below name no design, so it comes from the settings.
    settings->DesignFile = In(QStringLiteral("sample-log.ldfx8"));
    TProjectDbService service;
    // Up to the line that puts the old service back, the checks are EXPECT, not ASSERT: leaving
    // early would keep a pointer to the local service registered after it is gone.
    IProjectDbService *const before = RegisterProjectDb(&service);
    // A bare name is looked for beside the command file: the project's own.
    const QString commands = project + QStringLiteral("/commands.txt");
    WriteBytes(commands, "DATAFILE=BH-1\nPDF=BH-1.pdf\n");
    EXPECT_TRUE(RunCommandBatch(commands));
    EXPECT_TRUE(ReadBytes(project + QStringLiteral("/BH-1.pdf")).startsWith("%PDF"));

    // The same project, but a borehole that was not put into its database: the run has to fail
    // without leaving a PDF.
    WriteBytes(commands, "DATAFILE=BH-9\nPDF=BH-9.pdf\n");
    EXPECT_FALSE(RunCommandBatch(commands));
    RegisterProjectDb(before);
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/BH-9.pdf")));
    const QStringList lines = ReportLines(project + QStringLiteral("/commands.err.txt"));
    const QString reason = QStringLiteral("] - ") + BoreholeNotFoundText(QStringLiteral("BH-9"), project + QLatin1Char('/'));
    // Compared by its beginning and its end, which leaves open the path printed between the
    // brackets.
    const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &l) {
        return l.startsWith(QStringLiteral("ERROR: Failed to load: [")) && l.endsWith(reason);
    });
    EXPECT_NE(line, lines.cend()) << lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace wm::test
