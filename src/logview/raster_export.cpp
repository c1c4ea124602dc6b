#include "logview/raster_export.h"

#include "compile/lv_header.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "logview/sheet_output.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace wm {

namespace {

// What each format brings: its file extension, the format's own option the
// dialog opens with (PNG: high compression, JPEG: quality) and its codec.
struct TRasterFormatFacts {
    const char *Extension;
    int DefaultOption;
    TImageCodec Codec;
};

const TRasterFormatFacts &factsOf(TRasterFormat format)
{
    // In the order of TRasterFormat.
    static const TRasterFormatFacts kFacts[] = {
        {".bmp", 0, TImageCodec::Bmp},
        {".png", 2, TImageCodec::Png},
        {".jpg", 100, TImageCodec::Jpeg},
        {".tif", 0, TImageCodec::Tiff},
    };
    return kFacts[int(format)];
}

bool isInchLog(const TLVHeader &header) { return std::fabs(header.UnitScalar - 1.0) <= 1e-7; }

} // namespace

QString ReplaceExtension(const QString &fileName, const QString &ext)
{
    const int start = int(FileNameStart(fileName));
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    if (dot < start)
        return fileName + ext;
    return fileName.left(dot) + ext;
}

QString PageFileName(const QString &root, int page)
{
    // Built piece by piece: a "%" in a folder or name is just a character.
    const int start = int(FileNameStart(root));
    const int dot = int(root.indexOf(QLatin1Char('.'), start));
    const QString number = QString::number(page);
    if (dot < 0)
        return root + number;
    return root.left(dot) + number + root.mid(dot);
}

TRasterImage ToColorDepth(QImage source, TColorDepth color, TRasterFormat format, int dpi)
{
    TRasterImage result;
    switch (color) {
    case TColorDepth::cdTrue:
        // An RGB32 source moved in stays unshared, so setting its resolution copies nothing.
        result.Pixels = std::move(source).convertToFormat(QImage::Format_RGB32);
        result.Format = TImageFormat::ifTrueColor;
        break;
    case TColorDepth::cdGray:
        result.Pixels = ToGray8(source);
        result.Format = TImageFormat::ifGray256;
        break;
    case TColorDepth::cdBW:
        if (format == TRasterFormat::rfJpeg) {
            result.Pixels = ToGray8(ThresholdToMono(source));
            result.Format = TImageFormat::ifGray256;
        } else {
            result.Pixels = ThresholdToMono(source);
            result.Format = TImageFormat::ifBlackWhite;
        }
        break;
    }
    const int dotsPerMeter = int(std::lround(std::max(dpi, 1) / 0.0254));
    result.Pixels.setDotsPerMeterX(dotsPerMeter);
    result.Pixels.setDotsPerMeterY(dotsPerMeter);
    return result;
}

TOutputResult WriteRasterFile(QImage source, const QString &fileName, TRasterFormat format,
                              TColorDepth color, int option, int dpi)
{
    TImageEncodeOptions encode;
    switch (format) {
    case TRasterFormat::rfPng:
        encode.PngLevel = std::clamp(option, 0, 2);
        break;
    case TRasterFormat::rfJpeg:
        encode.JpegQuality = std::clamp(option, 1, 100);
        break;
    case TRasterFormat::rfTiff:
        if (option < 0 || option > int(TTiffCompression::tcLZW))
            return TOutputResult::Failed(
                TOutputStatus::FileError,
                QStringLiteral("Unknown TIFF compression %1 for \"%2\".").arg(option).arg(fileName));
        encode.TiffCompression = TTiffCompression(option);
        break;
    case TRasterFormat::rfBmp:
        break;
    }
    const TRasterImage image = ToColorDepth(std::move(source), color, format, dpi);
    if (image.IsEmpty())
        return TOutputResult::Failed(TOutputStatus::DrawError,
                                     QStringLiteral("Cannot convert the image for \"%1\".").arg(fileName));
    QString error;
    if (!WriteImageFile(fileName, image, factsOf(format).Codec, encode, error))
        return TOutputResult::Failed(TOutputStatus::FileError, error);
    return TOutputResult::Done();
}

TRasterExportOptions DefaultRasterOptions(TLogDocument &doc, TRasterFormat format)
{
    const TLVHeader &header = *doc.WRList().Header;
    TRasterExportOptions o;
    o.Format = format;
    o.FileName = doc.Filename.isEmpty()
                     ? QString()
                     : ReplaceExtension(doc.Filename, QLatin1String(factsOf(format).Extension));
    o.Dpi = DNA->ExportDpi;
    o.PatDensity = DNA->ExportPatDensity;
    o.XMargin = DNA->ExportXMargin;
    o.YMargin = DNA->ExportYMargin;
    o.StartPage = 1;
    o.EndPage = doc.GetPageCount();
    o.Color = TColorDepth::cdTrue;
    o.Option = factsOf(format).DefaultOption;
    // The one-page scale is shown in the log's unit, so the header's depth per
    // inch is turned into depth per cm for a centimetre log.
    if (format == TRasterFormat::rfPng)
        DNA->OnePageScale = header.YScale * header.UnitScalar;
    o.OnePageScale = DNA->OnePageScale;
    o.OnePageHeader = DNA->OnePageHeader;
    o.OnePageFooter = DNA->OnePageFooter;
    o.Display = DNA->ExportDisplay;
    o.Inches = isInchLog(header);
    return o;
}

TOutputResult WriteRaster(TLogDocument &doc, const QString &target, const TRasterExportOptions &o,
                          IJobFeedback &feedback)
{
    if (const QString refusal = DpiRefusal(o.Dpi); !refusal.isEmpty())
        return TOutputResult::Failed(TOutputStatus::DrawError, refusal);
    if (const QString error = doc.LayoutError(); !error.isEmpty())
        return TOutputResult::Failed(TOutputStatus::LayoutError, error);
    // One file: written, then opened when asked.
    const auto single = [&](const ISheetSource &sheets) {
        TOutputResult result = WriteSheetsToRasterFiles(
            sheets, [&](int) { return target; }, o.Format, o.Color, o.Option, feedback);
        if (result.Ok() && o.Display)
            DisplayWrittenFile(target);
        return result;
    };
    const TWRDraw &screen = doc.ScreenDraw();
    const int W = MulDiv(screen.PageWidth, o.Dpi, 1000);
    const int H = MulDiv(screen.PageHeight, o.Dpi, 1000);
    try {
        if (o.OnePage) {
            if (const QString refusal = ScaleRefusal(o.OnePageScale); !refusal.isEmpty())
                return TOutputResult::Failed(TOutputStatus::OptionError, refusal);
            const TOnePageSheets sheets(doc, o.OnePageHeader, o.OnePageFooter, o.OnePageScale, o.Dpi, o.PatDensity,
                                        o.XMargin, o.YMargin);
            return single(sheets);
        }
        if (o.CurrentPage) {
            // page counts from the log's own start page; the raster wants its position.
            const int index = doc.page - doc.WRList().Header->StartPage;
            return single(TPagedSheets(doc, index, 1, W, H, o.Dpi, o.PatDensity, o.XMargin, o.YMargin));
        }
        const int count = o.EndPage - o.StartPage + 1;
        if (count <= 0)
            return TOutputResult::Done();
        const TPagedSheets sheets(doc, o.StartPage - 1, count, W, H, o.Dpi, o.PatDensity, o.XMargin, o.YMargin);
        // Numbered pages under one root name are one output from export to
        // export: a shorter set takes the longer earlier one's last pages away.
        return WriteSheetsToRasterFiles(
            sheets, [&](int sheet) { return PageFileName(target, o.StartPage + sheet); }, o.Format, o.Color,
            o.Option, feedback, QStringLiteral("pages ") + QFileInfo(target).absoluteFilePath());
    } catch (const Exception &e) {
        return TOutputResult::Failed(TOutputStatus::DrawError, e.Message());
    }
}

QString RasterWrittenText(const TRasterExportOptions &o)
{
    // Also when the file is to be shown: the program that shows it may be
    // missing or slow, and its window need not say where the file is.
    if (o.OnePage || o.CurrentPage)
        return QStringLiteral("The file was written to \"%1\".").arg(o.FileName);
    if (o.EndPage < o.StartPage)
        return {};
    if (o.EndPage == o.StartPage)
        return QStringLiteral("Page %1 was written to \"%2\".").arg(o.StartPage).arg(PageFileName(o.FileName, o.StartPage));
    return QStringLiteral("Pages %1 to %2 were written to \"%3\" to \"%4\".")
        .arg(o.StartPage)
        .arg(o.EndPage)
        .arg(PageFileName(o.FileName, o.StartPage), PageFileName(o.FileName, o.EndPage));
}

void RunRasterExport(TLogDocument &doc, const TRasterExportOptions &o)
{
    DNA->ExportDpi = o.Dpi;
    DNA->ExportPatDensity = o.PatDensity;
    DNA->ExportXMargin = o.XMargin;
    DNA->ExportYMargin = o.YMargin;
    DNA->ExportDisplay = o.Display;
    // The one-page choices are kept once the log can be laid out.
    if (o.OnePage && doc.LayoutError().isEmpty()) {
        DNA->OnePageScale = o.OnePageScale;
        DNA->OnePageHeader = o.OnePageHeader;
        DNA->OnePageFooter = o.OnePageFooter;
    }
    RaiseOutputFailure(WriteRaster(doc, o.FileName, o, StatusWindowFeedback()));
}

} // namespace wm
