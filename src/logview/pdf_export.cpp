#include "logview/pdf_export.h"

#include "compile/lv_header.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_math.h"
#include "foundation/dn_format.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "logview/log_document.h"
#include "logview/raster_export.h"
#include "platform/known_folders.h"
#include "platform/pdf_graphic.h"

#include <QFileInfo>

namespace wm {

namespace {

bool hasFolder(const QString &fileName)
{
    return fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'));
}

QString inProjectFolder(const QString &name)
{
    // The setting is kept without a trailing delimiter.
    return IncludeTrailingPathDelimiter(DNA->ProjectFolder) + name;
}

void displayWritten(const QString &fileName)
{
    if (DNA->PdfAutoDisplay && QFileInfo::exists(fileName))
        ShellOpen(fileName);
}

} // namespace

int PdfDpiToIndex(int dpi)
{
    switch (dpi) {
    case 96:
        return 0;
    case 120:
        return 1;
    case 600:
        return 3;
    case 1200:
        return 4;
    default:
        return 2;
    }
}

int PdfIndexToDpi(int index)
{
    switch (index) {
    case 0:
        return 96;
    case 1:
        return 120;
    case 2:
        return 300;
    case 4:
        return 1200;
    default:
        return 600;
    }
}

QString MarginToText(int thousandths, double factor)
{
    return FormatLocal(QStringLiteral("%.2f"), {TFmtArg(thousandths * factor / 1000.0)});
}

int MarginFromValue(double value, double factor) { return int(Round(value * 1000.0 / factor)); }

QString PdfMassFileName(TLogDocument &doc)
{
    return inProjectFolder(ViewCaptionToName(doc.Caption()) + QStringLiteral(".pdf"));
}

TPdfOptions DefaultPdfOptions(TLogDocument &doc)
{
    TPdfOptions o;
    o.FileName = doc.Filename.isEmpty() ? PdfMassFileName(doc) : ReplaceExtension(doc.Filename, QStringLiteral(".pdf"));
    o.Dpi = DNA->PdfDpi;
    o.PatDensity = DNA->ExportPatDensity;
    o.XMargin = DNA->ExportXMargin;
    o.YMargin = DNA->ExportYMargin;
    o.AutoDisplay = DNA->PdfAutoDisplay;
    doc.PdfStartPage = 1;
    doc.PdfEndPage = doc.GetPageCount();
    o.StartPage = doc.PdfStartPage;
    o.EndPage = doc.PdfEndPage;
    o.OnePage = DNA->PdfOnePage;
    return o;
}

void RunPdfExport(TLogDocument &doc, const TPdfOptions &o)
{
    const QString fileName = hasFolder(o.FileName) ? o.FileName : inProjectFolder(o.FileName);
    DNA->PdfDpi = o.Dpi;
    DNA->ExportPatDensity = o.PatDensity;
    DNA->ExportXMargin = o.XMargin;
    DNA->ExportYMargin = o.YMargin;
    DNA->PdfAutoDisplay = o.AutoDisplay;
    DNA->PdfOnePage = o.OnePage;
    doc.PdfStartPage = o.StartPage;
    doc.PdfEndPage = o.EndPage;
    CreatePdf(doc, fileName, false);
}

QImage GetPdfPage(TLogDocument &doc, int k, bool &freeIt)
{
    PageProgress(k - 1, doc.PdfEndPage - doc.PdfStartPage + 1);
    QImage image = doc.PageToRaster(k + doc.PdfStartPage - 2, doc.PdfWidth, doc.PdfHeight, DNA->PdfDpi,
                                    DNA->ExportPatDensity, DNA->ExportXMargin, DNA->ExportYMargin);
    freeIt = !image.isNull();
    return image;
}

void CreatePdf(TLogDocument &doc, const QString &fileName, bool batch)
{
    if (DNA->PdfOnePage) {
        OnePagePdf(doc, fileName);
        return;
    }
    doc.RequireLayout();
    if (batch) {
        doc.PdfStartPage = 1;
        doc.PdfEndPage = doc.GetPageCount();
    }
    if (doc.PdfStartPage < 1 || doc.PdfEndPage < doc.PdfStartPage)
        throw Exception(QStringLiteral("No pages to write to \"%1\" (pages %2 to %3).")
                            .arg(fileName)
                            .arg(doc.PdfStartPage)
                            .arg(doc.PdfEndPage));
    const TWRDraw &screen = doc.ScreenDraw();
    doc.PdfWidth = int(Round(screen.PageWidth * double(DNA->PdfDpi) / 1000.0));
    doc.PdfHeight = int(Round(screen.PageHeight * double(DNA->PdfDpi) / 1000.0));

    // The writer replaces the file only once every page is in, so a page that
    // raises leaves the earlier file as it was, and nothing is opened then.
    TPdfGraphic pdf;
    const bool ok = pdf.MultiSaveToFile(fileName, doc.PdfEndPage - doc.PdfStartPage + 1,
                                        [&doc](int k, bool &freeIt) { return GetPdfPage(doc, k, freeIt); });
    if (!ok)
        throw EInOutError(pdf.Error);
    displayWritten(fileName);
}

void CreatePdfMass(TLogDocument &doc, const QString &fileName) { CreatePdf(doc, fileName, true); }

void CallPDFMass(TLogDocument &doc) { CreatePdfMass(doc, PdfMassFileName(doc)); }

void OnePagePdf(TLogDocument &doc, const QString &fileName)
{
    doc.RequireLayout();
    const TLVHeader &header = *doc.WRList().Header;
    // OnePageToRaster takes the scale in the log's unit (per cm for a
    // centimetre log), the header keeps depth per inch.
    const QImage image = doc.OnePageToRaster(DNA->OnePageHeader, DNA->OnePageFooter,
                                             header.YScale * header.UnitScalar, DNA->ExportDpi,
                                             DNA->ExportXMargin, DNA->ExportYMargin);
    // A PDF asked for and not written is a failure, not a quiet return.
    if (image.isNull())
        throw Exception(QStringLiteral("No image of the log could be made; \"%1\" is not written.").arg(fileName));
    TPdfGraphic pdf;
    pdf.Assign(image);
    if (!pdf.SaveToFile(fileName))
        throw EInOutError(pdf.Error);
    displayWritten(fileName);
}

} // namespace wm
