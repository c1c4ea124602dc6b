#pragma once
// The sheets of an output drawn band by band on the render workers and written in
// order: a PDF of raster pages, or one raster file per sheet. A band is drawn,
// converted and compressed on a worker; one writer on the calling thread appends
// the bands in file order. Memory follows a window of bands, never a whole
// sheet, so a one-page log 600,000 rows tall costs what a letter page does. The
// files do not depend on the number of workers: bands always start at the same
// rows.
#include "foundation/job_feedback.h"
#include "logview/output_result.h"
#include "logview/raster_export.h"
#include "platform/pixel_rows.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace wm {

class TFileSet;
class TLogDocument;
class TOnePageSheet;

// Rows of one band.
constexpr int kSheetBandRows = 512;

// What an output draws: sheets of one size at one resolution.
class ISheetSource {
public:
    virtual ~ISheetSource() = default;
    virtual int Count() const = 0;
    // Pixels, margins included.
    virtual QSize Size() const = 0;
    virtual int Dpi() const = 0;
    // Rows y0 .. y0 + rows - 1 of a sheet (0-based). Called on the workers, several
    // at once; raises when the band cannot be drawn.
    virtual QImage Band(int sheet, int y0, int rows) const = 0;
};

// Pages first .. first + count - 1 (0-based) of a document's paged log, each on a
// sheet of W x H pixels inside margins of xm, ym thousandths of an inch. The
// document's layout must be current (GetPageCount) before the workers start.
class TPagedSheets final : public ISheetSource {
public:
    TPagedSheets(TLogDocument &doc, int first, int count, int W, int H, int dpi, double density, int xm, int ym);
    int Count() const override { return fCount; }
    QSize Size() const override;
    int Dpi() const override { return fDpi; }
    QImage Band(int sheet, int y0, int rows) const override;

private:
    TLogDocument &fDoc;
    int fFirst, fCount, fW, fH, fDpi;
    double fDensity;
    int fXMargin, fYMargin;
};

// The whole log as one continuous sheet (TOnePageSheet) for as long as this lives.
class TOnePageSheets final : public ISheetSource {
public:
    // Raises as TOnePageSheet does.
    TOnePageSheets(TLogDocument &doc, int header, int footer, double scale, int dpi, double density, int xm, int ym);
    ~TOnePageSheets() override;
    int Count() const override { return 1; }
    QSize Size() const override;
    int Dpi() const override { return fDpi; }
    QImage Band(int sheet, int y0, int rows) const override;

private:
    std::unique_ptr<TOnePageSheet> fSheet;
    int fDpi;
};

// The pixel form a colour depth is stored in.
TPixelKind PixelKindOf(TColorDepth color);

// Every sheet into one PDF, one raster image a page at the sheets' resolution.
// The feedback hears of each sheet (or, for a single sheet, of each band) and may
// stop before any of them; a cancelled or failed output leaves the earlier file.
TOutputResult WriteSheetsToPdf(const ISheetSource &sheets, const QString &target, IJobFeedback &feedback);

// Every sheet into its own raster file, fileOf(sheet) naming it, stored at 96
// pixels per inch as raster files always say. The files are replaced as one,
// once all are complete (TFileSet): a Cancel or a failure leaves every one as
// it was. JPEG needs the whole sheet at once: a sheet over 65,535 pixels either
// way, or larger than a whole image may be, is refused with a message naming the
// file and the size. With an output name the files replace the earlier output
// of that name (TFileSet::ReplacesOutput; what stays is named in the run log,
// LogFilesLeftBeside).
TOutputResult WriteSheetsToRasterFiles(const ISheetSource &sheets, const std::function<QString(int)> &fileOf,
                                       TRasterFormat format, TColorDepth color, int option,
                                       IJobFeedback &feedback, const QString &outputName = QString());

// After a set of numbered files (fileOf(k) for k from 0 on, written up to count)
// replaced an earlier output: what it left in place (changed since that output
// wrote it), and the numbered files past its own that no output is known to have
// written, named in the run log. Nothing is said when there are none.
void LogFilesLeftBeside(const TFileSet &set, const std::function<QString(int)> &fileOf, int count);

} // namespace wm
