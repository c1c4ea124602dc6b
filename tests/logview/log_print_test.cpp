#include "log_fixture.h"

#include "control_image.h"
#include "foundation/ordered_run.h"
#include "foundation/zaruro.h"
#include "image_probes.h"
#include "logview/log_document.h"
#include "logview/log_print.h"
#include "platform/printer_service.h"
#include "test_feedback.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QStandardPaths>

#include <thread>

namespace wm::test {
namespace {

const QString kClipQuestion = QStringLiteral(
    "The Printer Page is smaller then the Log Page, output will be clipped.\rDo you want to continue?");

int PdfPageCount(const QString &fileName)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    return int(QString::fromLatin1(ReadBytes(fileName)).count(page));
}

class LogPrint : public TLogFixture {
protected:
    void SetUp() override
    {
        TLogFixture::SetUp();
        pdf = dir.filePath(QStringLiteral("printed.pdf"));
        printer = std::make_shared<TPdfFilePrinter>(pdf);
        saved = SetPrinterService(printer);
        std::unique_ptr<TWRBaseList> log = CompileFixtureLog();
        ASSERT_NE(log, nullptr);
        doc.LoadFromList(log);
        doc.Filename = dir.filePath(QStringLiteral("fixture.WRT8"));
        ASSERT_EQ(doc.GetPageCount(), kLogFixturePages);
    }
    void TearDown() override
    {
        SetRenderThreads(0);
        SetPrinterService(saved);
        TLogFixture::TearDown();
    }
    QStringList Questions()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            texts << r.Text;
        return texts;
    }

    // The printed file's pages as a PDF viewer shows them at 150 dpi.
    QList<QImage> Rasterised(const QString &fileName)
    {
        return PdfPages(fileName, dir.filePath(QFileInfo(fileName).completeBaseName()), 150);
    }
    // Threads of this process.
    static int Threads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

    QString pdf;
    std::shared_ptr<TPdfFilePrinter> printer;
    std::shared_ptr<IPrinterService> saved;
    TLogDocument doc;
};

TEST_F(LogPrint, ChosenPagesPrintOnTheirOwnSheetsUnderTheJobTitle)
{
    ASSERT_TRUE(PrintLog(doc, true, 3, 4));
    EXPECT_EQ(printer->Sheets, 2); // no sheet started after the last page
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(printer->Titles, QStringList{QStringLiteral("Welmora - ") + doc.Filename});
    // Headless, the default printer is taken.
    EXPECT_EQ(printer->Index, 0);
    EXPECT_TRUE(messages->Seen.isEmpty());
    // For review beside the build.
    QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        const QString copy = QDir(folder).filePath(QStringLiteral("log_print_pages_3_4.pdf"));
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }
}

TEST_F(LogPrint, WithoutSenderEveryPagePrintsWithNoQuestion)
{
    doc.Filename.clear();
    ASSERT_TRUE(PrintLog(doc, false));
    EXPECT_EQ(printer->Sheets, kLogFixturePages);
    EXPECT_EQ(PdfPageCount(pdf), kLogFixturePages);
    EXPECT_EQ(printer->Titles, QStringList{QStringLiteral("Welmora - ")});
    EXPECT_TRUE(messages->Seen.isEmpty());
    EXPECT_TRUE(messages->Windows.isEmpty());
}

// The log page is 8.5 x 11 in.
TEST_F(LogPrint, PaperSmallerThanTheLogPageAsksBeforeClipping)
{
    struct Case {
        const char *name;
        QPageSize::PageSizeId paper;
        TPaperOrientation orientation;
        QList<int> answers; // none: the preset of a run nobody watches
        bool asked;
        bool printed;
    };
    const Case cases[] = {
        {"A4 is narrower, No stops", QPageSize::A4, TPaperOrientation::Portrait, {mrNo}, true, false},
        {"A4 is narrower, Yes prints", QPageSize::A4, TPaperOrientation::Portrait, {mrYes}, true, true},
        {"unanswered prints clipped", QPageSize::A4, TPaperOrientation::Portrait, {}, true, true},
        {"letter turned is too short", QPageSize::Letter, TPaperOrientation::Landscape, {mrNo}, true, false},
        {"tabloid turned holds the page", QPageSize::Tabloid, TPaperOrientation::Landscape, {}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages->Seen.clear();
        messages->Answers.clear();
        for (int answer : c.answers)
            messages->Answers << TMessageAnswer{answer, false};
        printer->Paper = QPageSize(c.paper);
        printer->PaperOrientation = c.orientation;
        printer->Jobs = 0;
        EXPECT_EQ(PrintLog(doc, false), c.printed);
        EXPECT_EQ(Questions(), c.asked ? QStringList{kClipQuestion} : QStringList{});
        EXPECT_EQ(printer->Jobs, c.printed ? 1 : 0);
        if (c.printed) {
            EXPECT_EQ(printer->Sheets, kLogFixturePages);
        }
    }
}

TEST_F(LogPrint, NoPrinterIsAnErrorAndPrintsNothing)
{
    SetPrinterService(nullptr);
    EXPECT_FALSE(PrintLog(doc, false));
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows.first().Kind, TMsgDlgType::mtError);
    EXPECT_TRUE(messages->Windows.first().MemoText.contains(QStringLiteral("No printers are installed.")));
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// Cancel in the status window stops the print before the next page and takes
// the job back: the printer's earlier output stays.
TEST_F(LogPrint, CancelTakesTheJobBackAndSaysSo)
{
    WriteBytes(pdf, "earlier");
    StatusWindow()->SetAborted(true);
    try {
        PrintLog(doc, false);
        ADD_FAILURE() << "no EZaruroAbort";
    } catch (const EZaruroAbort &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Operation aborted"));
    }
    StatusWindow()->SetAborted(false);
    EXPECT_EQ(printer->Jobs, 1);
    EXPECT_EQ(printer->Aborted, 1);
    EXPECT_EQ(ReadBytes(pdf), QByteArray("earlier"));
}

// On one thread the pages are drawn straight onto the printer; on more they are
// recorded on the workers and played onto it, or, on a printer that takes sheets
// made apart (the PDF printer), made whole on the workers and joined. The printed
// pages must not tell the roads apart: text, patterns, curves and page numbers land
// on the same pixels.
TEST_F(LogPrint, PagesMadeOnTheWorkersPrintAsPagesDrawnOnThePrinter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const struct {
        const char *road;
        int threads;
        bool apart;
    } roads[] = {{"drawn on the printer", 1, true}, {"recorded and played", 4, false}, {"made apart and joined", 4, true}};
    QList<QImage> printed[3];
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(roads[k].road);
        SetRenderThreads(roads[k].threads);
        printer->PagesApart = roads[k].apart;
        printer->FileName = dir.filePath(QStringLiteral("road%1.pdf").arg(k));
        TTestFeedback feedback;
        const TOutputResult result = WritePrintJob(doc, *printer, TPrintOptions{2, 5}, feedback);
        ASSERT_TRUE(result.Ok()) << result.Text.toStdString();
        EXPECT_EQ(feedback.Reports, (QList<QPair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
        EXPECT_EQ(printer->Sheets, 4);
        printed[k] = Rasterised(printer->FileName);
        ASSERT_EQ(printed[k].size(), 4);
    }
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page + 2);
        const QImage &direct = printed[0][page];
        // A blank page would match anything.
        ASSERT_GT(direct.width(), 1000);
        int inked = 0;
        for (int y = 0; y < direct.height(); y += 4)
            for (int x = 0; x < direct.width(); x += 4)
                inked += direct.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(inked, 2000);
        for (int k = 1; k < 3; ++k) {
            SCOPED_TRACE(roads[k].road);
            ASSERT_EQ(printed[k][page].size(), direct.size());
            const TControlComparison c = CompareWithControl(printed[k][page], direct, TControlTolerance{0, 0, 0});
            EXPECT_EQ(c.mismatches, 0) << "worst " << c.worst << " at " << c.worstAt.x() << "," << c.worstAt.y();
        }
    }
}

// A sheet the printer refuses stops the job with the printer's reason; the sheets
// it took before are printed, as on a printer that stops taking pages.
TEST_F(LogPrint, ASheetThePrinterRefusesStopsTheJobAndSaysWhy)
{
    SetRenderThreads(4);
    WriteBytes(pdf, "earlier");
    class TRefusingJob final : public IPrintJob {
    public:
        explicit TRefusingJob(std::unique_ptr<IPrintJob> inner) : inner_(std::move(inner)) {}
        QPagedPaintDevice *Device() override { return inner_->Device(); }
        bool NewPage() override { return inner_->NewPage(); }
        bool End() override { return inner_->End(); }
        bool Abort() override { return inner_->Abort(); }
        bool TakesPagesApart() const override { return true; }
        std::unique_ptr<IPageApart> NewPageApart() override { return inner_->NewPageApart(); }
        bool AddPageApart(IPageApart &page) override { return ++added_ < 3 && inner_->AddPageApart(page); }
        QString Error() const override { return added_ >= 3 ? QStringLiteral("Sheet 3 was refused.") : QString(); }

    private:
        std::unique_ptr<IPrintJob> inner_;
        int added_ = 0;
    };
    class TRefusingPrinter final : public IPrinterService {
    public:
        explicit TRefusingPrinter(TPdfFilePrinter &inner) : inner_(inner) {}
        QStringList PrinterNames() override { return inner_.PrinterNames(); }
        QString DefaultPrinterName() override { return inner_.DefaultPrinterName(); }
        int PrinterIndex() override { return inner_.PrinterIndex(); }
        void SetPrinterIndex(int index) override { inner_.SetPrinterIndex(index); }
        int ResolutionX() override { return inner_.ResolutionX(); }
        int ResolutionY() override { return inner_.ResolutionY(); }
        QSize PrintableArea() override { return inner_.PrintableArea(); }
        TPaperOrientation Orientation() override { return inner_.Orientation(); }
        std::unique_ptr<IPrintJob> BeginJob(const QString &title) override
        {
            return std::make_unique<TRefusingJob>(inner_.BeginJob(title));
        }
        bool PrinterSetup() override { return false; }

    private:
        TPdfFilePrinter &inner_;
    };
    TRefusingPrinter refusing(*printer);
    TTestFeedback feedback;
    const TOutputResult result = WritePrintJob(doc, refusing, TPrintOptions{}, feedback);
    EXPECT_EQ(result.Status, TOutputStatus::PrinterError);
    EXPECT_TRUE(result.Text.endsWith(QStringLiteral("the printer stopped the job. Sheet 3 was refused.")))
        << result.Text.toStdString();
    EXPECT_EQ(feedback.Reports.size(), 3);
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF-")) << "the two sheets taken are printed";
    EXPECT_EQ(printer->Sheets, 2);
}

// Cancel while the workers record pages ahead: the job is taken back after the
// pages already reported, and every worker has ended when the call returns.
TEST_F(LogPrint, CancelWhileRecordingAheadLeavesNoWorkerBehind)
{
    SetRenderThreads(4);
    WriteBytes(pdf, "earlier");
    // ThreadSanitizer starts a thread of its own with the first thread a program
    // makes; it must be counted before, not taken for a worker left behind.
    std::thread([] {}).join();
    const int before = Threads();
    TTestFeedback stopping(2);
    const TOutputResult result = WritePrintJob(doc, *printer, TPrintOptions{}, stopping);
    EXPECT_EQ(result.Status, TOutputStatus::Cancelled);
    EXPECT_EQ(stopping.Reports, (QList<QPair<int, int>>{{0, kLogFixturePages}, {1, kLogFixturePages}}));
    // Not more than before: an idle thread of Qt's own pool may end meanwhile.
    EXPECT_LE(Threads(), before);
    EXPECT_EQ(printer->Aborted, 1);
    EXPECT_EQ(ReadBytes(pdf), QByteArray("earlier"));
}

TEST_F(LogPrint, PageRangeBeyondTheLogIsHeldToItsPages)
{
    ASSERT_TRUE(PrintLog(doc, true, 4, 99));
    EXPECT_EQ(printer->Sheets, 2);
    EXPECT_FALSE(PrintLog(doc, true, 4, 2));
    EXPECT_EQ(printer->Jobs, 1);
}

} // namespace
} // namespace wm::test
