#pragma once
// The keyboard focus the window system gave the program's windows, as the X
// server's focus events told it, kept beside Qt's own record of the active
// window, and Qt set right where the two part.
//
// They part around a modal window the program shows and hides by itself (the
// status window while a job runs), in two ways, each ending with the window
// manager's focus on the main window and Qt holding the hidden status window as
// its focus window and no active window. The keys then reach the main window,
// but Qt's shortcut map refuses every window-wide shortcut there (Ctrl+1, F1,
// ...) until a click makes the window manager send a focus-in again.
// - Qt's X11 platform takes its own request to activate a window (the one it
//   sends to the window manager) as that window's activation when the request
//   comes back to it. The request for a modal window waits until the window is
//   mapped; when the job has hidden the window by the time that request comes
//   back, Qt activates a hidden window the window manager never focused.
// - While the modal window is up, Qt hands every focus-in of a window it blocks
//   on to the modal window (it asks for that one's activation instead) and
//   activates nothing. When the window manager focuses the main window then
//   (an options dialog has just closed) and the job ends before it has acted on
//   the request, it keeps the focus where it put it and sends nothing more.
class QWindow;

namespace wm {

// Starts keeping the record; once is enough, later calls do nothing. Without an
// X11 connection (the offscreen platform of the tests, Wayland) nothing is kept.
// From then on a request to activate a window that comes back after the program
// has hidden the window is dropped before Qt takes it for an activation.
void WatchWindowSystemFocus();

// The program's top-level window that the window system focused last and has
// not taken the focus from since, as far as the events Qt has handled tell;
// nullptr when none of the program's windows has the focus or nothing is kept.
QWindow *WindowSystemFocus();

// When the window system's focus is on a visible window of the program that
// Qt does not hold as its focus window, and no modal window blocks it, makes Qt
// take that window's focus-in as the window system gave it: the window becomes
// Qt's active window as it would have on its own. True when it did so. A focus
// the window system has moved on meanwhile wins: the repeated focus-in is
// dropped once a later event has taken the focus from the window.
bool RestoreWindowSystemFocus();

} // namespace wm
