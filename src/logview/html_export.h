#pragma once
// An HTML page that shows pages of a log document as PNG images, one table row
// per page.
#include "logview/raster_export.h"

#include <QString>

namespace wm {

class IJobFeedback;
class TLogDocument;

// What the HTML dialog edits. Pages 1-based, inclusive; Compression is the PNG
// level (0 low, 1 medium, 2 high); margins in thousandths of an inch (the
// dialog's export has none).
struct THtmlExportOptions {
    QString FileName;
    int Dpi = 96;
    int StartPage = 1;
    int EndPage = 1;
    TColorDepth Color = TColorDepth::cdTrue;
    int Compression = 2;
    bool Display = false;
    double PatDensity = 1.0;
    int XMargin = 0;
    int YMargin = 0;
};

THtmlExportOptions DefaultHtmlOptions(TLogDocument &doc);

// Writes target without its extension + page number + ".png" for each page
// and then target itself (UTF-8, LF) referring to them (options.FileName is the
// dialog's and not read); opens target after a success when Display is set.
// The files are replaced as one, once all are complete: the feedback hears of
// every page and may stop before any of them, and a Cancel or a failure leaves
// every page image and target as they were.
TOutputResult WriteHtml(TLogDocument &doc, const QString &target, const THtmlExportOptions &options,
                        IJobFeedback &feedback);

// WriteHtml with the settings' pattern density and the status window's
// progress and Cancel. xm and ym are the page margins as PageToRaster takes
// them. Raises Exception when a page or a file cannot be made (EZaruroAbort
// "Operation aborted" after a cancel).
bool ExportHtml(TLogDocument &doc, const QString &fn, int dpi, int xm, int ym, TColorDepth colour, int start,
                int end, int compression, bool display);

// Stores Display as the settings' ExportDisplay and exports.
void RunHtmlExport(TLogDocument &doc, const THtmlExportOptions &options);

// The image's full file name as it stands between the quotes of SRC: "&" and
// '"' escaped for HTML, "%", "#" and "?" percent-encoded.
QString HtmlSrcText(const QString &fileName);

} // namespace wm
