#include "logview/html_export.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "logview/log_document.h"
#include "platform/file_saver.h"
#include "platform/known_folders.h"
#include "platform/screen_metrics.h"

#include <QFileInfo>
#include <QStringList>

namespace wm {

QString HtmlSrcText(const QString &fileName)
{
    // "%" first, so the escapes that follow are not encoded again.
    QString text = fileName;
    text.replace(QLatin1Char('%'), QStringLiteral("%25"));
    text.replace(QLatin1Char('#'), QStringLiteral("%23"));
    text.replace(QLatin1Char('?'), QStringLiteral("%3F"));
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text;
}

THtmlExportOptions DefaultHtmlOptions(TLogDocument &doc)
{
    THtmlExportOptions o;
    o.FileName = doc.Filename.isEmpty()
                     ? IncludeTrailingPathDelimiter(DNA->ProjectFolder) + QStringLiteral("untitled.Html")
                     : ReplaceExtension(doc.Filename, QStringLiteral(".Html"));
    o.Dpi = ScreenMetrics().PixelsPerInch;
    o.StartPage = 1;
    o.EndPage = doc.GetPageCount();
    o.Color = TColorDepth::cdTrue;
    o.Compression = 2;
    o.Display = DNA->ExportDisplay;
    return o;
}

bool ExportHtml(TLogDocument &doc, const QString &fn, int dpi, int xm, int ym, TColorDepth colour, int start,
                int end, int compression, bool display)
{
    doc.RequireLayout();
    const TWRDraw &screen = doc.ScreenDraw();
    const int W = MulDiv(screen.PageWidth, dpi, 1000);
    const int H = MulDiv(screen.PageHeight, dpi, 1000);
    // Removing the extension by hand keeps a "." in a folder name out of it.
    const QString stem = ReplaceExtension(fn, QString());

    QStringList images;
    for (int i = start; i <= end; ++i) {
        PageProgress(i - start, end - start + 1);
        const QImage source = doc.PageToRaster(i - 1, W, H, dpi, DNA->ExportPatDensity, xm, ym);
        if (source.isNull())
            continue;
        const QString name = stem + QString::number(i) + QStringLiteral(".png");
        SaveRaster(source, name, TRasterFormat::rfPng, colour, compression);
        images << QFileInfo(name).absoluteFilePath();
    }

    QByteArray text("<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0>\n");
    for (const QString &image : images) {
        text += "  <TR>\n";
        text += "    <TD><IMG BORDER=0 SRC=\"" + HtmlSrcText(image).toUtf8() + "\"/></TD>\n";
        text += "  </TR>\n";
    }
    text += "</TABLE>\n";

    const TSaveResult saved = SaveFileBytes(fn, text);
    if (!saved.Ok)
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(fn, saved.Reason));
    if (display)
        OpenHyperlink(fn, 5);
    return true;
}

void RunHtmlExport(TLogDocument &doc, const THtmlExportOptions &o)
{
    DNA->ExportDisplay = o.Display;
    ExportHtml(doc, o.FileName, o.Dpi, 0, 0, o.Color, o.StartPage, o.EndPage, o.Compression, DNA->ExportDisplay);
}

} // namespace wm
