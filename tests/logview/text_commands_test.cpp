#include "logview/text_commands.h"

#include "compile/log_view_handover.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "foundation/dn_text.h"
#include "logview/document_handover.h"
#include "platform/shell_service.h"
#include "sample_road_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace wm::test {
namespace {

const QString kErrorLine(83, QLatin1Char('='));

// Sees each compiled log on its way to the document hand-over.
class TWatchingHandover final : public ILogViewHandover {
public:
    ILogViewPage *DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked) override
    {
        ++Logs;
        YScale = log->Header->YScale;
        return inner.DisplayLog(std::move(log), caption, undocked);
    }
    void UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log) override
    {
        inner.UpdateLog(view, std::move(log));
    }
    TDocumentHandover inner;
    int Logs = 0;
    double YScale = 0;
};

class TextCommands : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
        work = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        for (const char *name : {"BH-101.ldat8", "sample-log.ldfx8"})
            QFile::copy(ResourcePath(QStringLiteral("samples/") + QLatin1String(name)), In(QLatin1String(name)));
        settings->PdfDpi = 72;
        settings->ExportDpi = 96;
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
    QString Commands(const QString &text, const QString &name = QStringLiteral("commands.txt"))
    {
        WriteBytes(In(name), text.toUtf8());
        return In(name);
    }
    QStringList MessageTexts()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            texts << r.Text;
        return texts;
    }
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
    settings->ExportXMargin = 100;
    settings->Page1Header = hHeader1;
    struct Case {
        const char *lines;
        std::function<void(const TCommands &, const QStringList &messages)> check;
    };
    const QString other = dir.filePath(QStringLiteral("other"));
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
             EXPECT_FALSE(c.bScale);
             EXPECT_EQ(m, QStringList{QStringLiteral("Invalid floating point value: abc")});
         }},
        {"SCALE=1,5", [](const TCommands &c, const QStringList &m) {
             EXPECT_FALSE(c.bScale); // a decimal comma is no number in a command file, not fifteen
             EXPECT_EQ(m, QStringList{QStringLiteral("Invalid floating point value: 1,5")});
         }},
        {"scale=12.5\ninches=n\nINCHES=", [](const TCommands &c, const QStringList &) {
             EXPECT_TRUE(c.bScale);
             EXPECT_FLOAT_EQ(c.Scale, 12.5f);
             EXPECT_FALSE(c.bInches); // an empty value takes the earlier one back
             EXPECT_FALSE(c.Inches);
         }},
        {"P1_HDR=2\nP_HDR=7\nPN_HDR=x", [this](const TCommands &c, const QStringList &) {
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
             EXPECT_EQ(c.Date, DateToDaySerial(QDate(2020, 6, 1)));
             EXPECT_EQ(settings->ExactDate, c.Date);
             EXPECT_TRUE(c.bEndDate);
             EXPECT_EQ(c.EndDate, DateToDaySerial(QDate(2020, 12, 31)));
             EXPECT_EQ(settings->EndDate, c.EndDate);
         }},
        {"DATAFILE=\"BH-101.ldat8\"\nPROJECT=OTHER\nFORMATFILE=sample-log.ldfx8",
         [&](const TCommands &c, const QStringList &m) {
             EXPECT_TRUE(c.bFileName);
             EXPECT_EQ(c.FileName, In(QStringLiteral("BH-101.ldat8")));
             EXPECT_EQ(c.Template, other + QStringLiteral("/sample-log.ldfx8"));
             EXPECT_FALSE(c.bTemplate);
             EXPECT_EQ(m, QStringList{QStringLiteral("Format file does not exist: ") + c.Template});
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.lines);
        messages->Seen.clear();
        QString text = QString::fromLatin1(test.lines);
        text.replace(QStringLiteral("OTHER"), other);
        TCommands commands(Commands(text));
        EXPECT_TRUE(commands.ParseBatchFile());
        test.check(commands, MessageTexts());
    }
}

TEST_F(TextCommands, CommentsAndEmptyLinesCountInTheLineNumberOfAnError)
{
    TCommands commands(FixturePath(QStringLiteral("batch/line_numbers.txt")));
    EXPECT_TRUE(commands.ParseBatchFile());
    EXPECT_TRUE(commands.bDisplay); // the byte order mark and CR LF are read past
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Invalid command on line 3: FOO=1")});
    EXPECT_FALSE(commands.Succeeded());
}

TEST_F(TextCommands, OutputNamesAreTestedWithoutEmptyingAFile)
{
    TCommands commands(In(QStringLiteral("commands.txt")));
    const QString existing = In(QStringLiteral("old.pdf"));
    WriteBytes(existing, "previous output");
    const QString fresh = In(QStringLiteral("fresh.png"));
    const QString nowhere = dir.filePath(QStringLiteral("missing-folder/x.png"));

    EXPECT_TRUE(commands.TestFileCreate(existing));
    EXPECT_EQ(ReadBytes(existing), QByteArray("previous output"));
    EXPECT_TRUE(commands.TestFileCreate(fresh));
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_TRUE(commands.errors.isEmpty());

    EXPECT_FALSE(commands.TestFileCreate(nowhere));
    EXPECT_EQ(commands.errors,
              (QStringList{kErrorLine, QStringLiteral("ERROR: Unable to create file [%1], IO Error 2.").arg(nowhere)}));

    // A pipe is refused at once: opening it would wait for a reader nobody runs.
    const QString pipe = In(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    commands.errors.clear();
    EXPECT_FALSE(commands.TestFileCreate(pipe));
    EXPECT_EQ(commands.errors.size(), 2);

    // Through the parser: the message names the file and the output is dropped.
    TCommands parsed(Commands(QStringLiteral("HTMLFILE=") + nowhere + QStringLiteral("\nSAVEFILE=BH-101.ldat8\n")));
    parsed.ParseBatchFile();
    EXPECT_FALSE(parsed.bHTMLName);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Can't create the output file: ") + nowhere});
    EXPECT_TRUE(parsed.bWRTName);
    EXPECT_EQ(ReadBytes(In(QStringLiteral("BH-101.ldat8"))),
              ReadBytes(ResourcePath(QStringLiteral("samples/BH-101.ldat8"))));
}

TEST_F(TextCommands, FixPathPutsBareNamesInTheProjectFolder)
{
    TCommands commands(In(QStringLiteral("commands.txt")));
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
    bool close = true;
    EXPECT_FALSE(RunCommandBatch(QStringLiteral("nothere.txt"), &close));
    EXPECT_FALSE(close);
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows[0].MemoText.trimmed(), QStringLiteral("The batch file [nothere.txt] cannot be found."));
}

TEST_F(TextCommands, MissingDataFileLeavesOutputsAloneAndStillHonoursClose)
{
    const QString pdf = In(QStringLiteral("BH-101.pdf"));
    WriteBytes(pdf, "%PDF earlier output");
    bool close = false;
    EXPECT_FALSE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=nothere.ldat8\nPDF=BH-101.pdf\nCLOSE\n")), &close));
    EXPECT_TRUE(close);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Data file does not exist: ") + In(QStringLiteral("nothere.ldat8"))});
    EXPECT_EQ(ReadBytes(pdf), QByteArray("%PDF earlier output"));
    EXPECT_EQ(handover->Logs, 0);

    const QString report = In(QStringLiteral("commands.err.txt"));
    const QStringList lines = ReportLines(report);
    const qsizetype at = lines.indexOf(QStringLiteral("ERROR: Missing Data filename or Borehole name."));
    ASSERT_GT(at, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[at - 1], kErrorLine);
    EXPECT_TRUE(lines.contains(QStringLiteral("ERRORS")));
    ASSERT_NE(ShellRecorder(), nullptr);
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, report);
}

TEST_F(TextCommands, FailedRunsCompileNothingAndReportWhy)
{
    settings->DesignFile = In(QStringLiteral("sample-log.ldfx8"));
    WriteBytes(In(QStringLiteral("notes.txt")), "not a data file");
    const struct {
        const char *lines;
        QString error;
    } cases[] = {
        {"DATAFILE=BH-101.ldat8\nFORMATFILE=missing.ldfx8\n",
         QStringLiteral("Format file does not exist: ") + In(QStringLiteral("missing.ldfx8"))},
        {"DATAFILE=BH-101.ldat8\nTOP=50\nBOTTOM=10\n",
         QStringLiteral("ERROR: The Boring Top Depth [50.000000] is lower than the Bottom Depth [10.000000].")},
        {"DATAFILE=notes.txt\n", QStringLiteral("ERROR: Failed to load: [") + In(QStringLiteral("notes.txt")) + QLatin1Char(']')},
    };
    const QString pdf = In(QStringLiteral("BH-101.pdf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        WriteBytes(pdf, "%PDF earlier output");
        QFile::remove(In(QStringLiteral("commands.err.txt")));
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

TEST_F(TextCommands, DepthRangeBeyondAnyPagingFailsTheRunAndKeepsEarlierOutputs)
{
    const QString pdf = In(QStringLiteral("BH-101.pdf"));
    const QString png = In(QStringLiteral("BH-101.png"));
    WriteBytes(pdf, "%PDF earlier output");
    const QString commands = In(QStringLiteral("deep_bottom.txt"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("damaged/deep_bottom.txt")), commands));
    bool close = false;
    EXPECT_FALSE(RunCommandBatch(commands, &close));
    EXPECT_TRUE(close);
    EXPECT_EQ(handover->Logs, 1);
    EXPECT_EQ(ReadBytes(pdf), QByteArray("%PDF earlier output"));
    EXPECT_FALSE(QFileInfo::exists(png));

    const QString message = QStringLiteral("ERROR: The log from 0 to 10000000000 would need about ");
    const QStringList lines = ReportLines(In(QStringLiteral("deep_bottom.err.txt")));
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(message); });
    ASSERT_NE(at, lines.end()) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(*(at - 1), kErrorLine);
}

TEST_F(TextCommands, ScaleAndMarginStayInTheUnitInchesNames)
{
    settings->HeaderMargin = 0.5;
    const struct {
        const char *extra;
        double margin;
    } cases[] = {{"", 0.5}, {"MARGIN=1\n", 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        handover->Logs = 0;
        EXPECT_TRUE(RunCommandBatch(Commands(QStringLiteral("DATAFILE=BH-101.ldat8\nFORMATFILE=sample-log.ldfx8\n"
                                                            "SCALE=10\nINCHES=N\nDISPLAY\n")
                                             + QLatin1String(c.extra))));
        ASSERT_EQ(handover->Logs, 1);
        EXPECT_DOUBLE_EQ(settings->ScaleY, 10.0);
        EXPECT_FALSE(settings->Inches);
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
    EXPECT_GT(ReadBytes(pdf).size(), 100);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qRound(image.dotsPerMeterX() * 0.0254), 96);
    EXPECT_GT(image.height(), image.width()); // the whole log on one tall page
    // No error and no debug report: nothing written, nothing opened.
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("commands.err.txt"))));
    ASSERT_NE(ShellRecorder(), nullptr);
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty());
    EXPECT_EQ(settings->DesignFile, In(QStringLiteral("sample-log.ldfx8")));
}

TEST_F(TextCommands, DebugReportMatchesTheGolden)
{
    // The settings as a first run has them.
    TDNA fresh{QStringList()};
    settings->PageStyle = fresh.PageStyle;
    settings->HeaderMargin = fresh.HeaderMargin;
    settings->Inches = fresh.Inches;
    const QString fileName = In(QStringLiteral("report_commands.txt"));
    QFile::copy(FixturePath(QStringLiteral("batch/report_commands.txt")), fileName);
    {
        TCommands commands(fileName);
        commands.CommandLine = QStringLiteral("welmora BATCH=report_commands.txt");
        ASSERT_TRUE(commands.ParseBatchFile());
        EXPECT_TRUE(commands.ProcessCommands());
        EXPECT_TRUE(commands.Succeeded());
    }
    EXPECT_FALSE(QImage(In(QStringLiteral("BH-101.png"))).isNull());
    QString golden = QString::fromUtf8(ReadBytes(FixturePath(QStringLiteral("batch/report.golden"))));
    golden.replace(QStringLiteral("{DIR}"), work);
    EXPECT_EQ(QString::fromUtf8(ReadBytes(In(QStringLiteral("BH-101-report.txt")))), golden);
    ASSERT_NE(ShellRecorder(), nullptr);
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, In(QStringLiteral("BH-101-report.txt")));
}

} // namespace
} // namespace wm::test
