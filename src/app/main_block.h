#pragma once
// The program's start and end in their fixed order. main() only adds the class
// registrations of the layers above this one.
#include <QApplication>
#include <QStringList>

#include <functional>

namespace wm {

class TInstanceGuard;
class TWr8MainFrm;

// Runs the program: format settings, the application object, the
// registrations, then the batch road, or the windowless runs ("Diag",
// "RegServer", "Unregserver"), or, unless another copy already serves the
// user, the main window and its event loop. Answers the exit code.
int RunMainBlock(int argc, char **argv, const std::function<void()> &registerClasses);

// The steps of the windowed road, in RunMainBlock's order; the journey tests
// take them the same way.
// The layers' classes (registerClasses), the application's pages, the design
// source of the compile commands and the first start's copies.
void RegisterProgram(const std::function<void()> &registerClasses);
// The Qt message boxes and the dialogs behind the lower layers' entries.
void InstallWindowServices();
// After StartUp: the main window shown with args as its command line and the
// event loop run until it quits; guard, when given, brings later starts' files
// in. Answers the event loop's exit code; the settings are the caller's to write.
int RunMainWindow(const QStringList &args, TInstanceGuard *guard);
// The later starts the guard hears handed to the window (ArgumentForwarded).
void ConnectLaterStarts(TInstanceGuard &guard, TWr8MainFrm &window);

// The crash box's buttons, by index, and the exit code of "close application".
enum : int { kCrashShowReport = 0, kCrashContinue = 1, kCrashRestart = 2, kCrashClose = 3 };
inline constexpr int kCrashExitCode = 2;

// Delivers an event. An exception that leaves its handler is reported in
// "bugreport.txt" (BugReportPath) and shown in the crash box through the message
// service; the user's choice shows the report, goes on (false: not handled),
// restarts or ends the program with kCrashExitCode.
bool DeliverGuarded(QObject *receiver, QEvent *event);
// True once when "restart application" was chosen since the last call.
bool TakeRestartRequest();

// The program's application object: every event goes through DeliverGuarded.
class TWelmoraApplication final : public QApplication {
    Q_OBJECT
public:
    TWelmoraApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override { return DeliverGuarded(receiver, event); }
};

} // namespace wm
