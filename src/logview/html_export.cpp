/*
 * Turns a page range of a log document into numbered PNG files and a small HTML table that refers
 * to them. RunHtmlExport stores the display choice and calls ExportHtml, which packs its arguments
 * into options and has a failed WriteHtml result raised as an exception. WriteHtml checks
 * resolution and layout, draws the images, then writes the table. One TFileSet covers both, so it
 * is made before the first file is written and committed after the last.
 */
#include "logview/html_export.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "logview/sheet_output.h"
#include "platform/file_saver.h"
#include "platform/known_folders.h"
#include "platform/screen_metrics.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace wm {

QString HtmlSrcText(const QString &fileName)
{
    // "%" first, so the escapes that follow are not encoded again.
    QString text = fileName;
    text.replace(QLatin1Char('%'), QStringLiteral("%25"));
    text.replace(QLatin1Char('#'), QStringLiteral("%23"));
    text.replace(QLatin1Char('?'), QStringLiteral("%3F"));
    // "&" goes before the quote: the other way round, the "&" of "&quot;" would be escaped again.
    // A name such as 50% a&b#1.png ends as 50%25 a&amp;b%231.png.
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text;
}

THtmlExportOptions DefaultHtmlOptions(TLogDocument &doc)
{
    THtmlExportOptions o;
    // A log taken over from a list, or changed through the view options, has no Filename, so the
    // project folder and a fixed name stand in.
    o.FileName = doc.Filename.isEmpty()
                     ? IncludeTrailingPathDelimiter(DNA->ProjectFolder) + QStringLiteral("untitled.Html")
                     : ReplaceExtension(doc.Filename, QStringLiteral(".Html"));
    o.Dpi = ScreenMetrics().PixelsPerInch;
    o.StartPage = 1;
    o.EndPage = doc.GetPageCount();
    o.Color = TColorDepth::cdTrue;
    o.Compression = 2;
    o.Display = DNA->ExportDisplay;
    o.PatDensity = DNA->ExportPatDensity;
    return o;
}

TOutputResult WriteHtml(TLogDocument &doc, const QString &target, const THtmlExportOptions &o,
                        IJobFeedback &feedback)
{
    if (const QString refusal = DpiRefusal(o.Dpi); !refusal.isEmpty())
        return TOutputResult::Failed(TOutputStatus::DrawError, refusal);
    // LayoutError goes through GetPageCount, so the log is laid out with the current settings
    // before its page size is read.
    if (const QString error = doc.LayoutError(); !error.isEmpty())
        return TOutputResult::Failed(TOutputStatus::LayoutError, error);
    const TWRDraw &screen = doc.ScreenDraw();
    // Page sizes are in thousandths of an inch: a width of 8500 at 96 dpi gives 816 pixels.
    const int W = MulDiv(screen.PageWidth, o.Dpi, 1000);
    const int H = MulDiv(screen.PageHeight, o.Dpi, 1000);
    // Removing the extension by hand keeps a "." in a folder name out of it.
    const QString stem = ReplaceExtension(target, QString());
    // Both ends count, so pages 3 to 5 give 3. An end before the start gives 0 or less: no image
    // is drawn, and a table without rows is still written.
    const int count = o.EndPage - o.StartPage + 1;
    // sheet counts from 0 within the range: with StartPage 3, log.Html gets log3.png, then
    // log4.png.
    const auto imageOf = [&](int sheet) { return stem + QString::number(o.StartPage + sheet) + QStringLiteral(".png"); };
    // The page and its images go as one: a Cancel or a failure leaves all as
    // they were, never new images beside an earlier page; and they replace the
    // earlier page of that name with its images, never leave its last ones.
    QStringList outputFiles{target};
    for (int sheet = 0; sheet < count; ++sheet)
        outputFiles << imageOf(sheet);
    TFileSet files(outputFiles);
    files.ReplacesOutput(QStringLiteral("html ") + QFileInfo(target).absoluteFilePath());

    QStringList images;
    if (count > 0) {
        try {
            // The options count pages from 1, the sheets from 0.
            const TPagedSheets sheets(doc, o.StartPage - 1, count, W, H, o.Dpi, o.PatDensity, o.XMargin, o.YMargin);
            const TOutputResult written =
                WriteSheetsToRasterFiles(sheets, imageOf, TRasterFormat::rfPng, o.Color, o.Compression, feedback);
            if (!written.Ok())
                return written;
        } catch (const Exception &e) {
            return TOutputResult::Failed(TOutputStatus::DrawError, e.Message());
        }
        // The table holds absolute paths, so its references break once the images are moved.
        for (int k = 0; k < count; ++k)
            images << QFileInfo(imageOf(k)).absoluteFilePath();
    }

    QByteArray text("<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0>\n");
    for (const QString &image : images) {
        text += "  <TR>\n";
        text += "    <TD><IMG BORDER=0 SRC=\"" + HtmlSrcText(image).toUtf8() + "\"/></TD>\n";
        text += "  </TR>\n";
    }
    text += "</TABLE>\n";

    const TSaveResult saved = SaveFileBytes(target, text);
    if (!saved.Ok)
        return TOutputResult::Failed(TOutputStatus::FileError,
                                     QStringLiteral("Cannot write \"%1\": %2").arg(target, saved.Reason));
    if (!files.Commit())
        return TOutputResult::Failed(TOutputStatus::FileError, files.Result().Error);
    // A range from 5 to 2 makes count -2, hence the floor of 0.
    LogFilesLeftBeside(files, imageOf, std::max(count, 0));
    if (o.Display)
        DisplayWrittenFile(target);
    return TOutputResult::Done();
}

bool ExportHtml(TLogDocument &doc, const QString &fn, int dpi, int xm, int ym, TColorDepth colour, int start,
                int end, int compression, bool display)
{
    THtmlExportOptions o;
    o.FileName = fn;
    o.Dpi = dpi;
    o.StartPage = start;
    o.EndPage = end;
    o.Color = colour;
    o.Compression = compression;
    o.Display = display;
    o.PatDensity = DNA->ExportPatDensity;
    o.XMargin = xm;
    o.YMargin = ym;
    RaiseOutputFailure(WriteHtml(doc, fn, o, StatusWindowFeedback()));
    return true;
}

void RunHtmlExport(TLogDocument &doc, const THtmlExportOptions &o)
{
    // Stored before the export, so the choice stays even when the export raises.
    DNA->ExportDisplay = o.Display;
    ExportHtml(doc, o.FileName, o.Dpi, 0, 0, o.Color, o.StartPage, o.EndPage, o.Compression, DNA->ExportDisplay);
}

} // namespace wm
