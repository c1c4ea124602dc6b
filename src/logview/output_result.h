#pragma once
// How an output of a log document ended. The output cores (PDF, raster images,
// HTML, print) answer one of these instead of raising or showing anything; the
// program's routines around them turn it into the message or exception the
// user has always seen.
#include <QString>

namespace wm {

enum class TOutputStatus {
    Success,
    // The job's feedback asked it to stop; nothing it would replace was touched.
    Cancelled,
    // A question was answered No (printing onto paper that clips the page).
    Declined,
    // A file could not be written; the earlier file stays.
    FileError,
    // The printer refused, could not be chosen or stopped the job.
    PrinterError,
    // The log could not be cut into pages, or the pages asked for are not there.
    LayoutError,
    // A page could not be drawn or its image made.
    DrawError,
    // An option the output cannot be made with (a one-page scale not above 0).
    OptionError,
};

struct TOutputResult {
    TOutputStatus Status = TOutputStatus::Success;
    // What went wrong, as the user reads it; empty on success and cancel, and
    // where the document has shown it already (a paging error when printing).
    QString Text;

    bool Ok() const { return Status == TOutputStatus::Success; }

    static TOutputResult Done() { return {}; }
    static TOutputResult Failed(TOutputStatus status, const QString &text = QString()) { return {status, text}; }
};

// How the export routines have always ended an output that did not succeed: a
// cancel raises EZaruroAbort "Operation aborted", a file error EInOutError, an
// option error is shown as an error message and nothing more, anything else
// raises Exception with the text.
void RaiseOutputFailure(const TOutputResult &result);

// The resolutions an output is drawn at, in pixels per inch: the PDF dialog's
// highest is the top. A sheet at a resolution far beyond it would take more memory
// than any machine has.
inline constexpr int MinOutputDpi = 1;
inline constexpr int MaxOutputDpi = 1200;
// Empty for a resolution in that range, else the message naming it and the range.
QString DpiRefusal(qint64 dpi);

} // namespace wm
