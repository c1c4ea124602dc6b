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
    TMessageRequest r;
    r.Type = TMsgDlgType::mtConfirmation;
    r.Text = QStringLiteral("The Printer Page is smaller then the Log Page, output will be clipped.\r"
                            "Do you want to continue?");
    r.Buttons = mbYesNo;
    // A run nobody watches prints what fits.
    r.DefaultResult = mrYes;
    return Messages().Show(r).ModalResult == mrYes;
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
    int printableWidth = MulDiv(1000, area.width(), d);
    int printableHeight = MulDiv(1000, area.height(), d);
    int pagePixelsWidth = area.width();
    int pagePixelsHeight = area.height();
    if (printers.Orientation() == TPaperOrientation::Landscape) {
        std::swap(printableWidth, printableHeight);
        std::swap(pagePixelsWidth, pagePixelsHeight);
    }
    const TWRDraw &screen = doc.ScreenDraw();
    if ((printableWidth < screen.PageWidth || printableHeight < screen.PageHeight) && !ConfirmClipping())
        return TOutputResult::Failed(TOutputStatus::Declined);

    TWRBaseList &log = doc.WRList();
    const TRect pageRect{0, 0, pagePixelsWidth, pagePixelsHeight};
    const auto setUp = [&](TWRDraw &draw) {
        CopyLogContext(screen, draw);
        if (draw.CalcDepth < 0.0 && log.Header->CalcDepth >= 0.0)
            draw.CalcDepth = log.Header->CalcDepth;
        draw.SetDPI(d);
        draw.PageCount = pages->Count();
        draw.SetOffsetX(0);
        draw.SetOffsetY(0);
        draw.SetViewRect(TRect{0, 0, draw.Width(), draw.Height()});
    };

    const int f = first - 1;
    const int t = std::min(last, pages->Count()) - 1;
    // Where the pages up to the last printed one lie: a page sees those above
    // it, as depth and page lookups expect.
    TPageList placed;
    {
        TWRDraw draw;
        setUp(draw);
        for (int i = 0; i <= t; ++i) {
            const TLVPage &page = *pages->Items(i);
            draw.CurrPage = page;
            draw.CurrPageRect = pageRect;
            placed.AddPage(page.Top, page.Base, draw.DepthToPixels(page.Top),
                           draw.DepthToPixels(std::min(page.Base, draw.FTotalDepth)));
        }
    }

    const QString title = QStringLiteral("Welmora - ") + doc.Filename;
    std::unique_ptr<IPrintJob> job = printers.BeginJob(title);
    if (!job || !job->Device())
        return printerError(title, QStringLiteral("the printer did not accept the job."));
    QPainter painter;
    TJobScope scope(std::move(job), painter);
    const int count = t - f + 1;
    // A printer that takes sheets made apart gets them from every worker, its own
    // engine's work included; no painter goes on its device.
    const bool apart = RenderThreads() > 1 && count > 1 && scope.Job().TakesPagesApart();
    if (!apart && !painter.begin(scope.Job().Device()))
        return printerError(title, QStringLiteral("the printer did not accept the job."));

    // Draws page i with a context of its own onto a painter on the printer or
    // on a recording of it.
    const auto drawPage = [&](int i, QPainter &target) {
        TWRDraw draw;
        setUp(draw);
        TPageList pageList;
        pageList.List.assign(placed.List.begin(), placed.List.begin() + i + 1);
        draw.PageInfo = &pageList;
        // A copy: the page's printed number is this output's, not the view's.
        TLVPage page = *pages->Items(i);
        page.PgNum = i + log.Header->StartPage;
        draw.CurrPage = page;
        draw.CurrPageRect = pageRect;
        draw.BufferHt = pagePixelsHeight;
        draw.CurrPageBodyTop = pageList.List.back().TopPix;
        draw.CurrPageBodyBase = pageList.List.back().BasePix;
        TCanvas canvas(target);
        struct TCanvasRelease {
            TWRDraw &draw;
            ~TCanvasRelease() { draw.SetCanvas(nullptr); }
        } release{draw};
        draw.SetCanvas(&canvas);
        log.Draw(draw);
    };
    const auto sheetDone = [&](int n) { return n + 1 == count || scope.Job().NewPage(); };

    TOrderedEnd end = TOrderedEnd::Done;
    try {
        // The printer's engine makes each page on this thread, and that takes
        // longer than drawing one: two workers keep it fed, and more only hold
        // more recorded pages.
        const int threads = std::min(RenderThreads(), 2);
        if (apart) {
            const QString refused = QStringLiteral("the printer refused a sheet made apart.");
            end = RunOrdered<std::unique_ptr<IPageApart>>(
                count, RenderThreads(),
                [&](int n) {
                    std::unique_ptr<IPageApart> sheet = scope.Job().NewPageApart();
                    if (!sheet)
                        throw Exception(refused);
                    QPainter sheetPainter;
                    if (!sheetPainter.begin(sheet->Device()))
                        throw Exception(refused);
                    drawPage(f + n, sheetPainter);
                    sheetPainter.end();
                    if (!sheet->Finish())
                        throw Exception(refused);
                    return sheet;
                },
                [&](int n, std::unique_ptr<IPageApart> &&sheet) {
                    feedback.Progress(n, count);
                    return scope.Job().AddPageApart(*sheet);
                },
                feedback);
        } else if (threads <= 1 || count <= 1) {
            for (int n = 0; n < count && end == TOrderedEnd::Done; ++n) {
                if (feedback.Cancelled()) {
                    end = TOrderedEnd::Cancelled;
                    break;
                }
                feedback.Progress(n, count);
                drawPage(f + n, painter);
                if (!sheetDone(n))
                    end = TOrderedEnd::Stopped;
            }
        } else {
            // The pages are recorded on the render workers in the printer's own
            // metrics and played onto it in order here, so the printer still
            // gets vectors while every core draws. A recorded page holds a few
            // megabytes: one page a worker waits, not two.
            const TDeviceMetrics metrics = TDeviceMetrics::Of(*scope.Job().Device());
            end = RunOrdered<TPaintRecording>(
                count, threads,
                [&](int n) {
                    TRecordingDevice device(metrics);
                    QPainter recorder(&device);
                    drawPage(f + n, recorder);
                    recorder.end();
                    return device.Take();
                },
                [&](int n, TPaintRecording &&page) {
                    feedback.Progress(n, count);
                    page.PlayOn(painter);
                    page = TPaintRecording();
                    return sheetDone(n);
                },
                feedback, threads);
        }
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
