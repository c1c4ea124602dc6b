#include "logview/log_print.h"

#include "compile/lv_header.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/ordered_run.h"
#include "foundation/zaruro.h"
#include "logview/log_document.h"
#include "platform/canvas.h"
#include "platform/paint_record.h"
#include "platform/printer_service.h"

#include <QPainter>

#include <algorithm>

namespace wm {

namespace {

// The printer must have a chosen printer before its sizes mean anything.
bool ChoosePrinter(IPrinterService &printers)
{
    const QStringList names = printers.PrinterNames();
    if (printers.PrinterIndex() >= 0)
        return true;
    const int index = int(names.indexOf(printers.DefaultPrinterName()));
    printers.SetPrinterIndex(index >= 0 ? index : 0);
    return printers.PrinterIndex() >= 0;
}

bool ConfirmClipping()
{
    // A run nobody watches prints what fits.
    return AskUser(TMsgDlgType::mtConfirmation, QString(),
                   QStringLiteral("The Printer Page is smaller then the Log Page, output will be clipped.\r"
                                  "Do you want to continue?"),
                   mbYesNo, mrYes) == mrYes;
}

// Ends the painter before the job, also when drawing throws: the device must
// not be finished under an active painter.
class TJobScope {
public:
    TJobScope(std::unique_ptr<IPrintJob> job, QPainter &painter) : job_(std::move(job)), painter_(painter) {}
    ~TJobScope()
    {
        if (!ended_)
            End();
    }
    // False when the printer did not take the finished job.
    bool End()
    {
        ended_ = true;
        if (painter_.isActive())
            painter_.end();
        return job_->End();
    }
    // The job is taken back while the painter is still on it, then ended.
    void Abort()
    {
        job_->Abort();
        End();
    }
    TJobScope(const TJobScope &) = delete;
    TJobScope &operator=(const TJobScope &) = delete;
    IPrintJob &Job() { return *job_; }

private:
    std::unique_ptr<IPrintJob> job_;
    QPainter &painter_;
    bool ended_ = false;
};

TOutputResult printerError(const QString &title, const QString &reason)
{
    return TOutputResult::Failed(TOutputStatus::PrinterError,
                                 QStringLiteral("Unable to print [") + title + QStringLiteral("] - ") + reason);
}

// The printer's sheets: where the log's pages lie on them and how one is drawn.
// Drawing takes a context of its own, so workers may draw pages side by side.
class TPrintSheets {
public:
    TPrintSheets(TLogDocument &doc, const TLVPages &pages, int dpi, QSize pagePixels)
        : fScreen(doc.ScreenDraw()), fLog(doc.WRList()), fPages(pages), fDpi(dpi),
          fPageRect{0, 0, pagePixels.width(), pagePixels.height()}
    {
    }

    // Draws page i onto a painter on the printer or on a recording of it. The
    // pages are entered as if the sheets lay one below the other, every one of
    // them: a page printed shows what the view shows of it.
    void DrawPage(int i, QPainter &target) const
    {
        TWRDraw draw;
        setUp(draw);
        TPageList pageList;
        EnterPages(draw, fPages, i, fPages.Count(), fPageRect, fPageRect.Bottom - fPageRect.Top, pageList);
        draw.PageInfo = &pageList;
        // The page's printed number is this output's, not the view's.
        draw.CurrPage.PgNum = i + fLog.Header->StartPage;
        draw.BufferHt = fPageRect.Bottom;
        TCanvas canvas(target);
        struct TCanvasRelease {
            TWRDraw &draw;
            ~TCanvasRelease() { draw.SetCanvas(nullptr); }
        } release{draw};
        draw.SetCanvas(&canvas);
        fLog.Draw(draw);
    }

private:
    void setUp(TWRDraw &draw) const
    {
        CopyLogContext(fScreen, draw);
        if (draw.CalcDepth < 0.0 && fLog.Header->CalcDepth >= 0.0)
            draw.CalcDepth = fLog.Header->CalcDepth;
        draw.SetDPI(fDpi);
        draw.PageCount = fPages.Count();
        draw.SetOffsetX(0);
        draw.SetOffsetY(0);
        draw.SetViewRect(TRect{0, 0, draw.Width(), draw.Height()});
    }

    const TWRDraw &fScreen;
    TWRBaseList &fLog;
    const TLVPages &fPages;
    int fDpi;
    TRect fPageRect;
};

// The sheets of pages first to first + count - 1, in the order printed.
struct TSheetRun {
    const TPrintSheets &Sheets;
    TJobScope &Scope;
    int First;
    int Count;
    IJobFeedback &Feedback;

    // After sheet n: true when the job goes on to the next or n was the last.
    bool SheetDone(int n) const { return n + 1 == Count || Scope.Job().NewPage(); }
};

// A printer that takes sheets made apart gets them from every worker, its own
// engine's work included; no painter goes on its device.
TOrderedEnd printSheetsApart(const TSheetRun &run)
{
    const QString refused = QStringLiteral("the printer refused a sheet made apart.");
    return RunOrdered<std::unique_ptr<IPageApart>>(
        run.Count, RenderThreads(),
        [&](int n) {
            std::unique_ptr<IPageApart> sheet = run.Scope.Job().NewPageApart();
            if (!sheet)
                throw Exception(refused);
            QPainter sheetPainter;
            if (!sheetPainter.begin(sheet->Device()))
                throw Exception(refused);
            run.Sheets.DrawPage(run.First + n, sheetPainter);
            sheetPainter.end();
            if (!sheet->Finish())
                throw Exception(refused);
            return sheet;
        },
        [&](int n, std::unique_ptr<IPageApart> &&sheet) {
            run.Feedback.Progress(n, run.Count);
            return run.Scope.Job().AddPageApart(*sheet);
        },
        run.Feedback);
}

TOrderedEnd printSheetsInTurn(const TSheetRun &run, QPainter &painter)
{
    for (int n = 0; n < run.Count; ++n) {
        if (run.Feedback.Cancelled())
            return TOrderedEnd::Cancelled;
        run.Feedback.Progress(n, run.Count);
        run.Sheets.DrawPage(run.First + n, painter);
        if (!run.SheetDone(n))
            return TOrderedEnd::Stopped;
    }
    return TOrderedEnd::Done;
}

// The pages are recorded on the render workers in the printer's own metrics and
// played onto it in order here, so the printer still gets vectors while every
// core draws. A recorded page holds a few megabytes: one page a worker waits,
// not two.
TOrderedEnd printSheetsRecorded(const TSheetRun &run, QPainter &painter, int threads)
{
    const TDeviceMetrics metrics = TDeviceMetrics::Of(*run.Scope.Job().Device());
    return RunOrdered<TPaintRecording>(
        run.Count, threads,
        [&](int n) {
            TRecordingDevice device(metrics);
            QPainter recorder(&device);
            run.Sheets.DrawPage(run.First + n, recorder);
            recorder.end();
            return device.Take();
        },
        [&](int n, TPaintRecording &&page) {
            run.Feedback.Progress(n, run.Count);
            page.PlayOn(painter);
            page = TPaintRecording();
            return run.SheetDone(n);
        },
        run.Feedback, threads);
}

} // namespace

TOutputResult WritePrintJob(TLogDocument &doc, IPrinterService &printers, const TPrintOptions &o,
                            IJobFeedback &feedback)
{
    if (printers.PrinterNames().isEmpty())
        return TOutputResult::Failed(TOutputStatus::PrinterError, QStringLiteral("No printers are installed."));
    if (!ChoosePrinter(printers))
        return printerError(doc.Filename, QStringLiteral("no printer could be chosen."));

    const int pageCount = doc.GetPageCount();
    const TLVPages *pages = doc.Renderer().Pages();
    if (pageCount <= 0 || !pages)
        return TOutputResult::Failed(TOutputStatus::LayoutError);
    const int first = o.FirstPage > 0 ? std::min(o.FirstPage, pageCount) : 1;
    const int last = o.LastPage > 0 ? std::min(o.LastPage, pageCount) : pageCount;
    if (last < first)
        return TOutputResult::Failed(TOutputStatus::OptionError,
                                     QStringLiteral("No pages to print (pages %1 to %2).").arg(first).arg(last));

    const int d = printers.ResolutionY();
    const QSize area = printers.PrintableArea();
    if (d <= 0 || area.isEmpty())
        return printerError(doc.Filename, QStringLiteral("the printer reports no printable area."));
    const bool landscape = printers.Orientation() == TPaperOrientation::Landscape;
    const QSize pagePixels = landscape ? area.transposed() : area;
    const int printableWidth = MulDiv(1000, pagePixels.width(), d);
    const int printableHeight = MulDiv(1000, pagePixels.height(), d);
    const TWRDraw &screen = doc.ScreenDraw();
    if ((printableWidth < screen.PageWidth || printableHeight < screen.PageHeight) && !ConfirmClipping())
        return TOutputResult::Failed(TOutputStatus::Declined);

    const int f = first - 1;
    const int t = std::min(last, pages->Count()) - 1;
    doc.WarnOfTextsCutAtTheEnd(d);
    const TPrintSheets sheets(doc, *pages, d, pagePixels);

    const QString title = QStringLiteral("Welmora - ") + doc.Filename;
    std::unique_ptr<IPrintJob> job = printers.BeginJob(title);
    if (!job || !job->Device())
        return printerError(title, QStringLiteral("the printer did not accept the job."));
    QPainter painter;
    TJobScope scope(std::move(job), painter);
    const TSheetRun run{sheets, scope, f, t - f + 1, feedback};
    const bool apart = RenderThreads() > 1 && run.Count > 1 && scope.Job().TakesPagesApart();
    if (!apart && !painter.begin(scope.Job().Device()))
        return printerError(title, QStringLiteral("the printer did not accept the job."));

    TOrderedEnd end = TOrderedEnd::Done;
    try {
        // The printer's engine makes each page on this thread, and that takes
        // longer than drawing one: two workers keep it fed, and more only hold
        // more recorded pages.
        const int threads = std::min(RenderThreads(), 2);
        if (apart)
            end = printSheetsApart(run);
        else if (threads <= 1 || run.Count <= 1)
            end = printSheetsInTurn(run, painter);
        else
            end = printSheetsRecorded(run, painter, threads);
    } catch (const Exception &e) {
        // What was printed before the error is kept.
        scope.End();
        return TOutputResult::Failed(TOutputStatus::DrawError, e.Message());
    }
    if (end == TOrderedEnd::Cancelled) {
        scope.Abort();
        return TOutputResult::Failed(TOutputStatus::Cancelled);
    }
    // The printer's own reason, when it gives one, follows ours.
    const auto because = [&](const QString &what) {
        const QString why = scope.Job().Error();
        return printerError(title, why.isEmpty() ? what : what + QLatin1Char(' ') + why);
    };
    if (end == TOrderedEnd::Stopped)
        return because(QStringLiteral("the printer stopped the job."));
    if (!scope.End())
        return because(QStringLiteral("the printer did not finish the job."));
    return TOutputResult::Done();
}

bool PrintLog(TLogDocument &doc, bool withSender, int firstPage, int lastPage)
{
    TPrintOptions o;
    if (withSender) {
        o.FirstPage = firstPage;
        o.LastPage = lastPage;
    }
    const TOutputResult result = WritePrintJob(doc, Printers(), o, StatusWindowFeedback());
    switch (result.Status) {
    case TOutputStatus::Success:
        return true;
    case TOutputStatus::PrinterError:
        // A print that cannot go on says why; the caller only learns that it failed.
        ShowErrorMessage(result.Text, 0);
        return false;
    case TOutputStatus::Cancelled:
    case TOutputStatus::DrawError:
        RaiseOutputFailure(result);
        return false;
    case TOutputStatus::Declined:
    case TOutputStatus::LayoutError:
    case TOutputStatus::OptionError:
    case TOutputStatus::FileError:
        break;
    }
    return false;
}

} // namespace wm
