/*
 * Lays out and prints a numbered catalogue of one pattern or symbol library. PrintIndexSheet loads
 * the library, opens a print job, measures the font on its device, passes the sizes through
 * IndexCellLayout to IndexSheetPages and then draws the planned cells page by page. The text
 * height is known once a painter runs on the job's device, so the width is checked before the job
 * starts and the full fit after it. CheckIndexPerRow and IndexCellLayout share one width formula
 * and must change together.
 */
#include "resources/pattern_index.h"

#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "platform/canvas.h"
#include "platform/printer_service.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QPainter>

#include <algorithm>

namespace wm {

namespace {

constexpr int kNoPrinterMessage = 1108;

// A row must hold at least one cell a pixel wide.
bool cellFits(const TIndexCellLayout &layout, int pageWidth, int pageHeight)
{
    // These are the paging loops' own tests at left 0 and top 0. Passing them guarantees a fresh
    // page at least one slot; without that, IndexSheetPages would never advance its number and
    // would loop for ever.
    return layout.CellWidth >= 1 && layout.RowHeight >= 1 && layout.CellWidth - 1 <= pageWidth &&
           layout.RowHeight - 1 <= pageHeight;
}

} // namespace

TIndexCellLayout IndexCellLayout(int pageWidth, int perRow, int textHeight, bool symbols)
{
    TIndexCellLayout layout;
    // The sizes then stay 0, which cellFits refuses, so no pages come of it.
    if (perRow <= 0)
        return layout;
    // A page 4800 wide with 10 per row gives cells of 479; patterns with a text height of 60 then
    // get rows of 287 + 60 - 1 = 346 and a margin of 24.
    layout.CellWidth = pageWidth / perRow - 1;
    layout.RowHeight = int(Round(layout.CellWidth * (symbols ? 1.2 : 0.6))) + textHeight - 1;
    layout.Margin = std::max(1, int(Round(layout.CellWidth * 0.05)));
    return layout;
}

QVector<QVector<TIndexCell>> IndexSheetPages(int pageWidth, int pageHeight, const TIndexCellLayout &layout,
                                             bool skipEmpty, const std::function<bool(int number)> &isEmpty)
{
    QVector<QVector<TIndexCell>> pages;
    if (!cellFits(layout, pageWidth, pageHeight))
        return pages;
    const int w = layout.CellWidth;
    const int h = layout.RowHeight;
    int number = 1;
    while (number <= kIndexSheetLastNumber) {
        QVector<TIndexCell> page;
        for (int top = 0; number <= kIndexSheetLastNumber && top + h - 1 <= pageHeight; top += h) {
            // The number moves on at every turn, the left edge just when a cell is placed, so
            // skipped entries leave no gap: with 2 empty, numbers 1 and 3 stand side by side.
            for (int left = 0; number <= kIndexSheetLastNumber && left + w - 1 <= pageWidth; ++number) {
                if (skipEmpty && isEmpty(number))
                    continue;
                page.push_back({number, TRect{left, top, left + w - 1, top + h - 1}});
                left += w;
            }
        }
        // Empty entries skipped at the end leave no blank sheet behind.
        if (!page.isEmpty())
            pages.push_back(page);
    }
    return pages;
}

QString CheckIndexPerRow(int perRow, int pageWidth)
{
    if (perRow <= 0)
        return QStringLiteral("The number per row must be at least 1.");
    // For 10 per row, 19 pixels give 1 - 1 = 0 and are refused, 20 give 1 and pass. The height is
    // not judged here, as it needs the font.
    if (pageWidth / perRow - 1 < 1)
        return QStringLiteral("%1 per row do not fit across the page.").arg(perRow);
    return {};
}

bool PrintIndexSheet(const TIndexSheetRequest &request, IJobFeedback &feedback)
{
    IPrinterService &printers = Printers();
    if (printers.PrinterNames().isEmpty()) {
        ShowErrorNumber(kNoPrinterMessage);
        return false;
    }
    QSize area = printers.PrintableArea();
    if (printers.Orientation() == TPaperOrientation::Landscape)
        area.transpose();
    const QString problem = CheckIndexPerRow(request.PerRow, area.width());
    if (!problem.isEmpty())
        throw Exception(problem);

    // The library is read whole before the job starts, so a file that cannot be
    // read prints nothing.
    TPatternList patterns;
    TSymbolList symbols;
    if (request.SymbolIndex) {
        symbols.LoadFromFile(request.Filename);
    } else {
        patterns.LoadFromFile(request.Filename, true);
    }
    // Entries missing from a shorter library count as empty.
    auto isEmpty = [&](int number) {
        if (request.SymbolIndex)
            return number >= symbols.Count() || symbols.Items(number).SegmentCount() == 0;
        return number >= patterns.Count() || patterns.Items(number)->Empty();
    };

    std::unique_ptr<IPrintJob> job = printers.BeginJob(request.SymbolIndex ? QStringLiteral("Welmora Symbol Index")
                                                                            : QStringLiteral("Welmora Pattern Index"));
    // Declared after job, so an exception destroys the painter before the job whose device it
    // draws on.
    QPainter painter;
    if (!job || !job->Device() || !painter.begin(job->Device()))
        throw Exception(QStringLiteral("The printer did not take the index sheet."));
    TCanvas canvas(painter);
    const int hDpi = printers.ResolutionX() > 0 ? printers.ResolutionX() : ReferencePPI;
    const int vDpi = printers.ResolutionY() > 0 ? printers.ResolutionY() : ReferencePPI;
    canvas.Font.Name = QStringLiteral("Arial");
    // Ten points at the printer's vertical resolution: 600 dpi gives 10 x 600 / 72, so a Height of
    // -83.
    canvas.Font.Height = -MulDiv(10, vDpi, 72);
    canvas.Font.Color = Qt::black;
    const int cx = canvas.TextWidth(QStringLiteral("1"));
    const int cy = canvas.TextHeight(QStringLiteral("1"));
    const TIndexCellLayout layout = IndexCellLayout(area.width(), request.PerRow, cy, request.SymbolIndex);
    const QVector<QVector<TIndexCell>> pages =
        IndexSheetPages(area.width(), area.height(), layout, request.SkipEmpty, isEmpty);
    if (pages.isEmpty()) {
        painter.end();
        job->Abort();
        throw Exception(QStringLiteral("%1 per row do not fit on the page.").arg(request.PerRow));
    }

    // The size carries the printer's scale, since Draw_Pattern below is given ReferencePPI as its
    // resolution.
    const double patternSize = 3.0 * hDpi / ReferencePPI;
    for (int p = 0; p < pages.size(); ++p) {
        // The first page needs no NewPage call; if a later one fails, the pages done so far still
        // go to End.
        if (p > 0 && !job->NewPage())
            break;
        feedback.Step(QStringLiteral("Printing page %1 of %2").arg(p + 1).arg(pages.size()));
        for (const TIndexCell &cell : pages[p]) {
            const TRect &r = cell.Cell;
            canvas.TextAlign = taCenter | taTop;
            if (request.SymbolIndex)
                canvas.SetClearBrush();
            else
                canvas.SetSolidBrush(Qt::white);
            canvas.TextOut((r.Left + r.Right) / 2, r.Top, QString::number(cell.Number));
            const TRect inner{r.Left + layout.Margin, r.Top + 2 * cx, r.Right - layout.Margin,
                              r.Bottom - layout.Margin};
            if (request.SymbolIndex) {
                // With SkipEmpty off, numbers past the library still have cells: with 200 entries,
                // 0 to 199, cells from 200 on show the number alone.
                if (cell.Number < symbols.Count())
                    symbols.DrawSymbol(canvas, inner, cell.Number, 0x000000, 0, false, false, ReferencePPI);
            } else if (cell.Number < patterns.Count()) {
                const Pattern_Rec fill = MakePatternRec(cell.Number, patternSize, 0xFFFFFF, 0x000000, 1);
                patterns.Draw_Pattern(canvas, fill, inner, true, true, ReferencePPI, ReferencePPI);
            }
        }
        feedback.Progress(p + 1, int(pages.size()));
        // The page in hand is finished; a Cancel ends the job after it.
        if (feedback.Cancelled())
            break;
    }
    painter.end();
    return job->End();
}

} // namespace wm
