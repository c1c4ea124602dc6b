#pragma once
// PDF files of a log document: one raster image per page, or the whole log as
// one tall page.
#include "logview/output_result.h"

#include <QString>

namespace wm {

class IJobFeedback;
class TLogDocument;

// What the PDF dialog edits. Margins in thousandths of an inch; pages 1-based,
// inclusive. The one-page form draws the log at OnePageScale (the log's display
// unit) and OnePageDpi with the chosen header and footer (0 none, 1 or 2).
struct TPdfOptions {
    QString FileName;
    int Dpi = 300;
    double PatDensity = 1.0;
    int XMargin = 0;
    int YMargin = 0;
    bool AutoDisplay = false;
    int StartPage = 1;
    int EndPage = 1;
    bool OnePage = false;
    double OnePageScale = 1.0;
    int OnePageDpi = 300;
    int OnePageHeader = 0;
    int OnePageFooter = 0;
};

// The values the dialog opens with: the proposed name, all pages, and the
// settings' resolutions, margins and one-page choices with the log's own scale.
TPdfOptions DefaultPdfOptions(TLogDocument &doc);

// Writes the PDF into target (options.FileName is the dialog's and not read):
// pages StartPage to EndPage at Dpi, or the one page. The file is replaced only
// once it is complete, so a failure or a cancel leaves the earlier file whole;
// with AutoDisplay it is opened after a success. The feedback hears of every
// page (of the one page, of every band of it) and may stop the export before
// any of them.
TOutputResult WritePdf(TLogDocument &doc, const QString &target, const TPdfOptions &options,
                       IJobFeedback &feedback);

// Writes the resolution, density, margins, display and one-page choice into
// the settings, where every later PDF reads them.
void StorePdfOptions(const TPdfOptions &options);

// Writes the options into the settings, then CreatePdf with their pages. A bare
// file name goes into the project folder.
void RunPdfExport(TLogDocument &doc, const TPdfOptions &options);

// The PDF as the settings say (resolution, margins, one page or not), pages
// startPage to endPage, with the status window's progress and Cancel. Raises
// Exception (EZaruroAbort "Operation aborted" after a cancel); the earlier file
// at fileName stays whole then.
void CreatePdf(TLogDocument &doc, const QString &fileName, int startPage, int endPage);
// Every page, as the batch runs write them.
void CreatePdfMass(TLogDocument &doc, const QString &fileName);
// The whole log as a one-page PDF at the raster export's resolution.
void OnePagePdf(TLogDocument &doc, const QString &fileName);

// The project folder + the caption's name + ".pdf".
QString PdfMassFileName(TLogDocument &doc);
void CallPDFMass(TLogDocument &doc);

// The dialog's resolution list: "96", "120", "300", "600", "1200".
int PdfDpiToIndex(int dpi);
int PdfIndexToDpi(int index);

// Margins shown in the user's unit (factor 1 for inches, 2.54 for cm).
QString MarginToText(int thousandths, double factor);
int MarginFromValue(double value, double factor);

} // namespace wm
