#pragma once
// PDF files of a log document: one raster image per page, or the whole log as
// one tall page.
#include <QImage>
#include <QString>

namespace wm {

class TLogDocument;

// What the PDF dialog edits. Margins in thousandths of an inch; pages 1-based,
// inclusive.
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
};

// The values the dialog opens with: the proposed name and all pages.
TPdfOptions DefaultPdfOptions(TLogDocument &doc);

// Writes the options into the settings and the document's page range, then
// CreatePdf. A bare file name goes into the project folder.
void RunPdfExport(TLogDocument &doc, const TPdfOptions &options);

// Writes the PDF as the settings and the document's page range say; the batch
// flag takes all pages. The earlier file at fileName stays whole when the
// export fails; the file is opened only after a success. Raises Exception.
void CreatePdf(TLogDocument &doc, const QString &fileName, bool batch);
void CreatePdfMass(TLogDocument &doc, const QString &fileName);
// The whole log as a one-page PDF at the raster export's resolution.
void OnePagePdf(TLogDocument &doc, const QString &fileName);
// Page k (1-based within the document's PDF range) at the PDF resolution.
QImage GetPdfPage(TLogDocument &doc, int k, bool &freeIt);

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
