#pragma once
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace wm {

// Draws the user's attention to a window (caption and taskbar entry) until it
// comes to the foreground.
void FlashFormWindow(QWidget *form);

// True when the running program is one that may edit the item behind the button
// (executable "Terrafold17", "Terrafold20" or one whose name starts with "Welmora",
// case ignored). Whatever the answer, a given button gets the handler as its click
// action, replacing the one given before.
bool SetupEditButton(QAbstractButton *button, std::function<void()> handler);

} // namespace wm
