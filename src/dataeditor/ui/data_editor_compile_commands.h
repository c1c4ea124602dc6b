#pragma once
// The data editor's Log menu and its check against the design: "Create a Log
// ...", "Update Current Log", "Compile All Logs ..." and "Check Data against
// LogDesign ...", registered as the handlers of the page's command table.
// "Check Data" compares what the grids hold now with the data template of the
// open designer's design, in a text window; without a designer it does
// nothing. The
// design comes from the registered design source (the open designer, else the
// settings' last design); a design that could not be loaded compiles nothing.
// A cancel in the status window during a compile ends the command with
// "Operation aborted" and no viewer opened or changed.
#include <QHash>
#include <QString>

#include <functional>

namespace wm {

class ILogViewPage;
class TCompileDesign;
class TDataEditorFrm;
class TldBaseList;
class TTimeDateFilter;
class TWRDataModule;

// How many logs were compiled from each data name in this run; they number the
// viewers' tabs. Made by the data editor's start-up registration.
QHash<QString, int> &LogViewCounters();
// A fresh dictionary: the program's start.
void CreateLogViewCounters();
// The tab name of the next log compiled from the data source: its base name, or
// "untitled", with the count of its compiles so far in brackets.
QString NextLogTabName(const QString &dataSource);

// The viewer the editor's last "Create a Log" or "Update Current Log" filled;
// null when there was none (it may have been closed since).
ILogViewPage *LastLogView(const TDataEditorFrm &editor);

void cmdCompileLogExecute(TDataEditorFrm &editor);
void cmdUpdateLogExecute(TDataEditorFrm &editor);
void cmdCompileAllLogsExecute(TDataEditorFrm &editor);
void cmdCheckDataExecute(TDataEditorFrm &editor);

// Registers the commands above with the page's command table.
void RegisterCompileCommands();

// ---- Shared with the project tree's "Compile Selected Data Files" ----

// The hourglass while logs are compiled, restored however the compile ends.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// Runs a command as a job the user waits for (TStatusOperation). A cancel in
// the status window, wherever it stopped the command, is told with cancelText;
// the status window closes at the end (which also clears the cancel for the
// next command). Other exceptions pass on.
void RunCompileCommand(const std::function<void()> &command,
                       const QString &cancelText = QStringLiteral("The compilation was cancelled; no log was made."));
// "Log Settings" for compiling several data sets with one design: false when it
// was cancelled or no design could be loaded, else design and filter are set.
bool ShowCompileAllSettings(TCompileDesign &design, TTimeDateFilter &filter);
// Compiles data over its own depth range into a new viewer page named after
// source; a cancel in the status window raises EZaruroAbort and opens nothing.
void CompileIntoNewViewer(TWRDataModule &data, TldBaseList &design, const QString &source, TTimeDateFilter *filter);

} // namespace wm
