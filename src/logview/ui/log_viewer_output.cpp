// The viewer's print and export commands: each fills its options record from
// the document, lets its dialog edit it and hands it to the export's run
// function. The view repaints afterwards in every case.
#include "logview/ui/export_dialogs.h"
#include "logview/ui/log_viewer_frm.h"

#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "logview/log_print.h"
#include "platform/printer_service.h"

#include <QApplication>

#include <functional>

namespace wm {

namespace {

// Repaints the view when the command ends, also by an exception.
class TRepaintAfter {
public:
    explicit TRepaintAfter(QWidget *view) : fView(view) {}
    ~TRepaintAfter() { fView->update(); }
    TRepaintAfter(const TRepaintAfter &) = delete;
    TRepaintAfter &operator=(const TRepaintAfter &) = delete;

private:
    QWidget *fView;
};

// Runs one output as a job the user waits for in the status window
// (TStatusOperation): the windows repaint and Cancel is heard while the pages are
// drawn, and the window is gone when the output ends. A cancelled output says so
// and what it kept: its atomic saves have left every file it would have
// replaced as it was, and a print job is taken back from the printer. True when
// the output ran to its end.
bool runOutput(const std::function<void()> &output, bool printing = false)
{
    try {
        const TStatusOperation operation;
        output();
        return true;
    } catch (const EZaruroAbort &) {
        LogMessage(QStringLiteral("Output cancelled; files it would have replaced keep their earlier contents."));
        ShowCancelledMessage(printing ? QStringLiteral("Printing was cancelled; the job was taken back from the "
                                                       "printer.")
                                      : QStringLiteral("The export was cancelled; no file was left half written."));
        return false;
    }
}

} // namespace

void TLogViewerFrm::alPrint_Execute()
{
    const TRepaintAfter repaint(PB);
    IPrinterService &printers = Printers();
    if (printers.PrinterNames().isEmpty()) {
        ShowErrorMessage(QStringLiteral("No printers are installed."), 0);
        return;
    }
    // No printer chosen yet: the set-up chooses one first.
    if (printers.PrinterIndex() < 0)
        alPrintSetup_Execute();
    const int count = fDoc.GetPageCount();
    if (count <= 0)
        return; // the paging has said why
    int first = 1;
    int last = count;
    if (!printers.PrintDialog(count, first, last))
        return;
    runOutput([&] { PrintLog(fDoc, true, first, last); }, true);
}

void TLogViewerFrm::alPrintSetup_Execute() { Printers().PrinterSetup(); }

void TLogViewerFrm::alPDFExecute()
{
    const TRepaintAfter repaint(PB);
    TPdfOptions options = DefaultPdfOptions(fDoc);
    if (ExecutePdfOptions(options, this))
        runOutput([&] { RunPdfExport(fDoc, options); });
}

void TLogViewerFrm::alPDFMassExecute()
{
    const TRepaintAfter repaint(PB);
    TPdfOptions options = DefaultPdfOptions(fDoc);
    if (!ExecutePdfMassOptions(DNA->ProjectFolder, options, this))
        return;
    StorePdfOptions(options);
    if (IPageShell *shell = Wr8MainFrm())
        runOutput([shell] { shell->CreateAllViewPDF(); });
}

void TLogViewerFrm::RasterExecute(TRasterFormat format)
{
    const TRepaintAfter repaint(PB);
    TRasterExportOptions options = DefaultRasterOptions(fDoc, format);
    if (!ExecuteRasterOptions(options, this))
        return;
    bool done = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct TRestore {
            ~TRestore() { QApplication::restoreOverrideCursor(); }
        } restore;
        done = runOutput([&] { RunRasterExport(fDoc, options); });
    }
    if (!done)
        return;
    // Where the files went goes to the run log only: a window more to dismiss
    // after every export helps no one, and the file is shown when asked.
    if (const QString written = RasterWrittenText(options); !written.isEmpty())
        LogMessage(QStringLiteral("INFO: ") + written);
}

void TLogViewerFrm::alHTMLExecute()
{
    const TRepaintAfter repaint(PB);
    THtmlExportOptions options = DefaultHtmlOptions(fDoc);
    if (ExecuteHtmlOptions(options, this))
        runOutput([&] { RunHtmlExport(fDoc, options); });
}

} // namespace wm
