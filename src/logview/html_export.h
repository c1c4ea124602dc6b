#pragma once
// An HTML page that shows pages of a log document as PNG images, one table row
// per page.
#include "logview/raster_export.h"

#include <QString>

namespace wm {

class TLogDocument;

// What the HTML dialog edits. Pages 1-based, inclusive; Compression is the PNG
// level (0 low, 1 medium, 2 high).
struct THtmlExportOptions {
    QString FileName;
    int Dpi = 96;
    int StartPage = 1;
    int EndPage = 1;
    TColorDepth Color = TColorDepth::cdTrue;
    int Compression = 2;
    bool Display = false;
};

THtmlExportOptions DefaultHtmlOptions(TLogDocument &doc);

// Writes fn without its extension + page number + ".png" for each page and fn
// itself (UTF-8, LF) referring to them. xm and ym are the page margins as
// PageToRaster takes them (the dialog's export passes 0). Raises Exception
// when a page or a file cannot be made.
bool ExportHtml(TLogDocument &doc, const QString &fn, int dpi, int xm, int ym, TColorDepth colour, int start,
                int end, int compression, bool display);

// Stores Display as the settings' ExportDisplay and exports.
void RunHtmlExport(TLogDocument &doc, const THtmlExportOptions &options);

// The image's full file name as it stands between the quotes of SRC: "&" and
// '"' escaped for HTML, "%", "#" and "?" percent-encoded.
QString HtmlSrcText(const QString &fileName);

} // namespace wm
