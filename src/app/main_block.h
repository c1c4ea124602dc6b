#pragma once
// The program's start and end in their fixed order. main() only adds the class
// registrations of the layers above this one.
#include <QApplication>

#include <functional>

namespace wm {

// Runs the program: format settings, the application object, the
// registrations, then the batch road, or the windowless runs ("Diag",
// "RegServer", "Unregserver"), or, unless another copy already serves the
// user, the main window and its event loop. Answers the exit code.
int RunMainBlock(int argc, char **argv, const std::function<void()> &registerClasses);

// Delivers an event; an exception that leaves its handler is shown as an error
// box through the message service and the program goes on (false: not handled).
bool DeliverGuarded(QObject *receiver, QEvent *event);

// The program's application object: every event goes through DeliverGuarded.
class TWelmoraApplication final : public QApplication {
    Q_OBJECT
public:
    TWelmoraApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override { return DeliverGuarded(receiver, event); }
};

} // namespace wm
