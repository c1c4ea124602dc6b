#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace wm {

class TDNA;

// Start of a run, called by the application main after the format settings and
// the message service: makes DNA from the command line (without the program
// name), opens the status window with the run's log, and then either writes the
// diagnostic report ("Diag"), or publishes the status window as Logger and runs
// the folder checks (a normal run), or drops the status window and its log again
// (registration).
void StartUp(const QStringList &args);
// End of a run: the settings written back, DNA freed, Logger and HelpURL cleared,
// the status window freed.
void ShutDown();

// The run's log file and the error table of a settings object.
QString RunLogPath(const TDNA &dna);
QString ErrorTablePath(const TDNA &dna);

// The copy of the sample projects, run by the folder checks; nothing until set.
using TSamplesCopyHook = std::function<void(TDNA &dna)>;
void SetSamplesCopyHook(TSamplesCopyHook hook);
void RunSamplesCopyHook(TDNA &dna);

// The diagnostic report of a "Diag" run (written, not shown); nothing until set.
using TDiagnosticReportHook = std::function<void()>;
void SetDiagnosticReportHook(TDiagnosticReportHook hook);
// Runs the diagnostic report when one is registered; false when none is.
bool RunDiagnosticReportHook();

} // namespace wm
