#pragma once
#include <QString>

namespace wm {

// The diagnostic report in a viewer titled "Diagnostic Report" (show), or written
// to the Documents folder without any window (a "Diag" start).
void DiagnosticReport(const QString &extraText, bool show);

} // namespace wm
