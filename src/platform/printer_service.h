#pragma once
// The system's printers as the program sees them: which exist, which one is
// chosen, its resolution and printable area, and a paged device per print job.
// The desktop's printers (CUPS) register themselves from the application; until
// then, and in batch runs without them, no printer is installed.
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QPdfWriter;

namespace wm {

enum class TPaperOrientation { Portrait, Landscape };

// One document being printed. Pages are drawn on Device(); NewPage starts the
// next sheet; End finishes the document (also after a failure: what was drawn
// is printed). The job ends itself when freed without End. Abort, called while
// the painter is still on the device, takes the job back so that End prints
// nothing; false when the printer cannot take it back (what was drawn may
// still print).
class IPrintJob;

// A sheet made apart from its job, on any thread: drawn on Device() by one painter,
// then finished there, then given to the job (IPrintJob::AddPageApart).
class IPageApart {
public:
    virtual ~IPageApart() = default;
    virtual QPagedPaintDevice *Device() = 0;
    // Ends the drawing; false when the sheet could not be made.
    virtual bool Finish() = 0;
};

class IPrintJob {
public:
    virtual ~IPrintJob() = default;
    virtual QPagedPaintDevice *Device() = 0;
    virtual bool NewPage() = 0;
    virtual bool End() = 0;
    virtual bool Abort() = 0;
    // A printer that makes a sheet as fast on any thread takes sheets made apart,
    // several at once: each on a device of its own from NewPageApart, with the
    // metrics of Device(), added in order by AddPageApart, with no painter ever on
    // Device(). A system printer takes its sheets on Device() only.
    virtual bool TakesPagesApart() const { return false; }
    virtual std::unique_ptr<IPageApart> NewPageApart() { return nullptr; }
    // The finished sheet after those added before; false when it cannot be taken.
    virtual bool AddPageApart(IPageApart &) { return false; }
    // Why a sheet was refused or the job not finished, when the printer can tell.
    virtual QString Error() const { return {}; }
};

class IPrinterService {
public:
    virtual ~IPrinterService() = default;
    virtual QStringList PrinterNames() = 0;
    // The system's default printer; empty when there is none.
    virtual QString DefaultPrinterName() = 0;
    // The chosen printer's position in PrinterNames(); -1 when none is chosen.
    virtual int PrinterIndex() = 0;
    virtual void SetPrinterIndex(int index) = 0;
    // Pixels per inch of the chosen printer.
    virtual int ResolutionX() = 0;
    virtual int ResolutionY() = 0;
    // Where the chosen printer can draw, in its pixels, as for portrait paper: the
    // orientation is reported apart and the caller turns the area itself.
    virtual QSize PrintableArea() = 0;
    virtual TPaperOrientation Orientation() = 0;
    // Starts a document on the chosen printer; null when the printer refuses it.
    virtual std::unique_ptr<IPrintJob> BeginJob(const QString &title) = 0;
    // The system's printer set-up (paper, orientation, margins) for the chosen
    // printer; true when the user confirmed it, and the printer's area may then
    // have changed.
    virtual bool PrinterSetup() = 0;
    // The print dialog for the chosen printer over pages 1 to pageCount, all of
    // them proposed: true with the chosen pages (from 1, first <= last), false
    // after Cancel. Where no window can ask, every page.
    virtual bool PrintDialog(int pageCount, int &firstPage, int &lastPage)
    {
        firstPage = 1;
        lastPage = pageCount;
        return pageCount > 0;
    }
};

// The service in force (no printers until one is registered).
IPrinterService &Printers();
// Replaces the service; nullptr puts the empty one back. Answers the one replaced.
std::shared_ptr<IPrinterService> SetPrinterService(std::shared_ptr<IPrinterService> service);

// No printer at all.
class TNoPrinters final : public IPrinterService {
public:
    QStringList PrinterNames() override { return {}; }
    QString DefaultPrinterName() override { return {}; }
    int PrinterIndex() override { return -1; }
    void SetPrinterIndex(int) override {}
    int ResolutionX() override { return 0; }
    int ResolutionY() override { return 0; }
    QSize PrintableArea() override { return {}; }
    TPaperOrientation Orientation() override { return TPaperOrientation::Portrait; }
    std::unique_ptr<IPrintJob> BeginJob(const QString &) override { return nullptr; }
    bool PrinterSetup() override { return false; }
    bool PrintDialog(int, int &, int &) override { return false; }
};

// One printer that writes every job into a PDF file (QPdfWriter) and keeps what
// it was asked: a printer for tests and for machines without a print system.
// The file is replaced when a job that drew something ends; an aborted job
// leaves the earlier file as it was.
class TPdfFilePrinter final : public IPrinterService {
public:
    explicit TPdfFilePrinter(const QString &fileName);

    QString Name = QStringLiteral("PDF");
    QString FileName;
    // The printer's default until SetPrinterIndex: -1 means none chosen yet.
    int Index = -1;
    bool IsDefault = true;
    int Dpi = 300;
    // Sheets are made apart on the render workers and joined into the file
    // (IPrintJob::TakesPagesApart); off, every sheet is made on the job's device.
    bool PagesApart = true;
    QPageSize Paper = QPageSize(QPageSize::Letter);
    TPaperOrientation PaperOrientation = TPaperOrientation::Portrait;

    // What the jobs did.
    QStringList Titles;
    int Jobs = 0;
    int Sheets = 0;   // sheets of the last job
    int Aborted = 0;  // jobs taken back

    // How the printer set-up is answered, without a window: OK puts SetupPaper
    // (when valid) in force.
    bool SetupAnswer = false;
    QPageSize SetupPaper;
    int Setups = 0;   // set-ups asked for

    // How the print dialog is answered, without a window: OK with DialogFirst to
    // DialogLast (0 for either: the first or the last page), or Cancel.
    bool DialogAnswer = true;
    int DialogFirst = 0;
    int DialogLast = 0;
    int Dialogs = 0;      // print dialogs asked for
    int DialogPages = 0;  // the page count the last one offered

    QStringList PrinterNames() override { return {Name}; }
    QString DefaultPrinterName() override { return IsDefault ? Name : QString(); }
    int PrinterIndex() override { return Index; }
    void SetPrinterIndex(int index) override { Index = index; }
    int ResolutionX() override { return Dpi; }
    int ResolutionY() override { return Dpi; }
    QSize PrintableArea() override;
    TPaperOrientation Orientation() override { return PaperOrientation; }
    std::unique_ptr<IPrintJob> BeginJob(const QString &title) override;
    bool PrinterSetup() override;
    bool PrintDialog(int pageCount, int &firstPage, int &lastPage) override;
};

} // namespace wm
