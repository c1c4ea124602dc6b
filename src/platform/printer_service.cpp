#include "platform/printer_service.h"

#include "platform/file_saver.h"

#include <QPageLayout>
#include <QIODevice>
#include <QPdfWriter>

#include <algorithm>

namespace wm {

namespace {

std::shared_ptr<IPrinterService> &current()
{
    static std::shared_ptr<IPrinterService> service = std::make_shared<TNoPrinters>();
    return service;
}

class TPdfJob final : public IPrintJob {
public:
    TPdfJob(TPdfFilePrinter &printer, const QString &title)
        : printer_(printer), file_(printer.FileName)
    {
        // The job prints into a temporary file that takes the file's name when the
        // job ends; a file that cannot be made leaves the writer without a device,
        // so the painter cannot begin, as on a printer that refuses the job.
        opened_ = file_.Open();
        writer_ = opened_ ? std::make_unique<QPdfWriter>(&file_.Device())
                               : std::make_unique<QPdfWriter>(QString());
        writer_->setTitle(title);
        writer_->setResolution(printer.Dpi);
        const auto orientation = printer.PaperOrientation == TPaperOrientation::Landscape
                                     ? QPageLayout::Landscape
                                     : QPageLayout::Portrait;
        writer_->setPageLayout(QPageLayout(printer.Paper, orientation, QMarginsF(0, 0, 0, 0)));
        printer_.Titles << title;
        ++printer_.Jobs;
        printer_.Sheets = 1;
    }
    ~TPdfJob() override { End(); }

    QPagedPaintDevice *Device() override { return writer_.get(); }
    bool NewPage() override
    {
        if (!writer_ || !writer_->newPage())
            return false;
        ++printer_.Sheets;
        return true;
    }
    // The writer finishes its file when it is freed; the file replaces the
    // earlier one only then, and only when the job drew something.
    bool End() override
    {
        if (!writer_)
            return finished_;
        writer_.reset();
        if (!opened_) {
            finished_ = false;
        } else if (aborted_ || file_.Device().size() == 0) {
            file_.Abandon();
            finished_ = !aborted_;
        } else {
            finished_ = file_.Commit();
        }
        return finished_;
    }
    bool Abort() override
    {
        if (!writer_)
            return false;
        aborted_ = true;
        ++printer_.Aborted;
        return true;
    }

private:
    TPdfFilePrinter &printer_;
    TFileSaver file_;
    std::unique_ptr<QPdfWriter> writer_;
    bool opened_ = false;
    bool aborted_ = false;
    bool finished_ = false;
};

} // namespace

IPrinterService &Printers() { return *current(); }

std::shared_ptr<IPrinterService> SetPrinterService(std::shared_ptr<IPrinterService> service)
{
    std::shared_ptr<IPrinterService> old = current();
    current() = service ? std::move(service) : std::make_shared<TNoPrinters>();
    return old;
}

TPdfFilePrinter::TPdfFilePrinter(const QString &fileName) : FileName(fileName) {}

QSize TPdfFilePrinter::PrintableArea() { return Paper.sizePixels(Dpi); }

std::unique_ptr<IPrintJob> TPdfFilePrinter::BeginJob(const QString &title)
{
    return std::make_unique<TPdfJob>(*this, title);
}

bool TPdfFilePrinter::PrinterSetup()
{
    ++Setups;
    if (SetupAnswer && SetupPaper.isValid())
        Paper = SetupPaper;
    return SetupAnswer;
}

bool TPdfFilePrinter::PrintDialog(int pageCount, int &firstPage, int &lastPage)
{
    ++Dialogs;
    DialogPages = pageCount;
    if (!DialogAnswer || pageCount < 1)
        return false;
    firstPage = std::clamp(DialogFirst > 0 ? DialogFirst : 1, 1, pageCount);
    lastPage = std::clamp(DialogLast > 0 ? DialogLast : pageCount, firstPage, pageCount);
    return true;
}

} // namespace wm
