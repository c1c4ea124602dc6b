/*
 * Writes a log as a PDF, either page by page or as one tall page, and fills and stores the options
 * for it. WritePdf works from the options it is given and answers with a result, while CreatePdf
 * and OnePagePdf build theirs from the settings in DNA, call it with the status window's feedback
 * and raise what went wrong. RunPdfExport hands its choices to CreatePdf by way of those settings,
 * so it has to store them first. Both forms check their input, make a sheet source and pass it to
 * WriteSheetsToPdf.
 */
#include "logview/pdf_export.h"

#include "compile/lv_header.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_math.h"
#include "foundation/dn_format.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "logview/raster_export.h"
#include "logview/sheet_output.h"
#include "platform/known_folders.h"

#include <QFileInfo>

#include <memory>

namespace wm {

namespace {

bool hasFolder(const QString &fileName)
{
    // Either separator counts on its own, so "sub/a.pdf" is used as it stands and only a bare
    // "a.pdf" goes into the project folder.
    return fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'));
}

QString inProjectFolder(const QString &name)
{
    // The setting is kept without a trailing delimiter.
    return IncludeTrailingPathDelimiter(DNA->ProjectFolder) + name;
}

TOutputResult displayWritten(const QString &fileName, const TPdfOptions &o)
{
    if (o.AutoDisplay && QFileInfo::exists(fileName))
        DisplayWrittenFile(fileName);
    return TOutputResult::Done();
}

TOutputResult writeOnePage(TLogDocument &doc, const QString &target, const TPdfOptions &o, IJobFeedback &feedback)
{
    if (const QString error = doc.LayoutError(); !error.isEmpty())
        return TOutputResult::Failed(TOutputStatus::LayoutError, error);
    if (const QString refusal = ScaleRefusal(o.OnePageScale); !refusal.isEmpty())
        return TOutputResult::Failed(TOutputStatus::OptionError, refusal);
    // Held by pointer so that the try covers only the making of the sheet, and the sheet can be
    // let go before the file is shown.
    std::unique_ptr<TOnePageSheets> sheets;
    try {
        sheets = std::make_unique<TOnePageSheets>(doc, o.OnePageHeader, o.OnePageFooter, o.OnePageScale,
                                                  o.OnePageDpi, o.PatDensity, o.XMargin, o.YMargin);
    } catch (const Exception &e) {
        return TOutputResult::Failed(TOutputStatus::DrawError, e.Message());
    }
    const TOutputResult result = WriteSheetsToPdf(*sheets, target, feedback);
    sheets.reset();
    return result.Ok() ? displayWritten(target, o) : result;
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
    // A resolution not in the list, 150 say, selects index 2, which is 300.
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
    // Index 3 comes here, as does any index outside the list.
    default:
        return 600;
    }
}

QString MarginToText(int thousandths, double factor)
{
    // 500 thousandths at factor 2.54 are shown as 1.27. Two decimals are kept, so 123 at factor 1
    // shows as 0.12 and is read back as 120.
    return FormatLocal(QStringLiteral("%.2f"), {TFmtArg(thousandths * factor / 1000.0)});
}

int MarginFromValue(double value, double factor) { return int(Round(value * 1000.0 / factor)); }

QString PdfMassFileName(TLogDocument &doc)
{
    return inProjectFolder(ViewCaptionToName(doc.Caption()) + QStringLiteral(".pdf"));
}

TPdfOptions DefaultPdfOptions(TLogDocument &doc)
{
    const TLVHeader &header = *doc.WRList().Header;
    TPdfOptions o;
    // A log without a file name is proposed under its caption in the project folder; otherwise the
    // PDF lies beside the log, "a.b.log" giving "a.b.pdf".
    o.FileName = doc.Filename.isEmpty() ? PdfMassFileName(doc) : ReplaceExtension(doc.Filename, QStringLiteral(".pdf"));
    o.Dpi = DNA->PdfDpi;
    o.PatDensity = DNA->ExportPatDensity;
    o.XMargin = DNA->ExportXMargin;
    o.YMargin = DNA->ExportYMargin;
    o.AutoDisplay = DNA->PdfAutoDisplay;
    o.StartPage = 1;
    o.EndPage = doc.GetPageCount();
    o.OnePage = DNA->PdfOnePage;
    // The one page is drawn at the log's own scale in its display unit (per cm
    // for a centimetre log); the header keeps depth per inch.
    o.OnePageScale = header.YScale * header.UnitScalar;
    o.OnePageDpi = DNA->ExportDpi;
    o.OnePageHeader = DNA->OnePageHeader;
    o.OnePageFooter = DNA->OnePageFooter;
    return o;
}

TOutputResult WritePdf(TLogDocument &doc, const QString &target, const TPdfOptions &o, IJobFeedback &feedback)
{
    // Only the resolution this form draws at is checked, and before any size is worked out from
    // it.
    if (const QString refusal = DpiRefusal(o.OnePage ? o.OnePageDpi : o.Dpi); !refusal.isEmpty())
        return TOutputResult::Failed(TOutputStatus::DrawError, refusal);
    if (o.OnePage)
        return writeOnePage(doc, target, o, feedback);
    if (const QString error = doc.LayoutError(); !error.isEmpty())
        return TOutputResult::Failed(TOutputStatus::LayoutError, error);
    // An EndPage of 0, as a log without pages would give, is refused here too, so count below is
    // at least 1.
    if (o.StartPage < 1 || o.EndPage < o.StartPage)
        return TOutputResult::Failed(TOutputStatus::LayoutError,
                                     QStringLiteral("No pages to write to \"%1\" (pages %2 to %3).")
                                         .arg(target)
                                         .arg(o.StartPage)
                                         .arg(o.EndPage));
    const TWRDraw &screen = doc.ScreenDraw();
    // Page sizes are in thousandths of an inch: 8500 at 300 per inch makes 2550 pixels.
    const int width = int(Round(screen.PageWidth * double(o.Dpi) / 1000.0));
    const int height = int(Round(screen.PageHeight * double(o.Dpi) / 1000.0));
    const int count = o.EndPage - o.StartPage + 1;
    // Pages count from 1 and sheets from 0, so pages 3 to 5 become first 2 and count 3.
    const TPagedSheets sheets(doc, o.StartPage - 1, count, width, height, o.Dpi, o.PatDensity, o.XMargin, o.YMargin);
    const TOutputResult result = WriteSheetsToPdf(sheets, target, feedback);
    if (!result.Ok())
        return result;
    return displayWritten(target, o);
}

void StorePdfOptions(const TPdfOptions &o)
{
    DNA->PdfDpi = o.Dpi;
    DNA->ExportPatDensity = o.PatDensity;
    DNA->ExportXMargin = o.XMargin;
    DNA->ExportYMargin = o.YMargin;
    DNA->PdfAutoDisplay = o.AutoDisplay;
    DNA->PdfOnePage = o.OnePage;
}

void RunPdfExport(TLogDocument &doc, const TPdfOptions &o)
{
    const QString fileName = hasFolder(o.FileName) ? o.FileName : inProjectFolder(o.FileName);
    StorePdfOptions(o);
    CreatePdf(doc, fileName, o.StartPage, o.EndPage);
}

void CreatePdf(TLogDocument &doc, const QString &fileName, int startPage, int endPage)
{
    TPdfOptions o = DefaultPdfOptions(doc);
    o.StartPage = startPage;
    o.EndPage = endPage;
    RaiseOutputFailure(WritePdf(doc, fileName, o, StatusWindowFeedback()));
}

void CreatePdfMass(TLogDocument &doc, const QString &fileName) { CreatePdf(doc, fileName, 1, doc.GetPageCount()); }

void CallPDFMass(TLogDocument &doc) { CreatePdfMass(doc, PdfMassFileName(doc)); }

void OnePagePdf(TLogDocument &doc, const QString &fileName)
{
    TPdfOptions o = DefaultPdfOptions(doc);
    // Set over the stored choice for this call; the settings are not changed.
    o.OnePage = true;
    RaiseOutputFailure(WritePdf(doc, fileName, o, StatusWindowFeedback()));
}

} // namespace wm
