#pragma once
// Printing a compiled log on the chosen printer, one log page per sheet at the
// printer's resolution.
namespace wm {

class TLogDocument;

// Without a sender every page prints with no dialog; with one, the pages the
// print dialog chose (firstPage to lastPage, from 1; 0 for either bound) print.
// Without a chosen printer the default printer is taken, else the first listed.
// False when nothing was printed: no printers ("No printers are installed."),
// no pages, the clipping question answered No, or a job the printer refused.
// An error raised while drawing ends the job with what was printed and passes
// through.
bool PrintLog(TLogDocument &doc, bool withSender, int firstPage = 0, int lastPage = 0);

} // namespace wm
