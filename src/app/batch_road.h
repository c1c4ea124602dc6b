#pragma once
// The program's road for batches given on the command line: no window, no
// question waiting for an answer, an exit code that tells a calling script how
// the batch went. Every start decides here whether it takes it.
#include <QString>
#include <QStringList>

namespace wm {

// "BATCH=<command file>" or a "*.btc8" file, in any letter case.
bool IsBatchArgument(const QString &firstArgument);

// A "BATCH=" command file that exists and has no CLOSE line, started where a
// window can be shown (a display, or a platform chosen in QT_QPA_PLATFORM):
// it runs in the main window, which keeps its viewer pages open, provided the
// program has its log viewer page.
bool TakesWindowRoad(const QString &firstArgument);

// Without a display (and no platform chosen) Qt's offscreen platform is
// selected. Call it before the application object exists.
void SelectHeadlessPlatform();

// Runs the batch of args' first argument (args without the program) with the
// settings and run log of every start, the headless message service, the shell
// recording instead of launching and the compiled logs held as documents; the
// settings are written back afterwards. Answers the exit code: 0 when the batch
// succeeded and no error was reported, else 1. The application object and the
// class registrations must exist.
int RunBatchRoad(const QStringList &args);

} // namespace wm
