#include "log_fixture.h"

#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "logview/log_print.h"
#include "platform/printer_service.h"

#include <QPageSize>
#include <QRegularExpression>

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

TEST_F(LogPrint, PageRangeBeyondTheLogIsHeldToItsPages)
{
    ASSERT_TRUE(PrintLog(doc, true, 4, 99));
    EXPECT_EQ(printer->Sheets, 2);
    EXPECT_FALSE(PrintLog(doc, true, 4, 2));
    EXPECT_EQ(printer->Jobs, 1);
}

} // namespace
} // namespace wm::test
