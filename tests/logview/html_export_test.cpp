/*
 * Checks the export of log pages to an HTML page with one PNG image per page, and the escaping of
 * the image names it refers to. The fixture loads a log document and narrows the dialog's default
 * options to two pages at a low resolution. The tests run the export into a folder under the
 * temporary directory and read back the files. Opening the result goes to the shell recorder,
 * where the tests count the requests.
 */
#include "log_fixture.h"

#include "foundation/exceptions.h"
#include "logview/html_export.h"
#include "logview/log_document.h"
#include "platform/shell_service.h"

#include <QDir>
#include <QImage>

#include <cmath>

namespace wm::test {
namespace {

class HtmlExport : public TLogFixture {
protected:
    void SetUp() override
    {
        TLogFixture::SetUp();
        // Starts as false so that a true value after an export with Display set can only come from
        // that export.
        settings->ExportDisplay = false;
        ShellRecorder()->Requests.clear();
    }
    bool Load() { return LoadFixtureDocument(doc); }
    // The options of the dialog's defaults for pages 1 to 2 into folder/log.html.
    THtmlExportOptions Options(const QString &folder)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        THtmlExportOptions o = DefaultHtmlOptions(doc);
        o.FileName = folder + QStringLiteral("/log.html");
        o.Dpi = 20;
        o.StartPage = 1;
        o.EndPage = 2;
        return o;
    }

    TLogDocument doc;
};

// In a URL '#' and '?' would end the path and '%' would start an escape, so these become percent
// codes; '&' and the quote become HTML entities. Spaces stay as they are.
TEST(HtmlSrc, NameIsEscapedOnlyWhereItWouldBreakTheTag)
{
    const struct {
        const char *Name;
        const char *Src;
    } cases[] = {
        {"/tmp/out/log1.png", "/tmp/out/log1.png"},
        {"/tmp/a#b/log1.png", "/tmp/a%23b/log1.png"},
        {"/tmp/100%/log1.png", "/tmp/100%25/log1.png"},
        {"/tmp/what?/log1.png", "/tmp/what%3F/log1.png"},
        {"/tmp/a&b \"c\"/log1.png", "/tmp/a&amp;b &quot;c&quot;/log1.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlSrcText(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Src)) << c.Name;
}

TEST_F(HtmlExport, PagesAndTableMatchTheGolden)
{
    ASSERT_TRUE(Load());
    const QString folder = dir.filePath(QStringLiteral("out"));
    THtmlExportOptions o = Options(folder);
    // The defaults run to the last page of the log; the end at page 2 comes from Options alone.
    EXPECT_EQ(DefaultHtmlOptions(doc).EndPage, kLogFixturePages);
    o.Display = true;
    RunHtmlExport(doc, o);

    QByteArray golden = ReadBytes(FixturePath(QStringLiteral("logview/log_html.golden")));
    ASSERT_FALSE(golden.isEmpty());
    // The temporary folder differs from run to run, so the golden holds a mark in its place.
    golden.replace("{FOLDER}", folder.toUtf8());
    EXPECT_EQ(ReadBytes(o.FileName), golden);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/log1.png")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/log2.png")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/log3.png")));
    // The page images say the resolution they were drawn at.
    EXPECT_EQ(std::lround(QImage(folder + QStringLiteral("/log1.png")).dotsPerMeterX() * 0.0254), 20);
    EXPECT_TRUE(settings->ExportDisplay);
    ASSERT_EQ(ShellRecorder()->Requests.size(), 1);
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, o.FileName);
}

TEST_F(HtmlExport, FolderWithAHashIsPercentEncoded)
{
    ASSERT_TRUE(Load());
    const QString folder = dir.filePath(QStringLiteral("a#b"));
    const THtmlExportOptions o = Options(folder);
    RunHtmlExport(doc, o);
    const QString html = QString::fromUtf8(ReadBytes(o.FileName));
    EXPECT_TRUE(html.contains(QStringLiteral("SRC=\"") + dir.path() + QStringLiteral("/a%23b/log1.png\"")))
        << html.toStdString();
    // Only the reference in the page is encoded; the folder on disk keeps its '#'.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/log2.png")));
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty());
}

TEST_F(HtmlExport, DefaultNameAndAPageBeyondTheLog)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(DefaultHtmlOptions(doc).FileName, settings->ProjectFolder + QStringLiteral("untitled.Html"));
    THtmlExportOptions o = Options(dir.filePath(QStringLiteral("late")));
    // The options count pages from 1 and the message counts from 0. Page 5 of the five exists, so
    // the export fails at page 6, which the message calls 5.
    o.StartPage = 5;
    o.EndPage = 6;
    try {
        RunHtmlExport(doc, o);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Page 5 is greater than the Page Count 5"));
    }
    // The page and its images go as one: the image before the failing page is
    // not kept either.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("late/log5.png"))));
    EXPECT_FALSE(QFileInfo::exists(o.FileName));
}

} // namespace
} // namespace wm::test
