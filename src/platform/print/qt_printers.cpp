#include "platform/print/qt_printers.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace wm {

namespace {

class TQtPrintJob final : public IPrintJob {
public:
    explicit TQtPrintJob(QPrinter &printer) : printer_(printer) {}
    ~TQtPrintJob() override { End(); }
    QPagedPaintDevice *Device() override { return ended_ ? nullptr : &printer_; }
    bool NewPage() override { return !ended_ && printer_.newPage(); }
    // QPrinter sends the job when the painter on it ends; what is left is to
    // forget the device and tell whether the job was refused or aborted.
    bool End() override
    {
        ended_ = true;
        const QPrinter::PrinterState state = printer_.printerState();
        return state != QPrinter::Error && state != QPrinter::Aborted;
    }
    // The print system may have taken pages already; Qt says whether it could
    // take the job back.
    bool Abort() override { return !ended_ && printer_.abort(); }

private:
    QPrinter &printer_;
    bool ended_ = false;
};

} // namespace

// The printer object asks the print system for its defaults: only when a print
// needs it.
TQtPrinters::TQtPrinters() = default;

QPrinter &TQtPrinters::Printer()
{
    if (!fPrinter)
        fPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *fPrinter;
}

TQtPrinters::~TQtPrinters() = default;

QStringList TQtPrinters::PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

QString TQtPrinters::DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

int TQtPrinters::PrinterIndex()
{
    return fChosen.isEmpty() ? -1 : int(PrinterNames().indexOf(fChosen));
}

void TQtPrinters::SetPrinterIndex(int index)
{
    const QStringList names = PrinterNames();
    if (index < 0 || index >= names.size()) {
        fChosen.clear();
        return;
    }
    fChosen = names.at(index);
    Printer().setPrinterName(fChosen);
}

int TQtPrinters::ResolutionX() { return Printer().resolution(); }

int TQtPrinters::ResolutionY() { return Printer().resolution(); }

QSize TQtPrinters::PrintableArea()
{
    const QRect area = Printer().pageLayout().paintRectPixels(Printer().resolution());
    // Qt reports the area as the paper lies; callers want it as for portrait.
    return Orientation() == TPaperOrientation::Landscape ? area.size().transposed() : area.size();
}

TPaperOrientation TQtPrinters::Orientation()
{
    return Printer().pageLayout().orientation() == QPageLayout::Landscape ? TPaperOrientation::Landscape
                                                                         : TPaperOrientation::Portrait;
}

std::unique_ptr<IPrintJob> TQtPrinters::BeginJob(const QString &title)
{
    if (fChosen.isEmpty() || !Printer().isValid())
        return nullptr;
    Printer().setDocName(title);
    Printer().setFromTo(0, 0);
    return std::make_unique<TQtPrintJob>(*fPrinter);
}

bool TQtPrinters::PrinterSetup()
{
    QPageSetupDialog dialog(&Printer(), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool TQtPrinters::PrintDialog(int pageCount, int &firstPage, int &lastPage)
{
    if (pageCount < 1)
        return false;
    QPrinter &printer = Printer();
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, pageCount);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, pageCount);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    firstPage = 1;
    lastPage = pageCount;
    if (printer.printRange() == QPrinter::PageRange) {
        firstPage = std::clamp(printer.fromPage(), 1, pageCount);
        lastPage = std::clamp(printer.toPage(), firstPage, pageCount);
    }
    return true;
}

void RegisterQtPrinters() { SetPrinterService(std::make_shared<TQtPrinters>()); }

} // namespace wm
