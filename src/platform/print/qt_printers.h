#pragma once
// The desktop's printers through Qt's print support (CUPS on Linux).
#include "platform/printer_service.h"

#include <memory>

class QPrinter;

namespace wm {

class TQtPrinters final : public IPrinterService {
public:
    TQtPrinters();
    ~TQtPrinters() override;

    QStringList PrinterNames() override;
    QString DefaultPrinterName() override;
    int PrinterIndex() override;
    void SetPrinterIndex(int index) override;
    int ResolutionX() override;
    int ResolutionY() override;
    QSize PrintableArea() override;
    TPaperOrientation Orientation() override;
    std::unique_ptr<IPrintJob> BeginJob(const QString &title) override;
    // Qt's page set-up dialog on the printer object, over the active window.
    bool PrinterSetup() override;
    // Qt's print dialog with print to file and a page range.
    bool PrintDialog(int pageCount, int &firstPage, int &lastPage) override;

    // The printer object the setup dialogs work on.
    QPrinter &Printer();

private:
    std::unique_ptr<QPrinter> fPrinter;
    QString fChosen;
};

// Registers the desktop's printers as the service in force.
void RegisterQtPrinters();

} // namespace wm
