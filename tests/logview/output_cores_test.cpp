/*
 * Runs the log's outputs (PDF, raster images, HTML with page images, and a print job) through
 * their write functions and checks what they leave on disk. The fixture loads one compiled log,
 * and each test hands it to the outputs with a scripted feedback object that either lets the run
 * finish or cancels after a given number of page reports. Files are planted beforehand with known
 * bytes, so a later comparison tells whether an output replaced them, left them alone or removed
 * them. Snapshots of the settings and the document are compared the same way. The last test needs
 * no document and maps each result status to the exception or message it ends in.
 */
#include "log_fixture.h"
#include "test_feedback.h"

#include "foundation/exceptions.h"
#include "foundation/log_file.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "logview/html_export.h"
#include "logview/log_document.h"
#include "logview/log_print.h"
#include "logview/output_result.h"
#include "logview/pdf_export.h"
#include "logview/raster_export.h"
#include "platform/file_saver.h"
#include "platform/printer_service.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <functional>

namespace wm::test {
namespace {

// Planted in a target before a run. Equal bytes afterwards mean the file was left alone, different
// bytes mean it was replaced.
const QByteArray kEarlier = "the earlier file";

// One output through its core, with the files a cancel after its second page
// must leave as they were.
struct TOutputCase {
    const char *Name;
    QStringList Kept;
    std::function<TOutputResult(IJobFeedback &)> Write;
};

class OutputCores : public TLogFixture {
protected:
    // The base SetUp runs first because settings and dir, used here and in Out, come from it. A
    // failed ASSERT here makes the test framework skip the test body, so no test runs on an
    // unloaded document.
    void SetUp() override
    {
        TLogFixture::SetUp();
        settings->ExportDisplay = false;
        settings->PdfAutoDisplay = false;
        ASSERT_TRUE(LoadFixtureDocument(doc));
    }
    QString Out(const QString &name) const { return dir.filePath(name); }
    // Every persisted setting, as the settings file would hold it.
    QString SettingsText()
    {
        // Saving comes before the read, so a setting an output changed only in memory shows up in
        // the text as well.
        settings->SaveSettings();
        return settings->WrINI->Text();
    }
    // The compiled log with its header, the pages and what the view shows.
    QByteArray DocumentState()
    {
        QByteArray state;
        QBuffer buffer(&state);
        buffer.open(QIODevice::WriteOnly);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(doc.WRList().SaveToStream(buffer));
        // Appended after the streamed list so that a change of the viewed page, the file name or
        // the modified flag alone also makes two snapshots differ.
        state += QStringLiteral("|%1|%2|%3|%4")
                     .arg(doc.GetPageCount())
                     .arg(doc.page)
                     .arg(doc.Filename)
                     .arg(doc.Modified())
                     .toUtf8();
        return state;
    }

    TLogDocument doc;
};

// Each output runs through once to its end and once with a feedback that
// cancels after page 2: the second run says so, made exactly two pages, and left
// the earlier files as they were; neither run changed the settings or the
// document.
TEST_F(OutputCores, CancelAfterTheSecondPageLeavesFilesSettingsAndDocumentAlone)
{
    // The options come from the dialogs' defaults before anything is watched.
    TPdfOptions pdf = DefaultPdfOptions(doc);
    pdf.Dpi = 30;
    pdf.OnePage = false;
    TRasterExportOptions raster = DefaultRasterOptions(doc, TRasterFormat::rfPng);
    raster.Dpi = 20;
    TRasterExportOptions jpeg = DefaultRasterOptions(doc, TRasterFormat::rfJpeg);
    jpeg.Dpi = 20;
    THtmlExportOptions html = DefaultHtmlOptions(doc);
    html.Dpi = 20;
    // The counts below rely on every output covering the whole log. Here the end page is set by
    // hand; for PDF and raster the two ASSERTs below check that the default already is the last
    // page.
    html.EndPage = kLogFixturePages;
    TPdfFilePrinter printer(Out(QStringLiteral("printed.pdf")));
    printer.Dpi = 30;
    ASSERT_EQ(pdf.EndPage, kLogFixturePages);
    ASSERT_EQ(raster.EndPage, kLogFixturePages);

    // The lambdas hold doc, the options and the printer by reference, so these must outlive the
    // array. A raster target is only a pattern: log.png yields log1.png, log2.png and so on, which
    // is why Kept names numbered files and not the target.
    const TOutputCase cases[] = {
        {"pdf", {Out(QStringLiteral("log.pdf"))},
         [&](IJobFeedback &f) { return WritePdf(doc, Out(QStringLiteral("log.pdf")), pdf, f); }},
        {"raster", {Out(QStringLiteral("log3.png")), Out(QStringLiteral("log5.png"))},
         [&](IJobFeedback &f) { return WriteRaster(doc, Out(QStringLiteral("log.png")), raster, f); }},
        {"jpeg", {Out(QStringLiteral("log3.jpg")), Out(QStringLiteral("log5.jpg"))},
         [&](IJobFeedback &f) { return WriteRaster(doc, Out(QStringLiteral("log.jpg")), jpeg, f); }},
        {"html", {Out(QStringLiteral("web.html")), Out(QStringLiteral("web3.png"))},
         [&](IJobFeedback &f) { return WriteHtml(doc, Out(QStringLiteral("web.html")), html, f); }},
        {"print", {printer.FileName},
         [&](IJobFeedback &f) { return WritePrintJob(doc, printer, TPrintOptions{}, f); }},
    };
    for (const TOutputCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Taken once per output and compared after both runs, so a change made by one output is
        // not blamed on the next.
        const QString settingsBefore = SettingsText();
        const QByteArray documentBefore = DocumentState();
        // The full run must overwrite these. That proves Kept names files the output really
        // writes; with a wrong name, the check after the cancelled run would pass without testing
        // anything.
        for (const QString &file : c.Kept)
            WriteBytes(file, kEarlier);
        TTestFeedback whole;
        const TOutputResult done = c.Write(whole);
        EXPECT_EQ(done.Status, TOutputStatus::Success) << done.Text.toStdString();
        ASSERT_EQ(whole.Reports.size(), kLogFixturePages);
        // Each report is a pair of pages done and pages in all, made before the page is finished.
        // With five pages the reports run from (0, 5) to (4, 5), never (5, 5).
        EXPECT_EQ(whole.Reports.last(), qMakePair(kLogFixturePages - 1, kLogFixturePages));
        for (const QString &file : c.Kept)
            EXPECT_NE(ReadBytes(file), kEarlier) << file.toStdString();
        EXPECT_EQ(SettingsText(), settingsBefore);
        EXPECT_EQ(DocumentState(), documentBefore);

        // The full run has just replaced the files, so the known bytes are planted again for the
        // cancelled one.
        for (const QString &file : c.Kept)
            WriteBytes(file, kEarlier);
        TTestFeedback stopping(2);
        const TOutputResult cancelled = c.Write(stopping);
        EXPECT_EQ(cancelled.Status, TOutputStatus::Cancelled);
        EXPECT_TRUE(cancelled.Text.isEmpty());
        // Reports for pages one and two and no third: the run stopped at the cancel instead of
        // going on and throwing the rest away.
        EXPECT_EQ(stopping.Reports, (QList<QPair<int, int>>{{0, kLogFixturePages}, {1, kLogFixturePages}}));
        for (const QString &file : c.Kept)
            EXPECT_EQ(ReadBytes(file), kEarlier) << file.toStdString();
        EXPECT_EQ(SettingsText(), settingsBefore);
        EXPECT_EQ(DocumentState(), documentBefore);
    }
    // Only the print case uses this printer: its full run and its cancelled run each begin a job,
    // and only the second is aborted.
    EXPECT_EQ(printer.Aborted, 1);
    EXPECT_EQ(printer.Jobs, 2);
}

// An output of several files (a PNG of every page, an HTML page with its page
// images) goes as one: a Cancel after any page, or a file of the set that cannot
// be written, leaves every file as it was (bytes and times) and nothing beside
// them; a run to its end replaces them all.
TEST_F(OutputCores, AnOutputOfSeveralFilesIsReplacedAsOne)
{
    TRasterExportOptions raster = DefaultRasterOptions(doc, TRasterFormat::rfPng);
    raster.Dpi = 20;
    THtmlExportOptions html = DefaultHtmlOptions(doc);
    html.Dpi = 20;
    html.EndPage = kLogFixturePages;
    // The times are compared to the second. A date well in the past makes any rewrite visible,
    // even one with the same bytes or within the second the file was planted.
    const QDateTime earlierTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    struct TSetCase {
        const char *Name;
        QString Folder;
        QStringList Files;
        std::function<TOutputResult(IJobFeedback &)> Write;
    };
    QList<TSetCase> cases;
    for (const char *name : {"pages", "html"}) {
        TSetCase c{name, Out(QString::fromLatin1(name)), {}, {}};
        QDir().mkpath(c.Folder);
        const bool isHtml = c.Name == QLatin1String("html");
        const QString target = c.Folder + (isHtml ? QStringLiteral("/web.html") : QStringLiteral("/log.png"));
        for (int page = 1; page <= kLogFixturePages; ++page)
            c.Files << c.Folder + QStringLiteral("/%1%2.png").arg(isHtml ? "web" : "log").arg(page);
        if (isHtml) {
            c.Files << target;
            // The target is copied because it ends with this pass of the loop, while Write is
            // called in the next loop. The options and doc are held by reference and live until
            // the test ends.
            c.Write = [&, target](IJobFeedback &f) { return WriteHtml(doc, target, html, f); };
        } else {
            c.Write = [&, target](IJobFeedback &f) { return WriteRaster(doc, target, raster, f); };
        }
        cases << c;
    }
    for (const TSetCase &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const QString &file : c.Files) {
            // The path is part of the bytes, so each file has its own content and two files
            // exchanged by mistake would show.
            WriteBytes(file, kEarlier + file.toUtf8());
            QFile f(file);
            // The time is set after the bytes are written, since writing would move it, and Qt
            // needs the file open to set it.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(earlierTime, QFileDevice::FileModificationTime));
        }
        // One line per file with name, time and content hash, sorted by name. Hidden files are
        // listed too, so a temporary file left behind adds a line and fails the comparison.
        const auto state = [&] {
            QStringList out;
            for (const QFileInfo &info : QDir(c.Folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                out << info.fileName() + QLatin1Char(' ') + info.lastModified().toString(Qt::ISODate) + QLatin1Char(' ')
                           + QString::number(qHash(ReadBytes(info.filePath())));
            return out;
        };
        const QStringList before = state();
        // Stops at four of the five pages, so every cancel comes with at least one page still to
        // make.
        for (int k = 1; k < kLogFixturePages; ++k) {
            TTestFeedback stopping(k);
            EXPECT_EQ(c.Write(stopping).Status, TOutputStatus::Cancelled) << k;
            EXPECT_EQ(state().join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString())
                << "a Cancel after page " << k;
        }
        // Each file of the set fails in turn, the first as well as the last: five runs for the
        // images, six for HTML, whose list ends with the page itself. The files already made in
        // such a run must not reach their places.
        for (const QString &file : c.Files) {
            SetSaveFaultForTesting(TSaveFault::Write, file);
            TTestFeedback whole;
            EXPECT_EQ(c.Write(whole).Status, TOutputStatus::FileError) << file.toStdString();
            ClearSaveFaultForTesting();
            EXPECT_EQ(state().join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString())
                << file.toStdString() << " could not be written";
        }
        TTestFeedback whole;
        EXPECT_TRUE(c.Write(whole).Ok());
        const QStringList after = state();
        // An ASSERT because the loop below indexes both lists. As both are sorted by name, equal
        // positions stand for the same file.
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            EXPECT_NE(after[i], before[i]);
    }
}

// Every output of numbered files written again with fewer pages under the same
// name replaces the longer earlier one whole: none of its pages stays beside the
// new ones. A numbered file past the new pages that no export wrote stays as it
// is, named in the run log.
TEST_F(OutputCores, AShorterOutputTakesAwayTheLongerEarlierOnesLastPages)
{
    struct TPagesCase {
        const char *Name;
        // Read only by the raster branch of write; the html case merely fills it.
        TRasterFormat Format;
        const char *Extension; // of the pages; "html" writes web.html with PNG pages
    };
    // A run log of the test's own: one an earlier test made may be gone.
    const QString runLog = dir.filePath(QStringLiteral("own-run.log"));
    WriteBytes(runLog, QByteArray());
    ASSERT_NE(StatusWindow(), nullptr);
    std::unique_ptr<TLogFile> kept = std::make_unique<TLogFile>(runLog);
    // Puts the test's log in place and keeps the former one in kept. The guard is declared after
    // kept and so runs first, also when an ASSERT leaves early: it swaps the former log back
    // before kept destroys the test's own.
    std::swap(StatusWindow()->Log_File, kept);
    const auto restoreLog = qScopeGuard([&] { std::swap(StatusWindow()->Log_File, kept); });
    const TPagesCase cases[] = {
        {"html", TRasterFormat::rfPng, "html"},    {"png", TRasterFormat::rfPng, "png"},
        {"bmp", TRasterFormat::rfBmp, "bmp"},      {"jpeg", TRasterFormat::rfJpeg, "jpg"},
        {"tiff", TRasterFormat::rfTiff, "tif"},
    };
    for (const TPagesCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = Out(QString::fromLatin1(c.Name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const bool html = c.Name == QLatin1String("html");
        const QString target = folder + (html ? QStringLiteral("/web.html") : QStringLiteral("/log.") + c.Extension);
        // The path of page n: page(3) is web3.png for html and log3.tif for tiff. Only the
        // bracketed name goes through arg, so a percent sign in the folder stays as it is.
        const auto page = [&](int n) {
            return folder + (html ? QStringLiteral("/web%1.png") : QStringLiteral("/log%1.") + c.Extension).arg(n);
        };
        const auto write = [&](int pages) {
            TTestFeedback feedback;
            if (html) {
                THtmlExportOptions o = DefaultHtmlOptions(doc);
                o.Dpi = 20;
                o.EndPage = pages;
                return WriteHtml(doc, target, o, feedback);
            }
            TRasterExportOptions o = DefaultRasterOptions(doc, c.Format);
            o.Dpi = 20;
            o.EndPage = pages;
            return WriteRaster(doc, target, o, feedback);
        };
        // The long output comes first and its five pages are checked, as otherwise the absence of
        // pages 3 to 5 after the short run would prove nothing.
        ASSERT_TRUE(write(kLogFixturePages).Ok());
        for (int n = 1; n <= kLogFixturePages; ++n)
            ASSERT_TRUE(QFileInfo::exists(page(n))) << n;
        ASSERT_TRUE(write(2).Ok());
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QStringList expected{QFileInfo(page(1)).fileName(), QFileInfo(page(2)).fileName()};
        if (html)
            expected << QStringLiteral("web.html");
        // Matches the order of the directory listing: web.html was appended last but sorts before
        // web1.png, because the dot comes before the digits.
        expected.sort();
        EXPECT_EQ(files, expected);

        // The short run has removed page 3, so this one is the test's own file under a page's
        // name. The next export must tell it from a page written by an export.
        WriteBytes(page(3), kEarlier);
        ASSERT_TRUE(write(2).Ok());
        EXPECT_EQ(ReadBytes(page(3)), kEarlier) << "a file no export wrote stays";
        EXPECT_TRUE(QString::fromUtf8(ReadBytes(runLog)).contains(page(3)))
            << "and is named in the run log";
    }
}

// The export routines end a core's result as they always ended an output.
TEST(OutputResult, FailuresRaiseOrShowAsTheRoutinesAlwaysDid)
{
    // Without the fixture, the test makes its own message script, folder and status window, and
    // frees the window at the end while the other two still exist.
    ScopedScriptedMessages messages;
    QTemporaryDir dir;
    CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
    // Shown means the call returned normally but left a message window; Nothing means it returned
    // without one.
    enum class TEnd { Nothing, Abort, InOut, Other, Shown };
    const struct {
        TOutputStatus Status;
        TEnd End;
    } cases[] = {
        {TOutputStatus::Success, TEnd::Nothing},     {TOutputStatus::Cancelled, TEnd::Abort},
        {TOutputStatus::FileError, TEnd::InOut},     {TOutputStatus::OptionError, TEnd::Shown},
        {TOutputStatus::LayoutError, TEnd::Other},   {TOutputStatus::DrawError, TEnd::Other},
        {TOutputStatus::PrinterError, TEnd::Other},  {TOutputStatus::Declined, TEnd::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Status));
        // Cleared for each status, or the window of the OptionError case would be found again in a
        // later one.
        messages->Windows.clear();
        TEnd end = TEnd::Nothing;
        QString text;
        // The first matching handler wins, so the general Exception comes last and catches only
        // what the two specific ones did not.
        try {
            RaiseOutputFailure(TOutputResult::Failed(c.Status, QStringLiteral("why")));
        } catch (const EZaruroAbort &e) {
            end = TEnd::Abort;
            text = e.Message();
        } catch (const EInOutError &e) {
            end = TEnd::InOut;
            text = e.Message();
        } catch (const Exception &e) {
            end = TEnd::Other;
            text = e.Message();
        }
        if (end == TEnd::Nothing && !messages->Windows.isEmpty()) {
            end = TEnd::Shown;
            text = messages->Windows.first().MemoText;
        }
        EXPECT_EQ(end, c.End);
        // A cancel ends in its fixed text and drops the reason passed in, while every other
        // failure must carry it. Success is also given a reason here and must still do nothing.
        if (c.End == TEnd::Abort) {
            EXPECT_EQ(text, QStringLiteral("Operation aborted"));
        } else if (c.End != TEnd::Nothing) {
            EXPECT_TRUE(text.contains(QStringLiteral("why"))) << text.toStdString();
        }
    }
    FreeStatusWindow();
}

} // namespace
} // namespace wm::test
