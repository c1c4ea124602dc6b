#pragma once
// Raster images of a log document: every page, a range of pages, the page the
// view shows, or the whole log as one tall page, in BMP, PNG, JPEG or TIFF.
#include "logview/output_result.h"
#include "platform/image_codec.h"

#include <QImage>
#include <QString>

namespace wm {

class IJobFeedback;
class TLogDocument;

// The colour choice of the export dialogs: "True Color", "Gray Scale",
// "Black and White".
enum class TColorDepth { cdTrue, cdGray, cdBW };

enum class TRasterFormat { rfBmp, rfPng, rfJpeg, rfTiff };

// What the export dialog edits. Margins are in thousandths of an inch; Option
// is the format's own choice: PNG level (0 low, 1 medium, 2 high), JPEG
// quality (0..100) or TIFF compression index (0..7, as TTiffCompression);
// BMP has none.
struct TRasterExportOptions {
    TRasterFormat Format = TRasterFormat::rfPng;
    QString FileName;
    int Dpi = 300;
    double PatDensity = 1.0;
    int XMargin = 0;
    int YMargin = 0;
    bool CurrentPage = false;
    bool OnePage = false;
    double OnePageScale = 1.0;      // in the log's display unit
    int OnePageHeader = 0;
    int OnePageFooter = 0;
    int StartPage = 1;              // 1-based, inclusive
    int EndPage = 1;
    TColorDepth Color = TColorDepth::cdTrue;
    int Option = 0;
    bool Display = false;
    bool Inches = true;             // the log's unit, for the dialog's labels
};

// The values the dialog opens with. For PNG the settings' OnePageScale is
// preset to the log's scale in its display unit.
TRasterExportOptions DefaultRasterOptions(TLogDocument &doc, TRasterFormat format);

// Writes the image files the options ask for, named from target
// (options.FileName is the dialog's and not read): the whole log as one page,
// the page the view shows, or pages StartPage to EndPage each into its numbered
// file (PageFileName). Every file is replaced only once it is complete; the
// feedback hears of every numbered page and may stop before any of them, so the
// pages not reached keep their earlier files. A single file is opened after a
// success when Display is set. A single file (the one page, the view's page)
// reports its bands and may stop between them, leaving its earlier file.
TOutputResult WriteRaster(TLogDocument &doc, const QString &target, const TRasterExportOptions &options,
                          IJobFeedback &feedback);

// Writes the margins back into the settings and the files, with the status
// window's progress and Cancel. Raises Exception when a page cannot be made or
// a file cannot be written (EZaruroAbort "Operation aborted" after a cancel);
// files written before stay.
void RunRasterExport(TLogDocument &doc, const TRasterExportOptions &options);

// The run log's line once the export has written its files: where they went
// (nothing for an empty page range).
QString RasterWrittenText(const TRasterExportOptions &options);

// The name of one page's file: root's folder + its file name up to the first
// "." + the number + the rest ("log.png", 3 -> "log3.png").
QString PageFileName(const QString &root, int page);

// The pixels in the colour depth asked for, tagged with the resolution they
// were drawn at (dpi), so that a program reading the file prints it at its
// size: grey is
// 8-bit, black and white a mid-grey threshold without dithering (for JPEG,
// which holds no 1-bit images, 8-bit grey of only black and white). A true-colour
// source handed over (moved in) is taken as it is, without a copy of its pixels.
TRasterImage ToColorDepth(QImage source, TColorDepth color, TRasterFormat format, int dpi);

// Writes one page image drawn at dpi in the format with its option (see
// TRasterExportOptions); the file records that resolution. A file error names the file, or the option that
// cannot be written; a draw error says the image could not be converted. A source
// moved in is converted without a copy (see ToColorDepth).
TOutputResult WriteRasterFile(QImage source, const QString &fileName, TRasterFormat format,
                              TColorDepth color, int option, int dpi);

// The file name with its extension (from the last "." of the name part)
// replaced by ext (".pdf"); ext is appended when the name has none.
QString ReplaceExtension(const QString &fileName, const QString &ext);

} // namespace wm
