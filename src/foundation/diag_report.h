#pragma once
// The diagnostic report for support: the machine, the build and every folder and
// settings file the program uses, as plain text with CR LF line ends.
#include <QString>

namespace wm {

class TDNA;

// The folder section of the report.
QString FolderReport(const TDNA &dna);
// The whole report; extraText, when not empty, follows the folder section.
QString DiagnosticReportText(const QString &extraText);
// The report's file in the Documents folder.
QString DiagnosticReportPath();
// Writes the report to DiagnosticReportPath() as UTF-8 with a byte-order mark,
// replacing an older one; false, with the reason in the status window, when it
// cannot be written.
bool WriteDiagnosticReport(const QString &extraText);

} // namespace wm
