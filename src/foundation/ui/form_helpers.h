#pragma once
#include <QRect>
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace wm {

// Draws the user's attention to a window (caption and taskbar entry) until it
// comes to the foreground.
void FlashFormWindow(QWidget *form);

// The rectangle a form takes to stay on the desktop: each side longer than the
// desktop's becomes the desktop's, then the form is moved inside, the left and top
// edges winning over the right and bottom. An empty desktop leaves the form as it is.
QRect FitFormToDesktop(const QRect &form, const QRect &desktop);

// The desktop the windows may use: the bounding rectangle of every screen's
// available area (task bars and panels left out); empty without screens.
QRect DesktopWorkArea();

// Fits a top-level form, frame included, into DesktopWorkArea().
void FitFormToDesktop(QWidget *form);

// True when the running program is one that may edit the item behind the button
// (executable "Terrafold17", "Terrafold20" or one whose name starts with "Welmora",
// case ignored). Whatever the answer, a given button gets the handler as its click
// action, replacing the one given before.
bool SetupEditButton(QAbstractButton *button, std::function<void()> handler);

} // namespace wm
