#include "platform/printer_service.h"

#include "platform/file_saver.h"
#include "platform/pdf_join.h"

#include <QBuffer>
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

// The job's writer and every sheet's made apart are set up alike, so that a sheet
// made apart has the metrics the drawing was laid out for.
void setUpWriter(QPdfWriter &writer, const TPdfFilePrinter &printer, const QString &title)
{
    writer.setTitle(title);
    writer.setResolution(printer.Dpi);
    const auto orientation = printer.PaperOrientation == TPaperOrientation::Landscape ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait;
    writer.setPageLayout(QPageLayout(printer.Paper, orientation, QMarginsF(0, 0, 0, 0)));
}

// One sheet as a PDF document of its own, in memory. It is made and finished on
// a render worker and handed to the job's thread: Finish frees its Qt objects
// (writer and buffer) on the worker that made them, so only the bytes cross.
// Freed on the job's thread, a QObject made on a worker that has ended is the
// last hold on that thread's Qt data, whose teardown races the worker's own end.
class TPdfPageApart final : public IPageApart {
public:
    TPdfPageApart(const TPdfFilePrinter &printer, const QString &title)
        : buffer_(std::make_unique<QBuffer>(&bytes_))
    {
        buffer_->open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(buffer_.get());
        setUpWriter(*writer_, printer, title);
    }
    QPagedPaintDevice *Device() override { return writer_.get(); }
    bool Finish() override
    {
        writer_.reset(); // the writer closes its document when freed
        buffer_.reset();
        return !bytes_.isEmpty();
    }
    const QByteArray &Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfWriter> writer_;
};

class TPdfJob final : public IPrintJob {
public:
    TPdfJob(TPdfFilePrinter &printer, const QString &title)
        : printer_(printer), file_(printer.FileName), title_(title)
    {
        // The job prints into a temporary file that takes the file's name when the
        // job ends; a file that cannot be made leaves the writer without a device,
        // so the painter cannot begin, as on a printer that refuses the job.
        opened_ = file_.Open();
        writer_ = opened_ ? std::make_unique<QPdfWriter>(&file_.Device())
                               : std::make_unique<QPdfWriter>(QString());
        setUpWriter(*writer_, printer, title);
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
    // Qt's PDF engine writes and compresses a sheet on the thread that draws it,
    // and a log's sheets hold megabytes of vectors: made apart, they are made on
    // every core and joined.
    bool TakesPagesApart() const override { return printer_.PagesApart && opened_; }
    std::unique_ptr<IPageApart> NewPageApart() override
    {
        if (!TakesPagesApart())
            return nullptr;
        return std::make_unique<TPdfPageApart>(printer_, title_);
    }
    bool AddPageApart(IPageApart &page) override
    {
        auto *pdf = dynamic_cast<TPdfPageApart *>(&page);
        if (!pdf || !writer_ || aborted_)
            return false;
        if (!joiner_)
            joiner_ = std::make_unique<TPdfJoiner>(file_.Device());
        if (!joiner_->Add(pdf->Bytes())) {
            error_ = joiner_->Error();
            return false;
        }
        if (joiner_->Pages() > 1)
            ++printer_.Sheets;
        return true;
    }
    // The writer finishes its file when it is freed; the file replaces the
    // earlier one only then, and only when the job drew something. Sheets made
    // apart replace it only when every one of them was joined.
    bool End() override
    {
        if (!writer_)
            return finished_;
        writer_.reset();
        if (!opened_) {
            finished_ = false;
        } else if (joiner_ && !aborted_) {
            finished_ = joiner_->Finish() && file_.Commit();
            if (!finished_) {
                if (error_.isEmpty())
                    error_ = joiner_->Error().isEmpty() ? QStringLiteral("The file could not be saved.")
                                                        : joiner_->Error();
                file_.Abandon();
            }
        } else if (aborted_ || file_.Device().size() == 0) {
            file_.Abandon();
            finished_ = !aborted_;
        } else {
            finished_ = file_.Commit();
        }
        return finished_;
    }
    QString Error() const override { return error_; }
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
    QString title_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<TPdfJoiner> joiner_;
    QString error_;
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
