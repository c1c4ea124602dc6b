#pragma once
// Printing a compiled log on the chosen printer, one log page per sheet at the
// printer's resolution.
#include "logview/output_result.h"

namespace wm {

class IJobFeedback;
class IPrinterService;
class TLogDocument;

// The pages to print, from 1; 0 for either bound means the log's first or last
// page. A bound past the log is held to its last page.
struct TPrintOptions {
    int FirstPage = 0;
    int LastPage = 0;
};

// Prints the pages as one job titled "Welmora - " + the document's file name on
// the service's chosen printer (without one the default printer, else the first
// listed). A printable area smaller than the log page asks whether to print
// clipped (a run nobody watches does); No declines. The feedback hears of every
// page and may stop the job before any of them: the job is then taken back, as
// far as the printer can take it back. No printers, no printer chosen, no
// printable area and a job the printer refuses or stops are printer errors
// ("Unable to print [title] - why"); a log that cannot be paged is a layout
// error whose message the paging has shown; no page in the range is an option
// error. An error raised while drawing ends the job with what was printed and
// is a draw error.
TOutputResult WritePrintJob(TLogDocument &doc, IPrinterService &printers, const TPrintOptions &options,
                            IJobFeedback &feedback);

// WritePrintJob on the registered printers with the status window's progress
// and Cancel. Without a sender every page prints with no dialog; with one, the
// pages the print dialog chose (firstPage to lastPage, from 1; 0 for either
// bound). False when nothing was printed: a printer error (shown), no pages, or
// the clipping question answered No. A cancel raises EZaruroAbort "Operation
// aborted" and a drawing error raises Exception.
bool PrintLog(TLogDocument &doc, bool withSender, int firstPage = 0, int lastPage = 0);

} // namespace wm
