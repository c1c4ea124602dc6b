/*
 * Draws the sheets of a log in bands of rows on worker threads and writes them into one PDF or one
 * image file per sheet. bandsOf lists the bands, runBands has the workers make each one and hands
 * the results over in list order, and the take functions feed them to a writer that begins a page
 * or file at a sheet's first band and ends it at the last. Drawing failures travel as exceptions
 * and become draw errors; a writer's failure stops the run with false, and its text is filled in
 * afterwards. A target is committed only after its last band.
 */
#include "logview/sheet_output.h"

#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "foundation/ordered_run.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "platform/bmp_band_writer.h"
#include "platform/file_saver.h"
#include "platform/image_codec.h"
#include "platform/jpeg_band_writer.h"
#include "platform/pdf_page_writer.h"
#include "platform/png_band_writer.h"
#include "platform/row_deflate.h"
#include "platform/tiff_band_writer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

namespace wm {

namespace {


// One band of one sheet, in file order.
struct TBand {
    // Sheet counts from 0 within the source, not from the log's first page; Y0 is a row of that
    // sheet.
    int Sheet = 0;
    int Y0 = 0;
    int Rows = 0;
    // First and Last begin and end a page or file; a sheet that fits in one band has both set.
    bool First = false;
    bool Last = false;
};

std::vector<TBand> bandsOf(int sheets, int height, int bandRows)
{
    std::vector<TBand> bands;
    // Rounded up: 1000 rows in bands of 256 make (1000 + 255) / 256 = 4 bands, the last of 232
    // rows. bandRows must be above 0.
    const int perSheet = (height + bandRows - 1) / bandRows;
    bands.reserve(std::size_t(sheets) * std::size_t(std::max(perSheet, 0)));
    for (int s = 0; s < sheets; ++s)
        for (int y = 0; y < height; y += bandRows) {
            const int rows = std::min(bandRows, height - y);
            bands.push_back({s, y, rows, y == 0, y + rows >= height});
        }
    return bands;
}

// Draws a band, turning a failed allocation into the message the sheet images
// have always given.
QImage drawBand(const ISheetSource &sheets, const TBand &band)
{
    QImage image;
    try {
        image = sheets.Band(band.Sheet, band.Y0, band.Rows);
    } catch (const std::bad_alloc &) {
        image = QImage();
    }
    // The writers are opened for Size(), so a band of another width or height must not reach them.
    if (image.isNull() || image.height() != band.Rows || image.width() != sheets.Size().width())
        throw Exception(QStringLiteral("Out of memory creating bitmap (%1x%2)")
                            .arg(sheets.Size().width())
                            .arg(band.Rows));
    return image;
}

// Reports a sheet once as its first band is taken; a single sheet reports its bands.
class TBandProgress {
public:
    TBandProgress(IJobFeedback &feedback, int sheets, int bands) : fFeedback(feedback), fSheets(sheets), fBands(bands) {}
    // Three sheets report 0, 1 and 2 of 3, whatever their bands; a single sheet of eight bands
    // reports 0 to 7 of 8. It is called before the band is written.
    void Taking(int index, const TBand &band)
    {
        if (fSheets > 1) {
            if (band.First)
                fFeedback.Progress(band.Sheet, fSheets);
        } else {
            fFeedback.Progress(index, fBands);
        }
    }

private:
    IJobFeedback &fFeedback;
    int fSheets, fBands;
};

// The numbered files past a set that are looked for, and the files a run log line names.
constexpr int kMaxPagesNamedPast = 10000;
constexpr int kFilesNamed = 20;

TOutputResult endOf(TOrderedEnd end, const QString &writerError)
{
    switch (end) {
    case TOrderedEnd::Done:
        return TOutputResult::Done();
    case TOrderedEnd::Cancelled:
        return TOutputResult::Failed(TOutputStatus::Cancelled);
    // take answered false. The callers pass an empty text and put the writer's own in once the run
    // is over.
    case TOrderedEnd::Stopped:
        break;
    }
    return TOutputResult::Failed(TOutputStatus::FileError, writerError);
}

// Runs the bands; a drawing failure becomes a draw error.
template <class T>
TOutputResult runBands(const std::vector<TBand> &bands, const std::function<T(const TBand &)> &make,
                       const std::function<bool(const TBand &, T &&)> &take, const QString &writerError,
                       IJobFeedback &feedback, int window = 0)
{
    try {
        // make runs on the workers and may run for several bands at once, while take gets the
        // values in the order of bands. The writers and the callers' taken counter rely on that
        // order and on one take at a time.
        const TOrderedEnd end = RunOrdered<T>(
            int(bands.size()), RenderThreads(), [&](int i) { return make(bands[std::size_t(i)]); },
            [&](int i, T &&value) { return take(bands[std::size_t(i)], std::move(value)); }, feedback, window);
        return endOf(end, writerError);
    } catch (const Exception &e) {
        return TOutputResult::Failed(TOutputStatus::DrawError, e.Message());
    } catch (const std::bad_alloc &) {
        return TOutputResult::Failed(TOutputStatus::DrawError, QStringLiteral("Out of memory"));
    }
}

TOutputResult checkSheets(const ISheetSource &sheets, const QString &target)
{
    const QSize size = sheets.Size();
    if (sheets.Count() > 0 && size.width() > 0 && size.height() > 0)
        return TOutputResult::Done();
    // A sheet of no size: the drawing says why (a resolution not above 0, say).
    if (sheets.Count() > 0)
        try {
            // Called for the exception it may raise; the image is dropped, and without an
            // exception the general message below is used.
            sheets.Band(0, 0, 1);
        } catch (const Exception &e) {
            return TOutputResult::Failed(TOutputStatus::DrawError, e.Message());
        }
    return TOutputResult::Failed(TOutputStatus::DrawError,
                                 QStringLiteral("No image of the log could be made; \"%1\" is not written.").arg(target));
}

// A band deflated for a PNG or PDF.
TOutputResult deflatedSheets(const ISheetSource &sheets, TPixelKind kind, int level,
                             const std::function<bool(const TBand &, const TEncodedBand &)> &write,
                             IJobFeedback &feedback)
{
    const std::vector<TBand> bands = bandsOf(sheets.Count(), sheets.Size().height(), kSheetBandRows);
    TBandProgress progress(feedback, sheets.Count(), int(bands.size()));
    int taken = 0;
    return runBands<TEncodedBand>(
        bands,
        [&](const TBand &band) {
            // Drawing and deflating both happen in the worker, which leaves only the writing to be
            // done in order. DeflateBand is told which band ends its sheet.
            TEncodedBand encoded = DeflateBand(drawBand(sheets, band), kind, level, band.Last);
            // A worker can only return a band or throw, so a deflate error travels as an exception
            // and ends as a draw error, not a file error.
            if (!encoded.Ok())
                throw Exception(encoded.Error);
            return encoded;
        },
        [&](const TBand &band, TEncodedBand &&encoded) {
            progress.Taking(taken++, band);
            return write(band, encoded);
        },
        QString(), feedback);
}

} // namespace

// ---- Sources ----

TPagedSheets::TPagedSheets(TLogDocument &doc, int first, int count, int W, int H, int dpi, double density, int xm,
                           int ym)
    : fDoc(doc), fFirst(first), fCount(count), fW(W), fH(H), fDpi(dpi), fDensity(density), fXMargin(xm),
      fYMargin(ym)
{
    // Paged here, once, so that the workers only read the layout; texts this
    // output cannot hold at the end of the log are named before it is drawn.
    doc.RequireLayout();
    doc.WarnOfTextsCutAtTheEnd(dpi);
}

QSize TPagedSheets::Size() const
{
    if (fDpi <= 0)
        return {};
    // Margins are in thousandths of an inch and come on both sides: 250 at 300 per inch is 75
    // pixels, so a width of 2550 becomes 2700.
    return QSize(fW + 2 * MulDiv(fXMargin, fDpi, 1000), fH + 2 * MulDiv(fYMargin, fDpi, 1000));
}

// Workers may call this at the same time for different bands, so it must change nothing they
// share. With fFirst 2, sheet 0 is the log's third page.
QImage TPagedSheets::Band(int sheet, int y0, int rows) const
{
    return fDoc.PageBandToRaster(fFirst + sheet, fW, fH, fDpi, fDensity, fXMargin, fYMargin, y0, rows);
}

TOnePageSheets::TOnePageSheets(TLogDocument &doc, int header, int footer, double scale, int dpi, double density,
                               int xm, int ym)
    : fSheet(std::make_unique<TOnePageSheet>(doc, header, footer, scale, dpi, density, xm, ym)), fDpi(dpi)
{
}

// Defined here, where TOnePageSheet is a complete type, as unique_ptr needs to delete it.
TOnePageSheets::~TOnePageSheets() = default;

QSize TOnePageSheets::Size() const { return fSheet->Size(); }

QImage TOnePageSheets::Band(int, int y0, int rows) const { return fSheet->Band(y0, rows); }

TPixelKind PixelKindOf(TColorDepth color)
{
    switch (color) {
    case TColorDepth::cdGray:
        return TPixelKind::Gray8;
    case TColorDepth::cdBW:
        return TPixelKind::Mono1;
    case TColorDepth::cdTrue:
        break;
    }
    return TPixelKind::Rgb24;
}

// ---- PDF ----

TOutputResult WriteSheetsToPdf(const ISheetSource &sheets, const QString &target, IJobFeedback &feedback)
{
    if (TOutputResult bad = checkSheets(sheets, target); !bad.Ok())
        return bad;
    TPdfPageWriter pdf;
    if (!pdf.Open(target))
        return TOutputResult::Failed(TOutputStatus::FileError, pdf.Error());
    const QSize size = sheets.Size();
    TOutputResult result = deflatedSheets(
        sheets, TPixelKind::Rgb24, PdfZlibLevel,
        [&](const TBand &band, const TEncodedBand &encoded) {
            // Any false here stops the run and becomes a file error. A page is begun at its first
            // band and must be ended after its last, before the next sheet's first band comes.
            if (band.First && !pdf.BeginPage(size.width(), size.height(), sheets.Dpi(), TPixelKind::Rgb24))
                return false;
            if (!pdf.WriteImageBand(encoded))
                return false;
            return !band.Last || pdf.EndPage();
        },
        feedback);
    if (result.Status == TOutputStatus::FileError)
        result.Text = pdf.Error();
    if (!result.Ok()) {
        // A cancel and a draw error come this way too, so no half-written PDF is committed.
        pdf.Abandon();
        return result;
    }
    if (!pdf.Commit())
        return TOutputResult::Failed(TOutputStatus::FileError, pdf.Error());
    return TOutputResult::Done();
}

// ---- Raster files ----

namespace {

// One file per sheet for the formats written band by band, opened at its first
// band and committed at its last.
template <class Writer>
class TSheetFiles {
public:
    TSheetFiles(const std::function<QString(int)> &fileOf, const std::function<bool(Writer &, const QString &)> &open)
        : fFileOf(fileOf), fOpen(open)
    {
    }
    // A cancel or a drawing failure ends the run in the middle of a sheet without calling End; the
    // open file is given up here. Committed files are no longer held, so they are not affected.
    ~TSheetFiles()
    {
        if (fWriter)
            fWriter->Abandon();
    }
    Writer *Begin(const TBand &band)
    {
        // Later bands of a sheet get the writer opened for its first; a band that came before its
        // sheet's first would get null.
        if (band.First) {
            fWriter = std::make_unique<Writer>();
            if (!fOpen(*fWriter, fFileOf(band.Sheet))) {
                // Copied out before the reset, since the writer holds the text; imageBands and
                // pngSheets read it after the run.
                fError = fWriter->Error();
                fWriter.reset();
                return nullptr;
            }
        }
        return fWriter.get();
    }
    // Needs the writer Begin returned: without one the failure branch would use a null pointer.
    // The answer false stops the run.
    bool End(const TBand &band, bool written)
    {
        if (!written) {
            fError = fWriter->Error();
            fWriter->Abandon();
            fWriter.reset();
            return false;
        }
        if (!band.Last)
            return true;
        const bool committed = fWriter->Commit();
        if (!committed)
            fError = fWriter->Error();
        fWriter.reset();
        return committed;
    }
    const QString &Error() const { return fError; }

private:
    // A reference, so the function given to the constructor must outlive this object; fOpen is a
    // copy of its own.
    const std::function<QString(int)> &fFileOf;
    std::function<bool(Writer &, const QString &)> fOpen;
    std::unique_ptr<Writer> fWriter;
    QString fError;
};

// BMP, TIFF and JPEG take the drawn rows and convert them as they write. A drawn band
// is many times a deflated one, so each worker holds at most one beyond the band
// being written.
template <class Writer>
TOutputResult imageBands(const ISheetSource &sheets, const std::function<QString(int)> &fileOf,
                         const std::function<bool(Writer &, const QString &)> &open, IJobFeedback &feedback)
{
    // Declared outside the run so that its error can still be read after it, and an unfinished
    // file is given up when this function returns.
    TSheetFiles<Writer> files(fileOf, open);
    const std::vector<TBand> bands = bandsOf(sheets.Count(), sheets.Size().height(), kSheetBandRows);
    TBandProgress progress(feedback, sheets.Count(), int(bands.size()));
    int taken = 0;
    TOutputResult result = runBands<QImage>(
        bands, [&](const TBand &band) { return drawBand(sheets, band); },
        [&](const TBand &band, QImage &&image) {
            progress.Taking(taken++, band);
            Writer *writer = files.Begin(band);
            if (!writer)
                return false;
            const bool written = writer->WriteBand(image);
            image = QImage();
            return files.End(band, written);
        },
        QString(), feedback, RenderThreads());
    if (result.Status == TOutputStatus::FileError)
        result.Text = files.Error();
    return result;
}

TOutputResult pngSheets(const ISheetSource &sheets, const std::function<QString(int)> &fileOf, TPixelKind kind,
                        int option, IJobFeedback &feedback)
{
    const QSize size = sheets.Size();
    TSheetFiles<TPngBandWriter> files(fileOf, [&](TPngBandWriter &w, const QString &name) {
        return w.Open(name, size.width(), size.height(), kind, sheets.Dpi());
    });
    // The option is held to 0..2 before the level is looked up: 5 counts as 2, -1 as 0.
    TOutputResult result = deflatedSheets(
        sheets, kind, PngZlibLevel(std::clamp(option, 0, 2)),
        [&](const TBand &band, const TEncodedBand &encoded) {
            TPngBandWriter *writer = files.Begin(band);
            // When Begin could not open the file, the && skips End, which needs a writer.
            return writer && files.End(band, writer->WriteBand(encoded));
        },
        feedback);
    if (result.Status == TOutputStatus::FileError)
        result.Text = files.Error();
    return result;
}

TOutputResult rasterFiles(const ISheetSource &sheets, const std::function<QString(int)> &fileOf,
                          TRasterFormat format, TColorDepth color, int option, IJobFeedback &feedback)
{
    const QSize size = sheets.Size();
    const TPixelKind kind = PixelKindOf(color);
    switch (format) {
    case TRasterFormat::rfPng:
        return pngSheets(sheets, fileOf, kind, option, feedback);
    case TRasterFormat::rfBmp:
        return imageBands<TBmpBandWriter>(sheets, fileOf,
                                          [&](TBmpBandWriter &w, const QString &name) {
                                              return w.Open(name, size.width(), size.height(), kind, sheets.Dpi());
                                          },
                                          feedback);
    case TRasterFormat::rfTiff:
        // Tested before the cast to TTiffCompression and before a file is opened. fileOf(0) is
        // valid, as checkSheets has made sure of a first sheet.
        if (option < 0 || option > int(TTiffCompression::tcLZW))
            return TOutputResult::Failed(
                TOutputStatus::FileError,
                QStringLiteral("Unknown TIFF compression %1 for \"%2\".").arg(option).arg(fileOf(0)));
        return imageBands<TTiffBandWriter>(sheets, fileOf,
                                           [&](TTiffBandWriter &w, const QString &name) {
                                               return w.Open(name, size.width(), size.height(), kind, sheets.Dpi(),
                                                             TTiffCompression(option));
                                           },
                                           feedback);
    case TRasterFormat::rfJpeg:
        break;
    }
    return imageBands<TJpegBandWriter>(sheets, fileOf,
                                       [&](TJpegBandWriter &w, const QString &name) {
                                           return w.Open(name, size.width(), size.height(), kind, sheets.Dpi(),
                                                         option);
                                       },
                                       feedback);
}

} // namespace

TOutputResult WriteSheetsToRasterFiles(const ISheetSource &sheets, const std::function<QString(int)> &fileOf,
                                       TRasterFormat format, TColorDepth color, int option,
                                       IJobFeedback &feedback, const QString &outputName)
{
    if (TOutputResult bad = checkSheets(sheets, sheets.Count() > 0 ? fileOf(0) : QString()); !bad.Ok())
        return bad;
    // The pages go as one: never a folder of earlier and new pages mixed.
    QStringList files;
    for (int sheet = 0; sheet < sheets.Count(); ++sheet)
        files << fileOf(sheet);
    // Made before the first writer opens a file, and committed only when each page has been
    // written. On a cancel or an error it goes out of scope uncommitted.
    TFileSet pages(files);
    pages.ReplacesOutput(outputName);
    TOutputResult result = rasterFiles(sheets, fileOf, format, color, option, feedback);
    if (result.Ok() && !pages.Commit())
        return TOutputResult::Failed(TOutputStatus::FileError, pages.Result().Error);
    // WriteRaster names an output only for numbered pages, so a single file looks for no
    // neighbours.
    if (result.Ok() && !outputName.isEmpty())
        LogFilesLeftBeside(pages, fileOf, sheets.Count());
    return result;
}

void LogFilesLeftBeside(const TFileSet &set, const std::function<QString(int)> &fileOf, int count)
{
    QStringList left;
    // Both searches write paths in the same absolute, cleaned form; otherwise removeDuplicates
    // would miss a file found by both.
    for (const QString &file : set.LeftBeside())
        left << QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // A longer earlier set no output is known to have written (one made before
    // outputs were recorded, or whose record is gone): its numbers run on.
    for (int k = count; k < count + kMaxPagesNamedPast; ++k) {
        const QFileInfo next(fileOf(k));
        // The first gap ends the search: after pages 1 to 3, existing files 4, 5 and 7 give 4 and
        // 5.
        if (!next.exists())
            break;
        left << QDir::cleanPath(next.absoluteFilePath());
    }
    left.removeDuplicates();
    if (left.isEmpty())
        return;
    QStringList named;
    for (const QString &file : std::as_const(left).mid(0, kFilesNamed))
        named << QLatin1Char('"') + file + QLatin1Char('"');
    QString text = named.join(QStringLiteral(", "));
    // With 25 files left, 20 are named and the text ends in "and 5 more".
    if (left.size() > kFilesNamed)
        text += QStringLiteral(" and %1 more").arg(left.size() - kFilesNamed);
    // An output made where no run is logged (a tool of its own) says nothing.
    if (TZaruro *window = StatusWindow())
        window->Log_Message(
            QStringLiteral("INFO: Files named like this export's but not written by it were left as they are: %1.")
                .arg(text));
}

} // namespace wm
