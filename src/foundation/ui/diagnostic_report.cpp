/*
 * Sends a report request one of two ways: a write that returns before any window code, or a text
 * viewer.
 */
#include "foundation/ui/diagnostic_report.h"

#include "foundation/diag_report.h"
#include "foundation/ui/edit_text_dialog.h"
#include "foundation/zaruro.h"

#include <exception>

namespace wm {

void DiagnosticReport(const QString &extraText, bool show)
{
    if (!show) {
        WriteDiagnosticReport(extraText);
        return;
    }
    // Covers building the text as well as showing it.
    try {
        ShowTextReport(DiagnosticReportText(extraText), QStringLiteral("Diagnostic Report"));
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()), 0);
    }
}

} // namespace wm
